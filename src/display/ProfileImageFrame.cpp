/*
 * Draws what surrounds a finished profile picture: margin bands, distance, time and depth axes,
 * the colour legend, and the overview that marks the visible window. DrawProfileImageAxes first
 * asks SlotGetsAxes, then fills the bands and lays the axes over them; one of four layouts
 * (rotated, flipped in time, flipped in distance, plain) decides the side and direction of each
 * axis. Elevation axes are the distance or depth axis with its values subtracted from the
 * elevation reference. The settings come from the shared Plot, Slots and Profile state.
 */
#include <string>

#include "display/ProfileImageFrame.h"
#include "core/AxisTitles.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "display/Axes.h"
#include "display/ColorIndex.h"
#include "display/ColorValue.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {

constexpr int kAxisGap = 5;  // pixels between the data area and its axes

constexpr TColorValue kColorButtonFace = TColorValue(0xFF00000F);

}  // namespace

float ElevationReference() {
  float r = 0;
  try {
    TextToSingle(Plot.ElevationReferenceText, r);
  } catch (const ConversionError&) {
    // A half-typed reference keeps the axis at 0 rather than stopping the plot.
  }
  return r;
}

bool ElevationAxisSet() { return Plot.ElevationAxis && Plot.ElevationAxisEnabled; }

void DrawVisibleAreaFrame(QImage& ImageShowSize, float FullXMin, float FullXMax, float FullYMin, float FullYMax,
                          double PlotOriginX, double PlotEndX, double PlotOriginY, double PlotEndY) {
  // The negated test also turns away NaN limits, for which both comparisons are false, and keeps
  // fx and fy above zero for the divisions below.
  if (!(FullXMax > FullXMin && FullYMax > FullYMin) || ImageShowSize.isNull()) return;
  const double w = ImageShowSize.width(), h = ImageShowSize.height();
  const double fx = double(FullXMax) - FullXMin, fy = double(FullYMax) - FullYMin;
  // Fractions of the full extent become overview pixels. With a full range of 0 to 200, a window
  // from 50 to 100 and an overview 100 pixels wide, left is 25 and width is 25.
  const int left = RoundToInt((PlotOriginX - FullXMin) / fx * w);
  const int width = RoundToInt((PlotEndX - PlotOriginX) / fx * w);
  const int top = RoundToInt((PlotOriginY - FullYMin) / fy * h);
  const int height = RoundToInt((PlotEndY - PlotOriginY) / fy * h);
  QPainter p(&ImageShowSize);
  p.fillRect(ImageShowSize.rect(), Qt::white);
  p.fillRect(QRect(left, top, width, height), Qt::black);
}

bool SlotGetsAxes(int Slot, bool DrawAxes) {
  if (!Plot.PlotShowAxis || !DrawAxes) return false;
  return !(Slot == 2 && Slots.ShownLineCount == 2 && !Plot.SplitHorizontal && !Plot.SplitVertical);
}

