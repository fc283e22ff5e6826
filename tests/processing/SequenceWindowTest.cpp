// The sequence processing window offscreen, fed by the 1D dialog: adding,
// inserting, replacing, deleting and dragging steps, the flow file saved and
// loaded, starts on the current line and on several lines, reopening a step
// in its dialog; and the gain values dialog.
#include "processing/SequenceProcessingWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <fstream>
#include <memory>

#include "ProcessingTestSupport.h"
#include "core/ProcessingFlow.h"
#include "core/ScratchFile.h"
#include "platform/Paths.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/Progress.h"
#include "processing/GainValuesWindow.h"
#include "processing/OneDDialogLogic.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDProcessingServices.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingStep.h"
#include "processing/TraceEditDialogServices.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/OneDProcessingState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

// The whole file as raw bytes, without any line end conversion. A file that cannot be opened gives
// an empty vector, so a comparison means something only if one side is known to hold data.
std::vector<uint8_t> Bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The 2D window as the runs see it.
class RecordingHost : public OneDProcessingHost {
 public:
  // The calls in the order they came, so a test can check both that something happened and when.
  std::vector<std::string> calls;
  // Not owned; the fixture sets it once the window exists. While it is null the window counts as
  // hidden and showing it does nothing.
  TSequenceProcessing* sequence = nullptr;
  void SetDataWindowsEnabled(bool Enabled) override { calls.push_back(Enabled ? "enable" : "disable"); }
  // The file name is taken at the moment of the call, so the entry also proves that the result was
  // already set as line two when the display was asked for.
  void ShowProcessedLine() override { calls.push_back("show " + Files.DataFileNames[2]); }
  bool SequenceWindowVisible() const override { return sequence && sequence->isVisible(); }
  void ShowSequenceWindow() override {
    if (sequence) sequence->show();
  }
};

// Builds a project with one small profile as the current line, plus the 1D dialog and the sequence
// window. The two windows work together through the global CurrentStep: the dialog fills in the
// chosen step, the sequence window stores it in the flow.
class SequenceWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Qt needs the application object before any widget is created, so this comes first.
    TestApplication();
    ResetProgramState();
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = 5;
    o.sampleCount = 32;
    o.sample = [](int t, int s) { return float((t * 3 + s) % 7 - 3); };
    data = ptest::MakeCurrentProfile(project, "line", o).string();
    Files.InputHeaderFileName = HeaderFileNameFromDataName(data);
    // The previous host is kept and put back in TearDown; the recording host is a member of the
    // fixture and would otherwise be left behind as a dangling pointer.
    previousHost = SetOneDProcessingHost(&host);
    dialog = std::make_unique<TOneDProcessing>();
    sequence = std::make_unique<TSequenceProcessing>();
    host.sequence = sequence.get();
  }
  void TearDown() override {
    // Both windows go before the host is replaced, so whatever they still call while closing
    // reaches the recorder.
    sequence.reset();
    dialog.reset();
    SetOneDProcessingHost(previousHost);
  }

  // The step name is cleared before the dialog opens, so that no step chosen earlier is taken for
  // the current one.
  void Open(TOneDGroup group) {
    SelectOneDStepGroup(int(group));
    CurrentStep.CurStepName.clear();
    dialog->OpenWithCaption("");
  }
  // A step chosen in the 1D dialog, its first row typed, and added.
  void Add(TOneDGroup group, const std::string& name, const std::string& value = "") {
    // Goes the way a user does: choose the group, click the step's button, type into row 1, press
    // add. An empty value leaves the row as the dialog filled it. The ASSERT for an unknown name
    // ends only this helper, so the calling test goes on and fails at its next check of the names.
    Open(group);
    QRadioButton* b = dialog->Button(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
    if (!value.empty()) {
      QLineEdit* e = dialog->FilterEdit[1];
      e->setFocus();
      // The enter handler is also called directly, before the text is replaced. The value is then
      // typed key by key, so the edit field sends the signals of real typing, which setText would
      // not do in full.
      dialog->Filter1EditEnter(1);
      e->clear();
      QTest::keyClicks(e, QString::fromStdString(value));
    }
    sequence->AddFilter->click();
  }
  // Toggles the check mark, so a second call on the same row takes it away. Row k stands for
  // ProcessingFlow[k - 1]; row 0 is no step.
  void Mark(int row) {
    QListWidgetItem* item = sequence->SequenceListBox->item(row);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
  // The step names without the empty entries at the end. Gaps between steps stay in as "", so a
  // test sees a hole in the flow: a lone step in row 3 gives {"", "", name}.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : CurrentStep.ProcessingFlow) names.push_back(e.Name());
    while (!names.empty() && names.back().empty()) names.pop_back();
    return names;
  }
  std::string Line(int row) const { return sequence->SequenceListBox->item(row)->text().toStdString(); }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedScriptedFileChooser chooser;
  ScopedRecordingProgress progress;
  RecordingHost host;
  OneDProcessingHost* previousHost = nullptr;
  std::unique_ptr<TOneDProcessing> dialog;
  std::unique_ptr<TSequenceProcessing> sequence;
  std::string data;
};

