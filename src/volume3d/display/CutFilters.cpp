/*
 * Changes the cut raster in place with a median, dilation and erosion, edge sharpening or signed
 * squaring. Each filter first copies CutGrid into CutGridWork and computes its points from that
 * copy, so a point already written cannot influence its neighbours. ApplyCutFilters chains the
 * switched filters, and because each one copies again, it works on the result of the one before.
 * Coordinates are 1-based, and neighbours outside the cut are left out instead of being padded.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "volume3d/display/CutFilters.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGrid.h"

namespace {

struct TOffset {
  int32_t dx, dy;
};

// Offsets of a neighbourhood in scan order (dx from -R to R, within it dy
// from -R to R), the point itself included.
struct TNeighbourhood {
  // Room for a full 5 x 5 square; the largest set built below has 13 points.
  std::array<TOffset, 25> offsets{};
  int32_t count = 0;
};

// R limits each offset and D their sum |dx| + |dy|. Kinds 0 and 1 give the 5-point cross, kind 2
// all 9 points of the square, and kind 3 a diamond of 13 points.
TNeighbourhood NeighbourhoodOf(int32_t kind) {
  const int32_t R = kind == 3 ? 2 : 1;
  const int32_t D = kind >= 2 ? 2 : 1;
  TNeighbourhood n;
  for (int32_t dx = -R; dx <= R; ++dx)
    for (int32_t dy = -R; dy <= R; ++dy)
      if (std::abs(dx) + std::abs(dy) <= D) n.offsets[size_t(n.count++)] = {dx, dy};
  return n;
}

// Converting a double outside the int32_t range is undefined in C++, so the limits are tested
// before the cast.
int32_t ClampToGrid(double v) {
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// The line variant of dilation and erosion: a point weaker (stronger) than
// both neighbours on a horizontal or vertical line through it is raised
// (lowered) to the strongest (weakest) of those neighbours.
int32_t LineMorphology(int32_t type, int32_t c, int32_t r, int32_t columns, int32_t rows) {
  static constexpr std::array<TOffset, 4> kCross{{{-1, 0}, {0, -1}, {0, 1}, {1, 0}}};
  const int32_t v = CutGridWorkAt(c, r);
  // Taken in 64 bits because the absolute value of INT32_MIN does not fit int32_t.
  const int64_t av = std::llabs(int64_t(v));
  int32_t result = v;
  // The four offsets visit both ends of both lines. Dilating 5 between -9 and 7 gives -9: the
  // strongest magnitude wins and keeps its sign.
  for (const TOffset& o : kCross) {
    const int32_t qc = c + o.dx, qr = r + o.dy, mc = c - o.dx, mr = r - o.dy;
    // Both ends must exist, so a corner point is never changed and an edge point only along its
    // edge.
    if (qc < 1 || qc > columns || qr < 1 || qr > rows || mc < 1 || mc > columns || mr < 1 || mr > rows) continue;
    const int32_t q = CutGridWorkAt(qc, qr);
    const int64_t aq = std::llabs(int64_t(q)), am = std::llabs(int64_t(CutGridWorkAt(mc, mr)));
    const int64_t ares = std::llabs(int64_t(result));
    if (type == 1) {
      if (av < aq && av < am && ares < aq) result = q;
    } else {
      if (aq < av && am < av && aq < ares) result = q;
    }
  }
  return result;
}

}  // namespace

void EnsureCutGrids() {
  const size_t cells = size_t(kCutGridPitch) * size_t(kCutGridPitch);
  if (Cut3D.CutGrid.size() != cells) Cut3D.CutGrid.assign(cells, 0);
  if (Cut3D.CutGridWork.size() != cells) Cut3D.CutGridWork.assign(cells, 0);
}

void CopyCutGridToWork() {
  EnsureCutGrids();
  // Copies a whole column at once, which relies on the rows of a column being adjacent in both
  // grids.
  for (int32_t c = 1; c <= Cut3D.CutColumns; ++c)
    std::copy_n(&CutGridAt(c, 1), Cut3D.CutRows, &CutGridWorkAt(c, 1));
}

void FilterCutGrid(int32_t Type, int32_t Kind) {
  if (Type < 0 || Type > 2) return;
  const int32_t kind = std::clamp(Kind, 0, 3);
  CopyCutGridToWork();
  const int32_t columns = Cut3D.CutColumns, rows = Cut3D.CutRows;
  const TNeighbourhood hood = NeighbourhoodOf(kind);
  std::array<int32_t, 25> values{};
  for (int32_t c = 1; c <= columns; ++c) {
    for (int32_t r = 1; r <= rows; ++r) {
      // Kind 0 has its own line rule only for dilation and erosion; the median treats it like kind
      // 1.
      if (Type != 0 && kind == 0) {
        CutGridAt(c, r) = LineMorphology(Type, c, r, columns, rows);
        continue;
      }
      int32_t n = 0;
      for (int32_t i = 0; i < hood.count; ++i) {
        const int32_t qc = c + hood.offsets[size_t(i)].dx, qr = r + hood.offsets[size_t(i)].dy;
        // The point itself always passes, so n is at least 1 and values[0] is valid.
        if (qc < 1 || qc > columns || qr < 1 || qr > rows) continue;
        values[size_t(n++)] = CutGridWorkAt(qc, qr);
      }
      int32_t out = values[0];
      if (Type == 0) {
        std::sort(values.begin(), values.begin() + n);
        // The median orders signed values. An even count, as at an edge, takes the upper middle
        // one: 1, 3, 7, 9 gives 7.
        out = values[size_t(n / 2)];
      } else {
        // Strength is compared without sign but the signed value is stored; on a tie the first in
        // scan order stays.
        int64_t best = std::llabs(int64_t(out));
        for (int32_t i = 1; i < n; ++i) {
          const int64_t a = std::llabs(int64_t(values[size_t(i)]));
          if (Type == 1 ? a > best : a < best) {
            best = a;
            out = values[size_t(i)];
          }
        }
      }
      CutGridAt(c, r) = out;
    }
  }
}

// Reads CutGridWork, so the copy must have been made before. Note that Row comes before Column.
float LocalGradient(int32_t Row, int32_t Column, int32_t Mode) {
  if (Mode != 0 && Mode != 1) return 0;
  const int32_t columns = Cut3D.CutColumns, rows = Cut3D.CutRows;
  static constexpr std::array<TOffset, 4> kDirect{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
  const double v = CutGridWorkAt(Column, Row);
  double sum = 0, maximum = 0;
  int32_t n = 0;
  for (const TOffset& o : kDirect) {
    const int32_t c = Column + o.dx, r = Row + o.dy;
    if (c < 1 || c > columns || r < 1 || r > rows) continue;
    const double d = std::fabs(double(CutGridWorkAt(c, r)) - v);
    sum += d;
    maximum = std::max(maximum, d);
    ++n;
  }
  if (n == 0) return 0;
  return float(Mode == 0 ? sum / n : maximum);
}

void SharpenOrSquareCutGrid(int32_t Mode) {
  CopyCutGridToWork();
  const int32_t columns = Cut3D.CutColumns, rows = Cut3D.CutRows;
  if (columns < 1 || rows < 1) return;
  if (Mode == 0 || Mode == 1) {
    double S = 0, sumG = 0;
    for (int32_t c = 1; c <= columns; ++c)
      for (int32_t r = 1; r <= rows; ++r) {
        S += std::fabs(double(CutGridWorkAt(c, r)));
        sumG += LocalGradient(r, c, Mode);
      }
    const double meanG = sumG / (double(columns) * rows);
    double sumW = 0;
    for (int32_t c = 1; c <= columns; ++c)
      for (int32_t r = 1; r <= rows; ++r) {
        // Weights each value by its relative gradient: 100 with gradient 30 and mean gradient 20
        // becomes 150. Without any gradient all points become 0 and the rescaling below is
        // skipped.
        const double w =
            meanG > 0 ? std::nearbyint(double(CutGridWorkAt(c, r)) * LocalGradient(r, c, Mode) / meanG) : 0.0;
        CutGridAt(c, r) = ClampToGrid(w);
        sumW += std::fabs(double(CutGridAt(c, r)));
      }
    if (sumW > 0) {
      // Brings the sum of absolute values back to that before sharpening, apart from rounding and
      // clamping.
      const double f = S / sumW;
      for (int32_t c = 1; c <= columns; ++c)
        for (int32_t r = 1; r <= rows; ++r) CutGridAt(c, r) = ClampToGrid(std::nearbyint(CutGridAt(c, r) * f));
    }
  } else if (Mode == 10 || Mode == 11) {
    double M = 0, sum = 0;
    for (int32_t c = 1; c <= columns; ++c)
      for (int32_t r = 1; r <= rows; ++r) {
        const double a = std::fabs(double(CutGridWorkAt(c, r)));
        M = std::max(M, a);
        sum += a;
      }
    const double reference = Mode == 10 ? M : sum / (double(columns) * rows);
    const double k = reference != 0 ? 1.0 / reference : 1.0;
    for (int32_t c = 1; c <= columns; ++c)
      for (int32_t r = 1; r <= rows; ++r) {
        const double v = CutGridWorkAt(c, r);
        // Squares but keeps the sign. In mode 10 with maximum 1000, -500 becomes -250 and 1000
        // stays 1000.
        double w = (v >= 0 ? 1.0 : -1.0) * v * v * k;
        // Values far above the mean grow quickly in mode 11: 4000 with mean 200 would give 80000
        // and is held at 32000.
        if (std::fabs(w) > 32000.0) w = w > 0 ? 32000.0 : -32000.0;
        CutGridAt(c, r) = int32_t(std::nearbyint(w));
      }
  }
}

void ApplyCutFilters(const TCut3DFilterSwitches& switches) {
  if (switches.MedianFilter) FilterCutGrid(0, switches.FilterSize);
  if (switches.DilationErosionFilter) {
    FilterCutGrid(1, switches.FilterSize);
    FilterCutGrid(2, switches.FilterSize);
  }
  if (switches.SharpenEdges) SharpenOrSquareCutGrid(switches.SharpenEdgesStrength == 1 ? 1 : 0);
  if (switches.SquareAmplitudes) SharpenOrSquareCutGrid(switches.SquareAmplitudesUseMean ? 11 : 10);
}
