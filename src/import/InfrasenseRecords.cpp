/*
 * Decodes fixed-size records into two channel buffers and a distance per trace.
 * ReadInfrasenseHeader must run before the first ReadInfrasenseTrace: it supplies the first
 * counter and the scale, and resets the flags that InfrasenseRecord carries from one trace to the
 * next. Each trace's counter then decides where the line starts and ends and whether the trace is
 * skipped.
 */
#include <string>

#include "import/InfrasenseRecords.h"
#include "import/HeaderText.h"
#include "platform/BinaryIO.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// The counter fills bytes 762 to 765; the last two bytes of the record are not used.
constexpr int kCounterOffset = 3 * kInfrasenseSamples;  // 762

// The number in a 6-character text of the header.
float TextNumber(const uint8_t* bytes) {
  std::string text(reinterpret_cast<const char*>(bytes), 6);
  std::erase_if(text, [](char c) { return c == '\0' || c == ' '; });
  double v = 0;
  LeadingNumber(text, v);
  return float(v);
}

}  // namespace

// The middle byte is shared: its low half is the signed top of channel 1, its high half the bottom
// of channel 2, which comes out 16 times its 12-bit value. Bytes 0x34, 0xAF, 0x12 give -256 + 52 =
// -204 and 0x12A0 = 4768.
void UnpackInfrasenseGroup(uint8_t b0, uint8_t b1, uint8_t b2, int32_t& Channel1, int32_t& Channel2) {
  int32_t high = b1 & 0x0F;
  if (high >= 8) high -= 16;
  Channel1 = high * 256 + b0;
  Channel2 = int16_t(uint16_t(b2) << 8 | (b1 & 0xF0));
}

void ReadInfrasenseHeader(RecordFile& File, InfrasenseRecord& Record, const InfrasenseOptions& Options) {
  Record.FileHeader.fill(0);
  File.ReadBlock(Record.FileHeader.data(), kInfrasenseRecordBytes);
  const uint8_t* h = Record.FileHeader.data();
  Record.FirstCounter = le::getI32(h, 105);
  Record.CountsPerUnit = le::getF32(h, 109);
  File.SeekBytes(kInfrasenseRecordBytes);
  Record.ChannelTimeRange[1] = TextNumber(h + 126);
  Record.ChannelTimeRange[2] = TextNumber(h + 168);
  Profile.TimeRange = Record.ChannelTimeRange[1];
  // The increment still divides by the dialog's sample count; none gives 0.
  Profile.TimeIncrement = Profile.NumberOfSamples == 0 ? 0.0f : Profile.TimeRange / float(Profile.NumberOfSamples);
  Profile.NumberOfSamples = kInfrasenseSamples;
  Record.ChannelCount = Options.ReadSecondChannel ? 2 : 1;
  Record.StartFound = false;
  Record.ZeroTrace = false;
}

bool ReadInfrasenseTrace(RecordFile& File, bool& SkipTrace, InfrasenseRecord& Record) {
  uint8_t r[kInfrasenseRecordBytes];
  if (!File.ReadBlock(r, kInfrasenseRecordBytes)) return false;
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  // ZeroTrace still describes the previous record here, so the trace after an empty one gets the
  // marker. It must be tested before the next line sets it anew.
  if (Record.ZeroTrace) h.Marker = 1;
  Record.ZeroTrace = true;
  SkipTrace = false;
  for (int i = 1; i <= kInfrasenseSamples; ++i) {
    const uint8_t* g = r + 3 * (i - 1);
    int32_t c1 = 0, c2 = 0;
    UnpackInfrasenseGroup(g[0], g[1], g[2], c1, c2);
    TraceData[size_t(i)] = float(c1);
    TraceData2[size_t(i)] = float(c2);
    // The first two samples of channel 1 and all of channel 2 do not count as content.
    if (i >= 3 && c1 != 0) Record.ZeroTrace = false;
  }
  const int32_t counter = le::getI32(r, kCounterOffset);
  if (counter != 0) Record.ZeroTrace = false;
  if (Record.CountsPerUnit != 0) h.Distance = double(float(counter) / Record.CountsPerUnit);
  const float distance = float(h.Distance);
  const bool coordinates = Import.ImportReadCoordinates;
  // The start is taken once, at a trace with content whose counter equals the header's. Later
  // traces move LineEnd on. Without coordinates no trace is skipped.
  if (counter == Record.FirstCounter && !Record.StartFound && !Record.ZeroTrace) {
    Record.StartFound = true;
    Record.LineStart = distance;
  } else if (Record.StartFound || !coordinates) {
    Record.LineEnd = distance;
  } else {
    SkipTrace = true;  // before the line's start
  }
  if (Record.ZeroTrace && coordinates) SkipTrace = true;
  if (coordinates) {
    // Repeated for each trace, because LineEnd is known only up to the current one.
    PlaceRangeOnProfileAxis(Record.LineStart, Record.LineEnd);
    Profile.TraceIncrement = 0;
  }
  return true;
}