using Steps = std::vector<std::string>;

TEST_F(SequenceWindowTest, EditingTheFlowFromTheOneDDialog) {
  // The click has to open the sequence window through the host; nothing in the test shows it
  // directly.
  dialog->SequenceProcessingCheck->click();
  EXPECT_TRUE(sequence->isVisible());
  Add(TOneDGroup::Filter1D, "meanfilter", "2");
  Add(TOneDGroup::Declipping, "multiplication", "3");
  Add(TOneDGroup::Declipping, "addition", "1.5");
  ASSERT_EQ(Names(), (Steps{"meanfilter", "multiplication", "addition"}));
  // rfind with position 0 can match only at the start, so this checks the beginning of the row and
  // leaves the rest of its text open.
  EXPECT_EQ(Line(2).rfind("multiplication/3", 0), 0u) << Line(2);
  EXPECT_EQ(Line(4), "");

  // Row 2 marked: inserted as step 2.
  Mark(2);
  Add(TOneDGroup::ComplexTrace, "envelope");
  EXPECT_EQ(Names(), (Steps{"meanfilter", "envelope", "multiplication", "addition"}));
  // Inserting uses up the mark; if it stayed, the next added step would be inserted here as well
  // instead of being appended.
  EXPECT_EQ(sequence->Marks(), TFlowMarks{});
  // Row 6 marked: the first empty row (5) comes first.
  Mark(6);
  Add(TOneDGroup::Declipping, "square");
  EXPECT_EQ(Names(), (Steps{"meanfilter", "envelope", "multiplication", "addition", "square"}));

  // One mark at a time; a click on row 0 never marks it and clears the others.
  Mark(3);
  Mark(5);
  TFlowMarks only5{};
  only5[5] = true;
  EXPECT_EQ(sequence->Marks(), only5);
  Mark(0);
  EXPECT_EQ(sequence->Marks(), TFlowMarks{});

  // Appended, then row 5 replaced.
  Add(TOneDGroup::Declipping, "absolute");
  EXPECT_EQ(Names(), (Steps{"meanfilter", "envelope", "multiplication", "addition", "square", "absolute"}));
  Mark(5);
  // The current step is still "absolute" from the Add above, so that is what goes into row 5 in
  // place of "square". The mark is used up by this, which is why the second click below is
  // refused.
  sequence->ReplaceFilter->click();
  EXPECT_EQ(Names(), (Steps{"meanfilter", "envelope", "multiplication", "addition", "absolute", "absolute"}));
  // Without a mark Replace is refused.
  sequence->ReplaceFilter->click();
  EXPECT_TRUE(prompter->sawText("the processing step to be replaced must be marked within the sequence processing menu"));

  // Delete row 1, then drag row 2 onto row 4, and row 1 onto an empty row.
  Mark(1);
  // Deleting closes the gap: each later step moves up one row, so "envelope" becomes step 1.
  sequence->DeleteFilter->click();
  EXPECT_EQ(Names(), (Steps{"envelope", "multiplication", "addition", "absolute", "absolute"}));
  // Dragging swaps the two rows and does not shift those between: "multiplication" and "absolute"
  // change places while "addition" stays in row 3.
  sequence->SequenceListBoxMouseDown(2);
  sequence->SequenceListBoxMouseUp(4);
  EXPECT_EQ(Names(), (Steps{"envelope", "absolute", "addition", "multiplication", "absolute"}));
  sequence->SequenceListBoxMouseDown(1);
  // An empty target row swaps as well. "envelope" moves to row 8 and row 1 is left empty, so the
  // flow now has gaps.
  sequence->SequenceListBoxMouseUp(8);
  EXPECT_EQ(Names(), (Steps{"", "absolute", "addition", "multiplication", "absolute", "", "", "envelope"}));
  EXPECT_EQ(Line(8).rfind("envelope", 0), 0u);

  // Reset empties every row.
  sequence->ResetProcessing->click();
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(Line(2), "");
}

