// Captured pictures in every format of the save dialog; Pillow reads each
// file back.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "output/PictureFiles.h"
#include "platform/Prompter.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

// A picture with distinct corners, an odd width (row padding) and, when
// Colourful, far more than 256 colours.
QImage TestPicture(bool Colourful) {
  // At 24 bits a row holds 101 * 3 = 303 bytes, which a format with 4-byte alignment pads to 304;
  // a coder that forgets the padding shears the picture and loses the corners.
  QImage image(101, 37, QImage::Format_RGB32);
  // x * 2 ends at 200 and y * 6 at 216, so just the product, up to 3600, needs the modulo to stay
  // a byte.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, Colourful ? qRgb(x * 2, y * 6, (x * y) % 256) : qRgb(255, 255, 255));
  // The plain picture ends up with six colours, few enough for a palette to hold exactly. The
  // inner block also ends the painter before setPixel and the return touch the image.
  if (!Colourful) {
    QPainter p(&image);
    p.fillRect(20, 5, 40, 20, QColor(0, 0, 160));
  }
  // The corners are set last, so they replace whatever the fill left there in both variants.
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(100, 0, qRgb(0, 255, 0));
  image.setPixel(0, 36, qRgb(0, 0, 255));
  image.setPixel(100, 36, qRgb(0, 0, 0));
  return image;
}

// Takes the script's entire output as one JSON object. A bad exit code is recorded without
// stopping the test, and output that does not parse gives an empty object.
QJsonObject PillowReads(const fs::path& file) {
  const ScriptResult r = RunTestScript("bitmap_check.py", {file.string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
}

// A missing corner gives an empty vector, which differs from every expected triple, so the
// comparison fails.
std::vector<int> Corner(const QJsonObject& r, const char* which) {
  std::vector<int> c;
  for (const QJsonValue& v : r["corners"].toObject()[which].toArray()) c.push_back(v.toInt());
  return c;
}

class PictureFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    fs::create_directories(folder_);
  }
  // Runs also when an ASSERT ends the test body early, so the pictures do not outlive a failed
  // test.
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_ = UniqueTempPath("pictures");
};

TEST_F(PictureFilesTest, EveryFormatOpensWithItsSizeAndCorners) {
  struct Case {
    const char* name;
    bool os2;
    TPictureFormat format;
    const char* pillowFormat;
    bool lossless;
  };
  // The upper-case extension checks that letter case is ignored, and the two .bmp names differ
  // just by the os2 flag. JPEG may shift colours, so its corners are not compared.
  const std::vector<Case> cases = {
      {"a.jpg", false, TPictureFormat::Jpeg, "JPEG", false}, {"a.GIF", false, TPictureFormat::Gif, "GIF", true},
      {"a.tif", false, TPictureFormat::Tiff, "TIFF", true},  {"a.pcx", false, TPictureFormat::Pcx, "PCX", true},
      {"a.png", false, TPictureFormat::Png, "PNG", true},    {"w.bmp", false, TPictureFormat::WindowsBmp, "BMP", true},
      {"o.bmp", true, TPictureFormat::Os2Bmp, "BMP", true},
  };
  const QImage picture = TestPicture(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PictureFormatFor(c.name, c.os2), c.format);
    const fs::path file = folder_ / c.name;
    ASSERT_TRUE(SavePictureFile(picture, file.string(), c.format, "error during writing "));
    const QJsonObject r = PillowReads(file);
    EXPECT_EQ(r["format"].toString().toStdString(), c.pillowFormat);
    EXPECT_EQ(r["size"].toArray()[0].toInt(), 101);
    EXPECT_EQ(r["size"].toArray()[1].toInt(), 37);
    if (c.lossless) {
      EXPECT_EQ(Corner(r, "tl"), (std::vector<int>{255, 0, 0}));
      EXPECT_EQ(Corner(r, "tr"), (std::vector<int>{0, 255, 0}));
      EXPECT_EQ(Corner(r, "bl"), (std::vector<int>{0, 0, 255}));
      EXPECT_EQ(Corner(r, "br"), (std::vector<int>{0, 0, 0}));
    }
  }
  // The OS/2 bitmap carries the 12-byte core header, the Windows one its own.
  const auto headerSize = [&](const char* name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    // A bitmap's info header follows the 14-byte file header and starts with its own size, low
    // byte first. Byte 14 alone is enough for sizes below 256. A short or absent file gives -1,
    // which fails both checks.
    return b.size() > 18 ? int(b[14]) : -1;
  };
  EXPECT_EQ(headerSize("o.bmp"), 12);
  EXPECT_GE(headerSize("w.bmp"), 40);
  EXPECT_EQ(PictureFormatFor("a.xyz", false), TPictureFormat::Unknown);
  ScopedScriptedPrompter prompter;
  // The parent folder does not exist, so the save has to return false, show the given text
  // directly followed by the path, and leave the folder uncreated.
  const fs::path missing = folder_ / "missing" / "a.gif";
  EXPECT_FALSE(SavePictureFile(picture, missing.string(), TPictureFormat::Gif, "error during writing "));
  EXPECT_TRUE(prompter->sawText("error during writing " + missing.string()));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  // Nothing but the pictures is left in the folder.
  size_t files = 0;
  // Seven files are expected, one per case; an extra file left by a save or by the script would
  // raise the count.
  for (const auto& e : fs::directory_iterator(folder_)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, cases.size());
}

// Many colours and a long picture run the GIF coder through code widening
// and dictionary resets; Pillow decodes the whole picture.
TEST_F(PictureFilesTest, GifOfManyColoursDecodesWhole) {
  // The default scaling ignores the aspect ratio, so 101 x 37 becomes exactly 640 x 480.
  QImage picture = TestPicture(true).scaled(640, 480);
  const fs::path file = folder_ / "many.gif";
  ASSERT_TRUE(SavePictureFile(picture, file.string(), TPictureFormat::Gif, "error during writing "));
  const ScriptResult r = RunTestScript("gif_oracle.py", {file.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The decoded indices, through the file's palette, against the picture
  // quantised the same way.
  const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
  const QImage expected = indexed.convertToFormat(QImage::Format_RGB888);
  // The first line of the script's output names a file with the raw RGB bytes. If it cannot be
  // opened the vector stays empty, and the size check stops the test before the loop reads past
  // its end.
  std::ifstream in(r.output.substr(0, r.output.find('\n')), std::ios::binary);
  std::vector<unsigned char> rgb((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(rgb.size(), size_t(640 * 480 * 3));
  int differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Rows follow each other without padding: pixel (0, 1) starts at byte 640 * 3 = 1920.
      const unsigned char* p = rgb.data() + (size_t(y) * 640 + size_t(x)) * 3;
      const QRgb e = expected.pixel(x, y);
      if (p[0] != qRed(e) || p[1] != qGreen(e) || p[2] != qBlue(e)) ++differing;
    }
  EXPECT_EQ(differing, 0);
}

}  // namespace
