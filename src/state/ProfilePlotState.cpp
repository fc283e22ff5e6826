/*
 * Holds the plot flags and per-slot picture frames; a reset replaces them as one value.
 */
#include "state/ProfilePlotState.h"

ProfilePlotState ProfilePlot;

void ResetProfilePlotState() { ProfilePlot = ProfilePlotState{}; }
