// A grid survey as a user works it through the program: RADAN lines imported
// as one sequence in the 2D window, a 3D file generated from them in the 3D
// window, and a SEG-2 record imported in the 2D window afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/HeaderRecord.h"
#include "core/ProjectFolders.h"
#include "import/DataImportWindow.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/ImportDialogFixture.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/GlobalSettings.h"
#include "state/Interpretation3DState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"
#include "support/Requirements.h"
#include "velocity/VorNmoForm.h"
#include "volume3d/window/Generate3DPanel.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSeg2Sample = fs::path(VORLEN_SAMPLES_DIR) / "seg2" / "20180307_031245000.0.seg2";
const fs::path kMalaSample = fs::path(VORLEN_SAMPLES_DIR) / "mala" / "ten_col";

// Four lines along x from 0 to 9 m, 3 m apart, each of 181 scans 0.05 m apart
// (20 scans per metre) and 16 samples 0.2 ns apart. Sample s (from 0) of line
// l reads 100 (l + 1) + s in every scan (the first two carry the scan's own
// marks and come in as 0).
constexpr int kLines = 4, kScans = 181, kSamples = 16;
constexpr int LineValue(int line, int sample) { return 100 * (line + 1) + sample; }

std::vector<std::string> WriteGridLines(const fs::path& folder) {
  std::vector<std::string> files;
  for (int l = 0; l < kLines; ++l) {
    vtest::DztRecipe r;
    r.scans = kScans;
    r.samples = kSamples;
    r.range = 3.2f;
    r.scansPerMeter = 20;
    r.value = [l](int, int, int s) { return int64_t(32768 + LineValue(l, s)); };
    const fs::path f = folder / ("GRID" + std::to_string(l) + ".DZT");
    vtest::WriteBytes(f, vtest::BuildDzt(r));
    files.push_back(f.string());
  }
  return files;
}

// What a converted profile says about itself, and its samples.
struct ProfileSummary {
  std::string timeDimension, distanceDimension;
  float timeIncrement = 0, traceIncrement = 0;
  double startX = 0, endX = 0, startY = 0, endY = 0, startTime = 0;
  int32_t traces = 0, samples = 0, dataType = -1;
  std::vector<std::vector<float>> data;
};

ProfileSummary Summarise(const fs::path& data) {
  const vtest::ReadProfile r = vtest::ReadConvertedProfile(data.string());
  EXPECT_TRUE(r.ok) << data;
  ProfileSummary s;
  s.timeDimension = Profile.TimeDimension;
  s.distanceDimension = Profile.DistanceDimension;
  s.timeIncrement = Profile.TimeIncrement;
  s.traceIncrement = Profile.TraceIncrement;
  s.startX = Profile.StartX, s.endX = Profile.EndX, s.startY = Profile.StartY, s.endY = Profile.EndY;
  s.startTime = Profile.StartTime;
  s.traces = Profile.NumberOfTraces;
  s.samples = Profile.NumberOfSamples;
  s.dataType = Profile.ProfileDataType;
  s.data = r.data;
  return s;
}

class GridSurveyTest : public ImportDialogTest {
 protected:
  // The program started anew in a project of its own, with the 2D window and
  // its import dialog open.
  void StartProgram() {
    window3D_ = nullptr;
    program_.reset();
    ResetProgramState();
    Dirs.ProgramDirectory = programDir().string();
    Dirs.SettingsDirectory = settingsDir().string();
    StartWithImportDialog();
  }
  void TearDown() override {
    if (window3D_) window3D_->close();
    ImportDialogTest::TearDown();
  }
  TDataAnalysis& Window2D() const { return program_->DataAnalysisWindow(); }
  TDataImport& Dialog() const { return *DataImport; }

