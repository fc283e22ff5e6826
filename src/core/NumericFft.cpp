#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "core/NumericFft.h"
#include "core/VectorTranspose.h"

// The complex transform runs on separate real and imaginary work arrays: the
// bit-reversal gather is fused with the first three stages (two for fewer
// than 64 points), the remaining stages go in passes of three (radix 8) after
// one or two of two, over contiguous runs of points, so the inner loops work
// on whole vectors; the last pass writes the interleaved result. Twiddle
// factors come from tables computed in double precision once per size, which
// is also more accurate than a recurrence. The real transform splits (joins)
// its half-size complex transform eight points at a time.

// The vector helpers are internal; their argument passing never crosses a library boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

// The inner passes are compiled once more for AVX2 and picked at load time.
// Both versions do the same operations in the same order (no contraction to
// fused multiply-add), so they give identical results.
#ifndef VORLEN_VECTOR_CLONES
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define VORLEN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORLEN_VECTOR_CLONES
#endif
#endif
#define VORLEN_INLINE inline __attribute__((always_inline))

// Where the processor has 512-bit vectors, the radix-8 passes of span 16 and
// more run on them, element for element the same operations.
#if defined(__x86_64__) && defined(__GNUC__)
#define VORLEN_WIDE_TARGET __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw")))
#define VORLEN_HAVE_WIDE 1
#else
#define VORLEN_HAVE_WIDE 0
#endif

constexpr int kMaxLog2 = 28;

// Level l holds e^(i pi j / h) for j < h = 2^l: the real parts, then the
// imaginary parts. A table does not depend on the transform size.
const float* FftTwiddles(int level) {
  // Every pass asks for its table: the ready pointer spares small transforms
  // the cost of call_once.
  static std::atomic<const float*> ready[kMaxLog2 + 1];
  if (const float* t = ready[level].load(std::memory_order_acquire)) return t;
  static std::once_flag once[kMaxLog2 + 1];
  static std::unique_ptr<float[]> table[kMaxLog2 + 1];
  std::call_once(once[level], [level] {
    size_t h = size_t(1) << level;
    auto t = std::make_unique<float[]>(2 * h);
    for (size_t j = 0; j < h; ++j) {
      double a = std::numbers::pi * double(j) / double(h);
      t[j] = float(std::cos(a));
      t[h + j] = float(std::sin(a));
    }
    table[level] = std::move(t);
    ready[level].store(table[level].get(), std::memory_order_release);
  });
  return table[level].get();
}

const uint32_t* FftBitReversal(int log2n) {
  static std::atomic<const uint32_t*> ready[kMaxLog2 + 1];
  if (const uint32_t* t = ready[log2n].load(std::memory_order_acquire)) return t;
  static std::once_flag once[kMaxLog2 + 1];
  static std::unique_ptr<uint32_t[]> table[kMaxLog2 + 1];
  std::call_once(once[log2n], [log2n] {
    size_t n = size_t(1) << log2n;
    auto t = std::make_unique<uint32_t[]>(n);
    t[0] = 0;
    for (size_t i = 1; i < n; ++i) t[i] = (t[i >> 1] >> 1) | uint32_t((i & 1) << (log2n - 1));
    table[log2n] = std::move(t);
    ready[log2n].store(table[log2n].get(), std::memory_order_release);
  });
  return table[log2n].get();
}

