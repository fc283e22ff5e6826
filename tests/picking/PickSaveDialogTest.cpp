/*
 * Drives the pick save dialog through its real widgets and judges each save by what it leaves
 * behind: visible panels, files in the project folder, messages at the scripted prompter. The
 * fixture writes a profile and fills the global pick list before it opens the dialog, since a save
 * works on that shared state. A typical test clicks a format, fills in the name, sets the check
 * boxes and clicks save. Written files are checked by size, by bytes or by loading them again.
 */
#include "picking/PickSaveDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "ExportTestSupport.h"
#include "picking/PickFiles.h"
#include "picking/PickSaveEntry.h"
#include "platform/FileChooser.h"
#include "platform/RadioGroup.h"
#include "state/DisplaySettings.h"

namespace {

using ptest::ExportTest;
using ptest::FileBytes;
namespace fs = std::filesystem;

class PickSaveDialogTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    data = WriteCoordinateProfile();
    // The arguments are trace, time and code. Two picks carry code 5 and one carries code 6, and
    // the test of the actual code counts on that split.
    TPickRecord a = Pick(1, 10, 5), b = Pick(2, 12, 5), c = Pick(3, 14, 6);
    SetList({a, b, c});
    // The colour given here has to turn up as the list colour in the header after a save.
    ShowPickSaveDialog(0x00FF00);
    dialog = PickSave;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a
    // null dialog.
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override {
    DestroyPickSaveDialog();
    ExportTest::TearDown();
  }
  // Looks a widget up by object name and type, so QWidget finds a widget of whatever kind under
  // that name. The check is an EXPECT because the ASSERT macros need a function that returns void.
  template <typename W>
  W* Find(const char* name) {
    W* w = dialog->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Clicks the radio button instead of setting an index, so the same signals fire as for a user.
  // Indexes count from 0.
  void ChooseFormat(int index) { dialog->FormatGroup->Item(index)->click(); }
  void Save() { Find<QPushButton>("SaveButton")->click(); }
  fs::path LineData(const std::string& name) const { return project.root() / "LINEDATA" / name; }

  std::string data;
  // Borrowed from the global PickSave. It must not be used once TearDown has destroyed the dialog.
  TPickSave* dialog = nullptr;
};

TEST_F(PickSaveDialogTest, EachFormatShowsThePanelsOfItsRow) {
  const char* const panels[] = {"VorlenGroupBox", "BackupFile",     "AsciiPanel",      "Ascii_FreeFormat_GroupBox",
                                "SeparatorGroupBox", "KMLGroupBox", "ColumsGroupBox", "TomographyGroupBox",
                                "GNGroupBox",     "GNMigGroupBox",  "GNMigOutputPath", "SetOutputPath"};
  struct Row {
    int index;
    std::vector<std::string> shown;
  };
  const Row rows[] = {
      {0, {"VorlenGroupBox", "BackupFile"}},
      {1, {"AsciiPanel", "Ascii_FreeFormat_GroupBox", "SeparatorGroupBox"}},
      {2, {"KMLGroupBox"}},
      {3, {"ColumsGroupBox", "AsciiPanel"}},
      {4, {"TomographyGroupBox"}},
      {5, {"TomographyGroupBox"}},
      {6, {"TomographyGroupBox"}},
      {7, {"AsciiPanel", "ColumsGroupBox", "GNMigOutputPath", "SetOutputPath"}},
      {8, {"GNGroupBox"}},
      {9, {"GNMigGroupBox", "GNMigOutputPath", "SetOutputPath"}},
  };
  for (const Row& row : rows) {
    ChooseFormat(row.index);
    // Every panel is asked for each format, not just the expected ones, so a panel left over from
    // the format before fails too.
    for (const char* name : panels) {
      const bool expected = std::find(row.shown.begin(), row.shown.end(), name) != row.shown.end();
      // isVisibleTo() also takes hidden parents between the widget and the dialog into account,
      // and does not need the dialog itself to be on screen.
      EXPECT_EQ(Find<QWidget>(name)->isVisibleTo(dialog), expected) << row.index << " " << name;
    }
    // Formats 4 to 6 share one group box and differ in the controls inside it: several pick files
    // for 4 and 5, the Z coordinate for 6.
    if (row.index >= 4 && row.index <= 6) {
      EXPECT_EQ(Find<QWidget>("ExportSeveralPickFiles1")->isVisibleTo(dialog), row.index != 6);
      EXPECT_EQ(Find<QWidget>("TomoUseYAsZCoord")->isVisibleTo(dialog), row.index == 6);
    }
  }
  // The output folder of the difference and migration formats.
  EXPECT_EQ(Find<QLabel>("GNMigOutputPath")->text().toStdString(), Dirs.ProjectDirectory + "/ASCII/");
  EXPECT_EQ(dialog->GN2AngleStringGrid->item(400, 0)->text(), "9975");
  EXPECT_FALSE(Find<QCheckBox>("CheckAngles")->isEnabled());
}

// Choosing another format moves neither the save nor the cancel button, nor
// does it change the dialog's size.
TEST_F(PickSaveDialogTest, TheButtonsStayWhereTheyAreFromFormatToFormat) {
  // Layout changes wait as posted events, and no event loop runs here to deliver them. Handling
  // one request can post another for the parent widget, hence several rounds.
  const auto settle = [] {
    for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  };
  ASSERT_TRUE(dialog->isVisible());
  settle();
  const QSize size = dialog->size();
  // Maps the button's top left corner into dialog coordinates, so a shift of a panel around the
  // button is noticed as well.
  const QPoint save = Find<QPushButton>("SaveButton")->mapTo(dialog, QPoint());
  const QPoint cancel = Find<QPushButton>("CancelButton")->mapTo(dialog, QPoint());
  for (int index : {7, 8, 9, 1, 2, 3, 4, 6, 0}) {
    ChooseFormat(index);
    settle();
    EXPECT_EQ(dialog->size(), size) << index;
    EXPECT_EQ(Find<QPushButton>("SaveButton")->mapTo(dialog, QPoint()), save) << index;
    EXPECT_EQ(Find<QPushButton>("CancelButton")->mapTo(dialog, QPoint()), cancel) << index;
  }
}

TEST_F(PickSaveDialogTest, BackupFileAndTheExistingFileLabel) {
  ChooseFormat(0);
  Find<QLineEdit>("FileNameEdit")->setText("LINE1");
  EXPECT_EQ(Find<QLabel>("FileNameLabel")->text(), "filename:");
  Find<QCheckBox>("BackupFile")->setChecked(true);
  Find<QCheckBox>("CheckForShotReceiversPositions")->setChecked(false);
  Save();
  ASSERT_TRUE(fs::exists(LineData("LINE1.PCK")));
  EXPECT_EQ(FileBytes(LineData("LINE1.PCK")), FileBytes(LineData("LINE1_backup.PCK")));
  // The file has a header of 145 bytes and 84 bytes for each pick, so three picks give 397 bytes.
  EXPECT_EQ(fs::file_size(LineData("LINE1.PCK")), 145u + 3 * 84);
  // The name was not edited again: the save itself has to refresh the label.
  EXPECT_EQ(Find<QLabel>("FileNameLabel")->text(), "filename: - file already exists");
  EXPECT_EQ(Picks.PickList.Header.ListColor, 0x00FF00);
  EXPECT_EQ(Picks.PickList.Header.DataFileName, "LINE1.DAT");

  // The label follows the format: no ".GNP" of that name yet.
  ChooseFormat(8);
  EXPECT_EQ(Find<QLabel>("FileNameLabel")->text(), "filename:");
}

TEST_F(PickSaveDialogTest, OnlyPicksWithTheActualCode) {
  // No pick has code 99, so the save still writes a file, but one that holds the header alone.
  Picks.CurrentPickCode = 99;
  ChooseFormat(0);
  Find<QLineEdit>("FileNameEdit")->setText("NONE");
  Find<QCheckBox>("SaveOnlyPicksWithActualCode")->setChecked(true);
  Save();
  EXPECT_EQ(fs::file_size(LineData("NONE.PCK")), 145u);
  Picks.CurrentPickCode = 5;
  Find<QLineEdit>("FileNameEdit")->setText("FIVE");
  // The check box is still ticked from the first save. Code 5 fits two of the three picks: 145 + 2
  // * 84 = 313 bytes.
  Save();
  EXPECT_EQ(fs::file_size(LineData("FIVE.PCK")), 145u + 2 * 84);
}

TEST_F(PickSaveDialogTest, CloseAfterSaveForTheFirstThreeFormats) {
  struct Case {
    int index;
    const char* zone;
    bool closes;
  };
  const Case cases[] = {{0, "", true}, {1, "", true}, {2, "utm32n", true}, {2, "zone", false}, {3, "", false},
                        {8, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // The case before may have closed the dialog, so each case starts by showing it again.
    dialog->show();
    ChooseFormat(c.index);
    Find<QLineEdit>("FileNameEdit")->setText("CLOSE");
    Find<QCheckBox>("CloseAfterSaving")->setChecked(true);
    // An empty zone leaves the conversion off, so the zone text plays no part. With it on,
    // "utm32n" is accepted, while "zone" stops the save and the dialog stays open.
    Find<QCheckBox>("KMLUtmToDegreeConversion")->setChecked(c.zone[0] != 0);
    if (c.zone[0]) Find<QComboBox>("KMLUtmToDegreeZoneCombo")->setEditText(c.zone);
    Save();
    EXPECT_EQ(!dialog->isVisible(), c.closes);
  }
  EXPECT_TRUE(prompter->sawText("no valid UTM-zone chosen"));
}

TEST_F(PickSaveDialogTest, AutomaticSaveStoresTheMediumVelocityAndLayerOne) {
  Plot.MediumVelocity = 0.12f;
  // Both header values start at zero so that the automatic save has to fill them in: the velocity
  // from the plot settings, the layer number with 1.
  Picks.PickList.Header.MeanVelocity = 0;
  Picks.PickList.Header.LayerNumber = 0;
  dialog->hide();
  dialog->show();  // the boxes take the list's header
  Find<QCheckBox>("AutoSaveCheck")->click();
  EXPECT_TRUE(Find<QWidget>("AutoSavePanel")->isVisibleTo(dialog));
  Find<QCheckBox>("AutoSaveVorlenWin")->setChecked(true);
  Find<QCheckBox>("AutoSaveAsciiColumns")->setChecked(true);
  EXPECT_TRUE(PickSaveAutomaticSaveTicked());
  AutoSaveCurrentPicks();
  EXPECT_TRUE(Find<QCheckBox>("AutomaticName")->isChecked());
  EXPECT_EQ(Find<QLineEdit>("FileNameEdit")->text(), "LINE1");
  TPickList back;
  int32_t count = 0;
  // Starts as true, so a load that never reports success fails the check below.
  bool error = true;
  std::string name = LineData("LINE1.PCK").string();
  LoadPickFile(count, back, error, name, true, false, true, 1, false);
  ASSERT_FALSE(error);
  EXPECT_FLOAT_EQ(back.Header.MeanVelocity, 0.12f);
  EXPECT_EQ(back.Header.LayerNumber, 1);
  // Both automatic saves use the name LINE1.PCK, but in different folders, so neither replaces the
  // other.
  EXPECT_TRUE(fs::exists(Ascii("LINE1.PCK")));
  EXPECT_EQ(dialog->FormatGroup->ItemIndex(), 3);
  EXPECT_FALSE(prompter->sawText("no layer velocity or layer number entered - saving will be done nevertheless"));
}

TEST_F(PickSaveDialogTest, MigrationAsksForTheBoreholeFile) {
  ChooseFormat(9);
  Find<QLineEdit>("FileNameEdit")->setText("MIG");
  Find<QLineEdit>("GN2VelocityEdit")->setText("0");
  Save();
  EXPECT_TRUE(prompter->sawText("velocity <= 0"));

  // Forgets the velocity message, so the next check sees only what the second save asks.
  prompter->clear();
  // With no answers scripted, the request for a borehole file counts as cancelled, and the save
  // has to give up there.
  ScopedScriptedFileChooser chooser;  // cancels
  Find<QLineEdit>("GN2VelocityEdit")->setText("0.1");
  Save();
  EXPECT_TRUE(prompter->sawText("no borehole line loaded"));
  ASSERT_EQ(chooser->asked.size(), 1u);
  EXPECT_EQ(chooser->asked[0].request.InitialFolder, Dirs.ProjectDirectory);
  // The angle file was not written either.
  EXPECT_FALSE(fs::exists(Ascii("MIG.GNA")));
}

}  // namespace
