#pragma once
// A print device set up as the printer dialog leaves it for a PDF file.
#include <QPageSize>
#include <string>

#include "platform/PrintDevice.h"

// Resolution 0 and an invalid paper keep what the set-up had.
inline void PrintToPdf(QtPrintDevice& Device, const std::string& File, int DotsPerInch = 0,
                       const QPageSize& Paper = QPageSize()) {
  TPrinterSetup s = Device.Setup();
  s.PrinterName.clear();
  s.OutputFile = File;
  if (DotsPerInch > 0) s.Resolution = DotsPerInch;
  if (Paper.isValid()) s.PaperSize = Paper;
  Device.SetSetup(s);
}

// A print command whose printer dialog confirmed the device's PDF, for a
// print routine driven without its window: the routine's document goes to
// the PDF set up (a document of no confirmed command gets a file of its own).
class ConfirmedPrintCommand {
 public:
  explicit ConfirmedPrintCommand(PrintDevice& Device) { Device.PrinterDialogConfirmed(); }

 private:
  PrintCommandReport command_;
};
