#include "analysis2d/AnalysisStepDialogs.h"

#include <QCheckBox>
#include <memory>

#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "processing/OneDProcessingServices.h"
#include "processing/OneDProcessingWindow.h"
#include "state/AnalysisState.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"

namespace {

// The filter dialog is this build's; every other window goes to the windows
// installed before (the trace dialog among them).
class StepDialogWindows : public DataAnalysisModuleWindows {
 public:
  StepDialogWindows(TOneDProcessing& Dialog, DataAnalysisModuleWindows* Rest) : dialog_(Dialog), rest_(Rest) {}
  DataAnalysisModuleWindows* Rest() const { return rest_; }

  bool StepDialogsAvailable() const override { return true; }
  bool StepDialogAvailable(TStepDialog d) const override {
    return d == TStepDialog::Filter || rest().StepDialogAvailable(d);
  }
  void SetCurrentStepName(const std::string& Name) override { CurrentStep.CurStepName = Name; }
  void ShowStepDialog(TStepDialog d, const std::string& Caption) override {
    if (d != TStepDialog::Filter) return rest().ShowStepDialog(d, Caption);
    // The menu's groups are the dialog's step groups, in the same order.
    const auto& g = Analysis.OneDProcessingGroups;
    OneDProcessingState& s = OneDDialog;
    s.StepGroupFilter1D = g[1];
    s.StepGroupDeclipping = g[2];
    s.StepGroupComplexTrace = g[3];
    s.StepGroupFilter2D = g[4];
    s.StepGroupMigration = g[5];
    dialog_.OpenWithCaption(Caption);
  }
  void CloseStepDialog(TStepDialog d) override {
    if (d != TStepDialog::Filter) return rest().CloseStepDialog(d);
    dialog_.close();
  }
  bool StepDialogVisible(TStepDialog d) const override {
    return d == TStepDialog::Filter ? dialog_.isVisible() : rest().StepDialogVisible(d);
  }
  void TickSequenceProcessing(TStepDialog d) override {
    if (d != TStepDialog::Filter) return rest().TickSequenceProcessing(d);
    dialog_.SequenceProcessingCheck->setChecked(true);
    dialog_.raise();
  }

  void SelectFKFilter() override { rest().SelectFKFilter(); }
  bool SequenceWindowAvailable() const override { return rest().SequenceWindowAvailable(); }
  bool SequenceWindowVisible() const override { return rest().SequenceWindowVisible(); }
  void ShowSequenceWindow() override { rest().ShowSequenceWindow(); }
  bool FileHeaderEditorAvailable() const override { return rest().FileHeaderEditorAvailable(); }
  bool EditFileHeader() override { return rest().EditFileHeader(); }
  bool QuickGeometryAvailable() const override { return rest().QuickGeometryAvailable(); }
  void ShowQuickGeometryProcessing() override { rest().ShowQuickGeometryProcessing(); }
  bool TraceHeaderTableAvailable() const override { return rest().TraceHeaderTableAvailable(); }
  void ShowTraceHeaderTableAsEditor() override { rest().ShowTraceHeaderTableAsEditor(); }
  void ShowTraceHeaderTableForGains() override { rest().ShowTraceHeaderTableForGains(); }
  bool TraceHeaderTableExists() const override { return rest().TraceHeaderTableExists(); }
  void CloseTraceHeaderTable() override { rest().CloseTraceHeaderTable(); }
  void ShowTraceGain(int Trace, float Gain) override { rest().ShowTraceGain(Trace, Gain); }
  bool PrintAvailable() const override { return rest().PrintAvailable(); }
  TPrintDialogChoice ShowPrintDialog(bool LayerShowOn) override { return rest().ShowPrintDialog(LayerShowOn); }
  void PrintProfile(const TPrintRequest& Request) override { rest().PrintProfile(Request); }
  bool TraceHeaderCoordinatesAvailable() const override { return rest().TraceHeaderCoordinatesAvailable(); }
  void CoordinatesFromFileHeader(const std::string& Name) override { rest().CoordinatesFromFileHeader(Name); }
  bool ClipboardCopyAvailable() const override { return rest().ClipboardCopyAvailable(); }
  void CopyImageToClipboard() override { rest().CopyImageToClipboard(); }

 private:
  DataAnalysisModuleWindows& rest() const { return rest_ ? *rest_ : defaults_; }
  TOneDProcessing& dialog_;
  DataAnalysisModuleWindows* rest_;
  mutable DataAnalysisModuleWindows defaults_;
};

// The 2D window as the 1D dialog sees it.
class AnalysisHost : public OneDProcessingHost {
 public:
  void MakeLineCurrent(int Slot) override { ::MakeLineCurrent(Slot); }
  void SetDataWindowsEnabled(bool Enabled) override {
    if (DataAnalysis) DataAnalysis->setEnabled(Enabled);
  }
  void ShowProcessedLine() override {
    if (!DataAnalysis) return;
    Analysis.SmoothZoomReady = false;
    DataAnalysis->EndSmoothZoom();
    DataAnalysis->Reset1Click(TAnalysisSender::None);
  }
  bool SequenceWindowVisible() const override { return CurrentDataAnalysisModuleWindows().SequenceWindowVisible(); }
  void ShowSequenceWindow() override {
    DataAnalysisModuleWindows& w = CurrentDataAnalysisModuleWindows();
    if (w.SequenceWindowAvailable()) w.ShowSequenceWindow();
  }
};

std::unique_ptr<StepDialogWindows> installedWindows;
std::unique_ptr<AnalysisHost> installedHost;

}  // namespace

void InstallAnalysisStepDialogs(TOneDProcessing* Dialog) {
  if (installedWindows) {
    SetDataAnalysisModuleWindows(installedWindows->Rest());
    SetOneDProcessingHost(nullptr);
    installedWindows.reset();
    installedHost.reset();
  }
  if (!Dialog) return;
  installedWindows = std::make_unique<StepDialogWindows>(*Dialog, SetDataAnalysisModuleWindows(nullptr));
  SetDataAnalysisModuleWindows(installedWindows.get());
  installedHost = std::make_unique<AnalysisHost>();
  SetOneDProcessingHost(installedHost.get());
}
