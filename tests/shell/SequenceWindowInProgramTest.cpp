// The sequence processing window of the running program, fed by the step
// dialogs the 2D window's menus open: adding, inserting, replacing, deleting
// and dragging steps, the refusals, the flow file saved and loaded, starts on
// the current line and on several lines, and a row reopened in its dialog by
// a double click.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/ProcessingFlow.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingStep.h"
#include "processing/SequenceProcessingWindow.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"

namespace fs = std::filesystem;

namespace {

using Steps = std::vector<std::string>;
using Command = QAction* TDataAnalysis::*;

std::vector<uint8_t> Bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

class SequenceWindowInProgramTest : public ProgramProjectTest {
 protected:
  void SetUp() override {
    ProgramProjectTest::SetUp();
    line_ = WriteRawLine(project_, "LINE",
                         HalfMetreLine(5, 32, [](int t, int s) { return float((t * 3 + s) % 7 - 3); }, {}));
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  TOneDProcessing& Dialog() const { return program_->FilterStepDialog(); }
  TSequenceProcessing& Sequence() const { return program_->SequenceDialog(); }
  // The 2D window with LINE loaded, and the 1D dialog of Group's menu item.
  TOneDProcessing& Open(Command Group) {
    if (!loaded_) OpenRawLine(line_);
    loaded_ = true;
    (Window().*Group)->trigger();
    EXPECT_TRUE(Dialog().isVisible());
    return Dialog();
  }
  // A step chosen in the dialog of Group, its first row typed, and added.
  void Add(Command Group, const std::string& Step, const std::string& Value = "") {
    Open(Group);
    stepdialog::Choose(Dialog(), Step);
    if (!Value.empty()) stepdialog::Type(Dialog(), 1, Value);
    stepdialog::Add(Dialog(), Sequence());
  }
  // A click on the mark of Row.
  void Mark(int Row) const {
    QListWidgetItem* item = Sequence().SequenceListBox->item(Row);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
  // The mouse pressed on row From and released on row To.
  void Drag(int From, int To) const {
    QListWidget* list = Sequence().SequenceListBox;
    list->scrollToTop();
    const QPoint from = list->visualItemRect(list->item(From)).center();
    const QPoint to = list->visualItemRect(list->item(To)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
  }
  static Steps Names() {
    Steps names;
    for (const auto& e : CurrentStep.ProcessingFlow) names.push_back(e.Name());
    while (!names.empty() && names.back().empty()) names.pop_back();
    return names;
  }
  std::string Line(int Row) const { return Sequence().SequenceListBox->item(Row)->text().toStdString(); }
  std::vector<std::string> Report() const { return stepdialog::ShownLines(Sequence().ListBox1); }

  fs::path line_;
  bool loaded_ = false;
};

constexpr Command kFilter = &TDataAnalysis::N1DFilter1;
constexpr Command kArithmetic = &TDataAnalysis::DeclippingArithmetic;
constexpr Command kComplex = &TDataAnalysis::HilbertSpectralAnalysis;

TEST_F(SequenceWindowInProgramTest, EditingTheFlowFromTheOneDDialog) {
  Open(kFilter);
  Dialog().SequenceProcessingCheck->click();
  EXPECT_TRUE(Sequence().isVisible());
  Add(kFilter, "meanfilter", "2");
  Add(kArithmetic, "multiplication", "3");
  Add(kArithmetic, "addition", "1.5");
  ASSERT_EQ(Names(), (Steps{"meanfilter", "multiplication", "addition"}));
  EXPECT_EQ(Line(2).rfind("multiplication/3", 0), 0u) << Line(2);
  EXPECT_EQ(Line(4), "");

  // Row 2 marked: inserted as step 2.
  Mark(2);
  Add(kComplex, "envelope");
  EXPECT_EQ(Names(), (Steps{"meanfilter", "envelope", "multiplication", "addition"}));
  EXPECT_EQ(Sequence().Marks(), TFlowMarks{});
  // Row 6 marked: the first empty row (5) comes first.
  Mark(6);
  Add(kArithmetic, "square");
  EXPECT_EQ(Names(), (Steps{"meanfilter", "envelope", "multiplication", "addition", "square"}));

  // One mark at a time; a click on row 0 never marks it and clears the others.
  Mark(3);
  Mark(5);
  TFlowMarks only5{};
  only5[5] = true;
  EXPECT_EQ(Sequence().Marks(), only5);
  Mark(0);
  EXPECT_EQ(Sequence().Marks(), TFlowMarks{});

  // Appended, then row 5 replaced.
  Add(kArithmetic, "absolute");
  EXPECT_EQ(Names(), (Steps{"meanfilter", "envelope", "multiplication", "addition", "square", "absolute"}));
  Mark(5);
  Sequence().ReplaceFilter->click();
  EXPECT_EQ(Names(), (Steps{"meanfilter", "envelope", "multiplication", "addition", "absolute", "absolute"}));
  // Without a mark Replace is refused.
  Sequence().ReplaceFilter->click();
  EXPECT_TRUE(
      prompter_->sawText("the processing step to be replaced must be marked within the sequence processing menu"));

  // Delete row 1, then drag row 2 onto row 4, and row 1 onto an empty row.
  Mark(1);
  Sequence().DeleteFilter->click();
  EXPECT_EQ(Names(), (Steps{"envelope", "multiplication", "addition", "absolute", "absolute"}));
  Drag(2, 4);
  EXPECT_EQ(Names(), (Steps{"envelope", "absolute", "addition", "multiplication", "absolute"}));
  Drag(1, 8);
  EXPECT_EQ(Names(), (Steps{"", "absolute", "addition", "multiplication", "absolute", "", "", "envelope"}));
  EXPECT_EQ(Line(8).rfind("envelope", 0), 0u);

  // Reset empties every row.
  Sequence().ResetProcessing->click();
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(Line(2), "");
}

// No step, a step a flow may not hold, and a parameter a flow entry cannot
// store are refused with their messages and leave the flow as it was; with
// 40 steps and no mark nothing is added.
TEST_F(SequenceWindowInProgramTest, RefusedStepsLeaveTheFlow) {
  // The sequence window opened before any step was chosen.
  program_->MainWindow().N2Ddataanalysis1->trigger();
  Window().SequenceProcessing1->trigger();
  ASSERT_TRUE(Sequence().isVisible());
  Sequence().AddFilter->click();
  EXPECT_TRUE(prompter_->sawText("no processing step chooen within processing menu"));
  EXPECT_TRUE(Names().empty());
  Add(kArithmetic, "multiplication", "3");

  prompter_->clear();
  Window().EditTraces->trigger();
  TTraceInterpolationProcessing& trace = program_->TraceStepDialog();
  ASSERT_TRUE(trace.isVisible());
  stepdialog::Choose(trace, "merge files");
  Sequence().AddFilter->click();
  EXPECT_TRUE(prompter_->sawText("chosen processing step not available for the sequence processing"));
  trace.close();

  prompter_->clear();
  Open(&TDataAnalysis::N2DFilter1);
  stepdialog::Choose(Dialog(), "background removal");
  Dialog().TaperWidthValue->setValue(40000);
  Sequence().AddFilter->click();
  EXPECT_TRUE(prompter_->sawText("a parameter of the step background removal lies outside -32768..32767 and cannot "
                                 "be stored in the processing flow"));
  EXPECT_EQ(Names(), (Steps{"multiplication"}));
  // Told so, the user takes a width the flow can hold.
  Dialog().TaperWidthValue->setValue(10);

  // 40 steps and no mark: nothing changes.
  for (int k = 2; k <= 40; ++k) Add(kArithmetic, "square");
  ASSERT_EQ(Names().size(), 40u);
  Add(kArithmetic, "absolute");
  EXPECT_EQ(CurrentStep.ProcessingFlow[39].Name(), "square");
}

TEST_F(SequenceWindowInProgramTest, FlowFileSavedAndLoadedByteForByte) {
  Add(kFilter, "meanfilter", "2");
  Add(kArithmetic, "multiplication", "3");
  const fs::path file = project_.root() / "flow.pfl";
  chooser_->answers.push_back({file.string()});
  Sequence().SaveSequence->click();
  std::array<uint8_t, kFlowBytes> packed{};
  PackFlow(CurrentStep.ProcessingFlow, packed.data());
  EXPECT_EQ(Bytes(file), std::vector<uint8_t>(packed.begin(), packed.end()));

  Sequence().ResetProcessing->click();
  chooser_->answers.push_back({file.string()});
  Sequence().LoadSequence->click();
  EXPECT_EQ(Names(), (Steps{"meanfilter", "multiplication"}));
  EXPECT_EQ(Line(2).rfind("multiplication/3", 0), 0u) << Line(2);
  const fs::path again = project_.root() / "again.pfl";
  chooser_->answers.push_back({again.string()});
  Sequence().SaveSequence->click();
  EXPECT_EQ(Bytes(again), Bytes(file));
}

// The flow's result becomes line 2 of the 2D window, the windows free again;
// the previews show input and result.
TEST_F(SequenceWindowInProgramTest, StartOnTheCurrentLineShowsTheResultAsLineTwo) {
  Add(kArithmetic, "multiplication", "3");
  Add(kArithmetic, "addition", "1");
  TSequenceProcessing& s = Sequence();
  s.PlotProcData->setChecked(true);
  s.ProcessingLabelSpinEdit->setValue(4);
  s.StartActualLine->click();
  EXPECT_TRUE(prompter_->sawText("the processed data files are stored with the extension 4"));
  const ptest::Output out = ptest::ReadOutput(OutputFile("LINE", 4).string());
  ASSERT_EQ(out.data.size(), 5u);
  // Trace 2, sample 3.
  EXPECT_FLOAT_EQ(out.data[1][2], float((2 * 3 + 3) % 7 - 3) * 3 + 1);
  EXPECT_EQ(FromStoredName(Files.DataFileNames[2]), OutputFile("LINE", 4));
  EXPECT_TRUE(Plot.PlotShowSecondLine);
  EXPECT_TRUE(Window().isEnabled());
  EXPECT_TRUE(Dialog().isEnabled());
  EXPECT_FALSE(s.Image1->Picture().isNull());
  EXPECT_FALSE(s.Image2->Picture().isNull());
  EXPECT_TRUE(CurrentStep.CurStepName.empty());
  EXPECT_EQ(CurrentStep.ProcessingLabelNumber, 4);
}

// A flow stopped by Cancel names the file it did not write as it can be
// pasted: with this system's separator, as the status lines name theirs.
TEST_F(SequenceWindowInProgramTest, AStoppedFlowNamesTheFileItDidNotWriteWithTheSystemSeparator) {
  // Long enough to reach a progress point, where the click on Cancel lands.
  line_ = WriteRawLine(project_, "LONG", HalfMetreLine(kTraceProgressInterval + 10, 32, [](int, int s) { return float(s % 5); }, {}));
  Add(kArithmetic, "multiplication", "3");
  Add(kArithmetic, "addition", "1");
  TSequenceProcessing& s = Sequence();
  s.ProcessingLabelSpinEdit->setValue(4);
  ScopedRecordingProgress progress;
  progress->cancelAfterPoints = 1;
  s.StartActualLine->click();
  const fs::path output = OutputFile("LONG", 4);
  EXPECT_TRUE(prompter_->sawText("sequence processing stopped - " + output.string() + " was not written"));
  for (const auto& m : prompter_->shown) EXPECT_EQ(m.text.find('\\'), std::string::npos) << m.text;
  for (const std::string& line : progress->lines) EXPECT_EQ(line.find('\\'), std::string::npos) << line;
  EXPECT_FALSE(fs::exists(output));
}

// The dialog's last file is processed first; the report lists the files so.
TEST_F(SequenceWindowInProgramTest, SeveralLinesRunInReverseOrderIntoTheReport) {
  for (const char* name : {"F1", "F2", "F3"})
    WriteRawLine(project_, name, HalfMetreLine(3, 16, [](int t, int s) { return float(t + s); }));
  Add(kArithmetic, "multiplication", "2");
  TSequenceProcessing& s = Sequence();
  s.Filepath->setCurrentText("rawdata");
  s.ProcessingLabelSpinEdit->setValue(3);
  chooser_->asked.clear();
  chooser_->answers.push_back({(project_.rawData() / "F1.DAT").string(), (project_.rawData() / "F2.DAT").string(),
                               (project_.rawData() / "F3.DAT").string()});
  s.StartSeveralLines->click();
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].request.Title, "choose the datafiles to be processed");
  EXPECT_EQ(chooser_->asked[0].request.Filter, "rohdata(*.dat)|*.dat|ASCII-table|*.*");
  for (const char* name : {"F1", "F2", "F3"}) EXPECT_TRUE(fs::exists(OutputFile(name, 3))) << name;
  const std::vector<std::string> shown = Report();
  const auto files = std::find(shown.begin(), shown.end(), "for the following files:");
  ASSERT_TRUE(files != shown.end() && shown.end() - files > 3);
  EXPECT_EQ(files[1], "F3.DAT");
  EXPECT_EQ(files[2], "F2.DAT");
  EXPECT_EQ(files[3], "F1.DAT");
  // The report names itself as the file can be found: with this system's separator.
  const auto to = std::find(shown.begin(), shown.end(), "sequence-processing - report to");
  ASSERT_TRUE(to != shown.end() && to + 1 != shown.end());
  EXPECT_EQ(to[1], (project_.root() / "SEQUENCE.OUT").string());
  EXPECT_TRUE(s.ListBox1->isVisibleTo(&s));
  EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), line_);
}

