/*
 * Turns forward and reverse refraction traveltimes into a refractor: each pick drives one grid
 * run, and the depth where the two time grids sum to the reciprocal time becomes a layer point.
 * RunWavefrontInversion leaves position, forward time and reverse time of the points in TraceData2
 * to TraceData4, counted from index 1. With topography the positions are converted to distances
 * along the top layer before FitRefractorSections reads them. The fits go to EditValueTable and
 * their velocities into the current layer, so that layer must be chosen before points are entered.
 */
#include <algorithm>
#include <cmath>
#include <span>

#include "modelling/runs/WavefrontInversion.h"
#include "core/LongOperation.h"
#include "modelling/RayRunServices.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/model/ModelParameterFiles.h"
#include "picking/PickFiles.h"
#include "platform/Prompter.h"
#include "processing/LineFits.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/RayRunState.h"
#include "state/TraceBuffers.h"
#include "state/TravelTimeGrids.h"

namespace {

// Length along a polyline of (x, z) vertices sorted away from x = 0 (the
// first vertex at 0), out to position v on the same side.
double AlongSide(const std::vector<std::pair<double, double>>& side, double v) {
  double length = 0;
  // Lengths are summed as positive numbers and the sign is put back on return, so one loop serves
  // both sides. With vertices (0,0) and (3,4), v = 1.5 gives 2.5.
  const double sign = v < 0 ? -1 : 1;
  for (size_t k = 1; k < side.size(); ++k) {
    const auto& [x0, z0] = side[k - 1];
    const auto& [x1, z1] = side[k];
    const double segment = std::hypot(x1 - x0, z1 - z0);
    if (sign * v <= sign * x1) {
      const double f = x1 != x0 ? (v - x0) / (x1 - x0) : 0;
      return sign * (length + f * segment);
    }
    length += segment;
  }
  // Beyond the last vertex the surface is taken as horizontal: with the vertices (0,0) and (3,4),
  // v = 5 gives 5 + 2 = 7. The side must hold at least one vertex.
  return sign * (length + sign * (v - side.back().first));
}

}  // namespace

void VelocityToPermittivity(float& value) {
  // Squared ratio of light speed to velocity: a third of LightSpeed gives 9. Zero and negative
  // values stay unchanged, which also avoids a division by zero.
  if (value > 0) value = (GlobalSettings.LightSpeed / value) * (GlobalSettings.LightSpeed / value);
}

void ConvertToSurfaceDistances(int32_t count, float* positions) {
  const TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || count <= 0) return;
  const TLayerSlot& top = m->Layers[1];
  std::vector<std::pair<double, double>> plus, minus;
  bool atZero = false;
  for (int k = 1; k <= top.PointCount; ++k) {
    double x = top.Points[size_t(k)].X;
    const double z = top.Points[size_t(k)].Z;
    // A vertex at zero belongs to both sides, since each polyline has to start there.
    if (std::fabs(x) <= 1e-20) {
      x = 0;
      atZero = true;
    }
    if (x >= 0 && plus.size() < 65000) plus.push_back({x, z});
    if (x <= 0 && minus.size() < 65000) minus.push_back({x, z});
  }
  auto sortSides = [&] {
    std::sort(plus.begin(), plus.end());
    std::sort(minus.begin(), minus.end(), [](auto& a, auto& b) { return a.first > b.first; });
  };
  sortSides();
  // Without a vertex at zero one is added at the mean depth of the nearest vertex on each side, or
  // at the depth of the only side present. Sorting first makes front() that nearest vertex, and
  // sorting again moves the new one to the front.
  if (!atZero) {
    double z0 = 0;
    if (!plus.empty() && !minus.empty()) z0 = 0.5 * (plus.front().second + minus.front().second);
    else if (!plus.empty()) z0 = plus.front().second;
    else if (!minus.empty()) z0 = minus.front().second;
    plus.push_back({0, z0});
    minus.push_back({0, z0});
    sortSides();
  }
  for (int32_t i = 0; i < count; ++i) {
    const double v = positions[i];
    positions[i] = float(v >= 0 ? AlongSide(plus, v) : AlongSide(minus, v));
  }
}

