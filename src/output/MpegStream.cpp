/*
 * Packs an MPEG-1 video stream bit by bit into a byte buffer and writes that to an output stream.
 * A sequence header comes first, then a group header, and each picture is a picture header, one
 * slice header and its macroblocks; WriteEnd and Flush close the stream. Sample blocks pass
 * through a fixed-point DCT, quantisation and run-level coding, in vectors in WriteSampleBlock and
 * in plain steps in WriteBlock. DC values and motion vectors are coded as differences, so the
 * predictors must be reset exactly where a decoder resets its own.
 */
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "output/MpegStream.h"
#include "core/VectorTranspose.h"

// Divisors by raster position, multiplied by the quantiser. The sequence header announces no
// matrix of its own, so a decoder uses the standard's default and this table must equal it. Entry
// 0 is not used: the DC divisor is fixed at 64.
const std::array<int32_t, 64> kMpegIntraMatrix = {
    8,  16, 19, 22, 26, 27, 29, 34,  //
    16, 16, 22, 24, 27, 29, 34, 37,  //
    19, 22, 26, 27, 29, 34, 34, 38,  //
    22, 22, 26, 27, 29, 34, 37, 40,  //
    22, 26, 27, 29, 32, 35, 40, 48,  //
    26, 27, 29, 32, 35, 40, 48, 58,  //
    26, 27, 29, 34, 38, 46, 56, 69,  //
    27, 29, 35, 38, 46, 56, 69, 83};

// Entry s is the raster index of the coefficient sent at place s; place 2, for instance, is index
// 8, the start of the second row. kZigzagPosition holds the inverse.
const std::array<int32_t, 64> kMpegZigzag = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

