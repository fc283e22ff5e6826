#pragma once
// The import formats by code: one row each with the names the format is
// chosen by, how the driver treats it, and the reader that opens its
// recordings and reads their traces: every row names the factory of its reader.
#include <cstdint>
#include <memory>
#include <vector>

#include "import/ImportConversion.h"

struct TImportFormatRow {
  int32_t Code = 0;
  std::vector<const char*> Names;
  bool KeepsDialogTimeIncrement = false;  // the time increment entered in the dialog stays
  bool FreeBinary = false;                // no header: samples and increments from the dialog
  bool SeveralFilesPerBase = false;       // a recording is several files of one base name
  bool MultiChannel = false;              // one output line per channel
  bool SplitLines = false;                // long lines are cut by ImportMaxTracesPerLine
  bool TextInput = false;
  std::unique_ptr<ImportFormatReader> (*MakeReader)() = nullptr;  // never null in the table
};

// The row of Code; nullptr for the codes without a format (43, 44, 49, and
// anything outside 1..50).
const TImportFormatRow* FindImportFormat(int32_t Code);
const std::vector<TImportFormatRow>& ImportFormatRows();
