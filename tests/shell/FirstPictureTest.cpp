// A new user's first hour: a recording named on the command line opens to a
// picture of its data, names are shown as they are on disk, and the main
// window keeps taking clicks while the import dialog of the start is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/ImageControl.h"
#include "import/DataImportWindow.h"
#include "platform/FileChooser.h"
#include "processing/OneDProcessingWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/StartupState.h"
#include "support/ImportFixtures.h"
#include "support/ModalAnswers.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "support/Requirements.h"
#include "velocity/VorNmoForm.h"

namespace fs = std::filesystem;

namespace {

class FirstPictureTest : public ShellTest {
 protected:
  ProgramStart Start(const fs::path& firstArgument) const {
    Startup.ApplicationTitle = kFullTitle;
    ProgramStart start;
    start.ProgramDirectory = programDir().string();
    start.SettingsDirectory = settingsDir().string();
    start.FirstArgument = firstArgument.string();
    return start;
  }
  // The recording's folder of the samples, copied into a project folder of
  // the test (the conversion writes beside the recording).
  fs::path CopySampleFolder(const fs::path& recording) const {
    const fs::path folder = root_ / "survey";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(recording.parent_path()))
      if (e.is_regular_file()) fs::copy_file(e.path(), folder / e.path().filename());
    return folder / recording.filename();
  }
};

// Input as a user gives it: through the window system, so a window another
// one locks out does not get it.
void ClickAt(QWidget* w, QPoint inWidget) {
  QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), inWidget));
}
void ClickOn(QWidget* w) { ClickAt(w, w->rect().center()); }

// Runs the events until Done holds, however long the machine takes. A
// project-directory dialog (the start file not taken as a recording) is
// closed and noted in AskedForProject.
bool PlayUntil(const std::function<bool()>& Done, bool* AskedForProject = nullptr) {
  ModalAnswers projectChoice([AskedForProject](QWidget* modal) {
    if (!modal->inherits("TProjectdirectory")) return;
    modal->close();
    if (AskedForProject) *AskedForProject = true;
  });
  return RunEventsUntil(Done);
}

// The start file has been converted and its profile shown.
bool StartFileShown() {
  return !Startup.FirstActivationPending && Import.DirectImportFormat == 0 && !Files.DataFileNames[1].empty();
}

// The data area of line 1's picture, without the axis margins.
QImage DataArea(TDataAnalysis& window) {
  const QImage& picture = window.Image[1]->Picture;
  const QRect area(Slots.PlotMarginLeft, Slots.PlotMarginTop,
                   picture.width() - Slots.PlotMarginLeft - Slots.PlotMarginRight,
                   picture.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom);
  return picture.copy(area);
}

