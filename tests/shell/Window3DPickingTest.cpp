// Picking on the cuts of a cube in the program's 3D window: the pick button
// and its panel, picks set, changed and removed with the mouse, the shifts
// and corrections by button, "take over" while stepping through the cuts,
// deletions, double picks, pick codes and their colours, and pick files.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "WindowFitCheck.h"
#include "display/ColorValue.h"
#include "picking/PickSaveDialog.h"
#include "picking/PickSaveEntry.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "shell/Window3DProgramFixture.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/Interpretation3DState.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "state/PickState.h"
#include "state/Volume3DState.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/CutPicking.h"

namespace {

// The dipping cube: 20 traces 0.5 m apart along x on 8 lines 1 m apart, 64
// samples of 1 ns; trace ix carries 2000 at sample 10 + ix.
constexpr int kTraces = 20;

class Window3DPickingTest : public Window3DWideTest {
 protected:
  // The cube loaded, the x-cut through trace `trace` of every line shown with
  // the time growing downwards, and picking on with single clicks.
  void StartPicking(int trace = 5) {
    LoadDippingCube();
    Plot.PlotFlipYAxis = false;
    w->TrackBar2->setValue(trace);
    w->PlotButtonClick(T3DSender::None);
    w->SpeedPick->click();
    ASSERT_TRUE(w->SpeedPick->isChecked());
    w->ManualPick->click();
  }
  static double CutX() { return Cut3D.WindowCutPosition[1]; }
  // The pixel of window 1 where the x-cut shows y and t.
  static QPoint Pixel(double y, double t) {
    const Cut3DState& c = Cut3D;
    return {Slots.PlotMarginLeft + int(std::lround((y - c.WindowXStart[1]) / c.WindowXPerPixel[1])),
            Slots.PlotMarginTop + int(std::lround((t - c.WindowYStart[1]) / c.WindowYPerPixel[1]))};
  }
  void Click(double y, double t) { QTest::mouseClick(w->Image[1], Qt::LeftButton, {}, Pixel(y, t)); }
  static int32_t TraceAt(double x, double y) { return int32_t(std::lround(y)) * kTraces + int32_t(std::lround(x / 0.5)) + 1; }
  // A pick on the cube raster put straight into the list.
  static void Put(double x, double y, double t, int32_t code = 0, float amplitude = 0) {
    TPickRecord p;
    p.ShotX = p.ReceiverX = x;
    p.ShotY = p.ReceiverY = y;
    p.Time = t;
    p.TraceNumber = TraceAt(x, y);
    p.Code = code;
    p.Amplitude = amplitude;
    Picks.PickList.Picks.resize(size_t(Picks.PickCount));
    Picks.PickList.Picks.push_back(p);
    ++Picks.PickCount;
  }
  static void ClearPicks() {
    Picks.PickList.Picks.clear();
    Picks.PickCount = 0;
  }
  static std::vector<double> Times() {
    std::vector<double> t;
    for (int i = 1; i <= Picks.PickCount; ++i) t.push_back(Picks.PickList.Pick(i).Time);
    return t;
  }
  static std::vector<int32_t> Codes() {
    std::vector<int32_t> c;
    for (int i = 1; i <= Picks.PickCount; ++i) c.push_back(Picks.PickList.Pick(i).Code);
    return c;
  }
  // The colour dialog that opens next answers with `color`.
  static void ChooseInColorDialog(const QColor& color) {
    AnswerNextModalWindow([color](QWidget* modal) {
      auto* dialog = qobject_cast<QColorDialog*>(modal);
      if (!dialog) return false;
      dialog->setCurrentColor(color);
      dialog->accept();
      return true;
    });
  }
  bool ButtonShows(const QColor& color) const { return w->PickCodeColor->styleSheet().contains(color.name()); }
};

// Without a cube, or with lines of unequal length, the button goes up again
// after an error; with a cube it shows the panel below the controls, ticks
// "&Amplitudes", and going up releases "take over".
TEST_F(Window3DPickingTest, PickButtonNeedsACubeOfEqualLinesAndShowsThePanel) {
  ScopedScriptedPrompter prompter;
  w->SpeedPick->click();
  EXPECT_FALSE(w->SpeedPick->isChecked());
  EXPECT_FALSE(w->PickPanel->isVisible());
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "no 3D-file loaded");
  EXPECT_EQ(prompter->shown[0].kind, PromptKind::Error);
  EXPECT_EQ(prompter->shown[0].button, PromptButton::Abort);

