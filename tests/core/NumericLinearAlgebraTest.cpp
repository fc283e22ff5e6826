/*
 * Checks LU decomposition, solving, inversion and the projective fit of four point pairs against
 * the oracle, then the degenerate inputs. Matrices and vectors count from index 1, with row and
 * column 0 unused, while the oracle's lines are plain row-major numbers, so the tests convert at
 * that border. LuDecompose replaces the matrix by its factors and fills the pivot list, and
 * LuBackSubstitute needs both, so the two run in this order on the same objects. The singular flag
 * tells whether a result may be used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "NumericOracle.h"
#include "core/NumericLinearAlgebra.h"

namespace {

// Makes an (n + 1) by (n + 1) matrix and shifts each entry by one row and column: for n = 2,
// rowMajor[2] goes to a[2][1]. The size matters too, since the routines are given n separately.
LuMatrix MakeMatrix(int n, const std::vector<double>& rowMajor) {
  LuMatrix a(size_t(n) + 1, std::vector<double>(size_t(n) + 1, 0.0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i + 1][j + 1] = rowMajor[size_t(i * n + j)];
  return a;
}

}  // namespace

TEST(NumericLinearAlgebra, DeterminantInverseAndSolveMatchNumpy) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> dist(-10, 10);
  struct Case {
    int n;
    std::vector<double> a, b;
  };
  std::vector<Case> cases;
  cases.push_back({2, {0, 1, 1, 0}, {3, 4}});                      // needs a row exchange
  cases.push_back({3, {1e-8, 1, 2, 1e6, 3e6, 1, 4, 5, 6}, {1, 2, 3}});  // rows of very different scale
  cases.push_back({3, {0, 0, 2, 0, 3, 0, 4, 0, 0}, {1, 0, 1}});      // two exchanges, zero right-hand side entry
  for (int n : {1, 4, 8, 20}) {
    Case c{n, {}, {}};
    for (int i = 0; i < n * n; ++i) c.a.push_back(dist(gen));
    for (int i = 0; i < n; ++i) c.b.push_back(i == 0 ? 0 : dist(gen));  // leading zero exercises the skip
    cases.push_back(c);
  }
  std::vector<std::string> lines;
  // Each line holds n, then the n * n matrix entries by rows, then the n right-hand side values.
  for (const auto& c : cases)
    lines.push_back(std::to_string(c.n) + " " + oracle::Join(c.a) + " " + oracle::Join(c.b));
  std::vector<std::string> results;
  ASSERT_TRUE(oracle::Run("lu", lines, results));

  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    const int n = c.n;
    std::vector<double> ref = oracle::Numbers(results[k]);
    // The answer holds the determinant, the inverse by rows and the solution: 1 + 4 + 2 = 7
    // numbers for n = 2.
    ASSERT_EQ(ref.size(), size_t(1 + n * n + n));
    LuMatrix a = MakeMatrix(n, c.a);
    PivotList pivots;
    double parity = 0;
    // Starts as true, so a decomposition that never sets the flag fails the check below.
    bool singular = true;
    LuDecompose(a, n, pivots, parity, singular);
    ASSERT_FALSE(singular);
    // The determinant is the product of the diagonal of the factors, with its sign turned by each
    // row exchange. For {0, 1, 1, 0} the diagonal becomes 1, 1 and one exchange makes parity -1,
    // so the determinant is -1.
    double det = parity;
    for (int i = 1; i <= n; ++i) det *= a[i][i];
    EXPECT_NEAR(det, ref[0], 1e-10 * std::fabs(ref[0])) << "n=" << n;
    LuVector b(size_t(n) + 1);
    for (int i = 0; i < n; ++i) b[i + 1] = c.b[size_t(i)];
    // Overwrites the right-hand side with the solution: for the first case (3, 4) becomes (4, 3).
    LuBackSubstitute(a, n, pivots, b);
    // The solution starts after the determinant and the inverse. Adding 1 to the size of the
    // reference keeps the limit usable for entries at or near zero.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i + 1], ref[1 + n * n + i], 1e-9 * (1 + std::fabs(ref[1 + n * n + i]))) << k;

    // A new copy is needed because a now holds the factors instead of the matrix.
    LuMatrix a2 = MakeMatrix(n, c.a), inverse;
    InvertMatrix(a2, inverse, n, singular);
    ASSERT_FALSE(singular);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        EXPECT_NEAR(inverse[i + 1][j + 1], ref[1 + i * n + j], 1e-9 * (1 + std::fabs(ref[1 + i * n + j])))
            << "case " << k << " (" << i << "," << j << ")";
  }
}

TEST(NumericLinearAlgebra, ZeroRowIsSingularAndTiesKeepTheFirstRow) {
  LuMatrix a = MakeMatrix(3, {1, 2, 3, 0, 0, 0, 4, 5, 6});
  const LuMatrix before = a;
  // Filled with nines so that any write to the result of a refused inversion can be seen.
  LuMatrix inverse = MakeMatrix(3, {9, 9, 9, 9, 9, 9, 9, 9, 9});
  const LuMatrix inverseBefore = inverse;
  bool singular = false;
  InvertMatrix(a, inverse, 3, singular);
  EXPECT_TRUE(singular);
  EXPECT_EQ(a, before);
  EXPECT_EQ(inverse, inverseBefore);

  LuMatrix tie = MakeMatrix(2, {2, 1, 2, 1.5});  // both rows scale to candidate 1
  PivotList pivots;
  double parity = 0;
  LuDecompose(tie, 2, pivots, parity, singular);
  EXPECT_FALSE(singular);
  // On a tie the first row stays the pivot, so there is no exchange and parity stays 1. Taking the
  // later row would give pivot 2 and parity -1.
  EXPECT_EQ(pivots[1], 1);
  EXPECT_EQ(parity, 1);

  LuMatrix small = MakeMatrix(2, {1, 0, 0, 1});
  // The rows have indices 0 to 2 only, so n = 3 would reach past their end; the call reports
  // singular instead.
  LuDecompose(small, 3, pivots, parity, singular);  // larger than the matrix
  EXPECT_TRUE(singular);
}

TEST(NumericProjective, FitMatchesNumpyAndMapsThePoints) {
  std::mt19937 gen(9);
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  struct Quad {
    // Index 0 of each list is unused; the corners are 1 to 4, and corner i of (x, y) maps to
    // corner i of (u, v).
    PointQuad x, y, u, v;
  };
  std::vector<Quad> quads;
  quads.push_back({{0, 0, 1, 1, 0}, {0, 0, 0, 1, 1}, {0, 0, 1, 1, 0}, {0, 0, 0, 1, 1}});  // identity
  quads.push_back({{0, 0, 1000, 1000, 0}, {0, 0, 0, 800, 800},
                   {0, 512000.5, 512990.25, 513010, 512020}, {0, 5400000, 5400010, 5400805, 5400790}});
  for (int k = 0; k < 5; ++k) {
    // Moving the corners of the unit square by at most 0.2 never brings three of them onto one
    // line, so the source points always allow a fit.
    Quad q{{0, 0, 1, 1, 0}, {0, 0, 0, 1, 1}, {}, {}};
    for (int i = 1; i <= 4; ++i) {
      q.x[i] += jitter(gen);
      q.y[i] += jitter(gen);
      // The targets are stretched by 3 in x and mirrored and stretched by -2 in y; their own
      // jitter takes the map away from a pure scaling.
      q.u[i] = 3 * q.x[i] + jitter(gen);
      q.v[i] = -2 * q.y[i] + jitter(gen);
    }
    quads.push_back(q);
  }
  std::vector<std::string> lines;
  for (const auto& q : quads) {
    std::vector<double> all;
    // Skips the unused index 0, which leaves 16 numbers a line: four each of x, y, u and v.
    for (const auto* p : {&q.x, &q.y, &q.u, &q.v}) all.insert(all.end(), p->begin() + 1, p->end());
    lines.push_back(oracle::Join(all));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(oracle::Run("fit", lines, results));
  for (size_t k = 0; k < quads.size(); ++k) {
    const Quad& q = quads[k];
    LuMatrix work, workInverse;
    ProjectiveMatrix H{};
    bool singular = true;
    FitProjectiveTransform(work, workInverse, q.x, q.y, q.u, q.v, H, singular);
    ASSERT_FALSE(singular) << k;
    std::vector<double> ref = oracle::Numbers(results[k]);
    // Eight coefficients are free and are compared by rows. The ninth, H[3][3], only fixes the
    // common scale and must be exactly 1.
    const double h[8] = {H[1][1], H[1][2], H[1][3], H[2][1], H[2][2], H[2][3], H[3][1], H[3][2]};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(h[i], ref[size_t(i)], 1e-8 * (1 + std::fabs(ref[size_t(i)]))) << k << " h" << i + 1;
    EXPECT_EQ(H[3][3], 1);
    // A second check that does not need the oracle: the fitted matrix must carry each source
    // corner to its target.
    for (int i = 1; i <= 4; ++i) {
      double u = 0, v = 0;
      ApplyProjectiveTransform(H, q.x[i], q.y[i], u, v);
      EXPECT_NEAR(u, q.u[i], 1e-6 * (1 + std::fabs(q.u[i])));
      EXPECT_NEAR(v, q.v[i], 1e-6 * (1 + std::fabs(q.v[i])));
    }
  }
  LuMatrix work, workInverse;
  ProjectiveMatrix H{};
  bool singular = true;
  // The first quad maps onto itself, so the fit must return the identity, here with a far tighter
  // limit than above.
  FitProjectiveTransform(work, workInverse, quads[0].x, quads[0].y, quads[0].u, quads[0].v, H, singular);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(H[i][j], i == j ? 1 : 0, 1e-15);
}

TEST(NumericProjective, DegeneratePointSetsAreReportedAndHStaysAsItWas) {
  const PointQuad square_x{0, 0, 1, 1, 0}, square_y{0, 0, 0, 1, 1};
  const PointQuad line_x{0, 0, 1, 2, 0}, line_y{0, 0, 1, 2, 1};  // first three collinear
  const PointQuad twice_x{0, 0, 0, 1, 1}, twice_y{0, 0, 0, 1, 0};  // a repeated point
  // The cases are collinear source points, collinear target points and a repeated source point;
  // each of them alone must be enough to refuse the fit.
  struct {
    const PointQuad *x, *y, *u, *v;
  } cases[] = {{&line_x, &line_y, &square_x, &square_y},
               {&square_x, &square_y, &line_x, &line_y},
               {&twice_x, &twice_y, &square_x, &square_y}};
  for (const auto& c : cases) {
    LuMatrix work, workInverse;
    ProjectiveMatrix H{};
    // A marker that shows whether a refused fit has written to H.
    H[1][1] = 42;
    bool singular = false;
    FitProjectiveTransform(work, workInverse, *c.x, *c.y, *c.u, *c.v, H, singular);
    EXPECT_TRUE(singular);
    EXPECT_EQ(H[1][1], 42);
  }

  ProjectiveMatrix affine{};
  affine[1][1] = 2, affine[1][2] = 1, affine[1][3] = 5;
  affine[2][1] = -1, affine[2][2] = 3, affine[2][3] = 7;
  affine[3][3] = 1;
  double u = 0, v = 0;
  // The bottom row is 0, 0, 1, so the divisor is 1: u = 2 * 2 + 1 * 3 + 5 = 12 and v = -1 * 2 + 3
  // * 3 + 7 = 14.
  ApplyProjectiveTransform(affine, 2, 3, u, v);
  EXPECT_EQ(u, 12);
  EXPECT_EQ(v, 14);
  affine[3][3] = 0;  // the point maps to infinity: u and v keep their values
  ApplyProjectiveTransform(affine, 2, 3, u, v);
  EXPECT_EQ(u, 12);
  EXPECT_EQ(v, 14);
}
