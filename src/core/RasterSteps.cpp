/*
 * Truncates the magnitude after adding a tolerance, then restores the sign: 179.9999 gives 180,
 * -2.5 gives -2.
 */
#include <cmath>

#include "core/RasterSteps.h"

double WholeRasterSteps(double Span, double Step) {
  constexpr double kStepTolerance = 1e-3;
  const double steps = std::trunc(std::fabs(Span / Step) + kStepTolerance);
  return Span / Step < 0 ? -steps : steps;
}
