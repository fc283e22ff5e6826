#pragma once
// Little-endian field access at byte offsets of a record buffer. Records are
// always built and taken apart field by field, never by casting structs.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace le {

inline void putU8(uint8_t* b, size_t off, uint8_t v) { b[off] = v; }
inline uint8_t getU8(const uint8_t* b, size_t off) { return b[off]; }

// On a little-endian machine a field is one unaligned move; the byte loops
// are for the others (and compile to byte stores, which made whole-profile
// loops several times slower).
constexpr bool kHostIsLittleEndian = std::endian::native == std::endian::little;

inline void putU16(uint8_t* b, size_t off, uint16_t v) {
  if constexpr (kHostIsLittleEndian) {
    std::memcpy(b + off, &v, 2);
  } else {
    b[off] = uint8_t(v);
    b[off + 1] = uint8_t(v >> 8);
  }
}
inline uint16_t getU16(const uint8_t* b, size_t off) {
  if constexpr (kHostIsLittleEndian) {
    uint16_t v;
    std::memcpy(&v, b + off, 2);
    return v;
  }
  return uint16_t(b[off] | (uint16_t(b[off + 1]) << 8));
}
inline void putI16(uint8_t* b, size_t off, int16_t v) { putU16(b, off, uint16_t(v)); }
inline int16_t getI16(const uint8_t* b, size_t off) { return int16_t(getU16(b, off)); }

inline void putU32(uint8_t* b, size_t off, uint32_t v) {
  if constexpr (kHostIsLittleEndian) {
    std::memcpy(b + off, &v, 4);
  } else {
    for (int i = 0; i < 4; ++i) b[off + i] = uint8_t(v >> (8 * i));
  }
}
inline uint32_t getU32(const uint8_t* b, size_t off) {
  uint32_t v = 0;
  if constexpr (kHostIsLittleEndian) {
    std::memcpy(&v, b + off, 4);
  } else {
    for (int i = 0; i < 4; ++i) v |= uint32_t(b[off + i]) << (8 * i);
  }
  return v;
}
inline void putI32(uint8_t* b, size_t off, int32_t v) { putU32(b, off, uint32_t(v)); }
inline int32_t getI32(const uint8_t* b, size_t off) { return int32_t(getU32(b, off)); }

inline void putU64(uint8_t* b, size_t off, uint64_t v) {
  if constexpr (kHostIsLittleEndian) {
    std::memcpy(b + off, &v, 8);
  } else {
    for (int i = 0; i < 8; ++i) b[off + i] = uint8_t(v >> (8 * i));
  }
}
inline uint64_t getU64(const uint8_t* b, size_t off) {
  uint64_t v = 0;
  if constexpr (kHostIsLittleEndian) {
    std::memcpy(&v, b + off, 8);
  } else {
    for (int i = 0; i < 8; ++i) v |= uint64_t(b[off + i]) << (8 * i);
  }
  return v;
}

inline void putF32(uint8_t* b, size_t off, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  putU32(b, off, u);
}
inline float getF32(const uint8_t* b, size_t off) {
  uint32_t u = getU32(b, off);
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}
inline void putF64(uint8_t* b, size_t off, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  putU64(b, off, u);
}
inline double getF64(const uint8_t* b, size_t off) {
  uint64_t u = getU64(b, off);
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}

// A length-prefixed string slot of `capacity` characters (capacity + 1 bytes).
// `bytes` is already in the file's code page; it is cut to the capacity. The
// bytes behind the length are zeroed.
inline void putShortString(uint8_t* b, size_t off, const std::string& bytes, size_t capacity = 20) {
  size_t n = bytes.size() < capacity ? bytes.size() : capacity;
  b[off] = uint8_t(n);
  std::memset(b + off + 1, 0, capacity);
  std::memcpy(b + off + 1, bytes.data(), n);
}
// Returns the raw code-page bytes; a length byte beyond the capacity is cut to it.
inline std::string getShortString(const uint8_t* b, size_t off, size_t capacity = 20) {
  size_t n = b[off];
  if (n > capacity) n = capacity;
  return std::string(reinterpret_cast<const char*>(b + off + 1), n);
}

}  // namespace le
