/*
 * Draws one prepared trace as a line, as filled lobes or as a column of rectangles. All three
 * routines build the same geometry helper, which turns trace and sample positions into unrotated
 * pixels and then places them for a rotated or flipped plot. Sample values come from the shared
 * display trace and the distance and record number from the current trace header, so both must be
 * loaded for this trace before a call. Plot settings are read afresh at each call.
 */
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "display/TraceDrawing.h"
#include "core/TraceRecord.h"
#include "display/ColorIndex.h"
#include "display/ColorValue.h"
#include "display/DisplayTrace.h"
#include "state/LayerCodes.h"

namespace {

// The colour of a layer code 1..100, as the layer show draws it.
TColorValue layerColor(int code) { return LayerCodes.LayerColors[size_t(code)]; }

// Pixel coordinates from data coordinates; a zero scale or absurd value must
// not make the rounding undefined.
int RoundPixel(double v) {
  // NaN would pass through the clamp, and converting it or a huge value to int is undefined. The
  // bound of 1e9 also leaves room for adding the margins.
  if (std::isnan(v)) return 0;
  return int(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}

// Wraps trace numbers into 1..100, also below 1: trace 101 gives 1, trace 0 gives 100.
int LayerCode(int traceNumber) { return ((traceNumber - 1) % 100 + 100) % 100 + 1; }

int PointLimit() { return std::max(2, std::min(65000, Plot.MaxPolygonPoints)); }

// The geometry every routine shares: trace position, sample positions,
// clamping and the placement of a point on the canvas.
class TraceGeometry {
 public:
  // Keeps a reference to the parameters, which must outlive the object. Without header distances,
  // trace 11 with increment 0.5, origin and start 0, 0.25 units per pixel and Left 40 lies at 40 +
  // 10 * 0.5 / 0.25 = 60. A flipped x axis is mirrored here for printers only: with an extent of
  // 400 that 60 becomes 440 - 20 = 420.
  TraceGeometry(const QPainter& canvas, const TraceDrawParams& p) : p_(p) {
    printer_ = canvas.device() && canvas.device()->devType() == QInternal::Printer;
    rotated_ = Plot.PlotRotated90;
    if (Plot.UseTraceHeaderDistances)
      x0_ = p.Left + RoundPixel((CurrentTraceHeader.Distance - p.OriginX) / p.XUnitsPerPixel);
    else
      x0_ = p.Left + RoundPixel((double(p.TraceNumber + p.TraceOffset - 1) * p.TraceIncrement + p.ProfileStart -
                                 p.OriginX) / p.XUnitsPerPixel);
    if (Plot.FlipXAxis && printer_) x0_ = (p.Left + p.ExtentAcross) - (x0_ - p.Left);
  }
  int X0() const { return x0_; }
  int ClampX(int x) const {
    return std::clamp(x, p_.Left, p_.Left + std::max(p_.ExtentAcross, 0));
  }
  // y of a position counted in samples from the start time.
  int Y(double samples) const {
    return p_.Top + RoundPixel((double(p_.StartTime) - p_.OriginTime +
                                samples * p_.TimeIncrement * p_.Step) / p_.YUnitsPerPixel);
  }
  QPoint Place(int x, int y) const {
    // Rotation swaps the axes and takes precedence, so FlipVertical has no effect on a rotated
    // plot. Clamping must be done before this step, while x still means across the traces.
    if (rotated_) return QPoint(y, x);
    if (p_.FlipVertical) return QPoint(x, 2 * p_.Top + p_.ExtentAlong - y);
    return QPoint(x, y);
  }
  bool Rotated() const { return rotated_; }
  // Element of the display trace for sample k, or -1 when it is skipped.
  int Element(int k) const {
    // The display trace counts from 1, and 64-bit arithmetic keeps a large offset from overflowing
    // before the range test.
    const int64_t e = int64_t(p_.SampleOffset) - 1 + k;
    return e >= 1 && e < kFilterArrayLength ? int(e) : -1;
  }

 private:
  const TraceDrawParams& p_;
  bool printer_ = false;
  bool rotated_ = false;
  int x0_ = 0;
};

float Value(int element) { return DisplayTrace.DisplayTraceData[size_t(element)]; }

QColor TableColorOfSample(int k, int sampleOffset, int& colorIndex) {
  GetSampleColorIndex(k, colorIndex, sampleOffset, false, 0, 0);
  return ColorOfIndex(colorIndex);
}

}  // namespace


int WiggleExcursion(float v) {
  // With normalisation the clip is a percentage of the scale: scale 50, clip 80 and value 1 give
  // 50, limited to 50 * 0.01 * 80 = 40 pixels. Otherwise the clip is itself a number of pixels.
  // The negated comparison also catches NaN, which is drawn on the zero line.
  if (Plot.PlotTraceNormalize) {
    double a = double(Plot.WiggleScaleNorm) * v;
    if (!(std::fabs(a) <= 1e10)) a = 0;
    const double limit = std::fabs(Plot.WiggleScaleNorm * 0.01 * Plot.WiggleClip);
    return RoundPixel(std::clamp(a, -limit, limit));
  }
  double a = double(v) * Plot.WiggleScale;
  if (!(std::fabs(a) <= 1e10)) a = 0;
  int e = RoundPixel(a);
  const int clip = std::abs(Plot.WiggleClip);
  if (std::abs(e) > clip) e = e > 0 ? clip : -clip;
  return e;
}

float WiggleScaleOfAmplitudes(double TypicalMagnitude) {
  // A typical magnitude of 250 gives 0.004. NaN fails the comparison, and a magnitude so tiny that
  // its reciprocal overflows a float is turned to 0 below.
  const float scale = TypicalMagnitude > 0 ? float(1.0 / TypicalMagnitude) : 0.0f;
  return std::isfinite(scale) ? scale : 0.0f;
}

void DrawWiggleTrace(QPainter& Canvas, const TraceDrawParams& P) {
  const TraceGeometry g(Canvas, P);
  TColorValue color = Plot.WiggleColor;
  if (Plot.UseSecColorForIkomp2 && CurrentTraceHeader.FieldRecordNumber == 2) color = Plot.SecondWiggleColor;
  // The last matching choice wins: layer colours override the second wiggle colour, which
  // overrides the normal one.
  if (Plot.UseLayerShowColors) color = layerColor(LayerCode(P.TraceNumber));
  Canvas.save();
  Canvas.setPen(QPen(ColorValueToQColor(color), 0));
  Canvas.setBrush(Qt::NoBrush);
  const int limit = PointLimit();
  QPolygon points;
  points.reserve(std::min(limit, std::max(P.Count, 0)));
  for (int k = 1; k <= P.Count; ++k) {
    const int e = g.Element(k);
    if (e < 0) continue;
    const QPoint pt = g.Place(g.ClampX(g.X0() + WiggleExcursion(Value(e))), g.Y(k - 1 + P.SampleOffset - 1));
    if (points.size() >= limit) {
      // A full list is drawn; the next piece starts at this point.
      Canvas.drawPolyline(points);
      points.clear();
    }
    points.append(pt);
    if (Plot.ShowSinglePoints) {
      Canvas.drawLine(pt.x() - 2, pt.y(), pt.x() + 1, pt.y());
      Canvas.drawLine(pt.x(), pt.y() - 2, pt.x(), pt.y() + 1);
    }
  }
  if (points.size() > 1) Canvas.drawPolyline(points);
  else if (points.size() == 1) Canvas.drawPoint(points[0]);
  Canvas.restore();
}

void DrawWiggleFill(QPainter& Canvas, int& ColorIndex, const TraceDrawParams& P) {
  const TraceGeometry g(Canvas, P);
  // Modes 0 and 2 make the sign 0, so the product test passes for both polarities; any other mode
  // is used as the sign itself, 1 for positive and -1 for negative lobes. Exact zeros and NaN are
  // not filled.
  const int sign = Plot.WiggleFillMode == 2 ? 0 : Plot.WiggleFillMode;
  auto filled = [&](float v) { return double(v) * sign >= 0 && v != 0; };
  auto sameSign = [](float a, float b) { return (a > 0) == (b > 0); };
  QColor baseColor = ColorValueToQColor(Plot.WiggleFillColor);
  if (Plot.UseLayerShowColors) baseColor = ColorValueToQColor(layerColor(LayerCode(P.TraceNumber)));
  const int limit = PointLimit();
  const double dtSamples = 1.0;  // one sample step in the units of TraceGeometry::Y
  const int base = g.ClampX(g.X0());

  QPolygon lobe;
  auto add = [&](const QPoint& pt) {
    // At the limit the last point is overwritten instead, so the closing points on the zero line
    // still get into the polygon.
    if (lobe.size() < limit) lobe.append(pt);
    else lobe.last() = pt;
  };
  int k = 1;
  while (k <= P.Count) {
    const int e = g.Element(k);
    if (e < 0 || !filled(Value(e))) {
      ++k;
      continue;
    }
    lobe.clear();
    const int kFirst = k;
    const float vFirst = Value(e);
    double startPos = kFirst + P.SampleOffset - 2;  // sample position of the first sample
    const int ePrev = kFirst > 1 ? g.Element(kFirst - 1) : -1;
    if (ePrev >= 0 && std::fabs(Value(ePrev)) + std::fabs(vFirst) > 0) {
      // The zero crossing is interpolated linearly: between -1 and 3 it lies 3 / (1 + 3) = 0.75 of
      // a sample before the first filled one. Without a previous sample the lobe starts at its
      // first sample.
      const double f = std::fabs(vFirst) / (double(std::fabs(Value(ePrev))) + std::fabs(vFirst));
      startPos -= f * dtSamples;
      add(g.Place(base, g.Y(startPos)));
    }
    const int yFirstPoint = g.Y(startPos);
    int kLast = kFirst, kMax = kFirst;
    float maxAbs = -1;
    while (true) {
      const float v = Value(g.Element(kLast));
      add(g.Place(g.ClampX(g.X0() + WiggleExcursion(v)), g.Y(kLast + P.SampleOffset - 2)));
      if (std::fabs(v) > maxAbs) {
        maxAbs = std::fabs(v);
        kMax = kLast;
      }
      const int eNext = kLast < P.Count ? g.Element(kLast + 1) : -1;
      // The sign test separates neighbouring lobes when both polarities are filled. Testing the
      // next element here keeps the element read at the top of the loop valid.
      if (eNext < 0 || !filled(Value(eNext)) || !sameSign(Value(eNext), v)) break;
      ++kLast;
    }
    const float vLast = Value(g.Element(kLast));
    const int eNext = kLast < P.Count ? g.Element(kLast + 1) : -1;
    double endPos = kLast + P.SampleOffset - 2;
    if (eNext >= 0 && std::fabs(vLast) + std::fabs(Value(eNext)) > 0)
      endPos += std::fabs(vLast) / (double(std::fabs(vLast)) + std::fabs(Value(eNext))) * dtSamples;
    add(g.Place(base, g.Y(endPos)));
    // Returns along the zero line to the start, which closes the lobe.
    add(g.Place(base, yFirstPoint));

    QColor color = baseColor;
    // The whole lobe takes the colour of its strongest sample. ColorIndex is written in this mode
    // only.
    if (Plot.WiggleFillMode == 0) color = TableColorOfSample(kMax, P.SampleOffset, ColorIndex);
    Canvas.setPen(QPen(color, 0));
    Canvas.setBrush(color);
    Canvas.drawPolygon(lobe);
    k = kLast + 1;
  }
  // There is no save and restore here: the canvas is left with this pen and brush, whatever it had
  // before.
  Canvas.setPen(QPen(Qt::black, 0));
  Canvas.setBrush(Qt::white);
}

void DrawPointModeTrace(QPainter& Canvas, const TraceDrawParams& P, int HorizontalSize, int VerticalSize) {
  const TraceGeometry g(Canvas, P);
  if (HorizontalSize % 2 == 0) ++HorizontalSize;
  // An even width is made odd first: 4 becomes 5, and hh = 3 spans three pixels either side of the
  // trace.
  const int hh = (HorizontalSize + 1) / 2;
  const int vh = (VerticalSize + 1) / 2;
  const int x0 = std::clamp(g.X0(), P.Left, P.Left + std::max(P.ExtentAcross, 0));
  Canvas.save();
  bool havePrevious = false;
  int previousY = 0;
  for (int k = 1; k <= P.Count; ++k) {
    if (g.Element(k) < 0) continue;
    int colorIndex = 0;
    const QColor color = TableColorOfSample(k, P.SampleOffset, colorIndex);
    const int y = g.Y(P.SampleOffset - 1 + k);
    // Starting at the previous sample closes gaps between distant samples: y 100 then 104 with vh
    // 2 fills 98 to 106, partly over the earlier rectangle.
    int a1 = (havePrevious ? previousY : y) - vh, a2 = y + vh;  // along the trace
    int c1 = x0 - hh, c2 = x0 + hh;                              // across
    if (!g.Rotated() && P.FlipVertical) {
      a1 = 2 * P.Top + P.ExtentAlong - a1;
      a2 = 2 * P.Top + P.ExtentAlong - a2;
    }
    int x1 = c1, x2 = c2, y1 = a1, y2 = a2;
    if (g.Rotated()) {
      x1 = a1, x2 = a2, y1 = c1, y2 = c2;
    }
    // Mirroring reverses the edges, so they are put in order before the size is taken.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // The rectangle covers its left and top edges, not its right and bottom ones.
    if (x2 > x1 && y2 > y1) Canvas.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), color);
    previousY = y;
    havePrevious = true;
  }
  Canvas.restore();
}
