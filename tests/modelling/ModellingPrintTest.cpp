// The modelling window's printout on a recording page device and as a PDF
// (checked with poppler's pdfinfo and pdftoppm), and its clipboard copy.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ModellingFixture.h"
#include "ModellingWindowFixture.h"
#include "display/Palettes.h"
#include "modelling/window/ModelPrinting.h"
#include "modelling/window/ModellingForm.h"
#include "output/DataExportForm.h"
#include "output/PrintLayout.h"
#include "output/VorlenPrint.h"
#include "platform/PrintDevice.h"
#include "state/AnalysisState.h"
#include "state/PrintSettings.h"
#include "state/ProgramFontState.h"
#include "support/ModalAnswers.h"
#include "support/TestApplication.h"
#include "support/PdfPrinter.h"

namespace fs = std::filesystem;

namespace {

using mtest::ModellingTest;

// The PDF is printed and rasterised at this one resolution, so a pixel of the image equals a
// device pixel. Converting centimetres gives 100 / 2.54 = 39.37 pixels per cm.
constexpr int kDpi = 100;

// Drawn: black, or red for the current layer.
bool Dark(QRgb c) { return qGreen(c) < 120 && qBlue(c) < 120; }

// Rows of dark pixels in column x between y0 and y1.
std::vector<int> DarkRows(const QImage& image, int x, int y0, int y1) {
  std::vector<int> rows;
  // The range is clamped to the image, so callers may add a few pixels of slack around the plot.
  // The column x is not clamped and must lie inside the image.
  for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
    if (Dark(image.pixel(x, y))) rows.push_back(y);
  return rows;
}

// An empty list gives false, so a line that was not drawn at all fails the same check as a
// misplaced one. The tolerance takes up rounding and line thickness.
bool HasRowNear(const std::vector<int>& rows, double y, double tolerance) {
  for (int r : rows)
    if (std::fabs(r - y) <= tolerance) return true;
  return false;
}

// Waits up to 60 s and returns standard output only. A program that cannot be started yields an
// empty string, which makes the callers' text searches fail.
std::string RunProgram(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return process.readAllStandardOutput().toStdString();
}

// Two flat layers at 0 and 3 m span x from 0 to 10 m. With the 10 x 6 m plot range from Open() on
// 10 x 8 cm of paper, 1 m is 1 cm across and 8/6 cm down, so layer 2 falls on half the plot
// height.
class ModellingPrintTest : public ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
    SetLayer(1, {{0, 0}, {10, 0}});
    SetLayer(2, {{0, 3}, {10, 3}});
    // Without automatic centring the borders below fix where the plot starts, which the position
    // checks rely on.
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintLeftBorder = 3;
    PrintSettings.PrintUpperBorder = 4;
    PrintSettings.PrintXAxisLength = 10;
    PrintSettings.PrintYAxisLength = 8;
  }
  void TearDown() override { delete ModellingFormInstance(); }

  TModellingForm* Open() {
    TModellingForm* form = ShowModellingForm(nullptr);
    form->resize(900, 600);
    form->XMaxEdit->setText("10");
    form->ZMaxEdit->setText("6");
    form->ResetPlotButtonClick(TModellingCaller::Window);
    // Lets pending window events run, so that the tests read sizes of a form that is laid out.
    QTest::qWait(1);
    return form;
  }
  // Has to be called before the print command: the dialog is modal and blocks that call until its
  // button is clicked.
  static void PressPrintWhenShown() {
    AnswerNextModalWindowAs<TVorlenPrint>([](TVorlenPrint& dialog) { dialog.PrintButton->click(); });
  }
};

