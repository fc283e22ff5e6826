/*
 * Turns a bitmap into a luminance plane and two half-size chroma planes, then codes them
 * macroblock by macroblock into a TMpegStream. AssignBMP sizes the planes, converts the rows and
 * last repeats the edge samples into the padding, because the encoders walk the grid rounded up to
 * 16 and read blocks without clamping. EncodeIMPEG codes each macroblock from its own samples;
 * EncodePMPEG first asks FindMotion for a similar block in another picture and codes the samples
 * only when the match is too poor. The plain and vector forms of the row conversion and of the
 * block sums have to give identical results.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "output/MpegImage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VORLEN_MPEG_AVX2 1
// Lets single functions use AVX2 while the rest is built for the base processor. A function marked
// so may run only after HasAvx2 has returned true; elsewhere its instructions would fault.
#define VORLEN_AVX2_TARGET __attribute__((target("avx2")))
#else
#define VORLEN_MPEG_AVX2 0
#endif

namespace {

// 16 stays 16 and 17 becomes 32; 0 stays 0.
int32_t RoundUp16(int32_t v) { return (v + 15) / 16 * 16; }

#if VORLEN_MPEG_AVX2
bool HasAvx2() {
  // The processor is asked once, on the first call; the static keeps the answer for the calls made
  // per row and per candidate block.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// One row of 32-bit pixels (blue, green, red, pad in memory) into luminance
// and one row of pairs into chroma, by the formulas of TMpegImage. Plain
// and, where the processor has it, eight samples at a time with the same
// integer results; the exact halves of the luminance take the floating
// formula's operations in the same order.
void LumaRow32(const uchar* line, uint8_t* y, int32_t from, int32_t to) {
  // The range from..to lets the vector version hand over the pixels left after its last full group
  // of eight.
  for (int32_t i = from; i < to; ++i) {
    const uchar* p = line + static_cast<size_t>(i) * 4;
    y[i] = static_cast<uint8_t>(TMpegImage::RGBToY(p[2], p[1], p[0]));
  }
}

void ChromaRow32(const uchar* line, uint8_t* cb, uint8_t* cr, int32_t from, int32_t to) {
  // m counts pairs, so pair m reads pixels 2m and 2m + 1 and the row must hold 2 * to pixels. The
  // channel means truncate: 254 and 255 give 254. PairMean does the same with its shift.
  for (int32_t m = from; m < to; ++m) {
    const uchar* p = line + static_cast<size_t>(2 * m) * 4;
    const uchar* q = p + 4;
    const int32_t red = (p[2] + q[2]) / 2, green = (p[1] + q[1]) / 2, blue = (p[0] + q[0]) / 2;
    cb[m] = static_cast<uint8_t>(TMpegImage::RGBToCb(red, green, blue));
    cr[m] = static_cast<uint8_t>(TMpegImage::RGBToCr(red, green, blue));
  }
}

#if VORLEN_MPEG_AVX2
// The low byte of each 32-bit lane, lanes 0..7 in order, as eight bytes.
VORLEN_AVX2_TARGET inline void StoreLowBytes(uint8_t* out, __m256i v) {
  // This shuffle works within each 128-bit half, so the low bytes are first gathered at the start
  // of each half (-1 writes a zero) and the two groups of four are then joined.
  const __m256i bytes = _mm256_shuffle_epi8(
      v, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1, -1, -1, -1,
                          -1, -1, -1, -1, -1, -1, -1, -1));
  const __m128i both = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), both);
}

// The floating luminance formula of four samples, rounded as nearbyint rounds.
VORLEN_AVX2_TARGET inline __m128i FloatingLuma(__m128i r, __m128i g, __m128i b) {
  // Red and green are added first and blue after them, as in RGBToY. Another order could round
  // differently in the last bit and so tip an exact half the other way.
  __m256d v = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(0.2578125), _mm256_cvtepi32_pd(r)),
                            _mm256_mul_pd(_mm256_set1_pd(0.50703125), _mm256_cvtepi32_pd(g)));
  v = _mm256_add_pd(v, _mm256_mul_pd(_mm256_set1_pd(0.09453125), _mm256_cvtepi32_pd(b)));
  // The rounding uses the current mode, as nearbyint does; the value is whole afterwards, so the
  // conversion to integers changes nothing.
  return _mm256_cvtpd_epi32(_mm256_round_pd(v, _MM_FROUND_CUR_DIRECTION));
}

// x / 128 truncated towards zero, plus 128.
VORLEN_AVX2_TARGET inline __m256i ChromaScaled(__m256i x) {
  // An arithmetic shift rounds down, whereas the division in RGBToCb and RGBToCr truncates. Adding
  // 127 to negative values makes up for it: -1 gives 126 >> 7 = 0 instead of -1, and -129 gives -2
  // >> 7 = -1.
  const __m256i bias = _mm256_and_si256(_mm256_srai_epi32(x, 31), _mm256_set1_epi32(127));
  return _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(x, bias), 7), _mm256_set1_epi32(128));
}

// The mean of the channel at `shift` of two samples.
VORLEN_AVX2_TARGET inline __m256i PairMean(__m256i first, __m256i second, int shift) {
  // Masking after the shift drops the neighbouring channels and the pad byte. The sum is at most
  // 510, so the lanes cannot spill into each other.
  const __m256i byte = _mm256_set1_epi32(0xFF);
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(first, shift), byte),
                                            _mm256_and_si256(_mm256_srli_epi32(second, shift), byte)),
                           1);
}

VORLEN_AVX2_TARGET inline __m256i Times(__m256i v, int32_t k) { return _mm256_mullo_epi32(v, _mm256_set1_epi32(k)); }

// Must give the same bytes as LumaRow32 for each pixel, because the last w % 8 pixels of a row
// come from that function.
VORLEN_AVX2_TARGET void LumaRow32Avx2(const uchar* line, uint8_t* y, int32_t w) {
  const __m256i byte = _mm256_set1_epi32(0xFF);
  int32_t i = 0;
  // Only full groups of eight pixels (32 bytes) are loaded, so the load does not read past the
  // row.
  for (; i + 8 <= w; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + static_cast<size_t>(i) * 4));
    const __m256i b = _mm256_and_si256(p, byte);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi32(p, 8), byte);
    const __m256i r = _mm256_and_si256(_mm256_srli_epi32(p, 16), byte);
    // The weights add up to 1100, so n is at most 255 * 1100 = 280500 and fits its lane easily.
    const __m256i n = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(r, _mm256_set1_epi32(330)), _mm256_mullo_epi32(g, _mm256_set1_epi32(649))),
        _mm256_mullo_epi32(b, _mm256_set1_epi32(121)));
    // (n + 640) / 1280 = ((n + 640) / 256) / 5, and x / 5 = x * 52429 >> 18 for x < 2^18.
    const __m256i t = _mm256_add_epi32(n, _mm256_set1_epi32(640));
    // For white, t = 281140, t >> 8 = 1098 and 1098 * 52429 >> 18 = 219, which is 281140 / 1280
    // truncated. With the offset of 16 the luminance becomes 235.
    const __m256i q = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(t, 8), _mm256_set1_epi32(52429)), 18);
    __m256i luma = _mm256_add_epi32(q, _mm256_set1_epi32(16));
    // t is a multiple of 1280 exactly when n % 1280 is 640, the case RGBToY leaves to its floating
    // formula.
    const __m256i half = _mm256_cmpeq_epi32(t, _mm256_mullo_epi32(q, _mm256_set1_epi32(1280)));
    // Exact halves are rare among the possible sums, so the floating work is done only when at
    // least one of the eight lanes has one; the blend then replaces just those lanes.
    if (!_mm256_testz_si256(half, half)) {
      const __m128i low = FloatingLuma(_mm256_castsi256_si128(r), _mm256_castsi256_si128(g), _mm256_castsi256_si128(b));
      const __m128i high = FloatingLuma(_mm256_extracti128_si256(r, 1), _mm256_extracti128_si256(g, 1),
                                        _mm256_extracti128_si256(b, 1));
      const __m256i rounded = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
      luma = _mm256_blendv_epi8(luma, _mm256_add_epi32(rounded, _mm256_set1_epi32(16)), half);
    }
    StoreLowBytes(y + i, luma);
  }
  LumaRow32(line, y, i, w);
}

VORLEN_AVX2_TARGET void ChromaRow32Avx2(const uchar* line, uint8_t* cb, uint8_t* cr, int32_t pairs) {
  // Puts pixels 0, 2, 4, 6 of a load into the low half and 1, 3, 5, 7 into the high half. Joining
  // the low halves of two loads then gives the first pixels of eight pairs in order, and joining
  // the high halves gives the second ones.
  const __m256i evenOdd = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  int32_t m = 0;
  for (; m + 8 <= pairs; m += 8) {
    const uchar* p = line + static_cast<size_t>(2 * m) * 4;
    const __m256i lo = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), evenOdd);
    const __m256i hi =
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), evenOdd);
    const __m256i first = _mm256_permute2x128_si256(lo, hi, 0x20), second = _mm256_permute2x128_si256(lo, hi, 0x31);
    const __m256i blue = PairMean(first, second, 0), green = PairMean(first, second, 8),
                  red = PairMean(first, second, 16);
    // Each set of weights adds up to zero, so grey pixels give exactly 128. The extremes are 63 *
    // 255 / 128 = 125 on either side, hence 3 to 253, which fits the byte stored.
    StoreLowBytes(cb + m,
                  ChromaScaled(_mm256_sub_epi32(_mm256_sub_epi32(Times(blue, 63), Times(red, 21)), Times(green, 42))));
    StoreLowBytes(cr + m,
                  ChromaScaled(_mm256_sub_epi32(_mm256_sub_epi32(Times(red, 63), Times(green, 53)), Times(blue, 10))));
  }
  ChromaRow32(line, cb, cr, m, pairs);
}
#endif

// Squared differences of 16 samples of two rows.
#if defined(__SSE2__)
inline __m128i RowSquares16(const uint8_t* a, const uint8_t* b) {
  // The samples are widened to 16 bits with zeros because a difference runs from -255 to 255 and
  // needs a sign.
  const __m128i zero = _mm_setzero_si128();
  const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i dlo = _mm_sub_epi16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero));
  const __m128i dhi = _mm_sub_epi16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero));
  // The multiply-add squares the differences and adds neighbours into 32-bit lanes; 2 * 255 * 255
  // = 130050 would not fit 16 bits.
  return _mm_add_epi32(_mm_madd_epi16(dlo, dlo), _mm_madd_epi16(dhi, dhi));
}
inline int32_t HorizontalSum(__m128i v) {
  // Adds the upper half to the lower one, then the two lanes left, so that lane 0 holds the sum of
  // all four.
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(v);
}
#endif

// Sum of squared differences of a 16 x 16 block (rows of stride 16 in `cur`)
// against the block of `ref` at `refTop`; gives up, returning a value above
// `limit`, once the partial sum passes it.
int32_t BoundedBlockSsd(const uint8_t* cur, const uint8_t* refTop, int32_t refStride, int32_t limit) {
  // The largest sum is 256 * 255 * 255 = 16646400, far below kMpegNoMatch. A call with that limit
  // therefore runs to the end and returns the full sum.
  int32_t sum = 0;
  for (int32_t row = 0; row < 16; row += 4) {
#if defined(__SSE2__)
    __m128i acc = RowSquares16(cur + 16 * row, refTop + static_cast<ptrdiff_t>(row) * refStride);
    for (int32_t k = 1; k < 4; ++k)
      acc = _mm_add_epi32(acc, RowSquares16(cur + 16 * (row + k), refTop + static_cast<ptrdiff_t>(row + k) * refStride));
    sum += HorizontalSum(acc);
#else
    for (int32_t k = 0; k < 4; ++k) {
      const uint8_t* a = cur + 16 * (row + k);
      const uint8_t* b = refTop + static_cast<ptrdiff_t>(row + k) * refStride;
      for (int32_t c = 0; c < 16; ++c) {
        const int32_t d = int32_t(a[c]) - int32_t(b[c]);
        sum += d * d;
      }
    }
#endif
    // The limit is tested after every four rows, in the AVX2 version too. A returned value above
    // the limit may be partial and says only that the candidate lost; a value up to the limit is
    // exact.
    if (sum > limit) return sum;
  }
  return sum;
}

#if VORLEN_MPEG_AVX2
// BoundedBlockSsd on sixteen samples at once, the same partial sums.
VORLEN_AVX2_TARGET int32_t BoundedBlockSsdAvx2(const uint8_t* cur, const uint8_t* refTop, int32_t refStride,
                                               int32_t limit) {
  int32_t sum = 0;
  for (int32_t row = 0; row < 16; row += 4) {
    __m256i acc = _mm256_setzero_si256();
    for (int32_t k = 0; k < 4; ++k) {
      // The aligned load relies on the block copy in FindMotion being aligned; its rows lie 16
      // bytes apart and so stay aligned. The reference rows start at any column and need the
      // unaligned load.
      const __m256i a = _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(cur + 16 * (row + k))));
      const __m256i b = _mm256_cvtepu8_epi16(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(refTop + static_cast<ptrdiff_t>(row + k) * refStride)));
      const __m256i d = _mm256_sub_epi16(a, b);
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(d, d));
    }
    __m128i v = _mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    sum += _mm_cvtsi128_si32(v);
    if (sum > limit) return sum;
  }
  return sum;
}
#endif

// `cur` is 16-byte aligned.
inline int32_t BlockSsd(const uint8_t* cur, const uint8_t* refTop, int32_t refStride, int32_t limit) {
#if VORLEN_MPEG_AVX2
  if (HasAvx2()) return BoundedBlockSsdAvx2(cur, refTop, refStride, limit);
#endif
  return BoundedBlockSsd(cur, refTop, refStride, limit);
}

}  // namespace

// --------------------------------------------------------------------- planes

// Room for one row below the grid, as every later size gets.
TImageBW::TImageBW() : pix(64 * 65) {}

void TImageBW::SetSize(int32_t x, int32_t y) {
  // An unchanged size keeps the old samples and the storage. A new size clears the plane to zero,
  // which makes earlier Row pointers invalid.
  if (x == width && y == height) return;
  width = x;
  height = y;
  truewidth = RoundUp16(x);
  trueheight = RoundUp16(y);
  pix.assign(static_cast<size_t>(truewidth) * (trueheight + 1), 0);
}

// Positions outside the picture read the nearest edge sample. The plane must be at least 1 x 1,
// since clamp needs a lower bound no greater than the upper one.
uint8_t TImageBW::GetPixel(int32_t x, int32_t y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  return Row(y)[x];
}

// Reads through raw row pointers without clamping, so the block has to lie within the padded grid
// and FillBeyondEdges must have run where it reaches past width or height.
void TImageBW::Get8x8Block(int32_t x, int32_t y, TMpegBlock& block) const {
  for (int32_t r = 0; r < 8; ++r) {
    const uint8_t* src = Row(y + r) + x;
    for (int32_t c = 0; c < 8; ++c) block[8 * r + c] = src[c];
  }
}

void TImageBW::FillBeyondEdges() {
  if (width <= 0 || height <= 0) return;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = Row(y);
    // The columns come before the rows: the rows below are copies of the last one over its full
    // padded width. With width 20 the columns 20 to 31 take the sample of column 19.
    std::fill(row + width, row + truewidth, row[width - 1]);
  }
  // The loop includes trueheight itself, the extra row that SetSize allocates below the grid.
  for (int32_t y = height; y <= trueheight; ++y) std::memcpy(Row(y), Row(height - 1), truewidth);
}

// Mean squared deviation of a 16 x 16 block from its truncated mean, so a flat block gives 0.
// Blocks reaching beyond the picture also give 0, which denies them the wider tolerance in
// EncodePMPEG.
int32_t TImageBW::BlockSDV(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x + 15 >= width || y + 15 >= height) return 0;
  int32_t sum = 0;
  for (int32_t r = 0; r < 16; ++r)
    for (int32_t c = 0; c < 16; ++c) sum += Row(y + r)[x + c];
  const int32_t mean = sum / 256;
  int32_t squares = 0;
  for (int32_t r = 0; r < 16; ++r)
    for (int32_t c = 0; c < 16; ++c) {
      const int32_t d = Row(y + r)[x + c] - mean;
      squares += d * d;
    }
  return squares / 256;
}

// The candidate at (cx, cy) must lie wholly inside the picture, but the block at (x, y) may
// overhang, as its reads are clamped. This is the slow reference form of the sums that FindMotion
// takes directly.
int32_t TImageBW::BlockDifference(int32_t x, int32_t y, int32_t cx, int32_t cy, const TImageBW& cimage) const {
  if (cx < 0 || cy < 0 || cx + 15 >= width || cy + 15 >= height) return kMpegNoMatch;
  int32_t sum = 0;
  for (int32_t r = 0; r < 16; ++r)
    for (int32_t c = 0; c < 16; ++c) {
      const int32_t d = int32_t(GetPixel(x + c, y + r)) - int32_t(cimage.GetPixel(cx + c, cy + r));
      sum += d * d;
    }
  return sum;
}

// Finds the vector of up to 4 samples each way with the lowest score, the squared differences plus
// 16 per sample of displacement. The penalty favours short vectors when matches are nearly equal.
// If no candidate fits inside the picture, the vector stays 0, 0 and err stays kMpegNoMatch, which
// leads EncodePMPEG to code the samples.
void TImageBW::FindMotion(const TImageBW& cimage, int32_t x, int32_t y, int32_t& dx, int32_t& dy,
                          int32_t& err) const {
  dx = dy = 0;
  err = kMpegNoMatch;
  // The block is read once (through the clamping reads, as the candidates'
  // differences are defined); candidates are summed directly and given up as
  // soon as they cannot win. The winner is the first of the lowest scores in
  // the search order, as in the plain search.
  const bool direct = cimage.width == width && cimage.height == height;
  // With planes of different sizes the direct reads below do not apply, so each candidate goes
  // through the clamping sums. The strict comparison keeps the first of equal scores.
  if (!direct) {
    for (int32_t i = -kMpegSearchRange; i <= kMpegSearchRange; ++i)
      for (int32_t j = -kMpegSearchRange; j <= kMpegSearchRange; ++j) {
        const int32_t score = BlockDifference(x, y, x + j, y + i, cimage) + 16 * (std::abs(j) + std::abs(i));
        if (score < err) {
          err = score;
          dx = j;
          dy = i;
        }
      }
    return;
  }
  alignas(32) uint8_t cur[256];
  const auto valid = [&](int32_t cx, int32_t cy) {
    return cx >= 0 && cy >= 0 && cx + 15 < width && cy + 15 < height;
  };
  // A block inside the picture is copied row by row; one that overhangs is read with clamping,
  // which gives the values BlockDifference would see.
  if (valid(x, y)) {
    for (int32_t r = 0; r < 16; ++r) std::memcpy(cur + 16 * r, Row(y + r) + x, 16);
  } else {
    for (int32_t r = 0; r < 16; ++r)
      for (int32_t c = 0; c < 16; ++c) cur[16 * r + c] = GetPixel(x + c, y + r);
  }
  // The score of any one candidate bounds every score that can still win:
  // the vector the search found last (neighbouring blocks mostly move
  // alike), and the unmoved block. A sum beyond the bound is left partial:
  // such a candidate cannot win, whatever its sum.
  const auto penalty = [](int32_t j, int32_t i) { return 16 * (std::abs(j) + std::abs(i)); };
  // The zero vector is left out because the unmoved block is summed separately. The last vector
  // came from another block, so it has to be checked against the picture's edges here.
  const bool hasLast = (lastdx_ != 0 || lastdy_ != 0) && valid(x + lastdx_, y + lastdy_);
  // Summed without an effective limit, because the value is used again as the exact sum when the
  // search reaches this vector.
  const int32_t lastSsd =
      hasLast ? BlockSsd(cur, cimage.Row(y + lastdy_) + x + lastdx_, cimage.truewidth, kMpegNoMatch) : 0;
  int32_t bound = hasLast ? lastSsd + penalty(lastdx_, lastdy_) : kMpegNoMatch;
  // This sum may stop early at the bound. It is then above the bound, so the search rejects the
  // unmoved block and the minimum below leaves the bound as it was.
  const int32_t centre =
      valid(x, y) ? BlockSsd(cur, cimage.Row(y) + x, cimage.truewidth, bound) : kMpegNoMatch;
  // A perfect unmoved match scores 0, and any other vector costs at least 16, so the search can
  // end. The remembered vector is kept.
  if (centre == 0) {
    err = 0;
    return;
  }
  bound = std::min(bound, centre);
  // Only candidates whose penalty alone stays within the bound, in the search order.
  const int32_t reach = std::min(kMpegSearchRange, bound / 16);
  for (int32_t i = -reach; i <= reach; ++i) {
    const int32_t across = std::min(kMpegSearchRange, bound / 16 - std::abs(i));
    for (int32_t j = -across; j <= across; ++j) {
      // A candidate must beat the best score strictly, hence err - 1, but may equal the bound, or
      // the candidate that set the bound could not win itself. With err 100, bound 90 and vector
      // (1, 1) the limit is 90 - 32 = 58.
      const int32_t limit = std::min(err - 1, bound) - penalty(j, i);
      if (limit < 0) continue;
      const int32_t cx = x + j, cy = y + i;
      if (!valid(cx, cy)) continue;
      // The two sums taken before the loop are used again instead of being computed twice.
      const int32_t ssd = (i == 0 && j == 0)                         ? centre
                          : (hasLast && j == lastdx_ && i == lastdy_) ? lastSsd
                                                                      : BlockSsd(cur, cimage.Row(cy) + cx,
                                                                                 cimage.truewidth, limit);
      if (ssd > limit) continue;
      err = ssd + penalty(j, i);
      dx = j;
      dy = i;
    }
  }
  // Changed although the method is const, so two threads must not search from the same plane at
  // once.
  lastdx_ = dx;
  lastdy_ = dy;
}

// ------------------------------------------------------------------- pictures

void TMpegImage::SetSize(int32_t x, int32_t y) {
  iy.SetSize(x, y);
  // A picture one sample wide or high still needs chroma samples under its
  // one macroblock column or row.
  icb.SetSize(std::max(1, x / 2), std::max(1, y / 2));
  icr.SetSize(std::max(1, x / 2), std::max(1, y / 2));
}

int32_t TMpegImage::RGBToY(int32_t r, int32_t g, int32_t b) {
  // The weights are 330/1280, 649/1280 and 121/1280: away from an exact half
  // the rounded floating value is the integer quotient; at a half the
  // floating formula decides, as it always did.
  const int32_t n = 330 * r + 649 * g + 121 * b;
  // For r = g = b = 100, n is 110000 and (110000 + 640) / 1280 = 86, which gives 102. The result
  // runs from 16 for black to 235 for white.
  if (n % 1280 != 640) return (n + 640) / 1280 + 16;
  return static_cast<int32_t>(std::nearbyint(0.2578125 * r + 0.50703125 * g + 0.09453125 * b)) + 16;
}
// The division truncates towards zero, which ChromaScaled has to imitate. Pure blue gives 16065 /
// 128 + 128 = 253.
int32_t TMpegImage::RGBToCb(int32_t r, int32_t g, int32_t b) { return (63 * b - 21 * r - 42 * g) / 128 + 128; }
int32_t TMpegImage::RGBToCr(int32_t r, int32_t g, int32_t b) { return (63 * r - 53 * g - 10 * b) / 128 + 128; }

void TMpegImage::AssignBMP(const QImage& bmp) {
  // Declared outside the switch because src may point to it until the last row is read.
  QImage converted;
  const QImage* src = &bmp;
  // The starting values describe blue, green, red, pad in memory, as 32-bit pixels lie on
  // little-endian machines. BGR888 has the same order and changes only the step; big-endian
  // machines store the pad or alpha byte first.
  int32_t step = 4, ri = 2, gi = 1, bi = 0;
  switch (bmp.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      if (QSysInfo::ByteOrder == QSysInfo::BigEndian) ri = 1, gi = 2, bi = 3;
      break;
    case QImage::Format_RGB888: step = 3, ri = 0, gi = 1, bi = 2; break;
    case QImage::Format_BGR888: step = 3; break;
    default:
      converted = bmp.convertToFormat(QImage::Format_RGB32);
      src = &converted;
      if (QSysInfo::ByteOrder == QSysInfo::BigEndian) ri = 1, gi = 2, bi = 3;
      break;
  }
  const int32_t w = src->width(), h = src->height();
  // Has to come before the row pointers are taken, since a new size reallocates the planes.
  SetSize(w, h);
  // Blue, green, red, pad: the rows go through the row kernels.
  const bool pixels32 = step == 4 && ri == 2 && gi == 1 && bi == 0;
#if VORLEN_MPEG_AVX2
  const bool wide = pixels32 && HasAvx2();
#endif
  for (int32_t r = 0; r < h; ++r) {
    const uchar* line = src->constScanLine(r);
    uint8_t* yRow = iy.Row(r);
#if VORLEN_MPEG_AVX2
    if (wide) {
      LumaRow32Avx2(line, yRow, w);
      continue;
    }
#endif
    if (pixels32) {
      LumaRow32(line, yRow, 0, w);
      continue;
    }
    for (int32_t i = 0; i < w; ++i) {
      const uchar* p = line + static_cast<size_t>(i) * step;
      yRow[i] = static_cast<uint8_t>(RGBToY(p[ri], p[gi], p[bi]));
    }
  }
  // Chroma row k ends with the values of bitmap row 2k (the rows are taken
  // bottom-up); an unpaired last column gives no chroma.
  const int32_t cw = w / 2, ch = h / 2;
  // A picture one pixel wide or high has no pixel pair or row pair to average. Its chroma is set
  // to the neutral 128 over the whole grid and the extra row, so the edge filling is skipped for
  // it below.
  if (cw == 0 || ch == 0) {
    for (TImageBW* plane : {&icb, &icr})
      for (int32_t y = 0; y <= plane->trueheight; ++y) std::memset(plane->Row(y), 128, plane->truewidth);
  }
  // Only even bitmap rows are read: a height of 5 gives two chroma rows, from rows 0 and 2.
  for (int32_t k = 0; k < ch; ++k) {
    const uchar* line = src->constScanLine(2 * k);
    uint8_t* cbRow = icb.Row(k);
    uint8_t* crRow = icr.Row(k);
#if VORLEN_MPEG_AVX2
    if (wide) {
      ChromaRow32Avx2(line, cbRow, crRow, cw);
      continue;
    }
#endif
    if (pixels32) {
      ChromaRow32(line, cbRow, crRow, 0, cw);
      continue;
    }
    for (int32_t m = 0; m < cw; ++m) {
      const uchar* p = line + static_cast<size_t>(2 * m) * step;
      const uchar* q = p + step;
      const int32_t red = (p[ri] + q[ri]) / 2, green = (p[gi] + q[gi]) / 2, blue = (p[bi] + q[bi]) / 2;
      cbRow[m] = static_cast<uint8_t>(RGBToCb(red, green, blue));
      crRow[m] = static_cast<uint8_t>(RGBToCr(red, green, blue));
    }
  }
  // Runs once the rows are complete, because the padding copies their last samples.
  iy.FillBeyondEdges();
  if (cw > 0 && ch > 0) {
    icb.FillBeyondEdges();
    icr.FillBeyondEdges();
  }
}

void TMpegImage::EncodeMacroBlock(TMpegStream& st, int32_t x, int32_t y, bool color, int32_t quantization) {
  // Top left, top right, bottom left, bottom right, then the two chroma blocks: the order MPEG
  // prescribes. The stream predicts each DC value from the block of its kind written before, so
  // the order also affects the codes.
  const int32_t offsets[4][2] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
  TMpegBlock block;
  for (const auto& o : offsets) {
    iy.Get8x8Block(x + o[0], y + o[1], block);
    st.WriteSampleBlock(block, quantization, 0);
  }
  if (color) {
    icb.Get8x8Block(x / 2, y / 2, block);
    st.WriteSampleBlock(block, quantization, 1);
    icr.Get8x8Block(x / 2, y / 2, block);
    st.WriteSampleBlock(block, quantization, 2);
  } else {
    // Each chroma block becomes a DC difference of zero (00) and an end of block (10). The chroma
    // thus stays at its predictor, the neutral 128 when no coloured block came before it in the
    // picture.
    for (int32_t k = 0; k < 2; ++k) {
      st.WriteNumber(0b00, 2);
      st.WriteNumber(0b10, 2);
    }
  }
}

void TMpegImage::EncodeIMPEG(int32_t quantization, bool color, TMpegStream& st) {
  st.WritePictureHeader(false);
  st.WriteSliceHeader(quantization);
  for (int32_t y = 0; y < iy.trueheight; y += 16)
    for (int32_t x = 0; x < iy.truewidth; x += 16) {
      // The first bit advances the macroblock address by one, the second is the type of an intra
      // macroblock in an intra picture.
      st.WriteBit(1);
      st.WriteBit(1);
      EncodeMacroBlock(st, x, y, color, quantization);
    }
}

void TMpegImage::EncodePMPEG(int32_t quantization, int32_t tolerance, const TMpegImage& pimage, TMpegStream& st) {
  st.WritePictureHeader(true);
  st.WriteSliceHeader(quantization);
  for (int32_t y = 0; y < iy.trueheight; y += 16)
    for (int32_t x = 0; x < iy.truewidth; x += 16) {
      int32_t dx = 0, dy = 0, err = 0;
      iy.FindMotion(pimage.iy, x, y, dx, dy, err);
      // With a tolerance of 2000, a score up to 2000 is accepted at once, and one up to 8000 only
      // where the block varies by more than 64, as errors show less in busy areas. An accepted
      // block sends just its vector; the remaining difference is not coded.
      if (err <= tolerance || (err <= 4 * tolerance && iy.BlockSDV(x, y) > 64)) {
        st.WritePMacroBlock(dx, dy);
      } else {
        st.WriteBit(1);
        // An intra macroblock has a longer type code in a predicted picture: 00011 instead of the
        // single 1.
        st.WriteNumber(0b00011, 5);
        EncodeMacroBlock(st, x, y, true, quantization);
      }
    }
}
