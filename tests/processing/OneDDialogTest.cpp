// The 1D processing step dialog offscreen over a small profile: the groups
// it opens with, what its step buttons do to the current step, its option
// controls and parameter rows, and its example-trace preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

#include "ProcessingTestSupport.h"
#include "core/TraceFile.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Progress.h"
#include "processing/ExamplePreview.h"
#include "processing/OneDDialogLogic.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/OneDStepTable.h"
#include "processing/ProcessingStep.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 6, kSamples = 64;

// Small values with one spike per trace, so that twice the trace stays
// inside the picture away from the spike.
float Sample(int t, int s) { return s == 20 + t ? 12.0f : float((t + 3 * s) % 5 - 2); }

class OneDDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    Profile.NominalFrequency = 200;
    Profile.FrequencyUnit = "MHZ";
    Plot.MediumVelocity = 0.1f;
    vtest::TraceFileOptions o;
    o.traceCount = kTraces;
    o.sampleCount = kSamples;
    o.formatCode = 3;
    o.sample = Sample;
    data_ = ptest::MakeCurrentProfile(project_, "line", o, 0.5f);
    Profile = ProfileState{};
    dialog_ = std::make_unique<TOneDProcessing>();
  }
  void TearDown() override { dialog_.reset(); }

  // Opened from a menu item: the group's flag, no step, shown and activated.
  void Open(TOneDGroup group) {
    SelectOneDStepGroup(int(group));
    CurrentStep.CurStepName.clear();
    dialog_->OpenWithCaption("");
  }
  void Choose(const std::string& name) {
    QRadioButton* b = dialog_->Button(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
    ASSERT_EQ(CurrentStep.CurStepName, name);
  }
  // Typed into parameter row r as the user types it.
  void Type(int r, const std::string& text) {
    QLineEdit* e = dialog_->FilterEdit[size_t(r)];
    e->setFocus();
    dialog_->Filter1EditEnter(r);
    e->clear();
    QTest::keyClicks(e, QString::fromStdString(text));
  }
  bool RowEnabled(int r) const { return dialog_->FilterEdit[size_t(r)]->isEnabled(); }
  std::string Label(int r) const { return dialog_->FilterLabel[size_t(r)]->text().toStdString(); }
  std::string Hint(int r) const { return dialog_->FilterEdit[size_t(r)]->toolTip().toStdString(); }
  bool Shown(QWidget* w) const { return w->isVisibleTo(dialog_.get()); }
  static int BlackPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == 0;
    return n;
  }

  vtest::ProfileFixture project_;
  fs::path data_;
  ScopedScriptedPrompter prompter_;
  ScopedScriptedFileChooser chooser_;
  ScopedRecordingProgress progress_;
  std::unique_ptr<TOneDProcessing> dialog_;
};

// Each menu group shows its own box only, none of its buttons checked, with
// the group's caption and help page, and no row caption of the step chosen
// before.
TEST_F(OneDDialogTest, EachGroupOpensAloneWithItsCaptionAndHelp) {
  struct Case {
    TOneDGroup group;
    const char* caption;
    int help;
    size_t buttons;
  };
  const Case cases[] = {{TOneDGroup::Filter1D, "1D-Filter", 11100, 17},
                        {TOneDGroup::Declipping, "Declipping/arithmetic functions", 11400, 13},
                        {TOneDGroup::ComplexTrace, "Complex traceanalysis/spectral analysis", 11500, 12},
                        {TOneDGroup::Filter2D, "Vorlenw - 2D filter processing", 11800, 14},
                        {TOneDGroup::Migration, "Vorlenw - migration", 12000, 15}};
  // A step chosen before in another group is unchecked by the next opening.
  Open(TOneDGroup::ComplexTrace);
  Choose("rotate 2 components");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Open(c.group);
    EXPECT_EQ(dialog_->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(dialog_->HelpContext, c.help);
    for (int g = 1; g <= 5; ++g) EXPECT_EQ(Shown(dialog_->StepGroupBox[size_t(g)]), g == int(c.group));
    size_t buttons = 0;
    for (const auto& [name, button] : dialog_->StepButton) {
      EXPECT_FALSE(button->isChecked()) << name;
      buttons += button->parentWidget() == dialog_->StepGroupBox[size_t(c.group)];
    }
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(CurrentStep.CurStepDialog, 0);
    for (int r = 1; r <= 4; ++r) EXPECT_TRUE(dialog_->FilterLabel[size_t(r)]->text().isEmpty()) << r;
  }
}

