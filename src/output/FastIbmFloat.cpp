#include <cstring>

#include "output/FastIbmFloat.h"
#include "core/NumericByteOrder.h"
#include "platform/BinaryIO.h"

namespace {

inline uint32_t Mask(bool b) { return 0u - uint32_t(b); }

}  // namespace

void FastIbmFloatBlock(const float* Values, uint8_t* Bytes, int32_t Count) {
  // Normal singles and zeros. Every step is an integer operation on the
  // bits with a selection instead of a branch, so the loop vectorises; the
  // bytes are put together in file order, not swapped afterwards.
  uint32_t special = 0;
  for (int32_t i = 0; i < Count; ++i) {
    uint32_t u;
    std::memcpy(&u, &Values[i], 4);
    // |value| = M * 2^(p - 24) with the 24-bit integer M and 2^(p-1) <= |value| < 2^p;
    // the hexadecimal exponent e takes p up to a multiple of 4, k = 4e - p bits drop out.
    const uint32_t exponent = (u >> 23) & 0xFF;
    const int32_t p = int32_t(exponent) - 126;
    const uint32_t M = (u & 0x7FFFFFu) | 0x800000u;
    const int32_t e = ((p - 1) >> 2) + 1;
    const int32_t k = 4 * e - p;
    // M * 2^-k is the single of u's mantissa under another exponent; adding
    // and taking away 2^23 rounds it to an integer, halves to even. With k = 0
    // nothing drops out (and the sum would lose its last bit).
    const uint32_t scaledBits = (uint32_t(150 - k) << 23) | (u & 0x7FFFFFu);
    float scaled;
    std::memcpy(&scaled, &scaledBits, 4);
    const uint32_t rounded = uint32_t(int32_t((scaled + 8388608.0f) - 8388608.0f));
    const uint32_t keep = Mask(k == 0);
    const uint32_t f = (M & keep) | (rounded & ~keep);
    const uint32_t first = (uint32_t(e + 64) & 127u) | (u >> 31 << 7);
    uint32_t word = first | ((f >> 16) << 8) | (((f >> 8) & 0xFFu) << 16) | ((f & 0xFFu) << 24);
    // Both zeros are written as the general routine writes them: 00 00 00 00.
    const uint32_t zero = Mask((u & 0x7FFFFFFFu) == 0);
    word &= ~zero;
    le::putU32(Bytes, 4 * size_t(i), word);
    special |= Mask(exponent == 255) | (Mask(exponent == 0) & ~zero);
  }
  if (special == 0) return;
  // Subnormal, infinite and NaN values are rare: the general routine.
  for (int32_t i = 0; i < Count; ++i) {
    uint32_t u;
    std::memcpy(&u, &Values[i], 4);
    const uint32_t exponent = (u >> 23) & 0xFF;
    if (exponent == 255 || (exponent == 0 && (u & 0x7FFFFFu) != 0))
      IbmFloatBytes(double(Values[i]), Bytes + 4 * size_t(i));
  }
}

void FastIbmFloatBytes(float Value, uint8_t Bytes[4]) { FastIbmFloatBlock(&Value, Bytes, 1); }
