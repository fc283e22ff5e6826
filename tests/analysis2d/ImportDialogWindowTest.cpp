// The import dialog reached from the 2D window: a conversion chosen in its
// controls ends with the profiles in the project and the last one shown here;
// a file named at start is converted as the dialog is shown.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisModuleWindows.h"
#include "core/HeaderRecord.h"
#include "core/ProjectFolders.h"
#include "import/DataImportWindow.h"
#include "import/ImportReport.h"
#include "platform/Paths.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/StartupState.h"
#include "support/ImportFixtures.h"
#include "support/Requirements.h"
#include "support/UnprocessedImport.h"

namespace fs = std::filesystem;

namespace {

// The sample's extension is not SGY, so the test that uses it copies it under .SGY names before
// choosing it.
const fs::path kSegySample = fs::path(VORLEN_SAMPLES_DIR) / "segy" / "ld0042_file_00018.sgy_first_trace";

// The tests act on the dialog's own controls and then look at the global state, the project folder
// and the 2D window. File choices are answered by chooser_, and messages are collected by
// prompter_ instead of waiting for a user.
class ImportDialogWindowTest : public vtest::AnalysisWindowFixture {
 protected:
  void InstallServices() override {
    // What the main window sets once at start-up.
    Import.ImportCombineMode = "no";
    // These are process-wide globals that the conversion works with, so they are given known
    // values here rather than left as another test set them.
    Profile.FileNameFactor = 1;
    Profile.InputValueScaling = 1;
    Profile.DataFormatCode = 3;
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
    // The tests below read from ROHDATA and save into ASCII without creating those folders
    // themselves.
    CreateProjectFolders(Dirs.ProjectDirectory);
  }
  // Reads the directory anew at each call, so the result follows Dirs.ProjectDirectory if that
  // changes during a test.
  fs::path Project() const { return fs::path(FromStoredName(Dirs.ProjectDirectory)); }

  // Qt emits textActivated only for a user's choice, not for setCurrentText, so the signal is
  // emitted by hand to run the handler. In a box that is not editable, a text missing from the
  // list leaves the old entry chosen, and that old text is what gets emitted.
  static void Pick(QComboBox* box, const char* text) {
    box->setCurrentText(text);
    emit box->textActivated(box->currentText());
  }
  // setText emits textChanged but not textEdited, so a handler listening for typed input would not
  // run without the explicit emit.
  static void Type(QLineEdit* edit, const char* text) {
    edit->setText(text);
    emit edit->textEdited(edit->text());
  }
};

TEST_F(ImportDialogWindowTest, ParallelSegyLinesFromTheImportCommand) {
  VORLEN_REQUIRE_SAMPLE(kSegySample);
  const fs::path input = Project() / "field";
  // copy_file does not create missing folders, so the target folder has to exist first. Both lines
  // are copies of one file and differ only in name, so differences in their geometry come from the
  // dialog's settings.
  fs::create_directories(input);
  fs::copy_file(kSegySample, input / "LINEA.SGY");
  fs::copy_file(kSegySample, input / "LINEB.SGY");

  window_->import1->trigger();
  ASSERT_NE(DataImport, nullptr);
  TDataImport& d = *DataImport;
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.windowTitle(), "Vorlenw dataimport");
  EXPECT_FALSE(d.isModal());

  Pick(d.InputFormatBox, "SEGY");
  Pick(d.FileNameSpecBox, "original name");
  Type(d.FileNameEdit, "");
  Pick(d.DataTypeBox, "const.offset");
  Pick(d.DistDimBox, "METER");
  Pick(d.ProfDirBox, "X");
  Pick(d.ProfConstBox, "Y");
  Type(d.XStartEdit, "0");
  Type(d.XEndEdit, "20");
  Type(d.YStartEdit, "5");
  Type(d.YEndEdit, "5");
  Pick(d.ConvSequBox, "parallel lines");
  // The line distance and the meandering belong to the parallel sequence just picked. The test
  // stops here if they are disabled, since the entries below would then not stand for anything a
  // user could do.
  ASSERT_TRUE(d.LineDistanceEdit->isEnabled());
  ASSERT_TRUE(d.Meandering->isEnabled());
  Type(d.LineDistanceEdit, "2.5");
  d.Meandering->setChecked(true);
  // The answer must be queued before the click, because the file dialog is asked for and the
  // conversion is run inside click().
  Choose({input / "LINEA.SGY", input / "LINEB.SGY"});

