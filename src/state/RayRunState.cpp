/*
 * Holds the ray run results; a reset leaves 5001 empty file names, so indices 1..5000 are usable
 * at once.
 */
#include "state/RayRunState.h"

RayRunState RayRuns;

void ResetRayRunState() { RayRuns = RayRunState{}; }
