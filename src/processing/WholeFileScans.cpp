#include "processing/WholeFileScans.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/TraceFile.h"

void MaxAmplitudeOrJumpOfFile(RecordFile& File, float& Max, int32_t Mode) {
  Max = 0;
  LargeSeek(File, 0);
  if (Mode != 0 && Mode != 1) return;
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  auto samples = std::make_unique<FilterArray>();
  FilterArray& x = *samples;
  for (int32_t t = 1; t <= Profile.NumberOfTraces; ++t) {
    if (!ReadTraceRecord(File, x, n)) break;
    if (Mode == 0) {
      for (int32_t i = 1; i <= n; ++i) Max = std::max(Max, std::fabs(x[size_t(i)]));
    } else {
      for (int32_t i = 2; i <= n; ++i) Max = std::max(Max, std::fabs(x[size_t(i)] - x[size_t(i - 1)]));
    }
  }
  LargeSeek(File, 0);
}

bool MaxAbsAmplitudeOfFile(const std::string& FileName, float& Max) {
  Max = 0;
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(FileName, size, RecordFileMode::Read)) return false;
  MaxAmplitudeOrJumpOfFile(f, Max, 0);
  return f.Close();
}
