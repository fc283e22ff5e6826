// Text files the user names, or that take the place of earlier ones, on a
// disk that fills while they are written: the earlier file stays byte for
// byte, nothing half-written is left beside it, and the failure is told with
// "disk full" and the file's name.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "geometry/TraceHeaderAsciiWindow.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/TraceHeaderWindow.h"
#include "platform/Prompter.h"
#include "shell/ProgramProjectFixture.h"
#include "support/ReaderFaults.h"
#include "support/WholeFile.h"

namespace fs = std::filesystem;

namespace {

class ReplacedTextFilesInProgramTest : public ProgramProjectTest {
 protected:
  // LINE: 400 traces 0.05 m apart, 0.2 ns samples, shots and receivers
  // beside the traces; opened in the 2D window.
  TDataAnalysis& OpenLine() {
    LineSpec line = HalfMetreLine(400, 16, [](int t, int s) { return float((t * 3 + s) % 17) - 8; },
                                  [](int t, TTraceRecordWithSamples& h) {
                                    h.ShotX = 100.25 + 0.05 * t;
                                    h.ReceiverX = h.ShotX + 1.5;
                                  });
    line.traceIncrement = 0.05f;
    line.timeIncrement = 0.2f;
    return OpenRawLine(WriteRawLine(project_, "LINE", line));
  }
  // File > Edit TraceHeader > TraceHeaderMenu, then "save on ASCII".
  TTraceHeaderAsciiSaveForm& AsciiExportWindow(TDataAnalysis& Window) {
    Window.TraceHeaderMenu1->trigger();
    TraceHeaderForm().SaveOnAscii->click();
    auto* form = dynamic_cast<TTraceHeaderAsciiSaveForm*>(Window.findChild<QDialog*>("TraceHeaderAsciiSaveForm"));
    EXPECT_NE(form, nullptr);
    EXPECT_TRUE(form && form->isVisible());
    return *form;
  }
  static std::string Text(const std::vector<uint8_t>& Bytes) { return {Bytes.begin(), Bytes.end()}; }
  static void Put(const fs::path& File, const std::string& Text) { std::ofstream(File, std::ios::binary) << Text; }
  // No scratch or kept copy of a replace left in the folder.
  static void ExpectNothingBeside(const vtest::SmallDiskRun& Run) {
    for (const auto& [name, bytes] : Run.files) EXPECT_EQ(name.find('~'), std::string::npos) << name;
  }
  // One box: "disk full" and the name of the file (the part of it below the
  // folder); no other error. A text input asked for shows among the messages.
  static void ExpectDiskFullNaming(const vtest::SmallDiskRun& Run, const std::string& Name) {
    std::vector<std::string> full;
    for (const std::string& m : Run.messages) {
      if (m.rfind("disk full", 0) == 0) full.push_back(m);
      EXPECT_EQ(m.find("error"), std::string::npos) << m;
    }
    ASSERT_EQ(full.size(), 1u) << ::testing::PrintToString(Run.messages);
    const std::string& m = full.front();
    EXPECT_TRUE(m.size() >= Name.size() && m.compare(m.size() - Name.size(), Name.size(), Name) == 0) << m;
  }
};

// "start" of the trace-header ASCII export with 4 KiB left on the disk: the
// export stops at the full disk, says so, and HDR.txt of the export before
// stays as it was. With room the same export writes every trace.
TEST_F(ReplacedTextFilesInProgramTest, TraceHeaderExportOnAFullDiskKeepsTheEarlierFile) {
  TDataAnalysis& w = OpenLine();
  const fs::path hdr = project_.root() / "ASCII" / "HDR.txt";
  fs::create_directories(hdr.parent_path());
  const std::string earlier = "     1      0.000000    100.250000    101.750000\r\n";
  Put(hdr, earlier);
  TTraceHeaderAsciiSaveForm& form = AsciiExportWindow(w);
  form.ResetButton->click();
  for (int field : {1, 2, 3, 6}) form.FieldBoxes[size_t(field)]->click();  // trace number, Distance, shot x, rec. x
  form.FileNameEdit->setText("HDR.txt");

  const vtest::SmallDiskRun run = vtest::RunOnSmallDisk(project_.root(), 4096, [&] { form.StartButton->click(); });
  if (!run.available) GTEST_SKIP() << "no file system of a limited size can be made here";
  ASSERT_TRUE(run.finished);
  ExpectDiskFullNaming(run, "/ASCII/HDR.txt");
  ASSERT_TRUE(run.files.count("ASCII/HDR.txt"));
  EXPECT_EQ(Text(run.files.at("ASCII/HDR.txt")), earlier);
  ExpectNothingBeside(run);

  form.StartButton->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  const std::string text = vtest::ReadWholeFile(hdr);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 400);
  EXPECT_GT(text.size(), 4096u * 4) << "the export is larger than the room the small disk had";
}

