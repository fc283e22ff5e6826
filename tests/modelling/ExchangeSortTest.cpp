#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "ModellingFixture.h"
#include "modelling/model/ExchangeSort.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/raster/RasterizeModel.h"
#include "state/ModellingWindowState.h"

using namespace mtest;

namespace {

std::vector<int> FastOrder(const std::vector<float>& keys) {
  ExchangeSorter sorter;
  std::vector<int> order(keys.size());
  sorter.Order(keys.data(), int(keys.size()), order.data());
  return order;
}

std::vector<int> LiteralOrder(const std::vector<float>& keys) {
  std::vector<int> order(keys.size());
  ExchangeSortOrderLiteral(keys.data(), int(keys.size()), order.data());
  return order;
}

// Many ties among few values is where the order of the double loop is its own.
TEST(ExchangeSort, SameOrderAsTheDoubleLoopOnManyTies) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 20000; ++trial) {
    const int n = 1 + int(random() % 60);
    const int values = 1 + int(random() % 6);
    std::vector<float> keys(static_cast<size_t>(n));
    for (float& k : keys) k = float(random() % values) - 2;
    ASSERT_EQ(FastOrder(keys), LiteralOrder(keys)) << "trial " << trial;
  }
}

// The boundary list of a column: 501 slots, most of them undefined, some
// defined boundaries meeting at one depth.
TEST(ExchangeSort, SameOrderOnBoundaryListsWithCoincidentBoundaries) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<float> keys(kMaxModelLayers + 1, kUndefinedDepth);
    const int defined = 1 + int(random() % 40);
    for (int i = 0; i < defined; ++i) keys[1 + random() % kMaxModelLayers] = float(random() % 8) * 2.5f;
    ASSERT_EQ(FastOrder(keys), LiteralOrder(keys)) << "trial " << trial;
  }
}

TEST(ExchangeSort, NanAndSignedZerosFollowTheDoubleLoop) {
  const std::vector<std::vector<float>> cases = {
      {3, NAN, 1, 2, NAN, 0},
      {0.0f, -0.0f, 0.0f, -1, -0.0f},
      {5},
      {},
  };
  for (const auto& keys : cases) EXPECT_EQ(FastOrder(keys), LiteralOrder(keys));
}

// The first item of each key after the double loop: the one that survives
// when equal keys are dropped after sorting.
std::vector<int> LiteralFirsts(const std::vector<double>& keys) {
  std::vector<int> order(keys.size()), firsts;
  ExchangeSortOrderLiteral(keys.data(), int(keys.size()), order.data());
  for (size_t i = 0; i < order.size(); ++i)
    if (i == 0 || keys[size_t(order[i - 1])] < keys[size_t(order[i])]) firsts.push_back(order[i]);
  return firsts;
}

std::vector<int> FastFirsts(const std::vector<double>& keys) {
  std::vector<int> firsts;
  ExchangeSorter().FirstOfEachKey(keys.data(), int(keys.size()), firsts);
  return firsts;
}

TEST(ExchangeSort, FirstOfEachKeyIsTheDoubleLoopsFirst) {
  std::mt19937 random(5);
  for (int trial = 0; trial < 20000; ++trial) {
    const int n = int(random() % 70);
    const int values = 1 + int(random() % 8);
    std::vector<double> keys(static_cast<size_t>(n));
    for (double& k : keys) k = double(random() % values) * 0.5;
    ASSERT_EQ(FastFirsts(keys), LiteralFirsts(keys)) << "trial " << trial;
  }
  // Receivers of shots: the same positions again and again, in long regular
  // runs, some shots reversed and some positions missing.
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<double> keys;
    const int shots = 5 + int(random() % 30), receivers = 5 + int(random() % 40);
    for (int s = 0; s < shots; ++s)
      for (int r = 0; r < receivers; ++r) {
        const int at = s % 3 == 1 ? receivers - 1 - r : r;
        if (random() % 7 != 0) keys.push_back(100.0 + at * 2.5);
      }
    ASSERT_EQ(FastFirsts(keys), LiteralFirsts(keys)) << "trial " << trial;
  }
  const std::vector<std::vector<double>> cases = {{}, {4}, {2, 2, 2}, {3, NAN, 1, 1, NAN, 0}};
  for (const auto& keys : cases) EXPECT_EQ(FastFirsts(keys), LiteralFirsts(keys));
}

class CoincidentBoundaries : public ModellingTest {};

// An object's two halves share their end points: at those columns both
// boundaries have one depth, and the raster walks them in the double loop's order.
TEST_F(CoincidentBoundaries, ObjectEndsAreWalkedInTheDoubleLoopsOrder) {
  ModellingWindow.LengthEdit = "10";
  ModellingWindow.WidthEdit = "4";
  SetLayer(1, {{0, 0}, {100, 0}});
  SetLayer(2, {{0, 30}, {100, 30}});
  int32_t layer = 2;
  for (int kind : {3, 4, 2, 1}) CreateObjectLayers(kind, layer, float(20 * kind), 15);
  SetLayer(20, {{0, 15}, {100, 15}});  // through every object's ends
  for (float x : {15.0f, 25.0f, 34.0f, 45.0f, 60.0f, 65.0f, 70.0f, 75.0f, 80.0f, 85.0f}) {
    TBoundaryList list;
    BoundaryDepthsAt(Model(), x, list);
    std::vector<float> bySlot(kMaxModelLayers + 1);
    for (int i = 0; i <= kMaxModelLayers; ++i) bySlot[size_t(list.Slots[size_t(i)])] = list.Depths[size_t(i)];
    EXPECT_EQ(list.Slots, LiteralOrder(bySlot)) << x;
  }
}

}  // namespace
