// GPS sentences linked to traces by marks, trace-number files and block
// headers; the real GSSI DZG file of the samples.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "GeometryInputFixture.h"
#include "core/GpsMarkerFiles.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "support/Requirements.h"

namespace {

using gtest_core::GeometryInputTest;

// A GGA fix at 10:15:<second> in degrees and minutes, altitude `altitude`.
std::string Gga(int second, const char* lat, const char* lon, const char* altitude = "40.5") {
  char body[160];
  // With second 30, "5230.5" and "01325.25" the body starts "$GPGGA,101530,5230.5,N,01325.25,E".
  // The second is padded to two digits because the time is read by position. An empty altitude
  // leaves its commas in place.
  std::snprintf(body, sizeof body, "$GPGGA,1015%02d,%s,N,%s,E,1,08,0.9,%s,M,46.9,M,,", second, lat, lon, altitude);
  return gtest_core::WithNmeaChecksum(body);
}

// Decimal degrees of the texts "5230.5" and "01325.25": the last two digits before the point
// belong to the minutes, so 52 degrees 30.5 minutes is about 52.5083.
constexpr double kLat = 52 + 30.5 / 60, kLon = 13 + 25.25 / 60;

class GpsMarkerFilesTest : public GeometryInputTest {
 protected:
  void SetUp() override {
    GeometryInputTest::SetUp();
    GlobalSettings.CommentMarkerUpdateGPSSetting = 1;
  }
  // A profile of `traces` traces without positions; markers[t - 1] on trace t.
  std::string MakeProfile(int traces, std::vector<int> marks = {}, std::vector<int> fieldRecords = {}) {
    return WriteProfile("GPS", traces, [=](int t, TTraceRecordWithSamples& h) {
      h.Distance = 0;
      // A height of -7 appears in none of the logs, so finding it after an import means that no
      // elevation was written.
      h.ShotZ = h.ReceiverZ = -7;
      // Traces count from 1 and the lists from 0. A list shorter than the profile leaves the
      // remaining traces as the fixture made them.
      if (size_t(t) <= marks.size()) h.Marker = int16_t(marks[size_t(t - 1)]);
      if (size_t(t) <= fieldRecords.size()) h.FieldRecordNumber = fieldRecords[size_t(t - 1)];
    });
  }
  std::vector<TTraceHeaderRecord> Run(const std::string& data, int format, const std::string& text,
                                      int delay = 0, bool latitudeToY = false, bool blankLines = false,
                                      bool noDegree = false, const std::string& name = "LOG.GPS") {
    // Set before each import so that a false afterwards was put there by this run and not left by
    // an earlier one.
    failed = true;
    ImportGpsMarkerFile(failed, data, WriteText(name, text), delay, latitudeToY, format, blankLines, noDegree);
    return Headers(data);
  }

