// The computations behind the CMP window's views: depth conversion, the
// backshifted pick, the picks-only frame, VSP pick adjustments, scrolling,
// read-outs and the intercept-time model.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "velocity/NmoViewKernels.h"

namespace {

TNmoModel TwoLayers(float v1, float z1, float v2, float z2) {
  TNmoModel m;
  m.Velocities[1] = m.Velocities[2] = v1;
  m.Velocities[3] = m.Velocities[4] = m.Velocities[5] = v2;
  m.Depths[1] = 0;
  m.Depths[2] = m.Depths[3] = z1;
  m.Depths[4] = m.Depths[5] = z2;
  m.Count = 5;
  return m;
}

// Input sample i holds its own time, so the output holds the time it was taken from.
std::vector<float> TimeRamp(int32_t samples, double start, double dt) {
  std::vector<float> v(size_t(samples), 0.0f);
  for (int32_t i = 1; i <= samples; ++i) v[size_t(i - 1)] = float(start + (i - 1) * dt);
  return v;
}

TEST(NmoViewKernelsTest, DepthSamplesTakeTheTwoWayTimeOfTheModelsMeanVelocity) {
  const TNmoModel m = TwoLayers(0.125f, 5, 0.25f, 20);
  const int32_t samples = 161;  // dz = 20 / 160 = 0.125
  struct Case {
    double start, factor;
  };
  for (const Case c : {Case{0, 1}, Case{4, 1}, Case{0, 2}}) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " factor " << c.factor);
    const std::vector<float> in = TimeRamp(samples, c.start, 1.0);
    std::vector<float> out(size_t(samples), -1.0f);
    const double dz = ConvertTraceToDepth(m, in.data(), samples, c.start, 1.0, 20, c.factor, out.data());
    ASSERT_DOUBLE_EQ(dz, 0.125);
    // Inside the first layer the time is exact: z = 3 -> 2 * 3 / 0.125 = 48 (/ factor).
    const double t3 = 48.0 / c.factor;
    const double n3 = std::trunc(t3 - c.start) + 1;
    EXPECT_FLOAT_EQ(out[24], float(c.start + (n3 - 1)));
    // Below the boundary the mean velocity is depth over one-way time:
    // z = 10 -> 2 * (5 / 0.125 + 5 / 0.25) = 120, within a depth step's time.
    EXPECT_NEAR(out[80], 120.0 / c.factor, 2.0);
    // The surface reads the first sample only when the trace starts at 0.
    EXPECT_FLOAT_EQ(out[0], 0.0f);
  }
}

TEST(NmoViewKernelsTest, DepthConversionOfDegenerateTraces) {
  const TNmoModel m = TwoLayers(0.1f, 5, 0.2f, 20);
  std::vector<float> in{1, 2, 3}, out(3, -1.0f);
  EXPECT_EQ(ConvertTraceToDepth(m, in.data(), 1, 0, 0.5, 20, 1, out.data()), 0);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(ConvertTraceToDepth(m, in.data(), 3, 0, 0.5, 0, 1, out.data()), 0);
  EXPECT_EQ(out, std::vector<float>(3, 0.0f));
  // Times behind the trace end give zeros: 20 m at about 0.2 m/ns need about 200 ns.
  const std::vector<float> ramp = TimeRamp(11, 0, 0.5);
  std::vector<float> deep(11, -1.0f);
  ConvertTraceToDepth(m, ramp.data(), 11, 0, 0.5, 20, 1, deep.data());
  EXPECT_EQ(deep[10], 0.0f);
}