// A list of names chosen through "ASCII-table" names files of the folder the
// dialog started in.
TEST_F(SequenceWindowInProgramTest, SeveralLinesFromAListOfNames) {
  for (const char* name : {"F1", "F2"})
    WriteRawLine(project_, name, HalfMetreLine(3, 16, [](int t, int s) { return float(t + s); }));
  Add(kArithmetic, "multiplication", "2");
  TSequenceProcessing& s = Sequence();
  s.Filepath->setCurrentText("rawdata");
  s.ProcessingLabelSpinEdit->setValue(6);
  const fs::path list = project_.rawData() / "LIST.TXT";
  std::ofstream(list, std::ios::binary) << "F2.DAT\r\n \t\r\nF1.DAT\r\n";
  chooser_->answers.push_back({list.string()});
  chooser_->filterIndexAnswers.push_back(2);
  s.StartSeveralLines->click();
  for (const char* name : {"F1", "F2"}) EXPECT_TRUE(fs::exists(OutputFile(name, 6))) << name;
  const std::vector<std::string> shown = Report();
  const auto files = std::find(shown.begin(), shown.end(), "for the following files:");
  ASSERT_TRUE(files != shown.end() && shown.end() - files > 2);
  EXPECT_EQ(files[1], "F2.DAT");
  EXPECT_EQ(files[2], "F1.DAT");
}

