#pragma once
// The import dialog's start ("Convert to Vorlen"): checks the dialog's values,
// asks for the input files, collects their names and hands the conversion to
// the driver, the 3D-Radar importers or the tape dialog.
#include <string>
#include <vector>

#include "import/ImportDialogModel.h"

// What the start needs of the windows around the dialog. The window that
// shows the dialog installs its own; the defaults do without.
class ImportStartServices {
 public:
  virtual ~ImportStartServices() = default;
  // The module windows that read or change the profile state, switched off
  // for the whole conversion.
  virtual void SetModuleWindowsEnabled(bool /*Enabled*/) {}
  // The file of a direct conversion: the first command-line file, or in the
  // 2D and crosshole faces the file chosen in the 2D window's own open dialog.
  virtual std::string StartFile() { return {}; }
  // Whether the 2D window is shown: closing the dialog then restores the
  // profile state of its primary line.
  virtual bool AnalysisVisible() { return false; }
  // The SCSI tape dialog, shown modally.
  virtual void ShowTapeDialog();
  // The trace-header table of the new shot file, shown modally; the 2D
  // window owns it, a dialog without one has no table to show.
  virtual void ShowTraceHeaderTable() {}
};

constexpr int32_t kImportNameLengthLimit = 80;

// Reads the input names of a list file (".LST"): blanks, tabs and NULs taken
// out of each line, empty lines skipped, at most 5000 names. False, after its
// message, when the file cannot be read.
bool ReadImportListFile(const std::string& ListFile, std::vector<std::string>& Names);
// The chosen files in conversion order: alphabetical without regard to case,
// or by length first when the user asks for it (names of different lengths).
std::vector<std::string> OrderChosenImportFiles(std::vector<std::string> Files);

// The handler of StartConversion.
void StartImportConversion(TImportDialogModel& M, ImportStartServices& Services);
// A file named at start (DirectImportFormat pending): converted at once.
// True when a profile was made; the dialog then closes at the next mouse move.
bool StartDirectImportConversion(TImportDialogModel& M, ImportStartServices& Services);
