#pragma once
// SES recordings: a 128-byte preamble, then per trace a 256-byte header block
// and its channels of 480 unsigned 16-bit samples.
#include <cstdint>

#include "core/TraceFile.h"

constexpr int32_t kSesSamples = 480;
constexpr int32_t kSesPreambleBytes = 128;

// What the driver keeps between the traces: the channel count of the
// header blocks, which it holds within 1..8.
struct SesRecord {
  int32_t ChannelCount = 1;
};

// Leaves File at byte 128.
void ReadSesPreamble(RecordFile& File);
// The header block of the next trace: times and positions into the profile
// and CurrentTraceHeader; false when no whole block was left.
bool ReadSesHeader(RecordFile& File, int32_t& ChannelCount);
// Bytes of one trace: its header block and ChannelCount channels.
int64_t SesTraceBytes(int32_t ChannelCount);
// Channel 1 into TraceData, channel 2 (when there are two) into TraceData2;
// further channels are passed over so the next header block is found.
bool ReadSesTrace(RecordFile& File, const SesRecord& Record);
