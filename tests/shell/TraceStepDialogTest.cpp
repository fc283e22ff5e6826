// The 2D processing step dialog as the program links it: opened from the 2D
// window's Processing menu over a small profile, its controls clicked, its
// example traces and tables read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis2d/AnalysisStepDialogs.h"
#include "ModalCloser.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/MouseTools.h"
#include "analysis2d/WiggleWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingStatusWindow.h"
#include "core/ProfileCoordinates.h"
#include "display/ImageWindow.h"
#include "modelling/window/ModellingForm.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/SystemInfo.h"
#include "picking/PickFiles.h"
#include "processing/Butterworth.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/SequenceProcessingWindow.h"
#include "processing/SpectraAttributes.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "shell/TraceStepFixture.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"
#include "velocity/VorNmoForm.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class TraceStepDialogTest : public TraceStepProgramTest {
 protected:
  // ROHDATA/<Name>.DAT: 1 ns samples from 0, traces 0.5 m apart from 0.
  fs::path WriteLine(const char* Name, int Traces, int Samples, vtest::SampleGenerator Sample,
                     vtest::HeaderFiller Header = {}) {
    LineSpec line = HalfMetreLine(Traces, Samples, std::move(Sample), std::move(Header));
    line.nominalFrequency = lineNominalFrequency_;
    return WriteRawLine(project_, Name, line);
  }
  float lineNominalFrequency_ = 100;
  // ROHDATA/LINE.DAT: 345 traces 0.5 m apart from 100 m, dark at 125 and 200 m.
  fs::path WriteDarkLine();

  // A multi-offset survey of a point diffractor Length / 2 along the line and
  // 4 m deep in 0.2 m/ns: shots every ShotStep metres and receivers every
  // metre over 0..Length m, one ensemble per shot; velocities in m/ns. The
  // receivers lie at the altitude ReceiverRise times their x.
  fs::path WriteSurvey(const char* Name, int Length, int ShotStep, int Samples, double ReceiverRise = 0) {
    struct Pair {
      double shot, receiver;
    };
    std::vector<Pair> pairs;
    for (int s = 0; s <= Length; s += ShotStep)
      for (int r = 0; r <= Length; ++r) pairs.push_back({double(s), double(r)});
    const double x = Length / 2.0;
    const auto sample = [&](int t, int s) {
      const Pair& p = pairs[size_t(t - 1)];
      const double time = (std::hypot(4.0, p.shot - x) + std::hypot(4.0, p.receiver - x)) / 0.2;
      return float(std::exp(-std::pow((s - time - 1) / 1.5, 2)));
    };
    const fs::path line = WriteLine(Name, int(pairs.size()), Samples, sample, [&](int t, TTraceRecordWithSamples& h) {
      h.ShotX = pairs[size_t(t - 1)].shot;
      h.ReceiverX = pairs[size_t(t - 1)].receiver;
      h.ReceiverZ = ReceiverRise * pairs[size_t(t - 1)].receiver;
      h.EnsembleNumber = int32_t(pairs[size_t(t - 1)].shot) + 1;
    });
    ChangeHeader(line, [] {
      Profile.ProfileDataType = 1;
      Profile.VelocityUnit = "m/ns";
    });
    return line;
  }
  // The header of Line read, changed by Change and written back.
  static void ChangeHeader(const fs::path& Line, const std::function<void()>& Change) {
    Files.HeaderFileName = HeaderFileNameFromDataName(Line.string());
    ReadParameterFile(1, 1, 0);
    Change();
    Files.OutputHeaderFileName = Files.HeaderFileName;
    WriteParameterFile(false);
    Profile = ProfileState{};
  }
  // The 1D dialog of the Migration menu over Line with "prestack migration"
  // chosen.
  TOneDProcessing& OpenPrestackMigration(const fs::path& Line) {
    TOneDProcessing& oneD = OpenOneD(Line, &TDataAnalysis::Migration1);
    EXPECT_NE(oneD.Button("prestack migration"), nullptr);
    if (oneD.Button("prestack migration")) oneD.Button("prestack migration")->click();
    EXPECT_EQ(CurrentStep.CurStepName, "prestack migration");
    return oneD;
  }
  static void TypeRows(TOneDProcessing& OneD, const std::vector<const char*>& Rows) {
    for (size_t row = 1; row <= Rows.size(); ++row) {
      OneD.FilterEdit[row]->selectAll();
      QTest::keyClicks(OneD.FilterEdit[row], Rows[row - 1]);
    }
  }

  // PROCDATA/<Base>.<Label>T: the output of a step started with that label.
  ptest::Output Processed(const char* Base, int Label) const {
    return ptest::ReadOutput(OutputFile(Base, Label).string());
  }
  // The 2D window opened with Line loaded, and the 1D dialog opened by one of
  // its menu commands.
  TOneDProcessing& OpenOneD(const fs::path& Line, QAction* TDataAnalysis::*Command) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    Window().rohdata1->trigger();
    (Window().*Command)->trigger();
    return program_->FilterStepDialog();
  }
  static bool StatusShows(const std::string& Line) {
    for (int i = 0; i < ProcessingStatus->lineCount(); ++i)
      if (ProcessingStatus->line(i) == Line) return true;
    return false;
  }
  std::string Cell(int Row, int Column) const {
    const QTableWidgetItem* item = Dialog().StringGrid1->item(Row, Column);
    return item ? item->text().toStdString() : std::string();
  }
  // Columns of a preview picture that hold a drawn (dark) pixel: a trace of
  // zeros is one straight line, a trace of values spreads over many.
  static int DrawnColumns(const QImage& Picture) {
    std::set<int> columns;
    for (int y = 0; y < Picture.height(); ++y)
      for (int x = 0; x < Picture.width(); ++x)
        if (qGray(Picture.pixel(x, y)) < 80) columns.insert(x);
    return int(columns.size());
  }
};

// A decaying wave, a different phase on every trace.
float Decaying(int t, int s) { return float(1000 * std::exp(-s / 12.0) * std::sin(0.7 * s + t)); }

// The gain steps show the gained example trace and, for "energy decay" and
// "gain function", the gain itself as the reference trace.
TEST_F(TraceStepDialogTest, GainPreviewsShowTheGainedTraceAndTheGainCurve) {
  Open(WriteLine("LINE", 8, 64, Decaying), &TDataAnalysis::Gain1);
  TTraceInterpolationProcessing& d = Dialog();

  Choose("energy decay");
  EXPECT_GT(DrawnColumns(d.Image6->Picture()), 3) << "the gained trace";
  EXPECT_GT(DrawnColumns(d.Image9->Picture()), 3) << "the gain curve";

  Choose("gain function");
  d.ApplyFilterParameterChange->setChecked(true);
  Type(3, "20");
  EXPECT_EQ(CurrentStep.CurStepValue3, 20.0f);
  EXPECT_GT(DrawnColumns(d.Image9->Picture()), 3) << "the rising gain function";

  // "manual gain (y)": 20 dB everywhere makes the trace after the gain
  // ten times as wide as the one before.
  Choose("manual gain (y)");
  ASSERT_TRUE(d.GainCurveView && d.GainCurveView->isVisible());
  TypeCell(1, 1, "0");
  TypeCell(1, 2, "20");
  TypeCell(2, 1, "63");
  TypeCell(2, 2, "20");
  d.ActualizeProfile->click();
  ASSERT_EQ(EditValueTable.EditValueCount, 2);
  const int before = DrawnColumns(d.GainTraceBefore->Picture());
  const int after = DrawnColumns(d.GainTraceAfter->Picture());
  EXPECT_GT(before, 3);
  EXPECT_GT(after, before);
  // A double click on the step brings the closed view back.
  d.GainCurveView->hide();
  QTest::mouseDClick(d.Button("manual gain (y)"), Qt::LeftButton);
  EXPECT_TRUE(d.GainCurveView->isVisible());
}

// "manual gain (y)" rising 0.2 dB per sample (0 dB at 0 ns, 12.6 dB at
// 63 ns on 1 ns samples) travels with its output as the header gain curve;
// "remove header gain" on that output gives the input back on every sample.
TEST_F(TraceStepDialogTest, RemovingTheHeaderGainUndoesTheManualGain) {
  const fs::path line = WriteLine("LINE", 3, 64, Decaying);
  const ptest::Output in = ptest::ReadOutput(line.string());
  ASSERT_EQ(in.data.size(), 3u);
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::Gain1);
  Choose("manual gain (y)");
  TypeCell(1, 1, "0");
  TypeCell(1, 2, "0");
  TypeCell(2, 1, "63");
  TypeCell(2, 2, "12.6");
  d.ActualizeProfile->click();
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  const ptest::Output gained = Processed("LINE", 1);
  ASSERT_EQ(gained.data.size(), 3u);
  EXPECT_NEAR(gained.data[1][63], in.data[1][63] * std::pow(10.0, 12.6 / 20), 1e-4 * std::fabs(in.data[1][63]));

  chooser_->answers.push_back({OutputFile("LINE", 1).string()});
  Window().procdata1->trigger();
  ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), OutputFile("LINE", 1));
  Window().Gain1->trigger();
  Choose("remove header gain");
  d.ProcessingLabelSpinEdit->setValue(2);
  d.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output back = Processed("LINE", 2);
  ASSERT_EQ(back.data.size(), 3u);
  for (size_t t = 0; t < 3; ++t)
    for (size_t s = 0; s < 64; ++s)
      EXPECT_NEAR(back.data[t][s], in.data[t][s], 1e-5 * std::max(1.0f, std::fabs(in.data[t][s])))
          << "trace " << t + 1 << " sample " << s + 1;
}

// "manual gain (y)" with nine rows (ns, dB): all nine are applied, the header
// keeps the first eight, and one box at the run says the ninth is applied but
// not stored, so that "remove header gain" cannot undo it.
TEST_F(TraceStepDialogTest, ManualGainRowsBeyondTheHeaderAreAppliedAndTold) {
  const fs::path line = WriteLine("LINE", 3, 64, [](int, int) { return 1.0f; });
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::Gain1);
  Choose("manual gain (y)");
  const double rows[][2] = {{0, 0}, {5, 4}, {10, 2}, {15, 8}, {20, 6}, {25, 12}, {30, 10}, {35, 16}, {40, 14}};
  ASSERT_GT(d.StringGrid1->rowCount(), 9);
  for (int r = 0; r < 9; ++r) {
    TypeCell(r + 1, 1, FormatGeneral(rows[r][0]));
    TypeCell(r + 1, 2, FormatGeneral(rows[r][1]));
  }
  d.ActualizeProfile->click();
  ASSERT_EQ(EditValueTable.EditValueCount, 9);
  prompter_->clear();
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].kind, PromptKind::Warning);
  EXPECT_EQ(prompter_->shown[0].text,
            "manual gain (y): 9 rows - the rows beyond the 8th are applied but not stored in the header, so remove "
            "header gain cannot undo them");
  // 1 ns samples from 0: 38 ns lies between the last two rows, 40 ns on the last.
  const ptest::Output gained = Processed("LINE", 1);
  ASSERT_EQ(gained.data.size(), 3u);
  for (const auto& [time, db] : {std::pair{38, 16 - 2 * 3.0 / 5}, {40, 14.0}})
    EXPECT_NEAR(gained.data[1][size_t(time)], std::pow(10.0, db / 20), 1e-4) << time << " ns";
  const ProfileState keptProfile = Profile;
  const ProfileFileNames keptFiles = Files;
  Files.HeaderFileName = HeaderFileNameFromDataName(OutputFile("LINE", 1).string());
  ReadParameterFile(1, 1, 0);
  EXPECT_EQ(Profile.GainValueCount, 8);
  EXPECT_FLOAT_EQ(Profile.GainValueTimes[8], 35);
  EXPECT_FLOAT_EQ(Profile.GainValueDecibels[8], 16);
  Profile = keptProfile;
  Files = keptFiles;
}

// "gain function" from the Gain menu over three traces, set up by its rows
// and started: the output is each input sample times (1 + f V2 t) e^(a V3 t)
// after the start time V1 (t from there), held at V4, with the radar unit
// factors a = 0.0115074795 and f = the header's 100 MHz / 1000.
TEST_F(TraceStepDialogTest, GainFunctionFromTheGainMenu) {
  const fs::path line = WriteLine("LINE", 3, 64, Decaying);
  const ptest::Output in = ptest::ReadOutput(line.string());
  ASSERT_EQ(in.data.size(), 3u);
  Open(line, &TDataAnalysis::Gain1);
  struct Case {
    const char* what;
    std::vector<std::string> rows;  // V1..V4
  };
  int label = 0;
  for (const Case& c : {Case{"linear and exponential", {"10", "2", "30", "10000"}},
                        Case{"held at the maximum gain", {"5", "4", "200", "6"}}}) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    Choose("gain function");
    for (int row = 1; row <= 4; ++row) Type(row, c.rows[size_t(row - 1)]);
    Dialog().ProcessingLabelSpinEdit->setValue(++label);
    Dialog().Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = Processed("LINE", label);
    ASSERT_EQ(out.data.size(), 3u);
    EXPECT_EQ(out.history[0].Name(), "gain function");
    const double v1 = std::stod(c.rows[0]), v2 = std::stod(c.rows[1]), v3 = std::stod(c.rows[2]),
                 v4 = std::stod(c.rows[3]);
    for (size_t t = 0; t < 3; ++t)
      for (size_t s = 0; s < 64; ++s) {
        const double after = double(s + 1) - v1;  // 1 ns samples from 0: sample i is 1 ns after round(V1)
        const double g = after <= 0 ? 1.0
                                    : std::min((1 + 0.1 * v2 * after) * std::exp(std::min(30.0, 0.0115074795 * v3 * after)), v4);
        EXPECT_NEAR(out.data[t][s], g * in.data[t][s], 1e-4 * std::max(1.0, std::fabs(g * in.data[t][s])))
            << t << " " << s;
      }
  }
}

// A run shows the trace in work in the first image at every 50th trace:
// here trace 50, the only one that is not silent.
TEST_F(TraceStepDialogTest, StartShowsTheTraceInWorkInTheFirstImage) {
  const auto sample = [](int t, int s) { return t == 50 ? Decaying(t, s) : 0.0f; };
  Open(WriteLine("LINE", 60, 64, sample), &TDataAnalysis::Gain1);
  TTraceInterpolationProcessing& d = Dialog();
  Choose("AGC-Gain");
  d.ProcessingLabelSpinEdit->setValue(3);
  d.Image1->Picture().fill(Qt::white);
  // Seen at the count line, while the run waits there; afterwards the
  // dialog shows its example trace again.
  ScopedRecordingProgress progress;
  std::vector<int> drawn;
  progress->atPoint = [&](int) { drawn.push_back(DrawnColumns(d.Image1->Picture())); };
  d.Start->click();
  ASSERT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  ASSERT_TRUE(fs::exists(project_.procData() / "LINE.03T"));
  ASSERT_FALSE(drawn.empty());
  EXPECT_GT(drawn.front(), 3) << testing::PrintToString(drawn) << testing::PrintToString(progress->lines);
}

