/*
 * Range-checked helpers for trace buffers and for indices computed in floating point. Sizes,
 * positions and rounded values are brought into range here before they reach a cast, a buffer or
 * the core routines.
 */
#include <algorithm>
#include <cmath>

#include "processing/TraceTransforms.h"
#include "core/NumericBasics.h"
#include "core/NumericFft.h"

bool RealTransform(FilterArray& Data, int32_t N, int32_t Direction) {
  if (N < 2 || N > kFilterArrayLength - 1 || (N & (N - 1)) != 0) return false;
  if (N >= 4) return RealFft(Data, N, Direction);
  // Sum and difference forward, halved on the way back, so a round trip restores the pair: 3, 1
  // becomes 4, 2 and then 3, 1 again.
  const float a = Data[1], b = Data[2];
  if (Direction == 1) {
    Data[1] = a + b;
    Data[2] = a - b;
  } else {
    Data[1] = 0.5f * (a + b);
    Data[2] = 0.5f * (a - b);
  }
  return true;
}

void ClearPositions(FilterArray& Data, int64_t First, int64_t Last) {
  First = std::max<int64_t>(First, 0);
  Last = std::min<int64_t>(Last, kFilterArrayLength - 1);
  if (First > Last) return;
  std::fill(Data.begin() + First, Data.begin() + Last + 1, 0.0f);
}

float PowerOfAbs(double base, double exponent) { return RealPower(std::fabs(base), exponent); }

int64_t RoundToIndex(double v) {
  const double r = std::nearbyint(v);
  // The clamp comes before the cast because converting an out-of-range double to an integer is
  // undefined.
  return std::isfinite(r) ? int64_t(std::clamp(r, -1.0e9, 1.0e9)) : 0;
}

int64_t TruncToIndex(double v) {
  const double r = std::trunc(v);
  return std::isfinite(r) ? int64_t(std::clamp(r, -1.0e9, 1.0e9)) : 0;
}

int32_t PowerOfTwoFor(int64_t n) {
  int32_t p = 0;
  NextPowerOfTwo(int32_t(std::clamp<int64_t>(n, 0, int64_t(1) << 30)), p);
  return p;
}
