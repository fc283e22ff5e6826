/*
 * Paints the decorations of the 3D cube image: shaded faces, edges with axis names and ticks, a
 * small rotation cross, picks and cores. Corners reach the image through CubeCornerScreen, data
 * points through CubeScreenPosition and then CubeMapCellAt, which finds the map cell used to test
 * visibility. Axis numbers run from AxisRange through CubeAxisTicks and CubeTickScale into
 * DrawEdgeName. The view state must be projected beforehand, and picks and cores also need its
 * point map or depth buffer filled. Drawing also changes global state: the automatic tick step
 * goes into Slots, and velocities and layer times go into the core store.
 */
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "volume3d/display/CubeViewOverlays.h"
#include "core/NumericGeometry.h"
#include "core/UnitFactors.h"
#include "display/ColorValue.h"
#include "platform/Numbers.h"
#include "state/AdaptationState.h"
#include "state/CoreState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CubeView.h"
#include "velocity/VelocityModels.h"
#include "volume3d/display/CutOverlays.h"

namespace {


// Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
// Corner positions and map cells share this rule.
int32_t RoundNearest(double v) { return int32_t(std::nearbyint(v)); }

}  // namespace

// The order of the tests matters, as the first match wins. The factor brings the values to a size
// where CubeAxisTicks can search for a step of 1 or more; the labels are divided by it again and
// so show data units. A manualIncrement of 0 stands for an automatic step.
TCubeTickScale CubeTickScale(double start, double end, double manualIncrement, bool withExponent,
                             bool manualScaling, int32_t areaWidth) {
  const double range = end - start;
  const bool manual = manualIncrement != 0;
  // A coarse factor needs large end values and also a step or range that is not tiny beside them.
  // For 0 to 200000 with an automatic step the first call passes and gives 0.001, so the scaled
  // range is 200.
  auto exponent = [&](double limit, double incLimit, double rangeLimit) {
    return (end >= limit || start <= -limit) && (!manual || manualIncrement >= incLimit) &&
           (manualScaling || range >= rangeLimit);
  };
  if (withExponent) {
    if (exponent(1e5, 1e3, 2e3)) return {0.001, 0, 0};
    if (exponent(1e4, 1e2, 2e2)) return {0.01, 0, 0};
    if (areaWidth < 400 && exponent(1e3, 10, 20)) return {0.1, 5, 0};
  }
  // A short range, values close to zero or a fine manual step are each enough to ask for more
  // decimals. A range of 0 to 0.005 becomes 0 to 50 and gets four decimals.
  if ((end < 0.01 && start > -0.01) || range < 0.01 || (manual && manualIncrement < 0.01)) return {10000, 6, 4};
  if ((end < 0.2 && start > -0.2) || range < 0.2 || (manual && manualIncrement < 0.1)) return {100, 3, 2};
  // Whole numbers need a range of at least 2 and no manual step below 1. A range of 0 to 1.5 fails
  // this, falls through to the last row and gets one decimal.
  if ((end >= 2 || start <= -2) && range >= 2 && !(manual && manualIncrement < 1)) return {1, 3, 0};
  return {10, 3, 1};
}

std::vector<TCubeTick> CubeAxisTicks(double start, double end, double& increment, bool manual, bool withExponent,
                                     bool manualScaling, int32_t areaWidth) {
  std::vector<TCubeTick> ticks;
  // Written as a negation so that NaN limits end here too, along with empty and reversed ranges.
  if (!(end > start)) return ticks;
  const TCubeTickScale e =
      CubeTickScale(start, end, manual ? increment : 0, withExponent, manualScaling, areaWidth);
  const double a = start * e.Factor, b = end * e.Factor, range = b - a;
  double step;
  if (manual) {
    step = increment * e.Factor;
    // Zero, negative and NaN steps must stop here, since the tick loop divides by the step and
    // relies on it to advance.
    if (std::fabs(step) > 32000 || !(step > 0)) return ticks;
  } else {
    // Under two scaled units a step of 1 does not fit twice. The caller's increment then stays as
    // it was.
    if (std::trunc(range) < 2) return ticks;
    // Finds the largest power of ten that fits at least twice into the range. The loop runs one
    // decade too far, hence the division after it: a range of 250 stops it at 1000 and the step
    // becomes 100.
    step = 1;
    while (std::trunc(range / step) >= 2) step *= 10;
    step /= 10;
    increment = step / e.Factor;
  }
  // Counting whole multiples keeps rounding errors from adding up, and the tolerance of 1e-9 steps
  // keeps a tick that falls on an end of the range. With a = 250, b = 500 and a step of 100 the
  // ticks are 300, 400 and 500, the first at fraction 0.2.
  for (double k = std::ceil(a / step - 1e-9); k * step <= b + 1e-9 * step; k += 1) {
    const double value = k * step;
    ticks.push_back({(value - a) / range, FormatFixed(value / e.Factor, e.Precision, e.Decimals)});
  }
  if (ticks.size() < 2) ticks.clear();
  return ticks;
}

