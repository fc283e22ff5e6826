// The pick panel of the 3D window: picking on the cuts of a cube with the
// mouse, pick codes, corrections, take over, double picks and pick files.
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include "core/CoreFiles.h"
#include "display/ColorValue.h"
#include "picking/PickEditing.h"
#include "picking/PickList.h"
#include "picking/PickSaveDialog.h"
#include "picking/PickSaveEntry.h"
#include "platform/FileChooser.h"
#include "platform/FlowLayout.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/ServiceSlot.h"
#include "state/AdaptationState.h"
#include "state/AnalysisState.h"
#include "state/CoreState.h"
#include "state/LayerModel.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/Interpretation3DState.h"
#include "state/LayerCodes.h"
#include "state/PickExportState.h"
#include "state/PickState.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutOverlays.h"
#include "volume3d/window/CoreAdaptation.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// The index is the correction type. It is the item number in CorrectPicks, the value kept per code
// in CodeCorrectionTypes and the type passed to CorrectPicks3D, so the order must not change, and
// a new item needs the clamp in PickCodesShowClick widened.
const char* const kCorrectionItems[6] = {"no", "correct to max.", "correct to zero", "corr.max/min.time",
                                         "corr.max/dist.range", "dip correct"};

QToolButton* PanelButton(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  if (hint) b->setToolTip(hint);
  return b;
}

template <class T>
T* PanelNamed(T* w, const char* name) {
  w->setObjectName(name);
  return w;
}

QColor CodeColor(int32_t code) {
  // Colours repeat every 100 codes and their entries start at 1: code 123 uses entry 24. Adding
  // 100 before the second remainder brings negative codes into range, so -1 gives 99 and entry
  // 100.
  const int32_t entry = ((code % 100) + 100) % 100 + 1;
  return ColorValueToQColor(LayerCodes.LayerColors[size_t(entry)]);
}

}  // namespace

void Interpretation3DServices::ShowPickSaveDialog() {
  CreatePickSaveDialog();
  // Modal, and exec returns when the dialog closes. SavePickClick relies on that when it changes
  // shared names just for the time of the dialog.
  PickSave->setModal(true);
  PickSave->FormShow();
  PickSave->exec();
}

bool Interpretation3DServices::LoadModelFile(const std::string&, bool) {
  ThrowMissingService("Interpretation3DServices::LoadModelFile");
}

