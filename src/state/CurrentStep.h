#pragma once
// The current processing step that the step dialogs fill and the executors run.
#include <cstdint>

#include "state/ProfileState.h"

struct CurrentStepState {
  int32_t CurStepDialog = 0;  // 0 the 1D step dialog, 10 the 2D step dialog
  TProcessingFlowEntry NewFlowEntry;
};

extern CurrentStepState CurrentStep;

void ResetCurrentStepState();
