/*
 * Turns trace numbers, distances and times into pixels of an already plotted picture and draws
 * markers, symbols and edit-value curves there. The geometry comes from the shared Slots, Profile
 * and Plot state, so that must still describe the picture being drawn on. The image versions first
 * make the image paintable, then open a painter and mostly hand over to the painter versions. The
 * header-marker routines take the marker, and on request the distance, from CurrentTraceHeader, so
 * the trace has to be read before the call. The edit-value routines save the strip left of the
 * data area first and put it back last.
 */
#include <QBrush>
#include <QFontMetrics>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <string>

#include "display/Overlays.h"
#include "core/ProjectFolders.h"
#include "core/ScreenGeometry.h"
#include "core/TextRoutines.h"
#include "core/TraceRecord.h"
#include "display/ColorValue.h"
#include "display/TempBitmapFiles.h"
#include "platform/Numbers.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {

// Upper limit for the columns of edit-value points; rows are not held to it.
constexpr int kMaxCoordinate = 32000;
constexpr int kPolygonCapacity = 65000;
const QColor kAqua(0, 255, 255);
const QColor kYellow(255, 255, 0);

bool ValidSlot(int s) { return s >= 1 && s <= kLineSlots; }

// A zero or broken scale would make every position infinite.
bool UsableScale(double unitsPerPixel) { return std::isfinite(unitsPerPixel) && unitsPerPixel != 0; }

// Far-off positions are held where the rasteriser still copes with them.
int RoundPixel(double v) {
  // NaN must be caught first: clamp would hand it on, because comparisons with it are false, and
  // it has no integer value.
  if (std::isnan(v)) return 0;
  // The limit also leaves ample room in an int for the margins that callers add.
  return RoundToInt(std::clamp(v, -1e6, 1e6));
}

// Trace n lies n - 1 increments after ProfileStart. With start and origin 0, an increment of 0.5,
// 0.25 units per pixel and a left margin of 60, trace 11 is at 5.0, which is 20 pixels, so column
// 80. Callers check slot and scale beforehand.
int TraceColumn(int32_t n, int s) {
  return Slots.PlotMarginLeft + RoundPixel((Profile.ProfileStart - Slots.View[s].PlotOriginX +
                                            double(n - 1) * Profile.TraceIncrement) /
                                           Slots.View[s].XUnitsPerPixel);
}

// With an origin of 10, 0.5 units per pixel and a top margin of 40, time 30 falls on row 80. The Y
// scale must have been checked by the caller.
int TimeRow(double t, int s) {
  return Slots.PlotMarginTop + RoundPixel((t - Slots.View[s].PlotOriginY) / Slots.View[s].YUnitsPerPixel);
}

