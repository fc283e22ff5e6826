/*
 * Converts between distance and time and the pixels of a line's image, and reads the data under
 * the cursor. SlotMapping takes a snapshot of the plot state, and the two basic conversions work
 * on that snapshot alone. The read-out functions build on them: they make the slot's header
 * current, convert the pixel, apply corrections and then fetch the sample. They leave the cursor's
 * trace and sample numbers and the current slot in Analysis, where the slot decides whether a
 * header must be read again.
 */
#include <algorithm>
#include <cmath>

#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/CursorReadout.h"
#include "analysis2d/CursorSampleReader.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/TracePositions.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "platform/WholeCounts.h"
#include "state/AnalysisState.h"
#include "state/CmpGeometryState.h"
#include "state/DisplaySettings.h"
#include "state/LayerShowState.h"
#include "state/LineSlots.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "traveltime/LayerShowHost.h"

// Origin, end and scale belong to the slot, while margins and orientation are shared by the slots.
// A slot out of range gives the default mapping.
TSlotMapping SlotMapping(int Slot) {
  TSlotMapping m;
  if (Slot < 1 || Slot > kLineSlots) return m;
  const PlotSlotView& v = Slots.View[size_t(Slot)];
  m.PlotOriginX = v.PlotOriginX;
  m.PlotEndX = v.PlotEndX;
  m.PlotOriginY = v.PlotOriginY;
  m.PlotEndY = v.PlotEndY;
  m.XUnitsPerPixel = v.XUnitsPerPixel;
  m.YUnitsPerPixel = v.YUnitsPerPixel;
  m.MarginLeft = Slots.PlotMarginLeft;
  m.MarginTop = Slots.PlotMarginTop;
  m.Rotated = Plot.PlotRotated90;
  m.FlipX = Plot.FlipXAxis;
  m.FlipY = Plot.PlotFlipYAxis;
  return m;
}

namespace {

// A picture not plotted yet has no units per pixel: its pixels stay at the margin.
int PixelsOf(double units, double unitsPerPixel) {
  // The finite test also stops a NaN or an overflowing quotient from reaching the integer
  // conversion.
  if (unitsPerPixel == 0 || !std::isfinite(units / unitsPerPixel)) return 0;
  return RoundToInt(units / unitsPerPixel);
}

}  // namespace

// With margin 40, origin 10 and 0.5 units per pixel, distance 20 lands at pixel 60; flipped with
// the end at 110 it lands at 220. In a rotated plot time runs across and distance down, and the
// flips are not applied.
void DataToImagePixel(const TSlotMapping& m, double Distance, double Time, int& X, int& Y) {
  if (m.Rotated) {
    Y = m.MarginTop + PixelsOf(Distance - m.PlotOriginX, m.XUnitsPerPixel);
    X = m.MarginLeft + PixelsOf(Time - m.PlotOriginY, m.YUnitsPerPixel);
    return;
  }
  X = m.MarginLeft + PixelsOf(m.FlipX ? m.PlotEndX - Distance : Distance - m.PlotOriginX, m.XUnitsPerPixel);
  Y = m.MarginTop + PixelsOf(m.FlipY ? m.PlotEndY - Time : Time - m.PlotOriginY, m.YUnitsPerPixel);
}

// Inverse of DataToImagePixel, apart from the rounding to whole pixels. The horizontal and
// vertical values follow the screen, so in a rotated plot the horizontal one is the time, whereas
// Distance and Time keep their meaning. The factor g turns time into depth.
TImagePosition ImagePixelToPosition(const TSlotMapping& m, int X, int Y, double g) {
  TImagePosition p;
  const double dx = X - m.MarginLeft, dy = Y - m.MarginTop;
  if (m.Rotated) {
    p.HorizontalValue = dx * m.YUnitsPerPixel + m.PlotOriginY;
    p.VerticalValue = dy * m.XUnitsPerPixel + m.PlotOriginX;
    p.Depth = p.HorizontalValue * g;
    p.Distance = p.VerticalValue;
    p.Time = p.HorizontalValue;
    return p;
  }
  p.HorizontalValue = m.FlipX ? m.PlotEndX - dx * m.XUnitsPerPixel : dx * m.XUnitsPerPixel + m.PlotOriginX;
  p.VerticalValue = m.FlipY ? m.PlotEndY - dy * m.YUnitsPerPixel : dy * m.YUnitsPerPixel + m.PlotOriginY;
  p.Depth = p.VerticalValue * g;
  p.Distance = p.HorizontalValue;
  p.Time = p.VerticalValue;
  return p;
}

