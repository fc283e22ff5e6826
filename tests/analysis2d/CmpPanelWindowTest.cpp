// The CMP panel of the 2D window end to end on two shots of six channels:
// CMP mode, sorting, showing, stepping, saving, the ensemble list, leaving
// CMP mode; the geometry tab's table and ".DST" files both ways.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QMouseEvent>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <fstream>
#include <sstream>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/CmpVelocityWindowServices.h"
#include "analysis2d/SingleChartWindow.h"
#include "core/TraceFile.h"
#include "display/ImageWindow.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/LineMap.h"
#include "platform/RadioGroup.h"
#include "state/AnalysisState.h"
#include "state/CmpGeometryState.h"
#include "state/CmpPanelState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineChoiceState.h"
#include "state/LineSlots.h"
#include "support/PythonScript.h"
#include "support/WholeFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kChannels = 6, kShots = 2;

// Binary mode keeps the bytes as they are, which the byte comparison and the header offsets need.
// A file that cannot be opened gives an empty string, so existence is asserted before the written
// files are read.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// WriteSurvey puts a known line into slot 1, EnterCmpMode presses the CMP button and hands out the
// panel, and Table takes the grid's text. A test normally calls them in that order, because the
// panel takes its shot and CMP ranges from the loaded line.
class CmpPanelWindowTest : public vtest::AnalysisWindowFixture {
 protected:
  // Shot s (1, 2) at x = 3 (s - 1), its receivers 1..6 m beyond it: twelve
  // distinct midpoints, one trace each.
  fs::path WriteSurvey() {
    GlobalSettings.CheckDiskSpaceSetting = 0;
    const fs::path data = fixture_.rawData() / "LINE.DAT";
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = kChannels * kShots;
    o.sampleCount = 16;
    o.sample = [](int t, int s) { return float(t * 100 + s); };
    o.header = [](int t, TTraceRecordWithSamples& h) {
      // Traces count from 1. Trace 8 gives shot 7 / 6 + 1 = 2 and channel 7 % 6 + 1 = 2, so its
      // receiver is at 3 + 2 = 5 and its midpoint at 4. The midpoints run from 0.5 to 6 in steps
      // of 0.5.
      const int shot = (t - 1) / kChannels + 1, channel = (t - 1) % kChannels + 1;
      h.ShotX = 3.0 * (shot - 1);
      h.ReceiverX = h.ShotX + channel;
      h.CMPX = (h.ShotX + h.ReceiverX) / 2;
      h.FieldRecordNumber = shot;
    };
    EXPECT_TRUE(vtest::WriteProfileTraces(data, o));
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
    Profile.ProfileStart = 0;
    // Twelve traces one apart starting at 0 end at 11, not at 12.
    Profile.ProfileEnd = o.traceCount - 1;
    Profile.TimeRange = 16;
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    // Profile is emptied once the header is written, so the values seen after loading come from
    // the file and not from the assignments above.
    Profile = ProfileState{};
    Choose({data});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    // ASSERT macros need a function returning void, so this helper can only record a failure and
    // go on.
    EXPECT_EQ(Files.DataFileNames[1], data.string());
    return data;
  }

  TCmpProcessingPanel& EnterCmpMode() {
    // The button toggles: the same click a second time leaves CMP mode, which the tests use for
    // that purpose.
    window_->SpeedCMPProcessing->click();
    return CmpProcessingPanelOf(*window_);
  }

  static QString Cell(QTableWidget* t, int r, int c) {
    const QTableWidgetItem* item = t->item(r, c);
    // A cell that was never filled has no item; it counts as empty text.
    return item ? item->text() : QString();
  }
  // The texts are copied, so a table taken earlier can still be compared after the grid has been
  // filled anew.
  static std::vector<QStringList> Table(QTableWidget* t) {
    std::vector<QStringList> rows;
    for (int r = 0; r < t->rowCount(); ++r) {
      QStringList row;
      for (int c = 0; c < t->columnCount(); ++c) row << Cell(t, r, c);
      rows.push_back(row);
    }
    return rows;
  }
};

