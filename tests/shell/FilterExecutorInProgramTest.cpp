// Trace-by-trace steps of the 1D processing step dialog whose run sets up
// values of its own or marks the output's amplitudes, run as a user runs them:
// the 2D window's menu, the step's button and rows, Start, and the processed
// line read back with its header.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingTestSupport.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class FilterExecutorInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/LINE.DAT: 3 traces of 16 samples 1 ns apart, values -5 .. 5.
  static float Sample(int t, int s) { return float((t * 7 + s * 3) % 11) - 5; }
  TOneDProcessing& Open(QAction* TDataAnalysis::*Command) {
    const fs::path data =
        WriteRawLine(project_, "LINE", {.traces = 3, .samples = 16, .sample = Sample, .adjust = EndsOnX});
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({data.string()});
    program_->DataAnalysisWindow().rohdata1->trigger();
    (program_->DataAnalysisWindow().*Command)->trigger();
    return program_->FilterStepDialog();
  }
  void Choose(const std::string& Step) { stepdialog::Choose(program_->FilterStepDialog(), Step); }
  void Type(int Row, const std::string& Text) { stepdialog::Type(program_->FilterStepDialog(), Row, Text); }
  // Start with processing label Label: the output and its amplitude unit.
  ptest::Output Run(int Label, std::string& Unit) {
    const ptest::Output out = StartAndReadLine(program_->FilterStepDialog(), Label);
    const fs::path data = OutputFile("LINE", Label);
    const std::string unit = Plot.AmplitudeUnit;
    const ProfileFileNames files = Files;
    Files.HeaderFileName = HeaderFileNameFromDataName(data.string());
    ReadParameterFile(1, 1, 0);
    Unit = Plot.AmplitudeUnit;
    Files = files;
    Plot.AmplitudeUnit = unit;
    return out;
  }
};

// "conv. v to epsilon" turns velocities into permittivities (mode 0) or back
// (mode 1) and says so in the output's amplitude unit.
TEST_F(FilterExecutorInProgramTest, VelocityAndPermittivityConversionNamesItsUnit) {
  Open(&TDataAnalysis::DeclippingArithmetic);
  struct Case {
    const char* mode;
    const char* unit;
    double (*value)(double);
  } cases[] = {
      {"0", "epsilon", [](double x) { return std::fabs(x) > 1e-20 ? 0.09 / (x * x) : 0.0; }},
      {"1", "v [m/ns]", [](double x) { return x > 0 ? 0.3 / std::sqrt(x) : 0.0; }},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    Choose("conv. v to epsilon");
    Type(1, c.mode);
    std::string unit;
    const ptest::Output out = Run(++label, unit);
    EXPECT_EQ(unit, c.unit);
    ASSERT_EQ(out.data.size(), 3u);
    for (int t = 1; t <= 3; ++t)
      for (int s = 1; s <= 16; ++s)
        EXPECT_NEAR(out.data[size_t(t - 1)][size_t(s - 1)], c.value(Sample(t, s)), 1e-5) << t << " " << s;
  }
}

// "medianfilter" takes its slope threshold in per cent of the largest jump of
// the line, at most 100 %; the history keeps the per cent used.
TEST_F(FilterExecutorInProgramTest, MedianFilterSlopeIsAtMostAHundredPerCent) {
  Open(&TDataAnalysis::N1DFilter1);
  Choose("medianfilter");
  Type(1, "3");
  Type(2, "150");
  std::string unit;
  const ptest::Output out = Run(1, unit);
  int entry = -1;
  for (size_t k = 0; k < out.history.size(); ++k)
    if (out.history[k].Name() == "medianfilter") entry = int(k);
  ASSERT_GE(entry, 0);
  EXPECT_EQ(out.history[size_t(entry)].Value[1], 100.0f);
  // The largest jump between neighbouring samples of the line is 8.
  EXPECT_EQ(out.history[size_t(entry)].Value[2], 8.0f);
}

}  // namespace
