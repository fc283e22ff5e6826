// The 2D window's print of a profile into the PDF the program's page device
// writes (named after the print, in a documents folder), read back by
// pdftoppm and pdftotext: the traces are on paper whatever left the cancel
// flag set before, a print cancelled while it runs writes nothing and says
// so, every line of "always each file" is printed with the plot settings its
// header stores, and the shortened last page of a page-blocked print numbers
// its distance axis as the other pages do.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "core/ProcessingStatusWindow.h"
#include "display/PlotOptionsDialog.h"
#include "output/VorlenPrint.h"
#include "platform/PrintDevice.h"
#include "platform/Progress.h"
#include "processing/OneDProcessingWindow.h"
#include "shell/TraceStepFixture.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "support/PdfPrinter.h"
#include "support/PdfProbe.h"
#include "ParamTestNames.h"

namespace fs = std::filesystem;

namespace {

// Printed at 300 dpi, read back at 100 dpi; the block 3 cm from the sheet's
// left and 4 cm from its top edge, the data area 10 cm wide.
constexpr int kDeviceDpi = 300, kReadDpi = 100;
constexpr double kLeft = 3, kTop = 4, kXLength = 10;
// The label room left of and above a data area is less than this (cm).
constexpr double kLabelRoom = 2.5;

class ProfilePrintPdfTest : public TraceStepProgramTest {
 protected:
  void SetUp() override {
    TraceStepProgramTest::SetUp();
    device_ = std::make_unique<QtPrintDevice>(documents().string());
    PrintToPdf(*device_, "", kDeviceDpi, QPageSize(QPageSize::A4));
    previousDevice_ = SetPrintDevice(device_.get());
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintPageBlockingMode = false;
    PrintSettings.PrintXScaleMode = PrintSettings.PrintYScaleMode = false;
    PrintSettings.PrintLeftBorder = kLeft;
    PrintSettings.PrintUpperBorder = kTop;
    PrintSettings.PrintXAxisLength = kXLength;
    PrintSettings.PrintYAxisLength = 8;
  }
  void TearDown() override {
    SetPrintDevice(previousDevice_);
    TraceStepProgramTest::TearDown();
  }
  fs::path documents() const { return root_ / "Documents"; }

  // ROHDATA/<Name>.DAT: Traces Increment apart (0.5 m unless said), 1 ns
  // samples, and the plot scale its header stores.
  fs::path WriteLine(const std::string& Name, int Traces, int Samples, vtest::SampleGenerator Sample,
                     float StoredPlotScale = 1, float Increment = 0.5f) {
    const DisplaySettings shown = Plot;
    LineSpec line = HalfMetreLine(Traces, Samples, std::move(Sample));
    line.traceIncrement = Increment;
    line.adjust = [StoredPlotScale] {
      AxesAlongX();
      Plot.PlotMode = "Pointmode";
      Plot.PlotScale = StoredPlotScale;
    };
    const fs::path data = WriteRawLine(project_, Name, line);
    Plot = shown;
    return data;
  }
  // A ramp down every trace, from dark to light, over 60 traces or over
  // Traces traces Increment apart.
  static float Ramp(int, int s) { return float(20 * s - 1000); }
  TDataAnalysis& OpenRamp() { return OpenRawLine(WriteLine("LINE", 60, 100, Ramp)); }
  TDataAnalysis& OpenRamp(int Traces, float Increment) {
    return OpenRawLine(WriteLine("LINE", Traces, 100, Ramp, 1, Increment));
  }

  // The print dialog gets what Choose does (fast print off unless it says
  // otherwise), then PRINT.
  void Print(const std::function<void(TVorlenPrint&)>& Choose = {}) {
    AnswerNextModalWindow([Choose](QWidget* modal) {
      auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
      if (!dialog) return false;
      dialog->FastPrint->setChecked(false);
      if (Choose) Choose(*dialog);
      dialog->PrintButton->click();
      return true;
    });
    Window().print1->trigger();
  }

  std::string Said() {
    std::string said;
    for (const auto& m : prompter_->shown) said += m.text + " | ";
    return said;
  }
  std::string Written() const {
    std::string names;
    if (fs::exists(documents()))
      for (const auto& e : fs::directory_iterator(documents())) names += e.path().filename().string() + " ";
    return names;
  }

