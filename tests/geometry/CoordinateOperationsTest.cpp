// The named operations of whole-profile trace headers: their edge cases, and
// the rewrite that leaves the data file as it was whenever a run stops.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>

#include "GeometryFixture.h"
#include "geometry/CoordinateOperations.h"
#include "platform/Numbers.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

namespace fs = std::filesystem;
using gtest_geometry::GeometryTest;

// Each test writes a small profile, runs one operation on it by name and looks at the headers read
// back from disk, so the rewriting of the file is tested along with the arithmetic.
class CoordinateOperationsTest : public GeometryTest {
 protected:
  // The flag starts as true, so a test that expects false also proves that the operation cleared
  // it. The headers come from the file and not from memory.
  std::vector<TTraceHeaderRecord> Run(const std::string& file, const char* operation, float v1 = 0, float v2 = 0,
                                      float v3 = 0, float v4 = 0) {
    error = true;
    ApplyTraceHeaderCoordinateOperation(file, operation, error, v1, v2, v3, v4);
    return Headers(file);
  }
  // Nothing but the data file and its header may be left in the folder.
  void ExpectNoScratchLeft() {
    for (const auto& entry : fs::directory_iterator(project.rawData()))
      EXPECT_EQ(entry.path().string().find(".tmp~"), std::string::npos) << entry.path();
  }
  bool error = false;
};

