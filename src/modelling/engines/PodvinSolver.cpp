#include <algorithm>
#include <cmath>

#include "modelling/engines/GridSolvers.h"

namespace {

// Slowness of cell (i, j); indices past the border are taken from the border.
double Cell(const TGridSolver& g, int i, int j) {
  i = std::clamp(i, 0, g.NodesX() + 1);
  j = std::clamp(j, 0, g.NodesZ() + 1);
  return g.s(i, j);
}

// Smaller slowness of the two cells that share the grid edge from node
// (ax, az) to its axis neighbour (bx, bz).
double EdgeSlowness(const TGridSolver& g, int ax, int az, int bx, int bz) {
  if (az == bz) {
    const int c = std::min(ax, bx);
    return std::min(Cell(g, c, az - 1), Cell(g, c, az));
  }
  const int r = std::min(az, bz);
  return std::min(Cell(g, ax - 1, r), Cell(g, ax, r));
}

struct Node {
  int x, z;
};
inline Node At(bool vertical, int line, int pos) { return vertical ? Node{line, pos} : Node{pos, line}; }

}  // namespace

TPodvinCell PodvinCellStencil(TGridSolver& g, int nx, int nz, int dx, int dz, bool q1InColumn) {
  const double h = g.h;
  const int cx = std::min(nx, dx), cz = std::min(nz, dz);
  const double s = Cell(g, cx, cz);
  // The other cell across the vertical edge through N, and across the horizontal one.
  const double vertOther = Cell(g, cx == nx ? nx - 1 : nx, cz);
  const double horzOther = Cell(g, cx, cz == nz ? nz - 1 : nz);
  // Q1 shares N's column (vertical edge N-Q1) or N's row.
  const Node q1 = q1InColumn ? Node{nx, dz} : Node{dx, nz};
  const Node q2 = q1InColumn ? Node{dx, nz} : Node{nx, dz};
  const double b = q1InColumn ? vertOther : horzOther;
  const double a = q1InColumn ? horzOther : vertOther;
  const double t1 = g.t(q1.x, q1.z), t2 = g.t(q2.x, q2.z), t0 = g.t(dx, dz);
  double c[6] = {999999.0, 999999.0, 999999.0, 999999.0, 999999.0, 999999.0};
  if (t1 > g.Tau && t2 > g.Tau) {
    double circular = 0;
    if (CircularWavefrontStencil(s, t2, t1, t0, h, g.CircularFitLimit, circular)) {
      c[0] = circular;
    } else {
      const double hs = h * s;
      if (t1 - t0 >= 0 && t1 - t0 <= 0.7071068 * hs) c[1] = t1 + std::sqrt(hs * hs - (t1 - t0) * (t1 - t0));
      if (t2 - t0 >= 0 && t2 - t0 <= 0.7071068 * hs) c[2] = t2 + std::sqrt(hs * hs - (t2 - t0) * (t2 - t0));
    }
  }
  c[3] = t1 + h * std::min(s, b);
  c[4] = t2 + h * std::min(s, a);
  c[5] = t0 + 1.4142135 * h * s;
  int best = 0;
  for (int k = 1; k < 6; ++k)
    if (c[k] < c[best]) best = k;
  return {c[best], (best == 3 && b != s) || (best == 4 && a != s)};
}

void InitialisePodvinSquare(TGridSolver& g) {
  const int x0 = g.x0, z0 = g.z0, mx = g.NodesX() + 1, mz = g.NodesZ() + 1;
  const double h = g.h;
  auto set = [&](int x, int z, double v) { g.t(x, z) = float(v); };
  auto cell = [&](int nx, int nz, int dx, int dz) { set(nx, nz, PodvinCellStencil(g, nx, nz, dx, dz, true).value); };
  set(x0, z0, 0);
  set(x0 + 1, z0, h * std::min(Cell(g, x0, z0 - 1), Cell(g, x0, z0)));
  set(x0 - 1, z0, h * std::min(Cell(g, x0 - 1, z0 - 1), Cell(g, x0 - 1, z0)));
  set(x0, z0 + 1, h * std::min(Cell(g, x0 - 1, z0), Cell(g, x0, z0)));
  set(x0, z0 - 1, h * std::min(Cell(g, x0 - 1, z0 - 1), Cell(g, x0, z0 - 1)));
  cell(x0 + 1, z0 - 1, x0, z0);
  cell(x0 + 1, z0 + 1, x0, z0);
  cell(x0 - 1, z0 - 1, x0, z0);
  cell(x0 - 1, z0 + 1, x0, z0);
  for (int e : {1, -1}) {
    const int x2 = x0 + 2 * e, x1 = x0 + e;
    if (x2 < 0 || x2 > mx) continue;
    set(x2, z0, g.t(x1, z0) + h * EdgeSlowness(g, x1, z0, x2, z0));
    cell(x2, z0 + 1, x1, z0);
    cell(x2, z0 - 1, x1, z0);
  }
  for (int e : {1, -1}) {
    const int z2 = z0 + 2 * e, z1 = z0 + e;
    if (z2 < 0 || z2 > mz) continue;
    set(x0, z2, g.t(x0, z1) + h * EdgeSlowness(g, x0, z1, x0, z2));
    cell(x0 + 1, z2, x0, z1);
    cell(x0 - 1, z2, x0, z1);
  }
  for (int ex : {1, -1})
    for (int ez : {1, -1}) {
      const int cx = std::clamp(x0 + 2 * ex, 0, mx), cz = std::clamp(z0 + 2 * ez, 0, mz);
      cell(cx, cz, cx - ex, cz - ez);
    }
}

