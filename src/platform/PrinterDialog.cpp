/*
 * Keeps the printer dialog in force, a scripted one unless another is installed, and shows it for
 * the current page device. A confirmed dialog is reported to that device, which may then let the
 * print replace the file shown.
 */
#include "platform/PrinterDialog.h"

#include "platform/PrintDevice.h"

namespace {

ScriptedPrinterDialog& BuiltIn() {
  static ScriptedPrinterDialog dialog;
  return dialog;
}

PrinterDialog* installedDialog = nullptr;

}  // namespace

PrinterDialog& CurrentPrinterDialog() { return installedDialog ? *installedDialog : BuiltIn(); }

PrinterDialog* SetPrinterDialog(PrinterDialog* Dialog) {
  PrinterDialog* before = installedDialog;
  installedDialog = Dialog;
  return before;
}

bool ExecutePrinterDialog(bool PrintToFile) {
  PrintDevice& device = CurrentPrintDevice();
  const bool confirmed = CurrentPrinterDialog().Execute(device, PrintToFile);
  // Must follow Execute, as the device notes the output file named by its set-up at this moment.
  if (confirmed) device.PrinterDialogConfirmed();
  return confirmed;
}

bool ScriptedPrinterDialog::Execute(PrintDevice& Device, bool PrintToFile) {
  PrintToFilePresets.push_back(PrintToFile);
  DocumentNames.push_back(Device.DocumentName());
  if (Answers.empty()) return true;
  const bool answer = Answers.front();
  Answers.pop_front();
  return answer;
}

// The destructor puts the previous dialog back, so nested scopes must end in reverse order.
ScopedScriptedPrinterDialog::ScopedScriptedPrinterDialog() : previous_(SetPrinterDialog(&dialog_)) {}
ScopedScriptedPrinterDialog::~ScopedScriptedPrinterDialog() { SetPrinterDialog(previous_); }
