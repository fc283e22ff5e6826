// The CMP panel's and the chart window's computations: ensemble ranges and
// steps, the axis label step, the sketch range, the field-record search, the
// coverage counts, the chart smoothing and interpolation; the ensemble list
// and ".DST" files checked by an independent Python reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis2d/CmpPanelLogic.h"
#include "analysis2d/SingleChartLogic.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own, removed with everything in it.
struct ScratchFolder {
  ScratchFolder() : dir(UniqueTempPath("cmp-panel")) { fs::create_directories(dir); }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  const fs::path& path() const { return dir; }
  fs::path dir;
};

TEST(CmpPanelLogic, EditClampingCorrectsOnlyTheEndsOutsideTheKind) {
  struct Case {
    int32_t first, last, min, max, wantFirst, wantLast;
    bool changed;
  };
  const Case cases[] = {
      {3, 8, 1, 10, 3, 8, false},  {0, 8, 1, 10, 1, 8, true},   {3, 12, 1, 10, 3, 10, true},
      {-5, 99, 2, 7, 2, 7, true},  {9, 4, 1, 10, 9, 4, false},  // an inverted range is the extraction's to refuse
  };
  for (const Case& c : cases) {
    int32_t f = c.first, l = c.last;
    EXPECT_EQ(ClampEnsembleRange(f, l, c.min, c.max), c.changed) << c.first << ".." << c.last;
    EXPECT_EQ(f, c.wantFirst);
    EXPECT_EQ(l, c.wantLast);
  }
}

TEST(CmpPanelLogic, NextAndPreviousNarrowTheRangeAtTheEnds) {
  struct Case {
    int32_t first, last, inc;
    bool next;
    int32_t wantFirst, wantLast;
  };
  const Case cases[] = {
      {1, 3, 2, true, 3, 5},    // plain step
      {6, 10, 2, true, 8, 10},  // the end stays at the maximum, the start moves
      {9, 10, 2, true, 10, 10}, // narrowed down to the maximum alone
      {10, 10, 2, true, 10, 10},
      {1, 4, 2, false, 1, 2},   // "prev." narrows at the minimum
      {1, 2, 3, false, 1, 1},
      {4, 7, 3, false, 1, 4},
  };
  for (const Case& c : cases) {
    int32_t f = c.first, l = c.last;
    StepEnsembleRange(f, l, c.inc, c.next, 1, 10);
    EXPECT_EQ(f, c.wantFirst) << c.first << ".." << c.last << (c.next ? " next" : " prev");
    EXPECT_EQ(l, c.wantLast) << c.first << ".." << c.last << (c.next ? " next" : " prev");
  }
  // Repeated "next" ends at the maximum alone.
  int32_t f = 5, l = 9;
  for (int k = 0; k < 5; ++k) StepEnsembleRange(f, l, 1, true, 1, 10);
  EXPECT_EQ(f, 10);
  EXPECT_EQ(l, 10);
}