// One-pixel pens leave out the last pixel of a line, as the original canvas
// does; the cross arms are laid out for that.
QPen ThinPen(const QColor& color) {
  QPen pen(color);
  pen.setWidth(1);
  // Cosmetic keeps the pen one pixel wide under any scaling of the painter.
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

void Line(QPainter& p, int x1, int y1, int x2, int y2) { p.drawLine(QPoint(x1, y1), QPoint(x2, y2)); }

// Outline and fill cover x1 .. x2 - 1 and y1 .. y2 - 1.
void Box(QPainter& p, int x1, int y1, int x2, int y2) { p.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1)); }
// The outline adds one pixel to the rectangle's size, hence the - 1: x - 5 to x + 5 gives a symbol
// 10 pixels wide.
void Ellipse(QPainter& p, int x1, int y1, int x2, int y2) {
  p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

// Text with the top-left corner of its cell at (x, y).
void TextAt(QPainter& p, int x, int y, const std::string& text) {
  // drawText places the baseline, so the ascent moves the text down until its top is at y.
  p.drawText(QPoint(x, y + p.fontMetrics().ascent()), QString::fromStdString(text));
}

// A comment text centred on x with its top at y, on white unless comment
// markers are transparent.
void CommentTextAt(QPainter& p, int x, int y, const std::string& text) {
  // The font is set before the width is measured, otherwise the text would not be centred. Font
  // and pen stay changed on return; callers set the pen again before drawing more and get their
  // font back through restore().
  p.setFont(ProgramFonts.NumberFont.Font);
  p.setPen(ThinPen(ColorValueToQColor(ProgramFonts.NumberFont.Color)));
  p.setBackground(Qt::white);
  p.setBackgroundMode(GlobalSettings.CommentMarkerTransparent == 1 ? Qt::TransparentMode : Qt::OpaqueMode);
  const int width = p.fontMetrics().horizontalAdvance(QString::fromStdString(text));
  TextAt(p, x - width / 2, y, text);
  p.setBackgroundMode(Qt::TransparentMode);
}

bool IsConstructionChange(const std::string& text) {
  return StartsWithText(text, GlobalSettings.ConstructionChangeMarker);
}

// The state every routine leaves behind on the caller's painter.
void LeavePen(QPainter& p) {
  // Called after restore(), so font and background mode are the caller's again while pen and brush
  // are these two.
  p.setPen(ThinPen(Qt::black));
  p.setBrush(Qt::white);
}

// QPainter cannot draw on palettised images, so other formats are converted and the caller's image
// is replaced. This has to happen before a painter is opened on it. A null image is refused.
bool MakePaintable(QImage& image) {
  if (image.isNull()) return false;
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_RGB32);
  return true;
}

// Pen and cross size of the edit-value symbols.
struct SymbolStyle {
  QPen Pen;
  int Arm = 0;        // a
  int Extension = 0;  // e
};

SymbolStyle CurrentSymbolStyle() {
  const QFont& font = ProgramFonts.SymbolFont.Font;
  const QColor color = ColorValueToQColor(ProgramFonts.SymbolFont.Color);
  SymbolStyle s;
  // Only plain bold selects the wide pen; bold together with italic, underline or strike-out still
  // gets the thin one.
  const bool boldOnly = font.bold() && !font.italic() && !font.underline() && !font.strikeOut();
  if (boldOnly) {
    // A wide pen reaches the end point itself.
    s.Pen = QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    s.Extension = 0;
  } else {
    s.Pen = ThinPen(color);
    s.Extension = 1;
  }
  // pointSize() is -1 for a font sized in pixels; its size is then converted at 96 pixels per 72
  // points, so 16 pixels count as 12 points.
  const int size = font.pointSize() > 0 ? font.pointSize() : std::max(0, font.pixelSize() * 72 / 96);
  // Size 12 gives arms of 3 pixels; sizes below 4 give 0.
  s.Arm = size / 4;
  return s;
}

// The extension makes up for the end pixel a thin pen leaves out. With x = 10, a = 3 and e = 1 a
// stroke runs from 7 to 14, and without its last pixel it covers 7 to 13, symmetric about the
// point.
void DrawCross(QPainter& p, QPoint pt, const SymbolStyle& s) {
  const int x = pt.x(), y = pt.y(), a = s.Arm, e = s.Extension;
  Line(p, x - a, y - a, x + a + e, y + a + e);
  Line(p, x - a, y + a, x + a + e, y - a - e);
}

// Collects at most Capacity points; at the limit the last one is replaced.
class PolygonCollector {
 public:
  // At least 2, so the first point is always stored and last() never meets an empty polygon.
  PolygonCollector() : capacity_(std::clamp(Plot.MaxPolygonPoints, 2, kPolygonCapacity)) {}
  // Replacing the last point rather than dropping the new one keeps the closing corner, which is
  // appended at the very end. With a capacity of 4, a fifth point takes the place of the fourth.
  void Append(QPoint pt) {
    if (points_.size() < capacity_) points_.append(pt);
    else points_.last() = pt;
  }
  const QPolygon& Points() const { return points_; }

 private:
  qsizetype capacity_;
  QPolygon points_;
};

