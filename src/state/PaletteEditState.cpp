/*
 * Tracks a palette edit; resetting drops the saved table without restoring it to the display.
 */
#include "state/PaletteEditState.h"

PaletteEditState PaletteEdit;

void ResetPaletteEditState() { PaletteEdit = PaletteEditState{}; }
