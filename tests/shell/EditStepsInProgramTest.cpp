// Steps of the 2D processing step dialog that combine the line with other
// files, edit its traces or its time axis, run as a user runs them: the 2D
// window's Processing menu, the step's button and options, "Load" and Start,
// and the processed file read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QFocusEvent>
#include <QListWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/PlotOptionsDialog.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "processing/OneDProcessingControls.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "shell/TraceStepFixture.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class EditStepsInProgramTest : public TraceStepProgramTest {
 protected:
  // ROHDATA/<Name>.DAT: 1 ns samples from 0, traces 0.5 m apart from Start.
  fs::path WriteLine(const std::string& Name, int Traces, int Samples, vtest::SampleGenerator Sample,
                     double Start = 0, float SourceReceiver = 1, vtest::HeaderFiller Header = {},
                     int32_t MarkerMode = 0) {
    LineSpec line = HalfMetreLine(Traces, Samples, std::move(Sample), std::move(Header));
    line.start = Start;
    line.nominalFrequency = 100;
    line.adjust = [&] {
      // The header keeps the line's start and end as x coordinates.
      EndsOnX();
      Profile.SourceReceiverDistance = SourceReceiver;
      Profile.MarkerMode = MarkerMode;
    };
    return WriteRawLine(project_, Name, line);
  }
  // Every sample of trace t of a line is Base + t.
  static vtest::SampleGenerator Level(float Base) {
    return [Base](int t, int) { return Base + float(t); };
  }

  // Start with processing label Label; the output read back.
  ptest::Output Run(const char* Base, int Label) {
    Dialog().ProcessingLabelSpinEdit->setValue(Label);
    Dialog().Start->click();
    return ptest::ReadOutput(OutputFile(Base, Label).string());
  }
  void ExpectNoMessage() {
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
  }
  static bool Recorded(const ptest::Output& Out, const std::string& Step) {
    for (const auto& entry : Out.history)
      if (entry.Name() == Step) return true;
    return false;
  }
  // The first sample of every trace of Out.
  static std::vector<float> Levels(const ptest::Output& Out) {
    std::vector<float> v;
    for (const auto& trace : Out.data) v.push_back(trace.empty() ? -1 : trace[0]);
    return v;
  }
};

// "merge files": the lines chosen with "Load" beside the primary line, inline
// (trace by trace) and attached along the line with the gap between them
// filled with zero traces.
TEST_F(EditStepsInProgramTest, MergedLinesFromTheChosenFiles) {
  const fs::path line = WriteLine("LINE", 4, 8, Level(100));
  const fs::path beside = WriteLine("LINEB", 4, 8, Level(200));
  const fs::path further = WriteLine("LINEC", 2, 8, Level(300), 4.0);
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::EditTraces);
  Choose("merge files");
  ASSERT_TRUE(d.LoadSecondLine->isVisible());

  ClickItem(d.MergeProfileGroupBox, "merge inline");
  EXPECT_EQ(CurrentStep.CurStepParam1, 1);
  chooser_->answers.push_back({beside.string()});
  d.LoadSecondLine->click();
  ASSERT_FALSE(chooser_->asked.empty());
  EXPECT_EQ(chooser_->asked.back().request.Title, "multi files choice");
  EXPECT_EQ(chooser_->asked.back().request.Filter, "data(*.??t)|*.??t");
  EXPECT_EQ(d.SecondFileNameLabel->text(), "1 files loaded");
  ptest::Output out = Run("LINE", 1);
  ExpectNoMessage();
  EXPECT_EQ(Levels(out), (std::vector<float>{101, 201, 102, 202, 103, 203, 104, 204}));
  EXPECT_FLOAT_EQ(out.traceIncrement, 0.25f);
  EXPECT_TRUE(Recorded(out, "merge files"));

  // Attached: LINEC starts 2.5 m after the primary's last trace.
  ClickItem(d.MergeProfileGroupBox, "attach profiles");
  EXPECT_EQ(CurrentStep.CurStepParam1, 0);
  chooser_->answers.push_back({further.string()});
  d.LoadSecondLine->click();
  out = Run("LINE", 2);
  ExpectNoMessage();
  EXPECT_EQ(Levels(out), (std::vector<float>{101, 102, 103, 104, 0, 0, 0, 0, 301, 302}));
  EXPECT_FLOAT_EQ(out.traceIncrement, 0.5f);
}

