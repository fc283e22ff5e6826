#include <algorithm>
#include <cmath>
#include <utility>

#include "volume3d/window/MouseMapping.h"
#include "core/ScreenGeometry.h"
#include "core/TracePositions.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/window/CutWindowLayout.h"
#include "volume3d/window/LoadSequences.h"

namespace {

bool Inside(const TWindowRect& r, int32_t x, int32_t y) {
  return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

// Number of the raster point of coordinate v, 0 when the increment is not
// positive. With a Count, v lies on the raster's picture: its edges belong
// to the first and last point, which the rounding of a coordinate half a
// cell out (less a float's error) would miss.
int32_t RasterIndex(double v, double start, double increment, int32_t count = 0) {
  if (!(increment > 0)) return 0;
  const int32_t i = RoundToInt((v - start) / increment) + 1;
  return count > 0 ? std::clamp(i, 1, count) : i;
}

// The window of the windows mode under (X, Y), snapping onto top and left
// edges within 20 pixels; the highest window number wins.
int32_t HitWindowAt(int32_t& X, int32_t& Y, int32_t first, int32_t last) {
  int32_t hit = 0;
  for (int32_t k = first; k <= last; ++k) {
    const TWindowRect& r = Window3D.WindowPlotRects[size_t(k)];
    if (r.Right <= r.Left && r.Bottom <= r.Top) continue;
    int32_t x = X, y = Y;
    if (Inside(r, x, y)) {
    } else if (std::abs(y - r.Top) <= 20 && Inside(r, x, r.Top)) {
      y = r.Top;
    } else if (std::abs(x - r.Left) <= 20 && Inside(r, r.Left, y)) {
      x = r.Left;
    } else if (std::abs(x - r.Left) <= 20 && std::abs(y - r.Top) <= 20) {
      x = r.Left;
      y = r.Top;
    } else {
      continue;
    }
    hit = k;
    X = x;
    Y = y;
  }
  return hit;
}

// The raster of the cut under the mouse. A cube's comes from the direction
// of that window: the cut raster of the state is the one of the window drawn
// last, which in the xyz-cuts layout is another window's. A set of 2D files
// keeps the raster its plot set.
TCutRaster RasterUnderMouse() {
  const Cut3DState& c = Cut3D;
  if (Volume3D.Data3DLoaded) return CutRasterOf(CurrentCutDirection());
  return TCutRaster{c.CutHStart, c.CutVStart, c.CutHIncrement, c.CutVIncrement, c.CutColumns, c.CutRows};
}

// The cut numbers under the mouse while slices are shown, the cross cut and
// the raster column and row; the cube view has them as the other modes.
// Columns and Rows bound the numbers of a point on the cut's picture (0:
// unbounded).
void WriteCutReadouts(TMousePoint& pt, double shownX, double shownY, const TMouseMappingControls& ctl,
                      const TCutRaster& raster, int32_t columns, int32_t rows) {
  Cut3DState& c = Cut3D;
  if (Volume3D.Show3DSlices) {
    pt.Cuts[0] = "x-cut: " + std::to_string(RasterIndex(shownX, raster.HStart, raster.HIncrement, columns));
    pt.Cuts[1] = "y-cut: " + std::to_string(RasterIndex(shownY, raster.VStart, raster.VIncrement, rows));
  } else {
    pt.Cuts[0].clear();
    pt.Cuts[1].clear();
  }
  int32_t cross = 0;
  if (Profile.DataContent.compare(0, 12, "FD-Snapshots") == 0) {
    cross = RasterIndex(ctl.XCutsButtonDown ? pt.Horizontal : pt.Vertical, Profile.LinePosition, Profile.LineIncrement);
  } else {
    // Beside slices the vertical axis is the time.
    const int32_t samples = rows > 0 && !Volume3D.Show3DSlices ? Profile.NumberOfSamples : 0;
    cross = RasterIndex(pt.Vertical, Profile.StartTime, Profile.TimeIncrement, samples);
  }
  c.CrossCutPosition = std::max(0, cross);
  Window3D.MouseCutColumn = RasterIndex(pt.Horizontal, raster.HStart, raster.HIncrement, columns);
  Window3D.MouseCutRow = RasterIndex(pt.Vertical, raster.VStart, raster.VIncrement, rows);
}

}  // namespace

void MouseToDataPoint(TMousePoint& pt, const TMouseMappingControls& ctl) {
  Volume3DState& v = Volume3D;
  Cut3DState& c = Cut3D;
  Interpretation3DState& w = Window3D;
  pt.Mapped = false;
  pt.OnCut = false;
  if (v.Display3DCube) {
    if (MouseToCubePoint(pt)) WriteCutReadouts(pt, pt.Horizontal, pt.Vertical, ctl, RasterUnderMouse(), 0, 0);
    pt.OnCut = pt.Mapped;
    return;
  }
  const bool savedRotation = Plot.PlotRotated90;
  if (v.XYZCutsMode && pt.Window == 3 && w.XYZCutsGrouping == 0) Plot.PlotRotated90 = true;
  struct RestoreRotation {
    bool value;
    ~RestoreRotation() { Plot.PlotRotated90 = value; }
  } restoreRotation{savedRotation};
  const bool rotated = Plot.PlotRotated90;

  float distanceFactor = 1, timeFactor = 1;
  std::string unit;
  DimensionFactors(distanceFactor, timeFactor, unit, true);
  double F = Plot.MediumVelocity * 0.5 * distanceFactor;
  if (!c.CutVerticalIsTime || !Profile.TimeAxisIsTime) F = 1;
  pt.HitWindow = pt.Window;
  pt.Amplitude = 0;
  const TCutRaster raster = RasterUnderMouse();
  const bool cube = v.Data3DLoaded;
  const bool windowsLike = v.XYZCutsMode || v.Display3DWindows;
  const bool kindOne = v.Cube3DFileKinds[1] == 1;
  double shownX = 0, shownY = 0, d = 0;
  bool nthApplied = false;
  // The column and row counts bound the numbers of a point on the cut; a
  // turned window carries the time across.
  int32_t columns = 0, rows = 0;
  auto applyNthTrace = [&](double& horizontal) {
    pt.Column = RasterIndex(horizontal, raster.HStart, raster.HIncrement, columns);
    if (pt.Picking) {
      const int32_t n = std::max(1, ctl.NthTrace);
      pt.Column = pt.Column / n * n;
      horizontal = (pt.Column - 1) * raster.HIncrement + raster.HStart;
    }
  };
  if (!windowsLike) {
    const size_t wi = size_t(std::clamp(pt.Window, 1, kMaxCutWindows));
    const int32_t ml = Cut3D.PlotMarginLeft, mt = Cut3D.PlotMarginTop;
    const TWindowRect& drawn = w.WindowPlotRects[wi];
    pt.OnCut = drawn.Right > drawn.Left && drawn.Bottom > drawn.Top && Inside(drawn, pt.X, pt.Y);
    if (pt.OnCut && !rotated) {
      columns = raster.Columns;
      rows = raster.Rows;
    }
    if (!rotated) {
      pt.Horizontal = (pt.X - ml) * double(c.WindowXPerPixel[wi]) + c.WindowXStart[wi];
      pt.Vertical = Plot.PlotFlipYAxis ? c.WindowYEnd[wi] - (pt.Y - mt) * double(c.WindowYPerPixel[wi])
                                       : (pt.Y - mt) * double(c.WindowYPerPixel[wi]) + c.WindowYStart[wi];
      if (pt.Picking && ctl.ShowAmplitudes) {
        applyNthTrace(pt.Horizontal);
        nthApplied = true;
      }
      shownX = pt.Horizontal;
      shownY = pt.Vertical;
      if (kindOne && !v.Show3DSlices) shownY = v.Cube3DZTop[1] - shownY;
      d = shownY * F;
    } else {
      pt.Horizontal = (pt.X - ml) * double(c.WindowYPerPixel[wi]) + c.WindowYStart[wi];
      pt.Vertical = (pt.Y - mt) * double(c.WindowXPerPixel[wi]) + c.WindowXStart[wi];
      shownX = pt.Vertical;
      shownY = pt.Horizontal;
      d = pt.Horizontal * F;
    }
    if (!cube) pt.HitWindow = ctl.TrackPosition;
  } else {
    // A click outside every window reads nothing; the read-outs show no
    // value rather than those of the window the pointer left.
    const int32_t first = v.XYZCutsMode ? pt.Window : 1, last = v.XYZCutsMode ? pt.Window : kMaxCutWindows;
    pt.HitWindow = HitWindowAt(pt.X, pt.Y, first, last);
    if (pt.HitWindow < 1) {
      pt.Coordinates = TMousePoint{}.Coordinates;
      pt.Cuts = TMousePoint{}.Cuts;
      pt.OutsideWindows = true;
      return;
    }
    pt.OnCut = true;
    if (!rotated) {
      columns = raster.Columns;
      rows = raster.Rows;
    }
    const size_t s = size_t(cube && !v.XYZCutsMode ? 1 : pt.HitWindow);
    const TWindowRect& r = w.WindowPlotRects[size_t(pt.HitWindow)];
    const double dx = pt.X - r.Left, dy = pt.Y - r.Top;
    if (rotated) {
      pt.Horizontal = dx * double(c.WindowYPerPixel[s]) + c.WindowYStart[s];
      pt.Vertical = dy * double(c.WindowXPerPixel[s]) + c.WindowXStart[s];
    } else {
      pt.Horizontal = dx * double(c.WindowXPerPixel[s]) + c.WindowXStart[s];
      const bool flip = Plot.PlotFlipYAxis && !(v.XYZCutsMode && !v.Show3DSlices);
      pt.Vertical = flip ? c.WindowYEnd[s] - dy * double(c.WindowYPerPixel[s])
                         : dy * double(c.WindowYPerPixel[s]) + c.WindowYStart[s];
    }
    // A turned window carries the time across, as in the scroll mode.
    shownX = rotated ? pt.Vertical : pt.Horizontal;
    shownY = rotated ? pt.Horizontal : pt.Vertical;
    if (!cube && pt.HitWindow != w.LastHeaderWindow) {
      ReadListedFileHeader(pt.HitWindow, 0);
      w.LastHeaderWindow = pt.HitWindow;
    }
    if (kindOne && !v.Show3DSlices) shownY = v.Cube3DZTop[1] - shownY;
    d = shownY * F;
  }
  pt.Mapped = true;

  if (v.Show3DXCuts) {
    c.ActualYCutPosition = shownX;
    c.ActualSliceTime = shownY;
  } else if (v.Show3DYCuts) {
    c.ActualXCutPosition = shownX;
    c.ActualSliceTime = shownY;
  } else {
    c.ActualXCutPosition = shownX;
    c.ActualYCutPosition = shownY;
  }
  if (pt.HitWindow > 0 && windowsLike) {
    const double position = c.WindowCutPosition[size_t(std::clamp(pt.HitWindow, 1, kMaxCutWindows))];
    if (v.Show3DXCuts) {
      c.ActualXCutPosition = position;
    } else if (v.Show3DYCuts) {
      c.ActualYCutPosition = position;
    } else {
      c.ActualSliceTime = position;
    }
  }
  c.CurrentCutWindow = std::max(1, pt.HitWindow);

  pt.Coordinates[0] = "x: " + FormatReadoutNumber(shownX);
  pt.Coordinates[1] = "y: " + FormatReadoutNumber(shownY);
  WriteCutReadouts(pt, shownX, shownY, ctl, raster, columns, rows);

  pt.Coordinates[2] = " ";
  pt.Coordinates[3] = Plot.PlotShowDepthAxis ? "d: " + FormatReadoutNumber(d) : " ";
  if (!ctl.ShowAmplitudes) return;
  if (cube || pt.HitWindow < 1) {
    if (!nthApplied) {
      double h = pt.Horizontal;
      applyNthTrace(h);
    }
    const int32_t row = RasterIndex(pt.Vertical, raster.VStart, raster.VIncrement, rows);
    if (v.Display3DWindows && pt.HitWindow > 0) {
      pt.Amplitude = GetCutPointValue(CutNumberOfWindow(pt.HitWindow), pt.Column, row, pt.Window);
    } else if (v.XYZCutsMode) {
      int32_t ix = ctl.XTrack, iy = ctl.YTrack, iz = ctl.ZTrack;
      // On the window its edges belong to the track's first and last cut.
      auto index = [&](double value, double start, double increment, int32_t last) {
        if (increment == 0) return 0;
        const int32_t i = RoundToInt((value - start) / increment) + 1;
        return pt.OnCut && last >= 1 ? std::clamp(i, 1, last) : i;
      };
      const double hx = pt.Horizontal, vy = pt.Vertical;
      const double xs = w.XYZCutsXStart, ys = w.XYZCutsYStart, zs = w.XYZCutsZStart;
      const double xi = w.XYZCutsXIncrement, yi = w.XYZCutsYIncrement, zi = w.XYZCutsZIncrement;
      if (pt.Window == 1) {
        ix = index(hx, xs, xi, ctl.XTrackMax);
        iz = index(vy, zs, zi, ctl.ZTrackMax);
      } else if (pt.Window == 2) {
        ix = index(hx, xs, xi, ctl.XTrackMax);
        iy = index(vy, ys, yi, ctl.YTrackMax);
      } else if (w.XYZCutsGrouping == 0) {
        iy = index(vy, ys, yi, ctl.YTrackMax);
        iz = index(hx, zs, zi, ctl.ZTrackMax);
      } else {
        iy = index(hx, ys, yi, ctl.YTrackMax);
        iz = index(vy, zs, zi, ctl.ZTrackMax);
      }
      if (ix >= 1 && ix <= ctl.XTrackMax && iy >= 1 && iy <= ctl.YTrackMax && iz >= 1 && iz <= ctl.ZTrackMax &&
          v.Cube3DData.Holds(ix, iy, iz))
        pt.Amplitude = std::as_const(v.Cube3DData).At(ix, iy, iz);
    } else if (pt.Column > 0 && row > 0) {
      pt.Amplitude = GetCutPointValue(ctl.TrackPosition * c.CutStep, pt.Column, row, pt.Window);
    }
    pt.Coordinates[2] = "A: " + FormatReadoutAmplitude(pt.Amplitude);
  } else {
    if (!ReadListedFileHeader(pt.HitWindow, 0, false)) {
      pt.Amplitude = 0;
    } else {
      const int32_t traces = columns > 0 ? Profile.NumberOfTraces : 0;
      w.MouseTraceNumber = std::max(0, RasterIndex(pt.Horizontal, Profile.ProfileStart, Profile.TraceIncrement, traces));
      double position = 0;
      ReadSampleAndPositionDouble(Files.AuxDataFileName, w.MouseTraceNumber, c.CrossCutPosition, pt.Amplitude, position);
    }
    pt.Coordinates[2] = "A: " + FormatReadoutAmplitude(pt.Amplitude);
  }
}

TScrollZoom ScrollZoomFromRectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t imageWidth,
                                    int32_t imageHeight) {
  TScrollZoom z;
  const int32_t width = std::abs(x1 - x0), height = std::abs(y1 - y0);
  if (width == 0 || height == 0) return z;
  const Cut3DState& c = Cut3D;
  const int32_t left = std::min(x0, x1), top = std::min(y0, y1);
  z.Apply = true;
  z.XStart = (left - Cut3D.PlotMarginLeft) * double(c.WindowXPerPixel[1]) + c.WindowXStart[1];
  z.YStart = (top - Cut3D.PlotMarginTop) * double(c.WindowYPerPixel[1]) + c.WindowYStart[1];
  double sx = double(imageWidth) / width, sy = double(imageHeight) / height;
  const int32_t plannedWidth = RoundToInt(imageWidth * sx) + 1, plannedHeight = RoundToInt(imageHeight * sy) + 1;
  int32_t w = plannedWidth, h = plannedHeight;
  if (LimitToMaxPixels(w, h)) {
    z.Enlarged = true;
    if (plannedWidth > 0) sx *= double(w) / plannedWidth;
    if (plannedHeight > 0) sy *= double(h) / plannedHeight;
  }
  z.XScale = float(sx);
  z.YScale = float(sy);
  return z;
}
