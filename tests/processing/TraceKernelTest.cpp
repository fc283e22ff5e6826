// The single-trace kernel's steps on small traces with known results.
#include "processing/TraceKernel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/NumericBasics.h"
#include "platform/Progress.h"
#include "processing/Butterworth.h"
#include "processing/FrequencyFilters.h"
#include "processing/ProcessingStep.h"
#include "processing/SpectraAttributes.h"
#include "processing/TimeDomainFilters.h"
#include "state/CurrentStep.h"
#include "state/ProgramState.h"
#include "state/RandomState.h"

namespace {

struct KernelCall {
  std::unique_ptr<FilterArray> x = std::make_unique<FilterArray>();
  std::unique_ptr<FilterArray> y = std::make_unique<FilterArray>();
  std::unique_ptr<FilterArray> a = std::make_unique<FilterArray>();
  int32_t windowLength = 0;
  float norm = 0;
  bool ownScale = false, handled = false;

  KernelCall() {
    x->fill(0);
    y->fill(0);
    a->fill(0);
  }
  void Apply(int32_t trace = 1, bool design = true) {
    ApplyTraceStep(*x, *y, *a, windowLength, norm, design, ownScale, handled, trace);
  }
  float X(int i) const { return (*x)[size_t(i)]; }
  float Y(int i) const { return (*y)[size_t(i)]; }
};

void UseTrace(int n, float dt) {
  ResetProgramState();
  Profile.NumberOfSamples = uint16_t(n);
  Profile.InputNumberOfSamples = n;
  Profile.TimeIncrement = dt;
  Profile.InputTimeIncrement = dt;
}

void Fill(KernelCall& r, int n, const std::function<float(int)>& f) {
  for (int i = 1; i <= n; ++i) (*r.x)[size_t(i)] = f(i);
}

TEST(TraceKernel, OneSampleFormulas) {
  struct Case {
    const char* name;
    float v1, v2;
    float in;
    float out;
  };
  const Case cases[] = {
      {"addition", 2.5f, 0, -1, 1.5f},
      {"square", 0, 0, -3, -9},
      {"root", 0, 0, -16, -4},
      {"natural log", 0, 0, -std::exp(2.0f), -2},
      {"natural log", 0, 0, 0, 0},
      {"absolute", 0, 0, -7, 7},
      {"exp x", 3, 0, -2, -8},
      {"exp x", 0.5f, 0, 9, 3},
      {"reciprocal (1/value)", 0, 0, 4, 0.25f},
      {"reciprocal (1/value)", 0, 0, 0, 0},
      {"conv. v to epsilon", 0, 0, 0.1f, 0.09f / (0.1f * 0.1f)},
      {"conv. v to epsilon", 0, 0, 0, 0},
      {"conv. v to epsilon", 1, 0, 9, 0.1f},
      {"conv. v to epsilon", 1, 0, -9, 0},
      {"set ampl.range to 0", -1, 1, 0.5f, 0},
      {"set ampl.range to 0", -1, 1, 1.5f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.in));
    UseTrace(3, 0.5f);
    CurrentStep.CurStepName = c.name;
    CurrentStep.CurStepValue1 = c.v1;
    CurrentStep.CurStepValue2 = c.v2;
    KernelCall r;
    Fill(r, 3, [&](int) { return c.in; });
    r.Apply();
    EXPECT_TRUE(r.handled);
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(r.Y(i), c.out);
    EXPECT_EQ(r.Y(4), 0.0f);
  }
  // 0.1 m/ns is a relative permittivity of 9.
  EXPECT_NEAR(0.09f / (0.1f * 0.1f), 9.0f, 1e-5f);
}

