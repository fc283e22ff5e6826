#include <cstring>

#include "display/QuarterTurn.h"

void RotateSurfaceQuarterTurn(const TDIBSurface& Source, TDIBSurface& Target) {
  const int W = Source.Width(), H = Source.Height();
  Target.Resize(H, W);
  Target.SetPalette(Source.Palette().LogPalette);
  Target.BitmapInfo.bmiColors = Source.BitmapInfo.bmiColors;
  const uint8_t* src = Source.Bits();
  uint8_t* dst = Target.Bits();
  if (!src || !dst) return;
  const int srcStride = Source.Stride(), dstStride = Target.Stride();
  // Rows are stored bottom-up. Shown pixel (x, r) of the source goes to shown
  // pixel (r, W - 1 - x) of the target; in stored rows (y = H - 1 - r) source
  // (x, y) lands at target column H - 1 - y, stored row x.
  for (int y = 0; y < H; ++y) {
    const uint8_t* line = src + size_t(y) * size_t(srcStride);
    const int column = H - 1 - y;
    for (int x = 0; x < W; ++x) dst[size_t(x) * size_t(dstStride) + size_t(column)] = line[x];
  }
}

void PictureToSurface(const QImage& Source, const TLogPalette256& Palette, TDIBSurface& Surface) {
  Surface.Resize(Source.width(), Source.height());
  Surface.SetPalette(Palette);
  if (Source.format() != QImage::Format_Indexed8) {
    Surface.ScreenToSurface(Source);
    return;
  }
  // An indexed picture keeps its indices and colour table: no colour is re-mapped.
  const QList<QRgb> table = Source.colorTable();
  for (int i = 0; i < 256 && i < table.size(); ++i)
    Surface.BitmapInfo.bmiColors[size_t(i)] =
        TRgbQuad{uint8_t(qBlue(table[i])), uint8_t(qGreen(table[i])), uint8_t(qRed(table[i])), 0};
  uint8_t* bits = Surface.Bits();
  if (!bits) return;
  const int h = Source.height();
  for (int r = 0; r < h; ++r)
    std::memcpy(bits + size_t(h - 1 - r) * size_t(Surface.Stride()), Source.constScanLine(r), size_t(Source.width()));
}
