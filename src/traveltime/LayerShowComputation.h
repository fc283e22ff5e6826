#pragma once
// The layer-show run: pick files, one layer boundary each, sampled onto
// equally spaced positions, times turned into depths with the chosen
// velocities, written as a layer show with its CODE file.
#include <string>

// Writes LayerShow.LayerShowOutputName and its CODE file from
// LayerShow.LayerShowPickFiles. Error is set by every stop that shows an error.
void CreateLayerShowFromPicks(bool& Error);

// Whether picks of a profile with this time unit carry times (and so depths).
bool LayerShowTimeUnitCarriesTimes(const std::string& TimeUnit, bool AllowMeter);

// The edits of the layer-show window moved into the run parameters and back.
// Taking them over skips an empty text or a lone "-"; Average is rewritten
// only when the average had to be corrected (above the increment, below 0).
// A text that is no number keeps its value, the others are taken, and then
// ConversionError is thrown for the first such text.
struct TLayerShowEdits {
  std::string Start, End, Increment, Average;
};
void TakeOverLayerShowParameters(TLayerShowEdits& Edits);
TLayerShowEdits ShownLayerShowParameters();
