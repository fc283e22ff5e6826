#pragma once
// A spectral filter of several traces at once, one trace per vector lane, for
// the frequency filters that a profile run applies to every trace.
//
// The trace is transformed as RealFft (core/NumericFft.h) does it: forward
// X_k = sum x_j e^(+2 pi i jk/n), packed as X_0, X_(n/2), Re X_1, Im X_1, ...
// The data are n rows; row i holds point i + 1 of every lane (kFftLanes
// floats, lane l at row[l]; with one lane a row is one float). A lane's result
// depends only on that lane: one lane or kFftLanes, the same input gives the
// same bits.
#include <cstdint>

constexpr int kFftLanes = 8;

// Forward transform, pair 1 (positions 1 and 2: zero frequency and Nyquist)
// cleared, pair k (positions 2k - 1, 2k) times PairWeight[k] for k = 1..n/2,
// inverse transform (n/2 times the samples), every value times Scale.
// n a power of two, 2 <= n <= 65536, Lanes 1 or kFftLanes; false (data
// unchanged) otherwise.
bool LaneRealFilter(float* rows, int32_t n, const float* PairWeight, float Scale, int Lanes);
