/*
 * Holds the 2D window's shared variables; a reset restores declared defaults, such as HelpContext
 * 10000.
 */
#include "state/AnalysisState.h"

DataAnalysisState Analysis;

void ResetDataAnalysisState() { Analysis = DataAnalysisState{}; }