  LoadDippingCube();
  prompter->clear();
  const int imageHeight = Window3D.ImageArea3DHeight;
  w->ShowAmplitudes->setChecked(false);
  w->SpeedPick->click();
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_TRUE(w->PickPanel->isVisible());
  EXPECT_TRUE(w->ShowAmplitudes->isChecked());
  EXPECT_LE(Window3D.ImageArea3DHeight, imageHeight - w->PickPanel->height());
  // Every caption of the panel whole, also with the code list shown in a
  // narrow window.
  w->resize(1200, 700);
  QApplication::processEvents();
  EXPECT_EQ(WindowFitFindings(w), std::vector<std::string>{});
  w->UsePickCode->click();
  w->PickCodesShow->click();
  w->resize(960, 700);
  QApplication::processEvents();
  EXPECT_TRUE(w->PickCodeRichEdit->isVisible());
  EXPECT_EQ(WindowFitFindings(w), std::vector<std::string>{});
  w->PickCodesShow->click();
  w->UsePickCode->click();
  w->resize(1200, 760);
  QApplication::processEvents();
  w->TakeOverPick->click();
  ASSERT_TRUE(w->TakeOverPick->isChecked());
  w->SpeedPick->click();
  EXPECT_FALSE(w->PickPanel->isVisible());
  EXPECT_FALSE(w->TakeOverPick->isChecked());
  EXPECT_EQ(Window3D.ImageArea3DHeight, imageHeight);

  // A cube whose last line is two traces short.
  cubetest::Cube3DFileRecipe recipe;
  std::vector<int> lengths(4, 10);
  lengths.back() = 8;
  recipe.ensembles = cubetest::LinesOf(lengths);
  recipe.samples = 16;
  recipe.sample = [](int, int) { return 0.0f; };
  LoadCube(cubetest::Write3DFile(project, "SHORT3D", recipe));
  ASSERT_FALSE(Volume3D.EqualLineLengths);
  prompter->clear();
  w->SpeedPick->click();
  EXPECT_FALSE(w->SpeedPick->isChecked());
  EXPECT_FALSE(w->PickPanel->isVisible());
  EXPECT_TRUE(prompter->sawText(
      "3D-file must have equal traces in all directions - please use option traceinterpol 3D-file"));
}

// "set" adds a pick at the point with the trace and distance of the 3D file
// and the code of the edit; "change" moves the nearest pick; "remove" takes
// the nearest one, of the current code only while codes are used, and the
// code edit shows the code of the pick removed.
TEST_F(Window3DPickingTest, ClicksSetChangeAndRemovePicks) {
  StartPicking(5);
  ASSERT_DOUBLE_EQ(CutX(), 2.0);
  const double dy = Cut3D.WindowXPerPixel[1], dt = Cut3D.WindowYPerPixel[1];
  w->PickCodeEdit->setText("7");
  Click(3, 20);
  ASSERT_EQ(Picks.PickCount, 1);
  const TPickRecord& p = Picks.PickList.Pick(1);
  EXPECT_DOUBLE_EQ(p.ShotX, 2.0);
  EXPECT_DOUBLE_EQ(p.ReceiverX, 2.0);
  EXPECT_NEAR(p.ShotY, 3.0, dy);
  EXPECT_NEAR(p.Time, 20.0, dt);
  EXPECT_DOUBLE_EQ(p.ShotZ, 0.0);
  EXPECT_EQ(p.TraceNumber, 3 * kTraces + 5);
  EXPECT_DOUBLE_EQ(p.Distance, (3 * kTraces + 4) * 0.5);
  EXPECT_EQ(p.Code, 7);

  w->ChangeButton->setChecked(true);
  Click(3, 30);
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_NEAR(Picks.PickList.Pick(1).Time, 30.0, dt);

  w->SetButton->setChecked(true);
  w->PickCodeEdit->setText("8");
  Click(5, 40);
  ASSERT_EQ(Codes(), (std::vector<int32_t>{7, 8}));
  // Near the pick of code 8, but only code 7 counts.
  w->UsePickCode->click();
  w->ResetTakeOverOnlyActCode->click();
  w->PickCodeEdit->setText("7");
  w->RemoveButton->setChecked(true);
  Click(5, 41);
  EXPECT_EQ(Codes(), (std::vector<int32_t>{8}));
  EXPECT_EQ(w->PickCodeEdit->text(), "7");
  // Without codes the nearest pick goes, and the edit takes its code.
  w->UsePickCode->click();
  Click(5, 41);
  EXPECT_EQ(Picks.PickCount, 0);
  EXPECT_EQ(w->PickCodeEdit->text(), "8");
}

