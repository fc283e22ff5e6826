// Whole-file steps of the 2D window's menus run as a user runs them: the
// step's button and options in its dialog, values typed, a velocity file
// chosen at Start, and the processed file read back.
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
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/CurrentStep.h"

namespace fs = std::filesystem;

namespace {

class WholeFileRoutinesInProgramTest : public ProgramProjectTest {
 protected:
  TOneDProcessing& Open(const fs::path& Line) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    program_->DataAnalysisWindow().rohdata1->trigger();
    program_->DataAnalysisWindow().Migration1->trigger();
    return program_->FilterStepDialog();
  }
  void Choose(const std::string& Step) { stepdialog::Choose(Dialog(), Step); }
  TOneDProcessing& Dialog() const { return program_->FilterStepDialog(); }
  void Type(int Row, const char* Text) { stepdialog::Type(Dialog(), Row, Text); }
  static void ClickItem(TOptionRadioGroup* Group, const char* Text) { stepdialog::ClickItem(Group, Text); }
  ptest::Output Run(int Label) {
    Dialog().ProcessingLabelSpinEdit->setValue(Label);
    Dialog().Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
    return ptest::ReadOutput((project_.procData() / ("LINE.0" + std::to_string(Label) + "T")).string());
  }
};

// "semblance" with an aperture narrower than a trace, no envelope and "norm
// to 1": each sample's coherence with itself is 1, carrying the sign of the
// input sample, and 0 where the input is 0.
TEST_F(WholeFileRoutinesInProgramTest, SemblanceOfASingleTraceApertureIsTheSign) {
  const auto sample = [](int t, int s) { return s % 3 == 0 ? 0.0f : float((s + t) % 2 == 0 ? 7 * s : -3 * t); };
  Open(WriteNanosecondLine("LINE", 6, 32, sample));
  Choose("semblance");
  Type(1, "0.1");
  Type(2, "0.1");
  ClickItem(Dialog().SemblanceBox1, "no");
  if (!Dialog().SemblanceBox2->isChecked()) Dialog().SemblanceBox2->click();
  const ptest::Output out = Run(1);
  ASSERT_EQ(out.data.size(), 6u);
  EXPECT_EQ(out.history[0].Name(), "semblance");
  for (int t = 1; t <= 6; ++t)
    for (int s = 1; s <= 32; ++s) {
      const float in = sample(t, s);
      EXPECT_EQ(out.data[size_t(t - 1)][size_t(s - 1)], in == 0 ? 0.0f : std::copysign(1.0f, in)) << t << "/" << s;
    }
}

// "timedepth conversion" over a stored velocity file of 0.1 m/ns ("rasterfile
// mean", chosen at Start): with depths 0 .. 0.775 m over 32 samples each
// input sample lands two depth samples further, the depth between them
// repeats the shallower value, and the input below 0.775 m falls off. Input
// sample r goes to the depth sample at its depth, rnd(z / dz) + 1; at
// rnd(z / dz) alone every one would land a depth sample too shallow.
TEST_F(WholeFileRoutinesInProgramTest, TimeDepthConversionOverAVelocityFile) {
  const fs::path velocity = WriteNanosecondLine("VEL", 6, 32, [](int, int) { return 0.1f; });
  const auto sample = [](int t, int s) { return float(100 * t + s); };
  TOneDProcessing& d = Open(WriteNanosecondLine("LINE", 6, 32, sample));
  Choose("timedepth conversion");
  ClickItem(d.TimeDepthConversionRadioBox, "2D-velocity");
  ClickItem(d.RadioGroup1, "rasterfile mean");
  ASSERT_EQ(CurrentStep.CurStepParam2, 2);
  Type(1, "0");
  Type(2, "0.775");
  chooser_->answers.push_back({velocity.string()});
  const ptest::Output out = Run(2);
  ASSERT_EQ(out.data.size(), 6u);
  EXPECT_EQ(out.timeUnit, "METER");
  EXPECT_FLOAT_EQ(out.timeIncrement, 0.025f);
  for (int t = 1; t <= 6; ++t)
    for (int r = 1; r <= 32; ++r) {
      // Depth sample r lies at 0.025 (r - 1) m: the two-way time of 0.5 (r - 1) ns.
      const int in = (r - 1) / 2 + 1, shallower = r / 2 + 1;
      EXPECT_EQ(out.data[size_t(t - 1)][size_t(r - 1)], sample(t, in)) << t << "/" << r;
      if (r % 2 == 0) EXPECT_NE(sample(t, in), sample(t, shallower)) << t << "/" << r;
    }
}