TEST(NmoViewKernelsTest, TheBackshiftedPickLiesOnTheShiftedCurvesLastPoint) {
  TCurveGeometry g;
  g.PlotStart = 0;
  g.PlotEnd = 4;
  g.ShotPosition = 0;
  g.Points = 21;
  g.Units.VelocityFactor = 2;  // the profile's velocity unit is twice the one per time unit
  const double velocity = 0.2, t0 = 40, b = 10;
  const TBackshiftResult r = BackshiftPick(g, velocity, t0, b);
  ASSERT_EQ(r.Shifted.size(), 21u);
  const TCurve plain = PickHyperbola(g, velocity, t0);
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_DOUBLE_EQ(r.Shifted[i].Time, plain[i].Time - b);
  EXPECT_DOUBLE_EQ(r.Pick.Time, 30);
  // A hyperbola of (t0', v') meets the shifted curve's last point.
  const double v = r.Pick.Velocity / g.Units.VelocityFactor;
  EXPECT_NEAR(std::sqrt(30.0 * 30.0 + 16.0 / (v * v)), r.Shifted.back().Time, 1e-9);
  EXPECT_GT(r.Pick.Velocity, velocity);

  // No backshift: the cursor's pick; a shift beyond t0 starts at 0.
  const TBackshiftResult none = BackshiftPick(g, velocity, t0, 0);
  EXPECT_TRUE(none.Shifted.empty());
  EXPECT_DOUBLE_EQ(none.Pick.Time, t0);
  EXPECT_DOUBLE_EQ(none.Pick.Velocity, velocity);
  const TBackshiftResult deep = BackshiftPick(g, velocity, 5, 10);
  EXPECT_DOUBLE_EQ(deep.Pick.Time, 0);
  // The last point left of the shot has no positive offset: the velocity stays.
  g.PlotStart = -4;
  g.PlotEnd = -1;
  const TBackshiftResult left = BackshiftPick(g, velocity, t0, b);
  EXPECT_DOUBLE_EQ(left.Pick.Velocity, velocity);
  EXPECT_DOUBLE_EQ(left.Pick.Time, 30);
}

TEST(NmoViewKernelsTest, PicksWithoutAGatherGetA512SampleAxisFromTheirFirstTime) {
  TPickFrame f;
  EXPECT_FALSE(PickFrame({}, f));
  std::vector<TNmoTravelTime> picks(3);
  picks[0].Distance = 20, picks[0].Time = 25;
  picks[1].Distance = 10, picks[1].Time = 5;
  picks[2].Distance = 30, picks[2].Time = 15;
  ASSERT_TRUE(PickFrame(picks, f));
  EXPECT_DOUBLE_EQ(f.DistanceMin, 9);
  EXPECT_DOUBLE_EQ(f.DistanceMax, 31);
  EXPECT_DOUBLE_EQ(f.TimeMin, 0);
  EXPECT_DOUBLE_EQ(f.TimeMax, 33);
  EXPECT_EQ(f.Samples, 512);
  EXPECT_DOUBLE_EQ(f.StartTime, 5);
  EXPECT_DOUBLE_EQ(f.TimeIncrement, 25.0 / 512);
}

TEST(NmoViewKernelsTest, VspPickAdjustments) {
  auto pick = [](double d, double rx, double ry, double sx, double sy) {
    TNmoTravelTime p;
    p.Distance = d, p.ReceiverX = rx, p.ReceiverY = ry, p.ShotX = sx, p.ShotY = sy;
    return p;
  };
  // Receiver y all equal: x and y exchanged (receiver and shot).
  std::vector<TNmoTravelTime> a{pick(1, 5, 7, 1, 2), pick(2, 6, 7, 1, 2)};
  NormaliseVspPicks(a);
  EXPECT_EQ(a[0].ReceiverX, 7);
  EXPECT_EQ(a[0].ReceiverY, 5);
  EXPECT_EQ(a[1].ReceiverY, 6);
  EXPECT_EQ(a[0].ShotX, 2);
  EXPECT_EQ(a[0].ShotY, 1);
  // Nothing positive: mirrored, then reversed because it ran backwards.
  std::vector<TNmoTravelTime> b{pick(-4, -3, -4, 0, -2), pick(-1, -3, -1, 0, -2)};
  b[1].Time = 7;
  NormaliseVspPicks(b);
  EXPECT_EQ(b[0].Distance, 1);
  EXPECT_EQ(b[0].Time, 7);
  EXPECT_EQ(b[1].Distance, 4);
  EXPECT_EQ(b[1].ReceiverY, 4);
  EXPECT_EQ(b[0].ShotY, 2);
  // Mirrored in order: no reversal.
  std::vector<TNmoTravelTime> c{pick(-1, -3, -1, 0, 0), pick(-4, -3, -4, 0, 0)};
  c[0].Time = 7;
  NormaliseVspPicks(c);
  EXPECT_EQ(c[0].Distance, 1);
  EXPECT_EQ(c[0].Time, 7);
  EXPECT_EQ(c[1].Distance, 4);
  // A positive receiver x keeps the picks as they are.
  std::vector<TNmoTravelTime> d{pick(-1, 3, -1, 0, 0), pick(-4, 3, -4, 0, 0)};
  NormaliseVspPicks(d);
  EXPECT_EQ(d[0].Distance, -1);

  std::vector<TNmoTravelTime> e{pick(0, 3, 8, 0, 0)};
  AlignVspPickDistances(e, true);
  EXPECT_EQ(e[0].Distance, 8);
  AlignVspPickDistances(e, false);
  EXPECT_EQ(e[0].Distance, 3);
}