// With "auto cor." a click is corrected by the chosen type and its mark is
// drawn where the pick went: here onto the maximum two samples below.
TEST_F(Window3DPickingTest, AutoCorrectionMovesAClickedPickAndItsMark) {
  cubetest::Cube3DFileRecipe recipe;
  recipe.ensembles = cubetest::LinesOf(std::vector<int>(8, 10));
  recipe.samples = 40;
  recipe.traceIncrement = recipe.lineIncrement = recipe.timeIncrement = 1;
  recipe.startX = recipe.startY = 0;
  recipe.sample = [](int, int s) { return std::max(0.0f, 2000.0f - 500.0f * float(std::abs(s - 20))); };
  LoadCube(cubetest::Write3DFile(project, "BROAD3D", recipe));
  Plot.PlotFlipYAxis = false;
  w->TrackBar2->setValue(4);
  w->PlotButtonClick(T3DSender::None);
  w->SpeedPick->click();
  w->ManualPick->click();
  w->PickAutoCorrect->setChecked(true);
  w->CorrectPicks->setCurrentIndex(1);  // "correct to max."
  const QImage before = w->Image[1]->Picture;
  Click(3, 17);
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(1).Time, 19.0);
  EXPECT_FLOAT_EQ(Picks.PickList.Pick(1).Amplitude, 2000.0f);
  const QImage& after = w->Image[1]->Picture;
  auto changedAround = [&](QPoint c) {
    for (int y = c.y() - 2; y <= c.y() + 2; ++y)
      for (int x = c.x() - 2; x <= c.x() + 2; ++x)
        if (before.pixel(x, y) != after.pixel(x, y)) return true;
    return false;
  };
  EXPECT_TRUE(changedAround(Pixel(3, 19)));
  EXPECT_FALSE(changedAround(Pixel(3, 17)));
}

// In the xyz-cuts layout only the right button picks (the left one moves the
// other windows to the point); the cube view offers no "change".
TEST_F(Window3DPickingTest, XYZCutsPickWithTheRightButtonAndTheCubeOffersNoChange) {
  StartPicking(5);
  w->SpeedButton25->click();
  ASSERT_TRUE(Volume3D.XYZCutsMode);
  const TWindowRect r = Window3D.WindowPlotRects[1];
  const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  for (const auto& [button, picks] : {std::pair{Qt::LeftButton, 0}, std::pair{Qt::RightButton, 1}}) {
    QTest::mouseClick(w->Image[1], button, {}, middle);
    EXPECT_EQ(Picks.PickCount, picks) << button;
  }
  // Window 3 shows its x-cut turned, time across.
  ASSERT_EQ(Window3D.XYZCutsGrouping, 0);
  const TWindowRect r3 = Window3D.WindowPlotRects[3];
  const QPoint turned(r3.Left + int(std::lround((30.0 - Cut3D.WindowYStart[3]) / Cut3D.WindowYPerPixel[3])),
                      r3.Top + int(std::lround((2.0 - Cut3D.WindowXStart[3]) / Cut3D.WindowXPerPixel[3])));
  QTest::mouseClick(w->Image[3], Qt::RightButton, {}, turned);
  ASSERT_EQ(Picks.PickCount, 2);
  const TPickRecord& p3 = Picks.PickList.Pick(2);
  EXPECT_DOUBLE_EQ(p3.ShotX, Cut3D.WindowCutPosition[3]);
  EXPECT_NEAR(p3.ShotY, 2.0, Cut3D.WindowXPerPixel[3]);
  EXPECT_NEAR(p3.Time, 30.0, Cut3D.WindowYPerPixel[3]);
  // "remove" there takes that pick, not one of the cut that lies where the
  // pick would be drawn with the axes not turned.
  const Cut3DState& c = Cut3D;
  const double decoyY = c.WindowXStart[3] + (30.0 - c.WindowYStart[3]) / c.WindowYPerPixel[3] * c.WindowXPerPixel[3];
  const double decoyT = c.WindowYStart[3] + (2.0 - c.WindowXStart[3]) / c.WindowXPerPixel[3] * c.WindowYPerPixel[3];
  Put(c.WindowCutPosition[3], decoyY, decoyT);
  w->RemoveButton->setChecked(true);
  QTest::mouseClick(w->Image[3], Qt::RightButton, {}, turned + QPoint(2, 1));
  ASSERT_EQ(Picks.PickCount, 2);
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(2).Time, decoyT);
  w->SetButton->setChecked(true);
  w->SpeedButton19->click();
  ASSERT_TRUE(Volume3D.Display3DCube);
  w->ManualPick->click();
  EXPECT_FALSE(w->ChangeButton->isEnabled());
  EXPECT_TRUE(w->RemoveButton->isEnabled());
}

