/*
 * Checks how plot settings, a slot's range and a profile header become margins, a bitmap size,
 * units per pixel and the traces and samples to show, and how a later scroll reduces the traces to
 * visit. The computations read and write the global Plot, Slots, Profile and Files, so the fixture
 * resets these and writes a fresh header before a case is set up. ComputePlotGeometry comes first;
 * the scroll tests then note which traces count as plotted, set an offset and call
 * ComputeScrollGeometry, which builds on the view left by the full computation. The
 * three-component tests check how images are shifted against each other.
 */
#include "display/PlotGeometry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

// From zero on, times go to the nearest sample and halves to the even one: 0.5 steps give 0 and
// 1.5 steps give 2. Below zero the result is one sample earlier, so -0.4 steps give -1 and -1
// gives -2.
TEST(SnapTimeToSampleGrid, NearestSampleAndOneEarlierBelowZero) {
  const double dt = 0.5;
  struct Case {
    double t, want;
  } cases[] = {
      {-0.4 * dt, -1 * dt}, {-1 * dt, -2 * dt}, {0, 0},           {0.4 * dt, 0},
      {0.5 * dt, 0},        {1.5 * dt, 2 * dt}, {7.3 * dt, 7 * dt},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SnapTimeToSampleGrid(c.t, dt), c.want) << c.t;
  // A sample step of zero leaves the time as it is.
  EXPECT_DOUBLE_EQ(SnapTimeToSampleGrid(-0.3, 0), -0.3);
}

// A profile of 100 traces 0.5 apart and 200 samples 0.5 apart, whose header
// is read by the geometry itself. The plotted range is the default one.
class PlotGeometryTest : public ::testing::Test {
 protected:
  // Several tests call this again inside a loop, so it has to bring the global state and the
  // prompter back to the start. The scroll bars and the bitmap are not touched and carry over from
  // one round to the next.
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    prompter_->clear();
    ASSERT_TRUE(dir_.isValid());
    Profile.NumberOfTraces = 100;
    Profile.NumberOfSamples = 200;
    Profile.TraceIncrement = 0.5f;
    Profile.TimeIncrement = 0.5f;
    Profile.ProfileStart = 0;
    // The last of 100 traces lies 99 steps of 0.5 after the first.
    Profile.ProfileEnd = 49.5;
    Profile.StartTime = 0;
    Profile.TimeRange = 100;
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Files.OutputHeaderFileName = dir_.filePath("LINE.PAR").toStdString();
    WriteParameterFile(false);
    dataFile_ = dir_.filePath("LINE.DAT").toStdString();
    // Clearing the profile after the header is written makes sure that values found later were
    // read from the file.
    Profile = ProfileState{};

    // The range is kept as set here (no default range on reading the header).
    Plot.PlotManualScaling = true;
    // The range reaches half a trace beyond the first and last trace, so 100 traces fill exactly
    // 50 units.
    Slots.PlotXMin[1] = -0.25f;
    Slots.PlotXMax[1] = 49.75f;
    Slots.PlotYMin[1] = 0;
    Slots.PlotYMax[1] = 100;
    Slots.PlotXRange[1] = 50;
    Slots.PlotYRange[1] = 100;
  }

  // The slot number and the view passed along must belong together, which is why both come from
  // the same argument.
  void Compute(bool keepScroll = false, int slot = 1) {
    ComputePlotGeometry(image_, bitmap_, hor_, ver_, slot, dataFile_, keepScroll, space_, Slots.View[slot]);
  }
  PlotSlotView& View() { return Slots.View[1]; }

 public:
  // These members are public because the table's lambdas reach them through a PlotGeometryTest
  // reference, which protected access would not allow from a derived test class.
  QTemporaryDir dir_;
  std::string dataFile_;
  TImageSize image_{600, 400};
  // Label space of 50 by 40 leaves 550 by 360 pixels of the 600 by 400 image for data.
  TAxisLabelSpace space_{50, 40};
  TScrollBarState hor_, ver_;
  QImage bitmap_;
  ScopedScriptedPrompter prompter_;
};

TEST_F(PlotGeometryTest, ReadsTheHeaderNamedAfterTheDataFile) {
  Compute();
  // The header's name is the data file's with .DAT replaced by .PAR.
  EXPECT_EQ(Files.HeaderFileName, dir_.filePath("LINE.PAR").toStdString());
  EXPECT_EQ(Files.InputHeaderFileName, Files.HeaderFileName);
  EXPECT_EQ(Profile.NumberOfTraces, 100);
  EXPECT_EQ(View().SlotDistanceDimensions, "METER");
  EXPECT_EQ(View().SlotTimeDimensions, "ns");
  EXPECT_TRUE(prompter_->shown.empty());
}

