// The CMP panel of the 2D window as the program links it: CMP mode from the
// menu, stepping through ensembles, the CMP velocity window, and the
// geometry tab writing an edited geometry back into the line's headers.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/GeometryInputFrame.h"
#include "core/HeaderRecord.h"
#include "geometry/TraceHeaderWindow.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "state/AnalysisState.h"
#include "state/CmpGeometryState.h"
#include "state/CmpPanelState.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"
#include "support/WholeFile.h"
#include "velocity/CmpSorting.h"
#include "velocity/VorNmoForm.h"

namespace fs = std::filesystem;

namespace {

class CmpPanelInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/LINE.DAT: Shots shots of Channels channels along x, shot s at
  // 3 (s - 1) with its receivers 1..Channels m beyond it; field record = shot.
  // With Oblique the line runs at 45 degrees: every y equals its x.
  fs::path WriteSurvey(int Shots = 2, int Channels = 6, bool Oblique = false) {
    return WriteRawLine(project_, "LINE",
                        {.traces = Shots * Channels,
                         .samples = 16,
                         .sample = [](int t, int s) { return float(t * 100 + s); },
                         .header =
                             [Channels, Oblique](int t, TTraceRecordWithSamples& h) {
                               const int shot = (t - 1) / Channels + 1, channel = (t - 1) % Channels + 1;
                               h.ShotX = 3.0 * (shot - 1);
                               h.ReceiverX = h.ShotX + channel;
                               h.CMPX = (h.ShotX + h.ReceiverX) / 2;
                               if (Oblique) h.ShotY = h.ShotX, h.ReceiverY = h.ReceiverX, h.CMPY = h.CMPX;
                               h.FieldRecordNumber = shot;
                             },
                         .adjust = AxesAlongX});
  }
  // The 2D window from the main window with Line in slot 1, in CMP mode.
  TCmpProcessingPanel& CmpMode(const fs::path& Line) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    Window().rohdata1->trigger();
    EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), Line);
    Window().SpeedCMPProcessing->click();
    EXPECT_TRUE(Window().SpeedCMPProcessing->isChecked());
    prompter_->clear();
    return CmpProcessingPanelOf(Window());
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }

  static QStringList Row(QTableWidget* t, int r) {
    QStringList row;
    for (int c = 0; c < t->columnCount(); ++c) row << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return row;
  }
  // A regular spread: six channels, receivers 2..12 m from shots Start, Start + 5.
  static void ApplySpread(TCmpProcessingPanel& Panel, const char* Start) {
    Panel.StdChannelNrEdit->setText("6");
    Panel.StdFirstTraceEdit->setText("1");
    Panel.StdLastTraceEdit->setText("12");
    Panel.StdShotStartEdit->setText(Start);
    Panel.StdShotIncEdit->setText("5");
    Panel.StdRecIncEdit->setText("2");
    Panel.StdFirstRecEdit->setText("2");
    Panel.StdLeftRecEdit->setText("2");
    Panel.StdRightRecEdit->setText("12");
    Panel.StdLastRecEdit->setText("12");
    Panel.ApplyStdGeometry->click();
  }
};

// The menu item enters and leaves CMP mode as the button does: the index is
// made anew and announced on every visit, the help topic follows the mode,
// and the File and Processing menus wait until it ends.
TEST_F(CmpPanelInProgramTest, MenuItemEntersAndLeavesCmpModeWithItsHelpTopic) {
  const fs::path line = WriteSurvey();
  TCmpProcessingPanel& panel = CmpMode(line);
  TDataAnalysis& w = Window();
  QAction* item = w.findChild<QAction*>("CMPprocessing1");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_FALSE(w.SpeedCMPProcessing->isChecked());
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(Analysis.HelpContext, 10000);
  EXPECT_TRUE(w.file1->menuAction()->isEnabled());
  EXPECT_TRUE(w.Processing1->menuAction()->isEnabled());
  ASSERT_TRUE(fs::exists(FromStoredName(CMPIndexFileNameOf(line.string()))));

  prompter_->clear();
  item->trigger();
  EXPECT_TRUE(w.SpeedCMPProcessing->isChecked());
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(prompter_->sawText("index file has been automatically defined"));
  EXPECT_EQ(Analysis.HelpContext, 16000);
  EXPECT_FALSE(w.file1->menuAction()->isEnabled());
  EXPECT_FALSE(w.Processing1->menuAction()->isEnabled());
  EXPECT_EQ(panel.CMPSortingGroup->ItemIndex(), -1);

  w.SpeedCMPProcessing->click();
  EXPECT_EQ(Analysis.HelpContext, 10000);
  EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), line);
}

