/*
 * Holds the shared tool settings; a reset also empties both camera marker lists.
 */
#include "state/AnalysisToolsState.h"

AnalysisToolsState AnalysisTools;

void ResetAnalysisToolsState() { AnalysisTools = AnalysisToolsState{}; }
