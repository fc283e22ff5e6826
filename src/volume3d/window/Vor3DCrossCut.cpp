// "show timeslice in add.": while the mouse moves over window 1 of the scroll
// mode, window 2 shows the cut across it through the mouse point, drawn from
// the second cube; the track bar and the mouse buttons step window 1.
#include <QAction>
#include <QCheckBox>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>

#include "display/Overlays.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/window/CutWindowLayout.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

bool FDSnapshots() { return Profile.DataContent.compare(0, 12, "FD-Snapshots") == 0; }

// The mouse point in the three coordinates, as window 1 holds them.
struct TCrossPoint {
  double X = 0, Y = 0, Time = 0;
};

// Horizontal and vertical of the point in a cut of the given direction
// (0 x-cut, 1 y-cut, 2 slice).
void CutCoordinates(const TCrossPoint& p, int direction, double& h, double& v) {
  h = direction == 0 ? p.Y : p.X;
  v = direction == 2 ? p.Y : p.Time;
}

// The cross mark of point (h, v) in a picture drawn from range entry r with
// the pixel size of entry k, its data area starting at (left, top).
void MarkPoint(QImage& picture, double h, double v, size_t r, size_t k, int left, int top, bool flip) {
  const Cut3DState& c = Cut3D;
  if (picture.isNull() || c.WindowXPerPixel[k] == 0 || c.WindowYPerPixel[k] == 0) return;
  const int x = left + RoundToInt((h - c.WindowXStart[r]) / c.WindowXPerPixel[k]);
  const int y = top + RoundToInt((flip ? c.WindowYEnd[r] - v : v - c.WindowYStart[r]) / c.WindowYPerPixel[k]);
  QPainter painter(&picture);
  DrawCrossMark(painter, x, y);
}

bool FlipInDirection(int direction) {
  const Volume3DState& v = Volume3D;
  if (Plot.OnlyTimeSlices && direction != 2) return false;
  return Plot.PlotFlipYAxis && !(v.XYZCutsMode && direction != 2);
}

}  // namespace

bool TVor3DAnalysis::CrossCutShown() const {
  const Volume3DState& v = Volume3D;
  return ShowTimeSliceInAddition->isChecked() && v.Data3DLoaded && v.Display3DScroll && !v.Display3DWindows &&
         !v.Display3DCube && SecondShown();
}

void TVor3DAnalysis::ShowTimeSliceInAdditionClick() {
  Volume3DState& v = Volume3D;
  if (!ShowTimeSliceInAddition->isChecked()) {
    Second3DFileClick();
    return;
  }
  if (v.UseEnvelopeSlices) {
    ShowTimeSliceInAddition->setChecked(false);
    ShowErrorAbort(
        "option not available if the option envelope timeslice only has been chosen within the Vor3DProcessingForm "
        "menu");
    return;
  }
  if (!v.Data3DLoaded) {
    ShowTimeSliceInAddition->setChecked(false);
    LoadDataClick(T3DSender::ShowTimeSliceInAddition);  // says that no primary file is loaded
    return;
  }
  // Window 2 shows the second cube, so that the cross cut has a place.
  Second3DFile->setChecked(true);
  v.Second3DFileChecked = true;
  ScrollBox[2]->show();
  LoadDataClick(T3DSender::ShowTimeSliceInAddition);
  if (v.Cube3DData2.Empty()) {
    ShowTimeSliceInAddition->setChecked(false);
    Second3DFileClick();
    return;
  }
  SetupCutDisplay(T3DSender::None, true, 2, false, false);
}

void TVor3DAnalysis::LeaveTimeSliceInAddition() {
  ShowTimeSliceInAddition->setChecked(false);
  ShowTimeSliceInAdditionClick();
}

void TVor3DAnalysis::CrossCutTrackBarChange() {
  const Volume3DState& v = Volume3D;
  Replot3DWindow(0, true, 1, v.Show3DSlices ? v.Cube3DData2 : v.Cube3DData, 1);
  // The mouse handler with the track bar as sender: window 2 follows the
  // point under the mouse in the new cut.
  const Interpretation3DState& w = Window3D;
  const TMousePoint point = MapMousePoint(1, w.CrossCutMouseX, w.CrossCutMouseY, false);
  if (point.Mapped) ShowCrossCutInWindow2(true, point.Horizontal, point.Vertical);
}