// "timedepth conversion" over a depth-sampled velocity file of mean
// velocities ("rasterfile mean"): 0.1 m/ns down to 0.45 m, 0.25 m/ns from
// 0.5 m, every 0.05 m. The file is first moved onto the line's time axis, the
// value of depth z at the sample that lies at its two-way time, rnd(t / dt)
// + 1; at rnd(t / dt) alone the faster velocity would reach one sample
// higher and push the input sample of 3 ns below the depth it lies at.
TEST_F(WholeFileRoutinesInProgramTest, TimeDepthConversionOverADepthSampledVelocityFile) {
  constexpr int kSamples = 32;
  const float dz2 = 0.05f, dz = 0.775f / float(kSamples - 1);
  const auto mean = [dz2](int, int m) { return double(m - 1) * dz2 < 0.5 - 1e-9 ? 0.1f : 0.25f; };
  const fs::path velocity = WriteNanosecondLine("VEL", 6, kSamples, mean, {}, [dz2] {
    Profile.TimeDimension = "METER";
    Profile.TimeIncrement = dz2;
  });
  const auto sample = [](int t, int s) { return float(100 * t + s); };
  // The depth section of one trace when the velocity file reaches the time
  // axis at rnd(t / dt) + Plus (1 ns samples from 0).
  const auto section = [&](int t, int Plus) {
    std::vector<float> v(kSamples + 1, 0.0f);
    std::vector<bool> marked(kSamples + 1, false);
    for (int m = 1; m <= kSamples; ++m) {
      const double z = double(m - 1) * double(dz2), time = 2 * z / double(mean(t, m));
      const int q = int(std::nearbyint(time)) + Plus;
      if (q >= 1 && q <= kSamples) v[size_t(q)] = mean(t, m), marked[size_t(q)] = true;
    }
    for (int q = 2; q <= kSamples; ++q)
      if (!marked[size_t(q)]) v[size_t(q)] = v[size_t(q - 1)];
    std::vector<float> out(kSamples + 1, 0.0f);
    std::vector<bool> hit(kSamples + 1, false);
    int last = 0;
    for (int r = 1; r <= kSamples; ++r) {
      const double z = double(r - 1) * 0.5 * double(v[size_t(r)]);
      last = int(std::nearbyint(z / double(dz))) + 1;
      if (last < 1 || last > kSamples) {
        last = kSamples;
        continue;
      }
      out[size_t(last)] = sample(t, r), hit[size_t(last)] = true;
    }
    for (int m = 2; m <= last; ++m)
      if (!hit[size_t(m)]) out[size_t(m)] = out[size_t(m - 1)];
    for (int m = last + 1; m <= kSamples; ++m) out[size_t(m)] = 0;
    return std::vector<float>(out.begin() + 1, out.end());
  };
  ASSERT_NE(section(1, 1), section(1, 0));

  TOneDProcessing& d = Open(WriteNanosecondLine("LINE", 6, kSamples, sample));
  Choose("timedepth conversion");
  ClickItem(d.TimeDepthConversionRadioBox, "2D-velocity");
  ClickItem(d.RadioGroup1, "rasterfile mean");
  Type(1, "0");
  Type(2, "0.775");
  chooser_->answers.push_back({velocity.string()});
  const ptest::Output out = Run(3);
  ASSERT_EQ(out.data.size(), 6u);
  for (int t = 1; t <= 6; ++t) EXPECT_EQ(out.data[size_t(t - 1)], section(t, 1)) << t;
}

