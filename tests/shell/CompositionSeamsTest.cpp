// Seams that window tests cover with stand-ins, worked here through the
// program as main builds it: the 2D-Walsh filter on a 3D file from the 2D
// window's menu, and an FD run of the modelling window with the real solver.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "state/TraceBuffers.h"
#include "geometry/TraceHeaderTable.h"
#include "geometry/FileHeaderWindow.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/TraceHeaderWindow.h"
#include "core/TraceFile.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/window/ModellingForm.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/RadioGroup.h"
#include "processing/OneDProcessingControls.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ProfileState.h"
#include "support/FdRunSetup.h"
#include "support/ModalAnswers.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class CompositionSeamsTest : public ShellTest {
 protected:
  ProgramStart Start() const {
    Startup.ApplicationTitle = kFullTitle;
    return {programDir().string(), settingsDir().string(), {}};
  }
  // Every message shown but Allowed fails the test; the record is cleared.
  void ExpectNoMessageBut(const std::string& Allowed = {}) {
    for (const auto& shown : prompter_->shown)
      if (shown.text != Allowed) ADD_FAILURE() << shown.text;
    prompter_->shown.clear();
  }
  // A raw line of the project with its header (0.5 m, 1 ns, X from 0 to EndX),
  // loaded into line 1 through the 2D window's File > Open > rohdata.
  fs::path LoadRawLine(TDataAnalysis& window, const vtest::TraceFileOptions& o, float EndX) {
    const fs::path data = project_.WriteRawTraces("LINE", o);
    Profile.TraceIncrement = 0.5f;
    Profile.TimeIncrement = 1;
    Profile.StartX = 0, Profile.EndX = EndX;
    Profile.ProfileDirectionAxis = "X", Profile.ProfileConstantAxis = "Y";
    Profile.TimeDimension = "ns", Profile.DistanceDimension = "METER";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    Profile = ProfileState{};
    chooser_->answers.push_back({data.string()});
    window.rohdata1->trigger();
    EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), data);
    return data;
  }
  vtest::ProfileFixture project_;
  ScopedScriptedFileChooser chooser_;
};

// A cube of four lines of four places; its first time slice is 4, + 1 on the
// first two places and -1 on the others, + 0.5 on the first two lines and
// -0.5 on the others, so its Walsh spectrum has three coefficients. Later
// slices differ.
constexpr int kPlaces = 4, kLines = 4, kSamples = 4;
float Slice1(int place, int line) { return 4.0f + (place <= 2 ? 1.0f : -1.0f) + (line <= 2 ? 0.5f : -0.5f); }
float CubeSample(int trace, int sample) {
  const int line = (trace - 1) / kPlaces + 1, place = (trace - 1) % kPlaces + 1;
  return sample == 1 ? Slice1(place, line) : float((trace * 7 + sample * 3) % 11 - 5);
}

