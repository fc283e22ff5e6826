#pragma once
// Counts and indices from quotients of single-precision values (a length
// over a page length, a distance over a trace increment, a typed range over
// its spacing): one within a slack of a whole number is that number, so that
// a length that is a whole number of pieces gives that many, not one more
// or one fewer.
#include <cmath>

// Doubles, as a count may pass 32 bits before its caller refuses it.
inline double FloorNearWhole(double v, double Slack) {
  const double whole = std::nearbyint(v);
  return std::fabs(v - whole) <= Slack ? whole : std::floor(v);
}
inline double CeilNearWhole(double v, double Slack) {
  const double whole = std::nearbyint(v);
  return std::fabs(v - whole) <= Slack ? whole : std::ceil(v);
}
// The slack of a quotient whose operands are single-precision values of up
// to Magnitude in units of the quotient: a few units in their last place.
inline double SingleSlack(double Magnitude) { return std::fabs(Magnitude) * 0x1p-20; }
