// Text files, pictures and movies the user names, or that take the place of
// earlier ones, on a disk that fills while they are written: the earlier file
// stays byte for byte, nothing half-written is left beside it, and the
// failure is told with "disk full" and the file's name.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "display/PlotOptionsDialog.h"
#include "display/TempBitmapFiles.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/TraceHeaderAsciiWindow.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/TraceHeaderWindow.h"
#include "output/CreateMPEGFile.h"
#include "output/DataExportForm.h"
#include "output/PrintPreviewForm.h"
#include "output/VorlenPrint.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "shell/ProgramProjectFixture.h"
#include "state/LineChoiceState.h"
#include "support/ReaderFaults.h"
#include "support/WholeFile.h"
#include "velocity/VorNmoForm.h"
#include "volume3d/window/Vor3DAnalysis.h"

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
  // Act run on Folder put on a disk with no room left; inside the modal
  // window that Open shows, when there is one.
  static vtest::SmallDiskRun OnFullDisk(const fs::path& Folder, const std::function<void(QWidget*)>& Act,
                                        const std::function<void()>& Open) {
    vtest::SmallDiskRun run;
    const auto onSmallDisk = [&](QWidget* modal) { run = vtest::RunOnSmallDisk(Folder, 0, [&] { Act(modal); }); };
    if (Open) {
      AnswerNextModalWindow([&](QWidget* modal) {
        onSmallDisk(modal);
        modal->close();
        return true;
      });
      Open();
    } else {
      onSmallDisk(nullptr);
    }
    return run;
  }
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
    const vtest::SmallDiskRun run =
        OnFullDisk(c.folder, c.act, c.modal ? std::function<void()>([&] { c.modal->trigger(); }) : nullptr);
    if (!run.available) GTEST_SKIP() << "no file system of a limited size can be made here";
    ASSERT_TRUE(run.finished);
    ExpectDiskFullNaming(run, c.name);
    ASSERT_TRUE(run.files.count(c.name));
    EXPECT_EQ(Text(run.files.at(c.name)), earlier);
    ExpectNothingBeside(run);
  }
}

