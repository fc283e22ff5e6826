// Ray traversal, smoothing and coverage fill of the tomography runs. The box
// sums of the smoothing and the fill come from summed-area tables; the plain
// loops stay beside them as the reference they must equal.
#include <algorithm>
#include <cmath>

#include "modelling/engines/Tomography.h"

namespace {

int32_t Nearest(double v) { return int32_t(std::nearbyint(v)); }

// Summed-area table of a column-major raster: S(i, j) = sum over columns
// 1..i and rows 1..j, with a zero border.
class AreaSums {
 public:
  template <class F>
  void Build(int32_t columns, int32_t rows, F value) {
    columns_ = columns;
    rows_ = rows;
    sums_.assign(size_t(columns + 1) * size_t(rows + 1), 0.0);
    for (int32_t i = 1; i <= columns; ++i) {
      double run = 0;
      for (int32_t j = 1; j <= rows; ++j) {
        run += value(i, j);
        At(i, j) = At(i - 1, j) + run;
      }
    }
  }
  // Sum over columns a..b and rows c..d, already inside the raster.
  double Box(int32_t a, int32_t b, int32_t c, int32_t d) const {
    return At(b, d) - At(a - 1, d) - At(b, c - 1) + At(a - 1, c - 1);
  }

 private:
  double& At(int32_t i, int32_t j) { return sums_[size_t(i) * size_t(rows_ + 1) + size_t(j)]; }
  double At(int32_t i, int32_t j) const { return sums_[size_t(i) * size_t(rows_ + 1) + size_t(j)]; }
  int32_t columns_ = 0, rows_ = 0;
  std::vector<double> sums_;
};

bool BelowSurface(const std::vector<int32_t>& topRow, int32_t i, int32_t j) {
  return j > (size_t(i) < topRow.size() ? topRow[size_t(i)] : 0);
}

}  // namespace

namespace {

// The traversal along A axes. A segment's length is the step of the ray
// parameter times the ray's length, so no root is taken per segment; the
// parameter counts from the source, so a ray ends at its receiver even when
// rounding lets it pass beside the receiver's cell.
template <int A>
void Traverse(const float* s, const float* r, float delta, const int32_t* cells, std::vector<TRaySegment>& segments) {
  segments.clear();
  // next[a]: ray parameter (0 at the source, 1 at the receiver) of the next
  // face across axis a; every crossing moves it on by gap[a].
  double next[A], gap[A];
  int32_t step[A], c[A], target[A];
  double norm = 0;
  for (int a = 0; a < A; ++a) {
    const double d = double(r[a]) - double(s[a]);
    norm += d * d;
    step[a] = d < 0 ? -1 : 1;
    c[a] = Nearest(s[a]);
    target[a] = Nearest(r[a]);
    next[a] = d == 0 ? 2.0 : (0.5 * step[a] + c[a] - double(s[a])) / d;
    gap[a] = d == 0 ? 0.0 : 1 / std::fabs(d);
  }
  const double scale = double(delta) * std::sqrt(norm);
  auto append = [&](double dt) {
    TRaySegment g;
    g.Column = std::min(c[0], cells[0]);
    g.Row = std::min(c[1], cells[1]);
    g.Plane = A > 2 ? std::min(c[A - 1], cells[A - 1]) : 1;
    g.Length = float(scale * dt);
    segments.push_back(g);
  };
  const size_t limit = size_t(8) * size_t(cells[0] + cells[1] + (A > 2 ? cells[A - 1] : 1) + 4);
  double tau = 0;
  while (segments.size() < limit) {
    double t = next[0];
    for (int a = 1; a < A; ++a) t = std::min(t, next[a]);
    if (t >= 1) {
      append(1 - tau);
      return;
    }
    append(t - tau);
    tau = t;
    bool there = true;
    for (int a = 0; a < A; ++a) {
      if (next[a] == t) {
        c[a] += step[a];
        next[a] += gap[a];
      }
      there = there && c[a] == target[a];
    }
    if (there) {
      append(1 - tau);
      return;
    }
  }
}

}  // namespace

void TraceStraightRay(float sx, float sz, float rx, float rz, float delta, int32_t columns, int32_t rows,
                      std::vector<TRaySegment>& segments) {
  const float s[2] = {sx, sz}, r[2] = {rx, rz};
  const int32_t cells[2] = {columns, rows};
  Traverse<2>(s, r, delta, cells, segments);
}

void TraceStraightRay3D(const float s[3], const float r[3], float delta, const int32_t cells[3],
                        std::vector<TRaySegment>& segments) {
  Traverse<3>(s, r, delta, cells, segments);
}

void SmoothBelowSurface(TCellRaster& m, const std::vector<int32_t>& topRow, int32_t hx, int32_t hz) {
  AreaSums values, inside;
  values.Build(m.Columns, m.Rows, [&](int32_t i, int32_t j) { return BelowSurface(topRow, i, j) ? double(m.At(i, j)) : 0.0; });
  inside.Build(m.Columns, m.Rows, [&](int32_t i, int32_t j) { return BelowSurface(topRow, i, j) ? 1.0 : 0.0; });
  for (int32_t i = 1; i <= m.Columns; ++i) {
    const int32_t a = std::max(1, i - hx), b = std::min(m.Columns, i + hx);
    for (int32_t j = 1; j <= m.Rows; ++j) {
      if (!BelowSurface(topRow, i, j)) continue;
      const int32_t c = std::max(1, j - hz), d = std::min(m.Rows, j + hz);
      const double n = inside.Box(a, b, c, d);
      if (n > 0) m.At(i, j) = float(values.Box(a, b, c, d) / n);
    }
  }
}

