// CMP sort numbers against the literal pass-by-pass numbering, the index
// file (read by Python's struct module) and its rebuild rules, and ensembles.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/CmpGeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "velocity/CmpGeometry.h"
#include "velocity/CmpSorting.h"

namespace {

namespace fs = std::filesystem;

// The numbering as the system does it: one pass per number, each scanning
// every trace for the key and again for the traces that take it.
struct LiteralNumbers {
  // One entry per trace; 0 means no number given yet.
  std::vector<int32_t> shot, receiver, cmp, offset;
  // The highest number given in each series; it stays 0 when nothing matched.
  int32_t lastShot = 0, lastReceiver = 0, lastCmp = 0, lastOffset = 0;
};

// Each pass finds the smallest key among the unnumbered traces and gives the current number to the
// traces that match it. Unless a bin is negative, a pass settles at least one open trace per
// series, so as many passes as traces are enough. At least one trace is needed, because the range
// search dereferences the extremes it finds.
LiteralNumbers NumberLiterally(double cmpBin, double offsetBin) {
  const CmpGeometryState& g = CmpGeometry;
  const size_t n = g.CMPShotX.size();
  auto alongY = [&](const std::vector<double>& x, const std::vector<double>& y) {
    const auto [x0, x1] = std::minmax_element(x.begin(), x.end());
    const auto [y0, y1] = std::minmax_element(y.begin(), y.end());
    return std::abs(*x1 - *x0) < std::abs(*y1 - *y0);
  };
  // Positions are ordered along the axis with the larger spread, x when both are equal. The
  // midpoints follow the shots' axis rather than one of their own.
  const bool shotsY = alongY(g.CMPShotX, g.CMPShotY), receiversY = alongY(g.CMPReceiverX, g.CMPReceiverY);
  LiteralNumbers out;
  out.shot.assign(n, 0);
  out.receiver.assign(n, 0);
  out.cmp.assign(n, 0);
  out.offset.assign(n, 0);
  int32_t s = 1, r = 1, c = 1, o = 1;
  for (size_t pass = 0; pass < n; ++pass) {
    double ks = 1e20, ksx = 0, ksy = 0, kr = 1e20, krx = 0, kry = 0, kc = 1e20, kcx = 0, kcy = 0, ko = 1e20;
    for (size_t i = 0; i < n; ++i) {
      // With <= a later trace of equal key takes over, so the later one wins ties. Both
      // coordinates are kept, since shots at the same x but another y are different shots.
      if (!out.shot[i] && (shotsY ? g.CMPShotY[i] : g.CMPShotX[i]) <= ks) {
        ks = shotsY ? g.CMPShotY[i] : g.CMPShotX[i];
        ksx = g.CMPShotX[i];
        ksy = g.CMPShotY[i];
      }
      if (!out.receiver[i] && (receiversY ? g.CMPReceiverY[i] : g.CMPReceiverX[i]) <= kr) {
        kr = receiversY ? g.CMPReceiverY[i] : g.CMPReceiverX[i];
        krx = g.CMPReceiverX[i];
        kry = g.CMPReceiverY[i];
      }
      if (!out.cmp[i] && (shotsY ? g.CMPMidpointY[i] : g.CMPMidpointX[i]) <= kc) {
        kc = shotsY ? g.CMPMidpointY[i] : g.CMPMidpointX[i];
        kcx = g.CMPMidpointX[i];
        kcy = g.CMPMidpointY[i];
      }
      if (!out.offset[i] && g.CMPOffsets[i] <= ko) ko = g.CMPOffsets[i];
    }
    bool gs = false, gr = false, gc = false, go = false;
    for (size_t i = 0; i < n; ++i) {
      if (!out.shot[i] && g.CMPShotX[i] == ksx && g.CMPShotY[i] == ksy) out.shot[i] = s, out.lastShot = s, gs = true;
      if (!out.receiver[i] && g.CMPReceiverX[i] == krx && g.CMPReceiverY[i] == kry)
        out.receiver[i] = r, out.lastReceiver = r, gr = true;
      // Shots and receivers must equal the key, but a midpoint need only lie within a circle
      // around it. A distance is never below 0, so a negative bin rejects even the key trace and
      // the number stays 0.
      if (!out.cmp[i] && std::sqrt(std::pow(g.CMPMidpointX[i] - kcx, 2) + std::pow(g.CMPMidpointY[i] - kcy, 2)) <= cmpBin)
        out.cmp[i] = c, out.lastCmp = c, gc = true;
      if (!out.offset[i] && std::abs(g.CMPOffsets[i] - ko) <= offsetBin) out.offset[i] = o, out.lastOffset = o, go = true;
    }
    // Counts up only when some trace took the number, which keeps the numbers free of gaps.
    s += gs;
    r += gr;
    c += gc;
    o += go;
  }
  return out;
}

class CmpSortingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
    GlobalSettings.CheckDiskSpaceSetting = 0;
  }
  void Allocate(int traces) {
    Profile.NumberOfTraces = traces;
    bool error = false;
    AllocateCMPGeometryArrays(error);
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

// Runs both numberings over random positions and wants the four series and their last numbers
// equal. The fixed seed repeats the same draws on each run. Positions along the line are drawn
// from 0 to 4 and tripled, so they can reach 12, while those across are 0 or 1; this gives the
// line its direction.
TEST_F(CmpSortingTest, EqualToTheLiteralNumberingOnTiesAndBins) {
  std::mt19937 random(7);
  struct Case {
    const char* name;
    int traces;
    int grid;            // positions are multiples of 1 / grid in 0..4: many ties
    bool alongY;
    float cmpBin, offsetBin;
  } cases[] = {
      {"ties, exact bins", 60, 2, false, 0, 0},
      {"ties, bins of 0.5", 80, 4, false, 0.5f, 0.5f},
      {"line along y", 50, 2, true, 0.3f, 1},
      {"negative bins", 20, 2, false, -1, -1},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    Allocate(c.traces);
    Profile.CMPBinSize = c.cmpBin;
    Profile.OffsetBinSize = c.offsetBin;
    std::uniform_int_distribution<int> pick(0, 4 * c.grid);
    CmpGeometryState& g = CmpGeometry;
    for (size_t i = 0; i < size_t(c.traces); ++i) {
      double along = pick(random) / double(c.grid), across = pick(random) % 2, rAlong = pick(random) / double(c.grid);
      (c.alongY ? g.CMPShotY : g.CMPShotX)[i] = along * 3;
      (c.alongY ? g.CMPShotX : g.CMPShotY)[i] = across;
      (c.alongY ? g.CMPReceiverY : g.CMPReceiverX)[i] = rAlong * 3;
      (c.alongY ? g.CMPReceiverX : g.CMPReceiverY)[i] = across;
      g.CMPMidpointX[i] = (g.CMPShotX[i] + g.CMPReceiverX[i]) / 2;
      g.CMPMidpointY[i] = (g.CMPShotY[i] + g.CMPReceiverY[i]) / 2;
      // Shot and receiver share the across value, so the sum is simply their distance along the
      // line.
      g.CMPOffsets[i] = std::abs(g.CMPReceiverX[i] - g.CMPShotX[i]) + std::abs(g.CMPReceiverY[i] - g.CMPShotY[i]);
    }
    const LiteralNumbers want = NumberLiterally(c.cmpBin, c.offsetBin);
    bool error = true;
    CreateCMPSortingNumbers(error, false, "");
    EXPECT_FALSE(error);
    // Sort number arrays 2 to 5 hold the shot, receiver, CMP and offset numbers, in that order.
    EXPECT_EQ(g.CMPSortNumbers2, want.shot) << c.name;
    EXPECT_EQ(g.CMPSortNumbers3, want.receiver) << c.name;
    EXPECT_EQ(g.CMPSortNumbers4, want.cmp) << c.name;
    EXPECT_EQ(g.CMPSortNumbers5, want.offset) << c.name;
    EXPECT_EQ(g.LastShot, want.lastShot) << c.name;
    EXPECT_EQ(g.LastReceiver, want.lastReceiver) << c.name;
    EXPECT_EQ(g.LastCMP, want.lastCmp) << c.name;
    EXPECT_EQ(g.LastOffset, want.lastOffset) << c.name;
  }
}

TEST_F(CmpSortingTest, BinsGroupAroundEachKeyAndTheLaterTraceWinsTies) {
  Allocate(4);
  Profile.CMPBinSize = 0.5f;
  CmpGeometryState& g = CmpGeometry;
  g.CMPMidpointX = {0, 0.4, 0.9, 1.3};
  // Two shots at x = 1 with different y: the later trace's pair is numbered first.
  g.CMPShotX = {1, 1, 0, 2};
  g.CMPShotY = {0.5, 0.7, 0, 0};
  bool error = true;
  CreateCMPSortingNumbers(error, false, "");
  EXPECT_EQ(g.CMPSortNumbers4, (std::vector<int32_t>{1, 1, 2, 2}));
  EXPECT_EQ(g.CMPSortNumbers2, (std::vector<int32_t>{3, 2, 1, 4}));
}

// The shots all differ in x, so each pass numbers one of them. The cancel at the first progress
// point comes after 200 passes: trace 200 has number 200 and trace 201 still has 0. An unfinished
// numbering must not reach an index file, and the cancel flag has to be down again for whatever
// runs next.
TEST_F(CmpSortingTest, CancelKeepsThePassesDoneAndWritesNoIndex) {
  Allocate(1200);  // progress every 200 passes
  for (size_t i = 0; i < 1200; ++i) CmpGeometry.CMPShotX[i] = double(i);
  const fs::path index = project.rawData() / "X.IN1";
  bool error = false;
  {
    ScopedRecordingProgress progress;
    progress->cancelAfterPoints = 1;
    CreateCMPSortingNumbers(error, true, index.string());
  }
  EXPECT_EQ(CmpGeometry.CMPSortNumbers2[199], 200);
  EXPECT_EQ(CmpGeometry.CMPSortNumbers2[200], 0);
  EXPECT_EQ(CmpGeometry.LastShot, 200);
  EXPECT_FALSE(fs::exists(index));
  EXPECT_FALSE(Flags.CancelFlag);
}

TEST_F(CmpSortingTest, IndexFileLayoutAndRebuilds) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 4;
  o.sampleCount = 2;
  o.header = [](int t, TTraceRecordWithSamples& h) {
    // Whole-number division puts the shots at 0, 0, 1, 1, with receivers at 1 to 4. The midpoints
    // 0.5, 1, 2, 2.5 get four numbers, while the offsets 1, 2, 2, 3 get three. That gives the rows
    // handed to the script, each in the order trace, shot, receiver, CMP, offset.
    h.ShotX = (t - 1) / 2;
    h.ReceiverX = t;
  };
  const fs::path data = project.WriteRawTraces("LINE", o);
  Profile.TraceIncrement = 1;
  Profile.TimeIncrement = 1;
  Profile.TimeDimension = "ns";
  Files.DataFileNames[1] = data.string();
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
  WriteParameterFile(false);
  Allocate(4);
  std::string index;
  LoadCMPIndexFile(index, false);  // none yet: built from the trace headers
  EXPECT_EQ(index, CMPIndexFileNameOf(data.string()));
  EXPECT_EQ(fs::path(index).filename(), "LINE.IN1");
  EXPECT_TRUE(prompter->sawText("index file has been automatically defined"));
  // Reading the file from another language checks the bytes on disk apart from the C++ code that
  // wrote them.
  const ScriptResult r = RunTestScript("cmp_index.py", {index, "1,1,1,1,1", "2,1,2,2,2", "3,2,3,3,2", "4,2,4,4,3"});
  EXPECT_EQ(r.exitCode, 0) << r.output;

  // A valid file is read as it is.
  prompter->clear();
  // Wiped so that the 4 expected below has to come from the load, not from what was left in
  // memory.
  CmpGeometry.CMPSortNumbers3.assign(4, 0);
  LoadCMPIndexFile(index, false);
  EXPECT_FALSE(prompter->sawText("index file has been automatically defined"));
  EXPECT_EQ(CmpGeometry.CMPSortNumbers3[3], 4);
  EXPECT_EQ(CmpGeometry.LastShot, 2);

  // An index file is a 4-byte count and then 20 bytes per trace. Five records in 104 bytes agree
  // with their own count but not with the 4 traces of the data; a count of 4 with 3 records has 64
  // bytes instead of 84. Either must be rebuilt.
  struct Stale {
    const char* name;
    int32_t count;
    size_t records;
  } stale[] = {{"more traces than the data file", 5, 5}, {"size not matching the count", 4, 3}};
  for (const Stale& s : stale) {
    {
      std::ofstream f(index, std::ios::binary | std::ios::trunc);
      const int32_t n = s.count;
      f.write(reinterpret_cast<const char*>(&n), 4);
      const std::vector<int32_t> zeros(s.records * 5, 9);
      f.write(reinterpret_cast<const char*>(zeros.data()), std::streamsize(zeros.size() * 4));
    }
    prompter->clear();
    LoadCMPIndexFile(index, false);
    EXPECT_TRUE(prompter->sawText("index file has been automatically defined")) << s.name;
    EXPECT_EQ(fs::file_size(index), 4u + 20u * 4u) << s.name;
  }
}

