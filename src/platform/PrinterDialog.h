#pragma once
// The printer dialog a print command shows before it prints: the user
// confirms or cancels there, and may choose the printer, a file to print to
// and the number of copies for the page device. Tests script the answers.
#include <deque>
#include <string>
#include <vector>

class PrintDevice;

class PrinterDialog {
 public:
  virtual ~PrinterDialog() = default;
  // PrintToFile presets the dialog's print-to-file choice; true when the
  // user confirmed the print.
  virtual bool Execute(PrintDevice& Device, bool PrintToFile) = 0;
};

PrinterDialog& CurrentPrinterDialog();
// nullptr restores the built-in scripted one (which confirms); returns the
// one installed before.
PrinterDialog* SetPrinterDialog(PrinterDialog* Dialog);

// The current printer dialog for the current page device.
bool ExecutePrinterDialog(bool PrintToFile);

// Records each showing and answers from a queue; an empty queue confirms.
class ScriptedPrinterDialog : public PrinterDialog {
 public:
  std::vector<bool> PrintToFilePresets;  // one per showing
  std::vector<std::string> DocumentNames;  // the name of the print at each showing
  std::deque<bool> Answers;
  bool Execute(PrintDevice& Device, bool PrintToFile) override;
};

class ScopedScriptedPrinterDialog {
 public:
  ScopedScriptedPrinterDialog();
  ~ScopedScriptedPrinterDialog();
  ScopedScriptedPrinterDialog(const ScopedScriptedPrinterDialog&) = delete;
  ScopedScriptedPrinterDialog& operator=(const ScopedScriptedPrinterDialog&) = delete;
  ScriptedPrinterDialog* operator->() { return &dialog_; }

 private:
  ScriptedPrinterDialog dialog_;
  PrinterDialog* previous_;
};
