/*
 * Draws traveltime curves into the panel and ray paths into the model image, and derives the
 * differences, readouts and velocities that go with them. Pixel positions come from the limits and
 * units per pixel in ModellingWindow, which must be set before drawing; the plot itself may
 * refresh the time scale, and the cursor readout runs the same scales backwards. Rays are read
 * from files once and kept in RayRuns; when that store is complete, later redraws take the rays
 * from it and can colour them by data minus calculated time. Range, curves and line velocity all
 * obey the same reduction velocity setting.
 */
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <charconv>
#include <string_view>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "modelling/runs/TraveltimePanel.h"
#include "core/AxisTitles.h"
#include "core/HeaderRecord.h"
#include "core/TracePositions.h"
#include "display/Axes.h"
#include "display/ColorValue.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/RasterizeModel.h"
#include "picking/PickDrawing.h"
#include "platform/Prompter.h"
#include "state/AdaptationState.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "velocity/AdaptationVelocity.h"
#include "picking/PickFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ModellingWindowState.h"
#include "state/RayRunState.h"

namespace {

// One colour per last digit of the shot number; ShotColor puts multiples of ten on the last entry.
const QRgb kShotColors[10] = {qRgb(0, 128, 0),   qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(255, 0, 0),
                              qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(0, 255, 255), qRgb(128, 0, 0),
                              qRgb(0, 255, 0),   qRgb(0, 0, 0)};

// First two numbers of a ray-file line (depth, x), items separated by blanks,
// tabs, commas or semicolons; false when it is no point line.
bool PointLine(std::string_view line, double& z, double& x) {
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; };
  size_t at = 0;
  auto next = [&](double& value) {
    while (at < line.size() && separator(line[at])) ++at;
    const char* first = line.data() + at;
    const char* last = line.data() + line.size();
    // from_chars does not accept a leading plus sign, so it is skipped here for both ways of
    // reading.
    if (first < last && *first == '+') ++first;
    // Plain decimals of up to 15 digits are exact as integer / power of ten
    // (one correctly rounded division); anything else goes to from_chars.
    {
      const char* c = first;
      const bool negative = c < last && *c == '-';
      if (negative) ++c;
      int64_t mantissa = 0;
      int digits = 0, decimals = 0;
      bool point = false;
      for (; c < last; ++c) {
        if (*c >= '0' && *c <= '9') {
          mantissa = mantissa * 10 + (*c - '0');
          ++digits;
          if (point) ++decimals;
        } else if (*c == '.' && !point) {
          point = true;
        } else {
          break;
        }
      }
      static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                           1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
      // Text such as "-12.50" gives mantissa 1250 with 2 decimals, hence 1250 / 100 = 12.5, then
      // the sign. A form like "1e5" stops at the letter, fails this test and is left to
      // from_chars.
      if (digits > 0 && digits <= 15 && (c == last || separator(*c))) {
        value = double(mantissa) / kPowers[decimals];
        if (negative) value = -value;
        at = size_t(c - line.data());
        return true;
      }
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    // A number must end at a separator or at the end of the line, so "12abc" does not make a point
    // line.
    if (ec != std::errc() || (end < last && !separator(*end))) return false;
    at = size_t(end - line.data());
    return true;
  };
  return next(z) && next(x);
}

// The whole file in one read.
bool ReadWhole(const std::string& name, std::string& text) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  // The caller passes the same string for file after file; resizing it lets the memory be reused,
  // but views into the previous text become invalid.
  text.resize(size_t(size));
  in.seekg(0);
  in.read(text.data(), size);
  return bool(in) || in.gcount() == size;
}

}  // namespace

double ProjectedPickCoordinate(const TPickRecord& p, int32_t projection, bool receiver) {
  // Projection values other than 1 and 2 fall through to x.
  if (projection == 1) return receiver ? p.ReceiverY : p.ShotY;
  if (projection == 2) return receiver ? p.ReceiverZ : p.ShotZ;
  return receiver ? p.ReceiverX : p.ShotX;
}

QRgb ShotColor(int32_t shot) {
  // The second modulo brings negative numbers into 0..9: -3 gives 7. Shot 20 gives 0, which
  // becomes 10 and so the last colour.
  int k = int(((shot % 10) + 10) % 10);
  if (k == 0) k = 10;
  return kShotColors[k - 1];
}

TTraveltimePen SetTraveltimePen(bool highlight, int width, bool boldSymbolFont, int32_t highlightShot) {
  // With a bold symbol font and no highlighted shot the ordinary curves get the thicker pen. In
  // the other cases they are thin and the requested width goes to the highlighted ones.
  if (boldSymbolFont && highlightShot <= 0) return highlight ? TTraveltimePen{1, 1} : TTraveltimePen{2, 0};
  return highlight ? TTraveltimePen{width, 0} : TTraveltimePen{1, 1};
}

// Zero stands for no reduction, and ReducedTraveltime tests for it before dividing.
float PanelReductionVelocity() { return Plot.PlotUseReductionVelocity ? ReductionVelocity() : 0.0f; }

