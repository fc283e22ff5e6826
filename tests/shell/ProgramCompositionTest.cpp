// The program as main builds it: every interface served by its
// implementation, and the windows of a started program taking input.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/AnalysisPicking.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/PickListService.h"
#include "core/ProcessingFlow.h"
#include "import/ConversionDriver.h"
#include "import/DirectConversion.h"
#include "import/DataImportWindow.h"
#include "platform/ServiceSlot.h"
#include "processing/OneDProcessingWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "state/StartupState.h"
#include "support/ImportFixtures.h"
#include "support/ModalAnswers.h"
#include "support/ProfileFixture.h"
#include "velocity/VorNmoForm.h"

namespace fs = std::filesystem;

namespace {

class ProgramCompositionTest : public ShellTest {
 protected:
  ProgramStart Start(const std::string& firstArgument = {}) const {
    Startup.ApplicationTitle = kFullTitle;
    ProgramStart start;
    start.ProgramDirectory = programDir().string();
    start.SettingsDirectory = settingsDir().string();
    start.FirstArgument = firstArgument;
    return start;
  }
};

// Input as a user gives it: through the window system, so a window another
// one locks out does not get it.
QPoint InWindow(QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }
void MoveOver(QWidget* w) { QTest::mouseMove(w->window()->windowHandle(), InWindow(w)); }
void ClickOn(QWidget* w) { QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, InWindow(w)); }

std::vector<std::string> SlotNames(bool Installed) {
  std::vector<std::string> names;
  ForEachServiceSlot([&](ServiceSlotBase& slot) {
    if (slot.Installed() == Installed) names.emplace_back(slot.Name());
  });
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ProgramCompositionTest, EveryInterfaceIsServedByItsImplementation) {
  {
    ProgramComposition program(Start());
    EXPECT_EQ(SlotNames(false), std::vector<std::string>{}) << "slots the composition leaves empty";
    // The slots of every floor are linked into this test.
    const std::vector<std::string> installed = SlotNames(true);
    for (const char* name : {"CommentMarkerService", "DisplayGainServices", "ImportProcessingServices",
                             "ImportGeometryServices", "WholeFileServices", "PickSaveServices", "LineChoiceServices",
                             "CmpVelocityServices", "RayRunServices", "Interpretation3DServices",
                             "DataAnalysisShellServices"})
      EXPECT_NE(std::find(installed.begin(), installed.end(), name), installed.end()) << name;

    // The windows the 2D window's commands open are linked, so none of them is off.
    DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
    EXPECT_TRUE(windows.StepDialogAvailable(TStepDialog::Filter));
    EXPECT_TRUE(windows.StepDialogAvailable(TStepDialog::Trace));
    EXPECT_TRUE(windows.SequenceWindowAvailable());
    EXPECT_TRUE(windows.FileHeaderEditorAvailable());
    EXPECT_TRUE(windows.QuickGeometryAvailable());
    EXPECT_TRUE(windows.ProjectFileHeadersAvailable());
    EXPECT_TRUE(windows.TraceHeaderTableAvailable());
    EXPECT_TRUE(windows.PrintAvailable());
    EXPECT_TRUE(windows.TraceHeaderCoordinatesAvailable());
    EXPECT_TRUE(CurrentAnalysisPicking().Available());
    EXPECT_TRUE(CurrentAnalysisPicking().PickSaveAvailable());
    EXPECT_TRUE(CurrentAnalysisPicking().AutoPickAvailable());
    EXPECT_NE(CurrentPickListService(), nullptr);
    TDataAnalysis& w = program.DataAnalysisWindow();
    for (QAction* a : {w.printer1, w.print1, w.EditFileHeader1, w.TraceHeaderMenu1, w.TraceHeaderTabella1,
                       w.ProjectFileHeaders1, w.SequenceProcessing1, w.N1DFilter1, w.Gain1, w.Pick1})
      EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    const std::vector<QWidget*> buttons = {w.SpeedPick,          w.SpeedButton13, w.SpeedButton14, w.ShowSingleTrace,
                                           w.Options1SpeedButton, w.SavePick,      w.AutoPick};
    for (QWidget* b : buttons)
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  }
  // Nothing installed outlives the program it served.
  EXPECT_EQ(SlotNames(true), std::vector<std::string>{});
}

