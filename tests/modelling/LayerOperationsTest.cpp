#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "ModellingFixture.h"
#include "core/TextRoutines.h"
#include "modelling/ModellingServices.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/model/LayerTable.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"

using namespace mtest;

namespace {

// Stops at PointCount, so values left behind the count do not show up here; tests that care about
// them look at Points directly.
std::vector<float> Xs(const TLayerSlot& s) {
  std::vector<float> x;
  for (int j = 1; j <= s.PointCount; ++j) x.push_back(s.Points[j].X);
  return x;
}

// Parameter 1 serves as a name tag for points that share the same x, which makes their order after
// sorting visible.
std::vector<float> P1s(const TLayerSlot& s) {
  std::vector<float> p;
  for (int j = 1; j <= s.PointCount; ++j) p.push_back(s.Points[j].Parameter[1]);
  return p;
}

// What the windows were asked to do.
class RecordingServices : public ModellingWindowServices {
 public:
  std::vector<std::string> calls;
  // Handed out as object table rows: row1 for row 1, row2 for any other row number.
  TLayerPoint row1, row2;
  void ShowModelTable() override { calls.push_back("show table"); }
  void ActualizeStringGrid1(bool reset) override { calls.push_back(reset ? "grid reset" : "grid"); }
  void GetParametersFromStringGrid1(bool show) override { calls.push_back(show ? "take shown" : "take"); }
  // Copies the parameters and gradients alone, so the position already in p survives the call.
  void ReadObjectTableRow(int row, TLayerPoint& p) override {
    calls.push_back("row " + std::to_string(row));
    const TLayerPoint& from = row == 1 ? row1 : row2;
    p.Parameter = from.Parameter;
    p.Gradient = from.Gradient;
  }
  void PlotModelWindow(bool, bool, bool, bool) override { calls.push_back("plot"); }
};

class LayerOperationsTest : public ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    // The operations reach the window through one global pointer. The previous one is kept and put
    // back in TearDown, because services_ dies with the fixture and the pointer would otherwise
    // dangle.
    before_ = SetModellingWindowServices(&services_);
  }
  void TearDown() override { SetModellingWindowServices(before_); }
  RecordingServices services_;
  ModellingWindowServices* before_ = nullptr;
};

TEST_F(LayerOperationsTest, PointOrderFollowsTheExchangeSortWithItsQuirks) {
  // Descending: a point at (0, 0) outside layer 1 never gives way once it
  // holds a place; in layer 1 the order is plainly descending.
  SetLayer(1, {{3, 1}, {0, 0}, {5, 1}});
  SetLayer(2, {{3, 1}, {0, 0}, {5, 1}});
  // The first argument is the layer to start from, so this call sorts layer 2 as well. There 3, 0,
  // 5 first becomes 5, 0, 3 when 5 takes the first place; the 3 would then displace the 0, but the
  // point at (0, 0) stays put.
  SortLayerPoints(1, -1);
  EXPECT_EQ(Xs(Model().Layers[1]), (std::vector<float>{5, 3, 0}));
  EXPECT_EQ(Xs(Model().Layers[2]), (std::vector<float>{5, 0, 3}));

  // Equal positions end neither kept nor reversed: 2a, 2b, 1 gives 1, 2b, 2a.
  SetLayer(3, {{2, 0, 10}, {2, 0, 20}, {1, 0, 30}});
  // Place 1 is compared with each later place: 2b is not smaller, 1 is, so 1 and 2a trade places
  // and 2a lands behind 2b.
  SortLayerPoints(3, 1);
  EXPECT_EQ(P1s(Model().Layers[3]), (std::vector<float>{30, 20, 10}));
  // Layers before the first one and other directions are left alone.
  SetLayer(4, {{2, 0}, {1, 0}});
  SortLayerPoints(5, 1);
  SortLayerPoints(1, 0);
  EXPECT_EQ(Xs(Model().Layers[4]), (std::vector<float>{2, 1}));

  // The first of equal positions after sorting survives: 4, 2a, 2b, 2c, 1
  // sorts to 1, 2b, 2c, 2a, 4.
  SetLayer(5, {{4, 0, 1}, {2, 0, 2}, {2, 0, 3}, {2, 0, 4}, {1, 0, 5}});
  RemoveDuplicateLayerPoints();
  EXPECT_EQ(Xs(Model().Layers[5]), (std::vector<float>{1, 2, 4}));
  EXPECT_EQ(P1s(Model().Layers[5]), (std::vector<float>{5, 3, 1}));
  // Five points shrank to three, and the places given up are cleared rather than left with old
  // values.
  EXPECT_EQ(Model().Layers[5].Points[4].X, 0);

  // The drawing's plain ordering: 5, 1, 3, 3 becomes 1, 3, 5.
  SetLayer(6, {{5, 0}, {1, 0}, {3, 0}, {3, 0}});
  // With the first flag false no end points are added, so what remains is the ordering and the
  // removal of the second 3.
  ExtrapolateLayers(false, false, false, 1, 1, 1, 1, 0, 0, 10, 10);
  EXPECT_EQ(Xs(Model().Layers[6]), (std::vector<float>{1, 3, 5}));
}

