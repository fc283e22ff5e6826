#pragma once
// Marks drawn over a finished profile picture: trace-range and trace-position
// boxes, the edit-value table of the processing dialogs, and the marker of the
// trace read last (header-marker box or comment text). They use the geometry
// of the picture's line slot (Slots.View[slot], the plot margins) and leave the
// painter's pen black and brush white (the edit-value drawings: clear).
//
// Routines that take a painter and a size draw on any surface; the QImage
// overloads open their own painter (palettised images become RGB32 first).
#include <QImage>
#include <QPainter>
#include <cstdint>

#include "state/DisplaySettings.h"

// Two 10-pixel boxes just above the data area at the two traces: aqua and red
// in WiggleColor when Active, white (erasing) otherwise.
void DrawTraceRangeMarkers(QPainter& Canvas, int32_t FirstTrace, int32_t LastTrace, bool Active, int Slot);
void DrawTraceRangeMarkers(QImage& Image, int32_t FirstTrace, int32_t LastTrace, bool Active, int Slot);

// A box just below the top margin at the trace (aqua when Selected); nothing
// for a trace below 1 or a column outside the data columns.
void DrawTracePositionMark(QPainter& Canvas, int ImageWidth, int ImageHeight, int32_t Trace, int Slot,
                           bool Selected);
void DrawTracePositionMark(QImage& Image, int32_t Trace, int Slot, bool Selected);

// A box (or circle) filled with BrushColor, its top VerticalOffset pixels
// below the top margin.
void DrawTracePositionSymbol(QPainter& Canvas, int ImageWidth, int ImageHeight, int32_t Trace, int Slot,
                             bool Circle, int32_t VerticalOffset, TColorValue BrushColor);
void DrawTracePositionSymbol(QImage& Image, int32_t Trace, int Slot, bool Circle, int32_t VerticalOffset,
                             TColorValue BrushColor);

// The edit-value table as crosses in the SymbolFont colour; Join links them,
// ExtendToEdges runs the curve on to the left and right edges, FillAbove /
// FillBelow hatch the area between the curve and the top / bottom edge.
void DrawEditValueCurve(QImage& Image, int Slot, bool Join, bool ExtendToEdges, bool FillAbove, bool FillBelow);
// The edit-value table as crosses (first and last boxed) closed into one
// hatched polygon. The two trailing switches are accepted and not used.
void DrawEditValuePolygon(QImage& Image, int Slot, bool Join, bool Unused1, bool Unused2);

// The marker of CurrentTraceHeader in a 3D cut window: X0 is the column of
// DistanceOrigin, Y the top of the marker, LineLength the construction-change
// line. Selected has no visible effect.
void DrawTraceMarkerInCut(QPainter& Canvas, int32_t Trace, int32_t X0, float UnitsPerPixel, float DistanceOrigin,
                          float FirstDistance, bool Selected, int32_t LineLength, int32_t Y);

// The marker of CurrentTraceHeader over a 2D profile image of Slot;
// FarDistance is the distance at the far edge (used with FlipXAxis).
// Selected has no visible effect.
void DrawTraceMarkerInImage(QPainter& Canvas, int32_t Trace, int Slot, float UnitsPerPixel, float FarDistance,
                            float DistanceOrigin, bool Selected, int32_t LineLength);
void DrawTraceMarkerInImage(QImage& Image, int32_t Trace, int Slot, float UnitsPerPixel, float FarDistance,
                            float DistanceOrigin, bool Selected, int32_t LineLength);

// The marker of CurrentTraceHeader in a picture of PlotProfileInForm: trace
// TraceIndex + FirstTraceOffset, a small box (with an "X" when Cross) or the
// comment text at the row of the first sample.
void DrawTraceMarkerOnCanvas(QPainter& Canvas, int32_t TraceIndex, int32_t FirstTraceOffset, int Slot, bool Cross);

// The cross of the symbol font at (x, y), half size the height of "x" / 6;
// the pen is black afterwards.
void DrawCrossMark(QPainter& painter, int x, int y);