void FitRefractorSections(int32_t k, int32_t n, float x0, float factor, bool radar) {
  EditValueTableState& e = EditValueTable;
  e.EditValueCount = 0;
  if (k <= 0) return;
  n = std::clamp(n, 1, 100);
  // Neighbouring sections share their border point, and the last one takes the remainder: k = 11
  // and n = 3 give L = 3 and the sections 1-4, 4-7 and 7-11. With few points, later sections
  // shrink to the single point k.
  const int32_t L = std::max(k / n, 2);
  const std::span<const float> X(TraceData2.data(), TraceData2.size());
  const std::span<const float> F(TraceData3.data(), TraceData3.size());
  const std::span<const float> R(TraceData4.data(), TraceData4.size());
  TLayerModel* m = LayerModels.CurrentModel.get();
  for (int32_t s = 1; s <= n; ++s) {
    int32_t first = (s - 1) * L + 1;
    int32_t last = s == n ? k : first + L;
    last = std::min(last, k);
    first = std::min(first, last);
    float af = 0, vf = 0, r2 = 0, ar = 0, vr = 0;
    FitLine(X, F, first, x0, last, af, vf, r2);
    FitLine(X, R, first, x0, last, ar, vr, r2);
    // Section s fills entries 2s-1 and 2s: forward fit in EditValues, reverse fit in
    // EditValuePositions, point range in EditValueTraceNumbers. The limit of 100 sections keeps
    // the highest index at 200.
    e.EditValues[size_t(2 * s - 1)] = af;
    e.EditValues[size_t(2 * s)] = vf;
    e.EditValuePositions[size_t(2 * s - 1)] = ar;
    e.EditValuePositions[size_t(2 * s)] = vr;
    e.EditValueTraceNumbers[size_t(2 * s - 1)] = first;
    e.EditValueTraceNumbers[size_t(2 * s)] = last;
    e.EditValueCount = 2 * s;
    if (!m) continue;
    // Forward and reverse slopes can differ in sign, so the magnitudes are averaged.
    const float v = (std::fabs(vf) + std::fabs(vr)) / 2;
    TLayerSlot& slot = m->Layers[size_t(std::clamp(LayerModels.CurrentLayer, 1, kMaxModelLayers))];
    // Sample j is matched to layer point j by index alone. A shared border point ends up with the
    // value of the later section.
    for (int32_t j = first; j <= last && j <= slot.PointCount; ++j) {
      float value = v * factor;
      if (radar && value <= 0.3f) VelocityToPermittivity(value);
      slot.Points[size_t(j)].Parameter[1] = value;
      slot.Points[size_t(j)].Gradient[1] = 0;
    }
  }
}

