#pragma once
// Bringing two 3D files onto one raster: each file resampled along its lines
// and expanded across them to one increment, then padded with zero traces and
// zero lines to a common x/y range and, for the second file, turned to the
// first file's line direction. Each step replaces the file's element of
// Cube3DFileNames with the file it wrote.
#include <cstdint>
#include <string>

#include "state/Volume3DState.h"

struct T3DFileRaster {
  double XStart = 0, XEnd = 0, YStart = 0, YEnd = 0, TimeStart = 0, TimeEnd = 0;
  int32_t PointsX = 0, PointsY = 0, Samples = 0;
  double XIncrement = 0, YIncrement = 0, TimeIncrement = 0;
  int32_t Orientation = 0;  // 0 lines along x, 1 lines along y
  bool EqualLineLengths = true;
};

// Reads the header and the trace headers of DataFileName; false (after the
// header reader's message) when the header cannot be read.
bool Analyse3DFileGeometry(const std::string& DataFileName, T3DFileRaster& Raster);

// The raster increment offered for a file: its line increment divided by the
// whole number of trace increments in it, above 10 rounded down to tens.
double SuggestedAdjustRasterIncrement(double LineIncrement, double TraceIncrement);

// Zero traces (or lines) before and after Count input ones so that Wanted
// come out. A negative Leading means the file starts before the range: that
// many of its first traces are dropped.
struct TZeroPads {
  int32_t Leading = 0, Trailing = 0;
};
TZeroPads ZeroPadsFor(int32_t Count, int32_t Wanted, double FileStart, double FileEnd, double RangeStart,
                      double RangeEnd, double Increment);

struct TAdjustRange {
  double XStart = 0, XEnd = 0, YStart = 0, YEnd = 0;
};

// Resampling to increment R along the lines, each line on its own, and
// expansion across them by the processing flow; Flipped tells whether the
// lines run along y. True on an error (after its message): then the file's
// name is unchanged.
bool ResampleAndExpand3DFile(int32_t Slot, int32_t Label, double R, bool& Flipped);

// Pads the file of Slot to Range and, with Flip, exchanges its x/y sorting
// (through Cube); the result replaces the file. True on an error (after its
// message): then the file is left as it was.
bool IncludeZeroTraces3DFile(int32_t Slot, bool Flip, const TAdjustRange& Range, bool UpdateTraceHeaderCoordinates,
                             TCube3D& Cube);
