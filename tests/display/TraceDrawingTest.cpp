/*
 * Checks how one trace is drawn as a wiggle line, as filled lobes and as coloured point-mode
 * rectangles, by reading single pixels of a small image. The drawing functions take their samples
 * from the global DisplayTrace and their options from the global Plot, while position and extent
 * come in through TraceDrawParams. SetUp therefore resets the globals and gives a fixed geometry,
 * in which a sample's value is its distance in pixels from x = 50. Each painter is ended before
 * pixels are read.
 */
#include "display/TraceDrawing.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "core/TraceRecord.h"
#include "display/ColorIndex.h"
#include "display/DisplayTrace.h"
#include "display/Palettes.h"
#include "state/LayerCodes.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

const QColor kWhite(Qt::white), kBlack(Qt::black);

class TraceDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    Plot.WiggleScale = 1;
    Plot.WiggleClip = 100;
    CreateDefaultPalettes(false);
    const auto& rainbow = Palettes.PaletteList[1];
    SetDisplayColorTable(rainbow.Red, rainbow.Green, rainbow.Blue);
    // Trace 51 of unit spacing sits at x = 50; sample k at y = k - 1.
    p = TraceDrawParams{};
    p.Count = 60;
    p.TraceNumber = 51;
    p.ExtentAcross = 100;
    p.ExtentAlong = 100;
    image.fill(Qt::white);
  }
  // Samples are numbered from 1, and those not listed keep their earlier values.
  void trace(std::initializer_list<std::pair<int, float>> values) {
    for (auto [k, v] : values) DisplayTrace.DisplayTraceData[size_t(k)] = v;
  }
  QColor at(int x, int y) const { return image.pixelColor(x, y); }

  TraceDrawParams p;
  QImage image{100, 100, QImage::Format_RGB32};
};

TEST_F(TraceDrawingTest, ExcursionScaleAndClip) {
  struct Case {
    bool normalise;
    float scale;
    int scaleNorm, clip;
    float v;
    int want;
  } cases[] = {
      {false, 1, 4, 100, 300, 100},   {false, 1, 4, 100, -300, -100}, {false, 0.5f, 4, 100, 25, 12},
      {false, 1, 4, 100, 2e10f, 0},   {true, 0, 4, 50, 1, 2},         {true, 0, 4, 50, -0.3f, -1},
      {true, 0, 40, 100, 0.5f, 20},   {false, 1, 4, -7, 30, 7},
  };
  // Without normalising, the value is scaled, rounded and clipped: 25 * 0.5 = 12.5 gives 12, and
  // 2e10, too large for an int, gives 0. With it, WiggleScale is 0 and has no effect; the results
  // fit v * scaleNorm * clip / 100, so -0.3 * 4 * 50 / 100 = -0.6 rounds to -1. The sign of the
  // clip is ignored: -7 limits 30 to 7.
  for (const Case& c : cases) {
    Plot.PlotTraceNormalize = c.normalise;
    Plot.WiggleScale = c.scale;
    Plot.WiggleScaleNorm = c.scaleNorm;
    Plot.WiggleClip = c.clip;
    EXPECT_EQ(WiggleExcursion(c.v), c.want) << c.normalise << " " << c.v;
  }
}

TEST_F(TraceDrawingTest, WiggleLineFollowsTheSamples) {
  trace({{20, 10}, {40, -30}});
  QPainter painter(&image);
  DrawWiggleTrace(painter, p);
  painter.end();
  EXPECT_EQ(at(50, 5), kBlack);
  // Sample 20 with value 10 lies at x = 50 + 10, y = 19; sample 40 with -30 swings left to x = 20.
  EXPECT_EQ(at(60, 19), kBlack);
  EXPECT_EQ(at(20, 39), kBlack);
  EXPECT_EQ(at(55, 5), kWhite);
  EXPECT_EQ(at(50, 60), kWhite) << "only Count samples are drawn";
}

