#pragma once
// The ".HD" text header of PulseEkko recordings.
#include <cstdint>
#include <istream>

// Fills the header variables of the profile being converted; SampleCount
// receives the sample count as read (before the 65,000 limit). The three
// flags are the dialog's "read starttime", "read traceincr." and "read
// coordinates".
void ReadPulseEkkoHeader(std::istream& HeaderFile, int32_t& SampleCount, bool ReadStartTime,
                         bool ReadTraceIncrement, bool ReadCoordinates);