namespace {

// The code and its length leave out the sign bit, which the users of the table append.
struct AcEntry {
  int32_t run, level, code, length;
};

// The end of block, then every (run, level) of the standard's dct_coeff_next
// table whose code without its sign bit has at most 14 bits.
constexpr AcEntry kAcTable[80] = {
    {255, 0, 0b10, 2},
    {0, 1, 0b11, 2},
    {1, 1, 0b011, 3},
    {0, 2, 0b0100, 4},
    {2, 1, 0b0101, 4},
    {0, 3, 0b00101, 5},
    {3, 1, 0b00111, 5},
    {4, 1, 0b00110, 5},
    {1, 2, 0b000110, 6},
    {5, 1, 0b000111, 6},
    {6, 1, 0b000101, 6},
    {7, 1, 0b000100, 6},
    {0, 4, 0b0000110, 7},
    {2, 2, 0b0000100, 7},
    {8, 1, 0b0000111, 7},
    {9, 1, 0b0000101, 7},
    {0, 5, 0b00100110, 8},
    {0, 6, 0b00100001, 8},
    {1, 3, 0b00100101, 8},
    {3, 2, 0b00100100, 8},
    {10, 1, 0b00100111, 8},
    {11, 1, 0b00100011, 8},
    {12, 1, 0b00100010, 8},
    {13, 1, 0b00100000, 8},
    {0, 7, 0b0000001010, 10},
    {1, 4, 0b0000001100, 10},
    {2, 3, 0b0000001011, 10},
    {4, 2, 0b0000001111, 10},
    {5, 2, 0b0000001001, 10},
    {14, 1, 0b0000001110, 10},
    {15, 1, 0b0000001101, 10},
    {16, 1, 0b0000001000, 10},
    {0, 8, 0b000000011101, 12},
    {0, 9, 0b000000011000, 12},
    {0, 10, 0b000000010011, 12},
    {0, 11, 0b000000010000, 12},
    {1, 5, 0b000000011011, 12},
    {2, 4, 0b000000010100, 12},
    {3, 3, 0b000000011100, 12},
    {4, 3, 0b000000010010, 12},
    {6, 2, 0b000000011110, 12},
    {7, 2, 0b000000010101, 12},
    {8, 2, 0b000000010001, 12},
    {17, 1, 0b000000011111, 12},
    {18, 1, 0b000000011010, 12},
    {19, 1, 0b000000011001, 12},
    {20, 1, 0b000000010111, 12},
    {21, 1, 0b000000010110, 12},
    {0, 12, 0b0000000011010, 13},
    {0, 13, 0b0000000011001, 13},
    {0, 14, 0b0000000011000, 13},
    {0, 15, 0b0000000010111, 13},
    {1, 6, 0b0000000010110, 13},
    {1, 7, 0b0000000010101, 13},
    {2, 5, 0b0000000010100, 13},
    {3, 4, 0b0000000010011, 13},
    {5, 3, 0b0000000010010, 13},
    {9, 2, 0b0000000010001, 13},
    {10, 2, 0b0000000010000, 13},
    {22, 1, 0b0000000011111, 13},
    {23, 1, 0b0000000011110, 13},
    {24, 1, 0b0000000011101, 13},
    {25, 1, 0b0000000011100, 13},
    {26, 1, 0b0000000011011, 13},
    {0, 16, 0b00000000011111, 14},
    {0, 17, 0b00000000011110, 14},
    {0, 18, 0b00000000011101, 14},
    {0, 19, 0b00000000011100, 14},
    {0, 20, 0b00000000011011, 14},
    {0, 21, 0b00000000011010, 14},
    {0, 22, 0b00000000011001, 14},
    {0, 23, 0b00000000011000, 14},
    {0, 24, 0b00000000010111, 14},
    {0, 25, 0b00000000010110, 14},
    {0, 26, 0b00000000010101, 14},
    {0, 27, 0b00000000010100, 14},
    {0, 28, 0b00000000010011, 14},
    {0, 29, 0b00000000010010, 14},
    {0, 30, 0b00000000010001, 14},
    {0, 31, 0b00000000010000, 14},
};

// The table's pairs by run and level; -1 where the table has none.
constexpr std::array<std::array<int8_t, 32>, 32> kAcIndex = [] {
  std::array<std::array<int8_t, 32>, 32> table{};
  for (auto& row : table) row.fill(-1);
  // Starts at 1 because entry 0 is the end of block, whose run of 255 lies outside the table.
  for (int32_t k = 1; k < 80; ++k) table[kAcTable[k].run][kAcTable[k].level] = static_cast<int8_t>(k);
  return table;
}();

// dct_dc_size_luminance and dct_dc_size_chrominance, sizes 0..8: {code, length}
constexpr int32_t kLumaDcCodes[9][2] = {{0b100, 3},    {0b00, 2},      {0b01, 2},       {0b101, 3},       {0b110, 3},
                                        {0b1110, 4},   {0b11110, 5},   {0b111110, 6},   {0b1111110, 7}};
constexpr int32_t kChromaDcCodes[9][2] = {{0b00, 2},      {0b01, 2},       {0b10, 2},
                                          {0b110, 3},     {0b1110, 4},     {0b11110, 5},
                                          {0b111110, 6},  {0b1111110, 7},  {0b11111110, 8}};

// motion_code for 0..16 without the sign bit: {code, length}
constexpr int32_t kMotionCodes[17][2] = {
    {0b1, 1},           {0b01, 2},          {0b001, 3},         {0b0001, 4},        {0b000011, 6},
    {0b0000101, 7},     {0b0000100, 7},     {0b0000011, 7},     {0b000001011, 9},   {0b000001010, 9},
    {0b000001001, 9},   {0b0000010001, 10}, {0b0000010000, 10}, {0b0000001111, 10}, {0b0000001110, 10},
    {0b0000001101, 10}, {0b0000001100, 10}};

// The number of bits the magnitude needs: 0 gives 0, 5 gives 3 and 255 gives 8.
int32_t DcSizeCategory(int32_t magnitude) {
  int32_t size = 0;
  while (magnitude > 0) {
    ++size;
    magnitude >>= 1;
  }
  return size;
}

// Writes the size category's prefix followed by that many bits of the difference. A negative value
// is stored as 2^size - 1 - magnitude, so its first bit is 0. Luminance -5 has size 3, prefix 101
// and extra bits 7 - 5 = 010, together 101010 with length 6. A difference of 0 is the prefix
// alone.
void CodeDCDifference(int32_t diff, const int32_t (&table)[9][2], int32_t& length, int32_t& code) {
  const int32_t magnitude = std::abs(diff);
  // The prefix tables end at size 8, so a larger magnitude has no code.
  if (magnitude > 255) throw std::runtime_error("Invalid DC difference");
  const int32_t size = DcSizeCategory(magnitude);
  code = table[size][0];
  length = table[size][1];
  if (diff != 0) {
    const int32_t extra = diff > 0 ? diff : ((1 << size) - 1) - magnitude;
    code = (code << size) | extra;
    length += size;
  }
}

// One pass of the fixed-point 8-point DCT; writes transposed.
void Dct8Pass(const int32_t* in, int32_t* out) {
  // Output k of row r goes to row k, column r. The factor 2896 / 8192 is about 1 / sqrt(8). Each
  // division truncates towards zero at its own place, and DctPassInLanes has to repeat every one
  // of them to get equal coefficients.
  for (int32_t r = 0; r < 8; ++r) {
    const int32_t* x = in + 8 * r;
    const int32_t s07 = x[0] + x[7], s16 = x[1] + x[6], s25 = x[2] + x[5], s34 = x[3] + x[4];
    const int32_t d07 = x[0] - x[7], d16 = x[1] - x[6], d25 = x[2] - x[5], d34 = x[3] - x[4];
    const int32_t a0 = s07 + s34, a1 = s16 + s25, a2 = s16 - s25, a3 = s07 - s34;
    out[r] = (a0 + a1) * 2896 / 8192;
    out[32 + r] = (a0 - a1) * 2896 / 8192;
    out[16 + r] = (3784 * a3 + 1567 * a2) / 8192;
    out[48 + r] = (1567 * a3 - 3784 * a2) / 8192;
    const int32_t b0 = (d16 + d25) * 2896 / 4096, b1 = (d16 - d25) * 2896 / 4096;
    const int32_t c0 = d34 + b1, c1 = d34 - b1, c2 = d07 - b0, c3 = d07 + b0;
    out[8 + r] = (4017 * c3 + 799 * c0) / 8192;
    out[56 + r] = (799 * c3 - 4017 * c0) / 8192;
    out[40 + r] = (2276 * c2 + 3406 * c1) / 8192;
    out[24 + r] = (3406 * c2 - 2276 * c1) / 8192;
  }
}

}  // namespace

