/*
 * Fits values against the distance from x0 over the inclusive range first..last: a straight line
 * by least squares in closed form, and a velocity growing linearly with distance by trying a fixed
 * grid of pairs.
 */
#include <cmath>

#include "processing/LineFits.h"

void FitLine(std::span<const float> X, std::span<const float> Y, int32_t first, float x0, int32_t last,
             float& Intercept, float& Velocity, float& RSquared) {
  Intercept = Velocity = RSquared = 0.0f;
  if (first >= last || first < 0 || size_t(last) >= X.size() || size_t(last) >= Y.size()) return;
  float n = 0, su = 0, sy = 0, suy = 0, suu = 0, syy = 0;
  for (int32_t i = first; i <= last; ++i) {
    const float u = X[size_t(i)] - x0, y = Y[size_t(i)];
    n += 1;
    su += u;
    sy += y;
    suy += u * y;
    suu += u * u;
    syy += y * y;
  }
  // These are the centred sums with reversed sign, which cancels in the ratios. For u = 0, 1, 2
  // and y = 1, 3, 5 they are -2, -8 and -4: slope 2, intercept 1, velocity 0.5.
  const float sxx = su * su / n - suu;
  const float syy2 = sy * sy / n - syy;
  const float sxy = su * sy / n - suy;
  if (sxx == 0.0f || syy2 == 0.0f) return;
  const float b = sxy / sxx;
  RSquared = b * b * sxx / syy2;
  Intercept = sy / n - b * su / n;
  Velocity = b != 0.0f ? 1.0f / b : 0.0f;
}

void FitVelocityGradient(std::span<const float> X, std::span<const float> T, int32_t first, float x0, int32_t last,
                         float vref, float& StartVelocity, float& Gradient) {
  if (first >= last || first < 0 || size_t(last) >= X.size() || size_t(last) >= T.size()) return;
  float best = 1e20f;
  const float count = float(last - first + 1);
  // Tries vref times 0.50 to 1.49; on equal misfit the earlier, lower pair stays.
  for (int i = 1; i <= 100; ++i) {
    const float vs = float(i - 1) * 0.01f * vref + vref / 2.0f;
    for (int j = 1; j <= 100; ++j) {
      const float g = float(j - 1) * 0.000075f;
      float misfit = 0;
      for (int32_t k = first; k <= last; ++k) {
        const float u = X[size_t(k)] - x0;
        misfit += std::fabs(T[size_t(k)] - u / (vs + g * u));
      }
      misfit /= count;
      if (misfit < best) {
        StartVelocity = vs;
        Gradient = g;
        best = misfit;
      }
    }
  }
  Gradient *= 10.0f;
}
