#include <algorithm>
#include <cmath>

#include "analysis2d/TraceDialogMarks.h"
#include "display/Overlays.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"

namespace {

constexpr int kLine = 1;
constexpr int kMarkerSymbolOffset = 15;

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

}  // namespace

void DrawTraceDialogMarks(QImage& Picture, QImage* CleanCopy, const TTraceDialogMarks& Marks) {
  if (Picture.isNull()) return;
  const EditValueTableState& t = EditValueTable;
  const std::string& name = Marks.StepName;
  if (name == "markerinterpol" && Marks.MarkerViewOnly) {
    // Entries count from 1, so the last usable index is the array size less one.
    const int32_t count = std::clamp<int32_t>(t.MarkerInterpolationTraceCount, 0,
                                              int32_t(t.MarkerInterpolationTraces.size()) - 1);
    for (int32_t i = 1; i <= count; ++i)
      DrawTracePositionSymbol(Picture, t.MarkerInterpolationTraces[size_t(i)], kLine, false, kMarkerSymbolOffset,
                              kColorRed);
    // Copied at this point because the table's own marks follow below and must not get into the
    // clean copy.
    if (CleanCopy) *CleanCopy = Picture;
  }
  if (name == "muting") {
    DrawEditValueCurve(Picture, kLine, true, true, Marks.MuteAbove, Marks.MuteBelow);
  } else if (IsOneOf(name, {"move", "static correction", "correct for 2 layers"})) {
    DrawEditValueCurve(Picture, kLine, true, true, false, false);
  } else if (IsOneOf(name, {"fk filter", "fk filter-lineparts", "2D-Walsh filter"})) {
    DrawEditValuePolygon(Picture, kLine, true, Marks.ZoneInside, false);
  } else if (Marks.GridShown && name != "manual gain (y)") {
    const int32_t count = std::clamp<int32_t>(t.EditValueCount, 0, kMaxEditValues);
    const bool ranges = Marks.EditTracesGroup && name != "insert zero traces";
    for (int32_t i = 1; i <= count; ++i) {
      const int32_t trace = t.EditValueTraceNumbers[size_t(i)];
      if (ranges) {
        // In a range row the value is the last trace, stored as a float. Trace 10 with value 12.6
        // marks 10 to 13. A value that is not finite marks the one trace, and the limit of 2e9
        // keeps the conversion within int32_t.
        const float last = t.EditValues[size_t(i)];
        const int32_t second =
            std::isfinite(last) ? int32_t(std::nearbyint(std::clamp(double(last), -2e9, 2e9))) : trace;
        DrawTraceRangeMarkers(Picture, trace, second, true, kLine);
      } else {
        DrawTracePositionMark(Picture, trace, kLine, false);
      }
    }
  }
}
