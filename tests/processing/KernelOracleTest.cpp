// The kernel's filters, transforms and attributes against numpy and scipy
// (tests/scripts/processing_oracle.py).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "ProcessingTestSupport.h"
#include "processing/Butterworth.h"
#include "processing/FrequencyFilters.h"
#include "processing/ProcessingStep.h"
#include "processing/SpectraAttributes.h"
#include "processing/TimeDomainFilters.h"
#include "processing/TraceKernel.h"
#include "state/CurrentStep.h"
#include "state/ProgramState.h"

namespace {

using oracle::Join;
using oracle::Numbers;

// Samples are 1-based: slot 0 stays zero, which is why callers drop it with begin() + 1 before
// sending a trace to the oracle. The normal distribution may give other noise with another
// standard library, but kernel and oracle get the same values, so no expectation depends on it.
std::vector<float> TestTrace(int n, uint32_t seed, float dt) {
  std::mt19937 gen(seed);
  std::normal_distribution<float> noise(0, 1);
  std::vector<float> x(size_t(n) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) {
    const float t = float(i - 1) * dt;
    // Two tones of nearly equal period, 20 and about 20.9 time units, under unit noise scaled by
    // 10. At dt 0.1 the first one takes 200 samples per cycle.
    x[size_t(i)] = 40 * std::sin(0.05f * t * 6.2831853f) + 25 * std::cos(0.3f * t) + 10 * noise(gen);
  }
  return x;
}

using ptest::Buffer;
using ptest::Range;

// A trace profile of n samples at dt as the kernel sees it.
void UseTrace(int n, float dt) {
  // The count is narrowed to 16 bits here but not in the next field, so n has to stay below 65536
  // for the two to agree. Current and input fields get equal values, as if no earlier step had
  // changed the sampling. The tests call this after ResetProgramState and before the kernel runs.
  Profile.NumberOfSamples = uint16_t(n);
  Profile.InputNumberOfSamples = n;
  Profile.TimeIncrement = dt;
  Profile.InputTimeIncrement = dt;
  Profile.StartTime = 0;
  Profile.InputStartTime = 0;
}

// The step to run is not an argument: it is read from the global CurrentStep, which the caller
// fills first. The auxiliary buffer, length and norm are scratch values that are dropped on
// return. Since handled starts as false, a step name the kernel does not take up fails here
// instead of passing on an unprocessed y.
void RunKernel(FilterArray& x, FilterArray& y, int32_t trace = 1, bool design = true) {
  auto aux = std::make_unique<FilterArray>();
  int32_t length = 0;
  float norm = 0;
  bool own = false, handled = false;
  ApplyTraceStep(x, y, *aux, length, norm, design, own, handled, trace);
  EXPECT_TRUE(handled) << CurrentStep.CurStepName;
}

// Zero-phase Butterworth: scipy's 20th-order band-pass as second-order
// sections over the trace and 50 zeros, then backwards. The time-variant
// filter with equal start and end corners is the same filter.
TEST(KernelOracle, ButterworthBandpassEqualsScipySosfiltForwardAndBack) {
  // Corner frequencies are in MHz for a dt in ns. The cases vary the length, odd and even, and the
  // width of the band, from 30 to 45 up to 5 to 900.
  struct Case {
    int n;
    float dt, f1, f2;
  };
  const Case cases[] = {{300, 0.1f, 200, 800}, {512, 1.0f, 10, 60}, {257, 0.5f, 30, 45}, {120, 0.2f, 5, 900}};
  std::vector<std::string> lines;
  std::vector<std::vector<float>> traces;
  for (const Case& c : cases) {
    // The trace is kept as well as written into the request, because the kernel has to filter the
    // very samples the reference was computed from.
    traces.push_back(TestTrace(c.n, uint32_t(c.n), c.dt));
    // The interval goes over in thousandths so that corner times interval is in cycles per sample:
    // 200 at dt 0.1 gives 200 * 0.0001 = 0.02, where Nyquist is 0.5.
    lines.push_back(oracle::Num(double(c.dt) * 0.001) + " " + oracle::Num(c.f1) + " " + oracle::Num(c.f2) + " " +
                    std::to_string(c.n) + " " + Join(std::vector<float>(traces.back().begin() + 1, traces.back().end())));
  }
  std::vector<std::string> results;
  // One oracle run answers all cases, and results[i] belongs to lines[i]. The assertion ends the
  // test on failure, before the loop indexes into results that may not be there.
  ASSERT_TRUE(ptest::RunOracle("processing_oracle.py", "butter", lines, results));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::vector<double> ref = Numbers(results[i]);
    // Both step names are held against the same reference, each with reset state and a fresh copy
    // of the trace, so the second run sees nothing of the first.
    for (const char* name : {"bandpassbutterworth", "filter/timedependent"}) {
      SCOPED_TRACE(std::string(name) + " case " + std::to_string(i));
      ResetProgramState();
      UseTrace(c.n, c.dt);
      CurrentStep.CurStepName = name;
      // Values 3 and 4 repeat values 1 and 2, which leaves the time-variant filter nothing to vary
      // along the trace.
      CurrentStep.CurStepValue1 = CurrentStep.CurStepValue3 = c.f1;
      CurrentStep.CurStepValue2 = CurrentStep.CurStepValue4 = c.f2;
      auto x = Buffer(traces[i]);
      auto y = std::make_unique<FilterArray>();
      RunKernel(*x, *y);
      // For 300 samples the reference has 350 values. The 50 zeros behind the trace are compared
      // too, so the decay of the filter beyond the last sample has to match as well.
      ASSERT_EQ(ref.size(), size_t(c.n + 50));
      EXPECT_LT(ptest::RelativeError(Range(*y, 1, c.n + 50), ref), 2e-5);
    }
  }
}

