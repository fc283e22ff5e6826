#pragma once
// The edit executor's branch for the Walsh spectrum and filter and the
// speckle filter, which read and write whole profiles.
#include <string>

bool IsWalshSpeckleStep(const std::string& StepName);
// Runs the current step (one of the above) inside the executor's frame; true
// when it finished without failure or Cancel.
bool RunWalshSpeckleStep(bool& ErrorFlag, bool& CancelFlag, bool ClearStatus);