// One continuous session: the ranges, the scratch file and the saved header of a later step depend
// on the steps before it.
TEST_F(CmpPanelWindowTest, ShowStepSaveAndLeaveCmpMode) {
  const fs::path data = WriteSurvey();
  // Set before entering, so that both the switching off on entry and the restoring on exit can be
  // seen.
  Plot.UseTraceHeaderDistances = true;
  TCmpProcessingPanel& panel = EnterCmpMode();
  ASSERT_TRUE(window_->SpeedCMPProcessing->isChecked());
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(prompter_->sawText("index file has been automatically defined"));
  EXPECT_FALSE(Plot.UseTraceHeaderDistances);
  EXPECT_FALSE(window_->SpeedLayerShow->isEnabled());
  EXPECT_FALSE(window_->file1->menuAction()->isEnabled());
  EXPECT_EQ(CmpGeometry.LastShot, kShots);
  // The ranges below are built on twelve CMPs, so another number ends the test here.
  ASSERT_EQ(CmpGeometry.LastCMP, 12);

  panel.CMPSortingGroup->Item(0)->click();
  EXPECT_TRUE(CmpPanel.CMPSortByCMP);
  EXPECT_EQ(panel.MinEnsembleLabel->text(), "1. CMP (>=1)");
  EXPECT_EQ(panel.MaxEnsembleLabel->text(), "last CMP (<=12)");
  EXPECT_EQ(panel.MaxEnsembleEdit->text(), "12");

  // Increment 3 over 1..10: ensembles 1, 4, 7 and 10.
  panel.MaxEnsembleEdit->setText("10");
  // Setting the text shows no ensembles yet; the range is read when a button acts on it. With one
  // trace per midpoint, four ensembles give four traces.
  panel.DeltaEnsembleEdit->setText("3");
  panel.ShowCMP->click();
  EXPECT_TRUE(CmpPanel.CMPEnsemblesShown);
  EXPECT_EQ(fs::path(Files.DataFileNames[1]).filename(), "DUMMYDAT.DAT");
  // Slot 1 now names the scratch file. The line's own path is kept here, and leaving CMP mode puts
  // it back into the slot.
  EXPECT_EQ(CmpPanel.CMPOriginalDataFile, data.string());
  EXPECT_EQ(Profile.NumberOfTraces, 4);
  EXPECT_TRUE(window_->ImageInfo[1]->text().contains(" / ensembles: 4 / samples: 16"))
      << window_->ImageInfo[1]->text().toStdString();
  // The ensemble axis: its line runs along the top margin in the text font's colour.
  const QImage& image1 = window_->Image[1]->Picture;
  // The mask drops the alpha byte, so the colours compare as plain RGB. Row 1 lies in the same
  // margin above the axis and has to stay white, which shows that the black pixel belongs to the
  // line.
  const int axisY = Slots.PlotMarginTop - 5;
  EXPECT_EQ(image1.pixel(Slots.PlotMarginLeft + 2, axisY) & 0xFFFFFF, 0u);
  EXPECT_EQ(image1.pixel(Slots.PlotMarginLeft + 2, 1) & 0xFFFFFF, 0xFFFFFFu);

  // An edit outside the kind's range is corrected when the next action reads it.
  panel.MinEnsembleEdit->setText("-4");
  // The range is corrected first and stepped afterwards: -4..10 becomes 1..10, then 4..13, and the
  // end is held at 12. Stepping from -4 directly would have given -1 as the start.
  panel.CMPNextClick(true);
  EXPECT_EQ(panel.MinEnsembleEdit->text(), "4");
  EXPECT_EQ(panel.MaxEnsembleEdit->text(), "12");  // 10 + 3 held at the maximum
  EXPECT_EQ(Profile.NumberOfTraces, 3);          // 4, 7, 10

  // "save on file" writes PROCDATA/<name>.00t and .00r.
  prompter_->inputs.push_back("STACKED.xyz");
  panel.SaveCMPOnFile->click();
  const fs::path saved = fixture_.procData() / "STACKED.00t";
  ASSERT_TRUE(fs::exists(saved));
  ASSERT_TRUE(fs::exists(fixture_.procData() / "STACKED.00r"));
  EXPECT_EQ(ReadAll(saved), ReadAll(fs::path(Dirs.ProjectDirectory) / "DUMMYDAT.DAT"));
  // Its header: the 3 ensembles' traces, their end as far from the start as
  // the increment says.
  const std::string header = ReadAll(fixture_.procData() / "STACKED.00r");
  EXPECT_EQ(vtest::ValueAt<int32_t>(header, 484), 3);
  // Three traces have two gaps between them, hence the factor 2.
  EXPECT_DOUBLE_EQ(vtest::RealAt(header, 572) - vtest::RealAt(header, 548), 2 * vtest::RealAt(header, 492));
  // A name that leaves the folder is refused.
  prompter_->inputs.push_back("../OUT");
  panel.SaveCMPOnFile->click();
  EXPECT_FALSE(fs::exists(fixture_.root() / "OUT.00t"));

  // Leaving CMP mode gives slot 1 its own profile and the distances back.
  window_->SpeedCMPProcessing->click();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(Files.DataFileNames[1], data.string());
  EXPECT_FALSE(CmpPanel.CMPEnsemblesShown);
  EXPECT_TRUE(Plot.UseTraceHeaderDistances);
  EXPECT_EQ(Profile.NumberOfTraces, 12);
  EXPECT_TRUE(window_->SpeedLayerShow->isEnabled());
  EXPECT_TRUE(window_->file1->menuAction()->isEnabled());
}

