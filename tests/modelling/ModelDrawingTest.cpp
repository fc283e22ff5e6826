#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "ModellingFixture.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/window/ModelDrawing.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "state/DisplaySettings.h"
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
