#pragma once
// The text header of BISON-2 recordings: 25 lines, then 8 lines per trace,
// each ended by CR or LF, ahead of the traces in the same file.
#include <cstdint>

#include "core/TraceFile.h"

// Mode: the data code of line 8 (0 "W", 1 "L", 2 "F"); BytesRead: the header
// length; SampleCountOut: the sample count of line 17.
void ReadBisonHeader(int32_t& Mode, int32_t& BytesRead, int32_t& SampleCountOut, RecordFile& File);
