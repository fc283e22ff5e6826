/*
 * Holds the global display settings; a reset assigns a default-constructed set, then resets the
 * other display state.
 */
#include "display/DisplaySettings.h"

#include "display/DisplayTrace.h"
#include "display/PaletteEditor.h"
#include "display/Palettes.h"
#include "display/PlotFonts.h"
#include "display/ProfilePlot.h"

DisplaySettings Plot;

void ResetDisplayState() {
  Plot = DisplaySettings{};
  ResetPaletteState();
  ResetPaletteEditState();
  ResetDisplayTraceState();
  ResetProgramFonts();
  ResetProfilePlotState();
}