// CMP 1 holds traces 1, 3, 4 and 6 with receiver numbers 9, 4, 7 and 4. Sorted by receiver number
// they become 3, 6, 4, 1, the tie at 4 staying in trace order. Column 0 of the work arrays has the
// trace and column 2 its receiver number; just the first count entries belong to the ensemble.
TEST_F(CmpSortingTest, EnsembleCollectedAndSortedByItsKey) {
  Allocate(6);
  CmpGeometryState& g = CmpGeometry;
  g.CMPSortNumbers4 = {1, 2, 1, 1, 2, 1};
  g.CMPSortNumbers3 = {9, 1, 4, 7, 2, 4};
  g.CMPSortNumbers2 = {1, 1, 2, 3, 3, 4};
  int32_t count = 0;
  TEnsembleKind cmp;
  cmp.CMP = true;
  CollectEnsembleTraces(1, count, 6, cmp);
  ASSERT_EQ(count, 4);
  SortEnsembleTraces(count, cmp);
  EXPECT_EQ(std::vector<int32_t>(g.CMPGeometryArrays[0].begin(), g.CMPGeometryArrays[0].begin() + 4),
            (std::vector<int32_t>{3, 6, 4, 1}));
  EXPECT_EQ(std::vector<int32_t>(g.CMPGeometryArrays[2].begin(), g.CMPGeometryArrays[2].begin() + 4),
            (std::vector<int32_t>{4, 4, 7, 9}));
}

