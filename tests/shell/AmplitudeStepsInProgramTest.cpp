// Amplitude and frequency steps run as a user runs them: the line opened in
// the 2D window, the step chosen from the Gain menu (2D step dialog) or the
// 1D filter menu, its rows typed, Start, and the processed file read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingStatusWindow.h"
#include "platform/FileChooser.h"
#include "platform/SystemInfo.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "shell/TraceStepFixture.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class AmplitudeStepsInProgramTest : public TraceStepProgramTest {
 protected:
  // ROHDATA/<Name>.DAT: 1 ns samples from 0, traces 0.5 m apart; Header sets
  // the file header before it is written.
  fs::path WriteLine(const std::string& Name, int Traces, int Samples, vtest::SampleGenerator Sample,
                     vtest::HeaderFiller Traceheader = {}, const std::function<void()>& Header = {}) {
    LineSpec line = HalfMetreLine(Traces, Samples, std::move(Sample), std::move(Traceheader));
    line.nominalFrequency = 100;
    line.adjust = Header;
    return WriteRawLine(project_, Name, line);
  }

  void OpenLine(const fs::path& Line) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    Window().rohdata1->trigger();
    ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), Line);
  }
  TTraceInterpolationProcessing& OpenGain(const fs::path& Line) {
    OpenLine(Line);
    Window().Gain1->trigger();
    TTraceInterpolationProcessing& d = program_->TraceStepDialog();
    EXPECT_TRUE(d.isVisible());
    return d;
  }
  TOneDProcessing& OpenFilter(const fs::path& Line) {
    OpenLine(Line);
    Window().N1DFilter1->trigger();
    TOneDProcessing& d = program_->FilterStepDialog();
    EXPECT_TRUE(d.isVisible());
    return d;
  }
  static void Type(QLineEdit* e, const std::string& Text) {
    e->selectAll();
    QTest::keyClicks(e, QString::fromStdString(Text));
  }
  void Type(int Row, const std::string& Text) { Type(Dialog().FilterEdit[size_t(Row)], Text); }
  void TypeCell(int Row, int Column, const std::string& Text) {
    QTableWidget* grid = Dialog().StringGrid1;
    if (grid->rowCount() <= Row) grid->setRowCount(Row + 1);
    if (!grid->item(Row, Column)) grid->setItem(Row, Column, new QTableWidgetItem);
    grid->item(Row, Column)->setText(QString::fromStdString(Text));
  }
  // Start of the dialog with processing label Label; the output read back.
  template <class D>
  ptest::Output Run(D& Dialog, const char* Base, int Label) {
    Dialog.ProcessingLabelSpinEdit->setValue(Label);
    Dialog.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
    return ptest::ReadOutput(Processed(Base, Label).string());
  }
  fs::path Processed(const char* Base, int Label) const { return OutputFile(Base, Label); }
  // The gain curve the header of a processed file carries.
  struct HeaderGain {
    int32_t count = 0;
    std::array<float, 9> times{}, decibels{};
  };
  HeaderGain GainOf(const char* Base, int Label) const {
    const ProfileState savedProfile = Profile;
    const ProfileFileNames savedFiles = Files;
    Files.HeaderFileName = HeaderFileNameFromDataName(Processed(Base, Label).string());
    ReadParameterFile(1, 1, 0);
    const HeaderGain g{Profile.GainValueCount, Profile.GainValueTimes, Profile.GainValueDecibels};
    Profile = savedProfile;
    Files = savedFiles;
    return g;
  }
  static bool StatusShows(const std::string& Line) {
    for (int i = 0; i < ProcessingStatus->lineCount(); ++i)
      if (ProcessingStatus->line(i) == Line) return true;
    return false;
  }
  static float Peak(const std::vector<float>& Trace) {
    float m = 0;
    for (float v : Trace) m = std::max(m, std::fabs(v));
    return m;
  }
};

