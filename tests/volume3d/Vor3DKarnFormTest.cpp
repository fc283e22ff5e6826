// "enter Scan3D" from the 3D window: a grid survey of x- and y-scans recorded
// as GSSI files is imported, assembled and loaded with its envelope file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "display/ImageControl.h"
#include "display/ImageWindow.h"
#include "display/Palettes.h"
#include "display/PlotInForm.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "processing/WholeFileAlgorithms.h"
#include "state/CurrentStep.h"
#include "state/ImportState.h"
#include "state/PlotInFormState.h"
#include "state/ProfileState.h"
#include "state/ScanSettingsState.h"
#include "state/Volume3DState.h"
#include "support/ModalAnswers.h"
#include "volume3d/data/ScanSettingsFile.h"
#include "support/ImportFixtures.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"
#include "support/UnprocessedImport.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/ListBoxForm.h"
#include "volume3d/window/Vor3DKarnForm.h"

namespace fs = std::filesystem;

namespace {

class ScriptedScanWindow : public Interpretation3DServices {
 public:
  std::function<void(TVor3DKarnForm&)> fill;
  void RunScan3DWindow(TVor3DKarnForm& form) override {
    if (fill) fill(form);
  }
};

class Scan3DWindowTest : public cubetest::CubeProjectTest {
 protected:
  void SetUp() override {
    TestApplication();
    CubeProjectTest::SetUp();
    CreateDefaultPalettes(false);
    previous = SetInterpretation3DServices(&tools);
    window = ShowVor3DAnalysis(nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    SetInterpretation3DServices(previous);
  }
  // Scan file f (from 0) of `scans` traces; sample s of trace k holds 100 f + k
  // above the 16-bit zero.
  std::string WriteScan(int f, int scans) {
    vtest::DztRecipe d;
    d.samples = 16, d.scans = scans;
    d.value = [f](int k, int, int) { return int64_t(32768 + 100 * f + k); };
    const fs::path file = project.root() / "survey" / ("S" + std::to_string(f) + ".DZT");
    fs::create_directories(file.parent_path());
    vtest::WriteBytes(file, vtest::BuildDzt(d));
    return file.string();
  }
  ScriptedScanWindow tools;
  Interpretation3DServices* previous = nullptr;
  ScopedScriptedFileChooser chooser;
  vtest::ScopedUnprocessedImport unprocessed;
  QPointer<TVor3DAnalysis> window;
};

}  // namespace

TEST_F(Scan3DWindowTest, GridSurveyIsAssembledAndLoadedWithItsEnvelopeFile) {
  // Two x-scans of 3 traces, then three y-scans of 2 traces.
  std::vector<std::string> scans;
  for (int f = 0; f < 5; ++f) scans.push_back(WriteScan(f, f < 2 ? 3 : 2));
  chooser->answers.push_back(scans);
  tools.fill = [](TVor3DKarnForm& form) {
    form.DataAcquisitionType->button(2)->setChecked(true);
    form.DataFormatRadioGroup->button(3)->setChecked(true);
    form.TracesXScanEdit->setValue(3), form.NumberXScanEdit->setValue(2);
    form.TracesYScanEdit->setValue(2), form.NumberYScanEdit->setValue(3);
    form.AddXYScansByMaxAbs->setChecked(true);
    form.FileNameEdit->setText("grid");
    form.Start3DKarn->click();
  };
  window->findChild<QAction*>("EnterScan3D")->trigger();
  const std::string volume = Dirs.ProjectDirectory + "/ROHDATA/grid____.dat";
  ASSERT_EQ(Volume3D.Cube3DFileNames[1], volume) << (prompter->shown.empty() ? "" : prompter->shown[0].text);
  EXPECT_EQ(Volume3D.Cube3DFileNames[2], Dirs.ProjectDirectory + "/ROHDATA/grid____Sec.dat");
  EXPECT_TRUE(fs::exists(project.root() / "Scan3DFileX.dat"));
  // The typed name, filled to 8 characters, is also the base of later names.
  EXPECT_EQ(Files.TimeSliceBaseName, "grid____");

  TLineTraces v;
  ASSERT_TRUE(ReadLineHeader(volume));
  ASSERT_TRUE(ReadLineTraces(volume, v));
  ASSERT_EQ(v.Count(), 6);
  // x trace j meets y scan (j-1) mod 3, its trace (j-1) div 3; the y value
  // (100 f + k) is the larger one everywhere.
  const std::vector<float> expected = {200, 300, 400, 201, 301, 401};
  for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(v.Trace(j)[4], expected[size_t(j)]) << j;
  EXPECT_EQ(Volume3D.CubeNX, 3);
  EXPECT_EQ(Volume3D.CubeNY, 2);
  EXPECT_FALSE(Volume3D.Cube3DData2.Empty());
  EXPECT_FALSE(prompter->sawText("second line must have the same number of traces and samples in all directions"));
}

TEST_F(Scan3DWindowTest, FileNameEditDropsBlanksAndTellsAnExistingFile) {
  TVor3DKarnForm form(window);
  cubetest::Cube3DFileRecipe recipe;
  cubetest::Write3DFile(project, "AB", recipe);
  form.FileNameEdit->setText("A B\t");
  form.FileNameEditChange();
  EXPECT_EQ(form.FileNameEdit->text(), "AB");
  EXPECT_EQ(form.FileNameExistLabel->text(), "file already exists");
  form.FileNameEdit->setText("ABC");
  form.FileNameEditChange();
  EXPECT_EQ(form.FileNameExistLabel->text(), "");
  // A name with a folder is refused before any dialog.
  form.FileNameEdit->setText("..\\x");
  form.Start3DKarnClick();
  EXPECT_TRUE(chooser->asked.empty());
  EXPECT_TRUE(prompter->sawText("the file name must not contain a folder"));
}

TEST_F(Scan3DWindowTest, ChainProcessesEachScanFileBeforeTheVolumeIsBuilt) {
  // Type 0: three x-scans of 4 traces, DC shift removed in PROCDATA first.
  std::vector<std::string> scans;
  for (int f = 0; f < 3; ++f) scans.push_back(WriteScan(f, 4));
  chooser->answers.push_back(scans);
  tools.fill = [](TVor3DKarnForm& form) {
    form.DataFormatRadioGroup->button(3)->setChecked(true);
    form.TracesXScanEdit->setValue(4), form.NumberXScanEdit->setValue(3);
    form.SubtractDCShift->setChecked(true);
    form.Start3DKarn->click();
  };
  window->findChild<QAction*>("EnterScan3D")->trigger();
  const std::string volume = Dirs.ProjectDirectory + "/ROHDATA/Scan3DFile.dat";
  ASSERT_EQ(Volume3D.Cube3DFileNames[1], volume) << (prompter->shown.empty() ? "" : prompter->shown[0].text);
  EXPECT_NE(ScanSettings.ScanFileNames[1].find("PROCDATA"), std::string::npos) << ScanSettings.ScanFileNames[1];
  TLineTraces v;
  ASSERT_TRUE(ReadLineHeader(volume));
  ASSERT_TRUE(ReadLineTraces(volume, v));
  ASSERT_EQ(v.Count(), 12);
  // The volume is built from the processed scans, not from the imported ones.
  TLineTraces processed, raw;
  ASSERT_TRUE(ReadLineHeader(ScanSettings.ScanFileNames[1]));
  ASSERT_TRUE(ReadLineTraces(ScanSettings.ScanFileNames[1], processed));
  ASSERT_TRUE(ReadLineHeader(Dirs.ProjectDirectory + "/Scan3DFileX.dat"));
  ASSERT_TRUE(ReadLineTraces(Dirs.ProjectDirectory + "/Scan3DFileX.dat", raw));
  ASSERT_EQ(processed.Count(), 12);
  for (int j = 0; j < 12; ++j) {
    EXPECT_EQ(v.Trace(j)[4], processed.Trace(j)[4]) << j;
    if (raw.Trace(j)[4] != 0) {
      EXPECT_NE(v.Trace(j)[4], raw.Trace(j)[4]) << j;
    }
  }
  EXPECT_EQ(CurrentStep.ProcessingFlowCount, 0);
}

TEST_F(Scan3DWindowTest, SettingsFileRestoresControlsAndPanelOrderAndIsWrittenOnClose) {
  Dirs.SettingsDirectory = project.root().string();
  {
    std::ofstream out(project.root() / "Vor3DKarn.fil", std::ios::binary);
    std::vector<std::string> lines(57, "0");
    lines[0] = "3", lines[1] = "2", lines[6] = "0.25", lines[8] = "250", lines[13] = "1", lines[14] = "1";
    lines[10] = "1", lines[12] = "1", lines[19] = "1";
    lines[21] = lines[24] = lines[27] = "DejaVu Sans", lines[22] = lines[25] = lines[28] = "10", lines[30] = "3";
    lines[41] = "190", lines[43] = "150", lines[44] = "1", lines[55] = "300", lines[56] = "350";
    for (const std::string& l : lines) out << l << "\r\n";
  }
  TVor3DKarnForm form(window);
  form.FormShow();
  EXPECT_EQ(form.DataFormatRadioGroup->checkedId(), 3);
  EXPECT_EQ(form.DataAcquisitionType->checkedId(), 2);
  EXPECT_TRUE(form.SubtractMeanDewow->isChecked() && form.StaticCorrection->isChecked());
  EXPECT_EQ(form.FrequencyEdit->text(), "250");
  EXPECT_EQ(form.LineIncrementEdit->text(), "0.25");
  EXPECT_EQ(form.VelocityLabel->text(), "velocity [ft/ns]:");
  // Dewow 150 above static 190: the chain puts dewow first; gain 350 stays below migration.
  EXPECT_TRUE(form.DewowAboveStatic());
  EXPECT_FALSE(form.GainAboveMigration());
  EXPECT_TRUE(form.SpeedCorrectionDown->isHidden());
  EXPECT_FALSE(form.SpeedCorrectionUp->isHidden());
  // Type 2 of a free format: x and y counts, no scan increment, no flip sorting.
  EXPECT_TRUE(form.TracesYScanEdit->isEnabled());
  EXPECT_FALSE(form.LineIncrementEdit->isEnabled());
  EXPECT_FALSE(form.FlipXScans->isEnabled());

  form.SpeedCorrectionUpClick();
  form.GainFunctionEdit4->setText("123");
  form.reject();
  TScanControls back;
  ASSERT_TRUE(ReadScanSettingsFile(back));
  EXPECT_FALSE(back.DewowAboveStatic);
  EXPECT_TRUE(back.Dewow);
  EXPECT_FLOAT_EQ(ScanSettings.ScanGainMax, 123);
}

TEST_F(Scan3DWindowTest, ControlDependenciesFollowFormatAndType) {
  TVor3DKarnForm form(window);
  // rd6 with two polarisations is refused and becomes type 2.
  form.DataFormatRadioGroup->button(7)->setChecked(true);
  form.DataAcquisitionType->button(3)->setChecked(true);
  form.DataAcquisitionTypeClick();
  EXPECT_EQ(form.DataAcquisitionType->checkedId(), 2);
  EXPECT_TRUE(prompter->sawText("this acquisition type not allowed for Mala rd6 data"));
  form.DataAcquisitionTypeClick();
  EXPECT_TRUE(form.DifferentLineIncrement->isChecked());
  EXPECT_FALSE(form.DifferentLineIncrement->isEnabled());
  EXPECT_FALSE(form.TracesXScanEdit->isEnabled());
  EXPECT_FALSE(form.MalaReadBaseline->isEnabled());
  // IDS fixed array with x and y scans becomes type 0.
  form.DataFormatRadioGroup->button(8)->setChecked(true);
  form.DataAcquisitionTypeClick();
  EXPECT_EQ(form.DataAcquisitionType->checkedId(), 0);
  // The baseline is not for grids of x and y scans.
  form.DataFormatRadioGroup->button(0)->setChecked(true);
  form.DataAcquisitionType->button(2)->setChecked(true);
  form.MalaReadBaseline->setChecked(true);
  form.MalaReadBaselineClick();
  EXPECT_FALSE(form.MalaReadBaseline->isChecked());
  EXPECT_TRUE(prompter->sawText("baseline correction not allowed for parallel x and y-scans"));
  form.ProcessXYIndependently->setChecked(false);
  form.FlipEverySecondScan->setChecked(true);
  form.FlipEverySecondScanClick();
  EXPECT_TRUE(form.ProcessXYIndependently->isChecked());
}

TEST_F(Scan3DWindowTest, AnalyseTakesOverFileCountAndTracesPerFile) {
  std::vector<std::string> scans;
  for (int f = 0; f < 4; ++f) scans.push_back(WriteScan(f, f == 3 ? 7 : 6));
  chooser->answers.push_back(scans);
  TVor3DKarnForm form(window);
  form.DataFormatRadioGroup->button(3)->setChecked(true);
  form.DataAcquisitionType->button(2)->setChecked(true);
  form.AnalyseXScansClick(1);
  EXPECT_TRUE(prompter->sawText(
      "nr.of 2D-files: 4- average nr.of traces per file: 6 - do you want to take over these values?"));
  EXPECT_EQ(form.NumberYScanEdit->value(), 4);
  EXPECT_EQ(form.TracesYScanEdit->value(), 6);
  EXPECT_EQ(form.NumberXScanEdit->value(), 88);
  EXPECT_EQ(form.DataAcquisitionType->checkedId(), 2);
}

// One recording of many scans ("original 3D"): the jumps between neighbouring
// traces count the scans, measured against the median difference with the
// first trace's 0 among the differences.
TEST_F(Scan3DWindowTest, AnalyseOriginal3DCountsTheTraceJumps) {
  // Trace levels 0 1 4 9: differences 0 1 3 5, median 1, so with factor 2
  // traces 3 and 4 mark a new scan.
  vtest::DztRecipe d;
  d.samples = 16, d.scans = 4;
  d.value = [](int k, int, int) { return int64_t(32768 + k * k); };
  const fs::path file = project.root() / "survey" / "ALL.DZT";
  fs::create_directories(file.parent_path());
  vtest::WriteBytes(file, vtest::BuildDzt(d));
  chooser->answers.push_back({file.string()});
  TVor3DKarnForm form(window);
  form.DataFormatRadioGroup->button(3)->setChecked(true);
  form.DataAcquisitionType->button(2)->setChecked(true);
  form.OriginalY3D->setChecked(true);
  // The recording is shown in the image window with the jumps marked; the
  // count is asked for once the user has closed it.
  QString caption, label;
  QImage marked, plain;
  bool askedBefore = true;
  AnswerNextModalWindowAs<TShowImageForm>([&](TShowImageForm& window) {
    TShowImageForm* shown = &window;
    askedBefore = prompter->sawText("nr.of 2D-files");
    caption = shown->windowTitle();
    label = shown->Label1->text();
    marked = shown->Image1->Picture().copy();
    PlotInForm.MarkTraceJumps = false;
    PlotProfileInForm(kPlotKindProcessingResult, *shown->Image1, shown->ScrollBox1->size(), Files.DataFileNames[1],
                      6, false);
    plain = shown->Image1->Picture().copy();
    shown->close();
  });
  form.AnalyseYScans->click();
  EXPECT_FALSE(askedBefore);
  EXPECT_EQ(caption, "3D-datafile");
  EXPECT_TRUE(label.endsWith(" / traces: 4 / samples: 16")) << label.toStdString();
  ASSERT_FALSE(marked.isNull());
  EXPECT_EQ(marked.size(), plain.size());
  EXPECT_NE(marked, plain) << "the jumps are marked";
  EXPECT_FALSE(PlotInForm.MarkTraceJumps);
  EXPECT_TRUE(prompter->sawText(
      "nr.of 2D-files: 2- average nr.of traces per file: 2 - do you want to take over these values?"));
  EXPECT_EQ(form.NumberYScanEdit->value(), 2);
  EXPECT_EQ(form.TracesYScanEdit->value(), 2);
}

TEST_F(Scan3DWindowTest, SegyScansWrittenBySegyioBecomeTheVolumeAndItsEnvelope) {
  // Two x-scans of 3 traces and three y-scans of 2 traces; trace k of scan f holds 100 f + k.
  const fs::path folder = project.root() / "segy";
  fs::create_directories(folder);
  const ScriptResult r = RunTestScript("scan_segy.py", {folder.string(), "3", "3", "2", "2", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> scans;
  for (int f = 0; f < 5; ++f) scans.push_back((folder / ("S" + std::to_string(f) + ".SGY")).string());
  chooser->answers.push_back(scans);
  // SEG-Y holds no trace increment: it is asked for.
  prompter->inputs = {"0.05"};
  tools.fill = [](TVor3DKarnForm& form) {
    form.DataAcquisitionType->button(2)->setChecked(true);
    form.DataFormatRadioGroup->button(6)->setChecked(true);
    form.TracesXScanEdit->setValue(3), form.NumberXScanEdit->setValue(2);
    form.TracesYScanEdit->setValue(2), form.NumberYScanEdit->setValue(3);
    form.FileNameEdit->setText("segygrid");
    form.InputScalingEdit->setText("1");
    form.Start3DKarn->click();
  };
  window->findChild<QAction*>("EnterScan3D")->trigger();
  const std::string volume = Dirs.ProjectDirectory + "/ROHDATA/segygrid.dat";
  ASSERT_EQ(Volume3D.Cube3DFileNames[1], volume) << (prompter->shown.empty() ? "" : prompter->shown[0].text);
  ASSERT_EQ(Volume3D.Cube3DFileNames[2], Dirs.ProjectDirectory + "/ROHDATA/segygridSec.dat");
  TLineTraces v;
  ASSERT_TRUE(ReadLineHeader(volume));
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 1.0f);  // 1000 ps
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.05f);
  EXPECT_TRUE(prompter->sawText("enter traceincrement"));
  ASSERT_TRUE(ReadLineTraces(volume, v));
  ASSERT_EQ(v.Count(), 6);
  // Without "max. abs." the mean of x trace j and its y partner.
  const float x[6] = {0, 1, 2, 100, 101, 102}, y[6] = {200, 300, 400, 201, 301, 401};
  // The 3D file holds 16-bit samples: halves go to the even neighbour.
  for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(v.Trace(j)[4], std::nearbyint((x[j] + y[j]) * 0.5f)) << j;
  EXPECT_EQ(Volume3D.CubeNX, 3);
  EXPECT_EQ(Volume3D.CubeNY, 2);
  EXPECT_FALSE(Volume3D.Cube3DData2.Empty());
  EXPECT_FALSE(prompter->sawText("second line must have the same number of traces and samples in all directions"));
}

// Positioned scans: the fixtures of format_fixtures.py ("ids-scans" for IDS
// fixed-array files, "mala-scans" for Mala scans with their baseline file).
class PositionedScanWindowTest : public Scan3DWindowTest {
 protected:
  // Writes the case into <project>/scans and queues Chosen for the file dialog.
  void WriteScans(const std::string& kind, const std::vector<std::string>& scans,
                  const std::vector<std::string>& chosen) {
    const fs::path folder = project.root() / "scans";
    fs::create_directories(folder);
    std::vector<std::string> args = {kind, folder.string()};
    args.insert(args.end(), scans.begin(), scans.end());
    const ScriptResult r = RunTestScript("format_fixtures.py", args);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> files;
    for (const std::string& name : chosen) files.push_back((folder / name).string());
    chooser->answers.push_back(files);
    // The import dialog's "16 bit data" off: the IDS fixtures hold 32-bit samples.
    Import.ReadTraceHeader = false;
  }
  // Runs "Start3DKarn" with a data format, an acquisition type and a name;
  // More sets further controls first.
  void Run(int format, int type, const char* name, std::function<void(TVor3DKarnForm&)> more = {}) {
    tools.fill = [=](TVor3DKarnForm& form) {
      form.DataFormatRadioGroup->button(format)->setChecked(true);
      form.DataAcquisitionType->button(type)->setChecked(true);
      form.DataAcquisitionTypeClick();
      form.FileNameEdit->setText(name);
      form.InputScalingEdit->setText("1");
      if (more) more(form);
      form.Start3DKarn->click();
      if (after) after(form);
    };
    window->findChild<QAction*>("EnterScan3D")->trigger();
  }
  // Sample k (from 0) of every trace of the loaded 3D file, its header read.
  std::vector<float> VolumeSamples(int k) {
    TLineTraces v;
    std::vector<float> samples;
    const std::string& volume = Volume3D.Cube3DFileNames[1];
    EXPECT_FALSE(volume.empty()) << (prompter->shown.empty() ? "" : prompter->shown[0].text);
    if (volume.empty() || !ReadLineHeader(volume) || !ReadLineTraces(volume, v)) return samples;
    for (int j = 0; j < v.Count(); ++j) samples.push_back(v.Trace(j)[k]);
    return samples;
  }
  std::function<void(TVor3DKarnForm&)> after;
};

TEST_F(PositionedScanWindowTest, FixedArrayScansAreImportedOneByOneAndPlacedByTheirPositions) {
  // Three IDS fixed-array x-scans 0.04 m apart along the scan: S1 starts 3
  // trace increments after the others, S2 is one trace short; chosen in an
  // order that is not their line order (S1 at y = 1, S0 at 2, S2 at 3). The
  // antenna sits 2 m along and 1 m across from the array's position.
  WriteScans("ids-scans", {"S001.DT:10.5:2:4", "S101.DT:10.62:1:4", "S201.DT:10.5:3:3"},
             {"S201.DT", "S001.DT", "S101.DT"});
  auto scratchFolders = [] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
      if (e.path().filename().string().starts_with("vorlen-scans-")) names.insert(e.path().string());
    return names;
  };
  const std::set<std::string> before = scratchFolders();
  // The spacing of the scans' lines shows in the scan increment edit.
  after = [](TVor3DKarnForm& form) { EXPECT_EQ(form.LineIncrementEdit->text(), "1"); };
  Run(8, 0, "array");
  // The single-scan imports leave nothing behind.
  EXPECT_EQ(scratchFolders(), before);
  EXPECT_EQ(Volume3D.Cube3DFileNames[1], Dirs.ProjectDirectory + "/ROHDATA/array___.dat");
  // No section file: the volume's own envelope is the time-slice cube.
  EXPECT_TRUE(Files.DataFileNames[2].empty());
  EXPECT_EQ(Volume3D.Cube3DFileNames[2], Volume3D.Cube3DFileNames[1]);
  // 21 grid traces from 11 imported ones: asked, then every scan kept at its place.
  EXPECT_TRUE(prompter->sawText("the number of traces differ for the different scan arrays - OK, cancel, analyse ?"));

