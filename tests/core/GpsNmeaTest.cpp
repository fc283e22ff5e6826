// NMEA sentences: kinds, fields by comma position, checksums, coordinates and
// times; and the same numbers as pynmea2 reads them from a corpus.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <fstream>
#include <random>

#include "GeometryInputFixture.h"
#include "core/GpsNmea.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"

namespace {

// Body between "$" and "*" with its checksum appended.

TEST(GpsNmea, KindsCountOnlyGgaOnceOneWasSeen) {
  struct Step {
    std::string line;
    int32_t kind;
  };
  // The steps run in this order with one shared flag, so moving a line can change its expected
  // kind. RMC and GLL count at the top but are "other" after the GNGGA line. A sentence without a
  // checksum is accepted, while one with a wrong checksum is not.
  const std::vector<Step> steps = {
      {"$GPRMC,101530,A,5230.5,N,01325.25,E,0.1,0.0,010120,,", kNmeaRmc},
      {"$GPGLL,5230.5,N,01325.25,E,101530,A", kNmeaGll},
      {"$GPVTG,0.0,T,,M,0.1,N,0.2,K", kNmeaNoPosition},
      {"$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1", kNmeaNoPosition},
      {"$GPZDA,101530,01,01,2020,,", kNmeaOther},
      {"", kNmeaOther},
      {gtest_core::WithNmeaChecksum("$GPRMC,101530,A,5230.5,N,01325.25,E,,,010120,,"), kNmeaRmc},
      {"$GPRMC,101530,A,5230.5,N,01325.25,E,,,010120,,*00", kNmeaOther},  // wrong checksum
      {"$GPGGA,101530,5230.5,N,01325.25,E,1,08,0.9,40.5,M,,M,,*00", kNmeaOther},  // ... is no GGA either
      {"$GNGGA,101530,5230.5,N,01325.25,E,1,08,0.9,40.5,M,,M,,", kNmeaGga},
      {"$GPRMC,101530,A,5230.5,N,01325.25,E,,,010120,,", kNmeaOther},
      {"$GPGLL,5230.5,N,01325.25,E,101530,A", kNmeaOther},
      {gtest_core::WithNmeaChecksum("$GPGGA,101531,5230.5,N,01325.25,E,1,08,0.9,40.5,M,,M,,"), kNmeaGga},
  };
  bool ggaSeen = false;
  for (const Step& s : steps) {
    // -1 is none of the expected kinds, so a call that sets nothing cannot pass with the previous
    // step's value.
    int32_t kind = -1;
    ClassifyNmeaSentence(s.line, kind, ggaSeen);
    EXPECT_EQ(kind, s.kind) << s.line;
  }
  EXPECT_TRUE(ggaSeen);
  // The checksum needs two hexadecimal digits: one digit, or a "G" as the second, does not match.
  // A blank and a CR after it do no harm.
  EXPECT_FALSE(NmeaChecksumMatches("$GPGGA,1*4"));
  EXPECT_FALSE(NmeaChecksumMatches("$GPGGA,1*4G"));
  EXPECT_TRUE(NmeaChecksumMatches(gtest_core::WithNmeaChecksum("$GPGGA,1") + " \r"));
}

TEST(GpsNmea, FieldsCountByCommaPositionSoAnEmptyAltitudeKeepsItsPlace) {
  std::vector<std::string_view> f;
  NmeaFields("$GPGGA,000320,4739.2552,N,12218.5815,W,0,00,,,M,,M,,*46\r", f);
  // Fourteen commas make fifteen fields. The last one is empty because the checksum and the CR
  // after it are cut off.
  ASSERT_EQ(f.size(), 15u);
  EXPECT_EQ(NmeaField(f, 1), "$GPGGA");
  EXPECT_EQ(NmeaField(f, 5), "12218.5815");
  // If runs of commas were taken as one separator, "M" would move from field 11 to field 9 and be
  // read in the wrong place.
  EXPECT_EQ(NmeaField(f, 10), "");
  EXPECT_EQ(NmeaField(f, 11), "M");
  EXPECT_EQ(NmeaField(f, 15), "");
  // Asking beyond the last field gives empty text, so callers need not check the length of a short
  // sentence first.
  EXPECT_EQ(NmeaField(f, 16), "");
  NmeaFields("$GPGGA,,,,,1,2,3", f);  // no fix: every field empty
  for (size_t k = 1; k <= f.size(); ++k) EXPECT_EQ(NmeaField(f, k), "") << k;
  NmeaFields("$GPGLL, 5230.5 ,N", f);
  // Blanks around a field are trimmed before it is handed out.
  EXPECT_EQ(NmeaField(f, 2), "5230.5");
}

TEST(GpsNmea, PositionsAndTimesOfSentences) {
  struct Case {
    const char* what;
    std::string line;
    // The first flag keeps the field's number as it stands, without splitting off minutes. The
    // second decides whether an unknown hemisphere letter is an error.
    bool noDegree, strict;
    bool error;
    double lat, lon, elevation;
    bool hasElevation;
    double time;  // GGA time by ParseNmeaTime, -1: not checked
  };
  // The two lower-case rows differ only in the strict flag. Strict reading reports an error;
  // lenient reading takes "s" as no sign at all, so the latitude stays positive. An empty altitude
  // is no error, but one that is not a number is.
  const Case cases[] = {
      {"degrees and minutes", "$GPGGA,101530,5230.5,N,01325.25,E,1,08,0.9,40.5,M,46.9,M,,", false, true, false,
       52 + 30.5 / 60, 13 + 25.25 / 60, 40.5, true, 10 * 3600 + 15 * 60 + 30},
      {"no degree conversion", "$GPGGA,101530.25,5230.5,N,01325.25,E,1,08,0.9,40.5,M,46.9,M,,", true, true, false,
       5230.5, 1325.25, 40.5, true, 10 * 3600 + 15 * 60 + 30.25},
      {"south and west", "$GPGLL,5230.5,S,01325.25,W,101530,A", false, true, false, -(52 + 30.5 / 60),
       -(13 + 25.25 / 60), 0, false, -1},
      {"lower-case hemisphere", "$GPGLL,5230.5,s,01325.25,W,101530,A", false, true, true, 0, 0, 0, false, -1},
      {"lower-case hemisphere, lenient", "$GPGLL,5230.5,s,01325.25,W,101530,A", false, false, false,
       52 + 30.5 / 60, -(13 + 25.25 / 60), 0, false, -1},
      {"RMC skips its status", "$GPRMC,101530,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", false, true,
       false, 48 + 7.038 / 60, 11 + 31.0 / 60, 0, false, -1},
      {"empty altitude", "$GPGGA,000320,4739.2552,N,12218.5815,W,0,00,,,M,,M,,", false, true, false,
       47 + 39.2552 / 60, -(122 + 18.5815 / 60), 0, false, 200},
      {"altitude not a number", "$GPGGA,000320,4739.2552,N,12218.5815,W,1,00,,x,M,,M,,", false, true, true, 0, 0,
       0, false, -1},
      {"empty coordinate", "$GPGGA,101530,,N,01325.25,E,1,08,0.9,40.5,M,46.9,M,,", false, true, true, 0, 0, 0,
       true, -1},
      {"without a fix", "$GPGGA,,,,,,0,00,,,M,,M,,", false, true, true, 0, 0, 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string_view> f;
    NmeaFields(c.line, f);
    int32_t kind = 0;
    // A fresh flag for each case, since a GGA seen in an earlier row would turn the RMC and GLL
    // rows into "other".
    bool gga = false;
    // The kind must be known before the position is read, because it decides where the coordinates
    // lie: GLL starts with them, GGA has the time first, and RMC has the time and a status.
    ClassifyNmeaSentence(c.line, kind, gga);
    NmeaPosition p;
    bool error = false;
    ReadNmeaPosition(f, kind, c.noDegree, c.strict, p, error);
    EXPECT_EQ(error, c.error);
    // After an error the numbers in the position mean nothing to the test, so the row's remaining
    // values are only fillers.
    if (c.error) continue;
    EXPECT_NEAR(p.Latitude, c.lat, 1e-12);
    EXPECT_NEAR(p.Longitude, c.lon, 1e-12);
    EXPECT_EQ(p.HasElevation, c.hasElevation);
    EXPECT_EQ(p.Elevation, c.elevation);
    // Only the GGA rows give a time. Field 2 of a GLL sentence is its latitude and would be
    // misread here.
    if (c.time >= 0) {
      double t = 0;
      bool timeError = false;
      ParseNmeaTime(NmeaField(f, 2), t, timeError);
      EXPECT_FALSE(timeError);
      EXPECT_NEAR(t, c.time, 1e-4);
    }
  }
}

TEST(GpsNmea, TimeAndDegreeHelpers) {
  struct TimeCase {
    const char* text;
    bool error;
    double seconds;
  };
  // Hours, minutes and seconds are read by position. "1015" ends before the seconds and fails,
  // while the blank in "0000 1.5" only pads them. 23:59:59.99 is 82800 + 3540 + 59.99 = 86399.99
  // seconds.
  const TimeCase times[] = {{"235959.99", false, 86399.99}, {"xx1530", true, 0}, {"1015", true, 0},
                            {"", true, 0},                  {"1015xx", true, 0},   {"0000 1.5", false, 1.5}};
  for (const TimeCase& c : times) {
    double t = -1;
    bool error = false;
    ParseNmeaTime(c.text, t, error);
    EXPECT_EQ(error, c.error) << c.text;
    if (!c.error) {
      EXPECT_NEAR(t, c.seconds, 1e-3) << c.text;
    }
  }
  EXPECT_DOUBLE_EQ(HhmmssToSeconds(101530.25), 36930.25);
  EXPECT_DOUBLE_EQ(HhmmssToSeconds(0), 0);
  // The whole degrees come from the rounded value: 4859.9 and 4999.6 both stay continuous.
  EXPECT_NEAR(NmeaDegreesToDecimal(4859.9), 48 + 59.9 / 60, 1e-12);
  EXPECT_NEAR(NmeaDegreesToDecimal(4999.6), 49 + 59.6 / 60, 1e-12);
  // The sign applies to degrees and minutes together; adding the minutes to -48 would give -47.875
  // instead of -48.125.
  EXPECT_NEAR(NmeaDegreesToDecimal(-4807.5), -(48 + 7.5 / 60), 1e-12);
  double v = 9;
  bool error = false;
  ParseNmeaCoordinate("", v, error, false);
  EXPECT_TRUE(error);
  EXPECT_EQ(v, 9);  // an empty text leaves the value
  // Reset so that the second failure is shown by its own call and not carried over from the first.
  error = false;
  ParseNmeaCoordinate("12x", v, error, false);
  EXPECT_TRUE(error);
  // Unlike an empty text, one that is present but unreadable sets the value to 0.
  EXPECT_EQ(v, 0);
}

// A corpus of GGA, RMC and GLL sentences with random positions and times,
// read here and by pynmea2 (tests/scripts/nmea_oracle.py).
TEST(GpsNmea, CorpusReadsAsPynmea2ReadsIt) {
  // The fixed seed repeats the same corpus on each run, so a failing sentence can be found again.
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> unit(0, 1);
  QJsonArray rows;
  const char* names[] = {"$GPGGA", "$GPRMC", "$GPGLL"};
  for (int k = 0; k < 300; ++k) {
    const int kind = k % 3;
    const double lat = unit(random) * 90, lon = unit(random) * 180;
    const int latDeg = int(lat), lonDeg = int(lon);
    char latText[32], lonText[32], timeText[32];
    // The minutes are padded to two digits before the point, since the reader splits by place
    // value: 5.5 degrees becomes "0530.0000". Longitude has three digits for the degrees and gives
    // "00530.0000".
    std::snprintf(latText, sizeof latText, "%02d%07.4f", latDeg, (lat - latDeg) * 60);
    std::snprintf(lonText, sizeof lonText, "%03d%07.4f", lonDeg, (lon - lonDeg) * 60);
    const int h = int(unit(random) * 24), m = int(unit(random) * 60);
    // Seconds stay at or below 59.99, so rounding to two decimals cannot print 60.00.
    std::snprintf(timeText, sizeof timeText, "%02d%02d%05.2f", h, m, unit(random) * 59.99);
    const std::string ns = unit(random) < 0.5 ? "N" : "S", ew = unit(random) < 0.5 ? "E" : "W";
    char altText[32];
    std::snprintf(altText, sizeof altText, "%.1f", unit(random) * 3000 - 100);
    std::string body = names[kind];
    if (kind == 0)
      body += std::string(",") + timeText + "," + latText + "," + ns + "," + lonText + "," + ew + ",1,08,0.9," +
              altText + ",M,46.9,M,,";
    else if (kind == 1)
      body += std::string(",") + timeText + ",A," + latText + "," + ns + "," + lonText + "," + ew +
              ",0.1,0.0,010120,,";
    else
      body += std::string(",") + latText + "," + ns + "," + lonText + "," + ew + "," + timeText + ",A";
    const std::string line = gtest_core::WithNmeaChecksum(body);

    std::vector<std::string_view> f;
    NmeaFields(line, f);
    int32_t kindRead = 0;
    bool gga = false;
    ClassifyNmeaSentence(line, kindRead, gga);
    NmeaPosition p;
    bool error = false;
    ReadNmeaPosition(f, kindRead, false, true, p, error);
    double seconds = 0;
    // GLL carries its time after the coordinates, in field 6; the other two kinds have it in field
    // 2.
    ParseNmeaTime(NmeaField(f, kindRead == kNmeaGll ? 6 : 2), seconds, error);
    EXPECT_FALSE(error) << line;
    // RMC and GLL have no altitude and pass a JSON null, which the script can tell from a height
    // of 0.
    rows.append(QJsonObject{{"line", QString::fromStdString(line)},
                            {"lat", p.Latitude},
                            {"lon", p.Longitude},
                            {"seconds", seconds},
                            {"altitude", p.HasElevation ? QJsonValue(p.Elevation) : QJsonValue()}});
  }
  const std::filesystem::path folder = UniqueTempPath("nmea-oracle");
  std::filesystem::create_directories(folder);
  const std::string table = (folder / "nmea.json").string();
  // The temporary stream is closed at the end of this statement, so the table is complete before
  // the script opens it.
  std::ofstream(table, std::ios::binary) << QJsonDocument(rows).toJson().toStdString();
  const ScriptResult r = RunTestScript("nmea_oracle.py", {table});
  // The comparison itself happens in the script; its output is attached so that a failure shows
  // more than an exit code.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::filesystem::remove_all(folder);
}

}  // namespace