  // A scope guard that lives until the end of the test, so the conversion started by the next line
  // runs under it.
  vtest::ScopedUnprocessedImport unprocessed;
  d.StartConversion->click();

  // Turning the traces of a line round is the processing's, not linked here:
  // the second line keeps its trace order.
  for (const auto& s : prompter_->shown) ADD_FAILURE() << "unexpected message: " << s.text;
  EXPECT_FALSE(Import.ImportErrorFlag);
  // One multiple-selection dialog serves both lines; a second request would mean the files were
  // asked for singly.
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].kind, FileDialogKind::OpenMulti);
  const fs::path raw = Project() / "ROHDATA";
  std::vector<fs::path> outputs;
  for (const auto& e : fs::directory_iterator(raw))
    if (e.path().extension() == ".DAT") outputs.push_back(e.path());
  // directory_iterator gives no particular order. Sorting puts LINEA at index 0 and LINEB at index
  // 1, which the checks below rely on.
  std::sort(outputs.begin(), outputs.end());
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[0].filename().string().substr(0, 5), "LINEA");
  EXPECT_EQ(outputs[1].filename().string().substr(0, 5), "LINEB");
  EXPECT_TRUE(fs::exists(raw / "MESSROH.PAR"));

  // The second line lies one line distance beside the first and starts at
  // the end of the first (one trace each: start and end coincide).
  struct Line {
    double startX, startY;
  } lines[2];
  for (int i = 0; i < 2; ++i) {
    // ReadParameterFile fills the global Profile from the header named here, so the start values
    // are copied out before the next pass overwrites them.
    Files.HeaderFileName = HeaderFileNameFromDataName(outputs[size_t(i)].string());
    ReadParameterFile(1, 0, 0);
    lines[i] = {Profile.StartX, Profile.StartY};
  }
  EXPECT_DOUBLE_EQ(lines[0].startX, 0);
  EXPECT_DOUBLE_EQ(lines[0].startY, 5);
  // The typed X range is 0 to 20, so the meandering second line starts at 20. Its Y is the typed 5
  // plus the line distance 2.5, giving 7.5.
  EXPECT_DOUBLE_EQ(lines[1].startX, 20);
  EXPECT_DOUBLE_EQ(lines[1].startY, 7.5);

  // The report is in the dialog's list, the last profile in the 2D window.
  EXPECT_TRUE(d.ListBox1->isVisibleTo(&d));
  // isVisibleTo asks whether the control would show if the dialog did, so the result does not
  // depend on the dialog itself being on screen.
  EXPECT_TRUE(d.ExitListBox1->isVisibleTo(&d));
  QString report;
  for (int i = 0; i < d.ListBox1->count(); ++i) report += d.ListBox1->item(i)->text();
  // The five letters of the name are filled up with underscores to eight characters.
  EXPECT_NE(report.indexOf("LINEA___.DAT"), -1) << report.toStdString();
  EXPECT_NE(report.indexOf("LINEB___.DAT"), -1);
  EXPECT_TRUE(fs::exists(Project() / "IMPORT.REP"));
  // Slot 1 holds one profile, so after two conversions it names the later one.
  EXPECT_EQ(fs::path(FromStoredName(Files.DataFileNames[1])), outputs[1]);
  EXPECT_FALSE(window_->Image[1]->Picture.isNull());
  EXPECT_TRUE(window_->isEnabled());

  d.ExitListBox1->click();
  EXPECT_FALSE(d.ListBox1->isVisibleTo(&d));
  EXPECT_EQ(d.ListBox1->count(), 0);
}

