// The 3D radar scan window as the program opens it from "enter Scan3D": the
// static correction's "read starttime" makes the import keep each scan's
// start time, "analyse x-scans" shows the report of its import, a Cancel
// ends the whole assembly, and the fixed value of "read baseline" is a
// typed number checked once.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "Window3DLoadFixture.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "support/ImportFixtures.h"
#include "support/PythonScript.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/window/ListBoxForm.h"
#include "volume3d/window/Vor3DKarnForm.h"

namespace fs = std::filesystem;

namespace {

std::string UpperName(const std::string& File) {
  std::string name = fs::path(File).filename().string();
  for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return name;
}

class ScanAssemblyInProgramTest : public Window3DLoadTest {
 protected:
  // GSSI scan f (from 0) of `traces` traces recorded from `position` ns on.
  std::string WriteScan(int f, int traces, float position) {
    vtest::DztRecipe d;
    d.samples = 16, d.scans = traces, d.position = position;
    d.value = [f](int k, int, int s) { return int64_t(32768 + 100 * f + 10 * k + s); };
    const fs::path file = project.root() / "survey" / ("S" + std::to_string(f) + ".DZT");
    fs::create_directories(file.parent_path());
    vtest::WriteBytes(file, vtest::BuildDzt(d));
    return file.string();
  }
  // Opens the scan window from the menu and hands it to Fill while it is open.
  void WithScanWindow(std::function<void(TVor3DKarnForm&)> Fill) {
    bool reached = false;
    AnswerNextModalWindow([&reached, Fill](QWidget* modal) {
      auto* form = dynamic_cast<TVor3DKarnForm*>(modal);
      if (!form) return false;
      reached = true;
      Fill(*form);
      return true;
    });
    w->findChild<QAction*>("EnterScan3D")->trigger();
    EXPECT_TRUE(reached);
  }
  // Two x-scans of 3 traces assembled into "grid", or the run tried on them.
  static void AssembleTwoXScans(TVor3DKarnForm& form) {
    form.DataFormatRadioGroup->button(3)->click();
    form.DataAcquisitionType->button(0)->click();
    form.TracesXScanEdit->setValue(3), form.NumberXScanEdit->setValue(2);
    form.FileNameEdit->setText("grid");
    form.Start3DKarn->click();
  }
  // Three x- and three y-scans of 5 traces each, interpolated to a scan
  // increment of 0.03 m and assembled into "grid".
  static void AssembleGridOnScanIncrement(TVor3DKarnForm& form) {
    form.DataFormatRadioGroup->button(3)->click();
    form.DataAcquisitionType->button(2)->click();
    form.TracesXScanEdit->setValue(5), form.NumberXScanEdit->setValue(3);
    form.TracesYScanEdit->setValue(5), form.NumberYScanEdit->setValue(3);
    if (!form.DifferentLineIncrement->isChecked()) form.DifferentLineIncrement->click();
    form.LineIncrementEdit->setText("0.03");
    form.FileNameEdit->setText("grid");
    form.Start3DKarn->click();
  }
  // Mala scans of 5 samples 0.1 m a trace (NAME:TRACES:OFFSET each) with
  // BASE.OBM, their baseline file, in <project>/scans; their full names.
  std::vector<std::string> WriteMalaScans(const std::vector<std::string>& Scans) {
    const fs::path folder = project.root() / "scans";
    fs::create_directories(folder);
    std::vector<std::string> args = {"mala-scans", folder.string()};
    args.insert(args.end(), Scans.begin(), Scans.end());
    const ScriptResult r = RunTestScript("format_fixtures.py", args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> files;
    for (const std::string& scan : Scans) files.push_back((folder / (scan.substr(0, scan.find(':')) + ".RD3")).string());
    return files;
  }
  std::string BaselineFile() const { return (project.root() / "scans" / "BASE.OBM").string(); }
  // Mala x-scans placed along their baseline with the fixed value Value,
  // 0.5 m apart, assembled into "baseline".
  static void AssembleOnBaseline(TVor3DKarnForm& form, const char* Value) {
    form.DataFormatRadioGroup->button(0)->click();
    form.DataAcquisitionType->button(0)->click();
    if (!form.MalaReadBaseline->isChecked()) form.MalaReadBaseline->click();
    form.MalaReadBaselineValue->setText(Value);
    form.LineIncrementEdit->setText("0.5");
    form.FileNameEdit->setText("baseline");
    form.Start3DKarn->click();
  }
  ScopedScriptedFileChooser chooser;
};

}  // namespace

// Two x-scans recorded from -3 ns on: only the static correction by the read
// start time keeps that start in the scan file; the automatic correction and
// no correction import from 0 on.
TEST_F(ScanAssemblyInProgramTest, StaticCorrectionByReadStartTimeKeepsTheScansStartTime) {
  struct Case {
    bool staticCorrection;
    int item;  // "read starttime", "automatic"
    double start;
  };
  for (const Case& c : {Case{true, 0, -3.0}, Case{true, 1, 0.0}, Case{false, 0, 0.0}}) {
    SCOPED_TRACE(std::to_string(c.staticCorrection) + " " + std::to_string(c.item));
    chooser->answers.push_back({WriteScan(0, 3, -3), WriteScan(1, 3, -3)});
    WithScanWindow([&c](TVor3DKarnForm& form) {
      form.DataFormatRadioGroup->button(3)->click();
      form.DataAcquisitionType->button(0)->click();
      form.TracesXScanEdit->setValue(3), form.NumberXScanEdit->setValue(2);
      form.StaticCorrection->setChecked(c.staticCorrection);
      form.StaticCorrectionGroup->button(c.item)->setChecked(true);
      form.FileNameEdit->setText("grid");
      form.Start3DKarn->click();
    });
    ASSERT_EQ(Volume3D.Cube3DFileNames[1].empty(), false) << (prompter_->shown.empty() ? "" : prompter_->shown[0].text);
    ASSERT_TRUE(ReadLineHeader((project.root() / "Scan3DFileX.dat").string()));
    EXPECT_EQ(Profile.NumberOfTraces, 6);
    EXPECT_DOUBLE_EQ(Profile.StartTime, c.start);
  }
}

// "analyse x-scans" imports the chosen scans as a run does and shows the
// import report before it asks to take the counts over.
TEST_F(ScanAssemblyInProgramTest, AnalyseXScansShowsTheImportReport) {
  chooser->answers.push_back({WriteScan(0, 4, 0), WriteScan(1, 4, 0), WriteScan(2, 4, 0)});
  bool reportShown = false;
  int reportLines = 0, tracesTaken = 0, scansTaken = 0;
  WithScanWindow([&](TVor3DKarnForm& form) {
    form.DataFormatRadioGroup->button(3)->click();
    form.AnalyseXScans->click();
    if (TListBoxForm* report = form.ListBoxForm) {
      reportShown = report->isVisible();
      reportLines = report->ListBox->count();
      report->close();
    }
    tracesTaken = form.TracesXScanEdit->value(), scansTaken = form.NumberXScanEdit->value();
    form.Exit3DKarn->click();
  });
  EXPECT_TRUE(reportShown) << "no import report";
  EXPECT_GT(reportLines, 0);
  EXPECT_TRUE(prompter_->sawText(
      "nr.of 2D-files: 3- average nr.of traces per file: 4 - do you want to take over these values?"));
  EXPECT_EQ(scansTaken, 3);
  EXPECT_EQ(tracesTaken, 4);
}

// The volume a finished assembly leaves becomes the window's cube, with its
// own envelope as the time-slice cube (no section file was written), not as
// a second file in window 2.
TEST_F(ScanAssemblyInProgramTest, AFinishedAssemblyIsLoadedWithItsEnvelopeAsTimeSlices) {
  chooser->answers.push_back({WriteScan(0, 3, 0), WriteScan(1, 3, 0)});
  WithScanWindow(AssembleTwoXScans);
  ASSERT_FALSE(Volume3D.Cube3DFileNames[1].empty()) << (prompter_->shown.empty() ? "" : prompter_->shown[0].text);
  EXPECT_NE(Volume3D.Cube3DFileNames[1].find("grid"), std::string::npos) << Volume3D.Cube3DFileNames[1];
  EXPECT_EQ(Volume3D.CubeNX * Volume3D.CubeNY, 6);  // two scans of three traces
  EXPECT_TRUE(Volume3D.Data3DLoaded);
  EXPECT_TRUE(Volume3D.UseEnvelopeSlices);
  EXPECT_EQ(Volume3D.Cube3DFileNames[2], Volume3D.Cube3DFileNames[1]);
  EXPECT_EQ(Volume3D.Processing3DOptions[1], 2);  // "envelope"
  EXPECT_FALSE(w->Second3DFile->isChecked());
  EXPECT_FALSE(w->ScrollBox[2]->isVisible());
  EXPECT_FALSE(w->ShowTimeSliceInAddition->isChecked());
}

// A cube already shown stays, with its names, when the scan window is left
// without a volume: after a cancel and after a run that failed.
TEST_F(ScanAssemblyInProgramTest, TheLoadedCubeStaysWhenNoVolumeIsAssembled) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({2, 2});
  r.samples = 8;
  r.sample = [](int t, int s) { return float(100 * t + s); };
  Open("rohdata1", cubetest::Write3DFile(project, "KEPT", r));
  ASSERT_EQ(NameOf(1), "KEPT.DAT");
  const int16_t kept = Volume3D.Cube3DData.At(2, 2, 3);
  ASSERT_NE(kept, 0);
  const fs::path broken = project.root() / "survey" / "BROKEN.DZT";
  fs::create_directories(broken.parent_path());
  vtest::WriteBytes(broken, std::vector<uint8_t>(12, 0x5A));
  for (const bool run : {false, true}) {
    SCOPED_TRACE(run ? "failed run" : "cancelled");
    if (run) chooser->answers.push_back({broken.string()});
    WithScanWindow([run](TVor3DKarnForm& form) {
      if (run) AssembleTwoXScans(form);
      if (form.isVisible()) form.Exit3DKarn->click();
    });
    EXPECT_EQ(NameOf(1), "KEPT.DAT");
    EXPECT_TRUE(Volume3D.Data3DLoaded);
    EXPECT_EQ(Volume3D.Cube3DData.At(2, 2, 3), kept);
  }
}

