// What the 3D window shows and how the user moves through it: directions,
// display modes, step, smoothing and range, the track bar and autoscroll,
// palette and amplitude scale, the xyz-cuts controls and the mouse read-out.
#include <QAction>
#include <QPainter>
#include <QRadioButton>
#include <QPen>
#include <QScrollBar>
#include <cmath>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "core/TextRoutines.h"
#include "display/Palettes.h"
#include "display/SecondaryWindows.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/Interpretation3DState.h"
#include "state/PaletteState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/CutWindowLayout.h"
#include "volume3d/window/IndCutGroupBox.h"
#include "volume3d/window/MouseMapping.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// The range edits set the cut up at every key, and the setup shows each
// setting in its control: the number being typed ("0." on its way to "0.5",
// or a sign alone) stays as typed while it reads as the value in use.
class KeepTypedNumber {
 public:
  // The value in use is held by reference, not copied, so the destructor compares with what the
  // handler has made of it by then. The text and the cursor are taken here, which is why the
  // object must be created before ReadRangeEdits or a setup can rewrite the edit. The edit and the
  // referenced number must outlive this object.
  KeepTypedNumber(QLineEdit* edit, const double& used)
      : edit_(edit), used_(used), typed_(edit->text()), cursor_(edit->cursorPosition()) {}
  // Runs at whichever return the handler takes, after the setup has shown its settings. An edit
  // whose text is still as typed is left alone.
  ~KeepTypedNumber() {
    if (edit_->text() == typed_) return;
    const std::string text = typed_.toStdString();
    double value = 0;
    // The typed text comes back when it is empty, a lone minus, or reads as exactly the value in
    // use. With "0." typed and 0 in use, a setup that shows "0" is undone to "0."; with "7" typed
    // and 5 in use, the text from the setup stays.
    if (!(text.empty() || text == "-" || (TryParseReal(text, value) && value == used_))) return;
    edit_->setText(typed_);
    edit_->setCursorPosition(cursor_);
  }
  KeepTypedNumber(const KeepTypedNumber&) = delete;
  KeepTypedNumber& operator=(const KeepTypedNumber&) = delete;

 private:
  QLineEdit* edit_;
  const double& used_;
  QString typed_;
  int cursor_;
};

}  // namespace

// Keeps the three direction flags and the three buttons in step, with at most one of each set. A
// value outside 0 to 2 clears them all. It draws nothing, so the caller has to set up and replot.
void TVor3DAnalysis::SetDirection(int direction) {
  Volume3DState& v = Volume3D;
  v.Show3DXCuts = direction == 0;
  v.Show3DYCuts = direction == 1;
  v.Show3DSlices = direction == 2;
  SpeedButton1->setChecked(direction == 0);
  SpeedButton2->setChecked(direction == 1);
  SpeedButton3->setChecked(direction == 2);
}

// The cut list of a direction in the cube view's options: 0 x, 1 y, 2 z.
QLineEdit* TVor3DAnalysis::CubeCutListEdit(int direction) const {
  const TCube3DOptions& o = *Cube3DOptions;
  return direction == 0 ? o.Cube3DXcutsEdit : direction == 1 ? o.Cube3DycutsEdit : o.Cube3DZCutsEdit;
}

