// The step buttons and option controls of the 1D processing step dialog.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "platform/Prompter.h"
#include "processing/ExamplePreview.h"
#include "processing/OneDDialogLogic.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingStep.h"
#include "processing/WholeFileScans.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"
#include "platform/Text1252.h"

namespace {

using O = TStepOption;

int32_t Flag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// Sets a control from a stored parameter without running its handler.
struct Quiet {
  bool& flag;
  bool old;
  // Remembers the earlier state instead of assuming false, so an inner use that ends does not
  // switch the handlers back on for an outer one.
  explicit Quiet(bool& f) : flag(f), old(f) { flag = true; }
  ~Quiet() { flag = old; }
};

// Changes one bit and leaves the rest: setting bit 2 in 1 gives 5, and clearing it again gives 1.
void SetBit(int32_t& value, int bit, bool on) {
  if (on)
    value |= 1 << bit;
  else
    value &= ~(1 << bit);
}

}  // namespace

// Shows a step that comes with its parameters already in CurrentStep. A name that is not in the
// step table changes nothing, neither the buttons nor the step.
void TOneDProcessing::PresentStoredStep(const std::string& StepName) {
  const TOneDStep* step = FindOneDStep(StepName);
  if (!step) return;
  // Checked after the dialog's activation, which clears every button.
  for (auto& [name, button] : StepButton) button->setChecked(name == step->Name);
  // setChecked emits no clicked signal, so the selection is run by hand here.
  StepClick(*step, TStepSender::SequenceProcessing);
}

