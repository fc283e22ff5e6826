/*
 * Turns a polygon on the spectrum grid into filter weights by drawing, flood filling and tapering
 * in one byte grid. BuildFilterZoneMask clears the grid, then has ZoneBuilder draw the outline,
 * label the outside, label the enclosed regions in alternation, pick the zone and write the
 * weights. Until that last step a cell holds a small working label or the zone value, so the calls
 * must keep this order. The outline list filled while drawing drives both the region search and
 * the taper.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "processing/FilterZoneMask.h"
#include "state/EditValueTable.h"
#include "state/TransformBuffers.h"

namespace {

// Working labels of the grid besides the zone value.
constexpr uint8_t kEmpty = 0;
constexpr uint8_t kCrossedTwice = 1;  // vertices and self-crossings
constexpr uint8_t kOutside = 2;
constexpr uint8_t kInside = 3;
constexpr uint8_t kPending = 4;

// Slopes dy/dx of the normal to an edge. The large finite value stands in for an infinite slope,
// so that Taper can still divide by it.
constexpr float kVerticalNormal = 0.0f;      // edge along the second axis
constexpr float kHorizontalNormal = 99999.0f;  // edge along the first axis
constexpr float kPiAsUsed = 3.14159265f;

struct Cell {
  int32_t x, y;
};
// normal is the slope of the line along which Taper walks away from the outline. A cell drawn by
// two edges is listed twice.
struct OutlineCell {
  int32_t x, y;
  float normal;
};

// Halves go to the even neighbour under the default rounding mode: 4.5 gives 4, 5.5 gives 6.
int32_t Rnd(float v) { return int32_t(std::nearbyint(v)); }

class ZoneBuilder {
 public:
  ZoneBuilder(TTransformGrid<uint8_t>& grid, int32_t nk, int32_t nf, uint8_t zone)
      : g_(grid), nk_(nk), nf_(nf), zone_(zone) {}

  bool Inside(int32_t x, int32_t y) const { return x >= 0 && x <= nk_ + 1 && y >= 0 && y <= nf_ + 1; }

  void Rasterize(const std::vector<Cell>& v) {
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      const int32_t x1 = v[i].x, y1 = v[i].y, x2 = v[i + 1].x, y2 = v[i + 1].y;
      // A repeated vertex has no direction, so its cell goes straight to the label that Mark gives
      // on a second visit.
      if (x1 == x2 && y1 == y2) {
        g_.At(x1, y1) = kCrossedTwice;
        outline_.push_back({x1, y1, kVerticalNormal});
      } else if (x1 == x2) {
        for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) Mark(x1, y, kVerticalNormal);
      } else if (y1 == y2) {
        for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Mark(x, y1, kHorizontalNormal);
      } else {
        // A slanted edge is stepped along its longer axis, which leaves no gaps in the outline.
        // From (2,3) to (10,7): s = 0.5, b = 2, the normal has slope -2, and x = 5 gives y =
        // Rnd(4.5) = 4.
        const float s = float(y1 - y2) / float(x1 - x2);
        const float b = float(y1) - s * float(x1);
        const float normal = -1.0f / s;
        if (std::fabs(s) > 1.0f) {
          for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) Mark(Rnd((float(y) - b) / s), y, normal);
        } else {
          for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Mark(x, Rnd(b + s * float(x)), normal);
        }
      }
    }
  }

  // The vertices are clamped to 1..NK and 1..NF, so row 0 is free of outline and outside by
  // definition. The flood starts from the empty cells of row 1 and reaches the other margins from
  // there.
  void FloodOutside() {
    std::vector<Cell> seeds;
    for (int32_t x = 0; x <= nk_ + 1; ++x) {
      g_.At(x, 0) = kOutside;
      if (Inside(x, 1) && g_.At(x, 1) == kEmpty) seeds.push_back({x, 1});
    }
    Flood(seeds, kOutside, false);
  }

  // Empty regions touching an outline cell that also touches label A become B.
  bool LabelRegions(uint8_t a, uint8_t b) {
    for (const OutlineCell& o : outline_) {
      if (g_.At(o.x, o.y) == kCrossedTwice) continue;
      bool seesA = false;
      const Cell* empty = nullptr;
      Cell n[4] = {{o.x - 1, o.y}, {o.x + 1, o.y}, {o.x, o.y - 1}, {o.x, o.y + 1}};
      for (const Cell& c : n) {
        if (!Inside(c.x, c.y)) continue;
        const uint8_t label = g_.At(c.x, c.y);
        if (label == a) seesA = true;
        if (label == kEmpty) empty = &c;
      }
      if (seesA && empty) {
        // The start cell is labelled only when a neighbour of it is expanded,
        // so an enclosed single cell stays empty.
        std::vector<Cell> seeds{*empty};
        // kPending sets the regions found in this pass apart from cells that already hold b, so
        // the return value tells whether anything new was labelled.
        Flood(seeds, kPending, true);
      }
    }
    bool changed = false;
    for (uint8_t& v : g_.Values) {
      if (v == kPending) {
        v = b;
        changed = true;
      }
    }
    return changed;
  }

  // Afterwards kOutside marks the rejected side in both cases, which is what Taper and
  // FinishUntapered test for. The else-if chain keeps a cell just turned from inside to outside
  // from becoming zone in the same visit.
  void AssignZone(bool selectInside) {
    for (uint8_t& v : g_.Values) {
      if (selectInside) {
        if (v == kInside) v = zone_;
      } else if (v == kInside) {
        v = kOutside;
      } else if (v == kOutside) {
        v = zone_;
      }
    }
  }

  void Taper(TTransformGrid<uint8_t>& weights, int32_t type, int32_t wx, int32_t wy) {
    // The weights grow in a grid of their own: a weight of 2 written among the labels would read
    // as kOutside.
    std::fill(weights.Values.begin(), weights.Values.end(), uint8_t(0));
    const float WX = float(wx), WY = float(wy);
    auto distance = [&](int32_t dx, int32_t dy) {
      return std::sqrt(float(dx) * float(dx) / (WX * WX) + float(dy) * float(dy) / (WY * WY));
    };
    // Overlapping tapers keep the larger weight. With wx = 4 and wy = 2, a cell at dx = 2, dy = 1
    // has d = 0.707, and the linear taper of 255 gives 74.7, stored as 75.
    auto raise = [&](int32_t x, int32_t y, float d) {
      const int32_t w = Rnd(ZoneTaperValue(type, d, zone_));
      if (w > weights.At(x, y)) weights.At(x, y) = uint8_t(std::min(w, 255));
    };
    for (const OutlineCell& o : outline_) {
      if (g_.At(o.x, o.y) == kCrossedTwice) continue;
      const float m = o.normal;
      const float b0 = float(o.y) - m * float(o.x);
      // The walk advances one cell at a time along the axis on which the normal runs faster,
      // towards the side whose next cell is rejected.
      const bool alongSecond = std::fabs(m) >= 1.0f;
      const int32_t dir = alongSecond ? (Inside(o.x, o.y + 1) && g_.At(o.x, o.y + 1) == kOutside ? 1 : -1)
                                      : (Inside(o.x + 1, o.y) && g_.At(o.x + 1, o.y) == kOutside ? 1 : -1);
      for (int32_t step = 1;; ++step) {
        bool left = false;
        float centre = 0;
        // Three cells abreast make the walks of neighbouring outline cells overlap on slanted
        // edges.
        for (int32_t side = -1; side <= 1; ++side) {
          int32_t x, y;
          if (alongSecond) {
            y = o.y + dir * step;
            x = Rnd((float(y) - b0) / m) + side;
          } else {
            x = o.x + dir * step;
            y = Rnd(b0 + m * float(x)) + side;
          }
          if (!Inside(x, y)) {
            left = true;
            continue;
          }
          const float d = distance(x - o.x, y - o.y);
          if (side == 0) centre = d;
          const uint8_t label = g_.At(x, y);
          if (label != kCrossedTwice && label != zone_) raise(x, y, d);
        }
        if (left || centre > 1.0f) break;
      }
    }
    for (const OutlineCell& o : outline_) {
      if (g_.At(o.x, o.y) != kCrossedTwice) continue;
      // Becoming zone here makes later list entries of the same cell fail the test above, so the
      // ellipse around a vertex is drawn once. It fills the corner, where no single normal
      // applies.
      g_.At(o.x, o.y) = zone_;
      for (int32_t x = std::max(0, o.x - wx); x <= std::min(nk_ + 1, o.x + wx); ++x)
        for (int32_t y = std::max(0, o.y - wy); y <= std::min(nf_ + 1, o.y + wy); ++y) {
          if (g_.At(x, y) != kOutside) continue;
          const float d = distance(x - o.x, y - o.y);
          if (d <= 1.0f) raise(x, y, d);
        }
    }
    for (size_t i = 0; i < g_.Values.size(); ++i) {
      if (weights.Values[i] != 0)
        g_.Values[i] = weights.Values[i];
      else if (g_.Values[i] == kOutside)
        g_.Values[i] = 0;
    }
  }

  // Without a taper the working labels become weights too.
  void FinishUntapered() {
    for (uint8_t& v : g_.Values) {
      if (v == kCrossedTwice) v = zone_;
      else if (v == kOutside) v = 0;
    }
  }

 private:
  void Mark(int32_t x, int32_t y, float normal) {
    if (!Inside(x, y)) return;
    uint8_t& v = g_.At(x, y);
    // The first visit gives the zone value, a further one kCrossedTwice. A vertex shared by two
    // edges is therefore marked without special handling.
    v = v == kEmpty ? zone_ : kCrossedTwice;
    outline_.push_back({x, y, normal});
  }

  // Labels every empty cell 4-connected through empty cells to a seed (the
  // seeds themselves are empty cells); with KeepLone, a single seed whose
  // region is that one cell alone stays empty, as a breadth-first expansion
  // from it would leave it. Runs along the second axis are filled at once and their
  // neighbouring columns scanned for further runs; storage grows as needed,
  // so no cell is dropped however large the region.
  void Flood(std::vector<Cell>& seeds, uint8_t label, bool KeepLone) {
    const int32_t last = nf_ + 1;
    std::vector<Cell>& stack = seeds;
    if (KeepLone && stack.size() == 1) {
      const Cell c = stack[0];
      const Cell n[4] = {{c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}};
      bool alone = true;
      for (const Cell& m : n)
        if (Inside(m.x, m.y) && g_.At(m.x, m.y) == kEmpty) alone = false;
      if (alone) return;
    }
    while (!stack.empty()) {
      const Cell c = stack.back();
      stack.pop_back();
      // The run scan indexes from this pointer, so the cells of one x must lie next to each other
      // in memory along y.
      uint8_t* column = &g_.At(c.x, 0);
      // A run can be seeded from more than one neighbour and may have been filled since.
      if (column[c.y] != kEmpty) continue;
      int32_t lo = c.y, hi = c.y;
      while (lo > 0 && column[lo - 1] == kEmpty) --lo;
      while (hi < last && column[hi + 1] == kEmpty) ++hi;
      std::fill(column + lo, column + hi + 1, label);
      for (int32_t x : {c.x - 1, c.x + 1}) {
        if (x < 0 || x > nk_ + 1) continue;
        const uint8_t* side = &g_.At(x, 0);
        // One seed per run of empty cells beside the filled run.
        for (int32_t y = lo; y <= hi; ++y)
          if (side[y] == kEmpty && (y == lo || side[y - 1] != kEmpty)) stack.push_back({x, y});
      }
    }
  }

  TTransformGrid<uint8_t>& g_;
  int32_t nk_, nf_;
  uint8_t zone_;
  std::vector<OutlineCell> outline_;
};

}  // namespace

// The factor falls from 1 at d = 0 to 0 at d = 1. At d = 0.25 and ZoneValue 255 the linear type
// gives 191.25, the Hanning type about 217.7. An unknown type gives 0.
float ZoneTaperValue(int32_t TaperType, float d, int32_t ZoneValue) {
  if (d > 1.0f) return 0.0f;
  float f = 0.0f;
  switch (TaperType) {
    case kZoneTaperLinear:
      f = 1.0f - d;
      break;
    case kZoneTaperHanning:
      f = (std::cos(kPiAsUsed * d) + 1.0f) * 0.5f;
      break;
    case kZoneTaperHanningSquared: {
      // The squared cosine of half the angle: the Hanning curve itself.
      const float c = std::cos(kPiAsUsed * d * 0.5f);
      f = c * c;
      break;
    }
    default:
      return 0.0f;
  }
  return float(ZoneValue) * f;
}

void BuildFilterZoneMask(int32_t NK, int32_t NF, int32_t TaperType, int32_t HalfWidthSecondAxis,
                         int32_t HalfWidthFirstAxis, bool SelectInside, int32_t ZoneValue, int32_t VertexCount) {
  TTransformGrid<uint8_t>& grid = Transform.FKFilterArray;
  TTransformGrid<uint8_t>& weights = Transform.FKFilterArray2;
  if (NK < 1 || NF < 1) return;
  if (grid.Size1 != NK + 2 || grid.Size2 != NF + 2) grid.Resize(NK + 2, NF + 2);
  if (weights.Size1 != NK + 2 || weights.Size2 != NF + 2) weights.Resize(NK + 2, NF + 2);
  std::fill(grid.Values.begin(), grid.Values.end(), uint8_t(0));
  // The lower limit of 5 keeps the zone value distinct from the working labels 0..4.
  const uint8_t zone = uint8_t(std::clamp(ZoneValue, 5, 255));
  std::vector<Cell> vertices;
  const int32_t n = std::clamp(VertexCount, 0, kMaxEditValues);
  for (int32_t i = 1; i <= n; ++i)
    vertices.push_back({std::clamp(EditValueTable.EditValueExtraColumns[1][size_t(i)], 1, NK),
                        std::clamp(EditValueTable.EditValueExtraColumns[2][size_t(i)], 1, NF)});
  // Without vertices the flood makes the whole grid outside: the result is 0 throughout with
  // SelectInside, else the zone value.
  ZoneBuilder b(grid, NK, NF, zone);
  b.Rasterize(vertices);
  b.FloodOutside();
  // Regions alternate with each outline crossed, so an area enclosed twice counts as outside
  // again. A pass that returns true has used up empty cells, so the loop ends.
  while (b.LabelRegions(kOutside, kInside) && b.LabelRegions(kInside, kOutside)) {
  }
  b.AssignZone(SelectInside);
  // The half-widths change order here: this function takes the second axis first, Taper the first.
  if (TaperType >= kZoneTaperLinear && TaperType <= kZoneTaperHanningSquared)
    b.Taper(weights, TaperType, std::max(HalfWidthFirstAxis, 1), std::max(HalfWidthSecondAxis, 1));
  else
    b.FinishUntapered();
}
