// The cell method's sweeps skip the stencils whose input times did not change
// since their pair of lines was last swept. Here the engine is held against
// the plain rings (every minimum, every stencil, every sweep in full), bit
// for bit, on media where ties, head waves and long re-sweeps decide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

#include "GridFixture.h"
#include "modelling/engines/GridSolvers.h"

using namespace gtest_grid;

namespace {

// The plain rings, as the cell method describes them.
class PlainPodvin {
 public:
  explicit PlainPodvin(TGridSolver& g) : g_(g) {}

  void Run() {
    InitialisePodvinSquare(g_);
    for (int k = 3; Ring(k); ++k) {
    }
  }

 private:
  struct Node {
    int x, z;
  };
  struct Flags {
    bool changed = false, headWave = false;
  };
  static Node At(bool vertical, int line, int pos) { return vertical ? Node{line, pos} : Node{pos, line}; }
  double Cell(int i, int j) const { return g_.s(std::clamp(i, 0, g_.NodesX() + 1), std::clamp(j, 0, g_.NodesZ() + 1)); }
  double EdgeSlowness(int ax, int az, int bx, int bz) const {
    if (az == bz) return std::min(Cell(std::min(ax, bx), az - 1), Cell(std::min(ax, bx), az));
    return std::min(Cell(ax - 1, std::min(az, bz)), Cell(ax, std::min(az, bz)));
  }
  // Lowers node b of `line` by the edge from node a of `from`; true when it did.
  bool Transmit(bool vertical, int from, int a, int line, int b) {
    const Node o = At(vertical, from, a), n = At(vertical, line, b);
    const float v = float(double(g_.t(o.x, o.z)) + g_.h * EdgeSlowness(o.x, o.z, n.x, n.z));
    if (!(v < g_.t(n.x, n.z))) return false;
    g_.t(n.x, n.z) = v;
    return true;
  }
  // The cell stencil for N from D, candidate by candidate in the engine's
  // arithmetic (Q1 in N's column when q1InColumn), dividing by 2h always.
  TPodvinCell CellStencil(Node n, Node d, bool q1InColumn) const {
    const int cx = std::min(n.x, d.x), cz = std::min(n.z, d.z);
    const double s = Cell(cx, cz), h = g_.h;
    const double acrossColumn = Cell(cx == n.x ? n.x - 1 : n.x, cz), acrossRow = Cell(cx, cz == n.z ? n.z - 1 : n.z);
    const double b = q1InColumn ? acrossColumn : acrossRow, a = q1InColumn ? acrossRow : acrossColumn;
    const double t1 = q1InColumn ? g_.t(n.x, d.z) : g_.t(d.x, n.z), t2 = q1InColumn ? g_.t(d.x, n.z) : g_.t(n.x, d.z);
    const double t0 = g_.t(d.x, d.z);
    double c[6] = {999999.0, 999999.0, 999999.0, 999999.0, 999999.0, 999999.0};
    if (t1 > g_.Tau && t2 > g_.Tau && !CircularWavefrontStencil(s, t2, t1, t0, h, g_.CircularFitLimit, c[0])) {
      if (t1 - t0 >= 0 && t1 - t0 <= 0.7071068 * (h * s))
        c[1] = t1 + std::sqrt((h * s) * (h * s) - (t1 - t0) * (t1 - t0));
      if (t2 - t0 >= 0 && t2 - t0 <= 0.7071068 * (h * s))
        c[2] = t2 + std::sqrt((h * s) * (h * s) - (t2 - t0) * (t2 - t0));
    }
    c[3] = t1 + h * std::min(s, b);
    c[4] = t2 + h * std::min(s, a);
    c[5] = t0 + 1.4142135 * h * s;
    // The first of the smallest: a later candidate wins only when strictly smaller.
    const auto best = std::min_element(std::begin(c), std::end(c)) - std::begin(c);
    return {c[best], (best == 3 && b != s) || (best == 4 && a != s)};
  }
  bool Lower(bool vertical, int oldLine, int newLine, int q, int from, Flags& f) {
    const TPodvinCell r = CellStencil(At(vertical, newLine, q), At(vertical, oldLine, from), vertical);
    const Node n = At(vertical, newLine, q);
    if (!(float(r.value) < g_.t(n.x, n.z))) return false;
    g_.t(n.x, n.z) = float(r.value);
    f.changed = true;
    return r.headWave;
  }
  void Sweep(bool vertical, int oldLine, int newLine, int lo, int hi, int M, Flags& f) {
    MarkSideMinima(g_, vertical, oldLine, lo, hi);
    const auto& marks = g_.Marks;
    for (int p = lo; p <= hi; ++p)
      if (marks[size_t(p)]) Transmit(vertical, oldLine, p, newLine, p);
    for (int p = lo; p <= hi; ++p) {
      if (!marks[size_t(p)]) continue;
      while (p <= hi && !marks[size_t(p + 1)]) {
        if (Lower(vertical, oldLine, newLine, p + 1, p, f) && newLine != 0) {
          f.headWave = true;
          for (int d = p + 1; d <= M; ++d)
            if (!Transmit(vertical, newLine, d, newLine, d + 1) || d + 1 > hi) break;
        }
        ++p;
      }
    }
    for (int p = hi; p >= lo; --p) {
      if (!marks[size_t(p)]) continue;
      while (p >= lo && !marks[size_t(p - 1)]) {
        if (Lower(vertical, oldLine, newLine, p - 1, p, f) && p > 1 && newLine != 0) {
          f.headWave = true;
          for (int d = p - 1;; --d)
            if (!Transmit(vertical, newLine, d, newLine, d - 1) || d - 1 < lo) break;
        }
        --p;
      }
    }
  }
  void Side(bool vertical, int newLine, int oldLine, int c, int M, int cLine, int MLine, int k) {
    const int lo = std::max(c - k, 0) + 1, hi = std::min(c + k, M + 1) - 1;
    Flags flags;
    Sweep(vertical, oldLine, newLine, lo, hi, M, flags);
    if (g_.Iterations <= 0 || !flags.headWave) return;
    int line = newLine, i = 1, e = newLine > cLine ? 1 : -1;
    bool passHead = false, passChanged = false;
    do {
      ++i;
      e = -e;
      const int f = std::clamp(cLine + (k - 1) * e, 1, MLine);
      passHead = passChanged = false;
      int nextLine = line;
      if (line != f) {
        for (int l = 0;; ++l) {
          const int from = line + l * e, to = line + (l + 1) * e;
          if (to < 0 || to > MLine + 1) break;
          Flags sweep;
          Sweep(vertical, from, to, lo, hi, M, sweep);
          if (sweep.headWave) nextLine = to, passHead = true;
          if (sweep.changed) passChanged = true;
          if (to == f || !sweep.changed) break;
        }
      }
      line = nextLine;
    } while (i < g_.Iterations && passHead && passChanged);
  }
  bool Ring(int k) {
    const int nx = g_.NodesX(), nz = g_.NodesZ(), x0 = g_.x0, z0 = g_.z0;
    bool any = false;
    if (x0 + k <= nx + 1) Side(true, x0 + k, x0 + k - 1, z0, nz, x0, nx, k), any = true;
    if (x0 - k >= 0) Side(true, x0 - k, x0 - k + 1, z0, nz, x0, nx, k), any = true;
    if (z0 + k <= nz + 1) Side(false, z0 + k, z0 + k - 1, x0, nx, z0, nz, k), any = true;
    if (z0 - k >= 0) Side(false, z0 - k, z0 - k + 1, x0, nx, z0, nz, k), any = true;
    return any;
  }

