// The velocity adaptation panel's track bar, the typed velocity, the
// intercept-time table and the rubber lines of the two-point, intercept and
// VSP adaptations; the additional two-column data command.
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>

#include "analysis2d/Additional2ColumDataForm.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/AdaptationFiles.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "display/AdditionalDataCurve.h"
#include "display/VelocityOverlays.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "state/AdaptationState.h"
#include "state/AnalysisState.h"
#include "state/CoreState.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/LayerShowState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/TwoColumnDataState.h"
#include "velocity/AdaptationVelocity.h"

namespace {

// The middle, 50, is where the bar rests, leaving room for steps in both directions.
constexpr int kAdaptationTrackBarMax = 100;

// Entering an adaptation edit makes its parameter the one "<", ">" and the track bar change.
class AdaptationEditFocus : public QObject {
 public:
  AdaptationEditFocus(QObject* parent, std::function<void()> entered) : QObject(parent), entered_(std::move(entered)) {}
  // Returns false so that the edit still handles the event itself; a true here would swallow its
  // focus change.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) entered_();
    return false;
  }

 private:
  std::function<void()> entered_;
};

// DimensionFactors delivers several values at once; the velocity factor is the one kept, the time
// factor and caption are dropped.
float AdaptationVelocityFactor() {
  float f = 1, tf = 1;
  std::string caption;
  DimensionFactors(f, tf, caption, true);
  return f;
}

// Equal dimensions on both axes mean that the profile has no time axis.
bool TimeAxisOfCurrentProfile() { return Profile.TimeDimension != Profile.DistanceDimension; }

}  // namespace

// Adds the track bar controls to the panel and connects the edits. The order counts: range and
// value are set before the slider is connected, so they do not pass for a parameter change, and
// the first edit is entered at the end because that call recentres the slider and needs it to
// exist.
void TDataAnalysis::BuildAdaptationPanelControls() {
  QLayout* row = HyperbelPanel->layout();
  VelocityAdaptationTrackBarActive = new QToolButton(HyperbelPanel);
  VelocityAdaptationTrackBarActive->setObjectName("VelocityAdaptationTrackBarActive");
  VelocityAdaptationTrackBarActive->setCheckable(true);
  VelocityAdaptationTrackBarActive->setText("wheel");
  VelocityAdaptationTrackBar = new QSlider(Qt::Horizontal, HyperbelPanel);
  VelocityAdaptationTrackBar->setObjectName("VelocityAdaptationTrackBar");
  VelocityAdaptationTrackBar->setRange(0, kAdaptationTrackBarMax);
  VelocityAdaptationTrackBar->setValue(kAdaptationTrackBarMax / 2);
  if (row != nullptr) {
    row->addWidget(VelocityAdaptationTrackBarActive);
    row->addWidget(VelocityAdaptationTrackBar);
  }
  connect(VelocityAdaptationTrackBar, &QSlider::valueChanged, this, [this] { VelocityAdaptationTrackBarChange(); });
  QLineEdit* edits[] = {HypEdit1, HypEdit2, HypEdit3, HypEdit4, HypEdit6};
  // The numbers HypEdit1Enter expects for the edits in the same places above; there is no 5, so
  // the position in the array cannot serve as the number.
  const int numbers[] = {1, 2, 3, 4, 6};
  for (int k = 0; k < 5; ++k) {
    const int n = numbers[k];
    // The edit is the filter's parent and deletes it along with itself.
    edits[k]->installEventFilter(new AdaptationEditFocus(edits[k], [this, n] { HypEdit1Enter(n); }));
  }
  // Only what the user types: the panel writes the edit itself when a parameter changes.
  connect(HypEdit1, &QLineEdit::textEdited, this, [this] { HypEdit1Change(); });
  HypEdit1Enter(1);
}

// Puts the bar back to the middle so that the parameter now active can be stepped either way. The
// signal is blocked, as the jump would otherwise change the parameter by one step. The remembered
// position must follow, because the next movement is judged against it.
void TDataAnalysis::AdaptationPanelOpened() {
  const QSignalBlocker quiet(VelocityAdaptationTrackBar);
  VelocityAdaptationTrackBar->setValue(VelocityAdaptationTrackBar->maximum() / 2);
  Adaptation.AdaptationTrackBarPosition = VelocityAdaptationTrackBar->value();
}

