#pragma once
// What the scroll-mode print of the 3D window needs of the 2D window, which
// lives in a folder above it: the cut is written as a 2D file, shown there
// and printed as a profile. The program's composition installs the 2D
// window's; without it the 2D-window steps throw, the print dialog and the
// print are this window's own.
#include <string>

#include "output/ProfilePrinting.h"

// What the print settings dialog answered for a profile print.
struct TProfilePrint3DChoice {
  bool Confirmed = false;
  bool SeveralFiles = false;  // every position of the scroll track bar
  bool FastPrint = false;
  bool UseFileNameForPrinterTitle = false;
  std::string GeneralComment;
};

class Vor3DProfilePrintServices {
 public:
  virtual ~Vor3DProfilePrintServices() = default;
  // The 2D window is shown; a first show sets it up from its start values.
  virtual void ShowDataAnalysis();
  // The 2D window loads DataFileNames[1] as its print load does; its pick and
  // layer-show buttons are released and its trace-header axis item unticked.
  virtual void LoadProfileForPrint();
  virtual void CloseDataAnalysis() {}
  // The print settings dialog, serving the 3D window, modal.
  virtual TProfilePrint3DChoice RunPrintDialog(bool ColorBar);
  // The profile print of the 2D window's shown line.
  virtual void PrintProfile(const TPrintProfileRequest& Request);
};
Vor3DProfilePrintServices& CurrentVor3DProfilePrintServices();
// Returns the services installed before (nullptr: none).
Vor3DProfilePrintServices* SetVor3DProfilePrintServices(Vor3DProfilePrintServices* Services);