  TGridSolver& g_;
};

// Differing nodes between the engine and the plain rings on one medium.
size_t DifferingNodes(int nodesX, int nodesZ, int x0, int z0, int iterations, int fitLimit, const NodeValue& slowness) {
  const TTravelTimeGrid fast = SolveGrid(nodesX, nodesZ, 1.0, slowness, x0, z0, true, fitLimit, iterations);
  GridPass plain(nodesX, nodesZ, 1.0, slowness, x0, z0, fitLimit, iterations);
  PlainPodvin(plain.g).Run();
  const std::vector<float>& T = plain.T.Values;
  size_t differing = 0;
  for (size_t i = 0; i < T.size(); ++i)
    if (std::memcmp(&fast.Values[i], &T[i], sizeof(float)) != 0) ++differing;
  return differing;
}

struct Medium {
  const char* name;
  int nodesX, nodesZ, x0, z0, iterations, fitLimit;
  NodeValue slowness;
};

TEST(PodvinSweeps, EveryTimeAsThePlainRingsGiveIt) {
  std::mt19937 gen(76);
  std::vector<float> levels(size_t(70 * 55));
  // Three slownesses only: equal times, equal candidates and equal minima everywhere.
  for (float& v : levels) v = float(1 + gen() % 3) * 0.25f;
  auto noise = [&](int i, int j) { return double(levels[size_t((i - 1) * 55 + j - 1)]); };
  std::vector<float> wideLevels(size_t(150 * 140));
  for (float& v : wideLevels) v = float(1 + gen() % 3) * 0.25f;
  auto wideNoise = [&](int i, int j) { return double(wideLevels[size_t((i - 1) * 140 + j - 1)]); };
  auto layered = [](int, int j) { return j < 12 ? 1.0 / 1000 : j < 20 ? 1.0 / 2500 : 1.0 / 1800; };
  auto gradient = [](int i, int j) {
    double v = 1500.0 + 30.0 * (j - 1);
    if (i >= 24 && i < 36 && j >= 30 && j < 42) v *= 1.2;
    return 1.0 / v;
  };
  const Medium media[] = {
      {"gradient with a faster block", 60, 60, 30, 1, 1, 40, gradient},
      {"gradient, source off the middle", 70, 50, 9, 20, 1, 40, gradient},
      {"slow over fast over medium", 80, 40, 11, 1, 1, 40, layered},
      {"layers, three re-sweep passes", 80, 40, 70, 1, 3, 40, layered},
      {"layers, no re-sweeps", 80, 40, 40, 5, 0, 40, layered},
      {"layers, fit limit 1", 64, 48, 32, 24, 2, 1, layered},
      {"fast over slow", 50, 60, 25, 1, 1, 40, [](int, int j) { return j < 30 ? 1.0 / 3000 : 1.0 / 1000; }},
      {"three-level noise", 70, 55, 35, 27, 1, 40, noise},
      {"three-level noise, corner source", 70, 55, 1, 1, 4, 40, noise},
      {"homogeneous, corner source", 40, 30, 40, 30, 1, 40, [](int, int) { return 0.5; }},
      // Lines of several 64-bit words: the sets and the head-wave runs cross word ends.
      {"gradient with a faster block, long lines", 200, 170, 100, 1, 1, 40, gradient},
      {"three-level noise, long lines", 150, 140, 75, 70, 2, 40, wideNoise},
  };
  for (const Medium& m : media)
    EXPECT_EQ(DifferingNodes(m.nodesX, m.nodesZ, m.x0, m.z0, m.iterations, m.fitLimit, m.slowness), 0u) << m.name;
}

// Random blocks of a fast and a slow slowness: head waves everywhere, minima
// that come and go between the sweeps of a pair, ranges that grow.
TEST(PodvinSweeps, RandomBlockMediaAsThePlainRingsGiveThem) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    std::mt19937 gen(seed);
    const int nx = 20 + int(gen() % 50), nz = 20 + int(gen() % 50);
    const int x0 = 1 + int(gen() % uint32_t(nx)), z0 = 1 + int(gen() % uint32_t(nz));
    const int iterations = int(gen() % 5), fitLimit = gen() % 3 == 0 ? 1 + int(gen() % 3) : 40;
    const int bx = 1 + int(gen() % 5), bz = 1 + int(gen() % 5);
    const float fast = 0.1f + float(gen() % 10) * 0.1f;
    const uint32_t share = 2 + gen() % 5;
    std::vector<float> blocks(size_t(100 * 100));
    for (float& v : blocks) v = gen() % share == 0 ? fast : 1.0f;
    const NodeValue slowness = [&](int i, int j) { return double(blocks[size_t(((i - 1) / bx) * 100 + (j - 1) / bz)]); };
    ASSERT_EQ(DifferingNodes(nx, nz, x0, z0, iterations, fitLimit, slowness), 0u) << "seed " << seed;
  }
}