// Controls of the step set from its stored integer parameters.
void TOneDProcessing::SetStoredOptionControls(const TOneDStep& Step) {
  const CurrentStepState& st = CurrentStep;
  // Two guards work together: the flag stops the handlers that test it, and the blockers keep the
  // number fields from emitting at all. Check boxes have no blocker; setChecked does not emit
  // clicked, so a handler connected to that signal stays quiet.
  Quiet quiet(settingControls_);
  const QSignalBlocker blocks[] = {QSignalBlocker(BandpassfrequencyOrder), QSignalBlocker(DekoRuns),
                                   QSignalBlocker(TraceSpectrumResampling), QSignalBlocker(TaperWidthValue),
                                   QSignalBlocker(KirchhoffMigrationAdaptMaxAngleEdit),
                                   QSignalBlocker(PrestackMigrationAdaptMaxAngleEdit)};
  // The stored choice of RadioGroup1 among the step's own items.
  const auto radio1 = [&](int index) {
    // RadioGroup1 is shared by many steps, so this step's items go in before the index. Otherwise
    // the index would be clamped to the items of the step shown before.
    TRadioGroup1Face face;
    if (RadioGroup1FaceOf(Step.Name, face)) RadioGroup1->SetItems(face.Items);
    RadioGroup1->SetItemIndexQuietly(index);
  };
  // The counterpart of the switch in TakeOptions: each control reads the parameter that
  // TakeOptions fills from it, so a change in one needs the same change in the other. The place of
  // RadioGroup1's choice differs by step: CurStepParam3 for the cross-correlation, CurStepParam1
  // for the averaging steps, CurStepParam2 for FDMigration.
  switch (Step.Option) {
    case O::Bandpass:
      BandpassfrequencyOrder->setValue(st.CurStepParam2);
      BandpassfrequencyRadioGroup->SetItemIndexQuietly(st.CurStepParam1);
      break;
    case O::Crosscorrelation:
      radio1(st.CurStepParam3);
      CrosscorrelationKeepCorTrace->setChecked(st.CurStepParam1 == 1);
      CrosscorrelationWorkInFrequencyDomain->setChecked(st.CurStepParam2 == 1);
      break;
    case O::Resampling:
      ResamplingGroupBox->SetItemIndexQuietly(st.CurStepParam1);
      break;
    case O::DeconvolutionShaping:
      // The parameter counts from 1 and the items from 0: a stored 3 checks the third item, and a
      // stored 0 leaves none checked.
      DekoRadioGroup->SetItemIndexQuietly(st.CurStepParam1 - 1);
      DekoCheckBox1->setChecked(st.CurStepParam2 == 1);
      DekoCheckBox2->setChecked(st.CurStepParam3 == 1);
      DekoRuns->setValue(st.CurStepParam4);
      break;
    case O::SpectrumSpikes:
      SpectrumSpikesGroupBox->SetItemIndexQuietly(st.CurStepParam1);
      break;
    case O::TraceSpectrum:
    case O::PhaseSpectrum:
      TraceSpectrumResampling->setValue(st.CurStepParam1);
      break;
    case O::MovingSpectrum:
      MovSpectrumEachTrace->setChecked(st.CurStepParam1 == 1);
      break;
    case O::RandomNoise:
      RandomNoiseGroupBox->SetItemIndexQuietly(st.CurStepParam1);
      break;
    case O::SubtractingAverage:
    case O::BackgroundRemoval:
      radio1(st.CurStepParam1);
      TaperWidthValue->setValue(st.CurStepParam2);
      break;
    case O::DilationErosion:
      DilationErosionFilterSize->SetItemIndexQuietly(st.CurStepParam1);
      break;
    case O::KirchhoffMigration:
    case O::TopographyMigration:
      radio1(st.CurStepParam1);
      KirchhoffMigrationAdaptSummationWidth->setChecked(st.CurStepParam5 == 1);
      KirchhoffMigrationAdaptMaxAngleEdit->setValue(st.CurStepParam2);
      if (Step.Option == O::TopographyMigration) {
        TopographicMigrationGroupBox1->SetItemIndexQuietly(st.CurStepParam4);
        TopographicMigrationGroupBox2->SetItemIndexQuietly(st.CurStepParam6);
      }
      break;
    case O::Migration3D:
    case O::LineSpecification:
    case O::Semblance:
    case O::Semblance3D:
      radio1(st.CurStepParam1);
      if (Step.Option == O::Semblance || Step.Option == O::Semblance3D) {
        SemblanceBox1->SetItemIndexQuietly(st.CurStepParam2);
        SemblanceBox2->setChecked(st.CurStepParam4 == 1);
      }
      break;
    case O::FDMigration:
    case O::Kirchhoff3DVelocity:
      radio1(st.CurStepParam2);
      break;
    case O::Kirchhoff2DVelocity:
      radio1(st.CurStepParam2);
      MigrationDataType1->SetItemIndexQuietly(st.CurStepParam1);
      break;
    case O::TimeDepthConversion:
      radio1(st.CurStepParam2);
      TimeDepthConversionRadioBox->SetItemIndexQuietly(st.CurStepParam3);
      break;
    case O::FKMigration3D:
      radio1(st.CurStepParam1);
      Migration3DFKGroupBox->SetItemIndexQuietly(st.CurStepParam2);
      break;
    case O::PrestackMigration:
      PrestackMigrationTraveltimes->SetItemIndexQuietly(st.CurStepParam1);
      radio1(st.CurStepParam2);
      PrestackMigrationType->SetItemIndexQuietly(st.CurStepParam3);
      PrestackMigrationOffset->SetItemIndexQuietly(st.CurStepParam4);
      // Three check boxes share CurStepParam5 as bits 1, 2 and 4. A stored 5 ticks the Kirchhoff
      // and semblance boxes and leaves the smoothing box clear.
      PrestackMigrationKirchhoff->setChecked((st.CurStepParam5 & 1) != 0);
      PrestackMigrationSmooth->setChecked((st.CurStepParam5 & 2) != 0);
      PreStackMigrationSemblance->setChecked((st.CurStepParam5 & 4) != 0);
      PrestackMigrationAdaptSummationWidth->setChecked(st.CurStepParam6 == 1);
      PrestackMigrationAdaptMaxAngleEdit->setValue(st.CurStepParam7);
      PrestackMigrationTopography->SetItemIndexQuietly(st.CurStepParam8);
      break;
    case O::None:
    case O::Shaping:
      break;
  }
}

