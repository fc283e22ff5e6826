/*
 * Checks that a QFont and an angle in tenths of a degree become a font description plus a usable
 * font, and that text drawn with it runs at that angle. One test reads the description back; the
 * other paints the same string at 900 and at 0 and compares the ink boxes. Both call
 * TestApplication first, because Qt fonts need an application object.
 */
#include "display/RotatedFont.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "support/TestApplication.h"

namespace {

// Bounding box of the dark pixels.
QRect Ink(const QImage& img) {
  // Uniting a null rectangle with another gives the other, so the first dark pixel sets the box
  // and an image without any returns a null one.
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(RotatedFont, DescriptionCarriesHeightStyleAndAngle) {
  TestApplication();
  QFont f("DejaVu Sans");
  f.setPixelSize(14);
  f.setBold(true);
  f.setItalic(true);
  f.setUnderline(true);
  TRotatedFont handle;
  CreateRotatedFont(f, 900, handle);
  const TLogFontDescription& d = handle.Description;
  EXPECT_EQ(d.Escapement, 900);
  EXPECT_EQ(d.Orientation, 900);
  // Negative as in a Windows LOGFONT: the character height, not the cell height.
  EXPECT_EQ(d.Height, -14);
  EXPECT_EQ(d.Width, 0);
  EXPECT_EQ(d.Weight, 700);
  EXPECT_EQ(d.Italic, 255);
  EXPECT_EQ(d.Underline, 255);
  EXPECT_EQ(d.StrikeOut, 0);
  EXPECT_EQ(d.FaceName, "DejaVu Sans");
  EXPECT_TRUE(handle.Font.bold());
  EXPECT_TRUE(handle.Font.italic());

  TRotatedFont plain;
  CreateRotatedFont(QFont("DejaVu Sans"), 0, plain);
  EXPECT_EQ(plain.Description.Weight, 400);
  EXPECT_EQ(plain.Description.Italic, 0);

  // A face name the 8-bit code page cannot hold creates no font.
  TRotatedFont kept = handle;
  // The handle starts as a copy of the 900 one, so its old name and angle prove that the refused
  // call left it alone.
  CreateRotatedFont(QFont(QString::fromUtf8("\xE6\x98\x8E\xE6\x9C\x9D")), 0, kept);
  EXPECT_EQ(kept.Description.FaceName, "DejaVu Sans");
  EXPECT_EQ(kept.Angle(), 900);
}

TEST(RotatedFont, VerticalTextRunsUpwards) {
  TestApplication();
  QFont f("DejaVu Sans");
  f.setPixelSize(16);
  TRotatedFont up, flat;
  CreateRotatedFont(f, 900, up);
  CreateRotatedFont(f, 0, flat);

  QImage a(200, 200, QImage::Format_RGB32), b(200, 200, QImage::Format_RGB32);
  a.fill(Qt::white);
  b.fill(Qt::white);
  {
    // Both painters are destroyed at the end of this block, so drawing is finished before Ink
    // reads the images.
    QPainter p(&a);
    p.setPen(Qt::black);
    TextOutRotated(p, 50, 150, "HHHHHHHH", up);
    QPainter q(&b);
    q.setPen(Qt::black);
    TextOutRotated(q, 50, 50, "HHHHHHHH", flat);
  }
  const QRect vertical = Ink(a), horizontal = Ink(b);
  EXPECT_GT(vertical.height(), 3 * vertical.width());
  EXPECT_GT(horizontal.width(), 3 * horizontal.height());
  // Turned counter-clockwise about its start: the text rises above the start
  // point and its cell lies to the right of it.
  EXPECT_LE(vertical.bottom(), 151);
  EXPECT_LT(vertical.top(), 100);
  EXPECT_GE(vertical.left(), 50);
  EXPECT_EQ(vertical.height(), horizontal.width());
}

}  // namespace
