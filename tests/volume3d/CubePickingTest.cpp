// Picking in the cube view: the right button picks the point painted under
// the mouse, "remove" takes the visible pick nearest to it, "3D-pick-cube"
// shows the picks in the point view; the cube mode's help page and movie
// frames.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <fstream>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/HelpTopics.h"
#include "state/CubeViewState.h"
#include "state/LayerCodes.h"
#include "state/ProfileState.h"
#include "support/TempFolder.h"
#include "volume3d/Window3DFixture.h"
#include "volume3d/display/CubeView.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/pointview/PointPlot3D.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/CutPicking.h"
#include "volume3d/window/Vor3DMovieServices.h"

namespace {

class CubePickingTest : public window3dtest::Window3DTest {
 protected:
  void TearDown() override {
    CloseCube3DForm();
    Window3DTest::TearDown();
  }
  // The cube mode with the data drawn, the y = first line face head-on.
  void ShowCubeFaceOn() {
    window->SpeedButton19Click();
    TCube3DOptions& o = *window->Cube3DOptions;
    o.Cube3DActualize->setChecked(true);
    o.SBAngX->setValue(0);
    o.SBAngY->setValue(0);
    o.SBAngZ->setValue(0);
    ASSERT_TRUE(CubeView.Drawn);
    ASSERT_GT(CubeView.MapWidth, 0);
  }
  QPoint PixelOf(double x, double y, double t) const {
    int32_t column = 0, row = 0;
    EXPECT_TRUE(CubeScreenPosition(CubeView, x, y, t, column, row));
    return {column, row};
  }
  QWidget* Image() const { return window->Image[1]; }
};

TEST_F(CubePickingTest, RightButtonPicksThePaintedPointAndRemoveTakesTheNearestVisible) {
  ShowCubeFaceOn();
  window->SpeedPick->click();
  ASSERT_TRUE(window->SpeedPick->isChecked());
  window->ManualPick->click();
  // Trace 5 of line 1 at its reflector sample 21.
  const double time = Volume3D.CubeZStart + 20 * double(Volume3D.CubeZIncrement);
  const QPoint at = PixelOf(2.0, 0, time);
  QTest::mouseMove(Image(), at);
  EXPECT_EQ(window->ShowCoordinates->item(0)->text(), "x: 2.00000");
  EXPECT_EQ(window->ShowCoordinates->item(2)->text().left(3), "z: ");
  EXPECT_EQ(window->ShowCoordinates->item(3)->text().left(3), "A: ");
  // The left button turns the cube and sets no pick.
  QTest::mouseClick(Image(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Picks.PickCount, 0);
  QTest::mouseClick(Image(), Qt::RightButton, {}, at);
  ASSERT_EQ(Picks.PickCount, 1);
  const TPickRecord& p = Picks.PickList.Pick(1);
  EXPECT_DOUBLE_EQ(p.ShotX, 2.0);
  EXPECT_DOUBLE_EQ(p.ShotY, 0);
  EXPECT_DOUBLE_EQ(p.Time, time);
  EXPECT_EQ(p.TraceNumber, PickTraceNumber3D(5, 1));
  EXPECT_FLOAT_EQ(p.Amplitude, 2000);
  // Where nothing was painted nothing is picked.
  QTest::mouseClick(Image(), Qt::RightButton, {}, QPoint(2, 2));
  EXPECT_EQ(Picks.PickCount, 1);
  // A second pick further along, then "remove" near the first.
  QTest::mouseClick(Image(), Qt::RightButton, {}, PixelOf(4.0, 0, time));
  ASSERT_EQ(Picks.PickCount, 2);
  window->RemoveButton->click();
  QTest::mouseClick(Image(), Qt::RightButton, {}, at + QPoint(1, 1));
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(1).ShotX, 4.0);
  // A pick hidden behind the painted face is not found.
  Picks.PickList.Pick(1).ShotY = 3;
  QTest::mouseClick(Image(), Qt::RightButton, {}, PixelOf(4.0, 0, time));
  EXPECT_EQ(Picks.PickCount, 1);
}

TEST_F(CubePickingTest, MovingOverAPickShowsItsCode) {
  ShowCubeFaceOn();
  window->SpeedPick->click();
  window->ManualPick->click();
  const double time = Volume3D.CubeZStart + 20 * double(Volume3D.CubeZIncrement);
  const QPoint at = PixelOf(2.0, 0, time);
  window->PickCodeEdit->setText("12");
  QTest::mouseClick(Image(), Qt::RightButton, {}, at);
  ASSERT_EQ(Picks.PickCount, 1);
  window->ActPickCode->setText("act ");
  QTest::mouseMove(Image(), at + QPoint(1, 1));
  EXPECT_EQ(window->ActPickCode->text(), "act 12");
  EXPECT_EQ(Picks.PickCount, 1);  // looked up, not removed
}

TEST_F(CubePickingTest, PickCubeBoxShowsThePicksInThePointView) {
  ShowCubeFaceOn();
  window->SpeedPick->click();
  window->ManualPick->click();
  EXPECT_EQ(Cube3DForm(), nullptr);
  window->PickShow3DCube->click();
  TCube3DForm* form = Cube3DForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(CubeView.Cube3DPlotKind, 1);
  EXPECT_TRUE(window->N3Dcube1->isChecked());
  const double time = Volume3D.CubeZStart + 20 * double(Volume3D.CubeZIncrement);
  QTest::mouseClick(Image(), Qt::RightButton, {}, PixelOf(2.0, 0, time));
  EXPECT_EQ(form->NrOfPointsFound->text(), "1");
  // With "use code" the picks take the colours of their codes.
  LayerCodes.LayerColors[1] = 0x0000FF;
  LayerCodes.LayerColors[4] = 0x3C14DC;
  window->UsePickCode->click();
  window->PickCodeEdit->setText("3");
  QTest::mouseClick(Image(), Qt::RightButton, {}, PixelOf(3.0, 0, time));
  ASSERT_EQ(form->NrOfPointsFound->text(), "2");
  const auto& marks = form->Rot3D1->Plot.Marks();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].Color, 0x0000FFu);
  EXPECT_EQ(marks[1].Color, 0x3C14DCu);
  // The cube view draws them in those colours too.
  window->Cube3DOptions->SBAngZ->setValue(1);
  const QImage shown = window->Image[1]->Picture;
  int coded = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) coded += (shown.pixel(x, y) & 0xFFFFFF) == 0xDC143Cu;
  EXPECT_GT(coded, 0);
  // Closing the view unticks the box and the menu item; the box opens and closes it.
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Cube3DForm(), nullptr);
  EXPECT_FALSE(window->PickShow3DCube->isChecked());
  EXPECT_FALSE(window->N3Dcube1->isChecked());
  window->PickShow3DCube->click();
  EXPECT_NE(Cube3DForm(), nullptr);
  window->PickShow3DCube->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Cube3DForm(), nullptr);
}