// The integer parameters a step takes from its option controls: those of
// every showing, and those of a user's choice only.
void TOneDProcessing::TakeOptions(const TOneDStep& Step, bool Stored) {
  CurrentStepState& st = CurrentStep;
  // The controls are set from the stored parameters first, because several cases below read them
  // back without asking for choice. In the other order those cases would overwrite the stored
  // parameters with what the previous step left in the controls.
  if (Stored) SetStoredOptionControls(Step);
  const bool choice = !Stored;
  switch (Step.Option) {
    case O::Bandpass: {
      st.CurStepParam1 = BandpassfrequencyRadioGroup->ItemIndex();
      // The order applies to types 2 and 3 alone; the field is locked for the others but its value
      // is still stored.
      BandpassfrequencyOrder->setEnabled(st.CurStepParam1 == 2 || st.CurStepParam1 == 3);
      st.CurStepParam2 = BandpassfrequencyOrder->value();
      break;
    }
    case O::Crosscorrelation:
      if (choice) {
        st.CurStepParam1 = Flag(CrosscorrelationKeepCorTrace);
        st.CurStepParam2 = Flag(CrosscorrelationWorkInFrequencyDomain);
        st.CurStepParam3 = RadioGroup1->ItemIndex();
      }
      break;
    case O::Resampling:
      st.CurStepParam1 = ResamplingGroupBox->ItemIndex();
      break;
    case O::DeconvolutionShaping:
      st.CurStepParam1 = DekoRadioGroup->ItemIndex() + 1;
      st.CurStepParam2 = Flag(DekoCheckBox1);
      st.CurStepParam3 = Flag(DekoCheckBox2);
      st.CurStepParam4 = DekoRuns->value();
      break;
    case O::SpectrumSpikes:
      // The calculation type shown is the one the step runs with.
      if (choice) st.CurStepParam1 = SpectrumSpikesGroupBox->ItemIndex();
      break;
    case O::TraceSpectrum:
      if (choice) st.CurStepParam1 = TraceSpectrumResampling->value();
      break;
    case O::PhaseSpectrum:
      st.CurStepParam1 = TraceSpectrumResampling->value();
      break;
    case O::MovingSpectrum:
      if (choice) st.CurStepParam1 = Flag(MovSpectrumEachTrace);
      break;
    case O::RandomNoise:
      st.CurStepParam1 = RandomNoiseGroupBox->ItemIndex();
      break;
    case O::SubtractingAverage:
    case O::BackgroundRemoval:
      if (choice) {
        st.CurStepParam1 = RadioGroup1->ItemIndex();
        st.CurStepParam2 = TaperWidthValue->value();
      }
      break;
    case O::DilationErosion:
      if (choice) st.CurStepParam1 = DilationErosionFilterSize->ItemIndex();
      break;
    case O::KirchhoffMigration:
    case O::TopographyMigration:
      if (choice) {
        st.CurStepParam1 = RadioGroup1->ItemIndex();
        st.CurStepParam5 = Flag(KirchhoffMigrationAdaptSummationWidth);
        st.CurStepParam2 = KirchhoffMigrationAdaptMaxAngleEdit->value();
        if (Step.Option == O::TopographyMigration) {
          // No control of this step supplies CurStepParam3. The parameters are shared by all
          // steps, so it is cleared to drop what an earlier step left in it.
          st.CurStepParam3 = 0;
          st.CurStepParam4 = TopographicMigrationGroupBox1->ItemIndex();
          st.CurStepParam6 = TopographicMigrationGroupBox2->ItemIndex();
        }
      }
      // Done for a stored step too, whose check box was set just above, so that the angle field
      // matches it in both cases.
      KirchhoffMigrationAdaptMaxAngleEdit->setEnabled(KirchhoffMigrationAdaptSummationWidth->isChecked());
      KirchhoffMigrationAdaptMaxAngleLabel->setEnabled(KirchhoffMigrationAdaptSummationWidth->isChecked());
      if (Step.Option == O::TopographyMigration)
        TopographicMigrationGroupBox2->setEnabled(st.CurStepParam4 == 0 || st.CurStepParam4 == 1);
      break;
    case O::Migration3D:
    case O::LineSpecification:
      if (choice) st.CurStepParam1 = RadioGroup1->ItemIndex();
      break;
    case O::FDMigration:
    case O::Kirchhoff3DVelocity:
      if (choice) {
        // Cleared because neither step has a control for it here, and an earlier step may have
        // left a value.
        st.CurStepParam1 = 0;
        st.CurStepParam2 = RadioGroup1->ItemIndex();
      }
      break;
    case O::Kirchhoff2DVelocity:
      if (choice) {
        st.CurStepParam1 = MigrationDataType1->ItemIndex();
        st.CurStepParam2 = RadioGroup1->ItemIndex();
      }
      break;
    case O::TimeDepthConversion:
      if (choice) {
        st.CurStepParam3 = TimeDepthConversionRadioBox->ItemIndex();
        st.CurStepParam2 = RadioGroup1->ItemIndex();
      }
      break;
    case O::FKMigration3D:
      st.CurStepParam1 = RadioGroup1->ItemIndex();
      st.CurStepParam2 = Migration3DFKGroupBox->ItemIndex();
      break;
    case O::Semblance:
    case O::Semblance3D:
      if (choice) {
        st.CurStepParam1 = RadioGroup1->ItemIndex();
        st.CurStepParam2 = SemblanceBox1->ItemIndex();
        // Both semblance steps share the same controls; this parameter tells the 3D one from the
        // other.
        st.CurStepParam3 = Step.Option == O::Semblance3D ? 1 : 0;
        st.CurStepParam4 = Flag(SemblanceBox2);
      }
      break;
    case O::PrestackMigration:
      PrestackMigrationBox->raise();
      if (choice) {
        st.CurStepParam1 = PrestackMigrationTraveltimes->ItemIndex();
        st.CurStepParam2 = RadioGroup1->ItemIndex();
        st.CurStepParam3 = PrestackMigrationType->ItemIndex();
        st.CurStepParam4 = PrestackMigrationOffset->ItemIndex();
        SetBit(st.CurStepParam5, 0, PrestackMigrationKirchhoff->isChecked());
        SetBit(st.CurStepParam5, 1, PrestackMigrationSmooth->isChecked());
        SetBit(st.CurStepParam5, 2, PreStackMigrationSemblance->isChecked());
        st.CurStepParam6 = Flag(PrestackMigrationAdaptSummationWidth);
        st.CurStepParam7 = PrestackMigrationAdaptMaxAngleEdit->value();
        // This step keeps an option in CurStepParam8, the field ResetStepValuesForChoice clears,
        // so the reset has to come before this point.
        st.CurStepParam8 = PrestackMigrationTopography->ItemIndex();
      }
      PrestackMigrationAdaptMaxAngleEdit->setEnabled(PrestackMigrationAdaptSummationWidth->isChecked());
      PrestackMigrationAdaptMaxAngleLabel->setEnabled(PrestackMigrationAdaptSummationWidth->isChecked());
      // Also applied to a stored step: with travel time item 2 or 3 its stored type is replaced by
      // 0.
      SetPrestackTypeEnabled();
      break;
    case O::None:
    case O::Shaping:
      break;
  }
}

