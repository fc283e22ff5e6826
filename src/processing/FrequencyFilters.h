#pragma once
// Filters that work on the spectrum of one trace: the four-corner frequency
// filter, spectral whitening, integration and differentiation, spectral
// resampling, coloured noise and the Walsh sequency band-pass.
//
// Pair k of a packed spectrum of N points (positions 2k - 1 and 2k) is the
// zero/Nyquist pair for k = 1 and belongs to the frequency (k - 1) / (N dt)
// for k >= 2; a frequency f in the profile's frequency unit is in pair
// trunc(f N dtk 1e-6) + 1, dtk = dt * 1000.
#include <cstdint>
#include <vector>

#include "state/ProfileState.h"

// The factor every pair k = 1..N/2 of the four-corner filter is multiplied by
// (index k; element 0 unused). Pairs the filter zeroes get 0, pairs it leaves
// get 1.
struct FrequencyFilterWeights {
  int32_t N = 0;
  std::vector<float> Pair;
};
FrequencyFilterWeights FourCornerWeights(int32_t N, float dtk, float f1, float f2, float f3, float f4, bool Notch,
                                         int32_t FilterType, int32_t Order);
// The same, kept from the call before when the arguments are equal.
const FrequencyFilterWeights& CachedFourCornerWeights(int32_t N, float dtk, float f1, float f2, float f3, float f4,
                                                      bool Notch, int32_t FilterType, int32_t Order);

// OutTrace[1..N] := InTrace[1..N] filtered. InTrace positions above 65000 are
// set to 0 first. N a power of two up to 65536; other N leave OutTrace at 0.
void FrequencyFilterTrace(FilterArray& InTrace, FilterArray& OutTrace, int32_t N, float dtk, float f1, float f2,
                          float f3, float f4, bool Notch, int32_t FilterType, int32_t Order);
// The same filter on kFftLanes traces at once (processing/LaneFft.h):
// In[l][0 .. N - 1] filtered into Out[l][0 .. N - 1]. Every trace gives
// exactly what FrequencyFilterTrace gives.
void ApplyFrequencyFilterWeights(const FrequencyFilterWeights& W, const float* const* In, float* const* Out);

void SpectralWhitening(FilterArray& InTrace, FilterArray& OutTrace, int32_t N, float fLow, float fHigh, float Scale,
                       float fNyquist, float dtk);
void BandEnvelopeWeights(const FilterArray& Source, FilterArray& Dest, int32_t& N, float& Reference, bool Reset,
                         int32_t Mode);

// Kind 1 integration, 2 differentiation, 3 second derivative; pair k >= 2 is
// weighted by w = 2 pi (k - 1) df (Physical = 1) or k - 1.
void DifferentiateTraceFFT(FilterArray& Trace, int32_t N, int32_t Kind, int32_t Physical);
// OutTrace[1..N2] := InTrace[1..N1] resampled to N2 points of the same time
// span, amplitudes kept; the Nyquist component is split or folded as
// scipy.signal.resample does. N1, N2 powers of two up to 65536.
void ResampleTraceFFT(const FilterArray& InTrace, FilterArray& OutTrace, int32_t N1, int32_t N2);
void AddRandomNoise(const FilterArray& InTrace, FilterArray& OutTrace, FilterArray& Work, int32_t& NoiseType,
                    float& Percent, float& Corner, float& Level);
// Step "walsh bandpass" with the sequency corners round(V1..V4).
void WalshBandpass(const FilterArray& InTrace, FilterArray& OutTrace, int32_t InputSamples, float V1, float V2,
                   float V3, float V4);
