// The trace-header table: loading and saving through the header rewrite, the
// cells, the geometry tools of the grid and its agreement with the file header.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "GeometryFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "geometry/TableFileHeader.h"
#include "geometry/TraceHeaderTable.h"
#include "platform/Paths.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"
#include "support/ReaderFaults.h"

namespace {

using gtest_geometry::GeometryTest;

// Shared helpers for tests that work on a grid, many of them without a profile on disk. Grid rows
// and traces count from 1 while the vectors count from 0, hence the i + 1 in the helpers.
class TraceHeaderTableTest : public GeometryTest {
 protected:
  // A header written as the profile holds it, field by field.
  FileHeaderEdit edit;
  // A grid of N rows, receiver x and y from the lists (y 0 when empty).
  static TraceHeaderGrid ReceiverGrid(const std::vector<double>& x, const std::vector<double>& y = {}) {
    // Cells not set here are 0, so tools that read shot, distance or time columns find defined
    // values. If y is given it must be at least as long as x, because it is read at the same
    // indices.
    TraceHeaderGrid g;
    g.ColumnCount = 11;
    g.Rows.resize(x.size(), std::array<double, 11>{});
    for (size_t i = 0; i < x.size(); ++i) {
      g.At(int32_t(i + 1), kColRecX) = x[i];
      g.At(int32_t(i + 1), kColRecY) = y.empty() ? 0 : y[i];
    }
    return g;
  }
  // Reads just the trace rows, so blank rows that RowCount may include do not get into the
  // comparison.
  static std::vector<double> Column(const TraceHeaderGrid& g, int32_t c) {
    std::vector<double> v;
    for (int32_t r = 1; r <= g.TraceCount(); ++r) v.push_back(g.At(r, c));
    return v;
  }
};

// The expected rows are the larger of 10 and the traces plus one: 5 traces give 10, 9 give 10 and
// 12 give 13. Formats 0 and 1 have 9 columns, formats 2 and 3 have 11.
TEST_F(TraceHeaderTableTest, ColumnsFollowTheFormatAndShortFilesShowBlankRows) {
  struct Case {
    int format, traces, columns, rows;
  };
  for (const Case c : {Case{0, 5, 9, 10}, Case{1, 12, 9, 13}, Case{2, 5, 11, 10}, Case{3, 9, 11, 10}}) {
    SCOPED_TRACE(c.format);
    const std::string file = WriteProfile("T", c.traces, {}, c.format);
    TraceHeaderGrid g;
    // The caller sets the column count from the format of the current profile before loading.
    g.ColumnCount = TraceHeaderColumnsFor(Profile.DataFormatCode);
    ASSERT_TRUE(LoadTraceHeaderTable(g, file));
    EXPECT_EQ(g.ColumnCount, c.columns);
    EXPECT_EQ(g.TraceCount(), c.traces);
    EXPECT_EQ(g.RowCount(), c.rows);
  }
}

// Changes three cells, saves, and compares the headers read back. The midpoint is recalculated for
// each trace: the 999 stored beforehand must give way, and trace 2 with shot 100 and receiver 200
// gets 150.
TEST_F(TraceHeaderTableTest, SavingWritesTheColumnsAndMidpointsAndKeepsEverythingElse) {
  const std::string file = WriteProfile("T", 5, [](int t, TTraceRecordWithSamples& h) {
    h.EnsembleNumber = 40 + t;
    h.Marker = int16_t(t == 3 ? 7 : 0);
    h.FieldRecordNumber = t;
    h.CMPX = 999;
    h.ReceiverX = 5432109.123456789 + t;  // more digits than a 12-digit cell text holds
    h.TraceGain = 2;
  });
  const std::string before = Bytes(file);
  const auto original = Headers(file);
  TraceHeaderGrid g;
  g.ColumnCount = 11;
  ASSERT_TRUE(LoadTraceHeaderTable(g, file));
  g.At(2, kColShotX) = 100;
  g.At(2, kColRecX) = 200;
  // An emptied cell counts as 0, which has to reach the file as time 0 of trace 4.
  g.At(4, kColTimeCollect) = TraceHeaderCellValue("");
  // Set to true beforehand, so the save has to clear it to pass.
  bool error = true;
  SaveTraceHeaderTable(g, file, error);
  ASSERT_FALSE(error);
  const auto h = Headers(file);
  ASSERT_EQ(h.size(), 5u);
  for (int t = 1; t <= 5; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(h[t - 1].TraceNumber, original[t - 1].TraceNumber);
    EXPECT_EQ(h[t - 1].EnsembleNumber, 40 + t);
    EXPECT_EQ(h[t - 1].FieldRecordNumber, t);
    EXPECT_EQ(h[t - 1].Marker, t == 3 ? 7 : 0);
    EXPECT_DOUBLE_EQ(h[t - 1].CMPX, (h[t - 1].ShotX + h[t - 1].ReceiverX) / 2);
    // Trace 2 is left out since its receiver was overwritten with 200; the others must keep their
    // full double precision although the grid passed them through.
    if (t != 2) {
      EXPECT_EQ(h[t - 1].ReceiverX, 5432109.123456789 + t);
    }
  }
  EXPECT_EQ(h[1].ShotX, 100);
  EXPECT_EQ(h[1].ReceiverX, 200);
  EXPECT_EQ(h[3].TimeCollect, 0);
  // Samples untouched: every byte behind each header is what it was.
  const std::string after = Bytes(file);
  ASSERT_EQ(after.size(), before.size());
  // The data file holds equal records and nothing else, so its size divided by the 5 traces is the
  // record length; the comparison starts 130 bytes into each record.
  const size_t record = before.size() / 5;
  for (size_t t = 0; t < 5; ++t)
    EXPECT_EQ(after.substr(t * record + 130, record - 130), before.substr(t * record + 130, record - 130)) << t;
}

// A disk that fills while the table is saved: one message, and the profile
// stays byte for byte.
TEST_F(TraceHeaderTableTest, AFullDiskLeavesTheProfileAsItWasAndIsToldOnce) {
  const std::string file = WriteProfile("T", 4000, {}, 3, 128);
  // The data name ends in a three-letter extension, which is replaced to reach the header file.
  // Both files must survive a failed save.
  const std::string header = file.substr(0, file.size() - 3) + "PAR";
  const std::string data = Bytes(file), head = Bytes(header);
  TraceHeaderGrid g;
  g.ColumnCount = 11;
  ASSERT_TRUE(LoadTraceHeaderTable(g, file));
  // The whole receiver column is changed, so a save that had got through would show up in the byte
  // comparison.
  for (int32_t r = 1; r <= g.TraceCount(); ++r) g.At(r, kColRecX) = 10 + r;
  // The rewrite of 2.7 MB stops at 1 MB.
  const vtest::LimitedRun run = vtest::RunWithFileSizeLimit(1 << 20, [&] {
    bool error = false;
    SaveTraceHeaderTable(g, file, error);
  });
  // Checked first, because unchanged files prove nothing if the limited run did not come to its
  // end.
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.messages.size(), 1u) << ::testing::PrintToString(run.messages);
  EXPECT_EQ(Bytes(file), data);
  EXPECT_EQ(Bytes(header), head);
  // The failed rewrite must also clear away its temporary file, recognised by ".tmp~" in the name.
  for (const auto& e : std::filesystem::directory_iterator(project.rawData()))
    EXPECT_EQ(e.path().string().find(".tmp~"), std::string::npos) << e.path();
}

