// The print preview driven by mouse events: new boxes up to the limit,
// moving the nearer of two boxes, per-page sets, the arrows, the zoom limit,
// its print; and the boxes as they come out on paper.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "output/HeaderBoxes.h"
#include "output/PrintPreviewForm.h"
#include "output/VorlenPrint.h"
#include "PrintTestSupport.h"
#include "platform/FileChooser.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
#include "state/HeaderBoxState.h"
#include "state/LineSlots.h"
#include "state/PrintSettings.h"
#include "state/ProgramState.h"
#include "support/PictureFixtures.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {


class PrintPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    previous_ = SetPrintDevice(&device_);
    Slots.PlotXMin[1] = 0;
    Slots.PlotXMax[1] = 100;
    Slots.PlotYMin[1] = 0;
    Slots.PlotYMax[1] = 50;
  }
  void TearDown() override {
    form_.reset();
    SetPrintDevice(previous_);
  }
  void Open() {
    form_ = std::make_unique<TPrintPreviewForm>(TPrintProfileRequest{}, QImage(), [this] { ++prints_; });
    form_->resize(1000, 700);
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    form_->ResetPlotButtonClick();
    ASSERT_GT(form_->Page().Scale, 0);
  }
  // Centimetres of one and a half preview pixels.
  double Pixel() const { return 1.5 / (100 * form_->Page().Scale); }
  QPoint At(double xCm, double yCm) const { return PreviewPointOfCm(xCm, yCm, form_->Page().Scale); }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(form_->Image1, Qt::LeftButton, {}, from);
    QTest::mouseMove(form_->Image1, to);
    QTest::mouseRelease(form_->Image1, Qt::LeftButton, {}, to);
  }
  static void PlaceBox(int b, float x, float y, float w, float h) {
    ResetHeaderBox(b);
    THeaderBox& box = HeaderBoxes.ActualHeaderBoxes.Boxes[size_t(b - 1)];
    box.X = x;
    box.Y = y;
    box.Width = w;
    box.Height = h;
    HeaderBoxes.ActualHeaderBoxes.Count = std::max(HeaderBoxes.ActualHeaderBoxes.Count, b);
  }
  static const THeaderBox& Box(int b) { return HeaderBoxes.ActualHeaderBoxes.Boxes[size_t(b - 1)]; }

  RecordingPrintDevice device_{vtest::A4At254()};
  PrintDevice* previous_ = nullptr;
  ScopedScriptedPrompter prompter_;
  std::unique_ptr<TPrintPreviewForm> form_;
  int prints_ = 0;
};

TEST_F(PrintPreviewTest, NewBoxesUpToThirty) {
  Open();
  EXPECT_EQ(PrintSettings.PrintPageCount, 1);
  EXPECT_FALSE(form_->PrintPageNumber->isEnabled());
  // A click without dragging makes no box.
  QTest::mouseClick(form_->Image1, Qt::LeftButton, {}, At(10, 20));
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 0);

  for (int b = 1; b <= 29; ++b) PlaceBox(b, 1, 1, 0.5f, 0.5f);
  Drag(At(10, 20), At(10, 20) + QPoint(30, 15));
  ASSERT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 30);
  EXPECT_EQ(form_->BoxNumberEdit->value(), 30);
  EXPECT_NEAR(Box(30).X, 10, Pixel());
  EXPECT_NEAR(Box(30).Y, 20, Pixel());
  EXPECT_GT(Box(30).Width, 0);
  EXPECT_GT(Box(30).Height, 0);
  EXPECT_NEAR(form_->XposEdit->text().toDouble(), Box(30).X, 1e-4);
  EXPECT_TRUE(prompter_->shown.empty());

  Drag(At(15, 25), At(15, 25) + QPoint(30, 15));
  EXPECT_TRUE(prompter_->sawText("max. number 30 of comment boxes reached"));
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 30);
}

