#pragma once
// GSSI RADAN recordings (DZT): the channel header at the start of the file,
// the marks of the companion DZX file, and the pattern that makes a marked
// scan visible in its raw samples.
#include <cstdint>
#include <string>
#include <vector>

#include "core/TraceFile.h"

constexpr int32_t kRadanFixedHeaderBytes = 128;
// A 32-bit recording whose header claims less than this is taken to have a
// header block of this size, and its single channel starts at byte 131,072.
constexpr int32_t kRadanMinimumBlock32 = 1024;
// The length of one channel's header block as GSSI systems write it.
constexpr int32_t kRadanHeaderBlock = 1024;
constexpr int64_t kRadan32BitDataStart = 131072;
constexpr int32_t kDzxMarkCapacity = 65000;

// What the channel header leaves for the conversion besides the profile variables.
struct TRadanHeaderInfo {
  int32_t DataOffset = 0;
  int32_t ChannelCount = 1;  // taken from the first header only
  bool Block1024 = false;
  // The header's data offset is below its own fixed fields, which no
  // recording can have: the scans are taken from the standard block length
  // kRadanHeaderBlock on, and StatedDataOffset holds the value stated.
  bool DataOffsetReplaced = false;
  int32_t StatedDataOffset = 0;
  // The header could not be used: samples per scan outside 1..65,000
  // (Samples holds the value) or the file ends inside the fixed fields.
  bool Refused = false;
  bool Truncated = false;
  int32_t Samples = 0;
};

// Text block characters into the header comment slots 1..10, 20 to a slot;
// codes up to 33 become blanks and further text keeps overwriting slot 10.
constexpr int kRadanCommentSlots = 10;
class RadanCommentWriter {
 public:
  void Put(uint8_t c);

 private:
  int slot_ = 1;
  int count_ = 0;
};

// Reads one channel header at the current position of Input into the
// current-profile variables (NumberOfSamples, ImportBitsPerSample,
// ScansPerSecond, TraceIncrement, StartTime, TimeRange, TimeIncrement,
// DateOfAcquisition, gains, header comments, marker range) and Info. A
// further header (FirstHeader false) with "single header" on leaves the file
// and every value as they were. A refused header closes Input.
void ReadRadanHeader(RecordFile& Input, TRadanHeaderInfo& Info, bool FirstHeader);

// The marks of the DZX file beside InputFileName: trace number (scan + 1)
// and kind (1 distance mark, 101 user mark) of each, at most 65,000. A
// missing file gives none and leaves MarkerMode; an existing one sets
// MarkerMode to 1.
struct TDzxMarks {
  std::vector<int32_t> Traces;
  std::vector<int32_t> Kinds;
};
void ReadRadanDzxMarkers(const std::string& InputFileName, TDzxMarks& Marks);
// True, with Value, when Tag's characters occur in order in Line and a
// number follows the last of them directly.
bool NumberAfterTag(const std::string& Line, const std::string& Tag, double& Value);

// The first tenth of a marked scan alternates by +-128 (8-bit) or +-32768
// (16-bit) in runs of ten samples, starting with Sign; clipped to the
// sample range. Nothing happens while MarkerMode is 1.
void WriteMarkerPattern8(int32_t Sign, uint8_t* Samples, int32_t Count);
void WriteMarkerPattern16(int32_t Sign, uint16_t* Samples, int32_t Count);