// A run on several lines started without a profile in work shows the first
// profile as its header says; with one in work the display stays as it was.
TEST_F(SequenceWindowInProgramTest, SeveralLinesWithoutAProfileTakeTheDisplayOfTheFirst) {
  const fs::path first = WriteRawLine(project_, "F1", HalfMetreLine(3, 16, [](int t, int s) { return float(t + s); }, {}));
  {
    // F1's header stores the wiggle display.
    Files.HeaderFileName = HeaderFileNameFromDataName(first.string());
    ReadParameterFile(1, 0, 0);
    Plot.PlotMode = "Wigglemode";
    Files.OutputHeaderFileName = Files.HeaderFileName;
    WriteParameterFile(false);
    Plot = DisplaySettings{};
    Profile = ProfileState{};
  }
  program_->MainWindow().N2Ddataanalysis1->trigger();
  Window().SequenceProcessing1->trigger();
  TSequenceProcessing& s = Sequence();
  ASSERT_TRUE(s.isVisible());
  TProcessingFlow flow{};
  flow[0].SetName("square");
  const fs::path file = project_.root() / "square.pfl";
  ASSERT_TRUE(SaveFlowFile(file.string(), flow));
  chooser_->answers.push_back({file.string()});
  s.LoadSequence->click();
  s.Filepath->setCurrentText("rawdata");
  s.ProcessingLabelSpinEdit->setValue(6);
  const std::string before = Plot.PlotMode;
  ASSERT_NE(before, "Wigglemode");
  chooser_->answers.push_back({first.string()});
  s.StartSeveralLines->click();
  EXPECT_TRUE(fs::exists(OutputFile("F1", 6)));
  EXPECT_EQ(Plot.PlotMode, "Wigglemode");

  // With a line in work the run leaves its display.
  chooser_->answers.push_back({line_.string()});
  Window().rohdata1->trigger();
  const std::string inWork = Plot.PlotMode;
  ASSERT_NE(inWork, "Wigglemode");
  s.ProcessingLabelSpinEdit->setValue(5);
  chooser_->answers.push_back({first.string()});
  s.StartSeveralLines->click();
  EXPECT_TRUE(fs::exists(OutputFile("F1", 5)));
  EXPECT_EQ(Plot.PlotMode, inWork);
}

