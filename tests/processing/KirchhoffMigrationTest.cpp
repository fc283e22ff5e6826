// Kirchhoff migration and diffraction stack in 2D and 3D: a point diffractor
// focuses on its apex, the velocity sources agree with the constant
// velocity, and the refusals write nothing.
#include <fstream>

#include "MigrationTestSupport.h"
#include "platform/Progress.h"
#include "processing/KirchhoffMigration.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"

namespace {

using namespace wtest;
using mtest::ConstantVelocityModel;

// Two migrated sections agree to the rounding of their travel times.
testing::AssertionResult Same(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
  // Lengths are checked first, per section and per trace, since the values are then strung
  // together and compared by a single relative error. A deviation confined to a few samples is
  // therefore measured against the whole section.
  if (a.size() != b.size()) return testing::AssertionFailure() << a.size() << " traces, not " << b.size();
  std::vector<double> x, y;
  for (size_t t = 0; t < a.size(); ++t) {
    if (a[t].size() != b[t].size()) return testing::AssertionFailure() << "trace " << t << " differs in length";
    x.insert(x.end(), a[t].begin(), a[t].end());
    y.insert(y.end(), b[t].begin(), b[t].end());
  }
  const double e = ptest::RelativeError(x, y);
  if (e < 1e-3) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "relative difference " << e;
}

// The apex lies on the middle trace of 41. At 0.5 ns per sample the section ends at 63.5 ns, and
// the apex time of 30 ns falls on sample 61 when the profile starts at zero.
constexpr int kTraces = 41, kSamples = 128, kApex = 21;
constexpr double kV = 0.1, kT0 = 30;

// Each test first writes an input profile and then calls Migrate as often as it likes. Every call
// starts from the same input because the header globals saved after writing it are restored after
// each run.
class KirchhoffTest : public WholeFileTest {
 protected:
  // A diffractor of apex time kT0 on a profile starting at StartTime.
  void MakeDiffractor(double startTime) {
    MakeProfile(kTraces, kSamples, [startTime](int t, int s) {
      return mtest::Diffractor(t, s, kApex, kT0, kV, 0.5, startTime, 0.1);
    });
    // The order matters: the start time is set once the profile exists, then written to the header
    // on disk, and only then saved, so that the globals restored after each run include it.
    Profile.StartTime = startTime;
    RewriteInputHeader();
    SaveCurrentHeaderGlobals();
  }
  // Runs one step over the whole time range and returns the file it wrote. The argument p2 names
  // the velocity source; callers that use one pass a v of 0, so the velocity cannot come from the
  // parameter. Where a refusal is expected, the return value is ignored.
  WrittenProfile Migrate(const std::string& step, float width, float v, int32_t p2 = 0, bool stack = false) {
    // The time of the last sample: 63.5 for a start at zero, 71 for a start at 7.5.
    const float end = float((kSamples - 1) * 0.5 + Profile.StartTime);
    Step(step, width, v, float(Profile.StartTime), end, 0, p2);
    // A refused run leaves the flag set, so it is cleared before each run; a set flag afterwards
    // belongs to this run.
    Flags.CancelFlag = false;
    KirchhoffMigration2D(Flags.CancelFlag, step, CurrentStepParameters(), *buffer, stack);
    RestoreCurrentHeaderGlobals();
    return Output();
  }
  // One work buffer for all runs of a test; it is not cleared between them.
  std::unique_ptr<FilterArray> buffer = std::make_unique<FilterArray>();
};

TEST_F(KirchhoffTest, DiffractorFocusesOnItsApex) {
  struct Case {
    const char* step;
    bool stack;
    double startTime;
  };
  const Case cases[] = {{"diffraction stack", true, 0},
                        {"diffraction stack", true, 7.5},
                        {"Kirchhoff migration", false, 0},
                        {"Kirchhoff migration", false, 7.5}};
  for (const Case& c : cases) {
    ResetProgramState();
    MakeDiffractor(c.startTime);
    const WrittenProfile out = Migrate(c.step, 41, float(kV), 0, c.stack);
    ASSERT_EQ(out.data.size(), size_t(kTraces)) << c.step;
    const auto [trace, sample] = mtest::Peak(out);
    // Sample numbers count from the start time: 30 / 0.5 + 1 = 61, and with a start of 7.5 it is
    // 22.5 / 0.5 + 1 = 46.
    const int apexSample = int(std::lround((kT0 - c.startTime) / 0.5)) + 1;
    EXPECT_EQ(trace, kApex) << c.step << " " << c.startTime;
    // The stack peaks on the apex sample itself; the migration's
    // differentiated pulse a sample or two to either side of it.
    if (c.stack) {
      EXPECT_EQ(sample, apexSample) << c.startTime;
    } else {
      EXPECT_LE(std::abs(sample - apexSample), 2) << c.startTime;
    }
  }
}

TEST_F(KirchhoffTest, VelocitySourcesEqualTheConstantVelocity) {
  // A start time other than zero makes each velocity source prove that it is looked up at the
  // right time.
  MakeDiffractor(2.5);
  const std::vector<std::vector<float>> constant = Migrate("Kirchhoff migration", 15, float(kV)).data;
  const std::vector<std::vector<float>> stack = Migrate("diffraction stack", 15, float(kV), 0, true).data;
  ASSERT_EQ(constant.size(), size_t(kTraces));
  {
    // The model lives only within this block, so the file sources below run without it.
    ConstantVelocityModel model{float(kV)};
    EXPECT_TRUE(Same(Migrate("Kirchhoff 2D-veloc", 15, 0, kVelocityModelList).data, constant));
    EXPECT_TRUE(Same(Migrate("diffraction 2D-veloc", 15, 0, kAdaptationObjects, true).data, stack));
  }
  // Sources 2 and 3 both read this file: 2 takes its values as they are, 3 averages them from the
  // top first.
  Files.SecondDataFileName = mtest::WriteConstantVelocityFile("VELAVG.DAT", float(kV));
  EXPECT_TRUE(Same(Migrate("Kirchhoff 2D-veloc", 15, 0, 2).data, constant));
  // A constant interval velocity averages to itself.
  EXPECT_TRUE(Same(Migrate("Kirchhoff 2D-veloc", 15, 0, 3).data, constant));
  // A relative permittivity of 4 on a profile in ns is 0.15 m/ns.
  const std::vector<std::vector<float>> v015 = Migrate("Kirchhoff migration", 15, 0.15f).data;
  Files.SecondDataFileName = mtest::WriteConstantVelocityFile("VELEPS.DAT", 4);
  EXPECT_TRUE(Same(Migrate("Kirchhoff 2D-veloc", 15, 0, 2).data, v015));
  EXPECT_EQ(CurrentStep.CurStepParam5, 0);
}

TEST_F(KirchhoffTest, DepthSampledVelocityFileMovesOntoTheTimeAxis) {
  MakeDiffractor(0);
  // The reference has the constant velocity as its parameter; the file run further down gets 0
  // there and has to find the same velocity along a depth axis.
  const std::vector<std::vector<float>> constant = Migrate("Kirchhoff migration", 9, float(kV)).data;
  // 0.025 m per sample at 0.1 m/ns is 0.5 ns of two-way time per sample.
  Files.SecondDataFileName = mtest::WriteConstantVelocityFile("VELDEPTH.DAT", float(kV), 0.025f);
  EXPECT_TRUE(Same(Migrate("Kirchhoff 2D-veloc", 9, 0, 3).data, constant));
}

TEST_F(KirchhoffTest, RefusalsWriteNothing) {
  struct Case {
    const char* step;
    float v;
    int32_t source;
    std::string secondFile, message;
  };
  const Case cases[] = {
      {"Kirchhoff migration", 0, 0, "", "velocity smaller/equal 0"},
      {"Kirchhoff 2D-veloc", 0, 2, "MISSING.DAT", "error during reading velocity file MISSING.DAT"},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    MakeDiffractor(0);
    Files.SecondDataFileName = c.secondFile;
    // Messages of the case before must not satisfy the text check of this one.
    prompter->shown.clear();
    Migrate(c.step, 5, c.v, c.source);
    // Migrate cleared the flag before the run, so it was the refusal that set it.
    EXPECT_TRUE(Flags.CancelFlag) << c.message;
    EXPECT_TRUE(prompter->sawText(c.message)) << c.message;
    EXPECT_FALSE(OutputExists()) << c.message;
  }
}

TEST_F(KirchhoffTest, WidthWindowAndEnds) {
  // A spike on the first trace. A width below 2 is a window of three traces;
  // at 1000 m/ns every neighbour sees the spike at its own time, and a
  // sample of at most two hits is divided by 2.
  MakeProfile(5, 16, [](int t, int s) { return t == 1 && s == 6 ? 1.0f : 0.0f; });
  const WrittenProfile out = Migrate("diffraction stack", 0, 1000, 0, true);
  ASSERT_EQ(out.data.size(), 5u);
  // The expected values are twice the sum over the hits: 2 * 1 / 2 on the first trace, whose
  // window is cut at the profile's end, and 2 * 1 / 3 on the second. The window of the third trace
  // starts at trace 2 and misses the spike.
  EXPECT_FLOAT_EQ(out.data[0][5], 1.0f);         // window 1..2: 2 hits
  EXPECT_FLOAT_EQ(out.data[1][5], 2.0f / 3.0f);  // window 1..3: 3 hits
  EXPECT_FLOAT_EQ(out.data[2][5], 0.0f);         // window 2..4
}

TEST_F(KirchhoffTest, CancelKeepsTheTracesWritten) {
  MakeProfile(200, 16, [](int t, int s) { return float(t + s); });
  // The recording progress asks for the cancel at its third point, when 150 of the 200 traces are
  // expected to be on file.
  progress->cancelAfterPoints = 3;
  Migrate("diffraction stack", 3, 0.1f, 0, true);
  const WrittenProfile out = Output();
  // The header has to state the traces really written, not the 200 of the input; otherwise a
  // reader would run past the end of the data.
  EXPECT_EQ(out.header.NumberOfTraces, 150);
  EXPECT_EQ(out.data.size(), 150u);
}

// The plane around the query is split into four quadrants, and the nearest point of each enters a
// mean weighted by inverse distance or inverse squared distance. Quadrants without a point drop
// out.
TEST(TopographyElevation, NearestPointPerQuadrant) {
  // Columns of x, y and elevation: (1, 1) has 10 and (5, 5) has 99. Seen from the origin both lie
  // in one quadrant, so the farther 99 must not enter. The result there is about 22.75 with plain
  // distances and 20.71 with squares.
  const TopographyPointTable points{{1, 1, -2, -1, 5}, {1, -1, -1, 2, 5}, {10, 20, 30, 40, 99}};
  struct Case {
    double x, y;
    bool square;
    double expected;
  };
  const double d = std::sqrt(2.0), e = std::sqrt(5.0);
  // On a point the distance is zero and its inverse has no value, so the point's own elevation is
  // expected.
  const Case cases[] = {
      {1, 1, false, 10},   // on a point
      {1, -1, true, 20},   // on a point, inverse squares
      {0, 0, false, (10 / d + 20 / d + 30 / e + 40 / e) / (2 / d + 2 / e)},
      {0, 0, true, (10 / 2.0 + 20 / 2.0 + 30 / 5.0 + 40 / 5.0) / (2 / 2.0 + 2 / 5.0)},
      {6, 6, false, 99},                       // only one quadrant holds a point
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    EXPECT_NEAR(TopographyElevationAt(points, c.x, c.y, c.square), c.expected, 1e-9) << k;
  }
  // An empty table yields elevation 0 instead of a division by a zero sum of weights.
  EXPECT_EQ(TopographyElevationAt(TopographyPointTable{}, 0, 0, false), 0);
}

TEST_F(KirchhoffTest, TopographyFromFiles) {
  MakeDiffractor(0);
  const std::vector<std::vector<float>> plain = Migrate("Kirchhoff migration", 9, float(kV)).data;
  const std::filesystem::path flat = project.root() / "topflat.txt";
  {
    std::ofstream f(flat);
    // All four points share one elevation, so any weighted mean of them is 12.5 everywhere along
    // the profile.
    f << "0 0 12.5\n100 0 12.5\n0 100 12.5\n-100 -100 12.5\n";
  }
  OneDDialog.TopographyFileName = flat.string();
  CurrentStep.CurStepParam4 = 0;
  // A flat surface shifts nothing.
  EXPECT_TRUE(Same(Migrate("topography migration", 9, float(kV)).data, plain));

  const std::filesystem::path empty = project.root() / "topempty.txt";
  // The file exists but has no points, so the refusal below comes from its content and not from a
  // failure to open it.
  std::ofstream(empty).close();
  OneDDialog.TopographyFileName = empty.string();
  prompter->shown.clear();
  Migrate("topography migration", 9, float(kV));
  EXPECT_TRUE(prompter->sawText("error during reading topography file " + empty.string()));
  EXPECT_TRUE(Flags.CancelFlag);
}

// The cube is stored as one long profile, line after line, and the ensemble number of each trace
// tells its line. As in 2D, input is written first and the header globals are restored after each
// run.
class Kirchhoff3DTest : public WholeFileTest {
 protected:
  // lines x traces of a diffractor with its apex in the middle; LineIncrement
  // as given.
  void MakeCube(int lines, int traces, float lineIncrement) {
    // Set before the profile is written, so that the value is in place when its header is made.
    // The diffractor itself is always computed with 0.1 between lines, whatever is passed here.
    Profile.LineIncrement = lineIncrement;
    MakeProfile(
        lines * traces, 64,
        [=](int k, int s) {
          const int line = (k - 1) / traces + 1, place = (k - 1) % traces + 1;
          const double r = std::hypot((place - (traces + 1) / 2) * 0.1, (line - (lines + 1) / 2) * 0.1);
          // Two-way time for an apex at 20 ns and a velocity of 0.1, whose square is the 0.01. At
          // a distance of 0.4 it is 2 * sqrt(116) = 21.5 ns.
          const double t = 2 * std::sqrt(100.0 + r * r / 0.01);
          const double ti = (s - 1) * 0.5;
          return float(std::exp(-(ti - t) * (ti - t)));
        },
        [=](int k, TTraceRecordWithSamples& h) { h.EnsembleNumber = (k - 1) / traces + 1; });
  }
  WrittenProfile Migrate(const std::string& step, float area, bool stack) {
    // The range ends at 31.5 ns, the last of the 64 samples.
    Step(step, area, 0.1f, 0, 63 * 0.5f);
    Flags.CancelFlag = false;
    KirchhoffMigration3D(Flags.CancelFlag, step, CurrentStepParameters(), *buffer, stack);
    RestoreCurrentHeaderGlobals();
    return Output();
  }
  std::unique_ptr<FilterArray> buffer = std::make_unique<FilterArray>();
};

TEST_F(Kirchhoff3DTest, DiffractorFocusesOnItsApex) {
  for (bool stack : {true, false}) {
    ResetProgramState();
    MakeCube(9, 9, 0.1f);
    const WrittenProfile out = Migrate(stack ? "3D-diffraction stack" : "3D-Kirchh. migration", 0.9f, stack);
    ASSERT_EQ(out.data.size(), 81u);
    const auto [trace, sample] = mtest::Peak(out);
    EXPECT_EQ(trace, 41) << stack;
    if (stack) {
      EXPECT_EQ(sample, 41);
    } else {
      EXPECT_LE(std::abs(sample - 41), 2);
    }
  }
}

// Loading the cube reports in tens of per cent under "reading 3D-data"; the
// two lines are gone once the cube is in memory.
TEST_F(Kirchhoff3DTest, LoadingReportsInTensOfPerCent) {
  // The base class keeps the lines still shown; this list also keeps those removed later, so the
  // test can check both what was reported and that it went away.
  struct Logging : RecordingProgress {
    std::vector<std::string> added;
    void addLine(const std::string& text) override {
      added.push_back(text);
      RecordingProgress::addLine(text);
    }
  } logging;
  Progress* before = SetProgress(&logging);
  MakeCube(4, 5, 0.1f);
  const WrittenProfile out = Migrate("3D-diffraction stack", 0.3f, true);
  // The object is local, so the former progress has to be put back before it goes out of scope.
  SetProgress(before);
  EXPECT_EQ(out.data.size(), 20u);
  std::vector<std::string> loading;
  for (const std::string& line : logging.added)
    if (line.find("% finished") != std::string::npos || line == "reading 3D-data") loading.push_back(line);
  EXPECT_EQ(loading, (std::vector<std::string>{"reading 3D-data", "0 % finished", "10 % finished", "20 % finished",
                                               "30 % finished", "40 % finished", "50 % finished", "60 % finished",
                                               "70 % finished", "80 % finished", "90 % finished", "100 % finished"}));
  for (const std::string& line : logging.lines)
    EXPECT_TRUE(line != "reading 3D-data" && line.find("% finished") == std::string::npos) << line;
}

TEST_F(Kirchhoff3DTest, LineIncrementZeroBecomesTheTraceIncrementOfTheFile) {
  MakeCube(3, 5, 0);
  const WrittenProfile out = Migrate("3D-diffraction stack", 0.3f, true);
  EXPECT_TRUE(prompter->sawText("attention - profile increment = 0 - was set to traceincrement"));
  EXPECT_EQ(out.data.size(), 15u);
  // Read from the input file, whose header the run is expected to have changed: it was written
  // with a line increment of 0 and now has to hold the trace increment, like the output.
  const float dx = ReadWrittenProfile(Files.DataFileNames[1]).header.TraceIncrement;
  EXPECT_GT(dx, 0);
  EXPECT_EQ(ReadWrittenProfile(Files.DataFileNames[1]).header.LineIncrement, dx);
  EXPECT_EQ(out.header.LineIncrement, dx);
}

TEST_F(Kirchhoff3DTest, IrregularLinesKeepEveryTraceInItsPlace) {
  // Lines of 4, 2 and 3 traces: each output trace carries its own header.
  const int ensemble[] = {1, 1, 1, 1, 2, 2, 3, 3, 3};
  // Sample 8 of each trace holds its trace number and ShotX holds it too, so a mix-up of data or
  // headers shows up at once.
  Profile.LineIncrement = 0.1f;
  MakeProfile(9, 16, [](int t, int s) { return s == 8 ? float(t) : 0.0f; },
              [&](int k, TTraceRecordWithSamples& h) {
                h.EnsembleNumber = ensemble[k - 1];
                h.ShotX = k;
              });
  // A width of 0.01 is far below the spacing of 0.1, so no trace reaches a neighbour.
  const WrittenProfile out = Migrate("3D-diffraction stack", 0.01f, true);
  ASSERT_EQ(out.data.size(), 9u);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(out.traces[size_t(k - 1)].ShotX, double(k));
    // Without neighbours the stack is the own trace times 2 / 1.
    EXPECT_FLOAT_EQ(out.data[size_t(k - 1)][7], 2.0f * float(k)) << k;
  }
}

TEST_F(Kirchhoff3DTest, Refusals) {
  struct Case {
    float area;
    bool headerDistances;
    const char* message;
  };
  // The first case fails by size alone. The second uses the 0.3 that other tests migrate with, and
  // is refused once the distances are taken from the trace headers.
  const Case cases[] = {{100, false, "summation width too large - please decrease"},
                        {0.3f, true, "summation width too large - please decrease"}};
  for (const Case& c : cases) {
    ResetProgramState();
    MakeCube(3, 3, 0.1f);
    Plot.UseTraceHeaderDistances = c.headerDistances;
    Migrate("3D-Kirchh. migration", c.area, false);
    EXPECT_TRUE(prompter->sawText(c.message));
    EXPECT_FALSE(OutputExists());
  }
  ResetProgramState();
  // Unlike zero, a negative line increment is not replaced but refused.
  MakeCube(3, 3, -1);
  Migrate("3D-diffraction stack", 0.3f, true);
  EXPECT_TRUE(prompter->sawText("profileincrement smaller/equal 0"));
}

}  // namespace
