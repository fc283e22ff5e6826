/*
 * Holds the 1D dialog's variables; resetting empties the external traces, which then need
 * allocating again.
 */
#include "state/OneDProcessingState.h"

OneDProcessingState OneDDialog;

void ResetOneDProcessingState() { OneDDialog = OneDProcessingState{}; }
