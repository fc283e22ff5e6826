// The 3D window's tools that make files, driven from its menus: a 3D file
// from nine 2D lines, time slices of them and the interpolation of the
// loaded file, each ending in what the window then shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "display/Palettes.h"
#include "core/FileNaming.h"
#include "platform/BinaryIO.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/RadioGroup.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "state/Volume3DState.h"
#include "support/TestApplication.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/LineGridTestSupport.h"
#include "processing/WholeFileAlgorithms.h"
#include "volume3d/window/Adjust3DFilesPanel.h"
#include "volume3d/data/Adjust3DFiles.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"
#include "volume3d/window/Generate3DPanel.h"
#include "volume3d/window/GenerateTimeslices.h"
#include "volume3d/window/Use3DInterpolationForm.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace fs = std::filesystem;

namespace {

class ScriptedTools : public Interpretation3DServices {
 public:
  std::function<void(TGenerateTimeslices&)> timeSlices;
  std::function<void(TUse3DInterpolationForm&)> operation;
  int optionDialogs = 0;
  void RunProcessingOptions(TVor3DProcessingForm&) override {
    ++optionDialogs;
    Volume3D.Processing3DOptions[0] = 0;
  }
  void ShowImportDialog() override {}
  void RunTimeSlicesWindow(TGenerateTimeslices& form) override {
    if (timeSlices) timeSlices(form);
  }
  void RunUse3DInterpolation(TUse3DInterpolationForm& form) override {
    if (operation) operation(form);
  }
};

class Vor3DToolsTest : public cubetest::CubeProjectTest {
 protected:
  void SetUp() override {
    TestApplication();
    CubeProjectTest::SetUp();
    CreateDefaultPalettes(false);
    previous = SetInterpretation3DServices(&tools);
    window = ShowVor3DAnalysis(nullptr);
    window->resize(1000, 700);
    QApplication::processEvents();
  }
  void TearDown() override {
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    SetInterpretation3DServices(previous);
  }
  QAction* Action(const char* name) { return window->findChild<QAction*>(name); }
  // "adjust 2 3D-files" on A and B from the window's panel with processing
  // label 3 and the expansion step as the program installs it; Settle sets
  // the panel's controls before "Start". Returns the panel (empty: none).
  TAdjust3DFilesPanel* Adjust(const std::string& A, const std::string& B,
                              const std::function<void(TAdjust3DFilesPanel&)>& Settle = {}) {
    WholeFileAlgorithms algorithms;
    WholeFileServices* previousRoutines = SetWholeFileServices(&algorithms);
    Action("adjust23Dfiles1")->trigger();
    auto* panel = window->findChild<TAdjust3DFilesPanel*>("Adjust3DFilesGroupBox");
    if (panel) {
      chooser->answers.push_back({A, B});
      panel->AdjustSelect3DFiles->click();
      panel->AdjustProcessingSpinEdit->setValue(3);
      if (Settle) Settle(*panel);
      panel->AdjustStart->click();
    }
    SetWholeFileServices(previousRoutines);
    return panel;
  }
  // Nine lines along x, 2 m apart in y, in ROHDATA.
  std::vector<std::string> NineLines() {
    std::vector<std::string> lines;
    for (int l = 0; l < 9; ++l) {
      linegrid::LineRecipe s;
      s.name = "LINE" + std::to_string(l);
      s.x0 = 0, s.x1 = 16, s.y0 = s.y1 = 2 * l;
      s.traces = 17;
      s.samples = 20;
      s.sample = [l](int t, int k) { return float(100 * l + 10 * t + k); };
      lines.push_back(linegrid::WriteLine(project, s));
    }
    return lines;
  }
  ScriptedTools tools;
  Interpretation3DServices* previous = nullptr;
  ScopedScriptedFileChooser chooser;
  QPointer<TVor3DAnalysis> window;
};

}  // namespace