// Traces 1 to 10 keep number 1 even though the shot moves from the start; trace 11 is the first to
// count and gets 2. When the shot moves only in x, the number stays 1.
TEST_F(CoordinateOperationsTest, EnsembleNoCountsShotMovesFromTraceEleven) {
  struct Case {
    const char* what;
    bool moveY;
    std::vector<int> ensembles;  // traces 9 to 14
  };
  const Case cases[] = {{"shot moves in x and y", true, {1, 1, 2, 3, 4, 5}},
                        {"shot moves only in x", false, {1, 1, 1, 1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = WriteProfile("ENS", 25, [&](int t, TTraceRecordWithSamples& h) {
      h.ShotX = t;
      h.ShotY = c.moveY ? t : 0;
    });
    const auto h = Run(file, kOpEnsembleNo);
    EXPECT_FALSE(error);
    for (int t = 1; t <= 10; ++t) EXPECT_EQ(h[t - 1].EnsembleNumber, 1) << t;
    // The expected list starts at trace 9, so trace t is entry t - 9. Traces 9 and 10 overlap the
    // loop above and show both sides of the step.
    for (int t = 9; t <= 14; ++t) EXPECT_EQ(h[t - 1].EnsembleNumber, c.ensembles[t - 9]) << t;
  }
}

TEST_F(CoordinateOperationsTest, SmoothingDividesByTheTracesSummed) {
  struct Case {
    float halfWidth;
    int first, last;  // smoothed traces
  };
  // 1.6 rounds to a window of five, which trace 2 cannot have: it stays.
  const Case cases[] = {{2, 3, 7}, {2.4f, 3, 7}, {1.6f, 3, 8}, {0, 1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.halfWidth);
    const std::string file = WriteProfile("SMOOTH", 10, [](int t, TTraceRecordWithSamples& h) {
      h.ReceiverX = t * t;
      h.ReceiverY = 2 * t;
    });
    const auto h = Run(file, kOpSmoothReceivers, c.halfWidth);
    // The test rounds the half width to a whole number of traces, as the window needs: 2.4 and 1.6
    // both give 2 traces on either side.
    const int half = int(std::nearbyint(c.halfWidth));
    for (int t = 1; t <= 10; ++t) {
      double sum = 0;
      for (int j = t - half; j <= t + half; ++j) sum += j * j;
      const bool smoothed = t >= c.first && t <= c.last;
      // With half = 2 trace 3 becomes (1 + 4 + 9 + 16 + 25) / 5 = 11 instead of 9. The squares
      // make smoothing visible, which evenly spaced positions would not.
      EXPECT_DOUBLE_EQ(h[t - 1].ReceiverX, smoothed ? sum / (2 * half + 1) : t * t) << t;
      EXPECT_DOUBLE_EQ(h[t - 1].ReceiverY, 2 * t) << t;  // a straight line stays straight
    }
  }
}

TEST_F(CoordinateOperationsTest, DistancesRestartOnEveryLineOfA3DFile) {
  Profile.ProfileDataType = 3;
  // The steps are chosen as 3-4-5 triangles: trace 2 lies 3 from trace 1 along x, but 5 once z
  // counts as well.
  const double x[] = {0, 3, 7, 100, 104};
  const double z[] = {0, 4, 4, 0, 3};
  const std::string file = WriteProfile("DIST", 5, [&](int t, TTraceRecordWithSamples& h) {
    h.ReceiverX = x[t - 1];
    h.ReceiverZ = z[t - 1];
    // The ensemble number marks the line: traces 1 to 3 are one line, 4 and 5 the next. The jump
    // from x = 7 to x = 100 between them must not enter any distance.
    h.EnsembleNumber = t <= 3 ? 1 : 2;
  });
  CoordinateRun.StartDistance = 10;
  auto h = Run(file, kOpCalculateDistances);
  const double plain[] = {10, 13, 17, 10, 14};
  for (int t = 1; t <= 5; ++t) EXPECT_DOUBLE_EQ(h[t - 1].Distance, plain[t - 1]) << t;
  // The end distance is that of the last trace, 14, and not the largest one, 17, which was reached
  // on the first line.
  EXPECT_EQ(CoordinateRun.EndDistance, 14);

  TraceHeaderOptions.CalculateDistanciesUseZCoordinate = true;
  // The second run works on the file the first one rewrote. That is possible because the distances
  // are computed anew from the receiver positions, not from the old distances.
  h = Run(file, kOpCalculateDistances);
  const double withZ[] = {10, 15, 19, 10, 15};
  for (int t = 1; t <= 5; ++t) EXPECT_DOUBLE_EQ(h[t - 1].Distance, withZ[t - 1]) << t;
}

TEST_F(CoordinateOperationsTest, ProjectionOnXTakesTheStartDistanceAskedFor) {
  struct Case {
    std::vector<std::string> inputs;  // empty: the question is cancelled
    float start;
  };
  // Cancelling keeps the start distance of 7 already set, and an answer of 2 replaces it.
  // Cancelling is not an error here.
  const Case cases[] = {{{}, 7}, {{"2"}, 2}};
  for (const Case& c : cases) {
    const std::string file = WriteProfile("PROJ", 3, [](int t, TTraceRecordWithSamples& h) {
      h.ReceiverX = 3 * (t - 1), h.ReceiverY = 4 * (t - 1);
      // The shots lie 2, 1 and 2 away from their receivers, which makes trace 2 the one with the
      // smallest separation.
      h.ShotX = h.ReceiverX + (t == 2 ? 1 : 2), h.ShotY = h.ReceiverY;
    });
    CoordinateRun.StartDistance = 7;
    prompter->inputs.assign(c.inputs.begin(), c.inputs.end());
    const auto h = Run(file, kOpProjectOnX);
    EXPECT_FALSE(error);
    EXPECT_EQ(CoordinateRun.StartDistance, c.start);
    for (int t = 1; t <= 3; ++t) {
      // The receivers are (3, 4) apart, so each step along the projected line is 5 long.
      const double d = c.start + 5 * (t - 1);
      EXPECT_DOUBLE_EQ(h[t - 1].Distance, d);
      EXPECT_DOUBLE_EQ(h[t - 1].ReceiverX, d);
      EXPECT_EQ(h[t - 1].ReceiverY, 0);
      EXPECT_EQ(h[t - 1].ShotY, 0);
    }
    // Trace 2 has the smallest separation: the shots are placed along x from its receiver.
    EXPECT_DOUBLE_EQ(h[1].ShotX, c.start + 5 + 1);
    // Shot 1 at (2, 0) is sqrt(1 + 16) from receiver 2 at (3, 4) and lies before it, hence the
    // minus sign. Shot 3 at (8, 8) is sqrt(25 + 16) away and lies beyond it.
    EXPECT_DOUBLE_EQ(h[0].ShotX, -std::sqrt(17.0) + c.start + 5);  // behind that receiver
    EXPECT_DOUBLE_EQ(h[2].ShotX, std::sqrt(41.0) + c.start + 5);
  }
}

TEST_F(CoordinateOperationsTest, ArithmeticOperationsAndCopies) {
  struct Case {
    const char* op;
    std::vector<std::string> inputs;
    double rx, ry, sx, sy, cx, cy, d;
  };
  // Receiver (150, 80), shot (140, 60), CMP (1, 2), distance 9.
  const Case cases[] = {
      {kOpSubtractConstant, {}, 50, 30, 40, 10, 45, 20, 9},
      {kOpMultiplyByConstant, {"0,5"}, 75, 40, 70, 30, 72.5, 35, 9},
      {kOpExchangeXY, {}, 80, 150, 60, 140, 2, 1, 9},
      {kOpExchangeReceiverToDistance, {}, 140, 60, 140, 60, 140, 60, 150},
      {kOpCopyCMPToShotReceiver, {}, 1, 2, 1, 2, 1, 2, 9},
  };
  // The factor is typed as "0,5", which reads as 0.5 only with a comma as separator. The setting
  // outlives the loop, so it is put back to a point at the end for the tests that follow.
  SetDecimalSeparator(',');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    const std::string file = WriteProfile("ARITH", 2, [](int, TTraceRecordWithSamples& h) {
      h.ReceiverX = 150, h.ReceiverY = 80, h.ShotX = 140, h.ShotY = 60, h.CMPX = 1, h.CMPY = 2, h.Distance = 9;
    });
    prompter->inputs.assign(c.inputs.begin(), c.inputs.end());
    // The constants 100 for x and 50 for y are passed on every run, but they show only in the
    // subtraction: 150 - 100 = 50 and 80 - 50 = 30.
    const auto h = Run(file, c.op, 0, 100, 50);
    EXPECT_FALSE(error);
    for (const TTraceHeaderRecord& r : h) {
      EXPECT_DOUBLE_EQ(r.ReceiverX, c.rx);
      EXPECT_DOUBLE_EQ(r.ReceiverY, c.ry);
      EXPECT_DOUBLE_EQ(r.ShotX, c.sx);
      EXPECT_DOUBLE_EQ(r.ShotY, c.sy);
      EXPECT_DOUBLE_EQ(r.CMPX, c.cx);
      EXPECT_DOUBLE_EQ(r.CMPY, c.cy);
      EXPECT_DOUBLE_EQ(r.Distance, c.d);
    }
  }
  SetDecimalSeparator('.');
}

TEST_F(CoordinateOperationsTest, MultiplicationWithoutAFactorChangesNothing) {
  const std::string file = WriteProfile("MUL", 3, [](int t, TTraceRecordWithSamples& h) { h.ReceiverX = t; });
  const std::string before = Bytes(file);
  // No input is queued, so the question counts as cancelled: no error, and a file that is the same
  // byte for byte. Text that is not a number, tried next, is an error but leaves the file alone as
  // well.
  Run(file, kOpMultiplyByConstant);  // cancelled
  EXPECT_FALSE(error);
  EXPECT_EQ(Bytes(file), before);
  prompter->inputs = {"two"};
  Run(file, kOpMultiplyByConstant);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("'two' is not a valid floating point value"));
  EXPECT_EQ(Bytes(file), before);
  ExpectNoScratchLeft();
}

