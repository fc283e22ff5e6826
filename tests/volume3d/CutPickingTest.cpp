// Picking on the cuts of a cube: end to end by mouse events over an x-cut with
// a planted reflector, and the pick operations on hand-made lists.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <random>

#include "display/Palettes.h"
#include "picking/PickFiles.h"
#include "picking/PickSaveDialog.h"
#include "picking/PickSaveEntry.h"
#include "platform/FileChooser.h"
#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
#include "state/Interpretation3DState.h"
#include "state/LineSlots.h"
#include "state/CoreState.h"
#include "state/PickState.h"
#include "support/TestApplication.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/Window3DFixture.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/CoreAdaptation.h"
#include "volume3d/window/CutPicking.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

using window3dtest::kLines;
using window3dtest::kTraces;
using window3dtest::ReflectorSample;
using CutPickingWindowTest = window3dtest::Window3DTest;

// Runs the whole path: a drag over the cut sets one pick per line, the correction moves each onto
// the reflector, and saving and reading back must return the same values. Positions are checked to
// one pixel where the mouse supplies them and exactly where the cut or the samples do.
TEST_F(CutPickingWindowTest, ContinuousPickingSetsCorrectedPicksThatSaveAndReadBack) {
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  window->TrackBar2->setValue(5);  // the x-cut through trace 5 of every line
  StartContinuousPicking();
  EXPECT_FALSE(window->PickPanel->isHidden());
  DragAcrossTheCut(window->Image[1]);
  ASSERT_EQ(Picks.PickCount, kLines);
  for (int line = 1; line <= kLines; ++line) {
    const TPickRecord& p = Picks.PickList.Pick(line);
    SCOPED_TRACE(line);
    EXPECT_DOUBLE_EQ(p.ShotX, 2.0);  // trace 5 at 0.5 m
    EXPECT_NEAR(p.ShotY, line - 1.0, Cut3D.WindowXPerPixel[1]);  // where the mouse was
    // Samples count from 1 and times from 0, at 1 ns per sample, so sample s lies at time s - 1.
    EXPECT_DOUBLE_EQ(p.Time, ReflectorSample(line) - 1.0);
    EXPECT_FLOAT_EQ(p.Amplitude, 2000.0f);
    EXPECT_EQ(p.TraceNumber, (line - 1) * kTraces + 5);
    EXPECT_DOUBLE_EQ(p.Distance, (line - 1) * kTraces * 0.5 + 2.0);
  }
  // The release has to end the drag, or later moves would count as picking.
  EXPECT_FALSE(Analysis.MouseButtonDown);

  int32_t count = 0;
  const TPickList back = SavedPicks("CUBE.PCK", count);
  EXPECT_EQ(services.saves, 1);
  ASSERT_EQ(count, kLines);
  for (int i = 1; i <= kLines; ++i) {
    EXPECT_DOUBLE_EQ(back.Pick(i).Time, Picks.PickList.Pick(i).Time);
    EXPECT_EQ(back.Pick(i).TraceNumber, Picks.PickList.Pick(i).TraceNumber);
    EXPECT_DOUBLE_EQ(back.Pick(i).ShotY, Picks.PickList.Pick(i).ShotY);
  }
}

TEST_F(CutPickingWindowTest, EveryNthColumnAndOnePickPerTrace) {
  window->TrackBar2->setValue(3);
  StartContinuousPicking();
  window->NthTraceEdit->setText("4");
  DragAcrossTheCut(window->Image[1]);
  ASSERT_EQ(Picks.PickCount, 2);  // columns 4 and 8 of 10
  // Column n lies at y = n - 1, so columns 4 and 8 give 3 and 7.
  EXPECT_NEAR(Picks.PickList.Pick(1).ShotY, 3.0, Cut3D.WindowXPerPixel[1]);
  EXPECT_NEAR(Picks.PickList.Pick(2).ShotY, 7.0, Cut3D.WindowXPerPixel[1]);
  // Up and down over one trace gives one pick there.
  window->ResetActCutPickClick(true);
  ASSERT_EQ(Picks.PickCount, 0);
  // Back to every column: y = 2 is the third column, which a step of 4 would pass over.
  window->NthTraceEdit->setText("1");
  QWidget* image = window->Image[1];
  QTest::mousePress(image, Qt::LeftButton, {}, Pixel(2, 10));
  // The position stays at y = 2 while the time goes back and forth, so each move meets the trace
  // that the press already picked.
  for (double t : {12.0, 30.0, 15.0, 40.0}) QTest::mouseMove(image, Pixel(2, t));
  QTest::mouseRelease(image, Qt::LeftButton, {}, Pixel(2, 40));
  EXPECT_EQ(Picks.PickCount, 1);
}

