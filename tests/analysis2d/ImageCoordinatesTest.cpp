#include "analysis2d/ImageCoordinates.h"

#include <gtest/gtest.h>

namespace {

// 0.25 distance units and 0.5 time units per pixel; margins 40 and 30.
TSlotMapping Mapping(bool rotated, bool flipX, bool flipY) {
  TSlotMapping m;
  m.PlotOriginX = 10;
  m.PlotEndX = 60;
  m.PlotOriginY = 5;
  m.PlotEndY = 105;
  m.XUnitsPerPixel = 0.25;
  m.YUnitsPerPixel = 0.5;
  m.MarginLeft = 40;
  m.MarginTop = 30;
  m.Rotated = rotated;
  m.FlipX = flipX;
  m.FlipY = flipY;
  return m;
}

TEST(ImageCoordinates, PixelToDataAndBackGivesThePixel) {
  for (bool rotated : {false, true})
    for (bool flipX : {false, true})
      for (bool flipY : {false, true}) {
        SCOPED_TRACE(testing::Message() << "rotated " << rotated << " flipX " << flipX << " flipY " << flipY);
        const TSlotMapping m = Mapping(rotated, flipX, flipY);
        for (int x : {40, 41, 97, 239})
          for (int y : {30, 31, 123, 229}) {
            const TImagePosition p = ImagePixelToPosition(m, x, y, 1);
            int bx = 0, by = 0;
            DataToImagePixel(m, p.Distance, p.Time, bx, by);
            EXPECT_EQ(bx, x);
            EXPECT_EQ(by, y);
          }
      }
}

TEST(ImageCoordinates, WhereDataLandsOnScreen) {
  struct Case {
    const char* name;
    TSlotMapping map;
    double distance, time;
    int x, y;
  };
  const Case cases[] = {
      {"plain", Mapping(false, false, false), 12.5, 15, 50, 50},
      {"distance mirrored", Mapping(false, true, false), 12.5, 15, 230, 50},
      {"time upside down", Mapping(false, false, true), 12.5, 15, 50, 210},
      // Rotated: distance runs down, time across; the flips do not apply.
      {"rotated", Mapping(true, true, true), 12.5, 15, 60, 40},
      // Halves of a pixel go to the even neighbour: 12.625 is 10.5 pixels.
      {"half pixel", Mapping(false, false, false), 12.625, 5.25, 50, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int x = 0, y = 0;
    DataToImagePixel(c.map, c.distance, c.time, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  // The depth scales the time; in a rotated picture the time is across.
  const TImagePosition rotated = ImagePixelToPosition(Mapping(true, false, false), 60, 40, 0.05);
  EXPECT_DOUBLE_EQ(rotated.Time, 15);
  EXPECT_DOUBLE_EQ(rotated.Distance, 12.5);
  EXPECT_DOUBLE_EQ(rotated.HorizontalValue, 15);
  EXPECT_DOUBLE_EQ(rotated.Depth, 0.75);
}

TEST(ImageCoordinates, NearestTraceOrSample) {
  struct Case {
    double value, start, increment;
    int expected;
  } cases[] = {
      {0, 0, 1, 1},       {4.4, 0, 1, 5},   {2.5, 0, 1, 3},  // 2.5 rounds to 2
      {3.5, 0, 1, 5},                                         // 3.5 rounds to 4
      {-0.5, 0, 1, 1},    {-1, 0, 1, 0},    {-2, 0, 1, 0},   // left of the first trace: 0
      {7, 0, 0, 0},       {7, 0, -1, 0},                      // no increment: not computable
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestGridNumber(c.value, c.start, c.increment), c.expected) << c.value << " / " << c.increment;
}

}  // namespace