// Switches to cuts along one axis and ends the xyz-cuts mode and the individual cut. The old state
// (mode, direction, scroll position) has to be read before SetDirection and SetupCutDisplay
// replace it. The scroll position is put back after the setup.
void TVor3DAnalysis::DirectionClick(int direction) {
  Volume3DState& v = Volume3D;
  const bool wasXYZ = v.XYZCutsMode;
  // XYZCutsGroupingChange overwrites the depth axis option while the xyz cuts are shown, so the
  // user's own setting is put back on leaving that mode.
  if (wasXYZ) Plot.PlotShowDepthAxis = Window3D.SavedDepthAxisOption;
  // "switch mode": each direction of the scrolled cube keeps its cut in its
  // cut list while another is scrolled, and takes it back from there.
  const bool switchMode = v.Display3DCube && Cube3DOptions->Cube3DScrollPlanes->isChecked() &&
                          Cube3DOptions->Cube3DScrollSwitchMode->isChecked();
  // -1 means that no axis direction was shown, and then there is no cut to store.
  const int left = v.Show3DXCuts ? 0 : v.Show3DYCuts ? 1 : v.Show3DSlices ? 2 : -1;
  // The list holds cut numbers, not track positions: position 12 with a step of 5 is stored as
  // "60". This uses the step in force before the setup, while the way back divides by the step in
  // force after it.
  if (switchMode && left >= 0 && left != direction)
    CubeCutListEdit(left)->setText(QString::number(TrackBar2->value() * Cut3D.CutStep));
  SetDirection(direction);
  v.XYZCutsMode = false;
  SpeedButton25->setChecked(false);
  // A cut along an axis ends the individual cut.
  if (SpeedButton24->isChecked() || IndCutGroupBox->isVisible()) IndCutGroupBox->CloseIndCutClick();
  SetupCutDisplay(T3DSender::None, true, 1, true, false);
  if (SecondShown()) SetupCutDisplay(T3DSender::None, true, 2, false, false);
  // An empty list means that this direction has no stored cut, and the track bar stays where the
  // setup left it.
  if (switchMode && !CubeCutListEdit(direction)->text().isEmpty()) {
    QLineEdit* list = CubeCutListEdit(direction);
    int32_t count = 0, step = Cube3DOptions->Cube3DStepEdit->value();
    std::vector<int32_t> items;
    try {
      ParseNumberList(list->text().toStdString(), count, items, step);
    } catch (const ConversionError& e) {
      // Text that does not convert stays in the list for the user to correct. The direction has
      // already changed by now, but the replot below is left out.
      ShowErrorOk(e.what());
      return;
    }
    // The parsed numbers start at index 1, so items[1] is the first one. The integer division
    // turns "60" with a step of 5 into position 12, and "62" gives 12 as well; max keeps a step of
    // 0 from dividing.
    if (count >= 1) TrackBar2->setValue(items[1] / std::max(1, Cut3D.CutStep));
    // The stored cut is used up here; the next change of direction writes a new one into its list.
    list->clear();
  }
  if (v.Display3DScroll) {
    Reset1Click();
    // Coming from the xyz cuts, the scrolled view goes on at the cut that the chosen axis showed.
    // The xyz bars count single cuts and TrackBar2 counts steps, so cut 40 with a step of 4
    // becomes position 10.
    if (wasXYZ) {
      const QSlider* bar = direction == 0 ? XTrackBar : direction == 1 ? YTrackBar : ZTrackBar;
      TrackBar2->setValue(bar->value() / std::max(1, Cut3D.CutStep));
    }
  }
}

// The individual cut leaves no axis direction; the windows and the scroll
// mode show x-cuts then.
void TVor3DAnalysis::ChooseAxisDirectionAfterIndividualCut() {
  const Volume3DState& v = Volume3D;
  // DirectionClick closes the individual cut itself, so this one call both ends it and selects x.
  // With an axis direction shown and no individual cut, nothing changes.
  if (SpeedButton24->isChecked() || !(v.Show3DXCuts || v.Show3DYCuts || v.Show3DSlices)) DirectionClick(0);
}

void TVor3DAnalysis::WindowsButtonClick() {
  // This has to come before the mode flags change, because DirectionClick reads the display mode
  // that is being left when it decides about the cut lists and the replot.
  ChooseAxisDirectionAfterIndividualCut();
  Volume3DState& v = Volume3D;
  // If DirectionClick has just run, the mode flag is already false and the option is already back,
  // so this restores it just for the direct way out of the xyz cuts.
  if (v.XYZCutsMode) Plot.PlotShowDepthAxis = Window3D.SavedDepthAxisOption;
  v.Display3DWindows = true;
  v.Display3DScroll = v.Display3DCube = false;
  HelpContext = 30300;
  SpeedButton4->setChecked(true);
  SpeedButton5->setChecked(false);
  SpeedButton19->setChecked(false);
  Cube3DOptionsArea->hide();
  SpeedButton25->setChecked(false);
  v.XYZCutsMode = false;
  ExportAuto->setChecked(false);
  ExportAutoClick();
  if (ShowTimeSliceInAddition->isChecked()) LeaveTimeSliceInAddition();
  ShowTimeSliceInAddition->setEnabled(false);
  SpeedButton6->setChecked(true);
  ScrollGroupBox->show();
  XYZCutsGroupBox->hide();
  SpeedButton12->setEnabled(false);
  SpeedButton15->setEnabled(false);
  Plot.FixedPixelsPerTrace = false;
  // Box 3 is hidden in any case, and box 2 stays when there is a second display. Box 1 is not
  // touched.
  for (int i = 2; i <= 3; ++i) ScrollBox[size_t(i)]->setVisible(i == 2 && SecondShown());
  SetupCutDisplay(T3DSender::None, true, 1, true, true);
  // With a cube the windows wait for the next replot.
  if (!v.Data3DLoaded) Reset1Click();
}

