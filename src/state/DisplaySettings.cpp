/*
 * Holds the program-wide display settings, resets them to their defaults, and copies the part that
 * a window keeps as its own from one settings object to another.
 */
#include "state/DisplaySettings.h"

DisplaySettings Plot;

void ResetDisplayState() { Plot = DisplaySettings{}; }

// A field not listed here keeps its value in the target, so a new per-window setting needs its own
// line.
void CopyWindowDisplayValues(DisplaySettings& to, const DisplaySettings& from) {
  // Only the caption texts move; the flags that fix them and the edit box texts stay.
  to.XAxisCaption = from.XAxisCaption;
  to.YAxisCaption = from.YAxisCaption;
  to.DepthAxisCaption = from.DepthAxisCaption;
  to.ZAxisCaption = from.ZAxisCaption;
  to.MediumVelocity = from.MediumVelocity;
  to.PlotScale = from.PlotScale;
  to.AmplitudeZeroLevel = from.AmplitudeZeroLevel;
  to.PlotScaleNormalized = from.PlotScaleNormalized;
  to.WiggleScale = from.WiggleScale;
  to.WiggleScaleNorm = from.WiggleScaleNorm;
  to.WiggleFillMode = from.WiggleFillMode;
  to.PlotShowWiggle = from.PlotShowWiggle;
  to.PlotNthTrace = from.PlotNthTrace;
  to.PlotAutoInterpolation = from.PlotAutoInterpolation;
  // The scales go without FixedPixelsPerTrace, FixedPixelsPerSample and PlotManualScaling, which
  // stay as the target has them.
  to.PlotXScale = from.PlotXScale;
  to.PlotYScale = from.PlotYScale;
  to.PixelsPerTrace = from.PixelsPerTrace;
  to.PixelsPerSample = from.PixelsPerSample;
  to.PlotTickNumber = from.PlotTickNumber;
  to.AxisWidth = from.AxisWidth;
  to.AxisHeight = from.AxisHeight;
  to.PlotAGCGain = from.PlotAGCGain;
  to.PlotAGCWindow = from.PlotAGCWindow;
  to.PlotEnergyDecay = from.PlotEnergyDecay;
  to.PlotTraceGain = from.PlotTraceGain;
  to.PlotDataScale = from.PlotDataScale;
  to.PlotUseReductionVelocity = from.PlotUseReductionVelocity;
}