// Values the dialog derives from the profile as they are typed or chosen.
TEST_F(TraceStepDialogTest, DerivedValuesFollowTheParameters) {
  // |x| = 2 in the first ten samples; a positive peak at sample 21 on the
  // odd traces and at 31 on the even ones.
  const auto sample = [](int t, int s) {
    if (s <= 10) return s % 2 ? 2.0f : -2.0f;
    return s == (t % 2 ? 21 : 31) ? 50.0f : 0.0f;
  };
  Open(WriteLine("LINE", 10, 40, sample), &TDataAnalysis::Gain1);
  TTraceInterpolationProcessing& d = Dialog();

  Choose("scaled windowgain(x)");
  Type(1, "0");
  Type(2, "9");
  EXPECT_EQ(CurrentStep.CurStepValue3, 2.0f) << "the window mean";
  EXPECT_EQ(d.FilterEdit[3]->text(), "2");

  // The noise of the time-dependent deconvolution redraws as it changes.
  Choose("timedependent decon.");
  d.ApplyFilterParameterChange->setChecked(true);
  d.TimeDecoNoiseEdit->setValue(25);
  EXPECT_EQ(CurrentStep.CurStepParam1, 25);

  Window().StaticCorrectionmuting1->trigger();
  Choose("correct max. phase");
  Type(2, "39");
  ClickItem(d.TimeCorrectRadioGroup, "auto");
  EXPECT_EQ(CurrentStep.CurStepParam2, 1);
  EXPECT_EQ(CurrentStep.CurStepValue3, 25.0f) << "the mean time of the maximum phase";
  EXPECT_EQ(d.FilterEdit[3]->text(), "25");

  // "first onset" proposes the line's nominal frequency, and the mean time of
  // the onset is taken with it: the same as when that frequency is typed.
  Type(1, "1");
  ClickItem(d.PolarityRadioGroup, "first onset");
  EXPECT_EQ(d.FilterLabel[2]->text(), "nom.frequency [MHZ]");
  EXPECT_EQ(CurrentStep.CurStepValue2, 100.0f);
  EXPECT_EQ(d.FilterEdit[2]->text(), "100");
  const float onset = CurrentStep.CurStepValue3;
  EXPECT_EQ(d.FilterEdit[3]->text().toStdString(), FormatGeneral(onset, 7));
  Type(2, "100");
  EXPECT_EQ(CurrentStep.CurStepValue3, onset);
}

// "load trace delays" fills the static correction from the trace headers;
// "apply on whole line" repeats the muting points over the line.
TEST_F(TraceStepDialogTest, EditPanelButtonsFillTheTableFromTheLine) {
  const auto delays = [](int t, TTraceRecordWithSamples& h) { h.TimeDelay = t <= 3 ? 2.0f : 5.0f; };
  Open(WriteLine("LINE", 12, 40, Decaying, delays), &TDataAnalysis::StaticCorrectionmuting1);
  TTraceInterpolationProcessing& d = Dialog();

  Choose("static correction");
  ASSERT_TRUE(d.ApplyOnAllShots->isVisible());
  EXPECT_EQ(d.ApplyOnAllShots->text(), "load trace delays");
  d.ApplyOnAllShots->click();
  const EditValueTableState& t = EditValueTable;
  ASSERT_EQ(t.EditValueCount, 12);
  for (int r = 1; r <= 12; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(t.EditValueTraceNumbers[size_t(r)], r);
    EXPECT_EQ(t.EditValues[size_t(r)], r <= 3 ? 2.0f : 5.0f);
    EXPECT_EQ(Cell(r, 1), FormatGeneral(0.5 * (r - 1), 10));
  }

  Choose("muting");
  EXPECT_EQ(d.ApplyOnAllShots->text(), "apply on whole line");
  TypeCell(1, 1, "0");  // trace 1
  TypeCell(1, 2, "10");
  TypeCell(2, 1, "1");  // trace 3
  TypeCell(2, 2, "20");
  d.ApplyOnAllShots->click();
  ASSERT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  const int traces[] = {1, 3, 4, 6, 7, 9, 10, 12};
  ASSERT_EQ(t.EditValueCount, 8);
  for (int r = 1; r <= 8; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(t.EditValueTraceNumbers[size_t(r)], traces[r - 1]);
    EXPECT_EQ(t.EditValues[size_t(r)], r % 2 ? 10.0f : 20.0f);
    EXPECT_EQ(Cell(r, 1), FormatGeneral(0.5 * (traces[r - 1] - 1), 10));
  }
}

// "make equidist.traces" from the trace interpolation menu: traces at
// irregular header distances onto the typed grid, a marker carried to the
// grid trace within half an increment of it.
TEST_F(TraceStepDialogTest, EquidistantTracesFromTheTraceInterpolationMenu) {
  const double at[] = {0, 0.4, 1.5, 1.6, 3.0, 4.0};
  const auto headers = [&](int t, TTraceRecordWithSamples& h) {
    h.Distance = at[t - 1];
    h.Marker = int16_t(t == 4 ? 5 : 0);
  };
  Open(WriteLine("LINE", 6, 4, [](int t, int s) { return float(100 * t + s); }, headers),
       &TDataAnalysis::traceinterpolation1);
  Choose("make equidist.traces");
  Type(1, "1");
  Type(2, "0");
  Type(3, "4");
  Type(4, "0");
  Dialog().ProcessingLabelSpinEdit->setValue(3);
  Dialog().Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output out = ptest::ReadOutput((project_.procData() / "LINE.03T").string());
  ASSERT_EQ(out.data.size(), 5u);
  const std::vector<int32_t> markers = {0, 0, 5, 0, 0};
  for (size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(out.headers[k].Distance, double(k));
    EXPECT_EQ(out.headers[k].Marker, markers[k]);
  }
  // On an input position the input trace; between two the linear blend.
  EXPECT_EQ(out.data[0], (std::vector<float>{101, 102, 103, 104}));
  EXPECT_EQ(out.data[3], (std::vector<float>{501, 502, 503, 504}));
  EXPECT_NEAR(out.data[2][0], 401 + 100 * 0.4 / 1.4, 1e-3);
  EXPECT_FLOAT_EQ(out.traceIncrement, 1);
  EXPECT_EQ(out.history[0].Name(), "make equidist.traces");
}

// The grid, the group change and the sequence check box.
TEST_F(TraceStepDialogTest, GridAndFrameControlsTakeEffect) {
  Open(WriteLine("LINE", 12, 40, Decaying), &TDataAnalysis::traceinterpolation1);
  TTraceInterpolationProcessing& d = Dialog();

  // "markerinterpol": a typed marker increment adds up in "cum.marker".
  Choose("markerinterpol");
  TypeCell(1, 1, "1");
  TypeCell(1, 2, "2");
  TypeCell(2, 1, "5");
  TypeCell(2, 2, "3");
  EXPECT_EQ(Cell(2, 3), "2");
  EXPECT_EQ(Cell(3, 3), "5");

  // The f-k command chooses "fk filter" with the line's range; another
  // command shows no step and none of its values.
  Window().FKfilter1->trigger();
  ASSERT_EQ(CurrentStep.CurStepName, "fk filter");
  ASSERT_EQ(d.FilterEdit[2]->text(), "12");
  Window().traceinterpolation1->trigger();
  EXPECT_TRUE(CurrentStep.CurStepName.empty());
  for (int r = 1; r <= 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(d.FilterEdit[size_t(r)]->text().isEmpty());
    EXPECT_FALSE(d.FilterEdit[size_t(r)]->isEnabled());
  }

  // "SequenceProc." shows the sequence window and, unticked, closes it.
  d.SequenceProcessingCheck->click();
  EXPECT_TRUE(program_->SequenceDialog().isVisible());
  d.SequenceProcessingCheck->click();
  EXPECT_FALSE(program_->SequenceDialog().isVisible());
  d.SequenceProcessingCheck->click();
  d.Exit->click();
  EXPECT_FALSE(program_->SequenceDialog().isVisible());
}

// Option controls read when they change, and the buttons that fill the
// table from the line.
TEST_F(TraceStepDialogTest, StepOptionsTakeEffectWhenTheyChange) {
  const auto lines = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = t <= 4 ? 1 : t <= 9 ? 2 : 3; };
  Open(WriteLine("LINE", 12, 40, Decaying, lines), &TDataAnalysis::traceinterpolation1);
  TTraceInterpolationProcessing& d = Dialog();

  // "split file": "read ensembles" lists the first trace, the line starts and the last trace.
  Choose("split file");
  ASSERT_EQ(d.GetFactorsFor3DFile->text(), "read ensembles");
  d.GetFactorsFor3DFile->click();
  const int starts[] = {1, 5, 10, 12};
  ASSERT_EQ(EditValueTable.EditValueCount, 4);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(EditValueTable.EditValueTraceNumbers[size_t(r)], starts[r - 1]);
    EXPECT_EQ(Cell(r, 1), std::to_string(starts[r - 1]));
  }

  // "correct 3Dtopography": the check boxes set their parameters when ticked,
  // and a topography file loaded stays.
  Window().StaticCorrectionmuting1->trigger();
  Choose("correct 3Dtopography");
  EXPECT_EQ(CurrentStep.CurStepParam5, 0);
  d.Correct3DFileProjectXAxis->click();
  EXPECT_EQ(CurrentStep.CurStepParam5, 1);
  EXPECT_TRUE(d.Correct3DFileMakeEquidistant->isEnabled());
  d.Correct3DFileMakeEquidistant->click();
  EXPECT_EQ(CurrentStep.CurStepParam6, 1);
  d.Correct3DFileProjectXAxis->click();
  EXPECT_EQ(CurrentStep.CurStepParam5, 0);
  EXPECT_FALSE(d.Correct3DFileMakeEquidistant->isEnabled());
  d.Correct3DFilePureProjection->click();
  EXPECT_EQ(CurrentStep.CurStepParam7, 1);
  EXPECT_EQ(CurrentStep.CurStepParam5, 1);
  EXPECT_TRUE(d.Correct3DFileProjectXAxis->isChecked());
  d.Correct3DFileProjectXAxis->click();  // held while projecting only
  EXPECT_TRUE(d.Correct3DFileProjectXAxis->isChecked());
  chooser_->answers.push_back({(project_.root() / "TOP1.TXT").string()});
  d.LoadEditValues->click();
  ASSERT_FALSE(OneDDialog.TopographyFileName.empty());
  EXPECT_FALSE(d.FilterEdit[3]->isEnabled());
  d.Correct3DManualReference->click();
  EXPECT_EQ(CurrentStep.CurStepParam8, 1);
  EXPECT_TRUE(d.FilterEdit[3]->isEnabled()) << "the z-reference";
  EXPECT_FALSE(OneDDialog.TopographyFileName.empty());

  // Shown again by a command, the grid starts as the marker grid.
  d.Exit->click();
  Window().traceinterpolation1->trigger();
  EXPECT_EQ(Cell(0, 1), "trace nr.");
  EXPECT_EQ(Cell(0, 2), "marker inc.");
  EXPECT_EQ(Cell(1, 1), "0");
}

// The option controls of a step say what they set: captions and hints as the
// step's box shows them.
TEST_F(TraceStepDialogTest, OptionControlsAreLabelled) {
  Open(WriteLine("LINE", 6, 40, Decaying), &TDataAnalysis::traceinterpolation1);
  TTraceInterpolationProcessing& d = Dialog();
  const auto labelled = [](QWidget* Box, const char* Text) {
    for (QLabel* l : Box->findChildren<QLabel*>())
      if (l->text() == Text) return l->isVisibleTo(Box);
    return false;
  };
  Choose("VSP corridor stack");
  EXPECT_TRUE(d.CorridorStackGroupBox->isVisible());
  EXPECT_TRUE(labelled(d.CorridorStackGroupBox, "nr.of duplicated traces"));

  Window().StaticCorrectionmuting1->trigger();
  Choose("suppress multiples");
  EXPECT_TRUE(d.SuppressMultiplePrimaryPhase->isVisible());
  EXPECT_EQ(d.SuppressMultiplePrimaryPhase->toolTip(), "if activated the primary phase will be suppressed in addition");

  Window().FKfilter1->trigger();
  Choose("3D-project/reconstr.");
  ASSERT_TRUE(d.ProjectionFilter3DBox->isVisible());
  EXPECT_EQ(d.ProjectionFilter3DBox->title(), "project/recons.");
  EXPECT_TRUE(labelled(d.ProjectionFilter3DBox, "cell size"));
  EXPECT_EQ(d.ProjectionFilter3DCellSize->toolTip(), "enter the cell size in wavelenghts");

  Choose("speckle filter");
  ASSERT_TRUE(d.SpeckleRadioGroup->isVisible());
  EXPECT_EQ(d.SpeckleRadioGroup->title(), "speckle filter");
}

// "timedependent decon." keeps the values of the step before, but its own
// edits start at its defaults: no mean amplitude of "scaled windowgain(x)"
// left in "static factor".
TEST_F(TraceStepDialogTest, TimeDeconvolutionStartsAtItsDefaults) {
  Open(WriteLine("LINE", 10, 40, Decaying), &TDataAnalysis::Gain1);
  TTraceInterpolationProcessing& d = Dialog();
  Choose("scaled windowgain(x)");
  Type(1, "0");
  Type(2, "30");
  ASSERT_NE(CurrentStep.CurStepValue3, 0.0f) << "the window mean";
  Choose("timedependent decon.");
  const char* shown[] = {"", "0", "0.1", "0", "30"};
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(d.FilterEdit[size_t(r)]->text().toStdString(), shown[r]) << r;
  EXPECT_EQ(CurrentStep.CurStepValue3, 0.0f);
}

// "generate fk-spectrum" shows the spectrum as the primary line; the file
// information names its axes, and the zone input shows what it uses.
TEST_F(TraceStepDialogTest, SpectrumShownForTheZone) {
  Open(WriteLine("LINE", 16, 32, Decaying), &TDataAnalysis::FKfilter1);
  TTraceInterpolationProcessing& d = Dialog();
  ASSERT_TRUE(d.Button("fk filter")->isChecked());
  d.GenerateSpectrum->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_TRUE(TraceDialog.FKSpectrumShown);
  ASSERT_TRUE(Window().ImageInfo1->isChecked());
  EXPECT_EQ(Window().ImageInfo[1]->text().toStdString(),
            Files.DataFileNames[1] + " / kx values: " + std::to_string(Profile.NumberOfTraces) +
                " / frequencies: " + std::to_string(Profile.NumberOfSamples));
  EXPECT_EQ(fs::path(FromStoredName(Files.DataFileNames[1])).filename(), "DUMMYFK.DAT");

  // "random noise suppression" has no zone: its settings go, E4 is the power.
  ASSERT_TRUE(d.FKSpectrumGroupBox1->isVisible());
  EXPECT_TRUE(d.FKFilterPanel1->isVisible());
  ClickItem(d.FKSpectrumInput, "random noise suppression");
  EXPECT_FALSE(d.FKFilterPanel1->isVisible());
  EXPECT_FALSE(d.FKSpectrumTaper->isVisible());
  EXPECT_EQ(d.FilterLabel[4]->text(), "exponential power");
  EXPECT_EQ(d.FilterEdit[4]->text(), "1");
  EXPECT_EQ(CurrentStep.CurStepValue4, 1.0f);
  ClickItem(d.FKSpectrumInput, "velocity range");
  EXPECT_TRUE(d.FKFilterPanel1->isVisible());
  EXPECT_TRUE(d.FKSpectrumFilterRange->isVisible());
}