TEST_F(TraceDrawingTest, WiggleOptions) {
  trace({{20, 10}});
  // The plain peak is at (60, 19). Each case names a pixel that its option must colour and one
  // that must stay white, in most cases the plain peak.
  struct Case {
    const char* name;
    std::function<void()> setup;
    QPoint ink;
    QColor color;
    QPoint blank;
  } cases[] = {
      {"rotated", [] { Plot.PlotRotated90 = true; }, {19, 60}, kBlack, {60, 19}},
      {"flipped", [&] { p.FlipVertical = true; }, {60, 100 - 19}, kBlack, {60, 19}},
      {"clamped", [&] { p.ExtentAcross = 55; }, {55, 19}, kBlack, {60, 19}},
      {"crosses", [] { Plot.ShowSinglePoints = true; }, {48, 5}, kBlack, {53, 5}},
      {"second colour",
       [] {
         // Field record number 2 is what brings in the second colour, here red.
         Plot.UseSecColorForIkomp2 = true;
         CurrentTraceHeader.FieldRecordNumber = 2;
       },
       {60, 19}, QColor(255, 0, 0), {55, 5}},
      {"layer colour",
       [] {
         // The layer colour takes precedence over the red of the case before. Red is the lowest
         // byte of a colour value, so 0x00FF0000 is blue.
         Plot.UseSecColorForIkomp2 = true;
         CurrentTraceHeader.FieldRecordNumber = 2;
         Plot.UseLayerShowColors = true;
         LayerCodes.LayerColors[51] = TColorValue(0x00FF0000);
       },
       {60, 19}, QColor(0, 0, 255), {55, 5}},
      {"header distance",
       [] {
         // The header distance replaces the position derived from the trace number, which moves
         // the peak from 50 + 10 to 30 + 10.
         Plot.UseTraceHeaderDistances = true;
         CurrentTraceHeader.Distance = 30;
       },
       {40, 19}, kBlack, {60, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run again for each case, so that options, parameters and ink of the previous one do not
    // carry over.
    SetUp();
    trace({{20, 10}});
    c.setup();
    QPainter painter(&image);
    DrawWiggleTrace(painter, p);
    painter.end();
    EXPECT_EQ(at(c.ink.x(), c.ink.y()), c.color);
    EXPECT_EQ(at(c.blank.x(), c.blank.y()), kWhite);
  }
}

TEST_F(TraceDrawingTest, LongTracesAreDrawnInPiecesWithAGapAtEachJoint) {
  // Sample 10 at (50, 9), samples 11..13 at x = 90: with pieces of 10 points
  // the segment from sample 10 to 11 is the one not drawn.
  trace({{11, 40}, {12, 40}, {13, 40}});
  for (int limit : {15000, 10}) {
    SCOPED_TRACE(limit);
    image.fill(Qt::white);
    Plot.MaxPolygonPoints = limit;
    QPainter painter(&image);
    DrawWiggleTrace(painter, p);
    painter.end();
    bool joined = false;
    // The segment from (50, 9) to (90, 10) passes x = 70 halfway between two rows, so either may
    // hold its pixel.
    for (int y = 9; y <= 10; ++y) joined |= at(70, y) == kBlack;
    EXPECT_EQ(joined, limit > 10);
    EXPECT_EQ(at(90, 10), kBlack);
    EXPECT_EQ(at(50, 30), kBlack);
  }
}

TEST_F(TraceDrawingTest, FillModesChooseTheLobes) {
  trace({{20, 10}, {21, 20}, {22, 30}, {23, 20}, {24, 10}, {40, -10}, {41, -20}, {42, -30}, {43, -20}, {44, -10}});
  // Both points lie inside a lobe at the height of its peak, halfway between the base line and the
  // excursion of 30.
  const QPoint positive(65, 21), negative(35, 41);
  struct Case {
    int mode;
    bool pos, neg;
  } cases[] = {{50, true, false}, {1, true, false}, {-1, false, true}, {2, true, true}, {0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    image.fill(Qt::white);
    Plot.WiggleFillMode = c.mode;
    QPainter painter(&image);
    int colorIndex = -1;
    DrawWiggleFill(painter, colorIndex, p);
    // The function must hand the painter back with a white brush and a black pen, whatever colours
    // the lobes used.
    EXPECT_EQ(painter.brush().color(), kWhite);
    EXPECT_EQ(painter.pen().color(), kBlack);
    painter.end();
    // Mode 0 fills by colour. At the plot scale left by the reset, 32 units make one index step,
    // so a peak of 30 stays on index 64.
    const QColor posColor = c.mode == 0 ? ColorOfIndex(64 + 0) : kBlack;
    EXPECT_EQ(at(positive.x(), positive.y()), c.pos ? posColor : kWhite);
    EXPECT_EQ(at(negative.x(), negative.y()) != kWhite, c.neg);
    EXPECT_EQ(at(75, 30), kWhite);
  }
  // By colours: each lobe takes the colour of its largest sample.
  Plot.WiggleFillMode = 0;
  Plot.PlotScale = 64;  // 30 -> index 64 + 60, -30 -> index 4
  image.fill(Qt::white);
  QPainter painter(&image);
  int colorIndex = -1;
  DrawWiggleFill(painter, colorIndex, p);
  painter.end();
  EXPECT_EQ(at(positive.x(), positive.y()), ColorOfIndex(124));
  EXPECT_EQ(at(negative.x(), negative.y()), ColorOfIndex(4));
  EXPECT_EQ(colorIndex, 4) << "the index of the last lobe";
}

TEST_F(TraceDrawingTest, FillClosesAtZeroCrossingsAlongTheBaseLine) {
  // A lobe between a negative and a positive neighbour: starts 3/4 of a
  // sample before its first sample, ends 1/4 of a sample after its last.
  trace({{30, -10}, {31, 30}, {32, 30}, {33, -90}});
  // Crossings are interpolated linearly. From -10 at y = 290 to 30 at y = 300 the line crosses
  // zero after 10/40 of the way, at 292.5; from 30 at 310 to -90 at 320 it does so after 30/120,
  // at 312.5.
  Plot.WiggleFillMode = 1;
  Plot.WiggleScale = 1;
  p.YUnitsPerPixel = 0.1f;  // ten pixels per sample: sample k at y = 10 (k - 1)
  // Ten pixels per sample put sample 33 at y = 320, beyond the 100 rows of the fixture's image.
  image = QImage(100, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  int colorIndex = 0;
  DrawWiggleFill(painter, colorIndex, p);
  painter.end();
  EXPECT_EQ(at(51, 295), kBlack) << "filled from the zero crossing at y = 292.5";
  EXPECT_EQ(at(51, 290), kWhite);
  EXPECT_EQ(at(51, 311), kBlack) << "to the zero crossing at y = 312.5";
  EXPECT_EQ(at(51, 316), kWhite);
  EXPECT_EQ(at(79, 305), kBlack);
}

TEST_F(TraceDrawingTest, PointModeRectanglesOverlapTheirPredecessors) {
  for (int k = 1; k <= 10; ++k) DisplayTrace.DisplayTraceData[size_t(k)] = 32.0f * k;  // index 64 + k
  p.Count = 10;
  struct Case {
    const char* name;
    bool rotated, flipped;
  } cases[] = {{"plain", false, false}, {"rotated", true, false}, {"flipped", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.fill(Qt::white);
    Plot.PlotRotated90 = c.rotated;
    p.FlipVertical = c.flipped;
    QPainter painter(&image);
    DrawPointModeTrace(painter, p, 4, 2);  // width 4 becomes 5: x 47..52
    painter.end();
    // Maps trace coordinates to image pixels, so one set of expectations serves all three
    // orientations.
    auto pixel = [&](int across, int along) {
      if (c.rotated) return at(along, across);
      if (c.flipped) return at(across, 99 - along);  // half-open rectangles mirror one row off
      return at(across, along);
    };
    // Sample k spans y(k - 1) - 1 .. y(k) with y(k) = k; later ones overwrite.
    EXPECT_EQ(pixel(50, 5), ColorOfIndex(64 + 7));
    // Row 5 lies in the spans of samples 6 and 7, and the later one wins. Row 9 is reached by
    // sample 10 alone because no eleventh follows, and row 1 by samples 2 and 3.
    EXPECT_EQ(pixel(47, 9), ColorOfIndex(64 + 10));
    EXPECT_EQ(pixel(52, 1), ColorOfIndex(64 + 3));
    EXPECT_EQ(pixel(46, 5), kWhite);
    EXPECT_EQ(pixel(53, 5), kWhite);
    if (!c.flipped) {
      EXPECT_EQ(pixel(50, 11), kWhite);
    }
  }
}

}  // namespace