TEST_F(Vor3DToolsTest, GeneratedFileFromNineLinesIsLoaded) {
  chooser->answers.push_back(NineLines());
  Action("Generate3Dfile1")->trigger();
  TGenerate3DPanel* p = window->GenerateGroupBox;
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->isVisible());
  p->Construction3DType->setCurrentIndex(1);
  EXPECT_TRUE(p->Generate3DCoordinates->isVisible());
  EXPECT_FALSE(p->EquidistantGroupBox->isVisible());
  EXPECT_FALSE(p->UpdateTraceheaderCoordinates->isEnabled());
  p->Filepath->setCurrentText("rawdata");
  p->LoadDataButton->click();
  ASSERT_EQ(p->ListBox1->count(), 9);
  p->CreateXYCoordinates->click();
  EXPECT_EQ(p->GenerateXEndEdit->text(), "16");
  EXPECT_EQ(p->GenerateYEndEdit->text(), "16");
  p->XRasterEdit->setText("1");
  p->YRasterEdit->setText("1");
  p->XInterpolEdit->setText("1");
  p->YInterpolEdit->setText("5");
  p->TimeEndEdit->setText("19");
  p->FileName3DEdit->setText("GRID3D");
  p->StartGenerate->click();
  EXPECT_FALSE(p->isVisible());
  const std::string file = Dirs.ProjectDirectory + "/ROHDATA/GRID3D.DAT";
  EXPECT_EQ(Volume3D.Cube3DFileNames[1], file);
  EXPECT_EQ(tools.optionDialogs, 1);
  EXPECT_EQ(Volume3D.CubeNX, 17);
  EXPECT_EQ(Volume3D.CubeNY, 17);
  EXPECT_EQ(Volume3D.CubeNZ, 20);
  // Line 4 lies in row 9; its trace 6 at column 6.
  EXPECT_EQ(Volume3D.Cube3DData.At(6, 9, 3), 100 * 4 + 10 * 6 + 3);
  EXPECT_TRUE(fs::exists(project.root() / "PARM.TSL"));
  EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
}

// Two lines of 8 traces 0.1 m apart, L1 from (0, 0) to (0.7, 0) and L2
// recorded back from (0.7, 0.2) to (0, 0.2), L2 stored as another writer
// stores it (increment -0.1) or as this program writes it back (increment
// 0.1, end x 0). Read through the window's own header reading, L2's traces
// run from its start towards its end: the scan proposes x 0 to 0.7, and
// the freely distributed lines put L2's first trace at x 0.7.
TEST_F(Vor3DToolsTest, LinesRecordedFromHighToLowXLieFromTheirStart) {
  for (const bool negativeIncrement : {true, false}) {
    SCOPED_TRACE(negativeIncrement ? "increment -0.1" : "increment 0.1, end x 0");
    std::vector<std::string> lines;
    for (int l = 0; l < 2; ++l) {
      linegrid::LineRecipe r;
      r.name = l == 0 ? "L1" : "L2";
      r.x0 = l == 0 ? 0 : 0.7, r.x1 = l == 0 ? 0.7 : 0;
      r.y0 = r.y1 = 0.2 * l;
      r.traces = 8;
      r.traceIncrement = 0.1f;
      r.samples = 16;
      r.sample = [l](int t, int k) { return float(1000 * (l + 1) + 10 * t + k); };
      lines.push_back(linegrid::WriteLine(project, r));
    }
    if (negativeIncrement) {
      const fs::path header = FromStoredName(HeaderFileNameFromDataName(lines[1]));
      std::fstream f(header, std::ios::binary | std::ios::in | std::ios::out);
      uint8_t bytes[8];
      le::putF64(bytes, 0, -0.1);
      f.seekp(492);
      f.write(reinterpret_cast<const char*>(bytes), 8);
      ASSERT_TRUE(f.good());
    }
    chooser->answers.push_back(lines);
    Action("Generate3Dfile1")->trigger();
    TGenerate3DPanel* p = window->GenerateGroupBox;
    ASSERT_NE(p, nullptr);
    p->Construction3DType->setCurrentIndex(1);
    p->Filepath->setCurrentText("rawdata");
    p->LoadDataButton->click();
    ASSERT_EQ(p->ListBox1->count(), 2);
    p->CreateXYCoordinates->click();
    EXPECT_NEAR(p->GenerateXStartEdit->text().toDouble(), 0, 1e-6);
    EXPECT_NEAR(p->GenerateXEndEdit->text().toDouble(), 0.7, 1e-6);
    EXPECT_NEAR(p->GenerateYStartEdit->text().toDouble(), 0, 1e-6);
    EXPECT_NEAR(p->GenerateYEndEdit->text().toDouble(), 0.2, 1e-6);
    p->XRasterEdit->setText("0.1");
    p->YRasterEdit->setText("0.2");
    p->XInterpolEdit->setText("0.1");
    p->YInterpolEdit->setText("0.2");
    p->TimeEndEdit->setText("15");
    p->FileName3DEdit->setText(negativeIncrement ? "BACKA" : "BACKB");
    p->StartGenerate->click();
    for (const auto& m : prompter->shown) ADD_FAILURE() << m.text;
    prompter->shown.clear();
    ASSERT_EQ(Volume3D.CubeNX, 8);
    ASSERT_EQ(Volume3D.CubeNY, 2);
    // Trace t of L1 at x 0.1 (t - 1), of L2 at x 0.7 - 0.1 (t - 1).
    for (int t = 1; t <= 8; ++t) {
      EXPECT_EQ(Volume3D.Cube3DData.At(t, 1, 3), 1000 + 10 * t + 3) << "L1 trace " << t;
      EXPECT_EQ(Volume3D.Cube3DData.At(9 - t, 2, 3), 2000 + 10 * t + 3) << "L2 trace " << t;
    }
  }
}

