#include "display/DIBSurface.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <fstream>
#include <set>

#include "display/DIBPaintBox.h"
#include "platform/BinaryIO.h"
#include "platform/Prompter.h"
#include "support/TestApplication.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

PixelSet PixelsWith(const TDIBSurface& s, uint8_t b) {
  PixelSet out;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.SafeReadPixel(x, y) == b) out.insert({x, y});
  return out;
}

TLogPalette256 Ramp() {
  TLogPalette256 pal;
  for (int i = 0; i < 256; ++i) pal.palEntry[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), uint8_t(i % 3)};
  return pal;
}

TEST(DIBSurface, LayoutIsBottomUpWithRowsPaddedToFourBytes) {
  TDIBSurface s(5, 3);
  EXPECT_EQ(s.Stride(), 8);
  EXPECT_EQ(s.Size(), 24);
  const TBitmapInfoHeader& h = s.BitmapInfo.bmiHeader;
  EXPECT_EQ(h.biWidth, 5);
  EXPECT_EQ(h.biHeight, 3);

  s.SetPixel(4, 0, 9);  // last visible pixel of the bottom row
  EXPECT_EQ(s.Bits()[4], 9);
  s.SetPixel(0, 2, 7);  // y = Height - 1 is the top row on screen
  EXPECT_EQ(s.Bits()[16], 7);

  s.SetPalette(Ramp());
  const QImage img = s.ToImage();
  ASSERT_EQ(img.format(), QImage::Format_Indexed8);
  EXPECT_EQ(img.pixelIndex(0, 0), 7);
  EXPECT_EQ(img.pixelIndex(4, 2), 9);
  EXPECT_EQ(img.pixel(0, 0), qRgb(7, 248, 3));

  for (int w : {1, 4, 7, 8, 9}) {
    s.Resize(w, 2);
    EXPECT_EQ(s.Stride() % 4, 0);
    EXPECT_GE(s.Stride(), w);
    EXPECT_LT(s.Stride(), w + 4);
    EXPECT_EQ(s.Size(), 2 * s.Stride());
  }
}

TEST(DIBSurface, BitmapInfoAndLogPalettePackFieldByField) {
  TDIBSurface s(5, 3);
  s.SetPalette(Ramp());
  uint8_t info[kBitmapInfoPalBytes];
  PackBitmapInfo(s.BitmapInfo, info);
  EXPECT_EQ(le::getU32(info, 0), 40u);
  EXPECT_EQ(le::getI32(info, 4), 5);
  EXPECT_EQ(le::getI32(info, 8), 3);
  EXPECT_EQ(le::getU16(info, 12), 1);
  EXPECT_EQ(le::getU16(info, 14), 8);
  for (int off = 16; off < 40; off += 4) EXPECT_EQ(le::getU32(info, off), 0u) << off;
  // Colour table: blue, green, red, then the palette entry's flags.
  EXPECT_EQ(info[40 + 4 * 200 + 0], 100);
  EXPECT_EQ(info[40 + 4 * 200 + 1], 55);
  EXPECT_EQ(info[40 + 4 * 200 + 2], 200);
  EXPECT_EQ(info[40 + 4 * 200 + 3], 2);

  uint8_t log[kLogPalette256Bytes];
  PackLogPalette(s.Palette().LogPalette, log);
  EXPECT_EQ(le::getU16(log, 0), 0x0300);
  EXPECT_EQ(le::getU16(log, 2), 256);
  EXPECT_EQ(log[4 + 4 * 200 + 0], 200);  // red first in a palette entry
  EXPECT_EQ(log[4 + 4 * 200 + 3], 2);
}

TEST(DIBSurface, OutOfRangeWritesAreDroppedNeverRedirected) {
  ScopedScriptedPrompter prompter;
  TDIBSurface s(5, 3);
  s.Clear();
  s.SetPixel(-1, 0, 7);
  s.SetPixel(0, 3, 7);
  s.SetPixel(100000, 100000, 7);
  s.SetPixel(INT32_MIN, INT32_MIN, 7);
  EXPECT_EQ(s.ReadPixel(0, 0), 0) << "an out-of-range write must not land on the first pixel";
  EXPECT_TRUE(PixelsWith(s, 7).empty());
  // An offset inside the memory but beyond the width is a fill byte of that row.
  s.SetPixel(5, 2, 7);
  EXPECT_EQ(s.Bits()[16 + 5], 7);
  EXPECT_TRUE(PixelsWith(s, 7).empty());
  EXPECT_EQ(s.ReadPixel(-50, -50), 0);
  EXPECT_TRUE(prompter->shown.empty());

  // Lines running out of the memory are cut at its ends.
  s.DrawHorizontalLine(-100, 100, 1, 3);
  s.DrawHorizontalLine(-100, 100, 7, 3);
  s.DrawVerticalLine(2, -10, 10, 4);
  s.DrawLine(-20, -20, 30, 30, 5);
  EXPECT_EQ(s.SafeReadPixel(0, 0), 5);
  EXPECT_EQ(s.SafeReadPixel(2, 0), 4);
}