// A fixed caption wins over the generated ones, and on the vertical axis the depth caption wins
// over the saved one. The sign matters just for the arrow form: kind 0 gives "x->" for a positive
// sign and "<-x" otherwise.
std::string CubeEdgeName(int kind, bool vertical, double valueSign) {
  const DisplaySettings& d = Plot;
  if (!d.PlotShowAxis) {
    // Without numbers an arrow tells which way the values grow.
    const std::string letter = vertical ? "z" : kind == 0 ? "x" : "y";
    return valueSign > 0 ? letter + "->" : "<-" + letter;
  }
  if (vertical) {
    if (d.ZAxisCaptionFixed) return d.ZAxisEditText;
    if (d.UseDepthAxis3D) return "depth[" + std::string(Profile.DistanceDimension) + "]";
    return Cut3D.Saved3DYAxisCaption;
  }
  if (kind == 0 && d.XAxisCaptionFixed) return d.XAxisEditText;
  if (kind == 1 && d.YAxisCaptionFixed) return d.YAxisEditText;
  return std::string(kind == 0 ? "x" : "y") + "[" + std::string(Profile.DistanceDimension) + "]";
}

// Corners are numbered from 1. Their projected X becomes the column and Z the row, after the
// projection's minimum is shifted to the upper left of the view rectangle.
QPoint CubeCornerScreen(const CubeViewState& v, int corner) {
  const TCubeCorner& c = v.Corners[size_t(corner)];
  return {RoundNearest(c.X - v.ProjMinXMagnified) + v.CubeViewRect.Left,
          RoundNearest(c.Z - v.ProjMinZMagnified) + v.CubeViewRect.Top};
}

namespace {

// Row 0 is a filler so that faces count from 1 to 6. The corners go round the face in order, and
// other code relies on this: entries 0-1 and 3-2 are opposite edges running the same way, and the
// diagonal 0-2 splits the face into two triangles.
constexpr int kFaceCorners[7][4] = {{0, 0, 0, 0}, {1, 2, 3, 4}, {5, 6, 7, 8}, {2, 6, 7, 3},
                                    {1, 5, 8, 4}, {1, 5, 6, 2}, {4, 8, 7, 3}};

QPolygon FacePolygon(const CubeViewState& v, int f) {
  QPolygon p;
  for (int i = 0; i < 4; ++i) p << CubeCornerScreen(v, kFaceCorners[f][i]);
  return p;
}

}  // namespace

void FillCubeFaces(QImage& image, const CubeViewState& v, bool outlineOnly) {
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 1));
  // Farther faces first, so nearer ones lie on top.
  std::vector<int> order;
  // Faces of equal depth keep their numerical order because the sort is stable, so repeated
  // drawing gives the same overlap.
  for (int f = 1; f <= 6; ++f)
    if (v.Faces[size_t(f)].Draw) order.push_back(f);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return v.Faces[size_t(a)].MeanDepth > v.Faces[size_t(b)].MeanDepth; });
  for (int f : order) {
    int level = 255;
    if (outlineOnly) {
      level = 220;
      // Counts the drawn faces that lie farther away, so nearer faces come out lighter. With three
      // faces at different depths the levels are 220, 230 and 240; equal depths share a level.
      for (int g : order)
        if (g != f && v.Faces[size_t(g)].MeanDepth > v.Faces[size_t(f)].MeanDepth) level += 10;
      level = std::min(level, 255);
    }
    p.setBrush(QColor(level, level, level));
    p.drawPolygon(FacePolygon(v, f));
  }
}

