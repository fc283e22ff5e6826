/*
 * Checks planes, lines, polar angles, rotations, NaN cleaning and range averages on inputs small
 * enough to work out by hand. Results come back through reference arguments, and several tests
 * reuse these variables, so some expectations rest on what an earlier call left in them. Equality
 * is used for many of the simple results and a small tolerance where roots, angles or rounding
 * enter. Sample arrays count from index 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/NumericGeometry.h"

namespace {
constexpr double kPi = std::numbers::pi;
}

TEST(NumericGeometry, PlaneThroughThreePointsCoversEveryOrientation) {
  struct {
    double p[9];
  } planes[] = {
      {{1, 0, 0, 1, 1, 0, 1, 0, 1}},     // x = 1
      {{0, 0, 0, 0, 1, 0, 0, 0, 1}},     // x = 0 is a plane like any other
      {{0, 2, 0, 1, 2, 0, 0, 2, 1}},     // y = 2
      {{0, 0, 3, 1, 0, 3, 0, 1, 3}},     // z = 3
      {{1, 2, 3, -4, 5, 0.5, 7, -1, 2}}, // oblique
  };
  for (const auto& c : planes) {
    const double* p = c.p;
    double a, b, cc, d;
    PlaneThroughThreePoints(a, b, cc, d, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    // Coefficients that are all zero would satisfy the plane equation for any point, so the normal
    // must be shown to be nonzero before the point checks mean anything.
    EXPECT_GT(std::fabs(a) + std::fabs(b) + std::fabs(cc), 0.5) << p[0];
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(PointOnPlane(p[3 * i], p[3 * i + 1], p[3 * i + 2], a, b, cc, d, 1e-12)) << "point " << i;
  }
  double a, b, c, d;
  PlaneThroughThreePoints(a, b, c, d, 1, 0, 0, 1, 1, 0, 1, 0, 1);
  // The edges (0, 1, 0) and (0, 0, 1) from the first point have the cross product (1, 0, 0). With
  // a x + b y + c z + d = 0 the plane x = 1 then has d = -1; another order of the points could
  // flip all signs.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(d, -1);
  PlaneThroughThreePoints(a, b, c, d, 0, 0, 0, 0, 1, 0, 0, 0, 1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(d, 0);
  // Edges (1, 1, 1) and (2, 2, 2) are parallel and their cross product vanishes, so all four
  // coefficients are zero. A caller can tell this case by a = b = c = 0.
  PlaneThroughThreePoints(a, b, c, d, 0, 0, 0, 1, 1, 1, 2, 2, 2);  // collinear
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(d, 0);
}

TEST(NumericGeometry, SolvePlaneForCoordinateTakesTheFirstFlag) {
  const double a = 1, b = 2, c = 4, d = -8;  // x + 2y + 4z = 8
  double x = 0, y = 1, z = 1;
  // With all flags set only x is solved: (8 - 2 * 1 - 4 * 1) / 1 = 2, while y and z count as
  // given.
  SolvePlaneForCoordinate(x, y, z, a, b, c, d, true, true, true);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  x = 4, y = 0, z = 0;
  // Solves z from x = 4 and y = 0: (8 - 4 - 0) / 4 = 1.
  SolvePlaneForCoordinate(x, y, z, a, b, c, d, false, false, true);
  EXPECT_EQ(z, 1);
  SolvePlaneForCoordinate(x, y, z, 0, b, c, d, true, false, false);  // zero coefficient
  EXPECT_EQ(x, 8);
  // Without a flag nothing is solved, so x still holds the 8 from the call before.
  SolvePlaneForCoordinate(x, y, z, a, b, c, d, false, false, false);
  EXPECT_EQ(x, 8);
}

TEST(NumericGeometry, LinesFeetAndDistances) {
  double m, q, vx;
  bool vertical;
  LineThroughTwoPoints(0, 1, 2, 5, m, q, vx, vertical);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(q, 1);
  EXPECT_FALSE(vertical);
  double fx, fy;
  LineThroughTwoPoints(0, 0, 2, 2, m, q, vx, vertical);
  FootOfPerpendicular(2, 0, fx, fy, m, q, vx, vertical);
  EXPECT_NEAR(fx, 1, 1e-7);
  EXPECT_NEAR(fy, 1, 1e-7);
  LineThroughTwoPoints(3, 0, 3, 7, m, q, vx, vertical);
  EXPECT_TRUE(vertical);
  EXPECT_EQ(vx, 3);
  // On a vertical line the foot takes x from the line and y from the point; slope and intercept
  // play no part.
  FootOfPerpendicular(1, 4, fx, fy, m, q, vx, vertical);
  EXPECT_EQ(fx, 3);
  EXPECT_EQ(fy, 4);
  LineThroughTwoPoints(0, 2, 5, 2, m, q, vx, vertical);
  // A horizontal line has slope 0 and its perpendicular has no finite slope, so this needs its own
  // result: x from the point, y from the line.
  FootOfPerpendicular(1, 4, fx, fy, m, q, vx, vertical);
  EXPECT_EQ(fx, 1);
  EXPECT_EQ(fy, 2);

  EXPECT_DOUBLE_EQ(DistancePointToLine(0, 2, 0, 0, 1, 2), 1.0);  // half of the distance 2
  EXPECT_EQ(DistancePointToLine(1, 1, 1, 1, 5, 5), 0.0);

  struct {
    double x, y, r, angle;
  } polar[] = {{0, 2, 2, kPi / 2}, {-1, 0, 1, kPi}, {0, 0, 0, 0}, {0, -3, 3, 3 * kPi / 2}, {3, -4, 5, 2 * kPi - std::atan(4.0 / 3)}};
  // Angles run from 0 up to 2 pi, not from -pi to pi: (3, -4) gives about 5.356 instead of -0.927.
  // The origin has no direction and is given angle 0.
  for (const auto& c : polar) {
    double r, angle;
    CartesianToPolar(c.x, c.y, r, angle);
    EXPECT_DOUBLE_EQ(r, c.r);
    EXPECT_NEAR(angle, c.angle, 1e-15) << c.x << "," << c.y;
  }
}

TEST(NumericGeometry, Rotate3DAppliesZThenYThenX) {
  float x = 1, y = 0, z = 0;
  // The six numbers are cosine and sine pairs for C, B and A in that order, so the pair (0, 1)
  // marks the angle of 90 degrees. Positive A turns the x axis towards -y.
  Rotate3D(x, y, z, 1, 0, 1, 0, 0, 1);  // A = 90 degrees about z
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, -1);
  x = 1, y = 0, z = 0;
  Rotate3D(x, y, z, 1, 0, 0, 1, 1, 0);  // B = 90 degrees about y
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_FLOAT_EQ(z, 1);
  x = 0, y = 1, z = 0;
  Rotate3D(x, y, z, 0, 1, 1, 0, 1, 0);  // C = 90 degrees about x
  EXPECT_FLOAT_EQ(y, 0);
  EXPECT_FLOAT_EQ(z, -1);
  x = 1, y = 2, z = 3;
  const float c = std::cos(0.3f), s = std::sin(0.3f);
  Rotate3D(x, y, z, c, s, c, -s, s, c);
  // A rotation keeps the length, so the squares still add up to 1 + 4 + 9 = 14 when all three
  // angles are in use.
  EXPECT_NEAR(x * x + y * y + z * z, 14.0f, 1e-5);
}

TEST(NumericGeometry, NanCleaningAndMeanOrMedian) {
  FilterArray d{};
  d[0] = NAN;
  d[1] = NAN;
  d[2] = INFINITY;
  d[3] = 5;
  d[4] = NAN;
  ZeroNanValues(d, 3);
  EXPECT_TRUE(std::isnan(d[0]));  // index 0 is not a sample
  EXPECT_EQ(d[1], 0);
  EXPECT_EQ(d[2], INFINITY);
  EXPECT_TRUE(std::isnan(d[4]));  // beyond the count
  ZeroNanValues(d, 1 << 20);      // a count beyond the array is cut to it
  EXPECT_EQ(d[4], 0);

  d.fill(0);
  const float values[] = {3, 1, 2, 4, 4, -1};
  for (int i = 0; i < 6; ++i) d[i + 1] = values[i];
  // The last argument picks the median (1) or the mean (0), and both ends of the range count: 3,
  // 1, 2, 4 sorts to 1, 2, 3, 4, with median 3 and mean 2.5.
  EXPECT_EQ(MeanOrMedianOfRange(d, 1, 4, 1), 3);  // larger middle value of an even count
  EXPECT_EQ(MeanOrMedianOfRange(d, 1, 4, 0), 2.5f);
  EXPECT_EQ(MeanOrMedianOfRange(d, 1, 5, 1), 3);
  EXPECT_EQ(MeanOrMedianOfRange(d, 4, 5, 1), 4);
  EXPECT_EQ(MeanOrMedianOfRange(d, 3, 3, 1), 2);
  // A range whose end lies before its start is empty and gives 0.
  EXPECT_EQ(MeanOrMedianOfRange(d, 5, 4, 1), 0);
  EXPECT_EQ(MeanOrMedianOfRange(d, 65530, 70000, 0), 0);  // cut to the array
  d[2] = NAN;
  // The order is NaN, 2, 3, 4, 4 with 3 in the middle; a NaN sorted to the top would make it 4.
  EXPECT_EQ(MeanOrMedianOfRange(d, 1, 5, 1), 3);  // NaN sorts below all values
}
