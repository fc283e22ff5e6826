#pragma once
// What the CMP panel of the 2D window holds for the NMO stack: the chosen
// velocity source and the "lin.decr." offset limit.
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
};

extern CmpPanelState CmpPanel;

void ResetCmpPanelState();
