// "mov.window spectrum" started from the 1D step dialog of the 2D window: the
// taper's zero lies on the last sample of a narrow odd-width window and on
// the first sample of a wide one.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingTestSupport.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/ShellFixture.h"
#include "shell/StepDialogDriving.h"
#include "shell/Startup.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class MovingWindowSpectrumInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/LINE.DAT: one trace of 2100 samples of 1 ns from 0, zero but for
  // Amplitude at sample Spike.
  fs::path WriteSpike(int Spike) {
    return WriteRawLine(project_, "LINE",
                        {.traces = 1,
                         .samples = kSamples,
                         .sample = [Spike](int, int s) { return s == Spike ? kAmplitude : 0.0f; },
                         .traceIncrement = 0.5f});
  }

  static constexpr int kSamples = 2100;
  static constexpr float kAmplitude = 1000;
};

TEST_F(MovingWindowSpectrumInProgramTest, OddWidthTaperZeroMovesToTheFirstSampleForWideWindows) {
  // One window centred on sample 1050 (time 1049 ns); half widths 1024 and
  // 1025 lie either side of the point where the taper's phase changes.
  struct Case {
    int width, spike;
    bool zero;
  };
  const Case cases[] = {
      {2049, 1050 + 1024, true},
      {2049, 1050 - 1024, false},
      {2051, 1050 - 1025, true},
      {2051, 1050 + 1025, false},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width) + ", spike at " + std::to_string(c.spike));
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({WriteSpike(c.spike).string()});
    program_->DataAnalysisWindow().rohdata1->trigger();
    program_->DataAnalysisWindow().HilbertSpectralAnalysis->trigger();
    TOneDProcessing& oneD = program_->FilterStepDialog();
    ASSERT_TRUE(oneD.isVisible());
    stepdialog::Choose(oneD, "mov.window spectrum");
    if (oneD.MovSpectrumEachTrace->isChecked()) oneD.MovSpectrumEachTrace->click();
    stepdialog::Type(oneD, 1, std::to_string(c.width));
    stepdialog::Type(oneD, 2, "1");
    stepdialog::Type(oneD, 3, "1049");
    stepdialog::Type(oneD, 4, "1049");
    ASSERT_EQ(CurrentStep.CurStepValue1, float(c.width));
    ASSERT_EQ(CurrentStep.CurStepValue4, 1049.0f);
    oneD.ProcessingLabelSpinEdit->setValue(++label);
    oneD.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;

    const ptest::Output out = ptest::ReadOutput(OutputFile("LINE", label).string());
    ASSERT_EQ(out.data.size(), 2048u) << "an FFT of 4096 samples";
    ASSERT_EQ(out.data[1].size(), 1u) << "one window position";
    // A single weighted spike has the same amplitude 2 A w / L at every
    // frequency; off the zero, w = sin^2(pi / W).
    const double w = std::pow(std::sin(std::numbers::pi / c.width), 2);
    const double expected = c.zero ? 0.0 : 2.0 * kAmplitude * w / 4096;
    for (size_t f : {size_t(1), size_t(1000), size_t(2047)})
      EXPECT_NEAR(out.data[f][0], expected, expected * 1e-3) << "frequency " << f;
  }
}

// "apply on each trace separately" with the file-name query cancelled: the
// run ends there, with the query the only box, nothing written and nothing
// shown.
TEST_F(MovingWindowSpectrumInProgramTest, CancelledFileNameQueryShowsNothing) {
  program_->MainWindow().N2Ddataanalysis1->trigger();
  chooser_->answers.push_back(
      {WriteRawLine(project_, "LINE", {.traces = 3, .samples = 64, .sample = [](int t, int s) { return float(t * s); }})
           .string()});
  program_->DataAnalysisWindow().rohdata1->trigger();
  program_->DataAnalysisWindow().HilbertSpectralAnalysis->trigger();
  TOneDProcessing& oneD = program_->FilterStepDialog();
  ASSERT_TRUE(oneD.isVisible());
  stepdialog::Choose(oneD, "mov.window spectrum");
  if (!oneD.MovSpectrumEachTrace->isChecked()) oneD.MovSpectrumEachTrace->click();
  ASSERT_EQ(CurrentStep.CurStepParam1, 1);
  stepdialog::Type(oneD, 1, "16");
  stepdialog::Type(oneD, 2, "4");
  stepdialog::Type(oneD, 3, "0");
  stepdialog::Type(oneD, 4, "63");
  prompter_->inputs.clear();
  oneD.ProcessingLabelSpinEdit->setValue(1);
  oneD.Start->click();
  ASSERT_EQ(prompter_->inputsAsked.size(), 1u);
  EXPECT_EQ(prompter_->inputsAsked[0].prompt, "enter the filename for the file splitting");
  EXPECT_EQ(prompter_->shown.size(), 1u) << "the query alone";
  for (const auto& m : prompter_->shown) EXPECT_EQ(m.text.rfind("error", 0), std::string::npos) << m.text;
  EXPECT_FALSE(fs::exists(OutputFile("LINE", 1)));
  for (const fs::directory_entry& e : fs::directory_iterator(project_.procData()))
    EXPECT_EQ(e.path().string().find("LINE"), std::string::npos) << e.path();
  EXPECT_TRUE(Files.DataFileNames[2].empty());
  EXPECT_FALSE(Plot.PlotShowSecondLine);
}

}  // namespace
