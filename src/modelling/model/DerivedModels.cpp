/*
 * Turns the current layer model into other forms and back. It samples vertical velocity columns,
 * builds layers from such columns, rasters the plotted range into files or a profile, and sums
 * travel times down the raster to get picks at layer changes. The raster-based functions fill one
 * parameter record from the window's range, add their own grid and pass it to the same rasterizer.
 * Model, window, profile and file names are shared state, which several functions change as they
 * go. Layers, their points and the rows of a 1D model are counted from 1.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "modelling/model/DerivedModels.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "modelling/engines/GridTraveltimes.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterConversions.h"
#include "modelling/raster/RasterText.h"
#include "modelling/raster/RasterizeModel.h"
#include "picking/PickFiles.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "velocity/VelocityModelFiles.h"

namespace {

// Electromagnetic models hold relative permittivities where 1D models hold
// velocities. The model's own wave type tells, not the time unit of whatever
// profile another window read last.
bool HoldsPermittivities() {
  return LayerModels.CurrentModel && LayerModels.CurrentModel->WaveType < kWaveRadarVelocity;
}

std::string ThreeDigits(int32_t e) {
  std::string s = std::to_string(e);
  if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
  return s;
}

// The raster record over the plotted range.
TModelParameters PlottedRangeRecord() {
  const ModellingWindowState& w = ModellingWindow;
  TModelParameters p;
  p.XStart = w.ModelPlotXMin;
  p.XEnd = w.ModelPlotXMax;
  p.ZStart = w.ModelPlotZMin;
  p.ZEnd = w.ModelPlotZMax;
  p.NY = 0;
  if (LayerModels.CurrentModel) {
    p.YStart = p.YEnd = LayerModels.CurrentModel->YCoord;
    p.WaveType = LayerModels.CurrentModel->WaveType;
  }
  return p;
}

void Rasterize(QImage* canvas, const std::string& name, const TModelParameters& p, bool profile, bool& error) {
  const ModellingWindowState& w = ModellingWindow;
  // Local copies keep the window's own scale unchanged whatever happens to these values in the
  // call.
  float px = w.PlotUnitsPerPixelX, pz = w.PlotUnitsPerPixelZ;
  RasterizeModel(canvas, px, pz, w.ModelPlotXMin, w.ModelPlotZMin, w.PlotMarginLeft, w.PlotMarginTop, name, p,
                 w.ModelNominalFrequency, canvas != nullptr, false, false, true, true, profile, false, 0, error);
}

}  // namespace

// Each layer crossed at x adds two rows at the same depth, the velocity above and the one below;
// the first adds only row 1 at depth 0. Three layers with the lower two at 5 and 12 give n = 5,
// depths 0, 5, 5, 12, 12 and velocities v1, v1, v2, v2, v3. If no layer covers x, n is -1.
void BuildVelocityModel1D(float x, TVelocityModelArray& depths, TVelocityModelArray& values, int32_t& n) {
  depths.fill(0);
  values.fill(0);
  int32_t i = 0;
  float previous = 0;
  const TLayerModel* m = LayerModels.CurrentModel.get();
  if (m) {
    for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
      const TLayerSlot& s = m->Layers[size_t(layer)];
      for (int k = 1; k < s.PointCount; ++k) {
        const TLayerPoint &a = s.Points[size_t(k)], &b = s.Points[size_t(k + 1)];
        if (!(a.X <= x && x <= b.X)) continue;
        // Linear interpolation between the two points: for X from 0 to 10 and x = 4, f is 0.4, and
        // Z from 2 to 7 gives 4. A vertical segment takes the first point, which avoids dividing
        // by zero.
        const float f = b.X != a.X ? (x - a.X) / (b.X - a.X) : 0.0f;
        const float z = a.Z + f * (b.Z - a.Z);
        float v = a.Parameter[1] + f * (b.Parameter[1] - a.Parameter[1]);
        // Values from 1 up are taken as permittivities: with LightSpeed at 0.3, a 9 becomes 0.3 /
        // 3 = 0.1. Create2DModelFrom1DModels converts the other way.
        if (v >= 1 && HoldsPermittivities()) v = float(GlobalSettings.LightSpeed / std::sqrt(double(v)));
        // Tests the last row that this layer would write, so nothing is stored past the end of the
        // arrays.
        if (2 * (i + 1) - 1 > kVelocityModelRows) break;
        ++i;
        if (i == 1) {
          depths[1] = 0, values[1] = v;
        } else {
          depths[size_t(2 * i - 2)] = z, values[size_t(2 * i - 2)] = previous;
          depths[size_t(2 * i - 1)] = z, values[size_t(2 * i - 1)] = v;
        }
        previous = v;
        // Takes one segment per layer; otherwise an x exactly on a shared point would count the
        // layer twice.
        break;
      }
    }
  }
  n = 2 * i - 1;
}

// The step divides by count - 1, so at least two models are needed. A range of 0 to 100 with count
// = 5 gives positions 0, 25, 50, 75 and 100 in files ending in _001 to _005.
void CreateSeveral1DModels(int32_t count, const std::string& name) {
  if (count <= 1) return;
  const ModellingWindowState& w = ModellingWindow;
  const double step = (double(w.ModelPlotXMax) - w.ModelPlotXMin) / (count - 1);
  TVelocityModelArray depths{}, values{};
  for (int32_t e = 1; e <= count; ++e) {
    // Computed from e rather than by adding up steps, so rounding errors do not build up along the
    // range.
    const float x = float(w.ModelPlotXMin + (e - 1) * step);
    int32_t n = 0;
    BuildVelocityModel1D(x, depths, values, n);
    const std::string file = ProjectFolderFile("ROHDATA", name + "_" + ThreeDigits(e) + ".VEL");
    WriteVelocityFile1D(file, "", values, depths, "METER", n, x, 0, false);
  }
}

// Reads the files twice: first to find the smallest row count, which limits the layers, then to
// enter one point per layer and file at the file's position.
void Create2DModelFrom1DModels(const std::vector<std::string>& files) {
  if (files.empty()) return;
  std::string title, label;
  TVelocityModelArray values{}, depths{};
  float position = 0, second = 0;
  bool error = false;
  int32_t nMin = 0, previous = 0;
  bool different = false;
  for (size_t f = 0; f < files.size(); ++f) {
    int32_t n = 0;
    ReadVelocityFile1D(files[f], title, values, depths, label, n, position, second, error, false);
    if (f == 0 || n < nMin) nMin = n;
    if (f > 0 && n != previous) different = true;
    previous = n;
  }
  // Half the row count, rounded up, reverses the row layout of BuildVelocityModel1D: 5 rows are 3
  // layers.
  const int32_t layers = std::max(0, nMin / 2 + (nMin % 2 != 0 ? 1 : 0));
  if (different)
    ShowWarning("number of layers for the individual 1D-models is different - only " + std::to_string(layers) +
                " layers are combined");
  ResetModel(LayerModels.CurrentModel, true);
  TLayerModel& m = *LayerModels.CurrentModel;
  const ModellingWindowState& w = ModellingWindow;
  for (const std::string& file : files) {
    int32_t n = 0;
    ReadVelocityFile1D(file, title, values, depths, label, n, position, second, error, false);
    TVelocityModelArray gradients{};
    for (int32_t r = 1; r <= std::min(n, kVelocityModelRows); ++r) {
      float& v = values[size_t(r)];
      // Below 1 the value is taken as a radar velocity and turned into a permittivity: with
      // LightSpeed at 0.3, 0.1 gives 9. Larger values stay as they are.
      if (v > 0 && v < 1 && HoldsPermittivities()) v = float(std::pow(GlobalSettings.LightSpeed / double(v), 2));
      // Odd rows are layer tops and even rows bottoms, so the gradient belongs to an even row:
      // 1000 at depth 5 and 1350 at depth 12 give 50. The top row has already been converted by
      // then, so both values are in the same unit.
      if (r % 2 == 0 && depths[size_t(r)] > depths[size_t(r - 1)])
        gradients[size_t(r)] = (v - values[size_t(r - 1)]) / (depths[size_t(r)] - depths[size_t(r - 1)]);
    }
    // Layer l reads its top at row 2l - 1 and its gradient at row 2l, so the second condition
    // keeps both within the arrays.
    for (int32_t l = 1; l <= std::min(layers, kMaxModelLayers) && 2 * l <= kVelocityModelRows; ++l) {
      TLayerSlot& s = m.Layers[size_t(l)];
      auto add = [&](float x) {
        if (s.PointCount >= kMaxLayerPoints) return;
        TLayerPoint& p = s.Points[size_t(++s.PointCount)];
        p = TLayerPoint{};
        p.X = x;
        p.Z = depths[size_t(2 * l - 1)];
        p.Parameter[1] = values[size_t(2 * l - 1)];
        p.Gradient[1] = gradients[size_t(2 * l)];
        s.LayerNumber = int16_t(l);
      };
      add(position);
      // One file gives one point per layer, which spans nothing; a second point with the same
      // values at an end of the plotted range makes the layer a line.
      if (files.size() == 1) add(position >= w.ModelPlotXMax ? w.ModelPlotXMin : w.ModelPlotXMax);
    }
  }
}

bool FillModelIntoProfile(const std::string& fileName, int32_t nx, int32_t nz, QImage* canvas) {
  TModelParameters p = PlottedRangeRecord();
  p.NX = nx;
  p.NZ = nz;
  p.DeltaX = (p.XEnd - p.XStart) / float(nx + 1);
  p.DeltaZ = (p.ZEnd - p.ZStart) / float(nz + 1);
  const std::string unit = Utf8Left(GlobalSettings.ModDefDistDimChoice, 20);
  Profile.DistanceDimension = unit;
  Profile.TimeDimension = unit;  // the profile's vertical axis is depth
  bool error = false;
  Rasterize(canvas, fileName, p, true, error);
  return !error;
}

// The header of the raster loaded in slot 7 supplies the step and size, and the model is accepted
// only if the plotted range gives the same grid. The model is then rastered twice, as raster files
// with layer numbers and as a temporary profile, and the latter is mixed with the earlier data.
bool MixAdditionalRasterWithModel(const std::string& rasterName, QImage* canvas) {
  // Kept as a copy because slot 7 gets the new name before the mixing, which still needs the old
  // one.
  const std::string previous = Files.DataFileNames[7];
  Files.HeaderFileName = HeaderFileNameFromDataName(previous);
  ReadParameterFile(0, 0, 0);
  TModelParameters p = PlottedRangeRecord();
  const double step = Profile.TraceIncrement;
  // A grid without a step can match no model.
  p.NX = step > 0 ? int32_t(std::lrint((double(p.XEnd) - p.XStart) / step)) : -1;
  p.NZ = step > 0 ? int32_t(std::lrint((double(p.ZEnd) - p.ZStart) / step)) : -1;
  p.DeltaX = p.DeltaZ = float(step);
  // Traces are nodes and NX counts steps: 0 to 100 at step 0.5 gives NX = 200 and needs 201
  // traces. Both directions are checked before returning, so both messages can appear.
  const bool xFits = Profile.NumberOfTraces - 1 == p.NX;
  const bool zFits = int32_t(Profile.NumberOfSamples) - 1 == p.NZ;
  if (!xFits) ShowErrorAbort("modelsize in x-direction does not correspond to rasterfile in x-direction");
  if (!zFits) ShowErrorAbort("modelsize in z-direction does not correspond to rasterfile in z-direction");
  if (!xFits || !zFits) return false;
  p.SourceType = -1;  // the layer numbers go into the ".FDI" file
  const std::string dummy = (std::filesystem::path(Dirs.ProjectDirectory) / "DUMMYDAT.DAT").string();
  Files.OutputDataFileName = dummy;
  Profile.TimeDimension = Utf8Left(GlobalSettings.ModDefDistDimChoice, 20);
  bool error = false;
  Rasterize(canvas, rasterName, p, false, error);
  if (!error) Rasterize(canvas, dummy, p, true, error);
  if (error) return false;
  Files.DataFileNames[7] = ProjectFolderFile("ROHDATA", rasterName + ".DAT");
  MixRasterFiles(previous, dummy, ProjectFolderFile("MODEL", rasterName + ".FDI"));
  return true;
}

// Rasters the model with square cells and walks down each column, adding 2 * DeltaZ / velocity per
// cell. With DeltaZ = 0.5 and velocity 0.1, each cell adds 10. Wherever the layer number changes,
// a pick is stored with the time so far, including the first cell of the new layer.
bool GenerateTwoWayTimePicks(const std::string& pickName, const std::string& modelName, int32_t nx, QImage* canvas) {
  TModelParameters p = PlottedRangeRecord();
  p.NX = nx;
  p.DeltaX = (p.XEnd - p.XStart) / float(nx + 1);
  p.DeltaZ = p.DeltaX;
  // Rounded so that square cells fill the depth range: 0 to 50 with a step of 1 gives NZ = 49, and
  // thus 50 rows per block.
  p.NZ = int32_t(std::nearbyint((double(p.ZEnd) - p.ZStart) / p.DeltaX)) - 1;
  p.SourceType = -1;
  if (p.NX < 1 || p.NZ < 1 || !(p.DeltaX > 0)) return false;
  ModellingWindow.RayTracingType = "network";
  bool error = false;
  Rasterize(canvas, modelName, p, false, error);
  if (error) return false;  // a raster that failed gives no picks
  RasterBlockReader values, layers;
  const std::string fdp = ProjectFolderFile("MODEL", modelName + ".FDP");
  const std::string fdi = ProjectFolderFile("MODEL", modelName + ".FDI");
  if (!values.Open(FromStoredName(fdp).string()) || !layers.Open(FromStoredName(fdi).string())) {
    ShowErrorAbort("error during assigning raster files");
    return false;
  }
  TPickList list;
  const size_t rows = size_t(p.NZ) + 1;
  std::vector<float> v(rows), l(rows);
  for (int32_t c = 0; c < p.NX; ++c) {
    if (!values.ReadBlock(v.data(), int(rows), 12) || !layers.ReadBlock(l.data(), int(rows), 12)) {
      ShowErrorAbort("error during assigning raster files");
      return false;
    }
    const double x = p.XStart + double(c) * p.DeltaX;
    double sum = 0;
    // Starting with layer 1 means that the top layer itself gives no pick.
    int32_t previous = 1;
    for (int32_t k = 0; k < p.NZ; ++k) {
      // As the raytracing takes the raster: a radar model's velocity stays in m/ns.
      const double velocity = VelocityFromModelValue(v[size_t(k)], p.WaveType);
      const int32_t layer = int32_t(std::lrint(l[size_t(k)]));
      if (velocity > 0) sum += 2.0 * p.DeltaZ / velocity;
      if (layer != previous) {
        // At the limit the column is left early; the picks found so far are still saved.
        if (int64_t(list.Picks.size()) >= kMaxPicks) break;
        TPickRecord r;
        // Shot and receiver share one position, which matches the vertical two-way path.
        r.ShotX = r.ReceiverX = r.Distance = x;
        r.Time = sum;
        r.Amplitude = float(velocity);
        r.TraceNumber = c + 1;
        r.Code = layer;
        list.Picks.push_back(r);
      }
      previous = layer;
    }
  }
  list.Header.PickTimeUnit = p.WaveType >= kWaveSeismic ? "ms" : "ns";
  list.Header.PickDistanceUnit = Utf8Left(GlobalSettings.ModDefDistDimChoice, 20);
  SavePickFile(int32_t(list.Picks.size()), list, error, pickName);
  return !error;
}

// Moves the points of the listed layers into the first valid one, then closes the gaps in the
// numbering. Points are appended in the order of the list.
void CombineLayers(const std::vector<int32_t>& listed) {
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m) return;
  std::vector<int32_t> layers;
  std::set<int32_t> seen;
  for (int32_t l : listed)
    if (l >= 1 && l <= kMaxModelLayers && seen.insert(l).second) layers.push_back(l);
  int64_t total = 0;
  for (int32_t l : layers) total += m->Layers[size_t(l)].PointCount;
  // Thins the points beforehand so that the sum fits better: if a layer could hold 100 points, a
  // total of 250 would give a factor of 3.
  if (total >= kMaxLayerPoints)
    for (int32_t l : layers) AverageLayerPoints(m->Layers[size_t(l)], int32_t(total / kMaxLayerPoints + 1));
  if (!layers.empty()) {
    TLayerSlot& target = m->Layers[size_t(layers.front())];
    for (size_t k = 1; k < layers.size(); ++k) {
      TLayerSlot& s = m->Layers[size_t(layers[k])];
      // Points beyond the capacity of one layer are dropped.
      for (int i = 1; i <= s.PointCount && target.PointCount < kMaxLayerPoints; ++i)
        target.Points[size_t(++target.PointCount)] = s.Points[size_t(i)];
      ClearLayer(s);
    }
  }
  int next = 1;
  for (int l = 1; l <= kMaxModelLayers; ++l) {
    if (m->Layers[size_t(l)].PointCount <= 0) continue;
    // The target index is never above the source, so no layer is overwritten before it has been
    // moved: filled layers 1, 3 and 5 become 1, 2 and 3.
    if (l != next) m->Layers[size_t(next)] = m->Layers[size_t(l)];
    ++next;
  }
  // The moves are copies, so the slots after the last filled layer may still hold old points and
  // have to be cleared.
  for (int l = next; l <= kMaxModelLayers; ++l) ClearLayer(m->Layers[size_t(l)]);
}
