#pragma once
// Printer metrics into the print settings, and the placement of a printed
// block on paper: the single-picture layout and the profile page layout with
// page blocking, centring and roll (banner) printers. Pure functions of the
// print settings and their inputs; text heights are measured by the caller
// on the printer canvas.
#include <array>

#include "platform/PrintDevice.h"

// Failed when a resolution or the printable area is not positive.
void ReadPrinterCaps(const TPrinterCaps& Caps, bool& Failed);

struct TCalcPrintLayout {
  float LeftLabelCm = 0, RightLabelCm = 0, TopLabelCm = 0, CommentCm = 0;
  float TotalHeightCm = 0, TotalWidthCm = 0;
  int TopPx = 0, LeftPx = 0, HeightPx = 0, WidthPx = 0;
};
// H: printer height of "H" in the text font, D: of "1" in the number font.
// SecondComment: the second comment text is not empty.
TCalcPrintLayout CalcPrintLayout(float H, float D, bool RightAxis, bool DoubleHeight, bool SecondComment,
                                 bool& Failed);

struct TPageLayoutInputs {
  float H = 0, D = 0;
  bool ShowAxis = true, AxisLabelling = true, ShowDepthAxis = false;
  bool SecondComment = false;
  bool ColorBar = false;
  bool ShowSecondLine = false, SplitHorizontal = false, SplitVertical = false;
  int ShownLineCount = 1;
  bool LayerShowDown = false, PrintLine = true, PrintLayerShow = false;
  std::array<float, 5> XRange{};  // lines 1..4
  float LargestXRange = 0;
  // The largest distance an x range starts or ends at: the ranges are
  // differences of single-precision ends and are only as exact as those.
  float XMagnitude = 0;
  float UnitsPerMeter = 1;
  bool FirstCall = true, SizeOnly = false;
  // The room the vertical axes' numbers and title take left of the data
  // where it is more than the label band (survey coordinates).
  float LeftNumbersCm = 0;
};

// How many panels stand side by side and how many one below the other: the
// lines beside each other, below each other or two by two, and the
// interpretation panel of a layer show beside or below the profile.
struct TPanelGrid {
  int Columns = 1, Rows = 1;
};
TPanelGrid PanelGrid(const TPageLayoutInputs& In);

struct TPageLayout {
  float LeftLabelCm = 0, RightLabelCm = 0, TopLabelCm = 0, CommentCm = 0, ColorBarCm = 0;
  TPanelGrid Panels;
  int TotalWidthPx = 0, TotalHeightPx = 0;
  int FrameLeftPx = 0, FrameTopPx = 0;
  // The x-axis length of each panel that fits the page beside the labels
  // of all panels and the colour bar.
  float AvailableAxisLength = 0;
  std::array<float, 5> PageRange{};  // lines 1..4
  // One panel's x-axis length on a page, and the width of a page's block.
  float PageXAxisLength = 0, PageWidthCm = 0;
  bool SinglePage = true;
};

// Writes TotalPrintSize*, and on the first call PrintPageCount and
// PrintBlockedLength; may change the borders, PrintPageBlockingValue and
// PrintXAxisLength. Shows the "too big" errors; the caller ends the document.
TPageLayout ComputePageLayout(const TPageLayoutInputs& In, bool& Failed);

// The x range of page p of a line: each page starts where the previous one
// ended; with several pages they overlap by half a trace increment each side.
void StepPrintPage(float& PageStart, float& PageEnd, float PageRange, float TraceIncrement, bool SeveralPages,
                   bool FirstPage);
