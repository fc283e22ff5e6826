/*
 * Converts between 3D points and the frame of the current cut, and draws picks, cores, symbol
 * shapes, model contours and a cross-hair over a cut already plotted. The Show3D flags choose
 * which coordinates run across, down and along the normal; picks and cores are drawn when their
 * normal coordinate is close enough to the window's position. PointToCutFrame also writes
 * Cut3D.CutThickness, which that test reads, so it must run first. Most overlays then reach pixels
 * through MapCutPoint, while cores and symbol shapes use mappings of their own.
 */
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <cmath>
#include <fstream>
#include <vector>

#include "volume3d/display/CutOverlays.h"
#include "display/ColorValue.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "state/AdaptationState.h"
#include "state/CoreState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LayerModel.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/Volume3DState.h"
#include "velocity/VelocityModels.h"

namespace {

// Numbers of a symbol-file line: tabs, blanks, commas or semicolons separate
// them; an unreadable number counts as 0.
std::vector<double> SymbolNumbers(const std::string& line) {
  std::vector<double> out;
  std::string token;
  // An empty token adds nothing, so a run of separators counts as one: "3;; x 4.5" gives 3, 0 and
  // 4.5.
  auto flush = [&] {
    if (token.empty()) return;
    double v = 0;
    if (!TryParseReal(token, v)) v = 0;
    out.push_back(v);
    token.clear();
  };
  for (char ch : line) {
    if (ch == '\t' || ch == ' ' || ch == ',' || ch == ';' || ch == '\r' || ch == '\n') {
      flush();
    } else {
      token += ch;
    }
  }
  // The last number of a line has no separator after it and would be lost without this call.
  flush();
  return out;
}

// Symbol shapes use this mapping, in which y grows downward from YStart whatever Flipped and
// Rotated90 say.
QPoint UnflippedPixel(const TCutWindowMapping& m, double h, double v) {
  return {RoundToInt((h - m.XStart) / m.XPerPixel) + m.OriginX, RoundToInt((v - m.YStart) / m.YPerPixel) + m.OriginY};
}

// In windows mode several cuts are on show at once, so the window's own recorded position counts
// and not the one plotted last.
double CutPositionOfWindow() {
  const Cut3DState& c = Cut3D;
  if (Volume3D.Display3DWindows && c.CurrentCutWindow >= 1 && c.CurrentCutWindow <= kMaxCutWindows)
    return c.WindowCutPosition[size_t(c.CurrentCutWindow)];
  return c.ActualCutPosition;
}

}  // namespace

// The last branch serves y cuts and also the case that neither of the other flags is set.
// CutFrameToPoint tests the flags in the same order, and the two must stay in step to be inverse
// to each other.
TCutFramePoint PointToCutFrame(double x, double y, double t) {
  const Volume3DState& v = Volume3D;
  TCutFramePoint p;
  double spacing = 0;
  if (v.Show3DSlices) {
    p = {x, y, t, 0};
    spacing = v.CubeZIncrement;
  } else if (v.Show3DXCuts) {
    p = {y, t, x, 0};
    spacing = v.CubeXIncrement;
  } else {
    p = {x, t, y, 0};
    spacing = v.CubeYIncrement;
  }
  p.width = Cut3D.CutSmoothing * spacing;
  // Stored for the callers' distance tests, which read the state and not the returned width.
  Cut3D.CutThickness = p.width;
  return p;
}

void CutFrameToPoint(double h, double v, double n, double& x, double& y, double& t, double& width) {
  const Volume3DState& s = Volume3D;
  if (s.Show3DSlices) {
    x = h, y = v, t = n, width = s.CubeZIncrement;
  } else if (s.Show3DXCuts) {
    y = h, t = v, x = n, width = s.CubeXIncrement;
  } else {
    x = h, t = v, y = n, width = s.CubeYIncrement;
  }
}

