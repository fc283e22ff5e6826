// Deconvolution and shaping against scipy's solve_toeplitz and numpy, and
// the parameter checks that leave no output behind.
#include <random>

#include "WholeFileTestSupport.h"
#include "processing/Deconvolution.h"
#include "state/OneDProcessingState.h"

namespace {

using namespace wtest;

TEST(ToeplitzSystem, LevinsonMatchesSolveToeplitz) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> u(-0.3f, 0.3f);
  std::vector<std::string> cases;
  std::vector<std::vector<float>> solutions;
  for (int32_t n : {1, 2, 5, 12}) {
    // Index 0 is unused throughout, hence the extra slot. C holds the 2n - 1 coefficients of a
    // nonsymmetric Toeplitz matrix at 1 .. 2n - 1 with the diagonal at C[n]; for n = 5 that is
    // C[1] .. C[9] with the diagonal at C[5].
    std::vector<float> C(size_t(2 * n), 0), y(size_t(n) + 1), x(size_t(n) + 1);
    for (int32_t j = 1; j <= 2 * n - 1; ++j) C[size_t(j)] = u(random);
    C[size_t(n)] = 2;  // diagonally dominant, not symmetric
    for (int32_t i = 1; i <= n; ++i) y[size_t(i)] = u(random);
    EXPECT_TRUE(SolveToeplitzSystem(C, y, x, n));
    solutions.emplace_back(x.begin() + 1, x.end());
    // One line per system: n, the 2n - 1 coefficients, then the right side, each without its
    // unused slot 0. Solutions and cases grow in step, so result k belongs to solution k and a
    // single oracle call covers all sizes.
    cases.push_back(std::to_string(n) + Join(std::vector<float>(C.begin() + 1, C.end())) +
                    Join(std::vector<float>(y.begin() + 1, y.end())));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("migration_oracle.py", "toeplitz", cases, results));
  for (size_t k = 0; k < cases.size(); ++k) {
    const std::vector<double> expected = Numbers(results[k]);
    ASSERT_EQ(expected.size(), solutions[k].size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(solutions[k][i], expected[i], 1e-5) << k << "/" << i;
  }
  // A singular leading minor stops the recursion.
  std::vector<float> C{0, 1, 1, 1}, y{0, 1, 1}, x(3);
  // With n = 2 the coefficients make a matrix of ones. Its first minor is 1, so the recursion gets
  // past order 1 and has to notice the zero determinant at order 2. The right side (1, 1) would
  // have solutions, yet false is still expected.
  EXPECT_FALSE(SolveToeplitzSystem(C, y, x, 2));
}

// Holds three synthetic traces in memory. Run writes them to a fresh input profile each time, so a
// test changes its input by editing the vector before calling Run.
class DeconvolutionTest : public WholeFileTest {
 protected:
  static constexpr int kSamples = 96;
  void SetUp() override {
    WholeFileTest::SetUp();
    std::mt19937 random(17);
    std::normal_distribution<double> noise(0, 1);
    // Reflectivity convolved with a decaying wavelet, one series per trace.
    for (int t = 0; t < 3; ++t) {
      std::vector<double> r(kSamples, 0);
      // The comparison gives a factor of 0 or 1, so about one sample in four keeps its random
      // value and the series is sparse. The fixed seed keeps the data the same from run to run.
      for (double& v : r) v = noise(random) * (random() % 4 == 0);
      std::vector<float> trace(kSamples, 0);
      const double w[] = {1, -1.4, 0.8, -0.3, 0.1};
      // The limit k <= s keeps the index s - k from going below 0, so the first samples see only
      // part of the wavelet: sample 1 uses just the coefficients 1 and -1.4.
      for (int s = 0; s < kSamples; ++s)
        for (int k = 0; k < 5 && k <= s; ++k) trace[size_t(s)] += float(w[k] * r[size_t(s - k)]);
      in.push_back(trace);
    }
  }
  // Does one complete pass: write the input, set up the step, process, restore the header globals,
  // read the result. The output name is stored before processing so that a test can still look for
  // the file after a run that failed.
  WrittenProfile Run(int32_t kind, float start, float end, float length, float lag, int32_t runs = 1,
                     int32_t spectrum = 0, int32_t mean = 0) {
    // Traces and samples are numbered from 1 here, while the vectors start at 0.
    MakeProfile(3, kSamples, [this](int t, int s) { return in[size_t(t - 1)][size_t(s - 1)]; }, nullptr, 3, 1.0f);
    Step("deconvolution/shap.", start, end, length, lag, kind);
    CurrentStep.CurStepParam2 = spectrum;
    CurrentStep.CurStepParam3 = mean;
    CurrentStep.CurStepParam4 = runs;
    outputName = Files.OutputDataFileName;
    // Cleared before the call, so a flag that is set afterwards comes from this run and not from
    // an earlier one.
    Flags.CancelFlag = false;
    DeconvolutionShaping(Flags.CancelFlag, "deconvolution/shap.", CurrentStepParameters(), *buffer);
    RestoreCurrentHeaderGlobals();
    return ReadWrittenProfile(outputName);
  }
  std::vector<std::vector<float>> in;
  std::string outputName;
  std::unique_ptr<FilterArray> buffer = std::make_unique<FilterArray>();
};

TEST_F(DeconvolutionTest, KindsAgainstSolveToeplitzAndNumpy) {
  struct Case {
    int32_t kind;
    float length, lag;
    int32_t runs;
  };
  // Window 0..80 (S1 1, Wn 80), filter length 12 samples, lag 3.
  const Case cases[] = {{1, 12, 3, 1}, {2, 12, 3, 1}, {6, 12, 3, 1}, {6, 12, 10, 1},
                        {4, 12, 3, 1}, {5, 12, 3, 1}, {3, 12, 3, 1}, {2, 8, 2, 3}};
  OneDDialog.ExternalTrace[1] = {0, 0.2, 1, -0.5, 0.1};
  OneDDialog.ExternalTraceLength[1] = 4;
  for (const Case& c : cases) {
    ResetProgramState();
    // Set after the reset so that the reset cannot undo it. Slot 0 is unused; the four values must
    // stay the same as the "4 0.2 1 -0.5 0.1" in the oracle line below, or both sides would work
    // with different external traces.
    OneDDialog.ExternalTrace[1] = {0, 0.2, 1, -0.5, 0.1};
    OneDDialog.ExternalTraceLength[1] = 4;
    const WrittenProfile out = Run(c.kind, 0, 80, c.length, c.lag, c.runs);
    ASSERT_EQ(out.data.size(), 3u) << c.kind;
    // Turns the step's values into the oracle's counts: lag 3 becomes 4, and m is 12 + 80 = 92 for
    // length 12 and 88 for length 8. The bound kSamples - 1 = 95 is not reached by these cases.
    const int n = int(c.length), lag = int(c.lag) + 1, wn = 80, m = std::min(n + wn, kSamples - 1);
    std::vector<std::string> cases1;
    for (const auto& trace : in)
      cases1.push_back(std::to_string(c.kind) + " " + std::to_string(kSamples) + " 1 " + std::to_string(n) + " " +
                       std::to_string(lag) + " " + std::to_string(wn) + " " + std::to_string(m) + " 128 " +
                       std::to_string(c.runs) + " 4 0.2 1 -0.5 0.1" + Join(trace));
    std::vector<std::string> results;
    ASSERT_TRUE(ptest::RunOracle("migration_oracle.py", "decon", cases1, results));
    for (size_t t = 0; t < 3; ++t) {
      const std::vector<double> expected = Numbers(results[t]);
      const std::vector<double> got(out.data[t].begin(), out.data[t].end());
      EXPECT_LT(ptest::RelativeError(got, expected), 2e-4) << "kind " << c.kind << " lag " << c.lag << " trace " << t;
    }
    EXPECT_EQ(out.header.HeaderProcessingFlow[size_t(out.header.FlowStepCount - 1)].Name(), "deconvolution/shap.");
  }
}

TEST_F(DeconvolutionTest, ParameterErrorsLeaveNoOutput) {
  struct Case {
    float start, end, length, lag;
    const char* reason;
  };
  // Each row breaks one limit: a lag equal to the length, a length of 12 against a window of 10,
  // an empty window, and a length that truncates to no samples. The reason is compared as text, so
  // a change in the order of the checks shows up here too.
  const Case cases[] = {
      {0, 80, 12, 12, "lag must be smaller than filterlength"},
      {0, 10, 12, 3, "filterlength must be smaller than correlationlength"},
      {5, 5, 2, 0, "filterlength must be smaller than correlationlength"},  // Wn 0 and N > Wn
      {0, 80, 0.5f, 0, "lag must be smaller than filterlength"},           // N 0 also fails the lag test
  };
  for (const Case& c : cases) {
    ResetProgramState();
    Run(1, c.start, c.end, c.length, c.lag);
    EXPECT_TRUE(prompter->sawText(std::string("wrong input parameters - ") + c.reason)) << c.reason;
    EXPECT_TRUE(Flags.CancelFlag);
    EXPECT_FALSE(ReadWrittenProfile(outputName).exists) << c.reason;
  }
}

// The number of runs is kept within 1 .. 99, and the clamped value has to appear both in the
// current step and in the history entry of the output. The silent middle trace must come out as
// exact zeros; a NaN from scaling by its zero energy would fail the comparison.
TEST_F(DeconvolutionTest, RunsClampedAndZeroTracesStayZero) {
  in[1].assign(kSamples, 0.0f);
  for (auto [runs, recorded] : {std::pair{0, 1}, std::pair{150, 99}}) {
    ResetProgramState();
    const WrittenProfile out = Run(1, 0, 80, 12, 3, runs);
    EXPECT_EQ(CurrentStep.CurStepParam4, recorded);
    EXPECT_EQ(out.header.HeaderProcessingFlow[size_t(out.header.FlowStepCount - 1)].IntPar[3], recorded);
    ASSERT_EQ(out.data.size(), 3u);
    for (float v : out.data[1]) EXPECT_EQ(v, 0.0f);
  }
}

TEST_F(DeconvolutionTest, PredictiveKeepsTheFirstLagSamples) {
  // lag = N - 1: a prediction filter of two coefficients.
  const WrittenProfile plain = Run(6, 0, 80, 12, 10);
  ASSERT_EQ(plain.data.size(), 3u);
  for (size_t t = 0; t < 3; ++t) {
    // The energy balance scales the whole trace, the kept samples too.
    size_t big = 0;
    // Finds the largest of the 11 kept samples (lag 10 plus 1). The gain is taken from that one,
    // because dividing by a sample near zero would magnify rounding errors.
    for (size_t s = 0; s < 11; ++s)
      if (std::fabs(in[t][s]) > std::fabs(in[t][big])) big = s;
    ASSERT_NE(in[t][big], 0.0f);
    // All 11 samples must share this one gain; a filter that touched any of them would break the
    // fixed ratio.
    const double g = plain.data[t][big] / in[t][big];
    for (size_t s = 0; s < 11; ++s) EXPECT_NEAR(plain.data[t][s], in[t][s] * g, 1e-5) << t << "/" << s;
  }
}

TEST_F(DeconvolutionTest, CancelLeavesNoOutput) {
  // Run is not used here because it writes only three traces, too few to reach the progress point
  // at which the cancel arrives.
  progress->cancelAfterPoints = 1;
  // 60 traces: the cancel arrives at trace 50.
  in.resize(60, in[0]);
  MakeProfile(60, kSamples, [this](int t, int s) { return in[size_t(t - 1)][size_t(s - 1)]; }, nullptr, 3, 1.0f);
  Step("deconvolution/shap.", 0, 80, 12, 3, 1);
  CurrentStep.CurStepParam4 = 1;
  outputName = Files.OutputDataFileName;
  DeconvolutionShaping(Flags.CancelFlag, "deconvolution/shap.", CurrentStepParameters(), *buffer);
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_FALSE(ReadWrittenProfile(outputName).exists);
}

}  // namespace
