#include <cmath>

#include "core/ColorScale.h"
#include "state/DisplaySettings.h"

namespace {

// Zero level and scale from a range; an empty range leaves PlotScale as it is.
void ScaleFromRange(float minimum, float maximum) {
  const float zero = float((double(minimum) + double(maximum)) / 2);
  Plot.AmplitudeZeroLevel = zero;
  const double half = double(zero) - double(minimum);
  if (half != 0) Plot.PlotScale = float(2048.0 / half);
}

}  // namespace

void SyncColorScaleAndRange(bool RangeToScale) {
  if (RangeToScale) {
    ScaleFromRange(Plot.PointMinValue, Plot.PointMaxValue);
    return;
  }
  if (Plot.PlotScale == 0) return;
  const float minimum = float(double(Plot.AmplitudeZeroLevel) - 2048.0 / double(Plot.PlotScale));
  const float maximum = float(double(minimum) + 4096.0 / double(Plot.PlotScale));
  Plot.PointMinValue = minimum;
  Plot.PointMaxValue = maximum;
  // Wide ranges are shown as whole amplitudes; narrow ones keep their fractions.
  if (std::fabs(double(maximum) - double(minimum)) >= 100) {
    Plot.PointMinValue = float(std::nearbyint(minimum));
    Plot.PointMaxValue = float(std::nearbyint(maximum));
  }
}

void ApplyAutomaticColorRange(float Minimum, float Maximum) {
  if (Plot.AutoScaleSymmetry) {
    if (std::fabs(Maximum) > std::fabs(Minimum)) Minimum = -std::fabs(Maximum);
    else if (std::fabs(Maximum) < std::fabs(Minimum)) Maximum = std::fabs(Minimum);
  }
  ScaleFromRange(Minimum, Maximum);
}