// "bitmap-file" takes a film: its first frame is stretched into the box.
TEST_F(PrintPreviewTest, BitmapFileBoxShowsTheFirstFrameOfAFilm) {
  const fs::path folder = UniqueTempPath("preview_film");
  fs::create_directories(folder);
  QImage black(100, 50, QImage::Format_RGB32);
  black.fill(Qt::black);
  const fs::path film = folder / "LOGO.AVI";
  std::string output;
  ASSERT_TRUE(WriteAviFilm({QuartersPicture(), black}, {"-c:v", "ffv1", "-pix_fmt", "bgr0"}, film, output)) << output;
  Open();
  PlaceBox(1, 2, 2, 8, 4);
  form_->BoxNumberEdit->setValue(1);
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({film.string()});
  form_->BoxPCXFileBox->click();
  EXPECT_EQ(form_->TextEdit[5]->text().toStdString(), film.string());
  EXPECT_TRUE(Box(1).Picture);
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown[0].text;
  const QImage& sheet = form_->SheetImage();
  EXPECT_EQ(sheet.pixelColor(At(3, 3)), QColor(Qt::green));
  EXPECT_EQ(sheet.pixelColor(At(5, 5)), QColor(Qt::red));
  EXPECT_EQ(sheet.pixelColor(At(9, 4)), QColor(Qt::blue));
  fs::remove_all(folder);
}

TEST_F(PrintPreviewTest, DragMovesTheBoxWithTheNearerCorner) {
  Open();
  PlaceBox(1, 5, 5, 4, 4);
  PlaceBox(2, 6, 6, 4, 4);
  form_->PlotButtonClick();
  const QPoint from = At(6.5, 6.5);
  Drag(from, from + (At(2, 0) - At(1, 0)));  // one centimetre to the right
  EXPECT_NEAR(Box(2).X, 7, 2 * Pixel());
  EXPECT_FLOAT_EQ(Box(2).Y, 6);
  EXPECT_FLOAT_EQ(Box(1).X, 5);
  EXPECT_EQ(form_->BoxNumberEdit->value(), 2);

  // The box's frame is drawn where its corners map; the selected one wider.
  const QImage& sheet = form_->SheetImage();
  const QPoint corner = At(Box(2).X, Box(2).Y);
  EXPECT_EQ(sheet.pixelColor(corner), QColor(Qt::black));
  EXPECT_EQ(sheet.pixelColor(At(3, 3)), QColor(Qt::white));

  // The up arrow of box x with the step 0.1 moves the box 0.1 cm right.
  const float x = Box(2).X;
  form_->XPosUpDown[0][0]->click();
  EXPECT_NEAR(Box(2).X, x + 0.1f, 1e-5);
}

TEST_F(PrintPreviewTest, EachPageKeepsItsBoxes) {
  PrintSettings.PrintPageBlockingMode = true;
  PrintSettings.PrintPageBlockingValue = 50;
  Open();
  EXPECT_EQ(PrintSettings.PrintPageCount, 2);
  EXPECT_TRUE(prompter_->sawText(
      "number of print pages > 1 - the profile itself is not shown but you only may define the print headers"));
  EXPECT_TRUE(form_->PrintPageNumber->isEnabled());
  Drag(At(3, 3), At(3, 3) + QPoint(20, 20));
  ASSERT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 1);
  form_->PrintPageNumber->setValue(2);
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 0);
  Drag(At(8, 8), At(8, 8) + QPoint(20, 20));
  Drag(At(12, 12), At(12, 12) + QPoint(20, 20));
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 2);
  form_->PrintPageNumber->setValue(1);
  ASSERT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 1);
  EXPECT_NEAR(Box(1).X, 3, Pixel());
  ASSERT_TRUE(HeaderBoxes.PageHeaderBoxSets[2]);
  EXPECT_EQ(HeaderBoxes.PageHeaderBoxSets[2]->Count, 2);
}

// The sheet shows the page as printed, at its place and size on paper (the
// window's screen picture squeezed into the block made its texts too small
// to read); the print settings stay those of the printer.
TEST_F(PrintPreviewTest, ThePrintedPageIsShownAtItsPlaceOnTheSheet) {
  form_ = std::make_unique<TPrintPreviewForm>(TPrintProfileRequest{}, QImage(), [] {});
  form_->SetPrintedPage([](PrintDevice& device) {
    if (!device.BeginDoc()) return false;
    const double ppcm = device.Caps().DotsPerInchX / 2.54;
    device.Canvas()->fillRect(QRectF(5 * ppcm, 6 * ppcm, 2 * ppcm, 1 * ppcm), Qt::black);
    return device.EndDoc();
  });
  form_->resize(1000, 700);
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  form_->ResetPlotButtonClick();
  EXPECT_EQ(PrintSettings.PrinterDotsPerInchX, 254);
  // Printed 5 and 6 cm from the printable area's corner, which lies 0.5 cm in from the sheet's.
  const QImage& sheet = form_->SheetImage();
  EXPECT_EQ(sheet.pixelColor(At(6.5, 7)), QColor(Qt::black));
  EXPECT_EQ(sheet.pixelColor(At(5.7, 6.7)), QColor(Qt::black));
  EXPECT_EQ(sheet.pixelColor(At(7.3, 7.3)), QColor(Qt::black));
  EXPECT_EQ(sheet.pixelColor(At(5.3, 7)), QColor(Qt::white));
  EXPECT_EQ(sheet.pixelColor(At(6.5, 6.3)), QColor(Qt::white));
}

