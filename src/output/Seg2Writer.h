#pragma once
// SEG-2 files of a profile: the file descriptor block with a pointer per
// trace and its strings, then per trace a 284-byte trace descriptor block and
// the samples; all values least significant byte first.
#include <cstdint>
#include <string>

#include "output/BinaryExport.h"

constexpr int32_t kSeg2MaxTraces = 16383;
constexpr int32_t kSeg2TraceDescriptorBytes = 284;

// A number in exponent form with Digits significant digits and a two-digit
// exponent; magnitudes a two-digit exponent cannot hold are written as 0 or
// as the largest such value, so every descriptor keeps its size.
std::string Seg2NumberText(double Value, int Digits);
// A string record: its 16-bit length + 3, the text and a NUL.
std::string Seg2StringRecord(const std::string& Text);
// The factor that turns the profile's time unit into seconds.
double Seg2SecondsPerTimeUnit();

// Limits the profile to 16383 traces (after a warning) and writes the file
// descriptor block. Sets Error when the pointers cannot address the file.
void WriteSeg2FileHeader(BinaryExportState& E);
void WriteSeg2Trace(BinaryExportState& E);
