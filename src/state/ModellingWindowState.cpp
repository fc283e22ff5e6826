/*
 * Keeps the modelling window's values; resetting changes this copy alone, not the controls it
 * mirrors.
 */
#include "state/ModellingWindowState.h"

ModellingWindowState ModellingWindow;

void ResetModellingWindowState() { ModellingWindow = ModellingWindowState{}; }
