// Isolines: the contour tracing against matplotlib's contour lines on an
// offscreen picture, and the cases of levels, cells and clipping.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "TransformTestSupport.h"
#include "processing/Isolines.h"
#include "state/DisplaySettings.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

class Isolines : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    Profile.NumberOfTraces = kTraces;
    Profile.NumberOfSamples = kSamples;
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
  }
  static constexpr int kTraces = 20, kSamples = 16;
  // No grid value on a level: where one is, the two tracers may differ by a
  // whole cell edge, and neither is wrong.
  static float Value(int i, int j) { return float(50 * std::sin((i + 0.37) / 3.0) * std::cos((j + 0.21) / 4.0) + 3); }

  static void FillGrid() {
    Transform.IsolineGrid.Resize(kTraces, kSamples);
    for (int i = 0; i < kTraces; ++i)
      for (int j = 0; j < kSamples; ++j) Transform.IsolineGrid.At(i, j) = Value(i, j);
  }

  // 10 pixels per unit along both axes, the whole picture as clip rectangle.
  static QImage Draw(const QRect& clip = QRect(0, 0, 200, 160)) {
    FillGrid();
    QImage image(200, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    PlotIsolines(p, "", 0, clip, 0, 0.1f, 0.1f, 15, 0, 19, 0);
    p.end();
    return image;
  }

  static std::vector<std::pair<int, int>> DarkPixels(const QImage& image) {
    std::vector<std::pair<int, int>> dark;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) dark.push_back({x, y});
    return dark;
  }
};

TEST_F(Isolines, DrawnLinesLieOnMatplotlibsContours) {
  Plot.IsolinesIncrementText = "20";
  Plot.IsolinesStartText = "-40";
  Plot.IsolinesEndText = "40";
  const std::vector<std::pair<int, int>> dark = DarkPixels(Draw());
  ASSERT_GT(dark.size(), 200u);
  std::vector<double> in{double(kTraces), double(kSamples), 5, -40, -20, 0, 20, 40};
  for (int i = 0; i < kTraces; ++i)
    for (int j = 0; j < kSamples; ++j) in.push_back(Value(i, j));
  in.push_back(double(dark.size()));
  for (const auto& [x, y] : dark) in.insert(in.end(), {x * 0.1, y * 0.1});
  const std::vector<double> distance = ttest::Transformed("contour", in);
  ASSERT_EQ(distance.size(), dark.size());
  for (size_t k = 0; k < dark.size(); ++k)
    EXPECT_LE(distance[k], 1.0) << "pixel " << dark[k].first << ", " << dark[k].second;
  EXPECT_EQ(Transform.IsolineGrid.Size1, 1);  // emptied after drawing
}

TEST_F(Isolines, NothingIsDrawnWithoutAPositiveIncrement) {
  for (const char* increment : {"", "0", "-5", "x"}) {
    Plot.IsolinesIncrementText = increment;
    EXPECT_TRUE(DarkPixels(Draw()).empty()) << increment;
  }
}

TEST_F(Isolines, LevelsRunFromStartToEnd) {
  EXPECT_EQ(IsolineLevels(0, 100, 25), (std::vector<double>{0, 25, 50, 75, 100}));
  EXPECT_EQ(IsolineLevels(0, 90, 25), (std::vector<double>{0, 25, 50, 75}));
  // Typed decimals: 0.7 / 0.1 is a little under 7 in binary, and the end is a level.
  EXPECT_EQ(IsolineLevels(0, 0.7, 0.1).size(), 8u);
  EXPECT_EQ(IsolineLevels(0, float(0.7), float(0.1)).size(), 8u);
  EXPECT_EQ(IsolineLevels(0, 0.69, 0.1).size(), 7u);
  EXPECT_TRUE(IsolineLevels(0, 100, 0).empty());
  // An end below the start: one level while the gap is under one increment.
  EXPECT_EQ(IsolineLevels(10, 5, 10), (std::vector<double>{10}));
  EXPECT_TRUE(IsolineLevels(10, 0, 10).empty());
  EXPECT_TRUE(IsolineLevels(10, -50, 10).empty());
}

TEST_F(Isolines, LevelsAtACellsCornerValues) {
  struct Case {
    const char* what;
    std::array<float, 4> corners;  // (0,0) (1,0) (0,1) (1,1)
    double level;
    bool traced;
  };
  for (const Case& c : {Case{"all corners on the level", {5, 5, 5, 5}, 5, false},
                        Case{"level along the smallest edge", {1, 1, 3, 3}, 1, false},
                        Case{"level along the largest edge", {1, 3, 1, 3}, 3, true},
                        Case{"level inside", {0, 10, 0, 10}, 5, true}}) {
    TTransformGrid<float> g;
    g.Resize(2, 2);
    g.At(0, 0) = c.corners[0], g.At(1, 0) = c.corners[1], g.At(0, 1) = c.corners[2], g.At(1, 1) = c.corners[3];
    int segments = 0;
    TraceContours(g, 0, 1, {c.level}, {0, 1}, {0, 1}, 1, 0, [&](int32_t, double, double, double, double) { ++segments; });
    EXPECT_EQ(segments > 0, c.traced) << c.what;
  }
}

TEST_F(Isolines, SegmentsLeavingTheClipRectangleAreNotDrawn) {
  Plot.IsolinesIncrementText = "20";
  Plot.IsolinesStartText = "-40";
  Plot.IsolinesEndText = "40";
  const QRect clip(50, 40, 100, 80);
  const std::vector<std::pair<int, int>> dark = DarkPixels(Draw(clip));
  ASSERT_FALSE(dark.empty());
  for (const auto& [x, y] : dark) EXPECT_TRUE(clip.contains(x, y)) << x << ", " << y;
}

// Labels need a label spacing of at least one; below that they are left out.
TEST_F(Isolines, LabelsOnlyWithAUsableSpacing) {
  Plot.IsolinesIncrementText = "20";
  Plot.IsolinesStartText = "-40";
  Plot.IsolinesEndText = "40";
  const QImage plain = Draw();
  Plot.ShowIsolineValues = true;
  Plot.IsolineValuesIncrementText = "0.3";
  EXPECT_EQ(Draw(), plain);
  Plot.IsolineValuesIncrementText = "20";
  EXPECT_NE(Draw(), plain);
}

}  // namespace
