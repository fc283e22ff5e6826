// The crosshole face as its user starts it: the start box's crosshole choice,
// the recordings chosen in the panel, their shot positions, the depth files
// generated with the import settings the face starts from, and the depth
// files loaded and viewed.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TraceHeaderTableAnswer.h"
#include "analysis2d/CrossholePanel.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/CubeViewState.h"
#include "state/CurrentStep.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "support/CancelOnLine.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "support/ReaderFaults.h"
#include "support/Requirements.h"
#include "support/WholeFile.h"
#include "volume3d/pointview/Cube3DForm.h"

namespace fs = std::filesystem;

namespace {

class CrossholeInProgramTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Startup.ApplicationTitle = kCrossholeTitle;
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), std::string()});
    GlobalSettings.CheckDiskSpaceSetting = 0;
    TVorlenWin& main = program_->MainWindow();
    main.Tervala_2DLumox_Choice->SetItemIndex(0);
    main.Tervala_2DLumox_ChoiceClick();
  }
  void TearDown() override {
    program_.reset();
    ShellTest::TearDown();
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  TCrossholePanel& Panel() const { return *SatellitesOf(Window()).CrossholePanel; }

  // The oracle's verdict on the depth files "bh_plus_C0n.DAT" in Shots, made
  // from the three shots "bh_*" there at the given receiver depths.
  std::string OracleVerdict(const fs::path& Shots, const std::string& Depths) {
    {
      std::ofstream cases(root_ / "cases.txt");
      cases << Shots.string() << " bh _plus 1 0 3 " << Shots.string() << " " << Depths << "\n";
    }
    const ScriptResult check =
        RunTestScript("crosshole_oracle.py", {"check", (root_ / "cases.txt").string(), (root_ / "out.txt").string()});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    std::ifstream out(root_ / "out.txt");
    std::string verdict;
    std::getline(out, verdict);
    return verdict;
  }

  // The recordings chosen with "load original files" under the filter of
  // their format (1-based), positions from Start by Increment; the data
  // directory is the working directory.
  void ChooseShots(const std::vector<fs::path>& Files, int Filter, const char* Start, const char* Increment) {
    std::vector<std::string> names;
    for (const fs::path& f : Files) names.push_back(f.string());
    chooser_->answers.push_back(names);
    chooser_->filterIndexAnswers.push_back(Filter);
    Panel().WorkingDirectory->Item(1)->click();
    Panel().Crosshole_LoadOriginalFiles->click();
    Panel().Crosshole_ShotPos_edit->setText(Start);
    Panel().Crosshole_ShotIncrement_edit->setText(Increment);
    Panel().CrossHole_GenerateDepths->click();
  }

  ScopedScriptedFileChooser chooser_;
  std::unique_ptr<ProgramComposition> program_;
};

