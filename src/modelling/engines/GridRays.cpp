/*
 * Follows rays from receiver nodes down a grid of travel times until the time reaches 0, storing
 * the visited nodes and, on request, the length run in each node's cell. TraceExactRays carries an
 * off-node position along planes fitted to nearby times, while TraceGridRays steps from node to
 * node. Both reset the tables through PrepareTables first. SmoothRayPaths works in place on what
 * they left, so it has to run after one of them.
 */
#include <algorithm>
#include <cmath>

#include "modelling/engines/GridRays.h"

namespace {

// In the default rounding mode halves go to the even neighbour: 4.5 gives 4, 5.5 gives 6.
int RoundNode(double v) { return int(std::nearbyint(v)); }

struct RayWalk {
  int nodesX, nodesZ, limit;
  std::vector<int32_t>* cols;
  std::vector<int32_t>* rows;

  // Takes the node by reference and caps it at the last column and row, so the caller also goes on
  // from the capped node.
  void Store(int m, int& u, int& v) {
    u = std::min(u, nodesX);
    v = std::min(v, nodesZ);
    if (size_t(m) >= cols->size()) {
      cols->resize(size_t(m) + 1, 0);
      rows->resize(size_t(m) + 1, 0);
    }
    (*cols)[size_t(m)] = u;
    (*rows)[size_t(m)] = v;
  }
};

void PrepareTables(int32_t pointCount, TRayTables& rays) {
  const size_t n = size_t(std::max(pointCount, 1));
  // Slot 0 belongs to the source and stays empty. Segments and Totals may be null unless Lengths
  // is set.
  rays.Columns->assign(n, {});
  rays.Rows->assign(n, {});
  if (rays.Lengths) {
    rays.Segments->assign(n, {});
    rays.Totals->assign(n, 0.0f);
  }
}

void SetSegment(std::vector<float>& seg, int m, double value) {
  if (m < 0) return;
  if (size_t(m) >= seg.size()) seg.resize(size_t(m) + 1, 0.0f);
  seg[size_t(m)] = float(value);
}

// The step from P to Q cut where it crosses between the two nodes' cells.
void SplitRaySegment(double px, double pz, double qx, double qz, double& first, double& second) {
  const double dx = qx - px, dz = qz - pz;
  if (dx == 0 && dz == 0) {
    first = second = 0;
    return;
  }
  double sx, sz;
  // Along a row the cut is halfway between the rounded columns: from x 5.2 to 6.1 it lies at 5.5,
  // giving 0.3 and 0.6.
  if (dz == 0) {
    sx = (RoundNode(px) + RoundNode(qx)) / 2.0;
    sz = pz;
  } else if (dx == 0) {
    sx = px;
    sz = (RoundNode(pz) + RoundNode(qz)) / 2.0;
  } else {
    const double mx = (RoundNode(px) + RoundNode(qx)) / 2.0, mz = (RoundNode(pz) + RoundNode(qz)) / 2.0;
    // Drops a perpendicular from the midpoint of the two rounded nodes onto the line PQ; its foot
    // is the cut.
    const double f = ((mx - px) * dx + (mz - pz) * dz) / (dx * dx + dz * dz);
    sx = px + f * dx;
    sz = pz + f * dz;
  }
  first = std::hypot(px - sx, pz - sz);
  second = std::hypot(sx - qx, sz - qz);
}

double GridStepHalfLength(int u0, int v0, int u1, int v1) { return (u0 != u1 && v0 != v1) ? 0.7071067812 : 0.5; }

}  // namespace