TEST_F(Vor3DToolsTest, TimeSlicesOfTheLinesFillProcdataAndTheReport) {
  const auto lines = NineLines();
  tools.timeSlices = [&](TGenerateTimeslices& form) {
    form.FormShow();
    chooser->answers.push_back(lines);
    form.Filepath->setCurrentText("rawdata");
    form.LoadDataButtonClick(false);
    ASSERT_EQ(form.ListBox1->count(), 9);
    form.XStartEdit->setText("0"), form.XEndEdit->setText("16");
    form.YStartEdit->setText("0"), form.YEndEdit->setText("16");
    form.XRasterEdit->setText("1"), form.YRasterEdit->setText("1");
    form.XInterpolEdit->setText("1"), form.YInterpolEdit->setText("5");
    form.TimeBeginEdit->setText("2"), form.TimeEndEdit->setText("10"), form.SliceNumberEdit->setText("4");
    form.SummingBox->setCurrentIndex(0);
    form.FileNameSpecBox->setCurrentIndex(0);
    form.CreateTimeSlices->click();
    EXPECT_TRUE(form.ListBox2->isVisibleTo(&form));
    EXPECT_EQ(form.ListBox2->count(), 2 + 9 + 8);
    form.FormClose();
  };
  Action("GenerateTimeslices1")->trigger();
  int slices = 0;
  for (const auto& e : fs::directory_iterator(project.procData()))
    if (e.path().extension() == ".00T") ++slices;
  EXPECT_EQ(slices, 4);
  EXPECT_TRUE(fs::exists(project.root() / "TIMESLIC.REP"));
  EXPECT_EQ(Volume3D.TimeSliceCount, 4);
  EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
}

TEST_F(Vor3DToolsTest, BatchOfParameterFilesStopsAfterARunWithoutLines) {
  std::vector<std::string> files;
  for (const char* name : {"a.tsl", "b.tsl", "c.tsl"}) {
    files.push_back((project.root() / name).string());
    ASSERT_TRUE(WriteTimeSliceParameters(files.back(), false));
  }
  tools.timeSlices = [&](TGenerateTimeslices& form) {
    form.FormShow();
    chooser->answers.push_back(files);
    auto* batch = form.findChild<QPushButton*>("BatchCreateTimeSlices");
    ASSERT_NE(batch, nullptr);
    batch->click();
    form.FormClose();
  };
  Action("GenerateTimeslices1")->trigger();
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].text, "no files loaded");
  EXPECT_TRUE(Volume3D.TimeSliceNoFilesStop);
}

