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
#include "platform/PrintDevice.h"
#include "state/GlobalSettings.h"
#include "state/PrintSettings.h"
#include "support/PythonScript.h"
#include "volume3d/Window3DFixture.h"
#include "volume3d/window/PrintStrips.h"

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
    c.Confirmed = true;
    c.SeveralFiles = several;
    return c;
  }
};

class Print3DTest : public window3dtest::Window3DTest {
 protected:
  void SetUp() override {
    Window3DTest::SetUp();
    SetInterpretation3DServices(&printing);
    pdf = project.root() / "print.pdf";
    device = std::make_unique<QtPrintDevice>();
    device->SetOutputFile(pdf.string());
    device->SetResolution(150);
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

  window->print1Click();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(Pages(), 1);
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
  window->print1Click();
  EXPECT_EQ(Pages(), 3);
  // The last page shows the seventh file alone.
  EXPECT_NE(Window3D.TimeSliceFileNames[1].find("LINE7"), std::string::npos);
  EXPECT_TRUE(Window3D.TimeSliceFileNames[2].empty());
}

}  // namespace
