#include "display/DIBSurface.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/BinaryIO.h"
#include "platform/Prompter.h"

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

// A whole number as the text palette reader converts tokens: optional sign,
// "$" for hexadecimal, stops at the first character that does not belong.
int64_t TokenValue(const std::string& token) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  bool hex = false;
  if (i < token.size() && token[i] == '$') {
    hex = true;
    ++i;
  }
  uint64_t v = 0;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    v = v * (hex ? 16 : 10) + uint64_t(d);  // wraps; only the low byte is used
  }
  return negative ? -int64_t(v) : int64_t(v);
}

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

void PackLogPalette(const TLogPalette256& pal, uint8_t* out) {
  le::putU16(out, 0, pal.palVersion);
  le::putU16(out, 2, pal.palNumEntries);
  for (int i = 0; i < 256; ++i) {
    const TPaletteEntry& e = pal.palEntry[i];
    out[4 + 4 * i] = e.peRed;
    out[5 + 4 * i] = e.peGreen;
    out[6 + 4 * i] = e.peBlue;
    out[7 + 4 * i] = e.peFlags;
  }
}

void PackBitmapInfo(const TBitmapInfoPal& info, uint8_t* out) {
  const TBitmapInfoHeader& h = info.bmiHeader;
  le::putU32(out, 0, h.biSize);
  le::putI32(out, 4, h.biWidth);
  le::putI32(out, 8, h.biHeight);
  le::putU16(out, 12, h.biPlanes);
  le::putU16(out, 14, h.biBitCount);
  le::putU32(out, 16, h.biCompression);
  le::putU32(out, 20, h.biSizeImage);
  le::putI32(out, 24, h.biXPelsPerMeter);
  le::putI32(out, 28, h.biYPelsPerMeter);
  le::putU32(out, 32, h.biClrUsed);
  le::putU32(out, 36, h.biClrImportant);
  for (int i = 0; i < 256; ++i) {
    const TRgbQuad& q = info.bmiColors[i];
    out[40 + 4 * i] = q.rgbBlue;
    out[41 + 4 * i] = q.rgbGreen;
    out[42 + 4 * i] = q.rgbRed;
    out[43 + 4 * i] = q.rgbReserved;
  }
}

TPaletteEntry SystemPaletteEntry(int index) {
  int k = -1;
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

void TPalette::LoadFromFile(const std::string& filename) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(filename, ec))
    throw EDIB("TPalette.LoadFromFile : \r" + filename + " not found");
  std::ifstream in(filename, std::ios::binary);
  if (!in) throw EDIB("TPalette.LoadFromFile : \r" + filename + " not found");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  auto lineAt = [&](size_t i) -> std::string { return i < lines.size() ? lines[i] : std::string(); };

  const std::vector<std::string> first = Tokens(lineAt(0));
  int64_t n = first.empty() ? 0 : TokenValue(first[0]);
  n = std::clamp<int64_t>(n, 0, 236);
  nColors = int32_t(n);

  LogPalette.palVersion = 0x0300;
  LogPalette.palNumEntries = 256;
  for (int i = 0; i < 256; ++i)
    if (IsSystemPaletteIndex(i)) LogPalette.palEntry[i] = SystemPaletteEntry(i);
  for (int i = 0; i < nColors; ++i) {
    const std::vector<std::string> t = Tokens(lineAt(size_t(i) + 1));
    auto channel = [&](size_t k) { return uint8_t(k < t.size() ? TokenValue(t[k]) & 0xFF : 0); };
    LogPalette.palEntry[10 + i] = {channel(0), channel(1), channel(2), 1};
  }
  if (nColors > 0) {
    for (int e = 10 + nColors; e <= 245; ++e) LogPalette.palEntry[e] = LogPalette.palEntry[e - nColors];
  } else {
    for (int e = 10; e <= 245; ++e) LogPalette.palEntry[e].peFlags = 1;
  }
  makeHandle();
}

// ------------------------------------------------------------- TDIBSurface

TDIBSurface::TDIBSurface(int aWidth, int aHeigth) : FPalette(std::make_unique<TPalette>()) {
  // Until a window gives it its palette the surface shows the system colours.
  setColorTable(FPalette->LogPalette, BitmapInfo.bmiColors);
  Resize(aWidth, aHeigth);
}

TDIBSurface::TDIBSurface(const TLogPalette256& pal, int aWidth, int aHeigth)
    : FPalette(std::make_unique<TPalette>(TPalette::CreateLogPalette(pal))) {
  setColorTable(TPalette().LogPalette, BitmapInfo.bmiColors);
  Resize(aWidth, aHeigth);
}

void TDIBSurface::Resize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  const int64_t stride = (int64_t(w) + 3) / 4 * 4;
  BitmapInfo.bmiHeader = TBitmapInfoHeader{};
  BitmapInfo.bmiHeader.biWidth = w;
  BitmapInfo.bmiHeader.biHeight = h;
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
    FBits.assign(size_t(size), 0);
  } catch (const std::bad_alloc&) {
    FBits.clear();
  }
}

void TDIBSurface::Clear() { std::fill(FBits.begin(), FBits.end(), uint8_t(0)); }

void TDIBSurface::reportNoMemory(int x, int y) const {
  ShowInformation(std::to_string(x) + " " + std::to_string(y));
}

void TDIBSurface::SetPixel(int x, int y, uint8_t b) {
  if (FBits.empty()) {
    if (FSize > 0) reportNoMemory(x, y);
    return;
  }
  // Outside the memory the write is dropped rather than landing on the first pixel.
  const int64_t off = int64_t(x) + int64_t(DWordWidth) * y;
  if (offsetInside(off)) FBits[size_t(off)] = b;
}

