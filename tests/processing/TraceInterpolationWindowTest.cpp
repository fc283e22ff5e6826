// The 2D processing step dialog offscreen over a small profile: what its step
// buttons do to the current step, the processing label and zooms, Start with
// a recording executor, the grid's files and clicks, the gain-curve view and
// a stored step shown again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <memory>

#include "ProcessingTestSupport.h"
#include "SliceWriter.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Progress.h"
#include "processing/ProcessingStep.h"
#include "processing/TraceInterpolationWindow.h"
#include "processing/TraceProcessingServices.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/OneDProcessingState.h"
#include "state/ProgramState.h"
#include "state/TraceProcessingState.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

using G = TDialogStepGroup;
constexpr int kTraces = 6, kSamples = 201;

float Sample(int t, int s) { return float((t + 3 * s) % 7 - 3); }

// What Start hands the executor.
struct RecordingExecutor : TraceStepExecutor {
  struct Call {
    std::string step;
    int32_t label = 0, rows = 0, firstTrace = 0;
    bool makeNames = false;
    std::string input;  // DataFileNames[1]
    float values[4] = {};
  };
  std::vector<Call> calls;
  bool fail = false;
  bool Execute(bool& ErrorFlag, bool& CancelFlag, bool MakeNames, bool, const TStepImages&) override {
    const CurrentStepState& st = CurrentStep;
    calls.push_back({st.CurStepName, st.ProcessingLabelNumber, EditValueTable.EditValueCount,
                     EditValueTable.EditValueTraceNumbers[1], MakeNames, Files.DataFileNames[1],
                     {st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4}});
    // The input stands in for the output the real executor would write.
    Files.OutputDataFileName = Files.DataFileNames[1];
    ErrorFlag = fail;
    CancelFlag = false;
    return !fail;
  }
};

struct RecordingHost : TraceProcessingHost {
  std::vector<bool> enabled;
  int shownResults = 0;
  void SetDataWindowsEnabled(bool Enabled) override { enabled.push_back(Enabled); }
  void ShowProcessedLine() override { ++shownResults; }
};

class TraceInterpolationWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    Plot.MediumVelocity = 0.1f;
    vtest::TraceFileOptions o;
    o.traceCount = kTraces;
    o.sampleCount = kSamples;
    o.formatCode = 3;
    o.sample = Sample;
    data_ = ptest::MakeCurrentProfile(project_, "line", o, 0.5f);
    Profile.ProfileEnd = 0.5;
    Profile.NominalFrequency = 250;
    WriteParameterFile(false);
    SetTraceStepExecutor(&executor_);
    SetTraceProcessingHost(&host_);
    dialog_ = std::make_unique<TTraceInterpolationProcessing>();
  }
  void TearDown() override {
    dialog_.reset();
    SetTraceStepExecutor(nullptr);
    SetTraceProcessingHost(nullptr);
  }
  void Open(G group) {
    TraceDialog.DialogStepGroup = group;
    CurrentStep.CurStepName.clear();
    dialog_->OpenWithCaption("");
  }
  void Choose(const std::string& name) {
    QRadioButton* b = dialog_->Button(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
    ASSERT_EQ(CurrentStep.CurStepName, name);
  }
  void Type(int r, const std::string& text) {
    QLineEdit* e = dialog_->FilterEdit[size_t(r)];
    e->clear();
    QTest::keyClicks(e, QString::fromStdString(text));
  }
  void TypeCell(int row, int column, const std::string& text) {
    dialog_->StringGrid1->item(row, column)->setText(QString::fromStdString(text));
  }
  std::string Cell(int row, int column) const { return dialog_->StringGrid1->item(row, column)->text().toStdString(); }
  bool Shown(QWidget* w) const { return w->isVisibleTo(dialog_.get()); }

  vtest::ProfileFixture project_;
  fs::path data_;
  ScopedScriptedPrompter prompter_;
  ScopedScriptedFileChooser chooser_;
  ScopedRecordingProgress progress_;
  RecordingExecutor executor_;
  RecordingHost host_;
  std::unique_ptr<TTraceInterpolationProcessing> dialog_;
};