void DrawHatched(QPainter& p, const QPolygon& polygon) {
  // Fewer than three points enclose no area; this is also what leaves unjoined values without a
  // hatch.
  if (polygon.size() < 3) return;
  // The pattern leaves gaps through which the picture stays visible. The outline is drawn too,
  // with whatever pen is set.
  p.setBrush(QBrush(ColorValueToQColor(ProgramFonts.SymbolFont.Color), Qt::DiagCrossPattern));
  p.drawPolygon(polygon);
}

// Rows count from 1, and a count outside the table is cut to its limits; a negative one means no
// rows.
int EditValueRowCount() { return std::clamp(EditValueTable.EditValueCount, 0, kMaxEditValues); }

// The plot's place of an edit value: trace along the distance axis, value
// along the time axis.
QPoint EditValuePoint(int32_t n, double v, int s) {
  const PlotSlotView& view = Slots.View[s];
  // Along and across are offsets without margins, so the rotated case can swap them and still add
  // the proper margin to each.
  const int along = RoundPixel((Profile.ProfileStart - view.PlotOriginX + double(n - 1) * Profile.TraceIncrement) /
                               view.XUnitsPerPixel);
  const int across = RoundPixel((v - view.PlotOriginY) / view.YUnitsPerPixel);
  int x = Slots.PlotMarginLeft + along;
  int y = Slots.PlotMarginTop + across;
  if (Plot.PlotRotated90) {
    x = Slots.PlotMarginLeft + across;
    y = Slots.PlotMarginTop + along;
  }
  // The flip sets both coordinates anew, so it overrides the rotation if both are on. Values are
  // measured back from PlotEndY: with an end of 100 and 0.5 units per pixel, value 30 lies 140
  // rows below the top margin.
  if (Plot.PlotFlipYAxis) {
    x = Slots.PlotMarginLeft + along;
    y = Slots.PlotMarginTop + RoundPixel((view.PlotEndY - v) / view.YUnitsPerPixel);
  }
  return {std::min(x, kMaxCoordinate), y};
}

// The strip left of the data area, kept so that nothing drawn over the
// vertical axis stays.
QImage SaveAxisStrip(const QImage& image) {
  QImage strip;
  CopyImageToBitmap(image, strip, TCopyMode::SrcCopy, std::min(Slots.PlotMarginLeft, image.width()), image.height());
  return strip;
}

