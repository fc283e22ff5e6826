/*
 * Applies the step dialog's rules as free functions on shared global state: CurrentStep holds the
 * step's parameters, Profile the time axis, OneDDialog the flags and ExampleImageScales the pixel
 * mapping of the previews. No widget is touched, so a caller has to refresh its controls and plots
 * after a change. When a step is chosen, ResetStepValuesForChoice runs first, then the options are
 * stored in CurrentStep, and StepRows comes after that because it decides the rows from those
 * options.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "processing/OneDDialogLogic.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "processing/ProcessingStep.h"
#include "processing/TraceKernel.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"

bool ResetStepValuesForChoice() {
  if (!OneDDialog.ResetStepValuesOnSelect) return false;
  for (int r = 1; r <= 4; ++r) CurStepValue(r) = 0;
  CurrentStep.CurStepParam8 = 0;
  return true;
}

void DeclareStepRows(const std::array<bool, 5>& Used, bool Stored) {
  CurrentStepState& st = CurrentStep;
  // Rows count from 1, so slot 0 of the five-element arrays stays unused throughout.
  for (int r = 1; r <= 4; ++r) st.CurStepValueUsed[size_t(r)] = Used[size_t(r)];
  if (Stored) return;
  for (int r = 1; r <= 4; ++r)
    if (!Used[size_t(r)]) CurStepValue(r) = 0;
}

std::array<bool, 5> StepRows(const TOneDStep& Step) {
  const CurrentStepState& st = CurrentStep;
  const auto rows = [](std::initializer_list<int> used) {
    std::array<bool, 5> r{};
    for (int u : used) r[size_t(u)] = true;
    return r;
  };
  switch (Step.Option) {
    case TStepOption::Bandpass:
      return st.CurStepParam1 >= 2 ? rows({2, 3}) : rows({1, 2, 3, 4});
    case TStepOption::TimeDepthConversion:
      return st.CurStepParam3 == 1 ? rows({3}) : rows({1, 2});
    case TStepOption::FKMigration3D:
      return st.CurStepParam2 == 1 ? rows({1, 2, 3, 4}) : rows({1, 2});
    case TStepOption::SubtractingAverage:
      return st.CurStepParam1 == 2 ? rows({1, 2, 3, 4}) : rows({1, 2, 3});
    case TStepOption::BackgroundRemoval:
      // Range 4 takes no number, so no row is declared as used.
      if (st.CurStepParam1 == 4) return rows({});
      return st.CurStepParam1 == 2 || st.CurStepParam1 == 3 ? rows({1, 2, 3, 4}) : rows({1, 2});
    default:
      return Step.Used;
  }
}

bool SpinStepValue(const TOneDStep& Step, int Row, bool Up) {
  if (Row < 1 || Row > 4) return false;
  float& v = CurStepValue(Row);
  // The interval has to stay a power-of-two multiple of the input's, so this case overrides the
  // spin kind of the table: 0.5 goes to 1 or to 0.25. TimeIncrement follows at once.
  if (Step.Name == "resampling" && CurrentStep.CurStepParam1 == 1 && Row == 1) {
    v = Up ? v * 2 : v / 2;
    Profile.TimeIncrement = v;
    return true;
  }
  switch (Step.Spin[size_t(Row)]) {
    case TSpin::None:
      return false;
    case TSpin::Unit:
      v += Up ? 1.0f : -1.0f;
      return true;
    case TSpin::Ratio:
      // Up and down do not cancel out: 100 goes up to 120 and then down to 96.
      v *= Up ? 1.2f : 0.8f;
      return true;
    case TSpin::Double:
      v = Up ? v * 2 : v / 2;
      return true;
  }
  return false;
}

bool SnapFrequencyResampling() {
  CurrentStepState& st = CurrentStep;
  // The negated comparison turns away NaN as well as zero and negative intervals.
  if (st.CurStepName != "resampling" || st.CurStepParam1 != 1 || !(st.CurStepValue1 > 0)) return false;
  const float snapped = ResamplingInterval();
  // Written before the equality test, so TimeIncrement agrees with the value even when nothing had
  // to be snapped and false is returned.
  Profile.TimeIncrement = snapped;
  if (snapped == st.CurStepValue1) return false;
  st.CurStepValue1 = snapped;
  return true;
}

void SelectOneDStepGroup(int Group) {
  OneDProcessingState& d = OneDDialog;
  d.StepGroupFilter1D = Group == int(TOneDGroup::Filter1D);
  d.StepGroupDeclipping = Group == int(TOneDGroup::Declipping);
  d.StepGroupComplexTrace = Group == int(TOneDGroup::ComplexTrace);
  d.StepGroupFilter2D = Group == int(TOneDGroup::Filter2D);
  d.StepGroupMigration = Group == int(TOneDGroup::Migration);
}

bool ProcessingLabelFromText(const std::string& Text, int32_t& Label) {
  if (Text.empty()) return true;
  int32_t value = 0;
  if (!TryParseInt(Text, value)) {
    Label = 0;
    return false;
  }
  // 150 becomes 99, -3 becomes 0 and 42 stays.
  Label = value >= 100 ? 99 : value < 0 ? 0 : value;
  return true;
}

float MaxAngleTravelTime(float AngleDegrees, float Width, float Velocity) {
  float f = 0, timeFactor = 0;
  std::string caption;
  // Only f is used here; the time factor and the caption are further outputs the call requires.
  DimensionFactors(f, timeFactor, caption, false);
  const double tangent = std::tan(double(AngleDegrees) * std::numbers::pi / 180);
  // An angle of zero, a NaN or one just past 90 degrees ends here, before the division by the
  // tangent.
  if (!(tangent > 0)) return 0;
  // Half the summation width divided by the tangent is the depth. 20 traces spaced 0.5 give a
  // half-width of 5, at 45 degrees a depth of 5, and with a velocity of 0.1 and a factor of 1 a
  // two-way time of 100.
  const double z = double(Width) * Profile.TraceIncrement * 0.5 / tangent;
  const double v = double(Velocity) * f;
  return v > 0 ? float(2 * z / v) : 0.0f;
}

std::string MaxAngleTravelTimeText(float AngleDegrees, float Width, float Velocity) {
  return FormatGeneral(MaxAngleTravelTime(AngleDegrees, Width, Velocity), 5) + Profile.TimeDimension;
}

namespace {

// The data values along and down preview image Image under pixel (X, Y).
double ExampleImageAcross(int Image, int X) {
  const auto& sc = ExampleImageScales;
  const size_t k = size_t(std::clamp(Image, 1, 6));
  // Linear from the origin pixel: with the origin at 40, 0.5 units per pixel and 10 at the origin,
  // pixel 60 gives 20.
  return (X - double(sc.OriginX[k])) * sc.XUnitsPerPixel[k] + sc.XAtOrigin[k];
}

double ExampleImageDown(int Image, int Y) {
  const auto& sc = ExampleImageScales;
  const size_t k = size_t(std::clamp(Image, 1, 6));
  return (Y - double(sc.OriginY[k])) * sc.YUnitsPerPixel[k] + sc.YAtOrigin[k];
}

}  // namespace

double ExampleImageFrequency(int Image, int Y) { return ExampleImageDown(Image, Y); }

std::array<std::string, 2> ExampleCoordinateLines(int Image, int X, int Y) {
  // Time and frequency run down the images, amplitudes across; a spectrum
  // names its frequency first, a trace its amplitude.
  const bool spectrum = Image == 3 || Image == 4;
  const double down = ExampleImageDown(Image, Y), across = ExampleImageAcross(Image, X);
  const double first = spectrum ? down : across, second = spectrum ? across : down;
  const double a1 = std::fabs(first), a2 = std::fabs(second);
  std::string line1 = FormatFixed(first, 0, a1 > 1000 ? 1 : a1 > 100 ? 2 : a1 > 10 ? 3 : 5);
  std::string line2 = FormatFixed(second, 0, a2 > 1000 ? 1 : a2 > 10 ? 3 : 5);
  if (spectrum)
    line1 += " " + Profile.FrequencyUnit;
  else
    line2 += " " + Profile.TimeDimension;
  return {line1, line2};
}

float AxisZoomOfPosition(int Position, bool TimeAxis) {
  const float z = 1 + float(std::abs(Position)) / 5;
  // Position -5 gives z = 2: the time axis is zoomed by 2 and the frequency axis by 0.5. Position
  // 0 gives 1 for both.
  const bool stretch = TimeAxis ? Position < 0 : Position >= 0;
  const float zoom = stretch ? z : 1 / z;
  return zoom > 0 ? zoom : 1.0f;
}

int32_t FirstIndexOfPosition(int Position, int32_t Previous) {
  // Stepping down 3, 2, 1, 0 ends with index 1, since position 0 falls back to the previous index.
  const int32_t index = Position > 0 ? Position : Previous;
  return index > 0 ? index : 1;
}

void ApplyDistanceRange(bool AllTraces, int32_t FirstTrace, int32_t LastTrace) {
  CurrentStepState& st = CurrentStep;
  st.CurStepParam8 = AllTraces ? 0 : 1;
  // The bounds are stored even when all traces are chosen; CurStepParam8 carries that choice.
  st.CurStepParam3 = FirstTrace;
  st.CurStepParam4 = LastTrace;
}
