// Keys, menu commands and cursor read-outs of the 2D window; the windows of
// other subsystems are a recording stand-in.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <fstream>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisModuleWindows.h"
#include "modelling/raster/CompanionExchange.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/Progress.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/TraceBuffers.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 30, kSamples = 60;

// With 60 samples per trace the last two digits are the sample and the rest is the trace, so an
// amplitude tells where it was read: 721 is trace 7, sample 21.
float Ramp(int trace, int sample) { return float(trace * 100 + sample); }

// Stands in for the dialogs, the sequence window, the header editor and the print. Each call is
// noted in order, and showing or closing also sets the visible flags, because the 2D window asks
// for them when it chooses its next step. Tests set headerSaved and printChoice to decide what the
// user answers.
class RecordingWindows : public DataAnalysisModuleWindows {
 public:
  std::vector<std::string> calls;
  bool filterVisible = false, traceVisible = false, sequenceVisible = false, headerSaved = false;
  TPrintDialogChoice printChoice;
  std::vector<TPrintRequest> printed;

  bool StepDialogsAvailable() const override { return true; }
  void SetCurrentStepName(const std::string& name) override { calls.push_back("step name '" + name + "'"); }
  void ShowStepDialog(TStepDialog d, const std::string& caption) override {
    (d == TStepDialog::Filter ? filterVisible : traceVisible) = true;
    calls.push_back(std::string(d == TStepDialog::Filter ? "show filter " : "show trace ") + caption);
  }
  void CloseStepDialog(TStepDialog d) override {
    (d == TStepDialog::Filter ? filterVisible : traceVisible) = false;
    calls.push_back(d == TStepDialog::Filter ? "close filter" : "close trace");
  }
  bool StepDialogVisible(TStepDialog d) const override {
    return d == TStepDialog::Filter ? filterVisible : traceVisible;
  }
  void SelectFKFilter() override { calls.push_back("select fk"); }
  void TickSequenceProcessing(TStepDialog d) override {
    calls.push_back(d == TStepDialog::Filter ? "tick filter" : "tick trace");
  }
  bool SequenceWindowAvailable() const override { return true; }
  bool SequenceWindowVisible() const override { return sequenceVisible; }
  void ShowSequenceWindow() override {
    sequenceVisible = true;
    calls.push_back("show sequence");
  }
  bool FileHeaderEditorAvailable() const override { return true; }
  bool EditFileHeader() override {
    calls.push_back("edit header");
    return headerSaved;
  }
  bool PrintAvailable() const override { return true; }
  TPrintDialogChoice ShowPrintDialog(bool) override { return printChoice; }
  // File name and trace count are taken during the call, because the window may put another file
  // in slot 1 for the print and restore the line afterwards.
  void PrintProfile(const TPrintRequest& r) override {
    printed.push_back(r);
    printedFiles.push_back(Files.DataFileNames[1]);
    printedTraces.push_back(Profile.NumberOfTraces);
  }
  std::vector<std::string> printedFiles;
  std::vector<int32_t> printedTraces;
};

// Installs the recorder in place of the real module windows and takes it out after the base class
// has torn down, so that calls made during the teardown still reach it.
class DataAnalysisCommandsTest : public vtest::AnalysisWindowFixture {
 protected:
  void InstallServices() override { previous_ = SetDataAnalysisModuleWindows(&windows_); }
  void TearDown() override {
    AnalysisWindowFixture::TearDown();
    SetDataAnalysisModuleWindows(previous_);
  }
  fs::path Line(const std::string& name, const fs::path& folder) {
    return WriteProfile(folder / name, kTraces, kSamples, Ramp);
  }
  // The file choice is queued first, since the load command asks for it at once. The line ends up
  // in slot 1.
  void Open(const std::string& name) {
    Choose({Line(name + ".DAT", fixture_.rawData())});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
  }
  // Turns a distance and a time into the pixel of the image in that slot, so the tests can aim the
  // mouse at a known trace and sample.
  static QPoint PixelOf(int slot, double distance, double time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, slot, distance, time);
    return QPoint(x, y);
  }

  RecordingWindows windows_;
  DataAnalysisModuleWindows* previous_ = nullptr;
};

