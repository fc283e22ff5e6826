// Whole-file steps of the 1D step dialog started as a user starts them: the
// 2D window's menu, the step's button, its values typed, Start, and the
// processed file read back: the wavelet of a window, a 3D file expanded and
// compressed, and a narrow-band spike removed from the spectra.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/SpectraAttributes.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

class OneDWholeFileStepsInProgramTest : public ProgramProjectTest {
 protected:
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  // The 1D dialog opened by Command over Line with Step chosen.
  TOneDProcessing& Open(const fs::path& Line, QAction* TDataAnalysis::*Command, const std::string& Step) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    Window().rohdata1->trigger();
    (Window().*Command)->trigger();
    TOneDProcessing& d = program_->FilterStepDialog();
    stepdialog::Choose(d, Step);
    return d;
  }
  ptest::Output Start(TOneDProcessing& D, const std::string& Base, int Label) {
    D.ProcessingLabelSpinEdit->setValue(Label);
    D.Start->click();
    for (const auto& m : prompter_->shown)
      if (m.kind != PromptKind::Question) ADD_FAILURE() << m.text;
    prompter_->clear();
    return ptest::ReadOutput(OutputFile(Base, Label).string());
  }
};

// Traces 2 .. 3 (0.5 .. 1 m) and samples 3 .. 5 (4 .. 5 ns) averaged into one
// trace of three samples.
TEST_F(OneDWholeFileStepsInProgramTest, WaveletIsTheMeanOfItsWindow) {
  LineSpec line = HalfMetreLine(5, 8, [](int t, int s) { return float(10 * t + s); });
  line.timeIncrement = 0.5f;
  line.startTime = 3;
  TOneDProcessing& d = Open(WriteRawLine(project_, "LINE", line), &TDataAnalysis::N1DFilter1, "extract wavelet");
  for (const auto& [row, text] : {std::pair{1, "4"}, {2, "5"}, {3, "0.5"}, {4, "1"}}) stepdialog::Type(d, row, text);
  const ptest::Output out = Start(d, "LINE", 1);
  ASSERT_EQ(out.data.size(), 1u);
  EXPECT_EQ(out.data[0], (std::vector<float>{28, 29, 30}));
  EXPECT_EQ(out.history[0].Name(), "extract wavelet");
  EXPECT_EQ(out.history[0].IntPar[0], 3);
  EXPECT_EQ(out.history[0].IntPar[3], 3);
  EXPECT_DOUBLE_EQ(out.startTime, 3) << "the line's start time, not the window's";
}

// A window of 17 .. 21 ns on a line of 0.1 ns samples from 0: samples 171 ..
// 211, labelled from the line's start time 0 as the wavelet file says.
TEST_F(OneDWholeFileStepsInProgramTest, WaveletKeepsTheLinesStartTime) {
  LineSpec line = HalfMetreLine(3, 300, [](int t, int s) { return float(s + 1000 * t); });
  line.timeIncrement = 0.1f;
  TOneDProcessing& d = Open(WriteRawLine(project_, "LINE", line), &TDataAnalysis::N1DFilter1, "extract wavelet");
  for (const auto& [row, text] : {std::pair{1, "17"}, {2, "21"}, {3, "0"}, {4, "1"}}) stepdialog::Type(d, row, text);
  const ptest::Output out = Start(d, "LINE", 1);
  ASSERT_EQ(out.data.size(), 1u);
  ASSERT_EQ(out.samples, 41);
  // Traces 1 .. 3 averaged: sample s + 2000.
  EXPECT_FLOAT_EQ(out.data[0].front(), 171 + 2000);
  EXPECT_FLOAT_EQ(out.data[0].back(), 211 + 2000);
  EXPECT_EQ(out.startTime, 0.0);
  EXPECT_FLOAT_EQ(out.timeIncrement, 0.1f);
}

