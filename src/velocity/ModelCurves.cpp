/*
 * Computes the travel-time curves of a 1D model as lists of points, without keeping anything
 * between calls. CurveOffsets turns the plotted range into two parallel arrays, signed offsets for
 * the time formulas and axis distances for the drawing, and the hyperbola functions walk both with
 * one index. Ray-traced and turning-ray curves instead choose ray angles or turning velocities and
 * get offset and time from them. Unusable velocities give empty or suppressed results rather than
 * errors.
 */
#include <algorithm>
#include <cmath>

#include "velocity/ModelCurves.h"
#include "core/NumericBasics.h"

namespace {

constexpr double kRayAngleStep = 0.015707964;  // pi / 200
// The steepest ray starts at 97 * 0.9 = 87.3 degrees, short of 90, where the cosine that divides
// the travel time reaches zero.
constexpr int32_t kRayAngles = 98;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// The hyperbolas of all layers; Factor 2 gives the primaries, 4 the first
// surface multiples.
std::vector<TCurve> Hyperbolas(const TModelLayers& L, const std::vector<double>& offsets,
                               const std::vector<double>& distances, bool Mean, double Factor,
                               const std::vector<float>* Dips) {
  std::vector<TCurve> out;
  double t0 = 0, weighted = 0;
  for (size_t k = 0; k < L.Velocity.size(); ++k) {
    const double w = L.Velocity[k], dt = Factor * L.Thickness[k] / w;
    t0 += dt;
    // Dividing by t0 gives the mean velocity, or the square of the RMS velocity. Two layers of dt
    // 10 with velocities 1 and 3 give 40 / 20 = 2, or 100 / 20 = 5; only the mean is then squared,
    // so V2 is a squared velocity either way.
    weighted += Mean ? w * dt : w * w * dt;
    double V2 = 0;
    if (t0 > 0) {
      const double V = weighted / t0;
      V2 = Mean ? V * V : V;
    }
    double cos2 = 1;
    if (Dips && k < Dips->size() && (*Dips)[k] != 0) {
      const double c = std::cos(double((*Dips)[k]) * kDegrees);
      cos2 = c * c;
    }
    TCurve curve;
    for (size_t i = 0; i < offsets.size(); ++i) {
      const double o = offsets[i];
      double t2 = V2 > 0 ? t0 * t0 + cos2 * o * o / V2 : t0 * t0;
      curve.push_back({distances[i], t2 > 0 ? std::sqrt(t2) : 0.0});
    }
    out.push_back(std::move(curve));
  }
  return out;
}

}  // namespace

void CurveOffsets(const TCurveGeometry& g, std::vector<double>& Offsets, std::vector<double>& Distances) {
  Offsets.clear();
  Distances.clear();
  const int32_t m = std::min(g.Points, kMaxCurvePoints);
  if (m < 2) return;
  const double y = g.SourceReceiverDistance;
  for (int32_t i = 1; i <= m; ++i) {
    // Both ends of the range are included, hence the m - 1 and the need for two points. A range of
    // 0..100 with the shot at 50 and 5 points gives x = -50, -25, 0, 25, 50.
    const double x = g.PlotStart - g.ShotPosition + double(i - 1) * (g.PlotEnd - g.PlotStart) / double(m - 1);
    const double r = std::sqrt(x * x + y * y) / g.Units.DistanceFactor;
    Offsets.push_back(x < 0 ? -r : r);
    Distances.push_back(x + g.ShotPosition);
  }
}

TModelCurves ReflectionCurves(const TNmoModel& Model, const TCurveGeometry& g, const TReflectionCurveOptions& o) {
  TModelCurves out;
  const TModelLayers L = ModelLayers(Model, g.Units, CompleteLayers(Model));
  for (double w : L.Velocity)
    if (!(w > 0)) {
      out.Suppressed = true;
      return out;
    }
  std::vector<double> offsets, distances;
  CurveOffsets(g, offsets, distances);
  if (offsets.empty()) return out;
  out.Reflections = Hyperbolas(L, offsets, distances, o.Mean, 2, o.DipCorrect ? o.DipAngles : nullptr);
  if (o.Multiples) out.Multiples = Hyperbolas(L, offsets, distances, o.Mean, 4, nullptr);
  if (o.RayBased) {
    for (size_t k = 0; k < L.Velocity.size(); ++k) {
      TCurve curve;
      for (int32_t r = 1; r <= kRayAngles; ++r) {
        const double theta = double(r - 1) * kRayAngleStep;
        double T = 0, X = 0;
        bool valid = true;
        for (size_t j = 0; j <= k && valid; ++j) {
          double angle = theta;
          if (j > 0) {
            // Snell's law from the first layer's angle. With velocities 1 and 2 a start at 45
            // degrees gives 1.41, so the ray cannot enter the layer and this angle adds no point.
            const double arg = std::sin(theta) * L.Velocity[j] / L.Velocity[0];
            if (arg < 0 || arg > 1) {
              valid = false;
              break;
            }
            angle = std::asin(arg);
          }
          T += 2 * L.Thickness[j] / (std::cos(angle) * L.Velocity[j]);
          X += 2 * L.Thickness[j] * TanSafe(float(angle));
        }
        if (valid) curve.push_back({X * g.Units.DistanceFactor + g.ShotPosition, T});
      }
      out.RayBased.push_back(std::move(curve));
    }
  }
  return out;
}