// The information line names the ensembles shown; "next" with the range at
// the kind's maximum moves only its start, "prev." at the minimum only its
// end; a new offset choice shows the edited range at once; "velocity
// analysis" opens the CMP velocity window, which gives the button and the
// main window's item back when it closes.
TEST_F(CmpPanelInProgramTest, StepsNarrowAtTheEndsAndTheVelocityWindowOpens) {
  TCmpProcessingPanel& panel = CmpMode(WriteSurvey());
  panel.CMPSortingGroup->Item(0)->click();
  ASSERT_EQ(panel.MaxEnsembleLabel->text(), "last CMP (<=12)");
  panel.MinEnsembleEdit->setText("9");
  panel.ShowCMP->click();
  ASSERT_EQ(Profile.NumberOfTraces, 4);
  // The information line names the ensembles shown, whole.
  const QLabel* info = Window().ImageInfo[1];
  EXPECT_TRUE(info->text().endsWith(" / ensembles: 4 / samples: 16")) << info->text().toStdString();
  EXPECT_GE(info->width(), QFontMetrics(info->font()).horizontalAdvance(info->text()));
  for (const char* first : {"10", "11", "12", "12"}) {
    SCOPED_TRACE(first);
    panel.CMPNext->click();
    EXPECT_EQ(panel.MinEnsembleEdit->text(), first);
    EXPECT_EQ(panel.MaxEnsembleEdit->text(), "12");
    EXPECT_EQ(Profile.NumberOfTraces, 13 - std::stoi(first));
  }
  panel.MinEnsembleEdit->setText("1");
  panel.MaxEnsembleEdit->setText("3");
  for (const char* last : {"2", "1", "1"}) {
    SCOPED_TRACE(last);
    panel.CMPPrevious->click();
    EXPECT_EQ(panel.MinEnsembleEdit->text(), "1");
    EXPECT_EQ(panel.MaxEnsembleEdit->text(), last);
  }
  panel.MaxEnsembleEdit->setText("5");
  panel.CMPOffsetGroupBox->Item(1)->click();
  EXPECT_EQ(Profile.NumberOfTraces, 5) << "every offset here is positive";

  auto& main = program_->MainWindow();
  prompter_->inputs.push_back("1");  // trace increment of the ensemble files
  panel.CMPVelocityAnalysis->click();
  ASSERT_TRUE(panel.CMPVelocityAnalysis->isChecked());
  QPointer<TVorNmoForm> velocity = VorNmoForm();
  ASSERT_TRUE(velocity);
  EXPECT_TRUE(velocity->isVisible());
  EXPECT_FALSE(main.CMPvelocityanalysis1->isEnabled());
  velocity->close();
  EXPECT_FALSE(panel.CMPVelocityAnalysis->isChecked());
  EXPECT_TRUE(main.CMPvelocityanalysis1->isEnabled());
}

