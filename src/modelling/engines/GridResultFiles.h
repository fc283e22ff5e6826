#pragma once
// What the grid travel-time engine hands on: the times at the receivers as a
// pick file, the rays as a ".NRA" ray file, the join of a reflection's two
// ray files, and the fold of the time grid into an accumulation grid.
#include <cstdint>
#include <string>
#include <vector>

#include "modelling/engines/GridRays.h"
#include "state/ModelParameters.h"
#include "state/PickState.h"
#include "state/TravelTimeGrids.h"

// One node line of a ray file: depth, x, the constant third column, time.
std::string RayFileNodeLine(double depth, double x, double time);

// A pick file of the modelling engines: the count, the default distance unit
// and "ns" or "ms" by the model's wave type in the header, then the picks.
// False (after "error during opening pick file ...") when it cannot be written.
bool WriteModelPickFile(const std::string& fileName, const std::vector<TPickRecord>& picks);

bool WriteCalculatedPickFile(const std::string& fileName, const TRayRasterParameters& params,
                             const TTravelTimeGrid& T, const std::vector<int32_t>& pointColumns,
                             const std::vector<int32_t>& pointRows, int32_t pointCount, int32_t secondCoordinateIndex,
                             int32_t reflectionLayer, int32_t shotNumber);

bool WriteRayFile(const std::string& fileName, const TRayRasterParameters& params, const TTravelTimeGrid& T,
                  const TRayNodeTable& rayColumns, const TRayNodeTable& rayRows, int32_t pointCount);

// Joins "dummy01.nra" (first pass) and "dummy02.nra" (second pass) of the
// project's ASCII folder into <OutputName>R<n>.NRA.
void MergeReflectionRayFiles(const TRayRasterParameters& params, int32_t reflectionLayer, int32_t outputTypeCode);

// The join itself: every second-pass ray up to its first line that a stored
// first-pass ray holds, then the rest of that first-pass ray.
void MergeRayLines(const std::vector<std::string>& firstPass, const std::vector<std::string>& secondPass,
                   std::vector<std::string>& out);

void AccumulateWavefrontTimes(const TTravelTimeGrid& T, float offset, TTravelTimeGrid& grid);
