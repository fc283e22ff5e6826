/*
 * Chooses a picture format from the file name or the chosen filter, encodes the image in memory
 * and hands the bytes to ReplacePictureFileWith. GIF and OS/2 bitmaps are assembled here byte by
 * byte, while PCX and the remaining formats go through helpers. An empty byte array means that
 * encoding failed, and it travels the same path to the file step.
 */
#include <QByteArray>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "output/PictureFiles.h"
#include "display/PcxImage.h"
#include "display/ReplacingPicture.h"
#include "output/BitmapExport.h"
#include "platform/BinaryIO.h"

namespace fs = std::filesystem;

namespace {

// The dot stays in the result, so "Photo.JPG" gives ".jpg". The unsigned char parameter matters
// because tolower is undefined for negative values.
std::string LowerExtension(const std::string& FileName) {
  std::string ext = fs::path(FileName).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

QByteArray BytesOf(const std::vector<uint8_t>& Bytes) {
  return QByteArray(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
}

// Codes of variable width, low bits first, in sub-blocks of up to 255 bytes.
class GifCodeWriter {
 public:
  explicit GifCodeWriter(std::vector<uint8_t>& Out) : out_(Out) {}
  // Fewer than 8 bits wait in acc_ between calls, and a new code is placed above them. Code 256 in
  // 9 bits emits byte 0 and leaves a single 1; code 5 in 9 bits then makes 1 + 5 * 2 = 11, emits
  // that byte and leaves two zero bits.
  void Put(uint32_t Code, int Bits) {
    acc_ |= uint64_t(Code) << count_;
    count_ += Bits;
    while (count_ >= 8) {
      Byte(uint8_t(acc_));
      acc_ >>= 8;
      count_ -= 8;
    }
  }
  void Finish() {
    if (count_ > 0) Byte(uint8_t(acc_));
    // An empty block must not be flushed, since its zero length would already read as the
    // terminator written next.
    if (!block_.empty()) FlushBlock();
    out_.push_back(0);
  }

 private:
  void Byte(uint8_t b) {
    block_.push_back(b);
    // 255 is the largest count that the length byte can hold.
    if (block_.size() == 255) FlushBlock();
  }
  void FlushBlock() {
    out_.push_back(uint8_t(block_.size()));
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }
  std::vector<uint8_t>& out_;
  std::vector<uint8_t> block_;
  uint64_t acc_ = 0;
  int count_ = 0;
};

// Greedy LZW: current is the code of the longest known string ending at the last pixel read.
// Pixels 7 7 7 7 give the codes 256, 7, 258, 7, 257, where 258 stands for the pair 7 7. Zero can
// mark an unknown string in the table because new entries start at 258.
void EncodeGifLzw(const std::vector<uint8_t>& Pixels, std::vector<uint8_t>& Out) {
  constexpr int kMinCodeSize = 8;
  constexpr uint32_t kClear = 256, kEnd = 257, kMaxCode = 4095;
  Out.push_back(kMinCodeSize);
  GifCodeWriter codes(Out);
  // next[prefix * 256 + byte]: the code of prefix + byte, 0 when unknown.
  std::vector<uint16_t> next(size_t(kMaxCode + 1) * 256, 0);
  int codeSize = kMinCodeSize + 1;
  uint32_t maxCode = kEnd;
  codes.Put(kClear, codeSize);
  uint32_t current = Pixels.empty() ? 0 : Pixels[0];
  for (size_t i = 1; i < Pixels.size(); ++i) {
    const uint8_t c = Pixels[i];
    const size_t key = size_t(current) * 256 + c;
    if (next[key] != 0) {
      current = next[key];
      continue;
    }
    codes.Put(current, codeSize);
    next[key] = uint16_t(++maxCode);
    // The reader is one entry behind, so the width grows when entry 512 is made here, just as the
    // reader has filled 511.
    if (maxCode >= (1u << codeSize)) ++codeSize;
    // The clear code still goes out at the old width of 12 bits; only then do both sides restart
    // with 9 bits and an empty table.
    if (maxCode == kMaxCode) {
      codes.Put(kClear, codeSize);
      std::fill(next.begin(), next.end(), 0);
      codeSize = kMinCodeSize + 1;
      maxCode = kEnd;
    }
    // The pixel that broke the match starts the next string, also after a clear, so none is lost.
    current = c;
  }
  // With maxCode at 511 the end code takes 10 bits, although no entry 512 was made here.
  if (!Pixels.empty()) {
    codes.Put(current, codeSize);
    // The reader adds an entry for the last code and may widen its codes first.
    if (maxCode + 1 >= (1u << codeSize) && codeSize < 12) ++codeSize;
  }
  codes.Put(kEnd, codeSize);
  codes.Finish();
}

}  // namespace

TPictureFormat PictureFormatFor(const std::string& FileName, bool Os2FilterChosen) {
  const std::string ext = LowerExtension(FileName);
  if (ext == ".jpg" || ext == ".jpeg") return TPictureFormat::Jpeg;
  if (ext == ".gif") return TPictureFormat::Gif;
  if (ext == ".tif" || ext == ".tiff") return TPictureFormat::Tiff;
  if (ext == ".pcx") return TPictureFormat::Pcx;
  if (ext == ".png") return TPictureFormat::Png;
  // Both bitmap kinds share this extension, so only the flag tells them apart.
  if (ext == ".bmp") return Os2FilterChosen ? TPictureFormat::Os2Bmp : TPictureFormat::WindowsBmp;
  return TPictureFormat::Unknown;
}

TPictureFormat PictureFormatForChoice(std::string& Name, int FilterIndex) {
  TPictureFormat format = PictureFormatFor(Name, FilterIndex == 7);
  // A known extension wins over the filter. Otherwise one is appended to the caller's Name, not
  // substituted: "plot.dat" with filter 3 becomes "plot.dat.tif". Filter numbers outside 1 to 7
  // are clamped, so 0 acts as JPEG.
  if (format == TPictureFormat::Unknown) {
    static constexpr const char* kExtensions[] = {".jpg", ".gif", ".tif", ".pcx", ".png", ".bmp", ".bmp"};
    const int k = std::clamp(FilterIndex, 1, 7) - 1;
    Name += kExtensions[k];
    format = PictureFormatFor(Name, k == 6);
  }
  return format;
}

namespace {

QByteArray Os2BitmapBytes(const QImage& Picture) {
  const QImage rgb = Picture.convertToFormat(QImage::Format_RGB888);
  const int w = rgb.width(), h = rgb.height();
  // Width and height are stored in 16-bit fields, here and in the GIF header.
  if (w < 1 || h < 1 || w > 65535 || h > 65535) return {};
  // Rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and occupy 12. The padding
  // keeps the zeros the vector was filled with.
  const size_t row = (size_t(w) * 3 + 3) / 4 * 4;
  constexpr size_t kHeader = 14 + 12;
  std::vector<uint8_t> b(kHeader + row * size_t(h), 0);
  b[0] = 'B';
  b[1] = 'M';
  le::putU32(b.data(), 2, uint32_t(b.size()));
  le::putU32(b.data(), 10, uint32_t(kHeader));
  le::putU32(b.data(), 14, 12);
  le::putU16(b.data(), 18, uint16_t(w));
  le::putU16(b.data(), 20, uint16_t(h));
  le::putU16(b.data(), 22, 1);
  le::putU16(b.data(), 24, 24);
  for (int y = 0; y < h; ++y) {
    const uchar* src = rgb.constScanLine(y);
    uint8_t* dst = b.data() + kHeader + row * size_t(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return BytesOf(b);
}

QByteArray GifImageBytes(const QImage& Picture) {
  const int w = Picture.width(), h = Picture.height();
  if (w < 1 || h < 1 || w > 65535 || h > 65535) return {};
  // Going through RGB32 first drops alpha, for which the three-byte colour entries below have no
  // room.
  const QImage indexed = Picture.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
  const QList<QRgb> table = indexed.colorTable();
  std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0xF7, 0, 0};
  le::putU16(b.data(), 6, uint16_t(w));
  le::putU16(b.data(), 8, uint16_t(h));
  // The header announces 256 colours, so a shorter table is filled up with black to keep the
  // following data in place.
  for (int i = 0; i < 256; ++i) {
    const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
    b.insert(b.end(), {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))});
  }
  b.insert(b.end(), {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // The ten bytes just added end the vector, which puts the width five bytes and the height three
  // bytes before its end.
  le::putU16(b.data(), b.size() - 5, uint16_t(w));
  le::putU16(b.data(), b.size() - 3, uint16_t(h));
  std::vector<uint8_t> pixels;
  pixels.reserve(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const uchar* line = indexed.constScanLine(y);
    // Copies just w bytes, because scan lines may carry alignment padding that must not enter the
    // pixel stream.
    pixels.insert(pixels.end(), line, line + w);
  }
  EncodeGifLzw(pixels, b);
  b.push_back(0x3B);
  return BytesOf(b);
}

// Empty when the picture cannot be encoded in Format.
QByteArray PictureFileBytesIn(const QImage& Picture, TPictureFormat Format) {
  if (Picture.isNull()) return {};
  const char* qtFormat = nullptr;
  switch (Format) {
    case TPictureFormat::Gif:
      return GifImageBytes(Picture);
    case TPictureFormat::Os2Bmp:
      return Os2BitmapBytes(Picture);
    case TPictureFormat::Pcx:
      return PcxFileBytes(Picture);
    case TPictureFormat::Jpeg:
      qtFormat = "jpg";
      break;
    case TPictureFormat::Tiff:
      qtFormat = "tif";
      break;
    case TPictureFormat::Png:
      qtFormat = "png";
      break;
    case TPictureFormat::WindowsBmp:
      qtFormat = "bmp";
      break;
    case TPictureFormat::Unknown:
      return {};
  }
  // Only formats with a Qt name get here; the RGB32 conversion means that even PNG files are
  // written without transparency.
  return PictureFileBytes(Picture.convertToFormat(QImage::Format_RGB32), qtFormat);
}

}  // namespace

bool SavePictureFile(const QImage& Picture, const std::string& Name, TPictureFormat Format,
                     const std::string& Failure) {
  // Encoding finishes before the replacing call starts, and that call's result is returned
  // unchanged.
  return ReplacePictureFileWith(Name, PictureFileBytesIn(Picture, Format), Failure);
}
