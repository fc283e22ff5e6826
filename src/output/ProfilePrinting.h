#pragma once
// The print of the profile the 2D window shows: scaled in centimetres from
// the print settings, split into pages, each page with the traces (as a
// colour raster in strips or as wiggles), the axes, the file name and
// comments, a frame and the colour bar. A size-only run computes the
// printed size and page count without printing.
#include <QImage>
#include <string>

#include "platform/PrintDevice.h"

class QPainter;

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
  // The 2D window's layer-show button is down, with the dialog's "print
  // profile" and "print interpretation".
  bool LayerShowDown = false, PrintLine = true, PrintLayerShow = false;
  bool UseFileNameForPrinterTitle = false;
  // "use current zoom" checked and enabled: lines 1 to 4 are printed over the
  // window edges they are shown with, not their whole plot ranges.
  bool UseCurrentZoom = false;
  std::string GeneralComment;
  // Names the PDF written without a chosen file; empty: FileName1's (or the
  // data file's) name without its extension.
  std::string DocumentName;
  // One print of a run over several files: the run keeps the cancel flag,
  // and a Cancel ends the run after this print, which is printed whole.
  bool OneOfSeveral = false;
};

// The name a print of the profile FileName1 is published under when no file
// was chosen for it: the file's name without its folder and extension.
std::string ProfilePrintName(const std::string& FileName1);

// True when the document was printed (or, size-only, the size computed). A
// print starts with the cancel flag cleared; a Cancel during it abandons the
// document and says so (a print of a run over several files excepted).
bool PrintProfile(const TPrintProfileRequest& Request, PrintDevice& Device);

// Strips of a fast print of TraceCount x SampleCount: 0 when one bitmap does.
int FastPrintStripCount(int TraceCount, int SampleCount, int MaxScansPerPartition);

// What the fast print of one line slot gives: a palette raster of the slot's
// traces over the ranges, or the strip count it needs, or an error (told).
struct TFastPrintResult {
  bool Error = false;
  bool NeedsStrips = false;
  int StripCount = 0;
  QImage Raster;  // null after an error, a strip request or for an empty name
};
// The traces of DataFileName (as line slot Slot) between XStart and XEnd and
// YMin and YMax as a raster of at most Columns columns (0: one per trace).
// With FastPrint a raster too large for one piece asks for strips instead.
// The current profile header and file names are as before afterwards.
TFastPrintResult FastPrintProfile(const std::string& DataFileName, int Slot, float XStart, float XEnd, float YMin,
                                  float YMax, int Columns, bool FastPrint);

// Draws an opaque RGB32 picture stretched over Target, as the painter's
// drawImage does; onto a page in memory whose rows it can copy, faster.
void PasteStretched(QPainter& Canvas, const QImage& Picture, const QRect& Target);

// The printer title of a print named FileName1.
std::string PrinterTitleOfFile(const std::string& FileName1);