// With origin 10 and step 0.5, 11.3 lies 2.6 steps out and becomes 11.5. A step of 0 leaves the
// coordinate as it is and avoids the division.
void SnapPointToCubeRaster(double& x, double& y, double& t) {
  const Volume3DState& v = Volume3D;
  auto snap = [](double value, double origin, double step) {
    return step != 0 ? origin + step * RoundHalfEven((value - origin) / step) : value;
  };
  x = snap(x, v.RasterXOrigin, v.CubeXIncrement);
  y = snap(y, v.RasterYOrigin, v.CubeYIncrement);
  t = snap(t, v.RasterZOrigin, v.CubeZIncrement);
}

bool CutWindowFlipped(bool xyzCutsDown) { return Plot.PlotFlipYAxis && !(xyzCutsDown && !Volume3D.Show3DSlices); }

// A quarter turn exchanges the axes: the vertical coordinate runs to the right, and XPerPixel then
// counts along the image height, as the plotter computes it. Flipped has no effect there.
QPoint MapCutPoint(const TCutWindowMapping& m, double h, double v) {
  if (m.Rotated90) {
    return {RoundToInt((v - m.YStart) / m.YPerPixel) + m.OriginX, RoundToInt((h - m.XStart) / m.XPerPixel) + m.OriginY};
  }
  const int32_t x = RoundToInt((h - m.XStart) / m.XPerPixel) + m.OriginX;
  // Flipped measures from YEnd: with a range of 0 to 100 at 0.5 per pixel, 100 lies on OriginY and
  // 0 lies 200 pixels below it.
  const int32_t y = m.Flipped ? RoundToInt((m.YEnd - v) / m.YPerPixel) + m.OriginY
                              : RoundToInt((v - m.YStart) / m.YPerPixel) + m.OriginY;
  return {x, y};
}

void DrawPickSymbol3D(QImage& image, int32_t x, int32_t y, int32_t pickIndex, bool white,
                      const TPickMarkStyle& style) {
  QColor color = style.CodeButtonColor;
  if (white) {
    color = Qt::white;
  } else if (style.UsePickCode && pickIndex >= 1 && size_t(pickIndex) <= Picks.PickList.Picks.size()) {
    const int32_t code = Picks.PickList.Pick(pickIndex).Code;
    // Brings any code into 1..100 for the colour table: 0 gives 1, 99 gives 100, 100 gives 1
    // again. The added 100 is for negative codes, whose remainder is negative in C++; -1 gives
    // 100.
    const int32_t entry = ((code % 100) + 100) % 100 + 1;
    color = ColorValueToQColor(LayerCodes.LayerColors[size_t(entry)]);
  }
  const QFont& font = ProgramFonts.SymbolFont.Font;
  // A plain bold symbol font doubles the line width; bold combined with italic, underline or
  // strike-out does not.
  const bool bold = font.bold() && !font.italic() && !font.underline() && !font.strikeOut();
  const int32_t width = bold ? 2 : 1;
  const int32_t e = bold ? 0 : 1;
  QPainter p(&image);
  p.setFont(font);
  const int32_t s = QFontMetrics(font).boundingRect("x").height() / 6;
  p.setPen(QPen(color, width));
  if (GlobalSettings.PickSymbolSetting == 0) {
    p.drawLine(x - s, y - s, x + s + e, y + s + e);
    p.drawLine(x - s, y + s, x + s + e, y - s - e);
  } else if (Plot.PlotRotated90) {
    // With the picture turned, time runs to the right, so the dash stands upright to stay across
    // the time axis.
    p.drawLine(x, y - s, x, y + s);
  } else {
    p.drawLine(x - s, y, x + s, y);
  }
}

