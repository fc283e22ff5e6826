#pragma once
// The plotted window of each of the 12 line slots (index 1..12) and the view
// state that maps between pixels and data.
#include <array>
#include <cstdint>

#include "core/ProfileState.h"

template <typename T>
using PerSlot = std::array<T, kLineSlots + 1>;  // [1..12]

struct LineSlotState {
  PerSlot<float> PlotXMin{}, PlotXMax{}, PlotYMin{}, PlotYMax{};
  PerSlot<float> PlotXRange{}, PlotYRange{};
  PerSlot<float> ViewXMin{}, ViewXMax{};  // visible distance range
  PerSlot<float> XAxisIncrement{}, YAxisIncrement{}, DepthAxisIncrement{};
  // Number of lines the 2D window shows at once.
  int32_t ShownLineCount = 1;
};

extern LineSlotState Slots;

void ResetLineSlotState();
