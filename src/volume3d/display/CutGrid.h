#pragma once
// The cut raster CutGrid and its work copy: [column][row], both from 1, with
// a fixed pitch so that a replot touches only CutColumns x CutRows points.
#include <cstddef>
#include <cstdint>

#include "state/Volume3DState.h"

constexpr int32_t kCutGridPitch = kMaxCutPoints + 1;

// Allocates both rasters on first use (kept for the rest of the run).
void EnsureCutGrids();

inline size_t CutGridIndex(int32_t column, int32_t row) { return size_t(column) * kCutGridPitch + size_t(row); }
inline int32_t& CutGridAt(int32_t column, int32_t row) { return Cut3D.CutGrid[CutGridIndex(column, row)]; }
inline int32_t& CutGridWorkAt(int32_t column, int32_t row) {
  return Cut3D.CutGridWork[CutGridIndex(column, row)];
}

// Copies columns 1..CutColumns, rows 1..CutRows of CutGrid into CutGridWork.
void CopyCutGridToWork();

// A value clamped into the 16-bit range of a cube cell.
inline int16_t ClampToCubeCell(double v) {
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return int16_t(v);
}
