/*
 * Connects the header editors with the 2D window in both directions. HeaderEditorWindows answers
 * the window's menus by opening editors, and passes on to the module windows that were installed
 * before it. AnalysisHeaderServices and AnalysisPanelServices carry the editors' requests back to
 * the 2D window, the line map, the column chart and the processing flow. They share global state
 * such as Profile, TraceLookup, LineChoice and TraceHeaderTable instead of handing data over
 * directly. InstallAnalysisHeaderEditors owns the three objects and sets the order in which they
 * are registered and taken down.
 */
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QApplication>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "analysis2d/AnalysisHeaderEditors.h"
#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/CrossholePanel.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/SingleChartWindow.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "geometry/CoordinateOperations.h"
#include "geometry/FileHeaderWindow.h"
#include "geometry/GeometryPanelWindow.h"
#include "geometry/ProjectFileHeadersWindow.h"
#include "geometry/HeaderEditorServices.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/TraceHeaderTable.h"
#include "geometry/TraceHeaderTableModel.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "platform/Numbers.h"
#include "platform/ModalFamily.h"
#include "geometry/TraceHeaderWindow.h"
#include "core/TracePositions.h"
#include "import/ImportGeometry.h"
#include "state/CubeViewState.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/pointview/PointViewServices.h"
#include "processing/FlowRunner.h"
#include "processing/GainValuesWindow.h"
#include "processing/SequenceReport.h"
#include "processing/TraceReordering.h"
#include "state/CurrentStep.h"
#include "state/GeometryState.h"
#include "state/LineChoiceState.h"
#include "state/ProfileState.h"
#include "state/TraceLookupState.h"

namespace {

// Owned by the 2D window, which may go first.
QPointer<TVorlenw2DLumoxGeometry_Processing> geometryPanel;

// One link in a chain of module windows: what is not overridden here is left to the base class,
// which holds the rest of the chain.
class HeaderEditorWindows : public ChainedDataAnalysisModuleWindows {
 public:
  using ChainedDataAnalysisModuleWindows::ChainedDataAnalysisModuleWindows;

  bool FileHeaderEditorAvailable() const override { return true; }
  bool EditFileHeader() override {
    TFileHeader editor(DataAnalysis);
    editor.exec();
    // The answer comes from the shared flag FileHeaderSaved and not from the result of exec.
    return HeaderWindows.FileHeaderSaved;
  }
  bool QuickGeometryAvailable() const override { return true; }
  void ShowQuickGeometryProcessing() override {
    // Made once: the panel keeps its rows from one profile to the next.
    if (!geometryPanel) geometryPanel = new TVorlenw2DLumoxGeometry_Processing(DataAnalysis);
    // Runs modally, and the panel object outlives the call. Its pointer becomes null by itself
    // when the 2D window deletes its children, so the next call makes a new panel.
    geometryPanel->exec();
  }
  bool ProjectFileHeadersAvailable() const override { return true; }
  void ShowProjectFileHeaders() override {
    TProjectFileHeadersForm table(DataAnalysis);
    table.exec();
  }
  bool TraceHeaderTableAvailable() const override { return true; }
  // The first argument tells the table who opened it: 2 for editing, 1 for gains and 0 for import.
  void ShowTraceHeaderTableAsEditor() override { ShowTraceHeaderTable(2, DataAnalysis); }
  void ShowTraceHeaderTableForGains() override { ShowTraceHeaderTable(1, DataAnalysis); }
  void ShowTraceHeaderTableForImport() override { ShowTraceHeaderTable(0, DataAnalysis); }
  bool TraceHeaderTableExists() const override { return TraceHeaderTabellaForm() != nullptr; }
  void CloseTraceHeaderTable() override { ::CloseTraceHeaderTable(); }
  void ShowTraceGain(int Trace, float Gain) override {
    // Does nothing while no table exists; the gain is shown there but the table is not opened for
    // it.
    if (TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm()) table->ShowTraceGain(Trace, Gain);
  }
  bool TraceHeaderCoordinatesAvailable() const override { return true; }
  void CoordinatesFromFileHeader(const std::string& DataFileName) override {
    bool failed = false;
    ApplyTraceHeaderCoordinateOperation(DataFileName, "fileheader", failed);
  }
  void ShowTraceHeaderWindow(bool EditSingleTraces) override {
    // The geometry must be in TraceLookup before FormShow, because the form is opened for single
    // traces in the next step.
    if (EditSingleTraces) FillCMPGeometryFromHeaders();
    TTraceHeaderForm& form = TraceHeaderForm(DataAnalysis);
    form.FormShow(EditSingleTraces ? TraceHeaderOpener::EditSingleTraces : TraceHeaderOpener::Other);
    form.show();
    form.raise();
  }
  void CloseTraceHeaderWindow() override {
    if (TraceHeaderFormExists() && TraceHeaderForm().isVisible()) TraceHeaderForm().close();
  }