TEST_F(LayerOperationsTest, PointSearchesTakeTheFirstOfEquallyNearPoints) {
  // Points 2 and 4 share x 2, and points 1 and 3 both lie 2 away from (2, 0) while 2 and 4 lie 5
  // away. These ties decide the expected indices: the lower index wins. "Left of" includes a point
  // exactly at x, "right of" does not.
  SetLayer(2, {{0, 0}, {2, 5}, {4, 0}, {2, -5}});
  struct Case {
    const char* what;
    void (*find)(float, float, int32_t, int32_t&);
    float x, z;
    int32_t layer, index;
  };
  const Case cases[] = {
      {"left of at a point's x: that point", FindLayerPointLeftOf, 2, 0, 2, 2},
      {"right of at a point's x: the next right", FindLayerPointRightOf, 2, 0, 2, 3},
      {"left of left of all", FindLayerPointLeftOf, -1, 0, 2, 0},
      {"right of right of all", FindLayerPointRightOf, 4, 0, 2, 0},
      {"nearest: equal distances, the first", FindNearestLayerPoint, 2, 0, 2, 1},
      {"nearest by distance", FindNearestLayerPoint, 3.9f, 0.5f, 2, 3},
      {"empty layer", FindNearestLayerPoint, 0, 0, 3, 0},
      {"no such layer", FindNearestLayerPoint, 0, 0, 501, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that an expected 0 proves the search wrote its "nothing found" result.
    int32_t index = -1;
    c.find(c.x, c.z, c.layer, index);
    EXPECT_EQ(index, c.index) << c.what;
  }
  LayerModels.CurrentLayer = 0;
  FindLastUsedLayer();
  EXPECT_EQ(LayerModels.CurrentLayer, 2);
}

TEST_F(LayerOperationsTest, EditingPointsOfTheCurrentLayer) {
  LayerModels.CurrentLayer = 3;
  // New points take their parameters and Y from this template, while x and z come from the call.
  LayerModels.NewPointTemplate = MakePoint({0, 0, 6, 1, 0.5f});
  LayerModels.NewPointTemplate.Y = 2;
  ModellingWindow.SetChangeBox = 0;
  // The last two flags ask for the grid refresh and the plot. The second edit leaves them off,
  // which is why just one "grid" and one "plot" are recorded for two edits.
  EditLayerPoint(5, 7, false, true, true);
  EditLayerPoint(1, 2, false, false, false);
  const TLayerSlot& s = Model().Layers[3];
  ASSERT_EQ(s.PointCount, 2);
  // The point at x 5 stays first although x 1 came later: adding appends and does not sort.
  EXPECT_EQ(s.Points[1].X, 5);
  EXPECT_EQ(s.Points[1].Y, 2);
  EXPECT_EQ(s.Points[2].Parameter[1], 6);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"grid", "plot"}));

  ModellingWindow.SetChangeBox = 1;  // "change p."
  // The position both picks the point and gives its new place. Point 2 at (1, 2) is about 1 away
  // and point 1 at (5, 7) more than 5, so point 2 moves and keeps its parameter 6.
  EditLayerPoint(1.2f, 3, false, false, false);
  EXPECT_EQ(s.Points[2].X, 1.2f);
  EXPECT_EQ(s.Points[2].Parameter[1], 6);
  ModellingWindow.SetChangeBox = 2;  // "remove p. "
  // Removes point 1; the point behind it moves down to index 1 and its old place is cleared.
  EditLayerPoint(5, 7, false, false, false);
  ASSERT_EQ(s.PointCount, 1);
  EXPECT_EQ(s.Points[1].X, 1.2f);
  EXPECT_EQ(s.Points[2].X, 0);

  // Table parameters first: the point table is taken, then row 1 of the object table.
  services_.calls.clear();
  services_.row1.Parameter[1] = 9;
  ModellingWindow.SetChangeBox = 0;
  EditLayerPoint(8, 8, true, false, false);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"take shown", "row 1"}));
  EXPECT_EQ(s.Points[2].Parameter[1], 9);

  // A full layer refuses another point.
  TLayerSlot& full = Model().Layers[4];
  // Setting the count alone is enough to make the layer full; the points themselves stay blank.
  full.PointCount = kMaxLayerPoints;
  LayerModels.CurrentLayer = 4;
  EditLayerPoint(1, 1, false, false, false);
  EXPECT_EQ(full.PointCount, kMaxLayerPoints);
  EXPECT_TRUE(prompter_->sawText("max.number of 250 layerpoints reached"));
  // Moving or removing on an empty layer, or without a current layer, changes nothing.
  LayerModels.CurrentLayer = 9;
  ModellingWindow.SetChangeBox = 2;
  EditLayerPoint(1, 1, false, false, false);
  EXPECT_EQ(Model().Layers[9].PointCount, 0);
  LayerModels.CurrentLayer = 0;
  ModellingWindow.SetChangeBox = 0;
  EditLayerPoint(1, 1, false, false, false);
  EXPECT_EQ(Model().Layers[0].PointCount, 0);
}

