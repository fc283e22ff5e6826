// Trace positions from shot and line geometry tables, and the rewrite frame
// every geometry-input routine shares.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "GeometryInputFixture.h"
#include "core/GeometryInputFrame.h"
#include "core/GeometryTables.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/TraceLookupState.h"

namespace {

using gtest_core::GeometryInputTest;

// Every trace starts with positions no table gives, so untouched fields show.
void Untouched(int t, TTraceRecordWithSamples& h) {
  // The trace number is part of each value, so a field moved to the wrong trace shows as well:
  // trace 6 has ShotX -1006 and ShotZ -3006. Trace 6 alone also has a marker, 7, to show whether
  // existing markers survive.
  h.ShotX = h.ReceiverX = -1000 - t;
  h.ShotY = h.ReceiverY = -2000 - t;
  h.ShotZ = h.ReceiverZ = -3000 - t;
  h.CMPX = h.CMPY = -4000 - t;
  h.Marker = int16_t(t == 6 ? 7 : 0);
}

class GeometryTablesTest : public GeometryInputTest {
 protected:
  // The setting comes after the base SetUp because that one resets the program state.
  void SetUp() override {
    GeometryInputTest::SetUp();
    GlobalSettings.CommentMarkerUpdateGPSSetting = 1;
  }
};

TEST_F(GeometryTablesTest, ShotTableValuesCarryOverAndTheLaterLineWins) {
  // Ten traces allow ten filled lines, and the blank one does not count. The line for 2.5 is the
  // tenth, so the last line is not reached and trace 3 keeps its distance 2.5 instead of 9. Lines
  // for traces 0, 11, -1 and 12 use up their places but change nothing.
  const std::string data = WriteProfile("SHOT", 10, Untouched);
  // At most as many lines as the profile has traces are read.
  const std::string table = WriteText("SHOT.DST",
                                      "1 0.5 \n"  // a blank behind the last number keeps the next line whole
                                      "2 1.5 10 20\r\n"
                                      "\n"
                                      "3 2.5\n"
                                      "4 3.5 11 21 12 22 1 2 99 text\n"
                                      "5 4.5 13 23 14\n"
                                      "0 9 9 9\n11 9 9 9\n-1 9 9 9\n12 9 9 9\n"
                                      "2.5 1.6 10 20\n"  // rounds to 2, halves to even
                                      "3 9 9 9\n");
  bool failed = true;
  ImportShotGeometryFile(failed, data, table, true, false);
  ASSERT_FALSE(failed) << (prompter->shown.empty() ? "" : prompter->shown[0].text);
  const auto h = Headers(data);
  ASSERT_EQ(h.size(), 10u);
  struct Expected {
    double distance, sx, sy, rx, ry, sz, rz;
  };
  // Trace 1 comes before any coordinates and gets zeros. Trace 3 has a distance alone and inherits
  // 10 and 20 from the line before it. Trace 5 gives no receiver Y and takes 23 from its own shot,
  // not the 22 of trace 4. Heights are not inherited: trace 5 keeps -3005 although trace 4 set 1
  // and 2.
  const Expected expected[] = {
      {0.5, 0, 0, 0, 0, -3001, -3001},     {1.6, 10, 20, 10, 20, -3002, -3002}, {2.5, 10, 20, 10, 20, -3003, -3003},
      {3.5, 11, 21, 12, 22, 1, 2},         {4.5, 13, 23, 14, 23, -3005, -3005},
  };
  for (int t = 1; t <= 5; ++t) {
    SCOPED_TRACE(t);
    const Expected& e = expected[t - 1];
    const TTraceHeaderRecord& r = h[size_t(t - 1)];
    EXPECT_EQ(r.Distance, e.distance);
    EXPECT_EQ(r.ShotX, e.sx);
    EXPECT_EQ(r.ShotY, e.sy);
    EXPECT_EQ(r.ReceiverX, e.rx);
    EXPECT_EQ(r.ReceiverY, e.ry);
    EXPECT_EQ(r.ShotZ, e.sz);
    EXPECT_EQ(r.ReceiverZ, e.rz);
    // The midpoint follows from the new positions: for trace 4, (11 + 12) / 2 = 11.5.
    EXPECT_EQ(r.CMPX, (e.sx + e.rx) / 2);
    EXPECT_EQ(r.CMPY, (e.sy + e.ry) / 2);
    // The marker double hands out 101 for the first text it is asked about, and all five traces
    // share that text.
    EXPECT_EQ(r.Marker, 101);
    EXPECT_EQ(r.TraceNumber, t);
  }
  // The trace the table does not name keeps everything.
  EXPECT_EQ(h[5].Distance, 5);
  EXPECT_EQ(h[5].ShotX, -1006);
  EXPECT_EQ(h[5].Marker, 7);
  EXPECT_EQ(markers.texts, std::vector<std::string>{"gps"});
  EXPECT_TRUE(interpolation.calls.empty());
  EXPECT_TRUE(prompter->shown.empty());
}

// When every distance in the table is 0, the distance is computed from shot to receiver. Trace 1
// goes from (0, 0) to (3, 4) and gets 5. Trace 2 has both at (1, 1) with heights 5 and 7 and gets
// 2. Trace 3 names no receiver, which then falls on the shot and gives 0.
TEST_F(GeometryTablesTest, AllDistancesZeroGiveTheShotReceiverOffsets) {
  const std::string data = WriteProfile("OFFSET", 3, Untouched);
  const std::string table = WriteText("OFFSET.DST", "1 0 0 0 3 4\n2 0 1 1 1 1 5 7\n3 0 2 2\n");
  bool failed = true;
  ImportShotGeometryFile(failed, data, table, true, false);
  ASSERT_FALSE(failed);
  const auto h = Headers(data);
  EXPECT_EQ(h[0].Distance, 5);
  EXPECT_EQ(h[1].Distance, 2);  // the heights count with eight values
  EXPECT_EQ(h[2].Distance, 0);
}

TEST_F(GeometryTablesTest, GapInterpolationGetsTheFlagsAfterACompleteRewrite) {
  GlobalSettings.CommentMarkerUpdateGPSSetting = 0;
  const std::string data = WriteProfile("GAPS", 5, Untouched);
  const std::string table = WriteText("GAPS.DST", "1 0 1 1\n4 3 4 4\n");
  bool failed = true;
  ImportShotGeometryFile(failed, data, table, true, true);
  EXPECT_FALSE(failed);
  // The double leaves the file alone, so the flags written for the interpolation can still be read
  // from it below.
  ASSERT_EQ(interpolation.calls.size(), 1u);
  const auto& c = interpolation.calls[0];
  EXPECT_EQ(c.file, data);
  EXPECT_TRUE(c.preset);
  EXPECT_FALSE(c.data);
  EXPECT_FALSE(c.position);
  EXPECT_EQ(c.mode, 0);
  const auto h = Headers(data);
  const int flags[] = {1, 0, 0, 1, 0};
  // Traces 1 and 4 are in the table and carry 1; the others carry 0 and are the ones to be filled.
  for (int t = 0; t < 5; ++t) EXPECT_EQ(h[size_t(t)].TraceNumber, flags[t]) << t;
  EXPECT_EQ(h[5 - 1].Marker, 0);  // markers stay with the setting off
  EXPECT_EQ(markers.calls, 0);

  // The rewrite itself succeeds again, so the failure reported here can come just from the
  // interpolation step.
  interpolation.fail = true;
  ImportShotGeometryFile(failed, data, table, true, true);
  EXPECT_TRUE(failed);
}

TEST_F(GeometryTablesTest, FailuresLeaveTheProfileAsItWas) {
  const std::string data = WriteProfile("KEEP", 4, Untouched);
  const std::string before = Bytes(data);
  const std::string good = WriteText("GOOD.DST", "1 0 5 5\n2 1 6 6\n");
  // arrange sets up the fault right before its run. An empty message means that some prompt must
  // appear, whatever its text.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string table;
    bool interpolate;
    std::string message;
  };
  const Case cases[] = {
      {"table missing", [] {}, (project.root() / "ASCII" / "NONE.DST").string(), false,
       "error during opening geometry file " + (project.root() / "ASCII" / "NONE.DST").string()},
      {"unreadable line", [] {}, WriteText("BAD.DST", "1 0 5 5\n2 1 x 6\n"), false,
       "error during reading from geometry file " + (project.root() / "ASCII" / "BAD.DST").string()},
      {"disk full", [&] { GlobalSettings.CheckDiskSpaceSetting = 1, machine->free = 100; }, good, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Prompts of the previous case would otherwise satisfy the checks below.
    prompter->clear();
    c.arrange();
    // Starting from false makes the routine report the failure itself.
    bool failed = false;
    ImportShotGeometryFile(failed, data, c.table, true, c.interpolate);
    EXPECT_TRUE(failed);
    EXPECT_EQ(Bytes(data), before);
    ASSERT_FALSE(prompter->shown.empty());
    if (!c.message.empty()) {
      EXPECT_TRUE(prompter->sawText(c.message)) << prompter->shown[0].text;
    }
    EXPECT_TRUE(interpolation.calls.empty());
    // The disk check is switched off again so that the small free space stays with its own case.
    GlobalSettings.CheckDiskSpaceSetting = 0;
  }
  // Nothing but the profile and its header is left in its folder.
  int files = 0;
  // The expected two are the data file and its header; a temporary copy left behind by a failed
  // rewrite would raise the count.
  for (const auto& e : std::filesystem::directory_iterator(project.rawData())) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST_F(GeometryTablesTest, AHeaderThatCannotBeReadStopsTheRun) {
  const std::string data = WriteProfile("NOHEAD", 3, Untouched);
  // WriteProfile has set this name, and the header goes after the data was written, so the data
  // file is complete and just its description is gone.
  std::filesystem::remove(Files.HeaderFileName);
  const std::string before = Bytes(data);
  bool failed = false;
  ImportShotGeometryFile(failed, data, WriteText("A.DST", "1 0 5 5\n"), true, false);
  EXPECT_TRUE(failed);
  EXPECT_EQ(Bytes(data), before);
}

TEST_F(GeometryTablesTest, GeometryOnlyFillsTheCmpArraysFromLinesOfSixValues) {
  const std::string data = WriteProfile("CMP", 4, Untouched);
  const std::string before = Bytes(data);
  TraceLookup.CMPShotX.assign(2, 9.0);  // sized too small by its owner: grows
  const std::string table = WriteText("CMP.DST", "1 0 1 2 3 4\n2 0 1 2 3\n4 0 0 0 3 4 1 1\n");
  bool failed = true;
  ImportShotGeometryFile(failed, data, table, false, false);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Bytes(data), before);
  ASSERT_EQ(TraceLookup.CMPOffset.size(), 4u);
  EXPECT_EQ(TraceLookup.CMPShotX, (std::vector<double>{1, 9, 0, 0}));
  // Traces 1 and 4 give (1 + 3) / 2 = 2 and (0 + 3) / 2 = 1.5; the entries between them were never
  // filled and stay 0.
  EXPECT_EQ(TraceLookup.CMPMidpointX, (std::vector<double>{2, 0, 0, 1.5}));
  EXPECT_EQ(TraceLookup.CMPMidpointY, (std::vector<double>{3, 0, 0, 2}));
  // Shot (1, 2) and receiver (3, 4) differ by 2 in both directions, hence the root of 4 + 4. Trace
  // 4 is a 3-4-5 triangle with equal heights.
  EXPECT_EQ(TraceLookup.CMPOffset[0], std::sqrt(8.0));
  EXPECT_EQ(TraceLookup.CMPOffset[3], 5);
  EXPECT_TRUE(markers.texts.empty());
  // A line that cannot be read ends geometry-only mode without failing.
  ImportShotGeometryFile(failed, data, WriteText("CMPBAD.DST", "3 0 7 7 7 7\n4 0 x\n"), false, false);
  EXPECT_FALSE(failed);
  EXPECT_EQ(TraceLookup.CMPShotX[2], 7);
}

TEST_F(GeometryTablesTest, LineTableIsInterpolatedOntoTheNominalTracePositions) {
  // These values go in before WriteProfile, which stores them in the header. Positions -2 to 22 in
  // steps of 1 make 25 traces, two of them on each side of the table's range 0 to 20.
  Profile.TraceIncrement = 1;
  Profile.StartX = -2, Profile.EndX = 22;  // ProfileStart -2
  Profile.ProfileDirectionAxis = "X";
  const std::string data = WriteProfile("LINE", 25, Untouched);
  // Distances 0, 10, 10, 20: the second 10 is no row.
  const std::string table = WriteText("LINE.DST",
                                      "1 0 100 50 100 60\n"
                                      "2 10 200 50 220 60\n"
                                      "3 10 999 999 999 999\n"
                                      "4 20 250 50 300 60\n");
  bool failed = true;
  ImportLineGeometryFile(failed, data, table);
  ASSERT_FALSE(failed) << (prompter->shown.empty() ? "" : prompter->shown[0].text);
  EXPECT_EQ(Profile.ProfileStart, -2);
  // Each segment has its own slope, and the outer ones are carried on beyond the table. Shot X
  // rises by 10 per unit up to 200 and then by 5, so -2 gives 80 and 22 gives 260. A row of 999
  // taken into account would throw these values far off.
  auto shotX = [](double d) { return d <= 10 ? 100 + 10 * d : 200 + 5 * (d - 10); };
  auto receiverX = [](double d) { return d <= 10 ? 100 + 12 * d : 220 + 8 * (d - 10); };
  const auto h = Headers(data);
  for (int t = 1; t <= 25; ++t) {
    SCOPED_TRACE(t);
    // Trace 1 lies at -2, so trace 3 is the one at distance 0.
    const double d = t - 3;
    const TTraceHeaderRecord& r = h[size_t(t - 1)];
    EXPECT_NEAR(r.Distance, d, 1e-12);
    EXPECT_NEAR(r.ShotX, shotX(d), 1e-9);
    EXPECT_NEAR(r.ReceiverX, receiverX(d), 1e-9);
    EXPECT_NEAR(r.CMPX, (shotX(d) + receiverX(d)) / 2, 1e-9);
    EXPECT_NEAR(r.CMPY, 55, 1e-12);
    EXPECT_EQ(r.ShotZ, -3000 - t);  // the last line carried no heights
    // Traces 3, 13 and 23 lie exactly on a row and get the marker code. Trace 6 lies at 3, away
    // from every row, and keeps its 7.
    EXPECT_EQ(r.Marker, d == 0 || d == 10 || d == 20 ? 101 : (t == 6 ? 7 : 0));
  }
}

TEST_F(GeometryTablesTest, LineTableMarkersWithinHalfAnIncrementAndHeightsFromEightValues) {
  Profile.TraceIncrement = 1;
  // The start of 0.6 puts the eleven traces off the rows at 0 and 10, so the marker rule has to
  // decide by nearness.
  Profile.StartX = 0.6, Profile.EndX = 10.6;
  Profile.ProfileDirectionAxis = "X";
  const std::string data = WriteProfile("NEAR", 11, Untouched);
  bool failed = true;
  ImportLineGeometryFile(failed, data, WriteText("NEAR.DST", "1 0 0 0 0 0 5 6\n2 10 10 0 10 0 15 16\n"));
  ASSERT_FALSE(failed);
  const auto h = Headers(data);
  for (int t = 1; t <= 11; ++t) {
    const double d = 0.6 + (t - 1);
    // Both heights rise by 10 over 10 units, so at distance d they are the first row's 5 and 6
    // plus d.
    EXPECT_NEAR(h[size_t(t - 1)].ShotZ, 5 + d, 1e-9) << t;
    EXPECT_NEAR(h[size_t(t - 1)].ReceiverZ, 6 + d, 1e-9) << t;
  }
  // 0.4 before the row at 10 gets a marker; 0.6 behind a row does not.
  EXPECT_EQ(h[9].Marker, 101);
  EXPECT_EQ(h[0].Marker, 0);
  EXPECT_EQ(h[10].Marker, 0);

  prompter->clear();
  // Taken anew because the import above has already rewritten the file.
  const std::string before = Bytes(data);
  // Both lines have distance 0, so the second is no row of its own and a single row is left, too
  // few to interpolate.
  ImportLineGeometryFile(failed, data, WriteText("ONE.DST", "1 0 0 0\n2 0 5 5\n"));
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("number of lines within geometry file must be grreater than 1"));
  EXPECT_EQ(Bytes(data), before);
}

