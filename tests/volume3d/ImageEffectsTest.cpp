// Image effects over a data rectangle: when they run at all, what each effect
// does to a small picture, and that nothing outside the rectangle changes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "volume3d/display/ImageEffects.h"

namespace {

TImageEffectSettings Only(bool TImageEffectSettings::*effect, int windowSize = 3) {
  TImageEffectSettings s;
  s.Embossing = false;
  s.*effect = true;
  s.WindowSize = windowSize;
  return s;
}

QImage Grey(int w, int h, int level) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(qRgb(level, level, level));
  return image;
}

int Level(const QImage& image, int x, int y) { return qRed(image.pixel(x, y)); }

}  // namespace

TEST(ImageEffectsTest, RunOnlyWhileDownAndOnRectanglesOfSixPixelsAndMore) {
  struct Case {
    const char* what;
    QRect rect;
    bool down;
    bool processed;
  };
  const Case cases[] = {
      {"button up", QRect(2, 2, 20, 20), false, false},
      {"5 pixels wide", QRect(2, 2, 5, 20), true, false},
      {"5 pixels high", QRect(2, 2, 20, 5), true, false},
      {"6 x 6", QRect(2, 2, 6, 6), true, true},
      {"cut to the image: 4 pixels inside", QRect(36, 2, 20, 20), true, false},
      {"cut to the image: 10 pixels inside", QRect(-10, -10, 20, 20), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A bright dot dilates into its neighbours wherever the effect runs.
    QImage image = Grey(40, 40, 0);
    image.setPixel(4, 4, qRgb(200, 200, 200));
    const QImage before = image;
    EXPECT_EQ(ApplyImageEffectsToCut(image, c.rect, Only(&TImageEffectSettings::Dilation), c.down), c.processed);
    EXPECT_EQ(image == before, !c.processed);
  }
}

TEST(ImageEffectsTest, EmbossingKeepsPixelsInPlaceAndLeavesTheRestOfThePicture) {
  // A vertical step from 0 to 100 at column 10 of a 20 x 8 rectangle.
  QImage image = Grey(30, 12, 50);
  QPainter(&image).fillRect(QRect(5, 2, 20, 8), Qt::black);
  QPainter(&image).fillRect(QRect(15, 2, 10, 8), QColor(100, 100, 100));
  const QImage before = image;
  ASSERT_TRUE(ApplyImageEffectsToCut(image, QRect(5, 2, 20, 8), TImageEffectSettings{}, true));
  // Kernel (-1 0 1 / -1 1 1 / -1 0 1): flat areas keep their level, the
  // columns at the step are lit (300 and 400, clipped to 255).
  const int want[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 100, 100, 100, 100, 100, 100, 100, 100, 100};
  for (int y = 2; y < 10; ++y)
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Level(image, 5 + i, y), want[i]) << i << "," << y;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 30; ++x)
      if (!QRect(5, 2, 20, 8).contains(x, y)) {
        EXPECT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
      }
}

TEST(ImageEffectsTest, MorphologyOnADotAndAHole) {
  struct Case {
    const char* what;
    bool TImageEffectSettings::*effect;
    int ground, dot;  // levels of the picture and of its single odd pixel
    int size;
    int atDot, beside, twoAway;  // levels at the dot, one and two pixels to its right
  };
  const Case cases[] = {
      {"erosion removes a bright dot", &TImageEffectSettings::Erosion, 10, 200, 3, 10, 10, 10},
      {"dilation grows a bright dot by one pixel", &TImageEffectSettings::Dilation, 10, 200, 3, 200, 200, 10},
      {"dilation of size 5 grows it by two", &TImageEffectSettings::Dilation, 10, 200, 5, 200, 200, 200},
      {"erosion grows a dark hole", &TImageEffectSettings::Erosion, 200, 10, 3, 10, 10, 200},
      {"opening removes a bright dot", &TImageEffectSettings::ErosionDilation, 10, 200, 3, 10, 10, 10},
      {"opening keeps a dark hole as it is", &TImageEffectSettings::ErosionDilation, 200, 10, 3, 10, 200, 200},
      {"closing fills a dark hole", &TImageEffectSettings::DilationErosion, 200, 10, 3, 200, 200, 200},
      {"closing keeps a bright dot as it is", &TImageEffectSettings::DilationErosion, 10, 200, 3, 200, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QImage image = Grey(16, 16, c.ground);
    image.setPixel(8, 8, qRgb(c.dot, c.dot, c.dot));
    ASSERT_TRUE(ApplyImageEffectsToCut(image, image.rect(), Only(c.effect, c.size), true));
    EXPECT_EQ(Level(image, 8, 8), c.atDot);
    EXPECT_EQ(Level(image, 9, 9), c.beside);  // the square window reaches the diagonal
    EXPECT_EQ(Level(image, 10, 8), c.twoAway);
    EXPECT_EQ(Level(image, 0, 0), c.ground);
  }
}

TEST(ImageEffectsTest, ChannelsAreFilteredApart) {
  // Erosion takes each channel's own minimum, not the darkest pixel's colour.
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(qRgb(50, 200, 200));
  image.setPixel(4, 4, qRgb(200, 20, 200));
  ASSERT_TRUE(ApplyImageEffectsToCut(image, image.rect(), Only(&TImageEffectSettings::Erosion), true));
  EXPECT_EQ(image.pixel(5, 4) & 0xffffff, qRgb(50, 20, 200) & 0xffffff);
}

TEST(ImageEffectsTest, BumpMappingLightsTheCentreAndFadesOutward) {
  TImageEffectSettings s = Only(&TImageEffectSettings::BumpMapping);
  {
    SCOPED_TRACE("strength 0 keeps the picture");
    QImage image = Grey(40, 40, 128);
    image.setPixel(10, 10, qRgb(20, 30, 40));
    const QImage before = image;
    s.BumpStrength = 0;
    ASSERT_TRUE(ApplyImageEffectsToCut(image, image.rect(), s, true));
    EXPECT_EQ(image, before);
  }
  {
    SCOPED_TRACE("full strength on a flat picture: the light's spot");
    QImage image = Grey(40, 40, 128);
    s.BumpStrength = 100;
    ASSERT_TRUE(ApplyImageEffectsToCut(image, image.rect(), s, true));
    EXPECT_EQ(Level(image, 20, 20), 128);  // straight under the light
    EXPECT_EQ(Level(image, 0, 0), 0);      // beyond the light's reach, (40 + 40) / 4
    int last = 256;
    for (int d = 0; d <= 12; d += 4) {
      EXPECT_LT(Level(image, 20 + d, 20 + d), last) << d;
      last = Level(image, 20 + d, 20 + d);
    }
  }
  {
    SCOPED_TRACE("relief: a slope turned away from the light is darker than flat ground");
    // Left of column 25 the picture is brighter: at column 25 it falls away
    // from the light at the centre.
    QImage image = Grey(41, 41, 100);
    QPainter(&image).fillRect(QRect(0, 0, 25, 41), QColor(160, 160, 160));
    s.BumpStrength = 100;
    ASSERT_TRUE(ApplyImageEffectsToCut(image, image.rect(), s, true));
    QImage flat = Grey(41, 41, 100);
    ASSERT_TRUE(ApplyImageEffectsToCut(flat, flat.rect(), s, true));
    EXPECT_LT(Level(image, 25, 20), Level(flat, 25, 20) - 5);
  }
}