// The edits a chosen step uses and the values it proposes, on a profile of
// 6 traces from 0 to 0.5 m and 201 samples of 0.5 ns (time range 100).
TEST_F(TraceInterpolationWindowTest, ChosenStepsTakeTheirEditsAndDefaults) {
  struct Case {
    G group;
    const char* step;
    std::array<bool, 5> used;
    std::array<float, 5> values;
    const char* label1;
  };
  const Case cases[] = {
      {G::TraceInterpolation, "fix profile length", {false, true, false, false, false}, {0, 0.5f, 0, 0, 0},
       "profile length [METER]"},
      {G::TraceInterpolation, "VSP corridor stack", {false, true, true, false, false}, {0, 100, 0, 0, 0},
       "corridor width [ns]"},
      {G::EditTraces, "remove idle traces", {false, true, false, false, false}, {0, 20, 0, 0, 0}, "max. trace diff.[%]"},
      {G::Gain, "x-distance decay(db)", {false, true, true, false, false}, {0, 0, 0.01f, 0, 0}, "decay [db/METER]"},
      // "normalize" unticked: the fourth edit is off but keeps its value.
      {G::Gain, "AGC-Gain", {false, true, true, true, false}, {0, 0, 1, 10000, 32000}, "window length"},
      // The header's time range: 201 samples of 0.5 ns.
      {G::StaticCorrection, "time cut", {false, true, true, false, false}, {0, 100.5f, 0, 0, 0}, "max. range [ns]"},
      {G::FKFilter, "fk filter-lineparts", {false, false, true, false, false}, {0, 1, 6, 1, 201}, "first trace"},
      {G::FKFilter, "dispersion curve", {false, true, true, true, true}, {0, 0.02f, 0.3f, 0.001f, 750},
       "min. phase velocity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Open(c.group);
    Choose(c.step);
    for (int r = 1; r <= 4; ++r) {
      EXPECT_EQ(dialog_->FilterEdit[size_t(r)]->isEnabled(), c.used[size_t(r)]) << "edit " << r;
      EXPECT_EQ(CurrentStep.CurStepValueUsed[size_t(r)], c.used[size_t(r)]) << "edit " << r;
      EXPECT_FLOAT_EQ(CurStepValue(r), c.values[size_t(r)]) << "value " << r;
    }
    EXPECT_EQ(dialog_->FilterLabel[1]->text().toStdString(), c.label1);
    EXPECT_EQ(CurrentStep.CurStepDialog, 10);
    // Opened again from the menu, with no step chosen ("x-distance decay(db)"
    // stays chosen): no caption of the step is left.
    Open(c.group);
    if (!dialog_->SelectedName().empty()) continue;
    for (int r = 1; r <= 4; ++r) EXPECT_TRUE(dialog_->FilterLabel[size_t(r)]->text().isEmpty()) << "label " << r;
  }
}

TEST_F(TraceInterpolationWindowTest, OptionsShapeTheirSteps) {
  // Pattern "12344321..." in y direction.
  Open(G::Gain);
  dialog_->RemoveStripesPattern->SetItemIndexQuietly(6);
  dialog_->RemoveStripesDirection->SetItemIndexQuietly(1);
  Choose("compensate stripes");
  EXPECT_EQ(CurrentStep.CurStepValue4, -7);
  EXPECT_FALSE(dialog_->DistanceRangeComplete->isChecked());
  // The time-dependent curve uses only the smoothing range.
  dialog_->NormalizeProfilesRadioGroupBox->SetItemIndexQuietly(1);
  Choose("normalize profiles");
  EXPECT_FALSE(dialog_->FilterEdit[1]->isEnabled());
  EXPECT_TRUE(dialog_->FilterEdit[2]->isEnabled());
  EXPECT_FALSE(dialog_->FilterEdit[3]->isEnabled());
  EXPECT_EQ(CurrentStep.CurStepValue1, 1);
  EXPECT_EQ(CurrentStep.CurStepValue2, 0);
  // "create 3D-ensembles" switched to "manual" drops the edit and shows the grid.
  Open(G::TraceInterpolation);
  Choose("create 3D-ensembles");
  EXPECT_TRUE(dialog_->FilterEdit[1]->isEnabled());
  dialog_->RadioGroup2->SetItemIndex(1);
  EXPECT_FALSE(dialog_->FilterEdit[1]->isEnabled());
  EXPECT_TRUE(Shown(dialog_->StringGrid1));
  // A step named while the dialog was closed stays checked on activation.
  dialog_->FormActivate();
  EXPECT_TRUE(dialog_->Button("create 3D-ensembles")->isChecked());
}

TEST_F(TraceInterpolationWindowTest, LabelAndZoomsAreHeldInTheirRanges) {
  Open(G::Gain);
  const std::pair<const char*, int> labels[] = {{"150", 99}, {"-5", 0}, {"42", 42}};
  for (const auto& [text, label] : labels) {
    dialog_->ProcessingLabelSpinEdit->findChild<QLineEdit*>()->setText(text);
    EXPECT_EQ(CurrentStep.ProcessingLabelNumber, label) << text;
  }
  const std::pair<int, float> time[] = {{-5, 2}, {5, 0.5f}};
  for (const auto& [position, zoom] : time) {
    dialog_->UpDown2->Position = position;
    dialog_->UpDown2Click();
    EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[1], zoom);
  }
  const std::pair<int, float> edit[] = {{-5, 0.5f}, {10, 3}};
  for (const auto& [position, zoom] : edit) {
    dialog_->UpDown3->Position = position;
    dialog_->UpDown3Click();
    EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[1], zoom);
  }
  // Percentage steps keep 0; "suppress multiples" counts its multiples by one.
  Open(G::StaticCorrection);
  Choose("suppress multiples");
  dialog_->SpinButton1UpClick(1);
  EXPECT_EQ(CurrentStep.CurStepValue1, 0);
  dialog_->SpinButton1UpClick(3);
  EXPECT_EQ(CurrentStep.CurStepValue3, 2);
  Type(2, "-");
  EXPECT_EQ(CurrentStep.CurStepValue2, 0);
  Type(2, "-4");
  EXPECT_EQ(CurrentStep.CurStepValue2, -4);
}