// A double click on a row reopens the step in its dialog: the longer name
// "deconvolution/shap." before "deconvolution", the stored values back, and
// the row marked for "replace proc.".
TEST_F(SequenceWindowInProgramTest, DoubleClickReopensTheLongerNameWithItsStoredValues) {
  TOneDProcessing& d = Open(kFilter);
  stepdialog::Choose(d, "deconvolution/shap.");
  stepdialog::Type(d, 1, "1.5");
  stepdialog::Type(d, 2, "2.5");
  stepdialog::ClickItem(d.DekoRadioGroup, "spiking");
  ASSERT_EQ(CurrentStep.CurStepParam1, 2);
  stepdialog::Add(d, Sequence());
  Add(kArithmetic, "multiplication", "3");
  ASSERT_EQ(Names(), (Steps{"deconvolution/shap.", "multiplication"}));
  Dialog().close();

  stepdialog::Present(d, Sequence(), 1, "deconvolution/shap.");
  EXPECT_TRUE(d.SequenceProcessingCheck->isChecked());
  EXPECT_TRUE(OneDDialog.StepGroupFilter1D);
  EXPECT_FALSE(d.Button("deconvolution")->isChecked());
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 1.5f);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue2, 2.5f);
  EXPECT_EQ(CurrentStep.CurStepParam1, 2);
  EXPECT_EQ(d.FilterEdit[1]->text(), "1.5");
  TFlowMarks row1{};
  row1[1] = true;
  EXPECT_EQ(Sequence().Marks(), row1);
  // The reopened row is the one "replace proc." takes.
  Sequence().ReplaceFilter->click();
  EXPECT_EQ(Names(), (Steps{"deconvolution/shap.", "multiplication"}));
}

