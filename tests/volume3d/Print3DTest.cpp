// The picture print of the 3D window into a PDF file, read back by pdfinfo,
// pdfimages and pdftoppm; the strip and page arithmetic.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/PlotInForm.h"
#include "state/AnalysisState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "support/ProfileFixture.h"
#include <QSlider>
#include "platform/PrintDevice.h"
#include "platform/PrinterDialog.h"
#include "platform/Progress.h"
#include "state/CubeViewState.h"
#include "volume3d/window/Cube3DOptions.h"
#include <QCheckBox>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include "state/GlobalSettings.h"
#include "state/PrintSettings.h"
#include "support/PythonScript.h"
#include "volume3d/Window3DFixture.h"
#include "volume3d/window/PrintStrips.h"
#include "volume3d/window/Vor3DProfilePrintServices.h"
#include "output/PrintTestSupport.h"
#include "support/PdfPrinter.h"

namespace {

TEST(PrintStrips, StripsAndHeights) {
  ResetProgramState();
  GlobalSettings.BitmapPixelLimit = 100000000;
  const struct {
    int x, y, strips, height;
  } rows[] = {{2000, 2500, 3, 2502}, {4000, 1200, 3, 1200}, {800, 600, 1, 600}, {3001, 999, 2, 1000}};
  for (const auto& r : rows) {
    const TPrintStrips s = ComputePrintStrips(r.x, r.y, 600, 96);
    EXPECT_EQ(s.Strips, r.strips) << r.x << "x" << r.y;
    EXPECT_EQ(s.BitmapHeight, r.height) << r.x << "x" << r.y;
    EXPECT_EQ(s.PaperHeight, r.height) << r.x << "x" << r.y;
    EXPECT_EQ(s.BitmapStripHeight * s.Strips, s.BitmapHeight);
  }
  EXPECT_EQ(PrintPageCount(7, 3), 3);
  EXPECT_EQ(PrintPageCount(6, 3), 2);
}

class ConfirmingPrint : public window3dtest::SavingServices {
 public:
  bool several = false;
  int dialogs = 0;
  TPrint3DChoice RunPrintDialog(bool, bool) override {
    ++dialogs;
    TPrint3DChoice c;
    // The printer dialog (the built-in scripted one) confirms the PDF set up.
    c.Confirmed = ExecutePrinterDialog(false);
    c.SeveralFiles = several;
    c.ControlFontsize = controlFontsize;
    return c;
  }
  bool controlFontsize = false;
};

// Keeps the window's picture as it goes to the printer.
class PictureKeepingDevice : public RecordingPrintDevice {
 public:
  using RecordingPrintDevice::RecordingPrintDevice;
  QPointer<TVor3DAnalysis> window;
  QImage printed;
  bool BeginDoc() override {
    printed = window->Image[1]->Picture;
    return RecordingPrintDevice::BeginDoc();
  }
};

class Print3DTest : public window3dtest::Window3DTest {
 protected:
  void SetUp() override {
    Window3DTest::SetUp();
    SetInterpretation3DServices(&printing);
    pdf = project.root() / "print.pdf";
    device = std::make_unique<QtPrintDevice>();
    PrintToPdf(*device, pdf.string(), 150);
    previousDevice = SetPrintDevice(device.get());
  }
  void TearDown() override {
    SetPrintDevice(previousDevice);
    Window3DTest::TearDown();
  }
  int Pages() {
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf.string())});
    info.waitForFinished(30000);
    for (const QString& line : QString(info.readAllStandardOutput()).split('\n'))
      if (line.startsWith("Pages:")) return line.section(':', 1).trimmed().toInt();
    return -1;
  }
  ConfirmingPrint printing;
  std::unique_ptr<QtPrintDevice> device;
  PrintDevice* previousDevice = nullptr;
  std::filesystem::path pdf;
};

