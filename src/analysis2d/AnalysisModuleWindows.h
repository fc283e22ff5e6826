#pragma once
// The windows of other subsystems that the 2D window's menus and keys open:
// the processing step dialogs and the sequence processing, the file-header
// editor, the trace-header table, the print dialog and printing, and the
// picture on the clipboard; and the one trace-header coordinate operation
// the pick tool offers. Each subsystem installs its part at start-up;
// until then the default answers "not available" and the window keeps the
// controls that open it disabled.
#include <string>

// A processing step dialog: the filter (1D) dialog or the trace (2D) dialog.
enum class TStepDialog { Filter, Trace };

// What the print dialog hands back.
struct TPrintDialogChoice {
  bool Confirmed = false;
  bool SeveralFiles = false;
  bool WithHeaderBoxes = false;
  int LegendPosition = 0;
};
// One page of the current profile.
struct TPrintRequest {
  bool ColorBar = false;
  std::string Title1, Title2;
  int PrintWidth = 0;
  int LegendPosition = 0;
  bool WithHeaderBoxes = false;
};

class DataAnalysisModuleWindows {
 public:
  virtual ~DataAnalysisModuleWindows() = default;

  // Processing step dialogs (they show the group their flags choose when activated).
  virtual bool StepDialogsAvailable() const { return false; }
  // One of the two; the menu items of a missing one stay disabled.
  virtual bool StepDialogAvailable(TStepDialog /*Dialog*/) const { return StepDialogsAvailable(); }
  // The name of the current processing step.
  virtual void SetCurrentStepName(const std::string& /*Name*/) {}
  virtual void ShowStepDialog(TStepDialog /*Dialog*/, const std::string& /*Caption*/) {}
  virtual void CloseStepDialog(TStepDialog /*Dialog*/) {}
  virtual bool StepDialogVisible(TStepDialog /*Dialog*/) const { return false; }
  // The trace dialog's f-k filter chosen alone and its spectrum asked for.
  virtual void SelectFKFilter() {}
  // Ticks a dialog's "sequence processing" box and brings it to the front.
  virtual void TickSequenceProcessing(TStepDialog /*Dialog*/) {}
  virtual bool SequenceWindowAvailable() const { return false; }
  virtual bool SequenceWindowVisible() const { return false; }
  // Shows the sequence window (brought to the front when it is shown already).
  virtual void ShowSequenceWindow() {}

  // The file-header editor, shown modally; true when it stored new values.
  virtual bool FileHeaderEditorAvailable() const { return false; }
  virtual bool EditFileHeader() { return false; }
  // The 2D edition's geometry and quick-processing dialog, shown modally.
  virtual bool QuickGeometryAvailable() const { return false; }
  virtual void ShowQuickGeometryProcessing() {}

  // The trace-header table: as a header editor (modal) or beside the
  // adjust-trace-gain mode (stay on top, its file-header buttons hidden).
  virtual bool TraceHeaderTableAvailable() const { return false; }
  virtual void ShowTraceHeaderTableAsEditor() {}
  virtual void ShowTraceHeaderTableForGains() {}
  virtual bool TraceHeaderTableExists() const { return false; }
  virtual void CloseTraceHeaderTable() {}
  // Scrolls the table to a trace and writes its new gain into that row.
  virtual void ShowTraceGain(int /*Trace*/, float /*Gain*/) {}

  // The print dialog (modal) and printing of the current profile.
  virtual bool PrintAvailable() const { return false; }
  virtual TPrintDialogChoice ShowPrintDialog(bool /*LayerShowOn*/) { return {}; }
  virtual void PrintProfile(const TPrintRequest& /*Request*/) {}

  // The trace-header coordinates of a data file computed from the geometry of
  // its file header (the operation "fileheader").
  virtual bool TraceHeaderCoordinatesAvailable() const { return false; }
  virtual void CoordinatesFromFileHeader(const std::string& /*DataFileName*/) {}

  // The current picture on the clipboard (F6).
  virtual bool ClipboardCopyAvailable() const { return false; }
  virtual void CopyImageToClipboard() {}
};

DataAnalysisModuleWindows& CurrentDataAnalysisModuleWindows();
// nullptr restores the default; returns the one installed before.
DataAnalysisModuleWindows* SetDataAnalysisModuleWindows(DataAnalysisModuleWindows* Windows);
