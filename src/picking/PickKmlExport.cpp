/*
 * Turns a pick list into a KML document with one point per shown pick, coloured by time, depth or
 * elevation. ExportPicksKml settles name, zone and units before it opens the output, then walks
 * the list twice: first for minimum, maximum and mean, then to write the placemarks. The second
 * walk needs the first one's results for its colour scale and descriptions. Both take their
 * numbers from KmlValues, so colours, statistics and texts agree. Failed stays true until the
 * output has been committed.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "picking/PickKmlExport.h"
#include "core/FileNameRoutines.h"
#include "core/UnitFactors.h"
#include "geometry/UtmSeries.h"
#include "picking/PickExportText.h"
#include "picking/PickList.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

constexpr char kIconReference[] = "http://maps.google.com/mapfiles/kml/pal2/icon26.png";
// Indexed by ValueKind, so the order must stay times, depths, elevations.
constexpr const char* kValueLabels[] = {"value", "depth", "elevation"};

// Holds a pointer to the options, which must outlive it.
struct KmlValues {
  float velocity = 0;  // profile units
  const TKmlExportOptions* o = nullptr;

  double Of(const TPickRecord& p) const {
    if (o->ValueKind == 0) return p.Time;
    // Time is two-way, hence the half: time 40 at velocity 0.1 gives depth 2. A pick's own
    // velocity is used as stored, while the common one has already been scaled to profile units.
    const double depth = p.Time * 0.5 * (o->UsePickVelocities ? double(p.Velocity) : double(velocity));
    if (o->ValueKind == 1) return depth;
    // Elevation is the surface height less the depth: receiver z 100 and depth 2 give 98.
    return (o->UseTraceHeaderElevations ? p.ReceiverZ : double(o->ElevationReference)) - depth;
  }
};

// The clamp keeps the text at two digits, which with the end mark fit the buffer.
std::string Hex2(int value) {
  char buffer[4];
  std::snprintf(buffer, sizeof buffer, "%02X", std::clamp(value, 0, 255));
  return buffer;
}

// False, after the message, when the zone cannot be converted with.
bool ZoneUsable(const std::string& zone) {
  // The zone number stands at positions 3 and 4, as "32" in "utm32n". The length test comes first
  // because it guards both index reads, and the cast keeps isdigit defined for negative chars.
  if (zone.size() < 5 || !std::isdigit(uint8_t(zone[3])) || !std::isdigit(uint8_t(zone[4]))) {
    ShowErrorAbort("'" + (zone.size() > 3 ? zone.substr(3, 2) : std::string()) + "' is not a valid integer value");
    return false;
  }
  double latitude = 0, longitude = 0;
  // A trial conversion of a point on the equator at the zone's central meridian (easting 500000)
  // shows before any output is opened whether the zone works; its result is dropped.
  if (!UtmToGeographic(zone, 0, 500000, latitude, longitude)) {
    ShowErrorAbort("no valid UTM-zone chosen");
    return false;
  }
  return true;
}

}  // namespace

std::string KmlExportPath(const std::string& FileName) {
  std::string name = FileName;
  StripFileExt(name);
  return AsciiFolder() + name + ".kml";
}

void ExportPicksKml(int32_t Count, const TPickList& List, bool& Failed, const std::string& FileName,
                    const TKmlExportOptions& Options) {
  // Set first, so that each early return below reports a failure without further code.
  Failed = true;
  std::string name;
  if (!ExportFileName(FileName, name)) return;
  const std::string path = KmlExportPath(name);
  if (Options.UtmToDegree && !ZoneUsable(Options.Zone)) return;
  const int32_t n = std::max<int32_t>(Options.NthPick, 1);
  // Counted in list positions: NthPick 5 and NthWaypoint 2 give a waypoint at picks 10, 20, 30. As
  // a multiple of n it never falls on a pick the loop skips, and the 64-bit product cannot
  // overflow.
  const int64_t waypointStep = int64_t(std::max<int32_t>(Options.NthWaypoint, 1)) * n;
  float distanceFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, true);
  // Brings the dialog's velocity to profile units once, before any value is computed.
  KmlValues values{Options.Velocity * distanceFactor, &Options};

  TraceHeaderReader noProfile;
  PickTextOutput out(path);
  if (!OpenProfileThenOutput(false, noProfile, "", name, out, "error during opening pick file ")) return;
  const std::string documentName = name + ".kml";
  out.Line("<?xml version=\"1.0\" standalone=\"yes\"?>");
  out.Line("<kml creator=\"Vorlen\" xmlns=\"http://earth.google.com/kml/2.0\">");
  out.Line("<Document>");
  out.Line("<name>" + XmlEscaped(documentName) + "</name>");
  out.Line("<Folder>");

  const int32_t count = PicksHeld(Count, List);
  double minimum = 0, maximum = 0, sum = 0;
  // Runs over all held picks, not just each n-th one, so changing NthPick leaves the colour scale
  // and the statistics as they are.
  for (int32_t i = 1; i <= count; ++i) {
    const double v = values.Of(List.Pick(i));
    // The first value must seed both limits; starting from 0 would pull 0 into the range of a list
    // that lies wholly above or below it.
    if (i == 1) minimum = maximum = v;
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
    sum += v;
  }
  // An empty list gives mean 0 instead of a division by zero, and a document without placemarks is
  // still written.
  const double mean = count > 0 ? sum / count : 0.0;
  const double mid = minimum + (maximum - minimum) / 2, half = (maximum - minimum) / 2;
  const int places = GlobalSettings.PickPlaces, decimals = GlobalSettings.PickDecimalPlaces;
  const std::string minText = FixedText(minimum, places, decimals), maxText = FixedText(maximum, places, decimals),
                    meanText = FixedText(mean, places, decimals);
  // Sizes 1 to 10 become scales 0.05 to 0.5; the default 5 gives 0.25.
  const std::string scale = FixedText(std::clamp(Options.IconSize, 1, 10) * 0.05, 5, 3);
  const std::string label = kValueLabels[std::clamp(Options.ValueKind, 0, 2)];

  // Expects an open IconStyle, closes it and leaves LabelStyle open, so that each caller can add
  // its own label colour and must then close LabelStyle and Style itself.
  auto iconStyle = [&](const std::string& colour) {
    out.Line("<Icon>");
    out.Line(std::string("<href>") + kIconReference + "</href>");
    out.Line("</Icon>");
    out.Line("<color>FF" + colour + "</color>");
    out.Line("<colorMode>normal</colorMode>");
    out.Line("<scale>" + scale + "</scale>");
    out.Line("</IconStyle>");
    out.Line("<LabelStyle>");
  };
  for (int32_t i = 1; i <= count; ++i) {
    if (i % n != 0) continue;
    const TPickRecord& p = List.Pick(i);
    const double v = values.Of(p);
    // The option only swaps the roles of receiver x and y. For UTM input the latitude variable
    // holds the northing until the conversion below puts degrees into both.
    double latitude = Options.LatitudeCoordinate == 0 ? p.ReceiverX : p.ReceiverY;
    double longitude = Options.LatitudeCoordinate == 0 ? p.ReceiverY : p.ReceiverX;
    if (Options.UtmToDegree) UtmToGeographic(Options.Zone, latitude, longitude, latitude, longitude);
    // Coordinates without padding: a blank inside the tuple splits it for readers.
    const std::string coordinates = FixedText(longitude, 0, 10) + "," + FixedText(latitude, 0, 10);
    int red = 0, green = 0, blue = 0;
    // Green marks the middle of the range, red its low end and blue its high end. With values from
    // 0 to 10, mid and half are 5, so 8 gives blue 3 * 255 / 5 = 153 and green 102. When all
    // values are equal, half is 0 and the pick is plain green.
    if (v > mid) {
      blue = half == 0 ? 0 : RoundToInt(std::clamp((v - mid) * 255 / half, 0.0, 255.0));
      green = 255 - blue;
    } else {
      red = half == 0 ? 0 : RoundToInt(std::clamp((mid - v) * 255 / half, 0.0, 255.0));
      green = 255 - red;
    }
    // KML orders colours alpha, blue, green, red, so blue comes first here and the "FF" for opaque
    // is put in front by iconStyle. The example value 8 gives "996600".
    const std::string colour = Hex2(blue) + Hex2(green) + Hex2(red);

    // A waypoint is a placemark of its own, so one pick can yield two placemarks at the same
    // coordinates.
    if (Options.Waypoints != 0 && i % waypointStep == 0) {
      out.Line("<Placemark>");
      const std::string text = Options.Waypoints == 1
                                   ? FixedText(p.Distance, places, std::clamp(Options.WaypointDecimals, 0, 10))
                                   : std::to_string(p.TraceNumber);
      out.Line("<name>" + XmlEscaped(text) + "</name>");
      if (Options.WaypointStyle == 1) {
        out.Line("<Style>");
        out.Line("<IconStyle>");
        iconStyle(colour);
        out.Line("<color>FFFFFFFF</color>");
        out.Line("</LabelStyle>");
        out.Line("</Style>");
      }
      out.Line("<Point>");
      out.Line("<coordinates>" + coordinates + "</coordinates>");
      out.Line("</Point>");
      out.Line("</Placemark>");
    }
    // Without waypoints the pick placemarks are written whatever ViewPicks says, since the
    // document would otherwise show nothing.
    if (Options.ViewPicks || Options.Waypoints == 0) {
      out.Line("<Placemark>");
      out.Line("<Style>");
      out.Line("<IconStyle>");
      iconStyle(colour);
      out.Line("<color>FF000FF6</color>");
      out.Line("</LabelStyle>");
      out.Line("</Style>");
      out.Line("<Point>");
      out.Line("<coordinates>" + coordinates + "</coordinates>");
      out.Line("</Point>");
      out.Line("<description><![CDATA[");
      out.Line("<b>distance: " + FixedText(p.Distance, places, decimals) + "<br>");
      out.Line("<b>act " + label + ": " + FixedText(v, places, decimals) + "<br>");
      if (Options.MinMaxMean) {
        out.Line("<b>min " + label + ": " + minText + "<br>");
        out.Line("<b>max " + label + ": " + maxText + "<br>");
        out.Line("<b>mean " + label + ": " + meanText + "<br>");
      }
      out.Line("]]></description>");
      out.Line("<styleUrl>#gv_waypoint</styleUrl>");
      out.Line("</Placemark>");
    }
  }
  out.Line("</Folder>");
  out.Line("</Document>");
  out.Line("</kml>");
  // Nothing counts as written before this commit succeeds.
  if (!CommitOutput(out, "error during opening pick file ")) return;
  Failed = false;
}
