#pragma once
// Chosen ensembles of the primary data file written, sorted, into the scratch
// data set <project>/DUMMYDAT.DAT/.PAR for display.
#include <cstdint>
#include <vector>

#include "velocity/CmpSorting.h"

// Ensembles First, First + Step, ... <= Last (a Step below 1 counts as 1), or
// with FromEnsembleList those whose entry (ensemble number - 1) in Ticked is
// set. OffsetSide 1 keeps traces whose receiver lies at or beyond the shot,
// 2 those at or before it. A trace repeating the shot and receiver of the row
// before it is written once. PickUi.CMPSortNumbers1[k - 1] := the source of
// written trace k. Error stays set after a message.
void ExtractEnsembles(int32_t FirstEnsemble, int32_t LastEnsemble, int32_t Step, const TEnsembleKind& Kind,
                      int32_t OffsetSide, bool FromEnsembleList, const std::vector<bool>& Ticked, bool& Error);