// A solver kept for a second shot starts its sweeps afresh.
TEST(PodvinSweeps, ASecondShotOfTheSameSolverIsTheFirstShotAgain) {
  GridPass pass(40, 30, 1.0, [](int, int j) { return j < 10 ? 1.0 : 0.4; }, 5, 1);
  std::vector<float> first[2];
  for (int shot = 0; shot < 4; ++shot) {
    pass.g.x0 = shot % 2 == 0 ? 5 : 33;
    pass.g.Tau = 2.83 * pass.S.At(pass.g.x0, pass.g.z0);
    pass.T.Values.assign(pass.S.Values.size(), kNoTravelTime);
    RunExpandingSquare(pass.g, true);
    if (shot < 2)
      first[shot] = pass.T.Values;
    else
      EXPECT_EQ(pass.T.Values, first[shot % 2]) << shot;
  }
}

// The times of the cell method, bit for bit, as recorded from the engine
// before its sweeps were tuned for speed: a hash of every shot's grid (border
// included) per medium, beside the plain rings. Sizes down to one node
// wide, steps whose 2h is and is not a power of two, strong contrasts and
// slow zones, sources in corners, on edges and inside, several shots of one
// solver, and times set before the pass (a reflection's second pass).
uint64_t Fnv(uint64_t hash, const std::vector<float>& values) {
  for (const float v : values) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int k = 0; k < 4; ++k) hash = (hash ^ ((bits >> (8 * k)) & 0xffu)) * 0x100000001b3ull;
  }
  return hash;
}