namespace {

typedef float V8 __attribute__((vector_size(32)));
typedef float V4 __attribute__((vector_size(16)));
typedef float V16 __attribute__((vector_size(64)));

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

int Log2OfPowerOfTwo(int64_t n) {
  if (n < 1 || (n & (n - 1)) != 0) return -1;
  return __builtin_ctzll(uint64_t(n));
}

// The imaginary parts start half a cache way plus a line after the real
// parts: at power-of-two strides the rows of a pass would otherwise all fall
// into the same cache sets as their partners and evict each other.
constexpr size_t kImaginaryGap = 528;

struct WorkArrays {
  std::vector<float> buffer;
  float* re = nullptr;
  float* im = nullptr;
  void Reserve(size_t n) {
    if (buffer.size() < 2 * n + kImaginaryGap) buffer.resize(2 * n + kImaginaryGap);
    re = buffer.data();
    im = buffer.data() + n + kImaginaryGap;
  }
};
WorkArrays& Work() {
  thread_local WorkArrays w;
  return w;
}

// Gathers the points (interleaved, from src[0]) in bit-reversed order and
// applies the stages of span 1 and 2, which need no multiplication.
template <bool Neg>
VORLEN_INLINE void GatherFirstStages(const float* src, float* re, float* im, size_t n, const uint32_t* rev) {
  if (n == 1) {
    re[0] = src[0];
    im[0] = src[1];
    return;
  }
  if (n == 2) {
    re[0] = src[0] + src[2];
    im[0] = src[1] + src[3];
    re[1] = src[0] - src[2];
    im[1] = src[1] - src[3];
    return;
  }
  for (size_t g = 0; g < n; g += 4) {
    const float* p0 = src + 2 * size_t(rev[g]);
    const float* p1 = src + 2 * size_t(rev[g + 1]);
    const float* p2 = src + 2 * size_t(rev[g + 2]);
    const float* p3 = src + 2 * size_t(rev[g + 3]);
    float y0r = p0[0] + p1[0], y0i = p0[1] + p1[1];
    float y1r = p0[0] - p1[0], y1i = p0[1] - p1[1];
    float y2r = p2[0] + p3[0], y2i = p2[1] + p3[1];
    float y3r = p2[0] - p3[0], y3i = p2[1] - p3[1];
    // y3 times e^(sign i pi/2) = sign i
    float vr = Neg ? y3i : -y3i;
    float vi = Neg ? -y3r : y3r;
    re[g] = y0r + y2r;
    im[g] = y0i + y2i;
    re[g + 2] = y0r - y2r;
    im[g + 2] = y0i - y2i;
    re[g + 1] = y1r + vr;
    im[g + 1] = y1i + vi;
    re[g + 3] = y1r - vr;
    im[g + 3] = y1i - vi;
  }
}

template <bool Neg, class V>
VORLEN_INLINE void Radix2Pass(float* re, float* im, size_t n, size_t h) {
  constexpr size_t W = sizeof(V) / sizeof(float);
  const float* tw = FftTwiddles(__builtin_ctzll(h));
  for (size_t b = 0; b < n; b += 2 * h) {
    float *r0 = re + b, *i0 = im + b, *r1 = re + b + h, *i1 = im + b + h;
    for (size_t j = 0; j < h; j += W) {
      V wr = Load<V>(tw + j), wi = Load<V>(tw + h + j);
      if (Neg) wi = -wi;
      V xr = Load<V>(r1 + j), xi = Load<V>(i1 + j);
      V tr = wr * xr - wi * xi, ti = wr * xi + wi * xr;
      V ar = Load<V>(r0 + j), ai = Load<V>(i0 + j);
      Store(r0 + j, ar + tr);
      Store(i0 + j, ai + ti);
      Store(r1 + j, ar - tr);
      Store(i1 + j, ai - ti);
    }
  }
}

typedef int32_t V8i __attribute__((vector_size(32)));
typedef int32_t V16i __attribute__((vector_size(64)));

// Points k .. k + 7 (15) from split parts to interleaved pairs at dst[2k].
VORLEN_INLINE void StoreInterleaved(float* dst, V8 r, V8 i) {
  Store(dst, __builtin_shuffle(r, i, V8i{0, 8, 1, 9, 2, 10, 3, 11}));
  Store(dst + 8, __builtin_shuffle(r, i, V8i{4, 12, 5, 13, 6, 14, 7, 15}));
}
VORLEN_INLINE void StoreInterleaved(float* dst, V16 r, V16 i) {
  Store(dst, __builtin_shuffle(r, i, V16i{0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23}));
  Store(dst + 16, __builtin_shuffle(r, i, V16i{8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31}));
}

// The stages of span h and 2h in one pass over the data. The last pass
// (Out given, 4h = n, V8 or V16) writes its results interleaved to Out instead,
// which saves a pass over the data.
template <bool Neg, class V, bool ToOut = false>
VORLEN_INLINE void Radix4Pass(float* re, float* im, size_t n, size_t h, float* Out = nullptr) {
  constexpr size_t W = sizeof(V) / sizeof(float);
  const int level = __builtin_ctzll(h);
  const float* tw1 = FftTwiddles(level);
  const float* tw2 = FftTwiddles(level + 1);
  for (size_t b = 0; b < n; b += 4 * h) {
    float *r0 = re + b, *r1 = r0 + h, *r2 = r1 + h, *r3 = r2 + h;
    float *i0 = im + b, *i1 = i0 + h, *i2 = i1 + h, *i3 = i2 + h;
    for (size_t j = 0; j < h; j += W) {
      V w1r = Load<V>(tw1 + j), w1i = Load<V>(tw1 + h + j);
      V w2r = Load<V>(tw2 + j), w2i = Load<V>(tw2 + 2 * h + j);
      if (Neg) {
        w1i = -w1i;
        w2i = -w2i;
      }
      V x0r = Load<V>(r0 + j), x0i = Load<V>(i0 + j);
      V x1r = Load<V>(r1 + j), x1i = Load<V>(i1 + j);
      V x2r = Load<V>(r2 + j), x2i = Load<V>(i2 + j);
      V x3r = Load<V>(r3 + j), x3i = Load<V>(i3 + j);
      V tr = w1r * x1r - w1i * x1i, ti = w1r * x1i + w1i * x1r;
      V y0r = x0r + tr, y0i = x0i + ti, y1r = x0r - tr, y1i = x0i - ti;
      tr = w1r * x3r - w1i * x3i;
      ti = w1r * x3i + w1i * x3r;
      V y2r = x2r + tr, y2i = x2i + ti, y3r = x2r - tr, y3i = x2i - ti;
      V ur = w2r * y2r - w2i * y2i, ui = w2r * y2i + w2i * y2r;
      V vr0 = w2r * y3r - w2i * y3i, vi0 = w2r * y3i + w2i * y3r;
      // the second pair's twiddle is the first one's times sign i
      V vr = Neg ? vi0 : -vi0;
      V vi = Neg ? -vr0 : vr0;
      if constexpr (ToOut) {
        StoreInterleaved(Out + 2 * j, y0r + ur, y0i + ui);
        StoreInterleaved(Out + 2 * (j + h), y1r + vr, y1i + vi);
        StoreInterleaved(Out + 2 * (j + 2 * h), y0r - ur, y0i - ui);
        StoreInterleaved(Out + 2 * (j + 3 * h), y1r - vr, y1i - vi);
        continue;
      }
      Store(r0 + j, y0r + ur);
      Store(i0 + j, y0i + ui);
      Store(r2 + j, y0r - ur);
      Store(i2 + j, y0i - ui);
      Store(r1 + j, y1r + vr);
      Store(i1 + j, y1i + vi);
      Store(r3 + j, y1r - vr);
      Store(i3 + j, y1i - vi);
    }
  }
}

// The twiddles of a radix-8 pass at span h = 2^level: e^(i pi r j / 4h) for
// r = 1..7, j < h, in blocks of L (8 or 16) j: per block and r the L real
// parts, then the L imaginary parts. Computed in double once per level.
template <size_t L>
const float* Radix8Twiddles(int level) {
  static std::atomic<const float*> ready[kMaxLog2 + 1];
  if (const float* t = ready[level].load(std::memory_order_acquire)) return t;
  static std::once_flag once[kMaxLog2 + 1];
  static std::unique_ptr<float[]> table[kMaxLog2 + 1];
  std::call_once(once[level], [level] {
    const size_t h = size_t(1) << level;
    auto t = std::make_unique<float[]>(14 * h);
    for (size_t j = 0; j < h; ++j)
      for (size_t r = 1; r <= 7; ++r) {
        const double a = std::numbers::pi * double(r * j) / double(4 * h);
        float* block = t.get() + (j / L) * 14 * L + (r - 1) * 2 * L + j % L;
        block[0] = float(std::cos(a));
        block[L] = float(std::sin(a));
      }
    table[level] = std::move(t);
    ready[level].store(table[level].get(), std::memory_order_release);
  });
  return table[level].get();
}

// (a + ib) times sign i
template <bool Neg, class V>
VORLEN_INLINE void TimesSignI(V& r, V& i) {
  V t = r;
  r = Neg ? i : -i;
  i = Neg ? -t : t;
}

// The 8-point transform of x[0..7] into y[0..7] (natural order both), one
// transform per lane: two 4-point transforms of the even and odd points.
template <bool Neg, class V>
VORLEN_INLINE void Dft8(const V* xr, const V* xi, V* yr, V* yi) {
  const float s = 0.70710678118654752440f;
  V er[4], ei[4], orr[4], oi[4];
  {
    V t0r = xr[0] + xr[4], t0i = xi[0] + xi[4], t1r = xr[0] - xr[4], t1i = xi[0] - xi[4];
    V t2r = xr[2] + xr[6], t2i = xi[2] + xi[6], t3r = xr[2] - xr[6], t3i = xi[2] - xi[6];
    TimesSignI<Neg>(t3r, t3i);
    er[0] = t0r + t2r, ei[0] = t0i + t2i, er[2] = t0r - t2r, ei[2] = t0i - t2i;
    er[1] = t1r + t3r, ei[1] = t1i + t3i, er[3] = t1r - t3r, ei[3] = t1i - t3i;
  }
  {
    V t0r = xr[1] + xr[5], t0i = xi[1] + xi[5], t1r = xr[1] - xr[5], t1i = xi[1] - xi[5];
    V t2r = xr[3] + xr[7], t2i = xi[3] + xi[7], t3r = xr[3] - xr[7], t3i = xi[3] - xi[7];
    TimesSignI<Neg>(t3r, t3i);
    orr[0] = t0r + t2r, oi[0] = t0i + t2i, orr[2] = t0r - t2r, oi[2] = t0i - t2i;
    orr[1] = t1r + t3r, oi[1] = t1i + t3i, orr[3] = t1r - t3r, oi[3] = t1i - t3i;
  }
  // odd part times w^k, w = e^(sign i pi/4) = (1 + sign i) / sqrt 2
  {
    V r1 = orr[1], i1 = oi[1];
    orr[1] = Neg ? (r1 + i1) * s : (r1 - i1) * s;
    oi[1] = Neg ? (i1 - r1) * s : (i1 + r1) * s;
    TimesSignI<Neg>(orr[2], oi[2]);
    V r3 = orr[3], i3 = oi[3];
    orr[3] = Neg ? (i3 - r3) * s : (-r3 - i3) * s;
    oi[3] = Neg ? (-i3 - r3) * s : (r3 - i3) * s;
  }
  for (int k = 0; k < 4; ++k) {
    yr[k] = er[k] + orr[k];
    yi[k] = ei[k] + oi[k];
    yr[k + 4] = er[k] - orr[k];
    yi[k + 4] = ei[k] - oi[k];
  }
}

// The stages of span h, 2h and 4h in one pass (h >= 8): in each block of 8h
// points the eight transforms of length h, of the residues rev3(q) mod 8 at
// offsets q h, times their twiddles, go through one 8-point transform per j.
// With ToOut (8h = n) the results go interleaved to Out. V has L <= h lanes.
template <bool Neg, bool ToOut, class V = V8>
VORLEN_INLINE void Radix8Pass(float* re, float* im, size_t n, size_t h, float* Out) {
  static constexpr size_t kRev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  constexpr size_t L = sizeof(V) / sizeof(float);
  const float* tw = Radix8Twiddles<L>(__builtin_ctzll(h));
  for (size_t b = 0; b < n; b += 8 * h) {
    for (size_t j = 0; j < h; j += L) {
      V xr[8], xi[8], yr[8], yi[8];
      const float* w = tw + (j / L) * 14 * L;
      xr[0] = Load<V>(re + b + j);
      xi[0] = Load<V>(im + b + j);
      for (size_t r = 1; r < 8; ++r) {
        const size_t at = b + kRev3[r] * h + j;
        const V pr = Load<V>(re + at), pi = Load<V>(im + at);
        const V wr = Load<V>(w + (r - 1) * 2 * L);
        V wi = Load<V>(w + (r - 1) * 2 * L + L);
        if (Neg) wi = -wi;
        xr[r] = wr * pr - wi * pi;
        xi[r] = wr * pi + wi * pr;
      }
      Dft8<Neg>(xr, xi, yr, yi);
      for (size_t p = 0; p < 8; ++p) {
        if constexpr (ToOut) {
          StoreInterleaved(Out + 2 * (p * h + j), yr[p], yi[p]);
        } else {
          Store(re + b + p * h + j, yr[p]);
          Store(im + b + p * h + j, yi[p]);
        }
      }
    }
  }
}

// The 8-point transform over a of the 8 x 8 points (a, b, c): on return
// yr[c], yi[c] hold the results k = 0..7 of column c.
template <bool Neg>
VORLEN_INLINE void FirstStagesTile(const float* src, size_t b, int shift, V8* yr, V8* yi) {
  V8 xr[8], xi[8];
  for (size_t a = 0; a < 8; ++a) {
    const float* p = src + 2 * ((a << shift) | (b << 3));
    V8 lo = Load<V8>(p), hi = Load<V8>(p + 8);
    // One shuffle within 128-bit halves each: lane l holds point (0, 1, 4, 5, 2, 3, 6, 7)[l].
    xr[a] = __builtin_shuffle(lo, hi, V8i{0, 2, 8, 10, 4, 6, 12, 14});
    xi[a] = __builtin_shuffle(lo, hi, V8i{1, 3, 9, 11, 5, 7, 13, 15});
  }
  Dft8<Neg>(xr, xi, yr, yi);
  TransposeEightLanes(yr);
  TransposeEightLanes(yi);
}

// Bit reversal and the first three stages for n >= 64, cache-friendly: with
// an index split into high 3 bits a, middle bits b and low 3 bits c, the
// reversed index is (rev c, rev b, rev a). Each tile of 8 x 8 points (a, c)
// is read as 8 runs, transformed over a (one lane per c), transposed and
// written as 8 runs of 8 consecutive points. Tiles go in the order of the
// reversed middle bits, two at a time, so every write fills whole cache lines
// even where the power-of-two strides make the rows share cache sets.
template <bool Neg>
VORLEN_INLINE void ReverseFirstStages(const float* src, float* re, float* im, int log2n) {
  // Row l of a tile is column c = (0, 1, 4, 5, 2, 3, 6, 7)[l], which goes to the
  // run of the reversed c = (0, 4, 2, 6, 1, 5, 3, 7)[c].
  static constexpr uint32_t kRunOfRow[8] = {0, 4, 1, 5, 2, 6, 3, 7};
  const int shift = log2n - 3;
  const uint32_t* revMiddle = FftBitReversal(log2n - 6);
  const size_t middleCount = size_t(1) << (log2n - 6);
  const size_t step = middleCount >= 2 ? 2 : 1;
  for (size_t r = 0; r < middleCount; r += step) {
    V8 yr[2][8], yi[2][8];
    for (size_t t = 0; t < step; ++t) FirstStagesTile<Neg>(src, revMiddle[r + t], shift, yr[t], yi[t]);
    for (size_t c = 0; c < 8; ++c) {
      size_t dst = (size_t(kRunOfRow[c]) << shift) | (r << 3);
      for (size_t t = 0; t < step; ++t) {
        Store(re + dst + 8 * t, yr[t][c]);
        Store(im + dst + 8 * t, yi[t][c]);
      }
    }
  }
}

VORLEN_INLINE void SplitToInterleaved(const float* re, const float* im, float* dst, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    dst[2 * k] = re[k];
    dst[2 * k + 1] = im[k];
  }
}

