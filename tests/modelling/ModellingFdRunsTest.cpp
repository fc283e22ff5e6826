// The FD panel's runs with a stand-in solver (tests/scripts/fake_fd_solver.sh)
// installed as the program folder's "kestrova": it logs its folder, the task
// of "FDEM.DAT" and whether the raster it names exists.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>

#include "ModellingFixture.h"
#include "ModellingWindowFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "state/ProfileState.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterConversions.h"
#include "modelling/raster/RasterText.h"
#include "modelling/runs/FDRuns.h"
#include "modelling/window/ModellingForm.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "state/DisplaySettings.h"
#include "support/ModalAnswers.h"
#include "support/ProfileFixture.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

using mtest::ModellingTest;

// Counts matches by searching again one character behind the last hit, so overlapping matches
// count too. The tests use it on the solver's log, where each start leaves one "run " entry.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Searches all prompts recorded so far, questions included. A message from an earlier run still
// matches, so tests that repeat a run in a loop have to clear the list first.
bool SawPart(const ScriptedPrompter& p, const std::string& part) {
  for (const auto& m : p.shown)
    if (m.text.find(part) != std::string::npos) return true;
  return false;
}

// Gives each test a project with its own program folder, solver script and log file. The FAKE_FD_*
// variables steer the script: they choose its exit code, its running time, the file it writes and
// the line it says. A typical test opens the two-layer model, queues answers for the file dialog
// and the prompts, clicks a button of the form, and then compares the log, the memo, the prompts
// and the files on disk.
class ModellingFdRunsTest : public ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
    programs_ = project_.root() / "programs";
    fs::create_directories(programs_);
    fs::copy_file(fs::path(VORLEN_TEST_SCRIPTS_DIR) / "fake_fd_solver.sh", programs_ / "kestrova");
    Dirs.ProgramDirectory = programs_.string();
    log_ = project_.root() / "solver.log";
    // The solver is a separate process that inherits the environment, so the log path has to be
    // set before a run starts. The other variables are removed so that a value left from elsewhere
    // cannot change the script's behaviour.
    setenv("FAKE_FD_LOG", log_.string().c_str(), 1);
    unsetenv("FAKE_FD_EXIT");
    unsetenv("FAKE_FD_SLEEP");
    unsetenv("FAKE_FD_WRITE");
    unsetenv("FAKE_FD_SAY");
  }
  void TearDown() override {
    // The form goes first, while the settings it worked with still stand. The variables belong to
    // the whole test process and would otherwise reach the solver runs of later tests.
    delete ModellingFormInstance();
    unsetenv("FAKE_FD_LOG");
    unsetenv("FAKE_FD_EXIT");
    unsetenv("FAKE_FD_SLEEP");
    unsetenv("FAKE_FD_WRITE");
    unsetenv("FAKE_FD_SAY");
  }

  // A two-layer radar model, 10 x 6 m, its FD panel set for one shot line.
  TModellingForm* OpenTwoLayerModel(const char* output = "single line") {
    // The third value of a point is the permittivity: 4 in the upper layer and 16 in the layer
    // that starts at 3 m depth. Later tests look for these values in the rasters.
    SetLayer(1, {{0, 0, 4, 1, 0}, {10, 0, 4, 1, 0}});
    SetLayer(2, {{0, 3, 16, 1, 0}, {10, 3, 16, 1, 0}});
    TModellingForm* form = ShowModellingForm(nullptr);
    form->resize(900, 600);
    form->FileNameEdit->setText("TWO");
    form->XMaxEdit->setText("10");
    form->ZMaxEdit->setText("6");
    // The click takes over the model's name and size before the FD panel is opened, so the panel's
    // settings are made for the 10 x 6 m model.
    form->ResetPlotButton->click();
    form->FDButton->click();
    // At 0.05 m the model has 10 / 0.05 + 1 = 201 columns of 6 / 0.05 + 1 = 121 values. Tests that
    // need other sizes overwrite this field after opening.
    Edit(form, "DeltaXEdit", "0.05");
    Edit(form, "DeltaTEdit", "0.05");
    Edit(form, "TMaxEdit", "60");
    Edit(form, "NomFrequencyEdit", "200");
    Edit(form, "SourceXEdit", "3");
    Edit(form, "SourcezEdit", "0.5");
    Edit(form, "RecXStartEdit", "4");
    Edit(form, "RecXEndEdit", "8");
    Edit(form, "RecZStartEdit", "0.5");
    Edit(form, "RecZEndEdit", "0.5");
    form->SignalType->setCurrentText("Ricker");
    form->BoundaryConditions->setCurrentText("lin.absorbing-range");
    form->OutputType->setCurrentText(output);
    form->findChild<QCheckBox*>("EYExcitation")->setChecked(true);
    // The EY component adds "EY" to the output names, so model TWO writes TWOEY.DAT.
    form->findChild<QCheckBox*>("EYOutput")->setChecked(true);
    // With this box set, the start makes the rasters itself. Tests that want to run with rasters
    // already on disk clear it.
    form->findChild<QCheckBox*>("CheckDoRaster")->setChecked(true);
    return form;
  }
  // The name must be the object name of an existing line edit, because findChild returns null for
  // an unknown one and the result is used unchecked.
  static void Edit(TModellingForm* form, const char* name, const char* text) {
    form->findChild<QLineEdit*>(name)->setText(text);
  }
  static std::string Memo(TModellingForm* form) { return form->Memo1->toPlainText().toStdString(); }
  std::string Log() const { return mtest::ReadText(log_); }
  // Binary mode keeps the "\r\n" line ends exactly as given. The extension is the number of the
  // shot file, so "1" gives fdshots.1.
  void WriteShotFile(const std::string& ext, const std::string& text) {
    std::ofstream(ModelPath("fdshots." + ext), std::ios::binary) << text;
  }

  fs::path programs_, log_;
  // Answers the file dialogs from a queue and records each request. An answer has to be queued
  // before the click that opens the dialog.
  ScopedScriptedFileChooser chooser_;
};