// Grid numbers count from 1: value 10.2 with start 0 and increment 0.5 gives 20.4, rounded to 20,
// thus number 21. The result 0 means no grid point; the upper end is not limited, as the grid's
// length is unknown here.
int NearestGridNumber(double Value, double Start, double Increment) {
  if (!(Increment > 0)) return 0;
  const double k = (Value - Start) / Increment;
  // The limits keep the rounded number plus 1 within a 32-bit integer.
  if (!std::isfinite(k) || k > 2e9 || k < -2e9) return 0;
  const int n = RoundToInt(k) + 1;
  return n < 0 ? 0 : n;
}

// With traces 1 apart from distance 0, a press at 2.3 and a release at 7.8 give traces 4 to 8,
// before the ends are matched against the drawn pixels. First can exceed Last when no trace lies
// between the ends. Without a positive trace increment both are 0.
void DrawnTraceRange(int Slot, double StartDistance, int StartX, int StartY, double EndDistance, int EndX, int EndY,
                     int32_t& First, int32_t& Last) {
  First = Last = 0;
  const double dx = Profile.TraceIncrement, x0 = Profile.ProfileStart;
  if (!(dx > 0)) return;
  // The ends as the read-out shows them: a read-out that names a trace's
  // distance names that trace, whatever the single-precision units per
  // pixel leave in the last places.
  const auto grid = [&](double d) {
    const double shown = MagnitudeShownValue(d);
    return std::clamp((shown - x0) / dx, -2e9, 2e9);
  };
  // The rounding error of single precision grows with the size of the coordinates, so the
  // tolerance does too, expressed in trace steps.
  const auto slack = [&](double d) { return SingleSlack((std::fabs(d) + std::fabs(x0)) / dx); };
  // The first trace at or after the press, the last at or before the release.
  First = int32_t(CeilNearWhole(grid(StartDistance), slack(StartDistance))) + 1;
  Last = int32_t(FloorNearWhole(grid(EndDistance), slack(EndDistance))) + 1;
  // A pixel's distance lies up to half a pixel off the traces drawn there:
  // where several traces share an end's pixel the read-out decides, where
  // none of the range is drawn there the trace drawn at it belongs to it.
  const TSlotMapping m = SlotMapping(Slot);
  const auto drawnAt = [&](int32_t Trace, int X, int Y) {
    int x = 0, y = 0;
    // Time 0 is arbitrary here, since only the pixel along the distance axis is compared.
    DataToImagePixel(m, (Trace - 1) * dx + x0, 0, x, y);
    return m.Rotated ? y == Y : x == X;
  };
  const int32_t n = Profile.NumberOfTraces;
  // Takes in one more trace at most. At 0.3 units per pixel from origin 0, the trace at distance 2
  // is drawn at pixel 7, which reads 2.1; rounding up gives trace 4, drawn at pixel 10, so First
  // goes back to trace 3.
  if (!(First >= 1 && First <= n && drawnAt(First, StartX, StartY)) && First > 1 && First - 1 <= n &&
      drawnAt(First - 1, StartX, StartY))
    --First;
  // The mirrored case: the trace at distance 4 is drawn at pixel 13, which reads 3.9 and gives
  // trace 4, so Last moves on to trace 5.
  if (!(Last >= 1 && Last <= n && drawnAt(Last, EndX, EndY)) && Last < n && Last + 1 >= 1 &&
      drawnAt(Last + 1, EndX, EndY))
    ++Last;
}

