#include "state/CurrentStep.h"

CurrentStepState CurrentStep;

void ResetCurrentStepState() { CurrentStep = CurrentStepState{}; }