TEST_F(ModellingFdRunsTest, ShotFileRunsTheSolverOncePerLineInTheExchangeFolder) {
  TModellingForm* form = OpenTwoLayerModel("several single lines");
  form->findChild<QCheckBox*>("DeleteFDRasterFiles")->setChecked(true);
  // A line holds source x and z, receiver x from and to, receiver z from and to, and the output
  // name, which may contain a blank: "SHOT B" becomes SHOTBEY.DAT. The empty line at the end is no
  // shot, so three runs are expected.
  WriteShotFile("1", "3 0.5 4 8 0.5 0.5 SHOT_A\r\n4 0.5 5 9 0.5 0.5 SHOT B\r\n5 0.5 6 9 0.5 0.5 SHOTC\r\n\r\n");
  chooser_->answers.push_back({ModelPath("fdshots.1").string()});
  prompter_->answers.push_back(PromptAnswer::Yes);
  form->StartFD->click();

  const std::string log = Log();
  // The line end is part of the text searched for, so the logged folder must match as a whole and
  // not just begin with the exchange folder.
  EXPECT_EQ(Count(log, "run " + fs::canonical(CompanionExchangeDirectory()).string() + "\n"), 3) << log;
  for (const char* out : {"SHOT_AEY.DAT", "SHOTBEY.DAT", "SHOTCEY.DAT"}) EXPECT_EQ(Count(log, out), 1) << out;
  // Every shot finds its raster: they are deleted after the last one only.
  EXPECT_EQ(Count(log, "raster present"), 3) << log;
  EXPECT_FALSE(fs::exists(ModelPath("TWO.FDP")));
  const std::string memo = Memo(form);
  // The notice about the deletion must come once and behind the last shot's listing. Deleting
  // after the first shot would leave the second and third without a raster.
  EXPECT_EQ(Count(memo, "after the fd-program has finished"), 1) << memo;
  EXPECT_LT(memo.find("SHOTBEY.DAT"), memo.find("after the fd-program has finished"));
  EXPECT_GT(memo.find("after the fd-program has finished"), memo.find("SHOTCEY.DAT"));
  EXPECT_NE(memo.find("SourceXPos,SourceZPos,RecxStart,RecXEnd,RecZStart,RecZEnd,ModelOutputName"),
            std::string::npos);
  EXPECT_EQ(ModelRecords.ModelParameters.OutputType, 4) << "the run's output type comes back";
  EXPECT_FALSE(form->DoRaster->isChecked());
  EXPECT_FALSE(Flags.CancelFlag);
}

TEST_F(ModellingFdRunsTest, FailingSolverEndsTheShotRunAndSaysSo) {
  TModellingForm* form = OpenTwoLayerModel("several single lines");
  WriteShotFile("2", "3 0.5 4 8 0.5 0.5 A\r\n4 0.5 5 9 0.5 0.5 B\r\n5 0.5 6 9 0.5 0.5 C\r\n");
  setenv("FAKE_FD_EXIT", "1", 1);
  chooser_->answers.push_back({ModelPath("fdshots.2").string()});
  prompter_->answers.push_back(PromptAnswer::Yes);
  form->StartFD->click();
  // The first shot already fails, so the other two lines of the file must not start a solver.
  EXPECT_EQ(Count(Log(), "run "), 1);
  EXPECT_TRUE(SawPart(prompter_.get(), "ended with an error"));
  // The flag and the button have to be back at rest after a failed run as well, or the failure
  // would carry over into the next command.
  EXPECT_FALSE(Flags.CancelFlag);
  EXPECT_FALSE(form->DoRaster->isChecked());
}

// The solver has no window: a run that ends with an error is told with the
// last line it wrote, in the foreground and in the background.
TEST_F(ModellingFdRunsTest, AFailingSolverIsToldWithItsOwnLine) {
  TModellingForm* form = OpenTwoLayerModel();
  setenv("FAKE_FD_EXIT", "1", 1);
  setenv("FAKE_FD_SAY", "kestrova: refused: source outside model", 1);
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background ? "background" : "foreground");
    // The message is the same in both rounds, so without this the wait below would end at once on
    // the first round's prompt.
    prompter_->shown.clear();
    form->findChild<QCheckBox*>("BackgroundProcess")->setChecked(background);
    prompter_->answers.push_back(PromptAnswer::Yes);
    form->StartFD->click();
    // A background run reports its end later, through the event loop, which qWait keeps going. The
    // wait gives up after 100 x 50 ms = 5 s.
    for (int i = 0; i < 100 && !SawPart(prompter_.get(), "ended with an error"); ++i) QTest::qWait(50);
    // Questions asked before the start are left out. Comparing the whole list shows that the error
    // is told once and with nothing beside it.
    std::vector<std::string> told;
    for (const auto& m : prompter_->shown)
      if (m.kind != PromptKind::Question) told.push_back(m.text);
    EXPECT_EQ(told, std::vector<std::string>{
                        "the FD-program kestrova.exe ended with an error\nkestrova: refused: source outside model"});
  }
}

TEST_F(ModellingFdRunsTest, ShotNamesThatLeaveTheProjectFolderAreRefused) {
  TModellingForm* form = OpenTwoLayerModel("several single lines");
  WriteShotFile("3", "3 0.5 4 8 0.5 0.5 OK\r\n4 0.5 5 9 0.5 0.5 ../../EVIL\r\n5 0.5 6 9 0.5 0.5 C\r\n");
  chooser_->answers.push_back({ModelPath("fdshots.3").string()});
  prompter_->answers.push_back(PromptAnswer::Yes);
  form->StartFD->click();
  // The first shot runs, the second is refused for its name, and that ends the run: the valid
  // third line is not started either.
  EXPECT_EQ(Count(Log(), "run "), 1);
  EXPECT_TRUE(SawPart(prompter_.get(), "invalid output name"));
  // Refused are names with either kind of slash, the parent folder, an absolute path, a drive
  // prefix and the empty name. An underscore with digits is allowed.
  for (const char* bad : {"a/b", "a\\b", "..", "/abs", "C:x", ""}) EXPECT_FALSE(SafeOutputName(bad)) << bad;
  EXPECT_TRUE(SafeOutputName("LINE_01"));
}

