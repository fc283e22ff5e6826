// The 2D window's print command with the plot options' "rotate 90 degree"
// display, onto a recording A4 printer at 100 pixels per cm: the printed
// profile is turned as the screen shows it (distance down the page, time
// across it), and the window shows its whole line again after a print. Also
// the printed depth axis as an elevation axis or from a 1D model, and a roll
// printer's banner carrying the layer show across its cut.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "ModalCloser.h"
#include "ProgramProjectFixture.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/PlotOptionsDialog.h"
#include "display/ProfileImageFrame.h"
#include "output/PrintTestSupport.h"
#include "output/VorlenPrint.h"
#include "platform/PrintDevice.h"
#include "shell/MainWindow.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PrintSettings.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/ProfileState.h"
#include "traveltime/LayerShowFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 40, kSamples = 60;

class TurnedDisplayPrintTest : public ProgramProjectTest {
 protected:
  void SetUp() override {
    ProgramProjectTest::SetUp();
    device_ = std::make_unique<RecordingPrintDevice>(vtest::A4At254());
    previousDevice_ = SetPrintDevice(device_.get());
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintPageBlockingMode = false;
    PrintSettings.PrintXScaleMode = PrintSettings.PrintYScaleMode = false;
    PrintSettings.PrintLeftBorder = PrintSettings.PrintUpperBorder = 1;
    PrintSettings.PrintXAxisLength = 10;
    PrintSettings.PrintYAxisLength = 8;
  }
  void TearDown() override {
    SetPrintDevice(previousDevice_);
    ProgramProjectTest::TearDown();
  }

  // ROHDATA/LINE.DAT: traces 1 m apart from 0, 1 ns samples from 0; the
  // first half of the traces positive, the second half negative.
  TDataAnalysis& OpenLine(vtest::SampleGenerator Sample = [](int trace, int) {
    return trace <= kTraces / 2 ? 1000.0f : -1000.0f;
  }) {
    const fs::path data =
        WriteRawLine(project_, "LINE", {.traces = kTraces, .samples = kSamples, .sample = std::move(Sample)});
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({data.string()});
    Window().rohdata1->trigger();
    EXPECT_FALSE(Files.DataFileNames[1].empty());
    return Window();
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }

  // The plot options opened from the window get Change, then Close.
  void SetPlotOptions(const std::function<void()>& Change) {
    Window().Options1SpeedButton->click();
    ASSERT_NE(PlotOptions, nullptr);
    Change();
    PlotOptions->ClosePlotOptions->click();
  }

  // The print dialog gets "fast print" as asked, then PRINT.
  void Print(bool FastPrint) {
    AnswerNextModalWindow([FastPrint](QWidget* modal) {
      auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
      if (!dialog) return false;
      dialog->FastPrint->setChecked(FastPrint);
      dialog->PrintLayerShow->setChecked(false);
      dialog->PrintButton->click();
      return true;
    });
    Window().print1->trigger();
  }
  // The print on an empty A4 device, without a message.
  void PrintOnFreshPages(bool FastPrint) {
    device_ = std::make_unique<RecordingPrintDevice>(vtest::A4At254());
    SetPrintDevice(device_.get());
    prompter_->clear();
    Print(FastPrint);
    EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
  }

  // The screen colour of the line at a distance, in the middle of its times.
  QRgb ShownColor(double Distance) const {
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, Distance, kSamples / 2.0);
    return Window().Image[1]->Picture.pixel(x, y) | 0xff000000u;
  }

  std::unique_ptr<RecordingPrintDevice> device_;
  PrintDevice* previousDevice_ = nullptr;
};

// The box of the page's areas whose grey lies between Low and High: pixels
// that end a run of 60 such pixels along their row (the strokes of text do
// not count).
QRect BoxOf(const QImage& Page, int Low, int High) {
  QRect box;
  for (int y = 0; y < Page.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(Page.constScanLine(y));
    for (int x = 0, run = 0; x < Page.width(); ++x) {
      const int g = qGray(row[x]);
      run = g >= Low && g <= High ? run + 1 : 0;
      if (run >= 60) box |= QRect(x - run + 1, y, run, 1);
    }
  }
  return box;
}

