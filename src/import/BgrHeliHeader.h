#pragma once
// The header of "BGREMRHELI" recordings (one header; each trace follows a
// time block, read by ReadBgrTimeBlock).
#include <cstdint>

#include "core/TraceFile.h"
#include "import/BgrHeaderFields.h"

// The second calibration set holds from the sample number of the time
// blocks on. GainMode is always false. False, after the check message, when
// the sample count cannot be right.
bool ReadBgrHeliHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, BgrGainWindows& GainWindows,
                       float& GainOffsetB, float& GainOffsetA, float& CalibrationOffset, float& CalibrationZero,
                       float& CalibrationFactor, bool& FloatSamples, bool& GainMode, int32_t& StackCount,
                       float& CalibrationOffset2, float& CalibrationZero2, float& CalibrationFactor2);
