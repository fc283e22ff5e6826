// Labels, memo lines, captions and the sketch of a cut.
#include <gtest/gtest.h>

#include <QImage>

#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutLabels.h"

namespace {

void Direction(int d) {
  // 0 stands for x-cuts, 1 for y-cuts and 2 for slices; exactly one flag is set, which the label
  // functions read as the current direction.
  Volume3D.Show3DXCuts = d == 0;
  Volume3D.Show3DYCuts = d == 1;
  Volume3D.Show3DSlices = d == 2;
}

}  // namespace

TEST(CutLabels, NumberFormatByMagnitude) {
  struct Case {
    double v;
    bool oneLess;
    int precision, digits;
  };
  // From 1 up to 10000, each power of ten costs one decimal. Values from 10000 up, positive values
  // below 0.001 and negative values get precision 7 with 0 digits, while zero is treated like 1.
  // The oneLess flag drops one decimal, but never below 0, as 20000 shows.
  for (const Case& c : std::vector<Case>{{10000, false, 7, 0},
                                         {1000, false, 6, 1},
                                         {100, false, 6, 2},
                                         {10, false, 6, 3},
                                         {1, false, 6, 4},
                                         {0.001, false, 6, 5},
                                         {0.0005, false, 7, 0},
                                         {-3, false, 7, 0},
                                         {0, false, 6, 4},
                                         {2, true, 6, 3},
                                         {20000, true, 7, 0}}) {
    const TNumberFormat f = ChooseNumberFormat(c.v, c.oneLess);
    EXPECT_EQ(f.Precision, c.precision) << c.v;
    EXPECT_EQ(f.Digits, c.digits) << c.v;
  }
}