// "attach profiles" of profiles that overlap: the profile started later
// supplies the positions it spans (of profiles starting together, the one
// chosen first), each position is written once, and output trace k lies
// where the header puts it, at the start plus k - 1 trace increments.
TEST_F(EditStepsInProgramTest, AttachedProfilesThatOverlapWriteEachPositionOnce) {
  // Every trace carries its own position in its header and its file and
  // number in its samples (100 * file + trace).
  const auto write = [&](const std::string& Name, int Traces, double Start, float Base) {
    return WriteLine(Name, Traces, 8, Level(Base), Start, 1,
                     [Start](int t, TTraceRecordWithSamples& h) { h.Distance = Start + 0.5 * (t - 1); });
  };
  const struct Case {
    const char* what;
    std::vector<fs::path> lines;  // the primary first
    std::vector<float> levels;
  } cases[] = {
      // 0 .. 1.5 m, then 1 .. 3 m: the second supplies 1 m on.
      {"behind the primary",
       {write("PRIMA", 4, 0, 100), write("LATER", 5, 1.0, 200)},
       {101, 102, 201, 202, 203, 204, 205}},
      // All three from 0 m, 4, 6 and 8 traces long: each supplies what the
      // ones before it do not reach.
      {"all from the same start",
       {write("SAMEA", 4, 0, 100), write("SAMEB", 6, 0, 200), write("SAMEC", 8, 0, 300)},
       {101, 102, 103, 104, 205, 206, 307, 308}},
      // 0 .. 3.5 m around 1 .. 2 m: the inner one supplies its part only.
      {"one inside the other",
       {write("OUTER", 8, 0, 100), write("INNER", 3, 1.0, 200)},
       {101, 102, 201, 202, 203, 106, 107, 108}},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTraceInterpolationProcessing& d = Open(c.lines[0], &TDataAnalysis::EditTraces);
    Choose("merge files");
    ClickItem(d.MergeProfileGroupBox, "attach profiles");
    chooser_->answers.push_back({});
    for (size_t k = 1; k < c.lines.size(); ++k) chooser_->answers.back().push_back(c.lines[k].string());
    d.LoadSecondLine->click();
    const std::string base = c.lines[0].stem().string();
    const ptest::Output out = Run(base.c_str(), ++label);
    ExpectNoMessage();
    EXPECT_EQ(Levels(out), c.levels);
    ASSERT_EQ(out.headers.size(), c.levels.size());
    for (size_t k = 0; k < out.headers.size(); ++k)
      EXPECT_DOUBLE_EQ(out.headers[k].Distance, 0.5 * double(k)) << "output trace " << k + 1;
    // The header's start and end: the first and the last position written.
    const ProfileState kept = Profile;
    Files.HeaderFileName = HeaderFileNameFromDataName(OutputFile(base, label).string());
    ReadParameterFile(1, 1, 0);
    EXPECT_EQ(Profile.ProfileStart, 0);
    EXPECT_DOUBLE_EQ(Profile.ProfileEnd, 0.5 * double(c.levels.size() - 1));
    Profile = kept;
  }
}

// "merge in timedir.": "automatic" finds the channel files by the primary's
// name (LINE0, LINE1, LINE2) and "Load" asks for none; every output trace
// holds the channels one behind the other, channel 0 first.
TEST_F(EditStepsInProgramTest, ChannelsMergedInTimeDirection) {
  const fs::path line = WriteLine("LINE0", 3, 4, Level(100));
  WriteLine("LINE1", 3, 4, Level(200));
  WriteLine("LINE2", 3, 4, Level(300));
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::EditTraces);
  Choose("merge in timedir.");
  ClickItem(d.MergeTimeDirGroupBox, "automatic");
  EXPECT_EQ(CurrentStep.CurStepParam1, 0);
  const size_t asked = chooser_->asked.size();
  d.LoadSecondLine->click();
  EXPECT_EQ(chooser_->asked.size(), asked) << "no file dialog";
  const ptest::Output out = Run("LINE0", 1);
  ExpectNoMessage();
  ASSERT_EQ(out.traces, 3);
  EXPECT_EQ(out.samples, 12);
  ASSERT_EQ(out.data.size(), 3u);
  EXPECT_EQ(out.data[1], (std::vector<float>{102, 102, 102, 102, 202, 202, 202, 202, 302, 302, 302, 302}));
  EXPECT_TRUE(Recorded(out, "merge in timedir."));

  // "manual choice": the chosen files after the primary, in name order.
  ClickItem(d.MergeTimeDirGroupBox, "manual choice");
  chooser_->answers.push_back({(project_.rawData() / "LINE2.DAT").string()});
  d.LoadSecondLine->click();
  EXPECT_EQ(d.SecondFileNameLabel->text(), "1 files loaded");
  const ptest::Output two = Run("LINE0", 2);
  ExpectNoMessage();
  ASSERT_EQ(two.data.size(), 3u);
  EXPECT_EQ(two.data[0], (std::vector<float>{101, 101, 101, 101, 301, 301, 301, 301}));
}