double ReducedTraveltime(const TPickRecord& p, float reductionVelocity) {
  if (reductionVelocity == 0) return p.Time;
  // The offset is horizontal; a difference in z does not count. An offset of 40 at velocity 2000
  // takes 0.02 off, so a time of 0.05 becomes 0.03.
  const double d = std::hypot(p.ShotX - p.ReceiverX, p.ShotY - p.ReceiverY);
  return p.Time - std::fabs(d / reductionVelocity);
}

void ComputeTraveltimeRange(bool withData, bool withCalc, float& plotMin, float& plotMax) {
  const float v = PanelReductionVelocity();
  // Starting both limits at 0 keeps time 0 inside the range. The lower limit falls below it only
  // for negative times, as a reduction can produce.
  double lo = 0, hi = 0;
  auto scan = [&](const TPickList& l, int32_t n) {
    // The stored count and the list length are separate, so the smaller one bounds the loop.
    n = std::min<int32_t>(n, int32_t(l.Picks.size()));
    for (int32_t i = 0; i < n; ++i) {
      const double t = ReducedTraveltime(l.Picks[size_t(i)], v);
      lo = std::min(lo, t);
      hi = std::max(hi, t);
    }
  };
  if (withData) scan(RayRuns.DataTraveltimePicks, ModellingWindow.DataTraveltimeCount);
  if (withCalc) scan(RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount);
  plotMin = float(lo);
  // Leaves five percent of room past the latest time: 100 gives 105. Without picks both limits are
  // 0.
  plotMax = float(hi * 1.05);
}

namespace {

// Bold combined with italic, underline or strike-out does not count as bold here.
bool ExactlyBold(const QFont& font) {
  return font.weight() == QFont::Bold && !font.italic() && !font.underline() && !font.strikeOut();
}

// Ten thousand x markers cost QPainter one path each: on 32-bit images they
// are set pixel by pixel, a wide pen adding pixels to the right.
class MarkerPainter {
 public:
  // Holds references and a raw pixel pointer, so the image and the painter must outlive it and the
  // image must keep its buffer meanwhile.
  MarkerPainter(QImage& image, QPainter& painter) : image_(image), painter_(painter) {
    const QImage::Format f = image.format();
    direct_ = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
    if (direct_) {
      bits_ = reinterpret_cast<QRgb*>(image.bits());
      // Bytes per line can include padding, so rows are stepped by this value and not by the image
      // width.
      stride_ = image.bytesPerLine() / 4;
    }
  }
  // w is the half size and e lengthens the right end of both strokes. With w = 2 and e = 1 a
  // stroke runs from px - 2 to px + 3, six pixels, the same ends as in the drawLine calls.
  void Mark(int px, int pz, int w, int e, int penWidth, QRgb rgb) {
    if (!direct_) {
      painter_.drawLine(px - w, pz - w, px + w + e, pz + w + e);
      painter_.drawLine(px - w, pz + w, px + w + e, pz - w - e);
      return;
    }
    Stroke(px - w, pz - w, 1, 2 * w + e, penWidth, rgb);
    Stroke(px - w, pz + w, -1, 2 * w + e, penWidth, rgb);
  }