TEST_F(CutPickingWindowTest, ManualClicksRemoveAndNeverPickOutsideTheWindows) {
  window->TrackBar2->setValue(5);
  window->SpeedPick->click();
  window->ManualPick->click();
  QTest::mouseClick(window->Image[1], Qt::LeftButton, {}, Pixel(4, 30));
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_NEAR(Picks.PickList.Pick(1).Time, 30.0, Cut3D.WindowYPerPixel[1]);  // not corrected without "auto cor."
  window->RemoveButton->setChecked(true);
  // One nanosecond beside the pick is near enough to remove it; the click need not hit it exactly.
  QTest::mouseClick(window->Image[1], Qt::LeftButton, {}, Pixel(4, 31));
  EXPECT_EQ(Picks.PickCount, 0);
  // In the windows mode a click between the windows reads no point.
  window->SetButton->setChecked(true);
  window->SpeedButton4->click();
  ASSERT_TRUE(Volume3D.Display3DWindows);
  const TWindowRect r = Window3D.WindowPlotRects[1];
  // 40 pixels beyond the lower right corner of the first window's plot area. The list is empty
  // after the removal above, so a pick set here would show in the count.
  QTest::mouseClick(window->Image[1], Qt::RightButton, {}, QPoint(r.Right + 40, r.Bottom + 40));
  EXPECT_EQ(Picks.PickCount, 0);
}

TEST_F(CutPickingWindowTest, ZoomRectangleAndRubberBand) {
  window->TrackBar2->setValue(5);
  // QImage shares its pixels until one side writes, so this copy keeps the old picture while the
  // band is drawn into the window's own.
  const QImage before = window->Image[1]->Picture;
  const float xScale = Plot.PlotXScale, yScale = Plot.PlotYScale;
  QWidget* image = window->Image[1];
  // A rectangle without height changes nothing and leaves every pixel.
  window->ManualZoom1Click();
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(image, QPoint(140, 120));
  EXPECT_NE(window->Image[1]->Picture, before);  // the band is drawn
  // Back at the height of the press: the rectangle is 80 pixels wide but has no height, and the
  // band drawn by the move before must be gone without a trace.
  QTest::mouseMove(image, QPoint(180, 100));
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(180, 100));
  EXPECT_EQ(window->Image[1]->Picture, before);
  EXPECT_FLOAT_EQ(Plot.PlotXScale, xScale);
  EXPECT_FLOAT_EQ(Plot.PlotYScale, yScale);
  EXPECT_FALSE(Window3D.ManualZoom3DActive);
}

TEST_F(CutPickingWindowTest, DragRotatesTheCube) {
  window->SpeedButton19Click();
  ASSERT_TRUE(Volume3D.Display3DCube);
  auto* o = window->Cube3DOptions;
  o->SBAngY->setValue(60);
  // Read after the cube mode and the Y angle are set, because the expected values below are
  // relative to these.
  const int z = o->SBAngZ->value(), x = o->SBAngX->value();
  QWidget* image = window->Image[1];
  QTest::mouseMove(image, QPoint(100, 100));
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(image, QPoint(120, 107));
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(120, 107));
  EXPECT_EQ(o->SBAngZ->value(), z + 10);  // 20 px x cos 60 degrees
  // The 7 pixels downwards count in full, while the sideways move is scaled by the cosine of the Y
  // angle.
  EXPECT_EQ(o->SBAngX->value(), x + 7);
}

