// The gain steps of the edit executor and their kernel routines; AGC, the
// gain function, dB curves, the energy-decay median and the minimum-phase
// operators against numpy and scipy (tests/scripts/gain_oracle.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <span>

#include "WholeFileTestSupport.h"
#include "core/NumericFft.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "processing/EditStepExecutor.h"
#include "processing/EditValueTable.h"
#include "processing/GainCurves.h"
#include "processing/InverseQ.h"
#include "processing/SpectraAttributes.h"
#include "processing/TraceKernel.h"
#include "state/EditValueTable.h"

namespace {

using oracle::Join;
using oracle::Numbers;

std::vector<float> Noise(int n, uint32_t seed, float scale = 100) {
  std::mt19937 gen(seed);
  std::normal_distribution<float> d(0, 1);
  std::vector<float> x(size_t(n) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) x[size_t(i)] = scale * d(gen) * float(std::exp(-0.01 * i));
  return x;
}

using ptest::Buffer;
using ptest::Range;

void UseTrace(int n, float dt, const char* unit = "ns") {
  Profile.NumberOfSamples = uint16_t(n);
  Profile.InputNumberOfSamples = n;
  Profile.TimeIncrement = dt;
  Profile.InputTimeIncrement = dt;
  Profile.StartTime = 0;
  Profile.TimeDimension = unit;
  Profile.DataFormatCode = 3;
}

std::vector<float> Tail(const std::vector<float>& x) { return std::vector<float>(x.begin() + 1, x.end()); }

// The result against the oracle's line, value by value.
testing::AssertionResult MatchesOracle(const std::vector<double>& got, const std::string& line, double tolerance) {
  const std::vector<double> ref = Numbers(line);
  if (ref.size() != got.size())
    return testing::AssertionFailure() << "oracle gave " << ref.size() << " values for " << got.size();
  const double e = ptest::RelativeError(got, ref);
  if (e >= tolerance) return testing::AssertionFailure() << "relative error " << e;
  return testing::AssertionSuccess();
}

// A trace loud (1e3 times) up to sample Loud and tiny (1e-9 times) behind it.
std::vector<float> LoudThenQuiet(std::vector<float> x, int Loud) {
  for (size_t i = 1; i < x.size(); ++i) x[i] *= int(i) <= Loud ? 1e3f : 1e-9f;
  return x;
}

TEST(GainOracle, AgcEqualsAMovingSumGainInNumpy) {
  struct Case {
    int n;
    float dt, window, level, peak, maxGain;
    int normalise, loud;  // loud: the trace is loud up to that sample, then quiet
  };
  const Case cases[] = {
      {400, 0.5f, 20, 1, 0, 1e6f, 0, 0},  {400, 0.5f, 20, 0, 0, 1e6f, 0, 0},   // level 0 counts as 1
      {300, 1.0f, 51, 2, 0, 5, 0, 0},     {257, 0.2f, 3, 1, 1000, 1e6f, 1, 0},  // gain limit, normalised peak
      {100, 1.0f, 1.4f, 1, 0, 1e6f, 0, 0},                                     // under two samples: a copy
      // Quiet windows after a strong event gain as much as their own sums say.
      {400, 0.5f, 20, 1, 0, 1e30f, 0, 100}, {400, 1.0f, 7, 1, 0, 1e30f, 0, 60},
  };
  std::vector<std::string> lines;
  std::vector<std::vector<float>> traces;
  for (const Case& c : cases) {
    traces.push_back(c.loud > 0 ? LoudThenQuiet(Noise(c.n, uint32_t(c.n)), c.loud) : Noise(c.n, uint32_t(c.n)));
    lines.push_back(oracle::Num(c.dt) + " " + oracle::Num(c.window) + " " + oracle::Num(c.level) + " " +
                    oracle::Num(c.peak) + " " + oracle::Num(c.maxGain) + " " + std::to_string(c.normalise) + " " +
                    std::to_string(c.n) + " " + Join(Tail(traces.back())));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("gain_oracle.py", "agc", lines, results));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    ResetProgramState();
    UseTrace(c.n, c.dt);
    auto x = Buffer(traces[i]);
    auto y = std::make_unique<FilterArray>();
    float window = c.window, level = c.level;
    ApplyAgcGain(*x, *y, window, c.normalise, c.peak, c.maxGain, c.n, level);
    EXPECT_TRUE(MatchesOracle(Range(*y, 1, c.n), results[i], 1e-5));
    EXPECT_EQ(level, c.level == 0 ? 1.0f : c.level);
  }
  // A trace of zeros stays zero.
  auto zero = std::make_unique<FilterArray>();
  zero->fill(0);
  auto y = std::make_unique<FilterArray>();
  y->fill(7);
  float window = 20, level = 1;
  ApplyAgcGain(*zero, *y, window, 0, 0, 1e6f, 100, level);
  EXPECT_EQ(Range(*y, 1, 100), std::vector<double>(100, 0.0));
}