// Dragging in continuous mode picks every n-th column of the cut once.
TEST_F(Window3DPickingTest, ContinuousPickingTakesEveryNthColumnOnce) {
  StartPicking(5);
  w->ContinuousPick->click();
  GlobalSettings.PlotDelay = 1;
  const struct {
    const char* nth;
    std::vector<double> lines;  // y of the picks
  } cases[] = {{"1", {0, 1, 2, 3, 4, 5, 6, 7}}, {"4", {3, 7}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nth);
    ClearPicks();
    Window3D.LastPickTrace = 0;
    w->NthTraceEdit->setText(c.nth);
    QWidget* image = w->Image[1];
    QTest::mousePress(image, Qt::LeftButton, {}, Pixel(0, 20));
    for (double y = 0; y <= 7.0; y += 0.125) QTest::mouseMove(image, Pixel(y, 20 + (int(y * 8) % 3)));
    QTest::mouseRelease(image, Qt::LeftButton, {}, Pixel(7, 20));
    ASSERT_EQ(Picks.PickCount, int(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(Picks.PickList.Pick(int(i) + 1).TraceNumber, TraceAt(2.0, c.lines[i])) << i;
  }
}

// "up" and "down" shift the picks of the shown cut by one sample (of the
// current code only while "only act code" is in force), never on time
// slices; "corr.act cut" and "correct all" apply the chosen correction to the
// cut's picks or to all.
TEST_F(Window3DPickingTest, ShiftAndCorrectionButtonsActOnTheCutOrOnAll) {
  StartPicking(5);
  auto reset = [] {
    ClearPicks();
    Put(2.0, 3, 20, 1);
    Put(2.0, 5, 14, 2);  // on the reflector of trace 5
    Put(3.0, 5, 16, 1);  // another cut, on the reflector of trace 7
  };
  struct Case {
    const char* what;
    QToolButton* button;
    bool onlyActCode;
    std::vector<double> times;
  };
  const Case shifts[] = {
      {"up", w->SpeedPickUp, false, {19, 13, 16}},
      {"down", w->SpeedPickDown, false, {21, 15, 16}},
      {"down, code 1 only", w->SpeedPickDown, true, {21, 14, 16}},
  };
  w->PickCodeEdit->setText("1");
  for (const Case& c : shifts) {
    SCOPED_TRACE(c.what);
    reset();
    if (w->UsePickCode->isChecked() != c.onlyActCode) w->UsePickCode->click();
    w->ResetTakeOverOnlyActCode->setChecked(c.onlyActCode);
    c.button->click();
    EXPECT_EQ(Times(), c.times);
  }
  w->UsePickCode->click();
  ASSERT_FALSE(w->UsePickCode->isChecked());

  // Type "no" sets the cube value at the pick.
  w->CorrectPicks->setCurrentIndex(0);
  const struct {
    QToolButton* button;
    std::vector<float> amplitudes;
  } corrections[] = {{w->PickCorrectActButton, {0, 2000, 0}}, {w->PickCorrectAllButton, {0, 2000, 2000}}};
  for (const auto& c : corrections) {
    SCOPED_TRACE(c.button->text().toStdString());
    reset();
    c.button->click();
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(Picks.PickList.Pick(i).Amplitude, c.amplitudes[size_t(i - 1)]) << i;
    EXPECT_EQ(Times(), (std::vector<double>{20, 14, 16}));
  }

  w->SpeedButton3->click();
  ASSERT_TRUE(Volume3D.Show3DSlices);
  reset();
  w->SpeedPickUp->click();
  w->PickCorrectAllButton->click();
  EXPECT_EQ(Times(), (std::vector<double>{20, 14, 16}));
}

// "take over" asks before copying into a cut that has picks and stays down
// when pressed again; each step forward copies the previous cut's picks, a
// step back releases it; with "change" the cut's picks are replaced without
// a question.
TEST_F(Window3DPickingTest, TakeOverCopiesThePreviousCutWhileSteppingForward) {
  StartPicking(5);
  ScopedScriptedPrompter prompter;
  Click(3, 20);
  Click(5, 25);
  ASSERT_EQ(Picks.PickCount, 2);
  const std::string question = "picks for actual cut already exist - continue take over for this cut?";
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    prompter->clear();
    prompter->answers.push_back(PromptAnswer::No);
    w->TakeOverPick->click();
    EXPECT_TRUE(w->TakeOverPick->isChecked());
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, question);
    EXPECT_EQ(Picks.PickCount, 2);
  }
  prompter->clear();
  w->SpeedButton21->click();
  EXPECT_EQ(w->TrackBar2->value(), 6);
  ASSERT_EQ(Picks.PickCount, 4);
  for (int i = 3; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const TPickRecord& copy = Picks.PickList.Pick(i);
    const TPickRecord& from = Picks.PickList.Pick(i - 2);
    EXPECT_DOUBLE_EQ(copy.ShotX, 2.5);
    EXPECT_DOUBLE_EQ(copy.ReceiverX, 2.5);
    EXPECT_DOUBLE_EQ(copy.ShotY, from.ShotY);
    EXPECT_DOUBLE_EQ(copy.Time, from.Time);
    EXPECT_EQ(copy.TraceNumber, from.TraceNumber + 1);
    EXPECT_DOUBLE_EQ(copy.Distance, from.Distance + 0.5);
    EXPECT_FLOAT_EQ(copy.Amplitude, 0.0f);
  }
  w->SpeedButton21->click();
  EXPECT_EQ(Picks.PickCount, 6);
  EXPECT_TRUE(prompter->shown.empty());
  w->SpeedButton20->click();
  EXPECT_EQ(w->TrackBar2->value(), 6);
  EXPECT_FALSE(w->TakeOverPick->isChecked());
  EXPECT_EQ(Picks.PickCount, 6);

  // "change": the picks of cut 6, moved meanwhile, are replaced by copies.
  for (int i = 3; i <= 4; ++i) Picks.PickList.Pick(i).Time += 7;
  w->ChangeButton->setChecked(true);
  w->TakeOverPick->click();
  EXPECT_TRUE(prompter->shown.empty());
  ASSERT_EQ(Picks.PickCount, 6);
  std::vector<double> inCut6;
  for (int i = 1; i <= 6; ++i)
    if (Picks.PickList.Pick(i).ShotX == 2.5) inCut6.push_back(Picks.PickList.Pick(i).Time);
  ASSERT_EQ(inCut6.size(), 2u);
  EXPECT_NEAR(inCut6[0], Picks.PickList.Pick(1).Time, 1e-9);
  EXPECT_NEAR(inCut6[1], Picks.PickList.Pick(2).Time, 1e-9);

  // Nothing in the cut before: nothing copied.
  w->SetButton->setChecked(true);
  w->TrackBar2->setValue(12);
  w->TakeOverPick->click();
  EXPECT_EQ(Picks.PickCount, 6);
  EXPECT_TRUE(prompter->shown.empty());
}

