#pragma once
// Trace records of the profile trace file and the 64-bit record file access.
// A trace file is a plain sequence of fixed-size records (header + samples) in
// one of four layouts chosen by DataFormatCode:
//   0: 62-byte header, int16 samples     1: 64-byte header, float samples
//   2: 156-byte header, int16 samples    3: 158-byte header, float samples
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/TraceBuffers.h"

// Packs the 130 field bytes of a code-2/3 header.
void PackTraceHeaderFields(const TTraceHeaderRecord& h, uint8_t* out130);
void UnpackTraceHeaderFields(const uint8_t* in130, TTraceHeaderRecord& h);