TEST_F(LayerOperationsTest, AveragingAndRunningMean) {
  TLayerSlot& s = SetLayer(2, {{1, 1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 70}});
  s.Points[2].Extra = 42;
  // Groups of three give x 2 from 1, 2, 3 and x 5 from 4, 5, 6. The seventh point is left over and
  // is averaged over itself alone, so it keeps z 70. Parameter 1 of the first group is (1 + 0 + 0)
  // / 3.
  AverageLayerPoints(s, 3);
  ASSERT_EQ(s.PointCount, 3);
  EXPECT_EQ(Xs(s), (std::vector<float>{2, 5, 7}));
  EXPECT_FLOAT_EQ(s.Points[1].Parameter[1], 1.0f / 3);
  EXPECT_EQ(s.Points[3].Z, 70);
  EXPECT_EQ(s.Points[2].Extra, 42);  // the point keeps its own Extra
  EXPECT_EQ(s.Points[4].X, 0);

  TLayerSlot& t = SetLayer(3, {{0, 3}, {1, 6}, {2, 9}, {3, 0}});
  // A window of one point leaves the depths as they are.
  SmoothLayerDepths(t, 1);
  EXPECT_EQ(t.Points[2].Z, 6);
  // Each mean uses the already smoothed left neighbour. From 3, 6, 9, 0 the results are (3 + 6) /
  // 2 = 4.5, then (4.5 + 6 + 9) / 3 = 6.5, then 15.5 / 3 = 5.17, then 5.17 / 2 = 2.58. The two
  // ends divide by 2 because they have one neighbour.
  SmoothLayerDepths(t, 2);  // a window of three, running in place
  EXPECT_FLOAT_EQ(t.Points[1].Z, 4.5f);
  EXPECT_FLOAT_EQ(t.Points[2].Z, (4.5f + 6 + 9) / 3);
  EXPECT_FLOAT_EQ(t.Points[3].Z, (6.5f + 9 + 0) / 3);
  EXPECT_FLOAT_EQ(t.Points[4].Z, (5.1666667f + 0) / 2);
}

