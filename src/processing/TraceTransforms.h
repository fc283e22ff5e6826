#pragma once
// The real transform of one trace buffer (positions 1..N) as the kernel
// routines use it: RealFft's packing and convention, also for N = 2.
#include <cstdint>

#include "state/ProfileState.h"

// False (buffer unchanged) when N is not a power of two in 2..65536.
bool RealTransform(FilterArray& Data, int32_t N, int32_t Direction);
// Data[i] := 0 for First <= i <= Last (clipped to the buffer).
void ClearPositions(FilterArray& Data, int64_t First, int64_t Last);
// |base|^exponent (0 for |base| <= 1e-20).
float PowerOfAbs(double base, double exponent);

// round() and trunc() onto integers that index safely: held within +-1e9,
// 0 for NaN.
int64_t RoundToIndex(double v);
int64_t TruncToIndex(double v);
// NextPowerOfTwo of a count that may lie outside the 32-bit range.
int32_t PowerOfTwoFor(int64_t n);
