// The shown profile printed from the 2D window's "&Print" into a PDF file:
// the print dialog confirmed, the file read back with pdfinfo and rendered
// with pdftoppm, and the plot found where the print settings put it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <cmath>
#include <map>
#include <sstream>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisPickingCore.h"
#include "analysis2d/AnalysisPrinting.h"
#include "output/VorlenPrint.h"
#include "platform/PrintDevice.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PickState.h"
#include "state/PickUiState.h"
#include "state/PrintSettings.h"
#include "support/ModalAnswers.h"
#include "support/PythonScript.h"
#include "support/PdfPrinter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 40, kSamples = 64, kDpi = 150;
constexpr int kReflector = 32;  // sample of the planted reflector

float PlantedReflector(int /*trace*/, int sample) { return sample == kReflector ? 30000.0f : 0.0f; }

struct PdfReading {
  int pages = 0, widthPt = 0, heightPt = 0;
  std::map<int, std::string> column, row;  // colour by y / by x
};

PdfReading ReadPdf(const fs::path& pdf, int page, int column, int y0, int y1, int row, int x0, int x1) {
  const ScriptResult r = RunTestScript("pdf_pages.py", {pdf.string(), std::to_string(kDpi), std::to_string(page),
                                                         std::to_string(column), std::to_string(y0), std::to_string(y1),
                                                         std::to_string(row), std::to_string(x0), std::to_string(x1)});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  PdfReading out;
  std::istringstream in(r.output);
  std::string word;
  while (in >> word) {
    if (word == "pages") in >> out.pages;
    else if (word == "pagesize") in >> out.widthPt >> out.heightPt;
    else if (word == "col" || word == "row") {
      int at = 0;
      std::string colour;
      in >> at >> colour;
      (word == "col" ? out.column : out.row)[at] = colour;
    }
  }
  return out;
}

class ProfilePrintEndToEndTest : public vtest::AnalysisWindowFixture {
 protected:
  void InstallServices() override {
    dialog_ = std::make_unique<TVorlenPrint>();
    InstallAnalysisPrinting(dialog_.get());
    // Made here: a printer needs the application.
    device_ = std::make_unique<QtPrintDevice>();
    PrintToPdf(*device_, pdf().string(), kDpi, QPageSize(QPageSize::A4));
    SetPrintDevice(device_.get());
  }
  void TearDown() override {
    AnalysisWindowFixture::TearDown();
    SetPrintDevice(nullptr);
    InstallAnalysisPrinting(nullptr);
    dialog_.reset();
    device_.reset();
  }
  fs::path pdf() const { return fixture_.root() / "print.pdf"; }

  // "&Print" with the dialog's PRINT pressed once it shows.
  void PrintFromMenu() {
    AnswerNextModalWindowAs<TVorlenPrint>([](TVorlenPrint& dialog) { dialog.PrintButton->click(); });
    window_->print1Click();
  }
  void LoadProfile() {
    const fs::path input = WriteProfile(fixture_.rawData() / "LINE.DAT", kTraces, kSamples, PlantedReflector);
    Choose({input});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    ASSERT_FALSE(Files.DataFileNames[1].empty());
  }

  // A 10 x 8 cm plot with its block 3 cm from the left and 4 cm from the top.
  static void PlaceAt3By4() {
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintLeftBorder = 3;
    PrintSettings.PrintUpperBorder = 4;
    PrintSettings.PrintXAxisLength = 10;
    PrintSettings.PrintYAxisLength = 8;
  }

  std::unique_ptr<TVorlenPrint> dialog_;
  std::unique_ptr<QtPrintDevice> device_;
};

// The data area is the run of the zero-level colour through the middle of the plot.
std::pair<int, int> ZeroRun(const std::map<int, std::string>& line, int inside) {
  const std::string zero = line.at(inside);
  int first = inside, last = inside;
  // The reflector interrupts a column; runs of other colours up to 12 pixels are bridged.
  for (int at = inside, gap = 0; line.count(at - 1) && gap <= 12; --at) {
    gap = line.at(at - 1) == zero ? 0 : gap + 1;
    if (gap == 0) first = at - 1;
  }
  for (int at = inside, gap = 0; line.count(at + 1) && gap <= 12; ++at) {
    gap = line.at(at + 1) == zero ? 0 : gap + 1;
    if (gap == 0) last = at + 1;
  }
  return {first, last};
}