// "combine files f.CMP" with "zero offset lines": one gather per position,
// the primary's trace first, each trace with its line's offset.
TEST_F(EditStepsInProgramTest, ZeroOffsetLinesCombinedIntoGathers) {
  const fs::path line = WriteLine("LINE", 3, 4, Level(100), 2.0, 1.0f);
  const fs::path wide = WriteLine("LINEW", 3, 4, Level(200), 2.0, 3.0f);
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::EditTraces);
  Choose("combine files f.CMP");
  ClickItem(d.CMPCombineButtonBox, "zero offset lines");
  chooser_->answers.push_back({wide.string()});
  d.LoadSecondLine->click();
  const ptest::Output out = Run("LINE", 1);
  ExpectNoMessage();
  EXPECT_EQ(Levels(out), (std::vector<float>{101, 201, 102, 202, 103, 203}));
  ASSERT_EQ(out.headers.size(), 6u);
  for (size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const TTraceHeaderRecord& h = out.headers[k];
    const double shot = 2.0 + 0.5 * double(k / 2);
    const double receiver = shot + (k % 2 ? 3.0 : 1.0);
    EXPECT_EQ(h.EnsembleNumber, int32_t(k % 2 + 1));
    EXPECT_DOUBLE_EQ(h.ShotX, shot);
    EXPECT_DOUBLE_EQ(h.ReceiverX, receiver);
    EXPECT_DOUBLE_EQ(h.CMPX, 0.5 * (shot + receiver));
  }
}

// "mix profile" takes the one second line chosen with "Load".
TEST_F(EditStepsInProgramTest, SecondLineMixedIn) {
  const fs::path line = WriteLine("LINE", 4, 4, Level(100));
  const fs::path second = WriteLine("SECOND", 4, 4, Level(10));
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::EditTraces);
  Choose("mix profile");
  ClickItem(d.MixProfileGroupBox, "subtract");
  EXPECT_EQ(CurrentStep.CurStepParam1, 1);
  chooser_->answers.push_back({second.string()});
  d.LoadSecondLine->click();
  EXPECT_EQ(chooser_->asked.back().request.Title, "single file choice");
  EXPECT_EQ(d.SecondFileNameLabel->text(), "SECOND.DAT");
  EXPECT_EQ(FromStoredName(Files.SecondHeaderFileName), project_.rawData() / "SECOND.PAR");
  ptest::Output out = Run("LINE", 1);
  ExpectNoMessage();
  EXPECT_EQ(Levels(out), (std::vector<float>{90, 90, 90, 90}));
}

// "batch save" of the marker panel: one ".mar" file per chosen profile in the
// project folder, its header markers with the typed marker increment; the
// line in the window stays the input.
TEST_F(EditStepsInProgramTest, MarkerFilesWrittenForEveryChosenProfile) {
  std::vector<fs::path> lines;
  for (int k = 1; k <= 3; ++k) {
    // Header markers at traces k + 1 and k + 7.
    const auto markers = [k](int t, TTraceRecordWithSamples& h) { h.Marker = int16_t(t == k + 1 || t == k + 7 ? 1 : 0); };
    lines.push_back(WriteLine("LINE" + std::to_string(k), 12, 8, Level(0), 0, 1, markers, 1));
  }
  TTraceInterpolationProcessing& d = Open(lines[0], &TDataAnalysis::traceinterpolation1);
  Choose("markerinterpol");
  ASSERT_TRUE(d.BatchSaveMarkerFile->isVisible());
  Type(2, "2.5");
  chooser_->answers.push_back({lines[1].string(), lines[2].string(), lines[0].string()});
  d.BatchSaveMarkerFile->click();
  ExpectNoMessage();
  EXPECT_EQ(chooser_->asked.back().request.Title, "multi files choice");
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    std::ifstream in(project_.root() / ("LINE" + std::to_string(k) + ".mar"), std::ios::binary);
    ASSERT_TRUE(in);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, std::to_string(k + 1) + "  2.50000000000000E+0000\r\n" + std::to_string(k + 7) +
                        "  2.50000000000000E+0000\r\n");
  }
  EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), lines[0]);
  EXPECT_EQ(Profile.NumberOfTraces, 12);
}

