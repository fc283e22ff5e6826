/*
 * Drives the zoom window through its widgets and reads the result from the global WindowSettings.
 * A choice "* n" must arrive there as the factor 1 / n, and "full" as 1. The fixture sets the
 * factors before a form is built, because the form must open with the choices that match them.
 */
#include "display/ZoomWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>

#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

class ZoomWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    WindowSettings.ZoomFactorX = WindowSettings.ZoomFactor = 0.5f;
    WindowSettings.ZoomFactorY = 1;
  }
};

TEST_F(ZoomWindowTest, MagnificationChoicesSetTheZoomFactors) {
  TDataZoomForm form;
  EXPECT_EQ(form.windowTitle(), "DataZoom");
  EXPECT_EQ(form.ComboBox1->currentText(), "* 2");
  EXPECT_EQ(form.ComboBox2->currentText(), "full");
  EXPECT_EQ(form.ComboBox2->currentIndex(), 0);
  EXPECT_FLOAT_EQ(WindowSettings.ZoomFactor, 0.5f);  // creating the window changes nothing

  struct Case {
    const char* first;
    const char* second;
    float factor, factorY;
  } cases[] = {
      {"* 5", "full", 0.2f, 1},
      {"* 5", "* 10", 0.2f, 0.1f},
      {"full", "* 40", 1, 0.025f},
      {"* 1", "full", 1, 1},
      {"* 3", "* 7", 1 / 3.0f, 1 / 7.0f},
  };
  // The cases share one form and run in order: "* 5" is already chosen when the second case
  // starts, and its factor 0.2 must still hold.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    form.ComboBox1->setCurrentText(c.first);
    form.ComboBox2->setCurrentText(c.second);
    EXPECT_FLOAT_EQ(WindowSettings.ZoomFactor, c.factor);
    EXPECT_FLOAT_EQ(WindowSettings.ZoomFactorX, c.factor);
    EXPECT_FLOAT_EQ(WindowSettings.ZoomFactorY, c.factorY);
  }
  // No choice at all counts as "full".
  form.ComboBox1->setCurrentIndex(-1);
  EXPECT_FLOAT_EQ(WindowSettings.ZoomFactor, 1);
}

TEST_F(ZoomWindowTest, ResizeGivesTheImageAnEmptyPictureOfItsSize) {
  TDataZoomForm form;
  form.show();
  // Red is painted first, so the white pixel found later proves that the resize replaced the
  // picture.
  form.Image1->Picture().fill(Qt::red);
  form.resize(320, 260);
  // Pending resize events have to be delivered before the sizes are compared.
  QApplication::processEvents();
  const QImage& picture = form.Image1->Picture();
  EXPECT_EQ(picture.size(), form.Image1->size());
  EXPECT_EQ(picture.pixelColor(3, 3), QColor(Qt::white));
}

}  // namespace
