#pragma once
// 16- and 32-bit values in either byte order on a byte file, IBM System/360
// single-precision floats, and the halved/doubled reversed-byte singles of
// foreign recording formats.
//
// The file routines work on any byte file with ReadBlock(void*, int64_t) and
// WriteBlock(const void*, int64_t) returning false on failure and leaving the
// cause in its IoResult (RecordFile opened with record size 1). A failed read
// leaves the value as it was.
#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>

// The 4 bytes as stored; with swap the first byte is the most significant.
// Inline: the import decodes every sample of a recording through them.
inline int32_t LongFromBytes(const uint8_t b[4], bool swap) {
  const uint32_t u = swap ? (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]
                          : (uint32_t(b[3]) << 24) | (uint32_t(b[2]) << 16) | (uint32_t(b[1]) << 8) | b[0];
  return int32_t(u);
}
inline uint16_t WordFromBytes(const uint8_t b[2], bool swap) {
  return swap ? uint16_t((b[0] << 8) | b[1]) : uint16_t((b[1] << 8) | b[0]);
}
void LongToBytes(int32_t value, bool swap, uint8_t bytes[4]);
void WordToBytes(uint16_t value, bool swap, uint8_t bytes[2]);

template <class File>
void ReadLongSwapped(int32_t& value, File& file, bool& swap) {
  uint8_t b[4];
  if (file.ReadBlock(b, 4)) value = LongFromBytes(b, swap);
}
template <class File>
void ReadLongSwapped2(int32_t& value, File& file, bool& swap) {
  ReadLongSwapped(value, file, swap);
}
template <class File>
void ReadWordSwapped(uint16_t& value, File& file, bool& swap) {
  uint8_t b[2];
  if (file.ReadBlock(b, 2)) value = WordFromBytes(b, swap);
}
template <class File>
void ReadWordSwapped2(uint16_t& value, File& file, bool& swap) {
  ReadWordSwapped(value, file, swap);
}
template <class File>
void WriteLongSwapped(int32_t value, File& file, bool& swap) {
  uint8_t b[4];
  LongToBytes(value, swap, b);
  file.WriteBlock(b, 4);
}
template <class File>
void WriteWordSwapped(uint16_t value, File& file, bool& swap) {
  uint8_t b[2];
  WordToBytes(value, swap, b);
  file.WriteBlock(b, 2);
}

// The 4 bytes taken in reverse order as an IEEE single, halved.
void ReversedBytesToSingleHalf(float& value, const uint8_t bytes[4]);

// Bytes in file order: sign bit, 7-bit exponent of 16 biased by 64, 24-bit
// fraction. The result is exact; ln16 is the logarithm of the exponent base,
// which every caller passes as ln 16 (another base is computed through exp).
namespace ibm_detail {
// 16^(e - 64) / 2^24 for every stored exponent e: powers of two, exact.
constexpr std::array<double, 128> Scales() {
  std::array<double, 128> t{};
  double p = 1.0 / 16777216.0;
  for (int e = 64; e < 128; ++e, p *= 16) t[std::size_t(e)] = p;
  p = 1.0 / 16777216.0;
  for (int e = 63; e >= 0; --e) t[std::size_t(e)] = (p /= 16);
  return t;
}
inline constexpr std::array<double, 128> kScales = Scales();
}  // namespace ibm_detail
void IbmFloatToDoubleOtherBase(double& result, const uint8_t bytes[4], double ln16);
inline void IbmFloatToDouble(double& result, const uint8_t b[4], double ln16) {
  constexpr double kLn16 = 4 * std::numbers::ln2;
  if (!(ln16 - kLn16 <= 1e-12 && kLn16 - ln16 <= 1e-12)) {
    IbmFloatToDoubleOtherBase(result, b, ln16);
    return;
  }
  const double r = double((uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]) * ibm_detail::kScales[b[0] & 127];
  result = (b[0] & 0x80) ? -r : r;
}

// The IBM bytes of a value, most significant first, rounded to the nearest
// fraction. Magnitudes beyond the format's range become its largest value,
// those below its smallest step 0; NaN is written as 0.
void IbmFloatBytes(double value, uint8_t bytes[4]);

template <class File>
void WriteIbmFloat(File& file, double value) {
  uint8_t b[4];
  IbmFloatBytes(value, b);
  file.WriteBlock(b, 4);
}