TEST_F(SequenceWindowTest, RefusedStepsLeaveTheFlow) {
  Add(TOneDGroup::Declipping, "multiplication", "3");
  // Keeps the flow with its single step; its first entry serves further down to fill all 40 rows.
  const TProcessingFlow before = CurrentStep.ProcessingFlow;
  struct Case {
    const char* name;
    int32_t param1;
    const char* message;
  };
  const Case cases[] = {
      {"", 0, "no processing step chooen within processing menu"},
      {"merge files", 0, "chosen processing step not available for the sequence processing"},
      {"multiplication", 40000,
       "a parameter of the step multiplication lies outside -32768..32767 and cannot be stored in the processing "
       "flow"},
  };
  for (const Case& c : cases) {
    prompter->clear();
    // AddFilterClick takes the step from CurrentStep, so the refused steps can be set there
    // directly, without a button for them in the dialog.
    CurrentStep.CurStepName = c.name;
    CurrentStep.CurStepParam1 = c.param1;
    sequence->AddFilterClick();
    EXPECT_TRUE(prompter->sawText(c.message)) << c.name;
    EXPECT_EQ(Names(), (Steps{"multiplication"})) << c.name;
  }
  // 40 steps and no mark: nothing changes.
  for (int k = 2; k <= 40; ++k) CurrentStep.ProcessingFlow[size_t(k - 1)] = before[0];
  // Entries 2 to 40 are now copies of the first, so there is no free row and no mark to insert at.
  // If "square" were squeezed in anyway, it would show up in the last entry.
  CurrentStep.CurStepName = "square";
  CurrentStep.CurStepParam1 = 0;
  sequence->AddFilterClick();
  EXPECT_EQ(CurrentStep.ProcessingFlow[39].Name(), "multiplication");
}

TEST_F(SequenceWindowTest, FlowFileSavedAndLoadedByteForByte) {
  Add(TOneDGroup::Filter1D, "meanfilter", "2");
  Add(TOneDGroup::Declipping, "multiplication", "3");
  const std::string file = (project.root() / "flow.pfl").string();
  // Answers are queued: each file dialog opened by Save or Load takes the next one, so every click
  // needs its own answer before it.
  chooser->answers.push_back({file});
  sequence->SaveSequence->click();
  // The expected content is the flow packed by PackFlow, kFlowBytes long, and the file must hold
  // just that, with nothing before or after it.
  std::array<uint8_t, kFlowBytes> packed{};
  PackFlow(CurrentStep.ProcessingFlow, packed.data());
  EXPECT_EQ(Bytes(file), std::vector<uint8_t>(packed.begin(), packed.end()));

  // Emptied first, so that the names found after loading can only come from the file.
  sequence->ResetProcessing->click();
  chooser->answers.push_back({file});
  sequence->LoadSequence->click();
  EXPECT_EQ(Names(), (Steps{"meanfilter", "multiplication"}));
  EXPECT_EQ(Line(2).rfind("multiplication/3", 0), 0u) << Line(2);
  const fs::path again = project.root() / "again.pfl";
  chooser->answers.push_back({again.string()});
  sequence->SaveSequence->click();
  // Saving what was loaded has to give the same bytes, which shows that loading loses nothing of
  // the entries. The first file was compared with the packed flow above, so two empty reads cannot
  // pass for equal.
  EXPECT_EQ(Bytes(again), Bytes(file));
}

