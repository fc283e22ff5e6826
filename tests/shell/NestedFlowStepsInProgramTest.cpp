// The steps of the 2D step dialog that run the f-k filter on line parts as a
// flow of their own, started as a user starts them: the Yo-Yo section of the
// two wavenumber halves and the VSP corridor stack of the upgoing waves. The
// halves the program writes are read back and the output checked against
// them.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "platform/Paths.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/TraceStepFixture.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "support/WholeFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSamples = 8;

float Wave(int t, int s) { return float(100 * std::sin(0.9 * s + 0.4 * t) + 10 * t); }

class NestedFlowStepsInProgramTest : public TraceStepProgramTest {
 protected:
  // ROHDATA/<Name>.DAT, Traces traces of 12 samples 0.5 apart, with its 1D
  // model <Name>.VEL of 2 m per time unit down to 1000 m: a VSP for the
  // corridor stack. Line may change the line first.
  fs::path WriteVspLine(const std::string& Name, int Traces, const std::function<void(LineSpec&)>& Line = {}) {
    LineSpec line;
    line.traces = Traces;
    line.samples = 12;
    line.sample = Wave;
    line.timeIncrement = 0.5f;
    if (Line) Line(line);
    std::ofstream(project_.rawData() / (Name + ".VEL"), std::ios::binary)
        << "vsp model\r\nMETER\r\n0 0\r\n0 2\r\n1000 2\r\n1000 2\r\n";
    return WriteRawLine(project_, Name, line);
  }
  ptest::Output Scratch(const char* Name) const { return ptest::ReadOutput((project_.root() / Name).string()); }
  void ExpectNoMessage() {
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
  }
};

// Trace t: shot y = t, receiver y = 7 - t (midpoint 3.5), except trace 1,
// whose midpoint lies outside the bin; shot x - receiver x alternates in
// sign, trace 1 positive. With the velocity 0 there is no offset shift: each
// output trace is its up trace reversed before the centre and its down trace
// after it, the centre the mean of its neighbours; a selected trace of
// positive offset pairs its own down trace with the mirrored trace's up trace.
// Paired by the sign of input trace i instead (trace 1 is skipped), output
// trace i would take the halves of the other sign.
TEST_F(NestedFlowStepsInProgramTest, YoYoSectionPairsTheTwoWavenumberHalves) {
  LineSpec line;
  line.traces = 6;
  line.samples = kSamples;
  line.sample = Wave;
  line.timeIncrement = 0.5f;
  line.velocityUnit = "m/ns";
  line.header = [](int t, TTraceRecordWithSamples& h) {
    h.ShotY = t;
    h.ReceiverY = t == 1 ? 20 : 7 - t;
    h.ShotX = 0;
    h.ReceiverX = t % 2 == 1 ? -1 : 1;
  };
  TTraceInterpolationProcessing& d = Open(WriteRawLine(project_, "LINE", line), &TDataAnalysis::traceinterpolation1);
  Choose("Yo-Yo section");
  Type(1, "3.5");
  Type(2, "0.1");
  Type(3, "4");
  Type(4, "0");
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  ExpectNoMessage();

  const ptest::Output up = Scratch("DUMMYUP.DAT"), down = Scratch("DUMMYDown.DAT");
  ASSERT_EQ(up.data.size(), 6u);
  ASSERT_EQ(down.data.size(), 6u);
  EXPECT_NE(up.data, down.data) << "the positive and the negative wavenumbers";
  const ptest::Output out = ptest::ReadOutput(OutputFile("LINE", 1).string());
  const std::vector<int> L = {2, 3, 4, 5, 6};
  ASSERT_EQ(out.data.size(), L.size());
  EXPECT_EQ(out.samples, 2 * kSamples);
  // The output trace of the pair (own, mirror) when Positive picks the halves.
  const auto joined = [&](int own, int mirror, bool Positive) {
    const std::vector<float>& u = up.data[size_t((Positive ? mirror : own) - 1)];
    const std::vector<float>& w = down.data[size_t((Positive ? own : mirror) - 1)];
    std::vector<float> x(size_t(2 * kSamples));
    for (int k = 1; k <= kSamples - 1; ++k) x[size_t(k - 1)] = u[size_t(kSamples - k - 1)];
    for (int j = 1; j <= kSamples; ++j) x[size_t(kSamples + j - 1)] = w[size_t(j - 1)];
    x[size_t(kSamples - 1)] = (u[0] + w[0]) / 2;
    return x;
  };
  for (size_t i = 0; i < L.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "output trace " << i + 1);
    const int own = L[i], mirror = L[L.size() - 1 - i];
    // The pair's own shot x - receiver x decides, not that of input trace i + 1.
    const bool positive = own % 2 == 1, positiveOfInputTrace = (i + 1) % 2 == 1;
    const std::vector<float> sound = joined(own, mirror, positive);
    if (own != mirror) EXPECT_NE(sound, joined(own, mirror, positiveOfInputTrace));
    const std::vector<float>& x = out.data[i];
    ASSERT_EQ(x.size(), size_t(2 * kSamples));
    for (size_t k = 0; k < x.size(); ++k) EXPECT_FLOAT_EQ(x[k], sound[k]) << k + 1;
    EXPECT_EQ(out.headers[i].ShotY, positive ? own : mirror);
  }
  EXPECT_EQ(out.history[0].Name(), "Yo-Yo section");
  EXPECT_EQ(CurrentStep.ProcessingFlowCount, 0);
}

