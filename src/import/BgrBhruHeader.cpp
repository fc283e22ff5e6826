/*
 * Cuts the header into 70 fields, passes the shared ones to the BgrHeaderFields functions and
 * derives the sample count from the time values, limited by the record length, before the final
 * check lets it into Profile and CurrentTraceHeader.
 */
#include "import/BgrBhruHeader.h"

#include "platform/Numbers.h"
#include "state/ProfileState.h"

bool ReadBgrBhruHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, BgrGainWindows& GainWindows,
                       float& GainOffsetB, float& GainOffsetA, bool& GainMode, int32_t& StackCount) {
  std::vector<int> widths = {14, 32, 20, 20, 16, 12, 1, 1, 1, 7, 5, 5, 7, 7, 7, 7, 7, 7, 1, 4, 3,
                             4,  3,  16, 3,  6,  32, 4, 16, 2, 16, 2, 2, 2, 304, 15, 32, 7, 5, 7, 12, 4, 4, 4, 4};
  for (int i = 0; i < 4; ++i) widths.insert(widths.end(), {10, 9, 7, 7});
  widths.insert(widths.end(), {16, 16, 16, 16, 16, 16, 16, 16, 4});
  const std::vector<std::string> f = ReadBgrFields(File, CopyFile, CopyOn, widths);
  ProfileState& p = Profile;
  TakeBgrRecordAndCmp(f);
  TakeBgrPositions(f);
  StackCount = RoundToInt(BgrNumberOrZero(f[21]));
  p.TimeRange = float(BgrNumberOrZero(f[22]) * 1000);
  p.TimeIncrement = float(BgrNumberOrZero(f[23]));
  // A range field of 2 becomes 2000, which with an increment of 4 gives 500 samples. An increment
  // of 0 or less gives 0, which the check below refuses.
  int64_t samples = p.TimeIncrement > 0 ? RoundToInt64(double(p.TimeRange) / double(p.TimeIncrement)) : 0;
  GainOffsetA = float(BgrNumberOrZero(f[30]));
  GainOffsetB = float(BgrNumberOrZero(f[32]));
  TakeBgrGainWindows(f[35], kBgrGainWindows, GainWindows);
  // A record length of 2024 leaves 1000 bytes after the header, so at most 500 two-byte samples.
  const int64_t recordSamples = int64_t((BgrNumberOrZero(f[38]) - kBgrHeaderBytes) / 2);
  if (recordSamples < samples) samples = recordSamples;
  GainMode = true;
  if (!BgrHeaderValuesFit(File, samples, false)) return false;
  p.NumberOfSamples = uint16_t(samples);
  CurrentTraceHeader.SampleCount = int32_t(samples);
  return true;
}