TEST_F(CmpPanelWindowTest, EnsembleListTakeOverSaveLoadAndView) {
  WriteSurvey();
  TCmpProcessingPanel& panel = EnterCmpMode();
  panel.CMPSortingGroup->Item(0)->click();
  // The list has an entry for all twelve CMPs, not just the chosen range. Rows count from 0 and
  // CMPs from 1, so row 2 is CMP 3.
  panel.CMPVelocityUseEnsembleList->click();
  ASSERT_TRUE(panel.CMPVelocityEnsembleListGroupBox->isVisible());
  ASSERT_EQ(panel.CMPVelocityEnsembleList->count(), 12);
  EXPECT_EQ(panel.CMPVelocityEnsembleList->item(2)->text(), "CMP 3");

  panel.MinEnsembleEdit->setText("2");
  panel.MaxEnsembleEdit->setText("9");
  panel.DeltaEnsembleEdit->setText("3");
  panel.EnsembleListTakeOver->click();
  std::vector<bool> want(12, false);
  // From 2 to 9 in steps of 3 gives the ensembles 2, 5 and 8, which are the elements 1, 4 and 7.
  want[1] = want[4] = want[7] = true;
  EXPECT_EQ(panel.TickedEnsembles(), want);
  panel.EnsembleListSave->click();
  // The file name carries the sort kind, so sorting by CMP has to be chosen before saving.
  const fs::path list = fs::path(Dirs.ProjectDirectory) / "CMP_Ensemble.list";
  const ScriptResult read = RunTestScript("cmp_panel_formats.py", {"list-read", list.string()});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  EXPECT_EQ(read.output, "0 1 0 0 1 0 0 1 0 0 0 0\n");

  // The ticks are cleared in between, so that their return can only come from the saved file.
  panel.EnsembleListClear->click();
  EXPECT_EQ(panel.TickedEnsembles(), std::vector<bool>(12, false));
  panel.EnsembleListLoad->click();
  EXPECT_EQ(panel.TickedEnsembles(), want);

  // The list now decides what is shown: three ticks, one trace each.
  panel.EnsembleListView->click();
  EXPECT_EQ(panel.ShownEnsembleCount(), 3);
  EXPECT_EQ(Profile.NumberOfTraces, 3);
}

TEST_F(CmpPanelWindowTest, VelocityAnalysisWhoseWindowDoesNotShowComesUp) {
  WriteSurvey();
  TCmpProcessingPanel& panel = EnterCmpMode();
  panel.CMPSortingGroup->Item(0)->click();
  // Limits the run to the ensembles 1 and 2.
  panel.MaxEnsembleEdit->setText("2");
  // Takes the place of the velocity window: it counts the requests to show it and answers with
  // whatever the test has set in shows.
  struct Recording : CmpVelocityWindowServices {
    int shown = 0;
    bool enabled = false, shows = true;
    // The counter is raised before the answer is given, so a refused request is counted too.
    bool ShowCmpVelocityWindow(QWidget*) override { return ++shown > 0 && shows; }
    void EnableMainWindowVelocityAnalysis(bool e) override { enabled = e; }
  } recording;
  prompter_->inputs.push_back("1");  // trace increment of the ensemble files
  // The panel gets a pointer to a local object. It has to be taken back before the test returns,
  // and no ASSERT stands in between that could skip this.
  SetCmpVelocityWindowServices(&recording);
  panel.CMPVelocityAnalysis->click();
  EXPECT_EQ(recording.shown, 1);
  EXPECT_TRUE(panel.CMPVelocityAnalysis->isChecked());
  EXPECT_FALSE(recording.enabled);
  EXPECT_TRUE(fs::exists(fixture_.rawData() / "CMP_0001.DAT"));
  // Releasing the button must not ask for the window again; the count of 2 further down confirms
  // it.
  panel.CMPVelocityAnalysis->click();  // up again

  // With the window refusing to show, the button has to come up by itself, since otherwise it
  // would stand for an analysis that is not open.
  recording.shows = false;
  prompter_->inputs.push_back("1");
  panel.CMPVelocityAnalysis->click();
  SetCmpVelocityWindowServices(nullptr);
  EXPECT_EQ(recording.shown, 2);
  EXPECT_FALSE(panel.CMPVelocityAnalysis->isChecked());
}

TEST_F(CmpPanelWindowTest, GeometryCheckMarksTheDirectWaveWhileTicked) {
  WriteSurvey();
  // A copy of the picture, not a reference, so it keeps the state before the marks are drawn.
  const QImage plain = window_->Image[1]->Picture;
  auto* check = window_->findChild<QAction*>("ViewGeometryCheck");
  ASSERT_NE(check, nullptr);
  check->trigger();
  EXPECT_TRUE(check->isChecked());
  EXPECT_NE(window_->Image[1]->Picture, plain);
  check->trigger();
  // Switching off has to restore the picture pixel for pixel, without traces of the marks.
  EXPECT_EQ(window_->Image[1]->Picture, plain);
}

