// Steps of the step dialogs whose parameters cannot give a result, and rows left
// with a number half typed: Start refuses them with one message and writes
// nothing, and the rows say nothing while a number is still being typed.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "processing/OneDProcessingWindow.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/TraceStepFixture.h"
#include "state/CurrentStep.h"

namespace fs = std::filesystem;

namespace {

class StepRefusalsInProgramTest : public TraceStepProgramTest {
 protected:
  // ROHDATA/LINE.DAT: 4 traces of 64 samples 1 ns apart, and the 1D dialog
  // of the 1D filter menu over it.
  TOneDProcessing& OpenOneD() {
    const fs::path line = WriteRawLine(project_, "LINE", HalfMetreLine(4, 64, [](int t, int s) {
                                         return float((t * 7 + s * 3) % 11) - 5;
                                       }));
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({line.string()});
    Window().rohdata1->trigger();
    Window().N1DFilter1->trigger();
    return program_->FilterStepDialog();
  }
  static void TypeRows(TOneDProcessing& OneD, const std::vector<const char*>& Rows) {
    for (size_t row = 1; row <= Rows.size(); ++row) stepdialog::Type(OneD, int(row), Rows[row - 1]);
  }
  // Start with processing label Label; true when an output was written.
  bool Start(TOneDProcessing& OneD, int Label) {
    OneD.ProcessingLabelSpinEdit->setValue(Label);
    OneD.Start->click();
    const fs::path out = OutputFile("LINE", Label);
    return fs::exists(out) || fs::exists(fs::path(out).replace_extension(".01R"));
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& s : prompter_->shown) texts.push_back(s.text);
    return texts;
  }
};

// A band whose lower corner lies above its upper one, an autocorrelation
// window that ends before it starts, a time step that leaves no sample and a
// trace range that holds no trace of the line: each is refused when Start is
// pressed, with one message naming the values, and no file is written.
TEST_F(StepRefusalsInProgramTest, StepsThatCannotGiveAResultAreRefusedBeforeTheyRun) {
  TOneDProcessing& oneD = OpenOneD();
  struct Case {
    const char* step;
    std::vector<const char*> rows;
    bool range;  // traces 500 .. 0 instead of all traces
    const char* message;
  } cases[] = {
      {"bandpassbutterworth", {"500", "100"}, false, "lower cutoff 500 above upper cutoff 100"},
      {"bandpassbutterworth", {"-100", "500"}, false, "lower cutoff -100 below 0"},
      {"bandpassbutterworth", {"100", "-500"}, false, "upper cutoff -500 below 0"},
      {"filter/timedependent", {"10", "100", "10", "-1"}, false, "2.upper cutoff -1 below 0"},
      {"bandpassfrequency", {"-5", "10", "100", "200"}, false, "lower cutoff -5 below 0"},
      {"bandpassfrequency", {"300", "310", "320", "200"}, false, "lower cutoff 300 above upper cutoff 200"},
      {"notchfilter/frequ.", {"10", "20", "-30", "40"}, false, "upper cutoff -30 below 0"},
      {"walsh bandpass", {"-2", "20", "0", "0"}, false, "lower cutoff -2 below 0"},
      {"filter/timedependent", {"10", "100", "300", "200"}, false, "2.lower cutoff 300 above 2.upper cutoff 200"},
      {"deconvolution", {"50", "10", "10", "1"}, false, "autocorr.start 50 after autocorr.end 10"},
      {"resampling", {"1e30"}, false, "timeincrement 1E30 leaves no sample"},
      {"meanfilter", {"3"}, true, "trace range 500 - 0 holds none of the 4 traces"},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    stepdialog::Choose(oneD, c.step);
    TypeRows(oneD, c.rows);
    if (c.range) {
      ASSERT_TRUE(oneD.DistanceRangeComplete->isChecked());
      oneD.DistanceRangeComplete->click();
      oneD.DistanceRangeFirstTrace->setValue(500);
      oneD.DistanceRangeLastTrace->setValue(0);
    }
    prompter_->clear();
    EXPECT_FALSE(Start(oneD, ++label));
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
  }
  // The same band the right way round runs.
  stepdialog::Choose(oneD, "bandpassbutterworth");
  TypeRows(oneD, {"100", "500"});
  prompter_->clear();
  EXPECT_TRUE(Start(oneD, ++label));
  EXPECT_TRUE(Shown().empty()) << Shown().front();
}

// The upper cutoff of the 2D dialog's time-dependent deconvolution is a
// frequency too: below 0 it is refused at Start, and 0 (its default) runs.
TEST_F(StepRefusalsInProgramTest, TimeDependentDeconvolutionRefusesANegativeCutoff) {
  const fs::path line = WriteRawLine(project_, "LINE", HalfMetreLine(4, 64, [](int t, int s) {
                                       return float((t * 7 + s * 3) % 11) - 5;
                                     }));
  program_->MainWindow().N2Ddataanalysis1->trigger();
  chooser_->answers.push_back({line.string()});
  Window().rohdata1->trigger();
  Window().Gain1->trigger();
  TTraceInterpolationProcessing& d = Dialog();
  Choose("timedependent decon.");
  Type(1, "-100");
  prompter_->clear();
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  EXPECT_EQ(Shown(), std::vector<std::string>{"upper cutoff -100 below 0"});
  EXPECT_FALSE(fs::exists(OutputFile("LINE", 1)));

  Type(1, "0");
  prompter_->clear();
  d.ProcessingLabelSpinEdit->setValue(2);
  d.Start->click();
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_TRUE(fs::exists(OutputFile("LINE", 2)));
}

// Typed key by key, the beginning of a number ("1e" of 1e-30, a lone "-")
// shows no box and keeps the value before; Start then refuses the row by its
// label instead of running with a value the row does not show. So does a key
// that can begin no number: told once, at Start, not at the key.
TEST_F(StepRefusalsInProgramTest, ParameterRowsWaitForTheWholeNumber) {
  TOneDProcessing& oneD = OpenOneD();
  stepdialog::Choose(oneD, "bandpassbutterworth");
  TypeRows(oneD, {"10", "200"});
  prompter_->clear();
  stepdialog::Type(oneD, 1, "1e-30");
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_EQ(CurrentStep.CurStepValue1, 1e-30f);

  for (const char* half : {"1e", "-", "2.5e-"}) {
    SCOPED_TRACE(half);
    stepdialog::Type(oneD, 1, "30");
    prompter_->clear();
    stepdialog::Type(oneD, 1, half);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    EXPECT_FALSE(Start(oneD, 7));
    EXPECT_EQ(Shown(), std::vector<std::string>{"'" + std::string(half) +
                                                "' is not a valid floating point value (lower cutoff)"});
  }

  stepdialog::Type(oneD, 1, "30");
  prompter_->clear();
  stepdialog::Type(oneD, 1, "x");
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_EQ(CurrentStep.CurStepValue1, 30.0f);
  EXPECT_FALSE(Start(oneD, 8));
  EXPECT_EQ(Shown(), std::vector<std::string>{"'x' is not a valid floating point value (lower cutoff)"});
}

}  // namespace