// Creates the controls of the pick panel, puts them into the flow and connects them, in that
// order. SpeedPick, PickCodeEdit and Panel1 are used but not created here, so they must exist
// before this runs. The panel starts hidden and SpeedPickClick shows it.
void TVor3DAnalysis::BuildPickPanelControls() {
  SpeedPick->setCheckable(true);
  SpeedPick->setToolTip("activates the picking possibilities of the onsets");
  PickPanel = PanelNamed(new QGroupBox("picking", Panel1), "PickPanel");
  // The controls wrap onto further rows when the window is narrow.
  auto* flow = new FlowLayout(PickPanel);
  flow->setContentsMargins(2, 2, 2, 2);
  ContinuousPick = PanelNamed(new QRadioButton("continuous pick", PickPanel), "ContinuousPick");
  ManualPick = PanelNamed(new QRadioButton("manual pick", PickPanel), "ManualPick");
  // Both buttons may be off, and that is how the panel starts; PickWithMouse does nothing then.
  // Since Qt no longer keeps them exclusive, ManualPickClick sets one and clears the other.
  ContinuousPick->setAutoExclusive(false);
  ManualPick->setAutoExclusive(false);
  // A parent of their own makes set, change and remove an exclusive group of Qt, apart from the
  // other radio buttons on the panel.
  auto* modeBox = PanelNamed(new QWidget(PickPanel), "PickModeBox");
  auto* modes = new QHBoxLayout(modeBox);
  modes->setContentsMargins(0, 0, 0, 0);
  SetButton = PanelNamed(new QRadioButton("set", modeBox), "SetButton");
  ChangeButton = PanelNamed(new QRadioButton("change", modeBox), "ChangeButton");
  RemoveButton = PanelNamed(new QRadioButton("remove", modeBox), "RemoveButton");
  SetButton->setChecked(true);
  modes->addWidget(SetButton);
  modes->addWidget(ChangeButton);
  modes->addWidget(RemoveButton);
  NthTraceEdit = PanelNamed(new QLineEdit("1", PickPanel), "NthTraceEdit");
  NthTraceEdit->setToolTip("enter a value > 1 if only every n.trace shall be picked using continuous pick mode");
  NthTraceEdit->setMaximumWidth(40);
  auto* nthTrace = PanelNamed(new QWidget(PickPanel), "NthTraceBox");
  auto* nthTraceRow = new QHBoxLayout(nthTrace);
  nthTraceRow->setContentsMargins(0, 0, 0, 0);
  auto* nthTraceLabel = PanelNamed(new QLabel("n.trace:", nthTrace), "NthTraceLabel");
  nthTraceLabel->setBuddy(NthTraceEdit);
  nthTraceRow->addWidget(nthTraceLabel);
  nthTraceRow->addWidget(NthTraceEdit);
  AutoPick = PanelNamed(new QCheckBox("auto pick", PickPanel), "AutoPick");
  PickShow3DCube = PanelNamed(new QCheckBox("3D-pick-cube", PickPanel), "PickShow3DCube");
  PickShowXYProjection = PanelNamed(new QCheckBox("show xy-proj.", PickPanel), "PickShowXYProjection");
  UsePickCode = PanelNamed(new QCheckBox("use code", PickPanel), "UsePickCode");
  ResetTakeOverOnlyActCode = PanelNamed(new QCheckBox("only act code", PickPanel), "ResetTakeOverOnlyActCode");
  // Restricting actions to the current code has a meaning just with codes in use; UsePickCodeClick
  // enables the box together with them.
  ResetTakeOverOnlyActCode->setEnabled(false);
  PickAutoCorrect = PanelNamed(new QCheckBox("auto cor.", PickPanel), "PickAutoCorrect");
  ActPickCode = PanelNamed(new QLabel("act ", PickPanel), "ActPickCode");
  PickCodeColor = PanelButton(PickPanel, "PickCodeColor", "color");
  PickCodeColor->setCheckable(true);
  PickCodesShow = PanelButton(PickPanel, "PickCodesShow", "show");
  PickCodesShow->setCheckable(true);
  TakeOverPick = PanelButton(PickPanel, "TakeOverPick", "take over");
  TakeOverPick->setCheckable(true);
  LoadPick = PanelButton(PickPanel, "LoadPick", "load");
  SavePick = PanelButton(PickPanel, "SavePick", "save");
  ResetPick = PanelButton(PickPanel, "ResetPick", "reset");
  ResetActCutPick = PanelButton(PickPanel, "ResetActCutPick", "reset act cut");
  SpeedPickUp = PanelButton(PickPanel, "SpeedPickUp", "up", "move the picks of the actual cut up by one sample increment");
  SpeedPickDown =
      PanelButton(PickPanel, "SpeedPickDown", "down", "move the picks of the actual cut down by one sample increment");
  CorrectPicks = PanelNamed(new QComboBox(PickPanel), "CorrectPicks");
  for (const char* item : kCorrectionItems) CorrectPicks->addItem(item);
  PickCorrectAllButton = PanelButton(PickPanel, "PickCorrectAllButton", "correct all");
  PickCorrectActButton = PanelButton(PickPanel, "PickCorrectActButton", "corr.act cut");
  PickCorrectApplyToAllCodes = PanelButton(PickPanel, "PickCorrectApplyToAllCodes", "apply to all codes");
  RemoveAllDoublePicksButton = PanelButton(PickPanel, "RemoveAllDoublePicksButton", "control all");
  RemoveActDoublePicksButton = PanelButton(PickPanel, "RemoveActDoublePicksButton", "control act cut");
  SpeedButton20 = PanelButton(PickPanel, "SpeedButton20", "<", "scroll one cut backwards");
  SpeedButton21 = PanelButton(PickPanel, "SpeedButton21", ">", "scroll one cut forwards");
  PickCodeRichEdit = PanelNamed(new QPlainTextEdit(PickPanel), "PickCodeRichEdit");
  PickCodeRichEdit->setReadOnly(true);
  PickCodeRichEdit->setFixedSize(220, 120);
  PickCodeRichEdit->hide();
  // These wait for a pick mode: ManualPickClick enables them as soon as continuous or manual pick
  // is chosen.
  for (QWidget* w : {static_cast<QWidget*>(RemoveAllDoublePicksButton), static_cast<QWidget*>(RemoveActDoublePicksButton),
                     static_cast<QWidget*>(ChangeButton), static_cast<QWidget*>(RemoveButton)})
    w->setEnabled(false);
  // The order here is the order on the panel. Controls inside modeBox and nthTrace are placed by
  // their own rows and must not be added a second time.
  for (QWidget* w : std::initializer_list<QWidget*>{
           ContinuousPick, ManualPick, modeBox, nthTrace, AutoPick, PickShow3DCube, PickShowXYProjection, UsePickCode,
           ResetTakeOverOnlyActCode, ActPickCode, PickCodeColor, PickCodesShow, TakeOverPick, SpeedButton20,
           SpeedButton21, LoadPick, SavePick, ResetPick, ResetActCutPick, SpeedPickUp, SpeedPickDown, PickAutoCorrect,
           CorrectPicks, PickCorrectAllButton, PickCorrectActButton, PickCorrectApplyToAllCodes,
           RemoveAllDoublePicksButton, RemoveActDoublePicksButton, PickCodeRichEdit})
    flow->addWidget(w);
  PickPanel->hide();

  // The clicked signal comes from the user and not from setChecked, so code can set these buttons
  // without starting their handlers.
  connect(SpeedPick, &QToolButton::clicked, this, [this] { SpeedPickClick(); });
  connect(ContinuousPick, &QRadioButton::clicked, this, [this] { ManualPickClick(true); });
  connect(ManualPick, &QRadioButton::clicked, this, [this] { ManualPickClick(false); });
  connect(ResetPick, &QToolButton::clicked, this, [this] { ResetPickClick(); });
  connect(ResetActCutPick, &QToolButton::clicked, this, [this] { ResetActCutPickClick(false); });
  connect(SavePick, &QToolButton::clicked, this, [this] { SavePickClick(); });
  connect(LoadPick, &QToolButton::clicked, this, [this] { LoadPickClick(); });
  connect(PickCorrectAllButton, &QToolButton::clicked, this, [this] { PickCorrectAllButtonClick(0); });
  connect(PickCorrectActButton, &QToolButton::clicked, this, [this] { PickCorrectAllButtonClick(1); });
  // 10 and 11 are not correction types of the list but the moves up and down, which
  // PickCorrectAllButtonClick passes on in place of the chosen type.
  connect(SpeedPickUp, &QToolButton::clicked, this, [this] { PickCorrectAllButtonClick(10); });
  connect(SpeedPickDown, &QToolButton::clicked, this, [this] { PickCorrectAllButtonClick(11); });
  connect(TakeOverPick, &QToolButton::clicked, this, [this] { TakeOverPickClick(); });
  connect(SpeedButton20, &QToolButton::clicked, this, [this] { SpeedButton20Click(false); });
  connect(SpeedButton21, &QToolButton::clicked, this, [this] { SpeedButton20Click(true); });
  connect(RemoveAllDoublePicksButton, &QToolButton::clicked, this, [this] { RemoveAllDoublePicksButtonClick(true); });
  connect(RemoveActDoublePicksButton, &QToolButton::clicked, this, [this] { RemoveAllDoublePicksButtonClick(false); });
  connect(UsePickCode, &QCheckBox::clicked, this, [this] { UsePickCodeClick(); });
  connect(PickShowXYProjection, &QCheckBox::clicked, this, [this] { PickShowXYProjectionClick(); });
  connect(ResetTakeOverOnlyActCode, &QCheckBox::clicked, this, [this] { UsePickCodeClick(); });
  // Unlike the clicks, textChanged also follows a setText from code, so the colour and the
  // correction type follow the edit when PickWithMouse writes a code into it.
  connect(PickCodeEdit, &QLineEdit::textChanged, this, [this] { PickCodeEditChange(); });
  // The activated signal comes from a choice by the user. ShowPickCodeOfEdit can therefore set the
  // index for a code without CorrectPicksChange storing it again.
  connect(CorrectPicks, &QComboBox::activated, this, [this] { CorrectPicksChange(); });
  connect(PickCorrectApplyToAllCodes, &QToolButton::clicked, this, [this] { PickCorrectApplyToAllCodesClick(); });
  connect(PickCodesShow, &QToolButton::clicked, this, [this] { PickCodesShowClick(); });
  connect(PickShow3DCube, &QCheckBox::clicked, this, [this] { PickShow3DCubeClick(); });
  // Connected to toggled so that a change made by code reaches the shared setting as well.
  connect(PickAutoCorrect, &QCheckBox::toggled, this, [](bool on) { PickUi.PickAutoCorrect3D = on; });
  connect(PickCodeColor, &QToolButton::clicked, this, [this] { PickCodeColorClick(); });
}