TEST_F(DataAnalysisCommandsTest, AmplitudeKeysAndTheBlankTheControlGets) {
  Open("LINE");
  Plot.PlotScale = 1;
  QLineEdit* edit = window_->PickAutoLoadPostPosition;
  // The keys go to the edit control that has the focus role in the window, so the test checks both
  // the scale and what remains in the control.
  QTest::keyClick(edit, '<');
  EXPECT_FLOAT_EQ(Plot.PlotScale, 0.8f);
  // The key is taken as a command and the control receives a blank in its place.
  EXPECT_EQ(edit->text(), " ");
  QTest::keyClick(edit, '>');
  EXPECT_FLOAT_EQ(Plot.PlotScale, 0.8f * 1.2f);
  EXPECT_EQ(edit->text(), "  ");
  QTest::keyClick(edit, 'x');
  EXPECT_EQ(edit->text(), "  x") << "other characters pass";

  // While an autoscroll runs "<" is the control's.
  window_->SpeedButton1->setChecked(true);
  // The scale must stay as it is here, and the character itself must reach the control.
  const float scale = Plot.PlotScale;
  QTest::keyClick(edit, '<');
  EXPECT_FLOAT_EQ(Plot.PlotScale, scale);
  EXPECT_EQ(edit->text(), "  x<");
  window_->SpeedButton1->setChecked(false);
}

TEST_F(DataAnalysisCommandsTest, FunctionKeysAndEscape) {
  Open("LINE");
  int options = 0;
  // The hook refers to a local counter, so it is removed as soon as the key has been sent.
  ShowPlotOptionsFor2DWindow = [&](TDataAnalysis&) { ++options; };
  QTest::keyClick(window_.get(), Qt::Key_F2);
  ShowPlotOptionsFor2DWindow = nullptr;
  EXPECT_EQ(options, 1);
  // Emptied first, so an image found afterwards can only come from F6.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(window_.get(), Qt::Key_F6);
  EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
  Flags.CancelFlag = false;
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  EXPECT_TRUE(Flags.CancelFlag);
  // The flag is shared program state, so it is lowered again before the next key.
  Flags.CancelFlag = false;

  // F3 keeps the overlay choice and drops the second line and the splits.
  Plot.SplitOverlay = Plot.SplitVertical = Plot.PlotShowSecondLine = true;
  QTest::keyClick(window_.get(), Qt::Key_F3);
  EXPECT_TRUE(Plot.SplitOverlay);
  EXPECT_FALSE(Plot.SplitVertical);
  EXPECT_FALSE(Plot.PlotShowSecondLine);
}

TEST_F(DataAnalysisCommandsTest, ProcessingItemsOpenTheirDialogWithTheirGroup) {
  Open("LINE");
  window_->Gain1->trigger();
  window_->traceinterpolation1->trigger();
  // Both items belong to the trace dialog, and opening the second keeps the group of the first
  // switched on.
  EXPECT_EQ(Analysis.TraceProcessingGroups, (std::array<bool, 6>{false, true, false, true, false, false}));
  EXPECT_EQ(windows_.calls,
            (std::vector<std::string>{"close filter", "step name ''", "show trace Gain", "close filter",
                                      "step name ''", "show trace Trace Interpolation/Resorting"}));

  windows_.calls.clear();
  window_->N1DFilter1->trigger();
  EXPECT_EQ(Analysis.OneDProcessingGroups, (std::array<bool, 6>{false, true, false, false, false, false}));
  // The trace dialog left open by the items above is closed once the filter dialog is shown.
  EXPECT_EQ(windows_.calls,
            (std::vector<std::string>{"step name ''", "show filter 1D-Filter", "close trace"}));

  // f-k with trace-header distances and a turned display: one message, the distances go.
  windows_.calls.clear();
  // Both settings are on to show which of them stands in the way: the distances are switched off
  // with a message, and the turned display stays.
  Plot.UseTraceHeaderDistances = Plot.PlotRotated90 = true;
  window_->FKfilter1->trigger();
  EXPECT_EQ(prompter_->shown.size(), 1u);
  EXPECT_TRUE(prompter_->sawText("fk filter only available with plotoption TraceHeaderDistancies deactivated"));
  EXPECT_FALSE(Plot.UseTraceHeaderDistances);
  EXPECT_TRUE(Plot.PlotRotated90);
  EXPECT_EQ(windows_.calls.back(), "select fk");
  EXPECT_NE(std::find(windows_.calls.begin(), windows_.calls.end(), "step name 'fk filter'"), windows_.calls.end());

  // A turned display refuses the trace interpolation.
  windows_.calls.clear();
  prompter_->clear();
  window_->traceinterpolation1->trigger();
  EXPECT_TRUE(prompter_->sawText("edit possibilities at present not supported with Rotate90Degree display"));
  // The filter dialog is closed and the step name emptied before the refusal, so these two calls
  // remain.
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"close filter", "step name ''"})) << "no dialog opens";
  Plot.PlotRotated90 = false;

  // "Sequence Processing" with the trace dialog open ticks its box.
  window_->Gain1->trigger();
  windows_.calls.clear();
  window_->SequenceProcessing1->trigger();
  // The open dialog stays open beside the sequence window and has its sequence box ticked.
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"show sequence", "tick trace"}));
  EXPECT_TRUE(windows_.traceVisible);
  // With neither dialog open both are closed and the sequence window shown alone.
  windows_.traceVisible = false;
  windows_.calls.clear();
  window_->SequenceProcessing1->trigger();
  EXPECT_EQ(windows_.calls,
            (std::vector<std::string>{"step name ''", "close filter", "close trace", "show sequence"}));
}