TEST(TraceKernel, EmptyUnknownAndUntimedSteps) {
  struct Case {
    const char* name;
    float dt;
    bool handled;
  };
  const Case cases[] = {{"", 0.5f, false}, {"no such step", 0.5f, false}, {"absolute", 0, true}, {"Absolute", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseTrace(4, c.dt);
    CurrentStep.CurStepName = c.name;
    KernelCall r;
    Fill(r, 4, [](int i) { return -float(i); });
    (*r.y)[2] = 5;
    r.Apply();
    EXPECT_EQ(r.handled, c.handled);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(r.Y(i), 0.0f);
  }
}

// The window steps: length in samples ("meanfilter") or time ("dewow"),
// clamped to 1..2048, even lengths widened by one.
TEST(TraceKernel, FilterWindowLengths) {
  struct Case {
    const char* name;
    float v1, dt;
    int32_t length;
  };
  const Case cases[] = {{"meanfilter", 10, 0.5f, 10},        {"subtract-mean(dewow)", 10, 0.5f, 20},
                        {"meanfilter", 0, 0.5f, 1},          {"meanfilter", -4, 0.5f, 1},
                        {"meanfilter", 5000, 0.5f, 2048},    {"medianfilter", 2.5f, 1, 2},
                        {"instant.frequency", 3, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.v1));
    UseTrace(8, c.dt);
    CurrentStep.CurStepName = c.name;
    CurrentStep.CurStepValue1 = c.v1;
    KernelCall r;
    r.Apply();
    EXPECT_EQ(r.windowLength, c.length);
    EXPECT_GE(CurrentStep.CurStepValue1, 0.0f);  // a negative length is written back as 0
  }
  // Window 1 copies; a constant stays constant up to both ends.
  UseTrace(9, 1);
  CurrentStep.CurStepName = "meanfilter";
  KernelCall r;
  Fill(r, 9, [](int i) { return float(i * i); });
  r.Apply();
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(r.Y(i), r.X(i));
  CurrentStep.CurStepValue1 = 4;
  Fill(r, 9, [](int) { return 0.1f; });
  r.Apply();
  for (int i = 1; i <= 9; ++i) EXPECT_FLOAT_EQ(r.Y(i), 0.1f);
  // The mean of a clipped window: sample 1 of (1, 2, 3, ...) with L = 4 is mean(1, 2, 3).
  Fill(r, 9, [](int i) { return float(i); });
  r.Apply();
  EXPECT_FLOAT_EQ(r.Y(1), 2.0f);
  EXPECT_FLOAT_EQ(r.Y(5), 5.0f);
  EXPECT_FLOAT_EQ(r.Y(9), 8.0f);
}

// The running means of "meanfilter" and "subtract-mean(dewow)" are the means
// of their windows also where quiet samples follow a strong event: each window
// within the rounding of its own samples, a window of zeros exactly 0.
TEST(TraceKernel, RunningMeansOfQuietWindowsAfterAStrongEvent) {
  constexpr int n = 300;
  // Loud (1e6) up to sample 80, tiny (1e-6) behind it, zeros at 200..240.
  const auto sample = [](int i) {
    if (i >= 200 && i <= 240) return 0.0f;
    return float((i <= 80 ? 1e6 : 1e-6) * std::sin(0.7 * i + 0.2));
  };
  struct Case {
    const char* name;
    float v1;  // samples for "meanfilter", ns for the dewow at 0.5 ns
    int half;  // the window: half samples on either side
  };
  const Case cases[] = {{"meanfilter", 9, 4}, {"meanfilter", 40, 20}, {"subtract-mean(dewow)", 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.v1));
    UseTrace(n, 0.5f);
    CurrentStep.CurStepName = c.name;
    CurrentStep.CurStepValue1 = c.v1;
    KernelCall r;
    Fill(r, n, sample);
    r.Apply();
    const bool dewow = std::string(c.name) != "meanfilter";
    for (int i = 1; i <= n; ++i) {
      double sum = 0, size = 0;
      const int a = std::max(1, i - c.half), b = std::min(n, i + c.half);
      for (int j = a; j <= b; ++j) sum += sample(j), size += std::fabs(sample(j));
      const float mean = float(sum / (b - a + 1));
      const float want = dewow ? sample(i) - mean : mean;
      if (size == 0) ASSERT_EQ(r.Y(i), 0.0f) << i;
      ASSERT_NEAR(r.Y(i), want, 1e-6 * size / (b - a + 1) + 1e-7 * std::fabs(want)) << i;
    }
  }
}