  // Trace t of scan file f holds 1000 (f + 1) + t; lines in y order.
  EXPECT_EQ(VolumeSamples(1), (std::vector<float>{0,    0,    0,    2000, 2001, 2002, 2003,    // S1, 3 traces later
                                                  1000, 1001, 1002, 1003, 0,    0,    0,       // S0
                                                  3000, 3001, 3002, 0,    0,    0,    0}));  // S2, one short
  EXPECT_NEAR(Profile.ProfileStart, 12.5, 1e-6);
  EXPECT_NEAR(Profile.LinePosition, 2.0, 1e-6);
  EXPECT_NEAR(Profile.LineIncrement, 1.0, 1e-6);
  EXPECT_NEAR(Profile.TraceIncrement, 0.04, 1e-6);
  TLineTraces v;
  ASSERT_TRUE(ReadLineTraces(Volume3D.Cube3DFileNames[1], v));
  std::vector<int> ensembles;
  for (const auto& h : v.Headers) ensembles.push_back(h.EnsembleNumber);
  EXPECT_EQ(ensembles, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(Volume3D.CubeNX, 7);
  EXPECT_EQ(Volume3D.CubeNY, 3);
}

// While a "MALA RD6" grid is converted its lines show in the window's
// counts: a file of lines along X in the x counts, one along Y in the y
// counts; a survey of one direction takes the file's direction, one of both
// stays one; the grid's line distance shows as the scan increment.
TEST_F(PositionedScanWindowTest, Rd6GridLinesShowInTheCountsWhileTheyAreConverted) {
  const struct {
    const char* file;
    int typeBefore, typeAfter;
    bool alongY;
    int traces, lines;
  } cases[] = {{"GRID_2.RD6", 1, 0, false, 3, 3}, {"GRID_1.RD6", 0, 1, true, 2, 4}, {"GRID_1.RD6", 2, 2, true, 2, 4}};
  WholeFileAlgorithms algorithms;  // the steps of the run, as the program installs them
  WholeFileServices* previousRoutines = SetWholeFileServices(&algorithms);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " type " + std::to_string(c.typeBefore));
    WriteScans("rd6", {}, {c.file});
    std::vector<int> shown;
    std::string increment;
    int type = -1;
    after = [&](TVor3DKarnForm& form) {
      type = form.DataAcquisitionType->checkedId();
      shown = {(c.alongY ? form.TracesYScanEdit : form.TracesXScanEdit)->value(),
               (c.alongY ? form.NumberYScanEdit : form.NumberXScanEdit)->value()};
      increment = form.LineIncrementEdit->text().toStdString();
    };
    Run(7, c.typeBefore, "grid", [](TVor3DKarnForm& form) {
      form.LineIncrementEdit->setText("9");
      for (QSpinBox* e : {form.TracesXScanEdit, form.NumberXScanEdit, form.TracesYScanEdit, form.NumberYScanEdit})
        e->setValue(1);
    });
    EXPECT_EQ(type, c.typeAfter);
    EXPECT_EQ(shown, (std::vector<int>{c.traces, c.lines}));
    EXPECT_EQ(increment, "0.5");
    after = {};
  }
  SetWholeFileServices(previousRoutines);
}

