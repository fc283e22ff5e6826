#pragma once
// The in-memory trace header every record layout is read into, and the
// program-wide buffers of the trace last read or prepared for writing.
#include <array>
#include <cstdint>
#include <vector>

#include "state/ProfileState.h"

// The common in-memory trace header every layout is read into. Offsets in the
// comments are those of the code-2/3 header on disk.
struct TTraceHeaderRecord {
  int32_t TraceNumber = 0;        // 0
  int32_t SampleCount = 0;        // 4
  int32_t FieldRecordNumber = 0;  // 8
  int32_t EnsembleNumber = 0;     // 12
  int32_t CMPNumber = 0;          // 16
  int32_t ShotNumber = 0;         // 20
  int32_t ReceiverNumber = 0;     // 24
  int16_t Marker = 0;             // 28
  int32_t TraceTime = 0;          // 30, hundredths of a second
  float TimeDelay = 0;            // 34
  double ShotZ = 0;               // 38
  double Distance = 0;            // 46
  double ShotX = 0;               // 54
  double ShotY = 0;               // 62
  double ReceiverX = 0;           // 70
  double ReceiverY = 0;           // 78
  double CMPX = 0;                // 86
  double CMPY = 0;                // 94
  double ReceiverZ = 0;           // 102
  float TraceGain = 0;            // 110
  double TimeCollect = 0;         // 114, seconds of the day
  int32_t ExtraValue = 0;         // 122
  int32_t ScanDirection = 0;      // 126
  // Bytes 130..155: in memory six int32 and the first two bytes of the sample
  // area (its element 0), so header + Samples[1..] is exactly a code-2 record.
  std::array<uint8_t, 26> Reserved{};
};

constexpr int kTraceHeaderFieldBytes = 130;  // fields 0..129
constexpr int kTraceHeaderBytesCode0 = 62;
constexpr int kTraceHeaderBytesCode1 = 64;
constexpr int kTraceHeaderBytesCode2 = 156;
constexpr int kTraceHeaderBytesCode3 = 158;

// A trace header with its int16 sample area (Samples[1..65000]; Samples[0] is
// the last two reserved header bytes in the stored form and is kept at 0 here).
struct TTraceRecordWithSamples : TTraceHeaderRecord {
  std::vector<int16_t> Samples = std::vector<int16_t>(kMaxSamples + 1, 0);
};

// The header of the last trace read or prepared for writing.
extern TTraceRecordWithSamples CurrentTraceHeader;
// The usual sample buffers (sample i at index i). The crosshole tomography
// export leaves the apparent velocities of its picks in TraceData3 and their
// shot depths in TraceData4 for the velocity-depth chart.
extern FilterArray TraceData, TraceData2, TraceData3, TraceData4;

void ResetTraceBuffers();
