// The frame of the 2D processing step dialog as the program links it, over a
// small line: the edits and defaults a chosen step takes, its option
// controls, the processing label, the zoom and spin buttons, Start with the
// program's own executor and the rows it takes, the grid's files, the
// gain-curve view, a spectrum that is not made, and the picks carried along
// by the marker interpolation.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "core/FileNaming.h"
#include "picking/PickFiles.h"
#include "platform/Paths.h"
#include "processing/ExamplePreview.h"
#include "processing/GainCurves.h"
#include "processing/ProcessingStep.h"
#include "shell/TraceStepFixture.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/OneDProcessingState.h"
#include "state/PickState.h"
#include "state/TraceProcessingState.h"

namespace fs = std::filesystem;

namespace {

using Command = QAction* TDataAnalysis::*;

float Sample(int t, int s) { return float((t + 3 * s) % 7 - 3); }

class TraceStepFrameInProgramTest : public TraceStepProgramTest {
 protected:
  // 6 traces from 0 to 0.5 m, 201 samples of 0.5 ns (a time range of 100.5),
  // 250 MHz.
  void SetUp() override {
    TraceStepProgramTest::SetUp();
    LineSpec line;
    line.traces = 6;
    line.samples = 201;
    line.sample = Sample;
    line.timeIncrement = 0.5f;
    line.traceIncrement = 0.1f;
    line.velocityUnit = "m/ns";
    line.nominalFrequency = 250;
    line_ = WriteRawLine(project_, "LINE", line);
  }
  TTraceInterpolationProcessing& OpenOn(Command Menu) { return Open(line_, Menu); }
  // The dialog opened again by a menu command of the 2D window.
  void Reopen(Command Menu) {
    (Window().*Menu)->trigger();
    ASSERT_TRUE(Dialog().isVisible());
  }
  std::string Cell(int Row, int Column) const {
    const QTableWidgetItem* item = Dialog().StringGrid1->item(Row, Column);
    return item ? item->text().toStdString() : std::string();
  }
  static void Press(QToolButton* Button, int Times) {
    for (int k = 0; k < Times; ++k) Button->click();
  }
  static bool Shown(QWidget* W) { return W->isVisible(); }
  // Messages other than the queries the test answers.
  void ExpectNoMessage() {
    for (const auto& m : prompter_->shown)
      if (m.kind != PromptKind::Question) ADD_FAILURE() << m.text;
    prompter_->clear();
  }

  fs::path line_;
};

// The edits a chosen step uses and the values it proposes.
TEST_F(TraceStepFrameInProgramTest, ChosenStepsTakeTheirEditsAndDefaults) {
  struct Case {
    Command menu;
    const char* step;
    std::array<bool, 5> used;
    std::array<float, 5> values;
    const char* label1;
  };
  const Case cases[] = {
      {&TDataAnalysis::traceinterpolation1, "fix profile length", {false, true, false, false, false}, {0, 0.5f, 0, 0, 0},
       "profile length [METER]"},
      {&TDataAnalysis::traceinterpolation1, "VSP corridor stack", {false, true, true, false, false},
       {0, 100, 0, 0, 0}, "corridor width [ns]"},
      {&TDataAnalysis::EditTraces, "remove idle traces", {false, true, false, false, false}, {0, 20, 0, 0, 0},
       "max. trace diff.[%]"},
      {&TDataAnalysis::Gain1, "x-distance decay(db)", {false, true, true, false, false}, {0, 0, 0.01f, 0, 0},
       "decay [db/METER]"},
      // "normalize" unticked: the fourth edit is off but keeps its value.
      {&TDataAnalysis::Gain1, "AGC-Gain", {false, true, true, true, false}, {0, 0, 1, 10000, 32000}, "window length"},
      {&TDataAnalysis::StaticCorrectionmuting1, "time cut", {false, true, true, false, false}, {0, 100.5f, 0, 0, 0},
       "max. range [ns]"},
      {&TDataAnalysis::FKfilter1, "fk filter-lineparts", {false, false, true, false, false}, {0, 1, 6, 1, 201},
       "first trace"},
      {&TDataAnalysis::FKfilter1, "dispersion curve", {false, true, true, true, true}, {0, 0.02f, 0.3f, 0.001f, 750},
       "min. phase velocity"},
  };
  OpenOn(&TDataAnalysis::traceinterpolation1);
  TTraceInterpolationProcessing& d = Dialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Reopen(c.menu);
    Choose(c.step);
    for (int r = 1; r <= 4; ++r) {
      EXPECT_EQ(d.FilterEdit[size_t(r)]->isEnabled(), c.used[size_t(r)]) << "edit " << r;
      EXPECT_EQ(CurrentStep.CurStepValueUsed[size_t(r)], c.used[size_t(r)]) << "edit " << r;
      EXPECT_FLOAT_EQ(CurStepValue(r), c.values[size_t(r)]) << "value " << r;
    }
    EXPECT_EQ(d.FilterLabel[1]->text().toStdString(), c.label1);
    EXPECT_EQ(CurrentStep.CurStepDialog, 10);
    // Opened again from the menu, with no step chosen ("x-distance decay(db)"
    // stays chosen): no caption of the step is left.
    Reopen(c.menu);
    if (!d.SelectedName().empty()) continue;
    for (int r = 1; r <= 4; ++r) EXPECT_TRUE(d.FilterLabel[size_t(r)]->text().isEmpty()) << "label " << r;
  }
}