TEST_F(PositionedScanWindowTest, FixedArrayScanRecordedBackwardsIsFlippedByTheChain) {
  // S1's array file says it was recorded backwards: its line is reversed.
  WriteScans("ids-scans", {"S001.DT:10.5:1:3", "S101.DT:10.5:2:3:1"}, {"S001.DT", "S101.DT"});
  Run(8, 0, "flipped", [](TVor3DKarnForm& form) { form.FlipEverySecondScan->setChecked(false); });
  EXPECT_TRUE(ScanSettings.ScanFlipFromImport);
  EXPECT_EQ(VolumeSamples(1), (std::vector<float>{1000, 1001, 1002, 2002, 2001, 2000}));
}

TEST_F(PositionedScanWindowTest, SecondPolarisationIsPairedWhereItsArrayWasRecorded) {
  // Two arrays of two x-scans: S0/S1 the first polarisation, S2/S3 the
  // second, recorded one trace increment (0.04 m) further along.
  WriteScans("ids-scans", {"S001.DT:10.5:2:4", "S101.DT:10.5:3:4", "S201.DT:10.54:2:4", "S301.DT:10.54:3:4"},
             {"S301.DT", "S001.DT", "S201.DT", "S101.DT"});
  Run(8, 3, "polar", [](TVor3DKarnForm& form) { form.AddXYScansByMaxAbs->setChecked(true); });
  EXPECT_EQ(Volume3D.Cube3DFileNames[2], Dirs.ProjectDirectory + "/ROHDATA/polar___Sec.dat");
  EXPECT_NEAR(ScanSettings.PolarisationOffset, 0.04, 1e-6);
  EXPECT_FALSE(prompter->sawText("the number of traces differ for the different scan arrays - OK, cancel, analyse ?"));
  // The second array (3000 + t, 4000 + t) is larger everywhere: x trace k
  // meets its trace k - 1, the first stays at the scan's start.
  EXPECT_EQ(VolumeSamples(1), (std::vector<float>{3000, 3000, 3001, 3002, 4000, 4000, 4001, 4002}));
  EXPECT_NEAR(Profile.ProfileStart, 12.5, 1e-6);
}

