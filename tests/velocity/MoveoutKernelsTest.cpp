// The vectorised moveout loops of the velocity analysis and the NMO view
// against the plain time rule of MoveoutTime.h, for time steps whose inverse
// is and is not exact; the window sums against plain sums, also in quiet
// windows of a loud trace; the wide semblance kernel against the plain one
// and both against the rasters recorded from them; and
// a drag's step-by-step NMO view against a full recompute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "velocity/MoveoutTime.h"
#include "velocity/VelocityAnalysis.h"
#include "VelocityTestSupport.h"
#include "support/Fnv.h"

namespace {

TNmoGather TestGather(int32_t samples, int32_t traces, double start, double dt, double dx) {
  TNmoGather g;
  g.Samples = samples;
  g.Traces = traces;
  g.StartTime = start;
  g.TimeIncrement = dt;
  g.TraceIncrement = dx;
  g.Values.resize(size_t(samples) * size_t(traces));
  // Every sample distinct, so that a moveout one sample off shows.
  for (size_t i = 0; i < g.Values.size(); ++i) g.Values[i] = float(std::sin(double(i) * 0.731) + double(i) * 1e-4);
  return g;
}

TNmoModel ThreeLayers() {
  TNmoModel m;
  const float depth[] = {0, 5, 5, 15, 15, 30, 30};
  const float vel[] = {0.1f, 0.1f, 0.12f, 0.12f, 0.15f, 0.15f, 0.15f};
  for (int r = 1; r <= 7; ++r) m.Depths[size_t(r)] = depth[r - 1], m.Velocities[size_t(r)] = vel[r - 1];
  m.Count = 7;
  return m;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

TNmoModel Homogeneous(float v) {
  TNmoModel m;
  m.Count = 3;
  m.Depths[2] = m.Depths[3] = m.Depths[4] = 10000;
  for (int r = 1; r <= 4; ++r) m.Velocities[size_t(r)] = v;
  return m;
}

struct RuleCase {
  const char* name;
  double start, dt, dx;
  double velocity;  // 0: the three layers
};
constexpr double kNineAndAHalf = 2 / 9.5;
// 0.5 has an exact inverse; 0.1 and 0.3 do not. In the last case sample 11
// of trace 2 moves out to 3-4-5 time 5 = sample 20.5 by the quotient, but
// to just below the half with the reciprocal.
const RuleCase kRuleCases[] = {{"exact inverse", 4, 0.5, 0.05, 0},
                               {"inexact inverse", 2, 0.1, 0.013, 0},
                               {"negative start", -1.3, 0.3, 0.07, 0},
                               {"a half by the quotient only", 3 - 10 * kNineAndAHalf, kNineAndAHalf, 4, 1}};

}  // namespace

TEST(MoveoutKernels, NmoViewTakesTheSampleOfTheTimeRule) {
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(c.name);
    const TNmoGather g = TestGather(400, 40, c.start, c.dt, c.dx);
    const TNmoModel m = c.velocity > 0 ? Homogeneous(float(c.velocity)) : ThreeLayers();
    TNmoCorrectionSettings s;
    s.LastTrace = g.Traces;
    std::vector<float> corrected, stack;
    int32_t used = 0;
    ASSERT_TRUE(NmoCorrectGather(g, m, s, corrected, used, stack));
    ASSERT_EQ(used, g.Traces);
    const TModelLayers layers = ModelLayers(m, TNmoUnits{}, m.Count / 2);
    int mismatches = 0;
    for (int32_t k = 1; k <= g.Traces; ++k)
      for (int32_t q = 1; q <= g.Samples; ++q) {
        const double a = MoveoutSampleTime(q, g.StartTime, g.TimeIncrement);
        const double V = ModelRmsVelocityAt(layers, a);
        const double x = (k - 1) * g.TraceIncrement;
        const double t = a > 0 && V > 0 ? std::sqrt(a * a + x * x * (1.0 / (V * V))) : a;
        const int32_t n = MoveoutSampleIndex(t, g.StartTime, g.TimeIncrement, g.Samples);
        const float want = n > 0 ? g.Trace(k)[n - 1] : 0.0f;
        if (corrected[size_t(k - 1) * size_t(g.Samples) + size_t(q - 1)] != want) ++mismatches;
      }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(MoveoutKernels, SemblanceWindowsSumTheSamplesOfTheTimeRule) {
  for (const RuleCase& c : kRuleCases) {
    // The gather as it is, and loud (1000) in its first 60 samples and tiny
    // (1e-7) after them: windows summed over the whole trace at once would
    // lose the quiet ones to the loud.
    for (const bool loud : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (loud ? ", loud then quiet" : ""));
      TNmoGather g = TestGather(300, 30, c.start, c.dt, c.dx);
      if (loud)
        for (int32_t k = 1; k <= g.Traces; ++k)
          for (int32_t i = 1; i <= g.Samples; ++i)
            g.Values[size_t(k - 1) * size_t(g.Samples) + size_t(i - 1)] *= i <= 60 ? 1000.0f : 1e-7f;
      TAnalysisSettings s;
      s.LastTrace = g.Traces;
      const std::vector<int32_t> traces = SelectedAnalysisTraces(s, g.Traces);
      const int32_t W = 5;
      TMoveoutWindowData padded;
      PadAnalysisTraces(g, traces, padded);
      for (double v : {0.07, 0.1, 0.13, c.velocity}) {
        if (!(v > 0)) continue;
        std::vector<double> num, den, out;
        SumMoveoutWindow(kSemblance, g, s, traces, padded, v, W, num, den, out);
        ASSERT_EQ(num.size(), size_t(g.Samples));
        std::vector<double> cnum, cden, correlation;
        SumMoveoutWindow(kCorrelation, g, s, traces, padded, v, W, cnum, cden, correlation);
        // The plain sums: window element a of sample i runs i - 2 .. i + 2
        // (mode 1), i .. i + 4 (mode 2).
        const auto element = [&](int32_t e, double& S, double& Q) {
          const double t0 = std::max(0.0, MoveoutSampleTime(e, g.StartTime, g.TimeIncrement));
          S = Q = 0;
          for (int32_t k : traces) {
            const double x = (k - 1) * g.TraceIncrement;
            const int32_t n = MoveoutSampleIndex(std::sqrt(t0 * t0 + x * x / (v * v)), g.StartTime,
                                                 g.TimeIncrement, g.Samples);
            const double value = n > 0 ? g.Trace(k)[n - 1] : 0.0;
            S += value;
            Q += value * value;
          }
        };
        for (int32_t i = 1; i <= g.Samples; ++i) {
          double a = 0, b = 0, product = 0, size = 0;
          for (int32_t e = i - W / 2; e <= i + W / 2; ++e) {
            double S, Q;
            element(e, S, Q);
            a += S * S;
            b += Q;
          }
          for (int32_t e = i; e < i + W; ++e) {
            double S, Q;
            element(e, S, Q);
            product += S * S - Q;
            size += S * S + Q;
          }
          // Sums of at most W terms each, in another order: a few units in
          // the last place of the window's own sums, however loud the
          // trace is elsewhere.
          ASSERT_NEAR(num[size_t(i - 1)], a, 1e-13 * a) << "sample " << i << " velocity " << v;
          ASSERT_NEAR(den[size_t(i - 1)], b, 1e-13 * b) << "sample " << i << " velocity " << v;
          ASSERT_NEAR(correlation[size_t(i - 1)], std::max(product, 0.0), 1e-13 * size)
              << "sample " << i << " velocity " << v;
        }
      }
    }
  }
}

namespace {

struct WideCase {
  const char* name;
  int32_t samples, traces;
  double start, dt, dx, cmp;
  float minVelocity, maxVelocity, step, window;
  int32_t traceStep = 1;
};

// The cases of the time rule (and the half only the quotient gives at its
// own velocity), a CMP in the middle (offsets of both signs), gathers of one
// trace and of a length that leaves a short last block, trial velocities so
// slow that the moveout leaves the trace, times too long for singles to
// place a sample or for their rounding to keep steps of dt, and a gather of
// the size the window meets.
std::vector<WideCase> WideCases() {
  std::vector<WideCase> cases;
  for (const RuleCase& c : kRuleCases)
    cases.push_back({c.name, 300, 30, c.start, c.dt, c.dx, 0, 0.05f, 0.2f, 0.01f, float(5 * c.dt)});
  const RuleCase& half = kRuleCases[3];
  cases.push_back({"at the velocity of the half", 300, 30, half.start, half.dt, half.dx, 0, 1.0f, 1.2f, 0.1f,
                   float(5 * half.dt)});
  cases.push_back({"CMP in the middle", 517, 41, 0, 0.4, 0.1, 2, 0.06f, 0.3f, 0.02f, 2.0f});
  cases.push_back({"one trace", 77, 1, 1, 0.5, 0.05, 0, 0.05f, 0.15f, 0.05f, 0.5f});
  cases.push_back({"leaving the trace", 200, 25, 4, 0.5, 0.5, 0, 0.001f, 0.005f, 0.001f, 3.5f});
  cases.push_back({"times beyond singles", 300, 20, 3e7, 0.001, 0.05, 0, 0.05f, 0.2f, 0.05f, 0.005f});
  cases.push_back({"times far beyond the step", 300, 20, 1e15, 0.001, 0.05, 0, 0.05f, 0.2f, 0.05f, 0.005f});
  cases.push_back({"every third trace", 1500, 90, 4, 0.5, 0.05, 0, 0.05f, 0.15f, 0.0005f, 2.5f, 3});
  return cases;
}

TAnalysisSettings WideSettings(const WideCase& c, int32_t traces) {
  TAnalysisSettings s;
  s.LastTrace = traces;
  s.TraceStep = c.traceStep;
  s.MinVelocity = c.minVelocity;
  s.MaxVelocity = c.maxVelocity;
  s.VelocityStep = c.step;
  s.TimeWindow = c.window;
  s.CmpPosition = c.cmp;
  return s;
}

uint64_t RasterHash(const TAnalysisRaster& r) {
  uint64_t hash = vtest::Fnv(vtest::kFnvOffset, r.Values.data(), r.Values.size() * sizeof(float));
  hash = vtest::Fnv(hash, &r.MinValue, sizeof(float));
  return vtest::Fnv(hash, &r.MaxValue, sizeof(float));
}

}  // namespace

// The wide semblance kernel (sixteen elements at a time, positions estimated
// in singles) gives the plain kernel's bits.
TEST(MoveoutKernels, WideRastersGiveThePlainBits) {
  for (const WideCase& c : WideCases()) {
    SCOPED_TRACE(c.name);
    const TNmoGather g = TestGather(c.samples, c.traces, c.start, c.dt, c.dx);
    const TAnalysisSettings s = WideSettings(c, g.Traces);
    for (int32_t mode : {kSemblance, kCorrelation}) {
      TAnalysisRaster wide, plain;
      ASSERT_TRUE(ComputeAnalysisRaster(mode, g, s, wide));
      ASSERT_TRUE(ComputeAnalysisRasterWithoutWideVectors(mode, g, s, plain));
      EXPECT_TRUE(SameBits(wide.Values, plain.Values)) << "mode " << mode;
      EXPECT_EQ(wide.MinValue, plain.MinValue);
      EXPECT_EQ(wide.MaxValue, plain.MaxValue);
    }
  }
}

// Both kernels keep the rasters they gave before they were tuned for speed
// (hashes of every value and the extremes); two correlation rasters were
// recorded again when the window sums stopped being differences of sums
// over the whole trace (their windows are held to plain sums above).
TEST(MoveoutKernels, RastersKeepTheirRecordedBits) {
  // Per case: semblance, correlation.
  const uint64_t recorded[][2] = {
      {0xfe0bd96464fb90e7ull, 0x928c519df5cae7b6ull},
      {0x06f9e432d9244372ull, 0xe1ab0f9efa1822f3ull},
      {0x11e310917d62ca4bull, 0xb8e85e28848309b9ull},
      {0xcecc418419b6f121ull, 0x5907649d3ed3f46full},
      {0xe9d345361d8dcb85ull, 0x8376582d0f9fb065ull},
      {0xd970e444113c41faull, 0xd3fd81f6ae78f49eull},
      {0x4aa975e1e8b83838ull, 0x271becf532f93475ull},
      {0xefda5abf0b0c44a5ull, 0x00e62d46b5979720ull},
      {0xcb7aad75cb74427full, 0x33b077a370b6225cull},
      {0xc7b05ac45cd4be15ull, 0xb688829f0276320cull},
      {0xedec0eae7a264818ull, 0x979927cbdc18e7b6ull},
  };
  const std::vector<WideCase> cases = WideCases();
  ASSERT_EQ(cases.size(), std::size(recorded));
  for (size_t n = 0; n < cases.size(); ++n) {
    const WideCase& c = cases[n];
    SCOPED_TRACE(c.name);
    const TNmoGather g = TestGather(c.samples, c.traces, c.start, c.dt, c.dx);
    const TAnalysisSettings s = WideSettings(c, g.Traces);
    for (int32_t m = 0; m < 2; ++m) {
      const int32_t mode = m == 0 ? kSemblance : kCorrelation;
      TAnalysisRaster wide, plain;
      ASSERT_TRUE(ComputeAnalysisRaster(mode, g, s, wide));
      ASSERT_TRUE(ComputeAnalysisRasterWithoutWideVectors(mode, g, s, plain));
      EXPECT_EQ(RasterHash(wide), recorded[n][m]) << std::hex << "mode " << mode << " wide 0x" << RasterHash(wide);
      EXPECT_EQ(RasterHash(plain), recorded[n][m]) << std::hex << "mode " << mode << " plain 0x" << RasterHash(plain);
    }
  }
}

class NmoViewStepTest : public VelocityProjectTest {};

TEST_F(NmoViewStepTest, EachDragStepEqualsAFullRecompute) {
  const TNmoGather g = TestGather(2000, 60, 4, 0.5, 0.05);
  TNmoModel m = ThreeLayers();
  TNmoCorrectionSettings s;
  s.FirstTrace = 3;
  s.LastTrace = 55;
  TNmoView view;
  ASSERT_TRUE(view.Update(g, m, s));
  EXPECT_EQ(view.ChangedFrom, 1);
  EXPECT_EQ(view.ChangedTo, g.Samples);
  struct Step {
    int32_t row;
    double velocity, depth;
    DragTarget target;
    VelocitySide side;
    // The RMS velocity changes from this sample on (the row's time, 4 + (i - 1) 0.5 ns); 0: not at all.
    int32_t changedFrom;
  };
  const Step steps[] = {
      {2, 0, 5.2, DragTarget::Boundary, VelocitySide::InLayer, 194},
      {4, 0, 17.5, DragTarget::Boundary, VelocitySide::InLayer, 528},
      {5, 0.17, 0, DragTarget::Velocity, VelocitySide::Lower, 612},
      {4, 0, 17.5, DragTarget::Boundary, VelocitySide::InLayer, 0},
      {2, 0.11, 0, DragTarget::Velocity, VelocitySide::AtBoundary, 1},
      // The deepest layer runs on below its bottom: moving that changes nothing.
      {6, 0, 40, DragTarget::Boundary, VelocitySide::InLayer, 0},
  };
  for (const Step& st : steps) {
    DragModelRow(m, st.row, st.velocity, st.depth, st.target, st.side);
    ASSERT_TRUE(view.Update(g, m, s));
    std::vector<float> corrected, stack;
    int32_t used = 0;
    ASSERT_TRUE(NmoCorrectGather(g, m, s, corrected, used, stack));
    EXPECT_EQ(view.UsedTraces, used);
    EXPECT_TRUE(SameBits(view.Corrected, corrected)) << "row " << st.row;
    EXPECT_TRUE(SameBits(view.Stack, stack)) << "row " << st.row;
    if (st.changedFrom == 0) {
      EXPECT_GT(view.ChangedFrom, view.ChangedTo) << "row " << st.row;
    } else {
      EXPECT_NEAR(view.ChangedFrom, st.changedFrom, 1) << "row " << st.row;
    }
  }
  // Other settings or another gather start again from scratch.
  s.LastTrace = 20;
  ASSERT_TRUE(view.Update(g, m, s));
  std::vector<float> corrected, stack;
  int32_t used = 0;
  ASSERT_TRUE(NmoCorrectGather(g, m, s, corrected, used, stack));
  EXPECT_EQ(view.UsedTraces, 18);
  EXPECT_TRUE(SameBits(view.Corrected, corrected));
  EXPECT_TRUE(SameBits(view.Stack, stack));
  // A layer velocity not above 0 says so and leaves no view behind.
  TNmoModel bad = m;
  bad.Velocities[3] = bad.Velocities[4] = 0;
  EXPECT_FALSE(view.Update(g, bad, s));
  EXPECT_TRUE(prompter->sawText("velocity <= 0"));
  EXPECT_TRUE(view.Corrected.empty());
  ASSERT_TRUE(view.Update(g, m, s));
  EXPECT_TRUE(SameBits(view.Corrected, corrected));
}