// Steps of the 2D dialog reopen there: "fk filter" with its input option,
// and "fk filter-lineparts".
// A step that reads a file of its own is asked for it when the flow starts:
// the file dialog "filechoice" with the step's filter; cancelled, nothing
// runs; chosen, the flow's result equals the step started alone on the same
// curve.
TEST_F(SequenceWindowInProgramTest, StepFilesAreAskedWhenTheFlowStarts) {
  std::ofstream(project_.root() / "ygain.007", std::ios::binary)
      << " 0.00000000000000E+0000 -1.00000000000000E+0001\r\n 1.00000000000000E+0001  2.00000000000000E+0001\r\n";
  OpenRawLine(line_);
  loaded_ = true;
  TTraceInterpolationProcessing& trace = program_->TraceStepDialog();
  Window().Gain1->trigger();
  ASSERT_TRUE(trace.isVisible());
  stepdialog::Choose(trace, "manual gain (y)");
  chooser_->answers.push_back({(project_.root() / "ygain.007").string()});
  trace.LoadEditValues->click();
  trace.ProcessingLabelSpinEdit->setValue(1);
  trace.Start->click();
  const ptest::Output alone = ptest::ReadOutput(OutputFile("LINE", 1).string());
  ASSERT_EQ(alone.data.size(), 5u) << "the step started alone";
  stepdialog::Add(trace, Sequence());
  ASSERT_EQ(Names(), (Steps{"manual gain (y)"}));

  TSequenceProcessing& s = Sequence();
  s.ProcessingLabelSpinEdit->setValue(6);
  chooser_->asked.clear();
  s.StartActualLine->click();  // the file dialog cancelled
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].request.Title, "filechoice");
  EXPECT_EQ(chooser_->asked[0].request.Filter, "ygain(ygain.*)|ygain.*");
  EXPECT_EQ(FromStoredName(chooser_->asked[0].request.InitialFolder), project_.root());
  EXPECT_FALSE(fs::exists(OutputFile("LINE", 6))) << "a cancelled file stops the flow";

  chooser_->answers.push_back({(project_.root() / "ygain.007").string()});
  s.StartActualLine->click();
  const ptest::Output flow = ptest::ReadOutput(OutputFile("LINE", 6).string());
  ASSERT_EQ(flow.data.size(), alone.data.size());
  for (size_t t = 0; t < flow.data.size(); ++t)
    for (size_t k = 0; k < flow.data[t].size(); ++k)
      ASSERT_FLOAT_EQ(flow.data[t][k], alone.data[t][k]) << "trace " << t + 1 << " sample " << k + 1;
}

