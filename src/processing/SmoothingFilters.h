#pragma once
// Filters across traces: the running mean over neighbouring traces (or the
// trace minus it), the mean, median, dilation and erosion over a window of
// traces x samples, and the widening of zero-valued parts of a profile. Each
// reads DataFileNames[1] once and writes a profile of the same size, every
// output trace with the header of its centre input trace.
#include <string>

#include "processing/WholeFileFrame.h"

// "running average" (Value1 traces, Value2..Value3 the time window) and
// "subtracting average" (Param1 0 "mean1": minus the window mean, else
// "mean2": minus a recursive mean; Param2 the taper length in samples).
void RunningAverageFilter(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
// "average xy-filter", "median xy-filter" (Value1 traces, Value2 samples,
// Value3..Value4 the time window), "dilation xy-filter", "erosion xy-filter"
// (Param1 the filter size, Value3..Value4 the time window) and "subtracting
// average" with Param1 = 2 (the trace minus the window median: Value1 traces,
// Value4 samples, Value2..Value3 the time window, Param2 the taper).
void XYFilter(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
// "constrain borders": every sample within Value1 traces and Value2 samples
// of a zero sample of the input becomes 0. Empties the edit-value table.
void ConstrainBorders(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
