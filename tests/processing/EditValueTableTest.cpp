// The edit-value table: its sort and thinning against the system's literal
// rules where equal trace numbers meet, periodic groups, and the edit-value
// files against an independent reader and writer.
#include "processing/EditValueTable.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessingTestSupport.h"
#include "platform/Prompter.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

namespace fs = std::filesystem;

// One row of the table in plain form. The defaulted equality compares the floats exactly, so
// expected rows must be written with the same float literals that went in.
struct Row {
  int32_t trace;
  float value;
  float position;
  bool operator==(const Row&) const = default;
};

// Replaces the whole table. Clearing comes first because AppendRow adds behind the rows already
// there; without it the rows of an earlier case would stay in front.
void SetRows(const std::vector<Row>& rows) {
  ClearEditValues();
  EditValueTableState& t = EditValueTable;
  for (const Row& r : rows) {
    // AppendRow gives the index of the new row, and the three parallel arrays are filled at that
    // same index so that they stay in step.
    const size_t i = size_t(t.AppendRow());
    t.EditValueTraceNumbers[i] = r.trace;
    t.EditValues[i] = r.value;
    t.EditValuePositions[i] = r.position;
  }
}

// Copies the rows in use. The table counts from 1 up to and including EditValueCount, so table row
// i becomes vector element i - 1.
std::vector<Row> Rows() {
  const EditValueTableState& t = EditValueTable;
  std::vector<Row> rows;
  for (int32_t i = 1; i <= t.EditValueCount; ++i)
    rows.push_back({t.EditValueTraceNumbers[size_t(i)], t.EditValues[size_t(i)], t.EditValuePositions[size_t(i)]});
  return rows;
}

// Trace numbers alone, for cases where values and positions do not matter.
std::vector<int32_t> Traces() {
  std::vector<int32_t> traces;
  for (const Row& r : Rows()) traces.push_back(r.trace);
  return traces;
}

// The system's sort and duplicate removal as written, row by row.
void LiteralSort(std::vector<Row>& rows) {
  // Place i trades with each later row that is smaller than what it holds at that moment, so equal
  // trace numbers can change order. Rows with a trace number of 0 or below take no part on either
  // side and keep their place.
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j)
      if (rows[j].trace < rows[i].trace && rows[j].trace > 0 && rows[i].trace > 0) std::swap(rows[i], rows[j]);
}

// Looks only at neighbours, so equal numbers that are apart both stay. Rows with trace number 0
// are kept however many follow each other.
void LiteralRemoveDuplicates(std::vector<Row>& rows) {
  const size_t count = rows.size();
  size_t removed = 0;
  size_t i = 1;
  while (i < count) {
    if (rows[i].trace == rows[i - 1].trace && rows[i].trace != 0) {
      // Whole rows move up by one, so value and position stay with their trace number. i does not
      // advance afterwards, because the row moved into place may be a repeat too: 7, 7, 7 becomes
      // 7, 7, 0 and then 7, 0, 0.
      for (size_t k = i; k + 1 < count; ++k) rows[k] = rows[k + 1];
      rows[count - 1] = {0, 0, 0};
      ++removed;
      if (removed >= count) break;
      // A zeroed tail never equals a kept non-zero row, so the loop ends.
      continue;
    }
    ++i;
  }
  // Each removal left one zeroed row at the end, so cutting that many rows drops the fill and no
  // row of the input.
  rows.resize(count - removed);
}

