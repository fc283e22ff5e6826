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

// The strength and phase between a cell and the cell below it (index 0 above,
// 1 below), as ComputeSourceStrengths takes them.
struct TCellPair {
  float p1[2], p2[2], p3[2];
};
void SourceStrengthOf(const TCellPair& cells, int32_t waveType, float frequency, float& strength, float& phase);