// Enters the scroll mode. XYZCutsButtonClick also calls it as the first half of its own switch,
// before it sets XYZCutsMode, and afterwards changes the controls that the xyz cuts need
// differently.
void TVor3DAnalysis::ScrollButtonClick() {
  OwnValuesScope own(*this);
  ChooseAxisDirectionAfterIndividualCut();
  Volume3DState& v = Volume3D;
  v.Display3DScroll = true;
  v.Display3DWindows = v.Display3DCube = false;
  HelpContext = 30200;
  SpeedButton5->setChecked(true);
  SpeedButton4->setChecked(false);
  SpeedButton19->setChecked(false);
  Cube3DOptionsArea->hide();
  ShowTimeSliceInAddition->setEnabled(true);
  ExportAuto->setChecked(false);
  ExportAutoClick();
  SpeedButton6->setChecked(true);
  ScrollGroupBox->setVisible(!v.XYZCutsMode);
  SpeedButton12->setEnabled(true);
  SpeedButton15->setEnabled(true);
  // Zoom factors and window offsets belong to the view being left; 1 and 0 start the scrolled cut
  // unzoomed at the origin.
  Plot.PlotXScale = Plot.PlotYScale = 1;
  Cut3D.WindowOffsetX = Cut3D.WindowOffsetY = 0;
  v.KeepWindowPicture = false;
  SetupCutDisplay(T3DSender::None, true, 1, true, true);
  // With a cube loaded the scrolled cut is redrawn at once, otherwise the display goes through the
  // full reset.
  if (!v.Data3DLoaded) {
    Reset1Click();
  } else {
    ReplotScrollWindows();
  }
}

// Turns the xyz cuts on or off. They need a loaded cube; without one the button is released and
// nothing else changes.
void TVor3DAnalysis::XYZCutsButtonClick(bool down) {
  Volume3DState& v = Volume3D;
  Interpretation3DState& w = Window3D;
  if (!v.Data3DLoaded) {
    SpeedButton25->setChecked(false);
    return;
  }
  if (!down) {
    Plot.PlotShowDepthAxis = w.SavedDepthAxisOption;
    // The flag is cleared before DirectionClick so that it does not see a change from xyz cuts:
    // the option is already restored, and the scroll position is not taken from the x bar.
    v.XYZCutsMode = false;
    DirectionClick(0);
    ScrollGroupBox->show();
    XYZCutsGroupBox->hide();
    ArrangeImageBoxes();
    Reset1Click();
    return;
  }
  // Saved before XYZCutsGroupingChange below, which starts from this value and may overwrite the
  // option. Later, leaving the mode restores the option from here.
  w.SavedDepthAxisOption = Plot.PlotShowDepthAxis;
  Second3DFile->setChecked(false);
  ShowTimeSliceInAddition->setChecked(false);
  // ScrollButtonClick may run DirectionClick, which clears XYZCutsMode and releases SpeedButton25.
  // So the button is pressed again and the flag set after this call, not before it.
  ScrollButtonClick();
  SpeedButton25->setChecked(true);
  SpeedButton6->setChecked(true);
  SetDirection(0);
  v.XYZCutsMode = true;
  ScrollMemo->hide();
  ScrollGroupBox->hide();
  XYZCutsGroupBox->show();
  // Passing false applies the settings of the grouping without arranging or replotting, since both
  // follow below once the setup has run.
  XYZCutsGroupingChange(XYZCutsGrouping->currentIndex(), false);
  FormResize(T3DSender::ColorBarsMenu);
  SetupCutDisplay(T3DSender::XYZCutsButton, true, 1, false, false);
  ArrangeXYZCutWindows();
  // Filled after the setup, when the bars have their new values. XYZTrackChange reads the edit as
  // the previous position, so the two have to agree from the start.
  for (auto [bar, edit] : {std::pair{XTrackBar, XTrackEdit}, {YTrackBar, YTrackEdit}, {ZTrackBar, ZTrackEdit}})
    edit->setText(QString::number(bar->value()));
  Reset1Click();
}

// Starts from the saved depth axis option and enabled check boxes, then lays the limits of the
// chosen grouping over them, so nothing is left from the grouping before. Grouping 0 hides the
// depth axis, and 0 and 1 force the distortion-free display.
void TVor3DAnalysis::XYZCutsGroupingChange(int item, bool byUser) {
  Interpretation3DState& w = Window3D;
  w.XYZCutsGrouping = std::clamp(item, 0, 4);
  Plot.PlotShowDepthAxis = w.SavedDepthAxisOption;
  DistortionFreeXYZ->setEnabled(true);
  DepthAxisSizeXYZ->setEnabled(true);
  // Held false while the boxes are set from code and true again before any arranging and
  // replotting below.
  Volume3D.DistortionFreeReplot = false;
  if (item == 0) Plot.PlotShowDepthAxis = false;
  if (item == 0 || item == 1) {
    DistortionFreeXYZ->setChecked(true);
    DistortionFreeXYZ->setEnabled(false);
  }
  if (item == 2 || item == 3) {
    w.XYZDepthAxisClickSuppressed = true;
    DepthAxisSizeXYZ->setChecked(false);
    w.XYZDepthAxisClickSuppressed = false;
  }
  Volume3D.DistortionFreeReplot = true;
  if (Volume3D.XYZCutsMode && byUser) {
    ArrangeXYZCutWindows();
    Reset1Click();
  }
}