void SmoothBelowSurfaceLiteral(TCellRaster& m, const std::vector<int32_t>& topRow, int32_t hx, int32_t hz) {
  const TCellRaster copy = m;
  for (int32_t i = 1; i <= m.Columns; ++i)
    for (int32_t j = 1; j <= m.Rows; ++j) {
      if (!BelowSurface(topRow, i, j)) continue;
      double sum = 0;
      int32_t n = 0;
      for (int32_t a = std::max(1, i - hx); a <= std::min(m.Columns, i + hx); ++a)
        for (int32_t c = std::max(1, j - hz); c <= std::min(m.Rows, j + hz); ++c)
          if (BelowSurface(topRow, a, c)) sum += copy.At(a, c), ++n;
      if (n > 0) m.At(i, j) = float(sum / n);
    }
}

namespace {

template <class BoxSums>
bool FillWith(TCellRaster& slowness, const TCellRaster& coverage, const TCellRaster& limit, const TCellRaster& start,
              const TCellRaster& saved, const std::vector<int32_t>& topRow, float threshold, float enough,
              const TSlownessLimits& limits, BoxSums boxSums) {
  bool any = false;
  for (float c : coverage.Values)
    if (c > threshold) any = true;
  if (!any) return false;
  const TCellRaster before = slowness;
  const int32_t nx = coverage.Columns, nz = coverage.Rows;
  for (int32_t i = 1; i <= nx; ++i)
    for (int32_t j = 1; j <= nz; ++j) {
      if (coverage.At(i, j) > threshold || !BelowSurface(topRow, i, j) || limit.At(i, j) < 0) continue;
      double weight = 0, weighted = 0;
      for (int32_t rho = 1;; ++rho) {
        const int32_t a = std::max(1, i - rho), b = std::min(nx, i + rho);
        const int32_t c = std::max(1, j - rho), d = std::min(nz, j + rho);
        boxSums(before, a, b, c, d, weight, weighted);
        const bool whole = a == 1 && b == nx && c == 1 && d == nz;
        // A square that holds the whole raster adds nothing when it grows.
        if (weight > enough || rho > 250 || whole) break;
      }
      const float s = weight > 0 ? float(weighted / weight) : 0.0f;
      slowness.At(i, j) = LimitSlowness(s, start.At(i, j), saved.At(i, j), limit.At(i, j), limits);
    }
  return true;
}

}  // namespace

bool FillUncoveredCells(TCellRaster& slowness, const TCellRaster& coverage, const TCellRaster& limit,
                        const TCellRaster& start, const TCellRaster& saved, const std::vector<int32_t>& topRow,
                        float threshold, float enough, const TSlownessLimits& limits) {
  AreaSums w, ws, covered;
  w.Build(coverage.Columns, coverage.Rows,
          [&](int32_t i, int32_t j) { return BelowSurface(topRow, i, j) ? double(coverage.At(i, j)) : 0.0; });
  ws.Build(coverage.Columns, coverage.Rows, [&](int32_t i, int32_t j) {
    return BelowSurface(topRow, i, j) ? double(coverage.At(i, j)) * double(slowness.At(i, j)) : 0.0;
  });
  // Counts are whole numbers and come out exact.
  covered.Build(coverage.Columns, coverage.Rows, [&](int32_t i, int32_t j) {
    return BelowSurface(topRow, i, j) && coverage.At(i, j) != 0 ? 1.0 : 0.0;
  });
  return FillWith(slowness, coverage, limit, start, saved, topRow, threshold, enough, limits,
                  [&](const TCellRaster&, int32_t a, int32_t b, int32_t c, int32_t d, double& weight,
                      double& weighted) {
                    // A square without a covered cell has no weight: the
                    // tables would give what the covered cells beside it
                    // leave in rounding, and their quotient a slowness.
                    if (covered.Box(a, b, c, d) == 0) {
                      weight = weighted = 0;
                      return;
                    }
                    weight = w.Box(a, b, c, d);
                    weighted = ws.Box(a, b, c, d);
                  });
}

bool FillUncoveredCellsLiteral(TCellRaster& slowness, const TCellRaster& coverage, const TCellRaster& limit,
                               const TCellRaster& start, const TCellRaster& saved,
                               const std::vector<int32_t>& topRow, float threshold, float enough,
                               const TSlownessLimits& limits) {
  return FillWith(slowness, coverage, limit, start, saved, topRow, threshold, enough, limits,
                  [&](const TCellRaster& before, int32_t a, int32_t b, int32_t c, int32_t d, double& weight,
                      double& weighted) {
                    weight = weighted = 0;
                    for (int32_t x = a; x <= b; ++x)
                      for (int32_t z = c; z <= d; ++z)
                        if (BelowSurface(topRow, x, z)) {
                          weight += coverage.At(x, z);
                          weighted += double(coverage.At(x, z)) * double(before.At(x, z));
                        }
                  });
}
