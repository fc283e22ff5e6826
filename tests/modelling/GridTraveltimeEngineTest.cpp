/*
 * Runs the grid travel-time engine from a raster record to its result files and compares the times
 * with values worked out by hand. A test fills the record and writes a raster, changes what its
 * case needs, calls Run and then reads the pick and ray files back, partly through the program's
 * own loader and partly through a script. Reflection, tomography, prestack and wavefront runs go
 * through the same entry with other arguments. The record, the profile header, the wavefront grids
 * and the prestack services are shared program state, so the order of setup and run matters. The
 * merging of ray files is also checked on plain lists of lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "GridFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "modelling/engines/GridRays.h"
#include "modelling/engines/PrestackGridTimes.h"
#include "processing/PrestackTravelTimes.h"
#include "modelling/engines/GridResultFiles.h"
#include "picking/PickFiles.h"
#include "state/GlobalSettings.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;
using namespace gtest_grid;

namespace {

// Cuts at line feeds and drops a carriage return before them, so texts with either line ending
// compare alike. Empty lines are kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Number of rays of a ray file and the node lines of each.
std::vector<int> RayLengths(const std::string& text) {
  std::vector<int> rays;
  const auto lines = Lines(text);
  int n = 0;
  for (size_t k = 1; k + 2 < lines.size(); ++k) {
    if (lines[k] == "/") {
      rays.push_back(n);
      n = 0;
    } else {
      ++n;
    }
  }
  return rays;
}

class GridEngineTest : public GridTest {
 protected:
  // 2 km/s everywhere on 31 x 21 nodes of 1 m, source (5, 0), receivers along
  // the surface from x 10 to 16 (seven receivers, N = 8).
  void Homogeneous() {
    // Fields not named here, such as OutputScale or the receiver depths, keep what was set before,
    // so a test calls this first and then makes its own changes. At 2000 m/s one metre takes 0.5
    // ms, which is the factor behind the expected times.
    SetRaster(30, 20, 1.0);
    WriteRaster("GRID", 31, 21, [](int, int) { return 2000.0; });
    Raster().SourceX = 5;
    Raster().SourceZ = 0;
    Raster().ReceiverXStart = 10;
    Raster().ReceiverXEnd = 16;
  }
};

TEST_F(GridEngineTest, PickAndRayFilesEveryOutputScaleReceiver) {
  Homogeneous();
  Raster().OutputScale = 3;
  Raster().CalculateRays = true;
  // The unit is passed on as a label: the coordinates checked below are the raster's own numbers,
  // not converted ones.
  GlobalSettings.ModDefDistDimChoice = "FOOT";
  ModelRecords.ModelParameters.WaveType = 10;
  ASSERT_TRUE(Run());
  EXPECT_TRUE(prompter_->shown.empty());

  // The picking core reads what the engine wrote.
  int32_t count = 0;
  TPickList list;
  // Starts as true so that a loader which leaves the flag alone cannot pass for a successful one.
  bool error = true;
  std::string name = LineData("OUT.PCK").string();
  LoadPickFile(count, list, error, name, true, false, false, 0, false);
  ASSERT_FALSE(error);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list.Header.PickDistanceUnit, "FOOT");
  EXPECT_EQ(list.Header.PickTimeUnit, "ms");
  // Seven receivers thinned by an OutputScale of 3 leave 1, 4 and 7; the picks keep these receiver
  // numbers instead of being counted anew.
  const int traces[] = {1, 4, 7};
  for (int k = 0; k < 3; ++k) {
    const TPickRecord& p = list.Picks[size_t(k)];
    const double x = 10 + traces[k] - 1;
    EXPECT_EQ(p.TraceNumber, traces[k]);
    EXPECT_EQ(p.Tag, 7);
    EXPECT_EQ(p.Code, 0);
    EXPECT_DOUBLE_EQ(p.ShotX, 5);
    EXPECT_DOUBLE_EQ(p.ReceiverX, x);
    // Distance is the position along the receiver line counted from its start at 10, not the
    // offset from the source. Trace 4 at x 13 has distance 13, while its offset is 8 and its time
    // 4 ms.
    EXPECT_DOUBLE_EQ(p.Distance, (x - 10) + 10);
    EXPECT_NEAR(p.Time, (x - 5) * 0.5, 1e-4);
  }

  // And so does an independent reader of the byte layout.
  const ScriptResult layout = RunTestScript("grid_traveltime_oracle.py", {"pickfile", name});
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const auto lines = Lines(layout.output);
  ASSERT_EQ(lines.size(), 4u) << layout.output;
  EXPECT_EQ(lines[0], "3 FOOT ms");
  // The second pick: trace, code and tag, then the three shot and three receiver coordinates,
  // distance and time.
  EXPECT_EQ(lines[2], "4 0 7 5.0000 0.0000 0.0000 13.0000 0.0000 0.0000 13.0000 4.0000");

  // Rays of points 1, 4 and 7 down to the source, node lines in 14-character
  // fields, times falling.
  const ScriptResult rays = RunTestScript("grid_traveltime_oracle.py", {"rays", Ascii("OUT.NRA").string()});
  ASSERT_EQ(rays.exitCode, 0) << rays.output;
  const auto rayLines = Lines(rays.output);
  ASSERT_EQ(rayLines.size(), 3u) << rays.output;
  // The first number counts the nodes with both ends included: x 10 down to 5 is 6 nodes, x 16
  // down to 5 is 12.
  EXPECT_EQ(rayLines[0], "6 0.000000 10.000000 0.000000");
  EXPECT_EQ(rayLines[2], "12 0.000000 16.000000 0.000000");
}

TEST_F(GridEngineTest, RayFileNodeLineFields) {
  // The order is depth, x, a constant zero and time. The widths are 14, 14, 12 and 14 characters
  // plus the closing blank and slash, 56 in all; a minus sign uses up padding, so the length holds
  // for negative depths too.
  EXPECT_EQ(RayFileNodeLine(2, 10.5, 1.25), "      2.000000     10.500000    0.000000      1.250000 /");
  EXPECT_EQ(RayFileNodeLine(-3.5, 0, 0).size(), 56u);
}

TEST_F(GridEngineTest, RefusedRunsSayWhyAndWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(GridEngineTest&)> setup;
    std::string message;
  };
  // NX and NZ count intervals, so 100000 of them make 100,001 nodes. The cases change one thing at
  // a time in a valid setup, so that the expected check is the one that answers.
  const Case cases[] = {
      {"100,001 nodes in x", [](GridEngineTest& t) { t.Raster().NX = 100000; },
       "max. number of 100001 points in x-direction reached - please decrease increment or modelsize"},
      {"100,001 nodes in z", [](GridEngineTest& t) { t.Raster().NZ = 100000; },
       "max. number of 100001 points in z-direction reached - please decrease increment or modelsize"},
      {"source column outside", [](GridEngineTest& t) { t.Raster().SourceX = -3; },
       "source outside model - please check"},
      {"source below the model", [](GridEngineTest& t) { t.Raster().SourceZ = 25; },
       "source outside model - please check"},
      {"receiver outside", [](GridEngineTest& t) { t.Raster().ReceiverXEnd = 45; },
       "receiver outside model - please check"},
      {"too many receivers", [](GridEngineTest& t) {
         // Six metres of receiver line at this step are 60,000 intervals, beyond the limit. The
         // source moves to 0.001, ten steps from the edge, because at x 5 it would lie outside the
         // 30 intervals and be refused first.
         t.Raster().DeltaX = 0.0001;
         t.Raster().SourceX = 0.001;
       },
       "max. number of 50000 receivers reached - please decrease increment or receiver line"},
      {"pick range too long", [](GridEngineTest& t) {
         // The pick list is empty here, yet the message about the count is expected: the length of
         // the range is judged before the picks are looked up.
         t.fromPicks_ = 1;
         t.firstPick_ = 1;
         t.lastPick_ = 50000;
       },
       "max. number of 50000 receivers reached - please decrease number of picks per shot"},
      {"pick off the grid", [](GridEngineTest& t) {
         t.fromPicks_ = 1;
         t.firstPick_ = 1;
         t.lastPick_ = 1;
         t.picks_.Picks.resize(1);
         t.picks_.Picks[0].ReceiverX = 99;
       },
       "xz-location of a data traveltime(s) outside model range"},
      {"pick range beyond the list", [](GridEngineTest& t) {
         // Pick numbers count from 1, so pick 3 has no entry in a list of two.
         t.fromPicks_ = 1;
         t.firstPick_ = 2;
         t.lastPick_ = 3;
         t.picks_.Picks.resize(2);
       },
       "xz-location of a data traveltime(s) outside model range"},
      {"missing raster", [](GridEngineTest& t) { fs::remove(t.RasterPath("GRID.FDP")); },
       "error during opening file "},
      {"short raster", [](GridEngineTest& t) {
         // One column less than the 31 the record asks for, so the file ends before the last
         // column is read.
         t.WriteRaster("GRID", 30, 21, [](int, int) { return 2000.0; });
       },
       "error during reading file "},
      {"raster value not a number", [](GridEngineTest& t) {
         std::string text = mtest::ReadText(t.RasterPath("GRID.FDP"));
         text.replace(text.find("2000.0000"), 9, "   2x00.00");
         mtest::WriteBytes(t.RasterPath("GRID.FDP"), text.data(), text.size());
       },
       "error during reading file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the previous case's changes to the record and the raster file. The pick settings
    // belong to the fixture and are not touched by it, hence the resets that follow.
    Homogeneous();
    fromPicks_ = 0;
    picks_.Picks.clear();
    fs::remove(LineData("OUT.PCK"));
    prompter_->shown.clear();
    c.setup(*this);
    EXPECT_FALSE(Run());
    ASSERT_EQ(prompter_->shown.size(), 1u);
    // Compares the beginning only, because the file messages go on after the listed text.
    EXPECT_EQ(prompter_->shown[0].text.substr(0, c.message.size()), c.message);
    EXPECT_FALSE(fs::exists(LineData("OUT.PCK")));
  }
}

TEST_F(GridEngineTest, HundredThousandNodesInXRun) {
  // 99,999 intervals are 100,000 nodes, the largest count that is still accepted. At 1000 m/s a
  // metre takes 1 ms, so the last column expects 99,999 ms, with 1 ms left for single-precision
  // sums along the row.
  SetRaster(99999, 1, 1.0);
  WriteRaster("GRID", 100000, 2, [](int, int) { return 1000.0; });
  Raster().SourceX = 0;
  Raster().ReceiverXStart = 99990;
  Raster().ReceiverXEnd = 99999;
  ASSERT_TRUE(Run());
  EXPECT_NEAR(times_.At(100000, 1), 99999.0, 1.0);
}

// Where the receivers of a line end up, read back from the pick file.
TEST_F(GridEngineTest, ReceiverLines) {
  struct Case {
    const char* name;
    double xs, zs, xe, ze;
    std::vector<std::pair<double, double>> receivers;  // x, depth
  };
  // Receivers step one node at a time along the longer direction, and the other coordinate is
  // rounded to a node. The slanted line has depths 0, 0.5, 1, 1.5 and 2, which become 0, 0, 1, 2
  // and 2, halves going to the even number.
  const Case cases[] = {
      {"drawn right to left", 14, 0, 12, 0, {{12, 0}, {13, 0}, {14, 0}}},
      {"vertical", 20, 2, 20, 5, {{20, 2}, {20, 3}, {20, 4}, {20, 5}}},
      {"single point", 8, 3, 8, 3, {{8, 3}}},
      {"slanted along x", 10, 0, 14, 2, {{10, 0}, {11, 0}, {12, 1}, {13, 2}, {14, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Homogeneous();
    Raster().ReceiverXStart = c.xs;
    Raster().ReceiverZStart = c.zs;
    Raster().ReceiverXEnd = c.xe;
    Raster().ReceiverZEnd = c.ze;
    ASSERT_TRUE(Run());
    // The run puts the two ends in order of rising x and leaves them so in the record, which is
    // why the case is set up afresh each time round.
    EXPECT_EQ(Raster().ReceiverXStart, std::min(c.xs, c.xe));
    EXPECT_EQ(Raster().ReceiverXEnd, std::max(c.xs, c.xe));
    int32_t count = 0;
    TPickList list;
    bool error = true;
    std::string name = LineData("OUT.PCK").string();
    LoadPickFile(count, list, error, name, true, false, false, 0, false);
    ASSERT_EQ(size_t(count), c.receivers.size());
    for (size_t k = 0; k < c.receivers.size(); ++k) {
      EXPECT_DOUBLE_EQ(list.Picks[k].ReceiverX, c.receivers[k].first) << k;
      EXPECT_DOUBLE_EQ(list.Picks[k].ReceiverY, c.receivers[k].second) << k;
    }
  }
}

TEST_F(GridEngineTest, SourceAndReceiversBelowTheTopography) {
  Homogeneous();
  // Tables by column are read from index 1, so 31 columns need 32 entries.
  topRow_.assign(32, 3);  // rows 1..3 are air in every column
  Raster().Interfaces = false;
  ASSERT_TRUE(Run());
  int32_t count = 0;
  TPickList list;
  bool error = true;
  std::string name = LineData("OUT.PCK").string();
  LoadPickFile(count, list, error, name, true, false, false, 0, false);
  ASSERT_GT(count, 0);
  // The first row below the air is row 4, which lies at depth (4 - 1) * 1 = 3.
  EXPECT_DOUBLE_EQ(list.Picks[0].ShotY, 3);
  EXPECT_DOUBLE_EQ(list.Picks[0].ReceiverY, 3);
  // On an interface the receivers sit one row below its entry.
  Raster().Interfaces = true;
  receiverRows_.assign(32, 0);
  // Column 12 is x 11, the second receiver. One row below entry 6 is row 7, at depth 6; the
  // neighbouring columns hold 0 and stay just below the topography.
  receiverRows_[12] = 6;
  ASSERT_TRUE(Run());
  LoadPickFile(count, list, error, name, true, false, false, 0, false);
  EXPECT_DOUBLE_EQ(list.Picks[1].ReceiverY, 6);  // x 11
  EXPECT_DOUBLE_EQ(list.Picks[2].ReceiverY, 3);
}

TEST(GridSlowness, ModelValuesToSlowness) {
  ResetProgramState();
  struct Case {
    double value;
    int32_t wave;
    double slowness;
  };
  // Values of zero or less give the very large slowness 100000 instead of a division by zero. For
  // permittivities the slowness is sqrt(value) / 0.3, so 9 gives 10. The value 0.12 counts as a
  // velocity under wave type 5 but as a permittivity under 0.
  const Case cases[] = {
      {2000, 10, 0.5},        // m/s to m/ms
      {0, 10, 100000},        {-4, 12, 100000},
      {0.12, 5, 1 / 0.12},    // a velocity given directly
      {9, 5, 10},             // permittivity 9: 0.3 / 3
      {9, 0, 10},             {0.12, 0, std::sqrt(0.12) / 0.3},
      {0, 0, 100000},
  };
  // The tolerance is relative, since the expected values run from about 0.5 to 100000.
  for (const Case& c : cases)
    EXPECT_NEAR(SlownessFromModelValue(c.value, c.wave), c.slowness, 1e-4 * c.slowness) << c.value << " " << c.wave;
}

TEST_F(GridEngineTest, OutputScaleZeroIsRaisedAndStays) {
  Homogeneous();
  Raster().OutputScale = 0;
  ASSERT_TRUE(Run());
  EXPECT_EQ(Raster().OutputScale, 1);
}

// Both solvers, for the runs that start from times set in advance.
class GridEngineSolverTest : public GridEngineTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Solvers, GridEngineSolverTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Podvin" : "Vidale"; });

// A reflector at depth 10 across the model: the first pass writes the rays of
// every second reflector point, the second every fifth receiver, and the
// merge joins them. Both solvers keep the first-pass times of the reflector
// points against slower stencils; a solver that wrote over them would act as
// a point source at the earliest reflector point (15 % slow at 30 m offset).
TEST_P(GridEngineSolverTest, ReflectionTwoPasses) {
  Homogeneous();
  Raster().Podvin = GetParam();
  Raster().OutputScale = 5;
  Raster().CalculateRays = true;
  Raster().ExactRays = false;
  Raster().ReceiverXStart = 0;
  Raster().ReceiverXEnd = 30;
  // Entry 0 is a placeholder and the reflector points start at index 1, so the count passed to Run
  // is 32 for 31 points. Row 11 is depth 10.
  std::vector<int32_t> cols{0}, rows{0};
  for (int c = 1; c <= 31; ++c) {
    cols.push_back(c);
    rows.push_back(11);
  }
  ASSERT_TRUE(Run(kRunRaytracing, 2, 0, cols, rows, 32));
  // The first pass writes every second point whatever the record says, and the caller's value must
  // still be there afterwards.
  EXPECT_EQ(Raster().OutputScale, 5);
  EXPECT_EQ(RayLengths(mtest::ReadText(Ascii("dummy01.nra"))).size(), 16u);  // points 1, 3, ..., 31
  int32_t count = 0;
  TPickList list;
  bool error = true;
  // Reflection results carry the layer number in the file name, and the picks carry it as their
  // code.
  std::string name = LineData("OUTR2.PCK").string();
  LoadPickFile(count, list, error, name, true, false, false, 0, false);
  ASSERT_EQ(count, 7);  // receivers 1, 6, ..., 31
  for (int k = 0; k < count; ++k) {
    const TPickRecord& p = list.Picks[size_t(k)];
    EXPECT_EQ(p.Code, 2);
    EXPECT_DOUBLE_EQ(p.ShotX, 5);
    // Image source at depth 20: the reflection time.
    const double expected = std::hypot(p.ReceiverX - 5, 20.0) * 0.5;
    EXPECT_NEAR(p.Time, expected, 0.03 * expected) << p.ReceiverX;
  }
  EXPECT_TRUE(fs::exists(Ascii("OUTR2.NRA")));
  EXPECT_TRUE(fs::exists(Ascii("dummy02.nra")));
}

TEST_P(GridEngineSolverTest, ExplodingReflectorFiles) {
  Homogeneous();
  Raster().Podvin = GetParam();
  Raster().CalculateRays = true;
  std::vector<int32_t> cols{0}, rows{0};
  for (int c = 3; c <= 28; ++c) {
    cols.push_back(c);
    rows.push_back(9);
  }
  // With output type 3 the rays stay in dummy02.nra. The missing OUTR3.NRA has to be checked
  // before the next run, because that run creates it.
  ASSERT_TRUE(Run(kRunRaytracing, 3, 3, cols, rows, int32_t(cols.size())));
  EXPECT_TRUE(fs::exists(LineData("OUTR3.PCK")));
  EXPECT_TRUE(fs::exists(Ascii("dummy02.nra")));
  EXPECT_FALSE(fs::exists(Ascii("OUTR3.NRA")));
  // Twice the one-way time from the reflector at depth 8, all along the
  // surface above it, not only near the first reflector point.
  for (int c : {6, 12, 18, 24}) EXPECT_NEAR(times_.At(c, 1), 8.0, 0.2) << c;

  // Output type 4 also writes the dummy01 files, and here the final ray file is the same text as
  // dummy01.nra.
  ASSERT_TRUE(Run(kRunRaytracing, 3, 4, cols, rows, int32_t(cols.size())));
  EXPECT_TRUE(fs::exists(LineData("dummy01.PCK")));
  ASSERT_TRUE(fs::exists(Ascii("dummy01.nra")));
  EXPECT_EQ(mtest::ReadText(Ascii("OUTR3.NRA")), mtest::ReadText(Ascii("dummy01.nra")));
}

// Tomography runs take the slowness from the caller's grid and return the
// times there, with the ray lengths; only the final run writes files.
TEST_F(GridEngineTest, TomographyRunsUseTheCallersGrid) {
  SetRaster(20, 10, 1.0);
  for (int32_t kind : {kRunTomography, kRunTomographyFinal}) {
    SCOPED_TRACE(kind);
    fs::remove(LineData("OUT.PCK"));
    times_.NodesX = 21;
    times_.NodesZ = 11;
    // The grid goes in as slowness and comes back as times, so it has to be filled again for each
    // run. The size includes the border: (21 + 2) * (11 + 2).
    times_.Values.assign(23 * 13, 0.5f);
    Raster().CalculateRays = true;
    std::vector<int32_t> cols{1, 21, 11}, rows{1, 1, 11};
    ASSERT_TRUE(Run(kind, 0, 0, cols, rows, 3));
    EXPECT_NEAR(times_.At(21, 1), 10.0, 1e-4);
    ASSERT_EQ(lengths_.size(), 3u);
    // Lengths are in metres and follow the order of the points: 20 m along the surface, and
    // hypot(10, 10) = 14.14 m to column 11, row 11.
    EXPECT_NEAR(lengths_[1], 20.0, 0.4);
    EXPECT_NEAR(lengths_[2], std::hypot(10.0, 10.0), 0.3);
    EXPECT_EQ(fs::exists(LineData("OUT.PCK")), kind == kRunTomographyFinal);
  }
  // A grid of another size is refused.
  times_.NodesX = 5;
  std::vector<int32_t> cols{1, 2}, rows{1, 1};
  EXPECT_FALSE(Run(kRunTomography, 0, 0, cols, rows, 2));
  EXPECT_FALSE(prompter_->shown.empty());
}

// The prestack migration's run takes the slowness from its velocity profile
// in the project directory, trace i giving column i, and leaves the current
// profile's header as it was.
TEST_F(GridEngineTest, VelocityProfileRun) {
  // The raster has 21 columns, so 21 traces fit and 20 leave the last column without values.
  for (int traces : {21, 20}) {
    SCOPED_TRACE(traces);
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = traces;
    o.sampleCount = 11;
    o.sample = [](int, int) { return 2000.0f; };
    const std::string data = (project_.root() / "VELOC0001.DAT").string();
    ASSERT_TRUE(vtest::WriteProfileTraces(data, o));
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
    WriteParameterFile(false);
    // A marker value that matches neither trace count, so a header left over from reading the
    // velocity profile would show.
    Profile.NumberOfTraces = 3;
    prompter_->shown.clear();
    SetRaster(20, 10, 1.0);
    times_.NodesX = 21;
    times_.NodesZ = 11;
    times_.Values.assign(23 * 13, 0.0f);
    std::vector<int32_t> cols{1, 21}, rows{1, 1};
    const bool ran = Run(kRunPrestack, 0, 0, cols, rows, 2);
    EXPECT_EQ(Profile.NumberOfTraces, 3);
    if (traces == 21) {
      ASSERT_TRUE(ran);
      EXPECT_NEAR(times_.At(21, 1), 10.0, 1e-4);
      EXPECT_TRUE(prompter_->shown.empty());
    } else {
      EXPECT_FALSE(ran);
      ASSERT_EQ(prompter_->shown.size(), 1u);
      EXPECT_EQ(prompter_->shown[0].text.rfind("error during reading file ", 0), 0u);
    }
  }
}

// The services the prestack migration takes its curved-ray times from:
// the whole field of one source, column by column, in a homogeneous profile
// of 2,000 m/s (times in ms).
TEST_F(GridEngineTest, PrestackServicesGiveTheWholeField) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 21;
  o.sampleCount = 11;
  o.sample = [](int, int) { return 2000.0f; };
  const std::string data = (project_.root() / "VELOC0001.DAT").string();
  ASSERT_TRUE(vtest::WriteProfileTraces(data, o));
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
  WriteParameterFile(false);
  InstallPrestackGridTimes();
  PrestackTravelTimeServices& engine = CurrentPrestackTravelTimeServices();
  PrestackGrid grid;
  grid.XMin = 100;
  grid.Spacing = 1;
  grid.Columns = 21;
  grid.Rows = 11;
  grid.WaveType = 10;
  std::vector<float> t;
  ASSERT_TRUE(engine.FirstArrivals(grid, 11, 1, t));
  ASSERT_EQ(t.size(), 21u * 11u);
  // The field comes without a border, in columns of 11 rows: column 21, row 1 is at 20 * 11 + 0 =
  // 220.
  const auto at = [&](int c, int r) { return t[size_t(c - 1) * 11 + size_t(r - 1)]; };
  EXPECT_NEAR(at(11, 1), 0, 1e-6);
  EXPECT_NEAR(at(21, 1), 10 / 2.0, 1e-3);
  EXPECT_NEAR(at(11, 11), 10 / 2.0, 1e-3);
  EXPECT_NEAR(at(1, 11), std::hypot(10.0, 10.0) / 2.0, 0.02 * std::hypot(10.0, 10.0) / 2.0);
  // The services are shared by the whole process, so they are taken out again before other tests
  // run.
  SetPrestackTravelTimeServices(nullptr);
}

TEST_F(GridEngineTest, WavefrontAccumulation) {
  Homogeneous();
  Raster().RayMethod = 2;
  offset_ = 100;
  ASSERT_TRUE(Run());
  EXPECT_FALSE(fs::exists(LineData("OUT.PCK")));
  // A reference, not a copy, so the checks after the second accumulation see the updated grid.
  const TTravelTimeGrid& a = WavefrontGrids.WavefrontTimeGridA;
  ASSERT_TRUE(a.Fits(31, 21));
  EXPECT_NEAR(a.At(11, 1), 100 + 2.5, 1e-4);
  // The smaller value stays; a node without a time never enters.
  TTravelTimeGrid t = times_;
  // With the offset of 100 these become 101, which beats the stored 102.5; a value that stands for
  // no time and is skipped, leaving 103; and 150, which loses to 103.5.
  t.At(11, 1) = 1;
  t.At(12, 1) = 999999;
  t.At(13, 1) = 50;
  AccumulateWavefrontTimes(t, 100, WavefrontGrids.WavefrontTimeGridA);
  EXPECT_FLOAT_EQ(a.At(11, 1), 101);
  EXPECT_FLOAT_EQ(a.At(12, 1), 100 + 3);
  EXPECT_FLOAT_EQ(a.At(13, 1), 100 + 3.5);
}

// The join looked up through a hash map equals the literal search from the
// start of the stored lines, also when lines repeat.
TEST(RayMerge, HashedLookupEqualsLiteralSearch) {
  // Copies the lines of a second-pass ray until one of them also occurs in the first pass, then
  // appends the rest of that first-pass ray up to its slash. The search starts at the top for each
  // line, so the earliest copy wins.
  auto literal = [](const std::vector<std::string>& first, const std::vector<std::string>& second) {
    std::vector<std::string> out{"/"};
    size_t at = 1;
    std::string previous;
    bool have = false, stop = false;
    while (at < second.size() && !stop) {
      bool joined = false;
      while (at < second.size()) {
        const std::string line = second[at++];
        // Two equal neighbouring lines end the whole merge, and the ray at hand gets no slash of
        // its own. Slashes are exempt, since the end marks follow one another.
        if (have && line == previous && line != "/") {
          stop = true;
          break;
        }
        previous = line;
        have = true;
        if (line == "/") break;
        // After the join the remaining lines are dropped but still read, so the loop reaches the
        // slash and a repeated line among them still stops the merge.
        if (joined) continue;
        out.push_back(line);
        for (size_t k = 0; k < first.size(); ++k)
          if (first[k] == line) {
            for (size_t m = k + 1; m < first.size() && first[m] != "/"; ++m) out.push_back(first[m]);
            joined = true;
            break;
          }
      }
      if (!stop) out.push_back("/");
    }
    // The end marks of the second list were already copied as empty rays, so these two come on
    // top: the first case ends in five slashes, one closing the ray, two copied and two added.
    out.push_back("/");
    out.push_back("/");
    return out;
  };
  const std::vector<std::string> first = {"/", "a", "b", "s", "/", "c", "b", "s2", "/", "b", "x", "/", "/", "/"};
  struct Case {
    const char* name;
    std::vector<std::string> second;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"repeated line joins at its first copy", {"/", "r1", "b", "q", "/", "/", "/"},
       {"/", "r1", "b", "s", "/", "/", "/", "/", "/"}},
      {"never meets the first pass", {"/", "r1", "r2", "/", "/", "/"}, {"/", "r1", "r2", "/", "/", "/", "/", "/"}},
      {"two equal lines stop the merge", {"/", "r1", "c", "/", "r2", "r2", "/", "r3", "/", "/", "/"},
       {"/", "r1", "c", "b", "s2", "/", "r2", "/", "/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> merged;
    MergeRayLines(first, c.second, merged);
    // The literal search guards the rule and the written-out list guards the search itself.
    EXPECT_EQ(merged, literal(first, c.second));
    EXPECT_EQ(merged, c.expected);
  }
}

TEST_F(GridEngineTest, WriterFailureIsReported) {
  Homogeneous();
  fs::remove_all(project_.root() / "LINEDATA");
  fs::remove_all(project_.root() / "ASCII");
  Raster().CalculateRays = true;
  Run();
  // Both writers report: a pick file that cannot be opened does not keep the ray file from being
  // tried, and the pick file comes first.
  ASSERT_EQ(prompter_->shown.size(), 2u);
  EXPECT_EQ(prompter_->shown[0].text.rfind("error during opening pick file ", 0), 0u);
  EXPECT_EQ(prompter_->shown[1].text.rfind("error during opening outputfile ", 0), 0u);
}

}  // namespace
