#pragma once
// The GPS tracks of the listed lines of the line choice as one KML document:
// every n-th trace of each line a placemark at its receiver position.
#include <string>

#include "state/LineChoiceState.h"

// Writes Path (OutputDataFileName := Path). False after a failure, its message
// shown; a line whose data file cannot be opened ends the export, and the
// document is still closed so that it stays well-formed.
bool WriteLineMapKml(const LineChoiceState& S, const std::string& Path);