// A line part of no traces lets the f-k run of the first half fail: the step
// stops and writes nothing; a trace of twice 32,600 samples would be too long.
TEST_F(NestedFlowStepsInProgramTest, YoYoSectionStopsWhenAHalfFailsOrTheTraceWouldBeTooLong) {
  LineSpec line;
  line.traces = 3;
  line.samples = kSamples;
  line.sample = Wave;
  line.timeIncrement = 0.5f;
  line.header = [](int t, TTraceRecordWithSamples& h) {
    h.ShotY = t;
    h.ReceiverY = 7 - t;
  };
  TTraceInterpolationProcessing& d = Open(WriteRawLine(project_, "LINE", line), &TDataAnalysis::traceinterpolation1);
  Choose("Yo-Yo section");
  Type(1, "3.5");
  Type(2, "10");
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  EXPECT_FALSE(prompter_->shown.empty());
  prompter_->clear();
  EXPECT_FALSE(fs::exists(OutputFile("LINE", 1)));

  line.samples = 32600;
  const fs::path longLine = WriteRawLine(project_, "LONG", line);
  chooser_->answers.push_back({longLine.string()});
  Window().rohdata1->trigger();
  Window().traceinterpolation1->trigger();
  Choose("Yo-Yo section");
  Type(1, "3.5");
  Type(2, "10");
  Type(3, "4");
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  EXPECT_TRUE(prompter_->sawText("max. number of samples 65000 reached"));
  EXPECT_FALSE(fs::exists(OutputFile("LONG", 1)));
}

// "only fk-filtered upgoing waves": the input's negative wavenumbers, f-k
// filtered on line parts of the whole line into DUMMYUP.DAT, are the traces
// the step corrects; the input stays as it was. Receivers 0.5 m below the
// shot in a layer of 2 m per time unit: the first arrival is sample 1, so
// output sample u is sample u - 1 of the filtered trace. A line of one trace
// has no wavenumbers: the step stops and writes nothing.
TEST_F(NestedFlowStepsInProgramTest, CorridorStackOfTheUpgoingWaves) {
  const auto receiversBelow = [](int, TTraceRecordWithSamples& h) { h.ReceiverZ = 0.5; };
  const fs::path input = WriteVspLine("LINE", 4, [&](LineSpec& line) { line.header = receiversBelow; });
  const ptest::Output before = ptest::ReadOutput(input.string());
  TTraceInterpolationProcessing& d = Open(input, &TDataAnalysis::traceinterpolation1);
  Choose("VSP corridor stack");
  ClickItem(d.CorridorStackRadioGroup, "only correction");
  d.CorridorStackMuteAbove->click();
  d.CorridorStackUpgoingFilter->click();
  Type(1, "100");
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  ExpectNoMessage();

  const ptest::Output up = Scratch("DUMMYUP.DAT");
  ASSERT_EQ(up.data.size(), 4u);
  EXPECT_NE(up.data, before.data) << "filtered";
  EXPECT_EQ(ptest::ReadOutput(input.string()).data, before.data);
  const ptest::Output out = ptest::ReadOutput(OutputFile("LINE", 1).string());
  ASSERT_EQ(out.data.size(), 4u);
  for (size_t t = 0; t < 4; ++t) {
    SCOPED_TRACE(t + 1);
    ASSERT_EQ(out.data[t].size(), 12u);
    EXPECT_EQ(out.data[t][0], 0.0f);
    for (size_t u = 2; u <= 12; ++u) EXPECT_EQ(out.data[t][u - 1], up.data[t][u - 2]) << u;
  }
  EXPECT_EQ(out.history[0].Name(), "VSP corridor stack");
  EXPECT_EQ(out.history[0].IntPar[4], 1);
  EXPECT_EQ(CurrentStep.CurStepName, "VSP corridor stack");
  EXPECT_EQ(CurrentStep.ProcessingFlowCount, 0);

  const fs::path single = WriteVspLine("SINGLE", 1, [&](LineSpec& line) { line.header = receiversBelow; });
  chooser_->answers.push_back({single.string()});
  Window().rohdata1->trigger();
  Window().traceinterpolation1->trigger();
  Choose("VSP corridor stack");
  ASSERT_TRUE(d.CorridorStackUpgoingFilter->isChecked());
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  prompter_->clear();
  EXPECT_FALSE(fs::exists(OutputFile("SINGLE", 1)));
  EXPECT_FALSE(fs::exists(project_.procData() / "SINGLE.01R"));
}

