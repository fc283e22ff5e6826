#pragma once
// The point view serves the pick save dialog: the borehole axis and a
// migration result shown as points. The rest of the dialog's services stay
// with whatever was installed before.
#include <string>

void InstallPointViewForPickSave(bool Install);
// "3D-view of boreholes" of the 2D window and the trace-header table: the
// shot and receiver positions of a profile in the point view, which is returned.
class TCube3DForm;
class QWidget;
struct TPointViewAxis;
TCube3DForm* ShowSourcesAndReceiversInPointView(const std::string& DataFile);
// The travel-time window's combined picks in the point view, in the grid of
// their x, y and time axes; the view is returned.
TCube3DForm* ShowCombinedPicksInPointView(QWidget* Owner, const TPointViewAxis& X, const TPointViewAxis& Y,
                                          const TPointViewAxis& Time);
