/*
 * Turns traces into 8-bit palette indices and lays the finished raster over a bitmap.
 * TRasterColumnWriter maps the current trace through a TRasterColorMapper and puts it on a surface
 * as a column or, when rotated, as a row. InterpolatePaletteIndices or CopyRasterPixels carries a
 * working surface over to a result surface. StretchMap and TraceAxisPlacement give the raster cell
 * for each screen pixel, with -1 for none, and CombineRasterWithBitmap reads the cells through
 * such a placement. The vector paths must give the same bytes as the scalar loops beside them,
 * because one row or trace can be split between them.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/PointModeRaster.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "display/DisplayTrace.h"
#include "state/DisplaySettings.h"

namespace {

// This limit keeps RoundClipped exact and the conversion to int defined, and lets the indices pass
// the 16-bit packing in MapSixteens unchanged.
constexpr float kClip = 10000.0f;

// Round half to even of a value within +-10000, the way lrint does in the
// default rounding mode: adding 1.5 x 2^23 leaves no fraction bits.
inline int32_t RoundClipped(float v) {
  // Floats between 2^23 and 2^24 are spaced 1 apart, and the sum stays in that range for +-10000.
  // So 2.5 gives 2 and 3.5 gives 4. The compiler must not be allowed to simplify the expression
  // away.
  constexpr float kMagic = 12582912.0f;
  return int32_t((v + kMagic) - kMagic);
}

inline float Clip(float v) {
  if (v != v) return 0;  // NaN
  return v < -kClip ? -kClip : (v > kClip ? kClip : v);
}

inline uint8_t ToPalette(int32_t index) {
  return uint8_t(std::clamp(index, 0, 127) + kRasterIndexBase);
}

// Decides both the buffer Write reads and whether the mapper leaves normalisation out, so the two
// stay in step.
bool ThreeComponentColoring() { return Plot.ThreeComponentMode && Plot.ThreeCompColored; }

}  // namespace

// Traces run along the width, or along the height when rotated. For 1000 traces and 1000 samples
// on 300 x 300 pixels the unrotated steps are 4 and 3 (1000 / 300 + 1, less 1 for samples), the
// rotated ones 3 and 2. A step that isn't set here keeps the default of TPlotSteps.
TPlotSteps ComputePlotSteps(int TracesVisited, int SamplesInWindow, int RectWidth, int RectHeight) {
  TPlotSteps s;
  // A rectangle of zero or negative size counts as one pixel, which keeps the divisions below
  // defined.
  const int w = std::max(RectWidth, 1), h = std::max(RectHeight, 1);
  const int nt = TracesVisited, ns = SamplesInWindow;
  if (!Plot.PlotRotated90) {
    if (!Plot.FixedPixelsPerTrace && w < nt) s.TraceStep = nt / w + 1;
    if (h < ns) {
      s.SampleStep = ns / h + 1;
      if (!Plot.ShowAllDataPoints) s.WiggleSampleStep = s.SampleStep;
    }
  } else {
    if (!Plot.FixedPixelsPerTrace && h < nt) s.TraceStep = nt / h;
    if (w < ns) {
      s.SampleStep = ns / w;
      if (!Plot.ShowAllDataPoints) s.WiggleSampleStep = s.SampleStep;
    }
  }
  if (s.SampleStep > 1) --s.SampleStep;
  if (s.WiggleSampleStep > 1) --s.WiggleSampleStep;
  return s;
}

void ComputeInterpolationFactors(int WorkWidth, int WorkHeight, int RectSpanX, int RectSpanY,
                                 int32_t& TraceInterpolationFactor, int32_t& SampleInterpolationFactor) {
  // Whole-number division: a span of 1000 over a width of 300 gives 3, or 4 with trace header
  // distances. Results below 2 become 1, meaning no enlargement.
  const int extra = Plot.UseTraceHeaderDistances ? 1 : 0;
  TraceInterpolationFactor = WorkWidth < 1 ? 1 : RectSpanX / WorkWidth + extra;
  SampleInterpolationFactor = WorkHeight < 1 ? 1 : RectSpanY / WorkHeight + extra;
  if (TraceInterpolationFactor < 2) TraceInterpolationFactor = 1;
  if (SampleInterpolationFactor < 2) SampleInterpolationFactor = 1;
}

// ------------------------------------------------------------ colour mapping

TRasterColorMapper::TRasterColorMapper(bool UseColorRange, float ColorMax, float ColorMin) {
  const bool threeComp = ThreeComponentColoring();
  // The zero level is brought to the scale of the normalised trace: level 500 with a normalisation
  // value of 1000 becomes 0.5. Because the value is read here, a mapper is valid only for the
  // trace that was current when it was made.
  zero_ = Plot.AmplitudeZeroLevel;
  if (Plot.PlotTraceNormalize && DisplayTrace.DisplayNormalizationValue > 0 && !threeComp)
    zero_ = zero_ / DisplayTrace.DisplayNormalizationValue;
  // An empty or reversed range falls through to the amplitude scales, so span_ is positive
  // whenever Map divides by it.
  if (UseColorRange && ColorMax > ColorMin) {
    kind_ = Kind::Range;
    min_ = ColorMin;
    span_ = ColorMax - ColorMin;
  } else if (Plot.PlotTraceNormalize && !threeComp) {
    kind_ = Kind::Normalised;
    scale_ = Plot.PlotScaleNormalized;
  } else {
    kind_ = Kind::Plain;
    scale_ = Plot.PlotScale;
  }
}

namespace {

// Branch-free forms, so that the loops below vectorise: NaN becomes 0, then
// the value is held to +-10000 and rounded half to even.
inline float ClipFast(float v) {
  v = v == v ? v : 0.0f;
  v = v < -kClip ? -kClip : v;
  return v > kClip ? kClip : v;
}

inline uint8_t ToPaletteFast(int32_t index) {
  index = index < 0 ? 0 : index;
  index = index > 127 ? 127 : index;
  return uint8_t(index + kRasterIndexBase);
}

}  // namespace

#if defined(__SSE2__)
namespace {

// Four samples of one kind to four rounded, clipped colour indices (before
// the base and the limits), with the float operations of the scalar form.
template <int K>
inline __m128i IndexQuad(__m128 v, __m128 lo, __m128 span, __m128 zero, __m128 scale) {
  const __m128 clipHigh = _mm_set1_ps(kClip), clipLow = _mm_set1_ps(-kClip), magic = _mm_set1_ps(12582912.0f);
  __m128 x;
  if constexpr (K == 0) x = _mm_div_ps(_mm_mul_ps(_mm_set1_ps(128.0f), _mm_sub_ps(v, lo)), span);
  else if constexpr (K == 1) x = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(v, zero), scale), _mm_set1_ps(64.0f));
  else x = _mm_mul_ps(_mm_sub_ps(v, zero), scale);
  // This must precede the limits: _mm_max_ps returns its second operand for NaN, which would turn
  // NaN into -10000 and the lowest colour instead of the value 0.
  x = _mm_and_ps(x, _mm_cmpord_ps(x, x));  // NaN -> 0
  x = _mm_min_ps(_mm_max_ps(x, clipLow), clipHigh);
  x = _mm_sub_ps(_mm_add_ps(x, magic), magic);
  __m128i r = _mm_cvttps_epi32(x);
  // Amplitude 0 lands on index 64, the middle of 0..127. The arithmetic shift sends -1 to -1 and
  // thus to 63, while 0 to 31 stay on 64.
  if constexpr (K == 1) r = _mm_add_epi32(r, _mm_set1_epi32(64));
  else if constexpr (K == 2) r = _mm_add_epi32(_mm_srai_epi32(r, 5), _mm_set1_epi32(64));
  return r;
}

// r[b] byte t becomes r[t] byte b.
inline void TransposeBytes16(__m128i* r) {
  __m128i a[16], c[16];
  // Four rounds of interleaving join single bytes, then groups of 2, 4 and 8. Byte 5 of r[3] ends
  // up as byte 3 of r[5].
  for (int i = 0; i < 8; ++i) {
    a[i] = _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
    a[i + 8] = _mm_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
  }
  for (int h = 0; h < 2; ++h)
    for (int i = 0; i < 4; ++i) {
      c[h * 8 + i] = _mm_unpacklo_epi16(a[h * 8 + 2 * i], a[h * 8 + 2 * i + 1]);
      c[h * 8 + i + 4] = _mm_unpackhi_epi16(a[h * 8 + 2 * i], a[h * 8 + 2 * i + 1]);
    }
  for (int q = 0; q < 4; ++q)
    for (int i = 0; i < 2; ++i) {
      a[q * 4 + i] = _mm_unpacklo_epi32(c[q * 4 + 2 * i], c[q * 4 + 2 * i + 1]);
      a[q * 4 + i + 2] = _mm_unpackhi_epi32(c[q * 4 + 2 * i], c[q * 4 + 2 * i + 1]);
    }
  for (int q = 0; q < 8; ++q) {
    r[q * 2] = _mm_unpacklo_epi64(a[q * 2], a[q * 2 + 1]);
    r[q * 2 + 1] = _mm_unpackhi_epi64(a[q * 2], a[q * 2 + 1]);
  }
}

// Returns how many samples were done, a multiple of 16; the caller handles the rest. For 40
// samples it returns 32.
template <int K>
int MapSixteens(const float* Source, int Count, uint8_t* Out, float lo, float span, float zero, float scale) {
  const __m128 vLo = _mm_set1_ps(lo), vSpan = _mm_set1_ps(span), vZero = _mm_set1_ps(zero), vScale = _mm_set1_ps(scale);
  const __m128i top = _mm_set1_epi8(127), offset = _mm_set1_epi8(kRasterIndexBase);
  int i = 0;
  for (; i + 16 <= Count; i += 16) {
    const __m128i a = IndexQuad<K>(_mm_loadu_ps(Source + i), vLo, vSpan, vZero, vScale);
    const __m128i b = IndexQuad<K>(_mm_loadu_ps(Source + i + 4), vLo, vSpan, vZero, vScale);
    const __m128i c = IndexQuad<K>(_mm_loadu_ps(Source + i + 8), vLo, vSpan, vZero, vScale);
    const __m128i d = IndexQuad<K>(_mm_loadu_ps(Source + i + 12), vLo, vSpan, vZero, vScale);
    // Saturating packs hold negatives at 0; then at most 127.
    __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    // The byte addition wraps, so kRasterIndexBase + 127 must not exceed 255.
    bytes = _mm_add_epi8(_mm_min_epu8(bytes, top), offset);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + i), bytes);
  }
  return i;
}

}  // namespace
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// The attribute allows AVX-512 in the marked functions only, so the rest of the code still runs on
// processors without it. Marked functions may be called only after the matching processor test.
// Map also uses the macro to see whether the wide path is compiled in.
#define VORLEN_RASTER_WIDE __attribute__((target("avx512f")))
// GCC 12 takes the undefined lanes its own 512-bit intrinsics start from for
// uninitialised values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
namespace {

bool HasWideRaster() {
  static const bool has = __builtin_cpu_supports("avx512f");
  return has;
}

// IndexQuad on sixteen samples: the same float operations lane by lane.
template <int K>
VORLEN_RASTER_WIDE inline __m512i IndexSixteen(__m512 v, __m512 lo, __m512 span, __m512 zero, __m512 scale) {
  const __m512 clipHigh = _mm512_set1_ps(kClip), clipLow = _mm512_set1_ps(-kClip), magic = _mm512_set1_ps(12582912.0f);
  __m512 x;
  if constexpr (K == 0) x = _mm512_div_ps(_mm512_mul_ps(_mm512_set1_ps(128.0f), _mm512_sub_ps(v, lo)), span);
  else if constexpr (K == 1) x = _mm512_mul_ps(_mm512_mul_ps(_mm512_sub_ps(v, zero), scale), _mm512_set1_ps(64.0f));
  else x = _mm512_mul_ps(_mm512_sub_ps(v, zero), scale);
  x = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(x, x, _CMP_ORD_Q), x);  // NaN -> 0
  x = _mm512_min_ps(_mm512_max_ps(x, clipLow), clipHigh);
  x = _mm512_sub_ps(_mm512_add_ps(x, magic), magic);
  __m512i r = _mm512_cvttps_epi32(x);
  if constexpr (K == 1) r = _mm512_add_epi32(r, _mm512_set1_epi32(64));
  else if constexpr (K == 2) r = _mm512_add_epi32(_mm512_srai_epi32(r, 5), _mm512_set1_epi32(64));
  // The limits are applied here because the later narrowing to bytes cuts off the high bits
  // instead of saturating: 300 would otherwise come out as 44.
  r = _mm512_min_epi32(_mm512_max_epi32(r, _mm512_setzero_si512()), _mm512_set1_epi32(127));
  return _mm512_add_epi32(r, _mm512_set1_epi32(kRasterIndexBase));
}

// Whole blocks of 64 only; the return value is the number of samples done, which is where the
// narrower loops carry on.
template <int K>
VORLEN_RASTER_WIDE int MapSixtyFours(const float* Source, int Count, uint8_t* Out, float lo, float span, float zero,
                                     float scale) {
  const __m512 vLo = _mm512_set1_ps(lo), vSpan = _mm512_set1_ps(span), vZero = _mm512_set1_ps(zero),
               vScale = _mm512_set1_ps(scale);
  int i = 0;
  for (; i + 64 <= Count; i += 64)
    for (int q = 0; q < 64; q += 16) {
      const __m512i r = IndexSixteen<K>(_mm512_loadu_ps(Source + i + q), vLo, vSpan, vZero, vScale);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + i + q), _mm512_cvtepi32_epi8(r));
    }
  return i;
}

}  // namespace
#pragma GCC diagnostic pop
#endif

// Each stage takes the whole blocks it can and leaves the rest to the next. With AVX-512, 150
// samples split into 128, then 16, then 6 in the scalar loop. A change to one formula has to be
// made in all three stages, or the colours would shift within a trace.
void TRasterColorMapper::Map(const float* Source, int Count, uint8_t* Out) const {
  // The float expressions are those of GetSampleColorIndex, operation for
  // operation; sixteen samples at a time where SSE2 is there.
  const float lo = min_, span = span_, zero = zero_, scale = scale_;
  const Kind kind = kind_;
  int i = 0;
#if defined(VORLEN_RASTER_WIDE)
  if (HasWideRaster()) {
    if (kind == Kind::Range) i = MapSixtyFours<0>(Source, Count, Out, lo, span, zero, scale);
    else if (kind == Kind::Normalised) i = MapSixtyFours<1>(Source, Count, Out, lo, span, zero, scale);
    else i = MapSixtyFours<2>(Source, Count, Out, lo, span, zero, scale);
  }
#endif
#if defined(__SSE2__)
  if (kind == Kind::Range) i += MapSixteens<0>(Source + i, Count - i, Out + i, lo, span, zero, scale);
  else if (kind == Kind::Normalised) i += MapSixteens<1>(Source + i, Count - i, Out + i, lo, span, zero, scale);
  else i += MapSixteens<2>(Source + i, Count - i, Out + i, lo, span, zero, scale);
#endif
  switch (kind) {
    case Kind::Range:
      // For a range from -1000 to 1000, a sample of 0 gives 64. The upper end gives 128 and is
      // held to 127.
      for (; i < Count; ++i) Out[i] = ToPaletteFast(RoundClipped(ClipFast(128.0f * (Source[i] - lo) / span)));
      break;
    case Kind::Normalised:
      // With zero level 0 and scale 1, a sample of 0.5 gives 32 + 64 = 96.
      for (; i < Count; ++i) Out[i] = ToPaletteFast(RoundClipped(ClipFast((Source[i] - zero) * scale * 64.0f)) + 64);
      break;
    // One index step covers 32 scaled units: 320 gives 10 + 64 = 74, and values below -2048 stay
    // at index 0.
    case Kind::Plain:
      // The shift by 5 bits divides rounding towards minus infinity.
      for (; i < Count; ++i) Out[i] = ToPaletteFast((RoundClipped(ClipFast((Source[i] - zero) * scale)) >> 5) + 64);
      break;
  }
}

// The count is held one below the array length because Write reads samples 1..n and passes over
// element 0.
TRasterColumnWriter::TRasterColumnWriter(TDIBSurface& Surface, int n, int C, bool Rotated, bool UseColorRange,
                                         float ColorMax, float ColorMin)
    : surface_(Surface),
      n_(std::min(n, kFilterArrayLength - 1)),
      C_(C),
      rotated_(Rotated),
      useColorRange_(UseColorRange),
      colorMax_(ColorMax),
      colorMin_(ColorMin) {}

// Columns still pending are written out here, so the surface must outlive the writer.
TRasterColumnWriter::~TRasterColumnWriter() { Flush(); }

// Flushes first, so that columns already pending go out under the earlier row choice. Rows outside
// 0..n - 1 are ignored, and a list without a usable row keeps nothing. The choice acts in Flush
// only; rotated traces are written without it.
void TRasterColumnWriter::KeepRows(const std::vector<int32_t>& SurfaceRows) {
  Flush();
  kept_.assign(size_t(std::max(n_, 0)), 0);
  for (int32_t row : SurfaceRows)
    if (row >= 0 && row < n_) kept_[size_t(row)] = 1;
}

// A rotated trace is one surface row and goes straight to memory. An unrotated one would touch a
// different row for each sample, so it is gathered in block_ and written with its neighbours. A
// trace that doesn't fit the surface is dropped silently.
void TRasterColumnWriter::Write(int j) {
  uint8_t* bits = surface_.Bits();
  const int n = n_;
  if (!bits || n <= 0) return;
  if (!rotated_) {
    if (j < 0 || j >= surface_.Width() || n > surface_.Height()) return;
  } else {
    // The order is reversed: with C_ = 100, trace 0 goes to row 99 and trace 99 to row 0.
    const int row = C_ - j - 1;
    if (row < 0 || row >= surface_.Height() || n > surface_.Width()) return;
  }
  // The mapper is made per column: normalisation moves the zero level.
  const FilterArray& source = ThreeComponentColoring() ? StoredTraceBuffer(3) : DisplayTrace.DisplayTraceData;
  const TRasterColorMapper mapper(useColorRange_, colorMax_, colorMin_);
  if (rotated_) {
    mapper.Map(source.data() + 1, n, bits + surface_.Stride() * (C_ - j - 1));
    return;
  }
  // block_ holds the pending traces one after another, n bytes each. They reach the surface only
  // when the block is full or Flush is called, so flush before reading the surface.
  block_.resize(size_t(kBlock) * size_t(n));
  mapper.Map(source.data() + 1, n, block_.data() + size_t(pending_) * size_t(n));
  target_[size_t(pending_)] = j;
  if (++pending_ == kBlock) Flush();
}

void TRasterColumnWriter::Flush() {
  const int count = pending_;
  // Reset before the checks, so pending columns are discarded rather than kept when the surface
  // has no bits.
  pending_ = 0;
  uint8_t* bits = surface_.Bits();
  if (count == 0 || !bits) return;
  const int n = n_;
  const int64_t stride = surface_.Stride();
  const uint8_t* block = block_.data();
  // Sample 1 in the top row: surface row n - 1 (rows are bottom-up).
  bool adjacent = count == kBlock;
  for (int b = 1; b < count && adjacent; ++b) adjacent = target_[size_t(b)] == target_[0] + b;
  int k = 0;
#if defined(__SSE2__)
  if (adjacent) {
    // 16 x 16 byte tiles, transposed in registers.
    for (; k + 16 <= n; k += 16) {
      __m128i r[16];
      for (int b = 0; b < 16; ++b) r[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + size_t(b) * n + k));
      TransposeBytes16(r);
      // Pixels k to k + 15 of the traces go to rows n - 1 - k downwards. With n = 100 the first
      // tile fills rows 99 to 84.
      uint8_t* p = bits + target_[0] + stride * (n - 1 - k);
      for (int t = 0; t < 16; ++t, p -= stride)
        if (kept_.empty() || kept_[size_t(n - 1 - k - t)]) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), r[t]);
    }
  }
#endif
  // Takes the rows left over below a multiple of 16, or all rows when the block is incomplete or
  // its columns are not adjacent.
  for (; k < n; ++k) {
    if (!kept_.empty() && !kept_[size_t(n - 1 - k)]) continue;
    uint8_t* row = bits + stride * (n - 1 - k);
    for (int b = 0; b < count; ++b) row[target_[size_t(b)]] = block[size_t(b) * n + k];
  }
}

// ------------------------------------------------------------- interpolation

void InterpolatePaletteIndices(const TDIBSurface& Work, TDIBSurface& Result, int T, int S, bool IgnoreMinColor) {
  const int W = Work.Width(), H = Work.Height();
  // Neighbouring columns are blended in pairs, so a single column leaves Result untouched.
  if (W < 2 || T < 1 || S < 1) return;
  const int R = H * S;
  const int lowest = kRasterIndexBase;
  auto blend = [&](int p, int q, int t, int m) -> uint8_t {
    // When just one of the two is the lowest colour, the nearer one is taken whole, as a mixture
    // would put colours between them that neither has.
    if (IgnoreMinColor && ((p == lowest) != (q == lowest))) return uint8_t(t > m / 2 ? q : p);
    // Step 1 gives p itself and q is never quite reached; it opens the next cell. From 10 to 20 in
    // 4 steps the result is 10, 12, 15, 18.
    return uint8_t(p + std::lrint(double(t - 1) / m * (q - p)));
  };
  // Columns A (current) and B (previous), rows 1..R - 1 used.
  std::vector<uint8_t> A(size_t(R) + 2, 0), B(size_t(R) + 2, 0);
  auto at = [&](std::vector<uint8_t>& v, int i) -> uint8_t& { return v[size_t(std::clamp(i, 0, R + 1))]; };
  auto work = [&](int x, int y) -> int { return Work.SafeReadPixel(x, y); };

  for (int c = 1; c <= W - 1; ++c) {
    // Works from the top row down. At the last r the row is its own lower neighbour, so row 0 of
    // Work is not read.
    for (int r = 0; r <= H - 2; ++r) {
      const int u = work(c, H - 1 - r);
      const int l = r == H - 2 ? u : work(c, H - 2 - r);
      int u0 = 0, l0 = 0;
      if (c == 1) {
        u0 = work(0, H - 1 - r);
        l0 = r == H - 2 ? u0 : work(0, H - 2 - r);
      }
      for (int s = 1; s <= S; ++s) {
        // The offset S / 2 puts a source value in the middle of its cell: with S = 4, row 8 starts
        // at 8 * 4 + 2 = 34. For S = 1 the added 1 makes e the source row itself.
        const int e = (H - 2 - r) * S + (s - 1) + S / 2 + (S == 1 ? 1 : 0);
        // B must take the old value of A before the next line overwrites it. The first column has
        // no predecessor in A, so B is worked out from column 0.
        if (c == 1) at(B, e) = uint8_t(l0 + std::lrint(double(s - 1) / S * (u0 - l0)));
        else at(B, e) = at(A, e);
        at(A, e) = blend(l, u, s, S);
      }
    }
    // Blending leaves half a cell free at each edge, filled by repeating a row further in. With H
    // = 10 and S = 4, rows 1 and 2 take row 3, and rows 37 to 39 take row 36.
    if (S >= 2) {
      const int half = S / 2;
      for (int y = 1; y <= half; ++y) {
        at(A, y) = at(A, half + 1);
        at(B, y) = at(B, half + 1);
      }
      for (int y = R - 1 - half; y <= R - 1; ++y) {
        at(A, y) = at(A, R - half - 2);
        at(B, y) = at(B, R - half - 2);
      }
    }
    // Fills from the middle of column c - 1 to the middle of column c; for T = 4 and c = 1 these
    // are pixels 2 to 5. The two blocks below extend the first and last columns to the outer
    // edges.
    for (int y = 1; y <= R - 1; ++y)
      for (int t = 1; t <= T; ++t) Result.SafeSetPixel(T * (c - 1) + (t - 1) + T / 2, y, blend(at(B, y), at(A, y), t, T));
    if (c == 1)
      for (int y = 1; y <= R - 1; ++y)
        for (int x = 0; x <= T / 2 - 1; ++x) Result.SafeSetPixel(x, y, at(B, y));
    if (c == W - 1 && c > 1)
      for (int y = 1; y <= R - 1; ++y)
        for (int t = T / 2; t <= T; ++t) Result.SafeSetPixel(T * (c - 1) + t + T - 1, y, at(A, y));
  }
}

// Copies the part common to both surfaces, row by row because their strides may differ. Pixels of
// Result beyond it stay as they are.
void CopyRasterPixels(const TDIBSurface& Work, TDIBSurface& Result) {
  if (!Work.Bits() || !Result.Bits()) return;
  const int w = std::min(Work.Width(), Result.Width()), h = std::min(Work.Height(), Result.Height());
  for (int y = 0; y < h; ++y)
    std::memcpy(Result.Bits() + size_t(Result.Stride()) * y, Work.Bits() + size_t(Work.Stride()) * y, size_t(w));
}

// ---------------------------------------------------------------- placement

std::vector<int32_t> StretchMap(int Extent, int SourceCount) {
  std::vector<int32_t> map(size_t(std::max(Extent, 0)));
  if (Extent <= 0 || SourceCount <= 0) {
    std::fill(map.begin(), map.end(), -1);
    return map;
  }
  // Takes the source cell under the pixel's centre, rounded down: 4 pixels over 2 cells give 0, 0,
  // 1, 1. The result stays below SourceCount, and the product is formed in 64 bits.
  for (int p = 0; p < Extent; ++p) map[size_t(p)] = int32_t((int64_t(2 * p + 1) * SourceCount) / (2 * int64_t(Extent)));
  return map;
}

// Uses the pixel's centre, and trace 1 lies at ProfileStart. With origin and start 0, 0.5 units
// per pixel and an increment of 0.25, pixel 0 gives 2. The increment must not be 0.
double TraceCoordinateOfPixel(const TTraceAxisMap& Map, int p) {
  return (Map.PlotOriginX + (p + 0.5) * Map.UnitsPerPixel - Map.ProfileStart) / Map.TraceIncrement + 1.0;
}

// Columns must be in ascending order for the search. The result counts cells of the enlarged
// raster, Factor of them to each kept column, and pixels outside stay at -1.
std::vector<int32_t> TraceAxisPlacement(const TTraceAxisMap& Map, const std::vector<int32_t>& Columns, int Factor,
                                        int FirstPixel, int LastPixel) {
  std::vector<int32_t> out(size_t(std::max(LastPixel - FirstPixel + 1, 0)), -1);
  if (Columns.empty() || Factor < 1) return out;
  const auto before = [](double v, int32_t c) { return v < double(c); };
  // Along a rising axis a pixel's column is at or a few after its
  // predecessor's: the search starts there.
  auto from = Columns.begin();
  double previousKey = 0;
  for (int p = FirstPixel; p <= LastPixel; ++p) {
    const double tau = TraceCoordinateOfPixel(Map, p);
    const double key = tau - 0.5;
    // On a falling axis the earlier position may already be too far along, so the search starts
    // again from the front.
    if (!(p > FirstPixel && key >= previousKey)) from = Columns.begin();
    previousKey = key;
    // Kept column j covers trace coordinates [previous + 0.5, Columns[j] + 0.5).
    auto it = from;
    // A few single steps are enough for close neighbours; a larger jump goes on with a binary
    // search.
    for (int step = 0; step < 4 && it != Columns.end() && !before(key, *it); ++step) ++it;
    if (it != Columns.end() && !before(key, *it)) it = std::upper_bound(it, Columns.end(), key, before);
    from = it;
    if (it == Columns.end()) continue;
    const int j = int(it - Columns.begin());
    // The first column has no predecessor, so it is given one Period of width. Pixels before that
    // are cut off by the next test.
    const double previous = j > 0 ? double(Columns[size_t(j) - 1]) : double(Columns[0]) - Map.Period;
    if (tau < previous + 0.5) continue;
    // With columns 1, 11, 21 and Factor 4, coordinate 9 falls to j = 1: q = (9 - 1.5) / 10 = 0.75,
    // sub = 3, and the cell is 1 * 4 + 3 = 7.
    const double q = (tau - (previous + 0.5)) / (double(Columns[size_t(j)]) - previous);
    const int sub = std::clamp(int(std::floor(q * Factor)), 0, Factor - 1);
    out[size_t(p - FirstPixel)] = j * Factor + sub;
  }
  return out;
}

#if defined(VORLEN_RASTER_WIDE)
#define VORLEN_RASTER_PERMUTES __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
namespace {

// Asks for more than HasWideRaster. A processor with avx512f alone maps samples in wide blocks but
// combines pixels one by one.
bool HasRasterBytePermutes() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

// Sixty-four pixels of a row in vector registers: their raster cells lie in
// a window of 128 bytes of the source row, picked by byte permutes, and the
// colour table is split into its blue, green and red bytes (alpha is 255).
// The picks are stored in the order the byte-to-pixel interleaving leaves
// them in, so that four whole runs of sixteen pixels come out of it.
struct TPixelRun {
  int32_t Base = 0;  // first source byte of the window
  bool Wide = false;  // false: the cells spread too far, done pixel by pixel
  uint64_t Valid = 0, Low = 0, High = 0;  // cells in the raster; window bytes inside the row
  alignas(64) uint8_t Pick[64];
};

// Element e of a byte vector lands, after the unpacks below, on pixel
// 16 x (e / 4 % 4) + 4 x (e / 16) + e % 4.
constexpr int InterleavedPixel(int e) { return 16 * (e / 4 % 4) + 4 * (e / 16) + e % 4; }

// Columns depend only on x, so the runs are prepared once and serve all rows. Up to 63 columns at
// the end belong to no run and are left to the caller.
std::vector<TPixelRun> PixelRuns(const std::vector<int32_t>& Columns, int RowBytes) {
  std::vector<TPixelRun> runs(Columns.size() / 64);
  for (size_t k = 0; k < runs.size(); ++k) {
    TPixelRun& run = runs[k];
    const int32_t* c = Columns.data() + k * 64;
    int32_t lo = INT32_MAX, hi = -1;
    for (int p = 0; p < 64; ++p)
      if (c[p] >= 0) lo = std::min(lo, c[p]), hi = std::max(hi, c[p]);
    // No pixel of this run lies in the raster: Valid stays 0 and all 64 read index 0.
    if (hi < 0) lo = hi = 0;
    run.Base = lo;
    // A pick chooses among two registers of 64 bytes, so cells may lie at most 127 apart.
    run.Wide = hi - lo < 128;
    if (!run.Wide) continue;
    for (int e = 0; e < 64; ++e) {
      const int32_t cell = c[InterleavedPixel(e)];
      run.Pick[e] = uint8_t(cell >= 0 ? cell - lo : 0);
      if (cell >= 0) run.Valid |= uint64_t(1) << e;
    }
    // These masks keep the loads within the row. With lo = 1000 and 1100 bytes per row, Low is
    // full and High has its lowest 36 bits set.
    for (int b = 0; b < 64; ++b) {
      if (lo + b < RowBytes) run.Low |= uint64_t(1) << b;
      if (lo + 64 + b < RowBytes) run.High |= uint64_t(1) << b;
    }
  }
  return runs;
}

struct TColorPlanes {
  __m512i Blue[4], Green[4], Red[4];  // entries 0..63, 64..127, 128..191, 192..255
};

VORLEN_RASTER_PERMUTES TColorPlanes SplitColors(const std::array<QRgb, 256>& Lut) {
  alignas(64) uint8_t b[256], g[256], r[256];
  for (int i = 0; i < 256; ++i) b[i] = uint8_t(qBlue(Lut[size_t(i)])), g[i] = uint8_t(qGreen(Lut[size_t(i)])),
                                r[i] = uint8_t(qRed(Lut[size_t(i)]));
  TColorPlanes planes;
  for (int q = 0; q < 4; ++q) {
    planes.Blue[q] = _mm512_load_si512(b + 64 * q);
    planes.Green[q] = _mm512_load_si512(g + 64 * q);
    planes.Red[q] = _mm512_load_si512(r + 64 * q);
  }
  return planes;
}

// The permutes look at the low 7 bits of an index only; Upper, its top bit, chooses between the
// table halves. Index 200 has low bits 72, which is entry 8 of Plane[3], table entry 192 + 8.
VORLEN_RASTER_PERMUTES inline __m512i LookUp(const __m512i (&Plane)[4], __m512i Index, __mmask64 Upper) {
  const __m512i low = _mm512_permutex2var_epi8(Plane[0], Index, Plane[1]);
  const __m512i high = _mm512_permutex2var_epi8(Plane[2], Index, Plane[3]);
  return _mm512_mask_blend_epi8(Upper, low, high);
}

// Runs[k] onto Dst[64 k .. 64 k + 63]; a run spread too far goes pixel by pixel.
VORLEN_RASTER_PERMUTES void CombineRuns(const uint8_t* Src, const std::vector<TPixelRun>& Runs,
                                        const std::vector<int32_t>& Columns, const TColorPlanes& Planes,
                                        const std::array<QRgb, 256>& Lut, QRgb* Dst) {
  // An alpha byte of 255 leaves the destination's alpha unchanged under the AND.
  const __m512i alpha = _mm512_set1_epi8(char(0xff));
  for (size_t k = 0; k < Runs.size(); ++k) {
    const TPixelRun& run = Runs[k];
    QRgb* dst = Dst + 64 * k;
    if (!run.Wide) {
      const int32_t* c = Columns.data() + 64 * k;
      for (int p = 0; p < 64; ++p) dst[p] &= Lut[c[p] >= 0 ? Src[c[p]] : 0];
      continue;
    }
    const __m512i low = _mm512_maskz_loadu_epi8(run.Low, Src + run.Base);
    const __m512i high = _mm512_maskz_loadu_epi8(run.High, Src + run.Base + 64);
    const __m512i index =
        _mm512_maskz_permutex2var_epi8(run.Valid, low, _mm512_load_si512(run.Pick), high);  // outside: index 0
    const __mmask64 upper = _mm512_movepi8_mask(index);
    const __m512i blue = LookUp(Planes.Blue, index, upper), green = LookUp(Planes.Green, index, upper),
                  red = LookUp(Planes.Red, index, upper);
    // Interleaving gives the memory order blue, green, red, alpha that a QRgb has on this
    // little-endian platform.
    const __m512i bgLow = _mm512_unpacklo_epi8(blue, green), bgHigh = _mm512_unpackhi_epi8(blue, green);
    const __m512i raLow = _mm512_unpacklo_epi8(red, alpha), raHigh = _mm512_unpackhi_epi8(red, alpha);
    const __m512i quads[4] = {_mm512_unpacklo_epi16(bgLow, raLow), _mm512_unpackhi_epi16(bgLow, raLow),
                              _mm512_unpacklo_epi16(bgHigh, raHigh), _mm512_unpackhi_epi16(bgHigh, raHigh)};
    for (int q = 0; q < 4; ++q)
      _mm512_storeu_si512(dst + 16 * q, _mm512_and_si512(_mm512_loadu_si512(dst + 16 * q), quads[q]));
  }
}

}  // namespace
#pragma GCC diagnostic pop
#endif

// Colours are joined by a bitwise AND: a white bitmap pixel takes the raster colour, a black one
// stays black, and a white raster cell changes nothing in the colour.
void CombineRasterWithBitmap(const TDIBSurface& Result, const TRasterPlacement& Placement, QImage& Bitmap,
                             const QRect& Rect) {
  const uint8_t* bits = Result.Bits();
  if (!bits || Bitmap.isNull()) return;
  // Pixels are accessed as QRgb below, so other formats are converted first; this replaces the
  // caller's image.
  if (Bitmap.format() != QImage::Format_RGB32 && Bitmap.format() != QImage::Format_ARGB32)
    Bitmap = Bitmap.convertToFormat(QImage::Format_RGB32);
  const QRect r = Rect.intersected(Bitmap.rect());
  if (r.isEmpty()) return;
  std::array<QRgb, 256> lut;
  for (int i = 0; i < 256; ++i) {
    const TRgbQuad& q = Result.BitmapInfo.bmiColors[size_t(i)];
    lut[size_t(i)] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  const int w = Result.Width(), h = Result.Height();
  const int64_t stride = Result.Stride();
  const size_t nCols = Placement.SourceColumn.size(), nRows = Placement.SourceRow.size();
  // Columns outside the raster read index 0 (white) through a column of their own.
  std::vector<int32_t> columns(size_t(r.width()));
  for (int x = r.left(); x <= r.right(); ++x) {
    // Placement is counted from the left edge of the unclipped Rect: if that is -10, bitmap column
    // 0 uses entry 10. Rows below follow the same rule from the top edge.
    const size_t i = size_t(x - Rect.left());
    const int32_t c = i < nCols ? Placement.SourceColumn[i] : -1;
    columns[size_t(x - r.left())] = c >= 0 && c < w ? c : -1;
  }
#if defined(VORLEN_RASTER_WIDE)
  const bool wide = HasRasterBytePermutes();
  const std::vector<TPixelRun> runs = wide ? PixelRuns(columns, w) : std::vector<TPixelRun>();
  const TColorPlanes planes = wide ? SplitColors(lut) : TColorPlanes{};
#endif
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const size_t i = size_t(y - Rect.top());
    const int32_t sr = i < nRows ? Placement.SourceRow[i] : -1;
    QRgb* dst = reinterpret_cast<QRgb*>(Bitmap.scanLine(y)) + r.left();
    if (sr < 0 || sr >= h) {
      for (int x = 0; x < r.width(); ++x) dst[x] &= lut[0];
      continue;
    }
    const uint8_t* src = bits + stride * sr;
    int x = 0;
#if defined(VORLEN_RASTER_WIDE)
    if (wide) {
      // Asks for the next source row early, since it may lie far from the current one in memory.
      const int32_t next = i + 1 < nRows ? Placement.SourceRow[i + 1] : -1;
      if (next >= 0 && next < h)
        for (int64_t b = 0; b < w; b += 64) __builtin_prefetch(bits + stride * next + b);
      CombineRuns(src, runs, columns, planes, lut, dst);
      x = int(runs.size()) * 64;
    }
#endif
    // Finishes the columns after the last whole run, or the entire row when the wide path isn't
    // used.
    for (; x < r.width(); ++x) {
      const int32_t c = columns[size_t(x)];
      dst[x] &= lut[c >= 0 ? src[c] : 0];
    }
  }
}