// A lone sign or decimal mark is what a cell holds while a number is being typed, so it reads as
// 0, while trailing letters throw. Going back to text, a value is cut to 12 digits, which is why
// saving must not take values from the cell text.
TEST_F(TraceHeaderTableTest, TypedCellsTakeHalfTypedNumbersAsZeroAndRefuseText) {
  for (const char* t : {"", "-", ".", ","}) EXPECT_EQ(TraceHeaderCellValue(t), 0) << t;
  EXPECT_DOUBLE_EQ(TraceHeaderCellValue("5432109.12345"), 5432109.12345);
  EXPECT_THROW(TraceHeaderCellValue("12a"), ConversionError);
  EXPECT_EQ(TraceHeaderCellText(1.0 / 3), "0.333333333333");
}

// The length follows from the layout: one digit for the trace number and seven fields of 24
// characters, 1 + 7 * 24 = 169. The last field therefore starts at 1 + 6 * 24 = 145. Exponents
// have a sign and four digits.
TEST_F(TraceHeaderTableTest, DstLineOfTraceOneIs169CharactersOfScientificFields) {
  TTraceHeaderRecord h;
  h.Distance = 1.5;
  h.ShotX = -2;
  h.ReceiverZ = 1e-7;
  std::string line;
  AppendDstLine(line, 1, h);
  EXPECT_EQ(line.size(), 169u);
  EXPECT_EQ(line.substr(0, 25), "1  1.50000000000000E+0000");
  EXPECT_EQ(line.substr(25, 24), " -2.00000000000000E+0000");
  EXPECT_EQ(line.substr(145), "  1.00000000000000E-0007");
  EXPECT_EQ(DstFileNameOf("C:\\p\\ASCII\\geo.txt"), "C:\\p\\ASCII\\geo.dst");
  // The dot in the folder name must not be taken for the start of an extension, so .dst is
  // appended here instead of replacing a part of the path.
  EXPECT_EQ(DstFileNameOf("C:\\p.q\\geo"), "C:\\p.q\\geo.dst");
}

