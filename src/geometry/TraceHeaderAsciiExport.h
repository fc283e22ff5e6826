#pragma once
// Export of chosen trace-header values of profile data files as text: the
// shot geometry layout (.DST) or a free column layout whose fields and
// places the user chooses (kept in TraceHeaderAscii), and the layout file
// "TraceHeaderAsciiFormat.txt".
#include <cstdint>
#include <string>
#include <vector>

#include "core/ReplacingFile.h"

// The check box captions of fields 1..14 (index 0 unused).
extern const char* const kAsciiExportFieldNames[15];

// Brings the places into line with the ticked fields: a newly ticked field
// goes to the end of the line, a cleared one closes its gap.
void UpdateAsciiExportPlaces();
// Every place at or above Removed is lowered by 1.
void RenumberAsciiExportPlaces(int32_t Removed);
void ResetAsciiExportFields();

// The line of one trace (without CR LF) in the free layout.
void AppendAsciiExportLine(std::string& Out, int64_t Trace, char Separator);
char AsciiExportSeparatorChar(int32_t Index);

// The output text file a caller keeps across several data files: it takes
// the place of an earlier file of its name only when closed whole.
struct AsciiExportOutput {
  ReplacingFile File;
  std::string Name;
};
// Exports one data file: with Open the output ProjectDirectory/ASCII/ +
// TraceHeaderAscii.FileName is created first, with Close it is put in place
// after. False after its message when the data file or the output cannot be
// opened, or the output could not be written.
bool SaveTraceHeaderCoordinates(bool Open, bool Close, AsciiExportOutput& Output, const std::string& DataFile);

// "start": the primary data file into its own output file.
bool ExportPrimaryTraceHeaders();
// "batch start" (each file its own output named after it) and "batch start
// into one file"; Files are full names of processed data files.
void BatchExportTraceHeaders(std::vector<std::string> Files, bool IntoOneFile);

std::string AsciiExportLayoutFileName();
// "save actual free_Ascii settings" / "get actual free_Ascii settings".
void SaveAsciiExportLayout(const std::string& FileName);
void LoadAsciiExportLayout(const std::string& FileName);