double Factor(double Decibels) { return std::pow(10.0, Decibels / 20); }

// "remove header gain" divides by the header's curve (6, 12, 18 dB at 10, 20
// and 40 ns, linear in dB between them, held beyond) and writes a header
// without one; "manual gain (y)" with ten rows applies all ten and leaves the
// first eight in the header.
TEST_F(AmplitudeStepsInProgramTest, HeaderGainCurveRemovedAndManualCurveStored) {
  const fs::path line = WriteLine("LINE", 2, 60, [](int, int) { return 1.0f; }, {}, [] {
    Profile.GainValueCount = 3;
    const float times[] = {0, 10, 20, 40}, dbs[] = {0, 6, 12, 18};
    for (int k = 1; k <= 3; ++k) {
      Profile.GainValueTimes[size_t(k)] = times[k];
      Profile.GainValueDecibels[size_t(k)] = dbs[k];
    }
  });
  TTraceInterpolationProcessing& d = OpenGain(line);
  Choose("remove header gain");
  ptest::Output out = Run(d, "LINE", 1);
  ASSERT_EQ(out.data.size(), 2u);
  EXPECT_EQ(GainOf("LINE", 1).count, 0);
  EXPECT_EQ(GainOf("LINE", 1).decibels[1], 0.0f);
  struct Case {
    int sample;
    double db;
  };
  // Curve rows at the samples of those times, 11, 21 and 41 (1 ns samples
  // from 0 ns).
  for (const Case c : {Case{3, -6}, Case{11, -6}, Case{16, -9}, Case{31, -15}, Case{41, -18}, Case{60, -18}})
    for (const auto& trace : out.data)
      EXPECT_NEAR(trace[size_t(c.sample - 1)], Factor(c.db), 1e-5) << "sample " << c.sample;

  Choose("manual gain (y)");
  for (int k = 1; k <= 10; ++k) {
    TypeCell(k, 1, std::to_string(5 * k));
    TypeCell(k, 2, std::to_string(k));
  }
  // The header holds eight points: the run says so, once.
  d.ProcessingLabelSpinEdit->setValue(2);
  d.Start->click();
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text,
            "manual gain (y): 10 rows - the rows beyond the 8th are applied but not stored in the header, so remove "
            "header gain cannot undo them");
  prompter_->clear();
  out = ptest::ReadOutput(Processed("LINE", 2).string());
  ASSERT_EQ(out.data.size(), 2u);
  const HeaderGain g = GainOf("LINE", 2);
  EXPECT_EQ(g.count, 8);
  for (int k = 1; k <= 8; ++k) {
    EXPECT_FLOAT_EQ(g.times[size_t(k)], 5.0f * float(k)) << k;
    EXPECT_FLOAT_EQ(g.decibels[size_t(k)], float(k)) << k;
  }
  // Behind the tenth row (50 ns) its 10 dB hold; at 48 ns, 3/5 of the way
  // from row 9 to row 10, 9.6 dB.
  EXPECT_NEAR(out.data[0][56], Factor(10), 1e-4);
  EXPECT_NEAR(out.data[1][48], Factor(9.6), 1e-4);
}

