// Drawing one cut window: palette, interpolation, the raster in the
// palettised surface, its AND composition and the contrast filters.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "display/Palettes.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGrid.h"
#include "support/TempFolder.h"
#include "volume3d/display/CutPlotter.h"

namespace {

// A grid of `values` columns (one value per column, the same in every row).
TCutPlotRequest GridOf(const std::vector<int32_t>& values, int rows) {
  EnsureCutGrids();
  Cut3D.CutColumns = int32_t(values.size());
  Cut3D.CutRows = rows;
  for (size_t c = 0; c < values.size(); ++c)
    for (int r = 1; r <= rows; ++r) CutGridAt(int32_t(c + 1), r) = values[c];
  TCutPlotRequest rq;
  rq.FileName = "CUBE.DAT";
  rq.Columns = int32_t(values.size());
  rq.Rows = rows;
  rq.HIncrement = rq.VIncrement = 1;
  rq.XStart = -0.5;
  rq.XEnd = rq.XStart + double(values.size());
  rq.YStart = -0.5;
  rq.YEnd = rq.YStart + rows;
  return rq;
}

class CutPlotterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    CreateDefaultPalettes(false);
    Plot.PlotShowAxis = false;
    Plot.PlotScale = 1;
    Plot.PlotAutoInterpolation = true;
    // The cube's header, as every load leaves it.
    Files.HeaderFileName = "CUBE.PAR";
    Profile.TraceIncrement = Profile.TimeIncrement = 1;
  }
  ScopedScriptedPrompter prompter;
  QImage image;
  TDIBSurface surface{1, 1};
};

TEST(CutPalette, EntryOneBlackZeroAndTwoToNineWhiteThenTheDisplayColours) {
  ResetProgramState();
  CreateDefaultPalettes(false);
  const TLogPalette256 p = Cut3DPaletteEntries();
  EXPECT_EQ(p.palEntry[1], (TPaletteEntry{0, 0, 0, 1}));
  for (int e : {0, 2, 5, 9}) EXPECT_EQ(p.palEntry[size_t(e)], (TPaletteEntry{255, 255, 255, 1})) << e;
  uint8_t r = 0, g = 0, b = 0;
  DisplayColorTableColor(64, r, g, b);
  EXPECT_EQ(p.palEntry[74], (TPaletteEntry{r, g, b, 1}));
}

TEST(CutInterpolation, FactorsAndTheSampleLimit) {
  EXPECT_EQ(CutInterpolationFactors(false, 900, 900, 10, 10, 10).H, 1);
  const TCutInterpolation f = CutInterpolationFactors(true, 400, 90000, 100, 3000, 3000);
  EXPECT_EQ(f.H, 4);
  EXPECT_EQ(f.V, 65000 / 3000);
  EXPECT_EQ(f.V, 21);
  const int32_t v[] = {0, 0, 8};
  float out[9] = {};
  StretchCutColumn(v, 2, 4, out);
  EXPECT_EQ(std::vector<float>(out + 1, out + 9), (std::vector<float>{0, 2, 4, 6, 8, 8, 8, 8}));
}

TEST_F(CutPlotterTest, FourfoldColumnsBlendTowardsTheNextColumnAndZeroIsEntry74) {
  TCutPlotRequest rq = GridOf({0, 800, 1600}, 2);
  // 13 pixels for 3 columns: interpolation factor 4.
  rq.BoxWidth = 16;
  rq.BoxHeight = 24;
  TCutPlotTarget target{image, surface};
  ASSERT_TRUE(Plot3DCutWindows(target, rq).Drawn);
  EXPECT_EQ(Cut3D.CutInterpolH, 4);
  ASSERT_EQ(surface.Width(), 13);
  std::vector<int> row;
  // The middle row lies inside the data (the top rows are the half row above it).
  for (int x = 0; x < 8; ++x) row.push_back(surface.SafeReadPixel(x, surface.Height() / 2));
  // Two columns repeat the first, the third shows it, three blend (200, 400,
  // 600 -> 64 + v / 32), then the second column itself.
  EXPECT_EQ(row, (std::vector<int>{74, 74, 74, 80, 86, 92, 99, 99 + 6}));
  // The picture shows the palette colour of each raster value (AND with white);
  // the frame runs round the data area.
  const TLogPalette256 p = Cut3DPaletteEntries();
  EXPECT_EQ(image.pixel(1, 10), qRgb(p.palEntry[74].peRed, p.palEntry[74].peGreen, p.palEntry[74].peBlue));
  EXPECT_EQ(image.pixel(0, 10), qRgb(0, 0, 0));
}

