#pragma once
// The CMP geometry of the primary data file: per-trace shot, receiver and
// midpoint coordinates and the sort numbers that group traces into shot,
// receiver, CMP and offset ensembles. Trace i (1-based) is at [i - 1], as
// PickUi.CMPSortNumbers1 and PickUi.CMPTracePositions, which belong to the
// same set of arrays.
#include <array>
#include <cstdint>
#include <vector>

struct CmpGeometryState {
  bool CMPGeometryAllocated = false;
  std::vector<int32_t> CMPSortNumbers2, CMPSortNumbers3, CMPSortNumbers4, CMPSortNumbers5;  // shot, receiver, CMP, offset
  std::vector<int32_t> CMPTraceIntValues;  // field record numbers
  // The work list of one ensemble: trace, shot, receiver, CMP and offset number.
  std::array<std::vector<int32_t>, 5> CMPGeometryArrays;
  std::vector<double> CMPShotX, CMPShotY, CMPReceiverX, CMPReceiverY, CMPMidpointX, CMPMidpointY, CMPOffsets;
  // First (always 1) and last number given of each kind.
  int32_t FirstShot = 1, LastShot = 0, FirstReceiver = 1, LastReceiver = 0, FirstCMP = 1, LastCMP = 0,
          FirstOffset = 1, LastOffset = 0;
  // Traces listed in the index file of the primary data file.
  int32_t CMPIndexCount = 0;
  // Velocity-analysis ensemble files of the last run listed in Import.FileNameList.
  int32_t EnsembleFileCount = 0;
  // Mean distance between and within the ensembles of the last extraction.
  double MeanEnsembleIncrement = 0, MeanEnsembleTraceIncrement = 0;
};

extern CmpGeometryState CmpGeometry;

void ResetCmpGeometryState();
