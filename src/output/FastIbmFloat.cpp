#include "output/FastIbmFloat.h"

#include <cstring>

#include "core/NumericByteOrder.h"

void FastIbmFloatBytes(float Value, uint8_t Bytes[4]) {
  uint32_t u;
  std::memcpy(&u, &Value, 4);
  const int32_t exponent = int32_t((u >> 23) & 0xFF);
  const uint32_t mantissa = u & 0x7FFFFF;
  if (exponent == 0 && mantissa == 0) {
    // Both zeros are written as the general routine writes them.
    Bytes[0] = 0x40;
    Bytes[1] = Bytes[2] = Bytes[3] = 0;
    return;
  }
  if (exponent == 0 || exponent == 255) {  // subnormal, infinite or NaN: rare
    IbmFloatBytes(double(Value), Bytes);
    return;
  }
  // Value = M * 2^(p - 24) with the 24-bit integer M and 2^(p-1) <= |Value| < 2^p.
  const uint32_t M = 0x800000 | mantissa;
  const int32_t p = exponent - 126;
  const int32_t e = (p - 1 >= 0 ? (p - 1) / 4 : -((4 - p) / 4)) + 1;
  const int32_t k = 4 * e - p;  // 0..3 bits drop out of the fraction
  uint32_t f = M >> k;
  if (k > 0) {
    const uint32_t rest = M & ((1u << k) - 1), half = 1u << (k - 1);
    if (rest > half || (rest == half && (f & 1))) ++f;
  }
  Bytes[0] = uint8_t(((e + 64) & 127) | ((u >> 31) << 7));
  Bytes[1] = uint8_t(f >> 16);
  Bytes[2] = uint8_t(f >> 8);
  Bytes[3] = uint8_t(f);
}
