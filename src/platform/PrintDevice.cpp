/*
 * Carries printouts from a begun document to paper, to a PDF or to page images in memory. A
 * document runs from BeginDoc over drawing on Canvas and NewPage to EndDoc or AbortDoc, and
 * QtPrintDevice then builds a fresh QPrinter from its set-up. Three file-level variables tie
 * devices and print commands together: the nesting count, the several-documents flag and the list
 * of published PDFs. EndDoc adds to that list, and the outermost PrintCommandReport shows it when
 * it is destroyed.
 */
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QString>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/PrintDevice.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

namespace fs = std::filesystem;

namespace {

// A name that makes one file name: no separators, no characters file
// systems refuse, no leading dots (no hidden file).
std::string FileNameOf(const std::string& Name) {
  std::string f;
  for (char c : Name) {
    // Without the cast, the bytes of a UTF-8 letter would be negative where char is signed, count
    // as below 32 and turn into underscores.
    const bool refused = static_cast<unsigned char>(c) < 32 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    f += refused ? '_' : c;
  }
  // Spaces and dots go at both ends, not only in front: " .a/b. " comes out as "a_b". A name made
  // of nothing else falls back to the fixed one.
  const size_t first = f.find_first_not_of(" .");
  const size_t last = f.find_last_not_of(" .");
  f = first == std::string::npos ? std::string() : f.substr(first, last - first + 1);
  return f.empty() ? std::string("vorlen output") : f;
}

// An inch is 0.0254 m, so 600 dots per inch give 23622 per metre. Zero or less is counted as 1.
int DotsPerMeter(int DotsPerInch) { return int(std::lrint(std::max(DotsPerInch, 1) / 0.0254)); }

// The PDF files published while a print command runs, how many commands
// are running (a command may run another), and whether the running one
// prints one document per file of a run.
std::vector<std::string> publishedFiles;
int runningCommands = 0;
bool severalDocuments = false;

void NotePublishedFile(const std::string& File) {
  if (runningCommands > 0) publishedFiles.push_back(File);
}

std::string PrintedFilesText(const std::vector<std::string>& Files) {
  if (Files.size() == 1) return "print written to " + Files.front();
  std::string text = std::to_string(Files.size()) + " prints written:";
  for (const std::string& f : Files) text += "\n" + f;
  return text;
}

// Folder/Stem.pdf, or with " (2)", " (3)" ... the first such name no file has.
std::string FreePdfName(const fs::path& Folder, const std::string& Stem) {
  std::error_code ec;
  fs::path name = Folder / (Stem + ".pdf");
  // With "June.pdf" and "June (2).pdf" in the folder the result is "June (3).pdf".
  for (int n = 2; fs::exists(name, ec) || ec; ++n) name = Folder / (Stem + " (" + std::to_string(n) + ").pdf");
  return name.string();
}

// Makes Folder with the folders above it that are missing, and adds those
// it made to Made, the deepest first.
void MakeFolder(const fs::path& Folder, std::vector<fs::path>& Made) {
  // The missing folders are listed before anything is created, since afterwards new ones could not
  // be told from old ones. For /home/u/a/b with only /home/u present the list is b, then a. A
  // dangling link counts as present because the link itself is examined.
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path f = Folder; !f.empty() && !fs::exists(fs::symlink_status(f, ec)); f = f.parent_path()) {
    missing.push_back(f);
    // The root is its own parent, so the walk has to stop there.
    if (f == f.parent_path()) break;
  }
  fs::create_directories(Folder, ec);
  // The disk is asked again instead of trusting the creation: when only some of the folders could
  // be made, just those are noted.
  for (const fs::path& f : missing)
    if (fs::is_directory(fs::symlink_status(f, ec))) Made.push_back(f);
}

// Takes back the folders of Made that are still empty.
void RemoveEmptyFolders(std::vector<fs::path>& Made) {
  // rmdir refuses a folder with something in it, so one that has been used meanwhile stays. The
  // deepest must go first, as a parent is empty only once its child has gone.
  for (const fs::path& f : Made) ::rmdir(f.c_str());
  Made.clear();
}

}  // namespace

// Only the outermost command resets the shared state. A nested one keeps adding to the same list,
// so its files appear in the outer command's box.
PrintCommandReport::PrintCommandReport() : outermost_(runningCommands == 0) {
  if (outermost_) {
    publishedFiles.clear();
    severalDocuments = false;
  }
  ++runningCommands;
}