void DrawCubeRotationAxes(QImage& image, const CubeViewState& v) {
  QPainter p(&image);
  // The cross starts two arm lengths in from the right and lower borders, which leaves room for
  // the arms and their letters.
  const int ox = image.width() - 2 * v.CubeAxisCrossSize, oy = image.height() - 2 * v.CubeAxisCrossSize;
  const float a = float(v.CubeAxisCrossSize);
  // Image rows grow downwards, so an unrotated positive z arm points down; FlipZ turns it up.
  const float vectors[3][3] = {{a, 0, 0}, {0, a, 0}, {0, 0, v.FlipZ ? -a : a}};
  const QColor colors[3] = {Qt::red, Qt::green, Qt::blue};
  const char* names[3] = {"x", "y", "z"};
  p.setFont(ProgramFonts.TextFont.Font);
  const int th = p.fontMetrics().height();
  for (int i = 0; i < 3; ++i) {
    float x = vectors[i][0], y = vectors[i][1], z = vectors[i][2];
    // Rotate3D changes x, y and z in place. Afterwards x and z are the offsets on the image, and y
    // is not used for drawing.
    Rotate3D(x, y, z, v.CubeRotCosX, v.CubeRotSinX, v.CubeRotCosY, v.CubeRotSinY, v.CubeRotCosZ, v.CubeRotSinZ);
    const int ex = ox + RoundNearest(x), ey = oy + RoundNearest(z);
    p.setPen(QPen(colors[i], 3));
    p.drawLine(ox, oy, ex, ey);
    p.setPen(QPen(colors[i], 1));
    // The letter sits at one and a half arm lengths from the origin. Adding the text height is
    // needed because drawText takes the baseline, not the top.
    p.drawText(ex + RoundNearest(x / 2) - RoundNearest(0.2 * th), ey + RoundNearest(z / 2) - RoundNearest(0.2 * th) + th,
               names[i]);
  }
}

