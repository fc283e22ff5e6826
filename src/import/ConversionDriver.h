#pragma once
// The conversion of foreign recordings into raw profiles of the project: the
// files of FileNameList (in ImportDirectory) are read by the reader of their
// format code and written as new profiles in the raw-data folder, combined by
// ImportCombineMode, with the import report "IMPORT.REP".
#include <cstdint>

// WriteOutput false reads the inputs as a conversion would and writes only
// the report. MaxTraces: most traces per channel of one output line.
// ErrorFlag is set when the conversion stopped on an error, a declined
// question or a line limit, and when an input could not be opened.
void ConvertImportFiles(bool WriteOutput, int32_t MaxTraces, bool& ErrorFlag, int32_t FormatCode);

// The head lines of the status window: "data-import", the file number, the
// input and the output file; the running trace line follows them.
void ShowImportProgress();