// "2D-Walsh filter" with "use 3D-data": the spectrum shown is that of the
// cube's first time slice (places as traces, lines as samples), and Start
// filters every time slice of the cube through the zone drawn on it.
TEST_F(CompositionSeamsTest, WalshFilterOnA3DFileShowsTheFirstSlicesSpectrumAndFiltersEverySlice) {
  ProgramComposition program(Start());
  project_.MakeCurrentProject();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = kPlaces * kLines;
  o.sampleCount = kSamples;
  o.sample = CubeSample;
  o.header = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t - 1) / kPlaces + 1; };
  const fs::path cube = project_.WriteRawTraces("CUBE", o);
  Profile.TimeIncrement = 0.5f;
  Profile.TraceIncrement = 0.1f;
  Profile.LineIncrement = 0.25f;
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(cube.string());
  WriteParameterFile(false);
  Profile = ProfileState{};

  // The 2D window as the main window opens it, the cube loaded and the
  // f-k menu's dialog opened over it.
  program.MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& window = program.DataAnalysisWindow();
  chooser_->answers.push_back({cube.string()});
  window.rohdata1->trigger();
  ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), cube);
  window.FKfilter1->trigger();
  TTraceInterpolationProcessing& dialog = program.TraceStepDialog();
  ASSERT_TRUE(dialog.isVisible());
  QRadioButton* walsh = dialog.Button("2D-Walsh filter");
  ASSERT_NE(walsh, nullptr);
  walsh->click();
  ASSERT_EQ(CurrentStep.CurStepName, "2D-Walsh filter");
  ASSERT_TRUE(dialog.TimeSliceCheckBox->isVisible());
  dialog.TimeSliceCheckBox->click();

  dialog.GenerateSpectrum->click();
  ExpectNoMessageBut();
  ASSERT_TRUE(TraceDialog.FKSpectrumShown);
  const ptest::Output slice = ptest::ReadOutput(Dirs.ProjectDirectory + "\\DUMMYDAT.DAT");
  ASSERT_EQ(slice.data.size(), size_t(kPlaces));
  for (int p = 1; p <= kPlaces; ++p)
    for (int l = 1; l <= kLines; ++l) EXPECT_EQ(slice.data[size_t(p - 1)][size_t(l - 1)], Slice1(p, l)) << p << "/" << l;
  // The spectrum is the profile the zone is drawn on.
  EXPECT_EQ(fs::path(FromStoredName(Files.DataFileNames[1])).filename(), "DUMMYFK.DAT");
  const ptest::Output spectrum = ptest::ReadOutput(Files.DataFileNames[1]);
  ASSERT_EQ(spectrum.data.size(), size_t(kPlaces));
  ASSERT_EQ(spectrum.samples, kLines);
  for (int x = 0; x < kPlaces; ++x)
    for (int y = 0; y < kLines; ++y) {
      const float want = x == 0 && y == 0 ? 4.0f : x == 1 && y == 0 ? 1.0f : x == 0 && y == 1 ? 0.5f : 0.0f;
      EXPECT_NEAR(spectrum.data[size_t(x)][size_t(y)], want, 1e-5) << x << "/" << y;
    }

  // A band-pass zone (coefficients counted from 0) of the two lowest
  // sequencies along the places and all across the lines: every slice keeps
  // the means of its first and of its last two places on each line.
  const std::pair<const char*, const char*> zone[] = {{"0", "0"}, {"1", "0"}, {"1", "3"}, {"0", "3"}};
  for (int r = 0; r < 4; ++r) {
    dialog.StringGrid1->item(r + 1, 1)->setText(zone[r].first);
    dialog.StringGrid1->item(r + 1, 2)->setText(zone[r].second);
  }
  dialog.FKSpectrumFilterRange->SetItemIndex(0);
  dialog.FKSpectrumTaper->SetItemIndex(0);
  dialog.Start->click();
  ExpectNoMessageBut();
  EXPECT_EQ(FromStoredName(Files.SavedInputDataFileName), cube) << "the cube stays the filter's input";
  const std::string result = Files.DataFileNames[2];
  ASSERT_FALSE(result.empty()) << "the filtered cube is shown as line 2";
  EXPECT_NE(result.find("PROCDATA"), std::string::npos) << result;
  const ptest::Output filtered = ptest::ReadOutput(result);
  ASSERT_EQ(filtered.data.size(), size_t(kPlaces * kLines));
  ASSERT_EQ(filtered.samples, kSamples);
  EXPECT_EQ(filtered.history[0].Name(), "2D-Walsh filter");
  for (int t = 1; t <= kPlaces * kLines; ++t) {
    const int first = (t - 1) / 2 * 2 + 1;  // the pair of places the trace belongs to
    for (int s = 1; s <= kSamples; ++s)
      EXPECT_NEAR(filtered.data[size_t(t - 1)][size_t(s - 1)], (CubeSample(first, s) + CubeSample(first + 1, s)) / 2,
                  1e-4)
          << "trace " << t << " sample " << s;
  }
}