TEST(TraceKernel, TraceRangeOptionLeavesTracesOutsideTheRange) {
  for (const char* name : {"meanfilter", "multiplication", "bandpassbutterworth"}) {
    for (int32_t option : {1, 2}) {
      SCOPED_TRACE(std::string(name) + " option " + std::to_string(option));
      UseTrace(16, 0.5f);
      CurrentStep.CurStepName = name;
      CurrentStep.CurStepValue1 = 3;
      CurrentStep.CurStepValue2 = 300;
      CurrentStep.CurStepValue4 = 1000;
      CurrentStep.CurStepParam8 = option;
      CurrentStep.CurStepParam3 = 5;
      CurrentStep.CurStepParam4 = 8;
      // "multiplication" takes the range for any option but 0, the others for 1.
      const bool ranged = option == 1 || std::string(name) == "multiplication";
      for (int32_t trace : {4, 5, 8, 9}) {
        KernelCall r;
        Fill(r, 16, [](int i) { return float(i % 3) - 1; });
        r.Apply(trace);
        bool same = true;
        for (int i = 1; i <= 16; ++i) same = same && r.Y(i) == r.X(i);
        EXPECT_EQ(same, ranged && (trace == 4 || trace == 9)) << "trace " << trace;
      }
    }
  }
}

TEST(TraceKernel, MoveStartTimeChangesTheSampleCount) {
  struct Case {
    float shiftSamples;
    int n;
    int firstIn;  // 0 = leading zeros
  };
  const Case cases[] = {{-3, 97, 4}, {-200, 0, 0}, {3, 103, 0}, {0, 100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shiftSamples);
    UseTrace(100, 0.5f);
    Profile.StartTime = 12;
    CurrentStep.CurStepName = "move starttime";
    CurrentStep.CurStepValue1 = c.shiftSamples * 0.5f;
    KernelCall r;
    Fill(r, 100, [](int i) { return float(i); });
    r.Apply();
    EXPECT_EQ(Profile.NumberOfSamples, c.n);
    EXPECT_EQ(Profile.StartTime, 0);
    if (c.n == 0) continue;
    if (c.firstIn > 0) {
      EXPECT_EQ(r.Y(1), float(c.firstIn));
    } else {
      EXPECT_EQ(r.Y(1), 0.0f);
      EXPECT_EQ(r.Y(3), 0.0f);
      EXPECT_EQ(r.Y(4), 1.0f);
      EXPECT_EQ(r.Y(103), 100.0f);
    }
  }
}

TEST(TraceKernel, MultiplicationWindowStopsAtTheTrace) {
  UseTrace(10, 0.5f);
  CurrentStep.CurStepName = "multiplication";
  CurrentStep.CurStepValue1 = 2;
  CurrentStep.CurStepValue3 = -100;
  CurrentStep.CurStepValue4 = 100;
  KernelCall r;
  Fill(r, 12, [](int) { return 1.0f; });
  r.Apply();
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(r.Y(i), 2.0f);
  EXPECT_EQ(r.Y(11), 0.0f);
  // From trunc((1.0 - 0) / 0.5) + 1 = 3 to trunc(2.2 / 0.5) + 1 = 5.
  CurrentStep.CurStepValue3 = 1.0f;
  CurrentStep.CurStepValue4 = 2.2f;
  r.Apply();
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(r.Y(i), i >= 3 && i <= 5 ? 2.0f : 1.0f) << i;
}

TEST(TraceKernel, FlipsJitterAndCuts) {
  UseTrace(7, 1);
  CurrentStep.CurStepName = "YFlipProfile";
  KernelCall r;
  Fill(r, 7, [](int i) { return float(i * 10); });
  r.Apply();
  EXPECT_EQ(r.Y(1), 70.0f);
  EXPECT_EQ(r.Y(7), 10.0f);
  std::swap(r.x, r.y);
  r.Apply();
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(r.Y(i), float(i * 10));

  // A window of 3 samples has no first quarter: only every second sample stays.
  UseTrace(10, 1);
  CurrentStep.CurStepName = "remove jitter";
  CurrentStep.CurStepValue1 = 2;
  CurrentStep.CurStepValue2 = 3;
  KernelCall j;
  Fill(j, 10, [](int i) { return float(i); });
  j.Apply();
  const float jittered[] = {1, 2, 4, 5, 6, 7, 8, 9, 10, 0};
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(j.Y(i), jittered[i - 1]) << i;
  // A window of 8: its first two samples are stretched, the rest decimated.
  CurrentStep.CurStepValue2 = 8;
  j.Apply();
  const float stretched[] = {1, 2, 3, 3.5f, 4, 4.5f, 6, 8, 10, 0};
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(j.Y(i), stretched[i - 1]) << i;

  UseTrace(10, 0.5f);
  CurrentStep.CurStepName = "time cut";
  CurrentStep.CurStepValue1 = 2;
  KernelCall c;
  Fill(c, 10, [](int i) { return float(i); });
  c.Apply();
  EXPECT_EQ(Profile.NumberOfSamples, 5);
  EXPECT_EQ(c.Y(5), 5.0f);
  CurrentStep.CurStepValue1 = 6;
  CurrentStep.CurStepValue2 = 1;  // continue with the last sample
  Profile.NumberOfSamples = 10;
  c.Apply();
  EXPECT_EQ(Profile.NumberOfSamples, 13);
  EXPECT_EQ(c.Y(13), 10.0f);
}

