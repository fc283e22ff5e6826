/*
 * Makes one picture of three rectangles as pixels, as a WMF and as an EMF, all from the same
 * table, so a decoder's result can be held against the painted image. The metafile builders append
 * little-endian fields to a byte buffer and work out sizes, counts and the checksum from what they
 * wrote. Films go through numbered PNG frames to ffmpeg, and the pixel comparison allows for
 * smoothed edges and small colour shifts.
 */
#include "support/PictureFixtures.h"

#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Right and bottom lie just outside the area: left 50 and right 100 fill columns 50 to 99. The
// metafiles take these numbers as they are, while QRect counts its corner point in, so
// QuartersPicture subtracts 1.
struct Rect {
  int left, top, right, bottom;
  QRgb colour;
};
// Drawn in this order.
const Rect kQuarters[] = {{0, 0, 50, 50, qRgb(255, 0, 0)}, {50, 0, 100, 50, qRgb(0, 0, 255)},
                          {0, 0, 25, 25, qRgb(0, 255, 0)}};

// A COLORREF: red, green, blue, 0.
uint32_t ColorRef(QRgb c) { return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16; }

// A growing buffer that stores numbers low byte first on any machine. PutU32 overwrites four bytes
// already appended, for totals known only at the end.
class Bytes {
 public:
  void U16(int v) {
    b_.append(char(v & 0xFF));
    b_.append(char((v >> 8) & 0xFF));
  }
  void U32(uint32_t v) {
    U16(int(v & 0xFFFF));
    U16(int(v >> 16));
  }
  void PutU32(int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b_[at + i] = char((v >> (8 * i)) & 0xFF);
  }
  int Size() const { return int(b_.size()); }
  const QByteArray& Data() const { return b_; }

 private:
  QByteArray b_;
};

}  // namespace

QImage QuartersPicture() {
  QImage image(100, 50, QImage::Format_RGB32);
  QPainter p(&image);
  for (const Rect& r : kQuarters) p.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), r.colour);
  return image;
}

QByteArray QuartersWmf() {
  Bytes placeable;
  placeable.U32(0x9AC6CDD7u);
  placeable.U16(0);  // handle
  for (int v : {0, 0, 100, 50}) placeable.U16(v);
  placeable.U16(96);  // units per inch
  placeable.U32(0);
  int checksum = 0;
  // The checksum is the XOR of the ten 16-bit words before it, so it has to come after all of
  // them. The casts keep a byte above 127 from being sign-extended.
  for (int i = 0; i < 20; i += 2)
    checksum ^= uint8_t(placeable.Data()[i]) | uint8_t(placeable.Data()[i + 1]) << 8;
  placeable.U16(checksum);

  // Records: size in 16-bit words, function, parameters.
  Bytes records;
  int maxRecord = 0;
  // The size counts the record's own three leading words, two for the size and one for the
  // function: a RECTANGLE with four parameters is 7 words. The largest record, the pen with 8,
  // goes into the file header.
  auto record = [&](int function, std::initializer_list<int> words) {
    const int size = 3 + int(words.size());
    maxRecord = std::max(maxRecord, size);
    records.U32(uint32_t(size));
    records.U16(function);
    for (int w : words) records.U16(w);
  };
  record(0x020B, {0, 0});    // SETWINDOWORG y, x
  record(0x020C, {50, 100});  // SETWINDOWEXT y, x
  record(0x02FA, {5, 0, 0, 0, 0});  // CREATEPENINDIRECT: null pen
  record(0x012D, {0});              // SELECTOBJECT
  // Objects are numbered in the order they are created. The pen took 0, the brushes take 1 to 3,
  // and the 4 left after the loop is the object count the header needs.
  int object = 1;
  for (const Rect& r : kQuarters) {
    const uint32_t c = ColorRef(r.colour);
    // The colour is split into its low and high word: green is 0xFF00 and then 0.
    record(0x02FC, {0, int(c & 0xFFFF), int(c >> 16), 0});  // CREATEBRUSHINDIRECT: solid
    record(0x012D, {object++});
    record(0x041B, {r.bottom, r.right, r.top, r.left});  // RECTANGLE
  }
  record(0x0000, {});  // EOF

  Bytes header;
  header.U16(1);       // in memory
  header.U16(9);       // header words
  header.U16(0x0300);  // version
  // The length is in 16-bit words and leaves out the 22 placeable bytes in front. The header is
  // built last because it needs the records' length, object count and largest size.
  header.U32(uint32_t(9 + records.Size() / 2));
  header.U16(object);  // objects
  header.U32(uint32_t(maxRecord));
  header.U16(0);
  return placeable.Data() + header.Data() + records.Data();
}

