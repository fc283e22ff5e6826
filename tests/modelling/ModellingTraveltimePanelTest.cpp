/*
 * Drives the travel-time panel of the modelling window with clicks, mouse moves and menu triggers,
 * and checks what it draws, reads out, scrolls and prints. The fixture builds the model first,
 * then opens the window, then loads a pick file through the window's own menu item, so the tests
 * start from two drawn curves. Results are read from widgets, from the program-wide records
 * ModellingWindow, Adaptation and RayRuns, and from counts of exactly coloured pixels in the
 * images. Expected positions are worked out from the margins and scales held in ModellingWindow,
 * so they follow the plot's actual size.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "ModellingFixture.h"
#include "ModellingWindowFixture.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "modelling/window/ModellingForm.h"
#include "modelling/window/ModellingRayPanel.h"
#include "picking/PickFiles.h"
#include "platform/FileChooser.h"
#include "state/PrintSettings.h"
#include "state/AdaptationState.h"
#include "state/RayRunState.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

using mtest::TimePick;

// The window over a 100 x 30 m model with two calculated shots in its panel,
// loaded as the user loads them.
class ModellingTraveltimePanelTest : public mtest::ModellingTest {
 protected:
  // The order matters: the base fixture and the application come before any widget, and the
  // folders exist before Load saves into LINEDATA.
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
    SetTwoLayerModel();
    fs::create_directories(project_.root() / "LINEDATA");
    fs::create_directories(project_.root() / "ASCII");
    // A new window starts with empty travel-time sets: they are loaded into it.
    form_ = ShowModellingForm(nullptr);
    form_->resize(1000, 800);
    QTest::qWait(1);
    // Nine receivers per shot at x 10 to 90. Shot 1 at x 0 has times rising from 5 to 45, shot 2
    // at x 100 has them falling from 45 to 5, so the two curves cross at x 50 with time 25.
    std::vector<TPickRecord> calc;
    for (int x = 10; x <= 90; x += 10) calc.push_back(TimePick(0, x, x / 2.0, 1));
    for (int x = 10; x <= 90; x += 10) calc.push_back(TimePick(100, x, (100 - x) / 2.0, 2));
    Load("load &calc.traveltimes", "CALC", calc);
    QTest::qWait(1);
  }
  // LINEDATA/<Name>.PCK chosen in the dialog of the menu item.
  void Load(const char* item, const char* Name, const std::vector<TPickRecord>& picks) {
    // Goes the whole way of a user's load: the picks are saved under Name, the file's path is
    // queued as the chooser's answer, and only then is the menu item triggered, since the dialog
    // takes its answer during the trigger. A caption that matches no action loads nothing and
    // leaves the answer in the queue.
    TPickList list;
    list.Picks = picks;
    bool error = true;
    SavePickFile(int32_t(picks.size()), list, error, Name);
    // The flag starts as true, so this passes only if SavePickFile clears it. A failure here
    // leaves Load alone; the calling test runs on.
    ASSERT_FALSE(error);
    chooser_->answers.push_back({(project_.root() / "LINEDATA" / (std::string(Name) + ".PCK")).string()});
    for (QAction* a : form_->findChildren<QAction*>())
      if (a->text() == item) a->trigger();
  }
  // The window is deleted after each test so that the next SetUp opens its own.
  void TearDown() override { delete ModellingFormInstance(); }

  TModellingForm::RayRunPanel& P() { return *form_->RayPanel(); }
  // Counts exact matches only: a pixel blended with its neighbour by smoothing does not count,
  // which is why callers ask for a minimum number and not for an exact one.
  static int PixelsOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }

  TModellingForm* form_ = nullptr;
  // As a member it is in place before SetUp runs its first load and stays until after TearDown has
  // deleted the window.
  ScopedScriptedFileChooser chooser_;
};

TEST_F(ModellingTraveltimePanelTest, VelocityLineDraggedInThePanel) {
  ASSERT_TRUE(P().Image2->isVisible());
  P().Line2PointsAdaptation->click();
  EXPECT_TRUE(P().velocityadaptation1->isChecked());
  const ModellingWindowState& w = ModellingWindow;
  // The time scale is part of the divisor of the expected velocity, so the test stops here if it
  // is not positive.
  ASSERT_GT(w.TimeUnitsPerPixel, 0);
  // These turn widget pixels into model x and time: the distance from the margin times the units
  // per pixel, plus the value at the plot's edge.
  auto x = [&](int px) { return (px - w.PlotMarginLeft) * double(w.PlotUnitsPerPixelX) + w.ModelPlotXMin; };
  auto t = [&](int py) { return (py - w.PlotMarginTop) * double(w.TimeUnitsPerPixel) + w.TraveltimePlotMin; };
  const QPoint from(150, 60), to(400, 140);
  QTest::mousePress(P().Image2, Qt::LeftButton, {}, from);
  EXPECT_TRUE(w.VelocityLineDragging);
  QTest::mouseMove(P().Image2, to);
  QTest::mouseRelease(P().Image2, Qt::LeftButton, {}, to);
  EXPECT_FALSE(w.VelocityLineDragging);
  float f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, false);
  // Velocity is the x difference over the time difference. Margins and plot minima cancel, leaving
  // 250 pixels across over 80 pixels of time, each times its scale; f then brings the result to
  // the displayed unit.
  const double want = (x(from.x()) - x(to.x())) / (t(from.y()) - t(to.y())) * f;
  // The tolerance is relative, one part in a thousand, because the size of the velocity depends on
  // the plot's scales.
  EXPECT_NEAR(Adaptation.AdaptationVelocity, want, 1e-3 * std::fabs(want));
  std::string text;
  FloatToTextShort(text, Adaptation.AdaptationVelocity);
  EXPECT_EQ(P().ShowCoordinates->item(3)->text().toStdString(), "v: " + text);
  EXPECT_TRUE(P().ShowCoordinates->item(1)->text().startsWith("t: "));
  // The velocity stays written at the middle of the line.
  const QImage near = P().panelImage.copy(QRect((from + to) / 2, QSize(60, 20)));
  // The patch searched is 60 x 20 pixels with its top left corner at the line's midpoint, (275,
  // 100). A handful of black pixels is enough to show that text is there.
  EXPECT_GT(PixelsOf(near, qRgb(0, 0, 0)), 5);

  // The menu command lets the button up again.
  P().velocityadaptation1->trigger();
  EXPECT_FALSE(P().Line2PointsAdaptation->isChecked());
  EXPECT_FALSE(P().velocityadaptation1->isChecked());
}

TEST_F(ModellingTraveltimePanelTest, HighlightedShotControlsAndReadout) {
  EXPECT_GT(PixelsOf(P().panelImage, ShotColor(1)), 0);
  // Choosing shot 2 and then hiding the others must remove shot 1's colour from the panel
  // entirely, while shot 2 stays drawn.
  P().ViewShotNumberInBold->setValue(2);
  P().ViewShotNumberInBoldWithoutOtherShots->click();
  EXPECT_EQ(PixelsOf(P().panelImage, ShotColor(1)), 0);
  EXPECT_GT(PixelsOf(P().panelImage, ShotColor(2)), 0);
  P().ViewShotNumberReset->click();
  EXPECT_EQ(P().ViewShotNumberInBold->value(), 0);
  // With the highlighted number back at 0, clicking the same button leaves shot 1 visible again.
  P().ViewShotNumberInBoldWithoutOtherShots->click();
  EXPECT_GT(PixelsOf(P().panelImage, ShotColor(1)), 0);

  // "y-project" puts time across: the first shot's curve turns on its side.
  const float before = ModellingWindow.TimeUnitsPerPixel;
  P().TravelTimeProject->setCurrentIndex(1);
  // Time now runs along the panel's other dimension, so the same time range is spread over a
  // different number of pixels.
  EXPECT_NE(ModellingWindow.TimeUnitsPerPixel, before);

  const ModellingWindowState& w = ModellingWindow;
  // The readout list is shared: over the model plot its second entry shows depth as "z: ", where
  // the velocity test found "t: " over the panel.
  QTest::mouseMove(form_->Image1, QPoint(300, 100));
  const float x = float((300 - w.PlotMarginLeft) * double(w.PlotUnitsPerPixelX) + w.ModelPlotXMin);
  const float z = float((100 - w.PlotMarginTop) * double(w.PlotUnitsPerPixelZ) + w.ModelPlotZMin);
  EXPECT_EQ(P().ShowCoordinates->item(0)->text().toStdString(), "x: " + ModelReadoutNumber(x));
  EXPECT_EQ(P().ShowCoordinates->item(1)->text().toStdString(), "z: " + ModelReadoutNumber(z));

  P().content1->trigger();
  ASSERT_FALSE(prompter_->shown.empty());
  // Searching backwards from position 0 can match only at the start, so this accepts any text
  // after the topic number.
  EXPECT_EQ(prompter_->shown.back().text.rfind("no help available for topic 100", 0), 0u);

  P().Resettraveltimesrays1->trigger();
  EXPECT_FALSE(P().calctraveltimes1->isChecked());
  EXPECT_FALSE(P().Image2->isVisible());
}

// Two rays of shot 1 from receivers at 20 and 40 m to the source at 0 m:
// ticking "color rays on dt's" asks the position-bin and colours them.
TEST_F(ModellingTraveltimePanelTest, ColouringRaysFromTheWindow) {
  // Each ray is a block of three points ended by a slash line. The second number of a point is its
  // x: the first ray goes 20, 10, 0 and the second 40, 20, 0. The file shares its base name with
  // the RAYS pick file loaded next.
  std::ofstream(project_.root() / "ASCII" / "RAYS.NRA", std::ios::binary)
      << "/\n 0 20 0 1 /\n 5 10 0 1 /\n 0 0 0 1 /\n/\n 0 40 0 1 /\n 5 20 0 1 /\n 0 0 0 1 /\n/\n/\n/\n";
  RayRunState& r = RayRuns;
  Load("load &calc.traveltimes", "RAYS", {TimePick(0, 20, 20, 1), TimePick(0, 40, 40, 1)});
  // Against the calculated times 20 and 40 the differences are 0.1 and 5, far enough apart for the
  // two rays to get different colours.
  Load("load &data traveltimes", "DATA", {TimePick(0, 20, 20.1, 1), TimePick(0, 40, 45, 1)});
  EXPECT_EQ(r.RayShotNumber, 1);
  P().calcrays1->trigger();
  // Colouring by differences is already on at this point, yet its controls stay hidden until the
  // box is ticked.
  EXPECT_TRUE(r.ColourRaysByDifferences);
  EXPECT_TRUE(P().colorrayPanel->isHidden());

  // The answer has to be queued before the click, because the prompt is answered while the click
  // is being handled.
  prompter_->inputs.push_back("0.5");
  P().colorraysbasedontraveltimedifferences1->click();
  EXPECT_TRUE(P().calculatetraveltimedifferences2->isChecked());
  EXPECT_TRUE(P().colorrayPanel->isVisible());
  EXPECT_FLOAT_EQ(r.PositionTolerance, 0.5f);
  EXPECT_EQ(r.RaysGreenCount, 1);
  EXPECT_EQ(r.RaysBlueCount, 1);
  EXPECT_EQ(r.RaysRedCount, 0);
  const QImage& model = form_->ModelImage();
  EXPECT_GT(PixelsOf(model, qRgb(0, 255, 0)), 10);
  EXPECT_GT(PixelsOf(model, qRgb(0, 0, 255)), 10);
  // Any other message, such as one about a file that could not be read, fails the test with its
  // own text.
  for (const auto& m : prompter_->shown)
    if (m.text != "enter position-bin") ADD_FAILURE() << m.text;
  EXPECT_TRUE(prompter_->sawText("enter position-bin"));

  // The factor reset brings 100 back; a cancelled position-bin changes nothing.
  P().colorraySpinEdit->setValue(300);
  // A larger factor widens what counts as green: at 300 both rays are green, at 100 only one is.
  EXPECT_EQ(r.RaysGreenCount, 2);
  P().ColorRayResetButton->click();
  EXPECT_EQ(P().colorraySpinEdit->value(), 100);
  EXPECT_EQ(r.RaysGreenCount, 1);
  // No input is queued this time, so the prompt ends without an answer and the tolerance of 0.5
  // must survive.
  P().calculatetraveltimedifferences1->trigger();
  EXPECT_FALSE(P().calculatetraveltimedifferences2->isChecked());
  EXPECT_FLOAT_EQ(r.PositionTolerance, 0.5f);
}

TEST_F(ModellingTraveltimePanelTest, ThePrintoutCarriesThePanelBelowTheModel) {
  PrintSettings.PrintAutoCenter = false;
  PrintSettings.PrintLeftBorder = 3;
  PrintSettings.PrintUpperBorder = 3;
  PrintSettings.PrintXAxisLength = 10;
  PrintSettings.PrintYAxisLength = 6;
  // Only rows below the plot's bottom edge are counted, so coloured pixels inside the model area
  // cannot pass for the panel.
  auto panelPixels = [](const QImage& page, const QRect& plot, QRgb colour) {
    int n = 0;
    for (int y = plot.bottom() + 1; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) n += page.pixel(x, y) == colour;
    return n;
  };
  // With a null page nothing is drawn; the return value alone tells whether there is a panel to
  // print.
  ASSERT_TRUE(form_->PrintTraveltimePanel(nullptr, {}));
  TModelPrintOptions options;
  options.DrawTraveltimePanel = [this](QImage& page, TTraveltimePanelGeometry g) {
    form_->PrintTraveltimePanel(&page, g);
  };
  QRect plot;
  const QImage with = mtest::PrintModelPage(options, plot);
  ASSERT_FALSE(with.isNull());
  EXPECT_GT(panelPixels(with, plot, ShotColor(1)), 10);
  EXPECT_GT(panelPixels(with, plot, ShotColor(2)), 10);
  // The model stays: layer 2 at 10 of 30 m, and the whole model area as without the panel.
  const QImage without = mtest::PrintModelPage({}, plot);
  int dark = 0;
  // The boundary lies at a third of the plot's height; two rows either way allow for rounding. The
  // column is the middle of the plot.
  for (int dy = -2; dy <= 2; ++dy)
    dark += qGray(with.pixel(plot.left() + plot.width() / 2, plot.top() + plot.height() / 3 + dy)) < 60;
  EXPECT_GE(dark, 1);
  // Samples every third pixel in both directions. The check runs one way: what is dark without the
  // panel must be dark with it, while extra dark pixels are allowed.
  for (int y = plot.top(); y <= plot.bottom(); y += 3)
    for (int x = plot.left(); x <= plot.right(); x += 3)
      if (qGray(without.pixel(x, y)) < 60) {
        EXPECT_LT(qGray(with.pixel(x, y)), 60) << x << "," << y;
      }

  // The counterpart of the counts above: without the panel option shot 1's colour is absent below
  // the plot, so those pixels did come from the panel.
  EXPECT_EQ(panelPixels(without, plot, ShotColor(1)), 0);
  // Neither view on: the print leaves the panel out.
  P().calctraveltimes1->setChecked(false);
  EXPECT_FALSE(form_->PrintTraveltimePanel(nullptr, {}));
}

}  // namespace

namespace {

// The panel has its own scroll bars: after a zoom they have the range of the
// model's, and scrolling with them moves the model and the panel together.
TEST_F(ModellingTraveltimePanelTest, ThePanelsScrollBarsScrollTheZoomedView) {
  QScrollBar* bar = form_->HorScrollBar2;
  ASSERT_TRUE(bar && form_->VerScrollBar2);
  EXPECT_TRUE(bar->isVisible());
  const ModellingWindowState& w = ModellingWindow;
  form_->ManualZoomButton->setChecked(true);
  // The corners are turned into pixels before the drag, while the scales are still those of the
  // full view. The frame covers 20 of 100 m in x and 10 of 30 m in depth.
  const QPoint a(ModelPixelX(20), ModelPixelZ(5)), b(ModelPixelX(40), ModelPixelZ(15));
  QTest::mousePress(form_->Image1, Qt::LeftButton, {}, a);
  QTest::mouseRelease(form_->Image1, Qt::LeftButton, {}, b);
  // Without a scroll range the page step below could not move anything, so the test ends here if
  // the zoom failed.
  ASSERT_GT(form_->HorScrollBar1->maximum(), 0);
  EXPECT_EQ(bar->maximum(), form_->HorScrollBar1->maximum());
  EXPECT_EQ(bar->value(), form_->HorScrollBar1->value());
  const float before = w.ModelPlotXMin;
  // A page step acts as a user's click beside the slider would, and the short wait lets pending
  // events run before the view is compared.
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QTest::qWait(1);
  EXPECT_GT(w.ModelPlotXMin, before);
  EXPECT_EQ(form_->HorScrollBar1->value(), bar->value());

  // Copying the model area hides the bars for the picture only.
  form_->CopyToClipboardButton->click();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(form_->HorScrollBar1->isVisible());
}

}  // namespace