// Gives each test a cleared program state, a temporary project folder of its own and a prompter
// that records messages in shown instead of asking a user.
class EditValueTableTest : public testing::Test {
 protected:
  // The folder is set after the reset, so the reset cannot undo it.
  void SetUp() override {
    ResetProgramState();
    ASSERT_TRUE(dir.isValid());
    Dirs.ProjectDirectory = dir.path().toStdString();
  }
  std::string Path(const std::string& name) const { return (fs::path(dir.path().toStdString()) / name).string(); }
  // Reads in binary mode so that the CR LF line ends can be compared as stored. A file that cannot
  // be opened also gives an empty string.
  std::string Bytes(const std::string& path) const {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  QTemporaryDir dir;
  ScopedScriptedPrompter prompter;
};

TEST_F(EditValueTableTest, SortMatchesTheExchangeSortAlsoWhereTraceNumbersRepeat) {
  // A fixed seed makes the rounds the same in each run, so a failing round number can be repeated.
  std::mt19937 random(29);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + int(random() % 60);
    const int range = round % 3 == 0 ? 1000 : 6;  // mostly many repeats
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i) {
      // In rounds 1, 5, 9 and so on the numbers begin at -1, which mixes negative and zero trace
      // numbers among those to be sorted.
      int32_t trace = int32_t(random() % range) - (round % 4 == 1 ? 1 : 0);
      if (round % 5 == 2 && i % 7 == 3) trace = 0;
      // The value is the row's original index, so rows with equal trace numbers remain
      // distinguishable and a different order among them fails the comparison.
      rows.push_back({trace, float(i), float(100 + i)});
    }
    // Each tenth round starts from sorted input. std::sort may order equal rows as it likes; that
    // does no harm, as the table and the literal sort both receive the result.
    if (round % 10 == 9) std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.trace < b.trace; });
    SetRows(rows);
    SortEditValues();
    LiteralSort(rows);
    ASSERT_EQ(Rows(), rows) << "round " << round;
  }
}

TEST_F(EditValueTableTest, SortKeepsRowsWithoutTraceInPlace) {
  SetRows({{5, 1, 0}, {0, 2, 0}, {3, 3, 0}, {-2, 4, 0}, {1, 5, 0}});
  SortEditValues();
  // 5 trades with 3, then 3 with 1, which leaves 1, 0, 5, -2, 3; then 5 trades with 3. The rows
  // numbered 0 and -2 never move.
  EXPECT_EQ(Traces(), (std::vector<int32_t>{1, 0, 3, -2, 5}));
  // Equal numbers behind a smaller one change places as the exchange sort
  // moves them: 7a, 7b, 5 gives 5, 7b, 7a.
  SetRows({{7, 1, 0}, {7, 2, 0}, {5, 3, 0}});
  SortEditValues();
  EXPECT_EQ(Rows(), (std::vector<Row>{{5, 3, 0}, {7, 2, 0}, {7, 1, 0}}));
}

TEST_F(EditValueTableTest, LargeTablesSortAsTheExchangeSort) {
  std::mt19937 random(7);
  std::vector<Row> rows;
  // 500 trace numbers over a full table give about 64 rows for each, so the order among equals is
  // tested at full size. Adding 1 keeps out 0, which would be left in place.
  for (int i = 0; i < kMaxEditValues; ++i) rows.push_back({int32_t(random() % 500) + 1, float(i), 0});
  SetRows(rows);
  SortEditValues();
  LiteralSort(rows);
  EXPECT_EQ(Rows(), rows);
}

TEST_F(EditValueTableTest, DuplicateRowsAreRemovedOrSeparated) {
  // One input and the trace numbers expected after removing repeats, after separating them, and
  // after removing repeats from the separated table.
  struct Case {
    std::vector<int32_t> in, removed, separated, separatedThenRemoved;
  };
  // Separating adds 1 to a row that equals the row before it as already changed. In 1, 2, 2, 3, 3,
  // 3 the second 2 becomes 3, so the first 3 becomes 4, the next 3 differs and stays, and the last
  // becomes 4. No equal neighbours other than zeros remain, so a removal afterwards changes
  // nothing.
  const Case cases[] = {
      {{7, 7, 7}, {7}, {7, 8, 7}, {7, 8, 7}},
      {{1, 2, 2, 3, 3, 3}, {1, 2, 3}, {1, 2, 3, 4, 3, 4}, {1, 2, 3, 4, 3, 4}},
      {{0, 0, 4, 4}, {0, 0, 4}, {0, 0, 4, 5}, {0, 0, 4, 5}},
      {{}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Row> rows;
    for (size_t i = 0; i < c.in.size(); ++i) rows.push_back({c.in[i], float(i), float(i)});
    SetRows(rows);
    RemoveDuplicateEditValues();
    EXPECT_EQ(Traces(), c.removed);
    // The first row of a run keeps its values; the freed rows are zero.
    for (int32_t i = EditValueTable.EditValueCount + 1; i <= int32_t(c.in.size()); ++i) {
      EXPECT_EQ(EditValueTable.EditValueTraceNumbers[size_t(i)], 0);
      EXPECT_EQ(EditValueTable.EditValues[size_t(i)], 0);
    }
    // The removal changed the table, so the input is loaded again before it is separated.
    SetRows(rows);
    SeparateDuplicateEditValues();
    EXPECT_EQ(Traces(), c.separated);
    RemoveDuplicateEditValues();
    EXPECT_EQ(Traces(), c.separatedThenRemoved);
  }
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    std::vector<Row> rows;
    // Four trace numbers over 40 rows give many runs of repeats, among them runs of 0, which must
    // stay.
    for (int i = 0; i < 40; ++i) rows.push_back({int32_t(random() % 4), float(i), float(-i)});
    SetRows(rows);
    RemoveDuplicateEditValues();
    LiteralRemoveDuplicates(rows);
    ASSERT_EQ(Rows(), rows);
  }
}