// Five SEG-Y shots of three channels: three depth files of five traces each,
// every trace the channel's trace of its shot; "load depth files" opens the
// first, the 3D view shows its shots and receivers, and folding the panel
// moves the images left by what the panel lost.
TEST_F(CrossholeInProgramTest, ShotFilesToLoadedDepthFiles) {
  TCrossholePanel& panel = Panel();
  ASSERT_TRUE(panel.isVisible());
  const fs::path shots = root_ / "shots";
  fs::create_directories(shots);
  const ScriptResult r = RunTestScript("crosshole_oracle.py", {"shots", shots.string(), "32", "3", "3", "3", "3", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<fs::path> files;
  for (int i = 5; i >= 1; --i) files.push_back(shots / ("SHOT" + std::to_string(i) + ".SGY"));
  ChooseShots(files, 2, "2", "0.5");
  ASSERT_EQ(Import.FileNameListCount, 5);
  EXPECT_EQ(panel.CellText(0, 1), "SHOT1.SGY") << "sorted by name";
  EXPECT_EQ(Dirs.ProjectDirectory, shots.string()) << "data directory";
  EXPECT_EQ(panel.CellText(1, 5), "4");
  panel.CrossHole_VorlenFilenanme_Edit->setText("bh");
  panel.Crosshole_dewow->setChecked(true);
  panel.crosshole_dewow_edit1->setText("3");
  ScopedRecordingProgress status;
  panel.CrossHole_GenerateVorlenwFiles->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  // The count, then one line per depth file.
  const std::vector<std::string>& lines = status->lines;
  const auto count = std::find(lines.begin(), lines.end(), "3 depth files created");
  ASSERT_NE(count, lines.end());
  ASSERT_GE(lines.end() - count, 4);
  for (int k = 1; k <= 3; ++k) {
    const std::string& line = count[k];
    EXPECT_EQ(line.rfind(std::to_string(k) + ": ", 0), 0u) << line;
    EXPECT_NE(line.find("bh_plus_C0" + std::to_string(k) + ".DAT"), std::string::npos) << line;
  }
  EXPECT_FALSE(fs::exists(shots / "bh_plus_C04.DAT"));
  EXPECT_EQ(OracleVerdict(shots, "2,2.5,3,3.5,4"), "ok");

  // "load depth files" opens channel 1.
  chooser_->answers.push_back({(shots / "bh_plus_C01.DAT").string()});
  panel.CrossHole_LoadVorlenwFiles->click();
  EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), shots / "bh_plus_C01.DAT");
  EXPECT_EQ(Profile.NumberOfTraces, 5);
  EXPECT_FALSE(Window().Image[1]->isHidden());

  // "3D-view of boreholes" shows the shots and receivers of that file.
  panel.Crosshole_3DView->click();
  ASSERT_NE(Cube3DForm(), nullptr);
  EXPECT_TRUE(Cube3DForm()->isVisible());
  EXPECT_EQ(CubeView.Cube3DPlotKind, 4);
  panel.Crosshole_3DView->click();
  EXPECT_EQ(Cube3DForm(), nullptr);

  // Folding the panel moves the images left by what the panel lost.
  const int left = Window().Image[1]->x();
  SatellitesOf(Window()).Crosshole_smallSize->click();
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(Window().Image[1]->x(), left - (panel.width() - 20));
}