// The four-corner filter against its mask applied with numpy's transforms.
TEST(KernelOracle, FrequencyFilterEqualsItsMaskAppliedWithNumpy) {
  // Types 0 and 1 take all four corners as the ends of two flanks. The cases of types 2 and 3 put
  // their corners into f2 and f3 and leave f1 and f4 at zero; order matters to these two.
  struct Case {
    const char* what;
    float f1, f2, f3, f4;
    bool notch;
    int type, order;
  };
  const Case cases[] = {
      {"cosine band-pass", 100, 200, 600, 900, false, 0, 1},
      {"squared sine band-pass", 100, 200, 600, 900, false, 1, 1},
      {"vertical flanks", 300, 300, 700, 700, false, 0, 1},
      {"low-pass, corner beyond Nyquist", 0, 0, 3000, 9000, false, 0, 1},
      {"Butterworth type, order 2", 0, 200, 700, 0, false, 2, 2},
      {"Butterworth type, order 5", 0, 250, 400, 0, false, 2, 5},
      {"low times high, order 3", 0, 500, 900, 0, false, 3, 3},
      {"notch", 300, 350, 450, 500, true, 0, 1},
  };
  // 1000 samples are padded to 1024, the next power of two. At dt 0.1 ns Nyquist is 5000 MHz, so
  // the low-pass case has its flank start below it at 3000 and end beyond it at 9000.
  const int n = 1000, N = 1024;
  const float dt = 0.1f;
  const std::vector<float> trace = TestTrace(n, 7, dt);
  std::vector<float> padded(trace.begin() + 1, trace.end());
  // The oracle gets the zeros explicitly, while the kernel gets the bare trace and has to pad by
  // itself.
  padded.resize(N, 0.0f);
  std::vector<std::string> lines;
  for (const Case& c : cases)
    lines.push_back(std::to_string(N) + " " + oracle::Num(dt * 1000.0f) + " " + oracle::Num(c.f1) + " " +
                    oracle::Num(c.f2) + " " + oracle::Num(c.f3) + " " + oracle::Num(c.f4) + " " +
                    std::to_string(c.notch) + " " + std::to_string(c.type) + " " + std::to_string(c.order) + " " +
                    Join(padded));
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("processing_oracle.py", "fourcorner", lines, results));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    ResetProgramState();
    UseTrace(n, dt);
    CurrentStep.CurStepName = c.notch ? "notchfilter/frequ." : "bandpassfrequency";
    CurrentStep.CurStepValue1 = c.f1;
    CurrentStep.CurStepValue2 = c.f2;
    CurrentStep.CurStepValue3 = c.f3;
    CurrentStep.CurStepValue4 = c.f4;
    CurrentStep.CurStepParam1 = c.type;
    CurrentStep.CurStepParam2 = c.order;
    auto x = Buffer(trace);
    (*x)[size_t(n + 3)] = 99;  // stale samples behind the trace do not enter the transform
    auto y = std::make_unique<FilterArray>();
    RunKernel(*x, *y);
    // The comparison runs over all 1024 samples, so what the filter spreads into the padding
    // behind sample 1000 counts too.
    EXPECT_LT(ptest::RelativeError(Range(*y, 1, N), Numbers(results[i])), 1e-5);
  }
}

