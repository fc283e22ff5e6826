#pragma once
// Drill cores shown over profiles: the program-wide store that the 2D
// window loads and edits, and velocity, layer-show and 3D code read.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kMaxCores = 500;
constexpr int32_t kMaxCoreLayers = 100;

// Arrays are indexed 1..kMaxCoreLayers; element 0 is unused.
struct TCoreRecord {
  std::string Name;  // header line, upper-cased, at most 20 characters
  double X = 0, Y = 0, Z = 0;
  int32_t LayerCount = 0;   // 0 = empty entry
  int32_t TraceNumber = 0;  // nearest trace of the current file, 0 = none
  std::array<int16_t, kMaxCoreLayers + 1> LayerCode{}, QualityCode{};
  std::array<float, kMaxCoreLayers + 1> Thickness{}, MeanVelocity{}, IntervalVelocity{}, LayerTime{};
};

struct CoreDataState {
  std::vector<TCoreRecord> CoreStore;  // indexed 1..kMaxCores
  std::string CoreFileName;
  int32_t SelectedCore = 0, SelectedCoreLayer = 0;
};

extern CoreDataState Cores;

void ResetCoreState();