// The AGC of its definition: every window summed on its own, with a test
// for each end, a fresh buffer per trace.
std::vector<float> PlainAgc(const std::vector<float>& x, int n, double dt, float window, float level, float maxGain,
                            bool integers) {
  std::vector<float> out(x.begin(), x.begin() + n + 1);
  const int64_t m = std::llrint(std::clamp(double(window) / dt, -1e9, 1e9));
  if (m < 2) return out;
  const int64_t h = m / 2;
  const auto at = [&](int64_t i) { return std::fabs(double(x[size_t(i)])); };
  double lead = 0;
  for (int64_t i = 1; i <= std::min<int64_t>(h + 1, n); ++i) lead += at(i);
  const double before = lead / double(h + 1);
  const auto fill = [&](int64_t i) { return i < 1 ? before : i > n ? at(n) : at(i); };
  std::vector<double> S(size_t(n) + 1, 0.0);
  for (int64_t i = 1; i <= n; ++i)
    for (int64_t j = i - h; j <= i + h; ++j) S[size_t(i)] += fill(j);
  double T = S[1];
  for (int64_t i = 2; i <= n; ++i)
    if (T < S[size_t(i)]) T = S[size_t(i)];
  for (int64_t i = 1; i <= n; ++i) {
    const double s = S[size_t(i)];
    double y = s > 0 ? x[size_t(i)] * std::min(double(maxGain), level * T / s) : 0.0;
    if (integers) y = std::clamp(std::nearbyint(y), -32000.0, 32000.0);
    out[size_t(i)] = float(y);
  }
  return out;
}

// The sums of one window in another order round apart by a few units of
// 2^-53; the gained sample then lies at most one float step away.
testing::AssertionResult WithinOneStep(float got, float want) {
  if (got == want || (std::isnan(got) && std::isnan(want))) return testing::AssertionSuccess();
  const double step = std::max(std::nextafter(std::fabs(want), INFINITY) - std::fabs(want),
                               std::nextafter(std::fabs(got), INFINITY) - std::fabs(got));
  if (std::isfinite(got) && std::isfinite(want) && std::fabs(double(got) - double(want)) <= step)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << got << " against " << want;
}

// Every sample of the plain window sums: windows inside the trace, at both
// ends, wider than the trace, integer rounding and limits, and the quiet
// windows of a trace loud at first.
TEST(GainCurve, AgcEqualsThePlainWindows) {
  struct Case {
    int n;
    float window;
    int format;
    float maxGain;
    int loud;
  };
  const Case cases[] = {{1024, 25, 3, 1e6f, 0}, {1024, 3, 3, 1e6f, 0},  {64, 200, 3, 1e6f, 0},
                        {64, 31.5f, 3, 1e6f, 0}, {500, 40, 2, 1e6f, 0},  {500, 40, 3, 2.5f, 0},
                        {7, 5, 3, 1e6f, 0},      {3, 2, 0, 1e6f, 0},     {600, 12, 3, 1e30f, 150},
                        {300, 200, 3, 1e30f, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " / " + std::to_string(c.window));
    ResetProgramState();
    UseTrace(c.n, 0.5f);
    Profile.DataFormatCode = c.format;
    std::vector<float> trace = Noise(c.n, uint32_t(c.n + c.format));
    // Equal magnitudes and zero stretches make ties and empty windows.
    for (int i = 1; i <= c.n; i += 5) trace[size_t(i)] = i % 2 ? 100.0f : -100.0f;
    for (int i = c.n / 2; i <= std::min(c.n, c.n / 2 + 8); ++i) trace[size_t(i)] = 0;
    if (c.loud > 0) trace = LoudThenQuiet(trace, c.loud);
    auto x = Buffer(trace);
    auto y = std::make_unique<FilterArray>();
    float window = c.window, level = 1.5f;
    ApplyAgcGain(*x, *y, window, 0, 0, c.maxGain, c.n, level);
    const std::vector<float> expected =
        PlainAgc(trace, c.n, 0.5, c.window, 1.5f, c.maxGain, c.format == 0 || c.format == 2);
    for (int i = 1; i <= c.n; ++i) ASSERT_TRUE(WithinOneStep((*y)[size_t(i)], expected[size_t(i)])) << i;
  }
}

// Up to kAgcLanes traces for ApplyAgcGainTraces, and their outputs.
struct AgcGroup {
  std::vector<std::unique_ptr<FilterArray>> in, out;
  const FilterArray* inPtr[kAgcLanes] = {};
  FilterArray* outPtr[kAgcLanes] = {};
  void Add(const std::vector<float>& trace) {
    const size_t l = in.size();
    in.push_back(Buffer(trace));
    out.push_back(std::make_unique<FilterArray>());
    inPtr[l] = in[l].get();
    outPtr[l] = out[l].get();
  }
};

