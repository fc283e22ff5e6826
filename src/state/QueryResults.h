#pragma once
// Answers the multi-panel query dialog leaves for its callers; each caller
// clears the flags it reads.
struct QueryResultsState {
  bool Max3DRescaleChosen = false;
  bool Max3DSubdivideChosen = false;
  bool ExportLayerShowStarted = false;
};

extern QueryResultsState QueryResults;

void ResetQueryResultsState();