TEST_F(PositionedScanWindowTest, ScansPlacedAlongABaselineStartWhereTheBaselineFileSays) {
  // Three Mala x-scans 0.1 m a trace; BASE.OBM has them cross the baseline at
  // 0, 0.3 and 0.1 m, so with the fixed value 5 they start at 5, 4.7 and 4.9.
  WriteScans("mala-scans", {"M0:4:0.0", "M1:4:0.3", "M2:3:0.1"}, {"M0.RD3", "M1.RD3", "M2.RD3"});
  chooser->answers.push_back({(project.root() / "scans" / "BASE.OBM").string()});
  Run(0, 0, "baseline", [](TVor3DKarnForm& form) {
    form.MalaReadBaseline->setChecked(true);
    form.MalaReadBaselineValue->setText("5");
    form.LineIncrementEdit->setText("0.5");
  });
  EXPECT_EQ(Volume3D.Cube3DFileNames[1], Dirs.ProjectDirectory + "/ROHDATA/baseline.dat");
  EXPECT_TRUE(prompter->sawText(
      "total number of traces for x-scans and y-scans 21 not equal number of traces of original data 11 - OK, cancel, "
      "analyse ?"));
  // Trace t of scan f holds 100 (f + 1) + t; each scan at its start.
  EXPECT_EQ(VolumeSamples(2), (std::vector<float>{0,   0,   0,   100, 101, 102, 103,    // 5.0: 3 traces after 4.7
                                                  200, 201, 202, 203, 0,   0,   0,      // 4.7
                                                  0,   0,   300, 301, 302, 0,   0}));   // 4.9
  EXPECT_NEAR(Profile.ProfileStart, 4.7, 1e-5);
  EXPECT_NEAR(Profile.LinePosition, 0.0, 1e-6);
  EXPECT_NEAR(Profile.LineIncrement, 0.5, 1e-6);
  EXPECT_EQ(Volume3D.CubeNX, 7);
  EXPECT_EQ(Volume3D.CubeNY, 3);
}

