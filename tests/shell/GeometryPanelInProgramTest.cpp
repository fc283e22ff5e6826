// The 2D face's geometry and processing panel as the import of a MALA
// recording shows it: what its edits show after "apply" corrected the trace
// increment, and what they show when the profile's processing/geometry
// parameter file is loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "RealMessageBoxes.h"
#include "ShellFixture.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "geometry/GeometryPanelWindow.h"
#include "import/DataImportWindow.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "shell/ProgramComposition.h"
#include "shell/Startup.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"
#include "support/Requirements.h"
#include "support/WholeFile.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRd3Sample = fs::path(VORLEN_SAMPLES_DIR) / "mala" / "ten_col.rd3";
// The import dialog's filters of MALA recordings and of this program's profiles.
constexpr int kRamacFilter = 3, kVorlenwFilter = 10;

class GeometryPanelInProgramTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Startup.ApplicationTitle = kLumox2DTitle;
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), std::string()});
    project_.MakeCurrentProject();
  }
  void TearDown() override {
    program_.reset();
    ShellTest::TearDown();
  }

  // A.RD3 with its RAD header, a recording of 10 traces, in a field folder.
  fs::path Recording() {
    const fs::path field = project_.root() / "field";
    fs::create_directories(field);
    fs::copy_file(kRd3Sample, field / "A.RD3", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(kRd3Sample).replace_extension(".rad"), field / "A.RAD",
                  fs::copy_options::overwrite_existing);
    return field / "A.RD3";
  }
  // Imports File with the 2D window's import button; Act works the panel
  // that opens after it.
  void Import(const fs::path& File, const std::function<void(TVorlenw2DLumoxGeometry_Processing&)>& Act,
              int Filter = kRamacFilter) {
    bool shown = false;
    AnswerNextModalWindow([&](QWidget* modal) {
      auto* panel = dynamic_cast<TVorlenw2DLumoxGeometry_Processing*>(modal);
      // Not while the panel's own question is still being answered: its
      // activation goes on after the box.
      if (!panel || PromptOnScreen()) return false;
      shown = true;
      Act(*panel);
      if (panel->isVisible()) panel->reject();
      return true;
    });
    chooser_->answers.push_back({File.string()});
    chooser_->filterIndexAnswers.push_back(Filter);
    // The user works in the 2D window.
    TDataAnalysis& window = program_->DataAnalysisWindow();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    window.import1->trigger();
    EXPECT_TRUE(shown) << "the panel did not show";
  }
  static void Type(QLineEdit* Edit, const char* Text) {
    Edit->selectAll();
    QTest::keyClicks(Edit, Text);
  }
  // Text put in at once over the edit's text, as a paste does.
  static void Paste(QLineEdit* Edit, const char* Text) {
    Edit->selectAll();
    QInputMethodEvent event;
    event.setCommitString(Text);
    QApplication::sendEvent(Edit, &event);
  }
  static std::string Shown(const TVorlenw2DLumoxGeometry_Processing& Panel, const char* Edit) {
    return Panel.Edits.at(Edit)->text().toStdString();
  }
  // An end typed below the start makes the increment negative; "apply" sets
  // it to 1 with its message, and the panel then shows the increment and the
  // end the header got: start 10 + 9 increments of 1.
  void ApplyAfterAnEndBelowTheStart(TVorlenw2DLumoxGeometry_Processing& Panel) {
    Type(Panel.Edits["StartEdit"], "10");
    Type(Panel.Edits["EndEdit"], "5");
    EXPECT_EQ(Shown(Panel, "TraceIncEdit"), "-0.5555556");
    prompter_->clear();
    Panel.ApplyButton->click();
    EXPECT_EQ(Said(), "attention traceincrement <= 0 and no x-flipping active - traceincrement set to 1 | ");
    EXPECT_EQ(Shown(Panel, "TraceIncEdit"), "1");
    EXPECT_EQ(Shown(Panel, "EndEdit"), "19");
    EXPECT_EQ(Shown(Panel, "StartEdit"), "10");
  }
  std::string Said() {
    std::string said;
    for (const auto& m : prompter_->shown) said += m.text + " | ";
    return said;
  }

  std::unique_ptr<ProgramComposition> program_;
  vtest::ProfileFixture project_;
  ScopedScriptedFileChooser chooser_;
};

