// Batch files of the sequence window as a user makes and runs them: the 2D
// window's menu opens the 1D dialog, a step is added to the flow and the flow
// saved; "generate batchfile" asks for the batch name, the flow file, the data
// files and the label; "start batchfile(s)" runs the chosen batch files.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "platform/Prompter.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/SequenceProcessingWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

class SequenceBatchInProgramTest : public ProgramProjectTest {
 protected:
  void SetUp() override {
    ProgramProjectTest::SetUp();
    // f3 in small letters: the batch file names it in capitals.
    for (const char* name : {"F1", "F2", "f3"})
      WriteRawLine(project_, name, HalfMetreLine(4, 16, [](int t, int s) { return float(t + s); }));
  }
  // The 2D window with F1 loaded, the 1D dialog opened from its menu and
  // "multiplication" by Factor added to the flow, which is saved as Flow.
  void AddStepAndSaveFlow(const std::string& Factor, const fs::path& Flow) {
    OpenRawLine(project_.rawData() / "F1.DAT");
    program_->DataAnalysisWindow().DeclippingArithmetic->trigger();
    TOneDProcessing& d = program_->FilterStepDialog();
    ASSERT_TRUE(d.isVisible());
    stepdialog::Choose(d, "multiplication");
    stepdialog::Type(d, 1, Factor);
    stepdialog::Add(d, Sequence());
    chooser_->answers.push_back({Flow.string()});
    Sequence().SaveSequence->click();
    ASSERT_TRUE(fs::exists(Flow));
  }
  TSequenceProcessing& Sequence() const { return program_->SequenceDialog(); }
  std::vector<std::string> Shown() const { return stepdialog::ShownLines(Sequence().ListBox1); }
  static std::string Text(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static float FirstSample(const fs::path& File) {
    const ptest::Output out = ptest::ReadOutput(File.string());
    return out.data.empty() || out.data[0].empty() ? -1e30f : out.data[0][0];
  }
};

// The batch file holds the data folder, the flow chosen through the load
// dialog, the label typed, and the chosen files in the dialog's order in
// capitals; it is shown in the report list. Run later, it processes its files
// in that order with its flow and label, whatever the window holds by then.
TEST_F(SequenceBatchInProgramTest, GeneratedBatchFileRunsItsFlowOnItsFiles) {
  const fs::path flow = project_.root() / "TIMES3.pfl";
  AddStepAndSaveFlow("3", flow);
  TSequenceProcessing& s = Sequence();
  s.Filepath->setEditText("rawdata");

  prompter_->inputs = {"NIGHT", "7"};
  chooser_->answers.push_back({flow.string()});
  const fs::path f2 = project_.rawData() / "F2.DAT", f3 = project_.rawData() / "f3.dat";
  chooser_->answers.push_back({f2.string(), f3.string()});
  chooser_->asked.clear();
  s.GenerateBatchFile->click();
  std::vector<std::string> asked;
  for (const auto& m : prompter_->shown) asked.push_back(m.text);
  EXPECT_EQ(asked, (std::vector<std::string>{"enter the filename for the batch sequence",
                                             "enter the processing label for the processed datafiles"}));
  prompter_->clear();
  ASSERT_EQ(chooser_->asked.size(), 2u);
  EXPECT_EQ(chooser_->asked[0].request.Title, "load sequence processing");
  EXPECT_EQ(chooser_->asked[0].request.Filter, "proc.flow(*.pfl)|*.pfl");
  EXPECT_EQ(chooser_->asked[1].request.Title, "choose the datafiles to be processed");
  EXPECT_EQ(chooser_->asked[1].request.Filter, "rohdata(*.dat)|*.dat|ASCII-table|*.*");
  EXPECT_EQ(chooser_->asked[1].kind, FileDialogKind::OpenMulti);

  const fs::path batch = project_.root() / "NIGHT.SEQ";
  ASSERT_TRUE(fs::exists(batch));
  const std::string folder = project_.rawData().string();
  EXPECT_EQ(Text(batch), folder + "\r\n" + flow.string() + "\r\n7\r\nF2.DAT\r\nF3.DAT\r\n");
  EXPECT_EQ(Shown(), (std::vector<std::string>{folder, flow.string(), "7", "F2.DAT", "F3.DAT"}));
  EXPECT_TRUE(s.ListBox1->isVisibleTo(&s));
  EXPECT_TRUE(s.ExitListBox1->isVisibleTo(&s));
  s.ExitListBox1->click();
  EXPECT_FALSE(s.ListBox1->isVisibleTo(&s));

  // The window now holds another flow and label; the batch brings its own.
  s.ResetProcessing->click();
  s.ProcessingLabelSpinEdit->setValue(2);
  chooser_->answers.push_back({batch.string()});
  chooser_->asked.clear();
  s.StartBatchFile->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].request.Title, "multi batchfilechoice");
  EXPECT_EQ(chooser_->asked[0].request.Filter, "batchfile(*.seq)|*.seq");
  EXPECT_EQ(chooser_->asked[0].kind, FileDialogKind::OpenMulti);
  EXPECT_EQ(CurrentStep.ProcessingFlow[0].Name(), "multiplication");
  EXPECT_EQ(s.SequenceListBox->item(1)->text().toStdString().rfind("multiplication/3", 0), 0u);
  EXPECT_FLOAT_EQ(FirstSample(OutputFile("F2", 7)), 3 * 2.0f);
  EXPECT_FLOAT_EQ(FirstSample(OutputFile("F3", 7)), 3 * 2.0f);
  EXPECT_EQ(ptest::ReadOutput(OutputFile("F3", 7).string()).data.size(), 4u);
  EXPECT_FALSE(fs::exists(OutputFile("F1", 7)));
  EXPECT_FALSE(fs::exists(OutputFile("F2", 2)));
  const std::vector<std::string> report = Shown();
  const auto files = std::find(report.begin(), report.end(), "for the following files:");
  ASSERT_TRUE(report.end() - files > 2);
  EXPECT_EQ(files[1], "F2.DAT");
  EXPECT_EQ(files[2], "F3.DAT");
  EXPECT_NE(std::find(report.begin(), report.end(), "labels: 07"), report.end());
  // The profile in work stays the one loaded before.
  EXPECT_EQ(fs::path(Files.DataFileNames[1]).filename(), "F1.DAT");
}

