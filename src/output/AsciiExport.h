#pragma once
// Text layouts of a stored profile: sample lists with coordinates, trace
// matrices, Geosoft XYZ, a Surfer ASCII grid, a 3D point list and a
// synthetic-seismogram text. Numbers are written with "." as decimal point.
#include <cstdint>
#include <string>

// Writes the profile InputFileName, whose header has been read, as the layout
// Kind into OutputDataFileName. True when the file is complete under its
// name; otherwise false after the messages, with nothing left under the name.
// A typed altitude reference that is not a number throws ConversionError.
bool ExportProfileToAscii(const std::string& InputFileName, int32_t Kind);

// The Surfer grid alone. The x-sorted grid holds at most MaxBufferedSamples
// samples in memory at once and reads the file once when they suffice.
bool ExportSurferGrid(const std::string& InputFileName, int64_t MaxBufferedSamples);
constexpr int64_t kSurferGridBufferSamples = int64_t(64) << 20;

// "all distancies within the traceheader are 0 - please check"
extern const char* const kZeroDistanceWarning;
