/*
 * Draws travel-time curves and rays into small white images and checks single pixels, line widths
 * and the state left behind. The picks come from lists built in the tests, the rays either from
 * ray files or from the point store in RayRuns, which is used again while ColourRaysByDifferences
 * is set. RayColouringTest fills that store by hand so that the colours follow from known time
 * differences. The remaining tests cover the time range, the search for ray pairs, the cursor
 * readout and the velocity line. Much of the input is global state, so the fixtures set the scale,
 * font and axis before each test.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ModellingFixture.h"
#include "core/UnitFactors.h"
#include "modelling/runs/TraveltimePanel.h"
#include "platform/Numbers.h"
#include "state/AdaptationState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProgramFontState.h"
#include "state/RayRunState.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

using mtest::TimePick;

// One model unit per pixel, no margins, times 0..100 over 100 rows.
class TraveltimePanelTest : public mtest::ModellingTest {
 protected:
  // With this scale x is the pixel column and time the pixel row, so expected positions can be
  // read straight from the picks. The font is set to normal weight because a bold one widens the
  // curves, and the axis is off because its pixels would spoil the counts.
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
    ProgramFonts.SymbolFont.Font = QFont("DejaVu Sans", 10);
    Plot.PlotShowAxis = false;
    ModellingWindowState& w = ModellingWindow;
    w.ModelXMin = w.ModelPlotXMin = 0;
    w.ModelXMax = w.ModelPlotXMax = 200;
    w.ModelZMin = w.ModelPlotZMin = 0;
    w.ModelZMax = w.ModelPlotZMax = 100;
    w.PlotUnitsPerPixelX = w.PlotUnitsPerPixelZ = 1;
    w.TraveltimePlotMin = 0;
    w.TraveltimePlotMax = 100;
    g_.TimeAxisLength = g_.PlotHeight = 100;
    g_.PlotWidth = 200;
  }

  // Rows of `column` holding `colour`.
  static int RowsOf(const QImage& image, int column, QRgb colour) {
    // On a flat curve this count is the line width, and 0 means that no line crosses the column.
    // Each comparison adds 0 or 1.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) n += image.pixel(column, y) == colour;
    return n;
  }
  static int PixelsOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }
  // The default height leaves 20 rows below the 100 rows of the time axis. The RGB32 format reads
  // back as opaque pixels, which therefore compare equal to qRgb values.
  static QImage White(int w = 200, int h = 120) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
  }
  static bool AllWhite(const QImage& image) { return PixelsOf(image, qRgb(255, 255, 255)) == image.width() * image.height(); }

  // RayRuns.FileNameList takes the name alone; the directory and the extension are added here in
  // the same way as the program looks for them.
  void WriteRayFile(const std::string& name, const std::string& text) {
    std::ofstream(project_.root() / "ASCII" / (name + ".NRA"), std::ios::binary) << text;
  }

  // Passed to each plot call; SetUp fills it to match the window scale.
  TTraveltimePanelGeometry g_;
};

TEST_F(TraveltimePanelTest, PenWidthAndMarkerExtensionFollowFontAndHighlight) {
  struct Case {
    bool highlight;
    int width;
    bool bold;
    int32_t shot;
    int penWidth, extension;
  };
  // Without a highlighted shot the given width is used when exactly one of highlight and bold is
  // set: both together give a thin line again, so bold plus highlight at width 3 yields 1. With a
  // shot number only the highlight counts. The extension is 1 for the thin pen and 0 for the given
  // width, and a width of 0 is passed on unchanged.
  for (const Case c : {Case{false, 3, false, 0, 1, 1}, Case{true, 3, false, 0, 3, 0}, Case{false, 2, true, 0, 2, 0},
                       Case{true, 3, true, 0, 1, 1}, Case{true, 3, true, 2, 3, 0}, Case{false, 3, true, 2, 1, 1},
                       Case{true, 0, false, 2, 0, 0}}) {
    const TTraveltimePen pen = SetTraveltimePen(c.highlight, c.width, c.bold, c.shot);
    EXPECT_EQ(pen.Width, c.penWidth) << c.highlight << c.width << c.bold << c.shot;
    EXPECT_EQ(pen.Extension, c.extension) << c.highlight << c.width << c.bold << c.shot;
  }
}

// Two shots as flat curves at 20 and 60 ms: the highlighted shot is 3 pixels
// wide, "hide other shots" leaves only it, a bold font widens every curve.
TEST_F(TraveltimePanelTest, CurvesFollowTheHighlightedShotAndTheSymbolFont) {
  TPickList calc;
  // The picks lie 20 apart, so column 100 falls between those at 90 and 110 and measures the
  // connecting line, not a pick.
  for (int x = 10; x <= 190; x += 20) calc.Picks.push_back(TimePick(0, x, 20, 1));
  for (int x = 10; x <= 190; x += 20) calc.Picks.push_back(TimePick(0, x, 60, 2));
  struct Case {
    int32_t highlight;
    bool hide, bold;
    int rows1, rows2;
  };
  const QRgb shot1 = ShotColor(1), shot2 = ShotColor(2);
  // The last case hides other shots while none is highlighted, which leaves no curve. In the bold
  // case both curves are 2 rows wide, since no shot stands out.
  for (const Case c : {Case{0, false, false, 1, 1}, Case{2, false, false, 1, 3}, Case{2, true, false, 0, 3},
                       Case{0, false, true, 2, 2}, Case{0, true, false, 0, 0}}) {
    // The font is global, so it is set for each case and not only for the bold one.
    ProgramFonts.SymbolFont.Font.setBold(c.bold);
    TTraveltimeViews v;
    v.CalcLines = true;
    v.CalcPoints = false;
    v.HighlightShot = c.highlight;
    v.HideOtherShots = c.hide;
    QImage panel = White();
    // The null model image asks for the travel-time panel alone.
    PlotTraveltimesAndRays(nullptr, panel, calc, int32_t(calc.Picks.size()), true, v, g_);
    EXPECT_EQ(RowsOf(panel, 100, shot1), c.rows1) << c.highlight << c.hide << c.bold;
    EXPECT_EQ(RowsOf(panel, 100, shot2), c.rows2) << c.highlight << c.hide << c.bold;
  }
}

TEST_F(TraveltimePanelTest, CurvesBreakAtWideGapsReversalsAndShotChanges) {
  // The limit lets 10 to 30 join and breaks the gap of 70. The step from 120 back to 95 is only 25
  // and within the limit, so its break must come from the change of direction.
  GlobalSettings.MaxDistanceForLineCombination = 30;
  // Shot 1: 10, 30, a gap of 70 to 100, 120, back to 95; shot 2: 140, 160.
  TPickList data;
  for (double x : {10.0, 30.0, 100.0, 120.0, 95.0}) data.Picks.push_back(TimePick(0, x, 50, 1));
  for (double x : {140.0, 160.0}) data.Picks.push_back(TimePick(0, x, 50, 2));
  TTraveltimeViews v;
  v.DataLines = true;
  v.DataPoints = false;
  QImage panel = White();
  PlotTraveltimesAndRays(nullptr, panel, data, int32_t(data.Picks.size()), false, v, g_);
  const QRgb blue = qRgb(0, 0, 255);
  struct Case {
    int column, rows;
  };
  // Column 65 lies in the wide gap and 130 between the two shots. Column 97 lies left of the pick
  // at 100, so only a line drawn back from 120 to 95 could colour it.
  for (const Case c : {Case{20, 1}, Case{65, 0}, Case{110, 1}, Case{97, 0}, Case{130, 0}, Case{150, 1}})
    EXPECT_EQ(RowsOf(panel, c.column, blue), c.rows) << c.column;
}

TEST_F(TraveltimePanelTest, WithoutTravelTimesThePanelAndModelStayBlank) {
  Plot.PlotShowAxis = true;
  // A readable ray file and a ticked ray view are present on purpose: the missing travel times
  // alone must keep the images blank and the point store empty.
  WriteRayFile("R", "/\n  5  10  0  1 /\n  6  20  0  1 /\n/\n/\n/\n");
  RayRuns.RayShotNumber = 1;
  RayRuns.FileNameList[1] = "R";
  ComputeTraveltimeRange(true, true, ModellingWindow.TraveltimePlotMin, ModellingWindow.TraveltimePlotMax);
  EXPECT_EQ(ModellingWindow.TraveltimePlotMin, 0);
  EXPECT_EQ(ModellingWindow.TraveltimePlotMax, 0);
  TTraveltimeViews v;
  v.CalcRays = true;
  QImage panel = White(), model = White();
  PlotTraveltimesAndRays(&model, panel, RayRuns.CalcTraveltimePicks, 0, true, v, g_);
  // The range 0 to 0 has no scale, and a zero here marks that.
  EXPECT_EQ(ModellingWindow.TimeUnitsPerPixel, 0);
  EXPECT_TRUE(AllWhite(panel));
  EXPECT_TRUE(AllWhite(model));
  EXPECT_EQ(RayRuns.RayPointCount, 0);
}

TEST_F(TraveltimePanelTest, TimeRangeStartsAtZeroAndTakesReducedTimes) {
  RayRuns.CalcTraveltimePicks.Picks = {TimePick(0, 10, 8, 1), TimePick(0, 40, 20, 1), TimePick(0, 100, 10, 1)};
  RayRuns.CalcTraveltimeCount = 3;
  // Start values no correct result can have, so a limit that is not written would be noticed.
  float lo = -1, hi = -1;
  ComputeTraveltimeRange(false, true, lo, hi);
  EXPECT_EQ(lo, 0);
  // The largest time of 20 gets five percent of headroom: 20 * 1.05 = 21. The lower limit is 0
  // although the smallest time is 8.
  EXPECT_FLOAT_EQ(hi, 21);
  ComputeTraveltimeRange(true, false, lo, hi);  // the data set is empty
  EXPECT_EQ(hi, 0);
  Plot.PlotUseReductionVelocity = true;
  const float v = PanelReductionVelocity();
  ASSERT_GT(v, 0);
  // Scales the medium velocity so that the panel's reduction velocity becomes 2 m/ms. The times 8,
  // 20 and 10 at 10, 40 and 100 m then reduce to 3, 0 and -40. The lower limit is the bare minimum
  // of -40, while the upper one keeps its headroom: 1.05 * 3 = 3.15.
  Plot.MediumVelocity = Plot.MediumVelocity * 40 / (20 * v);  // 40 m reduce by 20 ms
  ComputeTraveltimeRange(false, true, lo, hi);
  EXPECT_NEAR(lo, 10 - 100.0 / 2, 1e-4);
  EXPECT_NEAR(hi, 1.05 * (8 - 10.0 / 2), 1e-4);
}

// A merged ray file of one run: "/", a one-point block and "/" in a row make
// the next point start shot 2 with ray 1.
TEST_F(TraveltimePanelTest, RayFilesAreStoredByShotAndRay) {
  // In each point line depth comes first and x second. The first block is ray 1 of shot 1, the
  // single point is ray 2, and the two points after it belong to shot 2.
  WriteRayFile("M",
               "/\n"
               "  5.000000  10.000000  0.000000  1.0 /\n"
               "  6.000000  11.000000  0.000000  1.0 /\n"
               "/\n"
               "  7.000000  12.000000  0.000000  1.0 /\n"
               "/\n"
               "  8.000000  13.000000  0.000000  1.0 /\n"
               "  9.000000  14.000000  0.000000  1.0 /\n"
               "/\n/\n/\n");
  RayRuns.RayShotNumber = 1;
  RayRuns.FileNameList[1] = "M";
  // One calculated pick is enough to give the panel a time range; without any the rays would not
  // be read.
  RayRuns.CalcTraveltimePicks.Picks = {TimePick(0, 10, 8, 1)};
  TTraveltimeViews v;
  v.CalcRays = true;
  QImage panel = White(), model = White();
  const TTraveltimePlotResult r = PlotTraveltimesAndRays(&model, panel, RayRuns.CalcTraveltimePicks, 1, true, v, g_);
  ASSERT_EQ(RayRuns.RayPointCount, 5);
  EXPECT_EQ(r.RayPoints, 5);
  EXPECT_TRUE(RayRuns.ColourRaysByDifferences);
  // Entry 0 is a filler, because the store counts its points from 1.
  const int16_t shots[] = {0, 1, 1, 1, 2, 2}, rays[] = {0, 1, 1, 2, 1, 1};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(RayRuns.RayPointShot[size_t(i)], shots[i]) << i;
    EXPECT_EQ(RayRuns.RayPointRay[size_t(i)], rays[i]) << i;
    EXPECT_FLOAT_EQ(RayRuns.RayPointZ[size_t(i)], 4.0f + i) << i;
  }
  // Redrawn from the store: shot 2 in its colour.
  QImage again = White();
  PlotTraveltimesAndRays(&again, panel, RayRuns.CalcTraveltimePicks, 1, true, v, g_);
  // Point 4 lies at x 13 and depth 8 and belongs to shot 2; point 1 lies at x 10 and depth 5 and
  // belongs to shot 1.
  EXPECT_EQ(again.pixel(13, 8), ShotColor(2));
  EXPECT_EQ(again.pixel(10, 5), ShotColor(1));

  // A missing second file ends the reading with the store not taken.
  RayRuns.ColourRaysByDifferences = false;
  // The flag was cleared just above, so the stored points are not used again and the files are
  // read anew. This also makes sure that the false checked below is not left from earlier.
  RayRuns.RayShotNumber = 2;
  RayRuns.FileNameList[2] = "NONE";
  PlotTraveltimesAndRays(&model, panel, RayRuns.CalcTraveltimePicks, 1, true, v, g_);
  EXPECT_FALSE(RayRuns.ColourRaysByDifferences);
}

TEST_F(TraveltimePanelTest, TooManyRayPointsForColouringAreWarnedAndUnticked) {
  std::string text = "/\n";
  char line[80];
  // Five rays of 13000 points make 65000, more than can be kept for colouring. x swings between 10
  // and 59 so that the rays stay inside the image.
  for (int ray = 0; ray < 5; ++ray) {
    for (int i = 0; i < 13000; ++i) {
      std::snprintf(line, sizeof line, "%14.6f%14.6f%12s%14.6f /\n", 10.0 + (i % 50), 5.0 + ray, "0.000000", 1.0);
      text += line;
    }
    text += "/\n";
  }
  text += "/\n/\n";
  WriteRayFile("BIG", text);
  RayRuns.RayShotNumber = 1;
  RayRuns.FileNameList[1] = "BIG";
  RayRuns.CalcTraveltimePicks.Picks = {TimePick(0, 10, 8, 1)};
  // The points are counted and the store is refused in both passes. Only a user who asked for
  // colours gets the message and has the tick removed.
  for (const bool colour : {false, true}) {
    prompter_->shown.clear();
    RayRuns.ColourRaysByDifferences = false;
    TTraveltimeViews v;
    v.CalcRays = true;
    v.ColourRays = colour;
    QImage panel = White(), model = White();
    const TTraveltimePlotResult r = PlotTraveltimesAndRays(&model, panel, RayRuns.CalcTraveltimePicks, 1, true, v, g_);
    EXPECT_EQ(RayRuns.RayPointCount, 65000);
    EXPECT_FALSE(RayRuns.ColourRaysByDifferences);
    EXPECT_EQ(r.UntickColourRays, colour);
    ASSERT_EQ(prompter_->shown.size(), colour ? 1u : 0u);
    if (colour) {
      EXPECT_EQ(prompter_->shown[0].text,
                "too many rays for colouring based on traveltime differences - please use higher output-scale for "
                "raytracing");
    }
  }
}

// Four stored rays from receivers at 10, 20, 30, 40 m to a source at 0, each
// through (rx / 2, 5). Data minus calculated: +0.1, +2, -2 and no partner.
class RayColouringTest : public TraveltimePanelTest {
 protected:
  // Builds on the base set-up and then halves the scale, so a model unit covers two pixels. The
  // ray store is filled directly and its flag set, which makes the drawing use these points
  // without a ray file.
  void SetUp() override {
    TraveltimePanelTest::SetUp();
    ModellingWindow.PlotUnitsPerPixelX = ModellingWindow.PlotUnitsPerPixelZ = 0.5f;
    RayRunState& r = RayRuns;
    r.RayPointX.assign(kMaxStoredRayPoints, 0);
    r.RayPointZ.assign(kMaxStoredRayPoints, 0);
    r.RayPointShot.assign(kMaxStoredRayPoints, 0);
    r.RayPointRay.assign(kMaxStoredRayPoints, 0);
    int n = 0;
    for (int k = 1; k <= 4; ++k) {
      const float rx = 10.0f * k;
      for (const auto& [x, z] : {std::pair{rx, 0.0f}, std::pair{rx / 2, 5.0f}, std::pair{0.0f, 0.0f}}) {
        // Raised before use, as slot 0 stays empty. Ray k fills the slots 3k - 2 to 3k, so ray 2
        // has 4 to 6.
        ++n;
        r.RayPointX[size_t(n)] = x;
        r.RayPointZ[size_t(n)] = z;
        r.RayPointShot[size_t(n)] = 1;
        r.RayPointRay[size_t(n)] = int16_t(k);
      }
    }
    r.RayPointCount = n;
    r.ColourRaysByDifferences = true;
    // Calculated times equal the receiver distance. There is none for 40 m, which leaves the
    // fourth data pick and the fourth ray without a partner.
    r.CalcTraveltimePicks.Picks = {TimePick(0, 10, 10, 1), TimePick(0, 20, 20, 1), TimePick(0, 30, 30, 1)};
    r.CalcTraveltimeCount = 3;
    r.DataTraveltimePicks.Picks = {TimePick(0, 10, 10.1, 1), TimePick(0, 20, 22, 1), TimePick(0, 30, 28, 1), TimePick(0, 40, 40, 1)};
    ModellingWindow.DataTraveltimeCount = 4;
    r.PositionTolerance = 0.01f;
  }
  // The bend of ray k lies at x 5k and depth 5, which at half a unit per pixel is column 10k and
  // row 10. No other ray bends there, so the pixel shows the colour of ray k.
  QRgb Middle(const QImage& model, int k) const { return model.pixel(10 * k, 10); }
  // Takes the views by value and switches rays and colouring on, so a caller sets only what
  // differs. The panel image is needed for the call but dropped.
  QImage Draw(TTraveltimeViews v) {
    v.CalcRays = true;
    v.ColourRays = true;
    QImage panel = White(), model = White();
    PlotTraveltimesAndRays(&model, panel, RayRuns.CalcTraveltimePicks, RayRuns.CalcTraveltimeCount, true, v, g_);
    return model;
  }
};

TEST_F(RayColouringTest, RaysTakeTheColourOfTheirTravelTimeDifference) {
  const QImage model = Draw({});
  // The RMS deviation is sqrt(8.01 / 3), about 1.63 ms: 0.1 lies below it, while +2 and -2 lie
  // beyond it on either side.
  EXPECT_EQ(Middle(model, 1), qRgb(0, 255, 0));  // within the RMS deviation
  EXPECT_EQ(Middle(model, 2), qRgb(0, 0, 255));  // calculated too early
  EXPECT_EQ(Middle(model, 3), qRgb(255, 0, 0));  // calculated too late
  EXPECT_EQ(Middle(model, 4), qRgb(0, 0, 0));    // no pair
  EXPECT_EQ(RayRuns.RaysGreenCount, 1);
  EXPECT_EQ(RayRuns.RaysBlueCount, 1);
  EXPECT_EQ(RayRuns.RaysRedCount, 1);
  EXPECT_NEAR(RayRuns.RayDifferenceRMS, std::sqrt((0.01 + 4 + 4) / 3), 1e-5);
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text, "Please use high ray discretization for ray tracing");

  // A factor of 150 % takes the two-millisecond rays in as well.
  TTraveltimeViews wide;
  wide.ColourFactor = 150;
  const QImage widened = Draw(wide);
  // The limit is now 1.5 * 1.63 = 2.45 ms, above the 2 ms of the second and third rays.
  EXPECT_EQ(Middle(widened, 2), qRgb(0, 255, 0));
  EXPECT_EQ(RayRuns.RaysGreenCount, 3);

  // The counts in the lines are those of the widened drawing, 3 green and none blue or red. The
  // position count is 3 of 4 because the receiver at 40 m has no calculated time.
  const std::vector<std::string> lines = TraveltimeDifferenceLines(
      ComputeTraveltimeStatistics(RayRuns.DataTraveltimePicks, 4, RayRuns.CalcTraveltimePicks, 3, false, 0, true, 0,
                                  0.01f),
      4, true, 150);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], "nr. of identical positions: 3 of max. 4 ");
  EXPECT_EQ(lines[4], "3 green smaller equal 150 % of total RMS-deviation: " +
                          FormatGeneral(1.5f * RayRuns.RayDifferenceRMS, 7));
  EXPECT_EQ(lines[5], "0 blue - smaller calc.traveltimes - velocities too high/layer(s) too low");
  EXPECT_EQ(lines[6], "0 red - larger calc.traveltimes - velocities too low/layer(s) too high");
}

TEST_F(RayColouringTest, EqualDifferencesDrawBlackAndHighDiscretizationIsNotWarned) {
  // Calculated times equal the receiver distance, so each of the three pairs now differs by
  // exactly 1 ms. Equal differences give no ray a colour of its own, and the three counts stay 0.
  for (TPickRecord& p : RayRuns.DataTraveltimePicks.Picks) p.Time = p.ReceiverX + 1;
  ModellingWindow.RayDiscretization = 2;
  const QImage model = Draw({});
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(Middle(model, k), qRgb(0, 0, 0)) << k;
  EXPECT_EQ(RayRuns.RaysGreenCount + RayRuns.RaysBlueCount + RayRuns.RaysRedCount, 0);
  EXPECT_TRUE(prompter_->shown.empty());
  // With the discretization back at 1 the next drawing must bring up the advice, which shows that
  // the silence before came from the higher value.
  ModellingWindow.RayDiscretization = 1;
  Draw({});
  ASSERT_EQ(prompter_->shown.size(), 1u);
}

TEST_F(RayColouringTest, HighlightedShotAloneWithHideOtherShots) {
  for (int i = 4; i <= 6; ++i) RayRuns.RayPointShot[size_t(i)] = 2;  // ray 2 is shot 2
  TTraveltimeViews v;
  // Colouring by difference is off here, so the rays take the colours of their shots.
  v.ColourRays = false;
  v.HighlightShot = 2;
  v.HideOtherShots = true;
  v.CalcRays = true;
  QImage panel = White(), model = White();
  PlotTraveltimesAndRays(&model, panel, RayRuns.CalcTraveltimePicks, 3, true, v, g_);
  // Ray 1 still belongs to shot 1 and must leave the paper white at its bend.
  EXPECT_EQ(Middle(model, 1), qRgb(255, 255, 255));
  EXPECT_EQ(Middle(model, 2), ShotColor(2));
  EXPECT_EQ(PixelsOf(model, ShotColor(1)), 0);
}

TEST_F(TraveltimePanelTest, RayPairsAreFoundFromReceiverToSource) {
  TPickList data, calc;
  // Source at (0, z 2), receiver at (10, z 0); y carries other values.
  TPickRecord d = TimePick(0, 10, 5, 1, 7, 7), c = TimePick(0, 10, 4.5, 1, 7, 7);
  d.ShotZ = c.ShotZ = 2;
  // Same times but a receiver at 12 m. It stands first in the list, so the search has to pass over
  // a pick that does not fit before it finds the right one.
  TPickRecord other = d;
  other.ReceiverX = 12;
  data.Picks = {other, d};
  calc.Picks = {c};
  struct Case {
    bool zChoice;
    float startV, endV, tolerance;
    bool found;
  };
  // Start means receiver and end means source. With the z choice 0 and 2 fit, and the swapped pair
  // 2 and 0 does not. With the y choice only 7 and 7 fit. A start off by 0.05 lies within the
  // tolerance of 0.1, one off by 0.2 does not.
  for (const Case k : {Case{true, 0, 2, 0.1f, true}, Case{false, 0, 2, 0.1f, false}, Case{false, 7, 7, 0.1f, true},
                       Case{true, 2, 0, 0.1f, false}, Case{true, 0.05f, 2, 0.1f, true},
                       Case{true, 0.2f, 2, 0.1f, false}}) {
    float absDifference = -1, difference = -1;
    const bool found =
        FindRayTraveltimeDifference(data, 2, calc, 1, absDifference, difference, 10, k.startV, 0, k.endV, k.tolerance,
                                    k.zChoice);
    EXPECT_EQ(found, k.found) << k.zChoice << " " << k.startV << " " << k.endV;
    if (found) {
      // Data minus calculated: 5 - 4.5.
      EXPECT_FLOAT_EQ(difference, 0.5f);
      EXPECT_FLOAT_EQ(absDifference, 0.5f);
    }
  }
}

TEST_F(TraveltimePanelTest, ReadoutNumbersAndPositions) {
  struct Case {
    float v;
    const char* text;
  };
  // The number of decimals depends on the value and not only on its size: 1000.5 gets one but 1000
  // gets three, and 10 gets five but 10.25 gets three.
  for (const Case c : {Case{1000.5f, "1000.5"}, Case{1000, "1000.000"}, Case{10, "10.00000"}, Case{10.25f, "10.250"},
                       Case{-2000.3f, "-2000.3"}, Case{0, "0.00000"}})
    EXPECT_EQ(ModelReadoutNumber(c.v), c.text) << c.v;

  // The margins are taken off before scaling. Pixel (40, 30) gives x = 100 + 20 * 0.5 = 110 and
  // depth = 2 + 20 * 0.25 = 7.
  ModellingWindowState& w = ModellingWindow;
  w.PlotMarginLeft = 20;
  w.PlotMarginTop = 10;
  w.PlotUnitsPerPixelX = 0.5f;
  w.PlotUnitsPerPixelZ = 0.25f;
  w.ModelPlotXMin = 100;
  w.ModelPlotZMin = 2;
  w.TimeUnitsPerPixel = 0.1f;
  w.TraveltimePlotMin = 5;
  Model().AltitudeAxis = 1;
  Model().AltitudeReference = 50;
  std::array<std::string, 4> items = {"x:", "z:", "l:", "v:"};
  float x = 0, second = 0;
  ShowCursorCoordinates(1, 40, 30, {}, items, x, second);
  EXPECT_EQ(items[0], "x: 110.000");
  EXPECT_EQ(items[1], "z: 7.00000");
  EXPECT_EQ(items[2], "l:");
  // The altitude axis is on, so the fourth item shows the height 50 - 7 = 43 instead of a
  // parameter.
  EXPECT_EQ(items[3], "z1: 43.000");
  ShowCursorCoordinates(2, 40, 30, {}, items, x, second);
  // The same row read as time: 5 + 20 * 0.1 = 7.
  EXPECT_EQ(items[1], "t: 7.00000");
  EXPECT_FLOAT_EQ(second, 7);
  ShowCursorCoordinates(3, 40, 30, {}, items, x, second);
  EXPECT_EQ(items[1], "t: 0.00000");
}

// The readout reads the additional raster of line slot 7 at the cursor, and
// the interpolated parameter of the model.
TEST_F(TraveltimePanelTest, ReadoutOfTheAdditionalRasterAndTheModelParameter) {
  const fs::path data = project_.rawData() / "EXTRA.DAT";
  Profile.TimeIncrement = 1;
  ASSERT_TRUE(mtest::WriteRasterSourceProfile(data, 20, 30, 100));
  Files.DataFileNames[7] = data.string();
  // A readout that used this spacing instead of the one stored with the raster would not arrive at
  // trace 3.
  Profile.TraceIncrement = 0;  // another profile is current
  ModellingWindowState& w = ModellingWindow;
  w.ModelPlotXMin = 10;
  w.PlotUnitsPerPixelX = w.PlotUnitsPerPixelZ = 0.5f;
  // The upper layer starts at depth 0 with parameter 4 and the lower one at 6 with parameter 9, so
  // the value read tells which layer was found.
  SetLayer(1, {{0, 0, 4}, {200, 0, 4}});
  SetLayer(2, {{0, 6, 9}, {200, 6, 9}});
  std::array<std::string, 4> items = {"x:", "z:", "l:", "v:"};
  float x = 0, second = 0;
  TCursorReadoutOptions o;
  o.ShowAdditionalRaster = true;
  o.ShowVelocities = true;
  o.ModelImageHeight = 200;
  // x 11 is trace 3, depth 4 sample 5; depth 4 lies in the upper layer.
  ShowCursorCoordinates(1, 2, 8, o, items, x, second);
  EXPECT_FLOAT_EQ(x, 11);
  EXPECT_FLOAT_EQ(second, 4);
  // Raster values are made as trace * 100 + sample, here 305, so a wrong trace or a wrong sample
  // shows in the number itself.
  EXPECT_EQ(items[3], "par: " + ModelReadoutNumber(3 * 100 + 5));
  EXPECT_EQ(items[2], "par:" + ModelReadoutNumber(4));
  ShowCursorCoordinates(1, 2, 20, o, items, x, second);  // depth 10, below layer 2
  EXPECT_EQ(items[2], "par:" + ModelReadoutNumber(9));
  // The SH-wave mode reads the parameter it chooses.
  SetLayer(1, {{0, 0, 4, 1, 0.01f}, {200, 0, 4, 1, 0.01f}});
  SetLayer(2, {{0, 6, 9, 1, 0.02f}, {200, 6, 9, 1, 0.02f}});
  // In this mode the third value after x and z is read, 0.01 above and 0.02 below, and no longer
  // the first one.
  ModellingWindow.SHWaveMode = 2;
  ShowCursorCoordinates(1, 2, 8, o, items, x, second);
  EXPECT_EQ(items[2], "par:" + ModelReadoutNumber(0.01f));
  ShowCursorCoordinates(1, 2, 20, o, items, x, second);
  EXPECT_EQ(items[2], "par:" + ModelReadoutNumber(0.02f));
}

TEST_F(TraveltimePanelTest, VelocityLineGivesTheSlopeCorrectedForTheReductionVelocity) {
  // A flat line has no time difference to divide by. The result is 0, and the stored adaptation
  // velocity is set to 0 as well.
  EXPECT_EQ(VelocityLineVelocity(10, 5, 30, 5), 0);
  EXPECT_EQ(Adaptation.AdaptationVelocity, 0);
  float f = 1, timeFactor = 1;
  std::string caption;
  // f converts the slope to the unit in which velocities are shown, so the expected value holds
  // for whatever units are set.
  DimensionFactors(f, timeFactor, caption, false);
  const float plain = VelocityLineVelocity(10, 5, 30, 15);
  // 20 m in 10 time units is 2, times the unit factor.
  EXPECT_FLOAT_EQ(plain, 20.0f / 10 * f);
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, plain);
  // With a reduction velocity a line of the same slope in reduced times
  // lies 20 / v lower at its end.
  Plot.PlotUseReductionVelocity = true;
  ASSERT_GT(PanelReductionVelocity(), 0);
  // Brings the reduction velocity to 4. Over 20 m the times then drop by 20 / 4 = 5, so the line
  // ends at 10 instead of 15. Adding the 5 back to the reduced difference of 5 restores 10 and
  // with it the plain velocity.
  Plot.MediumVelocity *= 4 / PanelReductionVelocity();
  const float v = PanelReductionVelocity();
  const float reduced = VelocityLineVelocity(10, 5, 30, 15 - 20 / v);
  EXPECT_NEAR(reduced, plain, 1e-3 * std::fabs(plain));
}

}  // namespace