QByteArray QuartersEmf() {
  Bytes e;
  e.U32(1);   // EMR_HEADER
  e.U32(88);  // its size
  // The bounds include their last pixel, hence 99 and 49 for 100 x 50.
  for (int v : {0, 0, 99, 49}) e.U32(uint32_t(v));      // bounds, device pixels
  for (int v : {0, 0, 2645, 1322}) e.U32(uint32_t(v));  // frame, 0.01 mm at 96 dpi
  e.U32(0x464D4520u);                                   // " EMF"
  e.U32(0x10000);
  e.U32(0);  // bytes, set below
  e.U32(0);  // records, set below
  e.U16(5);  // handles: the pen, three brushes and the reserved 0
  e.U16(0);
  for (int i = 0; i < 3; ++i) e.U32(0);  // description and palette
  // The reference device in pixels and millimetres: 1024 pixels on 271 mm is about 96 dpi, in
  // keeping with the frame above.
  for (int v : {1024, 768, 271, 203}) e.U32(uint32_t(v));
  // Starts at 1 because the header is itself a record and is not written through the lambda below.
  int records = 1;
  auto record = [&](int type, std::initializer_list<uint32_t> values) {
    e.U32(uint32_t(type));
    e.U32(uint32_t(8 + 4 * values.size()));
    for (uint32_t v : values) e.U32(v);
    ++records;
  };
  record(38, {1, 5, 0, 0, 0});  // CREATEPEN 1: null pen
  record(37, {1});              // SELECTOBJECT
  uint32_t object = 2;
  for (const Rect& r : kQuarters) {
    record(39, {object, 0, ColorRef(r.colour), 0});  // CREATEBRUSHINDIRECT: solid
    record(37, {object++});
    record(43, {uint32_t(r.left), uint32_t(r.top), uint32_t(r.right), uint32_t(r.bottom)});  // RECTANGLE
  }
  // The last value repeats this record's own size, 8 + 3 * 4 = 20 bytes.
  record(14, {0, 16, 20});  // EOF
  // Offsets 48 and 52 are the two fields left 0 in the header; any field added before them would
  // move both.
  e.PutU32(48, uint32_t(e.Size()));
  e.PutU32(52, uint32_t(records));
  return e.Data();
}

bool WriteAviFilm(const std::vector<QImage>& Frames, const std::vector<std::string>& CodecArgs,
                  const std::filesystem::path& File, std::string& Output) {
  const std::filesystem::path folder = File.parent_path();
  const std::string stem = File.stem().string();
  for (size_t i = 0; i < Frames.size(); ++i) {
    const std::filesystem::path frame = folder / (stem + "_frame" + std::to_string(i + 1) + ".png");
    if (!Frames[i].save(QString::fromStdString(frame.string()), "PNG")) {
      Output = "cannot write " + frame.string();
      return false;
    }
  }
  // The codec arguments must stand between the input and the output file, since ffmpeg applies
  // options to the file that follows them. The frame numbers start at 1 and carry no leading
  // zeros, as %d expects.
  QStringList args{"-v", "error", "-y", "-framerate", "5", "-i",
                   QString::fromStdString((folder / (stem + "_frame%d.png")).string())};
  for (const std::string& a : CodecArgs) args << QString::fromStdString(a);
  args << QString::fromStdString(File.string());
  QProcess ffmpeg;
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  ffmpeg.start("ffmpeg", args);
  if (!ffmpeg.waitForStarted(10000)) {
    Output = "cannot start ffmpeg";
    return false;
  }
  ffmpeg.waitForFinished(120000);
  Output = ffmpeg.readAll().toStdString();
  return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

int DifferingPixels(const QImage& Got, const QImage& Want, int Margin, int Tolerance) {
  if (Got.size() != Want.size()) return Want.width() * Want.height();
  const QImage got = Got.convertToFormat(QImage::Format_RGB32), want = Want.convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  for (int y = 0; y < want.height(); ++y) {
    for (int x = 0; x < want.width(); ++x) {
      const QRgb w = want.pixel(x, y);
      // The picture's own border counts as an edge too.
      bool uniform = Margin == 0 || (x >= Margin && y >= Margin && x < want.width() - Margin &&
                                     y < want.height() - Margin);
      // Only Want decides which pixels count, so a wrong pixel in Got cannot excuse itself. With
      // Margin 1 the quarters picture skips columns 49 and 50 in the lower half, where red meets
      // blue. With Margin 0 every pixel is compared.
      for (int dy = -Margin; dy <= Margin && uniform; ++dy)
        for (int dx = -Margin; dx <= Margin && uniform; ++dx)
          if (want.valid(x + dx, y + dy) && want.pixel(x + dx, y + dy) != w) uniform = false;
      if (!uniform) continue;
      const QRgb g = got.pixel(x, y);
      if (std::abs(qRed(g) - qRed(w)) > Tolerance || std::abs(qGreen(g) - qGreen(w)) > Tolerance ||
          std::abs(qBlue(g) - qBlue(w)) > Tolerance)
        ++differing;
    }
  }
  return differing;
}
