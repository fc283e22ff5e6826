#pragma once
// The plotted window of each of the 12 line slots (index 1..12) and the view
// state that maps between pixels and data.
#include <array>
#include <cstdint>
#include <string>

#include "state/ProfileState.h"

// How one line slot's picture maps onto the profile: the windows in data
// units, the traces and samples inside them, units per pixel and the scroll
// state. Filled by ComputePlotGeometry / ComputeScrollGeometry; callers with
// their own pictures keep their own copy.
struct PlotSlotView {
  double PlotOriginX = 0, PlotEndX = 0, PlotWidthX = 0;
  double PlotOriginY = 0, PlotEndY = 0, PlotHeightY = 0;
  double PlotBaseOriginX = 0, PlotBaseEndX = 0;
  double ScrollOffsetX = 0, ScrollOffsetY = 0;
  double ScrollStepX = 0, ScrollStepY = 0;
  double ScrollShiftX = 0;
  int32_t ScrollShiftPixels = 0;
  // May lie outside 1..NumberOfTraces: such traces are empty columns.
  int32_t ShownFirstTrace = 0, ShownLastTrace = 0;
  int32_t ShownTraceRangeStart = 0, ShownTraceRangeEnd = 0;
  int32_t PlottedFirstTrace = 0, PlottedLastTrace = 0;
  int32_t ShownFirstSample = 0, ShownLastSample = 0;
  int32_t ShownSampleOffset = 0;
  float XUnitsPerPixel = 0, YUnitsPerPixel = 0;
  // Enlargement of the last point-mode raster (printing reads them).
  int32_t TraceInterpolationFactor = 1, SampleInterpolationFactor = 1;
  Str20 SlotTimeDimensions, SlotDistanceDimensions;
  // The profile and time window whose sample limit was told: the same
  // picture computed again (a resize, a replot) does not tell it again.
  std::string SampleLimitTold;
};

template <typename T>
using PerSlot = std::array<T, kLineSlots + 1>;  // [1..12]

struct LineSlotState {
  PerSlot<float> PlotXMin{}, PlotXMax{}, PlotYMin{}, PlotYMax{};
  PerSlot<float> PlotXRange{}, PlotYRange{};
  PerSlot<float> ViewXMin{}, ViewXMax{};  // visible distance range
  PerSlot<float> XAxisIncrement{}, YAxisIncrement{}, DepthAxisIncrement{};
  // Number of lines the 2D window shows at once.
  int32_t ShownLineCount = 1;
  PerSlot<PlotSlotView> View{};
  // Pixels kept free around the data area of the last computed picture.
  int32_t PlotMarginLeft = 0, PlotMarginRight = 0, PlotMarginTop = 0, PlotMarginBottom = 0;
  // Height in pixels of the data area of the last picture drawn into a window.
  int32_t CurrentPlotDataHeight = 0;
};

extern LineSlotState Slots;

void ResetLineSlotState();
