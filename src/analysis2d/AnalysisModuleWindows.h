#pragma once
// The windows of other subsystems that the 2D window's menus and keys open:
// the processing step dialogs and the sequence processing, the file-header
// editor, the trace-header table, the print dialog and printing, and the
// picture on the clipboard; and the one trace-header coordinate operation
// the pick tool offers. The program's composition installs every part;
// without one (the window tested alone) the window keeps the controls that
// open it disabled.
#include <QImage>
#include <functional>
#include <string>

// A processing step dialog: the filter (1D) dialog or the trace (2D) dialog.
enum class TStepDialog { Filter, Trace };

// What the print dialog hands back.
struct TPrintDialogChoice {
  bool Confirmed = false;
  bool SeveralFiles = false;
  bool WithHeaderBoxes = false;
  int LegendPosition = 0;
  // With the layer show on: "print profile" and "print interpretation".
  bool PrintLine = true, PrintLayerShow = false;
};
// One page of the current profile.
struct TPrintRequest {
  bool ColorBar = false;
  std::string Title1, Title2;
  int PrintWidth = 0;
  int LegendPosition = 0;
  bool WithHeaderBoxes = false;
  bool Picks = false;  // the pick tool is on: the picks are printed
  bool LayerShow = false;  // the layer-show button is down
  bool PrintLine = true, PrintLayerShow = false;
  bool OneOfSeveral = false;  // one file of "print several files"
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
  // A click in the profile while the trace dialog is shown: a left click
  // hands it the point (ExampleTraceNumber and the TraceDialog point), a
  // right click only refreshes it.
  virtual void TraceDialogProfileClick(bool /*Left*/) {}
  // The filter dialog brought to the front; Refresh activates it anew, so
  // that it takes ExampleTraceNumber and the step values over.
  virtual void ShowFilterDialog(bool /*Refresh*/) {}
  // Ticks a dialog's "sequence processing" box and brings it to the front.
  virtual void TickSequenceProcessing(TStepDialog /*Dialog*/) {}
  virtual bool SequenceWindowAvailable() const { return false; }
  virtual bool SequenceWindowVisible() const { return false; }
  // Shows the sequence window (brought to the front when it is shown already).
  virtual void ShowSequenceWindow() {}
  virtual void CloseSequenceWindow() {}

  // The file-header editor, shown modally; true when it stored new values.
  virtual bool FileHeaderEditorAvailable() const { return false; }
  virtual bool EditFileHeader() { return false; }
  // The 2D edition's geometry and quick-processing dialog, shown modally.
  virtual bool QuickGeometryAvailable() const { return false; }
  virtual void ShowQuickGeometryProcessing() {}
  // "Edit se&veral FileHeaders": the project file-header table, modal.
  virtual bool ProjectFileHeadersAvailable() const { return false; }
  virtual void ShowProjectFileHeaders() {}

  // The trace-header table: as a header editor (modal) or beside the
  // adjust-trace-gain mode (stay on top, its file-header buttons hidden).
  virtual bool TraceHeaderTableAvailable() const { return false; }
  virtual void ShowTraceHeaderTableAsEditor() {}
  virtual void ShowTraceHeaderTableForGains() {}
  virtual bool TraceHeaderTableExists() const { return false; }
  virtual void CloseTraceHeaderTable() {}
  // Scrolls the table to a trace and writes its new gain into that row.
  virtual void ShowTraceGain(int /*Trace*/, float /*Gain*/) {}
  // The trace header window on AuxDataFileName; EditSingleTraces edits the
  // CMP geometry of single traces.
  virtual void ShowTraceHeaderWindow(bool /*EditSingleTraces*/) {}
  // Closes the trace header window when it is shown.
  virtual void CloseTraceHeaderWindow() {}
  // The table of a profile just converted (modal, with its file-header buttons).
  virtual void ShowTraceHeaderTableForImport() {}

  // The print dialog (modal) and printing of the current profile.
  virtual bool PrintAvailable() const { return false; }
  virtual TPrintDialogChoice ShowPrintDialog(bool /*LayerShowOn*/) { return {}; }
  // What the dialog's size print and preview show of the window: its colour
  // bar choice and its picture.
  virtual void PreparePrintDialog(bool /*ColorBar*/, std::function<QImage()> /*Picture*/) {}
  virtual void PrintProfile(const TPrintRequest& /*Request*/) {}

  // The trace-header coordinates of a data file computed from the geometry of
  // its file header (the operation "fileheader").
  virtual bool TraceHeaderCoordinatesAvailable() const { return false; }
  virtual void CoordinatesFromFileHeader(const std::string& /*DataFileName*/) {}
};

