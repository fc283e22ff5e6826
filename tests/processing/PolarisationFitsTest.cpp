// Polarisation analysis against numpy.linalg.eigh, and the line fits against
// scipy.stats.linregress.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "TransformTestSupport.h"
#include "processing/LineFits.h"
#include "processing/Polarisation.h"

namespace {

// Samples count from 1, as the routines under test expect; element 0 and all beyond n stay 0. The
// array is held on the heap, and n is not checked against its size.
std::unique_ptr<FilterArray> Trace(std::function<float(int)> f, int n) {
  auto t = std::make_unique<FilterArray>();
  t->fill(0);
  for (int i = 1; i <= n; ++i) (*t)[size_t(i)] = f(i);
  return t;
}

TEST(Polarisation, JacobiEigenMatchesNumpy) {
  for (int n : {2, 3, 5, 9}) {
    // The order serves as the seed, so each run sees the same matrices.
    const std::vector<float> r = ttest::RandomValues(size_t(n * n), uint32_t(n));
    TPolarisationMatrix a{}, v{};
    TPolarisationVector d{};
    // The reference takes one flat list: the order first, then the matrix row by row.
    std::vector<double> in{double(n)};
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        // Adding the mirrored element makes the matrix symmetric, which the Jacobi method
        // requires.
        a[i][j] = 0.01f * (r[size_t((i - 1) * n + j - 1)] + r[size_t((j - 1) * n + i - 1)]);
        // The rounded float is passed on, so both sides solve exactly the same matrix.
        in.push_back(a[i][j]);
      }
    int32_t rotations = 0, order = n;
    JacobiEigen(a, v, d, rotations, order);
    // Values are compared by position below, so they must be sorted first; the vectors move along
    // with them.
    SortEigenDescending(v, d, order);
    EXPECT_GT(rotations, 0);
    const std::vector<double> expected = ttest::Transformed("eigh", in);
    // The reply holds n values followed by n * n vector components, and the indexing below relies
    // on that size.
    ASSERT_EQ(expected.size(), size_t(n + n * n));
    for (int k = 1; k <= n; ++k) {
      EXPECT_NEAR(d[k], expected[size_t(k - 1)], 1e-4) << n << " value " << k;
      // Vectors up to sign.
      int big = 1;
      // An eigenvector's sign is arbitrary. The largest component decides it, since one near zero
      // could flip through rounding.
      for (int i = 1; i <= n; ++i)
        if (std::fabs(v[i][k]) > std::fabs(v[big][k])) big = i;
      const float sign = v[big][k] < 0 ? -1.0f : 1.0f;
      // Component i of vector k lies behind the n values, row by row: for n = 3, i = 2, k = 1 that
      // is index 6.
      for (int i = 1; i <= n; ++i) EXPECT_NEAR(sign * v[i][k], expected[size_t(n + (i - 1) * n + (k - 1))], 1e-4);
    }
  }
  // Order 10 is refused: identity vectors, the diagonal as values.
  TPolarisationMatrix a{}, v{};
  TPolarisationVector d{};
  a[1][1] = 4;
  a[1][2] = a[2][1] = 1;
  // Rotations starts at 7, so the 0 below shows that the refusal writes it too.
  int32_t rotations = 7, n = 10;
  JacobiEigen(a, v, d, rotations, n);
  EXPECT_EQ(rotations, 0);
  // A solved matrix would give 2 + sqrt(5), about 4.24; exactly 4 is the untouched diagonal.
  EXPECT_EQ(d[1], 4.0f);
  EXPECT_EQ(v[1][1], 1.0f);
  EXPECT_EQ(v[1][2], 0.0f);
}

TEST(Polarisation, DegreeAndAzimuthOfKnownMotions) {
  // 200 samples are four full periods of 50, so both means vanish and sine and cosine are
  // uncorrelated.
  const int n = 200;
  const auto wave = Trace([](int i) { return float(std::sin(2 * std::numbers::pi * i / 50.0)); }, n);
  const auto quarter = Trace([](int i) { return float(std::cos(2 * std::numbers::pi * i / 50.0)); }, n);
  float degree = -1, azimuth = -1;
  PolarisationAnalysis2C(*wave, *wave, 1, 200, degree, azimuth);
  EXPECT_NEAR(degree, 1.0f, 1e-5);
  // Equal components move along a line at 45 degrees. The absolute value leaves the sign of the
  // azimuth open.
  EXPECT_NEAR(std::fabs(azimuth), std::numbers::pi / 4, 1e-5);
  // Uncorrelated with equal variance: circular motion.
  PolarisationAnalysis2C(*wave, *quarter, 1, 200, degree, azimuth);
  EXPECT_NEAR(degree, 0.25f, 1e-3);
  // A window with Count < 0: zero statistics.
  PolarisationAnalysis2C(*wave, *quarter, 100, 50, degree, azimuth);
  // The 0.25 of the call before must be overwritten, not left standing.
  EXPECT_EQ(degree, 0.0f);
  EXPECT_EQ(VarianceOfSamples(*wave, 100, -50), 0.0f);
}

