#pragma once
// The default plotted range of a line slot.
#include <string>

void SetLinePlotRange(int Slot, const std::string& DataFileName);