void TOneDProcessing::SetRowTexts(const TOneDStep& Step) {
  // A copy, so that the replacements for the band-pass leave the step table unchanged.
  std::array<TRowText, 5> rows = Step.Rows;
  // The Butterworth types of the frequency band-pass use two corners.
  if (Step.Option == O::Bandpass && CurrentStep.CurStepParam1 >= 2) {
    // Set with empty texts, so that rows 1 and 4 lose their captions; a row that is not Set would
    // keep the text of the step shown before.
    rows[1] = rows[4] = TRowText{true, "", ""};
    rows[2] = TRowText{true, "lower cutoff", "enter the lower cutoff frequency in {F}{C}"};
    rows[3] = TRowText{true, "upper cutoff", "enter the upper cutoff frequency in {F}{C}"};
  }
  for (int r = 1; r <= 4; ++r) {
    // A row without texts of its own is skipped and keeps its present caption and hint.
    if (!rows[size_t(r)].Set) continue;
    FilterLabel[size_t(r)]->setText(QString::fromStdString(ExpandStepText(rows[size_t(r)].Label)));
    FilterEdit[size_t(r)]->setToolTip(QString::fromStdString(ExpandStepText(rows[size_t(r)].Hint)));
  }
}

void TOneDProcessing::ApplyImageChanges(const TOneDStep& Step) {
  const auto apply = [](TImageChange change, std::initializer_list<QWidget*> widgets) {
    // Leave keeps the visibility an earlier step gave the widgets, so the look of the dialog can
    // depend on the order in which steps were chosen.
    if (change == TImageChange::Leave) return;
    for (QWidget* w : widgets) w->setVisible(change == TImageChange::Show);
  };
  apply(Step.Filtered, {Image[2], Label2});
  apply(Step.FilteredSpectrum, {Image[4], Label4});
  apply(Step.Reference, {Image[5], FilterTraceLabel});
  // Comes last, so the label is hidden even when the reference image was just shown together with
  // it.
  if (Step.HideReferenceLabelOnly) FilterTraceLabel->hide();
}