int32_t DrawPicksInCut(QImage& image, const TCutWindowMapping& m, const TPickMarkStyle& style) {
  const double position = CutPositionOfWindow();
  int32_t drawn = 0;
  const auto& picks = Picks.PickList.Picks;
  // PickCount and the list are kept separately, so the smaller one limits the loop. The list
  // starts at 0, while pick numbers count from 1.
  const int32_t count = std::min<int32_t>(Picks.PickCount, int32_t(picks.size()));
  for (int32_t i = 1; i <= count; ++i) {
    const TPickRecord& pick = picks[size_t(i - 1)];
    TCutFramePoint f = PointToCutFrame(pick.ShotX, pick.ShotY, pick.Time);
    // With smoothing 2 and a spacing of 0.5 the thickness is 1, so picks up to 0.5 away on either
    // side are shown.
    if (std::fabs(position - f.n) > Cut3D.CutThickness / 2) continue;
    // The vertical cuts of an elevation cube count down from the cube's top, so the pick's value
    // is converted to that before mapping.
    if (Volume3D.Cube3DFileKinds[1] == 1 && !Volume3D.Show3DSlices) f.v = Volume3D.Cube3DZTop[1] - f.v;
    QPoint px = MapCutPoint(m, f.h, f.v);
    px.setX(std::min(px.x(), 32000));
    if (px.x() < m.DataRect.left() || px.x() > m.DataRect.right() || px.y() < m.DataRect.top() ||
        px.y() > m.DataRect.bottom())
      continue;
    DrawPickSymbol3D(image, px.x(), px.y(), i, false, style);
    ++drawn;
  }
  return drawn;
}

