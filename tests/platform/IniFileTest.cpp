/*
 * Checks how the INI class reads, edits and stores its text. The first tests work in memory
 * through SetText() and Text(); the fixture tests use a fresh temporary folder and compare raw
 * bytes on disk. Together they pin down that lookups ignore case, that an edit leaves other
 * entries and comments in place, and that a failed save changes nothing in the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/IniFile.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends and bytes above 127 as they are on disk, which the exact comparisons
// need.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = UniqueTempPath("vorlen-ini");
    // Clears what an earlier run may have left, because the tests count the entries in this
    // folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

}  // namespace

TEST(IniFile, ReadsLikeTheWindowsProfileFunctions) {
  IniFile ini;
  ini.SetText(
      "; leading comment\n"
      "[Plot Options]\r\n"
      "  Velocity = 0.12  \r\n"
      "quoted=\"  a b  \"\n"
      "single='x'\n"
      "half=\"open\n"
      "no equals line\n"
      "dup=first\n"
      "DUP=second\n"
      "empty=\n"
      "[ spaced section ]\n"
      "k=v=w\n"
      "[plot options]\n"
      "velocity=ignored, the first section wins\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // Blanks around keys, values and section names are dropped, and so is a matching pair of quotes,
  // while blanks inside the quotes stay. A lone quote is kept. The first of two equal keys wins,
  // and only the first equals sign splits, so "k=v=w" gives "v=w".
  const Case cases[] = {
      {"plot options", "velocity", "0.12"},   {"PLOT OPTIONS", "VELOCITY", "0.12"},
      {"plot options", "quoted", "  a b  "},  {"plot options", "single", "x"},
      {"plot options", "half", "\"open"},     {"plot options", "dup", "first"},
      {"plot options", "empty", ""},          {"spaced section", "k", "v=w"},
      {"plot options", "no equals line", "<missing>"}, {"missing", "k", "<missing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<missing>"), c.expected);
  }
  // The list keeps the file's spelling and names the repeated section twice, although lookups stop
  // at the first.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Plot Options", "spaced section", "plot options"}));
}

TEST(IniFile, WritingKeepsEverythingElseInPlace) {
  IniFile ini;
  ini.SetText(
      "; kept comment\n"
      "[Global Settings]\n"
      "Plot Delay=2\n"
      "Future Key=42\n"
      "\n"
      "[User Notes]\n"
      "remark=kept\n");
  ini.WriteString("global settings", "plot delay", "5");      // replaced, spelling of the file kept
  ini.WriteString("GLOBAL SETTINGS", "scroll size", "10");    // new key after the last entry
  ini.WriteString("directories", "project root", "/data");  // new section at the end
  // The input has bare line feeds, the output has CR LF throughout. The new key goes before the
  // blank line that ends its section, not after it.
  EXPECT_EQ(ini.Text(),
            "; kept comment\r\n"
            "[Global Settings]\r\n"
            "Plot Delay=5\r\n"
            "Future Key=42\r\n"
            "scroll size=10\r\n"
            "\r\n"
            "[User Notes]\r\n"
            "remark=kept\r\n"
            "[directories]\r\n"
            "project root=/data\r\n");
}

TEST_F(IniFileTest, DiskIsWindows1252AndSaveReplacesTheFileWhole) {
  const fs::path file = dir_ / "Vorlenw.Ini";
  // On disk each special character is one byte: B5 for the micro sign, 80 for the euro sign.
  // ReadString() has to return them in the encoding of this source.
  WriteBytes(file, "[axis labelling]\r\nx-axis=Entfernung \xB5m \x80\r\n");
  IniFile ini;
  ASSERT_TRUE(ini.Load(file));
  EXPECT_EQ(ini.ReadString("Axis Labelling", "X-Axis"), "Entfernung µm €");
  ini.WriteString("axis labelling", "y-axis", "Zeit (ns) – ü");
  ASSERT_TRUE(ini.Save(file));
  EXPECT_EQ(ReadBytes(file), "[axis labelling]\r\nx-axis=Entfernung \xB5m \x80\r\ny-axis=Zeit (ns) \x96 \xFC\r\n");
  // No scratch file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // After a failed load the object still answers, with the caller's default.
  IniFile missing;
  EXPECT_FALSE(missing.Load(dir_ / "absent.ini"));
  EXPECT_EQ(missing.ReadString("a", "b", "fallback"), "fallback");
}

TEST_F(IniFileTest, FailedSaveReportsAndLeavesNoScratchFile) {
  // A folder in the place of the file: the rename cannot replace it.
  const fs::path file = dir_ / "Vorlenw.Ini";
  fs::create_directories(file);
  // The file inside keeps the folder from being empty and shows afterwards that its contents were
  // left alone.
  WriteBytes(file / "inside", "x");
  IniFile ini;
  ini.WriteString("a", "b", "2");
  EXPECT_FALSE(ini.Save(file));
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(ReadBytes(file / "inside"), "x");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // Save() does not create a missing parent folder; it reports failure.
  EXPECT_FALSE(ini.Save(dir_ / "no such folder" / "Vorlenw.Ini"));
}