 private:
  void Stroke(int x, int y, int dy, int n, int penWidth, QRgb rgb) {
    const int width = image_.width(), height = image_.height();
    for (int k = 0; k <= n; ++k, ++x, y += dy) {
      // Raw writes are not clipped by the painter, so each row and column is checked here.
      // Skipping a row still advances x and y, because the loop header steps them.
      if (y < 0 || y >= height) continue;
      QRgb* row = bits_ + qsizetype(y) * stride_;
      for (int dx = 0; dx < penWidth; ++dx)
        if (x + dx >= 0 && x + dx < width) row[x + dx] = rgb;
    }
  }
  QImage& image_;
  QPainter& painter_;
  bool direct_ = false;
  QRgb* bits_ = nullptr;
  qsizetype stride_ = 0;
};

void DrawRay(QPainter& painter, const QPolygon& ray) {
  // A polyline needs two points; a ray left with one inside the plot is still shown as a dot, and
  // an empty one draws nothing.
  if (ray.size() > 1) painter.drawPolyline(ray);
  else if (ray.size() == 1) painter.drawPoint(ray[0]);
}

void DrawPanelAxes(QPainter& painter, int32_t projection, const TTraveltimePanelGeometry& g) {
  ModellingWindowState& w = ModellingWindow;
  const bool german = Profile.AxisLanguage == 1;
  std::string position = projection == 2   ? (german ? "Tiefe [" : "depth [")
                         : projection == 1 ? (german ? "y-Achse [" : "y-axis [")
                                           : (german ? "Entfernung [" : "distance [");
  position += GlobalSettings.ModelDistanceUnit + "]";
  // A fixed caption replaces the whole position title, including its unit and language.
  if (Plot.XAxisCaptionFixed) position = Plot.XAxisCaption;
  std::string time = std::string(german ? "Zeit [" : "time [") + ShownModelTimeUnit() + "]";
  if (Plot.PlotUseReductionVelocity) AppendReductionVelocityText(time);
  const bool grid = Plot.PlotShowGrid;
  const int top = g.PanelTopMargin, left = g.LeftMargin;
  // The labels take the window's label bands, also where the panel sits lower on a page.
  const int leftBand = w.PlotMarginLeft, topBand = w.PlotMarginTop;
  // With projection 0 the position runs across and time runs down. In the other projections the
  // two swap, and the position takes the model's z limits and z scale.
  if (projection == 0) {
    DrawTimeDistanceAxes(left, top - 5, g.PlotWidth, g.PlotHeight, w.ModelPlotXMin, w.ModelPlotXMax,
                         w.PlotUnitsPerPixelX, w.XAxisIncrement, -1, kAxisHorizontal, 1, true, grid, position, painter,
                         leftBand, topBand, false);
    DrawTimeDistanceAxes(left - 5, top, g.PlotWidth, g.PlotHeight, w.TraveltimePlotMin, w.TraveltimePlotMax,
                         w.TimeUnitsPerPixel, w.DepthAxisIncrement, 1, kAxisVertical, 1, true, grid, time, painter,
                         leftBand, topBand, false);
  } else {
    DrawTimeDistanceAxes(left, top - 5, g.PlotWidth, g.PlotHeight, w.TraveltimePlotMin, w.TraveltimePlotMax,
                         w.TimeUnitsPerPixel, w.DepthAxisIncrement, -1, kAxisHorizontal, 1, true, grid, time, painter,
                         leftBand, topBand, false);
    DrawTimeDistanceAxes(left - 5, top, g.PlotWidth, g.PlotHeight, w.ModelPlotZMin, w.ModelPlotZMax,
                         w.PlotUnitsPerPixelZ, w.YAxisIncrement, 1, kAxisVertical, 1, true, grid, position, painter,
                         leftBand, topBand, false);
  }
}

// A limit that is not positive means 15000, and larger settings are capped: 100000 becomes 65000.
int PolygonPointLimit() { return std::min<int>(Plot.MaxPolygonPoints > 0 ? Plot.MaxPolygonPoints : 15000, 65000); }

QRect RayClip(const QImage& model, const TTraveltimePanelGeometry& g) {
  // Only the left and top margins are kept free; to the right and below the area reaches the edge
  // of the image.
  return QRect(QPoint(g.LeftMargin, g.ModelTopMargin), QPoint(model.width(), model.height()));
}

QPoint RayPixel(double x, double z, const TTraveltimePanelGeometry& g) {
  const ModellingWindowState& w = ModellingWindow;
  // Both ray drawing routines go through this, so a redraw from the store lands on the same
  // pixels. With x = 12, minimum 2, 0.5 units per pixel and margin 40, the column is 10 / 0.5 + 40
  // = 60.
  return QPoint(int(std::lrint((x - w.ModelPlotXMin) / w.PlotUnitsPerPixelX)) + g.LeftMargin,
                int(std::lrint((z - w.ModelPlotZMin) / w.PlotUnitsPerPixelZ)) + g.ModelTopMargin);
}

}  // namespace