// "read marker" with "comment marker", for both steps that read markers: a
// header marker of code 103 is the third line of the project's comment file,
// written beside its row number in a column widened to 105 pixels so that it
// can be read, and the grid widened with it. A profile of 60 traces at
// 0.05 m with markers 1 / 103 / 1 at traces 10 / 30 / 50.
TEST_F(EditStepsInProgramTest, ReadMarkerShowsTheCommentOfACommentMarkerInAWideColumn) {
  // The comment file is in Windows-1252 (0xFC is \u00FC).
  std::ofstream(project_.root() / "COMMENT.FIL", std::ios::binary)
      << "gps\r\nbridge\r\nKiesschicht \xFC" "ber Ton\r\n";
  LineSpec recipe = HalfMetreLine(60, 8, Level(0), [](int t, TTraceRecordWithSamples& h) {
    h.Marker = int16_t(t == 30 ? 103 : t == 10 || t == 50 ? 1 : 0);
  });
  recipe.traceIncrement = 0.05f;
  recipe.adjust = [] {
    EndsOnX();
    Profile.MarkerMode = 1;
  };
  TTraceInterpolationProcessing& d = Open(WriteRawLine(project_, "LINE", recipe), &TDataAnalysis::traceinterpolation1);
  for (const char* step : {"markerinterpol", "split file"}) {
    SCOPED_TRACE(step);
    Choose(step);
    QTableWidget* grid = d.StringGrid1;
    const int narrowGrid = grid->minimumWidth();
    const int narrowColumn = grid->columnWidth(0);
    ASSERT_EQ(narrowColumn, 35);
    ASSERT_TRUE(d.ReadMarker->isEnabled());
    if (!d.CommentMarker->isChecked()) d.CommentMarker->click();
    if (d.FirstTraceMarker->isChecked()) d.FirstTraceMarker->click();
    if (d.LastTraceMarker->isChecked()) d.LastTraceMarker->click();
    d.ReadMarker->click();
    ExpectNoMessage();
    ASSERT_GE(grid->rowCount(), 4);
    const std::pair<const char*, const char*> rows[] = {
        {"1", "10"}, {"2 Kiesschicht \u00FC" "ber Ton", "30"}, {"3", "50"}};
    for (int r = 1; r <= 3; ++r) {
      EXPECT_EQ(grid->item(r, 0)->text().toStdString(), rows[r - 1].first) << r;
      EXPECT_EQ(grid->item(r, 1)->text().toStdString(), rows[r - 1].second) << r;
    }
    EXPECT_EQ(grid->columnWidth(0), 105);
    EXPECT_EQ(grid->minimumWidth() - narrowGrid, 105 - narrowColumn);
    // The table keeps the comment's code for the rows the step reads again.
    EXPECT_EQ(EditValueTable.EditValueTraceNumbers[2], 30);
    EXPECT_EQ(EditValueTable.EditValuePositions[2], 103);
  }
  // Rows read otherwise name no comment: "read ensembles" of a line of one
  // ensemble gives its first and last trace.
  ASSERT_EQ(d.GetFactorsFor3DFile->text(), "read ensembles");
  d.GetFactorsFor3DFile->click();
  ExpectNoMessage();
  QTableWidget* grid = d.StringGrid1;
  ASSERT_GE(grid->rowCount(), 3);
  EXPECT_EQ(grid->item(1, 1)->text().toStdString(), "1");
  EXPECT_EQ(grid->item(2, 1)->text().toStdString(), "60");
  EXPECT_EQ(grid->item(2, 0)->text().toStdString(), "2");
}

// A raw line and a processed label of it share one marker file: one
// question names both; Yes writes the later one's markers apart, No writes
// no marker file.
TEST_F(EditStepsInProgramTest, MarkerFilesOfOneBaseNameAreWrittenApartOrNotAtAll) {
  const auto markersAt = [](int first) {
    return [first](int t, TTraceRecordWithSamples& h) { h.Marker = int16_t(t == first || t == first + 6 ? 1 : 0); };
  };
  const fs::path raw = WriteLine("LINE", 12, 8, Level(0), 0, 1, markersAt(2), 1);
  LineSpec recipe = HalfMetreLine(12, 8, Level(0), markersAt(3));
  recipe.adjust = [] { Profile.MarkerMode = 1; };
  const fs::path processed = WriteLineAt(project_.procData() / "LINE.01T", recipe);
  TTraceInterpolationProcessing& d = Open(raw, &TDataAnalysis::traceinterpolation1);
  Choose("markerinterpol");
  Type(2, "2.5");
  const std::string question = "these files would be written under one name:\n" + raw.string() + ", " +
                               processed.string() + " -> " + (project_.root() / "LINE.mar").string() +
                               "\n\nYes: the later ones are written as\n" + processed.string() + " -> " +
                               (project_.root() / "LINE_01T.mar").string() + "\nNo: the run is not started";
  for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    SCOPED_TRACE(answer == PromptAnswer::Yes ? "yes" : "no");
    prompter_->answers = {answer};
    chooser_->answers.push_back({raw.string(), processed.string()});
    d.BatchSaveMarkerFile->click();
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].text, question);
    prompter_->clear();
    EXPECT_EQ(fs::exists(project_.root() / "LINE.mar"), answer == PromptAnswer::Yes);
  }
  for (const auto& [file, first] : {std::pair{"LINE.mar", 2}, {"LINE_01T.mar", 3}}) {
    SCOPED_TRACE(file);
    std::ifstream in(project_.root() / file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, std::to_string(first) + "  2.50000000000000E+0000\r\n" + std::to_string(first + 6) +
                        "  2.50000000000000E+0000\r\n");
  }
}

