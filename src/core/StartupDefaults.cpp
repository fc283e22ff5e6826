/*
 * Writes fixed start values straight into the global state objects Plot, PrintSettings, LayerCodes
 * and Profile. The two Reset functions overwrite whatever was there, so values loaded from
 * settings must come after them. CopyPlotSettingsToLines reads Plot and therefore belongs behind
 * both steps, while SetStartupDistanceDimension only corrects what it finds.
 */
#include "core/StartupDefaults.h"

#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"

void ResetPlotDefaults() {
  DisplaySettings& d = Plot;
  d.PlotAutoInterpolation = false;
  d.PlotShowSecondLine = false;
  d.PlotMode = "Pointmode";
  d.PlotShowAxis = true;
  d.PlotShowDepthAxis = false;
  d.FixedPixelsPerTrace = false;
  d.PlotManualScaling = false;
  d.PlotTraceNormalize = false;
  d.PlotShowWiggle = false;
  d.PaletteEditMode = TPaletteEditMode::Change;
  d.XAxisCaptionFixed = d.YAxisCaptionFixed = d.DepthAxisCaptionFixed = d.ZAxisCaptionFixed = false;
  d.UseTraceHeaderDistances = false;
  d.PlotRotated90 = false;
  d.PlotFlipYAxis = false;
  d.PlotUseReductionVelocity = false;
  d.PlotAGCGain = d.PlotEnergyDecay = d.PlotDewow = d.PlotTraceGain = false;
  d.PlotDataScale = 1;
  d.PlotAGCWindow = 0;
  d.PlotDewowWindow = 0;
  d.PlotXScale = d.PlotYScale = d.PixelsPerTrace = d.PixelsPerSample = 1;
  d.PlotTickNumber = 5;
  d.PlotScaleNormalized = 1;
  d.WiggleScale = 0.01f;
  d.WiggleFillMode = 50;
  d.WiggleScaleNorm = 4;
  d.PlotNthTrace = 1;
  d.BackgroundColor = kColorWhite;
  d.TotalBackgroundColor = kColorWhite;
  d.AxisWidth = 50;
  d.AxisHeight = 40;
}

void ResetPrintDefaults() {
  PrintSettingsState& p = PrintSettings;
  p.PrintWithComment = p.PrintWithFrame = false;
  p.PrintWithFileName = true;
  p.PrintLandscapeMode = p.PrintPageBlockingMode = p.PrintXScaleMode = p.PrintYScaleMode = false;
  p.PrintAutoCenter = true;
  p.PrintXScaleRelation = p.PrintYScaleRelation = 1000;
  p.PrintXAxisLength = 10;
  p.PrintYAxisLength = 8;
  p.PrintUpperBorder = 1;
  p.PrintLeftBorder = 1.5f;
  p.PrintPageBlockingValue = 200;
  p.PrinterTitle = "vorlenw output";
}

void CopyPlotSettingsToLines() {
  DisplaySettings& d = Plot;
  // The position carries the meaning: 0 is manual scaling, 1 the depth axis, 2 the axis. The
  // targets are copies, so a later change in Plot reaches them only through another call.
  const std::array<bool, 3> flags{d.PlotManualScaling, d.PlotShowDepthAxis, d.PlotShowAxis};
  d.AnalysisPlotFlags = flags;
  d.Interpretation3DPlotFlags = flags;
  d.Interpretation3DPaletteNumber = d.ColorPaletteNumber;
  d.AnalysisPaletteNumber = d.ColorPaletteNumber;
  d.SemblancePaletteNumber = d.ColorPaletteNumber;
  d.OverlayPaletteNumber = d.ColorPaletteNumber;
}

void InitPickCodeColors() {
  // Codes count from 1 and slot 0 is left untouched. The colour table counts from 0 and wraps
  // round: with its ten colours, code 11 gets index 10 % 10 = 0, the colour of code 1.
  for (int k = 1; k <= kLayerCodes; ++k) {
    LayerCodes.LayerColors[size_t(k)] = kDefaultLayerCodeColors[size_t(k - 1) % kDefaultLayerCodeColors.size()];
    LayerCodes.LayerThickLines[size_t(k)] = false;
    LayerCodes.LayerDashedLines[size_t(k)] = false;
    LayerCodes.LayerVelocityModes[size_t(k)] = 0;
    LayerCodes.LayerVelocities[size_t(k)] = 0;
  }
}

void SetStartupDistanceDimension() {
  ProfileState& p = Profile;
  // The comparison is exact, so "foot" in small letters becomes METER too. The caption is chosen
  // after this correction, which keeps the two in step.
  if (p.DistanceDimension != "FOOT" && p.DistanceDimension != "METER") p.DistanceDimension = "METER";
  p.DistanceUnitCaption = p.DistanceDimension == "FOOT" ? "ft" : "m";
}
