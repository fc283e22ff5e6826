/*
 * Connects the interactive line-choice map with the 2D window in both directions. The services
 * object forwards the map's requests to the 2D window, the pick file reader and the map print, and
 * on closing it releases the controls tied to the map. The free functions go the other way: they
 * put cursor, pick and GPS marks on the map and return early when its form does not exist. The
 * services object is owned here while the line choice receives a raw pointer to it, so it is
 * unregistered before it is destroyed.
 */
#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "analysis2d/AnalysisLineChoice.h"
#include "analysis2d/CmpPanelLogic.h"
#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/GpsSynchronizationPanel.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/LineChoiceServices.h"
#include "output/LineMapPrint.h"
#include "output/VorlenPrint.h"
#include "picking/PickFiles.h"
#include "platform/Prompter.h"
#include "platform/PrintDevice.h"
#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
#include "state/LineChoiceState.h"
#include "state/TraceBuffers.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

class AnalysisLineChoiceServices : public LineChoiceServices {
 public:
  void Load2DWindowLines() override {
    if (DataAnalysis) DataAnalysis->LoadDataClick(TAnalysisSender::LineChoice);
  }
  bool LoadPickFiles(const std::vector<std::string>& Names, TPickList& List, int32_t& Count) override {
    // Passed to the reader as its new-list argument: of three names, the first starts the list and
    // the other two append. The result depends on the final count, so one file that fails does not
    // end the loop.
    bool first = true;
    for (std::string name : Names) {
      bool error = false;
      LoadPickFile(Count, List, error, name, first, false, false, 0, false);
      first = false;
    }
    return Count > 0;
  }
  void PrintLineMap() override {
    if (!LineMapHasSomethingToPrint(LineChoice)) {
      ShowErrorAbort("no lines shown");
      return;
    }
    const PrintCommandReport report;
    // Named before the printer dialog, which offers the PDF under this name.
    CurrentPrintDevice().SetDocumentName(kLineMapPrintName);
    Analysis.PrintSource = 6;
    // The answer comes back through this shared flag, not through exec(). A true left by an
    // earlier print would otherwise let a cancelled dialog print.
    Analysis.PrintConfirmed = false;
    std::string comment;
    {
      // The inner block destroys the dialog before printing starts, so the comment is copied out
      // of its edit field first.
      TVorlenPrint dialog(DataAnalysis);
      for (QCheckBox* b : {dialog.FastPrint, dialog.PageBlocking, dialog.PrintSeveralFiles, dialog.PrintFileName,
                           dialog.PrintComment})
        b->setEnabled(false);
      dialog.exec();
      comment = dialog.GeneralCommentEdit->text().toStdString();
    }
    if (!Analysis.PrintConfirmed) return;
    PrintLineMapOn(LineChoice, CurrentPrintDevice(), comment);
  }
  void LineChoiceClosed(int32_t Mode) override {
    if (DataAnalysis) {
      DataAnalysis->interactivechoice2->setChecked(false);
      SatellitesOf(*DataAnalysis).profileline1->setChecked(false);
    }
    // Mode selects at most one further control to release, and only if its window exists. Mode 7,
    // for example, unticks ViewGeometry in the trace-header table; a value outside 4 to 7 releases
    // nothing more.
    if (Mode == 5 && DataAnalysis) CmpViewGeometryClosed(*DataAnalysis);
    if (Mode == 7 && TraceHeaderTabellaForm()) TraceHeaderTabellaForm()->ViewGeometry->setChecked(false);
    if (Mode == 6 && TravelTimeAnalysisForm()) TravelTimeAnalysisForm()->PickShowXYProjection->setChecked(false);
    if (Mode == 4 && Vor3DAnalysis()) Vor3DAnalysis()->PickShowXYProjection->setChecked(false);
  }
  uint32_t CurrentPickColor() const override { return GlobalSettings.PicksColor; }
  // Without a 2D window the answer is true, so the map behaves as if "set" were chosen.
  bool PickSetButtonSelected() const override { return !DataAnalysis || DataAnalysis->SetButton->isChecked(); }
  std::vector<std::vector<int32_t>> ShotEnsembleTraces() const override { return CmpAllShotTraces(); }
};

std::unique_ptr<AnalysisLineChoiceServices> installed;

}  // namespace

void WarnOfZeroTraceHeaderCoordinates() {
  if (LineChoice.ZeroTraceHeaderCoordinatesFound) ShowWarning("0 values for traceheadercoordinates found");
}

void MarkCursorOnLineChoiceMap(TDataAnalysis& Window, bool ContinuousPickDown) {
  TIntChoiceForm* form = IntChoiceForm;
  if (!form || !form->isVisible()) return;
  // The position is read from this shared record, so it must already hold the cursor's trace when
  // the function is called.
  const TTraceHeaderRecord& h = CurrentTraceHeader;
  if (Window.SpeedPick->isChecked() && form->ShowCurrentPicks->isChecked()) {
    form->ActualizeActPosition(h.ReceiverX, h.ReceiverY, true, kColorRed, 3);
    if (ContinuousPickDown) form->ActualizeCurrentPicks(false, GlobalSettings.PicksColor, 2);
  }
  // Only the profile-line mark below gives way to a running GPS; the pick mark above is drawn
  // either way.
  const bool gpsRunning = Window.GPSSynchronizationPanel && Window.GPSSynchronizationPanel->Running();
  if (SatellitesOf(Window).profileline1->isChecked() && !gpsRunning) {
    // Receiver and shot use the same second axis. A receiver at X 10, Y 20, Z 3 is marked at (10,
    // 3) when this is ticked, otherwise at (10, 20).
    const bool z = form->ZCoordAsSecondary->isChecked();
    form->ActualizeActPosition(h.ReceiverX, z ? h.ReceiverZ : h.ReceiverY, true, kColorRed, 5);
    if (form->ShowShotPositions->isChecked())
      form->ActualizeActPosition(h.ShotX, z ? h.ShotZ : h.ShotY, false, 0x00FF00, 5);
  }
}

void MarkCurrentPicksOnLineChoiceMap(TDataAnalysis& Window) {
  TIntChoiceForm* form = IntChoiceForm;
  if (!form || !form->isVisible() || !Window.SpeedPick->isChecked() || !form->ShowCurrentPicks->isChecked()) return;
  form->ActualizeCurrentPicks(false, GlobalSettings.PicksColor, 2);
}

void MarkGpsPositionOnLineChoiceMap(TDataAnalysis& Window, double X, double Y) {
  TIntChoiceForm* form = IntChoiceForm;
  if (!form || !SatellitesOf(Window).profileline1->isChecked()) return;
  // Takes the place of the receiver mark that MarkCursorOnLineChoiceMap omits while the GPS runs,
  // in the same colour and with the same last argument.
  form->ActualizeActPosition(X, Y, true, kColorRed, 5);
}

void InstallAnalysisLineChoice(bool On) {
  // The pointer is withdrawn before the object goes, so the line choice is not left with a
  // dangling one. Installing twice replaces the first object.
  if (installed) {
    SetLineChoiceServices(nullptr);
    installed.reset();
  }
  if (!On) return;
  installed = std::make_unique<AnalysisLineChoiceServices>();
  SetLineChoiceServices(installed.get());
}
