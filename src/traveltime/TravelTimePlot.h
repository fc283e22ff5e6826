#pragma once
// The time-distance plot of the travel-time analysis: the view over a pick
// set, the mapping of a pick onto a pixel and the drawing on any painter (the
// window's image, a printed page).
#include <QPainter>
#include <cstdint>

#include "state/PickState.h"
#include "state/TravelTimeState.h"
#include "traveltime/TravelTimeCore.h"

// The window's controls the drawing reads.
struct TTravelTimePlotControls {
  bool ShowPoints = true;       // showtraveltimepoints1
  bool ShowLines = true;        // showtraveltimelines1
  bool Colored = false;         // "colored": colours by shot
  bool AssignDown = false;      // SpeedAssign
  bool CombineDown = false;     // SpeedCombine
  bool ChangeSetDown = false;   // SpeedChange down with "set"
  int32_t MarkedFirst = 0;      // first pick of a move (change mode)
  int32_t MarkedLast = 0;       // last pick while the button is held
  bool ManualCombine = false;   // AutoManualCombine is "manual combine"
  bool ShowOriginalData = true;
  bool CombineChecked = false;  // combine1 carries its check mark
  bool ShowSecond = false;      // secondtraveltimes1
};

// Profile distances of the current view.
TProfileFrame TravelTimeFrame(const TravelTimeViewState& View);
float ReducedPickTime(const TPickRecord& Pick, const TravelTimeViewState& View);
// Pixel of a pick, the data area starting at Left, Top.
void TravelTimePickPixel(const TPickRecord& Pick, const TravelTimeViewState& View, int32_t Left, int32_t Top,
                         int32_t& X, int32_t& Y);
// TravelTimeReductionVelocity from the medium velocity in data units.
float TravelTimeReductionVelocityNow();

// Extents and view of a set, then the sort by shot position (shots numbered
// anew with Reset).
void ComputeTravelTimeView(TPickList& Set, int32_t& Count, bool Reset);
// Margins and scales for an image of the given size; false when the data
// area is empty.
bool ComputeTravelTimeScales(int32_t ImageWidth, int32_t ImageHeight, int32_t VerticalAxisWidth,
                             int32_t HorizontalAxisHeight);

void DrawTravelTimePlot(QPainter& Canvas, const TPickList& Set, int32_t Count, int32_t PlotWidth,
                        int32_t PlotHeight, int32_t& Left, int32_t& Right, int32_t& Top, int32_t& Bottom,
                        int32_t ImageWidth, int32_t ImageHeight, const TTravelTimePlotControls& Controls);