TEST_F(Print3DTest, WindowsModeAsksTheSizeAndPrintsStrips) {
  window->SpeedButton4->click();
  ASSERT_TRUE(Volume3D.Display3DWindows);
  window->ScrollEndEdit->setText("2.5");  // six x-cuts
  window->ScrollEndEditChange();
  window->WindowCombinations->setCurrentIndex(window->WindowCombinations->findText("3/2"));
  window->PlotButtonClick(T3DSender::None);
  ASSERT_EQ(Window3D.WindowColumns, 3);
  ASSERT_EQ(Window3D.WindowRows, 2);
  Plot.PlotShowAxis = true;
  PrintSettings.PrintXAxisLength = 10;
  PrintSettings.PrintYAxisLength = 8;
  // A sheet the 3 x 2 windows fit on at their size.
  PrintToPdf(*device, pdf.string(), 150, QPageSize(QPageSize::A2));
  // "No" prints nothing.
  prompter->answers.push_back(PromptAnswer::No);
  window->print1Click();
  EXPECT_FALSE(std::filesystem::exists(pdf));
  ASSERT_EQ(prompter->shown.size(), 1u);
  const double ppcm = 150 / 2.54;
  const double x = 3 * (10 + Plot.AxisHeight * (Plot.PlotShowDepthAxis ? 2 : 1) / ppcm);
  const double y = 2 * (8 + Plot.AxisWidth / ppcm);
  EXPECT_EQ(prompter->shown[0].text,
            "total size: x: " + FormatFixed(x, 7, 1) + " cm - y: " + FormatFixed(y, 7, 1) + " cm - okay?");

  // One block: its Cancel button takes no click while it prints.
  ScopedRecordingProgress progress;
  std::vector<bool> cancelEnabled;
  progress->atPoint = [&](int) {
    cancelEnabled.push_back(progress->cancelEnabled);
    progress->clickCancel();
  };
  window->print1Click();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(Pages(), 1);
  EXPECT_EQ(progress->lines.front(), "print one file block");
  ASSERT_FALSE(cancelEnabled.empty());
  EXPECT_FALSE(cancelEnabled.front());
  EXPECT_FALSE(progress->cancelClickPending);
  EXPECT_TRUE(progress->cancelEnabled);
  QProcess images;
  images.start("pdfimages", {"-list", QString::fromStdString(pdf.string())});
  images.waitForFinished(30000);
  const QStringList listed = QString(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  const int y0 = RoundToInt(y * ppcm);
  const int strips = ComputePrintStrips(RoundToInt(x * ppcm), y0, 150, 96).Strips;
  EXPECT_EQ(listed.size() - 2, strips);  // two heading lines
  // The picture lands on the page: its frame is black at the left edge.
  const ScriptResult page = RunTestScript("pdf_pages.py", {pdf.string(), "30", "1", "100", "0", "300", "100", "0", "200"});
  EXPECT_EQ(page.exitCode, 0) << page.output;
}

TEST_F(Print3DTest, SevenFilesInThreeWindowsGiveThreePages) {
  std::vector<std::string> files;
  for (int i = 1; i <= 7; ++i) {
    vtest::TraceFileOptions o;
    o.traceCount = 4;
    o.sampleCount = 8;
    files.push_back(project.WriteRawTraces("LINE" + std::to_string(i), o).string());
    Profile.TraceIncrement = Profile.TimeIncrement = 1;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(files.back());
    WriteParameterFile(false);
  }
  chooser->answers.push_back({files[0], files[1], files[2]});
  window->LoadDataClick(T3DSender::rohdata3);
  ASSERT_EQ(Window3D.Loaded2DFileCount, 3);
  window->SpeedButton4->click();
  printing.several = true;
  chooser->answers.push_back(files);
  ScopedRecordingProgress progress;
  std::vector<std::string> secondBlock;
  bool cancelEnabled = false;
  progress->atPoint = [&](int point) {
    if (point == 2) secondBlock = progress->lines, cancelEnabled = progress->cancelEnabled;
  };
  window->print1Click();
  EXPECT_EQ(Pages(), 3);
  const std::vector<std::string> expected = {
      "print several file blocks", "block 2 of 3 blocks", "",
      "comment: if the printing is cancelled printing will continue until the actual printing is finished"};
  EXPECT_EQ(secondBlock, expected);
  EXPECT_TRUE(cancelEnabled);
  // The last page shows the seventh file alone.
  EXPECT_NE(Window3D.TimeSliceFileNames[1].find("LINE7"), std::string::npos);
  EXPECT_TRUE(Window3D.TimeSliceFileNames[2].empty());
}

TEST_F(Print3DTest, ControlledFontsizeScalesTheCubesAxisCrossWithTheFonts) {
  window->SpeedButton19Click();
  ASSERT_TRUE(Volume3D.Display3DCube);
  TCube3DOptions& o = *window->Cube3DOptions;
  ASSERT_TRUE(o.DisplayRotationAxisBox->isChecked());
  // Unturned, the x axis runs right from the cross's origin in red.
  o.SBAngX->setValue(0);
  o.SBAngY->setValue(0);
  o.SBAngZ->setValue(0);
  Plot.PlotShowAxis = false;
  PrintSettings.PrintXAxisLength = 10;
  PrintSettings.PrintYAxisLength = 8;
  PictureKeepingDevice recording(vtest::A4At254());
  recording.window = window;
  SetPrintDevice(&recording);
  printing.controlFontsize = true;
  window->print1Click();
  ASSERT_FALSE(recording.printed.isNull());
  // The longest run of red in one row is the x axis.
  int longest = 0;
  for (int y = 0; y < recording.printed.height(); ++y) {
    int run = 0;
    for (int x = 0; x < recording.printed.width(); ++x) {
      run = recording.printed.pixel(x, y) == qRgb(255, 0, 0) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  const double screenDpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
  const double k = ComputePrintStrips(1000, 800, 254, screenDpi).FontFactor;
  ASSERT_GT(k, 1.5);
  EXPECT_NEAR(longest, 30 * k, 2);
  EXPECT_EQ(CubeView.CubeAxisCrossSize, 30);
}

// The 2D window as the scroll-mode print sees it: its print load reads the
// file's header and sets the ranges of line 1, and rewrites plot settings the
// 3D window draws with. Each print records the file and the cut it holds.
class Fake2DWindow : public Vor3DProfilePrintServices {
 public:
  bool confirm = true, several = false;
  int shows = 0, closes = 0, dialogs = 0;
  bool open = false;
  bool shownWithAxis = true;  // the 3D window's setting
  int cancelDuringPrint = 0;   // the print during which Cancel is pressed
  bool depthAxisAtLoad = false;
  struct Printed {
    std::string file, title;
    double startX = 0;
    int traces = 0, imageWidth = 0;
  };
  std::vector<Printed> printed;
  // A first show of the 2D window starts it from its own start values.
  void ShowDataAnalysis() override {
    ++shows;
    open = true;
    Files.DataFileNames[1].clear();
    Plot.PlotShowAxis = !Plot.PlotShowAxis;
    Slots.XAxisIncrement[1] = 99;
  }
  void LoadProfileForPrint() override {
    EXPECT_TRUE(open);
    EXPECT_EQ(Plot.PlotShowAxis, shownWithAxis);
    EXPECT_EQ(Plot.AnalysisPlotFlags[2], shownWithAxis);
    EXPECT_NE(Slots.XAxisIncrement[1], 99);
    depthAxisAtLoad = Plot.PlotShowDepthAxis;
    Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
    ReadParameterFile(1, 0, 0);
    Slots.PlotXMin[1] = float(Profile.ProfileStart);
    Slots.PlotXMax[1] = float(Profile.ProfileStart + (Profile.NumberOfTraces - 1) * Profile.TraceIncrement);
    Slots.PlotYMin[1] = Profile.StartTime;
    Slots.PlotYMax[1] = Profile.StartTime + Profile.NumberOfSamples * Profile.TimeIncrement;
    Slots.PlotMarginLeft = 77;
    Plot.PlotXScale = 5;
  }
  void CloseDataAnalysis() override {
    ++closes;
    open = false;
  }
  TProfilePrint3DChoice RunPrintDialog(bool) override {
    ++dialogs;
    EXPECT_EQ(Analysis.PrintSource, 2);
    TProfilePrint3DChoice c;
    c.Confirmed = confirm && ExecutePrinterDialog(false);
    c.SeveralFiles = several;
    return c;
  }
  void PrintProfile(const TPrintProfileRequest& r) override {
    EXPECT_TRUE(open);
    printed.push_back({Files.DataFileNames[1], r.FileName1, Profile.StartX, Profile.NumberOfTraces, r.ImageWidth});
    if (int(printed.size()) == cancelDuringPrint) Flags.CancelFlag = true;
    Vor3DProfilePrintServices::PrintProfile(r);
  }
};

class ScrollPrintTest : public Print3DTest {
 protected:
  void SetUp() override {
    Print3DTest::SetUp();
    previousLink = SetVor3DProfilePrintServices(&link);
    Analysis.PrintSource = 0;
  }
  void TearDown() override {
    SetVor3DProfilePrintServices(previousLink);
    Print3DTest::TearDown();
  }
  Fake2DWindow link;
  Vor3DProfilePrintServices* previousLink = nullptr;
};

TEST_F(ScrollPrintTest, CurrentCutPrintsAsProfile) {
  ASSERT_TRUE(Volume3D.Display3DScroll);
  window->TrackBar2->setValue(4);
  const std::string input = Files.DataFileNames[1];
  const float xScale = Plot.PlotXScale;
  const int width = window->Image[1]->width() - Slots.PlotMarginLeft - Slots.PlotMarginRight;
  window->print1Click();
  ASSERT_EQ(link.printed.size(), 1u);
  const Fake2DWindow::Printed& p = link.printed[0];
  EXPECT_EQ(FileNameOfPath(p.file), "DUMMYDAT.DAT");
  // The printed file holds the cut shown: an x-cut at the track bar's position, titled by it.
  EXPECT_EQ(p.title.substr(0, 3), "x: ");
  EXPECT_DOUBLE_EQ(std::stod(p.title.substr(3)), p.startX);
  EXPECT_DOUBLE_EQ(p.startX, Cut3D.WindowCutPosition[1]);
  // The cut is written as drawn, with its interpolated columns.
  EXPECT_EQ(p.traces, (window3dtest::kLines - 1) * Cut3D.CutInterpolH + 1);
  EXPECT_EQ(p.imageWidth, width);
  // Once to prepare the dialog, once to print; closed again each time.
  EXPECT_EQ(link.shows, 2);
  EXPECT_EQ(link.closes, 2);
  EXPECT_EQ(link.dialogs, 1);
  // The 3D window keeps its settings and its input file.
  EXPECT_FLOAT_EQ(Plot.PlotXScale, xScale);
  EXPECT_EQ(window->Image[1]->width() - Slots.PlotMarginLeft - Slots.PlotMarginRight, width);
  EXPECT_EQ(Files.DataFileNames[1], input);
  EXPECT_EQ(Pages(), 1);
  // pdftoppm finds the printed raster on the page.
  const ScriptResult page = RunTestScript("pdf_pages.py", {pdf.string(), "30", "1", "120", "0", "340", "170", "0", "0"});
  ASSERT_EQ(page.exitCode, 0) << page.output;
  EXPECT_NE(page.output.find("col"), std::string::npos);
  int dark = 0;
  for (const QString& line : QString::fromStdString(page.output).split('\n'))
    if (line.startsWith("col ") && line.section(' ', 2) != "ffffff") ++dark;
  EXPECT_GT(dark, 10);
}

TEST_F(ScrollPrintTest, SeveralFilesPrintEveryTrackPosition) {
  RecordingPrintDevice recording(vtest::A4At254());
  SetPrintDevice(&recording);
  link.several = true;
  const int positions = window->TrackBar2->maximum() - window->TrackBar2->minimum() + 1;
  ASSERT_GT(positions, 2);
  window->print1Click();
  ASSERT_EQ(int(link.printed.size()), positions);
  EXPECT_EQ(recording.DocumentsEnded(), positions);
  for (int i = 1; i < positions; ++i) {
    EXPECT_GT(link.printed[size_t(i)].startX, link.printed[size_t(i - 1)].startX) << i;
    EXPECT_DOUBLE_EQ(std::stod(link.printed[size_t(i)].title.substr(3)), link.printed[size_t(i)].startX) << i;
  }
  EXPECT_EQ(window->TrackBar2->value(), window->TrackBar2->maximum());
  EXPECT_EQ(link.closes, link.shows);
  EXPECT_FALSE(link.open);

  // Cancel pressed while the second file prints: it is finished, then the batch ends.
  ScopedRecordingProgress progress;
  link.cancelDuringPrint = 2;
  link.printed.clear();
  window->print1Click();
  EXPECT_EQ(link.printed.size(), 2u);
  const std::vector<std::string>& lines = progress->lines;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "batch printing cancelled - actual printing is still completed"),
            lines.end());
  EXPECT_FALSE(Flags.CancelFlag);
  EXPECT_EQ(link.closes, link.shows);
}

// The 2D window takes the 3D window's depth axis only for a cut whose
// vertical axis is a time; it gets its own setting back afterwards.
TEST_F(ScrollPrintTest, DepthAxisOnlyOverTime) {
  Plot.PlotShowDepthAxis = true;
  Plot.AnalysisPlotFlags[1] = false;
  const struct {
    QToolButton* direction;
    bool depthAxis;
  } cases[] = {{window->SpeedButton1, true}, {window->SpeedButton3, false}};
  for (const auto& c : cases) {
    c.direction->click();
    // Slices have two spatial axes once the cut is set up.
    EXPECT_EQ(Cut3D.CutAxesBothSpatial, !c.depthAxis);
    Plot.PlotShowDepthAxis = true;
    window->print1Click();
    EXPECT_EQ(link.depthAxisAtLoad, c.depthAxis) << c.direction->text().toStdString();
    EXPECT_TRUE(Plot.PlotShowDepthAxis);
    EXPECT_FALSE(Plot.AnalysisPlotFlags[1]);
  }
}

TEST_F(ScrollPrintTest, DeclinedDialogPrintsNothing) {
  link.confirm = false;
  const std::string input = Files.DataFileNames[1];
  window->print1Click();
  EXPECT_TRUE(link.printed.empty());
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_EQ(Files.DataFileNames[1], input);
  EXPECT_EQ(link.closes, link.shows);
}

// A set of 2D files prints the shown line's own file, or a copy interpolated
// as it is drawn.
TEST_F(ScrollPrintTest, TwoDFilesPrintTheLineOrItsInterpolation) {
  std::vector<std::string> files;
  for (int i = 1; i <= 2; ++i) {
    vtest::TraceFileOptions o;
    o.traceCount = 4;
    o.sampleCount = 8;
    o.sample = [](int t, int s) { return float(100 * t + s); };
    files.push_back(project.WriteRawTraces("LINE" + std::to_string(i), o).string());
    Profile.TraceIncrement = Profile.TimeIncrement = 1;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(files.back());
    WriteParameterFile(false);
  }
  chooser->answers.push_back(files);
  window->LoadDataClick(T3DSender::rohdata3);
  ASSERT_EQ(Window3D.Loaded2DFileCount, 2);
  ASSERT_TRUE(Volume3D.Display3DScroll);
  for (const bool interpolated : {false, true}) {
    SCOPED_TRACE(interpolated);
    Plot.PlotMode = "Pointmode";
    Plot.PlotAutoInterpolation = interpolated;
    link.printed.clear();
    window->Replot();  // as the plot options replot this window
    ASSERT_EQ(Cut3D.CutInterpolH > 1 || Cut3D.CutInterpolV >= 2, interpolated);
    window->print1Click();
    ASSERT_EQ(link.printed.size(), 1u);
    const Fake2DWindow::Printed& p = link.printed[0];
    EXPECT_EQ(p.title, FileNameOfPath(p.file));
    if (interpolated) {
      EXPECT_EQ(FileNameOfPath(p.file), "DUMMYDAT.DAT");
      EXPECT_EQ(p.traces, 3 * Cut3D.CutInterpolH + 1);
    } else {
      EXPECT_EQ(p.file, Files.AuxDataFileName);
      EXPECT_EQ(p.traces, 4);
    }
  }
}

}  // namespace
