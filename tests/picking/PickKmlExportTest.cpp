/*
 * Runs the KML export on small pick lists and checks the result in two ways: a helper parses the
 * written file and returns its points as JSON, and the raw bytes are searched for exact tags,
 * colours and line ends. The tests fill the fixture's pick list, set the options and start the
 * failure flag at true, so a success has to be reported by the export itself. They then read the
 * file derived from the output name.
 */
#include "picking/PickKmlExport.h"

#include "ExportTestSupport.h"
#include "geometry/UtmSeries.h"

namespace {

using ptest::CheckScript;
using ptest::ExportTest;
using ptest::FileBytes;
using ptest::FileLines;

// Each pair holds longitude first and latitude second, the order of KML coordinates, so a pick at
// latitude 52.5 and longitude 13.25 comes back as (13.25, 52.5).
std::vector<std::pair<double, double>> OgrPoints(const std::filesystem::path& file) {
  std::vector<std::pair<double, double>> points;
  for (const QJsonValue& p : CheckScript({"kml", file.string()})["points"].toArray())
    points.emplace_back(p.toArray()[0].toDouble(), p.toArray()[1].toDouble());
  return points;
}

// Latitude goes into x and longitude into y, which fits the export as long as LatitudeCoordinate
// is left alone; the UTM test sets it to 1 and fills the two fields the other way round.
TPickRecord At(double latitude, double longitude, double time) {
  TPickRecord p;
  p.ReceiverX = latitude;
  p.ReceiverY = longitude;
  p.Time = time;
  return p;
}

TEST_F(ExportTest, KmlDocumentListsOnePointPerShownPick) {
  // Times 10, 20 and 30 put one pick at each end of the colour scale and one exactly in the
  // middle.
  SetList({At(52.5, 13.25, 10), At(52.75, 13.5, 20), At(-33.125, 18.5, 30)});
  TKmlExportOptions o;
  o.ValueKind = 0;
  o.NthPick = 1;
  bool failed = true;
  ExportPicksKml(Picks.PickCount, Picks.PickList, failed, "R&D \xC3\xA4.txt", o);
  ASSERT_FALSE(failed);
  const auto file = Ascii("R&D \xC3\xA4.kml");
  const auto points = OgrPoints(file);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_DOUBLE_EQ(points[0].first, 13.25);
  EXPECT_DOUBLE_EQ(points[0].second, 52.5);
  EXPECT_DOUBLE_EQ(points[2].first, 18.5);
  EXPECT_DOUBLE_EQ(points[2].second, -33.125);
  const std::string text = FileBytes(file);
  EXPECT_NE(text.find("<coordinates>13.2500000000,52.5000000000</coordinates>\r\n"), std::string::npos);
  // The ampersand must be escaped to keep the XML well formed, and the two UTF-8 bytes C3 A4
  // become the one character reference 228.
  EXPECT_NE(text.find("<name>R&amp;D &#228;.kml</name>"), std::string::npos);
  // Minimum red, middle green, maximum blue.
  EXPECT_NE(text.find("<color>FF0000FF</color>"), std::string::npos);
  // KML colours run alpha, blue, green, red, so FF0000FF is opaque red and FFFF0000 opaque blue.
  EXPECT_NE(text.find("<color>FF00FF00</color>"), std::string::npos);
  EXPECT_NE(text.find("<color>FFFF0000</color>"), std::string::npos);
  // Searching backwards from position 0 can only match at the very start, so this tests a prefix.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n", 0), 0u);
}

TEST_F(ExportTest, KmlEveryNthPickAndWaypoints) {
  std::vector<TPickRecord> picks;
  for (int i = 1; i <= 12; ++i) {
    TPickRecord p = At(50 + i * 0.01, 8, 10);  // one value: every icon green
    p.TraceNumber = i;
    p.Distance = i * 1.5;
    picks.push_back(p);
  }
  Picks.PickList.Picks = picks;
  Picks.PickCount = 12;
  TKmlExportOptions o;
  o.NthPick = 2;
  o.Waypoints = 2;
  o.NthWaypoint = 3;
  o.MinMaxMean = true;
  bool failed = true;
  ExportPicksKml(Picks.PickCount, Picks.PickList, failed, "WAY", o);
  ASSERT_FALSE(failed);
  const std::string text = FileBytes(Ascii("WAY.kml"));
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<Placemark>"), 6u + 2u);  // picks 2, 4, .., 12 and waypoints at 6 and 12
  EXPECT_EQ(count("<name>6</name>"), 1u);
  EXPECT_EQ(count("<name>12</name>"), 1u);
  // Waypoints are placemarks with coordinates but add neither an icon colour nor a mean depth, so
  // these counts stay at 6 while placemarks and points reach 8.
  EXPECT_EQ(count("<color>FF00FF00</color>"), 6u);
  EXPECT_EQ(count("<b>mean depth: "), 6u);
  EXPECT_EQ(OgrPoints(Ascii("WAY.kml")).size(), 8u);
}

TEST_F(ExportTest, KmlConvertsUtmCoordinatesOfTheChosenZone) {
  double northing = 0, easting = 0;
  std::string zone;
  bool error = false;
  GeographicToUtm(52.5, 13.4, northing, easting, zone, error);
  ASSERT_FALSE(error);
  TPickRecord p;
  p.ReceiverX = easting;  // the latitude (northing) in y
  p.ReceiverY = northing;
  SetList({p});
  TKmlExportOptions o;
  o.LatitudeCoordinate = 1;
  o.UtmToDegree = true;
  o.Zone = "utm33n";
  bool failed = true;
  ExportPicksKml(Picks.PickCount, Picks.PickList, failed, "UTM", o);
  ASSERT_FALSE(failed);
  const auto points = OgrPoints(Ascii("UTM.kml"));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(points[0].first, 13.4, 1e-7);
  EXPECT_NEAR(points[0].second, 52.5, 1e-7);

  // A zone name without a number: no file.
  o.Zone = "zone";
  ExportPicksKml(Picks.PickCount, Picks.PickList, failed, "BAD", o);
  EXPECT_TRUE(failed);
  // The message quotes only 'e', the fourth character, which is where the digits of "utm33n"
  // begin.
  EXPECT_TRUE(prompter->sawText("'e' is not a valid integer value"));
  EXPECT_FALSE(std::filesystem::exists(Ascii("BAD.kml")));
}

TEST_F(ExportTest, KmlValuesDepthsAndElevations) {
  TPickRecord a = At(50, 8, 40), b = At(50.1, 8, 80);
  a.ReceiverZ = 100, b.ReceiverZ = 90;
  SetList({a, b});
  struct Case {
    int32_t kind;
    bool own;
    const char* first;
  };
  // Velocity 0.1: depths 2 and 4; elevations 98 and 86 (or 10 - depth).
  const Case cases[] = {{0, true, "<b>act value:      40.000000<br>"},
                        {1, true, "<b>act depth:       2.000000<br>"},
                        {2, true, "<b>act elevation:      98.000000<br>"},
                        {2, false, "<b>act elevation:       8.000000<br>"}};
  for (const Case& c : cases) {
    TKmlExportOptions o;
    o.ValueKind = c.kind;
    // Depth is time times velocity over two: 40 * 0.1 / 2 = 2. Subtracted from the pick's own
    // receiver z of 100 this gives 98, from the reference 10 it gives 8.
    o.Velocity = 0.1f;
    o.UseTraceHeaderElevations = c.own;
    o.ElevationReference = 10;
    bool failed = true;
    ExportPicksKml(Picks.PickCount, Picks.PickList, failed, "VAL", o);
    ASSERT_FALSE(failed);
    EXPECT_NE(FileBytes(Ascii("VAL.kml")).find(c.first), std::string::npos) << c.first;
  }
}

}  // namespace