// The radix-4 (four) or radix-8 pass of span h; the last one writes to Out
// where given.
template <bool Neg, class V>
VORLEN_INLINE void LaterPass(bool four, float* re, float* im, size_t n, size_t h, float* Out) {
  const bool last = Out && (four ? 4 : 8) * h == n;
  if (four && last)
    Radix4Pass<Neg, V, true>(re, im, n, h, Out);
  else if (four)
    Radix4Pass<Neg, V>(re, im, n, h);
  else if (last)
    Radix8Pass<Neg, true, V>(re, im, n, h, Out);
  else
    Radix8Pass<Neg, false, V>(re, im, n, h, nullptr);
}

// Transforms the n interleaved points at src. With Out given the result goes
// there interleaved (Out may be src); otherwise it stays in re/im.
template <bool Neg, bool Wide = false>
VORLEN_INLINE void Transform(const float* src, float* re, float* im, size_t n, int log2n, float* Out) {
  size_t h;
  if (log2n >= 6) {
    ReverseFirstStages<Neg>(src, re, im, log2n);
    // The other stages in passes of three, after one or two of two stages.
    const int rest = log2n - 3;
    const int pairs = rest % 3 == 0 ? 0 : rest % 3 == 2 ? 1 : 2;
    const size_t pairsEnd = size_t(8) << (2 * pairs);
    for (h = 8; h < n; h *= h < pairsEnd ? 4 : 8) {
      if (Wide && h >= 16)
        LaterPass<Neg, V16>(h < pairsEnd, re, im, n, h, Out);
      else
        LaterPass<Neg, V8>(h < pairsEnd, re, im, n, h, Out);
    }
    return;
  } else {
    GatherFirstStages<Neg>(src, re, im, n, FftBitReversal(log2n));
    h = 4;
  }
  if (h < n && (log2n - __builtin_ctzll(h)) % 2 == 1) {
    if (h == 4)
      Radix2Pass<Neg, V4>(re, im, n, h);
    else
      Radix2Pass<Neg, V8>(re, im, n, h);
    h *= 2;
  }
  for (; h < n; h *= 4) {
    if (h == 4) {
      Radix4Pass<Neg, V4>(re, im, n, h);
    } else if (Out && 4 * h == n) {
      Radix4Pass<Neg, V8, true>(re, im, n, h, Out);
      return;
    } else {
      Radix4Pass<Neg, V8>(re, im, n, h);
    }
  }
  if (Out) SplitToInterleaved(re, im, Out, n);
}