// Loads the wavelets of "shaping"; false when the trace and the desired
// wavelet together pass the trace limit (the step is not chosen).
bool TOneDProcessing::PrepareShaping() {
  OneDProcessingState& d = OneDDialog;
  Image6->show();
  Label6->show();
  // The second argument selects the kind: the desired wavelet goes to image 6 and the input
  // wavelet to image 5.
  LoadExternalTraceInto(6, false);
  LoadExternalTraceInto(5, true);
  // Added in 64 bits, so that a long trace cannot overflow the sum. A total equal to kMaxSamples
  // is already refused.
  if (int64_t(d.ExternalTraceLength[1]) + Profile.NumberOfSamples >= kMaxSamples) {
    ShowErrorOk("max. number of " + std::to_string(kMaxSamples) + " reached - please reduce sample number");
    // StepClick stops on false before it writes the step's name, so the earlier step remains
    // current and this button must not look chosen.
    if (QRadioButton* b = Button("shaping")) b->setChecked(false);
    return false;
  }
  d.ShapingFilterLength = d.ExternalTraceLength[1];
  return true;
}

// Makes Step the current step and brings the dialog in line with it. The values are built in
// layers: they are reset or kept, then a fresh choice gets the step's Defaults, and finally the
// Always values replace what is there, even for a stored step. Options are taken between the reset
// and the defaults, and captions, images and the plot come last because they depend on the
// finished parameters. Sender decides how much of the earlier values survives.
void TOneDProcessing::StepClick(const TOneDStep& Step, TStepSender Sender) {
  CurrentStepState& st = CurrentStep;
  OneDProcessingState& d = OneDDialog;
  // Both conditions are needed: a step from the sequence without a StoredVariant is handled like a
  // user's choice and takes its parameters from the controls.
  const bool stored = Sender == TStepSender::SequenceProcessing && Step.StoredVariant;
  // A change of its own option shows the step again without clearing values.
  const bool fkAgain = Step.Option == O::FKMigration3D && st.CurStepName == Step.Name;
  if (fkAgain) d.ResetStepValuesOnSelect = false;
  st.CurStepTaperEdges = false;

  if (Step.ExternalTraces > 0) {
    // assign sets the length and zeroes the samples. It has to come before PrepareShaping, whose
    // freshly loaded wavelets it would otherwise wipe out.
    for (int e = 1; e <= Step.ExternalTraces; ++e) d.ExternalTrace[size_t(e)].assign(kExternalTraceLength, 0.0);
    // Cleared traces hold no samples until the next load.
    for (int e = 1; e <= std::min(Step.ExternalTraces, 2); ++e) d.ExternalTraceLength[size_t(e)] = 0;
  }
  if (Step.Option == O::Shaping && !PrepareShaping()) return;
  // The name is cut to the field's capacity, while tests such as the one for fkAgain compare whole
  // names, so names in the step table have to fit.
  st.CurStepName = Utf8Left(Step.Name, kStr20Capacity);

  // A new type of the frequency band-pass keeps the corners entered.
  const bool keepValues = stored || (Step.Option == O::Bandpass && Sender == TStepSender::Option);
  // Read after a repeated 3D-fk selection may have cleared the flag, and kept in a local because
  // the flag is set again at the end.
  const bool resetting = d.ResetStepValuesOnSelect;
  // Cleared before the options are taken: what the controls show is what runs.
  if (!keepValues) ResetStepValues();
  TakeOptions(Step, stored);
  // Worked out from the options just taken: a frequency band-pass of type 2 gives rows 2 and 3,
  // one of type 1 all four.
  const std::array<bool, 5> rows = StepRows(Step);
  if (keepValues) {
    SelectStoredStepValues(rows);
  } else {
    SelectStepValues(rows);
    for (int r = 1; r <= 4; ++r) {
      float value = 0;
      // A row without a default returns false and keeps the value that SelectStepValues left.
      if (DefaultValueOf(Step.Defaults[size_t(r)], value)) CurStepValue(r) = value;
    }
    // Applies when the step is newly chosen with resetting on. After a change of its own option
    // resetting is false, and the values entered are not replaced here.
    if (Step.Option == O::FKMigration3D && resetting) {
      st.CurStepValue1 = 1;
      DefaultValueOf({TDefault::MediumVelocity, 0}, st.CurStepValue2);
    }
  }
  for (int r = 1; r <= 4; ++r) {
    // Runs for stored steps as well, so these values win over stored ones. The largest amplitude
    // needs a scan of the first data file and is handled apart; when the scan fails, the value
    // stays as it is.
    const TDefaultValue& always = Step.Always[size_t(r)];
    float value = 0;
    if (always.Kind == TDefault::MaxAbsOfFile) {
      if (MaxAbsAmplitudeOfFile(Files.DataFileNames[1], value)) CurStepValue(r) = value;
    } else if (DefaultValueOf(always, value)) {
      CurStepValue(r) = value;
    }
  }
  // Set on every selection of this step, whether or not its option uses row 4.
  if (Step.Option == O::FKMigration3D) DefaultValueOf({TDefault::NominalFrequency, 0}, st.CurStepValue4);

  SetRowTexts(Step);
  ShowParameterHints();
  ApplyImageChanges(Step);
  // Placed after the defaults, because the time is computed from CurStepValue1 and CurStepValue2.
  if (Step.Option == O::KirchhoffMigration && Step.Name == "diffraction stack") ShowMaxAngleTravelTime();
  PlotExample();
  // The third deconvolution type works with an external trace. This follows ApplyImageChanges, so
  // image 5 ends up visible even if the step table hides it.
  if (Step.Option == O::DeconvolutionShaping && st.CurStepParam1 == 3) {
    Image[5]->show();
    FilterTraceLabel->show();
    LoadExternalTraceInto(5, false);
  }
  if (Step.Option == O::MovingSpectrum) ShowCurrentStep();
  // Left true whatever it was before, so the next step chosen starts from cleared values.
  if (Step.Option == O::FKMigration3D) d.ResetStepValuesOnSelect = true;
}

