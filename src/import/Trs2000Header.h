#pragma once
// The ".IXC" text header of TRS2000 recordings.
#include <cstdint>
#include <istream>

// SampleCount: the sample count of the "\" line.
void ReadTrs2000Header(std::istream& HeaderFile, int32_t& SampleCount);
