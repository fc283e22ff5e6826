/*
 * Computes two curves for a vertical seismic profile. VspDirectArrival lays out a finer row of
 * receivers, divides the straight distance from the shot to each by the average velocity between
 * their depths, and gathers the differences to picks at the same depth layer by layer.
 * VspLocalVelocities needs no model: it takes the slope of depth against time around each pick and
 * smooths it twice. Both work on copies of their input and cut it short with a warning when it is
 * too long.
 */
#include <algorithm>
#include <cmath>

#include "velocity/VspCurves.h"
#include "platform/Prompter.h"

namespace {

// Average velocity (per time unit) between depths Top and Bottom (base
// distance unit) of the model's layers, the deepest continued below.
double AverageVelocityBetween(const TModelLayers& L, double Top, double Bottom, bool Mean) {
  // Without an interval there is no time to weight by, so the first layer's velocity is returned;
  // a model without layers gives 0, which the caller skips.
  if (L.Velocity.empty() || !(Bottom > Top)) return L.Velocity.empty() ? 0 : L.Velocity.front();
  double z = 0, time = 0, weighted = 0;
  for (size_t k = 0; k < L.Velocity.size(); ++k) {
    const bool last = k + 1 == L.Velocity.size();
    // The last layer reaches down to Bottom, so receivers below the model still get a velocity.
    const double lower = last ? std::max(Bottom, z + L.Thickness[k]) : z + L.Thickness[k];
    const double a = std::max(z, Top), b = std::min(lower, Bottom);
    if (b > a && L.Velocity[k] > 0) {
      const double dt = (b - a) / L.Velocity[k];
      time += dt;
      // Weighted by travel time, the mean is distance over time and the other choice is the root
      // mean square. For 1000 at velocity 2000 above 1000 at 4000 the times are 0.5 and 0.25,
      // which gives 2667 as mean and 2828 as RMS.
      weighted += (Mean ? L.Velocity[k] : L.Velocity[k] * L.Velocity[k]) * dt;
    }
    z = lower;
    if (z >= Bottom) break;
  }
  if (!(time > 0)) return 0;
  return Mean ? weighted / time : std::sqrt(weighted / time);
}

}  // namespace

bool VspDirectArrival(const TNmoModel& Model, const TNmoUnits& Units, bool Mean, const TVspGeometry& Geometry,
                      const std::vector<TNmoTravelTime>& Picks, TVspCurve& Curve) {
  Curve = TVspCurve{};
  TVspGeometry g = Geometry;
  const size_t n = Picks.size();
  // The receiver coordinate of a pick: its y, or its x when y does not grow.
  const bool useX = n > 0 && !(Picks.back().ReceiverY > Picks.front().ReceiverY);
  auto receiver = [&](const TNmoTravelTime& p) { return useX ? p.ReceiverX : p.ReceiverY; };
  if (g.HasGather || n < 2) {
    // Short profiles are oversampled for a smooth curve over the same spacing: 40 traces at 10
    // become 160 at 2.5.
    const int32_t J = g.Traces < 50 ? 4 : g.Traces < 100 ? 2 : 1;
    g.Traces *= J;
    g.TraceIncrement /= J;
  } else {
    const int32_t J = int32_t(n) < 50 ? 4 : int32_t(n) < 100 ? 2 : 1;
    g.ShotPosition = Picks.front().ShotX;
    g.ProfileStart = Picks.front().ReceiverY;
    g.LinePosition = Picks.front().ReceiverX;
    g.ShotOffset = Picks.front().ShotY;
    g.Traces = J * int32_t(n);
    // The n picks span n - 1 intervals, each split into J, so evenly spaced picks fall on every
    // J-th receiver. Eleven picks from 0 to 100 give J = 4 and an increment of 2.5.
    g.TraceIncrement = (Picks.back().ReceiverY - Picks.front().ReceiverY) / (double(n - 1) * J);
    if (!(g.TraceIncrement > 0))
      g.TraceIncrement = (Picks.back().ReceiverX - Picks.front().ReceiverX) / (double(n - 1) * J);
  }
  if (!(g.TraceIncrement > 0) || g.Traces < 1) return false;
  const double D = g.LinePosition - g.ShotPosition, S = g.ProfileStart - g.ShotOffset;
  // The increments between shot depth and first receiver count towards the limit too: a shift of
  // 5000 leaves at most 60000 receivers.
  const int64_t shift = g.ProfileStart > 0 ? std::llround(S / g.TraceIncrement) : 0;
  if (int64_t(g.Traces) + std::max<int64_t>(shift, 0) > kMaxVspReceivers) {
    ShowWarning("too many receivers for the VSP curve - limited to " + std::to_string(kMaxVspReceivers));
    g.Traces = int32_t(std::max<int64_t>(1, kMaxVspReceivers - std::max<int64_t>(shift, 0)));
  }
  Curve.Used = g;
  Curve.ShotReceiverOffset = D;
  const TModelLayers layers = ModelLayers(Model, Units, std::max<int32_t>(1, Model.Count / 2));
  const double du = Units.DistanceFactor;
  int32_t layer = 1;
  TVspLayerStatistics stats;
  stats.Layer = 1;
  double sum = 0, sumAbs = 0, sumSquares = 0;
  auto close = [&] {
    if (stats.Count > 0) {
      stats.Mean = sum / stats.Count;
      stats.MeanAbsolute = sumAbs / stats.Count;
      stats.Rms = std::sqrt(sumSquares / stats.Count);
    }
    Curve.Layers.push_back(stats);
  };
  for (int32_t k = 1; k <= g.Traces; ++k) {
    const double depth = double(k - 1) * g.TraceIncrement + g.ProfileStart;
    const double z = depth / du;
    const double along = double(k - 1) * g.TraceIncrement + S;
    const double d = std::sqrt(D * D + along * along) / du;
    const double v = AverageVelocityBetween(layers, g.ShotOffset / du, z, Mean);
    // The index checks come first to keep the read of Depths in range. A receiver exactly on a
    // boundary still belongs to the layer above it, and the deepest layer never ends here.
    if (2 * layer < Model.Count && 2 * layer <= kVelocityModelRows &&
        z > double(Model.Depths[size_t(2 * layer)]) / du) {
      // The finished layer must be stored before its sums are cleared; one without matching picks
      // is kept with a count of 0.
      close();
      ++layer;
      stats = TVspLayerStatistics{};
      stats.Layer = layer;
      sum = sumAbs = sumSquares = 0;
    }
    if (!(v > 0)) continue;
    const double tau = d / v;
    Curve.Points.push_back({depth, tau});
    // The tolerance is a tenth of the refined increment, so picks between receivers are left out.
    // A positive difference means the model arrives later than the pick.
    for (const TNmoTravelTime& p : Picks)
      if (std::fabs(receiver(p) - depth) <= 0.1 * g.TraceIncrement) {
        const double diff = tau - p.Time;
        ++stats.Count;
        sum += diff;
        sumAbs += std::fabs(diff);
        sumSquares += diff * diff;
      }
  }
  // No boundary follows the last layer, so it is stored here.
  close();
  return true;
}