// --- the operations on hand-made lists ------------------------------------------

class CutPickListTest : public ::testing::Test {
 protected:
  // Only state is set here, no cube file is loaded: x-cuts in a cube with 1 m between traces and
  // lines, a capture width of one step, and the first window current.
  void SetUp() override {
    ResetProgramState();
    Volume3DState& v = Volume3D;
    v.Data3DLoaded = true;
    v.Display3DScroll = true;
    v.Show3DXCuts = true;
    v.CubeNX = 10;
    v.CubeNY = 10;
    v.CubeXIncrement = v.CubeYIncrement = 1;
    v.CubeZIncrement = 1;
    Cut3D.CutSmoothing = 1;
    Cut3D.CurrentCutWindow = 1;
    Profile.TimeIncrement = 1;
  }
  static void Add(double x, double y, double t, int32_t trace, int32_t code = 0) {
    TPickRecord p;
    p.ShotX = p.ReceiverX = x;
    p.ShotY = p.ReceiverY = y;
    p.Time = t;
    p.TraceNumber = trace;
    p.Code = code;
    // Tests empty the list by setting PickCount to 0, which leaves old records in the storage.
    // Cutting it to the count first makes the new record land where Pick(PickCount) finds it.
    Picks.PickList.Picks.resize(size_t(Picks.PickCount));
    Picks.PickList.Picks.push_back(p);
    ++Picks.PickCount;
  }
};

TEST_F(CutPickListTest, CutMembershipAtHalfTheCaptureWidth) {
  Cut3D.CutSmoothing = 2;  // capture width 2 x 1 m
  const struct {
    double x;
    bool in;
  } rows[] = {{5.0, true}, {6.0, true}, {4.0, true}, {6.0001, false}, {3.9999, false}};
  // With a width of 2 m the cut at 5 takes 1 m to each side, both borders included: 4.0 and 6.0
  // belong to it, 6.0001 does not.
  Cut3D.WindowCutPosition[1] = 5.0;
  for (const auto& row : rows) {
    Picks.PickCount = 0;
    Add(row.x, 1, 1, 1);
    EXPECT_EQ(CutHasPicks3D(1, TCutPickOptions{}), row.in) << row.x;
  }
}

TEST_F(CutPickListTest, ControlAllByTimeAndByCode) {
  // Two picks of one trace 0.05 and 0.2 samples apart.
  const struct {
    double dt;
    bool useCode, onlyAct;
    int kept;
  } rows[] = {{0.05, false, false, 1}, {0.2, false, false, 2}, {0.2, true, true, 1}, {0.2, true, false, 2}};
  for (const auto& row : rows) {
    Picks.PickCount = 0;
    Picks.CurrentPickCode = 3;
    // Both picks carry the current code 3, so the restriction to that code applies to them. In
    // that row one pick per trace is left even at 0.2 samples apart; the other rows go by time
    // with a tolerance of 0.1.
    Add(5, 1, 10, 7, 3);
    Add(5, 1, 10 + row.dt, 7, 3);
    TCutPickOptions o;
    o.UseCode = row.useCode;
    o.OnlyActCode = row.onlyAct;
    RemoveDoublePicks3D(true, o);
    EXPECT_EQ(Picks.PickCount, row.kept) << row.dt << " " << row.useCode << row.onlyAct;
  }
}

// Every pick against every later one, as the window once did.
std::vector<TPickRecord> QuadraticControlAll(std::vector<TPickRecord> picks, double tolerance) {
  for (size_t a = 0; a < picks.size(); ++a)
    for (size_t b = a + 1; b < picks.size();) {
      // Each pick is compared with a surviving earlier one, never with a removed one. For 10.00,
      // 10.05 and 10.15 at a tolerance of 0.1 the first removes the second, and the third stays:
      // it is 0.15 from the first, although just 0.10 from the removed one. The result therefore
      // depends on the list order.
      if (picks[b].TraceNumber == picks[a].TraceNumber && std::abs(picks[a].Time - picks[b].Time) <= tolerance)
        picks.erase(picks.begin() + std::ptrdiff_t(b));
      else
        ++b;
    }
  return picks;
}

