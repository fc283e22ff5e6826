/*
 * Turns velocity models, picks and gathers into the numbers a velocity view draws: depth traces,
 * shifted picks, plot frames, scroll positions and readouts. The functions keep no shared state;
 * they work on their arguments and usually return early with a zero, default or unchanged result
 * when a range or count is unusable. Model rows and trace numbers count from 1, while sample
 * buffers count from 0, hence the index shifts.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "velocity/NmoViewKernels.h"
#include "platform/Numbers.h"
#include "state/TraceBuffers.h"
#include "velocity/VelocityTraces.h"

// Each output sample stands at depth (m - 1) * dz and takes the input sample at the two-way time 2
// * depth / mean velocity. The return value is dz, the depth step, or 0 when nothing was
// converted.
double ConvertTraceToDepth(const TNmoModel& Model, const float* Input, int32_t Samples, double StartTime,
                           double TimeIncrement, double MaxDepth, double DistanceFactor, float* Output) {
  if (Samples < 1) return 0;
  std::fill(Output, Output + Samples, 0.0f);
  if (Samples < 2 || !(MaxDepth > 0) || !(TimeIncrement > 0)) return 0;
  const double dz = MaxDepth / double(Samples - 1);
  auto mean = std::make_unique<FilterArray>();
  // The mean trace is filled from index 1, so its usable length is one less than its size; output
  // samples beyond that stay zero.
  const int32_t last = std::min<int32_t>(Samples, int32_t(mean->size()) - 1);
  // The closing row mirrors the last one, whatever the caller left behind it.
  TNmoModel closed = Model;
  if (closed.Count >= 1 && closed.Count < kVelocityModelRows) {
    closed.Depths[size_t(closed.Count + 1)] = closed.Depths[size_t(closed.Count)];
    closed.Velocities[size_t(closed.Count + 1)] = closed.Velocities[size_t(closed.Count)];
  }
  ComputeAverageVelocityTrace1D(closed.Velocities, closed.Depths, closed.Count, 1, last, 0.0, dz, false, false, *mean, 1);
  for (int32_t m = 1; m <= last; ++m) {
    const double divisor = double((*mean)[size_t(m)]) * 0.5 * DistanceFactor;
    if (!(divisor > 0)) continue;
    const double t = double(m - 1) * dz / divisor;
    const double q = (t - StartTime) / TimeIncrement;
    // Also rejects NaN and keeps the cast to int64_t in range. The time is truncated, not
    // interpolated: q = 3.9 reads the fourth input sample.
    if (!(std::fabs(q) < 1e9)) continue;
    const int64_t n = int64_t(std::trunc(q)) + 1;
    if (n >= 1 && n <= Samples) Output[m - 1] = Input[n - 1];
  }
  return dz;
}

// Shifts the hyperbola up by b and refits the velocity through its apex and last point, as v = x /
// sqrt(t^2 - t0^2). With t0 = 40, a last time of 60 at offset 40 and b = 10, the times become 30
// and 50, so q = 1600 / 1600 and the velocity is 1 * VelocityFactor.
TBackshiftResult BackshiftPick(const TCurveGeometry& g, double Velocity, double t0, double b) {
  TBackshiftResult r;
  r.Pick = {t0, Velocity};
  const TCurve curve = PickHyperbola(g, Velocity, t0);
  if (curve.empty() || !(b > 0)) return r;
  std::vector<double> offsets, distances;
  CurveOffsets(g, offsets, distances);
  for (const TCurvePoint& p : curve) r.Shifted.push_back({p.Distance, std::max(0.0, p.Time - b)});
  const double shifted0 = std::max(0.0, t0 - b);
  r.Pick.Time = shifted0;
  const double om = offsets.back(), tm = r.Shifted.back().Time;
  if (om > 0) {
    const double q = (tm * tm - shifted0 * shifted0) / (om * om);
    // When clamping at zero has flattened the curve, q is 0 and the given velocity stays.
    if (q > 0) r.Pick.Velocity = 1.0 / std::sqrt(q) * g.Units.VelocityFactor;
  }
  return r;
}

bool PickFrame(const std::vector<TNmoTravelTime>& Picks, TPickFrame& f) {
  if (Picks.empty()) return false;
  double dmin = 1e30, dmax = -1e30, tmin = 1e30, tmax = -1e30;
  for (const TNmoTravelTime& p : Picks) {
    dmin = std::min(dmin, p.Distance);
    dmax = std::max(dmax, p.Distance);
    tmin = std::min(tmin, p.Time);
    tmax = std::max(tmax, p.Time);
  }
  f.DistanceMin = dmin - 0.05 * (dmax - dmin);
  f.DistanceMax = dmax + 0.05 * (dmax - dmin);
  f.TimeMin = 0;
  // Picks from 10 to 30 give a TimeMax of 38, leaving room below the latest pick.
  f.TimeMax = tmax + 0.4 * (tmax - tmin);
  f.Samples = 512;
  f.StartTime = tmin;
  f.TimeIncrement = tmax / 512.0;
  return true;
}

// Brings VSP picks to one layout, with the varying coordinate in Y and distances positive. One
// positive value is enough to leave signs and order alone.
void NormaliseVspPicks(std::vector<TNmoTravelTime>& Picks) {
  if (Picks.empty()) return;
  const bool sameY = std::all_of(Picks.begin(), Picks.end(),
                                 [&](const TNmoTravelTime& p) { return p.ReceiverY == Picks.front().ReceiverY; });
  if (sameY)
    for (TNmoTravelTime& p : Picks) {
      std::swap(p.ReceiverX, p.ReceiverY);
      std::swap(p.ShotX, p.ShotY);
    }
  const bool anyPositive = std::any_of(Picks.begin(), Picks.end(),
                                       [](const TNmoTravelTime& p) { return p.Distance > 0 || p.ReceiverX > 0; });
  if (anyPositive) return;
  for (TNmoTravelTime& p : Picks) {
    p.Distance = -p.Distance;
    p.ReceiverY = -p.ReceiverY;
    p.ShotY = -p.ShotY;
  }
  // Negation turns -30, -20, -10 into 30, 20, 10, so the list is reversed to ascend again. Only
  // the ends are compared, which relies on the picks being already ordered.
  if (Picks.front().Distance > Picks.back().Distance) std::reverse(Picks.begin(), Picks.end());
}

void AlignVspPickDistances(std::vector<TNmoTravelTime>& Picks, bool Vsp) {
  for (TNmoTravelTime& p : Picks) p.Distance = Vsp ? p.ReceiverY : p.ReceiverX;
}

TNmoScroll ScrollForRange(double FullStart, double FullEnd, double ShownStart, double ShownEnd, int32_t ScrollSize) {
  TNmoScroll s;
  const double full = FullEnd - FullStart, shown = ShownEnd - ShownStart;
  // The default scroll is returned when the whole range is visible.
  if (!(full > 0) || !(shown > 0) || shown >= full) return s;
  s.Maximum = int32_t(std::lround(double(std::max(1, ScrollSize)) * (full / shown)));
  if (s.Maximum < 1) return s;
  s.Step = (full - shown) / double(s.Maximum);
  // For a full range 0..100, 20..45 shown and a size of 10, Maximum is 40, Step is 75 / 40 = 1.875
  // and Position is 11.
  s.Position = std::clamp(int32_t(std::lround((ShownStart - FullStart) / s.Step)), 0, s.Maximum);
  return s;
}

std::string NmoReadoutText(double Value) {
  const double a = std::fabs(Value);
  return FormatFixed(Value, 7, a > 1000 ? 1 : a > 10 ? 3 : 5);
}

float GatherAmplitudeAt(const TNmoGather& g, double Distance, double Time) {
  if (g.Traces < 1 || g.Samples < 1 || !(g.TimeIncrement > 0)) return 0;
  const double dx = g.TraceIncrement != 0 ? g.TraceIncrement : 1;
  const double trace = std::nearbyint((Distance - g.ProfileStart) / dx);
  const double sample = std::nearbyint((Time - g.StartTime) / g.TimeIncrement);
  // The bounds are tested before the casts, so NaN or huge positions return 0 instead of
  // overflowing an integer.
  if (!(trace >= 0 && trace < g.Traces && sample >= 0 && sample < g.Samples)) return 0;
  return g.Trace(int32_t(trace) + 1)[size_t(sample)];
}

// Keeps the point density of the primary line: 100 points over 200 become 25 over 50.
int32_t SecondLineCurvePoints(int32_t Points, double PrimaryRange, double SecondRange) {
  double m = Points;
  if (PrimaryRange > 0) m = std::nearbyint(double(Points) * std::fabs(SecondRange) / PrimaryRange);
  return int32_t(std::min<double>(m, kMaxCurvePoints));
}

void ModelFromInterceptObjects(const std::vector<double>& Velocities, const std::vector<double>& Depths,
                               TNmoModel& Model) {
  const int32_t n = int32_t(std::min(Velocities.size(), Depths.size()));
  // An empty or oversized list leaves Model untouched.
  if (n < 1 || 2 * n > kVelocityModelRows) return;
  for (int32_t i = 1; i <= n; ++i) {
    const float v = float(Velocities[size_t(i - 1)]);
    Model.Velocities[size_t(2 * i - 1)] = Model.Velocities[size_t(2 * i)] = v;
    Model.Depths[size_t(2 * i - 1)] = i == 1 ? 0.0f : float(Depths[size_t(i - 2)]);
    Model.Depths[size_t(2 * i)] = float(Depths[size_t(i - 1)]);
  }
  // The last layer's given bottom is replaced by 1.2 times its top. Velocities 1500, 2000 with
  // depths 10, 30 give rows at depths 0, 10, 10, 12.
  if (n > 1) Model.Depths[size_t(2 * n)] = 1.2f * Model.Depths[size_t(2 * n - 1)];
  // The final row is the closing row at Count + 1, so it is not counted.
  Model.Count = 2 * n - 1;
}