// "background removal" of an external trace: the flow asks for the desired
// wavelet at the start; the line is processed whole, whatever the wavelet
// file's own dimensions.
TEST_F(SequenceWindowInProgramTest, ExternalTraceAskedAtTheStartLeavesTheLineWhole) {
  const fs::path wavelet = WriteRawLine(project_, "REF", HalfMetreLine(1, 32, [](int, int s) { return float(s % 5); }));
  Open(&TDataAnalysis::N2DFilter1);
  stepdialog::Choose(Dialog(), "background removal");
  chooser_->answers.push_back({wavelet.string()});
  stepdialog::ClickItem(Dialog().RadioGroup1, "external trace");
  stepdialog::Add(Dialog(), Sequence());
  ASSERT_EQ(Names(), (Steps{"background removal"}));
  TSequenceProcessing& s = Sequence();
  s.ProcessingLabelSpinEdit->setValue(6);
  chooser_->asked.clear();
  chooser_->answers.push_back({wavelet.string()});
  s.StartActualLine->click();
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].request.Title, "desired wavelet file");
  const ptest::Output out = ptest::ReadOutput(OutputFile("LINE", 6).string());
  EXPECT_EQ(out.data.size(), 5u);
  ASSERT_FALSE(out.data.empty());
  EXPECT_EQ(out.data[0].size(), 32u);
}

// A loaded flow that holds a step a flow may not hold, or "normalize
// profiles" after its first row, is refused at the start before any file is
// asked for or written.
TEST_F(SequenceWindowInProgramTest, FlowsThatCannotRunAreRefusedAtTheStart) {
  struct Case {
    const char* first;
    const char* second;
    std::string message;
  };
  const Case cases[] = {
      {"multiplication", "merge files", "not availabe for sequence processing"},
      {"multiplication", "normalize profiles",
       "a sequence processing containg normalize profiles must start with the processing option normalize profiles"},
  };
  Open(kFilter);
  Dialog().SequenceProcessingCheck->click();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    TProcessingFlow flow{};
    flow[0].SetName(c.first);
    flow[1].SetName(c.second);
    const fs::path file = project_.root() / "refused.pfl";
    ASSERT_TRUE(SaveFlowFile(file.string(), flow));
    chooser_->answers.push_back({file.string()});
    Sequence().LoadSequence->click();
    ASSERT_EQ(Names(), (Steps{c.first, c.second}));
    prompter_->clear();
    chooser_->asked.clear();
    Sequence().ProcessingLabelSpinEdit->setValue(7);
    Sequence().StartActualLine->click();
    const auto said = std::find_if(prompter_->shown.begin(), prompter_->shown.end(), [&](const auto& m) {
      return m.text.find(c.message) != std::string::npos;
    });
    EXPECT_NE(said, prompter_->shown.end()) << c.message;
    EXPECT_TRUE(chooser_->asked.empty());
    EXPECT_FALSE(fs::exists(OutputFile("LINE", 7)));
  }
}

TEST_F(SequenceWindowInProgramTest, TwoDStepsReopenThroughTheTraceDialog) {
  TProcessingFlow flow{};
  flow[0].SetName("fk filter");
  flow[0].DialogCode = 10;
  flow[0].IntPar[4] = 4;
  flow[1] = flow[0];
  flow[1].SetName("fk filter-lineparts");
  const fs::path file = project_.root() / "fk.pfl";
  ASSERT_TRUE(SaveFlowFile(file.string(), flow));
  Open(kFilter);
  Dialog().SequenceProcessingCheck->click();
  chooser_->answers.push_back({file.string()});
  Sequence().LoadSequence->click();
  TTraceInterpolationProcessing& trace = program_->TraceStepDialog();
  stepdialog::Present(trace, Sequence(), 1, "fk filter");
  EXPECT_TRUE(trace.SequenceProcessingCheck->isChecked());
  EXPECT_EQ(TraceDialog.DialogStepGroup, TDialogStepGroup::FKFilter);
  EXPECT_EQ(CurrentStep.CurStepParam5, 4);
  EXPECT_FALSE(Dialog().isVisible());

  QListWidget* list = Sequence().SequenceListBox;
  const QPoint at = list->visualItemRect(list->item(2)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(trace.isVisible());
  EXPECT_EQ(CurrentStep.CurStepParam5, 4);
}

}  // namespace