VORLEN_VECTOR_CLONES void TransformPositiveNarrow(const float* src, float* re, float* im, size_t n, int log2n,
                                                 float* Out) {
  Transform<false>(src, re, im, n, log2n, Out);
}

VORLEN_VECTOR_CLONES void TransformNegativeNarrow(const float* src, float* re, float* im, size_t n, int log2n,
                                                 float* Out) {
  Transform<true>(src, re, im, n, log2n, Out);
}

#if VORLEN_HAVE_WIDE
VORLEN_WIDE_TARGET void TransformPositiveWide(const float* src, float* re, float* im, size_t n, int log2n, float* Out) {
  Transform<false, true>(src, re, im, n, log2n, Out);
}

VORLEN_WIDE_TARGET void TransformNegativeWide(const float* src, float* re, float* im, size_t n, int log2n, float* Out) {
  Transform<true, true>(src, re, im, n, log2n, Out);
}

bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                          __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
  return has;
}
#endif

void TransformPositive(const float* src, float* re, float* im, size_t n, int log2n, float* Out,
                       bool wide = true) {
#if VORLEN_HAVE_WIDE
  if (wide && HasWideVectors()) return TransformPositiveWide(src, re, im, n, log2n, Out);
#endif
  TransformPositiveNarrow(src, re, im, n, log2n, Out);
}

