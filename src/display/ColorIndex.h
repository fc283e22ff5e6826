#pragma once
// The one mapping from amplitude to colour index (0..127, zero level at 64)
// and the colour legend that explains it.
#include <QColor>
#include <cstdint>
#include <string>

class QPainter;

constexpr int ColorIndexBase = 0;

// Colour index of prepared sample Row (element Row + FirstSample - 1 of the
// display trace, or of the polarisation trace in three-component colouring).
void GetSampleColorIndex(int Row, int& Index, int FirstSample, bool UseRange, float RangeMax, float RangeMin);
// The same mapping for a given amplitude, without clip and three-component rules.
void GetValueColorIndex(int& Index, bool UseRange, float Value, float RangeMin, float RangeMax);

// The amplitudes of a run of traces; samples that are not finite are left out.
struct TAmplitudeRange {
  bool Any = false;
  double Lowest = 0, Highest = 0;
  double Sum = 0, SquareSum = 0;
  int64_t Samples = 0;
  void Add(const float* Values, int64_t Count);
  double Mean() const { return Samples > 0 ? Sum / double(Samples) : 0.0; }
  // Standard deviation about the mean, and root mean square about 0.
  double Deviation() const;
  double RootMeanSquare() const;
};
// The colours spread over the amplitudes Lowest..Highest of samples stored
// with a factor Factor: the zero level in their middle and PlotScale
// 4096 / their span, both in amplitudes times Factor. An empty span or a
// factor not above 0 changes nothing.
void ScaleColorsToAmplitudes(double Lowest, double Highest, double Factor = 1);
// Where the scale in use shows the typical amplitudes (the mean plus and
// minus one standard deviation) in fewer than this many of the 128 colours,
// a picture of them shows nothing of its data.
constexpr int kFewestShownColors = 4;
// When the point-mode colours of the scale in use (traces not normalised)
// hide the amplitudes so, the colours are taken from them instead: the zero
// level at their mean and one standard deviation 16 colours wide; the
// manual colour range follows. A range (Lowest..Highest) would let one spike
// hide the rest again. True when the scale was changed.
bool ScaleColorsWhenAmplitudesHidden(const TAmplitudeRange& Amplitudes);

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