// Two lines of two traces expanded by 2 along and across the lines: a grid of
// three lines of three traces, the new places the means of their neighbours;
// compressed again by 2 and 2 it is the input.
TEST_F(OneDWholeFileStepsInProgramTest, ThreeDFileExpandedAndCompressedBack) {
  const float level[2][2] = {{0, 4}, {8, 16}};  // [line][trace]
  LineSpec cube = HalfMetreLine(4, 3, [&](int t, int s) { return level[(t - 1) / 2][(t - 1) % 2] + float(s - 1); },
                                [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t + 1) / 2; });
  cube.adjust = [] {
    Profile.ProfileDataType = 3;
    Profile.LineIncrement = 1;
  };
  const fs::path input = WriteRawLine(project_, "CUBE", cube);
  TOneDProcessing& d = Open(input, &TDataAnalysis::N2DFilter1, "expand 3D-file");
  stepdialog::Type(d, 1, "2");
  stepdialog::Type(d, 2, "2");
  const ptest::Output out = Start(d, "CUBE", 1);
  ASSERT_EQ(out.data.size(), 9u);
  const float expected[9] = {0, 2, 4, 4, 7, 10, 8, 12, 16};
  for (size_t k = 0; k < 9; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_FLOAT_EQ(out.data[k][0], expected[k]);
    EXPECT_FLOAT_EQ(out.data[k][2], expected[k] + 2);
    EXPECT_EQ(out.headers[k].EnsembleNumber, int32_t(k / 3 + 1));
  }
  EXPECT_EQ(out.traceIncrement, 0.25f);

  chooser_->answers.push_back({OutputFile("CUBE", 1).string()});
  Window().rohdata1->trigger();
  Window().N2DFilter1->trigger();
  stepdialog::Choose(d, "compress 3D-file");
  stepdialog::Type(d, 1, "2");
  stepdialog::Type(d, 2, "2");
  const ptest::Output back = Start(d, "CUBE", 2);
  const ptest::Output original = ptest::ReadOutput(input.string());
  ASSERT_EQ(back.data.size(), 4u);
  EXPECT_EQ(back.data, original.data);
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(back.headers[k].EnsembleNumber, int32_t(k / 2 + 1)) << k;
}

// A weak wave and a strong narrow-band hum at another frequency: the hum's
// peak goes from the spectrum, the wave's stays.
TEST_F(OneDWholeFileStepsInProgramTest, SpectrumSpikeRemovedAroundItsPeak) {
  // 256 samples of 1 ns: bins of 1000 / 256 MHz; the wave at bin 20, the hum
  // at bin 60.
  const auto signal = [](int t, int s) {
    const double x = 2 * std::numbers::pi * (s - 1) / 256.0;
    return float(std::sin(20 * x + t) + 20 * std::sin(60 * x));
  };
  const fs::path line = WriteRawLine(project_, "LINE", HalfMetreLine(4, 256, signal));
  TOneDProcessing& d = Open(line, &TDataAnalysis::N1DFilter1, "spectrum spikes");
  stepdialog::ClickItem(d.SpectrumSpikesGroupBox, "no normalizat.");
  stepdialog::Type(d, 3, "20");
  const ptest::Output out = Start(d, "LINE", 1);
  ASSERT_EQ(out.data.size(), 4u);
  const auto spectrum = [](const std::vector<float>& trace) {
    FilterArray samples{};
    std::copy(trace.begin(), trace.end(), samples.begin() + 1);
    FilterArray amplitudes{};
    float df = 0;
    AmplitudeSpectrum(samples, amplitudes, 256, df, 1);
    return amplitudes;
  };
  const ptest::Output in = ptest::ReadOutput(line.string());
  for (size_t t = 0; t < 4; ++t) {
    SCOPED_TRACE(t + 1);
    const FilterArray before = spectrum(in.data[t]), after = spectrum(out.data[t]);
    // Amplitude bin k + 1 holds frequency index k.
    EXPECT_LT(after[61], 0.05f * before[61]) << "the hum";
    EXPECT_NEAR(after[21], before[21], 0.1f * before[21]) << "the wave";
  }
}

}  // namespace
