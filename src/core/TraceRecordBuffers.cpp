/*
 * Defines the global header and sample buffers, the samples starting zeroed.
 */
#include "core/TraceRecord.h"

TTraceRecordWithSamples CurrentTraceHeader;
FilterArray TraceData{}, TraceData2{}, TraceData3{};
