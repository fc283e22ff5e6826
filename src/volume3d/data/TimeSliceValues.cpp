/*
 * Works out the value of every slice window for every trace of a line directly from the stored
 * record bytes. TimeSliceValuesOfRecords finds the sample range all windows share and sends the
 * records through in groups of eight, four or one, depending on the processor and on how many are
 * left. The group routines decode that range into rows with one column per trace, and
 * laneWindowValues then evaluates the windows for all columns at once. The single path uses
 * TimeSliceWindowValue, and both paths have to give the same numbers, so a change to one summing
 * mode belongs in both.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "volume3d/data/TimeSliceValues.h"
#include "core/TraceFile.h"
#include "platform/BinaryIO.h"

#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <immintrin.h>
#define VORLEN_SLICE_VECTORS 1
#endif

// Samples are numbered from 1, so sample k is s[k - 1]. The window must have a <= b: the two means
// divide by b - a + 1, which is 1 for a single sample.
float TimeSliceWindowValue(const float* s, int32_t a, int32_t b, int32_t mode) {
  switch (mode) {
    case 1: {
      float m = 0;
      for (int32_t k = a; k <= b; ++k) m = std::max(m, std::fabs(s[k - 1]));
      return m;
    }
    case 2: {
      float sum = 0;
      for (int32_t k = a; k <= b; ++k) sum += s[k - 1];
      return sum / float(b - a + 1);
    }
    // The end of the window plays no part here.
    case 3: return s[a - 1];
    default: {
      float sum = 0;
      for (int32_t k = a; k <= b; ++k) sum += std::fabs(s[k - 1]);
      return sum / float(b - a + 1);
    }
  }
}

namespace {

// Sample k (from 0) of a record's sample area, as the record reader gives it.
inline float storedSample(const uint8_t* area, int32_t k, int32_t bytes) {
  // Singles pass through StoredSingleSample; storedSingles and eightSamples apply their own test
  // to whole vectors and have to agree with it.
  return bytes == 4 ? StoredSingleSample(le::getF32(area, size_t(k) * 4)) : float(le::getI16(area, size_t(k) * 2));
}

void recordValues(const uint8_t* area, int32_t bytes, const TTimeSliceWindows& w, int32_t lo, int32_t hi,
                  std::vector<float>& samples, float* out) {
  // Slots below lo are left unfilled or keep the previous trace's samples. No window reads them,
  // because lo is the smallest start.
  samples.resize(size_t(hi));
  for (int32_t k = lo; k <= hi; ++k) samples[size_t(k - 1)] = storedSample(area, k - 1, bytes);
  for (int32_t i = 0; i < w.Count(); ++i) out[i] = TimeSliceWindowValue(samples.data(), w.A[size_t(i)], w.B[size_t(i)], w.Mode);
}

#ifdef VORLEN_SLICE_VECTORS

// The windows of W traces whose samples lo..hi stand side by side in t, one
// row of W per sample: every lane sums its own trace in sample order with the
// operations of TimeSliceWindowValue, so the loops vectorise across the lanes
// and the values stay those of the plain sums.
template <int W>
void laneWindowValues(const float* t, int32_t lo, const TTimeSliceWindows& w, float* out) {
  const int32_t n = w.Count();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t a = w.A[size_t(i)], b = w.B[size_t(i)];
    // Row 0 of t is sample lo, so with lo = 3, a = 5 and W = 4 the window starts 8 floats in.
    const float* p = t + size_t(a - lo) * W;
    const int32_t len = b - a + 1;
    float v[W] = {};
    switch (w.Mode) {
      case 1:
        for (int32_t q = 0; q < len; ++q, p += W)
          for (int j = 0; j < W; ++j) v[j] = std::max(v[j], std::fabs(p[j]));
        break;
      case 2:
        for (int32_t q = 0; q < len; ++q, p += W)
          for (int j = 0; j < W; ++j) v[j] += p[j];
        for (int j = 0; j < W; ++j) v[j] /= float(len);
        break;
      case 3:
        for (int j = 0; j < W; ++j) v[j] = p[j];
        break;
      default:
        for (int32_t q = 0; q < len; ++q, p += W)
          for (int j = 0; j < W; ++j) v[j] += std::fabs(p[j]);
        for (int j = 0; j < W; ++j) v[j] /= float(len);
        break;
    }
    // The output is ordered by trace and then by window, n values per trace, as the single path
    // writes it.
    for (int j = 0; j < W; ++j) out[size_t(j) * size_t(n) + size_t(i)] = v[j];
  }
}

// Four traces side by side: lane t of every vector is trace t, so each lane
// adds its own trace's samples in sample order, as the plain sum does.
inline __m128 storedSingles(__m128 v) {
  // Clearing the sign bit gives the absolute value.
  const __m128 a = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
  // Magnitudes below 1e-30 and infinities fail a comparison, and a NaN fails both, so the mask
  // turns them into 0 and one bad sample does not spoil a whole sum.
  const __m128 keep = _mm_and_ps(_mm_cmpge_ps(a, _mm_set1_ps(1e-30f)), _mm_cmple_ps(a, _mm_set1_ps(FLT_MAX)));
  return _mm_and_ps(v, keep);
}

inline __m128 fourSamples(const uint8_t* area, int32_t k, int32_t bytes) {
  if (bytes == 4) return storedSingles(_mm_loadu_ps(reinterpret_cast<const float*>(area + size_t(k) * 4)));
  // Loads just the 8 bytes of the four integers, so nothing behind the last sample is read.
  const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(area + size_t(k) * 2));
  // Doubling each 16-bit value and shifting right by 16 extends its sign: -2 is 0xFFFE, becomes
  // 0xFFFEFFFE and then 0xFFFFFFFE.
  return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16));
}

void fourRecordValues(const uint8_t* const* area, int32_t bytes, const TTimeSliceWindows& w, int32_t lo, int32_t hi,
                      std::vector<float>& side, float* out) {
  // side holds the samples lo..hi of the four traces, one row of four per sample.
  const int32_t rows = hi - lo + 1;
  side.resize(size_t(rows) * 4);
  float* t = side.data();
  int32_t k = lo;
  // Takes four samples at a time while all four lie within hi. For samples 1 to 10 this covers
  // 1..8, and the loop behind it takes 9 and 10 singly.
  for (; k + 3 <= hi; k += 4) {
    __m128 r0 = fourSamples(area[0], k - 1, bytes), r1 = fourSamples(area[1], k - 1, bytes);
    __m128 r2 = fourSamples(area[2], k - 1, bytes), r3 = fourSamples(area[3], k - 1, bytes);
    // Turns four vectors of one trace each into four rows of one sample each, the layout
    // laneWindowValues walks through.
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    float* row = t + size_t(k - lo) * 4;
    _mm_storeu_ps(row, r0), _mm_storeu_ps(row + 4, r1), _mm_storeu_ps(row + 8, r2), _mm_storeu_ps(row + 12, r3);
  }
  for (; k <= hi; ++k)
    for (int32_t j = 0; j < 4; ++j) t[size_t(k - lo) * 4 + size_t(j)] = storedSample(area[j], k - 1, bytes);

  laneWindowValues<4>(t, lo, w, out);
}

// The same eight traces wide, where the processor has AVX2.
__attribute__((target("avx2"))) inline __m256 eightSamples(const uint8_t* area, int32_t k, int32_t bytes) {
  if (bytes == 4) {
    const __m256 v = _mm256_loadu_ps(reinterpret_cast<const float*>(area + size_t(k) * 4));
    const __m256 a = _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
    const __m256 keep = _mm256_and_ps(_mm256_cmp_ps(a, _mm256_set1_ps(1e-30f), _CMP_GE_OQ),
                                      _mm256_cmp_ps(a, _mm256_set1_ps(FLT_MAX), _CMP_LE_OQ));
    return _mm256_and_ps(v, keep);
  }
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(area + size_t(k) * 2));
  return _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(x));
}

__attribute__((target("avx2"))) void eightRecordValues(const uint8_t* const* area, int32_t bytes,
                                                       const TTimeSliceWindows& w, int32_t lo, int32_t hi,
                                                       std::vector<float>& side, float* out) {
  const int32_t rows = hi - lo + 1;
  side.resize(size_t(rows) * 8);
  float* t = side.data();
  int32_t k = lo;
  for (; k + 7 <= hi; k += 8) {
    __m256 r[8];
    for (int32_t j = 0; j < 8; ++j) r[j] = eightSamples(area[j], k - 1, bytes);
    // Transposes the 8 by 8 block. Unpacking pairs two traces, the shuffles join four, both within
    // each 128-bit half, so u0 holds sample 0 of traces 0..3 low and sample 4 of them high.
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 u7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
    float* row = t + size_t(k - lo) * 8;
    // Selector 0x20 joins the low halves and gives the rows of samples 0..3; 0x31 below joins the
    // high halves for samples 4..7.
    _mm256_storeu_ps(row, _mm256_permute2f128_ps(u0, u4, 0x20));
    _mm256_storeu_ps(row + 8, _mm256_permute2f128_ps(u1, u5, 0x20));
    _mm256_storeu_ps(row + 16, _mm256_permute2f128_ps(u2, u6, 0x20));
    _mm256_storeu_ps(row + 24, _mm256_permute2f128_ps(u3, u7, 0x20));
    _mm256_storeu_ps(row + 32, _mm256_permute2f128_ps(u0, u4, 0x31));
    _mm256_storeu_ps(row + 40, _mm256_permute2f128_ps(u1, u5, 0x31));
    _mm256_storeu_ps(row + 48, _mm256_permute2f128_ps(u2, u6, 0x31));
    _mm256_storeu_ps(row + 56, _mm256_permute2f128_ps(u3, u7, 0x31));
  }
  for (; k <= hi; ++k)
    for (int32_t j = 0; j < 8; ++j) t[size_t(k - lo) * 8 + size_t(j)] = storedSample(area[j], k - 1, bytes);

  // Clears the upper register halves before code without AVX runs, which avoids slow switches
  // between the two instruction sets.
  _mm256_zeroupper();
  laneWindowValues<8>(t, lo, w, out);
}

#endif

}  // namespace

void TimeSliceValuesOfRecords(const std::vector<const uint8_t*>& Records, int32_t SampleOffset, int32_t SampleBytes,
                              const TTimeSliceWindows& Windows, std::vector<float>& Values) {
  const int32_t n = Windows.Count();
  const size_t count = Records.size();
  Values.resize(count * size_t(n));
  // Must come before the searches below, as they would dereference the end of an empty vector.
  if (n == 0 || count == 0) return;
  // The union of all windows: each trace is decoded once over lo..hi, however many windows
  // overlap.
  const int32_t lo = *std::min_element(Windows.A.begin(), Windows.A.end());
  const int32_t hi = *std::max_element(Windows.B.begin(), Windows.B.end());
  std::vector<float> work;
  size_t j = 0;
#ifdef VORLEN_SLICE_VECTORS
  const uint8_t* area[8];
  // Asked once per program run.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    for (; j + 8 <= count; j += 8) {
      for (size_t q = 0; q < 8; ++q) area[q] = Records[j + q] + SampleOffset;
      eightRecordValues(area, SampleBytes, Windows, lo, hi, work, Values.data() + j * size_t(n));
    }
  // With AVX2 15 records go as 8 + 4 + 3, without it as 4 + 4 + 4 + 3. The index j runs on through
  // all the loops.
  for (; j + 4 <= count; j += 4) {
    for (size_t q = 0; q < 4; ++q) area[q] = Records[j + q] + SampleOffset;
    fourRecordValues(area, SampleBytes, Windows, lo, hi, work, Values.data() + j * size_t(n));
  }
#endif
  // Takes the last one to three records, or every record where the vector code is not built.
  for (; j < count; ++j) recordValues(Records[j] + SampleOffset, SampleBytes, Windows, lo, hi, work, Values.data() + j * size_t(n));
}
