#include "analysis2d/DataAnalysisWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <set>

#include "AnalysisWindowFixture.h"
#include "analysis2d/ImageCoordinates.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/Palettes.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// The information line and the short-file message are compared with these numbers written out as
// text, so a change here must be carried into those strings.
constexpr int kTraces = 20, kSamples = 50;

// Trace 5 all lowest amplitude (colour index 0); samples 10 to 14 of every
// other trace half way up (index 96), a band even a small image shows.
float Reflectors(int trace, int sample) {
  // The colours checked below fit one index per 32 amplitude units above -2048: (-2048 + 2048) /
  // 32 = 0 here, (1024 + 2048) / 32 = 96 in the band and 2048 / 32 = 64 for silence.
  if (trace == 5) return -2048;
  return sample >= 10 && sample <= 14 ? 1024.0f : 0.0f;
}

// Adds defaults to the shared fixture, so that a test can name a file and get the standard pattern
// in it.
class DataAnalysisWindowTest : public vtest::AnalysisWindowFixture {
 protected:
  // This hides the base function of the same name, so the call inside must be qualified or it
  // would resolve to this one again.
  fs::path WriteProfile(const fs::path& data, int traces = kTraces, vtest::SampleGenerator gen = Reflectors) {
    return AnalysisWindowFixture::WriteProfile(data, traces, kSamples, std::move(gen));
  }
  fs::path Raw(const std::string& name) { return WriteProfile(fixture_.rawData() / (name + ".DAT")); }
  // Unlike Raw, it takes the name with its extension, because processed files are picked by a
  // pattern on the extension.
  fs::path Proc(const std::string& name) { return WriteProfile(fixture_.procData() / name); }
};

TEST_F(DataAnalysisWindowTest, OpeningARawFileShowsItInImageOne) {
  const fs::path file = Raw("LINE1");
  Choose({file});
  window_->LoadDataClick(TAnalysisSender::rohdata1);

  ASSERT_EQ(chooser_->asked.size(), 1u);
  EXPECT_EQ(chooser_->asked[0].kind, FileDialogKind::OpenSingle);
  EXPECT_EQ(chooser_->asked[0].request.InitialFolder, fixture_.root().string() + "/rohdata/");
  EXPECT_EQ(chooser_->asked[0].request.Filter, "rohdata(*.dat)|*.dat");
  EXPECT_EQ(Files.DataFileNames[1], file.string());
  EXPECT_EQ(Files.VelocityFileName, "LINE1");
  EXPECT_EQ(WindowSettings.RecentFiles[1], file.string());
  EXPECT_EQ(Profile.NumberOfTraces, kTraces) << "slot 1 is current";
  // The streamed text is evaluated only when the expectation fails, that is, when there is a first
  // prompt to read.
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown[0].text;

  EXPECT_FALSE(window_->Image[1]->isHidden());
  // Either state counts as not visible: hidden, or without any width.
  EXPECT_TRUE(window_->Image[2]->isHidden() || window_->Image[2]->width() == 0);
  EXPECT_EQ(window_->ImageInfo[1]->text().toStdString(),
            "1. " + file.string() + " / traces: 20 / samples: 50");
  // The reflector row, the dark trace and a quiet sample, where the image
  // coordinates put them.
  EXPECT_EQ(At(1, 2, 11.5), IndexColor(96));
  EXPECT_EQ(At(1, 4, 30), IndexColor(0));
  EXPECT_EQ(At(1, 10, 30), IndexColor(64));
  EXPECT_EQ(window_->ImageWork[1], window_->Image[1]->Picture) << "the working copy holds the clean plot";
}