void DrawProfileImageAxes(QPainter& Canvas, int ImageWidth, int ImageHeight, int Slot, bool DrawAxes,
                          const PlotSlotView& View) {
  if (Slot < 1 || Slot > kLineSlots || !SlotGetsAxes(Slot, DrawAxes)) return;
  const int ml = Slots.PlotMarginLeft, mr = Slots.PlotMarginRight;
  const int mt = Slots.PlotMarginTop, mb = Slots.PlotMarginBottom;
  const int w = ImageWidth - ml - mr, h = ImageHeight - mt - mb;
  const bool rotated = Plot.PlotRotated90, flip = Plot.PlotFlipYAxis;
  const bool depth = Plot.PlotShowDepthAxis, grid = Plot.PlotShowGrid, labels = Plot.PlotShowAxis;

  const QColor band = ColorValueToQColor(Plot.TotalBackgroundColor);
  // In an unrotated picture the distance axis sits at the top, or at the bottom when flipped, the
  // time axis at the left and the depth axis at the right, so only those sides are filled.
  // Rotation puts the depth axis at the bottom.
  if (flip) {
    Canvas.fillRect(QRect(0, mt + h, ImageWidth, mb), band);
    Canvas.fillRect(QRect(0, 0, ml, ImageHeight), band);
    if (depth) Canvas.fillRect(QRect(ml + w, 0, mr, ImageHeight), band);
  } else {
    Canvas.fillRect(QRect(0, 0, ImageWidth, mt), band);
    Canvas.fillRect(QRect(0, 0, ml, ImageHeight), band);
    if (depth) {
      if (rotated) Canvas.fillRect(QRect(0, mt + h, ImageWidth, mb), band);
      else Canvas.fillRect(QRect(ml + w, 0, mr, ImageHeight), band);
    }
  }

  // The suffix is shown only while the axes are drawn.
  std::string timeCaption = Plot.YAxisCaption;
  if (Plot.PlotUseReductionVelocity) AppendReductionVelocityText(timeCaption);
  const std::string& distanceCaption = Plot.XAxisCaption;
  // References into Slots, because drawing writes the spacing it chose back through them; yInc
  // therefore already holds the current value when the depth increment is derived from it further
  // down.
  float& xInc = Slots.XAxisIncrement[Slot];
  float& yInc = Slots.YAxisIncrement[Slot];
  const float ox = float(View.PlotOriginX), ex = float(View.PlotEndX);
  const float oy = float(View.PlotOriginY), ey = float(View.PlotEndY);
  const float xu = View.XUnitsPerPixel, yu = View.YUnitsPerPixel;
  const bool timeGrid = grid && !depth;
  const float r = ElevationReference();

  if (rotated) {
    // Elevation is the reference minus the distance coordinate, so the limits swap and the
    // direction is -1. With r = 100 and a window from 0 to 30 the axis runs from 70 to 100.
    if (ElevationAxisSet())
      DrawTimeDistanceAxes(ml - kAxisGap, mt, w, h, r - ex, r - ox, xu, xInc, 1, kAxisVertical, -1, labels, grid,
                           distanceCaption, Canvas, ml, mt, false);
    else
      DrawTimeDistanceAxes(ml - kAxisGap, mt, w, h, ox, ex, xu, xInc, 1, kAxisVertical, 1, labels, grid,
                           distanceCaption, Canvas, ml, mt, false);
    DrawTimeDistanceAxes(ml, mt - kAxisGap, w, h, oy, ey, yu, yInc, -1, kAxisHorizontal, 1, labels, timeGrid,
                         timeCaption, Canvas, ml, mt, false);
  } else if (flip) {
    DrawTimeDistanceAxes(ml, mt + h + kAxisGap, w, h, ox, ex, xu, xInc, 1, kAxisHorizontal, 1, labels, grid,
                         distanceCaption, Canvas, ml, mb, false);
    DrawTimeDistanceAxes(ml - kAxisGap, mt, w, h, oy, ey, yu, yInc, 1, kAxisVertical, -1, labels, timeGrid,
                         timeCaption, Canvas, ml, mb, false);
  } else if (Plot.FlipXAxis) {
    DrawTimeDistanceAxes(ml, mt - kAxisGap, w, h, ox, ex, xu, xInc, -1, kAxisHorizontal, -1, labels, grid,
                         distanceCaption, Canvas, ml, mt, false);
    DrawTimeDistanceAxes(ml - kAxisGap, mt, w, h, oy, ey, yu, yInc, 1, kAxisVertical, 1, labels, timeGrid,
                         timeCaption, Canvas, ml, mt, false);
  } else {
    DrawTimeDistanceAxes(ml, mt - kAxisGap, w, h, ox, ex, xu, xInc, -1, kAxisHorizontal, 1, labels, grid,
                         distanceCaption, Canvas, ml, mt, false);
    DrawTimeDistanceAxes(ml - kAxisGap, mt, w, h, oy, ey, yu, yInc, 1, kAxisVertical, 1, labels, timeGrid,
                         timeCaption, Canvas, ml, mt, false);
  }

  if (!depth) return;
  // f converts a value on the time axis to depth. For a real time axis it is half the velocity,
  // since the time covers the way down and back: a velocity of 0.1 with a distance factor of 1
  // gives 0.05, so 200 becomes 10. Otherwise f stays 1 and the values are shown unchanged.
  float f = 1;
  if (Profile.TimeAxisIsTime) {
    float distanceFactor = 1, timeFactor = 1;
    DimensionFactors(distanceFactor, timeFactor, Profile.VelocityUnit, true);
    f = Plot.MediumVelocity * 0.5f * distanceFactor;
  }
  // A working copy: drawing the depth axis changes no stored increment.
  float depthInc = (Plot.ManualAxisIncrements && Slots.DepthAxisIncrement[1] > 0) ? Slots.DepthAxisIncrement[1]
                                                                                      : yInc * f;
  std::string title;
  BuildDepthAxisTitle(title, Profile.TimeAxisIsTime, 1);
  const int mtFor = flip ? mb : mt;
  // The nonlinear axis is drawn only in the unrotated, unflipped layout and gets the time limits
  // and f separately. The other layouts use a linear scale, whose limits and units per pixel are
  // multiplied by f beforehand.
  if (Plot.NonLinearDepthAxis && !rotated && !flip) {
    DrawDepthAxis(ml + w + kAxisGap, mt, w, h, oy, ey, yu, f, depthInc, -1, kAxisVertical, 1, labels, grid, title,
                  Canvas, ml, mt, false);
  } else if (rotated) {
    DrawTimeDistanceAxes(ml, mt + h + kAxisGap, w, h, oy * f, ey * f, yu * f, depthInc, 1, kAxisHorizontal, 1,
                         labels, grid, title, Canvas, ml, mt, false);
  } else if (flip) {
    DrawTimeDistanceAxes(ml + w + kAxisGap, mt, w, h, oy * f, ey * f, yu * f, depthInc, -1, kAxisVertical, -1,
                         labels, grid, title, Canvas, ml, mtFor, false);
  } else if (ElevationAxisSet()) {
    // Depth below the reference becomes elevation: r = 50 and depths from 0 to 20 give an axis
    // from 30 to 50.
    DrawTimeDistanceAxes(ml + w + kAxisGap, mt, w, h, r - ey * f, r - oy * f, yu * f, depthInc, -1, kAxisVertical,
                         -1, labels, grid, title, Canvas, ml, mt, false);
  } else {
    DrawTimeDistanceAxes(ml + w + kAxisGap, mt, w, h, oy * f, ey * f, yu * f, depthInc, -1, kAxisVertical, 1,
                         labels, grid, title, Canvas, ml, mt, false);
  }
}

void DrawProfileColorLegend(QImage& ColorBarsImage, int Slot, bool ShowColorBar) {
  if (!ShowColorBar || ColorBarsImage.isNull() || (Slot != 1 && Slot != 7)) return;
  QPainter p(&ColorBarsImage);
  const QColor background = Slot == 1 ? ColorValueToQColor(kColorButtonFace) : QColor(Qt::white);
  DrawColorBar(p, background, 0, 0, ColorBarsImage.width(), ColorBarsImage.height(), "AMPLITUDE");
}