// Choosing steps one after another leaves the dialog's height, and so its
// Start button, where it is: the migration steps show option boxes of their own.
TEST_F(OneDDialogTest, TheDialogKeepsItsHeightFromStepToStep) {
  Open(TOneDGroup::Migration);
  dialog_->show();
  QCoreApplication::sendPostedEvents();
  const int height = dialog_->height();
  for (const TOneDStep* step : OneDGroupSteps(TOneDGroup::Migration)) {
    SCOPED_TRACE(step->Name);
    Choose(step->Name);
    for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(dialog_->height(), height);
  }
}

// Rows, labels and defaults a chosen step sets, from the profile: start time
// 0, 64 samples of 0.5 ns, nominal frequency 200.
TEST_F(OneDDialogTest, ChosenStepsTakeTheirRowsAndDefaults) {
  struct Case {
    TOneDGroup group;
    const char* step;
    std::array<bool, 5> rows;
    std::array<float, 5> values;
    const char* label1;
  };
  const Case cases[] = {
      {TOneDGroup::Filter1D, "subtract-mean(dewow)", {false, true, false, false, false}, {0, 5, 0, 0, 0}, "timewindow ns"},
      {TOneDGroup::Filter1D, "crosscorrelation", {false, true, true, true, false}, {0, 0, 31.5f, 1, 0}, "start ref.time"},
      {TOneDGroup::Filter1D, "walsh bandpass", {false, true, true, true, true}, {0, 1, 64, 0, 0}, "lower cutoff"},
      {TOneDGroup::Filter1D, "autocorrelation", {false, true, true, true, false}, {0, 0, 31.5f, 1000, 0}, "start time"},
      {TOneDGroup::ComplexTrace, "trace-spectrum", {false, true, true, true, true}, {0, 0, 31.5f, 0, 1000}, "start time"},
      // Its third value is the file's largest amplitude, which the noise is a share of.
      {TOneDGroup::ComplexTrace, "add random noise", {false, true, true, false, false}, {0, 20, 200, 12, 0},
       "noise percentage (%)"},
      {TOneDGroup::Declipping, "multiplication", {false, true, false, true, true}, {0, 0, 0, 0, 0}, "mult. value"},
      {TOneDGroup::Filter2D, "median xy-filter", {false, true, true, true, true}, {0, 1, 1, 0, 31.5f},
       "nr. of traces(x)"},
      {TOneDGroup::Migration, "semblance", {false, true, true, true, true}, {0, 0.1f, 0, 200, 0}, "velocity "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Open(c.group);
    Choose(c.step);
    for (int r = 1; r <= 4; ++r) {
      EXPECT_EQ(RowEnabled(r), c.rows[size_t(r)]) << "row " << r;
      EXPECT_EQ(CurrentStep.CurStepValueUsed[size_t(r)], c.rows[size_t(r)]);
      if (c.step == std::string("multiplication") && r >= 3) continue;
      EXPECT_FLOAT_EQ(CurStepValue(r), c.values[size_t(r)]);
      if (c.rows[size_t(r)]) {
        EXPECT_EQ(dialog_->FilterEdit[size_t(r)]->text().toStdString(), FormatGeneral(CurStepValue(r), 7));
      }
    }
    EXPECT_EQ(Label(1).rfind(c.label1, 0), 0u) << Label(1);
    EXPECT_EQ(dialog_->FilterLabel[1]->toolTip(), dialog_->FilterEdit[1]->toolTip());
    if (c.step == std::string("multiplication")) {
      // The window runs from the start time over the time range.
      EXPECT_FLOAT_EQ(CurrentStep.CurStepValue3, 0.0f);
      EXPECT_FLOAT_EQ(CurrentStep.CurStepValue4, float(Profile.StartTime + Profile.TimeRange));
    }
  }
  EXPECT_EQ(Hint(1), "enter the velocity for performing the semblance in " + Profile.VelocityUnit);
}

TEST_F(OneDDialogTest, DefaultsThatNeedAProfileValueLeaveZero) {
  Open(TOneDGroup::Filter1D);
  Profile.NominalFrequency = 0;
  Choose("subtract-mean(dewow)");
  EXPECT_EQ(CurrentStep.CurStepValue1, 0.0f);
  Open(TOneDGroup::ComplexTrace);
  Profile.TimeIncrement = 0;
  Choose("trace-spectrum");
  EXPECT_EQ(CurrentStep.CurStepValue4, 0.0f);
}

// A stored step shown again keeps its values and its option parameters, and
// its option controls show them.
TEST_F(OneDDialogTest, AStoredStepIsShownWithItsOwnValuesAndOptions) {
  Open(TOneDGroup::Filter1D);
  const auto present = [&](const char* name, std::array<float, 5> values, std::array<int32_t, 9> params) {
    CurrentStep.CurStepName = name;
    for (int r = 1; r <= 4; ++r) CurStepValue(r) = values[size_t(r)];
    for (int k = 1; k <= 8; ++k) CurStepParam(k) = params[size_t(k)];
    dialog_->PresentStoredStep(name);
    ASSERT_TRUE(dialog_->Button(name)->isChecked());
    for (int r = 1; r <= 4; ++r) EXPECT_FLOAT_EQ(CurStepValue(r), values[size_t(r)]) << name << " value " << r;
  };
  present("bandpassfrequency", {0, 10, 20, 300, 400}, {0, 2, 4});
  EXPECT_EQ(dialog_->BandpassfrequencyRadioGroup->ItemIndex(), 2);
  EXPECT_EQ(dialog_->BandpassfrequencyOrder->value(), 4);
  EXPECT_EQ(CurrentStep.CurStepParam2, 4);
  EXPECT_FALSE(RowEnabled(1));
  EXPECT_TRUE(RowEnabled(2));
  EXPECT_EQ(dialog_->FilterEdit[3]->text(), "300");

  present("deconvolution/shap.", {0, 1, 2, 3, 4}, {0, 6, 1, 0, 3});
  EXPECT_EQ(dialog_->DekoRadioGroup->ItemText(dialog_->DekoRadioGroup->ItemIndex()), "predictive");
  EXPECT_TRUE(dialog_->DekoCheckBox1->isChecked());
  EXPECT_EQ(dialog_->DekoRuns->value(), 3);
  EXPECT_EQ(CurrentStep.CurStepParam1, 6);

  // The noise type of the stored step, not the one the dialog had.
  dialog_->RandomNoiseGroupBox->SetItemIndex(0);
  present("add random noise", {0, 30, 100, 12, 0}, {0, 3});  // value 3: the file's largest amplitude
  EXPECT_EQ(dialog_->RandomNoiseGroupBox->ItemIndex(), 3);
  EXPECT_EQ(CurrentStep.CurStepParam1, 3);

  present("3D-Kirchh. 2D-vel.", {0, 2, 0, 5, 9}, {0, 0, 3});
  EXPECT_EQ(dialog_->RadioGroup1->ItemText(dialog_->RadioGroup1->ItemIndex()), "hyp.1D-model");
  EXPECT_EQ(CurrentStep.CurStepParam2, 3);

  present("3D-semblance", {0, 0.1f, 2, 100, 0}, {0, 1, 1, 1, 1});
  for (int r = 1; r <= 4; ++r) EXPECT_TRUE(RowEnabled(r));
  EXPECT_TRUE(dialog_->SemblanceBox2->isChecked());

  // A step without a stored variant is declared as chosen: no values.
  present("square", {0, 0, 0, 0, 0}, {});
  for (int r = 1; r <= 4; ++r) EXPECT_FALSE(RowEnabled(r));
}

TEST_F(OneDDialogTest, BandpassTypesSwitchTheRowsAndKeepTheCorners) {
  Open(TOneDGroup::Filter1D);
  Choose("bandpassfrequency");
  for (int r = 1; r <= 4; ++r) EXPECT_TRUE(RowEnabled(r));
  EXPECT_EQ(Label(1), "lower cutoff");
  EXPECT_EQ(Hint(1), "enter the lower cutoff frequency in MHZ or click in the original spectrum");
  Type(2, "50");
  Type(3, "120");
  dialog_->BandpassfrequencyRadioGroup->SetItemIndex(2);  // "butterworth"
  EXPECT_EQ(CurrentStep.CurStepParam1, 2);
  EXPECT_FALSE(RowEnabled(1));
  EXPECT_FALSE(RowEnabled(4));
  EXPECT_EQ(Label(1), "");
  EXPECT_EQ(Label(4), "");
  EXPECT_EQ(Label(3), "upper cutoff");
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue2, 50);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue3, 120);
  EXPECT_TRUE(dialog_->BandpassfrequencyOrder->isEnabled());
  EXPECT_TRUE(Shown(dialog_->BandpassfrequencyPanel));
}

