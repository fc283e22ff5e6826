// Picking in the 2D data analysis window: switching the pick tool, the pick
// panel's settings and commands, picks set by the mouse and the phase
// follower. The pick lists are the picking subsystem's (AnalysisPicking).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>
#include <filesystem>

#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/FileNameRoutines.h"
#include "core/TextRoutines.h"
#include "display/PlotGeometry.h"
#include "platform/ColorCaption.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "state/ProfilePlotState.h"
#include "state/ProfileState.h"

namespace {

// Carries picking from switching the tool on, through edits and file loading, to drawing. Settings
// are spread over pick_, the panel's controls and GlobalSettings; PickSettings gathers them into
// one record for the calls to the picking subsystem, which holds the lists, counted from 1. A
// mouse press is turned into trace, sample, distance and time and goes either to AddPick or to the
// phase follower, which works in stretches and goes on after a scroll. Image holds the picture
// with picks and ImageWork the copy without them, from which a redraw starts. Colours are packed
// with red in the lowest byte.
QColor QColorOf(TColorValue c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// Red goes into the lowest byte, the order QColorOf unpacks: red 255, green 128, blue 0 gives 255
// + 128 * 256 = 33023. Transparency is not kept.
TColorValue ColorValueOf(const QColor& c) { return TColorValue(c.red() | (c.green() << 8) | (c.blue() << 16)); }

void ShowColor(QToolButton* button, TColorValue color) {
  ShowColorAsCaption(button, QColorOf(color));
}

// The hourglass for the length of a pick command.
class BusyCursor {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
  // gives it on early returns too, and nested commands may each hold their own.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// An edit's number into a variable: an empty text or a lone "-" keeps it; a
// text that is no number is told and ends the caller's work.
bool TakeNumber(const QLineEdit* edit, double& value) {
  const std::string text = edit->text().toStdString();
  // Both are stages a number passes through while being typed, and some edits are read on every
  // keystroke, so no message may come up here.
  if (text.empty() || text == "-") return true;
  try {
    TextToDouble(text, value);
  } catch (const std::exception& e) {
    ShowErrorOk(e.what());
    return false;
  }
  return true;
}

}  // namespace

// The snapshot starts as a copy of pick_, so values not refreshed below, such as the velocity and
// the current code, are the ones stored there. Text still in the number edits is not read;
// PickConvertTextToInput must have taken it first.
TPickToolSettings TDataAnalysis::PickSettings() const {
  TPickToolSettings s = pick_;
  s.PickUseCode = GlobalSettings.PickUseCode;
  s.PickUseLayerShowColors = GlobalSettings.PickUseLayerShowColors;
  // pickColor_ is the colour shown on the panel's button. It can differ from
  // GlobalSettings.PicksColor when the colour follows the pick code or a loaded list.
  s.ActiveColor = pickColor_;
  s.InactiveColor = GlobalSettings.InactivePicksColor;
  s.SecondaryColor = GlobalSettings.SecondPicksColor;
  s.ContinuousPick = ContinuousPick->isChecked();
  s.DifferencePick = DifferencePick->isChecked();
  s.PickAutoCorrect = PickAutoCorrect->isChecked();
  s.CorrectPicks = CorrectPicks->currentIndex();
  s.ChangePickPosition = ChangePickPosition->isChecked();
  s.ShowPickCode = ShowPickCode->isChecked();
  s.PickCodeTransparent = PickCodeTransparent->isChecked();
  s.SecPicksUseLayerShowColors = SecPicksUseLayerShowColors->isChecked();
  s.CmpDisplay = SpeedCMPProcessing->isChecked();
  return s;
}

// SortPicks and LoadPickFile take no settings with the call, so they are reached through here,
// which hands the present ones over first. Calls that have a settings argument can use
// CurrentAnalysisPicking directly.
AnalysisPicking& TDataAnalysis::PickingInStep() {
  AnalysisPicking& picking = CurrentAnalysisPicking();
  picking.TakeToolSettings(PickSettings());
  return picking;
}

TPickImages TDataAnalysis::LineOneImages() { return TPickImages{&Image[1]->Picture, &ImageWork[1], 1}; }

TPickEditAction TDataAnalysis::EditAction() const {
  if (RemoveButton->isChecked()) return TPickEditAction::Remove;
  if (ChangeButton->isChecked()) return TPickEditAction::Change;
  return TPickEditAction::Set;
}

namespace {
// Sorted by components, the plot draws the picks on each component's image:
// the images are plotted again so that all of them show the change.
void ReplotThreeComponentPicks(TDataAnalysis& W) {
  if (W.Speed3Comp->isChecked() && Plot.ThreeComponentSorting == 1) W.SpeedButton6Click(TAnalysisSender::None);
}
}  // namespace

// Works by starting over, because a pick drawn into a picture cannot be taken out singly: the
// clean copy goes in, then the lists are drawn again. With no copy yet, the picks go over the
// picture as it is.
void TDataAnalysis::RedrawPicks() {
  // Removed and moved picks go with the picture's pick-free copy.
  if (!ImageWork[1].isNull()) Image[1]->Picture = ImageWork[1];
  DrawPicksOn(1);
  Image[1]->update();
}

// Clears the request that SetInitialPickValues left in RedrawPicksOnPlot. When picking is off or
// the window is hidden, it returns before that and the request stays open.
void TDataAnalysis::DrawPicksAfterPlot(int Slot) {
  if (!SpeedPick->isChecked() || !isVisible()) return;
  DrawPicksOn(Slot);
  Analysis.RedrawPicksOnPlot = false;
}

void TDataAnalysis::DrawPicksOn(int Slot) {
  AnalysisPicking& picking = CurrentAnalysisPicking();
  const TPickToolSettings settings = PickSettings();
  const TPickImages images{&Image[Slot]->Picture, &ImageWork[Slot], Slot};
  // Secondary picks are drawn first, so the current ones lie on top where they meet. With the box
  // for secondary lines checked, slot 1 is skipped and the other slots still get them.
  const int secondary = picking.Count(TPickListKind::Secondary);
  if (LoadSecPicks->isChecked() && secondary >= 1 && (Slot != 1 || !SecPicksPlotOnlyOnSecondaryLines->isChecked()))
    picking.DrawPicks(TPickListKind::Secondary, true, 1, secondary, settings, images);
  const int current = picking.Count(TPickListKind::Current);
  if (current < 1) return;
  // Sorted by components, each image shows every third trace: it takes the
  // picks of its own component, where its traces are drawn.
  if (Speed3Comp->isChecked() && Plot.ThreeComponentSorting == 1 && Slot <= 3) {
    int32_t nth = 1, first = 1;
    ThreeComponentWiggleTraces(Slot, nth, first);
    // The first trace counts from 1 and is passed counting from 0: first 2 with nth 3 goes in as 1
    // and 3. The slot's shift becomes a distance by the trace increment.
    picking.DrawComponentPicks(first - 1, nth, ThreeComponentSlotShift(Slot) * double(Profile.TraceIncrement),
                               settings, images);
    return;
  }
  if (Slot == 1 || GlobalSettings.PicksOnSecondLine)
    picking.DrawPicks(TPickListKind::Current, false, 1, current, settings, images);
}

// Asks only if there is something to lose; an absent subsystem, an empty list or unchanged picks
// give true at once. False means the user wants to keep the picks, and the caller must then leave
// them alone.
bool TDataAnalysis::MayDiscardChangedPicks() {
  AnalysisPicking& picking = CurrentAnalysisPicking();
  if (!picking.Available() || picking.Count(TPickListKind::Current) == 0 || !picking.ChangedSinceLoadOrSave())
    return true;
  return AskYesNo("the actual picks have been changed and not saved - discard them?");
}

// ------------------------------------------------------------- switching

bool TDataAnalysis::PrimaryLineMissing() {
  if (!Files.DataFileNames[1].empty()) return false;
  ShowErrorAbort("no file loaded");
  return true;
}

void TDataAnalysis::SpeedPickClick(TAnalysisSender Sender) {
  // Works out where the click leads before anything changes. The button's own click has already
  // flipped it, so its state is the answer; from the menu the flip is still to come, so the
  // opposite of the present state is.
  const bool switchingOn = Sender == TAnalysisSender::Pick1 ? !SpeedPick->isChecked() : SpeedPick->isChecked();
  if (switchingOn && PrimaryLineMissing()) {
    SpeedPick->setChecked(false);
    Pick1->setChecked(false);
    return;
  }
  AnalysisPicking& picking = CurrentAnalysisPicking();
  if (!picking.Available()) {
    SpeedPick->setChecked(false);
    return;
  }
  if (Sender == TAnalysisSender::Pick1) SpeedPick->setChecked(!SpeedPick->isChecked());
  if (EditStringGrid1 != nullptr) EditStringGrid1->hide();
  if (SpeedPick->isChecked()) {
    if (!(pick_.PickVelocity > 0)) pick_.PickVelocity = Plot.MediumVelocity;
    MakeLineCurrent(1);
    OfferReceiverCoordinatesFromFileHeader(
        "traceheader receiver geometries are all 0 - automatic acutalizing based on the fileheader coordinates??");
    Analysis.HelpContext = 13000;
    // Presses on image 1 pick now: the tools that also take them end.
    if (editcommentmarker1->isChecked()) editcommentmarker1Click();
    if (SpeedVelAdaptation->isChecked()) {
      SpeedVelAdaptation->setChecked(false);
      HyperbelPanel->hide();
      HyperbelPanel->setEnabled(false);
    }
    EndLayerShowForAdaptation();
  } else {
    Analysis.HelpContext = 10000;
    // Saving is offered before the discard question and before the list is cleared at the end,
    // while there still are picks to save.
    if (picking.PickSaveAvailable() && picking.AutoSaveOffered() &&
        AskYesNo("do you wish to save the actual picks using the automatic filename?"))
      picking.AutoSaveCurrentPicks();
    // Switching off drops the picks: changed ones only when the user agrees.
    if (!MayDiscardChangedPicks()) {
      SpeedPick->setChecked(true);
      Analysis.HelpContext = 13000;
      return;
    }
  }
  Pick1->setChecked(SpeedPick->isChecked());
  PickPanel->setVisible(SpeedPick->isChecked());
  PickPanel->setEnabled(SpeedPick->isChecked());
  PickGroupBox->setVisible(SpeedPick->isChecked() && PickOptions->isChecked());
  Analysis.ImageAreaHeight = 0;
  FormResize(TAnalysisSender::SpeedPick);
  if (SpeedPick->isChecked()) {
    WorkingInfo->clear();
    SetInitialPickValues();
    ShowAmplitudes->setChecked(true);
    WindowSettings.AmplitudesVisible = true;
  } else {
    picking.Clear(TPickListKind::Current);
  }
}

// Runs each time SpeedPickClick switches picking on, so velocity, code, step and maximum
// difference do not carry over from earlier picking. The values go into pick_ first and reach the
// edits with the last call.
void TDataAnalysis::SetInitialPickValues() {
  pick_.PickVelocity = Plot.MediumVelocity;
  pick_.CurrentPickCode = 0;
  pick_.PickEveryNth = 1;
  pick_.PhaseFollowerMaxDiff = 5;
  PhaseFollowerActive->setEnabled(false);
  PhaseFollowerActive->setChecked(false);
  for (QCheckBox* b : {AutoStop, AutoStart, LastPickStop}) b->setEnabled(PhaseFollower->isChecked());
  PickUseCodeBox->setChecked(GlobalSettings.PickUseCode);
  PickUseLayerShowColorsBox->setChecked(GlobalSettings.PickUseLayerShowColors);
  ChangePickCode->setEnabled(PickUseCodeBox->isChecked());
  Analysis.RedrawPicksOnPlot = true;
  PickEnableOrDisablePlotOptions();
}

// The common state is restored first and each tool then changes what it needs: the stop boxes are
// enabled for the phase follower alone, and removal is taken away for difference picking.
void TDataAnalysis::ManualPickClick(TAnalysisSender Sender) {
  RemoveDoublePicksButton->setEnabled(true);
  RemoveButton->setEnabled(true);
  for (QCheckBox* b : {AutoStop, AutoStart, LastPickStop}) b->setEnabled(false);
  switch (Sender) {
    case TAnalysisSender::DifferencePick:
      if (AskYesNo("you want to perform a difference picking? - all picks will be reset and no sorting will be done")) {
        ResetPickClick();
        DifferencePick->setChecked(true);
        // The removal is no action of difference picking.
        if (RemoveButton->isChecked()) SetButton->setChecked(true);
        RemoveButton->setEnabled(false);
        RemoveDoublePicksButton->setEnabled(false);
        WorkingInfo->setText("pick first the reference pick and then the investigation pick");
      }
      break;
    case TAnalysisSender::ContinuousPick:
      // Checked before the sort because PickingInStep reads the radio buttons for the settings it
      // hands over.
      ContinuousPick->setChecked(true);
      PickingInStep().SortPicks(TPickListKind::Current);
      break;
    case TAnalysisSender::PhaseFollower:
      PhaseFollower->setChecked(true);
      WorkingInfo->setText("mark the wanted phase by the left mouse key - stop phase follower using escape key");
      for (QCheckBox* b : {AutoStop, AutoStart, LastPickStop}) b->setEnabled(true);
      break;
    default:
      ManualPick->setChecked(true);
      break;
  }
  // Choosing a tool also ends a follower in progress, since ContinuePhaseFollower stops when this
  // button is disabled.
  PhaseFollowerActive->setEnabled(false);
  PhaseFollowerActive->setChecked(false);
}

// ------------------------------------------------------- edits and values

bool TDataAnalysis::PickConvertTextToInput() {
  pick_.CurrentPickCode = PickCodeEdit->value();
  // The three numbers are read into locals and stored only when all are good, so one bad text
  // leaves the others as they were. The tests stop at the first bad one, so a single message
  // appears.
  double nth = pick_.PickEveryNth, diff = pick_.PhaseFollowerMaxDiff, velocity = pick_.PickVelocity;
  if (!TakeNumber(NthPickEdit, nth) || !TakeNumber(PickDiffEdit, diff) || !TakeNumber(PickVelEdit, velocity))
    return false;
  pick_.PickEveryNth = RoundToInt(nth);
  pick_.PhaseFollowerMaxDiff = RoundToInt(diff);
  pick_.PickVelocity = float(velocity);
  return true;
}

// The way back from PickConvertTextToInput: stored values are written to the edits. Only the code
// can set off a handler by this, and only if it differs from the one shown.
void TDataAnalysis::PickEnableOrDisablePlotOptions() {
  PickCodeEdit->setValue(pick_.CurrentPickCode);
  NthPickEdit->setText(QString::fromStdString(FormatGeneral(pick_.PickEveryNth)));
  PickDiffEdit->setText(QString::fromStdString(FormatGeneral(pick_.PhaseFollowerMaxDiff)));
  PickVelEdit->setText(QString::fromStdString(FormatGeneral(pick_.PickVelocity)));
  UndoPicksButton->setEnabled(CheckUndoPicks->isChecked());
}

void TDataAnalysis::PickCodeEditChange() {
  // Also called directly when a colour setting changes but the code does not. pickColor_ has to be
  // renewed before RedrawPicks, which draws with the colour PickSettings takes from it.
  pick_.CurrentPickCode = PickCodeEdit->value();
  pickColor_ = ActivePickColor(GlobalSettings.PickUseCode, GlobalSettings.PickUseLayerShowColors,
                               pick_.CurrentPickCode, GlobalSettings.PicksColor);
  ShowColor(PickColorPanel, pickColor_);
  RedrawPicks();
  ReplotThreeComponentPicks(*this);
}

void TDataAnalysis::ShowPicksColor() {
  pickColor_ = GlobalSettings.PicksColor;
  ShowColor(PickColorPanel, pickColor_);
}

// The spin box clamps the sum at its upper end, so 99990 goes to 100000, and its change signal
// does the rest.
void TDataAnalysis::PickCodeEditGNUpClick() { PickCodeEdit->setValue(PickCodeEdit->value() + 25); }

void TDataAnalysis::PickCodeEditGNDownClick() { PickCodeEdit->setValue(PickCodeEdit->value() - 25); }

void TDataAnalysis::PickUseCodeBoxClick() {
  GlobalSettings.PickUseCode = PickUseCodeBox->isChecked();
  ChangePickCode->setEnabled(PickUseCodeBox->isChecked());
  PickCodeEditChange();
  NotActivePickColorPanel->setEnabled(!(GlobalSettings.PickUseLayerShowColors && GlobalSettings.PickUseCode));
}

void TDataAnalysis::PickUseLayerShowColorsBoxClick() {
  GlobalSettings.PickUseLayerShowColors = PickUseLayerShowColorsBox->isChecked();
  PickCodeEditChange();
  NotActivePickColorPanel->setEnabled(!(GlobalSettings.PickUseLayerShowColors && GlobalSettings.PickUseCode));
}

void TDataAnalysis::PickColorPanelClick() {
  const int c = PickCodeEdit->value();
  QColor color = QColorOf(pickColor_);
  if (!ChooseColor || !ChooseColor(color)) return;
  const TColorValue chosen = ColorValueOf(color);
  // With codes and layer colours the choice changes the table entry of this code; without codes it
  // becomes the general pick colour. With codes alone it lives in pickColor_ only and lasts until
  // PickCodeEditChange works the colour out again.
  if (GlobalSettings.PickUseLayerShowColors && GlobalSettings.PickUseCode) {
    LayerCodes.LayerColors[size_t(LayerColorEntry(c))] = chosen;
  } else if (!GlobalSettings.PickUseCode) {
    GlobalSettings.PicksColor = chosen;
  }
  pickColor_ = chosen;
  ShowColor(PickColorPanel, chosen);
}

void TDataAnalysis::SecPicksColorClick() {
  QColor color = QColorOf(GlobalSettings.SecondPicksColor);
  if (ChooseColor && ChooseColor(color)) {
    GlobalSettings.SecondPicksColor = ColorValueOf(color);
    ShowColor(SecPicksColor, GlobalSettings.SecondPicksColor);
  }
  SecPicksColor->setChecked(false);
}

void TDataAnalysis::NotActivePickColorPanelClick() {
  QColor color = QColorOf(GlobalSettings.InactivePicksColor);
  if (!ChooseColor || !ChooseColor(color)) return;
  GlobalSettings.InactivePicksColor = ColorValueOf(color);
  ShowColor(NotActivePickColorPanel, GlobalSettings.InactivePicksColor);
}

void TDataAnalysis::PhaseFollowerActiveClick() {
  // The disabled button is what stops the follower: StartPhaseFollower and ContinuePhaseFollower
  // look at it after each stretch.
  PhaseFollowerActive->setEnabled(false);
  PhaseFollowerActive->setChecked(false);
  Analysis.AutoScrollRight = false;
}

void TDataAnalysis::AutoStopClick() {
  // The two stop rules exclude each other, though both may be off. setChecked sends no clicked, so
  // the handlers do not call each other.
  if (AutoStop->isChecked()) LastPickStop->setChecked(false);
}

void TDataAnalysis::LastPickStopClick() {
  if (LastPickStop->isChecked()) AutoStop->setChecked(false);
}

void TDataAnalysis::AutoPickClick() { CurrentAnalysisPicking().ShowAutoPick(AutoPick->isChecked()); }

void TDataAnalysis::PickOptionsClick() {
  PickGroupBox->setVisible(SpeedPick->isChecked() && PickOptions->isChecked());
}

void TDataAnalysis::CheckUndoPicksClick() { PickEnableOrDisablePlotOptions(); }

void TDataAnalysis::NthPickEditChange() { PickConvertTextToInput(); }

void TDataAnalysis::PickVelEditChange() {
  double velocity = pick_.PickVelocity;
  if (TakeNumber(PickVelEdit, velocity)) pick_.PickVelocity = float(velocity);
}

void TDataAnalysis::SetButtonClick() { SetButton->setChecked(true); }

void TDataAnalysis::FreeUndoPicks() { CurrentAnalysisPicking().FreeUndoCopy(); }

// ------------------------------------------------------ files and the list

void TDataAnalysis::LoadPicksInto(TPickListKind List) {
  AnalysisPicking& picking = PickingInStep();
  const bool current = List == TPickListKind::Current;
  const TPickFileDialog dialog = PickFileDialog(GlobalSettings.CrossholeMode, GlobalSettings.CrossholeFromModuleMenu,
                                                Dirs.ProjectDirectory, lastPickFilterIndex_);
  FileDialogRequest request;
  request.InitialFolder = dialog.Folder;
  request.Filter = dialog.Filter;
  request.FilterIndex = lastPickFilterIndex_;
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  lastPickFilterIndex_ = chosen.FilterIndex;
  const int format = PickFileFormat(GlobalSettings.CrossholeMode, chosen.FilterIndex);
  // The first file taken starts the list; the others are added to it.
  bool taken = false;
  for (size_t i = 0; i < chosen.Files.size(); ++i) {
    TLoadPickRequest load;
    load.FileName = chosen.Files[i];
    load.Format = format;
    // If the first of three files is refused, the second still starts the list and the third is
    // added, because taken turns true only after a successful load.
    load.NewList = !taken;
    load.IntoSaveDialog = current;
    load.CheckAgainstProfile = current;
    const int before = taken ? picking.Count(List) : 0;
    // A refused file leaves the list, its colour and the tools as they were.
    if (!picking.LoadPickFile(List, load)) continue;
    taken = true;
    if (current) {
      picking.SetListColor(List, pickColor_);
      if (PickUseLayerShowColorsBox->isChecked()) {
        const int first = picking.Count(List) >= 1 ? picking.Pick(List, 1).Code : 0;
        pickColor_ = LayerCodes.LayerColors[size_t(
            LoadedPicksColorEntry(PickUseCodeBox->isChecked(), first, picking.LayerNumber(List)))];
        ShowColor(PickColorPanel, pickColor_);
      }
      PhaseFollowerActive->setEnabled(false);
      PhaseFollowerActive->setChecked(false);
      BusyCursor busy;
      picking.SortPicks(List);
      RedrawPicks();
      ReplotThreeComponentPicks(*this);
    } else {
      // Picks of several files stay apart by their colour.
      if (!GlobalSettings.PickUseCode)
        for (int k = before + 1; k <= picking.Count(List); ++k) {
          // Picks new from this file are those past the earlier count: with 30 before and 50 now,
          // 31 to 50 get the layer number less one as code. This must come before the sort, after
          // which positions no longer tell the files apart.
          TWindowPick p = picking.Pick(List, k);
          p.Code = picking.LayerNumber(List) - 1;
          picking.SetPick(List, k, p);
        }
      picking.SortPicks(List);
    }
  }
  if (!current) LoadDataClick(TAnalysisSender::Plot1);
}

void TDataAnalysis::LoadPickClick() { LoadPicksInto(TPickListKind::Current); }

void TDataAnalysis::LoadSecPicksClick() {
  // Cleared in both directions, so switching on starts from an empty list and switching off leaves
  // nothing to draw.
  CurrentAnalysisPicking().Clear(TPickListKind::Secondary);
  if (LoadSecPicks->isChecked()) LoadPicksInto(TPickListKind::Secondary);
}

void TDataAnalysis::SavePickClick() {
  Analysis.PickSaveSource = 0;
  CurrentAnalysisPicking().ShowPickSave(pickColor_);
}

void TDataAnalysis::ResetPickClick() {
  if (!AskYesNo("you want to reset all picks ?")) return;
  CurrentAnalysisPicking().Clear(TPickListKind::Current);
  PhaseFollowerActive->setEnabled(false);
  PhaseFollowerActive->setChecked(false);
  SetButtonClick();
  // A new plot shows the line without them and keeps the secondary picks.
  SpeedButton6Click(TAnalysisSender::None);
  if (AutoPick->isChecked()) CurrentAnalysisPicking().ShowAutoPick(true);
}

void TDataAnalysis::UndoPicksButtonClick() {
  CurrentAnalysisPicking().RestoreUndoCopy();
  SpeedButton6Click(TAnalysisSender::None);
}

void TDataAnalysis::SortPicksButtonClick() {
  if (GlobalSettings.PickUseCode) PickingInStep().SortPicksByCode();
  else PickingInStep().SortPicks(TPickListKind::Current);
  ReplotThreeComponentPicks(*this);
}

void TDataAnalysis::RemoveDoublePicksButtonClick() {
  PickingInStep().SortPicks(TPickListKind::Current);
  CurrentAnalysisPicking().RemoveDoublePicks(PickSettings());
  RedrawPicks();
}

void TDataAnalysis::PickRemoveNonDoublePicksClick() {
  // RemoveNonDoublePicks gets no settings with its call; the ones handed over for this sort are
  // the latest the subsystem has.
  PickingInStep().SortPicks(TPickListKind::Current);
  CurrentAnalysisPicking().RemoveNonDoublePicks();
  RedrawPicks();
}

void TDataAnalysis::XFlipPicksClick() {
  BusyCursor busy;
  CurrentAnalysisPicking().FlipPicksInX(Files.DataFileNames[1], PickSettings(), LineOneImages());
  Image[1]->update();
}

void TDataAnalysis::PickCodeApplyOnAllClick() { CurrentAnalysisPicking().SetAllPickCodes(pick_.CurrentPickCode); }

void TDataAnalysis::ChangePickCodeClick() {
  std::string text;
  if (!InputText("new code", "enter the new code", text) || text.empty()) return;
  int32_t code = 0;
  try {
    TextToInteger(text, code);
  } catch (const std::exception& e) {
    ShowErrorOk(e.what());
    return;
  }
  CurrentAnalysisPicking().ChangePickCode(pick_.CurrentPickCode, code, GlobalSettings.PickUseCode);
  SpeedButton6Click(TAnalysisSender::None);
}

void TDataAnalysis::SpeedPickUpClick(TPickArrow Arrow) {
  AnalysisPicking& picking = CurrentAnalysisPicking();
  const int n = picking.Count(TPickListKind::Current);
  if (n == 0) return;
  const TPickShift shift =
      PickArrowShift(Arrow, SpeedPickChangeValue->value(), Profile.TraceIncrement, Profile.TimeIncrement);
  const auto move = [&](int k) {
    TWindowPick p = picking.Pick(TPickListKind::Current, k);
    // Trace number and distance move together, so that both keep naming the same place: a shift of
    // 2 traces and 0.1 takes trace 10 at 0.5 to trace 12 at 0.6.
    p.TraceNumber += shift.Traces;
    p.Distance += shift.Distance;
    p.Time += shift.Time;
    picking.SetPick(TPickListKind::Current, k, p);
  };
  // Without the box only the last pick of the list moves; with it all do, or just those of the
  // current code when codes are in use.
  if (AllUpDown->isChecked()) {
    for (int k = 1; k <= n; ++k)
      if (!GlobalSettings.PickUseCode || picking.Pick(TPickListKind::Current, k).Code == pick_.CurrentPickCode)
        move(k);
  } else {
    move(n);
  }
  RedrawPicks();
}

void TDataAnalysis::PickInterpolateClick() {
  if (!PickConvertTextToInput()) return;
  AnalysisPicking& picking = CurrentAnalysisPicking();
  const int n = picking.Count(TPickListKind::Current);
  if (n == 0) return;
  BusyCursor busy;
  const TPickToolSettings settings = PickSettings();
  const std::string& file = Files.DataFileNames[1];
  if (!AllUpDown->isChecked()) {
    picking.InterpolatePicksBetween(file, pick_.PickEveryNth, true, n, n - 1, settings, LineOneImages());
  } else {
    // The trace numbers are gathered before the first interpolation, so the pairs come from the
    // list as it stood and not from one being changed. Each pair is filled with step 1, whatever
    // the edit says.
    std::vector<int> traces;
    for (int k = 1; k <= n; ++k) traces.push_back(picking.Pick(TPickListKind::Current, k).TraceNumber);
    for (const auto& [earlier, later] : InterpolationPairsForAll(traces))
      picking.InterpolatePicksBetween(file, 1, false, later, earlier, settings, LineOneImages());
  }
  Image[1]->update();
}

void TDataAnalysis::PickCorrectButtonClick() {
  BusyCursor busy;
  CurrentAnalysisPicking().CorrectPicksOnData(Files.DataFileNames[1], CorrectPicks->currentIndex(), PickSettings(),
                                              LineOneImages());
  Image[1]->update();
  ReplotThreeComponentPicks(*this);
}

void TDataAnalysis::PickCreateMarkerClick() {
  BusyCursor busy;
  // The mode 10 lies beyond the indexes 0 to 5 of the CorrectPicks list, so choosing a correction
  // there cannot ask for it.
  CurrentAnalysisPicking().CorrectPicksOnData(Files.DataFileNames[1], 10, PickSettings(), LineOneImages());
  Image[1]->update();
}

void TDataAnalysis::LoadPerpendicularPicksClick() {
  if (!AskYesNo("you want to load perpendicular picks? - actual picks will be lost")) return;
  LoadPickClick();
  BusyCursor busy;
  CurrentAnalysisPicking().CorrectPicksOnData(Files.DataFileNames[1], -2, PickSettings(), LineOneImages());
  Image[1]->update();
}

void TDataAnalysis::CorrectForSecPicksClick() {
  CurrentAnalysisPicking().CorrectPicksForSecondaryPicks(PickSettings(), LineOneImages());
  Image[1]->update();
}

// ------------------------------------------------------------ the mouse

namespace {

// The data under a pixel of a line with its trace, sample and amplitude;
// slot 1 is current again afterwards.
TPixelData PickPosition(int Slot, int X, int Y) {
  TReadoutSwitches readout;
  readout.ShowAmplitudes = true;
  const TPixelData at = ImagePixelToData(X, Y, Slot, readout);
  if (Slot != 1) {
    MakeLineCurrent(1);
    Analysis.CurrentReadoutSlot = 1;
  }
  return at;
}

// Trace and sample come from the cursor fields in Analysis, the rest from At, so the request has
// to be built right after PickPosition, before another pixel is read.
TAddPickRequest PickRequest(const TPixelData& At, TPickEditAction Action, bool Continuous) {
  TAddPickRequest r;
  r.TraceNumber = Analysis.CursorTraceNumber;
  r.SampleNumber = Analysis.CursorSampleNumber;
  r.Distance = At.Distance;
  r.Time = At.Time;
  r.Amplitude = At.Amplitude;
  r.Action = Action;
  r.Continuous = Continuous;
  return r;
}

}  // namespace

void TDataAnalysis::PickAtPress(int Slot, TMouseButton, int X, int Y) {
  if (!PickConvertTextToInput()) return;
  const TPixelData at = PickPosition(Slot, X, Y);
  const PlotSlotView& view = Slots.View[size_t(Slot)];
  // With a reduction velocity the drawn time is shifted with distance, so the view's time limits
  // do not fit the data time and the test is left out, except in a rotated plot.
  const bool timeTested = Plot.PlotRotated90 || !Plot.PlotUseReductionVelocity;
  // The axis may run either way: with origin 100 and end 0, min and max still make 50 inside and
  // 120 outside.
  const bool timeOutside = at.Time < std::min(view.PlotOriginY, view.PlotEndY) ||
                           at.Time > std::max(view.PlotOriginY, view.PlotEndY);
  if (at.Distance > view.PlotEndX || (timeTested && timeOutside)) return;

  if (PhaseFollower->isChecked()) {
    StartPhaseFollower(at.Distance, at.Time);
    return;
  }
  if (ContinuousPick->isChecked() && Slot == 2 &&
      (std::fabs(Analysis.SlotTraceIncrement[2] - Analysis.SlotTraceIncrement[1]) > 1e-6 ||
       std::fabs(Slots.PlotXMin[2] - Slots.PlotXMin[1]) > 1e-6)) {
    // The tolerance absorbs rounding: increments of 0.02 and 0.025 differ by 0.005 and end here, a
    // difference of 0.0000001 passes.
    ShowErrorAbort("continuous picking within secondary file only allowed if traceincrement and profilestart equal "
                   "the parameters of the primary file");
    return;
  }
  // Raised before the pick is added: the spin box's signal runs PickCodeEditChange at once, which
  // stores the code that PickSettings reads for the new pick. With 4 shown, the next pick gets 5.
  if (ManualPick->isChecked() && IncreasePickCode->isChecked() && SetButton->isChecked())
    PickCodeEdit->setValue(PickCodeEdit->value() + 1);
  CurrentAnalysisPicking().AddPick(PickRequest(at, EditAction(), false), PickSettings(), LineOneImages());
  Image[1]->update();
  if (ContinuousPick->isChecked()) Analysis.MouseButtonDown = true;
}

void TDataAnalysis::PickAtMove(int Slot, int X, int Y) {
  if (!PickConvertTextToInput()) return;
  const TPixelData at = PickPosition(Slot, X, Y);
  CurrentAnalysisPicking().AddPick(PickRequest(at, EditAction(), true), PickSettings(), LineOneImages());
  Image[1]->update();
}

void TDataAnalysis::StartPhaseFollower(double Distance, double Time) {
  // A press that arrives while the follower lets the message loop run is no new start.
  if (phaseFollowerRunning_) return;
  // Raised before processEvents, which may deliver another press and bring it back into this
  // method.
  phaseFollowerRunning_ = true;
  // Only an Esc or a press during this run stops it, not one left from before.
  Flags.CancelFlag = false;
  QCoreApplication::processEvents();
  PhaseFollowerActive->setEnabled(true);
  PhaseFollowerActive->setChecked(true);
  Analysis.DragStartDistance = Distance;
  Analysis.DragStartTime = Time;
  const bool setting = SetButton->isChecked();
  const TFollowPhaseResult result =
      FollowFrom(Distance, Time, Analysis.CursorTraceNumber, Analysis.CursorSampleNumber, true);
  if (setting && result.EndedWithoutAutoStop) ChangeButton->setChecked(true);
  // Goes on by scrolling when traces are left, no stop was asked for and the view has a scroll
  // step. On a line of 500 traces, ending at 200 leads on and ending at 500 finishes. The active
  // button stays enabled for ContinuePhaseFollower to find.
  if (result.LastTrace != Profile.NumberOfTraces && !result.StopRequested && PhaseFollowerActive->isEnabled() &&
      Slots.View[1].ScrollStepX != 0) {
    SpeedButton1Click(true);
  } else {
    PhaseFollowerActive->setEnabled(false);
    PhaseFollowerActive->setChecked(false);
    Analysis.AutoScrollRight = false;
  }
  Flags.CancelFlag = false;
  // Both branches lead here; a return added above would leave the flag set and turn away later
  // starts.
  phaseFollowerRunning_ = false;
}

TFollowPhaseResult TDataAnalysis::FollowFrom(double Distance, double Time, int32_t Trace, int32_t Sample,
                                             bool FromClick) {
  TFollowPhaseRequest request;
  request.DataFileName = Files.DataFileNames[1];
  request.StartDistance = Distance;
  request.StartTime = Time;
  request.StartTrace = Trace;
  request.StartSample = Sample;
  request.FromClick = FromClick;
  request.PlotDelay = GlobalSettings.PlotDelay;
  // Read anew for every stretch, so once StartPhaseFollower has switched from Set to Change, the
  // following stretches change picks.
  request.Action = EditAction();
  request.PhaseFollowerDelay = PhaseFollowerDelay->value();
  request.AutoStop = AutoStop->isChecked();
  request.AutoStart = AutoStart->isChecked();
  request.LastPickStop = LastPickStop->isChecked();
  request.LastShownTrace = Slots.View[1].ShownLastTrace;
  const TFollowPhaseResult result = CurrentAnalysisPicking().FollowPhase(request, PickSettings(), LineOneImages());
  // The drag fields carry the follower from one stretch to the next: ContinuePhaseFollower starts
  // where they point. X and Y hold trace and sample numbers here, not pixels, so nothing else may
  // write them in between.
  Analysis.DragStartDistance = result.LastDistance;
  Analysis.DragStartTime = result.LastTime;
  Analysis.DragStartX = result.LastTrace;
  Analysis.DragStartY = result.LastSample;
  Image[1]->update();
  return result;
}

void TDataAnalysis::ContinuePhaseFollower() {
  const TFollowPhaseResult result =
      FollowFrom(Analysis.DragStartDistance, Analysis.DragStartTime, Analysis.DragStartX, Analysis.DragStartY, false);
  if (result.StopRequested || result.LastTrace >= Profile.NumberOfTraces || !PhaseFollowerActive->isEnabled()) {
    PhaseFollowerActive->setEnabled(false);
    PhaseFollowerActive->setChecked(false);
    Analysis.AutoScrollRight = false;
  }
  Image[1]->update();
}

void TDataAnalysis::AutoLoadPicksOfLine() {
  MakeLineCurrent(1);
  if (!PickAutoLoad->isChecked()) return;
  AnalysisPicking& picking = CurrentAnalysisPicking();
  std::string base;
  // For line01.dat and the text _a the name is LINE01_a.PCK in linedata under the project
  // directory. The extension goes before the text is added, so a dot in the text is kept.
  ExtractFileNameUpper(Files.DataFileNames[1], base);
  StripFileExt(base);
  const std::string name = Dirs.ProjectDirectory + "/linedata/" + base +
                           PickAutoLoadPostPosition->text().toStdString() + ".PCK";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(ResolveCaseInsensitive(FromStoredName(name)), ec)) {
    // Without this the picks of the line shown before would stay with the new one.
    picking.Clear(TPickListKind::Current);
    return;
  }
  TLoadPickRequest load;
  load.FileName = name;
  load.IntoSaveDialog = true;
  load.CheckAgainstProfile = true;
  PickingInStep().LoadPickFile(TPickListKind::Current, load);
}
