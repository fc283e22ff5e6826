/*
 * Holds the small rules behind the pick panel as functions that take their input as arguments;
 * only ActivePickColor also reads shared state, the layer colour table. The load dialog ties two
 * of them together, since PickFileFormat must follow the order of the filter items that
 * PickFileDialog lists.
 */
#include <cstdlib>

#include "analysis2d/PickPanelLogic.h"
#include "state/LayerCodes.h"

int LayerColorEntry(int Code) {
  // 205 gives 5. 300 gives 0 and so entry 100, as does a negative code, whose remainder is
  // negative or 0.
  const int c = Code % 100;
  return c >= 1 && c <= 100 ? c : 100;
}

TColorValue ActivePickColor(bool PickUseCode, bool PickUseLayerShowColors, int CurrentPickCode,
                            TColorValue PicksColor) {
  if (PickUseCode && PickUseLayerShowColors) return LayerCodes.LayerColors[size_t(LayerColorEntry(CurrentPickCode))];
  return PicksColor;
}

std::vector<std::pair<int, int>> InterpolationPairsForAll(const std::vector<int>& Traces) {
  std::vector<std::pair<int, int>> pairs;
  for (int later = int(Traces.size()); later >= 2; --later) {
    const int a = Traces[size_t(later - 2)], b = Traces[size_t(later - 1)];
    // Ends the whole walk, not just this pair: traces 1, 10, 11, 20 give only (3, 4), and the gap
    // from 1 to 10 is not reached.
    if (std::abs(b - a) < 2) break;
    pairs.emplace_back(later - 1, later);
  }
  return pairs;
}

TPickShift PickArrowShift(TPickArrow Arrow, int Size, double TraceIncrement, double TimeIncrement) {
  TPickShift s;
  switch (Arrow) {
    case TPickArrow::Up: s.Time = -Size * TimeIncrement; break;
    case TPickArrow::Down: s.Time = Size * TimeIncrement; break;
    case TPickArrow::Left:
      s.Traces = -Size;
      s.Distance = -Size * TraceIncrement;
      break;
    case TPickArrow::Right:
      s.Traces = Size;
      s.Distance = Size * TraceIncrement;
      break;
  }
  return s;
}

TPickFileDialog PickFileDialog(bool Crosshole, bool CrossholeFromModuleMenu, const std::string& ProjectDirectory,
                               int LastFilterIndex) {
  TPickFileDialog d;
  if (Crosshole) {
    d.Filter = "pick data (*.TOM)|*.TOM";
    d.Folder = CrossholeFromModuleMenu ? ProjectDirectory + "/ASCII/" : ProjectDirectory;
    return d;
  }
  d.Filter =
      "pick data (*.PCK,*.TRV)|*.PCK;*.TRV|ASCII-2Colums (*.*)|*.*|Tomo-coordinates (*.*)|*.TOM|"
      "ASCII-free format (*.PCK)|*.PCK|ASCII-colums (*.PCK)|*.PCK|ASCII-pick diff. (*.PCK)|*.PCK";
  // Items 2 to 6 are the text formats.
  const bool ascii = LastFilterIndex >= 2 && LastFilterIndex <= 6;
  d.Folder = ProjectDirectory + (ascii ? "/ASCII/" : "/LINEDATA/");
  return d;
}

int PickFileFormat(bool Crosshole, int FilterIndex) {
  if (Crosshole) return 3;
  // The codes do not rise with the items: item 4 is 8, while 5 and 6 are 6 and 7.
  switch (FilterIndex) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 8;
    case 5: return 6;
    case 6: return 7;
    default: return 1;
  }
}

int LoadedPicksColorEntry(bool PickUseCode, int FirstPickCode, int LayerNumber) {
  // Only the code is reduced: code 205 gives 5, layer number 205 gives 100.
  const int c = PickUseCode ? FirstPickCode % 100 : LayerNumber;
  return c >= 1 && c <= 100 ? c : 100;
}