TEST_F(PlotGeometryTest, EmptyDataFileNameChangesNothing) {
  // Recognisable values in the view, the margin and the bitmap show whether the call touched them.
  View().PlotOriginX = 123;
  Slots.PlotMarginLeft = 7;
  bitmap_ = QImage(3, 3, QImage::Format_RGB32);
  ComputePlotGeometry(image_, bitmap_, hor_, ver_, 1, "", false, space_, View());
  EXPECT_EQ(View().PlotOriginX, 123);
  EXPECT_EQ(Slots.PlotMarginLeft, 7);
  EXPECT_EQ(bitmap_.size(), QSize(3, 3));
}

TEST_F(PlotGeometryTest, GeometryTable) {
  struct Case {
    const char* name;
    std::function<void(PlotGeometryTest&)> setup;
    int left, right, top, bottom;
    int bitmapW, bitmapH;
    // stepX is the hidden distance divided by the bar's positions. At zoom 2, 25 of 50 units are
    // hidden and 100 positions give 0.25; without zoom nothing is hidden and the step is 0.
    double endX, stepX;
    float xUpp, yUpp;
    // Samples count from 1 at time zero, so a window from 0 to 100 in steps of 0.5 ends at 100 /
    // 0.5 + 1 = 201. A start of -0.2 snaps to -0.5, which is sample 0.
    int firstTrace, lastTrace, firstSample, lastSample;
  } cases[] = {
      {"default", [](PlotGeometryTest&) {}, 50, 0, 40, 0, 550, 360, 49.75, 0, 50.0f / 550, 100.0f / 360, 0, 100, 1, 201},
      {"zoom x2 shows the first half", [](PlotGeometryTest&) { Plot.PlotXScale = 2; }, 50, 0, 40, 0, 550, 360,
       24.75, 0.25, 25.0f / 550, 100.0f / 360, 0, 50, 1, 201},
      {"zoom y2", [](PlotGeometryTest&) { Plot.PlotYScale = 2; }, 50, 0, 40, 0, 550, 360, 49.75, 0, 50.0f / 550,
       50.0f / 360, 0, 100, 1, 101},
      {"flipped: axis space at the bottom", [](PlotGeometryTest&) { Plot.PlotFlipYAxis = true; }, 50, 0, 0, 40,
       550, 360, 49.75, 0, 50.0f / 550, 100.0f / 360, 0, 100, 1, 201},
      {"flipped with depth axis",
       [](PlotGeometryTest&) {
         // Flipping moves the 40 pixels of the distance axis from top to bottom, and the depth
         // axis takes another 50 on the right, leaving a width of 500.
         Plot.PlotFlipYAxis = true;
         Plot.PlotShowDepthAxis = true;
       },
       50, 50, 0, 40, 500, 360, 49.75, 0, 50.0f / 500, 100.0f / 360, 0, 100, 1, 201},
      {"depth axis on the right", [](PlotGeometryTest&) { Plot.PlotShowDepthAxis = true; }, 50, 50, 40, 0, 500,
       360, 49.75, 0, 50.0f / 500, 100.0f / 360, 0, 100, 1, 201},
      {"no axes", [](PlotGeometryTest&) { Plot.PlotShowAxis = false; }, 0, 0, 0, 0, 600, 400, 49.75, 0,
       50.0f / 600, 100.0f / 400, 0, 100, 1, 201},
      {"rotated with depth axis below: distance runs down",
       [](PlotGeometryTest& t) {
         // Rotated, the depth axis needs its 40 pixels at the bottom, so the height is 400 - 40 -
         // 40 = 320. The distance runs along that height, hence 25 / 320 units per pixel.
         Plot.PlotRotated90 = true;
         Plot.PlotShowDepthAxis = true;
         Plot.PlotXScale = 2;
         // The vertical bar now scrolls the distance, so its 50 positions over 25 hidden units
         // give a step of 0.5.
         t.ver_.Max = 50;
       },
       50, 0, 40, 40, 550, 320, 24.75, 0.5, 25.0f / 320, 100.0f / 550, 0, 50, 1, 201},
      {"time window starting before zero snaps one sample earlier",
       [](PlotGeometryTest&) { Slots.PlotYMin[1] = -0.2f; }, 50, 0, 40, 0, 550, 360, 49.75, 0, 50.0f / 550,
       100.0f / 360, 0, 100, 0, 200},
  };
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once per test, not per table row, and the settings of one row would
    // otherwise leak into the next.
    SetUp();
    c.setup(*this);
    Compute();
    const PlotSlotView& v = View();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Slots.PlotMarginLeft, c.left);
    EXPECT_EQ(Slots.PlotMarginRight, c.right);
    EXPECT_EQ(Slots.PlotMarginTop, c.top);
    EXPECT_EQ(Slots.PlotMarginBottom, c.bottom);
    EXPECT_EQ(bitmap_.width(), c.bitmapW);
    EXPECT_EQ(bitmap_.height(), c.bitmapH);
    EXPECT_NEAR(v.PlotEndX, c.endX, 1e-6);
    EXPECT_NEAR(v.ScrollStepX, c.stepX, 1e-9);
    EXPECT_FLOAT_EQ(v.XUnitsPerPixel, c.xUpp);
    EXPECT_FLOAT_EQ(v.YUnitsPerPixel, c.yUpp);
    EXPECT_EQ(v.ShownFirstTrace, c.firstTrace);
    EXPECT_EQ(v.ShownLastTrace, c.lastTrace);
    // After a full computation the traces to visit are exactly the traces shown; only a scroll
    // makes the two differ.
    EXPECT_EQ(v.ShownTraceRangeStart, c.firstTrace);
    EXPECT_EQ(v.ShownTraceRangeEnd, c.lastTrace);
    EXPECT_EQ(v.ShownFirstSample, c.firstSample);
    EXPECT_EQ(v.ShownLastSample, c.lastSample);
    EXPECT_EQ(v.ShownSampleOffset, 0);
  }
}

