#pragma once
// Geographic coordinates on the WGS84 ellipsoid to UTM grid coordinates and
// back by the program's own closed-form series: no file and no library, so it
// is the road for bulk conversion with a zone found per point.
#include <string>

// "X" for 72 <= latitude <= 84, one letter per 8 degree band below (each band
// closed at its southern edge), "Z" outside the UTM latitudes.
char UtmLatitudeBand(double Latitude);

// The message of a geographic point outside -180..180 / -90..90.
extern const char* const kGeographicRangeMessage;

struct UtmSeriesPoint {
  double Northing = 0;
  double Easting = 0;
  int Zone = 0;
  char Band = 'Z';
};

// The series for one point, zone by the standard rules (Norway and Svalbard
// exceptions included). Shows nothing, so it may run off the GUI thread;
// false for a point out of range.
bool UtmSeriesForward(double Latitude, double Longitude, UtmSeriesPoint& Point);
// The zone text of a result: zone number and band letter ("32U").
std::string UtmZoneText(const UtmSeriesPoint& Point);

// Northing and easting (false northing 10,000,000 m in the south) and the zone
// text of a point. Out of range: the range message, Error := true, outputs
// untouched; Error is not cleared on success.
void GeographicToUtm(double Latitude, double Longitude, double& Northing, double& Easting, std::string& ZoneText,
                     bool& Error);

// The inverse for a zone name of the zone lists ("utm32n"; characters 4 and 5
// the zone, a final lower-case "s" the south). A zone outside 1..60, or
// characters 4 and 5 that are not a number, leave the outputs untouched and
// give false.
bool UtmToGeographic(const std::string& ZoneName, double Northing, double Easting, double& Latitude,
                     double& Longitude);