// The one way for an xyz cut position to change, from the bar, the edit or the mouse. It brings
// bar and edit to the same value and replots once. Outside the xyz mode the controls are brought
// into line, but nothing is drawn.
void TVor3DAnalysis::XYZTrackChange(int axis, int value, bool fromBar) {
  QSlider* bars[3] = {XTrackBar, YTrackBar, ZTrackBar};
  QLineEdit* edits[3] = {XTrackEdit, YTrackEdit, ZTrackEdit};
  QSlider* bar = bars[axis];
  QLineEdit* edit = edits[axis];
  int32_t last = 0;
  if (!TryParseInt(edit->text().toStdString(), last)) last = bar->value();
  // The cut shown before this change: the edit still holds it when the bar
  // moved, the bar when the edit was typed into.
  const int previous = fromBar ? last : bar->value();
  int position = value;
  if (fromBar) {
    // One step of the bar moves by the step rate.
    int32_t rate = 1;
    if (!TryParseInt(XYZStepRangeEdit->text().toStdString(), rate) || rate < 1) rate = 1;
    // A single step is stretched to the step rate. With a rate of 5, going from 10 to 11 gives 11
    // + 1 * 4 = 15, and going from 10 to 9 gives 9 - 4 = 5. Larger jumps, as when dragging, stay
    // as they are.
    if (std::abs(value - last) == 1) position = std::clamp(value + (value - last) * (rate - 1), bar->minimum(), bar->maximum());
  }
  {
    // Without the blocker setValue would emit valueChanged and could enter this method again with
    // the stretched position.
    const QSignalBlocker b(bar);
    bar->setValue(position);
  }
  // Read back from the bar because QSlider limits the value to its range: 500 typed for a bar that
  // ends at 300 shows 300.
  edit->setText(QString::number(bar->value()));
  if (!Volume3D.XYZCutsMode) return;
  PlotButtonClick(T3DSender::None);
  // Picks are taken over when the cut number grows, not when it falls or stays. The replot comes
  // first, so the new cut is already the one shown.
  if (bar->value() > previous && SpeedPick->isChecked() && TakeOverPick->isChecked() && XYZCutsMouseWheel->isChecked())
    TakeOverPickClick();
}

// The group shown or hidden depends on the mode. The cube mode has no such group, so the button is
// released there. In the scroll mode the images take over the space and are redrawn.
void TVor3DAnalysis::OptionsButtonClick() {
  if (Volume3D.Display3DCube) {
    SpeedButton6->setChecked(false);
    return;
  }
  QGroupBox* group = Volume3D.XYZCutsMode ? XYZCutsGroupBox : ScrollGroupBox;
  group->setVisible(SpeedButton6->isChecked());
  if (Volume3D.Display3DScroll) {
    ArrangeImageBoxes();
    Reset1Click();
  }
}

void TVor3DAnalysis::TrackBar2Change() {
  // Autoscroll switches this off while it moves the bar, because AutoscrollTick does its own
  // replot; otherwise one step would draw twice.
  if (!Window3D.ScrollChangeEnabled) return;
  if (Volume3D.Data3DLoaded) ReadRangeEdits();
  // A notification for the position already drawn ends here, after the range edits have been read.
  if (TrackBar2->value() == Cut3D.LastScrollPosition) return;
  if (Cube3DOptions) Cube3DOptions->PressScrollPlanes();
  if (CrossCutShown()) CrossCutTrackBarChange();
  else ReplotScrollWindows();
  // Taken from the bar after the drawing, since a replot can put the bar back to another position.
  Cut3D.LastScrollPosition = TrackBar2->value();
}

// An empty edit counts as unfinished typing and changes nothing. "0", a negative number or letters
// set the smoothing to 1 and are replaced in the control.
void TVor3DAnalysis::SmoothingEditChange() {
  const std::string text = SmoothingEdit->text().toStdString();
  if (text.empty()) return;
  Cut3DState& c = Cut3D;
  const int32_t before = c.CutSmoothing;
  int32_t value = 0;
  if (!TryParseInt(text, value) || value <= 0) {
    c.CutSmoothing = 1;
    ShowSettingsInControls();
  } else {
    c.CutSmoothing = value;
  }
  ShowStepAndSmoothingUnits();
  if (c.CutSmoothing != before && Volume3D.Display3DScroll) ReplotScrollWindows();
}

