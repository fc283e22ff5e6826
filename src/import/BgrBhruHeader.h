#pragma once
// The header of "BGRBHRU" borehole recordings.
#include <cstdint>

#include "core/TraceFile.h"
#include "import/BgrHeaderFields.h"

// Sixteen gain windows; GainMode is always true. False, after the check
// message, when the sample count cannot be right.
bool ReadBgrBhruHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, BgrGainWindows& GainWindows,
                       float& GainOffsetB, float& GainOffsetA, bool& GainMode, int32_t& StackCount);