// "x-distance decay(db)": each trace times the decay times its shot-receiver
// distance, distances below "0-distance scale" taken as that scale; with "all
// traces" unticked and the range 5..5 only output trace 5 is gained.
TEST_F(AmplitudeStepsInProgramTest, DistanceDecayFromTheOffsetsAndWithinTheRange) {
  const double offsets[] = {0, 0.25, 0.99, 1.0, 3.0, 4.0};
  const fs::path line = WriteLine(
      "LINE", 6, 10, [](int t, int s) { return float(t + s); },
      [&](int t, TTraceRecordWithSamples& h) {
        h.ShotX = 10;
        h.ShotY = 5;
        h.ReceiverX = 10;
        h.ReceiverY = 5 + offsets[t - 1];
      });
  TTraceInterpolationProcessing& d = OpenGain(line);
  Choose("x-distance decay(db)");
  Type(1, "2");
  Type(2, "1");
  ASSERT_EQ(CurrentStep.CurStepValue2, 1.0f);
  ptest::Output out = Run(d, "LINE", 1);
  ASSERT_EQ(out.data.size(), 6u);
  for (int t = 1; t <= 6; ++t)
    for (int s : {1, 10})
      EXPECT_NEAR(out.data[size_t(t - 1)][size_t(s - 1)], float(t + s) * 2 * std::max(offsets[t - 1], 1.0), 1e-4)
          << "trace " << t << " sample " << s;

  d.DistanceRangeComplete->click();
  d.DistanceRangeFirstTrace->setValue(5);
  d.DistanceRangeLastTrace->setValue(5);
  ASSERT_EQ(CurrentStep.CurStepParam8, 1);
  out = Run(d, "LINE", 2);
  ASSERT_EQ(out.data.size(), 6u);
  for (int t = 1; t <= 6; ++t)
    EXPECT_FLOAT_EQ(out.data[size_t(t - 1)][0], t == 5 ? float(t + 1) * 6 : float(t + 1)) << "trace " << t;
}

// "trace normalize" and "timedependent decon." over a line with an all-zero
// trace: that trace stays zero; every other trace of the deconvolution keeps
// its own peak amplitude, and the normalised ones share the file's level.
TEST_F(AmplitudeStepsInProgramTest, ZeroTraceStaysZeroAndPeaksFollowTheStep) {
  const auto sample = [](int t, int s) {
    return t == 2 ? 0.0f : float(t) * 100 * std::exp(-0.02f * float(s)) * std::sin(0.4f * float(s));
  };
  const fs::path line = WriteLine("LINE", 4, 128, sample);
  TTraceInterpolationProcessing& d = OpenGain(line);
  std::vector<float> peaks;
  for (int t = 1; t <= 4; ++t) {
    std::vector<float> trace;
    for (int s = 1; s <= 128; ++s) trace.push_back(sample(t, s));
    peaks.push_back(Peak(trace));
  }

  Choose("trace normalize");
  ptest::Output out = Run(d, "LINE", 1);
  ASSERT_EQ(out.data.size(), 4u);
  EXPECT_EQ(Peak(out.data[1]), 0.0f);
  EXPECT_GT(Peak(out.data[0]), 0.0f);
  for (int t : {3, 4}) EXPECT_NEAR(Peak(out.data[size_t(t - 1)]), Peak(out.data[0]), 1e-3 * Peak(out.data[0]));

  Choose("timedependent decon.");
  Type(1, "200");
  Type(2, "0.1");
  Type(4, "30");
  out = Run(d, "LINE", 2);
  ASSERT_EQ(out.data.size(), 4u);
  EXPECT_EQ(Peak(out.data[1]), 0.0f);
  for (int t : {1, 3, 4}) {
    EXPECT_NEAR(Peak(out.data[size_t(t - 1)]), peaks[size_t(t - 1)], 1e-3 * peaks[size_t(t - 1)]) << t;
    bool changed = false;
    for (int s = 1; s <= 128; ++s)
      changed = changed || std::fabs(out.data[size_t(t - 1)][size_t(s - 1)] - sample(t, s)) > 1e-3f;
    EXPECT_TRUE(changed) << "trace " << t;
  }
  // Each option of the step's box gives a trace of its own.
  struct Option {
    const char* name;
    std::function<void()> set;
  };
  const Option options[] = {
      {"zero phase", [&] { d.TimeDecoZeroPhase->setChecked(true); }},
      {"limit to 1 per.", [&] { d.TimeDecoLimit->setChecked(true); }},
      {"sqrt(cos)", [&] { ClickItem(d.TimeDecoWindowGroup, "sqrt(cos)"); }},
      {"noise(1/10000)", [&] { d.TimeDecoNoiseEdit->setValue(5000); }},  // the limit within the trace
  };
  std::vector<std::vector<float>> seen = {out.data[2]};
  int label = 3;
  for (const Option& o : options) {
    SCOPED_TRACE(o.name);
    o.set();
    const ptest::Output other = Run(d, "LINE", label++);
    ASSERT_EQ(other.data.size(), 4u);
    EXPECT_EQ(Peak(other.data[1]), 0.0f);
    EXPECT_NEAR(Peak(other.data[2]), peaks[2], 1e-3 * peaks[2]);
    for (const auto& before : seen) EXPECT_NE(other.data[2], before);
    seen.push_back(other.data[2]);
  }
}

