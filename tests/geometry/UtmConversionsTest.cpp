// The own UTM series, the latitude bands and the zone definition file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "GeometryFixture.h"
#include "geometry/ProjConversions.h"
#include "geometry/UtmSeries.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

using gtest_geometry::GeometryTest;

// Here a zone owns its western edge: 6.0 gives 32 and 5.999 gives 31, while 180 wraps round to
// zone 1. The Norway exception holds from latitude 56 up to but not including 64, the Svalbard one
// from 72 to below 84. So 83.9, 10 is 33X, but 84.0, 10 falls back to the regular zone 32, still
// in band X.
TEST(UtmSeries, ZonesBandsAndFalseNorthingAtTheEdges) {
  struct Case {
    double lat, lon;
    const char* zoneText;
  };
  const Case cases[] = {
      {48.0, 11.0, "32U"},   {-33.9, 18.4, "34H"}, {0.0, 11.0, "32N"},   {10.0, 180.0, "1P"},
      {10.0, -180.0, "1P"},  {10.0, 6.0, "32P"},   {10.0, 5.999, "31P"}, {60.0, 5.0, "32V"},
      {78.0, 15.0, "33X"},   {84.0, 10.0, "32X"},  {83.9, 10.0, "33X"},  {84.5, 10.0, "32Z"},
      {-80.0, 10.0, "32C"},  {-80.01, 10.0, "32Z"}, {72.0, 8.9, "31X"},  {71.99, 8.9, "32W"},
      {75.0, 21.0, "35X"},   {75.0, 41.9, "37X"},  {75.0, 42.0, "38X"},  {56.0, 3.0, "32V"},
      {64.0, 3.0, "31W"},    {55.99, 3.0, "31U"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
    double northing = -1, easting = -1;
    std::string zone;
    bool error = false;
    GeographicToUtm(c.lat, c.lon, northing, easting, zone, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(zone, c.zoneText);
    // The south carries the false northing: the mirror point's northing is its complement.
    double mirrored = 0, mirroredEasting = 0;
    std::string mirrorZone;
    GeographicToUtm(-c.lat, c.lon, mirrored, mirroredEasting, mirrorZone, error);
    // stoi reads the digits and stops at the band letter. The numbers can differ because the
    // exceptions exist only in the north: -80, 10 lies in zone 32, its mirror point 80, 10 in zone
    // 33, and northings of two zones cannot be compared.
    if (c.lat < 0 && std::stoi(mirrorZone) == std::stoi(zone)) {
      EXPECT_NEAR(northing, 1e7 - mirrored, 1e-6);
    }
    // The equator counts as north, so no 10,000,000 is added.
    if (c.lat == 0) {
      EXPECT_EQ(northing, 0.0);
    }
  }
  double northing = 0, easting = 0;
  std::string zone;
  bool error = false;
  GeographicToUtm(78.0, 15.0, northing, easting, zone, error);
  // 15 degrees is the central meridian of zone 33, where only the false easting remains; hence the
  // exact comparison.
  EXPECT_EQ(easting, 500000.0);
}

TEST(UtmSeries, BandLettersAreClosedAtTheSouthernEdge) {
  const std::pair<double, char> cases[] = {{-80, 'C'}, {-72.0001, 'C'}, {-72, 'D'}, {-8, 'M'}, {-0.0001, 'M'},
                                           {0, 'N'},   {8, 'P'},        {47.999, 'T'}, {48, 'U'}, {63.99, 'V'},
                                           {64, 'W'},  {72, 'X'},       {84, 'X'},  {84.001, 'Z'}, {-80.001, 'Z'},
                                           {-90, 'Z'}, {90, 'Z'}};
  for (const auto& [lat, band] : cases) EXPECT_EQ(UtmLatitudeBand(lat), band) << lat;
}

TEST(UtmSeries, RoundTripReturnsThePoint) {
  const double points[][2] = {{48.0, 11.0}, {-33.9, 18.4}, {0.0, 0.0}, {60.0, 5.0}, {-79.9, -177.5}, {83.9, 179.9}};
  for (const auto& p : points) {
    double northing = 0, easting = 0, lat = 0, lon = 0;
    std::string zone;
    bool error = false;
    GeographicToUtm(p[0], p[1], northing, easting, zone, error);
    const int number = std::stoi(zone);
    // The inverse needs the zone number from the text, not one worked out from the longitude: 60,
    // 5 was projected in zone 32 although 5 degrees lies in the regular zone 31. Latitude 0 has to
    // be named north to match the forward run.
    ASSERT_TRUE(UtmToGeographic(UtmZoneName(number, p[0] < 0), northing, easting, lat, lon));
    // 1e-6 degrees of latitude is about 0.1 m on the ground.
    EXPECT_NEAR(lat, p[0], 1e-6) << zone;
    EXPECT_NEAR(lon, p[1], 1e-6) << zone;
  }
}

TEST(UtmSeries, InverseTakesOnlyLowerCaseSouthAndValidZones) {
  double lat = 7, lon = 7;
  // Read as south, the northing would lose 10,000,000 and the latitude would come out near -42.
  EXPECT_TRUE(UtmToGeographic("utm32S", 5318235.6, 649187.9, lat, lon));
  EXPECT_NEAR(lat, 48.0, 1e-4);  // an upper-case S counts as north
  // A valid name has two digits from 01 to 60; the last two names are too short to hold any.
  for (const char* name : {"utm00n", "utm61n", "zone", "utm5n", "ut", ""}) {
    // Set anew for each name, since a refused one must leave both outputs as they were.
    lat = 7, lon = 7;
    EXPECT_FALSE(UtmToGeographic(name, 5318235.6, 649187.9, lat, lon)) << name;
    EXPECT_EQ(lat, 7);
    EXPECT_EQ(lon, 7);
  }
}

TEST(UtmSeries, OutOfRangePointIsRefusedWithItsMessage) {
  // The UtmSeries tests run without the fixture, so this one brings its own prompter.
  ScopedScriptedPrompter prompter;
  double northing = 1, easting = 2;
  std::string zone = "keep";
  bool error = false;
  // Latitude comes first here, but longitude comes first in the zone file and PROJ functions
  // below.
  GeographicToUtm(10, 181, northing, easting, zone, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(northing, 1);
  EXPECT_EQ(zone, "keep");
  EXPECT_TRUE(prompter->sawText(kGeographicRangeMessage));
}

class ZoneDefinitionTest : public GeometryTest {
 protected:
  // Returns the file's bytes whether or not the call succeeded; after a refusal that is the text
  // of the last successful write.
  std::string Write(int mode, const std::string& chosen, double lon, double lat, int keep, std::string& name,
                    bool& error) {
    WriteUtmZoneDefinitionFile(mode, chosen, Dirs.SettingsDirectory, lon, lat, "zone.txt", keep, name, error);
    return Bytes((std::filesystem::path(Dirs.SettingsDirectory) / "zone.txt").string());
  }
};

TEST_F(ZoneDefinitionTest, EveryEntryKindWithItsNameAndLines) {
  struct Case {
    // 0 derives the zone from the point, 1 takes the chosen name.
    int mode;
    const char* chosen;
    double lon, lat;
    // With mode 1 and a polar latitude, 1 keeps the chosen zone and 0 switches to ups; the two
    // cases at latitude 89 differ only in this.
    int keep;
    const char* name;
    const char* text;
    // A switch to ups is reported with one message but is not an error.
    bool notice;
  };
  // The text is compared byte for byte, including line ends and letter case. Derived northern
  // zones carry their central meridian, 6 times the zone minus 183: zone 32 gives 9 east, zone 5
  // gives -153, written as 153d0W. Southern and chosen zones carry the zone number instead. The
  // name is padded to two digits, the number in the text is not.
  const Case cases[] = {
      {0, "", 11, 48, 0, "utm32n",
       "<utm32n> # utm Zone 32 n\r\n        proj=utm ellps=WGS84 lon_0=9d0E lat_0=0\r\n        x_0=500000 y_0=0\r\n"
       "        no_defs<>\r\n\r\n",
       false},
      {0, "", -150, 10, 0, "utm05n",
       "<utm05n> # utm Zone 5 n\r\n        proj=utm ellps=WGS84 lon_0=153d0W lat_0=0\r\n        x_0=500000 y_0=0\r\n"
       "        no_defs<>\r\n\r\n",
       false},
      {0, "", -180, 10, 0, "utm01n",
       "<utm01n> # utm Zone 1 n\r\n        proj=utm ellps=WGS84 lon_0=177d0W lat_0=0\r\n        x_0=500000 y_0=0\r\n"
       "        no_defs<>\r\n\r\n",
       false},
      {0, "", -180, -10, 0, "utm01s",
       "<utm01s> # utm Zone 1 s\r\n        proj=utm ellps=WGS84 zone=1 south\r\n        no_defs<>\r\n\r\n", false},
      {0, "", 18.4, -33.9, 0, "utm34s",
       "<utm34s> # utm Zone 34 S\r\n        proj=utm ellps=WGS84 zone=34 south\r\n        no_defs<>\r\n\r\n", false},
      {0, "", 10, 84.5, 0, "ups",
       "<ups> # Universal Polaric Stereographic Projection: Lat > 84deg or Lat < -80deg\r\n"
       "        proj=ups ellps=WGS84\r\n        no_defs<>\r\n\r\n",
       true},
      {0, "", 10, -80.01, 0, "ups",
       "<ups> # Universal Polaric Stereographic Projection: Lat > 84deg or Lat < -80deg\r\n"
       "        proj=ups ellps=WGS84 south\r\n        no_defs<>\r\n\r\n",
       true},
      {1, "utm32n", 11, 89, 1, "utm32n",
       "<utm32n> # # utm Zone 32 n\r\n        proj=utm ellps=WGS84 zone=32\r\n        no_defs<>\r\n\r\n", false},
      {1, "utm07s", 11, -20, 0, "utm07s",
       "<utm07s> # # utm Zone 7 s\r\n        proj=utm ellps=WGS84 zone=7 south\r\n        no_defs<>\r\n\r\n", false},
      {1, "utm32n", 11, 89, 0, "ups",
       "<ups> # Universal Polaric Stereographic Projection: Lat > 84deg or Lat < -80deg\r\n"
       "        proj=ups ellps=WGS84\r\n        no_defs<>\r\n\r\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    prompter->clear();
    std::string name;
    bool error = true;
    EXPECT_EQ(Write(c.mode, c.chosen, c.lon, c.lat, c.keep, name, error), c.text);
    EXPECT_FALSE(error);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(prompter->shown.size(), c.notice ? 1u : 0u);
  }
}

// The zone is (longitude + 180) / 6 rounded up: 6 gives 31, 6.0001 gives 32 and 180 gives 60. -180
// would give 0 and is raised to 1. GeographicToUtm above decides the edges the other way, with 6
// in zone 32 and 180 in zone 1.
TEST_F(ZoneDefinitionTest, BoundaryLongitudesBelongToTheWesternZone) {
  const std::pair<double, const char*> cases[] = {{180, "utm60n"}, {6, "utm31n"}, {-180, "utm01n"}, {6.0001, "utm32n"},
                                                  {-174, "utm01n"}, {0, "utm30n"}, {60, "utm40n"}};
  for (const auto& [lon, expected] : cases) {
    std::string name;
    bool error = false;
    Write(0, "", lon, 60, 0, name, error);  // no Norway exception here
    EXPECT_EQ(name, expected) << lon;
  }
}

TEST_F(ZoneDefinitionTest, NamesThatAreNoZoneNeverReachTheFile) {
  std::string name = "before";
  bool error = false;
  // A valid entry first, so that every refusal below has known bytes and a known name to leave
  // unchanged.
  const std::string written = Write(0, "", 11, 48, 0, name, error);
  for (const char* chosen : {"zone", "utm5n", "utm61n", "utm00s", "utm32x", "UTM32N", "utm32n proj=merc", "../x", ""}) {
    prompter->clear();
    EXPECT_EQ(Write(1, chosen, 11, 48, 0, name, error), written) << chosen;
    EXPECT_TRUE(error) << chosen;
    EXPECT_EQ(name, "utm32n");
    EXPECT_TRUE(prompter->sawText(kNoValidZoneMessage)) << chosen;
  }
  prompter->clear();
  Write(0, "", 181, 48, 0, name, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText(kGeographicRangeMessage));
}

TEST_F(ZoneDefinitionTest, PointConversionsThroughTheFileAndTheirFailures) {
  std::string name;
  bool error = false;
  // The file then holds this one entry; the point 0, 0 plays no part with a chosen name.
  Write(1, "utm32n", 0, 0, 0, name, error);
  double x = 0, y = 0, lon = 0, lat = 0;
  ProjGeographicToGrid(11, 48, Dirs.SettingsDirectory, "zone.txt", "utm32n", x, y, error);
  EXPECT_FALSE(error);
  // The same point, rounded, serves the inverse test of the own series above, so both routes agree
  // on it.
  EXPECT_NEAR(x, 649187.875, 1e-3);
  EXPECT_NEAR(y, 5318235.614, 1e-3);
  ProjGridToGeographic(x, y, Dirs.SettingsDirectory, "zone.txt", "utm32n", lon, lat, error);
  EXPECT_FALSE(error);
  EXPECT_NEAR(lon, 11, 1e-9);
  EXPECT_NEAR(lat, 48, 1e-9);

  x = y = 5;
  // The file has no utm33n entry, so PROJ fails while it sets up, before any point is converted.
  ProjGeographicToGrid(11, 48, Dirs.SettingsDirectory, "zone.txt", "utm33n", x, y, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(x, 5);
  // Also shows that the two successful conversions gave no message.
  ASSERT_EQ(prompter->shown.size(), 1u);
  // rfind from position 0 tests for a prefix; what follows is the reason and is left open.
  EXPECT_EQ(prompter->shown[0].text.rfind("No conversion can be done! Error by initialization: ", 0), 0u);
  EXPECT_FALSE(CoordinateRun.ProjInitErrorText.empty());

  // Names that would add parameters to PROJ's definition string are refused.
  const std::pair<const char*, const char*> injected[] = {
      {"zone.txt", "utm32n +proj=merc"}, {"../zone.txt", "utm32n"}, {"zone.txt +proj=merc", "utm32n"}};
  for (const auto& [file, definition] : injected) {
    prompter->clear();
    x = 5;
    ProjGeographicToGrid(11, 48, Dirs.SettingsDirectory, file, definition, x, y, error);
    EXPECT_TRUE(error) << file << " " << definition;
    EXPECT_EQ(x, 5);
  }

  prompter->clear();
  ProjGeographicToGrid(-181, 48, Dirs.SettingsDirectory, "zone.txt", "utm32n", x, y, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText(kGeographicRangeMessage));

  prompter->clear();
  // Here the setup succeeds and the point itself fails, which has a message of its own.
  ProjGridToGeographic(1e300, 1e300, Dirs.SettingsDirectory, "zone.txt", "utm32n", lon, lat, error);
  EXPECT_TRUE(error);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text.rfind("No conversion can be done! Error by conversion: ", 0), 0u);
}

// File name and entry name are the same both times and only the contents change, so a definition
// kept from the first call would give the wrong pole. On the zero meridian the two results lie
// 555457.391 below and above the false northing of 2,000,000 and add up to 4,000,000.
TEST_F(ZoneDefinitionTest, ARewrittenFileIsReadAgain) {
  std::string name;
  bool error = false;
  double x = 0, y = 0;
  Write(0, "", 0, 85, 0, name, error);
  ProjGeographicToGrid(0, 85, Dirs.SettingsDirectory, "zone.txt", "ups", x, y, error);
  EXPECT_NEAR(y, 1444542.609, 1e-3);
  Write(0, "", 0, -85, 0, name, error);
  ProjGeographicToGrid(0, -85, Dirs.SettingsDirectory, "zone.txt", "ups", x, y, error);
  EXPECT_NEAR(y, 2555457.391, 1e-3);  // the southern plane, not a stale northern entry
}

}  // namespace
