/*
 * Carries the plot option choices between the dialog's items or texts and the shared state in
 * Plot, Slots, Files, Profile and ProgramFonts, then applies them to the served window. The
 * setters write that state, and several of them raise Plot.PlotOptionsChanged. ReplotServedWindow
 * belongs last: it calls the window only when that flag is up, or when a velocity change raises
 * it, and then puts the change flags down. An unregistered window is tolerated, and its settings
 * are still stored.
 */
#include <algorithm>

#include "display/PlotOptionsLogic.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/PlotRange.h"
#include "core/TracePositions.h"
#include "core/UnitFactors.h"
#include "display/DisplayTrace.h"
#include "display/PlotOptionsService.h"
#include "platform/Numbers.h"
#include "platform/Text1252.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace {

// Colours hold red in the low byte, then green, then blue. TotalBackgroundItem tells the items
// apart by the blue byte alone, so 192 and 250 here must agree with its cases.
constexpr TColorValue kGreenBackground = 192 | (220 << 8) | (192 << 16);
constexpr TColorValue kBlueBackground = 205 | (220 << 8) | (250 << 16);

void SwapBlackWhite(TColorValue& color, TColorValue from, TColorValue to) {
  if (color == from) color = to;
}

}  // namespace

// The text must match exactly; anything else gives 100, which FillBoxItemOfMode turns into No.
int WiggleFillModeOfItem(const std::string& ItemText) {
  if (ItemText == "pos./neg.") return 2;
  if (ItemText == "colors") return 0;
  if (ItemText == "negative") return -1;
  if (ItemText == "positive") return 1;
  return 100;
}

// The exact codes are tested before the sign, since 0, 2 and 100 would otherwise come out as
// Positive and -100 as Negative.
FillBoxItem FillBoxItemOfMode(int WiggleFillMode) {
  if (WiggleFillMode == 0) return FillBoxItem::Colors;
  if (WiggleFillMode == 100 || WiggleFillMode == -100) return FillBoxItem::No;
  if (WiggleFillMode == 2) return FillBoxItem::PosNeg;
  return WiggleFillMode < 0 ? FillBoxItem::Negative : FillBoxItem::Positive;
}

int DisplaySplitItem() {
  if (Plot.SplitVertical) return 0;
  if (Plot.SplitHorizontal) return 1;
  if (Plot.SplitOverlay) return 2;
  return 3;
}

// At most one flag stays set. Item 3, or any other number, clears all three, which
// DisplaySplitItem reads back as 3.
void SetDisplaySplit(int Item) {
  Plot.SplitVertical = Item == 0;
  Plot.SplitHorizontal = Item == 1;
  Plot.SplitOverlay = Item == 2;
}

TColorValue TotalBackgroundOfItem(int Item) {
  switch (Item) {
    case 1: return kGreenBackground;
    case 2: return kBlueBackground;
    case 3: return kColorBtnFace;
    default: return kColorWhite;
  }
}

int TotalBackgroundItem(TColorValue Color) {
  switch ((Color >> 16) & 0xFF) {
    case 0: return 3;
    case 192: return 1;
    case 250: return 2;
    default: return 0;
  }
}

std::string PlotNumberText(double Value) { return FormatGeneral(Value, 7); }

void ChoosePlotMode(const std::string& Text) {
  Plot.PlotMode = Utf8Left(Text, kStr20Capacity);
  // Pointmode with trace header distances is handled like Wigglemode. The other modes leave
  // PlotFirstTrace as it was.
  if (Plot.PlotMode == "Wigglemode" || (Plot.PlotMode == "Pointmode" && Plot.UseTraceHeaderDistances)) {
    Plot.PlotShowWiggle = true;
    Plot.PlotNthTrace = 1;
    Plot.PlotFirstTrace = 1;
  } else {
    Plot.PlotShowWiggle = false;
    Plot.PlotNthTrace = 10;
  }
  Plot.PlotOptionsChanged = true;
}

// Only exact matches change: a red wiggle stays red, and a background other than pure black or
// white returns with nothing touched.
void AdaptColorsToBackground(TColorValue Background) {
  TColorValue from, to;
  if (Background == kColorBlack) {
    from = kColorBlack;
    to = kColorWhite;
  } else if (Background == kColorWhite) {
    from = kColorWhite;
    to = kColorBlack;
  } else {
    return;
  }
  SwapBlackWhite(Plot.WiggleColor, from, to);
  SwapBlackWhite(Plot.WiggleFillColor, from, to);
  SwapBlackWhite(ProgramFonts.SymbolFont.Color, from, to);
}

void SetAxisIncrements(float XIncrement, float YIncrement, float DepthIncrement) {
  for (int s = 1; s <= kLineSlots; ++s) {
    Slots.XAxisIncrement[s] = XIncrement;
    Slots.YAxisIncrement[s] = YIncrement;
    Slots.DepthAxisIncrement[s] = DepthIncrement;
  }
}

