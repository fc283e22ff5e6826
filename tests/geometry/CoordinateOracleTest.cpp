// The conversions of points checked against PROJ's command-line programs and
// GeographicLib (tests/scripts/coordinate_oracle.py).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GeometryFixture.h"
#include "geometry/NationalGrids.h"
#include "geometry/ProjConversions.h"
#include "geometry/UtmSeries.h"
#include "state/ProfileState.h"
#include "support/PythonScript.h"
#include "support/Requirements.h"

namespace {

using gtest_geometry::GeometryTest;

// A test converts points with the program's own code, collects inputs and results as JSON rows and
// leaves the judgement to the script. The tolerances therefore live in the script and not here.
class CoordinateOracleTest : public GeometryTest {
 protected:
  std::string WriteTable(const std::string& name, const QJsonArray& rows) {
    const std::string path = (project.root() / name).string();
    // The temporary stream closes at the end of the statement, so the table is complete before the
    // script opens it.
    std::ofstream(path, std::ios::binary) << QJsonDocument(rows).toJson().toStdString();
    return path;
  }
  // Exit code 0 means agreement. Otherwise the script's output goes into the failure message,
  // which is where the deviating points can be read.
  static ::testing::AssertionResult Oracle(const std::vector<std::string>& args) {
    const ScriptResult r = RunTestScript("coordinate_oracle.py", args);
    if (r.exitCode == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "oracle exit " << r.exitCode << ":\n" << r.output;
  }
  // Converts there and back, so one row lets the script judge both directions. The function
  // returns a value, so it can use EXPECT but not ASSERT, which needs a void function.
  static QJsonObject UtmRow(double lat, double lon) {
    double northing = 0, easting = 0, invLat = 0, invLon = 0;
    std::string zone;
    bool error = false;
    GeographicToUtm(lat, lon, northing, easting, zone, error);
    EXPECT_FALSE(error);
    // std::stoi reads the leading digits of the zone text, so "25X" gives 25. The hemisphere comes
    // from the sign of the latitude, and the equator counts as north.
    UtmToGeographic(UtmZoneName(std::stoi(zone), lat < 0), northing, easting, invLat, invLon);
    return QJsonObject{{"lat", lat},         {"lon", lon},         {"zoneText", QString::fromStdString(zone)},
                       {"northing", northing}, {"easting", easting}, {"invLat", invLat},
                       {"invLon", invLon}};
  }
};

TEST_F(CoordinateOracleTest, UtmSeriesAgreesWithCs2csAndGeoConvert) {
  // Many points sit at the edges of the zone rules: the widened zones off Norway (56.5, 3.5) and
  // around Svalbard (72.0, 20.99), the zone border at 6 degrees east, both signs of 180 degrees,
  // the equator, and the UTM limits at 84 north and 80 south.
  const double points[][2] = {
      {48.0, 11.0},    {47.3, 8.5},     {60.0, 5.0},    {56.5, 3.5},    {63.9, 11.9},  {78.0, 15.0},
      {75.0, 8.9},     {80.0, 30.0},    {83.9, 40.0},   {72.0, 20.99},  {0.0, 11.0},   {0.0, -0.5},
      {-33.9, 18.4},   {-45.0, 170.0},  {10.0, 6.0},    {10.0, 5.9999}, {10.0, 180.0}, {10.0, -180.0},
      {-10.0, 180.0},  {84.0, 10.0},    {-80.0, 10.0},  {-79.99, -60.0}, {-0.001, -77.0}, {40.0, -3.0},
      {-8.0, 120.0},   {31.99, -100.0}, {64.0, 3.0},    {71.99, 8.0},   {55.99, 3.0},  {-55.0, -68.0},
  };
  QJsonArray rows;
  for (const auto& p : points) rows.append(UtmRow(p[0], p[1]));
  EXPECT_TRUE(Oracle({"utm", WriteTable("utm.json", rows)}));
}

// The GPS fixes of a RAMAC recording on the Greenland ice sheet, zone 25X.
TEST_F(CoordinateOracleTest, GpsFixesOfARealRecording) {
  const std::filesystem::path cor = std::filesystem::path(VORLEN_SAMPLES_DIR) / "mala" / "ten_col.cor";
  VORLEN_REQUIRE_SAMPLE(cor);
  std::ifstream in(cor);
  std::string line;
  QJsonArray rows;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string trace, date, time, latText, ns, lonText, ew;
    fields >> trace >> date >> time >> latText >> ns >> lonText >> ew;
    // A line with fewer than four fields has no latitude and is passed over; std::stod would throw
    // on the empty text.
    if (latText.empty()) continue;
    // The file gives latitude and longitude without a sign and names the hemisphere in the next
    // column, so S and W turn the value negative.
    const double lat = std::stod(latText) * (ns == "S" ? -1 : 1);
    const double lon = std::stod(lonText) * (ew == "W" ? -1 : 1);
    QJsonObject row = UtmRow(lat, lon);
    EXPECT_EQ(row["zoneText"].toString().toStdString(), "25X") << line;
    rows.append(row);
  }
  // If no line were read, the script would get an empty table with nothing to compare. The fixed
  // count prevents that.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_TRUE(Oracle({"utm", WriteTable("cor.json", rows)}));
}

TEST_F(CoordinateOracleTest, NationalGridsAgreeWithTheirEpsgFrames) {
  QJsonArray rows;
  const double dutch[][2] = {{52.1551744, 5.38720621}, {52.37, 4.89}, {53.2, 6.56}, {50.85, 5.69}, {51.44, 3.6}};
  for (const auto& p : dutch) {
    double x = 0, y = 0;
    GeographicToRD(p[0], p[1], x, y);
    rows.append(QJsonObject{{"kind", "RD"}, {"lat", p[0]}, {"lon", p[1]}, {"x", x}, {"y", y}});
  }
  TReframe reframe;
  ASSERT_TRUE(reframe.Connect());
  const double swiss[][2] = {{46.9511, 7.4386}, {47.37, 8.54}, {46.2, 6.14}, {46.0, 9.0}, {47.5, 9.7}};
  for (const auto& p : swiss) {
    double north = 0, east = 0;
    GeographicToSwissGrid(p[0], p[1], north, east);
    // The Swiss conversion returns north before east, while the rows hold x as east, so the two
    // change places here.
    rows.append(QJsonObject{{"kind", "CH1903"}, {"lat", p[0]}, {"lon", p[1]}, {"x", east}, {"y", north}});
    // These three are input and output at once: they enter as longitude, latitude and height and
    // come back as LV95 coordinates. The second call then turns those into LV03, so the two calls
    // cannot change places, and the first row must be stored between them.
    double e = p[1], n = p[0], h = 10.0;
    ASSERT_TRUE(reframe.ComputeGpsref(e, n, h, 1));
    rows.append(QJsonObject{{"kind", "LV95"}, {"lat", p[0]}, {"lon", p[1]}, {"x", e}, {"y", n}});
    ASSERT_TRUE(reframe.ComputeReframe(e, n, h, 1, 0, 0, 0));
    rows.append(QJsonObject{{"kind", "LV03"}, {"lat", p[0]}, {"lon", p[1]}, {"x", e}, {"y", n}});
  }
  EXPECT_TRUE(Oracle({"grids", WriteTable("grids.json", rows)}));
}

// Every kind of entry the program writes reads the same in `proj`, from a
// folder whose name holds a blank.
TEST_F(CoordinateOracleTest, ProjProgramReadsEveryEntryKindAsTheProgramDoes) {
  struct Case {
    int mode;
    const char* chosen;
    double lon, lat;
  };
  // Mode 0 leaves the choice of the zone to the position, and mode 1 names it. The points at 85
  // north and 85 south lie outside the range of UTM.
  const Case cases[] = {{0, "", 11, 48},     {0, "", -180, 10},      {0, "", -179.5, 10}, {0, "", 18.4, -33.9},
                        {1, "utm32n", 11, 48}, {1, "utm07s", -141, -20}, {0, "", 30, 85},     {0, "", -60, -85}};
  const std::filesystem::path folder = Dirs.SettingsDirectory;
  QJsonArray rows;
  int i = 0;
  for (const Case& c : cases) {
    std::string name;
    bool error = false;
    // Writing the definition also yields the name of its entry, which the conversion below needs
    // to find it in the file.
    WriteUtmZoneDefinitionFile(c.mode, c.chosen, Dirs.SettingsDirectory, c.lon, c.lat, "zone.txt", 0, name, error);
    ASSERT_FALSE(error);
    double x = 0, y = 0;
    ProjGeographicToGrid(c.lon, c.lat, Dirs.SettingsDirectory, "zone.txt", name, x, y, error);
    ASSERT_FALSE(error) << name;
    // The next case writes "zone.txt" again, so each file is moved aside under its case number.
    // The script later finds the definitions of all cases in the folder.
    std::filesystem::rename(folder / "zone.txt", folder / ("zone-" + std::to_string(i++) + ".txt"));
    rows.append(QJsonObject{{"name", QString::fromStdString(name)}, {"lon", c.lon}, {"lat", c.lat}, {"x", x}, {"y", y}});
  }
  EXPECT_TRUE(Oracle({"proj", folder.string(), WriteTable("proj.json", rows)}));
}

}  // namespace