// "timedepth conversion" with "const.velocity": the depth axis reaches the
// depth of the last input sample, so depth sample r lies at the two-way time
// of input sample r and the depth section is the input itself, on seismic
// lines in ms (the velocity in m/s, 0.001 m/ms per m/s) as on radar lines.
TEST_F(WholeFileRoutinesInProgramTest, ConstantVelocityDepthSectionHoldsTheInputSampleForSample) {
  const struct Case {
    const char* name;
    const char* timeUnit;
    const char* velocityUnit;
    float dt;
    int samples;
    const char* velocity;
    double metresPerTimeUnit;  // the velocity typed, in metres per time unit
  } cases[] = {
      {"F3LIKE", "ms", "m/s", 4, 75, "2000", 2.0},   {"SLOWER", "ms", "m/s", 4, 75, "1000", 1.0},
      {"FINER", "ms", "m/s", 1, 300, "1800", 1.8},   {"RADAR", "ns", "m/ns", 0.2f, 200, "0.08", 0.08},
  };
  const auto sample = [](int t, int s) { return float(1000 * t + s); };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineSpec recipe{.traces = 3, .samples = c.samples, .sample = sample, .timeIncrement = c.dt, .traceIncrement = 25};
    recipe.timeDimension = c.timeUnit;
    recipe.velocityUnit = c.velocityUnit;
    TOneDProcessing& d = Open(WriteRawLine(project_, c.name, recipe));
    Choose("timedepth conversion");
    ClickItem(d.TimeDepthConversionRadioBox, "const.velocity");
    Type(3, c.velocity);
    d.ProcessingLabelSpinEdit->setValue(++label);
    d.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
    const ptest::Output out = ptest::ReadOutput(OutputFile(c.name, label).string());
    ASSERT_EQ(out.data.size(), 3u);
    EXPECT_EQ(out.timeUnit, "METER");
    EXPECT_EQ(out.startTime, 0);
    // Half the velocity times the time increment, in single precision.
    EXPECT_NEAR(out.timeIncrement, 0.5 * c.metresPerTimeUnit * c.dt, 1e-6 * c.metresPerTimeUnit * c.dt);
    for (int t = 1; t <= 3; ++t) {
      ASSERT_EQ(out.data[size_t(t - 1)].size(), size_t(c.samples));
      for (int r = 1; r <= c.samples; ++r)
        ASSERT_EQ(out.data[size_t(t - 1)][size_t(r - 1)], sample(t, r)) << "trace " << t << ", depth sample " << r;
    }
  }
}

// "make equidist.traces" with "no interpolation": each grid trace is the
// mean of the traces within half the bin of it, and with "use tracedelays"
// the traces are first aligned on the delay of the nearest one (samples a
// shift leaves without partner take the nearest trace's).
TEST_F(WholeFileRoutinesInProgramTest, EquidistantTracesStackedOverTheirBins) {
  const double at[] = {0, 0.4, 1.5, 1.6, 3.0, 4.0};
  const float delay[] = {0, 2, 0, 0, 0, 0};
  const fs::path line = WriteNanosecondLine("LINE", 6, 4, [](int t, int s) { return float(100 * t + s); },
                                            [&](int t, TTraceRecordWithSamples& h) {
                                              h.Distance = at[t - 1];
                                              h.TimeDelay = delay[t - 1];
                                            });
  program_->MainWindow().N2Ddataanalysis1->trigger();
  chooser_->answers.push_back({line.string()});
  program_->DataAnalysisWindow().rohdata1->trigger();
  program_->DataAnalysisWindow().traceinterpolation1->trigger();
  TTraceInterpolationProcessing& d = program_->TraceStepDialog();
  struct Case {
    const char* what;
    bool delays;
    std::vector<std::vector<float>> traces;
  };
  const Case cases[] = {
      {"stacked", false, {{151, 152, 153, 154}, {301, 302, 303, 304}, {351, 352, 353, 354}, {501, 502, 503, 504},
                          {601, 602, 603, 604}}},
      // Trace 2 lies 2 ns later than trace 1, the nearest to 0 m.
      {"aligned", true, {{101, 102, 152, 153}, {301, 302, 303, 304}, {351, 352, 353, 354}, {501, 502, 503, 504},
                         {601, 602, 603, 604}}},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.Button("make equidist.traces")->click();
    if (!d.MakeEquidistTracesNoInterpolation->isChecked()) d.MakeEquidistTracesNoInterpolation->click();
    if (d.MakeEquidistTracesUseTraceDelays->isChecked() != c.delays) d.MakeEquidistTracesUseTraceDelays->click();
    for (auto [row, text] : {std::pair{1, "1"}, {2, "0"}, {3, "4"}, {4, "1"}}) {
      d.FilterEdit[size_t(row)]->selectAll();
      QTest::keyClicks(d.FilterEdit[size_t(row)], text);
    }
    d.ProcessingLabelSpinEdit->setValue(++label);
    d.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = ptest::ReadOutput((project_.procData() / ("LINE.0" + std::to_string(label) + "T")).string());
    ASSERT_EQ(out.data.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
      EXPECT_EQ(out.data[k], c.traces[k]) << k;
      EXPECT_DOUBLE_EQ(out.headers[k].Distance, double(k));
    }
    EXPECT_EQ(out.history[0].Name(), "make equidist.traces");
    EXPECT_EQ(out.history[0].IntPar[0], 1) << "no interpolation";
    EXPECT_EQ(out.history[0].IntPar[1], c.delays ? 1 : 0) << "use tracedelays";
  }
}

}  // namespace
