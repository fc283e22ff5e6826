// Runs over several files never write one output name twice: two profiles of
// one base name (two labels of one line) are named in one question before
// the run starts, and the later one is written apart or nothing is written.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/ProcessingFlow.h"
#include "processing/ProcessingStep.h"
#include "platform/Prompter.h"
#include "processing/SequenceProcessingWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/CurrentStep.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 3, kSamples = 8;

float Line00(int t, int s) { return float(t + s + 1); }
float Line01(int t, int s) { return float(10 * (t + s + 1)); }

struct Step {
  const char* name;
  float value;
};

class SeveralFileRunsInProgramTest : public ProgramProjectTest {
 protected:
  void SetUp() override {
    ProgramProjectTest::SetUp();
    in00_ = WriteLineAt(project_.procData() / "F3______.00T", HalfMetreLine(kTraces, kSamples, Line00));
    in01_ = WriteLineAt(project_.procData() / "F3______.01T", HalfMetreLine(kTraces, kSamples, Line01));
    program_->MainWindow().N2Ddataanalysis1->trigger();
    program_->DataAnalysisWindow().SequenceProcessing1->trigger();
    ASSERT_TRUE(Sequence().isVisible());
  }
  TSequenceProcessing& Sequence() const { return program_->SequenceDialog(); }

  // A flow of 1D steps with their first value over the whole time range,
  // saved as Name.
  fs::path SaveFlow(const std::string& Name, const std::vector<Step>& Steps) const {
    TProcessingFlow flow{};
    for (size_t i = 0; i < Steps.size(); ++i) {
      flow[i].SetName(Steps[i].name);
      flow[i].Value[0] = Steps[i].value;
      flow[i].ValueUsed[0] = 1;
      flow[i].Value[3] = 1000;
    }
    const fs::path file = project_.root() / Name;
    EXPECT_TRUE(SaveFlowFile(file.string(), flow));
    return file;
  }
  void LoadFlow(const fs::path& Flow) {
    chooser_->answers.push_back({Flow.string()});
    Sequence().LoadSequence->click();
  }
  std::vector<std::string> Questions() {
    std::vector<std::string> texts;
    for (const auto& m : prompter_->shown)
      if (m.kind == PromptKind::Question) texts.push_back(m.text);
    return texts;
  }
  // Every sample of Output is Expected of the same trace and sample (from 1).
  static void ExpectLine(const fs::path& Output, const std::function<float(int, int)>& Expected) {
    SCOPED_TRACE(Output.filename().string());
    ASSERT_TRUE(fs::exists(Output));
    const ptest::Output out = ptest::ReadOutput(Output.string());
    ASSERT_EQ(out.data.size(), size_t(kTraces));
    for (int t = 0; t < kTraces; ++t)
      for (int s = 0; s < kSamples; ++s) EXPECT_FLOAT_EQ(out.data[size_t(t)][size_t(s)], Expected(t + 1, s + 1));
  }
  static std::string Clash(const std::vector<fs::path>& Inputs, const fs::path& Output,
                           const std::vector<std::pair<fs::path, fs::path>>& Apart) {
    std::string text = "these files would be written under one name:\n";
    for (size_t i = 0; i < Inputs.size(); ++i) text += (i ? ", " : "") + Inputs[i].string();
    text += " -> " + Output.string() + "\n\nYes: the later ones are written as";
    for (const auto& [in, out] : Apart) text += "\n" + in.string() + " -> " + out.string();
    return text + "\nNo: the run is not started";
  }

  fs::path in00_, in01_;
};