TEST_F(CutPickListTest, ControlAllByTraceEqualsThePairwisePassOnTies) {
  // A fixed seed, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 400; ++i) {
    // Few traces and times on a 0.05 raster: many chains of ties.
    Add(5, 1, 10 + 0.05 * double(random() % 6), int32_t(random() % 13 + 1), int32_t(random() % 3));
  }
  // Worked out on a copy before the call below, which shortens the list in place.
  const std::vector<TPickRecord> expected =
      QuadraticControlAll(std::vector<TPickRecord>(Picks.PickList.Picks.begin(), Picks.PickList.Picks.end()), 0.1);
  RemoveDoublePicks3D(true, TCutPickOptions{});
  ASSERT_EQ(Picks.PickCount, int32_t(expected.size()));
  // Comparing index by index also demands the same order, and the code tells which of several
  // picks with equal trace and time survived.
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Picks.PickList.Picks[i].TraceNumber, expected[i].TraceNumber) << i;
    EXPECT_DOUBLE_EQ(Picks.PickList.Picks[i].Time, expected[i].Time) << i;
    EXPECT_EQ(Picks.PickList.Picks[i].Code, expected[i].Code) << i;
  }
}

TEST_F(CutPickListTest, UnreadablePickFilesKeepThePicks) {
  Add(5, 1, 10, 7);
  Add(5, 2, 11, 17);
  // A failed load must leave the list alone, whereas a successful one replaces it, as the
  // two-column test further down shows.
  EXPECT_FALSE(LoadPickFiles3D({"/nonexistent/A.PCK"}, 1, 0));
  EXPECT_EQ(Picks.PickCount, 2);
}

// A cube of 10 lines of 10 traces (x and y 0..9, 1 m apart) and 40 samples
// of 1 ns: a reflector of 2000 at sample 20 with 1000 beside it, on line 4
// (y = 3) at sample 17.
class CutCorrectionTest : public cubetest::CubeProjectTest {
 protected:
  void SetUp() override {
    CubeProjectTest::SetUp();
    cubetest::Cube3DFileRecipe recipe;
    recipe.ensembles = cubetest::LinesOf(std::vector<int>(10, 10));
    recipe.samples = 40;
    recipe.traceIncrement = 1;
    recipe.lineIncrement = 1;
    recipe.timeIncrement = 1;
    recipe.startX = recipe.startY = 0;
    recipe.sample = [](int t, int s) {
      const int r = (t - 1) / 10 + 1 == 4 ? 17 : 20;
      return s == r ? 2000.0f : std::abs(s - r) == 1 ? 1000.0f : 0.0f;
    };
    ASSERT_FALSE(cubetest::LoadPrimary(cubetest::Write3DFile(project, "CUBE", recipe)));
    Volume3DState& v = Volume3D;
    v.Data3DLoaded = true;
    v.Display3DScroll = true;
    v.Show3DXCuts = true;
    v.Show3DYCuts = v.Show3DSlices = false;
    Cut3D.CutSmoothing = 1;
    Cut3D.CutStep = 1;
    Cut3D.CurrentCutWindow = 1;
    Cut3D.WindowCutPosition[1] = 5;  // the x-cut at x = 5
    Picks.PickCount = 0;
    Picks.PickList.Picks.clear();
  }
  static TPickRecord& Add(double x, double y, double t, int32_t code = 0) {
    TPickRecord p;
    p.ShotX = p.ReceiverX = x;
    p.ShotY = p.ReceiverY = y;
    p.Time = t;
    p.TraceNumber = PickTraceNumber3D(int32_t(x) + 1, int32_t(y) + 1);
    p.Code = code;
    Picks.PickList.Picks.resize(size_t(Picks.PickCount));
    Picks.PickList.Picks.push_back(p);
    return Picks.PickList.Pick(++Picks.PickCount);
  }
  static void Correct(int type) {
    // The range from 1 to PickCount covers the whole list; the dip test calls CorrectPicks3D
    // itself to correct a part of it.
    CorrectPicks3D(true, 5, type, 0, 1, Picks.PickCount, true, 1, TCutPickOptions{});
  }
};

