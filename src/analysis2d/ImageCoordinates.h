#pragma once
// Pixels of a slot image and data positions: the two conversions the plot
// geometry defines, and the cursor read-out of trace, sample and amplitude.
#include <cstdint>
#include <string>

struct TTraceHeaderRecord;

// What one slot's picture maps: filled from the slot's view after a plot.
struct TSlotMapping {
  double PlotOriginX = 0, PlotEndX = 0, PlotOriginY = 0, PlotEndY = 0;
  double XUnitsPerPixel = 0, YUnitsPerPixel = 0;
  int MarginLeft = 0, MarginTop = 0;
  bool Rotated = false, FlipX = false, FlipY = false;
};
TSlotMapping SlotMapping(int Slot);

// Data values along the screen axes and what they mean.
struct TImagePosition {
  double HorizontalValue = 0, VerticalValue = 0, Distance = 0, Time = 0, Depth = 0;
};

// Halves of a pixel go to the even neighbour. The flips are not applied to a
// rotated picture.
void DataToImagePixel(const TSlotMapping& Map, double Distance, double Time, int& X, int& Y);
// DepthFactor converts a time into a depth (1 when the axis holds depths).
TImagePosition ImagePixelToPosition(const TSlotMapping& Map, int X, int Y, double DepthFactor);

// Which View items ask for the amplitude read-out of ImagePixelToData.
struct TReadoutSwitches {
  bool ShowAmplitudes = false, WiggleWindow = false, TraceHeaderDistances = false, CameraMarker = false,
       CameraTraceNumber = false;
  bool Any() const { return ShowAmplitudes || WiggleWindow || TraceHeaderDistances || CameraMarker || CameraTraceNumber; }
};

// The window's form of the conversions, on the slot's current geometry.
void DataToImagePixel(int& X, int& Y, int Slot, double Distance, double Time);
// Leaves slot `Slot` current (its header is read only when another slot was
// current); sets CursorTraceNumber / CursorSampleNumber and CurrentTraceHeader
// when the read-out runs. Header errors are not shown during the read-out; an
// unreadable header gives amplitude 0.
void ImagePixelToData(int X, int Y, int Slot, const TReadoutSwitches& Readout, double& HorizontalValue,
                      double& VerticalValue, double& Distance, double& Time, double& Depth, float& Amplitude,
                      double& SecondValue);

// The same conversion as one result (SecondValue: the distance in the header
// of the trace under the cursor, 0 without the read-out).
struct TPixelData {
  double HorizontalValue = 0, VerticalValue = 0, Distance = 0, Time = 0, Depth = 0, SecondValue = 0;
  float Amplitude = 0;
};
TPixelData ImagePixelToData(int X, int Y, int Slot, const TReadoutSwitches& Readout);

// First and last trace (1-based, on the current profile's grid) of a range
// drawn on Slot from StartDistance at pixel (StartX, StartY) to EndDistance
// at (EndX, EndY): the traces strictly between the distances, and a trace
// drawn at an end's own pixel.
void DrawnTraceRange(int Slot, double StartDistance, int StartX, int StartY, double EndDistance, int EndX, int EndY,
                     int32_t& First, int32_t& Last);

// 1-based trace or sample nearest to a value on a regular grid; 0 when the
// increment is not positive or the result would be negative.
int NearestGridNumber(double Value, double Start, double Increment);

// The value of a trace of the CMP ensemble display by item of the sort or
// second-axis choice: 0 CMP, 1 shot, 2 receiver, 3 offset number, 4 field record.
int32_t CmpSortValueOfTrace(int Item, int32_t Trace, const TTraceHeaderRecord& Header);
// The pixel of image 1 while it shows CMP ensembles: HorizontalValue is the
// sort value (SortItem) and SecondValue the second-axis value (SecondItem)
// of the trace nearest to the cursor; Distance its position.
TPixelData CmpPixelToData(int X, int Y, int SortItem, int SecondItem);
