#include "modelling/runs/TraveltimePanel.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "display/ColorValue.h"
#include "modelling/raster/CompanionExchange.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ModellingWindowState.h"
#include "state/RayRunState.h"

namespace {

const QRgb kShotColors[10] = {qRgb(0, 128, 0),   qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(255, 0, 0),
                              qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(0, 255, 255), qRgb(128, 0, 0),
                              qRgb(0, 255, 0),   qRgb(0, 0, 0)};

double Projected(const TPickRecord& p, int projection, bool receiver) {
  if (projection == 1) return receiver ? p.ReceiverY : p.ShotY;
  if (projection == 2) return receiver ? p.ReceiverZ : p.ShotZ;
  return receiver ? p.ReceiverX : p.ShotX;
}

// First two numbers of a ray-file line (depth, x); false when it is no point line.
bool PointLine(const std::string& line, double& z, double& x) {
  std::string s = line;
  for (char& c : s)
    if (c == ',' || c == ';' || c == '\t') c = ' ';
  std::istringstream in(s);
  std::string a, b;
  if (!(in >> a)) return false;
  if (!TryParseReal(a, z)) return false;
  if (!(in >> b) || !TryParseReal(b, x)) return false;
  return true;
}

}  // namespace

QRgb ShotColor(int32_t shot) {
  int k = int(((shot % 10) + 10) % 10);
  if (k == 0) k = 10;
  return kShotColors[k - 1];
}

void ComputeTraveltimeRange(bool withData, bool withCalc, float& plotMin, float& plotMax) {
  double lo = 1e30, hi = -1e30;
  auto scan = [&](const TPickList& l, int32_t n) {
    n = std::min<int32_t>(n, int32_t(l.Picks.size()));
    for (int32_t i = 0; i < n; ++i) {
      lo = std::min(lo, l.Picks[size_t(i)].Time);
      hi = std::max(hi, l.Picks[size_t(i)].Time);
    }
  };
  if (withData) scan(RayRuns.DataTraveltimePicks, ModellingWindow.DataTraveltimeCount);
  if (withCalc) scan(RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount);
  if (hi < lo) {
    plotMin = 0;
    plotMax = 1;
    return;
  }
  plotMin = float(std::min(lo, 0.0));
  plotMax = float(hi * 1.05);
  if (plotMax <= plotMin) plotMax = plotMin + 1;
}