TEST_F(CutCorrectionTest, CorrectionTypesThroughThePickingCore) {
  const struct {
    int type;
    double time, y;  // the pick before
    double expectedTime, expectedY;
    float amplitude;
  } rows[] = {
      {0, 18, 2, 18, 2, 1000},   // only the amplitude
      {1, 17, 2, 19, 2, 2000},   // onto the maximum of the half-wave
      {3, 18, 2, 16, 3, 2000},   // the earlier maximum on the neighbour line
      {4, 18, 2, 19, 0, 2000},   // the first neighbour of the strongest maximum
      {10, 18, 2, 17, 2, 0},     // one sample up
      {11, 18, 2, 19, 2, 0},     // one sample down
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    Picks.PickCount = 0;
    Add(5, r.y, r.time);
    Correct(r.type);
    const TPickRecord& p = Picks.PickList.Pick(1);
    EXPECT_DOUBLE_EQ(p.Time, r.expectedTime);
    EXPECT_DOUBLE_EQ(p.ShotY, r.expectedY);
    EXPECT_EQ(p.TraceNumber, PickTraceNumber3D(6, int32_t(r.expectedY) + 1));
    // The one-sample steps have no amplitude expectation; the 0 in their rows is a filler.
    if (r.type < 10) {
      EXPECT_FLOAT_EQ(p.Amplitude, r.amplitude);
    }
  }
  // Picks outside the cut and every pick of a time slice stay.
  Picks.PickCount = 0;
  // Two metres from the cut at x = 5, which captures half a metre to each side. Inside the cut
  // type 1 would move time 17 to 19.
  Add(7, 2, 17);
  Correct(1);
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(1).Time, 17.0);
  Volume3D.Show3DXCuts = false;
  Volume3D.Show3DSlices = true;
  Add(5, 2, 17);
  // In an x-cut this type would add one sample and give 18.
  Correct(11);
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(2).Time, 17.0);
}

TEST_F(CutCorrectionTest, DipCorrectionStepsByThePreviousCutsAndStopsAtTheCube) {
  // No pairs in the two cuts before: no step.
  Add(5, 2, 30);
  Correct(5);
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(1).Time, 30.0);
  // Picks at x = 4 and x = 3 on the same y six samples apart.
  Picks.PickCount = 0;
  Add(4, 2, 10);
  Add(3, 2, 4);
  Add(5, 2, 30);
  Add(5, 6, 37);
  // Corrects picks 3 and 4 alone, so the two that supply the dip keep their times.
  CorrectPicks3D(true, 5, 5, 0, 3, 4, true, 1, TCutPickOptions{});
  // From 4 at x = 3 to 10 at x = 4 the time grows by 6 per cut, kept under the picks' code 0.
  EXPECT_FLOAT_EQ(Window3D.CodeDips[0], 6.0f);
  // 30 + 6. The pick at y = 6 takes the same step although no pair lies at its y; 37 + 6 = 43 is
  // past the 40 samples, so it stops at the end of the cube.
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(3).Time, 36.0);
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(4).Time, Volume3D.CubeZEnd);
}

