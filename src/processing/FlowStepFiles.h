#pragma once
// Before a flow starts from the sequence dialog, each step line that reads a
// file besides its input asks for it; the answers go into FlowStepFileNames,
// TopographyFileName and the external traces. "normalize profiles" as the
// first step averages the envelopes of all profiles of the coming run here.
#include <string>

// Walks rows 1..40 of the flow. Abort: a file dialog was cancelled, the flow
// holds "normalize profiles" behind row 1 or a step a flow may not hold, or
// an external trace could not be read; then the flow must not run.
// FileCount names of FileNameList (in ImportDirectory) are the profiles of
// the run.
void ChooseFlowStepFiles(bool& Abort, int FileCount);

// The common level of "normalize profiles" (entry 1) over FileCount profiles
// of FileNameList: their mean envelope into TraceData4 (median-smoothed when
// entry 1's first integer is not 0), its mean over the step's time window
// into entry 1's fourth value, CurStepValue1 := 1. The last profile stays
// current.
void AverageNormalizeProfiles(bool& Abort, int FileCount);