// Several batch files run in the order of their names without regard to
// case; a batch whose flow file cannot be read stops the run after its
// message, keeping what the ones before it wrote.
TEST_F(SequenceBatchInProgramTest, BatchFilesRunInNameOrderAndStopAtAMissingFlow) {
  const fs::path flow = project_.root() / "TIMES2.pfl";
  AddStepAndSaveFlow("2", flow);
  const std::string folder = project_.rawData().string();
  auto write = [&](const char* name, const std::string& flowName, int label, const char* file) {
    std::ofstream(project_.root() / name, std::ios::binary)
        << folder << "\r\n" << flowName << "\r\n" << label << "\r\n" << file << "\r\n";
  };
  write("c.SEQ", (project_.root() / "GONE.pfl").string(), 13, "F3.DAT");
  write("A.SEQ", flow.string(), 11, "F1.DAT");
  write("b.SEQ", flow.string(), 12, "F2.DAT");
  chooser_->answers.push_back({(project_.root() / "c.SEQ").string(), (project_.root() / "A.SEQ").string(),
                               (project_.root() / "b.SEQ").string()});
  Sequence().StartBatchFile->click();
  EXPECT_TRUE(fs::exists(OutputFile("F1", 11)));
  EXPECT_TRUE(fs::exists(OutputFile("F2", 12)));
  EXPECT_FALSE(fs::exists(OutputFile("F3", 13)));
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text, "error during opening input file " + (project_.root() / "GONE.pfl").string());
  // The report of the last batch run is shown.
  const std::vector<std::string> report = Shown();
  EXPECT_NE(std::find(report.begin(), report.end(), "labels: 12"), report.end());
}

// A batch whose chosen flow file is refused is not written: it would name
// the refused file (or the flow chosen before) as its flow. The flow dialog
// keeps offering the flow taken before.
TEST_F(SequenceBatchInProgramTest, ABatchIsNotWrittenWithARefusedFlowFile) {
  const fs::path flow = project_.root() / "TIMES3.pfl";
  AddStepAndSaveFlow("3", flow);
  TSequenceProcessing& s = Sequence();
  chooser_->answers.push_back({flow.string()});
  s.LoadSequence->click();
  const fs::path junk = project_.root() / "JUNK.pfl";
  std::ofstream(junk, std::ios::binary) << "no flow at all";
  prompter_->clear();
  prompter_->inputs = {"NIGHT", "7"};
  chooser_->answers.push_back({junk.string()});
  chooser_->answers.push_back({(project_.rawData() / "F2.DAT").string()});
  chooser_->asked.clear();
  s.GenerateBatchFile->click();
  std::vector<std::string> shown;
  for (const auto& m : prompter_->shown) shown.push_back(m.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"enter the filename for the batch sequence",
                                             "error during opening input file " + junk.string()}));
  EXPECT_FALSE(fs::exists(project_.root() / "NIGHT.SEQ"));
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(CurrentStep.ProcessingFlow[0].Name(), "multiplication");
  chooser_->answers.clear();
  chooser_->asked.clear();
  s.LoadSequence->click();
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].request.FileName, flow.string());
}

// Every run on several profiles, started in the window or from a batch file,
// writes SEQUENCE.OUT naming itself in its second line as the file lies on
// disk, with "/" between folder and name, as the report list shows it.
TEST_F(SequenceBatchInProgramTest, TheSequenceReportNamesItselfWithSlashes) {
  const fs::path flow = project_.root() / "TIMES2.pfl";
  AddStepAndSaveFlow("2", flow);
  TSequenceProcessing& s = Sequence();
  s.Filepath->setEditText("rawdata");
  const fs::path batch = project_.root() / "RUN.SEQ";
  std::ofstream(batch, std::ios::binary) << project_.rawData().string() << "\r\n" << flow.string() << "\r\n5\r\nF2.DAT\r\n";
  const std::pair<const char*, std::function<void()>> starts[] = {
      {"several profiles",
       [&] {
         chooser_->answers.push_back({(project_.rawData() / "F2.DAT").string()});
         s.StartSeveralLines->click();
       }},
      {"batch file",
       [&] {
         chooser_->answers.push_back({batch.string()});
         s.StartBatchFile->click();
       }},
  };
  const fs::path report = project_.root() / "SEQUENCE.OUT";
  for (const auto& [start, run] : starts) {
    fs::remove(report);
    run();
    for (const auto& m : prompter_->shown)
      if (m.kind != PromptKind::Question) ADD_FAILURE() << start << ": " << m.text;
    const std::string text = Text(report);
    const size_t first = text.find("\r\n"), second = text.find("\r\n", first + 2);
    ASSERT_NE(second, std::string::npos) << start;
    std::string line = text.substr(first + 2, second - first - 2);
    EXPECT_GE(line.size(), 80u) << start;
    line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(line, report.string()) << start;
    const std::vector<std::string> shown = Shown();
    ASSERT_GE(shown.size(), 2u) << start;
    EXPECT_EQ(shown[1], report.string()) << start;
  }
}

}  // namespace
