#pragma once
// The ".RHD" grid file of "MALA RD6" recordings: lines 2 to 8 of a colon-form
// key file.
#include <cstdint>
#include <istream>

// Line 2 GridValue2, 3 GridValue3, 4 GridValue4, 5 TraceIncrementOut, 6
// LineDistanceOut, 7 TracesPerXLine, 8 TracesPerYLine.
void ReadMalaGridFile(std::istream& GridFile, int32_t& GridValue2, int32_t& TracesPerXLine, float& LineDistanceOut,
                      float& TraceIncrementOut, float& GridValue4, float& GridValue3, int32_t& TracesPerYLine);
