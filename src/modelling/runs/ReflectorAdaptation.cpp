/*
 * Moves a reflecting layer so that computed reflection times approach the picked ones. The cells
 * left by the last ray run are turned into positions; each computed pick that matches a data pick
 * adds a depth correction to the cell nearest its midpoint. The corrections are averaged, gaps
 * between corrected cells are filled, and the smoothed, thinned curve replaces the layer's points.
 * Positions and coverage stay behind for the report, so a report with coverage describes the
 * latest adaptation.
 */
#include <algorithm>
#include <cmath>

#include "modelling/runs/ReflectorAdaptation.h"
#include "core/TextRoutines.h"
#include "modelling/engines/GridTraveltimes.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "modelling/runs/RayRunDriver.h"
#include "modelling/runs/TraveltimePanel.h"
#include "platform/Numbers.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/RayRunState.h"

namespace {

// Filled by AdaptReflectorDepths and read by the coverage table of the report. Like the reflector
// cells, its entries start at 2.
TAdaptationCells g_cells;

}  // namespace

// Sorts the wanted points by raster column first, so that a single forward pass through the file
// serves them. Entries 2..n are filled; a point outside the raster, or beyond the end of a short
// file, keeps 0, which the caller treats as no velocity.
void ReadVelocitiesAboveReflector(std::vector<double>& values, const std::vector<double>& x,
                                  const std::vector<double>& z, int32_t n, double shift) {
  const TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  values.assign(size_t(std::max(n, 0)) + 1, 0.0);
  const int rows = std::max(r.NZ, 0) + 1, columns = std::max(r.NX, 0) + 1;
  if (!(r.DeltaX > 0)) return;
  // Which node each point wants: column, row (0-based).
  std::vector<std::vector<std::pair<int, int32_t>>> wanted(static_cast<size_t>(columns));
  for (int32_t i = 2; i <= n; ++i) {
    const long c = std::lrint((x[size_t(i)] - r.XMin) / r.DeltaX);
    // Samples 2 * shift above the point, to take the velocity over the reflector and not at it: z
    // = 20, shift = 0.5, ZMin = 0 and DeltaX = 1 give row 19.
    const long row = std::lrint((z[size_t(i)] - 2 * shift - r.ZMin) / r.DeltaX);
    if (c >= 0 && c < columns && row >= 0 && row < rows) wanted[size_t(c)].push_back({int(row), i});
  }
  RasterBlockReader in;
  if (!in.Open(ProjectFolderFile("MODEL", r.ModelName + ".FDP"))) return;
  std::vector<float> column(static_cast<size_t>(rows));
  for (int c = 0; c < columns; ++c) {
    for (int first = 0; first < rows; first += kRasterValuesPerLine) {
      const int count = std::min(kRasterValuesPerLine, rows - first);
      if (!in.ReadBlock(column.data() + first, count, ModelRecords.RasterValueWidth)) return;
    }
    for (const auto& [row, i] : wanted[size_t(c)]) values[size_t(i)] = column[size_t(row)];
  }
}