// ------------------------------------------------------------ option handlers

void TOneDProcessing::BandpassfrequencyRadioGroupClick() {
  if (settingControls_) return;
  CurrentStep.CurStepParam1 = BandpassfrequencyRadioGroup->ItemIndex();
  // The type decides which rows are used, so the whole step is presented again; the Option sender
  // makes StepClick keep the corner frequencies. Nothing is presented while another step is
  // selected.
  if (IsSelected("bandpassfrequency")) StepClick(*FindOneDStep("bandpassfrequency"), TStepSender::Option);
}

void TOneDProcessing::BandpassfrequencyOrderChange() {
  if (settingControls_) return;
  CurrentStep.CurStepParam2 = BandpassfrequencyOrder->value();
  // The order changes neither rows nor captions, so a new plot is enough, and that only when
  // changes are applied at once.
  if (ApplyFilterParameterChange->isChecked()) PlotExample();
}

void TOneDProcessing::DekoRadioGroupClick() {
  if (settingControls_) return;
  CurrentStep.CurStepParam1 = DekoRadioGroup->ItemIndex() + 1;
  // The step is not presented again here, so the external trace is shown and loaded directly, as
  // StepClick does for the same type.
  if (CurrentStep.CurStepParam1 == 3) {
    Image[5]->show();
    FilterTraceLabel->show();
    LoadExternalTraceInto(5, false);
  }
}

