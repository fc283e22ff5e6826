#include "display/ColorScale.h"

#include <cmath>

#include "display/DisplaySettings.h"

namespace {

// Zero level and scale from a range; an empty range leaves PlotScale as it is.
void ScaleFromRange(float minimum, float maximum) {
  const float zero = float((double(minimum) + double(maximum)) / 2);
  Display.AmplitudeZeroLevel = zero;
  const double half = double(zero) - double(minimum);
  if (half != 0) Display.PlotScale = float(2048.0 / half);
}

}  // namespace

void SyncColorScaleAndRange(bool RangeToScale) {
  if (RangeToScale) {
    ScaleFromRange(Display.PointMinValue, Display.PointMaxValue);
    return;
  }
  if (Display.PlotScale == 0) return;
  const float minimum = float(double(Display.AmplitudeZeroLevel) - 2048.0 / double(Display.PlotScale));
  const float maximum = float(double(minimum) + 4096.0 / double(Display.PlotScale));
  Display.PointMinValue = minimum;
  Display.PointMaxValue = maximum;
  // Wide ranges are shown as whole amplitudes; narrow ones keep their fractions.
  if (std::fabs(double(maximum) - double(minimum)) >= 100) {
    Display.PointMinValue = float(std::nearbyint(minimum));
    Display.PointMaxValue = float(std::nearbyint(maximum));
  }
}

void ApplyAutomaticColorRange(float Minimum, float Maximum) {
  if (Display.AutoScaleSymmetry) {
    if (std::fabs(Maximum) > std::fabs(Minimum)) Minimum = -std::fabs(Maximum);
    else if (std::fabs(Maximum) < std::fabs(Minimum)) Maximum = std::fabs(Minimum);
  }
  ScaleFromRange(Minimum, Maximum);
}
