#pragma once
// Geometry of the 3D window's pictures that does not depend on widgets: the
// window combinations and rectangles of the windows mode, the three windows
// of the xyz-cuts mode, the autoscroll step and the number format of the
// read-outs.
#include <cstdint>
#include <string>
#include <vector>

#include "state/Interpretation3DState.h"

// The entries of the window-combination box for n windows, the entry shown
// (index into Items, -1 for none) and the columns and rows it stands for.
struct TWindowCombinations {
  std::vector<std::string> Items;
  int32_t Selected = -1;
  int32_t Columns = 1, Rows = 1;
};
TWindowCombinations FillWindowCombinations(int32_t n);
// "columns/rows"; an empty text is 1/1. False (values kept) for any other text.
bool ParseWindowCombination(const std::string& text, int32_t& columns, int32_t& rows);

// What the windows mode needs to place its windows in image 1.
struct TWindowsModeInput {
  int32_t Columns = 1, Rows = 1;
  int32_t BoxWidth = 0, BoxHeight = 0;  // ScrollBox1
  int32_t ImageLeft = 0, ImageTop = 0;
  int32_t MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
  bool SortByRows = false;  // "rows", else "colums"
  bool BottomMargin = false;  // the distance axis runs along the bottom
  // Equal scale on both axes: both cut axes are lengths and the box is checked.
  bool DistortionFree = false;
  double HExtent = 0, VExtent = 0;
  bool Rotated90 = false;
};
struct TWindowsModeWindow {
  int32_t Number = 0;  // k, 1..25
  int32_t OffsetX = 0, OffsetY = 0;
  TWindowRect Rect;
};
struct TWindowsModeLayout {
  std::vector<TWindowsModeWindow> Windows;  // in drawing order
  bool TooSmall = false;  // a window without area stopped the layout
  float PlotXScale = 1, PlotYScale = 1;
};
TWindowsModeLayout LayOutWindowsMode(const TWindowsModeInput& in);

// The scroll-mode box (Width x Height, the margins inside it) shaped so that
// a pixel covers the same length along both axes of a cut HExtent wide and
// VExtent high; the side that would be finer shrinks. Nothing changes for a
// cut without vertical extent.
void FitBoxFreeOfDistortion(int32_t& Width, int32_t& Height, double HExtent, double VExtent, bool Rotated90,
                            int32_t MarginLeft, int32_t MarginTop, int32_t MarginBottom);

// The three windows of the xyz-cuts mode in pixels, relative to the top left
// of the area: window 1 the y-cut, 2 the slice, 3 the x-cut.
struct TXYZBox {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TXYZBox&) const = default;
};
struct TXYZLayoutInput {
  int32_t Grouping = 0;  // "by geometry", "by colums/rows", "by rows/colums", "by colums", "by rows"
  int32_t Width = 0, Height = 0;
  double ExtentX = 0, ExtentY = 0, ExtentTime = 0;
  bool TimeFreeOfDistortion = false;
  double DepthFactor = 0;  // time to depth: 0.5 x velocity x distance factor
  bool XYFreeOfDistortion = false;
};
struct TXYZLayout {
  TXYZBox YCut, Slice, XCut;
  // The depth extent differed too much from x and y; the option is to be
  // switched off.
  bool ZScaleRefused = false;
};
TXYZLayout LayOutXYZCutWindows(const TXYZLayoutInput& in);

// The next track position of an autoscroll, or -1 when the track bar is at
// its end (in cube mode also at the shown sub-cube's bound in the direction
// of travel). AutoscrollEndsAt: after moving to Position, the loops of the
// cube mode stop at the bounds of the shown sub-cube.
struct TAutoscrollStep {
  bool Forward = true;
  int32_t Position = 0, Min = 0, Max = 0;
  bool CubeMode = false;
  int32_t CutStep = 1, SubCubeMin = 0, SubCubeMax = 0;
};
int32_t NextAutoscrollPosition(const TAutoscrollStep& s);
bool AutoscrollEndsAt(const TAutoscrollStep& s);

// A coordinate of the mouse read-outs: above 1000 one decimal, above 10
// three, else five; at most 20 characters.
std::string FormatReadoutNumber(double v);
// "A: " values: fixed with one decimal.
std::string FormatReadoutAmplitude(double v);
