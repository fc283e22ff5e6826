/*
 * Samples the current layer model on a regular grid, one column at a time, and delivers the result
 * as raster file blocks, as traces of a profile or as one value read out at a point.
 * RasterizeModel checks the grid counts and hands over to Rasterizer::Run, which prepares, walks
 * the columns and finishes. A column sorts the layer boundaries by depth at its x, steps down its
 * rows, blends transition zones, adds random perturbations and is then written. Open files and
 * running extremes live in one static RasterSpan, so the planes of a raster must follow one
 * another, the first and last flagged as such.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include "modelling/raster/RasterizeModel.h"
#include "core/FileNameRoutines.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "core/TraceHeaderReset.h"
#include "display/ColorValue.h"
#include "modelling/ModellingServices.h"
#include "modelling/ProcessingKernelServices.h"
#include "modelling/model/ExchangeSort.h"
#include "modelling/model/LayerTable.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterOutputFiles.h"
#include "modelling/raster/RasterPainting.h"
#include "modelling/raster/RasterText.h"
#include "modelling/raster/SourceStrengths.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// Length of the buffer that takes one record of a random-medium file; nz2_ floats are read into it
// at a time, so nz2_ has to stay within this length.
constexpr int kRandomBufferLength = 65537;

// One random layer of the model. The file holds a single random value per cell, meant for
// parameter 1; ratio2 and ratio3 scale that value for parameters 2 and 3.
struct RandomLayerEntry {
  int layer = 0;
  float ratio2 = 0, ratio3 = 0;
};

// The random-medium scratch files and the profile being written stay open
// from the first plane of a raster to its last.
struct RasterSpan {
  // Entry n belongs to entry n of randomLayers_ and of randomNames. A file that could not be
  // opened is kept as null so that the lists stay in step.
  std::vector<std::FILE*> randomFiles;
  std::vector<std::string> randomNames;
  std::unique_ptr<ScratchFile> profileScratch;
  RecordFile profileFile;
  int32_t profileRecordSize = 0;
  // Extremes over the whole profile, across planes; they mean nothing until anyValue is true.
  float smallest = 0, largest = 0;
  bool anyValue = false;

  void CloseRandomFiles() {
    for (std::FILE* f : randomFiles)
      if (f) std::fclose(f);
    randomFiles.clear();
    randomNames.clear();
  }
  // The record file is open on the scratch file's name, so it is closed before the scratch object
  // goes.
  void DiscardProfile() {
    profileFile.Close();
    profileScratch.reset();
  }
};

// One span serves the whole process, so two rasters cannot be interleaved: the first plane of the
// second would drop the files of the first.
RasterSpan& Span() {
  static RasterSpan span;
  return span;
}

// Index 0 to 2 stands for parameter 1 to 3. A gradient is the change per unit of depth below the
// layer's upper boundary.
struct LayerValues {
  float value[3] = {};
  float gradient[3] = {};
};

// Keeps the modelling window disabled for the life of the call.
class WindowDisabled {
 public:
  explicit WindowDisabled(bool disable) : disabled_(disable) {
    if (disabled_) CurrentModellingWindowServices().SetModellingWindowEnabled(false);
  }
  // Running in the destructor, this also enables the window again when Run returns early because
  // Prepare failed.
  ~WindowDisabled() {
    if (disabled_) CurrentModellingWindowServices().SetModellingWindowEnabled(true);
  }

 private:
  bool disabled_;
};

// Handles one plane and is then discarded; what the next plane needs is in the RasterSpan. The
// parameters are copied, but the model is held by reference and Prepare normalises its layers in
// place.
class Rasterizer {
 public:
  Rasterizer(TLayerModel& model, const TModelParameters& params, const TRasterPainting& painting, float frequency,
             bool draw, bool networkRaster, bool gridRaster, bool firstPlane, bool lastPlane, bool profileFile,
             bool singlePoint, int planeIndex, const std::string& modelName)
      : m_(model),
        p_(params),
        painting_(painting),
        frequency_(frequency),
        draw_(draw),
        network_(networkRaster),
        grid_(gridRaster),
        first_(firstPlane),
        last_(lastPlane),
        profile_(profileFile),
        single_(singlePoint),
        fileMode_(!profileFile && !singlePoint),
        plane_(planeIndex),
        modelName_(modelName) {}

  void Run(bool& error, float& resultValue, float& resultLayer, double originZ);

 private:
  bool Prepare(bool& error);
  bool PrepareRandomLayers(bool& error);
  bool Column(int i);
  LayerValues Evaluate(int slot, float x);
  float ApplyParameterDefault(float v, int p);
  void AboveModelValues(LayerValues& v) const;
  void ApplyTransitionZones();
  bool AddRandomLayer(size_t n, int i, float columnX);
  bool ReadRandomRecord(size_t n);
  void LimitParameter1(float& v) const;
  bool WriteColumn();
  void Finish(bool& error);

  TLayerModel& m_;
  TModelParameters p_;
  TRasterPainting painting_;
  float frequency_;
  bool draw_, network_, grid_, first_, last_, profile_, single_, fileMode_;
  int plane_;
  std::string modelName_;

  // undefined_ and sigma_ are raised deep in the evaluation and reported after the column loop, so
  // the user sees one warning per plane instead of one per point.
  bool transition_ = false, random_ = false, undefined_ = false, sigma_ = false;
  bool showProgress_ = false;
  // The current column, indexed by row from 0 and overwritten by the next one. Layer numbers are
  // kept as float so that AppendRasterBlock can write them like the parameters.
  std::vector<float> p1_, p2_, p3_, l_;
  std::vector<float> randomBuffer_;
  std::vector<RandomLayerEntry> randomLayers_;
  // Dimensions of the random media: a record holds nz2_ floats, and a plane holds nx2_ records
  // even though only NX + 1 of them are used.
  int32_t nx2_ = 2, nz2_ = 2, ny2_ = 2;
  TBoundaryList list_;
  // The values of the current layer at the column's x, evaluated once.
  int cachedSlot_ = -1;
  LayerValues cached_;
  std::unique_ptr<FilterArray> trace_;
  std::string text_;
};

// Wave types 5 to 9 are neither electromagnetic nor seismic and take the remaining branch wherever
// the two tests are chained.
bool IsElectromagnetic(int32_t wave) { return wave < 5; }
bool IsSeismic(int32_t wave) { return wave >= 10; }

float Single(double v) { return float(v); }

// The point at or left of x nearest to it and the one at or right of it (a
// point at x is both); of equally near points the lower number. Points
// farther than `farthest` are not taken, and left and right then keep their values.
void NearestPointsAround(const TLayerSlot& slot, float x, float farthest, int& left, int& right) {
  // Every point is examined, so the points need not be sorted by X. The strict comparison keeps
  // the lower number on a tie: for points at 0, 10, 10, 20 and x = 10, both left and right become
  // 2.
  float bestLeft = farthest, bestRight = farthest;
  for (int j = 1; j <= slot.PointCount; ++j) {
    const double d = double(x) - slot.Points[j].X;
    if (d >= 0 && d < bestLeft) {
      bestLeft = float(d);
      left = j;
    }
    if (d <= 0 && -d < bestRight) {
      bestRight = float(-d);
      right = j;
    }
  }
}

}  // namespace

// Gives the depth of each slot at x and sorts depths and slot numbers together. A slot without
// points, or whose points do not enclose x, gets kUndefinedDepth. Column steps through the list
// from its start and relies on the shallowest boundary coming first.
void BoundaryDepthsAt(const TLayerModel& model, float x, TBoundaryList& list) {
  thread_local ExchangeSorter sorter;
  float depths[kMaxModelLayers + 1];
  for (int s = 0; s <= kMaxModelLayers; ++s) {
    const TLayerSlot& slot = model.Layers[s];
    depths[s] = kUndefinedDepth;
    if (slot.PointCount <= 0) continue;
    // Point 1 stands in for a side where nothing is found, and the range test below then rejects
    // the layer. With points at 10 and 20, x = 5 leaves left at X = 10, which is greater than x; x
    // = 25 leaves right at X = 10, which is less.
    int left = 1, right = 1;
    NearestPointsAround(slot, x, kUndefinedDepth, left, right);
    const TLayerPoint& l = slot.Points[left];
    const TLayerPoint& r = slot.Points[right];
    if (l.X > x || r.X < x) continue;
    const float d = Single(double(r.X) - l.X);
    // Linear interpolation; equal X values would divide by zero and give t = 0 instead. With
    // points (10, depth 2) and (20, depth 4), x = 15 gives t = 0.5 and depth 3.
    float t = d == 0 ? 0.0f : Single((double(x) - l.X) / d);
    if (std::fabs(t) <= 0.0001f || std::fabs(d) <= 0.001f) t = 0.0001f;
    depths[s] = Single(l.Z + (double(r.Z) - l.Z) * t);
  }
  int order[kMaxModelLayers + 1];
  sorter.Order(depths, kMaxModelLayers + 1, order);
  list.Depths.resize(kMaxModelLayers + 1);
  list.Slots.resize(kMaxModelLayers + 1);
  for (int i = 0; i <= kMaxModelLayers; ++i) {
    list.Slots[size_t(i)] = order[i];
    list.Depths[size_t(i)] = depths[order[i]];
  }
}

namespace {

// Replaces a parameter below 1e-8, negative ones included, by the default of its wave type; p runs
// from 1 to 3. Only a missing parameter 1 raises the warning flag. For electromagnetic waves
// parameter 3 is capped, so 250 becomes 99.9999.
float Rasterizer::ApplyParameterDefault(float v, int p) {
  const int32_t wave = p_.WaveType;
  if (p == 3 && IsElectromagnetic(wave) && v >= 100) {
    v = 99.9999f;
    sigma_ = true;
  }
  if (v < 1e-8f) {
    if (p == 1) undefined_ = true;
    static const float electromagnetic[3] = {1, 1, 0}, radar[3] = {0.1f, 0, 0}, seismic[3] = {1000, 500, 1};
    // A network raster takes 0 whatever the wave type. Otherwise a missing parameter 2 becomes 500
    // for a seismic wave type and 1 for an electromagnetic one.
    v = network_ ? 0.0f
        : IsElectromagnetic(wave) ? electromagnetic[p - 1]
        : IsSeismic(wave)         ? seismic[p - 1]
                                  : radar[p - 1];
  }
  return v;
}

// Interpolates a layer's parameters and gradients at x. The cache is keyed by the slot alone, so
// it holds for one x only and Column must reset it before each new column.
LayerValues Rasterizer::Evaluate(int slotIndex, float x) {
  if (slotIndex == cachedSlot_) return cached_;
  const TLayerSlot& slot = m_.Layers[std::clamp(slotIndex, 0, kMaxModelLayers)];
  // With an infinite search distance, a 0 left here afterwards means that there is no point on
  // that side.
  int left = 0, right = 0;
  NearestPointsAround(slot, x, std::numeric_limits<float>::infinity(), left, right);
  // With SourceType -1 only parameter 1 is evaluated; the other two keep the 0 of a fresh
  // LayerValues.
  const int parameters = p_.SourceType == -1 ? 1 : 3;
  LayerValues v;
  if ((left == 0) != (right == 0)) {
    // x lies beyond one end of the layer, so the end point's values are carried on unchanged
    // instead of being extrapolated.
    const TLayerPoint& only = slot.Points[left != 0 ? left : right];
    for (int q = 1; q <= parameters; ++q) {
      v.value[q - 1] = ApplyParameterDefault(only.Parameter[q], q);
      v.gradient[q - 1] = only.Gradient[q];
    }
  } else {
    if (left == 0) left = right = 1;
    const TLayerPoint& l = slot.Points[left];
    const TLayerPoint& r = slot.Points[right];
    const float d = Single(double(r.X) - l.X);
    float t = d == 0 ? 0.0f : Single((double(x) - l.X) / d);
    if (std::fabs(t) <= 0.0001f || std::fabs(d) <= 0.001f) t = 0.0001f;
    for (int q = 1; q <= parameters; ++q) {
      // Defaults are put in before interpolating, so an undefined point counts with its default
      // and not with 0. For seismic parameter 1, 0 on the left and 3000 on the right give 2000
      // halfway, from 1000 and 3000.
      const float vl = ApplyParameterDefault(l.Parameter[q], q);
      const float vr = ApplyParameterDefault(r.Parameter[q], q);
      v.value[q - 1] = Single(vl + (double(vr) - vl) * t);
      v.gradient[q - 1] = Single(l.Gradient[q] + (double(r.Gradient[q]) - l.Gradient[q]) * t);
    }
  }
  cachedSlot_ = slotIndex;
  cached_ = v;
  return v;
}

// Only the values are replaced. The gradients stay those of the layer, and Column sets the depth
// below the boundary to 0 so that they have no effect.
void Rasterizer::AboveModelValues(LayerValues& v) const {
  if (network_ || grid_) {
    v.value[0] = v.value[1] = v.value[2] = 0;
  } else if (IsSeismic(p_.WaveType)) {
    v.value[0] = 1;
    v.value[1] = 0.5f;
    v.value[2] = 1;
  } else {
    v.value[0] = 0;
    v.value[1] = 1;
    v.value[2] = 0;
  }
}

// The bounds for the wave type apply as soon as the model has a random layer, and then to cells of
// every layer, not just the random ones. Without random layers only negative values are cut.
void Rasterizer::LimitParameter1(float& v) const {
  if (!randomLayers_.empty()) {
    if (IsElectromagnetic(p_.WaveType)) {
      if (v < 1) v = 1;
      if (v > 81) v = 81;
    } else if (IsSeismic(p_.WaveType)) {
      if (v < 1) v = 1;
    }
  }
  if (v < 0) v = 0;
}

// Reads the next column's record. The files are read in sequence, so each column must take exactly
// one record from each file, or the following columns would get their neighbours' values.
bool Rasterizer::ReadRandomRecord(size_t n) {
  RasterSpan& span = Span();
  if (n >= span.randomFiles.size() || !span.randomFiles[n]) return false;
  if (std::fread(randomBuffer_.data(), sizeof(float), size_t(nz2_), span.randomFiles[n]) != size_t(nz2_)) {
    ShowErrorAbort("error during reading file " + span.randomNames[n]);
    return false;
  }
  return true;
}

bool Rasterizer::Column(int i) {
  const bool randomLayers = random_ && !randomLayers_.empty();
  // Read before the layers are known: the record has to be consumed even if the random layer does
  // not occur in this column.
  if (randomLayers && !ReadRandomRecord(0)) return false;
  float x = Single(double(p_.XStart) + double(i) * p_.DeltaX);
  // The last step may overshoot: from 0 in steps of 0.3 with XEnd = 1, column 4 would lie at 1.2
  // and is held at 1.
  if (x > p_.XEnd) x = p_.XEnd;
  cachedSlot_ = -1;
  BoundaryDepthsAt(m_, x, list_);
  // A first boundary above the grid is moved to its top, so the gradient of that layer counts from
  // ZStart.
  if (list_.Depths[0] < p_.ZStart) list_.Depths[0] = p_.ZStart;
  const double shallowest = list_.Depths[0];
  float current = list_.Depths[0];
  float next = list_.Depths[1];
  // Number of boundaries entered so far: the current layer is Slots[position - 1] and the boundary
  // ahead is Depths[position].
  size_t position = 1;
  int layer = list_.Slots[0];
  LayerValues values = Evaluate(layer, x);
  const int firstRandom = randomLayers ? randomLayers_[0].layer : -1;
  // Brings any layer number into the colour range 1 to 10, repeating every ten layers; layer 3
  // gives 5, layer 9 gives 1. The second remainder keeps a negative number in range.
  QRgb paint = ColorValueToQColor(LayerCodes.LayerColors[((layer + 1) % 10 + 10) % 10 + 1]).rgb();
  for (int k = 0; k <= p_.NZ; ++k) {
    const float z = Single(double(p_.ZStart) + double(k) * p_.DeltaZ);
    if (z >= next) {
      current = next;
      ++position;
      layer = list_.Slots[position - 1];
      // Below the last slot there is no boundary left; infinity stops further crossings and keeps
      // the index inside the list.
      next = position <= size_t(kMaxModelLayers) ? list_.Depths[position] : std::numeric_limits<float>::infinity();
      values = Evaluate(layer, x);
      paint = ColorValueToQColor(LayerCodes.LayerColors[((layer + 1) % 10 + 10) % 10 + 1]).rgb();
    } else if (values.value[0] == 0 || values.value[0] == 1) {
      // AboveModelValues leaves 0 or 1 in parameter 1, so either may mean that the substitutes are
      // still in place. Fetching the layer's values again restores them, and costs little because
      // they are cached.
      values = Evaluate(layer, x);
    }
    // A row counts as above the model only if it lies more than half a step over the first
    // boundary. With the boundary at 2.4 and a step of 1 the limit is 1.9: row 1 is above, row 2
    // already belongs to the layer.
    if (double(z) < shallowest - double(p_.DeltaZ) / 2) {
      // Makes depthBelow 0 for this row, which keeps the layer's gradients off the substitute
      // values.
      current = z;
      AboveModelValues(values);
    } else if (draw_ && fileMode_) {
      PaintRasterCell(painting_, x, z, 1, paint);
    }
    const size_t r = size_t(k);
    if (layer <= 0) {
      // No layer reaches this column: the parameters' defaults, not what an
      // earlier column left.
      p1_[r] = ApplyParameterDefault(0, 1);
      p2_[r] = p_.SourceType == -1 ? 0 : ApplyParameterDefault(0, 2);
      p3_[r] = p_.SourceType == -1 ? 0 : ApplyParameterDefault(0, 3);
      l_[r] = 0;
      continue;
    }
    const double depthBelow = double(z) - current;
    // A value of 2000 with gradient 10 gives 2050 at 5 below the boundary. A zero value stays 0
    // whatever the gradient.
    float v1 = values.value[0] > 0 ? Single(depthBelow * values.gradient[0] + values.value[0]) : 0.0f;
    // Zero cells are left out of both steps: with random layers present, LimitParameter1 would
    // lift them to 1 for electromagnetic and seismic waves.
    if (v1 > 0) {
      // Only the first random layer is added during the walk; its record is the one in the buffer.
      // The others reuse the same buffer afterwards.
      if (layer == firstRandom) v1 += randomBuffer_[r];
      LimitParameter1(v1);
    }
    if (v1 < 0) v1 = 0;
    p1_[r] = v1;
    float v2 = Single(depthBelow * values.gradient[1] + values.value[1]);
    float v3 = Single(depthBelow * values.gradient[2] + values.value[2]);
    if (layer == firstRandom) {
      v2 += randomBuffer_[r] * randomLayers_[0].ratio2;
      v3 += randomBuffer_[r] * randomLayers_[0].ratio3;
    }
    p2_[r] = v2 < 0 ? 0 : v2;
    p3_[r] = v3 < 0 ? 0 : v3;
    l_[r] = float(layer);
  }
  // The order matters: the first random layer's perturbation is already in the values being
  // blended, while those of the other random layers are added on top of the blended result.
  if (transition_) ApplyTransitionZones();
  if (randomLayers)
    for (size_t n = 1; n < randomLayers_.size(); ++n)
      if (!AddRandomLayer(n, i, x)) return false;
  return WriteColumn();
}

// Turns the jump at the upper boundary of a marked layer into a linear ramp. While the rows are
// walked, a is the layer of the row before, c the first row of that layer's run, r the first row
// of the new layer and b the first row after it.
void Rasterizer::ApplyTransitionZones() {
  const int nz = p_.NZ;
  int a = NearestInt32(l_[0]);
  int c = 1;
  for (int r = 1; r <= nz; ++r) {
    const int e = NearestInt32(l_[size_t(r)]);
    if (e != a && e >= 1 && e <= kMaxModelLayers && m_.Layers[e].TransitionZone == 1 && r != nz) {
      // Half the zone in whole rows, rounded down: a size of 5 with a step of 1 gives g = 2.
      int g = NearestInt32(double(m_.Layers[e].TransitionZoneSize) / p_.DeltaZ) / 2;
      int b = r + 1;
      while (b < nz && NearestInt32(l_[size_t(b)]) == e) ++b;
      // The two limits keep the ramp inside the layers on either side. With c = 6, r = 10 and g =
      // 5, g shrinks to 3 and the ramp starts at row 7; if the lower layer ended at b = 12, g
      // would shrink further to 1.
      if (r - c - g < 1) g = r - 1 - c;
      if (b - r - g < 1) g = b - r - 1;
      // Layers too thin for a ramp keep their jump; the test also keeps the division by 2g away
      // from zero.
      if (g > 0)
        for (std::vector<float>* column : {&p1_, &p2_, &p3_}) {
          std::vector<float>& P = *column;
          // Both end values are taken before the loop overwrites these rows. With u = 1000, w =
          // 2000 and g = 2, rows r - 2 to r + 2 become 1000, 1250, 1500, 1750 and 2000.
          const double u = P[size_t(r - 1)], w = P[size_t(r)];
          for (int q = r - g; q <= r + g; ++q) P[size_t(q)] = Single(u + (w - u) / (2.0 * g) * (q - r + g));
        }
    }
    if (e != a) c = r;
    a = e;
  }
}

// Adds the perturbation of random layer n, for n from 1 on, to the finished column. Like Column,
// it takes its record whether or not the layer occurs here.
bool Rasterizer::AddRandomLayer(size_t n, int i, float columnX) {
  if (!ReadRandomRecord(n)) return false;
  const RandomLayerEntry& entry = randomLayers_[n];
  const float x = Single(double(p_.XStart) + double(i) * p_.DeltaX);
  // The column's own walk gave the layer of every row unless x was held at XEnd.
  std::vector<int> rowLayer;
  if (x != columnX) {
    TBoundaryList list;
    BoundaryDepthsAt(m_, x, list);
    rowLayer.resize(size_t(p_.NZ) + 1);
    float next = list.Depths[1];
    size_t position = 1;
    int layer = list.Slots[0];
    // Has to step exactly as the walk in Column does, crossing at most one boundary per row, so
    // that a row gets its layer by the same rule.
    for (int k = 0; k <= p_.NZ; ++k) {
      const float z = Single(double(p_.ZStart) + double(k) * p_.DeltaZ);
      if (z >= next) {
        ++position;
        layer = list.Slots[position - 1];
        next = position <= size_t(kMaxModelLayers) ? list.Depths[position] : std::numeric_limits<float>::infinity();
      }
      rowLayer[size_t(k)] = layer;
    }
  }
  for (int k = 0; k <= p_.NZ; ++k) {
    const size_t r = size_t(k);
    const int layer = rowLayer.empty() ? NearestInt32(l_[r]) : rowLayer[r];
    if (layer != entry.layer) continue;
    if (p1_[r] > 0) {
      p1_[r] += randomBuffer_[r];
      LimitParameter1(p1_[r]);
    }
    p2_[r] += randomBuffer_[r] * entry.ratio2;
    p3_[r] += randomBuffer_[r] * entry.ratio3;
    if (p2_[r] < 0) p2_[r] = 0;
    if (p3_[r] < 0) p3_[r] = 0;
  }
  return true;
}

bool Rasterizer::WriteColumn() {
  const int rows = p_.NZ + 1;
  // Nothing is written for a read-out; the values stay in the column arrays, where Run picks them
  // up.
  if (single_) return true;
  if (profile_) {
    const std::vector<float>& chosen = ModellingWindow.SHWaveMode == 1 ? p2_ : ModellingWindow.SHWaveMode == 2 ? p3_ : p1_;
    // With any other mode the trace is filled with zeros.
    const bool known = ModellingWindow.SHWaveMode >= 0 && ModellingWindow.SHWaveMode <= 2;
    FilterArray& data = *trace_;
    RasterSpan& span = Span();
    for (int s = 1; s <= rows; ++s) {
      const float v = known ? chosen[size_t(s - 1)] : 0.0f;
      // The trace counts its samples from 1, the column arrays from 0.
      data[size_t(s)] = v;
      if (!span.anyValue || v < span.smallest) span.smallest = v;
      if (!span.anyValue || v > span.largest) span.largest = v;
      span.anyValue = true;
    }
    bool failed = false;
    WriteTraceRecord(span.profileFile, data, CurrentTraceHeader, rows, modelName_, span.profileRecordSize, failed);
    return !failed;
  }
  const int32_t wave = p_.WaveType;
  // Parameter 1 goes to the FDP file, except for wave type 12 with a SourceType other than -1.
  if (!(wave == 12 && p_.SourceType != -1)) {
    text_.clear();
    ModelRecords.RasterValueWidth = 12;
    if (network_ && IsElectromagnetic(wave)) {
      // A cell without permittivity (above the model) has no finite velocity: 0.
      std::vector<float> v(static_cast<size_t>(rows));
      for (int k = 0; k < rows; ++k) {
        const float e = p1_[size_t(k)];
        // Velocity from permittivity: a permittivity of 4 has the root 2 and gives 500 times
        // LightSpeed.
        v[size_t(k)] = e > 0 ? Single(1000.0 * GlobalSettings.LightSpeed / std::sqrt(double(e))) : 0.0f;
      }
      AppendRasterBlock(text_, v.data(), rows, 8, 2);
    } else {
      AppendRasterBlock(text_, p1_.data(), rows, 12, 4);
    }
    if (!AppendToRasterFile(RasterFileKind::FDP, text_)) return false;
  }
  // SourceType -1 asks for parameter 1 and layer numbers only, so FDI replaces FDS and FDD; the
  // other parameters were not evaluated. Wave type 11 goes without FDS.
  if (p_.SourceType != -1) {
    if (wave != 11) {
      text_.clear();
      AppendRasterBlock(text_, p2_.data(), rows, 12, 4);
      if (!AppendToRasterFile(RasterFileKind::FDS, text_)) return false;
    }
    text_.clear();
    AppendRasterBlock(text_, p3_.data(), rows, 12, 8);
    if (!AppendToRasterFile(RasterFileKind::FDD, text_)) return false;
  } else {
    text_.clear();
    AppendRasterBlock(text_, l_.data(), rows, 12, -1);
    if (!AppendToRasterFile(RasterFileKind::FDI, text_)) return false;
  }
  return true;
}

// Collects the random layers, has their media generated where needed and places each file at the
// first column of this plane. It uses nx2_, nz2_ and ny2_, so Prepare must have set them.
bool Rasterizer::PrepareRandomLayers(bool& error) {
  for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
    const TLayerSlot& s = m_.Layers[layer];
    if (s.RandomLayer != 1) continue;
    RandomLayerEntry e;
    e.layer = layer;
    // Variances of 2 and 0.5 give a ratio of 0.25. With no variance for parameter 1 the ratios
    // stay 0 and parameters 2 and 3 are not perturbed.
    if (s.RandomVariance > 0) {
      e.ratio2 = s.RandomVariance2 / s.RandomVariance;
      e.ratio3 = s.RandomVariance3 / s.RandomVariance;
    }
    randomLayers_.push_back(e);
  }
  if (randomLayers_.empty()) return true;
  randomBuffer_.assign(kRandomBufferLength, 0.0f);
  const bool threeD = ModellingWindow.FD3DCheckBox || ModellingWindow.Ray3DCheckBox;
  RasterSpan& span = Span();
  if (first_) span.CloseRandomFiles();
  for (size_t n = 0; n < randomLayers_.size(); ++n) {
    const TLayerSlot& s = m_.Layers[randomLayers_[n].layer];
    const std::string name = RandomMediumFileName(int(n) + 1);
    // In 3D one medium covers all planes and is generated with the first; later planes read on in
    // the same open files.
    if (!threeD || first_) {
      TRandomMediumRequest request;
      request.NX = nx2_;
      request.NZ = nz2_;
      request.NY = threeD ? ny2_ : 0;
      request.DeltaX = p_.DeltaX;
      request.DeltaZ = p_.DeltaZ;
      request.DeltaY = p_.DeltaX;
      request.RandomType = s.RandomType;
      request.RandomSpatial = s.RandomSpatial;
      request.RandomParameterType = s.RandomParameterType;
      request.CorrelationX = s.RandomCorrelationX;
      request.CorrelationZ = s.RandomCorrelationZ;
      request.CorrelationY = s.RandomCorrelationY;
      request.Mean = s.RandomMean;
      request.Variance = s.RandomVariance;
      request.Density = s.RandomDensity;
      request.RandomStart = s.RandomStart != 0;
      request.FileName = name;
      // A medium left from an earlier raster must not stand in for one that failed.
      std::error_code ec;
      if (!name.empty()) std::filesystem::remove(name, ec);
      ProcessingKernelServices& kernel = CurrentProcessingKernelServices();
      const bool made = threeD ? kernel.GenerateRandomMedium3D(request) : kernel.GenerateRandomMedium2D(request);
      // The generator has said why; its scratch file is no news to the user.
      if (!made) {
        error = true;
        return false;
      }
    }
    if (first_) {
      std::FILE* f = name.empty() ? nullptr : std::fopen(name.c_str(), "rb");
      span.randomFiles.push_back(f);
      span.randomNames.push_back(name);
      if (!f) {
        ShowErrorAbort("error during reading file " + name);
        return false;
      }
    }
    // A later plane depends on the files the first one opened.
    if (n >= span.randomFiles.size() || !span.randomFiles[n]) return false;
    // Each plane reads its own columns; the file must hold them.
    const int64_t record = int64_t(nz2_) * 4;
    // Planes lie one after another, each padded to nx2_ records. For plane 2 with nx2_ = 128, nz2_
    // = 64 and NX = 99, a record has 256 bytes, the plane starts at 65536 and the file must hold
    // 91136 bytes.
    const int64_t start = int64_t(plane_) * nx2_ * record;
    const int64_t needed = start + (int64_t(p_.NX) + 1) * record;
    if (FileSizeOrMinusOne(span.randomNames[n]) < needed || std::fseek(span.randomFiles[n], long(start), SEEK_SET) != 0) {
      ShowErrorAbort("error during reading file " + span.randomNames[n]);
      return false;
    }
  }
  return true;
}

bool Rasterizer::Prepare(bool& error) {
  for (int layer = 1; layer <= kMaxModelLayers; ++layer)
    if (m_.Layers[layer].TransitionZone == 1) transition_ = true;
  // A single-point read-out neither normalises the model nor sets random_, so it leaves the layers
  // as they are and returns values without random perturbation.
  if (!single_)
    for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
      TLayerSlot& s = m_.Layers[layer];
      if (s.PointCount > 0) NormaliseLayer(s, ModellingWindow.EditGradients);
      if (s.RandomLayer == 1) random_ = true;
    }
  Profile.DistanceDimension = GlobalSettings.ModDefDistDimChoice;
  const size_t rows = size_t(p_.NZ) + 2;
  p1_.assign(rows, 0.0f);
  p2_.assign(rows, 0.0f);
  p3_.assign(rows, 0.0f);
  l_.assign(rows, 0.0f);
  randomBuffer_.assign(kRandomBufferLength, 0.0f);
  NextPowerOfTwo(p_.NX + 1, nx2_);
  NextPowerOfTwo(p_.NZ + 1, nz2_);
  NextPowerOfTwo(p_.NY + 1, ny2_);

  RasterSpan& span = Span();
  if (profile_ && first_) {
    // Multiplied in 64 bits and capped, so a large grid cannot overflow the trace count.
    Profile.NumberOfTraces = int32_t(std::min<int64_t>((int64_t(p_.NX) + 1) * (int64_t(p_.NY) + 1), INT32_MAX));
    Profile.NumberOfSamples = uint16_t(p_.NZ + 1);
    Profile.TimeIncrement = p_.DeltaZ;
    Profile.TraceIncrement = p_.DeltaX;
    Profile.DataFormatCode = 1;
    Profile.ProfileDirectionAxis = std::string(1, 'X');
    Profile.StartX = p_.XStart;
    Profile.EndX = p_.XEnd;
    Profile.StartY = p_.YStart;
    Profile.EndY = p_.YEnd;
    Profile.StartTime = p_.ZStart;
    Plot.XAxisCaption = "distance [" + Profile.DistanceDimension + "]";
    Plot.YAxisCaption = "depth [" + Profile.DistanceDimension + "]";
    Plot.PlotMode = "Pointmode";
    Profile.InputValueScaling = 1;
    const int mode = ModellingWindow.SHWaveMode;
    if (mode >= 0 && mode <= 2) {
      const std::string unit = GlobalSettings.ModelDistanceUnit;
      static const char* electromagnetic[3] = {"epsilon", "mue", "sigma (S/m)"};
      const std::string others[3] = {"vp (" + unit + "/s)", "vs (" + unit + "/s)", "density (g/cm³)"};
      Plot.AmplitudeUnit = IsElectromagnetic(p_.WaveType) ? electromagnetic[mode] : others[mode];
    }
    Files.OutputDataFileName = modelName_;
    // Swaps the last three characters for PAR: LINE.DAT becomes LINE.PAR. A name shorter than
    // three characters becomes just PAR.
    const std::string header = modelName_.substr(0, modelName_.size() >= 3 ? modelName_.size() - 3 : 0) + "PAR";
    Files.OutputHeaderFileName = Files.HeaderFileName = Files.NewHeaderFileName = header;
    ClearCurrentTraceHeader();
    // Drops a profile that an earlier raster left unfinished before a new one is started.
    span.DiscardProfile();
    span.anyValue = false;
    TraceRecordSize(span.profileRecordSize);
    // Traces go to a scratch file, which Finish commits only after the last plane and only if no
    // error occurred.
    span.profileScratch = std::make_unique<ScratchFile>(modelName_);
    if (!span.profileFile.Open(span.profileScratch->Name(), span.profileRecordSize, RecordFileMode::Create)) {
      ShowErrorAbort("error during opening outputdatafile " + modelName_);
      span.DiscardProfile();
      return false;
    }
  }
  // Planes after the first write to the profile opened then; if it is gone, the plane fails here.
  if (profile_ && !span.profileFile.IsOpen()) return false;
  if (profile_) trace_ = std::make_unique<FilterArray>();

  if (fileMode_ && first_) {
    bool failed = false;
    CreateRasterOutputFiles(modelName_, p_, failed);
    if (failed) return false;
    if (CheckDiskSpaceOn()) {
      const auto free =
          CurrentSystemInfo().freeSpace(std::filesystem::path(ProjectFolderFile("MODEL", "x")).parent_path());
      // Free space that cannot be determined is treated as too little.
      if (!free || int64_t(*free) < RasterExpectedSize()) {
        ShowErrorAbort("not enough space on disk for raster file ");
        return false;
      }
    }
  }
  if (fileMode_ && !RasterFileOpen(RasterFileKind::FDP)) return false;
  if (random_ && !PrepareRandomLayers(error)) return false;
  return true;
}

// Also called when preparation or a column failed, and then throws away the output. Without an
// error the files stay open until the last plane.
void Rasterizer::Finish(bool& error) {
  RasterSpan& span = Span();
  if (profile_ && last_) {
    ProfilePublication publication(modelName_);
    // Close comes first and must succeed before the scratch file is committed.
    if (!error && span.profileFile.Close() && span.profileScratch->Commit()) {
      Plot.AmplitudeZeroLevel = 0;
      Plot.PlotScale = 1;
      // Centres the plot scale on the data: values from 1000 to 3000 give a zero level of 2000 and
      // a scale of 2.048. A constant profile keeps 0 and 1, which avoids dividing by zero.
      if (span.anyValue && span.largest > span.smallest) {
        Plot.AmplitudeZeroLevel = (span.smallest + span.largest) / 2;
        Plot.PlotScale = 4096 / (span.largest - span.smallest);
      }
      if (!publication.WriteHeader(PublishedCheck(false))) error = true;
    } else if (!error) {
      ShowErrorAbort("error during writing data " + modelName_);
      error = true;
    }
    span.DiscardProfile();
  } else if (profile_ && error) {
    span.DiscardProfile();
  }
  if (fileMode_) {
    if (error)
      DiscardRasterFiles();
    else if (last_ && !CommitRasterFiles())
      error = true;
  }
  if (random_ && (last_ || error)) span.CloseRandomFiles();
}

// Expects error to be false on entry. resultValue and resultLayer are written only for a single
// point whose row lies within the grid; otherwise they keep what the caller passed.
void Rasterizer::Run(bool& error, float& resultValue, float& resultLayer, double originZ) {
  // The random media are made with the progress points of a transform: a
  // flag left from before would stop them at their first. A read-out of one
  // column is no command of its own.
  if (!single_) Flags.CancelFlag = false;
  showProgress_ = !single_ && !ModellingWindow.AdaptationRunning;
  WindowDisabled disabled(showProgress_);
  const bool prepared = Prepare(error);
  if (!prepared) {
    error = true;
    // error is set before this call so that Finish discards whatever Prepare had already opened.
    Finish(error);
    return;
  }
  if (showProgress_) {
    CurrentProgress().show();
    StartStatusReport();
    AddStatusLine("raster actual model file");
    SetProgressBar(p_.NX, 10);
  }
  for (int i = 0; i <= p_.NX; ++i) {
    bool cancel = false;
    if (showProgress_ && i % 10 == 0) {
      CurrentProgress().stepIt();
      // Cleared just before the events are processed, so only a cancel raised during this poll
      // counts.
      Flags.CancelFlag = false;
      ProcessProgressEvents();
      cancel = Flags.CancelFlag;
    }
    if (!Column(i)) {
      error = true;
      break;
    }
    // A cancel is handled as an error, which makes Finish discard the output. Clearing the flag
    // keeps it from stopping the next operation.
    if (cancel) {
      error = true;
      Flags.CancelFlag = false;
      break;
    }
  }
  // Runs once, after the last plane, and before Finish commits the raster files, so a failure here
  // still discards them.
  if (p_.SourceType == 2 && !error && last_ && fileMode_) {
    if (showProgress_) {
      StartStatusReport();
      AddStatusLine("calculate source strengths for exploding reflector");
    }
    ComputeSourceStrengths(p_, frequency_, draw_, painting_, error);
  }
  if (showProgress_) {
    // Between planes the progress window stays open.
    if (last_ || error) CurrentProgress().hide();
    if (undefined_)
      ShowWarning(
          "the physical parameters of some layer boundary(ies) have not been defined - default values have been "
          "assumed");
    if (sigma_)
      ShowWarning(
          "the max. value of sigma for the FD-calculation is restricted to 99.9999 - higher values are "
          "automatically set to 99.9999");
  }
  // The test keeps the division valid. Rows count from 1 here: 0 is moved to 1 and NZ + 1 to NZ,
  // while a row farther out leaves the results untouched.
  if (single_ && p_.DeltaZ > 0) {
    int row = NearestInt32((originZ - p_.ZStart) / p_.DeltaZ);
    if (row == 0) row = 1;
    if (row == p_.NZ + 1) row = p_.NZ;
    if (row >= 1 && row <= p_.NZ) {
      const int mode = ModellingWindow.SHWaveMode;
      const std::vector<float>& chosen = mode == 1 ? p2_ : mode == 2 ? p3_ : p1_;
      resultValue = chosen[size_t(row - 1)];
      resultLayer = l_[size_t(row - 1)];
    }
  }
  Finish(error);
}

}  // namespace

// PixelSizeX and PixelSizeZ serve two purposes: normally they are the pixel sizes for painting,
// but for a single point they return the parameter value and the layer number.
void RasterizeModel(QImage* Canvas, float& PixelSizeX, float& PixelSizeZ, double OriginX, double OriginZ,
                    int MarginLeft, int MarginTop, const std::string& ModelName, TModelParameters Params,
                    float Frequency, bool Draw, bool NetworkRaster, bool GridRaster, bool FirstPlane, bool LastPlane,
                    bool ProfileFile, bool SinglePoint, int PlaneIndex, bool& Error) {
  Error = false;
  TLayerModel* model = LayerModels.CurrentModel.get();
  if (!model) {
    Error = true;
    return;
  }
  // Raster files are written with square cells, so any other vertical step is overridden before
  // the parameters are copied.
  if (!ProfileFile && !SinglePoint) Params.DeltaZ = Params.DeltaX;
  const std::string limit = "max. number of " + std::to_string(kMaxRasterPoints);
  const std::string advice = " reached - please increase rasterincrement or reduce model size";
  // The column arrays have NZ + 2 entries, hence the 2; the 64-bit sum cannot overflow.
  if (int64_t(Params.NZ) + 2 > kMaxRasterPoints) {
    ShowErrorOk(limit + " points in z-direction" + advice);
    Error = true;
    return;
  }
  if (Params.NX > kMaxRasterPoints) {
    ShowErrorOk(limit + " points in x-direction" + advice);
    Error = true;
    return;
  }
  if (Params.NX < 0 || Params.NZ < 0 || Params.NY < 0) {
    ShowErrorAbort("error for xz-coordinates");
    Error = true;
    return;
  }
  TRasterPainting painting;
  painting.Canvas = Canvas;
  // For a single point these arguments are only places for the results, so what they hold on entry
  // is not used as a size.
  painting.PixelSizeX = SinglePoint ? 0 : PixelSizeX;
  painting.PixelSizeZ = SinglePoint ? 0 : PixelSizeZ;
  painting.OriginX = OriginX;
  painting.OriginZ = OriginZ;
  painting.MarginLeft = MarginLeft;
  painting.MarginTop = MarginTop;
  Rasterizer rasterizer(*model, Params, painting, Frequency, Draw, NetworkRaster, GridRaster, FirstPlane, LastPlane,
                        ProfileFile, SinglePoint, PlaneIndex, ModelName);
  rasterizer.Run(Error, PixelSizeX, PixelSizeZ, OriginZ);
}