// Marks one edit by colour and makes it the active parameter. Edits 1 to 4 turn aqua and recentre
// the track bar; edit 6 turns yellow, sets the active number to 0 and leaves the bar where it is.
void TDataAnalysis::HypEdit1Enter(int Edit) {
  QLineEdit* edits[] = {HypEdit1, HypEdit2, HypEdit3, HypEdit4, HypEdit6};
  for (QLineEdit* e : edits) e->setStyleSheet(QString());
  QLineEdit* entered = Edit == 6 ? HypEdit6 : edits[std::clamp(Edit, 1, 4) - 1];
  entered->setStyleSheet(Edit == 6 ? "background-color: yellow" : "background-color: aqua");
  // The change edit is no parameter of the curve: no edit stays the active one.
  hypActualEdit_ = Edit == 6 ? 0 : Edit;
  if (Edit != 6) AdaptationPanelOpened();
}

// One step of the change percentage for each signal, whatever the distance moved: with 2 percent
// set, going from 50 to 53 gives +0.02, just as 50 to 51 does, and a move to the left gives -0.02.
void TDataAnalysis::VelocityAdaptationTrackBarChange() {
  if (!SpeedVelAdaptation->isChecked()) return;
  const int position = VelocityAdaptationTrackBar->value();
  // Without a movement there is no direction to take the sign from.
  if (position == Adaptation.AdaptationTrackBarPosition) return;
  float step = 0.01f * Adaptation.AdaptationChangePercent;
  if (position < Adaptation.AdaptationTrackBarPosition) step = -step;
  Adaptation.AdaptationTrackBarPosition = position;
  ChangeActualAdaptationParameter(step);
}

// Gives the track bar the focus if its "wheel" button is down and a parameter is active. With edit
// 6 entered the active number is 0 and the focus stays. The null test covers calls made before the
// panel's controls are built.
void TDataAnalysis::AdaptationTrackBarTakesWheel() {
  if (VelocityAdaptationTrackBarActive == nullptr || !SpeedVelAdaptation->isChecked()) return;
  if (VelocityAdaptationTrackBarActive->isChecked() && hypActualEdit_ > 0) VelocityAdaptationTrackBar->setFocus();
}

// Redraws the adaptation for a typed velocity. In core mode the velocity goes into the cores,
// otherwise into the panel's curve. The line tools and the distance tool are left out, since for
// them the field shows a measured value and is no input.
void TDataAnalysis::HypEdit1Change() {
  if (Line2PointsAdaptation->isChecked() || InterceptAdaptation->isChecked() || VSPAdaptation->isChecked()) return;
  if (SatellitesOf(*this).SpeedDistance->isChecked()) return;
  HypConvertTextToInput();
  // Stops at zero or negative velocities, such as the "0" of a half-typed "0.1". Written as a
  // negation so that a NaN is refused too.
  if (!(Adaptation.AdaptationVelocity > 0)) return;
  const int slot = std::clamp(Analysis.DragImageNumber, 1, 2);
  // Starts from the working picture, so the curve drawn for the previous keystroke is gone before
  // the new one is painted. Without a working picture the drawing goes on top.
  if (!ImageWork[slot].isNull()) Image[slot]->Picture = ImageWork[slot];
  if (CoreAdaptation->isChecked()) {
    const float v = Adaptation.AdaptationVelocity;
    if (CoreAdaptationChangeAll->isChecked()) {
      for (TCoreRecord& core : Cores.CoreStore)
        for (int32_t k = 1; k <= std::min(core.LayerCount, kMaxCoreLayers); ++k) core.IntervalVelocity[size_t(k)] = v;
    } else if (Cores.SelectedCore > 0 && Cores.SelectedCoreLayer > 0) {
      // Both numbers are above 0 when a layer is selected; without a selection no core changes,
      // but the cores are still drawn again.
      Cores.CoreStore[size_t(Cores.SelectedCore)].IntervalVelocity[size_t(Cores.SelectedCoreLayer)] = v;
    }
    // The slot's line has to be current before TimeAxisOfCurrentProfile is asked below, as that
    // looks at the current profile.
    MakeLineCurrent(slot);
    int32_t hc = 0, hl = 0;
    DrawCoreData(Image[slot]->Picture, slot, 0, 0, Slots.PlotMarginTop, false, hc, hl, TimeAxisOfCurrentProfile());
    // Slot 1 is current between operations.
    if (slot != 1) MakeLineCurrent(1);
    CoresToAdaptationObjects();
    Image[slot]->update();
    return;
  }
  TAdaptationRequest r = PanelAdaptationRequest();
  r.Slot = slot;
  DrawActualAdaptation(r, Image[1]->Picture, Image[2]->Picture);
  RedrawAdaptation(false);
}

// ------------------------------------------------------ intercept table