// Option controls that decide a step's rows: subtracting average by its
// averaging, time-depth conversion by its velocity, the prestack types.
TEST_F(OneDDialogTest, OptionsThatDecideRowsAndParameters) {
  Open(TOneDGroup::Filter2D);
  Choose("subtracting average");
  ASSERT_TRUE(Shown(dialog_->RadioGroup1));
  EXPECT_EQ(dialog_->RadioGroup1->title(), "averaging");
  EXPECT_TRUE(Shown(dialog_->TaperGroupBox));
  dialog_->RadioGroup1->SetItemIndex(2);  // "median"
  EXPECT_TRUE(RowEnabled(4));
  EXPECT_EQ(CurrentStep.CurStepParam1, 2);
  CurrentStep.CurStepValue4 = 3;
  dialog_->RadioGroup1->SetItemIndex(0);  // "mean1"
  EXPECT_FALSE(RowEnabled(4));
  EXPECT_EQ(CurrentStep.CurStepValue4, 3.0f);
  dialog_->TaperWidthValue->setValue(12);
  EXPECT_EQ(CurrentStep.CurStepParam2, 12);

  Open(TOneDGroup::Migration);
  Choose("timedepth conversion");
  EXPECT_TRUE(RowEnabled(1) && RowEnabled(2) && !RowEnabled(3));
  dialog_->TimeDepthConversionRadioBox->SetItemIndex(1);  // "const.velocity"
  EXPECT_EQ(CurrentStep.CurStepParam3, 1);
  EXPECT_TRUE(!RowEnabled(1) && !RowEnabled(2) && RowEnabled(3));

  Choose("prestack migration");
  dialog_->PrestackMigrationTraveltimes->SetItemIndex(3);  // "curved ray slow"
  EXPECT_EQ(dialog_->PrestackMigrationType->ItemIndex(), 0);
  EXPECT_FALSE(dialog_->PrestackMigrationType->isEnabled());
  dialog_->PrestackMigrationTraveltimes->SetItemIndex(0);
  EXPECT_TRUE(dialog_->PrestackMigrationType->isEnabled());
  dialog_->PrestackMigrationSmooth->click();
  dialog_->PreStackMigrationSemblance->click();
  EXPECT_EQ(CurrentStep.CurStepParam5, 6);

  Choose("topography migration");
  dialog_->TopographicMigrationGroupBox1->SetItemIndex(2);  // "altitudes/header"
  EXPECT_EQ(CurrentStep.CurStepParam4, 2);
  EXPECT_FALSE(dialog_->TopographicMigrationGroupBox2->isEnabled());
}

