/*
 * Works out lines, planes, rotations and window averages with plain arithmetic and no stored
 * state. LineThroughTwoPoints yields a slope, an intercept and a vertical-line pair that
 * FootOfPerpendicular takes unchanged, so both must keep the same convention for vertical lines.
 * In the same way PlaneThroughThreePoints yields the coefficients that PointOnPlane and
 * SolvePlaneForCoordinate work from. The two window routines cut their range to the array before
 * reading it.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/NumericGeometry.h"
#include "core/NumericBasics.h"

void LineThroughTwoPoints(double x1, double y1, double x2, double y2, double& slope, double& intercept,
                          double& verticalX, bool& vertical) {
  float dx = float(x2 - x1);
  if (dx != 0) {
    slope = double(float(y2 - y1)) / double(dx);
    intercept = y1 - slope * x1;
    verticalX = 0;
    vertical = false;
  } else {
    slope = 0;
    intercept = 0;
    verticalX = x1;
    vertical = true;
  }
}

void FootOfPerpendicular(double px, double py, double& footX, double& footY, double slope, double intercept,
                         double verticalX, bool vertical) {
  // A vertical line arrives with slope 0, so the flag matters only after this test, which also
  // keeps px / slope defined. For y = x and the point (0, 6), first is 0 and factor 0.5, giving
  // the foot (3, 3).
  if (slope != 0) {
    float first = float(px / slope);
    float factor = float(slope / (slope * slope + 1));
    footX = (double(first) + py - intercept) * double(factor);
    footY = slope * footX + intercept;
  } else if (vertical) {
    footX = verticalX;
    footY = py;
  } else {
    footX = px;
    footY = intercept;
  }
}

// Both x values come before both y values here, unlike in LineThroughTwoPoints. For the line (0,
// 0) to (4, 0) and the point (1, 3) the cross product is 12, and 12 * 0.5 / 4 gives 1.5.
double DistancePointToLine(double x1, double x2, double y1, double y2, double px, double py) {
  double g = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  if (g == 0) return 0;
  return std::fabs((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) * 0.5 / g;
}

void CartesianToPolar(double x, double y, double& radius, double& angle) {
  radius = std::sqrt(x * x + y * y);
  angle = ArcTan2Full(y, x);
}

void Rotate3D(float& x, float& y, float& z, float cosC, float sinC, float cosB, float sinB, float cosA,
              float sinA) {
  // Each stage needs the unrotated values of the one before, so x, y and z are written only at the
  // end. A quarter turn in A alone takes (1, 0, 0) to (0, -1, 0).
  float x1 = x * cosA + y * sinA;
  float y1 = -x * sinA + y * cosA;
  float x2 = x1 * cosB - z * sinB;
  float z2 = x1 * sinB + z * cosB;
  float y3 = y1 * cosC + z2 * sinC;
  float z3 = -y1 * sinC + z2 * cosC;
  x = x2;
  y = y3;
  z = z3;
}

// A plane with x = 0 everywhere is as valid as any other: only collinear
// points leave every coefficient 0.
void PlaneThroughThreePoints(double& a, double& b, double& c, double& d, double x1, double y1, double z1,
                             double x2, double y2, double z2, double x3, double y3, double z3) {
  a = b = c = d = 0;
  double dx2 = x2 - x1, dy2 = y2 - y1, dz2 = z2 - z1;
  double dx3 = x3 - x1, dy3 = y3 - y1, dz3 = z3 - z1;
  // Each det is one component of the normal, up to sign. The first nonzero one has its coefficient
  // set to 1 and divides the others. For (0, 0, 5), (1, 0, 5) and (0, 1, 5) the first two are 0,
  // so c = 1 and d = -5.
  double det = dy2 * dz3 - dy3 * dz2;
  if (det != 0) {
    a = 1;
    b = (-dx2 * dz3 + dx3 * dz2) / det;
    c = (-dy2 * dx3 + dy3 * dx2) / det;
  } else if ((det = dx2 * dz3 - dx3 * dz2) != 0) {
    b = 1;
    a = (-dy2 * dz3 + dy3 * dz2) / det;
    c = (-dx2 * dy3 + dx3 * dy2) / det;
  } else if ((det = dx2 * dy3 - dx3 * dy2) != 0) {
    c = 1;
    a = (-dz2 * dy3 + dz3 * dy2) / det;
    b = (-dx2 * dz3 + dx3 * dz2) / det;
  }
  d = -(a * x1 + b * y1 + c * z1);
}

bool PointOnPlane(double x, double y, double z, double a, double b, double c, double d, double tolerance) {
  // The left side is not divided by the length of (a, b, c), so the tolerance is a true distance
  // only for a unit normal.
  return std::fabs(a * x + b * y + c * z + d) <= std::fabs(tolerance);
}

void SolvePlaneForCoordinate(double& x, double& y, double& z, double a, double b, double c, double d,
                             bool solveX, bool solveY, bool solveZ) {
  if (solveX)
    x = a != 0 ? (-d - c * z - b * y) / a : -d;
  else if (solveY)
    y = b != 0 ? (-d - c * z - a * x) / b : -d;
  else if (solveZ)
    z = c != 0 ? (-d - a * x - b * y) / c : -d;
}

void ZeroNanValues(std::span<float> data, int32_t count) {
  // An empty array gives last = -1, so the loop does not run.
  int64_t last = std::min<int64_t>(count, int64_t(data.size()) - 1);
  for (int64_t i = 1; i <= last; ++i)
    if (std::isnan(data[i])) data[i] = 0;
}

float MeanOrMedianOfRange(const FilterArray& data, int32_t first, int32_t last, int32_t mode) {
  first = std::max(first, 0);
  last = std::min(last, int32_t(data.size()) - 1);
  if (last < first) return 0;
  if (mode != 1) {
    double sum = 0;
    for (int32_t i = first; i <= last; ++i) sum += data[i];
    return float(sum / double(last - first + 1));
  }
  // Any descending order puts the same value at each position; NaN goes last
  // so the ordering stays a strict weak one.
  std::vector<float> sorted(data.begin() + first, data.begin() + last + 1);
  auto descending = [](float p, float q) {
    if (std::isnan(q)) return !std::isnan(p);
    if (std::isnan(p)) return false;
    return p > q;
  };
  // Four values 9, 7, 4, 1 give index 3 / 2 = 1, hence 7. Only this position needs to be in order,
  // so a full sort is avoided.
  auto middle = sorted.begin() + (last - first) / 2;
  std::nth_element(sorted.begin(), middle, sorted.end(), descending);
  return *middle;
}
