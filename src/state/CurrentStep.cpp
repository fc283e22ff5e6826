/*
 * Holds the current step, the preview scales and the filter coefficients, which are reset
 * together.
 */
#include "state/CurrentStep.h"

CurrentStepState CurrentStep;
ExampleImageScalesState ExampleImageScales;
ButterworthSectionState ButterworthSections;

void ResetCurrentStepState() {
  CurrentStep = CurrentStepState{};
  ExampleImageScales = ExampleImageScalesState{};
  // Zeroes the coefficients, so the next band-pass run must design them again.
  ButterworthSections = ButterworthSectionState{};
}