TTraveltimePlotResult PlotTraveltimesAndRays(QImage* model, QImage& panel, const TPickList& picks, int32_t count,
                                             bool isCalculated, const TTraveltimeViews& views,
                                             const TTraveltimePanelGeometry& g) {
  TTraveltimePlotResult result;
  ModellingWindowState& w = ModellingWindow;
  // The new time scale stays in the window state, where DrawPanelAxes and ShowCursorCoordinates
  // pick it up.
  if (g.TimeAxisLength > 0) w.TimeUnitsPerPixel = (w.TraveltimePlotMax - w.TraveltimePlotMin) / g.TimeAxisLength;
  // Written as a negated comparison so that NaN is turned away as well as zero and negative
  // scales. An empty time range ends here once it has given a scale of 0.
  if (!(w.PlotUnitsPerPixelX > 0) || !(w.TimeUnitsPerPixel > 0)) return result;
  const bool xProject = views.Projection == 0;
  const double timePerPixel = w.TimeUnitsPerPixel;
  const QFont font = ProgramFonts.SymbolFont.Font;
  const bool bold = ExactlyBold(font);
  const int hw = QFontMetrics(font).boundingRect("x").height() / 6;
  const float reduction = PanelReductionVelocity();
  QPainter painter(&panel);
  painter.setFont(font);
  MarkerPainter markers(panel, painter);
  const bool points = isCalculated ? views.CalcPoints : views.DataPoints;
  const bool lines = isCalculated ? views.CalcLines : views.DataLines;
  QRgb color = isCalculated ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
  // The colour stored with the list applies to data picks; calculated curves take their shot's
  // colour at the start of each curve.
  if (picks.Header.ListColor != 0 && !isCalculated) color = ColorValueToQColor(picks.Header.ListColor).rgb();
  TTraveltimePen pen = SetTraveltimePen(false, 3, bold, views.HighlightShot);
  QPolygon curve;
  bool hidden = false;
  // Draws with whatever pen is set at that moment and reads the current hidden flag, so it has to
  // run before either changes for the next curve.
  auto finish = [&] {
    if (!curve.isEmpty() && lines && !hidden) painter.drawPolyline(curve);
    curve.clear();
  };
  int32_t previousShot = -1;
  const TPickRecord* previous = nullptr;
  count = std::min<int32_t>(count, int32_t(picks.Picks.size()));
  const int maxPoints = PolygonPointLimit();
  const int right = panel.width() - g.RightMargin, bottom = panel.height();
  for (int32_t i = 0; i < count; ++i) {
    const TPickRecord& p = picks.Picks[size_t(i)];
    const double pos = ProjectedPickCoordinate(p, views.Projection, true);
    double d = 0;
    if (previous && previous->Tag == p.Tag)
      d = std::hypot(p.ReceiverX - previous->ReceiverX, p.ReceiverY - previous->ReceiverY);
    // A curve goes on while the shot is the same, the receivers are close enough and the position
    // does not run backwards. With a maximum distance of 5, receivers at 0, 4 and 10 give a curve
    // through 0 and 4 and a new one from 10.
    const bool continues = previous && p.Tag == previousShot && d <= GlobalSettings.MaxDistanceForLineCombination &&
                           pos >= ProjectedPickCoordinate(*previous, views.Projection, true);
    if (!continues) {
      finish();
      if (isCalculated) color = ShotColor(p.Tag);
      hidden = false;
      if (views.HighlightShot > 0 && p.Tag == views.HighlightShot) {
        pen = SetTraveltimePen(true, 3, bold, views.HighlightShot);
      } else if (views.HideOtherShots) {
        pen = SetTraveltimePen(true, 0, bold, views.HighlightShot);
        // Picks of a hidden shot still pass through the loop, so the break at the next shot is
        // found as usual.
        hidden = true;
      } else {
        pen = SetTraveltimePen(false, 3, bold, views.HighlightShot);
      }
      painter.setPen(QPen(QColor(color), pen.Width));
    }
    // Updated before the visibility test below. A pick outside the panel therefore does not break
    // the curve; its visible neighbours are joined directly.
    previous = &p;
    previousShot = p.Tag;
    const double t = ReducedTraveltime(p, reduction);
    long col, row;
    if (xProject) {
      col = std::lrint((pos - w.ModelPlotXMin) / w.PlotUnitsPerPixelX) + g.LeftMargin;
      row = std::lrint((t - w.TraveltimePlotMin) / timePerPixel) + g.PanelTopMargin;
    } else {
      row = std::lrint((pos - w.ModelPlotZMin) / w.PlotUnitsPerPixelZ) + g.PanelTopMargin;
      col = std::lrint((t - w.TraveltimePlotMin) / timePerPixel) + g.LeftMargin;
    }
    col = std::min<long>(col, 32000);
    if (hidden || col < g.LeftMargin || col > right || row < g.PanelTopMargin || row > bottom) continue;
    if (points) markers.Mark(int(col), int(row), hw, pen.Extension, pen.Width, color);
    // Beyond the limit a pick loses its place in the line but keeps its marker, which is already
    // drawn.
    if (curve.size() < maxPoints) curve << QPoint(int(col), int(row));
  }
  finish();
  // Whatever ran into the margins goes.
  const int marginTop = g.PanelTopMargin - w.PlotMarginTop;
  // Must come after the curves, whose lines and markers can reach into the margins, and before the
  // axes, whose labels are drawn there.
  painter.fillRect(0, marginTop, w.PlotMarginLeft, w.PlotMarginTop + g.TimeAxisLength, Qt::white);
  painter.fillRect(0, marginTop, g.PlotWidth + g.LeftMargin, w.PlotMarginTop, Qt::white);
  if (Plot.PlotShowAxis) {
    painter.setPen(QPen(Qt::black, 1));
    DrawPanelAxes(painter, views.Projection, g);
  }
  // A paint device takes one painter at a time, so this one is closed before the model image is
  // opened for the rays.
  painter.end();

  if (!isCalculated || !views.CalcRays || !model) return result;
  RayRunState& r = RayRuns;
  // Here the flag means that the ray store is complete. This function sets it but does not clear
  // it, so after a new ray run it has to be reset elsewhere, or the old rays are drawn again.
  if (r.ColourRaysByDifferences) {
    // The first pass draws everything and may warn; the second repeats the highlighted shot
    // without a second warning.
    DrawStoredRays(*model, views, g, false, true);
    // The highlighted shot on top.
    if (views.HighlightShot > 0) DrawStoredRays(*model, views, g, true, false);
    return result;
  }
  // The rays of the last run, one file per name, stored for later redraws.
  r.RayPointCount = 0;
  r.RayPointX.resize(kMaxStoredRayPoints);
  r.RayPointZ.resize(kMaxStoredRayPoints);
  r.RayPointShot.resize(kMaxStoredRayPoints);
  r.RayPointRay.resize(kMaxStoredRayPoints);
  QPainter mp(model);
  const QRect clip = RayClip(*model, g);
  int16_t shotIndex = 0;
  std::string text;
  for (int32_t k = 1; k <= std::min(r.RayShotNumber, kMaxRayRunFiles); ++k) {
    // A missing file ends the reading; the next redraw tries again.
    if (!ReadWhole(ProjectFolderFile("ASCII", r.FileNameList[size_t(k)] + ".NRA"), text)) return result;
    const bool highlighted = views.HighlightShot > 0 && k == views.HighlightShot;
    // Rays of hidden shots are still read and stored, so that a later redraw with other view
    // settings can use them.
    const bool drawn = highlighted || !views.HideOtherShots;
    const TTraveltimePen rayPen = SetTraveltimePen(highlighted, 2, bold, views.HighlightShot);
    mp.setPen(QPen(QColor(ShotColor(k)), rayPen.Width));
    // Every point lies in the clip rectangle, so a one-pixel line stays in it
    // and needs no clipping, which costs QPainter much.
    if (rayPen.Width > 1) mp.setClipRect(clip);
    else mp.setClipping(false);
    ++shotIndex;
    QPolygon ray;
    int16_t rayNumber = 1;
    std::string_view before1, before2;
    // The ray number rises only when the ray kept a point, so several separator lines in a row do
    // not use up numbers. DrawStoredRays relies on shot and number together to tell rays apart.
    auto endRay = [&] {
      if (drawn) DrawRay(mp, ray);
      if (!ray.isEmpty()) ++rayNumber;
      ray.clear();
    };
    bool newShot = false, first = true;
    const std::string_view all(text);
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find('\n', at);
      // The last line may lack its line feed; the position then moves past the end and stops the
      // loop.
      if (end == std::string_view::npos) end = all.size();
      std::string_view line = all.substr(at, end - at);
      at = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (first) {  // the first line: anything
        first = false;
        continue;
      }
      double z = 0, x = 0;
      if (!PointLine(line, z, x)) {
        // For the lines "/", "text", "/" the second slash finds before2 still holding the first
        // one. The new shot is only noted here and begins at the next point line, so slashes at
        // the end of a file do not open an empty shot.
        endRay();
        // A merged file of several shots: "/" two lines after a "/" starts the next shot.
        if (r.RayShotNumber == 1 && line == "/" && before2 == "/") newShot = true;
        before2 = before1;
        before1 = line;
        continue;
      }
      if (newShot) {
        ++shotIndex;
        rayNumber = 1;
        newShot = false;
      }
      before2 = before1;
      before1 = line;
      const QPoint px = RayPixel(x, z, g);
      // Points outside the plot are neither drawn nor stored, and the points on either side of
      // them get joined.
      if (ray.size() >= maxPoints || !clip.contains(px)) continue;
      ray << px;
      ++result.RayPoints;
      // Entries count from 1 and index 0 stays unused. The count runs on after the arrays are
      // full, which is how the overflow is noticed after the loop.
      const int32_t n = ++r.RayPointCount;
      if (n < kMaxStoredRayPoints) {
        r.RayPointX[size_t(n)] = float(x);
        r.RayPointZ[size_t(n)] = float(z);
        r.RayPointShot[size_t(n)] = shotIndex;
        r.RayPointRay[size_t(n)] = rayNumber;
      }
    }
    endRay();
  }
  // After an overflow the completeness flag stays unset, so each redraw reads the files again and
  // uses shot colours.
  if (r.RayPointCount >= kMaxStoredRayPoints) {
    if (views.ColourRays) {
      ShowWarning(
          "too many rays for colouring based on traveltime differences - please use higher output-scale for "
          "raytracing");
      result.UntickColourRays = true;
    }
  } else {
    // This pass drew in shot colours; colouring by differences becomes possible from the next
    // redraw on.
    r.ColourRaysByDifferences = true;
  }
  return result;
}