// Another window reading another profile into the program's header leaves
// the cube in memory as it was: "load" of the point view counts, stretches
// and scales the 12 x 10 x 64 cube held, not the 45 samples of that header.
TEST_F(CubePickingTest, PointViewDrawsTheCubeHeldWhateverProfileIsCurrent) {
  cubetest::Cube3DFileRecipe other;
  other.ensembles = cubetest::LinesOf({5, 5});
  other.samples = 45;
  other.traceIncrement = 2;
  other.timeIncrement = 0.25f;
  Files.HeaderFileName = HeaderFileNameFromDataName(cubetest::Write3DFile(project, "OTHER", other));
  ReadParameterFile(1, 0, 0);
  ASSERT_EQ(Profile.NumberOfSamples, 45);
  window->N3Dcube1->trigger();
  TCube3DForm* form = Cube3DForm();
  ASSERT_NE(form, nullptr);
  form->LoadData->click();
  // Each axis is repeated by the whole factor nearest to 64 / its count;
  // each column holds one value above the threshold 1000, the reflector.
  const long along = window3dtest::kTraces * std::lrint(64.0 / window3dtest::kTraces);
  const long across = window3dtest::kLines * std::lrint(64.0 / window3dtest::kLines);
  EXPECT_EQ(form->NrOfPointsFound->text(), QString::number(along * across));
  const TPointPlot3DModel& plot = form->Rot3D1->Plot;
  EXPECT_DOUBLE_EQ(plot.ScaleFactX, plot.BoundBoxSize / 64);
  EXPECT_DOUBLE_EQ(plot.ScaleFactZ, plot.BoundBoxSize / double(along));
}

class CountingMovie : public Vor3DMovieServices {
 public:
  int slides = 0;
  bool Playing() const override { return true; }
  bool AddSlide(const QImage&) override {
    ++slides;
    return true;
  }
};

