#pragma once
// The rules of the 2D window's pick panel apart from its controls: colours
// of codes, the walk of "interpolate" over all picks, the arrows, and the
// file dialog of "load".
#include <string>
#include <utility>
#include <vector>

#include "state/DisplaySettings.h"

// Entry of the 100 layer colours for a code: code mod 100, entry 100 for a
// result outside 1..100.
int LayerColorEntry(int Code);
// Colour of the active picks: the layer colour of the current code while both
// "use code" and "use layershow-col." are on, else the picks colour.
TColorValue ActivePickColor(bool PickUseCode, bool PickUseLayerShowColors, int CurrentPickCode,
                            TColorValue PicksColor);

// "interpolate" with "all": the pairs (earlier, later) of 1-based indices to
// fill, walking from the last pair towards the first over the list as it was,
// until a pair lies less than 2 traces apart. Traces[i] is the trace of pick i + 1.
std::vector<std::pair<int, int>> InterpolationPairsForAll(const std::vector<int>& Traces);

// One arrow step of Size: up and down move the time by Size sample
// increments, left and right the trace by Size and the distance by Size
// trace increments.
enum class TPickArrow { Up, Down, Left, Right };
struct TPickShift {
  int Traces = 0;
  double Distance = 0, Time = 0;
};
TPickShift PickArrowShift(TPickArrow Arrow, int Size, double TraceIncrement, double TimeIncrement);

// The open dialog of "load" and "sec.picks".
struct TPickFileDialog {
  std::string Filter, Folder;
};
// LastFilterIndex: the filter of the dialog's last use.
TPickFileDialog PickFileDialog(bool Crosshole, bool CrossholeFromModuleMenu, const std::string& ProjectDirectory,
                               int LastFilterIndex);
// Format code of the pick reader for the chosen filter item (1-based).
int PickFileFormat(bool Crosshole, int FilterIndex);

// The layer colour entry "load" gives the active picks of a loaded file under
// "use layershow-col.": the first pick's code mod 100 with "use code", else
// the list's layer number; 100 for anything outside 1..100.
int LoadedPicksColorEntry(bool PickUseCode, int FirstPickCode, int LayerNumber);
