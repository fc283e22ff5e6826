#pragma once
// The axes of every profile picture: the linear axis of distances, times,
// depths and elevations, the depth axis of a 1D velocity model and the row of
// trace-header labels. They draw on any painter (an image, a bitmap, a
// printed page) at a place and size the caller gives.
#include <QPainter>
#include <cstdint>
#include <string>
#include <vector>

// Orientation codes.
constexpr int kAxisVertical = 0;
constexpr int kAxisHorizontal = 1;

// The power of ten an axis is labelled in and the title that says so.
struct TAxisScale {
  float Factor = 1;  // values are multiplied by it before labelling
  std::string Title;
};

// Chooses the scale of a linear axis (DepthAxis false) or of the model depth
// axis (DepthAxis true) from the unscaled range and the increment variable.
TAxisScale ChooseAxisScale(float Minimum, float Maximum, float Increment, const std::string& Caption,
                           int DataHeight, bool DepthAxis);

// The power of ten just below half the range (0 when the range is below 2).
int64_t AutomaticTickSpacing(double Range);

// Tick layout of a linear axis in scaled units.
struct TLinearAxisTicks {
  int64_t IncrementSpacing = 0;  // spacing that goes back into the increment variable
  int64_t Spacing = 0;           // numbered spacing after the 10-pixel rule
  double PixelStep = 0;          // pixels between numbered ticks
  int32_t FirstPixel = 0;        // pixel of the first numbered tick before mirroring
  std::vector<int32_t> NumberedPixels;  // along the axis from its origin, mirrored for direction -1
  std::vector<int64_t> NumberedValues;  // the numbers, in scaled units
  std::vector<int32_t> MinorPixels;
  bool StoreIncrement = false;   // automatic spacing: the increment variable takes IncrementSpacing
};

// Ticks of a linear axis over AxisLength pixels. Manual: the increment box is
// checked and ScaledIncrement > 0. FirstIndex is 0, or -1 on the printer
// quirk. No ticks for empty, negative or too small ranges.
TLinearAxisTicks ComputeLinearAxisTicks(double Minimum, double Maximum, double UnitsPerPixel, int AxisLength,
                                        int Direction, bool Manual, double ScaledIncrement, int TickNumber,
                                        int FirstIndex = 0);

// Text of a number in scaled units: one decimal for factor 10, two for 100.
std::string AxisNumberText(double Value, float Factor);

// RoomAfter: the pixels past the end of a horizontal axis its last number
// may take; one that needs more is pulled in over the axis. By default the
// screen gives none (but with the depth axis) and paper all it needs.
constexpr int kAxisRoomAsUsual = -1;
void DrawTimeDistanceAxes(int X0, int Y0, int DataWidth, int DataHeight, float Minimum, float Maximum,
                          float UnitsPerPixel, float& Increment, int Side, int Orientation, int Direction,
                          bool Labels, bool Grid, const std::string& Caption, QPainter& Canvas, int LeftMargin,
                          int TopMargin, bool GridOnly, int RoomAfter = kAxisRoomAsUsual);

// The numbers DrawTimeDistanceAxes writes on a linear axis over these values
// (Increment as the increment variable stands), in order along the axis.
std::vector<std::string> LinearAxisNumberTexts(float Minimum, float Maximum, float UnitsPerPixel, float Increment,
                                               int AxisLength, int DataHeight);
// Every number DrawTimeDistanceAxes can write on a linear axis over Minimum
// .. Maximum (either way round), whatever its length: a long axis numbers
// every tick of its spacing, a shorter one some of them. None for an empty
// or endless range.
std::vector<std::string> LinearAxisNumberTextsAnyLength(double Minimum, double Maximum, float Increment);
// The smallest left margin, at least Base, that holds the title and the
// Numbers of a vertical axis (side 1) drawn by DrawTimeDistanceAxes AxisGap
// pixels left of the data, whole and apart, in the fonts on Device (the
// screen when null).
int VerticalAxisMargin(const std::vector<std::string>& Numbers, int AxisGap, int Base, QPaintDevice* Device);

// The same for the title and numbers of a horizontal axis (side 1) drawn
// AxisGap pixels below the data.
int HorizontalAxisMargin(int AxisGap, int Base, QPaintDevice* Device);

// How far the numbers DrawTimeDistanceAxes centres on the ticks of a linear
// axis of AxisLength pixels reach before its origin (the left end, or the
// top of a vertical axis) and past its other end, in the number font on
// Device: the room they need beyond a plot of that length where nothing
// pulls them in (on paper).
struct TAxisNumberReach {
  int Before = 0, After = 0;
};
TAxisNumberReach LinearAxisNumberReach(float Minimum, float Maximum, float UnitsPerPixel, float Increment,
                                       int AxisLength, int Orientation, int Direction, int DataHeight,
                                       QPaintDevice* Device);

// Supplies the 1D velocity model of the depth axis. The velocity subsystem
// and the 2D window implement it at start-up.
class DepthAxisModelService {
 public:
  virtual ~DepthAxisModelService() = default;
  // The model choice of the 2D window; false when cancelled.
  virtual bool ChooseModelFile(const std::string& InitialFolder, const std::string& Filter,
                               std::string& FileName) = 0;
  // Average velocity from the surface down to each sample time of the current
  // profile, Velocities[1..NumberOfSamples] (index 0 unused), in the model's
  // units; zeros when the model cannot be read (the reader reports that).
  virtual void AverageVelocities(const std::string& FileName, std::vector<float>& Velocities) = 0;
};
// nullptr removes it (no model can then be chosen); returns the one before.
DepthAxisModelService* SetDepthAxisModelService(DepthAxisModelService* service);

void DrawDepthAxis(int X0, int Y0, int DataWidth, int DataHeight, float MinimumTime, float MaximumTime,
                   float TimeUnitsPerPixel, float DepthFactor, float& Increment, int Side, int Orientation,
                   int Direction, bool Labels, bool Grid, const std::string& Caption, QPainter& Canvas,
                   int LeftMargin, int TopMargin, bool GridOnly);

// Text of one trace-header label: receiver x (and "/" y unless MinimumDistance),
// or the acquisition time as h:m:s with TimeCollect.
std::string TraceHeaderLabelText(double ReceiverX, double ReceiverY, double TimeCollectSeconds,
                                 bool MinimumDistance, bool TimeCollect);

void DrawTraceHeaderAxis(const std::string& DataFileName, int X0, int Y0, int DataWidth, int DataHeight,
                         float DistanceOrigin, float UnitsPerPixel, float LabelInterval, QPainter& Canvas,
                         bool Top, bool Bottom, bool MinimumDistance, bool TimeCollect);

// The painter draws on a printer or a printed page.
bool CanvasIsPrinter(const QPainter& Canvas);
