// The correlation family and the shaping filter of the kernel: against numpy
// and scipy (tests/scripts/correlation_oracle.py), their edge cases, and the
// steps as the kernel and the filter executor run them.
#include "processing/CorrelationFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "ProcessingTestSupport.h"
#include "core/TraceFile.h"
#include "platform/Prompter.h"
#include "platform/Progress.h"
#include "processing/FilterStepExecutor.h"
#include "processing/ShapingFilter.h"
#include "processing/TraceKernel.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"
#include "state/ProgramState.h"

namespace {

using oracle::Join;
using oracle::Numbers;

std::unique_ptr<FilterArray> Zeros() {
  auto b = std::make_unique<FilterArray>();
  b->fill(0);
  return b;
}

std::vector<double> RandomValues(int n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> noise(0, 1);
  std::vector<double> v(static_cast<size_t>(n));
  for (double& x : v) x = noise(gen);
  return v;
}

// A trace of n samples at dt from time 0 as the kernel sees it.
void UseTrace(int n, float dt) {
  Profile.NumberOfSamples = uint16_t(n);
  Profile.InputNumberOfSamples = n;
  Profile.TimeIncrement = Profile.InputTimeIncrement = dt;
  Profile.StartTime = Profile.InputStartTime = 0;
}

void Step(const std::string& name, float v1, float v2, float v3, float v4) {
  CurrentStep.CurStepName = name;
  CurrentStep.CurStepValue1 = v1;
  CurrentStep.CurStepValue2 = v2;
  CurrentStep.CurStepValue3 = v3;
  CurrentStep.CurStepValue4 = v4;
}

void RunKernel(FilterArray& x, FilterArray& y, FilterArray* aux = nullptr, int32_t window = 0, float norm = 0) {
  auto spare = Zeros();
  bool own = false, handled = false;
  ApplyTraceStep(x, y, aux ? *aux : *spare, window, norm, true, own, handled, 1);
  EXPECT_TRUE(handled) << CurrentStep.CurStepName;
}

// Both paths of the window autocorrelation: up to 512 samples through the
// transform (the window's mean removed), beyond directly.
TEST(CorrelationOracle, AutocorrelationEqualsNumpyCorrelate) {
  const int lengths[] = {1, 5, 64, 300, 512, 513, 900};
  std::vector<std::string> cases;
  std::vector<std::vector<float>> windows;
  for (int S : lengths) {
    std::vector<double> v = RandomValues(S, uint32_t(S));
    for (double& x : v) x += 0.7;  // a mean the transform path removes
    windows.emplace_back(v.begin(), v.end());
    cases.push_back(std::to_string(S >= 513 ? 1 : 0) + " " + std::to_string(S) + " " + Join(windows.back()));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("correlation_oracle.py", "autocorr", cases, results));
  for (size_t c = 0; c < cases.size(); ++c) {
    int32_t S = lengths[c];
    SCOPED_TRACE(S);
    std::vector<float> work(size_t(S) + 1, 0.0f);
    std::copy(windows[c].begin(), windows[c].end(), work.begin() + 1);
    auto result = Zeros();
    bool direct = S >= 513;
    AutocorrelateWindow(work, *result, direct, S);
    EXPECT_EQ(direct, S >= 513);
    const std::vector<double> expected = Numbers(results[c]);
    ASSERT_EQ(expected.size(), size_t(S));
    EXPECT_LT(ptest::RelativeError(std::vector<double>(result->begin() + 1, result->begin() + 1 + S), expected),
              2e-5);
    if (S > 1) {
      EXPECT_FLOAT_EQ((*result)[1], 1.0f);
    }
  }
}

// The deconvolution asks the direct sum for the lags its filter reads only:
// they are the very values of the full sum.
TEST(CorrelationFilters, FirstLagsOfADirectSumAreTheFullSums) {
  int32_t S = 700;
  const std::vector<double> v = RandomValues(S, 7);
  std::vector<float> work(size_t(S) + 1, 0.0f), again;
  std::copy(v.begin(), v.end(), work.begin() + 1);
  again = work;
  auto full = Zeros(), first = Zeros();
  bool direct = true;
  AutocorrelateWindow(work, *full, direct, S);
  AutocorrelateWindow(again, *first, direct, S, 25);
  for (int k = 1; k <= 25; ++k) EXPECT_EQ((*first)[size_t(k)], (*full)[size_t(k)]) << k;
  EXPECT_EQ((*first)[26], 0.0f);
}

TEST(CorrelationOracle, PredictionErrorFilterEqualsToeplitzSolution) {
  const int orders[] = {1, 2, 3, 8, 25};
  std::vector<std::string> cases;
  std::vector<std::vector<float>> correlations;
  for (int m : orders) {
    // The normalised autocorrelation of a random window, so the system is definite.
    int32_t S = 200;
    std::vector<double> v = RandomValues(S, uint32_t(m * 17));
    std::vector<float> work(size_t(S) + 1, 0.0f);
    for (int i = 0; i < S; ++i) work[size_t(i) + 1] = float(v[size_t(i)] + 0.5 * std::sin(0.3 * i));
    std::vector<float> r(size_t(S) + 1, 0.0f);
    bool direct = true;
    AutocorrelateWindow(work, r, direct, S);
    correlations.push_back(r);
    cases.push_back(std::to_string(m) + " " + Join(std::vector<float>(r.begin() + 1, r.begin() + 1 + m)));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("correlation_oracle.py", "pef", cases, results));
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(orders[c]);
    std::vector<double> f;
    PredictionErrorFilter(correlations[c], f, orders[c]);
    const std::vector<double> expected = Numbers(results[c]);
    ASSERT_EQ(expected.size(), size_t(orders[c]));
    EXPECT_LT(ptest::RelativeError(std::vector<double>(f.begin() + 1, f.end()), expected), 1e-5);
  }
}