// Traces gained together (their running sums side by side) keep the bits
// each has alone: every group size, windows inside and wider than the trace,
// integer rounding, normalising, a NaN and a window too short to gain.
TEST(GainCurve, AgcOfTracesTogetherEqualsEachAlone) {
  struct Case {
    int n;
    float window;
    int format, normalise;
  };
  const Case cases[] = {{1024, 25, 3, 0}, {300, 40, 2, 0}, {257, 3, 3, 1}, {64, 200, 3, 0}, {50, 0.6f, 3, 0}};
  for (const Case& c : cases) {
    for (int count = 1; count <= kAgcLanes; ++count) {
      SCOPED_TRACE(std::to_string(c.n) + " / " + std::to_string(c.window) + " / " + std::to_string(count));
      ResetProgramState();
      UseTrace(c.n, 0.5f);
      Profile.DataFormatCode = c.format;
      AgcGroup g;
      std::vector<std::unique_ptr<FilterArray>> alone;
      for (int l = 0; l < count; ++l) {
        std::vector<float> trace = Noise(c.n, uint32_t(c.n * 10 + l), float(l + 1) * 30);
        // Magnitudes far apart, so that the sums round and their order shows.
        if (l % 2 == 1)
          for (int i = 1; i <= c.n; ++i) trace[size_t(i)] = std::ldexp(trace[size_t(i)], (i * 37) % 81 - 40);
        // Ties and an empty stretch in some traces.
        for (int i = 1 + l; i <= c.n; i += 7) trace[size_t(i)] = l % 2 ? 50.0f : -50.0f;
        if (l % 3 == 0)
          for (int i = c.n / 3; i <= std::min(c.n, c.n / 3 + 12); ++i) trace[size_t(i)] = 0;
        // A NaN reaches the largest sum.
        if (l == 5) trace[size_t(c.n / 2)] = std::numeric_limits<float>::quiet_NaN();
        g.Add(trace);
        alone.push_back(std::make_unique<FilterArray>());
      }
      float window = c.window, level = 0, levelAlone = 0;
      ApplyAgcGainTraces(g.inPtr, g.outPtr, count, window, c.normalise, 500, 1e6f, c.n, level);
      for (int l = 0; l < count; ++l) {
        ApplyAgcGain(*g.in[size_t(l)], *alone[size_t(l)], window, c.normalise, 500, 1e6f, c.n, levelAlone);
        for (int i = 1; i <= c.n; ++i)
          ASSERT_EQ(std::bit_cast<uint32_t>((*g.out[size_t(l)])[size_t(i)]),
                    std::bit_cast<uint32_t>((*alone[size_t(l)])[size_t(i)]))
              << "trace " << l << " sample " << i;
      }
      EXPECT_EQ(level, levelAlone);
    }
  }
}

// Traces gained together move through rows of eight-lane vectors in blocks of eight
// samples; every lane keeps the plain window sums whatever the count, however
// many samples are left behind the last block, with the window reaching past
// both ends, a held gain, integer rounding, signed zeros, an infinite sample
// and magnitudes far apart.
TEST(GainCurve, AgcOfTracesTogetherEqualsThePlainWindows) {
  struct Case {
    int n;
    float window;
    int format;
    float maxGain;
  };
  const Case cases[] = {{7, 3, 3, 1e6f},     {9, 2, 3, 1e6f},      {20, 20, 3, 1e6f},   {203, 25, 3, 2.5f},
                        {203, 25, 2, 1e6f},  {1031, 25, 3, 1e6f},  {1030, 7.5f, 0, 4}, {100, 49.5f, 3, 1e6f}};
  for (const Case& c : cases) {
    for (int count = 2; count <= kAgcLanes; ++count) {
      SCOPED_TRACE(std::to_string(c.n) + " / " + std::to_string(c.window) + " / " + std::to_string(count));
      ResetProgramState();
      UseTrace(c.n, 0.5f);
      Profile.DataFormatCode = c.format;
      std::vector<std::vector<float>> traces;
      AgcGroup g;
      for (int l = 0; l < count; ++l) {
        std::vector<float> trace = Noise(c.n, uint32_t(c.n * 7 + l), float(l + 1) * 20);
        if (l % 2 == 1)
          for (int i = 1; i <= c.n; ++i) trace[size_t(i)] = std::ldexp(trace[size_t(i)], (i * 29) % 61 - 30);
        for (int i = 2 + l; i <= c.n; i += 9) trace[size_t(i)] = -0.0f;
        if (l == 3) trace[size_t(c.n / 2 + 1)] = std::numeric_limits<float>::infinity();
        traces.push_back(trace);
        g.Add(trace);
      }
      float window = c.window, level = 1.5f;
      ApplyAgcGainTraces(g.inPtr, g.outPtr, count, window, 0, 0, c.maxGain, c.n, level);
      const bool integers = c.format == 0 || c.format == 2;
      for (int l = 0; l < count; ++l) {
        const std::vector<float> expected =
            PlainAgc(traces[size_t(l)], c.n, 0.5, c.window, 1.5f, c.maxGain, integers);
        for (int i = 1; i <= c.n; ++i)
          ASSERT_TRUE(WithinOneStep((*g.out[size_t(l)])[size_t(i)], expected[size_t(i)]))
              << "trace " << l << " sample " << i;
      }
    }
  }
}