TEST_F(PlotGeometryTest, PixelsPerTraceScale) {
  Plot.PlotRotated90 = true;  // switched off by the pixel scale
  Plot.FixedPixelsPerTrace = true;
  Plot.PixelsPerTrace = 11;
  Plot.PixelsPerSample = 1.8f;
  Compute();
  EXPECT_FALSE(Plot.PlotRotated90);
  EXPECT_FLOAT_EQ(Plot.PlotXScale, 2.0f);  // 100 traces x 11 pixels over 550
  EXPECT_FLOAT_EQ(Plot.PlotYScale, 1.0f);  // 200 samples x 1.8 pixels over 360
  EXPECT_EQ(hor_.Max, 20);                    // scroll size 10 x scale 2

  // The second round also fixes the pixels per sample. The time scale still comes to 1, so the
  // whole window up to sample 201 is shown.
  SetUp();
  Plot.FixedPixelsPerTrace = Plot.FixedPixelsPerSample = true;
  Plot.PixelsPerTrace = 11;
  Plot.PixelsPerSample = 1.8f;
  Compute();
  EXPECT_FLOAT_EQ(Plot.PlotYScale, 1.0f);
  EXPECT_EQ(View().ShownLastSample, 201);
}

TEST_F(PlotGeometryTest, FullReplotKeepsOnlyTheDistanceScrollAndOnlyWhenAsked) {
  Plot.PlotXScale = 2;
  for (bool keep : {false, true}) {
    // Offsets and bar positions are set anew in both rounds, because the round without keeping
    // returns them to zero.
    View().ScrollOffsetX = 5;
    View().ScrollOffsetY = 3;
    hor_.Position = 40;
    ver_.Position = 7;
    Compute(keep);
    EXPECT_EQ(View().ScrollOffsetY, 0) << keep;
    EXPECT_EQ(View().ScrollOffsetX, keep ? 5 : 0);
    // The kept offset of 5 is added to the range's start: -0.25 + 5 = 4.75.
    EXPECT_NEAR(View().PlotOriginX, keep ? 4.75 : -0.25, 1e-6);
    EXPECT_EQ(hor_.Position, keep ? 40 : 0);
    EXPECT_EQ(ver_.Position, keep ? 7 : 0);
    // The base origin and end describe the unscrolled window, so they are the same in both rounds.
    EXPECT_DOUBLE_EQ(View().PlotBaseOriginX, Slots.PlotXMin[1]);
    EXPECT_NEAR(View().PlotBaseEndX, 24.75, 1e-6);
  }
}

TEST_F(PlotGeometryTest, EmptyTimeWindowLeavesAnEmptyBitmap) {
  // A window without height must not be divided by; the old bitmap is dropped and the units per
  // pixel become 0.
  Slots.PlotYMax[1] = Slots.PlotYMin[1];
  bitmap_ = QImage(10, 10, QImage::Format_RGB32);
  Compute();
  EXPECT_TRUE(bitmap_.isNull());
  EXPECT_EQ(View().YUnitsPerPixel, 0.0f);
}

