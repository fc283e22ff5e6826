/*
 * Checks how amplitudes become one of 128 colour indices and how the colour legend is laid out,
 * labelled and painted. The index tests store a sample in the shared display trace, set the scale
 * or normalisation in the global plot state and read the index back; the plain and range cases
 * also go through the function that takes the value directly, which must agree. The legend tests
 * compare computed texts and sizes, then probe a painted bar for the colours of the active table.
 */
#include "display/ColorIndex.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "display/DisplayTrace.h"
#include "display/Palettes.h"
#include "state/DisplaySettings.h"
#include "state/ProgramFontState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

// Puts the value into the shared trace and lets the lookup fetch it from there. The index starts
// at -1, which is no colour, so a lookup that writes nothing is noticed.
int SampleIndex(float v, bool useRange = false, float max = 0, float min = 0) {
  DisplayTrace.DisplayTraceData[5] = v;
  int index = -1;
  GetSampleColorIndex(3, index, 3, useRange, max, min);  // element 3 + 3 - 1
  return index;
}

class ColorIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
};

// Each index covers 32 scaled units above the zero level, rounded down: 131 - 100 = 31 stays at
// 64, 32 gives 65, and -1 already gives 63. Results beyond 0 .. 127 are held at the ends, even for
// 1e30.
TEST_F(ColorIndexTest, PlainForm) {
  Plot.AmplitudeZeroLevel = 100;
  struct Case {
    float scale, v;
    int want;
  } cases[] = {
      {1, 100, 64},   {1, 131, 64},    {1, 132, 65},   {1, 99, 63},     {1, 68, 63},
      {1, 67, 62},    {1, 100 + 2047, 127}, {1, 100 - 2048, 0}, {1000, 103, 127}, {0, 5000, 64},
      {1, 1e30f, 127}, {1, -1e30f, 0},
  };
  for (const Case& c : cases) {
    Plot.PlotScale = c.scale;
    EXPECT_EQ(SampleIndex(c.v), c.want) << "scale " << c.scale << " v " << c.v;
    int value = -1;
    GetValueColorIndex(value, false, c.v, 0, 0);
    EXPECT_EQ(value, c.want) << "value form, scale " << c.scale << " v " << c.v;
  }
}

// The range form divides the range into 128 equal parts, so 25 of 0 .. 100 gives 32, and the upper
// end itself is held at 127.
TEST_F(ColorIndexTest, RangeAndNormalisedForms) {
  struct Case {
    float v;
    int want;
  } range[] = {{50, 64}, {100, 127}, {-5, 0}, {0, 0}, {25, 32}, {1e9f, 127}};
  for (const Case& c : range) {
    EXPECT_EQ(SampleIndex(c.v, true, 100, 0), c.want) << c.v;
    int value = -1;
    // This function takes the minimum before the maximum, the reverse of GetSampleColorIndex.
    GetValueColorIndex(value, true, c.v, 0, 100);
    EXPECT_EQ(value, c.want) << c.v;
  }
  // An empty range falls back to the scale.
  EXPECT_EQ(SampleIndex(32, true, 5, 5), 65);

  Plot.PlotTraceNormalize = true;
  Plot.PlotScaleNormalized = 1;
  Plot.AmplitudeZeroLevel = 10;
  DisplayTrace.DisplayNormalizationValue = 20;  // zero level 0.5 in normalised units
  // One normalised unit is 64 indices: (1.0 - 0.5) * 64 + 64 = 96.
  EXPECT_EQ(SampleIndex(0.5f), 64);
  EXPECT_EQ(SampleIndex(1.0f), 96);
  EXPECT_EQ(SampleIndex(-0.5f), 0);
  EXPECT_EQ(SampleIndex(1.5f), 127);
  DisplayTrace.DisplayNormalizationValue = 0;  // no divisor: the zero level is used as it is
  EXPECT_EQ(SampleIndex(10), 64);
}

TEST_F(ColorIndexTest, ThreeComponentColouringReadsThePolarisationTrace) {
  Plot.ThreeComponentMode = true;
  Plot.ThreeCompColored = true;
  Plot.PlotTraceNormalize = true;
  DisplayTrace.DisplayNormalizationValue = 4;
  // Polarisation value 64 is two steps of 32 above index 64. The -1000 in the display trace would
  // give 32, so 66 shows which buffer was read.
  StoredTraceBuffer(3)[5] = 64;
  // The normalised form does not apply: plain form on the polarisation value.
  EXPECT_EQ(SampleIndex(-1000), 66);
}