TEST(GainOracle, GainFunctionEqualsNumpyAndKeepsItsLimits) {
  struct Case {
    const char* unit;
    float nominal, v1, v2, v3, v4;
  };
  const Case cases[] = {
      {"ns", 200, 5, 1, 2, 1e6f},   // radar unit factors
      {"ms", 50, 0, 0.5f, 3, 40},   // gain limit V4
      {"ns", 200, 10, 0, 500, 1e30f},  // exponent capped at 30
  };
  const int n = 200;
  const float dt = 0.5f;
  const std::vector<float> trace = Noise(n, 11);
  std::vector<std::string> lines;
  std::vector<std::pair<float, float>> factors;
  for (const Case& c : cases) {
    ResetProgramState();
    UseTrace(n, dt, c.unit);
    Profile.NominalFrequency = c.nominal;
    auto x = Buffer(trace);
    auto y = std::make_unique<FilterArray>();
    float a = 0, f = 0;
    GetGainFunctionFactors(*x, *y, a, false, f);
    factors.emplace_back(a, f);
    lines.push_back(oracle::Num(dt) + " 0 " + oracle::Num(c.v1) + " " + oracle::Num(c.v2) + " " + oracle::Num(c.v3) +
                    " " + oracle::Num(c.v4) + " " + oracle::Num(a) + " " + oracle::Num(f) + " " + std::to_string(n) +
                    " " + Join(Tail(trace)));
  }
  EXPECT_FLOAT_EQ(factors[0].first, 0.0115074795f);
  EXPECT_FLOAT_EQ(factors[0].second, 0.2f);
  EXPECT_FLOAT_EQ(factors[1].first, 0.1150748f);
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("gain_oracle.py", "gainfn", lines, results));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    ResetProgramState();
    UseTrace(n, dt, c.unit);
    CurrentStep.CurStepValue1 = c.v1;
    CurrentStep.CurStepValue2 = c.v2;
    CurrentStep.CurStepValue3 = c.v3;
    CurrentStep.CurStepValue4 = c.v4;
    auto x = Buffer(trace);
    auto y = std::make_unique<FilterArray>();
    ApplyGainFunction(*x, *y, factors[i].first, factors[i].second);
    EXPECT_TRUE(MatchesOracle(Range(*y, 1, n), results[i], 1e-5));
    for (int s = 1; s <= n; ++s) {
      const double g = trace[size_t(s)] != 0 ? (*y)[size_t(s)] / trace[size_t(s)] : 1;
      EXPECT_LE(g, std::min(double(c.v4), 1e14) * 1.0001);
    }
  }
}

// Without a nominal frequency the frequency factor comes from the strongest
// half period: the run of samples of the peak's sign around the first largest
// |x| (samples 5..8 here, bounded by 4 and 9) gives c = 5 dt and F = 1000 / c,
// shown on request with the radar or seismic unit. A depth unit takes the
// attenuation from the distance unit and keeps the frequency factor 1.
TEST(GainCurve, GainFunctionFactorsFromTheDominantHalfPeriod) {
  struct Case {
    const char* unit;
    const char* distance;
    float attenuation, frequency;
    const char* message;
  };
  const Case cases[] = {{"ns", "METER", 0.0115074795f, 0.4f, "calculated frequency:       400 MHZ"},
                        {"ms", "METER", 0.1150748f, 0.4f, "calculated frequency:       400 HZ"},
                        {"m", "CM", 0.01f, 1.0f, "calculated frequency:       400 HZ"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    ResetProgramState();
    ScopedScriptedPrompter prompter;
    UseTrace(20, 0.5f, c.unit);
    Profile.DistanceDimension = c.distance;
    Profile.NominalFrequency = 0;
    auto x = std::make_unique<FilterArray>(), y = std::make_unique<FilterArray>();
    x->fill(0);
    const float trace[] = {0, 0, 0.5f, -1, 1, 2, 3, 3, -1, -2, 0};  // samples 1..11; the first 3 is the peak
    for (size_t i = 0; i < std::size(trace); ++i) (*x)[i + 1] = trace[i];
    float attenuation = 0, frequency = 0;
    GetGainFunctionFactors(*x, *y, attenuation, true, frequency);
    EXPECT_FLOAT_EQ(attenuation, c.attenuation);
    EXPECT_FLOAT_EQ(frequency, c.frequency);
    EXPECT_TRUE(prompter->sawText(c.message));
    // Not shown unless asked.
    prompter->clear();
    GetGainFunctionFactors(*x, *y, attenuation, false, frequency);
    EXPECT_TRUE(prompter->shown.empty());
  }
}

TEST(GainOracle, DecibelCurveEqualsNumpyInterp) {
  struct Case {
    std::vector<int32_t> positions;
    std::vector<float> values;
  };
  const Case cases[] = {{{10, 50, 120}, {0, 12, -6}}, {{1, 200}, {-20, 20}}, {{30}, {6}}, {{-5, 80, 81, 300}, {3, 9, 0, 18}}};
  const int n = 150;
  std::vector<std::string> lines;
  for (const Case& c : cases) {
    lines.push_back(std::to_string(n) + " " + std::to_string(c.positions.size()) + " " + Join(c.positions) + " " + Join(c.values));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("gain_oracle.py", "interp", lines, results));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    ResetProgramState();
    UseTrace(n, 1);
    std::vector<int32_t> p = {0};
    std::vector<float> g = {0};
    p.insert(p.end(), cases[i].positions.begin(), cases[i].positions.end());
    g.insert(g.end(), cases[i].values.begin(), cases[i].values.end());
    auto gains = std::make_unique<FilterArray>();
    InterpolateGainCurve(*gains, p, g, int32_t(cases[i].positions.size()), true);
    EXPECT_TRUE(MatchesOracle(Range(*gains, 1, n), results[i], 1e-6));
  }
}

