#pragma once
// The additional two-column data curve of the 2D window and its settings.
#include <cstdint>
#include <string>

struct TwoColumnDataState {
  std::string TwoColumnDataFileName;
  bool Add2ColumOverlay = false;      // over the primary line instead of the strip
  bool Add2ColumManualRange = false;  // Add2ColumMinValue..Add2ColumMaxValue instead of the file's range
  bool Add2ColumFlip = true;          // values grow upward
  float Add2ColumMinValue = 0, Add2ColumMaxValue = 0;
  // "multi columns" with the position and value columns (1-based).
  bool MultiColumn = false;
  int32_t FirstColumn = 1, SecondColumn = 2;
  int32_t StripHeight = 52;
};

extern TwoColumnDataState TwoColumnData;

void ResetTwoColumnDataState();
