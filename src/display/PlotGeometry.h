#pragma once
// Which part of a profile a line slot's picture shows and how data maps onto
// its pixels: margins, windows, traces and samples in view, units per pixel,
// scroll steps and the size of the plot bitmap (the data area).
#include <QImage>
#include <cstdint>
#include <string>

#include "state/LineSlots.h"

// The visible image: total pixel size including the axis margins.
struct TImageSize {
  int Width = 0, Height = 0;
};

// The state of one scroll bar of the image.
struct TScrollBarState {
  int Min = 0, Max = 100, Position = 0;
};

// Room the windows reserve for axes (GetAxisLabelSpace of the axis fonts):
// the width of a vertical axis with its numbers and the height of a
// horizontal one.
struct TAxisLabelSpace {
  int32_t VerticalAxisWidth = 0;
  int32_t HorizontalAxisHeight = 0;
};

// Moves t onto the sample grid; a negative time lands one sample earlier than
// the nearest grid time (so -1 x dt becomes -2 x dt). dt <= 0 leaves t as is.
double SnapTimeToSampleGrid(double t, double TimeIncrement);

// Full geometry for a replot: reads the slot's header (without its plot
// settings), sets the margins, the slot view and Bitmap (replaced, sized to
// the data area and filled with the background). An empty name does nothing.
void ComputePlotGeometry(const TImageSize& Image, QImage& Bitmap, TScrollBarState& HorScrollBar,
                         TScrollBarState& VerScrollBar, int Slot, const std::string& DataFileName, bool KeepScroll,
                         const TAxisLabelSpace& LabelSpace, PlotSlotView& View);

// Geometry after the window changed ScrollOffsetX/ScrollOffsetY. PureShift
// tells whether the old picture may be moved by View.ScrollShiftPixels with
// only the uncovered strip redrawn; otherwise Bitmap is cleared.
void ComputeScrollGeometry(const TImageSize& Image, QImage& Bitmap, TScrollBarState& HorScrollBar,
                           TScrollBarState& VerScrollBar, int Slot, bool KeepScroll, bool& PureShift,
                           PlotSlotView& View);

// The colour an empty plot bitmap is filled with: white for the colour raster,
// the background colour for wiggles.
QColor PlotBitmapBackground();

// Three-component mode sorted by components: line slot Slot shows every
// third trace from the first trace of its component; with the sorting
// "ensembles" every trace. FirstTrace is 1-based.
void ThreeComponentWiggleTraces(int Slot, int32_t& NthTrace, int32_t& FirstTrace);
// Traces the start of line slot Slot moves back so that its component's
// traces line up with those of slot 1 (0 outside that sorting).
int32_t ThreeComponentSlotShift(int Slot);