// "reset" asks first and deletes every pick, or those of the current code
// while "only act code" is in force; "reset act cut" deletes the picks of the
// shown cut.
TEST_F(Window3DPickingTest, ResetsDeleteAllPicksOrThoseOfTheCutOrCode) {
  StartPicking(5);
  ScopedScriptedPrompter prompter;
  w->PickCodeEdit->setText("1");
  struct Case {
    const char* what;
    QToolButton* button;
    PromptAnswer answer;
    bool onlyActCode;
    std::vector<int32_t> codesLeft;
  };
  const Case cases[] = {
      {"reset, no", w->ResetPick, PromptAnswer::No, false, {1, 2, 1}},
      {"reset", w->ResetPick, PromptAnswer::Yes, false, {}},
      {"reset code 1", w->ResetPick, PromptAnswer::Yes, true, {2}},
      {"reset act cut", w->ResetActCutPick, PromptAnswer::Yes, false, {1}},
      {"reset act cut, code 1", w->ResetActCutPick, PromptAnswer::Yes, true, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPicks();
    Put(2.0, 3, 20, 1);
    Put(2.0, 5, 20, 2);
    Put(4.0, 5, 20, 1);
    if (w->UsePickCode->isChecked() != c.onlyActCode) w->UsePickCode->click();
    w->ResetTakeOverOnlyActCode->setChecked(c.onlyActCode);
    prompter->clear();
    prompter->answers.push_back(c.answer);
    c.button->click();
    EXPECT_EQ(Codes(), c.codesLeft);
    EXPECT_EQ(prompter->sawText("you want to reset all picks ?"), c.button == w->ResetPick);
  }
}

// Of two picks on one trace within a tenth of a sample the later goes:
// "control act cut" in the shown cut, "control all" everywhere; picks a
// fifth of a sample apart stay. The buttons wait for a pick mode.
TEST_F(Window3DPickingTest, DoublePickControlsRemoveTheLaterOfTwoOnATrace) {
  LoadDippingCube();
  w->SpeedPick->click();
  EXPECT_FALSE(w->RemoveAllDoublePicksButton->isEnabled());
  EXPECT_FALSE(w->RemoveActDoublePicksButton->isEnabled());
  w->ManualPick->click();
  const struct {
    QToolButton* button;
    int left;
  } cases[] = {{w->RemoveActDoublePicksButton, 5}, {w->RemoveAllDoublePicksButton, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->text().toStdString());
    ClearPicks();
    Put(CutX(), 3, 20);
    Put(CutX(), 3, 20.05);
    Put(CutX(), 4, 20);
    Put(CutX(), 4, 20.2);
    Put(CutX() + 1.0, 3, 20);
    Put(CutX() + 1.0, 3, 20.05);
    c.button->click();
    EXPECT_EQ(Picks.PickCount, c.left);
    EXPECT_EQ(Picks.PickList.Pick(1).Time, 20.0);
  }
}

// With "use code" the code edit takes 0..99, the colour button shows the
// code's colour and the correction box its type; the box's choice is kept
// per code and "show" lists them; the colour dialog sets the code's colour.
// Without codes the edit takes up to 100000 and every pick is drawn in the
// button's colour.
TEST_F(Window3DPickingTest, PickCodesCarryTheirColourAndCorrectionType) {
  StartPicking(5);
  EXPECT_FALSE(w->ResetTakeOverOnlyActCode->isEnabled());
  LayerCodes.LayerColors[4] = TColorValue(0x00336699);
  Window3D.CodeCorrectionTypes[3] = 4;
  w->PickCodeEdit->setText("3");
  w->UsePickCode->click();
  EXPECT_TRUE(w->ResetTakeOverOnlyActCode->isEnabled());
  EXPECT_TRUE(ButtonShows(QColor(0x99, 0x66, 0x33)));
  w->PickCodeEdit->setText("203");  // code 3 again
  EXPECT_EQ(w->CorrectPicks->currentIndex(), 4);
  w->PickCodeEdit->setText("3");

  w->CorrectPicks->setCurrentIndex(2);
  emit w->CorrectPicks->activated(2);
  EXPECT_EQ(Window3D.CodeCorrectionTypes[3], 2);
  w->PickCodesShow->click();
  ASSERT_TRUE(w->PickCodeRichEdit->isVisible());
  const QStringList lines = w->PickCodeRichEdit->toPlainText().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 100);
  EXPECT_EQ(lines[3], "3 correct to zero");
  EXPECT_EQ(lines[4], "4 no");
  w->CorrectPicks->setCurrentIndex(1);
  w->PickCorrectApplyToAllCodes->click();
  for (int code = 0; code < 100; ++code) ASSERT_EQ(Window3D.CodeCorrectionTypes[size_t(code)], 1) << code;

  const QColor chosen(0x12, 0x34, 0x56);
  ChooseInColorDialog(chosen);
  w->PickCodeColor->click();
  EXPECT_EQ(LayerCodes.LayerColors[4], QColorToColorValue(chosen));
  EXPECT_TRUE(ButtonShows(chosen));
  EXPECT_FALSE(w->PickCodeColor->isChecked());
  EXPECT_TRUE(w->PickCodeRichEdit->toPlainText().split('\n')[3].startsWith("3 "));

  w->PickCodeEdit->setText("150");
  Click(3, 20);
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_EQ(Picks.PickList.Pick(1).Code, 99);

  // Without codes.
  Picks.PickList.Header.ListColor = TColorValue(0x0000FF00);
  w->UsePickCode->click();
  EXPECT_FALSE(w->ResetTakeOverOnlyActCode->isEnabled());
  EXPECT_FALSE(w->PickCodesShow->isChecked());
  EXPECT_FALSE(w->PickCodeRichEdit->isVisible());
  EXPECT_TRUE(ButtonShows(QColor(0, 0xFF, 0)));
  w->PickCodeEdit->setText("150000");
  Click(5, 30);
  ASSERT_EQ(Picks.PickCount, 2);
  EXPECT_EQ(Picks.PickList.Pick(2).Code, 100000);

  const QColor all(0xC0, 0x20, 0xA0);
  ChooseInColorDialog(all);
  w->PickCodeColor->click();
  EXPECT_TRUE(ButtonShows(all));
  EXPECT_EQ(LayerCodes.LayerColors[4], QColorToColorValue(chosen));
  w->PlotButtonClick(T3DSender::None);
  const QImage picture = w->Image[1]->Picture.convertToFormat(QImage::Format_RGB32);
  int marked = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) marked += picture.pixel(x, y) == all.rgb();
  EXPECT_GT(marked, 0);
}

