/*
 * Drives the modelling window's drawing commands through its menu item, buttons and check boxes
 * and looks for the result in the image and in the shared ModellingWindow state. Both tests open
 * the form with the ranges 100 and 50, and the teardown deletes it again. After the legend is
 * switched, the event loop gets a moment to lay out the window before sizes and visibility are
 * read.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "ModellingFixture.h"
#include "ModellingWindowFixture.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "modelling/window/ModellingForm.h"
#include "state/GlobalSettings.h"
#include "support/TestApplication.h"

namespace {

using mtest::ModellingTest;

class ModellingDrawingCommandsTest : public ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
  }
  void TearDown() override { delete ModellingFormInstance(); }

  TModellingForm* Open() { return mtest::OpenModellingFormOver("100", "50"); }
};

TEST_F(ModellingDrawingCommandsTest, ColorBarsShowTheLegendBesideTheImage) {
  TModellingForm* form = Open();
  const int wide = form->Image1->width();
  EXPECT_FALSE(form->ColorBarsImage->isVisible());
  form->ShowColorBars->trigger();
  QTest::qWait(1);
  EXPECT_TRUE(ModellingWindow.ShowColorBars);
  EXPECT_TRUE(form->ColorBarsImage->isVisible());
  EXPECT_LT(form->Image1->width(), wide);  // the image makes room for the legend
  form->ShowColorBars->trigger();
  QTest::qWait(1);
  EXPECT_FALSE(ModellingWindow.ShowColorBars);
  EXPECT_FALSE(form->ColorBarsImage->isVisible());
}

TEST_F(ModellingDrawingCommandsTest, ShowRaysDrawsTheDataRaysWithTheWindowsSwitches) {
  TModellingForm* form = Open();
  const auto data = project_.root() / "ASCII" / "RAYS.TOM";
  // The ray runs from x 10 to x 90 at depth 10, so the pixel tested at x 50 lies halfway along it.
  std::ofstream(data, std::ios::binary) << "800 1 10 10 0 90 10 0\r\n";
  ModellingWindow.TomographyDataFileName = data.string();
  GlobalSettings.ModellingSecondCoordinate = 0;
  form->findChild<QLineEdit*>("ShowNRayEdit")->setText("1");
  const QPoint middle(ModelPixelX(50), ModelPixelZ(10));
  form->findChild<QPushButton*>("ShowRaysButton")->click();
  EXPECT_LT(qGray(form->ModelImage().pixel(middle)), 60);
  // With this switch on, the line between the ends is left out, so the next plot leaves the same
  // pixel white.
  form->ShowOnlyShotRec->setChecked(true);
  EXPECT_TRUE(ModellingWindow.ShowOnlyShotRec);
  form->findChild<QPushButton*>("ShowRaysButton")->click();
  EXPECT_EQ(form->ModelImage().pixel(middle), qRgb(255, 255, 255));
  form->findChild<QCheckBox*>("ShowColorRays")->setChecked(true);
  form->PlotModelWindow(false, false, true, false);
  EXPECT_TRUE(ModellingWindow.ShowColorRays);
}

}  // namespace