  bool failed = true;
};

TEST_F(GpsMarkerFilesTest, TraceNumbersBeforeTheSentencesAndTheFieldsOfAFix) {
  const std::string data = MakeProfile(20);
  const std::string log = "12 " + Gga(30, "5230.5", "01325.25") + "\r\n" +
                          "13\t" + Gga(31, "5230.5", "01325.25") + "\n" +       // same place: dropped
                          "14 " + Gga(32, "5230.6", "01325.25", "") + "\n" +    // no altitude
                          "15 $GPGGA,101533,,,,,0,00,,,M,,M,,\n" +              // no fix
                          "16 " + Gga(34, "5230.7", "01325.25").substr(0, 60) + "*00\n" +  // bad checksum
                          "17 $GPGLL,5230.8,s,01325.25,E,101535,A\n" +          // lower-case hemisphere
                          "18 " + Gga(36, "5230.9", "01325.25") + "\n";
  auto h = Run(data, kGpsRamac, log);
  ASSERT_FALSE(failed);
  EXPECT_EQ(gtest_core::FlaggedTraces(h), (std::vector<int>{12, 14, 18}));
  // Index 11 is trace 12, the first one with a fix. The receiver and midpoint coordinates must
  // equal the shot's exactly, so they are compared without a tolerance.
  const TTraceHeaderRecord& a = h[11];
  EXPECT_NEAR(a.ShotX, kLat, 1e-12);
  EXPECT_NEAR(a.ShotY, kLon, 1e-12);
  EXPECT_EQ(a.ReceiverX, a.ShotX);
  EXPECT_EQ(a.ReceiverY, a.ShotY);
  EXPECT_EQ(a.CMPX, a.ShotX);
  EXPECT_EQ(a.ShotZ, 40.5);
  EXPECT_EQ(a.ReceiverZ, 40.5);
  EXPECT_NEAR(a.TimeCollect, 10 * 3600 + 15 * 60 + 30, 1e-9);
  EXPECT_EQ(a.Marker, 0);  // the trace numbers came with the sentences
  EXPECT_EQ(h[13].ShotZ, -7);  // an empty altitude writes no elevation
  EXPECT_NEAR(h[13].ShotX, 52 + 30.6 / 60, 1e-12);
  EXPECT_NEAR(h[13].TimeCollect, 36932, 1e-9);
  // The traces between the fixes are left to one interpolation call per import, which the fixture
  // records instead of judging its result.
  ASSERT_EQ(interpolation.calls.size(), 1u);
  EXPECT_TRUE(interpolation.calls[0].preset);
  EXPECT_EQ(interpolation.calls[0].mode, 0);
  EXPECT_EQ(markers.calls, 0);

  // Latitude into y, the field numbers themselves, two traces earlier.
  h = Run(MakeProfile(20), kGpsRamac, log, 2, true, false, true);
  EXPECT_EQ(gtest_core::FlaggedTraces(h), (std::vector<int>{10, 12, 16}));
  // With the conversion off, the field 5230.5 arrives as it stands, and the swapped axes put it in
  // y and the longitude in x.
  EXPECT_EQ(h[9].ShotY, 5230.5);
  EXPECT_EQ(h[9].ShotX, 1325.25);
  h = Run(MakeProfile(20), kGpsRamac, log, 13);
  // The delay is subtracted from the trace number: 14 - 13 = 1 and 18 - 13 = 5, while 12 - 13 = -1
  // lies before the profile.
  EXPECT_EQ(gtest_core::FlaggedTraces(h), (std::vector<int>{1, 5}));  // the sentence of trace 12 is dropped
}

TEST_F(GpsMarkerFilesTest, RmcCountsOnlyUntilTheFirstGga) {
  const std::string data = MakeProfile(6);
  // The order of the lines matters. The RMC of trace 1 counts because no GGA has come yet, the
  // same kind of sentence on trace 3 comes too late, and VTG holds no position at all.
  const std::string log = "1 $GPRMC,101530,A,5230.1,N,01325.25,E,0.1,0.0,010120,,\n"
                          "2 " + Gga(31, "5230.2", "01325.25") + "\n" +
                          "3 $GPRMC,101532,A,5230.3,N,01325.25,E,0.1,0.0,010120,,\n"
                          "4 $GPVTG,0.0,T,,M,0.1,N,0.2,K\n";
  const auto h = Run(data, kGpsRamac, log);
  EXPECT_EQ(gtest_core::FlaggedTraces(h), (std::vector<int>{1, 2}));
  EXPECT_EQ(h[0].ShotZ, -7);  // RMC has no elevation
  EXPECT_EQ(h[0].TimeCollect, 0);  // before the first GGA time
}

TEST_F(GpsMarkerFilesTest, IdsMarksCountedAgainstTheLinesWithTheHintForBlankLines) {
  // The line number in this file gives the mark's code: "core" is 101 and "gps " is 102, found in
  // spite of its trailing blank. The 101 on trace 2 therefore takes no sentence.
  std::ofstream(project.root() / "COMMENT.FIL", std::ios::binary) << "core\r\ngps \r\n";
  // Ten traces marked "gps" (code 102) among 14; trace 2 carries another comment.
  const std::vector<int> marks = {0, 101, 102, 102, 102, 102, 102, 0, 102, 102, 102, 102, 102, 0};
  std::string log;
  for (int k = 0; k < 9; ++k) {
    char lat[16];
    // The latitude changes with k because a repeated position would be dropped and upset the
    // count.
    std::snprintf(lat, sizeof lat, "52%02d.0", k);
    log += Gga(k, lat, "01325.25") + "\n";
    if (k == 3) log += "\n";
  }
  auto h = Run(MakeProfile(14, marks), kGpsIds, log);
  EXPECT_FALSE(failed);
  // The empty line is passed over, so nine sentences take the first nine marks: traces 3 to 7,
  // then 9 to 12. The mark on trace 13 is left without a sentence.
  EXPECT_EQ(gtest_core::FlaggedTraces(h), (std::vector<int>{3, 4, 5, 6, 7, 9, 10, 11, 12}));
  EXPECT_TRUE(prompter->sawText("number of gps markers 10 does not coincide with number of gps lines 9 within gps-ascii file"));
  EXPECT_TRUE(prompter->sawText("you may try with activated option consider blank lines"));
  EXPECT_EQ(h[2].Marker, 102);  // the marks were there already

  prompter->clear();
  h = Run(MakeProfile(14, marks), kGpsIds, log, 0, false, true);
  EXPECT_EQ(gtest_core::FlaggedTraces(h), (std::vector<int>{3, 4, 5, 6, 9, 10, 11, 12, 13}));  // the blank line takes trace 7's mark
  // Nine sentences and one blank line match the ten marks, so there is nothing to warn about.
  EXPECT_TRUE(prompter->shown.empty());
  // Trace 9 gets the sentence with k = 4, the first after the blank line, hence 52 degrees 4
  // minutes.
  EXPECT_NEAR(h[8].ShotX, 52 + 4 / 60.0, 1e-12);
}

// Each format finds its traces in another way. In a number file the n-th line belongs to the n-th
// sentence, whatever words stand around the number; "no. 5" and "trace 2" send the first two fixes
// to traces 5 and 2. The "x" line has no number, so the third fix gets no trace.
TEST_F(GpsMarkerFilesTest, TraceNumberFilesBlockHeadersFieldRecordsAndMarkedTraces) {
  struct Case {
    const char* what;
    int format;
    std::string log;
    std::string numbers;  // the ".gpt" file, when there is one
    std::vector<int> marks, fieldRecords;
    std::vector<int> fixed;
    bool markersWritten;
  };
  // Three different places, so that no fix is dropped as a repetition of the one before.
  const std::string a = Gga(1, "5201.0", "01301.0"), b = Gga(2, "5202.0", "01302.0"), c = Gga(3, "5203.0", "01303.0");
  // In the PulseEkko case trace 6 stays empty because its GLL follows a GGA. Scan 4 after scan 6
  // is the falling number in the GSSI case. A Geode record line follows its sentence, and the fix
  // goes to all traces of that record: 4 gives traces 2, 3 and 6, and 7 gives trace 5. For marked
  // traces the value of the mark does not matter; 3 and 200 both count.
  const Case cases[] = {
      {"IDS with trace-number file", kGpsIds, a + "\n" + b + "\n" + c + "\n", "no. 5\ntrace 2\nx\n", {}, {}, {2, 5},
       true},
      {"RAMAC with trace-number file", kGpsRamac, a + "\n" + b + "\n", "7\n3\n", {}, {}, {3, 7}, true},
      {"PulseEkko blocks", kGpsPulseEkko,
       "Trace #3 of 9\n" + a + "\n$GPVTG,0.0,T,,M,0.1,N,0.2,K\nTrace #6\n$GPGLL,5230.8,N,01325.25,E,101535,A\n"
           "Trace #8\n" + b + "\n" + c + "\n",
       "", {}, {}, {3, 8}, true},
      {"GSSI blocks, a falling scan number drops its block", kGpsGssi,
       "$GSSIS,2,-1\n" + a + "\n\n$GSSIS,6,-1\n" + b + "\n$GSSIS,4,-1\n" + c + "\n$GSSIS,9,-1\n" +
           Gga(4, "5204.0", "01304.0") + "\n",
       "", {}, {}, {2, 6, 9}, true},
      {"Geode field records", kGpsGeode, a + "\nrec,4\n" + b + "\nrec 7\n", "", {}, {1, 4, 4, 2, 7, 4},
       {2, 3, 5, 6}, true},
      {"marked traces", kGpsMarker, a + "\n\n" + b + "\n", "", {0, 0, 3, 0, 200, 0}, {}, {3, 5}, true},
      {"PulseEkko gp2", kGpsPulseEkkoGp2, "h\nh\nh\nh\nh\nh\n4, \"" + a + "\"\n6,\"" + b + "\"\n", "", {}, {},
       {4, 6}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    markers.calls = 0;
    if (!k.numbers.empty()) WriteText("LOG.gpt", k.numbers);
    const auto h = Run(MakeProfile(9, k.marks, k.fieldRecords), k.format, k.log);
    // The cases share one log name, so a number file left behind would give its traces to the next
    // case.
    std::filesystem::remove(project.root() / "ASCII" / "LOG.gpt");
    EXPECT_FALSE(failed);
    EXPECT_EQ(gtest_core::FlaggedTraces(h), k.fixed);
    // The mark is written even over an existing one, as on traces 3 and 5 of the marked-traces
    // case, which held 3 and 200.
    for (int t : k.fixed) EXPECT_EQ(h[size_t(t - 1)].Marker, 101) << t;
  }
}

TEST_F(GpsMarkerFilesTest, AMissingGpsFileChangesNothing) {
  const std::string data = MakeProfile(3);
  // The bytes of the whole profile are compared, so a changed header field would show even if no
  // trace were flagged.
  const std::string before = Bytes(data);
  const std::string missing = (project.root() / "ASCII" / "NONE.GPS").string();
  ImportGpsMarkerFile(failed, data, missing, 0, false, kGpsRamac, false, false);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("error during opening GPS ASCII-file " + missing));
  EXPECT_EQ(Bytes(data), before);
  EXPECT_TRUE(interpolation.calls.empty());
}

// The DZG file of a SIR-4000 recording: "$GSSIS" blocks of one GGA sentence
// without a fix and without an altitude, all at one place.
TEST_F(GpsMarkerFilesTest, GssiDzgOfTheSamples) {
  const std::filesystem::path dzg = std::filesystem::path(VORLEN_SAMPLES_DIR) / "gssi" / "test_gssi.DZG";
  VORLEN_REQUIRE_SAMPLE(dzg);
  const std::string data = MakeProfile(340);
  ImportGpsMarkerFile(failed, data, dzg.string(), 0, false, kGpsGssi, false, false);
  ASSERT_FALSE(failed);
  const auto h = Headers(data);
  // Every later block repeats the first position and is dropped.
  EXPECT_EQ(gtest_core::FlaggedTraces(h), std::vector<int>{23});
  // Index 22 is trace 23, the only one flagged. West makes its longitude negative, and the missing
  // altitude leaves the -7 of the made profile.
  const TTraceHeaderRecord& r = h[22];
  EXPECT_NEAR(r.ShotX, 47 + 39.2552 / 60, 1e-12);
  EXPECT_NEAR(r.ShotY, -(122 + 18.5815 / 60), 1e-12);
  EXPECT_EQ(r.ShotZ, -7);
  // The sentence's time 00:03:20 is stored as seconds since midnight, which is 200.
  EXPECT_NEAR(r.TimeCollect, 3 * 60 + 20, 1e-9);
  EXPECT_EQ(r.Marker, 101);
}

}  // namespace