DataAnalysisModuleWindows& CurrentDataAnalysisModuleWindows();
// nullptr restores the default; returns the one installed before.
DataAnalysisModuleWindows* SetDataAnalysisModuleWindows(DataAnalysisModuleWindows* Windows);

// Answers everything from the windows installed before it; a subsystem that
// installs one of the windows derives from it and overrides only its own.
class ChainedDataAnalysisModuleWindows : public DataAnalysisModuleWindows {
 public:
  explicit ChainedDataAnalysisModuleWindows(DataAnalysisModuleWindows* Rest) : rest_(Rest) {}
  DataAnalysisModuleWindows* Rest() const { return rest_; }

  bool StepDialogsAvailable() const override { return rest().StepDialogsAvailable(); }
  bool StepDialogAvailable(TStepDialog d) const override { return rest().StepDialogAvailable(d); }
  void SetCurrentStepName(const std::string& Name) override { rest().SetCurrentStepName(Name); }
  void ShowStepDialog(TStepDialog d, const std::string& Caption) override { rest().ShowStepDialog(d, Caption); }
  void CloseStepDialog(TStepDialog d) override { rest().CloseStepDialog(d); }
  bool StepDialogVisible(TStepDialog d) const override { return rest().StepDialogVisible(d); }
  void SelectFKFilter() override { rest().SelectFKFilter(); }
  void TraceDialogProfileClick(bool Left) override { rest().TraceDialogProfileClick(Left); }
  void ShowFilterDialog(bool Refresh) override { rest().ShowFilterDialog(Refresh); }
  void TickSequenceProcessing(TStepDialog d) override { rest().TickSequenceProcessing(d); }
  bool SequenceWindowAvailable() const override { return rest().SequenceWindowAvailable(); }
  bool SequenceWindowVisible() const override { return rest().SequenceWindowVisible(); }
  void ShowSequenceWindow() override { rest().ShowSequenceWindow(); }
  void CloseSequenceWindow() override { rest().CloseSequenceWindow(); }
  bool FileHeaderEditorAvailable() const override { return rest().FileHeaderEditorAvailable(); }
  bool EditFileHeader() override { return rest().EditFileHeader(); }
  bool QuickGeometryAvailable() const override { return rest().QuickGeometryAvailable(); }
  void ShowQuickGeometryProcessing() override { rest().ShowQuickGeometryProcessing(); }
  bool ProjectFileHeadersAvailable() const override { return rest().ProjectFileHeadersAvailable(); }
  void ShowProjectFileHeaders() override { rest().ShowProjectFileHeaders(); }
  bool TraceHeaderTableAvailable() const override { return rest().TraceHeaderTableAvailable(); }
  void ShowTraceHeaderTableAsEditor() override { rest().ShowTraceHeaderTableAsEditor(); }
  void ShowTraceHeaderTableForGains() override { rest().ShowTraceHeaderTableForGains(); }
  bool TraceHeaderTableExists() const override { return rest().TraceHeaderTableExists(); }
  void CloseTraceHeaderTable() override { rest().CloseTraceHeaderTable(); }
  void ShowTraceGain(int Trace, float Gain) override { rest().ShowTraceGain(Trace, Gain); }
  void ShowTraceHeaderWindow(bool EditSingleTraces) override { rest().ShowTraceHeaderWindow(EditSingleTraces); }
  void ShowTraceHeaderTableForImport() override { rest().ShowTraceHeaderTableForImport(); }
  bool PrintAvailable() const override { return rest().PrintAvailable(); }
  TPrintDialogChoice ShowPrintDialog(bool LayerShowOn) override { return rest().ShowPrintDialog(LayerShowOn); }
  void PreparePrintDialog(bool ColorBar, std::function<QImage()> Picture) override {
    rest().PreparePrintDialog(ColorBar, std::move(Picture));
  }
  void PrintProfile(const TPrintRequest& Request) override { rest().PrintProfile(Request); }
  bool TraceHeaderCoordinatesAvailable() const override { return rest().TraceHeaderCoordinatesAvailable(); }
  void CoordinatesFromFileHeader(const std::string& Name) override { rest().CoordinatesFromFileHeader(Name); }

 protected:
  DataAnalysisModuleWindows& rest() const { return rest_ ? *rest_ : fallback_; }

 private:
  DataAnalysisModuleWindows* rest_;
  mutable DataAnalysisModuleWindows fallback_;
};
