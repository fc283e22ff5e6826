#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "GridFixture.h"
#include "modelling/engines/GridSolvers.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"

using namespace gtest_grid;

namespace {

struct SolverCase {
  const char* name;
  bool podvin;
};
const SolverCase kSolvers[] = {{"vidale", false}, {"podvin", true}};

TEST(GridSolver, HomogeneousNeighboursOfTheSource) {
  const double h = 2, s = 0.25;
  for (const SolverCase& c : kSolvers) {
    SCOPED_TRACE(c.name);
    const TTravelTimeGrid T = SolveGrid(11, 9, h, [&](int, int) { return s; }, 6, 5, c.podvin);
    struct Node {
      int dx, dz;
      double expected;
    };
    const Node nodes[] = {{1, 0, h * s},     {-1, 0, h * s},    {0, 1, h * s},        {0, -1, h * s},
                          {2, 0, 2 * h * s}, {-2, 0, 2 * h * s}, {0, 2, 2 * h * s},   {0, -2, 2 * h * s},
                          {1, 1, std::sqrt(2.0) * h * s},       {-1, -1, std::sqrt(2.0) * h * s}};
    for (const Node& n : nodes) EXPECT_NEAR(T.At(6 + n.dx, 5 + n.dz), n.expected, 1e-6) << n.dx << "," << n.dz;
    EXPECT_EQ(T.At(6, 5), 0.0f);
  }
}

// A source in column 1 or in a corner: every node, the border included, gets
// a time close to the straight-line time.
TEST(GridSolver, SourceOnTheEdgeOrInACorner) {
  struct Case {
    int x0, z0;
  };
  const Case cases[] = {{1, 8}, {1, 1}, {20, 15}, {20, 1}, {1, 15}};
  for (const SolverCase& c : kSolvers)
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(c.name) + " source " + std::to_string(k.x0) + "," + std::to_string(k.z0));
      const TTravelTimeGrid T = SolveGrid(20, 15, 1.0, [](int, int) { return 1.0; }, k.x0, k.z0, c.podvin);
      for (int i = 0; i <= 21; ++i)
        for (int j = 0; j <= 16; ++j) {
          const float t = T.At(i, j);
          ASSERT_LT(t, kNoTravelTime) << i << "," << j;
          const double r = std::hypot(std::clamp(i, 0, 21) - k.x0, std::clamp(j, 0, 16) - k.z0);
          ASSERT_NEAR(t, r, 0.08 * r + 0.6) << i << "," << j;
        }
    }
}

TEST(GridSolver, CircularStencil) {
  double r = -1;
  // Plane fit through the source corner: r = 0, the diagonal time.
  ASSERT_TRUE(CircularWavefrontStencil(1.0, 1.0, 1.0, 0.0, 1.0, 40, r));
  EXPECT_NEAR(r, std::sqrt(2.0), 1e-12);
  // N at (x, z) from a point source at (0, 0), with A = (x - 1, z),
  // B = (x, z - 1) and D = (x - 1, z - 1): the fitted r lies dD from D, so a
  // limit of one increment admits only a D within one increment of the source.
  struct Case {
    int x, z, limit;
    bool fits;
  };
  const Case cases[] = {
      {2, 2, 40, true}, {2, 2, 1, false}, {5, 3, 40, true}, {5, 3, 1, false},
      {1, 1, 1, true},   // D on the source
      {2, 1, 1, false},  // dD exactly one increment: not strictly within
  };
  for (const Case& c : cases) {
    double out = -7;
    const double tA = std::hypot(c.x - 1, c.z), tB = std::hypot(c.x, c.z - 1), tD = std::hypot(c.x - 1, c.z - 1);
    EXPECT_EQ(CircularWavefrontStencil(1.0, tA, tB, tD, 1.0, c.limit, out), c.fits) << c.x << "," << c.z;
    EXPECT_NEAR(out, c.fits ? std::hypot(c.x, c.z) : -7.0, 1e-9) << c.x << "," << c.z;
  }
  // Neighbour times less than an increment/sqrt(2) apart: a <= 0.
  EXPECT_FALSE(CircularWavefrontStencil(1.0, std::hypot(30, 31), std::hypot(31, 30), std::hypot(30, 30), 1.0, 40, r));
}

