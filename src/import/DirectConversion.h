#pragma once
// Converting a recording named at start (DirectImportFormat holds its format
// code) without any question, and the per-format defaults every change of the
// input format sets.
#include <cstdint>
#include <string>

// The codes a file named at start is converted with: 1, 5, 8, 10, 14, 19,
// 20, 21, 48.
bool IsDirectConversionCode(int32_t Code);
// The input format a direct conversion of Code uses (MALA RD7 when
// ProfileBaseName ends in 7); empty for other codes.
std::string DirectImportFormatName(int32_t Code);

// Defaults of the input format ImportFormat: free header sizes, sample
// count, time unit, marker mode, the SEGY-PRISM options and the format
// check (off for SEG2, on for SEG-Y).
void SetFormatDefaults();

// A file named at start (DirectImportFormat pending): its input format and
// everything that format sets as the dialog would set it, the settings of
// the start face, and the start-up values of a geometry that is not set
// (metres, a line along x).
void PrepareDirectConversion();
// Converts StartFile with the format of DirectImportFormat into the project
// of its folder (in the full face; the parent when the folder is "ASCII")
// and leaves the new profile in DataFileNames[ImportTargetSlot]; a recording
// whose samples are not 16-bit integers becomes a profile of singles. Resets
// DirectImportFormat to 0. False when no profile was made.
bool RunDirectConversion(const std::string& StartFile);
