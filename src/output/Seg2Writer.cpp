/*
 * Builds SEG-2 output in memory blocks and writes each with one call. The file header must come
 * first: it limits the trace count and calculates the trace pointers in advance, from the sample
 * count, the bytes per sample and a constant descriptor size. WriteSeg2Trace then has to produce
 * blocks of exactly that size, which is why numbers and strings here are made to constant widths.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "output/Seg2Writer.h"
#include "output/ExportNumbers.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kFileDescriptorFixedBytes = 32;

// Formats 1 and 3 are stored as 4-byte floats, the others as 2-byte integers. The pointers and the
// trace blocks both rely on this.
int32_t BytesPerSample() { return Profile.DataFormatCode == 1 || Profile.DataFormatCode == 3 ? 4 : 2; }

bool IsNanosecondUnit(const std::string& unit) { return unit == "ns" || unit == "NSEK" || unit == "NSEC"; }

// Pads a channel number with leading zeros to at least 5 digits.
std::string ChannelText(int32_t n) {
  // Trace numbers up to 16383 then take exactly 5 characters.
  std::string s = std::to_string(n);
  if (s.size() < 5) s.insert(0, 5 - s.size(), '0');
  return s;
}

}  // namespace

std::string Seg2NumberText(double Value, int Digits) {
  if (std::isnan(Value)) Value = 0;
  // The largest value that still has a two-digit exponent at this precision.
  const double largest = (10.0 - std::pow(10.0, 1 - Digits)) * 1e99;
  // With 6 digits the limit is 9.99999e99; a value nearer to 1e100 could round up to a three-digit
  // exponent. Infinities end here too.
  if (std::fabs(Value) > largest) Value = std::copysign(largest, Value);
  if (std::fabs(Value) < 1e-99) Value = 0;
  return ScientificText(Value, Digits, 2);
}

std::string Seg2StringRecord(const std::string& Text) {
  std::string record(2, '\0');
  // This is the distance to the next string: 12 characters give 15.
  const uint16_t next = uint16_t(Text.size() + 3);
  record[0] = char(next & 0xFF);
  record[1] = char(next >> 8);
  record += Text;
  record += '\0';
  return record;
}

double Seg2SecondsPerTimeUnit() {
  const std::string& unit = Profile.TimeDimension;
  if (unit == Profile.DistanceDimension) return 1;  // depth data
  if (unit == "ps") return 1e-12;
  if (IsNanosecondUnit(unit)) return 1e-9;
  if (unit == "\xC2\xB5s") return 1e-6;
  return 0.001;
}

void WriteSeg2FileHeader(BinaryExportState& E) {
  // Each pointer takes 4 bytes and their total goes into a 16-bit field: 4 x 16383 = 65532 fits,
  // one more trace would not.
  if (Profile.NumberOfTraces > kSeg2MaxTraces) {
    ShowWarning("max. number of traces for SEG2-format is restricted to 16383");
    Profile.NumberOfTraces = kSeg2MaxTraces;
  }
  const int32_t traces = Profile.NumberOfTraces;
  // 32 leading bytes plus 72 of strings and end mark make the 104, so a changed string needs a new
  // constant.
  const int64_t first = 4 * int64_t(traces) + 104;
  const int64_t step = kSeg2TraceDescriptorBytes + int64_t(Profile.NumberOfSamples) * BytesPerSample();
  if (traces > 0 && first + (traces - 1) * step > std::numeric_limits<uint32_t>::max()) {
    ShowErrorAbort("SEG2-file too large - its trace pointers cannot address " + ShownName(E.Output.Name()));
    E.Error = true;
    return;
  }
  std::string block(size_t(kFileDescriptorFixedBytes) + 4 * size_t(traces), '\0');
  auto* b = reinterpret_cast<uint8_t*>(block.data());
  b[0] = 0x55;
  b[1] = 0x3A;
  le::putU16(b, 2, 1);
  le::putU16(b, 4, uint16_t(4 * traces));
  le::putU16(b, 6, uint16_t(traces));
  b[8] = 1;
  b[11] = 1;
  b[12] = 0x0A;
  b[13] = 0x0D;
  for (int32_t i = 1; i <= traces; ++i)
    le::putU32(b, size_t(kFileDescriptorFixedBytes) + 4 * size_t(i - 1), uint32_t(first + (i - 1) * step));
  // Appending may move the text in memory, so b must not be used from here on.
  block += Seg2StringRecord("UNITS METERS");
  block += Seg2StringRecord("SPR_SHAFT_INTERVAL " + Seg2NumberText(Profile.TraceIncrement, 12));
  block += Seg2StringRecord(Profile.TimeDimension == Profile.DistanceDimension ? "Y_AXIS DEPTH" : "Y_AXIS  TIME");
  // A length of 0 ends the string list.
  block.append(2, '\0');
  E.Output.WriteText(block);
}

void WriteSeg2Trace(BinaryExportState& E) {
  const int32_t n = Profile.NumberOfSamples;
  const int32_t bytes = BytesPerSample();
  const TTraceHeaderRecord& t = CurrentTraceHeader;
  const double seconds = Seg2SecondsPerTimeUnit();
  std::string block(32, '\0');
  auto* b = reinterpret_cast<uint8_t*>(block.data());
  b[0] = 0x22;
  b[1] = 0x44;
  le::putU16(b, 2, kSeg2TraceDescriptorBytes);
  le::putU32(b, 4, uint32_t(n) * uint32_t(bytes));
  le::putU32(b, 8, uint32_t(n));
  b[12] = bytes == 4 ? 4 : 1;
  const auto location = [](double x, double y, double z) {
    return Seg2NumberText(x, 12) + " " + Seg2NumberText(y, 12) + " " + Seg2NumberText(z, 12);
  };
  // With 18 characters for a 12-digit number and 12 for a 6-digit one, these strings and the two
  // end bytes take 252 bytes, 284 with the first 32. A change of text length would shift the
  // samples off their pointers.
  block += Seg2StringRecord("CHANNEL_NUMBER " + ChannelText(E.TraceCounter));
  block += Seg2StringRecord("DELAY " + Seg2NumberText(double(t.TimeDelay) * seconds, 6));
  block += Seg2StringRecord("DESCALING_FACTOR 1.0");
  block += Seg2StringRecord("SAMPLE_INTERVAL " + Seg2NumberText(double(Profile.TimeIncrement) * seconds, 6));
  block += Seg2StringRecord("RECEIVER_LOCATION " + location(t.ReceiverX, t.ReceiverY, t.ReceiverZ));
  block += Seg2StringRecord("SOURCE_LOCATION " + location(t.ShotX, t.ShotY, t.ShotZ));
  block.append(2, '\0');

  const size_t start = block.size();
  block.resize(start + size_t(n) * size_t(bytes));
  // Taken after the resize, which can move the block.
  auto* out = reinterpret_cast<uint8_t*>(block.data()) + start;
  if (bytes == 4) {
    for (int32_t i = 1; i <= n; ++i) le::putF32(out, size_t(i - 1) * 4, TraceData[size_t(i)]);
  } else {
    for (int32_t i = 1; i <= n; ++i) le::putI16(out, size_t(i - 1) * 2, E.IntegerSamples[size_t(i)]);
  }
  E.Output.WriteText(block);
}