// The simulator has no window of its own: a failed start, and a run that
// ends with an error, are told with what it said; on a fresh start there is
// no task for the program's own simulator, and it is not started.
TEST_F(DataAnalysisCommandsTest, RunNetStartsTheConfiguredProgramAndTellsEveryFailure) {
  // Collects the messages shown so far, so that whole lists can be compared and an additional
  // message fails the test.
  const auto Texts = [this] {
    std::vector<std::string> texts;
    for (const auto& m : prompter_->shown) texts.push_back(m.text);
    return texts;
  };
  // Takes the place of real process starts: it notes each call and returns the outcomes queued for
  // it, so the paths used here need not exist.
  ScopedScriptedProcessRunner runner;
  WindowSettings.RunNetProgram = "/opt/sim/kestrova";
  WindowSettings.RunNetFolder = "/opt/sim";
  window_->RunNet->trigger();
  ASSERT_EQ(runner->calls.size(), 1u);
  // The window does not wait for the simulator. Its end is played by finishStarted, and a run that
  // ends well shows no message.
  EXPECT_TRUE(runner->calls[0].detached);
  EXPECT_EQ(runner->calls[0].program, fs::path("/opt/sim/kestrova"));
  EXPECT_TRUE(runner->calls[0].arguments.empty());
  EXPECT_EQ(runner->calls[0].workingDirectory, fs::path("/opt/sim"));
  runner->finishStarted();
  EXPECT_TRUE(prompter_->shown.empty());

  ProcessOutcome failed;
  // A program that does not start is reported at once, without waiting for an end.
  failed.Started = false;
  runner->outcomes.push_back(failed);
  window_->RunNet->trigger();
  EXPECT_EQ(Texts(), std::vector<std::string>{"error during starting program /opt/sim/kestrova"});
  prompter_->clear();

  // This run starts and ends with exit code 1. Its output becomes the second line of the message.
  runner->outcomes.push_back({true, false, 1, "kestrova: refused: cannot read the communication file FDEM.DAT"});
  window_->RunNet->trigger();
  EXPECT_TRUE(prompter_->shown.empty()) << "told when it ends";
  runner->finishStarted();
  EXPECT_EQ(Texts(), std::vector<std::string>{"the FD-program kestrova ended with an error\n"
                                              "kestrova: refused: cannot read the communication file FDEM.DAT"});
  prompter_->clear();

  // Its place by default is the system's own, which here is the simulator
  // beside the program, working in the modelling runs' exchange folder on
  // the task a raster of the modelling window left there.
  EXPECT_EQ(WindowSettingsState{}.RunNetProgram, "c:\\vorlen\\kestrova.exe");
  const fs::path programs = UniqueTempPath("runnet");
  fs::create_directories(programs);
  // A placeholder is enough, because the scripted runner does not execute it.
  std::ofstream(programs / "kestrova") << "#!/bin/sh\n";
  Dirs.ProgramDirectory = programs.string();
  // The settings changed at the top of the test go back to their defaults, which lead to the
  // simulator beside the program.
  WindowSettings.RunNetProgram = WindowSettingsState{}.RunNetProgram;
  WindowSettings.RunNetFolder = WindowSettingsState{}.RunNetFolder;
  // Earlier starts are already in the list, so the check compares against this count.
  const size_t calls = runner->calls.size();
  // A task left by another run would let the simulator start, so the folder is cleared of it
  // first.
  fs::remove(FDCommunicationFileName());
  window_->RunNet->trigger();
  EXPECT_EQ(runner->calls.size(), calls);
  EXPECT_EQ(Texts(), std::vector<std::string>{"no FD-task prepared in this session - please raster a model in the "
                                              "modelling window first (DoRaster or StartFD)"});
  // The presence of the task is what allows the start, so its contents can be arbitrary here.
  std::ofstream(FDCommunicationFileName()) << "task\r\n";
  window_->RunNet->trigger();
  ASSERT_EQ(runner->calls.size(), calls + 1);
  EXPECT_EQ(runner->calls.back().program, programs / "kestrova");
  // The working folder is the exchange folder, where the task lies, and not the folder of the
  // program.
  EXPECT_EQ(runner->calls.back().workingDirectory, fs::path(CompanionExchangeDirectory()));
  fs::remove(FDCommunicationFileName());
  fs::remove_all(programs);
}

