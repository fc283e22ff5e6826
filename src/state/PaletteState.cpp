/*
 * Owns the palettes; resetting leaves a count of 0 and a zeroed display table.
 */
#include "state/PaletteState.h"

PaletteState Palettes;

void ResetPaletteState() { Palettes = PaletteState{}; }
