/*
 * Moves layer points between the window's text table, a text file and the current model in
 * LayerModels. Points and table rows count from 1, while the working vectors count from 0, hence
 * the shifts by one. Both ways into the model first build the complete new points from the layer
 * as it was and only then overwrite it, so an early exit leaves the layer unchanged. The update
 * path takes the table, sorts, and then repairs parameters; the import leaves sorting and repair
 * to its caller.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "modelling/window/ModelPointTable.h"
#include "core/TextRoutines.h"
#include "modelling/model/LayerOperations.h"
#include "platform/Numbers.h"

namespace {

// The match is exact: a "-" with blanks around it counts as a value and goes on to the conversion,
// so texts should arrive trimmed.
bool CellUsed(const std::string& text) { return !text.empty() && text != "-"; }

// Column 4 gives Parameter[2] and column 7 gives Gradient[2]. The default case takes every other
// number, so callers must stay within 1..LastColumn(). The pointer reaches into p and lasts no
// longer than p does.
float* PointValue(TLayerPoint& p, int column) {
  switch (column) {
    case 1: return &p.X;
    case 2: return &p.Z;
    case 3: case 4: case 5: return &p.Parameter[size_t(column - 2)];
    default: return &p.Gradient[size_t(column - 5)];
  }
}

}  // namespace

void FillPointTable(int32_t layer, TPointTable& table) {
  // Cleared before the checks, so a missing model or a layer out of range yields an empty table,
  // not the previous texts.
  for (auto& row : table.Cells) row.fill(std::string());
  const TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || layer < 1 || layer > kMaxModelLayers) return;
  const TLayerSlot& slot = m->Layers[size_t(layer)];
  for (int r = 1; r <= slot.PointCount; ++r) {
    // A copy, because PointValue needs a point it may change and the model is const here.
    TLayerPoint p = slot.Points[size_t(r)];
    for (int c = 1; c <= table.LastColumn(); ++c) table.Cells[size_t(r)][size_t(c)] = FormatGeneral(*PointValue(p, c));
  }
}

void TakePointTable(const TPointTable& table, int32_t layer) {
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || layer < 1 || layer > kMaxModelLayers) return;
  TLayerSlot& slot = m->Layers[size_t(layer)];
  // Every cell first: a text that is not a number changes nothing at all.
  std::vector<TLayerPoint> points;
  for (int r = 1; r <= kMaxLayerPoints; ++r) {
    const auto& row = table.Cells[size_t(r)];
    // Starting from the stored point keeps what the table does not show: with five columns the
    // gradients pass through unchanged.
    TLayerPoint p = slot.Points[size_t(r)];
    bool any = false;
    for (int c = 1; c <= table.LastColumn(); ++c) {
      if (!CellUsed(row[size_t(c)])) continue;
      // The value lands in the copy p, so a ConversionError thrown here leaves the slot untouched.
      TextToSingle(row[size_t(c)], *PointValue(p, c));
      any = true;
    }
    if (any) points.push_back(p);
  }
  // Rows close up: with rows 1 and 3 filled and row 2 empty the count is 2 and row 3 becomes point
  // 2.
  slot.PointCount = int16_t(points.size());
  for (int r = 1; r <= kMaxLayerPoints; ++r) {
    if (r <= int(points.size())) slot.Points[size_t(r)] = points[size_t(r - 1)];
    else ClearLayerPoint(slot.Points[size_t(r)]);
  }
}

// Values from 1e-8 up stay, apart from the cap on index 3; smaller ones, negatives included, are
// replaced. For codes from 10 on, index 1 with kWaveSH and index 2 with kWaveAcoustic match no
// default and keep their value unless the last line sets it to 0.
void CheckParameterValue(float& value, int index, bool zeroAllowed) {
  const TLayerModel* m = LayerModels.CurrentModel.get();
  const int32_t code = m ? m->WaveType : 0;
  // Must come before the return below, which would let 120 through; here it becomes 99.999.
  if (index == 3 && code < 5 && value >= 100) value = 99.999f;
  if (value >= 1e-8f) return;
  if (code < 5) {
    value = index == 3 ? 0.0f : 1.0f;
  } else if (code < 10) {
    value = index == 1 ? 0.1f : 0.0f;
  } else {
    if (index == 1 && code != kWaveSH) value = 1000;
    else if (index == 2 && code != kWaveAcoustic) value = 500;
    else if (index == 3) value = 1;
  }
  if (zeroAllowed || code == kWaveGeoelectric) value = 0;
}

void UpdateModelFromPointTable(const TPointTable& table, int32_t layer, bool zeroAllowed) {
  TakePointTable(table, layer);
  // Not reached when a cell fails to convert, so the order of the points then stays too.
  SortLayerPoints(1, 1);
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || layer < 1 || layer > kMaxModelLayers) return;
  TLayerSlot& slot = m->Layers[size_t(layer)];
  for (int i = 1; i <= slot.PointCount; ++i)
    for (int k = 1; k <= 3; ++k) CheckParameterValue(slot.Points[size_t(i)].Parameter[size_t(k)], k, zeroAllowed);
}

namespace {

// On a missing or unreadable item `value` keeps what the caller preset. Numbers pass through a
// float, so they carry single precision only.
bool ReadItemValue(const std::string& line, int32_t& position, double& value) {
  std::string item;
  GetNextTextItem(line, position, item);
  if (item.empty()) return false;
  float v = 0;
  try {
    TextToSingle(item, v);
  } catch (const ConversionError&) {
    return false;
  }
  value = v;
  return true;
}

// Parameters and gradients of the layer's old points at x: interpolated
// between the neighbours, or the one neighbour there is.
void InterpolatedValues(const TLayerModel& old, int32_t layer, float x, TLayerPoint& p) {
  // Index 0 means no neighbour on that side. The searches are not handed `old`, so it has to be
  // the model they search.
  int32_t left = 0, right = 0;
  FindLayerPointLeftOf(x, 0, layer, left);
  FindLayerPointRightOf(x, 0, layer, right);
  const TLayerSlot& s = old.Layers[size_t(layer)];
  if (left == 0 && right == 0) return;
  if (left == 0 || right == 0) {
    const TLayerPoint& n = s.Points[size_t(left ? left : right)];
    p.Parameter = n.Parameter;
    p.Gradient = n.Gradient;
    return;
  }
  const TLayerPoint &a = s.Points[size_t(left)], &b = s.Points[size_t(right)];
  // Each neighbour is weighted by the distance to the other one: with d = 1 and e = 3, a counts
  // 3/4 and b 1/4. If both lie at x, f is 0 and a's values are taken, which avoids 0/0.
  const double d = std::fabs(double(x) - a.X), e = std::fabs(double(x) - b.X), f = d + e;
  for (size_t k = 1; k <= 3; ++k) {
    p.Parameter[k] = f > 0 ? float(e / f * a.Parameter[k] + d / f * b.Parameter[k]) : a.Parameter[k];
    p.Gradient[k] = f > 0 ? float(e / f * a.Gradient[k] + d / f * b.Gradient[k]) : a.Gradient[k];
  }
}

}  // namespace

int ImportLayerPointsFromText(const std::string& path, bool pathLength, int32_t layer, const TLayerPoint& templ,
                              bool altitude, bool& topographyTicked) {
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || layer < 1 || layer > kMaxModelLayers) return 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // 250 lines give step 1, 251 give 2 and 600 give 3. The empty case is split off because size() -
  // 1 would wrap around.
  const int step = lines.empty() ? 1 : int((lines.size() - 1) / size_t(kMaxLayerPoints) + 1);

  struct Taken {
    double position, depth;
    std::array<double, 7> values{};
  };
  std::vector<Taken> taken;
  double previousX = 0, previousY = 0, position = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    int32_t at = 1;
    double x = 0, y = 0;
    bool ok = ReadItemValue(line, at, x);
    if (pathLength) {
      ok = ok && ReadItemValue(line, at, y);
      // Summed over skipped lines as well, so thinning does not shorten the path. With XMin 10,
      // the lines (0,0) and (3,4) lie at 10 and 15.
      position = taken.empty() ? double(m->XMin) : position + std::hypot(x - previousX, y - previousY);
    } else {
      position = x;
    }
    previousX = x;
    previousY = y;
    if (!ok || int(i) % step != 0) continue;
    double depth = 0;
    if (!ReadItemValue(line, at, depth) || taken.size() >= size_t(kMaxLayerPoints)) continue;
    if (altitude && layer == 1) depth = m->AltitudeReference - depth;
    Taken t{position, depth, {}};
    // Reading stops at the first missing item; the rest stay 0, which below means "not given".
    for (size_t k = 1; k <= 6 && ReadItemValue(line, at, t.values[k]); ++k) {
    }
    taken.push_back(t);
  }
  if (taken.empty()) return 0;

  // The new points take their values from the layer as it was.
  std::vector<TLayerPoint> points;
  const TLayerSlot& before = m->Layers[size_t(layer)];
  for (const Taken& t : taken) {
    TLayerPoint p = templ;
    p.X = float(t.position);
    p.Z = float(t.depth);
    const auto& v = t.values;
    // A first parameter of 0 counts as no parameters at all, and later values on that line are
    // ignored.
    if (v[1] != 0) {
      for (size_t k = 1; k <= 3; ++k) {
        if (v[2 * k - 1] != 0) p.Parameter[k] = float(v[2 * k - 1]);
        if (v[2 * k] != 0) p.Gradient[k] = float(v[2 * k]);
      }
    } else if (layer == 1) {
      topographyTicked = true;
      InterpolatedValues(*m, layer, p.X, p);
    } else {
      int32_t nearest = 0;
      FindNearestLayerPoint(p.X, p.Z, layer, nearest);
      if (nearest > 0) {
        p.Parameter = before.Points[size_t(nearest)].Parameter;
        p.Gradient = before.Points[size_t(nearest)].Gradient;
      }
    }
    points.push_back(p);
  }
  TLayerSlot& slot = m->Layers[size_t(layer)];
  // Only now may the layer be emptied: `before` refers to this same slot, and the searches above
  // needed its old points.
  ClearLayer(slot);
  slot.PointCount = int16_t(points.size());
  for (size_t j = 0; j < points.size(); ++j) {
    const TLayerPoint& p = points[j];
    slot.Points[j + 1] = p;
    m->XMin = std::min(m->XMin, p.X);
    m->XMax = std::max(m->XMax, p.X);
    m->ZMin = std::min(m->ZMin, p.Z);
    m->ZMax = std::max(m->ZMax, p.Z);
  }
  return int(taken.size());
}
