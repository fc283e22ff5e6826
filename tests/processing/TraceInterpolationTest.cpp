// Segments between markers, trace-increment resampling and 3D lines cut or
// padded to a fixed number of traces, and the steps that flip traces in time.
#include <gtest/gtest.h>

#include <vector>

#include "WholeFileTestSupport.h"
#include "processing/EditStepExecutor.h"
#include "processing/EditValueTable.h"
#include "state/CurrentStep.h"
#include "state/PickState.h"
#include "state/EditValueTable.h"
#include "state/TraceEditControls.h"
#include "state/Volume3DState.h"

namespace {

// The first sample of trace t is t: an output's first sample names its input.
float Sample(int t, int s) { return float(t) + 0.001f * float(s); }

class TraceInterpolationTest : public wtest::EditStepTest {
 protected:
  static std::vector<int> Inputs(const wtest::WrittenProfile& out) {
    std::vector<int> v;
    for (const auto& d : out.data) v.push_back(int(std::lround(std::floor(d[0]))));
    return v;
  }
};

TEST_F(TraceInterpolationTest, MarkerSegmentsKeepEveryNthTrace) {
  MakeProfile(151, 4, Sample, [](int t, TTraceRecordWithSamples& h) {
    if (t == 1 || t == 101 || t == 151) h.Marker = 200;
  });
  wtest::SetEditRows({{1, 10}, {101, 10}, {151, 10}});
  Step("markerinterpol", 0.5f, 10);
  const wtest::WrittenProfile out = RunToOutput();
  std::vector<int> expected;
  for (int j = 1; j <= 20; ++j) expected.push_back(j * 5);
  for (int j = 1; j <= 20; ++j) expected.push_back(100 + int(std::nearbyint(j * 2.5)));
  expected.push_back(151);
  EXPECT_EQ(Inputs(out), expected);
  ASSERT_EQ(out.traces.size(), 41u);
  for (size_t o : {size_t(0), size_t(20), size_t(40)}) EXPECT_EQ(out.traces[o].Marker, 1) << o;
  EXPECT_EQ(out.traces[1].Marker, 0);
  EXPECT_FLOAT_EQ(out.header.TraceIncrement, 0.5f);
  EXPECT_FLOAT_EQ(TraceEditControls.LastMarkerInterpolIncrement, 0.5f);
  EXPECT_TRUE(prompter->shown.empty());
}

// The picks follow their traces to the new numbers and positions; a trace
// without a pick adds none, and a flow, a profile without picks or a
// cancelled run keeps the profile's picks as they were.
TEST_F(TraceInterpolationTest, PickUpdateRenumbersThePicksWithTheirTraces) {
  const auto pick = [](int32_t trace, double time) {
    TPickRecord p;
    p.TraceNumber = trace;
    p.Time = time;
    return p;
  };
  struct Case {
    const char* what;
    bool flow;
    std::vector<TPickRecord> picks;
    std::vector<std::pair<int32_t, double>> expected;  // (trace, time); empty: picks unchanged
  };
  // Outputs: input 2 -> 1, 4 -> 2, 6 -> 3, 8 -> 4, 10 -> 5, 11 (end marker) -> 6.
  const Case cases[] = {
      {"renumbered", false, {pick(2, 7), pick(4, 8), pick(4, 9), pick(5, 4), pick(11, 2)},
       {{1, 7}, {2, 9}, {6, 2}}},
      {"flow", true, {pick(3, 7)}, {}},
      {"no picks", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeProfile(11, 4, Sample, [](int t, TTraceRecordWithSamples& h) { h.Marker = t == 1 || t == 11 ? 200 : 0; });
    Profile.ProfileStart = 100;
    RewriteInputHeader();
    Picks.PickList.Picks = c.picks;
    Picks.PickCount = int32_t(c.picks.size());
    CurrentStep.FlowRunning = c.flow;
    TraceEditControls.MarkerInterpolUpdatePicks = true;
    wtest::SetEditRows({{1, 2.5f}, {11, 2.5f}});
    Step("markerinterpol", 0.5f, 2.5f);
    const wtest::WrittenProfile out = RunToOutput();
    ASSERT_EQ(out.traces.size(), 6u);
    if (c.expected.empty()) {
      EXPECT_FALSE(TraceEditControls.MarkerInterpolUpdatePicks);
      EXPECT_EQ(Picks.PickCount, int32_t(c.picks.size()));
      continue;
    }
    ASSERT_EQ(Picks.PickCount, int32_t(c.expected.size()));
    ASSERT_EQ(Picks.PickCount3, Picks.PickCount);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(Picks.PickList.Picks[i].TraceNumber, c.expected[i].first) << i;
      EXPECT_DOUBLE_EQ(Picks.PickList.Picks[i].Time, c.expected[i].second) << i;
      EXPECT_DOUBLE_EQ(Picks.PickList.Picks[i].Distance, 100 + 0.5 * (c.expected[i].first - 1)) << i;
    }
  }
  CurrentStep.FlowRunning = false;
  // A cancelled run leaves the profile's picks.
  MakeProfile(121, 4, Sample);
  Picks.PickList.Picks = {pick(3, 7)};
  Picks.PickCount = 1;
  TraceEditControls.MarkerInterpolUpdatePicks = true;
  wtest::SetEditRows({{1, 60}, {121, 60}});
  Step("markerinterpol", 0.5f, 60);
  progress->cancelAfterPoints = 1;
  Run();
  EXPECT_EQ(Picks.PickList.Picks[0].TraceNumber, 3);
}

TEST_F(TraceInterpolationTest, SegmentsOffTheIncrementWarnOfTheCount) {
  MakeProfile(151, 4, Sample);
  wtest::SetEditRows({{1, 10.3f}, {101, 10.3f}, {151, 10.3f}});
  Step("markerinterpol", 0.5f, 10.3f);
  const wtest::WrittenProfile out = RunToOutput();
  EXPECT_EQ(out.traces.size(), 43u);
  EXPECT_TRUE(prompter->sawText(
      "all markerincrements should be multiples of the traceincrement to avoid rounding errors in distance - in your "
      "case the calculated tracenumber based on the total of the markerincrements: 42 <> actual tracenumber defined "
      "by markerinterpol: 43"));
}

TEST_F(TraceInterpolationTest, ShortSegmentsRepeatTracesWithOneMarkedCopy) {
  // 10 inputs to 25 outputs: each trace 2 or 3 times; trace 5's marker once.
  MakeProfile(11, 4, Sample, [](int t, TTraceRecordWithSamples& h) { h.Marker = t == 5 ? 300 : 0; });
  wtest::SetEditRows({{1, 2.5f}, {11, 1}});
  Step("markerinterpol", 0.1f, 2.5f);
  const wtest::WrittenProfile out = RunToOutput();
  const std::vector<int> inputs = Inputs(out);
  ASSERT_EQ(inputs.size(), 26u);  // 25 and the end marker trace
  int marked = 0;
  for (int t = 1; t <= 10; ++t) {
    const long copies = std::count(inputs.begin(), inputs.end(), t);
    EXPECT_TRUE(copies == 2 || copies == 3) << t;
  }
  for (size_t o = 0; o < out.traces.size(); ++o)
    if (inputs[o] == 5 && out.traces[o].Marker == 300) ++marked;
  EXPECT_EQ(marked, 1);
}

TEST_F(TraceInterpolationTest, IncrementResamplingCounts) {
  struct Case {
    float from, to;
    int32_t option;
    size_t traces;
  };
  const Case cases[] = {
      {0.05f, 0.0476f, 0, 106},  // within a quarter: round(101 x 1.05)
      {0.05f, 0.02f, 0, 251},    // round(5 m / 0.02 m) + 1
      {0.05f, 0.02f, 1, 101},    // the traces stay, only the increment changes
  };
  for (const Case& c : cases) {
    ResetProgramState();
    MakeProfile(101, 4, Sample);
    Profile.TraceIncrement = c.from;
    RewriteInputHeader();
    SaveCurrentHeaderGlobals();
    Step("traceincr-resampling", c.to, 0, 0, 0, c.option);
    const wtest::WrittenProfile out = RunToOutput();
    EXPECT_EQ(out.traces.size(), c.traces) << c.to << " option " << c.option;
    EXPECT_FLOAT_EQ(out.header.TraceIncrement, c.to);
    if (!out.traces.empty()) {
      EXPECT_EQ(Inputs(out).front(), 1);
    }
  }
}

TEST_F(TraceInterpolationTest, LinesOfA3DFileAreCutOrPadded) {
  // Lines of 48, 52 and 50 traces become lines of 50; the last input trace
  // stays in its line.
  MakeProfile(150, 4, Sample,
              [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t <= 48 ? 1 : t <= 100 ? 2 : 3; });
  Step("Traceinterpol-3DFile", 0.1f, 5.0f, 0, 0, 1);
  const wtest::WrittenProfile out = RunToOutput();
  std::vector<int> expected;
  for (int t = 1; t <= 48; ++t) expected.push_back(t);
  expected.insert(expected.end(), 2, 0);
  for (int t = 49; t <= 98; ++t) expected.push_back(t);
  for (int t = 101; t <= 150; ++t) expected.push_back(t);
  EXPECT_EQ(Inputs(out), expected);
}

TEST_F(TraceInterpolationTest, YFlipReversesEachTraceAndKeepsItsHeader) {
  MakeProfile(3, 5, Sample, [](int t, TTraceRecordWithSamples& h) { h.Marker = int16_t(t * 100); });
  Step("YFlipProfile");
  const wtest::WrittenProfile out = RunToOutput();
  ASSERT_EQ(out.data.size(), 3u);
  for (int t = 1; t <= 3; ++t) {
    for (int s = 1; s <= 5; ++s) EXPECT_FLOAT_EQ(out.data[size_t(t - 1)][size_t(s - 1)], Sample(t, 6 - s));
    EXPECT_EQ(out.traces[size_t(t - 1)].Marker, t * 100);
  }
}

TEST_F(TraceInterpolationTest, LineStepsOf3DFiles) {
  // 450 traces in lines of 100: ensembles 1 to 5, the last of 50 traces.
  MakeProfile(450, 2, Sample);
  Step("create 3D-ensembles", 100);
  wtest::WrittenProfile out = RunToOutput();
  ASSERT_EQ(out.traces.size(), 450u);
  EXPECT_EQ(out.traces[0].EnsembleNumber, 1);
  EXPECT_EQ(out.traces[399].EnsembleNumber, 4);
  EXPECT_EQ(out.traces[400].EnsembleNumber, 5);
  EXPECT_EQ(out.traces[449].EnsembleNumber, 5);

  // Every second line two traces on: line 1 padded at its end, line 2 at its start.
  ResetProgramState();
  MakeProfile(300, 2, Sample, [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t - 1) / 100 + 1; });
  Step("Shift-3DFile", 1, 0.2f);
  out = RunToOutput();
  std::vector<int> inputs = Inputs(out);
  ASSERT_EQ(inputs.size(), 304u);
  EXPECT_EQ(std::vector<int>(inputs.begin() + 99, inputs.begin() + 105), (std::vector<int>{100, 0, 0, 0, 0, 101}));
  EXPECT_EQ(out.traces[100].EnsembleNumber, 1);
  EXPECT_EQ(out.traces[102].EnsembleNumber, 2);
  EXPECT_EQ(inputs.back(), 300);

  // Lines 1 and 3 of 10 traces four traces later, each line keeping its length.
  ResetProgramState();
  MakeProfile(30, 2, Sample, [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t - 1) / 10 + 1; });
  Profile.TraceIncrement = 0.05f;
  RewriteInputHeader();
  SaveCurrentHeaderGlobals();
  Volume3D.Shift3DCutTable[1] = TShift3DCutEntry{1, 10, 0.2, 0};
  Step("shift_3D-cuts");
  out = RunToOutput();
  inputs = Inputs(out);
  std::vector<int> expected = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6};
  for (int t = 11; t <= 20; ++t) expected.push_back(t);
  expected.insert(expected.end(), {0, 0, 0, 0, 21, 22, 23, 24, 25, 26});
  EXPECT_EQ(inputs, expected);
}

}  // namespace
