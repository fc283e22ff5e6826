// The 2D step dialog's rules without its window: the grid and the edit-value
// table, clicks in the profile, marker increments, f-k zones, the gain curve
// and the marker files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProcessingTestSupport.h"
#include "platform/Prompter.h"
#include "processing/TraceDialogLogic.h"
#include "processing/TraceStepTable.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceProcessingState.h"

namespace {

using G = TDialogStepGroup;

// One row of the edit-value table in a form that EXPECT_EQ can compare whole. The defaulted
// comparison tests the floats for exact equality, so the expected values have to be ones a float
// holds exactly, such as 3.25 or 12.5.
struct Row {
  int32_t trace;
  float value, position;
  bool operator==(const Row&) const = default;
};

// Copies the global table into a vector, so a test can compare row count, order and contents at
// once. The table's arrays count from 1, so vector element 0 is table row 1.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  const EditValueTableState& t = EditValueTable;
  for (int32_t i = 1; i <= t.EditValueCount; ++i)
    rows.push_back({t.EditValueTraceNumbers[size_t(i)], t.EditValues[size_t(i)], t.EditValuePositions[size_t(i)]});
  return rows;
}

// Replaces the table's contents directly, without going through a grid. Setting the count to 0
// first drops the rows of an earlier step; AppendRow then gives the index at which each new row is
// stored.
void SetRows(const std::vector<Row>& rows) {
  EditValueTable.EditValueCount = 0;
  for (const Row& r : rows) {
    const size_t i = size_t(EditValueTable.AppendRow());
    EditValueTable.EditValueTraceNumbers[i] = r.trace;
    EditValueTable.EditValues[i] = r.value;
    EditValueTable.EditValuePositions[i] = r.position;
  }
}

class TraceDialogLogicTest : public testing::Test {
 protected:
  void SetUp() override {
    // The state under test is global, so each test starts from a reset. The dimensions are set
    // afterwards because the headings quote them, as in "time [ns]" and "dist.[METER]".
    ResetProgramState();
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
  }
  // A grid of the step with rows typed into columns 1 and 2.
  TEditGrid Typed(const std::string& step, G group, const std::vector<std::pair<std::string, std::string>>& rows) {
    TEditGrid g;
    // The reset writes headings and presets, so it has to come before the typing. It leaves ten
    // rows including the heading, which gives room for nine typed rows; Typed itself does not grow
    // the grid.
    ResetEditGrid(g, step, group, true);
    for (size_t i = 0; i < rows.size(); ++i) {
      // Cell takes the column first, then the row. Row 0 holds the headings, so rows[0] goes to
      // grid row 1.
      g.Cell(1, int32_t(i + 1)) = rows[i].first;
      g.Cell(2, int32_t(i + 1)) = rows[i].second;
    }
    return g;
  }
};

TEST_F(TraceDialogLogicTest, GridHeadingsFollowTheStep) {
  struct Case {
    const char* step;
    G group;
    int columns;
    const char *first, *second, *third, *preset;
  };
  // This is the marker increment, which appears as the preset "2.5" in the "markerinterpol" case
  // below.
  CurrentStep.CurStepValue2 = 2.5f;
  const Case cases[] = {
      {"manual gain (y)", G::Gain, 3, "time [ns]", "factor (db)", "", "0"},
      {"manual gain (x)", G::Gain, 3, "dist.[METER]", "factor (lin.)", "", "1"},
      {"muting", G::StaticCorrection, 3, "dist.[METER]", "time [ns]", "", "0"},
      {"fk filter", G::FKFilter, 3, "kx [METER]", "frequ. [ns]", "", "0"},
      {"2D-Walsh filter", G::FKFilter, 3, "x-coeff", "y-coeff", "", "0"},
      {"move", G::EditTraces, 3, "trace nr.", "time [ns]", "", "0"},
      {"insert zero traces", G::EditTraces, 3, "trace nr.", "range[METER]", "", "0"},
      {"remove", G::EditTraces, 3, "1.trace nr.", "2.trace nr.", "", "0"},
      {"markerinterpol", G::TraceInterpolation, 4, "trace nr.", "markerinc.", "cum.marker", "2.5"},
      {"split file", G::TraceInterpolation, 4, "trace nr.", "", "", "0"},
  };
  for (const Case& c : cases) {
    TEditGrid g;
    ResetEditGrid(g, c.step, c.group, true);
    // The column count includes column 0 with the row numbers, so 3 means two columns for typing.
    EXPECT_EQ(g.ColCount, c.columns) << c.step;
    EXPECT_EQ(g.RowCount(), 10) << c.step;
    EXPECT_EQ(g.Cell(1, 0), c.first) << c.step;
    EXPECT_EQ(g.Cell(2, 0), c.second) << c.step;
    // Column 3 is read for the three-column grids too, so Cell has to answer with an empty text
    // there.
    EXPECT_EQ(g.Cell(3, 0), c.third) << c.step;
    EXPECT_EQ(g.Cell(0, 9), "9") << c.step;
    EXPECT_EQ(g.Cell(2, 5), c.preset) << c.step;
  }
}

