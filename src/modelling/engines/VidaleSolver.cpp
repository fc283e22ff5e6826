/*
 * Computes travel times on a 2D grid by growing square rings around the source. The two rings next
 * to the source are filled directly; from ring 3 on, each side is derived from the finished ring
 * inside it, starting at the local time minima and sweeping outwards, with the ring's corners
 * last. Two stencils do the work, one for a node that closes a grid cell and one for a node
 * opposite three nodes in a row. Grid indices run from 0 to the node count plus 1, and the times
 * in the grid object are the only result.
 */
#include <algorithm>
#include <cmath>

#include "modelling/engines/GridSolvers.h"

namespace {

// Of three fall-back candidates the one closest to tD; an earlier one keeps ties.
double ClosestTo(double tD, double c0, double c1, double c2) {
  double best = c0;
  if (std::fabs(c1 - tD) < std::fabs(best - tD)) best = c1;
  if (std::fabs(c2 - tD) < std::fabs(best - tD)) best = c2;
  return best;
}

}  // namespace

// N is the unknown corner of a cell, D the corner diagonal to it, A and B the other two. A
// circular wavefront is tried first, then a plane one: with s = h = 1, tD = 0 and tA = tB = 1 the
// result is sqrt(2) = 1.414.
double VidaleCornerStencil(TGridSolver& g, int nx, int nz, int ax, int az, int bx, int bz, int dx, int dz) {
  const double s = g.s(nx, nz), h = g.h;
  const double tA = g.t(ax, az), tB = g.t(bx, bz), tD = g.t(dx, dz);
  double result = 999999.0;
  if (CircularWavefrontStencil(s, tA, tB, tD, h, g.CircularFitLimit, result)) return result;
  const double d = 2 * s * s * h * h - (tA - tB) * (tA - tB);
  if (d > 0) return tD + std::sqrt(d);
  // The times at A and B differ too much for a plane wave, so single paths with the mean slowness
  // are used: along the diagonal from D, where 0.707107 is half of sqrt(2), or along a cell side
  // from A or B.
  return ClosestTo(tD, tD + 0.707107 * h * (s + g.s(dx, dz)), tB + 0.5 * h * (s + g.s(bx, bz)),
                   tA + 0.5 * h * (s + g.s(ax, az)));
}

// A, D and B are neighbours on the finished line and N lies opposite D. The slope along the line
// is (tA - tB) / 2h: with s = h = 1, tA = 3, tB = 3.8 and tD = 3.4, the step is sqrt(1 - 0.16) =
// 0.917. Here D is the straight neighbour in the fallback and A and B are the diagonal ones.
double VidaleEdgeStencil(TGridSolver& g, int nx, int nz, int ax, int az, int bx, int bz, int dx, int dz) {
  const double s = g.s(nx, nz), h = g.h;
  const double tA = g.t(ax, az), tB = g.t(bx, bz), tD = g.t(dx, dz);
  const double d = s * s * h * h - 0.25 * (tA - tB) * (tA - tB);
  if (d > 0) return tD + std::sqrt(d);
  return ClosestTo(tD, tD + 0.5 * h * (s + g.s(dx, dz)), tB + 0.707107 * h * (s + g.s(bx, bz)),
                   tA + 0.707107 * h * (s + g.s(ax, az)));
}