// The chosen delay is the first of least error over all delays, and the
// filter there is the least-squares filter of the convolution matrix.
TEST(CorrelationOracle, ShapingFilterEqualsLeastSquaresAtTheChosenDelay) {
  struct Case {
    int NF, NA, NB;
  };
  const Case cases[] = {{6, 5, 7}, {1, 3, 4}, {12, 9, 20}, {30, 16, 10}};
  std::vector<std::string> lines;
  std::vector<ShapingVector> xs, ds;
  for (const Case& c : cases) {
    std::vector<double> x = RandomValues(c.NB, uint32_t(c.NB * 3 + c.NF));
    std::vector<double> d = RandomValues(c.NA, uint32_t(c.NA * 5 + 1));
    xs.emplace_back(1, 0.0);
    xs.back().insert(xs.back().end(), x.begin(), x.end());
    ds.emplace_back(1, 0.0);
    ds.back().insert(ds.back().end(), d.begin(), d.end());
    lines.push_back(std::to_string(c.NF) + " " + std::to_string(c.NA) + " " + std::to_string(c.NB) + " " + Join(x) +
                    " " + Join(d));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("correlation_oracle.py", "shaping", lines, results));
  for (size_t k = 0; k < lines.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(k);
    ShapingVector f, w, E, y;
    int32_t NS = 0, delay = 0, NY = 0;
    ASSERT_TRUE(DesignShapingFilter(xs[k], ds[k], f, NS, delay, NY, c.NF, c.NA, c.NB, w, E, y));
    const std::vector<double> expected = Numbers(results[k]);
    ASSERT_EQ(expected.size(), size_t(1 + NS + c.NF));
    EXPECT_EQ(delay, int32_t(expected[0]));
    EXPECT_EQ(NY, c.NF + c.NB - 1);
    for (int32_t D = 1; D <= NS; ++D) EXPECT_NEAR(E[size_t(D)], expected[size_t(D)], 1e-9) << "delay " << D;
    EXPECT_LT(ptest::RelativeError(std::vector<double>(f.begin() + 1, f.begin() + 1 + c.NF),
                                   std::vector<double>(expected.begin() + 1 + NS, expected.end())),
              1e-9);
    // The actual output is the filter applied to the input wavelet.
    for (int32_t i = 1; i <= NY; ++i) {
      double s = 0;
      for (int32_t j = 1; j <= c.NF; ++j)
        if (i - j + 1 >= 1 && i - j + 1 <= c.NB) s += f[size_t(j)] * xs[k][size_t(i - j + 1)];
      EXPECT_NEAR(y[size_t(i)], s, 1e-12);
    }
  }
}