void DataToImagePixel(int& X, int& Y, int Slot, double Distance, double Time) {
  DataToImagePixel(SlotMapping(Slot), Distance, Time, X, Y);
}

namespace {

// Makes Slot current for the read-out, quietly; false when its header could not be read.
bool MakeReadoutSlotCurrent(int Slot) {
  bool headerFailed = false;
  // Slot 1 is current between operations; another slot's header is read
  // once when the cursor comes to its image, not at every move.
  if (Analysis.CurrentReadoutSlot != Slot) {
    // Moving the cursor must not open error messages, so the failure is passed back through the
    // return value instead.
    Flags.ShowParameterFileErrors = false;
    MakeLineCurrent(Slot);
    Flags.ShowParameterFileErrors = true;
    headerFailed = Flags.ParameterFileReadError;
  }
  Analysis.CurrentReadoutSlot = Slot;
  return !headerFailed;
}

// Converts a time into a depth (1 when the axis holds depths).
double CurrentDepthFactor() {
  if (!Profile.TimeAxisIsTime) return 1;
  double distanceFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, true);
  // The time covers the way down and back, hence the half: velocity 0.1 with a distance factor of
  // 1 turns time 40 into depth 2.
  return double(Plot.MediumVelocity) * 0.5 * distanceFactor;
}

}  // namespace

int32_t CmpSortValueOfTrace(int Item, int32_t Trace, const TTraceHeaderRecord& Header) {
  switch (Item) {
    case 0: return Header.CMPNumber;
    case 1: return Header.ShotNumber;
    case 2: return Header.ReceiverNumber;
    // Goes through two tables, both counted from 1: for trace 7 entry 6 of the first may name
    // source trace 42, whose value is entry 41 of the second. A number outside either table gives
    // 0.
    case 3: {
      // The ensemble trace's source trace gives its offset number.
      const size_t k = size_t(Trace - 1);
      const int32_t source = Trace >= 1 && k < PickUi.CMPSortNumbers1.size() ? PickUi.CMPSortNumbers1[k] : 0;
      return source >= 1 && size_t(source) <= CmpGeometry.CMPSortNumbers5.size()
                 ? CmpGeometry.CMPSortNumbers5[size_t(source - 1)]
                 : 0;
    }
    default: return Header.FieldRecordNumber;
  }
}

// Horizontal and second value come from the trace's header instead of the axis, while Distance
// keeps the axis position. The mapping is applied without flips or rotation.
TPixelData CmpPixelToData(int X, int Y, int SortItem, int SecondItem) {
  TPixelData d;
  MakeReadoutSlotCurrent(1);
  const double g = CurrentDepthFactor();
  const TSlotMapping map = SlotMapping(1);
  const double h = (X - map.MarginLeft) * map.XUnitsPerPixel + map.PlotOriginX;
  d.VerticalValue = (Y - map.MarginTop) * map.YUnitsPerPixel + map.PlotOriginY;
  d.Depth = d.VerticalValue * g;
  d.Time = d.VerticalValue;
  Analysis.CursorSampleNumber = NearestGridNumber(d.Time, Profile.StartTime, Profile.TimeIncrement);
  int32_t trace = 0;
  float found = 0;
  FindTraceNearestPosition(trace, TraceLookup.TracePositionTable, true, float(h), found, Files.DataFileNames[1]);
  // A negative number from the search becomes 0, which stands for no trace.
  Analysis.CursorTraceNumber = std::max(trace, 0);
  double position = 0;
  ReadCursorSample(1, Files.DataFileNames[1], Analysis.CursorTraceNumber, Analysis.CursorSampleNumber, d.Amplitude,
                   position);
  d.Distance = h;
  // Looked up after the sample was read, because the values come from the shared
  // CurrentTraceHeader; keep this order.
  d.HorizontalValue = CmpSortValueOfTrace(SortItem, Analysis.CursorTraceNumber, CurrentTraceHeader);
  d.SecondValue = CmpSortValueOfTrace(SecondItem, Analysis.CursorTraceNumber, CurrentTraceHeader);
  return d;
}

