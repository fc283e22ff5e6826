/*
 * Runs edit steps on small synthetic profiles and checks the files they write: which traces
 * survive, their samples, trace headers and processing history. A typical test writes an input
 * with MakeProfile, fills the value table with SetRows, names the step with Step, then calls Run
 * and reads the result with Output. Parameters that Step does not take are set after it and before
 * Run. The program state is global, so tests with several cases reset it before each one. Traces
 * and samples count from 1 in the input functions and the table, but from 0 in the vectors read
 * back.
 */
#include "processing/EditStepExecutor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "WholeFileTestSupport.h"
#include "processing/EditValueTable.h"
#include "processing/WholeFileScans.h"
#include "state/EditValueTable.h"

namespace {

using Rows = std::vector<std::pair<int32_t, float>>;

// The first value of a row is a trace number, while the second depends on the step: the last trace
// of a range for "remove", metres for "insert zero traces", ns for "move", a factor for "manual
// gain (x)".
void SetRows(const Rows& rows) { wtest::SetEditRows(rows); }

// Reads back the merged ranges, which count from 1, with the first trace in extra column 1 and the
// last trace in extra column 3.
std::vector<std::pair<int32_t, int32_t>> Ranges() {
  std::vector<std::pair<int32_t, int32_t>> r;
  for (int32_t i = 1; i <= EditValueTable.EditValueRangeCount; ++i)
    r.emplace_back(EditValueTable.EditValueExtraColumns[1][size_t(i)], EditValueTable.EditValueExtraColumns[3][size_t(i)]);
  return r;
}

// Sample s of trace t: t * t * 100 + s, so that a blend of two traces is not
// another input trace.
float Sample(int t, int s) { return float(t * t * 100 + s); }

// One value per output trace is enough to tell which input trace it came from. An empty trace
// gives 0 so that positions and count still match the output.
std::vector<float> FirstSamples(const wtest::WrittenProfile& out) {
  std::vector<float> v;
  for (const auto& d : out.data) v.push_back(d.empty() ? 0.0f : d[0]);
  return v;
}

using wtest::EditStepTest;

TEST(EditRanges, RowsBecomeSortedMergedRanges) {
  struct Case {
    Rows rows;
    std::vector<std::pair<int32_t, int32_t>> ranges;
  };
  // Covers overlapping, touching, reversed and unsorted rows. In the fourth case 5..10 and 8..12
  // join to 5..12 only after sorting, since 20..30 stands first in the table.
  const Case cases[] = {
      {{{5, 10}, {8, 20}}, {{5, 20}}},
      {{{5, 10}, {11, 20}}, {{5, 10}, {11, 20}}},  // touching ranges stay two
      {{{12, 7}}, {{7, 12}}},
      {{{20, 30}, {5, 10}, {8, 12}}, {{5, 12}, {20, 30}}},
      {{{5, 20}, {8, 10}, {9, 25}}, {{5, 25}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    SetRows(c.rows);
    BuildEditRanges("remove");
    EXPECT_EQ(Ranges(), c.ranges) << testing::PrintToString(c.rows);
  }
}

// The table drives steps that drop, repeat, add or change whole traces. Each row lists the first
// sample of every expected output trace, so the order and the number of traces are checked
// together.
TEST_F(EditStepTest, RangeStepsWriteTheExpectedTraces) {
  struct Case {
    const char* name;
    int traces;
    Rows rows;
    float v1;
    std::vector<float> firstSamples;  // first sample of every output trace
    int32_t param1;                   // CurStepParam1 after the run
  };
  const float t1 = Sample(1, 1), t2 = Sample(2, 1), t3 = Sample(3, 1), t4 = Sample(4, 1), t5 = Sample(5, 1);
  const std::vector<float> five = {t1, t2, t3, t4, t5};
  std::vector<float> removeExpected;
  // Both ends of the range 5..20 are removed, which leaves traces 1..4 and 21..30, 14 in all.
  for (int t = 1; t <= 30; ++t)
    if (t < 5 || t > 20) removeExpected.push_back(Sample(t, 1));
  std::vector<float> extractExpected;
  for (int t = 1; t <= 15; ++t) extractExpected.push_back(Sample(t, 1));
  const Case cases[] = {
      {"remove", 30, {{5, 20}}, 0, removeExpected, 15},
      {"extract", 20, {{1, 10}, {11, 15}}, 0, extractExpected, 0},
      {"duplicate", 5, {{3, 0}}, 0, {t1, t2, t3, t3, t4, t5}, 0},
      {"set to zero", 5, {{2, 3}}, 0, {t1, 0, 0, t4, t5}, 0},
      {"reverse polarity", 5, {{4, 2}}, 0, {t1, -t2, -t3, -t4, t5}, 0},
      // 0.2 m at 0.1 m per trace: two zero traces behind trace 2
      {"insert zero traces", 5, {{2, 0.2f}}, 0, {t1, t2, 0, 0, t3, t4, t5}, 0},
      {"insert zero traces", 3, {{0, 0.1f}}, 0, {0, t1, t2, t3}, 0},
      // 1.2 m at 0.1 m: 13 traces
      {"fix profile length", 10, {}, 1.2f, {}, 0},
      {"fix profile length", 5, {}, 0.2f, {t1, t2, t3}, 0},
      {"remove range", 5, {}, 0.2f, {t3, t4, t5}, 1},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    MakeProfile(c.traces, 4, Sample);
    SetRows(c.rows);
    Step(c.name, c.v1);
    EXPECT_TRUE(Run()) << c.name;
    const wtest::WrittenProfile out = Output();
    std::vector<float> expected = c.firstSamples;
    // This row leaves its expected list empty in the table and builds it here. A length of 1.2 m
    // at 0.1 m has 13 trace positions, counting both ends: the 10 input traces and 3 zero traces.
    // By the same count 0.2 m keeps 3 of 5 traces.
    if (std::string(c.name) == "fix profile length" && c.traces == 10) {
      for (int t = 1; t <= 10; ++t) expected.push_back(Sample(t, 1));
      expected.insert(expected.end(), 3, 0.0f);
    }
    EXPECT_EQ(FirstSamples(out), expected) << c.name;
    EXPECT_EQ(out.header.NumberOfTraces, int32_t(expected.size())) << c.name;
    EXPECT_EQ(CurrentStep.CurStepParam1, c.param1) << c.name;
    for (size_t i = 0; i < out.traces.size(); ++i) {
      // These two steps add traces inside the profile and are left out of the numbering check.
      // After the others, the output must be numbered 1, 2, 3 and so on without gaps, even where
      // traces were removed.
      if (std::string(c.name) != "duplicate" && std::string(c.name) != "insert zero traces") {
        EXPECT_EQ(out.traces[i].TraceNumber, int32_t(i + 1)) << c.name;
      }
    }
  }
}

TEST_F(EditStepTest, TraceLimitStopsTheRunWithItsMessage) {
  // Two input traces at 0.1 m asking for more output traces than one run may
  // write: the traces up to the limit stay. A step that writes many traces
  // for one input trace fails without entering the history; filling up to a
  // length finishes as usual.
  struct Case {
    const char* name;
    Rows rows;
    float v1;
    bool failed;
  };
  // Ten traces beyond the limit leave enough room that rounding in the float distance cannot bring
  // the request back under it.
  const float beyond = float(kMaxOutputTraces + 10) * 0.1f;
  const Case cases[] = {
      {"insert zero traces", {{1, beyond}}, 0, true},
      {"fix profile length", {}, beyond, false},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    // The message count below is checked for each row, so messages from the previous row must be
    // gone.
    prompter->clear();
    // One sample per trace keeps the file small although it reaches more than a million traces.
    MakeProfile(2, 1, Sample);
    SetRows(c.rows);
    Step(c.name, c.v1);
    EXPECT_EQ(Run(), !c.failed) << c.name;
    EXPECT_EQ(errorFlag, c.failed) << c.name;
    ASSERT_EQ(prompter->shown.size(), 1u) << c.name;
    EXPECT_EQ(prompter->shown[0].kind, PromptKind::Error);
    EXPECT_EQ(prompter->shown[0].text, "max. traces of 1048576 reached");
    const std::filesystem::path data = ResolveCaseInsensitive(FromStoredName(Files.OutputDataFileName));
    // The size has to be exactly the limit times one trace record, so the run stops neither early
    // nor in the middle of a record.
    EXPECT_EQ(std::filesystem::file_size(data), uintmax_t(kMaxOutputTraces) * uintmax_t(TraceRecordSizeFor(3, 1)));
    // Only the header is loaded, into Profile, instead of reading every trace back through Output.
    Files.HeaderFileName = HeaderFileNameFromDataName(Files.OutputDataFileName);
    ReadParameterFile(1, 1, 0);
    EXPECT_EQ(Profile.NumberOfTraces, kMaxOutputTraces) << c.name;
    // Both sides are truth values: the step must be the last history entry if the run succeeded
    // and must not be if it failed.
    EXPECT_EQ(wtest::LastFlowEntry(Profile.HeaderProcessingFlow).Name() == c.name, !c.failed) << c.name;
    // Deleted within the loop so that the large files of the two rows do not add up.
    std::filesystem::remove(data);
  }
}

TEST_F(EditStepTest, RemoveRangeMovesTheProfileStart) {
  MakeProfile(5, 4, Sample);
  // The first value cuts 0.2 m from the start and the second 0.1 m from the end. Of the traces at
  // 0 to 0.4 m, those at 0.2 and 0.3 m remain, and the profile start moves to the position of the
  // first one kept.
  Step("remove range", 0.2f, 0.1f);
  ASSERT_TRUE(Run());
  const wtest::WrittenProfile out = Output();
  EXPECT_EQ(FirstSamples(out), (std::vector<float>{Sample(3, 1), Sample(4, 1)}));
  EXPECT_NEAR(out.header.ProfileStart, 0.2, 1e-6);
}

TEST_F(EditStepTest, InterpolateBlendsTheTracesAroundTheGap) {
  // Traces 5..7 as 3/4, 1/2, 1/4 of trace 4 plus 1/4, 1/2, 3/4 of trace 8.
  const auto blend = [](float w) { return Sample(4, 2) * (1 - w) + Sample(8, 2) * w; };
  // Both tables describe the same gap. BuildEditRanges keeps touching ranges apart, so the step
  // itself has to bridge 5..6 and 7..7; otherwise a trace due for replacement would serve as a
  // support.
  for (const Rows& rows : {Rows{{5, 7}}, Rows{{5, 6}, {7, 7}}}) {
    ResetProgramState();
    MakeProfile(10, 4, Sample);
    SetRows(rows);
    Step("interpolate");
    ASSERT_TRUE(Run());
    const wtest::WrittenProfile out = Output();
    ASSERT_EQ(out.data.size(), 10u) << testing::PrintToString(rows);
    EXPECT_FLOAT_EQ(out.data[3][1], Sample(4, 2));
    // Worked out: 1602 * 0.75 + 6402 * 0.25 = 2802, while the original trace 5 holds 2502. The
    // squared trace number in Sample is what makes the two differ.
    EXPECT_FLOAT_EQ(out.data[4][1], blend(0.25f));
    EXPECT_FLOAT_EQ(out.data[5][1], blend(0.5f));
    EXPECT_FLOAT_EQ(out.data[6][1], blend(0.75f));
    EXPECT_FLOAT_EQ(out.data[7][1], Sample(8, 2));
    EXPECT_FLOAT_EQ(out.data[9][1], Sample(10, 2));
    EXPECT_EQ(out.traces[5].TraceNumber, 6);
  }
}

TEST_F(EditStepTest, InterpolateUpToTheLastTraceKeepsIt) {
  MakeProfile(6, 2, Sample);
  // The range runs past the 6 traces of the profile. The last trace has to stay as the right-hand
  // support, so only trace 5 is replaced, by the mean of traces 4 and 6: (1601 + 3601) / 2 = 2601.
  SetRows({{5, 9}});
  Step("interpolate");
  ASSERT_TRUE(Run());
  const wtest::WrittenProfile out = Output();
  ASSERT_EQ(out.data.size(), 6u);
  EXPECT_FLOAT_EQ(out.data[4][0], 0.5f * (Sample(4, 1) + Sample(6, 1)));
  EXPECT_FLOAT_EQ(out.data[5][0], Sample(6, 1));
}

TEST_F(EditStepTest, RemoveCarriesTheMarkerOfTheRemovedRange) {
  for (int32_t carry : {0, 1}) {
    ResetProgramState();
    // The only marker sits on trace 6, inside the range to be removed.
    MakeProfile(10, 2, Sample, [](int t, TTraceRecordWithSamples& h) { h.Marker = int16_t(t == 6 ? 7 : 0); });
    SetRows({{5, 7}});
    Step("remove");
    CurrentStep.CurStepParam3 = carry;
    ASSERT_TRUE(Run());
    const wtest::WrittenProfile out = Output();
    ASSERT_EQ(out.traces.size(), 7u);
    // Traces 1..4 fill the indices 0 to 3, so index 4 is the first trace behind the gap. It takes
    // over the marker when carrying is on; otherwise the marker is lost with its trace.
    EXPECT_EQ(out.traces[4].Marker, carry == 1 ? 7 : 0);  // trace 8
    EXPECT_EQ(out.traces[5].Marker, 0);
  }
}

TEST_F(EditStepTest, RangesRepeatPerEnsemble) {
  // Two lines of five traces: the range 2..3 of the first line is removed
  // from each.
  MakeProfile(10, 2, Sample, [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t <= 5 ? 1 : 2; });
  SetRows({{2, 3}});
  Step("remove");
  // Switches on the repetition: the range 2..3 counts from the start of each line, so in the
  // second line it removes traces 7 and 8.
  CurrentStep.CurStepParam2 = 1;
  ASSERT_TRUE(Run());
  std::vector<float> expected;
  for (int t : {1, 4, 5, 6, 9, 10}) expected.push_back(Sample(t, 1));
  EXPECT_EQ(FirstSamples(Output()), expected);
}

TEST_F(EditStepTest, MoveAndSwapShiftSamplesInTime) {
  MakeProfile(3, 6, Sample);
  SetRows({{2, 1.0f}});  // 1 ns at 0.5 ns: two samples later
  Step("move");
  ASSERT_TRUE(Run());
  wtest::WrittenProfile out = Output();
  // The trace keeps its 6 samples: two zeros come in at the start and the last two samples drop
  // off the end.
  EXPECT_EQ(out.data[1], (std::vector<float>{0, 0, Sample(2, 1), Sample(2, 2), Sample(2, 3), Sample(2, 4)}));
  // A row acts on its own trace only, so trace 3 stays as it was.
  EXPECT_EQ(out.data[2][0], Sample(3, 1));

  ResetProgramState();
  MakeProfile(3, 5, Sample);
  SetRows({{3, 3}});
  Step("swap 2 timeblocks");
  ASSERT_TRUE(Run());
  out = Output();
  // h = 2: samples 3, 4 first, then 1, 2, 3 again
  EXPECT_EQ(out.data[2], (std::vector<float>{Sample(3, 3), Sample(3, 4), Sample(3, 1), Sample(3, 2), Sample(3, 3)}));
  EXPECT_EQ(out.data[1][0], Sample(2, 1));
}

TEST_F(EditStepTest, RemoveZeroAndIdleTraces) {
  // Traces 3, 4 and the last one are zero; the final run is found too.
  MakeProfile(6, 3, [](int t, int s) { return t == 3 || t == 4 || t == 6 ? 0.0f : Sample(t, s); });
  // No rows are set: the step finds the traces to remove by its own scan of the input.
  Step("remove zero traces");
  ASSERT_TRUE(Run());
  EXPECT_EQ(FirstSamples(Output()), (std::vector<float>{Sample(1, 1), Sample(2, 1), Sample(5, 1)}));

  // Traces 3 and 4 repeat trace 2: 2..4 is one idle run.
  ResetProgramState();
  MakeProfile(6, 3, [](int t, int s) { return t == 3 || t == 4 ? Sample(2, s) : Sample(t, s); });
  Step("remove idle traces", 10);
  ASSERT_TRUE(Run());
  // The first trace of an idle run goes as well, so trace 2 is missing although it is the one the
  // others repeat.
  EXPECT_EQ(FirstSamples(Output()), (std::vector<float>{Sample(1, 1), Sample(5, 1), Sample(6, 1)}));
}

TEST_F(EditStepTest, IdleScanOfTwoEqualTracesFindsNothing) {
  MakeProfile(2, 3, [](int, int s) { return float(s); });
  CurrentStep.CurStepValue1 = 50;
  // Calls the scan directly. Its return value says that the scan went through, not that it found
  // something, so the table has to be checked separately.
  ASSERT_TRUE(FindIdleTraceRanges(Files.DataFileNames[1]));
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
}

TEST_F(EditStepTest, UnknownNamesWriteNothing) {
  MakeProfile(3, 2, Sample);
  Step("Remove");  // the name test is exact
  EXPECT_FALSE(Run());
  // Tells an unknown name from a step that was recognised but failed, as Run returns false in both
  // cases.
  EXPECT_FALSE(handled);
  EXPECT_FALSE(OutputExists());
}

TEST_F(EditStepTest, HistoryAndHeaderOfTheOutput) {
  MakeProfile(8, 2, Sample);
  // Taken before the run, since the output must carry the input's history plus exactly one new
  // entry.
  const int32_t stepsBefore = Profile.FlowStepCount;
  SetRows({{2, 3}});
  Step("remove");
  ASSERT_TRUE(Run());
  const wtest::WrittenProfile out = Output();
  EXPECT_EQ(out.header.FlowStepCount, stepsBefore + 1);
  EXPECT_EQ(out.header.NumberOfTraces, 6);
  // The input's header variables are current again.
  EXPECT_EQ(Profile.NumberOfTraces, 8);
}

TEST_F(EditStepTest, StaticCorrectionFlattensTheCurve) {
  // 20 .. 35 ns at 0.5 ns over 512 samples: s0 = 40, 472 samples; at 30 ns
  // the trace starts with input sample 61.
  MakeProfile(3, 512, Sample);
  // The earliest curve time fixes one sample count for the whole file: 20 ns is 40 samples, and
  // 512 - 40 = 472. Each trace then starts at its own time, the third at 35 / 0.5 + 1 = 71.
  SetRows({{1, 20}, {2, 30}, {3, 35}});
  Step("static correction");
  ASSERT_TRUE(Run());
  wtest::WrittenProfile out = Output();
  EXPECT_EQ(out.header.NumberOfSamples, 472);
  ASSERT_EQ(out.data.size(), 3u);
  EXPECT_EQ(out.data[0][0], Sample(1, 41));
  EXPECT_EQ(out.data[1][0], Sample(2, 61));
  EXPECT_EQ(out.data[2][0], Sample(3, 71));
  EXPECT_FLOAT_EQ(out.traces[1].TimeDelay, 30.0f);

  // No curve: the traces are copied.
  ResetProgramState();
  MakeProfile(2, 8, Sample);
  Step("static correction");
  ASSERT_TRUE(Run());
  out = Output();
  EXPECT_EQ(out.header.NumberOfSamples, 8);
  EXPECT_EQ(out.data[1][7], Sample(2, 8));
}

TEST_F(EditStepTest, MoveStartTimeCutsOrPads) {
  struct Case {
    float shift;
    int samples;
    float first;
  };
  // 10 ns at 0.5 ns are 20 samples. A negative shift cuts them, leaving 12 that begin with sample
  // 21; a positive one puts 20 zeros in front, giving 52. The last sample is the same in both
  // cases.
  const Case cases[] = {{-10, 12, Sample(1, 21)}, {10, 52, 0.0f}};
  for (const Case& c : cases) {
    ResetProgramState();
    MakeProfile(1, 32, Sample);
    // A start time other than 0 is needed to show that the step sets it to 0 in the output.
    Profile.StartTime = 5;
    Step("move starttime", c.shift);
    ASSERT_TRUE(Run());
    const wtest::WrittenProfile out = Output();
    EXPECT_EQ(out.header.NumberOfSamples, c.samples);
    EXPECT_EQ(out.header.StartTime, 0);
    EXPECT_EQ(out.data[0][0], c.first);
    EXPECT_EQ(out.data[0].back(), Sample(1, 32));
  }
}

TEST_F(EditStepTest, MutingZonesAndTaper) {
  // Curve at 5 ns (sample 10), zone 2 ns (4 samples), taper 1 ns (2 samples):
  // cos(pi/4)^2 = 0.5 next to the curve.
  struct Case {
    int32_t option;
    float taper;
    std::vector<float> factors;  // samples 5 .. 15
  };
  // In samples, option 1 mutes 11 to 13, below the curve, and option 0 mutes 7 to 9, above it. The
  // curve's own sample 10 and the far edge, 14 or 6, keep their values. A taper of 0 turns the
  // half-weighted sample next to the curve into a full zero.
  const Case cases[] = {
      {1, 1.0f, {1, 1, 1, 1, 1, 1, 0.5f, 0, 0, 1, 1}},
      {1, 0.0f, {1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1}},
      {0, 1.0f, {1, 1, 0, 0, 0.5f, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    // Every sample equals its number, so a deviation in the output shows the factor directly.
    MakeProfile(2, 20, [](int, int s) { return float(s); });
    // The curve has a single point, at trace 1, but trace 2 is checked below, so the curve has to
    // hold beyond its last point.
    SetRows({{1, 5.0f}});
    Step("muting", c.taper, 2.0f, 0, 0, c.option);
    ASSERT_TRUE(Run());
    const wtest::WrittenProfile out = Output();
    for (int i = 5; i <= 15; ++i) {
      EXPECT_NEAR(out.data[1][size_t(i - 1)], float(i) * c.factors[size_t(i - 5)], 1e-4)
          << "option " << c.option << " taper " << c.taper << " sample " << i;
    }
  }
}

TEST_F(EditStepTest, TwoLayerCorrection) {
  struct Case {
    float v2, v3;
    int shift;
  };
  // Curve at 10 ns below 0 ns; velocity 0.1 replaced by 0.2: 5 ns = 10 samples.
  for (const Case& c : {Case{0.1f, 0.1f, 0}, Case{0.1f, 0.2f, 10}}) {
    ResetProgramState();
    MakeProfile(1, 32, Sample);
    SetRows({{1, 10.0f}});
    Step("correct for 2 layers", 0, c.v2, c.v3);
    ASSERT_TRUE(Run());
    const wtest::WrittenProfile out = Output();
    EXPECT_EQ(out.data[0][0], Sample(1, 1 + c.shift));
    EXPECT_EQ(out.data[0][31], c.shift == 0 ? Sample(1, 32) : 0.0f);
  }
}

TEST_F(EditStepTest, GainsKeepTracesOutsideTheirRange) {
  // Factor per trace from the curve (1 at trace 1 .. 5 at trace 5); with the
  // range rule only output traces 2 .. 3 change.
  struct Case {
    int32_t param8;
    std::vector<float> factors;
  };
  // With rule 0 the limits 2 and 3 set below are ignored, and the factor grows linearly between
  // the two rows. With rule 1 traces 4 and 5 keep their samples; trace 1 has the factor 1 either
  // way.
  for (const Case& c : {Case{0, {1, 2, 3, 4, 5}}, Case{1, {1, 2, 3, 1, 1}}}) {
    ResetProgramState();
    MakeProfile(5, 3, Sample);
    SetRows({{1, 1.0f}, {5, 5.0f}});
    Step("manual gain (x)");
    CurrentStep.CurStepParam8 = c.param8;
    CurrentStep.CurStepParam3 = 2;
    CurrentStep.CurStepParam4 = 3;
    ASSERT_TRUE(Run());
    const wtest::WrittenProfile out = Output();
    ASSERT_EQ(out.data.size(), 5u);
    for (int t = 1; t <= 5; ++t) {
      EXPECT_FLOAT_EQ(out.data[size_t(t - 1)][2], Sample(t, 3) * c.factors[size_t(t - 1)])
          << "rule " << c.param8 << " trace " << t;
    }
  }
}

TEST_F(EditStepTest, DistanceDecayTakesTheSmallestOffset) {
  // Offsets 0.5 and 3 m; offsets below 1 m count as 1 m.
  MakeProfile(2, 2, Sample, [](int t, TTraceRecordWithSamples& h) {
    h.ShotX = 0;
    h.ReceiverX = t == 1 ? 0.5 : 3.0;
  });
  // The factor is 2 times the offset, with the offset held at 1 m or more: 0.5 m counts as 1 and
  // gives 2, 3 m gives 6. Without that lower bound the first trace would be scaled by 1.
  Step("x-distance decay(db)", 2.0f, 1.0f);
  ASSERT_TRUE(Run());
  const wtest::WrittenProfile out = Output();
  EXPECT_FLOAT_EQ(out.data[0][0], Sample(1, 1) * 2.0f);
  EXPECT_FLOAT_EQ(out.data[1][0], Sample(2, 1) * 6.0f);
}

TEST_F(EditStepTest, TimeCutSetsTheSampleCount) {
  MakeProfile(2, 10, Sample);
  // Both ends count, so the samples at 0, 0.5, 1, 1.5 and 2 ns stay.
  Step("time cut", 2.0f);  // 2 ns at 0.5 ns: 5 samples
  ASSERT_TRUE(Run());
  const wtest::WrittenProfile out = Output();
  EXPECT_EQ(out.header.NumberOfSamples, 5);
  EXPECT_EQ(out.data[1], (std::vector<float>{Sample(2, 1), Sample(2, 2), Sample(2, 3), Sample(2, 4), Sample(2, 5)}));
}

TEST_F(EditStepTest, WholeFileStepsAreHandedOn) {
  MakeProfile(3, 2, Sample);
  // Reversing the trace order needs the whole file, so the executor passes the step to another
  // routine and must still report success and leave a readable output.
  Step("XFlipProfile");
  ASSERT_TRUE(Run());
  EXPECT_EQ(FirstSamples(Output()), (std::vector<float>{Sample(3, 1), Sample(2, 1), Sample(1, 1)}));
}

}  // namespace