 private:
  // Without a CMP sorting the geometry of the loaded profile comes from its trace headers.
  static void FillCMPGeometryFromHeaders() {
    // Fills the shot, receiver and midpoint arrays of TraceLookup from the file's trace headers,
    // unless they already cover the profile.
    TraceLookupState& c = TraceLookup;
    // Arrays with at least one entry per trace are kept, so geometry from a CMP sorting is not
    // overwritten. The extra test for empty matters with zero traces, where the size comparison
    // alone would count an empty array as complete.
    if (c.CMPShotX.size() >= size_t(std::max(Profile.NumberOfTraces, 0)) && !c.CMPShotX.empty()) return;
    std::vector<double> sx, sy, sz, rx, ry, rz;
    bool failed = false;
    // Reads into local vectors first, so a failed read leaves the arrays in TraceLookup as they
    // were. The z values are read along with the others but not stored.
    ReadTraceCoordinateArrays(Files.AuxDataFileName, sx, sy, sz, rx, ry, rz, failed);
    if (failed) return;
    c.CMPShotX = sx;
    c.CMPShotY = sy;
    c.CMPReceiverX = rx;
    c.CMPReceiverY = ry;
    c.CMPMidpointX.resize(sx.size());
    c.CMPMidpointY.resize(sx.size());
    for (size_t i = 0; i < sx.size(); ++i) {
      // The midpoint is the mean of shot and receiver: a shot at 2 and a receiver at 6 give 4.
      c.CMPMidpointX[i] = (sx[i] + rx[i]) / 2;
      c.CMPMidpointY[i] = (sy[i] + ry[i]) / 2;
    }
    int32_t size = 0;
    LoadTracePositionsOfFile(size, Files.AuxDataFileName);
  }
};

class AnalysisHeaderServices : public HeaderEditorServices {
  // The colours are written with blue in the highest of the three bytes and red in the lowest.
  static constexpr uint32_t kBlue = 0xFF0000, kGreen = 0x00FF00;

