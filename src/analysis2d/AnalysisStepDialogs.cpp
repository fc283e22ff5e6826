/*
 * Links the filter dialog and the trace dialog with the 2D window in both directions. Towards the
 * dialogs, two chained window objects answer for the step dialog they serve and pass other
 * requests to the windows installed before. Towards the 2D window, host objects let the dialogs
 * load, redraw and lock it. Step names, groups and pick counts travel through shared state such as
 * CurrentStep, Analysis, OneDDialog, TraceDialog and Picks. Each link restores the chain it found,
 * so links have to be taken back in the reverse order of their installation.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "analysis2d/AnalysisStepDialogs.h"
#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "processing/OneDProcessingServices.h"
#include "analysis2d/MenuCommandLogic.h"
#include "analysis2d/TraceDialogMarks.h"
#include "analysis2d/WiggleWindow.h"
#include "display/ImageWindow.h"
#include "modelling/window/ModellingForm.h"
#include "processing/FKFilterSteps.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/SequenceProcessingWindow.h"
#include "processing/TraceEditDialogLink.h"
#include "processing/TraceInterpolationWindow.h"
#include "processing/TraceProcessingServices.h"
#include "state/TraceProcessingState.h"
#include "velocity/VorNmoForm.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "state/AnalysisState.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"

namespace {

// The filter dialog is the one this link serves; every other window goes to the windows
// installed before (the trace dialog among them).
class StepDialogWindows : public ChainedDataAnalysisModuleWindows {
 public:
  // Dialog is kept as a reference and must outlive this link. Sequence may be null; requests for
  // the sequence window then go to the windows installed before.
  StepDialogWindows(TOneDProcessing& Dialog, TSequenceProcessing* Sequence, DataAnalysisModuleWindows* Rest)
      : ChainedDataAnalysisModuleWindows(Rest), dialog_(Dialog), sequence_(Sequence) {}

  bool StepDialogsAvailable() const override { return true; }
  bool StepDialogAvailable(TStepDialog d) const override {
    return d == TStepDialog::Filter || rest().StepDialogAvailable(d);
  }
  // The name ends here and is not passed down the chain; the shared CurrentStep is the place where
  // it is kept.
  void SetCurrentStepName(const std::string& Name) override { CurrentStep.CurStepName = Name; }
  void ShowStepDialog(TStepDialog d, const std::string& Caption) override {
    if (d != TStepDialog::Filter) return rest().ShowStepDialog(d, Caption);
    // The menu's groups are the dialog's step groups, in the same order.
    const auto& g = Analysis.OneDProcessingGroups;
    OneDProcessingState& s = OneDDialog;
    // The flags are used from index 1, so g[1] is the 1D filter group and g[5] the migration
    // group. They are copied before the dialog opens, so that it opens with the groups of this
    // command.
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
  void ShowFilterDialog(bool Refresh) override {
    dialog_.show();
    dialog_.raise();
    // Showing a window that is already open need not activate it, so a wanted refresh calls the
    // activation handler directly.
    if (Refresh) dialog_.FormActivate();
  }
  void TickSequenceProcessing(TStepDialog d) override {
    if (d != TStepDialog::Filter) return rest().TickSequenceProcessing(d);
    dialog_.SequenceProcessingCheck->setChecked(true);
    dialog_.raise();
  }
  // True if either this link or one further down the chain has a sequence window; the three
  // methods below prefer this link's own.
  bool SequenceWindowAvailable() const override { return sequence_ || rest().SequenceWindowAvailable(); }
  bool SequenceWindowVisible() const override {
    return sequence_ ? sequence_->isVisible() : rest().SequenceWindowVisible();
  }
  void ShowSequenceWindow() override {
    if (!sequence_) return rest().ShowSequenceWindow();
    // Asked before show(), because afterwards the window counts as visible and a fresh opening
    // could not be told from an open one.
    const bool opened = !sequence_->isVisible();
    sequence_->show();
    sequence_->raise();
    // Its file filter and marks as activation sets them, whether or not the
    // window system activates it; an open one keeps what was typed.
    if (opened) sequence_->FormActivate();
  }
  void CloseSequenceWindow() override {
    if (!sequence_) return rest().CloseSequenceWindow();
    sequence_->close();
  }

 private:
  TOneDProcessing& dialog_;
  TSequenceProcessing* sequence_;
};

// The 2D window as the 1D dialog sees it.
class AnalysisHost : public OneDProcessingHost {
 public:
  explicit AnalysisHost(TSequenceProcessing* Sequence) : sequence_(Sequence) {}
  // Without the leading :: this would call itself, since the member has the name of the free
  // function.
  void MakeLineCurrent(int Slot) override { ::MakeLineCurrent(Slot); }
  void SetDataWindowsEnabled(bool Enabled) override { SetRunLockedWindowsEnabled(Enabled); }
  void SetModellingWindowEnabled(bool Enabled) override {
    // The modelling window may not exist, in which case there is nothing to lock.
    if (TModellingForm* modelling = ModellingFormInstance()) modelling->setEnabled(Enabled);
  }
  void ReleaseSmoothZoom() override {
    if (!DataAnalysis) return;
    Analysis.SmoothZoomReady = false;
    DataAnalysis->EndSmoothZoom();
  }
  // The smooth zoom is ended before the reset, so that the processed line is not shown with a zoom
  // prepared for the previous one.
  void ShowProcessedLine() override {
    if (!DataAnalysis) return;
    Analysis.SmoothZoomReady = false;
    DataAnalysis->EndSmoothZoom();
    DataAnalysis->Reset1Click(TAnalysisSender::None);
  }
  // Asks the head of the chain and not sequence_, so that a sequence window held by another link
  // is found too.
  bool SequenceWindowVisible() const override { return CurrentDataAnalysisModuleWindows().SequenceWindowVisible(); }
  void ShowSequenceWindow() override {
    DataAnalysisModuleWindows& w = CurrentDataAnalysisModuleWindows();
    if (w.SequenceWindowAvailable()) w.ShowSequenceWindow();
  }
  // Closing acts only on the window given to this host; with a null sequence_ it does nothing,
  // even if another link in the chain has one.
  void CloseSequenceWindow() override {
    if (sequence_) sequence_->close();
  }

 private:
  TSequenceProcessing* sequence_;
};

// These own the objects while the registries hold plain pointers to them, so the registries have
// to be changed before these are reset.
std::unique_ptr<StepDialogWindows> installedWindows;
std::unique_ptr<AnalysisHost> installedHost;

}  // namespace

// Locks or releases the windows around a run of the 1D dialog: the 2D window with its wiggle
// window, the 3D and CMP windows and the trace dialog. The 1D dialog itself is not in the list.
// Windows that do not exist are skipped, so one that is created between the two calls is not
// locked.
void SetRunLockedWindowsEnabled(bool Enabled) {
  if (DataAnalysis) {
    DataAnalysis->setEnabled(Enabled);
    if (TWiggleWindowForm* wiggle = SatellitesOf(*DataAnalysis).WiggleWindowForm) wiggle->setEnabled(Enabled);
  }
  if (TVor3DAnalysis* cube = Vor3DAnalysis()) cube->setEnabled(Enabled);
  if (TVorNmoForm* cmp = VorNmoForm()) cmp->setEnabled(Enabled);
  if (TraceInterpolationProcessing) TraceInterpolationProcessing->setEnabled(Enabled);
}

// A null Dialog only takes the link back. Otherwise the old link is removed first, so that a
// repeated installation does not chain the new one onto its own predecessor.
void InstallAnalysisStepDialogs(TOneDProcessing* Dialog, TSequenceProcessing* Sequence) {
  if (installedWindows) {
    SetDataAnalysisModuleWindows(installedWindows->Rest());
    SetOneDProcessingHost(nullptr);
    installedWindows.reset();
    installedHost.reset();
  }
  if (!Dialog) return;
  // The former windows are taken out of the registry and become Rest, then this link is registered
  // in their place.
  installedWindows = std::make_unique<StepDialogWindows>(*Dialog, Sequence, SetDataAnalysisModuleWindows(nullptr));
  SetDataAnalysisModuleWindows(installedWindows.get());
  // The host gets the same Sequence as the windows link, so both act on one window.
  installedHost = std::make_unique<AnalysisHost>(Sequence);
  SetOneDProcessingHost(installedHost.get());
}

namespace {

class TraceDialogWindows : public ChainedDataAnalysisModuleWindows {
 public:
  // Dialog is held as a reference, so the link has to be taken back before the dialog is
  // destroyed.
  TraceDialogWindows(TTraceInterpolationProcessing& Dialog, DataAnalysisModuleWindows* Rest)
      : ChainedDataAnalysisModuleWindows(Rest), dialog_(Dialog) {}

  bool StepDialogsAvailable() const override { return true; }
  bool StepDialogAvailable(TStepDialog d) const override {
    return d == TStepDialog::Trace || rest().StepDialogAvailable(d);
  }
  // Stores the name and passes it on as well, so that a link further down the chain also learns of
  // it.
  void SetCurrentStepName(const std::string& Name) override {
    CurrentStep.CurStepName = Name;
    rest().SetCurrentStepName(Name);
  }
  void ShowStepDialog(TStepDialog d, const std::string& Caption) override {
    if (d != TStepDialog::Trace) return rest().ShowStepDialog(d, Caption);
    // The menu's flags keep the group of the last command as the first set one.
    const int group = FirstSetGroup(Analysis.TraceProcessingGroups);
    // A result of 0 leaves the dialog on the group it had; a result of 3, for example, selects
    // TDialogStepGroup(3). This happens before opening, so that the dialog opens on the right
    // group.
    if (group != 0) TraceDialog.DialogStepGroup = TDialogStepGroup(group);
    dialog_.OpenWithCaption(Caption);
  }
  void CloseStepDialog(TStepDialog d) override {
    if (d != TStepDialog::Trace) return rest().CloseStepDialog(d);
    dialog_.close();
  }
  bool StepDialogVisible(TStepDialog d) const override {
    return d == TStepDialog::Trace ? dialog_.isVisible() : rest().StepDialogVisible(d);
  }
  // Selects the step as if the user had clicked it. The current step name is emptied while the
  // filter marks are reset and put back afterwards, so the reset works without a current step and
  // the name survives it.
  void SelectFKFilter() override {
    const std::string name = CurrentStep.CurStepName;
    CurrentStep.CurStepName.clear();
    dialog_.ResetAllFilterChecked();
    CurrentStep.CurStepName = name;
    if (QRadioButton* b = dialog_.Button("fk filter")) b->setChecked(true);
    // In Qt, setChecked does not emit clicked(), so the step's click handling is called here.
    // Button and step are looked up separately, and one that is not found is left out.
    if (const TTraceStep* step = FindTraceStep("fk filter")) dialog_.StepClick(*step, TTraceSender::User);
  }
  // The flag tells the dialog which picture was clicked: the left one counts as the 2D window, the
  // other one as the profile image.
  void TraceDialogProfileClick(bool Left) override {
    dialog_.FormActivate(Left ? TActivationSender::DataAnalysis : TActivationSender::ProfileImage);
  }
  void TickSequenceProcessing(TStepDialog d) override {
    if (d != TStepDialog::Trace) return rest().TickSequenceProcessing(d);
    dialog_.SequenceProcessingCheck->setChecked(true);
    dialog_.raise();
  }

 private:
  TTraceInterpolationProcessing& dialog_;
};

// A QPointer becomes null by itself when the dialog is destroyed, so the functions that use it
// test it first and need no notice of the deletion.
QPointer<TTraceInterpolationProcessing> traceDialog;

// Collects what the mark drawing has to know from the dialog's widgets and the shared step group.
// The step name comes from the caller, as it may differ from the step selected in the dialog.
TTraceDialogMarks MarksOf(const TTraceInterpolationProcessing& d, const std::string& StepName) {
  TTraceDialogMarks m;
  m.StepName = StepName;
  m.MuteAbove = d.MuteAbove->isChecked();
  m.MuteBelow = d.MuteBelow->isChecked();
  // Item indexes count from 0, so 1 is the second entry of the range choice.
  m.ZoneInside = d.FKSpectrumFilterRange->ItemIndex() == 1;
  m.GridShown = d.StringGrid1->isVisible();
  m.EditTracesGroup = TraceDialog.DialogStepGroup == TDialogStepGroup::EditTraces;
  m.MarkerViewOnly = d.MarkerInterpolViewOnly->isChecked();
  return m;
}

// The 2D window as the trace dialog sees it.
class TraceAnalysisHost : public TraceProcessingHost {
 public:
  // Redraws the marks after an edit in the dialog's table. Unless KeepPicture is set, the picture
  // is first put back from the clean copy, since otherwise the old marks would stay under the new
  // ones.
  void DrawEditValueMarks(const std::string& StepName, bool MuteAbove, bool MuteBelow, bool KeepPicture) override {
    if (!DataAnalysis) return;
    QImage& picture = DataAnalysis->Image[1]->Picture;
    // The reference makes this replace the window's own picture. QImage shares its data until one
    // side is written, so painting the marks afterwards leaves ImageWork[1] clean. A null copy is
    // not used, as it would blank the picture.
    if (!KeepPicture && !DataAnalysis->ImageWork[1].isNull()) picture = DataAnalysis->ImageWork[1];
    TTraceDialogMarks marks;
    // The dialog's state fills all fields first and the arguments overwrite theirs after it; the
    // other order would lose the values passed in. Without a dialog the remaining fields keep
    // their defaults.
    if (traceDialog) marks = MarksOf(*traceDialog, StepName);
    marks.StepName = StepName;
    marks.MuteAbove = MuteAbove;
    marks.MuteBelow = MuteBelow;
    // The table was just edited: every row is marked, the marker traces are
    // in the clean copy already.
    marks.GridShown = true;
    marks.MarkerViewOnly = false;
    // No clean copy is handed over, so this call draws into the visible picture only.
    DrawTraceDialogMarks(picture, nullptr, marks);
    DataAnalysis->Image[1]->update();
  }
  void MakeLineCurrent(int Slot) override { ::MakeLineCurrent(Slot); }
  // The counterpart of SetRunLockedWindowsEnabled for runs of the trace dialog: here the 1D dialog
  // is locked, and the trace dialog is not touched.
  void SetDataWindowsEnabled(bool Enabled) override {
    if (DataAnalysis) DataAnalysis->setEnabled(Enabled);
    if (OneDProcessing) OneDProcessing->setEnabled(Enabled);
    if (TVor3DAnalysis* cube = Vor3DAnalysis()) cube->setEnabled(Enabled);
    if (TVorNmoForm* cmp = VorNmoForm()) cmp->setEnabled(Enabled);
  }
  void ShowProcessedLine() override {
    if (!DataAnalysis) return;
    Analysis.SmoothZoomReady = false;
    DataAnalysis->EndSmoothZoom();
    DataAnalysis->Reset1Click(TAnalysisSender::None);
  }
  // Shows the line first and then replaces its information text, because the axes of a spectrum
  // are not traces and samples. With 512 traces and 1024 samples the text ends in "kx values: 512
  // / frequencies: 1024". If the information box is not ticked, the text is left alone.
  void ShowSpectrumLine() override {
    ShowProcessedLine();
    if (!DataAnalysis || !DataAnalysis->ImageInfo1->isChecked()) return;
    DataAnalysis->SetFileInfoText(1, Files.DataFileNames[1] + " / kx values: " + std::to_string(Profile.NumberOfTraces) +
                                         " / frequencies: " + std::to_string(Profile.NumberOfSamples));
  }
  void ReplotProfile() override {
    if (DataAnalysis) DataAnalysis->SpeedButton6Click(TAnalysisSender::None);
  }
  void DrawMovedTrace(int32_t Trace, float Shift) override {
    if (!DataAnalysis) return;
    // The drag's own shift is not the table's: kept for the next drag.
    const float dragShift = Analysis.MoveTraceShift;
    // The plot routine takes its shift from the shared state, so the value is exchanged around the
    // call. With a drag shift of 1.5 and a table shift of 4, the trace is drawn with 4 and the
    // state holds 1.5 again afterwards.
    Analysis.MoveTraceShift = Shift;
    DataAnalysis->GenerateMoveTraceAndPlotIt(true);
    Analysis.MoveTraceShift = dragShift;
  }
  void SetWorkingInfo(const std::string& Text) override {
    if (DataAnalysis) DataAnalysis->WorkingInfo->setText(QString::fromStdString(Text));
  }
  // Tells whether there are picks to work with, not whether a file was loaded. With 12 picks
  // before and a cancelled load the result is true; with none before and none loaded it is false.
  bool LoadPickFile() override {
    if (!DataAnalysis) return false;
    const int32_t before = Picks.PickCount;
    DataAnalysis->LoadPickClick();
    return Picks.PickCount > 0 || before > 0;
  }
  void ShowSecondaryPicks() override {
    if (DataAnalysis) DataAnalysis->LoadSecPicks->setChecked(true);
  }
  void SavePicks() override {
    if (DataAnalysis) DataAnalysis->SavePickClick();
  }
  // This host has no sequence window of its own, so asking, showing and closing all go through the
  // chain.
  bool SequenceWindowVisible() const override { return CurrentDataAnalysisModuleWindows().SequenceWindowVisible(); }
  void ShowSequenceWindow() override {
    DataAnalysisModuleWindows& w = CurrentDataAnalysisModuleWindows();
    if (w.SequenceWindowAvailable()) w.ShowSequenceWindow();
  }
  void CloseSequenceWindow() override { CurrentDataAnalysisModuleWindows().CloseSequenceWindow(); }
};

// The 2D window and the image window as the f-k filter shows its result.
class AnalysisFKDisplay : public FKFilterDisplay {
 public:
  void ResetDataAnalysis() override {
    if (DataAnalysis) DataAnalysis->Reset1Click(TAnalysisSender::None);
  }
  void ShowFilteredSection() override {
    TShowImageForm& image = ProgramImageWindow();
    image.setWindowTitle(QStringLiteral("filtered fk-section"));
    // The mode is set before show(), as the picture file is, because showing replots and has to
    // find both in place.
    image.ShowImageMode = kPlotKindProcessingResult;
    // The section is the picture now, before the window shows: showing it
    // replots its file, and the one it showed last may be gone. The window's
    // own plot leaves out the depth axis for it.
    image.Image1->SetPictureDataFile(Files.DataFileNames[1]);
    image.show();
    image.FormResize(image.PlotscaleEdit);
  }
};

std::unique_ptr<TraceDialogWindows> installedTraceWindows;
std::unique_ptr<TraceAnalysisHost> installedTraceHost;
std::unique_ptr<AnalysisFKDisplay> installedFKDisplay;

}  // namespace

// Installs the three links of the trace dialog and its edit link together, or takes all of them
// back when Dialog is null. Each registry is cleared before the object it points to is destroyed.
void InstallAnalysisTraceDialog(TTraceInterpolationProcessing* Dialog) {
  if (installedTraceWindows) {
    SetDataAnalysisModuleWindows(installedTraceWindows->Rest());
    SetTraceProcessingHost(nullptr);
    installedTraceWindows.reset();
    installedTraceHost.reset();
    SetFKFilterDisplay(nullptr);
    installedFKDisplay.reset();
    InstallTraceEditDialogLink(nullptr);
  }
  // Set even when Dialog is null, so that DrawOpenTraceDialogMarks and OpenTraceDialogStepKind
  // stop using the former dialog.
  traceDialog = Dialog;
  if (!Dialog) return;
  InstallTraceEditDialogLink(Dialog);
  installedTraceWindows = std::make_unique<TraceDialogWindows>(*Dialog, SetDataAnalysisModuleWindows(nullptr));
  SetDataAnalysisModuleWindows(installedTraceWindows.get());
  installedTraceHost = std::make_unique<TraceAnalysisHost>();
  SetTraceProcessingHost(installedTraceHost.get());
  installedFKDisplay = std::make_unique<AnalysisFKDisplay>();
  SetFKFilterDisplay(installedFKDisplay.get());
}

// Draws nothing when the dialog is missing or hidden. In contrast to the redraw after a table
// edit, the clean copy is handed over too, and the step is the one selected in the dialog.
void DrawOpenTraceDialogMarks(QImage& Picture, QImage& CleanCopy) {
  if (!traceDialog || !traceDialog->isVisible()) return;
  DrawTraceDialogMarks(Picture, &CleanCopy, MarksOf(*traceDialog, traceDialog->SelectedName()));
}

// Tells what a click in the 2D window means for the selected step. The tests run in order of
// precedence, and the dialog only has to exist, not to be visible. A missing dialog gives Other.
TTwoDStepKind OpenTraceDialogStepKind() {
  if (!traceDialog) return TTwoDStepKind::Other;
  TTraceInterpolationProcessing& d = *traceDialog;
  const std::string name = d.SelectedName();
  if (name == "move") return TTwoDStepKind::MoveTraces;
  // A zone filter takes points only once it is the active step (its zone drawn).
  const bool zone = name == "fk filter" || name == "2D-Walsh filter" || name == "fk filter-lineparts";
  // Static correction and muting take points at once, even with the edit traces button down. An
  // "fk filter" that is not highlighted falls through: it gives EditTraces if that button is down
  // and Other if not.
  if (name == "static correction" || name == "muting" || (zone && d.Highlighted[name]))
    return TTwoDStepKind::EditPoints;
  if (d.EditTracesButton->isChecked()) return TTwoDStepKind::EditTraces;
  return TTwoDStepKind::Other;
}
