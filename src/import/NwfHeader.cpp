#include "import/NwfHeader.h"

#include "import/HeaderText.h"
#include "platform/BinaryIO.h"
#include "state/ProfileState.h"

namespace {
constexpr int kNwfHeaderBytes = 16;
constexpr int kNwfSampleBytes = 2;
}  // namespace

bool ReadNwfHeader(RecordFile& File) {
  uint8_t h[kNwfHeaderBytes] = {};
  File.ReadBlock(h, kNwfHeaderBytes);
  // The count is a full 32-bit value: cutting it to 16 bits would read a
  // 70,000-sample file as one of 4,464.
  const int32_t samples = le::getI32(h, 4);
  if (!SampleCountFitsFile(samples, kNwfHeaderBytes, kNwfSampleBytes, File.SizeBytes())) return RefuseHeaderValues();
  Profile.NumberOfTraces = le::getI32(h, 0);
  Profile.NumberOfSamples = uint16_t(samples);
  const int32_t frequency = le::getI32(h, 8);
  if (frequency != 0) Profile.TimeIncrement = float(1000.0 / double(frequency));
  Profile.StartTime = double(le::getI32(h, 12));
  return true;
}
