#pragma once
// Framing of a plotted profile picture: margin bands, distance/time/depth
// axes, the colour legend beside the picture and the small overview of the
// part of the profile in view.
#include <QImage>
#include <QPainter>

#include "state/LineSlots.h"

// Fills the overview white and marks the visible window black; an empty full
// extent leaves the overview as it was.
void DrawVisibleAreaFrame(QImage& ImageShowSize, float FullXMin, float FullXMax, float FullYMin, float FullYMax,
                          double PlotOriginX, double PlotEndX, double PlotOriginY, double PlotEndY);

// The plot options' elevation axis: its reference level (0 while the text is
// no number) and whether it replaces the depth axis.
float ElevationReference();
bool ElevationAxisSet();

// Whether a slot's picture gets axes: not the overlaid second line of a
// two-line window.
bool SlotGetsAxes(int Slot, bool DrawAxes);

// Margin bands and axes around the data area of a picture of ImageWidth x
// ImageHeight pixels on Canvas, with the margins of the last geometry. The
// slot's axis increments take the automatic spacing.
void DrawProfileImageAxes(QPainter& Canvas, int ImageWidth, int ImageHeight, int Slot, bool DrawAxes,
                          const PlotSlotView& View);

// The colour legend of slots 1 and 7, filling ColorBarsImage.
void DrawProfileColorLegend(QImage& ColorBarsImage, int Slot, bool ShowColorBar);
