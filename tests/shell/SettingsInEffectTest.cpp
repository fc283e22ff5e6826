// Settings of the global settings dialog take effect where the program uses
// them: set in the dialog of the started program, seen in the window that
// reads them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPalette>
#include <QToolButton>
#include <QSpinBox>
#include <filesystem>
#include <fstream>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "shell/GlobalSettingsForm.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/RawLineFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/CoreState.h"
#include "state/GlobalSettings.h"
#include "state/RayRunState.h"
#include "state/TravelTimeState.h"
#include "support/ProfileFixture.h"
#include "velocity/VorNmoForm.h"

namespace {

namespace fs = std::filesystem;

// Each test builds its own ProgramComposition from Start(), opens the window under test through
// the main window's handlers and changes settings through the widgets of the form that
// OpenSettings returns. The checks then read the window's widgets or the global state, so they
// cover the whole way from dialog to use. The folders come from ShellTest and are empty at the
// start, so a program begins without a settings file.
class SettingsInEffectTest : public ShellTest {
 protected:
  // Also sets the title in the global Startup, so it has to run before the program is composed;
  // passing its result to the constructor ensures that.
  ProgramStart Start() const {
    Startup.ApplicationTitle = kFullTitle;
    return {programDir().string(), settingsDir().string(), {}};
  }
  // The form is reached through a global pointer that is read after the menu handler has run, so a
  // program must exist first.
  static TGlobalSettingsForm& OpenSettings(ProgramComposition& program) {
    program.MainWindow().globalsettings1Click();
    return *GlobalSettingsForm;
  }
};

TEST_F(SettingsInEffectTest, AutomaticCoreLoadingShowsTheCoresOfTheOpenedLine) {
  ProgramComposition program(Start());
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  const fs::path line = WriteRawLine(
      project, "LINE", {.traces = 30, .samples = 50, .sample = [](int, int) { return 0.0f; }, .formatCode = 2});
  fs::create_directories(project.root() / "ASCII");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // line is opened. It shares the base name LINE with the raw file, which is how the two are
  // matched.
  std::ofstream(project.root() / "ASCII" / "LINE.COR", std::ios::binary) << "CORE B1\r\n20 0 0\r\n3 2 0 0 0.1\r\n";

  program.MainWindow().N2Ddataanalysis1Click();
  TDataAnalysis& w = program.DataAnalysisWindow();
  // The answer is queued before the trigger because the action asks for its file while it runs.
  // Each call has its own chooser, so no answer is left for the next one.
  const auto open = [&] {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({line.string()});
    w.rohdata1->trigger();
  };
  open();
  EXPECT_FALSE(w.Coredata1->isChecked()) << "without \"autom.load\" no cores come with the line";

  OpenSettings(program).CoreAutoLoad->setChecked(true);
  open();
  EXPECT_TRUE(w.Coredata1->isChecked());
  EXPECT_TRUE(Cores.CoreFileName.ends_with("/LINE.COR")) << Cores.CoreFileName;
  // isEnabledTo ignores the state of HyperbelPanel itself and looks only at what lies below it.
  EXPECT_TRUE(w.CoreAdaptation->isEnabledTo(w.HyperbelPanel));

  // A line without a core file of its name shows none.
  fs::remove(project.root() / "ASCII" / "LINE.COR");
  // Automatic loading is still on here, so the cleared check mark comes from the missing file.
  open();
  EXPECT_FALSE(w.Coredata1->isChecked());
}

TEST_F(SettingsInEffectTest, CmpScalesShapeTheCmpWindowAndUpdateItWhenAsked) {
  ProgramComposition program(Start());
  program.MainWindow().CMPvelocityanalysis1Click();
  TVorNmoForm* cmp = VorNmoForm();
  ASSERT_NE(cmp, nullptr);
  cmp->resize(1200, 700);
  cmp->show();
  cmp->TabControl2->setCurrentIndex(1);  // the analysis image beside the gather
  cmp->Reset1->trigger();
  // Pending layout events must run before the widths mean anything.
  QApplication::processEvents();
  EXPECT_NEAR(cmp->AnalysisImage->width(), cmp->DataImage1->width(), 2);

  TGlobalSettingsForm& settings = OpenSettings(program);
  settings.CMPAnalysisFactor->setValue(300);
  EXPECT_EQ(GlobalSettings.CMPAnalysisFactor, 300);
  EXPECT_NEAR(cmp->AnalysisImage->width(), cmp->DataImage1->width(), 2) << "without \"update\" the window waits";

  settings.CMPUpdate->setChecked(true);
  // This change also brings in the 300 stored earlier, and the 50 leaves the ratio at 3 to 1: of
  // 1000 shared pixels the gather would get 250 and the analysis 750. One pixel moved between them
  // shifts the compared difference by 4, hence that tolerance.
  settings.CMPNMOEnsemblesFactor->setValue(50);
  EXPECT_EQ(GlobalSettings.CMPNMOEnsemblesFactor, 50);
  // The gather keeps a quarter of its width at 300 per cent.
  EXPECT_NEAR(cmp->AnalysisImage->width(), 3 * cmp->DataImage1->width(), 4);
}

// The two boxes write to different state objects, RayRuns and TravelTime.
TEST_F(SettingsInEffectTest, DiscriminationBoxesAreTheTravelTimeSortSettings) {
  ProgramComposition program(Start());
  TGlobalSettingsForm& settings = OpenSettings(program);
  EXPECT_TRUE(settings.ModUseShotForTravelTimeDiscrimation->isChecked());
  settings.ModUseShotForTravelTimeDiscrimation->setChecked(false);
  EXPECT_FALSE(RayRuns.ModUseShotForTravelTimeDiscrimation);
  settings.ModUseCodeForTravelTimeDiscrimation->setChecked(true);
  EXPECT_TRUE(TravelTime.UseCodeForDiscrimination);
}

TEST_F(SettingsInEffectTest, PickColourReachesTheOpenTwoDWindowUnlessCodesColourThePicks) {
  ProgramComposition program(Start());
  program.MainWindow().N2Ddataanalysis1Click();
  TDataAnalysis& w = program.DataAnalysisWindow();
  const auto shown = [&] { return w.PickColorPanel->palette().color(QPalette::ButtonText); };
  TGlobalSettingsForm& settings = OpenSettings(program);
  int32_t chosen = 0x00FF00;
  // chosen is captured by reference, so assigning it later changes what the next click picks.
  settings.ColorDialog1 = [&](int32_t& color) {
    color = chosen;
    return true;
  };
  settings.PickColorPanel->click();
  EXPECT_EQ(shown(), QColor(0, 255, 0));

  // With the pick code choosing the colour, the window keeps the code's colour.
  w.PickUseCodeBox->click();
  ASSERT_TRUE(GlobalSettings.PickUseCode);
  // Taken before the second choice, so the last check can tell a kept colour from a replaced one,
  // while the setting itself still changes.
  const QColor ofCode = shown();
  chosen = 0xFF0000;
  settings.PickColorPanel->click();
  EXPECT_EQ(GlobalSettings.PicksColor, 0xFF0000);
  EXPECT_EQ(shown(), ofCode);
}

}  // namespace
