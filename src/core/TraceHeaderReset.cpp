#include <algorithm>

#include "core/TraceHeaderReset.h"

namespace {
void ClearHeader(TTraceHeaderRecord& h) {
  h = TTraceHeaderRecord{};
  h.TraceGain = 1.0f;  // neutral factor for everything that multiplies by it
}
}  // namespace

void ClearCurrentTraceHeader() {
  ClearHeader(CurrentTraceHeader);
  std::fill(CurrentTraceHeader.Samples.begin(), CurrentTraceHeader.Samples.end(), int16_t(0));
}