std::vector<TCurve> TurningRayCurves(const TNmoModel& Model, const TNmoUnits& u, bool TimeIsNsOrPs) {
  std::vector<TCurve> out;
  const int32_t count = Model.Count;
  if (count < 1 || count + 1 > kVelocityModelRows) return out;
  int32_t r = count <= 40 ? 20 : count <= 100 ? 10 : 5;
  r = std::min(r, kMaxCurvePoints / count);
  // At least two rays, since the step between them divides by r - 1.
  if (r < 2) r = 2;
  const double scale = TimeIsNsOrPs ? 1.0 : 0.001;
  // Rows 1..count + 1 (1-based); the row behind the last lies twice as deep.
  std::vector<double> z(size_t(count) + 2), v(size_t(count) + 2);
  for (int32_t i = 1; i <= count; ++i) {
    z[size_t(i)] = double(Model.Depths[size_t(i)]) / u.DistanceFactor * scale;
    v[size_t(i)] = double(Model.Velocities[size_t(i)]) / u.VelocityFactor * scale;
  }
  z[size_t(count + 1)] = 2 * z[size_t(count)];
  v[size_t(count + 1)] = v[size_t(count)];
  for (int32_t i = 1; i <= count + 1; ++i)
    if (!(v[size_t(i)] > 0)) return out;
  // Inverse gradients c_s of the intervals s = 1..count.
  std::vector<double> c(size_t(count) + 1, 0.0);
  for (int32_t s = 1; s <= count; ++s) {
    double h = z[size_t(s + 1)] - z[size_t(s)];
    if (h == 0) h = 0.0001 * z[size_t(s)];
    // Equal rows get a tiny gradient, as the inverse gradient needs a velocity difference; the
    // changed value also serves as the top of the next interval.
    if (v[size_t(s + 1)] == v[size_t(s)]) v[size_t(s + 1)] = v[size_t(s)] * 1.0001;
    const double dv = v[size_t(s + 1)] - v[size_t(s)];
    c[size_t(s)] = dv != 0 ? h / dv : 0;
  }
  std::vector<double> q(size_t(count) + 1, 0.0);
  // Each row's term leaves the interval above and enters the one below, so the sums over intervals
  // collapse into one weight per row.
  for (int32_t j = 1; j <= count; ++j) q[size_t(j)] = 2 * c[size_t(j)] - (j > 1 ? 2 * c[size_t(j - 1)] : 0.0);
  double V = v[1];
  int32_t stored = 0;
  for (int32_t j = 1; j <= count && stored < kMaxCurvePoints; ++j) {
    // V is the highest velocity so far, and a ray turns only where the velocity exceeds it. For
    // rows 1, 3, 2, 4 the second interval gives no rays and the third gives rays from 3 to 4.
    if (!(v[size_t(j + 1)] > V)) continue;
    const double B = std::max(V, v[size_t(j)]);
    const double step = (v[size_t(j + 1)] - B) / double(r - 1);
    TCurve rays;
    for (int32_t n = 0; n < r && stored < kMaxCurvePoints; ++n, ++stored) {
      const double D = B + double(n) * step;
      double X = 0, T = 0;
      for (int32_t K = 1; K <= j; ++K) {
        const double root = std::sqrt(std::max(0.0, D * D - v[size_t(K)] * v[size_t(K)]));
        X += q[size_t(K)] * root;
        T += q[size_t(K)] * std::log((root + D) / v[size_t(K)]);
      }
      rays.push_back({X / scale * u.DistanceFactor, T, D / scale});
    }
    out.push_back(std::move(rays));
    V = v[size_t(j + 1)];
  }
  return out;
}

TCurve PickHyperbola(const TCurveGeometry& g, double Velocity, double t0) {
  TCurve out;
  const double v = Velocity / g.Units.VelocityFactor;
  if (!(v > 0)) return out;
  std::vector<double> offsets, distances;
  CurveOffsets(g, offsets, distances);
  for (size_t i = 0; i < offsets.size(); ++i) {
    const double o = offsets[i];
    // Same as sqrt(t0^2 + o^2 / v^2): t0 = 6, o = 8, v = 1 gives 2 * sqrt(9 + 16) = 10.
    out.push_back({distances[i], 2 * std::sqrt((t0 / 2) * (t0 / 2) + (o * o / 4) / (v * v))});
  }
  return out;
}
