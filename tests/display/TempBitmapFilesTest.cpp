/*
 * Checks the 8-bit bitmap files that pictures are built in, the profile check and the image copy
 * helpers. The layout test writes a header through CreateDummyBitmapFile, adds the pixel rows
 * itself and reads the result back as raw bytes, through a Python script and through QImage. Other
 * tests cover refused files, the disk space check, and the folder made for a run and removed at
 * its end. The fixture resets the global program state and points the settings directory at a
 * temporary folder, so the files of each test stay inside it.
 */
#include "display/TempBitmapFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "display/ColorValue.h"
#include "display/Palettes.h"
#include "platform/BinaryIO.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"

namespace {

// Binary mode keeps line-end translation from changing the bytes. A file that cannot be opened
// gives an empty vector, which the caller's size check catches.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TempBitmapFilesTest : public ::testing::Test {
 protected:
  // The order matters: the reset comes before the settings directory and the palettes, which would
  // otherwise be set on state that is about to be replaced. A failed ASSERT here keeps the test
  // body from running.
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    ASSERT_TRUE(dir_.isValid());
    Dirs.SettingsDirectory = dir_.path().toStdString();
    CreateDefaultPalettes(false);
  }
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

  QTemporaryDir dir_;
  // Collects the prompts in shown, so tests can check the text and button of each message.
  ScopedScriptedPrompter prompter_;
};

// Width 5, height 3: rows of 8 bytes, 24 pixel bytes, 1102 bytes in all.
TEST_F(TempBitmapFilesTest, FileLayoutAndColoursAsAnIndependentReaderSeesThem) {
  // Rows are padded to a multiple of four bytes: 5 pixels take 8 bytes, while 8 pixels need no
  // padding.
  EXPECT_EQ(DummyBitmapStride(5), 8);
  EXPECT_EQ(DummyBitmapStride(8), 8);
  ProgramFonts.TextFont.Color = 0x00112233;
  LayerCodes.LayerColors[1] = 0x00A0B0C0;
  const std::string name = Path("dummy1.bmp");
  RecordFile f;
  // Starts out true so that the check below proves the call clears it.
  bool error = true;
  CreateDummyBitmapFile(24, 5, 3, f, name, error);
  ASSERT_FALSE(error);
  // The file is left positioned at the first pixel byte, so the rows can be written without a
  // seek.
  EXPECT_EQ(f.PositionBytes(), kDummyBitmapPixelOffset);
  // Bottom row first: the picture's top row holds 0, 64, 128, 156, 200.
  const uint8_t rows[3][8] = {{1, 1, 1, 1, 1, 0, 0, 0}, {2, 2, 2, 2, 2, 0, 0, 0}, {0, 64, 128, 156, 200, 0, 0, 0}};
  for (const auto& row : rows) ASSERT_TRUE(f.WriteBlock(row, 8));
  ASSERT_TRUE(f.Close());

  const std::vector<uint8_t> b = ReadBytes(name);
  // 14 bytes of file header, 40 of info header and 256 colours of 4 bytes make 1078; 3 rows of 8
  // bytes bring it to 1102.
  ASSERT_EQ(b.size(), 1102u);
  const uint8_t* p = b.data();
  EXPECT_EQ(le::getU16(p, 0), 0x4D42);
  EXPECT_EQ(le::getU32(p, 2), 1102u);
  EXPECT_EQ(le::getU32(p, 10), 1078u);
  EXPECT_EQ(le::getU32(p, 14), 40u);
  EXPECT_EQ(le::getI32(p, 18), 5);
  EXPECT_EQ(le::getI32(p, 22), 3);
  EXPECT_EQ(le::getU16(p, 26), 1);
  EXPECT_EQ(le::getU16(p, 28), 8);
  EXPECT_EQ(le::getU32(p, 34), 24u);
  EXPECT_EQ(le::getU32(p, 46), 256u);

  auto tableColor = [](int entry) {
    uint8_t r, g, b;
    DisplayColorTableColor(entry, r, g, b);
    return QColor(r, g, b);
  };
  // Value v shows table entry v + 1: palette colours, the text font's colour,
  // pick colour 1 and pick colour 45.
  const struct Want {
    // The two pick colours fix the offset: colour 1 is shown by value 156 and colour 45 by value
    // 200, so both sit 155 above their number. The hex parts appear reversed in QColor because a
    // colour value keeps red in its lowest byte: 0x00112233 is red 0x33, green 0x22, blue 0x11.
    int value;
    QColor color;
  } wants[] = {{0, tableColor(1)}, {64, tableColor(65)}, {128, QColor(0x33, 0x22, 0x11)},
               {156, QColor(0xC0, 0xB0, 0xA0)}, {200, ColorValueToQColor(LayerCodes.LayerColors[45])}};

  const ScriptResult script = RunTestScript("bmp_pixels.py", {name});
  ASSERT_EQ(script.exitCode, 0) << script.output;
  std::istringstream out(script.output);
  std::string word, mode, format;
  int w = 0, h = 0;
  out >> word >> w >> h >> mode >> format;
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(mode, "P");
  EXPECT_EQ(format, "BMP");
  int x, y, pr, pg, pb;
  while (out >> x >> y >> pr >> pg >> pb) {
    // Only the top row holds the five test values; x then serves directly as the index into wants.
    if (y != 0) continue;
    EXPECT_EQ(QColor(pr, pg, pb), wants[x].color) << "value " << wants[x].value;
  }

  const QImage q(QString::fromStdString(name), "BMP");
  ASSERT_FALSE(q.isNull());
  EXPECT_EQ(q.size(), QSize(5, 3));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(q.pixelColor(i, 0), wants[i].color) << i;
  // The row written first, filled with 1, must come out as the bottom row of the picture.
  EXPECT_EQ(q.pixelIndex(0, 2), 1);
}

