/*
 * Connects the trace-edit dialog to the service interface through which other code reads its
 * controls and reopens its stored steps. Installing a dialog creates one adapter object, which
 * reads the dialog's check boxes and choice groups or passes a call on to the dialog. The two
 * taper widths and the step group go through the shared TraceDialog state instead of a widget. The
 * service slot receives a plain pointer to the adapter, so it is emptied before the adapter is
 * destroyed.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <memory>

#include "processing/TraceEditDialogLink.h"
#include "processing/TraceEditDialogServices.h"
#include "processing/TraceInterpolationWindow.h"
#include "state/TraceProcessingState.h"

namespace {

class TraceEditDialogLink : public TraceEditDialogServices {
 public:
  explicit TraceEditDialogLink(TTraceInterpolationProcessing* Dialog) : dialog_(Dialog) {}

  void ReadFlowControls(TTraceEditFlowControls& c) override {
    TTraceInterpolationProcessing& d = *dialog_;
    c.FKSpectrumFilterRange = d.FKSpectrumFilterRange->ItemIndex();
    c.FKSpectrumTaper = d.FKSpectrumTaper->ItemIndex();
    c.FKSpectrumInput = d.FKSpectrumInput->ItemIndex();
    c.MoveToNegative = d.MoveToNegativeTimes->isChecked();
    c.MovetoNegativeShift = d.MoveToNegativeTimesShift->isChecked();
    c.MoveToPositive = d.MoveToPositiveTimes->isChecked();
    c.StaticCorrectionUseAutomaticName = d.StaticCorrectionUseAutomaticName->isChecked();
    c.StaticCorrectionUpdateTraceDelay = d.UpdateTraceDelays->isChecked();
    c.MuteAbove = d.MuteAbove->isChecked();
    c.MuteBelow = d.MuteBelow->isChecked();
    c.FKTaperWidthF = float(TraceDialog.FKTaperWidthF);
    c.FKTaperWidthK = float(TraceDialog.FKTaperWidthK);
  }
  void ShowDialog() override {
    if (!dialog_) return;
    dialog_->show();
    dialog_->raise();
  }
  void CloseDialog() override {
    if (dialog_) dialog_->close();
  }
  void SetSequenceProcessingCheck(bool Checked) override {
    if (dialog_) dialog_->SequenceProcessingCheck->setChecked(Checked);
  }
  void ResetAllFilterChecked() override {
    if (dialog_) dialog_->ResetAllFilterChecked();
  }
  void SelectGroup(TTraceEditGroup Group) override {
    // The dialog has one group variable; None leaves it for the next choice.
    if (Group != TTraceEditGroup::None) TraceDialog.DialogStepGroup = TDialogStepGroup(int(Group));
  }
  void FormActivate() override {
    if (dialog_) dialog_->FormActivate();
  }
  void PresentStoredStep(const std::string& StepName) override {
    if (dialog_) dialog_->PresentStoredStep(StepName);
  }

 private:
  // QPointer turns null when the dialog is destroyed, so the null checks above also cover a dialog
  // that has gone since the link was installed.
  QPointer<TTraceInterpolationProcessing> dialog_;
};

// Owns the adapter; the service slot is given only its address.
std::unique_ptr<TraceEditDialogLink> installedLink;

}  // namespace

void InstallTraceEditDialogLink(TTraceInterpolationProcessing* Dialog) {
  // The slot lets go of the old adapter before reset destroys it. With a null Dialog nothing new
  // follows, so this alone takes the link back.
  SetTraceEditDialogServices(nullptr);
  installedLink.reset();
  if (!Dialog) return;
  installedLink = std::make_unique<TraceEditDialogLink>(Dialog);
  SetTraceEditDialogServices(installedLink.get());
}
