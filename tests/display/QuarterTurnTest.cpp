#include "display/QuarterTurn.h"

#include <gtest/gtest.h>

#include <cstring>

#include "display/Palettes.h"

namespace {

// A 5 x 3 picture whose pixels are all different, padding bytes in every row.
void FillDistinct(TDIBSurface& s) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.SafeSetPixel(x, y, uint8_t(20 + 10 * y + x));
}

TEST(QuarterTurn, TurnsCounterClockwiseAndFourTurnsGiveTheSameBytes) {
  TDIBSurface source(5, 3);
  source.SetPalette(AppPaletteEntries());
  FillDistinct(source);
  TDIBSurface turned(1, 1);
  RotateSurfaceQuarterTurn(source, turned);
  ASSERT_EQ(turned.Width(), 3);
  ASSERT_EQ(turned.Height(), 5);
  const QImage before = source.ToImage(), after = turned.ToImage();
  // Corners as shown: top right -> top left, top left -> bottom left,
  // bottom left -> bottom right, bottom right -> top right.
  EXPECT_EQ(after.pixelIndex(0, 0), before.pixelIndex(4, 0));
  EXPECT_EQ(after.pixelIndex(0, 4), before.pixelIndex(0, 0));
  EXPECT_EQ(after.pixelIndex(2, 4), before.pixelIndex(0, 2));
  EXPECT_EQ(after.pixelIndex(2, 0), before.pixelIndex(4, 2));
  EXPECT_EQ(after.pixelIndex(1, 2), before.pixelIndex(2, 1));  // the centre stays

  TDIBSurface a(1, 1), b(1, 1);
  RotateSurfaceQuarterTurn(turned, a);
  RotateSurfaceQuarterTurn(a, b);
  RotateSurfaceQuarterTurn(b, a);
  ASSERT_EQ(a.Size(), source.Size());
  EXPECT_EQ(a.Width(), 5);
  EXPECT_EQ(std::memcmp(a.Bits(), source.Bits(), size_t(source.Size())), 0);
  EXPECT_EQ(a.BitmapInfo.bmiColors, source.BitmapInfo.bmiColors);
}

TEST(QuarterTurn, IndexedPicturesKeepTheirIndicesEvenForRepeatedColours) {
  QImage picture(3, 2, QImage::Format_Indexed8);
  QList<QRgb> table(256, qRgb(255, 255, 255));
  table[7] = qRgb(1, 2, 3);
  picture.setColorTable(table);
  picture.fill(200);  // white, as entry 0 is
  picture.setPixel(1, 0, 7);
  TDIBSurface surface(1, 1);
  PictureToSurface(picture, AppPaletteEntries(), surface);
  const QImage back = surface.ToImage();
  EXPECT_EQ(back.pixelIndex(0, 0), 200);
  EXPECT_EQ(back.pixelIndex(1, 0), 7);
  EXPECT_EQ(back.pixel(1, 0), qRgb(1, 2, 3));

  // Other pictures take the nearest colour of the palette.
  QImage rgb(2, 1, QImage::Format_RGB32);
  rgb.fill(Qt::black);
  PictureToSurface(rgb, AppPaletteEntries(), surface);
  EXPECT_EQ(surface.ToImage().pixel(0, 0), qRgb(0, 0, 0));
}

}  // namespace
