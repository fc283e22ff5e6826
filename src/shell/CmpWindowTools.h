#pragma once
// What the shell does for the CMP velocity window: the up-going wave field of
// a VSP gather for its corridor stack, and the header editor on its gather.
#include <string>

// The one-step "fk filter-lineparts" flow over all traces of the gather,
// keeping the up-going side, written as OutputDataFileName with its header.
// The program-wide profile, display, file-name and step state are as before
// afterwards. False when the gather cannot be read or the flow did not finish.
bool FilterCmpUpgoingWaves(const std::string& GatherFileName, const std::string& OutputDataFileName);

// The file-header editor on the gather DataFileName, shown modally over
// Parent; true when it saved new values. The program-wide profile, display
// and file-name state are as before afterwards.
class QWidget;
bool EditCmpGatherHeader(QWidget* Parent, const std::string& DataFileName);
