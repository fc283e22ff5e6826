#pragma once
// The two expanding-square eikonal solvers of the grid travel-time engine.
// Both fill T from S around the source node, ring after ring, each node a
// fixed number of times (plus the head-wave re-sweeps of the cell method).
// Stencils are evaluated in double precision and stored as single.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "state/TravelTimeGrids.h"

constexpr float kNoTravelTime = 999999.0f;

struct TPodvinFronts;

struct TGridSolver {
  TTravelTimeGrid* S = nullptr;  // slowness, border included
  TTravelTimeGrid* T = nullptr;  // times, kNoTravelTime where not known
  double h = 1;
  int x0 = 1, z0 = 1;  // source node
  int32_t CircularFitLimit = 40;
  int32_t Iterations = 1;
  double Tau = 0;  // near-source limit of the cell method
  std::vector<uint8_t> Marks;
  // What the cell method's sweeps left for their next sweep of the same pair of lines.
  std::shared_ptr<TPodvinFronts> PodvinFronts;

  int NodesX() const { return S->NodesX; }
  int NodesZ() const { return S->NodesZ; }
  float& t(int i, int j) { return T->At(i, j); }
  double s(int i, int j) const { return S->At(i, j); }
};

// 1 / (2h) where 2h is a power of two, whose reciprocal is exact: x / (2h)
// and x * (1 / (2h)) are then the same number. 0 otherwise.
inline double ExactHalfReciprocal(double h) {
  int exponent = 0;
  const double mantissa = std::frexp(2 * h, &exponent);
  if (mantissa != 0.5 || 1 - exponent < -1074 || 1 - exponent > 1023) return 0;
  return std::ldexp(1.0, 1 - exponent);
}

// The locally circular wavefront through three known times; false when the
// fit fails (then `result` is untouched). halfReciprocal, when not 0, is
// ExactHalfReciprocal(h): the divisions by 2h become multiplications.
inline bool CircularWavefrontStencil(double s, double tA, double tB, double tD, double h, int32_t fitLimit,
                                     double& result, double halfReciprocal = 0) {
  if (s == 0) return false;
  const double H = h * h;
  const double dA = tA / s, dB = tB / s, dD = tD / s;
  const double a = (dD - dB) * (dD - dB) + (dD - dA) * (dD - dA) - H;
  if (a <= 0) return false;
  const double u = dB * dB - dD * dD - H, v = dA * dA - dD * dD - H;
  const double b = (dD - dB) * u + (dD - dA) * v + 2 * dD * H;
  const double c = 0.25 * (u * u + v * v) - dD * dD * H;
  double delta = b * b - 4 * a * c;
  if (std::fabs(delta) < 1e-7 * H * H * H) delta = 0;
  if (delta < 0) return false;
  const double r = (b + std::sqrt(delta)) / (-2 * a);
  if (!(double(fitLimit) * h > std::fabs(r - dD))) return false;
  const double pn = dB * dB - dD * dD + 2 * r * (dD - dB) - H, qn = dA * dA - dD * dD + 2 * r * (dD - dA) - H;
  const double p = halfReciprocal != 0 ? pn * halfReciprocal : pn / (2 * h);
  const double q = halfReciprocal != 0 ? qn * halfReciprocal : qn / (2 * h);
  result = s * (r + std::sqrt((p + h) * (p + h) + (q + h) * (q + h)));
  return true;
}

double VidaleCornerStencil(TGridSolver& g, int nx, int nz, int ax, int az, int bx, int bz, int dx, int dz);
double VidaleEdgeStencil(TGridSolver& g, int nx, int nz, int ax, int az, int bx, int bz, int dx, int dz);

// Marks the local minima of the old line over lo..hi (ties count).
void MarkSideMinima(TGridSolver& g, bool vertical, int oldLine, int lo, int hi);

void InitialiseVidaleSquare(TGridSolver& g);
// False when none of the four sides of ring k lies inside the grid.
bool ExpandVidaleRing(TGridSolver& g, int k);

struct TPodvinCell {
  double value = 0;
  bool headWave = false;
};
// Node N from the cell it shares with its diagonal node D.
TPodvinCell PodvinCellStencil(TGridSolver& g, int nx, int nz, int dx, int dz, bool q1InColumn);
void InitialisePodvinSquare(TGridSolver& g);
bool ExpandPodvinRing(TGridSolver& g, int k);

// Whole pass: initial square, then rings while any side is inside the grid.
void RunExpandingSquare(TGridSolver& g, bool podvin);
