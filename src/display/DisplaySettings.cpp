#include "display/DisplaySettings.h"

#include "display/DisplayTrace.h"
#include "display/Palettes.h"
#include "display/PlotFonts.h"

DisplaySettings Display;

void ResetDisplayState() {
  Display = DisplaySettings{};
  ResetPaletteState();
  ResetDisplayTraceState();
  ResetProgramFonts();
}
