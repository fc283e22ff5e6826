// Velocity per sample from enclosing models: the model choice and weights
// along a profile, the cache, and the running velocities against numpy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "VelocityTestSupport.h"
#include "platform/Prompter.h"
#include "state/AdaptationState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VelocityModels.h"
#include "velocity/VelocityTraces.h"

namespace {

namespace fs = std::filesystem;

// Writes small velocity models and velocity files into a project folder and checks the velocity
// traces made from them. LoadEnclosing1DModels chooses the models left and right of a position and
// keeps them with their weights in a TEnclosingModels cache, which the compute functions then turn
// into samples from index 1 up in a FilterArray. The results are held against fixed numbers, a
// Python script, the services object and a second evaluation path. A second fixture resamples a
// two-trace file onto a new grid and writes a section from a model list. The tests share global
// state such as Profile, Files and VelocityModels, so the fixtures reset it before each test.
struct Rows {
  std::vector<std::pair<float, float>> rows;  // depth-or-time, velocity
};

// Two text lines come first, then the position, then one row per line. Binary mode keeps the
// written CR LF pairs as they are on every platform, and the stream closes on return, so a reader
// called next finds the whole file.
void WriteModel(const fs::path& file, float position, const Rows& r) {
  std::ofstream out(file, std::ios::binary);
  out << "model\r\nlabel\r\n" << position << " 0\r\n";
  for (auto [d, v] : r.rows) out << d << " " << v << "\r\n";
}

using VelocityTraces = VelocityProjectTest;

// Walks one cache through positions in an order that also steps back, so both the choice of models
// and the reuse of loaded ones are tested.
TEST_F(VelocityTraces, EnclosingModelsAlongAProfileFromOneCache) {
  // Velocities tell the models apart; C shares B's position and is listed later.
  const struct {
    const char* name;
    float position, velocity;
  } models[] = {{"A.VEL", 10, 1}, {"B.VEL", 30, 2}, {"C.VEL", 30, 3}, {"D.VEL", 50, 4}};
  // Model numbers start at 1. The empty element 0 makes the list index equal to the number that
  // the cache reports.
  std::vector<std::string> list = {""};
  for (const auto& m : models) {
    WriteModel(project.rawData() / m.name, m.position, {{{0, m.velocity}}});
    list.push_back(m.name);  // resolved in ROHDATA, not the working directory
  }
  int32_t count = 4;
  // A model number of 0 means that there is no model on that side, and its weight is then 0.
  // Weights are linear in distance: at 15 between 10 and 30 the left one is (30 - 15) / 20 = 0.75.
  // At 30 the left model is B, and the right one is D, because C lies at the same position as B.
  const struct Case {
    float x;
    int32_t left, right;
    float leftWeight, rightWeight;
  } cases[] = {
      {0, 0, 1, 0, 1},      // left of all models
      {10, 1, 2, 1, 0},     // at a model
      {15, 1, 2, 0.75f, 0.25f},
      {30, 2, 4, 1, 0},     // equal positions: the first listed
      {40, 2, 4, 0.5f, 0.5f},
      {60, 4, 0, 1, 0},     // right of all models
      {5, 0, 1, 0, 1},      // back again
  };
  TEnclosingModels cache;  // a fresh cache loads on its first call
  for (const Case& c : cases) {
    LoadEnclosing1DModels(list, count, cache, c.x, false);
    EXPECT_EQ(cache.LeftModel, c.left) << c.x;
    EXPECT_EQ(cache.RightModel, c.right) << c.x;
    EXPECT_FLOAT_EQ(cache.LeftWeight, c.leftWeight) << c.x;
    EXPECT_FLOAT_EQ(cache.RightWeight, c.rightWeight) << c.x;
    if (c.left) {
      // Row 1 holds the first velocity of a model. The models array counts from 0 and the cache
      // from 1, hence the shift by one.
      EXPECT_EQ(cache.LeftVelocities[1], models[c.left - 1].velocity) << c.x;
    }
    if (c.right) {
      EXPECT_EQ(cache.RightVelocities[1], models[c.right - 1].velocity) << c.x;
    }
  }
  // The seven positions use 11 model sides in total. Four counted reads, as many as there are
  // files, show that loaded models are reused from one position to the next.
  EXPECT_EQ(cache.ModelReads, 4);
  EXPECT_TRUE(prompter->shown.empty());

  // A reset cache is empty and loads again.
  ResetEnclosingModels(cache);
  auto out = std::make_unique<FilterArray>();
  // With no models in the cache the trace is 0, although the start velocity passed in is 1.
  ComputeAverageVelocityTrace(cache, 1, 1, 3, 0, 1, false, false, *out, 1);
  EXPECT_EQ((*out)[2], 0);
  LoadEnclosing1DModels(list, count, cache, 20, false);
  ComputeAverageVelocityTrace(cache, 1, 1, 3, 0, 1, false, false, *out, 1);
  // Position 20 lies halfway between A with velocity 1 and B with velocity 2, so the result is 0.5
  // * 1 + 0.5 * 2 = 1.5.
  EXPECT_FLOAT_EQ((*out)[3], 1.5f);
}

// The three-layer models of the numpy check. Depth models put their
// boundaries where the running velocity reaches them between two samples.
const Rows kLeft{{{0, 0.10f}, {5.1f, 0.05f}, {8.35f, 0.12f}}};
// The boundaries differ from those of the left model, so at a position between the two, each side
// changes layer at a different sample.
const Rows kRight{{{0, 0.08f}, {4.2f, 0.06f}, {10.1f, 0.15f}}};
// As a single model with held velocities and with a gradient.
const Rows kStep1D{{{0, 0.10f}, {5.1f, 0.10f}, {5.1f, 0.05f}, {8.35f, 0.05f}, {8.35f, 0.12f}}};
// No depth occurs twice here, so the velocity changes gradually from row to row. In the step model
// above, a repeated depth such as 5.1 makes the jump.
const Rows kGradient1D{{{0, 0.10f}, {6, 0.04f}, {9, 0.16f}}};

// Rows go to index 1 and up, and index 0 stays zero. The count is one less than the number of
// rows, that is, the number of intervals: 2 for the three gradient rows and 4 for the five step
// rows. An empty set would give -1, so at least one row is needed.
void LoadRows(const Rows& r, TVelocityModelArray& v, TVelocityModelArray& d, int32_t& count) {
  v.fill(0);
  d.fill(0);
  for (size_t k = 0; k < r.rows.size(); ++k) {
    d[k + 1] = r.rows[k].first;
    v[k + 1] = r.rows[k].second;
  }
  count = int32_t(r.rows.size()) - 1;
}

// Collects all models and computed traces in one text and lets the Python script check them in a
// single run.
TEST_F(VelocityTraces, RunningVelocitiesMatchNumpy) {
  WriteModel(project.rawData() / "L.VEL", 100, kLeft);
  WriteModel(project.rawData() / "R.VEL", 200, kRight);
  std::vector<std::string> list = {"", "L.VEL", "R.VEL"};
  int32_t count = 2;
  std::ostringstream cases;
  // One line per model, such as "model L 0 0.1 5.1 0.05 8.35 0.12". The cases refer to the models
  // by this name.
  auto modelLine = [&](const char* name, const Rows& r) {
    cases << "model " << name;
    for (auto [d, v] : r.rows) cases << " " << d << " " << v;
    cases << "\n";
  };
  modelLine("L", kLeft);
  modelLine("R", kRight);
  modelLine("S", kStep1D);
  modelLine("G", kGradient1D);
  auto out = std::make_unique<FilterArray>();
  // Writes the parameters of a case and then samples 1 to n of the shared output array. It must
  // follow its compute call directly, because the next one overwrites the array.
  auto emit = [&](const char* routine, bool depth, int mean, double t0, double dt, int n, float lw, float rw,
                  const char* left, const char* right) {
    cases << "case " << routine << " " << depth << " " << mean << " " << t0 << " " << dt << " " << n << " " << lw
          << " " << rw << " " << left << " " << right << "\nout";
    for (int i = 1; i <= n; ++i) cases << " " << (*out)[size_t(i)];
    cases << "\n";
  };
  TEnclosingModels cache;
  for (float x : {50.0f, 100.0f, 125.0f, 200.0f, 300.0f}) {  // left of, at, between, at, right of
    LoadEnclosing1DModels(list, count, cache, x, false);
    const float lw = cache.LeftWeight, rw = cache.RightWeight;
    // Where a side has no model, the name written is only a filler, since the weight of that side
    // is 0.
    const char* left = cache.LeftModel == 2 ? "R" : "L";
    const char* right = cache.RightModel == 1 ? "L" : "R";
    // The first velocities of both sides mixed by weight. At 125 the weights are 0.75 and 0.25,
    // which gives 0.075 + 0.02 = 0.095.
    const float start = lw * cache.LeftVelocities[1] + rw * cache.RightVelocities[1];
    for (int mean : {0, 1}) {
      // Time rows, StartTime not 0, a sample exactly on every boundary.
      ComputeAverageVelocityTrace(cache, start, 1, 48, 2.0, 0.25, false, false, *out, mean);
      emit("avg", false, mean, 2.0, 0.25, 48, lw, rw, left, right);
      ComputeIntervalVelocityTrace(cache, start, 1, 48, 2.0, 0.25, false, false, *out, mean);
      emit("int", false, mean, 2.0, 0.25, 48, lw, rw, left, right);
      // The depth cases run where one model carries the full weight, so position 125 gets time
      // cases only.
      if (lw == 1 || rw == 1) {
        ComputeAverageVelocityTrace(cache, start, 1, 120, 0, 4, true, false, *out, mean);
        emit("avg", true, mean, 0, 4, 120, lw, rw, left, right);
        ComputeIntervalVelocityTrace(cache, start, 1, 120, 0, 4, true, false, *out, mean);
        emit("int", true, mean, 0, 4, 120, lw, rw, left, right);
      }
    }
  }
  TVelocityModelArray v{}, d{};
  int32_t rows = 0;
  for (int mean : {0, 1}) {
    LoadRows(kGradient1D, v, d, rows);
    // The single-model function takes its arrays directly, without a cache. Its cases are written
    // with weights 1 and 0 and the same model name twice, so they fit the line format of the
    // others.
    ComputeAverageVelocityTrace1D(v, d, rows, 1, 48, 2.0, 0.25, false, false, *out, mean);
    emit("one", false, mean, 2.0, 0.25, 48, 1, 0, "G", "G");
    LoadRows(kStep1D, v, d, rows);
    ComputeAverageVelocityTrace1D(v, d, rows, 1, 120, 0, 4, true, false, *out, mean);
    emit("one", true, mean, 0, 4, 120, 1, 0, "S", "S");
  }
  const fs::path file = UniqueTempPath("velocity_cases.txt");
  {
    // The inner block closes the file, so all text is on disk before the script opens it.
    std::ofstream f(file);
    f << cases.str();
  }
  const ScriptResult r = RunTestScript("velocity_oracle.py", {file.string()});
  // An expectation and not an assertion, so the temporary file is removed even when the script
  // reports a difference.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  fs::remove(file);
}

// Checks the services object, which takes its models from global state, against a direct call with
// the same list and position.
TEST_F(VelocityTraces, DefaultServicesServeTheModelListAndTheAdaptationObjects) {
  WriteModel(project.rawData() / "L.VEL", 100, kLeft);
  WriteModel(project.rawData() / "R.VEL", 200, kRight);
  VelocityModels.VelocityModelFileList[1] = "L.VEL";
  VelocityModels.VelocityModelFileList[2] = "R.VEL";
  VelocityModels.VelocityModelFileCount = 2;
  VelocityModelServices& services = CurrentVelocityModelServices();

  VelocitySampleAxis axis;
  axis.Start = 0;
  axis.Increment = 4;
  axis.Last = 30;
  auto got = std::make_unique<FilterArray>(), want = std::make_unique<FilterArray>();
  // Announces the run before traces are asked for. The second call further down must make the
  // services read the changed files.
  services.BeginRun(kVelocityModelList);
  services.VelocityTrace(kVelocityModelList, 150, axis, VelocityKind::Rms, *got);
  TEnclosingModels cache;
  int32_t count = 2;
  LoadEnclosing1DModels(VelocityModels.VelocityModelFileList, count, cache, 150, false);
  // The start velocity 0.09 is the mix at 150, halfway between the first velocities 0.10 and 0.08.
  // The final 0 selects the rms form, matching VelocityKind::Rms above.
  ComputeAverageVelocityTrace(cache, 0.09f, 1, 30, 0, 4, true, true, *want, 0);
  for (int i = 1; i <= 30; ++i) EXPECT_FLOAT_EQ((*got)[size_t(i)], (*want)[size_t(i)]) << i;

  // A new run does not keep models of the last one.
  WriteModel(project.rawData() / "L.VEL", 100, {{{0, 0.3f}}});
  // Both files keep their names and positions but now hold a constant 0.3. Any model kept from the
  // first run would pull the result away from 0.3.
  WriteModel(project.rawData() / "R.VEL", 200, {{{0, 0.3f}}});
  services.BeginRun(kVelocityModelList);
  axis.TimeAxis = false;
  services.VelocityTrace(kVelocityModelList, 150, axis, VelocityKind::Interval, *got);
  EXPECT_FLOAT_EQ((*got)[5], 0.3f);

  Adaptation.AdaptationObjectCount = 1;
  // Objects count from 1 as well. With a single object, its velocity is expected unchanged in the
  // average.
  Adaptation.AdaptationObjects.Objects[1].Velocity = 0.07f;
  Profile.TraceIncrement = 1;
  Profile.TimeIncrement = 1;
  services.VelocityTrace(kAdaptationObjects, 150, axis, VelocityKind::Average, *got);
  EXPECT_FLOAT_EQ((*got)[30], 0.07f);
}

}  // namespace

