// The CMP window's views driven offscreen: picks without a gather, the
// semblance behind the model, zoom and scroll, read-outs, the backshifted
// pick, depth conversion of the NMO view, the second line, palettes, fonts,
// language and help, and the services that are not there yet.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "platform/Help.h"
#include "platform/RadioGroup.h"
#include "state/AdaptationState.h"
#include "state/LineSlots.h"
#include "state/PaletteState.h"
#include "state/ProgramFontState.h"
#include "state/VelocityModelState.h"
#include "VorNmoFormFixture.h"

namespace {

namespace fs = std::filesystem;

// Adds nothing of its own: window, project, gather, chooser and prompter used below come through
// VorNmoWindowFixture, and the subclass gives these tests their own suite name.
class VorNmoViewsTest : public VorNmoWindowFixture {};

// Both ends of the loops are inclusive because QRect::bottom() and right() name the last row and
// column inside the rectangle. The area must lie within the image, as QImage::pixel needs valid
// coordinates. Only opaque white counts as white.
int NonWhitePixels(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++n;
  return n;
}

// Row i of the list becomes entry i of the result, so tests can address a read-out line by its
// index; an empty list gives an empty result.
QStringList Readouts(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Stands in for reading a pick file: the path is ignored, so the queued name need not exist.
// Distances and times are deliberately unsorted, so the smallest and largest values must be
// searched for and not taken from the first and last pick.
class ThreePicks : public NmoTestServices {
 public:
  bool LoadTravelTimes(const std::string&, int32_t, std::vector<TNmoTravelTime>& Picks, std::string& Distance,
                       std::string& Time) override {
    Picks.assign(3, {});
    Picks[0].Distance = 20, Picks[0].Time = 25, Picks[0].ShotX = 7;
    Picks[1].Distance = 10, Picks[1].Time = 5, Picks[1].ShotX = 7;
    Picks[2].Distance = 30, Picks[2].Time = 15, Picks[2].ShotX = 7;
    Distance = "METER";
    Time = "ns";
    return true;
  }
};

TEST_F(VorNmoViewsTest, PicksWithoutAGatherAreDrawnInTheirOwnFrame) {
  ThreePicks services;
  // The services object is a local, so the previous pointer has to be put back before the test
  // ends. No ASSERT stands between the two calls, as its early return would leave a pointer to a
  // destroyed object.
  CmpVelocityServices* before = SetCmpVelocityServices(&services);
  // The answer must be queued before the trigger, because the file dialog is asked for while the
  // menu item runs.
  chooser->answers.push_back({(project.root() / "LINEDATA" / "A.PCK").string()});
  window->loadtraveltimes1->trigger();
  SetCmpVelocityServices(before);
  EXPECT_EQ(Files.DataFileNames[8], "");
  EXPECT_EQ(Files.VelocityFileName, "A");
  EXPECT_EQ(Profile.NumberOfSamples, 512);
  // The smallest pick time, which belongs to the second pick.
  EXPECT_FLOAT_EQ(Profile.StartTime, 5);
  // All three picks carry shot position 7.
  EXPECT_EQ(window->ShotPositionEdit->text(), "7");
  ASSERT_TRUE(window->DataMap.Valid);
  // The distances run from 10 to 30, so a frame from 9 to 31 keeps the outer picks 1 away from its
  // sides.
  EXPECT_DOUBLE_EQ(window->DataMap.OriginX, 9);
  EXPECT_DOUBLE_EQ(window->DataMap.EndX, 31);
  EXPECT_DOUBLE_EQ(window->DataMap.EndY, 33);
  EXPECT_TRUE(window->VSPDirectInversion->isEnabled());
  // Each pick is a blue cross at its pixel.
  for (const TNmoTravelTime& p : window->TravelTimePicks) {
    // toPoint rounds to the nearest pixel, and the centre of a cross is part of it, so one pixel
    // per pick is enough to find it.
    const QPoint c = window->DataMap.ToPixel(p.Distance, p.Time).toPoint();
    EXPECT_EQ(window->DataImage1Work.pixel(c), QColor(Qt::blue).rgb()) << p.Distance;
  }
}

TEST_F(VorNmoViewsTest, TheSemblanceBehindTheModelFollowsTheSwitch) {
  EXPECT_FALSE(window->ViewSemblance->isEnabled());
  StartSemblance();
  ASSERT_TRUE(window->ViewSemblance->isEnabled());
  const QImage& img = window->ModelImage->Picture();
  // With margin L and image width W the columns run from L + 2 to W - 3, and the rows likewise.
  // The two outermost pixels on each side are left out, and the rectangle stays inside the image
  // as NonWhitePixels requires.
  const QRect plot(window->ModelLeft + 2, window->ModelTop + 2, img.width() - window->ModelLeft - 4,
                   img.height() - window->ModelTop - 4);
  const int plain = NonWhitePixels(img, plot);
  window->ViewSemblance->click();
  const int shown = NonWhitePixels(window->ModelImage->Picture(), plot);
  // The semblance has to colour more than a quarter of the plot beyond what the model already
  // covers: a plot of 200 by 100 pixels needs over 5000 further non-white ones.
  EXPECT_GT(shown, plain + plot.width() * plot.height() / 4);
  window->ViewSemblance->click();
  // Switching off must give the exact earlier count, which shows that no semblance pixels are left
  // behind the model.
  EXPECT_EQ(NonWhitePixels(window->ModelImage->Picture(), plot), plain);
}

TEST_F(VorNmoViewsTest, ZoomScrollAndReset) {
  ASSERT_TRUE(window->DataMap.Valid);
  // The full ranges are kept before zooming, as the zoom overwrites slot 8; the scroll and reset
  // checks compare with them.
  const float x0 = Slots.ViewXMin[8], x1 = Slots.ViewXMax[8], t1 = Slots.PlotYMax[8];
  window->ManualZoom1->trigger();
  EXPECT_EQ(window->WorkingInfo->text(), "Choose zoom range in primary line");
  // A copy, not a reference: the zoom replaces DataMap, while the corners must still be converted
  // with the mapping that was valid during the drag.
  const TNmoPlotMap map = window->DataMap;
  const QPoint a = map.ToPixel(0.3, 20).toPoint(), b = map.ToPixel(0.8, 40).toPoint();
  // The drag runs backwards, from the lower right corner b to the upper left corner a, so the
  // limits must come out sorted whichever corner was pressed first.
  QTest::mousePress(window->DataImage1, Qt::LeftButton, {}, b);
  QTest::mouseMove(window->DataImage1, a);
  QTest::mouseRelease(window->DataImage1, Qt::LeftButton, {}, a);
  double xa = 0, ta = 0, xb = 0, tb = 0;
  // The expected limits are taken back from the whole pixels and not from 0.3 and 0.8, since
  // rounding moved each corner by up to half a pixel.
  map.FromPixel(a.x(), a.y(), xa, ta);
  map.FromPixel(b.x(), b.y(), xb, tb);
  EXPECT_FLOAT_EQ(Slots.ViewXMin[8], float(xa));
  EXPECT_FLOAT_EQ(Slots.ViewXMax[8], float(xb));
  EXPECT_FLOAT_EQ(Slots.PlotYMin[8], float(ta));
  EXPECT_FLOAT_EQ(Slots.PlotYMax[8], float(tb));
  EXPECT_TRUE(window->HorScrollBar2->isVisible());
  EXPECT_NEAR(window->DataMap.OriginX, xa, window->DataMap.XUnitsPerPixel * 2);
  // Scrolled to the end the shown range ends where the full range does.
  window->HorScrollBar2->setValue(window->HorScrollBar2->maximum());
  EXPECT_NEAR(Slots.ViewXMax[8], x1, 1e-4);
  // Scrolling shifts the window but must keep its width.
  EXPECT_NEAR(Slots.ViewXMax[8] - Slots.ViewXMin[8], xb - xa, 1e-4);
  window->Reset1->trigger();
  EXPECT_EQ(Slots.ViewXMin[8], x0);
  EXPECT_EQ(Slots.PlotYMax[8], t1);
  EXPECT_FALSE(window->HorScrollBar2->isVisible());

  // With a fixed number of pixels per trace the zoom is refused: the message appears and the
  // window does not enter zoom mode.
  Plot.FixedPixelsPerTrace = true;
  window->ManualZoom1->trigger();
  EXPECT_TRUE(prompter->sawText("manual zooming not allowed for pointmode PixelsPerTrace"));
  EXPECT_FALSE(window->ZoomMode);
}

// Zoomed in time, the NMO view and the stack of adjacent CMPs beside the
// gather are drawn over the gather's time window, not the whole time axis.
TEST_F(VorNmoViewsTest, SideViewsShowTheGathersZoomedTimeWindow) {
  StartSemblance();
  TNmoModel m;
  // Entry 0 stays zero and the points start at index 1; points 2 and 3 share the layer boundary at
  // 1.5. Count is 3 although the arrays are filled up to index 4, just as in the model that the
  // intercept-time test reads back.
  m.Count = 3;
  m.Depths = {0, 0, 1.5f, 1.5f, 1.5f};
  m.Velocities = {0, 0.1f, 0.1f, 0.1f, 0.1f};
  StoreNmoModel(m);
  window->NMOcorrectedfile1->trigger();
  window->stacktracesAdjacentCMPS->trigger();
  ASSERT_TRUE(window->NMOcorrectedfile1->isChecked() && window->stacktracesAdjacentCMPS->isChecked());
  ASSERT_TRUE(window->NMOCorrectImage1->isVisible() && window->StackTracesAdjacentCMPSImage->isVisible());

  // All traces, 25 .. 45 ns of the 2 .. 61.5 ns axis.
  window->ManualZoom1->trigger();
  const TNmoPlotMap map = window->DataMap;
  const QPoint a = map.ToPixel(-0.05, 25).toPoint(), b = map.ToPixel(1.15, 45).toPoint();
  QTest::mousePress(window->DataImage1, Qt::LeftButton, {}, a);
  QTest::mouseMove(window->DataImage1, b);
  QTest::mouseRelease(window->DataImage1, Qt::LeftButton, {}, b);
  double x = 0, ta = 0, tb = 0;
  map.FromPixel(a.x(), a.y(), x, ta);
  map.FromPixel(b.x(), b.y(), x, tb);
  // Guards the checks below: the full axis is 59.5 ns long, so a span under 25 shows that the zoom
  // to about 20 ns took place. Without it, unzoomed side views would also match.
  ASSERT_LT(tb - ta, 25);

  // Both side views have a slot and a plot map of their own, so each is compared with the gather's
  // window separately.
  for (int slot : {11, 10}) {
    const TNmoPlotMap side = PlotMapOfSlot(slot);
    ASSERT_TRUE(side.Valid) << slot;
    // Two pixels of tolerance, measured in the side view's own scale because its height in pixels
    // need not equal the gather's.
    EXPECT_NEAR(side.OriginY, ta, side.YUnitsPerPixel * 2) << slot;
    EXPECT_NEAR(side.EndY, tb, side.YUnitsPerPixel * 2) << slot;
  }
}

TEST_F(VorNmoViewsTest, AmplitudeReadoutOverTheGather) {
  window->ShowAmplitudes->setChecked(true);
  // Trace 3 (0.2 m) at its hyperbola's sample: amplitude near 1.
  const double t = NmoTravelTime(30, 0.2, 0.1);
  const QPoint at = window->DataMap.ToPixel(0.2, t).toPoint();
  QTest::mouseMove(window->DataImage1, at);
  double x = 0, ty = 0;
  // The read-out belongs to the whole pixel under the mouse, so the coordinates are taken back
  // from that pixel; the texts are compared exactly and 0.2 itself could differ.
  window->DataMap.FromPixel(at.x(), at.y(), x, ty);
  const QStringList lines = Readouts(window->ShowCoordinates);
  // An ASSERT, since the lines are indexed next and a shorter list would be read past its end.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].toStdString(), "x: " + NmoReadoutText(x));
  const float a = GatherAmplitudeAt(window->Gather, x, ty);
  // Only 0.5 is demanded, because the rounded pixel may sit a little beside the peak of the
  // wavelet.
  EXPECT_GT(a, 0.5f);
  EXPECT_EQ(lines[2].toStdString(), "A: " + NmoReadoutText(a));
}

TEST_F(VorNmoViewsTest, BackshiftedPicksAndTheDepthNmoView) {
  StartSemblance();
  ASSERT_TRUE(window->SemblanceBackShift->isEnabled());
  window->SemblanceBackShift->setChecked(true);
  window->SemblanceBackShiftTime->setText("4");
  const QPoint peak = window->AnalysisMap.ToPixel(0.1, 30).toPoint();
  double v = 0, t = 0;
  window->AnalysisMap.FromPixel(peak.x(), peak.y(), v, t);
  // The expected pick is worked out before the click from the same pixel, so the click can be
  // compared with it afterwards.
  const TVelocityPick expected = window->AnalysisPickAt(v, t);
  EXPECT_NEAR(expected.Time, t - 4, 1e-9);
  // Moved to an earlier zero-offset time, a hyperbola needs a higher velocity to keep about the
  // same moveout; the test asks only for the direction of the change.
  EXPECT_GT(expected.Velocity, v);
  QTest::mouseClick(window->AnalysisImage, Qt::LeftButton, {}, peak);
  // The pick is read back out of the layer model, so this also covers the way from pick to layer
  // and back; hence the tolerance of 1e-4 where the direct result above allows 1e-9.
  const std::vector<TVelocityPick> picks = PicksFromModel(CurrentNmoModel(), CurrentNmoUnits(), false);
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_NEAR(picks[0].Time, expected.Time, 1e-4);
  EXPECT_NEAR(picks[0].Velocity, expected.Velocity, 1e-4);

  // The NMO view in depth: depth samples down to the model image's maximum depth.
  window->StackConvertToDepth->setChecked(true);
  window->NMOcorrectedfile1->trigger();
  ASSERT_TRUE(window->NMOcorrectedfile1->isChecked());
  NmoKeepProfile keep;
  Files.HeaderFileName = (project.root() / "DUMMY.PAR").string();
  // Reading the header fills the program-wide Profile and Plot, which the checks below look at.
  ReadParameterFile(10, 1, 0);
  ASSERT_FALSE(Flags.ParameterFileReadError);
  // 120 samples have 119 intervals, so the last sample falls on the maximum depth: a depth of 12
  // would give an increment of about 0.1008.
  EXPECT_NEAR(Profile.TimeIncrement, VelocityModels.Vel1DMaxDepth / 119.0, 1e-5);
  EXPECT_EQ(Profile.TimeDimension, "METER");
  EXPECT_EQ(Plot.YAxisCaption, "depth [METER]");
}

TEST_F(VorNmoViewsTest, SecondLineGetsItsOwnImageAndCurves) {
  chooser->answers.push_back({gather.string()});
  window->rohdata2->trigger();
  ASSERT_TRUE(window->SecondLineShown);
  EXPECT_TRUE(window->DataImage2->isVisible());
  // Two gathers share the height that one had, so each gets at most half; the extra pixel allows
  // for rounding.
  EXPECT_LE(window->DataImage1->height(), window->ModelImage->height() / 2 + 1);
  ASSERT_TRUE(window->DataMap2.Valid);
  // The model's hyperbola is drawn over the second line as over the first.
  const QPoint c = window->DataMap2.ToPixel(0.5, 10).toPoint();
  TNmoModel m;
  m.Count = 3;
  m.Depths = {0, 0, 1.5f, 1.5f, 1.5f};
  m.Velocities = {0, 0.1f, 0.1f, 0.1f, 0.1f};
  StoreNmoModel(m);
  window->RedrawAnalysis(false);
  int differing = 0;
  const QImage& shown = window->DataImage2->Picture();
  // DataImage2Work holds the second line without the curves, the shown picture has them on top. A
  // difference in the pixel column at 0.5 can therefore only come from the overlay.
  for (int y = 0; y < shown.height(); ++y)
    if (shown.pixel(c.x(), y) != window->DataImage2Work.pixel(c.x(), y)) ++differing;
  EXPECT_GT(differing, 0);
}

TEST_F(VorNmoViewsTest, PalettesFontsLanguageAndHelp) {
  // The palette list is filled from index 1 while the combo box counts from 0, so choosing entry 1
  // below must give palette number 2.
  Palettes.PaletteCount = 2;
  Palettes.PaletteList[1].Name = "grey";
  Palettes.PaletteList[2].Name = "rainbow";
  window->FillSemblancePalettes();
  ASSERT_EQ(window->SemblancePredefinedPalettes->count(), 2);
  window->SemblancePredefinedPalettesChange(1);
  EXPECT_EQ(Plot.SemblancePaletteNumber, 2);

  // Replaces the font dialog, which would wait for a user; returning true stands for accepting the
  // choice.
  window->ChooseFont = [](QFont& font, QColor& color) {
    font.setPointSize(30);
    color = Qt::red;
    return true;
  };
  const int32_t width = Plot.AxisWidth;
  window->Numberfont1->trigger();
  EXPECT_EQ(ProgramFonts.NumberFont.Font.pointSize(), 30);
  // Larger numbers need more room, so the axis has to grow with the font.
  EXPECT_GT(Plot.AxisWidth, width);
  window->german1->trigger();
  EXPECT_EQ(Profile.AxisLanguage, 1);
  EXPECT_FALSE(window->english1->isChecked());

  ScopedRecordingHelpViewer help;
  Dirs.ProgramDirectory = project.root().string();
  fs::create_directories(project.root() / "help");
  // The page must exist before the menu item is triggered. The temporary stream closes at the end
  // of this statement, so the file is complete by then.
  std::ofstream(project.root() / "help" / "100.html") << "<html></html>";
  window->content1->trigger();
  ASSERT_EQ(help->opened.size(), 1u);
  EXPECT_EQ(help->opened[0].filename(), "100.html");
}

// Receivers 0.5 .. 2.5 m down a borehole 1.5 m from the shot, picked at the
// direct arrival of 0.1 m/ns: the model's differences per layer are 0.
class VspPicks : public NmoTestServices {
 public:
  bool LoadTravelTimes(const std::string&, int32_t, std::vector<TNmoTravelTime>& Picks, std::string& Distance,
                       std::string& Time) override {
    Picks.clear();
    for (int k = 1; k <= 5; ++k) {
      TNmoTravelTime p;
      p.ShotX = 0;
      p.ReceiverX = 1.5;
      p.ReceiverY = p.Distance = 0.5 * k;
      // Time along the straight ray from shot to receiver. For k = 4 the receiver is 2 m down:
      // sqrt(2.25 + 4) = 2.5 m, at 0.1 m/ns 25 ns.
      p.Time = std::sqrt(1.5 * 1.5 + p.ReceiverY * p.ReceiverY) / 0.1;
      Picks.push_back(p);
    }
    Distance = "METER";
    Time = "ns";
    return true;
  }
};

TEST_F(VorNmoViewsTest, VspDifferencesGridAndLocalVelocities) {
  // Index 2 selects the VSP mode, which has to be set before loading so that the picks are taken
  // as shot and receiver positions.
  window->ReflectionTypeGroupBox->SetItemIndex(2);
  VspPicks services;
  CmpVelocityServices* before = SetCmpVelocityServices(&services);
  chooser->answers.push_back({(project.root() / "LINEDATA" / "VSP.PCK").string()});
  window->loadtraveltimes1->trigger();
  SetCmpVelocityServices(before);
  ASSERT_EQ(window->TravelTimePicks.size(), 5u);
  // The picks were computed with 0.1 m/ns; the differences checked below are 0 only if the model's
  // first layer has the same velocity.
  ASSERT_FLOAT_EQ(VelocityModels.Vel1DVelocities[1], 0.1f);
  // The picks alone give the geometry: shown in the labels and the position edits.
  EXPECT_EQ(window->VSPShotStart->text(), "shot start: 0");
  EXPECT_EQ(window->VSPShotRecOffset->text(), "shot/rec offset: 1.5");
  EXPECT_EQ(window->ShotPositionEdit->text(), "0");
  EXPECT_EQ(window->ModelPositionEdit->text(), "1.5");
  window->ModelPositionEdit->clear();
  // Typed as key events, which unlike setText also emit textEdited, so the edit behaves as it does
  // under a user's hands.
  QTest::keyClicks(window->ModelPositionEdit, "2");
  EXPECT_EQ(window->TravelTimePicks.front().ReceiverX, 2);
  EXPECT_EQ(window->VSPShotRecOffset->text(), "shot/rec offset: 2");
  // The offset must go back to 1.5 before the differences are formed. At 2 m the receiver 2 m down
  // would be reached after about 28.3 ns, against the 25 ns picked.
  window->ModelPositionEdit->clear();
  QTest::keyClicks(window->ModelPositionEdit, "1.5");
  window->VSPtraveltimedifferences1->trigger();
  ASSERT_TRUE(window->VSPtraveltimedifferences1->isChecked());
  const QTableWidget* grid = window->StringGrid1;
  EXPECT_TRUE(grid->isVisible());
  ASSERT_GE(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 0)->text(), "layer");
  EXPECT_EQ(grid->item(0, 3)->text(), "rms diff.");
  // Row 0 holds the captions, row 1 the first layer, and column 0 the layer itself, so the numbers
  // start at column 1.
  for (int c = 1; c <= 3; ++c) EXPECT_NEAR(grid->item(1, c)->text().toDouble(), 0, 1e-3) << c;

  // The grid follows a drag with the right mouse button, not with the left one.
  struct Drag {
    Qt::MouseButton button;
    QPoint moved;
  };
  for (const Drag d : {Drag{Qt::LeftButton, QPoint(0, 0)}, Drag{Qt::RightButton, QPoint(-60, 25)}}) {
    QWidget* viewport = window->StringGrid1->viewport();
    const QPoint before = grid->pos(), grab(30, 20);
    QTest::mousePress(viewport, d.button, {}, grab);
    for (int step = 1; step <= 3; ++step) {
      // Each event comes where the mouse is now, over the grid as it was moved so far.
      const QPoint target = grab + d.moved * step / 3 - (grid->pos() - before);
      // Qt reports a move with NoButton as its cause and the held button in the separate buttons
      // argument, so the event is built that way here.
      QMouseEvent move(QEvent::MouseMove, target, viewport->mapToGlobal(target), Qt::NoButton, d.button,
                       Qt::NoModifier);
      QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, d.button, {}, grab + d.moved - (grid->pos() - before));
    EXPECT_EQ(grid->pos() - before, d.moved) << int(d.button);
  }

  // Outside VSP mode the item does not stay checked.
  window->ReflectionTypeGroupBox->SetItemIndex(0);
  window->VSPtraveltimedifferences1->trigger();
  EXPECT_FALSE(window->VSPtraveltimedifferences1->isChecked());
  EXPECT_FALSE(grid->isVisible());

  // Local velocities of the picks are drawn into the model image.
  window->ReflectionTypeGroupBox->SetItemIndex(2);
  ASSERT_TRUE(window->VSPDirectInversion->isEnabled());
  // A copy taken before the click, whereas drawn below refers to the live picture; the two can
  // then be compared pixel by pixel.
  const QImage plain = window->ModelImage->Picture();
  window->VSPLocalVelWindowEdit->setText("1");
  window->VSPDirectInversion->click();
  const QImage& drawn = window->ModelImage->Picture();
  int blue = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (drawn.pixel(x, y) == QColor(Qt::blue).rgb() && plain.pixel(x, y) != drawn.pixel(x, y)) ++blue;
  EXPECT_GT(blue, 0);
}

TEST_F(VorNmoViewsTest, AFilterThatWritesNothingLeavesTheUpgoingBoxOff) {
  struct NoFilter : NmoTestServices {
    int runs = 0;
    // Counts the call and reports failure in one expression: the first call raises runs to 1, and
    // 1 < 0 is false.
    bool FilterUpgoingWaves(const std::string&, const std::string&) override { return ++runs < 0; }
  } services;
  CmpVelocityServices* before = SetCmpVelocityServices(&services);
  window->ReflectionTypeGroupBox->SetItemIndex(2);
  window->CorridorStackUpgoingFilter->click();
  SetCmpVelocityServices(before);
  // One run shows that the click reached the service, so the cleared box is the answer to its
  // failure and not to a click that did nothing.
  EXPECT_EQ(services.runs, 1);
  EXPECT_FALSE(window->CorridorStackUpgoingFilter->isChecked());
}

// Two intercept-time lines from the shot: 0.1 m/ns, then 0.2 m/ns; the
// second's intercept time gives the first layer's thickness.
TEST_F(VorNmoViewsTest, InterceptTimeLinesBuildTheRefractionModel) {
  window->ReflectionTypeGroupBox->SetItemIndex(1);
  window->InterceptTimeButton->click();
  ASSERT_EQ(Adaptation.AdaptationObjectCount, 0);
  const TNmoPlotMap map = window->DataMap;
  ASSERT_TRUE(map.Valid);
  // Presses and releases at one point, so a line is given by its end alone, and returns the
  // coordinates of the rounded pixel, which the window really received.
  auto drag = [&](double x, double t) {
    const QPoint p = map.ToPixel(x, t).toPoint();
    QTest::mousePress(window->DataImage1, Qt::LeftButton, {}, p);
    QTest::mouseMove(window->DataImage1, p);
    QTest::mouseRelease(window->DataImage1, Qt::LeftButton, {}, p);
    double px = 0, pt = 0;
    map.FromPixel(p.x(), p.y(), px, pt);
    return std::pair{px, pt};
  };
  const auto [x1, t1] = drag(0.6, 6);
  const auto [x2, t2] = drag(1.1, 8.5);
  ASSERT_EQ(Adaptation.AdaptationObjectCount, 2);
  // The first line starts at the shot, the second at the end of the first. With the nominal points
  // v1 = 0.6 / 6 = 0.1 and v2 = 0.5 / 2.5 = 0.2.
  const double v1 = x1 / t1, v2 = (x2 - x1) / (t2 - t1);
  const double tau = t2 - x2 / v2;
  // The intercept-time formula with the critical angle asin(v1 / v2). Nominally tau = 8.5 - 1.1 /
  // 0.2 = 3, so the depth is 0.15 / cos(30°), about 0.173. It needs v1 below v2.
  const double depth = tau * 0.5 * v1 / std::cos(std::asin(v1 / v2));
  const TNmoModel m = CurrentNmoModel();
  EXPECT_EQ(m.Count, 3);
  EXPECT_NEAR(m.Velocities[1], v1, 1e-5);
  EXPECT_NEAR(m.Velocities[4], v2, 1e-5);
  EXPECT_NEAR(m.Depths[2], depth, 1e-4);
  EXPECT_NEAR(m.Depths[3], depth, 1e-4);
  // The lowest layer has no measured bottom; the model ends it at 1.2 times the boundary depth,
  // nominally about 0.208.
  EXPECT_NEAR(m.Depths[4], 1.2 * depth, 1e-4);
  EXPECT_EQ(window->SelectedModelRow, 3);
  // A new start clears the lines.
  window->InterceptTimeButton->click();
  window->InterceptTimeButton->click();
  EXPECT_EQ(Adaptation.AdaptationObjectCount, 0);
}

// "Load data/traveltimes" keeps the gather and adds the picks; the
// procdata-filter items ask for a name filter and offer it in the dialog.
TEST_F(VorNmoViewsTest, GatherWithPicksAndTheNameFilter) {
  ThreePicks services;
  CmpVelocityServices* before = SetCmpVelocityServices(&services);
  // Two dialogs follow one trigger, and their answers are used in the order queued: first the
  // gather, then the picks.
  chooser->answers.push_back({gather.string()});
  chooser->answers.push_back({(project.root() / "LINEDATA" / "A.PCK").string()});
  window->rohdata3->trigger();
  SetCmpVelocityServices(before);
  EXPECT_EQ(window->Gather.Traces, 12);
  EXPECT_EQ(Files.DataFileNames[8], gather.string());
  // With a gather loaded the model file is named after the gather, not after the pick file as when
  // picks are loaded alone.
  EXPECT_EQ(Files.VelocityFileName, "GATHER");
  EXPECT_EQ(window->TravelTimePicks.size(), 3u);
  ASSERT_GE(chooser->asked.size(), 2u);
  EXPECT_EQ(chooser->asked.back().request.Filter.substr(0, 9), "pick data");

  prompter->inputs.push_back("*.01T");
  // Forgets the earlier dialogs so that asked[0] is the one opened by the filter item.
  chooser->asked.clear();
  window->procdatafilter1->trigger();  // cancelled in the dialog: nothing loaded
  ASSERT_EQ(chooser->asked.size(), 1u);
  EXPECT_EQ(chooser->asked[0].request.Filter, "procdata - filter |*.01T");
  // The mask is kept although the dialog was cancelled.
  EXPECT_EQ(Files.DataFileMask, "*.01T");
}

TEST_F(VorNmoViewsTest, TheSpinButtonScalesTheDisplayedAmplitude) {
  Plot.PlotMode = "Pointmode";
  Plot.PlotScale = 2;
  window->SpinButton1Up->click();
  // Up multiplies by 1.2 and down by 0.8, so a pair of clicks does not return to the start: 2
  // becomes 2.4, then 1.92.
  EXPECT_FLOAT_EQ(Plot.PlotScale, 2.4f);
  window->SpinButton1Down->click();
  EXPECT_FLOAT_EQ(Plot.PlotScale, 2.4f * 0.8f);
}

// A recent gather of another project switches the project directory.
TEST_F(VorNmoViewsTest, ARecentGatherBringsItsProject) {
  const fs::path other = project.root() / "OTHER";
  fs::create_directories(other / "ROHDATA");
  fs::copy_file(gather, other / "ROHDATA" / "G2.DAT");
  // The header has to be copied along with the data under the same base name, as the gather is
  // read from both.
  fs::copy_file(HeaderFileNameFromDataName(gather.string()), other / "ROHDATA" / "G2.PAR");
  // The project directory is program-wide state that the recent item will change, so it is kept
  // here and restored at the end.
  const std::string home = Dirs.ProjectDirectory;
  chooser->answers.push_back({(other / "ROHDATA" / "G2.DAT").string()});
  window->rohdata1->trigger();
  chooser->answers.push_back({gather.string()});
  window->rohdata1->trigger();
  ASSERT_EQ(window->RecentItems.size(), 2u);
  // The latest file comes first: the fixture's gather was loaded last and is item 0, which leaves
  // G2 as item 1.
  EXPECT_TRUE(window->RecentItems[1]->text().endsWith("G2.DAT"));
  window->RecentItems[1]->trigger();
  EXPECT_EQ(fs::path(Dirs.ProjectDirectory), other);
  EXPECT_EQ(Files.VelocityFileName, "G2");
  EXPECT_EQ(window->Gather.Traces, 12);
  // The test itself created only ROHDATA there, so this folder comes from switching the project.
  EXPECT_TRUE(fs::is_directory(other / "PROCDATA"));
  Dirs.ProjectDirectory = home;
}

}  // namespace

