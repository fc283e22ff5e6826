// Files a user chooses that turn out to be damaged, in the 2D window the
// program builds: each is refused with one message, and what was loaded
// before (cores, picks, the names the menus and dialogs hold) stays as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "picking/PickFiles.h"
#include "picking/PickSaveDialog.h"
#include "platform/BinaryIO.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "shell/ProgramProjectFixture.h"
#include "state/CommentMarkerState.h"
#include "state/CoreState.h"
#include "state/PickState.h"
#include "state/StartupState.h"
#include "state/TwoColumnDataState.h"
#include "support/ImportFixtures.h"
#include "support/ModalAnswers.h"

namespace fs = std::filesystem;

namespace {

class RefusedFilesInProgramTest : public ProgramProjectTest {
 protected:
  fs::path WriteText(const std::string& Name, const std::string& Text) const {
    const fs::path file = project_.root() / "ASCII" / Name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << Text;
    return file;
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& m : prompter_->shown) texts.push_back(m.text);
    return texts;
  }
};

// What the store holds of its cores with layers: name, position and layers.
std::string CoresHeld() {
  std::string held;
  for (const TCoreRecord& c : Cores.CoreStore)
    if (c.LayerCount > 0)
      held += c.Name + " " + std::to_string(c.X) + " " + std::to_string(c.LayerCount) + " " +
              std::to_string(c.Thickness[1]) + ";";
  return held;
}

