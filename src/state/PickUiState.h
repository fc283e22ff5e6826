#pragma once
// What picking reads of the 2D data analysis window (and of the 3D window's
// pick box): its pick options, colours, follower settings, cursor bands and
// the CMP sort numbers of the loaded data. The window keeps these in step with
// its controls; picking never touches the controls.
#include <cstdint>
#include <vector>

#include "state/DisplaySettings.h"

// A pixel rectangle; Right and Bottom lie just outside it.
struct TPickBand {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct PickUiState {
  bool DifferencePick = false;  // "difference pick" mode: pairs, never sorted

  // Checks and choices of the pick panel
  bool PickAutoCorrect = false;  // "auto cor."
  int32_t CorrectPicks = 0;      // item of the correction box: the mode 0..5
  bool ChangePickPosition = false;
  bool ShowPickCode = false;
  bool PickCodeTransparent = false;
  bool PickUseLayerShowColorsBox = false;
  bool SecPicksUseLayerShowColors = false;
  TColorValue PickColorPanelColor = kColorRed;  // colour of the active picks

  // Phase follower
  bool AutoStart = false, AutoStop = false, LastPickStop = false;
  bool PhaseFollowerActive = false;  // its button is enabled: the follower may run
  int32_t PhaseFollowerDelay = 0;    // pause per screen update, milliseconds
  int32_t PickEveryNth = 1;          // "n.trace:"
  int32_t PhaseFollowerMaxDiff = 5;  // "max.diff.", samples

  // The window shows CMP-sorted traces (its CMP button is down).
  bool SpeedCMPProcessing = false;
  // Trace i (1-based) at [i - 1]: the CMP sort number of the trace shown at
  // position i, and the position of trace i along the line.
  std::vector<int32_t> CMPSortNumbers1;
  std::vector<double> CMPTracePositions;

  // The bands around the cursor that the mouse-move handler has just restored
  // from the work image.
  TPickBand CursorRowBand, CursorColumnBand;

  // The 3D interpretation window's "auto cor." box.
  bool PickAutoCorrect3D = false;
};

extern PickUiState PickUi;

void ResetPickUiState();