namespace {

class VelocityResampling : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
    GlobalSettings.CheckDiskSpaceSetting = 0;
  }
  // Two traces of 3,000 samples, one value each, 10 apart from position 50.
  fs::path MakeVelocityFile(float first, float second) {
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = 2;
    o.sampleCount = 3000;
    // The values are captured by copy, because the function object is stored in the options and
    // called later by the writer.
    o.sample = [=](int t, int) { return t == 1 ? first : second; };
    // The numbers 41 and 42 mark the two input traces, so a test can tell which one an output
    // trace was taken from.
    o.header = [](int t, TTraceRecordWithSamples& h) { h.FieldRecordNumber = 40 + t; };
    const fs::path data = project.WriteRawTraces("VEL", o);
    // These values and the header file name have to be set before WriteParameterFile, which stores
    // them for the new file. The two traces then lie at 50 and 60.
    Profile.TimeIncrement = 0.1f;
    Profile.TraceIncrement = 10;
    Profile.ProfileStart = 50;
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    return data;
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

// The new grid has four traces at 50, 55, 60 and 65. The first two take input trace 1 and the
// others trace 2, so the midpoint 55 goes to the earlier trace.
TEST_F(VelocityResampling, OntoTheProfileGrid) {
  struct Case {
    float first, second;
    // With 0.3 m/ns for the speed of light, permittivity 4 gives 0.3 / 2 = 0.15 and permittivity 9
    // gives 0.3 / 3 = 0.1.
    float want1, want2;
  } cases[] = {{0.1f, 0.2f, 0.1f, 0.2f}, {4, 9, 0.15f, 0.1f}};  // relative permittivities become velocities
  for (const Case& c : cases) {
    const fs::path input = MakeVelocityFile(c.first, c.second);
    const std::string output = (project.rawData() / "VELOC0001.DAT").string();
    ResampleVelocityFileToProfile(input.string(), output, 4, 50, 0, 5, 0.5f, 20, "ns");
    EXPECT_EQ(Profile.NumberOfTraces, 4);
    EXPECT_EQ(Profile.NumberOfSamples, 20);
    EXPECT_EQ(Profile.ProfileEnd, 65);
    int32_t size = 0;
    // The record size follows the current profile, which describes the output only after the
    // resampling.
    TraceRecordSize(size);
    RecordFile f;
    ASSERT_TRUE(f.Open(output, size, RecordFileMode::Read));
    auto data = std::make_unique<FilterArray>();
    for (int k = 1; k <= 4; ++k) {
      // Each read moves on by one record and also fills CurrentTraceHeader, which is compared
      // below.
      ASSERT_TRUE(ReadTraceRecord(f, *data, 20));
      EXPECT_NEAR((*data)[20], k <= 2 ? c.want1 : c.want2, 1e-6) << k;
      EXPECT_EQ(CurrentTraceHeader.FieldRecordNumber, k <= 2 ? 41 : 42) << k;
    }
  }
  const fs::path input = MakeVelocityFile(1, 1);
  const auto before = fs::last_write_time(input);
  // Output and input are the same file here. The call must leave both the file and the current
  // profile as they were.
  ResampleVelocityFileToProfile(input.string(), input.string(), 4, 50, 0, 5, 0.5f, 20, "ns");
  EXPECT_EQ(fs::last_write_time(input), before);
  EXPECT_EQ(Profile.NumberOfSamples, 3000);
}

}  // namespace

