#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "ModellingFixture.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/window/ModelDrawing.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "core/FileNaming.h"
#include "display/ColorIndex.h"
#include "display/Palettes.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ModelParameters.h"
#include "state/PaletteState.h"
#include "state/LayerCodes.h"
#include "state/ProgramFontState.h"
#include "support/TestApplication.h"

namespace {

using mtest::ModellingTest;

class ModelDrawingTest : public ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
    ProgramFonts.SymbolFont.Font = QFont("DejaVu Sans", 10);
    ModellingWindowState& w = ModellingWindow;
    w.ModelXMin = w.ModelPlotXMin = 0;
    w.ModelXMax = w.ModelPlotXMax = 100;
    w.ModelZMin = w.ModelPlotZMin = 0;
    w.ModelZMax = w.ModelPlotZMax = 50;
    w.VerticalAxisLabelWidth = 20;
    w.HorizontalAxisLabelHeight = 10;
    Plot.PlotShowAxis = true;
  }
  // 200 x 100 plot pixels: 0.5 units per pixel both ways.
  QImage Draw() {
    QImage image(220, 110, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_TRUE(PlotModelImage(image, false));
    return image;
  }
  static bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
  static bool IsBlack(QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; }
};

TEST_F(ModelDrawingTest, AllZeroBoundsTouchNothing) {
  ModellingWindowState& w = ModellingWindow;
  w.ModelXMin = w.ModelXMax = w.ModelZMin = w.ModelZMax = 0;
  SetLayer(2, {{0, 1}, {5, 2}});
  QImage image(50, 40, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const QImage before = image.copy();
  EXPECT_FALSE(PlotModelImage(image, true));
  EXPECT_EQ(image, before);
  EXPECT_EQ(Model().Layers[1].PointCount, 0);  // the surface is not fixed either
}

TEST_F(ModelDrawingTest, TheCurrentLayerIsRedOthersBlackAndTheMarginsWhite) {
  SetLayer(2, {{10, 20}, {90, 20}});
  SetLayer(3, {{10, 40}, {90, 40}});
  LayerModels.CurrentLayer = 3;
  const QImage image = Draw();
  // Layer 2 at row 10 + 40, layer 3 at row 10 + 80; x 50 at column 20 + 100.
  EXPECT_TRUE(IsBlack(image.pixel(120, 50)));
  EXPECT_TRUE(IsRed(image.pixel(120, 90)));
  // Layer 1 follows the model surface and is then cut away with the top margin.
  EXPECT_EQ(Model().Layers[1].PointCount, 2);
  // Only the axes are drawn into the margins: a layer running through them
  // leaves no trace there.
  SetLayer(4, {{-40, -6}, {140, -6}, {140, 30}});
  const QImage crossing = Draw();
  for (int x = 0; x < 220; ++x)
    for (int y = 0; y < 10; ++y) ASSERT_EQ(crossing.pixel(x, y), image.pixel(x, y)) << x << "," << y;
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(crossing.pixel(x, y), image.pixel(x, y)) << x << "," << y;
  // The plot area was cleared before drawing.
  EXPECT_EQ(image.pixel(60, 70), qRgb(255, 255, 255));
}

TEST_F(ModelDrawingTest, AxesAreDrawnIntoTheMarginsWhenShown) {
  ModellingWindow.VerticalAxisLabelWidth = 40;
  ModellingWindow.HorizontalAxisLabelHeight = 30;
  QImage image(300, 200, QImage::Format_RGB32);
  ASSERT_TRUE(PlotModelImage(image, false));
  auto inked = [&image](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
  };
  EXPECT_GT(inked(40, 300, 0, 30), 0);  // distance axis on top
  EXPECT_GT(inked(0, 40, 30, 200), 0);  // depth axis on the left
}

TEST_F(ModelDrawingTest, CoverageBarGreysFollowTheCounts) {
  EXPECT_EQ(CoverageGrey(0, 8), 255);
  EXPECT_EQ(CoverageGrey(8, 8), 0);
  EXPECT_EQ(CoverageGrey(4, 8), 128);  // 127.5 to even
  EXPECT_EQ(CoverageGrey(5, 0), 255);
  const auto report = project_.root() / "MODEL" / "ADAPTATION.REP";
  std::ofstream(report, std::ios::binary) << "adaptation of layer 3\r\nposition   coverage\r\n"
                                          << "20 8\r\n50 0\r\n80 4\r\nend\r\n90 8\r\n";
  std::vector<TCoverageRow> rows;
  ASSERT_TRUE(ReadCoverageRows(report.string(), rows));
  ASSERT_EQ(rows.size(), 3u);  // stops at the first line that is no row
  ModellingWindow.AdaptActualReflectorDown = true;
  ModelRecords.RayRasterParameters.DeltaX = 0;
  const QImage image = Draw();
  // Bar rows 110 - 20 = 90 .. 101, clipped by the image at 109; x 20 at column 60.
  EXPECT_EQ(image.pixel(30, 95), qRgb(0, 0, 0));        // up to x 20: the greatest count
  EXPECT_EQ(image.pixel(100, 95), qRgb(255, 255, 255));  // 20..50: none
  EXPECT_EQ(image.pixel(150, 95), qRgb(128, 128, 128));  // 50..80: half
  EXPECT_EQ(image.pixel(200, 95), qRgb(255, 255, 255));  // beyond the last row: no bar
  // All counts 0: no bar.
  std::ofstream(report, std::ios::binary | std::ios::trunc) << "position coverage\r\n20 0\r\n";
  const QImage empty = Draw();
  EXPECT_EQ(empty.pixel(30, 95), qRgb(255, 255, 255));
}

TEST_F(ModelDrawingTest, AdditionalModelsAreDottedInTheirLayerColours) {
  SetLayer(2, {{0, 25}, {100, 25}});
  ModelRecords.ModelParameters = {};
  ModellingWindow.FileNameEdit = "SECOND";
  ASSERT_TRUE(SaveCurrentModel());
  Model().Layers[2].PointCount = 0;
  LayerCodes.LayerColors[1] = 0x0000FF;  // red in 0x00BBGGRR
  ModellingWindow.AdditionalModelFiles = {ModelPath("SECOND.MOD").string()};
  ModellingWindow.showadditionalmodel = true;
  const QImage image = Draw();
  int red = 0, gaps = 0;
  for (int x = 20; x < 220; ++x) {
    const QRgb c = image.pixel(x, 60);
    if (IsRed(c)) ++red;
    else if (c == qRgb(255, 255, 255)) ++gaps;
  }
  EXPECT_GT(red, 40);
  EXPECT_GT(gaps, 40);  // dotted
}

TEST_F(ModelDrawingTest, MarkersFollowTheSymbolFontAndTheViewSwitches) {
  SetLayer(2, {{50, 25}});
  LayerModels.CurrentLayer = 1;
  auto countDark = [](const QImage& image) {
    int n = 0;
    for (int y = 30; y < 90; ++y)
      for (int x = 90; x < 150; ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  };
  const QImage thin = Draw();
  EXPECT_GT(countDark(thin), 0);
  EXPECT_TRUE(IsBlack(thin.pixel(120, 60)));  // the centre of the x

  ProgramFonts.SymbolFont.Font.setBold(true);
  const QImage bold = Draw();
  EXPECT_GT(countDark(bold), countDark(thin));

  ModellingWindow.showmodelpoints = false;
  EXPECT_EQ(countDark(Draw()), 0);  // a single point makes no line
}

TEST_F(ModelDrawingTest, LabelsNearTheEdgesMoveInsideThePlot) {
  ModellingWindow.showmodelpoints = false;
  ModellingWindow.showmodellayers = false;
  ModellingWindow.showmodelparameters = true;
  SetLayer(2, {{0, 10, 1234}, {100, 10, 5678}});
  const QImage image = Draw();
  ModellingWindow.showmodelparameters = false;
  const QImage bare = Draw();
  // Something was written right of the left margin and left of the right edge.
  auto darkIn = [](const QImage& drawn, int x0, int x1) {
    int n = 0;
    for (int y = 20; y < 60; ++y)
      for (int x = x0; x < x1; ++x) n += qGray(drawn.pixel(x, y)) < 128;
    return n;
  };
  EXPECT_GT(darkIn(image, 20, 50), 0);
  EXPECT_GT(darkIn(image, 190, 220), 0);
  // The left margin holds the depth axis alone.
  EXPECT_EQ(darkIn(image, 0, 20), darkIn(bare, 0, 20));
}

TEST_F(ModelDrawingTest, PointsOutsideTheBoundsGoWithAWarningWhenAsked) {
  SetLayer(2, {{10, 20}, {150, 20}, {90, 20}});
  QImage image(220, 110, QImage::Format_RGB32);
  EXPECT_TRUE(PlotModelImage(image, true));
  EXPECT_EQ(Model().Layers[2].PointCount, 2);
  EXPECT_TRUE(prompter_->sawText("some layerpoints are out of model bounds - these points have been omitted"));
}

}  // namespace

namespace {

// The drawing skips the layer sorts when every layer is strictly increasing
// in x; on such a model (with a point at (0, 0), which the descending sort
// treats apart) the sorts leave every point where it was.
TEST_F(ModelDrawingTest, SortingAStrictlyIncreasingModelChangesNothing) {
  SetLayer(2, {{0, 0, 1}, {5, 3, 2}, {9, 1, 3}});
  SetLayer(3, {{-4, 2, 1}, {0, 0, 2}, {7, 7, 3}});
  ASSERT_TRUE(ModelLayersStrictlyIncreasing(Model()));
  const auto before = std::make_unique<TLayerModel>(Model());
  ExtrapolateLayers(false, false, false, 1, 1, 1, 1, 0, 0, 100, 50);
  for (int layer = 2; layer <= 3; ++layer)
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(Model().Layers[layer].Points[i].X, before->Layers[layer].Points[i].X);
      EXPECT_EQ(Model().Layers[layer].Points[i].Parameter[1], before->Layers[layer].Points[i].Parameter[1]);
    }
  // A tie or a step back needs the sorts: the drawing orders and thins it.
  SetLayer(4, {{5, 1}, {2, 1}, {2, 3}});
  EXPECT_FALSE(ModelLayersStrictlyIncreasing(Model()));
  Draw();
  EXPECT_EQ(Model().Layers[4].PointCount, 2);
  EXPECT_FLOAT_EQ(Model().Layers[4].Points[1].X, 2);
}

}  // namespace

