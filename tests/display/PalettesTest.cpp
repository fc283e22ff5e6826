/*
 * Checks the built-in palettes, the palette file format and the application palette made from the
 * live colour table. Most tests build or load palettes into the global Palettes and then compare
 * the list, the active number in Plot or the bytes on disk. In the file, a palette is a name line,
 * a number line and 129 colour lines. Loading reports through its error argument and falls back to
 * the built-in palettes when not even the first palette is complete. The fixture creates no
 * palettes itself, so a test either creates them or relies on that fallback.
 */
#include "display/Palettes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"

namespace {

// Without binary mode, a platform that translates line ends would hide whether the file really
// contains \r\n.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PalettesTest : public ::testing::Test {
 protected:
  // The directory is set after the reset, as it is part of the state being reset, and points to a
  // temporary place so that no real PALETTE.FIL is touched.
  void SetUp() override {
    ResetProgramState();
    ASSERT_TRUE(dir_.isValid());
    Dirs.SettingsDirectory = dir_.path().toStdString();
  }
  std::string path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  // A palette file of `count` palettes, the last one cut after `lastLines` colour lines.
  void writePalettes(const std::string& file, int count, int lastLines = 129) {
    std::ofstream out(file, std::ios::binary);
    for (int p = 1; p <= count; ++p) {
      // The number differs from the position on purpose: palette 2 carries 102, so a loader that
      // numbered palettes by position would be noticed.
      out << "Pal" << p << "\r\n" << p + 100 << "\r\n";
      const int lines = p == count ? lastLines : 129;
      for (int i = 0; i < lines; ++i) out << " " << p << " " << i << " " << (i + p) % 256 << "\r\n";
    }
  }
  QTemporaryDir dir_;
};