// The time-axis steps with their options: "time cut" to the typed length,
// "move starttime" by the typed time with "manual input", "muting" above
// and below the curve typed into the grid.
TEST_F(EditStepsInProgramTest, TimeAxisStepsFollowTheirOptions) {
  const fs::path line = WriteLine("LINE", 4, 8, Level(100));
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::StaticCorrectionmuting1);

  Choose("time cut");
  EXPECT_EQ(d.FilterEdit[1]->text(), "8");
  Type(1, "4");
  ptest::Output out = Run("LINE", 1);
  ExpectNoMessage();
  EXPECT_EQ(out.samples, 5);
  ASSERT_EQ(out.data.size(), 4u);
  EXPECT_EQ(out.data[0], (std::vector<float>(5, 101)));

  Choose("move starttime");
  EXPECT_FALSE(d.FilterEdit[1]->isEnabled()) << "the header's start time";
  ClickItem(d.MoveStartTimeGroupBox, "manual input");
  ASSERT_TRUE(d.FilterEdit[1]->isEnabled());
  Type(1, "3");
  out = Run("LINE", 2);
  ExpectNoMessage();
  EXPECT_EQ(out.samples, 11);
  ASSERT_EQ(out.data.size(), 4u);
  EXPECT_EQ(out.data[1], (std::vector<float>{0, 0, 0, 102, 102, 102, 102, 102, 102, 102, 102}));

  // A flat curve at 4 ns over the whole line.
  Choose("muting");
  TypeCell(1, 1, "0");
  TypeCell(1, 2, "4");
  TypeCell(2, 1, "1.5");
  TypeCell(2, 2, "4");
  d.MuteAbove->click();
  out = Run("LINE", 3);
  ExpectNoMessage();
  ASSERT_EQ(out.data.size(), 4u);
  EXPECT_EQ(out.data[2].front(), 0) << "muted above the curve";
  EXPECT_EQ(out.data[2].back(), 103);
  d.MuteBelow->click();
  out = Run("LINE", 4);
  ExpectNoMessage();
  ASSERT_EQ(out.data.size(), 4u);
  EXPECT_EQ(out.data[2].front(), 103);
  EXPECT_EQ(out.data[2].back(), 0) << "muted below the curve";
}

// The distance range of the gain steps: with "all traces" unticked only the
// traces from "1. trace" to "last trace" are gained, the others pass as read.
TEST_F(EditStepsInProgramTest, GainLimitedToTheDistanceRange) {
  const fs::path line = WriteLine("LINE", 5, 8, [](int t, int s) { return float(t * (s % 2 ? 10 : -10)); });
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::Gain1);
  Choose("trace normalize");
  ASSERT_TRUE(d.DistanceRangeComplete->isVisible());
  EXPECT_TRUE(d.DistanceRangeComplete->isChecked());
  d.DistanceRangeComplete->click();
  d.DistanceRangeFirstTrace->setValue(2);
  d.DistanceRangeLastTrace->setValue(3);
  EXPECT_EQ(CurrentStep.CurStepParam8, 1);
  const ptest::Output out = Run("LINE", 1);
  ExpectNoMessage();
  ASSERT_EQ(out.data.size(), 5u);
  for (int t : {1, 4, 5}) EXPECT_EQ(out.data[size_t(t - 1)][0], float(10 * t)) << "trace " << t;
  for (int t : {2, 3}) EXPECT_NE(out.data[size_t(t - 1)][0], float(10 * t)) << "trace " << t;
  EXPECT_EQ(out.data[1][0], out.data[2][0]) << "both normalised alike";
}

// Entering the processing label lists the labels the line's processed files
// already use, eleven lines high directly above the control panel; leaving
// it hides the list.
TEST_F(EditStepsInProgramTest, UsedLabelsListedAboveTheControlPanel) {
  const fs::path line = WriteLine("LINE", 3, 8, Level(100));
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::Gain1);
  Choose("trace normalize");
  Run("LINE", 7);
  ExpectNoMessage();
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(d.ProcessingLabelSpinEdit, &in);
  QListWidget* list = d.ProcLabelsMemo;
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(list->item(7)->text(), "7");
  EXPECT_EQ(list->item(6)->text(), "");
  const QRect panel(d.ControlPanel->mapTo(&d, QPoint(0, 0)), d.ControlPanel->size());
  EXPECT_EQ(list->geometry().left(), panel.left());
  EXPECT_EQ(list->geometry().bottom() + 1, panel.top());
  EXPECT_EQ(list->height(), 11 * list->sizeHintForRow(0) + 2 * list->frameWidth());
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(d.ProcessingLabelSpinEdit, &out);
  EXPECT_FALSE(list->isVisible());
}