TEST_F(SequenceWindowTest, StartOnTheCurrentLineShowsTheResultAsLineTwo) {
  Add(TOneDGroup::Declipping, "multiplication", "3");
  Add(TOneDGroup::Declipping, "addition", "1");
  sequence->PlotProcData->setChecked(true);
  // The label becomes the extension with two digits, 4 giving LINE.04T, while the message names it
  // as plain 4.
  sequence->ProcessingLabelSpinEdit->setValue(4);
  Files.DataFileNames[1] = data;
  // Adding the steps may already have left entries here; they are dropped so that front() is the
  // first call of the run itself.
  host.calls.clear();
  sequence->StartActualLine->click();
  EXPECT_TRUE(prompter->sawText("the processed data files are stored with the extension 4"));
  const fs::path out = project.procData() / "LINE.04T";
  EXPECT_TRUE(fs::exists(DiskPathForWriting(out.string())));
  EXPECT_EQ(FromStoredName(Files.DataFileNames[2]).filename(), "LINE.04T");
  // The data windows must be disabled before anything else happens. The display of the result has
  // to follow with the name that DataFileNames[2] still holds after the run.
  EXPECT_EQ(host.calls.front(), "disable");
  EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "show " + Files.DataFileNames[2]), host.calls.end());
  EXPECT_FALSE(sequence->Image2->Picture().isNull());
  // The step name is empty after a run, so the last step run is not left behind as the chosen one.
  EXPECT_TRUE(CurrentStep.CurStepName.empty());
  EXPECT_EQ(CurrentStep.ProcessingLabelNumber, 4);
}

TEST_F(SequenceWindowTest, SeveralLinesRunInReverseOrderIntoTheReport) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 3;
  o.sampleCount = 16;
  for (const char* name : {"F1", "F2", "F3"}) ptest::MakeCurrentProfile(project, name, o);
  Files.DataFileNames[1] = data;
  Add(TOneDGroup::Declipping, "multiplication", "2");
  sequence->Filepath->setEditText("rawdata");
  sequence->ProcessingLabelSpinEdit->setValue(3);
  // One answer holding all three files, since the dialog is asked only once for the whole run.
  chooser->answers.push_back({(project.rawData() / "F1.DAT").string(), (project.rawData() / "F2.DAT").string(),
                              (project.rawData() / "F3.DAT").string()});
  sequence->StartSeveralLines->click();
  ASSERT_EQ(chooser->asked.size(), 1u);
  EXPECT_EQ(chooser->asked[0].request.Title, "choose the datafiles to be processed");
  EXPECT_EQ(chooser->asked[0].request.Filter, "rohdata(*.dat)|*.dat|ASCII-table|*.*");
  // The messages shown are gathered only to explain a missing output file.
  std::string told;
  for (const auto& m : prompter->shown) told += m.text + "\n";
  for (const char* name : {"F1.03T", "F2.03T", "F3.03T"})
    EXPECT_TRUE(fs::exists(DiskPathForWriting((project.procData() / name).string()))) << name << told;
  std::vector<std::string> shown;
  for (int i = 0; i < sequence->ListBox1->count(); ++i) {
    std::string line = sequence->ListBox1->item(i)->text().toStdString();
    // Report lines are padded with blanks, which are cut here so that the heading and the names
    // compare as plain text.
    line.erase(line.find_last_not_of(' ') + 1);
    shown.push_back(line);
  }
  const auto files = std::find(shown.begin(), shown.end(), "for the following files:");
  // Stops the test unless at least three lines follow the heading; files[1] to files[3] would
  // otherwise read beyond the end.
  ASSERT_TRUE(files != shown.end() && shown.end() - files > 3);
  EXPECT_EQ(files[1], "F3.DAT");
  EXPECT_EQ(files[2], "F2.DAT");
  EXPECT_EQ(files[3], "F1.DAT");
  EXPECT_TRUE(sequence->ListBox1->isVisibleTo(sequence.get()));
  EXPECT_EQ(Files.DataFileNames[1], data);
}

