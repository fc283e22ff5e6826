#pragma once
// The program-wide table of trace positions of the file last loaded, and the
// per-trace values kept for the CMP geometry.
#include <cstdint>
#include <vector>

// The table holds this many entries; the loaders fill at most the first
// kMaxStoredTracePositions of them.
constexpr int32_t kTracePositionTableSize = 1048576;
constexpr int32_t kMaxStoredTracePositions = 1048575;

struct TraceLookupState {
  // Distance of trace n at [n - 1] for the file last loaded; grows to the
  // number of traces loaded and is never shrunk by a load.
  std::vector<float> TracePositionTable;
  // One value per trace, kept for the CMP geometry.
  std::vector<int32_t> CMPTraceIntValues;
  // The CMP geometry of the primary profile, trace n at [n - 1]: shot and
  // receiver points, their midpoint and the shot-receiver offset.
  std::vector<double> CMPShotX, CMPShotY, CMPReceiverX, CMPReceiverY, CMPMidpointX, CMPMidpointY, CMPOffset;
};

extern TraceLookupState TraceLookup;
void ResetTraceLookupState();
