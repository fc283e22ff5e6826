#pragma once
// The 1D processing step dialog as the 2D window's menus reach it, and the
// 2D window as that dialog reaches it: the menus' step groups mapped onto
// the dialog's, and a run's lock and result shown as line 2. The windows of
// other subsystems keep being answered by what was installed before.
#include "analysis2d/MouseTools.h"

class QImage;
class TOneDProcessing;
class TSequenceProcessing;
class TTraceInterpolationProcessing;

// Installs both directions for Dialog (and the sequence window its
// "SequenceProc." box and the 2D window's menu show); call before the 2D
// window is made. Passing nullptr takes them back.
void InstallAnalysisStepDialogs(TOneDProcessing* Dialog, TSequenceProcessing* Sequence = nullptr);

// The same for the 2D processing step dialog (the trace dialog): the
// Processing menu's five trace commands show it on their step group, a click
// in the profile hands it the point, and its runs lock and use the 2D window.
void InstallAnalysisTraceDialog(TTraceInterpolationProcessing* Dialog);

// After line 1 is plotted: the marks of the 2D processing step dialog's
// table, while the dialog is shown. Marker traces of a viewed marker
// interpolation go into CleanCopy as well.
void DrawOpenTraceDialogMarks(QImage& Picture, QImage& CleanCopy);

// How a press on the profile serves the shown 2D processing step dialog:
// a dragged trace, a point handed over, or (Other) a rectangle of traces.
TTwoDStepKind OpenTraceDialogStepKind();

// The windows a run on the shared profile locks, those that exist: the 2D
// window and its single-trace window, the 3D data interpretation window, the
// CMP velocity analysis window and the 2D processing step dialog.
void SetRunLockedWindowsEnabled(bool Enabled);
