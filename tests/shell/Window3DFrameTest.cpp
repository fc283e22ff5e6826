// The 3D window's frame as the program runs it: what each activation takes
// over from the rest of the program, what each show takes from the import
// settings, and what closing leaves for the next window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "display/PlotOptionsDialog.h"
#include "geometry/IntChoiceForm.h"
#include "platform/RadioGroup.h"
#include "shell/Window3DProgramFixture.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/Interpretation3DState.h"
#include "state/LayerCodes.h"
#include "volume3d/pointview/Cube3DForm.h"

namespace {

class Window3DFrameTest : public Window3DProgramTest {
 protected:
  // The user comes back to the window from another one.
  void Reactivate() {
    QApplication::setActiveWindow(&elsewhere);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(w->isActiveWindow());
  }
  void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  QWidget elsewhere;
  void SetUp() override {
    Window3DProgramTest::SetUp();
    elsewhere.show();
  }
};

// A fixed number of pixels per trace leaves no room for a manual zoom: the
// window offers it again at its next activation only when it is not fixed.
TEST_F(Window3DFrameTest, ActivationOffersManualZoomOnlyWithoutFixedPixelsPerTrace) {
  Window3D.PointmodeScaleCheckPending = false;
  for (const bool fixed : {true, false}) {
    SCOPED_TRACE(fixed);
    Plot.FixedPixelsPerTrace = fixed;
    Reactivate();
    EXPECT_EQ(w->ManualZoom1->isEnabled(), !fixed);
  }
}

// With "use code" ticked the colour button and the correction type follow
// the current code as they stand when the user comes back: a colour changed
// in another window is shown, and so is the code's own correction type.
TEST_F(Window3DFrameTest, ActivationShowsTheCurrentCodesColourAndCorrection) {
  w->UsePickCode->setChecked(true);
  w->PickCodeEdit->setText("107");  // codes count modulo 100
  Window3D.CodeCorrectionTypes[7] = 2;
  w->CorrectPicks->setCurrentIndex(0);
  LayerCodes.LayerColors[8] = TColorValue(0x00FF8040);  // blue 0xFF, green 0x80, red 0x40
  Reactivate();
  EXPECT_EQ(w->CorrectPicks->currentIndex(), 2);
  EXPECT_TRUE(w->PickCodeColor->styleSheet().contains(QColor(0x40, 0x80, 0xFF).name()))
      << w->PickCodeColor->styleSheet().toStdString();
}

// Where the import stored the latitude is read at every show of the window.
TEST_F(Window3DFrameTest, EveryShowTakesTheLatitudeCoordinateOfTheImport) {
  for (const int code : {1, 0}) {
    SCOPED_TRACE(code);
    Import.LatLongStoreCode = code;
    w->hide();
    w->show();
    EXPECT_EQ(w->KMLLatitudeCoordinate->ItemIndex(), code);
  }
}

// Every show switches the automatic interpolation on, and the plot options
// opened from the window say so; a user who unticked it there finds it
// ticked again after showing the window anew.
TEST_F(Window3DFrameTest, EveryShowSwitchesTheAutomaticInterpolationOn) {
  ASSERT_NE(PlotOptions, nullptr);
  w->Options1SpeedButton->click();
  ASSERT_TRUE(PlotOptions->isVisible());
  EXPECT_TRUE(PlotOptions->AutoInterpolation->isChecked());
  EXPECT_TRUE(Plot.PlotAutoInterpolation);
  PlotOptions->AutoInterpolation->click();
  EXPECT_FALSE(Plot.PlotAutoInterpolation);
  PlotOptions->hide();
  w->hide();
  w->show();
  EXPECT_TRUE(Plot.PlotAutoInterpolation);
  w->Options1SpeedButton->click();
  EXPECT_TRUE(PlotOptions->AutoInterpolation->isChecked());
  PlotOptions->hide();
}

// Closing takes the point view and the line choice along, also when another
// window opened them; the next window starts without the pick tables of the
// last one.
TEST_F(Window3DFrameTest, ClosingEndsThePointViewAndLineChoiceAndTheNextWindowStartsAfresh) {
  TVorlenWin& main = program->MainWindow();
  ShowCube3DForm(&main);
  EnsureIntChoiceForm(&main)->show();
  w->N3Dcube1->setChecked(true);
  Window3D.CodeCorrectionTypes[4] = 3;
  Window3D.CodeDips[4] = 1.5f;
  Window3D.LastPickTrace = 9;
  Analysis.MouseButtonDown = true;
  w->findChild<QAction*>("exit1")->trigger();
  FlushDeletes();
  EXPECT_FALSE(w);
  EXPECT_TRUE(!Cube3DForm() || !Cube3DForm()->isVisible());
  ASSERT_TRUE(IntChoiceForm);
  EXPECT_FALSE(IntChoiceForm->isVisible());

  main.N3Ddatainterpretation1->trigger();
  w = Vor3DAnalysis();
  ASSERT_TRUE(w);
  EXPECT_EQ(Window3D.CodeCorrectionTypes[4], 0);
  EXPECT_EQ(Window3D.CodeDips[4], 0.0f);
  EXPECT_EQ(Window3D.LastPickTrace, 0);
  EXPECT_FALSE(Analysis.MouseButtonDown);
  EXPECT_FALSE(w->N3Dcube1->isChecked());
}

}  // namespace
