#pragma once
// The edit-value table of the 2D processing step dialog drawn over line 1 of
// the 2D window: the muting or static curve, the f-k or Walsh zone, the
// traces and trace ranges the rows name, and the marker traces of a
// marker interpolation viewed before it runs.
#include <QImage>
#include <string>

struct TTraceDialogMarks {
  std::string StepName;
  bool MuteAbove = false, MuteBelow = false;
  // The zone filters keep the inside of the polygon ("FKSpectrumFilterRange" item 1).
  bool ZoneInside = false;
  // The dialog's trace table is shown.
  bool GridShown = true;
  // The dialog was opened on the edit-traces group: rows are trace ranges.
  bool EditTracesGroup = false;
  // "markerinterpol" with "view only": the marker traces found are marked too.
  bool MarkerViewOnly = false;
};

// Draws the marks into Picture (line 1's geometry). The marker traces also
// go into CleanCopy, when given, so that they stay when the table's marks
// are redrawn from it.
void DrawTraceDialogMarks(QImage& Picture, QImage* CleanCopy, const TTraceDialogMarks& Marks);
