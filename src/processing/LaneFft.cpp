#include "processing/LaneFft.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

// One code path serves one lane (plain floats) and kFftLanes lanes (a vector
// of floats): every lane sees the same operations in the same order, so the
// single-trace routines and the profile runs give identical traces. The
// vector version is compiled once more for AVX2 (without FMA: no contraction,
// the same bits) and picked at load time.

#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define VORLEN_LANE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORLEN_LANE_CLONES
#endif
#define VORLEN_INLINE inline __attribute__((always_inline))

namespace {

typedef float V8 __attribute__((vector_size(32)));
static_assert(sizeof(V8) == kFftLanes * sizeof(float));

constexpr int kMaxLevel = 15;  // e^(i pi j / 2^15) for n = 65,536

template <class V>
constexpr size_t kWidth = sizeof(V) / sizeof(float);

template <class V>
VORLEN_INLINE V Load(const float* p) {
  V v;
  std::memcpy(&v, p, sizeof(V));
  return v;
}
template <class V>
VORLEN_INLINE void Store(float* p, V v) {
  std::memcpy(p, &v, sizeof(V));
}

// Level l: cos and sin of pi j / 2^l for j < 2^l (cosines, then sines), the
// quarter turn exact.
const float* Twiddles(int level) {
  static std::once_flag once[kMaxLevel + 1];
  static std::unique_ptr<float[]> table[kMaxLevel + 1];
  std::call_once(once[level], [level] {
    const size_t h = size_t(1) << level;
    auto t = std::make_unique<float[]>(2 * h);
    for (size_t j = 0; j < h; ++j) {
      const double a = std::numbers::pi * double(j) / double(h);
      t[j] = float(std::cos(a));
      t[h + j] = float(std::sin(a));
    }
    if (h >= 2) {
      t[h / 2] = 0.0f;
      t[h + h / 2] = 1.0f;
    }
    table[level] = std::move(t);
  });
  return table[level].get();
}

const uint32_t* BitReversal(int log2n) {
  static std::once_flag once[kMaxLevel + 1];
  static std::unique_ptr<uint32_t[]> table[kMaxLevel + 1];
  std::call_once(once[log2n], [log2n] {
    const size_t n = size_t(1) << log2n;
    auto t = std::make_unique<uint32_t[]>(n);
    t[0] = 0;
    for (size_t i = 1; i < n; ++i) t[i] = (t[i >> 1] >> 1) | uint32_t((i & 1) << (log2n - 1));
    table[log2n] = std::move(t);
  });
  return table[log2n].get();
}

float* WorkArray(size_t floats) {
  thread_local std::vector<float> work;
  if (work.size() < floats) work.resize(floats);
  return work.data();
}

// Butterfly stages of a complex transform of m points held as split real and
// imaginary rows in bit-reversed order; natural order afterwards.
template <bool Neg, class V>
VORLEN_INLINE void Stages(float* re, float* im, size_t m) {
  constexpr size_t W = kWidth<V>;
  for (size_t h = 1; h < m; h *= 2) {
    const float* tw = Twiddles(__builtin_ctzll(h));
    for (size_t b = 0; b < m; b += 2 * h) {
      float* r0 = re + b * W;
      float* i0 = im + b * W;
      float* r1 = re + (b + h) * W;
      float* i1 = im + (b + h) * W;
      for (size_t j = 0; j < h; ++j) {
        const float wr = tw[j];
        const float wi = Neg ? -tw[h + j] : tw[h + j];
        const V xr = Load<V>(r1 + j * W), xi = Load<V>(i1 + j * W);
        const V tr = wr * xr - wi * xi, ti = wr * xi + wi * xr;
        const V ar = Load<V>(r0 + j * W), ai = Load<V>(i0 + j * W);
        Store(r0 + j * W, ar + tr);
        Store(i0 + j * W, ai + ti);
        Store(r1 + j * W, ar - tr);
        Store(i1 + j * W, ai - ti);
      }
    }
  }
}

template <class V>
VORLEN_INLINE void Forward(float* rows, size_t n) {
  constexpr size_t W = kWidth<V>;
  const size_t m = n / 2;
  const int log2m = __builtin_ctzll(m);
  float* re = WorkArray(2 * m * W);
  float* im = re + m * W;
  const uint32_t* rev = BitReversal(log2m);
  for (size_t k = 0; k < m; ++k) {
    const size_t j = rev[k];
    Store(re + k * W, Load<V>(rows + 2 * j * W));
    Store(im + k * W, Load<V>(rows + (2 * j + 1) * W));
  }
  Stages<false, V>(re, im, m);
  const float* tw = Twiddles(log2m);  // e^(i pi k / m)
  for (size_t k = 1; k <= m / 2; ++k) {
    const size_t k2 = m - k;
    const V rk = Load<V>(re + k * W), rk2 = Load<V>(re + k2 * W);
    const V ik = Load<V>(im + k * W), ik2 = Load<V>(im + k2 * W);
    const V h1r = 0.5f * (rk + rk2), h1i = 0.5f * (ik - ik2);
    const V h2r = 0.5f * (ik + ik2), h2i = -0.5f * (rk - rk2);
    const float wr = tw[k], wi = tw[m + k];
    const V pr = wr * h2r - wi * h2i, pi = wr * h2i + wi * h2r;
    Store(rows + 2 * k * W, h1r + pr);
    Store(rows + (2 * k + 1) * W, h1i + pi);
    Store(rows + 2 * k2 * W, h1r - pr);  // for k = m/2 this pair is the same point
    Store(rows + (2 * k2 + 1) * W, -h1i + pi);
  }
  const V r0 = Load<V>(re), i0 = Load<V>(im);
  Store(rows, r0 + i0);
  Store(rows + W, r0 - i0);
}

template <class V>
VORLEN_INLINE void Inverse(float* rows, size_t n) {
  constexpr size_t W = kWidth<V>;
  const size_t m = n / 2;
  const int log2m = __builtin_ctzll(m);
  float* re = WorkArray(2 * m * W);
  float* im = re + m * W;
  const uint32_t* rev = BitReversal(log2m);
  const float* tw = Twiddles(log2m);
  for (size_t k = 1; k <= m / 2; ++k) {
    const size_t k2 = m - k;
    const V ar = Load<V>(rows + 2 * k * W), ai = Load<V>(rows + (2 * k + 1) * W);
    const V br = Load<V>(rows + 2 * k2 * W), bi = Load<V>(rows + (2 * k2 + 1) * W);
    const V h1r = 0.5f * (ar + br), h1i = 0.5f * (ai - bi);
    const V h2r = -0.5f * (ai + bi), h2i = 0.5f * (ar - br);
    const float wr = tw[k], wi = -tw[m + k];
    const V pr = wr * h2r - wi * h2i, pi = wr * h2i + wi * h2r;
    // Point k2 first: for k = m/2 both are one point and k's values stand.
    Store(re + rev[k2] * W, h1r - pr);
    Store(im + rev[k2] * W, -h1i + pi);
    Store(re + rev[k] * W, h1r + pr);
    Store(im + rev[k] * W, h1i + pi);
  }
  const V d0 = Load<V>(rows), d1 = Load<V>(rows + W);
  Store(re, 0.5f * (d0 + d1));
  Store(im, 0.5f * (d0 - d1));
  Stages<true, V>(re, im, m);
  for (size_t j = 0; j < m; ++j) {
    Store(rows + 2 * j * W, Load<V>(re + j * W));
    Store(rows + (2 * j + 1) * W, Load<V>(im + j * W));
  }
}

void ForwardOne(float* rows, size_t n) { Forward<float>(rows, n); }
void InverseOne(float* rows, size_t n) { Inverse<float>(rows, n); }
VORLEN_LANE_CLONES void ForwardLanes(float* rows, size_t n) { Forward<V8>(rows, n); }
VORLEN_LANE_CLONES void InverseLanes(float* rows, size_t n) { Inverse<V8>(rows, n); }

}  // namespace

bool LaneRealFft(float* rows, int32_t n, int32_t direction, int Lanes) {
  if (n < 2 || n > (int32_t(1) << (kMaxLevel + 1)) || (n & (n - 1)) != 0) return false;
  if (Lanes != 1 && Lanes != kFftLanes) return false;
  if (direction == 1) {
    if (Lanes == 1)
      ForwardOne(rows, size_t(n));
    else
      ForwardLanes(rows, size_t(n));
  } else {
    if (Lanes == 1)
      InverseOne(rows, size_t(n));
    else
      InverseLanes(rows, size_t(n));
  }
  return true;
}