TEST(TraceKernel, DynamicCorrectionWithoutOffsetCopies) {
  UseTrace(20, 0.5f);
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  CurrentStep.CurStepName = "dynamic correction";
  CurrentStep.CurStepValue2 = 0.1f;
  KernelCall r;
  Fill(r, 20, [](int i) { return float(i); });
  r.Apply();
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(r.Y(i), float(i)) << i;
}

TEST(TraceKernel, MedianThresholdKeepsSmoothSamples) {
  UseTrace(12, 1);
  KernelCall r;
  Fill(r, 12, [](int i) { return i == 6 ? 50.0f : float(i); });
  int32_t n = 12, from = -1, to = 1;
  MedianFilterTrace(*r.x, *r.y, n, 1000, to, from);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(r.Y(i), r.X(i));
  // The spike (jump 45) and the sample after it (jump 43) are replaced.
  MedianFilterTrace(*r.x, *r.y, n, 10, to, from);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(r.Y(i), i == 6 ? 7.0f : (i == 7 ? 8.0f : float(i))) << i;
}

TEST(TraceKernel, DeclippingRestoresACubicAndLeavesTheEnds) {
  UseTrace(12, 1);
  CurrentStep.CurStepName = "declipping";
  CurrentStep.CurStepValue1 = 2;  // scale
  CurrentStep.CurStepValue2 = 8;  // threshold
  auto cubic = [](int i) { return float(-(i - 6.5) * (i - 6.5) + 15); };
  KernelCall r;
  Fill(r, 12, [&](int i) { return std::min(cubic(i), 9.0f); });
  r.Apply();
  for (int i = 1; i <= 12; ++i) EXPECT_NEAR(r.Y(i), 2 * cubic(i), 1e-4f) << i;
  // The ends are only scaled, even when clipped.
  Fill(r, 12, [](int) { return 9.0f; });
  r.Apply();
  EXPECT_EQ(r.Y(1), 18.0f);
  EXPECT_EQ(r.Y(2), 18.0f);
  EXPECT_EQ(r.Y(11), 18.0f);
  EXPECT_EQ(r.Y(12), 18.0f);
}

TEST(TraceKernel, TimeWindowSamplesAreHeldWithinTheTrace) {
  struct Case {
    float v1, v2;
    int32_t from, to;
  };
  const Case cases[] = {{2, 4, 4, 8}, {-5, 4, 1, 8}, {4, 2, 8, 8}, {2, 100, 4, 20}, {30, 40, 20, 20}};
  for (const Case& c : cases) {
    UseTrace(20, 0.5f);
    CurrentStep.CurStepValue1 = c.v1;
    CurrentStep.CurStepValue2 = c.v2;
    int32_t from = -1, to = -1;
    TimeWindowSamples(from, to);
    EXPECT_EQ(from, c.from) << c.v1;
    EXPECT_EQ(to, c.to) << c.v2;
  }
  UseTrace(20, 0);
  int32_t from = -1, to = -1;
  TimeWindowSamples(from, to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 0);
}