PrintCommandReport::~PrintCommandReport() {
  --runningCommands;
  if (!outermost_) return;
  severalDocuments = false;
  CurrentPrintDevice().PrintCommandEnded();
  // The list is moved into a local before the box appears. The count is already 0 here, so a
  // command begun while the box is open would be an outermost one and clear the shared list.
  const std::vector<std::string> files = std::move(publishedFiles);
  publishedFiles.clear();
  if (!files.empty()) ShowInformation(PrintedFilesText(files));
}

// The flag holds until the outermost command ends, even when a nested one sets it; documentTarget
// reads it for each PDF.
void PrintCommandReport::SeveralDocuments() const { severalDocuments = true; }

std::string PrinterDeviceErrorText(const PrintDevice& Device) {
  const std::string& why = Device.FailureReason();
  return why.empty() ? std::string("error in printer device") : "error in printer device - " + why;
}

// The metrics handed to the constructor describe the upright sheet. In landscape each horizontal
// value trades places with its vertical one, so 4800 by 6800 dots become 6800 by 4800.
TPrinterCaps RecordingPrintDevice::Caps() const {
  TPrinterCaps c = caps_;
  if (Landscape()) {
    std::swap(c.DotsPerInchX, c.DotsPerInchY);
    std::swap(c.HorzRes, c.VertRes);
    std::swap(c.PhysicalWidth, c.PhysicalHeight);
    std::swap(c.OffsetX, c.OffsetY);
  }
  return c;
}

// The painter must be inactive on entry: it draws into an element of pages_, and adding a page may
// move the elements. NewPage therefore ends it first.
void RecordingPrintDevice::startPage() {
  const TPrinterCaps c = Caps();
  const QSize size(std::max(c.HorzRes, 1), std::max(c.VertRes, 1));
  // The memory of the last document's first page is taken again while no
  // one else holds that page: a fresh sheet costs more to map than to fill.
  QImage page;
  if (pages_.empty() && spare_.size() == size && spare_.isDetached()) page = std::move(spare_);
  else page = QImage(size, QImage::Format_RGB32);
  spare_ = QImage();
  page.setDotsPerMeterX(DotsPerMeter(c.DotsPerInchX));
  page.setDotsPerMeterY(DotsPerMeter(c.DotsPerInchY));
  page.fill(Qt::white);
  pages_.push_back(std::move(page));
  painter_.begin(&pages_.back());
}

bool RecordingPrintDevice::BeginDoc() {
  // This copy shares its pixels with the old page. Clearing pages_ leaves spare_ the sole holder
  // unless a caller kept a copy, which is what isDetached tells startPage.
  if (!pages_.empty()) spare_ = pages_.front();
  pages_.clear();
  printing_ = true;
  startPage();
  return true;
}

void RecordingPrintDevice::NewPage() {
  if (!printing_) return;
  painter_.end();
  startPage();
}

bool RecordingPrintDevice::EndDoc() {
  if (!printing_) return false;
  painter_.end();
  printing_ = false;
  ++ended_;
  return true;
}

// The pages drawn so far remain in Pages() until the next BeginDoc; an aborted document differs
// from an ended one only in the counter.
void RecordingPrintDevice::AbortDoc() {
  if (!printing_) return;
  painter_.end();
  printing_ = false;
  ++aborted_;
}

QtPrintDevice::QtPrintDevice(const std::string& DocumentsFolder) : documentsFolder_(DocumentsFolder) {
  if (documentsFolder_.empty())
    documentsFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  // The set-up has to be filled before makePrinter reads it, and printer_ has to exist before Caps
  // or PaperSize is called, as both use it unchecked.
  setup_.PrinterName = DefaultSystemPrinter();
  makePrinter();
}

QtPrintDevice::~QtPrintDevice() {
  // Aborting ends the painter while its printer still exists and removes the scratch file.
  if (painter_) AbortDoc();
}

std::vector<std::string> QtPrintDevice::SystemPrinters() {
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  return names;
}

std::string QtPrintDevice::DefaultSystemPrinter() { return QPrinterInfo::defaultPrinterName().toStdString(); }

