/*
 * Turns the texts and buttons of the zoom and image windows into display settings and back. Plot
 * mode and trace normalisation together pick one of four scale settings; showing, stepping and
 * typing each repeat that choice, so a change to it belongs in all three. The owning window is
 * reached through a slot whose quiet fallback throws when asked to step the scale.
 */
#include "display/SecondaryWindows.h"

#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/ServiceSlot.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

void ZoomFactorOfChoice(const std::string& Choice, float& Factor) {
  if (Choice.empty() || Choice == "full") {
    Factor = 1;
    return;
  }
  // The leading sign is dropped, then the blanks: "* 4" becomes "4" and Factor 0.25. The empty
  // text has returned already, so substr(1) stays in range.
  std::string number = Choice.substr(1);
  while (!number.empty() && number.front() == ' ') number.erase(0, 1);
  float n = 0;
  try {
    TextToSingle(number, n);
  } catch (const ConversionError&) {
    return;
  }
  if (n > 0) Factor = 1 / n;
}

namespace {
bool WiggleMode() { return Plot.PlotMode == "Wigglemode"; }

ImageWindowHost quietImageHost;
ServiceSlot<ImageWindowHost> imageHostSlot("ImageWindowHost", &quietImageHost);
}  // namespace

void ImageWindowHost::ChangeDisplayAmplitudeScale(float) {
  ThrowMissingService("ImageWindowHost::ChangeDisplayAmplitudeScale");
}

ImageWindowHost& CurrentImageWindowHost() { return imageHostSlot.Get(); }

ImageWindowHost* SetImageWindowHost(ImageWindowHost* Host) { return imageHostSlot.Set(Host); }

std::string AmplitudeScaleText() {
  if (WiggleMode())
    return Plot.PlotTraceNormalize ? FormatGeneral(Plot.WiggleScaleNorm, 7) : FormatGeneral(Plot.WiggleScale, 7);
  return FormatGeneral(Plot.PlotTraceNormalize ? Plot.PlotScaleNormalized : Plot.PlotScale, 7);
}

void ChangeDisplayAmplitudeScale(float x) {
  if (!WiggleMode()) {
    if (Plot.PlotTraceNormalize) Plot.PlotScaleNormalized *= 1 + x;
    else Plot.PlotScale *= 1 + x;
  } else if (!Plot.PlotTraceNormalize) {
    Plot.WiggleScale *= 1 + x;
  } else {
    int32_t& n = Plot.WiggleScaleNorm;
    // Up to 2 the integer moves by whole units, because 2 * 1.2 = 2.4 would round back to 2; 3 *
    // 1.2 = 3.6 gives 4.
    if (n > 2) n = RoundToInt(n * (1.0 + double(x)));
    else n += x >= 0 ? 1 : -1;
    if (n <= 0) n = 1;
  }
}

void ApplyAmplitudeScaleText(const std::string& Text) {
  if (WiggleMode()) {
    if (Plot.PlotTraceNormalize) TextToInteger(Text, Plot.WiggleScaleNorm);
    else TextToSingle(Text, Plot.WiggleScale);
  } else {
    TextToSingle(Text, Plot.PlotTraceNormalize ? Plot.PlotScaleNormalized : Plot.PlotScale);
  }
}

std::string ImageFileInformation(const std::string& DataFileName) {
  return ShownName(DataFileName) + " / traces: " + FormatInt(Profile.NumberOfTraces) +
         " / samples: " + FormatInt(Profile.NumberOfSamples);
}