// "generate depth files" with dewow or band-pass filters the converted shots
// through a flow whose output only passes the filtered traces on. A processed
// file of that name and label the user made before in the data directory is
// no part of it: it stays byte for byte, whether the filter ran, refused its
// cutoffs or was cancelled. The depth files hold the dewowed traces when the
// filter ran, and none are made when it did not.
TEST_F(CrossholeInProgramTest, FilteringTheShotsLeavesAnEarlierProcessedFileAsItWas) {
  TCrossholePanel& panel = Panel();
  const fs::path shots = root_ / "shots";
  fs::create_directories(shots);
  // Nine shots of six channels: the filter's fiftieth trace is a progress point.
  std::vector<std::string> arguments = {"shots", shots.string(), "32"};
  for (int i = 0; i < 9; ++i) arguments.push_back("6");
  const ScriptResult r = RunTestScript("crosshole_oracle.py", arguments);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<fs::path> files;
  for (int i = 1; i <= 9; ++i) files.push_back(shots / ("SHOT" + std::to_string(i) + ".SGY"));
  ChooseShots(files, 2, "2", "0.5");
  ASSERT_EQ(Import.FileNameListCount, 9);
  panel.CrossHole_VorlenFilenanme_Edit->setText("bh");

  // The converted shots are named "bh" padded to eight characters; their
  // processed name carries the current label.
  std::string label = std::to_string(CurrentStep.ProcessingLabelNumber);
  if (label.size() < 2) label = "0" + label;
  const std::map<std::string, std::vector<uint8_t>> earlier = {
      {"BH______." + label + "T", std::vector<uint8_t>(2000, 0x5A)},
      {"BH______." + label + "R", std::vector<uint8_t>(3568, 0xC3)},
  };
  // The data directory's files but the shots, the depth files, the import
  // report and the program's scratch pair.
  const auto others = [&shots] {
    std::map<std::string, std::vector<uint8_t>> left = vtest::FilesBelow(shots);
    std::erase_if(left, [](const auto& f) {
      const std::string& name = f.first;
      return name.rfind("SHOT", 0) == 0 || name.rfind("bh_", 0) == 0 || name.rfind("DUMMYDAT.", 0) == 0 ||
             name == "IMPORT.REP";
    });
    return left;
  };
  const struct Case {
    const char* what;
    bool dewow, bandpass, cancel, made;
    const char* message;
  } cases[] = {
      {"dewow runs", true, false, false, true, nullptr},
      {"the band-pass refuses its cutoffs", true, true, false, false, "lower cutoff 500 above upper cutoff 100"},
      {"cancelled", true, false, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, bytes] : vtest::FilesBelow(shots))
      if (name.rfind("bh_", 0) == 0) fs::remove(shots / name);
    for (const auto& [name, bytes] : earlier) vtest::WriteBytes(shots / name, bytes);
    prompter_->shown.clear();
    panel.Crosshole_dewow->setChecked(c.dewow);
    panel.crosshole_dewow_edit1->setText("3");
    panel.crosshole_Bandpassbutterworth->setChecked(c.bandpass);
    panel.crosshole_BandpassbutterworthEdit1->setText("500");
    panel.crosshole_BandpassbutterworthEdit2->setText("100");
    ScopedRecordingProgress status;
    // Cancel is clicked once, while the status window shows the filter at work.
    bool clicked = false;
    vtest::CancelOnceAfterLine(status.get(), "processing file 1 of 1 files", c.cancel, clicked);
    panel.CrossHole_GenerateVorlenwFiles->click();
    ASSERT_TRUE(fs::exists(programDir() / "BH______.DAT"));
    EXPECT_EQ(clicked, c.cancel);
    if (c.message) EXPECT_TRUE(prompter_->sawText(c.message));
    if (c.made)
      for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    EXPECT_EQ(others(), earlier) << "the earlier processed file, and nothing beside it";
    EXPECT_EQ(fs::exists(shots / "bh_plus_C01.DAT"), c.made);
    if (!c.made) continue;
    EXPECT_EQ(OracleVerdict(shots, "2,2.5,3,3.5,4,4.5,5,5.5,6"), "ok") << "the depth files hold the dewowed traces";
  }
}

// A real SEG-2 recording of a Geometrics instrument, taken twice as two
// shots: its file descriptor needs the settings the face starts from, and the
// depth file of its one channel holds one trace per shot.
TEST_F(CrossholeInProgramTest, RecordedSeg2ShotsGiveTheirDepthFile) {
  const fs::path recording = fs::path(VORLEN_SAMPLES_DIR) / "seg2" / "20180307_031245000.0.seg2";
  VORLEN_REQUIRE_SAMPLE(recording);
  const fs::path shots = root_ / "seg2";
  fs::create_directories(shots);
  for (const char* name : {"SHOT1.SG2", "SHOT2.SG2"}) fs::copy_file(recording, shots / name);
  ChooseShots({shots / "SHOT1.SG2", shots / "SHOT2.SG2"}, 1, "2", "0.5");
  ASSERT_EQ(Import.FileNameListCount, 2);
  Panel().CrossHole_VorlenFilenanme_Edit->setText("XH");
  ScopedRecordingProgress status;
  Panel().CrossHole_GenerateVorlenwFiles->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const fs::path depth = shots / "XH_plus_C01.DAT";
  ASSERT_TRUE(fs::exists(depth));
  EXPECT_FALSE(fs::exists(shots / "XH_plus_C02.DAT"));
  Files.HeaderFileName = HeaderFileNameFromDataName(depth.string());
  ReadParameterFile(1, 3, 0);
  ASSERT_FALSE(Flags.ParameterFileReadError);
  EXPECT_EQ(Profile.NumberOfTraces, 2);
  EXPECT_EQ(Profile.NumberOfSamples, 2048);
}

