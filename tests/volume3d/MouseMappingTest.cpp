// The mouse position over the 3D window's images as a point of the data.
#include <gtest/gtest.h>

#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/Interpretation3DState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "volume3d/window/MouseMapping.h"

namespace {

// Two windows of the windows mode, the second right below the first, each
// 100 x 100 pixels for 10 x 10 units starting at 0.
void TwoWindowsOneAboveTheOther() {
  ResetProgramState();
  Volume3DState& v = Volume3D;
  v.Display3DWindows = true;
  v.Display3DScroll = false;
  v.Data3DLoaded = true;
  Window3D.WindowPlotRects[1] = {50, 40, 150, 140};
  Window3D.WindowPlotRects[2] = {50, 150, 150, 250};
  Cut3D.WindowXPerPixel[1] = Cut3D.WindowYPerPixel[1] = 0.1f;
  Cut3D.WindowCutPosition[1] = 3;
  Cut3D.WindowCutPosition[2] = 4;
}

TEST(MouseToDataPoint, WindowsModeHitsSnapsAndMisses) {
  struct Case {
    int x, y;
    bool mapped;
    int window, snappedX, snappedY;
    double horizontal, vertical;
  };
  const Case cases[] = {
      {100, 90, true, 1, 100, 90, 5, 5},     // inside
      {35, 90, true, 1, 50, 90, 0, 5},       // 15 pixels left snaps onto the left edge
      {25, 90, false, 0, 25, 90, 0, 0},      // 25 pixels left hits nothing
      {40, 139, true, 2, 50, 150, 0, 0},     // both snap zones: the higher window wins
      {100, 145, true, 2, 100, 150, 5, 0},   // just above the second window's top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    TwoWindowsOneAboveTheOther();
    Cut3D.CurrentCutWindow = 9;
    TMousePoint p;
    p.X = c.x;
    p.Y = c.y;
    MouseToDataPoint(p, TMouseMappingControls{});
    EXPECT_EQ(p.Mapped, c.mapped);
    if (!c.mapped) {
      // A click outside every window changes nothing.
      EXPECT_EQ(Cut3D.CurrentCutWindow, 9);
      EXPECT_EQ(p.Coordinates[0], "x:");
      continue;
    }
    EXPECT_EQ(p.HitWindow, c.window);
    EXPECT_EQ(Cut3D.CurrentCutWindow, c.window);
    EXPECT_EQ(p.X, c.snappedX);
    EXPECT_EQ(p.Y, c.snappedY);
    EXPECT_NEAR(p.Horizontal, c.horizontal, 1e-5);
    EXPECT_NEAR(p.Vertical, c.vertical, 1e-5);
    // X-cuts: the window's cut gives x, the point y and time.
    EXPECT_DOUBLE_EQ(Cut3D.ActualXCutPosition, c.window == 1 ? 3 : 4);
    EXPECT_NEAR(Cut3D.ActualYCutPosition, c.horizontal, 1e-5);
  }
}

TEST(MouseToDataPoint, NthTraceRuleWhilePicking) {
  ResetProgramState();
  Cut3DState& c = Cut3D;
  Volume3D.Data3DLoaded = true;
  // The x-cuts of a cube whose lines run along x, 1 m apart from 0, of 1 ns
  // samples: the raster of the cut under the mouse is the cube header's.
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.LinePosition = 0;
  Profile.LineIncrement = 1;
  Profile.TimeIncrement = 1;
  c.WindowXStart[1] = 0;
  c.WindowYStart[1] = -0.5;
  c.WindowXPerPixel[1] = c.WindowYPerPixel[1] = 1;
  Slots.PlotMarginLeft = Slots.PlotMarginTop = 0;
  TMouseMappingControls controls;
  controls.ShowAmplitudes = true;
  controls.NthTrace = 3;
  struct Case {
    bool picking, amplitudes;
    int column;
    double horizontal;
  };
  // The mouse over column 8 (x = 7).
  for (const Case k : {Case{true, true, 6, 5}, Case{false, true, 8, 7}, Case{true, false, 0, 7}}) {
    TMousePoint p;
    p.X = 7;
    p.Y = 3;
    p.Picking = k.picking;
    controls.ShowAmplitudes = k.amplitudes;
    MouseToDataPoint(p, controls);
    EXPECT_EQ(p.Column, k.column) << k.picking << k.amplitudes;
    EXPECT_NEAR(p.Horizontal, k.horizontal, 1e-9);
  }
}

TEST(MouseToDataPoint, DuroRevCubesReadElevationsAndSlicesTheirCutNumbers) {
  ResetProgramState();
  Cut3DState& c = Cut3D;
  Volume3D.Data3DLoaded = true;
  Volume3D.Cube3DFileKinds[1] = 1;
  Volume3D.Cube3DZTop[1] = 100;
  c.WindowXStart[1] = 0;
  c.WindowYStart[1] = 0;
  c.WindowXPerPixel[1] = c.WindowYPerPixel[1] = 1;
  TMousePoint p;
  p.X = 4;
  p.Y = 30;
  MouseToDataPoint(p, TMouseMappingControls{});
  EXPECT_EQ(p.Coordinates[1], "y: 70.000");
  EXPECT_EQ(p.Cuts[0], "");
  Volume3D.Show3DXCuts = false;
  Volume3D.Show3DSlices = true;
  // Slices of lines along x: traces 2 m apart across, lines 10 m apart down.
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.ProfileStart = 0;
  Profile.TraceIncrement = 2;
  Profile.LinePosition = 0;
  Profile.LineIncrement = 10;
  MouseToDataPoint(p, TMouseMappingControls{});
  EXPECT_EQ(p.Coordinates[1], "y: 30.000");
  EXPECT_EQ(p.Cuts[0], "x-cut: 3");
  EXPECT_EQ(p.Cuts[1], "y-cut: 4");
}

}  // namespace

