/*
 * Feeds GenerateBoxSizes a fixed window, varied by split mode, line count and colour bars, and
 * compares the returned rectangles with fixed numbers. Window() supplies an input whose stored
 * area height agrees with its other sizes, so a test changes just the fields it is about. Boxes
 * are numbered from 1 and element 0 of the arrays stays unused. The flag passed beside the input
 * asks for new bitmaps; a wrong stored area height leads to the same request in the result.
 */
#include "analysis2d/BoxSizes.h"

#include <gtest/gtest.h>

namespace {

// A 1000 x 700 window: menu 25, tool bar 45 below it, no frame, the file
// information shown. Area: 989 wide (offset 1, frame 10), 590 high.
TBoxSizeInput Window(int lines, bool vertical = false, bool horizontal = false, bool overlay = false,
                     bool second = false) {
  TBoxSizeInput in;
  in.WindowHeight = 700;
  in.TopPanelsHeight = 70;
  in.ImageAreaWidth = 989;
  in.ImageAreaHeight = 590;
  in.Panel1Top = 25;
  in.Image1InfoHeight = 20;
  // A count of 2 stands for one line as well as two. Without a split, PlotShowSecondLine then
  // decides whether box 2 is empty or lies on box 1.
  in.ShownLineCount = lines;
  in.SplitVertical = vertical;
  in.SplitHorizontal = horizontal;
  in.SplitOverlay = overlay;
  in.PlotShowSecondLine = second;
  return in;
}

TEST(BoxSizes, ImagesPerSplitModeAndLineCount) {
  struct Case {
    const char* name;
    TBoxSizeInput in;
    std::array<TBoxRect, 5> images;  // [1..4]; images not listed are not checked
    int checked;
  };
  auto colorBars = [](TBoxSizeInput in) {
    in.ColorBars = true;
    return in;
  };
  // Scroll bars take 17 pixels, the information strip 20. One image: 989 - 17 = 972 wide, 590 - 17
  // = 573 high, top at 70 + 20 = 90. Two stacked: (590 - 20 - 2 * 17) / 2 = 268 high, the second
  // at 90 + 268 + 17 + 20 = 395. Four stacked: 462 / 4 gives 115, the fraction dropped. Two side
  // by side: 989 / 2 gives 494, less 17 is 477.
  const Case cases[] = {
      {"no split, one line", Window(2), {TBoxRect{}, {1, 90, 972, 573}, {0, 0, 0, 0}}, 2},
      {"no split, second line on the first", Window(2, false, false, false, true),
       {TBoxRect{}, {1, 90, 972, 573}, {1, 90, 972, 573}}, 2},
      // Vertical split with one line loaded still halves the height.
      {"vertical, two lines", Window(2, true),
       {TBoxRect{}, {1, 90, 972, 268}, {1, 395, 972, 268}}, 2},
      {"vertical, four lines", Window(4, true, false, false, true),
       {TBoxRect{}, {1, 90, 972, 115}, {1, 242, 972, 115}, {1, 394, 972, 115}, {1, 546, 972, 115}}, 4},
      {"horizontal, two lines", Window(2, false, true),
       {TBoxRect{}, {1, 90, 477, 573}, {495, 90, 477, 573}}, 2},
      {"horizontal, four lines with colour bars", colorBars(Window(4, false, true, false, true)),
       {TBoxRect{}, {1, 90, 205, 573}, {223, 90, 205, 573}, {445, 90, 205, 573}, {667, 90, 205, 573}}, 4},
      {"overlay, four lines fill column by column", Window(4, false, false, true, true),
       {TBoxRect{}, {1, 90, 477, 268}, {1, 395, 477, 268}, {495, 90, 477, 268}, {495, 395, 477, 268}}, 4},
      {"no split, four lines fill row by row", Window(4, false, false, false, true),
       {TBoxRect{}, {1, 90, 477, 268}, {495, 90, 477, 268}, {1, 395, 477, 268}, {495, 395, 477, 268}}, 4},
      {"no split, four lines with colour bars", colorBars(Window(4, false, false, false, true)),
       {TBoxRect{}, {1, 90, 431, 268}, {449, 90, 431, 268}, {1, 395, 431, 268}, {449, 395, 431, 268}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TBoxSizes out = GenerateBoxSizes(c.in, false);
    // The stored height 590 matches the window, so a change reported here means that input and
    // expected numbers no longer belong together.
    EXPECT_FALSE(out.AreaHeightChanged);
    for (int n = 1; n <= c.checked; ++n) EXPECT_EQ(out.Image[n], c.images[size_t(n)]) << "image " << n;
  }
}

TEST(BoxSizes, ScrollBarsStripsAndColourBarFollowTheImages) {
  TBoxSizeInput in = Window(4, true, false, false, true);
  in.ColorBars = true;
  const TBoxSizes out = GenerateBoxSizes(in, true);
  const TBoxRect& img = out.Image[3];
  EXPECT_EQ(out.HorScrollBar[3], (TBoxRect{img.Left, img.Top + img.Height, img.Width, 17}));
  EXPECT_EQ(out.VerScrollBar[3], (TBoxRect{img.Left + img.Width, img.Top, 17, img.Height}));
  EXPECT_EQ(out.Info[3], (TBoxRect{img.Left, img.Top - 20, img.Width, 20}));
  EXPECT_EQ(out.ScrollBarsVisible, (std::array<bool, 5>{false, true, true, true, true}));
  EXPECT_TRUE(out.InfoPlaced[3] && out.InfoPlaced[4]);
  EXPECT_FALSE(out.SwapButtonsEnabled) << "\"2.->1.\" is off with more than two lines";
  EXPECT_TRUE(out.RenewBitmaps);
  // Colour bar: at most 500 high, centred on the area, right of the images.
  EXPECT_TRUE(out.ColorBarVisible);
  // Top edge: 90 + (590 - 500) / 2 = 135.
  EXPECT_EQ(out.ColorBar, (TBoxRect{892, 135, 100, 500}));
  EXPECT_EQ(out.WorkingInfoHeight, 17);

  const TBoxSizes single = GenerateBoxSizes(Window(2), false);
  EXPECT_EQ(single.ScrollBarsVisible, (std::array<bool, 5>{false, true, false, false, false}));
  EXPECT_TRUE(single.SwapButtonsEnabled);
  EXPECT_FALSE(single.ColorBarVisible);
}

TEST(BoxSizes, FileInfoOffMovesTheImagesUp) {
  TBoxSizeInput in = Window(2);
  in.FileInfo = false;
  in.Image1InfoHeight = 0;
  // The 20 pixels of the strip go to the area, 590 + 20 = 610. The stored height has to follow, or
  // AreaHeightChanged would be set.
  in.ImageAreaHeight = 610;
  const TBoxSizes out = GenerateBoxSizes(in, false);
  EXPECT_EQ(out.ImageInfoHeight, 0);
  // The top falls from 90 to 70 and the height is 610 - 17 = 593.
  EXPECT_EQ(out.Image[1], (TBoxRect{1, 70, 972, 593}));
  EXPECT_EQ(out.Info[1].Height, 0);
  EXPECT_FALSE(out.AreaHeightChanged);
}

// A layout whose measured area differs from the stored one ends where a
// layout with the right height ends, and renews the bitmaps even unasked.
TEST(BoxSizes, ChangedAreaHeightIsTakenAndRenewsTheBitmaps) {
  TBoxSizeInput stale = Window(2, true);
  stale.ImageAreaHeight = 100;
  const TBoxSizes out = GenerateBoxSizes(stale, false);
  EXPECT_TRUE(out.AreaHeightChanged);
  EXPECT_TRUE(out.RenewBitmaps);
  EXPECT_EQ(out.ImageAreaHeight, 590);
  // The same window with the matching height is the reference; it also shows that the bitmaps are
  // left alone when nothing changed and nobody asked.
  const TBoxSizes right = GenerateBoxSizes(Window(2, true), false);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(out.Image[n], right.Image[n]);
  EXPECT_FALSE(right.RenewBitmaps);
}

}  // namespace