// Files chosen with "Load" go in name order; names of different lengths
// raise the question, and Yes puts the shorter names first.
TEST_F(EditStepsInProgramTest, ChosenFilesInNameOrderOrByLength) {
  const fs::path line = WriteLine("A", 2, 2, Level(100));
  const fs::path c1 = WriteLine("C1", 2, 2, Level(200));
  const fs::path c2 = WriteLine("C2", 2, 2, Level(300));
  const fs::path c10 = WriteLine("C10", 2, 2, Level(400));
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::EditTraces);
  Choose("merge in timedir.");
  ClickItem(d.MergeTimeDirGroupBox, "manual choice");
  const std::string question =
      "filenames have different lengths - sorting may be incorrect - resort based on filenamelengths?";
  struct Case {
    PromptAnswer answer;
    std::vector<float> channels;
  };
  int label = 0;
  for (const Case& c : {Case{PromptAnswer::Yes, {101, 101, 201, 201, 301, 301, 401, 401}},
                        Case{PromptAnswer::No, {101, 101, 201, 201, 401, 401, 301, 301}}}) {
    SCOPED_TRACE(c.answer == PromptAnswer::Yes ? "Yes" : "No");
    prompter_->answers.push_back(c.answer);
    chooser_->answers.push_back({c10.string(), c2.string(), c1.string()});
    d.LoadSecondLine->click();
    EXPECT_TRUE(prompter_->sawText(question));
    prompter_->clear();
    EXPECT_EQ(d.SecondFileNameLabel->text(), "3 files loaded");
    const ptest::Output out = Run("A", ++label);
    ExpectNoMessage();
    ASSERT_EQ(out.data.size(), 2u);
    EXPECT_EQ(out.data[0], c.channels);
  }
  // Names of one length are not questioned.
  chooser_->answers.push_back({c2.string(), c1.string()});
  d.LoadSecondLine->click();
  EXPECT_TRUE(prompter_->shown.empty());
  const ptest::Output out = Run("A", ++label);
  ASSERT_EQ(out.data.size(), 2u);
  EXPECT_EQ(out.data[1], (std::vector<float>{102, 102, 202, 202, 302, 302}));
}

// "markerinterpol" with "view only": a marker file's increments, from the
// typed shift, mark their traces on the line in the 2D window; the table
// stays as it was.
TEST_F(EditStepsInProgramTest, MarkerFileViewedOnTheLine) {
  const fs::path line = WriteLine("LINE", 12, 16, [](int t, int s) { return float((t + s) % 3); });
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::traceinterpolation1);
  Choose("markerinterpol");
  {
    std::ofstream mar(project_.root() / "VIEW.mar", std::ios::binary);
    mar << "1  1.00000000000000E+0000\r\n5  2.00000000000000E+0000\r\n";
  }
  const auto redPixels = [this] {
    const QImage& picture = Window().Image[1]->Picture;
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
      }
    return red;
  };
  const int before = redPixels();
  d.MarkerInterpolViewOnly->click();
  prompter_->inputs.push_back("0.5");
  chooser_->answers.push_back({(project_.root() / "VIEW.mar").string()});
  d.LoadEditValues->click();
  EXPECT_EQ(chooser_->asked.back().request.Filter, "markerinterpol(*.mar)|*.mar");
  const EditValueTableState& t = EditValueTable;
  ASSERT_EQ(t.MarkerInterpolationTraceCount, 3);
  EXPECT_EQ(t.MarkerInterpolationTraces[1], 2);
  EXPECT_EQ(t.MarkerInterpolationTraces[2], 4);
  EXPECT_EQ(t.MarkerInterpolationTraces[3], 8);
  EXPECT_EQ(t.EditValueCount, 0) << "the table as it was";
  EXPECT_GT(redPixels(), before) << "the marker traces drawn on the line";
}

// "apply on original data" shows "compensate stripes" on the line in the
// 2D window as the factors are typed; Start ends that view and, with "close
// after processing", closes the dialog.
TEST_F(EditStepsInProgramTest, StripesShownOnTheLineUntilStart) {
  const fs::path line = WriteLine("LINE", 8, 16, [](int t, int s) { return float(1000 * ((t + s) % 5 - 2)); });
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::Gain1);
  Choose("compensate stripes");
  ASSERT_TRUE(d.ApplyOnOriginalData->isEnabled());
  const QImage plain = Window().Image[1]->Picture.copy();
  d.ApplyOnOriginalData->click();
  Type(1, "4");
  EXPECT_EQ(CurrentStep.CurStepValue1, 4.0f);
  EXPECT_NE(Window().Image[1]->Picture, plain) << "the line shown with the stripes compensated";

  // Pattern "12121212...": every second sample of every trace times 4.
  EXPECT_EQ(CurrentStep.CurStepParam1, 1);
  EXPECT_EQ(CurrentStep.CurStepParam2, 16);
  d.CloseAfterProcessing->click();
  const ptest::Output out = Run("LINE", 1);
  ExpectNoMessage();
  ASSERT_EQ(out.data.size(), 8u);
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(out.data[2][size_t(s - 1)], float(1000 * ((3 + s) % 5 - 2) * (s % 2 ? 1 : 4))) << s;
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(DisplayTrace.DisplayCompensateStripes);
}