TEST(LineFits, FitLineMatchesLinregress) {
  const std::vector<float> x = {0.5f, 1.7f, 2.2f, 3.9f, 5.1f, 6.3f, 7.7f};
  const std::vector<float> y = {1.2f, 1.9f, 2.1f, 3.3f, 3.6f, 4.4f, 5.3f};
  std::vector<double> in{double(x.size())};
  // FitLine takes the offset 0.5 as an argument, while the reference needs distances already
  // reduced by it.
  for (float v : x) in.push_back(v - 0.5);
  in.insert(in.end(), y.begin(), y.end());
  const std::vector<double> r = ttest::Transformed("linregress", in);
  ASSERT_EQ(r.size(), 3u);
  float intercept = 0, velocity = 0, r2 = 0;
  FitLine(x, y, 0, 0.5f, int32_t(x.size()) - 1, intercept, velocity, r2);
  // The reference slope is time over distance, so the velocity is its reciprocal.
  EXPECT_NEAR(velocity, 1 / r[0], 1e-4);
  EXPECT_NEAR(intercept, r[1], 1e-4);
  EXPECT_NEAR(r2, r[2], 1e-5);
}

TEST(LineFits, FitLineEdgeCases) {
  struct Case {
    std::vector<float> x, y;
    float intercept, velocity, r2;
  };
  // Times of a tenth of the distance give velocity 10. Equal distances have no slope, and equal
  // times have a slope of 0 without a reciprocal, so both return zeros.
  for (const Case& c : {Case{{0, 10, 20}, {0, 1, 2}, 0, 10, 1}, Case{{5, 5, 5}, {1, 2, 3}, 0, 0, 0},
                        Case{{1, 2, 3}, {4, 4, 4}, 0, 0, 0}}) {
    float intercept = 9, velocity = 9, r2 = 9;
    FitLine(c.x, c.y, 0, 0, 2, intercept, velocity, r2);
    EXPECT_NEAR(intercept, c.intercept, 1e-5);
    EXPECT_NEAR(velocity, c.velocity, 1e-4);
    EXPECT_NEAR(r2, c.r2, 1e-5);
  }
  float intercept = 9, velocity = 9, r2 = 9;
  // First and last index are both 1: a single point defines no line, and the velocity is set to 0.
  FitLine(std::vector<float>{1, 2}, std::vector<float>{1, 2}, 1, 0, 1, intercept, velocity, r2);
  EXPECT_EQ(velocity, 0.0f);
}

TEST(LineFits, VelocityGradientGridSearch) {
  // Exact times at the reference velocity: the middle start velocity, no gradient.
  const float vref = 0.1f;
  std::vector<float> x, t;
  for (int i = 0; i < 10; ++i) {
    x.push_back(1 + float(i));
    t.push_back((1 + float(i)) / vref);
  }
  float vs = 0, g = -1;
  FitVelocityGradient(x, t, 0, 0, 9, vref, vs, g);
  // The grid starts at vref / 2 and rises by 1 % of vref, so step 50 is vref itself. The
  // expression is written as a grid step to match its float rounding.
  EXPECT_FLOAT_EQ(vs, 50 * 0.01f * vref + vref / 2);
  EXPECT_EQ(g, 0.0f);
  // All times 0 at distance 0: every grid point ties; the first one is kept.
  std::vector<float> zero(3, 0.0f);
  FitVelocityGradient(zero, zero, 0, 0, 2, vref, vs, g);
  // A later grid point replaces the best one only if it is strictly better, so the tie stays at
  // the lowest start velocity, 0.05.
  EXPECT_FLOAT_EQ(vs, vref / 2);
  EXPECT_EQ(g, 0.0f);
  // first >= last leaves the outputs alone.
  vs = 7, g = 7;
  FitVelocityGradient(x, t, 3, 0, 3, vref, vs, g);
  EXPECT_EQ(vs, 7.0f);
  EXPECT_EQ(g, 7.0f);
}

}  // namespace