// The option controls of a step, clicked once the step shows them.
TEST_F(TraceStepFrameInProgramTest, OptionsShapeTheirSteps) {
  TTraceInterpolationProcessing& d = OpenOn(&TDataAnalysis::Gain1);
  // Pattern "12344321..." in y direction.
  Choose("compensate stripes");
  EXPECT_FALSE(d.DistanceRangeComplete->isChecked());
  ASSERT_TRUE(Shown(d.RemoveStripesPattern));
  ClickItem(d.RemoveStripesPattern, "12344321...");
  ClickItem(d.RemoveStripesDirection, "y-direction");
  EXPECT_EQ(CurrentStep.CurStepValue4, -7);
  // The time-dependent curve uses only the smoothing range.
  Choose("normalize profiles");
  ASSERT_TRUE(Shown(d.NormalizeProfilesRadioGroupBox));
  ClickItem(d.NormalizeProfilesRadioGroupBox, "time-dependent normalizing curve");
  EXPECT_FALSE(d.FilterEdit[1]->isEnabled());
  EXPECT_TRUE(d.FilterEdit[2]->isEnabled());
  EXPECT_FALSE(d.FilterEdit[3]->isEnabled());
  EXPECT_EQ(CurrentStep.CurStepValue1, 1);
  EXPECT_EQ(CurrentStep.CurStepValue2, 0);
  // "create 3D-ensembles" switched to "manual" drops the edit and shows the grid.
  Reopen(&TDataAnalysis::traceinterpolation1);
  Choose("create 3D-ensembles");
  EXPECT_TRUE(d.FilterEdit[1]->isEnabled());
  EXPECT_FALSE(Shown(d.StringGrid1));
  ClickItem(d.RadioGroup2, "manual");
  EXPECT_FALSE(d.FilterEdit[1]->isEnabled());
  EXPECT_TRUE(Shown(d.StringGrid1));
  // The chosen step stays chosen when the dialog is activated again.
  QApplication::setActiveWindow(&Window());
  QApplication::setActiveWindow(&d);
  EXPECT_TRUE(d.Button("create 3D-ensembles")->isChecked());
  EXPECT_EQ(CurrentStep.CurStepName, "create 3D-ensembles");
}

// The label is held in 0..99; the zoom buttons, the percentage spin buttons
// and a typed "-" act as their clicks say.
TEST_F(TraceStepFrameInProgramTest, LabelZoomsAndSpinButtonsAreHeldInTheirRanges) {
  TTraceInterpolationProcessing& d = OpenOn(&TDataAnalysis::Gain1);
  const std::pair<const char*, int> labels[] = {{"150", 99}, {"-5", 0}, {"42", 42}};
  for (const auto& [text, label] : labels) {
    QLineEdit* edit = d.ProcessingLabelSpinEdit->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    EXPECT_EQ(CurrentStep.ProcessingLabelNumber, label) << text;
  }
  // The preview's time zoom: -5 gives 2, +5 gives 0.5.
  Choose("AGC-Gain");
  ASSERT_TRUE(Shown(d.UpDown2));
  Press(d.UpDown2->Down, 5);
  EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[1], 2);
  Press(d.UpDown2->Up, 10);
  EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[1], 0.5f);
  // The edit group's time zoom the other way round: -5 gives 0.5, 10 gives 3.
  Choose("manual gain (x)");
  ASSERT_TRUE(Shown(d.UpDown3));
  Press(d.UpDown3->Down, 5);
  EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[1], 0.5f);
  Press(d.UpDown3->Up, 15);
  EXPECT_FLOAT_EQ(ExampleImageScales.AxisZoom[1], 3);
  // Percentage steps keep 0; "suppress multiples" counts its multiples by one.
  Reopen(&TDataAnalysis::StaticCorrectionmuting1);
  Choose("suppress multiples");
  d.SpinButton[1]->Up->click();
  EXPECT_EQ(CurrentStep.CurStepValue1, 0);
  d.SpinButton[3]->Up->click();
  EXPECT_EQ(CurrentStep.CurStepValue3, 2);
  EXPECT_EQ(d.FilterEdit[3]->text(), "2");
  Type(2, "-");
  EXPECT_EQ(CurrentStep.CurStepValue2, 0);
  Type(2, "-4");
  EXPECT_EQ(CurrentStep.CurStepValue2, -4);
  ExpectNoMessage();
}