TEST_F(TraceInterpolationWindowTest, StartRefusesAndRunsTheChosenStep) {
  Open(G::TraceInterpolation);
  dialog_->Start->click();
  EXPECT_TRUE(prompter_->sawText("no processing step choosen"));
  EXPECT_TRUE(executor_.calls.empty());
  EXPECT_TRUE(host_.enabled.empty());

  // The grid is read for the steps that take it; the label names the output.
  Open(G::EditTraces);
  Choose("remove");
  TypeCell(1, 1, "3");
  TypeCell(1, 2, "4");
  dialog_->ProcessingLabelSpinEdit->setValue(3);
  dialog_->Start->click();
  ASSERT_EQ(executor_.calls.size(), 1u);
  EXPECT_EQ(executor_.calls[0].step, "remove");
  EXPECT_EQ(executor_.calls[0].label, 3);
  EXPECT_EQ(executor_.calls[0].rows, 1);
  EXPECT_EQ(executor_.calls[0].firstTrace, 3);
  EXPECT_TRUE(executor_.calls[0].makeNames);
  EXPECT_EQ(host_.shownResults, 1);
  EXPECT_EQ(host_.enabled, (std::vector<bool>{false, true}));

  // A failed run enables the windows again and shows nothing.
  executor_.fail = true;
  dialog_->Start->click();
  EXPECT_EQ(host_.enabled.back(), true);
  EXPECT_EQ(host_.shownResults, 1);
  EXPECT_TRUE(dialog_->isEnabled());

  Files.DataFileNames[1].clear();
  dialog_->Start->click();
  EXPECT_TRUE(prompter_->sawText("no primary file loaded"));
  EXPECT_EQ(executor_.calls.size(), 2u);
}

TEST_F(TraceInterpolationWindowTest, GridRowsGoToAFileAndComeBack) {
  Open(G::EditTraces);
  Choose("reverse polarity");
  TypeCell(1, 1, "2");
  TypeCell(1, 2, "4");
  TypeCell(2, 1, "6");
  TypeCell(2, 2, "6");
  // A name with a folder in it is refused.
  prompter_->inputs = {"a/b"};
  dialog_->SaveEditValues->click();
  EXPECT_FALSE(fs::exists(project_.root() / "reverse.a"));
  prompter_->inputs = {"007"};
  dialog_->SaveEditValues->click();
  ASSERT_TRUE(fs::exists(project_.root() / "reverse.007"));

  Choose("reverse polarity");
  EXPECT_EQ(Cell(1, 1), "");
  chooser_->answers.push_back({(project_.root() / "REVERSE.007").string()});
  dialog_->LoadEditValues->click();
  ASSERT_FALSE(chooser_->asked.empty());
  EXPECT_EQ(chooser_->asked.back().request.Filter, "reverse polarity(reverse.*)|reverse.*");
  EXPECT_EQ(Cell(1, 1), "2");
  EXPECT_EQ(Cell(2, 2), "6");
  EXPECT_EQ(EditValueTable.EditValueCount, 2);

  // "ignore tracenr." keeps the traces of the grid and takes the file's increments.
  Open(G::TraceInterpolation);
  Choose("markerinterpol");
  TypeCell(1, 1, "1");
  TypeCell(1, 2, "5");
  TypeCell(2, 1, "4");
  TypeCell(2, 2, "5");
  prompter_->inputs = {"M1"};
  dialog_->SaveEditValues->click();
  TypeCell(1, 1, "2");
  TypeCell(2, 1, "5");
  TypeCell(1, 2, "9");
  dialog_->GridToEditValues();
  dialog_->MarkerInterpolIgnoreTraceNumbers->setChecked(true);
  chooser_->answers.push_back({(project_.root() / "M1.MAR").string()});
  dialog_->LoadEditValues->click();
  EXPECT_EQ(chooser_->asked.back().request.Filter, "markerinterpol(*.mar)|*.mar");
  EXPECT_EQ(Cell(1, 1), "2");
  EXPECT_EQ(Cell(1, 2), "5");
  EXPECT_EQ(Cell(2, 1), "5");
}