// A colour raster with fast print: turned, the first half of the line (light)
// fills the upper half of the 10 x 8 cm plot over its whole width and the
// second (dark) the lower half; unturned, they lie side by side over its
// whole height.
TEST_F(TurnedDisplayPrintTest, FastPrintTurnsTheRasterWithTheDisplay) {
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "unturned");
    OpenLine();
    ASSERT_EQ(Plot.PlotMode, "Pointmode");
    SetPlotOptions([&] {
      if (PlotOptions->Rotate90Degree->isChecked() != turned) PlotOptions->Rotate90Degree->click();
    });
    ASSERT_EQ(Plot.PlotRotated90, turned);
    // The positive half is light, the negative half dark, as on the screen.
    ASSERT_GT(qGray(ShownColor(5)), 0xa0);
    ASSERT_LT(qGray(ShownColor(kTraces - 5)), 0x60);
    PrintOnFreshPages(true);
    ASSERT_EQ(device_->Pages().size(), 1u);
    const QImage& page = device_->Pages().front();
    const QRect a = BoxOf(page, 0xa0, 0xe0), b = BoxOf(page, 0x30, 0x60);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    // The time axis is 60 ns long; the samples reach 59 ns, so the halves
    // end some 2 % short of its end.
    if (turned) {
      EXPECT_NEAR(a.width(), 985, 15);
      EXPECT_EQ(a.left(), b.left());
      EXPECT_EQ(a.width(), b.width());
      EXPECT_LT(a.bottom(), b.top() + 2);
      EXPECT_NEAR(a.height(), 400, 25);
      EXPECT_NEAR(a.height() + b.height(), 800, 3);
    } else {
      EXPECT_NEAR(a.height(), 785, 15);
      EXPECT_EQ(a.top(), b.top());
      EXPECT_EQ(a.height(), b.height());
      EXPECT_LT(a.right(), b.left() + 2);
      EXPECT_NEAR(a.width(), 500, 30);
      EXPECT_NEAR(a.width() + b.width(), 1000, 3);
    }
  }
}

// Wiggles run across the page, one row per trace, when the display is
// turned, and down it otherwise.
TEST_F(TurnedDisplayPrintTest, TurnedWigglesRunAcrossThePage) {
  OpenLine();
  for (const bool turned : {true, false}) {
    SCOPED_TRACE(turned ? "turned" : "unturned");
    SetPlotOptions([&] {
      QComboBox* mode = PlotOptions->PlotmodeBox;
      mode->setCurrentText("Wigglemode");
      emit mode->activated(mode->currentIndex());
      if (PlotOptions->Rotate90Degree->isChecked() != turned) PlotOptions->Rotate90Degree->click();
    });
    ASSERT_EQ(Plot.PlotMode, "Wigglemode");
    ASSERT_EQ(Plot.PlotRotated90, turned);
    Plot.PlotShowGrid = false;
    PrintOnFreshPages(false);
    ASSERT_EQ(device_->Pages().size(), 1u);
    const QImage& page = device_->Pages().front();
    const auto inked = [&](int x, int y) { return (page.pixel(x, y) & 0xffffff) != 0xffffff; };
    // The axes make runs as long as the plot's sides; the traces' lines come
    // out as many such runs across the plot only in their own direction.
    int fullRows = 0, fullColumns = 0;
    for (int y = 0; y < page.height(); ++y) {
      int run = 0, best = 0;
      for (int x = 0; x < page.width(); ++x) best = std::max(best, run = inked(x, y) ? run + 1 : 0);
      if (best >= 900) ++fullRows;
    }
    for (int x = 0; x < page.width(); ++x) {
      int run = 0, best = 0;
      for (int y = 0; y < page.height(); ++y) best = std::max(best, run = inked(x, y) ? run + 1 : 0);
      if (best >= 700) ++fullColumns;
    }
    if (turned) {
      EXPECT_GE(fullRows, kTraces / 2);
      EXPECT_LT(fullColumns, 10);
    } else {
      EXPECT_GE(fullColumns, kTraces / 2);
      EXPECT_LT(fullRows, 10);
    }
  }
}

