/*
 * Transposes in three rounds of lane shuffles and overwrites the rows only in the last one, from
 * copies, so it works in place.
 */
#pragma once
// The 8 x 8 transpose of eight rows held in vectors of eight 32-bit lanes
// (floats or integers), in registers: r[i][j] -> r[j][i].
#include <cstdint>

template <class V>
inline __attribute__((always_inline)) void TransposeEightLanes(V* r) {
  typedef int32_t Mask __attribute__((vector_size(32)));
  static_assert(sizeof(V) == sizeof(Mask));
  V t[8], u[8];
  for (int i = 0; i < 8; i += 2) {
    // Mask entries 0 to 7 pick from the first vector and 8 to 15 from the second; t[0] starts
    // r0[0], r1[0], r0[1], r1[1].
    t[i] = __builtin_shuffle(r[i], r[i + 1], Mask{0, 8, 1, 9, 4, 12, 5, 13});
    t[i + 1] = __builtin_shuffle(r[i], r[i + 1], Mask{2, 10, 3, 11, 6, 14, 7, 15});
  }
  for (int i = 0; i < 8; i += 4) {
    // u[0] holds column 0 of rows 0 to 3 in its low half and column 4 in its high half.
    u[i] = __builtin_shuffle(t[i], t[i + 2], Mask{0, 1, 8, 9, 4, 5, 12, 13});
    u[i + 1] = __builtin_shuffle(t[i], t[i + 2], Mask{2, 3, 10, 11, 6, 7, 14, 15});
    u[i + 2] = __builtin_shuffle(t[i + 1], t[i + 3], Mask{0, 1, 8, 9, 4, 5, 12, 13});
    u[i + 3] = __builtin_shuffle(t[i + 1], t[i + 3], Mask{2, 3, 10, 11, 6, 7, 14, 15});
  }
  for (int i = 0; i < 4; ++i) {
    r[i] = __builtin_shuffle(u[i], u[i + 4], Mask{0, 1, 2, 3, 8, 9, 10, 11});
    r[i + 4] = __builtin_shuffle(u[i], u[i + 4], Mask{4, 5, 6, 7, 12, 13, 14, 15});
  }
}
