/*
 * Loads a GEOSCAN32 recording into the shared profile and trace buffers. ReadGeoscanHeader fills
 * Profile and hands back the record mode, which the caller must pass on to ReadGeoscanTrace
 * because it decides the length of a record. SeekGeoscanTraces and ReadGeoscanTrace both take the
 * sample count from Profile, so the header comes first, then the seek, then one read for each
 * trace.
 */
#include <ctime>
#include <string>
#include <vector>

#include "import/GeoscanRecords.h"
#include "core/ProfileCoordinates.h"
#include "core/TimeOfDay.h"
#include "core/UnitFactors.h"
#include "import/HeaderText.h"
#include "platform/BinaryIO.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "platform/Text1252.h"

namespace {

constexpr int kGeoscanHeaderBytes = 512;
constexpr int64_t kGeoscanTraceBase = 1536;
constexpr int kTraceFixedBytes = 36;
// Records of every mode but 1 carry these bytes between the fixed part and the samples.
constexpr int kExtraBytes = 8;

// Millimetres to the profile's distance unit.
double MillimetreFactor() {
  float perMeter = 1;
  DistanceUnitsPerMeter(perMeter);
  return double(perMeter) / 1000.0;
}

// A Windows file time as local broken-down time; false for none.
bool LocalTime(uint64_t fileTime, std::tm& t, int32_t& milliseconds) {
  constexpr int64_t kTicksPerSecond = 10000000;
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
  // A value with the top bit set would turn negative in the signed arithmetic below.
  if (fileTime >= (uint64_t(1) << 63)) return false;
  const int64_t ticks = int64_t(fileTime);
  const std::time_t seconds = std::time_t(ticks / kTicksPerSecond - kSecondsFrom1601To1970);
  // The ticks left over from whole seconds, 10,000 to a millisecond: 15,000,000 ticks are 1 s and
  // 500 ms.
  milliseconds = int32_t((ticks % kTicksPerSecond) / 10000);
  return localtime_r(&seconds, &t) != nullptr;
}

}  // namespace

bool ReadGeoscanHeader(RecordFile& File, int32_t& RecordMode, const GeoscanOptions& Options) {
  uint8_t h[kGeoscanHeaderBytes] = {};
  File.ReadBlock(h, kGeoscanHeaderBytes);
  // The count is the low half of its 32-bit field; recorders keep other
  // values in the high half.
  const int32_t samples = int32_t(le::getU32(h, 28) & 0xFFFF);
  RecordMode = le::getI32(h, 4);
  // The file holds the block of one trace length and the first trace record:
  // 4 bytes a sample in each.
  const int64_t fixed = kGeoscanTraceBase + kTraceFixedBytes + (RecordMode == 1 ? 0 : kExtraBytes);
  // With 512 samples in mode 1 the file needs at least 1572 + 4096 = 5668 bytes. Refusing a count
  // of 0 also protects the division for TimeIncrement, and the upper limit keeps the cast to
  // uint16_t exact.
  if (!SampleCountFitsFile(samples, fixed, 8, File.SizeBytes())) return RefuseHeaderValues();
  ProfileState& p = Profile;
  p.NumberOfTraces = le::getI32(h, 24);
  p.NumberOfSamples = uint16_t(samples);
  p.TimeIncrement = float(double(le::getU32(h, 36)) / double(samples));
  p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
  const double f = MillimetreFactor();
  const uint32_t distance = le::getU32(h, 44);
  if (distance != 0 && Import.ImportReadTraceIncrement) {
    p.TraceIncrement = float(double(distance) * f);
    Import.ImportTraceIncrementMissing = false;
  } else {
    p.TraceIncrement = 1;
    Import.ImportTraceIncrementMissing = true;
  }
  if (Options.ReadStartCoordinates) {
    p.ProfileStart = double(int64_t(le::getU64(h, 48))) * f;
    // Needs TraceIncrement from above. The last trace lies one step short of the count: 101 traces
    // at 0.1 from 0 end at 10.
    p.ProfileEnd = p.ProfileStart + double(p.NumberOfTraces - 1) * double(p.TraceIncrement);
    SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
  }
  std::tm t{};
  int32_t ms = 0;
  if (LocalTime(le::getU64(h, 80), t, ms)) {
    std::string date, time;
    FormatDotted(date, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    FormatHms(time, t.tm_hour, t.tm_min, t.tm_sec);
    p.DateOfAcquisition = Utf8Left(date + " " + time, kStr20Capacity);
  }
  return true;
}

void SeekGeoscanTraces(RecordFile& File) {
  // With 1000 samples the first record starts at byte 5536.
  File.SeekBytes(kGeoscanTraceBase + 4 * int64_t(Profile.NumberOfSamples));
}

bool ReadGeoscanTrace(RecordFile& File, int32_t RecordMode) {
  const int32_t n = Profile.NumberOfSamples;
  const int extra = RecordMode == 1 ? 0 : kExtraBytes;
  std::vector<uint8_t> record(size_t(kTraceFixedBytes + extra + 4 * n));
  // A cut-off last record ends the reading before the trace header or TraceData is touched.
  if (!File.ReadBlock(record.data(), int64_t(record.size()))) return false;
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  std::tm t{};
  int32_t ms = 0;
  // Seconds since local midnight, so 01:02:03.500 gives 3723.5; an unusable stamp leaves
  // TimeCollect as it was.
  if (LocalTime(le::getU64(record.data(), 0), t, ms))
    h.TimeCollect = double(t.tm_hour) * 3600 + double(t.tm_min) * 60 + double(t.tm_sec) + double(ms) / 1000.0;
  const double f = MillimetreFactor();
  h.Distance = double(le::getI32(record.data(), 8)) * f;
  h.ReceiverX = double(le::getI32(record.data(), 12)) * f;
  h.ReceiverY = double(le::getI32(record.data(), 16)) * f;
  h.ReceiverZ = double(le::getI32(record.data(), 20)) * f;
  h.Marker = int16_t(le::getU32(record.data(), 28) & 0xFFFF);
  const uint8_t* samples = record.data() + kTraceFixedBytes + extra;
  for (int32_t i = 0; i < n; ++i) TraceData[size_t(i) + 1] = le::getF32(samples, size_t(4 * i));
  return true;
}