TEST_F(LayerOperationsTest, ObjectsMakeTwoBoundaries) {
  services_.row1.Parameter[1] = 25;
  services_.row2.Parameter[1] = 4;
  ModellingWindow.LengthEdit = "10";
  ModellingWindow.WidthEdit = "4";
  ModellingWindow.SlopeEdit = "0";

  int32_t layer = 1;
  // The layer number goes in as the last one used and comes back raised by two. The length 10 is
  // the radius. The upper half runs from right to left over the top at z 10, the lower half back
  // from left to right through z 30, so depth grows downwards and the two boundaries join at both
  // ends.
  CreateObjectLayers(1, layer, 50, 20);  // circle
  EXPECT_EQ(layer, 3);
  const TLayerSlot& up = Model().Layers[2];
  const TLayerSlot& down = Model().Layers[3];
  ASSERT_EQ(up.PointCount, 11);
  ASSERT_EQ(down.PointCount, 11);
  EXPECT_NEAR(up.Points[1].X, 60, 1e-4);
  EXPECT_NEAR(up.Points[1].Z, 20, 1e-4);
  EXPECT_NEAR(up.Points[6].X, 50, 1e-3);
  EXPECT_NEAR(up.Points[6].Z, 10, 1e-3);
  EXPECT_NEAR(up.Points[11].X, 40, 1e-3);
  EXPECT_NEAR(down.Points[1].X, 40, 1e-3);
  EXPECT_NEAR(down.Points[6].Z, 30, 1e-3);
  EXPECT_NEAR(down.Points[11].X, 60, 1e-3);
  EXPECT_NEAR(down.Points[11].Z, 20, 1e-3);
  EXPECT_EQ(up.Points[4].Parameter[1], 25);
  EXPECT_EQ(down.Points[4].Parameter[1], 4);
  EXPECT_EQ(LayerModels.ObjectInsideParameters.Parameter[1], 25);
  EXPECT_EQ(LayerModels.ObjectBelowParameters.Parameter[1], 4);
  // The shown table is taken back before row 2 is read, that is, between the first boundary and
  // the second.
  EXPECT_EQ(services_.calls,
            (std::vector<std::string>{"row 1", "grid reset", "take shown", "row 2", "grid reset"}));

  layer = 10;
  // Here the length is the half extent, so x runs from -10 to 10 in steps of 2, while the width 4
  // is the full thickness, 2 to each side. The rectangle and triangle below take the length as the
  // full extent, -5 to 5.
  CreateObjectLayers(4, layer, 0, 0);  // lens
  const TLayerSlot& lens = Model().Layers[11];
  ASSERT_EQ(lens.PointCount, 11);
  for (int j = 1; j <= 11; ++j) EXPECT_FLOAT_EQ(lens.Points[j].X, -10 + 2 * (j - 1));
  EXPECT_FLOAT_EQ(lens.Points[6].Z, -2);
  EXPECT_FLOAT_EQ(Model().Layers[12].Points[6].Z, 2);
  EXPECT_FLOAT_EQ(lens.Points[1].Z, 0);
  EXPECT_FLOAT_EQ(lens.Points[11].Z, 0);

  layer = 20;
  // The corners sit 0.1 inside the ends, so x keeps rising along the boundary instead of repeating
  // at the vertical sides.
  CreateObjectLayers(2, layer, 0, 0);  // rectangle, slope 0
  const TLayerSlot& rect = Model().Layers[21];
  EXPECT_EQ(Xs(rect), (std::vector<float>{-5, -4.9f, 4.9f, 5}));
  EXPECT_FLOAT_EQ(rect.Points[2].Z, -2);
  EXPECT_FLOAT_EQ(Model().Layers[22].Points[3].Z, 2);

  layer = 30;
  CreateObjectLayers(3, layer, 0, 0);  // triangle: apex twice
  const TLayerSlot& tri = Model().Layers[31];
  EXPECT_EQ(Xs(tri), (std::vector<float>{-5, 0, 0, 5}));
  EXPECT_FLOAT_EQ(tri.Points[3].Z, -2);

  // The last two slots can be filled; one slot short is refused.
  layer = 498;
  CreateObjectLayers(3, layer, 0, 0);
  EXPECT_EQ(layer, 500);
  // Two slots are needed: 499 + 2 would be 501, past the last slot 500. The number stays unchanged
  // on refusal.
  layer = 499;
  CreateObjectLayers(3, layer, 0, 0);
  EXPECT_EQ(layer, 499);
  EXPECT_TRUE(prompter_->sawText("max. number of layeres reached"));

  struct Refusal {
    int32_t kind;
    const char* length;
    const char* width;
    const char* message;
  };
  // An empty text and a lone "-" count as 0 and meet the size check, unlike "ten" further down,
  // which throws.
  const Refusal refusals[] = {
      {1, "0", "4", "radius <= 0 - please change"},
      {2, "10", "", "length and/or width <= 0 - please change"},
      {3, "-", "4", "length and/or width <= 0 - please change"},
      {4, "10", "0", "length/width <= 0 - please change"},
  };
  for (const Refusal& r : refusals) {
    ModellingWindow.LengthEdit = r.length;
    ModellingWindow.WidthEdit = r.width;
    layer = 100;
    // Two of the rows expect the same text, so a message left from the row before would hide a
    // missing one.
    prompter_->clear();
    CreateObjectLayers(r.kind, layer, 0, 0);
    EXPECT_EQ(layer, 100);
    EXPECT_TRUE(prompter_->sawText(r.message)) << r.message;
    EXPECT_EQ(Model().Layers[101].PointCount, 0);
  }
  // A size that is no number stops before anything changes.
  ModellingWindow.LengthEdit = "ten";
  EXPECT_THROW(CreateObjectLayers(1, layer, 0, 0), ConversionError);
  EXPECT_EQ(Model().Layers[101].PointCount, 0);
  // "layer" only refreshes the table.
  services_.calls.clear();
  CreateObjectLayers(0, layer, 0, 0);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"grid reset"}));
}

