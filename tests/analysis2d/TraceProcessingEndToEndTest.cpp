// The 2D processing step dialog opened from the 2D window's Processing menu:
// a profile flipped in x and shown beside the input; an f-k spectrum made,
// a zone chosen on it and the filter started.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cmath>
#include <memory>

#include "../processing/WholeFileTestSupport.h"
#include "TraceDialogFixture.h"
#include "analysis2d/AnalysisStepDialogs.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "processing/TraceInterpolationWindow.h"
#include "state/AnalysisState.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/TraceProcessingState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 24, kSamples = 40;

// Each trace its own ramp, so that the order of the traces shows.
float Ramp(int trace, int sample) { return float(trace * 10 - sample); }

class TraceProcessingEndToEndTest : public vtest::TraceDialogFixture {
 protected:

  // As a member it stays in place for the whole test body, including the processing started from
  // the dialog.
  ScopedRecordingProgress progress_;
};

TEST_F(TraceProcessingEndToEndTest, FlippedProfileIsWrittenAndShownBesideTheInput) {
  const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", kTraces, kSamples, Ramp);
  Choose({input});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  ASSERT_TRUE(window_->traceinterpolation1->isEnabled());
  ASSERT_TRUE(window_->FKfilter1->isEnabled());

  window_->traceinterpolation1->trigger();
  ASSERT_TRUE(dialog_->isVisible());
  EXPECT_EQ(dialog_->windowTitle(), "Trace Interpolation/Resorting");
  EXPECT_EQ(TraceDialog.DialogStepGroup, TDialogStepGroup::TraceInterpolation);
  dialog_->Button("XFlipProfile")->click();
  // The processing label becomes the number in the result's extension: 3 gives LINE.03T.
  dialog_->ProcessingLabelSpinEdit->setValue(3);
  dialog_->Start->click();
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;

  const fs::path result = fixture_.procData() / "LINE.03T";
  ASSERT_TRUE(fs::exists(result));
  // Slot 2 must name the result for the second line to be drawn. The comparison is by file, not by
  // spelling, since stored names can be written differently.
  EXPECT_TRUE(fs::equivalent(FromStoredName(Files.DataFileNames[2]), result));
  EXPECT_TRUE(window_->isEnabled());
  EXPECT_TRUE(dialog_->isEnabled());

  const wtest::WrittenProfile in = wtest::ReadWrittenProfile(input.string());
  const wtest::WrittenProfile out = wtest::ReadWrittenProfile(result.string());
  ASSERT_EQ(out.data.size(), size_t(kTraces));
  // The traces are laid end to end, one row of 40 samples each, so flipping the rows upside down
  // reverses the trace order and leaves the samples of a trace in place. Trace 1, sample 2 is at
  // index 1 * 40 + 2 = 42.
  std::vector<float> flat;
  for (const auto& t : in.data) flat.insert(flat.end(), t.begin(), t.end());
  std::vector<std::string> reference;
  ASSERT_TRUE(ptest::RunOracle("wholefile_oracle.py", "flipud",
                               {std::to_string(kTraces) + " " + std::to_string(kSamples) + wtest::Join(flat)},
                               reference));
  const std::vector<double> expected = wtest::Numbers(reference[0]);
  ASSERT_EQ(expected.size(), size_t(kTraces * kSamples));
  // Exact equality is right here: a flip moves values and computes none.
  for (int t = 0; t < kTraces; ++t)
    for (int s = 0; s < kSamples; ++s)
      ASSERT_EQ(out.data[size_t(t)][size_t(s)], float(expected[size_t(t * kSamples + s)])) << t << " " << s;

  // The result is drawn as line 2: its first trace is the input's last.
  EXPECT_TRUE(Plot.PlotShowSecondLine);
  ASSERT_TRUE(window_->Image[2]->isVisible());
  EXPECT_NE(At(1, 0, 5), At(2, 0, 5));
  EXPECT_EQ(At(1, kTraces - 1, 5), At(2, 0, 5));
}

// Two plane waves, one of either dip: the "neg. kx" bandpass keeps one.
float TwoDips(int trace, int sample) {
  // The first wave repeats every 16 samples and 8 traces, the second every 10 samples and 16
  // traces with the opposite sign of the trace term. Over the 64 traces used below that is 8 and 4
  // whole periods, so each wave keeps to one wavenumber and does not leak to the other side.
  const double pi = 3.14159265358979;
  return float(100 * std::sin(2 * pi * (sample / 16.0 + trace / 8.0)) + 60 * std::sin(2 * pi * (sample / 10.0 - trace / 16.0)));
}