TEST_F(GeometryPanelInProgramTest, ApplyShowsTheIncrementItSetAndTheEndThatFollows) {
  VORLEN_REQUIRE_SAMPLE(kRd3Sample);
  Import(Recording(), [&](TVorlenw2DLumoxGeometry_Processing& panel) { ApplyAfterAnEndBelowTheStart(panel); });
}

// The window system may hand the import dialog its activation while the panel
// is up over it: the panel's profile stays, and the panel goes on as without.
// A profile of this program opened in the 2D face is copied into the
// project with its own header; "apply" with a new start writes the start and
// the end that follows into that header, and the time axis caption its time
// unit box sets; every other byte stays as the file held it (the blank plot
// mode, "NS", 0.05 m, 0.2 ns, a time range of 12.6).
TEST_F(GeometryPanelInProgramTest, ApplyWritesTheNewStartOverTheOwnProfilesHeader) {
  constexpr size_t kStartXAt = 548, kEndXAt = 572, kYAxisCaptionAt = 336, kCaptionBytes = 21;
  const fs::path own = project_.root() / "field" / "EIGEN_Ü.DAT";
  fs::create_directories(own.parent_path());
  vtest::WriteEverydayLine(own);
  std::string expected = vtest::ReadWholeFile<std::string>(HeaderFileNameFromDataName(own.string()));
  Import(
      own,
      [&](TVorlenw2DLumoxGeometry_Processing& panel) {
        Type(panel.Edits["StartEdit"], "1");
        prompter_->clear();
        panel.ApplyButton->click();
        EXPECT_EQ(Said(), "");
      },
      kVorlenwFilter);
  const fs::path copy = project_.rawData() / (Startup.ApplicationTitle + ".DAT");
  const std::string after = vtest::ReadWholeFile<std::string>(HeaderFileNameFromDataName(copy.string()));
  ASSERT_EQ(after.size(), expected.size()) << copy;
  EXPECT_EQ(vtest::RealAt(after, kStartXAt), 1);
  EXPECT_NEAR(vtest::RealAt(after, kEndXAt), 1 + 21 * 0.05, 1e-6);
  for (size_t at : {kStartXAt, kEndXAt}) vtest::PutReal(expected, at, vtest::RealAt(after, at));
  expected.replace(kYAxisCaptionAt, kCaptionBytes, after, kYAxisCaptionAt, kCaptionBytes);
  EXPECT_TRUE(after == expected) << " differs in bytes " << vtest::DifferingRanges(expected, after);

  // "ChangeSecondToPrimary" of the 2D face stores a copy of the line with
  // the line's header as it stands.
  prompter_->inputs.push_back("KOPIE");
  program_->DataAnalysisWindow().SecondToPrimary->trigger();
  const std::string stored = vtest::ReadWholeFile<std::string>(project_.procData() / "KOPIE.par");
  EXPECT_TRUE(stored == after) << " differs in bytes " << vtest::DifferingRanges(after, stored);
}

TEST_F(GeometryPanelInProgramTest, TheImportDialogActivatedUnderThePanelLeavesItsProfile) {
  VORLEN_REQUIRE_SAMPLE(kRd3Sample);
  Import(Recording(), [&](TVorlenw2DLumoxGeometry_Processing& panel) {
    TDataImport* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<TDataImport*>(w); d && d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    QApplication::setActiveWindow(dialog);
    QCoreApplication::processEvents();
    ApplyAfterAnEndBelowTheStart(panel);
  });
}

