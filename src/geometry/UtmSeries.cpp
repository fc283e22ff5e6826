/*
 * Converts between latitude/longitude and UTM metres with truncated power series on one ellipsoid.
 * The forward path checks the range, wraps the longitude, picks a zone, then expands northing and
 * easting around that zone's central meridian; the wrapper for callers with a user adds the
 * message and the zone text. The inverse reads its zone from a name instead and expands around the
 * same meridian. Both directions share the constants below, so changing one of them shifts both
 * conversions together. Nothing is kept between calls.
 */
#include <cmath>

#include "geometry/UtmSeries.h"
#include "platform/Prompter.h"

const char* const kGeographicRangeMessage =
    "(lon < -180) or (lon > 180) or (lat < -90) or (lat > 90): No conversion can be done!";

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kK0 = 0.9996;
constexpr double kA = 6378137.0;
// The rounded value the series was made with; the exact WGS84 value would
// move results by fractions of a millimetre and break agreement with files
// written before.
constexpr double kE2 = 0.00669438;
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthingSouth = 10000000.0;

// NaN passes as in range here because comparisons with NaN are false, so UtmSeriesForward tests
// for it separately.
bool OutOfRange(double latitude, double longitude) {
  return longitude < -180 || longitude > 180 || latitude < -90 || latitude > 90;
}

}  // namespace

char UtmLatitudeBand(double Latitude) {
  // Handled before the table because this band is 12 degrees high and does not fit the 8 degree
  // step.
  if (Latitude >= 72 && Latitude <= 84) return 'X';
  // Bands C (-80) to W (64..72), 8 degrees each, I and O left out.
  static const char kBands[] = "CDEFGHJKLMNPQRSTUVW";
  // Latitudes from 72 up that reach this line lie above 84. NaN has to leave here too, since it
  // would otherwise be turned into an array index.
  if (Latitude < -80 || Latitude >= 72 || std::isnan(Latitude)) return 'Z';
  // Latitude 50 gives 130 / 8 = 16.25, index 16, letter U. The tests above keep the index within 0
  // to 18.
  return kBands[int(std::floor((Latitude + 80) / 8))];
}