// "load" replaces the picks with the first file and appends the others; a
// two-column file lands in the shown cut with the code of the edit; "take
// over" is released and the colour button takes the colour of the list.
TEST_F(Window3DPickingTest, LoadedTwoColumnPicksLandInTheShownCut) {
  StartPicking(5);
  w->TakeOverPick->click();
  Put(4.0, 1, 10);
  const auto file = project.root() / "LINEDATA" / "TWOCOL.TXT";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "1.0 12.0\n2.0 13.5\n";
  w->PickCodeEdit->setText("5");
  Picks.PickList.Header.ListColor = TColorValue(0x00FF0000);
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({file.string()});
  chooser->filterIndexAnswers.push_back(2);
  w->LoadPick->click();
  ASSERT_EQ(chooser->asked.size(), 1u);
  const FileDialogRequest& request = chooser->asked[0].request;
  EXPECT_EQ(chooser->asked[0].kind, FileDialogKind::OpenMulti);
  EXPECT_EQ(request.Title, "multi file choice");
  EXPECT_EQ(request.Filter,
            "pick data (*.PCK,*.TRV)|*.PCK;*.TRV|ASCII-2Colums (*.*)|*.*|ASCII-3D-coordinates (*.*)|*.*");
  EXPECT_NE(request.InitialFolder.find("LINEDATA"), std::string::npos);
  ASSERT_EQ(Picks.PickCount, 2);
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    const TPickRecord& p = Picks.PickList.Pick(i);
    EXPECT_DOUBLE_EQ(p.ShotX, 2.0);
    EXPECT_DOUBLE_EQ(p.ReceiverX, 2.0);
    EXPECT_DOUBLE_EQ(p.ShotY, double(i));
    EXPECT_DOUBLE_EQ(p.ReceiverY, double(i));
    EXPECT_EQ(p.Code, 5);
  }
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(2).Time, 13.5);
  EXPECT_FALSE(w->TakeOverPick->isChecked());
  EXPECT_TRUE(ButtonShows(ColorValueToQColor(Picks.PickList.Header.ListColor)));
}