  std::unique_ptr<QtPrintDevice> device_;
  PrintDevice* previousDevice_ = nullptr;
};

// Inside the 10 x 8 cm data area of a one-line print, whatever the label room.
const PdfBox kDataArea{"data", kLeft + kLabelRoom, kTop + kLabelRoom, kLeft + kXLength, kTop + 8};

// What leaves the program-wide cancel flag set before the print.
class FlagLeftSetBeforeThePrint;
struct LeftSet {
  const char* how;
  std::function<void(FlagLeftSetBeforeThePrint&, TDataAnalysis&)> leave;
};
void PrintTo(const LeftSet& row, std::ostream* out) { *out << row.how; }

class FlagLeftSetBeforeThePrint : public ProfilePrintPdfTest, public ::testing::WithParamInterface<LeftSet> {
 public:
  using ProfilePrintPdfTest::program_;
  using ProfilePrintPdfTest::prompter_;
};

// A colour raster printed without fast print: the data area is full of the
// traces and the print says where it went, however the flag was left set.
TEST_P(FlagLeftSetBeforeThePrint, ThePrintStillHoldsTheTraces) {
  TDataAnalysis& w = OpenRamp();
  ASSERT_EQ(Plot.PlotMode, "Pointmode");
  GetParam().leave(*this, w);
  ASSERT_TRUE(Flags.CancelFlag) << "the way under test leaves the flag set";
  prompter_->clear();
  Print();
  const fs::path pdf = documents() / "LINE.pdf";
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said();
  EXPECT_EQ(prompter_->shown.front().text, "print written to " + pdf.string());
  ASSERT_TRUE(fs::exists(pdf)) << Written();
  const PdfProbe page = ProbePdf(pdf, kReadDpi, 1, {kDataArea});
  ASSERT_TRUE(page.Read) << page.Output;
  EXPECT_GT(page.Ink("data"), 0.95) << "the data area is blank";
  EXPECT_FALSE(Flags.CancelFlag);
}

const LeftSet kLeftSet[] = {
    {"Esc in the 2D window",
     [](FlagLeftSetBeforeThePrint&, TDataAnalysis& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    {"Cancel in the status window while nothing runs",
     [](FlagLeftSetBeforeThePrint&, TDataAnalysis&) {
       ASSERT_NE(ProcessingStatus, nullptr);
       ProcessingStatus->CancelButton->click();
     }},
    {"a step refused when started",
     [](FlagLeftSetBeforeThePrint& test, TDataAnalysis& w) {
       w.N1DFilter1->trigger();
       TOneDProcessing& oneD = test.program_->FilterStepDialog();
       stepdialog::Choose(oneD, "bandpassbutterworth");
       stepdialog::Type(oneD, 1, "500");
       stepdialog::Type(oneD, 2, "100");
       oneD.ProcessingLabelSpinEdit->setValue(1);
       oneD.Start->click();
       ASSERT_TRUE(test.prompter_->sawText("lower cutoff 500 above upper cutoff 100"));
       oneD.close();
     }},
};

INSTANTIATE_TEST_SUITE_P(Ways, FlagLeftSetBeforeThePrint, ::testing::ValuesIn(kLeftSet),
                         [](const ::testing::TestParamInfo<LeftSet>& info) { return ParamTestName(info.param.how); });

// A Cancel while the traces are being printed: nothing is published, the
// print says it was cancelled and does not say it was written.
TEST_F(ProfilePrintPdfTest, ACancelledPrintWritesNothingAndSaysSo) {
  OpenRamp();
  ScopedRecordingProgress progress;
  progress->cancelAfterPoints = 1;
  prompter_->clear();
  Print();
  EXPECT_EQ(Written(), "");
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said();
  EXPECT_EQ(prompter_->shown.front().kind, PromptKind::Warning);
  EXPECT_EQ(prompter_->shown.front().text, "printing cancelled - nothing was printed");
}

// An axis length that is no number, or one beyond single precision, is
// refused by PRINT with one box naming its field; nothing is printed and the
// edit shows the length in force, which the next PRINT then prints.
TEST_F(ProfilePrintPdfTest, AnUnusableAxisLengthIsRefusedAndNothingIsPrinted) {
  TDataAnalysis& w = OpenRamp();
  struct Row {
    QLineEdit* TVorlenPrint::*edit;
    const char* typed;
    const char* field;
    const char* inForce;
  };
  const Row rows[] = {{&TVorlenPrint::XAxisEdit, "abc", "x-axis length[cm]", "10"},
                      {&TVorlenPrint::XAxisEdit, "1e308", "x-axis length[cm]", "10"},
                      {&TVorlenPrint::YAxisEdit, "nan", "y-axis length[cm]", "8"}};
  bool answered = false;
  AnswerNextModalWindow([&](QWidget* modal) {
    auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
    if (!dialog) return false;
    answered = true;
    dialog->FastPrint->setChecked(false);
    for (const Row& r : rows) {
      SCOPED_TRACE(r.typed);
      QLineEdit* edit = dialog->*r.edit;
      edit->selectAll();
      QTest::keyClicks(edit, r.typed);
      prompter_->clear();
      QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
      EXPECT_EQ(Said(), std::string("'") + r.typed + "' is not a valid floating point value (" + r.field + ") | ");
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_EQ(edit->text().toStdString(), r.inForce);
      EXPECT_EQ(Written(), "");
    }
    prompter_->clear();
    dialog->PrintButton->click();
    return true;
  });
  w.print1->trigger();
  ASSERT_TRUE(answered);
  const fs::path pdf = documents() / "LINE.pdf";
  EXPECT_EQ(Said(), "print written to " + pdf.string() + " | ");
  const PdfProbe page = ProbePdf(pdf, kReadDpi, 1, {kDataArea});
  ASSERT_TRUE(page.Read) << page.Output;
  EXPECT_GT(page.Ink("data"), 0.95) << "the data area is blank";
}

// An x axis of 1e30 cm would need more pages than can be counted: the print
// is refused as too big and writes nothing, rather than an empty document
// said to be written.
TEST_F(ProfilePrintPdfTest, AnAxisOfMorePagesThanCanBeCountedIsRefused) {
  OpenRamp();
  prompter_->clear();
  Print([](TVorlenPrint& dialog) { dialog.XAxisEdit->setText("1e30"); });
  EXPECT_EQ(Said(), "print size in x-direction too big - abort | ");
  EXPECT_EQ(Written(), "");
}

// "print several files" with a Cancel clicked before the first file: that
// file is still printed whole, and it is the last.
TEST_F(ProfilePrintPdfTest, ACancelBetweenSeveralFilesEndsTheRunAfterAWholePrint) {
  const auto ramp = [](int, int s) { return float(20 * s - 1000); };
  const fs::path a = WriteLine("A", 60, 100, ramp), b = WriteLine("B", 60, 100, ramp);
  TDataAnalysis& w = OpenRawLine(a);
  ScopedRecordingProgress progress;
  progress->cancelAfterPoints = 1;
  AnswerNextModalWindow([this, a, b](QWidget* modal) {
    auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
    if (!dialog) return false;
    dialog->FastPrint->setChecked(false);
    dialog->PrintSeveralFiles->setChecked(true);
    chooser_->answers.push_back({a.string(), b.string()});
    dialog->PrintButton->click();
    return true;
  });
  prompter_->clear();
  w.print1->trigger();
  EXPECT_EQ(Written(), "A.pdf ");
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said();
  EXPECT_EQ(prompter_->shown.front().text, "print written to " + (documents() / "A.pdf").string());
  const PdfProbe page = ProbePdf(documents() / "A.pdf", kReadDpi, 1, {kDataArea});
  ASSERT_TRUE(page.Read) << page.Output;
  EXPECT_GT(page.Ink("data"), 0.95) << "the data area is blank";
}

// "always each file", two lines one below the other whose headers store
// plot scales a hundred times apart: each is printed at its own, as the
// window shows it. At its own scale each line is white in its upper half
// (positive samples clipped) and black in its lower half; line 1 at line 2's
// scale would be one flat grey.
TEST_F(ProfilePrintPdfTest, EveryLinePrintsWithThePlotSettingsOfItsFile) {
  const auto halves = [](float Amplitude) {
    return [Amplitude](int, int s) { return s <= 50 ? Amplitude : -Amplitude; };
  };
  const fs::path weak = WriteLine("WEAK", 40, 100, halves(20), 200);
  const fs::path strong = WriteLine("STRONG", 40, 100, halves(2000), 2);
  program_->MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& w = Window();
  w.Options1SpeedButton->click();
  ASSERT_NE(PlotOptions, nullptr);
  PlotOptions->LoadFromFileHeader->Item(2)->click();
  PlotOptions->ClosePlotOptions->click();
  ASSERT_TRUE(Plot.LoadPlotSettingsAlways);
  chooser_->answers.push_back({weak.string()});
  w.rohdata1->trigger();
  chooser_->answers.push_back({strong.string()});
  w.rohdata2->trigger();
  w.VerticalSplit->click();
  ASSERT_TRUE(Plot.PlotShowSecondLine);
  ASSERT_TRUE(Plot.SplitVertical);
  PrintSettings.PrintYAxisLength = 5;
  prompter_->clear();
  Print([](TVorlenPrint& d) { d.FastPrint->setChecked(true); });
  const fs::path pdf = documents() / "WEAK.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << Written() << Said();
  // Two panels of the label room t above a 5 cm data area each: line 1's
  // data area starts t below the block's top, line 2's 2t + 5.
  const double t = PrintSettings.TotalPrintSizeY / 2 - 5;
  ASSERT_GT(t, 0.3);
  ASSERT_LT(t, kLabelRoom);
  const double x0 = kLeft + kLabelRoom, x1 = kLeft + kXLength;
  std::vector<PdfBox> boxes;
  for (const double top : {kTop + t, kTop + 2 * t + 5}) {
    const std::string line = boxes.empty() ? "line1" : "line2";
    boxes.push_back({line + "upper", x0, top + 0.3, x1, top + 2.2});
    boxes.push_back({line + "lower", x0, top + 2.8, x1, top + 4.7});
  }
  const PdfProbe page = ProbePdf(pdf, kReadDpi, 1, boxes);
  ASSERT_TRUE(page.Read) << page.Output;
  for (const char* line : {"line1", "line2"}) {
    SCOPED_TRACE(line);
    ASSERT_GT(page.Box(std::string(line) + "upper").Pixels, 0);
    EXPECT_LT(page.Ink(std::string(line) + "upper"), 0.1) << "not white where the samples are positive";
    EXPECT_GT(page.Ink(std::string(line) + "lower"), 0.95) << "not inked where the samples are negative";
  }
  // The window's settings are its own again.
  EXPECT_EQ(Plot.PlotScale, 2);
}

// Page blocking over a line of 60 traces 0.05 m apart (3 m): a length per
// page that the line is a whole number of in single precision makes that
// many pages, and a last page the rest of the line would not fill is left
// out; neither refuses the print.
TEST_F(ProfilePrintPdfTest, PageBlockingPrintsAsManyPagesAsTheLineFills) {
  OpenRamp(60, 0.05f);
  struct Case {
    const char* perPage;
    int pages;
  };
  // 1.4999 m leaves 0.0002 m beyond two pages: inside the second page's
  // half a trace of overlap.
  for (const Case& c : {Case{"1.5", 2}, Case{"1", 3}, Case{"0.75", 4}, Case{"1.4999", 2}, Case{"1.4", 3}}) {
    SCOPED_TRACE(c.perPage);
    const fs::path pdf = documents() / "LINE.pdf";
    fs::remove(pdf);
    prompter_->clear();
    // Page blocking ticked in an earlier print; its length typed now.
    PrintSettings.PrintPageBlockingMode = true;
    Print([&](TVorlenPrint& d) {
      ASSERT_TRUE(d.PageBlocking->isChecked());
      d.PageBlockingEdit->setText(c.perPage);
      if (d.PrintFrame->isChecked()) d.PrintFrame->click();
    });
    EXPECT_EQ(Said(), "print written to " + pdf.string() + " | ");
    ASSERT_TRUE(fs::exists(pdf)) << Written() << Said();
    // Every page holds traces: the dark lower part of the ramp at the left
    // of its data area, which lies the label room right of and below the
    // block's corner.
    const double dataLeft = kLeft + PrintSettings.TotalPrintSizeX - kXLength;
    const double dataTop = kTop + PrintSettings.TotalPrintSizeY - 8;
    for (int page = 1; page <= c.pages; ++page) {
      const PdfProbe probe =
          ProbePdf(pdf, kReadDpi, page, {PdfBox{"data", dataLeft + 0.1, dataTop + 5.5, dataLeft + 0.3, dataTop + 7.5}});
      ASSERT_TRUE(probe.Read) << probe.Output;
      ASSERT_EQ(probe.Pages, c.pages);
      EXPECT_GT(probe.Ink("data"), 0.9) << "page " << page;
    }
  }
}

// A line plotted up to 20 m (63 traces 0.32 m apart, and half a trace
// beyond the last) on one framed page: its last distance number, at the
// data area's right edge, stands inside the data area's width instead of
// across the frame.
TEST_F(ProfilePrintPdfTest, TheLastDistanceNumberStaysInsideItsPanel) {
  OpenRamp(63, 0.32f);
  ASSERT_NEAR(Slots.PlotXMax[1], 20, 1e-4);
  prompter_->clear();
  Print([](TVorlenPrint& d) {
    if (!d.PrintFrame->isChecked()) d.PrintFrame->click();
  });
  const fs::path pdf = documents() / "LINE.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << Written() << Said();
  ASSERT_TRUE(PrintSettings.PrintWithFrame);
  // The block is the label room, the 10 cm data area and the frame's 0.4 cm
  // wide; the data area ends 0.3 cm inside the block's right edge.
  const double dataRight = kLeft + PrintSettings.TotalPrintSizeX - 0.3;
  const double dataTop = kTop + PrintSettings.TotalPrintSizeY - 8;
  const PdfProbe page = ProbePdf(pdf, kReadDpi, 1, {});
  ASSERT_TRUE(page.Read) << page.Output;
  const PdfWord* last = nullptr;
  for (const PdfWord& word : page.Words) {
    const double bottom = word.Y1 / 72 * 2.54;
    if (bottom > dataTop || word.Text.empty() || !std::isdigit(static_cast<unsigned char>(word.Text[0]))) continue;
    if (!last || word.X1 > last->X1) last = &word;
  }
  ASSERT_NE(last, nullptr) << page.Output;
  EXPECT_EQ(last->Text, "20");
  EXPECT_LE(last->X1 / 72 * 2.54, dataRight + 0.02) << last->Text;
  EXPECT_GT(last->X0 / 72 * 2.54, dataRight - 1.5) << last->Text;
}

// Page blocking of 9.8 m over the 30 m the line is plotted over: four
// pages, the last shortened to the metre left. Its distance labels stand
// apart as on the other pages, each one number, instead of one every fifth
// of a metre on top of each other.
TEST_F(ProfilePrintPdfTest, TheShortLastPageNumbersItsDistancesApart) {
  OpenRamp();
  PrintSettings.PrintPageBlockingMode = true;
  PrintSettings.PrintPageBlockingValue = 9.8f;
  prompter_->clear();
  Print([](TVorlenPrint& d) {
    ASSERT_TRUE(d.PageBlocking->isChecked());
    d.FastPrint->setChecked(true);
  });
  const fs::path pdf = documents() / "LINE.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << Written() << Said();
  // The data area starts the label room below the block's top; the numbers
  // wholly between the two are the distance axis's, left to right.
  const double dataTop = kTop + PrintSettings.TotalPrintSizeY - 8;
  const auto distanceLabels = [&](int Page) {
    const PdfProbe page = ProbePdf(pdf, kReadDpi, Page, {});
    EXPECT_TRUE(page.Read) << page.Output;
    std::vector<PdfWord> numbers;
    for (const PdfWord& word : page.Words) {
      const double top = word.Y0 / 72 * 2.54, bottom = word.Y1 / 72 * 2.54;
      if (top < kTop - 0.2 || bottom > dataTop) continue;
      if (word.Text.empty() || !(std::isdigit(static_cast<unsigned char>(word.Text[0])) || word.Text[0] == '-'))
        continue;
      numbers.push_back(word);
    }
    std::sort(numbers.begin(), numbers.end(), [](const PdfWord& a, const PdfWord& b) { return a.X0 < b.X0; });
    return numbers;
  };
  const PdfProbe first = ProbePdf(pdf, kReadDpi, 1, {});
  ASSERT_EQ(first.Pages, 4) << first.Output;
  for (int p : {1, 4}) {
    SCOPED_TRACE(p);
    const std::vector<PdfWord> labels = distanceLabels(p);
    ASSERT_FALSE(labels.empty());
    for (size_t i = 0; i < labels.size(); ++i) {
      char* end = nullptr;
      std::strtod(labels[i].Text.c_str(), &end);
      EXPECT_EQ(*end, '\0') << "\"" << labels[i].Text << "\" is not one number";
      if (i > 0) {
        EXPECT_GT(labels[i].X0, labels[i - 1].X1) << labels[i - 1].Text << " and " << labels[i].Text;
      }
    }
  }
}

}  // namespace