// Stores the choice without plotting; the preview shows the earlier setting until the next plot.
void TOneDProcessing::DekoCheckBox1Click() { CurrentStep.CurStepParam2 = Flag(DekoCheckBox1); }
void TOneDProcessing::DekoCheckBox2Click() { CurrentStep.CurStepParam3 = Flag(DekoCheckBox2); }

void TOneDProcessing::DekoRunsChange() {
  if (!settingControls_) CurrentStep.CurStepParam4 = DekoRuns->value();
}

void TOneDProcessing::RandomNoiseGroupBoxClick() {
  if (!settingControls_) CurrentStep.CurStepParam1 = RandomNoiseGroupBox->ItemIndex();
}

void TOneDProcessing::Migration3DFKGroupBoxClick() {
  if (settingControls_) return;
  CurrentStep.CurStepParam2 = Migration3DFKGroupBox->ItemIndex();
  // Unlike for the band-pass, the Option sender does not keep the values by itself. StepClick
  // recognises the repeat by the step's name and switches the reset off for it.
  if (IsSelected("3D-fk migration")) StepClick(*FindOneDStep("3D-fk migration"), TStepSender::Option);
}

void TOneDProcessing::SemblanceBox1Click() {
  if (!settingControls_) CurrentStep.CurStepParam2 = SemblanceBox1->ItemIndex();
}

void TOneDProcessing::SemblanceBox2Click() { CurrentStep.CurStepParam4 = Flag(SemblanceBox2); }

void TOneDProcessing::ResamplingGroupBoxClick() {
  if (settingControls_) return;
  CurrentStep.CurStepParam1 = ResamplingGroupBox->ItemIndex();
  // Switching to the frequency range can make the entered interval unsuitable; the controls are
  // refreshed only when it was changed.
  if (SnapFrequencyResampling()) ShowCurrentStep();
}

void TOneDProcessing::LoadShapingWaveletsClick() {
  // This step needs one external trace in image 5; otherwise both wavelets are loaded, as in
  // PrepareShaping.
  if (IsSelected("background removal")) {
    LoadExternalTraceInto(5, false);
    return;
  }
  LoadExternalTraceInto(6, false);
  LoadExternalTraceInto(5, true);
}

void TOneDProcessing::CrosscorrelationKeepCorTraceClick() {
  CurrentStep.CurStepParam1 = Flag(CrosscorrelationKeepCorTrace);
}

void TOneDProcessing::CrosscorrelationWorkInFrequencyDomainClick() {
  CurrentStep.CurStepParam2 = Flag(CrosscorrelationWorkInFrequencyDomain);
  // Unlike the box for keeping the correlation trace, this one plots again when changes are
  // applied at once.
  if (ApplyFilterParameterChange->isChecked()) PlotExample();
}

void TOneDProcessing::MovSpectrumEachTraceClick() { CurrentStep.CurStepParam1 = Flag(MovSpectrumEachTrace); }

void TOneDProcessing::DilationErosionFilterSizeClick() {
  if (!settingControls_) CurrentStep.CurStepParam1 = DilationErosionFilterSize->ItemIndex();
}

void TOneDProcessing::MigrationDataType1Click() {
  if (!settingControls_) CurrentStep.CurStepParam1 = MigrationDataType1->ItemIndex();
}

void TOneDProcessing::TopographicMigrationGroupBox1Click() {
  if (settingControls_) return;
  const int item = TopographicMigrationGroupBox1->ItemIndex();
  CurrentStep.CurStepParam4 = item;
  // The same rule as in TakeOptions, which applies it when the step is presented; the two have to
  // agree.
  TopographicMigrationGroupBox2->setEnabled(item == 0 || item == 1);
}