void TransformNegative(const float* src, float* re, float* im, size_t n, int log2n, float* Out,
                       bool wide = true) {
#if VORLEN_HAVE_WIDE
  if (wide && HasWideVectors()) return TransformNegativeWide(src, re, im, n, log2n, Out);
#endif
  TransformNegativeNarrow(src, re, im, n, log2n, Out);
}

VORLEN_INLINE V8 Reverse(V8 v) { return __builtin_shuffle(v, V8i{7, 6, 5, 4, 3, 2, 1, 0}); }

// The real transform's split of the complex points Z_k, Z_(m-k) of the half
// size transform into the spectrum values X_k (a) and X_(m-k) (b), and the
// inverse join; w = e^(i pi k / m). One lane or eight, the same operations.
template <class V>
VORLEN_INLINE void SplitPair(V rk, V ik, V rk2, V ik2, V wr, V wi, V& ar, V& ai, V& br, V& bi) {
  const V h1r = 0.5f * (rk + rk2), h1i = 0.5f * (ik - ik2);
  const V h2r = 0.5f * (ik + ik2), h2i = -0.5f * (rk - rk2);
  const V pr = wr * h2r - wi * h2i, pi = wr * h2i + wi * h2r;
  ar = h1r + pr, ai = h1i + pi, br = h1r - pr, bi = -h1i + pi;
}
template <class V>
VORLEN_INLINE void JoinPair(V xr, V xi, V yr, V yi, V wr, V wi, V& ar, V& ai, V& br, V& bi) {
  const V h1r = 0.5f * (xr + yr), h1i = 0.5f * (xi - yi);
  const V h2r = -0.5f * (xi + yi), h2i = 0.5f * (xr - yr);
  wi = -wi;
  const V pr = wr * h2r - wi * h2i, pi = wr * h2i + wi * h2r;
  ar = h1r + pr, ai = h1i + pi, br = h1r - pr, bi = -h1i + pi;
}