// "Core data/1D models" with a file that yields no core: one message naming
// the file, the cores and the core file chosen before stay, the menu item goes back to
// unticked, and the next plot says nothing more.
TEST_F(RefusedFilesInProgramTest, ADamagedCoreFileLeavesTheLoadedCores) {
  TDataAnalysis& w = OpenRawLine(WriteRawLine(project_, "LINE", HalfMetreLine(8, 32, [](int t, int s) {
                                                return float((t * 7 + s) % 11);
                                              })));
  const fs::path good = WriteText("GOOD.COR", "CORE 1\r\n1 0 0\r\n1 2.5 0 0.1 0.1\r\nCORE 2\r\n3 0 0\r\n"
                                              "2 1.5 0 0.12 0.12\r\n3 1 0 0.1 0.1\r\n");
  chooser_->answers.push_back({good.string()});
  w.Coredata1->trigger();
  ASSERT_TRUE(Shown().empty()) << Shown().front();
  ASSERT_TRUE(w.Coredata1->isChecked());
  const std::string loaded = CoresHeld();
  ASSERT_EQ(loaded, "CORE 1 1.000000 1 2.500000;CORE 2 3.000000 2 1.500000;");
  w.Coredata1->trigger();  // unticked: the cores stay in the store
  ASSERT_FALSE(w.Coredata1->isChecked());

  const std::string noCore = "no valid core found within core file ";
  const std::string noHeader =
      "each layerblock must start with the identifier CORE plus any additional identification within core file ";
  struct Case {
    const char* what;
    std::string text;
    bool noHeaderLine;
  } cases[] = {
      {"empty file", "", false},
      {"junk after the header", "CORE 1\r\n1 0 0\r\nthis is no layer\r\n-- nor this --\r\n", false},
      {"values that are no numbers", "CORE 1\r\n1 0 0\r\nnan inf -inf NaN 1e300\r\n-nan INF\r\n", false},
      {"first word core", "core samples were taken in spring\r\n", false},
      {"layer before any header", "1 2.5 0 0.1 0.1\r\nCORE 1\r\n1 0 0\r\n1 2 0 0.1 0.1\r\n", true},
      {"empty first line", "\r\nCORE 1\r\n1 0 0\r\n1 2 0 0.1 0.1\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path bad = WriteText("BAD.COR", c.text);
    prompter_->clear();
    chooser_->answers.push_back({bad.string()});
    w.Coredata1->trigger();
    EXPECT_EQ(Shown(), std::vector<std::string>{(c.noHeaderLine ? noHeader : noCore) + bad.string()});
    EXPECT_EQ(CoresHeld(), loaded);
    EXPECT_EQ(FromStoredName(Cores.CoreFileName), good);
    EXPECT_FALSE(w.Coredata1->isChecked());
    EXPECT_FALSE(w.CoreAdaptation->isEnabled());
    prompter_->clear();
    w.SpeedButton6->click();
    EXPECT_TRUE(Shown().empty()) << Shown().front();
  }

  // Shown again, the cores of the good file come back with it.
  prompter_->clear();
  chooser_->answers.push_back({good.string()});
  w.Coredata1->trigger();
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(w.Coredata1->isChecked());
  EXPECT_EQ(CoresHeld(), loaded);

  // The core file of the line, loaded with it, is not taken when damaged.
  GlobalSettings.CoreAutoLoad = true;
  WriteText("LINE.COR", "CORE 9\r\n1 0 0\r\nnothing here\r\n");
  prompter_->clear();
  chooser_->answers.push_back({(project_.rawData() / "LINE.DAT").string()});
  w.rohdata1->trigger();
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_FALSE(w.Coredata1->isChecked());
  EXPECT_EQ(FromStoredName(Cores.CoreFileName), good);
  EXPECT_EQ(CoresHeld(), loaded);
  prompter_->clear();
  w.SpeedButton6->click();
  EXPECT_TRUE(Shown().empty()) << Shown().front();
}

// "load" of the pick panel with a file that cannot be a pick file: one
// message naming the chosen file, the picks stay, and the save dialog keeps
// the name of the file loaded before, so its next "save" does not overwrite
// the refused one.
TEST_F(RefusedFilesInProgramTest, ADamagedPickFileLeavesThePicksAndTheSaveName) {
  TDataAnalysis& w = OpenRawLine(WriteRawLine(project_, "LINE", HalfMetreLine(8, 32, [](int t, int s) {
                                                return float((t * 7 + s) % 11);
                                              })));
  fs::create_directories(project_.root() / "LINEDATA");
  TPickList written;
  for (int t = 2; t <= 4; ++t) {
    TPickRecord p{};
    p.TraceNumber = t;
    p.Distance = (t - 1) * 0.5;
    p.ReceiverX = p.Distance;
    p.Time = 3.0 * t;
    written.Picks.push_back(p);
  }
  bool error = true;
  SavePickFile(3, written, error, "GOOD");
  ASSERT_FALSE(error);
  const fs::path good = project_.root() / "LINEDATA" / "GOOD.PCK";
  ASSERT_TRUE(fs::exists(good));

  w.SpeedPick->click();
  ASSERT_TRUE(w.SpeedPick->isChecked());
  prompter_->clear();
  chooser_->answers.push_back({good.string()});
  w.LoadPick->click();
  ASSERT_TRUE(Shown().empty()) << Shown().front();
  ASSERT_EQ(Picks.PickCount, 3);
  const std::vector<TPickRecord> loaded = Picks.PickList.Picks;
  ASSERT_EQ(PickSaveDialog.FileNameEdit, "GOOD");

  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"WORDS.PCK", "these are words and no picks at all\r\n"},
      {"EMPTY.PCK", ""},
      {"SHORT.PCK", std::string(100, '\x01')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path bad = project_.root() / "LINEDATA" / c.name;
    std::ofstream(bad, std::ios::binary) << c.bytes;
    prompter_->clear();
    chooser_->answers.push_back({bad.string()});
    w.LoadPick->click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"error during opening pick file " + bad.string()});
    ASSERT_EQ(Picks.PickCount, 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Picks.PickList.Picks[size_t(k)].TraceNumber, loaded[size_t(k)].TraceNumber);
      EXPECT_EQ(Picks.PickList.Picks[size_t(k)].Time, loaded[size_t(k)].Time);
    }
    EXPECT_EQ(PickSaveDialog.FileNameEdit, "GOOD");
  }

  // The save dialog offers the good file's name, and saving writes there.
  const std::vector<uint8_t> words = vtest::ReadBytes(project_.root() / "LINEDATA" / "WORDS.PCK");
  prompter_->clear();
  w.SavePick->click();
  ASSERT_TRUE(PickSave && PickSave->isVisible());
  EXPECT_EQ(PickSave->FileNameEdit->text().toStdString(), "GOOD");
  PickSave->SaveButton->click();
  for (const auto& m : prompter_->shown)
    if (m.kind != PromptKind::Warning) ADD_FAILURE() << m.text;
  EXPECT_EQ(vtest::ReadBytes(project_.root() / "LINEDATA" / "WORDS.PCK"), words);
  EXPECT_EQ(fs::file_size(good), 145u + 3u * 84u);
}

}  // namespace

