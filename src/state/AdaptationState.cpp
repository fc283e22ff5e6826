/*
 * Holds the one shared adaptation state; resetting also empties all object slots.
 */
#include "state/AdaptationState.h"

AdaptationState Adaptation;

void ResetAdaptationState() { Adaptation = AdaptationState{}; }