TEST_F(CoordinateOperationsTest, CircleAroundItsCentre) {
  Profile.TraceIncrement = 0.5f;
  const std::string file = WriteProfile("CIRCLE", 4);
  const auto h = Run(file, kOpCircle, 10, 0, 0);
  // Four traces divide the circle into quarter turns. They start at (10, 0) and go on to negative
  // y, that is clockwise with y pointing up.
  const double expected[][2] = {{10, 0}, {0, -10}, {-10, 0}, {0, 10}};
  for (int t = 1; t <= 4; ++t) {
    // Sines and cosines do not give exact zeros, so the positions are compared with a tolerance,
    // while the distances are exact multiples of 0.5.
    EXPECT_NEAR(h[t - 1].ReceiverX, expected[t - 1][0], 1e-5) << t;
    EXPECT_NEAR(h[t - 1].ReceiverY, expected[t - 1][1], 1e-5) << t;
    EXPECT_DOUBLE_EQ(h[t - 1].Distance, 0.5 * (t - 1));
  }
}

TEST_F(CoordinateOperationsTest, PositionsFromTheFileHeaderByDataType) {
  struct Case {
    int type;
    const char* direction;
    double rx, ry, sx, sy;  // trace 3
  };
  // Start (10, 3), end (14, 3) or (10, 7), trace increment 0.5,
  // source-receiver distance 2, shot position 7 and offset 1. Shot data
  // along y have x and y exchanged.
  const Case cases[] = {
      {0, "X", 11, 3, 13, 3}, {3, "X", 11, 3, 13, 3}, {1, "X", 11, 3, 7, 1}, {2, "Y", 4, 10, 1, 7},
      {5, "Y", 10, 4, 7, 1},  {6, "Y", 10, 4, 7, 1},  {0, "Y", 10, 4, 10, 6},
  };
  // Trace 3 lies two increments, 1.0, past the start. Along x the receiver is at 10 + 1 = 11; type
  // 0 puts the shot 2 further on, at 13, and type 1 puts it at the fixed position (7, 1).
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << c.direction);
    Profile.ProfileDataType = c.type;
    Profile.ProfileDirectionAxis = c.direction;
    // The constant axis has to be the one the profile does not run along, so it is derived from
    // the direction.
    Profile.ProfileConstantAxis = std::string(c.direction) == "X" ? "Y" : "X";
    Profile.StartX = 10, Profile.EndX = std::string(c.direction) == "X" ? 14 : 10;
    Profile.StartY = 3, Profile.EndY = std::string(c.direction) == "X" ? 3 : 7;
    Profile.TraceIncrement = 0.5f;
    Profile.SourceReceiverDistance = 2;
    Profile.ShotPosition = 7, Profile.ShotOffset = 1;
    const std::string file = WriteProfile("FH", 4);
    const auto h = Run(file, kOpFileHeader);
    EXPECT_FALSE(error);
    EXPECT_DOUBLE_EQ(h[2].ReceiverX, c.rx);
    EXPECT_DOUBLE_EQ(h[2].ReceiverY, c.ry);
    EXPECT_DOUBLE_EQ(h[2].ShotX, c.sx);
    EXPECT_DOUBLE_EQ(h[2].ShotY, c.sy);
    EXPECT_DOUBLE_EQ(h[2].CMPX, (c.rx + c.sx) / 2);
    // The distance starts from the coordinate the profile runs along: 10 + 1 for x, 3 + 1 for y.
    // This holds for type 2 too, whose x and y are exchanged.
    EXPECT_DOUBLE_EQ(h[2].Distance, (std::string(c.direction) == "X" ? 10 : 3) + 1.0);
    EXPECT_EQ(h[2].ScanDirection, std::string(c.direction) == "X" ? 1 : 2);
  }
}