TEST_F(ModellingFdRunsTest, DeclinedShotRunStartsNothingAndClosesTheMemo) {
  TModellingForm* form = OpenTwoLayerModel("several single lines");
  WriteShotFile("4", "3 0.5 4 8 0.5 0.5 A\r\n");
  chooser_->answers.push_back({ModelPath("fdshots.4").string()});
  prompter_->answers.push_back(PromptAnswer::No);
  form->StartFD->click();
  // The script creates the log when it starts, so a missing log shows that no solver was run.
  EXPECT_FALSE(fs::exists(log_));
  EXPECT_FALSE(form->Memo1->isVisible());
  EXPECT_FALSE(form->DoRaster->isChecked());
}

TEST_F(ModellingFdRunsTest, CheckedRastersRunWithACommunicationFileOfTheirOwnModel) {
  TModellingForm* form = OpenTwoLayerModel();
  form->DoRaster->click();  // rasters TWO
  ASSERT_TRUE(fs::exists(ModelPath("TWO.FDP")));
  form->FileNameEdit->setText("OTHER");
  form->DoRaster->click();  // FDEM.DAT now names OTHER
  form->FileNameEdit->setText("TWO");
  // From here on the start has to use the rasters already on disk. It must write FDEM.DAT anew for
  // TWO, since the last raster run left the name OTHER in it.
  form->findChild<QCheckBox*>("CheckDoRaster")->setChecked(false);
  prompter_->answers.push_back(PromptAnswer::Yes);
  form->StartFD->click();
  const std::string log = Log();
  EXPECT_NE(log.find("TWO.FDP"), std::string::npos) << log;
  EXPECT_EQ(log.find("OTHER"), std::string::npos) << log;
}

// Existing rasters of another increment: the run is refused with the grid
// the rasters were made with, read from their own parameter file, which the
// refused run leaves as it was.
TEST_F(ModellingFdRunsTest, RastersOfAnotherIncrementAreRefusedBeforeTheParameterFileIsWritten) {
  TModellingForm* form = OpenTwoLayerModel();
  Edit(form, "DeltaXEdit", "0.1");
  form->DoRaster->click();
  ASSERT_TRUE(fs::exists(ModelPath("TWO.FDP")));
  // The text is kept to show that the refused start did not write the new increment into the
  // parameter file. With 0.2 stored there, the file would no longer describe its own raster.
  const std::string rasters = mtest::ReadText(ModelPath("TWO.FDR"));
  Edit(form, "DeltaXEdit", "0.2");
  form->findChild<QCheckBox*>("CheckDoRaster")->setChecked(false);
  form->StartFD->click();
  // 10 x 6 m: 101 x 61 points at 0.1 m, 51 x 31 at 0.2 m.
  EXPECT_EQ(prompter_->shown.size(), 1u);
  EXPECT_TRUE(prompter_->sawText("size of rasterfile " + ModelPath("TWO.FDP").string() +
                                 " not correct - please check raster increment; act Nx: 51; act Nz: 31; act dx: "
                                 "0.2000; file Nx: 101; file Nz: 61; file dx: 0.1000"));
  EXPECT_EQ(mtest::ReadText(ModelPath("TWO.FDR")), rasters);
  EXPECT_FALSE(fs::exists(log_));
  EXPECT_FALSE(form->DoRaster->isChecked());
}

TEST_F(ModellingFdRunsTest, StartWhileTheRasterButtonIsDownReleasesItAndStartsNothing) {
  TModellingForm* form = OpenTwoLayerModel();
  // In Qt, setChecked presses the button without sending clicked, so the button is down although
  // no raster run has been started.
  form->DoRaster->setChecked(true);
  form->StartFD->click();
  EXPECT_FALSE(form->DoRaster->isChecked());
  EXPECT_FALSE(fs::exists(log_));
}

TEST_F(ModellingFdRunsTest, BackgroundSolverBlocksRasterAndStartOfItsModelWhileItLives) {
  TModellingForm* form = OpenTwoLayerModel();
  form->findChild<QCheckBox*>("BackgroundProcess")->setChecked(true);
  // The solver stays alive for 2 s, which leaves time to try the raster button while it is still
  // working.
  setenv("FAKE_FD_SLEEP", "2", 1);
  form->StartFD->click();
  EXPECT_TRUE(BackgroundSolverRunning("TWO"));
  EXPECT_NE(Memo(form).find("until the FD-program has finished"), std::string::npos);
  form->DoRaster->click();
  EXPECT_TRUE(SawPart(prompter_.get(), "still working on the model TWO"));
  EXPECT_FALSE(form->DoRaster->isChecked());
  // Waits up to 100 x 100 ms = 10 s for the process to end, with the event loop running. The
  // second start below is valid only once the model is free again.
  for (int i = 0; i < 100 && BackgroundSolverRunning("TWO"); ++i) QTest::qWait(100);
  ASSERT_FALSE(BackgroundSolverRunning("TWO"));
  EXPECT_EQ(Count(Log(), "run "), 1);
  // Without the pause and in the foreground, the start returns after the solver has ended, so the
  // second log entry can be read straight after the click.
  unsetenv("FAKE_FD_SLEEP");
  form->findChild<QCheckBox*>("BackgroundProcess")->setChecked(false);
  prompter_->answers.push_back(PromptAnswer::Yes);
  form->StartFD->click();
  EXPECT_EQ(Count(Log(), "run "), 2);
}