// "save" names the pick file after the 3D file, stores the button's colour
// and turns off the dialog's check of shot and receiver positions; the 2D
// file name is back afterwards.
TEST_F(Window3DPickingTest, SaveNamesThePickFileAfterTheCube) {
  StartPicking(5);
  Click(3, 20);
  Files.DataFileNames[1] = "LINE.01T";
  std::string shownName;
  bool checkEnabled = true, checkTicked = true;
  AnswerNextModalWindow([&](QWidget* modal) {
    auto* dialog = qobject_cast<TPickSave*>(modal);
    if (!dialog) return false;
    shownName = Files.DataFileNames[1];
    checkEnabled = dialog->CheckForShotReceiversPositions->isEnabled();
    checkTicked = dialog->CheckForShotReceiversPositions->isChecked();
    dialog->reject();
    return true;
  });
  w->SavePick->click();
  EXPECT_EQ(shownName, Volume3D.Cube3DFileNames[1]);
  EXPECT_FALSE(checkEnabled);
  EXPECT_FALSE(checkTicked);
  EXPECT_EQ(Files.DataFileNames[1], "LINE.01T");
  EXPECT_EQ(Picks.PickColor, QColorToColorValue(w->PickCodeButtonColor()));
}

// View "&Picks" serves a set of 2D files: with a cube it stays unticked;
// with 2D files it asks for pick files in LINEDATA and keeps their folder.
// View "&symbols" asks for a symbol file in ASCII; cancelled, it unticks.
TEST_F(Window3DPickingTest, ViewItemsChoosePickAndSymbolFiles) {
  ScopedScriptedPrompter prompter;
  LoadDippingCube();
  {
    ScopedScriptedFileChooser chooser;
    w->Picks1->trigger();
    EXPECT_FALSE(w->Picks1->isChecked());
    EXPECT_TRUE(chooser->asked.empty());
  }
  Load2DFileSet(2);
  ASSERT_FALSE(Volume3D.Data3DLoaded);
  const auto lineData = project.root() / "LINEDATA";
  std::filesystem::create_directories(lineData);
  const std::vector<std::string> pickFiles = {(lineData / "LINE01.PCK").string(), (lineData / "LINE02.PCK").string()};
  {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back(pickFiles);
    w->Picks1->trigger();
    ASSERT_EQ(chooser->asked.size(), 1u);
    EXPECT_EQ(chooser->asked[0].kind, FileDialogKind::OpenMulti);
    EXPECT_EQ(chooser->asked[0].request.Title, "multi file choice");
    EXPECT_EQ(chooser->asked[0].request.Filter, "pick data (*.PCK,*.TRV)|*.PCK;*.TRV");
    EXPECT_NE(chooser->asked[0].request.InitialFolder.find("LINEDATA"), std::string::npos);
    EXPECT_TRUE(w->Picks1->isChecked());
    EXPECT_EQ(Window3D.PickFileCount3D, 2);
    EXPECT_EQ(Window3D.PickFileDir3D, lineData.string());
    w->Picks1->trigger();
    EXPECT_FALSE(w->Picks1->isChecked());
    EXPECT_EQ(Window3D.PickFileCount3D, 0);
    EXPECT_EQ(chooser->asked.size(), 1u);
  }
  const std::string symbols = (project.root() / "ASCII" / "MARKS.SYM").string();
  std::filesystem::create_directories(project.root() / "ASCII");
  std::ofstream{symbols};
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({symbols});
  chooser->answers.push_back({});
  w->symbols1->trigger();
  EXPECT_TRUE(w->symbols1->isChecked());
  EXPECT_EQ(Window3D.SymbolFileName, symbols);
  ASSERT_EQ(chooser->asked.size(), 1u);
  EXPECT_EQ(chooser->asked[0].request.Filter, "symbols(*.sym)|*.sym|all data|*.*");
  EXPECT_NE(chooser->asked[0].request.InitialFolder.find("ASCII"), std::string::npos);
  w->symbols1->trigger();
  EXPECT_FALSE(w->symbols1->isChecked());
  w->symbols1->trigger();
  EXPECT_FALSE(w->symbols1->isChecked());
  EXPECT_EQ(chooser->asked.size(), 2u);
}

}  // namespace
