// The large-cross cursor over window 1 and the horizontal autoscroll.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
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
