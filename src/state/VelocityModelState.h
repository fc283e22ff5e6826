#pragma once
// The current 1D velocity model of the CMP velocity analysis and of the depth
// axis, and the 2D model list (".2DM") that migrations and depth conversions
// read velocities from.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kVelocityModelRows = 1024;
constexpr int32_t kMaxVelocityModelFiles = 500;
constexpr int32_t kVelocityModelFileNameLength = 80;

// Rows 1..kVelocityModelRows; element 0 is unused.
using TVelocityModelArray = std::array<float, kVelocityModelRows + 1>;

struct VelocityModelState {
  TVelocityModelArray Vel1DTimes{}, Vel1DVelocities{};
  // Names 1..VelocityModelFileCount at [1..]; element 0 is unused.
  std::vector<std::string> VelocityModelFileList = std::vector<std::string>(kMaxVelocityModelFiles + 1);
  int32_t VelocityModelFileCount = 0;
};

extern VelocityModelState VelocityModels;

void ResetVelocityModelState();
