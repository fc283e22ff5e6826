// Steps of the 2D processing step dialog that move traces in time or mute
// zones of them, run as a user runs them: the 2D window's "Static
// correction/muting" menu, the step's button, its options and values, Start,
// and the processed file read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/UnitFactors.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class TimeShiftStepsInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/LINE.DAT: 4 traces of 8 samples 1 ns apart, sample i holding i;
  // trace t (from 1) has its receiver t m from the shot.
  fs::path WriteLine() {
    return WriteRawLine(project_, "LINE",
                        {.traces = 4,
                         .samples = 8,
                         .sample = [](int, int s) { return float(s); },
                         .header =
                             [](int t, TTraceRecordWithSamples& h) {
                               h.ShotX = 0;
                               h.ReceiverX = t;
                             },
                         .traceIncrement = 0.5f,
                         .adjust = EndsOnX});
  }
  TTraceInterpolationProcessing& Open(const fs::path& Line) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    program_->DataAnalysisWindow().rohdata1->trigger();
    program_->DataAnalysisWindow().StaticCorrectionmuting1->trigger();
    TTraceInterpolationProcessing& d = program_->TraceStepDialog();
    EXPECT_TRUE(d.isVisible());
    return d;
  }
  TTraceInterpolationProcessing& Dialog() const { return program_->TraceStepDialog(); }
  void Choose(const std::string& Step) { stepdialog::Choose(Dialog(), Step); }
  void Type(int Row, const std::string& Text) { stepdialog::Type(Dialog(), Row, Text); }
  void TypeCell(int Row, int Column, const std::string& Text) {
    Dialog().StringGrid1->item(Row, Column)->setText(QString::fromStdString(Text));
  }
  static void ClickItem(TOptionRadioGroup* Group, const char* Text) { stepdialog::ClickItem(Group, Text); }
  ptest::Output Run(int Label) {
    Dialog().ProcessingLabelSpinEdit->setValue(Label);
    Dialog().Start->click();
    return ptest::ReadOutput(OutputFile("LINE", Label).string());
  }
  void ExpectNoMessage() {
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
  }
};

// "correct for 2 layers": below a flat curve at 4 ns the time from 2 ns on is
// spent at the second velocity instead of the first; the trace moves by the
// difference and the samples moved in from outside are 0.
TEST_F(TimeShiftStepsInProgramTest, TwoLayerCorrectionMovesByTheVelocityChange) {
  Open(WriteLine());
  struct Case {
    const char* v2;
    const char* v3;
    std::vector<float> samples;
  } cases[] = {
      {"0.1", "0.1", {1, 2, 3, 4, 5, 6, 7, 8}},  // the same velocity: unchanged
      {"0.1", "0.2", {2, 3, 4, 5, 6, 7, 8, 0}},  // faster: 1 ns earlier
      {"0.1", "0.05", {0, 0, 1, 2, 3, 4, 5, 6}},  // slower: 2 ns later
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v3);
    Choose("correct for 2 layers");
    TypeCell(1, 1, "0");
    TypeCell(1, 2, "4");
    TypeCell(2, 1, "1.5");
    TypeCell(2, 2, "4");
    Type(1, "2");
    Type(2, c.v2);
    Type(3, c.v3);
    const ptest::Output out = Run(++label);
    ExpectNoMessage();
    ASSERT_EQ(out.data.size(), 4u);
    for (const auto& trace : out.data) EXPECT_EQ(trace, c.samples);
  }
}

// "surgical muting" between the lines t = offset / velocity: "Bottom mute"
// zeroes the typed window below the first line, "Outside mute" lets only the
// zone between the two lines pass; a trace range leaves the others as read.
TEST_F(TimeShiftStepsInProgramTest, SurgicalMutingZonesFollowTheOffsets) {
  TTraceInterpolationProcessing& d = Open(WriteLine());
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  float f = 1, tf = 1;
  std::string caption;
  DimensionFactors(f, tf, caption, true);
  const auto velocity = [f](double v) { return std::to_string(v / f); };
  // Trace t (from 1) lies t m from the shot.
  struct Case {
    const char* option;
    double v3, v4;
    const char* window;
    bool range;
    std::vector<std::vector<float>> traces;
  } cases[] = {
      // lines at 1 ns per metre: samples s1 + 1 .. s1 + 2 muted
      {"Bottom mute", 1, 0.5, "3", false,
       {{1, 0, 0, 4, 5, 6, 7, 8}, {1, 2, 0, 0, 5, 6, 7, 8}, {1, 2, 3, 0, 0, 6, 7, 8}, {1, 2, 3, 4, 0, 0, 7, 8}}},
      // first line 2 ns per metre, second 1 ns per metre: s2 .. s1 pass
      {"Outside mute", 0.5, 1, "0", false,
       {{1, 2, 0, 0, 0, 0, 0, 0}, {0, 2, 3, 4, 0, 0, 0, 0}, {0, 0, 3, 4, 5, 6, 0, 0}, {0, 0, 0, 4, 5, 6, 7, 8}}},
      {"Outside mute", 0.5, 1, "0", true,
       {{1, 2, 3, 4, 5, 6, 7, 8}, {0, 2, 3, 4, 0, 0, 0, 0}, {0, 0, 3, 4, 5, 6, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}}},
  };
  int label = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + (c.range ? " over traces 2 to 3" : ""));
    Choose("surgical muting");
    ClickItem(d.SurgicalMuteGroupBox, c.option);
    Type(1, "0");
    Type(2, c.window);
    Type(3, velocity(c.v3));
    Type(4, velocity(c.v4));
    if (d.DistanceRangeComplete->isChecked() == c.range) d.DistanceRangeComplete->click();
    if (c.range) {
      d.DistanceRangeFirstTrace->setValue(2);
      d.DistanceRangeLastTrace->setValue(3);
    }
    const ptest::Output out = Run(++label);
    ExpectNoMessage();
    ASSERT_EQ(out.data.size(), 4u);
    for (size_t t = 0; t < 4; ++t) EXPECT_EQ(out.data[t], c.traces[t]) << "trace " << t + 1;
  }
}

}  // namespace