bool UtmSeriesForward(double Latitude, double Longitude, UtmSeriesPoint& Point) {
  if (OutOfRange(Latitude, Longitude) || std::isnan(Latitude) || std::isnan(Longitude)) return false;
  const double lat = Latitude;
  // Wraps the longitude so that 180 becomes -180: 360 - 1 * 360 - 180. Without this the eastern
  // edge would give zone 61.
  const double l = (Longitude + 180) - std::trunc((Longitude + 180) / 360) * 360 - 180;
  // Longitude 9 gives 189 / 6 = 31.5, cut to 31, so zone 32. The exceptions below may replace this
  // zone, so the central meridian is worked out after them.
  int zone = int(std::trunc((l + 180) / 6)) + 1;
  if (lat >= 56 && lat < 64 && l >= 3 && l < 12) {
    zone = 32;
  } else if (lat >= 72 && lat < 84) {
    if (l >= 0 && l < 9)
      zone = 31;
    else if (l >= 9 && l < 21)
      zone = 33;
    else if (l >= 21 && l < 33)
      zone = 35;
    else if (l >= 33 && l < 42)
      zone = 37;
  }
  // Zone 32 gives 31 * 6 - 180 + 3 = 9 degrees east.
  const double lon0 = (zone - 1) * 6 - 180 + 3;

  const double e2 = kE2, e4 = e2 * e2, e6 = e4 * e2;
  const double ep2 = e2 / (1 - e2);
  const double phi = lat * kDegToRad;
  const double sinPhi = std::sin(phi), cosPhi = std::cos(phi), tanPhi = std::tan(phi);
  const double n = kA / std::sqrt(1 - e2 * sinPhi * sinPhi);
  const double t = tanPhi * tanPhi;
  const double c = ep2 * cosPhi * cosPhi;
  // The longitude difference from the central meridian in radians, shrunk by the cosine of the
  // latitude. The series runs in powers of it, so it loses accuracy far from the meridian.
  const double a = cosPhi * (l * kDegToRad - lon0 * kDegToRad);
  // Length of the meridian arc from the equator to the latitude, in metres before scaling;
  // negative in the south.
  const double m =
      kA * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi - (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
            (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
  const double a2 = a * a, a3 = a2 * a, a4 = a3 * a, a5 = a4 * a, a6 = a5 * a;
  Point.Easting = kK0 * n * (a + (1 - t + c) * a3 / 6 + (5 - 18 * t + t * t + 72 * c - 58 * ep2) * a5 / 120) + kFalseEasting;
  double northing = kK0 * (m + n * tanPhi *
                                   (a2 / 2 + (5 - t + 9 * c + 4 * c * c) * a4 / 24 +
                                    (61 - 58 * t + t * t + 600 * c - 330 * ep2) * a6 / 720));
  if (lat < 0) northing += kFalseNorthingSouth;
  Point.Northing = northing;
  Point.Zone = zone;
  Point.Band = UtmLatitudeBand(lat);
  return true;
}

std::string UtmZoneText(const UtmSeriesPoint& Point) { return std::to_string(Point.Zone) + Point.Band; }

void GeographicToUtm(double Latitude, double Longitude, double& Northing, double& Easting, std::string& ZoneText,
                     bool& Error) {
  UtmSeriesPoint p;
  if (!UtmSeriesForward(Latitude, Longitude, p)) {
    ShowErrorAbort(kGeographicRangeMessage);
    Error = true;
    return;
  }
  Northing = p.Northing;
  Easting = p.Easting;
  ZoneText = UtmZoneText(p);
}

bool UtmToGeographic(const std::string& ZoneName, double Northing, double Easting, double& Latitude,
                     double& Longitude) {
  // Characters 4 and 5 are indexed below, so shorter names must leave first.
  if (ZoneName.size() < 5) return false;
  const char tens = ZoneName[3], ones = ZoneName[4];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return false;
  const int zone = (tens - '0') * 10 + (ones - '0');
  if (zone < 1 || zone > 60) return false;
  const double x = Easting - kFalseEasting;
  double y = Northing;
  // Undoes the southern offset of the forward series. The test is case-sensitive: a final "S" is
  // treated as north.
  if (ZoneName.back() == 's') y -= kFalseNorthingSouth;
  const double lon0 = zone * 6 - 183;

  const double e2 = kE2, e4 = e2 * e2, e6 = e4 * e2;
  const double ep2 = e2 / (1 - e2);
  const double root = std::sqrt(1 - e2);
  const double e1 = (1 - root) / (1 + root);
  const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1;
  const double m = y / kK0;
  const double mu = m / (kA * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256));
  // The latitude on the central meridian that has this northing. The remaining terms correct it
  // for the distance from the meridian.
  const double phi1 = mu + (3 * e1 / 2 - 27 * e1_3 / 32) * std::sin(2 * mu) +
                      (21 * e1_2 / 16 - 55 * e1_4 / 32) * std::sin(4 * mu) + (151 * e1_3 / 96) * std::sin(6 * mu);
  const double sin1 = std::sin(phi1), cos1 = std::cos(phi1), tan1 = std::tan(phi1);
  const double w = 1 - e2 * sin1 * sin1;
  const double n1 = kA / std::sqrt(w);
  const double t1 = tan1 * tan1;
  const double c1 = ep2 * cos1 * cos1;
  const double r1 = kA * (1 - e2) / std::pow(w, 1.5);
  // Easting 500000 gives zero here, so the result is then exactly the central meridian and phi1.
  const double d = x / (n1 * kK0);
  const double d2 = d * d, d3 = d2 * d, d4 = d3 * d, d5 = d4 * d, d6 = d5 * d;
  Latitude = (phi1 - (n1 * tan1 / r1) * (d2 / 2 - (5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * ep2) * d4 / 24 +
                                         (61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * ep2 - 3 * c1 * c1) * d6 / 720)) *
             kRadToDeg;
  Longitude = lon0 + ((d - (1 + 2 * t1 + c1) * d3 / 6 +
                       (5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * ep2 + 24 * t1 * t1) * d5 / 120) /
                      cos1) *
                         kRadToDeg;
  return true;
}