TEST_F(DataAnalysisCommandsTest, FileHeaderEditorNeedsALineAndReopensItsHeaderWhenSaved) {
  window_->EditFileHeader1->trigger();
  EXPECT_TRUE(prompter_->sawText("no file loaded"));
  // The refusal comes before the editor is opened.
  EXPECT_TRUE(windows_.calls.empty());
  Open("LINE");
  windows_.headerSaved = true;
  // A wrong count is planted, so the right one afterwards proves that the header was read again.
  Profile.NumberOfTraces = 0;
  // The button leads to the same command as the menu item used above.
  window_->SpeedButton14->click();
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"edit header"});
  EXPECT_EQ(Files.AuxDataFileName, Files.DataFileNames[1]);
  EXPECT_EQ(Profile.NumberOfTraces, kTraces) << "the header is read again";
}

TEST_F(DataAnalysisCommandsTest, PrintingSeveralFilesGoesByNameAndStopsAfterTheFileOfACancel) {
  Open("LINE");
  windows_.printChoice.Confirmed = true;
  windows_.printChoice.SeveralFiles = true;
  // The files are chosen as C, A, B, so printing them as A, B, C shows the sorting by name.
  const std::vector<fs::path> files{Line("C.01T", fixture_.procData()), Line("A.01T", fixture_.procData()),
                                    Line("B.01T", fixture_.procData())};
  struct Case {
    const char* name;
    // The number of progress points after which the user cancels, or 0 for no cancel.
    int cancelAt;
    std::vector<std::string> titles;
  } cases[] = {
      {"all", 0, {"A.01T", "B.01T", "C.01T"}},
      {"cancel at the first file", 1, {"A.01T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case keeps the lines and the cancel of the first out of the second.
    ScopedRecordingProgress progress;
    progress->cancelAfterPoints = c.cancelAt;
    windows_.printed.clear();
    Choose(files);
    window_->print1->trigger();
    std::vector<std::string> titles;
    for (const TPrintRequest& r : windows_.printed) titles.push_back(r.Title1);
    // A cancel during the first file lets that file finish and stops before the next.
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(chooser_->asked.back().request.Filter.substr(0, 17), "data(*.??t)|*.??t");
    // The cancel is used up by the batch, so the flag does not stop a later action.
    EXPECT_FALSE(Flags.CancelFlag);
    EXPECT_FALSE(progress->visible);
    if (c.cancelAt) EXPECT_EQ(progress->lines.back(), "batch printing cancelled - actual printing is still completed");
    else EXPECT_EQ(progress->lines[1], "file 3 of 3 files");
  }
  // A cancelled print dialog prints nothing.
  windows_.printChoice.Confirmed = false;
  windows_.printed.clear();
  window_->SpeedButton13->click();
  EXPECT_TRUE(windows_.printed.empty());
  EXPECT_FALSE(Analysis.PrintConfirmed);
}

TEST_F(DataAnalysisCommandsTest, AnInterpolatedRasterPrintsFromAnInterpolatedFile) {
  Plot.PlotAutoInterpolation = true;
  Open("LINE");
  const PlotSlotView& v = Slots.View[1];
  // The test needs a raster that really was interpolated, otherwise there would be no difference
  // between the two files.
  ASSERT_GT(v.TraceInterpolationFactor * v.SampleInterpolationFactor, 1);
  // New traces fall into the gaps between the old ones: 30 traces have 29 gaps, so a factor of 2
  // would give 29 * 2 + 1 = 59.
  const int32_t traces = (kTraces - 1) * v.TraceInterpolationFactor + 1;
  const std::string line = Files.DataFileNames[1];
  windows_.printChoice.Confirmed = true;
  window_->print1->trigger();
  ASSERT_EQ(windows_.printed.size(), 1u);
  EXPECT_EQ(fs::path(FromStoredName(windows_.printedFiles[0])).filename(), "DUMMYDA1.DAT");
  EXPECT_EQ(windows_.printedTraces[0], traces);
  // The title still names the user's line, although the data come from the interpolated file.
  EXPECT_EQ(windows_.printed[0].Title1, "LINE.DAT");
  EXPECT_TRUE(fs::exists(fixture_.root() / "DUMMYDA1.DAT"));
  EXPECT_EQ(Files.DataFileNames[1], line) << "the line is back in its slot";
  // The shared profile header must be restored together with the name, or later commands would
  // work with the interpolated trace count.
  EXPECT_EQ(Profile.NumberOfTraces, kTraces);
}

TEST_F(DataAnalysisCommandsTest, CursorItemsAndTheCrossHair) {
  window_->LargeCross1->trigger();
  // The large cross is a form of the cross cursor, so both items are checked.
  EXPECT_TRUE(window_->Cross1->isChecked());
  EXPECT_TRUE(window_->LargeCross1->isChecked());
  EXPECT_FALSE(window_->Arrow1->isChecked());
  EXPECT_EQ(window_->cursor().shape(), Qt::CrossCursor);

  Open("LINE");
  GlobalSettings.PlotDelay = 1;
  const QPoint a = PixelOf(1, 10, 30), b = PixelOf(1, 20, 40);
  const QImage& picture = window_->Image[1]->Picture;
  // Counts the black pixels of one row, leaving out the alpha byte. A full row is the horizontal
  // line of the cross.
  const auto blackRow = [&](int y) {
    int black = 0;
    for (int x = 0; x < picture.width(); ++x) black += (picture.pixel(x, y) & 0xFFFFFF) == 0;
    return black;
  };
  window_->Image1MouseMove(1, a.x(), a.y());
  EXPECT_EQ(blackRow(a.y()), picture.width());
  window_->Image1MouseMove(1, b.x(), b.y());
  EXPECT_EQ(blackRow(b.y()), picture.width());
  // Some black may belong to the profile itself, so the row need not be free of it, just far from
  // full.
  EXPECT_LT(blackRow(a.y()), picture.width() / 2) << "the last cross is gone";

  window_->Arrow1->trigger();
  EXPECT_FALSE(window_->Cross1->isChecked());
  EXPECT_FALSE(window_->LargeCross1->isChecked());
  EXPECT_EQ(window_->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DataAnalysisCommandsTest, AdjustTraceGainNeedsALineAndPressesChangeTheGainOfTheTrace) {
  window_->adjusttracegain1->trigger();
  EXPECT_FALSE(window_->adjusttracegain1->isChecked()) << "no line, no mode";
  Open("LINE");
  window_->adjusttracegain1->trigger();
  ASSERT_TRUE(window_->adjusttracegain1->isChecked());
  EXPECT_TRUE(Plot.PlotTraceGain);
  ASSERT_EQ(DisplayTrace.TraceGainFactors.size(), size_t(kTraces));
  // The factors count from 0 and the traces lie 1 m apart from 0 m, so the pixel at 7 m belongs to
  // index 7.
  const float gain = DisplayTrace.TraceGainFactors[7];
  QTest::mouseClick(window_->Image[1], Qt::RightButton, {}, PixelOf(1, 7, 30));
  EXPECT_FLOAT_EQ(DisplayTrace.TraceGainFactors[7], gain * 1.1f);
  QTest::mouseClick(window_->Image[1], Qt::LeftButton, {}, PixelOf(1, 7, 30));
  // The two buttons do not undo each other: 1.1 * 0.9 leaves 0.99 of the starting gain.
  EXPECT_FLOAT_EQ(DisplayTrace.TraceGainFactors[7], gain * 1.1f * 0.9f);
  window_->adjusttracegain1->trigger();
  EXPECT_FALSE(window_->adjusttracegain1->isChecked());
}

TEST_F(DataAnalysisCommandsTest, ReadOutsOfTheCursor) {
  Open("LINE");
  window_->traceinformationsClick();
  window_->showxyztraceheadercoordinates1Click();
  // At 6 m and 20 ns, counted from 0 in steps of 1, lie trace 7 and sample 21.
  const QPoint p = PixelOf(1, 6, 20);
  window_->Image1MouseMove(1, p.x(), p.y());
  QListWidget* info = window_->TraceInformationsListBox;
  ASSERT_EQ(info->count(), 5);
  EXPECT_EQ(info->item(0)->text(), "trace no: 7");
  EXPECT_EQ(info->item(1)->text(), "sample no: 21");
  // The ramp gives 7 * 100 + 21.
  EXPECT_EQ(info->item(4)->text(), "amplitude:    721.000");
  // The list follows the cursor, 5 pixels to the right and below it.
  EXPECT_EQ(info->pos(), window_->Image[1]->pos() + p + QPoint(5, 5));
  EXPECT_EQ(window_->ShowDepthAmplitude->item(0)->text(), "A:  721.000");
  EXPECT_EQ(window_->ShowTraceHeaderXYZCoordinates->item(0)->text(), "xc:   0.000000");
  EXPECT_EQ(CurrentTraceHeader.TraceNumber, 7) << "the header of the trace under the cursor";
}

TEST_F(DataAnalysisCommandsTest, CursorMarkInTheOtherImages) {
  Open("FIRST");
  Choose({Line("SECOND.DAT", fixture_.rawData())});
  window_->LoadDataClick(TAnalysisSender::rohdata2);
  ASSERT_FALSE(window_->Image[2]->isHidden());
  window_->ShowCursorInSecondWindow->trigger();
  ASSERT_TRUE(window_->ShowCursorInSecondWindow->isChecked());
  const QPoint p = PixelOf(1, 10, 30);
  window_->Image1MouseMove(1, p.x(), p.y());
  const QImage& second = window_->Image[2]->Picture;
  // ImageWork holds the picture without the cursor mark, so a difference means that the mark was
  // drawn.
  EXPECT_NE(second, window_->ImageWork[2]);
  // Everything more than 20 pixels above the cursor must be unchanged, so the mark is a small one
  // and no full cross-hair.
  EXPECT_EQ(second.copy(0, 0, second.width(), p.y() - 20), window_->ImageWork[2].copy(0, 0, second.width(), p.y() - 20))
      << "only about the cursor";
}

// Runs without the fixture and its recorder, so the window finds no module windows and must switch
// off the controls that depend on them.
TEST(DataAnalysisCommandsUnavailable, ControlsOfWindowsNotLinkedAreOff) {
  TestApplication();
  ResetProgramState();
  TDataAnalysis window;
  for (QAction* a : {window.N1DFilter1, window.FKfilter1, window.SequenceProcessing1, window.print1,
                     window.EditFileHeader1, window.Pick1, window.TraceHeaderMenu1})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  for (QToolButton* b : {window.SpeedButton13, window.SpeedButton14, window.SavePick})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  // Starting the simulator and adjusting the trace gain need none of those windows and stay
  // available.
  EXPECT_TRUE(window.RunNet->isEnabled());
  EXPECT_TRUE(window.adjusttracegain1->isEnabled());
}

}  // namespace