// As with the smoothing, empty text changes nothing and unusable text means 1. LastCutStep takes
// the old step before anything is parsed, so that the comparison below can tell whether the step
// has changed.
void TVor3DAnalysis::StepEditChange() {
  Cut3DState& c = Cut3D;
  c.LastCutStep = c.CutStep;
  // The cube mode scrolls by its own box; the options group's is hidden there.
  const std::string text =
      (Volume3D.Display3DCube ? Cube3DOptions->Cube3DScrollEdit->text() : StepEdit->text()).toStdString();
  if (text.empty()) return;
  int32_t value = 0;
  if (!TryParseInt(text, value) || value <= 0) {
    c.CutStep = 1;
    ShowSettingsInControls();
  } else {
    c.CutStep = value;
  }
  ShowStepAndSmoothingUnits();
  if (c.CutStep == c.LastCutStep) return;
  // The track bar counts in steps, so the setup must run with the new step before the replot reads
  // a position from it.
  SetupCutDisplay(T3DSender::None, false, 1, true, false);
  if (Volume3D.Display3DScroll) ReplotScrollWindows();
}

void TVor3DAnalysis::ScrollStartEditChange() {
  const KeepTypedNumber typing(ScrollStartEdit, Cut3D.ScrollStart);
  ReadRangeEdits();
  const Cut3DState& c = Cut3D;
  // A start before the first cut or beyond the end, common while a number is being typed, is read
  // but does not lead to a setup.
  if (c.ScrollEnd >= c.ScrollStart && c.ScrollStart >= c.CutOrigin) {
    SetupCutDisplay(T3DSender::None, false, 1, true, false);
    if (Volume3D.Display3DScroll) ReplotScrollWindows();
  }
}

void TVor3DAnalysis::ScrollEndEditChange() {
  const KeepTypedNumber typing(ScrollEndEdit, Cut3D.ScrollEnd);
  const std::string text = ScrollEndEdit->text().toStdString();
  ReadRangeEdits();
  Cut3DState& c = Cut3D;
  if (text.empty() || text == "-") return;
  if (c.ScrollEnd < c.ScrollStart) return;
  // The end must not lie beyond the last cut. With start 0, 101 cuts and spacing 0.5 the last cut
  // is at 50, so 50 is taken and 60 is not. File kind 1 is exempt from this limit.
  if (!(c.ScrollStart + (c.CutCount - 1) * c.CutSpacing >= c.ScrollEnd || Volume3D.Cube3DFileKinds[1] == 1)) return;
  if (Volume3D.Display3DScroll) {
    SetupCutDisplay(T3DSender::None, false, 1, true, false);
    ReplotScrollWindows();
    return;
  }
  // In the windows mode a new range also gets a new step, derived from the number of cut
  // intervals: 0 to 20 with spacing 0.5 gives 40. A spacing of 0 counts as no interval. The scroll
  // mode above keeps its step.
  const int32_t n = c.CutSpacing != 0 ? RoundToInt((c.ScrollEnd - c.ScrollStart) / c.CutSpacing) : 0;
  c.CutStep = StartCutStep(n, true);
  StepEdit->setText(QString::number(c.CutStep));
  SetupCutDisplay(T3DSender::None, false, 1, true, false);
}

void TVor3DAnalysis::WindowCombinationsChange() {
  // Parsed into local values first, so text that is not a combination leaves columns and rows as
  // they were.
  int32_t columns = Window3D.WindowColumns, rows = Window3D.WindowRows;
  if (ParseWindowCombination(WindowCombinations->currentText().toStdString(), columns, rows)) {
    Window3D.WindowColumns = columns;
    Window3D.WindowRows = rows;
  }
}

void TVor3DAnalysis::PredefinedPalettesChange() {
  const int item = PredefinedPalettes->currentIndex();
  // The list counts from 0 and the palettes from 1: item 2 is palette 3. No selection (-1) and
  // items beyond the last palette are ignored.
  if (item < 0 || item + 1 > Palettes.PaletteCount) return;
  Plot.ColorPaletteNumber = item + 1;
  const TColorPaletteRecord& p = Palettes.PaletteList[size_t(item + 1)];
  SetDisplayColorTable(p.Red, p.Green, p.Blue);
  Plot.Interpretation3DPaletteNumber = Plot.ColorPaletteNumber;
  FormActivate(T3DSender::PredefinedPalettes);
  if (Volume3D.Display3DScroll || Volume3D.XYZCutsMode) {
    ReplotScrollWindows();
  } else {
    PlotButtonClick(T3DSender::None);
  }
}