// Start without a step refuses; with one it hands the grid and the label to
// the executor, locks the 2D window while it runs and shows the output beside
// the input; a failed run leaves the windows enabled and shows nothing new.
TEST_F(TraceStepFrameInProgramTest, StartRefusesAndRunsTheChosenStep) {
  TTraceInterpolationProcessing& d = OpenOn(&TDataAnalysis::traceinterpolation1);
  d.Start->click();
  EXPECT_TRUE(prompter_->sawText("no processing step choosen"));
  prompter_->clear();
  EXPECT_TRUE(fs::is_empty(project_.procData()));

  Reopen(&TDataAnalysis::EditTraces);
  Choose("remove");
  TypeCell(1, 1, "3");
  TypeCell(1, 2, "4");
  d.ProcessingLabelSpinEdit->setValue(3);
  d.Start->click();
  ExpectNoMessage();
  const ptest::Output out = ptest::ReadOutput(OutputFile("LINE", 3).string());
  ASSERT_EQ(out.data.size(), 4u);
  const int kept[] = {1, 2, 5, 6};
  for (size_t t = 0; t < 4; ++t) EXPECT_EQ(out.data[t][1], Sample(kept[t], 2)) << t;
  EXPECT_EQ(FromStoredName(Files.DataFileNames[2]), OutputFile("LINE", 3));
  EXPECT_TRUE(Window().isEnabled());
  EXPECT_TRUE(d.isEnabled());

  // "replace" without a second line fails in the executor.
  Choose("replace");
  TypeCell(1, 1, "2");
  TypeCell(1, 2, "2");
  d.ProcessingLabelSpinEdit->setValue(4);
  d.Start->click();
  EXPECT_TRUE(prompter_->sawText("no second datafile choosen"));
  prompter_->clear();
  EXPECT_FALSE(fs::exists(OutputFile("LINE", 4)));
  EXPECT_EQ(FromStoredName(Files.DataFileNames[2]), OutputFile("LINE", 3));
  EXPECT_TRUE(Window().isEnabled());
  EXPECT_TRUE(d.isEnabled());
}