// ------------------------------------------------------------------ bit buffer

void TMpegStream::AssignStream(std::ostream* stout) {
  // Starts from an empty buffer without writing out what was left; bits for an earlier stream must
  // have gone through Flush before. The pointer is only kept, so the stream has to live as long as
  // it is written to.
  st = stout;
  filled = 0;
  partial = 0;
  pending = 0;
  fresh = true;
}

void TMpegStream::WriteBuffer(int32_t count) {
  // Without a stream the bytes are dropped and the buffer is simply emptied. A failed write
  // throws, which TMovieRecording catches to end the recording.
  if (st && count > 0) {
    st->write(reinterpret_cast<const char*>(buffer.data()), count);
    if (!*st) throw std::runtime_error("write error on the MPEG file");
  }
  filled = 0;
}

void TMpegStream::Flush() {
  if (fresh) return;
  // The bits left, closed with zeros to whole bytes.
  if (pending > 0) {
    // Up to four more bytes follow, so the buffer is emptied first when they might not fit.
    if (filled > kMpegBufferSize - 4) WriteBuffer(filled);
    // Moves the pending bits to the top of the word, with zeros behind them. Eleven bits become
    // two bytes, the second ending in five zeros.
    const uint32_t w = static_cast<uint32_t>(partial << (32 - pending));
    for (int32_t k = 0; k < (pending + 7) / 8; ++k) buffer[filled++] = static_cast<uint8_t>(w >> (24 - 8 * k));
  }
  WriteBuffer(filled);
  partial = 0;
  pending = 0;
  // A second Flush without new bits returns at once.
  fresh = true;
}

void TMpegStream::Pad() {
  // Start codes must begin on a byte boundary. With 13 bits pending 3 zeros are added, on a
  // boundary none; a fresh stream gets a whole zero byte.
  const int32_t bits = fresh ? 8 : (8 - pending % 8) % 8;
  WriteNumber(0, bits);
}

