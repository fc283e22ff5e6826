#pragma once
// The ".RAD" text header of Mala recordings (colon form, or the older comma
// form when line 1 holds a comma).
#include <cstdint>
#include <istream>

// SampleCount: the sample count as read; TraceCountOut: the trace count of
// the comma form (0 in the colon form, which sets NumberOfTraces instead).
void ReadMalaHeader(std::istream& HeaderFile, int32_t& SampleCount, int32_t& TraceCountOut, bool ReadTraceIncrement,
                    bool ReadCoordinates);