TEST_F(TraceHeaderTableTest, GridToolsOnOneRow) {
  TraceHeaderGrid g;
  g.ColumnCount = 11;
  g.Rows.resize(1);
  const std::array<double, 6> start = {10, 5, 1, 7, 9, 2};  // shot x y z, receiver x y z
  auto set = [&] {
    // Relies on the six coordinate columns lying side by side in this order: shot x, y, z, then
    // receiver x, y, z.
    for (int k = 0; k < 6; ++k) g.At(1, kColShotX + k) = start[size_t(k)];
  };
  auto row = [&] {
    std::array<double, 6> r{};
    for (int k = 0; k < 6; ++k) r[size_t(k)] = g.At(1, kColShotX + k);
    return r;
  };
  struct Case {
    const char* name;
    void (*tool)(TraceHeaderGrid&);
    std::array<double, 6> expected;
  };
  // The last case has numbers to follow: shot (10, 5) and receiver (7, 9) are 3 and 4 apart, so
  // their distance is 5. The shot keeps x 10, the receiver goes to 10 - 5 = 5 on its own side,
  // both y become 0 and the z values stay.
  const Case cases[] = {
      {"source <-> rec.", ExchangeSourceReceiver, {7, 9, 2, 10, 5, 1}},
      {"x <-> y", ExchangeXAndY, {5, 10, 1, 9, 7, 2}},
      {"y <-> z", ExchangeYAndZ, {10, 1, 5, 7, 2, 9}},
      {"rec. -> source", CopyReceiverToSource, {7, 9, 2, 7, 9, 2}},
      {"correct lat.offset", CorrectLateralOffset, {10, 0, 1, 5, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set();
    c.tool(g);
    EXPECT_EQ(row(), c.expected);
  }
  set();
  // Exchanging twice has to give back the starting row.
  ExchangeYAndZ(g);
  ExchangeYAndZ(g);
  EXPECT_EQ(row(), start);
}

// The limit is F times the mean step between receivers. For 0, 1, 2, 30, 4, 5 the steps 1, 1, 28,
// 26, 1 average 11.4, so F 10 gives 114 and flags nothing, while F 2 gives 22.8 and the jumps
// around row 4 exceed it. MultiRow tells a breakout of neighbouring rows from separate spikes, and
// the two kinds have different repairs.
TEST_F(TraceHeaderTableTest, BreakoutCheckFlagsSpikesAndMultiRowBreakouts) {
  struct Case {
    const char* name;
    std::vector<double> x, y;
    double f;
    std::vector<int32_t> flagged;
    bool multi;
  };
  const Case cases[] = {
      {"F 10: no step exceeds 114", {0, 1, 2, 30, 4, 5}, {}, 10, {}, false},
      {"F 2: one spike", {0, 1, 2, 30, 4, 5}, {}, 2, {4}, false},
      {"diagonal", {0, 1, 2, 30, 31, 5, 6}, {0, 1, 2, 30, 31, 5, 6}, 2, {4, 5}, true},
      {"constant y: two spikes", {0, 1, 30, 31, 4, 5}, {}, 2, {3, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BreakoutCheck r = CheckReceiverBreakouts(ReceiverGrid(c.x, c.y), c.f);
    EXPECT_EQ(r.Flagged, c.flagged);
    EXPECT_EQ(r.MultiRow, c.multi);
  }
  TraceHeaderGrid g = ReceiverGrid({0, 1, 2, 30, 4, 5});
  // A spike gets the mean of its neighbours, here (2 + 4) / 2 = 3 for row 4.
  RepairSingleSpikes(g, {4});
  EXPECT_EQ(g.At(4, kColRecX), 3);
  RepairSingleSpikes(g, {6});
  EXPECT_EQ(g.At(6, kColRecX), 4);  // the last row takes the row before
}

TEST_F(TraceHeaderTableTest, MultiRowRepairInterpolatesTheFlaggedRowsInTheGrid) {
  TraceHeaderGrid g = ReceiverGrid({0, 1, 2, 30, 31, 5, 6}, {0, 1, 2, 30, 31, 5, 6});
  g.At(4, kColDistance) = 3;  // a distance must not keep the zeroed coordinates
  // Rows 4 and 5 are filled from the good rows on either side: from 2 in row 3 to 5 in row 6 is a
  // step of 1, which gives 3 and 4.
  InterpolateFlaggedRows(g, {4, 5});
  EXPECT_EQ(Column(g, kColRecX), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Column(g, kColRecY), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
}

// The half width h of the window is the factor divided by 2 without remainder, so 2 and 3 give the
// same result, 0 and 1 change nothing, and 4 averages five rows. The expected values are worked
// out here step by step.
TEST_F(TraceHeaderTableTest, SmoothingReachesTheRowsItsWindowAllows) {
  const std::vector<double> x = {0, 4, 1, 9, 3, 3, 8, 2, 7, 5};
  auto smoothed = [&](int32_t factor) {
    TraceHeaderGrid g = ReceiverGrid(x);
    SmoothGridColumns(g, kColRecX, kColRecY, factor);
    return Column(g, kColRecX);
  };
  for (int32_t f : {0, 1}) EXPECT_EQ(smoothed(f), x) << f;
  // h = 1: rows 2..9 take running means of the already smoothed row before.
  std::vector<double> h1 = x;
  // Works in place, so the order matters: h1[s - 1] is already smoothed when it is used. Row 2
  // becomes (0 + 4 + 1) / 3 = 1.667, and row 3 then takes (1.667 + 1 + 9) / 3 = 3.889. Row 1 and
  // the last row keep their values.
  for (size_t s = 1; s + 1 < h1.size(); ++s) h1[s] = (h1[s - 1] + h1[s] + h1[s + 1]) / 3;
  for (int32_t f : {2, 3}) {
    const std::vector<double> r = smoothed(f);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_DOUBLE_EQ(r[i], h1[i]) << f << " row " << i + 1;
  }
  // h = 2: rows 3..8 smoothed, rows 2, 1 and 9, 10 continue the slope of the ends.
  std::vector<double> h2 = x;
  for (size_t s = 2; s + 2 < h2.size(); ++s) h2[s] = (h2[s - 2] + h2[s - 1] + h2[s] + h2[s + 1] + h2[s + 2]) / 5;
  // The slopes come from the two outermost smoothed rows at each end. Row 2 must be set before row
  // 1, and row 9 before row 10, because each builds on its neighbour.
  const double a = h2[2] - h2[3], b = h2[7] - h2[6];
  h2[1] = h2[2] + a;
  h2[0] = h2[1] + a;
  h2[8] = h2[7] + b;
  h2[9] = h2[8] + b;
  const std::vector<double> r = smoothed(4);
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(r[i], h2[i], 1e-12) << "row " << i + 1;
  // A window wider than the file leaves it alone.
  TraceHeaderGrid small = ReceiverGrid({1, 5, 2});
  // Factor 8 reaches 4 rows to each side, so a full window would need 9 rows and the grid has 3.
  SmoothGridColumns(small, kColRecX, kColRecY, 8);
  EXPECT_EQ(Column(small, kColRecX), (std::vector<double>{1, 5, 2}));
}

TEST_F(TraceHeaderTableTest, TwoPointInterpolationAndColumnTools) {
  TraceHeaderGrid g = ReceiverGrid({0, 0, 0, 0, 8});
  // The end values 0 and 8 belong to rows 1 and 5, a step of 8 / 4 = 2 per row.
  InterpolateGridCells(g, kColRecX, 1, 5, 0, 8, false);
  EXPECT_EQ(Column(g, kColRecX), (std::vector<double>{0, 2, 4, 6, 8}));
  // With both rows the same there is no distance to divide by; the call must leave the column
  // alone and ignore the 100.
  InterpolateGridCells(g, kColRecX, 3, 3, 0, 100, false);  // second click on the first row
  EXPECT_EQ(Column(g, kColRecX), (std::vector<double>{0, 2, 4, 6, 8}));
  g.At(5, kColShotX) = 10;
  // With the last argument true the passed end values 0 and 0 do not count. Shot x runs from its
  // own 0 to its own 10 in steps of 2.5, and the rows may be given in descending order.
  InterpolateGridCells(g, kColRecX, 5, 1, 0, 0, true);  // every column between its own cells, upwards
  EXPECT_EQ(Column(g, kColShotX), (std::vector<double>{0, 2.5, 5, 7.5, 10}));

  // The flag extends the addition beyond the named column: shot z is raised along with receiver z.
  // Receiver x is not, as the halved values checked below show.
  AddToGridColumn(g, kColRecZ, 2, true);
  EXPECT_EQ(Column(g, kColShotZ), (std::vector<double>{2, 2, 2, 2, 2}));
  MultiplyGridColumn(g, kColRecX, 0.5, false);
  EXPECT_EQ(Column(g, kColRecX), (std::vector<double>{0, 1, 2, 3, 4}));
  FillGridColumn(g, kColDistance, 7);
  EXPECT_EQ(Column(g, kColDistance), (std::vector<double>(5, 7)));

  const std::string pairs = (project.root() / "pairs.txt").string();
  // Each line is a row number and a value. Rows 0 and 9 lie outside the 5 rows and are skipped,
  // and for row 4 the later 20 replaces 30. From 10 in row 2 and 20 in row 4 the slope is 5 per
  // row, which also carries on to rows 1 and 5.
  std::ofstream(pairs) << "2 10\n4 30\n0 99\n9 99\n4 20\n";
  ASSERT_TRUE(ReadGridColumnFromFile(g, kColTimeDelay, pairs));
  EXPECT_EQ(Column(g, kColTimeDelay), (std::vector<double>{5, 10, 15, 20, 25}));
  EXPECT_FALSE(ReadGridColumnFromFile(g, kColTimeDelay, pairs + ".missing"));
}

TEST_F(TraceHeaderTableTest, ProjectiveTransformMapsThePairsAndRefusesIdenticalPoints) {
  TraceHeaderGrid g = ReceiverGrid({0, 1, 0.5}, {0, 1, 0.25});
  g.At(3, kColShotX) = 1;
  // Each pair gives a point and its target. These four describe x' = 10 + 2x and y' = 20 + 3y, so
  // (0.5, 0.25) must land on (11, 20.75), and the shot at (1, 0) gets x 12: shots are moved along
  // with receivers.
  std::array<std::array<double, 4>, 4> pairs = {{{0, 0, 10, 20}, {1, 0, 12, 20}, {1, 1, 12, 23}, {0, 1, 10, 23}}};
  ASSERT_TRUE(ProjectiveTransformGrid(g, pairs));
  EXPECT_NEAR(g.At(2, kColRecX), 12, 1e-9);
  EXPECT_NEAR(g.At(2, kColRecY), 23, 1e-9);
  EXPECT_NEAR(g.At(3, kColRecX), 11, 1e-9);
  EXPECT_NEAR(g.At(3, kColRecY), 20.75, 1e-9);
  EXPECT_NEAR(g.At(3, kColShotX), 12, 1e-9);
  const auto before = Column(g, kColRecX);
  // Four identical points do not determine a transform. The call has to report this and leave the
  // grid as it was.
  std::array<std::array<double, 4>, 4> same = {{{1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}}};
  EXPECT_FALSE(ProjectiveTransformGrid(g, same));
  EXPECT_EQ(Column(g, kColRecX), before);
}

// ------------------------------------------------------------------ file header

TEST_F(TraceHeaderTableTest, NonEquidistantSpreadAccumulatesTheIntervals) {
  Profile.ProfileDataType = 1;
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.StartX = 10;
  Profile.EndX = 13;
  Profile.TraceIncrement = 1;
  Profile.TimeIncrement = 0.2f;
  Profile.ShotPosition = 4;
  const std::string file = WriteProfile("T", 4);
  TraceHeaderGrid g;
  // One column more than the 11 of the other grids, because the loop below fills the receiver
  // intervals.
  g.ColumnCount = 12;
  ASSERT_TRUE(LoadTraceHeaderTable(g, file));
  g.ColumnCount = 12;
  // Positions are the start plus the running sum: 10, 10 + 1 = 11, 11 + 2 = 13, 13 + 4 = 17. The 5
  // in front has no effect and is stored as 0.
  const double intervals[] = {5, 1, 2, 4};  // the first is always 0
  for (int r = 1; r <= 4; ++r) g.At(r, kColRecInterval) = intervals[r - 1];
  UpdateFromFileHeaderOptions o;
  o.GroupVisible = true;
  o.NonEquidistantSpread = true;
  UpdateGridFromFileHeader(g, o, edit);
  EXPECT_EQ(Column(g, kColRecX), (std::vector<double>{10, 11, 13, 17}));
  EXPECT_EQ(Column(g, kColDistance), (std::vector<double>{10, 11, 13, 17}));
  EXPECT_EQ(Column(g, kColShotX), (std::vector<double>(4, 4)));
  EXPECT_EQ(Profile.EndX, 17);
  // The header can hold a single increment, so it gets the mean of the uneven spread: 7 over 3
  // intervals, about 2.33.
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, (17 - 10) / 3.0f);
  EXPECT_EQ(TraceHeaderTable.ReceiverIntervals[1], 0);
  EXPECT_EQ(TraceHeaderTable.ReceiverIntervals[4], 4);
  EXPECT_TRUE(TraceHeaderTable.TraceHeaderTableModified);
  // Reading the header from disk again overwrites the profile in memory, so this proves that the
  // new end was written and not just set.
  ReadParameterFile(1, 3, 3);
  EXPECT_EQ(Profile.EndX, 17);  // the header file took the new end
}

TEST_F(TraceHeaderTableTest, UpdateFileHeaderTakesTheReceiverExtremesInDouble) {
  struct Case {
    int type;
    double startX, endX, startY, endY;
  };
  // Receivers x 500000.25 .. 500003.25 (type 1) or y 0 .. -3 (VSP), 4 traces.
  for (const Case c : {Case{1, 500000.25, 500003.25, 7, 0}, Case{6, 7, 99, -3, 0}}) {
    SCOPED_TRACE(c.type);
    Profile.ProfileDataType = c.type;
    // 99 is a marker: for type 6 the end in x must still be 99 afterwards, for type 1 it has to be
    // replaced by the last receiver. It is set again after loading, right before the update.
    Profile.EndX = 99;
    // The type 6 receivers run from y 0 down to -3, yet the expected start is -3 and the end 0:
    // the extremes are taken by value, not by trace order.
    const std::string file = WriteProfile("T", 4, [&](int t, TTraceRecordWithSamples& h) {
      h.ShotX = 5432109.5;
      h.ShotY = 2;
      h.ReceiverX = c.type == 1 ? 500000.25 + (t - 1) : 7;
      h.ReceiverY = c.type == 1 ? 7 : -(t - 1);
    });
    TraceHeaderGrid g;
    g.ColumnCount = 11;
    ASSERT_TRUE(LoadTraceHeaderTable(g, file));
    Profile.EndX = 99;
    UpdateFileHeaderFromGrid(g, edit);
    EXPECT_EQ(Profile.StartX, c.startX);
    EXPECT_EQ(Profile.EndX, c.endX);
    EXPECT_EQ(Profile.StartY, c.startY);
    EXPECT_EQ(Profile.EndY, c.endY);
    // For both types the shot x of the traces ends up in StartZ.
    EXPECT_EQ(Profile.StartZ, 5432109.5);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, 1);
    // Agreement afterwards: the check on closing finds nothing to do.
    TraceHeaderTable.AllReceiverCoordinatesZero = false;
    // The update must leave grid and header in agreement, otherwise closing the table would offer
    // the same correction again.
    EXPECT_EQ(CheckShotPositionConsistency(g, edit), ConsistencyResult::Nothing);
  }
}

// "update fileheader" writes no header the program would not open: receivers
// that all stand at one place give no trace increment.
TEST_F(TraceHeaderTableTest, UpdateFileHeaderWritesNoHeaderTheProgramWouldNotOpen) {
  Profile.ProfileDataType = 1;
  Profile.TraceIncrement = 0.05f;
  Profile.TimeIncrement = 0.2f;
  // All receivers at 3 make an extent of 0 and so an increment of 0. The update has to refuse with
  // a message naming the header file, and leave that file as it was.
  const std::string file = WriteProfile("T", 4, [](int, TTraceRecordWithSamples& h) { h.ReceiverX = 3; });
  const std::string header = HeaderFileNameFromDataName(file);
  const std::string before = Bytes(header);
  TraceHeaderGrid g;
  g.ColumnCount = 11;
  ASSERT_TRUE(LoadTraceHeaderTable(g, file));
  UpdateFileHeaderFromGrid(g, edit);
  EXPECT_TRUE(prompter->sawText("traceincrement <= 0 in parameterfile " + ShownName(header)));
  EXPECT_EQ(Bytes(header), before);
}

// Two branches of the closing check. If the receivers are all zero, the trace headers are filled
// from the file header; otherwise a shot position that differs from the grid is corrected in the
// file header.
TEST_F(TraceHeaderTableTest, ClosingCheckAsksForTraceHeadersWhenAllReceiversAreZero) {
  Profile.ProfileDataType = 1;
  const std::string file = WriteProfile("T", 3);
  TraceHeaderGrid g;
  g.ColumnCount = 11;
  ASSERT_TRUE(LoadTraceHeaderTable(g, file));
  // Loading sets this flag. It is cleared by hand below, since the check would otherwise take the
  // first branch again.
  EXPECT_TRUE(TraceHeaderTable.AllReceiverCoordinatesZero);
  EXPECT_EQ(CheckShotPositionConsistency(g, edit), ConsistencyResult::TraceHeadersUpdated);
  TraceHeaderTable.AllReceiverCoordinatesZero = false;
  Profile.ShotPosition = 3;  // row 1 holds shot x 0
  EXPECT_EQ(CheckShotPositionConsistency(g, edit), ConsistencyResult::FileHeaderUpdated);
  EXPECT_EQ(Profile.ShotPosition, 0);
}

// Stores the typed texts in the profile and shows them again. Receivers from 10 to 18 with 5
// traces give an increment of 8 / 4 = 2, whichever type is set.
TEST_F(TraceHeaderTableTest, FileHeaderCoordinatesOfTheSingleShotTypes) {
  Profile.NumberOfTraces = 5;
  for (int type : {1, 5, 6}) {
    SCOPED_TRACE(type);
    Profile.ProfileDataType = type;
    StoreFileHeaderCoordinates({"2", "3", "10", "18", "1.5"});
    FileHeaderCoordinateTexts t;
    ShowFileHeaderCoordinates(t);
    EXPECT_EQ(t.ShotPos, "2");
    EXPECT_EQ(t.RecEnd, "18");
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, 2);
    // Type 1 takes the first text, 2, and types 5 and 6 the second, 3.
    EXPECT_EQ(Profile.StartZ, type == 1 ? 2 : 3);
    // Type 1 runs along x, so start and end share one y; for types 5 and 6 the receivers share one
    // x.
    if (type == 1) {
      EXPECT_EQ(Profile.EndY, Profile.StartY);
    }
    if (type != 1) {
      EXPECT_EQ(Profile.EndX, Profile.StartX);
    }
  }
  // A text that is not a number throws and is not taken as 0.
  EXPECT_THROW(StoreFileHeaderCoordinates({"2", "x", "10", "18", "1.5"}), ConversionError);
}

}  // namespace
