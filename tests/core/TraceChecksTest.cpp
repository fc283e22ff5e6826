/*
 * Checks the routines that examine traces and fill the shared table of edit values: jumps between
 * neighbouring traces, irregular traces, comment markers, delay changes, repeated muting points
 * and points read from text. The fixture writes a trace file with its header and makes it the
 * current profile, which the routines then use together with the file name. Results are left in
 * the global table, whose entries start at index 1 and are valid up to its count; stale counts are
 * set beforehand to show whether a routine empties it. The last part of the trace judgement and
 * table compaction tests works on plain vectors and needs no project.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceChecks.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace {

// Copies the used part of the table. Slot 0 is skipped, and what lies beyond the count may be left
// from earlier calls.
std::vector<int32_t> TraceNumbers() {
  const auto& t = EditValueTable;
  return {t.EditValueTraceNumbers.begin() + 1, t.EditValueTraceNumbers.begin() + 1 + t.EditValueCount};
}
std::vector<float> Values() {
  const auto& t = EditValueTable;
  return {t.EditValues.begin() + 1, t.EditValues.begin() + 1 + t.EditValueCount};
}
std::vector<float> Positions() {
  const auto& t = EditValueTable;
  return {t.EditValuePositions.begin() + 1, t.EditValuePositions.begin() + 1 + t.EditValueCount};
}

// Gives each test a project of its own, scripted prompts and recorded progress. The program state
// is global, so it is reset before and after a test to keep one test's profile and table out of
// the next.
class TraceChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
  }
  void TearDown() override { ResetProgramState(); }

  // Writes ROHDATA/<name>.DAT (float layout) with a header whose traces start
  // at 3.0 every 0.5; the current profile is that profile afterwards.
  std::string Write(const std::string& name, int traces, int samples, vtest::SampleGenerator sample,
                    vtest::HeaderFiller header = {}) {
    vtest::TraceFileOptions o;
    o.formatCode = 1;
    o.traceCount = traces;
    o.sampleCount = samples;
    o.sample = std::move(sample);
    o.header = std::move(header);
    // Header distances grow by 2 per trace while positions grow by 0.5, so a routine that takes
    // the wrong one gives other numbers.
    o.distanceIncrement = 2.0;
    const std::string data = project.WriteRawTraces(name, o).string();
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.StartX = 3.0;
    // The end is the position of the last trace: 10 traces run from 3.0 to 7.5.
    Profile.EndX = 3.0 + 0.5 * (traces - 1);
    Profile.TraceIncrement = 0.5f;
    Profile.TimeIncrement = 1.0f;
    // The output name has to be set before the header is written, and the input name before it is
    // read back. Reading it leaves the profile as a caller would find it after opening the file.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
    WriteParameterFile(false);
    Files.HeaderFileName = Files.OutputHeaderFileName;
    ReadParameterFile(1, 1, 0);
    return data;
  }

  void WriteText(const std::string& file, const std::string& text) {
    // Binary mode keeps the line ends as given, since the tests mix both kinds.
    std::ofstream(project.root() / file, std::ios::binary) << text;
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
};

// --- DetectTraceJumps -------------------------------------------------------

TEST_F(TraceChecksTest, TraceJumpsAgainstTheMedianDifference) {
  struct Case {
    const char* what;
    std::vector<float> levels;  // each trace constant at this level
    float factor;
    std::vector<int32_t> listed;
  };
  // A trace is listed when its difference from the one before is greater than factor times the
  // median. The comparison is strict: with a median of 1 and factor 2, a difference of 2 is left
  // out and 3 is listed.
  const Case cases[] = {
      // Differences 0 1 1 1 7 1 (the first trace's 0 counts): sorted, the
      // third of six is 1.
      {"one jump", {0, 1, 2, 3, 10, 11}, 2.0f, {5}},
      // Differences 0 1 2 3 10: the second of five, 1.
      {"odd count", {0, 1, 3, 6, 16}, 1.4f, {3, 4, 5}},
      {"odd count, factor 2", {0, 1, 3, 6, 16}, 2.0f, {4, 5}},
      {"odd count, factor 3", {0, 1, 3, 6, 16}, 3.0f, {5}},
      // Two traces: the median is the first trace's 0, so any difference lists
      // trace 2, whatever the factor.
      {"two traces", {0, 4}, 0.9f, {2}},
      {"two traces, factor 1", {0, 4}, 1.0f, {2}},
      {"two traces, factor 1000", {0, 4}, 1000.0f, {2}},
      {"two equal traces", {3, 3}, 1.0f, {}},
      {"factor 0 lists every change", {5, 5, 6, 6, 2}, 0.0f, {3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> levels = c.levels;
    const std::string data =
        Write("JUMP", int(levels.size()), 12, [levels](int t, int) { return levels[size_t(t - 1)]; });
    EditValueTable.EditValueCount = 3;  // emptied first
    bool failed = true;
    DetectTraceJumps(data, failed, c.factor);
    EXPECT_FALSE(failed);
    EXPECT_EQ(TraceNumbers(), c.listed);
  }
  EXPECT_TRUE(prompter->shown.empty());
}

// Differences in the samples the preparation cuts off (the first five) do not
// count, and nothing beyond a trace's end is compared.
TEST_F(TraceChecksTest, TraceJumpsCompareTheSamplesOfTheTraces) {
  // Factor 0 lists any difference at all. The first five samples differ by 100 from trace to trace
  // and the others are equal, so one compared early sample would already fill the list.
  const std::string data = Write("EDGE", 4, 9, [](int t, int s) { return s <= 5 ? float(t * 100) : float(s); });
  TraceData.fill(0);
  // These places follow directly on the nine samples. Large values there make a read past the end
  // of the trace show up as a difference.
  for (int i = 10; i <= 14; ++i) TraceData[size_t(i)] = float(i * 1000);
  bool failed = true;
  DetectTraceJumps(data, failed, 0.0f);
  EXPECT_FALSE(failed);
  EXPECT_EQ(TraceNumbers(), std::vector<int32_t>{});

  // A trace of five samples or fewer is compared whole.
  const std::string shortData = Write("SHORT", 3, 4, [](int t, int s) { return t == 3 && s == 1 ? 1.0f : 0.0f; });
  DetectTraceJumps(shortData, failed, 0.0f);
  EXPECT_FALSE(failed);
  // Only the first sample of trace 3 differs, so cutting five samples here would hide the change.
  EXPECT_EQ(TraceNumbers(), std::vector<int32_t>{3});
}

TEST_F(TraceChecksTest, TraceJumpFailures) {
  const std::string data = Write("FEW", 3, 8, [](int t, int) { return float(t); });
  bool failed = false;

  // A single trace has no neighbour to compare with, which is a failure and not an empty result.
  Profile.NumberOfTraces = 1;
  DetectTraceJumps(data, failed, 1.0f);
  EXPECT_TRUE(failed);

  Profile.NumberOfTraces = 3;
  Profile.NumberOfSamples = 0;
  // Reset before the call, so that a true afterwards comes from this call and not from the one
  // before.
  failed = false;
  DetectTraceJumps(data, failed, 1.0f);
  EXPECT_TRUE(failed);

  Profile.NumberOfSamples = 8;
  EditValueTable.EditValueCount = 2;
  failed = false;
  DetectTraceJumps((project.rawData() / "NONE.DAT").string(), failed, 1.0f);
  EXPECT_TRUE(failed);
  // The stale entries are gone although the file could not be opened, so a caller does not take
  // them for jumps.
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
  EXPECT_TRUE(prompter->sawText("error during opening inputdatafile " + (project.rawData() / "NONE.DAT").string()));

  failed = false;
  // Cancels during the run. The levels alternate, so with factor 0 jumps would be listed from
  // trace 2 on; a cancelled run must drop them and report failure.
  progress->cancelAfterPoints = 1;
  const std::string many = Write("MANY", 60, 8, [](int t, int) { return float(t % 2); });
  DetectTraceJumps(many, failed, 0.0f);
  EXPECT_TRUE(failed);
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
}

// --- IsIrregularTrace, MaxAbsValue -----------------------------------------

TEST(TraceJudgement, IrregularTraces) {
  struct Case {
    const char* what;
    std::vector<float> values;  // samples 1..n
    bool irregular;
  };
  // A trace of ten samples is irregular with more than 2 sign changes or more than 5 repeats. In
  // the case of zeros between negatives, the four steps from 0 to -1 count and the five from -1 to
  // 0 do not; 4 is more than 2.
  const Case cases[] = {
      {"alternating signs", {1, -1, 1, -1, 1, -1, 1, -1, 1, -1}, true},
      {"all equal", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, true},
      {"zero counts as positive", {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, false},
      // From -1 to 0 no change is counted, from 0 to -1 one is.
      {"zeros between negatives", {-1, 0, -1, 0, -1, 0, -1, 0, -1, 0}, true},
      {"smooth wave", {0, 3, 5, 6, 5, 3, 0, -3, -5, -6}, false},
      // 2 changes are not more than 10 div 5.
      {"two changes", {1, 2, -1, -2, -3, 4, 5, 6, 7, 8}, false},
      {"three changes", {1, 2, -1, -2, 3, -4, -5, -6, -7, -8}, true},
      // 5 repeats are not more than 10 div 2, 6 are.
      {"five repeats", {1, 1, 1, 1, 1, 1, 2, 3, 4, 5}, false},
      {"six repeats", {1, 1, 1, 1, 1, 1, 1, 3, 4, 5}, true},
  };
  for (const Case& c : cases) {
    // Samples count from 1, so a dummy fills slot 0.
    std::vector<float> v = {0};
    v.insert(v.end(), c.values.begin(), c.values.end());
    // Starts as the opposite of the expected answer, so a result that is not written fails.
    bool irregular = !c.irregular;
    IsIrregularTrace(v, int32_t(c.values.size()), irregular);
    EXPECT_EQ(irregular, c.irregular) << c.what;
  }
}

TEST(TraceJudgement, MaxAbsValue) {
  // 99 in slot 0 and -100 in slot 4 lie outside samples 1 to 3 and would win if they were read.
  // The result 7.5 also shows that the sign is dropped.
  const std::vector<float> v = {99, 2, -7.5f, 3, -100};
  float max = -1;
  MaxAbsValue(v, 3, max);
  EXPECT_EQ(max, 7.5f);
  // A count of zero or less gives 0 and does not leave the earlier 7.5 standing.
  MaxAbsValue(v, 0, max);
  EXPECT_EQ(max, 0.0f);
  MaxAbsValue(v, -4, max);
  EXPECT_EQ(max, 0.0f);
}

// --- CompactIncreasingTable -------------------------------------------------

// The table as the entries are removed one at a time.
void CompactOneByOne(std::vector<float>& t) {
  // Slow reference for the routine under test, in two passes: zeros that have a nonzero entry
  // after them are removed first, then neighbours that are equal. The order matters, as in 5 0 5
  // the two fives meet only once the zero is gone. Slot 0 is not looked at.
  const size_t last = t.size() - 1;
  auto removeAt = [&](size_t i) {
    for (size_t j = i; j < last; ++j) t[j] = t[j + 1];
    t[last] = 0.0f;
  };
  for (size_t i = 1; i <= last;) {
    if (t[i] != 0) {
      ++i;
      continue;
    }
    bool laterNonZero = false;
    for (size_t j = i + 1; j <= last; ++j) laterNonZero = laterNonZero || t[j] != 0;
    // Only zeros are left. Removing one would bring in another, and the loop would not end. A -0.0
    // in this tail keeps its sign.
    if (!laterNonZero) break;
    // The index stays, because the next entry has moved into this place and has to be looked at
    // too.
    removeAt(i);
  }
  for (size_t i = 2; i <= last;) {
    // Without the test for zero, the tail would count as repeats and be removed forever. A NaN
    // differs from itself, so NaN neighbours both stay.
    if (t[i] == t[i - 1] && t[i] != 0)
      removeAt(i);
    else
      ++i;
  }
}

TEST(CompactIncreasingTable, DropsZerosAndRepeats) {
  // 65,000 entries and the unused slot 0. The 9 in the last place checks that the whole table is
  // searched.
  std::vector<float> t(65001, 0.0f);
  const float start[] = {0, 5, 5, 0, 7, 3};
  std::copy(std::begin(start), std::end(start), t.begin() + 1);
  t[65000] = 9;
  CompactIncreasingTable(t);
  // Entries are moved up but not sorted: the 3 stays behind the 7.
  EXPECT_EQ(std::vector<float>(t.begin() + 1, t.begin() + 6), (std::vector<float>{5, 7, 3, 9, 0}));
  EXPECT_TRUE(std::all_of(t.begin() + 5, t.end(), [](float v) { return v == 0; }));
}

TEST(CompactIncreasingTable, SameAsRemovingOneByOne) {
  std::mt19937 random(7);
  const float pool[] = {0.0f, -0.0f, 0.0f, 1.0f, 1.0f, 2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()};
  for (int round = 0; round < 200; ++round) {
    // A size of 1 has slot 0 only and tests a table without entries.
    std::vector<float> table(size_t(1 + random() % 40));
    for (float& v : table) v = pool[random() % std::size(pool)];
    std::vector<float> expected = table;
    CompactOneByOne(expected);
    CompactIncreasingTable(table);
    // The bits are compared because a NaN is not equal to itself and because 0.0 == -0.0 would
    // hide a changed sign.
    for (size_t i = 1; i < table.size(); ++i)
      ASSERT_EQ(std::bit_cast<uint32_t>(table[i]), std::bit_cast<uint32_t>(expected[i])) << round << " " << i;
  }
}

// --- Collecting positions ---------------------------------------------------

TEST_F(TraceChecksTest, CommentMarkerPositions) {
  WriteText("COMMENT.FIL",
            "construction change A\r\npipe\r\n\r\nConstruction change B\r\nconstruction change C  \r\n");
  // Trace: 1  2    3    4    5    6   7    8
  // Marker: 0 101  102  103  104  50  101  105
  const int16_t markers[] = {0, 101, 102, 103, 104, 50, 101, 105};
  const std::string data = Write("MARK", 8, 4, {}, [&](int t, TTraceRecordWithSamples& h) {
    h.Marker = markers[t - 1];
    h.Distance = 10.0 + t;
  });
  struct Case {
    bool constructionOnly, headerDistances;
    std::vector<float> positions;
  };
  // With construction changes only, traces 2, 7 and 8 remain: 3.0 + 0.5 * (2 - 1) = 3.5, then 6.0
  // and 6.5. The full collection adds traces 3 and 5. Trace 4 points to the blank line, and 0 and
  // 50 name no line.
  const Case cases[] = {
      {true, false, {3.5f, 6.0f, 6.5f}},
      {false, false, {3.5f, 4.0f, 5.0f, 6.0f, 6.5f}},
      {true, true, {12, 17, 18}},
      {false, true, {12, 13, 15, 17, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.constructionOnly << c.headerDistances);
    Plot.UseTraceHeaderDistances = c.headerDistances;
    EditValueTable.EditValueCount = 9;
    c.constructionOnly ? CollectConstructionChangeMarkers(data) : CollectCommentMarkerPositions(data);
    EXPECT_EQ(Values(), c.positions);
  }
  // Without a file nothing changes.
  EditValueTable.EditValueCount = 9;
  CollectCommentMarkerPositions("");
  CollectCommentMarkerPositions((project.rawData() / "NONE.DAT").string());
  // Here the old entries stay, unlike in the jump detection, which empties the table when the file
  // cannot be opened.
  EXPECT_EQ(EditValueTable.EditValueCount, 9);
}

TEST_F(TraceChecksTest, TimeDelayChanges) {
  struct Case {
    int traces;
    std::vector<int32_t> recorded;
  };
  // Delay 0 up to trace 40, then 5; trace 70 alone has 9.
  auto delay = [](int t, TTraceRecordWithSamples& h) { h.TimeDelay = t == 70 ? 9.0f : t <= 40 ? 0.0f : 5.0f; };
  // In the longer profile the first and last trace are recorded and both sides of each change, so
  // a line through the points keeps its steps. Trace 70 belongs to two changes and appears once.
  const Case cases[] = {
      {120, {1, 40, 41, 69, 70, 71, 120}},
      {100, {}},  // every trace
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.traces);
    const std::string data = Write("DELAY", c.traces, 2, {}, delay);
    CollectTraceValueChanges(data);
    std::vector<int32_t> expected = c.recorded;
    // An empty list in the table of cases stands for all traces.
    if (expected.empty())
      for (int t = 1; t <= c.traces; ++t) expected.push_back(t);
    std::vector<float> positions, values;
    for (int32_t t : expected) {
      positions.push_back(float(3.0 + 0.5 * (t - 1)));
      TTraceRecordWithSamples h;
      delay(t, h);
      values.push_back(h.TimeDelay);
    }
    EXPECT_EQ(Positions(), positions);
    EXPECT_EQ(Values(), values);
  }
}

// --- Muting points ----------------------------------------------------------

TEST_F(TraceChecksTest, MutingPointsRepeatOverAllTraces) {
  auto& t = EditValueTable;
  // The number of the last point, 10, is the period. The points at 1 and 10 are repeated with 10
  // and then 20 added, and the last round is stored whole although 30 lies beyond the 25 traces.
  t.EditValueCount = 2;
  t.EditValueTraceNumbers[1] = 1, t.EditValues[1] = 4.5f;
  t.EditValueTraceNumbers[2] = 10, t.EditValues[2] = 8.0f;
  Profile.NumberOfTraces = 25;
  ExtendMutingPointsToAllTraces();
  EXPECT_EQ(TraceNumbers(), (std::vector<int32_t>{1, 10, 11, 20, 21, 30}));
  EXPECT_EQ(Values(), (std::vector<float>{4.5f, 8, 4.5f, 8, 4.5f, 8}));

  // A table that fills up stops appending.
  t.EditValueCount = 2;
  // With points at 1 and 2 the period is 2, so entry k gets trace number k. The last entry
  // therefore equals the size of the table, and reaching it gives no message.
  t.EditValueTraceNumbers[2] = 2;
  Profile.NumberOfTraces = 1000000;
  ExtendMutingPointsToAllTraces();
  EXPECT_EQ(t.EditValueCount, kMaxEditValues);
  EXPECT_EQ(t.EditValueTraceNumbers[kMaxEditValues], kMaxEditValues);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(TraceChecksTest, MutingPointErrorsChangeNothing) {
  auto& t = EditValueTable;
  Profile.NumberOfTraces = 25;
  t.EditValueCount = 2;
  // The first point has to sit on trace 1, since the repeats are built on a pattern that starts
  // there.
  t.EditValueTraceNumbers[1] = 2, t.EditValueTraceNumbers[2] = 10;
  ExtendMutingPointsToAllTraces();
  EXPECT_TRUE(prompter->sawText("first muting point must be set for trace number 1"));
  t.EditValueTraceNumbers[1] = 1;
  t.EditValueCount = 1;
  ExtendMutingPointsToAllTraces();
  EXPECT_TRUE(prompter->sawText("at least 2 muting points must be entered"));
  EXPECT_EQ(t.EditValueCount, 1);
  // A last point before trace 1 gives no period.
  t.EditValueCount = 2;
  // A period of 0 would add the same numbers again and not get closer to the last trace.
  t.EditValueTraceNumbers[2] = 0;
  ExtendMutingPointsToAllTraces();
  EXPECT_EQ(t.EditValueCount, 2);
}

// --- LoadEditPointsFromFile -------------------------------------------------

TEST_F(TraceChecksTest, EditPointsFromATextFile) {
  const std::string data = Write("PTS", 10, 2, {});  // traces at 3.0 + 0.5 (t - 1), distances 2 (t - 1)
  WriteText("P.TXT",
            "position value\r\n"   // a heading: skipped
            "3.0 12.5\r\n"         // trace 1
            "3.25 -4\r\n"          // 0.5 rounds to 0: trace 1, value 0
            "3.75\r\n"             // 1.5 rounds to 2: trace 3, value kept
            "\r\n"                 // nothing new: the line before again
            "2.0 7 rest\r\n"       // before the profile: skipped
            "4.0\t9e0\n");         // trace 3
  const std::string text = (project.root() / "P.TXT").string();
  struct Case {
    bool headerDistances;
    std::vector<int32_t> traces;
    std::vector<float> values;
  };
  // Halves round to the even number: (3.25 - 3.0) / 0.5 = 0.5 gives 0 and 1.5 gives 2. By header
  // distance 2.0 is trace 2, so the row skipped in the first case counts in the second. That case
  // also shows that a load empties the table first.
  const Case cases[] = {
      {false, {1, 1, 3, 3, 3}, {12.5f, 0, 0, 0, 9}},
      // By header distance: 3.0 -> 2 (2.0) or 3 (4.0), lower wins; 3.25 -> 3;
      // 3.75 -> 3; 2.0 -> 2; 4.0 -> 3.
      {true, {2, 3, 3, 3, 2, 3}, {12.5f, 0, 0, 0, 7, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headerDistances);
    Plot.UseTraceHeaderDistances = c.headerDistances;
    bool failed = true;
    LoadEditPointsFromFile(failed, data, text);
    EXPECT_FALSE(failed);
    EXPECT_EQ(TraceNumbers(), c.traces);
    EXPECT_EQ(Values(), c.values);
  }
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(TraceChecksTest, EditPointFileProblems) {
  const std::string data = Write("PTS", 10, 2, {});
  bool failed = false;

  const std::string missing = (project.root() / "NONE.TXT").string();
  LoadEditPointsFromFile(failed, data, missing);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("error during opening topography file " + missing));

  // A zero trace increment stores no row.
  WriteText("P.TXT", "3.0 1\n4.0 2\n");
  Profile.TraceIncrement = 0;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
  // The zero increment is put into the header too, so it holds if the load reads the profile from
  // there.
  WriteParameterFile(false);
  LoadEditPointsFromFile(failed, data, (project.root() / "P.TXT").string());
  EXPECT_FALSE(failed);
  // Without an increment a position cannot be turned into a trace number. The rows are dropped,
  // but this is not a failure.
  EXPECT_EQ(EditValueTable.EditValueCount, 0);

  // A line after 32,000 stored rows empties the table.
  Profile.TraceIncrement = 0.5f;
  WriteParameterFile(false);
  std::string many;
  // Exactly as many rows as the table holds; this must still load.
  for (int i = 0; i < kMaxEditValues; ++i) many += "3.0 1\n";
  WriteText("FULL.TXT", many);
  LoadEditPointsFromFile(failed, data, (project.root() / "FULL.TXT").string());
  EXPECT_FALSE(failed);
  EXPECT_EQ(EditValueTable.EditValueCount, kMaxEditValues);
  // One row more is refused as a whole. The table ends up empty and not cut at the limit, unlike
  // the muting points, which just stop.
  WriteText("FULL.TXT", many + "3.0 1\n");
  LoadEditPointsFromFile(failed, data, (project.root() / "FULL.TXT").string());
  EXPECT_TRUE(failed);
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
  EXPECT_TRUE(prompter->sawText("max. number 32000 of edit traces reached"));
}

}  // namespace
