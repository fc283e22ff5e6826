// The comment-marker table: its editing cases, the ".tab" file both ways, and
// writing markers into a data file, where numpy checks that nothing but the
// marker fields changed and the rows found equal the row-by-row search.
#include "core/CommentMarkerTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>

#include "core/CommentMarkerService.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace {

namespace fs = std::filesystem;

// Codes as the marker file gives them: a new text takes the next line.
class CountingMarkerCodes : public CommentMarkerService {
 public:
  // Code is computed from the map's size before the insertion, so the first text gets 101 and the
  // second 102. emplace leaves a known text alone, which then returns its earlier code.
  bool AppendCommentMarkers(std::string& Text, int32_t& Code, const std::string&) override {
    Code = codes.emplace(Text, 101 + int32_t(codes.size())).first->second;
    return true;
  }
  // Holds the numbering across calls. Cases that compare codes clear it first, or their first new
  // text would not start at 101.
  std::map<std::string, int32_t> codes;
};

// Gives each test a fresh program state, a project folder made current, a marker service that
// hands out predictable codes, and a prompter that records messages instead of showing them.
class CommentMarkerTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project_.MakeCurrentProject();
    // The service is registered by address and the former one is kept, because TearDown has to put
    // it back before codes_ is destroyed with the fixture.
    previous_ = SetCommentMarkerService(&codes_);
  }
  void TearDown() override { SetCommentMarkerService(previous_); }
  CountingMarkerCodes codes_;
  CommentMarkerService* previous_ = nullptr;
  // A profile of `traces` traces with the given marker codes; distances 0, 1, 2, ...
  fs::path WriteProfile(const std::vector<int16_t>& codes, int format = 2, int samples = 6) {
    vtest::TraceFileOptions o;
    o.formatCode = format;
    o.traceCount = int(codes.size());
    o.sampleCount = samples;
    // Values depend on trace and sample number, so a marker write that moved or overwrote samples
    // would show in the comparison with the earlier copy.
    o.sample = [](int t, int s) { return float(t * 100 + s); };
    // Traces are counted from 1 here while the codes are indexed from 0, hence t - 1. ReceiverX
    // gets a non-zero value so that a header field beside the marker has content that could be
    // damaged.
    o.header = [&codes](int t, TTraceRecordWithSamples& h) {
      h.Marker = codes[size_t(t - 1)];
      h.ReceiverX = 7.5 * t;
    };
    const fs::path data = project_.procData() / "LINE.02T";
    EXPECT_TRUE(vtest::WriteProfileTraces(data, o));
    // With increment 1 and start 0, trace t lies at distance t - 1. The expected rows and codes of
    // the tests rely on that, and the values are set before the header file is written.
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
    Profile.ProfileStart = 0;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    return data;
  }
  vtest::ProfileFixture project_;
  ScopedScriptedPrompter prompter_;
};

void SetRows(const std::vector<TCommentMarkerRow>& rows) { CommentMarkers.Rows = rows; }

