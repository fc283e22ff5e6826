/*
 * Writes images as 24-bit run-length encoded PCX and reads PCX data of several depths back into
 * RGB32 images. PcxFileBytes emits a 128-byte header and then each row as separate red, green and
 * blue planes. ReadPcxImage checks the header through LooksLikePcx, tests the sizes before it
 * allocates, unpacks all rows into one buffer and finally converts them pixel by pixel. Failures
 * return a null image and put the reason in Error.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "display/PcxImage.h"

namespace {

constexpr int kHeaderBytes = 128;
constexpr int kTrailingPaletteBytes = 769;  // 0x0C and 256 RGB triples
// Qt's own image readers refuse pictures above 256 MB; so does this one.
constexpr int64_t kMaxPixels = int64_t(256) * 1024 * 1024 / 4;

// The cast keeps bytes of 0x80 and above from turning negative.
int U8(const QByteArray& b, int64_t at) { return uint8_t(b[qsizetype(at)]); }
// Low byte first: the bytes 0x80 and 0x02 give 640.
int U16(const QByteArray& b, int at) { return U8(b, at) | (U8(b, at + 1) << 8); }

QImage Failed(std::string& Error, const std::string& why) {
  Error = why;
  return {};
}

}  // namespace

QByteArray PcxFileBytes(const QImage& Image) {
  const QImage rgb = Image.convertToFormat(QImage::Format_RGB888);
  const int w = rgb.width(), h = rgb.height();
  // The header has 16 bits for each size; larger or empty images give an empty result.
  if (w < 1 || h < 1 || w > 65535 || h > 65535) return {};
  const int bytesPerLine = (w + 1) / 2 * 2;  // even, as readers expect
  QByteArray out(kHeaderBytes, '\0');
  auto put16 = [&](int at, int v) {
    out[at] = char(v & 0xFF);
    out[at + 1] = char((v >> 8) & 0xFF);
  };
  out[0] = 0x0A;  // manufacturer
  out[1] = 5;     // version 3.0 with 24-bit support
  out[2] = 1;     // run-length encoding
  out[3] = 8;     // bits per pixel and plane
  // The corners are inclusive, and the upper left one stays 0 from the zero-filled header.
  put16(8, w - 1);
  put16(10, h - 1);
  put16(12, 72);
  put16(14, 72);
  out[65] = 3;  // planes red, green, blue
  put16(66, bytesPerLine);
  put16(68, 1);
  // For odd widths the last byte of a plane row is padding. It is never written and stays 0.
  std::vector<uint8_t> plane(size_t(bytesPerLine), 0);
  for (int y = 0; y < h; ++y) {
    const uchar* row = rgb.constScanLine(y);
    for (int c = 0; c < 3; ++c) {
      for (int x = 0; x < w; ++x) plane[size_t(x)] = row[3 * x + c];
      for (int x = 0; x < bytesPerLine;) {
        const uint8_t v = plane[size_t(x)];
        int run = 1;
        while (x + run < bytesPerLine && run < 63 && plane[size_t(x + run)] == v) ++run;
        // Bytes with both top bits set mark a run, so a single 0xD0 is written as C1 D0. Five
        // times 0x20 becomes C5 20, and a single 0x20 stays as it is.
        if (run > 1 || v >= 0xC0) out.append(char(0xC0 | run));
        out.append(char(v));
        x += run;
      }
    }
  }
  return out;
}

bool LooksLikePcx(const QByteArray& b) {
  // The full header must be present, as the callers and the tests below read fixed offsets in it.
  if (b.size() < kHeaderBytes) return false;
  const int version = U8(b, 1), encoding = U8(b, 2), bits = U8(b, 3);
  return U8(b, 0) == 0x0A && (version == 0 || (version >= 2 && version <= 5)) && encoding <= 1 &&
         (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

QImage ReadPcxImage(const QByteArray& b, std::string& Error) {
  if (!LooksLikePcx(b)) return Failed(Error, "no PCX picture");
  const int encoding = U8(b, 2), bits = U8(b, 3), planes = U8(b, 65), bytesPerLine = U16(b, 66);
  const int xmin = U16(b, 4), ymin = U16(b, 6), xmax = U16(b, 8), ymax = U16(b, 10);
  if (xmax < xmin || ymax < ymin) return Failed(Error, "PCX picture without pixels");
  const int width = xmax - xmin + 1, height = ymax - ymin + 1;
  const bool supported = (bits == 8 && (planes == 1 || planes == 3 || planes == 4)) ||
                         (bits == 1 && planes >= 1 && planes <= 4) || ((bits == 2 || bits == 4) && planes == 1);
  if (!supported)
    return Failed(Error, "PCX pictures of " + std::to_string(bits) + " bits in " + std::to_string(planes) +
                             " planes are not read");
  // A row of 9 pixels at 1 bit needs 2 bytes. The test also refuses a row length of 0.
  if (int64_t(bytesPerLine) * 8 < int64_t(width) * bits) return Failed(Error, "PCX rows shorter than the picture");
  if (int64_t(width) * height > kMaxPixels) return Failed(Error, "PCX picture too large");

  // The rows, decoded as one stream: some writers let runs cross rows. A run
  // of two bytes gives at most 63, so a short file is refused before the
  // rows are sized.
  const int64_t lineBytes = int64_t(bytesPerLine) * planes;
  // Calculated in 64 bits, since four planes of the largest rows and heights exceed an int.
  const int64_t need = lineBytes * height;
  const int64_t body = b.size() - kHeaderBytes;
  if (need > (encoding == 1 ? body / 2 * 63 + 63 : body)) return Failed(Error, "PCX file shorter than its picture");
  std::vector<uint8_t> rows(size_t(need), 0);
  int64_t at = kHeaderBytes;
  if (encoding == 0) {
    std::copy_n(reinterpret_cast<const uint8_t*>(b.constData()) + at, need, rows.begin());
  } else {
    for (int64_t k = 0; k < need;) {
      if (at >= b.size()) return Failed(Error, "PCX file ends inside the picture");
      int value = U8(b, at++);
      int64_t run = 1;
      if ((value & 0xC0) == 0xC0) {
        run = value & 0x3F;
        if (at >= b.size()) return Failed(Error, "PCX file ends inside the picture");
        value = U8(b, at++);
      }
      // The last run may reach past the picture and is cut to the bytes still needed.
      run = std::min(run, need - k);
      std::fill_n(rows.begin() + k, run, uint8_t(value));
      k += run;
    }
  }

  std::array<QRgb, 256> palette{};
  // The 16 header colours serve the 2-bit and 4-bit pictures and those of several 1-bit planes;
  // the other indexed kinds replace them below.
  for (int i = 0; i < 16; ++i) palette[size_t(i)] = qRgb(U8(b, 16 + 3 * i), U8(b, 17 + 3 * i), U8(b, 18 + 3 * i));
  if (bits == 1 && planes == 1) {
    palette[0] = qRgb(0, 0, 0);
    palette[1] = qRgb(255, 255, 255);
  } else if (bits == 8 && planes == 1) {
    // The 256-colour palette is looked for at the very end of the data. Without its 0x0C marker
    // the indices are shown as grey levels.
    const int64_t p = b.size() - kTrailingPaletteBytes;
    const bool trailing = p >= kHeaderBytes && U8(b, p) == 0x0C;
    for (int i = 0; i < 256; ++i)
      palette[size_t(i)] = trailing ? qRgb(U8(b, p + 1 + 3 * i), U8(b, p + 2 + 3 * i), U8(b, p + 3 + 3 * i))
                                    : qRgb(i, i, i);
  }

  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return Failed(Error, "PCX picture too large");
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = rows.data() + int64_t(y) * lineBytes;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (bits == 8 && planes >= 3) {
        // A fourth plane is left out of the colour.
        out[x] = qRgb(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]);
      } else if (planes == 1) {
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 takes the upper half of
        // byte 1 and x = 3 the lower half.
        const int bit = x * bits;
        out[x] = palette[size_t((line[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1))];
      } else {
        int index = 0;
        // Plane p supplies bit p of the colour index; for x = 10 that is byte 1 shifted right by
        // 5.
        for (int p = 0; p < planes; ++p) index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
        out[x] = palette[size_t(index)];
      }
    }
  }
  return image;
}