// Does not align by itself. The caller pads first or has written whole bytes since the last
// boundary.
void TMpegStream::StartCode(uint8_t code) {
  WriteNumber(0x000001u, 24);
  WriteNumber(code, 8);
}

// -------------------------------------------------------------------- headers

void TMpegStream::WriteSequenceHeader(int32_t width, int32_t height, int32_t freq) {
  // Width and height get 12 bits each and must be below 4096. The freq written here is the
  // standard's code for a picture rate, unlike the freq of WriteGopHeader, which is a number of
  // pictures per second.
  StartCode(0xB3);
  WriteNumber(width, 12);
  WriteNumber(height, 12);
  WriteNumber(1, 4);
  WriteNumber(freq, 4);
  WriteNumber(0x3FFFF, 18);  // variable bit rate
  WriteBit(1);
  WriteNumber(32, 10);
  // Not a constrained stream, and neither an intra nor a non-intra matrix follows; the decoder
  // falls back on the default matrices.
  WriteBit(0);
  WriteBit(0);
  WriteBit(0);
}

void TMpegStream::WriteGopHeader(int32_t nframe, int32_t freq) {
  // Splits the picture number into a time code. Picture 90100 at 24 per second is 1 hour with 3700
  // pictures left, then 2 minutes with 820 left, 34 seconds and 4 pictures.
  const int32_t hours = nframe / (freq * 3600);
  int32_t rest = nframe % (freq * 3600);
  const int32_t minutes = rest / (freq * 60);
  rest %= freq * 60;
  const int32_t seconds = rest / freq;
  const int32_t pictures = rest % freq;
  Pad();
  StartCode(0xB8);
  WriteBit(0);
  WriteNumber(hours, 5);
  WriteNumber(minutes, 6);
  WriteBit(1);
  WriteNumber(seconds, 6);
  WriteNumber(pictures, 6);
  // Marks the group as closed, so that it does not depend on an earlier one, and its link as
  // unbroken. The five zeros after it fill the header to whole bytes.
  WriteBit(1);
  WriteBit(0);
  WriteNumber(0, 5);
  // Picture numbers count from the start of their group.
  counter = 0;
}

void TMpegStream::WritePictureHeader(bool pframe) {
  // A decoder resets its predictors at each slice. The pictures coded here have a single slice, so
  // resetting them once per picture keeps both sides equal; 128 is the DC value of a mid-grey
  // block.
  lastx = lasty = 0;
  lastydc = lastcrdc = lastcbdc = 128;
  Pad();
  StartCode(0x00);
  // The number has 10 bits, so one group can tell 1024 pictures apart.
  WriteNumber(counter, 10);
  ++counter;
  if (pframe) {
    WriteNumber(2, 3);
    WriteNumber(0xFFFF, 16);
    // Vectors count in full samples, matching the whole-sample search of FindMotion. The range
    // code 1 that follows limits vector differences to the table in kMotionCodes.
    WriteBit(1);
    WriteNumber(1, 3);
    // Completes the fields after the start code to 40 bits; the intra branch below ends at 32.
    // Both are whole bytes, which is why WriteSliceHeader needs no padding before its start code.
    WriteNumber(0, 7);
  } else {
    WriteNumber(1, 3);
    WriteNumber(0xFFFF, 16);
    WriteNumber(0, 3);
  }
}

// The quantiser has 5 bits, so it must lie in 1 to 31, and it must be the one the picture's blocks
// are divided by.
void TMpegStream::WriteSliceHeader(int32_t quantization) {
  StartCode(0x01);
  WriteNumber(quantization, 5);
  WriteBit(0);
}

void TMpegStream::WritePMacroBlock(int32_t x, int32_t y) {
  // A decoder resets its DC predictors at a macroblock that is not intra; without the same reset
  // here the next intra block would decode with a wrong brightness.
  lastydc = lastcrdc = lastcbdc = 128;
  WriteBit(1);
  // The type of a macroblock with a motion vector and no coefficients: the block is copied from
  // the reference picture as it is.
  WriteNumber(0b001, 3);
  WriteMotionVector(x, y);
}

