/*
 * Checks the arithmetic behind zooming and scrolling on plain numbers, without a window or an
 * image. A zoom step changes the scales it is given in place, while the rectangle and stored-zoom
 * functions return a result whose flag, Valid or Apply, tells whether its factors may be used. The
 * scroll functions turn a bar position into an offset and an offset back into a position, so their
 * cases use matching numbers.
 */
#include "analysis2d/ZoomScrollLogic.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomScrollLogic, ZoomStepChangesByATenthAndNeverGoesBelowOne) {
  // A step multiplies by 1.1 or 0.9, so shrinking does not exactly undo enlarging: 1 x 1.1 x 0.9 =
  // 0.99. The lower limit applies after the step, as 1.05 x 0.9 = 0.945 is raised to 1.
  struct Case {
    const char* name;
    bool fixed;
    int direction;
    float x, y, perTrace;
    float wantX, wantY, wantPerTrace;
  } cases[] = {
      {"enlarge", false, +1, 1, 2, 3, 1.1f, 2.2f, 3},
      {"shrink", false, -1, 2, 3, 3, 1.8f, 2.7f, 3},
      {"shrink at 1 stays 1", false, -1, 1, 1, 1, 1, 1, 1},
      {"shrink just above 1", false, -1, 1.05f, 1.05f, 1, 1, 1, 1},
      // In pixels per trace only that value moves, but a scale below 1 is still raised.
      {"pixels per trace", true, +1, 1, 1, 2, 1, 1, 2.2f},
      {"pixels per trace shrink", true, -1, 0.5f, 0.25f, 2, 1, 1, 1.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Working copies, because ApplyZoomStep writes its results into its arguments.
    float x = c.x, y = c.y, p = c.perTrace;
    ApplyZoomStep(c.fixed, c.direction, x, y, p);
    EXPECT_FLOAT_EQ(x, c.wantX);
    EXPECT_FLOAT_EQ(y, c.wantY);
    EXPECT_FLOAT_EQ(p, c.wantPerTrace);
  }
}

