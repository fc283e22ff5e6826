#pragma once
// The look and layer velocity of each of the 100 pick and layer codes.
#include <array>
#include <cstdint>

#include "display/DisplaySettings.h"

constexpr int kLayerCodes = 100;

template <typename T>
using PerLayerCode = std::array<T, kLayerCodes + 1>;  // [1..100]; code k uses entry k

struct LayerCodeState {
  PerLayerCode<TColorValue> LayerColors{};
  PerLayerCode<bool> LayerThickLines{};
  PerLayerCode<bool> LayerDashedLines{};
  PerLayerCode<int32_t> LayerVelocityModes{};
  PerLayerCode<float> LayerVelocities{};
};

extern LayerCodeState LayerCodes;

// Everything cleared and the default colours set (InitPickCodeColors).
void ResetLayerCodeState();
