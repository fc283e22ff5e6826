#pragma once
// FNV-1a over bytes: the hashes that tests record of whole outputs (pictures,
// rasters) to hold them bit for bit.
#include <cstddef>
#include <cstdint>

namespace vtest {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;

inline uint64_t Fnv(uint64_t hash, const void* data, size_t bytes) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
  return hash;
}

}  // namespace vtest