TCoreHit DrawCoreDataInCut(QImage& image, const TCutWindowMapping& m, const TCoreDrawStyle& style, bool Search,
                           int32_t MouseX, int32_t MouseY) {
  // A search starts afresh; an ordinary drawing hatches the layer chosen before.
  TCoreHit hit;
  if (!Search) hit = TCoreHit{Cores.SelectedCore, Cores.SelectedCoreLayer};
  // Bars need a vertical axis running down the image. On slices and turned plots a search
  // therefore reports no core, and a drawing hands back the selection as it was.
  if (Volume3D.Show3DSlices || Plot.PlotRotated90) return hit;
  float fv = 1, timeFactor = 1;
  std::string unit;
  DimensionFactors(fv, timeFactor, unit, true);
  const double mediumFactor = double(Plot.MediumVelocity) * fv;
  const double position = CutPositionOfWindow();
  const Cut3DState& s = Cut3D;
  const int32_t topMargin = s.PlotMarginTop;
  const QRect clip(QPoint(s.PlotMarginLeft, topMargin),
                   QPoint(image.width() - s.PlotMarginRight - 1, image.height() - s.PlotMarginBottom - 1));
  // Leaves out the top margin, which is added when the bar is built; the left margin is treated
  // the same way.
  auto pixelY = [&](double t) {
    return (m.Flipped ? RoundToInt((m.YEnd - t) / m.YPerPixel) : RoundToInt((t - m.YStart) / m.YPerPixel)) +
           Cut3D.WindowOffsetY;
  };
  double elevationReference = 0;
  if (!TryParseReal(Plot.ElevationReferenceText, elevationReference)) elevationReference = 0;
  QPainter p(&image);
  p.setFont(ProgramFonts.SymbolFont.Font);
  auto& store = Cores.CoreStore;
  // Entry 0 of the store is not used, so the last core number is one less than the size.
  const int32_t count = std::min<int32_t>(kMaxCores, int32_t(store.size()) - 1);
  for (int32_t i = 1; i <= count; ++i) {
    TCoreRecord& core = store[size_t(i)];
    // The time may be 0 here: slices have returned above, and on the other cuts it affects f.v
    // alone, which is not used.
    const TCutFramePoint f = PointToCutFrame(core.X, core.Y, 0);
    if (std::fabs(position - f.n) > Cut3D.CutThickness / 2 || core.LayerCount < 1) continue;
    // zb is the depth reached at the bottom of the layer, tt the axis value at its top. Both carry
    // over from layer to layer, as do the velocity sums, so the layers must be taken in order.
    double zb = 0, tt = 0;
    float sumTime = 0, sumWeighted = 0;
    const int32_t xc = RoundToInt((f.h - m.XStart) / m.XPerPixel) + Cut3D.WindowOffsetX;
    for (int32_t l = 1; l <= std::min(core.LayerCount, kMaxCoreLayers); ++l) {
      const size_t li = size_t(l);
      const int32_t u = std::clamp<int32_t>(style.Quality == 2 ? core.QualityCode[li] : core.LayerCode[li], 1, 100);
      zb += core.Thickness[li];
      // The core's own height moves the whole column once, before its first layer. With the
      // elevation axis on, it counts from the reference elevation.
      if (l == 1 && Plot.PlotShowDepthAxis && core.Z != 0) {
        const double e = Plot.ElevationAxis && Plot.ElevationAxisEnabled && !Plot.PlotRotated90
                             ? elevationReference - core.Z
                             : core.Z;
        zb += e;
        if (mediumFactor > 0) tt = 2 * e / mediumFactor;
      }
      if (core.IntervalVelocity[li] == 0) core.IntervalVelocity[li] = Adaptation.AdaptationVelocity;
      float layerTime = 0, velocity = 0;
      AccumulateLayerVelocity(sumTime, layerTime, velocity, core.IntervalVelocity[li], core.Thickness[li],
                              sumWeighted, 1);
      core.MeanVelocity[li] = velocity;
      // Two-way time down to the layer's bottom at the mean velocity so far: depth 3 at 0.1 gives
      // 60. A velocity of 0 gives 0 and no division.
      double tb = double(velocity) * fv > 0 ? 2 * zb / (double(velocity) * fv) : 0;
      core.LayerTime[li] = float(tb);
      if (!Profile.TimeAxisIsTime) tb = zb;
      // With a reduction velocity, the travel time over the distance from the shot is taken off,
      // so the bars follow the reduced axis.
      if (Plot.PlotUseReductionVelocity && mediumFactor != 0)
        tb -= std::fabs(core.X - Profile.ShotPosition) / mediumFactor;
      const int32_t top = pixelY(tt), bottom = pixelY(tb);
      // Far-off positions are skipped to keep the rectangle sums small. The layer still counts,
      // since tt is moved on below in either case.
      if (std::abs(xc) <= 100000 && std::abs(top) <= 100000 && std::abs(bottom) <= 100000) {
        const int32_t left = s.PlotMarginLeft + xc - style.BarSize / 2, right = left + style.BarSize;
        // In a flipped window the bottom lies above the top, so the rectangle is put in order
        // first; contains and intersected rely on that.
        const QRect bar = QRect(QPoint(left, topMargin + top), QPoint(right, topMargin + bottom)).normalized();
        // Tests the bar before clipping, and where bars overlap the later one wins. The hit is set
        // before the brush is chosen, so a layer just found is hatched in the same pass.
        if (Search && bar.contains(MouseX, MouseY)) {
          hit = TCoreHit{i, l};
          Adaptation.AdaptationVelocity = core.IntervalVelocity[li];
        }
        const bool selected = hit.Core == i && hit.Layer == l;
        const QColor color = ColorValueToQColor(LayerCodes.LayerColors[size_t(u)]);
        p.setBrush(QBrush(color, selected ? Qt::DiagCrossPattern : Qt::SolidPattern));
        p.setPen(style.ShowBorder ? QPen(Qt::black) : QPen(color));
        const QRect shown = bar.intersected(clip);
        if (!shown.isEmpty()) {
          // drawRect with a one-pixel pen covers one pixel more than the rectangle's size in each
          // direction, hence the shrinking.
          p.drawRect(shown.adjusted(0, 0, -1, -1));
          if (style.Quality == 1) {
            const int32_t q = core.QualityCode[li];
            const QRect quality = QRect(QPoint(right, bar.top()), QPoint(right + style.BarSize, bar.bottom()))
                                      .intersected(clip);
            p.setBrush(q == 2 ? QColor(Qt::yellow) : q == 3 ? QColor(Qt::red) : QColor(Qt::white));
            if (!quality.isEmpty()) p.drawRect(quality.adjusted(0, 0, -1, -1));
          }
          p.setPen(Qt::black);
          p.setBrush(Qt::white);
          if (l == 1 && style.ShowLabel) {
            // The first four characters of the name are left out; a name of four or fewer gives an
            // empty label.
            const QString name = QString::fromStdString(core.Name.size() > 4 ? core.Name.substr(4) : std::string());
            const QFontMetrics fm(p.font());
            p.setPen(ColorValueToQColor(ProgramFonts.SymbolFont.Color));
            p.drawText((left + right) / 2 - fm.horizontalAdvance(name) / 2, bar.top() + fm.ascent(), name);
          }
        }
      }
      tt = tb;
    }
  }
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  return hit;
}