TEST(CmpPanelLogic, ChosenEnsemblesStepByTheIncrementOrFollowTheList) {
  EXPECT_EQ(ChosenEnsembles(1, 10, 3, false, {}), (std::vector<int32_t>{1, 4, 7, 10}));
  // An increment of 0 or less counts as 1.
  EXPECT_EQ(ChosenEnsembles(2, 4, 0, false, {}), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(ChosenEnsembles(2, 4, -3, false, {}), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(EffectiveEnsembleIncrement(0), 1);
  EXPECT_TRUE(ChosenEnsembles(5, 4, 1, false, {}).empty());
  EXPECT_EQ(ChosenEnsembles(1, 10, 3, true, {false, true, true, false, true}), (std::vector<int32_t>{2, 3, 5}));
}

TEST(CmpPanelLogic, AxisLabelStepIsTheSmallestThatLeavesRoomForTheText) {
  struct Case {
    int32_t textHeight;
    double increment, unitsPerPixel;
    int32_t want;
  };
  const Case cases[] = {
      {13, 1, 0.5, 6},    // 2 pixels per trace, 12 needed
      {13, 3, 0.25, 1},   // exactly 12 pixels per trace
      {13, 2.75, 0.25, 2},  // 11
      {13, 0.5, 0.1, 3},  // 5 pixels per trace: 3 x 5 >= 12
      {1, 1, 10, 1},      // no height needed
      {13, 0, 1, 1},      // no spacing to count with
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnsembleAxisLabelStep(c.textHeight, c.increment, c.unitsPerPixel), c.want)
        << c.textHeight << " " << c.increment << " " << c.unitsPerPixel;
}

TEST(CmpPanelLogic, SketchBoundsCoverTheSpreadAndHoldTheGpsOrigin) {
  struct Case {
    double F, L, S, ro, so;
    bool gps;
    TSketchBounds want;
  };
  const Case cases[] = {
      {2, 24, 0, 0, 1, false, {0, 24, 0, 1}},
      {-10, 10, 5, 2, 2, false, {-10, 10, 1, 3}},  // equal offsets widened by 1 on both sides
      {3, 3, 3, 0, 0, false, {2, 4, -1, 1}},
      {102, 124, 100, 1, 2, true, {0, 124, 0, 2}},  // GPS mode holds (0, 0)
      {-5, -1, -8, -3, -2, true, {-8, 0, -3, 0}},
  };
  for (const Case& c : cases) {
    const TSketchBounds b = ComputeStandardGeometrySketchBounds(c.F, c.L, c.S, c.ro, c.so, c.gps);
    EXPECT_DOUBLE_EQ(b.XMin, c.want.XMin) << c.F;
    EXPECT_DOUBLE_EQ(b.XMax, c.want.XMax) << c.F;
    EXPECT_DOUBLE_EQ(b.YMin, c.want.YMin) << c.F;
    EXPECT_DOUBLE_EQ(b.YMax, c.want.YMax) << c.F;
  }
}

TEST(CmpPanelLogic, FieldRecordSearchFromEitherEnd) {
  const std::vector<int32_t> records = {7, 7, 8, 8, 8, 9};
  struct Case {
    int32_t record;
    bool fromEnd;
    int32_t want;
  };
  const Case cases[] = {{7, false, 1}, {7, true, 2}, {8, false, 3}, {8, true, 5}, {9, false, 6}, {4, false, 0},
                        {4, true, 0}};
  for (const Case& c : cases) EXPECT_EQ(TraceOfFieldRecord(records, c.record, c.fromEnd), c.want) << c.record;
}

TEST(CmpPanelLogic, CoverageCountsAreSizedByTheCmpRange) {
  // More CMPs than traces: every CMP still has its counter.
  const std::vector<int32_t> cmp = {1, 3, 3, 40};
  const std::vector<int32_t> counts = CmpCoverageCounts(cmp, 4, 1, 40);
  ASSERT_EQ(counts.size(), 40u);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[2], 2);
  EXPECT_EQ(counts[39], 1);
  EXPECT_EQ(CmpCoverageCounts(cmp, 2, 2, 3), (std::vector<int32_t>{0, 1}));  // only the first two traces
  EXPECT_TRUE(CmpCoverageCounts(cmp, 4, 1, 0).empty());
}

TEST(CmpPanelLogic, TakeOverChecksEveryIncrementFromTheFirst) {
  const std::vector<bool> t = TakeOverEnsembleList(10, 2, 9, 3);
  const std::vector<bool> want = {false, true, false, false, true, false, false, true, false, false};
  EXPECT_EQ(t, want);
  EXPECT_EQ(TakeOverEnsembleList(3, 1, 5, 0), (std::vector<bool>{true, true, true}));  // beyond the list: left out
}

TEST(CmpPanelLogic, EnsembleListFileNamesCarryTheKind) {
  EXPECT_EQ(fs::path(EnsembleListFileName("/p", TCmpSortKind::CMP)).filename(), "CMP_Ensemble.list");
  EXPECT_EQ(fs::path(EnsembleListFileName("/p", TCmpSortKind::Receiver)).filename(), "RECEIVER_Ensemble.list");
  EXPECT_EQ(fs::path(EnsembleListFileName("/p", TCmpSortKind::None)).filename(), "Ensemble.list");
  EXPECT_EQ(EnsembleListCaption(TCmpSortKind::Shot, 3), "shot 3");
  EXPECT_EQ(EnsembleListCaption(TCmpSortKind::Offset, 12), "offset 12");
}

TEST(CmpPanelLogic, EnsembleListFileBothWays) {
  ScratchFolder dir;
  const std::string saved = (dir.path() / "CMP_Ensemble.list").string();
  ASSERT_TRUE(SaveEnsembleListFile(saved, TakeOverEnsembleList(10, 2, 9, 3)));
  const ScriptResult read = RunTestScript("cmp_panel_formats.py", {"list-read", saved});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  EXPECT_EQ(read.output, "0 1 0 0 1 0 0 1 0 0\n");

  // A file written by the reader: shorter than the list, the last byte repeats.
  const std::string shortFile = (dir.path() / "SHOT_Ensemble.list").string();
  const ScriptResult write = RunTestScript("cmp_panel_formats.py", {"list-write", shortFile, "0", "1", "0", "1"});
  ASSERT_EQ(write.exitCode, 0) << write.output;
  std::vector<bool> ticked(7, false);
  ASSERT_TRUE(LoadEnsembleListFile(shortFile, ticked));
  EXPECT_EQ(ticked, (std::vector<bool>{false, true, false, true, true, true, true}));

  // Missing or empty: nothing changes.
  std::vector<bool> kept = {true, false, true};
  EXPECT_FALSE(LoadEnsembleListFile((dir.path() / "none.list").string(), kept));
  std::ofstream((dir.path() / "empty.list").string()).close();
  EXPECT_FALSE(LoadEnsembleListFile((dir.path() / "empty.list").string(), kept));
  EXPECT_EQ(kept, (std::vector<bool>{true, false, true}));
}

TEST(CmpPanelLogic, ShotGeometryLinesInTheTwentyThreeCharacterForm) {
  // Trace 1 at 0, shot (0, 0), receiver (1, 0): two blanks before each number that is not negative.
  EXPECT_EQ(ShotGeometryLine(1, 0, 0, 0, 1, 0),
            "1  0.00000000000000E+0000  0.00000000000000E+0000  0.00000000000000E+0000  1.00000000000000E+0000"
            "  0.00000000000000E+0000");
  EXPECT_EQ(ShotGeometryLine(12, 12.5, -3, 0.001, 1e5, -0.25).substr(0, 27), "12  1.25000000000000E+0001 ");

  ScratchFolder dir;
  const std::string file = (dir.path() / "LINE.dst").string();
  std::ofstream out(file, std::ios::binary);
  const double rows[][5] = {{0, 0, 0, 1, 0}, {12.5, -3, 0.001, 1e5, -0.25}, {-7.75, 1e-12, -2e20, 3, 4}};
  for (int i = 0; i < 3; ++i)
    out << ShotGeometryLine(i + 1, rows[i][0], rows[i][1], rows[i][2], rows[i][3], rows[i][4]) << "\r\n";
  out.close();
  const ScriptResult check = RunTestScript(
      "cmp_panel_formats.py",
      {"dst-check", file, "0,0,0,1,0", "12.5,-3,0.001,100000,-0.25", "-7.75,1e-12,-2e20,3,4"});
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

// ---- chart window ----

TEST(SingleChartLogic, SmoothingWindowsAndEnds) {
  struct Case {
    std::vector<double> in;
    int32_t factor;
    bool changed;
    std::vector<double> want;
  };
  const std::vector<double> ramp = {0, 10, 0, 10, 0, 10, 0};
  const Case cases[] = {
      // h = 0: every value stays
      {ramp, 0, true, ramp},
      {ramp, 1, true, ramp},
      // h = 1 (factor 2 or 3): running mean in place, ends kept
      {{3, 6, 9, 0}, 3, true, {3, 6, 5, 0}},
      // fewer values than the window: nothing
      {{1, 2, 3, 4}, 4, false, {1, 2, 3, 4}},
      // N = 2h + 1 with h = 2: only the middle value is averaged; the left end follows the slope from
      // it to trace 4, the right end the slope from the new trace 2 to it
      {{5, 0, 10, 0, 5}, 5, true, {12, 8, 4, 0, -4}},
  };
  for (const Case& c : cases) {
    std::vector<double> v = c.in;
    EXPECT_EQ(SmoothChartValues(v, c.factor), c.changed) << c.factor;
    ASSERT_EQ(v.size(), c.want.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.want[i], 1e-12) << "factor " << c.factor << " at " << i;
  }
  // Factor 4 and 5 both give h = 2; the mean runs over already smoothed values on its left.
  for (int32_t factor : {4, 5}) {
    std::vector<double> v = {0, 0, 0, 0, 10, 0, 0, 0};
    ASSERT_TRUE(SmoothChartValues(v, factor));
    EXPECT_DOUBLE_EQ(v[2], 2);                      // (0 + 0 + 0 + 0 + 10) / 5
    EXPECT_DOUBLE_EQ(v[3], (0 + 0 + 2 + 10 + 0) / 5.0);  // holds the smoothed value of trace 3
    const double s1 = (v[2] - v[3]) / 1;            // ends: h = 2, slope over one step
    EXPECT_DOUBLE_EQ(v[1], v[2] + s1);
    EXPECT_DOUBLE_EQ(v[0], v[1] + s1);
  }
}

TEST(SingleChartLogic, TwoPointInterpolation) {
  std::vector<double> v(8, 0);
  TChangedTraces c = InterpolateChartValues(v, 1.0, 10, 5.0, 30, 1.0);  // traces 2..6
  EXPECT_EQ(c.First, 2);
  EXPECT_EQ(c.Last, 6);
  EXPECT_EQ(v, (std::vector<double>{0, 10, 15, 20, 25, 30, 0, 0}));
  // Equal traces: that trace gets y1 instead of a division by zero.
  c = InterpolateChartValues(v, 2.2, 7, 2.9, 99, 1.0);
  EXPECT_EQ(c.First, 3);
  EXPECT_EQ(c.Last, 3);
  EXPECT_DOUBLE_EQ(v[2], 7);
  // A second point left of the first changes nothing; a range past the end stops at the last trace.
  const std::vector<double> before = v;
  c = InterpolateChartValues(v, 5, 1, 1, 2, 1.0);
  EXPECT_GT(c.First, c.Last);
  EXPECT_EQ(v, before);
  c = InterpolateChartValues(v, 12, 0, 30, 18, 2.0);  // traces 7..16 of 8
  EXPECT_EQ(c.First, 7);
  EXPECT_EQ(c.Last, 8);
  EXPECT_DOUBLE_EQ(v[7], 2);
}

}  // namespace
