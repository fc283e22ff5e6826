// Time slices of 2D lines: slice windows and summing modes, the slice files
// and the report, naming that must not overwrite, and the one reading of
// every line giving the slices of separate runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Prompter.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "support/TempFolder.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"
#include "volume3d/data/TimeSliceGenerator.h"
#include "LineGridTestSupport.h"

namespace fs = std::filesystem;
using linegrid::LineRecipe;
using linegrid::WriteLine;

namespace {

// Sets up a slice area of x 0 to 4 and y 0 to 2 with a raster of 1, so a slice has 5 traces of 3
// samples. Tests write line files with known samples, run the generator on the global Volume3D
// settings and read the slices back.
class TimeSliceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
    Volume3DState& v = Volume3D;
    v.TimeSliceXStart = 0, v.TimeSliceXEnd = 4, v.TimeSliceYStart = 0, v.TimeSliceYEnd = 2;
    v.TimeSliceXRaster = 1, v.TimeSliceYRaster = 1;
    v.TimeSliceXInterpolation = 1, v.TimeSliceYInterpolation = 1;
    v.TimeSliceFileNumber = 10;
    Profile.FileNameSpecification = "automatic name";
  }
  // Lines along x at y = 0, 1, 2 of five traces; sample k of trace t of line l
  // is given by `sample`.
  std::vector<std::string> Lines(std::function<float(int l, int t, int k)> sample, int samples = 64, float dt = 0.5f) {
    std::vector<std::string> lines;
    for (int l = 0; l < 3; ++l) {
      LineRecipe s;
      s.name = "TS" + std::to_string(l);
      s.x0 = 0, s.x1 = 4, s.y0 = s.y1 = l;
      s.samples = samples;
      s.timeIncrement = dt;
      // Line number and function are captured by value, so the recipe does not depend on the loop
      // variable.
      s.sample = [sample, l](int t, int k) { return sample(l, t, k); };
      lines.push_back(WriteLine(project, s));
    }
    return lines;
  }
  // Returns the report's lines without their ends and checks on the way that each ends with
  // "\r\n". Binary mode is needed for the "\r" to reach the check. If the file cannot be opened
  // the list is empty, and the callers' size checks fail.
  std::vector<std::string> Report() const {
    std::ifstream in(project.root() / "TIMESLIC.REP", std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

// Trace and sample count from 1, with traces along x and samples along y: trace 3, sample 2 is the
// point x 2, y 1. Reading the header also loads it into Profile, where a test can look at it
// afterwards.
float SliceSample(const std::string& file, int trace, int sample) {
  TLineTraces t;
  EXPECT_TRUE(ReadLineHeader(file));
  EXPECT_TRUE(ReadLineTraces(file, t));
  return t.Trace(trace - 1)[sample - 1];
}

}  // namespace

// Mode 3 takes one sample per slice instead of combining a window. Start and step are fitted to
// the sample increment of 0.5, so the number of slices written can differ from the count asked
// for.
TEST_F(TimeSliceTest, NoSummingSnapsTheWindowAndTakesSingleSamples) {
  Volume3DState& v = Volume3D;
  v.TimeSliceSumming = 3;
  // The start lies between two samples: 10.3 / 0.5 = 20.6, which is taken to sample 21, time 10.5.
  v.TimeSliceTimeBegin = 10.3f, v.TimeSliceTimeEnd = 20, v.TimeSliceCount = 4;
  TTimeSliceRun run;
  run.Lines = Lines([](int, int, int k) { return float(100 * k); });
  // The flag starts with the opposite of the expected result, so the generator has to set it
  // itself.
  bool error = true;
  RunTimeSliceGenerator(run, error);
  ASSERT_FALSE(error);
  EXPECT_FLOAT_EQ(v.TimeSliceTimeBegin, 10.5f);
  EXPECT_FLOAT_EQ(v.TimeSliceTimeEnd, 20);
  EXPECT_EQ(v.TimeSliceCount, 4);  // the count of the run is not kept
  // From 10.5 to 20 four slices would be 2.375 apart, but the step used is four whole samples,
  // 2.0. Six slices come out, starting at 10.5, 12.5 and so on up to 20.5.
  ASSERT_EQ(run.Written.size(), 6u);
  // Slice i starts at 10.5 + 2 (i - 1): sample 21, 25, ..., 41.
  for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(SliceSample(run.Written[i], 3, 2), 100.0f * float(21 + 4 * i)) << i;
  // The slice's header.
  EXPECT_EQ(Profile.NumberOfTraces, 5);
  // Profile still holds the header of the slice read last, the sixth; the 3 samples are the raster
  // points y 0, 1 and 2.
  EXPECT_EQ(Profile.NumberOfSamples, 3);
  EXPECT_EQ(Profile.ProfileDataType, 4);
  EXPECT_EQ(Profile.DataContent, "timeslice");
  EXPECT_EQ(Profile.ProfileConstantAxis, "Z");
  // Start of the sixth slice: 10.5 + 5 * 2.
  EXPECT_DOUBLE_EQ(Profile.StartZ, 20.5);
  EXPECT_EQ(Profile.LineNumber, 10);
  const auto report = Report();
  // Five lines of heading, then two for each of the six slices: the file name and the time range.
  ASSERT_EQ(report.size(), 5u + 12u);
  EXPECT_EQ(report[0], "report output on " + Dirs.ProjectDirectory + "/TIMESLIC.REP");
  EXPECT_EQ(report[2], "TS0.DAT");
  EXPECT_EQ(report[5], "1. timeslice: " + run.Written[0]);
  // Begin and end are equal because a single sample was taken.
  EXPECT_EQ(report[6], "time range: 10.5 - 10.5 [METER]");
}

TEST_F(TimeSliceTest, SummingModesOverTheSampleWindow) {
  struct Case {
    int mode;
    float want;
  };
  // Samples 2, 3, 4 of the window [2, 4] are 2, -3, 4.
  const Case cases[] = {{0, 3}, {1, 4}, {2, 1}, {3, 2}};
  // Mode 0 is the mean of the absolute values, (2 + 3 + 4) / 3 = 3. Mode 1 is the largest absolute
  // value, 4. Mode 2 is the mean with signs, (2 - 3 + 4) / 3 = 1. Mode 3 takes the first sample,
  // 2.
  for (const Case& c : cases) {
    // The generator writes its fitted window back to the shared settings, so the fixture is set up
    // afresh for each mode.
    SetUp();
    Volume3DState& v = Volume3D;
    v.TimeSliceSumming = c.mode;
    v.TimeSliceTimeBegin = 2, v.TimeSliceTimeEnd = 4, v.TimeSliceCount = 1;
    TTimeSliceRun run;
    // With a time increment of 1 the sample number equals the time, so the window from 2 to 4
    // covers samples 2 to 4.
    run.Lines = Lines([](int, int, int k) { return k % 2 ? -float(k) : float(k); }, 8, 1);
    bool error = true;
    RunTimeSliceGenerator(run, error);
    ASSERT_FALSE(error) << c.mode;
    ASSERT_FALSE(run.Written.empty());
    EXPECT_FLOAT_EQ(SliceSample(run.Written[0], 2, 2), c.want) << c.mode;
  }
}

// Where two lines meet, the slice holds the mean of the lines' maxima and not the larger one. The
// whole window lies before the data, so sample 1 has to serve for it.
TEST_F(TimeSliceTest, CrossingLinesMeanTheirMaximaAndWindowsBeforeTheFirstSampleUseSampleOne) {
  Volume3DState& v = Volume3D;
  v.TimeSliceSumming = 1;
  v.TimeSliceTimeBegin = -9, v.TimeSliceTimeEnd = -5, v.TimeSliceCount = 1;
  LineRecipe a, b;
  a.name = "A", b.name = "B";
  a.x0 = 0, a.x1 = 4, a.y0 = a.y1 = 1;
  // This line crosses the first at x 2, y 1 and runs on to y 4, past the slice area's end at 2.
  b.x0 = b.x1 = 2, b.y0 = 0, b.y1 = 4, b.traces = 5;
  // The 50 in all later samples would dominate the maximum if any sample but the first were used.
  a.sample = [](int, int k) { return k == 1 ? 4.0f : 50.0f; };
  b.sample = [](int, int k) { return k == 1 ? -8.0f : 50.0f; };
  TTimeSliceRun run;
  run.Lines = {WriteLine(project, a), WriteLine(project, b)};
  bool error = true;
  RunTimeSliceGenerator(run, error);
  ASSERT_FALSE(error);
  EXPECT_FLOAT_EQ(SliceSample(run.Written[0], 3, 2), 6);  // (4 + 8) / 2 at x 2, y 1
  // At x 0, y 1 only the first line contributes, so its 4 stays as it is.
  EXPECT_FLOAT_EQ(SliceSample(run.Written[0], 1, 2), 4);
}

// Five slices from one run must equal five runs of one slice each, with interpolation in both
// directions switched up so that gridding takes part in the comparison.
TEST_F(TimeSliceTest, OneReadingOfTheLinesGivesTheSlicesOfSeparateRuns) {
  Volume3DState& v = Volume3D;
  v.TimeSliceYEnd = 6, v.TimeSliceYInterpolation = 5, v.TimeSliceXInterpolation = 3;
  v.TimeSliceSumming = 0;
  v.TimeSliceTimeBegin = 2, v.TimeSliceTimeEnd = 12, v.TimeSliceCount = 5;
  // Fixed values between -25 and 25 that vary with line, trace and sample, so slices mixed up with
  // each other would differ.
  const auto lines = Lines([](int l, int t, int k) { return float((l * 7 + t * 13 + k * k) % 51 - 25); });
  TTimeSliceRun all;
  all.Lines = lines;
  bool error = true;
  RunTimeSliceGenerator(all, error);
  ASSERT_FALSE(error);
  ASSERT_EQ(all.Written.size(), 5u);
  std::vector<std::vector<float>> together;
  for (const std::string& file : all.Written) {
    TLineTraces t;
    ASSERT_TRUE(ReadLineHeader(file));
    ASSERT_TRUE(ReadLineTraces(file, t));
    together.push_back(t.Samples);
  }
  for (int i = 0; i < 5; ++i) {
    // Run i covers the i-th fifth of the window from 2 to 12: 2 to 4, 4 to 6, and so on up to 10
    // to 12.
    v.TimeSliceTimeBegin = float(2 + 2 * i), v.TimeSliceTimeEnd = float(4 + 2 * i), v.TimeSliceCount = 1;
    TTimeSliceRun one;
    one.Lines = lines;
    RunTimeSliceGenerator(one, error);
    ASSERT_FALSE(error);
    TLineTraces t;
    ASSERT_TRUE(ReadLineHeader(one.Written[0]));
    ASSERT_TRUE(ReadLineTraces(one.Written[0], t));
    // The samples are compared for exact equality, without a tolerance.
    EXPECT_EQ(t.Samples, together[size_t(i)]) << i;
  }
}

// With manual naming and one fixed base name, the second slice would get the first one's name. The
// run must stop with an error there, keeping the first slice.
TEST_F(TimeSliceTest, ANamingThatRepeatsANameStopsBeforeTheSecondSlice) {
  Volume3DState& v = Volume3D;
  v.TimeSliceTimeBegin = 2, v.TimeSliceTimeEnd = 12, v.TimeSliceCount = 3;
  Profile.FileNameSpecification = "manual input";
  Files.TimeSliceBaseName = "SLICE";
  TTimeSliceRun run;
  run.Lines = Lines([](int, int, int k) { return float(k); });
  bool error = false;
  RunTimeSliceGenerator(run, error);
  EXPECT_TRUE(error);
  ASSERT_EQ(run.Written.size(), 1u);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_NE(prompter->shown[0].text.find("the name of an earlier slice"), std::string::npos);
  // The report lists the one slice written.
  EXPECT_EQ(Report().size(), 5u + 2u);
}

// With Create off, the generator computes the tracks of the lines in image pixels and writes the
// report without producing slices.
TEST_F(TimeSliceTest, ShowLinesWritesNoSliceButTheTracksAndTheReportHead) {
  TTimeSliceRun run;
  run.Lines = Lines([](int, int, int k) { return float(k); });
  run.Create = false;
  run.ImageWidth = 40, run.ImageHeight = 20;
  Volume3D.TimeSliceTimeBegin = 2, Volume3D.TimeSliceTimeEnd = 12, Volume3D.TimeSliceCount = 3;
  bool error = true;
  RunTimeSliceGenerator(run, error);
  EXPECT_FALSE(error);
  EXPECT_TRUE(run.Written.empty());
  // The line files were written by now, so they lie outside this folder; a slice file would make
  // it non-empty.
  EXPECT_TRUE(fs::is_empty(project.procData()));
  EXPECT_EQ(Report().size(), 5u + 2u);
  ASSERT_EQ(run.Tracks.size(), 3u);
  ASSERT_EQ(run.Tracks[2].size(), 5u);
  // 40 pixels for x 0 to 4 and 20 for y 0 to 2 make 10 pixels per unit: the last trace at x 4, y 2
  // falls on (40, 20), and the point x 1, y 1 on (10, 10).
  EXPECT_EQ(run.Tracks[2][4], std::make_pair(40, 20));
  EXPECT_EQ(run.Tracks[1][1], std::make_pair(10, 10));
}

// Each case spoils one setting of an otherwise valid run: an empty y-range, a start behind the
// end, no slices, a zero raster, or 70000 raster steps against the limit of 65000. The run must
// show the matching message and write nothing.
TEST_F(TimeSliceTest, RefusedSettings) {
  struct Case {
    std::function<void()> set;
    const char* message;
  };
  const Case cases[] = {
      {[] { Volume3D.TimeSliceYEnd = 0; }, "error for defining the xy-range of the timeslices"},
      {[] { Volume3D.TimeSliceTimeBegin = 30; }, "error for defining the time-range of the timeslices"},
      {[] { Volume3D.TimeSliceCount = 0; }, "error for defining the time-range of the timeslices"},
      {[] { Volume3D.TimeSliceXRaster = 0; }, "error for defining the rasterincrement in x- or y-direction"},
      {[] { Volume3D.TimeSliceXEnd = 70000; },
       "max. size of the raster field reached (65000*65000)- please decrease xy-range or increase "
       "xy-rasterincrements"},
  };
  const auto lines = Lines([](int, int, int k) { return float(k); });
  for (const Case& c : cases) {
    SetUp();
    // Two cases in a row expect the same time-range message, so the earlier one must be cleared or
    // it would satisfy the later check.
    prompter->clear();
    Volume3D.TimeSliceTimeBegin = 2, Volume3D.TimeSliceTimeEnd = 12, Volume3D.TimeSliceCount = 2;
    // Applied after the valid values, which would otherwise overwrite the spoiled one.
    c.set();
    TTimeSliceRun run;
    run.Lines = lines;
    bool error = false;
    RunTimeSliceGenerator(run, error);
    EXPECT_TRUE(error) << c.message;
    EXPECT_TRUE(prompter->sawText(c.message)) << c.message;
    EXPECT_TRUE(run.Written.empty());
  }
}