// With codes in use the colour goes to the entry of the current code and to the button; without
// them it becomes the one colour of the panel. An invalid colour means that the dialog was
// cancelled, and nothing changes. The button is checkable, so it is released at the end either
// way.
void TVor3DAnalysis::PickCodeColorClick() {
  const int32_t code = ReadPickCodeEdit();
  const QColor chosen = QColorDialog::getColor(PickCodeButtonColor(), this);
  if (chosen.isValid()) {
    const TColorValue value = QColorToColorValue(chosen);
    if (UsePickCode->isChecked()) {
      // ReadPickCodeEdit has limited the code to 0 to 99 here, so the entry lies between 1 and
      // 100: code 7 changes entry 8.
      LayerCodes.LayerColors[size_t(code % 100 + 1)] = value;
      // The open list shows the colours too and is written anew.
      if (PickCodesShow->isChecked()) PickCodesShowClick();
    }
    UiPickColor_ = value;
    ShowPickCodeButtonColor(chosen);
  }
  PickCodeColor->setChecked(false);
}

void TVor3DAnalysis::ShowPickCodeButtonColor(const QColor& color) {
  PickCodeColor->setStyleSheet(QString("background-color: %1").arg(color.name()));
}

QColor TVor3DAnalysis::PickCodeButtonColor() const {
  // The pointer is tested because the check box does not exist until the panel is built; until
  // then the colour without codes applies.
  return UsePickCode && UsePickCode->isChecked() ? CodeColor(Picks.CurrentPickCode) : ColorValueToQColor(UiPickColor_);
}