// A step run again over its earlier output: the new output and its header
// take the place of the old ones with the modes these had (an output the
// user made private stays private); a new output takes the umask's.
TEST_F(TraceStepFrameInProgramTest, ARunOverAnEarlierOutputKeepsItsMode) {
  TTraceInterpolationProcessing& d = OpenOn(&TDataAnalysis::EditTraces);
  const fs::path data = OutputFile("LINE", 3), header = FromStoredName(HeaderFileNameFromDataName(data.string()));
  const auto mode = [](const fs::path& f) {
    struct stat st {};
    return ::stat(f.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
  };
  const mode_t umask = ::umask(022);
  ::umask(umask);
  const auto run = [&](const char* Last) {
    Choose("remove");
    TypeCell(1, 1, "3");
    TypeCell(1, 2, Last);
    d.ProcessingLabelSpinEdit->setValue(3);
    d.Start->click();
    ExpectNoMessage();
  };
  run("4");
  ASSERT_EQ(ptest::ReadOutput(data.string()).data.size(), 4u);
  for (const fs::path& f : {data, header}) EXPECT_EQ(mode(f), int(0666 & ~umask)) << f;

  fs::permissions(data, fs::perms(0600));
  fs::permissions(header, fs::perms(0640));
  run("5");
  EXPECT_EQ(ptest::ReadOutput(data.string()).data.size(), 3u) << "the earlier output was not replaced";
  EXPECT_EQ(mode(data), 0600);
  EXPECT_EQ(mode(header), 0640);
}

// A name with a folder in it is refused; "ignore tracenr." keeps the traces
// of the grid and takes the marker increments of the file.
TEST_F(TraceStepFrameInProgramTest, EditValueFilesRefuseFoldersAndKeepTheGridsTraces) {
  TTraceInterpolationProcessing& d = OpenOn(&TDataAnalysis::EditTraces);
  Choose("reverse polarity");
  TypeCell(1, 1, "2");
  TypeCell(1, 2, "4");
  prompter_->inputs = {"a/b"};
  d.SaveEditValues->click();
  EXPECT_FALSE(fs::exists(project_.root() / "reverse.a"));
  EXPECT_FALSE(fs::exists(project_.root() / "a"));
  prompter_->clear();

  Reopen(&TDataAnalysis::traceinterpolation1);
  Choose("markerinterpol");
  TypeCell(1, 1, "1");
  TypeCell(1, 2, "5");
  TypeCell(2, 1, "4");
  TypeCell(2, 2, "5");
  prompter_->inputs = {"M1"};
  d.SaveEditValues->click();
  ASSERT_TRUE(fs::exists(project_.root() / "M1.MAR"));
  TypeCell(1, 1, "2");
  TypeCell(2, 1, "5");
  TypeCell(1, 2, "9");
  d.ActualizeProfile->click();
  ASSERT_TRUE(Shown(d.MarkerInterpolIgnoreTraceNumbers));
  d.MarkerInterpolIgnoreTraceNumbers->click();
  chooser_->answers.push_back({(project_.root() / "M1.MAR").string()});
  d.LoadEditValues->click();
  EXPECT_EQ(chooser_->asked.back().request.Filter, "markerinterpol(*.mar)|*.mar");
  EXPECT_EQ(Cell(1, 1), "2");
  EXPECT_EQ(Cell(1, 2), "5");
  EXPECT_EQ(Cell(2, 1), "5");
  ASSERT_EQ(EditValueTable.EditValueCount, 2);
  EXPECT_EQ(EditValueTable.EditValueTraceNumbers[2], 5);
  ExpectNoMessage();
}

// The points of "manual gain (y)" are stars on the curve of its view; a click
// in the profile with the right button only refreshes the dialog; another
// step hides the view.
TEST_F(TraceStepFrameInProgramTest, ManualGainCurveShowsItsStarsUntilAnotherStep) {
  TTraceInterpolationProcessing& d = OpenOn(&TDataAnalysis::Gain1);
  Choose("manual gain (y)");
  ASSERT_NE(d.GainCurveImage, nullptr);
  EXPECT_TRUE(d.GainCurveView->isVisible());
  TypeCell(1, 1, "0");
  TypeCell(1, 2, "-20");
  TypeCell(2, 1, "50");
  TypeCell(2, 2, "40");
  // The view's own button is not there: the grid is read by a click in it.
  QTest::mouseClick(d.StringGrid1->viewport(), Qt::LeftButton, {},
                    d.StringGrid1->visualItemRect(d.StringGrid1->item(3, 1)).center());
  ASSERT_EQ(EditValueTable.EditValueCount, 2);
  const QImage& image = d.GainCurveImage->Picture();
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

  // A right click in the profile: the grid stays as it is.
  QWidget* profile = Window().Image[1];
  int x = 0, y = 0;
  DataToImagePixel(x, y, 1, 0.3, 40);
  QTest::mouseClick(profile, Qt::RightButton, {}, QPoint(x, y));
  EXPECT_EQ(Cell(3, 1), "");
  EXPECT_EQ(EditValueTable.EditValueCount, 2);

  Choose("AGC-Gain");
  EXPECT_FALSE(d.GainCurveView->isVisible());
  ExpectNoMessage();
}

// A spectrum that cannot be made (a window of one trace) leaves zone mode
// off, the step chosen and the line the input.
TEST_F(TraceStepFrameInProgramTest, SpectrumThatIsNotMadeLeavesZoneModeOff) {
  TTraceInterpolationProcessing& d = OpenOn(&TDataAnalysis::FKfilter1);
  ASSERT_TRUE(d.Button("fk filter")->isChecked());
  EXPECT_TRUE(Shown(d.FKFilterBox1));
  // Close and the processing label stay; Start waits for the zone.
  EXPECT_TRUE(Shown(d.ControlPanel));
  EXPECT_FALSE(d.Start->isEnabled());
  Type(2, "1");
  d.GenerateSpectrum->click();
  EXPECT_EQ(CurrentStep.CurStepName, "fk filter");
  EXPECT_FALSE(TraceDialog.FKSpectrumShown);
  EXPECT_FALSE(Shown(d.FKSpectrumGroupBox1));
  EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), line_);
  EXPECT_TRUE(d.isEnabled());
}

