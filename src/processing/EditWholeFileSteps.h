#pragma once
// The edit executor's whole-file steps that merge profiles or correct
// elevation statics: each reads the current input (and further files) and
// writes the processed output with its header and history.
#include <string>

bool IsEditWholeFileStep(const std::string& StepName);
// Runs the current step (one of the above) with the header variables saved
// around it, after the step's status lines; CancelFlag is the routine's stop
// flag. True when it finished without failure or Cancel.
bool RunEditWholeFileStep(bool& CancelFlag, bool ClearStatus);
