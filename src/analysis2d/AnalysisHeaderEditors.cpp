#include "analysis2d/AnalysisHeaderEditors.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "geometry/FileHeaderWindow.h"
#include "geometry/HeaderEditorServices.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/TraceHeaderWindow.h"
#include "core/TracePositions.h"
#include "import/ImportGeometry.h"
#include "processing/GainValuesWindow.h"
#include "processing/TraceReordering.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"
#include "state/TraceLookupState.h"

namespace {

class HeaderEditorWindows : public ChainedDataAnalysisModuleWindows {
 public:
  using ChainedDataAnalysisModuleWindows::ChainedDataAnalysisModuleWindows;

  bool FileHeaderEditorAvailable() const override { return true; }
  bool EditFileHeader() override {
    TFileHeader editor(DataAnalysis);
    editor.exec();
    return HeaderWindows.FileHeaderSaved;
  }
  bool TraceHeaderTableAvailable() const override { return true; }
  void ShowTraceHeaderTableAsEditor() override { ShowTraceHeaderTable(2, DataAnalysis); }
  void ShowTraceHeaderTableForGains() override { ShowTraceHeaderTable(1, DataAnalysis); }
  void ShowTraceHeaderTableForImport() override { ShowTraceHeaderTable(0, DataAnalysis); }
  bool TraceHeaderTableExists() const override { return TraceHeaderTabellaForm() != nullptr; }
  void CloseTraceHeaderTable() override { ::CloseTraceHeaderTable(); }
  void ShowTraceGain(int Trace, float Gain) override {
    if (TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm()) table->ShowTraceGain(Trace, Gain);
  }
  void ShowTraceHeaderWindow(bool EditSingleTraces) override {
    if (EditSingleTraces) FillCMPGeometryFromHeaders();
    TTraceHeaderForm& form = TraceHeaderForm(DataAnalysis);
    form.FormShow(EditSingleTraces ? TraceHeaderOpener::EditSingleTraces : TraceHeaderOpener::Other);
    form.show();
  }

 private:
  // Without a CMP sorting the geometry of the loaded profile comes from its trace headers.
  static void FillCMPGeometryFromHeaders() {
    TraceLookupState& c = TraceLookup;
    if (c.CMPShotX.size() >= size_t(std::max(Profile.NumberOfTraces, 0)) && !c.CMPShotX.empty()) return;
    std::vector<double> sx, sy, sz, rx, ry, rz;
    bool failed = false;
    ReadTraceCoordinateArrays(Files.AuxDataFileName, sx, sy, sz, rx, ry, rz, failed);
    if (failed) return;
    c.CMPShotX = sx;
    c.CMPShotY = sy;
    c.CMPReceiverX = rx;
    c.CMPReceiverY = ry;
    c.CMPMidpointX.resize(sx.size());
    c.CMPMidpointY.resize(sx.size());
    for (size_t i = 0; i < sx.size(); ++i) {
      c.CMPMidpointX[i] = (sx[i] + rx[i]) / 2;
      c.CMPMidpointY[i] = (sy[i] + ry[i]) / 2;
    }
    int32_t size = 0;
    LoadTracePositionsOfFile(size, Files.AuxDataFileName);
  }
};

class AnalysisHeaderServices : public HeaderEditorServices {
 public:
  void MakeLineCurrent(int Slot) override { ::MakeLineCurrent(Slot); }
  void ReplotCurrentLine() override {
    if (DataAnalysis) DataAnalysis->SpeedButton6Click(TAnalysisSender::None);
  }
  void ReloadCurrentProfile() override {
    if (DataAnalysis && DataAnalysis->isVisible()) DataAnalysis->LoadDataClick(TAnalysisSender::import1);
  }
  void ReleaseEditSingleTraces() override {
    if (DataAnalysis && DataAnalysis->ShowSingleTrace) DataAnalysis->ShowSingleTrace->setChecked(false);
  }
  void UncheckAdjustTraceGain() override {
    if (DataAnalysis && DataAnalysis->adjusttracegain1) DataAnalysis->adjusttracegain1->setChecked(false);
  }
  void ApplyImportProfileGeometry(bool ShotFromZ) override { ::ApplyImportProfileGeometry(ShotFromZ); }
  void ResetImportProfileGeometry(bool TakeIncrement) override { ::ResetImportProfileGeometry(TakeIncrement); }
  bool ReverseTraces() override {
    int32_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    float v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    bool stop = false;
    ReorderTraces(stop, "XFlipProfile", WholeFileParameters{p1, p2, p3, p4, v1, v2, v3, v4}, false);
    return !stop;
  }
  // Made for each showing so that it always starts from the header.
  void ShowGainValues() override {
    TGainValuesMenu dialog(QApplication::activeWindow());
    dialog.exec();
  }
};

std::unique_ptr<HeaderEditorWindows> installedWindows;
std::unique_ptr<AnalysisHeaderServices> installedServices;

}  // namespace

void InstallAnalysisHeaderEditors(bool On) {
  if (installedWindows) {
    SetDataAnalysisModuleWindows(installedWindows->Rest());
    installedWindows.reset();
    SetHeaderEditorServices(nullptr);
    installedServices.reset();
    CloseTraceHeaderTable();
    DestroyTraceHeaderForm();
  }
  if (!On) return;
  installedWindows = std::make_unique<HeaderEditorWindows>(SetDataAnalysisModuleWindows(nullptr));
  SetDataAnalysisModuleWindows(installedWindows.get());
  installedServices = std::make_unique<AnalysisHeaderServices>();
  SetHeaderEditorServices(installedServices.get());
}
