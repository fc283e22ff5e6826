/*
 * Collects small numeric helpers, several of which return a fixed value where the plain math
 * function would give an infinity or no number. The random functions share RuntimeRandom.RandSeed:
 * Randomize sets it from the clock, RandomUniform advances it, and GaussRandom draws from
 * RandomUniform.
 */
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/NumericBasics.h"

namespace {
constexpr double kPi = std::numbers::pi;
constexpr float kHalfPiSingle = 1.5707964f;

bool IsOddWhole(double w) { return std::fabs(std::fmod(std::fabs(w), 2.0)) == 1.0; }
}  // namespace

// Zero counts as positive.
float SignOfSingle(float x) { return x >= 0 ? 1.0f : -1.0f; }

float Log10Safe(float x) { return x > 0 ? float(std::log(double(x)) * 0.43429448190212877398) : 0.0f; }
float LnSafe(float x) { return x > 0 ? float(std::log(double(x))) : 0.0f; }
float TenToThePower(float x) { return float(std::exp(double(x) * 2.302585093)); }
// An amplitude ratio: 20 gives a factor of 10, 40 a factor of 100.
float DecibelToFactor(float x) { return TenToThePower(x / 20.0f); }

// Works on the absolute base and then restores the sign for an odd whole exponent or an odd root:
// -8 with exponent 1/3 gives 2, the inverse 3 is odd, so the result is -2. Other exponents of a
// negative base give the positive value. A base near zero gives 0 for any exponent.
float RealPower(double base, double exponent) {
  double a = std::fabs(base);
  if (a <= 1e-20) return 0.0f;
  double r = std::exp(exponent * std::log(a));
  if (base < 0 && exponent != 0 && std::fabs(exponent) <= 32000) {
    double n = std::nearbyint(exponent);
    if (IsOddWhole(n) && std::fabs(n - exponent) < 1e-5) {
      r = -r;
    } else {
      double inv = 1.0 / exponent;
      double m = std::nearbyint(inv);
      if (IsOddWhole(m) && std::fabs(m - inv) < 1e-5) r = -r;
    }
  }
  return float(r);
}

float TanSafe(float x) {
  double c = std::cos(double(x));
  if (float(c) == 0.0f) return 0.0f;
  return float(std::sin(double(x)) / c);
}

// Arguments a rounding step outside [-1, 1] must not flip the result to the
// opposite quadrant, so they count as the end of the range.
float ArcSinSafe(float x) {
  if (x >= 1.0f) return kHalfPiSingle;
  if (x <= -1.0f) return -kHalfPiSingle;
  double b = std::sqrt(1.0 - double(x) * double(x));
  return float(std::atan(double(x) / b));
}

float ArcCosSafe(float x) {
  if (x >= 1.0f) return 0.0f;
  if (x <= -1.0f) return float(kPi);
  if (x == 0.0f) return kHalfPiSingle;
  double b = std::sqrt(1.0 - double(x) * double(x));
  double r = std::atan(b / double(x));
  if (x < 0) r += kPi;  // arctan alone gives the negative angle of the second quadrant
  return float(r);
}

// The angle runs from 0 up to 2 pi instead of from -pi to pi: y = -1, x = 1 gives 7/4 pi. The
// origin gives 0.
double ArcTan2Full(double y, double x) {
  if (x == 0) {
    if (y > 0) return kPi / 2;
    if (y < 0) return 3 * kPi / 2;
    return 0;
  }
  double e = std::atan(std::fabs(y / x));
  if (x > 0) return y >= 0 ? e : 2 * kPi - e;
  return y >= 0 ? kPi - e : kPi + e;
}

bool IsNearMultiple(float value, float step, float tolerance) {
  if (step == 0) return false;
  double v = std::fabs(double(value)), s = std::fabs(double(step));
  double n = std::nearbyint(v / s);
  return std::fabs(v - s * n) < double(tolerance);
}

// Takes degrees x 100 + minutes: 5230 splits into 52 and 30, giving 52.5.
void DegMinToDegrees(double& result, double v) {
  double d = std::trunc(std::trunc(v) / 100.0);
  result = d + (v - 100.0 * d) / 60.0;
}

// 13045 splits into 1 hour, 30 minutes and 45 seconds, giving 5445.
void HhmmssToSeconds(double& result, double v) {
  double h = std::trunc(std::trunc(v) / 10000.0);
  double r = v - 10000.0 * h;
  double m = std::trunc(std::trunc(r) / 100.0);
  result = 3600.0 * h + 60.0 * m + (r - 100.0 * m);
}

// A range of 250 raises s to 1000 and gives step 100; a range of 150 stops at 100 and gives 10.
void GetDecadeStep(float low, float high, float& step) {
  float range = high - low;
  float s = 1.0f;
  while (std::trunc(range / s) >= 2.0f) s = s * 10.0f;
  step = float(double(s) * 0.1);
}

// Above 1 the step divides, below 1 it multiplies. Rounding up, 347 finds step 100 and gives 400,
// while 0.034 also finds 100 and gives 0.04. Without findStep the caller's step is used.
float RoundToDecade(float& step, bool findStep, bool roundUp, float value) {
  if (value == 0) return 0.0f;
  float a = std::fabs(value);
  if (findStep) {
    step = 1.0f;
    if (a > 1) {
      while (a / step > 1) step = step * 10.0f;
      step = step / 10.0f;
    } else {
      while (a * step < 1) step = step * 10.0f;
    }
  }
  if (a == 1.0f) return value;
  float q = a > 1 ? std::trunc(value / step) : std::trunc(value * step);
  if (roundUp && value >= 0) q += 1;
  if (!roundUp && value < 0) q -= 1;
  return a > 1 ? q * step : q / step;
}

// The result is at least 2 and stops at 2^30, before doubling would overflow: 1000 gives 1024.
void NextPowerOfTwo(int32_t n, int32_t& p) {
  int32_t r = 2;
  while (r < n && r < (1 << 30)) r *= 2;
  p = r;
}

int32_t GetWordBit(uint16_t value, int32_t bit) {
  if (bit < 0 || bit > 15) return 0;
  return (value >> bit) & 1;
}

bool IsBlankString(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

void Randomize() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  RuntimeRandom.RandSeed = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

double RandomUniform() {
  // Unsigned arithmetic wraps at 2^32, so the quotient lies in [0, 1).
  RuntimeRandom.RandSeed = RuntimeRandom.RandSeed * 134775813u + 1u;
  return double(RuntimeRandom.RandSeed) / 4294967296.0;
}

// The polar method yields two values per accepted point: one is returned, the other kept in spare
// for the next call. The caller keeps both variables between calls and starts with haveSpare at 0.
float GaussRandom(float& spare, int32_t& haveSpare) {
  if (haveSpare != 0) {
    haveSpare = 0;
    return spare;
  }
  float u, v, s;
  do {
    u = float(2.0 * RandomUniform() - 1.0);
    v = float(2.0 * RandomUniform() - 1.0);
    s = u * u + v * v;
  } while (!(s > 0 && s < 1));
  double radicand = -2.0 * std::log(double(s)) / double(s);
  float f = radicand > 0 ? float(std::sqrt(radicand)) : 0.0f;
  spare = u * f;
  haveSpare = 1;
  return v * f;
}
