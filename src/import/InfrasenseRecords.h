#pragma once
// INFRASENSE recordings: a 768-byte file header and 768-byte trace records of
// two channels of packed 12-bit samples and a distance counter.
#include <array>
#include <cstdint>

#include "core/TraceFile.h"

constexpr int kInfrasenseRecordBytes = 768;
constexpr int kInfrasenseSamples = 254;

// What the driver keeps between the traces of one recording.
struct InfrasenseRecord {
  std::array<uint8_t, kInfrasenseRecordBytes> FileHeader{};
  int32_t FirstCounter = 0;   // counter of the line's first trace
  float CountsPerUnit = 0;    // counter steps per distance unit
  float ChannelTimeRange[3] = {0, 0, 0};  // [1], [2]: time windows of the channels
  int32_t ChannelCount = 1;
  bool StartFound = false, ZeroTrace = false;
  float LineStart = 0, LineEnd = 0;
};

// The dialog's box "swap bytes" as this format uses it ("read 2.channel").
struct InfrasenseOptions {
  bool ReadSecondChannel = false;
};

// Leaves File at byte 768.
void ReadInfrasenseHeader(RecordFile& File, InfrasenseRecord& Record, const InfrasenseOptions& Options);
// Channel 1 into TraceData[1..254], channel 2 into TraceData2; SkipTrace:
// the trace is not to be written. False when no whole record was left.
bool ReadInfrasenseTrace(RecordFile& File, bool& SkipTrace, InfrasenseRecord& Record);
// The two channels of one 3-byte group.
void UnpackInfrasenseGroup(uint8_t b0, uint8_t b1, uint8_t b2, int32_t& Channel1, int32_t& Channel2);