TEST_F(PositionedScanWindowTest, CancelledBaselineFileUnticksReadBaselineAndKeepsTheScansAtTheirStart) {
  WriteScans("mala-scans", {"M0:4:0.0", "M1:4:0.3", "M2:3:0.1"}, {"M0.RD3", "M1.RD3", "M2.RD3"});
  chooser->answers.push_back({});  // the baseline file dialog is cancelled
  bool stillTicked = true;
  after = [&stillTicked](TVor3DKarnForm& form) { stillTicked = form.MalaReadBaseline->isChecked(); };
  Run(0, 0, "nobase", [](TVor3DKarnForm& form) { form.MalaReadBaseline->setChecked(true); });
  EXPECT_FALSE(stillTicked);
  EXPECT_EQ(Volume3D.Cube3DFileNames[1], Dirs.ProjectDirectory + "/ROHDATA/nobase__.dat");
  // Without the baseline all scans start together; the short one is filled behind.
  EXPECT_EQ(VolumeSamples(2), (std::vector<float>{100, 101, 102, 103, 200, 201, 202, 203, 300, 301, 302, 0}));
}

TEST_F(Scan3DWindowTest, ImportReportShowsWideLinesInTwoHalves) {
  {
    std::ofstream out(project.root() / "IMPORT.REP", std::ios::binary);
    out << "WWWWWWWWW   \r\ni\r\n\r\n";
  }
  TVor3DKarnForm form(window);
  TListBoxForm list(&form);
  list.ListBox->setFixedWidth(40);
  list.show();
  QApplication::processEvents();
  ASSERT_TRUE(list.ShowReport());
  QStringList entries;
  for (int i = 0; i < list.ListBox->count(); ++i) entries << list.ListBox->item(i)->text();
  EXPECT_EQ(entries, (QStringList{"WWWW", "WWWWW", "i", ""}));
  list.close();
  EXPECT_EQ(list.ListBox->count(), 0);
  // Without a report nothing stays open.
  std::filesystem::remove(project.root() / "IMPORT.REP");
  form.ShowImportReport();
  EXPECT_EQ(form.ListBoxForm, nullptr);
}

