// Steps whose results leave single precision, run as a user runs them: the
// 2D window's menu, the step's button and rows, Start. The processed profile
// holds 0 where a result is no finite number, one box says how many, and
// its header counts the records written.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "platform/BinaryIO.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingTestSupport.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "support/ImportFixtures.h"

namespace fs = std::filesystem;

namespace {

class ProcessedSamplesInProgramTest : public ProgramProjectTest {};

// The samples of a trace file as stored: record by record, float or 16-bit.
std::vector<std::vector<float>> StoredSamples(const fs::path& Data, int Format, int Samples) {
  const std::vector<uint8_t> bytes = vtest::ReadBytes(Data);
  const bool single = Format == 3;
  const size_t header = single ? 158 : 156, width = single ? 4 : 2;
  const size_t record = header + width * size_t(Samples);
  std::vector<std::vector<float>> traces;
  for (size_t at = 0; at + record <= bytes.size(); at += record) {
    std::vector<float>& t = traces.emplace_back();
    for (size_t i = 0; i < size_t(Samples); ++i) {
      const uint8_t* s = bytes.data() + at + header + i * width;
      t.push_back(single ? le::getF32(s, 0) : float(le::getI16(s, 0)));
    }
  }
  EXPECT_EQ(bytes.size() % record, 0u) << Data;
  return traces;
}

TEST_F(ProcessedSamplesInProgramTest, ResultsThatAreNoNumberAreWrittenAs0AndCounted) {
  constexpr int kTraces = 4, kSamples = 12;
  // Every third sample of the even traces lies far out.
  const auto input = [](int t, int s) { return float((s % 3 == 0 && t % 2 == 0 ? 9000 : 2 + s % 2) * (s % 4 ? 1 : -1)); };
  const auto signedPower = [](float x) {
    return float(std::copysign(double(float(std::pow(std::fabs(double(x)), 10.0))), double(x)));
  };
  struct Case {
    const char* step;
    QAction* TDataAnalysis::*menu;
    std::vector<std::string> rows;
    int format;
    std::function<float(int t, int s)> sample;
    // The stored results of input traces t and t + 1 (of one stack) at sample s.
    std::function<float(float a, float b)> result;
    int traces;  // written
  };
  const std::vector<Case> cases = {
      {"exp x", &TDataAnalysis::DeclippingArithmetic, {"10"}, 3, input,
       [&](float a, float) { return signedPower(a); }, kTraces},
      {"exp x", &TDataAnalysis::DeclippingArithmetic, {"10"}, 2, input,
       [&](float a, float) {
         const float y = signedPower(a);
         return std::isfinite(y) && std::fabs(y) > 32760 ? std::copysign(32760.0f, y) : y;
       },
       kTraces},
      {"multiplication", &TDataAnalysis::DeclippingArithmetic, {"1e35"}, 3, input,
       [](float a, float) { return a * 1e35f; }, kTraces},
      // A whole-file step: the stack of two traces, summed in single precision;
      // every trace holds the far samples.
      {"stack traces", &TDataAnalysis::N2DFilter1, {"2", "1"}, 3,
       [&](int, int s) { return input(2, s) * 3e34f; }, [](float a, float b) { return (a + b) / 2.0f; }, kTraces / 2},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " over data format code " + std::to_string(c.format));
    const fs::path line = WriteRawLine(
        project_, "LINE", {.traces = kTraces, .samples = kSamples, .sample = c.sample, .formatCode = c.format});
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({line.string()});
    program_->DataAnalysisWindow().rohdata1->trigger();
    (program_->DataAnalysisWindow().*c.menu)->trigger();
    TOneDProcessing& dialog = program_->FilterStepDialog();
    stepdialog::Choose(dialog, c.step);
    for (size_t row = 0; row < c.rows.size(); ++row) stepdialog::Type(dialog, int(row + 1), c.rows[row]);
    prompter_->clear();
    dialog.ProcessingLabelSpinEdit->setValue(++label);
    dialog.Start->click();

    // What the step computes, each result no number stored as 0.
    const int stack = kTraces / c.traces;
    std::vector<std::vector<float>> expected(size_t(c.traces), std::vector<float>(kSamples));
    int64_t noNumber = 0;
    for (int t = 1; t <= c.traces; ++t)
      for (int s = 1; s <= kSamples; ++s) {
        const int first = (t - 1) * stack + 1;
        const float v = c.result(c.sample(first, s), stack > 1 ? c.sample(first + 1, s) : 0.0f);
        if (!std::isfinite(v)) ++noNumber;
        expected[size_t(t - 1)][size_t(s - 1)] = std::isfinite(v) ? v : 0.0f;
      }
    ASSERT_GT(noNumber, 0);
    const fs::path output = OutputFile("LINE", label);
    std::vector<std::string> shown;
    for (const ScriptedPrompter::Shown& m : prompter_->shown) shown.push_back(m.text);
    EXPECT_EQ(shown, std::vector<std::string>{std::to_string(noNumber) + " samples of " + output.string() +
                                              " are no finite numbers - they are written as 0"});
    const std::vector<std::vector<float>> stored = StoredSamples(output, c.format, kSamples);
    ASSERT_EQ(stored.size(), size_t(c.traces));
    for (size_t t = 0; t < stored.size(); ++t)
      for (size_t s = 0; s < size_t(kSamples); ++s)
        EXPECT_NEAR(stored[t][s], expected[t][s], 1e-6 * std::fabs(expected[t][s])) << "trace " << t + 1 << " sample " << s + 1;
    const ptest::Output read = ptest::ReadOutput(output.string());
    EXPECT_EQ(read.traces, c.traces);
    EXPECT_EQ(read.samples, kSamples);
    EXPECT_EQ(read.format, c.format);
  }
}

}  // namespace
