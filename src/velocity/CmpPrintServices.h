#pragma once
// What the CMP velocity window's print needs of the printing above it: the
// print settings dialog serving the window, the printer metrics read into
// the print settings, and the header boxes of the page. Installed by the
// program's composition; without it the window cannot print.
#include <QPainter>

#include "platform/PrintDevice.h"

class QWidget;

class CmpPrintServices {
 public:
  virtual ~CmpPrintServices() = default;
  // True when the dialog's PRINT was chosen.
  virtual bool ShowPrintSettings(QWidget* Window) = 0;
  // False when the device gives no usable metrics.
  virtual bool ReadPrinterCaps(const TPrinterCaps& Caps) = 0;
  virtual void PrintHeaderBoxes(QPainter& Canvas) = 0;
};

// nullptr when none is installed.
CmpPrintServices* CurrentCmpPrintServices();
// Returns the one installed before.
CmpPrintServices* SetCmpPrintServices(CmpPrintServices* Services);
