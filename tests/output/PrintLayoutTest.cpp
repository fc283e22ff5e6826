/*
 * Checks the arithmetic that turns printer capabilities and print settings into pages, margins and
 * panel sizes. ReadPrinterCaps stores the sheet in the global PrintSettings, then
 * ComputePageLayout combines it with the inputs, returns a layout and writes results such as the
 * page count back to the same globals. The capabilities therefore have to be read before a layout
 * is computed, and state carries over between calls. The fixture resets it for each test, and some
 * loops call SetUp again for each case. Errors come back through the failed flag and, for
 * oversized prints, as text in the scripted prompter.
 */
#include <gtest/gtest.h>

#include "output/PrintLayout.h"
#include "platform/Prompter.h"
#include "state/PrintSettings.h"
#include "state/ProgramState.h"

namespace {

// 254 dpi gives exactly 100 printer pixels per cm, so cm and pixels read alike.
TPrinterCaps Sheet(int HorzRes = 1800, int VertRes = 2700, int OffsetX = 50, int OffsetY = 50,
                   int PhysicalWidth = 1900, int PhysicalHeight = 2800) {
  // The defaults describe a 19 x 28 cm sheet with 18 x 27 cm printable. The left offset of 50 px
  // leaves 1900 - 1800 - 50 = 50 px on the right.
  TPrinterCaps c;
  c.DotsPerInchX = c.DotsPerInchY = 254;
  c.HorzRes = HorzRes;
  c.VertRes = VertRes;
  c.OffsetX = OffsetX;
  c.OffsetY = OffsetY;
  c.PhysicalWidth = PhysicalWidth;
  c.PhysicalHeight = PhysicalHeight;
  return c;
}

class PrintLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // The flag starts true, so a call that does not clear it is noticed.
    bool failed = true;
    ReadPrinterCaps(Sheet(), failed);
    ASSERT_FALSE(failed);
  }
  // A plain plot without labels, so that the x axis alone fills the width.
  static TPageLayoutInputs Plain(float XRange) {
    TPageLayoutInputs in;
    in.ShowAxis = false;
    // Entry 0 is the start of the range, and the others equal the largest range, so the set axis
    // length stands for the whole XRange. Tests change single entries to see them scaled.
    in.XRange = {0, XRange, XRange, XRange, XRange};
    in.LargestXRange = XRange;
    return in;
  }
  ScopedScriptedPrompter prompter;
};

