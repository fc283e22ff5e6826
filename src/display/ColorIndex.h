#pragma once
// The one mapping from amplitude to colour index (0..127, zero level at 64)
// and the colour legend that explains it.
#include <QColor>
#include <string>

class QPainter;

constexpr int ColorIndexBase = 0;

// Colour index of prepared sample Row (element Row + FirstSample - 1 of the
// display trace, or of the polarisation trace in three-component colouring).
void GetSampleColorIndex(int Row, int& Index, int FirstSample, bool UseRange, float RangeMax, float RangeMin);
// The same mapping for a given amplitude, without clip and three-component rules.
void GetValueColorIndex(int& Index, bool UseRange, float Value, float RangeMin, float RangeMax);
// The colour of index k: display colour-table entry k + 1.
QColor ColorOfIndex(int Index);

// Geometry of a legend: header height, pixels per colour and label step.
struct ColorBarLayout {
  int HeaderHeight = 0;
  double PixelsPerColor = 0;
  int LabelStep = 8;
};
ColorBarLayout ComputeColorBarLayout(int Height, int CaptionTextHeight, int DigitTextHeight);
// The caption the legend shows for a given caption.
std::string ColorBarCaption(const std::string& Caption);
// Text of the label at colour boundary i (0..128).
std::string ColorBarLabel(int i);

// Draws the legend into the rectangle with the painter's font as the number
// font; the lowest colour is at the top.
void DrawColorBar(QPainter& Canvas, const QColor& BackgroundColor, int Left, int Top, int Width, int Height,
                  const std::string& Caption);
