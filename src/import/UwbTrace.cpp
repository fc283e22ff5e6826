/*
 * Reads one trace per call, header first and then its samples, and sets the Profile fields only
 * after both reads have succeeded.
 */
#include <vector>

#include "import/UwbTrace.h"
#include "import/HeaderText.h"
#include "platform/BinaryIO.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {
constexpr float kUwbTimeIncrement = 0.1f;
}  // namespace

bool ReadUwbTrace(RecordFile& File, uint8_t& MarkerByte) {
  uint8_t h[kUwbHeaderBytes];
  if (!File.ReadBlock(h, kUwbHeaderBytes)) return false;
  const uint16_t count = le::getU16(h, 8);
  // Bounds the buffer size and the TraceData index below.
  if (count < 1 || count > kMaxSamples) return RefuseHeaderValues();
  MarkerByte = h[13];
  std::vector<uint8_t> samples(size_t(count) * 4);
  if (!File.ReadBlock(samples.data(), int64_t(samples.size()))) return false;
  ProfileState& p = Profile;
  p.NumberOfSamples = count;
  p.TimeIncrement = kUwbTimeIncrement;
  p.TimeRange = float(count) * kUwbTimeIncrement;
  // TraceData is filled from 1: the float at byte 8 goes to entry 3.
  for (int32_t i = 0; i < count; ++i) TraceData[size_t(i) + 1] = le::getF32(samples.data(), size_t(4 * i)) * p.InputValueScaling;
  return true;
}