// Shows the colour and the correction type of the code in the edit. Unlike ReadPickCodeEdit it
// leaves CurrentPickCode alone, so it can run while a number is being typed.
void TVor3DAnalysis::ShowPickCodeOfEdit() {
  int32_t code = 0;
  if (!TryParseInt(PickCodeEdit->text().trimmed().toStdString(), code)) code = Picks.CurrentPickCode;
  const int32_t entry = ((code % 100) + 100) % 100;
  ShowPickCodeButtonColor(CodeColor(entry));
  CorrectPicks->setCurrentIndex(Window3D.CodeCorrectionTypes[size_t(entry)]);
}

// Gathers the panel state into one value, so that an action works with the same settings from
// start to end. A list without a selection gives -1, which counts as type 0, no correction.
TCutPickOptions TVor3DAnalysis::PickOptions() const {
  TCutPickOptions o;
  o.UseCode = UsePickCode->isChecked();
  o.OnlyActCode = ResetTakeOverOnlyActCode->isChecked();
  o.AutoCorrect = PickAutoCorrect->isChecked();
  o.Continuous = ContinuousPick->isChecked();
  o.CorrectionType = std::max(0, CorrectPicks->currentIndex());
  return o;
}

// Makes the number in the edit the current pick code. Callers run it first and often ignore the
// result, because the later steps read Picks.CurrentPickCode.
int32_t TVor3DAnalysis::ReadPickCodeEdit() {
  int32_t code = 0;
  if (!TryParseInt(PickCodeEdit->text().trimmed().toStdString(), code)) code = Picks.CurrentPickCode;
  // With codes 150 becomes 99, without codes it stays 150; -3 becomes 0 in both cases. Text that
  // is not a number keeps the current code, which is limited in the same way.
  const int32_t limit = UsePickCode->isChecked() ? 99 : 100000;
  code = std::clamp(code, 0, limit);
  Picks.CurrentPickCode = code;
  return code;
}

void TVor3DAnalysis::SpeedPickClick() {
  const Volume3DState& v = Volume3D;
  if ((SpeedPick->isChecked() && !v.Data3DLoaded) || !v.EqualLineLengths) {
    // Released before the message, so that the button does not stay down if ShowErrorAbort does
    // not come back.
    SpeedPick->setChecked(false);
    ShowErrorAbort(!v.Data3DLoaded
                       ? "no 3D-file loaded"
                       : "3D-file must have equal traces in all directions - please use option traceinterpol 3D-file");
  }
  PickShow3DCubeClick();
  const bool on = SpeedPick->isChecked();
  PickPanel->setVisible(on);
  if (on) {
    ShowAmplitudes->setChecked(true);
  } else {
    // Switching picking off ends take over as well; otherwise it would still be pressed when
    // picking is switched on again.
    TakeOverPick->setChecked(false);
  }
  // Showing or hiding the panel changes the room for the images. No real height equals -1, so the
  // stored one cannot match in the resize that follows.
  Window3D.LastImageArea3DHeight = -1;
  FormResize(T3DSender::None);
  Reset1Click();
}

void TVor3DAnalysis::ManualPickClick(bool continuous) {
  for (QWidget* w : {static_cast<QWidget*>(RemoveAllDoublePicksButton), static_cast<QWidget*>(RemoveActDoublePicksButton),
                     static_cast<QWidget*>(ChangeButton), static_cast<QWidget*>(RemoveButton)})
    w->setEnabled(true);
  ContinuousPick->setChecked(continuous);
  ManualPick->setChecked(!continuous);
  // The cube view allows no change of picks, so the button is disabled again after the loop has
  // enabled all four.
  if (Volume3D.Display3DCube) ChangeButton->setEnabled(false);
}

