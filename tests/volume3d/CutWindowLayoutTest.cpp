// Window combinations and rectangles of the windows mode, the xyz-cuts
// groupings, the step rules and the autoscroll end.
#include <gtest/gtest.h>

#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/display/CutGrid.h"
#include "volume3d/window/CutWindowLayout.h"

namespace {

// Checks the arithmetic that places cuts on screen and chooses which cut a window or scroll
// position shows. Layout tests fill an input struct and compare the returned rectangles with
// values worked out by hand. The cut numbering, the step change and the cut grid depend on the
// shared Cut3D and Volume3D state instead, so those tests reset the program state first and set
// counts and steps before asking.
TEST(WindowCombinations, ListsAndPreselectsTheMostNearlySquarePair) {
  struct Case {
    int n;
    std::vector<std::string> items;
    std::string selected;
    int columns, rows;
  };
  // An entry reads columns/rows and may offer more windows than cuts: for 25, 13/2 gives 26 and
  // 4/8 gives 32. Where no square fits, the taller form is preselected, so 6 gives 2/3 and not
  // 3/2.
  const Case cases[] = {
      {1, {"1/1"}, "1/1", 1, 1},
      {2, {"2/1", "1/2"}, "1/2", 1, 2},
      {6, {"6/1", "1/6", "3/2", "2/3"}, "2/3", 2, 3},
      {12, {"12/1", "1/12", "6/2", "2/6", "4/3", "3/4"}, "3/4", 3, 4},
      {25, {"25/1", "1/25", "13/2", "2/13", "9/3", "3/9", "7/4", "4/7", "5/5", "5/6", "6/5", "4/8"}, "5/5", 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const TWindowCombinations w = FillWindowCombinations(c.n);
    EXPECT_EQ(w.Items, c.items);
    ASSERT_GE(w.Selected, 0);
    EXPECT_EQ(w.Items[size_t(w.Selected)], c.selected);
    EXPECT_EQ(w.Columns, c.columns);
    EXPECT_EQ(w.Rows, c.rows);
    // The box's own handler reads the entry back as the same layout.
    int32_t columns = 0, rows = 0;
    ASSERT_TRUE(ParseWindowCombination(c.selected, columns, rows));
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(rows, c.rows);
  }
  // Starting from 7 shows that empty text really writes 1 and 1, folded here into 11. Text without
  // a slash is refused and leaves both values as they were.
  int32_t columns = 7, rows = 7;
  EXPECT_TRUE(ParseWindowCombination("", columns, rows));
  EXPECT_EQ(columns * 10 + rows, 11);
  EXPECT_FALSE(ParseWindowCombination("4x4", columns, rows));
  EXPECT_EQ(columns * 10 + rows, 11);
}

TEST(WindowsMode, TwentySixCutsInFourByFourDrawSixteenWindows) {
  ResetProgramState();
  Cut3DState& c = Cut3D;
  c.CutCount = 26;
  c.CutSpacing = 1;
  c.ScrollStart = c.CutOrigin = 1;
  c.ScrollEnd = 26;
  c.CutStep = StartCutStep(c.CutCount, true);
  EXPECT_EQ(c.CutStep, 2);
  EXPECT_EQ(CutWindowCount(), 13);

  TWindowsModeInput in;
  in.Columns = in.Rows = 4;
  // Four pixels of the box are not shared out, so 404 leaves 400 and each of the 4 columns and
  // rows gets 100. Window 5 sorted by rows has offset (0, 100), and the margins move its
  // rectangle's corner to (20, 110).
  in.BoxWidth = 404;
  in.BoxHeight = 404;
  in.MarginLeft = 20;
  in.MarginTop = 10;
  for (bool byRows : {true, false}) {
    SCOPED_TRACE(byRows ? "rows" : "colums");
    in.SortByRows = byRows;
    const TWindowsModeLayout layout = LayOutWindowsMode(in);
    EXPECT_FALSE(layout.TooSmall);
    ASSERT_EQ(layout.Windows.size(), 16u);
    const auto five = std::find_if(layout.Windows.begin(), layout.Windows.end(),
                                    [](const TWindowsModeWindow& w) { return w.Number == 5; });
    ASSERT_NE(five, layout.Windows.end());
    // "rows": row 2, column 1; "colums": row 1, column 2.
    EXPECT_EQ(five->OffsetX, byRows ? 0 : 100);
    EXPECT_EQ(five->OffsetY, byRows ? 100 : 0);
    EXPECT_EQ(five->Rect, (TWindowRect{five->OffsetX + 20, five->OffsetY + 10, five->OffsetX + 100, five->OffsetY + 100}));
  }
  // Windows 14..16 ask for cuts beyond the last one: an all-zero cut.
  EXPECT_EQ(CutNumberOfWindow(14), 28);
  c.CutColumns = c.CutRows = 3;
  Volume3D.Show3DXCuts = true;
  TCube3D cube;
  // One more than the 26 cuts, since index 0 is unused: cut 26 is the last one in the cube and
  // gives 7, while cut 28 must give 0 instead of reading past the cells.
  cube.Size1 = 27;
  cube.Size2 = cube.Size3 = 4;
  cube.Cells.assign(size_t(27 * 16), 7);
  cube.Touch();
  BuildCutGrid(cube, 28);
  EXPECT_EQ(CutGridAt(2, 2), 0);
  BuildCutGrid(cube, 26);
  EXPECT_EQ(CutGridAt(2, 2), 7);
}

TEST(WindowsMode, WindowsNarrowerThanTheAxesAreTooSmall) {
  TWindowsModeInput in;
  in.Columns = 4;
  in.Rows = 1;
  in.BoxWidth = 104;
  in.BoxHeight = 300;
  // Each window is (104 - 4) / 4 = 25 pixels wide, less than the left margin of 50. With margin 0
  // the same 25 pixels are enough.
  in.MarginLeft = 50;
  in.MarginTop = 40;
  EXPECT_TRUE(LayOutWindowsMode(in).TooSmall);
  in.MarginLeft = 0;
  EXPECT_FALSE(LayOutWindowsMode(in).TooSmall);
}

TEST(WindowsMode, FreeOfDistortionShrinksTheFinerAxis) {
  TWindowsModeInput in;
  in.BoxWidth = 404;
  in.BoxHeight = 204;
  in.DistortionFree = true;
  in.HExtent = 100;
  in.VExtent = 100;
  const TWindowsModeLayout layout = LayOutWindowsMode(in);
  ASSERT_EQ(layout.Windows.size(), 1u);
  // 400 x 200 pixels for 100 x 100 units: the width comes down to 200.
  EXPECT_EQ(layout.Windows[0].Rect, (TWindowRect{0, 0, 199, 199}));
  EXPECT_FLOAT_EQ(layout.PlotXScale, 0.5f);
}

TEST(StepRules, AStepChangeKeepsTheCutShown) {
  ResetProgramState();
  // Position 40 at step 1 is cut 40, which at step 5 is position 8.
  Cut3D.LastCutStep = 1;
  Cut3D.CutStep = 5;
  EXPECT_EQ(CutScrollPositionAfterStepChange(40), 8);
  // The end of the windows range sets the step by the number of cuts in it.
  EXPECT_EQ(StartCutStep(25, true), 1);
  // The step is the count divided by 25 and rounded up, which keeps the windows to 25 at most:
  // 2048 / 25 = 81.92 gives 82.
  EXPECT_EQ(StartCutStep(26, true), 2);
  EXPECT_EQ(StartCutStep(2048, true), 82);
}

TEST(Autoscroll, StopsAtTheTrackEndAndAtTheSubCubeBound) {
  TAutoscrollStep s;
  s.Min = 1;
  s.Max = 10;
  s.Position = 10;
  EXPECT_EQ(NextAutoscrollPosition(s), -1);
  s.Forward = false;
  s.Position = 1;
  EXPECT_EQ(NextAutoscrollPosition(s), -1);
  s.Position = 4;
  EXPECT_EQ(NextAutoscrollPosition(s), 3);
  // Cube mode with the sub-cube bound 50 and step 10 ends at position 5.
  s = TAutoscrollStep{};
  s.Max = 20;
  s.CubeMode = true;
  s.CutStep = 10;
  s.SubCubeMin = 1;
  s.SubCubeMax = 50;
  s.Position = 1;
  int stoppedAt = -1;
  // The track runs to 20, so it is the bound that ends the scroll: position 5 times step 10
  // reaches 50. If the bound were missed, the -1 at the track end would leave the loop with
  // stoppedAt still -1.
  while ((s.Position = NextAutoscrollPosition(s)) >= 0) {
    if (AutoscrollEndsAt(s)) {
      stoppedAt = s.Position;
      break;
    }
  }
  EXPECT_EQ(stoppedAt, 5);
}

TEST(XYZCutsLayout, FiveGroupings) {
  struct Case {
    int grouping;
    // Boxes are left, top, width and height. Grouping 0 splits 600 pixels by the extents 10 and 5
    // into 400 and 200; grouping 4 stacks three rows of 400 / 3 = 133, rounded down.
    TXYZBox yCut, slice, xCut;
  };
  // 600 x 400 pixels for 10 x 5 units and a time extent of 20.
  const Case cases[] = {
      {0, {0, 200, 400, 200}, {0, 0, 400, 200}, {400, 0, 200, 200}},
      {1, {300, 0, 300, 75}, {0, 0, 300, 150}, {300, 75, 300, 75}},
      {2, {0, 200, 200, 200}, {0, 0, 400, 200}, {200, 200, 200, 200}},
      {3, {0, 0, 200, 400}, {200, 0, 200, 400}, {400, 0, 200, 400}},
      {4, {0, 0, 600, 133}, {0, 133, 600, 133}, {0, 266, 600, 133}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grouping);
    TXYZLayoutInput in;
    in.Grouping = c.grouping;
    in.Width = 600;
    in.Height = 400;
    in.ExtentX = 10;
    in.ExtentY = 5;
    in.ExtentTime = 20;
    const TXYZLayout l = LayOutXYZCutWindows(in);
    EXPECT_FALSE(l.ZScaleRefused);
    EXPECT_EQ(l.YCut, c.yCut);
    EXPECT_EQ(l.Slice, c.slice);
    EXPECT_EQ(l.XCut, c.xCut);
  }
}

TEST(XYZCutsLayout, ADepthFarFromTheSpatialScalesIsRefused) {
  struct Case {
    double spacing;
    bool refused;
  };
  // 100 x 50 points, 512 samples at 0.1 ns, 0.1 m/ns: 2.555 m of depth.
  for (const Case c : {Case{0.1, false}, Case{1.0, true}}) {
    SCOPED_TRACE(c.spacing);
    TXYZLayoutInput in;
    in.Width = 800;
    in.Height = 600;
    // 100 points span 99 intervals. At spacing 0.1 the x extent of 9.9 is about 4 times the depth
    // and is accepted; at 1.0 it is 99, about 39 times, and is refused.
    in.ExtentX = 99 * c.spacing;
    in.ExtentY = 49 * c.spacing;
    in.ExtentTime = 511 * 0.1;
    in.TimeFreeOfDistortion = true;
    in.DepthFactor = 0.5 * 0.1;
    EXPECT_EQ(LayOutXYZCutWindows(in).ZScaleRefused, c.refused);
  }
}

TEST(Readouts, NumberFormatByMagnitude) {
  // The limits 10 and 1000 belong to the lower bracket: 10 still gets five decimals and 1000
  // three, while 1000.5 gets one. The sign doesn't count, so -12.25 gets three.
  EXPECT_EQ(FormatReadoutNumber(1000), "1000.000");
  EXPECT_EQ(FormatReadoutNumber(1000.5), "1000.5");
  EXPECT_EQ(FormatReadoutNumber(10), "10.00000");
  EXPECT_EQ(FormatReadoutNumber(-12.25), "-12.250");
  EXPECT_EQ(FormatReadoutAmplitude(-3.26), "-3.3");
}

}  // namespace
