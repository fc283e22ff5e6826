/*
 * Checks that the startup functions put plot, print and layer settings back to their defaults and
 * copy the plot settings to the other windows. The settings are global, so each test resets the
 * program state, moves the values under test away from what it expects, calls one function and
 * compares. A value that the function forgets to set therefore shows up as a failure instead of
 * passing by chance.
 */
#include <gtest/gtest.h>

#include "core/StartupDefaults.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

TEST(StartupDefaults, ResetPlotDefaultsSetsTheListedSettings) {
  ResetProgramState();
  // A reference to the global settings, so the checks below see what ResetPlotDefaults changed
  // without fetching anything again.
  DisplaySettings& d = Plot;
  // Everything the reset covers set away from its default.
  d.PlotAutoInterpolation = d.PlotShowSecondLine = d.PlotShowDepthAxis = d.FixedPixelsPerTrace = true;
  d.PlotManualScaling = d.PlotTraceNormalize = d.PlotShowWiggle = true;
  d.PlotMode = "Wigglemode";
  d.PlotShowAxis = false;
  d.PaletteEditMode = TPaletteEditMode::Drag;
  d.XAxisCaptionFixed = d.YAxisCaptionFixed = d.DepthAxisCaptionFixed = d.ZAxisCaptionFixed = true;
  d.UseTraceHeaderDistances = d.PlotRotated90 = d.PlotFlipYAxis = d.PlotUseReductionVelocity = true;
  d.PlotAGCGain = d.PlotEnergyDecay = d.PlotDewow = d.PlotTraceGain = true;
  // 7 differs from every number expected after the reset, such as 0, 1, 4, 5, 40 or 50, so an
  // untouched field cannot pass. One value can therefore serve all these fields.
  d.PlotDataScale = d.PlotAGCWindow = d.PlotDewowWindow = 7;
  d.PlotXScale = d.PlotYScale = d.PixelsPerTrace = d.PixelsPerSample = 7;
  d.PlotTickNumber = d.WiggleFillMode = d.WiggleScaleNorm = d.PlotNthTrace = 7;
  d.PlotScaleNormalized = d.WiggleScale = 7;
  d.BackgroundColor = d.TotalBackgroundColor = 0x123456;
  d.AxisWidth = d.AxisHeight = 7;

  ResetPlotDefaults();
  // The list copies its values when the loop starts, so it has to stand after the reset.
  for (bool flag : {d.PlotAutoInterpolation, d.PlotShowSecondLine, d.PlotShowDepthAxis, d.FixedPixelsPerTrace,
                    d.PlotManualScaling, d.PlotTraceNormalize, d.PlotShowWiggle, d.XAxisCaptionFixed,
                    d.YAxisCaptionFixed, d.DepthAxisCaptionFixed, d.ZAxisCaptionFixed, d.UseTraceHeaderDistances,
                    d.PlotRotated90, d.PlotFlipYAxis, d.PlotUseReductionVelocity, d.PlotAGCGain,
                    d.PlotEnergyDecay, d.PlotDewow, d.PlotTraceGain})
    EXPECT_FALSE(flag);
  EXPECT_EQ(d.PlotMode, "Pointmode");
  EXPECT_TRUE(d.PlotShowAxis);
  EXPECT_EQ(d.PaletteEditMode, TPaletteEditMode::Change);
  for (float one : {d.PlotDataScale, d.PlotXScale, d.PlotYScale, d.PixelsPerTrace, d.PixelsPerSample,
                    d.PlotScaleNormalized})
    EXPECT_EQ(one, 1.0f);
  EXPECT_EQ(d.PlotAGCWindow, 0.0f);
  EXPECT_EQ(d.PlotDewowWindow, 0.0f);
  EXPECT_EQ(d.PlotTickNumber, 5);
  EXPECT_EQ(d.WiggleScale, 0.01f);
  EXPECT_EQ(d.WiggleFillMode, 50);
  EXPECT_EQ(d.WiggleScaleNorm, 4);
  EXPECT_EQ(d.PlotNthTrace, 1);
  EXPECT_EQ(d.BackgroundColor, kColorWhite);
  EXPECT_EQ(d.TotalBackgroundColor, kColorWhite);
  EXPECT_EQ(d.AxisWidth, 50);
  EXPECT_EQ(d.AxisHeight, 40);
}