void DrawStoredRays(QImage& model, const TTraveltimeViews& views, const TTraveltimePanelGeometry& g,
                    bool onlyHighlighted, bool warn) {
  RayRunState& r = RayRuns;
  const ModellingWindowState& w = ModellingWindow;
  if (!(w.PlotUnitsPerPixelX > 0) || !(w.PlotUnitsPerPixelZ > 0)) return;
  const bool colouring = views.ColourRays;
  float scale = 0;
  if (colouring) {
    const TTraveltimeStatistics s = ComputeTraveltimeStatistics(
        r.DataTraveltimePicks, w.DataTraveltimeCount, r.CalcTraveltimePicks, r.CalcTraveltimeCount, false, 0,
        !views.DifferencesInProjection, views.Projection, r.PositionTolerance);
    // Kept in RayRuns because the colour test below and TraveltimeDifferenceLines both need it.
    r.RayDifferenceRMS = s.Rms;
    scale = (s.MaxAbs - s.MinAbs) / 255;
    // Counted anew on each coloured drawing and over all stored rays, including those the view
    // settings leave undrawn.
    r.RaysGreenCount = r.RaysBlueCount = r.RaysRedCount = 0;
  }
  const bool bold = ExactlyBold(ProgramFonts.SymbolFont.Font);
  const TTraveltimePen highlightPen = SetTraveltimePen(true, 2, bold, views.HighlightShot);
  const TTraveltimePen normalPen = SetTraveltimePen(false, 2, bold, views.HighlightShot);
  const int maxPoints = PolygonPointLimit();
  // The count can exceed the arrays after an overflow, and the last valid index is one less than
  // their size. Empty arrays give -1, so nothing is drawn.
  const int32_t n = std::min<int32_t>(r.RayPointCount, int32_t(r.RayPointShot.size()) - 1);
  QPainter painter(&model);
  painter.setClipRect(RayClip(model, g));
  bool unmatched = false;
  QPolygon ray;
  // Each round takes one run of points with equal shot and ray number. The first point always
  // matches itself, so j ends beyond i and the loop advances.
  for (int32_t i = 1; i <= n;) {
    const int16_t shot = r.RayPointShot[size_t(i)], number = r.RayPointRay[size_t(i)];
    ray.clear();
    int32_t j = i;
    // j moves on even when the polygon is full, so that j - 1 is the true end of the ray, needed
    // for the matching below.
    for (; j <= n && r.RayPointShot[size_t(j)] == shot && r.RayPointRay[size_t(j)] == number; ++j)
      if (ray.size() < maxPoints) ray << RayPixel(r.RayPointX[size_t(j)], r.RayPointZ[size_t(j)], g);
    QColor colour(ShotColor(shot));
    if (colouring) {
      float absDifference = 0, difference = 0;
      // The first stored point is matched against the receiver and the last one against the shot.
      const bool found = FindRayTraveltimeDifference(
          r.DataTraveltimePicks, w.DataTraveltimeCount, r.CalcTraveltimePicks, r.CalcTraveltimeCount, absDifference,
          difference, r.RayPointX[size_t(i)], r.RayPointZ[size_t(i)], r.RayPointX[size_t(j - 1)],
          r.RayPointZ[size_t(j - 1)], r.PositionTolerance, views.SecondCoordinateZ);
      if (found && scale != 0) {
        // With a factor of 50 and an RMS of 0.004 the bound is 0.002, and a ray with a smaller
        // difference turns green. The others go by sign: data minus calculated, so blue means the
        // calculated time is not larger.
        if (float(views.ColourFactor) / 100 * r.RayDifferenceRMS > absDifference) {
          colour = QColor(0, 255, 0);
          ++r.RaysGreenCount;
        } else if (difference >= 0) {
          colour = QColor(0, 0, 255);
          ++r.RaysBlueCount;
        } else {
          colour = QColor(255, 0, 0);
          ++r.RaysRedCount;
        }
      } else {
        colour = Qt::black;
        unmatched = true;
      }
    }
    if (views.HighlightShot > 0 && shot == views.HighlightShot) {
      painter.setPen(QPen(colour, highlightPen.Width));
      DrawRay(painter, ray);
    } else if (!onlyHighlighted && !views.HideOtherShots) {
      painter.setPen(QPen(colour, normalPen.Width));
      DrawRay(painter, ray);
    }
    i = j;
  }
  painter.end();
  if (colouring && unmatched && warn && ModellingWindow.RayDiscretization != 2)
    ShowWarning("Please use high ray discretization for ray tracing");
}