 public:
  // The leading :: selects the free function; without it the method would call itself.
  void MakeLineCurrent(int Slot) override { ::MakeLineCurrent(Slot); }
  void ReplotCurrentLine() override {
    if (DataAnalysis) DataAnalysis->SpeedButton6Click(TAnalysisSender::None);
  }
  void ReloadCurrentProfile() override {
    // Reloads only into a visible window, so a hidden 2D window is not filled behind the user's
    // back.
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
    // Reversing takes no settings, so all eight parameters are passed as zero. The operation
    // reports trouble through stop, which is turned round here into a success value.
    int32_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    float v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    bool stop = false;
    ReorderTraces(stop, "XFlipProfile", WholeFileParameters{p1, p2, p3, p4, v1, v2, v3, v4}, false);
    return !stop;
  }
  // "3D-view" of the trace-header table: sources and receivers as points.
  void Show3DPointView(const std::string& DataFile) override { ShowBoreholesInPointView(DataFile); }
  void Close3DPointView() override { CloseCube3DForm(); }
  // "view rec. geometry": the line map in its mode for the table, over the copy the table made.
  void ShowLineChoice(int32_t SlotCount) override {
    // The slot count goes into the shared state before the form is made and set up, so the form
    // finds the new number from the start.
    LineChoice.LoadedLineSlotCount = SlotCount;
    TIntChoiceForm* form = EnsureIntChoiceForm(DataAnalysis);
    JoinModalFamily(form);
    form->show();
    form->FormShow(TLineChoiceSender::TraceHeaderTabella1);
    form->raise();
    WarnOfZeroTraceHeaderCoordinates();
  }
  bool LineChoiceVisible() const override { return IntChoiceForm && IntChoiceForm->isVisible(); }
  void MarkLineChoicePosition(double X, double Y) override {
    // Nothing is drawn while the map is closed, and the map is not opened for the mark.
    if (IntChoiceForm && IntChoiceForm->isVisible()) IntChoiceForm->ActualizeActPosition(X, Y, true, kBlue, 3);
  }
  // The selected trace: its receiver blue over a restored map, its shot green beside it.
  void MarkLineChoiceTrace(const double (&Shot)[3], const double (&Receiver)[3]) override {
    if (!IntChoiceForm || !IntChoiceForm->isVisible()) return;
    // Picks the coordinate for the map's second axis: index 2 is z and index 1 is y. A receiver at
    // (3, 4, 5) is marked at 3, 5 when the box is ticked and at 3, 4 otherwise.
    const int second = IntChoiceForm->ZCoordAsSecondary->isChecked() ? 2 : 1;
    // The receiver has to come first: its call restores the map, which would wipe out a shot mark
    // drawn before it. The shot call passes false for that reason.
    IntChoiceForm->ActualizeActPosition(Receiver[0], Receiver[second], true, kBlue, 3);
    if (IntChoiceForm->ShowShotPositions->isChecked())
      IntChoiceForm->ActualizeActPosition(Shot[0], Shot[second], false, kGreen, 5);
  }
  void CloseLineChoice() override {
    if (IntChoiceForm && IntChoiceForm->isVisible()) IntChoiceForm->close();
  }
  // The chart window on the table's charted column; its edits go into the table at once.
  void ShowColumnChart(const std::string& Caption) override {
    if (!DataAnalysis) return;
    TSingleChartForm& chart = SingleChartFormOf(*DataAnalysis);
    // Called for each edited chart point. Table and column are looked up anew each time, because
    // the table may have been closed or another column chosen since the chart was opened. An
    // unknown column or a trace outside 1 to TraceCount is ignored.
    chart.WriteBack = [](int32_t Trace, double Value) {
      TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm();
      const int32_t column = TraceHeaderTable.TraceHeaderGridColumn;
      if (!table || !table->Grid().HasColumn(column) || Trace < 1 || Trace > table->Grid().TraceCount()) return;
      // The value takes the way through text that a table cell uses, so an edit in the chart is
      // stored with the digits of that text.
      const double cell = TraceHeaderCellValue(FormatGeneral(Value, 12));
      table->Grid().At(Trace, column) = cell;
      // With SmoothShotCoordinates ticked, a new receiver z also becomes the shot z of the same
      // trace.
      if (column == kColRecZ && table->SmoothShotCoordinates->isChecked()) table->Grid().At(Trace, kColShotZ) = cell;
      // The model is told only after both cells are written, so the refreshed row shows the two
      // new values together.
      table->Model().RowChanged(Trace);
      // Marks the table as changed, since edits made in the chart do not pass through the table's
      // own cells.
      TraceHeaderTable.TraceHeaderTableModified = true;
    };
    // Closing the chart releases the table's button, so the button does not stay pressed without a
    // chart.
    chart.OnClosed = [] {
      if (TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm()) table->ViewGraph->setChecked(false);
    };
    chart.FormShow(TChartMode::TraceHeader);
    JoinModalFamily(&chart);
    chart.show();
    // The caller's caption is only the fallback; when the table exists and has a header text for
    // the charted column, that text is used.
    std::string heading = Caption;
    if (TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm()) {
      const QVariant h = table->Model().headerData(TraceHeaderTable.TraceHeaderGridColumn, Qt::Horizontal);
      if (h.isValid()) heading = h.toString().toStdString();
    }
    // The values come from ViewedColumnValues, which must hold the charted column before this
    // method is called.
    chart.ShowSingleChart(TraceHeaderTable.ViewedColumnValues, Profile.TraceIncrement, heading);
  }
  void CloseColumnChart() override {
    // Searches for an existing chart by type and object name, so closing does not create one. The
    // name here must match the one the chart gives itself.
    if (DataAnalysis)
      if (auto* chart = DataAnalysis->findChild<TSingleChartForm*>("SingleChartForm"))
        chart->hide();
  }
  // The trace-header window's "apply" while the 2D window is in CMP mode.
  // "apply" of "edit single traces": the edited geometry and sort numbers,
  // with the CMP display or without it.
  void ApplyCMPGeometry() override {
    if (!DataAnalysis) {
      // Without a 2D window there is no CMP panel to take the geometry, so the base class does the
      // work.
      HeaderEditorServices::ApplyCMPGeometry();
      return;
    }
    CmpProcessingPanelOf(*DataAnalysis).TakeTraceHeaderWindowGeometry();
  }
  // Made for each showing so that it always starts from the header.
  void ShowGainValues() override {
    // The parent is whichever window is active, so the dialog opens above the editor that asked
    // for it.
    TGainValuesMenu dialog(QApplication::activeWindow());
    dialog.exec();
  }
};

// The 2D panel's run of its flow and its calls on the 2D window.
class AnalysisPanelServices : public GeometryPanelServices {
 public:
  // Runs the whole flow for the panel with single-step processing and plotting switched off, and
  // puts both settings back afterwards.
  bool RunPanelFlow() override {
    CurrentStepState& st = CurrentStep;
    const bool single = st.SingleProcessing, plot = st.PlotProcData;
    st.SingleProcessing = false;
    st.PlotProcData = false;
    bool first = true, abort = false;
    // Cleared before the run, or a cancel left over from an earlier run would make this one count
    // as cancelled.
    Flags.CancelFlag = false;
    RunProcessingFlow(first, abort, Flags.CancelFlag, true, 1, 1, nullptr, false, kSequenceReportLineLength);
    st.SingleProcessing = single;
    st.PlotProcData = plot;
    // Success means that the flow neither aborted nor was cancelled by the user.
    return !abort && !Flags.CancelFlag;
  }
  void ResetZoomAndReplot() override {
    if (DataAnalysis) DataAnalysis->Reset1Click(TAnalysisSender::None);
  }
  void ChangeDisplayAmplitudeScale(float Step) override {
    if (DataAnalysis) DataAnalysis->ChangeDisplayAmplitudeScale(Step);
  }
  std::string PlotScaleText() override {
    // An empty text stands for a missing window or edit field.
    return DataAnalysis && DataAnalysis->PlotscaleEdit ? DataAnalysis->PlotscaleEdit->text().toStdString() : "";
  }
  void SetPlotScaleText(const std::string& Text) override {
    if (DataAnalysis && DataAnalysis->PlotscaleEdit) DataAnalysis->PlotscaleEdit->setText(QString::fromStdString(Text));
  }
  std::string ProgramWorkingDirectory() override {
    // An empty std::function throws when called, so the rule is tested first and the base class
    // gives the folder if none is set.
    return Lumox2DProgramDirectoryRule ? Lumox2DProgramDirectoryRule() : GeometryPanelServices::ProgramWorkingDirectory();
  }
};

std::unique_ptr<HeaderEditorWindows> installedWindows;
std::unique_ptr<AnalysisPanelServices> installedPanelServices;
std::unique_ptr<AnalysisHeaderServices> installedServices;

}  // namespace