// A chooser that notes, when it is asked, which windows take input.
struct WatchingChooser : ScriptedFileChooser {
  std::function<void()> OnAsk;
  FileDialogResult choose(FileDialogKind Kind, const FileDialogRequest& Request) override {
    if (OnAsk) OnAsk();
    return ScriptedFileChooser::choose(Kind, Request);
  }
};

// Start of "VSP corridor stack" without a model of the input's name asks for
// one, with the data windows locked, and stacks with the chosen model.
TEST_F(TraceStepDialogTest, CorridorStackStartAsksForTheVelocityModel) {
  const auto receivers = [](int t, TTraceRecordWithSamples& h) { h.ReceiverZ = 2.0 * t; };
  Open(WriteLine("LINE", 6, 40, Decaying, receivers), &TDataAnalysis::traceinterpolation1);
  {
    std::ofstream f(project_.rawData() / "SHAFT.VEL", std::ios::binary);
    f << "vsp model\r\nMETER\r\n0 0\r\n0 0.5\r\n1000 0.5\r\n";
  }
  TTraceInterpolationProcessing& d = Dialog();
  Choose("VSP corridor stack");
  ClickItem(d.CorridorStackRadioGroup, "only correction");
  d.ProcessingLabelSpinEdit->setValue(7);
  program_->MainWindow().CMPvelocityanalysis1->trigger();
  ASSERT_NE(VorNmoForm(), nullptr);
  WatchingChooser chooser;
  bool windowEnabled = true, cmpEnabled = true;
  chooser.OnAsk = [&] {
    windowEnabled = Window().isEnabled();
    cmpEnabled = VorNmoForm()->isEnabled();
  };
  FileChooser* before = SetFileChooser(&chooser);
  chooser.answers.push_back({(project_.rawData() / "SHAFT.VEL").string()});
  d.Start->click();
  SetFileChooser(before);
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].request.Filter, "velocity model(*.vel)|*.vel");
  EXPECT_EQ(chooser.asked[0].request.DefaultExt, "vel");
  EXPECT_FALSE(windowEnabled);
  EXPECT_FALSE(cmpEnabled);
  EXPECT_TRUE(VorNmoForm()->isEnabled());
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  const ptest::Output out = ptest::ReadOutput((project_.procData() / "LINE.07T").string());
  EXPECT_EQ(out.data.size(), 6u);
  EXPECT_EQ(out.history[0].Name(), "VSP corridor stack");
}

// "FD-migration" from the Migration menu over a layered velocity model: the
// velocity field it writes first holds interval velocities, shown afterwards.
TEST_F(TraceStepDialogTest, FDMigrationWritesAnIntervalVelocityField) {
  const fs::path line = WriteLine("LINE", 8, 80, Decaying, [](int, TTraceRecordWithSamples&) {});
  {
    // 0.1 m/ns down to 1 m (20 ns two-way), 0.2 m/ns below.
    std::ofstream model(project_.rawData() / "M1.VEL", std::ios::binary);
    model << "layers\r\nMETER\r\n0 0\r\n0 0.1\r\n1 0.1\r\n1 0.2\r\n100 0.2\r\n";
    std::ofstream list(project_.rawData() / "LINE.2DM", std::ios::binary);
    list << "1\r\nM1.VEL\r\n";
  }
  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::Migration1);
  ASSERT_TRUE(oneD.isVisible());
  QRadioButton* fd = oneD.Button("FD-migration");
  ASSERT_NE(fd, nullptr);
  fd->click();
  ASSERT_EQ(CurrentStep.CurStepName, "FD-migration");
  QLineEdit* frequency = oneD.FilterEdit[1];
  frequency->selectAll();
  QTest::keyClicks(frequency, "10");
  chooser_->answers.push_back({(project_.rawData() / "LINE.2DM").string()});
  oneD.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output field = ptest::ReadOutput((project_.rawData() / "VELOC0001.DAT").string());
  ASSERT_EQ(field.data.size(), 8u);
  EXPECT_NEAR(field.data[0][10], 0.1f, 1e-6) << "10 ns: the upper layer";
  EXPECT_NEAR(field.data[0][60], 0.2f, 1e-6) << "60 ns: the lower layer itself, not the mean down to it";
  EXPECT_EQ(FromStoredName(Files.DataFileNames[6]), project_.rawData() / "VELOC0001.DAT") << "shown";
}

// "mov.window spectrum" from the complex-trace group over a trace range, one
// file per trace: the files named by the typed base name and the trace
// number, the status line naming the trace and the range's size.
TEST_F(TraceStepDialogTest, MovingWindowSpectrumPerTraceOverARange) {
  const fs::path line = WriteLine("LINE", 6, 64, Decaying);
  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::HilbertSpectralAnalysis);
  ASSERT_TRUE(oneD.isVisible());
  QRadioButton* step = oneD.Button("mov.window spectrum");
  ASSERT_NE(step, nullptr);
  step->click();
  ASSERT_TRUE(oneD.MovSpectrumEachTrace->isVisible());
  oneD.MovSpectrumEachTrace->click();
  ASSERT_EQ(CurrentStep.CurStepParam1, 1);
  oneD.FilterEdit[1]->selectAll();
  QTest::keyClicks(oneD.FilterEdit[1], "32");
  if (oneD.DistanceRangeComplete->isChecked()) oneD.DistanceRangeComplete->click();
  oneD.DistanceRangeLastTrace->setValue(3);
  oneD.DistanceRangeFirstTrace->setValue(2);
  prompter_->inputs = {"part"};
  oneD.Start->click();
  for (const auto& m : prompter_->shown)
    if (m.text != "enter the filename for the file splitting") ADD_FAILURE() << m.text;
  EXPECT_FALSE(fs::exists(project_.procData() / "part0001.00t"));
  for (const char* name : {"part0002", "part0003"}) {
    const ptest::Output spectra = ptest::ReadOutput((project_.procData() / (std::string(name) + ".00t")).string());
    EXPECT_EQ(spectra.data.size(), 16u) << name << ": a 32 ns window gives 16 frequencies";
  }
  EXPECT_TRUE(StatusShows("processing trace no: 2 of 2 traces"));
}

// The Walsh spectrum reports its traces as the other whole-profile steps do.
TEST_F(TraceStepDialogTest, WalshSpectrumReportsItsTraces) {
  // Traces 0.5 m apart from 10 m: the spectrum's axis is its coefficients'.
  const fs::path line = WriteLine("LINE", 64, 32, Decaying);
  ChangeHeader(line, [] {
    Profile.ProfileStart = 10;
    Profile.ProfileEnd = 41.5;
    SetProfileDirectionRange(10, 41.5);
  });
  Open(line, &TDataAnalysis::FKfilter1);
  Choose("2D-Walsh spectrum");
  Dialog().ProcessingLabelSpinEdit->setValue(1);
  Dialog().Start->click();
  // The coefficients have no time unit, and showing them asks for none.
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  EXPECT_TRUE(StatusShows("processing trace no: 50 of 64 traces"));

  const ptest::Output out = Processed("LINE", 1);
  ASSERT_EQ(out.data.size(), 64u);
  // The spectrum traces carry the synthetic headers of the spectra.
  for (int i = 1; i <= 64; i += 21) {
    const TTraceHeaderRecord& h = out.headers[size_t(i - 1)];
    EXPECT_EQ(h.TraceNumber, i);
    EXPECT_EQ(h.FieldRecordNumber, 1);
    EXPECT_EQ(h.EnsembleNumber, i);
    EXPECT_EQ(h.CMPNumber, i);
    EXPECT_EQ(h.ShotNumber, 1);
    EXPECT_EQ(h.ReceiverNumber, i);
    EXPECT_EQ(h.Distance, double(i - 1));
  }
  Files.HeaderFileName = HeaderFileNameFromDataName((project_.procData() / "LINE.01T").string());
  ReadParameterFile(1, 1, 0);
  EXPECT_EQ(Profile.ProfileStart, 0.0);
  EXPECT_EQ(Profile.ProfileEnd, 63.0);
}


// The trace-count steps of the 2D filter group, each chosen and started from
// the dialog over a small line: the traces and samples kept, the increments,
// the start-value message, the headers and markers of the output traces.
TEST_F(TraceStepDialogTest, CompressionStepsFromTheTwoDFilterMenu) {
  struct Case {
    const char* step;
    std::vector<const char*> values;  // Filter1Edit..
    int traces, samples;
    std::vector<std::vector<float>> out;
    std::vector<int32_t> markers;
    float dx, dt;
    bool message;
  };
  const Case cases[] = {
      {"compress", {"2", "2", "2", "1"}, 7, 9,
       {{201, 203, 205, 207}, {401, 403, 405, 407}, {601, 603, 605, 607}}, {0, 3, 0}, 1.0f, 2, false},
      {"compress", {"3", "1", "5", "1"}, 8, 1, {{101}, {401}, {701}}, {0, 3, 0}, 1.5f, 1, true},
      {"stack traces", {"3", "1"}, 10, 1, {{201}, {501}, {801}}, {3, 0, 0}, 1.5f, 1, false},
      {"subtract traces", {"1"}, 4, 1, {{-50}, {-50}}, {0, 3}, 1.0f, 1, false},
      {"expand", {"2", "2"}, 2, 2, {{101, 101.5f, 102, 102}, {151, 151.5f, 152, 152}, {201, 201.5f, 202, 202},
       {201, 201.5f, 202, 202}}, {0, 0, 0, 0}, 0.25f, 0.5f, false},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + c.values[0]);
    prompter_->clear();
    // A marker on trace 3 only; field record numbers give each trace's header away.
    const fs::path line = WriteLine("LINE", c.traces, c.samples, [](int t, int s) { return float(100 * t + s); },
                                    [](int t, TTraceRecordWithSamples& h) {
                                      h.Marker = int16_t(t == 3 ? 3 : 0);
                                      h.FieldRecordNumber = 10 * t;
                                    });
    TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::N2DFilter1);
    ASSERT_TRUE(oneD.isVisible());
    QRadioButton* step = oneD.Button(c.step);
    ASSERT_NE(step, nullptr);
    step->click();
    ASSERT_EQ(CurrentStep.CurStepName, c.step);
    for (size_t i = 0; i < c.values.size(); ++i) {
      oneD.FilterEdit[i + 1]->selectAll();
      QTest::keyClicks(oneD.FilterEdit[i + 1], c.values[i]);
    }
    oneD.ProcessingLabelSpinEdit->setValue(++label);
    oneD.Start->click();
    EXPECT_EQ(prompter_->sawText("start value > compress factor or <= 0 - start value has been set to 1"),
              c.message);
    const ptest::Output out = Processed("LINE", label);
    ASSERT_EQ(out.data.size(), c.out.size());
    for (size_t t = 0; t < c.out.size(); ++t) {
      EXPECT_EQ(out.data[t], c.out[t]) << t;
      EXPECT_EQ(out.traceNumbers[t], int32_t(t + 1));
      EXPECT_EQ(out.headers[t].Marker, c.markers[t]) << t;
    }
    EXPECT_FLOAT_EQ(out.traceIncrement, c.dx);
    EXPECT_FLOAT_EQ(out.timeIncrement, c.dt);
    EXPECT_EQ(out.history[0].Name(), c.step);
  }
}

// "speckle filter" with "use 3D-data": the filter runs on every time slice of
// the cube, and the slices go back to their own samples of their own traces.
// Every slice is flat, so a filter that keeps a flat picture shows where each
// value came from.
TEST_F(TraceStepDialogTest, SpeckleFilterOverTheTimeSlicesOfA3DFile) {
  // Two lines of four places; sample s of every trace holds 10 s.
  const auto lines = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t + 3) / 4; };
  Open(WriteLine("CUBE", 8, 6, [](int, int s) { return float(10 * s); }, lines), &TDataAnalysis::FKfilter1);
  TTraceInterpolationProcessing& d = Dialog();
  Choose("speckle filter");
  ASSERT_TRUE(d.TimeSliceCheckBox->isVisible());
  d.TimeSliceCheckBox->setChecked(true);
  d.ProcessingLabelSpinEdit->setValue(4);
  d.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output out = ptest::ReadOutput((project_.procData() / "CUBE.04T").string());
  ASSERT_EQ(out.data.size(), 8u);
  for (size_t t = 0; t < out.data.size(); ++t) {
    ASSERT_EQ(out.data[t].size(), 6u);
    for (size_t s = 0; s < 6; ++s) EXPECT_NEAR(out.data[t][s], 10.0f * float(s + 1), 1e-3) << t << "/" << s;
    EXPECT_EQ(out.headers[t].EnsembleNumber, int32_t(t / 4 + 1));
  }
  EXPECT_EQ(out.history[0].Name(), "speckle filter");
  EXPECT_TRUE(StatusShows("processing timeslice no: 6 of 6 slices"));
}


// "speckle filter" on a profile: the filter kind chosen in the dialog is the
// one that runs. "Box-lowpass" of 3 x 3 spreads a spike of 90 over its nine
// cells (10 each), and the energy balance brings them to 30.
TEST_F(TraceStepDialogTest, SpeckleFilterOfTheKindChosen) {
  Open(WriteLine("LINE", 5, 5, [](int t, int s) { return t == 3 && s == 3 ? 90.0f : 0.0f; }),
       &TDataAnalysis::FKfilter1);
  TTraceInterpolationProcessing& d = Dialog();
  Choose("speckle filter");
  ClickItem(d.SpeckleRadioGroup, "Box-lowpass");
  Type(1, "3");
  d.ProcessingLabelSpinEdit->setValue(1);
  d.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output out = Processed("LINE", 1);
  ASSERT_EQ(out.data.size(), 5u);
  for (int t = 1; t <= 5; ++t)
    for (int s = 1; s <= 5; ++s)
      EXPECT_NEAR(out.data[size_t(t - 1)][size_t(s - 1)], std::abs(t - 3) <= 1 && std::abs(s - 3) <= 1 ? 30.0f : 0.0f,
                  1e-4)
          << t << "/" << s;
  EXPECT_EQ(out.history[0].IntPar[0], 5);
}