TEST_F(OneDDialogTest, TheDistanceRangeBoxBelongsToElevenSteps) {
  Open(TOneDGroup::Declipping);
  Choose("addition");
  EXPECT_FALSE(Shown(dialog_->DistanceRangeGroupBox));
  Choose("multiplication");
  ASSERT_TRUE(Shown(dialog_->DistanceRangeGroupBox));
  EXPECT_TRUE(dialog_->DistanceRangeComplete->isChecked());
  EXPECT_EQ(CurrentStep.CurStepParam8, 0);
  EXPECT_EQ(dialog_->DistanceRangeLastTrace->value(), kTraces);
  dialog_->DistanceRangeComplete->click();
  EXPECT_EQ(CurrentStep.CurStepParam8, 1);
  dialog_->DistanceRangeFirstTrace->setValue(2);
  dialog_->DistanceRangeLastTrace->setValue(4);
  EXPECT_EQ(CurrentStep.CurStepParam3, 2);
  EXPECT_EQ(CurrentStep.CurStepParam4, 4);
}

// Typed parameters: a lone minus waits, text the dialog writes never comes
// back as the user's, and frequency-range resampling snaps as typed.
TEST_F(OneDDialogTest, TypedParametersAndTheirSnapping) {
  Open(TOneDGroup::Declipping);
  Choose("addition");
  Type(1, "-");
  EXPECT_EQ(CurrentStep.CurStepValue1, 0.0f);
  QTest::keyClicks(dialog_->FilterEdit[1], "2");
  EXPECT_EQ(CurrentStep.CurStepValue1, -2.0f);
  CurrentStep.CurStepValue1 = 7;
  dialog_->ShowCurrentStep();
  EXPECT_EQ(dialog_->FilterEdit[1]->text(), "7");
  EXPECT_TRUE(prompter_->shown.empty());

  // An input interval of 0.1: 0.3 becomes 0.4 and 0.03 becomes 0.025.
  vtest::TraceFileOptions o;
  o.traceCount = 2;
  o.sampleCount = 16;
  o.formatCode = 3;
  ptest::MakeCurrentProfile(project_, "fine", o, 0.1f);
  Open(TOneDGroup::Filter1D);
  Choose("resampling");
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 0.1f);
  dialog_->ResamplingGroupBox->SetItemIndex(1);
  EXPECT_EQ(CurrentStep.CurStepParam1, 1);
  Type(1, "0.3");
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 0.4f);
  EXPECT_EQ(dialog_->FilterEdit[1]->text(), "0.4");
  Type(1, "0.03");
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 0.025f);
}

