#pragma once
// The preparation of "correct picked phase": the profile's picks (LINEDATA
// BASE.PCK, else BASE.TRV), optionally smoothed along the profile (with
// CurStepParam1 = 1 as residuals about the start time), become the time
// curve of the edit-value table.
#include <string>

// False, with the loader's message shown, when no pick file can be read.
bool PreparePickedPhaseCurve(const std::string& InputName);