// The constant-velocity steps of the Migration menu, started from the dialog:
// the rows typed reach the routine (samples after the end time keep the
// input), and the time-depth conversion with "const.velocity" turns the time
// axis into the depths down to where the last sample reaches.
TEST_F(TraceStepDialogTest, ConstantVelocityMigrationsFromTheMigrationMenu) {
  const fs::path line = WriteLine("LINE", 12, 40, Decaying);
  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::Migration1);
  ASSERT_TRUE(oneD.isVisible());
  const auto type = [&](int row, const char* text) {
    oneD.FilterEdit[size_t(row)]->selectAll();
    QTest::keyClicks(oneD.FilterEdit[size_t(row)], text);
  };
  int label = 0;
  for (const char* step : {"Kirchhoff migration", "diffraction stack", "fk migration (Stolt)"}) {
    SCOPED_TRACE(step);
    ASSERT_NE(oneD.Button(step), nullptr);
    oneD.Button(step)->click();
    type(1, "3");
    type(2, "0.1");
    type(3, "0");
    type(4, "20");
    oneD.ProcessingLabelSpinEdit->setValue(++label);
    oneD.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = Processed("LINE", label);
    ASSERT_EQ(out.data.size(), 12u);
    EXPECT_EQ(out.history[0].Name(), step);
    // The window ends at 20 ns (sample 21):
    // later samples are the input's.
    for (int t = 1; t <= 12; ++t)
      for (int s = 22; s <= 40; ++s) EXPECT_EQ(out.data[size_t(t - 1)][size_t(s - 1)], Decaying(t, s)) << t << "/" << s;
  }

  oneD.Button("timedepth conversion")->click();
  ASSERT_EQ(CurrentStep.CurStepName, "timedepth conversion");
  for (QRadioButton* b : oneD.TimeDepthConversionRadioBox->findChildren<QRadioButton*>())
    if (b->text() == "const.velocity") b->click();
  ASSERT_EQ(CurrentStep.CurStepParam3, 1);
  type(3, "0.1");
  oneD.ProcessingLabelSpinEdit->setValue(++label);
  oneD.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output depth = ptest::ReadOutput((project_.procData() / "LINE.04T").string());
  ASSERT_EQ(depth.data.size(), 12u);
  EXPECT_EQ(depth.timeUnit, "METER");
  EXPECT_FLOAT_EQ(depth.timeIncrement, 0.05f) << "39 samples of 1 ns at 0.1 m/ns reach 1.95 m";
  EXPECT_FLOAT_EQ(depth.history[0].Value[1], 1.95f);
}


// "diffraction stack" from the Migration menu over a point diffractor 10 ns
// below trace 6 (0.1 m/ns, traces 0.5 m apart, 1 ns samples from 0), summed
// over 5 traces: the output is the stack whose time t reads sample
// rnd(t / dt) + 1, the sample that lies at t, and so focuses at the apex time.
// Read as rnd(t / dt) alone, every sample would take the hyperbola of the
// sample after it.
TEST_F(TraceStepDialogTest, DiffractionStackReadsEveryTimeAtItsOwnSample) {
  constexpr int kTraces = 12, kSamples = 40, kApexTrace = 6;
  constexpr double kV = 0.1, kDx = 0.5, kApex = 10;
  const auto arrival = [&](int t) {
    const double x = (t - kApexTrace) * kDx;
    return int(std::nearbyint(2 * std::sqrt(kApex * kApex / 4 + x * x / (kV * kV))));
  };
  // 100 at the diffraction's time, its sample arrival + 1.
  const auto diffractor = [&](int t, int s) { return s == arrival(t) + 1 ? 100.0f : 0.0f; };
  // The stack over 5 traces of the window 0..39 ns, a time t at sample rnd(t) + Plus.
  const auto stack = [&](int Plus) {
    std::vector<std::vector<float>> out(kTraces, std::vector<float>(kSamples));
    const int i1 = std::max(0 + Plus, 1), i2 = std::min(39 + Plus, kSamples);
    for (int j = 1; j <= kTraces; ++j)
      for (int i = 1; i <= kSamples; ++i) {
        if (i < i1 || i > i2) {
          out[size_t(j - 1)][size_t(i - 1)] = diffractor(j, i);
          continue;
        }
        double sum = 0;
        int hits = 0;
        for (int k = std::max(j - 2, 1); k <= std::min(j + 2, kTraces); ++k) {
          const double x = std::abs(j - k) * kDx, tau = (i - 1) / 2.0;
          const int n = int(std::nearbyint(2 * std::sqrt(tau * tau + x * x / (kV * kV)))) + Plus;
          if (n < 1 || n > kSamples) continue;
          sum += diffractor(k, n);
          ++hits;
        }
        out[size_t(j - 1)][size_t(i - 1)] = float(2 * sum / std::max(hits, 2));
      }
    return out;
  };
  const auto sound = stack(1), literal = stack(0);
  ASSERT_NE(sound, literal);
  ASSERT_EQ(sound[kApexTrace - 1][size_t(kApex)], 200.0f) << "focused at 10 ns";

  const fs::path line = WriteLine("LINE", kTraces, kSamples, diffractor);
  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::Migration1);
  oneD.Button("diffraction stack")->click();
  ASSERT_EQ(CurrentStep.CurStepName, "diffraction stack");
  TypeRows(oneD, {"5", "0.1", "0", "39"});
  oneD.ProcessingLabelSpinEdit->setValue(1);
  oneD.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output out = Processed("LINE", 1);
  ASSERT_EQ(out.data.size(), size_t(kTraces));
  for (int t = 1; t <= kTraces; ++t)
    for (int s = 1; s <= kSamples; ++s)
      EXPECT_NEAR(out.data[size_t(t - 1)][size_t(s - 1)], sound[size_t(t - 1)][size_t(s - 1)], 1e-3) << t << "/" << s;
}

// "fk-antenna char." from the f-k menu: "show spect." writes the antenna's
// sensitivity as an f-k image (1000 on the wavenumber-Nyquist traces, 10 at
// 90 degrees); "divide data" writes a profile of the input's size.
TEST_F(TraceStepDialogTest, AntennaCharacteristicFromTheFKMenu) {
  Open(WriteLine("LINE", 32, 64, Decaying), &TDataAnalysis::FKfilter1);
  TTraceInterpolationProcessing& d = Dialog();
  Choose("fk-antenna char.");
  ASSERT_TRUE(d.FKAntennaCharactBox->isVisible());
  Type(1, "0.1");
  ClickItem(d.FKAntennaCharactGroupBox, "show spect.");
  d.ProcessingLabelSpinEdit->setValue(5);
  d.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output image = ptest::ReadOutput((project_.procData() / "LINE.05T").string());
  ASSERT_EQ(image.data.size(), 32u);
  ASSERT_EQ(image.samples, 32);
  EXPECT_NEAR(image.data[0][5], 1000, 1e-2);
  EXPECT_NEAR(image.data[31][5], 1000, 1e-2);
  EXPECT_NEAR(image.data[30][0], 10, 1e-3);
  EXPECT_EQ(image.history[0].IntPar[0], 0);

  ClickItem(d.FKAntennaCharactGroupBox, "divide data");
  d.ProcessingLabelSpinEdit->setValue(6);
  d.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output divided = ptest::ReadOutput((project_.procData() / "LINE.06T").string());
  ASSERT_EQ(divided.data.size(), 32u);
  EXPECT_EQ(divided.samples, 64);
  EXPECT_EQ(divided.history[0].IntPar[0], 2);
}


// The f-k filters of the f-k menu on a wave dipping one way, from "generate
// fk-spectrum" to Start: a notch over the half plane of the wave's
// wavenumbers takes the wave away, one over the other half keeps it; on the
// whole profile and on line parts of 16 traces.
TEST_F(TraceStepDialogTest, HalfPlaneFKFiltersOfTheWholeProfileAndOfLineParts) {
  const auto wave = [](int t, int s) { return float(100 * std::sin(2 * M_PI * (s - t) / 8.0)); };
  double input = 0;
  for (int t = 1; t <= 32; ++t)
    for (int s = 1; s <= 64; ++s) input += double(wave(t, s)) * wave(t, s);
  const fs::path line = WriteLine("LINE", 32, 64, wave);
  int label = 10;
  for (const char* step : {"fk filter", "fk filter-lineparts"}) {
    double kept[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      const char* half = side == 0 ? "neg. kx" : "pos. kx";
      SCOPED_TRACE(std::string(step) + " " + half);
      prompter_->clear();
      Open(line, &TDataAnalysis::FKfilter1);
      TTraceInterpolationProcessing& d = Dialog();
      Choose(step);
      if (std::string(step) == "fk filter-lineparts") Type(2, "16");
      d.GenerateSpectrum->click();
      ASSERT_TRUE(TraceDialog.FKSpectrumShown);
      ClickItem(d.FKSpectrumInput, half);
      ClickItem(d.FKSpectrumFilterRange, "notchfilter");
      d.ProcessingLabelSpinEdit->setValue(++label);
      d.Start->click();
      for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
      const ptest::Output out = Processed("LINE", label);
      ASSERT_EQ(out.data.size(), 32u);
      ASSERT_EQ(out.samples, 64);
      EXPECT_EQ(out.history[0].Name(), step);
      for (const auto& trace : out.data)
        for (float v : trace) kept[side] += double(v) * v;
      if (std::string(step) != "fk filter") continue;
      // The filtered spectrum is shown in the image window.
      TShowImageForm* shown = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* image = qobject_cast<TShowImageForm*>(w); image && image->isVisible() &&
                                                              image->windowTitle() == "filtered fk-section")
          shown = image;
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->ShowImageMode, 6);
      // The section's file named as it can be pasted: with this system's separator.
      EXPECT_EQ(shown->Label1->text().toStdString(), (project_.root() / "DUMMYFK.DAT").string() + " / traces: 32 / samples: 32");
      const QImage picture = shown->Image1->Picture();
      std::set<QRgb> colours;
      for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y));
      EXPECT_GT(colours.size(), 2u) << "the section drawn";
    }
    SCOPED_TRACE(step);
    EXPECT_LT(std::min(kept[0], kept[1]), 0.1 * input);
    EXPECT_GT(std::max(kept[0], kept[1]), 0.5 * input);
  }
}

// The cosine tapers of the zone border, "Hanning" and "Hanning **2", both
// weigh the band beside a straight edge of the zone by cos^2(pi d / 2) at
// distance d (in half-widths): on the 2D-Walsh spectrum, whose coefficients
// the filter multiplies by the weight and writes back to the spectrum file.
TEST_F(TraceStepDialogTest, CosineZoneTapersWeighTheBandByTheSquaredCosine) {
  const fs::path line = WriteLine("LINE", 16, 16, Decaying);
  const fs::path spectrumFile = project_.root() / "DUMMYFK.DAT";
  int label = 20;
  for (const char* taper : {"Hanning", "Hanning **2"}) {
    SCOPED_TRACE(taper);
    prompter_->clear();
    Open(line, &TDataAnalysis::FKfilter1);
    TTraceInterpolationProcessing& d = Dialog();
    Choose("2D-Walsh filter");
    d.GenerateSpectrum->click();
    // The coefficients have no time unit, and opening them asks for none.
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    ASSERT_TRUE(TraceDialog.FKSpectrumShown);
    const ptest::Output spectrum = ptest::ReadOutput(spectrumFile.string());
    ASSERT_EQ(spectrum.data.size(), 16u);
    ASSERT_EQ(spectrum.samples, 16);
    // Coefficients 3..12 both ways (traces and samples 4..13) pass.
    const std::pair<const char*, const char*> zone[] = {{"3", "3"}, {"12", "3"}, {"12", "12"}, {"3", "12"}};
    for (int r = 0; r < 4; ++r) {
      d.StringGrid1->item(r + 1, 1)->setText(zone[r].first);
      d.StringGrid1->item(r + 1, 2)->setText(zone[r].second);
    }
    ClickItem(d.FKSpectrumFilterRange, "bandpass");
    ClickItem(d.FKSpectrumTaper, taper);
    for (QLineEdit* width : {d.FKSpectrumTaperFEdit, d.FkSpectrumTaperkEdit}) {
      width->selectAll();
      QTest::keyClicks(width, "3");
    }
    d.ProcessingLabelSpinEdit->setValue(++label);
    d.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output masked = ptest::ReadOutput(spectrumFile.string());
    ASSERT_EQ(masked.data.size(), 16u);
    const auto weighed = [&](int trace, int sample) {
      const float s = spectrum.data[size_t(trace - 1)][size_t(sample - 1)];
      const float m = masked.data[size_t(trace - 1)][size_t(sample - 1)];
      return std::pair{s, m};
    };
    for (int d3 = 0; d3 <= 3; ++d3) {
      const double x = d3 / 3.0;
      const double weight = std::nearbyint(255 * 0.5 * (1 + std::cos(std::numbers::pi * x))) / 255;
      // Left of the left edge and right of the right edge, in the middle rows.
      for (const auto& [trace, sample] : {std::pair{4 - d3, 8}, std::pair{13 + d3, 9}}) {
        if (trace < 1 || trace > 16) continue;
        const auto [s, m] = weighed(trace, sample);
        EXPECT_NEAR(m, s * weight, 1e-4 * std::max(1.0f, std::fabs(s))) << trace << "/" << sample;
      }
    }
    const auto [inside, insideMasked] = weighed(8, 8);
    EXPECT_EQ(insideMasked, inside);
    EXPECT_EQ(weighed(1, 1).second, 0.0f);
  }
}

// "fk spectrum" of a 16-bit line holding a plane wave of 156.25 MHz (bin 10
// of 15.625 MHz) with no dip: the spectrum's peak lies on the wavenumber-0
// trace at the sample its frequency axis labels 156.25 MHz, and it holds the
// whole amplitude of the transform (above the 16-bit range) in a float layout.
TEST_F(TraceStepDialogTest, FKSpectrumOfASixteenBitLinePeaksAtTheWavesFrequencyUncut) {
  constexpr int kTraces = 16, kSamples = 64, kBin = 10;
  const auto wave = [](int, int s) {
    return float(std::nearbyint(3000 * std::cos(2 * std::numbers::pi * kBin * (s - 1) / kSamples)));
  };
  LineSpec recipe = HalfMetreLine(kTraces, kSamples, wave);
  recipe.formatCode = 2;
  const fs::path line = WriteRawLine(project_, "LINE", recipe);
  Open(line, &TDataAnalysis::FKfilter1);
  Choose("fk spectrum");
  const ptest::Output out = StartAndReadLine(Dialog(), 7);
  ASSERT_EQ(out.data.size(), size_t(kTraces));
  ASSERT_EQ(out.samples, kSamples / 2);
  EXPECT_TRUE(out.format == 1 || out.format == 3) << out.format;
  size_t peakTrace = 0, peakSample = 0;
  for (size_t t = 0; t < out.data.size(); ++t)
    for (size_t s = 0; s < out.data[t].size(); ++s)
      if (out.data[t][s] > out.data[peakTrace][peakSample]) {
        peakTrace = t;
        peakSample = s;
      }
  EXPECT_EQ(peakTrace, size_t(kTraces / 2)) << "wavenumber 0";
  const double df = 1000.0 / kSamples;
  EXPECT_NEAR(out.startTime + double(peakSample) * out.timeIncrement, kBin * df, 1e-3);
  // A spectrum starting at 0 would label the peak one frequency step low.
  EXPECT_NEAR(0 + double(peakSample) * df, (kBin - 1) * df, 1e-3);
  // The 2D transform scaled by 1/sqrt(traces x samples), at wavenumber 0.
  std::complex<double> sum = 0;
  for (int s = 1; s <= kSamples; ++s)
    sum += double(wave(1, s)) * std::polar(1.0, -2 * std::numbers::pi * kBin * (s - 1) / kSamples);
  const double expected = kTraces * std::abs(sum) / std::sqrt(double(kTraces) * kSamples);
  ASSERT_GT(expected, 32767);
  EXPECT_NEAR(out.data[peakTrace][peakSample], expected, 1e-4 * expected);
}

