// The mouse over the 3D window's images in the program: a click or a drag in
// the xyz-cuts layout moves the other two windows to the point, and the
// manual zoom rectangle in the scroll and the windows mode; and the refusal
// of the individual cut's profile export.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "shell/Window3DProgramFixture.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/IndCutGroupBox.h"

namespace {

class Window3DInteractionTest : public Window3DWideTest {
 protected:
  // The pixel of image `image` where its window shows (h, v); window 3 of
  // the grouping "by geometry" is drawn turned, time across.
  static QPoint PixelOf(int image, double h, double v) {
    const Cut3DState& c = Cut3D;
    const size_t k = size_t(image);
    const TWindowRect& r = Window3D.WindowPlotRects[k];
    if (image == 3 && Window3D.XYZCutsGrouping == 0)
      return {r.Left + int(std::lround((h - c.WindowYStart[k]) / c.WindowYPerPixel[k])),
              r.Top + int(std::lround((v - c.WindowXStart[k]) / c.WindowXPerPixel[k]))};
    return {r.Left + int(std::lround((h - c.WindowXStart[k]) / c.WindowXPerPixel[k])),
            r.Top + int(std::lround((v - c.WindowYStart[k]) / c.WindowYPerPixel[k]))};
  }
  // Data coordinates of a pixel of window k in the windows mode.
  static double XAtWindow(int k, int px) {
    return (px - Window3D.WindowPlotRects[size_t(k)].Left) * double(Cut3D.WindowXPerPixel[size_t(k)]) +
           Cut3D.WindowXStart[size_t(k)];
  }
  static double YAtWindow(int k, int py) {
    return (py - Window3D.WindowPlotRects[size_t(k)].Top) * double(Cut3D.WindowYPerPixel[size_t(k)]) +
           Cut3D.WindowYStart[size_t(k)];
  }
  // Scroll-mode data coordinates of a pixel of window 1.
  static double XAt(int px) { return (px - Slots.PlotMarginLeft) * double(Cut3D.WindowXPerPixel[1]) + Cut3D.WindowXStart[1]; }
  static double YAt(int py) { return (py - Slots.PlotMarginTop) * double(Cut3D.WindowYPerPixel[1]) + Cut3D.WindowYStart[1]; }
  void Drag(int image, QPoint from, QPoint to) {
    QWidget* target = w->Image[size_t(image)];
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    QTest::mouseMove(target, (from + to) / 2);
    QTest::mouseMove(target, to);
    QTest::mouseRelease(target, Qt::LeftButton, {}, to);
  }
  std::vector<int> Cuts() const {
    return {w->XTrackEdit->text().toInt(), w->YTrackEdit->text().toInt(), w->ZTrackEdit->text().toInt()};
  }
};

// Each window sets the two other cuts through the clicked point, counted
// from 1; the window's own cut stays, and its track bar takes the focus.
TEST_F(Window3DInteractionTest, AClickInTheXYZCutsLayoutMovesTheOtherWindowsToThePoint) {
  LoadDippingCube();
  Plot.PlotFlipYAxis = false;
  w->SpeedButton25->click();
  ASSERT_TRUE(Volume3D.XYZCutsMode);
  ASSERT_EQ(Window3D.XYZCutsGrouping, 0);
  w->XTrackEdit->setText("2");
  w->XTrackEdit->textEdited("2");
  w->YTrackEdit->setText("3");
  w->YTrackEdit->textEdited("3");
  w->ZTrackEdit->setText("4");
  w->ZTrackEdit->textEdited("4");
  ASSERT_EQ(Cuts(), (std::vector<int>{2, 3, 4}));
  struct Case {
    const char* what;
    int image;
    double h, v;  // window coordinates of the point
    std::vector<int> cuts;
    QSlider* focus;
  };
  const Case cases[] = {
      {"y-cut: x 3 m, 20 ns", 1, 3.0, 20.0, {7, 3, 21}, w->YTrackBar},
      {"time slice: x 1.5 m, y 5 m", 2, 1.5, 5.0, {4, 6, 21}, w->ZTrackBar},
      {"x-cut turned: 30 ns, y 2 m", 3, 30.0, 2.0, {4, 3, 31}, w->XTrackBar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTest::mouseClick(w->Image[size_t(c.image)], Qt::RightButton, {}, PixelOf(c.image, c.h, c.v));
    EXPECT_EQ(Cuts(), c.cuts);
    EXPECT_EQ(w->focusWidget(), c.focus);
  }
  // A click on the point both other windows show already draws nothing again.
  QImage marked = w->Image[1]->Picture;
  marked.setPixelColor(0, 0, Qt::red);
  w->Image[1]->SetPicture(marked);
  const QPoint again = PixelOf(3, 30.0, 2.0);
  QTest::mouseClick(w->Image[3], Qt::LeftButton, {}, again);
  EXPECT_EQ(Cuts(), (std::vector<int>{4, 3, 31}));
  EXPECT_EQ(w->Image[1]->Picture.pixelColor(0, 0), QColor(Qt::red));
  // A left drag over the time slice follows the mouse; with "mouse wheel"
  // merely moving over a window hands the wheel its track bar.
  Drag(2, PixelOf(2, 1.5, 5.0), PixelOf(2, 4.0, 1.0));
  EXPECT_EQ(Cuts(), (std::vector<int>{9, 2, 31}));
  EXPECT_NE(w->Image[1]->Picture.pixelColor(0, 0), QColor(Qt::red));
  for (const bool wheel : {false, true}) {
    SCOPED_TRACE(wheel ? "mouse wheel" : "without");
    w->XYZCutsMouseWheel->setChecked(wheel);
    w->ScrollStartEdit->setFocus();
    QTest::mouseMove(w->Image[1], PixelOf(1, wheel ? 4.0 : 3.0, 20.0));
    EXPECT_EQ(w->focusWidget(), wheel ? static_cast<QWidget*>(w->YTrackBar) : w->ScrollStartEdit);
  }
}

// Over the time slice of the xyz-cuts layout the cut read-out counts in the
// slice's own raster (traces 0.25 m, lines 0.5 m apart), whatever window was
// drawn last: it names the cuts that a click there sets and draws.
TEST_F(Window3DInteractionTest, TheCutReadoutOverTheXYZSliceNamesTheCutsAClickSets) {
  cubetest::Cube3DFileRecipe recipe;
  recipe.ensembles = cubetest::LinesOf(std::vector<int>(8, 20));
  recipe.samples = 32;
  recipe.traceIncrement = 0.25f;
  recipe.lineIncrement = 0.5f;
  recipe.timeIncrement = 1;
  recipe.startX = recipe.startY = 0;
  LoadCube(cubetest::Write3DFile(project, "FINE3D", recipe));
  Plot.PlotFlipYAxis = false;
  w->SpeedButton25->click();
  ASSERT_TRUE(Volume3D.XYZCutsMode);
  struct Case {
    double x, y;
    int xCut, yCut;  // Rnd(x / 0.25) + 1, Rnd(y / 0.5) + 1
  };
  const Case cases[] = {{1.5, 1.0, 7, 3}, {0.75, 2.5, 4, 6}, {4.0, 0.5, 17, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " / " + std::to_string(c.y));
    const QPoint at = PixelOf(2, c.x, c.y);
    QTest::mouseMove(w->Image[2], at);
    EXPECT_EQ(w->ShowCuts->item(0)->text().toStdString(), "x-cut: " + std::to_string(c.xCut));
    EXPECT_EQ(w->ShowCuts->item(1)->text().toStdString(), "y-cut: " + std::to_string(c.yCut));
    QTest::mouseClick(w->Image[2], Qt::LeftButton, {}, at);
    EXPECT_EQ(w->XTrackEdit->text().toInt(), c.xCut);
    EXPECT_EQ(w->YTrackEdit->text().toInt(), c.yCut);
    // The other windows were drawn anew: the read-out still counts the same.
    QTest::mouseMove(w->Image[2], at);
    EXPECT_EQ(w->ShowCuts->item(1)->text().toStdString(), "y-cut: " + std::to_string(c.yCut));
  }
}

// A cube whose times start at 10 ns: a click in the y-cut at 20 ns sets the
// slice of sample 11, the one drawn at 20 ns, and the amplitude read there
// is that sample's.
TEST_F(Window3DInteractionTest, AClickInTheXYZCutsOfACubeStartingLaterSetsTheSliceAtThatTime) {
  const std::string file = cubetest::WriteDippingReflectorCube(project, "LATE3D");
  Files.HeaderFileName = HeaderFileNameFromDataName(file);
  ReadParameterFile(1, 1, 0);
  Profile.StartTime = 10;
  Files.OutputHeaderFileName = Files.HeaderFileName;
  WriteParameterFile(false);
  LoadCube(file);
  Plot.PlotFlipYAxis = false;
  w->SpeedButton25->click();
  ASSERT_TRUE(Volume3D.XYZCutsMode);
  QTest::mouseClick(w->Image[1], Qt::RightButton, {}, PixelOf(1, 3.0, 20.0));
  // x 3 m: trace 3 / 0.5 + 1; 20 ns: sample (20 - 10) / 1 + 1.
  EXPECT_EQ(Cuts()[0], 7);
  EXPECT_EQ(Cuts()[2], 11);
  // The dipping reflector of trace 7 lies at sample 10 + 7 = 17, 26 ns.
  w->ShowAmplitudes->setChecked(true);
  QTest::mouseMove(w->Image[1], PixelOf(1, 3.0, 26.0));
  EXPECT_EQ(w->ShowCoordinates->item(2)->text().toStdString(), "A: 2000.0");
}

// In the scroll mode the rectangle's corner comes to the upper left of the
// box, its width and height fill the picture; a rectangle so small that the
// picture would exceed the bitmap limit is enlarged with a message.
TEST_F(Window3DInteractionTest, TheZoomRectangleOfTheScrollModeFillsThePictureFromItsCorner) {
  LoadDippingCube();
  ScopedScriptedPrompter prompter;
  const int width = w->Image[1]->Picture.width(), height = w->Image[1]->Picture.height();
  const QPoint from(Slots.PlotMarginLeft + width / 10, Slots.PlotMarginTop + height / 8);
  const QPoint to = from + QPoint(width / 2, height / 2);
  const double x0 = XAt(from.x()), y0 = YAt(from.y());
  w->SpeedButton11->click();
  ASSERT_TRUE(Window3D.ManualZoom3DActive);
  Drag(1, to, from);  // drawn from its lower right corner
  EXPECT_FALSE(Window3D.ManualZoom3DActive);
  EXPECT_FALSE(w->SpeedButton11->isChecked());
  EXPECT_FLOAT_EQ(Plot.PlotXScale, float(double(width) / (width / 2)));
  EXPECT_FLOAT_EQ(Plot.PlotYScale, float(double(height) / (height / 2)));
  EXPECT_TRUE(prompter->shown.empty());
  const QScrollArea* box = w->ScrollBox[1];
  EXPECT_NEAR(XAt(box->horizontalScrollBar()->value()), x0, Cut3D.WindowXPerPixel[1]);
  EXPECT_NEAR(YAt(box->verticalScrollBar()->value()), y0, Cut3D.WindowYPerPixel[1]);

  w->SpeedButton11->click();
  Drag(1, from, from + QPoint(1, 1));
  EXPECT_TRUE(prompter->sawText("choosen zoom range too small - range has been automatically enlarged"));
  EXPECT_LT(Plot.PlotXScale, float(width));
}

// In the windows mode a cube's window 1 takes the dragged range; in a set of
// 2D files every window takes the same part of its own range, and a drag
// released over another window ends at the far corner of its first window.
TEST_F(Window3DInteractionTest, TheZoomRectangleOfTheWindowsModeSetsTheRanges) {
  LoadDippingCube();
  w->SpeedButton4->click();
  ASSERT_TRUE(Volume3D.Display3DWindows);
  Plot.PlotFlipYAxis = false;
  w->PlotButtonClick(T3DSender::None);
  const double px = Cut3D.WindowXPerPixel[1], py = Cut3D.WindowYPerPixel[1];
  w->SpeedButton11->click();
  Drag(1, PixelOf(1, 2.0, 10.0), PixelOf(1, 5.0, 40.0));
  EXPECT_NEAR(Cut3D.WindowXStart[1], 2.0, px);
  EXPECT_NEAR(Cut3D.WindowYStart[1], 10.0, py);
  EXPECT_NEAR(Cut3D.WindowXEnd[1], 5.0, px);
  EXPECT_NEAR(Cut3D.WindowYEnd[1], 40.0, py);
  EXPECT_FALSE(Window3D.ManualZoom3DActive);
}

TEST_F(Window3DInteractionTest, TheZoomOfASetOfTwoDFilesTakesThePartOfEveryWindow) {
  Load2DFileSet(4);
  ASSERT_FALSE(Volume3D.Data3DLoaded);
  ASSERT_EQ(Window3D.Loaded2DFileCount, 4);
  if (!Volume3D.Display3DWindows) w->SpeedButton4->click();
  ASSERT_TRUE(Volume3D.Display3DWindows);
  Plot.PlotFlipYAxis = false;
  w->PlotButtonClick(T3DSender::None);
  const Cut3DState before = Cut3D;
  for (int k = 1; k <= 4; ++k) ASSERT_GT(before.WindowXEnd[size_t(k)], before.WindowXStart[size_t(k)]) << k;
  const TWindowRect r2 = Window3D.WindowPlotRects[2];
  // From a quarter of window 1's range, released over window 2.
  const double xs = before.WindowXStart[1] + 0.25 * (before.WindowXEnd[1] - before.WindowXStart[1]);
  const double ys = before.WindowYStart[1] + 0.25 * (before.WindowYEnd[1] - before.WindowYStart[1]);
  const QPoint start = PixelOf(1, xs, ys);
  const double fx = (XAtWindow(1, start.x()) - before.WindowXStart[1]) / (before.WindowXEnd[1] - before.WindowXStart[1]);
  const double fy = (YAtWindow(1, start.y()) - before.WindowYStart[1]) / (before.WindowYEnd[1] - before.WindowYStart[1]);
  w->SpeedButton11->click();
  Drag(1, start, QPoint((r2.Left + r2.Right) / 2, (r2.Top + r2.Bottom) / 2));
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const size_t i = size_t(k);
    const double dx = before.WindowXEnd[i] - before.WindowXStart[i], dy = before.WindowYEnd[i] - before.WindowYStart[i];
    EXPECT_NEAR(Cut3D.WindowXStart[i], before.WindowXStart[i] + dx * fx, 1e-3 * dx);
    EXPECT_NEAR(Cut3D.WindowXEnd[i], before.WindowXEnd[i], 1e-3 * dx);
    EXPECT_NEAR(Cut3D.WindowYStart[i], before.WindowYStart[i] + dy * fy, 1e-3 * dy);
    EXPECT_NEAR(Cut3D.WindowYEnd[i], before.WindowYEnd[i], 1e-3 * dy);
  }
}

// Only a vertical cut (two points at the top, one deeper) becomes a profile;
// other cuts are refused with an information box and nothing is written.
TEST_F(Window3DInteractionTest, TheIndividualCutExportRefusesACutThatIsNotVertical) {
  LoadDippingCube();
  ScopedScriptedPrompter prompter;
  // "indiv. cut" stays down when clicked again; only the group's "close"
  // releases it.
  w->SpeedButton24->click();
  w->SpeedButton24->click();
  TIndCutGroupBox& g = *w->IndCutGroupBox;
  ASSERT_TRUE(w->SpeedButton24->isChecked());
  ASSERT_TRUE(g.isVisible());
  const int points[3][3] = {{2, 1, 1}, {15, 6, 1}, {4, 7, 1}};
  for (int i = 1; i <= 3; ++i) {
    g.IndCutX[size_t(i)]->setValue(points[i - 1][0]);
    g.IndCutY[size_t(i)]->setValue(points[i - 1][1]);
    g.IndCutZ[size_t(i)]->setValue(points[i - 1][2]);
  }
  const auto before = std::distance(std::filesystem::directory_iterator(project.root() / "ROHDATA"), {});
  g.ExportToVorlenIndCut->click();
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "at present export to Vorlen2D-file only for a vertical cut available (dip: 90\xC2\xB0)");
  EXPECT_EQ(prompter->shown[0].kind, PromptKind::Information);
  EXPECT_EQ(prompter->shown[0].button, PromptButton::Abort);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(project.root() / "ROHDATA"), {}), before);
  g.CloseIndCut->click();
  EXPECT_FALSE(w->SpeedButton24->isChecked());
  EXPECT_FALSE(g.isVisible());
}

// The code of new picks is reached from the keyboard by its caption's key.
TEST_F(Window3DInteractionTest, AltCTakesTheUserToThePickCode) {
  LoadDippingCube();
  w->SpeedPick->click();
  ASSERT_TRUE(w->PickPanel->isVisible());
  w->activateWindow();
  w->SpeedButton1->setFocus();
  QApplication::processEvents();
  QTest::keyClick(w, Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(w->focusWidget(), w->PickCodeEdit);
  EXPECT_TRUE(w->PickCodeEdit->isVisible());
}

}  // namespace