TEST(DIBSurface, SafeAccessHonoursTheVisibleRectangle) {
  TDIBSurface s(5, 3);
  for (int i = 0; i < s.Size(); ++i) s.Bits()[i] = 9;
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {5, 0}, {0, -1}, {0, 3}, {7, 1}}) {
    EXPECT_EQ(s.SafeReadPixel(x, y), 0) << x << "," << y;
    s.SafeSetPixel(x, y, 1);
  }
  for (int i = 0; i < s.Size(); ++i) EXPECT_EQ(s.Bits()[i], 9) << i;
  s.SafeSetPixel(4, 2, 1);
  EXPECT_EQ(s.SafeReadPixel(4, 2), 1);
}

TEST(DIBSurface, HorizontalVerticalAndBresenhamLines) {
  TDIBSurface s(12, 12);
  s.Clear();
  s.DrawHorizontalLine(9, 3, 4, 1);
  EXPECT_EQ(PixelsWith(s, 1), (PixelSet{{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}}));
  s.DrawVerticalLine(2, 5, 5, 2);
  EXPECT_EQ(PixelsWith(s, 2), (PixelSet{{2, 5}}));

  const PixelSet shallow{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1},
                         {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 3}};
  PixelSet flat;
  for (int x = 0; x <= 10; ++x) flat.insert({x, 0});
  struct Case {
    int x1, y1, x2, y2;
    PixelSet want;
  } cases[] = {
      {0, 0, 10, 3, shallow},
      {10, 3, 0, 0, shallow},
      {0, 0, 10, 1, flat},
      {3, 0, 0, 10, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 4}, {2, 5}, {2, 6}, {1, 7}, {1, 8}, {1, 9}, {0, 10}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {6, 6, 6, 6, {{6, 6}}},
  };
  for (const Case& c : cases) {
    s.Clear();
    s.DrawLine(c.x1, c.y1, c.x2, c.y2, 5);
    EXPECT_EQ(PixelsWith(s, 5), c.want) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
}

TEST(DIBSurface, FillPolygonCoversConvexShapesIncludingFlatEdges) {
  TDIBSurface s(12, 12);
  s.Clear();
  s.FillPolygon({{1, 1}, {8, 1}, {8, 5}, {1, 5}, {1, 1}}, 3);
  PixelSet square;
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 8; ++x) square.insert({x, y});
  EXPECT_EQ(PixelsWith(s, 3), square);

  s.Clear();
  s.FillPolygon({{5, 0}, {10, 10}, {0, 10}, {5, 0}}, 4);
  const PixelSet tri = PixelsWith(s, 4);
  EXPECT_TRUE(tri.count({5, 0}));
  EXPECT_TRUE(tri.count({0, 10}) && tri.count({10, 10}));
  EXPECT_TRUE(tri.count({5, 5}));
  EXPECT_FALSE(tri.count({0, 5}));
  EXPECT_FALSE(tri.count({10, 5}));
}

TEST(DIBSurface, PaletteCallsSetTheColourTable) {
  TDIBSurface s(4, 4);
  TLogPalette256 first = Ramp();
  s.SetPalette(first);
  EXPECT_EQ(s.BitmapInfo.bmiColors[10], (TRgbQuad{5, 245, 10, 1}));
  EXPECT_EQ(s.Palette().LogPalette.palEntry[10], first.palEntry[10]);

  TLogPalette256 second;
  second.palEntry[10] = {1, 2, 3, 0};
  s.SetExistingPalette(second);
  EXPECT_EQ(s.BitmapInfo.bmiColors[10], (TRgbQuad{3, 2, 1, 0}));
  EXPECT_EQ(s.Palette().LogPalette.palEntry[10], first.palEntry[10]) << "the logical palette is kept";

  QImage other(2, 2, QImage::Format_Indexed8);
  s.SetPaletteForAnyHandle(second, other);
  EXPECT_EQ(other.color(10), qRgb(1, 2, 3));
  EXPECT_EQ(s.BitmapInfo.bmiColors[10], (TRgbQuad{3, 2, 1, 0})) << "own colour table untouched";
  EXPECT_EQ(s.Palette().LogPalette.palEntry[10], second.palEntry[10]);
}

TEST(DIBSurface, ScreenToSurfaceMapsToTheNearestTableColour) {
  TDIBSurface s(3, 2);
  TLogPalette256 pal;
  pal.palEntry[20] = {250, 0, 0, 0};
  pal.palEntry[30] = {0, 0, 250, 0};
  for (int i = 0; i < 256; ++i)
    if (i != 20 && i != 30) pal.palEntry[i] = {128, 128, 128, 0};
  s.SetPalette(pal);
  QImage src(3, 2, QImage::Format_RGB32);
  src.fill(qRgb(128, 128, 128));
  src.setPixel(0, 0, qRgb(240, 10, 10));  // top-left on screen
  src.setPixel(2, 1, qRgb(5, 5, 255));
  s.ScreenToSurface(src);
  EXPECT_EQ(s.ReadPixel(0, 1), 20);
  EXPECT_EQ(s.ReadPixel(2, 0), 30);
}