// Scans of 4 traces 0.02 m apart (0 .. 0.06 m), assembled on a scan
// increment of 0.03 m, are resampled to 0.015 m each on its own: every scan
// gets the 5 traces of its 0.06 m, starts with its first trace and ends with
// its last, so the counts of the grid hold and the run asks nothing.
TEST_F(ScanAssemblyInProgramTest, EachScanIsResampledOnItsOwn) {
  std::vector<std::string> scans;
  for (int f = 0; f < 6; ++f) scans.push_back(WriteScan(f, 4, 0));
  chooser->answers.push_back(scans);
  WithScanWindow(AssembleGridOnScanIncrement);
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  TLineTraces x;
  const std::string file = (project.root() / "Scan3DFileX.dat").string();
  ASSERT_TRUE(ReadLineHeader(file));
  ASSERT_TRUE(ReadLineTraces(file, x));
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.015f);
  ASSERT_EQ(x.Count(), 15);
  // Output j of a scan lies at (j - 1) x 0.015 m and shows the scan's trace
  // nearest to it (the middle one, halfway between two, is left out). The
  // samples of scan f, trace k are 100 f + 10 k + s above one offset (the
  // first two of a recorded scan read 0).
  const int nearest[] = {1, 2, 0, 3, 4};
  for (int f = 0; f < 3; ++f)
    for (int j = 1; j <= 5; ++j) {
      if (nearest[j - 1] == 0) continue;
      SCOPED_TRACE("scan " + std::to_string(f) + " output " + std::to_string(j));
      const int i = 5 * f + j - 1;
      for (int s = 2; s < x.SampleCount; ++s)
        EXPECT_EQ(x.Trace(i)[s] - x.Trace(0)[s], float(100 * f + 10 * (nearest[j - 1] - 1)));
    }
}

