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
constexpr int kLogPalette256Bytes = 4 + 256 * 4;
void PackLogPalette(const TLogPalette256& pal, uint8_t* out1028);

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
constexpr int kBitmapInfoPalBytes = 40 + 256 * 4;
// The header (40 bytes) followed by the 256 colour-table entries, as stored in
// a bitmap file behind its file header.
void PackBitmapInfo(const TBitmapInfoPal& info, uint8_t* out1064);

// Entries 0..9 and 246..255 of the screen's system palette: the 20 static colours.
TPaletteEntry SystemPaletteEntry(int index);
inline bool IsSystemPaletteIndex(int index) { return index < 10 || index > 245; }

// Raised by the text palette reader.
class EDIB : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TPalette {
 public:
  // All 256 entries from the system palette; nColors 235.
  TPalette();
  // A copy of `aLogPal`; nColors 235.
  static TPalette CreateLogPalette(const TLogPalette256& aLogPal);
  // System entries from the screen, entries 10..245 kept (zero for a new object).
  static TPalette Recreated();
  void Recreate();
  // Entries 10..245 from a text palette file; throws EDIB when it is missing.
  void LoadFromFile(const std::string& filename);

  // The palette as it was made by the last Create/Recreate/LoadFromFile; later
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
  TDIBSurface(const TLogPalette256& pal, int aWidth, int aHeigth);  // CreateLogPalette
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

  // Offset-addressed access (y = 0 is the bottom row). A write whose offset
  // lies outside the pixel memory is dropped.
  void SetPixel(int x, int y, uint8_t b);
  uint8_t ReadPixel(int x, int y) const;
  // Checked against the visible rectangle.
  void SafeSetPixel(int x, int y, uint8_t b);
  uint8_t SafeReadPixel(int x, int y) const;

  void DrawHorizontalLine(int x1, int x2, int y, uint8_t b);
  void DrawVerticalLine(int x, int y1, int y2, uint8_t b);
  void DrawLine(int x1, int y1, int x2, int y2, uint8_t b);
  // The last point closes the polygon and repeats the first corner.
  void FillPolygon(const std::vector<QPoint>& points, uint8_t b);

  // Replaces the logical palette and the colour table.
  void SetPalette(const TLogPalette256& pal);
  // Keeps the logical palette object, changes only the colour table.
  void SetExistingPalette(const TLogPalette256& pal);
  // As SetPalette, but the colour table goes to `target` (an indexed image).
  void SetPaletteForAnyHandle(const TLogPalette256& pal, QImage& target);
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
  bool offsetInside(int64_t off) const { return off >= 0 && off < int64_t(FBits.size()); }
  void reportNoMemory(int x, int y) const;

  std::vector<uint8_t> FBits;
  int FSize = 0;
  int DWordWidth = 0;
  std::unique_ptr<TPalette> FPalette;
};