TEST(TPalette, SystemColoursAndRecreate) {
  TPalette p = TPalette::Recreated();
  EXPECT_EQ(p.LogPalette.palEntry[0], (TPaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(p.LogPalette.palEntry[255], (TPaletteEntry{255, 255, 255, 0}));
  EXPECT_EQ(p.LogPalette.palEntry[100], (TPaletteEntry{}));
  p.LogPalette.palEntry[0] = {1, 1, 1, 1};
  p.LogPalette.palEntry[100] = {9, 9, 9, 1};
  ASSERT_NE(p.Handle(), nullptr);
  EXPECT_EQ((*p.Handle())[100], (TPaletteEntry{})) << "edits show only after Recreate";
  p.Recreate();
  EXPECT_EQ(p.LogPalette.palEntry[0], (TPaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ((*p.Handle())[100], (TPaletteEntry{9, 9, 9, 1}));
}

TEST(TPalette, LoadFromTextPaletteFile) {
  QTemporaryDir dir;
  const std::string name = dir.filePath("ramp.pal").toStdString();
  TPalette p;
  try {
    p.LoadFromFile(name);
    ADD_FAILURE() << "no exception for a missing file";
  } catch (const EDIB& e) {
    EXPECT_EQ(std::string(e.what()), "TPalette.LoadFromFile : \r" + name + " not found");
  }

  std::ofstream(name, std::ios::binary) << "3\r\n  1 2 3\r\n$FF -1 260x\r\n7\r\n";
  p.LoadFromFile(name);
  EXPECT_EQ(p.nColors, 3);
  EXPECT_EQ(p.LogPalette.palEntry[10], (TPaletteEntry{1, 2, 3, 1}));
  EXPECT_EQ(p.LogPalette.palEntry[11], (TPaletteEntry{255, 255, 4, 1}));
  EXPECT_EQ(p.LogPalette.palEntry[12], (TPaletteEntry{7, 0, 0, 1}));
  EXPECT_EQ(p.LogPalette.palEntry[13], p.LogPalette.palEntry[10]) << "short files repeat cyclically";
  EXPECT_EQ(p.LogPalette.palEntry[245], p.LogPalette.palEntry[10 + (235 % 3)]);
  EXPECT_EQ(p.LogPalette.palEntry[246], SystemPaletteEntry(246));
  EXPECT_EQ((*p.Handle())[11], (TPaletteEntry{255, 255, 4, 1}));

  std::ofstream(name, std::ios::binary | std::ios::trunc) << "-5\n";
  p.LoadFromFile(name);
  EXPECT_EQ(p.nColors, 0);
  EXPECT_EQ(p.LogPalette.palEntry[11], (TPaletteEntry{255, 255, 4, 1})) << "a count of 0 keeps the colours";

  {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << "300\n";
    for (int i = 0; i < 300; ++i) out << i << " 0 0\n";
  }
  p.LoadFromFile(name);
  EXPECT_EQ(p.nColors, 236);
  EXPECT_EQ(p.LogPalette.palEntry[245].peRed, 235);
}

TEST(DIBPaintBox, SurfaceFollowsTheControlSizeAndIsPainted) {
  TestApplication();
  TDIBPaintBox box;
  EXPECT_EQ(box.DIBSurface().Width(), 105);
  EXPECT_EQ(box.DIBSurface().Height(), 105);

  TLogPalette256 pal;
  pal.palEntry[12] = {10, 200, 30, 1};
  pal.palEntry[13] = {200, 10, 30, 1};
  box.DIBSurface().SetPalette(pal);
  box.DIBSurface().SafeSetPixel(3, 3, 12);
  box.SetBounds(5, 6, 105, 105);
  EXPECT_EQ(box.DIBSurface().SafeReadPixel(3, 3), 12) << "same size keeps the picture";
  box.SetBounds(0, 0, 40, 30);
  EXPECT_EQ(box.DIBSurface().Width(), 40);
  EXPECT_EQ(box.DIBSurface().Height(), 30);
  EXPECT_EQ(box.DIBSurface().SafeReadPixel(3, 3), 0);

  int painted = 0;
  box.OnPaint = [&](TDIBPaintBox& b) {
    ++painted;
    b.DIBSurface().SafeSetPixel(0, 0, 13);  // bottom-left on screen
  };
  QImage shown(40, 30, QImage::Format_RGB32);
  shown.fill(Qt::white);
  QPainter painter(&shown);
  box.Paint(painter);
  painter.end();
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(shown.pixel(0, 29), qRgb(200, 10, 30));
  EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0)) << "cleared pixels show palette entry 0";
}

}  // namespace
