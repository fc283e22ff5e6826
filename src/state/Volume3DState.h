#pragma once
// State of the 3D data set held in memory.
#include <cstdint>

struct Volume3DState {
  // Points in line direction and across the lines, set by the reader of 3D data.
  int32_t Max3DPointsX = 0;
  int32_t Max3DPointsY = 0;

  // Display of the 3D interpretation window.
  bool Display3DRefreshImage = false, Display3DHideImage = false;
  int32_t Display3DSorting = 1;
  bool Display3DScroll = true, Display3DWindows = false;  // display mode: scroll or windows
  bool Display3DShowName = false;

  // Parameter block of the time-slice generator.
  double TimeSliceXStart = 0, TimeSliceXEnd = 0, TimeSliceYStart = 0, TimeSliceYEnd = 0;
  float TimeSliceXRaster = 0, TimeSliceYRaster = 0, TimeSliceXInterpolation = 0, TimeSliceYInterpolation = 0;
  float TimeSliceTimeBegin = 0, TimeSliceTimeEnd = 0;
  int32_t TimeSliceCount = 0, TimeSliceFileNumber = 0, TimeSliceSorting = 0, TimeSliceSumming = 0,
          TimeSliceInterpolation = 0;
};

constexpr int32_t kMax3DPointsPerDirection = 2048;

extern Volume3DState Volume3D;

void ResetVolume3DState();