TEST(TraceKernel, FourCornerFlanksAndEdges) {
  const int32_t N = 1024;
  const float dtk = 100;  // 0.1 ns: pair k is (k - 1) * 9.765625 MHz
  // A band-pass and the low-pass below it add up to 1 across the shared flank.
  const FrequencyFilterWeights band = FourCornerWeights(N, dtk, 100, 300, 600, 900, false, 0, 1);
  const FrequencyFilterWeights low = FourCornerWeights(N, dtk, 0, 0, 100, 300, false, 0, 1);
  const int k1 = int(std::trunc(N * 1e-6 * dtk * 100)) + 1, k2 = int(std::trunc(N * 1e-6 * dtk * 300)) + 1;
  for (int k = k1; k < k2; ++k) EXPECT_NEAR(band.Pair[size_t(k)] + low.Pair[size_t(k)], 1.0f, 1e-6f) << k;
  EXPECT_EQ(band.Pair[size_t(k1)], 0.0f);
  // A corner beyond the Nyquist frequency is held at the last pair.
  const FrequencyFilterWeights wide = FourCornerWeights(N, dtk, 0, 0, 9000, 12000, false, 0, 1);
  EXPECT_EQ(wide.Pair[size_t(N / 2 - 1)], 1.0f);
  EXPECT_EQ(wide.Pair[size_t(N / 2)], 0.0f);
  // Butterworth type with equal corners passes every pair.
  const FrequencyFilterWeights flat = FourCornerWeights(N, dtk, 0, 300, 300, 0, false, 2, 4);
  for (int k = 1; k <= N / 2; ++k) EXPECT_EQ(flat.Pair[size_t(k)], 1.0f) << k;
  // Low-pass times high-pass peaks at exactly 1.
  const FrequencyFilterWeights peak = FourCornerWeights(N, dtk, 0, 200, 400, 0, false, 3, 2);
  EXPECT_EQ(*std::max_element(peak.Pair.begin() + 1, peak.Pair.end()), 1.0f);
}

TEST(TraceKernel, WalshBandpassRemovesSequenciesOutsideTheBand) {
  const int n = 200;
  auto x = std::make_unique<FilterArray>();
  auto y = std::make_unique<FilterArray>();
  x->fill(0);
  for (int i = 1; i <= n; ++i) (*x)[size_t(i)] = 5.0f + float((i / 3) % 2);  // a mean and a square wave
  // The whole band passes: the trace comes back.
  WalshBandpass(*x, *y, n, 0, 255, 0, 0);
  for (int i = 1; i <= n; ++i) EXPECT_NEAR((*y)[size_t(i)], (*x)[size_t(i)], 1e-4f) << i;
  // A band above the lowest sequencies takes the mean away, too.
  WalshBandpass(*x, *y, n, 20, 255, 0, 0);
  double mean = 0;
  for (int i = 0; i < 256; ++i) mean += (*y)[size_t(i)];
  EXPECT_NEAR(mean / 256, 0.0, 1e-4);
  // A band of the lowest sequencies only takes the high ones away, up to the
  // highest sequency of the transform.
  WalshBandpass(*x, *y, n, 0, 0, 0, 0);
  for (int i = 0; i < 256; ++i) EXPECT_NEAR((*y)[size_t(i)], (*y)[0], 1e-5f) << i;
}

TEST(TraceKernel, ButterworthPaddingAndCornersBeyondNyquist) {
  EXPECT_EQ(ButterworthPadding(1000), 50);
  EXPECT_EQ(ButterworthPadding(64949), 50);
  EXPECT_EQ(ButterworthPadding(64990), 10);
  EXPECT_EQ(ButterworthPadding(65000), 0);
  // Corners held below Nyquist give finite sections; fHigh below fLow passes nothing.
  ButterworthCoefficients(5, 1e-4, 6000, 9000);
  for (int s = 1; s <= 5; ++s) EXPECT_TRUE(std::isfinite(ButterworthSections.B1[size_t(s)]));
  UseTrace(64, 0.1f);
  auto x = std::make_unique<FilterArray>();
  auto y = std::make_unique<FilterArray>();
  x->fill(0);
  for (int i = 1; i <= 64; ++i) (*x)[size_t(i)] = std::sin(float(i));
  bool design = true;
  ButterworthBandpass(*x, *y, 64, false, design, 1e-4, 0, 0, 100, 500);
  EXPECT_FALSE(design);
  for (int i = 1; i <= 114; ++i) EXPECT_EQ((*y)[size_t(i)], 0.0f);
}