TEST_F(CmpPanelWindowTest, CmpModeWithoutALineShowsNothingAndLeavesCleanly) {
  TCmpProcessingPanel& panel = EnterCmpMode();
  panel.CMPSortingGroup->Item(0)->click();
  panel.ShowCMP->click();
  EXPECT_FALSE(CmpPanel.CMPEnsemblesShown);
  // Setting the index a tab widget already has sends no change signal, so the test goes to the
  // other tab and back to make the panel set its help context.
  panel.TabControl2->setCurrentIndex(1);
  panel.TabControl2->setCurrentIndex(0);
  EXPECT_EQ(Analysis.HelpContext, 16000);
  window_->SpeedCMPProcessing->click();
  EXPECT_FALSE(panel.isVisible());
  // Leaving must not put anything into a slot that was empty on entry.
  EXPECT_TRUE(Files.DataFileNames[1].empty());
}

TEST_F(CmpPanelWindowTest, ConstantVelocityStackIsShownInTheImageWindow) {
  const fs::path data = WriteSurvey();
  TCmpProcessingPanel& panel = EnterCmpMode();
  panel.CMPSortingGroup->Item(0)->click();
  panel.ShowCMP->click();  // line 1 shows ensembles; the stack works on the line's own profile
  // This choice works with a single velocity: the first slant field becomes that velocity and the
  // second one disappears.
  panel.StackGroup1->Item(1)->click();
  EXPECT_FALSE(panel.NMOStackGroupBox->isVisible());
  EXPECT_EQ(panel.SlantMinVelLabel->text(), "velocity");
  EXPECT_FALSE(panel.SlantMaxVelEdit->isVisible());
  panel.SlantMinVelEdit->setText("0.1");
  prompter_->inputs.push_back("STACK");
  panel.SlantStackStart->click();
  // The result goes to slot 6, away from the line in slot 1. An empty name would make the
  // following file check meaningless, so the test stops here.
  ASSERT_FALSE(Files.DataFileNames[6].empty());
  EXPECT_TRUE(fs::exists(Files.DataFileNames[6])) << Files.DataFileNames[6];
  EXPECT_EQ(ProgramImageWindow().windowTitle(), "stack result");
  EXPECT_TRUE(ProgramImageWindow().Label1->text().contains(" / traces: 12 / samples: 16"))
      << ProgramImageWindow().Label1->text().toStdString();
  // Slot 1 showed ensembles before the stack; afterwards it holds the line's own file and all its
  // traces again.
  EXPECT_EQ(Files.DataFileNames[1], data.string());
  EXPECT_EQ(Profile.NumberOfTraces, 12);
  // The image window is reached through a program-wide function. Left open, it could satisfy the
  // visibility check of another test.
  ProgramImageWindow().hide();
}

// A stack of one ensemble is one trace at its midpoint 1.5 m: the image
// window draws it over its own half increment either side, not over line
// 1's 0..11 m, where the trace would be a narrow strip or less than a pixel.
TEST_F(CmpPanelWindowTest, OneEnsembleStackFillsTheImageWindow) {
  WriteSurvey();
  TCmpProcessingPanel& panel = EnterCmpMode();
  panel.CMPSortingGroup->Item(0)->click();
  panel.ShowCMP->click();
  panel.StackGroup1->Item(1)->click();
  // Fast enough that the moveout keeps every sample of the 16 in the window.
  panel.SlantMinVelEdit->setText("1000");
  // Ensemble 3 is the trace of shot 1 and channel 3, with its midpoint at (0 + 3) / 2 = 1.5.
  panel.MinEnsembleEdit->setText("3");
  panel.MaxEnsembleEdit->setText("3");
  prompter_->inputs.push_back("STACK");
  panel.SlantStackStart->click();
  TShowImageForm& image = ProgramImageWindow();
  ASSERT_TRUE(image.isVisible());
  EXPECT_TRUE(image.Label1->text().contains(" / traces: 1 / samples: 16")) << image.Label1->text().toStdString();
  // Midpoints lie 0.5 apart, so half an increment is 0.25: 1.5 - 0.25 = 1.25 and 1.5 + 0.25 =
  // 1.75.
  EXPECT_FLOAT_EQ(Slots.View[6].PlotOriginX, 1.25f);
  EXPECT_FLOAT_EQ(Slots.View[6].PlotEndX, 1.75f);
  const QImage& picture = image.Image1->Picture();
  // The row in the middle of the plot area, with the top margin left out of the height.
  const int row = Slots.PlotMarginTop + (picture.height() - Slots.PlotMarginTop) / 2;
  const QRgb trace = picture.pixel(picture.width() / 2, row);
  // A single trace has one colour along a row, so a differing column means that it does not reach
  // across the plot. ASSERT stops at the first such column instead of reporting hundreds.
  for (int x = Slots.PlotMarginLeft + 1; x < picture.width() - 1; ++x)
    ASSERT_EQ(picture.pixel(x, row), trace) << "column " << x;
  image.hide();
}

