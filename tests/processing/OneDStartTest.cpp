// Starting a step from the 1D dialog: the refusals, the lock of the other
// windows on every path, the topography and velocity files of the migration
// steps, and the processed profile handed to the 2D window as line 2.
#include "processing/OneDStart.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "MigrationTestSupport.h"
#include "ProcessingTestSupport.h"
#include "WholeFileTestSupport.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Progress.h"
#include "processing/OneDProcessingServices.h"
#include "processing/ProcessingStep.h"
#include "processing/WholeFileRoutines.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"
#include "state/ProgramState.h"

namespace fs = std::filesystem;

namespace {

// Logs the host calls in order, so a test can compare a whole sequence at once. The two window
// overrides do not call the base class, so no window is needed; only MakeLineCurrent forwards to
// it.
class RecordingHost : public OneDProcessingHost {
 public:
  std::vector<std::string> calls;
  // When set, ShowProcessedLine throws after logging its call, which lets a test follow the
  // exception path through StartOneDStep.
  bool throwOnShow = false;
  void MakeLineCurrent(int Slot) override {
    calls.push_back("line " + std::to_string(Slot));
    // The base version still runs, so a test can check the header variables as well as the logged
    // call.
    OneDProcessingHost::MakeLineCurrent(Slot);
  }
  void SetDataWindowsEnabled(bool Enabled) override { calls.push_back(Enabled ? "enable" : "disable"); }
  void ShowProcessedLine() override {
    // The name is read at the time of the call, so the logged entry also proves that slot 2 was
    // filled before the line was shown.
    calls.push_back("show " + Files.DataFileNames[2]);
    if (throwOnShow) throw std::runtime_error("replot failed");
  }
};

// Logs each velocity request as one text. Chosen files are logged without their folder, while
// target names are logged in full because the tests compare them with VelocityRasterFileName().
class RecordingVelocity : public StepVelocityServices {
 public:
  std::vector<std::string> calls;
  // Result of both list readers, models and adaptations. Resampling and generating succeed
  // whatever it holds.
  bool readOk = true;
  bool ReadVelocityModelList(const std::string& f) override {
    calls.push_back("models " + fs::path(f).filename().string());
    return readOk;
  }
  bool LoadAdaptationFile(const std::string& f) override {
    calls.push_back("adaptations " + fs::path(f).filename().string());
    return readOk;
  }
  bool ResampleVelocityFile(const std::string& s, const std::string& t) override {
    calls.push_back("resample " + fs::path(s).filename().string() + " into " + t);
    return true;
  }
  bool GenerateVelocityFile(const std::string& t, int kind, int flag) override {
    calls.push_back("generate " + t + " " + std::to_string(kind) + " " + std::to_string(flag));
    // The status lines are copied at the moment of generation, so the test sees what was announced
    // before the raster is made and not what later stages add.
    if (progress) statusLines = progress->lines;
    return true;
  }
  // Not owned. While it is null, no status lines are copied.
  RecordingProgress* progress = nullptr;
  std::vector<std::string> statusLines;
  void ShowVelocityFile(int kind, const std::string& f) override {
    calls.push_back("show " + std::to_string(kind) + " " + fs::path(f).filename().string());
  }
};

// Whole-file routines that only record that they ran.
class RecordingRoutines : public WholeFileServices {
 public:
  std::vector<std::string> ran;
  // The name comes from the global CurrentStep, not from the call argument, and no output is
  // written, so a run through this class leaves no result file of its own.
  void Run(WholeFileCall&) override { ran.push_back(CurrentStep.CurStepName); }
};

class OneDStartTest : public testing::Test {
 protected:
  void SetUp() override {
    // The program state is global and outlives a test. It has to be reset before the profile is
    // made, or the reset would wipe the profile's header variables.
    ResetProgramState();
    // The earlier host is kept because host_ dies with the fixture, and TearDown must put a living
    // one back.
    previousHost_ = SetOneDProcessingHost(&host_);
    vtest::TraceFileOptions o;
    o.traceCount = 4;
    o.sampleCount = 16;
    o.formatCode = 3;
    o.sample = [](int t, int s) { return float(t + s); };
    data_ = ptest::MakeCurrentProfile(project_, "line", o, 0.5f);
    // Slot 1 is the primary file; StartOneDStep refuses to run while it is empty.
    Files.DataFileNames[1] = data_.string();
  }
  void TearDown() override {
    SetOneDProcessingHost(previousHost_);
    // Tests install these services as locals of the test body, which are gone by now, so the
    // global pointers must be dropped before the next test uses them.
    SetStepVelocityServices(nullptr);
    SetWholeFileServices(nullptr);
  }
  // Element 0 of params is unused, so an index equals its parameter number: {0, 0, 2} sets
  // parameter 2 to 2. All eight are written, so nothing carries over from an earlier step.
  void Step(const char* name, std::array<int32_t, 9> params = {}) {
    CurrentStep.CurStepName = name;
    for (int k = 1; k <= 8; ++k) CurStepParam(k) = params[size_t(k)];
  }
  // The windows were locked first and unlocked last.
  void ExpectLockedAround() const {
    // An assertion that returns is needed here, since front() and back() of an empty vector are
    // undefined.
    ASSERT_FALSE(host_.calls.empty());
    EXPECT_EQ(host_.calls.front(), "disable");
    EXPECT_EQ(host_.calls.back(), "enable");
  }