TEST_F(Vor3DToolsTest, InterpolationFromTheMenuReloadsTheNewFile) {
  const std::string cube = cubetest::WriteDippingReflectorCube(project, "CUBE", 8, 4);
  ASSERT_FALSE(cubetest::LoadPrimary(cube));
  tools.operation = [](TUse3DInterpolationForm& form) {
    EXPECT_EQ(form.windowTitle(), "interpolate 3D-data");
    ASSERT_EQ(form.ZInterGroup->ItemCount(), 4);
    form.ZInterGroup->SetItemIndex(1);
    form.SpinEdit1->setValue(120);
    form.CloseButtonClick();
  };
  Action("Interpolate3Dfile1")->trigger();
  EXPECT_EQ(fs::path(FromStoredName(Volume3D.Cube3DFileNames[1])).filename().string(), "CUBE.99T");
  EXPECT_EQ(Volume3D.CubeNZ, 128);
  EXPECT_TRUE(fs::exists(project.procData() / "CUBE.99T"));

  // The next dialog lists the label the new file holds; cancel writes nothing.
  tools.operation = [](TUse3DInterpolationForm& form) {
    ASSERT_EQ(form.ProcLabelsMemo->count(), 100);
    EXPECT_EQ(form.ProcLabelsMemo->item(99)->text(), "99");
    EXPECT_EQ(form.ProcLabelsMemo->item(0)->text(), "");
    EXPECT_EQ(form.SpinEdit1->toolTip(),
              "enter the processing label for defining the file-extension of the interpolated 3D-file");
    EXPECT_EQ(form.ProcLabelsMemo->toolTip(), "list shows all processing labels already used for the actual inputfile");
    form.CancelButtonClick();
  };
  Action("flipXYSorting1")->trigger();
  EXPECT_EQ(fs::path(FromStoredName(Volume3D.Cube3DFileNames[1])).filename().string(), "CUBE.99T");
}

TEST_F(Vor3DToolsTest, AdjustingTwoFilesLoadsBothOnTheCommonRaster) {
  // Two files of 3 lines x 4 traces, 1 m apart; the second starts 1 m further in x.
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({4, 4, 4});
  r.samples = 6;
  r.lineIncrement = 1;
  const std::string a = cubetest::Write3DFile(project, "ADJA", r);
  r.startX = 11;
  const std::string b = cubetest::Write3DFile(project, "ADJB", r);
  WholeFileAlgorithms algorithms;  // the expansion step, as the program installs it
  WholeFileServices* previousRoutines = SetWholeFileServices(&algorithms);

  Action("adjust23Dfiles1")->trigger();
  auto* panel = window->findChild<TAdjust3DFilesPanel*>("Adjust3DFilesGroupBox");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  chooser->answers.push_back({a, b});
  panel->AdjustSelect3DFiles->click();
  ASSERT_FALSE(chooser->asked.empty());
  EXPECT_EQ(chooser->asked.back().request.Title, "single 3D-file choice");
  EXPECT_EQ(chooser->asked.back().kind, FileDialogKind::OpenMulti);
  EXPECT_TRUE(panel->AdjustSecondaryFileInfo->toPlainText().contains("xmin: 11 / xmax: 14"));
  EXPECT_EQ(panel->AdjustXStartEdit->text(), "10");
  EXPECT_EQ(panel->AdjustXEndEdit->text(), "14");
  EXPECT_EQ(panel->AdjustRasterIncrementEdit->text(), "1");
  panel->AdjustProcessingSpinEdit->setValue(3);
  panel->AdjustStart->click();
  SetWholeFileServices(previousRoutines);

  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(fs::path(FromStoredName(Volume3D.Cube3DFileNames[1])).filename().string(), "ADJA.03T");
  EXPECT_EQ(fs::path(FromStoredName(Volume3D.Cube3DFileNames[2])).filename().string(), "ADJB.03T");
  EXPECT_EQ(Volume3D.CubeNX, 5);
  EXPECT_EQ(Volume3D.CubeNY, 3);
  EXPECT_TRUE(window->Second3DFile->isChecked());
  EXPECT_FALSE(prompter->sawText("second line must have the same number of traces and samples in all directions"));
  // Both files now share the range 10..14 x 20..22 at 1 m.
  for (int k = 1; k <= 2; ++k) {
    T3DFileRaster ra;
    ASSERT_TRUE(Analyse3DFileGeometry(Volume3D.Cube3DFileNames[size_t(k)], ra));
    EXPECT_EQ(ra.XStart, 10) << k;
    EXPECT_EQ(ra.XEnd, 14) << k;
    EXPECT_EQ(ra.PointsX, 5) << k;
    EXPECT_EQ(ra.PointsY, 3) << k;
  }
}

