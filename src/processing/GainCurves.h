#pragma once
// Amplitude corrections of single traces (gain function, divergence, AGC,
// stripes), the expansion of a gain curve into one factor per sample, and the
// file statistics that feed the gain steps. The current header variables
// describe the trace or file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "state/ProfileState.h"

// Attenuation and frequency factor of "gain function" for the profile's time
// unit; without a nominal frequency the dominant one is estimated from the
// trace's strongest half period (and shown when ShowMessage).
void GetGainFunctionFactors(const FilterArray& InTrace, FilterArray& OutTrace, float& AttenuationFactor,
                            bool ShowMessage, float& FrequencyFactor);
// Samples after CurStepValue1 times (1 + f V2 t) exp(min(30, a V3 t)), at most V4.
void ApplyGainFunction(const FilterArray& InTrace, FilterArray& OutTrace, float AttenuationFactor,
                       float FrequencyFactor);
void DivergenceCompensation(const FilterArray& InTrace, FilterArray& OutTrace);
// AGC over n samples by the sums of |x| in a window around each sample;
// Level 0 is taken as 1 and written back.
void ApplyAgcGain(const FilterArray& InTrace, FilterArray& OutTrace, float& Window, int32_t Normalise, float Peak,
                  float MaxGain, int32_t n, float& Level);
// ApplyAgcGain of Count traces (at most kAgcLanes), each with the bits it
// has alone; their window sums go side by side.
constexpr int32_t kAgcLanes = 16;
void ApplyAgcGainTraces(const FilterArray* const* InTraces, FilterArray* const* OutTraces, int32_t Count,
                        float& Window, int32_t Normalise, float Peak, float MaxGain, int32_t n, float& Level);
void CompensateStripes(const FilterArray& InTrace, FilterArray& OutTrace, int32_t TraceNumber, int32_t n);

// Gains[1..NumberOfSamples] from the points (Positions[k], Values[k]),
// k = 1..Count, positions ascending: the end values held, linear between;
// decibels become factors with DecibelValues. No points: factor 1.
void InterpolateGainCurve(FilterArray& Gains, std::span<const int32_t> Positions, std::span<const float> Values,
                          int32_t Count, bool DecibelValues);

// The header gain curve holds times: the point of sample s is stored at that
// sample's time, (s - 1) x TimeIncrement + StartTime, and read back at the
// sample whose time it holds, so that a stored gain is removed where it was
// applied.
float HeaderGainTimeOfSample(int32_t Sample);
int32_t HeaderGainSampleOfTime(float Time);
// The header gain curve (at most 8 points) inverted into the edit-value
// table: the rows "remove header gain" applies.
void HeaderGainCurveToRemovalRows();

// The energy-decay gain points of FileName (sample in GainCurveSamples,
// factor in EditValuePositions): Scale times the peak of the 21-sample median
// of the mean absolute trace over that median. False when unreadable.
bool ComputeEnergyDecayCurve(const std::string& FileName, float& Scale);
// Mean |sample| of all traces in the step's time window; false when unreadable.
bool MeanAbsoluteAmplitudeInWindow(const std::string& FileName, float& Mean);
// As above, and PerEnsemble[e] (e = 0..65000, resized) the mean of the traces
// of ensemble number e.
bool MeanAmplitudePerEnsemble(const std::string& FileName, float& Mean, std::vector<float>& PerEnsemble);
// Two rows (EditValuePositions, EditValues) a line of a 3D file (a run of one
// ensemble number): the positions of its first and last trace and the file's
// mean |sample| in the step's window over the line's. False when unreadable.
bool ComputeLineScaleFactors3D(const std::string& FileName);
