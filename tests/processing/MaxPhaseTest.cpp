// Alignment on the strongest phase: single traces, window medians located
// once per trace against the median routine that reads its window, ensembles.
#include <gtest/gtest.h>

#include <memory>

#include "WholeFileTestSupport.h"
#include "processing/EditStepExecutor.h"
#include "processing/MaxPhase.h"
#include "picking/PickFiles.h"
#include "state/EditValueTable.h"
#include "state/PickState.h"

namespace {

// Trace t has one spike of height Heights[t - 1] at sample Spikes[t - 1]
// over small ripples (a spike at 0: ripples only).
struct SpikeProfile {
  std::vector<int> spikes;
  std::vector<float> heights;
  float At(int t, int s) const {
    const float ripple = 0.5f * float(((s * 7 + t * 3) % 5) - 2);
    const size_t i = size_t(t - 1);
    return s == spikes[i] ? heights[i] : ripple;
  }
};

class MaxPhaseTest : public wtest::EditStepTest {
 protected:
  wtest::WrittenProfile RunStep(const SpikeProfile& p, const std::string& name, int32_t polarity, float v1, float v2,
                                float v4 = 0, int32_t p3 = 0, int32_t p2 = 0,
                                vtest::HeaderFiller header = nullptr) {
    MakeProfile(int(p.spikes.size()), 64, [p](int t, int s) { return p.At(t, s); }, header);
    Step(name, v1, v2, 0, v4, polarity, p2);
    CurrentStep.CurStepParam3 = p3;
    return RunToOutput();
  }
  static int SpikeAt(const std::vector<float>& trace) {
    int best = 0;
    for (size_t i = 0; i < trace.size(); ++i)
      if (std::fabs(trace[i]) > 20 && (best == 0 || std::fabs(trace[i]) > std::fabs(trace[size_t(best - 1)])))
        best = int(i) + 1;
    return best;
  }
};

TEST_F(MaxPhaseTest, TracesMoveTheirPhaseToTheMeanTime) {
  struct Case {
    const char* what;
    std::string name;
    int32_t polarity;
    float v1, v2;
    SpikeProfile profile;
    std::vector<int> spikesAfter;
    bool warned;
  };
  const Case cases[] = {
      // spikes at 5, 10, 15 ns: the mean 10 ns is sample 21
      {"largest positive", "correct max. phase", 1, 0, 31, {{11, 21, 31}, {100, 100, 100}}, {21, 21, 21}, false},
      {"largest negative", "correct max. phase", -1, 0, 31, {{11, 21, 31}, {-100, -100, -100}}, {21, 21, 21}, false},
      // threshold mode: a trace that never reaches it is moved as if its
      // phase lay at time 0, 20 samples later
      {"threshold", "correct max. phase", 0, 50, 100, {{11, 0, 31}, {100, 100, 100}}, {21, 0, 21}, false},
      {"threshold, polarities differ", "correct max. phase", 0, 50, 100, {{11, 31}, {100, -100}}, {21, 21}, true},
      // wrap: a quarter of the mean time (sample 6); the leading samples come round
      {"wrap", "corr.max.phase/wrap", 1, 0, 31, {{11, 21, 31}, {100, 100, 100}}, {6, 6, 6}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    prompter->clear();
    const wtest::WrittenProfile out = RunStep(c.profile, c.name, c.polarity, c.v1, c.v2);
    ASSERT_EQ(out.data.size(), c.spikesAfter.size());
    for (size_t t = 0; t < out.data.size(); ++t) EXPECT_EQ(SpikeAt(out.data[t]), c.spikesAfter[t]) << "trace " << t + 1;
    EXPECT_EQ(prompter->sawText("the phase polarities for the automatically determined first onsets are different"),
              c.warned);
    if (c.name == "corr.max.phase/wrap") {
      // Trace 3 moved up by 25 samples: its first samples stand at the end.
      EXPECT_EQ(out.data[2][63], c.profile.At(3, 25));
    }
    if (std::string(c.what) == "threshold") {
      for (size_t i = 0; i < 20; ++i) EXPECT_EQ(out.data[1][i], 0.0f) << i;
      EXPECT_EQ(out.data[1][29], c.profile.At(2, 10));
      EXPECT_EQ(out.data[1][63], c.profile.At(2, 44));
    }
  }
}

TEST_F(MaxPhaseTest, StartTimeFollowsTheMeanPhase) {
  const SpikeProfile p{{11, 21, 31}, {100, 100, 100}};
  const wtest::WrittenProfile out = RunStep(p, "correct max. phase", 1, 0, 31, 0, 0, 1);
  EXPECT_FLOAT_EQ(out.header.StartTime, -10);
}

// The window medians come from phases located once per trace; the result is
// the median routine's, which reads the whole window for every trace (ties
// and traces without a phase included, windows cut at the profile's ends).
TEST_F(MaxPhaseTest, WindowMediansEqualTheRoutineReadingEachWindow) {
  const SpikeProfile p{{11, 21, 11, 31, 21, 21, 11, 41, 0, 21, 31, 11, 17, 17},
                       {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}};
  for (float w : {3.0f, 5.0f, 21.0f}) {
    SCOPED_TRACE(w);
    ResetProgramState();
    const wtest::WrittenProfile out = RunStep(p, "correct max. phase", 0, 50, 100, w);
    ASSERT_EQ(out.data.size(), p.spikes.size());
    float T1 = 50, T2 = 100, mean = 0, shift = 0;
    ASSERT_TRUE(MeanMaxPhaseTime(Files.DataFileNames[1], T1, T2, false, false, mean, 0, 0));
    RecordFile f;
    ASSERT_TRUE(OpenTraceFileForReading(f, Files.DataFileNames[1]));
    auto y = std::make_unique<FilterArray>();
    const int half = int(w) / 2;
    for (int k = 1; k <= int(p.spikes.size()); ++k) {
      y->fill(0);
      ASSERT_TRUE(ShiftToWindowMedianMaxPhase(f, *y, T1, true, k + half, k - half, k, shift, mean, 0, 0, T2));
      EXPECT_EQ(std::vector<float>(y->begin() + 1, y->begin() + 65), out.data[size_t(k - 1)]) << "trace " << k;
    }
  }
}

TEST_F(MaxPhaseTest, EnsemblesMoveByTheirMeanPhase) {
  // Ensemble 1: spikes at 11 and 15 (mean 6 ns), ensemble 2: at 31 and 35
  // (16 ns); the file's mean 11 ns. Each ensemble moves as a whole.
  const SpikeProfile p{{11, 15, 31, 35}, {100, 100, 100, 100}};
  const wtest::WrittenProfile out =
      RunStep(p, "correct max. phase", 1, 0, 31, 0, 2, 0,
              [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t <= 2 ? 1 : 2; });
  ASSERT_EQ(out.data.size(), 4u);
  EXPECT_EQ(SpikeAt(out.data[0]), 21);
  EXPECT_EQ(SpikeAt(out.data[1]), 25);
  EXPECT_EQ(SpikeAt(out.data[2]), 21);
  EXPECT_EQ(SpikeAt(out.data[3]), 25);
}

// Picks at 2, 4, 6, 4, 2 ns on traces 1..5, each trace with a spike at its
// pick: flattened at the latest pick, the start time moved by it.
TEST_F(MaxPhaseTest, PickedPhaseFlattensTheTracesAtTheirPicks) {
  const double times[] = {2, 4, 6, 4, 2};
  const SpikeProfile p{{5, 9, 13, 9, 5}, {100, 100, 100, 100, 100}};
  MakeProfile(5, 64, [p](int t, int s) { return p.At(t, s); });
  std::filesystem::create_directories(project.root() / "LINEDATA");
  TPickList list;
  for (int t = 1; t <= 5; ++t) {
    TPickRecord r;
    r.Distance = 0.1 * (t - 1);
    r.Time = times[t - 1];
    r.TraceNumber = t;
    list.Picks.push_back(r);
  }
  bool failed = true;
  SavePickFile(5, list, failed, "LINE1");
  ASSERT_FALSE(failed);
  Step("correct picked phase");
  const wtest::WrittenProfile out = RunToOutput();
  ASSERT_EQ(out.data.size(), 5u);
  EXPECT_EQ(out.header.NumberOfSamples, 64 + 8);
  for (int t = 1; t <= 5; ++t) EXPECT_EQ(SpikeAt(out.data[size_t(t - 1)]), 13) << t;
  EXPECT_FLOAT_EQ(out.header.StartTime, -6);
  EXPECT_EQ(EditValueTable.EditValueCount, 0);

  // Without a pick file nothing is written.
  CurrentStep.ProcessingLabelNumber = 2;
  MakeProcessedFileNames();
  std::filesystem::remove(project.root() / "LINEDATA" / "LINE1.PCK");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(errorFlag);
  EXPECT_FALSE(OutputExists());
}

}  // namespace
