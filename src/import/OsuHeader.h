#pragma once
// The text fields ahead of the data of OSU DZ2 recordings (data from byte
// 1024).
#include <string>

#include "core/TraceFile.h"

// SampleFactor: the amplitude factor of the samples, 16 unless the header
// gives one with "swap bytes". Returns the item of field 13 in use whose
// decimal characters make no number ("field 13 item 4 (1.2.3)"), which no
// profile can be made by, or an empty text.
std::string ReadOsuHeader(RecordFile& File, float& SampleFactor);