// A finished FD run with the program's own solver beside it says what it
// wrote, and the profile's header carries a display scale that brings its
// simulated amplitudes (far below 1) to the colour range.
TEST_F(CompositionSeamsTest, AFinishedFdRunSaysWhatItWroteAndScalesItsProfile) {
  // The solver lies beside the program, as the build puts it beside vorlen.
  fs::create_symlink(fs::path(VORLEN_EXECUTABLE).parent_path() / "kestrova", programDir() / "kestrova");
  ProgramComposition program(Start());
  project_.MakeCurrentProject();
  fs::create_directories(project_.root() / "MODEL");
  GlobalSettings.CheckDiskSpaceSetting = 0;
  // A model 5 m wide: 0.15 m/ns over a reflector at 1.5 m.
  ResetModel(LayerModels.CurrentModel, true);
  vtest::FlatRadarLayer(1, 5, 0, 4);
  vtest::FlatRadarLayer(2, 5, 1.5f, 16);

  program.MainWindow().modelling1->trigger();
  TModellingForm* form = ModellingFormInstance();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->isVisible());
  vtest::SetSingleLineEyRun(*form, "TINY", "5", "3",
                            {{"DeltaXEdit", "0.025"}, {"DeltaTEdit", "0.4"}, {"TMaxEdit", "40"},
                             {"NomFrequencyEdit", "200"}, {"SourceXEdit", "1"}, {"SourcezEdit", "0.5"},
                             {"RecXStartEdit", "2"}, {"RecXEndEdit", "4"}, {"RecZStartEdit", "0.5"},
                             {"RecZEndEdit", "0.5"}});
  form->findChild<QCheckBox*>("BackgroundProcess")->setChecked(false);
  form->StartFD->click();

  const std::string written = ProjectFolderFile("ROHDATA", "TINYEY.DAT");
  EXPECT_TRUE(prompter_->sawText("the FD-program has finished - the data are stored under:\n" + written));
  ExpectNoMessageBut("the FD-program has finished - the data are stored under:\n" + written);
  const ptest::Output profile = ptest::ReadOutput(written);
  ASSERT_FALSE(profile.data.empty()) << "the solver wrote no traces";
  float largest = 0;
  for (const auto& trace : profile.data)
    for (float v : trace) largest = std::max(largest, std::fabs(v));
  ASSERT_GT(largest, 0.0f);
  ASSERT_LT(largest, 0.5f) << "not the small amplitudes a display scale of 1 leaves grey";
  // The header's own scales, as the 2D window reads them with the profile.
  Files.HeaderFileName = HeaderFileNameFromDataName(written);
  ReadParameterFile(1, 0, 0);
  EXPECT_NEAR(Plot.PlotScale * largest, 2048.0f, 0.01f * 2048) << "the largest amplitude at half the colour range";
  EXPECT_NEAR(Plot.WiggleScale, 0.01f * Plot.PlotScale, 1e-3f * Plot.PlotScale);
}

// A random layer with a correlation length of 0 is refused by the medium's
// own box, once: the scratch file the medium would have been written to is
// nothing the user knows of.
TEST_F(CompositionSeamsTest, ARandomLayerWithoutCorrelationLengthIsRefusedOnce) {
  ProgramComposition program(Start());
  project_.MakeCurrentProject();
  fs::create_directories(project_.root() / "MODEL");
  GlobalSettings.CheckDiskSpaceSetting = 0;
  ResetModel(LayerModels.CurrentModel, true);
  vtest::FlatRadarLayer(1, 5, 0, 4);
  vtest::FlatRadarLayer(2, 5, 1.5f, 16);
  TLayerSlot& layer = LayerModels.CurrentModel->Layers[2];
  layer.RandomLayer = 1;
  layer.RandomCorrelationX = 0;
  layer.RandomCorrelationZ = 1;
  layer.RandomVariance = 1;
  program.MainWindow().modelling1->trigger();
  TModellingForm* form = ModellingFormInstance();
  ASSERT_NE(form, nullptr);
  vtest::SetSingleLineEyRun(*form, "RAND", "5", "3",
                            {{"DeltaXEdit", "0.025"}, {"DeltaTEdit", "0.4"}, {"TMaxEdit", "40"},
                             {"NomFrequencyEdit", "200"}, {"SourceXEdit", "1"}, {"SourcezEdit", "0.5"},
                             {"RecXStartEdit", "2"}, {"RecXEndEdit", "4"}, {"RecZStartEdit", "0.5"},
                             {"RecZEndEdit", "0.5"}});
  prompter_->clear();
  form->DoRaster->click();
  std::vector<std::string> told;
  for (const auto& m : prompter_->shown) told.push_back(m.text);
  EXPECT_EQ(told, std::vector<std::string>{"correlationlengths must be greater than 0"});
}

