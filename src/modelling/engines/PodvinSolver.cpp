#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <memory>
#include <utility>
#include <vector>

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

// The cheapest of the cell's candidates for N: the circular fit through Q2,
// Q1 and D (or else the plane waves from Q1 and Q2 across the cell), the
// edges N-Q1 and N-Q2, the diagonal from D. `b` and `a` are the cells across
// the edges N-Q1 and N-Q2 from the cell of slowness s.
// Kept out of the sweeps: inlined, it crowds their loops' registers.
// halfReciprocal is ExactHalfReciprocal(g.h).
[[gnu::noinline]] TPodvinCell PodvinCandidates(const TGridSolver& g, double s, double a, double b, double t1, double t2,
                                    double t0, double halfReciprocal) {
  const double h = g.h;
  double c[6] = {999999.0, 999999.0, 999999.0, 999999.0, 999999.0, 999999.0};
  if (t1 > g.Tau && t2 > g.Tau) {
    double circular = 0;
    if (CircularWavefrontStencil(s, t2, t1, t0, h, g.CircularFitLimit, circular, halfReciprocal)) {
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

}  // namespace

TPodvinCell PodvinCellStencil(TGridSolver& g, int nx, int nz, int dx, int dz, bool q1InColumn) {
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
  return PodvinCandidates(g, s, a, b, g.t(q1.x, q1.z), g.t(q2.x, q2.z), g.t(dx, dz), ExactHalfReciprocal(g.h));
}

void InitialisePodvinSquare(TGridSolver& g) {
  // Every shot starts its sweeps afresh.
  g.PodvinFronts.reset();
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

// Positions of one grid line as a bit set over words held elsewhere, seen
// through the words [first, end): clearing and searching stay in there,
// setting and testing do not look.
class LineBits {
 public:
  LineBits(uint64_t* w, size_t first, size_t end) : w_(w), first_(first), end_(end) {}
  void Clear() { std::fill(w_ + first_, w_ + end_, uint64_t(0)); }
  bool Test(int p) const { return (w_[size_t(p) >> 6] >> (p & 63)) & 1; }
  void Set(int p) { w_[size_t(p) >> 6] |= uint64_t(1) << (p & 63); }
  void Assign(int p, bool v) {
    const uint64_t bit = uint64_t(1) << (p & 63);
    w_[size_t(p) >> 6] = v ? w_[size_t(p) >> 6] | bit : w_[size_t(p) >> 6] & ~bit;
  }
  void SetRange(int a, int b) {
    if (a < 0) a = 0;
    if (b < a) return;
    const size_t i = size_t(a) >> 6, j = size_t(b) >> 6;
    const uint64_t low = ~uint64_t(0) << (a & 63), high = ~uint64_t(0) >> (63 - (b & 63));
    if (i == j) {
      w_[i] |= low & high;
      return;
    }
    w_[i] |= low;
    for (size_t k = i + 1; k < j; ++k) w_[k] = ~uint64_t(0);
    w_[j] |= high;
  }
  // The smallest member >= p, or -1.
  int Next(int p) const {
    size_t i = size_t(std::max(p, 0)) >> 6;
    uint64_t w;
    if (i < first_) {
      i = first_;
      w = first_ < end_ ? w_[i] : 0;
    } else {
      if (i >= end_) return -1;
      w = w_[i] & (~uint64_t(0) << (p & 63));
    }
    while (w == 0) {
      if (++i >= end_) return -1;
      w = w_[i];
    }
    return int(i * 64 + size_t(__builtin_ctzll(w)));
  }
  // The largest member <= p, or -1.
  int Previous(int p) const {
    if (p < 0 || first_ >= end_) return -1;
    size_t i = size_t(p) >> 6;
    uint64_t w;
    if (i >= end_) {
      i = end_ - 1;
      w = w_[i];
    } else {
      if (i < first_) return -1;
      w = (p & 63) == 63 ? w_[i] : w_[i] & ((uint64_t(2) << (p & 63)) - 1);
    }
    while (w == 0) {
      if (i-- == first_) return -1;
      w = w_[i];
    }
    return int(i * 64 + 63 - size_t(__builtin_clzll(w)));
  }

 private:
  uint64_t* w_;
  size_t first_, end_;
};

// What a sweep from one line to its neighbour left behind. A sweep evaluates
// the edge transmissions at the minima of the old line, then the cell
// stencils forward and backward along the segments between minima. Times
// only go down, so a stencil evaluated before with the same input times
// cannot lower anything: the next sweep of the pair evaluates only the
// stencils whose inputs were lowered since the last one began, or which the
// last one did not evaluate (minima moved, the range grew). The rest are the
// same evaluations, with the same results, in the same order.
struct SweepPair {
  int lo = 0, hi = -1;        // range of the last sweep; hi < lo: never swept
  int first = -1, last = -1;  // its leftmost and rightmost minimum (-1: none)
};

}  // namespace

struct TPodvinFronts {
  // [0]: vertical lines (columns, positions are rows), [1]: horizontal lines.
  // Pair 2 line + (e > 0) sweeps from `line` to line + e; per pair the
  // positions lowered on its old line and on its new line since its last
  // sweep began, and the old line's minima then (one row of words).
  // The lowered positions are kept by line, word by word, four words for the
  // four pairs that learn of a node of that line: those leaving it towards
  // e < 0 and e > 0, and those arriving on it from line - 1 and from line + 1.
  // A lowered node so marks one place per family of lines.
  enum Slot : size_t { kLeaveBack, kLeaveOn, kArriveFromBefore, kArriveFromAfter, kSlots };
  int lines[2] = {0, 0}, positions[2] = {0, 0};
  size_t words[2] = {0, 0};
  std::vector<SweepPair> pairs[2];
  std::vector<uint64_t> lowered[2], marks[2];
  std::vector<uint64_t> work[3];  // the edge, forward and backward sets of one sweep
  double halfReciprocal = 0;      // ExactHalfReciprocal(h) of the pass

  TPodvinFronts(int nodesX, int nodesZ) {
    lines[0] = positions[1] = nodesX + 2;
    lines[1] = positions[0] = nodesZ + 2;
    for (int o = 0; o < 2; ++o) {
      words[o] = (size_t(positions[o]) + 1 + 63) / 64;
      const size_t n = 2 * size_t(lines[o]);
      pairs[o].resize(n);
      lowered[o].assign(size_t(lines[o]) * words[o] * kSlots, 0);
      marks[o].assign(n * words[o], 0);
    }
    for (auto& w : work) w.assign(std::max(words[0], words[1]) + 1, 0);
  }
  static size_t Index(int line, int e) { return 2 * size_t(line) + (e > 0); }
  // Word 0 of a pair's lowered positions on its old and on its new line (the next words kSlots apart).
  uint64_t* OldLowered(int o, int line, int e) {
    return lowered[o].data() + size_t(line) * words[o] * kSlots + (e > 0 ? kLeaveOn : kLeaveBack);
  }
  uint64_t* NewLowered(int o, int line, int e) {
    return lowered[o].data() + size_t(line + e) * words[o] * kSlots + (e > 0 ? kArriveFromBefore : kArriveFromAfter);
  }
  // Node (x, z) was lowered: every pair with it on its old or new line learns
  // it (the slots of pairs past the grid's ends are never read).
  void Lowered(int x, int z) {
    for (int o = 0; o < 2; ++o) {
      const int line = o == 0 ? x : z, pos = o == 0 ? z : x;
      const uint64_t b = uint64_t(1) << (pos & 63);
      // The four slots' words, two at a time.
      static_assert(kSlots == 4);
      uint64_t* const words4 = lowered[o].data() + (size_t(line) * words[o] + (size_t(pos) >> 6)) * kSlots;
      auto* const at = reinterpret_cast<__m128i*>(words4);
      const __m128i bits = _mm_set1_epi64x(int64_t(b));
      _mm_storeu_si128(at, _mm_or_si128(_mm_loadu_si128(at), bits));
      _mm_storeu_si128(at + 1, _mm_or_si128(_mm_loadu_si128(at + 1), bits));
    }
  }
};

namespace {

TPodvinFronts& Fronts(TGridSolver& g) {
  if (!g.PodvinFronts) {
    g.PodvinFronts = std::make_shared<TPodvinFronts>(g.NodesX(), g.NodesZ());
    g.PodvinFronts->halfReciprocal = ExactHalfReciprocal(g.h);
  }
  return *g.PodvinFronts;
}

// One family of grid lines: node and cell (line, pos) at line * lineStep +
// pos * posStep of T and S; columns for vertical lines, rows else.
struct LineGrid {
  float* t;
  const float* s;
  size_t lineStep, posStep;
  int lastLine, lastPos;  // the border's

  LineGrid(TGridSolver& g, bool vertical) : t(g.T->Values.data()), s(g.S->Values.data()) {
    const size_t stride = g.S->Stride();
    lineStep = vertical ? stride : 1;
    posStep = vertical ? 1 : stride;
    lastLine = (vertical ? g.NodesX() : g.NodesZ()) + 1;
    lastPos = (vertical ? g.NodesZ() : g.NodesX()) + 1;
  }
  float* Nodes(int line) const { return t + size_t(line) * lineStep; }
  // Lines past the border are the border's (as Cell()).
  const float* Cells(int line) const { return s + size_t(std::clamp(line, 0, lastLine)) * lineStep; }
};

// One sweep from the old line to the new one over positions lo..hi (M the
// node count along the lines): edge transmissions at the minima of the old
// line, then the cell stencils forward and backward, with head waves run on
// along the new line. Columns are compiled apart: their nodes are adjacent.
template <bool vertical>
void SweepPodvinPair(TGridSolver& g, int oldLine, int newLine, int lo, int hi, int M, SideFlags& flags) {
  TPodvinFronts& f = Fronts(g);
  const int o = vertical ? 0 : 1, n = f.positions[o];
  const size_t W = f.words[o], pair = TPodvinFronts::Index(oldLine, newLine - oldLine);
  SweepPair& P = f.pairs[o][pair];
  // Only positions lo - 2 .. hi + 2 can matter to this sweep: the words
  // around them are its window. Lowered positions outside stay for a later
  // sweep, where they at most ask for evaluations that change nothing.
  const size_t wordsFrom = size_t(std::max(lo - 2, 0)) >> 6, wordsTo = std::min((size_t(hi + 2) >> 6) + 1, W);
  uint64_t* const oldWords = f.OldLowered(o, oldLine, newLine - oldLine);
  uint64_t* const newWords = f.NewLowered(o, oldLine, newLine - oldLine);
  constexpr size_t S = TPodvinFronts::kSlots;
  uint64_t* const markWords = f.marks[o].data() + pair * W;
  LineBits marks(markWords, wordsFrom, wordsTo);
  const LineGrid L(g, vertical);
  const size_t step = vertical ? 1 : L.posStep;
  const float* const tOld = L.Nodes(oldLine);
  float* const tNew = L.Nodes(newLine);
  auto told = [&](int p) { return tOld[size_t(p) * step]; };
  // The minimum rule of the old line at p (ties count; the ends look inward only).
  auto minimum = [&](int p) {
    if (p < lo || p > hi) return false;
    bool m = false;
    if (p == lo) m = m || told(lo) <= told(lo + 1);
    if (p == hi) m = m || told(hi) <= told(hi - 1);
    if (p > lo && p < hi) m = told(p) <= told(p - 1) && told(p) <= told(p + 1);
    return m;
  };
  LineBits E(f.work[0].data(), wordsFrom, wordsTo), F(f.work[1].data(), wordsFrom, wordsTo);
  LineBits B(f.work[2].data(), wordsFrom, wordsTo);
  const bool fresh = P.hi < P.lo || lo > P.lo || hi < P.hi;
  if (fresh) {
    E.Clear();
    F.Clear();
    B.Clear();
    LineBits(markWords, 0, W).Clear();
    for (size_t i = 0; i < W; ++i) oldWords[i * S] = newWords[i * S] = 0;
    for (int p = lo; p <= hi; ++p)
      if (minimum(p)) marks.Set(p);
    E.SetRange(lo, hi);
    F.SetRange(lo + 1, hi + 1);
    B.SetRange(lo - 1, hi - 1);
  } else {
    // A lowered old-line node at p feeds the edge stencil at p, the forward
    // ones at p and p + 1 and the backward ones at p and p - 1; a lowered
    // new-line node the forward one after it and the backward one before it.
    // Whole words at a time, each word of the window written afresh (the
    // sets have a spare word past the last).
    uint64_t* const e = f.work[0].data();
    uint64_t* const fw = f.work[1].data();
    uint64_t* const bw = f.work[2].data();
    uint64_t carry = 0;  // the forward bit of the previous word's last position
    for (size_t i = wordsFrom; i < wordsTo; ++i) {
      const uint64_t ow = oldWords[i * S], any = ow | newWords[i * S];
      e[i] = ow;
      fw[i] = ow | (any << 1) | carry;
      carry = any >> 63;
      bw[i] = ow | (any >> 1);
      if (i > 0) bw[i - 1] |= any << 63;
    }
    fw[wordsTo] |= carry;
    // The minima change only next to lowered old-line nodes and where the
    // range grew; each is checked once (a check reads only the old line, so
    // the order does not matter).
    auto recheck = [&](int p) {
      if (p < 0 || p >= n) return;
      const bool m = minimum(p);
      if (m != marks.Test(p)) {
        marks.Assign(p, m);
        E.Set(p);
        F.Set(p);
        B.Set(p);
      }
    };
    uint64_t next = 0;  // the position after the previous word's last one
    for (size_t i = wordsFrom; i < wordsTo; ++i) {
      const uint64_t ow = std::exchange(oldWords[i * S], 0);
      newWords[i * S] = 0;
      const uint64_t near = ow | (ow << 1) | (ow >> 1) | next;
      next = ow >> 63;
      if (ow & 1) recheck(int(i * 64) - 1);
      for (uint64_t w = near; w != 0; w &= w - 1) recheck(int(i * 64 + size_t(__builtin_ctzll(w))));
    }
    if (next != 0) recheck(int(wordsTo * 64));
    for (int p = lo; p <= P.lo; ++p) recheck(p);
    for (int p = P.hi; p <= hi; ++p) recheck(p);
    E.SetRange(lo, P.lo);
    E.SetRange(P.hi, hi);
    F.SetRange(lo + 1, P.lo);
    F.SetRange(P.hi + 2, hi + 1);
    B.SetRange(lo - 1, P.lo - 2);
    B.SetRange(P.hi, hi - 1);
  }
  const int first = marks.Next(lo), last = marks.Previous(hi);
  const bool anyMinimum = first >= 0 && first <= hi;
  if (!fresh && anyMinimum) {
    // Stretches a moved first or last minimum brings into reach.
    if (P.first < 0 || first < P.first) F.SetRange(first + 1, P.first < 0 ? hi + 1 : P.first);
    if (P.last < 0 || last > P.last) B.SetRange(P.last < 0 ? lo - 1 : P.last, last - 1);
  }
  P.lo = lo;
  P.hi = hi;
  P.first = anyMinimum ? first : -1;
  P.last = anyMinimum ? last : -1;
  if (!anyMinimum) return;

  const double h = g.h, halfReciprocal = f.halfReciprocal;
  auto cell = [&](const float* cells, int pos) {
    return double(cells[size_t(std::clamp(pos, 0, L.lastPos)) * step]);  // past the border: the border's
  };
  // The cells between the two lines, those beyond the new line, and the two
  // sides of the new line.
  const float* const between = L.Cells(std::min(oldLine, newLine));
  const float* const beyond = L.Cells(newLine < oldLine ? newLine - 1 : newLine);
  const float* const newBefore = L.Cells(newLine - 1);
  const float* const newAfter = L.Cells(newLine);
  // Lowers the new line at q to v (single precision); true when it did.
  // Leaves the stencil sets to the caller: a lowered new-line node feeds the
  // forward stencil after it and the backward one before it.
  auto lowerOnly = [&](int q, float v) {
    float& t = tNew[size_t(q) * step];
    if (!(v < t)) return false;
    t = v;
    if (vertical)
      f.Lowered(newLine, q);
    else
      f.Lowered(q, newLine);
    return true;
  };
  auto lowerTo = [&](int q, float v) {
    if (!lowerOnly(q, v)) return false;
    F.Set(q + 1);
    if (q > 0) B.Set(q - 1);
    return true;
  };
  // The edge transmissions at the minima in E, a word at a time (they add nothing to E or the minima).
  for (size_t i = size_t(lo) >> 6; i <= size_t(hi) >> 6; ++i) {
    uint64_t w = f.work[0][i] & markWords[i];
    if (i == size_t(lo) >> 6) w &= ~uint64_t(0) << (lo & 63);
    if (i == size_t(hi) >> 6) w &= ~uint64_t(0) >> (63 - (hi & 63));
    for (; w != 0; w &= w - 1) {
      const int p = int(i * 64 + size_t(__builtin_ctzll(w)));
      lowerTo(p, float(double(told(p)) + h * std::min(cell(between, p - 1), cell(between, p))));
    }
  }
  // Lowers node q of the new line from the old-line node at `from` (the
  // node-wise PodvinCellStencil); true when a head wave won.
  auto lower = [&](int q, int from) {
    const int c = std::min(q, from);
    const double s = cell(between, c);
    const TPodvinCell r = PodvinCandidates(g, s, cell(between, q < from ? q - 1 : q), cell(beyond, c),
                                           tNew[size_t(from) * step], told(q), told(from), halfReciprocal);
    if (!lowerTo(q, float(r.value))) return false;
    flags.changed = true;
    return r.headWave;
  };
  // A head wave run on along the new line from q, one edge at a time while
  // each lowers the next node, up to the end the sweep allows. Each step
  // starts from the time the last one stored, held here rather than reloaded.
  auto runOn = [&](int q, int dir) {
    float t = tNew[size_t(q) * step];
    int reached = q;
    for (int d = q; dir > 0 ? d <= M : true; d += dir) {
      const int b = d + dir, edge = std::min(d, b);
      const float v = float(double(t) + h * std::min(cell(newBefore, edge), cell(newAfter, edge)));
      if (!lowerOnly(b, v)) break;
      reached = b;
      if (dir > 0 ? b > hi : b < lo) break;
      t = v;
    }
    // The stencils next to the lowered stretch, all at once.
    if (reached != q) {
      const int from = std::min(q + dir, reached), to = std::max(q + dir, reached);
      F.SetRange(from + 1, to + 1);
      B.SetRange(from - 1, to - 1);
    }
  };
  // The next position >= q in F that is no minimum, up to hi + 1 (else past it).
  const uint64_t* const fw = f.work[1].data();
  auto nextForward = [&](int q) {
    const size_t lastWord = size_t(hi + 1) >> 6;
    size_t i = size_t(q) >> 6;
    if (i > lastWord) return hi + 2;
    uint64_t w = fw[i] & ~markWords[i] & (~uint64_t(0) << (q & 63));
    while (w == 0) {
      if (++i > lastWord) return hi + 2;
      w = fw[i] & ~markWords[i];
    }
    return int(i * 64 + size_t(__builtin_ctzll(w)));
  };
  // Forward: the positions after the first minimum that are no minimum, up to hi + 1.
  const auto forward = [&](int q) {
    if (lower(q, q - 1) && newLine != 0) {
      flags.headWave = true;
      runOn(q, 1);
    }
  };
  // The previous position <= q in B that is no minimum, down to lo - 1 (else -1).
  const uint64_t* const bw = f.work[2].data();
  auto previousBackward = [&](int q) {
    if (q < lo - 1) return -1;
    const size_t firstWord = size_t(lo - 1) >> 6;
    size_t i = size_t(q) >> 6;
    uint64_t w = bw[i] & ~markWords[i] & ((q & 63) == 63 ? ~uint64_t(0) : (uint64_t(2) << (q & 63)) - 1);
    while (w == 0) {
      if (i-- == firstWord) return -1;
      w = bw[i] & ~markWords[i];
    }
    return int(i * 64 + 63 - size_t(__builtin_clzll(w)));
  };
  // Backward: the positions before the last minimum that are no minimum, down to lo - 1.
  const auto backward = [&](int q) {
    if (lower(q, q + 1) && q + 1 > 1 && newLine != 0) {
      flags.headWave = true;
      runOn(q, -1);
    }
  };
  if (first != last) {
    for (int q = nextForward(first + 1); q <= hi + 1; q = nextForward(q + 1)) forward(q);
    for (int q = previousBackward(last - 1); q >= lo - 1; q = previousBackward(q - 1)) backward(q);
    return;
  }
  // With one minimum the forward stencils lower only nodes after it and read
  // only the minimum and nodes after it, the backward ones the same before
  // it; the sets they add to lie on their own sides too. Taken in turns, the
  // two chains of stencils, each waiting on the one before, overlap; every
  // evaluation sees the inputs it sees when one side goes first.
  int qf = nextForward(first + 1), qb = previousBackward(last - 1);
  while (qf <= hi + 1 && qb >= lo - 1) {
    forward(qf);
    backward(qb);
    qf = nextForward(qf + 1);
    qb = previousBackward(qb - 1);
  }
  for (; qf <= hi + 1; qf = nextForward(qf + 1)) forward(qf);
  for (; qb >= lo - 1; qb = previousBackward(qb - 1)) backward(qb);
}

void SweepPodvinPair(TGridSolver& g, bool vertical, int oldLine, int newLine, int lo, int hi, int M,
                     SideFlags& flags) {
  if (vertical)
    SweepPodvinPair<true>(g, oldLine, newLine, lo, hi, M, flags);
  else
    SweepPodvinPair<false>(g, oldLine, newLine, lo, hi, M, flags);
}

// One side of ring k with its head-wave re-sweeps. `c` is the source
// position along the side, `M` the node count along it, `cLine` the source
// position across it and `MLine` the node count across.
void PodvinSide(TGridSolver& g, bool vertical, int newLine, int oldLine, int c, int M, int cLine, int MLine, int k) {
  const int lo = std::max(c - k, 0) + 1, hi = std::min(c + k, M + 1) - 1;
  SideFlags flags;
  SweepPodvinPair(g, vertical, oldLine, newLine, lo, hi, M, flags);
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
        SideFlags sweep;
        SweepPodvinPair(g, vertical, from, to, lo, hi, M, sweep);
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