// False means the model is untouched: no model, no reflector cell, or no cell that received a
// correction. `tolerance` serves three ends: the match of pick positions, the largest distance
// from midpoint to cell, and the height at which the velocity is read.
bool AdaptReflectorDepths(int32_t mode, double tolerance, int32_t projection) {
  TLayerModel* model = LayerModels.CurrentModel.get();
  if (!model) return false;
  const TReflectorCells& cells = RayRunTables().Cells;
  const TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  const double d = r.DeltaX;
  const int32_t m = cells.ReflectorCellCount;
  TAdaptationCells& a = g_cells;
  a.Count = m;
  a.X.assign(size_t(std::max(m, 1)) + 1, 0.0);
  a.Z.assign(a.X.size(), 0.0);
  a.Coverage.assign(a.X.size(), 0);
  if (m < 2) return false;
  // The cells lie on the raster, whose origin is the raster's own.
  for (int32_t i = 2; i <= m; ++i) {
    a.X[size_t(i)] = (cells.PointColumns[size_t(i)] - 1) * d + r.XMin;
    a.Z[size_t(i)] = (cells.PointRows[size_t(i)] - 1) * d + r.ZMin;
  }
  std::vector<double> v, sum(a.X.size(), 0.0), newZ(a.X.size(), 0.0);
  ReadVelocitiesAboveReflector(v, a.X, a.Z, m, tolerance);

  const TPickList& calc = RayRuns.CalcTraveltimePicks;
  const TPickList& data = RayRuns.DataTraveltimePicks;
  const int32_t calcCount = std::min<int32_t>(RayRuns.CalcTraveltimeCount, int32_t(calc.Picks.size()));
  const int32_t dataCount = std::min<int32_t>(ModellingWindow.DataTraveltimeCount, int32_t(data.Picks.size()));
  for (int32_t i = 1; i <= calcCount; ++i) {
    const TPickRecord& p = calc.Pick(i);
    // Picks with the shot at the receiver have no offset and are left out.
    if (std::fabs(p.ShotX - p.ReceiverX) + std::fabs(p.ShotY - p.ReceiverY) + std::fabs(p.ShotZ - p.ReceiverZ) == 0)
      continue;
    for (int32_t k = 1; k <= dataCount; ++k) {
      const TPickRecord& q = data.Pick(k);
      auto apart = [&](bool receiver) {
        return std::fabs(ProjectedPickCoordinate(p, projection, receiver) -
                         ProjectedPickCoordinate(q, projection, receiver)) > tolerance;
      };
      // Shot and receiver must both agree within the tolerance. Only the first matching data pick
      // counts; the search ends there even if no correction can be made from it.
      if (apart(false) || apart(true)) continue;
      const double dt = q.Time - p.Time;
      const double h = std::fabs(p.ReceiverX - p.ShotX) / 2;
      const double xm = p.ShotX + (p.ReceiverX - p.ShotX) / 2;
      int32_t j = 0;
      double best = 0;
      for (int32_t c = 2; c <= m; ++c) {
        const double dist = std::fabs(xm - a.X[size_t(c)]);
        // The strict comparison keeps the earlier cell when two are equally near.
        if (j == 0 || dist < best) {
          best = dist;
          j = c;
        }
      }
      // As the travel times were computed: permittivity rasters give their velocity in m/ns.
      const double vj = VelocityFromModelValue(v[size_t(j)], r.WaveType);
      if (best > tolerance || h <= 0 || vj <= 0) break;
      // sin(atan(z / h)) is the steepness of the ray at the reflector, and half the time
      // difference belongs to one leg. With z = 30, h = 40, dt = 10, vj = 2 and mode 1 the term is
      // 0.6 * 0.5 * 10 * 2 = 6; mode 2 halves it. Data later than computed push the cell deeper.
      sum[size_t(j)] += std::fabs(std::sin(std::atan(a.Z[size_t(j)] / h))) * 0.5 * dt * vj / mode;
      ++a.Coverage[size_t(j)];
      break;
    }
  }
  bool any = false;
  for (int32_t i = 2; i <= m; ++i)
    if (a.Coverage[size_t(i)] > 0) {
      newZ[size_t(i)] = a.Z[size_t(i)] + sum[size_t(i)] / a.Coverage[size_t(i)];
      any = true;
    }
  // With no corrected cell there is nothing to move the layer towards.
  if (!any) return false;
  // Fills each run i..s of uncovered cells. At an end of the reflector the nearest corrected depth
  // is copied; in between it is interpolated, measured from the run's first cell, which thus takes
  // the depth before it. With x = 10..13 and depths 5 and 8 at the ends, x = 11 gets 5 and x = 12
  // gets 6.5.
  for (int32_t i = 2; i <= m;) {
    if (a.Coverage[size_t(i)] > 0) {
      ++i;
      continue;
    }
    int32_t s = i;
    while (s + 1 <= m && a.Coverage[size_t(s + 1)] == 0) ++s;
    const bool before = i > 2, after = s < m;
    for (int32_t k = i; k <= s; ++k) {
      if (!before) newZ[size_t(k)] = newZ[size_t(s + 1)];
      else if (!after) newZ[size_t(k)] = newZ[size_t(i - 1)];
      else if (a.X[size_t(s + 1)] > a.X[size_t(i)])
        newZ[size_t(k)] = newZ[size_t(i - 1)] + (newZ[size_t(s + 1)] - newZ[size_t(i - 1)]) *
                                                    (a.X[size_t(k)] - a.X[size_t(i)]) /
                                                    (a.X[size_t(s + 1)] - a.X[size_t(i)]);
      else newZ[size_t(k)] = newZ[size_t(i - 1)];
    }
    i = s + 1;
  }
  // Smoothing starts at 500 cells, where W reaches 3. Near the right end the window shortens and
  // the divisor follows: with m = 600, cell 600 averages cells 599 and 600.
  int32_t W = m / 250 + 1;
  std::vector<double> smooth = newZ;
  if (W >= 3) {
    // A centred window of W cells, held within 2..m.
    for (int32_t i = 2; i <= m; ++i) {
      const int32_t lo = std::max(2, i - W / 2), hi = std::min(m, lo + W - 1);
      double s = 0;
      for (int32_t k = lo; k <= hi; ++k) s += newZ[size_t(k)];
      smooth[size_t(i)] = s / (hi - lo + 1);
    }
  }
  // Done after the smoothing, so it widens only the thinning step: m = 749 gives W = 3 and 249
  // points, so W becomes 4.
  if (m / W > 248) ++W;
  // The undo copy is taken only now, once a change is certain, and before the layer is cleared.
  if (!LayerModels.UndoModel) LayerModels.UndoModel = std::make_unique<TLayerModel>();
  *LayerModels.UndoModel = *model;
  const int32_t layer = std::clamp(LayerModels.CurrentLayer, 1, kMaxModelLayers);
  TLayerSlot& slot = model->Layers[size_t(layer)];
  // Read before the points are overwritten: the new points inherit from it whatever is not set
  // below.
  const TLayerPoint templ = slot.Points[1];
  slot.PointCount = 0;
  for (int32_t i = 2; i <= m; ++i) {
    // Keeps the cells whose index is a multiple of W, 3, 6, 9 and so on for W = 3, up to the
    // capacity of the slot.
    if (i % W != 0 || slot.PointCount >= kMaxLayerPoints) continue;
    TLayerPoint p = templ;
    p.X = float(a.X[size_t(i)]);
    p.Y = 0;
    // No point goes deeper than the lower edge of the plotted model.
    p.Z = float(std::min(smooth[size_t(i)], double(ModellingWindow.ModelPlotZMax)));
    slot.Points[size_t(++slot.PointCount)] = p;
  }
  return true;
}