// "velocity analysis" before a sorting is chosen, or over a range without
// ensembles, says what is missing instead of opening the velocity window
// empty; chosen "CMP" opens the window on the first gather of the range.
TEST_F(CmpPanelInProgramTest, VelocityAnalysisSaysWhatIsMissing) {
  TCmpProcessingPanel& panel = CmpMode(WriteSurvey());
  auto& main = program_->MainWindow();
  const auto refused = [&](const std::string& Message) {
    prompter_->clear();
    prompter_->inputs.push_back("1");  // trace increment of the ensemble files
    panel.CMPVelocityAnalysis->click();
    EXPECT_FALSE(panel.CMPVelocityAnalysis->isChecked());
    EXPECT_FALSE(VorNmoForm() && VorNmoForm()->isVisible());
    EXPECT_TRUE(main.CMPvelocityanalysis1->isEnabled());
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].kind, PromptKind::Error);
    EXPECT_EQ(prompter_->shown[0].text, Message);
    EXPECT_TRUE(prompter_->inputsAsked.empty()) << "asked for the trace increment of no ensemble";
  };
  {
    SCOPED_TRACE("no sorting");
    refused("no sorting chosen - choose CMP, shot, receiver or offset first");
  }
  panel.CMPSortingGroup->Item(0)->click();
  {
    SCOPED_TRACE("an empty range");
    panel.MinEnsembleEdit->setText("5");
    panel.MaxEnsembleEdit->setText("4");
    refused("no ensembles choosen");
  }
  panel.MinEnsembleEdit->setText("3");
  panel.MaxEnsembleEdit->setText("6");
  prompter_->clear();
  prompter_->inputs.push_back("1");
  panel.CMPVelocityAnalysis->click();
  ASSERT_TRUE(panel.CMPVelocityAnalysis->isChecked());
  QPointer<TVorNmoForm> velocity = VorNmoForm();
  ASSERT_TRUE(velocity);
  EXPECT_TRUE(velocity->isVisible());
  EXPECT_TRUE(velocity->NextCMP->isEnabled());
  EXPECT_EQ(fs::path(FromStoredName(Files.DataFileNames[8])).filename(), "CMP_0003.DAT");
  velocity->close();
}

// The files the panel writes of the ensembles by shot: two shots at x 0 and
// 100 m with receivers 10, 20 and 40 m beyond each, on a line whose header
// runs from 0 to 50 m. The gather shown holds the 6 traces 1 m apart from
// the line's start. Each file of "velocity analysis" gets a zero trace at
// 30 m, 4 traces in all, from the smallest offset beyond its shot, 10 m
// apart. Every header ends at its last trace, not at the line's end. (The
// header's own bytes: reading a profile recomputes its end.)
TEST_F(CmpPanelInProgramTest, EnsembleFilesEndAtTheirLastTrace) {
  const double offsets[] = {10, 20, 40};
  const fs::path line = WriteRawLine(project_, "LINE",
                                     {.traces = 6,
                                      .samples = 16,
                                      .sample = [](int t, int s) { return float(t * 100 + s); },
                                      .header =
                                          [&offsets](int t, TTraceRecordWithSamples& h) {
                                            const int shot = (t - 1) / 3 + 1;
                                            h.ShotX = 100.0 * (shot - 1);
                                            h.ReceiverX = h.ShotX + offsets[(t - 1) % 3];
                                            h.CMPX = (h.ShotX + h.ReceiverX) / 2;
                                            h.FieldRecordNumber = shot;
                                          },
                                      .traceIncrement = 10,
                                      .adjust =
                                          [] {
                                            AxesAlongX();
                                            EndsOnX();
                                          }});
  ASSERT_EQ(vtest::HeaderReal(HeaderFileNameFromDataName(line.string()), 572), 50);
  TCmpProcessingPanel& panel = CmpMode(line);
  panel.CMPSortingGroup->Item(1)->click();
  panel.MinEnsembleEdit->setText("1");
  panel.MaxEnsembleEdit->setText("2");
  panel.ShowCMP->click();
  ASSERT_EQ(Profile.NumberOfTraces, 6);
  const fs::path gather = project_.root() / "DUMMYDAT.PAR";
  EXPECT_EQ(vtest::HeaderReal(gather, 548), 0) << "StartX";
  EXPECT_EQ(vtest::HeaderReal(gather, 572), 5) << "EndX";

  prompter_->clear();
  prompter_->inputs.push_back("10");  // trace increment of the ensemble files
  panel.CMPVelocityAnalysis->click();
  ASSERT_TRUE(panel.CMPVelocityAnalysis->isChecked());
  for (const auto& m : prompter_->shown)
    if (m.kind != PromptKind::Question) ADD_FAILURE() << m.text;
  ASSERT_TRUE(VorNmoForm());
  VorNmoForm()->close();

  for (int shot = 1; shot <= 2; ++shot) {
    SCOPED_TRACE(shot);
    const fs::path data = project_.rawData() / ("SHOT000" + std::to_string(shot) + ".DAT");
    const fs::path header = HeaderFileNameFromDataName(data.string());
    const double start = 100.0 * (shot - 1) + offsets[0], increment = 10;
    const int traces = int((offsets[2] - offsets[0]) / increment) + 1;
    const ProfileState kept = Profile;
    ASSERT_TRUE(ReadProfileHeaderOf(data.string()));
    EXPECT_EQ(Profile.NumberOfTraces, traces);
    EXPECT_EQ(Profile.TraceIncrement, increment);
    Profile = kept;
    EXPECT_EQ(vtest::HeaderReal(header, 548), start) << "StartX";
    EXPECT_EQ(vtest::HeaderReal(header, 572), start + (traces - 1) * increment) << "EndX";
  }
}

