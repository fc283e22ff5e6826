// The project file-header table: rows into headers and back by data type,
// interpolation, ".TAB" files (also against Python's csv), "save" with its
// trace-header updates, marker relocation and the processing-label change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GeometryFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "geometry/ProjectFileHeaders.h"
#include "geometry/ProjectHeaderSave.h"
#include "geometry/TraceHeaderUpdates.h"
#include "platform/FileChooser.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProjectHeaderState.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace gtest_geometry {
namespace {

// Fills one row from column 0 on. A list shorter than the row leaves the remaining cells as they
// were. Row 0 holds the captions, so the data rows used here start at 1, like the entries of
// Import.FileNameList.
void SetRow(ProjectHeaderTableModel& m, int row, const std::vector<std::string>& cells) {
  for (size_t c = 0; c < cells.size(); ++c) m.Cell(row, int32_t(c)) = cells[c];
}

// Both globals have to change together: CommonDataType counts as the type of the whole table while
// SameDataType is set. The tests for mixed types clear SameDataType directly instead.
void Common(int32_t type) {
  ProjectHeaderTable.SameDataType = true;
  ProjectHeaderTable.CommonDataType = type;
}

// Adds an empty table model to the geometry fixture. Tests that read or write real headers call
// ListThree first to put profiles on disk; the others enter made-up names such as A.DAT straight
// into Import.FileNameList and work on cells and globals.
class ProjectTableTest : public GeometryTest {
 protected:
  // Three raw profiles A, B, C of 5 traces in ROHDATA, listed in the table.
  void ListThree(int32_t type = 0) {
    // The geometry is consistent on purpose: 5 traces at an increment of 0.5 span (5 - 1) * 0.5 =
    // 2, which is EndX. Tests that recompute or check the end coordinate rely on this.
    for (const char* name : {"LINE_A", "LINE_B", "LINE_C"}) {
      Profile.ProfileDataType = type;
      Profile.TraceIncrement = 0.5f;
      Profile.StartX = 0;
      Profile.EndX = 2;
      Profile.ProfileDirectionAxis = "X";
      Profile.ProfileConstantAxis = "Y";
      Profile.TimeIncrement = 0.1f;
      WriteProfile(name, 5);
    }
    // The profiles are raw data, but the table code is pointed at them through ProcDataDirectory,
    // with the trailing slash included.
    Dirs.ProcDataDirectory = project.rawData().string() + "/";
    // The file list is 1-based, so that entry n belongs to table row n.
    Import.FileNameList[1] = "LINE_A.DAT";
    Import.FileNameList[2] = "LINE_B.DAT";
    Import.FileNameList[3] = "LINE_C.DAT";
    Import.FileNameListCount = 3;
  }
  // GoogleTest builds a new fixture object for each test, so the model starts empty, whereas
  // Profile, Import and ProjectHeaderTable are globals outside it.
  ProjectHeaderTableModel model;
};

// ------------------------------------------------------------ rows by data type

struct ApplyCase {
  // Shown through SCOPED_TRACE, since a failing expectation inside a lambda would not tell which
  // case it belongs to.
  const char* what;
  // A negative value stands for a table of mixed types; otherwise this becomes the common type of
  // the table.
  int32_t commonType;
  // The type in the header itself, which decides the axes when the table has no common type.
  int32_t ownType;
  std::function<void(const ProfileState&)> check;
};

// One fixed row is applied under different data types, and each check looks only at the fields
// whose column changes its meaning. Columns 3 to 6 hold 1, 2, 3, 4, so the number found in a
// coordinate tells which column it was read from.
TEST_F(ProjectTableTest, ApplyHeaderTableRowReadsTheColumnsOfTheCommonType) {
  const std::vector<ApplyCase> cases = {
      {"const. offset: every column", 0, 0,
       [](const ProfileState& p) {
         // The row holds "y" and "xx": the axis is upper-cased and cut to its first letter.
         EXPECT_EQ(p.ProfileDirectionAxis, "Y");
         EXPECT_EQ(p.ProfileConstantAxis, "X");
         EXPECT_DOUBLE_EQ(p.StartX, 1);
         EXPECT_DOUBLE_EQ(p.EndX, 2);
         EXPECT_DOUBLE_EQ(p.StartY, 3);
         EXPECT_DOUBLE_EQ(p.EndY, 4);
         EXPECT_FLOAT_EQ(p.TraceIncrement, 0.25f);
         EXPECT_EQ(p.LineNumber, 8);  // 7.6 rounded
         EXPECT_FLOAT_EQ(p.SourceReceiverDistance, 12);
         // Still the -1 set before the call: with this type, column 12 goes to the source/receiver
         // distance and leaves the shot offset alone. The single shot case is the reverse.
         EXPECT_FLOAT_EQ(p.ShotOffset, -1);
       }},
      {"single shot: axes fixed, end y from start y, shot offset", 1, 1,
       [](const ProfileState& p) {
         EXPECT_EQ(p.ProfileDirectionAxis, "X");
         EXPECT_EQ(p.ProfileConstantAxis, "Y");
         // Taken from column 5 like the start, although column 6 holds 4.
         EXPECT_DOUBLE_EQ(p.EndY, 3);
         EXPECT_FLOAT_EQ(p.ShotOffset, 12);
         EXPECT_FLOAT_EQ(p.SourceReceiverDistance, -1);
       }},
      {"several shots: columns 3..6 not read", 2, 2,
       [](const ProfileState& p) {
         // The -1 set beforehand survives, which distinguishes a column that is not read from one
         // that is read as 0.
         EXPECT_DOUBLE_EQ(p.StartX, -1);
         EXPECT_DOUBLE_EQ(p.EndY, -1);
         EXPECT_FLOAT_EQ(p.TraceIncrement, 0.25f);
       }},
      {"time slice: columns 5 and 6 are z", 4, 4,
       [](const ProfileState& p) {
         EXPECT_DOUBLE_EQ(p.StartZ, 3);
         EXPECT_DOUBLE_EQ(p.EndZ, 4);
         // The same cell that would be the y start for other types went to StartZ, so StartY stays
         // at -1.
         EXPECT_DOUBLE_EQ(p.StartY, -1);
       }},
      {"borehole: end x from start x, axes Y/X", 5, 5,
       [](const ProfileState& p) {
         EXPECT_EQ(p.ProfileDirectionAxis, "Y");
         EXPECT_EQ(p.ProfileConstantAxis, "X");
         // Copied from the start in column 3; the 2 in column 4 is ignored.
         EXPECT_DOUBLE_EQ(p.EndX, 1);
         EXPECT_DOUBLE_EQ(p.EndY, 4);
       }},
      {"VSP: end z cleared", 6, 6, [](const ProfileState& p) { EXPECT_DOUBLE_EQ(p.EndZ, 0); }},
      {"mixed types: own type sets the axes, no common columns", -1, 5,
       [](const ProfileState& p) {
         EXPECT_EQ(p.ProfileDirectionAxis, "Y");
         // The header is of type 5, yet its x end comes from column 4. Copying start x to end x
         // therefore depends on the common type, while the axes follow the header's own type.
         EXPECT_DOUBLE_EQ(p.EndX, 2);
         EXPECT_DOUBLE_EQ(p.EndY, 4);
       }},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Profile = ProfileState{};
    // Marks the coordinates with -1, a value that appears nowhere in the row, so that a field the
    // call does not touch can be recognised.
    Profile.StartX = Profile.EndX = Profile.StartY = Profile.EndY = Profile.StartZ = Profile.EndZ = -1;
    Profile.SourceReceiverDistance = Profile.ShotOffset = -1;
    Profile.ProfileDataType = c.ownType;
    if (c.commonType < 0) ProjectHeaderTable.SameDataType = false;
    else Common(c.commonType);
    Import.FileNameList[1] = "A.DAT";
    ProjectHeaderTableModel m;
    SetRow(m, 1, {"edited", "y", "xx", "1", "2", "3", "4", "0.25", "7.6", "0.1", "5", "6", "12", "c1", "c2"});
    EXPECT_TRUE(ApplyHeaderTableRow(m, 1));
    // The file name is not editable through the table: the typed "edited" is replaced by the name
    // from the list.
    EXPECT_EQ(m.Cell(1, 0), "A.DAT");
    EXPECT_EQ(Profile.CommentText[1], "c1");
    c.check(Profile);
  }
}

// Covers three kinds of cell: empty in the first row, not a number, and a number only half typed.
// Columns are taken from left to right, so the position of a bad cell decides which fields have
// already changed when the call returns false.
TEST_F(ProjectTableTest, AnEmptyFirstRowCellZeroesThatColumnForEveryFileAndWrongInputKeepsLaterColumns) {
  Common(0);
  Import.FileNameList[1] = "A.DAT";
  Import.FileNameList[2] = "B.DAT";
  SetRow(model, 1, {"A.DAT", "X", "Y", "1", "", "0", "0", "0.5", "1", "0.1", "0", "0", "0", "", ""});
  SetRow(model, 2, {"B.DAT", "X", "Y", "7", "9", "0", "0", "abc", "1", "0.2", "0", "0", "0", "keep", ""});
  // Neither 0 nor the 9 in row 2, so that the expected 0 can only come from the call.
  Profile.EndX = 5;
  // Column 7 holds "abc", which ends the row with a failure.
  ASSERT_TRUE(ApplyHeaderTableRow(model, 2) == false);
  EXPECT_TRUE(prompter->sawText("wrong input"));
  EXPECT_DOUBLE_EQ(Profile.StartX, 7);  // before the bad cell: taken
  EXPECT_DOUBLE_EQ(Profile.EndX, 0);    // first row's x-end empty
  // Values that differ from the row, to show in the second call that the bad cell and the columns
  // after it (time increment 0.2, comment "keep") are not taken over.
  Profile.TraceIncrement = 0.75f;
  Profile.TimeIncrement = 0.3f;
  Profile.CommentText[1] = "old";
  ApplyHeaderTableRow(model, 2);
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.75f);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.3f);
  EXPECT_EQ(Profile.CommentText[1], "old");
  // Half-typed numbers keep the value; only the line number becomes 0.
  SetRow(model, 2, {"B.DAT", "X", "Y", "-", "9", "0", "0", ".", "", ",", "0", "0", "0", "", ""});
  // The cells now hold "-", "." and an empty line number. These count as unfinished typing, so the
  // call succeeds and the old numbers stay, apart from the line number.
  Profile.StartX = 4;
  Profile.LineNumber = 3;
  EXPECT_TRUE(ApplyHeaderTableRow(model, 2));
  EXPECT_DOUBLE_EQ(Profile.StartX, 4);
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.75f);
  EXPECT_EQ(Profile.LineNumber, 0);
}