// The order of the steps matters: the time is corrected before it picks the sample, and the
// elevation reference is applied to the depth last. A slot outside 1 to 4 leaves the results at
// zero.
void ImagePixelToData(int X, int Y, int Slot, const TReadoutSwitches& Readout, double& HorizontalValue,
                      double& VerticalValue, double& Distance, double& Time, double& Depth, float& Amplitude,
                      double& SecondValue) {
  HorizontalValue = VerticalValue = Distance = Time = Depth = 0;
  Amplitude = 0;
  if (Slot < 1 || Slot > 4) return;
  const bool headerFailed = !MakeReadoutSlotCurrent(Slot);
  const double g = CurrentDepthFactor();
  const TSlotMapping map = SlotMapping(Slot);
  const TImagePosition p = ImagePixelToPosition(map, X, Y, g);
  HorizontalValue = p.HorizontalValue;
  VerticalValue = p.VerticalValue;
  Distance = p.Distance;
  Time = p.Time;
  Depth = p.Depth;
  if (Slot == 2 && !map.Rotated && CurrentLayerShowHost().LayerShowShown()) {
    // The layer show's depth picture has its own top margin and is never drawn upside down.
    VerticalValue = (Y - LayerShow.SavedPlotMarginTop) * map.YUnitsPerPixel + map.PlotOriginY;
    Depth = VerticalValue;
    Time = VerticalValue;
  }

  if (Plot.PlotUseReductionVelocity) {
    // Unrounded: the time read back picks the cursor's sample.
    double distanceFactor = 1, timeFactor = 1;
    std::string caption;
    DimensionFactors(distanceFactor, timeFactor, caption, true);
    const double v = double(Plot.MediumVelocity) * distanceFactor;
    if (v != 0) {
      // Adds back the time that the reduced display took away: 20 units from the shot at velocity
      // 0.1 add 200. The depth is left alone, and a velocity of zero skips the step.
      VerticalValue += std::fabs(HorizontalValue - double(Profile.ShotPosition)) / v;
      Time = VerticalValue;
    }
  }

  // The file is read only when a read-out needs it, which keeps plain cursor moves quick.
  if (Readout.Any() && !Files.DataFileNames[size_t(Slot)].empty()) {
    if (headerFailed) {
      Amplitude = 0;
    } else {
      int32_t trace = 0;
      // Traces placed by their headers need not be evenly spaced, so they are searched by
      // position; otherwise the number follows from start and increment.
      if (Plot.UseTraceHeaderDistances) {
        float found = 0;
        FindTraceNearestPosition(trace, TraceLookup.TracePositionTable, Slot == 1, float(Distance), found,
                                 Files.DataFileNames[size_t(Slot)]);
        if (trace < 0) trace = 0;
      } else {
        trace = NearestGridNumber(Distance, Profile.ProfileStart, Profile.TraceIncrement);
      }
      Analysis.CursorTraceNumber = trace;
      Analysis.CursorSampleNumber = NearestGridNumber(Time, Profile.StartTime, Profile.TimeIncrement);
      ReadCursorSample(Slot, Files.DataFileNames[size_t(Slot)], Analysis.CursorTraceNumber,
                       Analysis.CursorSampleNumber, Amplitude, SecondValue);
    }
  }

  if (Plot.ElevationAxis && Plot.ElevationAxisEnabled && !Plot.PlotRotated90) {
    double reference = 0;
    // Turns depth into elevation: reference 120 and depth 5 give 115. If the text is not a number,
    // the depth stays.
    if (TryParseReal(Plot.ElevationReferenceText, reference)) Depth = reference - Depth;
  }
}

TPixelData ImagePixelToData(int X, int Y, int Slot, const TReadoutSwitches& Readout) {
  TPixelData d;
  ImagePixelToData(X, Y, Slot, Readout, d.HorizontalValue, d.VerticalValue, d.Distance, d.Time, d.Depth, d.Amplitude,
                   d.SecondValue);
  return d;
}