// The stack of a line that runs obliquely gets its distances measured
// along the line in its own file after it is written; the stack result
// shown is that file, and nothing of the rewrite is left in the project.
TEST_F(CmpPanelInProgramTest, StackOfAnObliqueLineIsShownFromItsOwnFile) {
  TCmpProcessingPanel& panel = CmpMode(WriteSurvey(2, 6, true));
  panel.CMPSortingGroup->Item(0)->click();
  panel.ShowCMP->click();
  panel.StackGroup1->Item(1)->click();
  panel.SlantMinVelEdit->setText("0.1");
  prompter_->inputs.push_back("STACK");
  prompter_->answers = {PromptAnswer::No, PromptAnswer::No};
  panel.SlantStackStart->click();
  const fs::path shown = FromStoredName(Files.DataFileNames[6]);
  EXPECT_EQ(shown.parent_path(), project_.procData());
  EXPECT_EQ(shown.filename(), "STACK.00t");
  EXPECT_TRUE(fs::exists(shown)) << shown;
  for (const auto& m : prompter_->shown) EXPECT_EQ(m.text.find(".tmp~"), std::string::npos) << m.text;
  for (const auto& e : fs::recursive_directory_iterator(project_.root()))
    EXPECT_EQ(e.path().filename().string().find(".tmp~"), std::string::npos) << e.path();
}

