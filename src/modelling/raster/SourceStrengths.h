#pragma once
// Exploding-reflector sources: the normal-incidence reflection coefficient of
// every pair of vertically adjacent cells of a finished raster, read back
// from its ".FDP", ".FDS" and ".FDD" files, written as strengths to ".FDQ"
// and, for electromagnetic waves, as phases to ".FDI".
#include "modelling/raster/RasterPainting.h"
#include "state/ModelParameters.h"

// Frequency in MHz. Error after the message of a file that cannot be read
// back or written.
void ComputeSourceStrengths(const TModelParameters& params, float frequency, bool draw,
                            const TRasterPainting& painting, bool& error);
