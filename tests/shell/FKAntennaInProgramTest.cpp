// "fk-antenna char." from the f-k menu of the 2D window, applied to data: a
// plane wave of apparent velocity 0.5 m/ns comes out scaled by the
// sensitivity of its angle (or its inverse), by the arcsine or the
// "lin.interpol." angle, and "divide data" removes it when the medium is so
// fast that its apparent velocity falls below the threshold.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "processing/OneDProcessingControls.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/ShellFixture.h"
#include "shell/StepDialogDriving.h"
#include "shell/Startup.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class FKAntennaInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/LINE.DAT: 32 traces 0.5 m apart of 64 samples of 1 ns, a wave
  // moving one sample per trace, periodic over the profile both ways.
  fs::path WriteWave() {
    return WriteRawLine(project_, "LINE",
                        {.traces = 32,
                         .samples = 64,
                         .sample = [](int t, int s) { return Wave(t, s); },
                         .traceIncrement = 0.5f,
                         .velocityUnit = "m/ns"});
  }
  static float Wave(int t, int s) { return float(100 * std::sin(2 * std::numbers::pi * (s - t) / 8.0)); }
};

TEST_F(FKAntennaInProgramTest, PlaneWaveScaledBySensitivityOfItsAngle) {
  const fs::path line = WriteWave();
  const ptest::Output in = ptest::ReadOutput(line.string());
  ASSERT_EQ(in.data.size(), 32u);
  program_->MainWindow().N2Ddataanalysis1->trigger();
  chooser_->answers.push_back({line.string()});
  program_->DataAnalysisWindow().rohdata1->trigger();
  program_->DataAnalysisWindow().FKfilter1->trigger();
  TTraceInterpolationProcessing& d = program_->TraceStepDialog();
  ASSERT_TRUE(d.isVisible());
  stepdialog::Choose(d, "fk-antenna char.");
  int label = 0;
  const auto run = [&](const char* Mode, bool Linear, const char* Velocity) {
    stepdialog::Type(d, 1, Velocity);
    stepdialog::ClickItem(d.FKAntennaCharactGroupBox, Mode);
    if (d.FKAntennaCheckBox1->isChecked() != Linear) d.FKAntennaCheckBox1->click();
    return StartAndReadLine(d, ++label);
  };

  // At v = 0.2 both rules put the wave between 5 and 20 degrees, where the
  // sensitivity is a flat 0.486; at v = 3 its apparent velocity lies below
  // the threshold v / 2 and division removes it.
  struct Case {
    const char* mode;
    bool linear;
    const char* velocity;
    double factor;
  };
  const Case cases[] = {
      {"multiply data", false, "0.2", 0.486},
      {"divide data", false, "0.2", 1 / 0.486},
      {"multiply data", true, "0.2", 0.486},
      {"divide data", true, "0.2", 1 / 0.486},
      {"divide data", false, "3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.linear ? ", lin.interpol." : "") + ", v " + c.velocity);
    const ptest::Output out = run(c.mode, c.linear, c.velocity);
    ASSERT_EQ(out.data.size(), 32u);
    for (int t : {1, 16, 32})
      for (int s : {3, 20, 61}) {
        const float input = in.data[size_t(t - 1)][size_t(s - 1)];
        EXPECT_NEAR(out.data[size_t(t - 1)][size_t(s - 1)], c.factor * input, 0.01) << t << ", " << s;
      }
  }

  // At v = 0.9 the arcsine puts part of the wave at 90 degrees, the
  // "lin.interpol." angle keeps it near 50: the check box changes the output.
  const ptest::Output arcsine = run("multiply data", false, "0.9");
  const ptest::Output linear = run("multiply data", true, "0.9");
  ASSERT_EQ(arcsine.data.size(), 32u);
  ASSERT_EQ(linear.data.size(), 32u);
  EXPECT_GT(std::fabs(linear.data[15][2]), 1.5 * std::fabs(arcsine.data[15][2]));
}

}  // namespace