bool FindRayTraveltimeDifference(const TPickList& data, int32_t dataCount, const TPickList& calc, int32_t calcCount,
                                 float& absDifference, float& difference, float rayStartX, float rayStartV,
                                 float rayEndX, float rayEndV, float tolerance, bool secondCoordinateZ) {
  const double tol = tolerance;
  // All four coordinates must lie within the tolerance: x and the chosen second coordinate, for
  // the shot at the ray's end and the receiver at its start.
  auto matches = [&](const TPickRecord& p) {
    const double sv = secondCoordinateZ ? p.ShotZ : p.ShotY, rv = secondCoordinateZ ? p.ReceiverZ : p.ReceiverY;
    return std::fabs(p.ShotX - rayEndX) <= tol && std::fabs(p.ReceiverX - rayStartX) <= tol &&
           std::fabs(sv - rayEndV) <= tol && std::fabs(rv - rayStartV) <= tol;
  };
  // The calculated partner does not depend on the data pick, so the first
  // matching one serves every data pick: no pair when there is none.
  const int32_t nc = std::min<int32_t>(calcCount, int32_t(calc.Picks.size()));
  const TPickRecord* partner = nullptr;
  for (int32_t j = 0; j < nc && !partner; ++j)
    if (matches(calc.Picks[size_t(j)])) partner = &calc.Picks[size_t(j)];
  // On a false result both output values are left untouched, so callers should initialise them.
  if (!partner) return false;
  const int32_t nd = std::min<int32_t>(dataCount, int32_t(data.Picks.size()));
  for (int32_t i = 0; i < nd; ++i) {
    const TPickRecord& d = data.Picks[size_t(i)];
    if (!matches(d)) continue;
    // The data time is rounded to float first while the calculated time enters in double; the
    // result is positive when the data time is the larger.
    difference = float(double(float(d.Time)) - partner->Time);
    absDifference = std::fabs(difference);
    return true;
  }
  return false;
}