TEST(ShapingFilter, EdgeCasesOfTheDesign) {
  const ShapingVector x{0, 1.0, -0.5, 0.25, 0.1};
  ShapingVector f, w, E, y;
  int32_t NS = 0, delay = 0, NY = 0;
  // The input wavelet itself as the desired output: a spike at the first
  // coefficient, reached at the delay of the wavelet's length.
  ASSERT_TRUE(DesignShapingFilter(x, x, f, NS, delay, NY, 3, 4, 4, w, E, y));
  EXPECT_EQ(delay, 4);
  EXPECT_NEAR(E[4], 0.0, 1e-12);
  EXPECT_NEAR(f[1], 1.0, 1e-12);
  EXPECT_NEAR(f[2], 0.0, 1e-12);
  EXPECT_NEAR(f[3], 0.0, 1e-12);

  // A zero desired output: every error 0, and so the first delay.
  const ShapingVector zero(5, 0.0);
  ASSERT_TRUE(DesignShapingFilter(x, zero, f, NS, delay, NY, 3, 4, 4, w, E, y));
  EXPECT_EQ(delay, 1);
  for (int32_t D = 1; D <= NS; ++D) EXPECT_EQ(E[size_t(D)], 0.0);

  // Two delays of equal least error: a one-sample filter, a one-sample
  // wavelet and a desired output whose two samples are equal.
  const ShapingVector spike{0, 2.0}, twin{0, 3.0, 3.0};
  ASSERT_TRUE(DesignShapingFilter(spike, twin, f, NS, delay, NY, 1, 2, 1, w, E, y));
  ASSERT_EQ(NS, 2);
  EXPECT_EQ(E[1], E[2]);
  EXPECT_EQ(delay, 1);

  // An input wavelet of zeros leaves the filter as it stood.
  f.assign(4, 7.0);
  ASSERT_TRUE(DesignShapingFilter(zero, x, f, NS, delay, NY, 3, 4, 4, w, E, y));
  EXPECT_EQ(f[2], 0.0);  // cleared before the delays are tried, then unchanged
  EXPECT_FALSE(DesignShapingFilter(x, x, f, NS, delay, NY, 0, 4, 4, w, E, y));
}

