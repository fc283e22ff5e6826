#pragma once
// The header of "BGREMR" recordings (one per trace in multitrace files).
#include <cstdint>

#include "core/TraceFile.h"

// MarkerOut: 1 when the marker field holds 1, else 0; StackCount: the stack
// rate. False, after the check message, when the sample count cannot be right.
bool ReadBgrEmrHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, int32_t& MarkerOut, int32_t& StackCount);
