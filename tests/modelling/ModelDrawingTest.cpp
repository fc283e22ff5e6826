#include <gtest/gtest.h>

#include <QImage>

#include "ModellingFixture.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/window/ModelDrawing.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "state/DisplaySettings.h"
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
  for (int x = 0; x < 220; x += 7) EXPECT_EQ(image.pixel(x, 5), qRgb(255, 255, 255)) << x;
  for (int y = 0; y < 110; y += 7) EXPECT_EQ(image.pixel(5, y), qRgb(255, 255, 255)) << y;
  // The plot area was cleared before drawing.
  EXPECT_EQ(image.pixel(60, 70), qRgb(255, 255, 255));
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
  // Something was written right of the left margin and left of the right edge.
  auto darkIn = [&](int x0, int x1) {
    int n = 0;
    for (int y = 20; y < 60; ++y)
      for (int x = x0; x < x1; ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  };
  EXPECT_GT(darkIn(20, 50), 0);
  EXPECT_GT(darkIn(190, 220), 0);
  EXPECT_EQ(darkIn(0, 20), 0);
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