// The row searches by halving equal a scan over all rows that keeps the
// earlier of equally near rows, on keys with many repeats.
TEST(GeometryNeighbours, HalvingFindsWhatTheScanFinds) {
  // The fixed seed repeats the same keys in each run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> key(0, 12);
  for (int round = 0; round < 200; ++round) {
    std::vector<double> v(size_t(1 + round % 17));
    // Thirteen possible keys, 0 to 6 in halves, for up to 17 rows make repeats frequent. Halves
    // and quarters are exact in a double, so the comparisons below need no tolerance.
    for (double& x : v) x = key(random) * 0.5;
    std::sort(v.begin(), v.end());
    // The queries start below the lowest key and end above the highest, and fall both on keys and
    // between them.
    for (double q = -1; q <= 7.5; q += 0.25) {
      int64_t below = -1, above = -1, atOrAbove = -1;
      for (int64_t k = 0; k < int64_t(v.size()); ++k) {
        const double diff = q - v[size_t(k)];
        // The strict comparison keeps the first of equal rows. With rows 1, 2, 2, 3 and the query
        // 2.5, below is index 1, not 2, and above is 3; LastIndexAtOrBelow has to return that
        // first index too.
        if (diff >= 0 && (below < 0 || diff < q - v[size_t(below)])) below = k;
        if (diff < 0 && (above < 0 || -diff < v[size_t(above)] - q)) above = k;
        // An exact hit counts here: for the query 2 in the same rows the answer is index 1, where
        // above gives 3.
        if (diff <= 0 && (atOrAbove < 0 || std::fabs(diff) < std::fabs(q - v[size_t(atOrAbove)]))) atOrAbove = k;
      }
      EXPECT_EQ(LastIndexAtOrBelow(v, q), below) << q;
      EXPECT_EQ(FirstIndexAbove(v, q), above) << q;
      EXPECT_EQ(FirstIndexAtOrAbove(v, q), atOrAbove) << q;
    }
  }
  const std::vector<double> none;
  // No rows give -1, and so does a query that is not a number, since every comparison with it is
  // false.
  EXPECT_EQ(LastIndexAtOrBelow(none, 1), -1);
  EXPECT_EQ(FirstIndexAbove(std::vector<double>{1, 2}, std::nan("")), -1);
}

}  // namespace