  // The user turns to a window: the window system activates it.
  static void Activate(QWidget* w) {
    w->activateWindow();
    QApplication::processEvents();
    if (!w->isActiveWindow()) QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void ExpectNoMessages() {
    for (const auto& shown : prompter_->shown) ADD_FAILURE() << "unexpected message: " << shown.text;
    prompter_->shown.clear();
  }
  // "Convert to Vorlen" on the files chosen.
  void Convert(const std::vector<std::string>& files) {
    chooser_->answers.push_back(files);
    Dialog().StartConversion->click();
  }

  // The four lines in the import dialog as one sequence of parallel lines,
  // from (0, 0) along x, 3 m apart.
  void ImportGridLines() {
    TDataImport& d = Dialog();
    Pick(d.InputFormatBox, "RADAN");
    PickLineAxes();
    Type(d.XStartEdit, "0");
    Type(d.XEndEdit, "0");
    Type(d.YStartEdit, "0");
    Type(d.YEndEdit, "0");
    Pick(d.ConvSequBox, "parallel lines");
    Type(d.LineDistanceEdit, "3");
    Convert(WriteGridLines(Project() / "field"));
    ExpectNoMessages();
  }
  std::vector<std::string> GridProfiles() const {
    std::vector<std::string> files;
    for (int l = 0; l < kLines; ++l) files.push_back((Project() / "ROHDATA" / ("GRID" + std::to_string(l) + "___.DAT")).string());
    return files;
  }

  // The 3D window opened from the main window, and a 3D file "CUBE" of the
  // grid generated in it by the interpolation scheme, over 0..9 m in x and y
  // at Raster, 3 ns deep.
  void GenerateCube(const char* Raster) {
    if (!window3D_) {
      program_->MainWindow().N3Ddatainterpretation1->trigger();
      window3D_ = Vor3DAnalysis();
      ASSERT_TRUE(window3D_);
    }
    window3D_->findChild<QAction*>("Generate3Dfile1")->trigger();
    TGenerate3DPanel* p = window3D_->GenerateGroupBox;
    ASSERT_TRUE(p->isVisible());
    p->Construction3DType->setCurrentIndex(1);
    p->Filepath->setCurrentText("rawdata");
    chooser_->answers.push_back(GridProfiles());
    p->LoadDataButton->click();
    ASSERT_EQ(p->ListBox1->count(), kLines);
    for (QLineEdit* e : {p->GenerateXStartEdit, p->GenerateYStartEdit}) e->setText("0");
    for (QLineEdit* e : {p->GenerateXEndEdit, p->GenerateYEndEdit}) e->setText("9");
    for (QLineEdit* e : {p->XRasterEdit, p->YRasterEdit, p->XInterpolEdit, p->YInterpolEdit}) e->setText(Raster);
    p->TimeEndEdit->setText("3");
    p->FileName3DEdit->setText("CUBE");
    // The load options that follow the generation: the primary file alone.
    AnswerNextModalWindow([](QWidget* modal) {
      if (modal->windowTitle() != "Vor3DProcessingForm") return false;
      modal->close();
      return true;
    });
    prompter_->answers.push_back(PromptAnswer::Yes);  // the file of the raster before is replaced
    p->StartGenerate->click();
    prompter_->answers.clear();
    for (const auto& shown : prompter_->shown)
      if (shown.text.find("exists") == std::string::npos) ADD_FAILURE() << "unexpected message: " << shown.text;
    prompter_->shown.clear();
    ASSERT_TRUE(Volume3D.Data3DLoaded);
  }

  // What the 3D window shows of slice n: its picture, the position and depth
  // in the memo, the amplitude scale, and the read-out at a point.
  struct SliceView {
    QImage picture;
    std::string memo, amplitude;
    std::vector<std::string> readout;
  };
  SliceView ShowSlice(int n) {
    TVor3DAnalysis& w = *window3D_;
    // As the wheel over the track bar moves it, without activating the window.
    w.TrackBar2->setValue(n + 1);
    w.TrackBar2->setValue(n);
    SliceView v;
    v.picture = w.Image[1]->Picture;
    v.memo = w.ScrollMemo->toPlainText().toStdString();
    v.amplitude = w.AmplScaleEdit->text().toStdString();
    v.readout = ReadoutAtCentre();
    return v;
  }
  // The read-outs of the mouse moved to the middle of the slice shown.
  std::vector<std::string> ReadoutAtCentre() {
    TVor3DAnalysis& w = *window3D_;
    const TWindowRect& r = Window3D.WindowPlotRects[1];
    // The move as the window system delivers it to the picture under the
    // mouse, whichever window lies on top here.
    const QPoint centre((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QMouseEvent move(QEvent::MouseMove, centre, w.Image[1]->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.Image[1], &move);
    std::vector<std::string> readout;
    for (int i = 0; i < w.ShowCoordinates->count(); ++i) readout.push_back(w.ShowCoordinates->item(i)->text().toStdString());
    return readout;
  }

  // The SEG-2 record through the import dialog, the dialog's values for it
  // chosen as a user sets them; Between runs after the format is chosen.
  fs::path ImportSeg2(const std::function<void()>& Between = {}) {
    const fs::path input = Project() / "seismic" / "SHOT.SG2";
    fs::create_directories(input.parent_path());
    fs::copy_file(kSeg2Sample, input, fs::copy_options::overwrite_existing);
    TDataImport& d = Dialog();
    Pick(d.InputFormatBox, "SEG2");
    Pick(d.ConvSequBox, "no");
    PickLineAxes();
    TypeLineEnds();
    EXPECT_EQ(d.TimeDimBox->currentText(), "ms") << "the format's time unit";
    if (Between) Between();
    Convert({input.string()});
    ExpectNoMessages();
    return Project() / "ROHDATA" / "SHOT____.DAT";
  }

  QPointer<TVor3DAnalysis> window3D_;
};

// A raster step that divides the range: single-precision steps make 9 / step
// fall just below the whole number, which dropped the line at y = 9 and the
// column at x = 9 (and a sample at the time end).
TEST_F(GridSurveyTest, ARasterThatDividesTheRangeKeepsTheLastLineAndColumn) {
  StartProgram();
  ImportGridLines();
  for (const auto& [raster, step] : {std::pair{"0.05", 0.05}, {"0.1", 0.1}, {"0.2", 0.2}}) {
    SCOPED_TRACE(raster);
    GenerateCube(raster);
    const int points = int(std::lround(9 / step)) + 1, lineRows = int(std::lround(3 / step));
    ASSERT_EQ(Volume3D.CubeNX, points);
    ASSERT_EQ(Volume3D.CubeNY, points);
    ASSERT_EQ(Volume3D.CubeNZ, kSamples) << "3 ns at 0.2 ns: samples 1 to 16";
    for (int l = 0; l < kLines; ++l) {
      const int row = l * lineRows + 1;
      for (int ix : {1, points / 2, points})
        for (int t : {3, kSamples}) EXPECT_EQ(Volume3D.Cube3DData.At(ix, row, t), LineValue(l, t - 1)) << l << "/" << ix << "/" << t;
    }
    // The header tells the same range.
    Files.HeaderFileName = (Project() / "ROHDATA" / "CUBE.PAR").string();
    ReadParameterFile(1, 3, 0);
    EXPECT_NEAR(Profile.EndX, 9, 1e-5);
    EXPECT_NEAR(Profile.EndY, 9, 1e-5);
    EXPECT_EQ(Profile.NumberOfTraces, points * points);
  }
}

// An import in the 2D window changes the profile, the axis captions, the
// amplitude scale and the plot margins the program shares; the slice the 3D
// window shows reads out as before when the user turns back to it, and its
// next slice is drawn, labelled and read out as before.
TEST_F(GridSurveyTest, AnImportInTheTwoDWindowLeavesTheThreeDWindowAsItWas) {
  VORLEN_REQUIRE_SAMPLE(kSeg2Sample);
  StartProgram();
  ImportGridLines();
  GenerateCube("0.05");
  window3D_->SpeedButton3->click();  // time slices
  window3D_->ShowAmplitudes->trigger();
  const SliceView before = ShowSlice(5);
  ASSERT_NE(before.memo.find("calculated depth: "), std::string::npos) << before.memo;
  ASSERT_EQ(before.readout.size(), 4u);
  ASSERT_EQ(before.readout[0].rfind("x: ", 0), 0u) << before.readout[0];
  ASSERT_EQ(before.readout[2].rfind("A: ", 0), 0u) << before.readout[2];

  Activate(&Dialog());
  ImportSeg2();
  Activate(window3D_);
  EXPECT_EQ(ReadoutAtCentre(), before.readout) << "the slice shown, not drawn again";
  const SliceView after = ShowSlice(5);
  EXPECT_EQ(after.memo, before.memo);
  EXPECT_EQ(after.amplitude, before.amplitude);
  EXPECT_EQ(after.readout, before.readout);
  EXPECT_TRUE(after.picture == before.picture) << "captions, amplitude and slice drawn as before";
}

// A SEG-2 record imported after the grid, with the 3D window and the 2D window
// used between choosing its format and converting it, comes out as from a
// fresh start: in ms and with its own geometry.
TEST_F(GridSurveyTest, ASegTwoRecordAfterRadanLinesComesOutAsFromAFreshStart) {
  VORLEN_REQUIRE_SAMPLE(kSeg2Sample);
  StartProgram();
  const ProfileSummary fresh = Summarise(ImportSeg2());
  EXPECT_EQ(fresh.timeDimension, "ms");
  EXPECT_FLOAT_EQ(fresh.timeIncrement, 0.125f);

  StartProgram();
  ImportGridLines();
  GenerateCube("0.1");
  const ProfileSummary session = Summarise(ImportSeg2([this] {
    Activate(window3D_);
    window3D_->TrackBar2->setValue(3);
    Activate(&Window2D());
    Activate(&Dialog());
  }));
  EXPECT_EQ(session.timeDimension, fresh.timeDimension);
  EXPECT_EQ(session.distanceDimension, fresh.distanceDimension);
  EXPECT_FLOAT_EQ(session.timeIncrement, fresh.timeIncrement);
  EXPECT_FLOAT_EQ(session.traceIncrement, fresh.traceIncrement);
  EXPECT_EQ(session.startX, fresh.startX);
  EXPECT_EQ(session.endX, fresh.endX);
  EXPECT_EQ(session.startY, fresh.startY);
  EXPECT_EQ(session.endY, fresh.endY);
  EXPECT_EQ(session.startTime, fresh.startTime);
  EXPECT_EQ(session.dataType, fresh.dataType);
  EXPECT_EQ(session.traces, fresh.traces);
  EXPECT_EQ(session.samples, fresh.samples);
  EXPECT_EQ(session.data, fresh.data);
}

// After the grid the dialog shows the coordinates the survey was entered
// with, not the last line's, when the user comes back to it from the 2D
// window or opens it anew; a line converted then is placed where it shows.
TEST_F(GridSurveyTest, TheDialogShowsTheCoordinatesTheNextRunUses) {
  StartProgram();
  ImportGridLines();
  TDataImport& d = Dialog();
  Activate(&Window2D());  // the last line is the 2D window's
  Activate(&d);
  EXPECT_EQ(d.YStartEdit->text(), "0");
  EXPECT_EQ(d.YEndEdit->text(), "0");
  d.close();
  Window2D().import1->trigger();
  EXPECT_EQ(d.YStartEdit->text(), "0");

  // A cross line along y at x = 4.5, from the coordinates shown.
  Pick(d.ConvSequBox, "no");
  Pick(d.ProfDirBox, "Y");
  Pick(d.ProfConstBox, "X");
  Type(d.XStartEdit, "4.5");
  Type(d.XEndEdit, "4.5");
  const double shownStartY = d.YStartEdit->text().toDouble();
  vtest::DztRecipe r;
  r.scans = 11;
  r.samples = kSamples;
  r.scansPerMeter = 20;
  const fs::path cross = Project() / "field" / "CROSS.DZT";
  vtest::WriteBytes(cross, vtest::BuildDzt(r));
  Convert({cross.string()});
  ExpectNoMessages();
  const ProfileSummary line = Summarise(Project() / "ROHDATA" / "CROSS___.DAT");
  EXPECT_EQ(line.startY, shownStartY);
  EXPECT_EQ(line.startY, 0);
  EXPECT_NEAR(line.endY, 0.5, 1e-6);
  EXPECT_EQ(line.startX, 4.5);
}

// Two Mala lines of a grid placed on the survey's baseline: the ".obm" file
// says where each line crosses it, "baseline pos." where the baseline lies.
// A line recorded backwards (the second, meandering) measures its crossing
// from its end. Refusing the file or the correction converts the lines where
// the dialog places them, and unticks the box.
TEST_F(GridSurveyTest, MalaLinesArePlacedOnTheirBaseline) {
  VORLEN_REQUIRE_SAMPLE(fs::path(kMalaSample).replace_extension(".rd3"));
  const char* kNotFound =
      "at least one choosen datafile not found within the obm baseline file - cancel baseline correction?";
  struct Case {
    const char* what;
    bool meandering, tick, secondListed, chooseFile;
    std::vector<PromptAnswer> answers;
    bool placed;               // the correction is made
    float secondDistance;      // the second line's crossing used
    bool stillTicked;
  } cases[] = {
      {"unticked", false, false, true, false, {}, false, 0, false},
      {"unticked, meandering", true, false, true, false, {}, false, 0, false},
      {"parallel", false, true, true, true, {}, true, 6, true},
      {"meandering", true, true, true, true, {}, true, 6, true},
      {"no file chosen", false, true, true, false, {}, false, 0, false},
      {"second line missing, correction kept", false, true, false, true, {PromptAnswer::No}, true, 0, true},
      {"second line missing, correction cancelled", false, true, false, true, {PromptAnswer::Yes}, false, 0, false},
  };
  std::map<bool, std::array<ProfileSummary, 2>> uncorrected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartProgram();
    const fs::path field = Project() / "field";
    fs::create_directories(field);
    std::vector<std::string> inputs;
    for (const char* name : {"A1", "A2"}) {
      for (const char* ext : {".rd3", ".rad"})
        fs::copy_file(fs::path(kMalaSample).replace_extension(ext), field / (std::string(name) + ext));
      inputs.push_back((field / (std::string(name) + ".rd3")).string());
    }
    // Seven head lines, the last with the entry count; four lines an entry.
    std::string obm = "baseline\nh2\nh3\nh4\nh5\nh6\nentries: 2\nA1\ndistance: 4\nangle: 0\n-\n";
    obm += c.secondListed ? "A2\ndistance:  6\nangle: 0\n-\n" : "B7\ndistance: 6\nangle: 0\n-\n";
    std::ofstream(field / "GRID.OBM", std::ios::binary) << obm;

    TDataImport& d = Dialog();
    Pick(d.InputFormatBox, "MALA RD3");
    PickLineAxes();
    TypeLineEnds();
    Pick(d.ConvSequBox, "parallel lines");
    Type(d.LineDistanceEdit, "3");
    if (d.Meandering->isChecked() != c.meandering) d.Meandering->click();
    ASSERT_EQ(d.ReadMarkerEvent->text(), "correct for baseline");
    ASSERT_EQ(d.MinMarkerEdit->isVisible(), true);
    if (d.ReadMarkerEvent->isChecked() != c.tick) d.ReadMarkerEvent->click();
    Type(d.MinMarkerEdit, "100");
    prompter_->answers.assign(c.answers.begin(), c.answers.end());
    chooser_->answers.push_back(inputs);
    chooser_->answers.push_back(c.chooseFile ? std::vector<std::string>{(field / "GRID.OBM").string()}
                                             : std::vector<std::string>{});
    d.StartConversion->click();
    EXPECT_EQ(prompter_->sawText(kNotFound), !c.secondListed && c.tick);
    prompter_->shown.clear();
    EXPECT_EQ(chooser_->asked.size() >= 2 && chooser_->asked.back().request.Filter == "baseline datafile|*.obm", c.tick);
    chooser_->asked.clear();
    chooser_->answers.clear();
    EXPECT_EQ(d.ReadMarkerEvent->isChecked(), c.stillTicked);

    std::array<ProfileSummary, 2> lines;
    for (int l = 0; l < 2; ++l) {
      fs::path data;
      for (const auto& f : fs::directory_iterator(Project() / "ROHDATA"))
        if (f.path().filename().string().rfind(l == 0 ? "A1" : "A2", 0) == 0 && f.path().extension() == ".DAT")
          data = f.path();
      ASSERT_FALSE(data.empty());
      lines[size_t(l)] = Summarise(data);
      ASSERT_EQ(lines[size_t(l)].traces, 10);
    }
    if (!c.tick) {
      uncorrected[c.meandering] = lines;
      continue;
    }
    ASSERT_TRUE(uncorrected.count(c.meandering));
    const std::array<ProfileSummary, 2>& u = uncorrected[c.meandering];
    for (int l = 0; l < 2; ++l) {
      SCOPED_TRACE(l);
      const ProfileSummary& before = u[size_t(l)];
      const ProfileSummary& after = lines[size_t(l)];
      double expected = before.startX;
      if (c.placed) {
        const float distance = l == 0 ? 4 : c.secondDistance;
        const bool flipped = c.meandering && l == 1;
        expected = before.startX + 100 - (flipped ? before.endX - before.startX - distance : distance);
      }
      EXPECT_NEAR(after.startX, expected, 1e-4);
      if (c.placed) EXPECT_NEAR(after.endX, expected + 9 * after.traceIncrement, 1e-4);
      EXPECT_EQ(after.startY, before.startY);
      EXPECT_EQ(after.data, before.data);
    }
  }
}

// What the 2D window shows of its line: the picture, the y-axis caption it
// was drawn with, the amplitude scale and the file information.
struct TwoDView {
  QImage picture;
  std::string yCaption, amplitude, info;
};

// The 2D window's line after the grid was imported: its information names the
// file shown (it named the line shown before, or none, while the import drew
// the new one), with that file's traces and samples.
TEST_F(GridSurveyTest, TheFileInformationNamesTheConvertedFile) {
  VORLEN_REQUIRE_SAMPLE(kSeg2Sample);
  StartProgram();
  ImportGridLines();
  const std::string grid = Window2D().ImageInfo[1]->text().toStdString();
  EXPECT_NE(grid.find("GRID3___.DAT / traces: 181 / samples: 16"), std::string::npos) << grid;
  ImportSeg2();
  const std::string shot = Window2D().ImageInfo[1]->text().toStdString();
  EXPECT_NE(shot.find("SHOT____.DAT / traces: "), std::string::npos) << shot;
  EXPECT_EQ(shot.find("GRID3"), std::string::npos) << shot;
}

// The 3D window sets the profile, axis captions, amplitude scale, axis room
// and slot margins the program shares for its cube; the 2D window turned to
// afterwards shows its SEG-2 record as before: in ms, at its amplitude, with
// its own margins.
TEST_F(GridSurveyTest, TheTwoDWindowDrawsAsBeforeAfterTheThreeDWindowWasUsed) {
  VORLEN_REQUIRE_SAMPLE(kSeg2Sample);
  StartProgram();
  ImportGridLines();
  GenerateCube("0.1");
  Activate(&Dialog());
  ImportSeg2();
  TDataAnalysis& w = Window2D();
  auto show = [&] {
    Activate(&w);
    w.SpeedButton6->click();  // plot
    return TwoDView{w.Image[1]->Picture, Plot.YAxisCaption, w.PlotscaleEdit->text().toStdString(),
                    w.ImageInfo[1]->text().toStdString()};
  };
  const TwoDView before = show();
  ASSERT_EQ(before.yCaption, "TIME [ms]");

  Activate(window3D_);
  window3D_->SpeedButton3->click();  // time slices
  window3D_->TrackBar2->setValue(3);
  const TwoDView after = show();
  EXPECT_EQ(after.yCaption, before.yCaption);
  EXPECT_EQ(after.amplitude, before.amplitude);
  EXPECT_EQ(after.info, before.info);
  EXPECT_TRUE(after.picture == before.picture) << "margins, caption and amplitude as before";
}


// A recorded RADAN line, the 3D window opened over it, then a SEG-2 record:
// the 2D window labels the record's time axis in its own unit and names it in
// the file information, also when it is drawn again after the 3D window was
// turned to.
TEST_F(GridSurveyTest, ARecordImportedAfterARadanLineAndTheThreeDWindowIsShownAsItself) {
  const fs::path dzt = fs::path(VORLEN_SAMPLES_DIR) / "gssi" / "FILE____032.DZT";
  VORLEN_REQUIRE_SAMPLE(dzt);
  VORLEN_REQUIRE_SAMPLE(kSeg2Sample);
  StartProgram();
  TDataAnalysis& w = Window2D();
  const fs::path line = Project() / "field" / "LINE.DZT";
  fs::create_directories(line.parent_path());
  fs::copy_file(dzt, line);
  TDataImport& d = Dialog();
  Pick(d.InputFormatBox, "RADAN");
  Pick(d.ConvSequBox, "no");
  Pick(d.FileNameSpecBox, "original name");
  Pick(d.DistDimBox, "METER");
  Convert({line.string()});
  ExpectNoMessages();
  ASSERT_EQ(Plot.YAxisCaption, "TIME [ns]");

  program_->MainWindow().N3Ddatainterpretation1->trigger();
  window3D_ = Vor3DAnalysis();
  ASSERT_TRUE(window3D_);
  Activate(window3D_);
  Activate(&d);
  ImportSeg2();
  auto shown = [&] { return std::pair{Plot.YAxisCaption, w.ImageInfo[1]->text().toStdString()}; };
  for (const char* when : {"after the import", "drawn again after the 3D window"}) {
    SCOPED_TRACE(when);
    const auto [caption, info] = shown();
    EXPECT_EQ(caption, "TIME [ms]");
    EXPECT_NE(info.find("SHOT____.DAT / traces: 1 / samples: 2048"), std::string::npos) << info;
    Activate(window3D_);
    Activate(&w);
    w.SpeedButton6->click();  // plot
  }
}

// F1 over a control of the import dialog opens the help page of the control,
// or of the group it lies in.
TEST_F(GridSurveyTest, FOneOverTheImportDialogOpensThePageOfTheControlOrItsGroup) {
  StartProgram();
  TDataImport& d = Dialog();
  prompter_->shown.clear();
  const struct {
    const char* control;
    QWidget* widget;
    int context;
  } cases[] = {{"input format", d.InputFormatBox, 1000},   {"output format", d.OutputFormatBox, 1040},
               {"x start", d.XStartEdit, 1010},           {"file name", d.FileNameEdit, 1020},
               {"swap bytes", d.SwapBytesBoolean, 1030},  {"conversion mode", d.ConvSequBox, 1050},
               {"meandering", d.Meandering, 1050},        {"NAN check", d.CheckDataForNANValues, 1060},
               {"utm conversion", d.UTMConversion, 1060}, {"time increment", d.TimeIncrementEdit, 1070},
               {"comment", d.CommentMemo, 5030}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    QTest::keyClick(c.widget, Qt::Key_F1);
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].text.rfind("no help available for topic " + std::to_string(c.context) + " (", 0), 0u)
        << prompter_->shown[0].text;
    prompter_->shown.clear();
  }
}

