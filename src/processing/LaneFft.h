#pragma once
// Real Fourier transforms of several traces at once, one trace per vector
// lane, for the filters that a profile run applies to every trace.
//
// Convention and packing are those of RealFft (core/NumericFft.h): forward
// gives X_k = sum x_j e^(+2 pi i jk/n) packed as X_0, X_(n/2), Re X_1, Im X_1,
// ...; the inverse of that packing gives n/2 times the samples. The data are
// n rows; row i holds point i + 1 of every lane (kFftLanes floats, lane l at
// row[l]; with one lane a row is one float). A lane's result depends only on
// that lane: one lane or kFftLanes, the same input gives the same bits.
#include <cstdint>

constexpr int kFftLanes = 8;

// n a power of two, 2 <= n <= 65536; false (data unchanged) otherwise.
// Lanes is 1 or kFftLanes.
bool LaneRealFft(float* rows, int32_t n, int32_t direction, int Lanes);