// Replaces the printer, so no painter may be active on the old one. An output file wins over a
// printer name: with both set, a PDF is made.
void QtPrintDevice::makePrinter() {
  const bool toPrinter = !setup_.PrinterName.empty() && setup_.OutputFile.empty();
  if (toPrinter) {
    printer_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(QString::fromStdString(setup_.PrinterName)),
                                          QPrinter::HighResolution);
  } else {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
  }
  if (setup_.PaperSize.isValid()) printer_->setPageSize(setup_.PaperSize);
  // A resolution in the set-up comes first. Without one a PDF gets 600, while a system printer
  // gets 0 here, which leaves its default alone.
  const int dpi = setup_.Resolution > 0 ? setup_.Resolution : toPrinter ? 0 : kPdfResolution;
  if (dpi > 0) printer_->setResolution(dpi);
  printer_->setPageOrientation(Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer_->setCopyCount(std::max(1, setup_.Copies));
}

QPrinter& QtPrintDevice::DialogPrinter(bool PrintToFile) {
  offeredFile_.clear();
  // During a document the running printer is returned as it is, because a rebuild would take it
  // away from the painter.
  if (painter_) return *printer_;
  makePrinter();
  const bool toPrinter = !setup_.PrinterName.empty() && setup_.OutputFile.empty();
  if (!toPrinter || PrintToFile) {
    offeredFile_ = setup_.OutputFile.empty() ? pdfNamedAfterPrint() : setup_.OutputFile;
    // The dialog refuses a file in a folder that does not exist yet: the
    // documents folder stands while it is open, and goes again with it
    // unless a print writes into it.
    if (setup_.OutputFile.empty() && !offeredFile_.empty()) MakeFolder(documentsFolder_, madeFolders_);
    printer_->setOutputFileName(QString::fromStdString(offeredFile_));
  }
  return *printer_;
}

void QtPrintDevice::TakeDialogChoice() {
  if (painter_) return;
  TPrinterSetup setup = setup_;
  const std::string file = printer_->outputFileName().toStdString();
  if (!file.empty()) {
    // The offered name of a print named after itself stays so for later prints.
    const bool offeredDefault = setup_.OutputFile.empty() && file == offeredFile_;
    setup.PrinterName.clear();
    setup.OutputFile = offeredDefault ? std::string() : file;
  } else {
    setup.PrinterName = printer_->printerName().toStdString();
    setup.OutputFile.clear();
  }
  setup.Copies = std::max(1, printer_->copyCount());
  const QPageSize paper = printer_->pageLayout().pageSize();
  if (paper.isValid()) setup.PaperSize = paper;
  offeredFile_.clear();
  RemoveEmptyFolders(madeFolders_);
  // Comes last, since it rebuilds printer_ and with that loses what the dialog set there.
  SetSetup(setup);
}

void QtPrintDevice::DropDialogChoice() {
  offeredFile_.clear();
  RemoveEmptyFolders(madeFolders_);
  // The dialog changed printer_ directly; a rebuild from the untouched set-up undoes that.
  if (!painter_) makePrinter();
}

void QtPrintDevice::PrinterDialogConfirmed() {
  // Only a print command's own dialog speaks for the file its print replaces.
  if (runningCommands > 0) confirmedFile_ = OutputFileName();
}

void QtPrintDevice::PrintCommandEnded() { confirmedFile_.clear(); }

// The confirmation counts only if the file name is still the one confirmed, and the first PDF
// document uses it up. With /out/all.pdf chosen, an unconfirmed document "June" goes to
// /out/June.pdf, and in a run of several to /out/all_June.pdf, numbered if that name is taken.
std::string QtPrintDevice::documentTarget() {
  const std::string named = OutputFileName();
  const bool confirmed = !named.empty() && named == confirmedFile_ && !severalDocuments;
  confirmedFile_.clear();
  if (named.empty() || confirmed) return named;
  const fs::path chosen(setup_.OutputFile);
  const fs::path folder = setup_.OutputFile.empty() ? fs::path(documentsFolder_) : chosen.parent_path();
  std::string stem = FileNameOf(DocumentName().empty() ? Title() : DocumentName());
  if (!setup_.OutputFile.empty() && severalDocuments) stem = chosen.stem().string() + "_" + stem;
  return FreePdfName(folder, stem);
}

void QtPrintDevice::SetSetup(const TPrinterSetup& Setup) {
  // A new set-up is ignored during a document, as makePrinter would replace the printer being
  // drawn on.
  if (painter_) return;
  setup_ = Setup;
  makePrinter();
}