TEST_F(CoordinateOperationsTest, FileHeader3DRestartsTheTraceCountOnEveryLine) {
  Profile.ProfileDataType = 3;
  Profile.ProfileDirectionAxis = "X", Profile.ProfileConstantAxis = "Y";
  Profile.StartX = 10, Profile.StartY = 3;
  Profile.TraceIncrement = 0.5f;
  Profile.LineIncrement = 2;
  const int lines[] = {1, 1, 1, 3, 3, 0};
  const std::string file =
      WriteProfile("F3D", 6, [&](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = lines[t - 1]; });
  const auto h = Run(file, kOpFileHeader3D);
  const double expected[][2] = {{10, 3}, {10.5, 3}, {11, 3}, {10, 7}, {10.5, 7}, {10, 3}};
  for (int t = 1; t <= 6; ++t) {
    EXPECT_DOUBLE_EQ(h[t - 1].ReceiverX, expected[t - 1][0]) << t;
    EXPECT_DOUBLE_EQ(h[t - 1].ReceiverY, expected[t - 1][1]) << t;
  }
}

TEST_F(CoordinateOperationsTest, ScanDirectionAndLinesFromReceiverPositions) {
  // Two lines along x (y = 0 and y = 5), then one along y.
  const double pos[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 5}, {1, 5}, {0, 5}, {7, 8}, {7, 9}, {7, 10}};
  const std::string file = WriteProfile("SCAN", 9, [&](int t, TTraceRecordWithSamples& h) {
    h.ReceiverX = pos[t - 1][0], h.ReceiverY = pos[t - 1][1];
  });
  // Both operations must give the same headers. The second one runs on the file that the first has
  // already rewritten.
  for (const char* name : {kOpGenerateScanDirection, kOpEnsembleFromCoordinates}) {
    SCOPED_TRACE(name);
    const auto h = Run(file, name);
    // Traces 3 and 4, on either side of the step from (2, 0) to (2, 5), both count as direction 2.
    // The ensemble number rises at trace 3 but not at trace 5, where the direction returns to 1;
    // it rises again at trace 7.
    const int directions[] = {1, 1, 2, 2, 1, 1, 2, 2, 2};
    // A turn onto a new line counts where the direction first changes.
    const int ensembles[] = {1, 1, 2, 2, 2, 2, 3, 3, 3};
    for (int t = 1; t <= 9; ++t) {
      EXPECT_EQ(h[t - 1].ScanDirection, directions[t - 1]) << t;
      EXPECT_EQ(h[t - 1].EnsembleNumber, ensembles[t - 1]) << t;
    }
  }
}