TEST_F(LayerOperationsTest, TopographyAddedAndRemovedGivesTheDepthsBack) {
  TLayerModel& m = Model();
  m.Topography = 1;
  // Bounds this wide keep the first two shifts from being clipped, which the exact return of the
  // depths depends on.
  m.ZMin = -100;
  m.ZMax = 100;
  SetLayer(1, {{0, 2}, {10, 4}, {20, 0}});
  SetLayer(2, {{-5, 10}, {5, 10}, {15, 12}, {25, 20}});
  // The surface is 3 at x 5 and 4 at x 10. Beyond its right end the slope of -0.4 per unit goes
  // on, giving -2 at x 25, whereas x -5 left of it gets no shift.
  ApplyTopographyToLayers(1);
  const TLayerSlot& s = m.Layers[2];
  // The surface positions 10 (inside the layer) were added; 0 and 20 too.
  EXPECT_EQ(Xs(s), (std::vector<float>{-5, 0, 5, 10, 15, 20, 25}));
  EXPECT_FLOAT_EQ(s.Points[1].Z, 10);       // left of the surface: not shifted
  EXPECT_FLOAT_EQ(s.Points[3].Z, 10 + 3);   // surface 3 at x 5
  EXPECT_FLOAT_EQ(s.Points[4].Z, 11 + 4);   // inserted at 10 with depth 11
  EXPECT_FLOAT_EQ(s.Points[7].Z, 20 - 2);   // last point: the last segment continued
  // Takes the same surface off again. The inserted points stay, so index 7 is still the point at x
  // 25.
  ApplyTopographyToLayers(-1);
  EXPECT_FLOAT_EQ(s.Points[3].Z, 10);
  EXPECT_FLOAT_EQ(s.Points[5].Z, 12);
  EXPECT_FLOAT_EQ(s.Points[7].Z, 20);
  // Held to the model's depth bounds; nothing without the topography flag.
  m.ZMax = 12;
  // The last point would reach 18 and is held at 12. A clipped depth is lost: taking the
  // topography off afterwards could not bring back 20.
  ApplyTopographyToLayers(1);
  EXPECT_FLOAT_EQ(s.Points[7].Z, 12);
  m.Topography = 0;
  ApplyTopographyToLayers(1);
  EXPECT_FLOAT_EQ(s.Points[3].Z, 12);
}

TEST_F(LayerOperationsTest, SurfaceLayerFollowsTheModelBoundsWithoutTopography) {
  FixTopLayerToModelBounds(-10, 30, 2, true);
  EXPECT_EQ(Xs(Model().Layers[1]), (std::vector<float>{-10, 30}));
  EXPECT_EQ(Model().Layers[1].Points[2].Z, 2);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"show table", "grid"}));
  SetLayer(1, {{5, 1}, {0, 3}, {8, 2}});
  // In order the points are at 0, 5 and 8. The outer two move to the bounds -1 and 9, the middle
  // one keeps its x, and its depth becomes the bound 0.
  FixTopLayerToModelBounds(-1, 9, 0, false);
  EXPECT_EQ(Xs(Model().Layers[1]), (std::vector<float>{-1, 5, 9}));
  EXPECT_EQ(Model().Layers[1].Points[2].Z, 0);
  ModellingWindow.TopographyBox = true;
  // With the topography box on, the call leaves the layer alone, so the first x is still -1 and
  // not -7.
  FixTopLayerToModelBounds(-7, 7, 7, false);
  EXPECT_EQ(Model().Layers[1].Points[1].X, -1);
}

