#include "display/DisplaySettings.h"

#include "display/DisplayTrace.h"
#include "display/Palettes.h"

DisplaySettings Display;

void ResetDisplayState() {
  Display = DisplaySettings{};
  ResetPaletteState();
  ResetDisplayTraceState();
}
