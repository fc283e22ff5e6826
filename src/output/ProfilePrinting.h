#pragma once
// The print of the profile the 2D window shows: scaled in centimetres from
// the print settings, split into pages, each page with the traces (as a
// colour raster in strips or as wiggles), the axes, the file name and
// comments, a frame and the colour bar. A size-only run computes the
// printed size and page count without printing.
#include <string>

#include "platform/PrintDevice.h"

struct TPrintProfileRequest {
  bool ShowColorBar = false;
  std::string FileName1, FileName2;  // printed names; empty: from the data file
  int ImageWidth = 0;                // screen pixels of the shown data area
  int LegendPosition = 0;
  bool SizeOnly = false;
  bool WithHeaderBoxes = false;
  // Choices of the print dialog.
  bool FastPrint = false;
  bool ShowPicks = false;  // the 2D window's pick tool is on
  bool UseFileNameForPrinterTitle = false;
  std::string GeneralComment;
};

// True when the document was printed (or, size-only, the size computed).
bool PrintProfile(const TPrintProfileRequest& Request, PrintDevice& Device);

// Strips of a fast print of TraceCount x SampleCount: 0 when one bitmap does.
int FastPrintStripCount(int TraceCount, int SampleCount, int MaxScansPerPartition);

// The printer title of a print named FileName1.
std::string PrinterTitleOfFile(const std::string& FileName1);