void TVor3DAnalysis::AmplScaleEditChange() {
  OwnValuesScope own(*this);
  try {
    ApplyAmplitudeScaleText(AmplScaleEdit->text().toStdString());
  } catch (const std::exception&) {
    // A half-typed number keeps the scale until it converts.
  }
}

void TVor3DAnalysis::AmplScaleSpin(float step) {
  OwnValuesScope own(*this);
  ChangeDisplayAmplitudeScale(step);
  UpdatePaletteAndScaleControls(T3DSender::None);
  if (Volume3D.Display3DScroll) ReplotScrollWindows();
}

void TVor3DAnalysis::ZoomButtonClick(float factor) {
  OwnValuesScope own(*this);
  if (!Volume3D.Display3DScroll) return;
  // The scale does not fall below 1 in either direction: 1.5 times 0.5 would be 0.75 and becomes
  // 1. Each axis is limited by itself, so different scales can meet at 1.
  Plot.PlotXScale = std::max(1.0f, Plot.PlotXScale * factor);
  Plot.PlotYScale = std::max(1.0f, Plot.PlotYScale * factor);
  ReplotScrollWindows();
}

// Starts the timer; the steps themselves are made in AutoscrollTick. The pressed button is also
// the sign that the run goes on, because the tick looks at it before each step.
void TVor3DAnalysis::AutoscrollClick(bool forward) {
  autoscrollForward_ = forward;
  (forward ? SpeedButton8 : SpeedButton10)->setChecked(false);
  (forward ? SpeedButton10 : SpeedButton8)->setChecked(true);
  if (forward && Cube3DOptions) Cube3DOptions->PressScrollPlanes();
  // While running forwards, TrackBar2Change ignores the bar; running backwards it still reacts.
  // StopAutoscrollClick sets the flag to true again, so a run has to end through it or the bar
  // would stay without effect.
  Window3D.ScrollChangeEnabled = !forward;
  AutoscrollTimer->start();
}

void TVor3DAnalysis::StopAutoscrollClick() {
  SpeedButton8->setChecked(false);
  SpeedButton10->setChecked(false);
  if (AutoscrollTimer) AutoscrollTimer->stop();
  Window3D.ScrollChangeEnabled = true;
}

// One step per timer tick, so that "stop autoscroll", the track bar and the
// mouse are served between the replots.
void TVor3DAnalysis::AutoscrollTick() {
  OwnValuesScope own(*this, true);
  QToolButton* button = autoscrollForward_ ? SpeedButton10 : SpeedButton8;
  TAutoscrollStep s;
  s.Forward = autoscrollForward_;
  s.Position = TrackBar2->value();
  s.Min = TrackBar2->minimum();
  s.Max = TrackBar2->maximum();
  s.CubeMode = Volume3D.Display3DCube && Cube3DOptions;
  s.CutStep = Cut3D.CutStep;
  if (s.CubeMode) SubCubeCutRange(s.SubCubeMin, s.SubCubeMax);
  // A released button gives -1, the same answer as no further position, so both end the run here.
  const int next = button->isChecked() ? NextAutoscrollPosition(s) : -1;
  if (next < 0) {
    StopAutoscrollClick();
    return;
  }
  // The old value is kept because it differs by direction: false when running forwards, true when
  // running backwards.
  const bool saved = Window3D.ScrollChangeEnabled;
  Window3D.ScrollChangeEnabled = false;
  TrackBar2->setValue(next);
  Window3D.ScrollChangeEnabled = saved;
  if (TrackBar2->value() != Cut3D.LastScrollPosition) ReplotScrollWindows();
  Cut3D.LastScrollPosition = TrackBar2->value();
  // The end test has to judge the step just made, not the position this tick began with.
  s.Position = next;
  // A replot that put the bar back (the cube view keeps it inside the shown
  // sub-cube) would send the loop to the same step for ever.
  if (TrackBar2->value() != next || AutoscrollEndsAt(s)) StopAutoscrollClick();
}

// Window 1 shows the y cut, window 2 the z cut and window 3 the x cut. Picking and take over rely
// on these flags to know which cut they work on.
void TVor3DAnalysis::SetXYZDirectionOfImage(int image) {
  Volume3DState& v = Volume3D;
  if (!v.XYZCutsMode) return;
  v.Show3DYCuts = image == 1;
  v.Show3DSlices = image == 2;
  v.Show3DXCuts = image == 3;
}