std::string QtPrintDevice::OutputFileName() const {
  if (!setup_.OutputFile.empty()) return setup_.OutputFile;
  return setup_.PrinterName.empty() ? pdfNamedAfterPrint() : std::string();
}

std::string QtPrintDevice::pdfNamedAfterPrint() const {
  if (documentsFolder_.empty()) return {};
  return (fs::path(documentsFolder_) / (FileNameOf(DocumentName().empty() ? Title() : DocumentName()) + ".pdf"))
      .string();
}

QPageSize QtPrintDevice::PaperSize() const { return printer_->pageLayout().pageSize(); }

std::vector<int> QtPrintDevice::ResolutionsOf(const std::string& PrinterName) {
  if (PrinterName.empty()) return {150, 300, 600, 1200};
  QPrinter printer(QPrinterInfo::printerInfo(QString::fromStdString(PrinterName)), QPrinter::HighResolution);
  std::vector<int> r;
  for (int dpi : printer.supportedResolutions()) r.push_back(dpi);
  return r;
}

std::vector<QPageSize> QtPrintDevice::PapersOf(const std::string& PrinterName) {
  if (PrinterName.empty()) return {};
  const QList<QPageSize> sizes = QPrinterInfo::printerInfo(QString::fromStdString(PrinterName)).supportedPageSizes();
  return std::vector<QPageSize>(sizes.begin(), sizes.end());
}