namespace {

// A flow whose moving-window spectrum asks for its file name, the query
// cancelled: the flow ends there without reading what the step did not write,
// with no error box, and an earlier result under the final name as it was.
TEST_F(SequenceWindowInProgramTest, ACancelledQueryInsideAFlowEndsItThere) {
  const fs::path output = OutputFile("LINE", 3);
  const fs::path header = fs::path(output).replace_extension(".03R");
  for (const bool withSecondStep : {true, false}) {
    SCOPED_TRACE(withSecondStep ? "spectrum and subtract-DC-shift" : "spectrum alone");
    Sequence().ResetProcessing->click();
    TOneDProcessing& d = Open(kComplex);
    stepdialog::Choose(d, "mov.window spectrum");
    if (!d.MovSpectrumEachTrace->isChecked()) d.MovSpectrumEachTrace->click();
    stepdialog::Type(d, 1, "16");
    stepdialog::Type(d, 2, "4");
    stepdialog::Add(d, Sequence());
    if (withSecondStep) Add(kFilter, "subtract-DC-shift");
    ASSERT_EQ(Names().size(), withSecondStep ? 2u : 1u);
    std::ofstream(output, std::ios::binary) << "earlier result";
    std::ofstream(header, std::ios::binary) << "earlier header";
    prompter_->clear();
    prompter_->inputs.clear();
    Sequence().ProcessingLabelSpinEdit->setValue(3);
    Sequence().StartActualLine->click();
    ASSERT_EQ(prompter_->inputsAsked.size(), 1u);
    EXPECT_EQ(prompter_->inputsAsked[0].prompt, "enter the filename for the file splitting");
    for (const auto& m : prompter_->shown) {
      EXPECT_NE(m.kind, PromptKind::Error) << m.text;
      EXPECT_EQ(m.text.find("DUMMYDAT"), std::string::npos) << m.text;
    }
    EXPECT_EQ(Bytes(output), (std::vector<uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'r', 'e', 's', 'u', 'l', 't'}));
    EXPECT_EQ(Bytes(header).size(), std::string("earlier header").size());
    for (const fs::directory_entry& e : fs::directory_iterator(project_.procData()))
      EXPECT_TRUE(e.path() == output || e.path() == header) << e.path();
    EXPECT_TRUE(Window().isEnabled());
  }
}

// A flow's result written over an earlier one keeps that file's mode, as a
// single step's does: one step (its result copied to the final name) and two.
TEST_F(SequenceWindowInProgramTest, AFlowsResultKeepsTheModeOfTheFileItReplaces) {
  const fs::path output = OutputFile("LINE", 4);
  const fs::path header = fs::path(output).replace_extension(".04R");
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  for (const int steps : {1, 2}) {
    SCOPED_TRACE(std::to_string(steps) + " steps");
    Sequence().ResetProcessing->click();
    Add(kArithmetic, "multiplication", "3");
    if (steps == 2) Add(kArithmetic, "addition", "1");
    TSequenceProcessing& s = Sequence();
    s.ProcessingLabelSpinEdit->setValue(4);
    std::ofstream(output, std::ios::binary) << "earlier result";
    std::ofstream(header, std::ios::binary) << "earlier header";
    fs::permissions(output, mode);
    fs::permissions(header, mode);
    prompter_->clear();
    s.StartActualLine->click();
    const ptest::Output out = ptest::ReadOutput(output.string());
    ASSERT_EQ(out.data.size(), 5u);
    EXPECT_FLOAT_EQ(out.data[1][2], float((2 * 3 + 3) % 7 - 3) * 3 + (steps == 2 ? 1 : 0));
    EXPECT_EQ(fs::status(output).permissions() & fs::perms::all, mode);
    EXPECT_EQ(fs::status(header).permissions() & fs::perms::all, mode);
  }
}

}  // namespace
