// The zone mask of the f-k and 2D-Walsh filters: regions against matplotlib's
// point-in-polygon test, the taper band, and the cases the labelling must get right.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TransformTestSupport.h"
#include "processing/FilterZoneMask.h"
#include "state/EditValueTable.h"
#include "state/ProgramState.h"

namespace {

using Polygon = std::vector<std::pair<int, int>>;

// Closed by repeating the first vertex, as the filter steps do.
int32_t SetPolygon(const Polygon& p) {
  int32_t n = 0;
  for (const auto& [x, y] : p) {
    ++n;
    EditValueTable.EditValueExtraColumns[1][size_t(n)] = x;
    EditValueTable.EditValueExtraColumns[2][size_t(n)] = y;
  }
  ++n;
  EditValueTable.EditValueExtraColumns[1][size_t(n)] = p[0].first;
  EditValueTable.EditValueExtraColumns[2][size_t(n)] = p[0].second;
  EditValueTable.EditValueCount = n;
  return n;
}

double DistanceToOutline(const Polygon& p, double x, double y) {
  double best = 1e9;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto [ax, ay] = p[i];
    const auto [bx, by] = p[(i + 1) % p.size()];
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    best = std::min(best, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
  }
  return best;
}

uint8_t Weight(int x, int y) { return Transform.FKFilterArray.At(x, y); }

class FilterZoneMask : public testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
};

// Cells more than a cell and a half from the outline: the selected side 255,
// the other 0, with matplotlib deciding which side a cell is on.
TEST_F(FilterZoneMask, RegionsAwayFromTheOutlineFollowThePointInPolygonTest) {
  const int nk = 24, nf = 20;
  const std::vector<std::pair<const char*, Polygon>> polygons = {
      {"triangle", {{3, 3}, {21, 6}, {9, 18}}},
      {"crossing itself", {{2, 2}, {20, 17}, {20, 2}, {2, 17}}},
      {"concave", {{2, 2}, {22, 2}, {22, 18}, {12, 6}, {2, 18}}},
  };
  for (const auto& [name, polygon] : polygons) {
    std::vector<double> in{double(nk), double(nf), double(polygon.size())};
    for (const auto& [x, y] : polygon) in.insert(in.end(), {double(x), double(y)});
    const std::vector<double> inside = ttest::Transformed("inside", in);
    ASSERT_EQ(inside.size(), size_t(nk * nf)) << name;
    for (bool selectInside : {true, false}) {
      const int32_t n = SetPolygon(polygon);
      BuildFilterZoneMask(nk, nf, kZoneTaperNone, 3, 3, selectInside, 255, n);
      int checked = 0;
      for (int x = 1; x <= nk; ++x)
        for (int y = 1; y <= nf; ++y) {
          if (DistanceToOutline(polygon, x, y) < 1.5) continue;
          const bool in = inside[size_t((x - 1) * nf + (y - 1))] != 0;
          EXPECT_EQ(Weight(x, y), in == selectInside ? 255 : 0) << name << " at " << x << ", " << y;
          ++checked;
        }
      EXPECT_GT(checked, 100) << name;
    }
  }
}

// Regions alternate at every crossing: the centre of a five-pointed star is
// outside, its points inside.
TEST_F(FilterZoneMask, AStarsCentreIsOutsideAndItsPointsInside) {
  Polygon star;
  for (int k = 0; k < 5; ++k) {
    const double a = std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
    star.push_back({int(std::lround(20 + 17 * std::cos(a))), int(std::lround(20 + 17 * std::sin(a)))});
  }
  BuildFilterZoneMask(40, 40, kZoneTaperNone, 1, 1, true, 255, SetPolygon(star));
  EXPECT_EQ(Weight(20, 20), 0);
  EXPECT_EQ(Weight(20, 20 + 12), 255);  // along the first point
  EXPECT_EQ(Weight(1, 1), 0);
}

