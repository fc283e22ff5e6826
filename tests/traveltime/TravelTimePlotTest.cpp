// The travel-time plot drawn on QImages: where a pick lands, what colour its
// cross takes, the squares of the second set and of the combined curve, and
// the summary of a combination.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "display/ColorValue.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/PickUiState.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"
#include "traveltime/TravelTimePlot.h"

namespace {

// Draws pick lists onto a small white image and checks single pixels, so position, colour and
// shape of each mark are tested without a window. The fixture resets the program state and sets a
// view of scale 1 from 0, which makes a pick's receiver and time its pixel coordinates.
// DrawTravelTimePlot also reads the global plot, pick and travel-time state, so a test fills those
// before it calls Draw. The last test checks how the view itself is computed from a set.
TPickRecord Pick(double sx, double rx, double t, int32_t code, int32_t shot) {
  TPickRecord p;
  p.ShotX = sx;
  p.ReceiverX = rx;
  p.Time = t;
  p.Code = code;
  p.Tag = shot;
  return p;
}

class TravelTimePlot : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    Plot.PlotShowAxis = false;
    // One distance unit and one time unit per pixel from 0, a 200 x 100 image.
    TravelTimeViewState& v = TravelTime.View;
    v.DistanceStart = 0;
    v.DistanceEnd = 200;
    v.TimeStart = 0;
    v.TimeEnd = 100;
    v.DistanceScale = 1;
    v.TimeScale = 1;
    v.PlotWidth = 200;
    v.PlotHeight = 100;
  }

  // The zeros handed in for l, r, t and b leave no shift between data and image, so a pick at
  // receiver 40 and time 30 is centred on pixel (40, 30).
  QImage Draw(const TPickList& set, int32_t count, const TTravelTimePlotControls& c) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    int32_t l = 0, r = 0, t = 0, b = 0;
    DrawTravelTimePlot(painter, set, count, 200, 100, l, r, t, b, 200, 100, c);
    return image;
  }

  static QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
};

TEST_F(TravelTimePlot, PickPixelsRoundHalvesToEvenClampAndFlip) {
  const TravelTimeViewState& v = TravelTime.View;
  // Rounding at .5 goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Flipping mirrors in
  // the height of 100, so time 30 lands at 70. Reduction subtracts offset over velocity: 60 - 50 /
  // 1 = 10. A huge distance stops at 32000 instead of overflowing.
  const struct {
    const char* name;
    double receiver, time;
    bool flip, reduce;
    int32_t x, y;
  } cases[] = {{"halves to even", 2.5, 3.5, false, false, 2, 4},
               {"far right clamps", 1e9, 10, false, false, 32000, 10},
               {"flipped", 20, 30, true, false, 20, 70},
               {"reduced by offset / velocity", 50, 60, false, true, 50, 10}};
  for (const auto& c : cases) {
    Plot.PlotFlipYAxis = c.flip;
    Plot.PlotUseReductionVelocity = c.reduce;
    TravelTime.View.TravelTimeReductionVelocity = 1;  // offset 50 -> 50 time units
    int32_t x = 0, y = 0;
    TravelTimePickPixel(Pick(0, c.receiver, c.time, 0, 1), v, 0, 0, x, y);
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
  }
}

TEST_F(TravelTimePlot, CrossesAtTheirPixelsColouredByCodeOrByShot) {
  TPickList set;
  // Two shots, tags 1 and 2, with codes 2, 0 and 3. The last pick lies at 500, beyond the view's
  // end of 200.
  set.Picks = {Pick(0, 40, 30, 2, 1), Pick(0, 80, 50, 0, 1), Pick(100, 150, 60, 3, 2), Pick(100, 500, 60, 3, 2)};
  TTravelTimePlotControls c;
  c.ShowLines = false;
  Plot.MediumVelocity = 0;
  QImage image = Draw(set, 4, c);
  // Probed on the upper-left arm of each cross: the shot label starts at the centre.
  EXPECT_EQ(At(image, 39, 29), ColorValueToQColor(LayerCodes.LayerColors[2]));
  // Code 0 is drawn in black and not from the layer colours.
  EXPECT_EQ(At(image, 79, 49), QColor(Qt::black));
  EXPECT_EQ(At(image, 149, 59), ColorValueToQColor(LayerCodes.LayerColors[3]));
  EXPECT_EQ(TravelTime.ShotCount, 2);

  // Now the shot chooses the colour. Shot 1 takes the entry its first pick had by code, and shot 2
  // likewise, so the pick with code 0 is the one that tells the modes apart: it turns from black
  // to entry 2.
  PickUi.PickUseLayerShowColorsBox = true;
  image = Draw(set, 4, c);
  EXPECT_EQ(At(image, 39, 29), ColorValueToQColor(LayerCodes.LayerColors[2])) << "shot 1 takes entry 2";
  EXPECT_EQ(At(image, 149, 59), ColorValueToQColor(LayerCodes.LayerColors[3])) << "shot 2 takes entry 3";
  EXPECT_EQ(At(image, 79, 49), ColorValueToQColor(LayerCodes.LayerColors[2]));
}