// Scans of 4 traces 0.02 m apart, assembled on a scan increment of 0.03 m, are
// first resampled to 5 traces 0.015 m apart each through the imported profile's
// processed name, only to be copied back over the import: a processed
// profile of that name the user made before stays as it was.
TEST_F(ScanAssemblyInProgramTest, ResamplingTheScansLeavesAnEarlierProcessedProfileAsItWas) {
  const std::map<std::string, std::vector<uint8_t>> earlier = {
      {"GRID____.00T", std::vector<uint8_t>(1200, 0x4D)},
      {"GRID____.00R", std::vector<uint8_t>(3568, 0x1F)},
  };
  for (const auto& [name, bytes] : earlier) vtest::WriteBytes(project.procData() / name, bytes);
  std::vector<std::string> scans;
  for (int f = 0; f < 6; ++f) scans.push_back(WriteScan(f, 4, 0));
  chooser->answers.push_back(scans);
  WithScanWindow(AssembleGridOnScanIncrement);
  // Each scan resampled on its own holds the 5 traces of the grid: the run
  // asks nothing.
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  for (const auto& [name, bytes] : earlier) {
    std::ifstream in(project.procData() / name, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes) << name;
  }
  ASSERT_TRUE(ReadLineHeader((project.root() / "Scan3DFileX.dat").string()));
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.015f) << "the x-scans resampled";
  EXPECT_EQ(Profile.NumberOfTraces, 15);
}

