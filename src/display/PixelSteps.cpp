#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/PixelSteps.h"

namespace {

// The value at Pixel without the drawing's rounding, kept to a range an
// index can take.
double Unrounded(const TPixelSteps& S, int Pixel) {
  return std::clamp(double(Pixel - S.Origin) / S.Step, -1e15, 1e15);
}

}  // namespace

int TPixelSteps::PixelOf(double K) const {
  const double r = std::nearbyint(K * Step);
  return (std::isnan(r) ? 0 : int(std::clamp(r, -1e9, 1e9))) + Origin;
}

int64_t TPixelSteps::NearestAt(int Pixel) const {
  if (!(Step > 0)) return 0;
  const int64_t guess = int64_t(std::nearbyint(Unrounded(*this, Pixel)));
  // The drawn pixels are rounded: a neighbour of the guess may stand nearer.
  int64_t best = guess;
  for (const int64_t k : {guess - 1, guess + 1})
    if (std::abs(PixelOf(double(k)) - Pixel) < std::abs(PixelOf(double(best)) - Pixel)) best = k;
  return best;
}

int64_t TPixelSteps::BandAt(int Pixel) const {
  if (!(Step > 0)) return 0;
  int64_t k = int64_t(std::floor(Unrounded(*this, Pixel)));
  // Rounding moves a band's edge by half a pixel at most: a step or two.
  for (int i = 0; i < 4 && PixelOf(double(k)) > Pixel; ++i) --k;
  for (int i = 0; i < 4 && PixelOf(double(k + 1)) <= Pixel; ++i) ++k;
  return k;
}