// The kernel steps of the family on small traces whose results are known.
TEST(CorrelationSteps, KernelStepsOnKnownTraces) {
  ResetProgramState();
  UseTrace(8, 1.0f);
  auto x = Zeros(), y = Zeros();
  const float trace[] = {3, -1, 4, 1, -5, 9, 2, -6};
  for (int i = 0; i < 8; ++i) (*x)[size_t(i) + 1] = trace[i];

  // Autocorrelation: V2 past the end takes the whole trace; V3 scales.
  Step("autocorrelation", 2, 100, 10, 0);
  RunKernel(*x, *y);
  EXPECT_FLOAT_EQ((*y)[1], 10.0f);
  double c1 = 0, c0 = 0;
  for (int i = 0; i < 8; ++i) c0 += double(trace[i]) * trace[i];
  // Through the transform, so of the trace with its mean removed.
  double mean = 0;
  for (float v : trace) mean += v / 8.0;
  c0 = c1 = 0;
  for (int i = 0; i < 8; ++i) c0 += (trace[i] - mean) * (trace[i] - mean);
  for (int i = 0; i < 7; ++i) c1 += (trace[i] - mean) * (trace[i + 1] - mean);
  EXPECT_NEAR((*y)[2], 10 * c1 / c0, 0.5);
  // V2 before V1: nothing computed.
  Step("autocorrelation", 5, 2, 10, 0);
  RunKernel(*x, *y);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ((*y)[size_t(i)], 0.0f);

  // Deconvolution with an operator of one sample (V3 = t0) and no noise:
  // the unit filter gives the trace back at its own samples, doubled.
  Step("deconvolution", 0, 7, 0, 0);
  RunKernel(*x, *y);
  for (int i = 1; i <= 8; ++i) EXPECT_FLOAT_EQ((*y)[size_t(i)], 2 * (*x)[size_t(i)]) << i;
  // The white noise is held at 100 %, written back into the step.
  Step("deconvolution", 0, 7, 0, 250);
  RunKernel(*x, *y);
  EXPECT_EQ(CurrentStep.CurStepValue4, 100.0f);

  // Causal cross-correlation: a reference equal to x[2..4] peaks at sample 2.
  const float pulse[] = {0, 5, -3, 2, 0, 0, 1, 4};
  for (int i = 0; i < 8; ++i) (*x)[size_t(i) + 1] = pulse[i];
  auto reference = Zeros();
  for (int k = 1; k <= 3; ++k) (*reference)[size_t(k)] = (*x)[size_t(k + 1)];
  Step("crosscorrelation", 0, 0, 0, 0);
  RunKernel(*x, *y, reference.get(), 3, 1.0f);
  int peak = 1;
  for (int i = 2; i <= 8; ++i)
    if ((*y)[size_t(i)] > (*y)[size_t(peak)]) peak = i;
  EXPECT_EQ(peak, 2);
  EXPECT_FLOAT_EQ((*y)[2], float((25 + 9 + 4) / std::sqrt(3.0)));
  // The last sample sees one product only.
  EXPECT_FLOAT_EQ((*y)[8], 5 * 4.0f);
}

TEST(CorrelationSteps, ShapingStepAppliesTheDesignedFilter) {
  ResetProgramState();
  UseTrace(6, 1.0f);
  OneDProcessingState& s = OneDDialog;
  // Desired wavelet = input wavelet: the filter is a spike.
  for (int e : {1, 2}) {
    s.ExternalTrace[size_t(e)].assign(kExternalTraceLength, 0.0);
    s.ExternalTrace[size_t(e)][1] = 1.0;
    s.ExternalTrace[size_t(e)][2] = -0.5;
    s.ExternalTraceLength[size_t(e)] = 2;
  }
  Step("shaping", 2, 0, 3, 0);  // filter length trunc(2 / 1) + 1, scaling 3
  ASSERT_TRUE(DesignStepShapingFilter());
  EXPECT_EQ(s.ShapingFilterLength, 3);
  auto x = Zeros(), y = Zeros();
  for (int i = 1; i <= 6; ++i) (*x)[size_t(i)] = float(i);
  RunKernel(*x, *y);
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR((*y)[size_t(i)], 3.0f * float(i), 1e-5) << i;
  // A time shift of 2 moves the result two samples earlier (P1 := 2).
  Step("shaping", 2, 2, 3, 0);
  RunKernel(*x, *y);
  EXPECT_EQ(CurrentStep.CurStepParam1, 2);
  EXPECT_NEAR((*y)[1], 9.0f, 1e-5);
  EXPECT_NEAR((*y)[5], 0.0f, 1e-5);
  // Trace and filter beyond 65,000 samples: nothing computed.
  s.ShapingFilterLength = 64999;
  s.ExternalTrace[3].assign(65001, 0.0);
  RunKernel(*x, *y);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ((*y)[size_t(i)], 0.0f);
}

class CorrelationRun : public testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
  vtest::ProfileFixture project;

  bool Execute() {
    bool error = false, handled = false, own = false;
    return ExecuteFilterStep(error, Flags.CancelFlag, handled, TStepImages{}, own, true, true);
  }
  std::vector<std::vector<float>> Output(const std::string& name, std::vector<int32_t>& numbers, int samples) {
    RecordFile f;
    int32_t size = 0;
    TraceRecordSize(size);
    std::vector<std::vector<float>> traces;
    if (!f.Open((project.procData() / name).string(), size, RecordFileMode::Read)) return traces;
    auto buffer = Zeros();
    while (ReadTraceRecord(f, *buffer, samples)) {
      numbers.push_back(CurrentTraceHeader.TraceNumber);
      traces.emplace_back(buffer->begin() + 1, buffer->begin() + 1 + samples);
    }
    return traces;
  }
};

