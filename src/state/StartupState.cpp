/*
 * Holds the start-up values; a reset makes the first activation pending again.
 */
#include "state/StartupState.h"

StartupStateData Startup;

void ResetStartupState() { Startup = StartupStateData{}; }