  vtest::ProfileFixture project_;
  fs::path data_;
  RecordingHost host_;
  OneDProcessingHost* previousHost_ = nullptr;
  ScopedScriptedPrompter prompter_;
  ScopedScriptedFileChooser chooser_;
  ScopedRecordingProgress progress_;
};

TEST_F(OneDStartTest, NothingRunsWithoutAStepOrAPrimaryFile) {
  CurrentStep.CurStepName.clear();
  EXPECT_FALSE(StartOneDStep({}));
  EXPECT_TRUE(prompter_->sawText("no processing step choosen"));
  Step("addition");
  Files.DataFileNames[1].clear();
  EXPECT_FALSE(StartOneDStep({}));
  EXPECT_TRUE(prompter_->sawText("no primary file loaded"));
  // Both refusals come before the windows are locked, so there is nothing to unlock and the host
  // is not called at all.
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_FALSE(fs::exists(project_.procData() / "LINE.00T"));
}

// The result becomes line 2, shown beside the input in point mode; the
// header variables describe the input again afterwards.
TEST_F(OneDStartTest, TheResultBecomesTheSecondLine) {
  Step("addition");
  // The step's own value does not matter to these checks. The label 3 set next gives the output
  // its extension, LINE.03T.
  CurrentStep.CurStepValue1 = 5;
  CurrentStep.ProcessingLabelNumber = 3;
  // Zeroed on purpose: the 4 found after the run can then only come from the input's header being
  // loaded again.
  Profile.NumberOfTraces = 0;
  EXPECT_TRUE(StartOneDStep({}));
  const std::string output = Files.OutputDataFileName;
  EXPECT_TRUE(fs::exists(project_.procData() / "LINE.03T"));
  EXPECT_EQ(Files.DataFileNames[2], output);
  EXPECT_TRUE(Plot.PlotShowSecondLine);
  EXPECT_TRUE(Plot.SplitVertical);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"disable", "line 1", "show " + output, "enable"}));
  EXPECT_EQ(progress_->lines.back(), "plotting data");
  EXPECT_FALSE(progress_->visible);
  EXPECT_EQ(Profile.NumberOfTraces, 4);
  EXPECT_EQ(Files.InputHeaderFileName, HeaderFileNameFromDataName(Files.DataFileNames[1]));
  // A split chosen before stays.
  Plot.SplitVertical = false;
  Plot.SplitHorizontal = true;
  host_.calls.clear();
  EXPECT_TRUE(StartOneDStep({}));
  EXPECT_FALSE(Plot.SplitVertical);
}

TEST_F(OneDStartTest, WindowsAreUnlockedAlsoWhenTheReplotFails) {
  Step("addition");
  host_.throwOnShow = true;
  // The exception has to reach the caller unchanged; the unlocking and the hiding of the progress
  // window happen on its way out.
  EXPECT_THROW(StartOneDStep({}), std::runtime_error);
  ExpectLockedAround();
  EXPECT_FALSE(progress_->visible);
}

TEST_F(OneDStartTest, ACancelledRunShowsNoSecondLine) {
  vtest::TraceFileOptions o;
  // The cancel takes effect at a progress point, so this line has 120 traces instead of the
  // fixture's 4.
  o.traceCount = 120;
  o.sampleCount = 4;
  o.formatCode = 3;
  Files.DataFileNames[1] = ptest::MakeCurrentProfile(project_, "long", o, 0.5f).string();
  Step("addition");
  progress_->cancelAfterPoints = 1;
  // A marker: slot 2 must keep its old entry when the run is cancelled, instead of naming an
  // incomplete output.
  Files.DataFileNames[2] = "kept";
  EXPECT_FALSE(StartOneDStep({}));
  EXPECT_EQ(Files.DataFileNames[2], "kept");
  ExpectLockedAround();
}