TEST_F(LayerOperationsTest, PointsOutsideTheModelGoAndEmptyLayersCloseUp) {
  // Small overshoots are pulled onto the bound: -0.0005 becomes 0 and 10.0005 becomes 10, while
  // -0.002 is too far out and its point is removed.
  SetLayer(1, {{-0.0005f, 1}, {5, 1}});
  SetLayer(2, {{-0.002f, 1}});
  SetLayer(3, {{2, 3}, {4, 10.0005f}});
  bool removed = false;
  RemovePointsOutsideModel(removed, 0, 10, 10, 0);
  EXPECT_TRUE(removed);
  EXPECT_EQ(Model().Layers[1].Points[1].X, 0);
  EXPECT_EQ(Model().Layers[2].PointCount, 2);  // layer 3 moved down
  EXPECT_EQ(Model().Layers[2].Points[2].Z, 10);
  EXPECT_EQ(Model().Layers[3].PointCount, 0);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"grid"}));
  // The flag is still true on entry, so the call itself has to reset it when nothing was removed.
  RemovePointsOutsideModel(removed, 0, 10, 10, 0);
  EXPECT_FALSE(removed);
}

TEST_F(LayerOperationsTest, LayersSortByMeanDepth) {
  SetLayer(1, {{0, 50}});
  SetLayer(2, {{0, 30}, {1, 40}});
  SetLayer(4, {{0, 10}});
  SetLayer(5, {{0, 20}});
  // The mean depths are 50, 35, 10 and 20 for layers 1, 2, 4 and 5. Layers 2, 4 and 5 trade whole
  // slots among themselves, ending as 10, 20, 35.
  SortLayersByDepth();
  // Layer 1 stays without topography; empty layer 3 keeps its slot.
  EXPECT_EQ(Model().Layers[1].Points[1].Z, 50);
  EXPECT_EQ(Model().Layers[2].Points[1].Z, 10);
  EXPECT_EQ(Model().Layers[3].PointCount, 0);
  EXPECT_EQ(Model().Layers[4].Points[1].Z, 20);
  EXPECT_EQ(Model().Layers[5].PointCount, 2);
  Model().Topography = 1;
  // With topography on, layer 1 takes part too, and the order over slots 1, 2, 4, 5 becomes 10,
  // 20, 35, 50.
  SortLayersByDepth();
  EXPECT_EQ(Model().Layers[1].Points[1].Z, 10);
  EXPECT_EQ(Model().Layers[5].Points[1].Z, 50);
}

