#pragma once
// The picture print of the 3D window: the picture is re-plotted at printer
// size (within the bitmap pixel limit) and sent in horizontal strips.
#include <cstdint>

struct TPrintStrips {
  int32_t BitmapWidth = 0, BitmapHeight = 0;  // W, H: H a multiple of Strips
  int32_t Strips = 1;
  int32_t BitmapStripHeight = 0;
  int32_t PaperHeight = 0, PaperStripHeight = 0;  // Y raised to a multiple of Strips
  double XScale = 1;       // printer pixels per bitmap pixel
  double FontFactor = 1;   // at most 20
};

// X, Y: the printed size in printer pixels.
TPrintStrips ComputePrintStrips(int32_t X, int32_t Y, double PrinterDotsPerInch, double ScreenDotsPerInch);

// Pages of a print of several files over the windows: ceiling(files / windows).
int32_t PrintPageCount(int32_t Files, int32_t Windows);
