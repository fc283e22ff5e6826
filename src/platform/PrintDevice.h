#pragma once
// The page device every printout draws on: the system printer (or a PDF
// file) through QPrinter, or a recording device that renders pages into
// images from given metrics, for tests and for roll printers.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// What the printing asks of a device, in device pixels.
struct TPrinterCaps {
  int CurveCaps = 1;  // 0: the device reports no curve capabilities
  int DotsPerInchX = 0, DotsPerInchY = 0;
  int HorzRes = 0, VertRes = 0;              // printable area
  int PhysicalWidth = 0, PhysicalHeight = 0; // whole sheet
  int OffsetX = 0, OffsetY = 0;              // unprintable left and top margin
};

class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  virtual TPrinterCaps Caps() const = 0;
  virtual void SetTitle(const std::string& Title) { title_ = Title; }
  const std::string& Title() const { return title_; }
  virtual void SetLandscape(bool Landscape) { landscape_ = Landscape; }
  bool Landscape() const { return landscape_; }
  // What is printed (a profile's or a window's name): a PDF for which no
  // file was chosen is named after it.
  void SetDocumentName(const std::string& Name) { documentName_ = Name; }
  const std::string& DocumentName() const { return documentName_; }
  // The painter is valid from BeginDoc to EndDoc; its origin is the upper
  // left corner of the printable area.
  virtual bool BeginDoc() = 0;
  virtual void NewPage() = 0;
  // Publishes the document; false when it could not be completed.
  virtual bool EndDoc() = 0;
  // Ends a document that failed half-way; nothing of it is published.
  virtual void AbortDoc() = 0;
  virtual QPainter* Canvas() = 0;
  virtual bool Printing() const = 0;
  // The printer dialog of the running print command was confirmed: the
  // command's document may replace the file the dialog showed. Files a
  // device names itself never replace one.
  virtual void PrinterDialogConfirmed() {}
  // The print command ended: a confirmation it did not use is forgotten.
  virtual void PrintCommandEnded() {}
  // Why the last BeginDoc or EndDoc failed; empty when nothing is known.
  const std::string& FailureReason() const { return failureReason_; }

 protected:
  void SetFailureReason(const std::string& Reason) { failureReason_ = Reason; }

 private:
  std::string title_ = "vorlenw output";
  std::string documentName_;
  std::string failureReason_;
  bool landscape_ = false;
};

// "error in printer device", followed by the device's reason when it has one.
std::string PrinterDeviceErrorText(const PrintDevice& Device);

// Renders each page into an image of the printable area, at the device's
// resolution (fonts in points come out at their size on paper).
class RecordingPrintDevice : public PrintDevice {
 public:
  explicit RecordingPrintDevice(const TPrinterCaps& Caps) : caps_(Caps) {}
  TPrinterCaps Caps() const override;
  bool BeginDoc() override;
  void NewPage() override;
  bool EndDoc() override;
  void AbortDoc() override;
  QPainter* Canvas() override { return painter_.isActive() ? &painter_ : nullptr; }
  bool Printing() const override { return printing_; }
  const std::vector<QImage>& Pages() const { return pages_; }
  int DocumentsEnded() const { return ended_; }
  int DocumentsAborted() const { return aborted_; }

 private:
  void startPage();
  TPrinterCaps caps_;
  std::vector<QImage> pages_;
  QImage spare_;
  QPainter painter_;
  bool printing_ = false;
  int ended_ = 0, aborted_ = 0;
};

// What the printer set-up chooses for the prints that follow.
struct TPrinterSetup {
  std::string PrinterName;  // a system printer; empty: a PDF file
  std::string OutputFile;   // the PDF; empty: named after the print, in the documents folder
  QPageSize PaperSize;      // invalid: the printer's own default
  int Resolution = 0;       // dots per inch; 0: the printer's default (a PDF: kPdfResolution)
  int Copies = 1;
};