TEST_F(PalettesTest, BuiltInPalettesMatchAnIndependentComputation) {
  CreateDefaultPalettes(true);
  ASSERT_TRUE(std::filesystem::exists(path("PALETTE.FIL")));
  // The script judges the written file, so this covers the colour values and the writer together;
  // its output explains a failure.
  ScriptResult r = RunTestScript("default_palettes.py", {path("PALETTE.FIL")});
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(PalettesTest, BuiltInPaletteValues) {
  CreateDefaultPalettes(false);
  const auto& list = Palettes.PaletteList;
  EXPECT_EQ(Palettes.PaletteCount, 6);
  EXPECT_EQ(Plot.ColorPaletteNumber, 3);
  const char* names[] = {"Rainbow1", "Rainbow2", "Gray1", "Gray2", "Gray3", "BlueGrayRed"};
  for (int p = 1; p <= 6; ++p) {
    EXPECT_EQ(list[p].Name, names[p - 1]);
    EXPECT_EQ(list[p].Number, p);
  }
  // Blue climbs by 10.5 per entry, (252 - 168) / 8, and halves go to the even number: 178.5
  // becomes 178 but 199.5 becomes 200. Always rounding up would fail at the second value.
  const int blue[] = {168, 178, 189, 200, 210, 220, 231, 242, 252};
  for (int i = 8; i <= 16; ++i) EXPECT_EQ(list[1].Blue[i], blue[i - 8]) << "Rainbow1 entry " << i;
  EXPECT_EQ(list[3].Red[127], 254);
  EXPECT_EQ(list[3].Red[128], 255);
  EXPECT_EQ(list[5].Green[1], 252);
  EXPECT_EQ(list[4].Blue[64], 255);
  EXPECT_EQ(list[2].Blue[0], 120);
  EXPECT_EQ(list[2].Blue[1], 125);

  SetDisplayColorTable(list[2].Red, list[2].Green, list[2].Blue);
  uint8_t r, g, b;
  DisplayColorTableColor(0, r, g, b);
  // Entry 0 of the palette has blue 120, but the table's entry 0 takes the colour of entry 1,
  // hence 125.
  EXPECT_EQ(b, 125);
  DisplayColorTableColor(128, r, g, b);
  EXPECT_EQ(int(r), list[2].Red[128]);
  EXPECT_EQ(Palettes.DisplayColorTable.Rows[TDisplayColorTable::Blue][1], 125);
}

TEST_F(PalettesTest, WrittenFileLayout) {
  CreateDefaultPalettes(false);
  Palettes.PaletteList[1].Red[8] = 40;
  Palettes.PaletteList[1].Green[8] = 40;
  Palettes.PaletteList[1].Blue[8] = 168;
  ASSERT_TRUE(WritePaletteFile(path("OUT.FIL")));
  const std::string text = ReadAll(path("OUT.FIL"));
  EXPECT_EQ(text.substr(0, 13), "Rainbow1\r\n1\r\n");
  // Each component is right-aligned in four columns, which keeps the numbers apart even with three
  // digits.
  EXPECT_NE(text.find("\r\n  40  40 168\r\n"), std::string::npos);
  // Each palette takes 2 + 129 = 131 lines, so six make 786.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6 * 131);
  EXPECT_FALSE(std::filesystem::exists(path("OUT.FIL.tmp")));

  // Read back unchanged.
  const auto before = Palettes.PaletteList;
  bool error = true;
  LoadPaletteFile(error, path("OUT.FIL"));
  EXPECT_FALSE(error);
  EXPECT_EQ(Palettes.PaletteCount, 6);
  for (int p = 1; p <= 6; ++p) {
    EXPECT_EQ(Palettes.PaletteList[p].Name, before[p].Name);
    EXPECT_EQ(Palettes.PaletteList[p].Red, before[p].Red);
    EXPECT_EQ(Palettes.PaletteList[p].Blue, before[p].Blue);
  }
}

TEST_F(PalettesTest, ReadingCountsCompletePalettesOnly) {
  struct Case {
    // The list stops at 50 palettes, and a last palette cut after 100 lines is dropped without an
    // error because complete ones come before it. The cases run on the same state, so each load
    // also has to replace the longer list before it.
    int palettes, lastLines, wantCount;
  } cases[] = {{51, 129, 50}, {3, 100, 2}, {2, 129, 2}, {1, 129, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.palettes) + " palettes, last with " + std::to_string(c.lastLines));
    writePalettes(path("IN.FIL"), c.palettes, c.lastLines);
    bool error = true;
    LoadPaletteFile(error, path("IN.FIL"));
    EXPECT_FALSE(error);
    EXPECT_EQ(Palettes.PaletteCount, c.wantCount);
    const TColorPaletteRecord& last = Palettes.PaletteList[c.wantCount];
    EXPECT_EQ(last.Name, "Pal" + std::to_string(c.wantCount));
    EXPECT_EQ(last.Number, c.wantCount + 100);
    EXPECT_EQ(last.Green[128], 128);
    // With 50 palettes kept, entry 128 of the last has blue 128 + 50 = 178.
    EXPECT_EQ(last.Blue[128], (128 + c.wantCount) % 256);
  }
}

TEST_F(PalettesTest, NamesLongerThanTwentyCharactersAreCut) {
  {
    std::ofstream out(path("IN.FIL"), std::ios::binary);
    // The number is read up to the first text after it, and the colour lines below have no
    // padding, so the reader cannot depend on fixed columns.
    out << "A palette name longer than twenty\r\n7 trailing\r\n";
    for (int i = 0; i < 129; ++i) out << "1 2 3\r\n";
  }
  bool error = true;
  LoadPaletteFile(error, path("IN.FIL"));
  EXPECT_FALSE(error);
  EXPECT_EQ(Palettes.PaletteList[1].Name, "A palette name longe");
  EXPECT_EQ(Palettes.PaletteList[1].Number, 7);
}

