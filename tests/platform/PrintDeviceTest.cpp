// The page device on the PDF path (no system printer exists here): where a
// print goes, what the set-up changes on paper, and that a print that fails
// says why and publishes no half file.
#include <gtest/gtest.h>

#include <QPageSize>
#include <QPainter>
#include <filesystem>
#include <fstream>

#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "support/PdfProbe.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"
#include "support/PdfPrinter.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own, so that listing a folder shows exactly what the test
// and the device put there, scratch files included.
class PrintDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    root_ = UniqueTempPath("vorlen-print-device");
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  // Only names the folder. The device has to create it when a print goes there, and a failed print
  // must not leave it behind.
  fs::path documents() const { return root_ / "Documents"; }

  // One page with a black square 2 cm from the printable area's corner,
  // printed by a print command whose printer dialog confirmed the set-up.
  static bool PrintSquare(PrintDevice& device) {
    // Takes the message that the command gives about the files it wrote. It is declared before the
    // command, so it is destroyed after it and is still in place when the command ends.
    ScopedScriptedPrompter quiet;
    const PrintCommandReport command;
    // Has to come before BeginDoc: without the confirmation the print would go to a new file
    // beside the chosen one.
    device.PrinterDialogConfirmed();
    return PrintSquarePage(device);
  }
  // Leaves the command and the confirmation to the caller, so that a test can print several
  // documents within one command. False means that the document could not be begun or finished,
  // and the device then holds the reason.
  static bool PrintSquarePage(PrintDevice& device) {
    if (!device.BeginDoc()) return false;
    const TPrinterCaps c = device.Caps();
    // Dots per centimetre: at 100 dpi this is about 39.4, so the square runs from about dot 79 to
    // dot 157. The horizontal resolution serves for both directions.
    const double ppcm = c.DotsPerInchX / 2.54;
    device.Canvas()->fillRect(QRectF(2 * ppcm, 2 * ppcm, 2 * ppcm, 2 * ppcm), Qt::black);
    return device.EndDoc();
  }
  // The files of a folder (scratch files included).
  static std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // Iterating over a missing folder would throw; here it counts as empty.
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A folder is listed in no particular order, so the names are sorted to be comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(PrintDeviceTest, PdfGoesToTheChosenFileOrIsNamedAfterThePrintInTheDocumentsFolder) {
  // Characters that could lead out of the folder do not survive in a name: in "../a/b:c" the
  // leading dots go and both slashes and the colon become "_", which gives "_a_b_c.pdf" inside the
  // documents folder. A chosen file takes precedence over the document name.
  struct Case {
    const char* what;
    std::string chosenFile, documentName;
    fs::path expected;
  } cases[] = {
      {"no file chosen", "", "LINE_07", documents() / "LINE_07.pdf"},
      {"a name with separators and dots", "", "../a/b:c", documents() / "_a_b_c.pdf"},
      {"no name", "", "", documents() / "vorlenw output.pdf"},
      {"a chosen file", (root_ / "out" / "chosen.pdf").string(), "LINE_07", root_ / "out" / "chosen.pdf"},
  };
  // The folder of a chosen file must exist beforehand, or the print is refused; the documents
  // folder is left for the device to make.
  fs::create_directories(root_ / "out");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QtPrintDevice device(documents().string());
    PrintToPdf(device, c.chosenFile, 100);
    device.SetDocumentName(c.documentName);
    EXPECT_EQ(device.OutputFileName(), c.expected.string());
    ASSERT_TRUE(PrintSquare(device)) << device.FailureReason();
    // The probed box from 2.6 to 3.6 lies well inside the square drawn from 2 to 4 cm, which
    // leaves room for the offset between the printable area and the edge of the page.
    const PdfProbe pdf = ProbePdf(c.expected, 50, 1, {{"square", 2.6, 2.6, 3.6, 3.6}});
    ASSERT_TRUE(pdf.Read) << pdf.Output;
    EXPECT_EQ(pdf.Pages, 1);
    EXPECT_GT(pdf.Ink("square"), 0.9);
    // Only the finished file is left: the scratch it was written to is gone.
    EXPECT_EQ(FilesIn(c.expected.parent_path()), std::vector<std::string>{c.expected.filename().string()})
        << "in " << c.expected.parent_path();
    // Three of the cases share the documents folder, so a file left here would show up in the next
    // listing.
    fs::remove(c.expected);
  }
}