void TMpegStream::WriteMotionVector(int32_t x, int32_t y) {
  // Only the change against the previous vector is coded, horizontal part first. Intra blocks set
  // the previous vector back to zero in WriteSampleBlock and WriteBlock.
  int32_t d[2] = {x - lastx, y - lasty};
  lastx = x;
  lasty = y;
  for (int32_t& v : d) {
    // Differences are coded modulo 32: 20 becomes -12, which the decoder wraps back. The result
    // stays within the 17 entries of kMotionCodes.
    if (v < -16) v += 32;
    if (v > 16) v -= 32;
    const int32_t magnitude = std::abs(v);
    WriteNumber(kMotionCodes[magnitude][0], kMotionCodes[magnitude][1]);
    // Zero has no sign bit.
    if (v != 0) WriteBit(v < 0 ? 1 : 0);
  }
}

// Appends n predicted pictures that repeat the one before, which is how a slide is held for
// longer. Each takes a number in the group like any other picture; n = 0 writes nothing.
void TMpegStream::ReplicatePicture(int32_t blocks, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    Pad();
    StartCode(0x00);
    lastx = lasty = 0;
    WriteNumber(counter, 10);
    ++counter;
    WriteNumber(2, 3);
    WriteNumber(0xFFFF, 16);
    WriteBit(1);
    WriteNumber(1, 3);
    WriteNumber(0, 7);
    StartCode(0x01);
    WriteNumber(1, 5);
    WriteBit(0);
    // Macroblocks jumped over in a predicted picture are copied unchanged, so most need no bits.
    // For 100 blocks, three coded macroblocks with two escapes cover 69 and the last 31 are coded
    // singly, 34 in place of 100. Jumping only while more than 34 remain ensures that the last
    // macroblock is coded, as the standard demands.
    int32_t remaining = blocks;
    do {
      WritePMacroBlock(0, 0);
      --remaining;
      if (remaining > 34) {
        WriteNumber(0b00000001000, 11);  // macroblock escape: 33 more to the next address
        remaining -= 33;
      }
    } while (remaining > 0);
  }
}

void TMpegStream::WriteEnd() {
  // The zeros are permitted stuffing before a start code. Bytes may still be in the buffer after
  // the end code, so Flush has to follow.
  WriteNumber(0, 32);
  Pad();
  StartCode(0xB7);
}

// Kind 0 is luminance, 1 the blue and 2 the red chroma; each is predicted only from blocks of its
// own kind.
int32_t* TMpegStream::DcPredictor(int32_t kind) {
  switch (kind) {
    case 0: return &lastydc;
    case 1: return &lastcbdc;
    case 2: return &lastcrdc;
    default: throw std::runtime_error("Wrong block kind");
  }
}

// The block is taken by value because QuantizeAndCodeBlock overwrites it with its coefficients.
void TMpegStream::WriteBlock(TMpegBlock block, int32_t quantization, int32_t kind) {
  lastx = lasty = 0;
  int32_t* predictor = DcPredictor(kind);
  TMpegCodes codes, lengths;
  const int32_t dc = QuantizeAndCodeBlock(quantization, *predictor, block, codes, lengths, kind != 0);
  for (int32_t i = 0; i < 64; ++i) {
    // Stops at the end-of-block code, which is then written once after the loop. A block with 63
    // non-zero coefficients has no such entry and runs to the end. The DC code in slot 0 cannot be
    // mistaken for it: its only two-bit form is 00.
    if (codes[i] == 2 && lengths[i] == 2) break;
    WriteNumber(static_cast<uint32_t>(codes[i]), lengths[i]);
  }
  WriteNumber(0b10, 2);
  *predictor = dc;
}

// The vector helpers are internal; their argument passing never crosses a library boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

typedef int32_t V8i __attribute__((vector_size(32)));
typedef float V8f __attribute__((vector_size(32)));

// Forced inlining compiles the helpers anew inside each clone of QuantizedSampleBlock, so the AVX2
// clone gets AVX2 code for them.
#define VORLEN_MPEG_INLINE inline __attribute__((always_inline))

// x / 2^Shift truncated towards zero, as the integer division does it.
template <int Shift>
VORLEN_MPEG_INLINE V8i DivideByPower(V8i x) {
  // The shift alone would round negative values down. For a shift of 13, -1 becomes 8190 >> 13 = 0
  // and -8193 becomes -2 >> 13 = -1, as with the division in Dct8Pass.
  return (x + ((x >> 31) & ((1 << Shift) - 1))) >> Shift;
}