TEST_F(EditValueTableTest, RangeOfValues) {
  float min = 0, max = 0;
  // An empty table leaves the start values of the search: the minimum lies above the maximum, by
  // which a caller can tell that there was no value.
  EditValueRange(min, max);
  EXPECT_EQ(min, 1e20f);
  EXPECT_EQ(max, -1e20f);
  SetRows({{1, 3, 0}, {2, -4.5f, 0}, {3, 2, 0}});
  EditValueRange(min, max);
  EXPECT_EQ(min, -4.5f);
  EXPECT_EQ(max, 3);
}

TEST_F(EditValueTableTest, PeriodicGroups) {
  // The input of one fill, the table before it and the rows expected after it. With reset the old
  // rows go; without it the new ones are appended.
  struct Case {
    float increment, first, last, period, width;
    bool reset;
    std::vector<Row> before, after;
  };
  // A position gives trace (position - ProfileStart) / increment + 1, and the value column holds
  // the second trace of the group. In the first case the step is 1.5 / 0.5 = 3 traces and the
  // width 1 / 0.5 = 2, so the group at trace 1 has 4 as its second trace.
  const Case cases[] = {
      // Traces 1, 4, 7, 10 with groups of width 2 traces: second trace n + 3.
      {0.5f, 0, 4.5f, 1.5f, 1, true, {{99, 1, 0}}, {{1, 4, 0}, {4, 7, 0}, {7, 10, 0}, {10, 13, 0}}},
      // A period below half an increment steps by one trace; appended.
      {1, 2, 4, 0.4f, 0, false, {{9, 9, 0}}, {{9, 9, 0}, {3, 4, 0}, {4, 5, 0}, {5, 6, 0}}},
      // Last before first: no rows.
      {1, 5, 2, 1, 0, true, {{9, 9, 0}}, {}},
      // Without an increment no trace is named.
      {0, 0, 10, 1, 0, true, {{9, 9, 0}}, {}},
  };
  for (const Case& c : cases) {
    Profile.TraceIncrement = c.increment;
    Profile.ProfileStart = 0;
    SetRows(c.before);
    FillPeriodicEditValues(c.reset, c.first, c.last, c.period, c.width);
    EXPECT_EQ(Rows(), c.after) << c.first << ".." << c.last;
  }
  Profile.TraceIncrement = 1;
  SetRows({});
  // The range asks for 100000 groups, more than the table holds; filling must stop at the last row
  // instead of writing past the arrays.
  FillPeriodicEditValues(true, 1, 100000, 1, 0);
  EXPECT_EQ(EditValueTable.EditValueCount, kMaxEditValues);
}

TEST_F(EditValueTableTest, FilesAreNamedByStep) {
  struct Case {
    const char* step;
    const char* ext;
    const char* file;
  };
  // The step chooses the file name and the typed text becomes the extension. For markerinterpol it
  // is the other way round: the typed text is the name and MAR the extension.
  const Case cases[] = {
      {"manual gain (y)", "001", "ygain.001"},   {"correct for 2 layers", "7", "correct.7"},
      {"fk filter-lineparts", "002", "fkfilt.002"}, {"2D-Walsh filter", "1", "Walsh2D.1"},
      {"swap 2 timeblocks", "a", "swap2blocks.a"}, {"insert zero traces", "3", "insert0.3"},
      {"split file", "001", "split.001"},         {"markerinterpol", "LINE1", "LINE1.MAR"},
  };
  SetRows({{3, 1.5f, 0.25f}});
  for (const Case& c : cases) {
    CurrentStep.CurStepParam1 = 0;
    EXPECT_TRUE(WriteEditValueFile(c.step, c.ext)) << c.step;
    EXPECT_TRUE(fs::exists(Path(c.file))) << c.file;
  }
  // A step that has no edit-value file is turned down without a message.
  EXPECT_FALSE(WriteEditValueFile("medianfilter", "001"));
  EXPECT_TRUE(prompter->shown.empty());
  // The profile keeps the name in capitals although the file on disk is in small letters. The name
  // comes from the first case and the later steps leave it alone.
  EXPECT_EQ(Profile.ManualGainFileName, "YGAIN.001");
}