TEST(GainCurve, PointsAtOnePositionAndAnEmptyCurve) {
  UseTrace(6, 1);
  auto gains = std::make_unique<FilterArray>();
  // Two points at sample 3: the first one's value there, then towards the third.
  const std::vector<int32_t> p = {0, 3, 3, 5};
  const std::vector<float> g = {0, 2, 8, 4};
  InterpolateGainCurve(*gains, p, g, 3, false);
  EXPECT_EQ(Range(*gains, 1, 6), (std::vector<double>{2, 2, 2, 6, 4, 4}));
  InterpolateGainCurve(*gains, p, g, 0, false);
  EXPECT_EQ(Range(*gains, 1, 6), std::vector<double>(6, 1.0));
}

TEST(GainCurve, StripesScaleTheirPatternInsideTheRanges) {
  struct Case {
    float v4;
    int32_t trace;
    std::vector<double> expected;  // factors of samples 1..8
  };
  // V1 = 2, V2 = 3, V3 = 4; samples 2..7 of traces 2..9.
  const Case cases[] = {
      {-1, 4, std::vector<double>(8, 2.0)},  // whole even trace
      {-1, 5, std::vector<double>(8, 1.0)},
      {-1, 10, std::vector<double>(8, 1.0)},  // outside the traces
      {1, 3, {1, 2, 1, 2, 1, 2, 1, 1}},
      {6, 3, {1, 2, 3, 4, 1, 2, 3, 1}},
      {7, 3, {1, 2, 3, 4, 4, 3, 2, 1}},
      {0, 3, std::vector<double>(8, 1.0)},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    UseTrace(8, 1);
    CurrentStep.CurStepValue1 = 2;
    CurrentStep.CurStepValue2 = 3;
    CurrentStep.CurStepValue3 = 4;
    CurrentStep.CurStepValue4 = c.v4;
    CurrentStep.CurStepParam1 = 2;
    CurrentStep.CurStepParam2 = 7;
    CurrentStep.CurStepParam3 = 2;
    CurrentStep.CurStepParam4 = 9;
    auto x = std::make_unique<FilterArray>();
    x->fill(1);
    auto y = std::make_unique<FilterArray>();
    CompensateStripes(*x, *y, c.trace, 8);
    std::vector<double> expected = c.expected;
    if (c.v4 < 0) expected.front() = expected.back() = 1;
    EXPECT_EQ(Range(*y, 1, 8), expected) << c.v4 << " trace " << c.trace;
  }
}

// The minimum-phase operator of one sample against a homomorphic
// construction, and a zero-phase one symmetric in lag.
TEST(GainOracle, MinimumPhaseOperatorEqualsNumpyHomomorphicConstruction) {
  struct Case {
    int N, K;
    float t;  // the sample's time in base units
  };
  const Case cases[] = {{64, 20, 3}, {256, 100, 40}, {128, 63, 0}};
  std::vector<std::string> lines;
  std::vector<std::vector<float>> operators;
  for (const Case& c : cases) {
    ResetProgramState();
    UseTrace(c.N / 2, 1);
    std::vector<float> s(size_t(2 * c.N) + 1, 0.0f);
    QCompensationAmplitude(s, int32_t(c.t) + 1, c.K, 1.0f / float(c.N), 50, 0, 0, 0, c.N);
    std::vector<float> a;
    for (int k = 1; k <= c.K; ++k) a.push_back(s[size_t(2 * (k + 1) - 1)]);
    lines.push_back(std::to_string(c.N) + " " + std::to_string(c.K) + " " + Join(a));
    MinimumPhaseFromAmplitude(s, c.K, c.N);
    ApplySpectrumPhase(s, c.K, c.N);
    ASSERT_TRUE(Fft(s, c.N, -1));
    std::vector<float> op;
    for (int j = 1; j <= c.N; ++j) op.push_back(s[size_t(2 * j - 1)]);
    operators.push_back(op);
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("gain_oracle.py", "minphase", lines, results));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const std::vector<double> got(operators[i].begin(), operators[i].end());
    EXPECT_TRUE(MatchesOracle(got, results[i], 2e-4));
  }
  // Zero phase: lag j and lag N + 2 - j agree.
  ResetProgramState();
  UseTrace(32, 1);
  Profile.TimeIncrement = 1;
  CurrentStep.CurStepValue1 = 0.3f;
  CurrentStep.CurStepValue4 = 100;
  CurrentStep.CurStepParam2 = 1;
  Profile.TimeDimension = "s";
  InverseQDesign d;
  ASSERT_TRUE(d.Build(1e-4f));
  for (int j = 2; j <= d.N / 2; ++j) EXPECT_NEAR(d.Operators.At(10, j), d.Operators.At(10, d.N + 2 - j), 1e-3) << j;
}

