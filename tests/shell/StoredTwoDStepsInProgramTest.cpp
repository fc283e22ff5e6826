// Steps of the 2D processing step dialog kept in the sequence window and
// shown again by a double click on their row, as a user does it: the 2D
// window's menu opens the dialog, the step is set up by its controls and
// added with "add proc.", other choices are made, and the row double-clicked.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "processing/SequenceProcessingWindow.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class StoredTwoDStepsInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/LINE.DAT: 16 traces 0.5 m apart, 32 samples of 1 ns from 0.
  fs::path WriteLine() {
    return WriteRawLine(project_, "LINE",
                        {.traces = 16,
                         .samples = 32,
                         .sample = [](int t, int s) { return float((t * 5 + s * 3) % 7) - 3; },
                         .traceIncrement = 0.5f,
                         .nominalFrequency = 100});
  }
  // The 2D window with the line loaded, and the 2D dialog opened by one of
  // its Processing commands.
  TTraceInterpolationProcessing& Open(QAction* TDataAnalysis::*Command) {
    if (!opened_) {
      program_->MainWindow().N2Ddataanalysis1->trigger();
      chooser_->answers.push_back({WriteLine().string()});
      Window().rohdata1->trigger();
      opened_ = true;
    }
    (Window().*Command)->trigger();
    EXPECT_TRUE(Dialog().isVisible());
    return Dialog();
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  TTraceInterpolationProcessing& Dialog() const { return program_->TraceStepDialog(); }
  TSequenceProcessing& Sequence() const { return program_->SequenceDialog(); }

  void Choose(const std::string& Step) { stepdialog::Choose(Dialog(), Step); }
  void Type(int Row, const std::string& Text) { stepdialog::Type(Dialog(), Row, Text); }
  void Add() { stepdialog::Add(Dialog(), Sequence()); }
  void Present(int Row, const std::string& Step) {
    stepdialog::Present(Dialog(), Sequence(), Row, Step);
    ASSERT_TRUE(Dialog().SequenceProcessingCheck->isChecked());
  }

  bool opened_ = false;
};

// A value typed for a step, the options of a static correction and the zone
// settings of an f-k filter come back as they were added, not as a fresh
// choice of the step would set them.
TEST_F(StoredTwoDStepsInProgramTest, DoubleClickedRowsShowTheirStoredSettings) {
  TTraceInterpolationProcessing& d = Open(&TDataAnalysis::traceinterpolation1);
  Choose("fix profile length");
  const QString fresh = d.FilterEdit[1]->text();
  Type(1, "3");
  Add();

  Open(&TDataAnalysis::StaticCorrectionmuting1);
  Choose("static correction");
  d.MoveToPositiveTimes->click();
  Add();

  Open(&TDataAnalysis::FKfilter1);
  Choose("fk filter");
  stepdialog::ClickItem(d.FKSpectrumInput, "pos. kx");
  stepdialog::ClickItem(d.FKSpectrumFilterRange, "notchfilter");
  Add();
  ASSERT_EQ(CurrentStep.ProcessingFlow[2].Name(), "fk filter");

  // Other choices in the meantime.
  Open(&TDataAnalysis::StaticCorrectionmuting1);
  Choose("static correction");
  d.MoveToNegativeTimes->click();
  Open(&TDataAnalysis::FKfilter1);
  Choose("fk filter");
  stepdialog::ClickItem(d.FKSpectrumInput, "neg. kx");
  stepdialog::ClickItem(d.FKSpectrumFilterRange, "bandpass");
  Open(&TDataAnalysis::traceinterpolation1);
  Choose("fix profile length");
  ASSERT_EQ(d.FilterEdit[1]->text(), fresh);

  Present(1, "fix profile length");
  EXPECT_EQ(CurrentStep.CurStepValue1, 3.0f);
  EXPECT_EQ(d.FilterEdit[1]->text(), "3");

  Present(2, "static correction");
  EXPECT_TRUE(d.MoveToPositiveTimes->isChecked());
  EXPECT_FALSE(d.MoveToNegativeTimes->isChecked());

  Present(3, "fk filter");
  EXPECT_EQ(stepdialog::Chosen(d.FKSpectrumInput), "pos. kx");
  EXPECT_EQ(stepdialog::Chosen(d.FKSpectrumFilterRange), "notchfilter");
  EXPECT_TRUE(d.FKSpectrumGroupBox1->isVisible());

  // Put back with "replace proc.", the reopened step stays what it was.
  Sequence().ReplaceFilter->click();
  EXPECT_EQ(CurrentStep.ProcessingFlow[2].Name(), "fk filter");
  EXPECT_EQ(CurrentStep.ProcessingFlow[2].IntPar[4], 3);
  EXPECT_EQ(CurrentStep.ProcessingFlow[2].IntPar[2], 1);
}

}  // namespace
