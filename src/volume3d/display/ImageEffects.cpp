/*
 * Recolours the pixels of one rectangle of an image. ApplyImageEffectsToCut clips the rectangle,
 * copies its pixels into a Pixels buffer, runs the chosen effects on that buffer one after another
 * and paints the result back at the same place. Each effect works on what the one before it left,
 * so the order of the calls changes the picture. BumpMap, Emboss and MorphologyPass read from a
 * copy and write into the buffer, because a pixel's new value depends on neighbours that must
 * still hold their old values.
 */
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "volume3d/display/ImageEffects.h"

namespace {

constexpr int kSmallestSide = 6, kLargestSide = 99999;

// The rectangle's pixels, rows from the top, as 0xffRRGGBB.
struct Pixels {
  int W = 0, H = 0;
  std::vector<QRgb> P;
  // Coordinates outside the buffer give the nearest border pixel, so callers may ask for
  // neighbours at x - 1 or y + 1 freely. W and H must be at least 1, or the clamp has no valid
  // range.
  QRgb At(int x, int y) const {
    return P[size_t(std::clamp(y, 0, H - 1)) * size_t(W) + size_t(std::clamp(x, 0, W - 1))];
  }
};

// k is 0 for red, 1 for green and 2 for blue, giving shifts of 16, 8 and 0 bits.
int Channel(QRgb c, int k) { return int((c >> (16 - 8 * k)) & 0xff); }
QRgb FromChannels(int r, int g, int b) {
  return qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}
// The weights add up to 1000, so white stays 255; the added 500 rounds to the nearest level.
int Luminance(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500) / 1000; }

// A white light above the centre lights the picture's relief (its
// luminance): surfaces facing the light brighten, the rest darkens, and the
// light fades towards `radiusX`/`radiusY` from the centre. `keptPercent` of
// the original stays.
void BumpMap(Pixels& img, int centreX, int centreY, QRgb light, int keptPercent, int radiusX, int radiusY) {
  const Pixels src = img;
  const double kept = std::clamp(keptPercent, 0, 100) / 100.0;
  const double rx = std::max(1, radiusX), ry = std::max(1, radiusY);
  // The light hangs as high as the larger radius. Over a flat pixel at the centre the dot product
  // is therefore 1 and, with white light, the pixel keeps its value.
  const double height = std::max(rx, ry);
  const double lr = qRed(light) / 255.0, lg = qGreen(light) / 255.0, lb = qBlue(light) / 255.0;
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) {
      const double gx = Luminance(src.At(x + 1, y)) - Luminance(src.At(x - 1, y));
      const double gy = Luminance(src.At(x, y + 1)) - Luminance(src.At(x, y - 1));
      // The normal leans away from rising luminance; a difference of 128 between the two
      // neighbours tilts it by 45 degrees.
      const double nx = -gx, ny = -gy, nz = 128.0;
      const double lx = centreX - x, ly = centreY - y, lz = height;
      const double dot = (nx * lx + ny * ly + nz * lz) /
                         (std::sqrt(nx * nx + ny * ny + nz * nz) * std::sqrt(lx * lx + ly * ly + lz * lz));
      const double ex = (x - centreX) / rx, ey = (y - centreY) / ry;
      const double lit = std::max(0.0, dot) * std::max(0.0, 1.0 - std::sqrt(ex * ex + ey * ey));
      const QRgb c = src.P[size_t(y) * size_t(img.W) + size_t(x)];
      // lit lies within 0..1, so a channel ends between its kept share and its old value: with 60
      // percent kept, 200 becomes 120 where no light arrives and 160 at lit = 0.5.
      auto mix = [&](int v, double lightShare) {
        return int(std::lrint(v * kept + v * lit * lightShare * (1.0 - kept)));
      };
      img.P[size_t(y) * size_t(img.W) + size_t(x)] = FromChannels(mix(qRed(c), lr), mix(qGreen(c), lg), mix(qBlue(c), lb));
    }
}

// 3x3 convolution, divisor 1, per channel; the border repeats its pixels.
void Emboss(Pixels& img) {
  // The entries add up to 1, so flat areas keep their colour. At a vertical edge with 100 on the
  // left and 150 at and right of the pixel, the sum is -300 + 150 + 450 = 300, cut to 255.
  static constexpr int kKernel[3][3] = {{-1, 0, 1}, {-1, 1, 1}, {-1, 0, 1}};
  const Pixels src = img;
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) {
      int sum[3] = {0, 0, 0};
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
          const int k = kKernel[j + 1][i + 1];
          if (k == 0) continue;
          const QRgb c = src.At(x + i, y + j);
          for (int ch = 0; ch < 3; ++ch) sum[ch] += k * Channel(c, ch);
        }
      img.P[size_t(y) * size_t(img.W) + size_t(x)] = FromChannels(sum[0], sum[1], sum[2]);
    }
}

