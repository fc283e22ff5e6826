#pragma once
// A reference wavelet: the mean of a time window over a range of traces,
// written as a profile of one trace.
#include <string>

#include "processing/WholeFileFrame.h"

// Step "extract wavelet": the window Value1..Value2 (times) over the traces
// at Value3..Value4 (positions), each clamped to the profile and put in
// order; Param1..Param4 := first and last sample, first and last trace. The
// wavelet's StartTime is the time of its first sample.
void ExtractWavelet(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