// Does one pick action at a pixel: remove, set, or both for change. A click comes with
// continuousStep false; moves with the button held come from ImageMouseMove with true. Without a
// pick mode nothing happens beyond reading the code.
void TVor3DAnalysis::PickWithMouse(int image, int x, int y, float amplitude, int32_t column, bool continuousStep) {
  Interpretation3DState& w = Window3D;
  const Volume3DState& v = Volume3D;
  ReadPickCodeEdit();
  const bool continuous = ContinuousPick->isChecked();
  if (!continuous && !ManualPick->isChecked()) return;
  const double distance = PreparePickPoint3D();
  const TCutPickOptions options = PickOptions();
  int32_t n = 1;
  if (!TryParseInt(NthTraceEdit->text().toStdString(), n) || n < 1) n = 1;
  // A click acts at once. A continuous step needs a trace other than that of the last pick and a
  // column that n divides: with n = 5, columns 10 and 15 act and 12 does not.
  const bool act = !continuousStep || (w.MouseTraceNumber != w.LastPickTrace && column % n == 0);
  // In the windows mode all cuts share image 1; otherwise the image under the mouse is also the
  // window.
  const int window = v.Display3DWindows ? 1 : image;
  T3DImageView* view = Image[size_t(std::clamp(window, 1, 3))];
  TPickMarkStyle style;
  style.UsePickCode = UsePickCode->isChecked();
  style.CodeButtonColor = PickCodeButtonColor();
  // Change passes through this block and the next one: the nearest pick is removed first, then the
  // new one is set. Remove stops after this block.
  if (act && (RemoveButton->isChecked() || ChangeButton->isChecked())) {
    const TNearestPick3D removed = FindNearestPick3D(x, y, image, w.MouseTraceNumber, continuous, true, options);
    if (removed.Removed) {
      PickCodeEdit->setText(QString::number(Picks.CurrentPickCode));
      T3DImageView* shown = Image[size_t(std::clamp(Cut3D.CurrentCutWindow, 1, 3))];
      DrawPickSymbol3D(shown->Picture, removed.X, removed.Y, 0, true, style);
      shown->update();
    }
  }
  if (act && (ChangeButton->isChecked() || SetButton->isChecked())) {
    const int32_t before = Picks.PickCount;
    double x3 = distance, time = Cut3D.ActualSliceTime;
    float a = amplitude;
    int32_t trace = w.MouseTraceNumber, sample = Cut3D.CrossCutPosition;
    QImage work = view->Picture;
    AddPick(true, v.Cube3DFileNames[1], x3, time, a, trace, sample, view->Picture, work, 1, Picks.PickCount,
            Picks.PickList, true, false, false, Analysis.MouseButtonDown, false, continuous, false);
    // AddPick may leave the list as it was, so the count tells whether there is a new pick to
    // correct.
    const bool added = Picks.PickCount > before;
    if (added && (options.AutoCorrect || continuous)) {
      // First and last index are both the new count, so the correction touches just the pick added
      // last.
      CorrectPicks3D(true, 5, options.CorrectionType, Picks.CurrentPickCode, Picks.PickCount, Picks.PickCount,
                     options.AutoCorrect, window, options);
      SnapMouseToPick3D(x, y, Picks.PickCount);
      // The correction can move the pick onto the trace of the last one, and the button can be up
      // by now. In both cases the new pick is taken back by lowering the count and shrinking the
      // list to it.
      if (continuousStep && (Picks.PickList.Pick(Picks.PickCount).TraceNumber == w.LastPickTrace ||
                             !Analysis.MouseButtonDown)) {
        --Picks.PickCount;
        ShrinkPickBlock(Picks.PickCount, Picks.PickList);
      }
      // Read from whichever pick is now the last, so the next step compares with a pick that is
      // really in the list.
      if (Picks.PickCount > 0) w.LastPickTrace = Picks.PickList.Pick(Picks.PickCount).TraceNumber;
    }
    // A mark stands for a pick the list holds.
    if (Picks.PickCount > before) {
      DrawPickSymbol3D(view->Picture, x, y, Picks.PickCount, false, style);
      view->update();
    }
  }
  RefreshPointViewPicks();
  // The first click of a continuous pick opens the drag: ImageMouseMove goes on picking while this
  // flag is set.
  if (continuous && !continuousStep) Analysis.MouseButtonDown = true;
  UpdatePickXYProjection();
}

void TVor3DAnalysis::ResetPickClick() {
  if (!AskYesNo("you want to reset all picks ?")) return;
  // With the restriction to the current code in force, the deletion goes through
  // ResetActCutPickClick, which passes true on to tell it from the button for the current cut.
  // Otherwise the count and the list are emptied together.
  if (PickOptions().OnlyActCodeInForce()) {
    ResetActCutPickClick(true);
    return;
  }
  Picks.PickCount = 0;
  Picks.PickList.Picks.clear();
  if (AutoPick->isChecked()) CurrentInterpretation3DServices().BringAutoPickToFront();
  Reset1Click();
}

void TVor3DAnalysis::ResetActCutPickClick(bool fromResetButton) {
  // The current code must be up to date before the deletion, because the edit may hold a number
  // that has not been taken over yet.
  ReadPickCodeEdit();
  DeleteCutPicks3D(fromResetButton, PickOptions());
  if (AutoPick->isChecked()) CurrentInterpretation3DServices().BringAutoPickToFront();
  Reset1Click();
}

// Reads the code first, since the options can limit the work to it, then removes the double picks
// of all cuts or of the current one and redraws.
void TVor3DAnalysis::RemoveAllDoublePicksButtonClick(bool all) {
  ReadPickCodeEdit();
  RemoveDoublePicks3D(all, PickOptions());
  if (AutoPick->isChecked()) CurrentInterpretation3DServices().BringAutoPickToFront();
  Reset1Click();
}