// The track bar of the cut under the mouse takes the focus, so that the wheel
// and "take over" act on that window.
void TVor3DAnalysis::FocusXYZTrackBarOfImage(int image) {
  if (!Volume3D.XYZCutsMode) return;
  QSlider* bar = image == 1 ? YTrackBar : image == 2 ? ZTrackBar : XTrackBar;
  bar->setFocus();
}

// Collects what the mapping needs from the controls, since MouseToDataPoint gets them as plain
// values. Text that is not a number counts as 1 for the trace step and as 0 for the track
// positions.
TMousePoint TVor3DAnalysis::MapMousePoint(int image, int x, int y, bool picking) {
  OwnValuesScope own(*this);
  TMousePoint point;
  point.X = x;
  point.Y = y;
  point.Window = image;
  point.Picking = picking;
  TMouseMappingControls controls;
  controls.ShowAmplitudes = ShowAmplitudes->isChecked();
  controls.TrackPosition = TrackBar2->value();
  int32_t v = 0;
  controls.NthTrace = NthTraceEdit && TryParseInt(NthTraceEdit->text().toStdString(), v) && v > 0 ? v : 1;
  controls.XTrack = TryParseInt(XTrackEdit->text().toStdString(), v) ? v : 0;
  controls.YTrack = TryParseInt(YTrackEdit->text().toStdString(), v) ? v : 0;
  controls.ZTrack = TryParseInt(ZTrackEdit->text().toStdString(), v) ? v : 0;
  controls.XTrackMax = XTrackBar->maximum();
  controls.YTrackMax = YTrackBar->maximum();
  controls.ZTrackMax = ZTrackBar->maximum();
  controls.XCutsButtonDown = SpeedButton1->isChecked();
  MouseToDataPoint(point, controls);
  ShowPickCodeUnderMouse(point);
  return point;
}

// Not-xor with a black pen inverts what it covers, so drawing the same
// rectangle twice leaves the picture as it was.
void TVor3DAnalysis::DrawZoomBand(int x0, int y0, int x1, int y1) {
  QImage& picture = Image[1]->Picture;
  if (picture.isNull()) return;
  QPainter p(&picture);
  p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::NoBrush);
  // Normalized so that dragging up or to the left gives the same kind of rectangle as dragging
  // down to the right.
  p.drawRect(QRect(QPoint(x0, y0), QPoint(x1, y1)).normalized());
  p.end();
  Image[1]->update();
}

// Serves a mouse move in a fixed order: direction, mapping, read-out, one action, then the cross
// cut. The action is the first branch that fits, so an active zoom rectangle comes before picking,
// and picking before following or rotating.
void TVor3DAnalysis::ImageMouseMove(int image, int x, int y) {
  Interpretation3DState& w = Window3D;
  const Volume3DState& vs = Volume3D;
  if (!Image[1]->isEnabled()) return;
  ++Analysis.MouseMoveCount;
  SetXYZDirectionOfImage(image);
  const TMousePoint point = MapMousePoint(image, x, y, false);
  if (XYZCutsMouseWheel->isChecked()) FocusXYZTrackBarOfImage(image);
  // Where the point is neither mapped nor outside the windows, the read-out keeps its last text.
  if (point.Mapped || point.OutsideWindows) {
    for (int i = 0; i < 4; ++i) ShowCoordinates->item(i)->setText(QString::fromStdString(point.Coordinates[size_t(i)]));
    for (int i = 0; i < 2; ++i) ShowCuts->item(i)->setText(QString::fromStdString(point.Cuts[size_t(i)]));
  }
  if (StatGlassButton->isChecked() || (StatGlassWinButton->isChecked() && vs.Display3DWindows))
    ShowGlassPicture(image, x, y);
  const bool leftHeld = Image[size_t(image)]->Buttons & Qt::LeftButton;
  const int32_t delay = std::max(1, GlobalSettings.PlotDelay);
  if (zoomRectActive_ && w.ManualZoom3DActive) {
    // The old band is drawn once more with its old corner, which removes it, before the new one
    // goes in. The corner is stored afterwards for the next move.
    if (zoomBandShown_) DrawZoomBand(zoomStartPixelX_, zoomStartPixelY_, zoomEndPixelX_, zoomEndPixelY_);
    DrawZoomBand(zoomStartPixelX_, zoomStartPixelY_, x, y);
    zoomBandShown_ = true;
    zoomEndPixelX_ = x;
    zoomEndPixelY_ = y;
  } else if (SpeedPick->isChecked() && ContinuousPick->isChecked() && Analysis.MouseButtonDown) {
    // Costly work runs on every delay-th move: with a delay of 4, on moves 4, 8, 12. PlotDelay
    // below 1 counts as 1, which also keeps the remainder from dividing by 0.
    if (Analysis.MouseMoveCount % delay == 0 && point.OnCut)
      PickWithMouse(image, point.X, point.Y, point.Amplitude, w.MouseCutColumn, true);
  } else if (leftHeld && vs.XYZCutsMode && point.Mapped) {
    FollowMouseInXYZCuts(image, point);
  } else if (leftHeld && vs.Display3DCube && vs.Data3DLoaded && Cube3DOptions) {
    // The distance is measured from the last move, not from the start of the drag, so the angles
    // add up in small steps.
    RotateCubeByDrag(x - w.CrossCutMouseX, y - w.CrossCutMouseY);
  } else if (CursorItems[2]->isChecked()) {
    if (Analysis.MouseMoveCount % delay == 0) ShowLargeCross(x, y);
  }
  if (image == 1 && point.Mapped && CrossCutShown() && Analysis.MouseMoveCount % delay == 0 &&
      (x != w.CrossCutMouseX || y != w.CrossCutMouseY))
    ShowCrossCutInWindow2(false, point.Horizontal, point.Vertical);
  // Stored last, because the rotation and the cross cut above compare with the position of the
  // move before.
  w.CrossCutMouseX = x;
  w.CrossCutMouseY = y;
}