TEST_F(CmpPanelWindowTest, RotatedDisplayRefusesCmpMode) {
  WriteSurvey();
  Plot.PlotRotated90 = true;
  window_->SpeedCMPProcessing->click();
  EXPECT_TRUE(prompter_->sawText("CMP-processing not supported with Rotate90Degree display"));
  // The click itself presses a checkable button, so the refusal has to release it again.
  EXPECT_FALSE(window_->SpeedCMPProcessing->isChecked());
}

TEST_F(CmpPanelWindowTest, GeometryTableAndShotGeometryFilesBothWays) {
  WriteSurvey();
  TCmpProcessingPanel& panel = EnterCmpMode();
  panel.TabControl2->setCurrentIndex(1);
  EXPECT_EQ(Analysis.HelpContext, 16100);
  QTableWidget* t = panel.EditStringGrid1;
  ASSERT_EQ(t->rowCount(), kShots);
  ASSERT_EQ(t->columnCount(), 9);
  EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "shot no");
  EXPECT_EQ(Table(t)[0], (QStringList{"1", "1", "6", "0", "0", "1", "6", "0", "0"}));
  // Shot 2 holds the traces 7 to 12, stands at x = 3 and has its receivers from 3 + 1 = 4 to 3 + 6
  // = 9.
  EXPECT_EQ(Table(t)[1], (QStringList{"2", "7", "12", "3", "0", "4", "9", "0", "0"}));
  const std::vector<QStringList> before = Table(t);

  // ".DST" out: checked line by line by the independent reader.
  fs::create_directories(fixture_.root() / "ASCII");
  // The chosen name ends in .txt; the panel writes to the same name with .dst instead.
  Choose({fixture_.root() / "ASCII" / "GEOM.txt"});
  panel.SaveOnAsciiFile->click();
  const fs::path dst = fixture_.root() / "ASCII" / "GEOM.dst";
  ASSERT_TRUE(fs::exists(dst));
  std::vector<std::string> args = {"dst-check", dst.string()};
  for (int i = 1; i <= 12; ++i) {
    const int shot = (i - 1) / kChannels + 1, channel = (i - 1) % kChannels + 1;
    const double sx = 3.0 * (shot - 1);
    std::ostringstream row;
    // One argument per trace: its position, then x and y of shot and receiver. Trace 8 gives
    // 7,3,0,5,0.
    row << (i - 1) << "," << sx << ",0," << sx + channel << ",0";
    args.push_back(row.str());
  }
  const ScriptResult check = RunTestScript("cmp_panel_formats.py", args);
  EXPECT_EQ(check.exitCode, 0) << check.output;

  // A standard geometry changes the table; ".DST" in brings the first one back.
  panel.StdChannelNrEdit->setText("6");
  panel.StdFirstTraceEdit->setText("1");
  panel.StdLastTraceEdit->setText("12");
  panel.StdShotStartEdit->setText("10");
  panel.StdShotIncEdit->setText("5");
  panel.StdRecIncEdit->setText("2");
  panel.StdFirstRecEdit->setText("2");
  panel.StdLeftRecEdit->setText("2");
  panel.StdRightRecEdit->setText("12");
  panel.StdLastRecEdit->setText("12");
  panel.ApplyStdGeometry->click();
  EXPECT_TRUE(CmpPanel.GeometryChanged);
  EXPECT_NE(Table(t), before);
  // Cleared so that the check after reading shows that the reading sets it, not the standard
  // geometry before.
  CmpPanel.GeometryChanged = false;
  Choose({dst});
  panel.ReadGeometryFromAsciiFile->click();
  EXPECT_TRUE(CmpPanel.GeometryChanged);
  EXPECT_EQ(Table(t), before);

  // A file written by the independent writer: every shot moved 10 m along x.
  const fs::path moved = fixture_.root() / "ASCII" / "MOVED.DST";
  std::vector<std::string> rows = {"dst-write", moved.string()};
  for (int i = 1; i <= 12; ++i) {
    const int shot = (i - 1) / kChannels + 1, channel = (i - 1) % kChannels + 1;
    const double sx = 3.0 * (shot - 1) + 10;
    std::ostringstream row;
    row << (i - 1) << "," << sx << ",0," << sx + channel << ",0";
    rows.push_back(row.str());
  }
  const ScriptResult written = RunTestScript("cmp_panel_formats.py", rows);
  ASSERT_EQ(written.exitCode, 0) << written.output;
  Choose({moved});
  panel.ReadGeometryFromAsciiFile->click();
  // Shot 2 moves from 3 to 13 and its receivers from 4..9 to 14..19; the trace numbers stay.
  EXPECT_EQ(Table(t)[1], (QStringList{"2", "7", "12", "13", "0", "14", "19", "0", "0"}));
  Choose({dst});
  panel.ReadGeometryFromAsciiFile->click();

  // The index-file view lists the sort numbers per trace.
  panel.ShowCMPGeometry->Item(1)->click();
  ASSERT_EQ(t->rowCount(), 12);
  // This view has one row per trace. Row 6 is trace 7, the first one of shot 2.
  EXPECT_EQ(Table(t)[6][1], "2");

  // A field record finds its first and last trace; an unknown one changes nothing.
  panel.StdFirstRecordEdit->setText("2");
  EXPECT_EQ(panel.StdFirstTraceEdit->text(), "7");
  panel.StdLastRecordEdit->setText("1");
  EXPECT_EQ(panel.StdLastTraceEdit->text(), "6");
  panel.StdFirstRecordEdit->setText("9");
  EXPECT_EQ(panel.StdFirstTraceEdit->text(), "7");

  // Coverage: one trace on each of the twelve CMPs, charted in the chart window.
  panel.ViewCompleteGeometry->click();
  EXPECT_TRUE(panel.CMPCoverage->isVisible());
  panel.CMPCoverageClick();
  TSingleChartForm& chart = SingleChartFormOf(*window_);
  EXPECT_EQ(chart.ChartMode, TChartMode::CmpCoverage);
  EXPECT_EQ(chart.windowTitle(), "view graph");
  EXPECT_EQ(chart.ChartCaption(), "CMP coverage");
  EXPECT_FALSE(chart.CoordinatePanel->isVisible());
}