// Scans recorded at 0.06 m with x- and y-scans 0.1 m apart: the import is
// resampled to 0.05 m so that the scan increment is a whole number of trace
// increments, its scans of uneven length are equalised to the grid, and the
// processing chain doubles the scans (one between each two) before assembly.
TEST_F(Scan3DWindowTest, ScansResampledToTheScanIncrementBecomeTheVolume) {
  const fs::path folder = project.root() / "segy";
  fs::create_directories(folder);
  // Two x-scans of 4 traces, three y-scans of 2; every sample of scan f holds 100 f.
  const ScriptResult r =
      RunTestScript("scan_segy.py", {folder.string(), "4", "4", "2", "2", "2", "--interval", "0.06", "--constant"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> scans;
  for (int f = 0; f < 5; ++f) scans.push_back((folder / ("S" + std::to_string(f) + ".SGY")).string());
  chooser->answers.push_back(scans);
  tools.fill = [](TVor3DKarnForm& form) {
    form.DataAcquisitionType->button(2)->setChecked(true);
    form.DataFormatRadioGroup->button(6)->setChecked(true);
    form.DifferentLineIncrement->setChecked(true);
    form.DataAcquisitionTypeClick();
    // 0.2 m along the x-scans and 0.1 m along the y-scans at 0.05 m.
    form.TracesXScanEdit->setValue(5), form.NumberXScanEdit->setValue(2);
    form.TracesYScanEdit->setValue(3), form.NumberYScanEdit->setValue(3);
    form.LineIncrementEdit->setText("0.1");
    form.FileNameEdit->setText("resampled");
    form.InputScalingEdit->setText("1");
    form.Start3DKarn->click();
  };
  WholeFileAlgorithms algorithms;  // "expand 3D-file", as the program installs it
  WholeFileServices* previousRoutines = SetWholeFileServices(&algorithms);
  window->findChild<QAction*>("EnterScan3D")->trigger();
  SetWholeFileServices(previousRoutines);
  const std::string volume = Dirs.ProjectDirectory + "/ROHDATA/resampled.dat";
  std::string said;
  for (const auto& m : prompter->shown) said += m.text + "\n";
  ASSERT_EQ(Volume3D.Cube3DFileNames[1], volume) << said;
  EXPECT_FALSE(prompter->sawText("enter traceincrement"));

  // The resampled import, each scan on its own: the x-scans' 4 traces at
  // 0.06 m give round(0.18 / 0.05) + 1 = 5 at 0.05 m, the y-scans' 2 give
  // round(0.06 / 0.05) + 1 = 2, 16 in all; after the question it was
  // equalised to 5 + 5 + 3 + 3 + 3 traces.
  EXPECT_TRUE(prompter->sawText("total number of traces for x-scans and y-scans 19 not equal number of traces of "
                                "original data 16 - OK, cancel, analyse ?"));
  ASSERT_TRUE(ReadLineHeader(Dirs.ProjectDirectory + "/Scan3DFileX.dat"));
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.05f);
  EXPECT_EQ(Profile.NumberOfTraces, 10);
  ASSERT_TRUE(ReadLineHeader(Dirs.ProjectDirectory + "/Scan3DFileY.dat"));
  EXPECT_EQ(Profile.NumberOfTraces, 9);

  TLineTraces v;
  ASSERT_TRUE(ReadLineHeader(volume));
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.05f);
  ASSERT_TRUE(ReadLineTraces(volume, v));
  // Three x lines (scans 0, 1 and one between) of 5 traces, each trace the
  // mean with the y line through it (five: scans 2, 3, 4 and two between).
  ASSERT_EQ(v.Count(), 15);
  const float x[3] = {0, 50, 100}, y[5] = {200, 250, 300, 350, 400};
  for (int j = 0; j < 15; ++j) EXPECT_FLOAT_EQ(v.Trace(j)[4], std::nearbyint((x[j / 5] + y[j % 5]) * 0.5f)) << j;
  EXPECT_EQ(Volume3D.CubeNX, 5);
  EXPECT_EQ(Volume3D.CubeNY, 3);
}