// The design holds its corners before the tangents: a negative lower corner
// is 0, an upper corner below the lower one is the lower one, and corners at
// or above Nyquist are held at 0.499999 / dts (lower) and 0.4999999 / dts
// (upper); the sections are those of the held corners, bit for bit.
TEST(TraceKernel, ButterworthCornersAreHeldBeforeTheDesign) {
  struct Case {
    const char* what;
    double low, high, heldLow, heldHigh;
  };
  const double dts = 1e-4;
  const Case cases[] = {{"negative lower corner", -50, 300, 0, 300},
                        {"upper below lower", 400, 200, 400, 400},
                        {"both beyond Nyquist", 6000, 9000, 0.499999 / dts, 0.4999999 / dts},
                        {"upper at Nyquist", 100, 5000, 100, 0.4999999 / dts}};
  auto sections = [&](double low, double high) {
    ButterworthCoefficients(5, dts, low, high);
    return ButterworthSections;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ButterworthSectionState held = sections(c.low, c.high), expected = sections(c.heldLow, c.heldHigh);
    for (size_t s = 1; s <= 5; ++s) {
      EXPECT_EQ(held.A0[s], expected.A0[s]) << s;
      EXPECT_EQ(held.B1[s], expected.B1[s]) << s;
      EXPECT_EQ(held.B4[s], expected.B4[s]) << s;
    }
  }
  // Equal corners leave no band: every section passes nothing.
  const ButterworthSectionState closed = sections(400, 200);
  for (size_t s = 1; s <= 5; ++s) EXPECT_EQ(closed.A0[s], 0.0) << s;
}

// Several traces at once give, trace for trace, the bits of one trace at a
// time (forward pass and result): lane counts that leave lanes empty,
// lengths that end inside a block of rows or before one, at every remainder
// of the eight rows the sections run together, the longest trace (less
// padding), time-variant corners, a trace of zeros and a NaN.
TEST(TraceKernel, ButterworthLanesEqualOneTraceAtATime) {
  struct Case {
    const char* name;
    int lanes;
    int32_t n;
    bool timeVariant;
    int zeroTrace, nanTrace;  // -1: none
  };
  const Case cases[] = {{"eight lanes, whole blocks", 8, 62, false, -1, -1},
                        {"three lanes, ragged length", 3, 301, false, -1, -1},
                        {"seven lanes, time-variant", 7, 205, true, -1, -1},
                        {"two lanes, shorter than a block", 2, 5, false, -1, -1},
                        {"one lane", 1, 77, false, -1, -1},
                        {"eight lanes, one of zeros", 8, 130, false, 6, -1},
                        {"five lanes, one with a NaN", 5, 99, false, -1, 2},
                        {"no samples", 4, 0, false, -1, -1},
                        {"eight lanes, rows one past a multiple of eight", 8, 1023, false, -1, -1},
                        {"eight lanes, rows three past", 8, 1025, false, 1, -1},
                        {"eight lanes, rows five past", 8, 1027, false, -1, 5},
                        {"eight lanes, rows seven past", 8, 1029, false, -1, -1},
                        {"eight lanes, the longest trace", 8, kMaxSamples - 10, false, -1, -1}};
  const double dts = 1e-4;
  const double lowStart = 300, highStart = 1200, lowEnd = 900, highEnd = 3000;
  auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t total = c.n + ButterworthPadding(c.n);
    auto sample = [&](int l, int32_t i) {
      if (l == c.zeroTrace) return 0.0f;
      if (l == c.nanTrace && i == c.n / 2) return std::numeric_limits<float>::quiet_NaN();
      return 20 * std::sin(0.37f * float(i) + float(l)) + float((i * 7 + l) % 11);
    };
    std::vector<std::vector<float>> in(size_t(c.lanes), std::vector<float>(size_t(total) + 1, 0.0f));
    std::vector<std::vector<float>> out = in;
    std::vector<float*> inRows, outRows;
    for (int l = 0; l < c.lanes; ++l) {
      for (int32_t i = 1; i <= c.n; ++i) in[size_t(l)][size_t(i)] = sample(l, i);
      inRows.push_back(in[size_t(l)].data());
      outRows.push_back(out[size_t(l)].data());
    }
    bool design = true;
    ButterworthBandpassLanes(inRows.data(), outRows.data(), c.lanes, c.n, c.timeVariant, design, dts, highEnd, lowEnd,
                             highStart, lowStart);
    for (int l = 0; l < c.lanes; ++l) {
      auto x = std::make_unique<FilterArray>();
      auto y = std::make_unique<FilterArray>();
      x->fill(0);
      y->fill(0);
      for (int32_t i = 1; i <= c.n; ++i) (*x)[size_t(i)] = sample(l, i);
      design = true;
      ButterworthBandpass(*x, *y, c.n, c.timeVariant, design, dts, highEnd, lowEnd, highStart, lowStart);
      for (int32_t i = 1; i <= total; ++i) {
        ASSERT_EQ(bits(in[size_t(l)][size_t(i)]), bits((*x)[size_t(i)])) << "forward, lane " << l << " sample " << i;
        ASSERT_EQ(bits(out[size_t(l)][size_t(i)]), bits((*y)[size_t(i)])) << "lane " << l << " sample " << i;
      }
    }
  }
}