// Pictures and movies written on a disk with no room left: the 3D window's
// exports, the line choice's pasted background, the plot of a window in
// wiggle mode, the 2D window's movie, its picture copied to a file, the
// bitmap export, the palettes saved on a file and the print preview's header
// boxes. The earlier file stays,
// nothing is left beside it, and the box names the file.
TEST_F(ReplacedTextFilesInProgramTest, PicturesAndMoviesKeepTheEarlierOneOnAFullDisk) {
  TDataAnalysis& w = OpenLine();
  const std::string line = Files.DataFileNames[1];
  const fs::path ascii = project_.root() / "ASCII";
  fs::create_directories(ascii);
  TVor3DAnalysis* cube = nullptr;
  QPointer<TVorNmoForm> nmo;
  struct Case {
    const char* what;
    fs::path folder;                     // the folder that lies on the small disk
    std::function<void()> prepare;       // run before the earlier file is put there
    std::function<std::string()> name;   // the file, below the folder, once prepared
    std::function<void(QWidget*)> act;   // run on the small disk (in the modal window Open shows)
    std::function<void()> open = {};     // shows the modal window Act works in, if any
  };
  const std::vector<Case> cases = {
      {"the 3D window's GeoTiff export", ascii,
       [&] {
         cube = Open3DWithCube();
         ASSERT_NE(cube, nullptr);
         cube->ExportItems->SetItemIndex(2);
       },
       [&] { return cube->ExportName() + ".tif"; }, [&](QWidget*) { cube->ExportManual->click(); }},
      {"the 3D window's automatic picture export", ascii,
       [&] {
         cube->ExportAuto->click();
         cube->ExportItems->Item(2)->click();
       },
       [&] { return cube->ExportName() + ".png"; }, [&](QWidget*) { cube->PlotButton->click(); }},
      {"the line choice's pasted background", project_.root(),
       [&] {
         // A line of the project with receivers 10 m apart along x: the map.
         LineSpec mapped{.traces = 20, .samples = 40, .sample = [](int, int) { return 1.0f; },
                         .header = [](int t, TTraceRecordWithSamples& h) {
                           h.ReceiverX = 2500 + 10.0 * (t - 1);
                           h.ReceiverY = 6000;
                         }};
         mapped.adjust = [] {
           Profile.ProfileDirectionAxis = "X";
           Profile.ProfileConstantAxis = "Y";
           Profile.StartX = Profile.StartY = Profile.EndY = 0;
           Profile.EndX = 19;
         };
         WriteLineAt(project_.procData() / "MAPPED.01T", mapped);
         QImage picture(40, 30, QImage::Format_RGB32);
         picture.fill(Qt::green);
         QApplication::clipboard()->setImage(picture);
         w.interactivechoice1->trigger();
         ASSERT_NE(IntChoiceForm, nullptr);
         QTest::mouseClick(IntChoiceForm->UseTraceHeaderCoordinates, Qt::LeftButton, {},
                           QPoint(6, IntChoiceForm->UseTraceHeaderCoordinates->height() / 2));
         IntChoiceForm->ShowAllLines->click();
         ASSERT_LT(LineChoice.MapXMin, LineChoice.MapXMax) << "no map to paste on";
       },
       [] { return std::string("dummy_background.bmp"); },
       [&](QWidget*) { QTest::keyClick(IntChoiceForm, Qt::Key_V, Qt::ControlModifier); }},
      {"the CMP window's gather in wiggles", settingsDir(),
       [&] {
         program_->MainWindow().CMPvelocityanalysis1->trigger();
         nmo = VorNmoForm();
         ASSERT_TRUE(nmo);
         chooser_->answers.push_back({line});
         nmo->rohdata1->trigger();
         ASSERT_FALSE(nmo->SpeedButton21->isChecked());
       },
       [&] { return fs::relative(DummyBitmapFileName(8), settingsDir()).string(); },
       [&](QWidget*) { nmo->SpeedButton21->click(); }},
      {"the 2D window's movie", project_.root(),
       [&] {
         w.creatempegfile1->trigger();
         ASSERT_NE(CreateMPEGFile, nullptr);
         CreateMPEGFile->MPEGFileNameEdit->setText("film");
       },
       [] { return std::string("film.mpg"); },
       [&](QWidget*) {
         CreateMPEGFile->MPEGRecord->click();
         for (int k = 0; k < 3 && CreateMPEGFile->Recording(); ++k) w.Plot2->trigger();
         if (CreateMPEGFile->Recording()) CreateMPEGFile->MPEGStop->click();
       }},
      {"the 2D window's picture copied to a file", project_.root(), [] {},
       [] { return std::string("PICTURE.png"); },
       [&](QWidget*) {
         chooser_->answers.push_back({(project_.root() / "PICTURE.png").string()});
         w.CopyToFile1->trigger();
       }},
      {"the bitmap export", ascii, [] {}, [] { return std::string("LINE.JPG"); },
       [&](QWidget* modal) {
         auto& form = dynamic_cast<TDataExportForm&>(*modal);
         form.OutputFormatBox->setCurrentText("BITMAP");
         form.BitmapFormatGroup->SetItemIndex(1);
         chooser_->answers.push_back({line});
         form.StartButton->click();
       },
       [&] { w.export1->trigger(); }},
      {"the palettes saved on a file", project_.root(), [&] { w.Options1SpeedButton->click(); },
       [] { return std::string("MY.FIL"); },
       [&](QWidget*) {
         chooser_->answers.push_back({(project_.root() / "MY.FIL").string()});
         PlotOptions->SaveAllPalettesOnFile->click();
       }},
      {"the print preview's header boxes", project_.root(), [] {}, [] { return std::string("BOXES.HEA"); },
       [&](QWidget* modal) {
         AnswerNextModalWindow([&](QWidget* shown) {
           auto* preview = dynamic_cast<TPrintPreviewForm*>(shown);
           if (!preview) return false;
           chooser_->answers.push_back({(project_.root() / "BOXES.HEA").string()});
           preview->SaveHeader->click();
           preview->reject();
           return true;
         });
         dynamic_cast<TVorlenPrint&>(*modal).PreviewButton->click();
       },
       [&] { w.print1->trigger(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case that failed before leaves the next one to run.
    const bool failedBefore = HasFatalFailure();
    c.prepare();
    if (HasFatalFailure() && !failedBefore) return;
    const std::string name = c.name();
    const std::string earlier = "earlier file of " + std::string(c.what) + "\r\n";
    Put(c.folder / name, earlier);
    const vtest::SmallDiskRun run = OnFullDisk(c.folder, c.act, c.open);
    if (!run.available) GTEST_SKIP() << "no file system of a limited size can be made here";
    ASSERT_TRUE(run.finished);
    ExpectDiskFullNaming(run, name);
    ASSERT_TRUE(run.files.count(name));
    const std::vector<uint8_t>& kept = run.files.at(name);
    EXPECT_TRUE(Text(kept) == earlier) << "the file holds " << kept.size() << " bytes";
    ExpectNothingBeside(run);
  }
  delete CreateMPEGFile;
  delete nmo;
}

}  // namespace
