/*
 * Checks the longer axis titles, which add a velocity or a velocity model to a caption.
 * BuildDepthAxisTitle replaces the string it is given, while AppendReductionVelocityText extends
 * it. Both take language, units and velocity from the global Profile and Plot, so the tests set
 * these before each call.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AxisTitles.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

void SetUpProfile() {
  ResetProgramState();
  Profile.DistanceDimension = "m";
  Profile.VelocityUnit = "m/s";
  Plot.MediumVelocity = 1500;  // a whole number reads the same with either decimal separator
  // The folder and the lower-case letters are there to be removed: titles show only MODEL_A.VEL.
  Plot.DepthAxisVelocityFile = "/data/proj/rohdata/Model_a.vel";
}

}  // namespace

TEST(AxisTitles, AutomaticDepthTitle) {
  struct Case {
    const char* name;
    int language;
    bool showVelocity, nonLinear, elevation, elevationEnabled, rotated;
    int kind;
    std::string expected;
  };
  // ELEVATION needs kind 1, the elevation option set and enabled, and a plot that is not rotated;
  // otherwise the title falls back to DEPTH. A velocity is joined with "at" and a model with
  // "based on", but German uses "mit" for both. Language 2 has no words at all, not even brackets
  // around the distance unit, hence "m1500[m/s]".
  const Case cases[] = {
      {"plain", 0, false, false, false, true, false, 2, "DEPTH [m]"},
      {"plain german", 1, false, false, false, true, false, 2, "TIEFE [m]"},
      {"velocity", 0, true, false, false, true, false, 0, "DEPTH [m] at v=1500[m/s]"},
      {"velocity german", 1, true, false, false, true, false, 0, "TIEFE [m] mit v=1500[m/s]"},
      {"model", 0, true, true, false, true, false, 0, "DEPTH [m] based on MODEL_A.VEL"},
      {"model german", 1, true, true, false, true, false, 0, "TIEFE [m] mit MODEL_A.VEL"},
      {"model not asked for", 0, false, true, false, true, false, 0, "DEPTH [m]"},
      {"elevation in export preview", 0, false, false, true, true, false, 1, "ELEVATION [m]"},
      {"elevation german", 1, true, false, true, true, false, 1, "H\xC3\x96HE [m] mit v=1500[m/s]"},
      {"elevation only in kind 1", 0, false, false, true, true, false, 0, "DEPTH [m]"},
      {"elevation box disabled", 0, false, false, true, false, false, 1, "DEPTH [m]"},
      {"elevation not rotated", 0, false, false, true, true, true, 1, "DEPTH [m]"},
      {"other language keeps only the units", 2, true, false, false, true, false, 0, "m1500[m/s]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpProfile();
    Profile.AxisLanguage = c.language;
    Plot.NonLinearDepthAxis = c.nonLinear;
    Plot.ElevationAxis = c.elevation;
    Plot.ElevationAxisEnabled = c.elevationEnabled;
    Plot.PlotRotated90 = c.rotated;
    // The old text must vanish, which shows that the title is not appended to.
    std::string title = "old";
    BuildDepthAxisTitle(title, c.showVelocity, c.kind);
    EXPECT_EQ(title, c.expected);
  }
}

TEST(AxisTitles, FixedDepthCaptionAndTimeSlices) {
  SetUpProfile();
  Plot.DepthAxisCaptionFixed = true;
  Plot.DepthAxisEditText = "Tiefe unter GOK";
  std::string title;
  BuildDepthAxisTitle(title, false, 0);
  EXPECT_EQ(title, "Tiefe unter GOK");
  // The fixed caption replaces only "DEPTH [m]"; the velocity part is still added after it.
  BuildDepthAxisTitle(title, true, 0);
  EXPECT_EQ(title, "Tiefe unter GOK at v=1500[m/s]");
  Plot.NonLinearDepthAxis = true;
  // Backslashes must be accepted as folder separators too, leaving M1.VEL.
  Plot.DepthAxisVelocityFile = "C:\\proj\\rohdata\\m1.vel";
  BuildDepthAxisTitle(title, true, 0);
  EXPECT_EQ(title, "Tiefe unter GOK based on M1.VEL");
  Profile.AxisLanguage = 1;
  BuildDepthAxisTitle(title, true, 0);
  EXPECT_EQ(title, "Tiefe unter GOK mit M1.VEL");
  // This setting overrules the argument: the velocity part appears only when both are true.
  Plot.DepthAxisShowVelocity = false;
  BuildDepthAxisTitle(title, true, 0);
  EXPECT_EQ(title, "Tiefe unter GOK");

  // A time slice takes its y caption instead of a depth title.
  SetUpProfile();
  Profile.DataContent = "timeslice";
  Plot.YAxisCaption = "Y-DISTANCE [m]";
  // Velocity and kind 1 are both requested, yet neither changes the time slice title.
  BuildDepthAxisTitle(title, true, 1);
  EXPECT_EQ(title, "Y-DISTANCE [m]");
}

TEST(AxisTitles, ReductionVelocityText) {
  // Language 5 has no joining words, so the value follows the caption directly.
  const std::pair<int, std::string> cases[] = {
      {0, "TIME [ms] at Vred=1500[m/s]"}, {1, "TIME [ms] mit Vred=1500[m/s]"}, {5, "TIME [ms]1500[m/s]"}};
  for (const auto& [language, expected] : cases) {
    SCOPED_TRACE(language);
    ResetProgramState();
    Profile.AxisLanguage = language;
    Profile.VelocityUnit = "m/s";
    Plot.MediumVelocity = 1500;
    std::string title = "TIME [ms]";
    AppendReductionVelocityText(title);
    EXPECT_EQ(title, expected);
  }
}
