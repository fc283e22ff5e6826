/*
 * Works out which distances and times a line slot shows and how they fall on pixels.
 * ComputePlotGeometry does the whole job for a replot: it reads the header, then sets margins,
 * zoom, window, scroll steps, trace and sample numbers and the bitmap. ComputeScrollGeometry only
 * moves the window and relies on the base window and units per pixel that the full run left in the
 * same PlotSlotView. Settings and results also pass through the globals Plot, Slots, Profile and
 * Files. X is the distance and Y the time throughout; a rotated picture runs the distance down its
 * height.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "display/PlotGeometry.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/ColorValue.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

// Trace and sample numbers come from divisions by increments read from a
// header; a zero or absurd increment must not turn into undefined conversions.
constexpr double kIndexLimit = 1.0e9;

// A zero increment gives an infinity, which is cut to plus or minus 1e9, or NaN for 0 / 0. NaN is
// caught first because clamp would pass it through.
int32_t ClampedTrunc(double v) {
  if (std::isnan(v)) return 0;
  return TruncToInt(std::clamp(v, -kIndexLimit, kIndexLimit));
}

int32_t ClampedRound(double v) {
  if (std::isnan(v)) return 0;
  return RoundToInt(std::clamp(v, -kIndexLimit, kIndexLimit));
}

bool WiggleMode() { return Plot.PlotMode == "Wigglemode"; }

// May be negative in a small window, so callers test or limit it. The margins must be set before.
int DataHeightOf(const TImageSize& Image) { return Image.Height - Slots.PlotMarginTop - Slots.PlotMarginBottom; }
int DataWidthOf(const TImageSize& Image) { return Image.Width - Slots.PlotMarginLeft - Slots.PlotMarginRight; }

// Profile units per step of the bar: 75 units out of view on a bar from 0 to 100 give 0.75. With
// nothing hidden, or a bar without range, it is 0.
double ScrollStep(double hidden, const TScrollBarState& bar) {
  if (hidden > 0 && bar.Max > bar.Min) return hidden / double(bar.Max - bar.Min);
  return 0;
}

// Trace n stands at ProfileStart + (n - 1) x dx. With start 0, dx 0.5 and a window from 10 to 20
// this gives traces 20 to 41: trace 41 lies on the right edge and trace 20 one step before the
// left one. At the start of the file the first number is therefore 0.
void SetShownTraces(PlotSlotView& View) {
  if (Plot.UseTraceHeaderDistances) {
    // Header distances cannot be mapped to trace numbers: visit the whole file.
    View.ShownFirstTrace = 1;
    View.ShownLastTrace = Profile.NumberOfTraces;
  } else {
    const double dx = Profile.TraceIncrement;
    View.ShownFirstTrace = ClampedTrunc((View.PlotOriginX - Profile.ProfileStart) / dx);
    View.ShownLastTrace = ClampedTrunc((View.PlotEndX - Profile.ProfileStart) / dx) + 1;
  }
  // The range to draw starts as the whole window; ComputeScrollGeometry narrows it to the
  // uncovered strip.
  View.ShownTraceRangeStart = View.ShownFirstTrace;
  View.ShownTraceRangeEnd = View.ShownLastTrace;
}

// Sample k stands at StartTime + (k - 1) x dt. Rounding keeps a quotient such as 99.9999 from
// losing a sample, as truncation would.
void SetShownSamples(PlotSlotView& View) {
  const double dt = Profile.TimeIncrement;
  View.ShownFirstSample = ClampedRound((View.PlotOriginY - Profile.StartTime) / dt) + 1;
  View.ShownLastSample = ClampedRound((View.PlotEndY - Profile.StartTime) / dt) + 1;
}

// The y zoom that shows PixelsPerSample pixels per sample over the data height.
void SetPixelsPerSampleScale(int dataHeight) {
  // 1000 samples on 500 pixels at 1 pixel per sample give a zoom of 2: half the time range, 500
  // samples, fills the height.
  if (!Plot.FixedPixelsPerSample && dataHeight > 0)
    Plot.PlotYScale = float(double(Profile.NumberOfSamples) / dataHeight * Plot.PixelsPerSample);
}

}  // namespace

double SnapTimeToSampleGrid(double t, double TimeIncrement) {
  if (TimeIncrement <= 0) return t;
  // Beyond the integer range the time lies on the grid as far as a double can tell.
  const double samples = t / TimeIncrement;
  // Written as a negated comparison so that NaN is returned unchanged too.
  if (!(std::fabs(samples) < 4.0e18)) return t;
  int64_t k = RoundToInt64(samples);
  // With dt 0.1 a time of -0.3 becomes -0.4, and snapping that again gives -0.5, so a time must
  // pass here only once.
  if (t < 0) --k;
  return double(k) * TimeIncrement;
}

QColor PlotBitmapBackground() {
  return WiggleMode() ? ColorValueToQColor(Plot.BackgroundColor) : QColor(Qt::white);
}

void ThreeComponentWiggleTraces(int Slot, int32_t& NthTrace, int32_t& FirstTrace) {
  NthTrace = FirstTrace = 1;
  // Without this mode and sorting the slot shows every trace from the first.
  if (!Plot.ThreeComponentMode || Plot.ThreeComponentSorting != 1) return;
  NthTrace = 3;
  switch (Plot.ThreeComponentView) {
    case 0:  // xyz
    case 1:  // xy
      FirstTrace = Slot;
      break;
    case 2:  // xz
      // Slot 1 takes component 1 and slot 2 component 3, passing over the second.
      FirstTrace = Slot == 1 ? 1 : Slot + 1;
      break;
    case 3:  // yz
      FirstTrace = Slot + 1;
      break;
    default:  // x, y, z
      // The views after yz show a single component: 4 gives trace 1, 5 gives 2 and 6 gives 3,
      // whatever the slot.
      FirstTrace = Plot.ThreeComponentView - 3;
      break;
  }
  // Slots beyond those a view uses would give 4 or more; they are held to the third component.
  FirstTrace = std::clamp(FirstTrace, 1, 3);
}

// In the view xz slot 2 starts at trace 3 and slot 1 at trace 1, so the shift is 2 traces. In a
// single-component view both start alike and the shift is 0.
int32_t ThreeComponentSlotShift(int Slot) {
  if (!Plot.ThreeComponentMode || Plot.ThreeComponentSorting != 1 || Slot < 2 || Slot > 3) return 0;
  int32_t nth = 1, first = 1, first1 = 1;
  ThreeComponentWiggleTraces(Slot, nth, first);
  ThreeComponentWiggleTraces(1, nth, first1);
  return first - first1;
}

void ComputePlotGeometry(const TImageSize& Image, QImage& Bitmap, TScrollBarState& HorScrollBar,
                         TScrollBarState& VerScrollBar, int Slot, const std::string& DataFileName, bool KeepScroll,
                         const TAxisLabelSpace& LabelSpace, PlotSlotView& View) {
  if (DataFileName.empty() || Slot < 1 || Slot > kLineSlots) return;

  Files.HeaderFileName = HeaderFileNameFromDataName(DataFileName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  // The read comes before the rest because the component shift, zoom, window and sample grid below
  // all use Profile.
  ReadParameterFile(Slot, 1, 0);

  // The three components of a shot line up when sorted by component.
  Profile.ProfileStart -= ThreeComponentSlotShift(Slot) * double(Profile.TraceIncrement);

  Slots.PlotMarginLeft = Slots.PlotMarginRight = Slots.PlotMarginTop = Slots.PlotMarginBottom = 0;
  // Without axes the four margins stay 0 and the data area is the whole image. The depth axis goes
  // opposite the time axis.
  if (Plot.PlotShowAxis) {
    Slots.PlotMarginLeft = LabelSpace.VerticalAxisWidth;
    if (Plot.PlotFlipYAxis) {
      Slots.PlotMarginBottom = LabelSpace.HorizontalAxisHeight;
      if (Plot.PlotShowDepthAxis) Slots.PlotMarginRight = LabelSpace.VerticalAxisWidth;
    } else {
      Slots.PlotMarginTop = LabelSpace.HorizontalAxisHeight;
      if (Plot.PlotShowDepthAxis) {
        if (Plot.PlotRotated90) Slots.PlotMarginBottom = LabelSpace.HorizontalAxisHeight;
        else Slots.PlotMarginRight = LabelSpace.VerticalAxisWidth;
      }
    }
  }

  // Cleared in the setting itself, not just here, so that the drawing code sees the same
  // orientation.
  if (Plot.FixedPixelsPerTrace) Plot.PlotRotated90 = false;
  const bool rotated = Plot.PlotRotated90;

  // The bitmap's side along the distance axis is the data area from here on;
  // the other side follows once the time window is known.
  int bitmapWidth, bitmapHeight;
  if (rotated) {
    bitmapWidth = Image.Width;
    bitmapHeight = std::max(0, DataHeightOf(Image));
  } else {
    bitmapHeight = Image.Height;
    bitmapWidth = std::max(0, DataWidthOf(Image));
  }

  if (Plot.FixedPixelsPerTrace) {
    if (bitmapWidth <= 0) {
      Plot.PlotXScale = 1;
      Plot.PlotYScale = 1;
    } else {
      // 2000 traces at 2 pixels each on 1000 pixels give a zoom of 4, so the window shows a
      // quarter of the range.
      Plot.PlotXScale = float(double(Profile.NumberOfTraces) * Plot.PixelsPerTrace / bitmapWidth);
      Plot.PlotYScale = 1;
    }
    SetPixelsPerSampleScale(DataHeightOf(Image));
    // The bar grows with the zoom. Its new range must be set before ScrollStep divides by it
    // below.
    HorScrollBar.Max = ClampedRound(double(GlobalSettings.ScrollSizeSetting) * Plot.PlotXScale);
  }

  if (!KeepScroll) {
    HorScrollBar.Position = HorScrollBar.Min;
    VerScrollBar.Position = VerScrollBar.Min;
    View.ScrollOffsetX = 0;
    // Laid out from its start, the slot shows the whole plotted range of the
    // profile just read, whatever profile (a spectrum, a scratch file, the
    // line before) the slot's view values were taken from.
    ShowWholePlotRangeOfSlot(Slot);
  }

  const double xMin = Slots.PlotXMin[Slot], xMax = Slots.PlotXMax[Slot];
  View.PlotOriginX = xMin + View.ScrollOffsetX;
  View.PlotEndX = (xMax - xMin) / Plot.PlotXScale + View.PlotOriginX;
  View.PlotWidthX = View.PlotEndX - View.PlotOriginX;
  // A range of 100 at zoom 4 shows 25 and hides 75. The bars change roles in a rotated picture,
  // where the vertical one moves along the distance.
  View.ScrollStepX = ScrollStep(Slots.PlotXRange[Slot] - View.PlotWidthX, rotated ? VerScrollBar : HorScrollBar);
  // The window without its scroll offset. ComputeScrollGeometry adds the offset to these values,
  // so rounding does not build up from scroll to scroll.
  View.PlotBaseOriginX = xMin;
  View.PlotBaseEndX = (xMax - xMin) / Plot.PlotXScale + xMin;

  View.ScrollOffsetY = 0;
  const double yMin = Slots.PlotYMin[Slot], yMax = Slots.PlotYMax[Slot];
  const double dt = Profile.TimeIncrement;
  View.PlotOriginY = SnapTimeToSampleGrid(yMin + View.ScrollOffsetY, dt);
  View.PlotEndY = SnapTimeToSampleGrid((yMax - yMin) / Plot.PlotYScale + View.PlotOriginY, dt);
  View.PlotHeightY = View.PlotEndY - View.PlotOriginY;
  View.ScrollStepY = ScrollStep(Slots.PlotYRange[Slot] - View.PlotHeightY, rotated ? HorScrollBar : VerScrollBar);

  SetShownTraces(View);

  View.XUnitsPerPixel = 0;
  View.YUnitsPerPixel = 0;
  View.SlotTimeDimensions = Profile.TimeDimension;
  View.SlotDistanceDimensions = Profile.DistanceDimension;
  if (rotated && bitmapHeight > 0) View.XUnitsPerPixel = float(View.PlotWidthX / bitmapHeight);
  else if (bitmapWidth > 0) View.XUnitsPerPixel = float(View.PlotWidthX / bitmapWidth);

  SetShownSamples(View);
  // The colour raster cannot take more than kMaxSamples, so the window shrinks to one sample. The
  // file name and time window are remembered, so the message appears once and not at each repaint
  // of the same view.
  if (!WiggleMode() && View.ShownLastSample > kMaxSamples) {
    const std::string told = DataFileName + " " + std::to_string(View.PlotOriginY) + " " + std::to_string(View.PlotEndY);
    if (View.SampleLimitTold != told) ShowErrorOk("max. number of samples to plot reached - please reduce max. time");
    View.SampleLimitTold = told;
    View.ShownLastSample = View.ShownFirstSample;
  } else {
    View.SampleLimitTold.clear();
  }

  if (View.PlotHeightY > 0) {
    if (rotated) bitmapWidth = std::max(0, DataWidthOf(Image));
    else bitmapHeight = std::max(0, DataHeightOf(Image));
  } else {
    // Nothing to draw along the time axis: the plot routine stops on this.
    if (rotated) bitmapWidth = 0;
    else bitmapHeight = 0;
  }

  if (rotated && bitmapWidth > 0) View.YUnitsPerPixel = float(View.PlotHeightY / bitmapWidth);
  else if (bitmapHeight > 0) View.YUnitsPerPixel = float(View.PlotHeightY / bitmapHeight);
  View.ShownSampleOffset = 0;

  if (bitmapWidth > 0 && bitmapHeight > 0) {
    // A bitmap of the right size is cleared in place rather than made anew.
    if (Bitmap.width() != bitmapWidth || Bitmap.height() != bitmapHeight || Bitmap.format() != QImage::Format_RGB32)
      Bitmap = QImage(bitmapWidth, bitmapHeight, QImage::Format_RGB32);
    Bitmap.fill(PlotBitmapBackground());
  } else {
    // A null bitmap also drops the slot's former picture.
    Bitmap = QImage();
  }
}

void ComputeScrollGeometry(const TImageSize& Image, QImage& Bitmap, TScrollBarState& /*HorScrollBar*/,
                           TScrollBarState& /*VerScrollBar*/, int Slot, bool KeepScroll, bool& PureShift,
                           PlotSlotView& View) {
  PureShift = true;
  if (Slot < 1 || Slot > kLineSlots) return;
  const double u = View.XUnitsPerPixel;
  const float newOrigin = float(View.PlotBaseOriginX + View.ScrollOffsetX);
  // Scrolling towards larger distances gives a negative shift: the old picture moves left.
  View.ScrollShiftX = View.PlotOriginX - newOrigin;
  View.ScrollShiftPixels = ClampedRound(View.ScrollShiftX / u);

  // Beyond the image width nothing of the old picture could be reused, so it is cleared for a full
  // redraw.
  if (std::abs(View.ScrollShiftPixels) > Image.Width || KeepScroll) {
    PureShift = false;
    if (!Bitmap.isNull()) Bitmap.fill(PlotBitmapBackground());
  }

  // Measured at a trace position the shift stays a whole number of columns.
  auto lastTracePixel = [&] {
    return ClampedRound(((View.ShownLastTrace - 1) * double(Profile.TraceIncrement) + Profile.ProfileStart -
                         View.PlotOriginX) / u);
  };
  // The position is measured before and after the origin moves, and the difference of the rounded
  // pixels is the shift. Both measurements need the same ShownLastTrace, so SetShownTraces must
  // wait until after the second.
  const int32_t p0 = lastTracePixel();
  View.PlotOriginX = newOrigin;
  View.PlotEndX = View.PlotBaseEndX + View.ScrollOffsetX;
  const int32_t p1 = lastTracePixel();
  View.ScrollShiftPixels = p1 - p0;

  const double yMin = Slots.PlotYMin[Slot], yMax = Slots.PlotYMax[Slot];
  View.PlotOriginY = yMin;
  View.PlotEndY = yMax;
  if (Plot.FixedPixelsPerTrace) {
    Plot.PlotYScale = 1;
    SetPixelsPerSampleScale(DataHeightOf(Image));
  }
  const double dt = Profile.TimeIncrement;
  View.PlotOriginY = SnapTimeToSampleGrid(yMin + View.ScrollOffsetY, dt);
  View.PlotEndY = SnapTimeToSampleGrid((yMax - yMin) / Plot.PlotYScale + View.PlotOriginY, dt);

  SetShownTraces(View);
  SetShownSamples(View);
  View.ShownSampleOffset = 0;
  // Same limit as in a full replot, but without the message.
  if (!WiggleMode() && View.ShownLastSample > kMaxSamples) View.ShownLastSample = View.ShownFirstSample;

  if (Plot.UseTraceHeaderDistances) return;
  // One trace of overlap on each side keeps the seam closed.
  if (View.ScrollShiftPixels < 0) {
    // If traces up to 41 were plotted and the window moves to 30 to 51, only 40 to 52 are drawn.
    // In the other direction, from a first plotted trace 20 to a window 10 to 31, it is 9 to 21.
    if (PureShift) View.ShownTraceRangeStart = View.PlottedLastTrace - 1;
    View.ShownTraceRangeEnd += 1;
  } else if (View.ScrollShiftPixels > 0) {
    if (PureShift) View.ShownTraceRangeEnd = View.PlottedFirstTrace + 1;
    View.ShownTraceRangeStart -= 1;
  }
}
