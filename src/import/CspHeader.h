#pragma once
// The 512-byte header of CSP recordings.
#include "core/TraceFile.h"

// False, after the check message, when the sample count cannot be right (more
// than 65,000, or no trace of that length fits the file).
bool ReadCspHeader(RecordFile& File);