namespace {

struct SideFlags {
  bool changed = false, headWave = false;
};

void EdgeTransmissionsAtMinima(TGridSolver& g, bool vertical, int oldLine, int newLine, int lo, int hi) {
  for (int p = lo; p <= hi; ++p) {
    if (!g.Marks[size_t(p)]) continue;
    const Node o = At(vertical, oldLine, p), n = At(vertical, newLine, p);
    const float v = float(double(g.t(o.x, o.z)) + g.h * EdgeSlowness(g, o.x, o.z, n.x, n.z));
    if (v < g.t(n.x, n.z)) g.t(n.x, n.z) = v;
  }
}

void SweepPodvinSide(TGridSolver& g, bool vertical, int oldLine, int newLine, int lo, int hi, int M,
                     SideFlags& flags) {
  auto& marks = g.Marks;
  // Lowers node q of the new line from the old-line node at `from`; true
  // when a head wave won.
  auto lower = [&](int q, int from) {
    const Node n = At(vertical, newLine, q), d = At(vertical, oldLine, from);
    const TPodvinCell r = PodvinCellStencil(g, n.x, n.z, d.x, d.z, vertical);
    const float v = float(r.value);
    if (v < g.t(n.x, n.z)) {
      g.t(n.x, n.z) = v;
      flags.changed = true;
      return r.headWave;
    }
    return false;
  };
  // Edge transmission along the new line from position a to b; true when it lowered b.
  auto run = [&](int a, int b) {
    const Node na = At(vertical, newLine, a), nb = At(vertical, newLine, b);
    const float v = float(double(g.t(na.x, na.z)) + g.h * EdgeSlowness(g, na.x, na.z, nb.x, nb.z));
    if (v < g.t(nb.x, nb.z)) {
      g.t(nb.x, nb.z) = v;
      return true;
    }
    return false;
  };
  for (int p = lo; p <= hi; ++p) {
    if (!marks[size_t(p)]) continue;
    while (p <= hi && !marks[size_t(p + 1)]) {
      if (lower(p + 1, p) && newLine != 0) {
        flags.headWave = true;
        for (int d = p + 1; d <= M; ++d)
          if (!run(d, d + 1) || d + 1 > hi) break;
      }
      ++p;
    }
  }
  for (int p = hi; p >= lo; --p) {
    if (!marks[size_t(p)]) continue;
    while (p >= lo && !marks[size_t(p - 1)]) {
      if (lower(p - 1, p) && p > 1 && newLine != 0) {
        flags.headWave = true;
        for (int d = p - 1;; --d)
          if (!run(d, d - 1) || d - 1 < lo) break;
      }
      --p;
    }
  }
}

// One side of ring k with its head-wave re-sweeps. `c` is the source
// position along the side, `M` the node count along it, `cLine` the source
// position across it and `MLine` the node count across.
void PodvinSide(TGridSolver& g, bool vertical, int newLine, int oldLine, int c, int M, int cLine, int MLine, int k) {
  const int lo = std::max(c - k, 0) + 1, hi = std::min(c + k, M + 1) - 1;
  MarkSideMinima(g, vertical, oldLine, lo, hi);
  EdgeTransmissionsAtMinima(g, vertical, oldLine, newLine, lo, hi);
  SideFlags flags;
  SweepPodvinSide(g, vertical, oldLine, newLine, lo, hi, M, flags);
  if (g.Iterations <= 0 || !flags.headWave) return;
  // The first pass runs back towards the source whichever side this is; a
  // fixed first direction sent the left and upper sides off the grid.
  int line = newLine, i = 1, e = newLine > cLine ? 1 : -1;
  bool passHead = false, passChanged = false;
  do {
    ++i;
    e = -e;
    const int f = std::clamp(cLine + (k - 1) * e, 1, MLine);
    passHead = false;
    passChanged = false;
    int nextLine = line;
    if (line != f) {
      for (int l = 0;; ++l) {
        const int from = line + l * e, to = line + (l + 1) * e;
        if (to < 0 || to > MLine + 1) break;
        MarkSideMinima(g, vertical, from, lo, hi);
        EdgeTransmissionsAtMinima(g, vertical, from, to, lo, hi);
        SideFlags sweep;
        SweepPodvinSide(g, vertical, from, to, lo, hi, M, sweep);
        if (sweep.headWave) {
          nextLine = to;
          passHead = true;
        }
        if (sweep.changed) passChanged = true;
        if (to == f || !sweep.changed) break;
      }
    }
    line = nextLine;
  } while (i < g.Iterations && passHead && passChanged);
}

}  // namespace

bool ExpandPodvinRing(TGridSolver& g, int k) {
  bool any = false;
  const int nx = g.NodesX(), nz = g.NodesZ();
  if (g.x0 + k <= nx + 1) {
    PodvinSide(g, true, g.x0 + k, g.x0 + k - 1, g.z0, nz, g.x0, nx, k);
    any = true;
  }
  if (g.x0 - k >= 0) {
    PodvinSide(g, true, g.x0 - k, g.x0 - k + 1, g.z0, nz, g.x0, nx, k);
    any = true;
  }
  if (g.z0 + k <= nz + 1) {
    PodvinSide(g, false, g.z0 + k, g.z0 + k - 1, g.x0, nx, g.z0, nz, k);
    any = true;
  }
  if (g.z0 - k >= 0) {
    PodvinSide(g, false, g.z0 - k, g.z0 - k + 1, g.x0, nx, g.z0, nz, k);
    any = true;
  }
  return any;
}
