/*
 * Connects one print dialog to two users: the 2D window, through the chain of module windows, and
 * the CMP velocity window, through its print services. Either user clears Analysis.PrintConfirmed,
 * runs the dialog modally and reads the flag afterwards to learn whether printing was confirmed.
 * For the 2D window, the choices returned by the dialog come back in a print request, which is
 * completed from the dialog's widgets and drawn on the current print device. Both links refer to
 * the caller's dialog, which therefore has to outlive them.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "analysis2d/AnalysisPrinting.h"
#include "analysis2d/AnalysisModuleWindows.h"
#include "output/HeaderBoxes.h"
#include "output/PrintLayout.h"
#include "output/ProfilePrinting.h"
#include "output/VorlenPrint.h"
#include "platform/PrintDevice.h"
#include "state/AnalysisState.h"
#include "state/PrintSettings.h"
#include "velocity/CmpPrintServices.h"

namespace {

class PrintWindows : public ChainedDataAnalysisModuleWindows {
 public:
  PrintWindows(TVorlenPrint& Dialog, DataAnalysisModuleWindows* Rest)
      : ChainedDataAnalysisModuleWindows(Rest), dialog_(Dialog) {}

  bool PrintAvailable() const override { return true; }
  // Leaves callbacks in the dialog instead of finished pictures. PrintedPage reads the fast print
  // box and the comment text when it is called, so a preview follows what was changed in the
  // dialog meanwhile.
  void PreparePrintDialog(bool ColorBar, std::function<QImage()> Picture) override {
    dialog_.ColorBarForSize = ColorBar;
    dialog_.PrintedPicture = std::move(Picture);
    // The preview shows the profile printed, so its texts have their size on paper.
    dialog_.PrintedPage = [this](PrintDevice& Device) {
      TPrintProfileRequest r = dialog_.SizeRequest();
      // The request starts as the one used for measuring; with SizeOnly cleared the same request
      // draws the page.
      r.SizeOnly = false;
      r.FastPrint = dialog_.FastPrint->isChecked();
      r.GeneralComment = dialog_.GeneralCommentEdit->text().toStdString();
      // The leading :: is needed, because the member PrintProfile hides the free function of that
      // name.
      return ::PrintProfile(r, Device);
    };
  }
  TPrintDialogChoice ShowPrintDialog(bool LayerShowOn) override {
    // A cancelled dialog and a finished print both leave this box disabled, so each opening
    // enables it again.
    dialog_.PrintUseActualScroll->setEnabled(true);
    if (LayerShowOn) {
      // A print with the layer show is limited to one file: the box is unticked and locked while
      // the dialog runs, so SeveralFiles is read as false below.
      dialog_.PrintSeveralFiles->setChecked(false);
      dialog_.PrintSeveralFiles->setEnabled(false);
      dialog_.LayerShowGroupBox->show();
    }
    // Cleared first, so that a confirmation from an earlier print is not taken for this one when
    // the dialog is cancelled.
    Analysis.PrintConfirmed = false;
    dialog_.exec();
    dialog_.PrintSeveralFiles->setEnabled(true);
    dialog_.LayerShowGroupBox->hide();
    TPrintDialogChoice c;
    c.Confirmed = Analysis.PrintConfirmed;
    c.SeveralFiles = dialog_.PrintSeveralFiles->isChecked();
    c.WithHeaderBoxes = PrintSettings.PrintWithHeaderBoxes;
    c.PrintLine = dialog_.PrintLine->isChecked();
    c.PrintLayerShow = dialog_.PrintLayerShow->isChecked();
    // After a confirmation the box stays enabled, because PrintProfile counts its tick only in
    // that state.
    if (!c.Confirmed) dialog_.PrintUseActualScroll->setEnabled(false);
    return c;
  }
  void PrintProfile(const TPrintRequest& Request) override {
    TPrintProfileRequest r;
    r.ShowColorBar = Request.ColorBar;
    r.FileName1 = Request.Title1;
    r.FileName2 = Request.Title2;
    r.ImageWidth = Request.PrintWidth;
    r.LegendPosition = Request.LegendPosition;
    r.WithHeaderBoxes = Request.WithHeaderBoxes;
    r.ShowPicks = Request.Picks;
    r.LayerShowDown = Request.LayerShow;
    r.PrintLine = Request.PrintLine;
    r.PrintLayerShow = Request.PrintLayerShow;
    // The tick counts only while the box is enabled, and the end of this method disables it. If
    // three files are printed after one confirmation, the first uses the current zoom and the
    // other two do not, unless the box is enabled again in between.
    r.UseCurrentZoom = dialog_.PrintUseActualScroll->isChecked() && dialog_.PrintUseActualScroll->isEnabled();
    r.FastPrint = dialog_.FastPrint->isChecked();
    r.UseFileNameForPrinterTitle = dialog_.UseFileNameForPrinterTitle->isChecked();
    r.GeneralComment = dialog_.GeneralCommentEdit->text().toStdString();
    r.OneOfSeveral = Request.OneOfSeveral;
    ::PrintProfile(r, CurrentPrintDevice());
    dialog_.PrintUseActualScroll->setEnabled(false);
  }

 private:
  TVorlenPrint& dialog_;
};

class CmpWindowPrinting : public CmpPrintServices {
 public:
  explicit CmpWindowPrinting(TVorlenPrint& Dialog) : dialog_(Dialog) {}
  bool ShowPrintSettings(QWidget*) override {
    Analysis.PrintSource = 4;
    Analysis.PrintConfirmed = false;
    // No preview callback is set up for the CMP window here, so the button is hidden for this run
    // and shown again for the 2D window.
    dialog_.PreviewButton->hide();
    dialog_.exec();
    dialog_.PreviewButton->show();
    return Analysis.PrintConfirmed;
  }
  // Turns the failure flag of the free function into a success result: true means that the metrics
  // were read.
  bool ReadPrinterCaps(const TPrinterCaps& Caps) override {
    bool failed = false;
    ::ReadPrinterCaps(Caps, failed);
    return !failed;
  }
  void PrintHeaderBoxes(QPainter& Canvas) override { PrintCommentBoxes(Canvas); }

 private:
  TVorlenPrint& dialog_;
};

std::unique_ptr<PrintWindows> installedPrinting;
std::unique_ptr<CmpWindowPrinting> installedCmpPrinting;

}  // namespace

// Takes back the former links before making new ones. The registered pointer is changed before the
// object behind it is destroyed, so it does not point to a dead object. Restoring Rest() puts back
// the chain as it was at installation, so links added on top later have to be taken back first.
void InstallAnalysisPrinting(TVorlenPrint* Dialog) {
  if (installedPrinting) {
    SetDataAnalysisModuleWindows(installedPrinting->Rest());
    installedPrinting.reset();
  }
  if (installedCmpPrinting) {
    SetCmpPrintServices(nullptr);
    installedCmpPrinting.reset();
  }
  if (!Dialog) return;
  // Registering nullptr hands out the windows installed so far; they become the Rest that answers
  // everything this link does not override.
  installedPrinting = std::make_unique<PrintWindows>(*Dialog, SetDataAnalysisModuleWindows(nullptr));
  SetDataAnalysisModuleWindows(installedPrinting.get());
  installedCmpPrinting = std::make_unique<CmpWindowPrinting>(*Dialog);
  SetCmpPrintServices(installedCmpPrinting.get());
}