namespace {

// Compares after rounding to the stored precision. Unlike Lower, it gives the unknown marker no
// special role.
void KeepSmaller(float& target, double value) {
  const float v = float(value);
  if (v < target) target = v;
}

// Times set before the pass (reflector points of a second pass or of the
// exploding reflector) must survive a later, slower stencil; a node not yet
// reached takes the stencil as it is, even beyond the unknown marker.
void Lower(float& target, double value) {
  const float v = float(value);
  if (target == kNoTravelTime || v < target) target = v;
}

void UpdateRingCorners(TGridSolver& g, int k) {
  // Where the ring has left the grid, the corner index is held at the border. The stencil may then
  // meet a node that already has a time, which KeepSmaller can only lower.
  const int mx = g.NodesX() + 1, mz = g.NodesZ() + 1;
  int c = std::min(g.x0 + k, mx), r = std::min(g.z0 + k, mz);
  KeepSmaller(g.t(c, r), VidaleCornerStencil(g, c, r, c - 1, r, c, r - 1, c - 1, r - 1));
  c = std::max(g.x0 - k, 0);
  r = std::min(g.z0 + k, mz);
  KeepSmaller(g.t(c, r), VidaleCornerStencil(g, c, r, c + 1, r, c, r - 1, c + 1, r - 1));
  c = std::max(g.x0 - k, 0);
  r = std::max(g.z0 - k, 0);
  KeepSmaller(g.t(c, r), VidaleCornerStencil(g, c, r, c + 1, r, c, r + 1, c + 1, r + 1));
  c = std::min(g.x0 + k, mx);
  r = std::max(g.z0 - k, 0);
  KeepSmaller(g.t(c, r), VidaleCornerStencil(g, c, r, c - 1, r, c, r + 1, c - 1, r + 1));
}

// A node of a side: `line` is a column for the right and left sides, a row
// for the lower and upper sides; `pos` runs along it.
struct SideNode {
  int x, z;
};
inline SideNode At(bool vertical, int line, int pos) { return vertical ? SideNode{line, pos} : SideNode{pos, line}; }

// Fills one side of ring k in three steps: minima of the old line by the edge stencil, then a
// sweep towards higher positions, then one towards lower. A corner stencil needs a finished
// neighbour on the new line, and the minima provide the first ones.
void VidaleSide(TGridSolver& g, bool vertical, int newLine, int oldLine, int c, int k, int M) {
  // The old line reaches from c - k + 1 to c + k - 1; one node less at each end keeps p - 1 and p
  // + 1 on it. For c = 10 and k = 3 this is 9 to 11 out of 8 to 12, unless the grid cuts it
  // shorter.
  const int lo = std::max(1, c - k + 2), hi = std::min(c + k - 2, M);
  MarkSideMinima(g, vertical, oldLine, lo, hi);
  auto& marks = g.Marks;
  for (int p = lo; p <= hi; ++p) {
    if (!marks[size_t(p)]) continue;
    const SideNode n = At(vertical, newLine, p), d = At(vertical, oldLine, p);
    const SideNode a = At(vertical, oldLine, p + 1), b = At(vertical, oldLine, p - 1);
    Lower(g.t(n.x, n.z), VidaleEdgeStencil(g, n.x, n.z, a.x, a.z, b.x, b.z, d.x, d.z));
  }
  // Node `q` on the new line from its old-line neighbour and the new-line node
  // at `from`; the sides differ in which of the two is A.
  auto corner = [&](int q, int from) {
    const SideNode n = At(vertical, newLine, q), oldNode = At(vertical, oldLine, q);
    const SideNode newNode = At(vertical, newLine, from), d = At(vertical, oldLine, from);
    return vertical ? VidaleCornerStencil(g, n.x, n.z, oldNode.x, oldNode.z, newNode.x, newNode.z, d.x, d.z)
                    : VidaleCornerStencil(g, n.x, n.z, newNode.x, newNode.z, oldNode.x, oldNode.z, d.x, d.z);
  };
  for (int p = lo; p <= hi - 1; ++p) {
    if (!marks[size_t(p)]) continue;
    // The inner loop moves p itself up to the node before the next minimum, where the outer loop
    // picks up again. Marks are cleared up to hi + 1, so the sweep can run on to that node.
    while (p <= hi && !marks[size_t(p + 1)]) {
      const SideNode n = At(vertical, newLine, p + 1);
      Lower(g.t(n.x, n.z), corner(p + 1, p));
      ++p;
    }
  }
  {
    // The loop above never starts from hi, so when hi is a minimum its outer neighbour is reached
    // only here.
    const SideNode n = At(vertical, newLine, hi + 1);
    Lower(g.t(n.x, n.z), corner(hi + 1, hi));
  }
  for (int p = hi; p >= lo + 1; --p) {
    if (!marks[size_t(p)]) continue;
    while (p >= lo && !marks[size_t(p - 1)]) {
      const SideNode n = At(vertical, newLine, p - 1);
      // The upward sweep may already have timed this node; between two minima the earlier arrival
      // of the two directions wins.
      KeepSmaller(g.t(n.x, n.z), corner(p - 1, p));
      --p;
    }
  }
  {
    const SideNode n = At(vertical, newLine, lo - 1);
    Lower(g.t(n.x, n.z), corner(lo - 1, lo));
  }
}

}  // namespace

