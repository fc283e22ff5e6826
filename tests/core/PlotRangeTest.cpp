/*
 * Checks how the plot limits of a line slot follow from the loaded profile and the display
 * settings. All data passes through shared global state: a test resets it, fills Profile as if a
 * line had been loaded, calls SetLinePlotRange and reads the limits from Slots. Slot 2 may take
 * over the frame of slot 1, so slot 1 must be set first.
 */
#include <gtest/gtest.h>

#include "core/PlotRange.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

void LoadProfile(double start, double end, float traceIncrement, double startTime, float timeRange) {
  Profile.ProfileStart = start;
  Profile.ProfileEnd = end;
  Profile.TraceIncrement = traceIncrement;
  // Both ends carry a trace, hence the + 1: from 10 to 60 in steps of 0.5 there are 101 traces.
  Profile.NumberOfTraces = int32_t((end - start) / traceIncrement) + 1;
  Profile.StartTime = startTime;
  Profile.TimeRange = timeRange;
}

}  // namespace

TEST(PlotRange, RangeIsHalfATraceWiderThanTheProfile) {
  ResetProgramState();
  LoadProfile(10, 60, 0.5f, -2, 100);
  SetLinePlotRange(3, "line.dat");
  // Half of the 0.5 spacing is added on both sides: 10 - 0.25 and 60 + 0.25. Time gets no margin
  // and runs from -2 to -2 + 100 = 98.
  EXPECT_FLOAT_EQ(Slots.PlotXMin[3], 9.75f);
  EXPECT_FLOAT_EQ(Slots.PlotXMax[3], 60.25f);
  EXPECT_FLOAT_EQ(Slots.PlotYMin[3], -2.0f);
  EXPECT_FLOAT_EQ(Slots.PlotYMax[3], 98.0f);

  // Slots outside 1..12 are refused rather than written past the arrays.
  const LineSlotState before = Slots;
  SetLinePlotRange(0, "line.dat");
  SetLinePlotRange(13, "line.dat");
  EXPECT_EQ(Slots.PlotXMin, before.PlotXMin);
  EXPECT_EQ(Slots.PlotYMax, before.PlotYMax);
}

TEST(PlotRange, TraceHeaderDistancesFallBackToTheProfileRange) {
  // An unreadable file, and an empty name, leave the profile's own range,
  // widened by half the mean spacing.
  for (const char* name : {"/nonexistent/vorlen/line.dat", ""}) {
    SCOPED_TRACE(name);
    ResetProgramState();
    LoadProfile(0, 100, 1, 0, 50);
    // A wrong count on purpose: it must be replaced by the profile's own 101 traces.
    Profile.InputNumberOfTraces = 7;
    Plot.UseTraceHeaderDistances = true;
    SetLinePlotRange(1, name);
    EXPECT_EQ(Profile.InputNumberOfTraces, 101);
    // The spacing here is the length divided by the number of traces, 100 / 101, not by the 100
    // gaps, so the limits are about -0.495 and 100.495.
    const float dd = 100.0f / 101.0f;
    EXPECT_FLOAT_EQ(Slots.PlotXMin[1], -dd / 2);
    EXPECT_FLOAT_EQ(Slots.PlotXMax[1], 100 + dd / 2);
  }
}

TEST(PlotRange, SecondSlotSharesOrSplitsTheFrame) {
  struct Case {
    const char* name;
    double end2;
    bool showSecond, splitHorizontal;
    int shownLines;
    bool expectSplitVertical, expectShared;
  };
  const Case cases[] = {
      {"overlay shares frame", 50, true, false, 2, false, true},
      {"tiny second line splits", 0.005, true, false, 2, true, false},
      {"tiny but second line not shown", 0.005, false, false, 2, false, true},
      {"horizontal split keeps own range", 50, true, true, 2, false, false},
      {"three lines keep own range", 0.005, true, false, 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    Plot.PlotShowSecondLine = c.showSecond;
    Plot.SplitHorizontal = c.splitHorizontal;
    Slots.ShownLineCount = c.shownLines;
    LoadProfile(0, 100, 1, 0, 200);
    SetLinePlotRange(1, "a.dat");
    // The second line has its own time range, 5 to 25, so the checks below can tell a shared frame
    // from a separate one.
    LoadProfile(0, c.end2, float(c.end2 / 10), 5, 20);
    SetLinePlotRange(2, "b.dat");
    // The vertical split comes on only for a very short second line (0.005 against 100) that is
    // shown, with two lines and no horizontal split; the other cases change one of these
    // conditions each.
    EXPECT_EQ(Plot.SplitVertical, c.expectSplitVertical);
    if (c.expectShared) {
      EXPECT_EQ(Slots.PlotXMin[2], Slots.PlotXMin[1]);
      EXPECT_EQ(Slots.PlotXMax[2], Slots.PlotXMax[1]);
      EXPECT_EQ(Slots.PlotYMin[2], Slots.PlotYMin[1]);
      EXPECT_EQ(Slots.PlotYMax[2], Slots.PlotYMax[1]);
    } else {
      EXPECT_FLOAT_EQ(Slots.PlotYMin[2], 5.0f);
      EXPECT_FLOAT_EQ(Slots.PlotYMax[2], 25.0f);
    }
  }
}
