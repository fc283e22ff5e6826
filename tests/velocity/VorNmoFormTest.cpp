// The CMP velocity window on a small gather: what a cancelled analysis, a
// full pick table, a typed name leaving its folder and the 2D model view do.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <filesystem>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/FileChooser.h"
#include "platform/Progress.h"
#include "state/VelocityModelState.h"
#include "support/TestApplication.h"
#include "velocity/MoveoutTime.h"
#include "velocity/NmoModelFiles.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VorNmoForm.h"
#include "VelocityTestSupport.h"
#include "VorNmoFormFixture.h"

namespace {

namespace fs = std::filesystem;

// Drives the CMP velocity window through its widgets, on the gather that the fixture has loaded. A
// test fills the edits and queues answers for the file chooser and the prompter, and only then
// clicks, because the click runs the whole action and uses up those answers. The effects are read
// from the window, from files in the project folder and from global state such as Files, Profile
// and VelocityModels. Entry 5 of Files.DataFileNames names the raster or section shown in the
// analysis view.
class VorNmoFormTest : public VorNmoWindowFixture {};

// Runs one analysis to the end and cancels a second one. The name, the file time and the absence
// of a new file together show that the first raster stays.
TEST_F(VorNmoFormTest, ACancelledAnalysisKeepsTheShownRaster) {
  ASSERT_EQ(window->Gather.Traces, 12);
  StartSemblance();
  ASSERT_TRUE(window->SemblanceButton->isChecked());
  const std::string shown = Files.DataFileNames[5];
  const auto written = fs::last_write_time(shown);
  // A different name for the second run, so an output file of the cancelled analysis would be seen
  // under its own name.
  window->SemblanceRasterFileName->setText("SECOND");
  // Installed after the first analysis, which therefore runs to its end. Only the second one is
  // cancelled.
  ScopedRecordingProgress progress;
  progress->cancelAfterPoints = 2;
  StartSemblance();
  EXPECT_EQ(Files.DataFileNames[5], shown);
  EXPECT_EQ(fs::last_write_time(shown), written);
  EXPECT_FALSE(fs::exists(project.rawData() / "SECOND.DAT"));
}

TEST_F(VorNmoFormTest, TypedNamesStayInTheirFolder) {
  // Queued before the click, because the name is asked for while the click is being handled.
  prompter->inputs.push_back("../OUTSIDE");
  window->SaveModel->click();
  EXPECT_TRUE(prompter->sawText("invalid filename: ../OUTSIDE"));
  // The name is taken relative to the raw data folder, so following it would have put the file in
  // the project root.
  EXPECT_FALSE(fs::exists(project.root() / "OUTSIDE.VEL"));
  prompter->inputs.push_back("LINE");
  window->SaveModelStart->click();
  EXPECT_TRUE(fs::exists(project.root() / "ASCII" / "LINE.DEPTH_VRMS"));
}

// Fills the model to its limit and then clicks into the analysis image. The pick must be refused
// with a message and leave the model unchanged.
TEST_F(VorNmoFormTest, AFullPickTableRefusesTheNextPick) {
  StartSemblance();
  // The click position below is computed with this map, so the test stops here if there is none.
  ASSERT_TRUE(window->AnalysisMap.Valid);
  std::vector<TVelocityPick> picks;
  // Times and velocities both rise with k, so no two picks coincide.
  for (int k = 1; k <= kMaxVelocityPicks; ++k) picks.push_back({0.01 * k, 0.1 + 0.0001 * k});
  TNmoModel m;
  ModelFromVelocityPicks(picks, false, TNmoUnits{}, m);
  StoreNmoModel(m);
  // Each pick takes two rows and one more is added. The one-layer models in this file have 2 * 1 +
  // 1 = 3 rows in the same way.
  ASSERT_EQ(VelocityModels.Vel1DCount, 2 * kMaxVelocityPicks + 1);
  prompter->shown.clear();
  // A copy of the array, not a reference, so a change made by the click would show in the
  // comparison.
  const TVelocityModelArray before = VelocityModels.Vel1DTimes;
  // Velocity 0.12 lies inside the analysed range from 0.06 to 0.16, and time 40 inside the
  // recorded time of the gather, so the click lands on the raster.
  QTest::mouseClick(window->AnalysisImage, Qt::LeftButton, {}, window->AnalysisMap.ToPixel(0.12, 40).toPoint());
  EXPECT_TRUE(prompter->sawText("max. number of layers reached"));
  EXPECT_EQ(VelocityModels.Vel1DCount, 2 * kMaxVelocityPicks + 1);
  EXPECT_EQ(VelocityModels.Vel1DTimes, before);
}

TEST_F(VorNmoFormTest, ShowingATwoDModelKeepsUnsavedEdits) {
  // Two saved 1D models, and an edit of the current one not saved.
  for (const char* name : {"A.VEL", "B.VEL"}) {
    TNmoModel m;
    m.Count = 3;
    // Element 0 is not a row. The rows start at index 1 with depth 0, followed by depth 1, and the
    // velocity is the same throughout.
    m.Depths = {0, 0, 1, 1, 1};
    m.Velocities = {0, 0.1f, 0.1f, 0.1f, 0.1f};
    int32_t count = m.Count;
    ASSERT_TRUE(WriteVelocityFile1D((project.rawData() / name).string(), "t", m.Velocities, m.Depths, "l", count,
                                    name[0] == 'A' ? 0.0f : 10.0f, 0, false));
  }
  // Changes the current model in memory only. The value 0.077 occurs in neither saved file, so it
  // can be recognised later.
  TNmoModel edited = CurrentNmoModel();
  edited.Velocities[1] = 0.077f;
  StoreNmoModel(edited);
  window->TabControl2->setCurrentIndex(5);
  // One answer with two files, as in a multiple selection. The name LINE answers the prompt that
  // follows.
  chooser->answers.push_back({(project.rawData() / "A.VEL").string(), (project.rawData() / "B.VEL").string()});
  prompter->inputs.push_back("LINE");
  // Has to be set before saving, since the core file LINE.COR is written by the same click.
  window->GenerateCoreFile->setChecked(true);
  window->TwoDModelSave->click();
  EXPECT_TRUE(fs::exists(project.rawData() / "LINE.2DM"));
  EXPECT_TRUE(fs::exists(project.root() / "ASCII" / "LINE.COR"));
  // Both saved models hold 0.1, so a model file left as the current model would show here.
  EXPECT_FLOAT_EQ(VelocityModels.Vel1DVelocities[1], 0.077f);
  EXPECT_EQ(Files.DataFileNames[1], "") << "the section does not become the primary profile";
}

// Models at 0 and 10 m: the range is the widened extent, the section is drawn
// over it, and "show" draws the range typed in the four edits.
TEST_F(VorNmoFormTest, TheTwoDModelIsShownOverItsExtentOrTheTypedRange) {
  for (const char* name : {"A.VEL", "B.VEL"}) {
    TNmoModel m;
    m.Count = 3;
    m.Depths = {0, 0, 1, 1, 1};
    const float v = name[0] == 'A' ? 0.1f : 0.2f;
    m.Velocities = {0, v, v, v, v};
    int32_t count = m.Count;
    ASSERT_TRUE(WriteVelocityFile1D((project.rawData() / name).string(), "t", m.Velocities, m.Depths, "l", count,
                                    name[0] == 'A' ? 0.0f : 10.0f, 0, false));
  }
  window->TabControl2->setCurrentIndex(5);
  chooser->answers.push_back({(project.rawData() / "A.VEL").string(), (project.rawData() / "B.VEL").string()});
  prompter->inputs.push_back("LINE");
  window->TwoDModelSave->click();
  EXPECT_FALSE(prompter->sawText("traceincrement <= 0"));
  // The right end is 10 plus a tenth, 11, and the left end lies a tenth of that below 0, at -1.1.
  // The depth 1 grows to 1.1 in the same way, while the top stays at 0.
  EXPECT_EQ(window->TwoDMinDistEdit->text(), "-1.1");
  EXPECT_EQ(window->TwoDMaxDistEdit->text(), "11");
  EXPECT_EQ(window->TwoDMinDepthEdit->text(), "0");
  EXPECT_EQ(window->TwoDMaxDepthEdit->text(), "1.1");
  ASSERT_TRUE(window->AnalysisMap.Valid);
  const std::string section = Files.DataFileNames[5];
  EXPECT_EQ(fs::path(section).filename(), "DUMMYDAT.DAT");
  EXPECT_TRUE(window->AnalysisImageInfo->text().startsWith("DUMMYDAT.DAT / traces: 256 / samples: "))
      << window->AnalysisImageInfo->text().toStdString();
  // Starts as true, so the check below passes only if the call clears it. The call also loads the
  // header into Profile, which is read next.
  bool failed = true;
  OpenProfileHeader(failed, section, 5);
  ASSERT_FALSE(failed);
  EXPECT_FLOAT_EQ(float(Profile.StartX), -1.1f);

  // Only the distance range is typed. The depth edits keep the values set by the save.
  window->TwoDMinDistEdit->setText("2");
  window->TwoDMaxDistEdit->setText("4");
  window->TwoDRasterFileEdit->setText("PART");
  window->TwoDModelShow->click();
  OpenProfileHeader(failed, (project.rawData() / "PART.DAT").string(), 5);
  ASSERT_FALSE(failed);
  EXPECT_EQ(Profile.NumberOfTraces, 256);
  EXPECT_FLOAT_EQ(float(Profile.StartX), 2.0f);
  // 256 traces from 2 to 4 have 255 intervals, hence 2 / 255.
  EXPECT_NEAR(Profile.TraceIncrement, 2.0 / 255, 1e-6);

  // Loading the list sets the range from the models again.
  chooser->answers.push_back({(project.rawData() / "LINE.2DM").string()});
  // Reads the list written by the save above. The typed range of 2 to 4 must give way to the
  // extent of the models.
  window->TwoDModelLoad->click();
  EXPECT_EQ(window->TwoDMinDistEdit->text(), "-1.1");
  EXPECT_EQ(window->TwoDMaxDistEdit->text(), "11");
}

}  // namespace

