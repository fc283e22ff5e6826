#pragma once
// What the kernels that run several traces in vector lanes share: the AVX2
// clone of a function (without FMA, so every version gives the same bits)
// picked at load time, and unaligned vector loads and stores.
#include <cstring>

#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define VORLEN_LANE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORLEN_LANE_CLONES
#endif
#define VORLEN_LANE_INLINE inline __attribute__((always_inline))

namespace lanes {

// V is a vector of T, or T itself for one lane.
template <class V, class T>
VORLEN_LANE_INLINE V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof(V));
  return v;
}
template <class V, class T>
VORLEN_LANE_INLINE void Store(T* p, V v) {
  std::memcpy(p, &v, sizeof(V));
}

}  // namespace lanes