// "apply on whole line" repeats the muting points with the period of the
// last point's trace; "load trace delays" lists the profile's trace delays.
TEST_F(TraceInterpolationWindowTest, WholeLineButtonRepeatsMutingPointsOrLoadsTraceDelays) {
  Open(G::StaticCorrection);
  Choose("muting");
  TypeCell(1, 1, "0");
  TypeCell(1, 2, "10");
  TypeCell(2, 1, "0.2");
  TypeCell(2, 2, "20");
  ASSERT_TRUE(Shown(dialog_->ApplyOnAllShots));
  dialog_->ApplyOnAllShots->click();
  const auto& t = EditValueTable;
  ASSERT_EQ(t.EditValueCount, 4);
  const int traces[] = {1, 3, 4, 6};
  const float values[] = {10, 20, 10, 20};
  for (size_t r = 1; r <= 4; ++r) {
    EXPECT_EQ(t.EditValueTraceNumbers[r], traces[r - 1]) << r;
    EXPECT_FLOAT_EQ(t.EditValues[r], values[r - 1]) << r;
    EXPECT_NEAR(t.EditValuePositions[r], 0.1 * (traces[r - 1] - 1), 1e-6) << r;
  }
  EXPECT_EQ(Cell(4, 2), "20");

  Choose("static correction");
  EXPECT_EQ(dialog_->ApplyOnAllShots->text(), "load trace delays");
  dialog_->ApplyOnAllShots->click();
  // Up to 100 traces every trace is a row, with its delay (none here).
  ASSERT_EQ(t.EditValueCount, kTraces);
  for (size_t r = 1; r <= size_t(kTraces); ++r) EXPECT_FLOAT_EQ(t.EditValues[r], 0) << r;
  EXPECT_NEAR(t.EditValuePositions[size_t(kTraces)], 0.5, 1e-6);
}

TEST_F(TraceInterpolationWindowTest, ProfileClicksAddAndRemoveGridRows) {
  Open(G::EditTraces);
  Choose("set to zero");
  OneDDialog.ExampleTraceNumber = 4;
  TraceDialog.ExampleTraceSecondNumber = 5;
  dialog_->FormActivate(TActivationSender::DataAnalysis);
  EXPECT_EQ(Cell(1, 1), "4");
  EXPECT_EQ(Cell(1, 2), "5");
  // A right click only refreshes.
  dialog_->FormActivate(TActivationSender::ProfileImage);
  EXPECT_EQ(Cell(2, 1), "");
  dialog_->RemoveMarker->click();
  OneDDialog.ExampleTraceNumber = 3;
  dialog_->FormActivate(TActivationSender::DataAnalysis);
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
}

TEST_F(TraceInterpolationWindowTest, ManualGainCurveShowsItsStars) {
  Open(G::Gain);
  Choose("manual gain (y)");
  ASSERT_NE(dialog_->GainCurveImage, nullptr);
  EXPECT_TRUE(dialog_->GainCurveView->isVisible());
  TypeCell(1, 1, "0");
  TypeCell(1, 2, "-20");
  TypeCell(2, 1, "50");
  TypeCell(2, 2, "40");
  dialog_->GridToEditValues();
  const QImage& image = dialog_->GainCurveImage->Picture();
  const std::vector<TGainStar> stars = GainCurveStars(image.width(), image.height());
  ASSERT_EQ(stars.size(), 2u);
  const auto darkNear = [&](int x, int y) {
    int dark = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx)
        if (image.rect().contains(x + dx, y + dy)) dark += qGray(image.pixel(x + dx, y + dy)) < 128;
    return dark;
  };
  for (const TGainStar& s : stars) EXPECT_GT(darkNear(s.X, s.Y), 3) << s.X << "," << s.Y;
  EXPECT_EQ(darkNear(image.width() - 20, 60), 0);
  // Another step hides the view.
  Choose("AGC-Gain");
  EXPECT_FALSE(dialog_->GainCurveView->isVisible());
}

