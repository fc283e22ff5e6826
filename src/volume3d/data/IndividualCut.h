#pragma once
// The individual cut: a plane through three cube points given as sample
// numbers, the tolerance a sample may lie off it, and its azimuth and dip.
#include <array>
#include <cstdint>
#include <string>

struct TIndCutPoints {
  std::array<int32_t, 4> X{0, 1, 1, 1}, Y{0, 1, 1, 1}, Z{0, 1, 1, 1};  // [1..3]
};

struct TIndCutPlane {
  double A = 0, B = 0, C = 0, D = 0;
  double Tolerance = 0.5;
  // Collinear or coincident points span no plane: then no sample is on the cut.
  bool Valid = false;
};

// The export's refusal of points that span no plane.
inline constexpr const char* kIndCutNoPlaneMessage =
    "the three points of the individual cut lie on one line - no cut to export";

// `toleranceEdit` is the "fill scale (%)" value: 100 gives 0.5.
TIndCutPlane IndividualCutPlane(const TIndCutPoints& p, int32_t toleranceEdit);
bool OnIndividualCut(const TIndCutPlane& plane, int32_t x, int32_t y, int32_t z);
// "x\y\z" of point i in data coordinates, 3 decimals each.
std::string IndCutPointLabel(const TIndCutPoints& p, int i);
// Degrees; the read-outs "azimuth: " and "dip: ".
double IndCutAzimuth(const TIndCutPlane& plane);
double IndCutDip(const TIndCutPoints& p);
std::string IndCutAzimuthText(double azimuth);
std::string IndCutDipText(double dip);