// The time-resampling edit is usable for SEG-2 records only, and its label
// says so with it.
TEST_F(GridSurveyTest, TheTimeResamplingLabelIsUsableWithItsEdit) {
  StartProgram();
  TDataImport& d = Dialog();
  for (const auto& [format, usable] : {std::pair{"SEG2", true}, {"SEGY", false}, {"SEG2-RADAR", true}, {"RADAN", false}}) {
    SCOPED_TRACE(format);
    Pick(d.InputFormatBox, format);
    EXPECT_EQ(d.TimeResamplingEdit->isEnabled(), usable);
    EXPECT_EQ(d.TimeResamplingLabel->isEnabled(), usable);
  }
}

// Notes, at the question about a missing PulseEkko header, which windows the
// conversion has locked, and stops the conversion there.
class LockWatchingPrompter : public ScriptedPrompter {
 public:
  std::function<void()> atQuestion;
  PromptAnswer askYesNoCancel(const std::string& text) override {
    if (text == "PulseEkko headerfile not found - headervalues may be wrong if continuing import") {
      atQuestion();
      return PromptAnswer::No;
    }
    return ScriptedPrompter::askYesNoCancel(text);
  }
};

// A conversion locks the windows that work on the shared profile while it
// runs and releases them at its end, also when it ends early.
TEST_F(GridSurveyTest, AConversionLocksTheModuleWindowsWhileItRuns) {
  StartProgram();
  TVorlenWin& main = program_->MainWindow();
  main.CMPvelocityanalysis1->trigger();
  main.N3Ddatainterpretation1->trigger();
  window3D_ = Vor3DAnalysis();
  ASSERT_TRUE(window3D_);
  ASSERT_TRUE(VorNmoForm());
  const std::vector<std::pair<const char*, QWidget*>> locked = {
      {"2D window", &Window2D()},
      {"1D dialog", &program_->FilterStepDialog()},
      {"2D dialog", &program_->TraceStepDialog()},
      {"CMP window", VorNmoForm()},
      {"3D window", window3D_}};
  const fs::path line = Project() / "field" / "LINE.DT1";
  fs::create_directories(line.parent_path());
  std::ofstream(line, std::ios::binary) << std::string(64, '\0');
  Pick(Dialog().InputFormatBox, "PULSEEKKO");
  Pick(Dialog().DistDimBox, "METER");

  LockWatchingPrompter watcher;
  int asked = 0;
  watcher.atQuestion = [&] {
    ++asked;
    for (const auto& [name, w] : locked) EXPECT_FALSE(w->isEnabled()) << name;
  };
  Prompter* previous = SetPrompter(&watcher);
  Convert({line.string()});
  SetPrompter(previous);
  EXPECT_EQ(asked, 1);
  for (const auto& s : watcher.shown) ADD_FAILURE() << s.text;
  for (const auto& [name, w] : locked) EXPECT_TRUE(w->isEnabled()) << name;
  VorNmoForm()->close();
}

}  // namespace