// X_k for k = 1 .. m/2 in blocks of eight with their mirrors X_(m-k); for
// k = m/2 both are one point, which takes the mirror's value, as the last
// store of the block. d[0], d[1] get X_0 and X_(n/2).
VORLEN_VECTOR_CLONES void SplitRealSpectrum(const float* re, const float* im, const float* tw, float* d, size_t m) {
  size_t k = 1;
  for (; m >= 16 && k + 7 <= m / 2; k += 8) {
    const size_t k2 = m - k - 7;
    V8 ar, ai, br, bi;
    SplitPair(Load<V8>(re + k), Load<V8>(im + k), Reverse(Load<V8>(re + k2)), Reverse(Load<V8>(im + k2)),
              Load<V8>(tw + k), Load<V8>(tw + m + k), ar, ai, br, bi);
    StoreInterleaved(d + 2 * k, ar, ai);
    StoreInterleaved(d + 2 * k2, Reverse(br), Reverse(bi));
  }
  for (; k <= m / 2; ++k) {
    const size_t k2 = m - k;
    SplitPair(re[k], im[k], re[k2], im[k2], tw[k], tw[m + k], d[2 * k], d[2 * k + 1], d[2 * k2], d[2 * k2 + 1]);
  }
  d[0] = re[0] + im[0];
  d[1] = re[0] - im[0];
}

