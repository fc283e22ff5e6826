// The two-component rotation against numpy, and the wavelet's window.
#include <random>

#include "WholeFileTestSupport.h"
#include "processing/ComponentRotation.h"
#include "processing/WaveletExtraction.h"

namespace {

using namespace wtest;

// Trace and sample can be read from the value: 304 is sample 4 of trace 3. This works for fewer
// than 100 samples.
float Id(int t, int s) { return float(t * 100 + s); }

class RotationTest : public WholeFileTest {};

// Seven traces make two groups of three, and the seventh, without a full group, is dropped. In a
// group the first trace passes unchanged, while the second and third are turned by the angle found
// in the third.
TEST_F(RotationTest, GroupsOfThreeTurnAsNumpy) {
  std::mt19937 random(31);
  std::vector<std::vector<float>> in(7, std::vector<float>(16));
  // Sixteenths between -62.5 and 62.5 are exact in a float, and the fixed seed gives the same
  // input in each run.
  for (auto& row : in)
    for (float& x : row) x = float(int(random() % 2001) - 1000) / 16.0f;
  const double angles[] = {30.5, 250};
  MakeProfile(7, 16, [&](int t, int s) { return in[size_t(t - 1)][size_t(s - 1)]; },
              [&](int t, TTraceRecordWithSamples& h) {
                // Trace 3 gets 30.5 and trace 6 gets 250. The other traces hold 99, so an angle
                // taken from the wrong trace gives wrong samples.
                h.CMPX = t % 3 == 0 ? angles[t / 3 - 1] : 99;
                h.ShotX = t;
              });
  Step("rotate 2 components");
  RotateTwoComponents(Flags.CancelFlag, "rotate 2 components", CurrentStepParameters());
  const WrittenProfile out = Output();
  ASSERT_EQ(out.header.NumberOfTraces, 6);
  ASSERT_EQ(out.data.size(), 6u);
  for (size_t t = 0; t < 6; ++t) {
    // The angle is cleared in the output headers, while ShotX shows that the other header values
    // stay with their traces.
    EXPECT_EQ(out.traces[t].CMPX, 0);
    EXPECT_EQ(out.traces[t].ShotX, double(t + 1));
  }
  std::vector<std::string> cases;
  for (int g = 0; g < 2; ++g) {
    std::ostringstream line;
    // Nine digits bring a float through text unchanged. A line holds the sample count, the angle
    // and then the 16 samples of each component.
    line.precision(9);
    line << 16 << ' ' << angles[g];
    for (int c = 1; c <= 2; ++c)
      for (float x : in[size_t(3 * g + c)]) line << ' ' << x;
    cases.push_back(line.str());
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("wholefile_oracle.py", "rotate", cases, results));
  for (int g = 0; g < 2; ++g) {
    // The answer holds both components one behind the other: sample index 3 of the second is
    // number 16 + 3 = 19.
    const std::vector<double> expected = Numbers(results[size_t(g)]);
    EXPECT_EQ(out.data[size_t(3 * g)], in[size_t(3 * g)]);
    for (int c = 1; c <= 2; ++c)
      for (size_t s = 0; s < 16; ++s)
        EXPECT_NEAR(out.data[size_t(3 * g + c)][s], expected[size_t(c - 1) * 16 + s], 1e-4) << g << "/" << c;
  }
  EXPECT_EQ(progress->lines.back(), "processing trace no: 6 of 7 traces");
  // One progress point for each complete group.
  EXPECT_EQ(progress->progressPoints, 2);
}

// The comparison is exact, so a turn by 360 degrees may leave no rounding residue in the stored
// samples.
TEST_F(RotationTest, FullTurnsLeaveTheComponents) {
  for (double angle : {0.0, 360.0}) {
    ResetProgramState();
    MakeProfile(3, 4, Id, [angle](int, TTraceRecordWithSamples& h) { h.CMPX = angle; });
    RotateTwoComponents(Flags.CancelFlag, "rotate 2 components", CurrentStepParameters());
    const WrittenProfile out = Output();
    for (int t = 1; t <= 3; ++t)
      for (int s = 1; s <= 4; ++s) EXPECT_EQ(out.data[size_t(t - 1)][size_t(s - 1)], Id(t, s)) << angle;
  }
}

class WaveletTest : public WholeFileTest {
 protected:
  // The limits are times and distances. The step stores them, and the extraction then takes them
  // from the current step's parameters.
  WrittenProfile Extract(float t1, float t2, float x1, float x2) {
    Step("extract wavelet", t1, t2, x1, x2);
    ExtractWavelet(Flags.CancelFlag, "extract wavelet", CurrentStepParameters());
    RestoreCurrentHeaderGlobals();
    return Output();
  }
};

// Time 1.0 at 0.5 per sample is sample 3, and distance 0.1 at 0.1 per trace is trace 2. The output
// is the mean over the traces: (203 + 303 + 403) / 3 = 303 for sample 3.
TEST_F(WaveletTest, WindowMeanKeepsTheInputsStartTime) {
  struct Case {
    float t1, t2, x1, x2;
    std::vector<float> samples;
    std::vector<int32_t> params;
    double lastShot;
  };
  const Case cases[] = {
      // Samples 3..5 (dt 0.5) of traces 2..4 (dx 0.1).
      {1.0f, 2.0f, 0.1f, 0.3f, {303, 304, 305}, {3, 5, 2, 4}, 4},
      // An inverted window is put in order.
      {2.0f, 1.0f, 0.3f, 0.1f, {303, 304, 305}, {3, 5, 2, 4}, 4},
      // Outside the profile: clamped to its first and last sample and trace.
      {-5, 100, -1, 0, {101, 102, 103, 104, 105, 106, 107, 108, 109, 110}, {1, 10, 1, 1}, 1},
      {4.5f, 4.5f, 7, 9, {510}, {10, 10, 5, 5}, 5},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    MakeProfile(5, 10, Id, [](int t, TTraceRecordWithSamples& h) { h.ShotX = t; });
    const WrittenProfile out = Extract(c.t1, c.t2, c.x1, c.x2);
    ASSERT_EQ(out.data.size(), 1u);
    EXPECT_EQ(out.header.NumberOfTraces, 1);
    EXPECT_EQ(out.data[0], c.samples);
    // The single output trace has the header of the last trace in the window, here trace 4 in the
    // first case.
    EXPECT_EQ(out.traces[0].ShotX, c.lastShot);
    EXPECT_DOUBLE_EQ(out.header.StartTime, 0) << "the input's start, not the window's";
    const std::vector<int32_t> params = {CurrentStep.CurStepParam1, CurrentStep.CurStepParam2,
                                         CurrentStep.CurStepParam3, CurrentStep.CurStepParam4};
    // After the run the step holds sample and trace numbers, already ordered and clamped.
    EXPECT_EQ(params, c.params);
    EXPECT_EQ(out.header.HeaderProcessingFlow[0].IntPar[1], c.params[1]);
    EXPECT_EQ(progress->progressPoints, 0);
  }
}

}  // namespace
