#pragma once
// Drawing of the velocity adaptation objects and the drill cores over profile
// pictures, shared by the 2D window, printing and the CMP velocity window.
#include <QImage>
#include <QPainter>
#include <cstdint>

#include "core/AdaptationFiles.h"

// Where a picture's data lie: units per pixel, the data window and the margins.
struct TOverlayGeometry {
  float XUnitsPerPixel = 0, YUnitsPerPixel = 0;
  double PlotOriginX = 0, PlotEndX = 0, PlotOriginY = 0, PlotEndY = 0;
  float TraceIncrement = 0;
  int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  int Width = 0, Height = 0;
};
// The geometry line slot Slot's picture of the given size was drawn with.
TOverlayGeometry SlotOverlayGeometry(int Slot, int Width, int Height);

// Pixel of a profile point (x along the distance axis, y along the time axis).
void ProfilePointToPixel(const TOverlayGeometry& G, double X, double Y, int32_t& Column, int32_t& Row);

// One object; PenWidth 2 with a label for the list, 1 without for the preview.
// Preview draws segments in the font colour.
void DrawAdaptationObject(QPainter& Canvas, const TAdaptationObject& Object, int32_t Index,
                          const TOverlayGeometry& G, int PenWidth, bool Label, bool Preview = false);
// Applies the request (add, remove, change), then draws every object on the
// line the request's TargetLine shows it on. Slot 1's units stay current.
void DrawAdaptationObjects(const TAdaptationRequest& Request, QImage& Image1, QImage& Image2);
// The curve a click at (X, T) would set, into the picture of the request's Slot.
void DrawActualAdaptation(const TAdaptationRequest& Request, QImage& Image1, QImage& Image2);

// The cores with layers as bars over a picture whose data area starts at row
// Top; TimeAxis false when the vertical axis is depth. With HitTest the layer
// under (X, Y) comes back in HitCore / HitLayer (0 when none). Fills zero
// interval velocities and recomputes mean velocities and layer times.
void DrawCoreData(QPainter& Canvas, const TOverlayGeometry& G, int32_t X, int32_t Y, int32_t Top, bool HitTest,
                  int32_t& HitCore, int32_t& HitLayer, bool TimeAxis);
void DrawCoreData(QImage& Image, int Slot, int32_t X, int32_t Y, int32_t Top, bool HitTest, int32_t& HitCore,
                  int32_t& HitLayer, bool TimeAxis);
