// Pictures for map backgrounds and logos: PCX from our writer, from Pillow
// and made byte by byte, Windows metafiles written record by record and the
// first frame of AVI films made by ffmpeg, each compared pixel by pixel with
// the picture it holds; damaged files are refused with a reason.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <filesystem>
#include <optional>
#include <vector>

#include "display/PcxImage.h"
#include "display/PictureReader.h"
#include "support/PictureFixtures.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

// Many colours, an odd width (padded rows) and distinct corners.
QImage Colourful() {
  // Red climbs to 200 and green to 216 without wrapping, while x * y reaches 3600 and wraps at
  // 256, so neighbouring pixels seldom repeat a byte.
  QImage image(101, 37, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 2, y * 6, (x * y) % 256));
  // The temporary painter is destroyed at the end of this statement, so painting is finished
  // before the image is returned. The flat block covers columns 20 to 59 of rows 5 to 24 and gives
  // run-length coding long repeats to work on.
  QPainter(&image).fillRect(20, 5, 40, 20, QColor(0, 0, 160));
  return image;
}

// A PCX file: the 128-byte header, the rows as given (run-length encoded
// when Encoded) and what follows them.
QByteArray Pcx(int bits, int planes, int width, int height, int bytesPerLine, const std::vector<QRgb>& headerPalette,
               const QByteArray& rows, bool encoded = true) {
  // Header bytes that are not set below stay zero, among them the left and top corner.
  QByteArray b(128, '\0');
  // Sixteen-bit values go low byte first: 300 is stored as 0x2C, 0x01.
  auto put16 = [&](int at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
  };
  b[0] = 0x0A;
  b[1] = 5;
  b[2] = encoded ? 1 : 0;
  b[3] = char(bits);
  // The format stores the last column and row, not the size. A width of 65535 is therefore written
  // as 65534 and still fits sixteen bits.
  put16(8, width - 1);
  put16(10, height - 1);
  for (size_t i = 0; i < headerPalette.size(); ++i) {
    // Three bytes per colour from byte 16 on, so sixteen colours end at byte 63. A longer palette
    // would run into the fields behind it.
    b[16 + 3 * int(i)] = char(qRed(headerPalette[i]));
    b[17 + 3 * int(i)] = char(qGreen(headerPalette[i]));
    b[18 + 3 * int(i)] = char(qBlue(headerPalette[i]));
  }
  b[65] = char(planes);
  put16(66, bytesPerLine);
  return b + rows;
}

// Every byte a literal; bytes from 0xC0 on need a run of one.
QByteArray Literals(const std::vector<int>& bytes) {
  QByteArray out;
  for (int v : bytes) {
    // A byte with its two top bits set is read as a run count held in the low six bits. 0xF0
    // therefore goes out as 0xC1 0xF0, a run of one.
    if (v >= 0xC0) out.append(char(0xC1));
    out.append(char(v));
  }
  return out;
}

// The same values without run markers, for a file whose header says it is not encoded.
QByteArray Raw(const std::vector<int>& bytes) {
  QByteArray out;
  for (int v : bytes) out.append(char(v));
  return out;
}

// Index i lands in column i % width of row i / width, so with a width of 8 index 9 is column 1 of
// row 1. The list must hold at least width * height colours.
QImage Pixels(int width, int height, const std::vector<QRgb>& rowMajor) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int i = 0; i < width * height; ++i) image.setPixel(i % width, i / width, rowMajor[size_t(i)]);
  return image;
}

// The folder name is chosen when the fixture is constructed, the folder is made in SetUp and it is
// removed with its contents in TearDown, so no test sees the pictures of another.
class PictureReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // The local QFile closes when the function returns, so the bytes are on disk before a caller
  // reads the path. EXPECT is used for the open because ASSERT cannot stand in a function that
  // returns a value.
  fs::path Write(const std::string& name, const QByteArray& bytes) {
    const fs::path file = folder_ / name;
    QFile f(QString::fromStdString(file.string()));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return file;
  }
  fs::path folder_ = UniqueTempPath("pictures");
};

}  // namespace