// Dct8Pass on eight rows at once: x[c] holds sample c of every row, y[k]
// gets output k of every row.
VORLEN_MPEG_INLINE void DctPassInLanes(const V8i* x, V8i* y) {
  // Has to change together with Dct8Pass, step for step, or the two ways of coding a block would
  // part.
  const V8i s07 = x[0] + x[7], s16 = x[1] + x[6], s25 = x[2] + x[5], s34 = x[3] + x[4];
  const V8i d07 = x[0] - x[7], d16 = x[1] - x[6], d25 = x[2] - x[5], d34 = x[3] - x[4];
  const V8i a0 = s07 + s34, a1 = s16 + s25, a2 = s16 - s25, a3 = s07 - s34;
  y[0] = DivideByPower<13>((a0 + a1) * 2896);
  y[4] = DivideByPower<13>((a0 - a1) * 2896);
  y[2] = DivideByPower<13>(3784 * a3 + 1567 * a2);
  y[6] = DivideByPower<13>(1567 * a3 - 3784 * a2);
  const V8i b0 = DivideByPower<12>((d16 + d25) * 2896), b1 = DivideByPower<12>((d16 - d25) * 2896);
  const V8i c0 = d34 + b1, c1 = d34 - b1, c2 = d07 - b0, c3 = d07 + b0;
  y[1] = DivideByPower<13>(4017 * c3 + 799 * c0);
  y[7] = DivideByPower<13>(799 * c3 - 4017 * c0);
  y[5] = DivideByPower<13>(2276 * c2 + 3406 * c1);
  y[3] = DivideByPower<13>(3406 * c2 - 2276 * c1);
}

// ForwardDCT8x8 and the quantisation of QuantizeAndCodeBlock for a block of
// samples (0..255): out[i] gets quantised coefficient i. The quotients are
// those of the integer division: every |8 c| + d / 2 stays below 2^15, and a
// quotient of it that is no integer lies at least 1 / d >= 1 / 2573 from one,
// far more than the rounding of a float quotient below 2^11.
__attribute__((target_clones("avx2", "default"))) void QuantizedSampleBlock(const int32_t* samples,
                                                                            const int32_t* divisors,
                                                                            int32_t* out) {
  V8i x[8], y[8];
  for (int r = 0; r < 8; ++r) std::memcpy(&x[r], samples + 8 * r, sizeof x[r]);
  // DctPassInLanes wants sample c of every row in one vector, so rows are turned into columns
  // before each pass. Output k of the second pass is already row k of the coefficients, so no
  // third transposition is needed.
  TransposeEightLanes(x);
  DctPassInLanes(x, y);
  TransposeEightLanes(y);
  DctPassInLanes(y, x);
  for (int k = 0; k < 8; ++k) {
    V8i d, v = 8 * x[k];
    std::memcpy(&d, divisors + 8 * k, sizeof d);
    const V8i half = d / 2;
    // A comparison gives -1 or 0 per lane and thus masks the half divisor. Together with the
    // truncating conversion this rounds to nearest, halves away from zero: coefficient 10 with
    // divisor 32 gives (80 + 16) / 32 = 3.
    v += (v > 0) & half;
    v -= (v < 0) & half;
    V8i q = __builtin_convertvector(__builtin_convertvector(v, V8f) / __builtin_convertvector(d, V8f), V8i);
    // Levels beyond 255 have no code, CodeEscapeLevel would throw on them.
    q = q > 255 ? 255 : q;
    q = q < -255 ? -255 : q;
    std::memcpy(out + 8 * k, &q, sizeof q);
  }
}

