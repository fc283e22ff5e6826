#pragma once
// The edit executor: runs the current step of the 2D trace-edit dialog over
// the current profile (DataFileNames[1]) into a processed profile with the
// step appended to its history. It computes its trace-by-trace steps itself.
#include <cstdint>
#include <string>

// ErrorFlag: the run failed or the step is not available in this build.
// CancelFlag: set when the step is refused (output = input, not available)
// or the user cancelled; a running flow stops then. StepHandled False: the
// name has no branch here; nothing was written. MakeNames: name the output
// from ProcessingLabelNumber, else the caller has set the output names.
// ClearStatus: start the status memo afresh. True when the output was
// published.
bool ExecuteEditStep(bool& ErrorFlag, bool& CancelFlag, bool& StepHandled, bool MakeNames, bool ClearStatus);

// A step of the edit dialog whose computation this build lacks; the executor
// refuses it with "not available in this build".
bool EditStepNotBuilt(const std::string& StepName);

// The table's rows as sorted, merged trace ranges (first trace in extra
// column 1, last in column 3, EditValueRangeCount of them); then the rows
// themselves sorted and thinned as StepName uses them.
void BuildEditRanges(const std::string& StepName);

// Rows (first, last) of every run of all-zero traces of FileName; false when
// the file cannot be read.
bool FindZeroTraceRanges(const std::string& FileName);
// Rows (first, last) of every run of traces whose receiver x lies in X1..X2
// and receiver y in Y1..Y2; false when the file cannot be read.
bool FindTraceRangesInArea(const std::string& FileName, double X1, double X2, double Y1, double Y2);
// Rows (first, last) of every run of traces that differ from the trace before
// by less than CurStepValue1 percent of the mean difference; false when the
// file cannot be read.
bool FindIdleTraceRanges(const std::string& FileName);