// "bandpassfrequency" of the 1D filter menu with the filter type chosen in the
// dialog: a 23.4 MHz and a 250 MHz wave (1 ns samples, 256 of them, so both
// lie on bins). The cosine band-pass 150..200..300..350 MHz keeps only the high
// wave; the Butterworth type with equal corners passes both; "notchfilter/
// frequ." over the same corners takes the high wave out.
TEST_F(AmplitudeStepsInProgramTest, FrequencyFiltersOfTheTypeChosen) {
  constexpr double pi = std::numbers::pi;
  const auto low = [pi](int s) { return std::sin(2 * pi * 6.0 / 256 * double(s - 1)); };
  const auto high = [pi](int s) { return std::sin(2 * pi * 0.25 * double(s - 1) + 0.3); };
  const fs::path line =
      WriteLine("LINE", 2, 256, [&](int, int s) { return float(100 * low(s) + 50 * high(s)); });
  TOneDProcessing& d = OpenFilter(line);
  QRadioButton* bandpass = d.Button("bandpassfrequency");
  ASSERT_NE(bandpass, nullptr);
  bandpass->click();
  ASSERT_EQ(CurrentStep.CurStepName, "bandpassfrequency");
  struct Case {
    const char* type;
    const char* corners[4];
    double lowKept, highKept;
  };
  const char* band[4] = {"150", "200", "300", "350"};
  const Case cases[] = {
      {"cos-taper", {band[0], band[1], band[2], band[3]}, 0, 1},
      {"butterworth", {"0", "100", "100", "0"}, 1, 1},
  };
  int label = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ClickItem(d.BandpassfrequencyRadioGroup, c.type);
    for (int r = 1; r <= 4; ++r) Type(d.FilterEdit[size_t(r)], c.corners[r - 1]);
    const ptest::Output out = Run(d, "LINE", label++);
    ASSERT_EQ(out.data.size(), 2u);
    ASSERT_EQ(out.data[0].size(), 256u);
    for (int s = 1; s <= 256; s += 7)
      EXPECT_NEAR(out.data[1][size_t(s - 1)], 100 * c.lowKept * low(s) + 50 * c.highKept * high(s), 0.05)
          << "sample " << s;
  }
  QRadioButton* notch = d.Button("notchfilter/frequ.");
  ASSERT_NE(notch, nullptr);
  notch->click();
  ASSERT_EQ(CurrentStep.CurStepName, "notchfilter/frequ.");
  for (int r = 1; r <= 4; ++r) Type(d.FilterEdit[size_t(r)], band[r - 1]);
  const ptest::Output out = Run(d, "LINE", label);
  ASSERT_EQ(out.data.size(), 2u);
  for (int s = 1; s <= 256; s += 7) EXPECT_NEAR(out.data[0][size_t(s - 1)], 100 * low(s), 0.05) << "sample " << s;
}