// The code of (run, level) with its sign bit, length in the low byte, for
// run < 32 and |level| < 32; 0 where the table has none (an escape).
constexpr std::array<std::array<uint32_t, 64>, 32> kRunLevelCodes = [] {
  std::array<std::array<uint32_t, 64>, 32> table{};
  for (int32_t k = 1; k < 80; ++k)
    for (int32_t sign = 0; sign < 2; ++sign) {
      const AcEntry& e = kAcTable[k];
      const uint32_t code = (static_cast<uint32_t>(e.code) << 1) | static_cast<uint32_t>(sign);
      // Levels are shifted by 32 to index from 1 to 63. Run 0, level -1 has the code 11 plus sign
      // bit 1, stored as 7 << 8 | 3. A real entry has a length above zero, so 0 is free to mean an
      // escape.
      table[e.run][32 + (sign ? -e.level : e.level)] = (code << 8) | static_cast<uint32_t>(e.length + 1);
    }
  return table;
}();

// Zigzag position of coefficient i.
constexpr std::array<int8_t, 64> kZigzagPosition = [] {
  std::array<int8_t, 64> p{};
  // Repeats kMpegZigzag, which is const but not constexpr and so cannot be read in a constant
  // initialiser. The two orders must stay equal.
  const int8_t order[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                            41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                            30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  for (int s = 0; s < 64; ++s) p[order[s]] = static_cast<int8_t>(s);
  return p;
}();

}  // namespace

void TMpegStream::WriteSampleBlock(const TMpegBlock& samples, int32_t quantization, int32_t kind) {
  // An intra block resets the motion prediction, so the next vector is coded against zero.
  lastx = lasty = 0;
  int32_t* predictor = DcPredictor(kind);
  // The divisors of the last quantiser asked for.
  thread_local int32_t divisorsOf = -1;
  thread_local std::array<int32_t, 64> divisors;
  if (divisorsOf != quantization) {
    for (int i = 0; i < 64; ++i) divisors[i] = i == 0 ? 64 : kMpegIntraMatrix[i] * quantization;
    divisorsOf = quantization;
  }
  alignas(32) int32_t q[64];
  QuantizedSampleBlock(samples.data(), divisors.data(), q);
  int32_t length = 0, code = 0;
  if (kind != 0)
    CodeChromaDCDifference(q[0] - *predictor, length, code);
  else
    CodeLumaDCDifference(q[0] - *predictor, length, code);
  WriteNumber(static_cast<uint32_t>(code), length);
  // The last non-zero coefficient in zigzag order bounds the walk.
  int32_t last = 0;
  // When only the DC coefficient is left, last stays 0 and the block is its DC code and the end of
  // block.
  for (int i = 1; i < 64; ++i)
    if (q[i] != 0 && kZigzagPosition[i] > last) last = kZigzagPosition[i];
  int32_t previous = 0;
  for (int32_t s = 1; s <= last; ++s) {
    const int32_t v = q[kMpegZigzag[s]];
    if (v == 0) continue;
    // The number of zeros skipped since the previous coefficient; the DC at place 0 counts as the
    // first previous one. Non-zero values at places 1 and 4 give runs 0 and 2.
    const int32_t run = s - previous - 1;
    // The bounds keep both indices inside the table; longer runs, larger levels and pairs without
    // an entry take the escape.
    const uint32_t entry = run < 32 && v > -32 && v < 32 ? kRunLevelCodes[run][32 + v] : 0;
    if (entry != 0) {
      WriteNumber(entry >> 8, static_cast<int32_t>(entry & 0xFF));
    } else {
      CodeRunLevel(run, v, length, code);
      WriteNumber(static_cast<uint32_t>(code), length);
    }
    previous = s;
  }
  WriteNumber(0b10, 2);
  *predictor = q[0];
}

// ------------------------------------------------------------- block coding

void ForwardDCT8x8(TMpegBlock& block) {
  int32_t scratch[64];
  // The first pass leaves its result transposed and the second turns it back, so the block ends in
  // raster order.
  Dct8Pass(block.data(), scratch);
  Dct8Pass(scratch, block.data());
}

// Fills the slots from 1, leaving slot 0 to the DC code, and returns how many non-zero
// coefficients there are.
int32_t ZigzagRunLevels(const TMpegBlock& block, TMpegCodes& runs, TMpegCodes& levels) {
  int32_t count = 0, zeros = 0;
  for (int32_t s = 1; s < 64; ++s) {
    const int32_t v = block[kMpegZigzag[s]];
    if (v == 0) {
      ++zeros;
      continue;
    }
    ++count;
    runs[count] = zeros;
    levels[count] = v;
    zeros = 0;
  }
  // The end marker takes the slot after the last pair; with 63 pairs there is none left.
  // CodeRunLevel recognises it by run 255 with level 0.
  if (count < 63) {
    runs[count + 1] = 255;
    levels[count + 1] = 0;
  }
  return count;
}