TEST_F(CmpSortingTest, EnsembleIndexCollectsAsTheScanDoes) {
  // Unnumbered traces, an ensemble without traces and a trace count short of
  // the arrays: every kind's index gives the scan's work list, row by row.
  Allocate(7);
  CmpGeometryState& g = CmpGeometry;
  // Trace 7 lies past the count of 6 used below, so shot 2 must come out as traces 1 and 4 without
  // it.
  g.CMPSortNumbers2 = {2, 1, 0, 2, 3, 1, 2};
  // Receiver 5 occurs in trace 7 alone, so with 6 traces it is an ensemble without traces.
  g.CMPSortNumbers3 = {1, 4, 2, 2, 0, 1, 5};
  g.CMPSortNumbers4 = {3, 1, 3, 0, 1, 3, 1};
  g.CMPSortNumbers5 = {1, 1, 2, 2, 1, 2, 1};
  TEnsembleKind kinds[4];
  kinds[0].Shot = kinds[1].Receiver = kinds[2].CMP = kinds[3].Offset = true;
  for (const TEnsembleKind& kind : kinds) {
    const TEnsembleTraceIndex index(6, kind);
    for (int32_t e = 0; e <= 6; ++e) {
      int32_t scanned = 0, indexed = 0;
      CollectEnsembleTraces(e, scanned, 6, kind);
      // Scan and index fill the same work arrays, so the scan's rows are copied out before the
      // index overwrites them.
      std::vector<std::vector<int32_t>> want;
      for (const auto& column : g.CMPGeometryArrays) want.emplace_back(column.begin(), column.begin() + scanned);
      index.Collect(e, indexed);
      // Ensemble 0 means "not numbered": no ensemble of its own.
      if (e == 0) {
        EXPECT_EQ(indexed, 0);
        continue;
      }
      ASSERT_EQ(indexed, scanned) << e;
      for (size_t c = 0; c < 5; ++c) {
        EXPECT_EQ(std::vector<int32_t>(g.CMPGeometryArrays[c].begin(), g.CMPGeometryArrays[c].begin() + indexed),
                  want[c])
            << "ensemble " << e << " column " << c;
      }
    }
  }
}

}  // namespace