TEST_F(DataAnalysisWindowTest, ShortTraceFileShowsItsTracesAndIsToldOfOncePerOpening) {
  // The header promises 20 traces, the file holds 12 and a half.
  const fs::path file = Raw("SHORT");
  // Size / 20 is one trace, and times 25 / 2 gives twelve and a half. The half trace does not
  // count as present, which makes 20 - 12 = 8 missing.
  fs::resize_file(file, fs::file_size(file) / kTraces * 25 / 2);
  const std::string told =
      "trace file shorter than its header promises " + file.string() + ": 8 of 20 traces missing";
  struct Case {
    const char* name;
    std::function<void()> setup;
  } cases[] = {
      {"plain", [] {}},
      // The mean of the automatic scale and the trace header axis read the
      // whole file too, at every replot.
      {"automatic scale", [] { Plot.AutoScale = true; }},
      {"trace header axis", [this] { window_->traceheaderaxis1->setChecked(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are put back before the case's own setup, so that one case does not leak into
    // the next.
    Plot.AutoScale = false;
    window_->traceheaderaxis1->setChecked(false);
    c.setup();
    prompter_->clear();
    // The second round shows that the message is tied to the opening: the count grows by one each
    // time, although every round also plots again twice.
    for (int opening = 1; opening <= 2; ++opening) {
      Choose({file});
      window_->LoadDataClick(TAnalysisSender::rohdata1);
      window_->LoadDataClick(TAnalysisSender::Plot1);
      window_->Reset1Click(TAnalysisSender::None);
      ASSERT_EQ(prompter_->shown.size(), size_t(opening)) << prompter_->shown.back().text;
      EXPECT_EQ(prompter_->shown.back().text, told);
      EXPECT_EQ(prompter_->shown.back().kind, PromptKind::Warning);
    }
    // The traces there are plotted, the missing ones blank.
    EXPECT_EQ(At(1, 2, 11.5), IndexColor(96));
    EXPECT_EQ(At(1, 4, 30), IndexColor(0));
    // Distance 11 is trace 12, the last whole one. Distance 15 is trace 16, which is missing, so
    // it shows the quiet colour even at the band's time.
    EXPECT_EQ(At(1, 11, 11.5), IndexColor(96));
    EXPECT_EQ(At(1, 15, 11.5), IndexColor(64));
  }
}

// A cancelled open leaves the primary line; without one, "next" does nothing.
TEST_F(DataAnalysisWindowTest, CancelledDialogLeavesThePrimaryLine) {
  const std::string old = Raw("OLD").string();
  Files.DataFileNames[1] = old;
  // Nothing was queued with Choose, so the dialog comes back without a file, as if cancelled.
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  EXPECT_EQ(Files.DataFileNames[1], old);
  Files.DataFileNames[1].clear();
  window_->SpeedButton18Click(TAnalysisSender::SpeedButton18);
  EXPECT_TRUE(Files.DataFileNames[1].empty());
  EXPECT_TRUE(prompter_->shown.empty());
}

TEST_F(DataAnalysisWindowTest, SecondLineSplitsInPointModeAndOverlaysInWiggleMode) {
  struct Case {
    const char* mode;
    bool vertical, overlay, image2Shown;
  } cases[] = {{"Pointmode", true, false, true}, {"Wigglemode", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Plot.PlotMode = c.mode;
    // The flag has to agree with the mode string; the conversion to std::string compares the text
    // instead of the pointers.
    Plot.PlotShowWiggle = std::string(c.mode) == "Wigglemode";
    Plot.WiggleScale = 0.01f;
    // Cleared for each case, so that the arrangement found afterwards was chosen by loading the
    // second line.
    Plot.SplitVertical = Plot.SplitHorizontal = Plot.SplitOverlay = false;
    Choose({Raw("FIRST")});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    // The second line's band lies deeper, where the first line is quiet.
    Choose({WriteProfile(fixture_.rawData() / "SECOND.DAT", kTraces,
                         [](int, int sample) { return sample >= 30 && sample <= 34 ? 1024.0f : 0.0f; })});
    window_->LoadDataClick(TAnalysisSender::rohdata2);
    EXPECT_EQ(Plot.SplitVertical, c.vertical);
    EXPECT_EQ(Plot.SplitOverlay, c.overlay);
    EXPECT_TRUE(Plot.PlotShowSecondLine);
    EXPECT_EQ(Analysis.SecondFileMode, "secondraw");
    EXPECT_EQ(!window_->Image[2]->isHidden(), c.image2Shown);
    EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(Files.DataFileNames[1])) << "slot 1 current again";
    if (c.vertical) {
      // In the vertical split the second image must begin below the bottom edge of the first.
      EXPECT_GT(window_->Image[2]->y(), window_->Image[1]->y() + window_->Image[1]->height());
      EXPECT_EQ(At(2, 2, 31.5), IndexColor(96));
    } else {
      // Both lines' wiggles are in image 1: the first line's band and the
      // second line's deeper one.
      const QImage& picture = window_->Image[1]->Picture;
      // The first line has its band at time 11.5 and the second at 31.5, so dark pixels in both
      // rows prove that neither drawing wiped out the other.
      for (double time : {11.5, 31.5}) {
        int x = 0, y = 0;
        DataToImagePixel(x, y, 1, 0, time);
        int dark = 0;
        for (int px = 0; px < picture.width(); ++px) dark += (picture.pixel(px, y) & 0xFFFFFF) == 0;
        // More black pixels than traces in one row means more than one per trace on average.
        EXPECT_GT(dark, kTraces) << "time " << time;
      }
      EXPECT_EQ(Plot.ColorPaletteNumber, Plot.AnalysisPaletteNumber) << "the primary palette is back";
    }
  }
}

TEST_F(DataAnalysisWindowTest, OneToFourLinesTakeTheFirstFourInNameOrder) {
  // Mixed case and out of order on purpose: ignoring case gives a, B, c, D, e, while a plain
  // character comparison would put B and D first. The fifth, e, is dropped.
  const std::vector<fs::path> files{Proc("e.01T"), Proc("B.01T"), Proc("a.01T"), Proc("D.01T"), Proc("c.01T")};
  Choose(files);
  window_->LoadDataClick(TAnalysisSender::procdata14);
  EXPECT_EQ(chooser_->asked.back().kind, FileDialogKind::OpenMulti);
  EXPECT_EQ(chooser_->asked.back().request.Filter, "procdata(*.??t)|*.??t");
  // Slots count from 1, so the first entry is a filler.
  const char* expected[] = {"", "a.01T", "B.01T", "c.01T", "D.01T"};
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(fs::path(Files.DataFileNames[size_t(k)]).filename(), expected[k]);
    EXPECT_FALSE(window_->Image[k]->isHidden());
    EXPECT_EQ(At(k, 2, 11.5), IndexColor(96));
  }
  EXPECT_EQ(Slots.ShownLineCount, 4);
  EXPECT_TRUE(Plot.SplitVertical);
  EXPECT_FALSE(window_->SpeedButton4->isEnabled());
  // Starts at 2 because each image is compared with the one above it.
  for (int k = 2; k <= 4; ++k) EXPECT_GT(window_->Image[k]->y(), window_->Image[k - 1]->y());

  // A single file into slot 1 keeps the other names but shows two slots only.
  Choose({Raw("SINGLE")});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  // The count does not go below two even when a single line is open; whether the second is drawn
  // is told by PlotShowSecondLine, as the last case here checks.
  EXPECT_EQ(Slots.ShownLineCount, 2);
  EXPECT_EQ(fs::path(Files.DataFileNames[3]).filename(), "c.01T");
  EXPECT_TRUE(window_->Image[3]->isHidden());
  EXPECT_TRUE(window_->Image[4]->isHidden());

  // One file chosen: one line.
  Choose({Proc("a.01T")});
  window_->LoadDataClick(TAnalysisSender::procdata14);
  EXPECT_EQ(Slots.ShownLineCount, 2);
  EXPECT_FALSE(Plot.PlotShowSecondLine);
}

TEST_F(DataAnalysisWindowTest, RecentFilesMenuAndReopening) {
  const fs::path a = Raw("A"), b = Raw("B"), c = Raw("C");
  // The line a is opened twice. It moves up instead of being listed twice, so the result is c, a,
  // b.
  for (const fs::path& f : {a, b, a, c}) {
    Choose({f});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
  }
  // The recent files follow "Exit" and its separator.
  const QList<QAction*> items = window_->file1->actions();
  const qsizetype exit = items.indexOf(window_->exit1);
  // Exit, separator and three entries make exit + 4 the last index; the assertion also guards the
  // item accesses that follow.
  ASSERT_EQ(exit + 4, items.size() - 1);
  EXPECT_TRUE(items[exit + 1]->isSeparator());
  EXPECT_EQ(items[exit + 2]->text().toStdString(), "&1 " + c.string());
  EXPECT_EQ(items[exit + 3]->text().toStdString(), "&2 " + a.string());
  EXPECT_EQ(items[exit + 4]->text().toStdString(), "&3 " + b.string());

  // A wrong folder is set first, so that the later check proves reopening derives the project
  // directory from the file.
  Dirs.ProjectDirectory = "/elsewhere";
  items[exit + 4]->trigger();
  EXPECT_EQ(Files.DataFileNames[1], b.string());
  EXPECT_EQ(Dirs.ProjectDirectory, fixture_.root().string());
  EXPECT_EQ(WindowSettings.RecentFiles[1], c.string()) << "reopening keeps the order";
  EXPECT_EQ(At(1, 2, 11.5), IndexColor(96));
}

// Starts in the middle: next goes from B to C and stays there, then two steps back pass B and
// reach A.
TEST_F(DataAnalysisWindowTest, NextAndPreviousStepThroughTheFolder) {
  const fs::path a = Proc("A.01T"), b = Proc("B.01T"), c = Proc("C.01T");
  Choose({b});
  window_->LoadDataClick(TAnalysisSender::procdata1);
  window_->SpeedButton18Click(TAnalysisSender::SpeedButton18);
  EXPECT_EQ(Files.DataFileNames[1], c.string());
  window_->SpeedButton18Click(TAnalysisSender::SpeedButton18);
  EXPECT_EQ(Files.DataFileNames[1], c.string()) << "the last stays";
  window_->SpeedButton18Click(TAnalysisSender::SpeedButton19);
  window_->SpeedButton18Click(TAnalysisSender::SpeedButton19);
  EXPECT_EQ(Files.DataFileNames[1], a.string());
  EXPECT_EQ(At(1, 2, 11.5), IndexColor(96));
}

TEST_F(DataAnalysisWindowTest, LineExchange) {
  const fs::path one = Raw("ONE"), two = Raw("TWO");
  Choose({one});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  Choose({two});
  window_->LoadDataClick(TAnalysisSender::rohdata2);
  // SpeedButton15 swaps slots 1 and 2, so pressing it twice restores the order.
  window_->SecondToPrimaryClick(TAnalysisSender::SpeedButton15);
  EXPECT_EQ(Files.DataFileNames[1], two.string());
  EXPECT_EQ(Files.DataFileNames[2], one.string());
  window_->SecondToPrimaryClick(TAnalysisSender::SpeedButton15);
  EXPECT_EQ(Files.DataFileNames[1], one.string());
  // SpeedButton4 brings the second line to the front too, but with two lines it also switches the
  // second one off.
  window_->SecondToPrimaryClick(TAnalysisSender::SpeedButton4);
  EXPECT_EQ(Files.DataFileNames[1], two.string());
  EXPECT_FALSE(Plot.PlotShowSecondLine);

  Choose({Proc("X1.01T"), Proc("X2.01T"), Proc("X3.01T")});
  window_->LoadDataClick(TAnalysisSender::procdata14);
  // With three lines the same button rotates: X1, X2, X3 becomes X2, X3, X1.
  window_->SecondToPrimaryClick(TAnalysisSender::SpeedButton4);
  EXPECT_EQ(fs::path(Files.DataFileNames[1]).filename(), "X2.01T");
  EXPECT_EQ(fs::path(Files.DataFileNames[2]).filename(), "X3.01T");
  EXPECT_EQ(fs::path(Files.DataFileNames[3]).filename(), "X1.01T");
}

TEST_F(DataAnalysisWindowTest, FileNamedAtStartOpensIntoSlotOne) {
  struct Case {
    const char* name;
    fs::path file;
    // A file in the raw data folder belongs to the project above that folder; a loose file makes
    // its own folder the project.
    fs::path project;
  } cases[] = {
      {"in ROHDATA", fixture_.rawData() / "START.DAT", fixture_.root()},
      {"loose", fixture_.root() / "loose" / "START.DAT", fixture_.root() / "loose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteProfile(c.file);
    // The start file is handled when the window is shown, so it has to be hidden first for show to
    // have an effect in each case.
    window_->hide();
    Import.StartFileMode = 1;
    window_->StartFileArgument = c.file.string();
    window_->show();
    // The mode is back at 0, so a later show does not open the file again.
    EXPECT_EQ(Import.StartFileMode, 0);
    EXPECT_EQ(Dirs.ProjectDirectory, c.project.string());
    EXPECT_TRUE(fs::is_directory(c.project / "PROCDATA"));
    EXPECT_EQ(Files.DataFileNames[1], c.file.string());
    EXPECT_EQ(At(1, 2, 11.5), IndexColor(96));
  }
}

TEST_F(DataAnalysisWindowTest, CursorReadOut) {
  Choose({Raw("LINE")});
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  window_->ShowAmplitudesClick();
  int x = 0, y = 0;
  // Distance 4 and time 9 count from 0, trace and sample from 1, which gives trace 5 and sample
  // 10.
  DataToImagePixel(x, y, 1, 4, 9);
  window_->Image1MouseMove(1, x, y);
  EXPECT_EQ(Analysis.CursorTraceNumber, 5);
  EXPECT_EQ(Analysis.CursorSampleNumber, 10);
  EXPECT_EQ(window_->WorkingInfo->text(), "sample: 10 trace: 5");

  // The read-out of the xyz coordinates keeps the amplitudes on.
  window_->showxyztraceheadercoordinates1Click();
  window_->ShowAmplitudesClick();
  EXPECT_TRUE(window_->ShowAmplitudes->isChecked());
}

TEST_F(DataAnalysisWindowTest, ActivationTakesBackTheWindowsOwnPalette) {
  Plot.AnalysisPaletteNumber = 2;
  Plot.ColorPaletteNumber = 5;
  // Loads a different palette into the global table, as another window might, so that activation
  // has something to take back.
  LoadPalette(5);
  window_->FormActivate(TAnalysisSender::None);
  EXPECT_EQ(Plot.ColorPaletteNumber, 2);
  // The list index counts from 0 and the palette number from 1, so palette 2 is entry 1.
  EXPECT_EQ(window_->PredefinedPalettes->currentIndex(), 1);
  // A copy is needed here, because loading palette 2 for comparison overwrites the global table.
  const TDisplayColorTable now = Palettes.DisplayColorTable;
  LoadPalette(2);
  EXPECT_EQ(now.Rows, Palettes.DisplayColorTable.Rows);
}

// No picking or options hook is installed in this fixture, so their buttons start disabled, while
// the other tools checked stay usable.
TEST_F(DataAnalysisWindowTest, ToolsOfWindowsNotLinkedAreOff) {
  for (QToolButton* b : {window_->SpeedPick, window_->Options1SpeedButton})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(window_->interactivechoice1->isEnabled());
  EXPECT_TRUE(window_->Speed3Comp->isEnabled());
  EXPECT_TRUE(window_->SpeedGPSCom->isEnabled());
  EXPECT_TRUE(window_->ProfileInformation->isEnabled());

  window_->TraceHeaderMenu1Click();
  EXPECT_TRUE(prompter_->sawText("no file loaded"));

  int calls = 0;
  ShowPlotOptionsFor2DWindow = [&](TDataAnalysis&) { ++calls; };
  // A second window is built after the hook is set, and its options button comes up enabled,
  // unlike the one in the fixture's window.
  TDataAnalysis connected;
  EXPECT_TRUE(connected.Options1SpeedButton->isEnabled());
  connected.Options1SpeedButton->click();
  // The hook is global and its lambda refers to the local calls, so it must be cleared before the
  // test returns.
  ShowPlotOptionsFor2DWindow = nullptr;
  EXPECT_EQ(calls, 1);
}

}  // namespace