TEST_F(TempBitmapFilesTest, DiskSpaceIsCheckedOnlyWhenAsked) {
  ScopedFakeSystemInfo machine;
  // Far less than the 100000 pixel bytes asked for, yet the first call succeeds because the check
  // is off after a reset and free space is not even queried.
  machine->free = 4096;
  RecordFile f;
  bool error = false;
  CreateDummyBitmapFile(100000, 500, 200, f, Path("dummy1.bmp"), error);
  EXPECT_FALSE(error);
  EXPECT_EQ(machine->freeSpaceQueries, 0);
  f.Close();

  GlobalSettings.CheckDiskSpaceSetting = 1;
  RecordFile g;
  // The same request now fails. The flag was still false from the first call, so this call must
  // set it, and no file may be left behind.
  CreateDummyBitmapFile(100000, 500, 200, g, Path("dummy2.bmp"), error);
  EXPECT_TRUE(error);
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text,
            "not enough space on disk " + dir_.path().toStdString() + " required space: 105 kbyte");
  EXPECT_EQ(prompter_->shown[0].button, PromptButton::Abort);
  EXPECT_FALSE(std::filesystem::exists(Path("dummy2.bmp")));
}

TEST_F(TempBitmapFilesTest, RefusedFiles) {
  struct Case {
    // A folder that does not exist, a negative size, and a size of 2^32 that the 32-bit size
    // fields of a bitmap header cannot hold. Each must give the same message and leave the file
    // closed.
    std::string name;
    int64_t pixelBytes;
  } cases[] = {{Path("missing/dummy1.bmp"), 24}, {Path("dummy1.bmp"), -1}, {Path("dummy1.bmp"), int64_t(1) << 32}};
  for (const Case& c : cases) {
    prompter_->clear();
    RecordFile f;
    bool error = false;
    CreateDummyBitmapFile(c.pixelBytes, 5, 3, f, c.name, error);
    EXPECT_TRUE(error) << c.pixelBytes;
    EXPECT_TRUE(prompter_->sawText("error during opening dummy bitmap file " + c.name)) << c.pixelBytes;
    EXPECT_FALSE(f.IsOpen());
  }
}

TEST_F(TempBitmapFilesTest, BlankBitmapIsZeroAmplitudeInAFolderOfThisRun) {
  QImage bitmap;
  CreateBlankBitmap(5, 3, bitmap);
  EXPECT_FALSE(Flags.EditStepError);
  ASSERT_EQ(bitmap.size(), QSize(5, 3));
  uint8_t r, g, b;
  // Entry 65 is the colour that pixel value 64 shows, since value v shows entry v + 1.
  DisplayColorTableColor(65, r, g, b);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(bitmap.pixelColor(x, y), QColor(r, g, b));

  const std::filesystem::path file = TemporaryBitmapFilePath("dummy.bmp");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(file.filename(), "dummy.bmp");
  // The file lies exactly one folder below the settings directory, and the numbered files share
  // that folder.
  EXPECT_EQ(file.parent_path().parent_path(), std::filesystem::path(Dirs.SettingsDirectory));
  EXPECT_NE(file.parent_path(), std::filesystem::path(Dirs.SettingsDirectory));
  EXPECT_EQ(std::filesystem::path(DummyBitmapFileName(3)).filename(), "dummy3.bmp");
  EXPECT_EQ(std::filesystem::path(DummyBitmapFileName(3)).parent_path(), file.parent_path());
}