// Minimum (erosion) or maximum (dilation) of each channel over a square
// window of `size` pixels; the window is cut at the border. Rows first, then
// columns: the square window is separable.
void MorphologyPass(Pixels& img, int size, bool maximum) {
  // An even size reaches one pixel further right and down: size 4 looks 1 back and 2 ahead. Size 1
  // changes nothing.
  const int before = (size - 1) / 2, after = size - 1 - before;
  auto pass = [&](bool alongRows) {
    // Copied anew for each pass, so the column pass sees the row pass's results.
    const Pixels src = img;
    for (int y = 0; y < img.H; ++y)
      for (int x = 0; x < img.W; ++x) {
        // The start values lose against any pixel: 0 for the maximum, 255 for the minimum.
        int best[3] = {maximum ? 0 : 255, maximum ? 0 : 255, maximum ? 0 : 255};
        const int from = std::max(0, (alongRows ? x : y) - before);
        const int to = std::min((alongRows ? img.W : img.H) - 1, (alongRows ? x : y) + after);
        for (int k = from; k <= to; ++k) {
          const QRgb c = alongRows ? src.P[size_t(y) * size_t(img.W) + size_t(k)]
                                   : src.P[size_t(k) * size_t(img.W) + size_t(x)];
          for (int ch = 0; ch < 3; ++ch)
            best[ch] = maximum ? std::max(best[ch], Channel(c, ch)) : std::min(best[ch], Channel(c, ch));
        }
        img.P[size_t(y) * size_t(img.W) + size_t(x)] = FromChannels(best[0], best[1], best[2]);
      }
  };
  pass(true);
  pass(false);
}

}  // namespace

bool ApplyImageEffectsToCut(QImage& image, const QRect& dataRect, const TImageEffectSettings& effects,
                            bool effectsDown) {
  if (!effectsDown || image.isNull()) return false;
  // Clipping to the image keeps the copy free of padding pixels from outside it, and the size test
  // below then applies to the visible part.
  const QRect r = dataRect.normalized().intersected(image.rect());
  if (r.width() < kSmallestSide || r.height() < kSmallestSide || r.width() > kLargestSide ||
      r.height() > kLargestSide)
    return false;
  // RGB32 makes each scan line an array of QRgb, which the cast below relies on.
  const QImage part = image.copy(r).convertToFormat(QImage::Format_RGB32);
  Pixels img;
  img.W = r.width();
  img.H = r.height();
  img.P.resize(size_t(img.W) * size_t(img.H));
  for (int y = 0; y < img.H; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(part.constScanLine(y));
    std::copy(line, line + img.W, img.P.begin() + ptrdiff_t(y) * img.W);
  }
  const int size = std::max(1, effects.WindowSize);
  if (effects.BumpMapping) {
    // A 400 x 200 rectangle gets radius 150, so the light ends before the left and right borders,
    // 200 pixels from the centre.
    const int radius = (img.W + img.H) / 4;
    BumpMap(img, img.W / 2, img.H / 2, qRgb(255, 255, 255), 100 - effects.BumpStrength, radius, radius);
  }
  if (effects.Embossing) Emboss(img);
  if (effects.Erosion) MorphologyPass(img, size, false);
  if (effects.Dilation) MorphologyPass(img, size, true);
  if (effects.ErosionDilation) {
    MorphologyPass(img, size, false);
    MorphologyPass(img, size, true);
  }
  if (effects.DilationErosion) {
    MorphologyPass(img, size, true);
    MorphologyPass(img, size, false);
  }
  QImage done(img.W, img.H, QImage::Format_RGB32);
  for (int y = 0; y < img.H; ++y)
    std::copy(img.P.begin() + ptrdiff_t(y) * img.W, img.P.begin() + ptrdiff_t(y + 1) * img.W,
              reinterpret_cast<QRgb*>(done.scanLine(y)));
  // Our convolution keeps every pixel in place, so the result goes back
  // where it came from.
  QPainter p(&image);
  // Source mode replaces the old pixels instead of blending with them.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(r.topLeft(), done);
  return true;
}
