#include <cmath>
#include <cstring>
#include <numbers>

#include "core/NumericByteOrder.h"

void LongToBytes(int32_t value, bool swap, uint8_t b[4]) {
  uint32_t u = uint32_t(value);
  for (int i = 0; i < 4; ++i) b[swap ? 3 - i : i] = uint8_t(u >> (8 * i));
}

void WordToBytes(uint16_t value, bool swap, uint8_t b[2]) {
  b[swap ? 1 : 0] = uint8_t(value);
  b[swap ? 0 : 1] = uint8_t(value >> 8);
}

void ReversedBytesToSingleHalf(float& value, const uint8_t bytes[4]) {
  uint32_t u = uint32_t(LongFromBytes(bytes, true));
  float f;
  std::memcpy(&f, &u, 4);
  value = f / 2.0f;
}

void IbmFloatToDoubleOtherBase(double& result, const uint8_t b[4], double ln16) {
  const int exponent = (b[0] & 127) - 64;
  const double fraction = double((uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
  const double r = fraction / 16777216.0 * std::exp(exponent * ln16);
  result = (b[0] & 0x80) ? -r : r;
}

// The fraction is |value| / 16^e with e chosen so that it lies in [1/16, 1):
// exact powers of 16 are 1/16 of the next power, the only form that holds
// them exactly. The fraction is rounded to single precision, then to 24 bits.
void IbmFloatBytes(double value, uint8_t bytes[4]) {
  double a = std::fabs(value);
  bool negative = value < 0;
  int e = 0;
  uint32_t f = 0;
  if (std::isnan(value) || a == 0) {
    negative = false;
  } else if (a >= 0x1p252) {  // 16^63 and above: beyond the largest value
    e = 63;
    f = 0xFFFFFF;
  } else {
    int p;
    std::frexp(a, &p);
    e = (p - 1 >= 0 ? (p - 1) / 4 : -((4 - p) / 4)) + 1;
    double fr = double(float(std::ldexp(a, -4 * e)));
    f = uint32_t(std::nearbyint(fr * 16777216.0));
    if (f >= 0x1000000) {  // rounded up to the next power of 16
      f = 0x100000;
      ++e;
    }
    if (e > 63) {
      e = 63;
      f = 0xFFFFFF;
    } else if (e < -64) {  // below the normal range: unnormalised fraction of 16^-64
      fr = double(float(std::ldexp(a, 256)));
      f = uint32_t(std::nearbyint(fr * 16777216.0));
      e = -64;
      if (f == 0) {
        e = 0;
        negative = false;
      }
    }
  }
  // Zero is all zero bits: readers that take the exponent byte alone
  // would read 40 00 00 00 as a small value.
  bytes[0] = f == 0 ? 0 : uint8_t(((e + 64) & 127) | (negative ? 0x80 : 0));
  bytes[1] = uint8_t(f >> 16);
  bytes[2] = uint8_t(f >> 8);
  bytes[3] = uint8_t(f);
}
