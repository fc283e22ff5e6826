#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "ModellingFixture.h"
#include "modelling/model/ExchangeSort.h"
#include "modelling/window/TomographyDataCommands.h"

using namespace mtest;

namespace {

class TomographyDataCommandsTest : public ModellingTest {
 protected:
  // One line per receiver: time, code, source x/y/z, receiver x/y/z.
  std::string WriteData(const std::vector<std::array<double, 8>>& lines, bool blankLines = false) {
    const std::string name = (project_.root() / "ASCII" / "DATA.TOM").string();
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    for (const auto& v : lines) {
      for (double x : v) out << x << ' ';
      out << "\r\n";
      if (blankLines) out << "\r\n  \r\n";
    }
    return name;
  }
  static std::array<double, 8> Receiver(double x, double y, double z) { return {10, 1, 0, 0, 0, x, y, z}; }
};

TEST_F(TomographyDataCommandsTest, ThinningKeepsEveryStepthDistinctPosition) {
  struct Case {
    int distinct, copies, points, first;
  } cases[] = {{600, 1, 200, 3}, {250, 1, 250, 1}, {251, 1, 125, 2}, {250, 3, 250, 1}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    std::vector<std::pair<double, double>> receivers;
    // Descending, so that the order is the sort's doing.
    for (int copy = 0; copy < c.copies; ++copy)
      for (int i = c.distinct; i >= 1; --i) receivers.emplace_back(i * 0.5, i);
    const auto points = TopographyReceiverPoints(receivers);
    ASSERT_EQ(int(points.size()), c.points) << c.distinct;
    EXPECT_DOUBLE_EQ(points[0].first, c.first * 0.5) << c.distinct;
    for (size_t k = 1; k < points.size(); ++k) EXPECT_LT(points[k - 1].first, points[k].first);
  }
  EXPECT_TRUE(TopographyReceiverPoints({}).empty());
}

// Two receivers at one x: the one the exchange sort puts first gives the
// point, which is neither simply the first nor the last in the file.
TEST_F(TomographyDataCommandsTest, EqualPositionsKeepTheExchangeSortsFirst) {
  std::mt19937 random(3);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<std::pair<double, double>> receivers;
    const int n = 2 + int(random() % 40);
    for (int i = 0; i < n; ++i) receivers.emplace_back(double(random() % 6), double(i));
    std::vector<double> keys;
    for (const auto& r : receivers) keys.push_back(r.first);
    std::vector<int> order(keys.size());
    ExchangeSortOrderLiteral(keys.data(), int(keys.size()), order.data());
    std::vector<std::pair<double, double>> expected;
    for (int i : order)
      if (expected.empty() || expected.back().first != receivers[size_t(i)].first)
        expected.push_back(receivers[size_t(i)]);
    ASSERT_EQ(TopographyReceiverPoints(receivers), expected) << trial;
  }
  // The smallest case: the sort swaps the first x = 1 (z 0) with x = 0 at the
  // end, so the second x = 1 (z 1) comes first.
  const auto points = TopographyReceiverPoints({{1, 0}, {1, 1}, {0, 2}});
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].second, 1);
}

TEST_F(TomographyDataCommandsTest, ReceiversReadWithTheVerticalCoordinateChosen) {
  const std::string name = WriteData({Receiver(5, 7, 9), Receiver(1, 2, 3)}, true);
  std::vector<std::pair<double, double>> receivers;
  ASSERT_TRUE(ReadTopographyReceivers(name, false, true, receivers));
  EXPECT_EQ(receivers, (std::vector<std::pair<double, double>>{{5, 7}, {1, 2}}));  // blank lines skipped
  ASSERT_TRUE(ReadTopographyReceivers(name, false, false, receivers));
  EXPECT_EQ(receivers[0].second, 9);
  ASSERT_TRUE(ReadTopographyReceivers(name, true, true, receivers));  // 3D: always z
  EXPECT_EQ(receivers[0].second, 9);
  EXPECT_FALSE(ReadTopographyReceivers((project_.root() / "none.tom").string(), false, true, receivers));

  // A line that is not eight numbers ends the data.
  std::ofstream(name, std::ios::app) << "1 2 3\r\n10 1 0 0 0 8 8 8\r\n";
  ASSERT_TRUE(ReadTopographyReceivers(name, false, false, receivers));
  EXPECT_EQ(receivers.size(), 2u);
}

TEST_F(TomographyDataCommandsTest, ExtentsOfSourcesAndReceivers) {
  const std::string name = WriteData({{10, 1, -5, 1, 2, 20, 3, 4}, {10, 1, 0, -2, 8, 40, 6, -1}});
  TTomographyDataExtents e;
  ASSERT_TRUE(TomographyDataExtents(name, false, false, e));
  EXPECT_EQ(e.XMin, -5);
  EXPECT_EQ(e.XMax, 40);
  EXPECT_EQ(e.ZMin, -1);
  EXPECT_EQ(e.ZMax, 8);
  // "y-coord." in 2D: the z bounds come from the y columns and y counts as 0.
  ASSERT_TRUE(TomographyDataExtents(name, false, true, e));
  EXPECT_EQ(e.ZMin, -2);
  EXPECT_EQ(e.ZMax, 6);
  EXPECT_EQ(e.YMin, 0);
  EXPECT_EQ(e.YMax, 0);
  ASSERT_TRUE(TomographyDataExtents(name, true, true, e));
  EXPECT_EQ(e.YMin, -2);
  EXPECT_EQ(e.ZMax, 8);
}

TEST_F(TomographyDataCommandsTest, TheTopographyTakesItsParametersFromTheSurfaceBefore) {
  SetLayer(1, {{0, 0, 4, 1, 0, 0.5f}, {100, 0, 8, 1, 0, 1.5f}});
  SetLayer(2, {{0, 50}, {100, 50}});
  LayerModels.NewPointTemplate = MakePoint({0, 0, 99, 99, 99});
  LayerModels.CurrentLayer = 2;
  ASSERT_TRUE(SetTopographyLayer({{-10, 1}, {25, 2}, {150, 3}}));
  const TLayerSlot& top = Model().Layers[1];
  ASSERT_EQ(top.PointCount, 3);
  EXPECT_EQ(LayerModels.CurrentLayer, 1);
  EXPECT_FLOAT_EQ(top.Points[1].Parameter[1], 4);    // only a right neighbour
  EXPECT_FLOAT_EQ(top.Points[2].Parameter[1], 5);    // a quarter of the way
  EXPECT_FLOAT_EQ(top.Points[2].Gradient[1], 0.75f);
  EXPECT_FLOAT_EQ(top.Points[3].Parameter[1], 8);    // only a left neighbour
  EXPECT_FLOAT_EQ(top.Points[2].Z, 2);
  EXPECT_EQ(Model().Layers[2].PointCount, 2);
  // No points: layer 1 stays.
  ASSERT_TRUE(SetTopographyLayer({}));
  EXPECT_EQ(Model().Layers[1].PointCount, 3);
}

}  // namespace