TEST(ScrollZoomFromRectangle, ScalesCornerAndTheEnlargedRange) {
  ResetProgramState();
  Cut3D.PlotMarginLeft = 10;
  Cut3D.PlotMarginTop = 20;
  Cut3D.WindowXStart[1] = 100;
  Cut3D.WindowYStart[1] = 0;
  Cut3D.WindowXPerPixel[1] = 0.5f;
  Cut3D.WindowYPerPixel[1] = 2;
  struct Case {
    const char* name;
    int x0, y0, x1, y1, width, height;
    bool apply, enlarged;
    float xScale, yScale;
    double xStart, yStart;
  };
  const Case cases[] = {
      {"no width", 30, 40, 30, 90, 200, 100, false, false, 1, 1, 0, 0},
      {"dragged up and left", 60, 70, 10, 20, 200, 100, true, false, 4, 2, 100, 0},
      {"dragged down and right", 30, 40, 80, 65, 200, 100, true, false, 4, 4, 110, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TScrollZoom z = ScrollZoomFromRectangle(c.x0, c.y0, c.x1, c.y1, c.width, c.height);
    EXPECT_EQ(z.Apply, c.apply);
    if (!c.apply) continue;
    EXPECT_EQ(z.Enlarged, c.enlarged);
    EXPECT_FLOAT_EQ(z.XScale, c.xScale);
    EXPECT_FLOAT_EQ(z.YScale, c.yScale);
    EXPECT_DOUBLE_EQ(z.XStart, c.xStart);
    EXPECT_DOUBLE_EQ(z.YStart, c.yStart);
  }
  // A rectangle of one pixel in a large picture would pass the pixel limit:
  // both scales shrink by the same ratio.
  const TScrollZoom z = ScrollZoomFromRectangle(0, 0, 1, 1, 3000, 3000);
  EXPECT_TRUE(z.Enlarged);
  EXPECT_LT(z.XScale, 3000);
  EXPECT_FLOAT_EQ(z.XScale, z.YScale);
  EXPECT_LE((double(z.XScale) * 3000 + 1) * (double(z.YScale) * 3000 + 1), GlobalSettings.BitmapPixelLimit * 1.01);
}
