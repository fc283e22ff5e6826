// The scroll boxes of the 3D window: a click beside the image and a drag
// over a box shift the window's contents; a click on the image does not.
#include <gtest/gtest.h>

#include <QDragMoveEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>

#include "volume3d/Window3DFixture.h"

namespace {

using ScrollBoxesTest = window3dtest::Window3DTest;

TEST_F(ScrollBoxesTest, ClickBesideTheImageAndDragOverShiftTheWindow) {
  QScrollArea* box = window->ScrollBox[1];
  QWidget* viewport = box->viewport();
  QWidget* image = window->Image[1];
  ASSERT_LT(image->width(), viewport->width());  // a strip of the box shows beside the image
  const QPoint boxAt = box->pos(), panelAt = window->Panel1->pos();
  const QPoint beside(image->width() + (viewport->width() - image->width()) / 2, 5);

  // On the image the click is the image's own.
  QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(box->pos(), boxAt);

  QTest::mouseClick(viewport, Qt::LeftButton, {}, beside);
  EXPECT_EQ(box->pos(), boxAt + QPoint(10, 0));
  EXPECT_EQ(window->Panel1->pos(), panelAt + QPoint(10, 0));
  QTest::mouseClick(viewport, Qt::RightButton, {}, beside);
  EXPECT_EQ(box->pos(), boxAt + QPoint(10, 0));

  QMimeData data;
  data.setText("dragged");
  QDragEnterEvent enter(beside, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(beside, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(viewport, &move);
  EXPECT_EQ(box->pos(), boxAt + QPoint(30, 0));
  // A drop does nothing, and is refused so that a moving source keeps its data.
  QDropEvent drop(QPointF(beside), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(viewport, &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(box->pos(), boxAt + QPoint(30, 0));

  // The other boxes behave alike.
  window->ScrollBox1Click(3);
  EXPECT_EQ(box->pos(), boxAt + QPoint(40, 0));
}

}  // namespace