TEST_F(PrintDeviceTest, SetupGivesPaperOrientationAndResolution) {
  struct Case {
    QPageSize::PageSizeId paper;
    bool landscape;
    int dpi;
    int widthPt, heightPt;
  } cases[] = {
      {QPageSize::A4, false, 150, 595, 842},
      {QPageSize::A4, true, 300, 842, 595},
      {QPageSize::A5, true, 100, 595, 420},
      {QPageSize::Letter, false, 600, 612, 792},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QPageSize(c.paper).name().toStdString() + (c.landscape ? " landscape" : " portrait"));
    QtPrintDevice device(documents().string());
    TPrinterSetup setup;
    // One file serves all cases: a confirmed print replaces the chosen file, so each probe sees
    // the page just printed.
    setup.OutputFile = (root_ / "page.pdf").string();
    setup.PaperSize = QPageSize(c.paper);
    setup.Resolution = c.dpi;
    device.SetSetup(setup);
    // QPageSize describes the upright sheet, so turning it is a separate call: A5, 420 by 595
    // points, then measures 595 by 420.
    device.SetLandscape(c.landscape);
    const TPrinterCaps caps = device.Caps();
    EXPECT_EQ(caps.DotsPerInchX, c.dpi);
    // Points are 1/72 inch, so A4 at 150 dpi is 595 / 72 x 150, about 1240 dots wide. The
    // tolerance of 2 covers the rounding to whole points and dots.
    EXPECT_NEAR(caps.PhysicalWidth, c.widthPt / 72.0 * c.dpi, 2);
    EXPECT_NEAR(caps.PhysicalHeight, c.heightPt / 72.0 * c.dpi, 2);
    ASSERT_TRUE(PrintSquare(device)) << device.FailureReason();
    const PdfProbe pdf = ProbePdf(root_ / "page.pdf", 50, 1, {});
    // The page size in the file is in points and must not change with the resolution.
    EXPECT_EQ(pdf.WidthPt, c.widthPt);
    EXPECT_EQ(pdf.HeightPt, c.heightPt);
  }
}

