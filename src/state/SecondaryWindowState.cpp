/*
 * Holds the secondary windows' settings; a reset enables the image window's resize handling again.
 */
#include "state/SecondaryWindowState.h"

SecondaryWindowState SecondaryWindows;

void ResetSecondaryWindowState() { SecondaryWindows = SecondaryWindowState{}; }
