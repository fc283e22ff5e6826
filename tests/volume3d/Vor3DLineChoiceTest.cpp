// The 3D window's picks on the line choice map ("show xy-proj.") and the
// automatic-picking dialog kept in front after deletions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "geometry/IntChoiceForm.h"
#include "geometry/LineMap.h"
#include "picking/AutoPickEntry.h"
#include "platform/Prompter.h"
#include "state/LayerCodes.h"
#include "state/LineChoiceState.h"
#include "state/PickState.h"
#include "state/Volume3DState.h"
#include "volume3d/Window3DFixture.h"

namespace {

using window3dtest::kLines;
using LineChoice3DTest = window3dtest::Window3DTest;

QWidget* ShownAutoPickDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "AutoPickForm" && w->isVisible()) return w;
  return nullptr;
}

TEST_F(LineChoice3DTest, ShowXYProjectionMapsThePicksOverTheCubeAndFollowsNewPicks) {
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  window->TrackBar2->setValue(5);  // x-cut at x = 2.0
  StartContinuousPicking();
  DragAcrossTheCut(window->Image[1]);
  ASSERT_EQ(Picks.PickCount, kLines);

  window->PickShowXYProjection->click();
  ASSERT_NE(IntChoiceForm, nullptr);
  EXPECT_TRUE(IntChoiceForm->isVisible());
  const LineChoiceState& s = LineChoice;
  EXPECT_EQ(s.LineMapMode, 4);
  EXPECT_EQ(IntChoiceForm->windowTitle(), "show pick xy-projection");
  EXPECT_TRUE(IntChoiceForm->PickInterpolation->isChecked());
  EXPECT_DOUBLE_EQ(s.MapXMin, Volume3D.CubeXStart);
  EXPECT_DOUBLE_EQ(s.MapXMax, Volume3D.CubeXEnd);
  EXPECT_DOUBLE_EQ(s.MapYMin, Volume3D.CubeYStart);
  EXPECT_DOUBLE_EQ(s.MapYMax, Volume3D.CubeYEnd);
  EXPECT_EQ(s.MapPickCount, kLines);
  // The picks of one code are joined: the track along y at x = 2 is red.
  const QImage& map = IntChoiceForm->MapImage();
  const QPoint mid(MapColumn(s, 2.0), MapRow(s, 4.5));
  ASSERT_TRUE(map.rect().contains(mid));
  EXPECT_EQ(map.pixelColor(mid), QColor(Qt::red));
  EXPECT_EQ(map.pixelColor(MapColumn(s, 4.0), MapRow(s, 4.5)), QColor(Qt::white));

  // With "use code" the code's layer colour is drawn.
  LayerCodes.LayerColors[100] = 0x00FF00;  // code 0 takes entry 100
  window->UsePickCode->setChecked(true);
  window->UpdatePickXYProjection();
  EXPECT_EQ(IntChoiceForm->MapImage().pixelColor(mid), QColor(Qt::green));
  window->UsePickCode->setChecked(false);

  // A new pick on another cut reaches the map.
  window->TrackBar2->setValue(9);  // x = 4.0
  window->ManualPick->click();
  const int before = Picks.PickCount;
  QTest::mouseClick(window->Image[1], Qt::LeftButton, {}, Pixel(4.5, 20));
  ASSERT_EQ(Picks.PickCount, before + 1);
  EXPECT_EQ(LineChoice.MapPickCount, before + 1);

  window->PickShowXYProjection->click();  // unticked: closed
  EXPECT_FALSE(IntChoiceForm && IntChoiceForm->isVisible());
}

TEST_F(LineChoice3DTest, AutoPickDialogComesForwardOnlyWhenShown) {
  window->SpeedPick->click();
  window->AutoPick->setChecked(true);
  ScopedScriptedPrompter prompter;  // questions answered Yes
  window->ResetPickClick();  // a closed dialog stays closed
  EXPECT_EQ(ShownAutoPickDialog(), nullptr);

  ShowAutoPickDialog(true);
  QWidget* dialog = ShownAutoPickDialog();
  ASSERT_NE(dialog, nullptr);
  window->activateWindow();
  QApplication::processEvents();
  window->RemoveAllDoublePicksButtonClick(true);
  QApplication::processEvents();
  EXPECT_EQ(ShownAutoPickDialog(), dialog);
  EXPECT_EQ(QApplication::activeWindow(), dialog);
  DestroyAutoPickDialog();
}

}  // namespace