// A drag rewrites the NMO view's scratch file at every step: written over the
// previous step's file it holds exactly what a fresh file would.
TEST_F(VorNmoViewsTest, NmoViewFileRewrittenInPlaceEqualsAFreshOne) {
  StartSemblance();
  window->NMOcorrectedfile1->trigger();
  ASSERT_TRUE(window->NMOcorrectedfile1->isChecked());
  const fs::path file = project.root() / "DUMMY.DAT";
  ASSERT_TRUE(fs::exists(file));
  // Opens the file anew on each call and reads it in binary mode, so that the comparison sees
  // every byte unchanged.
  auto bytes = [&file] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Stores a model with one velocity throughout and runs the correction directly, so the velocity
  // is the only thing that differs between two runs.
  auto correctWith = [this](float velocity) {
    TNmoModel m;
    m.Count = 3;
    m.Depths = {0, 0, 1.5f, 1.5f, 1.5f};
    m.Velocities = {0, velocity, velocity, velocity, velocity};
    StoreNmoModel(m);
    return window->NmoCorrectEnsemble(true);
  };
  ASSERT_TRUE(correctWith(0.1f));
  const std::string first = bytes();
  ASSERT_TRUE(correctWith(0.2f));
  const std::string overwritten = bytes();
  ASSERT_EQ(overwritten.size(), first.size());
  // Shows that the second run really replaced the contents; otherwise the comparison with the
  // fresh file would not test overwriting.
  EXPECT_TRUE(overwritten != first);
  // Removing the file forces the next run to create it, with the same velocity as the overwriting
  // run.
  fs::remove(file);
  ASSERT_TRUE(correctWith(0.2f));
  EXPECT_TRUE(bytes() == overwritten);
}