TEST_F(EditValueTableTest, TypedNamesWithFolderPartsAreRefused) {
  SetRows({{3, 1, 0}});
  for (const char* ext : {"../x", "a/b", "a\\b", ".."}) {
    prompter->clear();
    // The texts beginning with a go to markerinterpol, where they would be the file name; the
    // others go to muting, where they would be the extension. Both uses must refuse.
    EXPECT_FALSE(WriteEditValueFile(ext[0] == 'a' ? "markerinterpol" : "muting", ext)) << ext;
    ASSERT_EQ(prompter->shown.size(), 1u) << ext;
    EXPECT_EQ(prompter->shown[0].kind, PromptKind::Error);
  }
  // The refusals must come before a file is opened, so the project folder is still empty.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path().toStdString())) left.push_back(e.path().string());
  EXPECT_TRUE(left.empty());
}

TEST_F(EditValueTableTest, WrittenFilesReadBackAndPassTheIndependentReader) {
  // Position rows, trace rows, and marker rows with a comment on row 2.
  SetRows({{1, 1.5f, 0.0f}, {2, -0.1f, 2.5f}, {5, 1e-7f, -12.75f}});
  ASSERT_TRUE(WriteEditValueFile("muting", "001"));
  ASSERT_TRUE(WriteEditValueFile("remove", "001"));
  ASSERT_TRUE(WriteEditValueFile("markerinterpol", "M", {"", "bridge \xC3\xA4", ""}));
  const std::string muting = Bytes(Path("muting.001"));
  // Each number takes 23 characters, the first being a blank or a minus sign. Two numbers, the
  // blank between them and CR LF make 49.
  EXPECT_EQ(muting.substr(0, 49), " 0.00000000000000E+0000  1.50000000000000E+0000\r\n");
  EXPECT_EQ(Bytes(Path("remove.001")).substr(0, 27), "1  1.50000000000000E+0000\r\n");
  const std::string marker = Bytes(Path("M.MAR"));
  // The comment is passed as UTF-8 and stored in a single-byte code, so the two bytes C3 A4 become
  // E4. The value is -0.1f widened to double, hence the digits after the eighth place.
  EXPECT_NE(marker.find("2 -1.00000001490116E-0001  bridge \xE4\r\n"), std::string::npos);

  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("edit_value_files.py", "parse",
                               {"position " + Path("muting.001"), "trace " + Path("remove.001"),
                                "marker " + Path("M.MAR")},
                               results));
  EXPECT_EQ(results[0], "ok 3 0.0 1.5 2.5 -0.100000001490116 -12.75 1.0000000116861e-07");
  EXPECT_EQ(results[1], "ok 3 1 1.5 2 -0.100000001490116 5 1.0000000116861e-07");
  // The marker reader lists the comments of all rows after the numbers, so rows 1 and 3 show up as
  // empty fields and keep the comment on row 2.
  EXPECT_EQ(results[2], "ok 3 1 1.5 2 -0.100000001490116 5 1.0000000116861e-07 |  | bridge \xC3\xA4 | ");

  // Read back: positions keep the master value and derive the trace (0.5 m
  // from ProfileStart 0); the comment is skipped.
  Profile.ProfileStart = 0;
  Profile.TraceIncrement = 0.5f;
  CurrentStep.CurStepName = "muting";
  SetRows({});
  ReadEditValueFile(Path("muting.001"));
  // 2.5 / 0.5 + 1 gives trace 6. A position before the profile start gives a negative trace:
  // -12.75 / 0.5 + 1 = -24.5 becomes -25.
  EXPECT_EQ(Rows(), (std::vector<Row>{{1, 1.5f, 0.0f}, {6, -0.1f, 2.5f}, {-25, 1e-7f, -12.75f}}));
  CurrentStep.CurStepName = "markerinterpol";
  // Four old rows with position 150 against three rows in the file: neither the old positions nor
  // the fourth row may survive the read.
  SetRows({{9, 9, 150}, {9, 9, 150}, {9, 9, 150}, {9, 9, 150}});
  ReadEditValueFile(Path("M.MAR"));
  EXPECT_EQ(Rows(), (std::vector<Row>{{1, 1.5f, 0}, {2, -0.1f, 0}, {5, 1e-7f, 0}}));
  EXPECT_EQ(EditValueTable.EditValueTraceNumbers[4], 0);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(EditValueTableTest, FilesOfAnotherWriterAreRead) {
  // How the other program writes the file, the step that reads it, whether the first column is a
  // trace or a position, and the rows expected in the table.
  struct Case {
    const char* style;
    const char* step;
    const char* kind;
    std::vector<Row> expected;
  };
  const std::vector<Row> traces = {{3, 0.1f, 0}, {17, -250, 0}, {2, 1e6f, 0}};
  // The noisy cases expect a fourth row, which repeats the first column of row 1 with the value 0.
  // For positions the trace follows from an increment of 1 and a start of 0, so position 33 is
  // trace 34.
  const Case cases[] = {
      {"plain", "set to zero", "trace", traces},
      {"spaced", "extract", "trace", traces},
      {"noisy", "interpolate", "trace", {{3, 0.1f, 0}, {17, -250, 0}, {2, 1e6f, 0}, {3, 0, 0}}},
      {"noisy", "static correction", "position", {{2, 0.1f, 1}, {34, -250, 33}, {-1, 1e6f, -2}, {2, 0, 1}}},
  };
  Profile.ProfileStart = 0;
  Profile.TraceIncrement = 1;
  std::vector<std::string> lines;
  int k = 0;
  for (const Case& c : cases) {
    std::string line = Path("case" + std::to_string(k++)) + " " + c.style + " " + c.kind;
    // The fourth expected row is not sent to the writer; only the three ordinary rows go into its
    // request.
    for (const Row& r : c.expected.size() == 4 ? std::vector<Row>(c.expected.begin(), c.expected.end() - 1) : c.expected) {
      const std::string first = std::string(c.kind) == "position" ? std::to_string(r.position) : std::to_string(r.trace);
      line += " " + first + " " + std::to_string(r.value);
    }
    lines.push_back(line);
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("edit_value_files.py", "write", lines, results));
  // Counting starts again so that each case reads the file written under its own number.
  k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    CurrentStep.CurStepName = c.step;
    // More old rows than any file supplies, so leftovers behind the new rows would show.
    SetRows({{8, 8, 8}, {8, 8, 8}, {8, 8, 8}, {8, 8, 8}, {8, 8, 8}, {8, 8, 8}});
    ReadEditValueFile(Path("case" + std::to_string(k++)));
    std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), c.expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].trace, c.expected[i].trace) << i;
      EXPECT_FLOAT_EQ(rows[i].value, c.expected[i].value) << i;
      EXPECT_FLOAT_EQ(rows[i].position, c.expected[i].position) << i;
    }
    // No row of the table before survives behind the new ones.
    EXPECT_EQ(EditValueTable.EditValues[rows.size() + 1], 0);
  }
}

