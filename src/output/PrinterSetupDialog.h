#pragma once
// The printer set-up every window opens: where the prints go (a system
// printer, or a PDF file when there is none or one is chosen), the PDF's
// name, the paper, its orientation and the resolution. OK hands the choice to
// the page device and the print settings, so the next print uses it.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QtPrintDevice;

class TPrinterSetupDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kPdfChoice = "PDF file";

  explicit TPrinterSetupDialog(QtPrintDevice& Device, QWidget* parent = nullptr);

  QComboBox* PrinterBox;  // the system's printers, then kPdfChoice
  QLineEdit* FileEdit;    // the PDF; empty: named after the print, in the documents folder
  QPushButton* BrowseButton;
  QComboBox* PaperBox;
  QRadioButton *PortraitButton, *LandscapeButton;
  QComboBox* ResolutionBox;  // dots per inch
  QPushButton *OkButton, *CancelButton;

  void BrowseButtonClick();
  void OkButtonClick();

 private:
  bool pdfChosen() const;
  // Papers, resolutions and the file controls follow the chosen printer.
  void printerChanged();
  QtPrintDevice& device_;
};