TEST_F(PlotGeometryTest, PointModeRefusesMoreThan65000Samples) {
  Slots.PlotYMax[1] = 40000;  // 80001 samples in the window
  Compute();
  EXPECT_TRUE(prompter_->sawText("max. number of samples to plot reached - please reduce max. time"));
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].button, PromptButton::Ok);
  // The refused window shrinks to a single sample instead of keeping the excessive range.
  EXPECT_EQ(View().ShownLastSample, View().ShownFirstSample);

  // The limit belongs to point mode; the same window in wiggle mode passes without a message.
  SetUp();
  Plot.PlotMode = "Wigglemode";
  Slots.PlotYMax[1] = 40000;
  Compute();
  EXPECT_TRUE(prompter_->shown.empty());
  EXPECT_EQ(View().ShownLastSample, 80001);
}

TEST_F(PlotGeometryTest, BitmapIsFilledWithTheModesBackground) {
  Compute();
  EXPECT_EQ(bitmap_.pixelColor(3, 3), QColor(Qt::white));
  Plot.PlotMode = "Wigglemode";
  Plot.BackgroundColor = 0x00336699;  // BGR
  Compute();
  // The low byte of the colour value is red, so 0x336699 is drawn with red 0x99 and blue 0x33.
  EXPECT_EQ(bitmap_.pixelColor(3, 3), QColor(0x99, 0x66, 0x33));
}

TEST_F(PlotGeometryTest, ThreeComponentsLineUpBySlot) {
  Plot.ThreeComponentMode = true;
  Plot.ThreeComponentSorting = 1;
  for (int slot : {1, 2, 3}) {
    // SetUp fills the range of slot 1 only, so the other slots need theirs here.
    Slots.PlotXMin[slot] = -0.25f;
    Slots.PlotXMax[slot] = 49.75f;
    Slots.PlotYMax[slot] = 100;
    Profile.ProfileStart = 0;
    Compute(false, slot);
    // The start moves back one trace step of 0.5 per slot: 0, -0.5 and -1.
    EXPECT_DOUBLE_EQ(Profile.ProfileStart, -(slot - 1) * 0.5) << slot;
  }
}

