/*
 * Checks the three ways the plot's colour scale and its value range are kept in step: scale to
 * range, range to scale, and a range found from data. All of them work on the shared Plot state,
 * so a case first resets or sets the fields it relies on, calls one routine and reads the result
 * back from Plot. Both directions rest on the range being 4096 / scale wide and centred on the
 * zero level.
 */
#include "core/ColorScale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

TEST(ColorScale, ScaleToRange) {
  struct Case {
    float scale, zero, wantMin, wantMax;
  } cases[] = {
      {2, 10, -1014, 1034},                     // wide range: whole numbers
      {100, 0.5f, -19.98f, 20.98f},             // narrow range keeps its fractions
      {3, 0.25f, -682.0f, 683.0f},              // -682.4167 .. 683.25 rounded
  };
  for (const Case& c : cases) {
    ResetProgramState();
    Plot.PlotScale = c.scale;
    Plot.AmplitudeZeroLevel = c.zero;
    SyncColorScaleAndRange(false);
    const float min = float(c.zero - 2048.0 / c.scale);
    const float max = float(double(min) + 4096.0 / c.scale);
    // The width decides whether both ends are rounded: scale 2 gives 4096 / 2 = 2048 and whole
    // numbers, scale 100 gives 40.96 and keeps fractions.
    const bool wide = std::fabs(double(max) - min) >= 100;
    EXPECT_EQ(Plot.PointMinValue, wide ? std::nearbyint(min) : min) << c.scale;
    EXPECT_EQ(Plot.PointMaxValue, wide ? std::nearbyint(max) : max) << c.scale;
    EXPECT_FLOAT_EQ(Plot.PointMinValue, c.wantMin);
    EXPECT_FLOAT_EQ(Plot.PointMaxValue, c.wantMax);
  }
  // 2048 / 4096 = 0.5: the range -4095.5 .. 4096.5 is rounded halves to even.
  ResetProgramState();
  Plot.PlotScale = 0.5f;
  Plot.AmplitudeZeroLevel = 0.5f;
  SyncColorScaleAndRange(false);
  EXPECT_EQ(Plot.PointMinValue, -4096.0f);
  EXPECT_EQ(Plot.PointMaxValue, 4096.0f);

  Plot.PlotScale = 0;
  Plot.PointMinValue = 7;
  SyncColorScaleAndRange(false);
  EXPECT_EQ(Plot.PointMinValue, 7) << "a zero scale leaves the range";
}

TEST(ColorScale, RangeToScale) {
  ResetProgramState();
  Plot.PointMinValue = -1014;
  Plot.PointMaxValue = 1034;
  SyncColorScaleAndRange(true);
  EXPECT_EQ(Plot.AmplitudeZeroLevel, 10);
  EXPECT_EQ(Plot.PlotScale, 2);

  Plot.PointMinValue = 0.1f;
  Plot.PointMaxValue = 0.3f;
  SyncColorScaleAndRange(true);
  // The midpoint is summed in double and stored as float, and the scale is then derived from that
  // stored float. The exact comparison holds only with the same order of conversions.
  EXPECT_EQ(Plot.AmplitudeZeroLevel, float((double(0.1f) + double(0.3f)) / 2));
  EXPECT_EQ(Plot.PlotScale, float(2048.0 / (double(Plot.AmplitudeZeroLevel) - double(0.1f))));

  Plot.PlotScale = 5;
  Plot.PointMinValue = 3;
  Plot.PointMaxValue = 3;
  SyncColorScaleAndRange(true);
  EXPECT_EQ(Plot.AmplitudeZeroLevel, 3);
  EXPECT_EQ(Plot.PlotScale, 5) << "an empty range leaves the scale";
}

TEST(ColorScale, AutomaticRange) {
  // A symmetric range keeps zero at 0 and takes the larger magnitude: -3..5 gives 2048 / 5 =
  // 409.6. Otherwise the midpoint 1 and half width 4 give 2048 / 4 = 512.
  struct Case {
    bool symmetric;
    float min, max, wantZero, wantScale;
  } cases[] = {
      {true, -3, 5, 0, 409.6f},
      {true, -8, 2, 0, 256},
      {true, -4, 4, 0, 512},
      {false, -3, 5, 1, 512},
      {false, 0, 1024, 512, 4},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    Plot.AutoScaleSymmetry = c.symmetric;
    ApplyAutomaticColorRange(c.min, c.max);
    EXPECT_EQ(Plot.AmplitudeZeroLevel, c.wantZero) << c.min << ".." << c.max;
    EXPECT_FLOAT_EQ(Plot.PlotScale, c.wantScale) << c.min << ".." << c.max;
  }
  ResetProgramState();
  Plot.PlotScale = 3;
  ApplyAutomaticColorRange(6, 6);
  EXPECT_EQ(Plot.AmplitudeZeroLevel, 6);
  EXPECT_EQ(Plot.PlotScale, 3) << "a flat profile leaves the scale";
}

}  // namespace
