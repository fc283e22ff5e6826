/*
 * Takes time increment, sample count and start time from a little-endian binary header into the
 * profile.
 */
#include "import/CspHeader.h"

#include "import/HeaderText.h"
#include "platform/BinaryIO.h"
#include "state/ProfileState.h"

namespace {
constexpr int kCspHeaderBytes = 512;
constexpr int kCspSampleBytes = 4;
}  // namespace

bool ReadCspHeader(RecordFile& File) {
  uint8_t h[kCspHeaderBytes] = {};
  File.ReadBlock(h, kCspHeaderBytes);
  Profile.TimeIncrement = le::getF32(h, 14) * 1000.0f;
  const uint16_t samples = le::getU16(h, 26);
  if (!SampleCountFitsFile(samples, kCspHeaderBytes, kCspSampleBytes, File.SizeBytes())) return RefuseHeaderValues();
  Profile.NumberOfSamples = samples;
  // The header holds the start as a number of samples: -20 at an increment of 0.5 gives -10.
  Profile.StartTime = double(float(le::getI16(h, 28)) * Profile.TimeIncrement);
  return true;
}
