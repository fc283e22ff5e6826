#pragma once
// The correlation family of the trace kernel: the autocorrelation of a time
// window, the prediction-error filter of predictive deconvolution, the
// cross-correlation with a reference trace, and the reference trace itself,
// the mean of a range of traces of the open input file.
#include <cstdint>
#include <span>
#include <vector>

#include "state/ProfileState.h"

class RecordFile;
class TPlotPictureTarget;

// Result[1..S] := the autocorrelation of Work[1..S] divided by its lag-0
// value (all 0 for a window of zeros). Windows of up to 512 samples go
// through the transform of twice their power of two with the zero-frequency
// and Nyquist terms cleared, which removes the window's mean; longer windows,
// and any window when UseDirect is set, are summed directly (UseDirect then
// comes back set). Work is overwritten and may grow; Result holds S + 1 values.
// Lags > 0: a direct sum fills only lags 0..Lags-1, each as the full sum gives it.
void AutocorrelateWindow(std::vector<float>& Work, std::span<float> Result, bool& UseDirect, int32_t& S,
                         int32_t Lags = 0);

// Filter[1..m] := the prediction-error filter of the normalised
// autocorrelation r[1..m] (Levinson recursion); Filter[1] = 1 when r[1] = 1.
void PredictionErrorFilter(std::span<const float> r, std::vector<double>& Filter, int32_t m);

// OutTrace[i], i = 1..NumberOfSamples := the sum of Reference[k] * x[p] over
// k = 1..L with p inside the trace, divided by sqrt(count) * Norm (0 when
// that is 0). Causal: p = i + k - 1, so a reference equal to x[i..i+L-1]
// peaks at i; centred: p = k + i - L div 2. L is held at the trace length.
void CrossCorrelateTrace(const FilterArray& Reference, const FilterArray& InTrace, FilterArray& OutTrace, bool Causal,
                         float& Norm, int32_t& L);
// The same through the transform of the next power of two, the imaginary
// part of the cross spectrum set to 0, divided by sqrt(L) * L * Norm.
void CrossCorrelateTraceFFT(const FilterArray& Reference, const FilterArray& InTrace, FilterArray& OutTrace,
                            bool Unused, float& Norm, int32_t& L);

// Reference := the mean of the traces of Input that the current step names
// (for "crosscorrelation" the single trace round(V3), otherwise the traces at
// the distances V3..V4), over the time window V1..V2: moved to sample 1 with
// WindowOnly, at its own samples otherwise. Length := the window's samples,
// MeanAbs := the mean |value| per window sample (0 when no trace was read).
// Input is rewound afterwards. Drawn into Display (image 5) when given.
// False when a trace of the range cannot be read.
bool BuildReferenceTrace(FilterArray& Reference, RecordFile& Input, int32_t& Length, bool WindowOnly,
                         TPlotPictureTarget* Display, float& MeanAbs);

// The kernel's steps "autocorrelation", "deconvolution" and
// "crosscorrelation" on x into y (y cleared by the caller).
void AutocorrelationStep(const FilterArray& x, FilterArray& y);
void DeconvolutionStep(const FilterArray& x, FilterArray& y);
void CrosscorrelationStep(const FilterArray& x, FilterArray& y, const FilterArray& Reference, int32_t& WindowLength,
                          float& ReferenceNorm);
