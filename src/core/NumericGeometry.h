#pragma once
// Plane lines, planes, polar coordinates, the cube-view rotation, and the
// cleaning and averaging of trace windows.
#include <cstdint>
#include <span>

#include "state/ProfileState.h"

// y = slope * x + intercept, or for dx = 0 the vertical line x = verticalX.
void LineThroughTwoPoints(double x1, double y1, double x2, double y2, double& slope, double& intercept,
                          double& verticalX, bool& vertical);
void FootOfPerpendicular(double px, double py, double& footX, double& footY, double slope, double intercept,
                         double verticalX, bool vertical);
// Half the perpendicular distance of (px, py) from the line through (x1, y1)
// and (x2, y2) (the triangle area over the segment length); 0 when the line
// points coincide. Only ever compared with other results of this routine.
double DistancePointToLine(double x1, double x2, double y1, double y2, double px, double py);
// Angle in [0, 2 pi) as ArcTan2Full.
void CartesianToPolar(double x, double y, double& radius, double& angle);
// Rotation about z by A, then about y by B, then about x by C.
void Rotate3D(float& x, float& y, float& z, float cosC, float sinC, float cosB, float sinB, float cosA,
              float sinA);

// a x + b y + c z + d = 0 through three points; all coefficients 0 when the
// points are collinear (or coincide).
void PlaneThroughThreePoints(double& a, double& b, double& c, double& d, double x1, double y1, double z1,
                             double x2, double y2, double z2, double x3, double y3, double z3);
bool PointOnPlane(double x, double y, double z, double a, double b, double c, double d, double tolerance);
// Sets the first flagged coordinate (x before y before z) from the plane; a
// zero coefficient of that coordinate makes it -d.
void SolvePlaneForCoordinate(double& x, double& y, double& z, double a, double b, double c, double d,
                             bool solveX, bool solveY, bool solveZ);

// Sets NaN among data[1 .. count] to 0 (count is cut to the array).
void ZeroNanValues(std::span<float> data, int32_t count);
// Mean (mode != 1) or median (mode 1) of data[first .. last]; 0 when last <
// first. The median of an even count is the larger middle value; NaN values
// sort below all others. The range is cut to the array.
float MeanOrMedianOfRange(const FilterArray& data, int32_t first, int32_t last, int32_t mode);
