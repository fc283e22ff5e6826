#pragma once
// What the 3D-file generation from 2D lines and the time-slice generator
// share: the raster settings and their parameter file, the position of a
// trace of a line, the raster cell of a position, the interpolation ranges
// and weights, the min/max scan of the chosen lines and the interpolation
// of a raster of sparse values.
#include <cstdint>
#include <string>
#include <vector>

// <project>/PARM.TSL.
std::string ProjectTimeSliceParameterFile();
// Writes the settings, one per line (CR LF), to <project>/PARM.TSL when
// ProjectFile is set, else to FileName. False when the file could not be
// written; an existing file is replaced only by a complete one.
bool WriteTimeSliceParameters(const std::string& FileName, bool ProjectFile);
// Reads the settings from the same file; a file that cannot be opened changes
// nothing, a shorter one leaves the settings behind its end as they were.
void ReadTimeSliceParameters(const std::string& FileName, bool ProjectFile);
// One real of the parameter file: 23 characters, sign or blank, one digit,
// 14 decimals, "E", the exponent's sign and four digits.
std::string FormatTimeSliceReal(double value);

// Reads the header of a line's data file (header name by the usual rule)
// into the current profile, without plot settings. False when it failed (the
// header reader has said why).
bool ReadLineHeader(const std::string& DataFileName);

// Position of trace n (from 0) of the current line, from the header's start
// and end on the two axes ("X", "Y" or "Z") or, by TimeSliceSorting, from the
// current trace header.
void GetTraceXYCoordinates(int32_t n, const std::string& axis1, const std::string& axis2, double& x, double& y);

// The same for a whole line: the track's start and direction taken once.
struct TLineTrack {
  double Start1 = 0, Start2 = 0, Cos = 1, Sin = 0;
  float Increment = 0;
};
TLineTrack CurrentLineTrack(const std::string& axis1, const std::string& axis2);
// Trace n (from 0) on the track; TimeSliceSorting as above.
void TraceXYOnTrack(const TLineTrack& track, int32_t n, double& x, double& y);
// Whether a position by TimeSliceSorting needs the trace's header.
bool TraceXYNeedsHeader();

// Raster cell (from 1) of a position; false when it lies outside nx x ny.
bool RasterCellOf(double x, double y, int32_t nx, int32_t ny, int32_t& ix, int32_t& iy);

// The interpolation ranges of the settings: offsets -HalfX..HalfX across
// columns and -HalfY..HalfY across rows.
struct TRasterInterpolation {
  int32_t HalfX = 0, HalfY = 0;
  bool Square = false;  // "square weight"
  float Weight(int32_t dx, int32_t dy) const;
};
TRasterInterpolation RasterInterpolationFromSettings();
// Weight of a neighbour dx columns and dy rows away: 1 / max(1, d) or, with
// Square, 1 / max(1, d^2), d in single precision.
float InterpolationWeight(int32_t dx, int32_t dy, bool Square);

// Interpolates one slice of sparse values (0 = no value), Raw[(i-1)*ny + (j-1)]
// for column i and row j, into Result the same way: the weighted mean of the
// non-zero values within the ranges, 0 where there is none. Values are the
// unrounded means; callers round and limit as they store.
void InterpolateRasterSlice(const float* Raw, int32_t nx, int32_t ny, int32_t HalfX, int32_t HalfY, bool Square,
                            std::vector<double>& Result);

// The min/max scan over the lines (full names): false when a header could not
// be read (the reader said why) or a trace file not opened ("error during
// reading file " + name). Found is false for an empty list.
bool ScanLinesXYRange(const std::vector<std::string>& Lines, double& XMin, double& XMax, double& YMin, double& YMax,
                      bool& Found);