// The inverse of that packing in place, ready for the inverse complex transform.
VORLEN_VECTOR_CLONES void JoinRealSpectrum(const float* tw, float* d, size_t m) {
  size_t k = 1;
  for (; m >= 16 && k + 7 <= m / 2; k += 8) {
    const size_t k2 = m - k - 7;
    const V8 lo = Load<V8>(d + 2 * k), hi = Load<V8>(d + 2 * k + 8);
    const V8 lo2 = Load<V8>(d + 2 * k2), hi2 = Load<V8>(d + 2 * k2 + 8);
    V8 ar, ai, br, bi;
    JoinPair(__builtin_shuffle(lo, hi, V8i{0, 2, 4, 6, 8, 10, 12, 14}),
             __builtin_shuffle(lo, hi, V8i{1, 3, 5, 7, 9, 11, 13, 15}),
             Reverse(__builtin_shuffle(lo2, hi2, V8i{0, 2, 4, 6, 8, 10, 12, 14})),
             Reverse(__builtin_shuffle(lo2, hi2, V8i{1, 3, 5, 7, 9, 11, 13, 15})), Load<V8>(tw + k),
             Load<V8>(tw + m + k), ar, ai, br, bi);
    StoreInterleaved(d + 2 * k, ar, ai);
    StoreInterleaved(d + 2 * k2, Reverse(br), Reverse(bi));
  }
  for (; k <= m / 2; ++k) {
    const size_t k2 = m - k;
    const float xr = d[2 * k], xi = d[2 * k + 1], yr = d[2 * k2], yi = d[2 * k2 + 1];
    JoinPair(xr, xi, yr, yi, tw[k], tw[m + k], d[2 * k], d[2 * k + 1], d[2 * k2], d[2 * k2 + 1]);
  }
  const float d0 = d[0];
  d[0] = 0.5f * (d0 + d[1]);
  d[1] = 0.5f * (d0 - d[1]);
}