namespace {

// Value range of a sub-cube axis in data units, and whether values grow from
// the edge's start end.
bool AxisRange(const TCubeViewSettings& s, int kind, double& a, double& b, double& sign) {
  const Volume3DState& g = Volume3D;
  sign = 1;
  if (kind == 0) {
    if (s.XMax <= s.XMin) return false;
    // Sub-cube limits count samples from 1, so XMin = 11 with an increment of 0.5 and a start of
    // 10 gives 10 + 10 * 0.5 = 15.
    a = (s.XMin - 1) * double(g.CubeXIncrement) + g.CubeXStart;
    b = (s.XMax - 1) * double(g.CubeXIncrement) + g.CubeXStart;
  } else if (kind == 1) {
    if (s.YMax <= s.YMin) return false;
    a = (s.YMin - 1) * double(g.CubeYIncrement) + g.CubeYStart;
    b = (s.YMax - 1) * double(g.CubeYIncrement) + g.CubeYStart;
  } else {
    if (s.ZMax <= s.ZMin) return false;
    a = (s.ZMin - 1) * double(g.CubeZIncrement) + g.CubeZStart;
    b = (s.ZMax - 1) * double(g.CubeZIncrement) + g.CubeZStart;
    // Here the values are measured back from the top value, which reverses their order. The limits
    // change places to keep a below b: with top = 100, the range 20 to 60 becomes 40 to 80 and the
    // sign turns negative.
    if (g.Cube3DFileKinds[1] == 1) {
      const double top = g.Cube3DZTop[1];
      std::tie(a, b) = std::pair{top - b, top - a};
      sign = -sign;
    }
    // A second reversal cancels the first, so a flipped view of such a cube has a positive sign
    // again.
    if (s.FlipZ) sign = -sign;
    if (Plot.UseDepthAxis3D) {
      float distance = 1, time = 1;
      std::string caption;
      DimensionFactors(distance, time, caption, true);
      // Half the velocity turns two-way time into depth. A velocity of 0 makes both limits 0, the
      // range is then reported as unusable, and the edge gets its name but no ticks.
      a *= Plot.MediumVelocity * 0.5 * distance;
      b *= Plot.MediumVelocity * 0.5 * distance;
    }
  }
  return b > a;
}

bool InsideFace(const CubeViewState& v, int f, QPointF pt) {
  const QPolygon poly = FacePolygon(v, f);
  auto tri = [&](int i, int j, int k) {
    return PointInTriangle(poly[i].x(), poly[i].y(), poly[j].x(), poly[j].y(), poly[k].x(), poly[k].y(),
                           float(pt.x()), float(pt.y()));
  };
  return tri(0, 1, 2) || tri(2, 3, 0);
}

// One axis name (and its ticks) along the edge p -> q of face f.
void DrawEdgeName(QPainter& p, const TCubeViewSettings& s, const CubeViewState& v, int f, QPoint from, QPoint to,
                  int kind, bool vertical) {
  double a = 0, b = 0, sign = 1;
  const bool hasRange = AxisRange(s, kind, a, b, sign);
  // Names read left to right (bottom to top on a vertical edge).
  QPoint p1 = from, p2 = to;
  bool reversed = false;
  // After the swap p1 is the left end, or the lower end of an upright edge, as rows grow
  // downwards. From here p1 and p2 serve the name, while from and to keep the direction of the
  // values for the ticks.
  if (p2.x() < p1.x() || (p2.x() == p1.x() && p2.y() > p1.y())) {
    std::swap(p1, p2);
    reversed = true;
  }
  const double valueSign = reversed ? -sign : sign;
  const std::string name = CubeEdgeName(kind, vertical, valueSign);
  const double dx = p2.x() - p1.x(), dz = p2.y() - p1.y();
  // The row difference is negated so that the angle counts anticlockwise as seen on the image. An
  // upright edge is handled apart to avoid dividing by zero.
  const double angle = dx == 0 ? M_PI / 2 : std::atan(-dz / dx);
  double nx = std::cos(M_PI / 2 - angle), ny = std::sin(M_PI / 2 - angle);
  const QPointF mid((p1.x() + p2.x()) / 2.0, (p1.y() + p2.y()) / 2.0);
  double d = 0.5;
  // One pixel from the middle of the edge shows which side the face is on. If the normal points
  // into the face it is turned round, so the name and ticks land outside.
  if (InsideFace(v, f, mid + QPointF(nx, ny))) {
    nx = -nx;
    ny = -ny;
    // The negative sign cancels the turned normal in the formulas below. Without it the text box
    // would be shifted away from the edge's middle instead of being centred on it.
    d = -0.5;
  }
  const QFontMetrics fm(p.font());
  const double h = fm.height(), hl = fm.height(), wl = fm.horizontalAdvance(QString::fromStdString(name));
  const double e = d;
  int tx, ty;
  if (!vertical) {
    // The centre of the name lies two text heights from the edge. For a level edge with the face
    // above it, the box starts half its width left of the middle and 1.5 text heights below the
    // edge.
    tx = RoundNearest(2 * h * nx + mid.x()) + RoundNearest(hl * e * nx) - RoundNearest(wl * d * ny);
    ty = RoundNearest(2 * h * ny + mid.y()) - RoundNearest(hl * e * ny) + RoundNearest(wl * d * nx);
  } else {
    tx = RoundNearest(2 * h * nx + mid.x()) - RoundNearest(hl * e * nx) - RoundNearest(wl * d * ny);
    ty = RoundNearest(2 * h * ny + mid.y()) + RoundNearest(hl * e * ny) + RoundNearest(wl * d * nx);
  }
  p.save();
  p.translate(tx, ty);
  // QPainter turns clockwise for positive degrees, hence the minus sign.
  p.rotate(-angle * 180.0 / M_PI);
  // Using the ascent as baseline puts the top left of the text at the translated origin.
  p.drawText(0, fm.ascent(), QString::fromStdString(name));
  p.restore();
  if (!Plot.PlotShowAxis || !hasRange) return;
  const int index = kind;
  double increment = Plot.ManualAxisIncrements ? Plot.Interpretation3DAxisIncrements[size_t(index)] : 0;
  const auto ticks = CubeAxisTicks(a, b, increment, Plot.ManualAxisIncrements, Plot.AxisWithExponent,
                                   Plot.PlotManualScaling, int32_t(p.device()->width()));
  // The automatic step becomes the axis's increment, as the plot options show it.
  if (!Plot.ManualAxisIncrements && increment > 0) {
    PerSlot<float>& slot = kind == 0 ? Slots.XAxisIncrement : kind == 1 ? Slots.YAxisIncrement : Slots.DepthAxisIncrement;
    slot[1] = float(increment);
  }
  // Values grow from `from` for sign +1, from `to` otherwise.
  const QPointF start = sign > 0 ? QPointF(from) : QPointF(to), end = sign > 0 ? QPointF(to) : QPointF(from);
  const double tick = 0.2 * h;
  for (const TCubeTick& t : ticks) {
    const QPointF at = start + (end - start) * t.Fraction;
    const QPointF tip = at + QPointF(nx, ny) * tick;
    p.drawLine(at, tip);
    const QString text = QString::fromStdString(t.Text).trimmed();
    const double w = fm.horizontalAdvance(text);
    // The label's centre moves out by half its own size plus two pixels in the direction of the
    // normal, so that it clears the tick.
    const QPointF c = tip + QPointF(nx * (w / 2 + 2), ny * (h / 2 + 2));
    p.drawText(QPointF(c.x() - w / 2, c.y() + fm.ascent() / 2.0), text);
  }
}

}  // namespace

