/*
 * Decodes a recording piece by piece from the current position of a record file into the shared
 * profile and trace buffers. The order of calls matters: the preamble once, then for each trace
 * its header block and after that its channels, since a read goes on where the last one stopped.
 * The channel count taken from the header block decides how many channel blocks the trace read has
 * to consume.
 */
#include <string>

#include "import/SesRecords.h"
#include "import/HeaderText.h"
#include "platform/BinaryIO.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int kBlockBytes = 256;
constexpr int kTextOffset = 20;
constexpr int kTextWidth = 12;
constexpr int kChannelBytes = 2 + 2 * kSesSamples;

// Text k (from 1) of the block as a number, zero bytes dropped.
double TextNumber(const uint8_t* block, int k) {
  std::string text(reinterpret_cast<const char*>(block + kTextOffset + (k - 1) * kTextWidth), kTextWidth);
  std::erase(text, '\0');
  return NumberOrZero(text);
}

// D x 1000 as the 32-bit product it is stored as.
int32_t Times1000(int32_t v) { return int32_t(uint32_t(v) * 1000u); }

bool ReadChannel(RecordFile& File, FilterArray& Data) {
  uint8_t bytes[kChannelBytes];
  if (!File.ReadBlock(bytes, kChannelBytes)) return false;
  // The samples start behind two leading bytes and fill the buffer from index 1. The shift drops
  // the lowest bit, so 65535 becomes 32767.
  for (int i = 0; i < kSesSamples; ++i) Data[size_t(i) + 1] = float(le::getU16(bytes, size_t(2 + 2 * i)) >> 1);
  return true;
}

}  // namespace

void ReadSesPreamble(RecordFile& File) {
  uint8_t preamble[kSesPreambleBytes];
  File.ReadBlock(preamble, kSesPreambleBytes);
  File.SeekBytes(kSesPreambleBytes);
}

bool ReadSesHeader(RecordFile& File, int32_t& ChannelCount) {
  uint8_t b[kBlockBytes];
  if (!File.ReadBlock(b, kBlockBytes)) return false;
  ChannelCount = b[116];
  const int32_t delay = le::getI32(b, 125);
  const int32_t window = le::getI32(b, 129);
  uint16_t rate = le::getU16(b, 238);
  // Guards the divisions below; with 2 a delay of 50 gives a start time of 50000.
  if (rate == 0) rate = 2;
  ProfileState& p = Profile;
  p.NumberOfSamples = kSesSamples;
  p.StartTime = double(Times1000(delay)) / double(rate) * 2.0;
  p.TimeRange = float(double(Times1000(window)) / double(rate) * 2.0);
  p.TimeIncrement = p.TimeRange / float(kSesSamples);
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  h.ReceiverX = h.ShotX = TextNumber(b, 7);
  h.ReceiverY = h.ShotY = TextNumber(b, 8);
  return true;
}

int64_t SesTraceBytes(int32_t ChannelCount) { return kBlockBytes + int64_t(ChannelCount) * kChannelBytes; }

bool ReadSesTrace(RecordFile& File, const SesRecord& Record) {
  if (!ReadChannel(File, TraceData)) return false;
  if (Record.ChannelCount == 2 && !ReadChannel(File, TraceData2)) return false;
  // Channel 1 is already read, so four channels leave 3 * 962 = 2886 bytes to pass over.
  if (Record.ChannelCount > 2)
    return File.SeekBytes(File.PositionBytes() + int64_t(Record.ChannelCount - 1) * kChannelBytes);
  return true;
}
