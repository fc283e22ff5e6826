/*
 * Passes on the last picture's cell size, which resets to 1 pixel, not 0.
 */
#include "state/PlotInFormState.h"

PlotInFormState PlotInForm;

void ResetPlotInFormState() { PlotInForm = PlotInFormState{}; }