namespace {

// The models lie 255 apart and the section has 256 traces, so the spacing is 1 and the trace index
// equals the position.
TEST_F(VelocityResampling, VelocitySectionOfAModelList) {
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "ns";
  WriteModel(project.rawData() / "A.VEL", 0, {{{0, 0.1f}}});
  WriteModel(project.rawData() / "B.VEL", 255, {{{0, 0.2f}}});
  std::vector<std::string> list = {"", "A.VEL", "B.VEL"};
  int32_t count = 2;
  float xmin = 0, xmax = 255, zmin = 0, zmax = 99, vmin = 0, vmax = 0;
  Write2DModelVelocitySection(list, count, xmin, xmax, zmin, zmax, vmin, vmax, "SEC");
  EXPECT_NEAR(vmin, 0.1f, 1e-6);
  EXPECT_NEAR(vmax, 0.2f, 1e-6);
  EXPECT_NEAR(Plot.PlotScale, 40960, 5);
  EXPECT_EQ(Files.DataFileNames[1], (project.rawData() / "SEC.DAT").string());
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  ASSERT_TRUE(f.Open(Files.DataFileNames[1], size, RecordFileMode::Read));
  // Exactly 256 records, with nothing before or after them.
  EXPECT_EQ(f.SizeBytes(), int64_t(size) * 256);
  auto data = std::make_unique<FilterArray>();
  LargeSeek(f, 51);  // x = 51: weights 0.8 and 0.2
  ASSERT_TRUE(ReadTraceRecord(f, *data, 100));
  // The left weight is (255 - 51) / 255 = 0.8, so the velocity is 0.8 * 0.1 + 0.2 * 0.2 = 0.12.
  EXPECT_NEAR((*data)[100], 0.12f, 1e-6);

  // Emptied first, so the message looked for can only come from the next call.
  prompter->clear();
  Write2DModelVelocitySection(list, count, xmin, xmax, zmin, zmax, vmin, vmax, "..");
  EXPECT_TRUE(prompter->sawText("error during opening outputfile " + (project.rawData() / "...DAT").string()));
}

TEST_F(VelocityTraces, SharedModelRunsGiveTheSampleBySampleResult) {
  // Three time models, their rows at uneven times; traces left of, between
  // and right of them, on axes with and without a start time. Loaded arrays
  // marked as not from the list take the sample-by-sample loop.
  const struct {
    // Q starts at 2.5 instead of 0 and R has a row with velocity 0, so both paths also meet a late
    // first row and a layer without velocity.
    const char* name;
    float position;
    Rows rows;
  } models[] = {{"P.VEL", 10, {{{0, 0.1f}, {7.3f, 0.13f}, {19.1f, 0.11f}, {31, 0.17f}}}},
                {"Q.VEL", 20, {{{2.5f, 0.09f}, {11, 0.15f}, {40, 0.2f}}}},
                {"R.VEL", 35, {{{0, 0.12f}, {5, 0.0f}, {12.2f, 0.14f}}}}};
  std::vector<std::string> list = {""};
  for (const auto& m : models) {
    WriteModel(project.rawData() / m.name, m.position, m.rows);
    list.push_back(m.name);
  }
  int32_t count = 3;
  TEnclosingModels shared;
  auto literal = std::make_unique<TEnclosingModels>();
  auto a = std::make_unique<FilterArray>(), b = std::make_unique<FilterArray>();
  for (const double start : {0.0, 3.25}) {
    for (const int32_t first : {1, 4}) {
      for (int32_t mean = 0; mean <= 1; ++mean) {
        // The step 2.5 is exact in float, so the loop meets the model positions 10, 20 and 35
        // exactly and ends at 45.
        for (float x = 0; x <= 45; x += 2.5f) {
          LoadEnclosing1DModels(list, count, shared, x, false);
          *literal = shared;
          // Cleared in the copy only. The shared cache keeps its marks and goes on reusing its
          // models at the next position.
          literal->LeftStored = literal->RightStored = 0;
          for (const bool interval : {false, true}) {
            // The value -1 marks untouched elements. The comparison runs from 0 to 301, so it also
            // covers elements before the first sample and one after the last.
            a->fill(-1);
            b->fill(-1);
            const auto run = interval ? ComputeIntervalVelocityTrace : ComputeAverageVelocityTrace;
            // 300 steps of 0.37 span about 111, well past the last row at 40, so the stretch below
            // the deepest row is compared too.
            run(shared, 0.1f, first, 300, start, 0.37, false, false, *a, mean);
            run(*literal, 0.1f, first, 300, start, 0.37, false, false, *b, mean);
            for (size_t i = 0; i <= 301; ++i) {
              // Exact equality without a tolerance: the faster path must give the same floats as
              // the loop.
              ASSERT_EQ((*a)[i], (*b)[i]) << "x " << x << " sample " << i << " start " << start << " first "
                                          << first << " mean " << mean << " interval " << interval;
            }
          }
        }
      }
    }
  }
}

}  // namespace
