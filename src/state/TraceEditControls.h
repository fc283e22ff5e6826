#pragma once
// The 2D trace-edit dialog's controls that the edit executor reads while a
// step runs; the dialog fills them when it lands, tests set them. The last
// "markerinterpol" increments are the dialog's defaults for its next one.
struct TraceEditControlsState {
  bool MarkerInterpolUpdatePicks = false;
  bool TrueDistanceSecondLine = false;
  bool AttachSecondProfile = false;
  float LastMarkerInterpolIncrement = 0;
  float LastMarkerInterpolValue2 = 0;
};

extern TraceEditControlsState TraceEditControls;

void ResetTraceEditControls();