void TVor3DAnalysis::CrossCutTrackStep(Qt::MouseButton Button) {
  if (Button == Qt::LeftButton) TrackBar2->setValue(TrackBar2->value() + 1);
  if (Button == Qt::RightButton) TrackBar2->setValue(TrackBar2->value() - 1);
}

void TVor3DAnalysis::ShowCrossCutInWindow2(bool /*FromTrackBar*/, double Horizontal, double Vertical) {
  OwnValuesScope own(*this);
  Volume3DState& v = Volume3D;
  Cut3DState& c = Cut3D;
  Interpretation3DState& w = Window3D;
  CrossCutTwoWindows = false;
  const bool downX = SpeedButton1->isChecked(), downY = SpeedButton2->isChecked(), downS = SpeedButton3->isChecked();
  const int direction1 = v.Show3DXCuts ? 0 : v.Show3DYCuts ? 1 : 2;
  // The point: the mapping holds the two coordinates under the mouse, the
  // label of window 1's cut the third.
  TCrossPoint p{c.ActualXCutPosition, c.ActualYCutPosition, c.ActualSliceTime};
  if (direction1 == 0) p = {c.ActualXCutPosition, Horizontal, Vertical};
  if (direction1 == 1) p = {Horizontal, c.ActualYCutPosition, Vertical};
  if (direction1 == 2) p = {Horizontal, Vertical, c.ActualSliceTime};
  int direction2 = 2;
  if (FDSnapshots()) {
    if (direction1 == 1) {
      CrossCutTwoWindows = true;
      c.CrossCutPosition = w.MouseCutColumn;
    } else {
      direction2 = 1;
    }
  } else if (direction1 == 2) {
    CrossCutTwoWindows = true;
    c.CrossCutPosition = w.MouseCutRow;
  }
  // Window 1's cut geometry, ranges and grid come back as they were.
  const Cut3DState saved = c;
  const float savedXScale = Plot.PlotXScale, savedYScale = Plot.PlotYScale;
  c.CrossCutDrawing = true;
  const int savedTrack = TrackBar2->value();
  w.ScrollChangeEnabled = false;
  // Also when a drawing throws, the window goes on scrolling and replotting.
  struct Release {
    ~Release() {
      Cut3D.CrossCutDrawing = false;
      Window3D.ScrollChangeEnabled = true;
    }
  } release;
  std::array<double, 4> window2Range{};
  std::array<float, 2> window2Scale{};
  if (CrossCutTwoWindows) {
    DrawCrossCutPair(p.X, p.Y, p.Time);
  } else {
    SetDirection(direction2);
    SetupCutDisplay(T3DSender::None, true, 2, false, false);
    Replot3DWindow(c.CrossCutPosition, true, 2, v.Cube3DData2, 2);
    window2Range = {c.WindowXStart[2], c.WindowXEnd[2], c.WindowYStart[2], c.WindowYEnd[2]};
    window2Scale = {c.WindowXPerPixel[2], c.WindowYPerPixel[2]};
  }
  c.CrossCutDrawing = false;
  SpeedButton1->setChecked(downX);
  SpeedButton2->setChecked(downY);
  SpeedButton3->setChecked(downS);
  v.Show3DXCuts = downX;
  v.Show3DYCuts = downY;
  v.Show3DSlices = downS;
  if (!CrossCutTwoWindows) {
    double h = 0, vv = 0;
    CutCoordinates(p, direction2, h, vv);
    QImage picture = Image[2]->Picture;
    MarkPoint(picture, h, vv, 2, 2, Cut3D.PlotMarginLeft + c.WindowOffsetX, Cut3D.PlotMarginTop + c.WindowOffsetY,
              FlipInDirection(direction2));
    Image[2]->SetPicture(picture);
  }
  const bool two = CrossCutTwoWindows;
  c = saved;
  if (!two) {
    // Window 2 keeps the range and scale it was drawn with, for the mouse over it.
    c.WindowXStart[2] = window2Range[0];
    c.WindowXEnd[2] = window2Range[1];
    c.WindowYStart[2] = window2Range[2];
    c.WindowYEnd[2] = window2Range[3];
    c.WindowXPerPixel[2] = window2Scale[0];
    c.WindowYPerPixel[2] = window2Scale[1];
  }
  Plot.PlotXScale = savedXScale;
  Plot.PlotYScale = savedYScale;
  // The range edits showed window 2's cut while it was set up.
  ShowSettingsInControls();
  SetTrackPosition(savedTrack);
  w.ScrollChangeEnabled = true;
  Replot3DWindow(0, false, 1, two ? v.Cube3DData2 : v.Cube3DData, 1);
  CrossCutTwoWindows = false;
}

