#pragma once
// The single-trace kernel: the current processing step applied to one trace
// (ApplyTraceStep), the shared conversion of a step's time window into
// samples, and the report lines every step starts with.
//
// Notation of the step parameters: x = InTrace, y = OutTrace, a = AuxTrace,
// n_in = InputNumberOfSamples, n = NumberOfSamples, dt = TimeIncrement,
// V1..V4 = CurStepValue1..4, P1..P8 = CurStepParam1..8.
#include <cstdint>
#include <string>

#include "state/ProfileState.h"

// Applies the current step to x into y. Some steps also change n, dt,
// StartTime, V1 or P1 (the callers write n and dt into the output header).
// StepHandled is False for an empty or unknown step name (y stays 0).
// Positions of x between n_in and a transform length are cleared here.
void ApplyTraceStep(FilterArray& InTrace, FilterArray& OutTrace, FilterArray& AuxTrace, int32_t& WindowLength,
                    float& ReferenceNorm, bool DesignFilter, bool& OwnScale, bool& StepHandled, int32_t TraceNumber);

// From := round((V1 - StartTime) / dt), To := round((V2 - StartTime) / dt),
// both held within 1..n and To not before From; both 0 when dt <= 0.
void TimeWindowSamples(int32_t& From, int32_t& To);

// The sample interval of "resampling": V1, or with P1 = 1 the input's
// interval times or divided by the power of two next to their ratio.
float ResamplingInterval();
// round(n_in * dt_in / Interval), not yet held at the trace limit.
int64_t ResampledSampleCount(float Interval);

// "data-processing: " + step, "input file: " + input, "output file: " +
// output into the status window, after clearing it when ClearMemo.
void WriteStepStatusHeader(bool ClearMemo);

// Every name of the kernel's step table (any name beginning "declipping").
bool IsTraceStepName(const std::string& Name);
// The current step, Name, changes only the traces CurStepParam3 ..
// CurStepParam4 (its trace-range option is on) and copies the others.
bool LimitedToTraceRange(const std::string& Name);
// Steps a profile run may apply to several traces at once with
// ApplyTraceStepLanes: the frequency filters and the Butterworth band-pass.
bool RunsInLanes(const std::string& Name);
// ApplyTraceStep of such a step on Lanes (1..8) traces: In[l], Out[l],
// TraceNumbers[l] and DesignFilter[l] as ApplyTraceStep takes them for trace
// l, in order. Each trace comes out exactly as ApplyTraceStep gives it.
void ApplyTraceStepLanes(FilterArray* const* In, FilterArray* const* Out, int Lanes, const int32_t* TraceNumbers,
                         const bool* DesignFilter, bool& OwnScale, bool& StepHandled);