// "manual gain (x)" while the traces stand at their header distances: told
// once, the option is switched off, in the plot options as well.
TEST_F(EditStepsInProgramTest, ManualGainXSwitchesHeaderDistancesOff) {
  const fs::path line = WriteLine("LINE", 6, 8, Level(100));
  Open(line, &TDataAnalysis::Gain1);
  ShowPlotOptionsFor2DWindow(Window());
  ASSERT_NE(PlotOptions, nullptr);
  ASSERT_TRUE(PlotOptions->isVisible());
  PlotOptions->TraceHeaderDist->click();
  ASSERT_TRUE(Plot.UseTraceHeaderDistances);
  prompter_->clear();
  Choose("manual gain (x)");
  EXPECT_TRUE(prompter_->sawText("manual gain(x) only available with plotoption TraceHeaderDistancies deactivated"));
  EXPECT_EQ(prompter_->shown.size(), 1u);
  EXPECT_FALSE(Plot.UseTraceHeaderDistances);
  PlotOptions->FormActivate();  // the plot options as the user comes back to them
  EXPECT_FALSE(PlotOptions->TraceHeaderDist->isChecked());
  prompter_->clear();
  Choose("manual gain (x)");
  EXPECT_TRUE(prompter_->shown.empty());
}

// The edit panel's buttons that fill the table from the line: "get 0 traces"
// finds the silent traces, which "interpolate" then rebuilds from their
// neighbours; "generate per.groups" lays out periodic groups; "from
// xy-tracecoord." of "extract" takes the traces inside the typed rectangle.
TEST_F(EditStepsInProgramTest, EditPanelButtonsFindTheTraces) {
  const auto level = [](int t, int) { return t == 3 || t == 4 || t == 7 ? 0.0f : float(100 + t); };
  const auto place = [](int t, TTraceRecordWithSamples& h) { h.ReceiverX = 0.5 * (t - 1); };
  const fs::path line = WriteLine("LINE", 9, 4, level, 0, 1, place);
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::EditTraces);
  const EditValueTableState& t = EditValueTable;

  Choose("interpolate");
  ASSERT_TRUE(d.GetZeroTracesButton->isVisible());
  EXPECT_EQ(d.InterpolateGroups->text(), "generate per.groups");
  d.GetZeroTracesButton->click();
  ASSERT_EQ(t.EditValueCount, 2);
  EXPECT_EQ(t.EditValueTraceNumbers[1], 3);
  EXPECT_EQ(t.EditValues[1], 4);
  EXPECT_EQ(t.EditValueTraceNumbers[2], 7);
  EXPECT_EQ(t.EditValues[2], 7);
  EXPECT_EQ(d.StringGrid1->item(2, 1)->text(), "7");
  ptest::Output out = Run("LINE", 1);
  ExpectNoMessage();
  EXPECT_EQ(Levels(out), (std::vector<float>{101, 102, 103, 104, 105, 106, 107, 108, 109}));

  // Groups from 0.5 m to 3.5 m every 1.5 m, 0.5 m long: traces 2-4, 5-7, 8-10.
  Choose("interpolate");
  Type(1, "0.5");
  Type(2, "3.5");
  Type(3, "1.5");
  Type(4, "0.5");
  d.InterpolateGroups->click();
  ASSERT_EQ(t.EditValueCount, 3);
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(t.EditValueTraceNumbers[size_t(r)], 3 * r - 1);
    EXPECT_EQ(t.EditValues[size_t(r)], float(3 * r + 1));
  }

  Choose("extract");
  EXPECT_EQ(d.InterpolateGroups->text(), "from xy-tracecoord.");
  Type(1, "1");
  Type(2, "2");
  Type(3, "-1");
  Type(4, "1");
  d.InterpolateGroups->click();
  ASSERT_EQ(t.EditValueCount, 1);
  EXPECT_EQ(t.EditValueTraceNumbers[1], 3);
  EXPECT_EQ(t.EditValues[1], 5);
  out = Run("LINE", 2);
  ExpectNoMessage();
  EXPECT_EQ(Levels(out), (std::vector<float>{0, 0, 105}));
}

// "static correction" along the curve typed into the grid, in the direction
// chosen in its box; "update tracedelays" adds the shift to the trace delays.
TEST_F(EditStepsInProgramTest, StaticCorrectionInTheChosenDirection) {
  const fs::path line = WriteLine("LINE", 4, 8, [](int, int s) { return float(s); });
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::StaticCorrectionmuting1);
  struct Case {
    QRadioButton* TTraceInterpolationProcessing::*direction;
    bool updateDelays;
    std::vector<float> samples;
    float delay;
  };
  const Case cases[] = {
      {&TTraceInterpolationProcessing::MoveToNegativeTimes, true, {3, 4, 5, 6, 7, 8}, 2},
      {&TTraceInterpolationProcessing::MoveToPositiveTimes, false, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
  };
  int label = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(label);
    Choose("static correction");
    // A flat curve at 2 ns.
    TypeCell(1, 1, "0");
    TypeCell(1, 2, "2");
    TypeCell(2, 1, "1.5");
    TypeCell(2, 2, "2");
    (d.*c.direction)->click();
    if (d.UpdateTraceDelays->isChecked() != c.updateDelays) d.UpdateTraceDelays->click();
    const ptest::Output out = Run("LINE", ++label);
    ExpectNoMessage();
    ASSERT_EQ(out.data.size(), 4u);
    EXPECT_EQ(out.data[3], c.samples);
    EXPECT_EQ(out.headers[3].TimeDelay, c.delay);
  }
}

