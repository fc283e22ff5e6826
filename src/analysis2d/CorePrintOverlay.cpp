/*
 * Draws borehole cores and adaptation objects onto a printed page, clipped to its data area. The
 * page frame is first turned into the geometry the window's drawing routines expect, so both
 * outputs share those routines. Units come from the global Profile, which is changed during the
 * drawing and restored at the end.
 */
#include <QPainter>
#include <algorithm>

#include "analysis2d/CorePrintOverlay.h"
#include "display/VelocityOverlays.h"
#include "state/AdaptationState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"

namespace {

TOverlayGeometry PageGeometry(const TPrintOverlayFrame& f) {
  TOverlayGeometry g;
  g.XUnitsPerPixel = f.DistancePerPixel;
  g.YUnitsPerPixel = f.TimePerPixel;
  g.PlotOriginX = f.XStart;
  g.PlotEndX = f.XEnd;
  g.PlotOriginY = f.YMin;
  g.PlotEndY = f.YMax;
  g.TraceIncrement = Profile.TraceIncrement;
  g.MarginLeft = f.DataArea.left();
  g.MarginTop = f.DataArea.top();
  g.Width = f.DataArea.right();
  g.Height = f.DataArea.bottom();
  return g;
}

}  // namespace

void CoreAdaptationPrintOverlay::Draw(QPainter& Canvas, const TPrintOverlayFrame& Frame) {
  const TOverlayGeometry g = PageGeometry(Frame);
  Canvas.save();
  Canvas.setClipRect(Frame.DataArea);
  int32_t hitCore = 0, hitLayer = 0;
  if (ShowCores) {
    // In the layer show's depth section the bars stand at their depths.
    TOverlayGeometry c = g;
    // Origin, end and step are scaled together, so the bars keep the page height: with a scale of
    // 0.05, times 0 to 200 become depths 0 to 10.
    if (Frame.DepthScale > 0) {
      c.PlotOriginY *= Frame.DepthScale;
      c.PlotEndY *= Frame.DepthScale;
      c.YUnitsPerPixel *= Frame.DepthScale;
    }
    DrawCoreData(Canvas, c, 0, 0, c.MarginTop, false, hitCore, hitLayer,
                 Frame.DepthScale <= 0 && Profile.TimeDimension != Profile.DistanceDimension);
  }
  // The loop puts the slot's units into Profile for DrawAdaptationObject; without these copies the
  // line would keep them after printing.
  const Str20 time = Profile.TimeDimension, distance = Profile.DistanceDimension;
  const int width = std::max(1, Frame.Dpi / 150);
  for (int32_t i = 1; ShowAdaptation && i <= Adaptation.AdaptationObjectCount; ++i) {
    const TAdaptationObject& o = Adaptation.AdaptationObjects.Objects[size_t(i)];
    if (o.Slot != Frame.Slot) continue;
    // Keeps the index inside the slot table even when the frame carries a slot number out of
    // range.
    const int slot = std::clamp(o.Slot, 1, kLineSlots);
    Profile.TimeDimension = Slots.View[size_t(slot)].SlotTimeDimensions;
    Profile.DistanceDimension = Slots.View[size_t(slot)].SlotDistanceDimensions;
    DrawAdaptationObject(Canvas, o, i, g, width, true);
  }
  Profile.TimeDimension = time;
  Profile.DistanceDimension = distance;
  Canvas.restore();
}

CoreAdaptationPrintOverlay& InstallCoreAdaptationPrintOverlay() {
  static CoreAdaptationPrintOverlay drawer;
  SetPrintCoreOverlay(&drawer);
  return drawer;
}
