#pragma once
// Elevations of shots and receivers from a table of surface points (x, z),
// and the change between positions along the ground and horizontal ones.
#include <cstdint>
#include <string>
#include <vector>

#include "core/GeometryInputFrame.h"

// Surface points sorted by x ascending (equal x keep their order).
struct TopographyPoints {
  std::vector<double> X, Z;
  size_t Count() const { return X.size(); }
};

// One side of the surface from x = 0 outwards: the positive branch holds the
// points with x >= 0 ascending, the negative one those with x <= 0
// descending; Length[k] is the surface length from the first point to point k.
struct TopographyBranch {
  std::vector<double> X, Z, Length;
  size_t Count() const { return X.size(); }
};

// Reads a topography table (items x and z per line; lines whose x does not
// convert are left out, a line without z keeps the z before, one whose z does
// not convert goes into Unused; at most 65,000 points). False when it cannot
// be opened.
bool ReadTopographyFile(const std::string& FileName, TopographyPoints& Points, UnusedLines& Unused);
void SortTopographyPoints(TopographyPoints& Points);
// False (branches empty) when no point lies at x = 0; |x| <= 1e-20 counts as 0.
bool SplitTopographyAtZero(TopographyPoints& Points, TopographyBranch& Positive, TopographyBranch& Negative);

// Elevation at x: interpolated between the points around it, the end
// elevation beyond the ends. False (Z unchanged) without any point.
bool TopographyElevationAt(const TopographyPoints& Points, double X, double& Z);
// A distance along the surface (|X|) into the horizontal position X and its elevation Z.
void SurfaceToPlanPositive(const TopographyBranch& Branch, double& X, double& Z);
void SurfaceToPlanNegative(const TopographyBranch& Branch, double& X, double& Z);
// A horizontal distance into the distance along the surface.
double PlanToSurfacePositive(const TopographyBranch& Branch, double D);
double PlanToSurfaceNegative(const TopographyBranch& Branch, double D);

// Writes the elevation of the surface below each trace into shot z
// (UpdateShot) and receiver z (UpdateReceiver), looked up at the header's x
// (UseTraceX) or at the trace's nominal position. ApplyXZTopography takes
// the header x as a distance along the surface and replaces it by the
// horizontal x; DistanceAlongSurface turns the trace distance into the
// distance along the surface. When the first trace's receiver x comes out
// below 0 the profile's range is moved to start there and its header file
// written. Failed when the run stopped on an error.
void ImportTopographyFile(bool& Failed, const std::string& DataFileName, const std::string& TopographyFileName,
                          bool UpdateShot, bool UpdateReceiver, bool UseTraceX, bool ApplyXZTopography,
                          bool DistanceAlongSurface);