TEST_F(ModellingPrintTest, PrintDrawsTheWholeModelAtTheLayoutPositionsAndResetsTheZoom) {
  // Layer 3 ends at x = 1, outside the zoom of 2 to 6 set below, so it reaches the paper only if
  // the print ignores the zoom.
  SetLayer(3, {{0, 5}, {1, 5}});
  TModellingForm* form = Open();
  ModellingWindow.ModelPlotXMin = 2;  // a zoomed view prints the whole model
  ModellingWindow.ModelPlotXMax = 6;
  RecordingPrintDevice device(mtest::A4PrinterCaps());
  SetPrintDevice(&device);
  PressPrintWhenShown();
  form->print1Click(&device);
  // The device is a local object, so the global pointer is cleared before an ASSERT below can
  // leave the test.
  SetPrintDevice(nullptr);
  ASSERT_TRUE(Analysis.PrintConfirmed);
  EXPECT_EQ(Analysis.PrintSource, 4);
  ASSERT_EQ(device.Pages().size(), 1u);
  const QImage page = device.Pages()[0];

  const double ppcm = kDpi / 2.54;
  // The same layout the print computed, from the fonts on the printer's canvas.
  ASSERT_TRUE(device.BeginDoc());
  // The label sizes depend on the resolution of the paint device, so the fonts are measured
  // between BeginDoc and EndDoc. The printed page was copied before this second document starts.
  const float h = float(QFontMetrics(ProgramFonts.TextFont.Font, device.Canvas()->device()).height());
  const float d = float(QFontMetrics(ProgramFonts.NumberFont.Font, device.Canvas()->device()).height());
  device.EndDoc();
  bool failed = false;
  const TCalcPrintLayout layout = CalcPrintLayout(h, d, false, false, false, failed);
  ASSERT_FALSE(failed);
  // The plot begins below the 4 cm border plus the label space, and likewise to the right of the 3
  // cm border.
  const double top = std::nearbyint((4 + layout.TopLabelCm) * ppcm);
  const double left = std::nearbyint((3 + layout.LeftLabelCm) * ppcm);
  const int height = int(std::nearbyint(8 * ppcm));
  // 10 m take 10 cm, so 5 cm from the left edge is x = 5 m, where layers 1 and 2 run but layer 3
  // does not.
  const int midX = int(left + 5 * ppcm);
  const std::vector<int> rows = DarkRows(page, midX, int(top) - 3, int(top) + height + 3);
  EXPECT_TRUE(HasRowNear(rows, top, 1.5)) << "layer 1 at the top of the plot";
  EXPECT_TRUE(HasRowNear(rows, top + height / 2.0, 1.5)) << "layer 2 at 3 of 6 m";
  // The whole model, not the zoomed view: layer 3 lies left of it.
  const std::vector<int> left3 = DarkRows(page, int(left + 0.5 * ppcm), int(top) + 5, int(top) + height + 3);
  EXPECT_TRUE(HasRowNear(left3, top + height * 5 / 6.0, 1.5)) << "layer 3 at 5 of 6 m";

  EXPECT_FLOAT_EQ(ModellingWindow.ModelPlotXMin, 0) << "the zoom is reset after the print";
  EXPECT_FLOAT_EQ(ModellingWindow.ModelPlotXMax, 10);
  EXPECT_EQ(ModellingWindow.ModelPlotWidth, form->Image1->width() - ModellingWindow.PlotMarginLeft -
                                                 ModellingWindow.AltitudeAxisMargin)
      << "the screen geometry is back";
}

TEST_F(ModellingPrintTest, PdfHasThePageOrientationAndTheColourBarRightOfThePlot) {
  Open();
  CreateDefaultPalettes(false);
  const auto& palette = Palettes.PaletteList[3];
  SetDisplayColorTable(palette.Red, palette.Green, palette.Blue);
  ModellingWindow.showadditionalrasterfile = true;
  ModellingWindow.ShowColorBars = true;
  const fs::path pdf = project_.root() / "model.pdf";
  struct Case {
    bool landscape;
    const char* size;
  };
  // Both passes write the same file names, so each one has to print and rasterise again before it
  // reads them.
  for (const Case c : {Case{false, "595 x 842 pts (A4)"}, Case{true, "842 x 595 pts (A4)"}}) {
    SCOPED_TRACE(c.landscape);
    PrintSettings.PrintLandscapeMode = c.landscape;
    QtPrintDevice device;
    PrintToPdf(device, pdf.string(), kDpi, QPageSize(QPageSize::A4));
    TModelPrintResult result;
    {
      // The inner block ends the print command before pdfinfo opens the file.
      const ConfirmedPrintCommand command(device);
      ASSERT_TRUE(PrintModel(device, &result));
    }
    const QString file = QString::fromStdString(pdf.string());
    const std::string info = RunProgram("pdfinfo", {file});
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find(c.size), std::string::npos) << info;

    const double ppcm = kDpi / 2.54;
    EXPECT_NEAR(result.ColorBar.left() - (result.Plot.left() + result.Plot.width()), 0.25 * ppcm, 1);
    // 1.8 cm are 70.87 pixels, cut to 70, less 2 gives 68.
    EXPECT_EQ(result.ColorBar.width(), int(1.8 * ppcm) - 2);

    const fs::path png = project_.root() / "model";
    // With -singlefile pdftoppm adds no page number, so the image is model.png. A failed
    // conversion on the first pass leaves no such file and the loaded image is null.
    RunProgram("pdftoppm", {"-r", QString::number(kDpi), "-png", "-singlefile", file, QString::fromStdString(png.string())});
    QImage page(QString::fromStdString(png.string() + ".png"));

    ASSERT_FALSE(page.isNull());
    // Device pixels count from the printable area; the sheet adds the printer's margins.
    const int dx = PrintSettings.PrinterOffsetX, dy = PrintSettings.PrinterOffsetY;
    const QRect plot = result.Plot.translated(dx, dy);
    const std::vector<int> rows = DarkRows(page, plot.center().x(), plot.top() - 3, plot.bottom() + 3);
    EXPECT_TRUE(HasRowNear(rows, plot.top(), 2)) << "layer 1";
    EXPECT_TRUE(HasRowNear(rows, plot.top() + plot.height() / 2.0, 2)) << "layer 2";
    const QRect bar = result.ColorBar.translated(dx, dy);
    // Along a row through the bar, the first ink right of the plot is the bar, 0.25 cm away.
    const int y = bar.top() + bar.height() / 3;
    // Starts one pixel past the plot to step over its edge. If there is no bar, x runs to the page
    // width and the distance check fails.
    int x = plot.left() + plot.width() + 1;
    while (x < page.width() && (page.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) ++x;
    EXPECT_NEAR(x, bar.left(), 1);
    EXPECT_NEAR(x - (plot.left() + plot.width()), 0.25 * ppcm, 1.5);
    // Counts the inked rows in a column 3 pixels inside the bar. Half the height is enough because
    // the caption takes part of the rectangle.
    int inked = 0;
    for (int yy = bar.top(); yy < bar.bottom(); ++yy) inked += (page.pixel(bar.left() + 3, yy) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, bar.height() / 2) << "the colour bar (below its caption)";
  }
}