void RestoreAxisStrip(QPainter& p, const QImage& strip) {
  if (strip.isNull()) return;
  // Source mode overwrites the pixels instead of blending them, so nothing drawn underneath shows
  // through. The normal mode is set again for later drawing.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(0, 0), strip);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace

void DrawTraceRangeMarkers(QPainter& Canvas, int32_t FirstTrace, int32_t LastTrace, bool Active, int Slot) {
  // Returning before save() leaves the painter untouched, pen and brush included.
  if (!ValidSlot(Slot) || !UsableScale(Slots.View[Slot].XUnitsPerPixel)) return;
  const int top = Slots.PlotMarginTop;
  Canvas.save();
  // Inactive markers are painted white in outline and fill, which wipes earlier boxes if the
  // traces and the geometry are the same as then.
  Canvas.setPen(ThinPen(Active ? ColorValueToQColor(Plot.WiggleColor) : QColor(Qt::white)));
  Canvas.setBrush(Active ? kAqua : QColor(Qt::white));
  const int x1 = TraceColumn(FirstTrace, Slot);
  Box(Canvas, x1 - 5, top - 10, x1 + 5, top);
  if (Active) Canvas.setBrush(QColor(Qt::red));
  // The last trace is drawn second, so its red box covers the aqua one where both fall on the same
  // column.
  const int x2 = TraceColumn(LastTrace, Slot);
  Box(Canvas, x2 - 5, top - 10, x2 + 5, top);
  Canvas.restore();
  LeavePen(Canvas);
}

void DrawTraceRangeMarkers(QImage& Image, int32_t FirstTrace, int32_t LastTrace, bool Active, int Slot) {
  // Must come before the painter, because it may replace the image the painter would be working
  // on.
  if (!MakePaintable(Image)) return;
  QPainter p(&Image);
  DrawTraceRangeMarkers(p, FirstTrace, LastTrace, Active, Slot);
}

void DrawTracePositionMark(QPainter& Canvas, int ImageWidth, int ImageHeight, int32_t Trace, int Slot,
                           bool Selected) {
  if (Trace < 1 || !ValidSlot(Slot) || !UsableScale(Slots.View[Slot].XUnitsPerPixel)) return;
  const int x = TraceColumn(Trace, Slot);
  const int y = Slots.PlotMarginTop + 5;
  Canvas.save();
  Canvas.setPen(ThinPen(ColorValueToQColor(Plot.WiggleColor)));
  Canvas.setBrush(Selected ? kAqua : QColor(Qt::white));
  // Only the middle of the box's top edge is tested, so a box near a margin can reach up to 5
  // pixels beyond it.
  if (PointInBox(Slots.PlotMarginLeft, 0, ImageWidth - Slots.PlotMarginRight, ImageHeight, x, y))
    Box(Canvas, x - 5, y, x + 5, y + 10);
  Canvas.restore();
  LeavePen(Canvas);
}

void DrawTracePositionMark(QImage& Image, int32_t Trace, int Slot, bool Selected) {
  if (!MakePaintable(Image)) return;
  QPainter p(&Image);
  DrawTracePositionMark(p, Image.width(), Image.height(), Trace, Slot, Selected);
}

void DrawTracePositionSymbol(QPainter& Canvas, int ImageWidth, int ImageHeight, int32_t Trace, int Slot,
                             bool Circle, int32_t VerticalOffset, TColorValue BrushColor) {
  if (Trace < 1 || !ValidSlot(Slot) || !UsableScale(Slots.View[Slot].XUnitsPerPixel)) return;
  const int x = TraceColumn(Trace, Slot);
  // An offset that puts the top edge outside the image's height fails the test below, and no
  // symbol is drawn.
  const int y = Slots.PlotMarginTop + VerticalOffset;
  Canvas.save();
  Canvas.setPen(ThinPen(ColorValueToQColor(Plot.WiggleColor)));
  Canvas.setBrush(ColorValueToQColor(BrushColor));
  if (PointInBox(Slots.PlotMarginLeft, 0, ImageWidth - Slots.PlotMarginRight, ImageHeight, x, y)) {
    if (Circle) Ellipse(Canvas, x - 5, y, x + 5, y + 10);
    else Box(Canvas, x - 5, y, x + 5, y + 10);
  }
  Canvas.restore();
  LeavePen(Canvas);
}

void DrawTracePositionSymbol(QImage& Image, int32_t Trace, int Slot, bool Circle, int32_t VerticalOffset,
                             TColorValue BrushColor) {
  if (!MakePaintable(Image)) return;
  QPainter p(&Image);
  DrawTracePositionSymbol(p, Image.width(), Image.height(), Trace, Slot, Circle, VerticalOffset, BrushColor);
}

void DrawEditValueCurve(QImage& Image, int Slot, bool Join, bool ExtendToEdges, bool FillAbove, bool FillBelow) {
  if (!ValidSlot(Slot) || !MakePaintable(Image)) return;
  const PlotSlotView& view = Slots.View[Slot];
  if (!UsableScale(view.XUnitsPerPixel) || !UsableScale(view.YUnitsPerPixel)) return;
  // Taken before anything is drawn, as it has to hold the untouched axis.
  const QImage strip = SaveAxisStrip(Image);
  const int left = Slots.PlotMarginLeft, top = Slots.PlotMarginTop;
  const int width = Image.width(), height = Image.height();
  const int rightEdge = std::min(width, kMaxCoordinate);

  QPainter p(&Image);
  const SymbolStyle style = CurrentSymbolStyle();
  p.setPen(style.Pen);
  PolygonCollector polygon;
  // The hatch area starts in a left corner, bottom or top, and ends in the matching right one. If
  // both fills are requested, FillBelow decides.
  polygon.Append(FillBelow ? QPoint(left, height) : QPoint(left, top));

  const int count = EditValueRowCount();
  QPoint previous;
  for (int j = 1; j <= count; ++j) {
    double v = EditValueTable.EditValues[j];
    // With MoveTraces on, the table's values are relative to StartTime and have to be shifted to
    // plot times.
    if (EditValueTable.MoveTraces) v += Profile.StartTime;
    const QPoint pt = EditValuePoint(EditValueTable.EditValueTraceNumbers[j], v, Slot);
    DrawCross(p, pt, style);
    // Curve points enter the polygon only when joined. Three joined values with ExtendToEdges and
    // FillBelow give seven points: bottom left, left edge, the three values, right edge, bottom
    // right.
    if (Join) {
      if (j > 1) {
        Line(p, previous.x(), previous.y(), pt.x(), pt.y());
        polygon.Append(pt);
      }
      // The edges are met at the height of the end point itself, so the
      // extensions stay joined to the curve when it is flipped or rotated.
      if (ExtendToEdges && j == 1) {
        Line(p, left, pt.y(), pt.x(), pt.y());
        polygon.Append(QPoint(left, pt.y()));
        polygon.Append(pt);
      } else if (ExtendToEdges && j == count) {
        Line(p, pt.x(), pt.y(), rightEdge, pt.y());
        polygon.Append(QPoint(rightEdge, pt.y()));
      }
    }
    previous = pt;
  }
  if (FillAbove || FillBelow) {
    polygon.Append(FillBelow ? QPoint(width, height) : QPoint(width, top));
    DrawHatched(p, polygon.Points());
  }
  p.setPen(ThinPen(Qt::black));
  p.setBrush(Qt::NoBrush);
  // Comes last, so that crosses, curve and hatching reaching into the strip are all covered.
  RestoreAxisStrip(p, strip);
}

// Works like DrawEditValueCurve but places points through TraceColumn and TimeRow directly, so
// rotation, flip and MoveTraces do not apply here.
void DrawEditValuePolygon(QImage& Image, int Slot, bool Join, bool /*Unused1*/, bool /*Unused2*/) {
  if (!ValidSlot(Slot) || !MakePaintable(Image)) return;
  const PlotSlotView& view = Slots.View[Slot];
  if (!UsableScale(view.XUnitsPerPixel) || !UsableScale(view.YUnitsPerPixel)) return;
  const QImage strip = SaveAxisStrip(Image);

  QPainter p(&Image);
  const SymbolStyle style = CurrentSymbolStyle();
  p.setPen(style.Pen);
  // Without a brush the boxes around the end points leave the picture inside them visible.
  p.setBrush(Qt::NoBrush);
  PolygonCollector polygon;
  const int count = EditValueRowCount();
  QPoint first, previous;
  for (int j = 1; j <= count; ++j) {
    const int32_t n = EditValueTable.EditValueTraceNumbers[j];
    const int x = std::min(TraceColumn(n, Slot), kMaxCoordinate);
    const QPoint pt(x, TimeRow(EditValueTable.EditValues[j], Slot));
    const int a = style.Arm;
    if (j == 1 || j == count) Box(p, x - a - 2, pt.y() - a - 2, x + a + 2, pt.y() + a + 2);
    DrawCross(p, pt, style);
    if (j == 1) {
      first = pt;
      polygon.Append(pt);
    } else if (Join) {
      Line(p, previous.x(), previous.y(), pt.x(), pt.y());
      polygon.Append(pt);
    }
    previous = pt;
  }
  // With an empty table, first was never set and must not be used. Otherwise the first point is
  // repeated to close the shape: three joined rows give four points, while unjoined rows give only
  // two and no hatch.
  if (count > 0) {
    polygon.Append(first);
    DrawHatched(p, polygon.Points());
  }
  p.setPen(ThinPen(Qt::black));
  p.setBrush(Qt::NoBrush);
  RestoreAxisStrip(p, strip);
}

// The caller supplies scale and origin, so no line slot is needed. Trace matters only while header
// distances are off.
void DrawTraceMarkerInCut(QPainter& Canvas, int32_t Trace, int32_t X0, float UnitsPerPixel, float DistanceOrigin,
                          float FirstDistance, bool /*Selected*/, int32_t LineLength, int32_t Y) {
  if (!UsableScale(UnitsPerPixel)) return;
  const double distance = Plot.UseTraceHeaderDistances
                              ? CurrentTraceHeader.Distance
                              : FirstDistance + double(Trace - 1) * Profile.TraceIncrement;
  const int x = X0 + RoundPixel((distance - DistanceOrigin) / UnitsPerPixel);
  const int32_t marker = CurrentTraceHeader.Marker;
  Canvas.save();
  Canvas.setPen(ThinPen(Qt::black));
  Canvas.setBrush(Qt::white);
  // Markers from 101 up stand for comment texts, lower ones for the plain box. With comment
  // markers switched off, a marker of 101 or more draws nothing, since the other branch takes only
  // values up to 100.
  if (marker >= 101 && Plot.ShowCommentMarker) {
    std::string text;
    ReadCommentText(text, marker);
    if (!text.empty()) {
      CommentTextAt(Canvas, x, Y, text);
      Canvas.setPen(ThinPen(Qt::black));
      if (IsConstructionChange(text)) Line(Canvas, x, Y, x, Y + LineLength);
    }
  } else if (Plot.ShowHeadermarker && marker <= 100) {
    Box(Canvas, x - 5, Y, x + 5, Y + 10);
  }
  Canvas.restore();
  LeavePen(Canvas);
}

void DrawTraceMarkerInImage(QPainter& Canvas, int32_t Trace, int /*Slot*/, float UnitsPerPixel, float FarDistance,
                            float DistanceOrigin, bool /*Selected*/, int32_t LineLength) {
  if (!UsableScale(UnitsPerPixel)) return;
  const double position = Plot.UseTraceHeaderDistances
                              ? CurrentTraceHeader.Distance
                              : Profile.ProfileStart + double(Trace - 1) * Profile.TraceIncrement;
  // On a flipped axis the offset counts back from the far edge: with FarDistance 50, position 48
  // and 0.5 units per pixel the marker is 4 pixels right of the left margin.
  const double offset = Plot.FlipXAxis ? FarDistance - position : position - DistanceOrigin;
  const int x = Slots.PlotMarginLeft + RoundPixel(offset / UnitsPerPixel);
  const int y0 = Slots.PlotMarginTop;
  const int32_t marker = CurrentTraceHeader.Marker;
  Canvas.save();
  Canvas.setPen(ThinPen(Qt::black));
  Canvas.setBrush(Qt::white);
  if (marker >= 101 && Plot.ShowCommentMarker) {
    // The yellow box is drawn before the text is read, so a comment marker with an empty text
    // still shows.
    Canvas.setBrush(kYellow);
    Box(Canvas, x - 5, y0, x + 5, y0 + 10);
    Canvas.setBrush(Qt::white);
    std::string text;
    ReadCommentText(text, marker);
    if (!text.empty()) {
      // The text starts below the box and is kept from starting above the image.
      CommentTextAt(Canvas, x, std::max(0, y0 + 10), text);
      Canvas.setPen(ThinPen(Qt::black));
      if (IsConstructionChange(text)) Line(Canvas, x, y0 + 10, x, y0 + 10 + LineLength);
    }
  } else if (Plot.ShowHeadermarker && marker <= 100) {
    // Setting 1 marks the trace by a dash-dotted line of LineLength pixels, other settings by the
    // box.
    if (GlobalSettings.MarkerTypeSetting == 1) {
      QPen dashed = ThinPen(Qt::black);
      dashed.setStyle(Qt::DashDotLine);
      Canvas.setPen(dashed);
      Line(Canvas, x, y0, x, y0 + LineLength);
    } else {
      Box(Canvas, x - 5, y0, x + 5, y0 + 10);
    }
  }
  Canvas.restore();
  LeavePen(Canvas);
}

void DrawTraceMarkerInImage(QImage& Image, int32_t Trace, int Slot, float UnitsPerPixel, float FarDistance,
                            float DistanceOrigin, bool Selected, int32_t LineLength) {
  if (!MakePaintable(Image)) return;
  QPainter p(&Image);
  DrawTraceMarkerInImage(p, Trace, Slot, UnitsPerPixel, FarDistance, DistanceOrigin, Selected, LineLength);
}

// Unlike the two routines above it does not ask ShowCommentMarker or ShowHeadermarker, so a caller
// that wants those switches obeyed has to test them itself.
void DrawTraceMarkerOnCanvas(QPainter& Canvas, int32_t TraceIndex, int32_t FirstTraceOffset, int Slot, bool Cross) {
  if (!ValidSlot(Slot)) return;
  const PlotSlotView& view = Slots.View[Slot];
  if (!UsableScale(view.XUnitsPerPixel) || !UsableScale(view.YUnitsPerPixel)) return;
  // Both forms are relative to the visible start of the slot. The trace number is summed in 64
  // bits so that index plus offset cannot overflow: index 5 with offset 100 is trace 105, 104
  // increments from ProfileStart.
  const double distance =
      Plot.UseTraceHeaderDistances
          ? CurrentTraceHeader.Distance - Slots.ViewXMin[Slot]
          : Profile.ProfileStart - Slots.ViewXMin[Slot] +
                double(int64_t(TraceIndex) + FirstTraceOffset - 1) * Profile.TraceIncrement;
  const int x = Slots.PlotMarginLeft + RoundPixel(distance / view.XUnitsPerPixel);
  const int y = Slots.PlotMarginTop + RoundPixel((Profile.StartTime - Slots.PlotYMin[Slot]) / view.YUnitsPerPixel);
  const QPen pen = ThinPen(ColorValueToQColor(Plot.WiggleColor));
  Canvas.save();
  Canvas.setPen(pen);
  Canvas.setBrush(Qt::white);
  const int32_t marker = CurrentTraceHeader.Marker;
  if (marker < 101) {
    Box(Canvas, x - 3, y, x + 3, y + 6);
    if (Cross) {
      Canvas.setBackgroundMode(Qt::TransparentMode);
      TextAt(Canvas, x, y + 3, "X");
    }
  } else {
    std::string text;
    ReadCommentText(text, marker);
    if (!text.empty()) {
      CommentTextAt(Canvas, x, y, text);
      // CommentTextAt left its own pen set; the line needs the wiggle colour again.
      Canvas.setPen(pen);
      if (IsConstructionChange(text)) Line(Canvas, x, y, x, y + Slots.CurrentPlotDataHeight);
    }
  }
  Canvas.restore();
  LeavePen(Canvas);
}

// The cross of the symbol font at (x, y): strokes of d = height of "x" / 6.
void DrawCrossMark(QPainter& painter, int x, int y) {
  const QFont& font = ProgramFonts.SymbolFont.Font;
  // Integer division: a height of 12 gives d = 2, and below 6 the cross shrinks to almost a point.
  const int d = QFontMetrics(font).boundingRect("x").height() / 6;
  const bool bold = font.bold() && !font.italic() && !font.underline() && !font.strikeOut();
  const int width = bold ? 2 : 1, e = width == 1 ? 1 : 0;
  const TColorValue c = ProgramFonts.SymbolFont.Color;
  // The colour value holds red in its lowest byte, then green, then blue.
  painter.setPen(QPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), width));
  // The end point of a stroke is not part of it.
  painter.drawLine(QPointF(x - d, y - d), QPointF(x + d + e - 1, y + d + e - 1));
  // Runs upward, so the end corrections change sign in y. With d = 2 the thin pen goes from x - 2
  // to x + 2, the wide one only to x + 1.
  painter.drawLine(QPointF(x - d, y + d), QPointF(x + d + e - 1, y - d - e + 1));
  painter.setPen(QPen(Qt::black, 1));
}