void TraceExactRays(const TTravelTimeGrid& T, const std::vector<int32_t>& pointColumns,
                    const std::vector<int32_t>& pointRows, int32_t pointCount, TRayTables& rays) {
  const int nodesX = T.NodesX, nodesZ = T.NodesZ, limit = 2 * (nodesX + nodesZ);
  PrepareTables(pointCount, rays);
  for (int r = 1; r < pointCount; ++r) {
    RayWalk walk{nodesX, nodesZ, limit, &(*rays.Columns)[size_t(r)], &(*rays.Rows)[size_t(r)]};
    int u = pointColumns[size_t(r)], v = pointRows[size_t(r)];
    walk.Store(0, u, v);
    double px = u, pz = v;
    double sum = 0, prevSecond = 0;
    std::vector<float>* seg = rays.Lengths ? &(*rays.Segments)[size_t(r)] : nullptr;
    int m = 1;
    // Time 0 ends the ray, and limit ends one that never gets there. Once m is raised, the current
    // node is entry m - 2 and the next one becomes entry m - 1.
    while (T.At(u, v) > 0 && m >= 1 && m < limit) {
      ++m;
      const double tc = T.At(u, v);
      double best = 999999.0;
      int M = u, N = v;
      for (int i = std::max(u - 1, 1); i <= std::min(u + 1, nodesX); ++i)
        for (int k = std::max(v - 1, 1); k <= std::min(v + 1, nodesZ); ++k) {
          if (i == u && k == v) continue;
          // Measured from the exact position P rather than from node (u, v); the floor avoids
          // dividing by zero when P sits on a neighbour.
          double dist = std::sqrt((i - px) * (i - px) + (k - pz) * (k - pz));
          if (dist < 1e-9) dist = 1e-9;
          const double grad = (T.At(i, k) - tc) / dist;
          if (grad <= best) {
            best = grad;
            M = i;
            N = k;
          }
        }
      const double oldX = px, oldZ = pz;
      // The other two points are the chosen step turned a quarter either way about (u, v): going
      // from (5, 5) to (6, 5) they are (5, 6) and (5, 4).
      const int i1 = M, k1 = N, i2 = u + v - N, k2 = v + M - u, i3 = u + N - v, k3 = v + u - M;
      const double T1 = T.At(i1, k1), T2 = T.At(i2, k2), T3 = T.At(i3, k3);
      // The plane cx * i + gx * k + gz * T = 1 runs through the three points. Eliminating cx
      // leaves a1 * gx + b1 * gz = i2 - i1 and a2 * gx + b2 * gz = i3 - i1, with determinant det.
      const double a1 = double(k1) * i2 - double(k2) * i1, b1 = i2 * T1 - i1 * T2;
      const double a2 = double(k1) * i3 - double(k3) * i1, b2 = i3 * T1 - i1 * T3;
      const double det = a2 * b1 - a1 * b2;
      // Without a usable plane the ray goes to the chosen node itself.
      if (std::fabs(det) <= 1e-9 || (std::fabs(a1) <= 1e-9 && std::fabs(a2) <= 1e-9)) {
        px = M;
        pz = N;
      } else {
        const double gz = ((i2 - i1) * a2 - (i3 - i1) * a1) / det;
        const double gx = std::fabs(a1) > 1e-9 ? ((i2 - i1) - gz * b1) / a1 : ((i3 - i1) - gz * b2) / a2;
        // i1 = M is a grid column, never 0.
        const double cx = (1 - k1 * gx - gz * T1) / i1;
        const double norm = cx * cx + gx * gx;
        if (norm > 0) {
          // Moves P to the foot of its perpendicular on the line of equal time through (M, N),
          // which runs along (gx, -cx).
          const double sigma = ((px - M) * gx + (N - pz) * cx) / norm;
          px = M + sigma * gx;
          pz = N - sigma * cx;
        } else {
          px = M;
          pz = N;
        }
      }
      int nu, nv;
      if (RoundNode(px) == M || RoundNode(pz) == N) {
        nu = M;
        nv = N;
      } else {
        if (RoundNode(px) < 1) px = 1;
        if (RoundNode(px) > nodesX) px = nodesX;
        if (RoundNode(pz) < 1) pz = 1;
        if (RoundNode(pz) > nodesZ) pz = nodesZ;
        // Entry m - 3 is the node before the current one. Rounding back into its column or row
        // would turn the ray around, so the chosen neighbour is taken instead.
        if (m >= 3 && (RoundNode(px) == RayEntry(*walk.cols, m - 3) || RoundNode(pz) == RayEntry(*walk.rows, m - 3))) {
          px = M;
          pz = N;
          nu = M;
          nv = N;
        } else if (m >= 3) {
          nu = RoundNode(px);
          nv = RoundNode(pz);
        } else {
          nu = M;
          nv = N;
        }
      }
      if (seg) {
        double first, second;
        SplitRaySegment(oldX, oldZ, px, pz, first, second);
        // A node's length is the second part of the step into it plus the first part of the step
        // out of it.
        const double value = prevSecond + first;
        SetSegment(*seg, m - 2, value);
        sum += value;
        prevSecond = second;
      }
      u = nu;
      v = nv;
      walk.Store(m - 1, u, v);
    }
    if (seg && m >= 1 && m <= limit) {
      // The last node has no step out, so it gets just the rest of the step into it.
      SetSegment(*seg, m - 1, prevSecond);
      (*rays.Totals)[size_t(r)] = float(sum + prevSecond);
    }
  }
}