TEST_F(TraceDialogLogicTest, GridRowsBecomeTableRowsAndBack) {
  Profile.ProfileStart = 2;
  Profile.TraceIncrement = 0.5f;
  // Positions keep the typed value and give the trace (2.5 traces rounds to even).
  TEditGrid g = Typed("static correction", G::StaticCorrection, {{"2", "10"}, {"abc", "1"}, {"3.25", "x"}, {"3.25", "7.5"}});
  GridToEditValues(g, "static correction");
  // Position 2 is the profile start and gives trace 1. Position 3.25 lies (3.25 - 2) / 0.5 = 2.5
  // increments on, which rounds to 2 and gives trace 3. Rows with text that is no number in either
  // column are left out.
  EXPECT_EQ(Rows(), (std::vector<Row>{{1, 10, 2}, {3, 7.5f, 3.25f}}));

  // With a zero increment no trace can be worked out from a position: the row stays, with trace 0.
  // The untyped rows, which still hold the preset 0 in column 2, add nothing.
  Profile.TraceIncrement = 0;
  g = Typed("muting", G::StaticCorrection, {{"4", "1"}});
  GridToEditValues(g, "muting");
  EXPECT_EQ(Rows(), (std::vector<Row>{{0, 1, 4}}));

  Profile.StartTime = 0;
  Profile.TimeIncrement = 0.5f;
  g = Typed("manual gain (y)", G::Gain, {{"1.0", "6"}});
  GridToEditValues(g, "manual gain (y)");
  // For a gain over time the trace field holds a sample number: 1.0 / 0.5 + 1 = 3.
  EXPECT_EQ(Rows(), (std::vector<Row>{{3, 6, 1}}));

  // An empty increment cell of a marker row takes the marker increment.
  CurrentStep.CurStepValue2 = 12.5f;
  g = Typed("markerinterpol", G::TraceInterpolation, {{"11", ""}, {"31", "3"}});
  // For marker rows the position field carries the row's comment code, here 103 for row 2, since
  // the grid has no typed position.
  g.CommentCodes[2] = 103;
  GridToEditValues(g, "markerinterpol");
  EXPECT_EQ(Rows(), (std::vector<Row>{{11, 12.5f, 0}, {31, 3, 103}}));
  // The conversion also writes the increment it filled in back to the grid, so grid and table
  // agree.
  EXPECT_EQ(g.Cell(2, 1), "12.5");

  // More rows than the grid has grow it; the cumulative column sums the rows above.
  std::vector<Row> many;
  for (int i = 1; i <= 12; ++i) many.push_back({i * 10, 2, 0});
  SetRows(many);
  SetEditToStringGrid(g, "markerinterpol", G::TraceInterpolation);
  ShowCumulativeMarkerDistances(g);
  EXPECT_EQ(g.RowCount(), 13);
  EXPECT_EQ(g.Cell(1, 12), "120");
  EXPECT_EQ(g.Cell(3, 1), "0");
  // Row 12 sums the 11 increments above it, 11 x 2 = 22. Its own increment is not counted, which
  // is why row 1 shows 0.
  EXPECT_EQ(g.Cell(3, 12), "22");
}