TEST_F(ModellingPrintTest, ClipboardTakesTheModelArea) {
  TModellingForm* form = Open();
  // Emptied first, so that an image left by something else cannot pass for the copy.
  QApplication::clipboard()->clear();
  form->CopyToClipboardButtonClick();
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_LE(copied.width(), form->Image1->width());
  EXPECT_GE(copied.height(), form->Image1->height() - 2);
  // Layer 2 runs across the copied model at 3 of 6 m.
  const int y = ModelPixelZ(3) - 1;
  // The line may fall on either of two neighbouring pixel rows, so a column counts when one of
  // them is dark. Going from x = 1 to 9 keeps away from the plot's ends, and a quarter of the
  // columns may miss.
  int dark = 0;
  for (int x = ModelPixelX(1); x < ModelPixelX(9); ++x) dark += Dark(copied.pixel(x - 1, y)) || Dark(copied.pixel(x - 1, y - 1));
  EXPECT_GT(dark, (ModelPixelX(9) - ModelPixelX(1)) * 3 / 4);
  EXPECT_TRUE(form->HorScrollBar1->isVisible());
}

// "export Vorlenw rasterfiles" shows the data export window modally, owned by this window.
TEST_F(ModellingPrintTest, RasterExportOpensTheDataExportWindow) {
  TModellingForm* form = Open();
  QWidget* owner = nullptr;
  // The answer is set up before the trigger, because the window is modal. Rejecting it lets
  // trigger() return, and the owner is noted while the dialog still exists.
  AnswerNextModalWindowAs<TDataExportForm>([&](TDataExportForm& dialog) {
    owner = dialog.parentWidget();
    dialog.reject();
  });
  // Stays null when no item carries the text, which the assertion below catches before the
  // trigger.
  QAction* item = nullptr;
  for (QAction* a : form->findChildren<QAction*>())
    if (a->text() == "export Vorlenw rasterfiles") item = a;
  ASSERT_TRUE(item);
  item->trigger();
  EXPECT_EQ(owner, form);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The mix needs a raster name; without one the item stays unticked.
TEST_F(ModellingPrintTest, MixWithoutRasterNameIsRefused) {
  TModellingForm* form = Open();
  // A checkable action flips its tick in trigger() before its handler runs, so refusing the mix
  // also means taking the tick back.
  form->TwoDRasterFileEdit->clear();
  form->mixrasterfilewithwithlayerbgoundary1->trigger();
  EXPECT_TRUE(prompter_->sawText("no rasterfile name entered"));
  EXPECT_FALSE(form->mixrasterfilewithwithlayerbgoundary1->isChecked());
}

}  // namespace
