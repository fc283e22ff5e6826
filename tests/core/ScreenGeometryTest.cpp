/*
 * Checks rectangle, bitmap size, axis space and colour helpers against small values worked out by
 * hand. The size limit and the axis space depend on global settings, so their tests reset the
 * state first.
 */
#include <gtest/gtest.h>

#include "core/ScreenGeometry.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

TEST(ScreenGeometry, PointsAndClipping) {
  // The corners are given in reverse order but still span 0 to 10 across and 0 to 20 down, with
  // the edges counted as inside.
  const TRect reversed{10, 20, 0, 0};
  EXPECT_TRUE(PointInRect(reversed, 0, 0));
  EXPECT_TRUE(PointInRect(reversed, 10, 20));
  EXPECT_FALSE(PointInRect(reversed, 11, 5));
  EXPECT_TRUE(PointInBox(5, 5, -5, -5, 0, 0));

  TRect r{-5, -5, 50, 200};
  bool outside = true;
  ClipRectToArea(0, 0, 100, 100, r, outside);
  EXPECT_FALSE(outside);
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Bottom, 100);
  r = {120, 0, 130, 10};
  ClipRectToArea(0, 0, 100, 100, r, outside);
  EXPECT_TRUE(outside);
  EXPECT_EQ(r.Left, 100);
  r = {10, 500, 20, 600};  // only the horizontal direction decides
  ClipRectToArea(0, 0, 100, 100, r, outside);
  EXPECT_FALSE(outside);
}

TEST(ScreenGeometry, PixelLimit) {
  ResetProgramState();
  GlobalSettings.BitmapPixelLimit = 1000000;
  int32_t w = 1000, h = 1000;
  EXPECT_FALSE(LimitToMaxPixels(w, h));
  EXPECT_EQ(w, 1000);
  w = 4000;
  h = 1000;
  // 4000 x 1000 is four times the limit, so each side is divided by the square root of 4, which
  // keeps the proportions.
  EXPECT_TRUE(LimitToMaxPixels(w, h));
  EXPECT_EQ(w, 2000);
  EXPECT_EQ(h, 500);
  // The product of two large sides exceeds 32 bits.
  w = 100000;
  h = 100000;
  EXPECT_TRUE(LimitToMaxPixels(w, h));
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 1000);
}

TEST(ScreenGeometry, AxisLabelSpace) {
  ResetProgramState();
  int32_t left = 0, bottom = 0;
  const AxisLabelFontMetrics metrics{10, 7, 5};
  EXPECT_EQ(GetAxisLabelSpace(metrics, left, bottom), 80);
  EXPECT_EQ(left, 12 + 30);  // round(12.5) = 12
  EXPECT_EQ(bottom, 12 + 10);  // round(10.5) = 10
  Profile.StartTime = -2000000;
  GetAxisLabelSpace(metrics, left, bottom);
  EXPECT_EQ(left, 12 + 40);
}

TEST(ScreenGeometry, Brightness) {
  // Red is the lowest byte. Full red cannot take its 40, so the total of 120 is split between
  // green and blue: 60 each, or 3C.
  const struct {
    int32_t color, amount, result;
  } cases[] = {
      {0x000000, 30, 0x1E1E1E},
      {0xFFFFFF, 30, 0xFFFFFF},  // nothing to move: unchanged
      {0x0000FF, 40, 0x3C3CFF},  // red stays, green and blue share 3 x 40
      {0x808080, -16, 0x707070},
      {0x000000, -16, 0x000000},
      {0x123456, 0, 0x123456},
  };
  for (const auto& c : cases) {
    int32_t color = c.color;
    AdjustColorBrightness(color, c.amount);
    EXPECT_EQ(color, c.result) << std::hex << c.color << " " << std::dec << c.amount;
  }
}

}  // namespace
