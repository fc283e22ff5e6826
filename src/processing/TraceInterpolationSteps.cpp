/*
 * Ties the selected processing step to the dialog's controls and to the shared CurrentStep, which
 * holds the step's numeric values and option parameters. StepClick is the main path: it sets texts
 * and defaults, has ApplyStepOptions reconcile the option widgets with CurrentStep, then shows the
 * values and has ArrangeStepGroup pick the visible controls. The sender decides the direction: a
 * stored sequence step is mostly written from CurrentStep into the widgets, while a user's choice
 * or an option change is read from them. ConnectOptionHandlers wires later edits, which either
 * store one parameter or run StepClick again. While settingControls_ is true, the handlers that
 * test it ignore changes made by code.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <cmath>

#include "processing/TraceInterpolationWindow.h"
#include "core/TracePositions.h"
#include "core/WholeProfile.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "processing/OneDDialogLogic.h"
#include "processing/ProcessingStep.h"
#include "processing/TraceProcessingServices.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/OneDProcessingState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"
#include "platform/Text1252.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Gives the 0/1 form in which CurrentStep keeps a tick. Some parameters are stored the other way
// round and don't go through here, such as the corridor stack's velocity file name, where ticked
// is 0.
int Checked(const QCheckBox* b) { return b->isChecked() ? 1 : 0; }

// The marker-interpolation memory of the executor: the last trace and marker
// increments. The trace increment starts from the profile's when not above 0.
float& LastMarkerTraceIncrement() {
  // The static outlives the dialog. Returning it by reference lets ApplyMarkerStep store the
  // profile's increment in it, and once it is above 0 that code no longer replaces it.
  static float v = 0;
  return v;
}
float& LastMarkerIncrement() {
  static float v = 0;
  return v;
}

}  // namespace

// Rows run from 1 to 4; entry 0 of the arrays is not used here. A row that has no label and isn't
// used is skipped, so it keeps its earlier text, while a used row with an empty label has its text
// replaced.
void TTraceInterpolationProcessing::SetStepTexts(const TTraceStep& Step) {
  for (int r = 1; r <= 4; ++r) {
    if (Step.Labels[size_t(r)].empty() && !Step.Used[size_t(r)]) continue;
    FilterLabel[size_t(r)]->setText(Q(ExpandTraceStepText(Step.Labels[size_t(r)])));
    FilterEdit[size_t(r)]->setToolTip(Q(ExpandTraceStepText(Step.Hints[size_t(r)])));
  }
}

// Runs a step for one of three senders. User means a fresh choice and loads defaults, Option
// repeats the step after an option changed and keeps the typed values, and SequenceProcessing
// presents values already held in CurrentStep. The order matters: texts and defaults come first so
// that ApplyStepOptions can override them, and the values are shown only after that.
void TTraceInterpolationProcessing::StepClick(const TTraceStep& Step, TTraceSender Sender) {
  CurrentStepState& st = CurrentStep;
  // The step names compared in this code fit the limit: "timedependent decon." has exactly 20
  // characters. The branches below compare Step.Name, so a longer name would still match there but
  // be stored cut.
  st.CurStepName = Utf8Left(Step.Name, 20);
  if (Step.ClearsTaperEdges) TraceDialog.CurStepTaperEdges = false;
  const bool user = Sender == TTraceSender::User;
  // Only a fresh choice may reset the edits. With Option or SequenceProcessing this is false, so
  // typed or stored values are not discarded.
  const bool reset = user && Step.ResetsValues;
  // Setting a spin box or toggling a box from code emits Qt's change signals. Handlers that test
  // this flag return early until it is cleared, so they don't start a nested StepClick or a replot
  // halfway through the set-up.
  settingControls_ = true;
  SetFilterEditsUsed(Step.Used, reset);
  SetStepTexts(Step);
  // A step that keeps the values of the step before still starts its own
  // edits at their defaults, zero included.
  if (user) {
    // A default of another kind than Zero is always written. A Zero default is written only for a
    // used edit of a step that doesn't reset; where the step resets, such a row is left to
    // SetFilterEditsUsed above.
    for (int r = 1; r <= 4; ++r)
      if (Step.Defaults[size_t(r)].Kind != TTraceDefault::Zero || (!reset && Step.Used[size_t(r)]))
        CurStepValue(r) = TraceDefaultValue(Step.Defaults[size_t(r)]);
  }
  // Runs after the defaults because several steps replace them, for example with the file's
  // distance range or the profile's start time.
  ApplyStepOptions(Step, Sender);
  CurrentStep.CurStepTaperEdges = false;
  settingControls_ = false;
  UpdateStepPrompts();
  const bool marker = Step.Name == "markerinterpol" || Step.Name == "split file";
  // The marker controls are set for every step, not just the two marker steps, so that leaving a
  // marker step also updates them.
  SetMarkerControls(marker, Step.Grid != TTraceGrid::None, Step.Grid == TTraceGrid::SingleTraces);
  // The zone of a spectrum generated earlier stays for the f-k filters.
  const bool keepZone = (Step.Name == "fk filter" || Step.Name == "fk filter-lineparts") && TraceDialog.FKZoneDefined;
  if (!keepZone) ResetEditGridFor(true);
  // Comes after ApplyStepOptions, when the values have their final state for this sender.
  // ArrangeStepGroup follows because it reads option widgets, such as the RadioGroup2 index, that
  // were set above.
  ShowStepValues();
  ArrangeStepGroup();
  ShowGainCurveView(Step.Name == "manual gain (y)");
  if (Step.Name != "timedependent decon.") {
    bool error = false;
    PlotEditExampleTrace(error);
  }
}

// Handles the options that belong to a single step, chosen by its name; a step without a branch
// has nothing to do here. StepClick calls it with settingControls_ set, and a direct caller has to
// do the same, as the surgical muting handler does.
void TTraceInterpolationProcessing::ApplyStepOptions(const TTraceStep& Step, TTraceSender Sender) {
  CurrentStepState& st = CurrentStep;
  const std::string& n = Step.Name;
  const bool stored = Sender == TTraceSender::SequenceProcessing;
  const bool user = Sender == TTraceSender::User;
  // Copies in one direction per call: a stored parameter goes quietly to the group, otherwise the
  // group's index goes to the parameter. A negative index, meaning no selection, is stored as 0.
  const auto setIndex = [&](TOptionRadioGroup* g, int32_t& param) {
    if (stored)
      g->SetItemIndexQuietly(param);
    else
      param = std::max(g->ItemIndex(), 0);
  };
  // The tick box counterpart of setIndex. Only a stored 1 ticks the box; any other number unticks
  // it.
  const auto setCheck = [&](QCheckBox* b, int32_t& param) {
    if (stored)
      b->setChecked(param == 1);
    else
      param = Checked(b);
  };
  if (n == "traceincr-resampling" || n == "resort-traceheader") {
    setIndex(n == "traceincr-resampling" ? TraceIncrResamplingRadioGroup : ResortTraceHeaderBox, st.CurStepParam1);
    // Clears the four values for every sender, including a stored step, whose option survives in
    // CurStepParam1 alone.
    if (n == "resort-traceheader")
      for (int k = 1; k <= 4; ++k) CurStepValue(k) = 0;
  } else if (n == "make equidist.traces") {
    setCheck(MakeEquidistTracesNoInterpolation, st.CurStepParam1);
    setCheck(MakeEquidistTracesUseTraceDelays, st.CurStepParam2);
    // Only a fresh choice proposes the range, so a later option change keeps what was typed.
    // Without a data file lo and hi stay 0, and both values become 0.
    if (user) {
      std::string data = Files.DataFileNames[1];
      float lo = 0, hi = 0;
      bool failed = false;
      if (!data.empty()) GetTraceHeaderDistanceRange(data, lo, hi, failed);
      st.CurStepValue2 = lo;
      st.CurStepValue3 = hi;
    }
    // In these lists entry 0 is a placeholder and entry r belongs to edit r. Here edit 4 opens
    // only when the no-interpolation box is ticked, which is why that box's handler runs the step
    // again.
    SetFilterEditsEnabled({false, true, true, true, st.CurStepParam1 == 1});
  } else if (n == "markerinterpol" || n == "split file") {
    ApplyMarkerStep(Step, Sender);
  } else if (n == "create 3D-ensembles") {
    setIndex(RadioGroup2, st.CurStepParam1);
    // Edit 1 is open only for the first choice. For the second one ArrangeStepGroup shows the grid
    // instead.
    SetFilterEditsEnabled({false, st.CurStepParam1 == 0, false, false, false});
  } else if (n == "Shift-3DFile" || n == "XFlip-3DFile") {
    if (user) st.CurStepValue1 = 1;
  } else if (n == "VSP corridor stack") {
    setIndex(CorridorStackRadioGroup, st.CurStepParam1);
    setCheck(CorridorStackMuteAbove, st.CurStepParam2);
    // The spin box's handler has no settingControls_ test, so setting it writes the box's value
    // back to CurStepParam3. CurStepParam4 is inverted: 0 means the same file name is used.
    if (stored) {
      CorridorStackDuplicatedTraces->setValue(st.CurStepParam3);
      CorridorStackUseSameFilenameForVelocityFile->setChecked(st.CurStepParam4 == 0);
    } else {
      st.CurStepParam3 = CorridorStackDuplicatedTraces->value();
      st.CurStepParam4 = CorridorStackUseSameFilenameForVelocityFile->isChecked() ? 0 : 1;
    }
    setCheck(CorridorStackUpgoingFilter, st.CurStepParam5);
  } else if (n == "mix profile") {
    st.CurStepParam1 = std::max(MixProfileGroupBox->ItemIndex(), 0);
  } else if (n == "merge files") {
    st.CurStepParam1 = std::max(MergeProfileGroupBox->ItemIndex(), 0);
  } else if (n == "merge in timedir.") {
    st.CurStepParam1 = std::max(MergeTimeDirGroupBox->ItemIndex(), 0);
  } else if (n == "remove" || n == "reverse polarity" || n == "extract") {
    // CurStepParam3 has two meanings in this branch: keep markers for "remove" and shift the start
    // coordinate for "extract". For "reverse polarity" it is left as it is.
    setCheck(UseLineParts, st.CurStepParam2);
    if (n == "remove") setCheck(KeepMarkers, st.CurStepParam3);
    if (n == "extract") setCheck(ShiftProfileStartCoordinate, st.CurStepParam3);
  } else if (n == "AGC-Gain") {
    setCheck(AGCNormalize, st.CurStepParam5);
    SetFilterEditsEnabled({false, true, true, true, st.CurStepParam5 == 1});
    // Edit 4 is closed without the normalize option, so its label goes too. When the option
    // returns, StepClick has already run SetStepTexts again, which brings the label back.
    if (st.CurStepParam5 != 1) FilterLabel[4]->clear();
  } else if (n == "scaled windowgain(x)") {
    setIndex(NormalizeProfilesRadioGroupBox, st.CurStepParam1);
    setCheck(FixWindowValue, st.CurStepParam5);
    // Edit 3 is open only while the fixed window value is ticked. The mean is then updated for
    // fresh choices and option changes but not for a stored step, which keeps its own value.
    SetFilterEditsEnabled({false, true, true, st.CurStepParam5 == 1, false});
    if (!stored) UpdateWindowMean(7);
  } else if (n == "energy decay") {
    UpdateEnergyDecayGains();
  } else if (n == "timedependent decon.") {
    if (stored) {
      TimeDecoWindowGroup->SetItemIndexQuietly(st.CurStepParam4);
      // Setting this spin box emits textChanged, but its handler returns because StepClick holds
      // settingControls_. The stored noise value is therefore not parsed and replotted at this
      // point.
      TimeDecoNoiseEdit->setValue(st.CurStepParam1);
      TimeDecoZeroPhase->setChecked(st.CurStepParam2 == 1);
      TimeDecoLimit->setChecked(st.CurStepParam3 == 1);
    } else {
      ReadStartOptions();
    }
  } else if (n == "div. compensation") {
    setIndex(DivergenceCompensationRadioGroup, st.CurStepParam1);
  } else if (n == "compensate stripes") {
    if (stored) {
      // The magnitude of the value is the pattern number counted from 1, while the group counts
      // from 0. A stored 3 or -3 selects index 2, and a stored 0 would give -1, which is raised to
      // 0.
      RemoveStripesPattern->SetItemIndexQuietly(std::max(int(std::lround(std::abs(st.CurStepValue4))) - 1, 0));
    }
    st.CurStepValue4 = StripePatternValue(std::max(RemoveStripesPattern->ItemIndex(), 0),
                                          RemoveStripesDirection->ItemIndex() == 1);
    if (user) DistanceRangeComplete->setChecked(false);
    DisplayTrace.DisplayCompensateStripes = ApplyOnOriginalData->isChecked();
  } else if (n == "normalize profiles" || n == "normalize 3D-file") {
    ApplyNormalize(Sender);
  } else if (n == "manual gain (y)") {
    if (user) st.CurStepParam1 = 0;
  } else if (n == "manual gain (x)") {
    // The option is a plot setting and not part of the step, so switching it off affects the
    // profile display as well. That is why the profile is redrawn, and the message appears only if
    // the option was on.
    if (Plot.UseTraceHeaderDistances) {
      ShowInformation("manual gain(x) only available with plotoption TraceHeaderDistancies deactivated");
      Plot.UseTraceHeaderDistances = false;
      CurrentTraceProcessingHost().ReplotProfile();
    }
  } else if (n == "static correction") {
    // One parameter drives three radio buttons: 0, 1 and 2 stand for negative times, a shift to
    // negative times, and positive times. The trace delay box is inverted, so any CurStepParam3
    // other than 1 ticks it.
    if (stored) {
      MoveToNegativeTimes->setChecked(st.CurStepParam1 == 0);
      MoveToNegativeTimesShift->setChecked(st.CurStepParam1 == 1);
      MoveToPositiveTimes->setChecked(st.CurStepParam1 == 2);
      StaticCorrectionUseAutomaticName->setChecked(st.CurStepParam2 == 1);
      UpdateTraceDelays->setChecked(st.CurStepParam3 != 1);
    }
  } else if (n == "muting") {
    if (stored) (st.CurStepParam1 == 1 ? MuteBelow : MuteAbove)->setChecked(true);
  } else if (n == "move starttime") {
    setIndex(MoveStartTimeGroupBox, st.CurStepParam1);
    // Only the manual choice leaves the start time to the edit. Otherwise the profile's start time
    // is forced in, and with manual it is just the first proposal: an option change or a stored
    // step keeps its own number.
    const bool manual = st.CurStepParam1 == 1;
    if (!manual || user) st.CurStepValue1 = float(Profile.StartTime);
    SetFilterEditsEnabled({false, manual, false, false, false});
  } else if (n == "correct max. phase" || n == "corr.max.phase/wrap") {
    ApplyMaxPhase(Sender);
  } else if (n == "correct picked phase") {
    setIndex(CorrectPickPhaseRadioGroup, st.CurStepParam1);
    if (!stored) st.CurStepValue1 = 0;
    const int k = st.CurStepParam1;
    // Index 0 uses edit 1, index 1 uses edit 2 and index 2 uses both. Edit 2 is an upper cutoff
    // wavelength for index 1 and a lower one for index 2, so its hint has to follow the index.
    SetFilterEditsEnabled({false, k == 0 || k == 2, k == 1 || k == 2, false, false});
    if (k == 1 || k == 2) {
      FilterLabel[2]->setText(Q(ExpandTraceStepText("wavelength [{D}]")));
      FilterEdit[2]->setToolTip(k == 1 ? "enter the upper cutoff wavelength in the given distancedimension"
                                       : "enter the lower cutoff wavelength in the given distancedimension");
    } else {
      FilterEdit[2]->setToolTip("");
    }
  } else if (n == "correct 3Dtopography") {
    if (stored) {
      RadioGroup1->SetItemIndexQuietly(st.CurStepParam1);
      RadioGroup3->SetItemIndexQuietly(st.CurStepParam2);
      RadioGroup4->SetItemIndexQuietly(st.CurStepParam3);
      Correct3DFileGroupBox1->SetItemIndexQuietly(st.CurStepParam4);
      Correct3DFileProjectXAxis->setChecked(st.CurStepParam5 == 1);
      Correct3DFileMakeEquidistant->setChecked(st.CurStepParam6 == 1);
      Correct3DFilePureProjection->setChecked(st.CurStepParam7 == 1);
      Correct3DManualReference->setChecked(st.CurStepParam8 == 1);
    } else {
      // A fresh choice starts from fixed selections, with RadioGroup4 depending on the profile's
      // data type. An option change skips this, or it would undo the user's own selections. All
      // eight parameters are then read again from the widgets.
      if (user) {
        RadioGroup1->SetItemIndexQuietly(0);
        RadioGroup4->SetItemIndexQuietly(Profile.ProfileDataType == 3 ? 1 : 0);
      }
      st.CurStepParam1 = RadioGroup1->ItemIndex();
      st.CurStepParam2 = RadioGroup3->ItemIndex();
      st.CurStepParam3 = RadioGroup4->ItemIndex();
      st.CurStepParam4 = Correct3DFileGroupBox1->ItemIndex();
      st.CurStepParam5 = Checked(Correct3DFileProjectXAxis);
      st.CurStepParam6 = Checked(Correct3DFileMakeEquidistant);
      st.CurStepParam7 = Checked(Correct3DFilePureProjection);
      st.CurStepParam8 = Checked(Correct3DManualReference);
    }
    const bool ascii = RadioGroup3->ItemIndex() == 0;
    // Edits 1 and 2 belong to the first RadioGroup3 choice, edit 3 to the manual reference, and
    // edit 4 is always open. The equidistant box below is available only while projecting is
    // ticked.
    SetFilterEditsEnabled({false, ascii, ascii, Correct3DManualReference->isChecked(), true});
    Correct3DFileMakeEquidistant->setEnabled(Correct3DFileProjectXAxis->isChecked());
    // A file loaded for the step stays while its options change.
    if (Sender != TTraceSender::Option) OneDDialog.TopographyFileName.clear();
  } else if (n == "suppress multiples") {
    setCheck(SuppressMultiplePrimaryPhase, st.CurStepParam1);
  } else if (n == "surgical muting") {
    setIndex(SurgicalMuteGroupBox, st.CurStepParam1);
    const int k = st.CurStepParam1;
    // Indices 1 and 2 close edit 4 and start with a window over the whole time range. Index 3 also
    // asks for a muting window but keeps edit 4 open, and index 0 asks for a time shift.
    const bool topBottom = k == 1 || k == 2;
    if (user) {
      st.CurStepValue1 = 0;
      st.CurStepValue2 = topBottom ? Profile.TimeRange : 0;
    }
    SetFilterEditsEnabled({false, true, true, true, !topBottom});
    // The texts are set for both cases rather than only the differing one, because the
    // SurgicalMuteGroupBox handler calls this method without StepClick and so without
    // SetStepTexts.
    FilterLabel[2]->setText(Q(ExpandTraceStepText(k >= 1 && k <= 3 ? "muting window [{T}]" : "time shift [{T}]")));
    FilterEdit[2]->setToolTip(k >= 1 && k <= 3 ? "enter the timewindow for applying the muting"
                                               : "enter a time shift for the lower velocity muting curve");
  } else if (n == "3D-project/reconstr.") {
    st.CurStepParam1 = ProjectionFilter3DCellSize->value();
    st.CurStepParam2 = std::max(ProjectionFilter3DGroupBox->ItemIndex(), 0);
  } else if (n == "dispersion curve") {
    setCheck(DispersionCurveSlowness, st.CurStepParam5);
    if (user) {
      DispersionCurveDefaults(st.CurStepValue1, st.CurStepValue2, st.CurStepValue3);
      // Profile.NominalFrequency is passed to the estimate directly, so a result stays in the
      // profile for other steps, such as the maximum phase correction. It is tried only when the
      // frequency is 0 and a data file is named.
      if (Profile.NominalFrequency == 0 && !Files.DataFileNames[1].empty()) {
        float maxAbs = 0, meanAbs = 0;
        int32_t period = 0;
        EstimateZeroCrossingFrequency(Files.DataFileNames[1], Profile.NominalFrequency, maxAbs, meanAbs, period);
      }
      // Proposes three times the nominal frequency, so 100 gives 300. It must follow the estimate
      // above; if the frequency is still 0, the proposal is 0 as well.
      st.CurStepValue4 = 3 * Profile.NominalFrequency;
    }
  } else if (n == "fk filter-lineparts") {
    // Only the part length is typed; the window is the whole line.
  }
}

// Serves "markerinterpol" and "split file", which share parameters and boxes. A stored step only
// sets boxes; otherwise the values are rebuilt from zero, replacing the defaults StepClick has
// just loaded.
void TTraceInterpolationProcessing::ApplyMarkerStep(const TTraceStep& Step, TTraceSender Sender) {
  CurrentStepState& st = CurrentStep;
  const bool stored = Sender == TTraceSender::SequenceProcessing;
  if (stored) {
    KeepAllDistanceMarkers->setChecked(st.CurStepParam1 == 1);
    CommentMarker->setChecked(st.CurStepParam2 == 1);
    // The code is kept in a float value, hence the rounding. 1 means the last trace, 2 the first
    // trace, 3 both and 0 neither, so a stored 3 ticks both boxes.
    const long code = std::lround(st.CurStepValue3);
    LastTraceMarker->setChecked(code == 1 || code == 3);
    FirstTraceMarker->setChecked(code == 2 || code == 3);
    if (Step.Name == "markerinterpol") FixEndCoordinate->setChecked(std::lround(st.CurStepValue4) == 1);
  } else {
    for (int k = 1; k <= 4; ++k) CurStepValue(k) = 0;
    if (Step.Name == "markerinterpol") {
      float& increment = LastMarkerTraceIncrement();
      if (increment <= 0) increment = float(Profile.TraceIncrement);
      st.CurStepValue1 = increment;
      st.CurStepValue2 = LastMarkerIncrement();
      st.CurStepValue4 = Checked(FixEndCoordinate);
    }
    // Starting numbers for the parameters that the marker spin boxes change later:
    // SkipTracesSpinEdit writes 1, MarkerExtremaNr writes 3 and MarkerDiffScale writes 4.
    st.CurStepParam1 = 4;
    st.CurStepParam3 = 2;
    st.CurStepParam4 = 4;
    // CurStepParam1 has two meanings. For "markerinterpol" on a profile whose MarkerMode is not 0
    // it is the keep-all-markers flag; otherwise the starting 4 stays. This line must therefore
    // come after the assignment above.
    if (Step.Name == "markerinterpol" && Profile.MarkerMode != 0) st.CurStepParam1 = Checked(KeepAllDistanceMarkers);
    st.CurStepValue3 = TraceMarkerCode(LastTraceMarker->isChecked(), FirstTraceMarker->isChecked());
    st.CurStepParam2 = Checked(CommentMarker);
  }
  if (Step.Name == "markerinterpol") {
    const bool detect = Profile.MarkerMode == 0;
    // Edits 3 and 4 are open only while the profile's MarkerMode is 0. For "split file" the
    // enabling done earlier by SetFilterEditsUsed is left alone.
    SetFilterEditsEnabled({false, true, true, detect, detect});
  }
}

// Sets up both normalizing steps. Index 0 scales with a constant factor in a time window and index
// 1 with a time-dependent curve, so CurStepValue2 is a window start in one case and a smoothing
// range in the other.
void TTraceInterpolationProcessing::ApplyNormalize(TTraceSender Sender) {
  CurrentStepState& st = CurrentStep;
  const bool stored = Sender == TTraceSender::SequenceProcessing;
  // The step is not passed in, so it must already be the selected one when this runs.
  // PresentStoredStep checks the button before it calls StepClick.
  const bool threeD = IsSelected("normalize 3D-file");
  if (stored) {
    NormalizeProfilesRadioGroupBox->SetItemIndexQuietly(st.CurStepParam1);
    // The parameter is inverted against the box: 1 limits the step to a trace range, and any other
    // number means all traces.
    if (!threeD) NormalizeProfilesAllTraces->setChecked(st.CurStepParam2 != 1);
  } else {
    st.CurStepParam1 = std::max(NormalizeProfilesRadioGroupBox->ItemIndex(), 0);
    // An option change resets the values too, because value 2 changes its meaning with the index.
    // For the constant factor the window covers the whole profile: a start time of 10 and a range
    // of 90 give 10 to 100.
    st.CurStepValue1 = 1;
    if (st.CurStepParam1 == 1) {
      st.CurStepValue2 = 0;
    } else {
      st.CurStepValue2 = float(Profile.StartTime);
      st.CurStepValue3 = float(Profile.StartTime) + Profile.TimeRange;
    }
    // The trace range starts as 1 to the number of traces, and only for a fresh choice, so
    // switching between factor and curve keeps a range the user has narrowed.
    if (!threeD && Sender == TTraceSender::User) {
      st.CurStepParam3 = 1;
      st.CurStepParam4 = Profile.NumberOfTraces;
      st.CurStepParam2 = NormalizeProfilesAllTraces->isChecked() ? 0 : 1;
    }
  }
  // A 3D file is normalized over all its traces, whatever the box showed for a step before.
  if (threeD) NormalizeProfilesAllTraces->setChecked(true);
  const bool curve = st.CurStepParam1 == 1;
  // Edit 1 stays closed in both cases, and edit 3 closes for the curve, which has no window end.
  // The label and hint of row 3 are emptied to match.
  SetFilterEditsEnabled({false, false, true, !curve, false});
  FilterLabel[1]->setText("scaling value");
  FilterLabel[2]->setText(Q(ExpandTraceStepText(curve ? "smooth range [{T}]" : "start window [{T}]")));
  FilterEdit[2]->setToolTip(curve ? "enter the smoothing timerange" : "enter the start time for the scaling timewindow");
  FilterLabel[3]->setText(curve ? "" : Q(ExpandTraceStepText("end window [{T}]")));
  FilterEdit[3]->setToolTip(curve ? "" : "enter the end time for the scaling timewindow");
  // The handlers of these two boxes write CurStepParam3 and CurStepParam4 without testing
  // settingControls_. A number outside a box's range would be clamped and written back changed, so
  // the signals are held until the end of the method.
  const QSignalBlocker a(NormalizeStartTrace), b(NormalizeEndTrace);
  NormalizeStartTrace->setValue(st.CurStepParam3);
  NormalizeEndTrace->setValue(st.CurStepParam4);
}

// Keeps the options, values and texts of the maximum phase steps in agreement. For Option the
// calling handler has already stored its own parameter, so nothing is read from the groups again;
// PolarityClick tells a polarity change from the other option changes.
void TTraceInterpolationProcessing::ApplyMaxPhase(TTraceSender Sender, bool PolarityClick) {
  CurrentStepState& st = CurrentStep;
  if (Sender == TTraceSender::SequenceProcessing) {
    // Polarity is stored as 1, -1 or 0 for the group's indices 0, 1 and 2. A stored -1 selects
    // index 1, 0 selects index 2, and anything else selects index 0. The User branch below maps
    // the other way.
    PolarityRadioGroup->SetItemIndexQuietly(st.CurStepParam1 == -1 ? 1 : st.CurStepParam1 == 0 ? 2 : 0);
    TimeCorrectRadioGroup->SetItemIndexQuietly(st.CurStepParam2);
    MeanCorrectRadioGroup->SetItemIndexQuietly(st.CurStepParam3);
    ZeroCrossingCheckBox->setChecked(st.CurStepParam4 == 1);
  } else {
    const int polarity = PolarityRadioGroup->ItemIndex();
    if (Sender == TTraceSender::User) {
      for (int k = 1; k <= 4; ++k) CurStepValue(k) = 0;
      st.CurStepParam1 = polarity == 1 ? -1 : polarity == 2 ? 0 : 1;
      st.CurStepParam2 = std::max(TimeCorrectRadioGroup->ItemIndex(), 0);
      st.CurStepParam3 = std::max(MeanCorrectRadioGroup->ItemIndex(), 0);
      st.CurStepParam4 = Checked(ZeroCrossingCheckBox);
    }
  }
  // The onset's frequency is proposed before the mean time is taken with it.
  if (st.CurStepParam1 == 0 && (Sender == TTraceSender::User || PolarityClick))
    st.CurStepValue2 = Profile.NominalFrequency;
  // Needs the parameters and the proposed frequency to be in place. A stored step skips it and
  // keeps its own time.
  if (Sender != TTraceSender::SequenceProcessing) UpdateMeanPhaseTime();
  // Writes the edit here because the time and mean groups' handlers don't call ShowStepValues
  // afterwards.
  if (st.CurStepParam2 != 0) FilterEdit[3]->setText(Q(FormatGeneral(st.CurStepValue3, 7)));
  const bool mean = st.CurStepParam3 == 1 || st.CurStepParam3 == 2;
  // Edit 3 accepts input only for a target time, as the mean time is just displayed. Edit 4 closes
  // when one of the two mean options is selected.
  SetFilterEditsEnabled({false, true, true, st.CurStepParam2 == 2, !mean});
  if (st.CurStepParam2 == 0) FilterLabel[3]->clear();
  if (st.CurStepParam2 == 1) FilterLabel[3]->setText(Q(ExpandTraceStepText("mean time [{T}]")));
  if (st.CurStepParam2 == 2) {
    FilterLabel[3]->setText(Q(ExpandTraceStepText("target time [{T}]")));
    FilterEdit[3]->setToolTip("enter the target time for the phase to be corrected for");
  }
  // Values 1 and 2 change their meaning with the polarity parameter. At 1 or -1 they bound the
  // search window; at 0 they are an amplitude threshold and a nominal frequency, so the texts have
  // to change with it.
  if (st.CurStepParam1 != 0) {
    FilterLabel[1]->setText(Q(ExpandTraceStepText("start window [{T}]")));
    FilterLabel[2]->setText(Q(ExpandTraceStepText("end window [{T}]")));
  } else {
    FilterLabel[1]->setText("threshold");
    FilterEdit[1]->setToolTip("enter the threshold amplitude value for determining the first significant onset");
    FilterLabel[2]->setText(Q(ExpandTraceStepText("nom.frequency [{F}]")));
    FilterEdit[2]->setToolTip("enter the nominal frequency in the given frequencydimension");
  }
  if (mean) FilterLabel[4]->clear();
}

// Shows a step whose values are already in CurrentStep, which the caller must have filled. An
// unknown name leaves the dialog untouched.
void TTraceInterpolationProcessing::PresentStoredStep(const std::string& StepName) {
  const TTraceStep* step = FindTraceStep(StepName);
  if (!step) return;
  // Checked after the dialog's activation, which clears every button.
  for (auto& [n, b] : StepButton) b->setChecked(n == step->Name);
  constexpr TTraceSender sender = TTraceSender::SequenceProcessing;
  // The line-parts filter comes back through its zone settings alone.
  if (step->Name == "fk filter-lineparts") {
    GenerateSpectrumClick(sender);
    return;
  }
  if (step->Name == "fk filter") CurrentStep.CurStepName = step->Name;
  // The button has to be checked before this call, since ArrangeStepGroup and ApplyNormalize ask
  // for the selected step. For the f-k filter the spectrum follows afterwards, once the step's
  // options are in place.
  StepClick(*step, sender);
  if (step->Name == "fk filter") GenerateSpectrumClick(sender);
}

// ------------------------------------------------------------------- layout

void TTraceInterpolationProcessing::ArrangeStepGroup() {
  // Lays out the dialog in two passes: everything goes back to a common state, then the chosen
  // group and step show or hide what differs. Whatever a step changes must therefore be covered by
  // the common part or set in each branch, or it carries over to the next step. The enum's number
  // is also the index of the group box.
  const int shown = int(TraceDialog.DialogStepGroup);
  for (int g = 1; g <= 5; ++g) {
    StepGroupBox[size_t(g)]->setVisible(g == shown);
    StepGroupBox[size_t(g)]->setEnabled(g == shown);
  }
  HelpContext = TraceGroupFace(TraceDialog.DialogStepGroup).HelpContext;
  // Common reset.
  EditTraceGroupBox->show();
  ControlPanel->show();
  // An f-k filter without a zone disables Start below, so it has to be enabled again for every
  // other step.
  Start->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{LoadEditValues, SaveEditValues, ActualizeProfile, RemoveMarker,
                                                    InsertMarker, ChangeMarker})
    w->show();
  LoadEditValues->setEnabled(true);
  SaveEditValues->setEnabled(true);
  // These buttons are shared and get other captions for some steps, so the usual ones are restored
  // first. Muting relies on this for the "apply on whole line" button, which it shows without
  // setting a text.
  ReadMarker->setText("read marker");
  ApplyOnAllShots->setText("apply on whole line");
  ApplyOnAllShots->setToolTip(
      "The actual choosen muting points (starting at trace 1) are periodically repeated for the complete line");
  GetZeroTracesButton->setText("get 0 traces");
  // Hides the option boxes, so the cases below need only show their own. It has to come before
  // them, and handlers such as DistanceRangeCompleteClick use that visibility to tell whether a
  // box applies.
  HideOptionBoxes();
  DisplayTrace.DisplayCompensateStripes = false;
  // "compensate stripes" alone enables this again in the Gain case. RemoveStripesClickOptions
  // tests the enabled state, so a tick left from that step has no effect in other steps.
  ApplyOnOriginalData->setEnabled(false);
  GroupBox1->show();
  TraceGroupBox->hide();
  EditTracesButtonBox->show();
  ChangeMarker->setEnabled(false);
  for (auto& [name, on] : Highlighted)
    if (!IsSelected(name.c_str())) on = false;
  // Another step or group chosen: the spectrum is no longer a zone's.
  if (TraceDialog.FKSpectrumShown && !InZoneMode()) EndZoneMode();

  // With no step selected the name is empty and matches none of the lists. The group is then laid
  // out in its general form.
  const TTraceStep* step = SelectedStep();
  const std::string n = step ? step->Name : std::string();
  const auto is = [&](std::initializer_list<const char*> names) {
    for (const char* x : names)
      if (n == x) return true;
    return false;
  };
  // Swaps the edit table for the example trace display, for steps that work with filter values
  // instead of listed traces.
  const auto preview = [&] {
    EditTraceGroupBox->hide();
    TraceGroupBox->show();
    GroupBox1->show();
  };
  switch (TraceDialog.DialogStepGroup) {
    case TDialogStepGroup::TraceInterpolation:
      SkipTracesPanel->show();
      EditTracesButton->setChecked(true);
      EditTracesButtonBox->hide();
      if (n == "markerinterpol") {
        for (QWidget* w : std::initializer_list<QWidget*>{MarkerInterpolIgnoreTraceNumbers, MarkerInterpolViewOnly,
                                                          BatchSaveMarkerFile, CalcMarkerInc, UpdateActualPicks,
                                                          FixEndCoordinate})
          w->show();
        // Picks can be updated only if there are any.
        UpdateActualPicks->setEnabled(Picks.PickCount > 0);
      }
      if (is({"YFlipProfile", "XFlipProfile", "resort-group", "XY-Exchange", "Traceinterpol-3DFile", "XFlip-3DFile",
              "Shift-3DFile", "Yo-Yo section", "fix profile length"}))
        EditTraceGroupBox->hide();
      if (n == "traceincr-resampling") TraceIncrResamplingRadioGroup->show();
      if (n == "VSP corridor stack") CorridorStackGroupBox->show();
      if (n == "make equidist.traces") MakeEquidistTracesGroupBox->show();
      if (is({"traceincr-resampling", "VSP corridor stack", "make equidist.traces", "resort-traceheader"}))
        EditTraceGroupBox->hide();
      if (n == "resort-traceheader") ResortTraceHeaderBox->show();
      if (n == "split file") {
        GetFactorsFor3DFile->setText("read ensembles");
        GetFactorsFor3DFile->show();
      }
      if (n == "create 3D-ensembles") {
        SkipTracesPanel->hide();
        RadioGroup2->show();
        // The grid is needed for the second choice only. The common grid rule near the end leaves
        // this step out so that it doesn't hide the grid again.
        StringGrid1->setVisible(RadioGroup2->ItemIndex() == 1);
      }
      break;
    case TDialogStepGroup::EditTraces: {
      // Only these steps offer loading and saving of the trace list. The buttons stay in place but
      // are disabled for the others.
      const bool loadSave = is({"reverse polarity", "set to zero", "remove", "interpolate", "insert zero traces", "move",
                                "extract", "swap 2 timeblocks"});
      LoadEditValues->setEnabled(loadSave);
      SaveEditValues->setEnabled(loadSave);
      GroupBox1->setVisible(is({"interpolate", "extract", "remove range", "remove idle traces"}));
      EditTracesButtonBox->setVisible(!is({"insert profile", "merge files", "merge in timedir.", "mix profile",
                                           "combine files f.CMP", "remove range"}));
      if (is({"mix profile", "combine files f.CMP", "merge files", "merge in timedir.", "remove range",
              "remove zero traces", "remove idle traces"}))
        EditTraceGroupBox->hide();
      if (is({"replace", "insert profile", "merge files", "merge in timedir.", "mix profile", "combine files f.CMP"}))
        SecondLineGroupBox->show();
      if (n == "insert profile") EditSecondProfileButtonBox->show();
      if (n == "merge files") MergeProfileGroupBox->show();
      if (n == "merge in timedir.") MergeTimeDirGroupBox->show();
      if (n == "mix profile") MixProfileGroupBox->show();
      if (n == "combine files f.CMP") CMPCombineButtonBox->show();
      if (n == "interpolate") {
        // This box serves both "interpolate" and "extract", and the common reset doesn't restore
        // its caption. Each of the two branches therefore sets text and hint itself.
        InterpolateGroups->setText("generate per.groups");
        InterpolateGroups->setToolTip("periodic groups are automatically determined based on the set filter parameters");
        InterpolateGroups->show();
        GetZeroTracesButton->show();
      }
      if (n == "extract") {
        UseLineParts->show();
        ShiftProfileStartCoordinate->show();
        InterpolateGroups->setText("from xy-tracecoord.");
        InterpolateGroups->setToolTip(
            "if activated the traces to be extracted are automatically taken from the given xy-traceheader range");
        InterpolateGroups->show();
        GetZeroTracesButton->setText("read marker");
        GetZeroTracesButton->show();
      }
      if (n == "reverse polarity" || n == "remove") UseLineParts->show();
      if (n == "remove") KeepMarkers->show();
      break;
    }
    case TDialogStepGroup::Gain:
      DistanceRangeGroupBox->show();
      if (n == "AGC-Gain") {
        AGCNormalize->show();
        preview();
      } else if (n == "manual gain (x)") {
        GetFactorsFor3DFile->setText("get factors for 3D-file");
        GetFactorsFor3DFile->show();
      } else if (n == "manual gain (y)") {
        GroupBox1->hide();
        EditTracesButtonBox->hide();
        ActualizeProfile->hide();
        // This is the one step that re-enables the change marker button after the common reset
        // disabled it.
        ChangeMarker->setEnabled(true);
      } else if (!n.empty()) {
        preview();
      }
      // Three steps share this box, and the second entry means a normalizing curve for two of them
      // but line parts for "scaled windowgain(x)". The entries are set on each pass because they
      // depend on the step.
      if (n == "normalize profiles" || n == "normalize 3D-file" || n == "scaled windowgain(x)") {
        NormalizeProfilesGroupBox->show();
        DistanceRangeGroupBox->hide();
        const bool ranges = n == "normalize profiles";
        NormalizeProfilesRadioGroupBox->SetItems(ranges || n == "normalize 3D-file"
                                                     ? std::vector<std::string>{"constant normalizing factor",
                                                                                "time-dependent normalizing curve"}
                                                     : std::vector<std::string>{"whole profile", "line parts"});
        // Only "normalize profiles" can be limited to a trace range, so the range controls are
        // hidden for the other two.
        for (QWidget* w : std::initializer_list<QWidget*>{NormalizeProfilesAllTraces, NormalizeStartTrace,
                                                          NormalizeEndTrace, NormalizeStartLabel, NormalizeEndLabel})
          w->setVisible(ranges);
        if (n == "scaled windowgain(x)") FixWindowValue->show();
      }
      if (n == "timedependent decon.") TimeDecoGroupBox->show();
      if (n == "div. compensation") DivergenceCompensationRadioGroup->show();
      if (n == "compensate stripes") {
        RemoveStripesGroupBox->show();
        ApplyOnOriginalData->setEnabled(true);
        // The common reset cleared the display flag, so it is taken again from the box. Without
        // this an active stripe preview would end whenever the layout is redone.
        DisplayTrace.DisplayCompensateStripes = ApplyOnOriginalData->isChecked();
      }
      break;
    case TDialogStepGroup::StaticCorrection:
      EditTracesButtonBox->hide();
      GroupBox1->setVisible(!is({"static correction"}));
      if (n == "static correction" || n == "correct for 2 layers") {
        if (n == "static correction") {
          CorrectionGroupBox->show();
          // The grid of correction values is not needed when the file name is found automatically.
          // The handler of that box runs the step again, which brings the layout back here.
          StringGrid1->setVisible(!StaticCorrectionUseAutomaticName->isChecked());
        }
        LoadPickData->show();
        // Borrows the whole-line button for reading the trace delays. "muting" uses the same
        // button with the caption restored above.
        ApplyOnAllShots->setText("load trace delays");
        ApplyOnAllShots->setToolTip("the static correction values will be read from the traceheader timedelay values");
        ApplyOnAllShots->show();
      }
      if (n == "muting") {
        ApplyOnAllShots->show();
        LoadPickData->show();
        MutingGroupBox->show();
      }
      if (n == "surgical muting" || n == "suppress multiples") {
        (n == "surgical muting" ? static_cast<QWidget*>(SurgicalMuteGroupBox) : SuppressMultiplePrimaryPhase)->show();
        DistanceRangeGroupBox->show();
        EditTraceGroupBox->hide();
      }
      if (n == "correct 3Dtopography") {
        Correct3DFileBox->show();
        SaveEditValues->setEnabled(false);
        // A file can be loaded only for the first RadioGroup3 choice, the one that also opens
        // edits 1 and 2 in ApplyStepOptions.
        LoadEditValues->setEnabled(RadioGroup3->ItemIndex() == 0);
        for (QWidget* w : std::initializer_list<QWidget*>{RemoveMarker, InsertMarker, ChangeMarker, ActualizeProfile})
          w->hide();
        StringGrid1->hide();
      }
      if (is({"move starttime", "dynamic correction", "time cut", "correct max. phase", "corr.max.phase/wrap",
              "correct picked phase"}))
        preview();
      if (n == "correct max. phase" || n == "corr.max.phase/wrap") CorrectMaxPhaseGroupBox->show();
      if (n == "move starttime") MoveStartTimeGroupBox->show();
      if (n == "correct picked phase") CorrectPickPhaseRadioGroup->show();
      break;
    case TDialogStepGroup::FKFilter:
      EditTracesButtonBox->hide();
      if (IsZoneFilterStep(n)) {
        // The zone filters have two stages. Before a zone exists only the step's choices are shown
        // and Start is off; in zone mode the spectrum controls take the place of the group box.
        if (!InZoneMode()) {
          FKFilterBox1->show();
          // The filter starts from the zone drawn on the spectrum; until then
          // Start waits, while Close and the processing label stay at hand.
          Start->setEnabled(false);
          EditTraceGroupBox->hide();
          if (n == "2D-Walsh filter") TimeSliceFilter->show();
        } else {
          FKSpectrumGroupBox1->show();
          StepGroupBox[5]->hide();
          const int input = FKSpectrumInput->ItemIndex();
          // Must agree with the cases in FKSpectrumInputClick: input 1 opens all four edits,
          // inputs 4 and 5 only edit 4, and the others none. StepClick enables edits by the step
          // alone, so the input's rule is applied again here.
          SetFilterEditsEnabled({false, input == 1, input == 1, input == 1, input == 1 || input == 4 || input == 5});
          if (input == 2 || input == 3) {
            // Inputs 2 and 3 take no typed velocities, so their polygon can be rebuilt from the
            // sign alone: -1 for input 2 and 1 for input 3. The grid is then refilled from the new
            // table.
            BuildFKHalfPlanePolygon(input == 2 ? -1 : 1);
            RefillGridFromTable();
          }
        }
      } else {
        EditTraceGroupBox->setVisible(n == "2D-Walsh spectrum");
      }
      if (n == "speckle filter") TimeSliceFilter->show();
      if (n == "3D-project/reconstr.") ProjectionFilter3DBox->show();
      if (n == "dispersion curve") DispersionCurveSlowness->show();
      if (n == "fk-antenna char.") FKAntennaCharactBox->show();
      break;
  }
  // The steps without a grid; "create 3D-ensembles" shows it for "manual".
  if (step && step->Grid == TTraceGrid::None && n != "correct 3Dtopography" && n != "create 3D-ensembles") {
    if (TraceDialog.DialogStepGroup != TDialogStepGroup::FKFilter || !InZoneMode()) StringGrid1->setVisible(false);
  }
  // Comes after the rule that hides the grid, because zone mode needs the table and the grid
  // whatever the step's own grid type is.
  if (IsZoneFilterStep(n) && InZoneMode()) {
    EditTraceGroupBox->show();
    StringGrid1->show();
  }
  UpdateNormalizeRangeControls();
  UpdateWorkingInfo();
  // The edit table or the preview, and the step's options: as wide as they need.
  FitWindowToContent(this);
}

// ------------------------------------------------------------ option handlers

void TTraceInterpolationProcessing::DistanceRangeCompleteClick() {
  const bool all = DistanceRangeComplete->isChecked();
  // isVisibleTo asks whether the box would show if the dialog did, so the test also holds before
  // the dialog appears. Without it the range would be applied to a step that doesn't offer one.
  if (!DistanceRangeGroupBox->isVisibleTo(this)) return;
  if (!IsSelected("compensate stripes"))
    ApplyDistanceRange(all, DistanceRangeFirstTrace->value(), DistanceRangeLastTrace->value());
  else {
    // For the stripes the range goes straight into the parameters, from the two boxes and whatever
    // the state of the all-traces box. The call at the end then redraws the profile if the preview
    // is on.
    CurrentStep.CurStepParam3 = DistanceRangeFirstTrace->value();
    CurrentStep.CurStepParam4 = DistanceRangeLastTrace->value();
  }
  RemoveStripesClickOptions();
}

void TTraceInterpolationProcessing::NormalizeProfilesAllTracesClick() { UpdateNormalizeRangeControls(); }

// Serves both sample boxes. It stores both numbers whichever one changed and then refreshes the
// preview.
void TTraceInterpolationProcessing::RemoveStripesFirstSampleChange() {
  CurrentStep.CurStepParam1 = RemoveStripesFirstSample->value();
  CurrentStep.CurStepParam2 = RemoveStripesLastSample->value();
  RemoveStripesClickOptions();
}

// Redraws the profile with the stripes compensated. It does nothing unless the box is ticked and
// enabled, so callers may call it for any step.
void TTraceInterpolationProcessing::RemoveStripesClickOptions() {
  if (!ApplyOnOriginalData->isChecked() || !ApplyOnOriginalData->isEnabled()) return;
  DisplayTrace.DisplayCompensateStripes = IsSelected("compensate stripes") && ApplyOnOriginalData->isChecked();
  CurrentTraceProcessingHost().ReplotProfile();
}

// Switches how the f-k zone is entered. The grid is emptied first, then the edits are opened for
// the new input and its polygon is built; inputs outside 1 to 4 have no polygon, so the grid isn't
// refilled for them.
void TTraceInterpolationProcessing::FKSpectrumInputClick() {
  ResetEditGridFor(true);
  const int input = FKSpectrumInput->ItemIndex();
  FKFilterPanel1->setVisible(input != 5);
  // Restores the velocity text of row 4 first, because input 5 uses the same row for its exponent
  // and overwrites it below.
  FilterLabel[4]->setText(Q("2.pos. vel.[" + Profile.VelocityUnit + "]"));
  FilterEdit[4]->setToolTip("enter the second positive velocity for generating the fk-fan filter");
  switch (input) {
    case 1:
      SetFilterEditsEnabled({false, true, true, true, true});
      // The polygon is built from the velocities only while a spectrum is shown.
      if (TraceDialog.FKSpectrumShown) BuildFKVelocityPolygon(1);
      break;
    case 2:
    case 3:
      SetFilterEditsEnabled({false, false, false, false, false});
      BuildFKHalfPlanePolygon(input == 2 ? -1 : 1);
      break;
    case 4:
      SetFilterEditsEnabled({false, false, false, false, true});
      if (TraceDialog.FKSpectrumShown) BuildFKVelocityPolygon(4);
      break;
    case 5:
      SetFilterEditsEnabled({false, false, false, false, true});
      FilterLabel[4]->setText("exponential power");
      FilterEdit[4]->setToolTip(
          "enter the exponential power - the higher the stronger the filter (default: 1.5; no effect: 1.0)");
      // Starts from 1, which the hint gives as having no effect. The text is written too because
      // nothing here calls ShowStepValues.
      CurrentStep.CurStepValue4 = 1;
      FilterEdit[4]->setText("1");
      break;
    default:
      SetFilterEditsEnabled({false, false, false, false, false});
      break;
  }
  if (input >= 1 && input <= 4) RefillGridFromTable();
}

// Chooses the second input of the steps that combine profiles. Multi-file steps fill
// TraceDialog.ChosenLineFiles, the others Files.SecondDataFileName and the header name derived
// from it. A cancelled choice leaves the earlier names in place.
void TTraceInterpolationProcessing::LoadSecondLineClick() {
  const std::string n = SelectedName();
  const bool multi = n == "combine files f.CMP" || n == "merge files" ||
                     (n == "merge in timedir." && MergeTimeDirGroupBox->ItemIndex() == 1);
  // For "merge in timedir." only the second entry takes files from this dialog; with the other one
  // the button does nothing.
  if (n == "merge in timedir." && !multi) return;
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = "data(*.??t)|*.??t";
  if (multi) {
    request.Title = "multi files choice";
    const FileDialogResult chosen = ChooseFilesToOpen(request);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    bool byLength = false;
    // With names of different lengths, text order can differ from number order: "line10" comes
    // before "line9". The user therefore decides whether length counts, and names of equal length
    // need no question.
    if (ChosenNamesDifferInLength(chosen.Files))
      byLength = AskYesNo("filenames have different lengths - sorting may be incorrect - resort based on "
                          "filenamelengths?");
    TraceDialog.ChosenLineFiles = SortChosenFiles(chosen.Files, byLength);
    SecondFileNameLabel->setText(QString::number(chosen.Files.size()) + " files loaded");
    return;
  }
  request.Title = "single file choice";
  // Cancelled, the second file named in the dialog stays.
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  Files.SecondDataFileName = chosen.Files.front();
  // Accepts both kinds of path separator. When there is none, find_last_of returns npos, adding 1
  // wraps it to 0, and the whole name is shown.
  SecondFileNameLabel->setText(Q(Files.SecondDataFileName.substr(Files.SecondDataFileName.find_last_of("\\/") + 1)));
  Files.SecondHeaderFileName = SecondHeaderNameOf(Files.SecondDataFileName);
}

// Must run once, after the widgets exist, because a second run would connect the lambdas again and
// handle each change twice. The check boxes mostly use clicked, which Qt doesn't emit for
// setChecked; spin boxes emit valueChanged for changes from code as well, so some of those
// handlers carry a guard.
void TTraceInterpolationProcessing::ConnectOptionHandlers() {
  // Repeats the whole step when an option changes more than its own parameter, such as which edits
  // are open. The Option sender keeps StepClick from loading defaults, and with no step selected
  // nothing happens.
  const auto rerun = [this](TTraceSender sender) {
    if (const TTraceStep* s = SelectedStep()) StepClick(*s, sender);
  };
  // The group and the parameter number are captured by value because the handler runs long after
  // these locals are gone.
  const auto param = [this](TOptionRadioGroup* g, int k) {
    g->OnClick = [this, g, k] {
      if (!settingControls_) CurStepParam(k) = g->ItemIndex();
    };
  };
  param(TraceIncrResamplingRadioGroup, 1);
  param(ResortTraceHeaderBox, 1);
  param(MixProfileGroupBox, 1);
  param(MergeProfileGroupBox, 1);
  param(MergeTimeDirGroupBox, 1);
  param(CorridorStackRadioGroup, 1);
  param(DivergenceCompensationRadioGroup, 1);
  connect(MakeEquidistTracesNoInterpolation, &QCheckBox::clicked, this, [this, rerun] {
    CurrentStep.CurStepParam1 = Checked(MakeEquidistTracesNoInterpolation);
    rerun(TTraceSender::Option);
  });
  connect(MakeEquidistTracesUseTraceDelays, &QCheckBox::clicked, this,
          [this] { CurrentStep.CurStepParam2 = Checked(MakeEquidistTracesUseTraceDelays); });
  RadioGroup2->OnClick = [this, rerun] {
    if (!settingControls_ && IsSelected("create 3D-ensembles")) rerun(TTraceSender::Option);
  };
  connect(CorridorStackMuteAbove, &QCheckBox::clicked, this,
          [this] { CurrentStep.CurStepParam2 = Checked(CorridorStackMuteAbove); });
  connect(CorridorStackDuplicatedTraces, &QSpinBox::valueChanged, this,
          [this](int v) { CurrentStep.CurStepParam3 = v; });
  connect(CorridorStackUseSameFilenameForVelocityFile, &QCheckBox::clicked, this,
          [this] { CurrentStep.CurStepParam4 = CorridorStackUseSameFilenameForVelocityFile->isChecked() ? 0 : 1; });
  connect(CorridorStackUpgoingFilter, &QCheckBox::clicked, this,
          [this] { CurrentStep.CurStepParam5 = Checked(CorridorStackUpgoingFilter); });
  connect(UseLineParts, &QCheckBox::clicked, this, [this] { CurrentStep.CurStepParam2 = Checked(UseLineParts); });
  connect(ShiftProfileStartCoordinate, &QCheckBox::clicked, this,
          [this] { CurrentStep.CurStepParam3 = Checked(ShiftProfileStartCoordinate); });
  connect(KeepMarkers, &QCheckBox::clicked, this, [this] { CurrentStep.CurStepParam3 = Checked(KeepMarkers); });
  connect(LoadSecondLine, &QPushButton::clicked, this, [this] { LoadSecondLineClick(); });
  connect(AGCNormalize, &QCheckBox::clicked, this, [rerun] { rerun(TTraceSender::Option); });
  connect(FixWindowValue, &QCheckBox::clicked, this, [rerun] { rerun(TTraceSender::Option); });
  // Listens to the text so that a field emptied during typing can be ignored. Text that isn't a
  // number counts as 10, and nothing is stored or replotted unless the box for following changes
  // is ticked.
  connect(TimeDecoNoiseEdit, &QSpinBox::textChanged, this, [this] {
    const std::string text = TimeDecoNoiseEdit->cleanText().toStdString();
    if (settingControls_ || !TimeDecoGroupBox->isVisibleTo(this) || text.empty() ||
        !ApplyFilterParameterChange->isChecked())
      return;
    int32_t v = 0;
    CurrentStep.CurStepParam1 = TryParseInt(text, v) ? v : 10;
    bool error = false;
    PlotEditExampleTrace(error);
  });
  // A double click on "manual gain (y)" brings its gain-curve view back.
  if (QRadioButton* gainY = Button("manual gain (y)")) gainY->installEventFilter(this);
  TimeDecoWindowGroup->OnClick = [this] {
    if (settingControls_ || !ApplyFilterParameterChange->isChecked()) return;
    CurrentStep.CurStepParam4 = TimeDecoWindowGroup->ItemIndex();
    bool error = false;
    PlotEditExampleTrace(error);
  };
  // Pattern and direction are combined into one value, so both groups share this handler and each
  // change computes it from the two of them.
  const auto stripes = [this] {
    if (settingControls_) return;
    CurrentStep.CurStepValue4 = StripePatternValue(std::max(RemoveStripesPattern->ItemIndex(), 0),
                                                   RemoveStripesDirection->ItemIndex() == 1);
    RemoveStripesClickOptions();
  };
  RemoveStripesPattern->OnClick = stripes;
  RemoveStripesDirection->OnClick = stripes;
  for (QSpinBox* s : {RemoveStripesFirstSample, RemoveStripesLastSample})
    connect(s, &QSpinBox::valueChanged, this, [this] { RemoveStripesFirstSampleChange(); });
  connect(ApplyOnOriginalData, &QCheckBox::clicked, this, [this] {
    DisplayTrace.DisplayCompensateStripes = IsSelected("compensate stripes") && ApplyOnOriginalData->isChecked();
  });
  NormalizeProfilesRadioGroupBox->OnClick = [this, rerun] {
    if (settingControls_) return;
    CurrentStep.CurStepParam1 = NormalizeProfilesRadioGroupBox->ItemIndex();
    // Both normalizing steps run again because the index changes the meaning of their values. For
    // "scaled windowgain(x)" storing the index is enough.
    if (IsSelected("normalize profiles") || IsSelected("normalize 3D-file")) rerun(TTraceSender::Option);
  };
  connect(NormalizeProfilesAllTraces, &QCheckBox::clicked, this, [this] { NormalizeProfilesAllTracesClick(); });
  connect(NormalizeStartTrace, &QSpinBox::valueChanged, this, [this](int v) { CurrentStep.CurStepParam3 = v; });
  connect(NormalizeEndTrace, &QSpinBox::valueChanged, this, [this](int v) { CurrentStep.CurStepParam4 = v; });
  // A step ticks or unticks these boxes as well as a click does.
  for (QCheckBox* box : {DistanceRangeComplete, NormalizeProfilesAllTraces})
    connect(box, &QCheckBox::toggled, this, [this] { FollowAllTracesBoxes(); });
  // Reacts to the user only. The untick in ApplyStepOptions goes through toggled above and doesn't
  // apply a range.
  connect(DistanceRangeComplete, &QCheckBox::clicked, this, [this] { DistanceRangeCompleteClick(); });
  connect(DistanceRangeFirstTrace, &QSpinBox::valueChanged, this, [this](int v) {
    // Other steps use CurStepParam3 and CurStepParam4 for their own options, so the range is
    // stored only while its box belongs to the current layout.
    if (DistanceRangeGroupBox->isVisibleTo(this)) CurrentStep.CurStepParam3 = v;
  });
  connect(DistanceRangeLastTrace, &QSpinBox::valueChanged, this, [this](int v) {
    if (DistanceRangeGroupBox->isVisibleTo(this)) CurrentStep.CurStepParam4 = v;
  });
  connect(StaticCorrectionUseAutomaticName, &QCheckBox::clicked, this, [rerun] { rerun(TTraceSender::Option); });
  for (QRadioButton* b : {MuteAbove, MuteBelow})
    connect(b, &QRadioButton::clicked, this, [this] { GridToEditValues(true); });
  MoveStartTimeGroupBox->OnClick = [this, rerun] {
    if (!settingControls_ && IsSelected("move starttime")) rerun(TTraceSender::Option);
  };
  PolarityRadioGroup->OnClick = [this] {
    if (settingControls_) return;
    const int p = PolarityRadioGroup->ItemIndex();
    CurrentStep.CurStepParam1 = p == 1 ? -1 : p == 2 ? 0 : 1;
    // Passing true proposes the nominal frequency again when the polarity parameter becomes 0. The
    // time and mean groups don't pass it, so a frequency typed by the user survives their changes.
    // The values are shown afterwards because value 2 may have changed.
    ApplyMaxPhase(TTraceSender::Option, true);
    ShowStepValues();
  };
  TimeCorrectRadioGroup->OnClick = [this] {
    if (settingControls_) return;
    CurrentStep.CurStepParam2 = TimeCorrectRadioGroup->ItemIndex();
    ApplyMaxPhase(TTraceSender::Option);
  };
  MeanCorrectRadioGroup->OnClick = [this] {
    if (settingControls_) return;
    CurrentStep.CurStepParam3 = MeanCorrectRadioGroup->ItemIndex();
    ApplyMaxPhase(TTraceSender::Option);
  };
  connect(ZeroCrossingCheckBox, &QCheckBox::clicked, this,
          [this] { CurrentStep.CurStepParam4 = Checked(ZeroCrossingCheckBox); });
  CorrectPickPhaseRadioGroup->OnClick = [this, rerun] {
    if (!settingControls_ && IsSelected("correct picked phase")) rerun(TTraceSender::Option);
  };
  SurgicalMuteGroupBox->OnClick = [this] {
    if (settingControls_ || !IsSelected("surgical muting")) return;
    CurrentStep.CurStepParam1 = SurgicalMuteGroupBox->ItemIndex();
    settingControls_ = true;
    // Calls ApplyStepOptions alone, since StepClick would also reset the edit grid. The flag that
    // StepClick normally holds is therefore set and cleared here. The lookup is dereferenced
    // without a test, so the name must stay in the step table.
    ApplyStepOptions(*FindTraceStep("surgical muting"), TTraceSender::Option);
    settingControls_ = false;
    ShowStepValues();
  };
  connect(SuppressMultiplePrimaryPhase, &QCheckBox::clicked, this,
          [this] { CurrentStep.CurStepParam1 = Checked(SuppressMultiplePrimaryPhase); });
  const auto topo = [this](TOptionRadioGroup* g, int k) {
    g->OnClick = [this, g, k] {
      if (!settingControls_ && IsSelected("correct 3Dtopography")) CurStepParam(k) = g->ItemIndex();
    };
  };
  topo(RadioGroup1, 1);
  topo(RadioGroup4, 3);
  topo(Correct3DFileGroupBox1, 4);
  RadioGroup3->OnClick = [this, rerun] {
    // This choice decides which edits and which load button are open, so the step runs again and
    // stores the index there. The other three groups only store theirs.
    if (!settingControls_ && IsSelected("correct 3Dtopography")) rerun(TTraceSender::Option);
  };
  // Projecting is needed for equidistant traces, and a pure projection projects.
  connect(Correct3DFileProjectXAxis, &QCheckBox::clicked, this, [this] {
    // While a pure projection is ticked, unticking this box is undone at once. The parameter is
    // stored last, so it gets the corrected state.
    if (Correct3DFilePureProjection->isChecked()) Correct3DFileProjectXAxis->setChecked(true);
    Correct3DFileMakeEquidistant->setEnabled(Correct3DFileProjectXAxis->isChecked());
    CurrentStep.CurStepParam5 = Checked(Correct3DFileProjectXAxis);
  });
  connect(Correct3DFileMakeEquidistant, &QCheckBox::clicked, this,
          [this] { CurrentStep.CurStepParam6 = Checked(Correct3DFileMakeEquidistant); });
  connect(Correct3DFilePureProjection, &QCheckBox::clicked, this, [this] {
    if (Correct3DFilePureProjection->isChecked()) {
      Correct3DFileProjectXAxis->setChecked(true);
      Correct3DFileMakeEquidistant->setChecked(true);
      Correct3DFileMakeEquidistant->setEnabled(true);
      // Ticking the two boxes from code doesn't emit clicked, so their own handlers don't run and
      // the parameters have to be written here.
      CurrentStep.CurStepParam5 = CurrentStep.CurStepParam6 = 1;
    }
    CurrentStep.CurStepParam7 = Checked(Correct3DFilePureProjection);
  });
  connect(Correct3DManualReference, &QCheckBox::clicked, this, [this, rerun] {
    // Running the step again opens or closes edit 3, which holds the manual reference.
    CurrentStep.CurStepParam8 = Checked(Correct3DManualReference);
    if (IsSelected("correct 3Dtopography")) rerun(TTraceSender::Option);
  });
  connect(ProjectionFilter3DCellSize, &QSpinBox::valueChanged, this, [this](int v) { CurrentStep.CurStepParam1 = v; });
  ProjectionFilter3DGroupBox->OnClick = [this] { CurrentStep.CurStepParam2 = ProjectionFilter3DGroupBox->ItemIndex(); };
  connect(DispersionCurveSlowness, &QCheckBox::clicked, this,
          [this] { CurrentStep.CurStepParam5 = Checked(DispersionCurveSlowness); });
  connect(CommentMarker, &QCheckBox::clicked, this, [this] { CurrentStep.CurStepParam2 = Checked(CommentMarker); });
  for (QCheckBox* b : {LastTraceMarker, FirstTraceMarker})
    connect(b, &QCheckBox::clicked, this, [this] {
      // Recomputed from both boxes because one value holds the two ticks, in the code that
      // ApplyMarkerStep reads back.
      CurrentStep.CurStepValue3 = TraceMarkerCode(LastTraceMarker->isChecked(), FirstTraceMarker->isChecked());
    });
  connect(FixEndCoordinate, &QCheckBox::clicked, this,
          [this] { CurrentStep.CurStepValue4 = float(Checked(FixEndCoordinate)); });
  connect(KeepAllDistanceMarkers, &QCheckBox::clicked, this,
          [this] { CurrentStep.CurStepParam1 = Checked(KeepAllDistanceMarkers); });
  // A change stores its parameter and redraws the example trace at once. The flag is tested
  // because setting these boxes from code emits valueChanged too, and parameters 1, 3 and 4 mean
  // something else in other steps.
  const auto markerSpin = [this](QSpinBox* s, int k) {
    connect(s, &QSpinBox::valueChanged, this, [this, k](int v) {
      if (settingControls_) return;
      CurStepParam(k) = v;
      bool error = false;
      PlotEditExampleTrace(error);
    });
  };
  markerSpin(SkipTracesSpinEdit, 1);
  markerSpin(MarkerExtremaNr, 3);
  markerSpin(MarkerDiffScale, 4);
}
