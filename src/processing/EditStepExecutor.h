#pragma once
// The edit executor: runs the current step of the 2D trace-edit dialog over
// the current profile (DataFileNames[1]) into a processed profile with the
// step appended to its history. It computes its trace-by-trace steps itself.
#include <cstdint>
#include <string>

#include "processing/FilterStepExecutor.h"

// ErrorFlag: the run failed.
// CancelFlag: set when the step is refused (output = input) or the user
// cancelled; a running flow stops then. StepHandled False: the
// name has no branch here; nothing was written. MakeNames: name the output
// from ProcessingLabelNumber, else the caller has set the output names.
// ClearStatus: start the status memo afresh. Images[1]: the dialog's image
// the input trace is shown in at every count line (entries may be null).
// True when the output was published.
bool ExecuteEditStep(bool& ErrorFlag, bool& CancelFlag, bool& StepHandled, const TStepImages& Images, bool MakeNames,
                     bool ClearStatus);

// The table's rows as sorted, merged trace ranges (first trace in extra
// column 1, last in column 3, EditValueRangeCount of them); then the rows
// themselves sorted and thinned as StepName uses them.
void BuildEditRanges(const std::string& StepName);
