/*
 * Edits the layers of the current model in place: sorting, searching, adding and removing points,
 * shaping whole layers and moving layers between slots. Points of a layer stand at Points[1] to
 * Points[PointCount], so index 0 is free to mean "none found". The routines that treat the first
 * and last point as the layer's ends need the points ordered by x, and call or expect
 * SortLayerPoints beforehand. Model, selected layer and point template are shared through
 * LayerModels, while object sizes and the edit mode are read from ModellingWindow. Table and plot
 * are refreshed through the window services after the data has changed.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "modelling/model/LayerOperations.h"
#include "core/TextRoutines.h"
#include "modelling/ModellingServices.h"
#include "modelling/model/ExchangeSort.h"
#include "platform/Prompter.h"
#include "state/ModellingWindowState.h"

namespace {

// Start value of the minimum searches. The comparison is strict, so a candidate at this distance
// or beyond is never chosen.
constexpr float kNoDistance = 1e20f;

TLayerModel* Model() { return LayerModels.CurrentModel.get(); }

bool ValidLayer(int32_t layer) { return layer >= 1 && layer <= kMaxModelLayers; }

// The slot of a layer 1..500 with points, or nullptr.
TLayerSlot* PointsOf(int32_t layer) {
  TLayerModel* m = Model();
  if (!m || !ValidLayer(layer)) return nullptr;
  TLayerSlot& s = m->Layers[layer];
  return s.PointCount > 0 ? &s : nullptr;
}

// Takes over parameters and gradients alone, whereas TakeTemplate replaces everything but the
// position.
void CopyParameters(const TLayerPoint& from, TLayerPoint& to) {
  to.Parameter = from.Parameter;
  to.Gradient = from.Gradient;
}

// Every value of the template except the point's own x, y and z.
void TakeTemplate(const TLayerPoint& tmpl, TLayerPoint& point) {
  const float x = point.X, y = point.Y, z = point.Z;
  point = tmpl;
  point.X = x;
  point.Y = y;
  point.Z = z;
}

// Closes the gap by moving the later points down one place, then clears the last slot before the
// count drops. `index` must lie in 1..PointCount.
void RemovePointAt(TLayerSlot& s, int index) {
  for (int j = index; j < s.PointCount; ++j) s.Points[j] = s.Points[j + 1];
  ClearLayerPoint(s.Points[s.PointCount]);
  --s.PointCount;
}

// The new point inherits parameters and all other values from the former first point. The caller
// makes sure that the layer has at least one point to copy from and room for one more.
void InsertFirstPoint(TLayerSlot& s, float x, float z) {
  // Runs from the end downwards, since going upwards would overwrite points not yet moved.
  for (int j = s.PointCount; j >= 1; --j) s.Points[j + 1] = s.Points[j];
  ++s.PointCount;
  s.Points[1] = s.Points[2];
  s.Points[1].X = x;
  s.Points[1].Z = z;
}

// `order` is 0-based while the points are 1-based: {2, 0, 1} brings the third point to the front.
// The copy is needed because a slot may be overwritten before its old content is fetched.
void PermutePoints(TLayerSlot& s, const int* order) {
  std::array<TLayerPoint, kMaxLayerPoints> copy;
  const int n = s.PointCount;
  for (int j = 0; j < n; ++j) copy[size_t(j)] = s.Points[j + 1];
  for (int j = 0; j < n; ++j) s.Points[j + 1] = copy[size_t(order[j])];
}

// The descending order as the double loop makes it when a point at (0, 0)
// stands where the order is decided: it never gives way.
void SortDescendingKeepingOrigin(TLayerSlot& s, int* order) {
  // With the x values -5, 0 (at depth 0) and 10, the origin first displaces -5 and then refuses to
  // yield to 10, giving 0, 10, -5 instead of a true descending order.
  const int n = s.PointCount;
  for (int j = 0; j < n; ++j) order[j] = j;
  auto point = [&](int position) -> const TLayerPoint& { return s.Points[order[position] + 1]; };
  for (int d = 0; d + 1 < n; ++d)
    for (int g = d + 1; g < n; ++g) {
      const TLayerPoint& pd = point(d);
      if (point(g).X > pd.X && !(pd.X == 0 && pd.Z == 0)) std::swap(order[d], order[g]);
    }
}

// One sorter serves all calls, so its work buffers are reused over the many small sorts of a pass
// through the layers.
ExchangeSorter& Sorter() {
  static ExchangeSorter sorter;
  return sorter;
}

float Distance(double dx, double dz) { return float(std::sqrt(dx * dx + dz * dz)); }

// The candidate of the layer with the smallest distance; the first of equally
// near ones. `candidate` tells whether a point counts and gives its distance.
template <typename Candidate>
void FindPoint(int32_t layer, int32_t& index, Candidate candidate) {
  // Stays 0 when the layer is invalid, empty or has no point that qualifies, so callers must test
  // for it before indexing.
  index = 0;
  const TLayerSlot* s = PointsOf(layer);
  if (!s) return;
  float best = kNoDistance;
  for (int i = 1; i <= s->PointCount; ++i) {
    float d = 0;
    if (candidate(s->Points[i], d) && d < best) {
      best = d;
      index = i;
    }
  }
}

}  // namespace

void ClearLayerPoint(TLayerPoint& point) { point = TLayerPoint{}; }

void ClearLayer(TLayerSlot& slot) { slot = TLayerSlot{}; }

// Orders the points of every layer from firstLayer upwards by x, ascending for 1 and descending
// for -1; another direction changes nothing. Points of equal x end in the exchange sort's own
// order, so a descending sort is not simply the mirrored ascending one.
void SortLayerPoints(int32_t firstLayer, int32_t direction) {
  TLayerModel* m = Model();
  if (!m || (direction != 1 && direction != -1)) return;
  std::array<float, kMaxLayerPoints> keys;
  std::array<int, kMaxLayerPoints> order;
  for (int layer = std::max(firstLayer, 1); layer <= kMaxModelLayers; ++layer) {
    TLayerSlot& s = m->Layers[layer];
    const int n = s.PointCount;
    if (n <= 1) continue;
    bool originQuirk = false;
    for (int j = 1; j <= n; ++j) {
      // Negated keys let the ascending sorter produce the descending order.
      keys[size_t(j - 1)] = direction == 1 ? s.Points[j].X : -s.Points[j].X;
      // One point at (0, 0) sends the whole layer to the literal double loop, because its result
      // can no longer be expressed by sorting keys. Layer 1 and ascending sorts are exempt.
      if (direction == -1 && layer != 1 && s.Points[j].X == 0 && s.Points[j].Z == 0) originQuirk = true;
    }
    if (originQuirk)
      SortDescendingKeepingOrigin(s, order.data());
    else
      Sorter().Order(keys.data(), n, order.data());
    PermutePoints(s, order.data());
  }
}

// Keeps one point per x in each layer, namely the one the sort puts first among equals. The layers
// are left in ascending order.
void RemoveDuplicateLayerPoints() {
  TLayerModel* m = Model();
  if (!m) return;
  SortLayerPoints(1, 1);
  for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
    TLayerSlot& s = m->Layers[layer];
    // 0 for an empty layer, otherwise the first point always stays. For x values 0, 5, 5, 8 the
    // loop copies 8 into slot 3 and ends with kept = 3. As `kept` never overtakes j, no unread
    // point is overwritten.
    int kept = std::min<int>(s.PointCount, 1);
    for (int j = 2; j <= s.PointCount; ++j)
      if (!(s.Points[j].X == s.Points[kept].X)) s.Points[++kept] = s.Points[j];
    // Needs the old PointCount to reach the leftover slots, so the count is set afterwards.
    for (int j = kept + 1; j <= s.PointCount; ++j) ClearLayerPoint(s.Points[j]);
    s.PointCount = int16_t(kept);
  }
}

// Only x decides. A point exactly at x counts as left here and is excluded in
// FindLayerPointRightOf, so the two searches never return the same point for one x.
void FindLayerPointLeftOf(float x, float z, int32_t layer, int32_t& index) {
  FindPoint(layer, index, [x](const TLayerPoint& p, float& d) {
    d = std::fabs(p.X - x);
    return p.X - x <= 0;
  });
}

void FindLayerPointRightOf(float x, float z, int32_t layer, int32_t& index) {
  FindPoint(layer, index, [x](const TLayerPoint& p, float& d) {
    d = p.X - x;
    return d > 0;
  });
}

// Measures in model units, with x and z weighing equally whatever the plot scale is.
void FindNearestLayerPoint(float x, float z, int32_t layer, int32_t& index) {
  FindPoint(layer, index, [x, z](const TLayerPoint& p, float& d) {
    const float dx = p.X - x, dz = p.Z - z;
    d = Distance(dx, dz);
    return true;
  });
}

// Selects the highest-numbered layer that has points; in an empty model the selection stays as it
// was.
void FindLastUsedLayer() {
  TLayerModel* m = Model();
  if (!m) return;
  for (int layer = kMaxModelLayers; layer >= 1; --layer)
    if (m->Layers[layer].PointCount > 0) {
      LayerModels.CurrentLayer = layer;
      return;
    }
}

// The extra length of the way a-p-b over the straight way a-b. It is 0 on the segment itself and
// grows beside it as well as beyond its ends: for a = (0, 0) and b = (6, 0), the point (3, 4)
// gives 5 + 5 - 6 = 4, and (8, 0) gives 8 + 2 - 6 = 4. The absolute value catches sums that
// rounding pushes below zero. Mind the argument order: both x values come before both z values.
void SegmentDetour(float px, float pz, float ax, float bx, float az, float bz, float& detour) {
  const double pa = std::hypot(double(px) - ax, double(pz) - az);
  const double pb = std::hypot(double(px) - bx, double(pz) - bz);
  const double ab = std::hypot(double(ax) - bx, double(az) - bz);
  detour = float(std::fabs(pa + pb - ab));
}

// Makes the layer owning the segment of smallest detour the current one. Layers with fewer than
// two points have no segment and cannot be picked, the lower layer number wins a tie, and without
// any segment the selection is unchanged.
void SelectLayerNearPoint(float x, float z, float unitsPerPixelX, float unitsPerPixelZ, bool scaled,
                          int32_t firstLayer) {
  TLayerModel* m = Model();
  if (!m) return;
  // Pixel distances match what is seen on screen when x and z are scaled differently. Both scales
  // must be positive, which also rules out a division by zero.
  const bool inPixels = scaled && unitsPerPixelX > 0 && unitsPerPixelZ > 0;
  auto sx = [&](float v) { return inPixels ? v / unitsPerPixelX : v; };
  auto sz = [&](float v) { return inPixels ? v / unitsPerPixelZ : v; };
  float best = kNoDistance;
  for (int layer = std::max(firstLayer, 1); layer <= kMaxModelLayers; ++layer) {
    const TLayerSlot& s = m->Layers[layer];
    if (s.PointCount < 2) continue;
    for (int l = 1; l < s.PointCount; ++l) {
      float detour;
      SegmentDetour(sx(x), sz(z), sx(s.Points[l].X), sx(s.Points[l + 1].X), sz(s.Points[l].Z),
                    sz(s.Points[l + 1].Z), detour);
      if (detour < best) {
        best = detour;
        LayerModels.CurrentLayer = layer;
      }
    }
  }
}

// Applies the window's edit mode to the current layer: 0 adds a point, 1 moves the nearest one to
// (x, z), 2 deletes the nearest one. Points are not sorted afterwards, so an added point stands
// last whatever its x.
void EditLayerPoint(float x, float z, bool takeTableParameters, bool redraw, bool refreshTable) {
  TLayerModel* m = Model();
  const int32_t layer = LayerModels.CurrentLayer;
  if (!m || !ValidLayer(layer)) return;
  ModellingWindowServices& services = CurrentModellingWindowServices();
  if (takeTableParameters) {
    // Has to come before the switch, because mode 0 copies the template passed here into the new
    // point.
    services.GetParametersFromStringGrid1(true);
    services.ReadObjectTableRow(1, LayerModels.NewPointTemplate);
  }
  TLayerSlot& s = m->Layers[layer];
  switch (ModellingWindow.SetChangeBox) {
    case 0:
      if (s.PointCount < kMaxLayerPoints) {
        ++s.PointCount;
        s.Points[s.PointCount] = LayerModels.NewPointTemplate;
        s.Points[s.PointCount].X = x;
        s.Points[s.PointCount].Z = z;
      } else {
        ShowErrorAbort("max.number of " + std::to_string(kMaxLayerPoints) + " layerpoints reached");
      }
      break;
    case 1:
    case 2: {
      int32_t index = 0;
      FindNearestLayerPoint(x, z, layer, index);
      // Leaves only the switch: the refreshes below still run for an empty layer, as they do after
      // the message about a full one.
      if (index == 0) break;
      if (ModellingWindow.SetChangeBox == 1) {
        // Only the position changes; the point keeps its parameters.
        s.Points[index].X = x;
        s.Points[index].Z = z;
      } else {
        RemovePointAt(s, index);
      }
      break;
    }
    default:
      break;
  }
  if (refreshTable) services.ActualizeStringGrid1(false);
  if (redraw) services.PlotModelWindow(false, refreshTable, false, true);
}

// Replaces each run of groupSize consecutive points by its mean, the last run being shorter if the
// count does not divide evenly. Seven points in groups of 3 give three points, from 1-3, 4-6 and 7
// alone. A group size below 1 is refused before it can be used as a divisor.
void AverageLayerPoints(TLayerSlot& slot, int32_t groupSize) {
  if (groupSize < 1) return;
  const int n = slot.PointCount;
  const int groups = n / groupSize + (n % groupSize > 0 ? 1 : 0);
  for (int g = 1; g <= groups; ++g) {
    const int first = (g - 1) * groupSize + 1, last = std::min(g * groupSize, n);
    double sums[9] = {};
    for (int j = first; j <= last; ++j) {
      const TLayerPoint& p = slot.Points[j];
      const float values[9] = {p.X,           p.Y,           p.Z,           p.Parameter[1], p.Parameter[2],
                               p.Parameter[3], p.Gradient[1], p.Gradient[2], p.Gradient[3]};
      for (int v = 0; v < 9; ++v) sums[v] += values[v];
    }
    const double count = last - first + 1;
    // Writing into the same slot array works because group g starts at or after slot g, so later
    // groups are still unread. Values other than the nine averaged ones stay as slot g held them.
    TLayerPoint& p = slot.Points[g];
    float* targets[9] = {&p.X,           &p.Y,           &p.Z,           &p.Parameter[1], &p.Parameter[2],
                         &p.Parameter[3], &p.Gradient[1], &p.Gradient[2], &p.Gradient[3]};
    for (int v = 0; v < 9; ++v) *targets[v] = float(sums[v] / count);
  }
  for (int j = groups + 1; j <= kMaxLayerPoints; ++j) ClearLayerPoint(slot.Points[j]);
  slot.PointCount = int16_t(groups);
}

void SmoothLayerDepths(TLayerSlot& slot, int32_t windowSize) {
  // Points taken on each side, so sizes 4 and 5 both use two neighbours either way, and sizes 0
  // and 1 leave the depths as they are. At the layer's ends the window is cut off and the mean is
  // taken over fewer points.
  const int h = windowSize / 2;
  const int n = slot.PointCount;
  for (int i = 1; i <= n; ++i) {
    double sum = 0;
    int count = 0;
    for (int j = std::max(1, i - h); j <= std::min(n, i + h); ++j) {
      sum += slot.Points[j].Z;
      ++count;
    }
    // Depths are replaced as the loop advances, so later points average the already smoothed
    // depths to their left. With a window of 3, the depths 0, 3, 6 become 1.5, then (1.5 + 3 + 6)
    // / 3 = 3.5, then 4.75.
    slot.Points[i].Z = float(sum / count);
  }
}

// Writes a body as two boundaries, upper then lower, into the two slots after `layer`, and leaves
// `layer` at the second. The upper boundary gets the parameters of table row 1, the lower those of
// row 2. Sizes are checked before anything is written, so a refused input leaves the model
// unchanged.
void CreateObjectLayers(int32_t kind, int32_t& layer, float centreX, float centreZ) {
  TLayerModel* m = Model();
  ModellingWindowServices& services = CurrentModellingWindowServices();
  if (m && kind >= 1 && kind <= 4) {
    // Two more slots are needed, so the highest accepted start is kMaxModelLayers - 2.
    if (layer >= kMaxModelLayers - 1) {
      ShowErrorAbort("max. number of layeres reached");
      return;
    }
    float length = 0, width = 0, slope = 0;
    TextToSingle(ModellingWindow.LengthEdit, length);
    if (kind != 1) TextToSingle(ModellingWindow.WidthEdit, width);
    if (kind == 2) TextToSingle(ModellingWindow.SlopeEdit, slope);
    if (kind == 1 && length <= 0) {
      ShowErrorAbort("radius <= 0 - please change");
      return;
    }
    if ((kind == 2 || kind == 3) && (length <= 0 || width <= 0)) {
      ShowErrorAbort("length and/or width <= 0 - please change");
      return;
    }
    if (kind == 4 && (length <= 0 || width * 0.5f <= 0)) {
      ShowErrorAbort("length/width <= 0 - please change");
      return;
    }
    const double X = centreX, Z = centreZ;
    std::vector<std::pair<float, float>> upper, lower;
    if (kind == 1) {
      // A tenth of pi: ten steps make the half turn of one boundary, which gives 11 points each.
      const float angle = 0.31415927f;
      const float c = float(std::cos(double(angle))), n = float(std::sin(double(angle)));
      float s = length, t = 0;
      // Turns the radius vector by one step. Both new components come from the old pair, hence the
      // temporaries. Starting at (radius, 0), z decreases first, so the upper boundary runs from
      // right to left and the lower one back from left to right.
      auto next = [&] {
        const float ns = float(double(s) * c + double(t) * n);
        const float nt = float(double(t) * c - double(s) * n);
        s = ns;
        t = nt;
      };
      upper.emplace_back(float(X + s), float(Z + t));
      for (int k = 0; k < 10; ++k) {
        next();
        upper.emplace_back(float(X + s), float(Z + t));
      }
      // Repeats the last upper point, so both boundaries meet exactly at the left end.
      lower.emplace_back(float(X + s), float(Z + t));
      for (int k = 0; k < 10; ++k) {
        next();
        lower.emplace_back(float(X + s), float(Z + t));
      }
    } else if (kind == 2) {
      // The slope is in degrees, and a positive one puts the right end at the larger z. Both sides
      // share their end points on the axis, with the corners just inside at 0.49 of the length.
      // For length 100, width 20, slope 0 and centre (0, 50), the upper side is (-50, 50), (-49,
      // 40), (49, 40), (50, 50).
      const double a = double(slope) * std::numbers::pi / 180;
      const double lc = double(length) * std::cos(a), ls = double(length) * std::sin(a), w = width;
      for (int side = -1; side <= 1; side += 2) {
        auto& points = side < 0 ? upper : lower;
        points.emplace_back(float(X - 0.5 * lc), float(Z - 0.5 * ls));
        points.emplace_back(float(X - 0.49 * lc), float(Z + side * 0.5 * w - 0.5 * ls));
        points.emplace_back(float(X + 0.49 * lc), float(Z + side * 0.5 * w + 0.5 * ls));
        points.emplace_back(float(X + 0.5 * lc), float(Z + 0.5 * ls));
      }
    } else if (kind == 3) {
      const double lg = length, w = width;
      // The upper side runs to a single peak above the centre, given as two coincident points; the
      // lower side has a flat base.
      upper = {{float(X - 0.5 * lg), float(Z)},
               {float(X), float(Z - 0.5 * w)},
               {float(X), float(Z - 0.5 * w)},
               {float(X + 0.5 * lg), float(Z)}};
      lower = {{float(X - 0.5 * lg), float(Z)},
               {float(X - 0.49 * lg), float(Z + 0.5 * w)},
               {float(X + 0.49 * lg), float(Z + 0.5 * w)},
               {float(X + 0.5 * lg), float(Z)}};
    } else {
      // Here the length is the half axis in x, while the width is the full height and gets halved.
      const float lh = length, h = width * 0.5f;
      const float step = 0.2f * lh;
      upper.emplace_back(float(X - lh), float(Z));
      lower.emplace_back(float(X - lh), float(Z));
      for (int k = 1; k <= 10; ++k) {
        const float u = float(k * double(step) - lh);
        // For length 10 and width 8, step k = 2 gives u = -6, f = 0.64 and d = 4 * 0.8 = 3.2. At
        // the ends rounding can make f slightly negative, so the root is taken for positive values
        // only.
        const double f = 1 - double(u) * u / (double(lh) * lh);
        const double d = f > 0 ? std::sqrt(double(h) * h * f) : 0;
        upper.emplace_back(float(X + u), float(Z - d));
        lower.emplace_back(float(X + u), float(Z + d));
      }
    }

    // Advances `layer` itself, so the order of the two calls decides which slot each boundary
    // gets. Positions are set first, and TakeTemplate then fills in the rest around them.
    auto writeBoundary = [&](const std::vector<std::pair<float, float>>& points, int row, TLayerPoint& remembered) {
      ++layer;
      TLayerSlot& s = m->Layers[layer];
      s.PointCount = int16_t(points.size());
      for (size_t j = 0; j < points.size(); ++j) {
        s.Points[j + 1].X = points[j].first;
        s.Points[j + 1].Z = points[j].second;
      }
      services.ReadObjectTableRow(row, LayerModels.NewPointTemplate);
      for (int j = 1; j <= s.PointCount; ++j) TakeTemplate(LayerModels.NewPointTemplate, s.Points[j]);
      remembered = LayerModels.NewPointTemplate;
    };
    writeBoundary(upper, 1, LayerModels.ObjectInsideParameters);
    // The table is brought up to date with the upper boundary before row 2 is read for the lower
    // one.
    services.ActualizeStringGrid1(true);
    services.GetParametersFromStringGrid1(true);
    writeBoundary(lower, 2, LayerModels.ObjectBelowParameters);
  }
  // Also reached for an unknown kind or without a model, but not after an error message.
  services.ActualizeStringGrid1(true);
}

// Gives the deeper layers a point at each surface x strictly inside their extent, so that a later
// shift can follow the surface's bends. Expects all layers ascending in x; new points are appended
// at the end, so the caller must sort again.
void InsertTopographyPositions() {
  TLayerModel* m = Model();
  if (!m) return;
  const TLayerSlot& top = m->Layers[1];
  for (int layer = 2; layer <= kMaxModelLayers; ++layer) {
    TLayerSlot& s = m->Layers[layer];
    if (s.PointCount <= 0) continue;
    // Taken before the loop, because an appended point becomes the last one and would change the
    // extent.
    const float x1 = s.Points[1].X, xn = s.Points[s.PointCount].X;
    for (int k = 1; k <= top.PointCount; ++k) {
      const float xk = top.Points[k].X;
      if (!(x1 < xk && xk < xn) || s.PointCount >= kMaxLayerPoints) continue;
      int p = 0;
      for (int q = 1; q < s.PointCount; ++q)
        if (s.Points[q].X < xk && xk < s.Points[q + 1].X) p = q;
      // No segment strictly contains xk, as when the layer already has its own point there.
      if (p == 0) continue;
      const TLayerPoint& a = s.Points[p];
      const TLayerPoint& b = s.Points[p + 1];
      // Linear between the neighbours: from (0, 10) to (100, 20), a surface point at x = 30 gives
      // z = 13.
      const float z = a.X == b.X ? a.Z : float(double(a.Z) + (double(b.Z) - a.Z) * (double(xk) - a.X) / (double(b.X) - a.X));
      int32_t nearest = 0;
      FindNearestLayerPoint(xk, z, layer, nearest);
      TLayerPoint& added = s.Points[s.PointCount + 1];
      added.X = xk;
      added.Z = z;
      if (nearest > 0) CopyParameters(s.Points[nearest], added);
      // Counted only now, so the nearest-point search above cannot find the unfinished point
      // itself.
      ++s.PointCount;
    }
  }
}

// Adds the surface depth at each point's x to the layers below the first, or subtracts it for sign
// -1. Layer 1 only supplies the surface and is not shifted. The opposite sign does not fully undo
// a call: inserted points remain, and depths cut to the model's range have lost their old value.
void ApplyTopographyToLayers(int32_t sign) {
  TLayerModel* m = Model();
  if (!m || !m->Topography) return;
  SortLayerPoints(1, 1);
  InsertTopographyPositions();
  // Needed again because the inserted points were appended out of order.
  SortLayerPoints(1, 1);
  const TLayerSlot& top = m->Layers[1];
  const int T = top.PointCount;
  for (int layer = 2; layer <= kMaxModelLayers; ++layer) {
    TLayerSlot& s = m->Layers[layer];
    for (int i = 1; i <= s.PointCount; ++i) {
      TLayerPoint& p = s.Points[i];
      int segment = 0;
      for (int k = 1; k < T; ++k)
        if (top.Points[k].X <= p.X && p.X < top.Points[k + 1].X) {
          segment = k;
          break;
        }
      // A point is shifted once: by its own segment, or, as the last point of
      // its layer at or right of the surface's end, along the last segment.
      if (segment == 0 && i == s.PointCount && T >= 2 && p.X >= top.Points[T].X) segment = T - 1;
      // Points beyond the surface's extent keep their depth, apart from the last-point case above.
      if (segment == 0) continue;
      const TLayerPoint& a = top.Points[segment];
      const TLayerPoint& b = top.Points[segment + 1];
      // With the surface running from (0, 2) to (100, 6), a point at x = 25 and z = 10 sees a
      // surface depth of 3 and moves to 13 for sign 1.
      const double surface =
          a.X == b.X ? a.Z : double(a.Z) + (double(b.Z) - a.Z) * (double(p.X) - a.X) / (double(b.X) - a.X);
      float z = float(p.Z + sign * surface);
      if (z < m->ZMin) z = m->ZMin;
      if (z > m->ZMax) z = m->ZMax;
      p.Z = z;
    }
  }
}

// Makes layer 1 a flat line at zMin reaching from xMin to xMax, unless the window's topography
// option is on. Inner points keep their x. Sorting first ensures that the slots set to the bounds
// are really the outermost points.
void FixTopLayerToModelBounds(float xMin, float xMax, float zMin, bool refreshTable) {
  TLayerModel* m = Model();
  if (!m || ModellingWindow.TopographyBox) return;
  SortLayerPoints(1, 1);
  TLayerSlot& s = m->Layers[1];
  if (s.PointCount == 0) {
    s.PointCount = 2;
    s.Points[1].X = xMin;
    s.Points[2].X = xMax;
  }
  for (int j = 1; j <= s.PointCount; ++j) s.Points[j].Z = zMin;
  s.Points[1].X = xMin;
  s.Points[s.PointCount].X = xMax;
  if (refreshTable) {
    ModellingWindowServices& services = CurrentModellingWindowServices();
    if (!services.ModelTableExists()) services.ShowModelTable();
    services.ActualizeStringGrid1(false);
  }
}

// Drops points outside the given bounds, then closes up the layers that are empty. `removed`
// reports dropped points only, not renumbered layers. Note that zMax precedes zMin in the
// arguments.
void RemovePointsOutsideModel(bool& removed, float xMin, float xMax, float zMax, float zMin) {
  removed = false;
  TLayerModel* m = Model();
  if (!m) return;
  for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
    TLayerSlot& s = m->Layers[layer];
    int kept = 0;
    const int n = s.PointCount;
    for (int j = 1; j <= n; ++j) {
      TLayerPoint p = s.Points[j];
      // Points less than 0.001 outside are pulled onto the bound instead of being lost: with xMin
      // = 0, x = -0.0005 becomes 0, while x = -0.002 is dropped.
      if (p.X < xMin && xMin - p.X < 0.001f) p.X = xMin;
      if (p.Z < zMin && zMin - p.Z < 0.001f) p.Z = zMin;
      if (p.X > xMax && p.X - xMax < 0.001f) p.X = xMax;
      if (p.Z > zMax && p.Z - zMax < 0.001f) p.Z = zMax;
      if (xMin <= p.X && p.X <= xMax && zMin <= p.Z && p.Z <= zMax)
        s.Points[++kept] = p;
      else
        removed = true;
    }
    for (int j = kept + 1; j <= n; ++j) ClearLayerPoint(s.Points[j]);
    s.PointCount = int16_t(kept);
  }
  // Non-empty layers move down to the lowest free numbers in unchanged order, so a layer's number
  // may differ afterwards.
  int target = 1;
  for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
    if (m->Layers[layer].PointCount == 0) continue;
    if (layer != target) m->Layers[target] = m->Layers[layer];
    ++target;
  }
  // Also clears the old slots of layers that were moved down.
  for (int layer = target; layer <= kMaxModelLayers; ++layer) ClearLayer(m->Layers[layer]);
  if (removed) CurrentModellingWindowServices().ActualizeStringGrid1(false);
}

// Reorders the non-empty layers by mean depth, smallest first, using only the slots they already
// occupy, so empty slots stay where they are. Layer 1 takes part only when the model has
// topography.
void SortLayersByDepth() {
  TLayerModel* m = Model();
  if (!m) return;
  const int first = m->Topography ? 1 : 2;
  std::vector<int> layers;
  std::vector<float> means;
  for (int layer = first; layer <= kMaxModelLayers; ++layer) {
    const TLayerSlot& s = m->Layers[layer];
    if (s.PointCount <= 0) continue;
    double sum = 0;
    for (int j = 1; j <= s.PointCount; ++j) sum += s.Points[j].Z;
    layers.push_back(layer);
    means.push_back(float(sum / s.PointCount));
  }
  std::vector<int> order(layers.size());
  Sorter().Order(means.data(), int(means.size()), order.data());
  std::vector<TLayerSlot> slots;
  slots.reserve(layers.size());
  for (int layer : layers) slots.push_back(m->Layers[layer]);
  // For layers 2, 5, 7 with means 30, 10, 20 the order is {1, 2, 0}: slot 2 gets old layer 5, slot
  // 5 old layer 7, slot 7 old layer 2. Reading from copies keeps this independent of the order of
  // writing.
  for (size_t i = 0; i < layers.size(); ++i) m->Layers[layers[i]] = slots[size_t(order[i])];
  CurrentModellingWindowServices().ActualizeStringGrid1(false);
}

// Adds a new first point to each layer, so the layers must be sorted with the wanted end in front:
// ascending for side 1, descending for the other side. With neither flag set, the end is joined to
// the nearest point of another layer or of the model's edge. `horizontal` carries it to the side
// bound at equal depth, `linear` along the slope of its first two points; linear prevails if both
// are set.
void ExtendLayerEnds(bool horizontal, bool linear, int32_t side, float unitsPerPixelX, float unitsPerPixelZ,
                     float modelUnitsPerPixelX, float modelUnitsPerPixelZ, float xMin, float zMin, float xMax,
                     float zMax) {
  TLayerModel* m = Model();
  if (!m || unitsPerPixelX == 0 || unitsPerPixelZ == 0 || modelUnitsPerPixelX == 0 || modelUnitsPerPixelZ == 0)
    return;
  for (int layer = 1; layer <= kMaxModelLayers; ++layer) {
    TLayerSlot& s = m->Layers[layer];
    if (s.PointCount < 1 || s.PointCount >= kMaxLayerPoints) continue;
    const float x1 = s.Points[1].X, z1 = s.Points[1].Z;
    float best = kNoDistance;
    float tx = x1, tz = z1;
    // Layers handled earlier in this pass already contain their new end points, which are
    // candidates here too.
    for (int other = 1; other <= kMaxModelLayers; ++other) {
      if (other == layer) continue;
      const TLayerSlot& o = m->Layers[other];
      for (int j = 1; j <= o.PointCount; ++j) {
        const TLayerPoint& q = o.Points[j];
        // Points at (0, 0) are not accepted as targets.
        if (q.X == 0 && q.Z == 0) continue;
        const float d = Distance((double(x1) - q.X) / unitsPerPixelX, (double(z1) - q.Z) / unitsPerPixelZ);
        if (d < best) {
          best = d;
          tx = q.X;
          tz = q.Z;
        }
      }
    }
    float ex = side == 1 ? xMin : xMax, ez = z1;
    if (linear && s.PointCount >= 2) {
      const float x2 = s.Points[2].X, z2 = s.Points[2].Z;
      // End points above each other: the end is continued horizontally.
      if (x2 != x1) ez = float(double(z1) + (double(ex) - x1) * (double(z2) - z1) / (double(x2) - x1));
    }
    // The feet of the perpendiculars from the end point to the four model edges, with distances in
    // pixels so they compare with those to other layers. An edge wins only if it is strictly
    // nearer.
    const struct {
      float x, z;
      double d;
    } edges[4] = {{xMin, z1, std::fabs(double(x1) - xMin) / modelUnitsPerPixelX},
                  {xMax, z1, std::fabs(double(x1) - xMax) / modelUnitsPerPixelX},
                  {x1, zMin, std::fabs(double(z1) - zMin) / modelUnitsPerPixelZ},
                  {x1, zMax, std::fabs(double(z1) - zMax) / modelUnitsPerPixelZ}};
    for (const auto& e : edges)
      if (float(e.d) < best) {
        best = float(e.d);
        tx = e.x;
        tz = e.z;
      }
    // An end that already coincides with another layer's point or lies on an edge has its target
    // at distance 0 and needs no extension. In the horizontal and linear modes layer 1 is extended
    // regardless.
    const bool differs = tx != x1 || tz != z1;
    if (!horizontal && !linear) {
      if (differs) InsertFirstPoint(s, tx, tz);
    } else if (differs || layer == 1) {
      InsertFirstPoint(s, ex, ez);
    }
  }
}

// Runs ExtendLayerEnds for the left and then the right end, re-sorting in between since it only
// works on the first point. Without `extend` the layers are still sorted and freed of duplicates.
void ExtrapolateLayers(bool extend, bool horizontal, bool linear, float unitsPerPixelX, float unitsPerPixelZ,
                       float modelUnitsPerPixelX, float modelUnitsPerPixelZ, float xMin, float zMin, float xMax,
                       float zMax) {
  // The end points each side added, as inserted (first in their layer).
  std::vector<std::pair<int, TLayerPoint>> added;
  const auto extendSide = [&](int32_t side) {
    TLayerModel* m = Model();
    if (!extend || !m) return;
    std::array<int16_t, kMaxModelLayers + 1> counts{};
    // Counts from before the call show afterwards which layers received a point.
    for (int layer = 1; layer <= kMaxModelLayers; ++layer) counts[size_t(layer)] = m->Layers[layer].PointCount;
    ExtendLayerEnds(horizontal, linear, side, unitsPerPixelX, unitsPerPixelZ, modelUnitsPerPixelX,
                    modelUnitsPerPixelZ, xMin, zMin, xMax, zMax);
    for (int layer = 1; layer <= kMaxModelLayers; ++layer)
      if (m->Layers[layer].PointCount > counts[size_t(layer)]) added.emplace_back(layer, m->Layers[layer].Points[1]);
  };
  SortLayerPoints(1, 1);
  extendSide(1);
  // Descending order brings each layer's right end to the front.
  SortLayerPoints(1, -1);
  extendSide(-1);
  SortLayerPoints(1, 1);
  // An end added at a position its layer already has gives way to the
  // layer's own point there, whatever order the sort left the two in.
  if (TLayerModel* m = Model())
    for (const auto& [layer, point] : added) {
      TLayerSlot& s = m->Layers[layer];
      int at = 0, samePosition = 0;
      for (int j = 1; j <= s.PointCount; ++j) {
        if (!(s.Points[j].X == point.X)) continue;
        ++samePosition;
        // The added point is recognised by identical bytes, as its index has changed with the
        // sorting.
        if (at == 0 && std::memcmp(&s.Points[j], &point, sizeof point) == 0) at = j;
      }
      // Removed only if another point shares its x; otherwise the added end is the only one there
      // and stays.
      if (at != 0 && samePosition > 1) RemovePointAt(s, at);
    }
  // Reduces any remaining points of equal x to one and leaves every layer ascending.
  RemoveDuplicateLayerPoints();
}