// The signal is a 0.45 cycles per ns carrier, 450 MHz, under a slowly rising amplitude. The oracle
// returns one list with N envelope values followed by N frequencies.
TEST(KernelOracle, EnvelopeAndInstantaneousFrequencyEqualScipyHilbert) {
  const int N = 512;
  const float dt = 0.1f, h = dt * 1000.0f;
  std::vector<float> x(size_t(N) + 1, 0.0f);
  for (int i = 1; i <= N; ++i) {
    const double t = (i - 1) * dt;
    // Over the 51.1 ns of the trace the amplitude grows from 1 to about 1.43. The carrier makes
    // 512 * 0.045 = 23.04 cycles, not a whole number, so the periodic transform disturbs the ends;
    // the fixed check on the frequency therefore looks at the middle.
    x[size_t(i)] = float((1.0 + 0.5 * std::sin(0.02 * t)) * std::cos(2 * std::numbers::pi * 0.45 * t));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("processing_oracle.py", "hilbert",
                               {std::to_string(N) + " " + oracle::Num(h) + " " +
                                Join(std::vector<float>(x.begin() + 1, x.end()))},
                               results));
  const std::vector<double> ref = Numbers(results[0]);
  ASSERT_EQ(ref.size(), size_t(2 * N));
  const std::vector<double> envelope(ref.begin(), ref.begin() + N), frequency(ref.begin() + N, ref.end());
  // Starts as true so that the expectation below proves the call clears it.
  bool error = true;
  auto in = Buffer(x);
  auto out = std::make_unique<FilterArray>();
  ComplexTraceAttributes(*in, *out, N, error, "envelope", h);
  EXPECT_FALSE(error);
  EXPECT_LT(ptest::RelativeError(Range(*out, 1, N), envelope), 1e-5);
  ComplexTraceAttributes(*in, *out, N, error, "instant.frequency", h);
  EXPECT_LT(ptest::RelativeError(Range(*out, 1, N), frequency), 1e-4);
  // A central difference needs a neighbour on both sides, which the first and last sample lack;
  // both are expected to be exactly zero.
  EXPECT_EQ((*out)[1], 0.0f);
  EXPECT_EQ((*out)[size_t(N)], 0.0f);
  // 450 MHz in the middle of the trace, as central differences see it.
  const double a = 2 * std::numbers::pi * 0.45 * dt;
  // The phase advances by a = 0.283 per sample, and a central difference sees sin(a) in place of
  // a. The expected value is 450 * 0.9867 = 444.0, so with a tolerance of 1 an undamped 450 would
  // fail.
  EXPECT_NEAR((*out)[size_t(N / 2)], 450.0 * std::sin(a) / a, 1.0);
  // No time unit: nothing is computed.
  (*out)[3] = 42;
  // The 42 just written is a marker: with a zero interval the routine has to report the error and
  // leave the output of the call before untouched.
  ComplexTraceAttributes(*in, *out, N, error, "envelope", 0);
  EXPECT_TRUE(error);
  EXPECT_EQ((*out)[3], 42.0f);
}

