#pragma once
// Time sections into depth sections: every output sample lies on a regular
// depth axis and takes the input amplitude at the two-way time of its depth.
#include <cstdint>
#include <string>

#include "processing/WholeFileFrame.h"

// Step "timedepth conversion". Param3 1: constant velocity Value3 (the step
// is rewritten: Param2 4, Value1 0, Value2 the depth of the last sample);
// else the 2D velocity source Param2 (0 model list, 1 adaptation objects, 2
// or 3 the velocity data file SecondDataFileName of average or interval
// velocities) over the depths Value1..Value2.
// False after one box naming the values when they give no depth axis for
// Samples input samples (a velocity not above 0, depths that do not grow):
// checked before a run writes anything, its velocity raster included.
bool TimeDepthAxisAccepted(const WholeFileParameters& P, int32_t Samples);

void TimeDepthConversion(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                         FilterArray& OutputSamples);
