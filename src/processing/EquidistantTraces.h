#pragma once
// Traces at irregular trace-header distances resampled onto a regular grid
// of positions: interpolated between the two nearest input traces, or the
// mean of the input traces within a bin around each grid position.
#include <string>

#include "processing/WholeFileFrame.h"

// Step "make equidist.traces" (any other name does nothing): Value1 the trace
// increment, Value2 the first and Value3 the last grid position, Value4 the
// stacking bin; Param1 = 1 stacks instead of interpolating, Param2 = 1 aligns
// the traces on their time delays. TraceIncrement, NumberOfTraces and the
// line's start and end describe the output afterwards.
void MakeEquidistantTraces(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