TEST_F(ImportDialogWindowTest, ANonNumberIsReportedAndStopsTheHandler) {
  window_->import1->trigger();
  TDataImport& d = *DataImport;
  Type(d.XStartEdit, "12,5x");
  // The message is looked for only after both the typing and this choice, so the test does not fix
  // which of the two handlers reports it.
  Pick(d.ConvSequBox, "parallel lines");
  EXPECT_TRUE(prompter_->sawText("'12,5x' is not a valid floating point value (XStart)"));
  d.StartConversion->click();
  // No answer was queued for the chooser; an empty request list shows that the click ended before
  // a file dialog was opened.
  EXPECT_TRUE(chooser_->asked.empty()) << "nothing is chosen while an edit holds no number";
  EXPECT_TRUE(window_->isEnabled());
}

TEST_F(ImportDialogWindowTest, AFileNamedAtStartIsConvertedAsTheDialogShows) {
  const fs::path data = Project() / "data" / "LINE.DZT";
  vtest::DztRecipe recipe;
  recipe.scans = 12;
  vtest::WriteBytes(data, vtest::BuildDzt(recipe));
  // Has to be set before OpenStartFile, which acts on it together with StartFileArgument. Closing
  // the dialog puts it back to 0, as checked at the end.
  Import.DirectImportFormat = 1;
  window_->StartFileArgument = data.string();
  window_->OpenStartFile();
  ASSERT_NE(DataImport, nullptr);
  TDataImport& d = *DataImport;
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(d.isModal()) << "the dialog left open locks no other window out";
  // The output is expected in a ROHDATA folder beside the input file, not in the one
  // InstallServices created. LINE is filled up with four underscores.
  EXPECT_TRUE(fs::exists(data.parent_path() / "ROHDATA" / "LINE____.DAT"));
  EXPECT_EQ(Profile.NumberOfTraces, 12);
  EXPECT_FALSE(window_->Image[1]->Picture.isNull());
  EXPECT_TRUE(window_->isEnabled());

  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, so an event on the stack is fine and
  // the result can be checked on the next line. The move goes to the panel, not to the dialog
  // itself.
  QCoreApplication::sendEvent(d.ControlPanel, &move);
  EXPECT_FALSE(d.isVisible()) << "the first mouse move closes the dialog";
  EXPECT_EQ(Import.DirectImportFormat, 0);
}

