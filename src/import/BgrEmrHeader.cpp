/*
 * Reads the sample count directly from a field instead of deriving it, and leaves the field record
 * number, CMP and gain windows alone. Times go to Profile first because the shared check reads
 * them there. The sample count is stored only once that check passes.
 */
#include "import/BgrEmrHeader.h"

#include "import/BgrHeaderFields.h"
#include "platform/Numbers.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

bool ReadBgrEmrHeader(RecordFile& File, RecordFile& CopyFile, bool CopyOn, int32_t& MarkerOut, int32_t& StackCount) {
  static const std::vector<int> kWidths = {14, 32, 20, 20, 16, 12, 1, 1, 1, 7, 5, 5, 7, 7, 7, 7, 7,
                                           7,  1,  4,  3,  5,  4,  14, 3, 6, 32, 4, 16, 2, 16, 2, 2,
                                           2,  304, 6, 6, 34, 7, 20, 173, 16, 16, 16, 16, 16, 16, 16, 16, 4};
  const std::vector<std::string> f = ReadBgrFields(File, CopyFile, CopyOn, kWidths);
  ProfileState& p = Profile;
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  TakeBgrPositions(f);
  StackCount = RoundToInt(BgrNumberOrZero(f[21]));
  p.TimeRange = float(BgrNumberOrZero(f[22]));
  // The field holds thousandths of the unit kept in the profile: 500 becomes 0.5.
  p.TimeIncrement = float(BgrNumberOrZero(f[23]) * 0.001);
  MarkerOut = RoundToInt(BgrNumberOrZero(f[30])) == 1 ? 1 : 0;
  h.Marker = int16_t(MarkerOut);
  p.StartTime = BgrNumberOrZero(f[36]);
  h.TimeDelay = float(p.StartTime);
  const int64_t samples = RoundToInt64(BgrNumberOrZero(f[37]));
  // Must come before the cast below, as a larger count would wrap in 16 bits.
  if (!BgrHeaderValuesFit(File, samples, false)) return false;
  p.NumberOfSamples = uint16_t(samples);
  h.SampleCount = int32_t(samples);
  return true;
}