// A run on several lines started without a profile in work shows the first
// profile as its header says; with one in work the display stays as it was.
TEST_F(SequenceWindowTest, SeveralLinesWithoutAProfileTakeTheDisplayOfTheFirst) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 3;
  o.sampleCount = 16;
  // Set before the profile is made, so that its header carries this mode. The runs below start
  // from another mode, which tells the header's setting from the one left in place.
  Plot.PlotMode = "Wigglemode";
  const std::string first = ptest::MakeCurrentProfile(project, "F1", o).string();
  Add(TOneDGroup::Declipping, "multiplication", "2");
  sequence->Filepath->setEditText("rawdata");
  for (const bool inWork : {true, false}) {
    SCOPED_TRACE(inWork ? "a profile in work" : "no profile in work");
    Plot.PlotMode = "Pointmode";
    Files.DataFileNames[1] = inWork ? data : "";
    // A different label for each pass gives each its own output file, F1.05T and F1.06T, so the
    // second check cannot be met by the file of the first pass.
    sequence->ProcessingLabelSpinEdit->setValue(inWork ? 5 : 6);
    chooser->answers.push_back({first});
    sequence->StartSeveralLines->click();
    EXPECT_TRUE(fs::exists(DiskPathForWriting((project.procData() / (inWork ? "F1.05T" : "F1.06T")).string())));
    EXPECT_EQ(Plot.PlotMode, inWork ? "Pointmode" : "Wigglemode");
  }
}

TEST_F(SequenceWindowTest, DoubleClickReopensTheLongerNameWithItsStoredValues) {
  Open(TOneDGroup::Filter1D);
  dialog->Button("deconvolution/shap.")->click();
  // Written after the click and added directly, so the stored entry holds these numbers and not
  // the dialog's defaults.
  CurrentStep.CurStepValue1 = 1.5f;
  CurrentStep.CurStepValue2 = 2.5f;
  CurrentStep.CurStepParam1 = 2;
  sequence->AddFilterClick();
  Add(TOneDGroup::Declipping, "multiplication", "3");
  ASSERT_EQ(Names(), (Steps{"deconvolution/shap.", "multiplication"}));
  // With the name cleared, the dialog closed and another step added since, what is found after the
  // double click must come from the stored entry.
  CurrentStep.CurStepName.clear();
  dialog->close();

  sequence->SequenceListBoxDblClick(1);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->SequenceProcessingCheck->isChecked());
  EXPECT_TRUE(OneDDialog.StepGroupFilter1D);
  EXPECT_TRUE(dialog->Button("deconvolution/shap.")->isChecked());
  // "deconvolution" is the beginning of the stored name and has a button of its own, so a search
  // by prefix could check the wrong one.
  EXPECT_FALSE(dialog->Button("deconvolution")->isChecked());
  EXPECT_EQ(CurrentStep.CurStepName, "deconvolution/shap.");
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 1.5f);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue2, 2.5f);
  EXPECT_EQ(CurrentStep.CurStepParam1, 2);
  TFlowMarks row1{};
  row1[1] = true;
  EXPECT_EQ(sequence->Marks(), row1);
  // The reopened row is the one "replace proc." takes.
  sequence->ReplaceFilter->click();
  // The reopened step replaces itself, so the names stay the same; had the mark been on row 2,
  // "multiplication" would be gone.
  EXPECT_EQ(Names(), (Steps{"deconvolution/shap.", "multiplication"}));
}

// The 2D dialog as a recorder of what the sequence window asks of it.
class RecordingTraceDialog : public TraceEditDialogServices {
 public:
  // One entry for each call, in order. The test compares the whole list, so an extra or swapped
  // call fails it too.
  std::vector<std::string> calls;
  void ShowDialog() override { calls.push_back("show"); }
  void SetSequenceProcessingCheck(bool on) override { calls.push_back(on ? "tick" : "untick"); }
  void SelectGroup(TTraceEditGroup g) override { calls.push_back("group " + std::to_string(int(g))); }
  void FormActivate() override { calls.push_back("activate"); }
  void PresentStoredStep(const std::string& n) override {
    // The parameter is read at the time of the call, so the entry shows whether the stored values
    // were already in CurrentStep when the dialog was asked to present them.
    calls.push_back("present " + n + " " + std::to_string(CurrentStep.CurStepParam5));
  }
};

