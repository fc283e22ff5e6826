// PRINT in the print settings window of the program's 2D window: the
// printer dialog comes first, and only what it confirms is printed. The
// system's dialog offers the PDF file where no printer is set up, and the
// file and copies chosen there are the ones the print takes.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <memory>

#include "ModalCloser.h"
#include "PrintWindowAnswer.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "output/PrintTestSupport.h"
#include "output/VorlenPrint.h"
#include "platform/PrintDevice.h"
#include "platform/PrinterDialog.h"
#include "platform/QtPrinterDialog.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/RawLineFixture.h"
#include "state/PrintSettings.h"
#include "support/PdfPrinter.h"

namespace fs = std::filesystem;

namespace {

class PrinterDialogInProgram : public ProgramProjectTest {
 protected:
  void SetUp() override {
    ProgramProjectTest::SetUp();
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintLeftBorder = 2;
    PrintSettings.PrintUpperBorder = 2;
    PrintSettings.PrintXAxisLength = 10;
    PrintSettings.PrintYAxisLength = 8;
  }
  void TearDown() override {
    SetPrintDevice(previousDevice_);
    ProgramProjectTest::TearDown();
  }
  void Install(PrintDevice& Device) { previousDevice_ = SetPrintDevice(&Device); }

  // The 2D window from the main window's menu with a small line loaded.
  TDataAnalysis& WindowWithLine() {
    const fs::path line = WriteRawLine(project_, "LINE", HalfMetreLine(20, 64, [](int t, int s) {
                                         return float((t * 37 + s * 11) % 200 - 100);
                                       }));
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({line.string()});
    TDataAnalysis& w = program_->DataAnalysisWindow();
    w.rohdata1->trigger();
    prompter_->clear();
    return w;
  }
  // The print command of the 2D window, its print settings window answered
  // with PRINT.
  static void PrintWithPrint(TDataAnalysis& Window) {
    PressPrintInNextPrintWindow();
    Window.print1->trigger();
  }

  PrintDevice* previousDevice_ = nullptr;
};

// A cancelled printer dialog prints nothing; a confirmed one prints the page.
TEST_F(PrinterDialogInProgram, PrintShowsThePrinterDialogAndPrintsOnlyWhatItConfirms) {
  RecordingPrintDevice device(vtest::A4At254());
  Install(device);
  TDataAnalysis& w = WindowWithLine();
  ScopedScriptedPrinterDialog printerDialog;
  printerDialog->Answers = {false, true};

  PrintWithPrint(w);
  ASSERT_EQ(printerDialog->PrintToFilePresets.size(), 1u) << "PRINT opens the printer dialog";
  EXPECT_FALSE(printerDialog->PrintToFilePresets[0]) << "preset from the print-to-file setting, off";
  EXPECT_EQ(printerDialog->DocumentNames[0], "LINE") << "offered under the printed line's name";
  EXPECT_TRUE(device.Pages().empty());
  EXPECT_EQ(device.DocumentsEnded(), 0);

  PrintWithPrint(w);
  EXPECT_EQ(printerDialog->PrintToFilePresets.size(), 2u);
  EXPECT_EQ(device.DocumentsEnded(), 1);
  EXPECT_EQ(device.Pages().size(), 1u);
}

// The program's own printer dialog with no printer chosen: it offers the PDF
// named after the print; the file typed there and two copies are what the
// print then writes.
TEST_F(PrinterDialogInProgram, TheSystemDialogOffersThePdfAndTakesTheFileAndCopiesChosen) {
  const fs::path documents = root_ / "Documents";
  QtPrintDevice device(documents.string());
  PrintToPdf(device, "", 150, QPageSize(QPageSize::A4));
  Install(device);
  QtPrinterDialog systemDialog(&program_->MainWindow());
  PrinterDialog* previousDialog = SetPrinterDialog(&systemDialog);
  TDataAnalysis& w = WindowWithLine();

  const fs::path chosen = root_ / "chosen.pdf";
  QString offered;
  bool answered = false;
  AnswerNextModalWindow([&](QWidget* modal) {
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    if (!dialog) return false;
    offered = dialog->printer()->outputFileName();
    auto* file = dialog->findChild<QLineEdit*>("filename");
    auto* copies = dialog->findChild<QSpinBox*>("copies");
    if (file) file->setText(QString::fromStdString(chosen.string()));
    if (copies) copies->setValue(2);
    answered = file && copies;
    dialog->accept();
    return true;
  });
  PrintWithPrint(w);
  SetPrinterDialog(previousDialog);

  ASSERT_TRUE(answered) << "the dialog has its file and copies controls";
  EXPECT_EQ(fs::path(offered.toStdString()), documents / "LINE.pdf") << "named after the printed line";
  EXPECT_TRUE(fs::exists(chosen));
  EXPECT_EQ(device.Setup().OutputFile, chosen.string());
  EXPECT_EQ(device.Setup().Copies, 2);
  EXPECT_TRUE(prompter_->sawText("print written to " + chosen.string()));
}

// The system's dialog offers the PDF in the documents folder, which does
// not exist yet: the folder is there afterwards only when the print was
// written into it, not after a cancel or a print to a file elsewhere.
TEST_F(PrinterDialogInProgram, TheDocumentsFolderIsMadeOnlyForAPrintWrittenIntoIt) {
  TDataAnalysis& w = WindowWithLine();
  QtPrinterDialog systemDialog(&program_->MainWindow());
  PrinterDialog* previousDialog = SetPrinterDialog(&systemDialog);
  const struct {
    const char* what;
    bool confirmed;
    const char* elsewhere;  // the file typed in the dialog; none: the one offered
    bool folderAfter;
  } rows[] = {
      {"cancelled", false, nullptr, false},
      {"printed elsewhere", true, "elsewhere.pdf", false},
      {"printed to the offered file", true, nullptr, true},
  };
  int row = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // A folder two levels down of its own for each row, neither level there yet.
    const fs::path documents = root_ / ("home" + std::to_string(++row)) / "Documents";
    QtPrintDevice device(documents.string());
    PrintToPdf(device, "", 150, QPageSize(QPageSize::A4));
    PrintDevice* before = SetPrintDevice(&device);
    const fs::path elsewhere = r.elsewhere ? root_ / r.elsewhere : fs::path();
    bool folderWhileOpen = false;
    AnswerNextModalWindow([&](QWidget* modal) {
      auto* dialog = qobject_cast<QPrintDialog*>(modal);
      if (!dialog) return false;
      folderWhileOpen = fs::is_directory(documents);
      auto* file = dialog->findChild<QLineEdit*>("filename");
      if (file && !elsewhere.empty()) file->setText(QString::fromStdString(elsewhere.string()));
      if (r.confirmed) dialog->accept();
      else dialog->reject();
      return true;
    });
    prompter_->clear();
    PrintWithPrint(w);
    SetPrintDevice(before);
    EXPECT_TRUE(folderWhileOpen) << "the dialog offers a file in a folder that is there";
    EXPECT_EQ(fs::exists(documents), r.folderAfter);
    EXPECT_EQ(fs::exists(documents.parent_path()), r.folderAfter);
    if (!elsewhere.empty()) EXPECT_TRUE(fs::exists(elsewhere));
    if (r.folderAfter) EXPECT_TRUE(fs::exists(documents / "LINE.pdf"));
  }
  SetPrinterDialog(previousDialog);
}

}  // namespace