// Geometry files that hold no geometry: random bytes or words for a standard
// geometry, a shot table without a row for any trace of the line. Each is
// refused with its reason and leaves the tab as it was.
TEST_F(CmpPanelWindowTest, GeometryFilesWithoutAGeometryAreRefusedWithTheirReason) {
  WriteSurvey();
  TCmpProcessingPanel& panel = EnterCmpMode();
  panel.TabControl2->setCurrentIndex(1);
  const fs::path ascii = fixture_.root() / "ASCII";
  fs::create_directories(ascii);
  struct Case {
    const char* file;
    std::string content;
    // A pointer to member, so that one loop can press the button belonging to the kind of file.
    QToolButton* TCmpProcessingPanel::*button;
    const char* message;
  };
  // BYTES.STD is given with its length of 10 because it contains a zero byte, at which a plain C
  // string would end. OTHER.DST is well formed, but its traces 900 and 901 lie beyond the twelve
  // of the line.
  const Case cases[] = {
      {"BYTES.STD", std::string("\x01\xff\x7f\x00\x13\x9c\n\xfe\xfd\n", 10), &TCmpProcessingPanel::LoadStandardGeometry,
       "error during reading Inputfile "},
      {"WORDS.STD", "channels\r\nfirst\r\nlast\r\n", &TCmpProcessingPanel::LoadStandardGeometry,
       "error during reading Inputfile "},
      {"BLANK.DST", "\r\n  \r\n", &TCmpProcessingPanel::ReadGeometryFromAsciiFile,
       "error during reading from geometry file "},
      {"OTHER.DST", "900 0 1 0 2 0\r\n901 0 1 0 2 0\r\n", &TCmpProcessingPanel::ReadGeometryFromAsciiFile,
       "error during reading from geometry file "},
  };
  // Taken once before the loop, so a change left behind by one case also shows in the cases after
  // it.
  const std::vector<QStringList> table = Table(panel.EditStringGrid1);
  const QString channels = panel.StdChannelNrEdit->text(), last = panel.StdLastTraceEdit->text();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    prompter_->clear();
    CmpPanel.GeometryChanged = false;
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the button reads it.
    std::ofstream(ascii / c.file, std::ios::binary) << c.content;
    Choose({ascii / c.file});
    (panel.*c.button)->click();
    EXPECT_TRUE(prompter_->sawText(c.message + (ascii / c.file).string()));
    EXPECT_EQ(Table(panel.EditStringGrid1), table);
    EXPECT_EQ(panel.StdChannelNrEdit->text(), channels);
    EXPECT_EQ(panel.StdLastTraceEdit->text(), last);
    EXPECT_FALSE(CmpPanel.GeometryChanged);
  }
}