// The trace-spacing steps from the trace interpolation menu: "fix profile
// length" shows the line's length and keeps the trace increment;
// "traceincr-resampling" with "fix profile length" takes the typed increment
// with as many traces as the length needs.
TEST_F(EditStepsInProgramTest, TraceSpacingStepsFromTheirDefaults) {
  const fs::path line = WriteLine("LINE", 5, 4, Level(100), 2.0);
  TTraceInterpolationProcessing& d = Open(line, &TDataAnalysis::traceinterpolation1);
  Choose("fix profile length");
  EXPECT_EQ(d.FilterEdit[1]->text(), "2");
  Type(1, "3");
  ptest::Output out = Run("LINE", 1);
  ExpectNoMessage();
  EXPECT_FLOAT_EQ(out.traceIncrement, 0.5f);
  EXPECT_EQ(out.traces, 7);

  Choose("traceincr-resampling");
  ClickItem(d.TraceIncrResamplingRadioGroup, "fix profile length");
  EXPECT_EQ(CurrentStep.CurStepParam1, 0);
  Type(1, "0.25");
  out = Run("LINE", 2);
  ExpectNoMessage();
  EXPECT_FLOAT_EQ(out.traceIncrement, 0.25f);
  EXPECT_EQ(out.traces, 9);
  ASSERT_EQ(out.data.size(), 9u);
  // Whole traces are kept or repeated, never blended.
  for (const auto& trace : out.data) EXPECT_EQ(trace[0], std::round(trace[0]));
  EXPECT_EQ(out.data.front()[0], 101);
  EXPECT_EQ(out.data.back()[0], 105);
}

// "remove zero traces" drops every run of silent traces, a run reaching the
// last trace included; "remove idle traces" drops a run of traces that barely
// differ from the one before, together with that one. The idle test is strict:
// of two identical traces (no difference at all, a mean of 0) none is idle.
TEST_F(EditStepsInProgramTest, SilentAndIdleTracesRemoved) {
  const auto silent = [](int t, int) { return t == 3 || t == 4 || t >= 8 ? 0.0f : float(100 + t); };
  Open(WriteLine("SILENT", 9, 4, silent), &TDataAnalysis::EditTraces);
  Choose("remove zero traces");
  ptest::Output out = Run("SILENT", 1);
  ExpectNoMessage();
  EXPECT_EQ(Levels(out), (std::vector<float>{101, 102, 105, 106, 107}));

  // Traces 2 to 4 repeat one level; the others step by 1 (threshold 20 % of
  // the mean difference).
  const auto idle = [](int t, int) { return t >= 2 && t <= 4 ? 102.0f : float(100 + t); };
  Open(WriteLine("IDLE", 9, 4, idle), &TDataAnalysis::EditTraces);
  Choose("remove idle traces");
  out = Run("IDLE", 1);
  ExpectNoMessage();
  EXPECT_EQ(Levels(out), (std::vector<float>{101, 105, 106, 107, 108, 109}));

  Open(WriteLine("PAIR", 2, 4, [](int, int) { return 7.0f; }), &TDataAnalysis::EditTraces);
  Choose("remove idle traces");
  out = Run("PAIR", 1);
  ExpectNoMessage();
  EXPECT_EQ(Levels(out), (std::vector<float>{7, 7}));
}

// "correct max. phase" at the first onset above the threshold: the traces
// whose onset is found set the mean time and stay on it; a trace that never
// reaches the threshold counts for nothing and is moved as if its phase lay
// at time 0, here 20 ns later.
TEST_F(EditStepsInProgramTest, MaxPhaseTraceWithoutOnsetMovedFromTimeZero) {
  const auto onset = [](int t, int s) { return t < 4 ? (s == 21 ? 50.0f : 0.0f) : (s == 11 ? 1.0f : 0.0f); };
  TTraceInterpolationProcessing& d = Open(WriteLine("LINE", 4, 40, onset), &TDataAnalysis::StaticCorrectionmuting1);
  Choose("correct max. phase");
  ClickItem(d.PolarityRadioGroup, "first onset");
  ASSERT_EQ(CurrentStep.CurStepParam1, 0);
  Type(1, "10");
  const ptest::Output out = Run("LINE", 1);
  ExpectNoMessage();
  ASSERT_EQ(out.data.size(), 4u);
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(t + 1);
    const std::vector<float>& x = out.data[size_t(t)];
    ASSERT_EQ(x.size(), 40u);
    const int peak = int(std::max_element(x.begin(), x.end()) - x.begin()) + 1;
    EXPECT_EQ(peak, t < 3 ? 21 : 31);
    EXPECT_EQ(x[size_t(peak - 1)], t < 3 ? 50.0f : 1.0f);
  }
}

}  // namespace