TEST_F(ProfilePrintEndToEndTest, PrintedPlotHasTheAxisLengthsAndTheReflectorInPlace) {
  LoadProfile();
  PlaceAt3By4();
  PrintFromMenu();
  EXPECT_TRUE(Analysis.PrintConfirmed);
  ASSERT_TRUE(fs::exists(pdf()));
  // The one message is where the page went.
  ASSERT_EQ(prompter_->shown.size(), 1u) << prompter_->shown.front().text;
  EXPECT_EQ(prompter_->shown.front().text, "print written to " + pdf().string());

  const double ppcm = kDpi / 2.54;
  const int left = int(std::lrint(3 * ppcm)), top = int(std::lrint(4 * ppcm));
  const int width = int(std::lrint(10 * ppcm)), height = int(std::lrint(8 * ppcm));
  // The labels sit between the borders and the plot: probe inside the plot wherever they put it.
  const int column = left + width / 2 + 150, row = top + height / 4 + 100;
  const PdfReading r = ReadPdf(pdf(), 1, column, 0, 1750, row, 0, 1235);
  EXPECT_EQ(r.pages, 1);
  EXPECT_EQ(r.widthPt, 595);
  EXPECT_EQ(r.heightPt, 842);
  const std::string zero = r.row.at(column);
  const auto [x0, x1] = ZeroRun(r.row, column);
  const auto [y0, y1] = ZeroRun(r.column, row);
  EXPECT_NEAR(x1 - x0 + 1, width, 2);
  EXPECT_NEAR(y1 - y0 + 1, height, 2);
  EXPECT_GT(x0, left);
  EXPECT_GT(y0, top);
  EXPECT_EQ(r.row.at(x1 + 3), "ffffff");
  EXPECT_NE(r.column.at(y1 + 3), zero);
  // The reflector crosses the plot at its time.
  const double yMin = Slots.PlotYMin[1], yMax = Slots.PlotYMax[1];
  const int reflectorY = y0 + int(std::lrint((kReflector - 1 - yMin) / (yMax - yMin) * height));
  int found = -1;
  for (int y = y0; y <= y1; ++y)
    if (std::abs(std::stoi(r.column.at(y).substr(0, 2), nullptr, 16) - std::stoi(zero.substr(0, 2), nullptr, 16)) > 8) {
      EXPECT_NEAR(y, reflectorY, 8);
      found = y;
    }
  EXPECT_NE(found, -1) << "reflector near row " << reflectorY;
}

TEST_F(ProfilePrintEndToEndTest, PageBlockingPrintsOnePagePerBlockWithAxes) {
  LoadProfile();
  const float range = Slots.PlotXMax[1] - Slots.PlotXMin[1];
  PrintSettings.PrintPageBlockingMode = true;
  PrintSettings.PrintPageBlockingValue = range / 2;
  PrintFromMenu();
  ASSERT_TRUE(fs::exists(pdf()));
  EXPECT_EQ(PrintSettings.PrintPageCount, 2);
  // Axes and labels leave ink left of the plot on the second page as well.
  const int y = int(std::lrint((PrintSettings.PrintUpperBorder + 2) * kDpi / 2.54));
  const PdfReading r = ReadPdf(pdf(), 2, 10, 0, 2, y, 0, 1200);
  EXPECT_EQ(r.pages, 2);
  int ink = 0;
  for (const auto& [x, colour] : r.row) ink += colour != "ffffff";
  EXPECT_GT(ink, 100);
}

TEST_F(ProfilePrintEndToEndTest, CancelledDialogPrintsNothing) {
  LoadProfile();
  AnswerNextModalWindowAs<TVorlenPrint>([](TVorlenPrint& dialog) { dialog.CancelPrintButton->click(); });
  window_->print1Click();
  EXPECT_FALSE(Analysis.PrintConfirmed);
  EXPECT_FALSE(fs::exists(pdf()));
  EXPECT_FALSE(dialog_->PrintUseActualScroll->isEnabled());
}

}  // namespace