// The frequency filters keep the bits they had, one trace alone or eight at
// once: lengths with an odd and an even number of radix-4 stages and below
// one 8 x 8 block, every flank type, the notch, a trace of huge values that
// overflows in the transform and a trace of zeros.
TEST(TraceKernel, FrequencyFilterBitsAreKept) {
  struct Case {
    int32_t N;
    float f1, f2, f3, f4;
    bool notch;
    int32_t type, order;
    uint64_t hash;
  };
  const Case cases[] = {{2, 0, 0, 3000, 9000, false, 0, 1, 11753875096244137027ull},
                        {8, 100, 900, 2000, 4000, false, 0, 1, 459471099366338237ull},
                        {16, 100, 600, 1500, 3000, false, 1, 1, 494685049367021927ull},
                        {32, 0, 300, 1200, 0, false, 2, 3, 17296012865633695821ull},
                        {1024, 100, 200, 800, 1200, false, 0, 1, 8571822228191179070ull},
                        {1024, 0, 500, 900, 0, false, 3, 3, 14710592518866895860ull},
                        {2048, 300, 350, 450, 500, true, 0, 1, 6733827442811489443ull},
                        {4096, 50, 100, 500, 800, false, 1, 1, 2905729479215425591ull}};
  const float dtk = 100;  // 0.1 ns
  auto trace = [](int32_t N, int l, int32_t i) {
    if (l == 5) return i % 3 == 0 ? 3e38f : -3e38f;
    if (l == 6) return 0.0f;
    return 30 * std::sin(0.07f * float(i * (l + 1))) + float((i * 13 + l) % 17) - float(N % 5);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("N " + std::to_string(c.N) + " type " + std::to_string(c.type) + (c.notch ? " notch" : ""));
    uint64_t hash = 1469598103934665603ull;
    std::vector<std::vector<float>> in(8, std::vector<float>(size_t(c.N))), out = in;
    // Lane 5 overflows to infinities in the transform; lane 6 is all zeros.
    std::vector<const float*> sources;
    std::vector<float*> targets;
    for (int l = 0; l < 8; ++l) {
      auto x = std::make_unique<FilterArray>();
      auto y = std::make_unique<FilterArray>();
      x->fill(0);
      y->fill(0);
      for (int32_t i = 1; i <= c.N; ++i) in[size_t(l)][size_t(i - 1)] = (*x)[size_t(i)] = trace(c.N, l, i);
      FrequencyFilterTrace(*x, *y, c.N, dtk, c.f1, c.f2, c.f3, c.f4, c.notch, c.type, c.order);
      for (int32_t i = 1; i <= c.N; ++i) hash = (hash ^ std::bit_cast<uint32_t>((*y)[size_t(i)])) * 1099511628211ull;
      out[size_t(l)].assign((*y).begin() + 1, (*y).begin() + 1 + c.N);
      sources.push_back(in[size_t(l)].data());
      targets.push_back(in[size_t(l)].data());
    }
    EXPECT_EQ(hash, c.hash);
    // The eight traces at once, each filtered in place, give the same bits.
    ApplyFrequencyFilterWeights(
        CachedFourCornerWeights(c.N, dtk, c.f1, c.f2, c.f3, c.f4, c.notch, c.type, c.order), sources.data(),
        targets.data());
    for (int l = 0; l < 8; ++l)
      for (int32_t i = 0; i < c.N; ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(in[size_t(l)][size_t(i)]), std::bit_cast<uint32_t>(out[size_t(l)][size_t(i)]))
            << "lane " << l << " point " << i;
  }
}

