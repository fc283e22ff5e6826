/*
 * Holds the shared analysis state; a reset overwrites it in place, so references to it stay valid.
 */
#include "analysis2d/AnalysisState.h"

DataAnalysisState Analysis;

void ResetDataAnalysisState() { Analysis = DataAnalysisState{}; }