// RunNet runs the program's own simulator again on the task the last FD run
// left. That run deleted its rasters, so the simulator refuses; it has no
// window of its own, and the box tells its line.
TEST_F(CompositionSeamsTest, RunNetTellsTheRefusalOfTheProgramsOwnSimulator) {
  fs::create_symlink(fs::path(VORLEN_EXECUTABLE).parent_path() / "kestrova", programDir() / "kestrova");
  ProgramComposition program(Start());
  project_.MakeCurrentProject();
  fs::create_directories(project_.root() / "MODEL");
  GlobalSettings.CheckDiskSpaceSetting = 0;
  ResetModel(LayerModels.CurrentModel, true);
  vtest::FlatRadarLayer(1, 5, 0, 4);
  vtest::FlatRadarLayer(2, 5, 1.5f, 16);

  // A fresh start has no task for it.
  program.MainWindow().N2Ddataanalysis1->trigger();
  program.DataAnalysisWindow().RunNet->trigger();
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text, "no FD-task prepared in this session - please raster a model in the modelling "
                                      "window first (DoRaster or StartFD)");
  prompter_->clear();

  program.MainWindow().modelling1->trigger();
  TModellingForm* form = ModellingFormInstance();
  ASSERT_NE(form, nullptr);
  vtest::SetSingleLineEyRun(*form, "TINY", "5", "3",
                            {{"DeltaXEdit", "0.025"}, {"DeltaTEdit", "0.4"}, {"TMaxEdit", "40"},
                             {"NomFrequencyEdit", "200"}, {"SourceXEdit", "1"}, {"SourcezEdit", "0.5"},
                             {"RecXStartEdit", "2"}, {"RecXEndEdit", "4"}, {"RecZStartEdit", "0.5"},
                             {"RecZEndEdit", "0.5"}});
  form->findChild<QCheckBox*>("BackgroundProcess")->setChecked(false);
  form->findChild<QCheckBox*>("DeleteFDRasterFiles")->setChecked(true);
  form->StartFD->click();
  ASSERT_FALSE(fs::exists(project_.root() / "MODEL" / "TINY.FDP"));
  prompter_->clear();

  program.DataAnalysisWindow().RunNet->trigger();
  for (int i = 0; i < 400 && prompter_->shown.empty(); ++i) QTest::qWait(50);
  ASSERT_EQ(prompter_->shown.size(), 1u);
  const std::string told = prompter_->shown[0].text;
  const std::string head = "the FD-program kestrova ended with an error\nkestrova: refused: cannot read the raster file ";
  EXPECT_EQ(told.substr(0, head.size()), head) << told;
  EXPECT_NE(told.find("TINY.FD"), std::string::npos) << told;
}

