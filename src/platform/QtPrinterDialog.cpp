#include <QApplication>
#include <QPrintDialog>

#include "platform/QtPrinterDialog.h"
#include "platform/PrintDevice.h"

bool QtPrinterDialog::Execute(PrintDevice& Device, bool PrintToFile) {
  auto* device = dynamic_cast<QtPrintDevice*>(&Device);
  // A device without a system printer behind it has nothing to choose.
  if (!device) return true;
  QWidget* parent = QApplication::activeModalWidget();
  if (!parent) parent = parent_;
  QPrintDialog dialog(&device->DialogPrinter(PrintToFile), parent);
  // Every print prints all its pages.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  if (confirmed) device->TakeDialogChoice();
  else device->DropDialogChoice();
  return confirmed;
}
