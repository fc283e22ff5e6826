// Geometry of a conversion run: geometry-file lines, line sequences, the
// multi-component list, the check before a run and the RADAN date.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "import/GeometryFile.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

// The starting values are chosen so that a test can tell an output the parser left alone from one
// it set: "kept" has to survive a line without a rest, while "stale" has to be cleared when there
// is no eighth token.
struct Parsed {
  std::string fileName, comment = "kept", manual = "stale";
  char direction = '?', constant = '?';
  double ds = -1, de = -1, cs = -1, ce = -1;
  bool error = false;
};

// The parser takes the end of each range before its start, and the constant axis' numbers before
// those of the direction axis. All four are doubles, so a swapped pair would still compile; this
// helper is the one place in these tests where the order is written out.
Parsed Parse(const std::string& line) {
  Parsed p;
  ParseGeometryLine(line, p.fileName, p.direction, p.error, p.comment, p.manual, p.ce, p.cs, p.de, p.ds, p.constant);
  return p;
}

TEST(GeometryFileLines, TokensAxesNumbersAndTheRest) {
  Parsed p = Parse("prof1.dat X Y 0 25.5 3 3");
  EXPECT_FALSE(p.error);
  EXPECT_EQ(p.fileName, "prof1.dat");
  EXPECT_EQ(p.direction, 'X');
  EXPECT_EQ(p.constant, 'Y');
  EXPECT_EQ(p.ds, 0);
  EXPECT_EQ(p.de, 25.5);
  EXPECT_EQ(p.cs, 3);
  EXPECT_EQ(p.ce, 3);
  EXPECT_EQ(p.manual, "");
  EXPECT_EQ(p.comment, "kept") << "no rest: the comment keeps its value";

  // Tabs, leading blanks and runs of blanks all separate tokens, lower-case axes come back in
  // upper case, and a number may end with its point, so "25." is 25.
  p = Parse("\t prof1.dat  x\ty 0 25. 3 3.");
  EXPECT_FALSE(p.error);
  EXPECT_EQ(p.direction, 'X');
  EXPECT_EQ(p.constant, 'Y');
  EXPECT_EQ(p.de, 25);
  EXPECT_EQ(p.ce, 3);

  // Exponents work with either case of the letter: -1e2 is -100 and 2.5E1 is 25. "NAME" is token
  // 8; everything behind it is taken uncut, so both leading blanks, the double blank inside and
  // the trailing one stay in the comment.
  p = Parse("a.dat Z X -1e2 2.5E1 0 0 NAME  north  side ");
  EXPECT_FALSE(p.error);
  EXPECT_EQ(p.ds, -100);
  EXPECT_EQ(p.de, 25);
  EXPECT_EQ(p.manual, "NAME");
  EXPECT_EQ(p.comment, "  north  side ") << "the rest from the blank after token 8";

  // A name of 90 characters is cut to 80.
  p = Parse(std::string(90, 'n') + " X Y 0 1 0 0");
  EXPECT_EQ(p.fileName, std::string(80, 'n'));
}

TEST(GeometryFileLines, InvalidLines) {
  // Apart from the blank lines, each text breaks one rule: too few tokens, an axis of two letters,
  // an axis other than X, Y or Z, a letter or a comma in a number. "0x" fails because a number has
  // to use up its whole token.
  for (const char* line : {"", "   ", "p.dat", "p.dat XY Y 0 1 0 0", "p.dat W Y 0 1 0 0", "p.dat X Y 0 1 0",
                           "p.dat X Y 0 1 0 a", "p.dat X Y 0 1,5 0 0", "p.dat X Y 0 1 0 0x"})
    EXPECT_TRUE(Parse(line).error) << "'" << line << "'";
}

TEST(GeometryFileLines, NumbersKeepThePointWithACommaSeparatorSet) {
  // The separator is a setting of the whole process, so it goes back to the point before the
  // results are checked and later tests find it unchanged. With the comma set, "25.5" still reads
  // as 25.5 and "25,5" is still refused.
  SetDecimalSeparator(',');
  const Parsed p = Parse("p.dat X Y 0 25.5 0 0");
  const Parsed q = Parse("p.dat X Y 0 25,5 0 0");
  SetDecimalSeparator('.');
  EXPECT_FALSE(p.error);
  EXPECT_EQ(p.de, 25.5);
  EXPECT_TRUE(q.error);
}

