/*
 * Solves small dense systems by LU decomposition and uses that to fit a projective transform to
 * four point pairs. LuDecompose overwrites the matrix with its factors and records the row swaps;
 * LuBackSubstitute needs both from the same decomposition. InvertMatrix runs one decomposition and
 * then one substitution per column, and FitProjectiveTransform inverts an 8 x 8 system built from
 * the points. A singular flag stops each caller before it uses unfinished results.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/NumericLinearAlgebra.h"

namespace {

// Indexes start at 1, so n rows and columns need n + 1 elements.
bool HoldsSquare(const LuMatrix& a, int32_t n) {
  if (int64_t(a.size()) < int64_t(n) + 1) return false;
  for (int32_t i = 1; i <= n; ++i)
    if (int64_t(a[i].size()) < int64_t(n) + 1) return false;
  return true;
}

// Grows only: a larger matrix keeps its size, and the callers use just its leading n x n part.
void SizeSquare(LuMatrix& a, int32_t n) {
  if (int64_t(a.size()) < int64_t(n) + 1) a.resize(size_t(n) + 1);
  for (auto& row : a)
    if (int64_t(row.size()) < int64_t(n) + 1) row.resize(size_t(n) + 1);
}

// Three of four points on one line (or two equal) leave the projective
// transform undetermined; the linear system would be solved anyway with a
// substituted pivot and give a meaningless H.
bool ThreeCollinear(const PointQuad& x, const PointQuad& y) {
  double extent = 0;
  for (int i = 1; i <= 4; ++i)
    for (int j = i + 1; j <= 4; ++j) extent = std::max(extent, std::hypot(x[i] - x[j], y[i] - y[j]));
  // Four equal points have extent 0, and an infinite extent would make the tolerance below
  // meaningless.
  if (!(extent > 0) || !std::isfinite(extent)) return true;
  const int triples[4][3] = {{1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}};
  for (const auto& t : triples) {
    double cross = (x[t[1]] - x[t[0]]) * (y[t[2]] - y[t[0]]) - (x[t[2]] - x[t[0]]) * (y[t[1]] - y[t[0]]);
    // The cross product is twice the triangle's area and grows with the square of the size, so the
    // tolerance does too: an extent of 1000 allows 1e-6.
    if (std::fabs(cross) <= 1e-12 * extent * extent) return true;
  }
  return false;
}

}  // namespace

void LuDecompose(LuMatrix& a, int32_t n, PivotList& pivots, double& parity, bool& singular) {
  parity = 1;
  singular = false;
  if (n < 1 || n > kMaxLuRows || !HoldsSquare(a, n)) {
    singular = true;
    return;
  }
  // Every row is scanned before any element changes, which is why a zero row can be reported with
  // the matrix intact.
  std::vector<double> scale(size_t(n) + 1);
  for (int32_t i = 1; i <= n; ++i) {
    double big = 0;
    for (int32_t j = 1; j <= n; ++j) big = std::max(big, std::fabs(a[i][j]));
    if (big == 0) {
      singular = true;
      return;
    }
    scale[i] = 1.0 / big;
  }
  if (int64_t(pivots.size()) < int64_t(n) + 1) pivots.resize(size_t(n) + 1);
  for (int32_t j = 1; j <= n; ++j) {
    // Elements above the diagonal are final after this loop. They need only earlier columns and
    // the rows above, so columns must be worked from left to right.
    for (int32_t i = 1; i < j; ++i) {
      double sum = a[i][j];
      for (int32_t k = 1; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0;
    int32_t pivot = j;
    for (int32_t i = j; i <= n; ++i) {
      double sum = a[i][j];
      for (int32_t k = 1; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      // Pivots are compared relative to their row's largest element. For rows (1, 2) and (3, 4)
      // the first column gives 1/2 and 3/4, so row 2 is chosen.
      double candidate = scale[i] * std::fabs(sum);
      if (candidate > big) {
        big = candidate;
        pivot = i;
      }
    }
    // Each swap flips the sign of the determinant, which is parity times the product of the
    // diagonal. In the example above that is -1 * 3 * 2/3 = -2.
    if (pivot != j) {
      std::swap(a[pivot], a[j]);
      parity = -parity;
      // Row j is finished, so only the scale of the row moved down is still needed.
      scale[pivot] = scale[j];
    }
    pivots[j] = pivot;
    if (a[j][j] == 0) a[j][j] = 1e-20;
    // The multipliers below the diagonal are stored divided by the pivot, so the lower factor has
    // an implied diagonal of 1. The last column has nothing below it.
    if (j != n) {
      double inv = 1.0 / a[j][j];
      for (int32_t i = j + 1; i <= n; ++i) a[i][j] *= inv;
    }
  }
}

void LuBackSubstitute(const LuMatrix& a, int32_t n, const PivotList& pivots, LuVector& b) {
  if (n < 1 || !HoldsSquare(a, n) || int64_t(b.size()) < int64_t(n) + 1 ||
      int64_t(pivots.size()) < int64_t(n) + 1)
    return;
  int32_t firstNonZero = 0;
  for (int32_t i = 1; i <= n; ++i) {
    // The recorded swaps are replayed on b in the order they were made, interleaved with the
    // forward substitution.
    int32_t p = pivots[i];
    if (p < 1 || p > n) return;
    double sum = b[p];
    b[p] = b[i];
    // Leading zeros of b contribute nothing, so the sums start at the first nonzero element. This
    // saves work for the unit vectors of InvertMatrix.
    if (firstNonZero != 0) {
      for (int32_t j = firstNonZero; j < i; ++j) sum -= a[i][j] * b[j];
    } else if (sum != 0) {
      firstNonZero = i;
    }
    b[i] = sum;
  }
  for (int32_t i = n; i >= 1; --i) {
    double sum = b[i];
    for (int32_t j = i + 1; j <= n; ++j) sum -= a[i][j] * b[j];
    b[i] = sum / a[i][i];
  }
}

void InvertMatrix(LuMatrix& a, LuMatrix& inverse, int32_t n, bool& singular) {
  PivotList pivots;
  double parity;
  // From here on `a` holds its factors, not the caller's matrix.
  LuDecompose(a, n, pivots, parity, singular);
  if (singular) return;
  SizeSquare(inverse, n);
  LuVector column(size_t(n) + 1);
  for (int32_t j = 1; j <= n; ++j) {
    std::fill(column.begin(), column.end(), 0.0);
    column[j] = 1;
    LuBackSubstitute(a, n, pivots, column);
    for (int32_t i = 1; i <= n; ++i) inverse[i][j] = column[i];
  }
}

void FitProjectiveTransform(LuMatrix& work, LuMatrix& workInverse, const PointQuad& x, const PointQuad& y,
                            const PointQuad& u, const PointQuad& v, ProjectiveMatrix& H, bool& singular) {
  singular = ThreeCollinear(x, y) || ThreeCollinear(u, v);
  if (singular) return;
  SizeSquare(work, 8);
  for (int i = 1; i <= 4; ++i) {
    auto& r1 = work[2 * i - 1];
    auto& r2 = work[2 * i];
    // Multiplying u = (h1 x + h2 y + h3) / (h7 x + h8 y + 1) out makes it linear in h. The point
    // (2, 3) with u = 5 gives the row 2, 3, 1, 0, 0, 0, -10, -15 and the right side 5.
    const double row1[8] = {x[i], y[i], 1, 0, 0, 0, -u[i] * x[i], -u[i] * y[i]};
    const double row2[8] = {0, 0, 0, x[i], y[i], 1, -v[i] * x[i], -v[i] * y[i]};
    for (int k = 0; k < 8; ++k) {
      r1[k + 1] = row1[k];
      r2[k + 1] = row2[k];
    }
  }
  InvertMatrix(work, workInverse, 8, singular);
  if (singular) return;
  // The order must match the rows above: u then v for each point.
  const double rhs[9] = {0, u[1], v[1], u[2], v[2], u[3], v[3], u[4], v[4]};
  double h[9] = {};
  for (int i = 1; i <= 8; ++i)
    for (int k = 1; k <= 8; ++k) h[i] += workInverse[i][k] * rhs[k];
  for (auto& row : H) row.fill(0);
  H[1][1] = h[1];
  H[1][2] = h[2];
  H[1][3] = h[3];
  H[2][1] = h[4];
  H[2][2] = h[5];
  H[2][3] = h[6];
  H[3][1] = h[7];
  H[3][2] = h[8];
  H[3][3] = 1;
}

void ApplyProjectiveTransform(const ProjectiveMatrix& H, double x, double y, double& u, double& v) {
  double w = H[3][1] * x + H[3][2] * y + H[3][3];
  if (w == 0) return;
  u = (H[1][1] * x + H[1][2] * y + H[1][3]) / w;
  v = (H[2][1] * x + H[2][2] * y + H[2][3]) / w;
}