TEST(ZoomScrollLogic, RectangleGivesFactorsAndTheCornerOfSmallestDistanceAndTime) {
  // Image 440 x 330 with margins 40 left, 0 right, 30 top, 0 bottom: data area 400 x 300.
  const auto input = [](int x0, int y0, int x1, int y1, bool flipX, bool flipY, bool rotated) {
    TZoomRectangleInput in;
    in.StartX = x0;
    in.StartY = y0;
    in.EndX = x1;
    in.EndY = y1;
    in.ImageWidth = 440;
    in.ImageHeight = 330;
    in.MarginLeft = 40;
    in.MarginTop = 30;
    in.FlipX = flipX;
    in.FlipY = flipY;
    in.Rotated = rotated;
    return in;
  };
  struct Case {
    const char* name;
    TZoomRectangleInput in;
    // A flipped axis has its smallest value at the far edge of the rectangle: with x flipped the
    // corner moves from 100 to 200, with y flipped from 80 to 230. The direction of the drag makes
    // no difference.
    int cornerX, cornerY;
  } cases[] = {
      {"top-left to bottom-right", input(100, 80, 200, 230, false, false, false), 100, 80},
      {"bottom-right to top-left", input(200, 230, 100, 80, false, false, false), 100, 80},
      {"top-right to bottom-left", input(200, 80, 100, 230, false, false, false), 100, 80},
      {"x flipped", input(100, 80, 200, 230, true, false, false), 200, 80},
      {"y flipped", input(200, 230, 100, 80, false, true, false), 100, 230},
      {"both flipped", input(100, 80, 200, 230, true, true, false), 200, 230},
      {"rotated ignores flips", input(200, 230, 100, 80, true, true, true), 100, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TZoomRectangle r = ZoomFromRectangle(c.in);
    ASSERT_TRUE(r.Valid);
    EXPECT_EQ(r.CornerX, c.cornerX);
    EXPECT_EQ(r.CornerY, c.cornerY);
    EXPECT_DOUBLE_EQ(r.FactorX, 4.0);  // 400 / 100
    EXPECT_DOUBLE_EQ(r.FactorY, 2.0);  // 300 / 150
  }
  // The factor is the data area divided by the rectangle, so a side of 0 pixels has no factor and
  // makes the whole result invalid.
  EXPECT_FALSE(ZoomFromRectangle(input(100, 80, 100, 230, false, false, false)).Valid) << "no width";
  EXPECT_FALSE(ZoomFromRectangle(input(100, 80, 200, 80, false, false, false)).Valid) << "no height";
  EXPECT_TRUE(ZoomFromRectangle(input(100, 80, 101, 81, false, false, false)).Valid) << "one pixel";
}

TEST(ZoomScrollLogic, TrackBarRunsFromOnceToThreeTimes) {
  EXPECT_DOUBLE_EQ(SmoothZoomFactor(0), 1.0);
  EXPECT_DOUBLE_EQ(SmoothZoomFactor(50), 2.0);
  EXPECT_DOUBLE_EQ(SmoothZoomFactor(100), 3.0);
}

TEST(ZoomScrollLogic, StoredZoomIsAppliedOnlyWithScalesAndTurnsWithTheDisplay) {
  // The first two arguments divide the next two: 6 / 2 = 3 across and 2 / 4 = 0.5 down.
  const TStoredZoomRequest plain = StoredZoomRequest(2, 4, 6, 2, 10.5f, 20.25f, false);
  ASSERT_TRUE(plain.Apply);
  EXPECT_DOUBLE_EQ(plain.FactorX, 3);
  EXPECT_DOUBLE_EQ(plain.FactorY, 0.5);
  EXPECT_DOUBLE_EQ(plain.ActX, 10.5);
  EXPECT_DOUBLE_EQ(plain.ActY, 20.25);
  // Turned: time across, distance down; factors and positions trade places.
  const TStoredZoomRequest turned = StoredZoomRequest(2, 4, 6, 2, 10.5f, 20.25f, true);
  EXPECT_DOUBLE_EQ(turned.FactorX, 0.5);
  EXPECT_DOUBLE_EQ(turned.FactorY, 3);
  EXPECT_DOUBLE_EQ(turned.ActX, 20.25);
  EXPECT_DOUBLE_EQ(turned.ActY, 10.5);
  // Zero or a negative number in one of the four scales is enough to withhold the zoom.
  for (float bad : {0.0f, -1.0f}) {
    EXPECT_FALSE(StoredZoomRequest(1, 1, bad, 1, 0, 0, false).Apply) << "nothing stored yet";
    EXPECT_FALSE(StoredZoomRequest(1, 1, 1, bad, 0, 0, false).Apply);
    EXPECT_FALSE(StoredZoomRequest(bad, 1, 1, 1, 0, 0, false).Apply);
    EXPECT_FALSE(StoredZoomRequest(1, bad, 1, 1, 0, 0, false).Apply);
  }
}

TEST(ZoomScrollLogic, ScrollOffsetsAndTheirChange) {
  // The second argument is taken off the position before scaling: (7 - 2) x 0.25 = 1.25.
  EXPECT_DOUBLE_EQ(ScrollOffsetOf(7, 0, 0.25), 1.75);
  EXPECT_DOUBLE_EQ(ScrollOffsetOf(7, 2, 0.25), 1.25);
  EXPECT_DOUBLE_EQ(ScrollOffsetOf(7, 0, 0), 0) << "nothing hidden: the offset stays 0";

  // Values are compared as single precision without a tolerance: 1 + 1e-9 collapses to 1, but
  // 1e-30 is still distinct from 0.
  struct Case {
    double previous, next;
    bool changed;
  } cases[] = {
      {0.1, 0.1, false},
      {1.75, 2.0, true},
      // A difference single precision cannot hold is no change.
      {1.0, 1.0 + 1e-9, false},
      {0.1, double(0.1f), false},
      {0, 0, false},
      {0, 1e-30, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrollOffsetChanged(c.previous, c.next), c.changed) << c.previous << " -> " << c.next;

  // The way back adds the third argument after dividing: 1.75 / 0.25 + 3 = 10. With a step of 0
  // there is nothing to divide by, and that argument alone is the position.
  EXPECT_EQ(ScrollPositionFor(1.75, 0.25, 0), 7);
  EXPECT_EQ(ScrollPositionFor(1.625, 0.25, 0), 6) << "6.5 rounds to the even 6";
  EXPECT_EQ(ScrollPositionFor(1.75, 0.25, 3), 10);
  EXPECT_EQ(ScrollPositionFor(5, 0, 3), 3);
  // 10 x 2.44 = 24.4 gives 24; halves go to the even number, as for positions.
  EXPECT_EQ(ScrollMaximumFor(10, 2.44f), 24);
  EXPECT_EQ(ScrollMaximumFor(10, 1.25f), 12) << "12.5 rounds to the even 12";
}

}  // namespace