TEST_F(PictureReaderTest, PcxOfOurWriterAndOfPillowReadsBackPixelForPixel) {
  const QImage source = Colourful();
  const fs::path png = folder_ / "source.png";
  // PNG is lossless, so the script starts from exactly the pixels of the source.
  ASSERT_TRUE(source.save(QString::fromStdString(png.string()), "PNG"));
  // Pillow's kinds: one bit, grey and 256 colours behind the rows, three planes.
  for (const char* mode : {"ours", "1", "L", "P", "RGB"}) {
    SCOPED_TRACE(mode);
    const fs::path pcx = folder_ / (std::string("kind_") + mode + ".PCX");
    QImage expected = source;
    if (std::string(mode) == "ours") {
      // The file is closed at the end of this block, ahead of the read below.
      QFile out(QString::fromStdString(pcx.string()));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      ASSERT_GT(out.write(PcxFileBytes(source)), 0);
    } else {
      const fs::path want = folder_ / (std::string("want_") + mode + ".png");
      const ScriptResult r = RunTestScript("pcx_write.py", {png.string(), mode, pcx.string(), want.string()});
      ASSERT_EQ(r.exitCode, 0) << r.output;
      // One bit or grey cannot hold the source's colours, so these kinds are compared with the
      // picture the script saved for the mode.
      expected = QImage(QString::fromStdString(want.string()));
    }
    std::string error;
    const QImage got = ReadPictureFile(pcx.string(), error);
    ASSERT_FALSE(got.isNull()) << error;
    EXPECT_EQ(DifferingPixels(got, expected, 0, 0), 0);
  }
}