// "fk migration (Stolt)" over a time window migrates the samples of the typed
// times, both included, and keeps the input elsewhere: the window run equals
// the run over the whole trace on 10..20 ns (samples 11..21) and the input
// outside.
TEST_F(TraceStepDialogTest, StoltMigrationWindowCoversTheTypedTimes) {
  const fs::path line = WriteLine("LINE", 12, 40, Decaying);
  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::Migration1);
  ASSERT_NE(oneD.Button("fk migration (Stolt)"), nullptr);
  oneD.Button("fk migration (Stolt)")->click();
  const auto run = [&](const char* from, const char* to, int label) {
    TypeRows(oneD, {"1", "0.1", from, to});
    oneD.ProcessingLabelSpinEdit->setValue(label);
    oneD.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    return Processed("LINE", label);
  };
  const ptest::Output whole = run("0", "39", 1), window = run("10", "20", 2);
  ASSERT_EQ(whole.data.size(), 12u);
  ASSERT_EQ(window.data.size(), 12u);
  for (int t = 1; t <= 12; ++t)
    for (int s = 1; s <= 40; ++s) {
      const bool migrated = s >= 11 && s <= 21;
      EXPECT_EQ(window.data[size_t(t - 1)][size_t(s - 1)], migrated ? whole.data[size_t(t - 1)][size_t(s - 1)] : Decaying(t, s))
          << t << "/" << s;
    }
  // The whole-trace run migrates its last sample (39 ns) too.
  EXPECT_NE(whole.data[0][39], Decaying(1, 40));
}

// However the f-k zone mode ends, the line the spectrum was made of is line 1
// again, and the next "generate fk-spectrum" runs on it.
TEST_F(TraceStepDialogTest, ZoneModeEndsWithTheInputLineCurrentHoweverItEnds) {
  const fs::path line = WriteLine("LINE", 16, 32, Decaying);
  struct Ending {
    const char* name;
    const char* filter;
    std::function<void()> end;
  };
  const Ending endings[] = {
      {"closed by its frame", "fk filter", [this] { Dialog().close(); }},
      {"another group, then closed", "fk filter",
       [this] {
         Window().traceinterpolation1->trigger();
         Dialog().close();
       }},
      {"another step, then closed", "fk filter",
       [this] {
         Choose("fk spectrum");
         Dialog().close();
       }},
      {"Close of the Walsh filter", "2D-Walsh filter", [this] { Dialog().Exit->click(); }},
      {"another step of the Walsh filter", "2D-Walsh filter", [this] { Choose("2D-Walsh spectrum"); }},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    prompter_->clear();
    Open(line, &TDataAnalysis::FKfilter1);
    Choose(e.filter);
    Dialog().GenerateSpectrum->click();
    ASSERT_TRUE(TraceDialog.FKSpectrumShown);
    ASSERT_EQ(fs::path(FromStoredName(Files.DataFileNames[1])).filename(), "DUMMYFK.DAT");
    e.end();
    EXPECT_FALSE(TraceDialog.FKSpectrumShown);
    EXPECT_TRUE(fs::equivalent(FromStoredName(Files.DataFileNames[1]), line)) << Files.DataFileNames[1];
    EXPECT_NE(OpenTraceDialogStepKind(), TTwoDStepKind::EditPoints) << "no zone points taken";
    // The next spectrum is the line's.
    Window().FKfilter1->trigger();
    Choose("fk filter");
    Dialog().GenerateSpectrum->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    EXPECT_TRUE(TraceDialog.FKSpectrumShown);
    EXPECT_TRUE(fs::equivalent(FromStoredName(Files.SavedInputDataFileName), line));
    Dialog().close();
  }
}

constexpr double kDarkLineStart = 100, kDarkTraces[] = {125, 200};

float DarkAt125And200(int t, int s) {
  for (double d : kDarkTraces)
    if (t == int((d - kDarkLineStart) / 0.5) + 1) return -2048.0f;
  return float(10 * std::sin(0.3 * s));
}

fs::path TraceStepDialogTest::WriteDarkLine() {
  LineSpec line = HalfMetreLine(345, 32, DarkAt125And200);
  line.start = kDarkLineStart;
  line.adjust = EndsOnX;
  return WriteRawLine(project_, "LINE", line);
}

// "reset", "zoom" and a rectangle dragged over 120 .. 205 m of line 1: the
// two dark traces land where that window puts them, within a scroll step
// (the bar has 20 over the hidden 100 m).
void ExpectZoomShowsTheDraggedDistances(TDataAnalysis& w) {
  constexpr double kFrom = 120, kTo = 205;
  w.SpeedButton10->click();
  w.SpeedButton9->click();
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  DataToImagePixel(x0, y0, 1, kFrom, 4);
  DataToImagePixel(x1, y1, 1, kTo, 24);
  QWidget* image = w.Image[1];
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(x0, y0));
  QTest::mouseMove(image, QPoint(x1, y1));
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(x1, y1));
  ASSERT_GT(Plot.PlotXScale, 2.0f) << "zoomed";
  // The dark columns of a row in the middle of the data area: two runs.
  const QImage& picture = w.Image[1]->Picture;
  const int left = Slots.PlotMarginLeft, width = picture.width() - left - Slots.PlotMarginRight;
  const int row = Slots.PlotMarginTop + (picture.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom) / 2;
  const QRgb background = picture.pixel(left + width / 2, row);
  std::vector<std::vector<int>> runs;
  for (int x = left; x < left + width; ++x) {
    if (picture.pixel(x, row) == background) continue;
    if (runs.empty() || runs.back().back() != x - 1) runs.emplace_back();
    runs.back().push_back(x);
  }
  ASSERT_EQ(runs.size(), 2u) << "dark traces in the picture";
  for (size_t k = 0; k < 2; ++k) {
    const double middle = (runs[k].front() + runs[k].back()) / 2.0;
    EXPECT_NEAR(middle, left + (kDarkTraces[k] - kFrom) / (kTo - kFrom) * width, 5.0 / (kTo - kFrom) * width)
        << kDarkTraces[k];
  }
}

// The zoom by rectangle shows the dragged distances also once an f-k
// spectrum (its distance axis about 0) stood in line 1 and the line came
// back: after a filter run, and after the dialog was closed without one.
TEST_F(TraceStepDialogTest, ZoomRectangleAfterTheFKSpectrumShowsTheDraggedDistances) {
  const fs::path line = WriteDarkLine();
  struct Case {
    const char* what;
    bool spectrum, run;
  };
  const Case cases[] = {{"line as opened", false, false},
                        {"spectrum, filter run, Close", true, true},
                        {"spectrum, Close", true, false}};
  int label = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    Open(line, &TDataAnalysis::FKfilter1);
    TTraceInterpolationProcessing& d = Dialog();
    if (c.spectrum) {
      d.GenerateSpectrum->click();
      ASSERT_TRUE(TraceDialog.FKSpectrumShown);
      if (c.run) {
        ClickItem(d.FKSpectrumInput, "neg. kx");
        d.ProcessingLabelSpinEdit->setValue(++label);
        d.Start->click();
      }
    }
    d.Exit->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), line);
    ExpectZoomShowsTheDraggedDistances(Window());
  }
}

// The second line of another range made the primary one ("second line to
// primary") is zoomed where the rectangle was dragged over it.
TEST_F(TraceStepDialogTest, ZoomRectangleOverTheSecondLineMadePrimary) {
  const fs::path first = WriteLine("FIRST", 40, 32, Decaying);
  const fs::path line = WriteDarkLine();
  program_->MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& w = Window();
  chooser_->answers.push_back({first.string()});
  w.rohdata1->trigger();
  chooser_->answers.push_back({line.string()});
  w.rohdata2->trigger();
  w.SecondToPrimary->trigger();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), line);
  ExpectZoomShowsTheDraggedDistances(w);
}

// The smoothing filters of the 2D filter menu over three traces of eight
// samples, each set up by its controls and started: the running mean of 3,
// 6, 9 (2, 3 and 2 traces averaged), the mean taken from equal traces, the
// median across traces, the dilation of -1, 4, -6 with the "3*3 disk" and
// the zero sample widened to the neighbouring traces.
TEST_F(TraceStepDialogTest, SmoothingFiltersFromTheTwoDFilterMenu) {
  using Trace = std::vector<float>;
  const auto constant = [](float v) { return Trace(8, v); };
  struct Case {
    const char* step;
    std::function<float(int, int)> sample;
    std::vector<const char*> values;  // typed into the first rows
    const char* option;               // item of the step's radio group
    std::vector<Trace> out;
  };
  Trace withZero(8, 1.0f);
  withZero[3] = 0;
  const std::vector<Case> cases = {
      {"running average", [](int t, int) { return 3.0f * float(t); }, {"1"}, nullptr,
       {constant(4.5f), constant(6), constant(7.5f)}},
      {"subtracting average", [](int, int s) { return float(s); }, {"3"}, "mean1",
       {constant(0), constant(0), constant(0)}},
      {"median xy-filter", [](int t, int) { return t == 1 ? 1.0f : t == 2 ? 5.0f : 2.0f; }, {"3", "1"}, nullptr,
       {constant(5), constant(2), constant(5)}},
      {"dilation xy-filter", [](int t, int) { return t == 1 ? -1.0f : t == 2 ? 4.0f : -6.0f; }, {}, "3*3 disk",
       {constant(4), constant(-6), constant(-6)}},
      {"constrain borders", [](int t, int s) { return t == 2 && s == 4 ? 0.0f : 1.0f; }, {"1", "0"}, nullptr,
       {withZero, withZero, withZero}},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    prompter_->clear();
    const fs::path line = WriteLine("LINE", 3, 8, c.sample);
    TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::N2DFilter1);
    ASSERT_NE(oneD.Button(c.step), nullptr);
    oneD.Button(c.step)->click();
    ASSERT_EQ(CurrentStep.CurStepName, c.step);
    if (c.option) {
      bool found = false;
      for (TOptionRadioGroup* group : {oneD.RadioGroup1, oneD.DilationErosionFilterSize})
        for (int i = 0; group->isVisible() && i < group->ItemCount(); ++i)
          if (group->ItemText(i) == c.option) group->SetItemIndex(i), found = true;
      ASSERT_TRUE(found) << c.option;
    }
    TypeRows(oneD, c.values);
    oneD.ProcessingLabelSpinEdit->setValue(++label);
    oneD.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = Processed("LINE", label);
    ASSERT_EQ(out.data.size(), c.out.size());
    for (size_t t = 0; t < c.out.size(); ++t) EXPECT_EQ(out.data[t], c.out[t]) << t;
    EXPECT_EQ(out.history[0].Name(), c.step);
  }
}

// "deconvolution/shap." from the 1D filter menu, set up by its controls: the
// spiking filter of 10 ns turns a decaying wavelet (0.6^n from sample 10 + t)
// into a spike at its onset, a trace of zeros stays zeros, the run count is
// held within 1..99, and a lag not below the filter length is refused.
TEST_F(TraceStepDialogTest, DeconvolutionFromTheOneDFilterMenu) {
  const auto sample = [](int t, int s) {
    const int n = s - (10 + t);
    return t == 4 || n < 0 ? 0.0f : float(100 * std::pow(0.6, n));
  };
  const fs::path line = WriteLine("LINE", 4, 64, sample);
  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::N1DFilter1);
  ASSERT_NE(oneD.Button("deconvolution/shap."), nullptr);
  oneD.Button("deconvolution/shap.")->click();
  ASSERT_EQ(CurrentStep.CurStepName, "deconvolution/shap.");
  oneD.DekoRadioGroup->SetItemIndex(0);  // "0 lag spike"
  ASSERT_EQ(CurrentStep.CurStepParam1, 1);
  struct Case {
    const char* what;
    const char* lag;
    int runs, recordedRuns;
    const char* refusal;
  };
  int label = 0;
  for (const Case& c : {Case{"one run", "0", 1, 1, nullptr}, Case{"runs held below 100", "0", 100, 99, nullptr},
                        Case{"lag of the filter length", "10", 1, 1, "lag must be smaller than filterlength"}}) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    TypeRows(oneD, {"0", "63", "10", c.lag});
    oneD.DekoRuns->setValue(c.runs);
    oneD.ProcessingLabelSpinEdit->setValue(++label);
    oneD.Start->click();
    if (c.refusal) {
      const fs::path line = OutputFile("LINE", label);
      EXPECT_TRUE(prompter_->sawText(std::string("wrong input parameters - ") + c.refusal));
      EXPECT_FALSE(fs::exists(line) && fs::file_size(line) > 0);
      continue;
    }
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = Processed("LINE", label);
    ASSERT_EQ(out.data.size(), 4u);
    for (int t = 1; t <= 3; ++t) {
      const std::vector<float>& trace = out.data[size_t(t - 1)];
      double energy = 0;
      for (float v : trace) energy += double(v) * v;
      const auto peak = std::max_element(trace.begin(), trace.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
      EXPECT_EQ(peak - trace.begin() + 1, 10 + t) << t;
      EXPECT_GT(double(*peak) * *peak, 0.8 * energy) << t;
    }
    for (float v : out.data[3]) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(out.history[0].Name(), "deconvolution/shap.");
    EXPECT_EQ(out.history[0].IntPar[0], 1);
    EXPECT_EQ(out.history[0].IntPar[3], c.recordedRuns);
  }
}

