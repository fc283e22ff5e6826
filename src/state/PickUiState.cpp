/*
 * Mirrors the picking options; resetting also empties the CMP vectors, so index them only after
 * refilling.
 */
#include "state/PickUiState.h"

PickUiState PickUi;

void ResetPickUiState() { PickUi = PickUiState{}; }