// "load from AsciiFile" of the trace-header table, opened from the 2D window:
// the shot geometry file is written into the trace headers and the traces
// between its lines are filled through the program's position interpolation.
TEST_F(CompositionSeamsTest, TraceHeaderTableLoadsAGeometryFileAndFillsTheGaps) {
  ProgramComposition program(Start());
  project_.MakeCurrentProject();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  vtest::TraceFileOptions o;
  o.traceCount = 30;
  o.sampleCount = 8;
  o.header = [](int t, TTraceRecordWithSamples& h) { h.ShotX = 100 + t; };
  const fs::path data = project_.WriteRawTraces("LINE", o);
  Profile.TraceIncrement = 0.5f;
  Profile.TimeIncrement = 1;
  Profile.StartX = 0, Profile.EndX = 14.5;
  Profile.ProfileDirectionAxis = "X", Profile.ProfileConstantAxis = "Y";
  Profile.TimeDimension = "ns", Profile.DistanceDimension = "METER";
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
  WriteParameterFile(false);
  Profile = ProfileState{};
  // Traces 1 and 30 only.
  const fs::path dst = project_.root() / "ASCII" / "LINE.DST";
  fs::create_directories(dst.parent_path());
  std::ofstream(dst) << "1 0 10 20 30 40 0 0\n30 14.5 39 49 59 69 0 0\n";

  program.MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& window = program.DataAnalysisWindow();
  chooser_->answers.push_back({data.string()});
  window.rohdata1->trigger();
  ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), data);
  chooser_->answers.push_back({dst.string()});
  prompter_->answers.push_back(PromptAnswer::Yes);
  double shown = 0;
  AnswerNextModalWindowAs<TTraceHeaderTabellaForm>([&shown](TTraceHeaderTabellaForm& table) {
    table.LoadFromAsciiFile->click();
    shown = table.Grid().At(15, kColShotX);
    table.close();
  });
  window.TraceHeaderTabella1->trigger();
  EXPECT_TRUE(prompter_->sawText("do you wish to load the coordinates from dst-file? - actual coordinates will be lost"));
  EXPECT_DOUBLE_EQ(shown, 24);

  Files.HeaderFileName = HeaderFileNameFromDataName(data.string());
  ReadParameterFile(1, 3, 0);
  RecordFile f;
  ASSERT_TRUE(OpenTraceFileForReading(f, data.string()));
  auto samples = std::make_unique<FilterArray>();
  for (int t = 1; t <= 30; ++t) {
    SCOPED_TRACE(t);
    ASSERT_TRUE(ReadTraceRecord(f, *samples, Profile.NumberOfSamples));
    EXPECT_DOUBLE_EQ(CurrentTraceHeader.ShotX, 10 + (t - 1));
    EXPECT_DOUBLE_EQ(CurrentTraceHeader.ReceiverY, 40 + (t - 1));
    EXPECT_DOUBLE_EQ(CurrentTraceHeader.Distance, 0.5 * (t - 1));
  }
}

// GPS logs chosen in the trace header window of "Edit File&Header": Geode
// logs find their traces through the traces' field record numbers, PulseEkko
// ".gp2" lines give the trace number before the quoted sentence.
TEST_F(CompositionSeamsTest, GpsLogsPlaceTheirFixesOnTheirTraces) {
  ProgramComposition program(Start());
  project_.MakeCurrentProject();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  const std::string first = "$GPGGA,101530,5230.5,N,01325.25,E,1,08,0.9,40.5,M,,M,,";
  const std::string second = "$GPGGA,101531,5230.8,N,01325.55,E,1,08,0.9,41.5,M,,M,,";
  struct Case {
    const char* type;
    const char* file;
    std::string log;
    int firstTrace, secondTrace;
  };
  const Case cases[] = {
      {"Geode-GPS", "LINE.log", first + "\nrec,2\n" + second + "\nrec 3\n", 11, 21},
      {"PulseEkko-GPS", "LINE.gp2",
       "h1\nh2\nh3\nh4\nh5\nh6\n12, \"" + first + "\"\n25 \"" + second + "\" x\n", 12, 25},
  };
  program.MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& window = program.DataAnalysisWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Field records of ten traces each: 1, 2 and 3.
    vtest::TraceFileOptions o;
    o.traceCount = 30;
    o.sampleCount = 8;
    o.header = [](int t, TTraceRecordWithSamples& h) { h.FieldRecordNumber = (t - 1) / 10 + 1; };
    const fs::path data = LoadRawLine(window, o, 14.5f);
    ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), data);

    const fs::path log = project_.root() / "ASCII" / c.file;
    fs::create_directories(log.parent_path());
    std::ofstream(log, std::ios::binary) << c.log;
    chooser_->answers.push_back({log.string()});
    bool shown = false;
    AnswerNextModalWindowAs<TFileHeader>([&](TFileHeader& header) {
      TFileHeader* editor = &header;
      editor->ShowTraceHeader->click();
      if (TraceHeaderFormExists()) {
        shown = true;
        TTraceHeaderForm& traces = TraceHeaderForm();
        traces.TypeEdit->setCurrentText(c.type);
        traces.ActualizeButton->click();
      }
      editor->CancelButton->click();
    });
    window.EditFileHeader1->trigger();
    ASSERT_TRUE(shown);

    Files.HeaderFileName = HeaderFileNameFromDataName(data.string());
    ReadParameterFile(1, 3, 0);
    RecordFile f;
    ASSERT_TRUE(OpenTraceFileForReading(f, data.string()));
    auto samples = std::make_unique<FilterArray>();
    std::vector<TTraceHeaderRecord> h;
    for (int t = 1; t <= 30; ++t) {
      ASSERT_TRUE(ReadTraceRecord(f, *samples, Profile.NumberOfSamples));
      h.push_back(CurrentTraceHeader);
    }
    const TTraceHeaderRecord& a = h[size_t(c.firstTrace - 1)];
    const TTraceHeaderRecord& b = h[size_t(c.secondTrace - 1)];
    EXPECT_NEAR(a.ShotX, 52 + 30.5 / 60, 1e-9);
    EXPECT_NEAR(a.ReceiverY, 13 + 25.25 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(a.ShotZ, 40.5);
    EXPECT_NEAR(b.ShotX, 52 + 30.8 / 60, 1e-9);
    EXPECT_NEAR(b.ReceiverY, 13 + 25.55 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(b.ReceiverZ, 41.5);
  }
}