// Other files replaced whole, each written on a disk with no room left: the
// earlier file stays, nothing is left beside it, and the box names the file.
TEST_F(ReplacedTextFilesInProgramTest, OtherReplacedFilesKeepTheEarlierOneOnAFullDisk) {
  TDataAnalysis& w = OpenLine();
  fs::create_directories(project_.root() / "ASCII");
  struct Case {
    const char* what;
    fs::path folder;   // the folder that lies on the small disk
    std::string name;  // the file, below the folder
    std::function<void()> prepare;
    QAction* modal;  // the command that opens the modal window Act works in, if any
    std::function<void(QWidget*)> act;
  };
  const auto prompterInput = [](const char* text) {
    static_cast<ScriptedPrompter&>(CurrentPrompter()).inputs.push_back(text);
  };
  TTraceHeaderAsciiSaveForm& form = AsciiExportWindow(w);
  TVor3DAnalysis* cube = nullptr;
  const std::vector<Case> cases = {
      {"the free layout of the trace-header export", programDir(), "TraceHeaderAsciiFormat.txt", [] {}, nullptr,
       [&](QWidget*) { form.SaveSettings->click(); }},
      {"the amplitude sums", project_.root(), "ASCII/SUMS.txt", [] {}, nullptr,
       [&](QWidget*) {
         prompterInput("SUMS");
         SatellitesOf(w).sum1->trigger();
       }},
      {"the trace-header table's shot geometry", project_.root(), "ASCII/LINE.dst",
       [&] { chooser_->answers.push_back({(project_.root() / "ASCII" / "LINE.DST").string()}); },
       w.TraceHeaderTabella1,
       [&](QWidget* modal) { dynamic_cast<TTraceHeaderTabellaForm&>(*modal).SaveOnAsciiFile->click(); }},
      {"the 3D cube's parameters", project_.root(), "Cube3DPar.txt",
       [&] {
         cube = Open3DWithCube();
         ASSERT_NE(cube, nullptr);
       },
       nullptr, [&](QWidget*) { cube->findChild<QToolButton*>("Save3DCubeParameters")->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string earlier = "earlier file of " + std::string(c.what) + "\r\n";
    Put(c.folder / c.name, earlier);
    c.prepare();
    if (HasFatalFailure()) return;
    vtest::SmallDiskRun run;
    const auto onSmallDisk = [&](QWidget* modal) {
      run = vtest::RunOnSmallDisk(c.folder, 0, [&] { c.act(modal); });
    };
    if (c.modal) {
      AnswerNextModalWindow([&](QWidget* modal) {
        onSmallDisk(modal);
        modal->close();
        return true;
      });
      c.modal->trigger();
    } else {
      onSmallDisk(nullptr);
    }
    if (!run.available) GTEST_SKIP() << "no file system of a limited size can be made here";
    ASSERT_TRUE(run.finished);
    ExpectDiskFullNaming(run, c.name);
    ASSERT_TRUE(run.files.count(c.name));
    EXPECT_EQ(Text(run.files.at(c.name)), earlier);
    ExpectNothingBeside(run);
  }
}

}  // namespace