// The run's folder removed while the program runs (a cleaner of the
// temporary folder): the next picture makes it again instead of failing.
TEST_F(TempBitmapFilesTest, AFolderRemovedWhileTheProgramRunsIsMadeAgain) {
  QImage bitmap;
  CreateBlankBitmap(5, 3, bitmap);
  const std::filesystem::path first = TemporaryBitmapFilePath("dummy.bmp");
  ASSERT_TRUE(std::filesystem::exists(first));
  std::filesystem::remove_all(first.parent_path());
  CreateBlankBitmap(5, 3, bitmap);
  EXPECT_FALSE(Flags.EditStepError);
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown[0].text;
  EXPECT_TRUE(std::filesystem::exists(TemporaryBitmapFilePath("dummy.bmp")));
}

TEST_F(TempBitmapFilesTest, FilesOfARunAreGoneWhenItEnds) {
  // EXPECT_EXIT runs its block in a child process whose variables are lost, so the path comes back
  // through this file. The child exits with 0 only if the bitmap existed while it ran; its absence
  // afterwards is therefore the work of the cleanup at exit. std::exit is needed because it runs
  // exit handlers and static destructors.
  const std::string record = Path("made.txt");
  EXPECT_EXIT(
      {
        QImage bitmap;
        CreateBlankBitmap(4, 4, bitmap);
        std::ofstream(record) << TemporaryBitmapFilePath("dummy.bmp");
        std::exit(std::filesystem::exists(TemporaryBitmapFilePath("dummy.bmp")) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  std::ifstream in(record);
  std::string made;
  std::getline(in, made);
  ASSERT_FALSE(made.empty());
  EXPECT_FALSE(std::filesystem::exists(made));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(made).parent_path()));
}

TEST_F(TempBitmapFilesTest, CheckProfileLoadedReportsTheFirstMissingPiece) {
  // The third case has both increments at zero but expects only the trace message, which fixes the
  // order: names first, then trace increment, then time increment.
  struct Case {
    std::string data, header;
    float dx, dt;
    const char* message;
  } cases[] = {
      {"", "A.PAR", 1, 1, "no profile loaded"},
      {"A.DAT", "", 1, 1, "no profile loaded"},
      {"A.DAT", "A.PAR", 0, 0, "traceincrement <= 0 in parameterfile A.PAR"},
      {"A.DAT", "A.PAR", 1, -1, "timeincrement <= 0 in parameterfile A.PAR"},
      {"A.DAT", "A.PAR", 1, 1, nullptr},
  };
  for (const Case& c : cases) {
    prompter_->clear();
    Files.HeaderFileName = c.header;
    Profile.TraceIncrement = c.dx;
    Profile.TimeIncrement = c.dt;
    // Starts as the opposite of the expected result, so the call has to write the flag in both
    // directions.
    bool error = !c.message;
    CheckProfileLoaded(error, c.data);
    EXPECT_EQ(error, c.message != nullptr);
    if (c.message) {
      ASSERT_EQ(prompter_->shown.size(), 1u);
      EXPECT_EQ(prompter_->shown[0].text, c.message);
      EXPECT_EQ(prompter_->shown[0].button, PromptButton::Abort);
    } else {
      EXPECT_TRUE(prompter_->shown.empty());
    }
  }
}

TEST(ImageCopies, RectangleIsClampedToTheSource) {
  QImage source(10, 10, QImage::Format_RGB32);
  source.fill(Qt::blue);
  QImage dest(20, 20, QImage::Format_RGB32);
  dest.fill(Qt::white);
  // The source ends at column and row 9, so blue reaches (9, 9) and (10, 10) stays white although
  // the destination goes on to 19.
  CopyImageRect(source, dest, TCopyMode::SrcCopy, 10, 10, 5, 5);
  EXPECT_EQ(dest.pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_EQ(dest.pixelColor(9, 9), QColor(Qt::blue));
  EXPECT_EQ(dest.pixelColor(10, 10), QColor(Qt::white));
  EXPECT_EQ(dest.pixelColor(4, 4), QColor(Qt::white));

  QImage mask(20, 20, QImage::Format_RGB32);
  mask.fill(QColor(0xFF, 0x00, 0xFF));
  CopyImageCanvas(mask, dest, TCopyMode::SrcAnd);
  // AND with white gives the mask colour itself; AND with blue keeps only the blue part, so (6, 6)
  // does not change.
  EXPECT_EQ(dest.pixelColor(0, 0), QColor(0xFF, 0x00, 0xFF));
  EXPECT_EQ(dest.pixelColor(6, 6), QColor(0x00, 0x00, 0xFF));

  QImage bitmap;
  // The target starts as a null image and must be created at the requested 8 x 7 size; (6, 6) lies
  // in its last row.
  CopyImageToBitmap(dest, bitmap, TCopyMode::SrcCopy, 8, 7);
  EXPECT_EQ(bitmap.size(), QSize(8, 7));
  EXPECT_EQ(bitmap.pixelColor(6, 6), QColor(0x00, 0x00, 0xFF));
}

}  // namespace