// Where 2h is a power of two the stencil multiplies by its exact reciprocal
// instead of dividing by it: the same bits for times near and far, steps fine
// and coarse; other steps keep the division.
TEST(GridSolver, CircularStencilByTheExactHalfReciprocal) {
  EXPECT_EQ(ExactHalfReciprocal(1.0), 0.5);
  EXPECT_EQ(ExactHalfReciprocal(0.25), 2.0);
  EXPECT_EQ(ExactHalfReciprocal(3.0), 0.0);
  EXPECT_EQ(ExactHalfReciprocal(0.1), 0.0);
  EXPECT_EQ(ExactHalfReciprocal(0.0), 0.0);
  EXPECT_EQ(ExactHalfReciprocal(-1.0), 0.0);
  EXPECT_EQ(ExactHalfReciprocal(std::ldexp(1.0, -1074)), 0.0);  // 1 / (2h) would overflow
  EXPECT_EQ(ExactHalfReciprocal(std::ldexp(1.0, 1000)), std::ldexp(1.0, -1001));
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int fits = 0;
  for (double h : {1.0, 0.5, 0.125, 2.0, 8.0, std::ldexp(1.0, -20)}) {
    const double half = ExactHalfReciprocal(h);
    ASSERT_NE(half, 0.0) << h;
    for (int k = 0; k < 20000; ++k) {
      // A point source at a random distance, the three neighbours of N on the grid of step h.
      const double s = 0.2 + unit(gen), x = h * (1 + 30 * unit(gen)), z = h * (1 + 30 * unit(gen));
      const double jitter = k % 2 ? 0.0 : h * s * 1e-3 * (unit(gen) - 0.5);
      const double tA = s * std::hypot(x - h, z) + jitter, tB = s * std::hypot(x, z - h),
                   tD = s * std::hypot(x - h, z - h);
      double divided = -1, multiplied = -2;
      const bool byDivision = CircularWavefrontStencil(s, tA, tB, tD, h, 40, divided);
      const bool byReciprocal = CircularWavefrontStencil(s, tA, tB, tD, h, 40, multiplied, half);
      ASSERT_EQ(byDivision, byReciprocal) << h << " " << k;
      if (byDivision) {
        ++fits;
        ASSERT_EQ(std::bit_cast<uint64_t>(divided), std::bit_cast<uint64_t>(multiplied)) << h << " " << k;
      }
    }
  }
  EXPECT_GT(fits, 100000);
}

// A 3 x 3 grid whose slowness and times the test sets node by node.
struct Scratch {
  TTravelTimeGrid S, T;
  TGridSolver g;
  explicit Scratch(double s) {
    S.NodesX = T.NodesX = 3;
    S.NodesZ = T.NodesZ = 3;
    S.Values.assign(25, float(s));
    T.Values.assign(25, kNoTravelTime);
    g.S = &S;
    g.T = &T;
    g.h = 1;
  }
};

