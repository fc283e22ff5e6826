// Reading the text files that carry trace positions: lines, fields, numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GeometryText.h"
#include "support/TempFolder.h"

namespace {

// Feeds short literal texts to the line, field and number readers and compares what comes back
// with tables of expected results. The helper below drains a line reader into owned strings, so
// that a whole text can be compared at once. One test writes real bytes to a temporary folder,
// because dropped bytes and the end mark only show when a file is read. Failing input gets as much
// attention as good input.
std::vector<std::string> AllLines(const std::string& text) {
  TextLines lines(text);
  std::vector<std::string> out;
  std::string_view line;
  while (lines.Next(line)) out.emplace_back(line);
  return out;
}

TEST(GeometryText, LinesEndAtCrLfLfOrCrAndTheLastMayRunToTheEnd) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // In the last case the first CR ends "a" and the following CR LF ends an empty line, so one
  // empty string lies between. A closing line end adds no further line.
  const Case cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"x\r\n", {"x"}},
      {"\n\nz", {"", "", "z"}},
      {"", {}},
      {"a\r\r\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllLines(c.text), c.lines) << c.text;
}

TEST(GeometryText, FileBytesLoseNul254And255AndEndAtCtrlZ) {
  const std::filesystem::path folder = UniqueTempPath("geometry-text");
  std::filesystem::create_directories(folder);
  const std::string name = (folder / "T.TXT").string();
  // The length 11 keeps the NUL, where a plain literal would stop. The literal is split before "4"
  // because \x1a4 would be read as one escape. The temporary stream closes with the statement, so
  // the bytes are on disk before the read.
  std::ofstream(name, std::ios::binary) << std::string("1\0 2\xfe\xff\n3\x1a" "4\n", 11);
  std::string bytes;
  ASSERT_TRUE(ReadGeometryTextFile(name, bytes));
  EXPECT_EQ(bytes, "1 2\n3");
  // Stored names with backslashes and another letter case find the file.
  EXPECT_TRUE(ReadGeometryTextFile(folder.string() + "\\t.txt", bytes));
  EXPECT_FALSE(ReadGeometryTextFile((folder / "missing.txt").string(), bytes));
  EXPECT_FALSE(ReadGeometryTextFile(folder.string(), bytes));
  std::filesystem::remove_all(folder);
}

TEST(GeometryText, FieldsAreCutByRunsOfTheirSeparators) {
  std::vector<std::string_view> f;
  SplitFields(" 7\t2019-07-26,,16:58;x ", FieldSeparators::Items, f);
  EXPECT_EQ(f, (std::vector<std::string_view>{"7", "2019-07-26", "16:58", "x"}));
  SplitFields("a,b;c d", FieldSeparators::CommaBlanks, f);
  EXPECT_EQ(f, (std::vector<std::string_view>{"a", "b;c", "d"}));
  SplitFields("<1,2> 3", FieldSeparators::Blanks, f);
  EXPECT_EQ(f, (std::vector<std::string_view>{"<1,2>", "3"}));
  // Fields count from 1, so 0 and 3 both lie outside these two fields and give empty text.
  EXPECT_EQ(FieldAt(f, 0), "");
  EXPECT_EQ(FieldAt(f, 3), "");
}

TEST(GeometryText, NumbersUseAPointWhateverTheInterfaceSeparator) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"1.5", true, 1.5},      {" -2e3\t", true, -2000}, {"+.5", true, 0.5},     {"5.", true, 5},
      {"4739.2552", true, 4739.2552}, {"1,5", false, 0}, {"inf", false, 0},      {"nan", false, 0},
      {"", false, 0},          {"1e", false, 0},         {"--1", false, 0},      {"0x10", false, 0},
      {"12abc", false, 0},     {"1e999", false, 0},      {".", false, 0},        {"-", false, 0},
  };
  for (const Case& c : cases) {
    // 77 shows that a refused text leaves the caller's value untouched.
    double v = 77;
    EXPECT_EQ(ParsePointNumber(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 77) << c.text;
  }
  int32_t n = 0;
  EXPECT_TRUE(ParseWholeNumber(" -12 ", n));
  EXPECT_EQ(n, -12);
  EXPECT_TRUE(ParseWholeNumber("-2147483648", n));
  // One more than the largest 32-bit value is refused, not wrapped.
  EXPECT_FALSE(ParseWholeNumber("2147483648", n));
  EXPECT_FALSE(ParseWholeNumber("1.0", n));
  EXPECT_FALSE(ParseWholeNumber("", n));
}

TEST(GeometryText, NumberStreamCrossesLineEndsAndSkipsTheRestOfALine) {
  TextNumberStream s("caption line\n 1 2\r\n\n 3 rest of line\n4 x\n\n");
  double v = 0;
  int32_t i = 0;
  s.SkipLine();
  ASSERT_FALSE(s.AtEnd());
  EXPECT_TRUE(s.ReadInteger(i));
  EXPECT_EQ(i, 1);
  EXPECT_TRUE(s.ReadNumber(v));
  EXPECT_EQ(v, 2);
  EXPECT_TRUE(s.ReadNumber(v));  // across the empty line
  EXPECT_EQ(v, 3);
  s.SkipLine();
  EXPECT_TRUE(s.ReadNumber(v));
  EXPECT_EQ(v, 4);
  EXPECT_FALSE(s.ReadNumber(v));  // "x"
  // The failed read has used up "x", and the empty lines left over do not count as data.
  EXPECT_TRUE(s.AtEnd());
  EXPECT_FALSE(s.ReadNumber(v));
}

}  // namespace
