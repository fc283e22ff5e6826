#pragma once
// The print of the line choice's map with the print settings: scale lengths,
// the page layout, the background picture, the map, comment and frame.
#include "platform/PrintDevice.h"
#include "state/LineChoiceState.h"

// False after its message when the printer cannot be used or the layout does
// not fit the printable area; nothing is printed then.
// A map with a line, a pick, xy data or a background picture on it.
bool LineMapHasSomethingToPrint(const LineChoiceState& S);

// The name the map's PDF is written under when no file was chosen for it.
inline constexpr const char* kLineMapPrintName = "line map";

bool PrintLineMapOn(LineChoiceState& S, PrintDevice& Device, const std::string& GeneralComment);