size_t ColourCount(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
  return colours.size();
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every recording of the samples that the start table takes: converted from
// the command line, its first picture shows its data. The pulseEKKO and MALA
// rows switch on the display's energy decay and dewow; the SEG-2 recording's
// extension is ".seg2" in lower case.
TEST_F(FirstPictureTest, EveryRecordingNamedAtStartOpensToAPictureOfItsData) {
  // The cropped F3 recordings keep the uncropped sample count in their trace
  // headers; the conversion says so and goes on with the file header's.
  const std::string croppedF3 = "samples per trace of the traceheaders (462) do not fit the file - the fileheader "
                                "value (75) is used";
  const char* const recordings[] = {
      "pulseekko/comoffs/XLINE00.DT1", "pulseekko/warr/XLINE00.DT1", "mala/ten_col.rd3",
      "seg2/20180307_031245000.0.seg2", "gssi/FILE____032.DZT",      "gssi/test_gssi.DZT",
      "segy/f3-lsb.sgy",                "segy/Format5lsb.sgy",
  };
  for (const char* recording : recordings) {
    SCOPED_TRACE(recording);
    const fs::path sample = fs::path(VORLEN_SAMPLES_DIR) / recording;
    VORLEN_REQUIRE_SAMPLE(sample);
    TearDown();
    SetUp();
    const fs::path start = CopySampleFolder(sample);
    ProgramComposition program(Start(start));
    program.MainWindow().show();
    bool askedForProject = false;
    ASSERT_TRUE(PlayUntil(StartFileShown, &askedForProject)) << "not converted";
    EXPECT_FALSE(askedForProject) << "the start file was not taken as a recording";
    const QImage data = DataArea(program.DataAnalysisWindow());
    ASSERT_FALSE(data.isNull());
    EXPECT_GE(ColourCount(data), 8u) << "the first picture shows nothing of the data";
    for (const auto& shown : prompter_->shown)
      if (shown.text != croppedF3) ADD_FAILURE() << shown.text;
  }
}

// The part of the CMP window's gather panel that holds the data.
QImage GatherDataArea(TVorNmoForm& w) {
  const TNmoPlotMap& m = w.DataMap;
  if (!m.Valid) return {};
  const QPointF a = m.ToPixel(m.OriginX, m.OriginY), b = m.ToPixel(m.EndX, m.EndY);
  return w.DataImage1->Picture().copy(QRectF(a, b).normalized().toRect().adjusted(1, 1, -1, -1));
}

// Floats about 1 (SEG-Y sample format 5) on the scale the format starts
// with would be one grey: the first picture spreads the colours over the
// amplitudes, in the 2D window and in the CMP window's gather panel, also
// when that window meets the gather with the format's scale.
TEST_F(FirstPictureTest, AFloatSegyShowsItsAmplitudesInTheTwoDWindowAndTheGatherPanel) {
  const fs::path segy = root_ / "survey" / "FLOAT.SGY";
  fs::create_directories(segy.parent_path());
  const ScriptResult written = RunTestScript("segy_trace_oracle.py", {"fixture", segy.string(), "little", "5", "1"});
  VORLEN_REQUIRE(written.exitCode == 0, "python3 with segyio: " << written.output);
  ProgramComposition program(Start(segy));
  TVorlenWin& main = program.MainWindow();
  main.show();
  ASSERT_TRUE(PlayUntil(StartFileShown)) << "not converted";
  EXPECT_EQ(Profile.DataFormatCode, 3) << "the floats are kept";
  EXPECT_GE(ColourCount(DataArea(program.DataAnalysisWindow())), 8u) << "the 2D window shows one colour";
  const std::string converted = Files.DataFileNames[1];

  for (const bool formatScale : {false, true}) {
    SCOPED_TRACE(formatScale ? "the CMP window opened with the SEG-Y scale" : "the CMP window opened after the start");
    if (formatScale) {
      Plot.PlotScale = 0.0625f;
      Plot.AmplitudeZeroLevel = 0;
    }
    ScopedScriptedFileChooser chooser;
    main.CMPvelocityanalysis1->trigger();
    QPointer<TVorNmoForm> w = VorNmoForm();
    ASSERT_TRUE(w);
    w->resize(1200, 700);
    chooser->answers.push_back({converted});
    w->rohdata1->trigger();
    PlayUntil([&] { return w->DataMap.Valid; });
    const QImage gather = GatherDataArea(*w);
    ASSERT_FALSE(gather.isNull());
    EXPECT_GE(ColourCount(gather), 8u) << "the gather panel shows one colour";
    w->close();
    ASSERT_TRUE(PlayUntil([] { return !VorNmoForm(); }));
  }
  for (const auto& shown : prompter_->shown) ADD_FAILURE() << shown.text;
}

// Columns of the data area holding anything but the background.
int DrawnColumns(const QImage& data) {
  int columns = 0;
  for (int x = 0; x < data.width(); ++x) {
    bool drawn = false;
    for (int y = 0; y < data.height() && !drawn; ++y) drawn = (data.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    columns += drawn ? 1 : 0;
  }
  return columns;
}

// The wiggle scale starts at 0, which would draw every trace as its zero
// line, one column each: the first wiggle picture takes its scale from the
// amplitudes, and "+" leaves a scale of 0 that was typed.
TEST_F(FirstPictureTest, WiggleModeDrawsTheTracesOfARecordingAndPlusLeavesAScaleOfZero) {
  const fs::path sample = fs::path(VORLEN_SAMPLES_DIR) / "mala/ten_col.rd3";
  VORLEN_REQUIRE_SAMPLE(sample);
  ProgramComposition program(Start(CopySampleFolder(sample)));
  program.MainWindow().show();
  ASSERT_TRUE(PlayUntil(StartFileShown)) << "not converted";
  TDataAnalysis& window = program.DataAnalysisWindow();
  const int traces = Profile.NumberOfTraces;
  ASSERT_EQ(traces, 10);

  ClickOn(window.SpeedButton21);
  ASSERT_EQ(Plot.PlotMode, "Wigglemode");
  EXPECT_GT(Plot.WiggleScale, 0.0f);
  EXPECT_GT(DrawnColumns(DataArea(window)), 5 * traces) << "the traces are drawn as their zero lines";

  window.PlotscaleEdit->selectAll();
  QTest::keyClicks(window.PlotscaleEdit, "0");
  ASSERT_EQ(Plot.WiggleScale, 0.0f);
  ClickOn(window.SpinButton1Up);
  EXPECT_GT(Plot.WiggleScale, 0.0f) << "\"+\" stays at 0";
  EXPECT_NE(window.PlotscaleEdit->text(), "0");
  EXPECT_GT(DrawnColumns(DataArea(window)), 5 * traces);
  for (const auto& shown : prompter_->shown) ADD_FAILURE() << shown.text;
}

// After a direct conversion the import dialog stays open until the pointer
// comes over it; meanwhile the main window's launchers and its Exit take
// their clicks.
TEST_F(FirstPictureTest, TheMainWindowTakesClicksWhileTheImportDialogOfTheStartIsOpen) {
  const fs::path data = root_ / "survey" / "LINE.DZT";
  vtest::WriteBytes(data, vtest::BuildDzt(vtest::DztRecipe{}));
  ProgramComposition program(Start(data));
  TVorlenWin& main = program.MainWindow();
  main.show();
  ASSERT_TRUE(PlayUntil(StartFileShown)) << "not converted";
  ASSERT_TRUE(DataImport && DataImport->isVisible());

  ClickOn(main.ButtonCMPVelAnalysis);
  PlayUntil([] { return VorNmoForm() && VorNmoForm()->isVisible(); });
  EXPECT_TRUE(VorNmoForm() && VorNmoForm()->isVisible()) << "the launcher's click was swallowed";
  ASSERT_TRUE(DataImport->isVisible()) << "the import dialog closed on its own";

  QMenuBar* bar = main.menuBar();
  ClickAt(bar, bar->actionGeometry(main.exit3).center());
  PlayUntil([&] { return !main.isVisible(); });
  EXPECT_FALSE(main.isVisible()) << "Exit's click was swallowed";
  EXPECT_TRUE(fs::exists(settingsFile())) << "closing writes the settings";
  for (const auto& shown : prompter_->shown) ADD_FAILURE() << shown.text;
}

// What a direct conversion shows and reports names the files as they are on
// disk, with this system's separators: the 2D window's information line at
// once (not only after a replot), and the import report's input file.
TEST_F(FirstPictureTest, NamesAreShownAndReportedAsTheyAreOnDisk) {
  const fs::path data = root_ / "survey" / "line.dzt";
  vtest::WriteBytes(data, vtest::BuildDzt(vtest::DztRecipe{}));
  ProgramComposition program(Start(data));
  program.MainWindow().show();
  ASSERT_TRUE(PlayUntil(StartFileShown)) << "not converted";
  const fs::path profile = root_ / "survey" / "ROHDATA" / "LINE____.DAT";
  ASSERT_TRUE(fs::exists(profile));

  // The whole path, or its file name where the path is too wide for the picture.
  const std::string info = program.DataAnalysisWindow().ImageInfo[1]->text().toStdString();
  const std::string counts = " / traces: 10 / samples: 64";
  EXPECT_TRUE(info == "1. " + profile.string() + counts || info == "1. /.../LINE____.DAT" + counts) << info;

  const std::string report = ReadText(root_ / "survey" / "IMPORT.REP");
  EXPECT_NE(report.find("  inputfile: " + data.string() + " "), std::string::npos) << report;
  EXPECT_NE(report.find("  outputfile: " + profile.string() + " "), std::string::npos) << report;
  EXPECT_EQ(report.find("LINE.DZT"), std::string::npos) << report;
  EXPECT_EQ(report.find('\\'), std::string::npos) << report;
  for (const auto& shown : prompter_->shown) ADD_FAILURE() << shown.text;
}

// test_gssi.DZT has no distance calibration (0 scans per metre): its traces
// are numbered, not placed. The profile says so, instead of calling the trace
// count metres, and a migration, which needs a unit of length, refuses it.
TEST_F(FirstPictureTest, ADztWithoutDistanceCalibrationIsShownByTraceNumbers) {
  const fs::path sample = fs::path(VORLEN_SAMPLES_DIR) / "gssi/test_gssi.DZT";
  VORLEN_REQUIRE_SAMPLE(sample);
  ProgramComposition program(Start(CopySampleFolder(sample)));
  program.MainWindow().show();
  ASSERT_TRUE(PlayUntil(StartFileShown)) << "not converted";
  EXPECT_EQ(Profile.DistanceDimension, "TRACENR.");
  EXPECT_EQ(Plot.XAxisCaption, "DISTANCE [TRACENR.]");
  EXPECT_EQ(Profile.ProfileStart, 1.0);
  EXPECT_EQ(Profile.TraceIncrement, 1.0f);
  EXPECT_EQ(Profile.ProfileEnd, double(Profile.NumberOfTraces));
  // As stored.
  Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
  ReadParameterFile(1, 1, 0);
  EXPECT_EQ(Profile.DistanceDimension, "TRACENR.");
  EXPECT_EQ(Profile.ProfileStart, 1.0);

  TDataAnalysis& window = program.DataAnalysisWindow();
  TOneDProcessing& filter = program.FilterStepDialog();
  window.Migration1->trigger();
  ASSERT_TRUE(PlayUntil([&] { return filter.isVisible(); }));
  ClickOn(filter.Button("Kirchhoff migration"));
  ASSERT_EQ(CurrentStep.CurStepName, "Kirchhoff migration");
  ClickOn(filter.Start);
  PlayUntil([&] { return prompter_->sawText("distance dimension not specified - please change"); });
  EXPECT_TRUE(prompter_->sawText("distance dimension not specified - please change"));
}

}  // namespace
