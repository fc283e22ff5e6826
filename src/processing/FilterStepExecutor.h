#pragma once
// The filter executor: runs the current processing step of the 1D step
// dialog on the current profile (DataFileNames[1]) and writes the processed
// profile with the step appended to its history. About twenty steps go to
// whole-file routines; every other step passes each trace through the
// single-trace kernel.
#include <array>

class TPlotPictureTarget;

// The 1D step dialog's preview images, [1..5] (entries may be null).
using TStepImages = std::array<TPlotPictureTarget*, 6>;

// CancelFlag is the shared cancel flag of the status window (Flags.CancelFlag).
// ErrorFlag: the run failed (input, output, a file scan) or the step is not
// available. CancelFlag: set when the step is refused (the output would be
// the input, the step passes the sample or transform limit, it is not
// available) or the user cancelled; then a running flow stops. StepHandled
// False: the executor does not know the step name; nothing was written.
// FilteredTraceOwnScale: the result is not an amplitude trace (preview).
// MakeNames: name the output from ProcessingLabelNumber, else the caller has
// set OutputDataFileName and OutputHeaderFileName. ClearStatus: start the
// status window's memo afresh.
// True when the output holds a result for every input trace; after Cancel
// the output holds the traces written so far (the user is told) and the
// result is false.
bool ExecuteFilterStep(bool& ErrorFlag, bool& CancelFlag, bool& StepHandled, const TStepImages& Images,
                       bool& FilteredTraceOwnScale, bool MakeNames, bool ClearStatus);
