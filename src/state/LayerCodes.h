#pragma once
// The look and layer velocity of each of the 100 pick and layer codes.
#include <array>
#include <cstdint>

#include "state/DisplaySettings.h"

constexpr int kLayerCodes = 100;

template <typename T>
using PerLayerCode = std::array<T, kLayerCodes + 1>;  // [1..100]; code k uses entry k

// Codes 1, 2, ... take these ten colours in turn (0x00BBGGRR): green, blue,
// fuchsia, red, purple, olive, aqua, maroon, lime, navy.
constexpr std::array<TColorValue, 10> kDefaultLayerCodeColors = {0x008000, 0xFF0000, 0xFF00FF, 0x0000FF, 0x800080,
                                                                0x008080, 0xFFFF00, 0x000080, 0x00FF00, 0x800000};

struct LayerCodeState {
  PerLayerCode<TColorValue> LayerColors{};
  PerLayerCode<bool> LayerThickLines{};
  PerLayerCode<bool> LayerDashedLines{};
  PerLayerCode<int32_t> LayerVelocityModes{};
  PerLayerCode<float> LayerVelocities{};
  // Layer-show legend: widest name in characters, and rows (below 1 means 3).
  int32_t LayerLegendSize = 20, LayerLegendRows = 3;
  // Pen width of thick layer lines and of layer-show time lines.
  int32_t ThickLineWidth = 2;
};

extern LayerCodeState LayerCodes;

// Everything cleared and the default colours set.
void ResetLayerCodeState();
