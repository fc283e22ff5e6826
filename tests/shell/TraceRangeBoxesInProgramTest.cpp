// The "all traces" boxes of the step dialogs and the trace edits they hold:
// the edits take input exactly while the box is unticked, whatever ticked or
// unticked it (the dialog's first opening, a click, a step chosen, a stored
// step shown again from the sequence window, a change of step group).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/SequenceProcessingWindow.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/TraceStepFixture.h"
#include "state/CurrentStep.h"

namespace fs = std::filesystem;

namespace {

// Runs chains of user actions against an "all traces" box and compares the box and its edits with
// the expected state after each action. SetUp leaves the 2D window open with a small line loaded;
// each test then wraps clicks, step choices and menu commands in small closures and hands them to
// Walk as an ordered list. The dialogs and the sequence window keep their state between cases, so
// an expected value holds only at its place in the list.
class TraceRangeBoxesInProgramTest : public TraceStepProgramTest {
 protected:
  struct Case {
    const char* how;
    std::function<void()> act;
    bool allTraces;  // the box ticked afterwards
  };

  void SetUp() override {
    // The base set-up comes first because the lines below use the project, program and chooser.
    TraceStepProgramTest::SetUp();
    line_ = WriteRawLine(project_, "LINE", HalfMetreLine(8, 16, [](int t, int s) { return float(t * 10 + s); }));
    program_->MainWindow().N2Ddataanalysis1->trigger();
    // Queued before the menu command, which asks the chooser for the file while it runs.
    chooser_->answers.push_back({line_.string()});
    Window().rohdata1->trigger();
  }
  TSequenceProcessing& Sequence() const { return program_->SequenceDialog(); }
  TOneDProcessing& OneD() const { return program_->FilterStepDialog(); }

  // Each case in turn; afterwards the box is as the case says and the edits
  // (and their labels, where given) take input exactly while it is unticked.
  static void Walk(const std::vector<Case>& Cases, QCheckBox* Box, const std::vector<QWidget*>& Edits) {
    for (const Case& c : Cases) {
      SCOPED_TRACE(c.how);
      c.act();
      // A wrong box ends the walk, since the later cases start from the state this one leaves; a
      // wrong edit below is only noted.
      ASSERT_EQ(Box->isChecked(), c.allTraces);
      for (QWidget* e : Edits) EXPECT_EQ(e->isEnabled(), !c.allTraces) << e->objectName().toStdString();
    }
  }

  fs::path line_;
};

TEST_F(TraceRangeBoxesInProgramTest, DistanceRangeOfTheTwoDDialog) {
  // Taken before the first case opens the dialog, and its box is checked again after closing and
  // reopening, so one dialog object has to serve the whole walk.
  TTraceInterpolationProcessing& d = Dialog();
  const auto gain = [this] { Window().Gain1->trigger(); };
  // Returns a closure, so the step is chosen when its case runs and not while the list is built.
  const auto choose = [this](const char* Step) { return [this, Step] { Choose(Step); }; };
  const auto click = [&d] { d.DistanceRangeComplete->click(); };
  // Row counts the steps kept in the flow from 1, in the order they were added.
  const auto present = [this](int Row, const char* Step) {
    return [this, Row, Step] { stepdialog::Present(Dialog(), Sequence(), Row, Step); };
  };
  const auto add = [this] { stepdialog::Add(Dialog(), Sequence()); };
  // Clicks toggle, so their result depends on the case before. Rows 1 and 2 are both stored with
  // the box unticked, yet both are expected back ticked. Opening the static corrections chooses no
  // step and leaves the box as "compensate stripes" set it; "surgical muting" then ticks it.
  Walk({{"first opened from the Gain menu", gain, true},
        {"AGC-Gain chosen", choose("AGC-Gain"), true},
        {"compensate stripes chosen", choose("compensate stripes"), false},
        {"ticked by a click", click, true},
        {"unticked by a click", click, false},
        {"trace normalize chosen", choose("trace normalize"), true},
        {"unticked for a range and kept in the flow", [&] { click(), add(); }, false},
        {"compensate stripes kept in the flow", [&] { choose("compensate stripes")(), add(); }, false},
        {"gain function chosen", choose("gain function"), true},
        {"the stored range shown again", present(1, "trace normalize"), true},
        {"the stored stripes shown again", present(2, "compensate stripes"), true},
        {"the dialog closed and opened again", [&] { d.close(), gain(); }, true},
        {"compensate stripes chosen after reopening", choose("compensate stripes"), false},
        {"the dialog opened on the static corrections", [this] { Window().StaticCorrectionmuting1->trigger(); },
         false},
        {"surgical muting chosen", choose("surgical muting"), true}},
       d.DistanceRangeComplete, {d.DistanceRangeFirstTrace, d.DistanceRangeLastTrace});
}

TEST_F(TraceRangeBoxesInProgramTest, TraceRangeOfTheNormalisation) {
  // Opened outside the walk, whose first case already chooses a step.
  Window().Gain1->trigger();
  TTraceInterpolationProcessing& d = Dialog();
  const auto choose = [this](const char* Step) { return [this, Step] { Choose(Step); }; };
  const auto click = [&d] { d.NormalizeProfilesAllTraces->click(); };
  // The step is added while unticked, before "normalize 3D-file" ticks the box. Choosing
  // "normalize profiles" again leaves it ticked, so the unticked box after showing row 1 comes
  // from the stored step.
  Walk({{"normalize profiles chosen", choose("normalize profiles"), true},
        {"unticked by a click", click, false},
        {"kept in the flow and normalize 3D-file chosen",
         [&] { stepdialog::Add(d, Sequence()), choose("normalize 3D-file")(); }, true},
        {"normalize profiles chosen again", choose("normalize profiles"), true},
        {"the stored step shown again",
         [this] { stepdialog::Present(Dialog(), Sequence(), 1, "normalize profiles"); }, false},
        {"ticked by a click", click, true}},
       d.NormalizeProfilesAllTraces,
       {d.NormalizeStartTrace, d.NormalizeEndTrace, d.NormalizeStartLabel, d.NormalizeEndLabel});
}

TEST_F(TraceRangeBoxesInProgramTest, DistanceRangeOfTheOneDDialog) {
  const auto filter = [this] { Window().N1DFilter1->trigger(); };
  // Names the 1D dialog explicitly, as the plain Choose of the other tests drives the 2D one.
  const auto choose = [this](const char* Step) { return [this, Step] { stepdialog::Choose(OneD(), Step); }; };
  const auto click = [this] { OneD().DistanceRangeComplete->click(); };
  // "meanfilter" is stored unticked but expected back ticked, so another click is needed before
  // the last case, where an unticked box has to outlast closing and reopening.
  Walk({{"first opened from the 1D filter menu", filter, true},
        {"meanfilter chosen", choose("meanfilter"), true},
        {"unticked by a click", click, false},
        {"kept in the flow and bandpassbutterworth chosen",
         [&] { stepdialog::Add(OneD(), Sequence()), choose("bandpassbutterworth")(); }, true},
        {"the stored step shown again",
         [this] { stepdialog::Present(OneD(), Sequence(), 1, "meanfilter"); }, true},
        {"unticked again", click, false},
        {"the dialog closed and opened again", [&] { OneD().close(), filter(); }, false}},
       OneD().DistanceRangeComplete, {OneD().DistanceRangeFirstTrace, OneD().DistanceRangeLastTrace});
}

}  // namespace