void SetManualPlotRanges(float XMin, float XMax, float YMin, float YMax) {
  bool failed = false;
  for (int s = 1; s <= kLineSlots; ++s) {
    Slots.PlotXMin[s] = XMin;
    Slots.PlotXMax[s] = XMax;
    Slots.PlotYMin[s] = YMin;
    Slots.PlotYMax[s] = YMax;
    OpenProfileHeader(failed, Files.DataFileNames[s], s);
  }
}

void SetPlotRangesFromProfiles() {
  bool failed = false;
  for (int s = 1; s <= kLineSlots; ++s) {
    const std::string& data = Files.DataFileNames[s];
    if (data.empty()) continue;
    // ReadParameterFile is given no file name, so the slot's header name is put into the shared
    // state before it.
    Files.HeaderFileName = HeaderFileNameFromDataName(data);
    ReadParameterFile(s, 1, 0);
    SetLinePlotRange(s, data);
    OpenProfileHeader(failed, data, s);
  }
  ReadHeaderOfLineSlot(1);
}

void SwitchDewow(bool On) {
  Plot.PlotDewow = On;
  if (Profile.NominalFrequency > 0) {
    float factor = 1000;
    FrequencyToPeriodFactor(factor);
    // With a factor of 1000 and a nominal frequency of 500 the window is 2. Without a known
    // frequency the earlier window stays.
    Plot.PlotDewowWindow = factor / Profile.NominalFrequency;
  }
  Plot.PlotOptionsChanged = true;
}

bool SwitchTraceGain(bool On) {
  if (Plot.PlotOptionsTarget != kTargetDataAnalysis ||
      (Profile.DataFormatCode != 2 && Profile.DataFormatCode != 3))
    return false;
  Plot.PlotTraceGain = On;
  // Slot 1's header comes first because NumberOfTraces sizes the gain array below; a negative
  // count is held to 0 before the cast to size_t.
  ReadHeaderOfLineSlot(1);
  if (On) {
    DisplayTrace.TraceGainFactors.assign(size_t(std::max(Profile.NumberOfTraces, 0)), 0.0f);
    LoadTraceGains();
  }
  Plot.PlotOptionsChanged = true;
  return true;
}

void ReplotServedWindow() {
  DisplaySettings& d = Plot;
  if (d.PlotUseReductionVelocity && d.PlotVelocityChanged) d.PlotOptionsChanged = true;
  if (d.PlotOptionsChanged) {
    const std::array<bool, 3> flags{d.PlotManualScaling, d.PlotShowDepthAxis, d.PlotShowAxis};
    const std::array<float, 3> increments{Slots.XAxisIncrement[1], Slots.YAxisIncrement[1],
                                          Slots.DepthAxisIncrement[1]};
    PlotOptionsService* window = PlotOptionsTargetWindow(d.PlotOptionsTarget);
    switch (d.PlotOptionsTarget) {
      case kTargetDataAnalysis:
        d.AnalysisPlotFlags = flags;
        d.AnalysisAxisIncrements = increments;
        d.AnalysisPaletteNumber = d.ColorPaletteNumber;
        // The settings above are stored even when no window is registered; only the calls on it
        // are left out.
        if (!window) break;
        window->RebuildPalette();
        // ResetZoom replots by itself, so this branch has no Replot of its own.
        if (d.PlotZoomReset) {
          window->ResetZoom();
        } else if (d.PlotScaleChanged) {
          window->Replot();
          // Put down only after Replot, which therefore still runs with the flag up.
          d.PlotScaleChanged = false;
          window->ScrollImageToTop(1);
          if (d.PlotShowSecondLine) window->ScrollImageToTop(2);
        } else {
          window->Replot();
        }
        break;
      case kTargetInterpretation3D:
        d.Interpretation3DPlotFlags = flags;
        d.Interpretation3DAxisIncrements = increments;
        d.Interpretation3DPaletteNumber = d.ColorPaletteNumber;
        if (!window) break;
        window->RebuildPalette();
        window->Replot();
        break;
      case kTargetTravelTime:
      case kTargetModelling:
        if (window) window->Replot();
        break;
      default:
        break;
    }
  }
  // All flags go down even where no window was replotted, so a change is not carried over to the
  // next call.
  d.PlotOptionsChanged = d.PlotScaleChanged = d.PlotZoomReset = d.PlotVelocityChanged = d.PaletteEdited = false;
}

void RedisplayPaletteInServedWindow() {
  PlotOptionsService* window = PlotOptionsTargetWindow(Plot.PlotOptionsTarget);
  if (!window) return;
  // Our screens are never palettised: a new palette shows only through a replot.
  if (Plot.PlotOptionsTarget == kTargetDataAnalysis) {
    window->RebuildPalette();
    const bool scaleChanged = Plot.PlotScaleChanged;
    // The flag is down only while the data is replotted, then restored, so that a pending scale
    // change still reaches ReplotServedWindow.
    Plot.PlotScaleChanged = false;
    window->ReplotLoadedData();
    Plot.PlotScaleChanged = scaleChanged;
  } else if (Plot.PlotOptionsTarget == kTargetInterpretation3D) {
    window->RebuildPalette();
    window->Replot();
  }
}
