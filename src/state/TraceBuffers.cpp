/*
 * Owns the current trace header and the four sample buffers, and zeroes them in place.
 */
#include <algorithm>

#include "state/TraceBuffers.h"

TTraceRecordWithSamples CurrentTraceHeader;
FilterArray TraceData{}, TraceData2{}, TraceData3{}, TraceData4{};

void ResetTraceBuffers() {
  // The cast assigns the header fields alone, so Samples keeps its storage and its 65001 elements.
  static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = TTraceHeaderRecord{};
  std::fill(CurrentTraceHeader.Samples.begin(), CurrentTraceHeader.Samples.end(), int16_t(0));
  TraceData.fill(0);
  TraceData2.fill(0);
  TraceData3.fill(0);
  TraceData4.fill(0);
}