// Two files adjusted onto a raster of 0.1 m with "update traceheader
// coordinates" unticked keep every trace's own position: 4 lines of 8
// traces 0.1 m apart (x 0..0.7, y 0..0.3), and 2 lines of 6 traces 0.05 m
// apart from x 0.2 at y 0 and 0.2, resampled to 0.2..0.4 and expanded by a
// line at y 0.1 made between them, whose traces lie where they were made.
TEST_F(Vor3DToolsTest, AdjustedFilesKeepEachTracesOwnPosition) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({8, 8, 8, 8});
  r.samples = 6;
  r.traceIncrement = 0.1f, r.lineIncrement = 0.1f;
  r.startX = 0, r.startY = 0;
  r.header = [](int t, TTraceRecordWithSamples& h) {
    h.ReceiverX = h.ShotX = 0.1 * ((t - 1) % 8);
    h.ReceiverY = h.ShotY = 0.1 * ((t - 1) / 8);
  };
  const std::string a = cubetest::Write3DFile(project, "ADJA", r);
  r.ensembles = cubetest::LinesOf({6, 6});
  r.traceIncrement = 0.05f, r.lineIncrement = 0.2f;
  r.startX = 0.2;
  r.header = [](int t, TTraceRecordWithSamples& h) {
    h.ReceiverX = h.ShotX = 0.2 + 0.05 * ((t - 1) % 6);
    h.ReceiverY = h.ShotY = 0.2 * ((t - 1) / 6);
  };
  const std::string b = cubetest::Write3DFile(project, "ADJB", r);
  TAdjust3DFilesPanel* panel = Adjust(a, b, [](TAdjust3DFilesPanel& p) {
    p.AdjustRasterIncrementEdit->setText("0.1");
    p.AdjustUpdateTraceheaderCoordinates->setChecked(false);
  });
  ASSERT_NE(panel, nullptr);
  for (const auto& m : prompter->shown) ADD_FAILURE() << m.text;
  ASSERT_FALSE(panel->isVisible());

  // Output place q of line m lies at x 0.1 (q - 1), y 0.1 (m - 1); the
  // second file holds traces at x 0.2..0.4 in lines 1 to 3 only.
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    const TLineTraces out = linegrid::ReadBack(Volume3D.Cube3DFileNames[size_t(k)]);
    ASSERT_EQ(out.Count(), 32);
    for (int i = 0; i < 32; ++i) {
      const int q = i % 8 + 1, m = i / 8 + 1;
      const bool held = k == 1 || (q >= 3 && q <= 5 && m <= 3);
      if (!held) continue;
      const TTraceHeaderRecord& h = out.Headers[size_t(i)];
      EXPECT_NEAR(h.ReceiverX, 0.1 * (q - 1), 1e-6) << "line " << m << " place " << q;
      EXPECT_NEAR(h.ReceiverY, 0.1 * (m - 1), 1e-6) << "line " << m << " place " << q;
      EXPECT_NEAR(h.ShotX, 0.1 * (q - 1), 1e-6) << "line " << m << " place " << q;
      EXPECT_EQ(h.EnsembleNumber, m);
    }
  }
}