namespace {

// A profile of the program's own named on the command line, its header
// damaged: refused with one message when the header is read, however long
// the windows then go on being shown, resized and painted.
TEST_F(RefusedFilesInProgramTest, ADamagedHeaderOfTheStartFileIsRefusedOnce) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    size_t offset;  // a double set to value; or 0: the file cut to `size`
    double value;
    size_t size;
    std::string message;  // behind the value's name, or the whole message for a cut file
  } cases[] = {
      {"start time far below 0", 516, -1e308, 0, "starttime -1E308"},
      {"start time far above 0", 516, 1e25, 0, "starttime 1E25"},
      {"time increment beyond single precision", 500, 1e300, 0, "timeincrement 1E300"},
      {"trace increment beyond single precision", 492, -4e38, 0, "traceincrement -4E38"},
      {"time range beyond single precision", 508, 1e39, 0, "timerange 1E39"},
      {"time increment not a number", 500, nan, 0, "timeincrement NAN"},
      {"cut inside the counts", 0, 0, 420, ""},
      {"cut before the flow", 0, 0, 3000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const fs::path data = WriteRawLine(project_, "LINE", HalfMetreLine(6, 32, [](int t, int s) {
                                         return float(t + s);
                                       }));
    const fs::path header = fs::path(data).replace_extension(".PAR");
    std::vector<uint8_t> bytes = vtest::ReadBytes(header);
    if (c.offset)
      le::putF64(bytes.data(), c.offset, c.value);
    else
      bytes.resize(c.size);
    vtest::WriteBytes(header, bytes);
    const std::string expected = c.offset ? c.message + " in parameterfile " + header.string()
                                          : "parameterfile " + header.string() + " is incomplete";

    program_.reset();
    prompter_->clear();
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), data.string()});
    program_->MainWindow().show();
    ASSERT_TRUE(RunEventsUntil([] { return !Startup.FirstActivationPending; }));
    TDataAnalysis& w = program_->DataAnalysisWindow();
    ASSERT_TRUE(w.isVisible());
    // What the user does next with the window does not bring the box back.
    w.resize(w.width() - 40, w.height() - 30);
    for (int k = 0; k < 20; ++k) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    w.SpeedButton6->click();
    EXPECT_EQ(Shown(), std::vector<std::string>{expected});
  }
}

}  // namespace

namespace {

// A profile whose header cannot be plotted, opened in the 2D window through
// "raw data" and through the recent files of the File menu while another
// line is shown with its picks: one message, and the line before stays with
// its picks; drawing the window again says nothing more.
TEST_F(RefusedFilesInProgramTest, ADamagedHeaderOpenedInTheWindowLeavesTheLineShown) {
  const auto sample = [](int t, int s) { return float((t * 3 + s) % 7); };
  const fs::path line = WriteRawLine(project_, "LINE", HalfMetreLine(8, 32, sample));
  const fs::path other = WriteRawLine(project_, "OTHER", HalfMetreLine(8, 32, sample));
  const fs::path otherHeader = fs::path(other).replace_extension(".PAR");
  const std::vector<uint8_t> intact = vtest::ReadBytes(otherHeader);
  TDataAnalysis& w = OpenRawLine(other);  // into the recent files
  chooser_->answers.push_back({line.string()});
  w.rohdata1->trigger();
  ASSERT_EQ(FromStoredName(Files.DataFileNames[1]), line);
  QAction* recent = nullptr;
  for (QAction* a : w.file1->actions())
    if (a->data().toString().toStdString() == other.string()) recent = a;
  ASSERT_NE(recent, nullptr);
  w.SpeedPick->click();
  ASSERT_TRUE(w.SpeedPick->isChecked());
  TPickList written;
  for (int t = 2; t <= 3; ++t) {
    TPickRecord p{};
    p.TraceNumber = t;
    p.Distance = (t - 1) * 0.5;
    p.Time = 4.0 * t;
    written.Picks.push_back(p);
  }
  fs::create_directories(project_.root() / "LINEDATA");
  bool error = true;
  SavePickFile(2, written, error, "LINE");
  ASSERT_FALSE(error);
  chooser_->answers.push_back({(project_.root() / "LINEDATA" / "LINE.PCK").string()});
  w.LoadPick->click();
  ASSERT_EQ(Picks.PickCount, 2);

  struct Case {
    const char* what;
    size_t offset;
    double value;
    size_t size;
    std::string message;
  } cases[] = {
      {"start time far below 0", 516, -1e308, 0, "starttime -1E308 in parameterfile " + otherHeader.string()},
      {"cut", 0, 0, 2000, "parameterfile " + otherHeader.string() + " is incomplete"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = intact;
    if (c.offset)
      le::putF64(bytes.data(), c.offset, c.value);
    else
      bytes.resize(c.size);
    vtest::WriteBytes(otherHeader, bytes);
    for (const bool fromRecent : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fromRecent ? " from the recent files" : " from raw data"));
      prompter_->clear();
      if (fromRecent) {
        recent->trigger();
      } else {
        chooser_->answers.push_back({other.string()});
        w.rohdata1->trigger();
      }
      EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), line);
      EXPECT_EQ(Picks.PickCount, 2);
      EXPECT_EQ(Profile.NumberOfTraces, 8);
      w.resize(w.width() - 20, w.height() - 10);
      for (int k = 0; k < 10; ++k) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      w.SpeedButton6->click();
      EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    }
  }
}

}  // namespace