void TOneDProcessing::TopographicMigrationGroupBox2Click() {
  if (!settingControls_) CurrentStep.CurStepParam6 = TopographicMigrationGroupBox2->ItemIndex();
}

void TOneDProcessing::TraceSpectrumResamplingChange() {
  if (!settingControls_) CurrentStep.CurStepParam1 = TraceSpectrumResampling->value();
}

void TOneDProcessing::SpectrumSpikesGroupBoxClick() {
  if (!settingControls_) CurrentStep.CurStepParam1 = SpectrumSpikesGroupBox->ItemIndex();
}

void TOneDProcessing::TimeDepthConversionRadioBoxClick() {
  if (settingControls_) return;
  CurrentStep.CurStepParam3 = TimeDepthConversionRadioBox->ItemIndex();
  // Item 1 uses row 3 alone and the others rows 1 and 2, so the old values do not carry over. The
  // step is therefore presented as a fresh choice and not as an option change.
  if (IsSelected("timedepth conversion")) StepClick(*FindOneDStep("timedepth conversion"), TStepSender::User);
}

// Travel time items 2 and 3 allow only type 0, so the type is set to it and locked. Going back to
// another item unlocks the type but does not bring the earlier choice back.
void TOneDProcessing::SetPrestackTypeEnabled() {
  const int times = PrestackMigrationTraveltimes->ItemIndex();
  const bool curved = times == 2 || times == 3;
  if (curved) {
    PrestackMigrationType->SetItemIndexQuietly(0);
    // Written by hand, because the quiet setting above runs no handler that would store it.
    CurrentStep.CurStepParam3 = 0;
  }
  PrestackMigrationType->setEnabled(!curved);
}

void TOneDProcessing::PrestackMigrationTraveltimesClick() {
  if (settingControls_) return;
  CurrentStep.CurStepParam1 = PrestackMigrationTraveltimes->ItemIndex();
  SetPrestackTypeEnabled();
}

void TOneDProcessing::PrestackMigrationTypeClick() {
  if (!settingControls_) CurrentStep.CurStepParam3 = PrestackMigrationType->ItemIndex();
}

void TOneDProcessing::PrestackMigrationOffsetClick() {
  if (!settingControls_) CurrentStep.CurStepParam4 = PrestackMigrationOffset->ItemIndex();
}

void TOneDProcessing::PrestackMigrationKirchhoffClick() {
  // Touches its own bit alone, so the other two boxes keep theirs: with 6 stored, ticking this one
  // gives 7 and clearing it gives 6 again.
  SetBit(CurrentStep.CurStepParam5, 0, PrestackMigrationKirchhoff->isChecked());
}

void TOneDProcessing::PrestackMigrationSmoothClick() {
  SetBit(CurrentStep.CurStepParam5, 1, PrestackMigrationSmooth->isChecked());
}

void TOneDProcessing::PreStackMigrationSemblanceClick() {
  SetBit(CurrentStep.CurStepParam5, 2, PreStackMigrationSemblance->isChecked());
}

void TOneDProcessing::PrestackMigrationAdaptSummationWidthClick() {
  const bool adapt = PrestackMigrationAdaptSummationWidth->isChecked();
  CurrentStep.CurStepParam6 = adapt ? 1 : 0;
  // The angle matters only with an adapted width, so field and label follow the box, as they do in
  // TakeOptions.
  PrestackMigrationAdaptMaxAngleEdit->setEnabled(adapt);
  PrestackMigrationAdaptMaxAngleLabel->setEnabled(adapt);
}

void TOneDProcessing::PrestackMigrationAdaptMaxAngleEditChange() {
  // The angle of this step lives in CurStepParam7, that of the Kirchhoff steps in CurStepParam2.
  if (!settingControls_) CurrentStep.CurStepParam7 = PrestackMigrationAdaptMaxAngleEdit->value();
}

void TOneDProcessing::PrestackMigrationTopographyClick() {
  // ApplyDistanceRange writes the same field for its all-traces choice, so CurStepParam8 has to be
  // read according to the step that is current.
  if (!settingControls_) CurrentStep.CurStepParam8 = PrestackMigrationTopography->ItemIndex();
}