// The plain form of what WriteSampleBlock does in vectors. The block is left holding the quantised
// coefficients, and the returned DC becomes the next predictor.
int32_t QuantizeAndCodeBlock(int32_t quantization, int32_t dcpredictor, TMpegBlock& block, TMpegCodes& codes,
                             TMpegCodes& lengths, bool chroma) {
  ForwardDCT8x8(block);
  for (int32_t i = 0; i < 64; ++i) {
    // The DC step does not depend on the quantiser. A flat block of 128 has the coefficient 1023
    // after the truncations, and (8184 + 32) / 64 gives 128 again.
    const int32_t divisor = i == 0 ? 64 : kMpegIntraMatrix[i] * quantization;
    int32_t v = 8 * block[i];
    if (v > 0) v += divisor / 2;
    if (v < 0) v -= divisor / 2;
    int32_t q = v / divisor;
    if (q > 255) q = 255;
    if (q < -255) q = -255;
    block[i] = q;
  }
  // The two arrays carry runs and levels at first; the loop below replaces each pair in place by
  // its code and length.
  const int32_t count = ZigzagRunLevels(block, codes, lengths);
  const int32_t last = count < 63 ? count + 1 : 63;
  for (int32_t i = 1; i <= last; ++i) {
    int32_t length = 0, code = 0;
    CodeRunLevel(codes[i], lengths[i], length, code);
    codes[i] = code;
    lengths[i] = length;
  }
  int32_t length = 0, code = 0;
  if (chroma)
    CodeChromaDCDifference(block[0] - dcpredictor, length, code);
  else
    CodeLumaDCDifference(block[0] - dcpredictor, length, code);
  codes[0] = code;
  lengths[0] = length;
  return block[0];
}

void CodeRunLevel(int32_t run, int32_t level, int32_t& length, int32_t& code) {
  const int32_t magnitude = std::abs(level);
  if (run == 255 && magnitude == 0) {
    code = kAcTable[0].code;
    length = kAcTable[0].length;
    return;
  }
  // Level 0 has no table entry either, so with a run other than 255 it reaches CodeEscapeLevel and
  // throws there.
  const int32_t k = run >= 0 && run < 32 && magnitude < 32 ? kAcIndex[run][magnitude] : -1;
  if (k > 0) {
    code = (kAcTable[k].code << 1) | (level < 0 ? 1 : 0);
    length = kAcTable[k].length + 1;
    return;
  }
  int32_t levelLength = 0, levelCode = 0;
  CodeEscapeLevel(level, levelLength, levelCode);
  // Escape prefix, six bits of run, then the level: 20 bits for small levels, 28 for large ones.
  // Run 3 with level 40 is 000001 000011 00101000.
  code = (((0b000001 << 6) | (run & 63)) << levelLength) | levelCode;
  length = 12 + levelLength;
}

void CodeEscapeLevel(int32_t level, int32_t& length, int32_t& code) {
  const int32_t magnitude = std::abs(level);
  if (magnitude == 0 || magnitude >= 256) throw std::runtime_error("Escape level");
  if (magnitude < 128) {
    // Eight bits in two's complement, so -5 is 0xFB.
    code = level & 0xFF;
    length = 8;
  } else {
    // Sixteen bits, led by a zero byte for positive and 0x80 for negative levels: 200 is 0x00C8
    // and -200 is 0x8038. Those two lead bytes announce the long form, so -128 has to use it as
    // well.
    code = level > 0 ? level : (0x80 << 8) | (256 - magnitude);
    length = 16;
  }
}

void CodeLumaDCDifference(int32_t diff, int32_t& length, int32_t& code) {
  CodeDCDifference(diff, kLumaDcCodes, length, code);
}

void CodeChromaDCDifference(int32_t diff, int32_t& length, int32_t& code) {
  CodeDCDifference(diff, kChromaDcCodes, length, code);
}
