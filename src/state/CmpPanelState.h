#pragma once
// What the CMP panel of the 2D window holds: the line's own profile while
// ensembles are shown, the chosen sort kind and ensemble range, the stack
// parameters, the chosen velocity source and the "lin.decr." offset limit,
// and the standard geometry of the geometry tab.
#include <cstdint>
#include <string>

struct CmpPanelState {
  // Model list ".2DM" (kind 1) or velocity raster holding layer (2) or mean
  // (3) velocities; empty and 0: none chosen.
  std::string NmoVelocityModelFile;
  int32_t NmoVelocityModelKind = 0;
  // "lin.decr.": the largest stacked offset number falls from its maximum at
  // MaxOffsetLinearIncreaseMaxTime to the maximum div the factor at time 0.
  bool MaxOffsetLinearIncrease = false;
  int32_t MaxOffsetLinearIncreaseValue = 1;
  std::string MaxOffsetLinearIncreaseMaxTime;

  // The line's own data and header file while slot 1 shows extracted ensembles.
  std::string CMPOriginalDataFile, CMPOriginalHeaderFile;
  bool CMPEnsemblesShown = false;
  // At most one is set; none until a kind is chosen.
  bool CMPSortByCMP = false, CMPSortByShot = false, CMPSortByReceiver = false, CMPSortByOffset = false;
  // The slant stack; SlantMinVelocity is also the constant NMO-stack velocity.
  float SlantMinVelocity = 0, SlantMaxVelocity = 0, SlantVelocityStep = 0;
  float ResidualTimeRange = 0;
  bool SavedUseTraceHeaderDistances = false;
  // Edited on the geometry tab and not yet in the trace headers.
  bool GeometryChanged = false;
  // A second ensemble axis differing from the sort kind takes half as much
  // room again above the data, until the label room is measured anew.
  bool SecondAxisRoom = false;
  // Ensemble range to show, stack or analyse, and the range of the chosen kind.
  int32_t EnsembleFirst = 1, EnsembleLast = 0, EnsembleIncrement = 1, EnsembleKindMin = 1, EnsembleKindMax = 0;

  // Standard geometry of the geometry tab.
  int32_t StdChannelCount = 0, StdFirstTrace = 1, StdLastTrace = 0;
  float StdShotStart = 0, StdShotIncrement = 0, StdShotOffset = 0, StdReceiverIncrement = 0, StdReceiverOffset = 0;
  float StdFirstReceiver = 0, StdLeftReceiver = 0, StdRightReceiver = 0, StdLastReceiver = 0;
  float StdGpsOriginX = 0, StdGpsOriginY = 0;
};

extern CmpPanelState CmpPanel;

void ResetCmpPanelState();