void TDataAnalysis::ResizeEditString1ForInterceptTime() {
  const QWidget* i1 = Image[1];
  const int h = Plot.SplitVertical ? i1->height() / 2 : i1->height() / 4;
  const int w = i1->width() / 2;
  const int top = Plot.PlotFlipYAxis ? i1->y() : i1->y() + i1->height() - h - 1;
  EditStringGrid1->setGeometry(i1->x() + w - 1, top, w, h);
}

// Empties the value table and sets it up for the pressed tool: five columns for VSP, six for the
// intercept method. Edit triggers, selection and header modes are all set again, so the result
// does not depend on how the table was used before.
void TDataAnalysis::ResetEditString1ForInterceptTime(QToolButton* Sender) {
  EditValueTable.EditValueCount = 0;
  const bool vsp = Sender == VSPAdaptation;
  EditStringGrid1->clear();
  EditStringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
  EditStringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  EditStringGrid1->verticalHeader()->hide();
  EditStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  EditStringGrid1->horizontalHeader()->setStretchLastSection(false);
  ResizeEditString1ForInterceptTime();
  // The heading row is the table's header; one empty row below it.
  EditStringGrid1->setColumnCount(vsp ? 5 : 6);
  EditStringGrid1->setRowCount(1);
  if (vsp)
    EditStringGrid1->setHorizontalHeaderLabels({"no.", "depth", "velocity", "thickness", "time"});
  else
    EditStringGrid1->setHorizontalHeaderLabels({"no.", "depth", "velocity", "intercepttime", "distance", "time"});
  EditStringGrid1->setColumnWidth(0, 35);
  for (int c = 1; c < EditStringGrid1->columnCount(); ++c) EditStringGrid1->setColumnWidth(c, 70);
  // Comes after the fixed widths, which would otherwise undo the widening.
  data_analysis::WidenColumnsToTitles(*EditStringGrid1);
  EditStringGrid1->show();
  // The table lies on the same area as the image and has to be lifted above it.
  EditStringGrid1->raise();
}