namespace {

// Overlays of the model image: 1D models, tomography rays and the raster of
// the raster view behind the model.
class ModelOverlayTest : public ModelDrawingTest {
 protected:
  std::string WriteText(const std::string& name, const std::string& text) {
    const auto path = project_.root() / "ASCII" / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  static bool IsWhite(QRgb c) { return c == qRgb(255, 255, 255); }
};

TEST_F(ModelOverlayTest, OneDModelsMarkAndLabelTheirOddRowsInTheLayerColours) {
  // Rows 1, 3, 5 (layer tops) at 0, 10, 30 m; rows 2 and 4 at 8 and 24 m.
  const std::string file = WriteText("ONE.VEL", "one\r\nm/ns\r\n50 0\r\n0 0.1\r\n8 0.1\r\n10 0.12\r\n24 0.12\r\n30 0.15\r\n");
  LayerCodes.LayerColors[2] = 0x00FF00;  // green in 0x00BBGGRR
  LayerCodes.LayerColors[3] = 0xFF0000;  // blue
  ModellingWindow.show1Dmodels = true;
  ModellingWindow.OneDModelFiles = {file, (project_.root() / "ASCII" / "MISSING.VEL").string()};
  const QImage image = Draw();
  // x 50 at column 120; depth z at row 10 + 2z.
  EXPECT_EQ(image.pixel(120, 30), qRgb(0, 255, 0));  // row 3 takes layer colour 2
  EXPECT_EQ(image.pixel(120, 70), qRgb(0, 0, 255));  // row 5 takes layer colour 3
  EXPECT_TRUE(IsWhite(image.pixel(120, 26)));        // even rows are not marked
  EXPECT_TRUE(IsWhite(image.pixel(120, 58)));
  int text = 0;  // the velocity written right of the marker
  for (int y = 30; y < 48; ++y)
    for (int x = 130; x < 200; ++x) text += !IsWhite(image.pixel(x, y));
  EXPECT_GT(text, 10);
  // A missing file is told by the reader and the others are still drawn.
  EXPECT_TRUE(prompter_->sawText("1D-velocityfile " + ModellingWindow.OneDModelFiles[1] +
                                  " not found - velocities set to 0"));
  ModellingWindow.show1Dmodels = false;
  EXPECT_TRUE(IsWhite(Draw().pixel(120, 30)));
}

TEST_F(ModelOverlayTest, TomographyRaysEveryStepThInFileOrder) {
  // Three horizontal rays at y 10, 20, 30 (rows 30, 50, 70), 80 m in 800 ns.
  ModellingWindow.TomographyDataFileName =
      WriteText("RAYS.TOM", "800 1 10 10 0 90 10 0\r\n\r\n800 1 10 20 0 90 20 0\r\n800 1 10 30 0 90 30 0\r\n");
  GlobalSettings.ModellingSecondCoordinate = 0;  // "y-coord."
  ModelRecords.TomographyParameters.ShowNthRay = 2;
  TModelPictureTargets rays;
  rays.DrawTomographyData = true;
  QImage image(220, 110, QImage::Format_RGB32);
  ASSERT_TRUE(PlotModelImage(image, false, rays));
  EXPECT_TRUE(IsBlack(image.pixel(120, 30)));
  EXPECT_TRUE(IsWhite(image.pixel(120, 50)));  // ray 1 is not a multiple of 2
  EXPECT_TRUE(IsBlack(image.pixel(120, 70)));
  // Without the request no ray is drawn.
  ASSERT_TRUE(PlotModelImage(image, false));
  EXPECT_TRUE(IsWhite(image.pixel(120, 30)));

  // Coloured, with the limits the wrong way round: both become 0 and every
  // ray takes the first colour.
  TTomographyParameters& t = ModelRecords.TomographyParameters;
  t.RayMinVelocity = 0.2f;
  t.RayMaxVelocity = 0.05f;
  t.ShowNthRay = 1;
  ModellingWindow.ShowColorRays = true;
  ASSERT_TRUE(PlotModelImage(image, false, rays));
  EXPECT_EQ(t.RayMinVelocity, 0);
  EXPECT_EQ(t.RayMaxVelocity, 0);
  for (int row : {30, 50, 70}) EXPECT_EQ(image.pixel(120, row), ColorOfIndex(0).rgb()) << row;

  // "only shot/rec.": markers at both ends, no line between them.
  ModellingWindow.ShowOnlyShotRec = true;
  ProgramFonts.SymbolFont.Color = 0x0000FF;  // red
  ASSERT_TRUE(PlotModelImage(image, false, rays));
  EXPECT_TRUE(IsWhite(image.pixel(120, 30)));
  EXPECT_TRUE(IsRed(image.pixel(40, 30)));   // source x 10
  EXPECT_TRUE(IsRed(image.pixel(200, 30)));  // receiver x 90
}

TEST_F(ModelOverlayTest, RayColoursFollowTheApparentVelocity) {
  struct Case {
    double v, min, scale;
    int index;
  } cases[] = {{5, 0, 1, 5},     {2.5, 0, 1, 2},   {3.5, 0, 1, 4},  {0.5, 1, 1, 0},
               {900, 0, 1, 127}, {5, 0, 0, 0},     {5, 0, -1, 0},   {0.15, 0.1, 0.001, 50}};
  for (const Case& c : cases)
    EXPECT_EQ(TomographyRayColorIndex(c.v, c.min, c.scale), ColorIndexBase + c.index) << c.v << " " << c.scale;

  // Seismic models take their times in ms: 80 m in 800 ms is 100 m/s.
  ModellingWindow.TomographyDataFileName = WriteText("SEIS.TOM", "800 1 10 10 0 90 10 0\r\n");
  Model().WaveType = 11;
  ModelRecords.TomographyParameters.RayMinVelocity = 0;
  ModelRecords.TomographyParameters.RayMaxVelocity = 128;  // one per colour
  ModellingWindow.ShowColorRays = true;
  TModelPictureTargets rays;
  rays.DrawTomographyData = true;
  QImage image(220, 110, QImage::Format_RGB32);
  ASSERT_TRUE(PlotModelImage(image, false, rays));
  EXPECT_EQ(image.pixel(120, 30), ColorOfIndex(100).rgb());
}

TEST_F(ModelOverlayTest, TheRasterViewPlotsSlotSevenBehindTheModel) {
  // 11 traces 10 m apart and 51 samples of 1 over the model's 100 x 50.
  vtest::TraceFileOptions o;
  o.formatCode = 1;
  o.traceCount = 11;
  o.sampleCount = 51;
  o.sample = [](int t, int s) { return float(t <= 5 ? -100 : 100) + float(s % 2); };
  const auto raster = project_.rawData() / "RASTER.DAT";
  ASSERT_TRUE(vtest::WriteProfileTraces(raster, o));
  Profile.TraceIncrement = 10;
  Profile.ProfileStart = 0;
  Profile.StartTime = 0;
  Profile.TimeIncrement = 1;
  Files.HeaderFileName = HeaderFileNameFromDataName(raster.string());
  Files.OutputHeaderFileName = Files.HeaderFileName;
  WriteParameterFile(false);
  // What the 2D window had before the plot.
  Profile = ProfileState{};
  Profile.NumberOfTraces = 77;
  Files.HeaderFileName = "PRIMARY.PAR";
  const DisplaySettings plotBefore = Plot;
  SetLayer(2, {{0, 25}, {100, 25}});
  LayerModels.CurrentLayer = 1;

  CreateDefaultPalettes(false);
  const TColorPaletteRecord& palette = Palettes.PaletteList[3];
  SetDisplayColorTable(palette.Red, palette.Green, palette.Blue);
  Files.DataFileNames[7] = raster.string();
  const QImage bare = Draw();
  EXPECT_TRUE(IsWhite(bare.pixel(60, 80)));  // the view is off
  ModellingWindow.showadditionalrasterfile = true;
  ModellingWindow.ShowColorBars = true;
  QImage legend(100, 300, QImage::Format_RGB32);
  legend.fill(Qt::white);
  TModelPictureTargets targets;
  targets.ColorBars = &legend;
  QImage image(220, 110, QImage::Format_RGB32);
  ASSERT_TRUE(PlotModelImage(image, false, targets));
  // Left and right halves take the two ends of the colour scale.
  const QRgb left = image.pixel(60, 80), right = image.pixel(180, 80);
  EXPECT_FALSE(IsWhite(left));
  EXPECT_FALSE(IsWhite(right));
  EXPECT_NE(left, right);
  EXPECT_TRUE(IsBlack(image.pixel(120, 60)));  // the model is drawn over the raster
  for (int y = 0; y < 110; ++y) ASSERT_EQ(image.pixel(5, y), bare.pixel(5, y)) << y;  // margins as before
  int coloured = 0;
  for (int y = 0; y < legend.height(); ++y) coloured += !IsWhite(legend.pixel(15, y));
  EXPECT_GT(coloured, 100);
  // The 2D window's profile and settings are as they were.
  EXPECT_EQ(Profile.NumberOfTraces, 77);
  EXPECT_EQ(Files.HeaderFileName, "PRIMARY.PAR");
  EXPECT_EQ(Files.DataFileNames[7], raster.string());
  EXPECT_EQ(Plot.PlotManualScaling, plotBefore.PlotManualScaling);
  EXPECT_EQ(Plot.PlotShowAxis, plotBefore.PlotShowAxis);
  // An empty slot 7 draws nothing behind the model.
  Files.DataFileNames[7].clear();
  ASSERT_TRUE(PlotModelImage(image, false, targets));
  EXPECT_TRUE(IsWhite(image.pixel(60, 80)));
}

TEST_F(ModelOverlayTest, TheWindowPaletteTakesTheColourTableIntoEntriesTenTo245) {
  for (int k = 0; k <= 128; ++k)
    for (int c : {TDisplayColorTable::Red, TDisplayColorTable::Green, TDisplayColorTable::Blue})
      Palettes.DisplayColorTable.Rows[size_t(c)][size_t(k)] = uint8_t(k + (c == TDisplayColorTable::Red ? 0 : c == TDisplayColorTable::Green ? 1 : 2));
  const TLogPalette256 pal = ModellingAppPaletteEntries();
  for (int i : {0, 9, 246, 255}) EXPECT_EQ(pal.palEntry[size_t(i)], (TPaletteEntry{255, 255, 255, 1})) << i;
  EXPECT_EQ(pal.palEntry[10], (TPaletteEntry{0, 1, 2, 1}));
  EXPECT_EQ(pal.palEntry[138], (TPaletteEntry{128, 129, 130, 1}));
}

}  // namespace
