/*
 * Splits a printed picture so that bitmap and paper area each divide into the same number of equal
 * strips, and counts pages by rounding a division up.
 */
#include <algorithm>

#include "volume3d/window/PrintStrips.h"
#include "core/ScreenGeometry.h"

TPrintStrips ComputePrintStrips(int32_t X, int32_t Y, double PrinterDotsPerInch, double ScreenDotsPerInch) {
  TPrintStrips s;
  int32_t w = X, h = Y;
  LimitToMaxPixels(w, h);
  s.Strips = std::max(1, w > 3000 ? h / 500 + 1 : h / 1000 + 1);
  // For w 3000 and h 3001, Strips is 4 and h becomes 3004, four strips of 751 rows.
  auto raise = [&](int32_t v) { return v % s.Strips == 0 ? v : (v / s.Strips + 1) * s.Strips; };
  s.BitmapWidth = w;
  s.BitmapHeight = raise(h);
  s.BitmapStripHeight = s.BitmapHeight / s.Strips;
  s.PaperHeight = raise(Y);
  s.PaperStripHeight = s.PaperHeight / s.Strips;
  s.XScale = w > 0 ? double(X) / w : 1;
  s.FontFactor = ScreenDotsPerInch > 0 && s.XScale > 0 ? std::min(20.0, PrinterDotsPerInch / (ScreenDotsPerInch * s.XScale)) : 1;
  return s;
}

int32_t PrintPageCount(int32_t Files, int32_t Windows) {
  if (Windows < 1) return 0;
  return (Files + Windows - 1) / Windows;
}
