#pragma once
// The zero-phase Butterworth band-pass: five fourth-order sections from the
// pole pairs of a tenth-order low-pass prototype (bilinear transform with
// pre-warped corners), run forwards over the trace and 50 samples of zeros,
// then backwards. Frequencies are in the profile's frequency unit and dts is
// dt / 1000, so that f dts has no unit.
#include <cstdint>

#include "state/ProfileState.h"

// Designs the sections for the corners fLow..fHigh into ButterworthSections.
void ButterworthCoefficients(int32_t Sections, double dts, double fLow, double fHigh);

// OutTrace[1 .. n + pad] := the filtered trace (pad = 50, less where the
// trace would pass 65000 samples); InTrace[1 .. n + pad] := the forward pass.
// DesignFlag: design from the start corners first (and cleared); otherwise
// the sections designed before are used. TimeVariant moves the corners
// linearly from the start to the end corners over the trace.
void ButterworthBandpass(FilterArray& InTrace, FilterArray& OutTrace, int32_t n, bool TimeVariant, bool& DesignFlag,
                         double dts, double fHighEnd, double fLowEnd, double fHighStart, double fLowStart);

// The same on Lanes (1..kFftLanes) traces at once: trace l is read from
// In[l][1..n] and gets the forward pass there and the result in Out[l].
// Every trace comes out exactly as ButterworthBandpass gives it.
void ButterworthBandpassLanes(float* const* In, float* const* Out, int Lanes, int32_t n, bool TimeVariant,
                              bool& DesignFlag, double dts, double fHighEnd, double fLowEnd, double fHighStart,
                              double fLowStart);

// Samples of zeros run after the trace.
int32_t ButterworthPadding(int32_t n);