TEST_F(ColorIndexTest, LegendLayoutCaptionAndLabels) {
  // The header takes four lines of 12 plus 10 pixels. Eight colours then fill about 15 pixels, but
  // at height 200 only about 9, less than a line of text, and the label step doubles.
  const ColorBarLayout l = ComputeColorBarLayout(300, 12, 12);
  EXPECT_EQ(l.HeaderHeight, 58);
  EXPECT_EQ(l.LabelStep, 8);
  EXPECT_DOUBLE_EQ(l.PixelsPerColor, 242.0 / 128);
  EXPECT_EQ(ComputeColorBarLayout(200, 12, 12).LabelStep, 16);

  EXPECT_EQ(ColorBarCaption("AMPLITUDE"), "AMPLITUDE");
  Plot.AmplitudeUnit = "mV";
  EXPECT_EQ(ColorBarCaption("AMPLITUDE"), "mV");
  EXPECT_EQ(ColorBarCaption("VELOCITY"), "VELOCITY");
  EXPECT_EQ(ColorBarCaption("A caption much longer than twenty"), "A caption much longe");
  Plot.ManualColorBarSign = true;
  Plot.ManualColorBarSignText = "";
  EXPECT_EQ(ColorBarCaption("AMPLITUDE"), "");

  // A label is the lower edge of its colour, (i - 64) * 32 / scale, or (i - 64) / 64 / scale when
  // normalised: (32 - 64) * 32 / 100 gives "-10.2". The two ends are marked < and > because their
  // colours also hold everything beyond.
  struct Case {
    bool normalise;
    float scale;
    int i;
    const char* want;
  } cases[] = {
      {false, 1, 0, "<-2048"},       {false, 1, 128, ">2048"},   {false, 1, 64, "0"},
      {false, 100, 32, "-10.2"},     {false, 2, 96, "512"},      {false, 1000, 72, "0.26"},
      {false, 10000, 72, "0.026"},
      {false, 60000, 65, "0.0005"},  {true, 1, 96, "0.50"},      {true, 0.01f, 0, "<-100"},
      {true, 100, 80, "0.0025"},
  };
  for (const Case& c : cases) {
    Plot.PlotTraceNormalize = c.normalise;
    Plot.PlotScale = c.scale;
    Plot.PlotScaleNormalized = c.scale;
    EXPECT_EQ(ColorBarLabel(c.i), c.want) << c.normalise << " " << c.scale << " " << c.i;
  }
}

TEST_F(ColorIndexTest, LegendDrawsColoursTopToBottom) {
  TestApplication();
  CreateDefaultPalettes(false);
  const auto& rainbow = Palettes.PaletteList[1];
  SetDisplayColorTable(rainbow.Red, rainbow.Green, rainbow.Blue);
  QImage img(120, 300, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter painter(&img);
  QFont font("DejaVu Sans");
  font.setPixelSize(10);
  ProgramFonts.NumberFont.Font = font;  // the legend writes in the number font
  DrawColorBar(painter, QColor(200, 220, 240), 0, 0, 120, 300, "AMPLITUDE");
  painter.end();

  // Half the header lies above the bar. Probing at index + 0.5 hits the middle of a band, so
  // rounding cannot move the probe into a neighbour.
  const int hh = 4 * QFontMetrics(font).height() + 10;
  const double p = double(300 - hh) / 128;
  auto bandY = [&](int index) { return hh / 2 + int(std::nearbyint(p * (index + 0.5))); };
  EXPECT_EQ(img.pixelColor(20, bandY(0)), ColorOfIndex(0));
  EXPECT_EQ(img.pixelColor(20, bandY(64)), ColorOfIndex(64));
  EXPECT_EQ(img.pixelColor(20, bandY(127)), ColorOfIndex(127));
  EXPECT_EQ(img.pixelColor(0, bandY(64)), QColor(200, 220, 240)) << "the band starts one pixel in";
  EXPECT_EQ(img.pixelColor(119, 299), QColor(200, 220, 240));
  EXPECT_EQ(img.pixelColor(20, 1), QColor(200, 220, 240));
  // Labels in black beside the bar.
  bool ink = false;
  for (int y = 0; y < 300 && !ink; ++y)
    for (int x = 50; x < 120 && !ink; ++x) ink = img.pixelColor(x, y) == QColor(Qt::black);
  EXPECT_TRUE(ink);
}

}  // namespace