// "resampling" in the "frequency" working range from 1 ns to 0.5 ns: a wave
// periodic in the 256 samples comes back at twice the samples with its own
// amplitude (the spectrum's scale follows the first transform's length).
TEST_F(AmplitudeStepsInProgramTest, SpectralResamplingKeepsTheAmplitude) {
  constexpr double pi = std::numbers::pi;
  const auto wave = [pi](double t) { return 100 * std::sin(2 * pi * 8.0 / 256 * t + 0.4); };
  const fs::path line = WriteLine("LINE", 2, 256, [&](int, int s) { return float(wave(s - 1)); });
  TOneDProcessing& d = OpenFilter(line);
  QRadioButton* step = d.Button("resampling");
  ASSERT_NE(step, nullptr);
  step->click();
  ASSERT_EQ(CurrentStep.CurStepName, "resampling");
  ClickItem(d.ResamplingGroupBox, "frequency");
  ASSERT_EQ(CurrentStep.CurStepParam1, 1);
  Type(d.FilterEdit[1], "0.5");
  const ptest::Output out = Run(d, "LINE", 1);
  ASSERT_EQ(out.data.size(), 2u);
  ASSERT_EQ(out.samples, 512);
  EXPECT_FLOAT_EQ(out.timeIncrement, 0.5f);
  for (int j = 1; j <= 512; j += 5)
    EXPECT_NEAR(out.data[0][size_t(j - 1)], wave(0.5 * (j - 1)), 0.05) << "sample " << j;
}

// "3D-fk migration" from the Migration menu over a 3D file of three lines of
// eight traces (lines told by their ensemble numbers, 0.5 m apart as the
// import's line distance): the cube of 64 x 8 x 4 needs (65 * 9 div 128) * 5
// = 20 kilobytes, shown before it is made. On a machine where that is above
// 80 % of the memory the user is asked; "No" writes nothing.
TEST_F(AmplitudeStepsInProgramTest, CubeMigrationTellsItsMemoryAndAsksBeyondTheMachine) {
  constexpr double pi = std::numbers::pi;
  const fs::path line = WriteLine(
      "CUBE", 24, 64, [pi](int t, int s) { return float(100 * std::sin(2 * pi * 8.0 / 64 * s + t)); },
      [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t - 1) / 8 + 1; });
  Import.LineDistance = 0.5f;
  OpenLine(line);
  Window().Migration1->trigger();
  TOneDProcessing& d = program_->FilterStepDialog();
  ASSERT_TRUE(d.isVisible());
  QRadioButton* step = d.Button("3D-fk migration");
  ASSERT_NE(step, nullptr);
  step->click();
  ASSERT_EQ(CurrentStep.CurStepName, "3D-fk migration");
  Type(d.FilterEdit[1], "1");
  Type(d.FilterEdit[2], "0.1");

  const std::string question =
      "needed memory of 20 kybte exceeds 80 % of physical memory - do you want to proceed nevertheless?";
  {
    ScopedFakeSystemInfo machine;
    machine->total = 20 * 1024;  // 80 %: 16 kilobytes
    prompter_->answers = {PromptAnswer::No};
    d.ProcessingLabelSpinEdit->setValue(1);
    d.Start->click();
    EXPECT_TRUE(prompter_->sawText(question));
    EXPECT_TRUE(StatusShows("needed memory: 20 kybte"));
    const fs::path output = Processed("CUBE", 1);
    EXPECT_FALSE(fs::exists(output) && fs::file_size(output) > 0);
    prompter_->clear();
  }
  const ptest::Output out = Run(d, "CUBE", 2);
  EXPECT_FALSE(prompter_->sawText(question));
  EXPECT_TRUE(StatusShows("needed memory: 20 kybte"));
  ASSERT_EQ(out.data.size(), 24u);
  ASSERT_EQ(out.samples, 64);
  EXPECT_EQ(out.history[0].Name(), "3D-fk migration");
  EXPECT_EQ(out.headers[17].EnsembleNumber, 3);
  float peak = 0;
  for (const auto& trace : out.data) peak = std::max(peak, Peak(trace));
  EXPECT_GT(peak, 0.0f) << "the migrated cube written back";
}

}  // namespace
