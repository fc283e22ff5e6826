// Window events of the CMP velocity window: the gather's own plot options,
// activation, painting with the repaint setting, F1 help by tab and the VSP
// differences grid moved with the right mouse button.
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTableWidget>

#include "core/FileNaming.h"
#include "core/HelpTopics.h"
#include "display/PlotOptionsDialog.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/SharedValuesHolder.h"
#include "velocity/VorNmoForm.h"

namespace {
constexpr int kGatherSlot = 8;
}  // namespace

int32_t NmoTabHelpContext(int Tab) {
  switch (Tab) {
    case 1: return 20100;
    case 2: return 20200;
    case 3:
    case 4: return 20205;
    case 5: return 20210;
    default: return 20000;
  }
}

namespace {

// Each kept option beside the program-wide variable it stands for.
template <typename Copy>
void PairNmoPlotOptions(TNmoPlotOptions& o, Copy copy) {
  copy(o.PlotMode, Plot.PlotMode);
  copy(o.WiggleLineStyle, Plot.WiggleLineStyle);
  copy(o.PlotNthTrace, Plot.PlotNthTrace);
  copy(o.PlotFirstTrace, Plot.PlotFirstTrace);
  copy(o.WiggleClip, Plot.WiggleClip);
  copy(o.WiggleFillMode, Plot.WiggleFillMode);
  copy(o.WiggleScaleNorm, Plot.WiggleScaleNorm);
  copy(o.WiggleScale, Plot.WiggleScale);
  copy(o.InputValueScaling, Profile.InputValueScaling);
  copy(o.PlotScale, Plot.PlotScale);
  copy(o.AmplitudeZeroLevel, Plot.AmplitudeZeroLevel);
  copy(o.SpareInt1, Profile.SpareInt1);
  copy(o.SpareInt2, Profile.SpareInt2);
}

}  // namespace

void TVorNmoForm::SaveNmoPlotOptions() {
  PairNmoPlotOptions(SavedPlotOptions, [](auto& kept, const auto& live) { kept = live; });
}

void TVorNmoForm::RestoreNmoPlotOptions() {
  PairNmoPlotOptions(SavedPlotOptions, [](const auto& kept, auto& live) { live = kept; });
}

void TVorNmoForm::BuildWindowEvents() {
  // Until a gather is loaded the window plots with the options it was opened with.
  SaveNmoPlotOptions();
  StringGrid1->viewport()->installEventFilter(this);
  for (TNmoImage* image : {ModelImage, DataImage1, DataImage2, AnalysisImage, StackTraceImage})
    connect(image, &TNmoImage::MouseMove, this, [this] {
      if (GlobalSettings.CMPRepaintSetting != 0) update();
    });
}

void TVorNmoForm::Options1SpeedButtonClick() {
  if (!PlotOptions) return;
  // The dialog shows and edits this window's options, whatever other windows left in the program-wide ones.
  RestoreNmoPlotOptions();
  // Installing again only moves the filter to the front.
  PlotOptions->installEventFilter(this);
  PlotOptions->OpenFor(PlotOptionsCaller::CMPVelocity);
}

void TVorNmoForm::FormActivate(bool FromPaletteBox) {
  // The gather is the 2D window's: its values, not the 3D window's.
  ClaimSharedValues(TValuesHolder::DataAnalysis);
  Plot.PlotUseReductionVelocity = false;
  Plot.PlotFlipYAxis = false;
  Plot.FlipXAxis = false;
  if (PlotOptions) {
    QSignalBlocker block(PlotOptions->FlipXAxis);
    PlotOptions->FlipXAxis->setChecked(false);
  }
  UpdateBackShiftControls();
  // Other windows change the current profile while this one is in the background.
  const std::string& gather = Files.DataFileNames[kGatherSlot];
  if (!gather.empty()) {
    bool failed = true;
    OpenProfileHeader(failed, gather, kGatherSlot);
  }
  TabControl2Change();
  // Typed values not yet taken over stay in their edits.
  ReadNmoSettings();
  WriteNmoSettings();
  if (!FromPaletteBox) FillSemblancePalettes();
}

void TVorNmoForm::FormPaint() {
  if (GlobalSettings.CMPRepaintSetting == 0) return;
  // The images hold RGB pictures, so a palette needs no realising; the stack
  // trace is drawn again from its values. No update() here: that would paint again.
  if (StackTrace->isChecked()) DrawStackTrace(false);
}

void TVorNmoForm::StringGrid1MouseDown(Qt::MouseButtons Buttons, QPoint At) {
  if (Buttons & Qt::RightButton) gridGrab_ = At;
}

void TVorNmoForm::StringGrid1MouseMove(Qt::MouseButtons Buttons, QPoint At) {
  if (!(Buttons & Qt::RightButton)) return;
  StringGrid1->move(StringGrid1->pos() + (At - gridGrab_));
}

bool TVorNmoForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate(false);
  return QMainWindow::event(e);
}

void TVorNmoForm::paintEvent(QPaintEvent* e) {
  QMainWindow::paintEvent(e);
  FormPaint();
}

void TVorNmoForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    ShowHelpTopic(HelpContext);
    return;
  }
  QMainWindow::keyPressEvent(e);
}

bool TVorNmoForm::eventFilter(QObject* watched, QEvent* e) {
  if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove) &&
      watched == StringGrid1->viewport()) {
    auto* m = static_cast<QMouseEvent*>(e);
    // Grid coordinates, so the grab point stays under the mouse while the grid moves.
    const QPoint at = StringGrid1->viewport()->mapTo(StringGrid1, m->position().toPoint());
    if (e->type() == QEvent::MouseButtonPress) StringGrid1MouseDown(m->buttons(), at);
    else StringGrid1MouseMove(m->buttons(), at);
    if (m->buttons() & Qt::RightButton) return true;
  }
  // The plot options dialog leaves this window's options behind when it closes
  // while serving it, so the next replot keeps them.
  if (PlotOptions && watched == PlotOptions && e->type() == QEvent::Hide &&
      Plot.PlotOptionsTarget == kTargetCMPVelocity)
    SaveNmoPlotOptions();
  return QMainWindow::eventFilter(watched, e);
}
