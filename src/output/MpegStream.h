#pragma once
// MPEG-1 video elementary stream writer (ISO/IEC 11172-2, video only): the
// bit buffer, the sequence, group, picture and slice headers, not-coded
// predicted macroblocks and the intra coding of 8 x 8 blocks. Every picture is
// one slice; every coded block is intra.
#include <array>
#include <cstdint>
#include <ostream>

using TMpegBlock = std::array<int32_t, 64>;  // row-major, index 8 * row + column

constexpr int32_t kMpegBufferSize = 4096;

class TMpegStream {
 public:
  void AssignStream(std::ostream* stout);
  void WriteBit(int32_t b) { WriteNumber(b != 0 ? 1u : 0u, 1); }
  // The low `bits` bits of n (at most 32), most significant first.
  void WriteNumber(uint32_t n, int32_t bits) {
    if (bits <= 0) return;
    fresh = false;
    partial = (partial << bits) | (n & (~0u >> (32 - bits)));
    pending += bits;
    if (pending >= 32) {
      pending -= 32;
      PutWord(static_cast<uint32_t>(partial >> pending));
      partial &= (uint64_t(1) << pending) - 1;
    }
  }
  // Writes the filled part of the buffer; a failing output stream throws.
  void Flush();
  void WriteSequenceHeader(int32_t width, int32_t height, int32_t freq);
  void WriteGopHeader(int32_t nframe, int32_t freq);
  void WritePictureHeader(bool pframe);
  void WriteSliceHeader(int32_t quantization);
  void WritePMacroBlock(int32_t x, int32_t y);
  // kind 0 = Y, 1 = Cb, 2 = Cr
  void WriteBlock(TMpegBlock block, int32_t quantization, int32_t kind);
  // A block of picture samples (0..255, as TImageBW::Get8x8Block fetches
  // it): the bits WriteBlock writes for that block, by a faster way.
  void WriteSampleBlock(const TMpegBlock& samples, int32_t quantization, int32_t kind);
  void ReplicatePicture(int32_t blocks, int32_t n);
  void WriteEnd();

  int32_t counter = 0;  // temporal reference of the next picture
  int32_t lastydc = 128, lastcrdc = 128, lastcbdc = 128;
  int32_t lastx = 0, lasty = 0;

 private:
  void WriteMotionVector(int32_t x, int32_t y);
  int32_t* DcPredictor(int32_t kind);
  void Pad();
  void StartCode(uint8_t code);
  // Completed bytes go to the buffer, a full buffer to the output stream.
  void PutWord(uint32_t w) {
    if (filled > kMpegBufferSize - 4) WriteBuffer(filled);
    buffer[filled] = static_cast<uint8_t>(w >> 24);
    buffer[filled + 1] = static_cast<uint8_t>(w >> 16);
    buffer[filled + 2] = static_cast<uint8_t>(w >> 8);
    buffer[filled + 3] = static_cast<uint8_t>(w);
    filled += 4;
  }
  void WriteBuffer(int32_t count);

  std::array<uint8_t, kMpegBufferSize> buffer{};
  int32_t filled = 0;  // completed bytes in the buffer
  // The bits not yet in the buffer, in the low `pending` (< 32) bits.
  uint64_t partial = 0;
  int32_t pending = 0;
  // Nothing written since the stream was assigned or flushed: a pad then
  // writes a whole zero byte.
  bool fresh = true;
  std::ostream* st = nullptr;
};

// Block coding. codes/lengths: entry 0 the DC code, entries 1.. the AC codes,
// closed by the end of block (code 2, length 2) unless all 63 AC entries are used.
using TMpegCodes = std::array<int32_t, 64>;
void ForwardDCT8x8(TMpegBlock& block);
int32_t QuantizeAndCodeBlock(int32_t quantization, int32_t dcpredictor, TMpegBlock& block, TMpegCodes& codes,
                             TMpegCodes& lengths, bool chroma);
// Returns the number of run/level entries made (without the end mark).
int32_t ZigzagRunLevels(const TMpegBlock& block, TMpegCodes& runs, TMpegCodes& levels);
void CodeRunLevel(int32_t run, int32_t level, int32_t& length, int32_t& code);
void CodeEscapeLevel(int32_t level, int32_t& length, int32_t& code);
void CodeLumaDCDifference(int32_t diff, int32_t& length, int32_t& code);
void CodeChromaDCDifference(int32_t diff, int32_t& length, int32_t& code);

extern const std::array<int32_t, 64> kMpegIntraMatrix;
extern const std::array<int32_t, 64> kMpegZigzag;