TEST(InverseQ, SizesAndTheGainLimit) {
  ResetProgramState();
  UseTrace(1000, 1);
  int32_t N = 0, bin = 0;
  float df = 0;
  QCompensationFftSize(N, bin, df, 0.1f);
  EXPECT_EQ(N, 2048);  // 1024 is below 1.2 n
  EXPECT_NEAR(df, 1.0 / 2048, 1e-9);
  EXPECT_EQ(bin, 206);
  // thr = 1 allows no gain: one sample of full band, then the corner drops to 1.
  int32_t length = 0;
  QCompensationOperatorLength(length, 50, 0, 0, 0.1f, 1);
  EXPECT_EQ(length, 1);
  float Q = 50, alpha = 0, v = 0, fmax = 0.1f, thr = 1;
  QCompensationCornerBin(2, bin, N, df, Q, alpha, v, fmax, thr);
  EXPECT_EQ(bin, 1);
}

TEST(InverseQ, OperatorsThatDoNotFitAreRefused) {
  ResetProgramState();
  ScopedScriptedPrompter prompter;
  FakeSystemInfo machine;
  machine.available = 1 << 20;
  SystemInfo* before = SetSystemInfo(&machine);
  UseTrace(2000, 1);
  CurrentStep.CurStepValue1 = 0.2f;
  CurrentStep.CurStepValue4 = 50;
  InverseQDesign d;
  EXPECT_FALSE(d.Build(1e-4f));  // 2000 x 4096 singles
  EXPECT_TRUE(prompter->sawText("not enough memory"));
  EXPECT_EQ(d.Operators.Samples(), 0);
  SetSystemInfo(before);
}

class GainStepTest : public wtest::EditStepTest {
 protected:
  bool Run() { return wtest::EditStepTest::Run() && handled && !errorFlag; }
};

float Wave(int t, int s) { return float((t + 1) * 10) * std::sin(0.3f * float(s)) * std::exp(-0.02f * float(s)) + float(t); }

using wtest::SetEditRows;

// The energy-decay curve of a whole file against scipy's median filter.
TEST_F(GainStepTest, EnergyDecayCurveEqualsScipyMedian) {
  const int traces = 6, n = 300;
  MakeProfile(traces, n, Wave);
  std::vector<float> all;
  for (int t = 1; t <= traces; ++t)
    for (int s = 1; s <= n; ++s) all.push_back(Wave(t, s));
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("gain_oracle.py", "decay",
                               {"2.5 " + std::to_string(traces) + " " + std::to_string(n) + " " + Join(all)}, results));
  float scale = 2.5f;
  ASSERT_TRUE(ComputeEnergyDecayCurve(Files.DataFileNames[1], scale));
  ASSERT_EQ(EditValueTable.EditValueCount, n);
  std::vector<double> got;
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(EditValueTable.GainCurveSamples[size_t(i)], i);
    got.push_back(EditValueTable.EditValuePositions[size_t(i)]);
  }
  EXPECT_TRUE(MatchesOracle(got, results[0], 1e-5));
  // The step multiplies each trace by that curve.
  Step("energy decay", 2.5f);
  ASSERT_TRUE(Run());
  const wtest::WrittenProfile out = Output();
  ASSERT_EQ(out.data.size(), size_t(traces));
  for (int s = 1; s <= n; s += 37)
    EXPECT_NEAR(out.data[2][size_t(s - 1)], Wave(3, s) * got[size_t(s - 1)], 1e-3 * std::fabs(got[size_t(s - 1)]) + 1e-4);
}

TEST_F(GainStepTest, HeaderGainCurveIsRemovedAndManualCurveStored) {
  // Three header points, 6, 12 and 18 dB at 5, 10 and 20 ns: samples 11, 21
  // and 41 of 0.5 ns from 0 ns.
  MakeProfile(2, 60, [](int, int) { return 1.0f; });
  Profile.GainValueCount = 3;
  const float times[] = {0, 5, 10, 20}, dbs[] = {0, 6, 12, 18};
  for (int k = 1; k <= 3; ++k) {
    Profile.GainValueTimes[size_t(k)] = times[k];
    Profile.GainValueDecibels[size_t(k)] = dbs[k];
  }
  RewriteInputHeader();
  SaveCurrentHeaderGlobals();
  Step("remove header gain");
  ASSERT_TRUE(Run());
  wtest::WrittenProfile out = Output();
  EXPECT_EQ(out.header.GainValueCount, 0);
  EXPECT_EQ(out.header.GainValueDecibels[1], 0);
  const auto factor = [](double db) { return std::pow(10.0, db / 20); };
  EXPECT_NEAR(out.data[0][4], factor(-6), 1e-6);    // before the first point
  EXPECT_NEAR(out.data[0][15], factor(-9), 1e-6);   // halfway from 11 to 21
  EXPECT_NEAR(out.data[1][59], factor(-18), 1e-6);  // behind the last

  // Ten manual rows: eight reach the header, all ten the samples.
  std::vector<std::pair<int32_t, float>> rows;
  for (int k = 1; k <= 10; ++k) rows.emplace_back(k * 5, float(k));
  SetEditRows(rows);
  CurrentStep.ProcessingLabelNumber = 2;
  MakeProcessedFileNames();
  Step("manual gain (y)");
  ASSERT_TRUE(Run());
  out = Output();
  EXPECT_EQ(out.header.GainValueCount, 8);
  EXPECT_FLOAT_EQ(out.header.GainValueTimes[8], 39 * 0.5f);
  EXPECT_FLOAT_EQ(out.header.GainValueDecibels[8], 8);
  EXPECT_NEAR(out.data[0][54], factor(10), 1e-5);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue2, 10);
}