namespace {

// Neighbouring ensembles by name; one with another number of samples is skipped.
TEST_F(VorNmoFormTest, ConstantVelocityStackOfTheNeighbours) {
  // A and Z sort before and after GATHER. H sorts between GATHER and Z but has 80 samples instead
  // of 120, so it must be left out.
  for (const auto& [name, samples] : {std::pair<const char*, int>{"A", 120}, {"H", 80}, {"Z", 120}}) {
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = 12;
    o.sampleCount = samples;
    o.sample = [](int, int i) { return float(i % 7); };
    const fs::path file = project.WriteRawTraces(name, o);
    // The header name has to follow each new file, otherwise the parameters would be written under
    // the name of the previous one.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(file.string());
    WriteParameterFile(false);
  }
  // Set before the analysis starts. It asks for 4, but only three ensembles fit.
  window->CVSEnsembles->setValue(4);
  window->TabControl2->setCurrentIndex(4);
  window->MinVelocity1->setText("0.06");
  window->MaxVelocity1->setText("0.16");
  window->VelocityIncrement->setText("0.01");
  window->StartAnalysis->click();
  ASSERT_TRUE(window->CVStackButton->isChecked());
  const std::vector<std::string> list = window->CollectNeighbourEnsembles();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(fs::path(list[0]).filename(), "A.DAT");
  EXPECT_EQ(fs::path(list[1]).filename(), "GATHER.DAT");
  EXPECT_EQ(fs::path(list[2]).filename(), "Z.DAT");
  // 11 trial velocities of 3 ensembles each.
  EXPECT_EQ(fs::file_size(project.root() / "DUMMYDA0.DAT"), size_t(33) * size_t(TraceRecordSizeFor(1, 120)));

  // The stack traces of the same neighbours, one each.
  window->stacktracesAdjacentCMPS->trigger();
  ASSERT_TRUE(window->stacktracesAdjacentCMPS->isChecked());
  EXPECT_EQ(fs::file_size(project.root() / "DUMMYDA1.DAT"), size_t(3) * size_t(TraceRecordSizeFor(3, 120)));
}

}  // namespace