class KeepingMovie : public Vor3DMovieServices {
 public:
  std::vector<QImage> slides;
  bool Playing() const override { return true; }
  bool AddSlide(const QImage& picture) override {
    slides.push_back(picture);
    return true;
  }
};

// In the cube mode ">>" shows the "scroll" planes and moves them cut by cut
// up to the shown sub-cube's end, each cut drawn and filmed; the track bar
// then moves them too.
TEST_F(CubePickingTest, ScrollingMovesTheCubeViewsScrollPlanesUpToTheSubCube) {
  window->SpeedButton19->click();
  ASSERT_TRUE(Volume3D.Display3DCube);
  ASSERT_TRUE(Volume3D.Show3DXCuts);
  TCube3DOptions& o = *window->Cube3DOptions;
  o.Cube3DXmax->setValue(6);
  ASSERT_EQ(window->TrackBar2->value(), 1);
  ASSERT_FALSE(o.Cube3DScrollPlanes->isChecked());
  KeepingMovie movie;
  Vor3DMovieServices* before = SetVor3DMovieServices(&movie);
  window->createMPEGfile1->setCheckable(true);
  window->createMPEGfile1->setChecked(true);
  window->SpeedButton10->click();
  EXPECT_TRUE(o.Cube3DScrollPlanes->isChecked());
  for (int i = 0; i < 1000 && window->SpeedButton10->isChecked(); ++i) QTest::qWait(5);
  ASSERT_FALSE(window->SpeedButton10->isChecked());
  EXPECT_EQ(window->TrackBar2->value(), 6);
  // Cuts 2 .. 6, each a picture of its own.
  ASSERT_EQ(movie.slides.size(), 5u);
  for (size_t i = 0; i < movie.slides.size(); ++i)
    for (size_t j = i + 1; j < movie.slides.size(); ++j) EXPECT_NE(movie.slides[i], movie.slides[j]) << i << " " << j;
  EXPECT_EQ(window->Image[1]->Picture, movie.slides.back());
  window->TrackBar2->setValue(3);
  ASSERT_EQ(movie.slides.size(), 6u);
  EXPECT_NE(movie.slides[5], movie.slides[4]);
  EXPECT_EQ(window->Image[1]->Picture, movie.slides[5]);
  window->createMPEGfile1->setChecked(false);
  SetVor3DMovieServices(before);
}

TEST_F(CubePickingTest, HelpPagesAndMovieFramesOfTheCubeMode) {
  // The help pages beside the program.
  const auto program = UniqueTempPath("vorlen-help");
  const auto help = program / "help";
  std::filesystem::create_directories(help);
  Dirs.ProgramDirectory = program.string();
  for (const char* page : {"30200.html", "30500.html"}) std::ofstream(help / page) << "<html></html>";
  ScopedRecordingHelpViewer viewer;
  ShowCubeFaceOn();
  QTest::keyClick(window, Qt::Key_F1);
  ASSERT_EQ(viewer->opened.size(), 1u);
  EXPECT_EQ(viewer->opened.back().filename(), "30500.html");
  window->N3Dcube1->trigger();
  ASSERT_NE(Cube3DForm(), nullptr);
  QTest::keyClick(Cube3DForm(), Qt::Key_F1);
  ASSERT_EQ(viewer->opened.size(), 2u);
  EXPECT_EQ(viewer->opened.back().filename(), "30500.html");
  CloseCube3DForm();

  // While the recorder plays, every data drawing is a frame; outlines are not.
  CountingMovie movie;
  Vor3DMovieServices* before = SetVor3DMovieServices(&movie);
  window->createMPEGfile1->setCheckable(true);
  window->createMPEGfile1->setChecked(true);
  TCube3DOptions& o = *window->Cube3DOptions;
  o.SBAngX->setValue(10);
  EXPECT_EQ(movie.slides, 1);
  o.Cube3DActualize->setChecked(false);
  o.SBAngX->setValue(20);
  EXPECT_EQ(movie.slides, 1);
  window->createMPEGfile1->setChecked(false);
  SetVor3DMovieServices(before);

  window->ScrollButtonClick();
  QTest::keyClick(window, Qt::Key_F1);
  EXPECT_EQ(viewer->opened.back().filename(), "30200.html");
  std::filesystem::remove_all(program);
}

}  // namespace
