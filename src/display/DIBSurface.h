#pragma once
// The 8-bit palette-indexed off-screen raster every colour picture is drawn
// into byte by byte, with its 256-entry logical palette. Rows are stored
// bottom-up with a stride rounded up to 4 bytes, as in a Windows DIB, because
// the plotting code and the temporary bitmap files rely on that layout.
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QPainter;

struct TPaletteEntry {
  uint8_t peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
  bool operator==(const TPaletteEntry&) const = default;
};

// LOGPALETTE with room for 256 entries.
struct TLogPalette256 {
  uint16_t palVersion = 0x0300;
  uint16_t palNumEntries = 256;
  std::array<TPaletteEntry, 256> palEntry{};
};

// The colour-table entry of a DIB (RGBQUAD: blue, green, red, reserved).
struct TRgbQuad {
  uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
  bool operator==(const TRgbQuad&) const = default;
};

struct TBitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // positive: bottom-up rows
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 8;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

struct TBitmapInfoPal {
  TBitmapInfoHeader bmiHeader;
  std::array<TRgbQuad, 256> bmiColors{};
};

// Entries 0..9 and 246..255 of the screen's system palette: the 20 static colours.
TPaletteEntry SystemPaletteEntry(int index);
inline bool IsSystemPaletteIndex(int index) { return index < 10 || index > 245; }

class TPalette {
 public:
  // All 256 entries from the system palette; nColors 235.
  TPalette();
  // A copy of `aLogPal`; nColors 235.
  static TPalette CreateLogPalette(const TLogPalette256& aLogPal);
  // System entries from the screen, entries 10..245 kept (zero for a new object).
  static TPalette Recreated();
  void Recreate();

  // The palette as it was made by the last Create/Recreate; later
  // edits of LogPalette show only after Recreate.
  const std::array<TPaletteEntry, 256>* Handle() const { return hasHandle_ ? &handle_ : nullptr; }

  int32_t nColors = 235;
  TLogPalette256 LogPalette;

 private:
  void makeHandle();
  std::array<TPaletteEntry, 256> handle_{};
  bool hasHandle_ = false;
};

class TDIBSurface {
 public:
  TDIBSurface(int aWidth, int aHeigth);
  TDIBSurface(const TDIBSurface&) = delete;
  TDIBSurface& operator=(const TDIBSurface&) = delete;

  int Width() const { return BitmapInfo.bmiHeader.biWidth; }
  int Height() const { return BitmapInfo.bmiHeader.biHeight; }
  void SetWidth(int w) { Resize(w, Height()); }
  void SetHeight(int h) { Resize(Width(), h); }
  int Size() const { return FSize; }
  int Stride() const { return DWordWidth; }
  uint8_t* Bits() { return FBits.empty() ? nullptr : FBits.data(); }
  const uint8_t* Bits() const { return FBits.empty() ? nullptr : FBits.data(); }

  // Discards the pixels; the new memory is cleared.
  void Resize(int w, int h);
  void Clear();

  // y = 0 is the bottom row; outside the visible rectangle nothing is written
  // and 0 is read.
  void SafeSetPixel(int x, int y, uint8_t b);
  uint8_t SafeReadPixel(int x, int y) const;

  // Replaces the logical palette and the colour table.
  void SetPalette(const TLogPalette256& pal);
  // Keeps the logical palette object, changes only the colour table.
  void SetExistingPalette(const TLogPalette256& pal);
  const TPalette& Palette() const { return *FPalette; }

  // The picture as shown (top row first) through the colour table.
  QImage ToImage() const;
  void SurfaceToScreen(QPainter& dest) const;
  // Takes Width x Height pixels of `source` from (0, 0), each mapped to the
  // nearest colour of the colour table.
  void ScreenToSurface(const QImage& source);

  TBitmapInfoPal BitmapInfo;

 private:
  void setColorTable(const TLogPalette256& pal, std::array<TRgbQuad, 256>& table) const;

  std::vector<uint8_t> FBits;
  int FSize = 0;
  int DWordWidth = 0;
  std::unique_ptr<TPalette> FPalette;
};