// An applied geometry lives in the panel until it is written back: leaving
// the tab asks, No keeps the headers (and the flag), Yes writes them; "save
// geometry" writes without asking; "reload geometry" rereads the headers
// after its question and returns to the moving line. The line's own header
// (samples 0.2 ns apart, as a user's header holds them) stays byte for byte.
TEST_F(CmpPanelInProgramTest, AnAppliedGeometryReachesTheHeadersOnlyWhenWrittenBack) {
  const fs::path line = WriteSurvey();
  const fs::path header = HeaderFileNameFromDataName(line.string());
  vtest::PutHeaderReal(header, 500, 0.2);
  const std::string headerBefore = vtest::ReadWholeFile<std::string>(header);
  TCmpProcessingPanel& panel = CmpMode(line);
  QTableWidget* t = panel.EditStringGrid1;
  panel.TabControl2->setCurrentIndex(1);
  EXPECT_EQ(Analysis.HelpContext, 16100);
  const QStringList own = Row(t, 1);
  ASSERT_EQ(own, (QStringList{"2", "7", "12", "3", "0", "4", "9", "0", "0"}));

  ApplySpread(panel, "10");
  ASSERT_TRUE(CmpPanel.GeometryChanged);
  const QStringList spread = Row(t, 1);
  ASSERT_NE(spread, own);

  prompter_->answers.push_back(PromptAnswer::No);
  panel.TabControl2->setCurrentIndex(0);
  EXPECT_TRUE(prompter_->sawText("geometry has been changed - save geometry?"));
  EXPECT_EQ(Analysis.HelpContext, 16000);
  EXPECT_TRUE(CmpPanel.GeometryChanged);
  panel.TabControl2->setCurrentIndex(1);
  EXPECT_EQ(Row(t, 1), own) << "the headers kept their geometry";

  ApplySpread(panel, "10");
  prompter_->clear();
  prompter_->answers.push_back(PromptAnswer::Yes);
  panel.TabControl2->setCurrentIndex(0);
  EXPECT_TRUE(prompter_->sawText("geometry has been changed - save geometry?"));
  EXPECT_FALSE(CmpPanel.GeometryChanged);
  panel.TabControl2->setCurrentIndex(1);
  EXPECT_EQ(Row(t, 1), spread);

  // "save geometry" in a later visit: the headers hold it after CMP mode ends.
  ApplySpread(panel, "20");
  const QStringList later = Row(t, 1);
  panel.SaveGeometry->click();
  EXPECT_FALSE(CmpPanel.GeometryChanged);
  const std::string headerAfter = vtest::ReadWholeFile<std::string>(header);
  EXPECT_TRUE(headerAfter == headerBefore) << " differs in bytes " << vtest::DifferingRanges(headerBefore, headerAfter);
  Window().SpeedCMPProcessing->click();
  Window().SpeedCMPProcessing->click();
  panel.TabControl2->setCurrentIndex(1);
  EXPECT_EQ(Row(t, 1), later);

  ApplySpread(panel, "10");
  panel.StdGeometryBox->Item(1)->click();
  prompter_->clear();
  prompter_->answers.push_back(PromptAnswer::No);
  panel.ReloadGeometry->click();
  EXPECT_TRUE(prompter_->sawText("you want to load the geometry from the traceheaders - okay?"));
  EXPECT_EQ(Row(t, 1), spread);
  EXPECT_EQ(panel.StdGeometryBox->ItemIndex(), 1);
  panel.ReloadGeometry->click();
  EXPECT_EQ(Row(t, 1), later);
  EXPECT_EQ(panel.StdGeometryBox->ItemIndex(), 0);
  EXPECT_TRUE(CmpPanel.GeometryChanged) << "reloading does not clear it";
}

// With more than 500 rows the table is filled under the status window; 500
// rows fill without it.
TEST_F(CmpPanelInProgramTest, TheStatusWindowReportsOnlyTablesOfMoreThan500Rows) {
  for (int shots : {500, 501}) {
    SCOPED_TRACE(shots);
    TearDown();
    SetUp();
    TCmpProcessingPanel& panel = CmpMode(WriteSurvey(shots, 1));
    ScopedRecordingProgress progress;
    panel.TabControl2->setCurrentIndex(1);
    ASSERT_EQ(panel.EditStringGrid1->rowCount(), shots);
    const std::vector<std::string>& lines = progress->lines;
    const bool reported = std::find(lines.begin(), lines.end(), "creating table") != lines.end();
    EXPECT_EQ(reported, shots > 500);
    if (shots > 500) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), "please wait"), lines.end());
      EXPECT_NE(std::find(lines.begin(), lines.end(), "loading cell no: 500 of 501 ensembles"), lines.end());
    }
  }
}

// "edit single traces" opens the trace-header window on the line in its
// single-trace mode; releasing the button closes it.
TEST_F(CmpPanelInProgramTest, EditSingleTracesOpensAndClosesTheTraceHeaderWindow) {
  CmpMode(WriteSurvey());
  TDataAnalysis& w = Window();
  w.ShowSingleTrace->click();
  ASSERT_TRUE(w.ShowSingleTrace->isChecked());
  ASSERT_TRUE(TraceHeaderFormExists());
  EXPECT_TRUE(TraceHeaderForm().isVisible());
  EXPECT_TRUE(TraceHeaderForm().EditMode());
  EXPECT_EQ(Files.AuxDataFileName, Files.DataFileNames[1]);
  w.ShowSingleTrace->click();
  EXPECT_FALSE(w.ShowSingleTrace->isChecked());
  EXPECT_FALSE(TraceHeaderForm().isVisible());
}

}  // namespace
