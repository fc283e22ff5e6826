/*
 * Defines the global CurrentStep and resets it to its default member values.
 */
#include "processing/CurrentStep.h"

CurrentStepState CurrentStep;

void ResetCurrentStepState() { CurrentStep = CurrentStepState{}; }