// A model list that cannot be read stops the step after the file choice and
// nothing runs. Velocity data files need nothing more: the chosen file is
// shown and the step runs on it.
TEST_F(OneDStartTest, DefaultVelocityServicesStopOnAnUnreadableModelListAndShowVelocityFiles) {
  RecordingRoutines routines;
  SetWholeFileServices(&routines);
  // Parameter 3 is the velocity source of this step, and 0 asks for a model list. No velocity
  // services are installed here, so the default ones try to read it.
  Step("timedepth conversion", {0, 0, 0, 0});
  chooser_->answers = {{"a.2DM"}};
  EXPECT_FALSE(StartOneDStep({}));
  EXPECT_TRUE(prompter_->sawText("error during opening 2D-file"));
  EXPECT_TRUE(routines.ran.empty());
  ExpectLockedAround();
  // With constant velocity no velocity information is needed.
  Step("timedepth conversion", {0, 0, 0, 1});
  // Emptied so that the check below speaks only of the constant velocity run and not of the dialog
  // before it.
  chooser_->asked.clear();
  StartOneDStep({});
  EXPECT_EQ(routines.ran, (std::vector<std::string>{"timedepth conversion"}));
  EXPECT_TRUE(chooser_->asked.empty());

  routines.ran.clear();
  // For this step the source is parameter 2, and 2 means a velocity data file that is used as it
  // is.
  Step("diffraction 2D-veloc", {0, 0, 2});
  chooser_->answers = {{data_.string()}};
  StartOneDStep({});
  // One choice fills two places: slot 6 for the display and SecondDataFileName for the routine.
  EXPECT_EQ(Files.DataFileNames[6], data_.string());
  EXPECT_EQ(Files.SecondDataFileName, data_.string());
  EXPECT_EQ(routines.ran, (std::vector<std::string>{"diffraction 2D-veloc"}));
}

// The default generator writes the raster over the input's traces from the
// velocity model.
TEST_F(OneDStartTest, DefaultGeneratorWritesTheRasterFromTheModel) {
  // Only the reading of the list is replaced. Generating and showing stay with the base class,
  // whose generator is what this test exercises.
  class ModelListRead : public StepVelocityServices {
   public:
    bool ReadVelocityModelList(const std::string&) override { return true; }
  } velocity;
  SetStepVelocityServices(&velocity);
  RecordingRoutines routines;
  SetWholeFileServices(&routines);
  Step("3D-Kirchh. 2D-vel.", {0, 0, 2});
  // With a constant model each raster sample has a known value, 0.1, wherever it lies.
  mtest::ConstantVelocityModel model(0.1f);
  chooser_->answers = {{"a.2DM"}};
  StartOneDStep({});
  EXPECT_EQ(routines.ran, (std::vector<std::string>{"3D-Kirchh. 2D-vel."}));
  const wtest::WrittenProfile raster = wtest::ReadWrittenProfile(VelocityRasterFileName());
  ASSERT_TRUE(raster.exists);
  // The raster takes its size from the input profile, 4 traces of 16 samples.
  ASSERT_EQ(raster.data.size(), 4u);
  for (const auto& trace : raster.data) {
    ASSERT_EQ(trace.size(), 16u);
    for (float v : trace) EXPECT_FLOAT_EQ(v, 0.1f);
  }
  // Shown afterwards in the image window's slot.
  EXPECT_EQ(Files.DataFileNames[6], VelocityRasterFileName());
}

