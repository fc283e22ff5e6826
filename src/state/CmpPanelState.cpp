/*
 * Holds the shared CMP panel values; a reset leaves an empty ensemble range, 1 to 0.
 */
#include "state/CmpPanelState.h"

CmpPanelState CmpPanel;

void ResetCmpPanelState() { CmpPanel = CmpPanelState{}; }
