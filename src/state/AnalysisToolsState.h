#pragma once
// Settings of the 2D window's three-component panel that the polarisation
// analysis reads, and the state of the satellite windows that follow the
// cursor (camera images, wiggle window).
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kCameraMarkerCapacity = 5000;

struct AnalysisToolsState {
  // Three-component panel: plane 0 "xy", 1 "xz", 2 "yz", 3 "xyz"; window start
  // 0 "act.time", 1 "-wind./2", 2 "-window".
  int32_t ThreeCompPlane = 0;
  int32_t ThreeCompAnalysisStart = 2;
  bool ThreeCompGPR = false;         // "dipole/frame"
  bool ThreeCompYCoord = false;      // "angle on y-coord."
  bool ThreeCompColorTransfer = false;  // "use colors f.3.comp.": the excluded component too
  float ThreeCompWindowTime = 0;     // analysis window in the profile's time unit
  int32_t SavedWiggleFillMode = 0;

  // Image view: its size when last closed, the picture it shows and the
  // comment markers naming pictures with their traces.
  int32_t ViewImageWindowWidth = 0, ViewImageWindowHeight = 0;
  std::string ViewImageFileName;
  std::vector<std::string> CameraMarkerNames;
  std::vector<int32_t> CameraMarkerTraces;
};
extern AnalysisToolsState AnalysisTools;
void ResetAnalysisToolsState();
