#pragma once
// GEOSCAN32 recordings: a 512-byte file header, then from byte 1536 + 4 x
// samples the trace records (time stamp, positions in millimetres, marker,
// 32-bit float samples).
#include <cstdint>

#include "core/TraceFile.h"

// The dialog's box "swap bytes" as this format uses it ("read start coord.").
struct GeoscanOptions {
  bool ReadStartCoordinates = false;
};

// Leaves File at byte 512. False, after the check message, when the 32-bit
// sample count is not 1..65,000 or the traces could not start within the file.
bool ReadGeoscanHeader(RecordFile& File, int32_t& RecordMode, const GeoscanOptions& Options);
void SeekGeoscanTraces(RecordFile& File);
// One trace record into CurrentTraceHeader and TraceData[1..NumberOfSamples];
// false when the file holds no whole record more.
bool ReadGeoscanTrace(RecordFile& File, int32_t RecordMode);