// The band-passes, correlations and deconvolution of the 1D filter menu, each
// set up by its rows and started over three traces of a decaying wavelet
// (100 * 0.6^n from sample 10 + t, with a tone): the band-passes give what
// the recursive filter gives each input trace with the corners typed (MHz on
// a 1 ns trace), the autocorrelation is the scaling factor at lag 0, the
// deconvolution turns the wavelet into a spike of twice its onset at the
// onset, and the cross-correlation with trace 2 (kept in the output) peaks on
// trace 2 at its first sample with the trace's energy over sqrt(64) times the
// reference's mean |value|. Shaping a wavelet into itself with a filter of
// one sample (longer ones fit equally well at later delays, which rounding
// decides between) is a unit spike, so the step gives the traces times its
// scaling factor.
TEST_F(TraceStepDialogTest, KernelFiltersFromTheOneDFilterMenu) {
  const auto sample = [](int t, int s) {
    const int n = s - (10 + t);
    return (n < 0 ? 0.0f : float(100 * std::pow(0.6, n))) + (s <= 8 ? 0.0f : float(5 * std::sin(0.9 * s + t)));
  };
  const fs::path wavelet = WriteLine("WAVE", 1, 12, [](int, int s) { return s <= 4 ? float(s) : float(9 - s) / 2; });
  const fs::path line = WriteLine("LINE", 3, 64, sample);
  const ptest::Output in = ptest::ReadOutput(line.string());
  ASSERT_EQ(in.data.size(), 3u);
  const auto filtered = [&](bool timeVariant, double low1, double high1, double low2, double high2) {
    return [=, &in](const ptest::Output& out) {
      for (size_t t = 0; t < in.data.size(); ++t) {
        auto x = std::make_unique<FilterArray>(), y = std::make_unique<FilterArray>();
        x->fill(0);
        y->fill(0);
        std::copy(in.data[t].begin(), in.data[t].end(), x->begin() + 1);
        bool design = true;
        ButterworthBandpass(*x, *y, 64, timeVariant, design, 0.001, high2, low2, high1, low1);
        for (size_t s = 0; s < 64; ++s) EXPECT_NEAR(out.data[t][s], (*y)[s + 1], 1e-3) << t << " " << s;
      }
    };
  };
  struct Case {
    const char* step;
    std::vector<const char*> rows;
    std::function<void(const ptest::Output&)> check;
    bool keepReference = false;  // "keep ref.trace"
    bool wavelets = false;       // the desired and the input wavelet asked for
  };
  const Case cases[] = {
      {"bandpassbutterworth", {"100", "300"}, filtered(false, 100, 300, 0, 0)},
      {"filter/timedependent", {"50", "150", "200", "400"}, filtered(true, 50, 150, 200, 400)},
      {"autocorrelation", {"0", "63", "1000"},
       [](const ptest::Output& out) {
         for (const auto& trace : out.data) EXPECT_FLOAT_EQ(trace[0], 1000.0f);
       }},
      // A filter of one coefficient passes each sample, doubled, at its own
      // time: as sum_j x[i - j] f[j] it would come one sample late.
      {"deconvolution", {"0", "63", "0", "0"},
       [&](const ptest::Output& out) {
         for (size_t t = 0; t < 3; ++t) {
           std::vector<float> sound(64), late(64, 0.0f);
           for (size_t s = 0; s < 64; ++s) sound[s] = 2 * in.data[t][s];
           for (size_t s = 1; s < 64; ++s) late[s] = 2 * in.data[t][s - 1];
           EXPECT_NE(sound, late);
           for (size_t s = 0; s < 64; ++s) EXPECT_NEAR(out.data[t][s], sound[s], 1e-3) << t << " " << s;
         }
       }},
      {"deconvolution", {"0", "63", "5", "0"},
       [&](const ptest::Output& out) {
         for (int t = 1; t <= 3; ++t) {
           const std::vector<float>& trace = out.data[size_t(t - 1)];
           double energy = 0;
           for (float v : trace) energy += double(v) * v;
           const auto peak =
               std::max_element(trace.begin(), trace.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
           EXPECT_EQ(peak - trace.begin() + 1, 10 + t) << t;
           EXPECT_GT(double(*peak) * *peak, 0.8 * energy) << t;
           EXPECT_NEAR(*peak, 200.0f, 20.0f) << t;  // twice the wavelet's onset
         }
       }},
      {"crosscorrelation", {"0", "63", "2"},
       [&](const ptest::Output& out) {
         const std::vector<float>& reference = in.data[1];
         double energy = 0, meanAbs = 0;
         for (float v : reference) energy += double(v) * v, meanAbs += std::fabs(v) / 64.0;
         const std::vector<float>& trace = out.data[1];
         EXPECT_EQ(std::max_element(trace.begin(), trace.end()) - trace.begin(), 0);
         EXPECT_NEAR(trace[0], energy / (8 * meanAbs), 1e-3 * trace[0]);
       },
       true},
      {"shaping", {"0.5", "0", "2"},
       [&](const ptest::Output& out) {
         for (size_t t = 0; t < 3; ++t)
           for (size_t s = 0; s < 64; ++s) EXPECT_NEAR(out.data[t][s], 2 * in.data[t][s], 1e-3) << t << " " << s;
       },
       false, true},
  };
  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::N1DFilter1);
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    prompter_->clear();
    if (c.wavelets) chooser_->answers = {{wavelet.string()}, {wavelet.string()}};
    ASSERT_NE(oneD.Button(c.step), nullptr);
    oneD.Button(c.step)->click();
    ASSERT_EQ(CurrentStep.CurStepName, c.step);
    TypeRows(oneD, c.rows);
    if (c.keepReference) {
      ASSERT_TRUE(oneD.CrosscorrelationKeepCorTrace->isVisible());
      if (!oneD.CrosscorrelationKeepCorTrace->isChecked()) oneD.CrosscorrelationKeepCorTrace->click();
      ASSERT_EQ(CurrentStep.CurStepParam1, 1);
    }
    oneD.ProcessingLabelSpinEdit->setValue(++label);
    oneD.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = Processed("LINE", label);
    ASSERT_EQ(out.data.size(), 3u);
    EXPECT_EQ(out.history[0].Name(), c.step);
    c.check(out);
  }
}

// The complex-trace menu's steps over three traces of a tone of 62.5 MHz
// (four periods in 64 samples of 1 ns): the envelope and the continuous phase
// are what the attribute routine gives each input trace, the envelope never
// below |x|; the amplitude spectrum has the frequency increment 1000 / (64 ns)
// as its sample interval and the tone's amplitude at its frequency, sample 5.
TEST_F(TraceStepDialogTest, ComplexTraceStepsFromTheHilbertMenu) {
  const double pi = std::numbers::pi;
  const auto sample = [pi](int t, int s) { return float(100 * std::sin(2 * pi * 4 * (s - 1) / 64.0 + t)); };
  const fs::path line = WriteLine("LINE", 3, 64, sample);
  const ptest::Output in = ptest::ReadOutput(line.string());
  ASSERT_EQ(in.data.size(), 3u);
  const auto attribute = [&in](const char* name) {
    return [&in, name](const ptest::Output& out) {
      for (size_t t = 0; t < in.data.size(); ++t) {
        auto x = std::make_unique<FilterArray>(), y = std::make_unique<FilterArray>();
        x->fill(0);
        y->fill(0);
        std::copy(in.data[t].begin(), in.data[t].end(), x->begin() + 1);
        bool error = true;
        ComplexTraceAttributes(*x, *y, 64, error, name, 1000);
        ASSERT_FALSE(error);
        for (size_t s = 0; s < 64; ++s) {
          EXPECT_NEAR(out.data[t][s], (*y)[s + 1], 1e-3) << t << " " << s;
          if (std::string(name) == "envelope") EXPECT_GE(out.data[t][s], std::fabs(in.data[t][s]) - 1e-3f);
        }
      }
    };
  };
  struct Case {
    const char* step;
    std::vector<const char*> rows;
    std::function<void(const ptest::Output&)> check;
  };
  const Case cases[] = {
      {"envelope", {}, attribute("envelope")},
      {"instant.phase/cont.", {}, attribute("instant.phase/cont.")},
      {"trace-spectrum", {"0", "64", "0", "500"},
       [](const ptest::Output& out) {
         EXPECT_FLOAT_EQ(out.timeIncrement, 15.625f);
         for (const auto& trace : out.data) {
           ASSERT_GE(trace.size(), 6u);
           EXPECT_EQ(std::max_element(trace.begin(), trace.end()) - trace.begin(), 4);
           EXPECT_NEAR(trace[4], 100.0f, 0.01f);
           EXPECT_EQ(trace[0], 0.0f);  // the cleared zero-frequency pair
         }
       }},
  };
  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::HilbertSpectralAnalysis);
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    prompter_->clear();
    ASSERT_NE(oneD.Button(c.step), nullptr);
    oneD.Button(c.step)->click();
    ASSERT_EQ(CurrentStep.CurStepName, c.step);
    TypeRows(oneD, c.rows);
    oneD.ProcessingLabelSpinEdit->setValue(++label);
    oneD.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = Processed("LINE", label);
    ASSERT_EQ(out.data.size(), 3u);
    EXPECT_EQ(out.history[0].Name(), c.step);
    c.check(out);
  }
}

// The reordering steps of the trace-interpolation menu over four traces
// (sample s of trace t holds 100 t + s; ensembles 1, 1, 2, 2; distances 5, 1,
// 3, 1): each set up by its controls and started, its output read back as
// the input traces it took, in order.
TEST_F(TraceStepDialogTest, ReorderingStepsFromTheTraceInterpolationMenu) {
  const fs::path line = WriteLine("LINE", 4, 6, [](int t, int s) { return float(100 * t + s); },
                                  [](int t, TTraceRecordWithSamples& h) {
                                    h.EnsembleNumber = t <= 2 ? 1 : 2;
                                    h.Distance = t == 1 ? 5 : t == 3 ? 3 : 1;
                                  });
  struct Case {
    const char* step;
    std::vector<const char*> values;  // typed into the first rows
    std::vector<int> sources;         // input trace of each output trace
    std::vector<int> ensembles;       // empty: those of the sources
  };
  int label = 0;
  for (const Case& c : {Case{"XFlipProfile", {}, {4, 3, 2, 1}, {}},
                        Case{"XFlip-3DFile", {"0.6"}, {1, 2, 4, 3}, {}},  // mode 1: even lines only
                        Case{"resort-traceheader", {}, {2, 4, 3, 1}, {}},
                        Case{"resort-group", {"2", "2"}, {1, 3, 2, 4}, {1, 1, 2, 2}}}) {
    SCOPED_TRACE(c.step);
    prompter_->clear();
    Open(line, &TDataAnalysis::traceinterpolation1);
    TTraceInterpolationProcessing& d = Dialog();
    Choose(c.step);
    for (size_t row = 1; row <= c.values.size(); ++row) Type(int(row), c.values[row - 1]);
    d.ProcessingLabelSpinEdit->setValue(++label);
    d.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = Processed("LINE", label);
    ASSERT_EQ(out.data.size(), c.sources.size());
    for (size_t k = 0; k < c.sources.size(); ++k) {
      EXPECT_EQ(out.data[k][0], float(100 * c.sources[k] + 1)) << k;
      const int ensemble = c.ensembles.empty() ? (c.sources[k] <= 2 ? 1 : 2) : c.ensembles[k];
      EXPECT_EQ(out.headers[k].EnsembleNumber, ensemble) << k;
    }
    EXPECT_EQ(out.history[0].Name(), c.step);
  }

  // "XY-Exchange": sample k of input trace i becomes sample i of output trace k.
  prompter_->clear();
  Open(line, &TDataAnalysis::traceinterpolation1);
  Choose("XY-Exchange");
  Dialog().ProcessingLabelSpinEdit->setValue(++label);
  Dialog().Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output out = Processed("LINE", label);
  ASSERT_EQ(out.data.size(), 6u);
  ASSERT_EQ(out.samples, 4);
  for (int k = 1; k <= 6; ++k)
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(out.data[size_t(k - 1)][size_t(i - 1)], float(100 * i + k));
  EXPECT_FLOAT_EQ(out.traceIncrement, 1.0f) << "the former time increment";
  EXPECT_FLOAT_EQ(out.timeIncrement, 0.5f) << "the former trace increment";
}

// "dispersion curve" from the f-k menu over a wave of 93.75 MHz (the 13th
// frequency of 128 samples of 1 ns) running along the line at 0.2 m/ns: the
// phase-velocity image (0.1..0.4 m/ns) and the slowness image (2.5..10 ns/m)
// both peak on the trace of that frequency at sample 6, 0.2 m/ns or 5 ns/m.
TEST_F(TraceStepDialogTest, DispersionCurvesFromTheFKMenu) {
  const auto wave = [](int t, int s) {
    return float(100 * std::sin(2 * M_PI * 0.09375 * ((s - 1) - (t - 1) * 0.5 / 0.2)));
  };
  Open(WriteLine("LINE", 64, 128, wave), &TDataAnalysis::FKfilter1);
  TTraceInterpolationProcessing& d = Dialog();
  Choose("dispersion curve");
  Type(1, "0.1");
  Type(2, "0.4");
  Type(3, "0.02");
  Type(4, "200");
  int label = 0;
  for (bool slowness : {false, true}) {
    SCOPED_TRACE(slowness ? "slownesses" : "phase velocities");
    prompter_->clear();
    if (d.DispersionCurveSlowness->isChecked() != slowness) d.DispersionCurveSlowness->click();
    ASSERT_EQ(CurrentStep.CurStepParam5, slowness ? 1 : 0);
    d.ProcessingLabelSpinEdit->setValue(++label);
    d.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = Processed("LINE", label);
    ASSERT_EQ(out.data.size(), 27u) << "0..200 MHz in steps of 7.8125 MHz";
    ASSERT_EQ(out.samples, 16);
    EXPECT_NEAR(out.startTime, slowness ? 2.5 : 0.1, 1e-5);
    EXPECT_NEAR(out.timeIncrement, slowness ? 0.5f : 0.02f, 1e-6);
    EXPECT_EQ(out.history[0].Name(), "dispersion curve");
    const std::vector<float>& at = out.data[12];
    EXPECT_EQ(std::max_element(at.begin(), at.end()) - at.begin() + 1, 6);
  }
}

// "dispersion curve" on a line whose header gives no nominal frequency: the
// step estimates it from the zero crossings of the line (a wave of 93.75 MHz)
// and presets the maximum frequency to three times that, again when chosen
// after another step.
TEST_F(TraceStepDialogTest, DispersionCurveEstimatesAMissingNominalFrequency) {
  const auto wave = [](int t, int s) {
    return float(100 * std::sin(2 * M_PI * 0.09375 * ((s - 1) - (t - 1) * 0.5 / 0.2)));
  };
  lineNominalFrequency_ = 0;
  Open(WriteLine("LINE", 16, 128, wave), &TDataAnalysis::FKfilter1);
  TTraceInterpolationProcessing& d = Dialog();
  ASSERT_EQ(Profile.NominalFrequency, 0);
  for (const char* other : {"", "fk spectrum"}) {
    SCOPED_TRACE(*other ? "after another step" : "first choice");
    if (*other) Choose(other);
    Choose("dispersion curve");
    EXPECT_NEAR(CurrentStep.CurStepValue4, 3 * 93.75f, 3 * 2.0f);
    EXPECT_NEAR(d.FilterEdit[4]->text().toDouble(), CurrentStep.CurStepValue4, 0.01);
    EXPECT_FLOAT_EQ(CurrentStep.CurStepValue1, 0.02f);
    EXPECT_FLOAT_EQ(CurrentStep.CurStepValue2, 0.3f);
    EXPECT_FLOAT_EQ(CurrentStep.CurStepValue3, 0.001f);
  }
}