namespace {

bool Reddish(const std::string& rgb) {
  const int r = std::stoi(rgb.substr(0, 2), nullptr, 16), g = std::stoi(rgb.substr(2, 2), nullptr, 16),
            b = std::stoi(rgb.substr(4, 2), nullptr, 16);
  return r >= 0xC0 && g <= 0x60 && b <= 0x60;
}

TEST_F(ProfilePrintEndToEndTest, PickCrossIsPrintedAtItsDistanceAndTime) {
  LoadProfile();
  PlaceAt3By4();
  const double xMin = Slots.PlotXMin[1], xMax = Slots.PlotXMax[1];
  const double yMin = Slots.PlotYMin[1], yMax = Slots.PlotYMax[1];
  TPickRecord pick;
  pick.Distance = xMin + 0.75 * (xMax - xMin);
  pick.Time = yMin + 0.25 * (yMax - yMin);
  Picks.PickList.Picks = {pick};
  Picks.PickCount = 1;
  {
    const QSignalBlocker quiet(window_->SpeedPick);
    window_->SpeedPick->setChecked(true);
  }
  PrintFromMenu();
  ASSERT_TRUE(fs::exists(pdf()));

  const double ppcm = kDpi / 2.54;
  const int left = int(std::lrint(3 * ppcm)), top = int(std::lrint(4 * ppcm));
  const int width = int(std::lrint(10 * ppcm)), height = int(std::lrint(8 * ppcm));
  const int column = left + width / 2 + 150, row = top + height / 4 + 100;
  const PdfReading area = ReadPdf(pdf(), 1, column, 0, 1750, row, 0, 1235);
  const auto [x0, x1] = ZeroRun(area.row, column);
  const auto [y0, y1] = ZeroRun(area.column, row);
  const int px = x0 + int(std::lrint(0.75 * (x1 - x0 + 1))), py = y0 + int(std::lrint(0.25 * (y1 - y0 + 1)));
  const PdfReading r = ReadPdf(pdf(), 1, px, py - 12, py + 12, py, px - 12, px + 12);
  std::vector<int> rows, columns;
  for (const auto& [y, rgb] : r.column)
    if (Reddish(rgb)) rows.push_back(y);
  for (const auto& [x, rgb] : r.row)
    if (Reddish(rgb)) columns.push_back(x);
  ASSERT_FALSE(rows.empty()) << "no pick near " << px << "," << py;
  ASSERT_FALSE(columns.empty());
  for (int y : rows) EXPECT_NEAR(y, py, 6);
  for (int x : columns) EXPECT_NEAR(x, px, 6);
}

// Boxes of the pick panel changed since the last pick reach the print: the
// difference-pick pair gets its difference texts, the codes are printed.
TEST_F(ProfilePrintEndToEndTest, PrintTakesThePickPanelsCurrentBoxes) {
  LoadProfile();
  PlaceAt3By4();
  TPickRecord pick;
  pick.Distance = Slots.PlotXMin[1] + 1;
  pick.Time = Slots.PlotYMin[1] + 1;
  Picks.PickList.Picks = {pick, pick};
  Picks.PickCount = 2;
  {
    const QSignalBlocker quiet(window_->SpeedPick);
    window_->SpeedPick->setChecked(true);
  }
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{window_->DifferencePick, window_->ShowPickCode}) {
    const QSignalBlocker quiet(b);
    b->setChecked(true);
  }
  PickUi.DifferencePick = PickUi.ShowPickCode = false;
  AnalysisPickingCore picking;  // as the program composes the window
  AnalysisPicking* previous = SetAnalysisPicking(&picking);
  PrintFromMenu();
  SetAnalysisPicking(previous);
  ASSERT_TRUE(fs::exists(pdf()));
  EXPECT_TRUE(PickUi.DifferencePick);
  EXPECT_TRUE(PickUi.ShowPickCode);
}

}  // namespace