// "Edit File&Header" of the crosshole face: the trace-header table with the
// group of crosshole values, each written into the line's header as it is
// typed, over a line whose header holds what a user's file holds. What is
// written is what was typed over the header as it was read; a value the
// program would not open is not written.
class CrossholeHeaderTableTest : public CrossholeInProgramTest {
 protected:
  void SetUp() override {
    CrossholeInProgramTest::SetUp();
    ASSERT_TRUE(GlobalSettings.CrossholeMode);
    project_.MakeCurrentProject();
    line_ = project_.rawData() / "BOHRUNG_Ö1.DAT";
    vtest::WriteEverydayLine(line_);
    header_ = HeaderFileNameFromDataName(line_.string());
    chooser_->answers.push_back({line_.string()});
    Window().rohdata1->trigger();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
  }
  std::string Bytes() const { return vtest::ReadWholeFile<std::string>(header_); }
  // "Edit File&Header" with Act run in the table it opens, which is then closed.
  void EditHeader(const std::function<void(TTraceHeaderTabellaForm&)>& Act) {
    bool ran = false;
    AnswerTraceHeaderTable(ran, Act);
    Window().EditFileHeader1->trigger();
    ASSERT_TRUE(ran);
  }
  // Text typed over what Edit holds, one key at a time.
  static void Type(QLineEdit* Edit, const char* Text) {
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, QString::fromUtf8(Text));
  }

  static constexpr size_t kTimeIncrementAt = 500, kStartTimeAt = 516, kNominalFrequencyAt = 620;
  vtest::ProfileFixture project_;
  fs::path line_;
  std::string header_;
};

// The time increment and the nominal frequency typed: the header holds the
// numbers typed and every other byte as it was read (the blank plot mode,
// "NS", 0.05 m, a time range of 12.6). On the way to 0.25 the increment is 0,
// which the opening refuses in its words, and which is not written.
TEST_F(CrossholeHeaderTableTest, ATypedValueIsWrittenOverTheHeaderAsRead) {
  std::string expected = Bytes();
  EditHeader([](TTraceHeaderTabellaForm& table) {
    Type(table.TimeIncrementEdit, "0.25");
    Type(table.NominalFrequencyEdit, "250");
  });
  for (const auto& m : prompter_->shown) {
    EXPECT_EQ(m.kind, PromptKind::Error);
    EXPECT_EQ(m.text, "timeincrement <= 0 in parameterfile " + ShownName(header_));
  }
  vtest::PutReal(expected, kTimeIncrementAt, 0.25);
  vtest::PutReal(expected, kNominalFrequencyAt, 250);
  const std::string after = Bytes();
  EXPECT_TRUE(after == expected) << " differs in bytes " << vtest::DifferingRanges(expected, after);
}

// A start time the program's opening refuses is told as the opening tells
// it and not written: the header keeps the last value it could open with.
TEST_F(CrossholeHeaderTableTest, AValueTheProgramWouldNotOpenIsNotWritten) {
  std::string expected = Bytes();
  EditHeader([](TTraceHeaderTabellaForm& table) { Type(table.StartTimeEdit, "3e38"); });
  EXPECT_TRUE(prompter_->sawText("starttime 3E38 in parameterfile " + ShownName(header_)));
  vtest::PutReal(expected, kStartTimeAt, 3e3);
  const std::string after = Bytes();
  EXPECT_TRUE(after == expected) << " differs in bytes " << vtest::DifferingRanges(expected, after);
  EXPECT_EQ(vtest::RealAt(after, kStartTimeAt), 3e3);
}

}  // namespace