// Each "show" choice: the wiggle traces of every image and how far its start
// moves so that the components of a group line up with image 1.
TEST_F(PlotGeometryTest, ThreeComponentShowChoicesPlaceOneComponentPerImage) {
  struct Case {
    // first is the component's place in its group of three, and shift is its distance from the
    // component in image 1. With xz, image 2 starts at trace 3 while image 1 starts at trace 1,
    // hence 2.
    int view, slot, first, shift;
  } cases[] = {
      {0, 1, 1, 0}, {0, 2, 2, 1}, {0, 3, 3, 2},  // xyz
      {1, 1, 1, 0}, {1, 2, 2, 1},                // xy
      {2, 1, 1, 0}, {2, 2, 3, 2},                // xz: z two traces after x
      {3, 1, 2, 0}, {3, 2, 3, 1},                // yz
      {4, 1, 1, 0}, {5, 1, 2, 0}, {6, 1, 3, 0},  // x, y, z
  };
  Plot.ThreeComponentMode = true;
  Plot.ThreeComponentSorting = 1;
  for (const Case& c : cases) {
    Plot.ThreeComponentView = c.view;
    // Starting from zero, which no case expects, shows whether both results were really written.
    int32_t nth = 0, first = 0;
    ThreeComponentWiggleTraces(c.slot, nth, first);
    EXPECT_EQ(nth, 3) << c.view << " " << c.slot;
    EXPECT_EQ(first, c.first) << c.view << " " << c.slot;
    EXPECT_EQ(ThreeComponentSlotShift(c.slot), c.shift) << c.view << " " << c.slot;
  }
  // Sorted by ensembles, or the mode off: every trace, nothing moves.
  for (auto [mode, sorting] : {std::pair{true, 0}, std::pair{false, 1}}) {
    Plot.ThreeComponentMode = mode;
    Plot.ThreeComponentSorting = sorting;
    int32_t nth = 0, first = 0;
    ThreeComponentWiggleTraces(2, nth, first);
    EXPECT_EQ(nth, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(ThreeComponentSlotShift(3), 0);
  }
}

// Scrolling after a full replot of a twofold zoom on a 500-pixel data area.
class ScrollGeometryTest : public PlotGeometryTest {
 protected:
  void SetUp() override {
    PlotGeometryTest::SetUp();
    // 550 pixels less 50 for the axis leave 500, and the zoom shows 50 traces, so a trace is ten
    // pixels wide.
    image_ = {550, 400};
    Plot.PlotXScale = 2;
    Compute();
    // A scroll works out the new strip from the traces already in the bitmap. Nothing is drawn
    // here, so the test records them itself.
    View().PlottedFirstTrace = View().ShownFirstTrace;
    View().PlottedLastTrace = View().ShownLastTrace;
  }
  // The result tells whether the old bitmap can be shifted and completed by a strip; false means
  // that everything has to be drawn again.
  bool Scroll(double offsetX, bool keep = false) {
    View().ScrollOffsetX = offsetX;
    bool pure = false;
    ComputeScrollGeometry(image_, bitmap_, hor_, ver_, 1, keep, pure, View());
    return pure;
  }
};

TEST_F(ScrollGeometryTest, ShiftIsWholeTraceColumnsAndOnlyTheNewStripIsVisited) {
  ASSERT_EQ(View().ShownLastTrace, 50);
  EXPECT_TRUE(Scroll(5));  // ten traces of ten pixels
  EXPECT_EQ(View().ScrollShiftPixels, -100);
  EXPECT_NEAR(View().PlotOriginX, 4.75, 1e-6);
  EXPECT_NEAR(View().PlotEndX, 29.75, 1e-6);
  // The origin at 4.75 is 9.5 trace steps, so trace 9 is partly visible, and the end at 29.75
  // brings in trace 60.
  EXPECT_EQ(View().ShownFirstTrace, 9);
  EXPECT_EQ(View().ShownLastTrace, 60);
  EXPECT_EQ(View().ShownTraceRangeStart, 49);  // last plotted trace - 1
  EXPECT_EQ(View().ShownTraceRangeEnd, 61);

  // Stands in for drawing the strip, so that the scroll back starts from the window reached above.
  View().PlottedFirstTrace = 9;
  View().PlottedLastTrace = 60;
  EXPECT_TRUE(Scroll(0));
  EXPECT_EQ(View().ScrollShiftPixels, 100);
  // One trace more than shown is visited at the outer edge too: trace 0 less one on this side, and
  // 60 plus one in the scroll before.
  EXPECT_EQ(View().ShownTraceRangeStart, -1);
  EXPECT_EQ(View().ShownTraceRangeEnd, 10);  // first plotted trace + 1
}

TEST_F(ScrollGeometryTest, ScrollToTheEndShowsTheSecondHalf) {
  // 100 steps of 0.25 move the origin by 25, from -0.25 to 24.75.
  Scroll(100 * View().ScrollStepX);  // bar at its end
  EXPECT_NEAR(View().PlotOriginX, 24.75, 1e-5);
  EXPECT_NEAR(View().PlotEndX, 49.75, 1e-5);
  EXPECT_EQ(View().ShownLastTrace, 100);
}

TEST_F(ScrollGeometryTest, FarOrKeptScrollRedrawsEverything) {
  for (bool keep : {false, true}) {
    SetUp();
    // Red shows whether the bitmap was cleared to the white background.
    bitmap_.fill(Qt::red);
    // The first round moves 30 units, further than the 25 shown, so no old column can be reused.
    // The second moves only 5, a reusable distance, but keep demands a full redraw.
    EXPECT_FALSE(Scroll(keep ? 5 : 30, keep));
    EXPECT_EQ(bitmap_.pixelColor(1, 1), QColor(Qt::white)) << keep;
    EXPECT_EQ(View().ShownTraceRangeStart, View().ShownFirstTrace) << keep;
    EXPECT_EQ(View().ShownTraceRangeEnd, View().ShownLastTrace + 1) << keep;
  }
}

TEST_F(ScrollGeometryTest, HeaderDistancesAlwaysVisitTheWholeFile) {
  Plot.UseTraceHeaderDistances = true;
  Scroll(5);
  // With distances taken from the trace headers, a trace's number does not tell where it lies, so
  // the range cannot be narrowed to a strip.
  EXPECT_EQ(View().ShownTraceRangeStart, 1);
  EXPECT_EQ(View().ShownTraceRangeEnd, 100);
}

TEST_F(ScrollGeometryTest, TimeScrollMovesTheTimeWindowOnTheGrid) {
  View().ScrollOffsetY = 10.2;
  Scroll(0);
  // 10.2 snaps to 10.0, and the window keeps its length of 100 even where it passes the end of the
  // data. The first sample is 10 / 0.5 + 1 = 21.
  EXPECT_DOUBLE_EQ(View().PlotOriginY, 10.0);
  EXPECT_DOUBLE_EQ(View().PlotEndY, 110.0);
  EXPECT_EQ(View().ShownFirstSample, 21);
  EXPECT_EQ(View().ShownLastSample, 221);
}

}  // namespace