// Both labels of F3______ chosen for a run with label 9: the dialog's last
// file runs first and keeps label 9, the other is offered the next free
// labels; in single processing each takes a whole block of labels.
TEST_F(SeveralFileRunsInProgramTest, TwoLabelsOfOneLineAreWrittenApartOrNotAtAll) {
  const auto times2 = [](float (*f)(int, int)) { return [f](int t, int s) { return 2 * f(t, s); }; };
  const auto plus1 = [](float (*f)(int, int)) { return [f](int t, int s) { return f(t, s) + 1; }; };
  struct Case {
    const char* name;
    bool single;
    std::vector<Step> steps;
    PromptAnswer answer;
    int apartLabel;
    std::vector<std::pair<int, std::function<float(int, int)>>> written;
  };
  const Case cases[] = {
      {"chain, yes", false, {{"multiplication", 2}}, PromptAnswer::Yes, 10, {{9, times2(Line01)}, {10, times2(Line00)}}},
      {"chain, no", false, {{"multiplication", 2}}, PromptAnswer::No, 10, {}},
      {"single, yes",
       true,
       {{"multiplication", 2}, {"addition", 1}},
       PromptAnswer::Yes,
       11,
       {{9, times2(Line01)}, {10, plus1(Line01)}, {11, times2(Line00)}, {12, plus1(Line00)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int label : {9, 10, 11, 12}) {
      fs::path data = OutputFile("F3______", label);
      fs::remove(data);
      fs::remove(data.replace_extension(data.extension().string().substr(0, 3) + "R"));
    }
    LoadFlow(SaveFlow("FLOW.pfl", c.steps));
    TSequenceProcessing& s = Sequence();
    if (s.SingleProcessing->isChecked() != c.single) s.SingleProcessing->click();
    s.ProcessingLabelSpinEdit->setValue(9);
    s.ExitListBox1->click();
    prompter_->clear();
    prompter_->answers = {PromptAnswer::Yes, c.answer};
    chooser_->answers.push_back({in00_.string(), in01_.string()});
    s.StartSeveralLines->click();
    const std::vector<std::string> questions = Questions();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1], Clash({in01_, in00_}, OutputFile("F3______", 9), {{in00_, OutputFile("F3______", c.apartLabel)}}));
    for (const auto& m : prompter_->shown)
      if (m.kind != PromptKind::Question) ADD_FAILURE() << m.text;
    for (const auto& [label, expected] : c.written) ExpectLine(OutputFile("F3______", label), expected);
    if (c.written.empty())
      for (int label : {9, 10}) EXPECT_FALSE(fs::exists(OutputFile("F3______", label))) << label;
    EXPECT_FALSE(fs::exists(OutputFile("F3______", int(c.written.size()) + 9)));
    EXPECT_EQ(CurrentStep.ProcessingLabelNumber, 9);
    if (c.written.empty()) continue;
    // The report names the label the later file was written under.
    const std::vector<std::string> report = stepdialog::ShownLines(s.ListBox1);
    const auto files = std::find(report.begin(), report.end(), "for the following files:");
    ASSERT_TRUE(report.end() - files > 2);
    EXPECT_EQ(files[1], "F3______.01T");
    EXPECT_EQ(files[2], "F3______.00T -> label " + std::to_string(c.apartLabel));
  }
}

// Batch files started together are one run: a batch naming both labels of
// F3______, and a later batch of another flow writing F3______ under the
// same label again, are each asked about before they start.
TEST_F(SeveralFileRunsInProgramTest, BatchFilesStartedTogetherWriteEveryNameOnce) {
  const fs::path times2 = SaveFlow("TIMES2.pfl", {{"multiplication", 2}});
  const fs::path times3 = SaveFlow("TIMES3.pfl", {{"multiplication", 3}});
  const std::string folder = project_.procData().string();
  std::ofstream(project_.root() / "A.SEQ", std::ios::binary)
      << folder << "\r\n" << times2.string() << "\r\n9\r\nF3______.00T\r\nF3______.01T\r\n";
  std::ofstream(project_.root() / "B.SEQ", std::ios::binary)
      << folder << "\r\n" << times3.string() << "\r\n9\r\nF3______.01T\r\n";
  chooser_->answers.push_back({(project_.root() / "A.SEQ").string(), (project_.root() / "B.SEQ").string()});
  Sequence().StartBatchFile->click();
  const fs::path in00 = project_.procData() / "F3______.00T", in01 = project_.procData() / "F3______.01T";
  EXPECT_EQ(Questions(), (std::vector<std::string>{
                             Clash({in00, in01}, OutputFile("F3______", 9), {{in01, OutputFile("F3______", 10)}}),
                             "these files would be written under one name:\n" + in01.string() + " -> " +
                                 OutputFile("F3______", 9).string() +
                                 " (written before in this run)\n\nYes: the later ones are written as\n" +
                                 in01.string() + " -> " + OutputFile("F3______", 11).string() +
                                 "\nNo: the run is not started"}));
  ExpectLine(OutputFile("F3______", 9), [](int t, int s) { return 2 * Line00(t, s); });
  ExpectLine(OutputFile("F3______", 10), [](int t, int s) { return 2 * Line01(t, s); });
  ExpectLine(OutputFile("F3______", 11), [](int t, int s) { return 3 * Line01(t, s); });
}

}  // namespace
