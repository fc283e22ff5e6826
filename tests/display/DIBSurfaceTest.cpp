/*
 * Checks an 8-bit picture buffer against the Windows bitmap layout, then the palette object and
 * the paint box that use it. The surface tests write pixels by bottom-up coordinates and read them
 * back as raw bytes or as a QImage, whose row 0 is the top, so both views must agree. The paint
 * box test goes through resizing, the OnPaint callback and the drawing onto a painter.
 */
#include "display/DIBSurface.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "display/DIBPaintBox.h"
#include "support/TestApplication.h"

namespace {

// The channels run differently, so a swapped pair shows: entry 10 is red 10, green 245, blue 5,
// flags 1.
TLogPalette256 Ramp() {
  TLogPalette256 pal;
  for (int i = 0; i < 256; ++i) pal.palEntry[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), uint8_t(i % 3)};
  return pal;
}

TEST(DIBSurface, LayoutIsBottomUpWithRowsPaddedToFourBytes) {
  // Five one-byte pixels are padded to 8 bytes, so three rows take 24 and row y starts at byte 8 *
  // y.
  TDIBSurface s(5, 3);
  EXPECT_EQ(s.Stride(), 8);
  EXPECT_EQ(s.Size(), 24);
  const TBitmapInfoHeader& h = s.BitmapInfo.bmiHeader;
  EXPECT_EQ(h.biWidth, 5);
  EXPECT_EQ(h.biHeight, 3);

  s.SafeSetPixel(4, 0, 9);  // last visible pixel of the bottom row
  EXPECT_EQ(s.Bits()[4], 9);
  s.SafeSetPixel(0, 2, 7);  // y = Height - 1 is the top row on screen
  EXPECT_EQ(s.Bits()[16], 7);

  s.SetPalette(Ramp());
  // QImage counts rows from the top, so surface row 2 becomes image row 0.
  const QImage img = s.ToImage();
  ASSERT_EQ(img.format(), QImage::Format_Indexed8);
  EXPECT_EQ(img.pixelIndex(0, 0), 7);
  EXPECT_EQ(img.pixelIndex(4, 2), 9);
  EXPECT_EQ(img.pixel(0, 0), qRgb(7, 248, 3));

  // 4 and 8 need no padding, while 9 grows to 12.
  for (int w : {1, 4, 7, 8, 9}) {
    s.Resize(w, 2);
    EXPECT_EQ(s.Stride() % 4, 0);
    EXPECT_GE(s.Stride(), w);
    EXPECT_LT(s.Stride(), w + 4);
    EXPECT_EQ(s.Size(), 2 * s.Stride());
  }
}

TEST(DIBSurface, SafeAccessHonoursTheVisibleRectangle) {
  TDIBSurface s(5, 3);
  for (int i = 0; i < s.Size(); ++i) s.Bits()[i] = 9;
  // (7, 1) still falls inside the 8-byte row, in its padding, yet counts as outside.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {5, 0}, {0, -1}, {0, 3}, {7, 1}}) {
    EXPECT_EQ(s.SafeReadPixel(x, y), 0) << x << "," << y;
    s.SafeSetPixel(x, y, 1);
  }
  for (int i = 0; i < s.Size(); ++i) EXPECT_EQ(s.Bits()[i], 9) << i;
  s.SafeSetPixel(4, 2, 1);
  EXPECT_EQ(s.SafeReadPixel(4, 2), 1);
}

TEST(DIBSurface, PaletteCallsSetTheColourTable) {
  TDIBSurface s(4, 4);
  TLogPalette256 first = Ramp();
  s.SetPalette(first);
  // Table entries hold blue first, palette entries red first; the flags go into the fourth byte.
  EXPECT_EQ(s.BitmapInfo.bmiColors[10], (TRgbQuad{5, 245, 10, 1}));
  EXPECT_EQ(s.Palette().LogPalette.palEntry[10], first.palEntry[10]);

  TLogPalette256 second;
  second.palEntry[10] = {1, 2, 3, 0};
  s.SetExistingPalette(second);
  EXPECT_EQ(s.BitmapInfo.bmiColors[10], (TRgbQuad{3, 2, 1, 0}));
  EXPECT_EQ(s.Palette().LogPalette.palEntry[10], first.palEntry[10]) << "the logical palette is kept";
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
  // This is (0, 1) on the surface. Each channel is 10 away from entry 20 and over 100 from the
  // grey.
  src.setPixel(0, 0, qRgb(240, 10, 10));  // top-left on screen
  src.setPixel(2, 1, qRgb(5, 5, 255));
  s.ScreenToSurface(src);
  EXPECT_EQ(s.SafeReadPixel(0, 1), 20);
  EXPECT_EQ(s.SafeReadPixel(2, 0), 30);
}

TEST(TPalette, SystemColoursAndRecreate) {
  TPalette p = TPalette::Recreated();
  EXPECT_EQ(p.LogPalette.palEntry[0], (TPaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(p.LogPalette.palEntry[255], (TPaletteEntry{255, 255, 255, 0}));
  EXPECT_EQ(p.LogPalette.palEntry[100], (TPaletteEntry{}));
  // Recreate turns entry 0 back to black but keeps the edit at 100, which then reaches the handle.
  p.LogPalette.palEntry[0] = {1, 1, 1, 1};
  p.LogPalette.palEntry[100] = {9, 9, 9, 1};
  ASSERT_NE(p.Handle(), nullptr);
  EXPECT_EQ((*p.Handle())[100], (TPaletteEntry{})) << "edits show only after Recreate";
  p.Recreate();
  EXPECT_EQ(p.LogPalette.palEntry[0], (TPaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ((*p.Handle())[100], (TPaletteEntry{9, 9, 9, 1}));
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
  // A real size change gives a cleared surface, so the pixel set above reads 0.
  box.SetBounds(0, 0, 40, 30);
  EXPECT_EQ(box.DIBSurface().Width(), 40);
  EXPECT_EQ(box.DIBSurface().Height(), 30);
  EXPECT_EQ(box.DIBSurface().SafeReadPixel(3, 3), 0);

  int painted = 0;
  // The callback runs before the surface is copied out, so its pixel must show in the same Paint.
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
