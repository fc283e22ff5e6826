/*
 * Lets the user choose a printer or a PDF file, with paper, orientation and resolution. The
 * constructor fills the widgets from the device's setup and the global print settings; choices
 * then live in the widgets alone until OK writes them back, so Cancel leaves both as they were.
 * Changing the printer rebuilds the paper and resolution lists while trying to keep the current
 * choices.
 */
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "output/PrinterSetupDialog.h"
#include "platform/FileChooser.h"
#include "platform/PrintDevice.h"
#include "state/PrintSettings.h"

namespace {

// The papers offered for a PDF.
constexpr QPageSize::PageSizeId kPdfPapers[] = {QPageSize::A3,     QPageSize::A4,    QPageSize::A5,
                                                 QPageSize::B4,     QPageSize::B5,    QPageSize::Letter,
                                                 QPageSize::Legal, QPageSize::Tabloid};

// Selects the item whose data is Value, adding it first when it is missing.
void SelectData(QComboBox* Box, const QString& Text, int Value) {
  int at = Box->findData(Value);
  // A value the list does not offer is appended rather than dropped, so a paper or resolution
  // already set stays selected.
  if (at < 0) {
    Box->addItem(Text, Value);
    at = Box->count() - 1;
  }
  Box->setCurrentIndex(at);
}

}  // namespace

