// The 1D processing dialog opened from the 2D window's Processing menu: a
// band-pass chosen, its corners typed and started; the result is the file a
// direct run of the filter executor writes, and the 2D window shows it
// beside the input.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisStepDialogs.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "processing/FilterStepExecutor.h"
#include "processing/OneDProcessingWindow.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 30, kSamples = 64;

// A low and a high frequency (1 ns samples): the band-pass keeps the high one.
float TwoTones(int trace, int sample) {
  const double t = sample - 1;
  return float(40 * std::sin(2 * std::numbers::pi * 0.02 * t) + 20 * std::sin(2 * std::numbers::pi * 0.15 * t + trace));
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class OneDProcessingEndToEndTest : public vtest::AnalysisWindowFixture {
 protected:
  void InstallServices() override {
    dialog_ = std::make_unique<TOneDProcessing>();
    InstallAnalysisStepDialogs(dialog_.get());
  }
  void TearDown() override {
    AnalysisWindowFixture::TearDown();
    InstallAnalysisStepDialogs(nullptr);
    dialog_.reset();
  }
  void Type(int row, const char* text) {
    QLineEdit* e = dialog_->FilterEdit[size_t(row)];
    e->clear();
    QTest::keyClicks(e, text);
  }

  ScopedRecordingProgress progress_;
  std::unique_ptr<TOneDProcessing> dialog_;
};

TEST_F(OneDProcessingEndToEndTest, BandpassFromTheMenuRunsAndShowsItsResultBesideTheInput) {
  const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", kTraces, kSamples, TwoTones);
  Choose({input});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  // The filter dialog is linked here, the trace dialog is not: its items stay off.
  EXPECT_TRUE(window_->N1DFilter1->isEnabled());
  EXPECT_TRUE(window_->Migration1->isEnabled());
  EXPECT_FALSE(window_->Gain1->isEnabled());
  EXPECT_FALSE(window_->FKfilter1->isEnabled());

  window_->N1DFilter1->trigger();
  ASSERT_TRUE(dialog_->isVisible());
  EXPECT_EQ(dialog_->windowTitle(), "1D-Filter");
  EXPECT_TRUE(OneDDialog.StepGroupFilter1D);
  EXPECT_FALSE(OneDDialog.StepGroupMigration);
  dialog_->Button("bandpassfrequency")->click();
  Type(1, "80");
  Type(2, "100");
  Type(3, "200");
  Type(4, "250");
  ASSERT_EQ(CurrentStep.CurStepValue4, 250.0f);
  dialog_->Start->click();
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;

  const fs::path result = fixture_.procData() / "LINE.00T";
  ASSERT_TRUE(fs::exists(result));
  EXPECT_EQ(Files.DataFileNames[2], Files.OutputDataFileName);
  EXPECT_TRUE(fs::equivalent(FromStoredName(Files.DataFileNames[2]), result));
  EXPECT_TRUE(window_->isEnabled());
  EXPECT_TRUE(dialog_->isEnabled());

  // The same step run directly by the executor writes the same traces.
  const std::string shown = Bytes(result);
  Files.DataFileNames[1] = input.string();
  Files.HeaderFileName = HeaderFileNameFromDataName(input.string());
  ReadParameterFile(1, 1, 0);
  CurrentStep.ProcessingLabelNumber = 1;
  bool error = false, handled = false, own = false;
  ASSERT_TRUE(ExecuteFilterStep(error, Flags.CancelFlag, handled, TStepImages{}, own, true, true));
  EXPECT_EQ(Bytes(fixture_.procData() / "LINE.01T"), shown);

  // Input and result side by side: the low tone is gone from the right image.
  EXPECT_TRUE(Plot.SplitVertical);
  EXPECT_TRUE(Plot.PlotShowSecondLine);
  ASSERT_TRUE(window_->Image[2]->isVisible());
  int differing = 0, probes = 0;
  for (double time = 2; time < kSamples - 2; time += 3)
    for (double distance : {3.0, 15.0, 26.0}) {
      ++probes;
      differing += At(1, distance, time) != At(2, distance, time);
    }
  EXPECT_GT(differing, probes / 2);
  EXPECT_NE(At(2, 15, 10), 0u) << "the result is drawn";
}

}  // namespace
