#pragma once
#include "core/TraceRecord.h"

// Every field 0 except TraceGain 1.0; also zeroes the sample area.
void ClearCurrentTraceHeader();