// With no line loaded (the 2D window shown again empties its lines) the
// spectrum is refused once; no spectrum file that was never written becomes
// the line that every later plot and activation would try to read.
TEST_F(TraceStepFrameInProgramTest, SpectrumWithoutALineIsRefusedOnce) {
  program_->MainWindow().N2Ddataanalysis1->trigger();
  ASSERT_TRUE(Files.DataFileNames[1].empty());
  Window().FKfilter1->trigger();
  TTraceInterpolationProcessing& d = Dialog();
  ASSERT_TRUE(d.isVisible());
  d.GenerateSpectrum->click();
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text, "no profile loaded");
  prompter_->clear();
  EXPECT_TRUE(Files.DataFileNames[1].empty());
  EXPECT_FALSE(TraceDialog.FKSpectrumShown);
  EXPECT_TRUE(d.isEnabled());
  Window().SpeedButton6->click();
  for (const auto& m : prompter_->shown) EXPECT_EQ(m.text.find("DUMMYFK"), std::string::npos) << m.text;
}

// Rows typed into the grid are the ones Start takes, also for the steps
// whose rows otherwise come from clicks in the profile.
TEST_F(TraceStepFrameInProgramTest, StartTakesTheRowsTypedIntoTheGrid) {
  LineSpec second;
  second.traces = 2;
  second.samples = 201;
  second.sample = [](int t, int) { return float(-10 * t); };
  second.timeIncrement = 0.5f;
  second.traceIncrement = 0.1f;
  const fs::path secondLine = WriteRawLine(project_, "SECOND", second);
  TTraceInterpolationProcessing& d = OpenOn(&TDataAnalysis::EditTraces);
  const auto level = [](const ptest::Output& Out, size_t Trace) { return Out.data[Trace][100]; };

  Choose("set to zero");
  d.EditTraceRangesButton->click();
  TypeCell(1, 1, "2");
  TypeCell(1, 2, "3");
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  ExpectNoMessage();
  ptest::Output out = ptest::ReadOutput(OutputFile("LINE", 1).string());
  ASSERT_EQ(out.data.size(), 6u);
  for (size_t t = 0; t < 6; ++t)
    EXPECT_EQ(level(out, t), t == 1 || t == 2 ? 0.0f : Sample(int(t + 1), 101)) << "trace " << t + 1;

  Choose("insert profile");
  chooser_->answers.push_back({secondLine.string()});
  d.LoadSecondLine->click();
  TypeCell(1, 1, "3");
  TypeCell(1, 2, "3");
  d.ProcessingLabelSpinEdit->setValue(2);
  d.Start->click();
  ExpectNoMessage();
  out = ptest::ReadOutput(OutputFile("LINE", 2).string());
  ASSERT_EQ(out.data.size(), 8u);
  const float inserted[] = {Sample(1, 101), Sample(2, 101), Sample(3, 101), -10, -20, Sample(4, 101)};
  for (size_t t = 0; t < 6; ++t) EXPECT_EQ(level(out, t), inserted[t]) << "trace " << t + 1;

  Choose("move");
  TypeCell(1, 1, "2");
  TypeCell(1, 2, "1");
  d.ProcessingLabelSpinEdit->setValue(3);
  d.Start->click();
  ExpectNoMessage();
  out = ptest::ReadOutput(OutputFile("LINE", 3).string());
  ASSERT_EQ(out.data.size(), 6u);
  std::set<int> moved;
  for (size_t t = 0; t < 6; ++t)
    for (int s = 1; s <= 201; ++s)
      if (out.data[t][size_t(s - 1)] != Sample(int(t + 1), s)) moved.insert(int(t + 1));
  EXPECT_EQ(moved, std::set<int>{2});

  // The vertices of a zone typed on the spectrum: the same filter as after
  // "ActualizeProfile".
  Reopen(&TDataAnalysis::FKfilter1);
  std::vector<ptest::Output> filtered;
  for (const bool actualize : {false, true}) {
    ASSERT_TRUE(d.Button("fk filter")->isChecked());
    d.GenerateSpectrum->click();
    ASSERT_TRUE(TraceDialog.FKSpectrumShown);
    const char* vertices[][2] = {{"-2", "0"}, {"-2", "900"}, {"2", "900"}, {"2", "0"}};
    for (int r = 0; r < 4; ++r) {
      TypeCell(r + 1, 1, vertices[r][0]);
      TypeCell(r + 1, 2, vertices[r][1]);
    }
    if (actualize) d.ActualizeProfile->click();
    d.ProcessingLabelSpinEdit->setValue(actualize ? 5 : 4);
    d.Start->click();
    ExpectNoMessage();
    filtered.push_back(ptest::ReadOutput(OutputFile("LINE", actualize ? 5 : 4).string()));
  }
  ASSERT_EQ(filtered[0].data.size(), 6u);
  EXPECT_EQ(filtered[0].data, filtered[1].data);
  float largest = 0;
  for (const auto& trace : filtered[0].data)
    for (float v : trace) largest = std::max(largest, std::abs(v));
  EXPECT_GT(largest, 0.5f) << "the zone passes";
}