// "Yes" to the parameter-file question, asked in a box that takes the focus
// and gives it back when it closes, loads the geometry and the steps the
// last "apply" stored: start 10, increment 0.25 (end 10 + 9 x 0.25) and the
// dewow with its window.
TEST_F(GeometryPanelInProgramTest, YesLoadsTheGeometryAndStepsOfTheParameterFile) {
  VORLEN_REQUIRE_SAMPLE(kRd3Sample);
  const fs::path recording = Recording();
  Import(recording, [&](TVorlenw2DLumoxGeometry_Processing& panel) {
    Type(panel.Edits["StartEdit"], "10");
    Type(panel.Edits["TraceIncEdit"], "0.25");
    panel.Boxes["SubtractMean"]->setChecked(true);
    Type(panel.Edits["SubtractMeanEdit1"], "7");
    panel.CloseButton->click();
  });
  std::string start, end, increment, window;
  bool dewow = false;
  RealMessageBoxes boxes;
  boxes.answers.push_back(QMessageBox::Yes);
  Import(recording, [&](TVorlenw2DLumoxGeometry_Processing& panel) {
    start = Shown(panel, "StartEdit");
    end = Shown(panel, "EndEdit");
    increment = Shown(panel, "TraceIncEdit");
    dewow = panel.Boxes["SubtractMean"]->isChecked();
    window = Shown(panel, "SubtractMeanEdit1");
  });
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"processing/geometry parameterfile already found - do you wish to "
                                                  "load the geometry and filter informations from this file?"});
  // Over the panel, which gets the focus back, and not the window behind it,
  // whose activation would read its own header in the middle of the panel's.
  EXPECT_EQ(boxes.over, std::vector<std::string>{"Vorlen2DLumox_Geometry_Processing"});
  EXPECT_EQ(start, "10");
  EXPECT_EQ(increment, "0.25");
  EXPECT_EQ(end, "12.25");
  EXPECT_TRUE(dewow);
  EXPECT_EQ(window, "7");
}

// Each number edit "apply" reads, given a text it cannot use after a number
// "apply" took: "apply" tells it once naming the edit, the edit shows again
// the number before it, and the next "apply" writes what the one before wrote.
TEST_F(GeometryPanelInProgramTest, ARefusedTextGivesWayToTheNumberInForce) {
  VORLEN_REQUIRE_SAMPLE(kRd3Sample);
  const auto written = [] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(Dirs.ProjectDirectory))
      if (e.is_regular_file()) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
      }
    return files;
  };
  const struct Field {
    const char* edit;
    const char* row;  // the step row whose tick makes "apply" read it
    const char* number;
    const char* caption;
    bool single;  // kept in single precision: 1e308 cannot be used either
  } fields[] = {
      {"StartEdit", nullptr, "2", "start", false},
      {"TraceIncEdit", nullptr, "0.25", "trace-incr.", true},
      {"ShotPosEdit", nullptr, "1.5", "shot pos.", true},
      {"StartTimeEdit", nullptr, "3", "start time", false},
      {"LatOffsetEdit", nullptr, "4", "lat. offset", false},
      {"NominalFrequencyEdit", nullptr, "250", "nominal frequency", true},
      {"SubtractMeanEdit1", "SubtractMean", "7", "time window", true},
      {"TimeCutEdit", "TimeCut", "20", "max range [ns]", true},
      {"BandpassbutterworthEdit1", "Bandpassbutterworth", "60", "lower cutoff", true},
      {"BandpassbutterworthEdit2", "Bandpassbutterworth", "900", "upper cutoff", true},
  };
  Import(Recording(), [&](TVorlenw2DLumoxGeometry_Processing& panel) {
    for (const Field& f : fields)
      for (const std::string bad : {"abc", "nan", "1e308"}) {
        if (bad == "1e308" && !f.single) continue;
        SCOPED_TRACE(std::string(f.edit) + " " + bad);
        for (auto& [name, box] : panel.Boxes)
          if (name != "GeometryFileCheck" && name != "ProjectProcessing") box->setChecked(f.row && name == f.row);
        QLineEdit* edit = panel.Edits.at(f.edit);
        Type(edit, f.number);
        prompter_->clear();
        panel.ApplyButton->click();
        ASSERT_EQ(Said(), "");
        const auto taken = written();
        const std::string inForce = Shown(panel, f.edit);

        // Pasted: typed, the keys on the way to 1e308 would take 1e30.
        Paste(edit, bad.c_str());
        panel.ApplyButton->click();
        EXPECT_EQ(Said(), "'" + bad + "' is not a valid floating point value (" + f.caption + ") | ");
        EXPECT_EQ(Shown(panel, f.edit), inForce);

        prompter_->clear();
        panel.ApplyButton->click();
        EXPECT_EQ(Said(), "");
        EXPECT_EQ(Shown(panel, f.edit), inForce);
        EXPECT_TRUE(written() == taken) << "the next apply took another value";
      }
  });
}

}  // namespace