TEST_F(OneDDialogTest, SpinButtonsStepTheSelectedStepsValues) {
  Open(TOneDGroup::ComplexTrace);
  Choose("mov.window spectrum");
  CurrentStep.CurStepValue2 = 8;
  dialog_->SpinButton[2]->Up->click();
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue2, 16);
  EXPECT_EQ(dialog_->FilterEdit[2]->text(), "16");
  dialog_->SpinButton[2]->Down->click();
  dialog_->SpinButton[2]->Down->click();
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue2, 4);
  Open(TOneDGroup::Migration);
  Choose("prestack migration");
  CurrentStep.CurStepValue2 = 8;
  dialog_->SpinButton[2]->Up->click();
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue2, 8);
}

TEST_F(OneDDialogTest, ProcessingLabelAndTheListOfUsedLabels) {
  Open(TOneDGroup::Filter1D);
  dialog_->ProcessingLabelSpinEdit->setValue(150);
  EXPECT_EQ(CurrentStep.ProcessingLabelNumber, 99);
  EXPECT_EQ(dialog_->ProcessingLabelSpinEdit->value(), 99);
  dialog_->ProcessingLabelSpinEdit->setValue(-3);
  EXPECT_EQ(CurrentStep.ProcessingLabelNumber, 0);
  std::ofstream(project_.procData() / "LINE.07T") << "x";
  dialog_->ProcessingLabelSpinEditEnter();
  EXPECT_TRUE(Shown(dialog_->ProcLabelsMemo));
  EXPECT_EQ(dialog_->ProcLabelsMemo->item(7)->text(), "7");
  EXPECT_EQ(dialog_->ProcLabelsMemo->item(6)->text(), "");
  dialog_->ProcessingLabelSpinEditExit();
  EXPECT_FALSE(Shown(dialog_->ProcLabelsMemo));
}

TEST_F(OneDDialogTest, MaximumAngleTravelTimeOfTheKirchhoffBox) {
  Open(TOneDGroup::Migration);
  Choose("Kirchhoff migration");
  ASSERT_TRUE(Shown(dialog_->KirchhoffmigrationBox));
  dialog_->KirchhoffMigrationAdaptSummationWidth->click();
  EXPECT_EQ(CurrentStep.CurStepParam5, 1);
  EXPECT_TRUE(dialog_->KirchhoffMigrationAdaptMaxAngleEdit->isEnabled());
  Profile.TraceIncrement = 0.05f;
  Type(2, "0.1");
  Type(1, "20");
  dialog_->KirchhoffMigrationAdaptMaxAngleEdit->setValue(44);
  dialog_->KirchhoffMigrationAdaptMaxAngleEdit->setValue(45);
  EXPECT_EQ(CurrentStep.CurStepParam2, 45);
  EXPECT_EQ(dialog_->KirchhoffMigrationAdaptMaxAngleTravelTime->text().toStdString(), "10" + Profile.TimeDimension);
}

