/*
 * Checks the decisions behind the pick panel with plain values and no window: which colour a pick
 * gets, which gaps are interpolated, how far an arrow moves a pick, and which folder, filter and
 * format the load dialog uses. The functions are called directly and compared with tables. Only
 * the active pick colour reads shared state, the layer colour table, which is reset and filled
 * just before.
 */
#include "analysis2d/PickPanelLogic.h"

#include <gtest/gtest.h>

#include "state/LayerCodes.h"
#include "state/ProgramState.h"

namespace {

TEST(PickPanelLogic, CodesChooseTheirLayerColourEntry) {
  struct Case {
    // The rows fit the remainder by 100, with entry 100 standing in when nothing positive is left:
    // 205 gives 5 and 101 gives 1, but 0, 200 and -3 all give 100.
    int code, entry;
  } cases[] = {{205, 5}, {5, 5}, {99, 99}, {100, 100}, {0, 100}, {200, 100}, {101, 1}, {-3, 100}};
  for (const Case& c : cases) EXPECT_EQ(LayerColorEntry(c.code), c.entry) << c.code;

  ResetProgramState();
  // Two different colours in entries 5 and 100 show which entry was read.
  LayerCodes.LayerColors[5] = 0x123456;
  LayerCodes.LayerColors[100] = 0x654321;
  const TColorValue picks = 0x0000FF;
  EXPECT_EQ(ActivePickColor(true, true, 205, picks), 0x123456);
  EXPECT_EQ(ActivePickColor(true, true, 0, picks), 0x654321);
  EXPECT_EQ(ActivePickColor(true, true, 100, picks), 0x654321);
  EXPECT_EQ(ActivePickColor(true, false, 205, picks), picks);
  EXPECT_EQ(ActivePickColor(false, true, 205, picks), picks);

  // A loaded file: the first code with "use code", else the layer number, which is not reduced.
  EXPECT_EQ(LoadedPicksColorEntry(true, 205, 7), 5);
  // The layer number is taken as it is: 150 falls back to entry 100, where a code of 150 would be
  // reduced.
  EXPECT_EQ(LoadedPicksColorEntry(false, 205, 7), 7);
  EXPECT_EQ(LoadedPicksColorEntry(false, 205, 150), 100);
  EXPECT_EQ(LoadedPicksColorEntry(false, 205, 0), 100);
  EXPECT_EQ(LoadedPicksColorEntry(true, 300, 7), 100);
}

// Pairs hold pick positions counted from 1, last pair first. For 5, 10, 11, 20 the gap 11 to 20
// gives {3, 4}, the gap 10 to 11 ends the walk, and the wide gap 5 to 10 is never reached.
TEST(PickPanelLogic, InterpolatingAllWalksBackUntilNeighboursAreClose) {
  using Pairs = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    std::vector<int> traces;
    Pairs pairs;
  } cases[] = {
      {"stops at the close pair (10, 11)", {5, 10, 11, 20}, {{3, 4}}},
      {"every pair wide", {1, 4, 9}, {{2, 3}, {1, 2}}},
      {"last pair close: nothing", {1, 10, 11}, {}},
      {"one pick", {7}, {}},
      {"no pick", {}, {}},
      {"descending traces count by their distance", {20, 10}, {{1, 2}}},
      {"two apart is enough", {3, 5}, {{1, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(InterpolationPairsForAll(c.traces), c.pairs) << c.name;
}

TEST(PickPanelLogic, ArrowsMoveBySizeIncrements) {
  struct Case {
    TPickArrow arrow;
    int traces;
    double distance, time;
  } cases[] = {
      {TPickArrow::Up, 0, 0, -0.6},
      {TPickArrow::Down, 0, 0, 0.6},
      {TPickArrow::Left, -3, -1.5, 0},
      {TPickArrow::Right, 3, 1.5, 0},
  };
  for (const Case& c : cases) {
    // Size 3 with increments 0.5 and 0.2 moves by 3 * 0.5 = 1.5 in distance or 3 * 0.2 = 0.6 in
    // time; up means an earlier time.
    const TPickShift s = PickArrowShift(c.arrow, 3, 0.5, 0.2);
    EXPECT_EQ(s.Traces, c.traces);
    EXPECT_DOUBLE_EQ(s.Distance, c.distance);
    EXPECT_NEAR(s.Time, c.time, 1e-12);
  }
}

TEST(PickPanelLogic, LoadDialogFolderFilterAndFormat) {
  const TPickFileDialog first = PickFileDialog(false, false, "/p", 1);
  EXPECT_EQ(first.Folder, "/p/LINEDATA/");
  EXPECT_EQ(first.Filter.substr(0, 39), "pick data (*.PCK,*.TRV)|*.PCK;*.TRV|ASC");
  for (int index : {2, 6}) EXPECT_EQ(PickFileDialog(false, false, "/p", index).Folder, "/p/ASCII/");
  EXPECT_EQ(PickFileDialog(false, false, "/p", 7).Folder, "/p/LINEDATA/");
  EXPECT_EQ(PickFileDialog(true, false, "/p", 3).Folder, "/p");
  EXPECT_EQ(PickFileDialog(true, true, "/p", 3).Folder, "/p/ASCII/");
  EXPECT_EQ(PickFileDialog(true, false, "/p", 3).Filter, "pick data (*.TOM)|*.TOM");

  // Items count from 1, so entry 0 is only a filler. The formats do not follow the item order:
  // item 4 gives 8 and item 5 gives 6.
  const int formats[] = {0, 1, 2, 3, 8, 6, 7};
  for (int item = 1; item <= 6; ++item) EXPECT_EQ(PickFileFormat(false, item), formats[item]) << item;
  EXPECT_EQ(PickFileFormat(true, 1), 3) << "crosshole: tomography coordinates";
}

}  // namespace