void TraceGridRays(const TTravelTimeGrid& T, const std::vector<int32_t>& pointColumns,
                   const std::vector<int32_t>& pointRows, int32_t pointCount, TRayTables& rays) {
  const int nodesX = T.NodesX, nodesZ = T.NodesZ, limit = 2 * (nodesX + nodesZ);
  constexpr double kDiagonal = 1.4142135623730951;
  PrepareTables(pointCount, rays);
  for (int r = 1; r < pointCount; ++r) {
    RayWalk walk{nodesX, nodesZ, limit, &(*rays.Columns)[size_t(r)], &(*rays.Rows)[size_t(r)]};
    int u = pointColumns[size_t(r)], v = pointRows[size_t(r)];
    walk.Store(0, u, v);
    double sum = 0, prevHalf = 0;
    std::vector<float>* seg = rays.Lengths ? &(*rays.Segments)[size_t(r)] : nullptr;
    int m = 1;
    while (T.At(u, v) > 0 && m >= 1 && m < limit) {
      ++m;
      const double tc = T.At(u, v);
      double best = 0;
      int M = u, N = v;
      for (int i = std::max(u - 1, 1); i <= std::min(u + 1, nodesX); ++i)
        for (int k = std::max(v - 1, 1); k <= std::min(v + 1, nodesZ); ++k) {
          // Diagonal drops are spread over the longer step: a drop of 3 counts as 2.12 and loses
          // to a straight drop of 2.5.
          const double grad = (T.At(i, k) - tc) / ((i != u && k != v) ? kDiagonal : 1.0);
          if (grad <= best) {
            best = grad;
            M = i;
            N = k;
          }
        }
      if (seg) {
        const double half = GridStepHalfLength(u, v, M, N);
        // One diagonal and then one straight step give 0.7071, 1.2071 and, after the loop, 0.5, in
        // total 2.4142.
        SetSegment(*seg, m - 2, prevHalf + half);
        sum += prevHalf + half;
        prevHalf = half;
      }
      u = M;
      v = N;
      walk.Store(m - 1, u, v);
    }
    if (seg && m >= 1 && m <= limit) {
      SetSegment(*seg, m - 1, prevHalf);
      (*rays.Totals)[size_t(r)] = float(sum + prevHalf);
    }
  }
}

void SmoothRayPaths(int32_t nodesX, int32_t nodesZ, int32_t pointCount, TRayTables& rays) {
  const int limit = 2 * (nodesX + nodesZ);
  for (int r = 1; r < pointCount && size_t(r) < rays.Columns->size(); ++r) {
    auto& cols = (*rays.Columns)[size_t(r)];
    auto& rows = (*rays.Rows)[size_t(r)];
    std::vector<float>* seg = rays.Lengths ? &(*rays.Segments)[size_t(r)] : nullptr;
    double sum = 0, prevHalf = 0;
    int j = 1;
    // Needs a following node, so the first and last nodes of the ray stay where they are.
    for (; RayEntry(cols, j + 1) != 0 && RayEntry(rows, j + 1) != 0 && j < limit; ++j) {
      // Entry j - 1 is already smoothed, entry j + 1 is not, so the result depends on walking from
      // the receiver end.
      int c = RoundNode((RayEntry(cols, j + 1) + RayEntry(cols, j - 1)) / 2.0);
      int w = RoundNode((RayEntry(rows, j + 1) + RayEntry(rows, j - 1)) / 2.0);
      c = std::min(c, nodesX);
      w = std::min(w, nodesZ);
      cols[size_t(j)] = c;
      rows[size_t(j)] = w;
      if (seg) {
        const double half = GridStepHalfLength(cols[size_t(j - 1)], rows[size_t(j - 1)], c, w);
        SetSegment(*seg, j - 1, prevHalf + half);
        sum += prevHalf + half;
        prevHalf = half;
      }
    }
    if (seg) {
      const double tail = size_t(j - 1) < seg->size() ? (*seg)[size_t(j - 1)] : 0.0;
      (*rays.Totals)[size_t(r)] = float(sum + tail);
    }
  }
}