// "save as" under the report list: the report copied under the name chosen
// in the project's ASCII folder, its first line the date of the copy; then
// the list closes.
TEST_F(ImportDialogWindowTest, SaveAsUnderTheReportListCopiesTheReport) {
  const fs::path data = Project() / "field" / "LINE.DZT";
  vtest::DztRecipe recipe;
  recipe.scans = 7;
  vtest::WriteBytes(data, vtest::BuildDzt(recipe));
  window_->import1->trigger();
  ASSERT_NE(DataImport, nullptr);
  TDataImport& d = *DataImport;
  Pick(d.InputFormatBox, "RADAN");
  Pick(d.FileNameSpecBox, "original name");
  Pick(d.DataTypeBox, "const.offset");
  Pick(d.DistDimBox, "METER");
  Pick(d.ProfDirBox, "X");
  Pick(d.ProfConstBox, "Y");
  Type(d.XStartEdit, "0");
  // Seven scans have six gaps, so a range of 0 to 6 gives a trace spacing of 1.
  Type(d.XEndEdit, "6");
  Pick(d.ConvSequBox, "no");
  Choose({data});
  d.StartConversion->click();
  for (const auto& s : prompter_->shown) ADD_FAILURE() << "unexpected message: " << s.text;
  ASSERT_TRUE(d.SaveListBox1->isVisibleTo(&d));

  const fs::path copy = Project() / "ASCII" / "RUN.TXT";
  Choose({copy});
  d.SaveListBox1->click();
  // The first request was the choice of the input file, so the save dialog is the one at index 1.
  ASSERT_EQ(chooser_->asked.size(), 2u);
  const FileDialogRequest& asked = chooser_->asked[1].request;
  EXPECT_EQ(asked.Filter, "text file(*.txt)|*.txt");
  EXPECT_EQ(asked.DefaultExt, "TXT");
  EXPECT_EQ(asked.InitialFolder, Dirs.ProjectDirectory + "/ASCII/");
  std::ifstream saved(copy, std::ios::binary), report(Project() / "IMPORT.REP", std::ios::binary);
  ASSERT_TRUE(saved.is_open());
  std::string savedLine, reportLine;
  // The first lines are read apart because the copy's carries its own date. This also leaves both
  // streams at line two for the comparison.
  std::getline(saved, savedLine);
  std::getline(report, reportLine);
  EXPECT_EQ(savedLine.rfind("Report for digital converion from ", 0), 0u) << savedLine;
  // Starts at 1 for the title already read. The loop ends with the shorter file, so the minimum of
  // 10 below makes sure that at least nine further lines were compared.
  size_t lines = 1;
  while (std::getline(saved, savedLine) && std::getline(report, reportLine)) {
    EXPECT_EQ(savedLine, reportLine);
    ++lines;
  }
  EXPECT_GE(lines, 10u) << "the title, the empty line and the block of the profile";
  EXPECT_FALSE(d.ListBox1->isVisibleTo(&d));
}

// The 2D face's geometry and processing dialog, counted.
struct QuickGeometryWindows : DataAnalysisModuleWindows {
  int shown = 0;
  // Answering true lets the window go on to the geometry dialog, which the override below replaces
  // with a counter so that nothing opens.
  bool QuickGeometryAvailable() const override { return true; }
  void ShowQuickGeometryProcessing() override { ++shown; }
};

TEST_F(ImportDialogWindowTest, TheTwoDFaceQuickOpenConvertsThroughTheDialog) {
  QuickGeometryWindows windows;
  // The previous object is kept because the registration is global and outlasts this test.
  DataAnalysisModuleWindows* before = SetDataAnalysisModuleWindows(&windows);
  GlobalSettings.Lumox2DMode = true;
  Startup.ApplicationTitle = "vorlen2dlumox";
  // Stands for the format of an earlier import; the file dialog is expected to open with the
  // matching filter, number 4.
  Import.ImportFormat = "RADAN";
  const fs::path data = Project() / "field" / "LINE.DZT";
  vtest::DztRecipe recipe;
  recipe.scans = 9;
  vtest::WriteBytes(data, vtest::BuildDzt(recipe));
  Choose({data});
  // The chooser answers with the same filter it was offered, so the format is still RADAN after
  // the import.
  chooser_->filterIndexAnswers.push_back(4);
  window_->import1->trigger();
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].request.FilterIndex, 4) << "the format opened last";
  ASSERT_NE(DataImport, nullptr);
  EXPECT_FALSE(DataImport->isModal());
  EXPECT_EQ(Import.ImportFormat, "RADAN");
  // Here the profile goes to the project's own ROHDATA although the input lies in the field
  // folder.
  EXPECT_EQ(fs::path(FromStoredName(Files.DataFileNames[1])).parent_path(), Project() / "ROHDATA");
  EXPECT_EQ(Profile.NumberOfTraces, 9);
  EXPECT_FALSE(window_->Image[1]->Picture.isNull());
  EXPECT_EQ(windows.shown, 1) << "then the geometry and processing dialog";
  for (const auto& s : prompter_->shown) ADD_FAILURE() << "unexpected message: " << s.text;
  // The local object must be unregistered before it goes out of scope, or the global pointer would
  // refer to a destroyed object.
  SetDataAnalysisModuleWindows(before);
}

}  // namespace
