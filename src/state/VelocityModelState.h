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
  // Row count, title, label, position and second value of the current 1D model.
  int32_t Vel1DCount = 0;
  std::string Vel1DTitle, Vel1DLabel;
  float Vel1DPosition = 0, Vel1DSecondValue = 0;
  // The model file of the CMP velocity window and the ranges of its model image.
  std::string Vel1DFileName;
  float Vel1DMinVelocity = 0, Vel1DMaxVelocity = 0, Vel1DVelocityTick = 0;
  float Vel1DMinDepth = 0, Vel1DMaxDepth = 0, Vel1DDepthTick = 0;
  // The last four gathers the CMP velocity window loaded, [1..4].
  std::array<std::string, 5> NmoRecentFiles;
  // Names 1..VelocityModelFileCount at [1..]; element 0 is unused.
  std::vector<std::string> VelocityModelFileList = std::vector<std::string>(kMaxVelocityModelFiles + 1);
  int32_t VelocityModelFileCount = 0;
};

extern VelocityModelState VelocityModels;

void ResetVelocityModelState();