// One handler for four buttons: 0 corrects all cuts and 1 the current cut with the chosen type,
// while 10 and 11 move the picks of the current cut up or down and ignore the chosen type.
void TVor3DAnalysis::PickCorrectAllButtonClick(int which) {
  ReadPickCodeEdit();
  const TCutPickOptions options = PickOptions();
  int type = options.CorrectionType;
  bool currentCut = which != 0;
  if (which >= 10) type = which;
  int window = 1;
  if (Volume3D.XYZCutsMode) {
    // The focused track bar names the cut: x is window 3, y window 1 and z window 2. Without focus
    // on any of them there is no current cut, and nothing is corrected.
    window = XTrackBar->hasFocus() ? 3 : YTrackBar->hasFocus() ? 1 : ZTrackBar->hasFocus() ? 2 : 0;
    if (window == 0) return;
  }
  CorrectPicks->setCursor(Qt::WaitCursor);
  CorrectPicks3D(currentCut, 5, type, Picks.CurrentPickCode, 1, Picks.PickCount, true, window, options);
  CorrectPicks->unsetCursor();
  PlotButtonClick(T3DSender::None);
}

void TVor3DAnalysis::TakeOverPicksToCut(int Window) {
  const Volume3DState& v = Volume3D;
  if (!v.Data3DLoaded && !v.Display3DScroll) return;
  // The picks are those of the cut the window shows.
  SetXYZDirectionOfImage(Window);
  const TCutPickOptions options = PickOptions();
  const bool change = ChangeButton->isChecked();
  // Picks already on the cut are treated in two ways. With change they are deleted without a
  // question and replaced; otherwise the user is asked, and on yes the copies are added to them.
  if (CutHasPicks3D(Window, options)) {
    if (!change && !AskYesNo("picks for actual cut already exist - continue take over for this cut?"))
      return;
  }
  if (change) {
    ResetActCutPickClick(false);
    // The replot of the reset draws the other xyz windows too.
    SetXYZDirectionOfImage(Window);
  }
  // Returns the count before copying, so the copies are before + 1 up to PickCount. With 40 picks
  // and 12 copies, picks 41 to 52 are corrected and the older ones stay untouched.
  const int32_t before = CopyPreviousCutPicks3D(Window, options);
  if (PickAutoCorrect->isChecked() && Picks.PickCount > before)
    CorrectPicks3D(true, 5, options.CorrectionType, Picks.CurrentPickCode, before + 1, Picks.PickCount, true, Window,
                   options);
  PlotButtonClick(T3DSender::None);
}

void TVor3DAnalysis::TakeOverPickClick() {
  // Once pressed the button stays down; a step back, a load or picking off
  // releases it.
  TakeOverPick->setChecked(true);
  int window = 1;
  if (Volume3D.XYZCutsMode) {
    // The same rule as for the corrections: the focused bar names the window. With the mouse wheel
    // option on, moving over a window gives its bar the focus.
    window = XTrackBar->hasFocus() ? 3 : YTrackBar->hasFocus() ? 1 : ZTrackBar->hasFocus() ? 2 : 0;
    if (window == 0) return;
  }
  TakeOverPicksToCut(window);
}

void TVor3DAnalysis::SpeedButton20Click(bool forward) {
  // The cut is moved first. The bar's change is handled within setValue, so the picks are then
  // copied to the cut just reached, not to the one left.
  TrackBar2->setValue(TrackBar2->value() + (forward ? 1 : -1));
  if (forward && TakeOverPick->isChecked() && SpeedPick->isChecked()) {
    TakeOverPicksToCut(1);
  } else if (!forward && TakeOverPick->isChecked() && SpeedPick->isChecked()) {
    // Take over copies from the previous cut in the forward direction, so a step back ends it.
    TakeOverPick->setChecked(false);
  }
}

void TVor3DAnalysis::UsePickCodeClick() {
  const bool codes = UsePickCode->isChecked();
  ResetTakeOverOnlyActCode->setEnabled(codes);
  // Read after the box has changed, because the limit of the code depends on it: a code of 500
  // becomes 99 when codes are switched on.
  const int32_t code = ReadPickCodeEdit();
  if (codes) {
    ShowPickCodeButtonColor(CodeColor(code));
  } else {
    // Without codes every pick takes the colour of the list.
    UiPickColor_ = Picks.PickList.Header.ListColor;
    ShowPickCodeButtonColor(ColorValueToQColor(UiPickColor_));
    // The list explains the codes, so it is closed along with them.
    PickCodesShow->setChecked(false);
    ShowPickCodeList(false);
  }
}

void TVor3DAnalysis::ShowPickCodeList(bool shown) {
  // Returns when the list is already in the wanted state, which spares a resize. isHidden tells
  // whether the list itself was hidden; isVisible would also be false while the whole panel is.
  if (PickCodeRichEdit->isHidden() != shown) return;
  PickCodeRichEdit->setVisible(shown);
  // The panel grows or shrinks by the list; the images follow.
  Window3D.LastImageArea3DHeight = -1;
  FormResize(T3DSender::None);
}