TPrinterSetupDialog::TPrinterSetupDialog(QtPrintDevice& Device, QWidget* parent) : QDialog(parent), device_(Device) {
  setObjectName("PrinterSetupDialog");
  setWindowTitle("Printer setup");
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  top->addLayout(form);

  PrinterBox = new QComboBox(this);
  PrinterBox->setObjectName("PrinterBox");
  for (const std::string& name : QtPrintDevice::SystemPrinters()) PrinterBox->addItem(QString::fromStdString(name));
  // The PDF entry must stay last, because pdfChosen recognises it by its position and not by its
  // text.
  PrinterBox->addItem(kPdfChoice);
  form->addRow("printer:", PrinterBox);

  FileEdit = new QLineEdit(this);
  FileEdit->setObjectName("FileEdit");
  FileEdit->setPlaceholderText(
      QString::fromStdString((std::filesystem::path(device_.DocumentsFolder()) / "<name of the print>.pdf").string()));
  // Makes the field wide enough to show the whole placeholder, with 16 pixels to spare.
  FileEdit->setMinimumWidth(FileEdit->fontMetrics().horizontalAdvance(FileEdit->placeholderText()) + 16);
  BrowseButton = new QPushButton("...", this);
  BrowseButton->setObjectName("BrowseButton");
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(FileEdit, 1);
  fileRow->addWidget(BrowseButton);
  form->addRow("PDF file:", fileRow);

  PaperBox = new QComboBox(this);
  PaperBox->setObjectName("PaperBox");
  form->addRow("paper:", PaperBox);

  PortraitButton = new QRadioButton("Portrait", this);
  PortraitButton->setObjectName("PortraitButton");
  LandscapeButton = new QRadioButton("Landscape", this);
  LandscapeButton->setObjectName("LandscapeButton");
  auto* orientation = new QHBoxLayout;
  orientation->addWidget(PortraitButton);
  orientation->addWidget(LandscapeButton);
  orientation->addStretch();
  form->addRow("orientation:", orientation);

  ResolutionBox = new QComboBox(this);
  ResolutionBox->setObjectName("ResolutionBox");
  form->addRow("resolution [dpi]:", ResolutionBox);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OkButton = new QPushButton("OK", this);
  OkButton->setObjectName("OkButton");
  OkButton->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  top->addLayout(buttons);

  const TPrinterSetup& setup = device_.Setup();
  // An output file takes precedence over a printer name, so a setup holding both opens as PDF.
  const bool toPrinter = !setup.PrinterName.empty() && setup.OutputFile.empty();
  const int printer = toPrinter ? PrinterBox->findText(QString::fromStdString(setup.PrinterName)) : -1;
  // Without a printer, or with one the system no longer lists, findText's -1 leads to the last
  // entry, the PDF.
  PrinterBox->setCurrentIndex(printer >= 0 ? printer : PrinterBox->count() - 1);
  FileEdit->setText(QString::fromStdString(setup.OutputFile));
  (PrintSettings.PrintLandscapeMode ? LandscapeButton : PortraitButton)->setChecked(true);
  // Fills the still empty paper and resolution lists for the chosen printer. It has to come before
  // the two SelectData calls below, since it clears both lists and would lose their selection.
  printerChanged();
  // The stored setup comes first; whatever it leaves open is taken from the device's present paper
  // and resolution.
  const QPageSize paper = setup.PaperSize.isValid() ? setup.PaperSize : device_.PaperSize();
  SelectData(PaperBox, paper.name(), int(paper.id()));
  const int dpi = setup.Resolution > 0 ? setup.Resolution : device_.Caps().DotsPerInchX;
  // With no known resolution the list keeps the entry printerChanged left selected.
  if (dpi > 0) SelectData(ResolutionBox, QString::number(dpi), dpi);

  // Connected only now, so that filling the printer list above does not run printerChanged on
  // half-built widgets.
  connect(PrinterBox, &QComboBox::currentIndexChanged, this, [this] { printerChanged(); });
  connect(BrowseButton, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
  connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool TPrinterSetupDialog::pdfChosen() const { return PrinterBox->currentIndex() == PrinterBox->count() - 1; }

void TPrinterSetupDialog::printerChanged() {
  // An empty name stands for the PDF here and in the two QtPrintDevice queries below, and it also
  // enables the file widgets.
  const std::string printer = pdfChosen() ? std::string() : PrinterBox->currentText().toStdString();
  FileEdit->setEnabled(printer.empty());
  BrowseButton->setEnabled(printer.empty());
  // The current choices are read before clear() discards them. On the first call the lists are
  // empty, which gives A4 and no resolution.
  const int paper = PaperBox->currentData().isValid() ? PaperBox->currentData().toInt() : int(QPageSize::A4);
  const int dpi = ResolutionBox->currentData().isValid() ? ResolutionBox->currentData().toInt() : 0;
  PaperBox->clear();
  std::vector<QPageSize> papers = QtPrintDevice::PapersOf(printer);
  // The fixed papers step in whenever no papers are reported, for a printer as well as for the
  // PDF.
  if (papers.empty())
    for (QPageSize::PageSizeId id : kPdfPapers) papers.emplace_back(id);
  for (const QPageSize& p : papers) PaperBox->addItem(p.name(), int(p.id()));
  // The earlier paper is kept even if the new printer does not list it; SelectData then appends
  // it.
  SelectData(PaperBox, QPageSize(QPageSize::PageSizeId(paper)).name(), paper);
  ResolutionBox->clear();
  for (int r : QtPrintDevice::ResolutionsOf(printer)) ResolutionBox->addItem(QString::number(r), r);
  // Unlike the paper, a resolution is kept only if the new list has it. With 600 chosen and a list
  // of 300 and 1200, the box stays on 300, as Qt selects the first item added to an empty box.
  if (dpi > 0 && ResolutionBox->findData(dpi) >= 0) ResolutionBox->setCurrentIndex(ResolutionBox->findData(dpi));
}

void TPrinterSetupDialog::BrowseButtonClick() {
  FileDialogRequest request;
  request.Title = "PDF file";
  const std::string current = FileEdit->text().trimmed().toStdString();
  // The typed path is split for the file dialog: "out/a.pdf" gives the folder "out" and the name
  // "a.pdf". An empty field starts in the documents folder with no name.
  request.InitialFolder = current.empty() ? device_.DocumentsFolder() : std::filesystem::path(current).parent_path().string();
  request.FileName = current.empty() ? std::string() : std::filesystem::path(current).filename().string();
  request.Filter = "PDF files(*.pdf)|*.pdf";
  request.DefaultExt = "pdf";
  const FileDialogResult chosen = ChooseFileToSave(request);
  // A cancelled dialog leaves the typed path as it was.
  if (chosen.Accepted && !chosen.Files.empty()) FileEdit->setText(QString::fromStdString(chosen.Files.front()));
}

void TPrinterSetupDialog::OkButtonClick() {
  // Starts from a fresh setup, so just one of printer name and output file can be filled, which is
  // how the constructor tells them apart next time. A PDF with an empty file field leaves both
  // empty.
  TPrinterSetup setup;
  if (!pdfChosen()) setup.PrinterName = PrinterBox->currentText().toStdString();
  else setup.OutputFile = FileEdit->text().trimmed().toStdString();
  // A box without a selection leaves its field at the default, which the constructor treats as not
  // set.
  if (PaperBox->currentData().isValid()) setup.PaperSize = QPageSize(QPageSize::PageSizeId(PaperBox->currentData().toInt()));
  if (ResolutionBox->currentData().isValid()) setup.Resolution = ResolutionBox->currentData().toInt();
  device_.SetSetup(setup);
  // Orientation is not part of the setup handed to the device; it is kept in the global print
  // settings, where the constructor reads it.
  PrintSettings.PrintLandscapeMode = LandscapeButton->isChecked();
  accept();
}