namespace {

// The 2D window's entry: the ensembles are stepped with "next" and "back",
// each asking for its model file once a model is set.
TEST_F(VorNmoFormTest, EnsemblesFromTheTwoDWindow) {
  for (const char* name : {"CMP_0001", "CMP_0002"}) {
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    // Six traces instead of the 12 of the fixture's gather, so the trace count shows which data
    // the window holds.
    o.traceCount = 6;
    o.sampleCount = 120;
    const fs::path file = project.WriteRawTraces(name, o);
    // The character at index 7 is the last digit of the name, which gives the positions 10 and 20.
    // It is set before the parameter file is written, so each header gets its own value.
    Profile.ShotPosition = name[7] == '1' ? 10.0f : 20.0f;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(file.string());
    WriteParameterFile(false);
  }
  TNmoModel m;
  m.Count = 3;
  m.Depths = {0, 0, 4, 4, 4};
  m.Velocities = {0, 0.11f, 0.11f, 0.11f, 0.11f};
  int32_t count = m.Count;
  ASSERT_TRUE(WriteVelocityFile1D((project.rawData() / "CMP_0002.VEL").string(), "t", m.Velocities, m.Depths, "l",
                                  count, 20, 0, false));
  bool closed = false;
  Plot.PlotScale = 3;  // the 2D window's options come along
  // The checks below still go through the fixture's window pointer, so this second call must serve
  // the window that is already open.
  ShowVorNmoForm(nullptr, {"CMP_0001", "CMP_0002"}, [&] { closed = true; });
  EXPECT_TRUE(window->NextCMP->isEnabled());
  EXPECT_EQ(window->Gather.Traces, 6);
  EXPECT_EQ(Files.VelocityFileName, "CMP_0001");
  EXPECT_EQ(window->ShotPositionEdit->text(), "10");
  window->LastCMP->click();  // at the first: nothing
  EXPECT_EQ(window->EnsembleIndex, 1);
  // Cleared so that the question about the model file can only come from the step to the second
  // ensemble.
  prompter->shown.clear();
  window->NextCMP->click();
  EXPECT_EQ(window->EnsembleIndex, 2);
  EXPECT_TRUE(prompter->sawText("do you wish to load the corresponding model file"));
  // The value 0.11 comes from CMP_0002.VEL, so the question was not only shown but the file was
  // also loaded.
  EXPECT_FLOAT_EQ(VelocityModels.Vel1DVelocities[1], 0.11f);
  EXPECT_EQ(window->ShotPositionEdit->text(), "20");
  EXPECT_FLOAT_EQ(Plot.PlotScale, 3.0f);
  // Closing calls the function passed at opening, which sets a local variable of this test, so it
  // has to happen before the test returns.
  window->close();
  EXPECT_TRUE(closed);
}

}  // namespace