TEST_F(TraceInterpolationWindowTest, StoredStepShownAgainKeepsItsValues) {
  Open(G::TraceInterpolation);
  CurrentStep.CurStepValue1 = 7;
  dialog_->PresentStoredStep("fix profile length");
  EXPECT_TRUE(dialog_->Button("fix profile length")->isChecked());
  EXPECT_EQ(CurrentStep.CurStepValue1, 7);
  EXPECT_EQ(dialog_->FilterEdit[1]->text(), "7");
  // The same step chosen by the user takes the profile's length.
  Choose("fix profile length");
  EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 0.5f);
  // A stored static correction shows its options.
  Open(G::StaticCorrection);
  CurrentStep.CurStepParam1 = 2;
  CurrentStep.CurStepParam3 = 1;
  dialog_->PresentStoredStep("static correction");
  EXPECT_TRUE(dialog_->MoveToPositiveTimes->isChecked());
  EXPECT_FALSE(dialog_->UpdateTraceDelays->isChecked());
  dialog_->ReadStartOptions();
  EXPECT_EQ(CurrentStep.CurStepParam1, 2);
  EXPECT_EQ(CurrentStep.CurStepParam3, 1);
}

TEST_F(TraceInterpolationWindowTest, SpectrumThatIsNotMadeLeavesZoneModeOff) {
  Open(G::FKFilter);
  Choose("fk filter");
  EXPECT_TRUE(Shown(dialog_->FKFilterBox1));
  // Close and the processing label stay; Start waits for the zone.
  EXPECT_TRUE(Shown(dialog_->ControlPanel));
  EXPECT_FALSE(dialog_->Start->isEnabled());
  executor_.fail = true;
  dialog_->GenerateSpectrum->click();
  ASSERT_FALSE(executor_.calls.empty());
  EXPECT_EQ(executor_.calls.back().step, "fk spectrum");
  EXPECT_FALSE(executor_.calls.back().makeNames);
  EXPECT_EQ(CurrentStep.CurStepName, "fk filter");
  EXPECT_FALSE(TraceDialog.FKSpectrumShown);
  EXPECT_EQ(Files.DataFileNames[1], data_.string());
}

// "use 3D-data" of the 2D-Walsh filter: the spectrum shown is that of the
// cube's first time slice, whole; the cube stays the input of the filter.
TEST_F(TraceInterpolationWindowTest, WalshSpectrumOfA3DFileIsThatOfItsFirstTimeSlice) {
  vtest::TraceFileOptions o;
  o.traceCount = 6;  // two lines of three places
  o.sampleCount = 16;
  o.formatCode = 3;
  o.sample = Sample;
  o.header = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t + 2) / 3; };
  const fs::path cube = ptest::MakeCurrentProfile(project_, "cube", o, 0.5f);
  SliceWriter slices;
  TimeSliceServices* before = SetTimeSliceServices(&slices);
  Open(G::FKFilter);
  Choose("2D-Walsh filter");
  dialog_->TimeSliceCheckBox->setChecked(true);
  dialog_->GenerateSpectrum->click();
  SetTimeSliceServices(before);
  EXPECT_TRUE(prompter_->shown.empty());
  ASSERT_FALSE(executor_.calls.empty());
  const RecordingExecutor::Call& spectrum = executor_.calls.back();
  EXPECT_EQ(spectrum.step, "2D-Walsh spectrum");
  EXPECT_EQ(fs::path(FromStoredName(spectrum.input)).filename(), "DUMMYDAT.DAT");
  // The slice: the three places as traces, the two lines as samples.
  EXPECT_EQ(std::vector<float>(spectrum.values, spectrum.values + 4), (std::vector<float>{1, 3, 1, 2}));
  EXPECT_EQ(slices.written, 1);
  EXPECT_EQ(fs::path(FromStoredName(Files.SavedInputDataFileName)), cube);
  EXPECT_TRUE(TraceDialog.FKSpectrumShown);
}

}  // namespace