TCurve VspLocalVelocities(const std::vector<TNmoTravelTime>& AllPicks, double Window, double TraceIncrement,
                          double DistanceFactor) {
  TCurve out;
  std::vector<TNmoTravelTime> picks = AllPicks;
  if (int64_t(picks.size()) > kMaxVspPicks) {
    ShowWarning("too many picks for local velocities - limited to " + std::to_string(kMaxVspPicks));
    picks.resize(size_t(kMaxVspPicks));
  }
  const int32_t n = int32_t(picks.size());
  if (n < 2) return out;
  double inc = TraceIncrement;
  if (!(inc > 0)) inc = std::fabs(picks[1].ReceiverY - picks[0].ReceiverY);
  // The window becomes a number of picks, at least 2 so that the slope below spans different
  // picks: 100 at an increment of 10 gives 10, five to either side.
  int32_t nw = inc > 0 ? int32_t(std::lround(Window / inc)) : 2;
  nw = std::max(nw, 2);
  std::vector<double> u(size_t(n), 0.0);  // 0: no value
  for (int32_t p = 1; p <= n; ++p) {
    const int32_t a = std::max(1, p - nw / 2), b = std::min(n, p + nw / 2);
    const TNmoTravelTime &pa = picks[size_t(a - 1)], &pb = picks[size_t(b - 1)];
    // Time has to grow across the window, otherwise the value stays 0 and the means below pass
    // over it.
    if (pb.Time > pa.Time) u[size_t(p - 1)] = (pb.ReceiverY - pa.ReceiverY) / (pb.Time - pa.Time) / DistanceFactor;
  }
  auto meanOfPositive = [&](int32_t from, int32_t to) {
    double s = 0;
    int32_t c = 0;
    for (int32_t q = std::max(1, from); q <= std::min(n, to); ++q)
      if (u[size_t(q - 1)] > 0) {
        s += u[size_t(q - 1)];
        ++c;
      }
    return c > 0 ? s / c : 0.0;
  };
  for (int32_t p = 1; p <= n; ++p) u[size_t(p - 1)] = meanOfPositive(p - 1, p + 1);
  std::vector<double> smooth(static_cast<size_t>(n));
  // The second mean goes to its own array, so each value is built only from results of the first
  // pass.
  for (int32_t p = 1; p <= n; ++p) smooth[size_t(p - 1)] = meanOfPositive(p - nw, p + nw);
  for (int32_t p = 1; p <= n; ++p)
    if (smooth[size_t(p - 1)] > 0) out.push_back({smooth[size_t(p - 1)], picks[size_t(p - 1)].ReceiverY});
  return out;
}
