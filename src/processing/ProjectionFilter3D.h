#pragma once
// Compact reflecting objects of a 3D data set found by projection and
// reconstruction: per cell of a few wavelengths the energy along time and
// the envelope along the two horizontal axes are compared with thresholds
// from the global means; the samples where the projections agree are marked
// with 0.8 of the largest amplitude, all others become 0.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "processing/WholeFileFrame.h"

struct ProjectReconstructSettings {
  int32_t CellSize = 0;    // in wavelengths
  int32_t Directions = 0;  // 0 all, 1 "x,y", 2 "x,time", 3 "y,time"
  float NominalFrequency = 0, Velocity = 0, ThresholdFactor1 = 0, ThresholdFactor2 = 0;
};

// The cell edge in positions, lines and samples for the raster of the
// current profile (TraceIncrement, LineIncrement, TimeIncrement and its
// units): at least 10, at most the cube, 1 across a direction left out.
void ProjectionCellSize(const ProjectReconstructSettings& S, int64_t NX, int64_t NY, int64_t NZ, int64_t& CX,
                        int64_t& CY, int64_t& CT);

// D [line][position][sample] (NY x NX x NZ) replaced by the marked objects.
// False, D as it was, when Stop was set at a progress point.
bool ProjectReconstructCells(std::vector<float>& D, int64_t NX, int64_t NY, int64_t NZ,
                             const ProjectReconstructSettings& S, bool& Stop);

// Step "3D-project/reconstr." on the 3D file DataFileNames[1]: Param1 the
// cell size, Param2 the directions, Value1..Value4 f, v, c1, c2.
void ProjectReconstruct3D(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& Buffer);

// The 3D window's 16-bit cube in place: cells [i][j][k] at (i * Size2 + j) *
// Size3 + k, used from index 1 (i, j, k < Size1, Size2, Size3); i is the
// position and j the line, or the other way round with LinesFirst. The
// result is rounded, halves to even. False, the cube as it was, at Cancel or
// "nominal frequency <= 0".
bool ProjectReconstructCube16(std::span<int16_t> Cells, int32_t Size1, int32_t Size2, int32_t Size3,
                              bool LinesFirst, const ProjectReconstructSettings& S, bool& Stop);