// Captions and cell contents have to agree: a column without meaning for a type has an empty or
// reused caption, and the columns listed in zeroColumns show 0 whatever the header holds.
TEST_F(ProjectTableTest, CaptionsAndShownZerosFollowTheCommonType) {
  struct Case {
    int32_t type;
    std::array<const char*, 4> cols3to6;
    const char* col9;
    const char* col12;
    // False for the time slice alone, whose column 9 is a y increment instead of a time increment.
    bool timeDimension;
    // Columns that must show "0" although the matching header fields are set to 2.5 below.
    std::vector<int> zeroColumns;
  };
  const std::vector<Case> cases = {
      {0, {"x-start", "x-end", "y-start", "y-end"}, "time-inc.", "S/R-distance", true, {}},
      {1, {"rec-start", "rec-end", "rec-offs.", ""}, "time-inc.", "shot offs.", true, {6}},
      {2, {"", "", "", ""}, "time-inc.", "shot offs.", true, {3, 4, 5, 6}},
      {3, {"x-start", "", "y-start", ""}, "time-inc.", "shot offs.", true, {}},
      {4, {"x-start", "x-end", "z-start", "z-end"}, "y-increment", "shot offs.", false, {}},
      {5, {"rec-offs.", "", "rec-start", "rec-end"}, "time-inc.", "shot pos.", true, {4}},
      {6, {"rec-offs.", "", "rec-start", "rec-end"}, "time-inc.", "", true, {4, 12}},
      {7, {"x-start", "x-end", "y-start", "y-end"}, "time-inc.", "shot offs.", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Common(c.type);
    Profile = ProfileState{};
    Profile.ProfileDataType = c.type;
    // With a nonzero value in these fields, a "0" in the row has to come from the type and not
    // from an unset header.
    Profile.StartX = Profile.EndX = Profile.StartY = Profile.EndY = Profile.ShotOffset = 2.5;
    Import.FileNameList[1] = "A.DAT";
    ProjectHeaderTableModel m;
    SetHeaderTableCaptions(m, true);
    ShowHeaderInTableRow(m, 1);
    for (int col = 3; col <= 6; ++col) EXPECT_EQ(m.Cell(0, col), c.cols3to6[size_t(col - 3)]);
    EXPECT_EQ(m.Cell(0, 9), c.col9);
    EXPECT_EQ(m.Cell(0, 12), c.col12);
    EXPECT_EQ(m.TimeDimensionEnabled, c.timeDimension);
    for (int col : c.zeroColumns) EXPECT_EQ(m.Cell(1, col), "0") << col;
    if (c.type == 0) {
      // The counterpart to the zero columns: for constant offset the real value is shown.
      EXPECT_EQ(m.Cell(1, 3), "2.5");
    }
  }
  // Different types: the default captions whatever the type of the last header.
  ProjectHeaderTable.SameDataType = false;
  // A time slice as the last header would give "z-start" in column 5 and switch the time dimension
  // off if its own type were used.
  Profile.ProfileDataType = 4;
  SetHeaderTableCaptions(model, true);
  EXPECT_EQ(model.Cell(0, 5), "y-start");
  EXPECT_TRUE(model.TimeDimensionEnabled);
}

// Interpolation takes two calls: the first, with the pending flag set, notes the start cell and
// returns false; the second names the end cell, fills the rows between and returns true. From 0 in
// row 2 to 8 in row 6 the step is 8 / 4 = 2.
TEST_F(ProjectTableTest, ColumnInterpolationFillsFromTheStartRowUpToTheEndRow) {
  model.Cell(2, 7) = "0";
  model.Cell(6, 7) = "8";
  // Text that is no number shows that the cells in between are overwritten without being read.
  model.Cell(3, 7) = model.Cell(4, 7) = model.Cell(5, 7) = "x";
  ProjectHeaderTable.InterpolationStartPending = true;
  EXPECT_FALSE(HeaderTableInterpolationCell(model, 2, 7));
  EXPECT_TRUE(HeaderTableInterpolationCell(model, 6, 7));
  EXPECT_EQ(model.Cell(2, 7), "0");
  EXPECT_EQ(model.Cell(3, 7), "2");
  EXPECT_EQ(model.Cell(4, 7), "4");
  EXPECT_EQ(model.Cell(5, 7), "6");
  EXPECT_EQ(model.Cell(6, 7), "8");
  // Upwards, and refused across columns.
  ProjectHeaderTable.InterpolationStartPending = true;
  HeaderTableInterpolationCell(model, 6, 7);
  model.Cell(2, 3) = "1";
  // True means that the pair of cells is finished, not that something was filled: the end lies in
  // column 3 and the start in column 7, so a message appears and row 4 keeps its 4.
  EXPECT_TRUE(HeaderTableInterpolationCell(model, 2, 3));
  EXPECT_TRUE(prompter->sawText("interpolation only allowed within one column"));
  EXPECT_EQ(model.Cell(4, 7), "4");
}

// ------------------------------------------------------------ .TAB files

TEST_F(ProjectTableTest, TableLinesSplitAtEveryTabSoEmptyFieldsKeepTheirColumn) {
  struct Case {
    const char* line;
    // Pairs of column and expected text. A line with fewer fields than the table has columns is
    // padded with empty ones, as the third case shows. The first case also covers the trimmed
    // blanks of " 3 ", the dropped carriage return and "12." becoming "12.0".
    std::vector<std::pair<int, std::string>> expected;
  };
  const std::vector<Case> cases = {
      {"A.DAT\tX\tY\t12.\t 3 \t\t\t\t\t\t\t\t\t\tsecond comment\r",
       {{0, "A.DAT"}, {3, "12.0"}, {4, "3"}, {5, ""}, {13, ""}, {14, "second comment"}}},
      {"B.DAT\tX\tY\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\tfirst with blanks\t",
       {{12, "10"}, {13, "first with blanks"}, {14, ""}}},
      {"C.DAT\tX", {{1, "X"}, {2, ""}, {14, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> fields = SplitGeometryTableLine(c.line);
    // Has to stop the test on failure, because the fields are indexed up to column 14 right after
    // it.
    ASSERT_EQ(fields.size(), size_t(kHeaderTableColumns));
    for (const auto& [col, text] : c.expected) EXPECT_EQ(fields[size_t(col)], text) << col;
  }
}

// Checks both directions against an independent reader and writer, so that an error shared by our
// own save and load cannot hide. Saving keeps a cell as typed ("12."); it is loading that
// completes the number, as "4." becoming "4.0" shows.
TEST_F(ProjectTableTest, GeometryTableRoundTripsAndAgreesWithPythonCsv) {
  ListThree();
  BuildHeaderTable(model);
  model.Cell(1, 3) = "12.";
  // An empty first comment before a filled second one is the critical layout: if adjacent tabs
  // were merged, the second comment would slip into column 13.
  model.Cell(2, 13) = "";
  model.Cell(2, 14) = "two words";
  fs::create_directories(project.root() / "ASCII");
  prompter->inputs.push_back("lines.txt");  // an extension typed is dropped
  ASSERT_TRUE(SaveGeometryTable(model));
  const fs::path table = project.root() / "ASCII" / "lines.TAB";
  const std::string bytes = Bytes(table.string());
  EXPECT_NE(bytes.find("LINE_A.DAT\tX\tY\t12.\t"), std::string::npos);
  // Two adjacent tabs stand for the empty comment cell, and the row ends with CR and LF.
  EXPECT_NE(bytes.find("\t\ttwo words\r\n"), std::string::npos);

  const ScriptResult read = RunTestScript("project_table.py", {"csv-read", table.string()});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  std::istringstream lines(read.output);
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    ++rows;
    EXPECT_NE(line.find("fields 15"), std::string::npos) << line;
  }
  // Just the three profiles: the caption row is not written to the file.
  EXPECT_EQ(rows, 3);

  // A table Python writes, comment 1 empty: the second comment stays in column 14.
  const fs::path written = project.root() / "ASCII" / "python.TAB";
  const ScriptResult write = RunTestScript(
      "project_table.py", {"csv-write", written.string(), "LINE_C.DAT|X|Y|4.|5|0|0|0.5|2|0.1|0|0|0||from python",
                           "LINE_A.DAT|X|Y|1|2|0|0|0.5|1|0.1|0|0|0|c|"});
  ASSERT_EQ(write.exitCode, 0) << write.output;
  ProjectHeaderTableModel loaded;
  loaded.Filepath = "rawdata";
  ASSERT_TRUE(ReadGeometryTable(loaded, written.string()));
  // The loaded table replaces the list of three, and the rows follow the order in the file, LINE_C
  // before LINE_A.
  EXPECT_EQ(Import.FileNameListCount, 2);
  EXPECT_EQ(loaded.Cell(1, 0), "LINE_C.DAT");
  EXPECT_EQ(loaded.Cell(1, 3), "4.0");
  EXPECT_EQ(loaded.Cell(1, 13), "");
  EXPECT_EQ(loaded.Cell(1, 14), "from python");
  EXPECT_EQ(loaded.Cell(2, 13), "c");
}

TEST_F(ProjectTableTest, LoadingATableSkipsMissingFilesAndWarnsOfMixedTypes) {
  ListThree();
  // The three listed profiles have type 0, so adding this single shot makes the table mixed.
  Profile.ProfileDataType = 1;
  WriteProfile("SHOT", 5);
  fs::create_directories(project.root() / "ASCII");
  const fs::path table = project.root() / "ASCII" / "t.TAB";
  // Binary mode keeps the line ends exactly as written. The stream is a temporary, so the file is
  // closed before it is read.
  std::ofstream(table, std::ios::binary) << "LINE_A.DAT\tX\r\nGONE.DAT\tX\r\nSHOT.DAT\tX\r\n";
  model.Filepath = "rawdata";
  ASSERT_TRUE(ReadGeometryTable(model, table.string()));
  EXPECT_EQ(Import.FileNameListCount, 2);
  // GONE.DAT leaves no gap: the next file found moves up to entry 2, in the list as well as in the
  // cells.
  EXPECT_EQ(Import.FileNameList[2], "SHOT.DAT");
  EXPECT_EQ(model.Cell(2, 0), "SHOT.DAT");
  EXPECT_TRUE(prompter->sawText("some files not found - they are not taken within the table"));
  EXPECT_TRUE(prompter->sawText("you have choosen profile with different data types"));
}

// A table that names no file of the project, or nothing at all, is refused
// and the table loaded before stays, list and cells.
TEST_F(ProjectTableTest, ATableThatTakesNoFileLeavesTheTableLoadedBefore) {
  ListThree();
  fs::create_directories(project.root() / "ASCII");
  const fs::path good = project.root() / "ASCII" / "good.TAB";
  std::ofstream(good, std::ios::binary) << "LINE_A.DAT\tX\r\nLINE_B.DAT\tY\r\n";
  model.Filepath = "rawdata";
  ASSERT_TRUE(ReadGeometryTable(model, good.string()));
  ASSERT_EQ(Import.FileNameListCount, 2);
  struct Case {
    const char* text;
    // Beginnings of the expected messages, in order of appearance. The full texts may go on, for
    // instance after "error 2 for load file ".
    std::vector<std::string> shown;
  } cases[] = {
      {"", {"no file entry found within table file "}},
      {"GONE.DAT\tX\r\n", {"error 2 for load file ", "some files not found - they are not taken within the table"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path bad = project.root() / "ASCII" / "bad.TAB";
    std::ofstream(bad, std::ios::binary) << c.text;
    // Needed for the exact count below, which would otherwise include messages from the load
    // before.
    prompter->clear();
    EXPECT_FALSE(ReadGeometryTable(model, bad.string()));
    ASSERT_EQ(prompter->shown.size(), c.shown.size());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (size_t k = 0; k < c.shown.size(); ++k)
      EXPECT_EQ(prompter->shown[k].text.rfind(c.shown[k], 0), 0u) << prompter->shown[k].text;
    EXPECT_EQ(Import.FileNameListCount, 2);
    EXPECT_EQ(Import.FileNameList[2], "LINE_B.DAT");
    EXPECT_EQ(model.Cell(1, 0), "LINE_A.DAT");
    EXPECT_EQ(model.Cell(2, 1), "Y");
  }
}

// The chooser returns prepared answers in place of a dialog. Names are sorted first and the list
// is cut afterwards, and the second half of the test depends on that order.
TEST_F(ProjectTableTest, OpenFilesSortsUpperCasesAndCapsTheList) {
  ListThree();
  ScopedScriptedFileChooser chooser;
  const std::string folder = project.rawData().string() + "/";
  chooser->answers.push_back({folder + "LINE_C.DAT", folder + "LINE_A.DAT"});
  model.Filepath = "rawdata";
  ChooseHeaderTableProfiles(model);
  EXPECT_EQ(chooser->asked.front().request.Filter, "rohdata(*.dat)|*.dat");
  EXPECT_EQ(Import.FileNameListCount, 2);
  EXPECT_EQ(Import.FileNameList[1], "LINE_A.DAT");
  EXPECT_EQ(model.Cell(2, 0), "LINE_C.DAT");
  // The increment comes from the header on disk, so choosing files also fills the rows from their
  // headers.
  EXPECT_EQ(model.Cell(1, 7), "0.5");

  std::vector<std::string> many;
  // 5001 names in descending order, with a fixed number of digits so that sorting by text equals
  // sorting by number. After sorting, the cut removes F105001 and leaves F105000 last; cutting
  // first would have removed F100001 instead.
  for (int i = 5001; i >= 1; --i) many.push_back(folder + "F" + std::to_string(100000 + i) + ".DAT");
  chooser->answers.push_back(many);
  // None of these files exist, so the header errors are silenced for this call. The flag is global
  // and has to be set back.
  Flags.ShowParameterFileErrors = false;
  ChooseHeaderTableProfiles(model);
  Flags.ShowParameterFileErrors = true;
  EXPECT_TRUE(prompter->sawText("max.number of datafiles of 5000 reached"));
  EXPECT_EQ(Import.FileNameListCount, 5000);
  EXPECT_EQ(Import.FileNameList[5000], "F105000.DAT");
}

TEST_F(ProjectTableTest, PrintLinesPutOneBlankBeforeEveryCell) {
  Import.FileNameList[1] = "A.DAT";
  Import.FileNameListCount = 1;
  SetRow(model, 1, {"A.DAT", "X", "Y", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "c", "d"});
  const std::vector<std::string> lines = HeaderTablePrintLines(model);
  ASSERT_EQ(lines.size(), size_t(kHeaderTableStartRows));
  EXPECT_EQ(lines[0].substr(0, 15), " filename dir. ");
  EXPECT_EQ(lines[1], " A.DAT X Y 1 2 3 4 5 6 7 8 9 10 c d");
}

// ------------------------------------------------------------ save

// Records what the trace-header updates call instead of rewriting files.
class RecordingRoutines : public TraceHeaderUpdateRoutines {
 public:
  // One text per call, in call order, so a test can check which profiles were handled, by what
  // operation and in which sequence.
  std::vector<std::string> calls;
  void CoordinateOperation(const std::string& File, const std::string& Op, float V1, float V2, float V3, float V4,
                           bool& Error) override {
    std::ostringstream s;
    // Dropping the folder keeps the expected texts independent of where the test project lies.
    s << fs::path(File).filename().string() << " " << Op << " " << V1 << " " << V2 << " " << V3 << " " << V4;
    calls.push_back(s.str());
    Error = failOperations;
  }
  void GpsMarker(const std::string& File, const std::string& Gps, int32_t, bool LatY, int32_t Format, bool Blank,
                 bool NoDegree, bool&) override {
    calls.push_back(fs::path(File).filename().string() + " marker " + fs::path(Gps).filename().string() + " " +
                    std::to_string(Format) + " " + std::to_string(LatY) + std::to_string(Blank) +
                    std::to_string(NoDegree));
  }
  // Makes each coordinate operation report an error after it has been recorded, so the failing
  // call still counts.
  bool failOperations = false;
};

// The name built from the base is tried first, then variants of it. KEEP__.cor exists and is used
// unchanged, while LINE01__ loses its underscores. Other items replace characters: ABCDEF gives
// ABC1EF, and XYZWVU__ gives XY01VU. The last variant is returned even if no such file exists.
TEST_F(ProjectTableTest, GpsAndGeometryFilesFallBackToOtherNames) {
  const fs::path ascii = project.root() / "ASCII";
  fs::create_directories(ascii);
  const std::string folder = ascii.string() + "/";
  // The only files in the folder. Each lets a case stop at a name that exists; the remaining cases
  // run through to their final fallback.
  for (const char* f : {"KEEP__.cor", "ABC1EF.gps", "PE.gp2", "TIME.gpx"}) std::ofstream(ascii / f) << "x";
  struct Case {
    int32_t item;
    const char* base;
    const char* file;
    int32_t kind;
    // For item 11 this depends on what is found: TIME.gpx exists and sets it, whereas QRSTUV_ ends
    // at a .gps name with another kind.
    bool gpx;
  };
  const std::vector<Case> cases = {
      {4, "KEEP__", "KEEP__.cor", 0, false},       {4, "LINE01__", "LINE01.cor", 0, false},
      {2, "LINE01_", "LINE01.dst", 0, false},      {5, "W", "W.utm", 1, false},
      {6, "C_", "C.csv", 2, false},                {7, "ABCDEF", "ABC1EF.gps", 0, false},
      {7, "XYZWVU__", "XY01VU.gps", 0, false},     {8, "DATA1234XY", "INFO1234.txt", 0, false},
      {9, "PE", "PE.gp2", 10, false},              {9, "NONE_", "NONE.gp2", 10, false},
      {10, "U", "U.gps", 4, false},                {11, "TIME", "TIME.gpx", 3, true},
      {12, "ABCDEF__", "ABC1EF.gps", 0, false},
      {11, "QRSTUV_", "QR01UV.gps", 0, false},    {13, "N", "N.nwi", 4, false},
      {14, "G", "G.log", 2, false},                {15, "S", "S.dzg", 3, false},
      {16, "M", "M.gps", 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " " + c.base);
    const ProjectGpsFile f = ProjectGpsFileFor(c.item, folder, c.base);
    EXPECT_EQ(f.FileName, folder + c.file);
    EXPECT_EQ(f.Kind, c.kind);
    EXPECT_EQ(f.Gpx, c.gpx);
  }
}

// The source of the offsets is chosen by two flags: the ASCII file's table, the file header, or
// the edit fields when both are off. The values land in the entry of the profile's channel, so
// each step builds on what the one before left there.
TEST_F(ProjectTableTest, OffsetsComeFromHeaderFileOrEditsByChannel) {
  ProjectOffsetTable table;
  for (int c = 0; c <= 64; ++c) {
    // Each channel has its own value, with the opposite sign for the lateral offset.
    table.Offset[size_t(c)] = float(c);
    table.LateralOffset[size_t(c)] = float(-c);
  }
  Profile.MultiChannelNumber = 12;
  ProjectHeaderSaveOptions o;
  o.UpdateCorrectReadFromAsciiFile = true;
  TakeCorrectionOffsets(o, table, true);
  EXPECT_EQ(table.Channel, 1);  // the update item knows channels 1..8 only
  TakeCorrectionOffsets(o, table, false);
  EXPECT_EQ(table.Channel, 12);
  o.UpdateCorrectReadFromAsciiFile = false;
  o.UpdateCorrectReadFromFileHeader = true;
  // For this source, ProfileStart becomes the offset and LinePosition the lateral offset of
  // channel 12.
  Profile.ProfileStart = 2.5;
  Profile.LinePosition = -0.5;
  TakeCorrectionOffsets(o, table, false);
  EXPECT_FLOAT_EQ(table.Offset[12], 2.5f);
  EXPECT_FLOAT_EQ(table.LateralOffset[12], -0.5f);
  o.UpdateCorrectReadFromFileHeader = false;
  o.UpdateCorrectOffsetEdit = "";
  o.UpdateCorrectLatOffsetEdit = "0.75";
  TakeCorrectionOffsets(o, table, false);
  EXPECT_FLOAT_EQ(table.Offset[12], 2.5f);  // empty edit keeps the value
  EXPECT_FLOAT_EQ(table.LateralOffset[12], 0.75f);
}

// CheckTableGeometry returns true when it finds a fault. Equal start and end pass for a single
// trace, which has no length, but are refused for five traces. The axis letter may be lower case.
TEST_F(ProjectTableTest, GeometryCheckAndDataTypeBox) {
  struct GeometryCase {
    float increment;
    int traces;
    const char* axis;
    double startY, endY;
    const char* message;  // nullptr: passes
  };
  const std::vector<GeometryCase> geometry = {
      {0, 5, "X", 0, 0, "traceincrement must not be <= 0"},
      {1, 1, "Y", 3, 3, nullptr},
      {1, 5, "Y", 3, 3, "endcoordinate in profile direction must not be smaller than startcoordinate"},
      {1, 5, "y", 3, 4, nullptr},
  };
  for (const GeometryCase& c : geometry) {
    // Otherwise a message from an earlier case could satisfy sawText.
    prompter->clear();
    Profile.TraceIncrement = c.increment;
    Profile.NumberOfTraces = c.traces;
    Profile.ProfileDirectionAxis = c.axis;
    Profile.StartY = c.startY;
    Profile.EndY = c.endY;
    EXPECT_EQ(CheckTableGeometry(), c.message != nullptr);
    if (c.message) {
      EXPECT_TRUE(prompter->sawText(c.message));
    }
  }
  const std::vector<std::pair<const char*, int32_t>> types = {
      {"const.offset", 0}, {"single shot", 1}, {"single shot/VSP", 6}, {"single shot/borehole xyz", 0},
      {"anything", 0},     {"timeslice", 4}};
  for (const auto& [text, type] : types) {
    // No entry expects type 3, so a text that leaves the type untouched would be noticed. "single
    // shot/borehole xyz" and "anything" match no known entry and fall back to 0.
    Profile.ProfileDataType = 3;
    Profile.DistanceDimension = "CM";
    Profile.TimeDimension = "ns";
    DataTypeFromBox(text);
    EXPECT_EQ(Profile.ProfileDataType, type) << text;
    // A time slice has no time axis in its second direction, so its time dimension takes the
    // distance unit.
    EXPECT_EQ(Profile.TimeDimension, type == 4 ? "CM" : "ns");
  }
}

TEST_F(ProjectTableTest, SaveWritesEveryRowAndRunsTheChosenUpdate) {
  ListThree();
  BuildHeaderTable(model);
  // Only the start is edited. With 5 traces at 0.5 the end has to move to 10 + 4 * 0.5 = 12 when
  // the header is saved.
  model.Cell(2, 3) = "10";
  model.Cell(3, 13) = "a comment longer than twenty characters";
  model.Save.UpdateTraceHeaders = 1;  // "fileheader"
  RecordingRoutines routines;
  // One answer for the first save, which must then do nothing. The second save finds no queued
  // answer and goes ahead.
  prompter->answers.push_back(PromptAnswer::No);
  EXPECT_FALSE(SaveProjectFileHeaders(model, routines));
  EXPECT_TRUE(routines.calls.empty());

  EXPECT_TRUE(SaveProjectFileHeaders(model, routines));
  ASSERT_EQ(routines.calls.size(), 3u);
  EXPECT_EQ(routines.calls[0], "LINE_A.DAT fileheader 0 0 0 0");
  // The header is read back from disk into Profile, so the checks below see what was written and
  // not what was left in memory.
  Files.InputHeaderFileName = HeaderTableHeaderName(2);
  ReadParameterFile(1, 1, 3);
  EXPECT_DOUBLE_EQ(Profile.StartX, 10);
  EXPECT_DOUBLE_EQ(Profile.EndX, 12);  // the increment stays, the end follows
  Files.InputHeaderFileName = HeaderTableHeaderName(3);
  ReadParameterFile(1, 1, 3);
  // The comment is spread over header fields of 20 characters: the first takes "a comment longer
  // tha", the next one the rest.
  EXPECT_EQ(Profile.HeaderComments[2], "n twenty characters");

  // A failed "fileheader" stops the save after that profile.
  routines.calls.clear();
  routines.failOperations = true;
  EXPECT_FALSE(SaveProjectFileHeaders(model, routines));
  EXPECT_EQ(routines.calls.size(), 1u);
}

// The first profile is saved and runs through its follow-up steps before the second fails the
// geometry check, and the third is not reached. Hence the two recorded calls both name LINE_A.
TEST_F(ProjectTableTest, SaveStopsAtABadGeometryAndRunsFollowUpsInOrder) {
  ListThree();
  BuildHeaderTable(model);
  // With a fixed increment the end would be recomputed from the start and the -5 would never reach
  // the check.
  model.FixTraceIncrement = false;
  model.Cell(2, 4) = "-5";  // end below start
  model.Save.UpdateTraceHeaders = 18;  // "subtract constant value"
  model.Save.CorrectForOffset = true;  // the constant is then not subtracted
  model.Save.UtmToDegreeConversion = true;
  model.Save.CalculateDistancies = true;
  model.Save.UpdateCorrectOffsetEdit = "0.5";
  RecordingRoutines routines;
  EXPECT_FALSE(SaveProjectFileHeaders(model, routines));
  EXPECT_TRUE(prompter->sawText("endcoordinate in profile direction must not be smaller than startcoordinate"));
  // The conversion is refused for lack of a zone and records no call, but the distance calculation
  // after it still runs.
  EXPECT_TRUE(prompter->sawText("no valid UTM-zone chosen"));
  ASSERT_EQ(routines.calls.size(), 2u);
  EXPECT_EQ(routines.calls[0], "LINE_A.DAT correct for offset in profile direction 10 0.5 0 0");
  EXPECT_EQ(routines.calls[1], "LINE_A.DAT calculate distancies 0 0 0 0");
}

// ------------------------------------------------------------ markers and labels

TEST_F(ProjectTableTest, MarkerRelocationMovesStartsAndListsProfilesWithoutMarkers) {
  for (const char* name : {"MARK", "PLAIN"}) {
    Profile.TraceIncrement = 0.5f;
    Profile.TimeRange = 10;
    Profile.TimeIncrement = 0.1f;
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    const bool marked = std::string(name) == "MARK";
    // MARK gets markers on traces 11 and 15, PLAIN gets none.
    WriteProfile(name, 20, [marked](int trace, TTraceRecordWithSamples& h) {
      if (marked && (trace == 11 || trace == 15)) h.Marker = 1;
    });
  }
  Dirs.ProcDataDirectory = project.rawData().string() + "/";
  Import.FileNameList[1] = "MARK.DAT";
  Import.FileNameList[2] = "PLAIN.DAT";
  Import.FileNameListCount = 2;
  BuildHeaderTable(model);
  model.FixTraceIncrement = false;
  RelocateTableMarkers(model, "100", "1", false);
  EXPECT_TRUE(prompter->sawText("markerrelocate only supported with FixTraceIncrement activated"));
  model.FixTraceIncrement = true;
  RelocateTableMarkers(model, "100", "", false);
  // An empty marker number means the first marker. Trace 11 lies (11 - 1) * 0.5 = 5 behind the
  // start, so putting it at 100 gives a start of 95.
  EXPECT_EQ(model.Cell(1, 3), "95");
  RelocateTableMarkers(model, "100", "3", false);  // beyond the markers: the last one
  // Trace 15 lies 14 * 0.5 = 7 behind the start, hence 93.
  EXPECT_EQ(model.Cell(1, 3), "93");
  ASSERT_EQ(model.ListBox1.size(), 3u);
  EXPECT_EQ(model.ListBox1[0], "no relocation could be done for the following files");
  EXPECT_EQ(model.ListBox1[1], "PLAIN.DAT");
}

// A label is two characters: small numbers get a leading zero and longer ones are cut, so 123
// gives "12". The change renames the data file and its header together, replaces files already at
// the target name and updates list and table.
TEST_F(ProjectTableTest, ProcessingLabelTextsAndChange) {
  for (const auto& [value, text] : std::vector<std::pair<int, const char*>>{{0, "00"}, {7, "07"}, {123, "12"},
                                                                             {5, "05"}, {42, "42"}})
    EXPECT_EQ(ProcessingLabelText(value), text) << value;

  const fs::path proc = project.procData();
  auto writeProcessed = [&](const std::string& base, const std::string& label) {
    const fs::path data = proc / (base + "." + label + "T");
    vtest::TraceFileOptions o;
    // The same count in each file, so that sizes can be compared after the change.
    o.traceCount = 3;
    vtest::WriteProfileTraces(data, o);
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
  };
  writeProcessed("P1", "03");
  writeProcessed("P1", "05");  // to be replaced
  writeProcessed("P2", "05");  // has the label already: keeps its files
  // Makes the file to be replaced three bytes longer, so the size check below shows whether it
  // really was replaced.
  std::ofstream(proc / "P1.05T", std::ios::app) << "old";
  Dirs.ProcDataDirectory = proc.string() + "/";
  Import.FileNameList[1] = "P1.03T";
  Import.FileNameList[2] = "P2.05T";
  Import.FileNameListCount = 2;
  const std::string p2Before = Bytes((proc / "P2.05T").string());
  prompter->answers.push_back(PromptAnswer::No);
  EXPECT_FALSE(ChangeTableProcessingLabel(model, 5));
  EXPECT_TRUE(fs::exists(proc / "P1.03T"));
  EXPECT_TRUE(ChangeTableProcessingLabel(model, 5));
  EXPECT_FALSE(fs::exists(proc / "P1.03T"));
  EXPECT_FALSE(fs::exists(proc / "P1.03R"));
  EXPECT_TRUE(fs::exists(proc / "P1.05R"));
  EXPECT_EQ(fs::file_size(proc / "P1.05T"), fs::file_size(proc / "P2.05T"));
  // Source and target are the same for P2. Clearing the target before renaming would delete the
  // profile itself, so a file that already has the label must be skipped.
  EXPECT_EQ(Bytes((proc / "P2.05T").string()), p2Before);
  EXPECT_TRUE(fs::exists(proc / "P2.05R"));
  EXPECT_EQ(Import.FileNameList[1], "P1.05T");
  EXPECT_EQ(model.Cell(1, 0), "P1.05T");
}

}  // namespace
}  // namespace gtest_geometry
