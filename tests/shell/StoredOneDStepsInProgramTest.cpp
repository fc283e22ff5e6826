// Steps of the 1D processing step dialog kept in the sequence window and
// shown again by a double click on their row, as a user does it: the 2D
// window's menu opens the dialog, the step is set up by its controls and
// added with "add proc.", another step is chosen, and the row double-clicked.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingStep.h"
#include "processing/SequenceProcessingWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/ShellFixture.h"
#include "shell/StepDialogDriving.h"
#include "shell/Startup.h"
#include "state/CurrentStep.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class StoredOneDStepsInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/LINE.DAT: 8 traces of 64 samples of 0.5 ns from 10 ns.
  fs::path WriteLine() {
    return WriteRawLine(project_, "LINE",
                        {.traces = 8,
                         .samples = 64,
                         .sample = [](int t, int s) { return float((t * 7 + s * 3) % 11) - 5; },
                         .timeIncrement = 0.5f,
                         .traceIncrement = 0.5f,
                         .startTime = 10,
                         .nominalFrequency = 200,
                         .adjust = EndsOnX});
  }
  // The 2D window with the line loaded, and the 1D dialog opened by one of
  // its menu commands.
  TOneDProcessing& Open(QAction* TDataAnalysis::*Command) {
    if (!opened_) {
      program_->MainWindow().N2Ddataanalysis1->trigger();
      chooser_->answers.push_back({WriteLine().string()});
      Window().rohdata1->trigger();
      opened_ = true;
    }
    (Window().*Command)->trigger();
    TOneDProcessing& d = program_->FilterStepDialog();
    EXPECT_TRUE(d.isVisible());
    return d;
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  TOneDProcessing& Dialog() const { return program_->FilterStepDialog(); }
  TSequenceProcessing& Sequence() const { return program_->SequenceDialog(); }

  void Choose(const std::string& Step) { stepdialog::Choose(Dialog(), Step); }
  void Type(int Row, const std::string& Text) { stepdialog::Type(Dialog(), Row, Text); }
  static void ClickItem(TOptionRadioGroup* Group, const char* Text) { stepdialog::ClickItem(Group, Text); }
  static std::string Chosen(const TOptionRadioGroup* Group) { return stepdialog::Chosen(Group); }
  void Add() { stepdialog::Add(Dialog(), Sequence()); }
  void Present(int Row, const std::string& Step) { stepdialog::Present(Dialog(), Sequence(), Row, Step); }
  bool RowEnabled(int Row) const { return Dialog().FilterEdit[size_t(Row)]->isEnabled(); }
  void ExpectRows(std::array<bool, 5> Rows) const {
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(RowEnabled(r), Rows[size_t(r)]) << "row " << r;
  }

  bool opened_ = false;
};

// Migration steps keep their velocity source, semblance kind and prestack
// choices; the dialog's controls show them again after other steps changed
// them.
TEST_F(StoredOneDStepsInProgramTest, MigrationStepsComeBackWithTheirOptions) {
  TOneDProcessing& d = Open(&TDataAnalysis::Migration1);
  Choose("3D-Kirchh. 2D-vel.");
  ClickItem(d.RadioGroup1, "hyp.1D-model");
  Type(1, "2.5");
  Add();
  Choose("3D-semblance");
  if (!d.SemblanceBox2->isChecked()) d.SemblanceBox2->click();
  Add();
  Choose("prestack migration");
  ClickItem(d.PrestackMigrationTraveltimes, "curved ray slow");
  if (d.PrestackMigrationKirchhoff->isChecked()) d.PrestackMigrationKirchhoff->click();
  if (!d.PrestackMigrationSmooth->isChecked()) d.PrestackMigrationSmooth->click();
  if (!d.PreStackMigrationSemblance->isChecked()) d.PreStackMigrationSemblance->click();
  Add();
  // Other steps set the shared controls to something else.
  Choose("semblance");
  d.SemblanceBox2->click();
  Choose("prestack migration");
  ClickItem(d.PrestackMigrationTraveltimes, "const.velocity");
  Choose("Kirchhoff migration");

  Present(1, "3D-Kirchh. 2D-vel.");
  EXPECT_EQ(Chosen(d.RadioGroup1), "hyp.1D-model");
  EXPECT_EQ(CurrentStep.CurStepParam2, 3);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 2.5f);
  EXPECT_EQ(d.FilterEdit[1]->text(), "2.5");
  ExpectRows({false, true, false, true, true});

  Present(2, "3D-semblance");
  ExpectRows({false, true, true, true, true});
  EXPECT_TRUE(d.SemblanceBox2->isChecked());
  EXPECT_EQ(CurrentStep.CurStepParam3, 1);  // 3D
  EXPECT_EQ(CurrentStep.CurStepParam4, 1);

  Present(3, "prestack migration");
  EXPECT_EQ(Chosen(d.PrestackMigrationTraveltimes), "curved ray slow");
  EXPECT_EQ(Chosen(d.PrestackMigrationType), "depth migration");
  EXPECT_FALSE(d.PrestackMigrationType->isEnabled());
  EXPECT_EQ(CurrentStep.CurStepParam5, 6);
  EXPECT_FALSE(d.PrestackMigrationKirchhoff->isChecked());
  EXPECT_TRUE(d.PrestackMigrationSmooth->isChecked() && d.PreStackMigrationSemblance->isChecked());
  ExpectRows({false, true, true, true, true});
}

