#pragma once
// The up-going wave field of a VSP gather for the CMP velocity window's
// corridor stack.
#include <string>

// The one-step "fk filter-lineparts" flow over all traces of the gather,
// keeping the up-going side, written as OutputDataFileName with its header.
// The program-wide profile, display, file-name and step state are as before
// afterwards. False when the gather cannot be read or the flow did not finish.
bool FilterCmpUpgoingWaves(const std::string& GatherFileName, const std::string& OutputDataFileName);