void QtPrintDevice::SetLandscape(bool Landscape) {
  PrintDevice::SetLandscape(Landscape);
  // Applied at once so that Caps answers for the new orientation. During a document only the flag
  // changes, and the next makePrinter applies it.
  if (!painter_) printer_->setPageOrientation(Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

TPrinterCaps QtPrintDevice::Caps() const {
  TPrinterCaps c;
  const QRect paper = printer_->paperRect(QPrinter::DevicePixel).toRect();
  const QRect page = printer_->pageRect(QPrinter::DevicePixel).toRect();
  c.DotsPerInchX = printer_->logicalDpiX();
  c.DotsPerInchY = printer_->logicalDpiY();
  c.PhysicalWidth = paper.width();
  c.PhysicalHeight = paper.height();
  c.HorzRes = page.width();
  c.VertRes = page.height();
  c.OffsetX = page.left() - paper.left();
  c.OffsetY = page.top() - paper.top();
  return c;
}

bool QtPrintDevice::BeginDoc() {
  // Cleared first, so that a reason found afterwards belongs to this attempt.
  SetFailureReason({});
  if (painter_) return false;
  const bool toPrinter = !setup_.PrinterName.empty() && setup_.OutputFile.empty();
  if (toPrinter) {
    const std::vector<std::string> printers = SystemPrinters();
    if (std::find(printers.begin(), printers.end(), setup_.PrinterName) == printers.end()) {
      SetFailureReason("printer not found: " + setup_.PrinterName);
      return false;
    }
  } else {
    target_ = documentTarget();
    if (target_.empty()) {
      SetFailureReason("no printer and no file chosen");
      return false;
    }
    // Adding an empty last part gives both folders a trailing separator, so "/d/pdf" and "/d/pdf/"
    // compare equal. Any other missing folder is not made, and creating the scratch file then
    // fails.
    const fs::path target(target_);
    // The documents folder is made for the first file written into it.
    if ((target.parent_path() / "").lexically_normal() == (fs::path(documentsFolder_) / "").lexically_normal())
      MakeFolder(target.parent_path(), madeFolders_);
    // The scratch file lies in the target's own folder, so that the rename stays within one file
    // system. For "June.pdf" its name is ".June-", six characters and ".pdf".
    const fs::path scratch = CreateScratchFileIn(target.parent_path(), "." + target.stem().string() + "-", ".pdf");
    if (scratch.empty()) {
      RemoveEmptyFolders(madeFolders_);
      SetFailureReason("file not writable: " + target_);
      return false;
    }
    TakePermissionsOf(target, scratch);
    scratch_ = scratch.string();
    printer_->setOutputFileName(QString::fromStdString(scratch_));
  }
  printer_->setDocName(QString::fromStdString(Title()));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    // The painter goes before makePrinter replaces the printer it was tried on; a null painter_
    // also marks the device as not printing.
    painter_.reset();
    SetFailureReason(toPrinter ? "printer does not accept the print: " + setup_.PrinterName
                               : "file not writable: " + target_);
    dropScratch();
    makePrinter();
    return false;
  }
  return true;
}

void QtPrintDevice::NewPage() {
  if (painter_) printer_->newPage();
}

bool QtPrintDevice::EndDoc() {
  if (!painter_) return false;
  // Ending the painter finishes the output, so the rename must wait for it and is skipped if it
  // fails.
  bool ok = painter_->end();
  painter_.reset();
  if (!scratch_.empty()) {
    std::error_code ec;
    if (ok) ReplaceFileByRename(scratch_, target_, ec);
    ok = ok && !ec;
    if (ok) {
      // An empty scratch_ makes the dropScratch below do nothing, and forgetting the made folders
      // keeps them.
      scratch_.clear();
      madeFolders_.clear();
      NotePublishedFile(target_);
    } else {
      SetFailureReason("file not writable: " + target_);
    }
    dropScratch();
  } else if (!ok) {
    SetFailureReason("printer does not accept the print: " + setup_.PrinterName);
  }
  makePrinter();
  return ok;
}

void QtPrintDevice::AbortDoc() {
  if (!painter_) return;
  // A printer job has to be aborted before the painter ends, or it would be completed. For a PDF,
  // deleting the scratch file is enough.
  if (scratch_.empty()) printer_->abort();
  painter_->end();
  painter_.reset();
  dropScratch();
  makePrinter();
}

void QtPrintDevice::dropScratch() {
  if (scratch_.empty()) return;
  std::error_code ec;
  // The file goes before the folders, which can be removed only when empty.
  fs::remove(scratch_, ec);
  scratch_.clear();
  RemoveEmptyFolders(madeFolders_);
}

QPainter* QtPrintDevice::Canvas() { return painter_ ? painter_.get() : nullptr; }
bool QtPrintDevice::Printing() const { return painter_ != nullptr; }

void PrintTextLines(PrintDevice& Device, QFont Font, const std::vector<QString>& Lines,
                    int (*LineStep)(const QFontMetricsF&)) {
  QPainter* p = Device.Canvas();
  if (!p) return;
  const TPrinterCaps caps = Device.Caps();
  qreal widest = 0;
  const QFontMetricsF asChosen(Font, p->device());
  for (const QString& l : Lines) widest = std::max(widest, asChosen.horizontalAdvance(l));
  // A 12 point font whose widest line takes 6000 dots on a 4800 dot page becomes 12 * 4800 / 6000
  // * 0.98, about 9.4 points. A font sized in pixels reports no point size and stays as it is.
  if (widest > caps.HorzRes && caps.HorzRes > 0 && Font.pointSizeF() > 0)
    Font.setPointSizeF(Font.pointSizeF() * caps.HorzRes / widest * 0.98);
  const QFontMetricsF metrics(Font, p->device());
  const int step = std::max(1, LineStep(metrics));
  // drawText takes the baseline, so the ascent is added to put the top of the line at top.
  const int ascent = int(std::ceil(metrics.ascent()));
  p->setFont(Font);
  int top = 0;
  for (const QString& l : Lines) {
    // With a step of 100 on a page 250 high, lines start at 0 and 100, and the third opens a new
    // page. The test for top > 0 keeps a step taller than the page from leaving an empty sheet
    // first.
    if (top > 0 && top + step > caps.VertRes) {
      Device.NewPage();
      // A device may begin its painter anew for each page, as the recording one does, which loses
      // the font; both are therefore fetched and set again.
      p = Device.Canvas();
      if (!p) return;
      p->setFont(Font);
      top = 0;
    }
    p->drawText(0, top + ascent, l);
    top += step;
  }
}

namespace {
PrintDevice* installedDevice = nullptr;
}

PrintDevice& CurrentPrintDevice() {
  if (installedDevice) return *installedDevice;
  // Built on the first call made while no device is installed, so a program that installs its own
  // beforehand does not set up a system printer here.
  static QtPrintDevice systemPrinter;
  return systemPrinter;
}

// The pointer is not owned: the device must outlive its installation, and the caller puts the
// returned one back.
PrintDevice* SetPrintDevice(PrintDevice* Device) {
  PrintDevice* before = installedDevice;
  installedDevice = Device;
  return before;
}