// A second file whose lines run along y is turned to lines along x through
// the processed name of the program's scratch pair, only to be copied into
// the adjusted file: a processed pair of that name from before stays as it
// was, and the adjusted file holds the turned lines, each trace with its
// own header ("update traceheader coordinates" unticked).
TEST_F(Vor3DToolsTest, TurningTheSecondFileLeavesAnEarlierProcessedPairAsItWas) {
  Profile.ProfileDataType = 3;  // 3D files
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({4, 4, 4});
  r.samples = 6;
  r.lineIncrement = 1;
  const std::string a = cubetest::Write3DFile(project, "ADJA", r);
  // Four lines along y at x 10 to 13, from y 20 to 22.
  r.ensembles = cubetest::LinesOf({3, 3, 3, 3});
  r.direction = "Y", r.constant = "X";
  r.header = [](int t, TTraceRecordWithSamples& h) {
    h.ReceiverX = 10 + (t - 1) / 3;
    h.ReceiverY = 20 + (t - 1) % 3;
  };
  Profile.EndX = 13, Profile.EndY = 22;
  const std::string b = cubetest::Write3DFile(project, "ADJB", r);
  const std::map<std::string, std::vector<uint8_t>> earlier = {
      {"DUMMYDAT.03T", std::vector<uint8_t>(1500, 0x6B)},
      {"DUMMYDAT.03R", std::vector<uint8_t>(3568, 0x2E)},
  };
  for (const auto& [name, bytes] : earlier)
    std::ofstream(project.procData() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  TAdjust3DFilesPanel* panel =
      Adjust(a, b, [](TAdjust3DFilesPanel& p) { p.AdjustUpdateTraceheaderCoordinates->setChecked(false); });
  ASSERT_NE(panel, nullptr);

  for (const auto& m : prompter->shown) ADD_FAILURE() << m.text;
  EXPECT_FALSE(panel->isVisible());
  for (const auto& [name, bytes] : earlier) {
    std::ifstream in(project.procData() / name, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes) << name;
  }
  EXPECT_EQ(fs::path(FromStoredName(Volume3D.Cube3DFileNames[2])).filename().string(), "ADJB.03T");
  T3DFileRaster turned;
  ASSERT_TRUE(Analyse3DFileGeometry(Volume3D.Cube3DFileNames[2], turned));
  EXPECT_EQ(turned.Orientation, 0);
  EXPECT_EQ(turned.PointsX, 4);
  EXPECT_EQ(turned.PointsY, 3);
  // Place q of line m now lies at x 9 + q, y 19 + m.
  const TLineTraces out = linegrid::ReadBack(Volume3D.Cube3DFileNames[2]);
  ASSERT_EQ(out.Count(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(out.Headers[size_t(i)].ReceiverX, 10 + i % 4) << i;
    EXPECT_EQ(out.Headers[size_t(i)].ReceiverY, 20 + i / 4) << i;
  }
}

TEST_F(Vor3DToolsTest, ShiftingCutsFromTheMenuWritesAndReloadsTheShiftedFile) {
  // 4 lines of 8 traces 0.5 m apart; trace k has its reflector at sample 10 + k.
  const std::string cube = cubetest::WriteDippingReflectorCube(project, "CUBE", 8, 4);
  ASSERT_FALSE(cubetest::LoadPrimary(cube));
  // Lines 1 and 3 (every second line from 1) move 1 m = 2 traces along, line 4 0.5 m back.
  Volume3D.Shift3DCutTable[1] = {1, 3, 1.0, 0};
  Volume3D.Shift3DCutTable[2] = {4, 4, -0.5, 1};
  Volume3D.Shift3DCutActive = true;
  tools.operation = [](TUse3DInterpolationForm& form) {
    EXPECT_EQ(form.windowTitle(), "shift_3D-cuts");
    form.SpinEdit1->setValue(4);
    form.CloseButtonClick();
  };
  Action("Shift3Dcuts1")->trigger();
  ASSERT_EQ(fs::path(FromStoredName(Volume3D.Cube3DFileNames[1])).filename().string(), "CUBE.04T")
      << (prompter->shown.empty() ? "" : prompter->shown[0].text);
  EXPECT_FALSE(Volume3D.Shift3DCutActive);
  TLineTraces out;
  ASSERT_TRUE(ReadLineHeader(Volume3D.Cube3DFileNames[1]));
  ASSERT_TRUE(ReadLineTraces(Volume3D.Cube3DFileNames[1], out));
  ASSERT_EQ(out.Count(), 32);
  // The sample of the reflector in each output trace (0: a zero trace).
  auto reflector = [&](int trace) {
    for (int s = 1; s <= out.SampleCount; ++s)
      if (out.Trace(trace)[s - 1] == 2000) return s;
    return 0;
  };
  const std::vector<int> line1 = {0, 0, 11, 12, 13, 14, 15, 16};
  const std::vector<int> line2 = {11, 12, 13, 14, 15, 16, 17, 18};
  const std::vector<int> line4 = {12, 13, 14, 15, 16, 17, 18, 0};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(reflector(k), line1[size_t(k)]) << k;
    EXPECT_EQ(reflector(8 + k), line2[size_t(k)]) << k;
    EXPECT_EQ(reflector(16 + k), line1[size_t(k)]) << k;
    EXPECT_EQ(reflector(24 + k), line4[size_t(k)]) << k;
  }
  // The window shows the shifted file.
  EXPECT_EQ(Volume3D.Cube3DData.At(3, 1, 11), 2000);
}
