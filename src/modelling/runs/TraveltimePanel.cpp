#include "modelling/runs/TraveltimePanel.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <charconv>
#include <string_view>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "display/ColorValue.h"
#include "picking/PickFiles.h"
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

// First two numbers of a ray-file line (depth, x), items separated by blanks,
// tabs, commas or semicolons; false when it is no point line.
bool PointLine(std::string_view line, double& z, double& x) {
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; };
  size_t at = 0;
  auto next = [&](double& value) {
    while (at < line.size() && separator(line[at])) ++at;
    const char* first = line.data() + at;
    const char* last = line.data() + line.size();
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
      if (digits > 0 && digits <= 15 && (c == last || separator(*c))) {
        value = double(mantissa) / kPowers[decimals];
        if (negative) value = -value;
        at = size_t(c - line.data());
        return true;
      }
    }
    const auto [end, ec] = std::from_chars(first, last, value);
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
  text.resize(size_t(size));
  in.seekg(0);
  in.read(text.data(), size);
  return bool(in) || in.gcount() == size;
}

}  // namespace

double ProjectedPickCoordinate(const TPickRecord& p, int32_t projection, bool receiver) {
  if (projection == 1) return receiver ? p.ReceiverY : p.ShotY;
  if (projection == 2) return receiver ? p.ReceiverZ : p.ShotZ;
  return receiver ? p.ReceiverX : p.ShotX;
}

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
    const double pos = ProjectedPickCoordinate(p, views.Projection, true);
    double d = 0;
    if (previous && previous->Tag == p.Tag)
      d = std::hypot(p.ReceiverX - previous->ReceiverX, p.ReceiverY - previous->ReceiverY);
    const bool continues = previous && p.Tag == previousShot && d <= GlobalSettings.MaxDistanceForLineCombination &&
                           pos >= ProjectedPickCoordinate(*previous, views.Projection, true);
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
  r.RayPointX.resize(kMaxStoredRayPoints + 1);
  r.RayPointZ.resize(kMaxStoredRayPoints + 1);
  r.RayPointShot.resize(kMaxStoredRayPoints + 1);
  r.RayPointRay.resize(kMaxStoredRayPoints + 1);
  QPainter mp(model);
  const QRect clip(leftMargin, modelTopMargin, model->width() - leftMargin + 1, model->height() - modelTopMargin + 1);
  int16_t shotIndex = 0;
  int32_t total = 0;
  std::string text;
  for (int32_t k = 1; k <= std::min(r.RayShotNumber, kMaxRayRunFiles); ++k) {
    if (!ReadWhole(ProjectFolderFile("ASCII", r.FileNameList[size_t(k)] + ".NRA"), text)) break;
    const bool highlighted = views.HighlightShot > 0 && k == views.HighlightShot;
    if (views.HideOtherShots && views.HighlightShot > 0 && !highlighted) continue;
    mp.setPen(QPen(QColor(ShotColor(k)), highlighted ? 2 : 1));
    ++shotIndex;
    QPolygon ray;
    int16_t rayNumber = 1;
    std::string_view before1, before2;
    auto endRay = [&] {
      if (ray.size() > 1) mp.drawPolyline(ray);
      else if (ray.size() == 1) mp.drawPoint(ray[0]);
      if (!ray.isEmpty()) ++rayNumber;
      ray.clear();
    };
    bool newShot = false, first = true;
    const std::string_view all(text);
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find('\n', at);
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
  if (s.Count > 0) {
    s.Mean = float(sum / s.Count);
    s.AbsMean = float(sumAbs / s.Count);
    s.Rms = float(std::sqrt(sumSq / s.Count));
  }
  return s;
}

std::vector<std::string> TraveltimeDifferenceLines(const TTraveltimeStatistics& s, int32_t dataCount) {
  return {"total absolute timedifference: " + FormatGeneral(s.AbsMean, 7) + " ",
          "total timedifference: " + FormatGeneral(s.Mean, 7) + " ", "RMS deviation: " + FormatGeneral(s.Rms, 7) + " ",
          "nr. of identical positions: " + std::to_string(s.Count) + " of max. " + std::to_string(dataCount) + " "};
}

void AttachDataTraveltimes(TPickList& calc, const TPickList& data, int32_t& calcCount, int32_t& dataCount,
                           int32_t projection, const std::string& outputName) {
  const int32_t nc = std::min<int32_t>(calcCount, int32_t(calc.Picks.size()));
  const int32_t nd = std::min<int32_t>(dataCount, int32_t(data.Picks.size()));
  for (int32_t i = 0; i < nc; ++i) {
    TPickRecord& c = calc.Picks[size_t(i)];
    double best = 1e20;
    int32_t found = -1;
    for (int32_t j = 0; j < nd; ++j) {
      const TPickRecord& d = data.Picks[size_t(j)];
      const double measure = std::fabs(ProjectedPickCoordinate(c, projection, false) - ProjectedPickCoordinate(d, projection, false)) +
                             std::fabs(ProjectedPickCoordinate(c, projection, true) - ProjectedPickCoordinate(d, projection, true));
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
