// A processing step the status window's Cancel ends part-way, started from
// its step dialog as a user starts it: the output keeps the traces written,
// its header counts them, and one box says that it is not whole, whichever
// frame wrote it (the trace kernel, the edit steps, a whole-file routine).
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "platform/Progress.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"

namespace fs = std::filesystem;

namespace {

class CancelledStepsInProgramTest : public ProgramProjectTest {};

// 120 traces: Cancel, clicked at the first count line (input trace 50),
// ends the run there.
TEST_F(CancelledStepsInProgramTest, AStepCutShortByCancelKeepsItsTracesAndSaysSo) {
  constexpr int kTraces = 120;
  struct Case {
    const char* step;
    QAction* TDataAnalysis::*menu;
    bool traceDialog;  // the 2D step dialog, else the 1D one
    std::vector<std::string> rows;
    int written, whole;
  };
  const Case cases[] = {
      // Trace by trace through the kernel.
      {"addition", &TDataAnalysis::DeclippingArithmetic, false, {"5"}, 50, 120},
      // An edit step.
      {"AGC-Gain", &TDataAnalysis::Gain1, true, {}, 50, 120},
      // A whole-file routine: every two input traces stacked into one.
      {"stack traces", &TDataAnalysis::N2DFilter1, false, {"2", "1"}, 25, 60},
  };
  const fs::path line = WriteNanosecondLine("LINE", kTraces, 8, [](int t, int s) { return float(t % 7 + s); });
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TDataAnalysis& window = OpenRawLine(line);
    (window.*c.menu)->trigger();
    ScopedRecordingProgress progress;
    progress->cancelAfterPoints = 1;
    prompter_->clear();
    ++label;
    if (c.traceDialog) {
      TTraceInterpolationProcessing& d = program_->TraceStepDialog();
      stepdialog::Choose(d, c.step);
      for (size_t r = 0; r < c.rows.size(); ++r) stepdialog::Type(d, int(r + 1), c.rows[r]);
      d.ProcessingLabelSpinEdit->setValue(label);
      d.Start->click();
    } else {
      TOneDProcessing& d = program_->FilterStepDialog();
      stepdialog::Choose(d, c.step);
      for (size_t r = 0; r < c.rows.size(); ++r) stepdialog::Type(d, int(r + 1), c.rows[r]);
      d.ProcessingLabelSpinEdit->setValue(label);
      d.Start->click();
    }
    std::vector<std::string> shown;
    for (const ScriptedPrompter::Shown& m : prompter_->shown) shown.push_back(m.text);
    EXPECT_EQ(shown, std::vector<std::string>{"processing cancelled - the output holds " + std::to_string(c.written) +
                                              " of " + std::to_string(c.whole) + " traces"});
    const ptest::Output out = ptest::ReadOutput(OutputFile("LINE", label).string());
    EXPECT_EQ(out.data.size(), size_t(c.written)) << "records in the file";
    EXPECT_EQ(out.traces, c.written) << "traces in its header";
  }
}

}  // namespace