TEST(MultiComponentLines, CountsAndAngles) {
  // One element more than the largest count, because the angles are stored from index 1.
  std::array<double, kMaxComponentAngles + 1> angles{};
  std::string name = "unchanged";
  double first = -1, second = -1;
  int32_t count = -1;
  bool error = true;
  // An empty line is no error. The flag starts as true, so the call has to clear it, and the name
  // keeps its old value.
  ParseMultiComponentLine("", name, first, error, angles, count, second);
  EXPECT_FALSE(error);
  EXPECT_EQ(name, "unchanged");

  // The order in the line is name, two numbers, count, angles. With a count of 3 the angles 0, 120
  // and 240 go to elements 1 to 3, and the text behind the last counted angle is ignored.
  ParseMultiComponentLine("c.dat 1.5 2 3 0 120 240 extra", name, first, error, angles, count, second);
  EXPECT_FALSE(error);
  EXPECT_EQ(name, "c.dat");
  EXPECT_EQ(first, 1.5);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(angles[2], 120);
  EXPECT_EQ(angles[3], 240);

  ParseMultiComponentLine("c.dat 1 2 0", name, first, error, angles, count, second);
  EXPECT_FALSE(error);
  EXPECT_EQ(count, 0);

  // All 65 angles are supplied, so the error can only come from the count being too large and not
  // from a missing token.
  std::string many = "c.dat 1 2 65";
  for (int i = 0; i < 65; ++i) many += " 1";
  ParseMultiComponentLine(many, name, first, error, angles, count, second);
  EXPECT_TRUE(error);
  ParseMultiComponentLine("c.dat 1 2 2 10", name, first, error, angles, count, second);
  EXPECT_TRUE(error) << "an angle missing";
  ParseMultiComponentLine("c.dat 1 2 x", name, first, error, angles, count, second);
  EXPECT_TRUE(error);
}