// The preview: both traces and spectra drawn; a result of the same quantity
// shares the original's scale, a spectrum has its own and no spectrum of it.
TEST_F(OneDDialogTest, PreviewScalesAndPictures) {
  Open(TOneDGroup::Declipping);
  EXPECT_GT(BlackPixels(dialog_->Image[1]->Picture()), 0);
  EXPECT_GT(BlackPixels(dialog_->Image[3]->Picture()), 0);
  dialog_->ApplyFilterParameterChange->setChecked(true);
  Choose("multiplication");
  Type(1, "2");
  EXPECT_GT(BlackPixels(dialog_->Image[2]->Picture()), 0);
  EXPECT_GT(BlackPixels(dialog_->Image[4]->Picture()), 0);
  const auto& sc = ExampleImageScales;
  EXPECT_FLOAT_EQ(sc.XUnitsPerPixel[2], sc.XUnitsPerPixel[1]);
  // A small sample of the example trace lies twice as far from the centre.
  const QImage& original = dialog_->Image[1]->Picture();
  const QImage& doubled = dialog_->Image[2]->Picture();
  const int row = int(std::lround(5 + (10 - 1) * 0.5 / sc.YUnitsPerPixel[1]));  // sample 10 of trace 1
  const int centre = original.width() / 2;
  const int offset = int(std::lround(Sample(1, 10) / sc.XUnitsPerPixel[1]));
  EXPECT_EQ(original.pixel(centre + offset, row) & 0xFFFFFF, 0u);
  EXPECT_EQ(doubled.pixel(centre + 2 * offset, row) & 0xFFFFFF, 0u);

  Open(TOneDGroup::ComplexTrace);
  dialog_->Image[4]->Picture().fill(Qt::red);
  Choose("trace-spectrum");
  EXPECT_TRUE(OneDDialog.FilteredTraceOwnScale);
  EXPECT_NE(sc.XUnitsPerPixel[2], sc.XUnitsPerPixel[1]);
  EXPECT_FALSE(Shown(dialog_->Image[4]));
  EXPECT_EQ(dialog_->Image[4]->Picture().pixel(3, 3), QColor(Qt::red).rgb());
}

TEST_F(OneDDialogTest, MouseReadOutsAndTheFrequencyClick) {
  Open(TOneDGroup::Filter1D);
  const auto& sc = ExampleImageScales;
  QTest::mouseMove(dialog_->Image[1], QPoint(dialog_->Image[1]->width() / 2 + 10, 25));
  const double time = (25 - 5) * sc.YUnitsPerPixel[1];
  const double amplitude = 10 * sc.XUnitsPerPixel[1];
  // Values up to 10 with five decimals; the unit after a time or a frequency.
  ASSERT_LT(time, 10);
  ASSERT_LT(amplitude, 10);
  EXPECT_EQ(dialog_->ShowCoordinates->item(0)->text().toStdString(), FormatFixed(amplitude, 0, 5));
  EXPECT_EQ(dialog_->ShowCoordinates->item(1)->text().toStdString(), FormatFixed(time, 0, 5) + " ns");
  // The spectrum runs down the image: the frequency first, with its unit,
  // then the bare amplitude.
  dialog_->Image1MouseMove(3, 40, 20);
  const double frequency = (20 - 5) * sc.YUnitsPerPixel[3];
  const double level = (40 - 5) * sc.XUnitsPerPixel[3];
  ASSERT_GT(frequency, 10);
  ASSERT_LT(frequency, 100);
  ASSERT_LT(level, 10);
  EXPECT_EQ(dialog_->ShowCoordinates->item(0)->text().toStdString(), FormatFixed(frequency, 0, 3) + " MHZ");
  EXPECT_EQ(dialog_->ShowCoordinates->item(1)->text().toStdString(), FormatFixed(level, 0, 5));
  dialog_->Image1MouseMove(6, 40, 20);
  EXPECT_EQ(dialog_->ShowCoordinates->item(1)->text().toStdString().substr(
                dialog_->ShowCoordinates->item(1)->text().size() - 3),
            " ns");

  // A click into the original spectrum enters the row edited last.
  Choose("bandpassbutterworth");
  dialog_->Image3MouseDown(40, 20);
  EXPECT_EQ(CurrentStep.CurStepValue2, 0.0f);  // no row entered yet
  dialog_->Filter1EditEnter(2);
  dialog_->Image3MouseDown(40, 20);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue2, float(frequency));
  EXPECT_EQ(dialog_->FilterEdit[2]->text().toStdString(), FormatGeneral(CurrentStep.CurStepValue2, 7));
}