TEST_F(CmpPanelWindowTest, SketchMarksShotAndReceivers) {
  WriteSurvey();
  TCmpProcessingPanel& panel = EnterCmpMode();
  panel.TabControl2->setCurrentIndex(1);
  panel.StdShotStartEdit->setText("0");
  panel.StdShotOffsetEdit->setText("0");
  panel.StdRecOffsetEdit->setText("2");
  panel.StdFirstRecEdit->setText("1");
  panel.StdLastRecEdit->setText("11");
  panel.StdLeftRecEdit->setText("1");
  panel.StdRightRecEdit->setText("11");
  panel.ShowStandardGeometry->click();
  const QImage& s = panel.StandardGeometryImage->Picture;
  ASSERT_FALSE(s.isNull());
  // x 0..11, y 0..2 over the picture less 5 pixels each side.
  const double xs = (s.width() - 10) / 11.0, ys = (s.height() - 10) / 2.0;
  const auto at = [&](double x, double y) {
    return s.pixel(int(std::lrint(x * xs)) + 5, int(std::lrint(y * ys)) + 5) & 0xFFFFFF;
  };
  EXPECT_EQ(at(0, 0), 0x000000u);   // shot: black filled circle
  EXPECT_EQ(at(1, 2), 0xFF0000u);   // first receiver: red filled square
  EXPECT_EQ(at(11, 2), 0x00FF00u);  // last receiver: green filled square
}

TEST_F(CmpPanelWindowTest, ReceiverDistancesFromAConfigurationFile) {
  WriteSurvey();
  TCmpProcessingPanel& panel = EnterCmpMode();
  panel.TabControl2->setCurrentIndex(1);
  panel.StdNoEquidistantReceivers->click();
  EXPECT_TRUE(panel.StdLoadNonEquidistantReceivers->isEnabled());
  EXPECT_FALSE(panel.StdFirstRecEdit->isEnabled());
  EXPECT_FALSE(panel.StdLeftRecEdit->isEnabled());

  // No file is chosen for this click: the channel count is checked first and the message comes
  // without one.
  panel.StdChannelNrEdit->setText("0");
  panel.StdLoadNonEquidistantReceivers->click();
  EXPECT_TRUE(prompter_->sawText(
      "nr. of channels is set to 0 - please change before loading the receiver configuration file"));

  const fs::path ascii = fixture_.root() / "ASCII";
  fs::create_directories(ascii);
  // Seven values for six channels, one with text behind the number: the text is ignored and 99 is
  // left over.
  std::ofstream(ascii / "LONG.txt", std::ios::binary) << "0.5\r\n1 first\r\n2.5\r\n4\r\n7\r\n11\r\n99\r\n";
  std::ofstream(ascii / "SHORT.txt", std::ios::binary) << "3\r\n6\r\n";
  panel.StdChannelNrEdit->setText("6");
  // The refusal above has left a message, which would spoil the check that this loading shows
  // none.
  prompter_->clear();
  Choose({ascii / "LONG.txt"});
  panel.StdLoadNonEquidistantReceivers->click();
  EXPECT_EQ(panel.ReceiverDistances, (std::vector<double>{0.5, 1, 2.5, 4, 7, 11}));  // only six, no message
  EXPECT_TRUE(prompter_->shown.empty());
  EXPECT_TRUE(panel.StdNonEquidistantReceiverRichEdit->toPlainText().startsWith("    0.50    1\n    1.00    2"));

  Choose({ascii / "SHORT.txt"});
  panel.StdLoadNonEquidistantReceivers->click();
  // The new list replaces the old one completely. Channels without a value get 0 and keep no
  // distance from LONG.txt, so the length still equals the channel count.
  EXPECT_EQ(panel.ReceiverDistances, (std::vector<double>{3, 6, 0, 0, 0, 0}));
  EXPECT_TRUE(prompter_->sawText(
      "number of receivers within receiver configuration file smaller than entered nr. of channels"));

  // This file was never written, so opening it fails.
  Choose({ascii / "NONE.txt"});
  panel.StdLoadNonEquidistantReceivers->click();
  EXPECT_TRUE(prompter_->sawText("error during opening receiver configuration file " + (ascii / "NONE.txt").string()));
}

}  // namespace