TEST_F(SequenceWindowTest, TwoDStepsReopenThroughTheTraceDialog) {
  TProcessingFlowEntry& e = CurrentStep.ProcessingFlow[0];
  e.SetName("fk filter");
  e.DialogCode = 10;
  // IntPar counts from 0 and the CurStepParam fields from 1, so IntPar[4] comes back as
  // CurStepParam5, the 4 at the end of the recorded entry.
  e.IntPar[4] = 4;
  CurrentStep.ProcessingFlow[1] = e;
  CurrentStep.ProcessingFlow[1].SetName("fk filter-lineparts");
  RecordingTraceDialog trace;
  // The recorder is local to this test, so the previous dialog has to be put back at the end. The
  // checks in between are all EXPECT, which do not leave the test early, so that line is reached.
  TraceEditDialogServices* previous = SetTraceEditDialogServices(&trace);
  sequence->SequenceListBoxDblClick(1);
  // The order matters: the dialog is shown and ticked as sequence processing before its group is
  // chosen, and the step is presented last, when the form has been activated and can take the
  // values.
  EXPECT_EQ(trace.calls,
            (std::vector<std::string>{"group 0", "show", "tick", "group 5", "activate", "present fk filter 4"}));
  trace.calls.clear();
  sequence->SequenceListBoxDblClick(2);
  // A name that begins with another step's name has to arrive whole.
  EXPECT_EQ(trace.calls.back(), "present fk filter-lineparts 4");
  SetTraceEditDialogServices(previous);
}

TEST(GainValuesDialog, EndCancelAndEscape) {
  TestApplication();
  ResetProgramState();
  Profile.TimeDimension = "ns";
  TGainValuesMenu menu;
  // Writes the given texts into the grid from row 1 and column 1 on, since row 0 and column 0 hold
  // the captions. Rows not listed keep what the dialog put there when it was shown.
  const auto typeRows = [&](std::vector<std::array<const char*, 2>> rows) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (int c = 0; c < 2; ++c) menu.StringGrid1->item(int(r) + 1, c + 1)->setText(rows[r][size_t(c)]);
  };
  menu.show();
  EXPECT_EQ(menu.StringGrid1->item(0, 1)->text(), "time(ns)");
  EXPECT_EQ(menu.StringGrid1->item(8, 0)->text(), "8");
  typeRows({{"10", "6"}, {"20", "12"}, {"30", "18"}});
  menu.EndGainValues->click();
  EXPECT_EQ(Profile.GainValueCount, 3);
  // The stored points count from 1 like the grid rows, so row 3 is index 3.
  EXPECT_EQ(Profile.GainValueTimes[3], 30.0f);

  // Row 3 emptied: count 2, point 3 kept; a zero row counts only with a gain;
  // letters in a gain keep the old gain but take the new time.
  menu.show();
  // Row 2 changes from 20 / 12 to 25 / "abc": the time becomes 25, while the gain cannot be read
  // and stays 12. Row 3 no longer counts, but its stored 30 is left alone.
  typeRows({{"0", "0"}, {"25", "abc"}, {"", ""}});
  menu.EndGainValues->click();
  EXPECT_EQ(Profile.GainValueCount, 2);
  EXPECT_EQ(Profile.GainValueTimes[3], 30.0f);
  EXPECT_EQ(Profile.GainValueTimes[2], 25.0f);
  EXPECT_EQ(Profile.GainValueDecibels[2], 12.0f);
  menu.show();
  typeRows({{"0", "6"}, {"", ""}, {"", ""}});
  menu.EndGainValues->click();
  EXPECT_EQ(Profile.GainValueCount, 1);  // the last row with both cells filled

  // CANCEL and Escape (also while a cell is edited) store nothing.
  const ProfileState before = Profile;
  // The copy above is what the state has to equal after both ways of leaving; it is taken after
  // the last END, so it holds a count of 1.
  menu.show();
  typeRows({{"99", "99"}});
  menu.CancelGainValues->click();
  EXPECT_FALSE(menu.isVisible());
  menu.show();
  typeRows({{"98", "98"}});
  // Opens the cell for editing, so that Escape first meets the editor. Qt's cell editors use that
  // key to end the edit, yet one press has to close the whole dialog here. If no widget has the
  // focus, the key goes to the dialog itself.
  menu.StringGrid1->editItem(menu.StringGrid1->item(1, 1));
  QWidget* editor = QApplication::focusWidget();
  QTest::keyClick(editor ? editor : static_cast<QWidget*>(&menu), Qt::Key_Escape);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(Profile.GainValueTimes, before.GainValueTimes);
  EXPECT_EQ(Profile.GainValueCount, before.GainValueCount);
}

}  // namespace