TEST_F(OneDDialogTest, TraceNumberAndZoomOfThePreview) {
  Open(TOneDGroup::Filter1D);
  dialog_->TraceNumberSpinEdit->setValue(0);
  EXPECT_EQ(OneDDialog.ExampleTraceNumber, 1);
  dialog_->TraceNumberSpinEdit->setValue(99);
  EXPECT_EQ(OneDDialog.ExampleTraceNumber, kTraces);
  for (int i = 0; i < 5; ++i) dialog_->UpDown2->Click(false);
  EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[1], 2.0f);
  EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[5], 2.0f);
  EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[3], 1.0f);
  dialog_->UpDown4->Click(true);
  dialog_->UpDown4->Click(true);
  EXPECT_EQ(ExampleImageScales.FirstIndex[2], 2);
  dialog_->hide();
  dialog_->show();
  EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[1], 1.0f);
  EXPECT_EQ(dialog_->UpDown2->Position, 0);
}

// The largest jump of the file behind the median's slope threshold is
// scanned once per state of the file, not on every redraw.
TEST_F(OneDDialogTest, TheMedianThresholdScanIsKeptWhileTheFileIsUnchanged) {
  Open(TOneDGroup::Filter1D);
  dialog_->ApplyFilterParameterChange->setChecked(true);
  Choose("medianfilter");
  Type(2, "50");
  const float jump = 24 + 2;  // the spike of 12 next to a sample of -2 at most
  EXPECT_LE(CurrentStep.CurStepValue3, 0.5f * jump);
  const float first = CurrentStep.CurStepValue3;
  EXPECT_GT(first, 0);
  // The same bytes' size and time, other samples: the kept scan answers.
  const auto time = fs::last_write_time(data_);
  vtest::TraceFileOptions o;
  o.traceCount = kTraces;
  o.sampleCount = kSamples;
  o.formatCode = 3;
  o.sample = [](int t, int s) { return Sample(t, s) * 3; };
  ASSERT_TRUE(vtest::WriteProfileTraces(data_, o));
  fs::last_write_time(data_, time);
  Type(2, "100");
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue3, 2 * first);
  fs::last_write_time(data_, time + std::chrono::seconds(5));
  dialog_->PlotExample();
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue3, 6 * first);
}

// Shaping loads both wavelets; with the trace they may not pass 65,000.
TEST_F(OneDDialogTest, ShapingLoadsItsWaveletsAtTheInputInterval) {
  // A desired wavelet of 100 samples at half the input's interval.
  vtest::TraceFileOptions o;
  o.traceCount = 1;
  o.sampleCount = 100;
  o.formatCode = 3;
  o.sample = [](int, int s) { return float(s); };
  const fs::path wavelet = project_.procData() / "WAVE.00T";
  {
    const ProfileState saved = Profile;
    ASSERT_TRUE(vtest::WriteProfileTraces(wavelet, o));
    Profile.TimeIncrement = 0.25f;
    Profile.TimeDimension = "ns";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(wavelet.string());
    WriteParameterFile(false);
    Profile = saved;
  }
  Open(TOneDGroup::Filter1D);
  chooser_->answers = {{wavelet.string()}, {wavelet.string()}};
  Choose("shaping");
  ASSERT_EQ(chooser_->asked.size(), 2u);
  EXPECT_EQ(chooser_->asked[0].request.Title, "desired wavelet file");
  EXPECT_EQ(chooser_->asked[1].request.Title, "input wavelet file");
  EXPECT_EQ(chooser_->asked[0].request.Filter, "data(*.??t)|*.??t");
  EXPECT_EQ(OneDDialog.ExternalTraceLength[1], 50);
  EXPECT_FLOAT_EQ(OneDDialog.ExternalTraceInterval[1], 0.5f);
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 25);  // 50 samples of 0.5
  EXPECT_EQ(OneDDialog.ShapingFilterLength, 51);   // the preview's filter: trunc(25 / 0.5) + 1
  EXPECT_TRUE(Shown(dialog_->Image6) && Shown(dialog_->LoadShapingWavelets));
  EXPECT_GT(BlackPixels(dialog_->Image6->Picture()), 0);
  EXPECT_EQ(Profile.NumberOfSamples, kSamples);  // the primary's header again
  // The desired wavelet under the mouse reports times.
  dialog_->Image1MouseMove(6, 30, 30);
  EXPECT_NE(dialog_->ShowCoordinates->item(1)->text().toStdString().find(" ns"), std::string::npos);

  // Too long with the trace: refused, the step not chosen.
  o.sampleCount = 65000 - kSamples;
  ASSERT_TRUE(vtest::WriteProfileTraces(wavelet, o));
  {
    const ProfileState saved = Profile;
    Profile.NumberOfSamples = uint16_t(o.sampleCount);
    Profile.TimeIncrement = 0.5f;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(wavelet.string());
    WriteParameterFile(false);
    Profile = saved;
  }
  Choose("autocorrelation");
  chooser_->answers = {{wavelet.string()}, {wavelet.string()}};
  dialog_->Button("shaping")->click();
  EXPECT_TRUE(prompter_->sawText("max. number of 65000 reached - please reduce sample number"));
  EXPECT_FALSE(dialog_->Button("shaping")->isChecked());
  EXPECT_EQ(CurrentStep.CurStepName, "autocorrelation");
}

