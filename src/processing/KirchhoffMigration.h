#pragma once
// Kirchhoff time migration and diffraction stack of zero-offset profiles:
// every output sample sums the input along the diffraction hyperbola of its
// image point (straight rays), in 2D over a window of neighbouring traces and
// in 3D over an area of neighbouring traces and lines.
#include <cstdint>
#include <string>
#include <vector>

#include "processing/WholeFileFrame.h"

// The sample (from 1) a time falls on: rnd((t - t0) / dt) + 1; 0 when no
// sample index can hold it.
int32_t KirchhoffSampleOfTime(double t, double t0, double dt);

// The input sample reached from image time T (two-way) over the horizontal
// distance X at velocity v: rnd((2 sqrt((T/2)^2 + X^2 / v^2) - t0) / dt) + 1,
// 0 when the half time is negative. A velocity not above 0 gives time 0.
int32_t DiffractionSampleIndex(double HalfTime, double X, double v, double t0, double dt);
// The obliquity factor cos(theta), theta = arctan(X / z), z = T/2 * v.
double ObliquityAngle(double T, double X, double v);

// The surface points of a topography migration (x, y, elevation).
struct TopographyPointTable {
  std::vector<double> X, Y, E;
};
// Reads lines of x, y and elevation (negated for Depths) until a line lacks
// one of the three numbers or 65,000 points are stored. "error during opening
// topography file " + name or, also for a file without any point, "error
// during reading topography file " + name (error, OK): false. At 65,000
// points the warning "max. number 65000 of topographic values reached".
bool ReadTopographyPoints(const std::string& FileName, bool Depths, TopographyPointTable& Points);
// The elevation at (X, Y) from the nearest point of each quadrant around it,
// weighted by inverse distance (InverseSquare: by inverse squared distance);
// a point on (X, Y) gives its own elevation. 0 without any point.
double TopographyElevationAt(const TopographyPointTable& Points, double X, double Y, bool InverseSquare);

// Steps "Kirchhoff migration", "diffraction stack", "Kirchhoff 2D-veloc",
// "diffraction 2D-veloc" and "topography migration" on DataFileNames[1].
// Param1 1: the window stays in the line part of the output trace; Param2:
// the maximum angle (constant velocity) or the velocity source (2D-veloc: 0
// model list, 1 adaptation objects, 2 or 3 the velocity data file
// SecondDataFileName of average or interval velocities); Param3, Param4 and
// CurStepParam5/6: the topography and angle options; Value1 the summation
// width in traces, Value2 the velocity, Value3..Value4 the time window.
void KirchhoffMigration2D(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                          FilterArray& OutputSamples, bool DiffractionStack);

// The values and profile the 3D migrations run on (ModelVelocity: "3D-Kirchh.
// 2D-vel.", which takes no constant velocity); else false after one box
// naming what is missing: checked before anything of the run is written, its
// velocity raster and the input's line increment included.
bool Kirchhoff3DValuesAccepted(const WholeFileParameters& P, bool ModelVelocity);

// Steps "3D-Kirchh. migration", "3D-diffraction stack" and "3D-Kirchh.
// 2D-vel." on the 3D file DataFileNames[1] (lines by ensemble number).
void KirchhoffMigration3D(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                          FilterArray& OutputSamples, bool DiffractionStack);