TEST_F(FilterZoneMask, LinearTaperFallsOffOverTheHalfWidthOnTheRejectedSide) {
  const int32_t n = SetPolygon({{5, 5}, {25, 5}, {25, 20}, {5, 20}});
  BuildFilterZoneMask(30, 26, kZoneTaperLinear, 3, 3, true, 255, n);
  const int expected[] = {255, 170, 85, 0, 0};
  for (int d = 0; d <= 4; ++d) {
    EXPECT_EQ(Weight(15, 5 - d), expected[d]) << "below the bottom edge, " << d;
    EXPECT_EQ(Weight(25 + d, 12), expected[d]) << "right of the right edge, " << d;
  }
  EXPECT_EQ(Weight(15, 12), 255);
  EXPECT_EQ(Weight(5, 5), 255);  // a vertex belongs to the zone
  // Around a vertex the band is elliptic: one cell off both axes.
  EXPECT_EQ(Weight(4, 4), int(std::nearbyint(255 * (1 - std::sqrt(2.0) / 3))));
}

TEST_F(FilterZoneMask, TaperShapes) {
  struct Case {
    int32_t type;
    float d, expected;
  };
  const float h = 0.5f * 255;  // both cosine tapers at d = 0.5
  for (const Case& c : {Case{kZoneTaperLinear, 0.25f, 191.25f}, Case{kZoneTaperHanning, 0.5f, h},
                        Case{kZoneTaperHanningSquared, 0.5f, h}, Case{kZoneTaperHanning, 0.0f, 255},
                        Case{kZoneTaperHanningSquared, 1.0f, 0}, Case{kZoneTaperHanning, 1.4f, 0},
                        Case{kZoneTaperHanningSquared, 1.8f, 0}, Case{kZoneTaperLinear, 1.2f, 0}}) {
    EXPECT_NEAR(ZoneTaperValue(c.type, c.d, 255), c.expected, 1e-3) << c.type << " at " << c.d;
  }
  // Nothing beyond the half-width: the cosine tapers leave no second ring.
  const int32_t n = SetPolygon({{5, 5}, {25, 5}, {25, 20}, {5, 20}});
  BuildFilterZoneMask(30, 26, kZoneTaperHanning, 2, 2, true, 255, n);
  EXPECT_GT(Weight(15, 4), 0);
  for (int y = 0; y <= 2; ++y) EXPECT_EQ(Weight(15, y), 0) << y;
}

TEST_F(FilterZoneMask, HalfWidthsBelowOneCountAsOne) {
  const Polygon p = {{4, 4}, {16, 6}, {10, 14}};
  BuildFilterZoneMask(20, 18, kZoneTaperLinear, 1, 1, false, 255, SetPolygon(p));
  const std::vector<uint8_t> one = Transform.FKFilterArray.Values;
  for (int w : {0, -3}) {
    BuildFilterZoneMask(20, 18, kZoneTaperLinear, w, w, false, 255, SetPolygon(p));
    EXPECT_EQ(Transform.FKFilterArray.Values, one) << w;
  }
}

TEST_F(FilterZoneMask, AnEnclosedSingleCellGetsNoWeight) {
  const Polygon square = {{2, 2}, {4, 2}, {4, 4}, {2, 4}};
  for (bool selectInside : {true, false}) {
    BuildFilterZoneMask(8, 8, kZoneTaperNone, 2, 2, selectInside, 255, SetPolygon(square));
    EXPECT_EQ(Weight(3, 3), 0) << selectInside;
    EXPECT_EQ(Weight(2, 3), 255);
    EXPECT_EQ(Weight(7, 7), selectInside ? 0 : 255);
  }
}

// Without a taper the mask still holds weights only: 255 and 0.
TEST_F(FilterZoneMask, TheUntaperedMaskHoldsOnlyFullAndZeroWeights) {
  BuildFilterZoneMask(20, 18, kZoneTaperNone, 1, 1, true, 255, SetPolygon({{4, 4}, {16, 6}, {10, 14}}));
  for (uint8_t v : Transform.FKFilterArray.Values) EXPECT_TRUE(v == 0 || v == 255) << int(v);
  EXPECT_EQ(Transform.FKFilterArray.Size1, 22);
  EXPECT_EQ(Transform.FKFilterArray.Size2, 20);
}

}  // namespace