// RealFft is the conjugate of numpy's rfft; pair 1 is cleared.
TEST(KernelOracle, AmplitudeAndPhaseSpectraEqualNumpyRfft) {
  const int N = 256;
  const std::vector<float> x = TestTrace(N, 3, 0.5f);
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("processing_oracle.py", "spectrum",
                               {std::to_string(N) + " " + Join(std::vector<float>(x.begin() + 1, x.end()))}, results));
  const std::vector<double> ref = Numbers(results[0]);
  ASSERT_EQ(ref.size(), size_t(N));
  // The reference holds 128 amplitudes and then 128 phases, with element k - 1 belonging to pair k
  // of the kernel.
  const std::vector<double> amplitude(ref.begin(), ref.begin() + N / 2), phase(ref.begin() + N / 2, ref.end());
  auto in = Buffer(x);
  auto out = std::make_unique<FilterArray>();
  float increment = 0;
  AmplitudeSpectrum(*in, *out, N, increment, 0.5f);
  // For 256 samples at 0.5 the step from pair to pair is 1000 / 128 = 7.8125.
  EXPECT_FLOAT_EQ(increment, 1000.0f / (N * 0.5f));
  EXPECT_LT(ptest::RelativeError(Range(*out, 1, N / 2), amplitude), 1e-5);
  const double peak = *std::max_element(amplitude.begin(), amplitude.end());
  in = Buffer(x);
  PhaseSpectrum(*in, *out, N, increment, 0.5f);
  // Pair 1 is cleared and has no direction; the kernel's value for it is a quarter turn, so the
  // loop below starts at pair 2.
  EXPECT_FLOAT_EQ((*out)[1], 1.5707964f);
  for (int k = 2; k <= N / 2; ++k) {
    // Where the amplitude is below a thousandth of the peak, rounding decides the phase and a
    // comparison would say nothing.
    if (amplitude[size_t(k - 1)] < 1e-3 * peak) continue;
    // The remainder brings the difference into -pi to pi. Phases of 0.00001 and 6.28318 are
    // neighbours across the wrap and must not count as a full turn apart.
    const double d = std::remainder(double((*out)[size_t(k)]) - phase[size_t(k - 1)], 2 * std::numbers::pi);
    EXPECT_LT(std::fabs(d), 1e-4) << "pair " << k;
    EXPECT_GE((*out)[size_t(k)], 0.0f);
    EXPECT_LE((*out)[size_t(k)], float(2 * std::numbers::pi));
  }
}

// Threshold 0 replaces every sample by its window median; the ends repeat
// the first and last sample.
TEST(KernelOracle, MedianFilterEqualsScipyMedianFilterNearest) {
  const int n = 700;
  std::vector<float> x = TestTrace(n, 11, 1.0f);
  for (int i = 1; i <= n; i += 37) x[size_t(i)] = 900;  // spikes
  // The plateau of 61 samples is wider than the 51-sample window, so some windows hold nothing but
  // ties. It is written after the spikes and replaces those at 223 and 260.
  for (int i = 200; i <= 260; ++i) x[size_t(i)] = 5;    // ties
  const int lengths[] = {1, 2, 5, 10, 51, 2048};
  std::vector<std::string> lines;
  // The requested length becomes an odd window: 2 gives 3, 10 gives 11, and 2048 gives 2049. The
  // last is far longer than the 700 samples, so its result rests largely on the repeated end
  // samples.
  for (int L : lengths)
    lines.push_back(std::to_string(2 * (L / 2) + 1) + " " + std::to_string(n) + " " +
                    Join(std::vector<float>(x.begin() + 1, x.end())));
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("processing_oracle.py", "median", lines, results));
  for (size_t i = 0; i < std::size(lengths); ++i) {
    SCOPED_TRACE("length " + std::to_string(lengths[i]));
    ResetProgramState();
    UseTrace(n, 1.0f);
    CurrentStep.CurStepName = "medianfilter";
    CurrentStep.CurStepValue1 = float(lengths[i]);
    auto in = Buffer(x);
    auto out = std::make_unique<FilterArray>();
    RunKernel(*in, *out);
    // Exact equality is possible because the median of an odd window is one of its samples, with
    // no arithmetic to round.
    EXPECT_EQ(Range(*out, 1, n), Numbers(results[i]));
  }
}

