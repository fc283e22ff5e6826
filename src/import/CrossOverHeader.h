#pragma once
// The ".iprh" text header of CrossOver recordings (a colon-form key file).
#include <cstdint>
#include <istream>

// ClearedOut := 0; SampleBits := line 2 (32 selects 32-bit samples).
void ReadCrossOverHeader(std::istream& HeaderFile, int32_t& SampleCount, int32_t& ClearedOut, bool ReadTraceIncrement,
                         bool ReadCoordinates, int32_t& SampleBits);