// "prestack migration" from the Migration menu over a multi-offset survey
// (shots every 5 m, receivers every metre over 0..40 m) of a diffractor at
// 20 m, 4 m deep in 0.2 m/ns: the time migration gathers it on the output
// trace at 20 m (traces 0.5 m apart, as the input's) and the sample of its
// two-way time, 40 ns.
TEST_F(TraceStepDialogTest, PrestackTimeMigrationFromTheMigrationMenu) {
  const fs::path line = WriteSurvey("SURVEY", 40, 5, 128);
  TOneDProcessing& oneD = OpenPrestackMigration(line);
  oneD.PrestackMigrationTraveltimes->SetItemIndex(0);  // "const.velocity"
  oneD.PrestackMigrationType->SetItemIndex(1);         // "time migration"
  oneD.PrestackMigrationOffset->SetItemIndex(2);       // "offset 1 and 2"
  TypeRows(oneD, {"12", "0.2", "0", "100"});
  oneD.ProcessingLabelSpinEdit->setValue(8);
  oneD.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output out = ptest::ReadOutput((project_.procData() / "SURVEY.08T").string());
  ASSERT_EQ(out.data.size(), 81u) << "output traces at the input's trace increment over 0..40 m";
  EXPECT_FLOAT_EQ(out.traceIncrement, 0.5f);
  size_t bestTrace = 0, bestSample = 0;
  float best = -1;
  for (size_t t = 0; t < out.data.size(); ++t)
    for (size_t s = 0; s < out.data[t].size(); ++s)
      if (std::fabs(out.data[t][s]) > best) best = std::fabs(out.data[t][s]), bestTrace = t + 1, bestSample = s + 1;
  EXPECT_EQ(bestTrace, 41u);
  EXPECT_EQ(bestSample, 41u);
  EXPECT_EQ(out.history[0].Name(), "prestack migration");
}


// "prestack migration" over a model list of two layers (0.1 m/ns down to
// 1 m, 0.2 m/ns below), depth sections to 5 m over 0..10 m: "2D-velocity"
// leaves the field it migrates with in the project directory itself, average
// velocities on the output's depth
// axis; the curved-ray methods write interval velocities on the square grid
// of the output trace spacing (0.5 m) and report their ray tracing for every
// source ("curved ray slow") or every second one ("curved ray fast").
TEST_F(TraceStepDialogTest, PrestackVelocityFieldOfEachTravelTimeMethod) {
  const fs::path line = WriteSurvey("SURVEY", 10, 5, 64);
  {
    std::ofstream model(project_.rawData() / "M1.VEL", std::ios::binary);
    model << "layers\r\nMETER\r\n0 0\r\n0 0.1\r\n1 0.1\r\n1 0.2\r\n100 0.2\r\n";
    std::ofstream list(project_.rawData() / "SURVEY.2DM", std::ios::binary);
    list << "1\r\nM1.VEL\r\n";
  }
  TOneDProcessing& oneD = OpenPrestackMigration(line);
  for (QRadioButton* b : oneD.RadioGroup1->findChildren<QRadioButton*>())
    if (b->text() == "CMP-analysis") b->click();
  ASSERT_EQ(CurrentStep.CurStepParam2, 0);
  TypeRows(oneD, {"5", "0.2", "0", "100"});
  struct Case {
    const char* method;
    int index, samples;
    float increment;
    int depthThreeMetres;  // the sample of 3 m
    bool everySource;
  };
  int label = 0;
  for (const Case& c : {Case{"2D-velocity", 1, 64, 5.0f / 63, 39, false}, Case{"curved ray slow", 3, 11, 0.5f, 7, true},
                        Case{"curved ray fast", 2, 11, 0.5f, 7, false}}) {
    SCOPED_TRACE(c.method);
    fs::remove(project_.root() / "VELOC0001.DAT");
    prompter_->clear();
    oneD.PrestackMigrationTraveltimes->SetItemIndex(c.index);
    ASSERT_EQ(CurrentStep.CurStepParam1, c.index);
    oneD.ProcessingLabelSpinEdit->setValue(++label);
    chooser_->answers.push_back({(project_.rawData() / "SURVEY.2DM").string()});
    ScopedRecordingProgress progress;
    std::vector<std::string> reported;
    progress->atPoint = [&](int) {
      const std::string last = progress->lines.empty() ? std::string() : progress->lines.back();
      if (last.rfind("performing raytracing", 0) == 0) reported.push_back(last);
    };
    oneD.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = Processed("SURVEY", label);
    ASSERT_EQ(out.data.size(), 21u);
    EXPECT_EQ(out.timeUnit, "METER");

    ASSERT_TRUE(fs::exists(project_.root() / "VELOC0001.DAT"));
    const ptest::Output field = ptest::ReadOutput((project_.root() / "VELOC0001.DAT").string());
    ASSERT_EQ(field.data.size(), 21u);
    ASSERT_EQ(field.samples, c.samples);
    EXPECT_FLOAT_EQ(field.timeIncrement, c.increment);
    EXPECT_NEAR(field.data[10][0], 0.1f, 1e-6);
    const float atThreeMetres = field.data[10][size_t(c.depthThreeMetres - 1)];
    if (c.index == 1) {
      EXPECT_GT(atThreeMetres, 0.11f) << "the mean down to 3 m";
      EXPECT_LT(atThreeMetres, 0.19f) << "the mean down to 3 m";
    } else {
      EXPECT_NEAR(atThreeMetres, 0.2f, 1e-6) << "the lower layer itself";
    }

    std::vector<std::string> expected;
    for (int k = c.everySource ? 1 : 2; c.index >= 2 && k <= 21; k += c.everySource ? 1 : 2)
      expected.push_back("performing raytracing for trace no: " + std::to_string(k) + " of 21 traces");
    EXPECT_EQ(reported, expected);
  }
}

// "curved ray fast" over "rasterfile mean": the prestack migration cuts the
// chosen raster into VELOC0001.DAT of the project directory, on the square
// grid of the output traces (0.5 m over 0..10 m and 0..5 m); the raster
// ROHDATA/VELOC0001.DAT that the other velocity steps take stays as it was.
TEST_F(TraceStepDialogTest, PrestackRasterLiesInTheProjectDirectory) {
  const fs::path line = WriteSurvey("SURVEY", 10, 5, 64);
  // A depth raster of 0.15 m/ns, 0.5 m by 0.5 m over 0..10 m and 0..10 m.
  const fs::path chosen = WriteLine("VRASTER", 21, 21, [](int, int) { return 0.15f; });
  ChangeHeader(chosen, [] {
    Profile.TimeIncrement = 0.5f;
    Profile.TimeDimension = "METER";
    Profile.VelocityUnit = "m/ns";
  });
  const fs::path earlier = WriteLine("VELOC0001", 4, 8, [](int t, int s) { return float(t + s); });
  const auto bytes = [](const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const fs::path earlierHeader = HeaderFileNameFromDataName(earlier.string());
  const std::string earlierData = bytes(earlier), earlierParameters = bytes(earlierHeader);

  TOneDProcessing& oneD = OpenPrestackMigration(line);
  ClickItem(oneD.RadioGroup1, "rasterfile mean");
  ASSERT_EQ(CurrentStep.CurStepParam2, 2);
  ClickItem(oneD.PrestackMigrationTraveltimes, "curved ray fast");
  TypeRows(oneD, {"5", "0.2", "0", "100"});
  oneD.ProcessingLabelSpinEdit->setValue(1);
  chooser_->answers.push_back({chosen.string()});
  // The chosen raster is shown first, in a window that waits to be closed.
  QString shown;
  AnswerNextModalWindow([&shown](QWidget* Modal) {
    shown = Modal->windowTitle();
    Modal->close();
    return true;
  });
  oneD.Start->click();
  EXPECT_EQ(shown, "2D-velocity file");
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_EQ(Processed("SURVEY", 1).data.size(), 21u);

  EXPECT_TRUE(bytes(earlier) == earlierData) << "ROHDATA's raster rewritten";
  EXPECT_TRUE(bytes(earlierHeader) == earlierParameters) << "ROHDATA's raster header rewritten";
  const fs::path field = project_.root() / "VELOC0001.DAT";
  ASSERT_TRUE(fs::exists(field));
  EXPECT_TRUE(fs::exists(HeaderFileNameFromDataName(field.string())));
  const ptest::Output cut = ptest::ReadOutput(field.string());
  ASSERT_EQ(cut.data.size(), 21u);
  ASSERT_EQ(cut.samples, 11);
  EXPECT_FLOAT_EQ(cut.timeIncrement, 0.5f);
  for (const auto& trace : cut.data)
    for (float v : trace) EXPECT_NEAR(v, 0.15f, 1e-6);
}

// "curved ray fast" under the receivers' altitudes from the trace headers,
// rising 0.15 m per metre over 0..10 m: choosing the step again keeps the
// topography its box shows, and the velocity field gets 1.5 m / 0.5 m = 3
// rows above the 11 depth rows, each column moved down by its surface's
// distance below the highest point.
TEST_F(TraceStepDialogTest, PrestackTopographyFromTheHeadersAsTheBoxShowsIt) {
  const fs::path line = WriteSurvey("SURVEY", 10, 5, 64, 0.15);
  {
    std::ofstream model(project_.rawData() / "M1.VEL", std::ios::binary);
    model << "layers\r\nMETER\r\n0 0\r\n0 0.1\r\n1 0.1\r\n1 0.2\r\n100 0.2\r\n";
    std::ofstream list(project_.rawData() / "SURVEY.2DM", std::ios::binary);
    list << "1\r\nM1.VEL\r\n";
  }
  TOneDProcessing& oneD = OpenPrestackMigration(line);
  ClickItem(oneD.RadioGroup1, "CMP-analysis");
  ClickItem(oneD.PrestackMigrationTraveltimes, "curved ray fast");
  ClickItem(oneD.PrestackMigrationTopography, "altitudes/header");
  oneD.Button("prestack migration")->click();
  ASSERT_EQ(oneD.PrestackMigrationTopography->ItemIndex(), 3) << "the box the user ticked";
  TypeRows(oneD, {"5", "0.2", "0", "100"});
  oneD.ProcessingLabelSpinEdit->setValue(1);
  chooser_->answers.push_back({(project_.rawData() / "SURVEY.2DM").string()});
  oneD.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_EQ(Processed("SURVEY", 1).data.size(), 21u);

  const ptest::Output field = ptest::ReadOutput((project_.root() / "VELOC0001.DAT").string());
  ASSERT_EQ(field.data.size(), 21u);
  ASSERT_EQ(field.samples, 11 + 3);
  // The first row of the lower layer: column 21 (x = 10 m) holds the highest
  // point and stays; the column at x lies (10 - x) x 0.15 m lower, moved
  // down by trunc(that / 0.5 m) rows.
  const auto firstFast = [&](size_t column) {
    const std::vector<float>& v = field.data[column];
    return size_t(std::find_if(v.begin(), v.end(), [](float x) { return x > 0.15f; }) - v.begin());
  };
  const size_t top = firstFast(20);
  ASSERT_LT(top, 6u);
  for (size_t k = 0; k < 21; ++k) {
    const double x = 0.5 * double(k), below = (10 - x) * 0.15;
    EXPECT_EQ(firstFast(k), top + size_t(std::trunc(below / 0.5 + 1e-9))) << "column at " << x << " m";
  }
}

// The memory check of the curved-ray tables: where the free memory cannot hold
// them, "curved ray fast" keeps them in the scratch file DUMMYFILE.TIM, gone
// after the run, and images as from memory; above 80 % of the total memory it
// asks, and No ends the step with nothing written.
TEST_F(TraceStepDialogTest, CurvedRayTablesOnASmallMachine) {
  const fs::path line = WriteSurvey("SURVEY", 10, 5, 64);
  TOneDProcessing& oneD = OpenPrestackMigration(line);
  {
    std::ofstream model(project_.rawData() / "M1.VEL", std::ios::binary);
    model << "constant\r\nMETER\r\n0 0\r\n0 0.2\r\n100 0.2\r\n";
    std::ofstream list(project_.rawData() / "SURVEY.2DM", std::ios::binary);
    list << "1\r\nM1.VEL\r\n";
  }
  for (QRadioButton* b : oneD.RadioGroup1->findChildren<QRadioButton*>())
    if (b->text() == "CMP-analysis") b->click();
  ASSERT_EQ(CurrentStep.CurStepParam2, 0);
  oneD.PrestackMigrationTraveltimes->SetItemIndex(2);  // "curved ray fast"
  TypeRows(oneD, {"5", "0.2", "0", "100"});
  // (22 positions)^2 x 12 rows x 8 bytes.
  const std::string question =
      "needed memory of 0 Mbyte exceeds 80 % of physical memory - do you want to proceed nevertheless?";
  struct Case {
    const char* machine;
    uint64_t total, available;
    bool scratch, asked;
  };
  std::vector<std::vector<float>> inMemory;
  int label = 0;
  for (const Case& c : {Case{"large", 16ull << 30, 8ull << 30, false, false},
                        Case{"little free memory", 16ull << 30, 46463, true, false},
                        Case{"little memory", 58079, 8ull << 30, false, true}}) {
    SCOPED_TRACE(c.machine);
    ScopedFakeSystemInfo machine;
    machine->total = c.total;
    machine->available = c.available;
    bool scratchSeen = false;
    ScopedRecordingProgress progress;
    progress->atPoint = [&](int) { scratchSeen = scratchSeen || fs::exists(project_.root() / "DUMMYFILE.TIM"); };
    prompter_->clear();
    prompter_->answers = {PromptAnswer::No};
    oneD.ProcessingLabelSpinEdit->setValue(++label);
    chooser_->answers.push_back({(project_.rawData() / "SURVEY.2DM").string()});
    oneD.Start->click();
    EXPECT_EQ(prompter_->sawText(question), c.asked);
    EXPECT_EQ(scratchSeen, c.scratch);
    EXPECT_FALSE(fs::exists(project_.root() / "DUMMYFILE.TIM"));
    const fs::path output = OutputFile("SURVEY", label);
    if (c.asked) {
      EXPECT_TRUE(OneDDialog.FilterStepError);
      EXPECT_FALSE(fs::exists(output) && fs::file_size(output) > 0);
      continue;
    }
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = ptest::ReadOutput(output.string());
    ASSERT_EQ(out.data.size(), 21u);
    if (inMemory.empty())
      inMemory = out.data;
    else
      EXPECT_EQ(out.data, inMemory);
  }
}

// "diffraction 2D-veloc" from the Migration menu over a model list of one
// constant 0.1 m/ns model: the same stack as "diffraction stack" at 0.1 m/ns.
TEST_F(TraceStepDialogTest, DiffractionStackOverAConstantModelEqualsTheConstantVelocityStack) {
  const fs::path line = WriteLine("LINE", 12, 60, Decaying);
  {
    std::ofstream model(project_.rawData() / "M1.VEL", std::ios::binary);
    model << "constant\r\nMETER\r\n0 0\r\n0 0.1\r\n100 0.1\r\n";
    std::ofstream list(project_.rawData() / "LINE.2DM", std::ios::binary);
    list << "1\r\nM1.VEL\r\n";
  }
  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::Migration1);
  const auto type = [&](int row, const char* text) {
    oneD.FilterEdit[size_t(row)]->selectAll();
    QTest::keyClicks(oneD.FilterEdit[size_t(row)], text);
  };
  oneD.Button("diffraction stack")->click();
  type(1, "5");
  type(2, "0.1");
  type(3, "0");
  type(4, "50");
  oneD.ProcessingLabelSpinEdit->setValue(1);
  oneD.Start->click();
  oneD.Button("diffraction 2D-veloc")->click();
  ASSERT_EQ(CurrentStep.CurStepName, "diffraction 2D-veloc");
  for (QRadioButton* b : oneD.RadioGroup1->findChildren<QRadioButton*>())
    if (b->text() == "CMP-analysis") b->click();
  ASSERT_EQ(CurrentStep.CurStepParam2, 0);
  type(1, "5");
  type(3, "0");
  type(4, "50");
  oneD.ProcessingLabelSpinEdit->setValue(2);
  chooser_->answers.push_back({(project_.rawData() / "LINE.2DM").string()});
  oneD.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output constant = ptest::ReadOutput((project_.procData() / "LINE.01T").string());
  const ptest::Output model = ptest::ReadOutput((project_.procData() / "LINE.02T").string());
  ASSERT_EQ(constant.data.size(), 12u);
  ASSERT_EQ(model.data.size(), 12u);
  EXPECT_EQ(model.history[0].Name(), "diffraction 2D-veloc");
  for (size_t t = 0; t < 12; ++t)
    for (size_t s = 0; s < 60; ++s) EXPECT_NEAR(model.data[t][s], constant.data[t][s], 1e-3) << t << "/" << s;
}