void DrawSymbolFile(QImage& image, const TCutWindowMapping& m, const std::string& fileName) {
  std::ifstream in(FromStoredName(fileName));
  if (!in) return;
  QPainter p(&image);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ColorValueToQColor(ProgramFonts.SymbolFont.Color), 1));
  std::string line;
  while (std::getline(in, line)) {
    // A shape starts with a line whose first number is its kind and ends at a line beginning with
    // "**". Other kinds than 1, 2 and 3 are read up to that mark without drawing.
    const auto head = SymbolNumbers(line);
    if (head.empty()) continue;
    const int32_t kind = int32_t(head[0]);
    bool first = true;
    double r = 0, a = 0, b = 0;
    QPoint last;
    while (std::getline(in, line)) {
      if (line.rfind("**", 0) == 0) break;
      const auto n = SymbolNumbers(line);
      const double n0 = n.size() > 0 ? n[0] : 0, n1 = n.size() > 1 ? n[1] : 0;
      // For circles the first line holds the radius and each later line a centre, so one block can
      // draw many circles of one size.
      if (first && kind == 2) {
        r = n0;
        first = false;
        continue;
      }
      // Rectangles likewise: the first line gives width and height, later lines give centres.
      if (first && kind == 3) {
        a = n0;
        b = n1;
        first = false;
        continue;
      }
      // A polyline has no size line: its first point just sets the start, and each later one draws
      // a segment.
      if (kind == 1) {
        const QPoint pt = UnflippedPixel(m, n0, n1);
        if (!first) p.drawLine(last, pt);
        last = pt;
        first = false;
      } else if (kind == 2) {
        p.drawEllipse(QRect(UnflippedPixel(m, n0 - r, n1 - r), UnflippedPixel(m, n0 + r, n1 + r)).normalized());
      } else if (kind == 3) {
        p.drawRect(QRect(UnflippedPixel(m, n0 - a / 2, n1 - b / 2), UnflippedPixel(m, n0 + a / 2, n1 + b / 2)).normalized());
      }
    }
  }
}

void DrawModelContoursInCut(QImage& image, const TLayerModel& model, const TCutWindowMapping& m, const QColor& pen,
                            int32_t penWidth) {
  QPainter p(&image);
  p.setPen(QPen(pen, penWidth));
  for (int32_t layer = 1; layer <= kMaxModelLayers; ++layer) {
    const TLayerSlot& slot = model.Layers[size_t(layer)];
    const int32_t count = std::min<int32_t>(slot.PointCount, kMaxLayerPoints);
    if (count < 1) continue;
    QPolygon kept;
    for (int32_t k = 1; k <= count; ++k) {
      const QPoint px = MapCutPoint(m, slot.Points[size_t(k)].X, slot.Points[size_t(k)].Z);
      // Points outside the data area are dropped before the line is built, so the points kept on
      // either side are joined directly. Fewer than two draw nothing.
      if (m.DataRect.contains(px)) kept << px;
    }
    if (kept.size() > 1) p.drawPolyline(kept);
  }
}

void DrawXYZCutCrosshair(QImage& image, const TCutWindowMapping& m, double px, double py, double pt) {
  QPointF point;
  // Takes the coordinates in the same arrangement as PointToCutFrame, without its side effect on
  // CutThickness.
  if (Volume3D.Show3DSlices) {
    point = {px, py};
  } else if (Volume3D.Show3DXCuts) {
    point = {py, pt};
  } else {
    point = {px, pt};
  }
  const QPoint pixel = MapCutPoint(m, point.x(), point.y());
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(m.DataRect.left(), pixel.y(), m.DataRect.right(), pixel.y());
  p.drawLine(pixel.x(), m.DataRect.top(), pixel.x(), m.DataRect.bottom());
}
