// The 3D window puts its state back into its controls whenever it sets up a
// cut, so settings changed behind the controls and modes left behind do not
// leave stale buttons; and its activation keeps the captions of a profile set.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QLabel>
#include <QToolButton>

#include "ModalCloser.h"
#include "platform/FileChooser.h"
#include "shell/Window3DProgramFixture.h"
#include "state/DisplaySettings.h"
#include "state/Volume3DState.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

class Window3DSettingsShownTest : public Window3DProgramTest {
 protected:
  void LoadCube() { Window3DProgramTest::LoadCube(cubetest::WriteDippingReflectorCube(project, "SET3D")); }
};

// Sorting, names and the envelope switch set elsewhere than by their controls
// show as soon as a cut direction is chosen.
TEST_F(Window3DSettingsShownTest, ControlsFollowTheSettingsOnTheNextCutSetup) {
  LoadCube();
  struct Case {
    int sorting;
    bool showName, envelope;
  };
  for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{0, false, false}}) {
    Volume3D.Display3DSorting = c.sorting;
    Volume3D.Display3DShowName = c.showName;
    Volume3D.UseEnvelopeSlices = c.envelope;
    w->SpeedButton2->click();
    EXPECT_EQ(w->SortGroup1->checkedId(), c.sorting) << c.sorting;
    EXPECT_EQ(w->ShowWindowNames->isChecked(), c.showName) << c.showName;
    EXPECT_EQ(w->Cube3DOptions->UseEnvelopeData->isEnabled(), c.envelope) << c.envelope;
    EXPECT_TRUE(w->SpeedButton2->isChecked());
    EXPECT_FALSE(w->SpeedButton1->isChecked());
    EXPECT_TRUE(w->SpeedButton5->isChecked());
    EXPECT_FALSE(w->SpeedButton19->isChecked());
    EXPECT_EQ(w->SpeedButton6->isChecked(), !w->ScrollGroupBox->isHidden());
    EXPECT_FALSE(w->PlotButton->isHidden());
  }
}

// Manual picking in cube mode greys out "change"; back in the scroll mode it
// can be chosen again without choosing the picking style anew.
TEST_F(Window3DSettingsShownTest, ChangeIsOfferedAgainOutsideCubeMode) {
  LoadCube();
  w->SpeedButton19->click();
  ASSERT_TRUE(Volume3D.Display3DCube);
  w->SpeedPick->click();
  w->ManualPick->click();
  ASSERT_FALSE(w->ChangeButton->isEnabled());
  w->SpeedButton5->click();
  ASSERT_FALSE(Volume3D.Display3DCube);
  EXPECT_TRUE(w->ChangeButton->isEnabled());
  EXPECT_FALSE(w->SpeedButton19->isChecked());
}

// The cube options show the panels of the chosen plane mode only; the shading
// details only while shading is on and can be.
TEST_F(Window3DSettingsShownTest, CubeOptionPanelsFollowThePlaneMode) {
  LoadCube();
  w->SpeedButton19->click();
  ASSERT_TRUE(Volume3D.Display3DCube);
  TCube3DOptions& o = *w->Cube3DOptions;
  auto shown = [&o](const QWidget* x) { return x->isVisibleTo(&o); };
  struct Case {
    QToolButton* plane;
    bool cut, single, scroll, full, fill;
  };
  for (const Case c : {Case{o.Cube3DBackPlanes, true, false, false, false, true},
                       Case{o.Cube3DScrollPlanes, false, true, true, false, true},
                       Case{o.Cube3DSinglePlanes, false, true, false, false, true},
                       Case{o.Cube3DFullPlanes, false, false, false, true, false},
                       Case{o.Cube3DFrontPlanes, true, false, false, false, true}}) {
    c.plane->click();
    SCOPED_TRACE(c.plane->text().toStdString());
    EXPECT_EQ(shown(o.Cube3DCutBox), c.cut);
    EXPECT_EQ(shown(o.Cube3DSingleBox), c.single);
    EXPECT_EQ(shown(o.Cube3DScrollEdit), c.scroll);
    EXPECT_EQ(shown(o.Cube3DScrollLabel), c.scroll);
    EXPECT_EQ(shown(o.Cube3DScrollSwitchMode), c.scroll);
    EXPECT_EQ(shown(o.Cube3DFullBox), c.full);
    EXPECT_EQ(shown(o.Cube3DFillScalePanel), c.fill);
  }
  o.Cube3DFullPlanes->click();
  ASSERT_TRUE(o.Cube3DHide->isChecked());
  ASSERT_TRUE(o.Cube3DShading->isEnabled());
  EXPECT_FALSE(shown(o.Cube3DContrastLabel));
  o.Cube3DShading->click();
  for (const QWidget* x : std::initializer_list<const QWidget*>{
           o.Cube3DContrastLabel, o.Cube3DFullIntensityChange, o.Cube3DShadingFilterLabel,
           o.Cube3DFullShadingBox->button(0), o.Cube3DFullColorBox->button(0)})
    EXPECT_TRUE(shown(x)) << x->objectName().toStdString();
  o.Cube3DHide->click();  // shading cannot be had without hiding
  EXPECT_FALSE(o.Cube3DShading->isEnabled());
  EXPECT_FALSE(shown(o.Cube3DContrastLabel));
  EXPECT_FALSE(shown(o.Cube3DFullColorBox->button(0)));
  o.Cube3DHide->click();

  // Pick surfaces drawn over the cube count as full planes.
  o.Cube3DFrontPlanes->click();
  ASSERT_FALSE(shown(o.Cube3DFullBox));
  w->findChild<QAction*>("Picksfor3Dfile1")->setChecked(true);
  o.SBAngX->setValue(o.SBAngX->value() + 5);
  EXPECT_TRUE(shown(o.Cube3DFullBox));
  EXPECT_FALSE(shown(o.Cube3DFillScalePanel));
  EXPECT_TRUE(o.Cube3DShading->isEnabled());
}

// Without a cube the window shows a profile set: activating the window leaves
// the orientation of its cuts alone instead of taking that of a cube.
TEST_F(Window3DSettingsShownTest, ActivationWithoutCubeKeepsTheCutOrientation) {
  ASSERT_FALSE(Volume3D.Data3DLoaded);
  for (const bool spatial : {true, false}) {
    Cut3D.CutAxesBothSpatial = spatial;
    Cut3D.CutVerticalIsTime = !spatial;
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
    EXPECT_EQ(Cut3D.CutAxesBothSpatial, spatial);
    EXPECT_EQ(Cut3D.CutVerticalIsTime, !spatial);
  }
}

}  // namespace
