#pragma once
// UWB-MEODAT recordings: per trace a 36-byte header and 32-bit float samples.
#include <cstdint>

#include "core/TraceFile.h"

constexpr int kUwbHeaderBytes = 36;

// One trace into TraceData[1..NumberOfSamples] (times the input scaling);
// MarkerByte: the header's byte 13. False when no whole trace was left, or,
// after the check message, when its sample count is 0 or above 65,000.
bool ReadUwbTrace(RecordFile& File, uint8_t& MarkerByte);
