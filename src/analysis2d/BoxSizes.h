#pragma once
// Where the 2D window's images, scroll bars, information strips and colour bar
// go for the split mode and the number of shown lines. A pure computation:
// the window hands in its measures and flags and places its controls by the
// result.
#include <array>

struct TBoxRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TBoxRect&) const = default;
};

struct TBoxSizeInput {
  int WindowHeight = 0;        // outer height of the window
  int TopPanelsHeight = 0;     // see ComputePanelsHeight of the window
  int ImageAreaWidth = 0;
  int ImageAreaHeight = 0;     // as measured before this layout
  int Panel1Top = 0, Panel1Height = 45;
  int VisiblePanelsHeight = 0;  // sum of the shown tool panels
  int Add2ColumHeight = 0;
  bool Add2ColumInStrip = false;  // "add. 2colum data" ticked and not overlaid
  bool Add2ColumVisible = false;
  int Image1InfoHeight = 0;     // height of the first strip before this layout
  bool FileInfo = true;         // "&FileInfo" ticked
  bool ColorBars = false;       // "&Colorbars" ticked
  int ImageLeftOffset = 1, WindowFrameWidth = 10;
  int ColorBarWidth = 100, ColorBarMaxHeight = 500;
  int ShownLineCount = 2;
  bool SplitVertical = false, SplitHorizontal = false, SplitOverlay = false;
  bool PlotShowSecondLine = false;
  int ScrollBarThickness = 17;
  int ImageShowSizeLeft = 0, ImageShowSizeWidth = 0;
};

struct TBoxSizes {
  int ImageInfoHeight = 0;
  int ImageAreaHeight = 0;
  // The area height changed while laying out: the layout ran again, and the
  // plot bitmaps are renewed whether or not the caller asked.
  bool AreaHeightChanged = false;
  bool RenewBitmaps = false;
  bool SwapButtonsEnabled = true;  // "2.->1." and "&ChangeSecondToPrimary"
  std::array<TBoxRect, 5> Image{}, HorScrollBar{}, VerScrollBar{}, Info{};  // [1..4]
  std::array<bool, 5> ScrollBarsVisible{};                                  // [1..4]
  std::array<bool, 5> InfoPlaced{};  // strips 3 and 4 placed above their image
  TBoxRect ColorBar;
  bool ColorBarVisible = false;
  int WorkingInfoHeight = 0, WorkingInfoWidth = 0;
  int Add2ColumWidth = -1, Add2ColumTop = -1;  // -1: left as it is
};

// All divisions truncate toward zero.
TBoxSizes GenerateBoxSizes(const TBoxSizeInput& Input, bool ResetImageBitmap);
