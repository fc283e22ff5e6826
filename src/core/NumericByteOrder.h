#pragma once
// 16- and 32-bit values in either byte order on a byte file, IBM System/360
// single-precision floats, and the halved/doubled reversed-byte singles of
// foreign recording formats.
//
// The file routines work on any byte file with ReadBlock(void*, int64_t) and
// WriteBlock(const void*, int64_t) returning false on failure and leaving the
// cause in its IoResult (RecordFile opened with record size 1). A failed read
// leaves the value as it was.
#include <cstdint>

// The 4 bytes as stored; with swap the first byte is the most significant.
int32_t LongFromBytes(const uint8_t bytes[4], bool swap);
uint16_t WordFromBytes(const uint8_t bytes[2], bool swap);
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

// The 4 bytes taken in reverse order as an IEEE single, halved; and its inverse.
void ReversedBytesToSingleHalf(float& value, const uint8_t bytes[4]);
void SingleToReversedBytesDoubled(uint8_t bytes[4], float value);

// Bytes in file order: sign bit, 7-bit exponent of 16 biased by 64, 24-bit
// fraction. The result is exact; ln16 is the logarithm of the exponent base,
// which every caller passes as ln 16.
void IbmFloatToDouble(double& result, const uint8_t bytes[4], double ln16);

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
