/*
 * Holds two small state changes behind the view menu, free of any widgets: the ticks of the trace
 * header axis, where choosing one position clears the others and Axis is derived last, and the
 * rotation of the shown lines' file names.
 */
#include "analysis2d/ViewCommands.h"

void ApplyTraceHeaderAxisClick(TTraceHeaderAxisTicks& t, TTraceHeaderAxisItem Clicked) {
  switch (Clicked) {
    case TTraceHeaderAxisItem::Coordinates:
      t.AtTheBottom = t.AtMinDistance = false;
      t.Coordinates = !t.Coordinates;
      t.AtTheTop = t.Coordinates;
      break;
    case TTraceHeaderAxisItem::TimeCollect:
      t.AtTheBottom = t.AtMinDistance = false;
      t.TimeCollect = !t.TimeCollect;
      t.AtTheTop = t.TimeCollect;
      break;
    case TTraceHeaderAxisItem::AtTheBottom:
      t.AtTheTop = t.AtMinDistance = false;
      t.AtTheBottom = !t.AtTheBottom;
      break;
    case TTraceHeaderAxisItem::AtMinDistance:
      t.AtTheBottom = t.AtTheTop = false;
      t.AtMinDistance = !t.AtMinDistance;
      break;
  }
  t.Axis = t.AtTheTop || t.AtTheBottom || t.AtMinDistance;
}

void RotateShownLines(std::array<std::string, 13>& names, int ShownLineCount) {
  if (ShownLineCount < 2 || ShownLineCount > 4) return;
  // Kept because the loop overwrites slot 1 first. With three lines A, B, C the result is B, C, A.
  const std::string first = names[1];
  for (int k = 1; k < ShownLineCount; ++k) names[size_t(k)] = names[size_t(k + 1)];
  names[size_t(ShownLineCount)] = first;
}