TEST_F(CommentMarkerTableTest, EditingCases) {
  Profile.TraceIncrement = 1;
  Profile.ProfileStart = 0;
  // Rows are written as trace, kind, distance, comment; kind 1 is a comment marker and -1 a
  // distance marker. In the move case 2.5 / 1 rounds to 2 traces, so trace 1 becomes 3, while the
  // distance takes the full 2.5. The moved distance marker also turns into kind 1.
  struct Case {
    const char* name;
    std::vector<TCommentMarkerRow> rows;
    std::function<void()> edit;
    std::vector<TCommentMarkerRow> expected;
  } cases[] = {
      {"sort moves the last row and keeps rows without a trace in place",
       {{5, 1, 5, "a"}, {0, 1, 9, "z"}, {2, 1, 2, "b"}}, [] { SortMarkerRows(); },
       {{2, 1, 2, "b"}, {0, 1, 9, "z"}, {5, 1, 5, "a"}}},
      {"reset by text removes only exact comments",
       {{1, 1, 0, "construction change"}, {2, -1, 1, ""}, {3, 1, 2, "construction change x"}},
       [] { RemoveMarkerRowsWithText("construction change"); },
       {{2, -1, 1, ""}, {3, 1, 2, "construction change x"}}},
      {"move 2.5 with increment 1 shifts traces by 2, halves to even",
       {{1, -1, 0, ""}, {4, 1, 3, "c"}}, [] { ShiftMarkerTable(2.5f); },
       {{3, 1, 2.5f, ""}, {6, 1, 5.5f, "c"}}},
      {"set CC comment fills blank comment markers only",
       {{1, 1, 0, ""}, {2, -1, 1, ""}, {3, 1, 2, "k"}}, [] { SetConstructionChangeComments(); },
       {{1, 1, 0, "construction change"}, {2, -1, 1, ""}, {3, 1, 2, "k"}}},
      {"remove takes the nearest row, the first of equal ones",
       {{1, 1, 0, "a"}, {3, 1, 2, "b"}, {3, 1, 2, "c"}},
       [] {
         int32_t row = 0;
         // The rows at distance 2 are both 0.4 away from 2.4. The earlier one, "b", is chosen and
         // removed, so "c" remains.
         FindNearestMarkerRow(row, 2.4f);
         RemoveMarkerRow(row);
       },
       {{1, 1, 0, "a"}, {3, 1, 2, "c"}}},
      {"start/end", {}, [] {
         // Eleven traces at the increment 1 set above put the end marker at trace 11, distance 10.
         Profile.NumberOfTraces = 11;
         CreateStartEndMarkers();
       },
       {{1, 1, 0, ""}, {11, 1, 10, ""}}},
      {"filenames give trace and comment", {}, [] { CreateMarkersFromFileNames({"/x/img_00000017.jpg"}); },
       {{17, 1, 16, "IMG_00000017.JPG"}}},
      {"cur. picks are numbered from the start number",
       {},
       [] {
         // Pick(n) counts from 1 and needs its element to exist, so two empty picks are stored
         // before their fields are filled. PickCount is a separate field and has to be set to
         // match.
         Picks.PickList.Picks = {TPickRecord{}, TPickRecord{}};
         Picks.PickList.Pick(1).TraceNumber = 4;
         Picks.PickList.Pick(1).Distance = 3;
         Picks.PickList.Pick(2).TraceNumber = 9;
         Picks.PickList.Pick(2).Distance = 8;
         Picks.PickCount = 2;
         CreateMarkersFromPicks(7);
       },
       {{4, 1, 3, "7"}, {9, 1, 8, "8"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRows(c.rows);
    c.edit();
    // A wrong row count ends the test here, since the loop below indexes the table by the expected
    // size.
    ASSERT_EQ(CommentMarkers.Rows.size(), c.expected.size());
    for (size_t k = 0; k < c.expected.size(); ++k) {
      EXPECT_EQ(CommentMarkers.Rows[k].Trace, c.expected[k].Trace) << k;
      EXPECT_EQ(CommentMarkers.Rows[k].Kind, c.expected[k].Kind) << k;
      EXPECT_FLOAT_EQ(CommentMarkers.Rows[k].Distance, c.expected[k].Distance) << k;
      EXPECT_EQ(CommentMarkers.Rows[k].Comment, c.expected[k].Comment) << k;
    }
  }
  // Both rows share trace and distance although their comments differ, and that already counts as
  // a double.
  SetRows({{4, 1, 3, "a"}, {4, 1, 3, "b"}});
  CheckDoubleMarkers();
  EXPECT_TRUE(prompter_->sawText("double markers at the same position found - please check within the table"));
  // The trace cell marks a comment marker with " x" and shows a distance marker as the bare
  // number. The increment cell is the distance from the row before, 4.5 - 1 = 3.5, and 0 for the
  // first row.
  SetRows({{2, 1, 1, ""}, {5, -1, 4.5f, ""}});
  EXPECT_EQ(MarkerTraceCell(1), "2 x");
  EXPECT_EQ(MarkerTraceCell(2), "5");
  EXPECT_EQ(MarkerIncrementCell(1), "0");
  EXPECT_EQ(MarkerIncrementCell(2), "3.5");
}

TEST_F(CommentMarkerTableTest, EquidistantRowsFillBetweenDistanceMarkers) {
  std::vector<int16_t> codes(30, 0);
  codes[0] = 1;   // distance 0
  codes[10] = 2;  // distance 10
  codes[25] = 3;  // distance 25
  // Codes above 100 stand for comment markers, so this one does not bound a span and nothing is
  // filled in after distance 25.
  codes[27] = 150;
  const fs::path data = WriteProfile(codes);
  // Each pair of neighbouring distance markers is filled from its own start in steps of 4: 0 gives
  // 4 and 8, since 12 lies past 10, and 10 gives 14, 18 and 22.
  CreateEquidistantMarkers(data.string(), 4);
  std::vector<float> distances;
  for (const auto& r : CommentMarkers.Rows) distances.push_back(r.Distance);
  // The order is part of the check: a span's end marker comes before the rows that fill it, so the
  // table is not sorted by distance.
  EXPECT_EQ(distances, (std::vector<float>{0, 10, 4, 8, 25, 14, 18, 22}));
  // Distance 4 with increment 1 is trace 4 / 1 + 1 = 5.
  EXPECT_EQ(CommentMarkers.Rows[2].Trace, 5);
  EXPECT_EQ(CommentMarkers.Rows[2].Comment, "construction change");
}

TEST_F(CommentMarkerTableTest, TableFileWrittenAndReadBack) {
  // With increment 0.5 a distance and its trace number differ clearly: 12.5 / 0.5 + 1 = 26 and 0.5
  // / 0.5 + 1 = 2.
  Profile.TraceIncrement = 0.5f;
  Profile.ProfileStart = 0;
  SetRows({{26, 1, 12.5f, "first one"}, {3, -1, 1, ""}, {2, 1, 0.5f, ""}});
  const std::string file = (project_.root() / "m.tab").string();
  ASSERT_TRUE(SaveMarkerTable(file));
  // The file is read by a separate script, so a mistake shared by the writer and the importer
  // cannot hide.
  const ScriptResult r = RunTestScript("velocity_overlay_files.py", {"tab", file});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The increment column is the difference from the row written before, so an unsorted table gives
  // negative values: 1 - 12.5 = -11.5.
  EXPECT_EQ(r.output,
            "heading trace no distance increment comment\n"
            "comment 26 12.5 0 'first one'\n"
            "distance 3 1 -11.5 ''\n"
            "comment 2 0.5 -0.5 ''\n");
  // Read back with "ASCII dist.": comment rows come back, traces from the distance.
  CommentMarkers.Rows.clear();
  ASSERT_TRUE(ImportMarkersFromAscii(file, 0, ""));
  ASSERT_EQ(CommentMarkers.Rows.size(), 3u);
  EXPECT_EQ(CommentMarkers.Rows[0].Trace, 26);
  EXPECT_EQ(CommentMarkers.Rows[0].Comment, "first one");
  // This row was saved with a blank comment; the import gives such rows the text "construction
  // change".
  EXPECT_EQ(CommentMarkers.Rows[2].Comment, "construction change");
  // The folder "none" does not exist, so opening the output fails. The call returns false and
  // names the full path in its message.
  EXPECT_FALSE(SaveMarkerTable((project_.root() / "none" / "m.tab").string()));
  EXPECT_TRUE(prompter_->sawText("error during opening outputfile " + (project_.root() / "none" / "m.tab").string()));
  const std::string made = (project_.root() / "made.tab").string();
  // The second row claims trace 9 at distance 0. The import goes by the distance and the current
  // increment 0.5, so it becomes trace 0 / 0.5 + 1 = 1.
  ASSERT_EQ(RunTestScript("velocity_overlay_files.py", {"tab-make", made, "4:1.5:0:x;9:0:1.5:"}).exitCode, 0);
  CommentMarkers.Rows.clear();
  ASSERT_TRUE(ImportMarkersFromAscii(made, 0, ""));
  ASSERT_EQ(CommentMarkers.Rows.size(), 2u);
  EXPECT_EQ(CommentMarkers.Rows[0].Trace, 4);  // 1.5 / 0.5 + 1
  EXPECT_EQ(CommentMarkers.Rows[1].Trace, 1);
}

// The row-by-row search the index replaces.
std::vector<int> LiteralMarkerCodes(const std::vector<int16_t>& old, const std::vector<float>& traceDistances) {
  const auto& rows = CommentMarkers.Rows;
  // Used by distance only: a row at 6.5 is within half an increment of the traces at 6 and 7, and
  // just the first of them may take it.
  std::vector<bool> taken(rows.size(), false);
  std::map<std::string, int> code;
  std::vector<int> out;
  for (size_t t = 1; t <= old.size(); ++t) {
    int found = -1;
    for (size_t k = 0; k < rows.size() && found < 0; ++k) {
      // Rows are tried in table order and the first match wins, even if a later row lies nearer. A
      // search by distance accepts both kinds of row; a search by trace takes comment markers only
      // and may use a row without marking it as taken.
      if (CommentMarkers.DistanceBased) {
        if (!taken[k] && std::fabs(rows[k].Distance - traceDistances[t - 1]) <= Profile.TraceIncrement / 2) {
          found = int(k);
          taken[k] = true;
        }
      } else if (rows[k].Kind == 1 && rows[k].Trace == int(t)) {
        found = int(k);
      }
    }
    if (found >= 0) {
      const std::string& text = rows[size_t(found)].Comment;
      // A blank comment is stored as plain code 1. Other texts are numbered from 101 in order of
      // first use along the traces, the same way CountingMarkerCodes does it.
      if (text.empty()) out.push_back(1);
      else out.push_back(code.emplace(text, 101 + int(code.size())).first->second);
    } else {
      // A trace without a row loses an old comment code, as 150 becomes 0, but keeps a distance
      // code such as 5 or 99. Replacing all markers clears those as well.
      out.push_back(old[t - 1] > 100 || CommentMarkers.UpdateAllMarkers ? 0 : old[t - 1]);
    }
  }
  return out;
}

TEST_F(CommentMarkerTableTest, WritingChangesOnlyMarkerFieldsAndFindsRowsAsTheRowByRowSearch) {
  // Mixes distance codes, comment codes and zeros. By trace without replacing, the rows below turn
  // these ten into 5 101 102 0 0 7 0 1 99 0: "two" is met first at trace 2 and "dup a" next at
  // trace 3.
  const std::vector<int16_t> ten = {5, 0, 0, 150, 0, 7, 0, 0, 99, 0};
  struct Case {
    const char* name;
    int format;
    bool distanceBased, replaceAll;
    int samples, repeat;
  } cases[] = {{"by trace", 2, false, false, 6, 1},
               {"by trace, replace all", 3, false, true, 6, 1},
               {"by distance", 0, true, false, 6, 1},
               {"by distance, replace all", 1, true, true, 6, 1},
               {"records over several read runs", 3, false, false, 40000, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // LiteralMarkerCodes starts at 101 on every call, so the service must start again as well or
    // the codes would differ from the second case on.
    codes_.codes.clear();
    std::vector<int16_t> old;
    for (int k = 0; k < c.repeat; ++k) old.insert(old.end(), ten.begin(), ten.end());
    const fs::path data = WriteProfile(old, c.format, c.samples);
    const fs::path before = project_.root() / "before.dat";
    // The copy is taken before the markers are written and is what the script compares the changed
    // file with. Overwriting is needed because each case reuses the name.
    fs::copy_file(data, before, fs::copy_options::overwrite_existing);
    CommentMarkers.DistanceBased = c.distanceBased;
    CommentMarkers.UpdateAllMarkers = c.replaceAll;
    // Duplicate traces and distances: the first row wins, by distance each row once.
    SetRows({{3, 1, 2.0f, "dup a"}, {3, 1, 2.0f, "dup b"}, {2, -1, 1.0f, "dist"}, {8, 1, 7.4f, ""},
             {8, 1, 6.6f, "late"}, {2, 1, 2.2f, "two"}});
    // Set to true first, so that the check after the call shows a successful write clears it.
    CommentMarkers.MarkersChanged = true;
    ASSERT_TRUE(WriteMarkersIntoDataFile(data.string()));
    EXPECT_FALSE(CommentMarkers.MarkersChanged);
    const ScriptResult r = RunTestScript("velocity_overlay_files.py",
                                         {"markers", before.string(), data.string(), std::to_string(c.format), std::to_string(c.samples)});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<float> distances;
    // These must agree with increment 1 and start 0 from WriteProfile, where trace index t lies at
    // distance t.
    for (int t = 0; t < int(old.size()); ++t) distances.push_back(float(t));
    std::string expected;
    for (int code : LiteralMarkerCodes(old, distances)) expected += (expected.empty() ? "" : " ") + std::to_string(code);
    EXPECT_EQ(r.output, expected + "\n");
  }
}

TEST_F(CommentMarkerTableTest, BatchFilesGetMarkersFromTheirOwnMarkersOrTheirList) {
  // Distance markers at traces 2 and 7, the comment marker "pipe" at trace 4.
  const std::vector<int16_t> old = {0, 3, 0, 101, 0, 0, 4, 0};
  // Gives code 101 in the data file the text "pipe", which the move case needs to carry the marker
  // over by its text.
  std::ofstream(project_.root() / "COMMENT.FIL", std::ios::binary) << "pipe\r\n";
  using K = TMarkerCreationKind;
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> run;
    const char* list;  // the file's ASCII\LINE.txt, nullptr: none
    bool written;
    // Expected codes after the run. For the equidistant case, markers at distances 1 and 6 with
    // spacing 2 add 3 and 5, so traces 2, 4, 6 and 7 carry 101.
    const char* codes;
  } cases[] = {
      {"start/end", [](const std::string& f) { return CreateMarkersOfBatchFile(K::StartEnd, f, 0, 0); }, nullptr, true,
       "1 3 0 0 0 0 4 1"},
      {"equidistant fills between the file's distance markers",
       [](const std::string& f) { return CreateMarkersOfBatchFile(K::Equidistant, f, 2, 0); }, nullptr, true,
       "0 101 0 101 0 101 101 0"},
      {"ASCII dist. reads the file's own list",
       [](const std::string& f) { return CreateMarkersOfBatchFile(K::AsciiDistance, f, 0, 0); }, "2 pipe\r\n5\r\n",
       true, "0 3 101 0 0 102 4 0"},
      {"a missing list leaves the file's markers alone",
       [](const std::string& f) { return CreateMarkersOfBatchFile(K::AsciiDistance, f, 0, 0); }, nullptr, false,
       "0 3 0 101 0 0 4 0"},
      {"move shifts the file's own markers, distance markers become comment markers",
       [](const std::string& f) {
         // Old codes have to go, or the markers would stay at their former traces too. A move by 2
         // takes trace 2 to 4 as code 1 and "pipe" from 4 to 6; trace 7 would become 9, past the
         // eight traces, and drops out.
         CommentMarkers.UpdateAllMarkers = true;
         return ShiftMarkersOfBatchFile(f, 2);
       },
       nullptr, true, "0 0 0 1 0 101 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    codes_.codes.clear();
    // The move case switches this on, so it is put back for every case.
    CommentMarkers.UpdateAllMarkers = false;
    // A row from an earlier file would put a marker on trace 1. The expected codes show that each
    // batch call replaces the table instead of adding to it.
    CommentMarkers.Rows = {{1, 1, 0, "left over from the last file"}};
    const fs::path data = WriteProfile(old);
    const fs::path before = project_.root() / "before.dat";
    fs::copy_file(data, before, fs::copy_options::overwrite_existing);
    fs::create_directories(project_.root() / "ASCII");
    // The case before may have left its list here, and the missing-list case depends on there
    // being none.
    fs::remove(project_.root() / "ASCII" / "LINE.txt");
    if (c.list) std::ofstream(project_.root() / "ASCII" / "LINE.txt", std::ios::binary) << c.list;
    prompter_->clear();
    // The return value tells whether markers were written. The script then runs in either case, so
    // a refused file is also checked to be unchanged.
    EXPECT_EQ(c.run(data.string()), c.written);
    const ScriptResult r =
        RunTestScript("velocity_overlay_files.py", {"markers", before.string(), data.string(), "2", "6"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, std::string(c.codes) + "\n");
    if (!c.written) {
      EXPECT_TRUE(prompter_->sawText("error during opening Ascii-file " + ShownName(BatchMarkerInputFileName(data.string()))));
    }
  }
}

TEST_F(CommentMarkerTableTest, AFileThatCannotBeOpenedIsReportedAndKeepsTheChangedFlag) {
  SetRows({{2, 1, 1, ""}});
  CommentMarkers.MarkersChanged = true;
  EXPECT_FALSE(WriteMarkersIntoDataFile((project_.procData() / "MISSING.02T").string()));
  // The flag stays set after a failed write, so the table still counts as not yet written.
  EXPECT_TRUE(CommentMarkers.MarkersChanged);
  EXPECT_FALSE(prompter_->shown.empty());
}

}  // namespace
