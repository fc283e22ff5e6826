#include "core/TracePositions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/TraceFile.h"
#include "display/DisplaySettings.h"
#include "platform/Prompter.h"

void GetTraceHeaderDistanceRange(std::string& FileName, float& MinDistance, float& MaxDistance, bool& Failed) {
  Failed = false;
  if (FileName.empty()) return;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile f;
  if (!f.Open(FileName, recordSize, RecordFileMode::Read)) {
    Failed = true;
    return;
  }
  MinDistance = 1e20f;
  MaxDistance = -1e20f;
  int32_t read = 0;
  for (int32_t i = 0; i < Profile.InputNumberOfTraces; ++i) {
    if (!ReadTraceRecord(f, TraceData, Profile.InputNumberOfSamples)) break;
    ++read;
    if (std::isnan(CurrentTraceHeader.Distance)) continue;
    const float v = float(std::clamp(CurrentTraceHeader.Distance, -double(FLT_MAX), double(FLT_MAX)));
    MinDistance = std::min(MinDistance, v);
    MaxDistance = std::max(MaxDistance, v);
  }
  f.Close();
  // A file that holds fewer traces than its header promises gives no range
  // the caller could trust.
  if (read < Profile.InputNumberOfTraces || read == 0) {
    Failed = true;
    return;
  }
  if (MaxDistance == 0.0f && MinDistance == 0.0f) {
    Display.UseTraceHeaderDistances = false;
    Failed = true;
    ShowInformation("all traceheader distancies 0 - reset");
  }
}