// The short path computes only the raster pixels the stretch shows; the
// window picture must equal the one drawn from fully prepared traces.
TEST_F(CutPlotterTest, TheShortPathDrawsWhatTheDisplayEnginePreparesEverywhere) {
  struct Case {
    const char* name;
    int columns, rows, boxWidth, boxHeight;
    bool rotated, contrast;
    int offsetX, offsetY;  // a later window of the windows mode
  };
  const Case cases[] = {
      {"stretched both ways", 5, 7, 40, 60, false, false, 0, 0},
      {"decimated both ways", 90, 70, 44, 34, false, false, 0, 0},
      {"larger than the window, odd ratios", 203, 157, 131, 97, false, false, 0, 0},
      {"quarter turn", 9, 6, 30, 50, true, false, 0, 0},
      {"quarter turn, decimated", 120, 80, 50, 37, true, false, 0, 0},
      {"a window right of and below the first", 77, 61, 40, 30, false, false, 17, 9},
      {"contrast stretching counts every pixel", 90, 70, 44, 34, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> values;
    for (int k = 0; k < c.columns; ++k) values.push_back((k * 7919) % 4001 - 2000);
    TCutPlotRequest rq = GridOf(values, c.rows);
    // Rows differ too, so the vertical stretch matters; a few values leave
    // the range of 16-bit amplitudes.
    for (int col = 1; col <= c.columns; ++col)
      for (int r = 1; r <= c.rows; ++r) CutGridAt(col, r) += 97 * r * (col % 3 - 1) + (col == 2 ? 90000 : 0);
    rq.BoxWidth = c.boxWidth;
    rq.BoxHeight = c.boxHeight;
    rq.ContrastStretching = c.contrast;
    Plot.PlotRotated90 = c.rotated;
    Plot.PlotScale = 3.7f;
    Plot.AmplitudeZeroLevel = 11.5f;
    Cut3D.WindowOffsetX = c.offsetX;
    Cut3D.WindowOffsetY = c.offsetY;
    std::vector<QImage> pictures;
    for (bool exact : {false, true}) {
      rq.ExactDisplayPath = exact;
      QImage picture(c.boxWidth + c.offsetX, c.boxHeight + c.offsetY, QImage::Format_RGB32);
      picture.fill(Qt::gray);
      rq.KeepPicture = c.offsetX > 0;
      TDIBSurface dib(1, 1);
      TCutPlotTarget target{picture, dib};
      ASSERT_TRUE(Plot3DCutWindows(target, rq).Drawn);
      pictures.push_back(picture);
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
  }
}

// A cut from 0 to 9 at 0.05 and 0 to 6 at 0.1 holds 181 columns and 61 rows:
// the steps are kept in single precision, and truncating 9 / 0.05 (just
// below 180) lost the last column, 6 / 0.1 the last row.
TEST_F(CutPlotterTest, ARangeOfWholeStepsKeepsItsLastColumnAndRow) {
  Plot.PlotAutoInterpolation = false;
  TCutPlotRequest rq = GridOf(std::vector<int32_t>(181, 800), 61);
  rq.HIncrement = double(0.05f);
  rq.VIncrement = double(0.1f);
  rq.XStart = rq.YStart = 0;
  rq.XEnd = 9;
  rq.YEnd = 6;
  rq.BoxWidth = 300;
  rq.BoxHeight = 200;
  TCutPlotTarget target{image, surface};
  ASSERT_TRUE(Plot3DCutWindows(target, rq).Drawn);
  EXPECT_EQ(surface.Width(), 181);
  EXPECT_EQ(surface.Height(), 61);
}

TEST_F(CutPlotterTest, DarkMarksUnderTheRasterStayVisible) {
  TCutPlotRequest rq = GridOf({0, 0}, 2);
  rq.BoxWidth = rq.BoxHeight = 24;
  image = QImage(20, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  rq.KeepPicture = true;
  TCutPlotTarget target{image, surface};
  const TCutPlotResult r = Plot3DCutWindows(target, rq);
  ASSERT_TRUE(r.Drawn);
  // The data area was filled white first, so it shows the raster's colour;
  // outside it the black stays.
  EXPECT_NE(image.pixel(5, 5), qRgb(0, 0, 0));
  image.setPixel(5, 5, qRgb(0, 0, 0));
  Plot3DCutWindows(target, rq);
  EXPECT_NE(image.pixel(5, 5), qRgb(0, 0, 0));
}

TEST_F(CutPlotterTest, AnEmptyFileNameDrawsNothingAndKeepsTheState) {
  TCutPlotRequest rq = GridOf({1, 2}, 2);
  rq.FileName.clear();
  rq.BoxWidth = rq.BoxHeight = 24;
  Cut3D.CutInterpolH = 3;
  TCutPlotTarget target{image, surface};
  EXPECT_FALSE(Plot3DCutWindows(target, rq).Drawn);
  EXPECT_TRUE(image.isNull());
  EXPECT_EQ(Cut3D.CutInterpolH, 3);
}

TEST_F(CutPlotterTest, RefusalsUseTheirTexts) {
  struct Case {
    int boxWidth, boxHeight;
    double xEnd;
    const char* message;
    const char* header = "CUBE.PAR";
    float traceIncrement = 1;
  };
  const Case cases[] = {
      {24, 4, 1.5, "window too small"},
      {24, 24, -0.6, "plot range <= 0"},
      {40000, 24, 1.5, "image size too big - max XScale-value: 0.80008"},
      {24, 24, 1.5, "no profile loaded", ""},
      {24, 24, 1.5, "traceincrement <= 0 in parameterfile CUBE.PAR", "CUBE.PAR", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    prompter->shown.clear();
    Files.HeaderFileName = c.header;
    Profile.TraceIncrement = c.traceIncrement;
    TCutPlotRequest rq = GridOf({1, 2}, 2);
    rq.BoxWidth = c.boxWidth;
    rq.BoxHeight = c.boxHeight;
    rq.XEnd = c.xEnd;
    TCutPlotTarget target{image, surface};
    EXPECT_FALSE(Plot3DCutWindows(target, rq).Drawn);
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, c.message);
  }
}

// Wiggle mode draws every n-th column as a trace at its own position over the
// background and stretches no raster over it; 5 columns in 100 pixels sit at
// x = 10, 30, .., 90.
TEST_F(CutPlotterTest, WiggleModeDrawsEveryNthColumnAsATrace) {
  TCutPlotRequest rq = GridOf({0, 0, 0, 0, 0}, 20);
  rq.BoxWidth = 104;
  rq.BoxHeight = 64;
  Plot.PlotMode = "Wigglemode";
  Plot.PlotShowWiggle = true;
  Plot.WiggleFillMode = 100;
  Plot.WiggleColor = 0;  // black
  Plot.BackgroundColor = 0xFFFFFF;
  Plot.PlotNthTrace = 2;
  TCutPlotTarget target{image, surface};
  ASSERT_TRUE(Plot3DCutWindows(target, rq).Drawn);
  EXPECT_EQ(Cut3D.CutInterpolH, 1);
  const int y = 30;
  std::vector<int> dark;
  for (int x = 1; x < 99; ++x)
    if (qGray(image.pixel(x, y)) < 128) dark.push_back(x);
  EXPECT_EQ(dark, (std::vector<int>{10, 50, 90}));
}

// The overlay switches of the request reach the picture.
TEST_F(CutPlotterTest, TheSymbolFileIsDrawnOnlyWhenNamed) {
  const auto folder = UniqueTempPath("cutsymbols");
  std::filesystem::create_directories(folder);
  const std::string symbols = (folder / "a.sym").string();
  std::ofstream(symbols) << "2\n1\n2 10 0\n**\n";
  TCutPlotRequest rq = GridOf({0, 0, 0, 0, 0}, 20);
  rq.BoxWidth = 104;
  rq.BoxHeight = 64;
  Volume3D.Show3DSlices = true;
  Volume3D.Show3DXCuts = Volume3D.Show3DYCuts = false;
  std::vector<QImage> pictures;
  for (const std::string& name : {std::string(), symbols}) {
    rq.SymbolFileName = name;
    QImage picture;
    TCutPlotTarget target{picture, surface};
    ASSERT_TRUE(Plot3DCutWindows(target, rq).Drawn);
    pictures.push_back(picture);
  }
  int differing = 0;
  for (int y = 0; y < pictures[0].height(); ++y)
    for (int x = 0; x < pictures[0].width(); ++x) differing += pictures[0].pixel(x, y) != pictures[1].pixel(x, y);
  EXPECT_GT(differing, 10);
}

TEST(ContrastFilters, StretchingAndEqualization) {
  // A raster using only 40..60, two of each; 255 is no data and stays.
  std::vector<uint8_t> raster;
  for (int v = 40; v <= 60; ++v) raster.insert(raster.end(), 2, uint8_t(v));
  raster.push_back(255);
  std::vector<uint8_t> stretched = raster;
  ContrastStretchIndexRaster(stretched);
  EXPECT_EQ(stretched[0], 40);
  EXPECT_EQ(stretched[2 * 5], 72);
  for (int v = 54; v <= 60; ++v) EXPECT_EQ(stretched[size_t(2 * (v - 40))], 127) << v;
  EXPECT_EQ(stretched.back(), 255);
  std::vector<uint8_t> equalized = raster;
  EqualizeIndexRaster(equalized);
  // Even frequencies spread evenly over 40..60: the last value keeps 60.
  EXPECT_EQ(equalized[size_t(2 * 20)], 60);
  EXPECT_EQ(equalized[0], 41);
  EXPECT_EQ(equalized.back(), 255);
}

TEST(DistortionFree, ARangeOfOneHundredByFiftyInASquareArea) {
  double xEnd = 100, yEnd = 50;
  DistortionFreeRange(0, xEnd, 0, yEnd, 400, 400);
  EXPECT_DOUBLE_EQ(xEnd, 100);
  EXPECT_DOUBLE_EQ(yEnd, 100);
  double flatEnd = 5;
  DistortionFreeRange(0, xEnd, 5, flatEnd, 400, 400);
  EXPECT_DOUBLE_EQ(flatEnd, 5);
}

}  // namespace
