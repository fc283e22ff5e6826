// A disk that fills while a step of the step dialogs writes its output, at
// every point from inside the trace file to behind its header: the processed
// line is either there whole, trace file and header, or not at all (an
// earlier line of the name then stays as it was), and a full disk is told
// once.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QThreadPool>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/TraceFile.h"
#include "processing/OneDProcessingWindow.h"
#include "shell/TraceStepFixture.h"
#include "support/ReaderFaults.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 32, kSamples = 256;

class FullDiskProcessingInProgramTest : public TraceStepProgramTest {
 protected:
  struct Step {
    const char* what;
    QAction* TDataAnalysis::*menu;
    bool oneD;  // the 1D dialog (filter executor), else the 2D dialog (edit executor)
    const char* name;
    const char* earlier;  // row 1 of the run that leaves an earlier output
    const char* value;    // row 1 of the run on the small disk
  };
  // The step's dialog over LINE, the step chosen and row 1 typed.
  void Prepare(const Step& s, const char* Row1) {
    if (s.oneD) {
      TOneDProcessing& d = program_->FilterStepDialog();
      (Window().*s.menu)->trigger();
      stepdialog::Choose(d, s.name);
      stepdialog::Type(d, 1, Row1);
    } else {
      (Window().*s.menu)->trigger();
      Choose(s.name);
      Type(1, Row1);
    }
  }
  void Start(const Step& s, int Label) {
    if (s.oneD) {
      TOneDProcessing& d = program_->FilterStepDialog();
      d.ProcessingLabelSpinEdit->setValue(Label);
      d.Start->click();
    } else {
      Dialog().ProcessingLabelSpinEdit->setValue(Label);
      Dialog().Start->click();
    }
  }
};

TEST_F(FullDiskProcessingInProgramTest, NoTraceFileIsLeftWithoutItsHeader) {
  const fs::path line = WriteRawLine(project_, "LINE", HalfMetreLine(kTraces, kSamples, [](int t, int s) {
                                       return float((t * 7 + s * 3) % 23) - 11;
                                     }));
  program_->MainWindow().N2Ddataanalysis1->trigger();
  chooser_->answers.push_back({line.string()});
  Window().rohdata1->trigger();
  const Step steps[] = {
      {"filter executor, trace by trace", &TDataAnalysis::N1DFilter1, true, "meanfilter", "5", "3"},
      {"filter executor, whole file", &TDataAnalysis::N2DFilter1, true, "running average", "5", "3"},
      {"edit executor", &TDataAnalysis::Gain1, false, "AGC-Gain", "20", "10"},
  };
  const int64_t output = int64_t(kTraces) * TraceRecordSizeFor(3, kSamples);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Label 1 holds an earlier output of the step; label 2 is new.
    Prepare(s, s.earlier);
    prompter_->clear();
    Start(s, 1);
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    Prepare(s, s.value);
    const auto before = vtest::FilesBelow(project_.root());
    ASSERT_TRUE(before.count("PROCDATA/LINE.01T") && before.count("PROCDATA/LINE.01R"));
    for (int label : {1, 2}) {
      bool told = false, whole = false;
      const std::string data = "PROCDATA/LINE.0" + std::to_string(label) + "T";
      const std::string header = data.substr(0, data.size() - 1) + "R";
      for (int64_t free = output - 2 * 4096; free <= 2 * output + 4 * 4096; free += 4096) {
        SCOPED_TRACE("label " + std::to_string(label) + ", free " + std::to_string(free));
        QThreadPool::globalInstance()->waitForDone();
        const vtest::SmallDiskRun run =
            vtest::RunOnSmallDisk(project_.root(), uint64_t(free), [&] { Start(s, label); });
        if (!run.available) GTEST_SKIP() << "no file system of a limited size can be made here";
        ASSERT_TRUE(run.finished);
        auto after = run.files;
        for (const auto& [name, bytes] : after)
          EXPECT_TRUE(name.find(".tmp~") == std::string::npos && name.find(".old~") == std::string::npos) << name;
        const bool changed = !before.count(data) || after[data] != before.at(data);
        if (after.count(data) && changed) {
          // The new line, whole.
          whole = true;
          EXPECT_EQ(int64_t(after[data].size()), output);
          EXPECT_TRUE(after.count(header)) << "the trace file's header";
          if (before.count(header)) EXPECT_NE(after[header], before.at(header)) << "the new header";
          EXPECT_TRUE(run.messages.empty()) << ::testing::PrintToString(run.messages);
        } else {
          // Nothing of the run; the line of the name before it as it was.
          told = true;
          EXPECT_EQ(after.count(header), before.count(header)) << "no header without its trace file";
          if (before.count(header)) EXPECT_EQ(after[header], before.at(header));
          EXPECT_EQ(run.messages, std::vector<std::string>{"disk full"});
        }
      }
      EXPECT_TRUE(told && whole) << "label " << label << ": the disk filled at some point and not at others";
    }
  }
}

}  // namespace
