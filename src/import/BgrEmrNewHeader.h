#pragma once
// The header of "BGREMRNEW" recordings.
#include <cstdint>

#include "core/TraceFile.h"
#include "import/BgrHeaderFields.h"

// GainMode: the three calibration values are all 0. False, after the check
// message, when the sample count cannot be right.
bool ReadBgrEmrNewHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, BgrGainWindows& GainWindows,
                         float& GainOffsetB, float& GainOffsetA, float& CalibrationOffset, float& CalibrationZero,
                         float& CalibrationFactor, bool& FloatSamples, bool& GainMode, int32_t& StackCount);
