#pragma once
// Between the straight-line geometry of a profile header (start and end
// coordinates, axes, trace and line increment) and the positions of its traces.
#include <cstdint>
#include <string>

#include "core/HeaderRecord.h"
#include "core/TraceRecord.h"

// Position (X, Y) and distance D of trace n of line m (both from 1; m below 1
// counts as 1) from the current profile header. LineMode places the lines of
// a 3D file parallel to the direction axis. Sets the scan direction of
// CurrentTraceHeader. When neither axis is "X" or "Y" nothing is set.
void CalcTraceCoordinates(int32_t n, int32_t m, double& X, double& Y, double& D, const std::string& DirectionAxis,
                          const std::string& ConstantAxis, bool LineMode);
// The same, setting ScanDirection instead of the current trace header's.
void CalcTraceCoordinatesFor(int32_t n, int32_t m, double& X, double& Y, double& D, const std::string& DirectionAxis,
                             const std::string& ConstantAxis, bool LineMode, int32_t& ScanDirection);

// The header's line from its receivers: the along-line extremes Low..High
// (y for data types 5 and 6, else x), the cross-line coordinate and the shot
// of the first trace, and the trace increment between the extremes.
void SetFileHeaderLine(const TTraceHeaderRecord& First, double Low, double High);

// Sets the start and end coordinates, shot position and offset and the trace
// increment of the current header from the receiver and shot positions of
// FileName's traces and writes the header to InputHeaderFileName as Write
// says. Error (with the message) when the file cannot be read, or the header
// would not open again, or cannot be written; the header is then as it was.
void SetFileHeaderFromTraceHeaders(const std::string& FileName, bool& Error, const THeaderWrite& Write = {});

// First character of an axis text, upper-cased ("x..." gives 'X').
char AxisLetter(const std::string& Axis);