TEST_F(PalettesTest, AnIncompleteFirstPaletteIsAnErrorAndKeepsTheBuiltIns) {
  for (const std::string& content : {std::string(""), std::string("Broken\r\n12\r\n 1 2 3\r\n"),
                                     std::string("Broken\r\nnot a number\r\n")}) {
    SCOPED_TRACE(content);
    std::ofstream(path("PALETTE.FIL"), std::ios::binary | std::ios::trunc) << content;
    // The flag starts with the opposite of the expected value, so the call has to set it itself.
    bool error = false;
    LoadPaletteFile(error, path("PALETTE.FIL"));
    EXPECT_TRUE(error);
    EXPECT_EQ(Palettes.PaletteCount, 6);
    EXPECT_EQ(Palettes.PaletteList[1].Name, "Rainbow1");
    EXPECT_EQ(ReadAll(path("PALETTE.FIL")), content) << "the user's file is not replaced";
  }
}

TEST_F(PalettesTest, AMissingFileWritesDefaultsOnlyWhenPaletteFileIsAbsent) {
  bool error = false;
  // The built-in palettes are written out here because the settings directory has no PALETTE.FIL
  // yet. The load still counts as failed.
  LoadPaletteFile(error, path("PALETTE.FIL"));
  EXPECT_TRUE(error);
  EXPECT_EQ(Palettes.PaletteCount, 6);
  EXPECT_EQ(Plot.ColorPaletteNumber, 3);
  ASSERT_TRUE(std::filesystem::exists(path("PALETTE.FIL")));
  const std::string written = ReadAll(path("PALETTE.FIL"));
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 6 * 131);

  // Now PALETTE.FIL exists with two palettes. The same fallback happens in memory, but neither
  // this file nor the missing one may be written.
  writePalettes(path("PALETTE.FIL"), 2);
  const std::string userFile = ReadAll(path("PALETTE.FIL"));
  error = false;
  LoadPaletteFile(error, path("missing.fil"));
  EXPECT_TRUE(error);
  EXPECT_EQ(ReadAll(path("PALETTE.FIL")), userFile) << "a failed load elsewhere must not overwrite PALETTE.FIL";
  EXPECT_FALSE(std::filesystem::exists(path("missing.fil")));
}

TEST_F(PalettesTest, ApplicationPaletteFromTheDisplayColourTable) {
  CreateDefaultPalettes(false);
  SetDisplayColorTable(Palettes.PaletteList[1].Red, Palettes.PaletteList[1].Green, Palettes.PaletteList[1].Blue);
  // Entry 200 lies past the 129 entries of a stored palette. Finding it again at 210 shows that
  // the copy uses the longer table and not the palette record.
  Palettes.DisplayColorTable.Rows[TDisplayColorTable::Red][200] = 77;
  TDIBSurface surface(4, 4);
  std::unique_ptr<TPalette> app;
  CreateAppPalette(app, &surface);
  ASSERT_TRUE(app);
  const auto& e = app->LogPalette.palEntry;
  EXPECT_EQ(e[0], (TPaletteEntry{255, 255, 255, 1}));
  // Table entry i goes to palette entry 10 + i. The first ten and the last ten places belong to
  // the system colours, except that entry 0 is set to white.
  EXPECT_EQ(e[5], SystemPaletteEntry(5));
  EXPECT_EQ(e[250], SystemPaletteEntry(250));
  const auto& p1 = Palettes.PaletteList[1];
  EXPECT_EQ(e[10], (TPaletteEntry{uint8_t(p1.Red[1]), uint8_t(p1.Green[1]), uint8_t(p1.Blue[1]), 1}));
  EXPECT_EQ(e[10 + 100], (TPaletteEntry{uint8_t(p1.Red[100]), uint8_t(p1.Green[100]), uint8_t(p1.Blue[100]), 1}));
  EXPECT_EQ(e[210].peRed, 77);
  // The surface gets the same colours at the same indices as the palette, so its pixels mean the
  // same in both.
  EXPECT_EQ(surface.BitmapInfo.bmiColors[110].rgbBlue, uint8_t(p1.Blue[100]));
  EXPECT_EQ(surface.BitmapInfo.bmiColors[110].rgbReserved, 1);
}

}  // namespace
