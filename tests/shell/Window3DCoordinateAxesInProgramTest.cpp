// The 3D window over a cube laid out in survey coordinates (UTM metres): the
// numbers of its y axis stand whole beside the time slices, in the scroll
// and in the windows mode, and on the printed page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "AxisNumberInk.h"
#include "ModalCloser.h"
#include "PrintWindowAnswer.h"
#include "platform/PrintDevice.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/PrintSettings.h"
#include "state/Volume3DState.h"
#include "support/PdfPrinter.h"
#include "support/PdfProbe.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace fs = std::filesystem;

namespace {

// 8 lines along x of 20 traces 0.5 m apart, 1 m from line to line, the first
// trace at easting 600000, northing 5234567.5.
constexpr double kEast = 600000, kNorth = 5234567.5;

class Window3DCoordinateAxesInProgramTest : public ProgramProjectTest {
 protected:
  TVor3DAnalysis& OpenCube() {
    cubetest::Cube3DFileRecipe recipe;
    recipe.ensembles = cubetest::LinesOf(std::vector<int>(8, 20));
    recipe.samples = 32;
    recipe.traceIncrement = 0.5f;
    recipe.lineIncrement = 1;
    recipe.timeIncrement = 1;
    recipe.startX = kEast;
    recipe.startY = kNorth;
    recipe.sample = [](int t, int s) { return float((t * 7 + s * 13) % 50) * 40.0f - 1000.0f; };
    const std::string cube = cubetest::Write3DFile(project_, "UTM3D", recipe);
    program_->MainWindow().N3Ddatainterpretation1->trigger();
    TVor3DAnalysis* w = Vor3DAnalysis();
    EXPECT_NE(w, nullptr);
    w->resize(1000, 700);
    QApplication::processEvents();
    chooser_->answers.push_back({cube});
    QString caption;
    CloseNextModalWindow(caption);
    w->findChild<QAction*>("rohdata1")->trigger();
    EXPECT_TRUE(Volume3D.Data3DLoaded);
    return *w;
  }
  void TearDown() override {
    if (TVor3DAnalysis* w = Vor3DAnalysis()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ProgramProjectTest::TearDown();
  }
};

// The northings of the lines, as the y axis numbers them.
const std::vector<std::string> kNorthings = {"5234568", "5234570", "5234572", "5234574"};

TEST_F(Window3DCoordinateAxesInProgramTest, SlicesShowTheirNorthingsWhole) {
  TVor3DAnalysis& w = OpenCube();
  w.SpeedButton3->click();  // "Slices"
  w.TrackBar2->setValue(10);
  ASSERT_TRUE(Volume3D.Show3DSlices);
  const QImage scroll = w.Image[1]->Picture.copy();
  for (const std::string& n : kNorthings) EXPECT_TRUE(ShowsWhole(scroll, n)) << n << " in the scroll mode";

  // "Windows": four slices side by side and below each other.
  w.SpeedButton4->click();
  ASSERT_TRUE(Volume3D.Display3DWindows);
  w.ScrollEndEdit->setText("3");
  w.ScrollEndEditChange();
  w.WindowCombinations->setCurrentIndex(w.WindowCombinations->findText("2/2"));
  w.PlotButton->click();
  ASSERT_EQ(Window3D.WindowColumns, 2);
  const QImage windows = w.Image[1]->Picture.copy();
  for (const std::string& n : kNorthings) EXPECT_TRUE(ShowsWhole(windows, n)) << n << " in the windows mode";
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
}

// The windows printed into a PDF: the picture the page holds shows the
// northings whole.
TEST_F(Window3DCoordinateAxesInProgramTest, PrintedSlicesShowTheirNorthingsWhole) {
  TVor3DAnalysis& w = OpenCube();
  w.SpeedButton3->click();
  w.SpeedButton4->click();
  w.ScrollEndEdit->setText("1");
  w.ScrollEndEditChange();
  w.WindowCombinations->setCurrentIndex(w.WindowCombinations->findText("2/1"));
  w.PlotButton->click();
  ASSERT_TRUE(Volume3D.Display3DWindows);

  const fs::path pdf = root_ / "slices.pdf";
  QtPrintDevice device;
  PrintToPdf(device, pdf.string(), 150);
  PrintDevice* before = SetPrintDevice(&device);
  PrintSettings.PrintXAxisLength = 8;
  PrintSettings.PrintYAxisLength = 6;
  PressPrintInNextPrintWindow();
  w.print1->trigger();
  SetPrintDevice(before);
  ASSERT_TRUE(fs::exists(pdf));

  // The pictures as the page holds them.
  const fs::path images = root_ / "images";
  fs::create_directories(images);
  QProcess extract;
  extract.start("pdfimages", {"-png", QString::fromStdString(pdf.string()), QString::fromStdString((images / "p").string())});
  ASSERT_TRUE(extract.waitForFinished(30000));
  std::vector<QImage> strips;
  for (const auto& e : fs::directory_iterator(images)) strips.emplace_back(QString::fromStdString(e.path().string()));
  ASSERT_FALSE(strips.empty());
  // Looked for beside the first window, where no other window's numbers reach.
  for (const std::string& n : {kNorthings.front(), kNorthings.back()}) {
    bool found = false;
    for (const QImage& s : strips)
      found = found || ShowsWhole(s.copy(0, 0, s.width() / 4, s.height()).convertToFormat(QImage::Format_RGB32), n, true);
    EXPECT_TRUE(found) << n << " is not printed whole";
  }
}

// The slice of the scroll mode printed as a profile: its northings stand
// whole inside the printed block, clear of the axis title.
TEST_F(Window3DCoordinateAxesInProgramTest, SlicePrintedAsProfileShowsItsNorthingsWhole) {
  TVor3DAnalysis& w = OpenCube();
  w.SpeedButton3->click();
  w.TrackBar2->setValue(10);
  ASSERT_FALSE(Volume3D.Display3DWindows);

  const fs::path pdf = root_ / "slice.pdf";
  QtPrintDevice device;
  PrintToPdf(device, pdf.string(), 300, QPageSize(QPageSize::A4));
  PrintDevice* before = SetPrintDevice(&device);
  PrintSettings.PrintAutoCenter = false;
  PrintSettings.PrintLeftBorder = 1;
  PrintSettings.PrintUpperBorder = 2;
  PrintSettings.PrintXAxisLength = 12;
  PrintSettings.PrintYAxisLength = 9;
  PrintSettings.PrintWithFrame = true;
  PressPrintInNextPrintWindow();
  w.print1->trigger();
  SetPrintDevice(before);
  ASSERT_TRUE(fs::exists(pdf));

  const PdfProbe page = ProbePdf(pdf, 100, 1, {});
  ASSERT_TRUE(page.Read) << page.Output;
  constexpr double kPointsPerCm = 72 / 2.54;
  // The axis title stands inside the frame (from the left border), left of
  // the column of numbers, as on the screen.
  const auto title = std::find_if(page.Words.begin(), page.Words.end(), [](const PdfWord& w) {
    return w.Text.size() >= 2 && std::tolower(static_cast<unsigned char>(w.Text[0])) == 'y' && w.Text[1] == '-';
  });
  ASSERT_NE(title, page.Words.end()) << page.Output;
  EXPECT_GE(title->X0, 1 * kPointsPerCm);
  for (const std::string& n : kNorthings) {
    const PdfWord* number = page.Word(n);
    ASSERT_NE(number, nullptr) << n << " not printed whole\n" << page.Output;
    EXPECT_GE(number->X0, title->X1) << n << " runs into the axis title's column";
  }
}

}  // namespace