// A device that reports no sheet (no printer set up) draws no page: the
// preview is plain grey instead of whatever the image's memory held.
TEST_F(PrintPreviewTest, WithoutASheetThePreviewIsPlainGrey) {
  RecordingPrintDevice none{TPrinterCaps{}};
  SetPrintDevice(&none);
  form_ = std::make_unique<TPrintPreviewForm>(TPrintProfileRequest{}, QImage(), [] {});
  form_->resize(1000, 700);
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  form_->ResetPlotButtonClick();
  const QImage& sheet = form_->SheetImage();
  ASSERT_FALSE(sheet.isNull());
  int other = 0;
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x) other += sheet.pixel(x, y) != qRgb(192, 192, 192);
  EXPECT_EQ(other, 0);
  form_.reset();
  SetPrintDevice(&device_);
}

TEST_F(PrintPreviewTest, ZoomIntoATinyBandIsLimited) {
  Open();
  GlobalSettings.BitmapPixelLimit = 4000000;
  form_->ZoomButton->click();
  Drag(At(5, 5), At(5, 5) + QPoint(2, 2));
  EXPECT_TRUE(prompter_->sawText("choosen zoom range too small - range has been automatically enlarged"));
  const QImage& sheet = form_->SheetImage();
  EXPECT_LE(int64_t(sheet.width()) * sheet.height(), 4000000);
  EXPECT_GT(sheet.width(), form_->ScrollBox1->width());
  EXPECT_FALSE(form_->ZoomButton->isChecked());
}

TEST_F(PrintPreviewTest, PrintTakesTheDialogsRoadAndTheBoxesComeOutOnPaper) {
  TVorlenPrint dialog;
  // Its edits show the settings, as the dialog the preview opens from does.
  dialog.ShowPrintSettings();
  form_ = std::make_unique<TPrintPreviewForm>(TPrintProfileRequest{}, QImage(),
                                              [&] { dialog.PrintButtonClick(false); });
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  PlaceBox(1, 2, 3, 4, 1);
  HeaderBoxes.ActualHeaderBoxes.Boxes[0].FrameColor = 0x0000FF;
  HeaderBoxes.ActualHeaderBoxes.Boxes[0].PenWidth = 3;
  PlaceBox(2, 2, 6, 4, 0.05f);  // as high as a line: printed as one
  HeaderBoxes.ActualHeaderBoxes.Boxes[1].FillColor = 0x00FF00;
  Analysis.PrintConfirmed = false;
  form_->PrintButton->click();
  EXPECT_TRUE(PrintSettings.PrintWithHeaderBoxes);
  EXPECT_TRUE(Analysis.PrintConfirmed);
  EXPECT_FALSE(form_->isVisible());

  // Printed at 100 pixels per cm, less the 50-pixel margin.
  RecordingPrintDevice paper(vtest::A4At254());
  ASSERT_TRUE(paper.BeginDoc());
  PrintCommentBoxes(*paper.Canvas());
  paper.EndDoc();
  const QImage& page = paper.Pages().front();
  EXPECT_EQ(page.pixelColor(150, 300), QColor(Qt::red));    // left frame of box 1
  EXPECT_EQ(page.pixelColor(350, 250), QColor(Qt::red));    // top frame
  EXPECT_EQ(page.pixelColor(350, 300), QColor(Qt::white));  // white fill
  // Box 2 runs from (150, 550) to (550, 555) as one line, not filled.
  int ink = 0, fill = 0;
  for (int y = 545; y <= 560; ++y) {
    ink += page.pixelColor(350, y) == QColor(Qt::black);
    fill += page.pixelColor(350, y) == QColor(Qt::green);
  }
  EXPECT_GE(ink, 1);
  EXPECT_LE(ink, 2);
  EXPECT_EQ(fill, 0);
}

}  // namespace