// Every amplitude step with CurStepParam8 = 1 changes output traces 2..4 only
// (the window gain is not bound to the range); an all-zero trace stays zero.
TEST_F(GainStepTest, TraceRangeRuleOfTheGainFamily) {
  struct Case {
    const char* name;
    float v1, v2, v3, v4;
    int32_t p1, p5;
    bool ranged;
  };
  const Case cases[] = {
      {"AGC-Gain", 5, 1, 1e6f, 0, 0, 0, true},
      {"compensate stripes", 2, 0, 0, 1, 1, 0, true},
      {"timedependent decon.", 200, 0, 0, 30, 10, 0, true},
      {"trace normalize", 0, 0, 0, 0, 0, 0, true},
      {"gain function", 0, 0, 1, 1e6f, 0, 0, true},
      {"div. compensation", 2, 0, 0, 0, 1, 0, true},
      {"scaled windowgain(x)", 1, 10, 0, 0, 0, 0, false},
  };
  const auto sample = [](int t, int s) { return t == 4 ? 0.0f : Wave(t, s); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    MakeProfile(5, 40, sample);
    Profile.NominalFrequency = 100;
    Step(c.name, c.v1, c.v2, c.v3, c.v4, c.p1);
    CurrentStep.CurStepParam5 = c.p5;
    CurrentStep.CurStepParam8 = 1;
    CurrentStep.CurStepParam3 = 2;
    CurrentStep.CurStepParam4 = 4;
    if (std::string(c.name) == "compensate stripes") {
      CurrentStep.CurStepParam2 = 40;
      CurrentStep.CurStepParam3 = 2;
      CurrentStep.CurStepParam4 = 4;
    }
    ASSERT_TRUE(Run());
    const wtest::WrittenProfile out = Output();
    ASSERT_EQ(out.data.size(), 5u);
    for (int t = 1; t <= 5; ++t) {
      bool same = true;
      for (int s = 1; s <= 40; ++s) same = same && out.data[size_t(t - 1)][size_t(s - 1)] == sample(t, s);
      const bool inside = t >= 2 && t <= 4;
      if (t == 4) {
        EXPECT_TRUE(same) << "zero trace";
      } else {
        EXPECT_EQ(same, c.ranged && !inside) << "trace " << t;
      }
    }
  }
}

// The executor reads AGC traces ahead and gains them in groups; every output
// trace is the one gained alone (or, outside the trace range, the input),
// with its own header, whether the groups are full, cut by the range or by
// the end of the file.
TEST_F(GainStepTest, AgcStepGainsEveryTraceAsAlone) {
  const int traces = 21, n = 90;
  const auto sample = [](int t, int s) { return t == 6 ? 0.0f : Wave(t, s) * float(1 + t % 4); };
  for (const bool ranged : {false, true}) {
    SCOPED_TRACE(ranged ? "trace range 3..13" : "all traces");
    ResetProgramState();
    MakeProfile(traces, n, sample, [](int t, TTraceRecordWithSamples& h) { h.ShotX = 100.0 + t; });
    Step("AGC-Gain", 6, 1.5f, 1e6f, 0);
    if (ranged) {
      CurrentStep.CurStepParam8 = 1;
      CurrentStep.CurStepParam3 = 3;
      CurrentStep.CurStepParam4 = 13;
    }
    ASSERT_TRUE(Run());
    const wtest::WrittenProfile out = Output();
    ASSERT_EQ(out.data.size(), size_t(traces));
    for (int t = 1; t <= traces; ++t) {
      SCOPED_TRACE(t);
      auto x = std::make_unique<FilterArray>();
      x->fill(0);
      for (int s = 1; s <= n; ++s) (*x)[size_t(s)] = sample(t, s);
      auto y = std::make_unique<FilterArray>();
      float window = 6, level = 1.5f;
      UseTrace(n, 0.5f);
      if (ranged && (t < 3 || t > 13))
        *y = *x;
      else
        ApplyAgcGain(*x, *y, window, 0, 0, 1e6f, n, level);
      EXPECT_EQ(Range(*y, 1, n), std::vector<double>(out.data[size_t(t - 1)].begin(), out.data[size_t(t - 1)].end()));
      EXPECT_EQ(out.traces[size_t(t - 1)].TraceNumber, t);
      EXPECT_EQ(out.traces[size_t(t - 1)].ShotX, 100.0 + t);
    }
  }
}