TEST_F(TraceDialogLogicTest, ProfileClicksAddAndRemoveRows) {
  Profile.ProfileStart = 0;
  Profile.TraceIncrement = 0.5f;
  TraceProcessingState& d = TraceDialog;
  // Sets the global pick state that ApplyProfileClick reads, then applies one click. The second
  // trace is set two further on, so a test can tell which of the two traces ended up in the row.
  const auto click = [&](TEditGrid& g, const std::string& step, int32_t trace, float position, float value,
                         bool remove = false) {
    OneDDialog.ExampleTraceNumber = trace;
    d.ExampleTraceSecondNumber = trace + 2;
    d.ExamplePickPosition = position;
    d.ExamplePickValue = value;
    ApplyProfileClick(g, step, remove, false);
  };
  TEditGrid g = Typed("static correction", G::StaticCorrection, {});
  click(g, "static correction", 7, 3.0f, 12.5f);
  click(g, "static correction", 11, 5.0f, 14);
  EXPECT_EQ(Rows(), (std::vector<Row>{{7, 12.5f, 3}, {11, 14, 5}}));
  // Removal takes the row nearest to the clicked trace.
  click(g, "static correction", 10, 4.5f, 0, true);
  // Trace 10 is 1 away from trace 11 and 3 away from trace 7, so the row of trace 11 goes.
  EXPECT_EQ(Rows(), (std::vector<Row>{{7, 12.5f, 3}}));

  // "move" reuses the row of a trace clicked again.
  g = Typed("move", G::EditTraces, {});
  click(g, "move", 4, 0, 3);
  click(g, "move", 4, 0, 8);
  EXPECT_EQ(Rows(), (std::vector<Row>{{4, 8, 0}}));

  // The range steps take the second trace as value, markers the increment.
  g = Typed("remove", G::EditTraces, {});
  click(g, "remove", 5, 0, 0);
  EXPECT_EQ(Rows(), (std::vector<Row>{{5, 7, 0}}));
  CurrentStep.CurStepValue2 = 20;
  g = Typed("markerinterpol", G::TraceInterpolation, {});
  click(g, "markerinterpol", 9, 0, 0);
  EXPECT_EQ(Rows(), (std::vector<Row>{{9, 20, 0}}));
  // A full grid grows by a row.
  g = Typed("remove", G::EditTraces, {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"},
                                      {"7", "7"}, {"8", "8"}, {"9", "9"}});
  click(g, "remove", 20, 0, 0);
  EXPECT_EQ(g.RowCount(), 11);
  // The nine typed rows were not converted by the test itself, so a count of 10 shows that the
  // click also brings the grid's rows into the table.
  EXPECT_EQ(EditValueTable.EditValueCount, 10);
}

TEST_F(TraceDialogLogicTest, MarkerIncrementsComeFromTheTraceDistances) {
  Profile.TraceIncrement = 0.5f;
  TEditGrid g = Typed("markerinterpol", G::TraceInterpolation, {{"11", "1"}, {"31", "1"}, {"61", "1"}});
  CalcMarkerIncrements(g, "markerinterpol");
  // The increment of a marker is the distance to the next one: (31 - 11) x 0.5 = 10, then (61 -
  // 31) x 0.5 = 15. The last marker has no successor and keeps its typed 1.
  EXPECT_EQ(g.Cell(2, 1), "10");
  EXPECT_EQ(g.Cell(2, 2), "15");
  EXPECT_EQ(g.Cell(2, 3), "1");
}

class FKZoneTest : public TraceDialogLogicTest {
 protected:
  void SetUp() override {
    // The base set-up resets all state and sets the time dimension to "ns", so it has to run
    // before the spectrum's values are set.
    TraceDialogLogicTest::SetUp();
    // A spectrum of 11 wavenumbers from -5 to 5 and 101 frequencies to 100.
    Profile.NumberOfTraces = 11;
    Profile.ProfileStart = -5;
    Profile.ProfileEnd = 5;
    Profile.TraceIncrement = 1;
    Profile.NumberOfSamples = 101;
    Profile.TimeIncrement = 1;
    Profile.StartTime = 0;
    Profile.TimeDimension = "HZ";
  }
  // Returns the zone's corners as (trace, frequency) and checks on the way that each position is
  // the wavenumber of its trace: trace 1 is -5, trace 6 is 0 and trace 11 is 5.
  static std::vector<std::pair<int32_t, float>> Zone() {
    std::vector<std::pair<int32_t, float>> z;
    for (const Row& r : Rows()) {
      EXPECT_EQ(r.position, float(-5 + r.trace - 1));
      z.push_back({r.trace, r.value});
    }
    return z;
  }
};

