// The zoom window as the glass buttons of the 2D and the 3D window open it:
// its automatic height lines its image up with the 2D window's, and closing
// it lets the owner's glass buttons up.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "analysis2d/DataAnalysisWindow.h"
#include "display/ZoomWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/Window3DProgramFixture.h"
#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"

namespace {

int GlobalTop(const QWidget* w) { return w->mapToGlobal(QPoint(0, 0)).y(); }

class ZoomWindowInProgramTest : public ProgramProjectTest {};

TEST_F(ZoomWindowInProgramTest, AutoSizeLinesTheZoomImageUpWithTheLineAndClosingLetsTheGlassUp) {
  const auto line = WriteNanosecondLine("LINE", 20, 64, [](int t, int s) { return float((t + s) % 7 - 3); });
  program_->MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& window = program_->DataAnalysisWindow();
  chooser_->answers.push_back({line.string()});
  window.rohdata1->trigger();
  QTest::mouseClick(window.StatGlassButton, Qt::LeftButton);
  TDataZoomForm* zoom = window.DataZoomForm;
  ASSERT_NE(zoom, nullptr);
  ASSERT_TRUE(zoom->isVisible());
  QApplication::processEvents();

  zoom->ComboBox1->setCurrentText("* 5");
  EXPECT_FLOAT_EQ(WindowSettings.ZoomFactor, 0.2f);
  EXPECT_FLOAT_EQ(WindowSettings.ZoomFactorY, 1);

  QTest::mouseClick(zoom->AutoSize, Qt::LeftButton);
  QApplication::processEvents();
  const QWidget* image = window.Image[1];
  EXPECT_EQ(GlobalTop(zoom->Image1), GlobalTop(image));
  EXPECT_EQ(zoom->ScrollBox1->height(), image->height());
  EXPECT_EQ(zoom->y(), window.y());
  QTest::mouseClick(zoom->AutoSize, Qt::LeftButton);
  EXPECT_EQ(zoom->Panel1->height(), 27);

  zoom->close();
  EXPECT_FALSE(window.StatGlassButton->isChecked());
  EXPECT_FALSE(window.MagnifyingGlass1->isChecked());
  EXPECT_FALSE(Analysis.MagnifyingGlassOn);
}

using ZoomWindowOf3DWindowTest = Window3DProgramTest;

TEST_F(ZoomWindowOf3DWindowTest, ClosingLetsBothGlassButtonsOfThe3DWindowUp) {
  LoadDippingCube();
  QTest::mouseClick(w->StatGlassButton, Qt::LeftButton);
  QTest::mouseClick(w->StatGlassWinButton, Qt::LeftButton);
  ASSERT_NE(w->DataZoomForm, nullptr);
  ASSERT_TRUE(w->DataZoomForm->isVisible());
  w->DataZoomForm->close();
  EXPECT_FALSE(w->StatGlassButton->isChecked());
  EXPECT_FALSE(w->StatGlassWinButton->isChecked());
  EXPECT_FALSE(w->MagnifyingGlass1->isChecked());
  EXPECT_FALSE(w->WindowMagnifyingGlass1->isChecked());
  EXPECT_FALSE(Analysis.MagnifyingGlassOn);
}

}  // namespace
