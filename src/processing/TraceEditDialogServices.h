#pragma once
// What the sequence processing dialog needs of the 2D (trace-edit) step
// dialog: the controls it reads when an f-k, static-correction or muting step
// is put into a flow, and the way to reopen one of that dialog's stored steps.
// The program's composition installs the 2D dialog's own; without it the
// sequence window sets no check mark, and what needs the dialog throws.
#include <string>

// The 2D dialog's step groups.
enum class TTraceEditGroup { None, TraceInterpolation, EditTraces, Gain, StaticCorrection, FK };

// The controls read when a step is added to a flow (item indexes, checked
// states and the two taper widths).
struct TTraceEditFlowControls {
  int FKSpectrumFilterRange = 0, FKSpectrumTaper = 0, FKSpectrumInput = 0;
  bool MoveToNegative = false, MovetoNegativeShift = false, MoveToPositive = false;
  bool StaticCorrectionUseAutomaticName = false, StaticCorrectionUpdateTraceDelay = false;
  bool MuteAbove = false, MuteBelow = false;
  float FKTaperWidthF = 0, FKTaperWidthK = 0;
};

class TraceEditDialogServices {
 public:
  virtual ~TraceEditDialogServices() = default;
  // The controls as they stand.
  virtual void ReadFlowControls(TTraceEditFlowControls& Controls);

  // Reopening a stored step (the sequence dialog is the sender of each call).
  virtual void ShowDialog();
  virtual void CloseDialog() {}
  // Checks or unchecks the dialog's "SequenceProc." box.
  virtual void SetSequenceProcessingCheck(bool /*Checked*/) {}
  virtual void ResetAllFilterChecked() {}
  // Sets the group's flag and clears the other four (None clears all).
  virtual void SelectGroup(TTraceEditGroup /*Group*/) {}
  // Shows the group whose flag is set; CurStepDialog := 10.
  virtual void FormActivate();
  // Checks the button whose caption is StepName and shows the step with the
  // parameters already in the current step.
  virtual void PresentStoredStep(const std::string& StepName);
};

TraceEditDialogServices& CurrentTraceEditDialogServices();
// Returns the one installed before (nullptr: none).
TraceEditDialogServices* SetTraceEditDialogServices(TraceEditDialogServices* Services);