// After a print the window shows its whole line again, whatever zoom it was
// printed from.
TEST_F(TurnedDisplayPrintTest, ThePrintResetsTheWindowsZoom) {
  TDataAnalysis& w = OpenLine();
  const PlotSlotView whole = Slots.View[1];
  const int left = Slots.PlotMarginLeft, top = Slots.PlotMarginTop;
  w.FinishManualZoom(left, top, left + 100, top + 80);
  ASSERT_LT(Slots.View[1].PlotEndX - Slots.View[1].PlotOriginX, whole.PlotEndX - whole.PlotOriginX);
  Print(true);
  ASSERT_EQ(device_->Pages().size(), 1u);
  EXPECT_EQ(Slots.View[1].PlotOriginX, whole.PlotOriginX);
  EXPECT_EQ(Slots.View[1].PlotEndX, whole.PlotEndX);
  EXPECT_EQ(Slots.View[1].PlotOriginY, whole.PlotOriginY);
  EXPECT_EQ(Slots.View[1].PlotEndY, whole.PlotEndY);
}

// The depth axis right of the print follows the plot options: with the
// elevation axis ticked (reference 100) it numbers elevations, with the
// non-linear depth axis the depths of a 1D model of 0.05 m/ns instead of the
// medium's 0.1; either way its labels differ from the plain depths while the
// plot and the time axis stay as they were.
TEST_F(TurnedDisplayPrintTest, DepthAxisPrintsElevationsOrModelDepthsWhenAsked) {
  OpenLine();
  const std::string modelFile = (project_.rawData() / "M.VEL").string();
  {
    std::ofstream model(modelFile, std::ios::binary);
    model << "slow\r\nMETER\r\n0 0\r\n0 0.05\r\n100 0.05\r\n";
  }
  Plot.MediumVelocity = 0.1f;
  enum class Axis { Depth, Elevation, Model };
  std::array<QImage, 3> pages;
  int plotRight = 0;
  for (const Axis axis : {Axis::Depth, Axis::Elevation, Axis::Model}) {
    SCOPED_TRACE(int(axis));
    if (axis == Axis::Model) {
      chooser_->answers.push_back({});           // the plot options' own question: cancelled
      chooser_->answers.push_back({modelFile});  // the plot's question
    }
    SetPlotOptions([&] {
      if (!PlotOptions->Depthaxis->isChecked()) PlotOptions->Depthaxis->click();
      if (PlotOptions->ElevationAxis->isChecked() != (axis == Axis::Elevation)) PlotOptions->ElevationAxis->click();
      if (PlotOptions->NonLinearDepthAxis->isChecked() != (axis == Axis::Model)) PlotOptions->NonLinearDepthAxis->click();
      PlotOptions->ElevationReferenceEdit->setText("100");
    });
    ASSERT_TRUE(Plot.PlotShowDepthAxis);
    ASSERT_EQ(ElevationAxisSet(), axis == Axis::Elevation);
    ASSERT_EQ(Plot.NonLinearDepthAxis, axis == Axis::Model);
    PrintOnFreshPages(true);
    ASSERT_EQ(device_->Pages().size(), 1u);
    pages[size_t(axis)] = device_->Pages().front().copy();
    plotRight = BoxOf(pages[0], 0x30, 0x60).right();  // of the dark half, on the right
  }
  ASSERT_GT(plotRight, 500);
  for (const Axis axis : {Axis::Elevation, Axis::Model}) {
    SCOPED_TRACE(int(axis));
    const QImage& page = pages[size_t(axis)];
    ASSERT_EQ(pages[0].size(), page.size());
    bool leftAlike = true, rightDiffers = false;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const bool same = pages[0].pixel(x, y) == page.pixel(x, y);
        if (x < plotRight - 5) leftAlike = leftAlike && same;
        else if (x > plotRight + 10) rightDiffers = rightDiffers || !same;
      }
    EXPECT_TRUE(leftAlike);
    EXPECT_TRUE(rightDiffers);
  }
}

