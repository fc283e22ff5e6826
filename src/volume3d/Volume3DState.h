#pragma once
// State of the 3D data set held in memory.
#include <cstdint>

struct Volume3DState {
  // Points in line direction and across the lines, set by the reader of 3D data.
  int32_t Max3DPointsX = 0;
  int32_t Max3DPointsY = 0;
};

constexpr int32_t kMax3DPointsPerDirection = 2048;

extern Volume3DState Volume3D;

void ResetVolume3DState();
