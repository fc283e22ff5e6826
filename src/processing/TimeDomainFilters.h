#pragma once
// Sample-domain operations on one trace: running means, the threshold median
// filter, dewow, linear resampling, declipping, the time cut and the
// constant-offset moveout. A window (From, To) covers samples i + From ..
// i + To of output sample i.
#include <cstdint>

#include "state/ProfileState.h"

// Step "meanfilter": OutTrace[i] := mean of InTrace over i + From .. i + To
// clipped to 1..Count (0 where nothing is left).
void RunningMeanFilter(const FilterArray& InTrace, FilterArray& OutTrace, int32_t Count, int32_t From, int32_t To);
// A sample whose jump from its predecessor (sample 1: from sample 2) reaches
// Threshold becomes the value at the window's centre after sorting the window
// (positions outside 1..n repeat the end samples); the others are copied.
void MedianFilterTrace(const FilterArray& InTrace, FilterArray& OutTrace, int32_t& n, float Threshold, int32_t& To,
                       int32_t& From);
void SubtractRunningMean(const FilterArray& InTrace, FilterArray& OutTrace, int32_t n, int32_t& To, int32_t& From);
// OutTrace[1..Count] at NewInterval from InTrace at OldInterval, both from
// StartTime, linearly interpolated.
void ResampleTrace(const FilterArray& InTrace, FilterArray& OutTrace, int32_t Count, float NewInterval,
                   float OldInterval);
// Runs of clipped samples replaced by a cubic through two samples on each
// side; then every sample times Scale. Plain mode: runs of equal values at or
// beyond Threshold; "declipping/threshold": any run at or beyond it.
void DeclipTrace(const FilterArray& InTrace, FilterArray& OutTrace, float& Scale, float& Threshold);
// Neville's scheme through Xs[1..PointCount], Ys[1..PointCount].
void PolynomialInterpolate(const double* Xs, const double* Ys, int32_t PointCount, double& Error, double& Value,
                           double X);
// NumberOfSamples := round(Length / dt) + 1 (at most 65000); the trace cut or
// continued (with its last sample when CurStepValue2 rounds to non-zero).
void CutTraceTime(const FilterArray& InTrace, FilterArray& OutTrace, float& Length);
void ApplyDynamicCorrection(const FilterArray& InTrace, FilterArray& OutTrace, float& Offset, float& Velocity);
