// Where the program's prints land and what they hold, through the windows
// the program composition builds and the real PDF page device, every file
// read back with pdfinfo, pdftoppm and pdftotext: a run over several files
// writes a file per line beside the chosen one, a print that asks nobody
// replaces no file, the print commands show the printer dialog, lines side
// by side share the page, and the pages' contents stay on the paper.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "ModalCloser.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/RadioGroup.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "geometry/ProjectFileHeadersWindow.h"
#include "output/PrintPreviewForm.h"
#include "output/PrintPreviewPage.h"
#include "output/VorlenPrint.h"
#include "picking/PickFiles.h"
#include "platform/PrintDevice.h"
#include "platform/PrinterDialog.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "shell/ProgramProjectFixture.h"
#include "state/DisplaySettings.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/Interpretation3DState.h"
#include "state/Volume3DState.h"
#include "support/PdfPrinter.h"
#include "support/PdfProbe.h"
#include "traveltime/LayerShowForm.h"
#include "velocity/VorNmoForm.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "ParamTestNames.h"
#include "PrintWindowAnswer.h"

namespace fs = std::filesystem;

namespace {

// Printed at 300 dpi, read back at 100 dpi; the block 3 cm from the sheet's
// left and 4 cm from its top edge.
constexpr int kDeviceDpi = 300, kReadDpi = 100;
constexpr double kLeft = 3, kTop = 4;
constexpr double kSheetWidth = 21, kSheetHeight = 29.7;

std::string Bytes(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrintTargetsTest : public ProgramProjectTest {
 public:
  using ProgramProjectTest::chooser_;
  using ProgramProjectTest::program_;
  using ProgramProjectTest::project_;
  using ProgramProjectTest::prompter_;

  void SetUp() override {
    ProgramProjectTest::SetUp();
    device_ = std::make_unique<QtPrintDevice>(documents().string());
    PrintToPdf(*device_, "", kDeviceDpi, QPageSize(QPageSize::A4));
    previousDevice_ = SetPrintDevice(device_.get());
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintPageBlockingMode = false;
    PrintSettings.PrintXScaleMode = PrintSettings.PrintYScaleMode = false;
    PrintSettings.PrintLeftBorder = kLeft;
    PrintSettings.PrintUpperBorder = kTop;
    PrintSettings.PrintXAxisLength = 10;
    PrintSettings.PrintYAxisLength = 6;
  }
  void TearDown() override {
    CloseCube3DForm();
    if (TVor3DAnalysis* w = Vor3DAnalysis()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetPrintDevice(previousDevice_);
    ProgramProjectTest::TearDown();
  }
  fs::path documents() const { return root_ / "Documents"; }
  fs::path chosenFolder() const { return root_ / "chosen"; }
  // The printer dialog's file: what the user typed there for the prints.
  fs::path Choose(const std::string& Name) {
    fs::create_directories(chosenFolder());
    const fs::path file = chosenFolder() / Name;
    PrintToPdf(*device_, file.string());
    return file;
  }
  // An earlier print in the chosen folder, to be kept as it is.
  fs::path Earlier(const std::string& Name) {
    fs::create_directories(chosenFolder());
    const fs::path file = chosenFolder() / Name;
    std::ofstream(file, std::ios::binary) << "an earlier print";
    return file;
  }
  static std::vector<std::string> PdfsIn(const fs::path& Folder) {
    std::vector<std::string> names;
    if (fs::exists(Folder))
      for (const auto& e : fs::directory_iterator(Folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Joined(const std::vector<std::string>& Names) {
    std::string s;
    for (const std::string& n : Names) s += "[" + n + "]";
    return s;
  }
  std::string Said() {
    std::string said;
    for (const auto& m : prompter_->shown) said += m.text + " | ";
    return said;
  }
  TDataAnalysis& Window() { return program_->DataAnalysisWindow(); }

  // ROHDATA/<Name>.DAT: a ramp down each trace, 0.5 m apart, 1 ns samples, as colours.
  fs::path WriteRamp(const std::string& Name, int Traces, int Samples = 60,
                     const std::string& DistanceCaption = "DISTANCE [m]") {
    const DisplaySettings shown = Plot;
    LineSpec line = HalfMetreLine(Traces, Samples, [](int, int s) { return float(20 * s - 600); });
    line.adjust = [DistanceCaption] {
      Plot.PlotMode = "Pointmode";
      Plot.XAxisCaption = DistanceCaption;
      Plot.YAxisCaption = "TIME [ns]";
    };
    const fs::path data = WriteRawLine(project_, Name, line);
    Plot = shown;
    return data;
  }
  // The 2D window's print, its print settings window given Choose and PRINT.
  void Print2D(const std::function<void(TVorlenPrint&)>& Choose = {}) {
    AnswerNextModalWindow([Choose](QWidget* modal) {
      auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
      if (!dialog) return false;
      dialog->FastPrint->setChecked(true);
      if (Choose) Choose(*dialog);
      dialog->PrintButton->click();
      return true;
    });
    Window().print1->trigger();
  }

  std::unique_ptr<QtPrintDevice> device_;
  PrintDevice* previousDevice_ = nullptr;
};

// The words of a page that read as numbers.
std::vector<double> NumbersOn(const PdfProbe& Page) {
  std::vector<double> numbers;
  for (const PdfWord& w : Page.Words) {
    char* end = nullptr;
    const double v = std::strtod(w.Text.c_str(), &end);
    if (!w.Text.empty() && *end == '\0') numbers.push_back(v);
  }
  return numbers;
}

double Cm(double Points) { return Points / 72 * 2.54; }

// "print several files" into the file typed in the printer dialog: each line
// is printed into a file of its own beside it, named after the line, an
// earlier file of such a name is kept, and the message names every file.
TEST_F(PrintTargetsTest, SeveralFilesEachGetAFileOfTheirOwnBesideTheChosenOne) {
  const fs::path a = WriteRamp("A", 20), b = WriteRamp("B", 20), c = WriteRamp("C", 20);
  OpenRawLine(a);
  const fs::path target = Choose("p2_several.pdf");
  const fs::path earlier = Earlier("p2_several_B.pdf");
  prompter_->clear();
  Print2D([&](TVorlenPrint& d) {
    d.PrintSeveralFiles->setChecked(true);
    chooser_->answers.push_back({a.string(), b.string(), c.string()});
  });

  const std::vector<std::string> expected = {"p2_several_A.pdf", "p2_several_B (2).pdf", "p2_several_B.pdf",
                                             "p2_several_C.pdf"};
  EXPECT_EQ(Joined(PdfsIn(chosenFolder())), Joined(expected)) << Said();
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(Bytes(earlier) == "an earlier print") << "the earlier print was replaced";
  const struct {
    const char* file;
    const char* line;
  } prints[] = {{"p2_several_A.pdf", "A.DAT"}, {"p2_several_B (2).pdf", "B.DAT"}, {"p2_several_C.pdf", "C.DAT"}};
  std::string message = "3 prints written:";
  for (const auto& p : prints) {
    SCOPED_TRACE(p.file);
    message += "\n" + (chosenFolder() / p.file).string();
    const PdfProbe page = ProbePdf(chosenFolder() / p.file, kReadDpi, 1, {});
    ASSERT_TRUE(page.Read) << page.Output;
    EXPECT_EQ(page.Pages, 1);
    EXPECT_NE(page.Word(p.line), nullptr) << "the page of " << p.line << ": " << page.Output;
  }
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said();
  EXPECT_EQ(prompter_->shown.front().text, message);
}

// The print commands that printed without asking: each shows the printer
// dialog first; cancelled there it writes nothing and leaves the earlier
// print where the dialog points, confirmed it prints its page there.
struct DialogRow {
  const char* command;
  // Sets the window up (once) and runs its print command (each time).
  std::function<void(PrintTargetsTest&)> open;
  std::function<void(PrintTargetsTest&)> print;
  std::vector<const char*> words;  // on the printed page
};
void PrintTo(const DialogRow& row, std::ostream* out) { *out << row.command; }

class PrintDialogOfEveryCommand : public PrintTargetsTest, public ::testing::WithParamInterface<DialogRow> {};

TEST_P(PrintDialogOfEveryCommand, ShowsThePrinterDialogAndPrintsOnlyWhatItConfirms) {
  const DialogRow& row = GetParam();
  row.open(*this);
  const fs::path target = Choose("p3_refl.pdf");
  std::ofstream(target, std::ios::binary) << "an earlier print";
  ScopedScriptedPrinterDialog printerDialog;
  printerDialog->Answers = {false, true};

  prompter_->clear();
  row.print(*this);
  ASSERT_EQ(printerDialog->PrintToFilePresets.size(), 1u) << "the print asks the printer dialog first";
  EXPECT_TRUE(Bytes(target) == "an earlier print") << "the earlier print was replaced";
  EXPECT_EQ(Joined(PdfsIn(chosenFolder())), "[p3_refl.pdf]");
  EXPECT_TRUE(prompter_->shown.empty()) << Said();

  row.print(*this);
  ASSERT_EQ(printerDialog->PrintToFilePresets.size(), 2u);
  EXPECT_EQ(Joined(PdfsIn(chosenFolder())), "[p3_refl.pdf]");
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said();
  EXPECT_EQ(prompter_->shown.front().text, "print written to " + target.string());
  const PdfProbe page = ProbePdf(target, kReadDpi, 1, {{"sheet", 0, 0, kSheetWidth, kSheetHeight}});
  ASSERT_TRUE(page.Read) << page.Output;
  EXPECT_EQ(page.Pages, 1);
  for (const char* word : row.words) EXPECT_NE(page.Word(word), nullptr) << word << ": " << page.Output;
  EXPECT_GT(page.InkPixels("sheet"), 0);
}

const DialogRow kDialogRows[] = {
    {"project table",
     [](PrintTargetsTest& t) {
       for (const char* name : {"ALPHA", "BETA"}) t.WriteRamp(name, 10, 20);
       t.program_->MainWindow().N2Ddataanalysis1->trigger();
     },
     [](PrintTargetsTest& t) {
       AnswerNextModalWindow([&t](QWidget* modal) {
         auto* table = dynamic_cast<TProjectFileHeadersForm*>(modal);
         if (!table) return false;
         table->Filepath->setCurrentIndex(table->Filepath->findText("rawdata"));
         t.chooser_->answers.push_back(
             {(t.project_.rawData() / "ALPHA.DAT").string(), (t.project_.rawData() / "BETA.DAT").string()});
         table->LoadData->click();
         table->PrintButton->click();
         table->close();
         return true;
       });
       t.program_->DataAnalysisWindow().ProjectFileHeaders1->trigger();
     },
     {"ALPHA.DAT", "BETA.DAT"}},
    {"point view",
     [](PrintTargetsTest& t) {
       const std::string cube = cubetest::WriteDippingReflectorCube(t.project_, "DIP3D", 20, 8);
       t.program_->MainWindow().N3Ddatainterpretation1->trigger();
       TVor3DAnalysis* w = Vor3DAnalysis();
       ASSERT_NE(w, nullptr);
       t.chooser_->answers.push_back({cube});
       QString caption;
       CloseNextModalWindow(caption);
       w->findChild<QAction*>("rohdata1")->trigger();
       w->N3Dcube1->trigger();
       ASSERT_NE(Cube3DForm(), nullptr);
       Cube3DForm()->LoadData->click();
     },
     [](PrintTargetsTest&) { Cube3DForm()->PrintButton->click(); },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Commands, PrintDialogOfEveryCommand, ::testing::ValuesIn(kDialogRows),
                         [](const ::testing::TestParamInfo<DialogRow>& info) { return ParamTestName(info.param.command); });

// The layer report sent to a printer port asks no printer dialog: it is a
// new file beside the one the dialog chose last, named after the port, and
// the earlier print there stays as it was.
TEST_F(PrintTargetsTest, AReportToAPrinterPortIsANewFileBesideTheChosenOne) {
  const fs::path line = WriteNanosecondLine("LINE", 20, 100, [](int, int) { return 0.0; });
  fs::create_directories(project_.root() / "ASCII");
  fs::create_directories(project_.root() / "LINEDATA");
  TDataAnalysis& w = OpenRawLine(line);
  w.LayerShow1->trigger();
  TPickList picks;
  picks.Header.GlobalCode = "top";
  picks.Header.LayerNumber = 1;
  picks.Header.MeanVelocity = 0.1f;
  picks.Header.PickDistanceUnit = "METER";
  picks.Header.PickTimeUnit = "ns";
  for (int x = 0; x <= 5; ++x) {
    TPickRecord r;
    r.Distance = x;
    r.Time = 20;
    r.Amplitude = 1;
    picks.Picks.push_back(r);
  }
  bool error = true;
  SavePickFile(int32_t(picks.Picks.size()), picks, error, "TOP");
  ASSERT_FALSE(error);
  w.CreateButton->click();
  TLayerShowForm* form = w.LayerShowForm;
  ASSERT_TRUE(form);
  chooser_->answers.push_back({(project_.root() / "LINEDATA" / "TOP.PCK").string()});
  form->PickFileChoice->click();
  form->StartPosEdit->setText("0");
  form->EndPosEdit->setText("5");
  form->IncrementEdit->setText("1");
  form->FileNameEdit->setText("show");
  form->StartButton->click();
  form->CloseButton->click();

  const fs::path earlier = Choose("p3_refl.pdf");
  std::ofstream(earlier, std::ios::binary) << "an earlier print";
  w.CreateLayerReport->click();
  form->FileNameEdit->setText("lpt1");
  prompter_->clear();
  form->StartButton->click();
  form->CloseButton->click();
  EXPECT_TRUE(Bytes(earlier) == "an earlier print") << "the earlier print was replaced";
  EXPECT_EQ(Joined(PdfsIn(chosenFolder())), "[LPT1.pdf][p3_refl.pdf]");
  const fs::path report = chosenFolder() / "LPT1.pdf";
  ASSERT_EQ(prompter_->shown.size(), 1u) << Said();
  EXPECT_EQ(prompter_->shown.front().text, "print written to " + report.string());
  const PdfProbe page = ProbePdf(report, kReadDpi, 1, {});
  ASSERT_TRUE(page.Read) << page.Output;
  EXPECT_EQ(page.Pages, 1);
  EXPECT_NE(page.Word("depths"), nullptr) << page.Output;
}

// Two lines side by side at the 10 cm x axis, together wider than the
// sheet: each page holds both panels, each with its whole name and its
// distances no further than its line runs, nothing cut at the paper's edge;
// the print preview counts the pages the print has.
TEST_F(PrintTargetsTest, LinesSideBySideShareThePage) {
  const fs::path one = WriteRamp("ONE", 41), two = WriteRamp("TWO", 41);  // 0 .. 20 m
  TDataAnalysis& w = OpenRawLine(one);
  chooser_->answers.push_back({two.string()});
  w.rohdata2->trigger();
  w.HorizontalSplit->click();
  ASSERT_TRUE(Plot.PlotShowSecondLine);
  ASSERT_TRUE(Plot.SplitHorizontal);
  prompter_->clear();
  QString previewPages;
  Print2D([&previewPages](TVorlenPrint& d) {
    AnswerNextModalWindow([&previewPages](QWidget* modal) {
      auto* preview = dynamic_cast<TPrintPreviewForm*>(modal);
      if (!preview) return false;
      previewPages = preview->PrintPageLabel->text();
      preview->reject();
      return true;
    });
    d.PreviewButton->click();
  });
  const fs::path pdf = documents() / "ONE.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << Joined(PdfsIn(documents())) << Said();
  const PdfProbe first = ProbePdf(pdf, kReadDpi, 1, {});
  ASSERT_TRUE(first.Read) << first.Output;
  EXPECT_GE(first.Pages, 2) << "two 10 cm panels and their labels are wider than the sheet";
  EXPECT_EQ(previewPages.toStdString(), "page (max." + std::to_string(first.Pages) + ")");
  // The distances stand between the block's top and the data.
  const double dataTop = kTop + PrintSettings.TotalPrintSizeY - PrintSettings.PrintYAxisLength;
  for (int p = 1; p <= first.Pages; ++p) {
    SCOPED_TRACE(p);
    const PdfProbe page = ProbePdf(pdf, kReadDpi, p, {{"edge", kSheetWidth - 0.3, 0, kSheetWidth, kSheetHeight}});
    ASSERT_TRUE(page.Read) << page.Output;
    for (const char* name : {"ONE.DAT", "TWO.DAT"}) {
      const PdfWord* word = page.Word(name);
      ASSERT_NE(word, nullptr) << name << ": " << page.Output;
      EXPECT_LT(Cm(word->X1), kSheetWidth - 0.3) << name;
    }
    EXPECT_EQ(page.InkPixels("edge"), 0) << "ink runs off the paper";
    int distances = 0;
    for (const PdfWord& word : page.Words) {
      char* end = nullptr;
      const double v = std::strtod(word.Text.c_str(), &end);
      if (word.Text.empty() || *end != '\0' || Cm(word.Y0) < kTop - 0.2 || Cm(word.Y1) > dataTop) continue;
      ++distances;
      EXPECT_LE(v, 20.5) << "a distance beyond the line's end";
    }
    EXPECT_GT(distances, 2);
  }
}

// The narrow last page of a page-blocked print, of one line and of two
// lines side by side: each file name and each distance axis's caption stand
// apart, each whole.
struct NarrowPageRow {
  const char* lines;
  bool sideBySide;
};
void PrintTo(const NarrowPageRow& row, std::ostream* out) { *out << row.lines; }

class NarrowLastPage : public PrintTargetsTest, public ::testing::WithParamInterface<NarrowPageRow> {};

TEST_P(NarrowLastPage, KeepsNamesAndCaptionsApart) {
  const NarrowPageRow& row = GetParam();
  TDataAnalysis& w = OpenRawLine(WriteRamp("LONGLINE01", 41));  // 0 .. 20 m
  std::vector<std::string> names = {"LONGLINE01.DAT"};
  if (row.sideBySide) {
    chooser_->answers.push_back({WriteRamp("LONGLINE02", 41).string()});
    w.rohdata2->trigger();
    w.HorizontalSplit->click();
    ASSERT_TRUE(Plot.PlotShowSecondLine);
    ASSERT_TRUE(Plot.SplitHorizontal);
    names.push_back("LONGLINE02.DAT");
    // Two 4 cm panels beside their labels fit the sheet.
    PrintSettings.PrintXAxisLength = 4;
  }
  PrintSettings.PrintPageBlockingMode = true;
  PrintSettings.PrintPageBlockingValue = 9.8f;
  prompter_->clear();
  Print2D();
  const fs::path pdf = documents() / "LONGLINE01.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << Joined(PdfsIn(documents())) << Said();
  const PdfProbe first = ProbePdf(pdf, kReadDpi, 1, {});
  ASSERT_EQ(first.Pages, 3) << first.Output;
  const auto apart = [](const PdfWord& a, const PdfWord& b) {
    return a.X1 <= b.X0 || b.X1 <= a.X0 || a.Y1 <= b.Y0 || b.Y1 <= a.Y0;
  };
  for (int p : {1, 3}) {
    SCOPED_TRACE(p);
    const PdfProbe page = ProbePdf(pdf, kReadDpi, p, {});
    ASSERT_TRUE(page.Read) << page.Output;
    std::vector<PdfWord> texts;
    for (const std::string& name : names) {
      const PdfWord* word = page.Word(name);
      ASSERT_NE(word, nullptr) << name << ": " << page.Output;
      texts.push_back(*word);
    }
    size_t captions = 0;
    for (const PdfWord& word : page.Words)
      if (word.Text == "DISTANCE") texts.push_back(word), ++captions;
    ASSERT_EQ(captions, names.size()) << page.Output;
    for (size_t a = 0; a < texts.size(); ++a)
      for (size_t b = a + 1; b < texts.size(); ++b)
        EXPECT_TRUE(apart(texts[a], texts[b])) << texts[a].Text << " and " << texts[b].Text << ": " << page.Output;
  }
}

const NarrowPageRow kNarrowPageRows[] = {{"one line", false}, {"two lines side by side", true}};

INSTANTIATE_TEST_SUITE_P(Lines, NarrowLastPage, ::testing::ValuesIn(kNarrowPageRows),
                         [](const ::testing::TestParamInfo<NarrowPageRow>& info) {
                           return ParamTestName(info.param.lines);
                         });

// Two lines side by side, page-blocked, in a frame: on every page, down to a
// last page of a trace or two, each file name and each distance caption
// stands clear of the others and over its own panel, between the frame's
// edge and its divider, and no two distance numbers touch. A block set so
// far right that the sheet has no room beside the last page's plots
// shortens the names there rather than push them out of their panels.
struct SideBySideRow {
  const char* lastPage;
  float perPage;  // of the 20 m lines, so that the third page holds the rest
  float left = kLeft;  // the block's left border, cm
};
void PrintTo(const SideBySideRow& row, std::ostream* out) { *out << row.lastPage; }

class SideBySidePages : public PrintTargetsTest, public ::testing::WithParamInterface<SideBySideRow> {};

TEST_P(SideBySidePages, KeepEachNameAndCaptionOverItsOwnPanel) {
  const SideBySideRow& row = GetParam();
  const std::string caption = "DISTANCE [METER]";
  TDataAnalysis& w = OpenRawLine(WriteRamp("LONGLINE01", 41, 60, caption));  // 0 .. 20 m
  chooser_->answers.push_back({WriteRamp("LONGLINE02", 41, 60, caption).string()});
  w.rohdata2->trigger();
  w.HorizontalSplit->click();
  ASSERT_TRUE(Plot.PlotShowSecondLine);
  ASSERT_TRUE(Plot.SplitHorizontal);
  PrintSettings.PrintXAxisLength = 4;
  PrintSettings.PrintLeftBorder = row.left;
  PrintSettings.PrintPageBlockingMode = true;
  PrintSettings.PrintPageBlockingValue = row.perPage;
  prompter_->clear();
  Print2D([](TVorlenPrint& d) {
    if (!d.PrintFrame->isChecked()) d.PrintFrame->click();
  });
  const fs::path pdf = documents() / "LONGLINE01.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << Joined(PdfsIn(documents())) << Said();
  ASSERT_TRUE(PrintSettings.PrintWithFrame);

  // The frame's upright lines cross the band below its top edge whole; the
  // texts there are lower than the band.
  constexpr int kDpi = 300;
  const double pixel = 2.54 / kDpi, from = row.left - 0.5, to = kSheetWidth - 0.3;
  std::vector<PdfBox> columns;
  for (int i = 0; from + i * pixel < to; ++i)
    columns.emplace_back("c" + std::to_string(i), from + i * pixel, kTop + 0.05, from + (i + 1) * pixel, kTop + 0.8);
  const auto apart = [](const PdfWord& a, const PdfWord& b) {
    return a.X1 <= b.X0 || b.X1 <= a.X0 || a.Y1 <= b.Y0 || b.Y1 <= a.Y0;
  };
  // The first page of a block set far right does not fit the sheet.
  for (int p : row.left == kLeft ? std::vector<int>{1, 3} : std::vector<int>{3}) {
    SCOPED_TRACE(p);
    const PdfProbe page = ProbePdf(pdf, kDpi, p, columns);
    ASSERT_TRUE(page.Read) << page.Output;
    ASSERT_EQ(page.Pages, 3);
    // The frame's left edge, the divider and the right edge, in cm.
    std::vector<double> edges;
    for (size_t i = 0; i < columns.size(); ++i) {
      const double at = from + (double(i) + 0.5) * pixel;
      if (page.Ink(columns[i].Name) < 0.95) continue;
      if (!edges.empty() && at - edges.back() < 3 * pixel) continue;
      edges.push_back(at);
    }
    ASSERT_EQ(edges.size(), 3u) << testing::PrintToString(edges);
    // Each panel's name and caption ("DISTANCE" and the "[METER]" after it).
    // A name shortened to the room in its panel ends in an ellipsis.
    const std::string ellipsis = "\xE2\x80\xA6";
    std::vector<PdfWord> shortened;
    for (const PdfWord& word : page.Words)
      if (word.Text.size() > ellipsis.size() && word.Text.ends_with(ellipsis) &&
          std::string("LONGLINE0").starts_with(word.Text.substr(0, word.Text.size() - ellipsis.size())))
        shortened.push_back(word);
    std::sort(shortened.begin(), shortened.end(), [](const PdfWord& a, const PdfWord& b) { return a.X0 < b.X0; });
    std::vector<PdfWord> texts;
    for (const char* name : {"LONGLINE01.DAT", "LONGLINE02.DAT"}) {
      const PdfWord* word = page.Word(name);
      if (!word && texts.size() < shortened.size()) word = &shortened[texts.size()];
      ASSERT_NE(word, nullptr) << name << ": " << page.Output;
      texts.push_back(*word);
    }
    for (const PdfWord& word : page.Words) {
      if (word.Text != "DISTANCE") continue;
      const PdfWord* unit = nullptr;
      for (const PdfWord& next : page.Words)
        if (next.Text == "[METER]" && std::fabs(next.Y0 - word.Y0) < 1 && next.X0 >= word.X1 &&
            (!unit || next.X0 < unit->X0))
          unit = &next;
      ASSERT_NE(unit, nullptr) << page.Output;
      texts.push_back(PdfWord{word.X0, std::min(word.Y0, unit->Y0), unit->X1, std::max(word.Y1, unit->Y1), caption});
    }
    ASSERT_EQ(texts.size(), 4u) << page.Output;
    for (size_t a = 0; a < texts.size(); ++a)
      for (size_t b = a + 1; b < texts.size(); ++b)
        EXPECT_TRUE(apart(texts[a], texts[b])) << texts[a].Text << " and " << texts[b].Text << ": " << page.Output;
    // Names and captions in the order of their panels: the first of each over the first panel.
    std::sort(texts.begin() + 2, texts.end(), [](const PdfWord& a, const PdfWord& b) { return a.X0 < b.X0; });
    for (size_t k = 0; k < 4; ++k) {
      const size_t panel = k % 2;
      SCOPED_TRACE(texts[k].Text + " of panel " + std::to_string(panel + 1));
      EXPECT_GT(Cm(texts[k].X0), edges[panel]);
      EXPECT_LT(Cm(texts[k].X1), edges[panel + 1]);
    }
    // The distance numbers stand between the block's top and the data; two
    // that touch read as one ("1920.0").
    const double dataTop = kTop + PrintSettings.TotalPrintSizeY - PrintSettings.PrintYAxisLength;
    std::vector<PdfWord> numbers;
    for (const PdfWord& word : page.Words) {
      char* end = nullptr;
      const double v = std::strtod(word.Text.c_str(), &end);
      if (word.Text.empty() || *end != '\0' || Cm(word.Y0) < kTop - 0.2 || Cm(word.Y1) > dataTop) continue;
      EXPECT_LE(v, 20.5) << word.Text << ": " << page.Output;
      numbers.push_back(word);
    }
    EXPECT_GE(numbers.size(), 2u) << page.Output;
    for (size_t a = 0; a < numbers.size(); ++a)
      for (size_t b = a + 1; b < numbers.size(); ++b)
        EXPECT_TRUE(numbers[a].X1 < numbers[b].X0 || numbers[b].X1 < numbers[a].X0 ||
                    numbers[a].Y1 <= numbers[b].Y0 || numbers[b].Y1 <= numbers[a].Y0)
            << numbers[a].Text << " and " << numbers[b].Text << ": " << page.Output;
  }
}

// 5.78 m down to 0.02 m of line on the last page.
const SideBySideRow kSideBySideRows[] = {{"a last page of 0.78 m", 9.61f},
                                         {"a last page of 5.78 m", 7.11f},
                                         {"a last page of 0.28 m", 9.86f},
                                         {"a last page of 0.02 m", 9.99f},
                                         {"a last page of 0.78 m far right", 9.61f, 12},
                                         {"a last page of 0.28 m far right", 9.86f, 12},
                                         {"a last page of 0.02 m far right", 9.99f, 12}};

INSTANTIATE_TEST_SUITE_P(LastPages, SideBySidePages, ::testing::ValuesIn(kSideBySideRows),
                         [](const ::testing::TestParamInfo<SideBySideRow>& info) {
                           return ParamTestName(info.param.lastPage);
                         });

// A print's file: a new PDF gets the mode the umask gives every new file,
// and an earlier PDF the print replaces keeps its own, whatever the umask
// (a file the user made private stays private).
TEST_F(PrintTargetsTest, APdfKeepsTheModeOfTheFileItReplacesAndANewOneTakesTheUmasks) {
  OpenRawLine(WriteRamp("ONE", 20));
  struct Umask {
    explicit Umask(mode_t m) : before(::umask(m)) {}
    ~Umask() { ::umask(before); }
    mode_t before;
  };
  const auto mode = [](const fs::path& f) {
    struct stat st {};
    return ::stat(f.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
  };
  struct Row {
    const char* what;
    const char* chosen;  // the printer dialog's file; none: the document's own name
    int before;          // the earlier file's mode; -1: no earlier file
    mode_t umask;
    int expected;
  };
  const Row rows[] = {
      {"new document", nullptr, -1, 027, 0640},
      {"new file chosen", "fresh.pdf", -1, 022, 0644},
      {"private earlier print", "private.pdf", 0600, 022, 0600},
      {"shared earlier print, strict umask", "shared.pdf", 0664, 077, 0664},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::path target = documents() / "ONE.pdf";
    if (row.chosen) target = Choose(row.chosen);
    if (row.before >= 0) {
      std::ofstream(target, std::ios::binary) << "an earlier print";
      fs::permissions(target, fs::perms(row.before));
    }
    {
      Umask umask(row.umask);
      prompter_->clear();
      Print2D();
    }
    ASSERT_TRUE(fs::exists(target)) << Joined(PdfsIn(target.parent_path())) << Said();
    EXPECT_EQ(Bytes(target).substr(0, 5), "%PDF-") << Said();
    EXPECT_EQ(mode(target), row.expected) << std::oct << mode(target);
  }
}

// A print onto a name that is a symbolic link (a relative one, and one that
// leads to another link) writes the file at the end of the links and keeps
// every link as it was.
TEST_F(PrintTargetsTest, APrintOntoALinkWritesTheFileItLeadsToAndKeepsTheLink) {
  OpenRawLine(WriteRamp("ONE", 20));
  const fs::path elsewhere = root_ / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path target = elsewhere / "kept.pdf";
  std::ofstream(target, std::ios::binary) << "an earlier print";
  const fs::path chosen = Choose("linked.pdf");
  const fs::path middle = elsewhere / "middle.pdf";
  fs::create_symlink("kept.pdf", middle);
  fs::create_symlink(fs::path("..") / "elsewhere" / "middle.pdf", chosen);
  prompter_->clear();
  Print2D();
  EXPECT_EQ(Bytes(target).substr(0, 5), "%PDF-") << Said();
  ASSERT_TRUE(fs::is_symlink(chosen));
  EXPECT_EQ(fs::read_symlink(chosen), fs::path("..") / "elsewhere" / "middle.pdf");
  ASSERT_TRUE(fs::is_symlink(middle));
  EXPECT_EQ(fs::read_symlink(middle), fs::path("kept.pdf"));
  EXPECT_EQ(Joined(PdfsIn(chosenFolder())), "[linked.pdf]") << "no scratch file is left";
  EXPECT_EQ(Joined(PdfsIn(elsewhere)), "[kept.pdf][middle.pdf]");
  EXPECT_TRUE(prompter_->sawText("print written to " + chosen.string())) << Said();
}

// A colour raster printed as rectangles: the status window's bar steps
// through the colours while they are printed, up to its end.
TEST_F(PrintTargetsTest, TheBarStepsWhileTheRectanglesArePrinted) {
  OpenRawLine(WriteRamp("ONE", 41));
  ScopedRecordingProgress progress;
  std::vector<int> positions;
  progress->atPoint = [&](int) {
    if (progress->maximum == 256) positions.push_back(progress->position);
  };
  prompter_->clear();
  Print2D([](TVorlenPrint& d) { d.FastPrint->setChecked(false); });
  ASSERT_TRUE(fs::exists(documents() / "ONE.pdf")) << Said();
  ASSERT_GE(positions.size(), 16u);
  EXPECT_GT(positions.front(), 0);
  for (size_t i = 1; i < positions.size(); ++i) EXPECT_GT(positions[i], positions[i - 1]) << i;
  EXPECT_EQ(positions.back(), 256);
}

// The VSP print of the CMP velocity window: the direct arrival of the model
// runs past the gather's last time on the deeper receivers; on paper, as on
// the screen, it ends at the gather's edge instead of running on over the page.
TEST_F(PrintTargetsTest, TheVspCurveEndsAtTheGathersEdge) {
  // Receivers 0 .. 9.2 m down, times 2 .. 61.5 ns: at 0.1 m/ns the direct
  // arrival leaves the gather at 6 m.
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 24;
  o.sampleCount = 120;
  o.distanceIncrement = 0.4;
  o.sample = [](int, int i) { return float(i % 20 - 10); };
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "ns";
  Profile.VelocityUnit = "m/ns";
  Profile.TimeIncrement = 0.5f;
  Profile.TraceIncrement = 0.4f;
  Profile.StartTime = 2;
  const fs::path gather = project_.WriteRawTraces("VSP", o);
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(gather.string());
  WriteParameterFile(false);
  program_->MainWindow().CMPvelocityanalysis1->trigger();
  TVorNmoForm* w = VorNmoForm();
  ASSERT_NE(w, nullptr);
  w->resize(1200, 700);
  chooser_->answers.push_back({gather.string()});
  w->rohdata1->trigger();
  w->ReflectionTypeGroupBox->Item(2)->click();
  w->ResetModel->click();
  PrintSettings.PrintXAxisLength = 8;
  prompter_->clear();
  PressPrintInNextPrintWindow();
  w->print1->trigger();
  delete w;
  const fs::path pdf = documents() / "VSP.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << Joined(PdfsIn(documents())) << Said();
  // The gather's last time, 61.5 ns, lies 1.5 ns of its 8 cm for 59.5 ns right of the number 60.
  const PdfProbe numbers = ProbePdf(pdf, kReadDpi, 1, {});
  ASSERT_TRUE(numbers.Read) << numbers.Output;
  const PdfWord* sixty = numbers.Word("60");
  ASSERT_NE(sixty, nullptr) << numbers.Output;
  const double edge = Cm((sixty->X0 + sixty->X1) / 2) + 1.5 * 8 / 59.5;
  // Read at the printer's resolution, where the thin curve keeps its colour,
  // over the 6 cm of the gather's depths below the numbers and 3 cm each side of its edge.
  const double top = Cm(sixty->Y1), bottom = top + 7;
  const PdfProbe page = ProbePdf(pdf, kDeviceDpi, 1,
                                 {{"beside", edge + 0.15, top, edge + 3, bottom, "ff0000"},
                                  {"gather", edge - 3, top, edge + 0.15, bottom, "ff0000"}});
  EXPECT_EQ(page.InkPixels("beside"), 0) << "the curve runs on beyond the gather";
  const PdfBoxInk curve = page.Box("gather");
  EXPECT_GT(curve.Ink, 20);
  EXPECT_GT(curve.X1, edge - 0.2) << "the curve reaches the gather's edge";
}

// The 3D window's picture of three by two windows at 10 x 6 cm axes is
// wider than the sheet: it is printed whole on it, smaller, and the question
// before the print says the size printed.
TEST_F(PrintTargetsTest, The3DWindowsPictureIsPrintedWholeOnThePage) {
  TVor3DAnalysis* w = Open3DWithCube();
  ASSERT_NE(w, nullptr);
  w->SpeedButton4->click();
  ASSERT_TRUE(Volume3D.Display3DWindows);
  // Six x-cuts in the windows.
  w->ScrollEndEdit->clear();
  QTest::keyClicks(w->ScrollEndEdit, "2.5");
  w->WindowCombinations->setCurrentIndex(w->WindowCombinations->findText("3/2"));
  w->PlotButton->click();
  ASSERT_EQ(Window3D.WindowColumns, 3);
  prompter_->clear();
  prompter_->answers.push_back(PromptAnswer::Yes);
  PressPrintInNextPrintWindow();
  w->print1->trigger();
  const fs::path pdf = documents() / "DIP3D.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << Joined(PdfsIn(documents())) << Said();
  ASSERT_FALSE(prompter_->shown.empty());
  const std::string question = prompter_->shown.front().text;
  ASSERT_EQ(question.rfind("total size: x: ", 0), 0u) << question;
  const double x = std::strtod(question.c_str() + 15, nullptr);
  EXPECT_LT(x, kSheetWidth - kLeft) << question;
  const PdfProbe page = ProbePdf(pdf, kReadDpi, 1,
                                 {{"sheet", 0, 0, kSheetWidth, kSheetHeight}, {"edge", kSheetWidth - 0.3, 0, kSheetWidth, kSheetHeight}});
  ASSERT_TRUE(page.Read) << page.Output;
  EXPECT_EQ(page.InkPixels("edge"), 0) << "the picture runs off the paper";
  const PdfBoxInk ink = page.Box("sheet");
  EXPECT_NEAR(ink.X0, kLeft, 0.2);
  EXPECT_GE(ink.X1 - ink.X0, x - 0.3) << "the picture as wide as the question said";
}

// The 3D window's cut printed from the preview of one page: the box drawn
// on the sheet there, its text shown by "plot", is on the printed page.
TEST_F(PrintTargetsTest, ABoxDrawnInThePreviewOfA3DCutIsPrinted) {
  TVor3DAnalysis* w = Open3DWithCube();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Volume3D.Display3DScroll);
  std::string pages;
  AnswerNextModalWindow([&pages](QWidget* modal) {
    auto* dialog = dynamic_cast<TVorlenPrint*>(modal);
    if (!dialog) return false;
    AnswerNextModalWindow([&pages](QWidget* modal) {
      auto* preview = dynamic_cast<TPrintPreviewForm*>(modal);
      if (!preview) return false;
      pages = preview->PrintPageLabel->text().toStdString();
      const double scale = preview->Page().Scale;
      const QPoint from = PreviewPointOfCm(3, 20, scale), to = PreviewPointOfCm(12, 23, scale);
      QTest::mousePress(preview->Image1, Qt::LeftButton, {}, from);
      QTest::mouseMove(preview->Image1, to);
      QTest::mouseRelease(preview->Image1, Qt::LeftButton, {}, to);
      preview->TextEdit[0]->setText("BOXTEXT");
      preview->PlotButton->click();
      preview->PrintButton->click();
      return true;
    });
    dialog->PreviewButton->click();
    return true;
  });
  w->print1->trigger();
  ASSERT_EQ(pages, "page (max.1)");
  const std::vector<std::string> printed = PdfsIn(documents());
  ASSERT_EQ(printed.size(), 1u) << Joined(printed) << Said();
  const PdfProbe page = ProbePdf(documents() / printed.front(), kReadDpi, 1, {});
  ASSERT_TRUE(page.Read) << page.Output;
  const PdfWord* word = page.Word("BOXTEXT");
  ASSERT_NE(word, nullptr) << page.Output;
  EXPECT_NEAR(Cm(word->Y0), 20, 1.0);
}

}  // namespace