// The profile a conversion makes of File (format Code): its history and the
// first sample of every trace.
struct Converted {
  std::vector<std::string> history;
  std::vector<float> firstSamples;
};
Converted Convert(const fs::path& File, const char* Format, int32_t Code) {
  vtest::SetConversionStartSettings(Format);
  SetFormatDefaults();
  Dirs.ImportDirectory = File.parent_path().string();
  Import.FileNameListCount = 1;
  Import.FileNameList[1] = File.filename().string();
  bool error = false;
  ConvertImportFiles(true, 1048576, error, Code);
  Converted c;
  if (error || Files.NewDataFileName.empty()) return c;
  const vtest::ReadProfile p = vtest::ReadConvertedProfile(Files.NewDataFileName);
  for (const TProcessingFlowEntry& e : Profile.HeaderProcessingFlow)
    if (e.NameLength > 0) c.history.push_back(e.Name());
  for (const auto& trace : p.data) c.firstSamples.push_back(trace.empty() ? 0 : trace.front());
  return c;
}

// "apply processing flow" at import runs the project's stored flow on the new
// profile, and an ASCII-GEOTOMCG recording always its fixed pair of steps:
// through the flow runner of the program.
TEST_F(ProgramCompositionTest, FlowsAtImportRunThroughTheFlowRunner) {
  ProgramComposition program(Start());
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  const fs::path input = project.root() / "ASCII";
  {
    TProcessingFlow flow{};
    flow[0].SetName("square");
    std::vector<uint8_t> bytes(kFlowBytes);
    PackFlow(flow, bytes.data());
    std::ofstream(project.root() / "importprocessingflow.pfl", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  vtest::DztRecipe dzt;
  dzt.scans = 4;
  dzt.value = [](int k, int, int s) { return int64_t(32768 + (s == 0 ? 3 + k : 0)); };
  vtest::WriteBytes(input / "LINE.DZT", vtest::BuildDzt(dzt));
  // Three traces of five samples at the positions 2, 2.5 and 3, after a text head.
  {
    std::ofstream f(input / "SHOTS.TXT");
    for (int k = 1; k <= 6; ++k) f << "head " << k << "\n";
    f << "a b c 5 d e 3\nskipped\n";
    for (int t = 0; t < 3; ++t)
      for (int i = 0; i < 5; ++i) f << 0.2 * i + 1 << " " << 2.0 + 0.5 * t << " " << (i == 0 ? t + 1 : 0) << "\n";
  }
  struct Case {
    const char* file;
    const char* format;
    int32_t code;
    bool applyFlow;
    std::vector<std::string> history;
  };
  const Case cases[] = {
      {"LINE.DZT", "RADAN", 1, false, {}},
      {"LINE.DZT", "RADAN", 1, true, {"square"}},
      {"SHOTS.TXT", "ASCII-GEOTOMCG", 39, false, {"XY-Exchange", "YFlipProfile"}},
  };
  std::vector<float> plain;
  Import.ImportCheckExistingFiles = false;  // the same recording twice
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.applyFlow ? " with the flow" : ""));
    Import.ApplyProcessingFlow = c.applyFlow;
    const Converted converted = Convert(input / c.file, c.format, c.code);
    EXPECT_EQ(converted.history, c.history);
    EXPECT_EQ(Import.ImportFileProcessed, !c.history.empty());
    ASSERT_FALSE(converted.firstSamples.empty());
    if (c.code == 1 && !c.applyFlow) plain = converted.firstSamples;
    if (c.code == 1 && c.applyFlow) {
      ASSERT_EQ(converted.firstSamples.size(), plain.size());
      for (size_t t = 0; t < plain.size(); ++t) EXPECT_FLOAT_EQ(converted.firstSamples[t], plain[t] * plain[t]);
    }
  }
  Import.ApplyProcessingFlow = false;
  for (const auto& shown : prompter_->shown) ADD_FAILURE() << shown.text;
}