TEST_F(FKZoneTest, VelocityFansEndOnTheSpectrumBorder) {
  using Z = std::vector<std::pair<int32_t, float>>;
  CurrentStepState& st = CurrentStep;
  // 0 runs along the kx axis; -10 leaves through the side below fmax; 40
  // reaches fmax; 5 leaves through the side, after an edge ending at fmax:
  // a corner row at the outer trace.
  st.CurStepValue1 = 0;
  st.CurStepValue2 = -10;
  st.CurStepValue3 = 40;
  st.CurStepValue4 = 5;
  BuildFKVelocityPolygon(1);
  // A border follows f = v x kx. At kx = -5, velocity -10 gives 50 on trace 1. Velocity 40 reaches
  // 100 at kx = 2.5, which rounds to trace 9; velocity 5 gives 25 at kx = 5 on trace 11. Both fans
  // start and end at the origin, (6, 0).
  EXPECT_EQ(Zone(), (Z{{6, 0}, {1, 0}, {1, 50}, {6, 0}, {6, 0}, {9, 100}, {11, 100}, {11, 25}, {6, 0}}));
  EXPECT_EQ(TraceDialog.FKZoneVelocities[2], -10);

  // One velocity: fans between the kx = 0 axis and the lines of +-|v|.
  st.CurStepValue4 = -20;
  // The argument 4 brings in the fourth value alone; the first three still hold numbers from above
  // and must not show in the result. With |v| = 20 the lines reach 100 exactly at kx = -5 and 5,
  // so no extra corner is needed.
  BuildFKVelocityPolygon(4);
  EXPECT_EQ(Zone(), (Z{{6, 0}, {1, 100}, {6, 100}, {6, 0}, {6, 0}, {6, 100}, {11, 100}, {6, 0}}));

  // Velocities in m/ns against a spectrum in MHz.
  Profile.TimeDimension = "MHZ";
  st.CurStepValue1 = st.CurStepValue2 = 0;
  st.CurStepValue3 = 0.04f;
  st.CurStepValue4 = 0.005f;
  BuildFKVelocityPolygon(1);
  // A velocity of 0.04 m/ns counts as 40 here, as 1 per ns is 1000 MHz. Element 5 is therefore the
  // same corner that velocity 40 gave in the first zone.
  EXPECT_EQ(Zone()[5], (std::pair<int32_t, float>{9, 100}));
}

TEST_F(FKZoneTest, HalfPlanesSplitAtZeroWavenumber) {
  using Z = std::vector<std::pair<int32_t, float>>;
  BuildFKHalfPlanePolygon(-1);
  EXPECT_EQ(Zone(), (Z{{6, 0}, {6, 100}, {1, 100}, {1, 0}}));
  BuildFKHalfPlanePolygon(1);
  // Both halves share the axis at trace 6. The second call has to replace the first zone, not add
  // to it.
  EXPECT_EQ(Zone(), (Z{{6, 0}, {6, 100}, {11, 100}, {11, 0}}));
}

TEST_F(TraceDialogLogicTest, GainCurveStarsSitOnTheCurveScales) {
  Profile.StartTime = 0;
  Profile.NumberOfSamples = 101;
  Profile.TimeIncrement = 1;
  // Sample numbers order the rows; a 160 x 140 picture gives 1 pixel per dB and per ns.
  SetRows({{51, 10, 50}, {1, -20, 0}, {101, 100, 100}});
  const std::vector<TGainStar> stars = GainCurveStars(160, 140);
  // Stops the test before stars[2] is read if a row is lost.
  ASSERT_EQ(stars.size(), 3u);
  // The stars come out in sample order, not table order, so the row of sample 1 is first. At this
  // size X is 60 + dB and Y is 40 + ns: -20 dB at 0 ns gives (40, 40), and 10 dB at 50 ns gives
  // (70, 90).
  EXPECT_EQ(stars[0].X, 40);
  EXPECT_EQ(stars[0].Y, 40);
  EXPECT_EQ(stars[1].X, 70);
  EXPECT_EQ(stars[1].Y, 90);
  EXPECT_EQ(stars[2].X, 160);
  EXPECT_EQ(stars[2].Y, 140);
  // One sample spans a time range of (1 - 1) x 1 = 0, and the answer must then be an empty list.
  Profile.NumberOfSamples = 1;
  EXPECT_TRUE(GainCurveStars(160, 140).empty());
}