TEST_F(LayerOperationsTest, LayerEndsReachTheModelEdgesOrTheirNeighbours) {
  struct Case {
    const char* what;
    bool horizontal, linear;
    std::vector<float> x1, z1;  // layer 1 and 2 after extension
    // Depth of the point added at x 0 in layer 2. That layer rises by 1 per unit from (3, 4), so
    // the linear mode gives 4 - 3 = 1 and the others carry the 4 outwards.
    float first2z;
  };
  const Case cases[] = {
      // The side edges are nearer than the other layer's points.
      {"extrapolate", false, false, {0, 2, 8, 10}, {0, 3, 7, 10}, 4},
      {"hor.extrap.", true, false, {0, 2, 8, 10}, {0, 3, 7, 10}, 4},
      {"lin.extrap.", false, true, {0, 2, 8, 10}, {0, 3, 7, 10}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the end points added by the previous case, which would otherwise already sit on the
    // edges.
    ResetModel(LayerModels.CurrentModel, true);
    SetLayer(1, {{2, 1}, {8, 1}});
    SetLayer(2, {{3, 4}, {7, 8}});
    ExtrapolateLayers(true, c.horizontal, c.linear, 1, 1, 1, 1, 0, -100, 10, 100);
    EXPECT_EQ(Xs(Model().Layers[1]), c.x1);
    EXPECT_EQ(Xs(Model().Layers[2]), c.z1);
    EXPECT_FLOAT_EQ(Model().Layers[2].Points[1].Z, c.first2z);
  }
  // Without units per pixel nothing is added.
  ResetModel(LayerModels.CurrentModel, true);
  SetLayer(2, {{3, 4}, {7, 8}});
  ExtendLayerEnds(false, false, 1, 0, 1, 1, 1, 0, 0, 10, 20);
  EXPECT_EQ(Model().Layers[2].PointCount, 2);
}

TEST_F(LayerOperationsTest, ChoosingALayerByItsNearestSegment) {
  SetLayer(1, {{0, 1}, {10, 1}});
  SetLayer(2, {{0, 3}, {10, 3}});
  SetLayer(3, {{0, 9}, {10, 9}});
  LayerModels.CurrentLayer = 0;
  // Layer 1 is 0.5 away and layer 2 is 1.5 away. In the next call layer 1 is passed over, so the
  // farther layer 2 wins.
  SelectLayerNearPoint(5, 1.5f, 1, 1, false, 1);
  EXPECT_EQ(LayerModels.CurrentLayer, 1);
  SelectLayerNearPoint(5, 1.5f, 1, 1, false, 2);  // layer 1 cannot be picked for removal
  EXPECT_EQ(LayerModels.CurrentLayer, 2);
  SelectLayerNearPoint(5, 6.5f, 1, 10, true, 1);
  EXPECT_EQ(LayerModels.CurrentLayer, 3);
  float detour = -1;
  // The point lies on the segment, so going through it adds nothing: 5 + 5 equals the length 10.
  SegmentDetour(5, 3, 0, 10, 3, 3, detour);
  EXPECT_EQ(detour, 0);
}

TEST_F(LayerOperationsTest, TableRoundTripKeepsWhatTheTableShows) {
  TLayerSlot& s = SetLayer(2, {{1.23456789f, 2.000000119f, 4.44444444f, 1, 0, 0.123456789f}});
  s.Points[1].Y = 0.123456789f;
  s.Points[5].X = 99;  // behind the count
  s.RandomLayer = 1;
  s.RandomDensity = 0;
  s.RandomMean = 1.0000001f;
  s.RandomStart = 5;
  s.TransitionZone = 2;
  // Values come back with the seven significant digits the table shows, so 1.23456789 turns into
  // 1.234568. Y and, with the flag false, the gradients do not pass through the table and keep
  // their full precision.
  NormaliseLayer(s, false);
  EXPECT_EQ(s.Points[1].X, 1.234568f);
  EXPECT_EQ(s.Points[1].Z, 2.0f);
  EXPECT_EQ(s.Points[1].Parameter[1], 4.444445f);  // the single 4.4444447 shows as 4.444445
  EXPECT_EQ(s.Points[1].Gradient[1], 0.123456789f);  // no gradient columns shown
  EXPECT_EQ(s.Points[1].Y, 0.123456789f);
  EXPECT_EQ(s.Points[5].X, 0);
  EXPECT_EQ(s.RandomDensity, 100);
  EXPECT_EQ(s.RandomMean, 1.0f);
  EXPECT_EQ(s.RandomStart, 1);
  EXPECT_EQ(s.TransitionZone, 0);
  NormaliseLayer(s, true);
  EXPECT_EQ(s.Points[1].Gradient[1], 0.1234568f);
  struct Density {
    float in, out;
  };
  // With the box ticked, a density above 0 and up to 100 is kept; other values fall back to 100.
  for (const Density d : {Density{150, 100}, Density{-1, 100}, Density{100, 100}, Density{0.5f, 0.5f}}) {
    s.RandomDensity = d.in;
    NormaliseLayer(s, false);
    EXPECT_EQ(s.RandomDensity, d.out) << d.in;
  }
  s.RandomLayer = 2;  // only 1 ticks the box
  // Without the tick the density 0 is left as it is, where the ticked layer above had it replaced
  // by 100.
  s.RandomDensity = 0;
  NormaliseLayer(s, false);
  EXPECT_EQ(s.RandomLayer, 0);
  EXPECT_EQ(s.RandomDensity, 0);
}

}  // namespace
