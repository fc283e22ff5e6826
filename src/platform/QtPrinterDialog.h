#pragma once
// The printer dialog of the running program: Qt's print dialog on the page
// device's printer. Where no system printer is set up it offers the PDF
// file, with the name the print would be written to.
#include "platform/PrinterDialog.h"

class QWidget;

class QtPrinterDialog : public PrinterDialog {
 public:
  explicit QtPrinterDialog(QWidget* Parent = nullptr) : parent_(Parent) {}
  bool Execute(PrintDevice& Device, bool PrintToFile) override;

 private:
  QWidget* parent_;
};
