#pragma once
// Pick files: the system's binary pick file (".PCK", also ".TRV") in its
// current and older layouts, and the text pick layouts the loader reads.
#include <cstdint>
#include <string>

#include "state/PickState.h"

// Format codes of LoadPickFile; any other code reads a binary file.
enum PickFileFormat : int32_t {
  kPickFormatTwoColumns = 2,     // distance, time
  kPickFormatTomography3D = 3,   // time, integer, six coordinates (4 when fewer numbers)
  kPickFormatTomography2D = 4,   // time, code, four coordinates
  kPickFormatShotReceiverMatrix = 5,
  kPickFormatColumns = 6,        // the column export
  kPickFormatDifferences = 7,    // the pick-difference export
  kPickFormatFreeAscii = 8,      // the free ASCII layout of the pick save dialog
};

// Loads a pick file into List (replacing its picks with ResetCount, else
// appending). Error is set when the file cannot be used; messages go through
// the Prompter. DataLoaded: the picks belong to the loaded primary profile.
void LoadPickFile(int32_t& Count, TPickList& List, bool& Error, std::string& FileName, bool ResetCount,
                  bool SetFileNameEdit, bool HeaderOnly, int32_t Format, bool DataLoaded);

// Writes the list as <project>/LINEDATA/<Name>.PCK (the project folder itself
// in the crosshole-testing face): the header with the count, then the
// 84-byte records, or the 80-byte ones while the pick save dialog asks for
// the old format. Error is false after success.
void SavePickFile(int32_t Count, TPickList& List, bool& Error, const std::string& Name);
// The 52-byte layout to <project>/LINEDATA/<Name>.PCK with the header as the
// list holds it.
void SavePickFileShort(int32_t Count, TPickList& List, bool& Error, const std::string& Name);

// The stored name SavePickFile writes for Name (extension removed first).
std::string PickFilePath(const std::string& Name, bool AlwaysLineData);

// The message when a reader reaches the capacity of a list.
std::string PickCapacityMessage();