namespace {

// Further files of the 2D window's tools: a marker list ("create" with
// "ASCII dist.") and additional two-column data. A file that holds nothing
// the tool can use is refused once; the markers and the curve's file stay.
TEST_F(RefusedFilesInProgramTest, MarkerAndCurveFilesThatHoldNothingLeaveTheToolsAsTheyWere) {
  TDataAnalysis& w = OpenRawLine(WriteRawLine(project_, "LINE", HalfMetreLine(30, 32, [](int t, int s) {
                                                return float((t + s) % 5);
                                              })));
  w.editcommentmarker1->trigger();
  w.CreateCommentMarkersRadioBox->Item(1)->click();  // "ASCII dist."
  const fs::path good = WriteText("M.TXT", "3 a\r\n10\r\n");
  chooser_->answers.push_back({good.string()});
  prompter_->clear();
  w.CreateCommentMarkers->click();
  ASSERT_TRUE(Shown().empty()) << Shown().front();
  ASSERT_EQ(CommentMarkers.Rows.size(), 2u);
  const float first = CommentMarkers.Rows[0].Distance, second = CommentMarkers.Rows[1].Distance;

  for (const char* text : {"only words in here\r\nand here\r\n", ""}) {
    SCOPED_TRACE(text);
    const fs::path bad = WriteText("BAD.TXT", text);
    chooser_->answers.push_back({bad.string()});
    prompter_->clear();
    w.CreateCommentMarkers->click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"error during opening Ascii-file " + bad.string()});
    ASSERT_EQ(CommentMarkers.Rows.size(), 2u);
    EXPECT_EQ(CommentMarkers.Rows[0].Distance, first);
    EXPECT_EQ(CommentMarkers.Rows[1].Distance, second);
  }

  const std::string curveBefore = TwoColumnData.TwoColumnDataFileName;
  for (const char* text : {"distance value\r\nno numbers here\r\n1 only\r\n", ""}) {
    SCOPED_TRACE(text);
    const fs::path bad = WriteText("CURVE.TXT", text);
    chooser_->answers.push_back({bad.string()});
    prompter_->clear();
    // The form that opens for a taken file would wait for the user.
    ModalAnswers closer([](QWidget* modal) { modal->close(); });
    w.add2columdata1->trigger();
    EXPECT_EQ(Shown(), std::vector<std::string>{"no data found within file " + bad.string()});
    EXPECT_FALSE(w.add2columdata1->isChecked());
    EXPECT_EQ(TwoColumnData.TwoColumnDataFileName, curveBefore);
    prompter_->clear();
    w.SpeedButton6->click();
    EXPECT_TRUE(Shown().empty()) << Shown().front();
  }
}

}  // namespace

namespace {

// Stepping with "next" onto a profile whose header is damaged: one message,
// the line shown before stays and is drawn again without a word, and the
// step after it goes on past the damaged profile.
TEST_F(RefusedFilesInProgramTest, SteppingOntoADamagedHeaderSaysItOnce) {
  const auto sample = [](int t, int s) { return float((t * 3 + s) % 7); };
  const fs::path a = WriteRawLine(project_, "A", HalfMetreLine(8, 32, sample));
  const fs::path b = WriteRawLine(project_, "B", HalfMetreLine(8, 32, sample));
  const fs::path c = WriteRawLine(project_, "C", HalfMetreLine(8, 32, sample));
  const fs::path header = fs::path(b).replace_extension(".PAR");
  std::vector<uint8_t> bytes = vtest::ReadBytes(header);
  bytes.resize(1000);
  vtest::WriteBytes(header, bytes);
  TDataAnalysis& w = OpenRawLine(a);
  prompter_->clear();
  w.SpeedButton18->click();
  EXPECT_EQ(Shown(), std::vector<std::string>{"parameterfile " + header.string() + " is incomplete"});
  EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), a) << "the line shown before stays";
  prompter_->clear();
  w.resize(w.width() - 20, w.height() - 10);
  for (int k = 0; k < 10; ++k) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  w.SpeedButton6->click();
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  w.SpeedButton18->click();
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), c);
}

}  // namespace