TEST_F(Scan3DWindowTest, AnalyseAnswerPutsTheCountsOfTheChosenFilesIntoTheWindow) {
  // Three x-scans of 5 traces against a grid of 3 x 4.
  std::vector<std::string> scans;
  for (int f = 0; f < 3; ++f) scans.push_back(WriteScan(f, 5));
  chooser->answers.push_back(scans);
  prompter->answers = {PromptAnswer::Retry, PromptAnswer::Yes};
  int tracesX = 0, numberX = 0;
  tools.fill = [&](TVor3DKarnForm& form) {
    form.DataFormatRadioGroup->button(3)->setChecked(true);
    form.TracesXScanEdit->setValue(4), form.NumberXScanEdit->setValue(3);
    form.Start3DKarn->click();
    tracesX = form.TracesXScanEdit->value(), numberX = form.NumberXScanEdit->value();
  };
  window->findChild<QAction*>("EnterScan3D")->trigger();
  EXPECT_TRUE(prompter->sawText(
      "nr.of 2D-files: 3- average nr.of traces per file: 5 - do you want to take over these values?"));
  EXPECT_EQ(tracesX, 5);
  EXPECT_EQ(numberX, 3);
  TLineTraces v;
  const std::string volume = Dirs.ProjectDirectory + "/ROHDATA/Scan3DFile.dat";
  ASSERT_EQ(Volume3D.Cube3DFileNames[1], volume);
  ASSERT_TRUE(ReadLineHeader(volume));
  ASSERT_TRUE(ReadLineTraces(volume, v));
  EXPECT_EQ(v.Count(), 15);
}