// A Cancel while the second scan is converted ends the assembly: that scan
// keeps what it got and the conversion's box names it, the scans after it
// are not converted, and nothing is built from the part imported; the scan
// files of an earlier run stay as they were. Scans imported together (GSSI)
// and one by one along a baseline (Mala).
TEST_F(ScanAssemblyInProgramTest, ACancelEndsTheWholeAssembly) {
  struct Case {
    const char* what;
    std::function<std::vector<std::string>()> scans;  // written, in the order converted
    std::function<void(TVor3DKarnForm&)> assemble;
  };
  const std::vector<Case> cases = {
      {"GSSI scans imported together",
       [this] { return std::vector<std::string>{WriteScan(0, 3, 0), WriteScan(1, 3, 0), WriteScan(2, 3, 0)}; },
       [](TVor3DKarnForm& form) {
         form.DataFormatRadioGroup->button(3)->click();
         form.DataAcquisitionType->button(0)->click();
         form.TracesXScanEdit->setValue(3), form.NumberXScanEdit->setValue(3);
         form.FileNameEdit->setText("grid");
         form.Start3DKarn->click();
       }},
      {"Mala scans imported one by one along their baseline",
       [this] { return WriteMalaScans({"M0:4:0.0", "M1:4:0.3", "M2:3:0.1"}); },
       [](TVor3DKarnForm& form) { AssembleOnBaseline(form, "5"); }},
  };
  const std::vector<uint8_t> earlierScans(380, 0x3C);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter_->clear();
    const fs::path earlier = project.root() / "Scan3DFileX.dat";
    vtest::WriteBytes(earlier, earlierScans);
    const std::vector<std::string> scans = c.scans();
    chooser->answers.push_back(scans);
    chooser->answers.push_back({BaselineFile()});  // asked by the baseline import only
    // The scans in the order their traces are converted; Cancel clicked at
    // the first trace of the second.
    ScopedRecordingProgress progress;
    std::vector<std::string> converted;
    bool clicked = false;
    progress->atPoint = [&](int) {
      const std::string scan = UpperName(Import.ImportInputFileName);
      if (converted.empty() || converted.back() != scan) converted.push_back(scan);
      if (!clicked && converted.size() == 2) {
        clicked = true;
        progress->clickCancel();
      }
    };
    WithScanWindow([&c](TVor3DKarnForm& form) {
      c.assemble(form);
      if (form.isVisible()) form.Exit3DKarn->click();
    });
    chooser->answers.clear();
    ASSERT_TRUE(clicked);
    EXPECT_EQ(converted, (std::vector<std::string>{UpperName(scans[0]), UpperName(scans[1])}));
    // The conversion's box alone.
    std::vector<std::string> boxes;
    for (const auto& m : prompter_->shown) boxes.push_back(m.text);
    EXPECT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    for (const std::string& box : boxes)
      EXPECT_TRUE(box.starts_with("conversion cancelled after ") && box.ends_with(" is not the whole line")) << box;
    EXPECT_EQ(vtest::ReadBytes(earlier), earlierScans);
    EXPECT_TRUE(Volume3D.Cube3DFileNames[1].empty()) << Volume3D.Cube3DFileNames[1];
  }
}

