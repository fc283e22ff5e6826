/*
 * Finds the velocity that best flattens a reflection by trying a fixed grid of velocities. For
 * each one the picks are reduced to half zero-offset times, and the smallest total deviation from
 * the nearest pick wins.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/OffsetVelocityFit.h"

void FitVelocityFromOffsetPicks(std::array<float, kMaxOffsetPicks + 1> Offsets,
                                std::array<float, kMaxOffsetPicks + 1> Times, int Count, const std::string& TimeUnit,
                                float VelocityFactor, float& Velocity, float& ZeroOffsetTime, float& Depth) {
  Velocity = 0;
  ZeroOffsetTime = 0;
  Depth = 0;
  const int n = std::clamp(Count, 0, kMaxOffsetPicks);
  // Puts the smallest absolute offset first, as the reference F[1]. The arrays are copies, so the
  // caller's order stays.
  for (int i = 1; i < n; ++i)
    for (int j = i + 1; j <= n; ++j)
      if (std::fabs(Offsets[size_t(i)]) > std::fabs(Offsets[size_t(j)])) {
        std::swap(Offsets[size_t(i)], Offsets[size_t(j)]);
        std::swap(Times[size_t(i)], Times[size_t(j)]);
      }
  float step = 0;
  int steps = 0;
  if (TimeUnit == "ns" || TimeUnit == "ps") {
    // The grid runs from 0.001 to 0.3 here and from 10 to 10000 below.
    step = 0.001f;
    steps = 300;
  } else if (TimeUnit == "ms" || TimeUnit == "\xC2\xB5s") {
    step = 10;
    steps = 1000;
  }
  if (n <= 1 || steps == 0) return;
  const float f = VelocityFactor;
  std::array<float, kMaxOffsetPicks + 1> F{};
  float bestMisfit = 0;
  for (int w = 1; w <= steps; ++w) {
    const float v = step * float(w);
    for (int u = 1; u <= n; ++u) {
      const float a = 0.5f * Times[size_t(u)];
      const float b = 0.5f * f * Offsets[size_t(u)] / v;
      // With f = 1, v = 10, offset 30 and time 5, h = 6.25 - 2.25 = 4 and F = 2. A negative h
      // keeps its sign, so it still counts in the misfit.
      const float h = a * a - b * b;
      F[size_t(u)] = h >= 0 ? std::sqrt(h) : -std::sqrt(-h);
    }
    float misfit = 0;
    for (int u = 2; u <= n; ++u) misfit += std::fabs(F[size_t(u)] - F[1]);
    if (w == 1 || misfit < bestMisfit) {
      Velocity = v;
      if (F[1] > 0) {
        ZeroOffsetTime = 2 * F[1];
        if (Velocity > 0 && f != 0) Depth = Velocity * (ZeroOffsetTime / 2) / f;
      }
      bestMisfit = misfit;
    }
  }
}