// A roll printer prints the layer show's boundary over a line too long for
// its width as one banner of two pages: the boundary runs up to the cut on
// the first page and goes on from the left paper edge on the second, with no
// gap there.
TEST_F(TurnedDisplayPrintTest, RollPrinterContinuesTheLayerShowAtTheCut) {
  TPrinterCaps roll;
  roll.CurveCaps = 0;
  roll.DotsPerInchX = roll.DotsPerInchY = 254;
  roll.PhysicalWidth = roll.HorzRes = 2000;
  roll.PhysicalHeight = roll.VertRes = 2870;
  device_ = std::make_unique<RecordingPrintDevice>(roll);
  SetPrintDevice(device_.get());
  TDataAnalysis& w = OpenLine([](int, int) { return 0.0f; });
  // One boundary at 20 ns (1 m), every 3 m from 0.5 m: the cut falls between
  // two of its records.
  const fs::path lineData = project_.root() / "LINEDATA";
  fs::create_directories(lineData);
  TLayerShowHeader h;
  h.Increment = 3;
  h.StartPosition = 0.5f;
  TLayerCodeTable codes;
  ClearLayerCodeTable(codes);
  ASSERT_TRUE(WriteLayerShowFiles((lineData / "SHOW.LAY").string(), h, 13,
                                  [](size_t n, TLayerShowRecord& r) {
                                    r.Position = 3.0f * float(n);
                                    r.Entry[1] = {20, 1, 0.1f, 1};
                                  },
                                  codes));
  LayerCodes.ThickLineWidth = 4;
  LayerCodes.LayerColors[1] = 0x0000FF;  // red
  w.SpeedLayerShow->click();
  chooser_->answers.push_back({(lineData / "SHOW.LAY").string()});
  w.LayerShowPanel->findChild<QToolButton*>("LoadLayerShow")->click();
  // The boundaries' time lines over the profile, in their colours.
  if (!w.ShowPicks->isChecked()) w.ShowPicks->click();
  if (!w.LayerShowUseColors->isChecked()) w.LayerShowUseColors->click();
  PrintSettings.PrintXAxisLength = 30;
  prompter_->clear();
  Print(true);
  ASSERT_EQ(device_->Pages().size(), 2u);
  const auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; };
  // The first and last columns of the boundary's red line and of the data
  // (grey) in the rows a little below it.
  struct Extent {
    int redFirst = -1, redLast = -1, dataFirst = -1, dataLast = -1;
  };
  const auto extent = [&](const QImage& page) {
    Extent e;
    int row = -1;
    for (int y = 0; y < page.height() && row < 0; ++y)
      for (int x = 0; x < page.width(); ++x)
        if (red(page.pixel(x, y))) {
          row = y;
          break;
        }
    if (row < 0) return e;
    for (int x = 0; x < page.width(); ++x) {
      if (red(page.pixel(x, row + 2))) {
        if (e.redFirst < 0) e.redFirst = x;
        e.redLast = x;
      }
      const int g = qGray(page.pixel(x, row + 40));
      if (g > 0x60 && g < 0xa0) {
        if (e.dataFirst < 0) e.dataFirst = x;
        e.dataLast = x;
      }
    }
    return e;
  };
  const Extent first = extent(device_->Pages()[0]), second = extent(device_->Pages()[1]);
  ASSERT_GE(first.redLast, 0);
  ASSERT_GE(second.redFirst, 0);
  // A record step is some 230 pixels: the line ends within one of the cut on
  // the first page and starts right at the paper edge on the second.
  EXPECT_GE(first.redLast, first.dataLast - 240);
  EXPECT_LE(second.dataFirst, 2);
  EXPECT_LE(second.redFirst, second.dataFirst + 3);
}

}  // namespace