// The end of a run is said, in the foreground and in the background, with
// the output files the solver left.
TEST_F(ModellingFdRunsTest, AFinishedRunSaysWhatItWrote) {
  TModellingForm* form = OpenTwoLayerModel();
  // The messages show the name as the project stores it, while the file calls need its form on
  // disk, hence the conversion.
  const std::string output = FromStoredName(ProjectFolderFile("ROHDATA", "TWOEY.DAT"));
  struct Case {
    bool background, writes;
    std::string said;
  };
  // The third case ends normally but leaves no file. The run must still be reported as finished,
  // with a text that says so, and not as an error.
  const Case cases[] = {
      {false, true, "the FD-program has finished - the data are stored under:\n" + ProjectFolderFile("ROHDATA", "TWOEY.DAT")},
      {true, true, "the FD-program has finished - the data are stored under:\n" + ProjectFolderFile("ROHDATA", "TWOEY.DAT")},
      {false, false, "the FD-program has finished - it wrote none of the output files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said + (c.background ? " (background)" : ""));
    // The file of the case before would look like output of this run. In the last case it would
    // hide that the solver wrote nothing.
    fs::remove(output);
    prompter_->shown.clear();
    if (c.writes)
      setenv("FAKE_FD_WRITE", output.c_str(), 1);
    else
      unsetenv("FAKE_FD_WRITE");
    form->findChild<QCheckBox*>("BackgroundProcess")->setChecked(c.background);
    form->StartFD->click();
    for (int i = 0; i < 100 && !SawPart(prompter_.get(), "the FD-program has finished"); ++i) QTest::qWait(50);
    EXPECT_TRUE(prompter_->sawText(c.said));
  }
}

TEST(FDTraceLimit, ScalingsGrowAndTooManyTracesAreRefused) {
  ResetProgramState();
  ScopedScriptedPrompter prompter;
  TModelParameters p;
  // The refused total of 1502501 is 1501 x 1001: 3000 / 2 + 1 columns at the raised xz scaling of
  // 2, times 1000 / 1 + 1 time steps. The scaling has grown, yet the total still exceeds 1048576.
  p.NX = 3000, p.NZ = 500, p.TMax = 1000, p.DeltaT = 1, p.XZScaling = 1, p.TimeScaling = 1;
  bool changed = false;
  EXPECT_FALSE(ApplyFDTraceLimit(p, changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(p.XZScaling, 2);
  EXPECT_EQ(p.TimeScaling, 1);
  EXPECT_TRUE(prompter->sawText("total number of traces 1502501 exceeds 1048576 - enter a higher value for xzscaling and/or timescaling"));

  TModelParameters q;
  // Counted as above, 101 columns times 3001 steps would give 303101, well below the limit. The
  // time scaling therefore grows here for the length of the trace and not for the total.
  q.NX = 100, q.NZ = 100, q.TMax = 6000, q.DeltaT = 1, q.SourceType = 2;  // half the time: 3000 samples
  EXPECT_TRUE(ApplyFDTraceLimit(q, changed));
  EXPECT_EQ(q.XZScaling, 1);
  EXPECT_EQ(q.TimeScaling, 2);
}

TEST_F(ModellingFdRunsTest, GeneratedShotFilesFollowTheSourceLine) {
  // The receivers have to fit into this range too: in the moving case the fifth line runs from 11
  // to 15, still below 20.
  ModellingWindow.ModelXMin = 0, ModellingWindow.ModelXMax = 20;
  ModellingWindow.ModelZMin = 0, ModellingWindow.ModelZMax = 10;
  struct Case {
    float x0, x1;
    bool moving;
    std::vector<float> sources, receiverStarts;
  };
  // From 0 to 10 in steps of 2.5 there are five shots. A line that runs backwards uses the same
  // positive increment. With a moving line the receivers shift along with the source, from 1 to
  // 3.5 and on to 11.
  const Case cases[] = {
      {0, 10, false, {0, 2.5, 5, 7.5, 10}, {1, 1, 1, 1, 1}},
      {10, 0, false, {10, 7.5, 5, 2.5, 0}, {1, 1, 1, 1, 1}},
      {0, 10, true, {0, 2.5, 5, 7.5, 10}, {1, 3.5, 6, 8.5, 11}},
  };
  for (const Case& c : cases) {
    TShotGeneration g;
    g.ShotXStart = c.x0, g.ShotXEnd = c.x1, g.Increment = 2.5f;
    g.RecXStart = 1, g.RecXEnd = 5, g.RecZStart = 0, g.RecZEnd = 0;
    g.MovingLine = c.moving;
    g.FileName = "L";
    g.Extension = 7;
    ASSERT_TRUE(GenerateShotFile(g));
    std::istringstream in(mtest::ReadText(ModelPath("fdshots.7")));
    std::string line;
    size_t k = 0;
    while (std::getline(in, line)) {
      TShotLine s;
      ASSERT_TRUE(ParseShotLine(line, s)) << line;
      // Stops before a surplus line would index past the expected values. The check behind the
      // loop catches a file with too few lines.
      ASSERT_LT(k, c.sources.size());
      EXPECT_FLOAT_EQ(s.SourceX, c.sources[k]);
      EXPECT_FLOAT_EQ(s.ReceiverXStart, c.receiverStarts[k]);
      // The shot number counts from 1 and is filled with zeros to four digits: the first name is
      // L0001.
      std::string number = std::to_string(k + 1);
      EXPECT_EQ(s.OutputName, "L" + std::string(4 - number.size(), '0') + number);
      ++k;
    }
    EXPECT_EQ(k, c.sources.size());
  }
  // Four-digit names as far as they go.
  TShotGeneration many;
  // Shots at x 0 to 1233 in steps of 1 make 1234 names, so the last one fills the four digits. The
  // model range has to grow with them, since x 1233 lies outside the 20 used before.
  many.ShotXEnd = 1233, many.Increment = 1, many.FileName = "S", many.Extension = 8;
  ModellingWindow.ModelXMax = 2000;
  ASSERT_TRUE(GenerateShotFile(many));
  const std::string text = mtest::ReadText(ModelPath("fdshots.8"));
  // The blank in front and the line end behind make sure that the whole name matches and not a
  // part of a longer one.
  for (const char* name : {" S0007\r\n", " S0042\r\n", " S0512\r\n", " S1234\r\n"})
    EXPECT_NE(text.find(name), std::string::npos) << name;

  // A shot generation left at its defaults has no positive increment. It has to be refused, as the
  // source would never reach the end of the line.
  TShotGeneration none;
  EXPECT_FALSE(GenerateShotFile(none));
  EXPECT_TRUE(prompter_->sawText("shotincrement <= 0"));
}

}  // namespace

namespace {

TEST_F(ModellingFdRunsTest, ThreeDimensionalRasterInterpolatesTheListAndKeepsTheModelInMemory) {
  // Two model files at y = 0 and y = 10 whose second boundary lies at 1 m and 3 m.
  ModellingWindow.ModelPlotXMin = ModellingWindow.ModelXMin = 0;
  ModellingWindow.ModelPlotXMax = ModellingWindow.ModelXMax = 10;
  ModellingWindow.ModelPlotZMin = ModellingWindow.ModelZMin = 0;
  ModellingWindow.ModelPlotZMax = ModellingWindow.ModelZMax = 6;
  const float depths[] = {1, 3};
  const char* const names[] = {"A", "B"};
  // Each pass starts from an empty model, sets one boundary depth and saves it under its own name:
  // A with 1 m at y = 0, B with 3 m at y = 10.
  for (int m = 0; m < 2; ++m) {
    ResetModel(LayerModels.CurrentModel, true);
    SetLayer(1, {{0, 0, 4, 1}, {10, 0, 4, 1}});
    SetLayer(2, {{0, depths[m], 9, 1}, {10, depths[m], 9, 1}});
    Model().YCoord = float(10 * m);
    ModellingWindow.FileNameEdit = names[m];
    ASSERT_TRUE(SaveCurrentModel());
  }
  // Empties the memory, so that the model seen after the load comes from the file and is not left
  // over from the loop.
  ResetModel(LayerModels.CurrentModel, true);

  TModellingForm* form = ShowModellingForm(nullptr);
  form->resize(900, 600);
  chooser_->answers.push_back({ModelPath("A.MOD").string()});
  form->LoadButton->click();
  ASSERT_EQ(form->FileNameEdit->text(), "A");
  form->XMaxEdit->setText("10");
  form->ZMaxEdit->setText("6");
  form->ResetPlotButton->click();
  // An edit not saved: the whole model half a metre down.
  form->AmountEdit->setText("0.5");
  // The second boundary moves from 1 m to 1.5 m in memory while A.MOD still says 1 m. This
  // difference tells below whether the edit or the file was used.
  form->TotalVerMove->click();
  ASSERT_FLOAT_EQ(Model().Layers[2].Points[1].Z, 1.5f);

  form->FDButton->click();
  Edit(form, "DeltaXEdit", "0.5");
  Edit(form, "FD3DYMinEdit", "0");
  Edit(form, "FD3DYMaxEdit", "1");  // planes at y = 0, 0.5 and 1
  form->findChild<QCheckBox*>("FD3DCheckBox")->click();
  chooser_->answers.push_back({ModelPath("B.MOD").string()});
  // Only B is chosen in the dialog. The list still has two entries, because the loaded model A is
  // entered as well.
  form->findChild<QPushButton*>("FD3DLoadModels")->click();
  ASSERT_EQ(form->FD3DListBox->count(), 2);
  form->DoRaster->click();

  EXPECT_EQ(form->FileNameEdit->text(), "A");
  ASSERT_EQ(Model().Layers[2].PointCount, 2) << "the edited model is back";
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[1].Z, 1.5f);
  // Three planes of 21 columns of 13 values, from the files, not from the edit.
  std::istringstream in(mtest::ReadText(ModelPath("A.FDP")));
  std::vector<float> v{std::istream_iterator<float>(in), {}};
  // At 0.5 m, 10 m give 21 columns and 6 m give 13 values. The values run down a column first,
  // then over the columns, then over the planes, so plane p begins at p x 21 x 13.
  ASSERT_EQ(v.size(), size_t(3 * 21 * 13));
  EXPECT_FLOAT_EQ(v[1], 4);
  // Index 3 is 1.5 m deep. On the plane y = 1 the boundary lies at 1 + (3 - 1) x 1 / 10 = 1.2 m,
  // so 1.0 m still has the value 4 and 1.5 m has 9.
  EXPECT_FLOAT_EQ(v[3], 9) << "y = 0: model A, layer 2 from 1 m";
  EXPECT_FLOAT_EQ(v[2 * 21 * 13 + 2], 4) << "y = 1: between A and B, layer 2 from 1.2 m";
  EXPECT_FLOAT_EQ(v[2 * 21 * 13 + 3], 9);
}

}  // namespace

namespace {

TEST_F(ModellingFdRunsTest, BatchRunsEveryChosenModelUnderItsOwnName) {
  TModellingForm* form = OpenTwoLayerModel();
  // Both files hold the same two-layer model and differ in name only, so the names alone show
  // which model a run belonged to.
  for (const char* name : {"FIRST", "SECOND"}) {
    ModellingWindow.FileNameEdit = name;
    ASSERT_TRUE(SaveCurrentModel());
  }
  // The box is set on purpose: the batch must wait for each solver in spite of it. The log is read
  // right after the click, without any wait, and the box is found cleared at the end.
  form->findChild<QCheckBox*>("BackgroundProcess")->setChecked(true);
  chooser_->answers.push_back({ModelPath("FIRST.MOD").string(), ModelPath("SECOND.MOD").string()});
  form->BatchStartFD->click();
  const std::string log = Log();
  EXPECT_EQ(Count(log, "run "), 2) << "batched runs are waited for, one after the other";
  EXPECT_LT(log.find("FIRST.FDP"), log.find("SECOND.FDP"));
  EXPECT_EQ(form->FileNameEdit->text(), "SECOND");
  const std::string memo = Memo(form);
  EXPECT_NE(memo.find("FIRSTEY.DAT"), std::string::npos) << "the batch keeps every listing";
  EXPECT_NE(memo.find("SECONDEY.DAT"), std::string::npos);
  EXPECT_FALSE(form->BatchStartFD->isChecked());
  EXPECT_FALSE(form->findChild<QCheckBox*>("BackgroundProcess")->isChecked());
}

}  // namespace

namespace {

TEST_F(ModellingFdRunsTest, FillButtonFillsTheModelBehindItAndTheLayerExportAsksBeforeOverwriting) {
  TModellingForm* form = OpenTwoLayerModel();
  form->FillButton->click();
  const fs::path dummy = project_.root() / "DUMMYDAT.DAT";
  // Slot 7 holds the file shown behind the model. Filling writes the raster to a working file in
  // the project and points the slot at it.
  EXPECT_EQ(Files.DataFileNames[7], dummy.string());
  EXPECT_TRUE(fs::exists(dummy));
  EXPECT_TRUE(ModellingWindow.showadditionalrasterfile);
  form->mixrasterfilewithwithlayerbgoundary1->setChecked(true);
  form->FillButton->click();  // released: the raster leaves the view, the mix with it
  EXPECT_FALSE(ModellingWindow.showadditionalrasterfile);
  EXPECT_FALSE(form->showadditionalrasterfile1->isChecked());
  EXPECT_FALSE(form->mixrasterfilewithwithlayerbgoundary1->isChecked());

  // The 2D window's layer export: the profile's size, named after the model file.
  LayerModels.ModelFileName = (project_.root() / "ASCII" / "Layers.mod").string();
  Profile.InputNumberOfTraces = 12;
  Profile.InputNumberOfSamples = 30;
  const fs::path raster = project_.rawData() / "LAYERS.DAT";
  fs::create_directories(raster.parent_path());
  // The button is set without a click and the handler is called directly, because the caller's
  // identity decides between the working file and an export with the profile's 12 traces and 30
  // samples.
  form->FillButton->setChecked(true);
  form->FillButtonClick(TModelExchangeCaller::DataAnalysis);
  ASSERT_TRUE(fs::exists(raster));
  EXPECT_EQ(Profile.NumberOfTraces, 12);
  EXPECT_EQ(Profile.NumberOfSamples, 30);
  // The file's time stamp is kept, so that the declined question can be shown to have left the
  // file untouched.
  const auto written = fs::last_write_time(raster);
  prompter_->answers.push_back(PromptAnswer::No);
  form->FillButtonClick(TModelExchangeCaller::DataAnalysis);
  EXPECT_TRUE(prompter_->sawText("Vorlenw file " + raster.string() +
                                 " already exists - do yo want to overwrite it?"));
  EXPECT_EQ(fs::last_write_time(raster), written);
}

}  // namespace

namespace {

TEST_F(ModellingFdRunsTest, ThreeDimensionalListTakesTheCurrentModelAndFilesOfItsFolderOnly) {
  TModellingForm* form = OpenTwoLayerModel();
  // The current model's file becomes the first entry, so two chosen files make a list of three.
  // The entries are shown in capitals and without their folder.
  LayerModels.ModelFileName = ModelPath("base.mod").string();
  chooser_->answers.push_back({ModelPath("b.mod").string(), ModelPath("c.MOD").string()});
  form->findChild<QPushButton*>("FD3DLoadModels")->click();
  ASSERT_EQ(form->FD3DListBox->count(), 3);
  EXPECT_EQ(form->FD3DListBox->item(0)->text(), "BASE.MOD");
  EXPECT_EQ(form->FD3DListBox->item(2)->text(), "C.MOD");

  // One file from another folder empties the whole list instead of just being left out.
  chooser_->answers.push_back({(project_.root() / "elsewhere.mod").string()});
  form->findChild<QPushButton*>("FD3DLoadModels")->click();
  EXPECT_EQ(form->FD3DListBox->count(), 0);
  EXPECT_TRUE(prompter_->sawText("file path must be identical to that of the actual model"));
}

}  // namespace

namespace {

TEST_F(ModellingFdRunsTest, AdditionalModelsAndOneDModelsAreChosenAndShown) {
  TModellingForm* form = OpenTwoLayerModel();
  // An empty answer stands for a cancelled dialog. The files named further down are not created
  // here, as the test looks at the choice, the menu marks and the flags.
  chooser_->answers.push_back({});  // cancelled: nothing changes
  mtest::MenuItem(form, "load &additional model")->trigger();
  EXPECT_FALSE(ModellingWindow.showadditionalmodel);
  chooser_->answers.push_back({ModelPath("A.MOD").string(), ModelPath("B.MOD").string()});
  mtest::MenuItem(form, "load &additional model")->trigger();
  EXPECT_TRUE(ModellingWindow.showadditionalmodel);
  EXPECT_TRUE(form->showadditionalmodel1->isChecked());
  EXPECT_EQ(ModellingWindow.AdditionalModelFiles.size(), 2u);
  // The item is a switch: with the view on, triggering it turns the view off and needs no dialog
  // answer.
  form->showadditionalmodel1->trigger();
  EXPECT_FALSE(ModellingWindow.showadditionalmodel);

  chooser_->answers.push_back({(project_.rawData() / "CUT_001.VEL").string()});
  mtest::MenuItem(form, "load &1D-models")->trigger();
  EXPECT_TRUE(ModellingWindow.show1Dmodels);
  EXPECT_EQ(chooser_->asked.back().request.Filter, "model datafiles(*.vel)|*.vel");
}

}  // namespace

namespace {

TEST_F(ModellingFdRunsTest, RasterViewTakesAProfileAndLeavesWithTheFillButton) {
  TModellingForm* form = OpenTwoLayerModel();
  // Set before the dialog opens, as the first filter is expected to offer *.fds files in this
  // mode.
  ModellingWindow.SHWaveMode = 1;
  const std::string profile = (project_.rawData() / "LINE.DAT").string();
  chooser_->answers.push_back({profile});
  form->showadditionalrasterfile1->trigger();
  EXPECT_EQ(chooser_->asked.back().request.Filter,
            "rasterfiles(*.fds)|*.fds|vorlen-files(*.??t)|*.??t|confidence-files(*.con)|*.con");
  // A profile is shown directly, so slot 7 holds the chosen file itself. Raster files are
  // converted into DUMMYRAS.DAT instead.
  EXPECT_EQ(Files.DataFileNames[7], profile);
  EXPECT_TRUE(ModellingWindow.showadditionalrasterfile);
  EXPECT_TRUE(form->FillButton->isChecked());
  form->showadditionalrasterfile1->trigger();
  EXPECT_FALSE(ModellingWindow.showadditionalrasterfile);
  EXPECT_FALSE(form->FillButton->isChecked());
  EXPECT_FALSE(form->showadditionalrasterfile1->isChecked());
}

}  // namespace

namespace {

TEST_F(ModellingFdRunsTest, RasterViewConvertsRasterAndConfidenceFiles) {
  // A raster of 6 columns x 4 rows made from a small profile.
  const fs::path line = project_.rawData() / "SRC.DAT";
  ASSERT_TRUE(mtest::WriteRasterSourceProfile(line, 6, 4, 10));
  std::string raster;
  // Hands back the name of the raster it makes in its second argument. The test feeds that file to
  // the window and expects the profile's size again.
  ConvertDataFileToRaster(line.string(), raster);

  TModellingForm* form = OpenTwoLayerModel();
  ModellingWindow.SHWaveMode = 0;
  const fs::path shown = project_.root() / "DUMMYRAS.DAT";
  struct Case {
    int filter;
    const char* unit;
  };
  // The same file is offered both times and only the filter chosen in the dialog differs: filter 1
  // treats it as a raster in "epsilon", filter 3 as a confidence file in "values".
  for (const Case c : {Case{1, "epsilon"}, Case{3, "values"}}) {
    // Removed so that finding the file afterwards proves a new conversion in this round.
    fs::remove(shown);
    chooser_->answers.push_back({raster});
    chooser_->filterIndexAnswers.push_back(c.filter);
    form->showadditionalrasterfile1->trigger();
    EXPECT_TRUE(ModellingWindow.showadditionalrasterfile);
    EXPECT_EQ(fs::path(Files.DataFileNames[7]), shown);
    ASSERT_TRUE(fs::exists(shown)) << c.filter;
    EXPECT_EQ(Plot.AmplitudeUnit, c.unit);
    Files.HeaderFileName = HeaderFileNameFromDataName(shown.string());
    ReadParameterFile(1, 1, 0);
    EXPECT_EQ(Profile.NumberOfTraces, 6);
    EXPECT_EQ(Profile.NumberOfSamples, 4);
    EXPECT_EQ(fs::file_size(shown), fs::file_size(line)) << c.filter;
    // With the view left on, the next round's trigger would switch it off and not open the dialog.
    form->showadditionalrasterfile1->trigger();  // off again
  }
}

}  // namespace

namespace {

// "vorlen rasterfile": the raster of the chosen parameter becomes the
// model's profile after "DoRaster" and after the raster exchange import.
TEST_F(ModellingFdRunsTest, VorlenRasterfileMakesTheRasterAProfile) {
  // The folder has to be there before the raster run, which writes the profile into it.
  fs::create_directories(project_.root() / "ROHDATA");
  TModellingForm* form = OpenTwoLayerModel();
  QCheckBox* profile = form->findChild<QCheckBox*>("FDVorlenFile");
  ASSERT_TRUE(profile);
  profile->setChecked(true);
  ModellingWindow.SHWaveMode = 0;
  const fs::path data = project_.root() / "ROHDATA" / "TWO.DAT";
  form->DoRaster->click();
  ASSERT_TRUE(mtest::ReadShownProfileHeader(data));
  EXPECT_EQ(Profile.NumberOfTraces, 201);  // 10 m in 0.05 m cells
  EXPECT_EQ(Profile.NumberOfSamples, 121);

  form->findChild<QCheckBox*>("CheckDoRaster")->setChecked(false);
  form->findChild<QPushButton*>("ExportRaster")->click();
  const fs::path exchange = project_.root() / "ASCII" / "TWO.ras";
  ASSERT_TRUE(fs::exists(exchange));
  // Without the old profile on disk, the file found at the end can come from the import only.
  fs::remove(data);
  chooser_->answers.push_back({exchange.string()});
  form->findChild<QPushButton*>("ImportRaster")->click();
  // The whole round of raster, export and import has to pass without any message. Each one shown
  // fails the test with its own text.
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  EXPECT_TRUE(fs::exists(data));
}

// "background" lets the solver run on: the rasters cannot go after it, so
// their deletion is disabled; the FD panel's "create SeveralLines file"
// opens the shot-file panel.
TEST_F(ModellingFdRunsTest, BackgroundBoxAndShotPanelButton) {
  TModellingForm* form = OpenTwoLayerModel();
  QCheckBox* background = form->findChild<QCheckBox*>("BackgroundProcess");
  QCheckBox* deleteRasters = form->findChild<QCheckBox*>("DeleteFDRasterFiles");
  ASSERT_TRUE(deleteRasters->isEnabled());
  background->click();
  EXPECT_FALSE(deleteRasters->isEnabled());
  background->click();
  EXPECT_TRUE(deleteRasters->isEnabled());
  // The spelling is the widget's object name, by which findChild looks it up.
  form->findChild<QPushButton*>("GenerateBachFile")->click();
  EXPECT_TRUE(form->BatchGroupBox->isVisible());
  form->findChild<QPushButton*>("BatchClose")->click();
  EXPECT_FALSE(form->BatchGroupBox->isVisible());
}

}  // namespace

namespace {

// A raster VEL.FDP over the plotted model range at 0.5 m, every value 5,
// shifted by `extraColumns` columns so that it can miss the model's size.
void WriteVelocityRaster(const fs::path& folder, int extraColumns) {
  const ModellingWindowState& w = ModellingWindow;
  TModelParameters p;
  InitFDParameters(p);
  p.DeltaX = 0.5f;
  p.XStart = w.ModelPlotXMin;
  // Rounding keeps a division that ends just below a whole number from losing a cell: 10 / 0.5
  // gives 20. NX counts cells, so the loop below writes NX + 1 columns of NZ + 1 values.
  p.NX = int(std::lrint((w.ModelPlotXMax - w.ModelPlotXMin) / 0.5)) + extraColumns;
  p.XEnd = p.XStart + float(p.NX) * 0.5f;
  p.ZStart = w.ModelPlotZMin;
  p.NZ = int(std::lrint((w.ModelPlotZMax - w.ModelPlotZMin) / 0.5));
  p.NY = 0;
  p.WaveType = 0;
  p.SourceType = -1;
  // A failed ASSERT leaves this helper only, not the test that called it, and it needs a function
  // that returns void.
  ASSERT_TRUE(WriteFDParameterFile(p, "VEL"));
  std::string text;
  const std::vector<float> column(size_t(p.NZ + 1), 5.0f);
  for (int c = 0; c <= p.NX; ++c) AppendRasterBlock(text, column.data(), p.NZ + 1, 12, 4);
  std::ofstream(folder / "VEL.FDP", std::ios::binary) << text;
}

TEST_F(ModellingFdRunsTest, MixMenuLaysTheLowestLayerOverTheChosenRaster) {
  TModellingForm* form = OpenTwoLayerModel();
  QAction* mix = form->mixrasterfilewithwithlayerbgoundary1;
  // Gives the mixed raster its name, so the result is expected as MIX.DAT with the parameter file
  // MIX.FDI.
  form->TwoDRasterFileEdit->setText("MIX");

  // Cancelling the dialog leaves the item as it was, nothing mixed.
  mix->trigger();
  ASSERT_FALSE(chooser_->asked.empty());
  EXPECT_EQ(chooser_->asked.back().request.Filter,
            "rasterfiles(*.fdp)|*.fdp|vorlen-files(*.??t)|*.??t|confidence-files(*.con)|*.con");
  EXPECT_FALSE(mix->isChecked());
  EXPECT_FALSE(form->showadditionalrasterfile1->isChecked());
  EXPECT_FALSE(fs::exists(project_.rawData() / "MIX.DAT"));

  // A raster one column wider than the model: the x message, nothing mixed.
  WriteVelocityRaster(ModelFolder(), 1);
  chooser_->answers.push_back({ModelPath("VEL.FDP").string()});
  chooser_->filterIndexAnswers.push_back(1);
  // The mix first converts the chosen raster and shows it, and compares the sizes after that. A
  // refusal therefore leaves the converted file in slot 7, but neither the mixed file nor the
  // check mark.
  mix->trigger();
  EXPECT_TRUE(prompter_->sawText("modelsize in x-direction does not correspond to rasterfile in x-direction"));
  EXPECT_FALSE(SawPart(prompter_.get(), "modelsize in z-direction"));
  EXPECT_FALSE(mix->isChecked());
  EXPECT_FALSE(fs::exists(project_.rawData() / "MIX.DAT"));
  EXPECT_EQ(Files.DataFileNames[7], (project_.root() / "DUMMYRAS.DAT").string()) << "the converted raster stays";

  // The matching raster: the layer reaching the bottom (layer 2, permittivity 16 from 3 m) replaces its values.
  WriteVelocityRaster(ModelFolder(), 0);
  chooser_->answers.push_back({ModelPath("VEL.FDP").string()});
  chooser_->filterIndexAnswers.push_back(1);
  mix->trigger();
  const fs::path mixed = project_.rawData() / "MIX.DAT";
  EXPECT_EQ(Files.DataFileNames[7], mixed.string());
  ASSERT_TRUE(fs::exists(mixed));
  EXPECT_TRUE(fs::exists(ModelPath("MIX.FDI")));
  EXPECT_TRUE(mix->isChecked());
  EXPECT_TRUE(form->FillButton->isChecked());
  EXPECT_TRUE(form->showadditionalrasterfile1->isChecked());
  EXPECT_TRUE(ModellingWindow.showadditionalrasterfile);
  // The header gives the number of samples needed to read the trace, so it has to be read before
  // the data file is opened.
  Files.HeaderFileName = HeaderFileNameFromDataName(mixed.string());
  ReadParameterFile(0, 0, 0);
  RecordFile f;
  ASSERT_TRUE(OpenTraceFileForReading(f, mixed.string()));
  auto trace = std::make_unique<FilterArray>();
  ASSERT_TRUE(ReadTraceRecord(f, *trace, Profile.NumberOfSamples));
  const int n = Profile.NumberOfSamples;
  const double z0 = ModellingWindow.ModelPlotZMin;
  // Samples count from 1 and sample 1 lies at the upper edge. With the edge at 0, sample 7 at 3 m
  // is the first to hold the layer's 16, and samples 1 to 6 keep the raster's 5.
  for (int s = 1; s <= n; ++s) {
    const double z = z0 + (s - 1) * 0.5;
    EXPECT_FLOAT_EQ((*trace)[size_t(s)], z >= 3 ? 16.0f : 5.0f) << "depth " << z;
  }

  // A second click with the view on turns the view off and with it the mix.
  mix->trigger();
  EXPECT_FALSE(mix->isChecked());
  EXPECT_FALSE(ModellingWindow.showadditionalrasterfile);
  EXPECT_FALSE(form->showadditionalrasterfile1->isChecked());
}

TEST_F(ModellingFdRunsTest, ExportRasterfilesOpensTheDataExportWindow) {
  TModellingForm* form = OpenTwoLayerModel();
  QString shown;
  // Has to be in place before the trigger, because the modal window holds up the call until it is
  // closed. The handler notes the window's class and closes it.
  AnswerNextModalWindow([&shown](QWidget* modal) {
    shown = modal->metaObject()->className();
    modal->close();
    return true;
  });
  QAction* item = nullptr;
  for (QAction* a : form->findChildren<QAction*>())
    if (a->text() == "export Vorlenw rasterfiles") item = a;
  ASSERT_TRUE(item);
  item->trigger();
  EXPECT_EQ(shown, "TDataExportForm");
}

}  // namespace