TEST_F(CutCorrectionTest, TakeOverCopiesThePreviousCut) {
  // Nothing in the previous cut: nothing copied.
  EXPECT_EQ(CopyPreviousCutPicks3D(1, TCutPickOptions{}), 0);
  EXPECT_EQ(Picks.PickCount, 0);
  Add(4, 1, 12, 1);
  Add(4, 3, 14, 2);
  // Two steps back from the cut at x = 5, so it is not part of the previous cut at x = 4.
  Add(2, 3, 14, 1);
  TCutPickOptions onlyCode;
  onlyCode.UseCode = onlyCode.OnlyActCode = true;
  Picks.CurrentPickCode = 2;
  EXPECT_FALSE(CutHasPicks3D(1, TCutPickOptions{}));
  // The result is not the number of copies: one pick joins the three in the list, which makes
  // four. Of the two picks at x = 4 just the one with the current code 2 is taken over.
  EXPECT_EQ(CopyPreviousCutPicks3D(1, onlyCode), 3);
  ASSERT_EQ(Picks.PickCount, 4);
  const TPickRecord& copy = Picks.PickList.Pick(4);
  EXPECT_DOUBLE_EQ(copy.ShotX, 5.0);
  EXPECT_DOUBLE_EQ(copy.ShotY, 3.0);
  EXPECT_DOUBLE_EQ(copy.Time, 14.0);
  // The copy gets the trace number of its new place at x = 5; y and time stay as they were.
  EXPECT_EQ(copy.TraceNumber, PickTraceNumber3D(6, 4));
  EXPECT_FLOAT_EQ(copy.Amplitude, 0.0f);
  EXPECT_TRUE(CutHasPicks3D(1, onlyCode));
}

TEST_F(CutCorrectionTest, TwoColumnPickFilesLandInTheShownCut) {
  const auto file = project.root() / "picks.txt";
  // The temporary stream is destroyed at the end of the statement, which closes the file before it
  // is loaded.
  std::ofstream(file) << "1.0 12.0\n2.0 13.5\n";
  // The file holds no x. Its first column is the position along the cut and becomes y, the second
  // is the time, and x comes from the shown cut.
  Cut3D.ActualCutPosition = 5;
  // An old pick that the load has to replace: two picks are expected afterwards, not three.
  Add(1, 1, 1);
  ASSERT_TRUE(LoadPickFiles3D({file.string()}, 2, 7));
  ASSERT_EQ(Picks.PickCount, 2);
  for (int i = 1; i <= 2; ++i) {
    const TPickRecord& p = Picks.PickList.Pick(i);
    EXPECT_DOUBLE_EQ(p.ShotX, 5.0);
    EXPECT_DOUBLE_EQ(p.ShotY, double(i));
    EXPECT_EQ(p.Code, 7);
  }
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(2).Time, 13.5);
}

TEST(CoreAdaptation, ChangeAllAndTheSelectedLayer) {
  ResetProgramState();
  // One entry more than the maximum, because cores are addressed from 1.
  Cores.CoreStore.assign(size_t(kMaxCores) + 1, TCoreRecord{});
  Cores.CoreStore[1].LayerCount = 2;
  Cores.CoreStore[1].IntervalVelocity[1] = 0.08f;
  Cores.CoreStore[3].LayerCount = 1;
  // Velocities of zero or below are refused before anything is written, so the 0.08 of core 1
  // stays.
  EXPECT_FALSE(AdaptCoreVelocities(0, true));
  EXPECT_FALSE(AdaptCoreVelocities(-1, true));
  EXPECT_FLOAT_EQ(Cores.CoreStore[1].IntervalVelocity[1], 0.08f);
  EXPECT_FALSE(AdaptCoreVelocities(0.12f, false));  // nothing selected
  EXPECT_TRUE(AdaptCoreVelocities(0.1f, true));
  // Changing all reaches each layer of every core that has layers, also layer 2, which had no
  // velocity yet.
  EXPECT_FLOAT_EQ(Cores.CoreStore[1].IntervalVelocity[2], 0.1f);
  EXPECT_FLOAT_EQ(Cores.CoreStore[3].IntervalVelocity[1], 0.1f);
  EXPECT_FLOAT_EQ(Cores.CoreStore[2].IntervalVelocity[1], 0.0f);  // no layers
  // Without the switch for all, core and layer must both be chosen. Layers count from 1 like the
  // cores, and layer 1 keeps the 0.1 from the call before.
  Cores.SelectedCore = 1;
  Cores.SelectedCoreLayer = 2;
  EXPECT_TRUE(AdaptCoreVelocities(0.13f, false));
  EXPECT_FLOAT_EQ(Cores.CoreStore[1].IntervalVelocity[2], 0.13f);
  EXPECT_FLOAT_EQ(Cores.CoreStore[1].IntervalVelocity[1], 0.1f);
}

}  // namespace