void TVor3DAnalysis::FollowMouseInXYZCuts(int image, const TMousePoint& p) {
  const Interpretation3DState& w = Window3D;
  auto index = [](double v, double origin, double increment) {
    // Cut numbers start at 1. With origin 100 and increment 0.5, the value 101.2 gives 2.4,
    // rounded 2, plus 1, so cut 3. An increment of 0 gives cut 1.
    return increment != 0 ? RoundToInt((v - origin) / increment) + 1 : 1;
  };
  const double xs = w.XYZCutsXStart, ys = w.XYZCutsYStart, zs = w.XYZCutsZStart;
  const double xi = w.XYZCutsXIncrement, yi = w.XYZCutsYIncrement, zi = w.XYZCutsZIncrement;
  int axisA = 0, axisB = 2, a = 0, b = 0;
  // The mouse moves the two cuts that cross the window, not the one the window shows. Window 3 has
  // its axes exchanged in grouping 0: z runs horizontally and y vertically.
  if (image == 1) {
    axisA = 0, a = index(p.Horizontal, xs, xi), axisB = 2, b = index(p.Vertical, zs, zi);
  } else if (image == 2) {
    axisA = 0, a = index(p.Horizontal, xs, xi), axisB = 1, b = index(p.Vertical, ys, yi);
  } else if (w.XYZCutsGrouping == 0) {
    axisA = 2, a = index(p.Horizontal, zs, zi), axisB = 1, b = index(p.Vertical, ys, yi);
  } else {
    axisA = 1, a = index(p.Horizontal, ys, yi), axisB = 2, b = index(p.Vertical, zs, zi);
  }
  QSlider* bars[3] = {XTrackBar, YTrackBar, ZTrackBar};
  QLineEdit* edits[3] = {XTrackEdit, YTrackEdit, ZTrackEdit};
  // Several pixels can fall on the same pair of cuts; then there is nothing to redraw.
  if (edits[axisA]->text() == QString::number(a) && edits[axisB]->text() == QString::number(b)) return;
  {
    // The first axis is set quietly and the second goes through XYZTrackChange, so a move that
    // changes both costs one replot. Passing false there also keeps the step rate out of it.
    const QSignalBlocker blocker(bars[axisA]);
    bars[axisA]->setValue(a);
  }
  edits[axisA]->setText(QString::number(bars[axisA]->value()));
  XYZTrackChange(axisB, b, false);
}

void TVor3DAnalysis::RotateCubeByDrag(int dx, int dy) {
  Analysis.MouseMoveCount = 0;
  // The horizontal drag counts by the cosine of the y angle: 20 pixels turn z by 20 degrees at 0,
  // by 10 at 60 and not at all at 90. The vertical drag goes to the x angle unscaled.
  const float c = float(std::cos(Cube3DOptions->SBAngY->value() * M_PI / 180.0));
  // Stays true until both views are drawn, because the controls are rewritten in between. It must
  // be cleared at the end of the drag step.
  CubeScaleEditsFrozen = true;
  Cube3DOptions->SBAngZ->setValue(Cube3DOptions->SBAngZ->value() + RoundToInt(dx * double(c)));
  Cube3DOptions->SBAngX->setValue(Cube3DOptions->SBAngX->value() + dy);
  ShowSettingsInControls();
  Plot3DCubeView(1, false);
  if (SecondShown()) Plot3DCubeView(2, false);
  CubeScaleEditsFrozen = false;
}