struct Shot {
  int x0, z0;
};

struct Case {
  const char* name;
  int nodesX, nodesZ;
  double h;
  int iterations, fitLimit;
  NodeValue slowness;
  std::vector<Shot> shots;
  uint64_t hash;
  bool preset = false;  // a dipping line of nodes holds times before each pass
};

// The dipping line of a second pass: column i at row nodesZ * 2 / 3 - i / 4,
// its time the distance along it plus 3.
void PresetLine(TTravelTimeGrid& T) {
  for (int i = 1; i <= T.NodesX; ++i) {
    const int j = std::clamp(T.NodesZ * 2 / 3 - i / 4, 1, T.NodesZ);
    T.At(i, j) = float(3 + 0.75 * i);
  }
}

TEST(PodvinSweeps, TimesOfVariedMediaKeepTheirBits) {
  std::mt19937 gen(1103);
  std::vector<float> levels(size_t(130 * 70));
  for (float& v : levels) v = float(1 + gen() % 3) * 0.25f;
  auto noise = [&](int i, int j) { return double(levels[size_t((i - 1) * 70 + j - 1)]); };
  auto homogeneous = [](int, int) { return 0.4; };
  // The bench's medium: velocity growing with depth, a block 20 % faster.
  auto gradient = [](int n) {
    return [n](int i, int j) {
      double v = 1500.0 + 1.5 * (j - 1) * (2000.0 / n);
      if (i - 1 >= 0.4 * n && i - 1 < 0.6 * n && j - 1 >= 0.5 * n && j - 1 < 0.7 * n) v *= 1.2;
      return 1.0 / (v * 0.001);
    };
  };
  // Ten to one: slow over fast over slow.
  auto sandwich = [](int, int j) { return j < 15 ? 1.0 : j < 22 ? 0.1 : 0.6; };
  // A slow lens inside a gradient, and a node of no velocity in it.
  auto lens = [](int i, int j) {
    if (i == 30 && j == 20) return 100000.0;
    const double r = std::hypot(i - 32.0, j - 24.0);
    return (r < 9 ? 2.5 : 1.0) / (1.0 + 0.02 * j);
  };
  auto waves = [](int i, int j) { return 0.5 + 0.3 * std::sin(0.21 * i) * std::cos(0.17 * j); };
  const Case cases[] = {
      {"one column", 1, 40, 1.0, 1, 40, homogeneous, {{1, 1}, {1, 40}, {1, 17}}, 0xba83c6241a2018aeull},
      {"one row", 40, 1, 1.0, 1, 40, sandwich, {{20, 1}, {1, 1}}, 0x31cfe768aa25f0ecull},
      {"one node", 1, 1, 1.0, 1, 40, homogeneous, {{1, 1}}, 0x28c7282ff9e0bf95ull},
      {"two columns of noise", 2, 50, 0.5, 2, 40, noise, {{2, 25}, {1, 1}}, 0x8283a5d5699be5a1ull},
      {"bench medium, source on top", 120, 90, 1.0, 1, 40, gradient(120), {{60, 1}}, 0x7b418b1eb98e258aull},
      {"bench medium, step 0.3", 90, 120, 0.3, 1, 40, gradient(120), {{45, 1}, {90, 120}}, 0x9b744b5f07f6c949ull},
      {"bench medium, step 2.5, corner and edge", 100, 70, 2.5, 2, 40, gradient(100), {{1, 1}, {100, 35}},
       0x80cf9d97b90a802cull},
      {"ten to one layers, re-sweeps", 90, 40, 1.0, 4, 40, sandwich, {{10, 1}, {80, 30}}, 0x9375b6cbdfed657aull},
      {"ten to one layers, no re-sweeps", 90, 40, 1.0, 0, 40, sandwich, {{45, 5}}, 0x39da063b476ee3baull},
      {"slow lens, source inside", 64, 50, 1.0, 1, 40, lens, {{32, 24}, {5, 45}}, 0xba6600177dab2851ull},
      {"slow lens, fit limit 1", 64, 50, 0.25, 2, 1, lens, {{40, 10}}, 0x91a08877f0254d85ull},
      {"noise, corners and edges", 130, 70, 1.0, 3, 40, noise, {{1, 1}, {130, 70}, {1, 35}, {65, 70}, {130, 1}},
       0x47f1ed115ac44ab5ull},
      {"smooth waves", 110, 100, 1.0, 1, 40, waves, {{55, 50}}, 0xb5ed2e1166014eb6ull},
      {"bench medium, lines of several words", 300, 260, 1.0, 1, 40, gradient(300), {{150, 1}}, 0xf953466afa81ce5eull},
      {"second pass over a dipping line", 80, 60, 1.0, 1, 40, gradient(80), {{40, 1}, {12, 30}}, 0x14c53a7822f8e8b6ull,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridPass fast(c.nodesX, c.nodesZ, c.h, c.slowness, c.shots[0].x0, c.shots[0].z0, c.fitLimit, c.iterations);
    GridPass plain(c.nodesX, c.nodesZ, c.h, c.slowness, c.shots[0].x0, c.shots[0].z0, c.fitLimit, c.iterations);
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const Shot& shot : c.shots) {
      for (GridPass* pass : {&fast, &plain}) {
        pass->g.x0 = shot.x0;
        pass->g.z0 = shot.z0;
        pass->g.Tau = 2.83 * c.h * pass->S.At(shot.x0, shot.z0);
        pass->T.Values.assign(pass->S.Values.size(), kNoTravelTime);
        if (c.preset) PresetLine(pass->T);
      }
      RunExpandingSquare(fast.g, true);  // one solver for all shots, as the engine's callers keep it
      PlainPodvin(plain.g).Run();
      EXPECT_EQ(std::memcmp(fast.T.Values.data(), plain.T.Values.data(), fast.T.Values.size() * sizeof(float)), 0)
          << "shot " << shot.x0 << "," << shot.z0;
      hash = Fnv(hash, fast.T.Values);
    }
    EXPECT_EQ(hash, c.hash) << std::hex << "0x" << hash;
  }
}

}  // namespace
