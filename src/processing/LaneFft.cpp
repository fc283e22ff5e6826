#include <vector>

#include "processing/LaneFft.h"
#include "core/NumericFft.h"
#include "core/VectorTranspose.h"
#include "processing/LaneVector.h"

// One code path serves one lane (plain floats) and kFftLanes lanes (a vector
// of floats): every lane sees the same operations in the same order, so the
// single-trace routines and the profile runs give identical traces. The
// vector version is compiled once more for AVX2 (without FMA: no contraction,
// the same bits) and picked at load time. Only how the points reach the work
// rows and leave them differs: one trace is copied, kFftLanes traces go
// through 8 x 8 transposes, and there the first stage (span 1) of an odd
// number of stages is done on the way in, with the same additions.
//
// The real transform of n points is a complex transform of m = n/2 points
// (even samples real, odd samples imaginary) and a split into the spectrum;
// the filter splits, weights and joins the pairs in one pass between the
// forward and the inverse complex transform. The complex transforms are
// decimation in time on split real and imaginary rows, two stages per pass.

namespace {

using lanes::Load;
using lanes::Store;

typedef float V8 __attribute__((vector_size(32)));
static_assert(sizeof(V8) == kFftLanes * sizeof(float));

constexpr int kMaxLevel = 15;  // n up to 65,536

template <class V>
constexpr size_t kWidth = sizeof(V) / sizeof(float);

// Four split rows: the forward transform's real and imaginary parts, and
// those of the inverse.
float* WorkArray(size_t floats) {
  thread_local std::vector<float> work;
  if (work.size() < floats) work.resize(floats);
  return work.data();
}

// (a + ib) times i (Neg: times -i).
template <bool Neg, class V>
VORLEN_LANE_INLINE void TimesI(V& r, V& i) {
  const V t = r;
  r = Neg ? i : -i;
  i = Neg ? -t : t;
}

// Stages of span h and 2h: the butterflies of points b + j + {0, 1, 2, 3} h.
template <bool Neg, class V>
VORLEN_LANE_INLINE void Radix4Pass(float* re, float* im, size_t m, size_t h) {
  constexpr size_t W = kWidth<V>;
  const float* tw1 = FftTwiddles(__builtin_ctzll(h));
  const float* tw2 = FftTwiddles(__builtin_ctzll(h) + 1);
  for (size_t b = 0; b < m; b += 4 * h) {
    for (size_t j = 0; j < h; ++j) {
      const float w1r = tw1[j], w1i = Neg ? -tw1[h + j] : tw1[h + j];
      const float w2r = tw2[j], w2i = Neg ? -tw2[2 * h + j] : tw2[2 * h + j];
      float* p0r = re + (b + j) * W;
      float* p0i = im + (b + j) * W;
      const size_t s = h * W;
      const V x0r = Load<V>(p0r), x0i = Load<V>(p0i);
      const V x1r = Load<V>(p0r + s), x1i = Load<V>(p0i + s);
      const V x2r = Load<V>(p0r + 2 * s), x2i = Load<V>(p0i + 2 * s);
      const V x3r = Load<V>(p0r + 3 * s), x3i = Load<V>(p0i + 3 * s);
      V tr = w1r * x1r - w1i * x1i, ti = w1r * x1i + w1i * x1r;
      const V y0r = x0r + tr, y0i = x0i + ti, y1r = x0r - tr, y1i = x0i - ti;
      tr = w1r * x3r - w1i * x3i;
      ti = w1r * x3i + w1i * x3r;
      const V y2r = x2r + tr, y2i = x2i + ti, y3r = x2r - tr, y3i = x2i - ti;
      const V ur = w2r * y2r - w2i * y2i, ui = w2r * y2i + w2i * y2r;
      V vr = w2r * y3r - w2i * y3i, vi = w2r * y3i + w2i * y3r;
      TimesI<Neg>(vr, vi);
      Store(p0r, y0r + ur);
      Store(p0i, y0i + ui);
      Store(p0r + 2 * s, y0r - ur);
      Store(p0i + 2 * s, y0i - ui);
      Store(p0r + s, y1r + vr);
      Store(p0i + s, y1i + vi);
      Store(p0r + 3 * s, y1r - vr);
      Store(p0i + 3 * s, y1i - vi);
    }
  }
}

// The first stage alone (span 1, no twiddle), for an odd number of stages.
template <class V>
VORLEN_LANE_INLINE void Radix2First(float* re, float* im, size_t m) {
  constexpr size_t W = kWidth<V>;
  for (size_t b = 0; b < m; b += 2) {
    float* r = re + b * W;
    float* i = im + b * W;
    const V ar = Load<V>(r), ai = Load<V>(i), xr = Load<V>(r + W), xi = Load<V>(i + W);
    Store(r, ar + xr);
    Store(i, ai + xi);
    Store(r + W, ar - xr);
    Store(i + W, ai - xi);
  }
}

// Complex transform of m points in bit-reversed order; natural order after.
template <bool Neg, class V>
VORLEN_LANE_INLINE void Stages(float* re, float* im, size_t m, bool firstDone) {
  size_t h = 1;
  if (__builtin_ctzll(m) % 2 == 1) {
    if (!firstDone) Radix2First<V>(re, im, m);
    h = 2;
  }
  for (; h < m; h *= 4) Radix4Pass<Neg, V>(re, im, m, h);
}

template <class V, class Gather, class Scatter>
VORLEN_LANE_INLINE void FilterWith(size_t n, const float* weight, float scale, Gather gather, Scatter scatter) {
  constexpr size_t W = kWidth<V>;
  const size_t m = n / 2;
  const int log2m = __builtin_ctzll(m);
  float* re = WorkArray(4 * m * W);
  float* im = re + m * W;
  float* re2 = im + m * W;
  float* im2 = re2 + m * W;
  const uint32_t* rev = FftBitReversal(log2m);
  const bool firstDone = gather(re, im, m, rev);
  Stages<false, V>(re, im, m, firstDone);
  const float* tw = FftTwiddles(log2m);  // e^(i pi k / m)
  // Pair 1 (zero frequency and Nyquist) is cleared, so its point is 0.
  Store(re2, V{});
  Store(im2, V{});
  for (size_t k = 1; k <= m / 2; ++k) {
    const size_t k2 = m - k;
    const float wr = tw[k], wi = tw[m + k];
    // Split: X_k and X_(m-k) of the real transform.
    const V rk = Load<V>(re + k * W), rk2 = Load<V>(re + k2 * W);
    const V ik = Load<V>(im + k * W), ik2 = Load<V>(im + k2 * W);
    V h1r = 0.5f * (rk + rk2), h1i = 0.5f * (ik - ik2);
    V h2r = 0.5f * (ik + ik2), h2i = -0.5f * (rk - rk2);
    V pr = wr * h2r - wi * h2i, pi = wr * h2i + wi * h2r;
    const V bRe = (h1r - pr) * weight[k2 + 1], bIm = (-h1i + pi) * weight[k2 + 1];
    // For k = m/2 both are one point, taken as X_(m-k).
    const V aRe = k == k2 ? bRe : (h1r + pr) * weight[k + 1];
    const V aIm = k == k2 ? bIm : (h1i + pi) * weight[k + 1];
    // Join: the points of the inverse complex transform.
    h1r = 0.5f * (aRe + bRe);
    h1i = 0.5f * (aIm - bIm);
    h2r = -0.5f * (aIm + bIm);
    h2i = 0.5f * (aRe - bRe);
    pr = wr * h2r + wi * h2i;
    pi = wr * h2i - wi * h2r;
    Store(re2 + rev[k2] * W, h1r - pr);
    Store(im2 + rev[k2] * W, -h1i + pi);
    Store(re2 + rev[k] * W, h1r + pr);
    Store(im2 + rev[k] * W, h1i + pi);
  }
  Stages<true, V>(re2, im2, m, false);
  scatter(re2, im2, m, scale);
}

void FilterOne(float* points, size_t n, const float* weight, float scale) {
  FilterWith<float>(
      n, weight, scale,
      [points](float* re, float* im, size_t m, const uint32_t* rev) {
        for (size_t k = 0; k < m; ++k) {
          re[k] = points[2 * rev[k]];
          im[k] = points[2 * rev[k] + 1];
        }
        return false;
      },
      [points](const float* re2, const float* im2, size_t m, float scale) {
        for (size_t j = 0; j < m; ++j) {
          points[2 * j] = re2[j] * scale;
          points[2 * j + 1] = im2[j] * scale;
        }
      });
}

// Eight traces straight from and back to their samples: the transposes put
// each point in its bit-reversed place.
VORLEN_LANE_INLINE void FilterEightTraces(const float* const* in, float* const* out, size_t n, const float* weight,
                                          float scale) {
  constexpr size_t W = 8;
  FilterWith<V8>(n, weight, scale,
      [in, n](float* re, float* im, size_t m, const uint32_t* rev) VORLEN_LANE_INLINE_LAMBDA {
        if (n < 16) {
          for (size_t p = 0; p < n; ++p) {
            V8 v;
            for (size_t l = 0; l < 8; ++l) v[l] = in[l][p];
            Store((p % 2 ? im : re) + rev[p / 2] * W, v);
          }
          return false;
        }
        const bool first = __builtin_ctzll(m) % 2 == 1;
        if (!first) {
          for (size_t r = 0; r < n; r += 8) {
            V8 t[8];
            for (int l = 0; l < 8; ++l) t[l] = Load<V8>(in[l] + r);
            TransposeEightLanes(t);
            for (size_t q = 0; q < 8; q += 2) {
              const size_t k = rev[(r + q) / 2];
              Store(re + k * W, t[q]);
              Store(im + k * W, t[q + 1]);
            }
          }
          return false;
        }
        // Point j pairs with j + m/2 in the first stage; rev[j] is even for j < m/2.
        for (size_t r = 0; r < n / 2; r += 8) {
          V8 a[8], b[8];
          for (int l = 0; l < 8; ++l) {
            a[l] = Load<V8>(in[l] + r);
            b[l] = Load<V8>(in[l] + r + n / 2);
          }
          TransposeEightLanes(a);
          TransposeEightLanes(b);
          for (size_t q = 0; q < 8; q += 2) {
            const size_t k = rev[(r + q) / 2];
            Store(re + k * W, a[q] + b[q]);
            Store(im + k * W, a[q + 1] + b[q + 1]);
            Store(re + (k + 1) * W, a[q] - b[q]);
            Store(im + (k + 1) * W, a[q + 1] - b[q + 1]);
          }
        }
        return true;
      },
      [out, n](const float* re2, const float* im2, size_t m, float scale) VORLEN_LANE_INLINE_LAMBDA {
        if (n < 16) {
          for (size_t j = 0; j < m; ++j) {
            const V8 a = Load<V8>(re2 + j * W) * scale, b = Load<V8>(im2 + j * W) * scale;
            for (size_t l = 0; l < 8; ++l) {
              out[l][2 * j] = a[l];
              out[l][2 * j + 1] = b[l];
            }
          }
          return;
        }
        for (size_t r = 0; r < n; r += 8) {
          V8 t[8];
          for (size_t q = 0; q < 8; q += 2) {
            t[q] = Load<V8>(re2 + (r + q) / 2 * W) * scale;
            t[q + 1] = Load<V8>(im2 + (r + q) / 2 * W) * scale;
          }
          TransposeEightLanes(t);
          for (int l = 0; l < 8; ++l) Store(out[l] + r, t[l]);
        }
      });
}

VORLEN_LANE_CLONES void FilterTraces(const float* const* in, float* const* out, size_t n, const float* weight,
                                    float scale) {
  FilterEightTraces(in, out, n, weight, scale);
}

bool ValidLength(int32_t n) { return n >= 2 && n <= (int32_t(1) << (kMaxLevel + 1)) && (n & (n - 1)) == 0; }

}  // namespace

bool LaneRealFilterTraces(const float* const* In, float* const* Out, int32_t n, const float* PairWeight, float Scale) {
  if (!ValidLength(n)) return false;
  FilterTraces(In, Out, size_t(n), PairWeight, Scale);
  return true;
}

bool LaneRealFilter(float* Points, int32_t n, const float* PairWeight, float Scale) {
  if (!ValidLength(n)) return false;
  FilterOne(Points, size_t(n), PairWeight, Scale);
  return true;
}