// A GPX track chosen for "GPS-times spatial interpol." in the trace header
// window of "Edit TraceHeader", "TraceHeaderMenu": a log cut off inside a
// point, or with a bare "&" in a name, places the traces by the whole points
// it has.
TEST_F(CompositionSeamsTest, GpxTracksCutOffOrWithABareAmpersandPlaceTheTraces) {
  ProgramComposition program(Start());
  project_.MakeCurrentProject();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  const std::string points =
      "<trkpt lat=\"47.0\" lon=\"8.0\"><ele>400</ele><time>2020-05-04T10:00:00Z</time></trkpt>\n"
      "<trkpt lat=\"47.1\" lon=\"8.2\"><ele>410</ele><time>2020-05-04T10:00:10Z</time></trkpt>\n";
  const std::string head = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><name>";
  const std::pair<const char*, std::string> logs[] = {
      {"cut off inside a point",
       head + "line 7</name><trkseg>\n" + points + "<trkpt lat=\"47.2\" lon=\"8.4\"><ele>42"},
      {"a bare ampersand", head + "Wald & Wiese</name><trkseg>\n" + points + "</trkseg></trk></gpx>\n"},
  };
  program.MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& window = program.DataAnalysisWindow();
  for (const auto& [what, log] : logs) {
    SCOPED_TRACE(what);
    // 21 traces recorded half a second apart from 10:00:00.
    vtest::TraceFileOptions o;
    o.traceCount = 21;
    o.sampleCount = 8;
    o.header = [](int t, TTraceRecordWithSamples& h) { h.TimeCollect = 36000 + 0.5 * (t - 1); };
    const fs::path data = LoadRawLine(window, o, 10.0f);
    ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), data);

    const fs::path gpx = project_.root() / "ASCII" / "LINE.gpx";
    fs::create_directories(gpx.parent_path());
    std::ofstream(gpx, std::ios::binary) << log;
    chooser_->answers.push_back({gpx.string()});
    window.TraceHeaderMenu1->trigger();
    ASSERT_TRUE(TraceHeaderFormExists());
    TTraceHeaderForm& traces = TraceHeaderForm();
    ASSERT_TRUE(traces.isVisible());
    traces.TypeEdit->setCurrentText("GPS-times spatial interpol.");
    traces.GPSTimesFormat->Item(3)->click();
    traces.ActualizeButton->click();
    traces.close();
    ExpectNoMessageBut();

    RecordFile f;
    ASSERT_TRUE(OpenTraceFileForReading(f, data.string()));
    auto samples = std::make_unique<FilterArray>();
    for (int t = 1; t <= 21; ++t) {
      ASSERT_TRUE(ReadTraceRecord(f, *samples, 8));
      const double along = (t - 1) / 20.0;
      EXPECT_NEAR(CurrentTraceHeader.ShotX, 47.0 + 0.1 * along, 1e-9) << t;
      EXPECT_NEAR(CurrentTraceHeader.ReceiverY, 8.0 + 0.2 * along, 1e-9) << t;
      EXPECT_NEAR(CurrentTraceHeader.ShotZ, 400 + 10 * along, 1e-9) << t;
    }
  }
}

}  // namespace
