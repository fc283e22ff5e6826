#pragma once
// Kirchhoff summation before stack of a multi-offset profile: every output
// sample sums the input amplitudes at the time shot -> image point ->
// receiver over all input traces, with straight rays in a constant velocity
// or in the velocity function of a 2D model at the output position.
#include <cstdint>
#include <string>
#include <vector>

#include "processing/KirchhoffMigration.h"
#include "processing/WholeFileFrame.h"

class TopographyIndex;

// Elevation and surface slope (radians) at output position Position (from
// 1) of the output line at X. Header points on the input's own grid give
// point Position itself; otherwise the quadrant rule of the statics over
// Points (Nearest indexes them). The slope is 0 unless AdaptWidth: then the
// angle of the vector from the earlier to the later point (header grid) or
// from quadrant 4's to quadrant 1's nearest point. False when the table
// holds no point.
bool PrestackTopographyAt(const TopographyPointTable& Points, const TopographyIndex& Nearest, bool OnInputGrid,
                          bool AdaptWidth, int32_t Position, double X, double Y, double& Elevation, double& Slope);

// Step "prestack migration" on DataFileNames[1]: Param1 the travel times (0
// constant velocity, 1 2D velocity model, 2/3 curved rays), Param2 the 2D
// model (0 model list, 1 adaptation objects, 2/3 the velocity raster
// SecondDataFileName of average or interval velocities), Param3 0 depth or
// 1 time migration, Param4 the offset restriction (0 image-point offset
// free, 1 shot-receiver offset free, 2 both restricted); CurStepParam5 bits
// Kirchhoff, smooth, semblance; CurStepParam6/7 the aperture angle;
// CurStepParam8 the topography. Value1 the maximum depth, Value2 the
// velocity, Value3/Value4 the offset range.
void PrestackMigration(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                       FilterArray& OutputSamples);