// Which file each velocity source asks for, and what becomes of it.
TEST_F(OneDStartTest, VelocityInformationOfTheVelocitySources) {
  RecordingRoutines routines;
  SetWholeFileServices(&routines);
  RecordingVelocity velocity;
  SetStepVelocityServices(&velocity);
  const std::string raster = VelocityRasterFileName();
  const std::string rohdata = Dirs.ProjectDirectory + "\\rohdata\\";
  // One row holds the step with its parameters, the dialog it must open, the answer given and the
  // velocity calls expected in order. Model lists generate with kind 0 and adaptations with kind
  // 1. A velocity data file is resampled for FD-migration, but only shown for the diffraction and
  // prestack steps.
  struct Case {
    const char* step;
    std::array<int32_t, 9> params;
    const char* filter;
    const char* ext;
    const char* chosen;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"timedepth conversion", {0, 0, 0, 0}, "2D-models(*.2DM)|*.2DM", "2DM", "a.2DM",
       {"models a.2DM", "generate " + raster + " 0 1"}},
      {"Kirchhoff 2D-veloc", {0, 0, 1}, "adaptations(*.hyp)|*.hyp", "HYP", "b.hyp",
       {"adaptations b.hyp", "generate " + raster + " 1 1"}},
      {"FD-migration", {0, 0, 0}, "2D-models(*.2DM)|*.2DM", "2DM", "a.2DM",
       {"models a.2DM", "generate " + raster + " 0 1"}},
      {"FD-migration", {0, 0, 2}, "Vorlen velocity file(*.??t)|*.??t", "??t", "V.01T",
       {"resample V.01T into " + raster}},
      {"diffraction 2D-veloc", {0, 0, 3}, "Vorlen velocity file(*.??t)|*.??t", "??t", "V.01T", {"show 1 V.01T"}},
      {"3D-Kirchh. 2D-vel.", {0, 0, 3}, "adaptations(*.hyp)|*.hyp", "HYP", "b.hyp",
       {"adaptations b.hyp", "generate " + raster + " 1 1"}},
      {"prestack migration", {0, 1, 2}, "Vorlen velocity file(*.??t)|*.??t", "??t", "V.01T", {"show 2 V.01T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " source " + std::to_string(c.params[2]));
    // The recorders are shared by all rows, so each row starts with empty logs.
    velocity.calls.clear();
    routines.ran.clear();
    chooser_->asked.clear();
    Step(c.step, c.params);
    chooser_->answers = {{c.chosen}};
    StartOneDStep({});
    // Exactly one dialog may open, and the lines below index its entry, so the test must stop here
    // if there is none.
    ASSERT_EQ(chooser_->asked.size(), 1u);
    EXPECT_EQ(chooser_->asked[0].request.InitialFolder, rohdata);
    EXPECT_EQ(chooser_->asked[0].request.Filter, c.filter);
    EXPECT_EQ(chooser_->asked[0].request.DefaultExt, c.ext);
    EXPECT_EQ(velocity.calls, c.calls);
    EXPECT_EQ(routines.ran, (std::vector<std::string>{c.step}));
  }
  // A raster generated from the model list is announced in the status window.
  velocity.progress = &progress_.get();
  // Parameters left out are 0, which selects the model list for this step.
  Step("timedepth conversion");
  chooser_->answers = {{"a.2DM"}};
  StartOneDStep({});
  EXPECT_EQ(velocity.statusLines, (std::vector<std::string>{"generate 2D-velocity file",
                                                           "from input file: " + ShownName(Files.DataFileNames[1]),
                                                           "velocity file: " + ShownName(raster)}));
  // Cancelling the dialog, or a list that cannot be read, runs nothing.
  routines.ran.clear();
  host_.calls.clear();
  // With no answer scripted the chooser acts as cancelled. The windows were already locked by
  // then, so they still have to be unlocked.
  chooser_->answers.clear();
  StartOneDStep({});
  EXPECT_TRUE(routines.ran.empty());
  ExpectLockedAround();
  // Now a file is chosen but reading it fails, which must stop the step just as a cancel does.
  velocity.readOk = false;
  chooser_->answers = {{"a.2DM"}};
  StartOneDStep({});
  EXPECT_TRUE(routines.ran.empty());
}

TEST_F(OneDStartTest, TopographyFileOnlyForTheStepsThatReadOne) {
  RecordingRoutines routines;
  SetWholeFileServices(&routines);
  Step("prestack migration", {0, 0, 0, 0, 0, 0, 0, 0, 0});  // const.velocity, topography "no"
  StartOneDStep({});
  EXPECT_TRUE(chooser_->asked.empty());
  // The topography choice sits in parameter 4 for this step but in parameter 8 for prestack
  // migration, used further down.
  Step("topography migration", {0, 0, 0, 0, 1});  // depths/file
  chooser_->answers = {{"top1.dat"}};
  StartOneDStep({});
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].request.Filter, "3D-topography(top*.*)|top*.*");
  EXPECT_EQ(OneDDialog.TopographyFileName, "top1.dat");
  // Cancelled: the name stays and the step still runs.
  Step("prestack migration", {0, 0, 0, 0, 0, 0, 0, 0, 2});
  routines.ran.clear();
  StartOneDStep({});
  EXPECT_EQ(OneDDialog.TopographyFileName, "top1.dat");
  // Unlike a missing velocity file, a cancelled topography dialog does not stop the step; it goes
  // on with the name chosen earlier.
  EXPECT_EQ(routines.ran, (std::vector<std::string>{"prestack migration"}));
}

}  // namespace
