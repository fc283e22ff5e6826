// Where the shown cut lies, as the 3D interpretation window tells it: the
// memo readout of a slice with its depth, and the window's settings in its
// edits and labels.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <string>

#include "ModalCloser.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "shell/Window3DProgramFixture.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

class Window3DCutLabelsTest : public Window3DProgramTest {
 protected:
  // A cube of 20 traces on 8 lines at the given corner, its times in `time`,
  // through "Open 3D-file", "&rawdata".
  void LoadCube(double startX, double startY, const char* time) {
    cubetest::Cube3DFileRecipe recipe;
    recipe.ensembles = cubetest::LinesOf(std::vector<int>(8, 20));
    recipe.samples = 64;
    recipe.timeIncrement = 1;
    recipe.startX = startX;
    recipe.startY = startY;
    const std::string file = cubetest::Write3DFile(project, "LBL3D", recipe);
    Profile.TimeDimension = time;
    WriteParameterFile(false);
    Window3DProgramTest::LoadCube(file);
  }
  QStringList MemoLines() const { return w->ScrollMemo->toPlainText().split('\n'); }
};

// The memo under a time slice gives the depth of the slice for the velocity
// typed into the window, in the distance unit of the data: 2000 m/s over a
// slice at t ms of seismic data is t m.
TEST_F(Window3DCutLabelsTest, SliceMemoGivesTheDepthInTheDataUnits) {
  LoadCube(0, 0, "ms");
  w->SpeedButton3->click();  // slices
  w->VelocityEdit->clear();
  QTest::keyClicks(w->VelocityEdit, "2000");
  w->TrackBar2->setValue(w->TrackBar2->minimum() + 11);
  w->TrackBar2->setValue(w->TrackBar2->minimum() + 12);
  const double t = Cut3D.ActualSliceTime;
  ASSERT_GT(t, 0);
  const QStringList lines = MemoLines();
  ASSERT_EQ(lines.size(), 3) << w->ScrollMemo->toPlainText().toStdString();
  EXPECT_TRUE(lines[0].contains(".actual timeslice at: ")) << lines[0].toStdString();
  EXPECT_EQ(lines[1].toStdString(), "calculated depth: " + FormatGeneral(t, 7));
  EXPECT_TRUE(lines[2].startsWith(" at v=2000[")) << lines[2].toStdString();
}

// The range edits show the window's range with ten significant digits, so
// coordinates of a survey grid come back whole; the velocity edit shows the
// medium velocity and the cube options the cut counts of the cube.
TEST_F(Window3DCutLabelsTest, SettingsShowInTheEditsAndLabels) {
  LoadCube(4500123.25, 5600234.5, "ns");
  w->SpeedButton2->click();  // y-cuts: x runs across
  const double x0 = Cut3D.WindowXStart[1], x1 = Cut3D.WindowXEnd[1];
  ASSERT_GT(x0, 4500000);
  EXPECT_EQ(w->XStartEdit->text().toStdString(), FormatGeneral(x0, 10));
  EXPECT_EQ(w->XEndEdit->text().toStdString(), FormatGeneral(x1, 10));
  double shown = 0;
  ASSERT_TRUE(TryParseReal(w->XStartEdit->text().toStdString(), shown));
  EXPECT_NEAR(shown, x0, 1e-3);
  EXPECT_EQ(w->VelocityEdit->text().toStdString(), FormatGeneral(Plot.MediumVelocity, 7));
  EXPECT_EQ(w->Cube3DOptions->Cube3DXCutsMax->text().toStdString(), "(" + std::to_string(Volume3D.CubeNX) + ")");
  EXPECT_EQ(w->Cube3DOptions->Cube3DYCutsMax->text().toStdString(), "(" + std::to_string(Volume3D.CubeNY) + ")");
  EXPECT_EQ(w->Cube3DOptions->Cube3DZCutsMax->text().toStdString(), "(" + std::to_string(Volume3D.CubeNZ) + ")");
  EXPECT_GT(Volume3D.CubeNZ, 1);
}

}  // namespace
