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

class HostDouble : public ZoomWindowHost {
 public:
  int imageTop = 60, imageHeight = 250, windowTop = 33;
  int released = 0;
  int ImageTop() const override { return imageTop; }
  int ImageHeight() const override { return imageHeight; }
  int WindowTop() const override { return windowTop; }
  void ReleaseGlassButton() override { ++released; }
};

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

TEST_F(ZoomWindowTest, AutoSizeLinesTheImageUpWithTheAnalysisImage) {
  HostDouble host;
  TDataZoomForm form;
  form.SetAnalysisHost(&host);
  WindowSettings.MainWindowFrameHeight = 40;
  form.show();
  form.ZoomFrameHeight = 30;
  form.AutoSize->setChecked(true);
  form.AutoSizeClick();
  EXPECT_EQ(form.Panel1->height(), 60 + 40 - 30);
  EXPECT_EQ(form.height() - form.ScrollBox1->height(), 70);
  EXPECT_EQ(form.ScrollBox1->height(), 250);
  EXPECT_EQ(form.y(), 33);

  form.AutoSize->setChecked(false);
  form.AutoSizeClick();
  EXPECT_EQ(form.Panel1->height(), 27);
}

TEST_F(ZoomWindowTest, ResizeGivesTheImageAnEmptyPictureOfItsSize) {
  TDataZoomForm form;
  form.show();
  form.Image1->Picture().fill(Qt::red);
  form.resize(320, 260);
  QApplication::processEvents();
  const QImage& picture = form.Image1->Picture();
  EXPECT_EQ(picture.size(), form.Image1->size());
  EXPECT_EQ(picture.pixelColor(3, 3), QColor(Qt::white));
}

TEST_F(ZoomWindowTest, ClosingReleasesTheGlassButtonsOfTheOwners) {
  HostDouble analysis, interpretation;
  {
    TDataZoomForm form;
    form.SetAnalysisHost(&analysis);
    form.show();
    form.close();
  }
  EXPECT_EQ(analysis.released, 1);
  EXPECT_EQ(interpretation.released, 0);
  {
    TDataZoomForm form;
    form.SetAnalysisHost(&analysis);
    form.SetInterpretation3DHost(&interpretation);
    form.show();
    form.close();
  }
  EXPECT_EQ(analysis.released, 2);
  EXPECT_EQ(interpretation.released, 1);
}

}  // namespace
