/*
 * Turns three cube points into a plane, tests samples against it and reads off labels, azimuth and
 * dip. The plane is spanned in sample numbers, so the test takes cube indices directly, while
 * labels and dip convert the points to data coordinates first and the azimuth scales its steps by
 * the cube increments. One plane serves both the test and the azimuth; the dip needs only the
 * points.
 */
#include <cmath>

#include "volume3d/data/IndividualCut.h"
#include "core/NumericGeometry.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"

namespace {

constexpr double kRadToDeg = 1.0 / 0.017453292;

// Sample numbers start at 1, so sample 1 lies on the raster origin; with increment 0.5 and origin
// 10, sample 5 gives 12.
void Coordinates(const TIndCutPoints& p, int i, double& x, double& y, double& z) {
  const Volume3DState& v = Volume3D;
  x = (p.X[size_t(i)] - 1) * double(v.CubeXIncrement) + v.RasterXOrigin;
  y = (p.Y[size_t(i)] - 1) * double(v.CubeYIncrement) + v.RasterYOrigin;
  z = (p.Z[size_t(i)] - 1) * double(v.CubeZIncrement) + v.RasterZOrigin;
}

}  // namespace

TIndCutPlane IndividualCutPlane(const TIndCutPoints& p, int32_t toleranceEdit) {
  TIndCutPlane plane;
  plane.Tolerance = toleranceEdit * 0.5 / 100;
  PlaneThroughThreePoints(plane.A, plane.B, plane.C, plane.D, p.X[1], p.Y[1], p.Z[1], p.X[2], p.Y[2], p.Z[2], p.X[3],
                          p.Y[3], p.Z[3]);
  plane.Valid = plane.A != 0 || plane.B != 0 || plane.C != 0;
  return plane;
}

bool OnIndividualCut(const TIndCutPlane& plane, int32_t x, int32_t y, int32_t z) {
  return plane.Valid && PointOnPlane(x, y, z, plane.A, plane.B, plane.C, plane.D, plane.Tolerance);
}

std::string IndCutPointLabel(const TIndCutPoints& p, int i) {
  double x, y, z;
  Coordinates(p, i, x, y, z);
  return FormatFixed(x, 0, 3) + "\\" + FormatFixed(y, 0, 3) + "\\" + FormatFixed(z, 0, 3);
}

double IndCutAzimuth(const TIndCutPlane& plane) {
  if (plane.B == 0) return 90;
  const Volume3DState& v = Volume3D;
  // Solves the plane for y at x 0 and x 1 with z held at 0; the slope between the two is the
  // azimuth against the x axis. A 1, B -1 and equal increments give 45.
  double x1 = 0, y1 = 0, z1 = 0, x2 = 1, y2 = 0, z2 = 0;
  SolvePlaneForCoordinate(x1, y1, z1, plane.A, plane.B, plane.C, plane.D, false, true, false);
  SolvePlaneForCoordinate(x2, y2, z2, plane.A, plane.B, plane.C, plane.D, false, true, false);
  const double dx = (x2 - x1) * v.CubeXIncrement, dy = (y2 - y1) * v.CubeYIncrement;
  if (dx == 0) return 90;
  return std::atan(dy / dx) * kRadToDeg;
}

double IndCutDip(const TIndCutPoints& p) {
  double x[4], y[4], z[4];
  for (int i = 1; i <= 3; ++i) Coordinates(p, i, x[i], y[i], z[i]);
  double factor = 1;
  if (Profile.TimeAxisIsTime) {
    float distanceFactor = 1, timeFactor = 1;
    std::string unit;
    DimensionFactors(distanceFactor, timeFactor, unit, true);
    factor = Plot.MediumVelocity * 0.5 * distanceFactor;
  }
  static constexpr int kPairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
  // The first pair with different z decides, and its sign follows the order of the points. Level
  // pairs are skipped; 0 remains when all three points are level.
  for (const auto& pair : kPairs) {
    const int a = pair[0], b = pair[1];
    const double dz = (z[b] - z[a]) * factor;
    if (dz == 0) continue;
    // The horizontal distance between the two points for every pair.
    const double h = std::hypot(x[a] - x[b], y[a] - y[b]);
    if (h == 0) return 90;
    return std::atan(dz / h) * kRadToDeg;
  }
  return 0;
}

std::string IndCutAzimuthText(double azimuth) { return "azimuth: " + FormatFixed(azimuth, 0, 3) + " °"; }
std::string IndCutDipText(double dip) { return "dip: " + FormatFixed(dip, 0, 3) + " °"; }
