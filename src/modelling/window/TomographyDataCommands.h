#pragma once
// Commands of the modelling window that read the loaded tomography data file
// (ModellingWindow.TomographyDataFileName, eight numbers a line: travel time,
// code, source x, y, z, receiver x, y, z): the model bounds from the extents
// of the data and the topography layer from the receiver positions. No widgets.
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct TTomographyDataLine {
  double Time = 0, Code = 0;
  double SourceX = 0, SourceY = 0, SourceZ = 0;
  double ReceiverX = 0, ReceiverY = 0, ReceiverZ = 0;
};

// Calls onLine for every non-empty line, until the end of the file or the
// first line that does not hold eight numbers. False when the file cannot be
// opened.
bool ReadTomographyDataLines(const std::string& fileName, const std::function<void(const TTomographyDataLine&)>& onLine);

struct TTomographyDataExtents {
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0, ZMin = 0, ZMax = 0;
  bool Any = false;  // at least one line was read
};

// Smallest and largest source and receiver coordinates. Without
// tomography3D and with yAsVertical ("y-coord."), z takes the y values and y
// counts as 0. False when the file cannot be opened.
bool TomographyDataExtents(const std::string& fileName, bool tomography3D, bool yAsVertical,
                           TTomographyDataExtents& extents);

// At most this many receivers are taken from a data file.
constexpr int kMaxTopographyReceivers = 1048576;

// The receiver positions (x, vertical) of the topography: ordered by x as the
// exchange sort orders them, one per x (the first in that order), thinned to
// at most 250 points (every s-th, s = (m - 1) div 250 + 1). The vertical
// coordinate is y without tomography3D when yAsVertical, else z.
std::vector<std::pair<double, double>> TopographyReceiverPoints(const std::vector<std::pair<double, double>>& receivers);
// Reads the receivers of a data file (at most kMaxTopographyReceivers; later
// lines are dropped). False when the file cannot be opened.
bool ReadTopographyReceivers(const std::string& fileName, bool tomography3D, bool yAsVertical,
                             std::vector<std::pair<double, double>>& receivers);

// Layer 1 of the current model from the points: each a copy of the new-point
// template at (x, z) with parameters and gradients interpolated along the
// layer 1 that was there before. CurrentLayer := 1. No points change nothing
// but the current layer. False without a current model.
bool SetTopographyLayer(const std::vector<std::pair<double, double>>& points);

// The travel-time panel's factors after tomography data were loaded:
// DimensionFactors of the profile's units into ReductionVelocity and
// TraveltimeTimeFactor (VelocityUnit set), then ReductionVelocity times the
// plot options' MediumVelocity.
void UpdateTravelTimeReductionVelocity();
