#pragma once
// The preparation of "correct picked phase": the profile's picks (LINEDATA
// BASE.PCK, else BASE.TRV), optionally smoothed along the profile (with
// CurStepParam1 = 1 as residuals about the start time), become the time
// curve of the edit-value table.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// False, with the loader's message shown, when no pick file can be read.
bool PreparePickedPhaseCurve(const std::string& InputName);

// More picks than the edit-value table holds: the (smoothed) picks of the
// pick list as (trace from the pick's distance, time), ordered by trace, for
// the run to read trace by trace. Empty otherwise: the table is the curve.
std::vector<std::pair<int32_t, double>> PickedPhaseTraceTimes();