TEST_F(TravelTimePlot, SecondSetAndCombinedCurveAsSquaresWithTheSummary) {
  TPickList set;
  set.Picks = {Pick(0, 40, 30, 2, 1)};
  TravelTime.Sets[kSecondTravelTimes].Picks = {Pick(0, 60, 40, 0, 1)};
  TravelTime.Counts[kSecondTravelTimes] = 1;
  // The combined curve has two picks for each shot; the shot numbers set below decide which shot
  // is forward and which is reverse.
  Picks.PickList2.Picks = {Pick(0, 20, 20, 2, 1), Pick(0, 120, 70, 2, 1), Pick(200, 100, 80, 2, 2),
                           Pick(200, 180, 10, 2, 2)};
  Picks.PickCount2 = 4;
  TravelTime.ForwardShotNumber = 1;
  TravelTime.ReverseShotNumber = 2;
  TTravelTimePlotControls c;
  c.ShowSecond = true;
  c.CombineChecked = true;
  // Half the side of a square follows the height of the symbol font, so the probe at centre minus
  // s finds the left edge whatever font is in use.
  const int s = QFontMetrics(ProgramFonts.SymbolFont.Font).height() / 6;
  QImage image = Draw(set, 1, c);
  EXPECT_EQ(At(image, 60 - s, 40), QColor(Qt::red)) << "left edge of the square of the second set";
  EXPECT_EQ(At(image, 60, 40), QColor(Qt::white)) << "a square, not a cross";
  EXPECT_EQ(At(image, 20 - s, 20), QColor(Qt::black)) << "forward curve";
  EXPECT_EQ(At(image, 100 - s, 80), QColor(Qt::magenta)) << "reverse curve";

  // The summary is written only while a combination is generated.
  const auto dark = [](const QImage& im) {
    // Counts pixels with a grey value below 100. Black and red marks count too, so a count has
    // meaning only against another image with the same marks.
    int n = 0;
    for (int y = 0; y < im.height(); ++y)
      for (int x = 0; x < im.width(); ++x) n += qGray(im.pixel(x, y)) < 100;
    return n;
  };
  const int without = dark(image);
  TravelTime.GeneratingCombination = true;
  image = Draw(set, 1, c);
  // The margin of 100 pixels asks for real text and not a few stray dots.
  EXPECT_GT(dark(image), without + 100);
}

TEST_F(TravelTimePlot, PicksOutsideTheDataAreaAndHiddenOriginalsAreNotDrawn) {
  TPickList set;
  // The second pick lies at 400, twice the width of the view. Were it clamped to the right edge,
  // its cross would colour the pixel probed at 199.
  set.Picks = {Pick(0, 40, 30, 2, 1), Pick(0, 400, 30, 2, 1)};
  Picks.PickList2.Picks = {Pick(0, 20, 20, 2, 1)};
  Picks.PickCount2 = 1;
  TTravelTimePlotControls c;
  c.ShowLines = false;
  QImage image = Draw(set, 2, c);
  EXPECT_EQ(At(image, 199, 29), QColor(Qt::white));
  EXPECT_NE(At(image, 39, 29), QColor(Qt::white));
  // The original picks disappear with these three settings together; the set itself is unchanged
  // between the two drawings.
  c.CombineDown = true;
  c.ManualCombine = true;
  c.ShowOriginalData = false;
  image = Draw(set, 2, c);
  EXPECT_EQ(At(image, 39, 29), QColor(Qt::white)) << "manual combination hides the travel times";
}

TEST_F(TravelTimePlot, ViewOfASetWithOneReceiverPointStillHasAWidth) {
  TPickList set;
  // Both receivers are at 50, so the distance range would be zero and a scale derived from it
  // would divide by zero. The view is widened by 0.01 to each side.
  set.Picks = {Pick(0, 50, 10, 0, 0), Pick(10, 50, 20, 0, 0)};
  int32_t count = 2;
  ComputeTravelTimeView(set, count, true);
  const TravelTimeViewState& v = TravelTime.View;
  EXPECT_FLOAT_EQ(v.DistanceStart, 50 - 0.01f);
  EXPECT_FLOAT_EQ(v.DistanceEnd, 50 + 0.01f);
  // The margin of 0.2 is a hundredth of the time range from 0 to 20.
  EXPECT_FLOAT_EQ(v.TimeStart, -0.2f) << "positive times start at 0 before the margin";
  // Both picks come in with tag 0; computing the view numbers the shots, and the one at 10 becomes
  // shot 2.
  EXPECT_EQ(set.Pick(2).Tag, 2);
}

}  // namespace
