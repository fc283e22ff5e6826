/*
 * Holds an 8-bit indexed raster with its colour table and converts between it and QImage. Resize
 * sets the header, the stride and zeroed pixels; a size it refuses still leaves width and height
 * set, so pixel access, drawing and import test for empty memory as well. Rows are flipped on the
 * way in and out, because storage runs bottom-up and QImage top-down. Pixels hold indices, so a
 * new colour table recolours the picture without touching them.
 */
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstring>

#include "display/DIBSurface.h"

namespace {

// The 20 static colours of the screen palette (indices 0..9, then 246..255).
constexpr std::array<std::array<uint8_t, 3>, 20> kStaticColors{{
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
}};

// Larger pictures are refused like a DIB section the system could not make.
constexpr int64_t kMaxSurfaceBytes = INT_MAX;

}  // namespace

TPaletteEntry SystemPaletteEntry(int index) {
  int k = -1;
  // Index 246 maps to table element 10 and 255 to element 19; an index outside both ranges gives a
  // zero entry.
  if (index >= 0 && index < 10) k = index;
  else if (index >= 246 && index < 256) k = index - 236;
  if (k < 0) return {};
  return {kStaticColors[k][0], kStaticColors[k][1], kStaticColors[k][2], 0};
}

// ---------------------------------------------------------------- TPalette

TPalette::TPalette() {
  // A true-colour screen has no application entries in its system palette.
  for (int i = 0; i < 256; ++i) LogPalette.palEntry[i] = SystemPaletteEntry(i);
  makeHandle();
}

TPalette TPalette::CreateLogPalette(const TLogPalette256& aLogPal) {
  TPalette p;
  p.LogPalette = aLogPal;
  p.LogPalette.palVersion = 0x0300;
  p.LogPalette.palNumEntries = 256;
  p.nColors = 235;
  // The constructor already made a handle from the system colours, so it is made again once the
  // copied entries are in place.
  p.makeHandle();
  return p;
}

TPalette TPalette::Recreated() {
  TPalette p;
  for (int i = 10; i <= 245; ++i) p.LogPalette.palEntry[i] = {};
  p.Recreate();
  return p;
}

void TPalette::Recreate() {
  LogPalette.palVersion = 0x0300;
  LogPalette.palNumEntries = 256;
  for (int i = 0; i < 256; ++i)
    if (IsSystemPaletteIndex(i)) LogPalette.palEntry[i] = SystemPaletteEntry(i);
  makeHandle();
}

void TPalette::makeHandle() {
  handle_ = LogPalette.palEntry;
  hasHandle_ = true;
}

// ------------------------------------------------------------- TDIBSurface

TDIBSurface::TDIBSurface(int aWidth, int aHeigth) : FPalette(std::make_unique<TPalette>()) {
  // Until a window gives it its palette the surface shows the system colours.
  setColorTable(FPalette->LogPalette, BitmapInfo.bmiColors);
  Resize(aWidth, aHeigth);
}

void TDIBSurface::Resize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  // A width of 5 gives (5 + 3) / 4 * 4 = 8 bytes per row. The 64-bit type keeps widths near the
  // int limit from overflowing.
  const int64_t stride = (int64_t(w) + 3) / 4 * 4;
  // Only the header is reset; the colour table lies beside it and survives a resize.
  BitmapInfo.bmiHeader = TBitmapInfoHeader{};
  BitmapInfo.bmiHeader.biWidth = w;
  BitmapInfo.bmiHeader.biHeight = h;
  // The old pixels are given up before the new block is requested, which keeps the peak memory use
  // down.
  FBits.clear();
  FBits.shrink_to_fit();
  const int64_t size = stride * int64_t(h);
  if (size > kMaxSurfaceBytes) {
    DWordWidth = 0;
    FSize = 0;
    return;
  }
  DWordWidth = int(stride);
  FSize = int(size);
  try {
    // If this fails, Size and Stride keep the computed values, so a null Bits is the sign that
    // there are no pixels.
    FBits.assign(size_t(size), 0);
  } catch (const std::bad_alloc&) {
    FBits.clear();
  }
}

void TDIBSurface::Clear() { std::fill(FBits.begin(), FBits.end(), uint8_t(0)); }