TEST_F(EditValueTableTest, ReadingEdgeCases) {
  Profile.ProfileStart = 2;
  Profile.TraceIncrement = 0;
  Profile.StartTime = 10;
  Profile.TimeIncrement = 0.5f;
  const std::string name = Path("ygain.001");
  {
    std::ofstream f(name, std::ios::binary);
    f << "10 0\r\n11.5 6\r\n";
  }
  // Times to sample numbers from 1; the stored curve is in use afterwards.
  CurrentStep.CurStepName = "manual gain (y)";
  ReadEditValueFile(name);
  // (10 - 10) / 0.5 + 1 = 1 and (11.5 - 10) / 0.5 + 1 = 4.
  EXPECT_EQ(Traces(), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(CurrentStep.CurStepParam1, 1);
  EXPECT_EQ(Profile.ManualGainFileName, "YGAIN.001");
  // Without a trace increment every derived trace is 0; a position at
  // ProfileStart is trace 1 once there is one.
  CurrentStep.CurStepName = "manual gain (x)";
  // The same file is now read as positions, because the current step alone decides what the first
  // column means.
  ReadEditValueFile(name);
  EXPECT_EQ(Traces(), (std::vector<int32_t>{0, 0}));
  Profile.TraceIncrement = 0.25f;
  {
    std::ofstream f(name, std::ios::binary);
    f << "2 1\r\n";
  }
  ReadEditValueFile(name);
  EXPECT_EQ(Traces(), (std::vector<int32_t>{1}));
  // An empty file, a missing file, an unknown step.
  { std::ofstream f(name, std::ios::binary); }
  ReadEditValueFile(name);
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
  SetRows({{4, 4, 4}});
  EXPECT_TRUE(WriteEditValueFile("remove", "x"));
  SetRows({});
  EXPECT_TRUE(WriteEditValueFile("remove", "empty"));
  EXPECT_EQ(Bytes(Path("remove.empty")), "");
  SetRows({{4, 4, 4}});
  // A step without an edit-value file leaves the table as it was, unlike the empty file above and
  // the missing file below, which both end with no rows.
  CurrentStep.CurStepName = "medianfilter";
  ReadEditValueFile(Path("remove.x"));
  EXPECT_EQ(EditValueTable.EditValueCount, 1);
  ReadEditValueFile("");
  EXPECT_EQ(EditValueTable.EditValueCount, 1);
  EXPECT_TRUE(prompter->shown.empty());
  CurrentStep.CurStepName = "remove";
  ReadEditValueFile(Path("missing.x"));
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "error during reading file " + Path("missing.x"));
  EXPECT_EQ(prompter->shown[0].button, PromptButton::Abort);
}

