#include "analysis2d/ImageCoordinates.h"

#include <cmath>

#include "analysis2d/CursorSampleReader.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/TracePositions.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"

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
  if (unitsPerPixel == 0 || !std::isfinite(units / unitsPerPixel)) return 0;
  return RoundToInt(units / unitsPerPixel);
}

}  // namespace

void DataToImagePixel(const TSlotMapping& m, double Distance, double Time, int& X, int& Y) {
  if (m.Rotated) {
    Y = m.MarginTop + PixelsOf(Distance - m.PlotOriginX, m.XUnitsPerPixel);
    X = m.MarginLeft + PixelsOf(Time - m.PlotOriginY, m.YUnitsPerPixel);
    return;
  }
  X = m.MarginLeft + PixelsOf(m.FlipX ? m.PlotEndX - Distance : Distance - m.PlotOriginX, m.XUnitsPerPixel);
  Y = m.MarginTop + PixelsOf(m.FlipY ? m.PlotEndY - Time : Time - m.PlotOriginY, m.YUnitsPerPixel);
}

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

int NearestGridNumber(double Value, double Start, double Increment) {
  if (!(Increment > 0)) return 0;
  const double k = (Value - Start) / Increment;
  if (!std::isfinite(k) || k > 2e9 || k < -2e9) return 0;
  const int n = RoundToInt(k) + 1;
  return n < 0 ? 0 : n;
}

void DataToImagePixel(int& X, int& Y, int Slot, double Distance, double Time) {
  DataToImagePixel(SlotMapping(Slot), Distance, Time, X, Y);
}

void ImagePixelToData(int X, int Y, int Slot, const TReadoutSwitches& Readout, double& HorizontalValue,
                      double& VerticalValue, double& Distance, double& Time, double& Depth, float& Amplitude,
                      double& SecondValue) {
  HorizontalValue = VerticalValue = Distance = Time = Depth = 0;
  Amplitude = 0;
  if (Slot < 1 || Slot > 4) return;
  // Slot 1 is current between operations; another slot's header is read
  // once when the cursor comes to its image, not at every move.
  bool headerFailed = false;
  if (Analysis.CurrentReadoutSlot != Slot) {
    Flags.ShowParameterFileErrors = false;
    MakeLineCurrent(Slot);
    Flags.ShowParameterFileErrors = true;
    headerFailed = Flags.ParameterFileReadError;
  }
  Analysis.CurrentReadoutSlot = Slot;

  double g = 1;
  if (Profile.TimeAxisIsTime) {
    float distanceFactor = 1, timeFactor = 1;
    std::string caption;
    DimensionFactors(distanceFactor, timeFactor, caption, true);
    g = double(Plot.MediumVelocity) * 0.5 * double(distanceFactor);
  }
  // The CMP view and the layer-show image of slot 2 have their own axes; their
  // tools are not part of this window yet, so the plain positions hold.
  const TImagePosition p = ImagePixelToPosition(SlotMapping(Slot), X, Y, g);
  HorizontalValue = p.HorizontalValue;
  VerticalValue = p.VerticalValue;
  Distance = p.Distance;
  Time = p.Time;
  Depth = p.Depth;

  if (Plot.PlotUseReductionVelocity) {
    float distanceFactor = 1, timeFactor = 1;
    std::string caption;
    DimensionFactors(distanceFactor, timeFactor, caption, true);
    const double v = double(Plot.MediumVelocity) * double(distanceFactor);
    if (v != 0) {
      VerticalValue += std::fabs(HorizontalValue - double(Profile.ShotPosition)) / v;
      Time = VerticalValue;
    }
  }

  if (Readout.Any() && !Files.DataFileNames[size_t(Slot)].empty()) {
    if (headerFailed) {
      Amplitude = 0;
    } else {
      int32_t trace = 0;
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
    if (TryParseReal(Plot.ElevationReferenceText, reference)) Depth = reference - Depth;
  }
}

TPixelData ImagePixelToData(int X, int Y, int Slot, const TReadoutSwitches& Readout) {
  TPixelData d;
  ImagePixelToData(X, Y, Slot, Readout, d.HorizontalValue, d.VerticalValue, d.Distance, d.Time, d.Depth, d.Amplitude,
                   d.SecondValue);
  return d;
}
