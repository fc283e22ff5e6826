#pragma once
// What each slot's plot leaves for the next scroll and for other windows.
#include <cstdint>

#include "state/LineSlots.h"

// Decimation of a picture: which traces and samples become pixels.
struct TPlotSteps {
  int32_t TraceStep = 1;         // every TraceStep-th trace becomes a raster column
  int32_t SampleStep = 1;        // raster sample decimation
  int32_t WiggleSampleStep = 1;  // wiggle sample decimation
};

// Flags the plot of slot 1 from its first trace leaves for other windows.
struct ProfilePlotState {
  bool ReceiverCoordinatesAllZero = true;
  bool TraceCoordinatesAllZero = true;
  // Decimation and enlargement of the picture each slot's plot bitmap holds,
  // so that a scroll only adds a strip to a picture made the same way.
  struct Frame {
    bool Valid = false;
    TPlotSteps Steps;
    int32_t TraceInterpolationFactor = 1, SampleInterpolationFactor = 1;
    int32_t FirstSample = 0, LastSample = 0;
    bool PointRaster = false;
  };
  PerSlot<Frame> Frames{};
};
extern ProfilePlotState ProfilePlot;
void ResetProfilePlotState();
