/*
 * Writes a cut as a KML document, either as one image stretched over a coordinate box or as one
 * coloured placemark per sample. Positions come from the receiver coordinates in the trace headers
 * or from the profile and time axes, and can be converted from UTM to degrees. Each in.Next call
 * refills the shared TraceData, and the header coordinates are read from CurrentTraceHeader right
 * after it. The box is worked out before the choice of output, so with header coordinates the
 * traces are read once for the box and, for icons, a second time after a rewind.
 */
#include <QColor>
#include <algorithm>
#include <cstdio>

#include "output/CutKmlExport.h"
#include "core/FileNameRoutines.h"
#include "core/TraceHeaderReset.h"
#include "display/ColorIndex.h"
#include "geometry/UtmSeries.h"
#include "output/ExportFiles.h"
#include "output/ExportNumbers.h"
#include "picking/PickExportText.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

const char* const kKmlIconAddress = "http://maps.google.com/mapfiles/kml/shapes/placemark_circle.png";

namespace {

std::string Coordinate(double v) { return FormatFixed(v, 0, 10); }

// The mask keeps the value to two digits, which with the closing zero just fill the buffer: 10
// gives "0A", 255 gives "FF".
std::string Hex2(int v) {
  char buffer[3];
  std::snprintf(buffer, sizeof buffer, "%02X", v & 0xFF);
  return buffer;
}

// Converts a northing and an easting to latitude and longitude in place;
// a zone text that names no zone leaves them as they are.
void ToDegrees(const std::string& zone, double& north, double& east) {
  double latitude = 0, longitude = 0;
  if (UtmToGeographic(zone, north, east, latitude, longitude)) {
    north = latitude;
    east = longitude;
  }
}

}  // namespace