// The edit executor builds the inverse-Q operators once; the result equals// The edit executor builds the inverse-Q operators once; the result equals
// operators built afresh for every trace.
TEST_F(GainStepTest, InverseQOperatorsBuiltOncePerRunGiveTheSameTraces) {
  const int traces = 4, n = 120;
  MakeProfile(traces, n, Wave);
  Step("timedependent decon.", 400, 0.1f, 0.001f, 20, 30);
  CurrentStep.CurStepParam4 = 2;
  ASSERT_TRUE(Run());
  const wtest::WrittenProfile out = Output();
  ASSERT_EQ(out.data.size(), size_t(traces));
  for (int t = 1; t <= traces; ++t) {
    InverseQDesign fresh;
    ASSERT_TRUE(fresh.Build(30 * 0.0001f));
    auto x = std::make_unique<FilterArray>();
    x->fill(0);
    for (int s = 1; s <= n; ++s) (*x)[size_t(s)] = Wave(t, s);
    auto y = std::make_unique<FilterArray>();
    fresh.Apply(*x, *y);
    EXPECT_EQ(Range(*y, 1, n), std::vector<double>(out.data[size_t(t - 1)].begin(), out.data[size_t(t - 1)].end()))
        << t;
  }
}

TEST_F(GainStepTest, WindowGainUsesTheLevelOfEachEnsemble) {
  // Ensemble 1: traces 1-2 of amplitude 1; ensemble 2: traces 3-4 of amplitude 3.
  MakeProfile(4, 20, [](int t, int s) { return (t <= 2 ? 1.0f : 3.0f) * (s % 2 ? 1.0f : -1.0f) * float(t); },
              [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t <= 2 ? 1 : 2; });
  Step("scaled windowgain(x)", 0, 9.5f, 0, 0, 1);
  ASSERT_TRUE(Run());
  const wtest::WrittenProfile out = Output();
  // Each trace scaled to its own mean 1, then to its ensemble's mean level.
  EXPECT_NEAR(std::fabs(out.data[0][3]), 1.5, 1e-5);
  EXPECT_NEAR(std::fabs(out.data[3][3]), 10.5, 1e-5);
  EXPECT_NEAR(CurrentStep.CurStepValue3, (1 + 2 + 9 + 12) / 4.0, 1e-5);
}

// Two lines of one waveform, the second three times as strong.
TEST_F(GainStepTest, NormalisationToALevelOfTheProfileOrOfEachLine) {
  const auto sample = [](int t, int s) { return (t <= 3 ? 1.0f : 3.0f) * std::sin(0.8f * float(s)); };
  const auto lines = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t <= 3 ? 1 : 2; };
  // The whole profile to level 10 in 2..28 ns: one factor for every trace.
  MakeProfile(6, 64, sample, lines);
  std::vector<double> E;
  auto work = std::make_unique<FilterArray>();
  ComputeMeanEnvelope(Files.DataFileNames[1], E, *work, 6, 1, false, 0);
  double mean = 0;
  for (int i = 5; i <= 57; ++i) mean += E[size_t(i)];
  mean /= 53;
  Step("normalize profiles", 0, 2, 28, 10);
  ASSERT_TRUE(Run());
  wtest::WrittenProfile out = Output();
  for (int t : {1, 5}) EXPECT_NEAR(out.data[size_t(t - 1)][19] / sample(t, 20), 10 / mean, 1e-4) << t;

  // Each line of the 3D file to the data set's level: factors 2 and 2/3.
  ResetProgramState();
  MakeProfile(6, 64, sample, lines);
  CurrentStep.ProcessingLabelNumber = 2;
  MakeProcessedFileNames();
  Step("normalize 3D-file", 0, 2, 28);
  ASSERT_TRUE(Run());
  out = Output();
  EXPECT_NEAR(out.data[1][19] / sample(2, 20), 2.0, 0.06);
  EXPECT_NEAR(out.data[4][19] / sample(5, 20), 2.0 / 3, 0.02);
}

// Every run of one ensemble number is a line (also when a number comes
// back), scaled to the file's mean: rows at its first and last trace.
TEST_F(GainStepTest, LineScaleFactorsOfA3DFile) {
  const std::vector<std::pair<int, float>> lines = {{1, 1}, {1, 1}, {2, 2}, {2, 2}, {2, 2}, {1, 4}};
  MakeProfile(6, 20, [&](int t, int s) { return lines[size_t(t - 1)].second * (s % 2 ? 1.0f : -1.0f); },
              [&](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = lines[size_t(t - 1)].first; });
  Profile.ProfileStart = 10;
  Profile.TraceIncrement = 0.5f;
  Step("manual gain (x)", 1, 5);
  ASSERT_TRUE(ComputeLineScaleFactors3D(Files.DataFileNames[1]));
  // Mean 12 / 6 = 2 over the three lines' means 1, 2 and 4.
  const std::vector<std::pair<float, float>> expected = {{10, 2}, {10.5f, 2}, {11, 1}, {12, 1}, {12.5f, 0.5f},
                                                          {12.5f, 0.5f}};
  ASSERT_EQ(EditValueTable.EditValueCount, int32_t(expected.size()));
  for (size_t r = 0; r < expected.size(); ++r) {
    EXPECT_FLOAT_EQ(EditValueTable.EditValuePositions[r + 1], expected[r].first) << r;
    EXPECT_FLOAT_EQ(EditValueTable.EditValues[r + 1], expected[r].second) << r;
  }
  // A file that cannot be read empties the table and fails.
  EXPECT_FALSE(ComputeLineScaleFactors3D(Files.DataFileNames[1] + ".missing"));
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
}

}  // namespace
