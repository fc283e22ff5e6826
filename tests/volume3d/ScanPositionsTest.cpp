// Positioned grid surveys: scans ordered by their line positions, grid counts
// and scan increment from the positions, leading and trailing zero traces
// that keep every scan at its place, and the second polarisation's shift.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "volume3d/data/ScanAssembly.h"
#include "volume3d/data/ScanPositions.h"

namespace {

TPositionedScan Scan(const char* name, double start, double line, int traces, char direction = 'X',
                     bool second = false) {
  TPositionedScan s;
  s.Name = name, s.Start = start, s.End = start + (traces - 1) * 0.5, s.LinePosition = line;
  s.ConstantStart = line, s.Traces = traces, s.Direction = direction, s.SecondArray = second;
  return s;
}

std::vector<std::string> Names(const TScanPositions& p) {
  std::vector<std::string> v;
  for (const TPositionedScan& s : p.Scans) v.push_back(s.Name);
  return v;
}

}  // namespace

TEST(ScanPositions, ScansAreArrangedByLinePositionWithCountsAndIncrement) {
  struct Case {
    const char* what;
    std::vector<TPositionedScan> scans;
    int type;
    bool baseline;
    std::vector<std::string> order;
    int tracesX, numberX, tracesY, numberY;
    double profileStart, lineIncrement, lineMin, lineMax, polarisationOffset;
  };
  const std::vector<Case> cases = {
      // Increment 0.5: a start 1.5 later is 3 traces, so 4 + 3 traces per scan.
      {"type 0, a later start widens the grid",
       {Scan("A.DT", 10, 4, 4), Scan("B.DT", 11.5, 2, 4), Scan("C.DT", 10, 6, 3)}, 0, false,
       {"B.DT", "A.DT", "C.DT"}, 7, 3, 0, 0, 10, 2, 2, 6, 0},
      {"positions compare as numbers, also below zero and past ten",
       {Scan("P.DT", 0, 12, 2), Scan("Q.DT", 0, -3, 2), Scan("R.DT", 0, 3, 2), Scan("S.DT", 0, -12, 2)}, 0, false,
       {"S.DT", "Q.DT", "R.DT", "P.DT"}, 2, 4, 0, 0, 0, 8, -12, 12, 0},
      {"equal positions keep name order with _ below the digits",
       {Scan("A1.DT", 0, 1, 2), Scan("A_.DT", 0, 1, 2)}, 0, false, {"A_.DT", "A1.DT"}, 2, 2, 0, 0, 0, 0, 1, 1, 0},
      {"type 1 counts y-scans",
       {Scan("A.DT", 2, 5, 3, 'Y'), Scan("B.DT", 1, 0, 3, 'Y')}, 1, false, {"B.DT", "A.DT"}, 0, 0, 5, 2, 1, 5, 0, 5, 0},
      {"one scan gives no increment",
       {Scan("A.DT", 0, 5, 3)}, 0, false, {"A.DT"}, 3, 1, 0, 0, 0, 0, 5, 5, 0},
      {"with a baseline the increment stays the dialog's",
       {Scan("A.DT", 0, 0, 3), Scan("B.DT", 0, 1, 3)}, 0, true, {"A.DT", "B.DT"}, 3, 2, 0, 0, 0, 0, 0, 1, 0},
      // Two arrays of two scans: the count is halved, the second array
      // follows the first and starts 0.75 later.
      {"type 3, two polarisations",
       {Scan("A.DT", 1, 3, 4), Scan("B.DT", 1, 0, 4), Scan("C.DT", 1.75, 3, 4, 'X', true),
        Scan("D.DT", 1.75, 0, 4, 'X', true)},
       3, false, {"B.DT", "A.DT", "D.DT", "C.DT"}, 4, 2, 0, 0, 0, 3, 0, 3, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TScanPositions p = ArrangePositionedScans(c.scans, c.type, 0.5, c.baseline);
    EXPECT_EQ(Names(p), c.order);
    EXPECT_EQ(p.TracesX, c.tracesX);
    EXPECT_EQ(p.NumberX, c.numberX);
    EXPECT_EQ(p.TracesY, c.tracesY);
    EXPECT_EQ(p.NumberY, c.numberY);
    EXPECT_DOUBLE_EQ(p.ProfileStart, c.profileStart);
    EXPECT_EQ(p.LineIncrementFound, !c.baseline && (c.numberX >= 2 || c.numberY >= 2));
    EXPECT_DOUBLE_EQ(p.LineIncrement, c.lineIncrement);
    EXPECT_DOUBLE_EQ(p.LineMin, c.lineMin);
    EXPECT_DOUBLE_EQ(p.LineMax, c.lineMax);
    EXPECT_DOUBLE_EQ(p.PolarisationOffset, c.polarisationOffset);
  }
}

TEST(ScanPositions, EachScanIsReadFromItsOwnFirstTraceAndKeepsItsPlace) {
  struct Case {
    const char* what;
    std::vector<int32_t> traces;
    std::vector<double> starts;
    int perScan;
    std::vector<int64_t> records;
  };
  // Trace increment 0.5, smallest start 0.
  const std::vector<Case> cases = {
      {"no positions: scans of the grid's length follow each other", {2, 2}, {}, 2, {0, 1, 2, 3}},
      // The edge case of the Part: 3 leading zero traces, then the first
      // TracesX - 3 traces of the scan.
      {"a scan starting 3 increments later", {5, 5}, {0, 1.5}, 5, {0, 1, 2, 3, 4, -1, -1, -1, 5, 6}},
      {"a shorter scan is filled behind, the next one still starts at its own trace",
       {2, 3}, {0, 0}, 3, {0, 1, -1, 2, 3, 4}},
      {"a longer scan loses its last traces", {4, 1}, {}, 2, {0, 1, 4, -1}},
      {"a lead beyond the grid leaves only zero traces", {2}, {5}, 2, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PositionedScanRecords(c.traces, c.starts, 0, 0.5, c.perScan), c.records);
  }
}

TEST(ScanPositions, SecondPolarisationIsPairedShiftedAlongTheScan) {
  // Two scans of 4 traces; the second array starts one trace later, so x
  // trace k meets y trace k - 1, clamped to the scan.
  TScanGrid g;
  g.Type = 3, g.TracesX = g.TracesY = 4, g.NumberX = g.NumberY = 2;
  std::vector<int64_t> shifted, unshifted;
  for (int j = 1; j <= 8; ++j) {
    shifted.push_back(PolarisedYScanRecord(g, j, 1));
    unshifted.push_back(PolarisedYScanRecord(g, j, 0));
  }
  EXPECT_EQ(shifted, (std::vector<int64_t>{0, 0, 1, 2, 4, 4, 5, 6}));
  EXPECT_EQ(unshifted, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(PolarisedYScanRecord(g, 4, -2), 3);
}

TEST(ScanPositions, CountQuestionNamesTheFixedArrayDifference) {
  struct Case {
    int format;
    int64_t expected, imported;
    const char* text;
  };
  const std::vector<Case> cases = {
      {8, 100, 99, "the number of traces slightly differ for the different scan arrays - OK, cancel, analyse ?"},
      {8, 99, 100, "the number of traces slightly differ for the different scan arrays - OK, cancel, analyse ?"},
      {8, 21, 11, "the number of traces differ for the different scan arrays - OK, cancel, analyse ?"},
      {3, 12, 13,
       "total number of traces for x-scans and y-scans 12 not equal number of traces of original data 13 - OK, "
       "cancel, analyse ?"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanCountQuestion(c.format, c.expected, c.imported), c.text);
}