TWavefrontOutcome RunWavefrontInversion(const TRayRunChoices& c, TWavefrontHost& host, int32_t sections) {
  TWavefrontOutcome outcome;
  RayRunServices& services = CurrentRayRunServices();
  TPickList& picks = RayRuns.CalcTraveltimePicks;
  int32_t& count = RayRuns.CalcTraveltimeCount;
  if (GlobalSettings.ModellingStartRequest == 1 && Picks.PickCount2 > 0) {
    // The count is a reference into RayRuns, so changes here and the reset at the end act on the
    // shared state.
    picks = Picks.PickList2;
    count = Picks.PickCount2;
    GlobalSettings.ModellingStartRequest = 0;
  } else {
    std::string file;
    int32_t type = 1;
    if (!host.ChoosePickFile(file, type)) return outcome;
    LoadPickFile(count, picks, RayRuns.RayRunError, file, true, true, false, type == 1 ? 0 : type, false);
    if (RayRuns.RayRunError) return outcome;
  }
  float maxForward = 0, maxReverse = 0;
  services.CheckForwardReversePicks(picks, count);
  services.FindMaxForwardReverseTimes(picks, count, maxForward, maxReverse);
  // The reciprocal time is the mean of the largest forward and reverse times.
  const float reciprocal = 0.5f * (maxForward + maxReverse);
  WavefrontGrids.WavefrontTimeGridA = {};
  WavefrontGrids.WavefrontTimeGridB = {};
  TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  TPickList scratch;
  float x0 = 0, y0 = 0, s0 = 0;
  services.ResamplePicksEquidistant(picks, scratch, count, float(r.DeltaX));
  services.GetReceiverSpan(picks, count, x0, y0, s0);
  outcome.Ran = true;
  auto position = [&](const TPickRecord& p) {
    return float(std::hypot(p.ReceiverX - x0, p.ReceiverY - y0) + s0);
  };
  BeginLongOperation();
  StartStatusReport();
  AddStatusLine("traveltime inversion started");
  SetProgressBar(count, 1);
  for (int32_t i = 1; i <= count; ++i) {
    const TPickRecord p = picks.Pick(i);
    const float x = position(p);
    // Source and receiver coincide at the pick's position at depth zero.
    r.SourceX = r.ReceiverXStart = r.ReceiverXEnd = x;
    r.SourceZ = r.ReceiverZStart = r.ReceiverZEnd = 0;
    bool error = false;
    UpdateRayRasterParameters(error);
    r.CalculateRays = false;
    r.ExactRays = true;
    r.SmoothRays = false;
    WriteRayFDParameters(c.ModelNameText);
    if (c.RasterFromModel) FindSourceReceiverRows(false, RayRunTables().Rows);
    const bool forward = p.ShotX >= 0;
    // Later picks start earlier: with a maximum of 120, a pick at 80 gets offset 40 and the latest
    // one 0.
    const float offset = float((forward ? maxForward : maxReverse) - p.Time);
    RunRayGridEngine(i, 0, 0, 0, 0, 0, c.SecondCoordinate, offset, forward);
    Flags.CancelFlag = false;
    if (ReportProgress(i, 1, "traveltime " + std::to_string(i) + " of " + std::to_string(count) + " finished",
                       Flags.CancelFlag)) {
      outcome.Cancelled = true;
      break;
    }
  }
  if (!outcome.Cancelled) {
    CurrentModellingWindowServices().GetParametersFromStringGrid1(true);
    FindLastUsedLayer();
    // The new points go into the layer after the last used one, capped at the highest layer.
    LayerModels.CurrentLayer = std::min(LayerModels.CurrentLayer + 1, kMaxModelLayers);
    // Thins the columns for long pick lists: 2000 picks at scale 1 give scale 5, so only columns
    // divisible by 5 are searched.
    if (count / (2 * std::max(r.OutputScale, 1)) > 250) r.OutputScale = count / 500 + 1;
    if (r.OutputScale < 1) r.OutputScale = 1;
    ModellingWindow.SetChangeBox = 0;
    const TTravelTimeGrid& A = WavefrontGrids.WavefrontTimeGridA;
    const TTravelTimeGrid& B = WavefrontGrids.WavefrontTimeGridB;
    const bool grids = A.NodesX > 0 && B.Fits(A.NodesX, A.NodesZ);
    int32_t k = 0;
    for (int32_t i = 1; i <= count / 2 && grids; ++i) {
      const float x = position(picks.Pick(i));
      const int32_t col = int32_t((x - r.XMin) / r.DeltaX) + 1;
      if (col < 1 || col > r.NX || col > A.NodesX || col % r.OutputScale != 0) continue;
      float prev = 0;
      for (int32_t row = 1; row <= r.NZ && row <= A.NodesZ; ++row) {
        const float S = A.At(col, row) + B.At(col, row);
        // Needing prev above zero rules out the first row and any step from a zero sum.
        if (S >= reciprocal && prev <= reciprocal && prev > 0) {
          // Interpolates upwards from this row: reciprocal 100, prev 96, S 104 and DeltaX 0.5 put
          // the crossing 0.25 above it. The stored times are those of the row itself.
          const float frac = S - prev > 0 ? float(r.DeltaX) * (S - reciprocal) / (S - prev) : 0;
          const float z = float((row - 1) * r.DeltaX + r.ZMin) - frac;
          if (k < kMaxRefractorPoints) {
            ++k;
            TraceData2[size_t(k)] = x;
            TraceData3[size_t(k)] = A.At(col, row);
            TraceData4[size_t(k)] = B.At(col, row);
          }
          ModellingWindow.DraggingLayerPoint = false;
          EditLayerPoint(x, z, false, false, false);
          break;
        }
        prev = S;
      }
    }
    // The offset of 1 is needed because the samples start at index 1 while the function counts
    // from 0.
    if (c.Topography) ConvertToSurfaceDistances(k, TraceData2.data() + 1);
    outcome.PointCount = k;
    RayRuns.RegressionPointCount = k;
    if (k > 0) {
      const bool seismic = LayerModels.CurrentModel && LayerModels.CurrentModel->WaveType >= 10;
      const bool radar = LayerModels.CurrentModel && LayerModels.CurrentModel->WaveType < 5;
      EditValueTable.EditValueCount = 0;
      FitRefractorSections(k, sections, float(r.XMin), seismic ? 1000.0f : 1.0f, radar);
      host.ShowRegressionWindow();
    }
    ModellingWindow.SetChangeBox = 3;
  }
  // A cancelled run also comes through here, so the grids are released and the pick count cleared
  // either way.
  EndLongOperation();
  WavefrontGrids.WavefrontTimeGridA = {};
  WavefrontGrids.WavefrontTimeGridB = {};
  count = 0;
  return outcome;
}