TEST_F(EditValueTableTest, AtMostThirtyTwoThousandRowsAreRead) {
  // One line below the limit and one above it, so the warning is shown to depend on a line too
  // many.
  for (int lines : {kMaxEditValues - 1, kMaxEditValues + 1}) {
    prompter->clear();
    const std::string name = Path("remove.big");
    {
      std::ofstream f(name, std::ios::binary);
      for (int i = 1; i <= lines; ++i) f << i << " " << i << "\r\n";
    }
    CurrentStep.CurStepName = "remove";
    ReadEditValueFile(name);
    EXPECT_EQ(EditValueTable.EditValueCount, std::min(lines, kMaxEditValues));
    // Each line carries its own number, so the last row shows that the surplus line was dropped
    // and did not overwrite it.
    EXPECT_EQ(EditValueTable.EditValueTraceNumbers[size_t(std::min(lines, kMaxEditValues))],
              std::min(lines, kMaxEditValues));
    if (lines > kMaxEditValues) {
      ASSERT_EQ(prompter->shown.size(), 1u);
      EXPECT_EQ(prompter->shown[0].kind, PromptKind::Warning);
      EXPECT_EQ(prompter->shown[0].text, "max. number 32000 of edit values reached");
    } else {
      EXPECT_TRUE(prompter->shown.empty());
    }
  }
}

TEST_F(EditValueTableTest, UnwritableFileLeavesTheTable) {
  // The folder does not exist and is not created for the write, so opening the file fails.
  Dirs.ProjectDirectory = Path("no-such-folder");
  SetRows({{4, 4, 4}});
  EXPECT_FALSE(WriteEditValueFile("remove", "001"));
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "error during opening file " + Path("no-such-folder") + "/remove.001");
  EXPECT_EQ(Rows(), (std::vector<Row>{{4, 4, 4}}));
}

TEST_F(EditValueTableTest, ClearingLeavesTheMarkerTraces) {
  SetRows({{4, 4, 4}});
  EditValueTable.EditValueExtraColumns[2][1] = 7;
  // The marker traces are set along with the table but are not part of what clearing resets.
  EditValueTable.MarkerInterpolationTraces[1] = 12;
  ClearEditValues();
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
  EXPECT_EQ(EditValueTable.EditValueTraceNumbers[1], 0);
  EXPECT_EQ(EditValueTable.EditValueExtraColumns[2][1], 0);
  EXPECT_EQ(EditValueTable.MarkerInterpolationTraces[1], 12);
}

}  // namespace