TEST(NmoViewKernelsTest, ScrollBarsOverAZoomedRange) {
  const TNmoScroll s = ScrollForRange(0, 100, 25, 75, 10);
  EXPECT_EQ(s.Maximum, 20);
  EXPECT_DOUBLE_EQ(s.Step, 2.5);
  EXPECT_EQ(s.Position, 10);
  EXPECT_DOUBLE_EQ(ScrolledStart(0, s, 0), 0);
  EXPECT_DOUBLE_EQ(ScrolledStart(0, s, s.Maximum) + 50, 100);  // the shown range ends at the full end
  EXPECT_EQ(ScrollForRange(0, 100, 0, 100, 10).Maximum, 0);
  EXPECT_EQ(ScrollForRange(0, 100, 10, 10, 10).Maximum, 0);
}

TEST(NmoViewKernelsTest, ReadoutsAmplitudesAndCurvePoints) {
  EXPECT_EQ(NmoReadoutText(1234.56), " 1234.6");
  EXPECT_EQ(NmoReadoutText(-12.3456), "-12.346");
  EXPECT_EQ(NmoReadoutText(1.234564), "1.23456");

  TNmoGather g;
  g.Samples = 4;
  g.Traces = 3;
  g.StartTime = 2;
  g.TimeIncrement = 0.5;
  g.ProfileStart = 10;
  g.TraceIncrement = 2;
  for (int k = 1; k <= 3; ++k)
    for (int i = 1; i <= 4; ++i) g.Values.push_back(float(10 * k + i));
  EXPECT_EQ(GatherAmplitudeAt(g, 10, 2), 11);    // trace 1, sample 1
  EXPECT_EQ(GatherAmplitudeAt(g, 14.4, 3.4), 34);  // trace 3, sample 4 (3.5 nearest)
  EXPECT_EQ(GatherAmplitudeAt(g, 7, 2), 0);      // before the first trace
  EXPECT_EQ(GatherAmplitudeAt(g, 10, 4.5), 0);   // behind the last sample

  struct Case {
    int32_t points;
    double primary, second;
    int32_t expected;
  } cases[] = {{100, 10, 20, 200}, {100, 10, 200, 1024}, {100, 0, 5, 100}, {100, 10, 10, 100}};
  for (const Case& c : cases) EXPECT_EQ(SecondLineCurvePoints(c.points, c.primary, c.second), c.expected);
}

TEST(NmoViewKernelsTest, InterceptObjectsBuildLayersDownToTheirDepths) {
  TNmoModel m;
  ModelFromInterceptObjects({0.1, 0.2, 0.3}, {2, 5, 9}, m);
  EXPECT_EQ(m.Count, 5);
  const float depths[] = {0, 2, 2, 5, 5, 6};
  const float velocities[] = {0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f};
  for (int r = 1; r <= 6; ++r) {
    EXPECT_FLOAT_EQ(m.Depths[size_t(r)], depths[r - 1]) << "row " << r;
    EXPECT_FLOAT_EQ(m.Velocities[size_t(r)], velocities[r - 1]) << "row " << r;
  }
  TNmoModel one;
  ModelFromInterceptObjects({0.1}, {3}, one);
  EXPECT_EQ(one.Count, 1);
  EXPECT_FLOAT_EQ(one.Depths[2], 3);
  TNmoModel untouched;
  untouched.Count = 7;
  ModelFromInterceptObjects({}, {}, untouched);
  EXPECT_EQ(untouched.Count, 7);
}

}  // namespace