// The cases go up, down and to the same length, where the trace has to come back unchanged within
// rounding. Output length is n2, so each comparison covers a different range. The 0.3 only shapes
// the test signal; the resampling is given sample counts alone.
TEST(KernelOracle, SpectralResamplingKeepsAmplitudesLikeScipyResample) {
  struct Case {
    int n1, n2;
  };
  const Case cases[] = {{256, 1024}, {1024, 256}, {512, 512}, {4, 16}, {64, 2}};
  std::vector<std::string> lines;
  std::vector<std::vector<float>> traces;
  for (const Case& c : cases) {
    traces.push_back(TestTrace(c.n1, uint32_t(c.n1 + c.n2), 0.3f));
    lines.push_back(std::to_string(c.n1) + " " + std::to_string(c.n2) + " " +
                    Join(std::vector<float>(traces.back().begin() + 1, traces.back().end())));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("processing_oracle.py", "resample", lines, results));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].n1) + " to " + std::to_string(cases[i].n2));
    auto in = Buffer(traces[i]);
    auto out = std::make_unique<FilterArray>();
    ResampleTraceFFT(*in, *out, cases[i].n1, cases[i].n2);
    EXPECT_LT(ptest::RelativeError(Range(*out, 1, cases[i].n2), Numbers(results[i])), 1e-5);
  }
}

// Pair k carries the frequency (k - 1) df: a sine of the lowest frequency
// (pair 2) is differentiated like any other.
TEST(KernelOracle, DifferentiationAndIntegrationWeightPairsByTheirFrequency) {
  const int N = 512;
  const float dt = 0.2f;  // ns: df in MHz, derivatives per microsecond
  const double df = 1000.0 / (N * dt);
  for (int bin : {1, 2, 37}) {
    SCOPED_TRACE("bin " + std::to_string(bin));
    ResetProgramState();
    UseTrace(N, dt);
    // A bin counts whole periods within the N samples, so the sine closes on itself and the
    // spectral result has no end effects. Bin 1 lies in pair 2: df is 1000 / 102.4 = 9.77 MHz and
    // w about 61.4 per microsecond.
    const double w = 2 * std::numbers::pi * bin * df;
    std::vector<float> x(size_t(N) + 1, 0.0f);
    std::vector<double> derivative(static_cast<size_t>(N)), integral(static_cast<size_t>(N));
    for (int i = 1; i <= N; ++i) {
      const double t = (i - 1) * dt * 1e-3;  // microseconds
      x[size_t(i)] = float(std::sin(w * t));
      derivative[size_t(i - 1)] = w * std::cos(w * t);
      integral[size_t(i - 1)] = -std::cos(w * t) / w;
    }
    auto d = Buffer(x);
    // The third argument selects the operation: 2 differentiates, 1 further down integrates. The
    // routine works in place, hence a fresh buffer for each call.
    DifferentiateTraceFFT(*d, N, 2, 1);
    EXPECT_LT(ptest::RelativeError(Range(*d, 1, N), derivative), 1e-4);
    auto s = Buffer(x);
    DifferentiateTraceFFT(*s, N, 1, 1);
    EXPECT_LT(ptest::RelativeError(Range(*s, 1, N), integral), 1e-4);
  }
  // A constant has no derivative.
  auto c = Buffer(std::vector<float>(size_t(N) + 1, 3.0f));
  DifferentiateTraceFFT(*c, N, 2, 1);
  // The expected result is zero, so the tolerance is absolute here; a relative error would have
  // nothing to refer to.
  for (int i = 1; i <= N; ++i) EXPECT_NEAR((*c)[size_t(i)], 0.0f, 1e-5f);
}

}  // namespace