TEST_F(PictureReaderTest, PcxKindsMadeByteByByteAndDamagedFiles) {
  // 16 colours in four one-bit planes, and grey without a palette whose one
  // run crosses into the second row.
  std::vector<QRgb> ega;
  for (int i = 0; i < 16; ++i) ega.push_back(qRgb(i * 16, 255 - i * 16, i * 8));
  std::vector<int> planes;
  for (int row = 0; row < 2; ++row)
    for (int p = 0; p < 4; ++p) {
      int byte = 0;
      // The pixel's palette number is row * 8 + x; bit p of it goes to plane p, with the leftmost
      // pixel in the top bit. Plane 0 of row 0 becomes 0x55, and plane 3 of row 1 becomes 0xFF,
      // which also exercises the escape in Literals.
      for (int x = 0; x < 8; ++x) byte |= (((row * 8 + x) >> p) & 1) << (7 - x);
      planes.push_back(byte);
    }
  // The palette numbers run from 0 to 15 over the two rows, so the expected pixels are the palette
  // in order.
  std::vector<QRgb> egaPixels(ega.begin(), ega.end());
  // 0xC8 is a run of eight, which fills both rows of four pixels with the value 7.
  const QByteArray greyRun = QByteArray(1, char(0xC8)) + QByteArray(1, char(7));
  struct Case {
    const char* name;
    QByteArray bytes;
    // Without an expected picture the file must be refused, and the error must contain the text in
    // the next field.
    std::optional<QImage> expected;
    const char* error;
  };
  // Each damaged file is meant to fail for one reason. TWO.PCX has all 4 * 2 * 4 = 32 bytes it
  // needs, so only its plane count is left to refuse; NARROW.PCX has eight bytes for eight pixels,
  // but its header gives a row only four.
  const std::vector<Case> cases = {
      {"EGA.PCX", Pcx(1, 4, 8, 2, 1, ega, Literals(planes)), Pixels(8, 2, egaPixels), ""},
      {"EGA_RAW.PCX", Pcx(1, 4, 8, 2, 1, ega, Raw(planes), false), Pixels(8, 2, egaPixels), ""},
      {"GREY.PCX", Pcx(8, 1, 4, 2, 4, {}, greyRun), Pixels(4, 2, std::vector<QRgb>(8, qRgb(7, 7, 7))), ""},
      {"SHORT.PCX", Pcx(8, 3, 100, 100, 100, {}, QByteArray(10, '\1')), std::nullopt, "shorter"},
      {"HUGE.PCX", Pcx(1, 1, 65535, 65535, 8192, {}, QByteArray(64, '\1')), std::nullopt, "too large"},
      {"TWO.PCX", Pcx(8, 2, 4, 4, 4, {}, QByteArray(32, '\1')), std::nullopt, "not read"},
      {"NARROW.PCX", Pcx(8, 1, 8, 1, 4, {}, QByteArray(8, '\1')), std::nullopt, "shorter than the picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const QImage got = ReadPictureFile(Write(c.name, c.bytes).string(), error);
    if (c.expected) {
      ASSERT_FALSE(got.isNull()) << error;
      EXPECT_EQ(DifferingPixels(got, *c.expected, 0, 0), 0);
    } else {
      EXPECT_TRUE(got.isNull());
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST_F(PictureReaderTest, MetafilesAreDrawnAtTheirOwnSize) {
  const QImage expected = QuartersPicture();
  // One name is in capitals and one in small letters, so the extension has to be recognised either
  // way.
  for (const auto& [name, bytes] : {std::pair{"Q.WMF", QuartersWmf()}, std::pair{"q.emf", QuartersEmf()}}) {
    SCOPED_TRACE(name);
    std::string error;
    const QImage got = ReadPictureFile(Write(name, bytes).string(), error);
    ASSERT_FALSE(got.isNull()) << error;
    EXPECT_EQ(got.size(), expected.size());
    // Drawn shapes are compared with a margin of 1 and a tolerance of 8, the same two arguments
    // the film test takes from its table.
    EXPECT_EQ(DifferingPixels(got, expected, 1, 8), 0);
  }
}

TEST_F(PictureReaderTest, AnAviFilmGivesItsFirstFrame) {
  // The later frames are plain black and white, so returning any frame but the first fails the
  // comparison.
  QImage black(100, 50, QImage::Format_RGB32), white(100, 50, QImage::Format_RGB32);
  black.fill(Qt::black);
  white.fill(Qt::white);
  struct Case {
    const char* name;
    std::vector<std::string> codec;
    // Lossless film must match exactly. The lossy codecs get some room, and the mpeg4 film gets
    // the most because yuv420p also halves the colour resolution in both directions.
    int margin, tolerance;
  };
  const std::vector<Case> cases = {
      {"lossless.avi", {"-c:v", "ffv1", "-pix_fmt", "bgr0"}, 0, 0},
      {"mjpeg.AVI", {"-c:v", "mjpeg", "-pix_fmt", "yuvj444p", "-q:v", "2"}, 3, 24},
      {"mpeg4.avi", {"-c:v", "mpeg4", "-pix_fmt", "yuv420p", "-q:v", "2"}, 4, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path film = folder_ / c.name;
    std::string output;
    ASSERT_TRUE(WriteAviFilm({QuartersPicture(), black, white}, c.codec, film, output)) << output;
    std::string error;
    const QImage got = ReadPictureFile(film.string(), error);
    ASSERT_FALSE(got.isNull()) << error;
    EXPECT_EQ(DifferingPixels(got, QuartersPicture(), c.margin, c.tolerance), 0);
  }
}

TEST_F(PictureReaderTest, UnreadableFilesAreRefusedWithAReason) {
  const QByteArray emf = QuartersEmf();
  // The byte arrays with embedded zeros are given explicit lengths, since a plain C string would
  // end at the first zero.
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"text.png", "no picture at all"},
      {"junk.avi", QByteArray("RIFF\x10\0\0\0AVI LIST", 16) + QByteArray(40, '\x7f')},
      {"cut.emf", emf.left(60)},
      {"junk.wmf", QByteArray("\x01\0\x09\0\0\x03", 6) + QByteArray(30, '\xff')},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_TRUE(ReadPictureFile(Write(name, bytes).string(), error).isNull());
    // The wording is left open here; only an empty reason fails.
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_TRUE(ReadPictureFile((folder_ / "missing.pcx").string(), error).isNull());
  EXPECT_FALSE(error.empty());
}