TEST(TraceKernel, SpectrumStepWindowsAndPads) {
  UseTrace(500, 0.5f);
  CurrentStep.CurStepName = "trace-spectrum";
  CurrentStep.CurStepParam1 = 2;
  CurrentStep.CurStepValue1 = 0;
  CurrentStep.CurStepValue2 = 1000;
  KernelCall r;
  Fill(r, 500, [](int i) { return std::sin(0.3f * float(i)); });
  (*r.x)[700] = 1000;  // behind the trace: padding, not data
  r.Apply();
  EXPECT_TRUE(r.ownScale);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 1000.0f / (1024 * 0.5f));
  EXPECT_EQ(r.X(700), 0.0f);
  // The peak lies at 0.3 / (2 pi) cycles per sample.
  int peak = 1;
  for (int k = 1; k <= 512; ++k)
    if (r.Y(k) > r.Y(peak)) peak = k;
  EXPECT_NEAR(double(peak - 1) / 1024, 0.3 / (2 * std::numbers::pi), 1.0 / 1024);
}

TEST(TraceKernel, ResamplingByPowersOfTwo) {
  struct Case {
    float from, to;
    int32_t option;
    float dt;
    int n;
  };
  const Case cases[] = {{0.1f, 0.3f, 1, 0.4f, 25}, {0.4f, 0.1f, 1, 0.1f, 400}, {0.1f, 0.3f, 0, 0.3f, 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    UseTrace(100, c.from);
    CurrentStep.CurStepName = "resampling";
    CurrentStep.CurStepValue1 = c.to;
    CurrentStep.CurStepParam1 = c.option;
    KernelCall r;
    Fill(r, 100, [](int i) { return std::cos(0.05f * float(i)); });
    r.Apply();
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, c.dt);
    EXPECT_EQ(Profile.NumberOfSamples, c.n);
  }
  // Equal intervals give the trace back.
  auto x = std::make_unique<FilterArray>();
  auto y = std::make_unique<FilterArray>();
  x->fill(0);
  for (int i = 1; i <= 50; ++i) (*x)[size_t(i)] = float(i * i);
  ResampleTrace(*x, *y, 50, 0.7f, 0.7f);
  for (int i = 1; i <= 50; ++i) EXPECT_NEAR((*y)[size_t(i)], float(i * i), 1e-3f * float(i * i)) << i;
}

TEST(TraceKernel, ColouredNoiseIsRepeatableAndBandLimited) {
  UseTrace(256, 0.5f);
  CurrentStep.CurStepName = "add random noise";
  CurrentStep.CurStepValue1 = 50;   // percent
  CurrentStep.CurStepValue2 = 100;  // corner, MHz
  CurrentStep.CurStepValue3 = 10;   // largest amplitude
  CurrentStep.CurStepParam1 = 0;
  KernelCall first, second;
  RuntimeRandom.RandSeed = 1;
  first.Apply();
  RuntimeRandom.RandSeed = 1;
  second.Apply();
  double energy = 0;
  for (int i = 1; i <= 256; ++i) {
    EXPECT_EQ(first.Y(i), second.Y(i));
    energy += first.Y(i) * first.Y(i);
  }
  EXPECT_GT(energy, 0);
  // White noise stops at twice the corner's pair: nothing above it.
  auto spectrum = std::make_unique<FilterArray>();
  float df = 0;
  AmplitudeSpectrum(*first.y, *spectrum, 256, df, 0.5f);
  const int kc = 2 * int(100 * 0.5 * 256 * 0.001);
  for (int k = kc + 1; k <= 128; ++k) EXPECT_LT((*spectrum)[size_t(k)], 1e-5f) << k;
}

}  // namespace