TEST_F(OneDDialogTest, BackgroundRemovalWithAnExternalTraceAsksForIt) {
  Open(TOneDGroup::Filter2D);
  Choose("background removal");
  EXPECT_EQ(dialog_->RadioGroup1->title(), "range specification");
  EXPECT_TRUE(Shown(dialog_->Image[2]) && Shown(dialog_->Image[5]));
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue4, float(Profile.ProfileStart + (kTraces - 1) * Profile.TraceIncrement));
  dialog_->RadioGroup1->SetItemIndex(2);
  for (int r = 1; r <= 4; ++r) EXPECT_TRUE(RowEnabled(r));
  dialog_->RadioGroup1->SetItemIndex(4);  // "external trace"
  for (int r = 1; r <= 4; ++r) EXPECT_FALSE(RowEnabled(r));
  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].request.Title, "external trace");
  EXPECT_TRUE(Shown(dialog_->LoadShapingWavelets));
}

TEST_F(OneDDialogTest, DeclippingAtTheLargestAmplitudeOfTheFile) {
  Open(TOneDGroup::Declipping);
  Choose("declipping/max.value");
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue2, 12);  // the spikes
  EXPECT_TRUE(RowEnabled(1));
  EXPECT_FALSE(RowEnabled(2));
  EXPECT_EQ(Label(1), "scaling factor");
}

TEST_F(OneDDialogTest, SavedReferenceTraceIsAProfileOfOneTraceWithItsHeader) {
  Open(TOneDGroup::Filter1D);
  Choose("crosscorrelation");
  EXPECT_TRUE(Shown(dialog_->SaveReferenceTrace));
  const fs::path target = project_.procData() / "REF.00T";
  chooser_->answers = {{target.string()}};
  dialog_->SaveReferenceTraceClick();
  ASSERT_EQ(chooser_->asked.back().request.Filter, "reference trace(*.00t)|*.00t");
  EXPECT_TRUE(fs::exists(target));
  EXPECT_TRUE(fs::exists(project_.procData() / "REF.00R"));
  EXPECT_FALSE(fs::exists(project_.procData() / "REF.DAR"));
  ProfileState saved = Profile;
  Files.HeaderFileName = (project_.procData() / "REF.00R").string();
  ReadParameterFile(1, 1, 0);
  EXPECT_EQ(Profile.NumberOfTraces, 1);
  EXPECT_EQ(fs::file_size(target), uintmax_t(TraceRecordSizeFor(Profile.DataFormatCode, Profile.NumberOfSamples)));
  Profile = saved;
  // A name that cannot be written leaves no header behind.
  chooser_->answers = {{(project_.root() / "missing" / "BAD.00T").string()}};
  dialog_->SaveReferenceTraceClick();
  EXPECT_FALSE(fs::exists(project_.root() / "missing" / "BAD.00R"));
}

}  // namespace
