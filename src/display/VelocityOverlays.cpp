/*
 * Draws velocity adaptation curves and drill-core columns over profile images. Each drawing takes
 * a geometry copied from a plot slot, converts profile positions to pixels with it, and subtracts
 * the reduction time where that is switched on. Units, plot flags, fonts and colours come from
 * shared state, so the stored objects are drawn with the profile units switched to each object's
 * slot and put back afterwards. Drawing cores also writes derived velocities and times into the
 * core store, so it is not a read-only pass.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/VelocityOverlays.h"
#include "core/ScreenGeometry.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "display/ColorValue.h"
#include "platform/Numbers.h"
#include "state/AnalysisState.h"
#include "state/CoreState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {

constexpr int kMaxCurvePoints = 65000;

float DirectVelocityFactor() {
  float f = 1, tf = 1;
  std::string caption;
  DimensionFactors(f, tf, caption, true);
  return f;
}

bool FrequencyAxis() { return Profile.TimeDimension == "MHZ" || Profile.TimeDimension == "HZ"; }

double ReducedTime(double t, double x, float f) {
  if (!Plot.PlotUseReductionVelocity) return t;
  // Takes off the travel time from the shot to x at the reduction velocity: t 250 at 20 units from
  // the shot with velocity 0.1 becomes 250 - 200 = 50. A zero velocity leaves t as it is.
  const double vr = double(Plot.MediumVelocity) * f;
  return vr != 0 ? t - std::fabs(x - Profile.ShotPosition) / vr : t;
}

void PrepareImage(QImage& image) {
  // QPainter cannot paint on an indexed image. Conversion replaces the pixel data, so it has to
  // happen before a painter is opened.
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
      image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_RGB32);
}

QColor FontColor(const TProgramFont& font) { return ColorValueToQColor(font.Color); }

// Segment colours wrap through the 100 layer colours.
QColor SegmentColor(int32_t index) {
  // Index 101 gives colour 1; 100 and 0 both give colour 100, and a negative remainder is lifted
  // into range as well.
  int32_t k = index % kLayerCodes;
  if (k <= 0) k += kLayerCodes;
  return ColorValueToQColor(LayerCodes.LayerColors[size_t(k)]);
}

void DrawLabel(QPainter& p, const QString& text, int32_t col, int32_t row) {
  const QFontMetrics m(p.font());
  const int w = m.horizontalAdvance(text), h = m.height();
  // The box is centred on the column and ends 5 pixels above the row, leaving the marked point
  // visible: row 100 and height 12 cover rows 83 to 94.
  const QRect box(col - w / 2, row - 5 - h, w, h);
  p.fillRect(box, ColorValueToQColor(Plot.BackgroundColor));
  p.drawText(box, Qt::AlignCenter, text);
}

std::string VelocityLabel(float v) {
  const float a = std::fabs(v);
  // Large velocities need no decimals and small ones need four: 1500 has none, 25 has two, and 10
  // or less has four.
  return FormatFixed(v, 6, a >= 1000 ? 0 : (a > 10 ? 2 : 4));
}

// Keeps the units of the current profile (slot 1) across drawings in other slots' units.
struct ScopedSlotUnits {
  // The copies are taken when the object is made, so it must exist before the units are changed.
  // The destructor restores them on every way out, exceptions included.
  Str20 time = Profile.TimeDimension, distance = Profile.DistanceDimension;
  ~ScopedSlotUnits() {
    Profile.TimeDimension = time;
    Profile.DistanceDimension = distance;
  }
};

}  // namespace

TOverlayGeometry SlotOverlayGeometry(int Slot, int Width, int Height) {
  // Slots count from 1, and a number outside the range uses the nearest slot. The margins are
  // common to all slots.
  const PlotSlotView& v = Slots.View[size_t(std::clamp(Slot, 1, kLineSlots))];
  TOverlayGeometry g;
  g.XUnitsPerPixel = v.XUnitsPerPixel;
  g.YUnitsPerPixel = v.YUnitsPerPixel;
  g.PlotOriginX = v.PlotOriginX;
  g.PlotEndX = v.PlotEndX;
  g.PlotOriginY = v.PlotOriginY;
  g.PlotEndY = v.PlotEndY;
  g.TraceIncrement = Analysis.SlotTraceIncrement[size_t(std::clamp(Slot, 1, kLineSlots))];
  g.MarginLeft = Slots.PlotMarginLeft;
  g.MarginTop = Slots.PlotMarginTop;
  g.MarginRight = Slots.PlotMarginRight;
  g.MarginBottom = Slots.PlotMarginBottom;
  g.Width = Width;
  g.Height = Height;
  return g;
}

// Divides by both scales, so callers rule out zero beforehand. X 15 with origin 10, 0.25 units per
// pixel and left margin 40 gives column 60; on a rotated plot the x position sets the row instead.
void ProfilePointToPixel(const TOverlayGeometry& G, double X, double Y, int32_t& Column, int32_t& Row) {
  const double dx = (X - G.PlotOriginX) / G.XUnitsPerPixel;
  const double dy = (Plot.PlotFlipYAxis ? G.PlotEndY - Y : Y - G.PlotOriginY) / G.YUnitsPerPixel;
  // The bound of 2e9 stays below the int32 limit, so the conversion is defined and there is room
  // for the margin added next.
  auto px = [](double v) { return int32_t(std::clamp(RoundHalfEven(v), -2.0e9, 2.0e9)); };
  if (Plot.PlotRotated90) {
    Row = px(dx) + G.MarginTop;
    Column = px(dy) + G.MarginLeft;
  } else {
    Column = px(dx) + G.MarginLeft;
    Row = px(dy) + G.MarginTop;
  }
  Column = std::min(Column, int32_t(32000));
}

void DrawAdaptationObject(QPainter& p, const TAdaptationObject& o, int32_t Index, const TOverlayGeometry& G,
                          int PenWidth, bool Label, bool Preview) {
  const float f = DirectVelocityFactor();
  const double vp = double(o.Velocity) * f;
  const double t0 = o.Time;
  // On a frequency axis only kind 2 is drawn. The next line lets kinds 2, 3 and 5 through without
  // a positive velocity, as their formulas do not need one.
  if (FrequencyAxis() && o.Kind != 2) return;
  if (vp <= 0 && o.Kind != 2 && o.Kind != 3 && o.Kind != 5) return;
  if (G.XUnitsPerPixel <= 0 || G.YUnitsPerPixel <= 0 || t0 < 0) return;
  const TProgramFont& font = o.Kind == 4 ? ProgramFonts.NumberFont : ProgramFonts.SymbolFont;
  QPen pen(FontColor(font), PenWidth);
  p.setFont(font.Font);
  auto inside = [&](int32_t c, int32_t r) {
    return c >= G.MarginLeft && c <= G.Width && r >= G.MarginTop && r <= G.Height;
  };
  int32_t labelCol = 0, labelRow = 0;
  if (o.Kind == 3 || o.Kind == 5) {
    // A preview is passed index 0, which would pick a segment colour, so it keeps the font's
    // colour.
    if (o.Kind == 5 && !Preview) pen.setColor(SegmentColor(Index));
    p.setPen(pen);
    int32_t c1, r1, c2, r2;
    // For kinds 3 and 5, Radius and Angle hold the distance and time of one end, while Distance
    // and Time hold the other. The label goes to the middle of the line.
    ProfilePointToPixel(G, o.Radius, ReducedTime(o.Angle, o.Radius, f), c1, r1);
    ProfilePointToPixel(G, o.Distance, ReducedTime(t0, o.Distance, f), c2, r2);
    if (std::abs(c2) <= 100000 && std::abs(r2) <= 100000) p.drawLine(c1, r1, c2, r2);
    labelCol = (c1 + c2) / 2;
    labelRow = (r1 + r2) / 2;
  } else if (o.Kind == 4) {
    ProfilePointToPixel(G, o.Distance, ReducedTime(t0, o.Distance, f), labelCol, labelRow);
  } else {
    p.setPen(pen);
    // Apart from kind 2, h is the one-way time, lengthened by the radius: time 100, velocity 0.1
    // and radius 1 give 50 + 10 = 60.
    double h = o.Kind == 2 ? t0 : t0 / 2;
    if (o.Kind != 2 && vp > 0) h += o.Radius / vp;
    double a = 1;
    if (o.Kind == 1) a = 0.25;
    else if (o.Kind == 0 && std::fabs(o.Angle) < 89.99f) a = std::pow(std::sin(o.Angle * M_PI / 180), 2);
    const double S = Profile.SourceReceiverDistance;
    std::vector<QPoint> points;
    // One point per trace increment on both sides of the object, so at most 2 * Width + 1 points.
    for (int32_t j = -o.Width; j <= o.Width && int(points.size()) < kMaxCurvePoints; ++j) {
      const double dx = double(j) * G.TraceIncrement;
      double t;
      if (o.Kind == 2) {
        // Here velocity acts as a slope, multiplied on a frequency axis and divided on a time
        // axis. A negative value tilts the line the other way, and zero on a time axis makes it
        // level.
        if (FrequencyAxis()) t = t0 + vp * dx;
        else t = vp != 0 ? t0 + dx / vp : t0;
      } else if (o.Kind == 1) {
        t = 2 * std::sqrt(h * h + 0.25 * dx * dx / (vp * vp));
      } else {
        // With a source-receiver distance the path has two unequal legs, one from each end of the
        // spread; at distance 0 both formulas agree.
        if (Adaptation.UseSRDistance)
          t = std::sqrt(h * h + a * (dx - S / 2) * (dx - S / 2) / (vp * vp)) +
              std::sqrt(h * h + a * (dx + S / 2) * (dx + S / 2) / (vp * vp));
        else
          t = 2 * std::sqrt(h * h + a * dx * dx / (vp * vp));
        // Takes back the time added for the radius, so the apex returns to the object's time. With
        // h 60, radius 1, velocity 0.1 and a = 1, dx 0 gives 120 - 20 = 100 and dx 8 gives 2 *
        // sqrt(3600 + 6400) - 20 = 180.
        if (vp > 0) t -= 2 * o.Radius / vp;
      }
      const double x = double(o.Distance) + dx;
      int32_t c, r;
      ProfilePointToPixel(G, x, ReducedTime(t, x, f), c, r);
      // Points outside the plot are left out, and the remaining ones are joined in order.
      if (inside(c, r)) points.emplace_back(c, r);
    }
    if (points.size() > 1) p.drawPolyline(points.data(), int(points.size()));
    else if (points.size() == 1) p.drawPoint(points[0]);
    ProfilePointToPixel(G, o.Distance, ReducedTime(t0, o.Distance, f), labelCol, labelRow);
  }
  if (Label) {
    p.setPen(QPen(pen.color(), PenWidth));
    DrawLabel(p, QString::fromStdString(VelocityLabel(o.Velocity)), labelCol, labelRow);
  }
}

void DrawAdaptationObjects(const TAdaptationRequest& Request, QImage& Image1, QImage& Image2) {
  // The requested object joins the list first, so the loop draws it along with the earlier ones.
  AddAdaptationObject(Request);
  ScopedSlotUnits keep;
  PrepareImage(Image1);
  PrepareImage(Image2);
  for (int32_t i = 1; i <= Adaptation.AdaptationObjectCount; ++i) {
    const TAdaptationObject& o = Adaptation.AdaptationObjects.Objects[size_t(i)];
    const int slot = std::clamp(o.Slot, 1, kLineSlots);
    // Must precede the drawing call, which reads the time dimension to tell a frequency axis from
    // a time axis.
    Profile.TimeDimension = Slots.View[size_t(slot)].SlotTimeDimensions;
    Profile.DistanceDimension = Slots.View[size_t(slot)].SlotDistanceDimensions;
    // Image1 shows the slot that is the target line, whichever number it has, and Image2 takes
    // everything else. The geometry goes with the image, not with the object's own slot.
    const bool first = (o.Slot == 1 && Request.TargetLine == 1) || (o.Slot == 2 && Request.TargetLine == 2);
    QImage& image = first ? Image1 : Image2;
    if (image.isNull()) continue;
    QPainter p(&image);
    DrawAdaptationObject(p, o, i, SlotOverlayGeometry(first ? 1 : 2, image.width(), image.height()), 2, true);
  }
}

void DrawActualAdaptation(const TAdaptationRequest& Request, QImage& Image1, QImage& Image2) {
  QImage& image = Request.Slot == 2 ? Image2 : Image1;
  if (image.isNull()) return;
  PrepareImage(image);
  const TAdaptationObject o = AdaptationObjectOfRequest(Request);
  QPainter p(&image);
  // A thin, unlabelled preview: the object is built from the request but not added to the list.
  DrawAdaptationObject(p, o, 0, SlotOverlayGeometry(Request.Slot, image.width(), image.height()), 1, false, true);
}

void DrawCoreData(QPainter& p, const TOverlayGeometry& G, int32_t X, int32_t Y, int32_t Top, bool HitTest,
                  int32_t& HitCore, int32_t& HitLayer, bool TimeAxis) {
  // Without a hit test both results keep the caller's values; with one, 0 means that nothing was
  // hit, also when the function returns early.
  if (HitTest) {
    HitCore = 0;
    HitLayer = 0;
  }
  if (G.XUnitsPerPixel <= 0 || G.YUnitsPerPixel <= 0 || Plot.PlotRotated90) return;
  const float f = DirectVelocityFactor();
  const int bar = GlobalSettings.CoreBarSize;
  for (int32_t c = 1; c <= kMaxCores && c < int32_t(Cores.CoreStore.size()); ++c) {
    TCoreRecord& core = Cores.CoreStore[size_t(c)];
    if (core.LayerCount <= 0) continue;
    // These run from layer to layer: s is the summed thickness, h the offset of the core's top, b
    // the top edge of the layer at hand, and sumTime the one-way travel time.
    double s = 0, h = 0, b = 0, sumTime = 0;
    for (int32_t k = 1; k <= std::min(core.LayerCount, kMaxCoreLayers); ++k) {
      const int code = GlobalSettings.CoreQuality == 2 ? core.QualityCode[size_t(k)] : core.LayerCode[size_t(k)];
      const int colour = std::clamp(code, 1, kLayerCodes);
      s += core.Thickness[size_t(k)];
      // The first layer fixes the starting height for the whole core. A reference text that does
      // not parse leaves Z as the offset, and on a time axis the offset becomes a two-way time.
      if (k == 1 && Plot.PlotShowDepthAxis && core.Z != 0) {
        double e = core.Z;
        double reference = 0;
        if (Plot.ElevationAxis && Plot.ElevationAxisEnabled && TryParseReal(Plot.ElevationReferenceText, reference))
          e = reference - core.Z;
        const double vr = double(Plot.MediumVelocity) * f;
        h = TimeAxis ? (vr > 0 ? 2 * e / vr : 0.0) : e;
        b = h;
      }
      double x = core.X;
      if (GlobalSettings.CoreUseXYTraceHeaderCoordinates && core.TraceNumber > 0)
        x = Profile.ProfileStart + double(core.TraceNumber - 1) * Profile.TraceIncrement;
      const double px = (Plot.FlipXAxis ? G.PlotEndX - x : x - G.PlotOriginX) / G.XUnitsPerPixel;
      float& vi = core.IntervalVelocity[size_t(k)];
      // A missing interval velocity is filled in permanently, so a later change of the adaptation
      // velocity no longer reaches this layer.
      if (vi == 0) vi = Adaptation.AdaptationVelocity;
      if (vi > 0) sumTime += core.Thickness[size_t(k)] / vi;
      // The mean is total thickness over total time. Two layers of thickness 1 with velocities 0.1
      // and 0.05 take 10 + 20 = 30, so the mean is 2 / 30, and with factor 1 the two-way time is
      // 60.
      core.MeanVelocity[size_t(k)] = sumTime > 0 ? float(s / sumTime) : vi;
      const double mv = double(core.MeanVelocity[size_t(k)]) * f;
      core.LayerTime[size_t(k)] = mv > 0 ? float(2 * s / mv) : 0.0f;
      double t = TimeAxis ? double(core.LayerTime[size_t(k)]) : s;
      t = ReducedTime(t, x, f);
      t += h;
      const double yTop = (Plot.PlotFlipYAxis ? G.PlotEndY - b : b - G.PlotOriginY) / G.YUnitsPerPixel;
      const double yBottom = (Plot.PlotFlipYAxis ? G.PlotEndY - t : t - G.PlotOriginY) / G.YUnitsPerPixel;
      // Positions far off the image are dropped before rounding, which would be undefined for
      // values beyond int32.
      if (std::fabs(px) <= 100000 && std::fabs(yTop) <= 100000 && std::fabs(yBottom) <= 100000) {
        TRect rect;
        rect.Left = int32_t(RoundHalfEven(px)) + G.MarginLeft - bar / 2;
        rect.Right = rect.Left + bar;
        rect.Top = int32_t(RoundHalfEven(yTop)) + Top;
        rect.Bottom = int32_t(RoundHalfEven(yBottom)) + Top;
        TRect quality{rect.Right, rect.Top, rect.Right + bar, rect.Bottom};
        // A later hit overwrites an earlier one, so where cores overlap the one drawn on top is
        // reported.
        if (HitTest && PointInRect(rect, X, Y)) {
          HitCore = c;
          HitLayer = k;
        }
        const QColor fill = ColorValueToQColor(LayerCodes.LayerColors[size_t(colour)]);
        const bool hatched = Cores.SelectedCore == c && Cores.SelectedCoreLayer == k;
        p.setBrush(QBrush(fill, hatched ? Qt::DiagCrossPattern : Qt::SolidPattern));
        p.setPen(QPen(GlobalSettings.ShowCoreBorderSetting != 0 ? QColor(Qt::black) : fill, 1));
        auto drawClipped = [&](TRect r) {
          bool outside = false;
          ClipRectToArea(G.MarginLeft, Top, G.Width - G.MarginRight, G.Height - G.MarginBottom, r, outside);
          if (outside) return;
          // A flipped y axis puts Top below Bottom, hence the minimum and maximum. A QRect built
          // from two points includes both, so 1 is taken off the right and bottom.
          p.drawRect(QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                           QPoint(std::max(r.Left, r.Right) - 1, std::max(r.Top, r.Bottom) - 1)));
        };
        drawClipped(rect);
        // Setting 1 adds a second bar for the quality beside the layer bar, whereas setting 2
        // colours the layer bar itself by quality.
        if (GlobalSettings.CoreQuality == 1) {
          const int q = core.QualityCode[size_t(k)];
          const QColor qc = q == 2 ? QColor(Qt::yellow) : (q == 3 ? QColor(Qt::red) : QColor(Qt::white));
          p.setBrush(qc);
          p.setPen(QPen(GlobalSettings.ShowCoreBorderSetting != 0 ? QColor(Qt::black) : qc, 1));
          drawClipped(quality);
        }
        if (k == 1 && GlobalSettings.ShowCoreLabelSetting != 0) {
          p.setPen(FontColor(ProgramFonts.NumberFont));
          p.setFont(ProgramFonts.NumberFont.Font);
          // The label leaves out the first four characters of the name, and a name of four or
          // fewer gives an empty label.
          const QString label = QString::fromStdString(core.Name.size() > 4 ? core.Name.substr(4) : "");
          const QFontMetrics m(p.font());
          const int w = m.horizontalAdvance(label);
          p.setBrush(Qt::NoBrush);
          p.drawText(QRect((rect.Left + rect.Right) / 2 - w / 2, rect.Top, w, m.height()), Qt::AlignCenter, label);
        }
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
      }
      // The next layer starts where this one ends, even if this one was too far off to be drawn.
      b = t;
    }
  }
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
}

void DrawCoreData(QImage& Image, int Slot, int32_t X, int32_t Y, int32_t Top, bool HitTest, int32_t& HitCore,
                  int32_t& HitLayer, bool TimeAxis) {
  // A null image returns before the hit results are reset, so they keep the caller's values.
  if (Image.isNull()) return;
  PrepareImage(Image);
  QPainter p(&Image);
  DrawCoreData(p, SlotOverlayGeometry(Slot, Image.width(), Image.height()), X, Y, Top, HitTest, HitCore, HitLayer,
               TimeAxis);
}