TEST(CutLabels, LabelsPerDirectionAndDataKind) {
  struct Case {
    const char* content;
    int direction;
    double origin;
    const char* label;
    const char* depth;
    const char* time = "ns";
    float velocity = 0.1f;
  };
  // Depths use half the travel time, since the wave goes down and back: 40 ns * 0.1 / 2 = 2. They
  // are printed with one decimal less than a plain value of that size, hence 2.000 beside 40.000.
  // Among these cases a depth appears only where the cuts are stacked along time.
  const std::vector<Case> cases = {
      {"ZERO-OFFSET", 0, 0, "x: 0.0000", ""},
      {"ZERO-OFFSET", 1, -2.5, "y: -2.5", ""},
      {"ZERO-OFFSET", 0, 12345.5, "x: 12345.5", ""},
      {"ZERO-OFFSET", 0, 0.0005, "x: 0.0005", ""},
      {"ZERO-OFFSET", 2, 40, "t: 40.000", "d: 2.000"},
      // Seismic units: 2000 m/s over 100 ms is 100 m.
      {"ZERO-OFFSET", 2, 100, "t: 100.00", "d: 100.0", "ms", 2000},
      {"xyz-data", 2, 1.5, "z: 1.5000", ""},
      {"FD-Snapshots", 1, 3, "t: 3.0000", "d: 0.15"},
      {"FD-Snapshots", 2, 3, "z: 3.0000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetProgramState();
    Profile.DataContent = c.content;
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = c.time;
    Plot.PlotShowDepthAxis = true;
    Plot.MediumVelocity = c.velocity;
    Direction(c.direction);
    Cut3D.CutOrigin = c.origin;
    // Cut 1 lies at the origin itself, so the spacing has no effect on the expected labels.
    Cut3D.CutSpacing = 1;
    // Window 3 differs from cut number 1, so the last check shows that the position is stored
    // under the window and not under the cut.
    Cut3D.CurrentCutWindow = 3;
    MakeCutPositionLabel(1);
    EXPECT_EQ(Cut3D.CutLabel, c.label);
    EXPECT_EQ(Cut3D.CutDepthLabel, c.depth);
    EXPECT_DOUBLE_EQ(Cut3D.WindowCutPosition[3], c.origin);
  }
}

TEST(CutLabels, MemoLinesAndRangeCaptions) {
  ResetProgramState();
  Profile.DataContent = "FD-Snapshots";
  Direction(1);
  // Here y-cuts step through snapshot times. The line carries neither the cut number 4 nor a
  // depth, unlike the time slice below.
  EXPECT_EQ(CutPositionMemoLines("3.0000", 4), std::vector<std::string>{"actual snapshottime: 3.0000"});
  const TCutRangeLabels fd = CutRangeLabels();
  EXPECT_EQ(fd.XStart, "XStart:");
  EXPECT_EQ(fd.YStart, "YStart:");
  // The scroll axis is the one across the cuts, so its caption names time here.
  EXPECT_EQ(fd.ScrollStart, "TimeStart:");

  Profile.DataContent = "ZERO-OFFSET";
  Profile.TimeAxisIsTime = true;
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "ns";
  Profile.VelocityUnit = "m/ns";
  Plot.MediumVelocity = 0.1f;
  Direction(2);
  Cut3D.CutOrigin = 40;
  Cut3D.CutSpacing = 1;
  const auto lines = CutPositionMemoLines("40.000", 1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "1.actual timeslice at: 40.000");
  // 40 ns at 0.1 m/ns, halved for the way down and back, gives 2. The memo writes it without the
  // trailing zeros that the cut label carries.
  EXPECT_EQ(lines[1], "calculated depth: 2");
  EXPECT_EQ(lines[2], " at v=0.1[m/ns]");
  const TCutRangeLabels slice = CutRangeLabels();
  EXPECT_EQ(slice.YEnd, "YEnd:");
  EXPECT_EQ(slice.ScrollEnd, "TimeEnd:");
  Direction(0);
  // An x-cut has y along its horizontal axis, so the caption of the horizontal start changes, not
  // the field that holds it.
  EXPECT_EQ(CutRangeLabels().XStart, "YStart:");
}

TEST(CutLabels, AxisCaptionsFollowDirectionAndKind) {
  struct Case {
    const char* content;
    int direction;
    const char* x;
    const char* y;
    bool time, spatial;
  };
  // Plain sections keep the saved captions. Where an axis is named by its letter, the letter is
  // put before the saved x caption, even on the vertical axis, because both are then distances.
  // Snapshot x-cuts swap the two saved captions and set neither flag.
  for (const Case& c : std::vector<Case>{{"ZERO-OFFSET", 0, "SX", "SY", true, false},
                                         {"ZERO-OFFSET", 2, "X-SX", "Y-SX", false, true},
                                         {"xyz-data", 0, "Y-SX", "SY", true, false},
                                         {"xyz-data", 1, "X-SX", "SY", true, false},
                                         {"FD-Snapshots", 0, "SY", "SX", false, false},
                                         {"FD-Snapshots", 1, "X-SX", "Z-SX", false, true}}) {
    SCOPED_TRACE(std::string(c.content) + std::to_string(c.direction));
    ResetProgramState();
    Profile.DataContent = c.content;
    // Short markers instead of real captions show which saved text ends up on which axis.
    Cut3D.Saved3DXAxisCaption = "SX";
    Cut3D.Saved3DYAxisCaption = "SY";
    Direction(c.direction);
    Set3DAxisCaptions();
    EXPECT_EQ(Plot.XAxisCaption, c.x);
    EXPECT_EQ(Plot.YAxisCaption, c.y);
    EXPECT_EQ(Cut3D.CutVerticalIsTime, c.time);
    EXPECT_EQ(Cut3D.CutAxesBothSpatial, c.spatial);
  }
  // A fixed y-axis name of the plot options names the x axis of x-cuts.
  Plot.YAxisCaptionFixed = true;
  Plot.YAxisEditText = "mine";
  // The state is not reset after the loop, so kind and direction of its last case must be
  // replaced, while the saved captions stay.
  Profile.DataContent = "ZERO-OFFSET";
  Direction(0);
  Set3DAxisCaptions();
  EXPECT_EQ(Plot.XAxisCaption, "mine");
}

TEST(CutLabels, SketchMarksTheCutInItsColour) {
  ResetProgramState();
  // A new QImage has undefined pixels. The first call below, with true, has to paint the white
  // ground that is probed at (10, 120).
  QImage image(171, 171, QImage::Format_RGB32);
  Cut3D.CutCount = 10;
  // L = 99, d = 70; cut 5 of 10 is at x = 50 (rounded 49.5 to even) for x-cuts.
  Direction(0);
  DrawCutPositionSketch(5, true, image);
  // The front face of the cube runs from (0, 70) to (99, 169), that is d to d + L down the image.
  EXPECT_EQ(image.pixelColor(0, 70), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(99, 169), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(50, 120), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(10, 120), QColor(Qt::white));
  Direction(2);
  DrawCutPositionSketch(10, false, image);
  // The last of 10 slices lies on the lower edge of the front face, 70 + 99 = 169, where blue
  // replaces the black outline.
  EXPECT_EQ(image.pixelColor(30, 169), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(50, 120), QColor(Qt::green));  // marks accumulate
}

TEST(CutLabels, RangeTextsKeepValuesExceptABadScrollEnd) {
  ResetProgramState();
  // Each field starts with its own number, so a value that was kept can be told from one that was
  // read or zeroed.
  Cut3D.WindowXStart[1] = 1;
  Cut3D.WindowXEnd[1] = 2;
  Cut3D.ScrollStart = 3;
  Cut3D.ScrollEnd = 4;
  Cut3D.Cube3DScaleZ = 5;
  TCutRangeTexts t;
  // A lone minus sign, as left by half-finished typing, is not a number, so the old start of 1
  // stays.
  t.XStart = "-";
  t.XEnd = "7.5";
  t.ScrollStart = "abc";
  t.ScrollEnd = "abc";
  t.ScaleZ = "2";
  ReadRangeTexts(t);
  EXPECT_DOUBLE_EQ(Cut3D.WindowXStart[1], 1);
  EXPECT_DOUBLE_EQ(Cut3D.WindowXEnd[1], 7.5);
  EXPECT_DOUBLE_EQ(Cut3D.ScrollStart, 3);
  // The same text keeps the old value in ScrollStart but gives 0 here, so code that uses the
  // scroll range must be ready for an end before its start.
  EXPECT_DOUBLE_EQ(Cut3D.ScrollEnd, 0);
  EXPECT_FLOAT_EQ(Cut3D.Cube3DScaleZ, 2);
}
