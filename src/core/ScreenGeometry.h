#pragma once
// Rectangle, pixel-budget and colour helpers of the plot windows. Measuring
// fonts is left to the windows: they pass the measured sizes in.
#include <cstdint>

// A rectangle with inclusive bounds in either order.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

bool PointInRect(const TRect& Rect, int32_t X, int32_t Y);
bool PointInBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X, int32_t Y);
// Outside := both horizontal edges left of MinX or both right of MaxX; then the
// edges are clamped into the area.
void ClipRectToArea(int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY, TRect& Rect, bool& Outside);
// Shrinks Width and Height by one factor so that their product stays within
// GlobalSettings.BitmapPixelLimit; False (unchanged) when it already does.
bool LimitToMaxPixels(int32_t& Width, int32_t& Height);

// Sizes measured by the window: the height of "X" in the text font, the height
// and the width of "0" in the number font.
struct AxisLabelFontMetrics {
  int32_t TextHeight = 0;
  int32_t NumberHeight = 0;
  int32_t NumberWidth = 0;
};
// Label margins of a plot image (wider left margin when |StartTime| > 1,000,000);
// returns the colour-bar width, which the caller keeps as ColorBarWidth.
int32_t GetAxisLabelSpace(const AxisLabelFontMetrics& Metrics, int32_t& LeftSpace, int32_t& BottomSpace);

// Moves an RGB colour (0x00BBGGRR) towards white (Amount > 0) or black
// (Amount < 0), each component in proportion to its distance from the goal, the
// mean change being Amount. System colours must be resolved by the caller.
void AdjustColorBrightness(int32_t& Color, int32_t Amount);
