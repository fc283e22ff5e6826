#pragma once
// The text fields ahead of the data of OSU DZ2 recordings (data from byte
// 1024).
#include "core/TraceFile.h"

// SampleFactor: the amplitude factor of the samples, 16 unless the header
// gives one with "swap bytes".
void ReadOsuHeader(RecordFile& File, float& SampleFactor);