uint8_t TDIBSurface::ReadPixel(int x, int y) const {
  const int64_t off = int64_t(x) + int64_t(DWordWidth) * y;
  return offsetInside(off) ? FBits[size_t(off)] : 0;
}

void TDIBSurface::SafeSetPixel(int x, int y, uint8_t b) {
  if (x >= 0 && x < Width() && y >= 0 && y < Height() && !FBits.empty())
    FBits[size_t(x) + size_t(DWordWidth) * size_t(y)] = b;
}

uint8_t TDIBSurface::SafeReadPixel(int x, int y) const {
  if (x >= 0 && x < Width() && y >= 0 && y < Height() && !FBits.empty())
    return FBits[size_t(x) + size_t(DWordWidth) * size_t(y)];
  return 0;
}

void TDIBSurface::DrawHorizontalLine(int x1, int x2, int y, uint8_t b) {
  if (x1 > x2) std::swap(x1, x2);
  const int64_t row = int64_t(DWordWidth) * y;
  const int64_t from = std::max<int64_t>(row + x1, 0);
  const int64_t to = std::min<int64_t>(row + x2, int64_t(FBits.size()) - 1);
  if (from <= to) std::memset(FBits.data() + from, b, size_t(to - from + 1));
}

void TDIBSurface::DrawVerticalLine(int x, int y1, int y2, uint8_t b) {
  if (y1 > y2) std::swap(y1, y2);
  for (int y = y1; y <= y2; ++y) SetPixel(x, y, b);
}

void TDIBSurface::DrawLine(int x1, int y1, int x2, int y2, uint8_t b) {
  if (x1 == x2 && y1 == y2) {
    SetPixel(x1, y1, b);
    return;
  }
  if (y1 == y2) {
    DrawHorizontalLine(x1, x2, y1, b);
    return;
  }
  if (x1 == x2) {
    DrawVerticalLine(x1, y1, y2, b);
    return;
  }
  const bool majorX = std::abs(x2 - x1) > std::abs(y2 - y1);
  // Walk from the end with the smaller major coordinate.
  if ((majorX && x1 > x2) || (!majorX && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  int major = majorX ? x1 : y1;
  int minor = majorX ? y1 : x1;
  const int majorDelta = majorX ? x2 - x1 : y2 - y1;
  const int minorDelta = std::abs(majorX ? y2 - y1 : x2 - x1);
  const int minorStep = (majorX ? y2 - y1 : x2 - x1) > 0 ? 1 : -1;
  int acc = minorDelta / 2;
  for (int i = 0; i <= majorDelta; ++i, ++major) {
    if (majorX) SetPixel(major, minor, b);
    else SetPixel(minor, major, b);
    acc += minorDelta;
    if (acc > majorDelta) {
      minor += minorStep;
      acc -= majorDelta;
    }
  }
}

void TDIBSurface::FillPolygon(const std::vector<QPoint>& points, uint8_t b) {
  const int n = int(points.size()) - 1;  // the last point repeats the first corner
  if (n < 1) return;
  int top = 0;
  for (int i = 1; i < n; ++i)
    if (points[i].y() < points[top].y()) top = i;
  int ymin = points[0].y(), ymax = points[0].y();
  for (int i = 0; i < n; ++i) {
    ymin = std::min(ymin, points[i].y());
    ymax = std::max(ymax, points[i].y());
  }
  // A chain walks the corners from the top corner in one direction. Both
  // chains skip every edge that ends above the row, including flat ones.
  struct Chain {
    int from, to, dir, steps;
  };
  auto next = [n](int i, int dir) { return ((i + dir) % n + n) % n; };
  Chain up{top, next(top, 1), 1, 0}, down{top, next(top, -1), -1, 0};
  auto advance = [&](Chain& c, int y) {
    while (c.steps < n) {
      const QPoint& a = points[c.from];
      const QPoint& e = points[c.to];
      if (y - a.y() > e.y() - a.y() || (a.y() == e.y() && y == a.y() && c.steps + 1 < n)) {
        c.from = c.to;
        c.to = next(c.to, c.dir);
        ++c.steps;
      } else {
        break;
      }
    }
  };
  auto xOf = [&](const Chain& c, int y) {
    const QPoint& a = points[c.from];
    const QPoint& e = points[c.to];
    if (e.y() == a.y()) return a.x();
    return a.x() + int(int64_t(y - a.y()) * (e.x() - a.x()) / (e.y() - a.y()));
  };
  for (int y = ymin; y <= ymax; ++y) {
    advance(up, y);
    advance(down, y);
    DrawHorizontalLine(xOf(up, y), xOf(down, y), y, b);
  }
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

void TDIBSurface::SetPaletteForAnyHandle(const TLogPalette256& pal, QImage& target) {
  FPalette = std::make_unique<TPalette>(TPalette::CreateLogPalette(pal));
  if (target.format() != QImage::Format_Indexed8) return;
  QList<QRgb> colors(256);
  for (int i = 0; i < 256; ++i) colors[i] = qRgb(pal.palEntry[i].peRed, pal.palEntry[i].peGreen, pal.palEntry[i].peBlue);
  target.setColorTable(colors);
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
      if (d < bestDist) {
        bestDist = d;
        best = i;
      }
    }
    if (cache.size() < 4096) cache.emplace_back(c, uint8_t(best));
    return uint8_t(best);
  };
  for (int r = 0; r < h; ++r) {
    const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(r));
    uint8_t* row = FBits.data() + size_t(Height() - 1 - r) * size_t(DWordWidth);
    for (int x = 0; x < w; ++x) row[x] = nearest(line[x] & 0x00FFFFFF);
  }
}