// The fixed value of "read baseline" is taken when a command imports: a
// text that is no number, or a number beyond single precision, is refused
// with one box naming the edit, which shows the value in force again, and
// nothing is imported; a number places the scans by it (with 5, the scans
// crossing the baseline at 0, 0.3 and 0.1 m start at 5, 4.7 and 4.9 m).
TEST_F(ScanAssemblyInProgramTest, TheBaselineValueIsCheckedOnceAndTheEditShowsTheValueInForce) {
  struct Case {
    const char* typed;
    bool refused;
  } const cases[] = {{"abc", true}, {"1e308", true}, {"5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    prompter_->clear();
    chooser->asked.clear();
    const std::vector<std::string> scans = WriteMalaScans({"M0:4:0.0", "M1:4:0.3", "M2:3:0.1"});
    std::string shown;
    WithScanWindow([&](TVor3DKarnForm& form) {
      // "2" taken by a Start whose file choice is cancelled.
      chooser->answers.push_back({});
      AssembleOnBaseline(form, "2");
      chooser->asked.clear();
      if (!c.refused) chooser->answers = {scans, {BaselineFile()}};
      AssembleOnBaseline(form, c.typed);
      shown = form.MalaReadBaselineValue->text().toStdString();
      if (form.isVisible()) form.Exit3DKarn->click();
    });
    std::vector<std::string> boxes;
    for (const auto& m : prompter_->shown)
      if (m.kind != PromptKind::Question) boxes.push_back(m.text);
    if (c.refused) {
      EXPECT_EQ(boxes, std::vector<std::string>{"'" + std::string(c.typed) +
                                                "' is not a valid floating point value (read baseline)"});
      EXPECT_EQ(shown, "2");
      EXPECT_TRUE(chooser->asked.empty()) << "no file chosen";
      EXPECT_TRUE(Volume3D.Cube3DFileNames[1].empty());
      continue;
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_FALSE(Volume3D.Cube3DFileNames[1].empty());
    ASSERT_TRUE(ReadLineHeader(Volume3D.Cube3DFileNames[1]));
    EXPECT_NEAR(Profile.ProfileStart, 4.7, 1e-5);
  }
  // Without "read baseline" its text is no value of the run.
  prompter_->clear();
  chooser->asked.clear();
  WithScanWindow([&](TVor3DKarnForm& form) {
    form.DataFormatRadioGroup->button(0)->click();
    if (form.MalaReadBaseline->isChecked()) form.MalaReadBaseline->click();
    form.MalaReadBaselineValue->setText("abc");
    chooser->answers.push_back({});
    form.Start3DKarn->click();
    if (form.isVisible()) form.Exit3DKarn->click();
  });
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  EXPECT_FALSE(chooser->asked.empty()) << "the scans asked for";
}
