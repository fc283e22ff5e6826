#pragma once
// A spectral filter of one trace, or of several at once with one trace per
// vector lane, for the frequency filters that a profile run applies to every
// trace.
//
// The trace is transformed as RealFft (core/NumericFft.h) does it: forward
// X_k = sum x_j e^(+2 pi i jk/n), packed as X_0, X_(n/2), Re X_1, Im X_1, ...
// A lane's result depends only on that lane: one trace alone or among
// kFftLanes, the same input gives the same bits.
#include <cstdint>

constexpr int kFftLanes = 8;

// Points[0 .. n - 1] := forward transform, pair 1 (positions 1 and 2: zero
// frequency and Nyquist) cleared, pair k (positions 2k - 1, 2k) times
// PairWeight[k] for k = 1..n/2, inverse transform (n/2 times the samples),
// every value times Scale. n a power of two, 2 <= n <= 65536; false (data
// unchanged) otherwise.
bool LaneRealFilter(float* Points, int32_t n, const float* PairWeight, float Scale);
// The same on kFftLanes traces: In[l] holds the n points of trace l, Out[l]
// receives its n filtered points (Out[l] may be In[l]).
bool LaneRealFilterTraces(const float* const* In, float* const* Out, int32_t n, const float* PairWeight, float Scale);
