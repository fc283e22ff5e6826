#pragma once
// The borehole track file and the GN migration result (".GNZ") read back into
// arrays for plotting. Both store at most 65,000 points, 1-based; the borehole
// view passes the same arrays and ranges to both, so the ranges cover the
// track and the reflectors together.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kMaxBoreholePoints = 65000;

// The number in columns First .. First + Width - 1 (1-based) of a line, read
// with a point; leading blanks allowed. A blank field, a line too short to
// reach it or a field not starting with a number gives 0.
double ColumnNumber(const std::string& Line, size_t First, size_t Width);
// The lines of a text file (line ends removed, Windows-1252 made UTF-8);
// false when it cannot be opened.
bool ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines);

// Lengths along the path and elevations (z) of the track's points; the
// arrays are sized to hold 65,001 entries. Failed, with nothing changed, when
// the file cannot be opened. ResetRanges starts the ranges anew.
void ReadBoreholeTrackFile(std::vector<float>& Lengths, std::vector<float>& Elevations, float& MinElevation,
                           float& MaxElevation, float& MinLength, float& MaxLength, int32_t& Count, bool& Failed,
                           const std::string& FileName, bool ResetRanges);
// Codes, axis positions and elevations of a result file.
void ReadMigratedReflectorFile(std::vector<float>& Positions, std::vector<float>& Elevations,
                               std::vector<int16_t>& Codes, float& MinElevation, float& MaxElevation,
                               float& MinPosition, float& MaxPosition, int32_t& Count, bool& Failed,
                               const std::string& FileName, bool ResetRanges);