int32_t PlotTraveltimesAndRays(QImage* model, QImage& panel, const TPickList& picks, int32_t count,
                               bool isCalculated, const TTraveltimeViews& views, float plotMin, float plotMax,
                               int32_t leftMargin, int32_t topMargin, int32_t modelTopMargin) {
  const ModellingWindowState& w = ModellingWindow;
  const bool xProject = views.Projection == 0;
  const int timeAxisLength = xProject ? panel.height() - topMargin - w.PlotMarginBottom : panel.width() - leftMargin;
  if (timeAxisLength <= 0 || w.PlotUnitsPerPixelX <= 0) return 0;
  const double timePerPixel = double(plotMax - plotMin) / timeAxisLength;
  if (timePerPixel <= 0) return 0;
  QPainter painter(&panel);
  const bool points = isCalculated ? views.CalcPoints : views.DataPoints;
  const bool lines = isCalculated ? views.CalcLines : views.DataLines;
  QRgb color = isCalculated ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
  if (picks.Header.ListColor != 0 && !isCalculated) color = ColorValueToQColor(picks.Header.ListColor).rgb();
  QPolygon curve;
  bool hidden = false;
  auto finish = [&] {
    if (!curve.isEmpty() && lines && !hidden) painter.drawPolyline(curve);
    curve.clear();
  };
  int32_t previousShot = -1;
  const TPickRecord* previous = nullptr;
  count = std::min<int32_t>(count, int32_t(picks.Picks.size()));
  const int maxPoints = std::min<int>(Plot.MaxPolygonPoints > 0 ? Plot.MaxPolygonPoints : 15000,
                                      65000);
  for (int32_t i = 0; i < count; ++i) {
    const TPickRecord& p = picks.Picks[size_t(i)];
    const double pos = Projected(p, views.Projection, true);
    double d = 0;
    if (previous && previous->Tag == p.Tag)
      d = std::hypot(p.ReceiverX - previous->ReceiverX, p.ReceiverY - previous->ReceiverY);
    const bool continues = previous && p.Tag == previousShot && d <= GlobalSettings.MaxDistanceForLineCombination &&
                           pos >= Projected(*previous, views.Projection, true);
    if (!continues) {
      finish();
      QRgb c = isCalculated ? ShotColor(p.Tag) : color;
      int width = 1;
      hidden = false;
      if (views.HighlightShot > 0 && p.Tag == views.HighlightShot) width = 3;
      else if (views.HideOtherShots && views.HighlightShot > 0) hidden = true;
      painter.setPen(QPen(QColor(c), width));
    }
    previous = &p;
    previousShot = p.Tag;
    const double t = p.Time;
    long col, row;
    if (xProject) {
      col = std::lrint((pos - w.ModelPlotXMin) / w.PlotUnitsPerPixelX) + leftMargin;
      row = std::lrint((t - plotMin) / timePerPixel) + topMargin;
    } else {
      row = std::lrint((pos - w.ModelPlotZMin) / w.PlotUnitsPerPixelZ) + topMargin;
      col = std::lrint((t - plotMin) / timePerPixel) + leftMargin;
    }
    col = std::min<long>(col, 32000);
    if (col < leftMargin || col > panel.width() || row < topMargin || row > panel.height() || hidden) continue;
    if (points) {
      painter.drawLine(int(col) - 2, int(row) - 2, int(col) + 2, int(row) + 2);
      painter.drawLine(int(col) - 2, int(row) + 2, int(col) + 2, int(row) - 2);
    }
    if (curve.size() < maxPoints) curve << QPoint(int(col), int(row));
  }
  finish();
  painter.end();

  if (!isCalculated || !views.CalcRays || !model) return 0;
  // The rays of the last run, one file per name.
  RayRunState& r = RayRuns;
  r.RayPointCount = 0;
  r.RayPointX.assign(kMaxStoredRayPoints + 1, 0);
  r.RayPointZ.assign(kMaxStoredRayPoints + 1, 0);
  r.RayPointShot.assign(kMaxStoredRayPoints + 1, 0);
  r.RayPointRay.assign(kMaxStoredRayPoints + 1, 0);
  QPainter mp(model);
  const QRect clip(leftMargin, modelTopMargin, model->width() - leftMargin + 1, model->height() - modelTopMargin + 1);
  int16_t shotIndex = 0;
  int32_t total = 0;
  for (int32_t k = 1; k <= std::min(r.RayShotNumber, kMaxRayRunFiles); ++k) {
    std::ifstream in(ProjectFolderFile("ASCII", r.FileNameList[size_t(k)] + ".NRA"), std::ios::binary);
    if (!in) break;
    const bool highlighted = views.HighlightShot > 0 && k == views.HighlightShot;
    if (views.HideOtherShots && views.HighlightShot > 0 && !highlighted) continue;
    mp.setPen(QPen(QColor(ShotColor(k)), highlighted ? 2 : 1));
    ++shotIndex;
    std::string line;
    std::getline(in, line);  // first line: anything
    QPolygon ray;
    int16_t rayNumber = 1;
    std::string before1, before2;
    auto endRay = [&] {
      if (ray.size() > 1) mp.drawPolyline(ray);
      else if (ray.size() == 1) mp.drawPoint(ray[0]);
      if (!ray.isEmpty()) ++rayNumber;
      ray.clear();
    };
    bool newShot = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      double z = 0, x = 0;
      if (!PointLine(line, z, x)) {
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
      const QPoint px(int(std::lrint((x - w.ModelPlotXMin) / w.PlotUnitsPerPixelX)) + leftMargin,
                      int(std::lrint((z - w.ModelPlotZMin) / w.PlotUnitsPerPixelZ)) + modelTopMargin);
      if (ray.size() >= 65000 || !clip.contains(px)) continue;
      ray << px;
      ++total;
      if (r.RayPointCount < kMaxStoredRayPoints) {
        const int32_t n = ++r.RayPointCount;
        r.RayPointX[size_t(n)] = float(x);
        r.RayPointZ[size_t(n)] = float(z);
        r.RayPointShot[size_t(n)] = shotIndex;
        r.RayPointRay[size_t(n)] = rayNumber;
      }
    }
    endRay();
  }
  r.ColourRaysByDifferences = r.RayPointCount < kMaxStoredRayPoints;
  return total;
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
    if (std::fabs(d.ShotX - d.ReceiverX) + std::fabs(d.ShotY - d.ReceiverY) + std::fabs(d.ShotZ - d.ReceiverZ) == 0)
      continue;
    if (onlyHighlighted && d.Tag != highlightShot) continue;
    for (int32_t j = 0; j < calcCount; ++j) {
      const TPickRecord& c = calc.Picks[size_t(j)];
      bool match;
      if (allCoordinates)
        match = std::fabs(d.ShotX - c.ShotX) <= tol && std::fabs(d.ShotY - c.ShotY) <= tol &&
                std::fabs(d.ShotZ - c.ShotZ) <= tol && std::fabs(d.ReceiverX - c.ReceiverX) <= tol &&
                std::fabs(d.ReceiverY - c.ReceiverY) <= tol && std::fabs(d.ReceiverZ - c.ReceiverZ) <= tol;
      else
        match = std::fabs(Projected(d, projection, false) - Projected(c, projection, false)) <= tol &&
                std::fabs(Projected(d, projection, true) - Projected(c, projection, true)) <= tol;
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
  if (s.Count > 0) {
    s.Mean = float(sum / s.Count);
    s.AbsMean = float(sumAbs / s.Count);
    s.Rms = float(std::sqrt(sumSq / s.Count));
  }
  return s;
}