// Turns the profile from trace after trace into rows of equal time, the order the oracle gets.
// With 64 traces, sample 2 of trace 3 lands at 2 * 64 + 3 = 131. All traces must be as long as the
// first.
std::vector<double> Window(const wtest::WrittenProfile& p) {
  const size_t traces = p.data.size(), samples = traces ? p.data[0].size() : 0;
  std::vector<double> w(traces * samples);
  for (size_t k = 0; k < traces; ++k)
    for (size_t r = 0; r < samples; ++r) w[r * traces + k] = p.data[k][r];
  return w;
}

// Passes the number of rows (samples) before the number of columns (traces), to match Window.
// EXPECT is used because ASSERT cannot leave a function that returns a value; without a result the
// function gives -1, which no energy can be.
double PositiveKEnergy(const wtest::WrittenProfile& p) {
  std::vector<std::string> result;
  const std::string sizes = std::to_string(p.data.empty() ? 0 : p.data[0].size()) + " " + std::to_string(p.data.size());
  EXPECT_TRUE(ptest::RunOracle("fk_oracle.py", "posk", {sizes + wtest::Join(Window(p))}, result));
  return result.empty() ? -1 : std::stod(result[0]);
}

TEST_F(TraceProcessingEndToEndTest, NegativeWavenumberBandpassRemovesThePositiveDip) {
  constexpr int kFKTraces = 64, kFKSamples = 128;
  const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", kFKTraces, kFKSamples, TwoDips);
  Choose({input});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  window_->FKfilter1->trigger();
  ASSERT_TRUE(dialog_->isVisible());
  EXPECT_TRUE(dialog_->Button("fk filter")->isChecked());
  // Opening the dialog takes the trace count of the loaded profile into the step's value, before
  // any click in it.
  EXPECT_EQ(CurrentStep.CurStepValue2, float(kFKTraces));
  dialog_->GenerateSpectrum->click();
  ASSERT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  ASSERT_TRUE(TraceDialog.FKSpectrumShown);
  // Slot 1 now names the spectrum instead of the input, while Profile keeps the 64 traces of the
  // recording.
  EXPECT_TRUE(fs::equivalent(FromStoredName(Files.DataFileNames[1]), fixture_.root() / "DUMMYFK.DAT"));
  EXPECT_EQ(Profile.NumberOfTraces, kFKTraces);

  // The list entries are chosen by position, so reordering a list would run another filter. All of
  // them must be set before Start reads them.
  dialog_->FKSpectrumFilterRange->SetItemIndex(0);
  dialog_->FKSpectrumTaper->SetItemIndex(0);
  dialog_->FKSpectrumInput->SetItemIndex(2);
  dialog_->ProcessingLabelSpinEdit->setValue(4);
  dialog_->Start->click();
  ASSERT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  // Running the filter ends the spectrum view, so the dialog is ready for the next profile.
  EXPECT_FALSE(TraceDialog.FKSpectrumShown);
  EXPECT_TRUE(window_->isEnabled());

  const fs::path result = fixture_.procData() / "LINE.04T";
  ASSERT_TRUE(fs::exists(result));
  const wtest::WrittenProfile in = wtest::ReadWrittenProfile(input.string());
  const wtest::WrittenProfile out = wtest::ReadWrittenProfile(result.string());
  ASSERT_EQ(out.data.size(), size_t(kFKTraces));
  ASSERT_EQ(out.data[0].size(), size_t(kFKSamples));
  const double before = PositiveKEnergy(in), after = PositiveKEnergy(out);
  // Without energy on this side in the input, the one percent limit below would prove nothing.
  ASSERT_GT(before, 0);
  EXPECT_LT(after, 0.01 * before);
  // The other dip stays.
  double kept = 0, total = 0;
  for (int k = 0; k < kFKTraces; ++k)
    for (int s = 0; s < kFKSamples; ++s) {
      kept += out.data[size_t(k)][size_t(s)] * out.data[size_t(k)][size_t(s)];
      total += in.data[size_t(k)][size_t(s)] * in.data[size_t(k)][size_t(s)];
    }
  // By amplitudes the waves hold 100² and 60² parts of the energy, so the weaker one alone is 3600
  // / 13600, about 0.26. A limit of 0.1 accepts that with some loss at the edges, but not an
  // output that is nearly empty.
  EXPECT_GT(kept, 0.1 * total);
}

}  // namespace