// The reference is one trace per ensemble (option 3 = 1): the second trace
// of each. Kept in the output with option 1, left out otherwise; a trace
// correlated with itself gives its energy over sqrt(n) and its mean |value|.
TEST_F(CorrelationRun, CrosscorrelationRenewsTheReferencePerEnsemble) {
  const auto value = [](int t, int s) { return float((t * 5 + s * 3) % 7 - 3); };
  for (int32_t option : {0, 1}) {
    SCOPED_TRACE(option);
    ResetProgramState();
    vtest::TraceFileOptions o;
    o.traceCount = 6;
    o.sampleCount = 4;
    o.formatCode = 3;
    o.sample = value;
    o.header = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t <= 3 ? 1 : 2; };
    ptest::MakeCurrentProfile(project, "cc", o, 0.5f);
    Step("crosscorrelation", 0, 1.5f, 2, 0);
    CurrentStep.CurStepParam1 = option;
    CurrentStep.CurStepParam3 = 1;
    ASSERT_TRUE(Execute());
    EXPECT_EQ(CurrentStep.CurStepValue3, 2.0f);
    std::vector<int32_t> numbers;
    const auto out = Output("CC.00T", numbers, 4);
    const std::vector<int32_t> expected =
        option == 1 ? std::vector<int32_t>{1, 2, 3, 4, 5, 6} : std::vector<int32_t>{1, 3, 4, 6};
    EXPECT_EQ(numbers, expected);
    if (option != 1) continue;
    for (int reference : {2, 5}) {
      double energy = 0, meanAbs = 0;
      for (int s = 1; s <= 4; ++s) {
        energy += double(value(reference, s)) * value(reference, s);
        meanAbs += std::fabs(value(reference, s)) / 4;
      }
      EXPECT_FLOAT_EQ(out[size_t(reference - 1)][0], float(energy / (2 * meanAbs))) << reference;
    }
  }
}

TEST_F(CorrelationRun, ShapingWithoutWaveletsIsRefused) {
  vtest::TraceFileOptions o;
  o.traceCount = 3;
  o.sampleCount = 8;
  ptest::MakeCurrentProfile(project, "sh", o, 0.5f);
  Step("shaping", 1, 0, 1, 0);
  EXPECT_FALSE(Execute());
  EXPECT_TRUE(prompter->sawText("shaping: no wavelets loaded"));
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_FALSE(std::filesystem::exists(project.procData() / "SH.00T"));
}

// Background removal with the range "external trace" subtracts the trace the
// dialog loaded; the mean of a distance range otherwise.
TEST_F(CorrelationRun, BackgroundRemovalSubtractsItsReference) {
  vtest::TraceFileOptions o;
  o.traceCount = 4;
  o.sampleCount = 5;
  o.formatCode = 3;
  o.sample = [](int t, int s) { return float(t * 10 + s); };
  ptest::MakeCurrentProfile(project, "bg", o, 1.0f);
  OneDDialog.ExternalTrace[1].assign(kExternalTraceLength, 0.0);
  for (int s = 1; s <= 5; ++s) OneDDialog.ExternalTrace[1][size_t(s)] = s;
  Step("background removal", 0, 4, 0, 0);
  CurrentStep.CurStepParam1 = 4;
  ASSERT_TRUE(Execute());
  std::vector<int32_t> numbers;
  auto out = Output("BG.00T", numbers, 5);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[2], (std::vector<float>{30, 30, 30, 30, 30}));
  // Whole line: the mean trace of all four, 25 + s, taken away.
  CurrentStep.CurStepParam1 = 0;
  CurrentStep.CurStepName = "background removal";
  ASSERT_TRUE(Execute());
  numbers.clear();
  out = Output("BG.00T", numbers, 5);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], (std::vector<float>{-15, -15, -15, -15, -15}));
  EXPECT_EQ(CurrentStep.CurStepValue4, 0.3f);  // the last trace's position
}

}  // namespace