void DrawCubeEdgesAndAxes(QImage& image, const TCubeViewSettings& s, const CubeViewState& v, bool hiddenEdges) {
  QPainter p(&image);
  p.setFont(ProgramFonts.TextFont.Font);
  p.setBrush(Qt::NoBrush);
  // Back faces go first so that the black outline of a front face covers the grey wherever the two
  // share an edge.
  if (hiddenEdges) {
    p.setPen(QPen(QColor(164, 164, 164), 1));
    for (int f = 1; f <= 6; ++f)
      if (v.Faces[size_t(f)].BackFace) p.drawPolygon(FacePolygon(v, f));
  }
  p.setPen(QPen(Qt::black, 1));
  for (int f = 1; f <= 6; ++f)
    if (!v.Faces[size_t(f)].BackFace) p.drawPolygon(FacePolygon(v, f));
  const auto& c = v.Corners;
  // Horizontal names: faces 1, 2 "x", faces 3, 4 "y", on the ZMin edge when
  // both its corners show, else on the ZMax edge.
  static constexpr int kZMinEdge[5][2] = {{0, 0}, {1, 2}, {6, 5}, {6, 2}, {5, 1}};
  for (int f = 1; f <= 4; ++f) {
    const int* fc = kFaceCorners[f];
    const bool low = c[size_t(kZMinEdge[f][0])].Visible && c[size_t(kZMinEdge[f][1])].Visible;
    // Both choices run in the same direction along the face, so the meaning of the sign in
    // DrawEdgeName does not depend on the edge picked.
    const QPoint from = CubeCornerScreen(v, low ? fc[0] : fc[3]), to = CubeCornerScreen(v, low ? fc[1] : fc[2]);
    DrawEdgeName(p, s, v, f, from, to, f <= 2 ? 0 : 1, false);
  }
  // Names the preferred upright edge of faces 3 and 4: 6-7 or 5-8 when both corners show,
  // otherwise 2-3 or 1-4. Either way the edge starts at its ZMin corner, as the z range expects.
  static constexpr int kVerticalEdge[5][2] = {{0, 0}, {0, 0}, {0, 0}, {6, 7}, {5, 8}};
  for (int f = 3; f <= 4; ++f) {
    const int* fc = kFaceCorners[f];
    const bool second = c[size_t(kVerticalEdge[f][0])].Visible && c[size_t(kVerticalEdge[f][1])].Visible;
    const QPoint from = CubeCornerScreen(v, second ? fc[1] : fc[0]), to = CubeCornerScreen(v, second ? fc[2] : fc[3]);
    DrawEdgeName(p, s, v, f, from, to, 2, true);
  }
  if (v.CubeCutCorner > 0 && s.CutActive && (hiddenEdges || s.ShowBorder)) {
    p.setPen(QPen(Qt::red, 1));
    p.drawEllipse(CubeCornerScreen(v, v.CubeCutCorner), 4, 4);
  }
}

