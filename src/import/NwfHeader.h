#pragma once
// The 16-byte header of NWF recordings.
#include "core/TraceFile.h"

// False, after the check message, when the 32-bit sample count is not
// 1..65,000 or no trace of that length fits the file.
bool ReadNwfHeader(RecordFile& File);