// A velocity file chosen as the velocity of "diffraction 2D-veloc" is shown in
// the image window with the colour scale stored in its own header: two layers
// 0.02 m/ns apart, stored around their mean with a steep scale, show in two
// colours, where the line's scale (1 around 0) would paint both alike.
TEST_F(TraceStepDialogTest, ChosenVelocityFileIsShownWithItsOwnColourScale) {
  const fs::path line = WriteLine("LINE", 12, 60, Decaying);
  Plot.AmplitudeZeroLevel = 0.11f;
  Plot.PlotScale = 32000;
  const fs::path velocity = WriteLine("VELO", 12, 60, [](int, int s) { return s < 30 ? 0.1f : 0.12f; });
  Plot.AmplitudeZeroLevel = 0;
  Plot.PlotScale = 1;
  Plot.PlotTraceNormalize = false;
  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::Migration1);
  oneD.Button("diffraction 2D-veloc")->click();
  ASSERT_EQ(CurrentStep.CurStepName, "diffraction 2D-veloc");
  for (QRadioButton* b : oneD.RadioGroup1->findChildren<QRadioButton*>())
    if (b->text() == "rasterfile mean") b->click();
  ASSERT_EQ(CurrentStep.CurStepParam2, 2);
  Plot.PlotTraceNormalize = false;
  chooser_->answers.push_back({velocity.string()});
  oneD.Start->click();
  TShowImageForm& image = ProgramImageWindow();
  EXPECT_EQ(image.windowTitle(), "2D-velocity file");
  const QImage picture = image.Image1->Picture();
  ASSERT_FALSE(picture.isNull());
  const int x = Slots.PlotMarginLeft + (picture.width() - Slots.PlotMarginLeft - Slots.PlotMarginRight) / 2;
  const int top = Slots.PlotMarginTop, h = picture.height() - top;
  EXPECT_NE(picture.pixel(x, top + h / 4) & 0xFFFFFF, picture.pixel(x, top + 3 * h / 4) & 0xFFFFFF);
  // The line's own scale is back for the 2D window.
  EXPECT_EQ(Plot.PlotScale, 1);
  EXPECT_EQ(Plot.AmplitudeZeroLevel, 0);
  image.close();
}

// "3D-diffraction stack" from the Migration menu with a summation area below
// one trace increment: the full area and the cross ("sum over x-y", the own
// trace twice) both give twice the input inside the time window and the
// input outside it. A time read at sample rnd(t / dt), without the + 1 of the
// sample that lies at it, would give twice the sample before.
TEST_F(TraceStepDialogTest, ThreeDDiffractionStackOfASinglePoint) {
  const fs::path line = WriteLine("CUBE", 12, 40, Decaying, [](int t, TTraceRecordWithSamples& h) {
    h.EnsembleNumber = (t + 3) / 4;
  });
  ChangeHeader(line, [] { Profile.LineIncrement = 0.5f; });

  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::Migration1);
  const auto type = [&](int row, const char* text) {
    oneD.FilterEdit[size_t(row)]->selectAll();
    QTest::keyClicks(oneD.FilterEdit[size_t(row)], text);
  };
  int label = 0;
  for (const char* shape : {"3D-hyperb.", "sum over x-y"}) {
    SCOPED_TRACE(shape);
    oneD.Button("3D-diffraction stack")->click();
    for (QRadioButton* b : oneD.RadioGroup1->findChildren<QRadioButton*>())
      if (b->text() == shape) b->click();
    ASSERT_EQ(CurrentStep.CurStepParam1, label);
    type(1, "0.1");
    type(2, "0.1");
    type(3, "0");
    type(4, "20");
    oneD.ProcessingLabelSpinEdit->setValue(++label);
    oneD.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    const ptest::Output out = Processed("CUBE", label);
    ASSERT_EQ(out.data.size(), 12u);
    for (int t = 1; t <= 12; ++t)
      for (int s = 1; s <= 40; ++s) {
        const float sound = (s <= 21 ? 2 : 1) * Decaying(t, s);
        EXPECT_NEAR(out.data[size_t(t - 1)][size_t(s - 1)], sound, 1e-3) << t << "/" << s;
        if (s >= 2 && s <= 20) EXPECT_GT(std::fabs(2 * Decaying(t, s - 1) - sound), 1e-2) << t << "/" << s;
      }
  }
}

// "3D-diffraction stack" on a 3D file without a line distance: the warning
// says the trace increment is taken, and the file's own header holds it
// from then on (a second run says nothing), as the output's does.
TEST_F(TraceStepDialogTest, ThreeDDiffractionStackWritesTheTraceIncrementAsLineDistance) {
  const fs::path line = WriteLine("NODIST", 12, 40, Decaying, [](int t, TTraceRecordWithSamples& h) {
    h.EnsembleNumber = (t + 3) / 4;
  });
  // The line increment, a float64 of the header file (the 18th of its reals from 492).
  const auto lineIncrement = [](const fs::path& Header) { return vtest::HeaderReal(Header, 492 + 8 * 17); };
  const fs::path header = HeaderFileNameFromDataName(line.string());
  ASSERT_EQ(lineIncrement(header), 0);
  const auto bytes = [](const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::vector<char> before = bytes(header);

  TOneDProcessing& oneD = OpenOneD(line, &TDataAnalysis::Migration1);
  for (int label = 1; label <= 2; ++label) {
    SCOPED_TRACE(label == 1 ? "first run" : "second run");
    prompter_->clear();
    oneD.Button("3D-diffraction stack")->click();
    TypeRows(oneD, {"1", "0.1", "0", "20"});
    oneD.ProcessingLabelSpinEdit->setValue(label);
    oneD.Start->click();
    if (label == 1) {
      ASSERT_EQ(prompter_->shown.size(), 1u);
      EXPECT_EQ(prompter_->shown.front().text, "attention - profile increment = 0 - was set to traceincrement");
    } else {
      for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    }
    EXPECT_EQ(lineIncrement(header), 0.5);
    // Nothing else of the file's header changes.
    std::vector<char> after = bytes(header);
    ASSERT_EQ(after.size(), before.size());
    std::fill(before.begin() + 628, before.begin() + 636, 0);
    std::fill(after.begin() + 628, after.begin() + 636, 0);
    EXPECT_TRUE(after == before);
    EXPECT_EQ(lineIncrement(HeaderFileNameFromDataName(OutputFile("NODIST", label).string())), 0.5);
    EXPECT_EQ(Processed("NODIST", label).data.size(), 12u);
  }
}

// Hands the chosen line to a start that asks for its profiles, and cancels
// the question for the edit table of a flow step, noting then which windows
// the run has locked.
class LockWatchingChooser : public FileChooser {
 public:
  std::string line;
  std::function<void()> atStepFile;
  int asked = 0;
  FileDialogResult choose(FileDialogKind, const FileDialogRequest& request) override {
    if (request.Title == "choose the datafiles to be processed") return {true, {line}, 1};
    if (request.Filter == "reverse polarity(reverse.*)|reverse.*") {
      ++asked;
      atStepFile();
    }
    return {};
  }
};

// A start from the sequence window locks the module windows while the flow
// is prepared and run (the modelling window only for the current line), the
// smooth zoom of the 2D window ends when the run plots, and all are usable
// again afterwards.
TEST_F(TraceStepDialogTest, SequenceStartsLockTheModuleWindows) {
  TTraceInterpolationProcessing& d = Open(WriteLine("LINE", 6, 32, Decaying), &TDataAnalysis::EditTraces);
  TVorlenWin& main = program_->MainWindow();
  main.modelling1->trigger();
  main.CMPvelocityanalysis1->trigger();
  main.N3Ddatainterpretation1->trigger();
  SatellitesOf(Window()).WiggleWindow1->trigger();
  QWidget* wiggle = SatellitesOf(Window()).WiggleWindowForm;
  ASSERT_NE(ModellingFormInstance(), nullptr);
  ASSERT_NE(VorNmoForm(), nullptr);
  ASSERT_NE(Vor3DAnalysis(), nullptr);
  ASSERT_NE(wiggle, nullptr);

  Choose("reverse polarity");
  d.SequenceProcessingCheck->click();
  TSequenceProcessing& sequence = program_->SequenceDialog();
  ASSERT_TRUE(sequence.isVisible());
  EXPECT_EQ(sequence.windowTitle(), "SequenceProcessing");
  sequence.AddFilter->click();
  ASSERT_EQ(CurrentStep.ProcessingFlow[0].Name(), "reverse polarity");

  const std::vector<std::pair<const char*, QWidget*>> locked = {
      {"2D window", &Window()},       {"1D dialog", &program_->FilterStepDialog()},
      {"2D dialog", &d},              {"CMP window", VorNmoForm()},
      {"3D window", Vor3DAnalysis()}, {"wiggle window", wiggle}};
  LockWatchingChooser chooser;
  chooser.line = Files.DataFileNames[1];
  FileChooser* previous = SetFileChooser(&chooser);
  struct Case {
    const char* start;
    QPushButton* TSequenceProcessing::*button;
    bool modellingLocked;
  } cases[] = {{"current line", &TSequenceProcessing::StartActualLine, true},
               {"several lines", &TSequenceProcessing::StartSeveralLines, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Window().SmoothZoom1->trigger();
    ASSERT_TRUE(Window().TrackBar1->isEnabled());
    sequence.PlotProcData->setChecked(true);
    chooser.asked = 0;
    chooser.atStepFile = [&] {
      for (const auto& [name, w] : locked) EXPECT_FALSE(w->isEnabled()) << name;
      EXPECT_EQ(ModellingFormInstance()->isEnabled(), !c.modellingLocked);
      EXPECT_FALSE(Window().TrackBar1->isEnabled()) << "the smooth zoom goes on";
    };
    (sequence.*c.button)->click();
    EXPECT_EQ(chooser.asked, 1);
    for (const auto& [name, w] : locked) EXPECT_TRUE(w->isEnabled()) << name;
    EXPECT_TRUE(ModellingFormInstance()->isEnabled());
  }
  SetFileChooser(previous);
}

// "correct picked phase" over a line with more picks than the edit table
// holds: every trace moves by its own pick. The picks alternate between 2 and
// 3 ns, each trace's spike lying at its pick; a table thinned to every other
// pick would leave the odd traces where they were. The output is a sample
// longer than the input: the 2D window, locked while the run handles events
// at its count lines, leaves that length alone (every record is whole).
TEST_F(TraceStepDialogTest, PickedPhaseReadsEveryPickOfALongLine) {
  constexpr int kTraces = 33000;
  const auto sample = [](int t, int s) { return s == (t % 2 ? 3 : 4) ? 100.0f : 0.0f; };
  Open(WriteLine("LINE", kTraces, 8, sample), &TDataAnalysis::StaticCorrectionmuting1);
  TPickList list;
  for (int t = 1; t <= kTraces; ++t) {
    TPickRecord r;
    r.Distance = 0.5 * (t - 1);
    r.Time = t % 2 ? 2 : 3;
    r.TraceNumber = t;
    list.Picks.push_back(r);
  }
  fs::create_directories(project_.root() / "LINEDATA");
  bool failed = true;
  SavePickFile(kTraces, list, failed, "LINE");
  ASSERT_FALSE(failed);

  Choose("correct picked phase");
  Dialog().ProcessingLabelSpinEdit->setValue(4);
  Dialog().Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const ptest::Output out = ptest::ReadOutput((project_.procData() / "LINE.04T").string());
  ASSERT_EQ(out.data.size(), size_t(kTraces));
  EXPECT_EQ(out.samples, 9) << "8 samples, picks from 2 to 3 ns";
  EXPECT_EQ(fs::file_size(project_.procData() / "LINE.04T"), uintmax_t(kTraces) * uintmax_t(TraceRecordSizeFor(3, 9)));
  EXPECT_DOUBLE_EQ(out.startTime, -3);
  int moved = 0;
  for (int t = 1; t <= kTraces; ++t) {
    const std::vector<float>& y = out.data[size_t(t - 1)];
    const int spike = int(std::find(y.begin(), y.end(), 100.0f) - y.begin()) + 1;
    if (spike != 4 && ++moved <= 5) ADD_FAILURE() << "trace " << t << ": spike at sample " << spike;
  }
  EXPECT_EQ(moved, 0);
}

}  // namespace
