/*
 * Works out where a printed block lies on the sheet and how a profile is split into pages.
 * ReadPrinterCaps has to run first: it fills the shared PrintSettings with the resolution, margins
 * and printable size on which the other calculations rest. CalcPrintLayout and ComputePageLayout
 * add up lengths in centimetres, compare them with the printable area and only then convert to
 * pixels. Both write back into PrintSettings, so a later call sees changed borders, and after
 * ComputePageLayout also a changed axis length or page range. StepPrintPage then moves a line's x
 * range from page to page.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "output/PrintLayout.h"
#include "platform/Prompter.h"
#include "platform/WholeCounts.h"
#include "state/PrintSettings.h"

namespace {
// lrint takes an exact half to the even neighbour in the default rounding mode: 2.5 gives 2 and
// 3.5 gives 4.
int RoundPx(double v) { return int(std::lrint(v)); }

// Borders at the unprintable margins, then the block position they give.
void StartBordersAtMargins() {
  // With these borders the later "border * pixels per cm - offset" comes out at 0, the edge of the
  // printable area.
  PrintSettingsState& s = PrintSettings;
  if (s.PrinterPixelsPerCmX > 0) s.PrintLeftBorder = s.PrinterOffsetX / s.PrinterPixelsPerCmX;
  if (s.PrinterPixelsPerCmY > 0) s.PrintUpperBorder = s.PrinterOffsetY / s.PrinterPixelsPerCmY;
}

// Centres a block of WidthPx x HeightPx on the sheet; a position inside the
// opposite margin (or negative) falls back to the edge of the printable area.
void CentreBlock(int WidthPx, int HeightPx, int& LeftPx, int& TopPx) {
  PrintSettingsState& s = PrintSettings;
  const float ppx = s.PrinterPixelsPerCmX, ppy = s.PrinterPixelsPerCmY;
  // Half of the free paper goes to each side: a 2000 pixel block on a 2480 pixel sheet leaves 480,
  // so it starts at 240, or 190 from the printable edge with an offset of 50.
  s.PrintLeftBorder = (s.PrinterPhysicalWidth - WidthPx) / ppx * 0.5f;
  s.PrintUpperBorder = (s.PrinterPhysicalHeight - HeightPx) / ppy * 0.5f;
  LeftPx = RoundPx(s.PrintLeftBorder * ppx) - s.PrinterOffsetX;
  TopPx = RoundPx(s.PrintUpperBorder * ppy) - s.PrinterOffsetY;
  // LeftPx plus the offset is the gap on either side of a centred block. Where that is smaller
  // than the right margin, the block's right end would lie in the unprintable strip.
  if (LeftPx < s.PrinterRightMargin - s.PrinterOffsetX || LeftPx < 0) LeftPx = 0;
  if (TopPx < s.PrinterBottomMargin - s.PrinterOffsetY || TopPx < 0) TopPx = 0;
  // Taken back from the final pixel position, so that the borders also agree with it after a
  // fallback to the edge.
  if (ppx > 0) s.PrintLeftBorder = (s.PrinterOffsetX + LeftPx) / ppx;
  if (ppy > 0) s.PrintUpperBorder = (s.PrinterOffsetY + TopPx) / ppy;
}

// 3.2 text heights in centimetres. A second comment makes it one and a half times that, rounded to
// whole centimetres: H = 50 at 118.11 pixels per cm gives 1.35, and 2 with the second comment.
float CommentHeight(float H, bool SecondComment) {
  const float ppy = PrintSettings.PrinterPixelsPerCmY;
  float c = ppy > 0 ? 3.2f * H / ppy : 1;
  if (SecondComment) c = ppy > 0 ? float(std::nearbyint(1.5f * c)) : c * 2;
  return c;
}
}  // namespace

void ReadPrinterCaps(const TPrinterCaps& Caps, bool& Failed) {
  PrintSettingsState& s = PrintSettings;
  Failed = false;
  s.PrinterPhysicalWidth = Caps.PhysicalWidth;
  s.PrinterPhysicalHeight = Caps.PhysicalHeight;
  s.PrinterHorzRes = Caps.HorzRes;
  s.PrinterVertRes = Caps.VertRes;
  s.PrinterOffsetX = Caps.OffsetX;
  s.PrinterOffsetY = Caps.OffsetY;
  // What remains on the far side: 2480 physical less 2360 printable less an offset of 50 leaves 70
  // pixels.
  s.PrinterRightMargin = Caps.PhysicalWidth - Caps.HorzRes - Caps.OffsetX;
  s.PrinterBottomMargin = Caps.PhysicalHeight - Caps.VertRes - Caps.OffsetY;
  // This flag makes ComputePageLayout count pages by the pixel width of the whole print instead of
  // by profile distance.
  s.PrinterWithoutCurveCaps = Caps.CurveCaps == 0 && (Caps.OffsetY == 0 || Caps.OffsetX == 0);
  s.PrinterDotsPerInchX = Caps.DotsPerInchX;
  s.PrinterDotsPerInchY = Caps.DotsPerInchY;
  s.PrinterPixelsPerCmX = Caps.DotsPerInchX / 2.54f;
  s.PrinterPixelsPerCmY = Caps.DotsPerInchY / 2.54f;
  if (s.PrinterPixelsPerCmX > 0) s.PrintableWidthCm = Caps.HorzRes / s.PrinterPixelsPerCmX;
  if (s.PrinterPixelsPerCmY > 0) s.PrintableHeightCm = Caps.VertRes / s.PrinterPixelsPerCmY;
  // One pixel for each 300 dpi, so 600 dpi gives 2; 100 dpi rounds to 0 and is raised to 1 below.
  s.PrintLineWidth = int(std::lrint(Caps.DotsPerInchX / 300.0));
  if (s.PrintLineWidth <= 0) s.PrintLineWidth = 1;
  // The settings have been overwritten by now even on failure, so the caller has to look at Failed
  // before using them.
  Failed = s.PrinterPixelsPerCmX <= 0 || s.PrinterPixelsPerCmY <= 0 || Caps.HorzRes <= 0 || Caps.VertRes <= 0;
}

// On failure the result holds the centimetre sizes, but its pixel fields are still 0.
TCalcPrintLayout CalcPrintLayout(float H, float D, bool RightAxis, bool DoubleHeight, bool SecondComment,
                                 bool& Failed) {
  PrintSettingsState& s = PrintSettings;
  const float ppx = s.PrinterPixelsPerCmX, ppy = s.PrinterPixelsPerCmY;
  TCalcPrintLayout r;
  Failed = false;
  r.LeftLabelCm = 2 * H / ppx + 3 * D / ppx;
  r.TopLabelCm = 2 * H / ppy + 2 * D / ppy;
  r.RightLabelCm = RightAxis ? r.LeftLabelCm : 0;
  r.TotalWidthCm = s.PrintXAxisLength + r.LeftLabelCm + r.RightLabelCm;
  r.TotalHeightCm = s.PrintYAxisLength + r.TopLabelCm;
  // Doubled before the comment is added, so two pictures share one comment: (8 + 1) * 2 + 2 makes
  // 20 cm.
  if (DoubleHeight) r.TotalHeightCm *= 2;
  if (s.PrintWithComment) r.CommentCm = CommentHeight(H, SecondComment);
  r.TotalHeightCm += r.CommentCm;
  // The totals already contain the labels, so the frame's room is added to both separately;
  // widening the labels before summing would count it twice.
  if (s.PrintWithFrame) {
    r.TotalHeightCm += 0.2f;
    r.LeftLabelCm += 0.1f;
    r.RightLabelCm += 0.1f;
    r.TotalWidthCm += 0.4f;
    r.TopLabelCm += 0.1f;
  }
  if (r.TotalHeightCm > s.PrintableHeightCm) {
    ShowErrorOk("print size in y-direction too big - abort");
    Failed = true;
    return r;
  }
  if (r.TotalWidthCm > s.PrintableWidthCm) {
    ShowErrorOk("print size in x-direction too big - abort");
    Failed = true;
    return r;
  }
  r.WidthPx = RoundPx(r.TotalWidthCm * ppx);
  r.HeightPx = RoundPx(r.TotalHeightCm * ppy);
  // Replaces the borders stored in the settings; CentreBlock below then sets the final ones.
  if (s.PrintAutoCenter) StartBordersAtMargins();
  r.LeftPx = std::max(RoundPx(s.PrintLeftBorder * ppx) - s.PrinterOffsetX, 0);
  r.TopPx = RoundPx(s.PrintUpperBorder * ppy) - s.PrinterOffsetY;
  if (s.PrintAutoCenter) CentreBlock(r.WidthPx, r.HeightPx, r.LeftPx, r.TopPx);
  return r;
}

TPanelGrid PanelGrid(const TPageLayoutInputs& In) {
  const bool panel = In.LayerShowDown && In.PrintLayerShow && In.PrintLine;
  const int lines = std::max(In.ShownLineCount, 1);
  // Three lines give 3 x 1 when split horizontally and 1 x 3 when split vertically. Without a
  // split, three or four lines take 2 x 2, while two share one panel.
  if (In.ShowSecondLine && !In.LayerShowDown) {
    if (In.SplitHorizontal) return {lines, 1};
    if (In.SplitVertical) return {1, lines};
    if (lines > 2) return {2, 2};
    return {1, 1};
  }
  if (panel && lines >= 2) return In.SplitHorizontal ? TPanelGrid{2, 1} : TPanelGrid{1, 2};
  return {1, 1};
}

// Height that does not fit is an error, whereas excess width leads to several pages. Settings
// changed before a failure stay changed.
TPageLayout ComputePageLayout(const TPageLayoutInputs& In, bool& Failed) {
  PrintSettingsState& s = PrintSettings;
  const float ppx = s.PrinterPixelsPerCmX, ppy = s.PrinterPixelsPerCmY;
  TPageLayout L;
  Failed = false;
  if (In.ShowAxis) {
    const float band = 2 * In.H / ppx + 3 * In.D / ppx;
    L.LeftLabelCm = std::max(band, In.LeftNumbersCm);
    L.TopLabelCm = 2 * In.H / ppy + 2 * In.D / ppy;
    if (In.ShowDepthAxis) L.RightLabelCm = band;
    // Only the left band goes when labelling is off; the top band and the depth axis keep their
    // room.
    if (!In.AxisLabelling) L.LeftLabelCm = 0;
  }
  s.TotalPrintSizeX = s.PrintXAxisLength + L.LeftLabelCm + L.RightLabelCm;
  s.TotalPrintSizeY = s.PrintYAxisLength + L.TopLabelCm;
  if (s.PrintWithComment) L.CommentCm = CommentHeight(In.H, In.SecondComment);
  // Added before the multiplication by the rows, so each row of panels has its own comment height.
  s.TotalPrintSizeY += L.CommentCm;
  if (In.ColorBar) L.ColorBarCm = 3;
  // Every panel on the sheet: the block is as wide and as high as its panels.
  L.Panels = PanelGrid(In);
  const int columns = L.Panels.Columns;
  s.TotalPrintSizeX *= float(columns);
  s.TotalPrintSizeY *= float(L.Panels.Rows);
  // The colour bar counts once for the sheet: two columns of 11.5 cm and the 3 cm bar make 26 cm.
  s.TotalPrintSizeX += L.ColorBarCm;
  if (s.PrintWithFrame) {
    s.TotalPrintSizeY += 0.2f;
    if (In.ShownLineCount > 2 && In.SplitVertical) s.TotalPrintSizeY += 0.2f;
    L.LeftLabelCm += 0.1f;
    L.RightLabelCm += 0.1f;
    s.TotalPrintSizeX += 0.4f;
    if (In.ShownLineCount > 2 && In.SplitHorizontal) s.TotalPrintSizeX += 0.4f;
    L.TopLabelCm += 0.1f;
  }
  if (s.TotalPrintSizeY > s.PrintableHeightCm) {
    ShowErrorOk("print size in y-direction too big - abort");
    Failed = true;
    return L;
  }
  L.TotalWidthPx = RoundPx(s.TotalPrintSizeX * ppx);
  L.TotalHeightPx = RoundPx(s.TotalPrintSizeY * ppy);
  L.SinglePage = true;
  // Later calls keep the count found by the first one, because line ends and page numbers depend
  // on it staying the same.
  if (In.FirstCall) s.PrintPageCount = 1;
  // Centring starts from the printable edge, so the available axis length below is measured over
  // the full printable width.
  if (s.PrintAutoCenter) StartBordersAtMargins();
  L.FrameLeftPx = std::max(RoundPx(s.PrintLeftBorder * ppx) - s.PrinterOffsetX, 0);
  L.FrameTopPx = RoundPx(s.PrintUpperBorder * ppy) - s.PrinterOffsetY;
  // Panels beside each other share the page's width.
  L.AvailableAxisLength =
      ((s.PrinterHorzRes - L.FrameLeftPx) / ppx - columns * (L.LeftLabelCm + L.RightLabelCm) - L.ColorBarCm) /
      float(columns);
  if (s.PrintPageBlockingMode)
    for (int k = 1; k <= 4; ++k) L.PageRange[size_t(k)] = s.PrintPageBlockingValue;
  // The labels and the colour bar cancel out here: the left side is the paper width to the right
  // of FrameLeftPx.
  const bool tooWide =
      columns * (L.AvailableAxisLength + L.LeftLabelCm + L.RightLabelCm) + L.ColorBarCm < s.TotalPrintSizeX;
  if (tooWide || (s.PrintPageBlockingMode && s.PrintPageBlockingValue < In.LargestXRange)) {
    L.SinglePage = false;
    if (!s.PrintPageBlockingMode) {
      // A 50 cm axis with 25 cm available gives a ratio of 2, so a range of 100 is printed as 50
      // per page.
      const float ratio = s.PrintXAxisLength / L.AvailableAxisLength;
      s.PrintPageBlockingValue = In.LargestXRange / ratio;
      for (int k = 1; k <= 4; ++k)
        L.PageRange[size_t(k)] = (s.PrintXScaleMode ? In.LargestXRange : In.XRange[size_t(k)]) / ratio;
    }
    if (s.PrintXScaleMode && s.PrintXScaleRelation > 0) {
      // Centimetres for one page at the chosen scale: a range of 50 metres at 1:200 gives 100 * 50
      // / 200 = 25. From here on PrintXAxisLength is a page's length, not the whole profile's.
      s.PrintXAxisLength = (100 / In.UnitsPerMeter) * (s.PrintPageBlockingValue / s.PrintXScaleRelation);
      L.PageXAxisLength = s.PrintXAxisLength;
    } else if (s.PrintPageBlockingMode) {
      L.PageXAxisLength = s.PrintXAxisLength;
    } else {
      // The page's share of the whole axis: 50 cm * 50 / 100 = 25 cm.
      L.PageXAxisLength = s.PrintXAxisLength * s.PrintPageBlockingValue / In.LargestXRange;
    }
    L.PageWidthCm = columns * (L.PageXAxisLength + L.LeftLabelCm + L.RightLabelCm) + L.ColorBarCm;
    if (s.PrintWithFrame) L.PageWidthCm += 0.1f;
    L.TotalWidthPx = RoundPx(L.PageWidthCm * ppx);
    if (L.TotalWidthPx > s.PrinterHorzRes) {
      ShowErrorOk("page blocking size in x-direction too big - abort");
      Failed = true;
      return L;
    }
    if (In.FirstCall) {
      // A profile a whole number of pages long, in single precision, is
      // that many pages: one more would be left empty.
      const double perPage = double(In.LargestXRange) / s.PrintPageBlockingValue;
      const double pieces =
          s.PrinterWithoutCurveCaps
              ? std::trunc(double(s.TotalPrintSizeX) * ppx / s.PrinterHorzRes)
              : CeilNearWhole(perPage, SingleSlack(perPage) + SingleSlack(In.XMagnitude / s.PrintPageBlockingValue));
      // An axis length (or a length per page) that makes more pages than
      // can be counted would print an empty document as if it were done.
      if (!(pieces < double(std::numeric_limits<int>::max()))) {
        // The negated test also brings a NaN here; a plain >= would let it through to the
        // conversion to int.
        ShowErrorOk("print size in x-direction too big - abort");
        Failed = true;
        return L;
      }
      if (s.PrinterWithoutCurveCaps) {
        // PrintBlockedLength is a paper length in centimetres in this branch and a profile
        // distance in the other, so its readers must know which applies.
        s.PrintBlockedLength = s.TotalPrintSizeX;
        s.PrintPageCount = int(pieces) + 1;
      } else {
        s.PrintBlockedLength = In.LargestXRange;
        s.PrintPageCount = std::max(int(pieces), 1);
      }
    }
    L.SinglePage = s.PrintPageCount < 2;
    // Centres one page's block, as TotalWidthPx was replaced by the page width above.
    if (s.PrintAutoCenter) CentreBlock(L.TotalWidthPx, L.TotalHeightPx, L.FrameLeftPx, L.FrameTopPx);
  } else {
    if (s.PrintAutoCenter) CentreBlock(L.TotalWidthPx, L.TotalHeightPx, L.FrameLeftPx, L.FrameTopPx);
    if (!s.PrintPageBlockingMode) {
      s.PrintPageBlockingValue = In.LargestXRange;
      for (int k = 1; k <= 4; ++k)
        L.PageRange[size_t(k)] = s.PrintXScaleMode ? In.LargestXRange : In.XRange[size_t(k)];
    }
    L.PageXAxisLength = s.PrintXAxisLength;
    L.PageWidthCm = s.TotalPrintSizeX;
  }
  return L;
}

// PageEnd must hold the line's start before the first page. With a range of 50 and an increment of
// 0.2, page one runs from 0 to 50.1 and page two from 50 to 100.1, so the overlap does not add up.
void StepPrintPage(float& PageStart, float& PageEnd, float PageRange, float TraceIncrement, bool SeveralPages,
                   bool FirstPage) {
  PageStart = PageEnd;
  if (SeveralPages && !FirstPage) PageStart -= TraceIncrement / 2;
  PageEnd = PageStart + PageRange;
  if (SeveralPages) PageEnd += TraceIncrement / 2;
}