TEST_F(PrintDeviceTest, FailingPrintsSayWhyAndLeaveNoFile) {
  const fs::path kept = root_ / "kept.pdf";
  std::ofstream(kept) << "an earlier print";
  // A folder that bears the name of a PDF, so the output name is taken by something that cannot be
  // written as a file.
  fs::create_directories(root_ / "folder.pdf");
  struct Case {
    const char* what;
    std::string printer, file;
    bool abortAfterBegin;
    std::string reason;
  } cases[] = {
      {"folder missing", "", (root_ / "missing" / "x.pdf").string(), false,
       "file not writable: " + (root_ / "missing" / "x.pdf").string()},
      {"name of a folder", "", (root_ / "folder.pdf").string(), false,
       "file not writable: " + (root_ / "folder.pdf").string()},
      {"printer gone", "no such printer", "", false, "printer not found: no such printer"},
      {"aborted half-way", "", kept.string(), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QtPrintDevice device(documents().string());
    TPrinterSetup setup;
    setup.PrinterName = c.printer;
    setup.OutputFile = c.file;
    device.SetSetup(setup);
    if (c.abortAfterBegin) {
      // The abort case drives the device itself, because PrintSquare would go on to finish the
      // document. Its reason is not checked.
      ASSERT_TRUE(device.BeginDoc());
      device.Canvas()->fillRect(QRect(0, 0, 100, 100), Qt::black);
      device.AbortDoc();
    } else {
      const bool printed = PrintSquare(device);
      EXPECT_FALSE(printed);
      EXPECT_EQ(device.FailureReason(), c.reason);
      EXPECT_EQ(PrinterDeviceErrorText(device), "error in printer device - " + c.reason);
    }
    EXPECT_FALSE(device.Printing());
    // The earlier file is as it was, and no scratch file is left anywhere.
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier print");
    // Sorted names of the two things made above; a scratch file or a half-written page would add a
    // third.
    EXPECT_EQ(FilesIn(root_), (std::vector<std::string>{"folder.pdf", "kept.pdf"}));
    // With the missing printer no file is chosen either, so this also shows that the print was not
    // diverted to a PDF in the documents folder.
    EXPECT_FALSE(fs::exists(documents()));
    // The same device prints once the set-up is mended.
    PrintToPdf(device, (root_ / "mended.pdf").string());
    ASSERT_TRUE(PrintSquare(device)) << device.FailureReason();
    EXPECT_TRUE(fs::exists(root_ / "mended.pdf"));
    // Removed so that the next case again finds exactly two entries.
    fs::remove(root_ / "mended.pdf");
  }
}

// A document the printer dialog did not confirm, and each of a command
// that prints several, gets a file of its own beside the chosen one, named
// after it, under a name no file has; the chosen file and earlier prints
// stay as they were, and the command names what it wrote.
TEST_F(PrintDeviceTest, FilesNobodyConfirmedAreNewFilesBesideTheChosenOne) {
  const fs::path out = root_ / "out", chosen = out / "chosen.pdf";
  // "earlier" lists the files present before the command and "written" the ones it makes, in print
  // order. Unconfirmed prints take the document's name alone; several confirmed ones put the
  // chosen name in front. A taken name is counted up from 2: with REPORT.pdf and REPORT (2).pdf
  // present, the next is REPORT (3).pdf, and the second "A" becomes chosen_A (2).pdf.
  struct Case {
    const char* what;
    bool confirmed, several;
    std::vector<std::string> documents, earlier, written;
  } cases[] = {
      {"not confirmed", false, false, {"REPORT"}, {"chosen.pdf"}, {"REPORT.pdf"}},
      {"not confirmed, its name taken", false, false, {"REPORT"}, {"REPORT.pdf", "REPORT (2).pdf"},
       {"REPORT (3).pdf"}},
      {"several, confirmed", true, true, {"A", "B", "A"}, {"chosen.pdf", "chosen_B.pdf"},
       {"chosen_A.pdf", "chosen_B (2).pdf", "chosen_A (2).pdf"}},
      {"confirmed", true, false, {"LINE"}, {"chosen.pdf"}, {"chosen.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out);
    fs::create_directories(out);
    for (const std::string& e : c.earlier) std::ofstream(out / e) << "an earlier print";
    QtPrintDevice device(documents().string());
    PrintToPdf(device, chosen.string(), 100);
    ScopedScriptedPrompter prompter;
    {
      // The inner block ends the command before the checks, since the message about the written
      // files is expected by then, while the prompter outside it keeps what was shown.
      const PrintCommandReport command;
      // Told before the first print, because that one's name already depends on it: chosen_A.pdf
      // instead of chosen.pdf.
      if (c.several) command.SeveralDocuments();
      if (c.confirmed) device.PrinterDialogConfirmed();
      for (const std::string& d : c.documents) {
        device.SetDocumentName(d);
        ASSERT_TRUE(PrintSquarePage(device)) << device.FailureReason();
      }
    }
    std::vector<std::string> all = c.earlier, message;
    for (const std::string& w : c.written) {
      // A confirmed print overwrites chosen.pdf, which is then in both lists but only once on
      // disk.
      if (std::find(all.begin(), all.end(), w) == all.end()) all.push_back(w);
      message.push_back((out / w).string());
      const PdfProbe pdf = ProbePdf(out / w, 50, 1, {{"square", 2.6, 2.6, 3.6, 3.6}});
      ASSERT_TRUE(pdf.Read) << w << ": " << pdf.Output;
      EXPECT_GT(pdf.Ink("square"), 0.9) << w;
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(FilesIn(out), all);
    for (const std::string& e : c.earlier) {
      // The one earlier file that may change: the chosen file of a single confirmed print.
      if (c.confirmed && !c.several && e == "chosen.pdf") continue;
      std::ifstream in(out / e);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier print") << e;
    }
    // One file is named in the sentence itself; several are counted first and then listed one to a
    // line, in the order they were printed.
    std::string said = message.size() == 1 ? "print written to " + message[0]
                                            : std::to_string(message.size()) + " prints written:";
    if (message.size() > 1)
      for (const std::string& m : message) said += "\n" + m;
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown.front().text, said);
  }
}

TEST(RecordingPrintDevice, PagesHaveThePrintersResolution) {
  TestApplication();
  TPrinterCaps caps;
  caps.DotsPerInchX = caps.DotsPerInchY = 300;
  caps.HorzRes = 2400;
  caps.VertRes = 3400;
  RecordingPrintDevice device(caps);
  ASSERT_TRUE(device.BeginDoc());
  QPainter& p = *device.Canvas();
  // The size is in points, so the painter must know the page's 300 dpi: 12 points are then 50
  // pixels, where a usual screen's 96 dpi would give 16.
  p.setFont(QFont("DejaVu Sans", 12));
  p.drawText(QPoint(100, 200), "HHHH");
  ASSERT_TRUE(device.EndDoc());
  // A 12-point capital is about 0.7 x 12 / 72 inch high on paper: 35 pixels at 300 dpi.
  const QImage& page = device.Pages().front();
  // Start values that any dark pixel replaces. If nothing was drawn, the height comes out far
  // below zero and the check fails.
  int top = page.height(), bottom = -1;
  for (int y = 0; y < 300; ++y)
    for (int x = 90; x < 400; ++x)
      if (qGray(page.pixel(x, y)) < 128) top = std::min(top, y), bottom = std::max(bottom, y);
  // "H" stands on the baseline without reaching below it, so the dark rows measure the height of a
  // capital: 0.73 x 50, about 36 pixels, give or take 5.
  EXPECT_NEAR(bottom - top + 1, 0.73 * 12 / 72 * 300, 5);
}

}  // namespace
