#pragma once
// What the kernels that run several traces in vector lanes share: the AVX2
// clone of a function (without FMA, so every version gives the same bits)
// picked at load time, the 512-bit target and whether the processor has it,
// unaligned vector loads and stores, and the 8x8 transpose that moves eight
// traces to and from rows of eight lanes.
#include <cstring>

#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define VORLEN_LANE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VORLEN_LANE_CLONES
#endif
// Eight doubles in one vector: a function compiled for 512-bit vectors,
// called only where HasWideLanes(). The operations round alike at every
// width, so the bits are those of the narrow path.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX512F__)
#define VORLEN_LANE_WIDE __attribute__((target("avx512f")))
#else
#define VORLEN_LANE_WIDE
#endif
#define VORLEN_LANE_INLINE inline __attribute__((always_inline))
// The same for a lambda, which does not take the target of its function.
#define VORLEN_LANE_INLINE_LAMBDA __attribute__((always_inline))

namespace lanes {

inline bool HasWideLanes() {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool has = __builtin_cpu_supports("avx512f");
  return has;
#else
  return false;
#endif
}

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

typedef double V8d __attribute__((vector_size(64)));
typedef long long V8l __attribute__((vector_size(64)));

// m[i][j] := m[j][i], in registers.
VORLEN_LANE_INLINE void Transpose(V8d (&m)[8]) {
  V8d t[8], u[8];
  for (int i = 0; i < 8; i += 2) {
    t[i] = __builtin_shuffle(m[i], m[i + 1], V8l{0, 8, 2, 10, 4, 12, 6, 14});
    t[i + 1] = __builtin_shuffle(m[i], m[i + 1], V8l{1, 9, 3, 11, 5, 13, 7, 15});
  }
  for (int i = 0; i < 8; ++i) {
    if (i & 2) continue;
    u[i] = __builtin_shuffle(t[i], t[i + 2], V8l{0, 1, 8, 9, 4, 5, 12, 13});
    u[i + 2] = __builtin_shuffle(t[i], t[i + 2], V8l{2, 3, 10, 11, 6, 7, 14, 15});
  }
  for (int i = 0; i < 4; ++i) {
    m[i] = __builtin_shuffle(u[i], u[i + 4], V8l{0, 1, 2, 3, 8, 9, 10, 11});
    m[i + 4] = __builtin_shuffle(u[i], u[i + 4], V8l{4, 5, 6, 7, 12, 13, 14, 15});
  }
}

}  // namespace lanes