namespace {

// "view geomety" with the 2D window's line-choice services in place.
class CmpGeometryMapTest : public CmpPanelWindowTest {
 protected:
  void InstallServices() override { InstallAnalysisLineChoice(true); }
  // The map form goes first, before the base class takes down its part, and the services are
  // withdrawn last. They are installed for the whole program and would otherwise stay in place for
  // other tests.
  void TearDown() override {
    delete IntChoiceForm;
    CmpPanelWindowTest::TearDown();
    InstallAnalysisLineChoice(false);
  }
  static QRgb At(double x, double y) {
    // Uses the map's own conversion from coordinates to pixels, so the checks hold whatever range
    // and size the map has chosen.
    return IntChoiceForm->MapImage().pixel(MapColumn(LineChoice, x), MapRow(LineChoice, y));
  }
};

TEST_F(CmpGeometryMapTest, ViewGeometryDrawsShotsAndReceiversAndMarksTheChosenShot) {
  const fs::path data = WriteSurvey();
  TCmpProcessingPanel& panel = EnterCmpMode();
  panel.TabControl2->setCurrentIndex(1);
  panel.ViewCompleteGeometry->click();
  // The form comes into being with the click; the accesses below need it.
  ASSERT_NE(IntChoiceForm, nullptr);
  EXPECT_TRUE(IntChoiceForm->isVisible());
  EXPECT_EQ(LineChoice.LineMapMode, 5);
  EXPECT_EQ(IntChoiceForm->windowTitle(), "show shot/receiver geometry");
  EXPECT_TRUE(panel.CMPCoverage->isVisible());
  // The map read the scratch copy; the line's own file is back in slot 1.
  EXPECT_EQ(Files.DataFileNames[1], data.string());
  ASSERT_EQ(LineChoice.ListedLineCount, 1);
  EXPECT_EQ(LineChoice.Lines[0].Entry, "DUMMYDAT.DAT");
  // The range holds the shots (0 and 3) and receivers (1..9).
  EXPECT_LT(LineChoice.MapXMin, 0);
  EXPECT_GT(LineChoice.MapXMax, 9);
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  EXPECT_EQ(At(0, 0), red);   // shot 1
  EXPECT_EQ(At(1, 0), blue);  // its first receiver
  EXPECT_EQ(At(9, 0), blue);  // shot 2's last receiver

  // Row of shot 2: its receivers red, the shot blue, shot 1's marks as drawn.
  panel.EditStringGrid1->setCurrentCell(1, 0);
  // The handler is called directly with row and column. Rows count from 0, so row 1 is shot 2, and
  // for this shot the two colours change places.
  panel.EditStringGrid1SelectCell(1, 0);
  EXPECT_EQ(At(9, 0), red);
  // Both shots have a receiver here, 0 + 4 and 3 + 1. Red shows that the marks of the chosen shot
  // are drawn over those of the other.
  EXPECT_EQ(At(4, 0), red);
  EXPECT_EQ(At(3, 0), blue);
  EXPECT_EQ(At(1, 0), blue);
  EXPECT_EQ(At(0, 0), red);
  // Only column 0 names a shot.
  const QImage before = IntChoiceForm->MapImage();
  // Row 0 would be shot 1, but with column 1 the map has to stay as it is.
  panel.EditStringGrid1SelectCell(0, 1);
  EXPECT_EQ(IntChoiceForm->MapImage(), before);

  // Closing the map raises the button; releasing the button closes the map.
  IntChoiceForm->close();
  EXPECT_FALSE(panel.ViewCompleteGeometry->isChecked());
  panel.ViewCompleteGeometry->click();
  ASSERT_TRUE(IntChoiceForm->isVisible());
  panel.ViewCompleteGeometry->click();
  EXPECT_FALSE(IntChoiceForm->isVisible());
  EXPECT_FALSE(panel.CMPCoverage->isVisible());
}

TEST_F(CmpPanelWindowTest, RightButtonDragMovesTheGeometryTable) {
  WriteSurvey();
  TCmpProcessingPanel& panel = EnterCmpMode();
  panel.TabControl2->setCurrentIndex(1);
  // A table receives its mouse events through its viewport, so they are sent there and not to the
  // table itself.
  QWidget* viewport = panel.EditStringGrid1->viewport();
  const QPoint start = panel.EditStringGrid1->pos();
  const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    // Qt keeps the button that caused an event apart from those held down. A move has no causing
    // button, so a drag can be told only by the held ones.
    QMouseEvent e(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
  };
  send(QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
  send(QEvent::MouseMove, {30, 15}, Qt::NoButton, Qt::RightButton);
  // The table moves by the distance from the press: (30, 15) - (10, 10) = (20, 5).
  EXPECT_EQ(panel.EditStringGrid1->pos(), start + QPoint(20, 5));
  // Without the right button a move only counts.
  const int32_t moves = panel.MouseMoveCount;
  send(QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(panel.EditStringGrid1->pos(), start + QPoint(20, 5));
  EXPECT_EQ(panel.MouseMoveCount, moves + 1);
}

// Entering CMP mode keeps the pick options only while "pick" and "add.
// options" are both down.
TEST_F(CmpPanelWindowTest, PickOptionsStayOnlyWithPickAndOptionsDown) {
  WriteSurvey();
  struct Case {
    bool pick, options, visible;
  };
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    window_->SpeedPick->setChecked(c.pick);
    window_->PickOptions->setChecked(c.options);
    // Starts from the opposite of what is expected, so a case passes only if entering CMP mode
    // really sets the visibility.
    window_->PickGroupBox->setVisible(!c.visible);
    EnterCmpMode();
    // isHidden looks at the box's own setting, whereas isVisible would also depend on the widgets
    // around it being shown.
    EXPECT_EQ(!window_->PickGroupBox->isHidden(), c.visible) << c.pick << c.options;
    window_->SpeedCMPProcessing->click();
    // The next round enters with the same toggle. If the button were still down, that click would
    // leave CMP mode instead, so the test stops here.
    ASSERT_FALSE(window_->SpeedCMPProcessing->isChecked());
  }
}

}  // namespace