// "update actual picks" of "markerinterpol": the picks loaded in the 2D
// window follow their traces to the new numbers and positions, the window
// shows them as its secondary picks and offers to save them.
TEST_F(TraceStepFrameInProgramTest, MarkerInterpolationTakesTheLoadedPicksAlong) {
  LineSpec line;
  line.traces = 11;
  line.samples = 8;
  line.sample = [](int t, int s) { return float(t) + 0.001f * float(s); };
  line.timeIncrement = 0.5f;
  line.header = [](int t, TTraceRecordWithSamples& h) { h.Marker = t == 1 || t == 11 ? 200 : 0; };
  const fs::path markers = WriteRawLine(project_, "MARKERS", line);
  fs::create_directories(project_.root() / "LINEDATA");
  TPickList list;
  for (const auto& [trace, time] : {std::pair{2, 7.0}, {4, 8.0}, {4, 9.0}, {5, 4.0}, {11, 2.0}}) {
    TPickRecord p;
    p.TraceNumber = trace;
    p.Time = time;
    p.Distance = trace - 1;
    list.Picks.push_back(p);
  }
  bool error = false;
  SavePickFile(int32_t(list.Picks.size()), list, error, "MARKERS");
  ASSERT_FALSE(error);

  TTraceInterpolationProcessing& d = Open(markers, &TDataAnalysis::traceinterpolation1);
  Choose("markerinterpol");
  EXPECT_FALSE(d.UpdateActualPicks->isEnabled()) << "no picks yet";
  chooser_->answers.push_back({(project_.root() / "LINEDATA" / "MARKERS.PCK").string()});
  Window().LoadPick->click();
  ASSERT_EQ(Picks.PickCount, 5);
  Choose("markerinterpol");
  ASSERT_TRUE(d.UpdateActualPicks->isEnabled());
  d.UpdateActualPicks->click();
  // Every second trace of 1 m is kept: outputs 1 .. 6 are inputs 2, 4, .., 10
  // and the end marker 11.
  Type(1, "0.5");
  Type(2, "2.5");
  TypeCell(1, 1, "1");
  TypeCell(2, 1, "11");
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  ExpectNoMessage();
  ASSERT_EQ(ptest::ReadOutput(OutputFile("MARKERS", 1).string()).data.size(), 6u);
  const std::pair<int32_t, double> expected[] = {{1, 7}, {2, 9}, {6, 2}};
  ASSERT_EQ(Picks.PickCount, 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Picks.PickList.Picks[i].TraceNumber, expected[i].first) << i;
    EXPECT_DOUBLE_EQ(Picks.PickList.Picks[i].Time, expected[i].second) << i;
    EXPECT_DOUBLE_EQ(Picks.PickList.Picks[i].Distance, 0.5 * (expected[i].first - 1)) << i;
  }
  EXPECT_EQ(Picks.PickCount3, 3);
  EXPECT_TRUE(Window().LoadSecPicks->isChecked());
  bool offered = false;
  for (QWidget* w : QApplication::topLevelWidgets()) offered = offered || (w->isVisible() && w->windowTitle() == "save picks");
  EXPECT_TRUE(offered) << "the picks' save dialog";
}

}  // namespace
