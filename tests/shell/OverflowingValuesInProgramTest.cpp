// Numbers typed into the parameter rows of the step dialogs that their field
// cannot hold are refused at Start with one message naming the row, and
// nothing is written; an AGC window wider than the trace runs at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "processing/OneDProcessingWindow.h"
#include "shell/TraceStepFixture.h"

namespace fs = std::filesystem;

namespace {

class OverflowingValuesInProgramTest : public TraceStepProgramTest {
 protected:
  fs::path WriteLine(int Traces) {
    return WriteRawLine(project_, "LINE", HalfMetreLine(Traces, 256, [](int t, int s) {
                          return float((t * 7 + s * 3) % 23) - 11 + (s > 128 ? 0.1f : 1.0f) * float(s % 5);
                        }));
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& s : prompter_->shown) texts.push_back(s.text);
    prompter_->clear();
    return texts;
  }
};

TEST_F(OverflowingValuesInProgramTest, ValuesBeyondTheirFieldAreRefusedNamingTheRow) {
  const fs::path line = WriteLine(4);
  struct Case {
    bool oneD;
    const char* step;
    int row;
    const char* text;
    const char* label;
  } cases[] = {
      {false, "AGC-Gain", 1, "1e308", "window length"},
      {false, "AGC-Gain", 1, "3.4e39", "window length"},
      {false, "gain function", 3, "1e308", "exponent [db/m]"},
      {false, "gain function", 3, "-1e308", "exponent [db/m]"},
      {false, "gain function", 4, "3.4e39", "max.gain"},
      {false, "gain function", 4, "-3.4e39", "max.gain"},
      {true, "meanfilter", 1, "1e308", "mean range"},
      {true, "medianfilter", 1, "1e308", "median range"},
  };
  Open(line, &TDataAnalysis::Gain1);
  Window().N1DFilter1->trigger();
  TOneDProcessing& oneD = program_->FilterStepDialog();
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + c.text);
    ++label;
    if (c.oneD) {
      stepdialog::Choose(oneD, c.step);
      stepdialog::Type(oneD, c.row, c.text);
      Shown();
      oneD.ProcessingLabelSpinEdit->setValue(label);
      oneD.Start->click();
    } else {
      Choose(c.step);
      Type(c.row, c.text);
      Shown();
      Dialog().ProcessingLabelSpinEdit->setValue(label);
      Dialog().Start->click();
    }
    EXPECT_EQ(Shown(), std::vector<std::string>{"'" + std::string(c.text) + "' is out of range (" + c.label + ")"});
    EXPECT_FALSE(fs::exists(OutputFile("LINE", label)));
  }
}

// So are the cells of the 2D dialog's table: a trace number beyond 32 bits,
// a value beyond single precision.
TEST_F(OverflowingValuesInProgramTest, TableCellsBeyondTheirFieldAreRefusedNamingTheColumn) {
  const fs::path line = WriteLine(4);
  struct Case {
    const char* trace;
    const char* value;
    int column;  // the cell refused
  } cases[] = {{"2", "1e39", 2}, {"2", "-1e308", 2}, {"99999999999", "1", 1}};
  Open(line, &TDataAnalysis::EditTraces);
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trace) + " " + c.value);
    Choose("insert zero traces");
    TypeCell(1, 1, c.trace);
    TypeCell(1, 2, c.value);
    const std::string heading = Dialog().StringGrid1->item(0, c.column)->text().toStdString();
    ASSERT_FALSE(heading.empty());
    Shown();
    Dialog().ProcessingLabelSpinEdit->setValue(++label);
    Dialog().Start->click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"'" + std::string(c.column == 1 ? c.trace : c.value) +
                                                "' is out of range (" + heading + ")"});
    EXPECT_FALSE(fs::exists(OutputFile("LINE", label)));
  }
}

// A window of 1E30 ns over traces of 256 ns: every trace at once, and the
// traces come out as the window sees them, each sample times the scaling.
TEST_F(OverflowingValuesInProgramTest, AnAgcWindowWiderThanTheTraceRunsAtOnce) {
  constexpr int kTraces = 20;
  Open(WriteLine(kTraces), &TDataAnalysis::Gain1);
  Choose("AGC-Gain");
  Type(1, "1e30");
  Type(2, "3");
  Shown();
  const auto start = std::chrono::steady_clock::now();
  const ptest::Output out = StartAndReadLine(Dialog(), 1);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 5.0);
  ASSERT_EQ(out.traces, kTraces);
  const ptest::Output in = ptest::ReadOutput((project_.rawData() / "LINE.DAT").string());
  ASSERT_EQ(out.data.size(), in.data.size());
  for (size_t t = 0; t < in.data.size(); t += 7)
    for (size_t s = 0; s < in.data[t].size(); s += 11)
      EXPECT_NEAR(out.data[t][s], 3 * in.data[t][s], 1e-3) << "trace " << t + 1 << " sample " << s + 1;
}

}  // namespace