void TVor3DAnalysis::PickCodeEditChange() {
  // The text can change before the panel is built, when the check box does not exist yet.
  if (!UsePickCode || !UsePickCode->isChecked()) return;
  int32_t code = 0;
  // An empty or half-typed number leaves the colour and the correction type as they are.
  if (!TryParseInt(PickCodeEdit->text().trimmed().toStdString(), code)) return;
  ShowPickCodeOfEdit();
}

void TVor3DAnalysis::CorrectPicksChange() {
  const int32_t code = ReadPickCodeEdit();
  // The type is kept per code and comes back when that code is entered again. Codes share types
  // every 100, as they share colours: 205 writes the type of code 5.
  Window3D.CodeCorrectionTypes[size_t(((code % 100) + 100) % 100)] = std::max(0, CorrectPicks->currentIndex());
  if (PickCodesShow->isChecked()) PickCodesShowClick();
}

void TVor3DAnalysis::PickCorrectApplyToAllCodesClick() {
  // Sets the type for later corrections of every code; picks already in the list are not corrected
  // by this.
  Window3D.CodeCorrectionTypes.fill(std::max(0, CorrectPicks->currentIndex()));
}

// Opens or closes the list of codes and fills it when open. Other handlers call it again with the
// button still pressed, just to write the list anew after a colour or a type has changed.
void TVor3DAnalysis::PickCodesShowClick() {
  ShowPickCodeList(PickCodesShow->isChecked());
  if (!PickCodesShow->isChecked()) return;
  QString text;
  for (int code = 0; code < 100; ++code) {
    // The type is an index into the six names, so a stored value outside 0 to 5 must not get
    // through.
    const int type = std::clamp(Window3D.CodeCorrectionTypes[size_t(code)], 0, 5);
    text += QString("<b style=\"color:%1\">%2 %3</b><br>")
                .arg(CodeColor(code).name())
                .arg(code)
                .arg(kCorrectionItems[type]);
  }
  PickCodeRichEdit->clear();
  PickCodeRichEdit->appendHtml(text);
  // Goes back to code 0 after the 100 lines have been appended, so the list opens at its top.
  PickCodeRichEdit->moveCursor(QTextCursor::Start);
}

void TVor3DAnalysis::SavePickClick() {
  // The pick file is named after the 3D file for the duration of the dialog.
  const std::string saved = Files.DataFileNames[1];
  Files.DataFileNames[1] = Volume3D.Cube3DFileNames[1];
  const QColor color = PickCodeButtonColor();
  // Packed with red in the lowest byte: red 255, green 128 and blue 0 give 255 + 128 * 256 =
  // 33023.
  Picks.PickColor = TColorValue(color.red() | (color.green() << 8) | (color.blue() << 16));
  // The flag and the changed name are shared state, set just around the dialog. Both must be put
  // back afterwards, or later saving outside this window would use the name of the 3D file.
  PickExport.PicksFrom3DWindow = 1;
  CurrentInterpretation3DServices().ShowPickSaveDialog();
  PickExport.PicksFrom3DWindow = 0;
  Files.DataFileNames[1] = saved;
}

void TVor3DAnalysis::LoadPickClick() {
  FileDialogRequest request;
  request.Title = "multi file choice";
  request.InitialFolder = Dirs.ProjectDirectory + "/LINEDATA/";
  request.Filter = "pick data (*.PCK,*.TRV)|*.PCK;*.TRV|ASCII-2Colums (*.*)|*.*|ASCII-3D-coordinates (*.*)|*.*";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  // The filter index counts from 1 in the order of the filter text above, so that order decides
  // the format passed on. An index of 0 is taken as the first filter, the pick files.
  const int32_t format = std::clamp(chosen.FilterIndex, 1, 3);
  // ReadPickCodeEdit runs as part of the call, so the load works with the code now in the edit,
  // limited as usual.
  LoadPickFiles3D(chosen.Files, format, ReadPickCodeEdit());
  // The loaded list brings its own colour, which is taken after the load and replaces the one
  // chosen before.
  UiPickColor_ = Picks.PickList.Header.ListColor;
  ShowPickCodeButtonColor(ColorValueToQColor(UiPickColor_));
  TakeOverPick->setChecked(false);
  Reset1Click();
}

// --- cores and model contours -------------------------------------------------

void TVor3DAnalysis::HypEdit1Change() {
  double value = 0;
  // Text that is not a number, as while typing, keeps the last velocity and changes no core.
  if (!TryParseReal(HypEdit1->text().trimmed().toStdString(), value)) return;
  Adaptation.AdaptationVelocity = float(value);
  // Zero and negative numbers stop here, before any core is adapted or redrawn.
  if (!(value > 0)) return;
  AdaptCoreVelocities(float(value), CoreAdaptationChangeAll->isChecked());
  PlotButtonClick(T3DSender::None);
}