// The text is cut to 80 before the padding, so report lines share one width.
void WriteAdaptationLine(std::ostream& out, const std::string& text) {
  std::string line = Utf8Left(text, 80);
  bool tooLong = false;
  PadLineWithCrLf(line, 80, tooLong);
  out << line;
}

void WriteAdaptationReportEntry(std::ostream& out, int32_t pass, float absMean, float mean, int32_t count,
                                int32_t dataCount, bool coverage) {
  WriteAdaptationLine(out, "");
  WriteAdaptationLine(out, "iteration " + std::to_string(pass));
  WriteAdaptationLine(out, "total absolute timedifference: " + FormatGeneral(absMean, 7) + " ");
  WriteAdaptationLine(out, "total timedifference: " + FormatGeneral(mean, 7) + " ");
  WriteAdaptationLine(out, "nr. of identical positions: " + std::to_string(count) + " of max. " +
                               std::to_string(dataCount) + " ");
  if (!coverage) return;
  WriteAdaptationLine(out, "");
  WriteAdaptationLine(out, "position   coverage");
  const TAdaptationCells& a = g_cells;
  for (int32_t i = 2; i <= a.Count && size_t(i) < a.X.size(); ++i) {
    std::string cov = std::to_string(a.Coverage[size_t(i)]);
    // Counts below 1000 are padded to four places to keep the column aligned.
    if (cov.size() < 4) cov.insert(0, 4 - cov.size(), ' ');
    WriteAdaptationLine(out, FormatFixed(a.X[size_t(i)], GlobalSettings.PickPlaces, GlobalSettings.PickDecimalPlaces) +
                                 " " + cov);
  }
}
