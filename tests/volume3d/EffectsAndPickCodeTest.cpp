// The 3D window's "Effects" button over a drawn cut and over the cube view,
// and the code of the pick under the mouse.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "state/CubeViewState.h"
#include "state/Interpretation3DState.h"
#include "state/PickState.h"
#include "volume3d/Window3DFixture.h"
#include "volume3d/display/ImageEffects.h"
#include "volume3d/window/Cube3DOptions.h"

namespace {

using EffectsWindowTest = window3dtest::Window3DTest;

// Drives the 3D window through its buttons, sliders and mouse events and then looks at the drawn
// picture, the labels and the global pick list. The effects tests keep a copy of the plain
// picture, press the button, plot again and count changed pixels inside and outside the data
// rectangle, which shows both that the effect ran and that it stayed in bounds. Plotting again is
// needed because the button alone draws nothing. The pick test sets two picks with different codes
// and then just moves the mouse.
QRect Inclusive(const TCubeRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)); }

// Pixels that differ inside and outside `rect`.
std::pair<int, int> Differences(const QImage& a, const QImage& b, const QRect& rect) {
  int inside = 0, outside = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++(rect.contains(x, y) ? inside : outside);
  return {inside, outside};
}

TEST_F(EffectsWindowTest, EffectsButtonEmbossesTheDrawnCutOnly) {
  window->TrackBar2->setValue(5);
  const QImage plain = window->Image[1]->Picture;
  const TWindowRect d = Window3D.WindowPlotRects[1];
  // Right and Bottom lie outside the data here, so the width is a plain difference. More than 5
  // pixels are needed for the effects to run.
  const QRect data(d.Left, d.Top, d.Right - d.Left, d.Bottom - d.Top);
  ASSERT_GT(data.width(), 5);
  {
    SCOPED_TRACE("the menu item toggles the button; neither draws");
    QAction* item = window->findChild<QAction*>("Effects1");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(window->Effects->isChecked());
    item->trigger();
    EXPECT_FALSE(window->Effects->isChecked());
    window->Effects->click();
    ASSERT_TRUE(window->Effects->isChecked());
    EXPECT_EQ(window->Image[1]->Picture, plain);
  }
  window->PlotButtonClick(T3DSender::None);
  const QImage embossed = window->Image[1]->Picture;
  {
    SCOPED_TRACE("the next drawing is the plain one embossed inside its data rectangle");
    QImage want = plain;
    ASSERT_TRUE(ApplyImageEffectsToCut(want, data, Window3D.ImageEffects, true));
    EXPECT_EQ(embossed, want);
    // Without a changed pixel inside, the comparison above would also pass for an effect that did
    // nothing.
    const auto [inside, outside] = Differences(plain, embossed, data);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
  }
  window->Effects->click();
  window->PlotButtonClick(T3DSender::None);
  EXPECT_EQ(window->Image[1]->Picture, plain);
}

TEST_F(EffectsWindowTest, EffectsRunOverTheCubeRectangle) {
  window->SpeedButton19Click();
  TCube3DOptions& o = *window->Cube3DOptions;
  o.Cube3DActualize->setChecked(true);
  // With Cube3DActualize checked, moving the angle slider is enough to get the cube drawn. The
  // rectangle below is read after that, so it belongs to the drawn view.
  o.SBAngX->setValue(25);
  ASSERT_TRUE(CubeView.Drawn);
  const QImage plain = window->Image[1]->Picture;
  const QRect rect = Inclusive(CubeView.CubeViewRect);
  window->Effects->click();
  window->PlotButtonClick(T3DSender::None);
  const QImage embossed = window->Image[1]->Picture;
  const auto [inside, outside] = Differences(plain, embossed, rect);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

TEST_F(EffectsWindowTest, CodeOfThePickUnderTheMouse) {
  window->TrackBar2->setValue(5);
  QWidget* image = window->Image[1];
  window->SpeedPick->click();
  window->ManualPick->click();
  // A pick takes the code that is in the edit at the moment of the click, so the text is set
  // before each one: 7 for the first, 3 for the second.
  window->PickCodeEdit->setText("7");
  QTest::mouseClick(image, Qt::LeftButton, {}, Pixel(2, 20));
  window->PickCodeEdit->setText("3");
  QTest::mouseClick(image, Qt::LeftButton, {}, Pixel(8, 30));
  ASSERT_EQ(Picks.PickCount, 2);
  // Neither pick has code 1, so the edit shows whether a code was taken over.
  window->PickCodeEdit->setText("1");

  struct Case {
    const char* what;
    QPoint at;
    bool useCode, onlyActCode;
    QRadioButton* mode;
    // The edit takes the code when use code is on, only act code is off and the mode is remove or
    // change; "1" means it was left alone. The label shows the nearest pick's code in each case.
    QString label, codeEdit;
  };
  const Case cases[] = {
      {"near the first pick", Pixel(2, 21), false, false, window->SetButton, "act 7", "1"},
      {"nearer the second, whatever the distance", Pixel(7, 33), false, false, window->SetButton, "act 3", "1"},
      {"with use code and remove the edit takes the code", Pixel(2, 22), true, false, window->RemoveButton, "act 7",
       "7"},
      {"and with change", Pixel(8, 29), true, false, window->ChangeButton, "act 3", "3"},
      {"not with set", Pixel(2, 23), true, false, window->SetButton, "act 7", "1"},
      {"not with only act code", Pixel(2, 24), true, true, window->RemoveButton, "act 7", "1"},
      {"not without use code", Pixel(2, 25), false, false, window->RemoveButton, "act 7", "1"},
  };
  // Each case moves to a new pixel: a move onto the same one is no event.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->UsePickCode->setChecked(c.useCode);
    window->ResetTakeOverOnlyActCode->setEnabled(true);
    window->ResetTakeOverOnlyActCode->setChecked(c.onlyActCode);
    c.mode->setChecked(true);
    // Both texts are put back for each case, so a result left from the case before can't pass.
    window->PickCodeEdit->setText("1");
    window->ActPickCode->setText("act ");
    QTest::mouseMove(image, c.at);
    EXPECT_EQ(window->ActPickCode->text(), c.label);
    EXPECT_EQ(window->PickCodeEdit->text(), c.codeEdit);
    EXPECT_EQ(Picks.PickCount, 2);  // looked up, never removed
  }
  {
    SCOPED_TRACE("without picking nothing is looked up");
    window->SpeedPick->click();
    ASSERT_FALSE(window->SpeedPick->isChecked());
    window->ActPickCode->setText("act ");
    // Exactly on the first pick, where a lookup would give "act 7".
    QTest::mouseMove(image, Pixel(2, 20));
    EXPECT_EQ(window->ActPickCode->text(), "act ");
  }
}

}  // namespace
