// The 1D processing step dialog as the 2D window's processing menu opens it
// in the composed program: one step group per menu command with no step
// chosen, the processing label held to two digits, and the distance range,
// the running windows and the arithmetic of the trace kernel as the dialog's
// Start runs them over a small line.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingStep.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/SequenceProcessingWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 6, kSamples = 64;

// -1, 0, 1 and 2 in turn, with exact zeros among them.
float Mixed(int t, int s) { return float((t + s) % 4 - 1); }
// One spike of 42 at sample 30, zero elsewhere.
float Spike(int, int s) { return s == 30 ? 42.0f : 0.0f; }
// The sample number itself.
float Ramp(int, int s) { return float(s); }

class OneDDialogFrameInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/LINE.DAT: 6 traces of 64 samples of 0.5 ns from 0, loaded in the
  // 2D window, and the 1D dialog opened by Command.
  TOneDProcessing& Open(QAction* TDataAnalysis::*Command, float (*Sample)(int, int) = Mixed) {
    sample_ = Sample;
    if (!loaded_) {
      const fs::path data = WriteRawLine(
          project_, "LINE",
          {.traces = kTraces, .samples = kSamples, .sample = Sample, .timeIncrement = 0.5f, .adjust = EndsOnX});
      program_->MainWindow().N2Ddataanalysis1->trigger();
      chooser_->answers.push_back({data.string()});
      Window().rohdata1->trigger();
      loaded_ = true;
    }
    (Window().*Command)->trigger();
    TOneDProcessing& d = Dialog();
    EXPECT_TRUE(d.isVisible());
    return d;
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  TOneDProcessing& Dialog() const { return program_->FilterStepDialog(); }
  void Choose(const std::string& Step) { stepdialog::Choose(Dialog(), Step); }
  void Type(int Row, const std::string& Text) { stepdialog::Type(Dialog(), Row, Text); }
  static void TypeInto(QSpinBox* Box, const std::string& Text) {
    Box->selectAll();
    QTest::keyClicks(Box, QString::fromStdString(Text));
  }
  bool Shown(QWidget* W) const { return W->isVisibleTo(&Dialog()); }

  // Start with a new processing label: the processed line.
  ptest::Output Run() {
    const ptest::Output out = StartAndReadLine(Dialog(), ++label_);
    EXPECT_EQ(out.traces, kTraces);
    return out;
  }
  float In(int Trace, int Sample) const { return sample_(Trace, Sample); }

  bool loaded_ = false;
  int label_ = 0;
  float (*sample_)(int, int) = Mixed;
};