// "printersetup" of the 2D window and of the CMP velocity window opens the
// printer set-up dialog the main window's item opens.
TEST_F(ProgramCompositionTest, PrinterSetupOfTheTwoDAndCmpWindowsIsTheProgramsDialog) {
  ProgramComposition program(Start());
  const auto dialogOf = [](QAction* item) {
    QString caption;
    CloseNextModalWindow(caption);
    item->trigger();
    return caption.toStdString();
  };
  const std::string programs = dialogOf(program.MainWindow().printer1);
  ASSERT_FALSE(programs.empty()) << "the main window's printer set-up";
  EXPECT_EQ(dialogOf(program.DataAnalysisWindow().printer1), programs);
  program.MainWindow().CMPvelocityanalysis1->trigger();
  ASSERT_NE(VorNmoForm(), nullptr);
  EXPECT_EQ(dialogOf(VorNmoForm()->printer1), programs);
  EXPECT_TRUE(prompter_->shown.empty());
}

// The first thing a user does: a recording named on the command line. It is
// converted and shown, and the windows then take input: the import dialog
// left from the conversion closes as the mouse passes over it, and a step
// chosen in the 1D dialog runs and shows its result.
TEST_F(ProgramCompositionTest, ARecordingNamedAtStartLeavesEveryWindowTakingInput) {
  const fs::path data = root_ / "survey" / "LINE.DZT";
  vtest::DztRecipe recipe;
  recipe.scans = 30;
  recipe.value = [](int k, int, int s) { return int64_t(32768 + ((k * 37 + s * 11) % 400 - 200) * 40); };
  vtest::WriteBytes(data, vtest::BuildDzt(recipe));
  ProgramComposition program(Start(data.string()));
  TDataAnalysis& window = program.DataAnalysisWindow();
  TOneDProcessing& filter = program.FilterStepDialog();

  // Each step when the program waits for the user again (played from the
  // event loop, so that a window shown modally would run it in its own),
  // however long the machine takes to get there.
  bool converted = false, importClosed = false, stepChosen = false, done = false;
  std::string result;
  const auto finish = [&] {
    done = true;
    window.close();
  };
  const auto stepRun = [&] {
    WhenWaitingForUser([] { return !Files.DataFileNames[2].empty(); }, [&] {
      result = Files.DataFileNames[2];
      finish();
    });
  };
  const auto stepChoice = [&] {
    WhenWaitingForUser([&] { return filter.isVisible(); }, [&] {
      ClickOn(filter.Button("subtract-mean(dewow)"));
      stepChosen = CurrentStep.CurStepName == "subtract-mean(dewow)";
      if (!stepChosen) return finish();
      stepRun();
      ClickOn(filter.Start);
    });
  };
  const auto importClosing = [&] {
    WhenWaitingForUser([] { return !DataImport->isVisible(); }, [&] {
      importClosed = true;
      stepChoice();
      window.N1DFilter1->trigger();
    });
  };
  WhenWaitingForUser(
      [&] { return window.isVisible() && DataImport && DataImport->isVisible() && !Files.DataFileNames[1].empty(); },
      [&] {
        converted = true;
        importClosing();
        MoveOver(DataImport->ControlPanel);
      });
  program.MainWindow().show();
  RunEventsUntil([&] { return done; });

  EXPECT_TRUE(converted) << "the start file is converted and shown";
  EXPECT_TRUE(importClosed) << "the import dialog closes as the mouse passes over it";
  EXPECT_TRUE(stepChosen) << "the 1D dialog takes the click on its step";
  ASSERT_FALSE(result.empty()) << "the step's result is line 2";
  EXPECT_TRUE(fs::exists(root_ / "survey" / "PROCDATA"));
  EXPECT_NE(result.find("PROCDATA"), std::string::npos) << result;
  for (const auto& shown : prompter_->shown) ADD_FAILURE() << shown.text;
}

}  // namespace