// The test uses the width and not the stride, so the padding bytes at a row's end are never
// written here.
void TDIBSurface::SafeSetPixel(int x, int y, uint8_t b) {
  if (x >= 0 && x < Width() && y >= 0 && y < Height() && !FBits.empty())
    FBits[size_t(x) + size_t(DWordWidth) * size_t(y)] = b;
}

uint8_t TDIBSurface::SafeReadPixel(int x, int y) const {
  if (x >= 0 && x < Width() && y >= 0 && y < Height() && !FBits.empty())
    return FBits[size_t(x) + size_t(DWordWidth) * size_t(y)];
  return 0;
}

void TDIBSurface::setColorTable(const TLogPalette256& pal, std::array<TRgbQuad, 256>& table) const {
  for (int i = 0; i < 256; ++i) {
    const TPaletteEntry& e = pal.palEntry[i];
    table[i] = {e.peBlue, e.peGreen, e.peRed, e.peFlags};
  }
}

void TDIBSurface::SetPalette(const TLogPalette256& pal) {
  FPalette = std::make_unique<TPalette>(TPalette::CreateLogPalette(pal));
  setColorTable(pal, BitmapInfo.bmiColors);
}

void TDIBSurface::SetExistingPalette(const TLogPalette256& pal) {
  if (!FPalette) FPalette = std::make_unique<TPalette>(TPalette::CreateLogPalette(pal));
  setColorTable(pal, BitmapInfo.bmiColors);
}

QImage TDIBSurface::ToImage() const {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0 || FBits.empty()) return QImage();
  QImage img(w, h, QImage::Format_Indexed8);
  QList<QRgb> colors(256);
  for (int i = 0; i < 256; ++i) {
    const TRgbQuad& q = BitmapInfo.bmiColors[i];
    colors[i] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  img.setColorTable(colors);
  // Image row 0 comes from stored row h - 1. Rows are copied one by one, w bytes each, so neither
  // side's padding matters.
  for (int r = 0; r < h; ++r)
    std::memcpy(img.scanLine(r), FBits.data() + size_t(h - 1 - r) * size_t(DWordWidth), size_t(w));
  return img;
}

void TDIBSurface::SurfaceToScreen(QPainter& dest) const {
  const QImage img = ToImage();
  if (!img.isNull()) dest.drawImage(0, 0, img);
}

void TDIBSurface::ScreenToSurface(const QImage& source) {
  if (FBits.empty()) return;
  const QImage src = source.convertToFormat(QImage::Format_RGB32);
  // Only the overlap of source and surface is written; surface pixels beyond it keep their values.
  const int w = std::min(Width(), src.width());
  const int h = std::min(Height(), src.height());
  // Most pictures use few colours: remember the nearest entry of each.
  std::vector<std::pair<QRgb, uint8_t>> cache;
  auto nearest = [&](QRgb c) -> uint8_t {
    for (const auto& [rgb, index] : cache)
      if (rgb == c) return index;
    int best = 0;
    int64_t bestDist = INT64_MAX;
    for (int i = 0; i < 256; ++i) {
      const TRgbQuad& q = BitmapInfo.bmiColors[i];
      const int dr = qRed(c) - q.rgbRed, dg = qGreen(c) - q.rgbGreen, db = qBlue(c) - q.rgbBlue;
      const int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
      // The strict comparison lets the lowest index win among equal colours. With the system
      // colours (250, 0, 0) is 25 away from (255, 0, 0) and 14884 from (128, 0, 0), so it becomes
      // index 249.
      if (d < bestDist) {
        bestDist = d;
        best = i;
      }
    }
    // The limit bounds the linear search; colours met after the cache is full are matched afresh
    // for each pixel.
    if (cache.size() < 4096) cache.emplace_back(c, uint8_t(best));
    return uint8_t(best);
  };
  for (int r = 0; r < h; ++r) {
    const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(r));
    uint8_t* row = FBits.data() + size_t(Height() - 1 - r) * size_t(DWordWidth);
    for (int x = 0; x < w; ++x) row[x] = nearest(line[x] & 0x00FFFFFF);
  }
}