// Each menu command shows its own group alone, none of its buttons checked
// even after a step of another group was chosen, with the group's caption and
// help page.
TEST_F(OneDDialogFrameInProgramTest, MenuCommandsOpenTheirGroupWithNoStepChosen) {
  struct Case {
    QAction* TDataAnalysis::*command;
    int group;
    const char* caption;
    int help, buttons;
  };
  const Case cases[] = {
      {&TDataAnalysis::DeclippingArithmetic, 2, "Declipping/arithmetic functions", 11400, 13},
      {&TDataAnalysis::N1DFilter1, 1, "1D-Filter", 11100, 17},
      {&TDataAnalysis::HilbertSpectralAnalysis, 3, "Complex traceanalysis/spectral analysis", 11500, 12},
      {&TDataAnalysis::N2DFilter1, 4, "Vorlenw - 2D filter processing", 11800, 14},
      {&TDataAnalysis::Migration1, 5, "Vorlenw - migration", 12000, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Open(&TDataAnalysis::HilbertSpectralAnalysis);
    Choose("rotate 2 components");
    TOneDProcessing& d = Open(c.command);
    EXPECT_EQ(d.windowTitle().toStdString(), c.caption);
    EXPECT_EQ(d.HelpContext, c.help);
    EXPECT_TRUE(CurrentStep.CurStepName.empty());
    EXPECT_EQ(CurrentStep.CurStepDialog, 0);
    int buttons = 0;
    for (const auto& [name, button] : d.StepButton) {
      EXPECT_FALSE(button->isChecked()) << name;
      buttons += button->parentWidget() == d.StepGroupBox[size_t(c.group)];
    }
    EXPECT_EQ(buttons, c.buttons);
    for (int g = 1; g <= 5; ++g) {
      EXPECT_EQ(Shown(d.StepGroupBox[size_t(g)]), g == c.group) << g;
      EXPECT_EQ(d.StepGroupBox[size_t(g)]->isEnabled(), g == c.group) << g;
    }
  }
}

// A processing label typed beyond two digits becomes 99, and the step runs
// into that label; a negative one becomes 0.
TEST_F(OneDDialogFrameInProgramTest, ProcessingLabelIsHeldToTwoDigits) {
  TOneDProcessing& d = Open(&TDataAnalysis::DeclippingArithmetic);
  Choose("addition");
  Type(1, "1.5");
  TypeInto(d.ProcessingLabelSpinEdit, "150");
  EXPECT_EQ(CurrentStep.ProcessingLabelNumber, 99);
  EXPECT_EQ(d.ProcessingLabelSpinEdit->value(), 99);
  d.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output out = ptest::ReadOutput((project_.procData() / "LINE.99T").string());
  ASSERT_EQ(out.traces, kTraces);
  EXPECT_FLOAT_EQ(out.data[2][9], In(3, 10) + 1.5f);
  d.ProcessingLabelSpinEdit->setValue(-3);
  EXPECT_EQ(CurrentStep.ProcessingLabelNumber, 0);
}

// The distance range box belongs to the steps that honour it: with "all
// traces" unchecked they change only the traces typed, and copy the others.
// "multiplication" over a window wider than the trace multiplies all of it.
TEST_F(OneDDialogFrameInProgramTest, DistanceRangeLimitsTheTracesAStepChanges) {
  TOneDProcessing& d = Open(&TDataAnalysis::DeclippingArithmetic);
  Choose("addition");
  EXPECT_FALSE(Shown(d.DistanceRangeGroupBox));
  EXPECT_EQ(CurrentStep.CurStepParam8, 0);

  struct Case {
    QAction* TDataAnalysis::*command;
    const char* step;
    std::vector<std::string> rows;
    std::function<bool(const std::vector<float>& in, const std::vector<float>& out)> changed;
  };
  const auto doubled = [](const std::vector<float>& in, const std::vector<float>& out) {
    for (size_t i = 0; i < in.size(); ++i)
      if (out[i] != 2 * in[i]) return false;
    return true;
  };
  const auto differs = [](const std::vector<float>& in, const std::vector<float>& out) { return in != out; };
  const Case cases[] = {
      {&TDataAnalysis::DeclippingArithmetic, "multiplication", {"2", "", "-100", "1000"}, doubled},
      {&TDataAnalysis::N1DFilter1, "meanfilter", {"4"}, differs},
      {&TDataAnalysis::N1DFilter1, "subtract-DC-shift", {"0", "31.5"}, differs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Open(c.command);
    Choose(c.step);
    for (size_t r = 0; r < c.rows.size(); ++r)
      if (!c.rows[r].empty()) Type(int(r) + 1, c.rows[r]);
    ASSERT_TRUE(Shown(d.DistanceRangeGroupBox));
    ASSERT_TRUE(d.DistanceRangeComplete->isChecked());
    EXPECT_EQ(CurrentStep.CurStepParam8, 0);
    EXPECT_FALSE(d.DistanceRangeFirstTrace->isEnabled());
    d.DistanceRangeComplete->click();
    ASSERT_TRUE(d.DistanceRangeFirstTrace->isEnabled());
    TypeInto(d.DistanceRangeFirstTrace, "2");
    TypeInto(d.DistanceRangeLastTrace, "4");
    EXPECT_EQ(CurrentStep.CurStepParam8, 1);
    EXPECT_EQ(CurrentStep.CurStepParam3, 2);
    EXPECT_EQ(CurrentStep.CurStepParam4, 4);
    const ptest::Output out = Run();
    ASSERT_EQ(out.samples, kSamples);
    for (int t = 1; t <= kTraces; ++t) {
      std::vector<float> in;
      for (int s = 1; s <= kSamples; ++s) in.push_back(In(t, s));
      const std::vector<float>& got = out.data[size_t(t - 1)];
      if (t >= 2 && t <= 4)
        EXPECT_TRUE(c.changed(in, got)) << "trace " << t;
      else
        EXPECT_EQ(got, in) << "trace " << t;
    }
  }
}

// The running filters' window: "meanfilter" counts samples, "subtract-mean
// (dewow)" a time (10 ns at 0.5 ns is 20 samples); an even length takes one
// sample more, and a length of 0 or less a single sample, which copies the
// trace and leaves 0 in the step.
TEST_F(OneDDialogFrameInProgramTest, RunningFilterWindowsSpreadASpike) {
  struct Case {
    const char* step;
    const char* length;
    int spread;  // samples around the spike that come out non-zero
    float valueAfter;
  };
  const Case cases[] = {
      {"meanfilter", "10", 11, 10},
      {"subtract-mean(dewow)", "10", 21, 10},
      {"meanfilter", "0", 1, 0},
      {"meanfilter", "-4", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + c.length);
    Open(&TDataAnalysis::N1DFilter1, Spike);
    Choose(c.step);
    Type(1, c.length);
    const ptest::Output out = Run();
    EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, c.valueAfter);
    const std::vector<float>& got = out.data[2];
    int first = 0, last = 0;
    for (int s = 1; s <= kSamples; ++s)
      if (std::fabs(got[size_t(s - 1)]) > 1e-4f) {
        if (first == 0) first = s;
        last = s;
      }
    EXPECT_EQ(last - first + 1, c.spread);
    EXPECT_EQ(first + last, 60) << "centred on sample 30";
  }
}

// The one-sample formulas of the arithmetic steps, zeros included, as the
// declipping/arithmetic group runs them.
TEST_F(OneDDialogFrameInProgramTest, ArithmeticStepsSampleBySample) {
  const auto sign = [](double x) { return x >= 0 ? 1.0 : -1.0; };
  struct Case {
    const char* step;
    std::vector<std::string> rows;
    std::function<double(double)> value;
  };
  const Case cases[] = {
      {"reciprocal (1/value)", {}, [](double x) { return x != 0 ? 1 / x : 0.0; }},
      {"square", {}, [&](double x) { return x * x * sign(x); }},
      {"root", {}, [&](double x) { return sign(x) * std::sqrt(std::fabs(x)); }},
      {"natural log", {}, [&](double x) { return std::fabs(x) > 0 ? sign(x) * std::log(std::fabs(x)) : 0.0; }},
      {"absolute", {}, [](double x) { return std::fabs(x); }},
      {"exp x", {"3"}, [&](double x) { return sign(x) * std::pow(std::fabs(x), 3.0); }},
      {"set ampl.range to 0", {"-0.5", "1.5"}, [](double x) { return x < -0.5 || x > 1.5 ? x : 0.0; }},
      {"addition", {"-2.25"}, [](double x) { return x - 2.25; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Open(&TDataAnalysis::DeclippingArithmetic);
    Choose(c.step);
    for (size_t r = 0; r < c.rows.size(); ++r) Type(int(r) + 1, c.rows[r]);
    const ptest::Output out = Run();
    ASSERT_EQ(out.samples, kSamples);
    for (int t = 1; t <= kTraces; ++t)
      for (int s = 1; s <= kSamples; ++s)
        ASSERT_NEAR(out.data[size_t(t - 1)][size_t(s - 1)], c.value(In(t, s)), 1e-5) << t << " " << s;
  }
}

// "remove jitter" has no button: a flow file brings it, and the sequence
// window runs it on the current line. At 0.5 ns, 5 ns and 8 ns put the window
// on samples 11 .. 25: its first quarter (11 .. 14) is stretched to twice its
// length with midpoints, the rest keeps its even samples, and the samples
// behind follow on; a window below four samples is only thinned.
TEST_F(OneDDialogFrameInProgramTest, JitterStepOfAFlowFile) {
  const auto range = [](std::vector<float>& v, int from, int to) {
    for (int s = from; s <= to; ++s) v.push_back(float(s));
  };
  std::vector<float> stretched;
  range(stretched, 1, 10);
  for (int s = 11; s <= 14; ++s) stretched.insert(stretched.end(), {float(s), s + 0.5f});
  for (int s = 16; s <= 24; s += 2) stretched.push_back(float(s));
  range(stretched, 26, kSamples);
  std::vector<float> thinned;
  range(thinned, 1, 10);
  thinned.push_back(12);
  range(thinned, 13, kSamples);
  struct Case {
    const char* width;
    float value2;
    std::vector<float> expected;
  };
  const Case cases[] = {{"8 ns", 8, stretched}, {"1.5 ns", 1.5f, thinned}};
  TOneDProcessing& d = Open(&TDataAnalysis::N1DFilter1, Ramp);
  TSequenceProcessing& sequence = program_->SequenceDialog();
  d.SequenceProcessingCheck->click();
  ASSERT_TRUE(sequence.isVisible());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TProcessingFlow flow{};
    flow[0].SetName("remove jitter");
    flow[0].Value = {5, c.value2, 0, 0};
    flow[0].ValueUsed = {1, 1, 0, 0};
    const fs::path file = project_.root() / "JITTER.pfl";
    ASSERT_TRUE(SaveFlowFile(file.string(), flow));
    chooser_->answers.push_back({file.string()});
    sequence.LoadSequence->click();
    ASSERT_EQ(CurrentStep.ProcessingFlow[0].Name(), flow[0].Name());
    sequence.ProcessingLabelSpinEdit->setValue(++label_);
    // Flow steps named "remove..." ask for a trace file of their own.
    const fs::path traces = project_.root() / "remove.txt";
    std::ofstream(traces).put('\n');
    chooser_->answers.push_back({traces.string()});
    sequence.StartActualLine->click();
    for (const auto& m : prompter_->shown)
      if (m.text.rfind("the processed data files are stored", 0) != 0) ADD_FAILURE() << m.text;
    prompter_->clear();
    const ptest::Output out = ptest::ReadOutput(OutputFile("LINE", label_).string());
    ASSERT_EQ(out.data.size(), size_t(kTraces));
    ASSERT_EQ(out.samples, kSamples);
    std::vector<float> expected = c.expected;
    expected.resize(kSamples, 0.0f);
    for (int t = 1; t <= kTraces; ++t) EXPECT_EQ(out.data[size_t(t - 1)], expected) << "trace " << t;
  }
}

}  // namespace
