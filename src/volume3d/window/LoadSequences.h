#pragma once
// The parts of the 3D window's loads that need no window: the header of a
// listed 2D file, the choice and order of a set of 2D files, the name filter
// of the processed-data dialogs and the header name of a data file.
#include <cstdint>
#include <string>
#include <vector>

// Makes TimeSliceFileNames[Index] the auxiliary file and reads its header
// (mode Mode, without plot settings). An empty name does nothing and gives
// false; so does a failed read. With ShowErrors false the reader stays silent.
bool ReadListedFileHeader(int32_t Index, int32_t Mode, bool ShowErrors = true);

// "attention - max. number of 2D-files is restricted to 25 ..." (warning).
void Warn2DFileLimit();
// Takes the chosen 2D files: sorted without regard to case, the first 25
// kept (with the warning when there were more), written into
// TimeSliceFileNames; "const.coord." (SortItem 1) sorts them by header at once.
void Take2DFileChoice(std::vector<std::string> Names, int32_t SortItem);
// Orders TimeSliceFileNames[1..Selected2DFileCount] by SortItem: 0 by name,
// 1 by LinePosition, 2 by ProfileStart of their headers.
void Sort2DFileList(int32_t SortItem);

// The filter of "&procdata filter": "procdata - filter |" + the mask when the
// query was confirmed with a mask, else the plain processed-data filter.
std::string ProcDataNameFilter(bool Confirmed, const std::string& Mask);

// VelocityFileName from a chosen file: no folder, nothing from the first ".".
std::string BaseNameBeforeFirstDot(const std::string& FileName);