// Fall-backs choose the candidate closest to tD; an earlier one keeps ties.
TEST(GridSolver, FallbackCandidatesClosestToTDEarlierWins) {
  struct Case {
    const char* name;
    float tA, tB, tD;
    float s, sA, sB, sD;
    bool corner;
    double expected;
  };
  // N = (2, 2), A = (1, 2), B = (2, 1), D = (1, 1). With s = 0 the square
  // roots are never real and the candidates are exact: corner c0 = tD +
  // 0.707107 (s + sD), c1 = tB + 0.5 (s + sB), c2 = tA + 0.5 (s + sA); edge
  // c0 = tD + 0.5 (s + sD), c1 = tB + 0.707107 (s + sB), c2 = tA + 0.707107 (s + sA).
  const Case cases[] = {
      {"corner: B nearer", 9, 2.5f, 2, 0, 0, 0, 100, true, 2.5},
      {"corner: A nearer", 2.5f, 9, 2, 0, 0, 0, 100, true, 2.5},
      {"corner: A and B equally near, B first", 1, 3, 2, 0, 0, 0, 100, true, 3},
      {"corner: D nearest", 1, 3, 2, 0, 0, 0, 1, true, 2 + 0.707107},
      {"edge: A and B equally near, B first", 1, 3, 2, 0, 0, 0, 100, false, 3},
      {"edge: D nearest", 1, 3, 2, 0, 0, 0, 1, false, 2.5},
      {"edge: A nearer", 2.25f, 5, 2, 0, 0, 0, 100, false, 2.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch x(1.0);
    x.g.CircularFitLimit = 40;
    x.T.At(1, 2) = c.tA;
    x.T.At(2, 1) = c.tB;
    x.T.At(1, 1) = c.tD;
    x.S.At(2, 2) = c.s;
    x.S.At(1, 2) = c.sA;
    x.S.At(2, 1) = c.sB;
    x.S.At(1, 1) = c.sD;
    const double v = c.corner ? VidaleCornerStencil(x.g, 2, 2, 1, 2, 2, 1, 1, 1)
                              : VidaleEdgeStencil(x.g, 2, 2, 1, 2, 2, 1, 1, 1);
    EXPECT_NEAR(v, c.expected, 1e-12);
  }
}

TEST(GridSolver, CellStencilEqualCandidatesEarlierWins) {
  // t1 + h s and t0 + 1.4142135 h s are the same double for these singles.
  const double s = 3.814697265625;
  const float t1 = 1.580099105834961f;
  ASSERT_EQ(double(t1) + s, 1.4142135 * s);
  struct Case {
    float b;
    bool headWave;
  };
  for (const Case c : {Case{float(s), false}, Case{5.0f, true}}) {
    Scratch x(s);
    x.g.Tau = 100;  // near the source: edge and diagonal candidates only
    x.T.At(1, 1) = 0;     // D
    x.T.At(2, 1) = t1;    // Q1, in N's column
    x.T.At(1, 2) = 100;   // Q2
    x.S.At(2, 1) = c.b;   // the other cell of the edge N-Q1
    const TPodvinCell r = PodvinCellStencil(x.g, 2, 2, 1, 1, true);
    EXPECT_EQ(r.value, double(t1) + s);
    EXPECT_EQ(r.headWave, c.headWave) << c.b;
  }
}

TEST(GridSolver, EqualNeighboursAreBothMinima) {
  Scratch x(1.0);
  x.S.NodesX = x.T.NodesX = 3;
  // Old line: column 1, rows 1..3 hold 2, 2, 5.
  x.T.At(1, 1) = 2;
  x.T.At(1, 2) = 2;
  x.T.At(1, 3) = 5;
  MarkSideMinima(x.g, true, 1, 1, 3);
  EXPECT_EQ(x.g.Marks[1], 1);
  EXPECT_EQ(x.g.Marks[2], 1);
  EXPECT_EQ(x.g.Marks[3], 0);
  EXPECT_EQ(x.g.Marks[0], 0);
  EXPECT_EQ(x.g.Marks[4], 0);
}

// With the circular fit limited to one increment the plane formula decides:
// the times change, and both stay close to the distance.
TEST(GridSolver, CircularFitLimitOne) {
  const TTravelTimeGrid wide = SolveGrid(41, 41, 1.0, [](int, int) { return 1.0; }, 21, 21, false, 40);
  const TTravelTimeGrid narrow = SolveGrid(41, 41, 1.0, [](int, int) { return 1.0; }, 21, 21, false, 1);
  int differ = 0;
  for (int i = 1; i <= 41; ++i)
    for (int j = 1; j <= 41; ++j) {
      if (wide.At(i, j) != narrow.At(i, j)) ++differ;
      const double r = std::hypot(i - 21, j - 21);
      EXPECT_NEAR(narrow.At(i, j), r, 0.05 * r + 0.1);
    }
  EXPECT_GT(differ, 100);
}

class GridOracle : public ::testing::Test {
 protected:
  std::string Check(const std::string& mode, const TTravelTimeGrid& T, double h, int x0, int z0, double tol,
                    int near, std::vector<std::string> extra) {
    const std::string times = (folder_ / "times.bin").string();
    WriteInnerNodes(times, T);
    std::vector<std::string> args = {mode, times, std::to_string(T.NodesX), std::to_string(T.NodesZ),
                                     std::to_string(h), std::to_string(x0), std::to_string(z0), std::to_string(tol),
                                     std::to_string(near)};
    args.insert(args.end(), extra.begin(), extra.end());
    const ScriptResult r = RunTestScript("grid_traveltime_oracle.py", args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  }
  void SetUp() override { std::filesystem::create_directories(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_ = UniqueTempPath("grid-oracle");
};

// The cell method uses only edge and diagonal paths within 2.83 increments of
// the source; the 0.2 increments it loses there stay with every later time,
// so it reaches 1 % only beyond 25 nodes.
struct OracleCase {
  const char* name;
  bool podvin;
  int near;
};
const OracleCase kOracleCases[] = {{"vidale", false, 10}, {"podvin", true, 25}};

TEST_F(GridOracle, HomogeneousRaster) {
  const double h = 5, s = 1.0 / 2000;
  for (const OracleCase& c : kOracleCases) {
    SCOPED_TRACE(c.name);
    const TTravelTimeGrid T = SolveGrid(101, 81, h, [&](int, int) { return s; }, 40, 30, c.podvin);
    Check("homogeneous", T, h, 40, 30, 0.01, c.near, {std::to_string(s)});
  }
}

TEST_F(GridOracle, LinearVelocityGradient) {
  const double h = 2, v0 = 1000, g = 5;  // 1000 m/s at the top, 2000 m/s at 200 m
  for (const OracleCase& c : kOracleCases) {
    SCOPED_TRACE(c.name);
    const TTravelTimeGrid T =
        SolveGrid(151, 101, h, [&](int, int j) { return 1.0 / (v0 + g * (j - 1) * h); }, 40, 1, c.podvin);
    Check("gradient", T, h, 40, 1, 0.02, c.near, {std::to_string(v0), std::to_string(g)});
  }
}

// The source near the left edge sends the head wave through the right sides
// of the rings, near the right edge through the left sides, whose re-sweeps
// must run back towards the source as well.
TEST_F(GridOracle, PodvinHeadWaveAlongAFastLayer) {
  const double h = 1, v1 = 1000, v2 = 2500, thick = 10;
  for (int x0 : {11, 191})
    for (int iterations : {1, 3}) {
      SCOPED_TRACE(std::to_string(x0) + " " + std::to_string(iterations));
      const TTravelTimeGrid T = SolveGrid(
          201, 41, h, [&](int, int j) { return (j - 1) * h < thick ? 1.0 / v1 : 1.0 / v2; }, x0, 1, true, 40,
          iterations);
      Check("headwave", T, h, x0, 1, 0.02, 10, {std::to_string(v1), std::to_string(v2), std::to_string(thick)});
    }
}

TEST_F(GridOracle, FasterBlockAgreesWithDijkstra) {
  const double h = 1, s = 1.0 / 1000;
  auto slowness = [&](int i, int j) { return (i > 30 && i <= 60 && j > 25 && j <= 55) ? s / 1.2 : s; };
  const std::string slow = (folder_ / "slowness.bin").string();
  TTravelTimeGrid S;
  S.NodesX = 91;
  S.NodesZ = 81;
  S.Values.assign(size_t(93) * 83, 0.0f);
  for (int i = 1; i <= 91; ++i)
    for (int j = 1; j <= 81; ++j) S.At(i, j) = float(slowness(i, j));
  WriteInnerNodes(slow, S);
  for (const SolverCase& c : kSolvers) {
    SCOPED_TRACE(c.name);
    const TTravelTimeGrid T = SolveGrid(91, 81, h, slowness, 10, 40, c.podvin);
    Check("dijkstra", T, h, 10, 40, 0.03, 10, {slow});
  }
}

}  // namespace