TEST_F(TraceDialogLogicTest, BatchMarkerFilesPassTheIndependentReader) {
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  {
    // The inner block closes the stream, so the comments are on disk before the marker file is
    // written. Binary mode keeps the line ends as given.
    std::ofstream comments(project.root() / "COMMENT.FIL", std::ios::binary);
    comments << "first\r\nsecond\r\nbridge\r\n";
  }
  SetRows({{11, 0, 0}, {31, 0, 103}, {61, 0, 1}});
  const std::string name = MarkerFileNameOf("C:\\x\\ROHDATA\\line7.dat");
  // Of the data file's path just the base name is used, in capitals; the marker file goes to the
  // project directory.
  EXPECT_EQ(name, Dirs.ProjectDirectory + "/LINE7.mar");
  ASSERT_TRUE(WriteMarkerFile(name, 2.5f, true));
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("edit_value_files.py", "parse", {"batch " + (project.root() / "LINE7.mar").string()},
                               results));
  // The rows hold the value 0, yet each marker is written with the increment 2.5 passed in. Code
  // 103 stands for the third line of the comment file, "bridge"; codes 0 and 1 bring no comment.
  EXPECT_EQ(results[0], "ok 3 11 2.5 31 2.5 61 2.5 |  | bridge | ");
  EXPECT_EQ(MarkerFileLine(7, -1.5f, ""), "7 -1.50000000000000E+0000\r\n");
}

TEST_F(TraceDialogLogicTest, SmallRules) {
  // Second-line header names.
  EXPECT_EQ(SecondHeaderNameOf("A\\LINE.DAT"), "A\\LINE.PAR");
  EXPECT_EQ(SecondHeaderNameOf("A\\LINE.03T"), "A\\LINE.03R");
  // Multi-file order: without regard to case, or by length first.
  const std::vector<std::string> names = {"p10.dat", "P2.dat", "p1.dat"};
  EXPECT_TRUE(ChosenNamesDifferInLength(names));
  EXPECT_FALSE(ChosenNamesDifferInLength({"b.dat", "A.dat"}));
  // Without regard to case "p1.dat" comes before "p10.dat" because the dot sorts before the digit
  // 0. With length first, "P2.dat" moves ahead of the longer "p10.dat".
  EXPECT_EQ(SortChosenFiles(names, false), (std::vector<std::string>{"p1.dat", "p10.dat", "P2.dat"}));
  EXPECT_EQ(SortChosenFiles(names, true), (std::vector<std::string>{"p1.dat", "P2.dat", "p10.dat"}));
  // Stripe pattern 7 in y direction; trace-marker codes.
  EXPECT_EQ(StripePatternValue(6, true), -7);
  // The first flag adds 1 to the code: 3 with it, 2 without.
  EXPECT_EQ(TraceMarkerCode(true, true), 3);
  EXPECT_EQ(TraceMarkerCode(false, true), 2);
  // View-only marker traces from the first shift and the increments.
  Profile.TraceIncrement = 0.5f;
  SetRows({{0, 5, 0}, {0, 10, 0}});
  ViewOnlyMarkerTraces(1.0f);
  // Two increments give three traces: 1.0 / 0.5 + 1 = 3, then 5 / 0.5 = 10 further to 13, then 10
  // / 0.5 = 20 further to 33. The rows' own trace numbers, both 0, play no part.
  EXPECT_EQ(EditValueTable.MarkerInterpolationTraceCount, 3);
  EXPECT_EQ(EditValueTable.MarkerInterpolationTraces[1], 3);
  EXPECT_EQ(EditValueTable.MarkerInterpolationTraces[2], 13);
  EXPECT_EQ(EditValueTable.MarkerInterpolationTraces[3], 33);
  // Load filters.
  EXPECT_EQ(EditValueLoadFilter("remove"), "remove(remove.*)|remove.*");
  EXPECT_EQ(EditValueLoadFilter("AGC-Gain"), "");
}

TEST_F(TraceDialogLogicTest, EveryGroupHoldsItsButtons) {
  const std::pair<G, size_t> sizes[] = {
      {G::TraceInterpolation, 16}, {G::EditTraces, 18}, {G::Gain, 14}, {G::StaticCorrection, 12}, {G::FKFilter, 9}};
  // The counts are fixed here, so adding a step to a group or taking one out means changing the
  // table above as well.
  for (const auto& [group, count] : sizes) EXPECT_EQ(TraceGroupSteps(group).size(), count);
  // Step names may have at most 20 characters, whichever group they belong to; a longer one fails
  // here and is named in the message.
  for (const TTraceStep& s : TraceSteps()) EXPECT_LE(s.Name.size(), 20u) << s.Name;
}

}  // namespace