// Flat stretches are marked too, because equal neighbours pass the test: 5, 3, 4, 4, 6 marks the 3
// and the second 4. The end nodes are compared only with their inner neighbour.
void MarkSideMinima(TGridSolver& g, bool vertical, int oldLine, int lo, int hi) {
  auto& marks = g.Marks;
  const size_t need = size_t(std::max(g.NodesX(), g.NodesZ())) + 3;
  if (marks.size() < need) marks.resize(need);
  // Clears one node beyond each end, since the sweeps in VidaleSide look at marks there; the
  // buffer is reused and may hold marks of another side.
  std::fill(marks.begin() + (lo - 1), marks.begin() + (hi + 2), uint8_t(0));
  auto told = [&](int p) {
    const SideNode n = At(vertical, oldLine, p);
    return g.t(n.x, n.z);
  };
  if (told(lo) <= told(lo + 1)) marks[size_t(lo)] = 1;
  if (told(hi) <= told(hi - 1)) marks[size_t(hi)] = 1;
  for (int p = lo + 1; p < hi; ++p)
    if (told(p) <= told(p - 1) && told(p) <= told(p + 1)) marks[size_t(p)] = 1;
}

void InitialiseVidaleSquare(TGridSolver& g) {
  const int x0 = g.x0, z0 = g.z0, mx = g.NodesX() + 1, mz = g.NodesZ() + 1;
  const double h = g.h;
  Lower(g.t(x0, z0), 0);
  const int nb[4][2] = {{x0 + 1, z0}, {x0 - 1, z0}, {x0, z0 + 1}, {x0, z0 - 1}};
  for (const auto& n : nb)
    if (n[0] >= 0 && n[0] <= mx && n[1] >= 0 && n[1] <= mz)
      Lower(g.t(n[0], n[1]), h * 0.5 * (g.s(x0, z0) + g.s(n[0], n[1])));
  // The corners of ring 1 must be known before ring 2, whose edge stencils read them as A and B.
  UpdateRingCorners(g, 1);
  for (int e : {1, -1}) {
    const int x2 = x0 + 2 * e, x1 = x0 + e;
    if (x2 < 0 || x2 > mx) continue;
    // The middle node comes first because both corner stencils after it use its time.
    Lower(g.t(x2, z0), VidaleEdgeStencil(g, x2, z0, x1, z0 + 1, x1, z0 - 1, x1, z0));
    Lower(g.t(x2, z0 + 1), VidaleCornerStencil(g, x2, z0 + 1, x1, z0 + 1, x2, z0, x1, z0));
    Lower(g.t(x2, z0 - 1), VidaleCornerStencil(g, x2, z0 - 1, x1, z0 - 1, x2, z0, x1, z0));
  }
  for (int e : {1, -1}) {
    const int z2 = z0 + 2 * e, z1 = z0 + e;
    if (z2 < 0 || z2 > mz) continue;
    Lower(g.t(x0, z2), VidaleEdgeStencil(g, x0, z2, x0 + 1, z1, x0 - 1, z1, x0, z1));
    Lower(g.t(x0 + 1, z2), VidaleCornerStencil(g, x0 + 1, z2, x0, z2, x0 + 1, z1, x0, z1));
    Lower(g.t(x0 - 1, z2), VidaleCornerStencil(g, x0 - 1, z2, x0, z2, x0 - 1, z1, x0, z1));
  }
  UpdateRingCorners(g, 2);
}

// A side outside the grid is left out, and false is returned once all four are outside, which ends
// the expansion. Ring k - 1 must be complete before the call.
bool ExpandVidaleRing(TGridSolver& g, int k) {
  bool any = false;
  const int nx = g.NodesX(), nz = g.NodesZ();
  if (g.x0 + k <= nx + 1) {
    VidaleSide(g, true, g.x0 + k, g.x0 + k - 1, g.z0, k, nz);
    any = true;
  }
  if (g.x0 - k >= 0) {
    VidaleSide(g, true, g.x0 - k, g.x0 - k + 1, g.z0, k, nz);
    any = true;
  }
  if (g.z0 + k <= nz + 1) {
    VidaleSide(g, false, g.z0 + k, g.z0 + k - 1, g.x0, k, nx);
    any = true;
  }
  if (g.z0 - k >= 0) {
    VidaleSide(g, false, g.z0 - k, g.z0 - k + 1, g.x0, k, nx);
    any = true;
  }
  // Each corner needs the end nodes of the two sides that meet there, so the corners come after
  // the sides.
  UpdateRingCorners(g, k);
  return any;
}

void RunExpandingSquare(TGridSolver& g, bool podvin) {
  if (podvin) {
    InitialisePodvinSquare(g);
    // Rings 1 and 2 belong to the initialisation, so the expansion starts at 3; the loop body is
    // empty because the ring call does the work and reports the end.
    for (int k = 3; ExpandPodvinRing(g, k); ++k) {
    }
  } else {
    InitialiseVidaleSquare(g);
    for (int k = 3; ExpandVidaleRing(g, k); ++k) {
    }
  }
}