bool CubeMapCellAt(const CubeViewState& v, int32_t column, int32_t row, int32_t& mapColumn, int32_t& mapRow) {
  if (v.Magnification <= 0 || v.CubePointMapState.empty()) return false;
  // Undoes the view offset and the magnification, then applies the fill factor: column 210 with
  // Left 10, magnification 2 and factor 0.5 gives cell 50. The outputs are written even when the
  // result is false, so callers must check it first.
  mapColumn = RoundNearest((column - v.CubeViewRect.Left) / double(v.Magnification) * v.FillFactor);
  mapRow = RoundNearest((row - v.CubeViewRect.Top) / double(v.Magnification) * v.FillFactor);
  return mapColumn >= 0 && mapColumn < v.MapWidth && mapRow >= 0 && mapRow < v.MapHeight;
}

TCubePickHit DrawPicksInCubeView(QImage* image, const CubeViewState& v, int32_t mouseX, int32_t mouseY, bool find,
                                 const TPickMarkStyle& style) {
  TCubePickHit hit;
  if (v.Magnification <= 0 || Picks.PickCount <= 0) return hit;
  const Volume3DState& g = Volume3D;
  double best = 1e20;
  for (int32_t i = 1; i <= Picks.PickCount && size_t(i) <= Picks.PickList.Picks.size(); ++i) {
    const TPickRecord& pk = Picks.PickList.Pick(i);
    double t = pk.Time;
    // The same reversal as in AxisRange, with the raster origin taken off as well: top 100, time
    // 30 and origin 10 give 60.
    if (g.Cube3DFileKinds[1] == 1) t = g.Cube3DZTop[1] - t - g.RasterZOrigin;
    int32_t column = 0, row = 0, mc = 0, mr = 0;
    // A failed projection ends the whole search and returns the best hit so far.
    if (!CubeScreenPosition(v, pk.ShotX, pk.ShotY, t, column, row)) return hit;
    if (!CubeMapCellAt(v, column, row, mc, mr)) continue;
    if (!v.MapPainted(mc, mr)) continue;
    const TCubeMapPoint m = v.MapAt(mc, mr);
    // The map cell holds the data point painted there. The pick counts as visible if that point is
    // less than one increment away on all three axes; otherwise another part of the surface covers
    // its place.
    const bool visible = std::fabs(m.X - pk.ShotX) < g.CubeXIncrement && std::fabs(m.Y - pk.ShotY) < g.CubeYIncrement &&
                         std::fabs(m.T - t) < g.CubeZIncrement;
    if (!visible) continue;
    if (find) {
      const double d = std::hypot(double(column - mouseX), double(row - mouseY));
      // The first of several equally near picks wins. There is no distance limit, so a caller that
      // wants one has to compare Column and Row with the mouse itself.
      if (d < best) {
        best = d;
        hit = {i, column, row};
      }
    } else if (image) {
      DrawPickSymbol3D(*image, column, row, i, false, style);
    }
  }
  return hit;
}