// Widths 1, 1 and 2 for 300, 449 and 600 dpi agree with rounding dpi / 300, where 449 / 300 =
// 1.497 still gives 1. The banner flag needs missing curve capabilities together with at least one
// zero offset; the last two cases each lack one of these conditions.
TEST_F(PrintLayoutTest, PrinterCapsGiveLineWidthBannerAndFailure) {
  struct Case {
    int dpi, curveCaps, offsetX, offsetY;
    int lineWidth;
    bool banner;
  } cases[] = {
      {300, 1, 50, 50, 1, false}, {449, 1, 50, 50, 1, false}, {600, 1, 50, 50, 2, false},
      {600, 0, 0, 50, 2, true},   {600, 0, 50, 0, 2, true},   {600, 0, 50, 50, 2, false},
      {600, 1, 0, 0, 2, false},
  };
  for (const Case& c : cases) {
    TPrinterCaps caps = Sheet(1800, 2700, c.offsetX, c.offsetY);
    caps.DotsPerInchX = caps.DotsPerInchY = c.dpi;
    caps.CurveCaps = c.curveCaps;
    bool failed = true;
    ReadPrinterCaps(caps, failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(PrintSettings.PrintLineWidth, c.lineWidth) << c.dpi;
    EXPECT_EQ(PrintSettings.PrinterWithoutCurveCaps, c.banner) << c.curveCaps << " " << c.offsetX << c.offsetY;
    EXPECT_EQ(PrintSettings.PrinterRightMargin, 1900 - 1800 - c.offsetX);
    EXPECT_EQ(PrintSettings.PrinterBottomMargin, 2800 - 2700 - c.offsetY);
  }
  // A printable width of 0 or a vertical resolution of 0 has to be refused. The flag starts false,
  // so the first call must raise it.
  bool failed = false;
  ReadPrinterCaps(Sheet(0), failed);
  EXPECT_TRUE(failed);
  TPrinterCaps noDpi = Sheet();
  noDpi.DotsPerInchY = 0;
  ReadPrinterCaps(noDpi, failed);
  EXPECT_TRUE(failed);
}

// The page count is the range divided by the block, rounded up: 100 / 40 = 2.5 gives 3 pages, and
// 99 still needs a second page for the last unit. The blocked length stays 100 even when three
// blocks of 40 would cover 120, and is 0 for a single page.
TEST_F(PrintLayoutTest, PageBlockingGivesPageCount) {
  struct Case {
    float blocking;
    int pages;
    bool single;
  } cases[] = {{50, 2, false}, {40, 3, false}, {100, 1, true}, {150, 1, true}, {99, 2, false}};
  for (const Case& c : cases) {
    // The previous case wrote its page count and blocked length into PrintSettings, so each case
    // starts from a fresh state.
    SetUp();
    PrintSettings.PrintPageBlockingMode = true;
    PrintSettings.PrintPageBlockingValue = c.blocking;
    PrintSettings.PrintXAxisLength = 10;
    bool failed = true;
    const TPageLayout L = ComputePageLayout(Plain(100), failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(PrintSettings.PrintPageCount, c.pages) << c.blocking;
    EXPECT_EQ(L.SinglePage, c.single) << c.blocking;
    EXPECT_FLOAT_EQ(L.PageRange[1], c.blocking);
    EXPECT_FLOAT_EQ(PrintSettings.PrintBlockedLength, c.single ? 0 : 100);
  }
}

TEST_F(PrintLayoutTest, TooWideBlockIsBlockedAutomatically) {
  // Centring works out PrintLeftBorder itself, so it is switched off where a test fixes the
  // border.
  PrintSettings.PrintAutoCenter = false;
  PrintSettings.PrintLeftBorder = 0.5f;  // the block starts at the printable edge
  PrintSettings.PrintXAxisLength = 30;   // 18 cm fit
  bool failed = true;
  TPageLayoutInputs in = Plain(100);
  // A shorter range shrinks by the same factor as the largest: the page holds 18 / 30 = 0.6 of the
  // axis, so 100 becomes 60 and 50 becomes 30. The count is 100 / 60 rounded up, 2 pages.
  in.XRange[2] = 50;
  const TPageLayout L = ComputePageLayout(in, failed);
  EXPECT_FALSE(failed);
  EXPECT_FLOAT_EQ(L.AvailableAxisLength, 18);
  EXPECT_NEAR(PrintSettings.PrintPageBlockingValue, 100 * 18.0f / 30, 1e-4);
  EXPECT_EQ(PrintSettings.PrintPageCount, 2);
  EXPECT_NEAR(L.PageRange[1], 60, 1e-4);
  EXPECT_NEAR(L.PageRange[2], 30, 1e-4);
  EXPECT_NEAR(L.PageXAxisLength, 18, 1e-4);
  EXPECT_FALSE(L.SinglePage);
}

TEST_F(PrintLayoutTest, ScaleModeWithBlockingTakesAxisLengthFromScale) {
  PrintSettings.PrintPageBlockingMode = true;
  PrintSettings.PrintPageBlockingValue = 50;
  PrintSettings.PrintXScaleMode = true;
  PrintSettings.PrintXScaleRelation = 1000;
  // The scale has to overwrite this length, as the 5 cm expected below shows.
  PrintSettings.PrintXAxisLength = 10;
  bool failed = true;
  TPageLayoutInputs in = Plain(100);
  // One x unit counts as one metre, so the block of 50 is 50 m.
  in.UnitsPerMeter = 1;
  const TPageLayout L = ComputePageLayout(in, failed);
  EXPECT_FALSE(failed);
  EXPECT_FLOAT_EQ(PrintSettings.PrintXAxisLength, 5);  // 50 m at 1:1000
  EXPECT_FLOAT_EQ(L.PageXAxisLength, 5);
}

TEST_F(PrintLayoutTest, CentringClampsIntoThePrintableArea) {
  struct Case {
    TPrinterCaps caps;
    float axisLength;
    int left;
    float border;
  } cases[] = {
      // Centred: (2000 - 1000) / 2 = 500 px from the sheet edge, 350 from the printable edge.
      {Sheet(1800, 2700, 150, 50, 2000, 2800), 10, 350, 5},
      // Centre 150 px lies inside the right margin (250) less the offset: the block moves to the edge.
      {Sheet(1740, 2700, 10, 50, 2000, 2800), 17, 0, 0.1f},
  };
  // FrameLeftPx counts from the printable edge and PrintLeftBorder from the sheet edge, so they
  // differ by the offset: 350 + 150 = 500 px, or 5 cm. In the second case a centred block would
  // end at 150 + 1700 = 1850 px, past the printable end at 10 + 1740 = 1750. Moved to the
  // printable edge it ends at 1710, with a border of 10 px.
  for (const Case& c : cases) {
    bool failed = true;
    ReadPrinterCaps(c.caps, failed);
    PrintSettings.PrintXAxisLength = c.axisLength;
    const TPageLayout L = ComputePageLayout(Plain(100), failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(L.FrameLeftPx, c.left) << c.axisLength;
    EXPECT_NEAR(PrintSettings.PrintLeftBorder, c.border, 1e-4) << c.axisLength;
  }
}

TEST_F(PrintLayoutTest, CommentHeightAndSizeLimits) {
  PrintSettings.PrintWithComment = true;
  TPageLayoutInputs in = Plain(100);
  in.H = 30;  // 3.2 x 30 px = 0.96 cm
  bool failed = true;
  TPageLayout L = ComputePageLayout(in, failed);
  EXPECT_NEAR(L.CommentCm, 0.96f, 1e-5);
  in.SecondComment = true;  // 1.44 cm rounds to whole centimetres
  L = ComputePageLayout(in, failed);
  EXPECT_FLOAT_EQ(L.CommentCm, 1);
  EXPECT_FLOAT_EQ(PrintSettings.TotalPrintSizeY, 8 + 1);

  // 30 cm exceeds the 27 cm of printable height, and the height is not blocked into pages as the
  // width is.
  PrintSettings.PrintYAxisLength = 30;
  ComputePageLayout(in, failed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("print size in y-direction too big - abort"));

  // The height goes back to a fitting value so that the next failure comes from the width.
  // CalcPrintLayout refuses 25 cm on an 18 cm page, whereas ComputePageLayout would block it into
  // pages.
  PrintSettings.PrintYAxisLength = 8;
  PrintSettings.PrintXAxisLength = 25;
  const TCalcPrintLayout one = CalcPrintLayout(0, 0, false, false, false, failed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("print size in x-direction too big - abort"));
  PrintSettings.PrintXAxisLength = 10;
  PrintSettings.PrintWithComment = false;
  // The flag is still true from the refused call, so this one has to clear it. The width is the
  // axis plus both labels, 10 + 0.5 + 0.5 = 11 cm or 1100 px, and the two stacked parts take 2 *
  // 8.4 = 16.8 cm.
  const TCalcPrintLayout ok = CalcPrintLayout(10, 10, true, true, false, failed);
  EXPECT_FALSE(failed);
  EXPECT_FLOAT_EQ(ok.LeftLabelCm, 0.5f);
  EXPECT_FLOAT_EQ(ok.RightLabelCm, 0.5f);
  EXPECT_FLOAT_EQ(ok.TotalHeightCm, (8 + 0.4f) * 2);
  EXPECT_EQ(ok.WidthPx, 1100);
  (void)one;
}

// Panels beside each other share the 18 cm of the page: a block of them
// wider than the page is blocked into pages on which every panel fits.
TEST_F(PrintLayoutTest, PanelsSideBySideShareThePagesWidth) {
  // Two columns of 10 cm need 20 cm, so each panel's axis is cut to 18 / 2 = 9 cm, and three
  // columns get 6 cm. Four lines with neither split flag form a 2 x 2 grid. Panels below each
  // other keep the full 10 cm and a single page.
  struct Case {
    const char* what;
    bool secondLine, horizontal, vertical, layerShow;
    int lines;
    int columns, rows, pages;
    float pageAxis;
  } cases[] = {
      {"two lines side by side", true, true, false, false, 2, 2, 1, 2, 9},
      {"three lines side by side", true, true, false, false, 3, 3, 1, 2, 6},
      {"four lines two by two", true, false, false, false, 4, 2, 2, 2, 9},
      {"the interpretation beside the profile", false, true, false, true, 2, 2, 1, 2, 9},
      {"two lines one below the other", true, false, true, false, 2, 1, 2, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintLeftBorder = 0.5f;  // the block starts at the printable edge
    PrintSettings.PrintXAxisLength = 10;
    PrintSettings.PrintYAxisLength = 4;
    TPageLayoutInputs in = Plain(100);
    in.ShowSecondLine = c.secondLine;
    in.SplitHorizontal = c.horizontal;
    in.SplitVertical = c.vertical;
    in.ShownLineCount = c.lines;
    in.LayerShowDown = c.layerShow;
    in.PrintLayerShow = c.layerShow;
    bool failed = true;
    const TPageLayout L = ComputePageLayout(in, failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(L.Panels.Columns, c.columns);
    EXPECT_EQ(L.Panels.Rows, c.rows);
    EXPECT_EQ(PrintSettings.PrintPageCount, c.pages);
    EXPECT_NEAR(L.PageXAxisLength, c.pageAxis, 1e-4);
    EXPECT_LE(L.PageWidthCm, 18 + 1e-4f);
    EXPECT_NEAR(L.PageWidthCm, c.columns * c.pageAxis, 1e-4);
    // The range on a page shrinks with its axis: 9 of 10 cm show 90 of 100 units, which leaves 10
    // for the second page.
    EXPECT_NEAR(L.PageRange[1], 100 * c.pageAxis / 10, 1e-3);
  }
}

// With overlap on, a page ends half an increment late, at 10 + 50 + 0.5 = 60.5, but the next
// starts at 60, so the extra half does not add up from page to page. The last argument marks the
// first page, which keeps its start. With overlap off the end is exactly start plus length, 110.
TEST_F(PrintLayoutTest, PagesOverlapByHalfATraceIncrement) {
  float s = 10, e = 10;
  StepPrintPage(s, e, 50, 1, true, true);
  EXPECT_FLOAT_EQ(s, 10);
  EXPECT_FLOAT_EQ(e, 60.5f);
  StepPrintPage(s, e, 50, 1, true, false);
  EXPECT_FLOAT_EQ(s, 60);
  EXPECT_FLOAT_EQ(e, 110.5f);
  float a = 10, b = 10;
  StepPrintPage(a, b, 100, 1, false, true);
  EXPECT_FLOAT_EQ(a, 10);
  EXPECT_FLOAT_EQ(b, 110);
}

}  // namespace