// 2D filters: the averaging of "subtracting average" decides its rows again,
// and the dilation keeps values 1 and 2 at 1 whatever the stored step holds
// (a sequence file may hold anything there), with its own filter size.
TEST_F(StoredOneDStepsInProgramTest, TwoDFilterStepsComeBackWithTheirRows) {
  TOneDProcessing& d = Open(&TDataAnalysis::N2DFilter1);
  Choose("subtracting average");
  ClickItem(d.RadioGroup1, "median");
  Type(1, "5");
  Type(4, "3");
  Add();
  Choose("dilation xy-filter");
  ClickItem(d.DilationErosionFilterSize, "5*5 square");
  Add();
  CurrentStep.ProcessingFlow[1].Value[0] = 7;
  CurrentStep.ProcessingFlow[1].Value[1] = 9;
  Choose("subtracting average");
  ClickItem(d.RadioGroup1, "mean1");
  ClickItem(d.DilationErosionFilterSize, "3*3 disk");
  Choose("running average");

  Present(1, "subtracting average");
  EXPECT_EQ(Chosen(d.RadioGroup1), "median");
  ExpectRows({false, true, true, true, true});
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 5);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue4, 3);

  Present(2, "dilation xy-filter");
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 1);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue2, 1);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue3, 10);    // the start time
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue4, 41.5f);  // the last sample
  ExpectRows({false, false, false, true, true});
  EXPECT_EQ(Chosen(d.DilationErosionFilterSize), "5*5 square");
  EXPECT_EQ(CurrentStep.CurStepParam1, 4);
}

// Complex-trace and arithmetic steps from two menus in one flow: the double
// click brings the step's own group back, the spectrum its resampling, the
// noise its type, and a step without stored values comes back as chosen.
TEST_F(StoredOneDStepsInProgramTest, ComplexTraceAndArithmeticStepsComeBackInTheirGroups) {
  TOneDProcessing& d = Open(&TDataAnalysis::HilbertSpectralAnalysis);
  Choose("trace-spectrum");
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue4, 1000);  // Nyquist of 0.5 ns in MHz
  d.TraceSpectrumResampling->setValue(4);
  Add();
  Choose("add random noise");
  ClickItem(d.RandomNoiseGroupBox, "exponential");
  Add();
  Open(&TDataAnalysis::DeclippingArithmetic);
  Choose("square");
  Add();
  CurrentStep.ProcessingFlow[2].Value[0] = 4;
  Choose("multiplication");
  d.TraceSpectrumResampling->setValue(1);
  ClickItem(d.RandomNoiseGroupBox, "white");

  Present(1, "trace-spectrum");
  EXPECT_TRUE(d.Button("envelope") != nullptr && d.Button("envelope")->isVisibleTo(&d));
  EXPECT_EQ(d.TraceSpectrumResampling->value(), 4);
  EXPECT_EQ(CurrentStep.CurStepParam1, 4);
  ExpectRows({false, true, true, true, true});

  Present(2, "add random noise");
  EXPECT_EQ(Chosen(d.RandomNoiseGroupBox), "exponential");
  EXPECT_EQ(CurrentStep.CurStepParam1, 2);

  Present(3, "square");
  EXPECT_TRUE(d.Button("addition")->isVisibleTo(&d));
  ExpectRows({false, false, false, false, false});
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(CurStepValue(r), 0.0f) << "value " << r;
}

}  // namespace