TEST_F(CoordinateOperationsTest, RefusalsLeaveTheFileAsItWas) {
  const std::string file = WriteProfile("KEEP", 3, [](int t, TTraceRecordWithSamples& h) { h.ReceiverX = t; });
  const std::string before = Bytes(file);

  Run(file, "Fileheader");
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("unknown trace header operation Fileheader"));

  prompter->clear();
  GlobalSettings.CheckDiskSpaceSetting = 1;
  // Free space equal to the size of the data file is refused, so the rewrite asks for more room
  // than the file itself takes.
  machine->free = uint64_t(before.size());
  Run(file, kOpFileHeader);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("not enough space on disk"));
  // This covers both refusals so far, the unknown name and the full disk.
  EXPECT_EQ(Bytes(file), before);

  prompter->clear();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  // The free space is still the small value from above, so the run succeeds only because the
  // setting is off.
  Run(file, kOpFileHeader);  // the check is off: a full disk is not looked at
  EXPECT_FALSE(error);
  EXPECT_NE(Bytes(file), before);

  prompter->clear();
  // Called directly, because Run would go on to read headers from a file without a name. The flag
  // is false from the run before, so the call itself must set it.
  ApplyTraceHeaderCoordinateOperation("", kOpFileHeader, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("no file loaded"));

  prompter->clear();
  Profile.NumberOfTraces = 4;  // the header promises a trace the file lacks
  // The successful run above changed the file, so a new copy is needed for the comparison.
  const std::string now = Bytes(file);
  Run(file, kOpFileHeader);
  EXPECT_TRUE(error);
  EXPECT_EQ(Bytes(file), now);
  ExpectNoScratchLeft();
}

// A file size limit makes the writes of the scratch file fail part of the way.
TEST_F(CoordinateOperationsTest, AFailedWriteLeavesTheFileAsItWas) {
  // The profile has to be larger than the limit of 1 MiB set below, and it is written before the
  // limit applies. At 40000 traces, some 27 bytes per trace are enough.
  const std::string file = WriteProfile("BIG", 40000, [](int t, TTraceRecordWithSamples& h) { h.ReceiverX = t; });
  const std::string before = Bytes(file);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process. When it is ignored, a write past the limit returns an
  // error, which the operation can handle.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
  // afterwards.
  limited.rlim_cur = 1 << 20;
  setrlimit(RLIMIT_FSIZE, &limited);
  Run(file, kOpFileHeader);
  // The limit is lifted before the expectations run, so that reading back, reporting and later
  // tests are not bound by it. The signal handler is put back only after that.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("error during writing data"));
  EXPECT_EQ(Bytes(file), before);
  ExpectNoScratchLeft();
}

TEST_F(CoordinateOperationsTest, AProfileWithoutTracesIsRewrittenEmpty) {
  const std::string file = WriteProfile("EMPTY", 0);
  // There is no first trace to start from, yet the run must end without an error and leave a data
  // file of 0 bytes.
  Run(file, kOpCalculateDistances);
  EXPECT_FALSE(error);
  EXPECT_EQ(fs::file_size(file), 0u);
  ExpectNoScratchLeft();
}

TEST(CoordinateOperationNames, EveryNameOfTheTableIsFound) {
  for (const CoordinateOperationName& entry : kCoordinateOperationNames) {
    CoordinateOperation op;
    EXPECT_TRUE(FindCoordinateOperation(entry.Name, op)) << entry.Name;
    EXPECT_EQ(op, entry.Operation);
  }
  CoordinateOperation op;
  // The lookup does not trim: a name with a trailing blank is not found, and neither is an empty
  // one.
  for (const char* name : {"fileheader ", "utm-conversion", "calculate distances", ""}) EXPECT_FALSE(FindCoordinateOperation(name, op)) << name;
}

}  // namespace
