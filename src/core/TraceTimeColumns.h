#pragma once
// Acquisition times of the traces from a column table that some radar systems
// write beside the data: one line per recorded trace with its channel, its
// trace number and the time among other columns.
#include <cstdint>
#include <string>

// The value kind that sets the time collect (hhmmss.ss in the table).
constexpr int32_t kColumnValueTimeCollect = 10;

// Keeps the lines of channel Channel (column ChannelColumn) after HeaderLines
// lines, puts the value of column ValueColumn at the trace of column
// TraceColumn (counted from 0 with TraceNumbersFromZero), fills the traces
// without a line by linear interpolation of the times in seconds (with at
// least two lines; such a time lies within the day) and writes them into the
// trace headers; a trace left without a time keeps its own. Other value kinds
// write nothing. Failed when the run stopped
// on an error.
void ImportCoordinateFile(bool& Failed, const std::string& DataFileName, const std::string& ColumnFileName,
                          bool TraceNumbersFromZero, int32_t ChannelColumn, int32_t Channel, int32_t ValueKind,
                          int32_t ValueColumn, int32_t TraceColumn, int32_t HeaderLines);
