/*
 * Builds the main window under different application titles and checks the face, launchers,
 * settings and closing behaviour that follow. The window reads and writes program-wide globals
 * such as Startup, GlobalSettings, Plot and Dirs, so tests that compare faces or repeat a first
 * activation call ResetProgramState between windows. Messages are read back from prompter_, and a
 * modal dialog is answered by a closer armed before the call that opens it. The modelling window
 * is reached through ModellingFormInstance, and a test that opens one also deletes it or lets its
 * deferred deletion run.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

#include "ModalCloser.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingStatusWindow.h"
#include "import/ConversionDriver.h"
#include "import/DirectConversion.h"
#include "modelling/window/ModellingForm.h"
#include "processing/FilterStepExecutor.h"
#include "traveltime/TravelTimeServices.h"
#include "platform/IniFile.h"
#include "platform/Progress.h"
#include "shell/MainWindow.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/CurrentStep.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class MainWindowTest : public ShellTest {
 protected:
  // The title has to be in Startup before the constructor runs, because the window picks its face
  // from it there. A test that needs particular settings must write them before calling this,
  // since the constructor also reads the settings.
  std::unique_ptr<TVorlenWin> Create(const std::string& title) {
    Startup.ApplicationTitle = title;
    return std::make_unique<TVorlenWin>(programDir().string(), settingsDir().string());
  }
};

// Asks the menu's action, because a QMenu is itself a popup and counts as not visible until it is
// opened. The action's flag is meaningful even when the window was never shown.
bool MenuShown(QMenu* menu) { return menu->menuAction()->isVisible(); }

}  // namespace

// None of these windows is shown, so isVisible would be false for every child. The checks use
// isHidden, which tells whether a widget was hidden explicitly.
TEST_F(MainWindowTest, TheTitleChoosesTheFace) {
  // The temporary window is gone at the end of this statement and only its width is kept, as the
  // measure for the crosshole face. The state is reset afterwards so that nothing this window set
  // reaches the loop.
  const int fullWidth = Create("Vorlen-Win")->width();
  ResetProgramState();
  // The trailing underscore must not change the face, yet it has to survive in the window title.
  for (const char* title : {"Tervala testing", "Tervala testing_"}) {
    SCOPED_TRACE(title);
    ResetProgramState();
    auto win = Create(title);
    EXPECT_TRUE(GlobalSettings.CrossholeMode);
    EXPECT_FALSE(GlobalSettings.CrossholeFromModuleMenu);
    EXPECT_FALSE(GlobalSettings.Lumox2DMode);
    EXPECT_EQ(win->windowTitle().toStdString(), title);
    EXPECT_FALSE(win->Tervala_StartBox->isHidden());
    EXPECT_TRUE(win->VorlenwGroupBox->isHidden());
    EXPECT_TRUE(win->Image1->isHidden() && win->Memo1->isHidden());
    for (QMenu* m : {win->modules, win->Project1, win->global1, win->Help1}) EXPECT_FALSE(MenuShown(m));
    // The division is on integers, so a full width of 901 would require 450 here.
    EXPECT_EQ(win->width(), fullWidth / 2);
    EXPECT_TRUE(Startup.Module2DAvailable);
    EXPECT_FALSE(Startup.ModuleCMPAvailable || Startup.Module3DAvailable || Startup.ModuleModellingAvailable ||
                 Startup.ModuleTravelTimeAvailable);
  }

  ResetProgramState();
  auto lumox = Create("Vorlen2DLumox");
  EXPECT_TRUE(GlobalSettings.Lumox2DMode);
  EXPECT_FALSE(GlobalSettings.CrossholeMode);
  EXPECT_EQ(lumox->windowTitle(), "Vorlen2DLumox");
  EXPECT_TRUE(lumox->VorlenwGroupBox->isHidden() && lumox->Memo1->isHidden());
  EXPECT_TRUE(lumox->Tervala_StartBox->isHidden());
  EXPECT_FALSE(MenuShown(lumox->global1));
  EXPECT_EQ(Startup.HelpFile, (programDir() / "Vorlen2DLumox.CHM").string());
  EXPECT_FALSE(Startup.ModuleTravelTimeAvailable);

  ResetProgramState();
  auto full = Create("Vorlen-Win");
  EXPECT_FALSE(GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode);
  EXPECT_EQ(full->windowTitle(), "Vorlen-Win");
  EXPECT_TRUE(full->Tervala_StartBox->isHidden());
  // The same four menus that the crosshole face hides must be shown again, which ties the hiding
  // to the title and not to anything left by the earlier windows.
  for (QMenu* m : {full->modules, full->Project1, full->global1, full->Help1}) EXPECT_TRUE(MenuShown(m));
  EXPECT_TRUE(Startup.ModuleModellingAvailable);
}

TEST_F(MainWindowTest, ModulesNotInThisBuildSaySo) {
  auto win = Create("Vorlen-Win");
  for (QAction* a : {win->printer1, win->N3Ddatainterpretation1, win->ProjectDir1, win->info1, win->Textfont1,
                     win->globalsettings1, win->About1, win->Content1,
                     win->N2Ddataanalysis1, win->tervalatesting1, win->traveltimeanalysis1,
                     win->CMPvelocityanalysis1})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_TRUE(win->Button2Ddataanalysis->isEnabled());
  EXPECT_TRUE(win->ButtonTravelTimeAnalysis->isEnabled());
  EXPECT_TRUE(win->ButtonCMPVelAnalysis->isEnabled());

  // No 2D window exists in this test. The pressed launcher alone has to make the crosshole item
  // refuse with a message.
  win->Button2Ddataanalysis->setChecked(true);
  win->tervalatesting1Click();
  EXPECT_TRUE(prompter_->sawText("2D-datanalysis menu must be first closed"));
  prompter_->clear();
  win->info1Click();
  // Stops the test here if the count is wrong, because the next line indexes the first message.
  // The list was cleared just before, so the one entry must come from info1Click.
  ASSERT_EQ(prompter_->shown.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
  // figure that follows varies from run to run and is left unchecked.
  EXPECT_EQ(prompter_->shown[0].text.rfind("used memory: ", 0), 0u);
}

TEST_F(MainWindowTest, CreationReadsTheSettingsAndClosingWritesThem) {
  // The second section is one the test never changes afterwards. It is there to show that saving
  // keeps entries already in the file.
  WriteSettings("[plot options]\r\nvelocity=0.2\r\n[User Notes]\r\nremark=kept\r\n");
  auto win = Create("Vorlen-Win");
  EXPECT_FLOAT_EQ(Plot.MediumVelocity, 0.2f);
  // Changing the value after loading proves that closing writes the live setting and does not
  // merely leave the old text in place.
  Plot.MediumVelocity = 0.3f;
  bool closed = false;
  win->OnClosed = [&] { closed = true; };
  win->show();
  win->close();
  EXPECT_TRUE(closed);
  IniFile saved;
  ASSERT_TRUE(saved.Load(settingsFile()));
  // The float nearest to 0.3 is about 0.300000012, so this also requires the number to be saved in
  // its short form.
  EXPECT_EQ(saved.ReadString("plot options", "velocity"), "0.3");
  EXPECT_EQ(saved.ReadString("user notes", "remark"), "kept");
}

TEST_F(MainWindowTest, TheLauncherShowsTheTwoDWindow) {
  auto win = Create("Vorlen-Win");
  // Declared after the main window and therefore destroyed before it, which matters because the
  // callback set below uses a button of that window. The launcher is not handed this object and
  // still has to show it.
  TDataAnalysis analysis;
  win->N2Ddataanalysis1Click();
  EXPECT_TRUE(analysis.isVisible());
  EXPECT_TRUE(win->Button2Ddataanalysis->isChecked());
  // The test supplies the release of the launcher itself through this hook, so the last check
  // covers the hook being called on close.
  analysis.OnFormClosed = [&] { win->Button2Ddataanalysis->setChecked(false); };
  analysis.close();
  EXPECT_FALSE(win->Button2Ddataanalysis->isChecked());
}

TEST_F(MainWindowTest, TheModellingLauncherOpensTheModellingWindow) {
  auto win = Create("Vorlen-Win");
  EXPECT_TRUE(win->ButtonModelling->isEnabled());
  win->modelling1Click();
  TModellingForm* form = ModellingFormInstance();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), "model generation/modelling");
  win->modelling1Click();
  EXPECT_EQ(ModellingFormInstance(), form);  // one window, shown again
  // Deleting the form must also clear the instance pointer. Otherwise a later launch would be
  // given a dangling window.
  delete form;
  EXPECT_EQ(ModellingFormInstance(), nullptr);
}

// The launcher stays pressed while the window is open; closing the window
// releases it, and the next click opens a new window.
TEST_F(MainWindowTest, ClosingTheModellingWindowReleasesItsLauncher) {
  auto win = Create("Vorlen-Win");
  // Goes through the button, so its checked state toggles as it does for a user. Calling
  // modelling1Click directly would skip that toggle.
  win->ButtonModelling->click();
  TModellingForm* form = ModellingFormInstance();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(win->ButtonModelling->isChecked());
  form->close();
  EXPECT_FALSE(win->ButtonModelling->isChecked());
  // Closing only schedules the deletion, and no event loop runs here to carry it out. Sending the
  // deferred deletes by hand makes the instance go away before the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ModellingFormInstance(), nullptr);
  win->ButtonModelling->click();
  ASSERT_NE(ModellingFormInstance(), nullptr);
  EXPECT_TRUE(win->ButtonModelling->isChecked());
  delete ModellingFormInstance();
}

TEST_F(MainWindowTest, TheTravelTimeWindowHandsItsStartModelSettingsToTheModellingWindow) {
  auto win = Create("Vorlen-Win");
  TModellingWindowPresets presets;
  presets.WaveTypeText = "seismic(elastic)";
  presets.Topography = true;
  presets.Altitude = true;
  presets.AltitudeReferenceText = "412.5";
  // Calls the service directly, so no travel-time window is needed. The checks below then read the
  // form's widgets, which shows that the presets reached the controls themselves.
  CurrentTravelTimeServices().ShowModellingWindow(win.get(), &presets);
  TModellingForm* form = ModellingFormInstance();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->WaveTypeBox->currentText(), "seismic(elastic)");
  EXPECT_TRUE(form->TopographyBox->isChecked());
  EXPECT_TRUE(form->AltitudeBox->isChecked());
  EXPECT_EQ(form->AltitudeReferenceEdit->text(), "412.5");
  delete form;
}

TEST_F(MainWindowTest, FirstActivationOfTheFullFace) {
  auto win = Create("Vorlen-Win");
  TDataAnalysis analysis;
  // The test writes neither this file nor its header. The header message expected below therefore
  // shows that the argument got as far as the import.
  win->FirstArgument = (programDir() / "LINE1.dt1").string();
  analysis.StartFileArgument = win->FirstArgument;
  win->FormActivate();
  // Shown in front but not modal: the windows it opens take input.
  EXPECT_TRUE(analysis.isVisible());
  EXPECT_EQ(analysis.windowModality(), Qt::NonModal);
  EXPECT_TRUE(prompter_->sawText(
      "PulseEkko headerfile not found - headervalues may be wrong if continuing import"));
  EXPECT_FALSE(Startup.FirstActivationPending);
  EXPECT_TRUE(Plot.PlotDewow && Plot.PlotEnergyDecay);
  EXPECT_FLOAT_EQ(Plot.PlotDewowWindow, 2);
  prompter_->clear();
  win->FormActivate();
  EXPECT_TRUE(prompter_->shown.empty()) << "later activations do nothing";

  // Without an argument the project directory is asked for.
  ResetProgramState();
  // The reset before this makes the first activation pending again. Without it FormActivate would
  // do nothing, as the check above has just shown.
  auto second = Create("Vorlen-Win");
  QString dialogTitle;
  // Must be armed before FormActivate, because the modal dialog holds that call until something
  // closes it. The closer stores the dialog's title in the variable passed here.
  CloseNextModalWindow(dialogTitle);
  second->FormActivate();
  EXPECT_EQ(dialogTitle, "project directory");
  EXPECT_FALSE(Startup.FirstActivationPending);

  // A file the start table does not know is named before the project is asked for.
  ResetProgramState();
  prompter_->clear();
  auto third = Create("Vorlen-Win");
  third->FirstArgument = (programDir() / "photo.jpeg").string();
  // Without this the title caught in the previous part would satisfy the last check even if no
  // dialog appeared.
  dialogTitle.clear();
  CloseNextModalWindow(dialogTitle);
  third->FormActivate();
  EXPECT_TRUE(prompter_->sawText("unknown format of start file " + third->FirstArgument));
  EXPECT_EQ(dialogTitle, "project directory");
}

TEST_F(MainWindowTest, FirstActivationOfTheTwoDFaceMakesTheProjectFolders) {
  auto win = Create("Vorlen2DLumox");
  // A wrong directory is set first, so the check passes only if the activation replaces it with
  // the program directory.
  Dirs.ProjectDirectory = "/elsewhere";
  win->FormActivate();
  EXPECT_EQ(Dirs.ProjectDirectory, programDir().string());
  EXPECT_TRUE(fs::is_directory(programDir() / "PROCDATA"));
  EXPECT_TRUE(fs::is_directory(programDir() / "ROHDATA"));

  // With the folders there, the current directory ends in ROHDATA.
  ResetProgramState();
  auto again = Create("Vorlen2DLumox");
  again->FormActivate();
  // Compares the directories themselves and not their spelling, so a symbolic link in the path
  // does not matter.
  EXPECT_TRUE(fs::equivalent(fs::current_path(), programDir() / "ROHDATA"));
}

TEST_F(MainWindowTest, TwoDFaceWithAProgramFolderItCannotWriteUsesTheDataFolder) {
  // The variable belongs to the whole process, so its value is kept and put back at the end. The
  // checks in between are EXPECTs, which do not leave the test early on failure and so cannot skip
  // the restoring.
  const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", (root_ / "data").string().c_str());
  const fs::path blocked = root_ / "a-file";  // nothing can be made below a file
  std::ofstream(blocked) << "x";
  Startup.ApplicationTitle = "Vorlen2DLumox";
  // Built directly because Create would pass the ordinary program folder.
  TVorlenWin win((blocked / "program").string(), settingsDir().string());
  win.FormActivate();
  const fs::path data = root_ / "data" / "vorlen";
  EXPECT_EQ(Dirs.ProjectDirectory, data.string());
  EXPECT_TRUE(fs::is_directory(data / "ROHDATA"));
  EXPECT_TRUE(fs::is_directory(data / "PROCDATA"));
  // A null array means the variable was not set, which differs from set but empty. Only the first
  // case may unset it again.
  if (savedDataHome.isNull())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", savedDataHome);
}

TEST_F(MainWindowTest, CrossholeFaceWaitsForTheStartBox) {
  auto win = Create("Tervala testing");
  win->FormActivate();
  EXPECT_TRUE(prompter_->shown.empty());
  // The activation must not use up the pending flag, since the user has yet to choose in the start
  // box.
  EXPECT_TRUE(Startup.FirstActivationPending);
}

// Closing the main window while a conversion or a processing run waits at a
// progress point of the status window cancels the run as its Cancel button
// would: the run ends with what it has written, then the window closes.
TEST_F(MainWindowTest, ClosingDuringARunCancelsItBeforeTheWindowCloses) {
  vtest::ProfileFixture project;
  TProcessingStatus status;
  // The status window is a local object, so the previous progress target has to be restored before
  // the test returns.
  Progress* previous = SetProgress(&status);
  // Compares the extension with its case and returns an empty path when nothing matches. file_size
  // then throws on that path, so a run without output fails the test.
  const auto firstFile = [](const fs::path& folder, const std::string& extension) {
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == extension) return e.path();
    return fs::path();
  };
  // Each start is called twice and therefore prepares its own input from the beginning, so that
  // both runs begin alike.
  const struct Case {
    const char* run;
    std::function<void()> start;
    std::function<uintmax_t()> output;  // the size of what the run wrote
  } cases[] = {
      {"conversion",
       [&] {
         project.MakeCurrentProject();
         // Empties the folder so that the second run cannot find the first run's output, and
         // firstFile has no leftover to pick up.
         fs::remove_all(project.rawData());
         fs::create_directories(project.rawData());
         Dirs.ImportDirectory = project.root().string();
         vtest::DztRecipe d;
         d.scans = 200;
         vtest::WriteBytes(project.root() / "LINE.DZT", vtest::BuildDzt(d));
         vtest::SetConversionStartSettings("RADAN");
         SetFormatDefaults();
         Import.FileNameListCount = 1;
         // The list is filled from index 1, so a count of 1 goes with entry 1.
         Import.FileNameList[1] = "LINE.DZT";
         bool error = false;
         ConvertImportFiles(true, 1048576, error, 1);
       },
       [&] { return fs::file_size(firstFile(project.rawData(), ".DAT")); }},
      {"processing run",
       [&] {
         project.MakeCurrentProject();
         vtest::TraceFileOptions o;
         o.formatCode = 3;
         o.traceCount = 500;
         o.sampleCount = 8;
         Files.DataFileNames[1] = project.WriteRawTraces("LINE1", o).string();
         Files.HeaderFileName = Files.OutputHeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
         WriteParameterFile(false);
         GlobalSettings.CheckDiskSpaceSetting = 0;
         CurrentStep.CurStepName = "absolute";
         CurrentStep.ProcessingLabelNumber = 1;
         bool error = false, handled = false, ownScale = false;
         ExecuteFilterStep(error, Flags.CancelFlag, handled, TStepImages{}, ownScale, true, true);
       },
       [&] { return fs::file_size(project.procData() / "LINE1.01T"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    auto win = Create("Vorlen");
    Startup.FirstActivationPending = false;  // no start dialog in the way
    win->show();
    bool closed = false;
    win->OnClosed = [&] { closed = true; };
    // What a click on Cancel at the run's first progress point leaves.
    QTimer::singleShot(0, &status, [&] { status.CancelButtonClick(); });
    // The zero timer fires only once events are processed, which first happens inside the run at a
    // progress point. That puts the cancel in the middle of the run and not before it.
    c.start();
    // The size left by the cancelled run is the yardstick for the second run. It must be above
    // zero, so that equal sizes cannot mean that neither run wrote anything.
    const uintmax_t cancelled = c.output();
    EXPECT_GT(cancelled, 0u);
    // The close arrives at that point instead.
    QTimer::singleShot(0, win.get(), [&] { win->close(); });
    c.start();
    EXPECT_FALSE(closed) << "the run ends first";
    EXPECT_EQ(c.output(), cancelled);
    // The close is completed after the run has returned, so events must be processed for it to
    // arrive. The wait ends as soon as it does and gives up after 100 rounds of 10 ms, about one
    // second.
    for (int i = 0; i < 100 && !closed; ++i) QTest::qWait(10);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(win->isVisible());
  }
  SetProgress(previous);
}

// The launcher opens the modelling window plain even when the travel-time
// window asked before for a model run that nobody took.
TEST_F(MainWindowTest, TheModellingLauncherClearsAnEarlierStartRequest) {
  auto win = Create("Vorlen-Win");
  // Plants the leftover request directly, without opening a travel-time window.
  GlobalSettings.ModellingStartRequest = 1;
  win->ButtonModelling->click();
  ASSERT_NE(ModellingFormInstance(), nullptr);
  EXPECT_EQ(GlobalSettings.ModellingStartRequest, 0);
  EXPECT_TRUE(prompter_->shown.empty());
  delete ModellingFormInstance();
}

TEST_F(MainWindowTest, TheCrossholeStartBoxCarriesItsCaption) {
  auto win = Create("Tervala testing");
  EXPECT_EQ(win->Tervala_StartBox->title(), "Tervala_StartBox");
}

// Each font item changes its own program font when the dialog is confirmed,
// and nothing when it is cancelled.
TEST_F(MainWindowTest, FontItemsChangeTheirProgramFontOnlyWhenConfirmed) {
  auto win = Create("Vorlen-Win");
  struct Case {
    QAction* item;
    TProgramFont* font;
  } const cases[] = {{win->Textfont1, &ProgramFonts.TextFont},
                     {win->Numberfont1, &ProgramFonts.NumberFont},
                     {win->Symbolfont1, &ProgramFonts.SymbolFont},
                     {win->ReportFont1, &ProgramFonts.ReportFont}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->objectName().toStdString());
    // A copy, not a reference, because the handler may change the font it is compared with.
    const QFont before = c.font->Font;
    // Takes the place of the font dialog, and the result says whether it was confirmed. This one
    // alters the font and still returns false, so the handler must discard what a cancelled dialog
    // left behind.
    win->ChooseFont = [](QFont& font, QColor&) {
      font = QFont("DejaVu Serif", 23);
      return false;
    };
    c.item->trigger();
    EXPECT_EQ(c.font->Font, before);
    win->ChooseFont = [](QFont& font, QColor&) {
      // Bold sets this choice apart from the cancelled one, which had the same family and size.
      font = QFont("DejaVu Serif", 23, QFont::Bold);
      return true;
    };
    c.item->trigger();
    EXPECT_EQ(c.font->Font.family(), "DejaVu Serif");
    EXPECT_EQ(c.font->Font.pointSize(), 23);
    EXPECT_TRUE(c.font->Font.bold());
  }
}
