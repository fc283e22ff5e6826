/*
 * Advances a 2D wave field on a raster widened by damping zones. The constructor folds velocity,
 * time step and loss into per-node coefficients, so Step needs only a five-point stencil on two
 * alternating arrays. Sources take their weight from those coefficients and act in every later
 * Step.
 */
#include <algorithm>
#include <cmath>

#include "WaveSimulator.h"

namespace {

// Damping of a zone cell at relative depth s (0 at the raster, 1 at the
// outer ring): a round trip through the zone loses a factor of about 1e-3.
double Damping(double s, int cells, double h, double vmax, bool exponential) {
  const double width = cells * h;
  const double dmax = 3.0 * vmax * std::log(1000.0) / width;
  // Both profiles damp the same in total; the exponential one starts softer.
  const double e3 = std::exp(3.0) - 1.0;
  // The mean of (exp(3s) - 1) / e3 over the zone is 1/3 - 1/e3, about 0.281, against 1/3 for s *
  // s. The last factor, about 1.19, evens that out.
  if (exponential) return dmax * (std::exp(3.0 * s) - 1.0) / e3 * (1.0 / 3.0) / (1.0 / 3.0 - 1.0 / e3);
  return dmax * s * s;
}

}  // namespace

// Gives a squared Courant number of at most 0.36, below the 2D limit of 0.5 for this stencil.
double StableTimeStep(double vmax, double h) { return vmax > 0 ? 0.6 * h / vmax : 0; }

WaveSimulator::WaveSimulator(const WaveModel& m, const WaveBorders& borders, double timeStep)
    : borders_(borders), columns_(m.Columns), rows_(m.Rows), dt_(timeStep) {
  width_ = columns_ + borders_.Left + borders_.Right;
  height_ = rows_ + borders_.Top + borders_.Bottom;
  const size_t n = size_t(width_) * size_t(height_);
  u_.assign(n, 0.0f);
  previous_.assign(n, 0.0f);
  courant_.assign(n, 0.0f);
  a_.assign(n, 1.0f);
  b_.assign(n, 1.0f);
  float vmax = 0;
  for (float v : m.Velocity) vmax = std::max(vmax, v);
  const double h = m.Spacing;
  for (int k = 0; k < height_; ++k) {
    // Zone cells repeat the nearest raster node, so the velocity does not jump at the raster's
    // edge and cause reflections.
    const int row = std::clamp(k - borders_.Top, 0, rows_ - 1);
    double s = 0;
    int zone = 1;
    // With Top = 10, row 9 gets s = 0.1 and row 0 gets 1. Without a zone the branch is never
    // entered, so nothing is divided by zero.
    if (k < borders_.Top) s = double(borders_.Top - k) / borders_.Top, zone = borders_.Top;
    if (k >= borders_.Top + rows_) s = double(k - borders_.Top - rows_ + 1) / borders_.Bottom, zone = borders_.Bottom;
    for (int i = 0; i < width_; ++i) {
      const int column = std::clamp(i - borders_.Left, 0, columns_ - 1);
      const size_t node = size_t(row) * size_t(columns_) + size_t(column);
      double sx = 0;
      int zoneX = 1;
      if (i < borders_.Left) sx = double(borders_.Left - i) / borders_.Left, zoneX = borders_.Left;
      if (i >= borders_.Left + columns_) sx = double(i - borders_.Left - columns_ + 1) / borders_.Right, zoneX = borders_.Right;
      double d = 0;
      if (s > 0) d += Damping(s, zone, h, vmax, borders_.Exponential);
      if (sx > 0) d += Damping(sx, zoneX, h, vmax, borders_.Exponential);
      if (!m.Loss.empty()) d += m.Loss[node];
      const double v = m.Velocity[node];
      const double c = v * dt_ / h;
      // Loss acts on the centred time difference: d * dt = 0.5 gives a = 0.25, hence a_ = 0.8 and
      // b_ = 0.6.
      const double a = d * dt_ / 2;
      const size_t idx = size_t(k) * size_t(width_) + size_t(i);
      courant_[idx] = float(c * c);
      a_[idx] = float(1.0 / (1.0 + a));
      b_[idx] = float((1.0 - a) / (1.0 + a));
    }
  }
}

void WaveSimulator::AddPointSource(int column, int row, float strength) {
  const size_t idx = Index(column, row);
  // Scaled like the Laplacian term in Step, so w acts as an addition to it.
  sources_.push_back({idx, strength * courant_[idx] * a_[idx]});
}

void WaveSimulator::AddLineSource(int row, float strength) {
  // The end columns belong to the ring held at zero.
  for (int i = 1; i + 1 < width_; ++i) {
    const size_t idx = size_t(row + borders_.Top) * size_t(width_) + size_t(i);
    sources_.push_back({idx, strength * courant_[idx] * a_[idx]});
  }
}

void WaveSimulator::Step(float w) {
  const size_t W = size_t(width_);
  float* __restrict next = previous_.data();
  const float* __restrict u = u_.data();
  const float* __restrict c = courant_.data();
  const float* __restrict a = a_.data();
  const float* __restrict b = b_.data();
  for (size_t k = 1; k + 1 < size_t(height_); ++k) {
    const size_t row = k * W;
    for (size_t i = row + 1; i < row + W - 1; ++i) {
      const float lap = u[i - 1] + u[i + 1] + u[i - W] + u[i + W] - 4.0f * u[i];
      // next[i] still holds the value of two steps back when read, so no third array is needed.
      next[i] = a[i] * (2.0f * u[i] + c[i] * lap) - b[i] * next[i];
    }
  }
  if (w != 0.0f)
    for (const Source& s : sources_) next[s.index] += s.weight * w;
  // Swapping comes after the sources are added and makes u_ the newest field, which At reads.
  std::swap(u_, previous_);
  ++steps_;
}

