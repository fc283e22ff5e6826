#pragma once
// The export run of the export dialog: it chooses the profiles, names the
// output files, reads each profile's header and hands it to the writer of the
// chosen format, logging each file and writing the optional report.
#include <cstdint>
#include <string>
#include <vector>

// What the run shows in the dialog.
class ExportRunView {
 public:
  virtual ~ExportRunView() = default;
  virtual void ClearLog() = 0;
  virtual void AddLogLine(const std::string& Line) = 0;
  // The log is repainted, and pending window events run after each file.
  virtual void Repaint() {}
  virtual void ProcessEvents() {}
};

// The "BITMAP" format: the georeferenced bitmap export of the printing,
// installed by the program's composition.
struct BitmapExportResult {
  bool Written = false;
  bool EndRun = false;  // the size limit ends the whole run
  int32_t Width = 0, Height = 0;
};
class BitmapExportService {
 public:
  virtual ~BitmapExportService() = default;
  // Draws the profile InputFileName into OutputDataFileName, with the picks of
  // the chosen pick files.
  virtual BitmapExportResult ExportProfileToBitmap(const std::string& InputFileName,
                                                   const std::vector<std::string>& PickFiles) = 0;
};
BitmapExportService& CurrentBitmapExportService();
// Returns the one installed before (nullptr: none).
BitmapExportService* SetBitmapExportService(BitmapExportService* Service);

// One run with the settings the dialog has read (ExportSettings). A run
// that cannot start (unknown format, unsafe name addition, nothing chosen)
// ends before any file is touched.
void RunDataExport(ExportRunView& View);

// The header file of a data file as the export derives it.
std::string ExportHeaderFileName(const std::string& DataFileName);