int32_t DrawCoresInCubeView(QImage& image, const TCubeViewSettings& s, const CubeViewState& v) {
  const Volume3DState& g = Volume3D;
  if (v.Magnification <= 0 || v.DepthBuffer.empty()) return 0;
  float distanceFactor = 1, timeFactor = 1;
  std::string unit;
  DimensionFactors(distanceFactor, timeFactor, unit, true);
  double elevationReference = 0;
  if (!TryParseReal(Plot.ElevationReferenceText, elevationReference)) elevationReference = 0;
  const double x0 = (s.XMin - 1) * double(g.CubeXIncrement) + g.RasterXOrigin;
  const double x1 = (s.XMax - 1) * double(g.CubeXIncrement) + g.RasterXOrigin;
  const double y0 = (s.YMin - 1) * double(g.CubeYIncrement) + g.RasterYOrigin;
  const double y1 = (s.YMax - 1) * double(g.CubeYIncrement) + g.RasterYOrigin;
  const double t0 = (s.ZMin - 1) * double(g.CubeZIncrement) + g.RasterZOrigin;
  const double t1 = (s.ZMax - 1) * double(g.CubeZIncrement) + g.RasterZOrigin;
  QPainter p(&image);
  int32_t drawn = 0;
  // Entry 0 of the store is not used. An empty store gives -1 here and the loop does not run.
  const int32_t cores = std::min<int32_t>(kMaxCores, int32_t(Cores.CoreStore.size()) - 1);
  for (int32_t n = 1; n <= cores; ++n) {
    TCoreRecord& core = Cores.CoreStore[size_t(n)];
    if (core.LayerCount < 1) continue;
    double depth = 0;
    // These sums carry over from layer to layer, so the layers must be taken in order from the
    // top.
    float sumTime = 0, sumWeighted = 0, velocity = 0, layerTime = 0;
    double top = g.CubeZStart;
    for (int32_t j = 1; j <= std::min(core.LayerCount, kMaxCoreLayers); ++j) {
      const int32_t code = std::clamp<int32_t>(
          GlobalSettings.CoreQuality == 2 ? core.QualityCode[size_t(j)] : core.LayerCode[size_t(j)], 1, 100);
      const TColorValue color = LayerCodes.LayerColors[size_t(code)];
      depth += core.Thickness[size_t(j)];
      // The core's own height enters once, with the first layer, and shifts the layers below too.
      // On an elevation axis a reference of 100 and a Z of 97 add 3.
      if (j == 1 && Plot.PlotShowDepthAxis && core.Z != 0)
        depth += Plot.ElevationAxis && Plot.ElevationAxisEnabled && !Plot.PlotRotated90 ? elevationReference - core.Z
                                                                                         : core.Z;
      // A missing velocity is replaced in the core itself, so later users of the store see the
      // filled value.
      if (core.IntervalVelocity[size_t(j)] == 0) core.IntervalVelocity[size_t(j)] = Adaptation.AdaptationVelocity;
      AccumulateLayerVelocity(sumTime, layerTime, velocity, core.IntervalVelocity[size_t(j)],
                              core.Thickness[size_t(j)], sumWeighted, 1);
      core.MeanVelocity[size_t(j)] = velocity;
      double bottom = depth;
      // Two-way time down to the layer's bottom: depth 2 at a mean velocity of 0.1 and factor 1
      // gives 40. Without a velocity the layer gets no length.
      if (Profile.TimeAxisIsTime) bottom = velocity > 0 ? 2 * depth / (velocity * distanceFactor) : top;
      if (Plot.PlotUseReductionVelocity && Plot.MediumVelocity > 0)
        bottom -= std::fabs(core.X - Profile.ShotPosition) / (Plot.MediumVelocity * distanceFactor);
      core.LayerTime[size_t(j)] = float(bottom);
      int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
      float d = 0;
      // Ends the drawing for the remaining cores as well, whose velocities and times then stay as
      // they were.
      if (!CubeScreenPosition(v, core.X, core.Y, top, c0, r0) || !CubeScreenPosition(v, core.X, core.Y, bottom, c1, r1))
        return drawn;
      p.setPen(QPen(ColorValueToQColor(color), 3));
      const int32_t length = std::max(std::abs(c1 - c0), std::abs(r1 - r0));
      // Moves one pixel at a time along the longer direction, which leaves no gaps. A layer of
      // zero length skips the loop and with it the division by length.
      for (int32_t k = 1; k <= length; ++k) {
        const int32_t col = c0 + int32_t(std::lround(double(c1 - c0) * k / length));
        const int32_t row = r0 + int32_t(std::lround(double(r1 - r0) * k / length));
        const double t = std::clamp(top + (bottom - top) * k / length, std::min(t0, t1), std::max(t0, t1));
        // Tested here and not before the layer loop, so a core outside the sub-cube still gets its
        // velocities and times.
        if (core.X < x0 || core.X > x1 || core.Y < y0 || core.Y > y1) continue;
        int32_t pc = 0, pr = 0, mc = 0, mr = 0;
        // This call is needed for the depth d alone; the cell comes from the pixel on the line.
        if (!CubeScreenPositionAndDepth(v, core.X, core.Y, t, pc, pr, d) || !CubeMapCellAt(v, col, row, mc, mr)) continue;
        // The buffer is stored column by column: with a MapHeight of 100, column 2 and row 5 give
        // cell 205.
        const size_t cell = size_t(mc) * size_t(v.MapHeight) + size_t(mr);
        // Without hide the buffer holds amplitudes: nothing hides a core then.
        if (cell >= v.DepthBuffer.size() || (v.Hide && !(v.DepthBuffer[cell] > d))) continue;
        p.drawPoint(col, row);
        ++drawn;
      }
      top = bottom;
    }
  }
  return drawn;
}