TTraveltimeStatistics ComputeTraveltimeStatistics(const TPickList& data, int32_t dataCount, const TPickList& calc,
                                                  int32_t calcCount, bool onlyHighlighted, int32_t highlightShot,
                                                  bool allCoordinates, int32_t projection, float tolerance) {
  TTraveltimeStatistics s;
  dataCount = std::min<int32_t>(dataCount, int32_t(data.Picks.size()));
  calcCount = std::min<int32_t>(calcCount, int32_t(calc.Picks.size()));
  double sum = 0, sumAbs = 0, sumSq = 0;
  const double tol = tolerance;
  for (int32_t i = 0; i < dataCount; ++i) {
    const TPickRecord& d = data.Picks[size_t(i)];
    // Picks whose shot and receiver coincide in all three coordinates are left out of the
    // statistics.
    if (std::fabs(d.ShotX - d.ReceiverX) + std::fabs(d.ShotY - d.ReceiverY) + std::fabs(d.ShotZ - d.ReceiverZ) == 0)
      continue;
    if (onlyHighlighted && d.Tag != highlightShot) continue;
    // A data pick counts at most once, with the first calculated pick that fits, while one
    // calculated pick may serve several data picks.
    for (int32_t j = 0; j < calcCount; ++j) {
      const TPickRecord& c = calc.Picks[size_t(j)];
      bool match;
      if (allCoordinates)
        match = std::fabs(d.ShotX - c.ShotX) <= tol && std::fabs(d.ShotY - c.ShotY) <= tol &&
                std::fabs(d.ShotZ - c.ShotZ) <= tol && std::fabs(d.ReceiverX - c.ReceiverX) <= tol &&
                std::fabs(d.ReceiverY - c.ReceiverY) <= tol && std::fabs(d.ReceiverZ - c.ReceiverZ) <= tol;
      else
        match = std::fabs(ProjectedPickCoordinate(d, projection, false) - ProjectedPickCoordinate(c, projection, false)) <= tol &&
                std::fabs(ProjectedPickCoordinate(d, projection, true) - ProjectedPickCoordinate(c, projection, true)) <= tol;
      if (!match) continue;
      const double delta = d.Time - c.Time;
      ++s.Count;
      sum += delta;
      sumAbs += std::fabs(delta);
      sumSq += delta * delta;
      s.MaxAbs = std::max(s.MaxAbs, float(std::fabs(delta)));
      s.MinAbs = std::min(s.MinAbs, float(std::fabs(delta)));
      break;
    }
  }
  // Without a match the means keep their initial values and no division by zero occurs.
  // Differences of 3 and -1 give a mean of 1, an absolute mean of 2 and an RMS of the root of 5,
  // about 2.236.
  if (s.Count > 0) {
    s.Mean = float(sum / s.Count);
    s.AbsMean = float(sumAbs / s.Count);
    s.Rms = float(std::sqrt(sumSq / s.Count));
  }
  return s;
}

std::vector<std::string> TraveltimeDifferenceLines(const TTraveltimeStatistics& s, int32_t dataCount,
                                                   bool colourLines, int32_t factor) {
  std::vector<std::string> lines = {
      "total absolute timedifference: " + FormatGeneral(s.AbsMean, 7) + " ",
      "total timedifference: " + FormatGeneral(s.Mean, 7) + " ", "RMS deviation: " + FormatGeneral(s.Rms, 7) + " ",
      "nr. of identical positions: " + std::to_string(s.Count) + " of max. " + std::to_string(dataCount) + " "};
  if (colourLines) {
    // The colour counts and the RMS are those left by the last coloured ray drawing, so these
    // lines belong after it.
    const RayRunState& r = RayRuns;
    lines.push_back(std::to_string(r.RaysGreenCount) + " green smaller equal " + std::to_string(factor) +
                    " % of total RMS-deviation: " + FormatGeneral(float(factor) / 100 * r.RayDifferenceRMS, 7));
    lines.push_back(std::to_string(r.RaysBlueCount) +
                    " blue - smaller calc.traveltimes - velocities too high/layer(s) too low");
    lines.push_back(std::to_string(r.RaysRedCount) +
                    " red - larger calc.traveltimes - velocities too low/layer(s) too high");
  }
  return lines;
}

void AttachDataTraveltimes(TPickList& calc, const TPickList& data, int32_t& calcCount, int32_t& dataCount,
                           int32_t projection, const std::string& outputName) {
  const int32_t nc = std::min<int32_t>(calcCount, int32_t(calc.Picks.size()));
  const int32_t nd = std::min<int32_t>(dataCount, int32_t(data.Picks.size()));
  for (int32_t i = 0; i < nc; ++i) {
    TPickRecord& c = calc.Picks[size_t(i)];
    // The nearest data pick is taken however far away it lies, provided the measure does not
    // exceed this start value. Without data picks the calculated ones keep their own Distance.
    double best = 1e20;
    int32_t found = -1;
    for (int32_t j = 0; j < nd; ++j) {
      const TPickRecord& d = data.Picks[size_t(j)];
      // Shot and receiver deviations are added: 1 at the shot and 2 at the receiver give 3.
      const double measure = std::fabs(ProjectedPickCoordinate(c, projection, false) - ProjectedPickCoordinate(d, projection, false)) +
                             std::fabs(ProjectedPickCoordinate(c, projection, true) - ProjectedPickCoordinate(d, projection, true));
      // On equal measures the later data pick wins, because equality also replaces the earlier
      // one.
      if (measure <= best) {
        best = measure;
        found = j;
      }
    }
    if (found >= 0) c.Distance = data.Picks[size_t(found)].Distance;
  }
  bool error = false;
  SavePickFile(calcCount, calc, error, outputName);
}