// Runs the geometry routines on the global program state inside a temporary project, with X as
// direction axis and Y as constant axis unless a test changes them. Messages end up in the
// scripted prompter, where the tests look for them.
class GeometryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
  }
  // Every call writes the same path, so a second text replaces the first and the returned names
  // are equal. Binary mode keeps the "\r\n" ends as written, and the temporary stream closes with
  // its statement, so the file is complete before it is read.
  std::string WriteGeometryFile(const std::string& text) {
    const fs::path file = project.root() / "ASCII" / "geometry.txt";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

TEST_F(GeometryRunTest, ParallelLinesMoveTheConstantAxisByTheLineDistance) {
  Import.LineDistance = 2;
  bool error = true;
  // Each call adds the line distance to the start and end already in Profile, so the positions
  // build up over a run: 0, then 2, 4 and 6. These modes need neither a file nor a recording name.
  for (double expected : {2.0, 4.0, 6.0}) {
    ReadGeometryFile("parallel lines", "", "", "", error, Import.LineDistance);
    EXPECT_FALSE(error);
    EXPECT_EQ(Profile.StartY, expected);
    EXPECT_EQ(Profile.EndY, expected);
  }
  // The axis to move is looked up at each call. Z was untouched by the three calls before and goes
  // from 0 to 2, while X stays at 0.
  Profile.ProfileConstantAxis = "Z";
  ReadGeometryFile("multichannel", "", "", "", error, Import.LineDistance);
  EXPECT_EQ(Profile.StartZ, 2);
  EXPECT_EQ(Profile.StartX, 0);
}

TEST_F(GeometryRunTest, InlineLinesMoveReceiversShotsAndTheLineNumber) {
  struct Case {
    int32_t type;
    const char* axis;
    bool receivers, shots;
    double startX, startZ, endZ;
  };
  // Receivers move StartX and EndX together. What the shots move depends on the data type: StartZ
  // for types 1 and 6, EndZ for type 5, nothing for type 0. With direction axis Z or W none of the
  // checked positions changes.
  const Case cases[] = {
      {1, "X", true, true, 1.5, 1.5, 0}, {6, "X", false, true, 0, 1.5, 0}, {5, "X", false, true, 0, 0, 1.5},
      {0, "X", true, true, 1.5, 0, 0},   {1, "Z", false, true, 0, 0, 0},   {1, "W", true, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The moves add to what Profile holds, so without a reset per case the 1.5 of one case would
    // carry over to the next. The reset also drops the axis and options, which is why they are set
    // again below.
    ResetProgramState();
    Profile.ProfileDataType = c.type;
    Profile.ProfileDirectionAxis = c.axis;
    Import.MoveReceivers = c.receivers;
    Import.MoveShots = c.shots;
    Import.LineDistance = 1.5f;
    bool error = true;
    ReadGeometryFile("inline lines", "", "", "", error, Import.LineDistance);
    EXPECT_FALSE(error);
    EXPECT_EQ(Profile.StartX, c.startX) << c.type << c.axis;
    EXPECT_EQ(Profile.EndX, c.startX) << c.type << c.axis;
    EXPECT_EQ(Profile.StartZ, c.startZ) << c.type << c.axis;
    EXPECT_EQ(Profile.EndZ, c.endZ) << c.type << c.axis;
  }

  ResetProgramState();
  // The number goes up by one per line and stops at 100: 98 gives 99, 100 and again 100.
  // Import.ImportNextLineNumber follows it.
  Profile.LineNumber = 98;
  bool error = false;
  for (int expected : {99, 100, 100}) {
    ReadGeometryFile("inline lines", "", "", "", error, Import.LineDistance);
    EXPECT_EQ(Profile.LineNumber, expected);
    EXPECT_EQ(Import.ImportNextLineNumber, expected);
  }
  Profile.LineNumber = 5;
  // Under "original name" the line number is not counted up, so 5 stays 5.
  Profile.FileNameSpecification = "original name";
  ReadGeometryFile("inline lines", "", "", "", error, Import.LineDistance);
  EXPECT_EQ(Profile.LineNumber, 5);
}

TEST_F(GeometryRunTest, GeometryFileMatchesTheRecordingWithoutRegardToCase) {
  const std::string file = WriteGeometryFile(
      "LINE1.DAT X Y 0 10 5 5 first  first line\r\n"
      "\r\n"
      "line2.dat Y X 100 200 7 8 SECOND\r\n"
      "line3.dat X Y 0 1 0 0\r\n");
  Profile.FileNameSpecification = "manual input";
  bool error = true;
  // The name matches the third line of the text in spite of its case and the empty line before it.
  // The line's own axes replace X and Y in Profile, so 100 to 200 belongs to Y and 7 to 8 to X.
  ReadGeometryFile("geometry file", file, "LINE2.DAT", "", error, Import.LineDistance);
  EXPECT_FALSE(error);
  EXPECT_EQ(Profile.ProfileDirectionAxis, "Y");
  EXPECT_EQ(Profile.ProfileConstantAxis, "X");
  EXPECT_EQ(Profile.StartY, 100);
  EXPECT_EQ(Profile.EndY, 200);
  EXPECT_EQ(Profile.StartX, 7);
  EXPECT_EQ(Profile.EndX, 8);
  EXPECT_EQ(Profile.ManualFileName, "SECOND");
  EXPECT_EQ(Files.TimeSliceBaseName, "SECOND");
  EXPECT_EQ(Profile.HeaderComments[1], "  first line") << "comments of the lines read before stay";

  // The last line would give StartY the value 0. It is still 100, so a line that doesn't match is
  // read but not applied.
  ReadGeometryFile("geometry file", file, "other.dat", "", error, Import.LineDistance);
  EXPECT_FALSE(error) << "no match: the result of the last line read";
  EXPECT_EQ(Profile.StartY, 100);

  ReadGeometryFile("geometry file", file + ".missing", "LINE2.DAT", "", error, Import.LineDistance);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("error during opening geometry file" + file + ".missing"));
}

TEST_F(GeometryRunTest, GeometryFilelistAppliesItsLineAndCommentsFillTheHeaderComments) {
  // The text behind the "-" of token 8 is one blank and 128 letters, 129 characters in all.
  // CommentText[1] takes it whole; header comments 1 to 6 take 20 characters each, the first being
  // the blank and 19 letters.
  const std::string comment(130, 'c');
  bool error = true;
  // In this mode the line is passed in directly, and its name "a.dat" is not compared with the
  // recording's "ignored.dat".
  ReadGeometryFile("geometry filelist", "", "ignored.dat", "a.dat Z Y 1 2 3 4 - " + comment.substr(2), error,
                   Import.LineDistance);
  EXPECT_FALSE(error);
  EXPECT_EQ(Profile.StartZ, 1);
  EXPECT_EQ(Profile.EndZ, 2);
  EXPECT_EQ(Profile.StartY, 3);
  EXPECT_EQ(Profile.EndY, 4);
  EXPECT_EQ(Profile.CommentText[1], " " + comment.substr(2));
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(Profile.HeaderComments[size_t(k)].size(), 20u) << k;
  EXPECT_EQ(Profile.HeaderComments[1], " " + comment.substr(0, 19));

  ReadGeometryFile("geometry filelist", "", "", "a.dat X Y 0 1", error, Import.LineDistance);
  EXPECT_TRUE(error);
  EXPECT_EQ(Profile.StartZ, 1) << "an invalid line changes nothing";
}

TEST_F(GeometryRunTest, CheckWantsEveryChosenFileAndEveryLineValid) {
  // Empty and blank lines between the entries count as valid, and the chosen names may differ from
  // the file's in case.
  const std::string file = WriteGeometryFile("LINE1.DAT X Y 0 10 5 5\r\n\r\n  \r\nline2.dat Y X 1 2 3 4\r\n");
  Import.FileNameList[1] = "line1.dat";
  Import.FileNameList[2] = "LINE2.DAT";
  Import.FileNameListCount = 2;
  bool error = true;
  CheckGeometryFileNames(error, file);
  EXPECT_FALSE(error);
  EXPECT_TRUE(prompter->shown.empty());

  Import.FileNameList[3] = "line3.dat";
  Import.FileNameListCount = 3;
  CheckGeometryFileNames(error, file);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("at least one choosen file not found within the geometry file - please check"));

  prompter->clear();
  // This writes over the file above. Its second line has three numbers instead of four, and the
  // message about reading is the one wanted although line3.dat is still in the list and missing
  // from the file.
  const std::string bad = WriteGeometryFile("LINE1.DAT X Y 0 10 5 5\r\nline2.dat Y X 1 2 3\r\n");
  CheckGeometryFileNames(error, bad);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("error during reading geometry file " + bad));

  prompter->clear();
  // A file that can't be opened gives an error without a message here, whereas ReadGeometryFile
  // shows one.
  CheckGeometryFileNames(error, file + ".missing");
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST(RadanDate, DecodesTheDosWordsPythonsZipfileWrites) {
  const ScriptResult r = RunTestScript("dos_datetime.py", {"2018", "7", "5", "9", "4", "30"});
  // An assertion that ends the test, since the conversion of the hex digits below makes no sense
  // on the output of a failed script.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string hex = r.output.substr(0, 8);
  uint8_t bytes[4];
  // Two hex digits make one byte, so the first eight digits give the four bytes in the order the
  // script printed them.
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(std::stoi(hex.substr(size_t(2 * i), 2), nullptr, 16));
  ResetProgramState();
  DecodeRadanDate(bytes);
  EXPECT_EQ(Profile.DateOfAcquisition, "2018-07-05 09:04:30");

  // Year field 38, month 7, day 5, hours 9, minutes 4, seconds field 15.
  const uint32_t w = 38u << 25 | 7u << 21 | 5u << 16 | 9u << 11 | 4u << 5 | 15u;
  // The lowest byte comes first, giving 8F 48 E5 4C. The year field counts from 1980, so 38 is
  // 2018, and the seconds field counts in steps of two, so 15 is 30 seconds.
  const uint8_t packed[4] = {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
  // The expected date equals the one decoded before, so without clearing it a call that did
  // nothing would pass.
  Profile.DateOfAcquisition.clear();
  DecodeRadanDate(packed);
  EXPECT_EQ(Profile.DateOfAcquisition, "2018-07-05 09:04:30");
}

}  // namespace
