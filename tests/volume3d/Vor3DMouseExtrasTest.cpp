// The large-cross cursor over window 1 and the horizontal autoscroll.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
#include "state/Interpretation3DState.h"
#include "state/Volume3DState.h"
#include "volume3d/Window3DFixture.h"

namespace {

using MouseExtras3DTest = window3dtest::Window3DTest;

QAction* MenuItem(QWidget* window, const char* name) { return window->findChild<QAction*>(name); }

TEST_F(MouseExtras3DTest, LargeCrossFollowsEveryPlotDelayMoveAndLeavesThePictureClean) {
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  GlobalSettings.PlotDelay = 2;
  MenuItem(window, "LargeCross1")->trigger();
  T3DImageView* view = window->Image[1];
  const QImage before = view->Picture.copy();
  Analysis.MouseMoveCount = 0;
  QTest::mouseMove(view, QPoint(30, 40));  // move 1 of 2: nothing yet
  EXPECT_EQ(view->LargeCross, QPoint(-1, -1));
  QTest::mouseMove(view, QPoint(31, 41));
  EXPECT_EQ(view->LargeCross, QPoint(31, 41));
  EXPECT_EQ(Analysis.MouseMoveCount, 0);
  const QImage shown = view->grab().toImage();
  EXPECT_EQ(shown.pixelColor(view->width() - 1, 41), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(31, view->height() - 1), QColor(Qt::black));
  EXPECT_EQ(view->Picture, before);

  MenuItem(window, "Arrow1")->trigger();  // another cursor takes the cross away
  EXPECT_EQ(view->LargeCross, QPoint(-1, -1));
  QTest::mouseMove(view, QPoint(50, 60));
  QTest::mouseMove(view, QPoint(51, 61));
  EXPECT_EQ(view->LargeCross, QPoint(-1, -1));
}

// Time slices in the windows mode: between the windows, where no window
// takes the pointer, the read-outs show no value instead of those of the
// window the pointer left.
TEST_F(MouseExtras3DTest, ReadoutsBetweenTheWindowsShowNoValue) {
  window->SpeedButton3->click();  // time slices
  window->SpeedButton4->click();  // windows
  window->PlotButton->click();
  ASSERT_TRUE(Volume3D.Display3DWindows);
  ASSERT_TRUE(Volume3D.Show3DSlices);
  ASSERT_GE(Window3D.WindowCount, 2);
  const auto& rects = Window3D.WindowPlotRects;
  // A window and a point 25 pixels left of it that no window takes (inside
  // or within 20 pixels of a top or left edge).
  auto taken = [&](QPoint p) {
    for (int k = 1; k <= Window3D.WindowCount; ++k) {
      const TWindowRect& r = rects[size_t(k)];
      if (p.x() >= r.Left - 20 && p.x() <= r.Right && p.y() >= r.Top - 20 && p.y() <= r.Bottom) return true;
    }
    return false;
  };
  int shown = 0;
  QPoint gap;
  for (int k = 2; k <= Window3D.WindowCount && shown == 0; ++k) {
    const TWindowRect& r = rects[size_t(k)];
    gap = QPoint(r.Left - 25, (r.Top + r.Bottom) / 2);
    if (gap.x() >= 0 && !taken(gap)) shown = k;
  }
  ASSERT_GT(shown, 0) << "no gap left of a window";
  const TWindowRect& r = rects[size_t(shown)];
  T3DImageView* view = window->Image[1];
  window->ShowAmplitudes->setChecked(true);
  QTest::mouseMove(view, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  ASSERT_NE(window->ShowCoordinates->item(0)->text(), "x:");
  ASSERT_NE(window->ShowCuts->item(0)->text(), "x-cut:");
  QTest::mouseMove(view, gap);
  const char* coordinates[] = {"x:", "y:", "A:", "d:"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(window->ShowCoordinates->item(i)->text(), coordinates[i]) << i;
  EXPECT_EQ(window->ShowCuts->item(0)->text(), "x-cut:");
  EXPECT_EQ(window->ShowCuts->item(1)->text(), "y-cut:");
}

TEST_F(MouseExtras3DTest, AutoscrollShowsTheRightEndOfAWidePicture) {
  QScrollArea* box = window->ScrollBox[1];
  QImage wide(box->viewport()->width() * 3, 50, QImage::Format_RGB32);
  wide.fill(Qt::white);
  window->Image[1]->SetPicture(wide);
  QApplication::processEvents();
  QScrollBar* bar = box->horizontalScrollBar();
  bar->setValue(0);
  ASSERT_GT(bar->maximum(), 0);
  MenuItem(window, "Autoscroll1")->trigger();
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(window->Image[1]->x() + window->Image[1]->width(), box->viewport()->width());

  // A picture that fits stays where it is.
  window->Image[1]->SetPicture(QImage(20, 20, QImage::Format_RGB32));
  QApplication::processEvents();
  bar->setValue(0);
  MenuItem(window, "Autoscroll1")->trigger();
  EXPECT_EQ(bar->value(), 0);
}

}  // namespace