// Recomputes the layer depths from the adaptation objects and, if asked, writes one table row per
// object. While the set button is up, the call is handed to SetButtonClick and nothing is computed
// here.
void TDataAnalysis::UpdateInterceptTimeAndEditString1ForInterceptTime(bool UpdateEditStringGrid1) {
  if (!SetButton->isChecked()) {
    SetButtonClick();
    return;
  }
  const bool vsp = VSPAdaptation->isChecked();
  // Has to run before the rows are filled, as they show the depths it computes.
  ComputeInterceptDepths(vsp, AdaptationVelocityFactor(), Profile.ShotPosition, Profile.ShotOffset);
  if (!UpdateEditStringGrid1) return;
  const int32_t n = Adaptation.AdaptationObjectCount;
  // Also removes rows of objects that no longer exist; with no objects the table has no rows left.
  EditStringGrid1->setRowCount(n);
  auto cell = [this](int row, int col, const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    // The number column is the table's fixed column.
    if (col == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    EditStringGrid1->setItem(row, col, item);
  };
  for (int32_t i = 1; i <= n; ++i) {
    const TAdaptationObject& o = Adaptation.AdaptationObjects.Objects[size_t(i)];
    // In the order of the columns after the number. The intercept table shows Radius under
    // "distance" and Angle under "time". VSP has one column fewer: Intercept stands under
    // "thickness", Angle under "time", and the fifth value is not written.
    const float values[] = {o.Depth, o.Velocity, o.Intercept, vsp ? o.Angle : o.Radius, o.Angle};
    cell(i - 1, 0, std::to_string(i));
    for (int c = 0; c < (vsp ? 4 : 5); ++c) cell(i - 1, c + 1, FormatGeneral(values[c], 7));
  }
}

// ------------------------------------------------------------ rubber lines

void TDataAnalysis::AdaptationLineStart(int Slot, int X, int Y) {
  const int line = Slot == 2 ? 2 : 1;
  const TPixelData at = ImagePixelToData(X, Y, line, TReadoutSwitches{});
  Analysis.DragStartDistance = at.Distance;
  Analysis.DragStartTime = at.Time;
  if (line != 1) MakeLineCurrent(1);
  int startX = X, startY = Y;
  if (InterceptAdaptation->isChecked() || VSPAdaptation->isChecked()) {
    // The segments of a refraction or VSP analysis join: each starts where the last ended.
    const int32_t n = Adaptation.AdaptationObjectCount;
    if (n == 0) {
      // The first segment has nothing to join, so it starts at time 0, at the shot offset for VSP
      // on profile data type 6 and at the shot position otherwise, wherever the press was.
      Analysis.DragStartDistance =
          VSPAdaptation->isChecked() && Profile.ProfileDataType == 6 ? Profile.ShotOffset : Profile.ShotPosition;
      Analysis.DragStartTime = 0;
    } else {
      const TAdaptationObject& last = Adaptation.AdaptationObjects.Objects[size_t(n)];
      Analysis.DragStartDistance = last.Distance;
      Analysis.DragStartTime = last.Time;
    }
    // The start keeps its true time and just its place on the screen is reduced. With the shot at
    // 0, a start at distance 100, time 30 and reduction velocity 5, the line is drawn from 30 -
    // 100 / 5 = 10. A zero velocity skips the step, as it would divide by zero.
    double shown = Analysis.DragStartTime;
    const double vr = double(Plot.MediumVelocity) * AdaptationVelocityFactor();
    if (Plot.PlotUseReductionVelocity && vr != 0)
      shown -= std::fabs(Analysis.DragStartDistance - Profile.ShotPosition) / vr;
    int32_t col = 0, row = 0;
    // Turns the joined start back into pixels, using image 1's geometry, so that the rubber line
    // begins where the last segment ended and not under the mouse.
    ProfilePointToPixel(SlotOverlayGeometry(1, Image[1]->Picture.width(), Image[1]->Picture.height()),
                        Analysis.DragStartDistance, shown, col, row);
    startX = col;
    startY = row;
  } else if (Plot.PlotRotated90) {
    std::swap(Analysis.DragStartDistance, Analysis.DragStartTime);
  }
  Adaptation.DragStartDistance = float(Analysis.DragStartDistance);
  Adaptation.DragStartTime = float(Analysis.DragStartTime);
  Analysis.DragStartX = Analysis.DragEndX = startX;
  Analysis.DragStartY = Analysis.DragEndY = startY;
  Analysis.DragImageNumber = Slot;
  Analysis.MouseDragActive = true;
  // Copying a QImage shares its pixels until one side is painted on, so keeping the clean picture
  // costs little here.
  rubberBase_ = Image[Slot]->Picture;
}

// Redraws the line from its fixed start to the mouse and shows the value it has there. It paints
// into the image where the press took place, even if Slot names another. Image numbers outside 1
// to 4 and empty pictures end the call before anything is read.
void TDataAnalysis::AdaptationRubberLine(int Slot, int X, int Y) {
  const int n = Analysis.DragImageNumber;
  if (n < 1 || n > 4 || Image[n]->Picture.isNull()) return;
  // Erased by the picture as it was at the press.
  if (!rubberBase_.isNull()) Image[n]->Picture = rubberBase_;
  {
    // The painter lives in its own block so that it has ended before the image is updated.
    QPainter p(&Image[n]->Picture);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(Analysis.DragStartX, Analysis.DragStartY, X, Y);
  }
  Image[n]->update();
  const TPixelData at = ImagePixelToData(X, Y, Slot == 2 ? 2 : 1, TReadoutSwitches{});
  if (Slot == 2) MakeLineCurrent(1);
  ShowLineToolValue(at.Distance, at.Time);
}

// The x-distance tool measures the distance from the press, the adaptation
// lines give the velocity of the line; the velocity field shows either.
void TDataAnalysis::ShowLineToolValue(double Distance, double Time) {
  if (SatellitesOf(*this).SpeedDistance->isChecked()) {
    // The distance tool borrows the velocity field: a press at 12 and the mouse at 7.5 show 4.5.
    // The absolute value makes the direction of the drag irrelevant.
    Adaptation.AdaptationVelocity = float(std::fabs(Analysis.DragStartDistance - Distance));
  } else {
    float length = 0, velocity = 0;
    ComputeLineVelocity(length, velocity, Analysis.DragStartDistance, Analysis.DragStartTime, Distance, Time);
    Adaptation.AdaptationVelocity = velocity;
  }
  HypEnableOrDisablePlotOptions();
}

// Finishes the drag: the value is taken a last time at the release point, the rubber line is wiped
// out and the end is passed on as a press. The table follows last, so it is built from what that
// press left behind.
void TDataAnalysis::AdaptationLineEnd(int Slot, int X, int Y) {
  Analysis.DragImageNumber = Slot == 2 ? 2 : 1;
  const TPixelData at = ImagePixelToData(X, Y, Analysis.DragImageNumber, TReadoutSwitches{});
  if (Slot == 2) MakeLineCurrent(1);
  ShowLineToolValue(at.Distance, at.Time);
  // Restored before AdaptationPress, so that whatever it draws lands on a picture without the
  // rubber line. The kept picture is then released, which also tells later moves that there is
  // nothing to restore.
  if (!rubberBase_.isNull() && Slot >= 1 && Slot <= 4) Image[Slot]->Picture = rubberBase_;
  rubberBase_ = QImage();
  Analysis.MouseDragActive = false;
  Analysis.DragEndX = Analysis.DragEndY = 0;
  AdaptationPress(Analysis.DragImageNumber, X, Y);
  if (InterceptAdaptation->isChecked() || VSPAdaptation->isChecked())
    UpdateInterceptTimeAndEditString1ForInterceptTime(true);
}

void TDataAnalysis::DrawCoresOnLayerShowImage() {
  if (Coredata1 == nullptr || !Coredata1->isChecked() || !SpeedLayerShow->isChecked()) return;
  if (Image[2]->Picture.isNull()) return;
  int32_t hc = 0, hl = 0;
  // Uses the top margin saved by the layer show and passes false for the time axis, unlike the
  // drawing after a typed velocity, which asks the current profile.
  DrawCoreData(Image[2]->Picture, 2, 0, 0, LayerShow.SavedPlotMarginTop, false, hc, hl, false);
  Image[2]->update();
}

// Leaves the layer show and undoes what goes with it: the second-line menu items work again, the
// panel and its colours are hidden and the velocity fill is off. It returns at once when the layer
// show is not on, so calling it twice does no harm. The split is given up in Lumox2DMode alone,
// and there on request.
void TDataAnalysis::EndLayerShowForAdaptation(bool LeaveEditionSplit) {
  if (!SpeedLayerShow->isChecked()) return;
  SpeedLayerShow->setChecked(false);
  SecondLineMenu->setEnabled(true);
  SecondToPrimary->setEnabled(true);
  if (LayerShowPanel != nullptr) {
    LayerShowPanel->hide();
    LayerShowPanel->setEnabled(false);
    if (auto* colours = LayerShowPanel->findChild<QWidget*>("LayerShowColors")) colours->hide();
  }
  LayerShowFillWithVelocities->setChecked(false);
  if (GlobalSettings.Lumox2DMode && LeaveEditionSplit)
    Plot.SplitVertical = Plot.SplitHorizontal = Plot.PlotShowSecondLine = false;
}

// ------------------------------------------------------- two-column data

void TDataAnalysis::add2columdata1Click(bool FromMultiOffsetTool) {
  if (add2columdata1->isChecked()) {
    // The multi-offset tool skips the file choice, so the file name already set stays in use.
    if (!FromMultiOffsetTool) {
      FileDialogRequest r;
      r.InitialFolder = Dirs.ProjectDirectory + "/ASCII/";
      r.Filter = "all data (*.*)|*.*";
      const FileDialogResult chosen = ChooseFileToOpen(r);
      const bool accepted = chosen.Accepted && !chosen.Files.empty();
      if (accepted && !CheckAdditionalDataFile(chosen.Files.front())) {
        // A file that holds no curve is not taken: the item goes back to off
        // and the file chosen before stays the curve's file.
        add2columdata1->setChecked(false);
        return;
      }
      if (accepted) {
        TwoColumnData.TwoColumnDataFileName = chosen.Files.front();
      } else if (TwoColumnData.TwoColumnDataFileName.empty()) {
        // Cancelled before any file was chosen: a curve without a file would
        // fail at every plot, so it stays off.
        add2columdata1->setChecked(false);
        return;
      }
    }
    // Built at the first use and kept for later ones, owned by the window. The dialog is modal, so
    // the lines below see the settings as the user left them.
    if (Additional2ColumDataForm == nullptr) Additional2ColumDataForm = new TAdditional2ColumDataForm(this);
    Additional2ColumDataForm->exec();
  }
  // An overlay is drawn without the separate strip, so the strip shows only for a curve that is
  // switched on and not overlaid. Visibility is settled before the panel heights are computed.
  Add2ColumData->setVisible(add2columdata1->isChecked() && !TwoColumnData.Add2ColumOverlay);
  ComputePanelsHeight(Analysis.TopPanelsHeight);
  Analysis.ImageAreaHeight = 0;
  // A strip without a picture of its own yet gets a blank one.
  if (Add2ColumData->isVisible() && Add2ColumData->Picture.isNull()) {
    // At least one pixel each way, since a QImage of zero width or height is null and the strip
    // would still have no picture.
    QImage blank(std::max(1, Image[1]->width()), std::max(1, TwoColumnData.StripHeight), QImage::Format_RGB32);
    blank.fill(Qt::white);
    Add2ColumData->SetPicture(blank);
  }
  FormResize(TAnalysisSender::add2columdata1);
}