class QPrinter;
// The system printer, or a PDF file when no printer is chosen. Each document
// is printed by a printer made for it from the set-up; a PDF is written to a
// scratch file beside its name and renamed onto it only when complete. A
// document goes to the chosen (or offered) file only when the printer
// dialog of its command confirmed that file; any other, and each document of
// a command that prints several, gets a file of its own beside it, named
// after the print, under a name no file has yet.
class QtPrintDevice : public PrintDevice {
 public:
  static constexpr int kPdfResolution = 600;
  // DocumentsFolder: where PDFs without a chosen file go; empty: the user's
  // documents folder. The set-up starts with the system's default printer,
  // or a PDF when there is none.
  explicit QtPrintDevice(const std::string& DocumentsFolder = {});
  ~QtPrintDevice() override;
  const TPrinterSetup& Setup() const { return setup_; }
  void SetSetup(const TPrinterSetup& Setup);
  // The PDF the next print writes; empty when it goes to a printer.
  std::string OutputFileName() const;
  const std::string& DocumentsFolder() const { return documentsFolder_; }
  // The paper the next print uses.
  QPageSize PaperSize() const;
  TPrinterCaps Caps() const override;
  void SetLandscape(bool Landscape) override;
  bool BeginDoc() override;
  void NewPage() override;
  bool EndDoc() override;
  void AbortDoc() override;
  QPainter* Canvas() override;
  bool Printing() const override;
  void PrinterDialogConfirmed() override;
  void PrintCommandEnded() override;

  // The printer the printer dialog shows: the set-up's, with the file the
  // print would be written to when it goes to a PDF or PrintToFile asks
  // for one. TakeDialogChoice makes what the user chose there the set-up
  // of the prints that follow; DropDialogChoice forgets it.
  QPrinter& DialogPrinter(bool PrintToFile);
  void TakeDialogChoice();
  void DropDialogChoice();

  // The printers the system (CUPS) offers, and its default one.
  static std::vector<std::string> SystemPrinters();
  static std::string DefaultSystemPrinter();
  // Resolutions and papers a printer offers; for a PDF (empty name) a fixed
  // choice of resolutions and no papers of its own.
  static std::vector<int> ResolutionsOf(const std::string& PrinterName);
  static std::vector<QPageSize> PapersOf(const std::string& PrinterName);

 private:
  void makePrinter();
  void dropScratch();
  std::string pdfNamedAfterPrint() const;
  std::string documentTarget();
  TPrinterSetup setup_;
  std::string documentsFolder_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  std::string scratch_, target_;  // a PDF being written, and its final name
  std::string offeredFile_;       // the PDF the printer dialog was preset with
  std::string confirmedFile_;     // the PDF the command's printer dialog confirmed
  // Folders made for a PDF not yet written, taken back when none is.
  std::vector<std::filesystem::path> madeFolders_;
};

// One print command of a window, from its PRINT to its last page: when the
// outermost one ends it says in one information box which PDF files its
// documents were published as (nothing for a print to a printer).
class PrintCommandReport {
 public:
  PrintCommandReport();
  ~PrintCommandReport();
  PrintCommandReport(const PrintCommandReport&) = delete;
  PrintCommandReport& operator=(const PrintCommandReport&) = delete;
  // The command prints one document per file of a run: each gets a PDF of
  // its own, named after it, none the one the printer dialog showed.
  void SeveralDocuments() const;

 private:
  bool outermost_ = false;
};

// Lines of text down the pages of a begun document from the upper left
// corner of the printable area, LineStep (of the font's metrics on the page)
// apart, a new page when one is full. A font whose longest line would run
// over the page's right edge is made smaller until it fits.
void PrintTextLines(PrintDevice& Device, QFont Font, const std::vector<QString>& Lines,
                    int (*LineStep)(const QFontMetricsF&));

PrintDevice& CurrentPrintDevice();
// nullptr restores the system printer; returns the one installed before.
PrintDevice* SetPrintDevice(PrintDevice* Device);