// "stack" of a VSP whose 8 receivers lie 0.5 m apart from 2 m down: the
// stack written three times, one unit apart, ends where its third trace
// stands, 2 units beyond the input's start.
TEST_F(NestedFlowStepsInProgramTest, CorridorStackEndsAtItsLastCopy) {
  constexpr size_t kStartYAt = 556, kEndYAt = 580;
  const fs::path input = WriteVspLine("LINE", 8, [](LineSpec& line) {
    line.traceIncrement = 0.5f;
    line.start = 2;
    line.header = [](int, TTraceRecordWithSamples& h) { h.ReceiverZ = 0.5; };
    line.adjust = [] {
      Profile.ProfileDataType = 6;
      Profile.ProfileDirectionAxis = "Y";
      Profile.ProfileConstantAxis = "X";
      Profile.StartX = Profile.EndX = 1;
      Profile.StartY = Profile.ProfileStart;
      Profile.EndY = Profile.ProfileEnd;
    };
  });
  TTraceInterpolationProcessing& d = Open(input, &TDataAnalysis::traceinterpolation1);
  Choose("VSP corridor stack");
  ClickItem(d.CorridorStackRadioGroup, "stack");
  d.CorridorStackDuplicatedTraces->setValue(3);
  Type(1, "100");
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  ExpectNoMessage();

  const fs::path output = OutputFile("LINE", 1);
  const ptest::Output out = ptest::ReadOutput(output.string());
  EXPECT_EQ(out.traces, 3);
  EXPECT_EQ(out.traceIncrement, 1.0f);
  const std::string header = vtest::ReadWholeFile<std::string>(HeaderFileNameFromDataName(output.string()));
  EXPECT_EQ(vtest::RealAt(header, kStartYAt), 2);
  EXPECT_EQ(vtest::RealAt(header, kEndYAt), 4);
}

// A gather whose trace headers hold no receiver y or z gets its receivers
// from the file header on a copy of the line; each kind of run still writes
// its output under the processing label, shown as the 2D window's second
// line and plotted again without a word, and nothing of the copy or of its
// rewrite is left in the project.
TEST_F(NestedFlowStepsInProgramTest, CorridorStackOfAGatherWithoutReceiverDepths) {
  const fs::path input = WriteVspLine("LINE", 4);
  const ptest::Output before = ptest::ReadOutput(input.string());
  TTraceInterpolationProcessing& d = Open(input, &TDataAnalysis::traceinterpolation1);
  struct Case {
    const char* kind;
    bool upgoing;
    size_t traces;
  } cases[] = {{"stack", false, 3}, {"only correction", false, 4}, {"only correction", true, 4}};
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << (c.upgoing ? " of the upgoing waves" : ""));
    Choose("VSP corridor stack");
    ClickItem(d.CorridorStackRadioGroup, c.kind);
    d.CorridorStackDuplicatedTraces->setValue(3);
    if (d.CorridorStackUpgoingFilter->isChecked() != c.upgoing) d.CorridorStackUpgoingFilter->click();
    Type(1, "100");
    d.ProcessingLabelSpinEdit->setValue(++label);
    d.Start->click();
    ExpectNoMessage();

    const fs::path output = OutputFile("LINE", label);
    const ptest::Output out = ptest::ReadOutput(output.string());
    ASSERT_EQ(out.data.size(), c.traces);
    EXPECT_NE(out.data[0], std::vector<float>(12, 0.0f));
    if (c.traces == 3) EXPECT_EQ(out.data[0], out.data[2]) << "one stack, written three times";
    ASSERT_FALSE(out.history.empty());
    EXPECT_EQ(out.history[0].Name(), "VSP corridor stack");
    EXPECT_EQ(ptest::ReadOutput(input.string()).data, before.data) << "the input stays as it was";
    EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), input);
    EXPECT_EQ(FromStoredName(Files.DataFileNames[2]), output);
    for (const auto& e : fs::recursive_directory_iterator(project_.root())) {
      const std::string name = e.path().filename().string();
      EXPECT_EQ(name.find(".tmp~"), std::string::npos) << e.path();
      EXPECT_NE(name.substr(0, 8), "DUMMYVSP") << e.path();
    }
    Window().Reset1->trigger();
    ExpectNoMessage();
    EXPECT_EQ(FromStoredName(Files.DataFileNames[2]), output);
  }
}

}  // namespace
