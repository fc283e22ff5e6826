#pragma once
// The header of "DMTKR" recordings.
#include <cstdint>

#include "core/TraceFile.h"
#include "import/BgrHeaderFields.h"

// Gains 1 and 2 of every window are 0; GainMode is always true. False, after
// the check message, when the sample count cannot be right.
bool ReadDmtHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, BgrGainWindows& GainWindows,
                   float& GainOffsetB, float& GainOffsetA, float& CalibrationOffset, float& CalibrationZero,
                   float& CalibrationFactor, bool& FloatSamples, bool& GainMode, int32_t& StackCount);