bool ExportCutToKml(const std::string& CutTraceFileName, const std::string& OverlayImageFileName,
                    const KmlCutOptions& Options) {
  // Must live until the function returns, since numbers are formatted right down to the last
  // placemark.
  const PointDecimalScope point;
  const ProfileState& p = Profile;
  ExportTraceReader in;
  // The input is opened first, so a cut that cannot be opened returns before an output file is
  // created.
  if (!in.Open(CutTraceFileName)) return false;
  ClearCurrentTraceHeader();
  ExportOutputFile out;
  if (!out.Create(Files.OutputDataFileName)) return false;
  std::string name;
  ExtractFileNameUpper(Files.OutputDataFileName, name);
  out.WriteLine("<?xml version=\"1.0\" standalone=\"yes\"?>");
  out.WriteLine("<kml creator=\"Vorlen\" xmlns=\"http://earth.google.com/kml/2.0\">");
  out.WriteLine("<Document>");
  out.WriteLine("<name>" + XmlEscaped(name) + "</name>");
  out.WriteLine("<Folder>");

  const bool latitudeIsX = Options.KMLLatitudeCoordinate == 0;
  double north = 0, south = 0, east = 0, west = 0;
  if (Options.KMLUseTraceHeaderCoordinates) {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    for (int32_t i = 1; i <= p.NumberOfTraces; ++i) {
      if (!in.Next(TraceData)) return false;
      const double x = CurrentTraceHeader.ReceiverX, y = CurrentTraceHeader.ReceiverY;
      // The first trace seeds the extremes. Starting from 0 instead would pull the box to the
      // origin for UTM values such as 500000.
      if (i == 1) xmin = xmax = x, ymin = ymax = y;
      xmin = std::min(xmin, x), xmax = std::max(xmax, x);
      ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    }
    // The first pass has used up the traces; the icon loop below has to start again at trace 1.
    in.Rewind();
    // The coordinate that holds the latitude gives north and south.
    north = latitudeIsX ? xmax : ymax, south = latitudeIsX ? xmin : ymin;
    east = latitudeIsX ? ymax : xmax, west = latitudeIsX ? ymin : xmin;
  } else {
    // First and last position on each axis, with one step fewer than there are points: 101 traces
    // 0.5 apart from 10 end at 100 * 0.5 + 10 = 60. The casts keep the product in double.
    const double P1 = p.ProfileStart, P2 = (p.NumberOfTraces - 1) * double(p.TraceIncrement) + p.ProfileStart;
    const double T1 = p.StartTime, T2 = (p.NumberOfSamples - 1) * double(p.TimeIncrement) + p.StartTime;
    north = latitudeIsX ? P1 : T1, south = latitudeIsX ? P2 : T2;
    east = latitudeIsX ? T1 : P1, west = latitudeIsX ? T2 : P2;
  }
  // The axis branch puts the start value into north and east, which is usually the smaller one: 10
  // and 60 become north 60, south 10. A negative increment needs no swap.
  if (north < south) std::swap(north, south);
  if (east < west) std::swap(east, west);
  const std::string& zone = Options.KMLUtmToDegreeZoneCombo;
  // Converted after the swap and as corner pairs, north with east and south with west, because a
  // UTM latitude and longitude each depend on both coordinates.
  if (Options.KMLUtmToDegreeConversion) {
    ToDegrees(zone, north, east);
    ToDegrees(zone, south, west);
  }

  // 0 writes the overlay; every other value writes icons.
  if (Options.KMLCreateBox == 0) {
    // The viewer opens the picture by this name: the name on this disk, not the stored one.
    for (const std::string& line :
         {std::string("<GroundOverlay>"), std::string("<name>GroundOverlay.kml</name>"),
          std::string("<color>7fffffff</color>"), std::string("<drawOrder>1</drawOrder>"), std::string("<Icon>"),
          "<href>" + XmlEscaped(ShownName(OverlayImageFileName)) + "</href>", std::string("<refreshMode>onInterval</refreshMode>"),
          std::string("<refreshInterval>86400</refreshInterval>"), std::string("<viewBoundScale>1.00</viewBoundScale>"),
          std::string("</Icon>"), std::string("<LatLonBox>"), "<north>" + Coordinate(north) + "</north>",
          "<south>" + Coordinate(south) + "</south>", "<east>" + Coordinate(east) + "</east>",
          "<west>" + Coordinate(west) + "</west>", std::string("<rotation>0</rotation>"), std::string("</LatLonBox>"),
          std::string("</GroundOverlay>")})
      out.WriteLine(line);
  } else {
    // The icon size counts in steps of 0.05, so the default of 10 gives a scale of 0.5.
    const std::string scale = FormatFixed(Options.KLMIconSize * 0.05, 5, 3);
    // The parts that are equal for all placemarks are put together once, outside the loops. They
    // carry their own line ends because they go out through WriteText as one block.
    const std::string iconTail = "</coordinates>\r\n</Point>\r\n<Style>\r\n<IconStyle>\r\n<Icon>\r\n<href>" +
                                 std::string(kKmlIconAddress) + "</href>\r\n</Icon>\r\n";
    const std::string styleTail = "</color>\r\n<colorMode>normal</colorMode>\r\n<scale>" + scale +
                                  "</scale>\r\n</IconStyle>\r\n<LabelStyle>\r\n<color>FFFFFFFF</color>\r\n"
                                  "</LabelStyle>\r\n</Style>\r\n</Placemark>\r\n";
    std::string text;
    // A write failure ends the loop at the next trace; the function still goes on to Finish for
    // its result.
    for (int32_t i = 1; i <= p.NumberOfTraces && !out.Failed(); ++i) {
      if (!in.Next(TraceData)) return false;
      // Samples are counted from 1 in TraceData, so sample j lies (j - 1) increments after
      // StartTime.
      for (int32_t j = 1; j <= p.NumberOfSamples; ++j) {
        const float v = TraceData[size_t(j)];
        // Only an exact zero is skipped; 0.001 still gets its icon.
        if (Options.KMLIgnoreZeroValues && v == 0) continue;
        double a, b;
        // Header coordinates belong to the trace, so its samples share one position; the axis
        // branch gives each sample its own.
        if (Options.KMLUseTraceHeaderCoordinates) {
          a = CurrentTraceHeader.ReceiverX, b = CurrentTraceHeader.ReceiverY;
        } else {
          a = (i - 1) * double(p.TraceIncrement) + p.ProfileStart;
          b = (j - 1) * double(p.TimeIncrement) + p.StartTime;
        }
        double latitude = latitudeIsX ? a : b, longitude = latitudeIsX ? b : a;
        if (Options.KMLUtmToDegreeConversion) ToDegrees(zone, latitude, longitude);
        int index = 0;
        GetValueColorIndex(index, false, v, 0, 0);
        const QColor color = ColorOfIndex(index);
        // KML wants the longitude before the latitude.
        text = "<Placemark>\r\n<Point>\r\n<coordinates>" + Coordinate(longitude) + "," + Coordinate(latitude);
        text += iconTail;
        // KML colours run alpha, blue, green, red. An opaque orange of red 255, green 128, blue 0
        // becomes FF0080FF.
        text += "<color>FF" + Hex2(color.blue()) + Hex2(color.green()) + Hex2(color.red());
        text += styleTail;
        out.WriteText(text);
      }
    }
  }
  out.WriteLine("</Folder>");
  out.WriteLine("</Document>");
  out.WriteLine("</kml>");
  in.Close();
  return out.Finish();
}
