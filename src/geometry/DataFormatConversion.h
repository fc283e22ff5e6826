#pragma once
// Rewriting a profile data file in another of the four trace-record formats.
#include <cstdint>
#include <string>

#include "core/HeaderRecord.h"

// The item texts of the file header editor's data-format box and their codes;
// a text that is none of them stands for code 2.
int32_t DataFormatCodeFromText(const std::string& Text);
// The item shown for a code (codes other than 0, 1, 3 show the 16-bit new format).
std::string DataFormatText(int32_t Code);

// Converts DataFileName, whose header values are current, to the format of
// TraceHeaderOptions.OutputFormatBox and writes its header with the new code
// over the file as Write says. A header the program would not open with the
// file is refused (told) before anything is touched. Before float samples
// would be clipped at +-32760 or all become 0 in a 16-bit format the user is
// asked. The data file and its header are replaced together only when both
// are complete. True when converted; the label
// TraceHeaderOptions.ActDataFormat tells the format.
bool ConvertDataFormat(const std::string& DataFileName, const THeaderWrite& Write);

// "save data": after the confirmation, the profile whose header is current,
// its header written as Write says.
void SaveDataWithNewFormat(const std::string& DataFileName, const THeaderWrite& Write);
// "batch save data": every file chosen, each with its own header, written
// over the file as read; the header of EditedDataFile is read again
// afterwards.
void BatchSaveDataWithNewFormat(const std::string& EditedDataFile);
