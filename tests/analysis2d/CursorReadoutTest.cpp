/*
 * Checks the texts and rectangles behind the cursor read-outs of the 2D window, without opening a
 * window. Numbers become texts whose decimals depend on their size, and these texts go into the
 * lines about the sample under the cursor. The cross-hair part computes which strips of the
 * picture must be restored when the cursor moves. The functions take plain values, and the decimal
 * separator is the one piece of shared state.
 */
#include "analysis2d/CursorReadout.h"

#include <gtest/gtest.h>

#include "platform/Numbers.h"

namespace {

// A limit still takes the format of the range below it: 10 has five decimals but 10.5 three, and
// 1000 has three but 1000.25 one. The coordinate text changes at 1000 and 100000. The sign does
// not affect the choice.
TEST(CursorReadout, MagnitudeAndCoordinateFormatsAtTheirLimits) {
  struct Case {
    double value;
    const char* magnitude;
    const char* coordinate;
  } cases[] = {
      {10, "10.00000", " 10.000000"},
      {10.5, "  10.500", " 10.500000"},
      {-10, "-10.00000", "-10.000000"},
      {1000, "1000.000", "1000.000000"},
      {1000.25, "  1000.2", " 1000.2500"},  // one decimal, halves to even
      {-1000, "-1000.000", "-1000.000000"},
      {100000, "100000.0", "100000.0000"},
      {100000.5, "100000.5", " 100000.50"},
      {0.5, " 0.50000", "  0.500000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(MagnitudeText(c.value), c.magnitude);
    EXPECT_EQ(ReadoutCoordinateText(c.value), c.coordinate);
  }
  // A number wider than 20 characters is cut.
  EXPECT_EQ(MagnitudeText(1e25).size(), 20u);
}

TEST(CursorReadout, MagnitudeUsesTheDecimalSeparator) {
  // The separator holds for the whole process, so the test puts the former one back.
  const char before = DecimalSeparator();
  SetDecimalSeparator(',');
  EXPECT_EQ(MagnitudeText(12.5), "  12,500");
  SetDecimalSeparator(before);
}

TEST(CursorReadout, SampleInformationLines) {
  TSampleInformation info;
  info.Trace = 12;
  info.Sample = 40;
  info.Distance = 5.5;
  info.Time = 19.5;
  info.Amplitude = -1024;
  EXPECT_EQ(SampleInformationLines(info),
            (std::vector<std::string>{"trace no: 12", "sample no: 40", "dist.:      5.500", "time:     19.500",
                                      "amplitude:  -1024.000"}));
  // A turned display exchanges the distance and time lines, and the others keep their places.
  info.Rotated = true;
  EXPECT_EQ(SampleInformationLines(info)[2], "time:     19.500");
  EXPECT_EQ(SampleInformationLines(info)[3], "dist.:      5.500");
  info.Crosshole = true;
  info.ShotReceiverDistance = 10;
  // 10 / 20 gives the 0.5 shown in the last line.
  info.Velocity = StraightRayVelocity(10, 20, 1);
  const auto lines = SampleInformationLines(info);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], "distance:     10.000");
  EXPECT_EQ(lines[6], "velocity:      0.500");
  EXPECT_DOUBLE_EQ(StraightRayVelocity(10, 0, 1), 0) << "no time, no velocity";
  EXPECT_DOUBLE_EQ(StraightRayVelocity(10, 20, -1), 0);
}

TEST(CursorReadout, CrossHairBandsCoverThePreviousCross) {
  const TCrossHairBands b = CrossHairBands(50, 40, 47, 44, 200, 100);
  // The band reaches twice the movement to each side of 50: 2 * |50 - 47| = 6 gives columns 44 to
  // 55, which include the old column 47. The rows follow alike from 2 * |40 - 44| = 8.
  EXPECT_EQ(b.Vertical, (TPixelRect{44, 0, 12, 100}));    // d = 6
  EXPECT_EQ(b.Horizontal, (TPixelRect{0, 32, 200, 16}));  // e = 8
  // Standing still still restores a band of at least one pixel each side.
  const TCrossHairBands still = CrossHairBands(50, 40, 50, 40, 200, 100);
  EXPECT_EQ(still.Vertical, (TPixelRect{49, 0, 2, 100}));
  EXPECT_EQ(still.Horizontal, (TPixelRect{0, 39, 200, 2}));
}

}  // namespace
