// "show timeslice in add.": window 2 shows the cut across window 1 through
// the mouse point, drawn from the envelope cube, while window 1 stays as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "state/DisplaySettings.h"
#include "state/ProgramFontState.h"
#include "volume3d/Window3DFixture.h"

namespace {

using window3dtest::kLines;

class CrossCut3DTest : public window3dtest::Window3DTest {
 protected:
  void SetUp() override {
    window3dtest::Window3DTest::SetUp();
    Plot.PlotFlipYAxis = false;
    ProgramFonts.SymbolFont.Color = 0x0000FF;  // red marks
    window->Reset1Click();
  }
  void TickTimeSliceInAddition() {
    window->ShowTimeSliceInAddition->click();
    ASSERT_TRUE(window->ShowTimeSliceInAddition->isChecked());
    ASSERT_TRUE(window->Second3DFile->isChecked());
    ASSERT_TRUE(window->ScrollBox[2]->isVisibleTo(window));
    ASSERT_FALSE(Volume3D.Cube3DData2.Empty());
  }
  // Pixel of cut point (h, v) in window 2 of the scroll mode.
  static QPoint Window2Pixel(double h, double v) {
    const Cut3DState& c = Cut3D;
    return {Slots.PlotMarginLeft + int(std::lrint((h - c.WindowXStart[2]) / c.WindowXPerPixel[2])),
            Slots.PlotMarginTop + int(std::lrint((v - c.WindowYStart[2]) / c.WindowYPerPixel[2]))};
  }
  // Colour of point (h, v) of a cut with the given extents drawn into rectangle r.
  static QColor InRect(const QImage& picture, const TWindowRect& r, double h0, double h1, double v0, double v1,
                       double h, double v) {
    const int x = r.Left + int((h - h0) / (h1 - h0) * (r.Right - r.Left));
    const int y = r.Top + int((v - v0) / (v1 - v0) * (r.Bottom - r.Top));
    return picture.pixelColor(x, y);
  }
  // A red mark within two pixels of p.
  static bool MarkNear(const QImage& picture, QPoint p) { return RedPixels(picture, QRect(p - QPoint(2, 2), QSize(5, 5))) > 0; }
  static int RedPixels(const QImage& picture, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (picture.rect().contains(x, y) && picture.pixelColor(x, y) == QColor(Qt::red)) ++n;
    return n;
  }
};

TEST_F(CrossCut3DTest, WindowTwoShowsTheSliceAtTheMouseTimeOverAnXCut) {
  ASSERT_TRUE(Volume3D.Display3DScroll);
  ASSERT_TRUE(window->SpeedButton1->isChecked());
  TickTimeSliceInAddition();
  window->TrackBar2->setValue(5);  // x-cut at x = 2.0
  ASSERT_TRUE(window->CrossCutShown());
  const Cut3DState before = Cut3D;
  const QImage window1 = window->Image[1]->Picture;
  const QString info = window->Image1Info->text();

  // Over line 5 (y = 4) at time 10, where the cube holds zeros.
  QTest::mouseMove(window->Image[1], Pixel(4.0, 10.0));
  EXPECT_EQ(Cut3D.CrossCutPosition, 11);
  // Window 2 is a slice: 12 traces of 0.5 m across, 10 lines of 1 m down.
  EXPECT_DOUBLE_EQ(Cut3D.WindowXEnd[2] - Cut3D.WindowXStart[2], 6.0);
  EXPECT_DOUBLE_EQ(Cut3D.WindowYEnd[2] - Cut3D.WindowYStart[2], double(kLines));
  const QImage& slice = window->Image[2]->Picture;
  EXPECT_TRUE(MarkNear(slice, Window2Pixel(2.0, 4.0)));
  EXPECT_FALSE(MarkNear(slice, Window2Pixel(4.0, 7.0)));
  EXPECT_EQ(slice.pixelColor(Window2Pixel(5.0, 3.0)), slice.pixelColor(Window2Pixel(5.0, 4.0)));
  // Window 1 is the x-cut it was, with its ranges, track position and readouts.
  EXPECT_EQ(window->TrackBar2->value(), 5);
  EXPECT_TRUE(window->SpeedButton1->isChecked());
  EXPECT_TRUE(Volume3D.Show3DXCuts && !Volume3D.Show3DSlices);
  EXPECT_EQ(Cut3D.WindowXStart[1], before.WindowXStart[1]);
  EXPECT_EQ(Cut3D.WindowYEnd[1], before.WindowYEnd[1]);
  EXPECT_EQ(Cut3D.ScrollStart, before.ScrollStart);
  EXPECT_EQ(Cut3D.CutCount, before.CutCount);
  EXPECT_EQ(window->Image[1]->Picture, window1);
  EXPECT_EQ(window->Image1Info->text(), info);
  EXPECT_FALSE(Cut3D.CrossCutDrawing);
  EXPECT_TRUE(Window3D.ScrollChangeEnabled);

  // At time 20 (sample 21) lines 4 and 7 hold the reflector, line 5 its flank.
  QTest::mouseMove(window->Image[1], Pixel(4.0, 20.0));
  EXPECT_EQ(Cut3D.CrossCutPosition, 21);
  const QImage& slice21 = window->Image[2]->Picture;
  const QColor line4 = slice21.pixelColor(Window2Pixel(5.0, 3.0));
  EXPECT_EQ(slice21.pixelColor(Window2Pixel(5.0, 6.0)), line4);
  EXPECT_NE(slice21.pixelColor(Window2Pixel(5.0, 4.0)), line4);

  // The buttons step window 1 through the x-cuts; window 2 keeps the slice.
  const QPoint at = Pixel(4.0, 20.0);
  QTest::mouseClick(window->Image[1], Qt::LeftButton, {}, at);
  EXPECT_EQ(window->TrackBar2->value(), 6);
  EXPECT_DOUBLE_EQ(Cut3D.ActualXCutPosition, 2.5);
  EXPECT_EQ(Cut3D.CrossCutPosition, 21);
  EXPECT_TRUE(MarkNear(window->Image[2]->Picture, Window2Pixel(2.5, 4.0)));
  QTest::mouseClick(window->Image[1], Qt::RightButton, {}, at);
  EXPECT_EQ(window->TrackBar2->value(), 5);
  EXPECT_TRUE(MarkNear(window->Image[2]->Picture, Window2Pixel(2.0, 4.0)));

  // Unticked: the second view goes.
  window->ShowTimeSliceInAddition->click();
  EXPECT_FALSE(window->Second3DFile->isChecked());
  EXPECT_FALSE(window->ScrollBox[2]->isVisibleTo(window));
}

TEST_F(CrossCut3DTest, OverASliceWindowTwoShowsTheYCutAndTheXCutThroughThePoint) {
  window->DirectionClick(2);
  TickTimeSliceInAddition();
  window->TrackBar2->setValue(21);  // the slice at time 20
  const float xScale = Plot.PlotXScale;
  // Trace 5 (x = 2.0) of line 5 (y = 4.0).
  QTest::mouseMove(window->Image[1], Pixel(2.0, 4.0));
  EXPECT_EQ(Window3D.MouseCutColumn, 5);
  EXPECT_EQ(Window3D.MouseCutRow, 5);
  // The pair is undone: scroll mode, one slice in window 1 at the same position.
  EXPECT_TRUE(Volume3D.Display3DScroll);
  EXPECT_FALSE(Volume3D.Display3DWindows);
  EXPECT_FALSE(Volume3D.KeepWindowPicture);
  EXPECT_FALSE(window->CrossCutTwoWindows);
  EXPECT_EQ(Cut3D.WindowOffsetX, 0);
  EXPECT_EQ(Plot.PlotXScale, xScale);
  EXPECT_EQ(window->TrackBar2->value(), 21);
  EXPECT_TRUE(window->SpeedButton3->isChecked() && Volume3D.Show3DSlices);

  // Sub-window 2 is the x-cut at x = 2.0: one column per line, time down.
  const QImage& pair = window->Image[2]->Picture;
  const TWindowRect r2 = Window3D.WindowPlotRects[2];
  ASSERT_GT(r2.Right, r2.Left);
  ASSERT_GT(r2.Bottom, r2.Top);
  auto xcut = [&](int line, double time) {
    return qGray(InRect(pair, r2, -0.5, kLines - 0.5, -0.5, 63.5, line - 1, time).rgb());
  };
  // The reflector steps with the line: sample 21 in lines 4 and 7, 22 in
  // line 5, which holds zero at sample 20.
  const int zero = xcut(4, 40);
  for (const auto& [line, time] : std::vector<std::pair<int, double>>{{4, 20}, {7, 20}, {5, 21}})
    EXPECT_GT(xcut(line, time), zero + 60) << line << " " << time;
  EXPECT_NEAR(xcut(5, 19), zero, 8);
  // A mark in each cut.
  const QRect second(r2.Left, r2.Top, r2.Right - r2.Left, r2.Bottom - r2.Top);
  EXPECT_GT(RedPixels(pair, second), 0);
  const QRect first = Plot.SplitHorizontal ? QRect(0, 0, pair.width(), r2.Top) : QRect(0, 0, r2.Left, pair.height());
  EXPECT_GT(RedPixels(pair, first), 0);
}

TEST_F(CrossCut3DTest, TheWindowsAndCubeModesSwitchTheSecondViewOff) {
  for (const bool cube : {false, true}) {
    SCOPED_TRACE(cube ? "3D-cube" : "Windows");
    window->ScrollButtonClick();
    TickTimeSliceInAddition();
    if (cube) {
      window->SpeedButton19Click();
    } else {
      window->WindowsButtonClick();
    }
    EXPECT_FALSE(window->ShowTimeSliceInAddition->isChecked());
    EXPECT_FALSE(window->ShowTimeSliceInAddition->isEnabled());
    EXPECT_FALSE(window->Second3DFile->isChecked());
    EXPECT_FALSE(window->ScrollBox[2]->isVisibleTo(window));
    EXPECT_FALSE(window->CrossCutShown());
    window->ScrollButtonClick();
    EXPECT_TRUE(window->ShowTimeSliceInAddition->isEnabled());
  }
}

TEST_F(CrossCut3DTest, TickingIsRefusedWithEnvelopeSlicesOnly) {
  Volume3D.UseEnvelopeSlices = true;
  window->ShowTimeSliceInAddition->click();
  EXPECT_FALSE(window->ShowTimeSliceInAddition->isChecked());
  EXPECT_FALSE(window->Second3DFile->isChecked());
  EXPECT_TRUE(prompter->sawText(
      "option not available if the option envelope timeslice only has been chosen within the Vor3DProcessingForm "
      "menu"));
}

TEST_F(CrossCut3DTest, FDSnapshotsShowTheYCutOverAnXCutAndTheXCutAndSliceOverAYCut) {
  TickTimeSliceInAddition();
  // The cube's header says so; the window reads it when activated.
  Profile.DataContent = "FD-Snapshots";
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(Volume3D.Cube3DFileNames[1]);
  WriteParameterFile(false);
  window->FormActivate(T3DSender::None);
  window->TrackBar2->setValue(5);  // x-cut at x = 2.0
  // Over line 5 (y = 4) at time 20: window 2 shows line 5, the y-cut.
  QTest::mouseMove(window->Image[1], Pixel(4.0, 20.0));
  EXPECT_EQ(Cut3D.CrossCutPosition, 5);
  EXPECT_DOUBLE_EQ(Cut3D.WindowXEnd[2] - Cut3D.WindowXStart[2], 6.0);
  EXPECT_DOUBLE_EQ(Cut3D.WindowYEnd[2] - Cut3D.WindowYStart[2], 64.0);
  const QImage& ycut = window->Image[2]->Picture;
  auto gray = [&](double x, double t) { return qGray(ycut.pixelColor(Window2Pixel(x, t)).rgb()); };
  EXPECT_GT(gray(1.0, 21), gray(1.0, 40) + 60);  // line 5's reflector lies at sample 22
  EXPECT_TRUE(MarkNear(ycut, Window2Pixel(2.0, 20.0)));

  // Over a y-cut: the x-cut and the slice at the mouse sample. The y-cut of
  // these snapshots is 6 wide and 64 deep, both lengths: free of distortion
  // its box would leave no room for the pair in window 2.
  window->DirectionClick(1);
  window->DistortionFree->click();
  ASSERT_FALSE(window->DistortionFree->isChecked());
  ASSERT_TRUE(window->ShowTimeSliceInAddition->isChecked());
  window->TrackBar2->setValue(4);  // line 4 (y = 3)
  QTest::mouseMove(window->Image[1], Pixel(2.0, 20.0));
  EXPECT_EQ(Window3D.MouseCutColumn, 5);
  EXPECT_EQ(Window3D.MouseCutRow, 21);
  EXPECT_TRUE(window->SpeedButton2->isChecked());
  EXPECT_EQ(window->TrackBar2->value(), 4);
  // Sub-window 2, the slice at sample 21: lines 4 and 7 hold the reflector, line 5 its flank.
  const QImage& pair = window->Image[2]->Picture;
  const TWindowRect r2 = Window3D.WindowPlotRects[2];
  ASSERT_GT(r2.Right, r2.Left);
  auto slice = [&](int line) { return qGray(InRect(pair, r2, -0.25, 5.75, -0.5, kLines - 0.5, 5.0, line - 1).rgb()); };
  EXPECT_NEAR(slice(4), slice(7), 8);
  EXPECT_GT(slice(4), slice(5) + 20);
}

}  // namespace