TEST(StartupDefaults, ResetPrintDefaults) {
  ResetProgramState();
  PrintSettingsState& p = PrintSettings;
  // The values are assigned by position, so adding or moving a member of PrintSettingsState means
  // adjusting this line. The flags are chosen as the opposite of the defaults: the two given as
  // false are the ones that must come back true.
  p = PrintSettingsState{true, true, false, true, true, true, true, false, 1, 2, 3, 4, 5, 6, 7, "x"};
  ResetPrintDefaults();
  EXPECT_FALSE(p.PrintWithComment || p.PrintWithFrame || p.PrintLandscapeMode || p.PrintPageBlockingMode ||
               p.PrintXScaleMode || p.PrintYScaleMode);
  EXPECT_TRUE(p.PrintWithFileName && p.PrintAutoCenter);
  EXPECT_EQ(p.PrintXScaleRelation, 1000.0f);
  EXPECT_EQ(p.PrintYScaleRelation, 1000.0f);
  EXPECT_EQ(p.PrintXAxisLength, 10.0f);
  EXPECT_EQ(p.PrintYAxisLength, 8.0f);
  EXPECT_EQ(p.PrintUpperBorder, 1.0f);
  EXPECT_EQ(p.PrintLeftBorder, 1.5f);
  EXPECT_EQ(p.PrintPageBlockingValue, 200.0f);
  EXPECT_EQ(p.PrinterTitle, "vorlenw output");
}

TEST(StartupDefaults, CopyPlotSettingsToLinesFillsBothWindowsAndAllPalettes) {
  ResetProgramState();
  // Manual scaling is the only flag of the three that is true, so it has to arrive in the first
  // place of both arrays.
  Plot.PlotManualScaling = true;
  Plot.PlotShowDepthAxis = false;
  Plot.PlotShowAxis = false;
  // One palette number has to reach all four targets, those of the 3D interpretation, the
  // analysis, the semblance and the overlay.
  Plot.ColorPaletteNumber = 7;
  CopyPlotSettingsToLines();
  const std::array<bool, 3> expected{true, false, false};
  EXPECT_EQ(Plot.AnalysisPlotFlags, expected);
  EXPECT_EQ(Plot.Interpretation3DPlotFlags, expected);
  for (int n : {Plot.Interpretation3DPaletteNumber, Plot.AnalysisPaletteNumber, Plot.SemblancePaletteNumber,
                Plot.OverlayPaletteNumber})
    EXPECT_EQ(n, 7);
}

TEST(StartupDefaults, PickCodeColoursRepeatEveryTenCodesAndLayerFlagsAreCleared) {
  ResetProgramState();
  // A few scattered codes are set away from zero, with 100 as the last one, so a clearing loop
  // that stops too early is noticed.
  LayerCodes.LayerThickLines[5] = LayerCodes.LayerDashedLines[100] = true;
  LayerCodes.LayerVelocityModes[42] = 3;
  LayerCodes.LayerVelocities[1] = 0.1f;
  LayerCodes.LayerColors[11] = 0;
  InitPickCodeColors();
  const TColorValue first[] = {0x008000, 0xFF0000, 0xFF00FF, 0x0000FF, 0x800080,
                               0x008080, 0xFFFF00, 0x000080, 0x00FF00, 0x800000};
  for (int k = 1; k <= 100; ++k) {
    // Codes count from 1 and the table from 0, so code k takes entry (k - 1) % 10: code 11 gets
    // entry 0 like code 1, and code 100 gets entry 9 like code 10.
    EXPECT_EQ(LayerCodes.LayerColors[size_t(k)], first[(k - 1) % 10]) << k;
    EXPECT_FALSE(LayerCodes.LayerThickLines[size_t(k)] || LayerCodes.LayerDashedLines[size_t(k)]) << k;
    EXPECT_EQ(LayerCodes.LayerVelocityModes[size_t(k)], 0) << k;
    EXPECT_EQ(LayerCodes.LayerVelocities[size_t(k)], 0.0f) << k;
  }
  EXPECT_EQ(LayerCodes.LayerColors[11], LayerCodes.LayerColors[1]);
  EXPECT_EQ(LayerCodes.LayerColors[100], LayerCodes.LayerColors[10]);
}