void TVor3DAnalysis::SelectCoreUnderMouse(int x, int y) {
  const Cut3DState& c = Cut3D;
  // The mapping repeats how the cut was drawn in window 1: its data range, scale, margins plus
  // scroll offset, and orientation. It has to agree with the picture on the screen, or the mouse
  // position would be compared with cores drawn elsewhere.
  TCutWindowMapping m;
  m.XStart = c.WindowXStart[1];
  m.XEnd = c.WindowXEnd[1];
  m.YStart = c.WindowYStart[1];
  m.YEnd = c.WindowYEnd[1];
  m.XPerPixel = c.WindowXPerPixel[1];
  m.YPerPixel = c.WindowYPerPixel[1];
  m.OriginX = Cut3D.PlotMarginLeft + c.WindowOffsetX;
  m.OriginY = Cut3D.PlotMarginTop + c.WindowOffsetY;
  m.Flipped = CutWindowFlipped(Volume3D.XYZCutsMode);
  m.Rotated90 = Plot.PlotRotated90;
  // The search for the core works by drawing, so it draws into a copy and leaves the shown picture
  // as it is.
  QImage scratch = Image[1]->Picture.copy();
  // From the origin to the right and lower edge: a picture 800 wide with the origin at 60 gives
  // 740. An origin beyond the edge gives a size of 0, not a negative one.
  m.DataRect = QRect(m.OriginX, m.OriginY, std::max(0, scratch.width() - m.OriginX), std::max(0, scratch.height() - m.OriginY));
  TCoreDrawStyle style;
  style.ShowBorder = GlobalSettings.ShowCoreBorderSetting != 0;
  style.ShowLabel = GlobalSettings.ShowCoreLabelSetting != 0;
  style.BarSize = GlobalSettings.CoreBarSize;
  const TCoreHit hit = DrawCoreDataInCut(scratch, m, style, true, x, y);
  // Stored before the replot, which can then draw with the new selection.
  Cores.SelectedCore = hit.Core;
  Cores.SelectedCoreLayer = hit.Layer;
  HypEdit1->setText(QString::fromStdString(FormatGeneral(Adaptation.AdaptationVelocity, 7)));
  PlotButtonClick(T3DSender::None);
}

void TVor3DAnalysis::SaveCoreAdaptationClick() {
  std::string name = Cores.CoreFileName;
  SaveCoreData(name);
}

namespace {
std::string ChooseModelFile() {
  FileDialogRequest request;
  request.Title = "model file";
  request.InitialFolder = Dirs.ProjectDirectory + "/model/";
  request.Filter = "model datafiles(*.dat,*.MOD)|*.dat;*.mod";
  request.DefaultExt = "DAT";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  // An empty name stands for a cancelled dialog, and both callers test for it before they load.
  return chosen.Accepted && !chosen.Files.empty() ? chosen.Files.front() : std::string();
}
}  // namespace

// The items toggle themselves before their handlers run: a checked item was
// unchecked before the click.
void TVor3DAnalysis::modelcontoursprimaryfile1Click() {
  const bool wasChecked = !modelsurfaces1->isChecked();
  if (!Volume3D.Data3DLoaded || wasChecked) {
    modelsurfaces1->setChecked(false);
  } else {
    const std::string file = ChooseModelFile();
    // A refused file is not taken: the item stays off.
    if (file.empty() || !CurrentInterpretation3DServices().LoadModelFile(file, false)) {
      modelsurfaces1->setChecked(false);
    } else {
      LayerModels.ModelFileName = file;
      modelsurfaces1->setChecked(true);
    }
  }
  // The two menu items stand for the same contours and must agree, whichever way the branches
  // above ended.
  modelcontoursprimaryfile1->setChecked(modelsurfaces1->isChecked());
  PlotButtonClick(T3DSender::None);
}

void TVor3DAnalysis::modelcontourssecondaryfile1Click() {
  const bool wasChecked = !modelcontourssecondaryfile1->isChecked();
  if (!Volume3D.Data3DLoaded || wasChecked) {
    modelcontourssecondaryfile1->setChecked(false);
    // Switching off redraws to remove the contours. The cancelled choice and the refused file
    // below change nothing on the picture and return without a replot.
    PlotButtonClick(T3DSender::None);
    return;
  }
  const std::string file = ChooseModelFile();
  if (file.empty()) {
    modelcontourssecondaryfile1->setChecked(false);
    return;
  }
  if (!CurrentInterpretation3DServices().LoadModelFile(file, true)) {
    modelcontourssecondaryfile1->setChecked(false);
    return;
  }
  LayerModels.ModelFileName = file;
  modelcontourssecondaryfile1->setChecked(true);
  // Secondary contours are not shown without primary ones: if those are off, the same file is
  // loaded for them too, and both of their items are checked to match.
  if (!modelcontoursprimaryfile1->isChecked()) {
    CurrentInterpretation3DServices().LoadModelFile(file, false);
    modelsurfaces1->setChecked(true);
    modelcontoursprimaryfile1->setChecked(true);
  }
  PlotButtonClick(T3DSender::None);
}
