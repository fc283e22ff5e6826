// Bursts of NMEA sentences from a GPS receiver: which position each gives,
// the smooth-scroll positions, the nearest trace and the scroll offset;
// pynmea2 reads the same sentences as an independent parser.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis2d/GpsSynchronization.h"
#include "platform/Prompter.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "support/Requirements.h"

namespace {

// The sentence with its "*hh" checksum and line end.
std::string Nmea(const std::string& body) {
  // The checksum is the exclusive or of all characters between "$" and "*", written as two
  // upper-case hex digits. The cast keeps characters above 127 from being sign-extended into the
  // upper bits.
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// A burst as the reader collects it: a comma before every later "$".
std::string Burst(const std::vector<std::string>& sentences) {
  TNmeaBurstAssembler a;
  for (const std::string& s : sentences)
    for (char c : s) a.Feed(c);
  std::string burst;
  // The first poll still counts as busy, because characters were fed before it. Only the second,
  // silent one hands over the burst.
  a.EndOfPoll(burst);
  EXPECT_TRUE(a.EndOfPoll(burst));
  return burst;
}

// Positions are written as degrees followed by minutes: 4807.038 is 48 + 7.038 / 60 = 48.1173 and
// 01131.000 is 11 + 31 / 60 = 11.516667.
const std::string kGga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
// This position, 40 north and 2 east, is far from the one in kGga, so a parser that took it from
// the RMC sentence would fail the mixed case.
const std::string kRmc = "GPRMC,123519,A,4000.000,N,00200.000,E,022.4,084.4,230394,003.1,W";

TEST(GpsBursts, PositionOfEachKindOfBurst) {
  struct Case {
    const char* what;
    std::vector<std::string> sentences;
    bool usable;
    double latitude, longitude;
  };
  // The correct checksum of this sentence is 47, so "*00" must get it rejected although every
  // field is valid.
  const std::string badSum = "$" + kGga + "*00\r\n";
  const std::vector<Case> cases = {
      {"GGA", {Nmea(kGga)}, true, 48.1173, 11.516667},
      {"GGA west", {Nmea("GPGGA,123519,4807.038,N,01131.000,W,1,08,0.9,545.4,M,46.9,M,,")}, true, 48.1173, -11.516667},
      {"GNGGA south",
       {Nmea("GNGGA,123519,4807.038,S,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")},
       true,
       -48.1173,
       11.516667},
      {"RMC then GGA", {Nmea(kRmc), Nmea(kGga)}, true, 48.1173, 11.516667},
      {"RMC alone", {Nmea(kRmc)}, false, 0, 0},
      {"no fix", {Nmea("GPGGA,,,,,,0,00,,,M,,M,,")}, false, 0, 0},
      {"fix quality 0", {Nmea("GPGGA,123519,4807.038,N,01131.000,E,0,00,,,M,,M,,")}, false, 0, 0},
      // Fields count by comma position: an empty time keeps the others in place.
      {"empty time", {Nmea("GPGGA,,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")}, true, 48.1173, 11.516667},
      {"bad checksum", {badSum}, false, 0, 0},
      {"bad checksum, then good",
       {badSum, Nmea("GPGGA,123520,4807.000,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")},
       true,
       48.116667,
       11.516667},
      {"latitude not a number", {Nmea("GPGGA,123519,48x7.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")}, false, 0, 0},
      {"cut short", {Nmea("GPGGA,123519,4807.038,N")}, false, 0, 0},
      {"other sentence", {Nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1")}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh track for each case keeps the position of an earlier burst from hiding a wrong
    // result.
    TGpsTrack track;
    EXPECT_EQ(ParseNmeaBurst(Burst(c.sentences), track), c.usable);
    if (c.usable) {
      // The expected values have six decimals, and the tolerance is half a unit of the last one.
      EXPECT_NEAR(track.Latitude, c.latitude, 5e-7);
      EXPECT_NEAR(track.Longitude, c.longitude, 5e-7);
    }
  }
}

TEST(GpsBursts, AssemblerEndsABurstOnASilentPoll) {
  TNmeaBurstAssembler a;
  std::string burst;
  for (char c : std::string("noise")) a.Feed(c);
  EXPECT_FALSE(a.EndOfPoll(burst));  // nothing before a "$" starts a burst
  EXPECT_FALSE(a.EndOfPoll(burst));
  // The second sentence is cut after "$GP" and finished after the next poll. The assembler has to
  // keep the partial text, since a poll that brought characters does not end the burst.
  for (char c : std::string("$GPRMC,1\r\n$GP")) a.Feed(c);
  EXPECT_FALSE(a.EndOfPoll(burst));
  for (char c : std::string("GGA,2\r\n")) a.Feed(c);
  EXPECT_FALSE(a.EndOfPoll(burst));
  EXPECT_TRUE(a.EndOfPoll(burst));
  // The comma comes before the second "$" only, and the line ends stay in the text.
  EXPECT_EQ(burst, "$GPRMC,1\r\n,$GPGGA,2\r\n");
  // The burst is handed over once; further silent polls give nothing until new characters arrive.
  EXPECT_FALSE(a.EndOfPoll(burst));
}

TEST(GpsBursts, StepsFollowConsecutiveFixesAndSmoothScrollSplitsThem) {
  const auto gga = [](const char* latitude) {
    return Burst({Nmea(std::string("GPGGA,123519,") + latitude + ",N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")});
  };
  TGpsTrack track;
  ASSERT_TRUE(ParseNmeaBurst(gga("4800.000"), track));
  // The first fix has no predecessor, so there is no step yet.
  EXPECT_EQ(track.StepLatitude, 0);
  // An RMC burst in between changes neither the position nor the step.
  EXPECT_FALSE(ParseNmeaBurst(Burst({Nmea(kRmc)}), track));
  // 0.018 minutes are 0.0003 degrees.
  ASSERT_TRUE(ParseNmeaBurst(gga("4800.018"), track));
  EXPECT_NEAR(track.StepLatitude, 0.0003, 1e-12);
  EXPECT_NEAR(track.StepLongitude, 0, 1e-12);
  const std::vector<TGpsPoint> smooth3 = GpsScrollPositions(track, 3);
  ASSERT_EQ(smooth3.size(), 3u);
  // The positions start at the newest fix and run ahead of it by thirds of the last step: 48.0003,
  // 48.0004 and 48.0005. They do not lie between the two fixes.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(smooth3[size_t(i)].Latitude, 48.0003 + 0.0001 * i, 1e-12) << i;
  EXPECT_EQ(GpsScrollPositions(track, 1).size(), 1u);
  // A burst whose GGA follows an RMC steps as well.
  ASSERT_TRUE(ParseNmeaBurst(Burst({Nmea(kRmc), Nmea("GPGGA,1,4800.036,N,01131.000,E,1,08,0.9,5,M,4,M,,")}), track));
  // The step is again 0.018 minutes, now measured from 4800.018, so the RMC-only burst and the
  // scroll positions have left the last fix untouched.
  EXPECT_NEAR(track.StepLatitude, 0.0003, 1e-12);
}

TEST(GpsTraces, NearestTraceAndScrollOffset) {
  // Traces 2 and 4 share one position, as on a line that turns back, so the query at 48.1 also
  // checks that the lower number wins.
  const std::vector<double> x = {48.0, 48.1, 48.2, 48.1}, y = {11.0, 11.0, 11.0, 11.0};
  struct Case {
    double latitude, longitude;
    int32_t trace;
  };
  for (const Case& c : std::vector<Case>{{48.0, 11.0, 1}, {48.09, 11.0, 2}, {48.3, 11.0, 3}, {48.1, 11.0, 2}}) {
    EXPECT_EQ(FindNearestGpsTrace(x, y, c.latitude, c.longitude), c.trace) << c.latitude;
  }
  // Equal distances: the lowest trace.
  EXPECT_EQ(FindNearestGpsTrace({1, 3}, {0, 0}, 2, 0), 1);
  // Without coordinates the answer is still trace 1, so callers get no special value for an empty
  // profile.
  EXPECT_EQ(FindNearestGpsTrace({}, {}, 2, 0), 1);

  // Trace 11 lies (11 - 1) * 0.5 = 5 along the profile. With a visible width of 4, placing it in
  // the middle takes off 2 and at the end takes off 4.
  EXPECT_DOUBLE_EQ(GpsScrollOffset(11, 0.5, 4, TGpsTracePlace::Start), 5);
  EXPECT_DOUBLE_EQ(GpsScrollOffset(11, 0.5, 4, TGpsTracePlace::Middle), 3);
  EXPECT_DOUBLE_EQ(GpsScrollOffset(11, 0.5, 4, TGpsTracePlace::End), 1);
  const std::vector<int32_t> delays = {GpsScrollDelayFor(0), GpsScrollDelayFor(1), GpsScrollDelayFor(2),
                                       GpsScrollDelayFor(3)};
  // The values fit 700 / (n + 1) cut to a whole number: 350, 233 and 175 for 1, 2 and 3. Zero is a
  // case of its own and gives no delay.
  EXPECT_EQ(delays, (std::vector<int32_t>{0, 350, 233, 175}));
}

TEST(GpsTraces, CoordinatesNeedAZoneForTheConversion) {
  ResetProgramState();
  ScopedScriptedPrompter prompter;
  std::vector<double> x = {1}, y = {1};
  // The call fails for this file and zone, and the value already in x must be gone afterwards, so
  // that no old coordinates are taken for those of the profile.
  EXPECT_FALSE(LoadGpsTraceCoordinates("/nonexistent.DAT", 3, true, "zone", x, y));
  EXPECT_TRUE(prompter->sawText(kGpsNoUtmZoneMessage));
  EXPECT_TRUE(prompter->sawText(kGpsReadCoordinatesMessage));
  EXPECT_TRUE(x.empty());
}

// pynmea2 reads each sentence of a corpus; the positions of the bursts agree.
TEST(GpsBursts, AnIndependentParserAgrees) {
  QJsonArray rows;
  for (int k = 0; k < 40; ++k) {
    char body[160];
    // The minutes stay below 60 for all 40 rows, ending at 21.468 and 42.31, so the fixed degrees
    // 48 and 11 remain correct. The time also stays valid, as its seconds run from 19 to 58.
    const double minutes = 7.038 + 0.37 * k, lonMinutes = 31.0 + 0.29 * k;
    std::snprintf(body, sizeof body, "G%cGGA,%06d.00,48%06.3f,%c,011%06.3f,%c,1,08,0.9,545.4,M,46.9,M,,",
                  k % 3 ? 'P' : 'N', 123519 + k, minutes, k % 5 ? 'N' : 'S', lonMinutes, k % 4 ? 'E' : 'W');
    const std::string sentence = Nmea(body);
    TGpsTrack track;
    EXPECT_TRUE(ParseNmeaBurst(Burst({sentence}), track)) << sentence;
    // The last two characters are the carriage return and line feed, which are left out of the
    // table.
    rows.append(QJsonObject{{"line", QString::fromStdString(sentence.substr(0, sentence.size() - 2))},
                            {"lat", track.Latitude},
                            {"lon", track.Longitude},
                            {"seconds", 12 * 3600 + 35 * 60 + 19 + k},
                            {"altitude", 545.4}});
  }
  const auto folder = UniqueTempPath("gps-bursts");
  std::filesystem::create_directories(folder);
  const std::string table = (folder / "bursts.json").string();
  // The temporary stream is closed at the end of this statement, so the table is complete on disk
  // before the script opens it.
  std::ofstream(table, std::ios::binary) << QJsonDocument(rows).toJson().toStdString();
  const ScriptResult r = RunTestScript("nmea_oracle.py", {table});
  // The folder is removed before the result is judged, so a failing check cannot leave it behind.
  std::filesystem::remove_all(folder);
  VORLEN_REQUIRE(r.exitCode != 77, r.output);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
