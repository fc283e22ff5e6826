#pragma once
// Where an edit of the palette editor stands.
#include <cstdint>

#include "state/PaletteState.h"

struct PaletteEditState {
  // The table as it was when the edit mode was chosen; drags start from it.
  TDisplayColorTable SavedDisplayColorTable{};
  bool PaletteFirstCellChosen = false;
  int32_t PaletteFirstCell = 0, PaletteSecondCell = 0;  // 0 = none
};

extern PaletteEditState PaletteEdit;
void ResetPaletteEditState();