std::string ModelReadoutNumber(float v) {
  const float a = std::fabs(v);
  // The limits themselves belong to the finer class: 1500 passes 1, exactly 1000 passes 3, and
  // exactly 10 passes 5.
  return FormatFixed(v, 0, a > 1000 ? 1 : a > 10 ? 3 : 5);
}

void ShowCursorCoordinates(int mode, int pixelX, int pixelY, const TCursorReadoutOptions& options,
                           std::array<std::string, 4>& items, float& x, float& second) {
  const ModellingWindowState& w = ModellingWindow;
  // The panel of "y-project" and "z-project" draws the time across and the
  // position down, with the model's depth scale.
  const bool timeAcross = mode == 2 && (options.Projection == 1 || options.Projection == 2);
  // Inverts the plot's mapping from the window margins. Pixel 140 with margin 40, 0.5 units per
  // pixel and minimum 2 reads as 100 * 0.5 + 2 = 52.
  const double across = pixelX - w.PlotMarginLeft, down = pixelY - w.PlotMarginTop;
  // When time runs across, x receives the position read downwards on the z scale.
  x = timeAcross ? float(down * double(w.PlotUnitsPerPixelZ) + w.ModelPlotZMin)
                 : float(across * double(w.PlotUnitsPerPixelX) + w.ModelPlotXMin);
  items[0] = "x: " + ModelReadoutNumber(x);
  if (mode == 1) {
    second = float(down * double(w.PlotUnitsPerPixelZ) + w.ModelPlotZMin);
    items[1] = "z: " + ModelReadoutNumber(second);
  } else {
    // Modes other than 1 and 2 report 0 as the second value.
    second = mode == 2 ? float((timeAcross ? across : down) * double(w.TimeUnitsPerPixel) + w.TraveltimePlotMin) : 0;
    items[1] = "t: " + ModelReadoutNumber(second);
  }
  const TLayerModel* model = LayerModels.CurrentModel.get();
  if (model && model->AltitudeAxis) items[3] = "z1: " + ModelReadoutNumber(model->AltitudeReference - second);
  if (options.ShowVelocities && model && options.ModelImageHeight > 0) {
    // One raster column at x over the plotted depths.
    TModelParameters p = ModelRecords.ModelParameters;
    p.WaveType = model->WaveType;
    p.XStart = p.XEnd = x;
    p.NX = 0;
    p.ZStart = w.ModelPlotZMin;
    p.ZEnd = w.ModelPlotZMax;
    p.NZ = options.ModelImageHeight;
    // The image height was tested to be positive above, so this cannot divide by zero.
    p.DeltaZ = (w.ModelPlotZMax - w.ModelPlotZMin) / float(p.NZ);
    p.DeltaX = p.DeltaZ;
    float value = 0, layer = 0;
    bool error = false;
    RasterizeModel(nullptr, value, layer, x, second, 0, 0, "", p, w.ModelNominalFrequency, false, false, false,
                   false, false, false, true, 0, error);
    items[2] = "par:" + ModelReadoutNumber(value);
  }
  if (options.ShowAdditionalRaster && !Files.DataFileNames[7].empty()) {
    ReadHeaderOfLineSlot(7);
    auto index = [](double offset, double increment) {
      if (!(increment > 0)) return int32_t(0);
      // Indices count from 1 and are held at 0 for positions before the start: offset 1.2 with
      // increment 0.5 rounds to 2 and gives 3, offset -5 gives 0.
      return std::max<int32_t>(0, int32_t(std::lrint(offset / increment)) + 1);
    };
    const int32_t sample = index(second - Profile.StartTime, Profile.TimeIncrement);
    const int32_t trace = index(x - Profile.ProfileStart, Profile.TraceIncrement);
    float value = 0, position = 0;
    ReadSampleAndPosition(Files.DataFileNames[7], trace, sample, value, position);
    // Uses the same slot as the altitude readout and replaces it when both apply.
    items[3] = "par: " + ModelReadoutNumber(value);
  }
  // Set at the end, so the shown model time unit is what stays in Profile after the header reading
  // above.
  Profile.TimeDimension = ShownModelTimeUnit();
}

float VelocityLineVelocity(float x0, float t0, float x, float t) {
  const float v = PanelReductionVelocity();
  // Takes the reduction back out before the velocity is computed. From x 0 and time 0 to x 100 and
  // time 10 at reduction velocity 5, the time becomes 10 + 20 = 30; a point at or before t0 is
  // moved the other way.
  if (Plot.PlotUseReductionVelocity && v != 0) t = t > t0 ? t + std::fabs(x0 - x) / v : t - std::fabs(x0 - x) / v;
  float length = 0, velocity = 0;
  ComputeLineVelocity(length, velocity, x0, t0, x, t);
  Adaptation.AdaptationVelocity = velocity;
  return velocity;
}
