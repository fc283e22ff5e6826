#pragma once
// Formats whose traces are bare runs of samples behind a header read once:
// CSP (3), BISON-2 (4), ABEM (9), NWF (11), UTSI (14) and OSU DZ2 (26).
#include <cstdint>
#include <memory>
#include <vector>

#include "import/ImportConversion.h"

// One BISON-2 trace of Count samples in data code Mode (0 uint16, 1 int32,
// 2 groups of four int16 mantissas and two exponent bytes) into
// Out[1..Count]; Scaling applies to codes 1 and 2. In code 2 the exponent of
// a sample is 16 minus its nibble: samples 1, 2 from the high and low nibble
// of the second exponent byte, 3, 4 from those of the first.
void DecodeBisonSamples(const uint8_t* Bytes, int32_t Count, int32_t Mode, float Scaling, std::vector<double>& Out);
int64_t BisonTraceBytes(int32_t Count, int32_t Mode);

std::unique_ptr<ImportFormatReader> MakeBinaryTraceReader();