bool FitsArray(std::span<float> data, int64_t elements) { return int64_t(data.size()) >= elements + 1; }

bool ComplexFft(std::span<float> data, int32_t n, int32_t sign, bool wide) {
  int log2n = Log2OfPowerOfTwo(n);
  if (log2n < 0 || log2n > kMaxLog2 || (sign != 1 && sign != -1) || !FitsArray(data, 2 * int64_t(n))) return false;
  WorkArrays& w = Work();
  w.Reserve(size_t(n));
  float* points = data.data() + 1;
  if (sign == 1)
    TransformPositive(points, w.re, w.im, size_t(n), log2n, points, wide);
  else
    TransformNegative(points, w.re, w.im, size_t(n), log2n, points, wide);
  return true;
}

}  // namespace

bool Fft(std::span<float> data, int32_t n, int32_t sign) { return ComplexFft(data, n, sign, true); }

bool FftWithoutWideVectors(std::span<float> data, int32_t n, int32_t sign) {
  return ComplexFft(data, n, sign, false);
}

bool RealFft(std::span<float> data, int32_t n, int32_t direction) {
  int log2n = Log2OfPowerOfTwo(n);
  if (log2n < 2 || log2n > kMaxLog2 || !FitsArray(data, n)) return false;
  const size_t m = size_t(n) / 2;
  const int log2m = log2n - 1;
  const float* tw = FftTwiddles(log2m);  // e^(i pi k / m)
  float* d = data.data() + 1;            // d[0 .. n - 1]
  if (direction == 1) {
    WorkArrays& w = Work();
    w.Reserve(m);
    TransformPositive(d, w.re, w.im, m, log2m, nullptr);
    SplitRealSpectrum(w.re, w.im, tw, d, m);
    return true;
  }
  JoinRealSpectrum(tw, d, m);
  return Fft(data, int32_t(m), -1);
}

bool FastWalshTransform(std::span<float> data, int32_t n, int32_t inverse) {
  int log2n = Log2OfPowerOfTwo(n);
  if (log2n < 0 || n > kMaxWalshLength || int64_t(data.size()) < n) return false;
  thread_local std::vector<float> work(kMaxWalshLength);
  const float scale = inverse == 0 ? 1.0f / float(n) : 1.0f;
  for (int32_t i = 0; i < n; ++i) work[i] = data[i] * scale;
  float* x = work.data();
  for (int32_t h = 1; h < n; h *= 2) {
    for (int32_t b = 0; b < n; b += 2 * h) {
      for (int32_t o = 0; o < h; ++o) {
        float p = x[b + o], q = x[b + o + h];
        x[b + o] = p + q;
        x[b + o + h] = p - q;
      }
    }
  }
  const uint32_t* rev = FftBitReversal(log2n);
  for (int32_t s = 0; s < n; ++s) data[s] = x[rev[uint32_t(s) ^ (uint32_t(s) >> 1)]];
  return true;
}