// Removes an earlier installation before it looks at On, so a repeated call with true builds
// everything anew and does not stack a second link on the chain.
void InstallAnalysisHeaderEditors(bool On) {
  if (installedWindows) {
    // The rest of the chain is put back before the link that holds it is destroyed, so the
    // registered pointer never refers to a deleted object.
    SetDataAnalysisModuleWindows(installedWindows->Rest());
    installedWindows.reset();
    SetHeaderEditorServices(nullptr);
    installedServices.reset();
    CloseTraceHeaderTable();
    DestroyTraceHeaderForm();
    // The panel goes while its services are still registered. If the 2D window has already deleted
    // it, the pointer is null and delete has no effect.
    delete geometryPanel.data();
    SetGeometryPanelServices(nullptr);
    installedPanelServices.reset();
  }
  if (!On) return;
  // Taking out the current module windows returns them, and they become the rest of the chain
  // behind the new object.
  installedWindows = std::make_unique<HeaderEditorWindows>(SetDataAnalysisModuleWindows(nullptr));
  SetDataAnalysisModuleWindows(installedWindows.get());
  installedServices = std::make_unique<AnalysisHeaderServices>();
  SetHeaderEditorServices(installedServices.get());
  installedPanelServices = std::make_unique<AnalysisPanelServices>();
  SetGeometryPanelServices(installedPanelServices.get());
}

std::function<std::string()> Lumox2DProgramDirectoryRule;

void ShowBoreholesInPointView(const std::string& DataFile) {
  TCube3DForm* form = ShowSourcesAndReceiversInPointView(DataFile);
  JoinModalFamily(form);
  if (!form || form->property("releasesBoreholeButtons").toBool()) return;
  // The property marks the form as connected. The same form may be shown again, and without the
  // mark each showing would add another handler.
  form->setProperty("releasesBoreholeButtons", true);
  // The view may have changed its kind meanwhile: only the sources and
  // receivers belong to these buttons.
  QObject::connect(form, &QObject::destroyed, [] {
    // The plot kind is read when the form is destroyed, not when it was opened.
    if (CubeView.Cube3DPlotKind != 4) return;
    if (TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm()) table->Borehole_3DView->setChecked(false);
    if (DataAnalysis) {
      // The window and its panel are looked up at that moment, since either may be gone before the
      // point view.
      if (TCrossholePanel* panel = SatellitesOf(*DataAnalysis).CrossholePanel) panel->Crosshole_3DView->setChecked(false);
    }
  });
}