void TVor3DAnalysis::DrawCrossCutPair(double X, double Y, double Time) {
  Volume3DState& v = Volume3D;
  Cut3DState& c = Cut3D;
  Interpretation3DState& w = Window3D;
  for (auto& r : w.WindowPlotRects) r = TWindowRect{};
  const bool slicesShown = v.Show3DSlices;
  v.Display3DWindows = true;
  v.Display3DScroll = false;
  TWindowsModeInput in;
  in.Columns = Plot.SplitHorizontal ? 1 : 2;
  in.Rows = Plot.SplitHorizontal ? 2 : 1;
  in.BoxWidth = ScrollBox[2]->width();
  in.BoxHeight = ScrollBox[2]->height();
  in.SortByRows = true;
  if (Plot.PlotShowAxis) {
    in.MarginLeft = Plot.AxisHeight;
    in.MarginRight = Plot.PlotShowDepthAxis && !slicesShown ? Plot.AxisHeight : 0;
    in.BottomMargin = Plot.PlotFlipYAxis && !v.XYZCutsMode;
    (in.BottomMargin ? in.MarginBottom : in.MarginTop) = Plot.AxisWidth;
  }
  in.DistortionFree = DistortionFree->isChecked() && c.CutAxesBothSpatial;
  in.HExtent = c.WindowXEnd[1] - c.WindowXStart[1];
  in.VExtent = c.WindowYEnd[1] - c.WindowYStart[1];
  in.Rotated90 = Plot.PlotRotated90;
  const TWindowsModeLayout layout = LayOutWindowsMode(in);
  // FD snapshots: the x-cut and the slice through the point; other data the
  // y-cut and the x-cut.
  const bool fd = FDSnapshots();
  const std::array<int, 2> directions = fd ? std::array<int, 2>{0, 2} : std::array<int, 2>{1, 0};
  const std::array<int32_t, 2> numbers =
      fd ? std::array<int32_t, 2>{w.MouseCutColumn, w.MouseCutRow} : std::array<int32_t, 2>{w.MouseCutRow, w.MouseCutColumn};
  const TCrossPoint p{X, Y, Time};
  v.KeepWindowPicture = false;
  LaidOutMarginLeft = in.MarginLeft;
  for (const TWindowsModeWindow& win : layout.Windows) {
    if (layout.TooSmall || win.Rect.Left >= win.Rect.Right || win.Rect.Top >= win.Rect.Bottom) break;
    if (win.Number < 1 || win.Number > 2) continue;
    const size_t k = size_t(win.Number);
    const int direction = directions[k - 1];
    Plot.PlotXScale = layout.PlotXScale;
    Plot.PlotYScale = layout.PlotYScale;
    c.WindowOffsetX = win.OffsetX;
    c.WindowOffsetY = win.OffsetY;
    c.CurrentCutWindow = win.Number;
    w.WindowPlotRects[k] = win.Rect;
    w.WindowPixelWidth = win.Rect.Right - win.Rect.Left;
    w.WindowPixelHeight = win.Rect.Bottom - win.Rect.Top;
    if (numbers[k - 1] < 1) continue;
    SetDirection(direction);
    SetupCutGeometry(1);
    Replot3DWindow(numbers[k - 1], true, 2, v.Cube3DData, win.Number);
    v.KeepWindowPicture = true;
    double h = 0, vv = 0;
    CutCoordinates(p, direction, h, vv);
    QImage picture = Image[2]->Picture;
    MarkPoint(picture, h, vv, 1, k, win.Rect.Left, win.Rect.Top, FlipInDirection(direction));
    Image[2]->SetPicture(picture);
  }
  v.Display3DWindows = false;
  v.Display3DScroll = true;
  c.WindowOffsetX = c.WindowOffsetY = 0;
  v.KeepWindowPicture = false;
  LaidOutMarginLeft = -1;
}
