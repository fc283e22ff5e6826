// The processing box of the scan window, its settings file and the
// dependencies between the window's controls.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/TextRoutines.h"
#include "platform/NumberEditTyping.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ScanSettingsState.h"
#include "volume3d/data/ScanRun.h"
#include "volume3d/data/ScanSettingsFile.h"
#include "volume3d/window/Vor3DKarnForm.h"

namespace {

// Builds one bare panel and hands its grid back through the reference, so the caller's grid
// pointer moves on to the new panel and whatever is added next lands there. Zero margins keep the
// left edges of the stacked panels aligned.
QWidget* panel(QWidget* owner, QGridLayout*& grid) {
  auto* w = new QWidget(owner);
  grid = new QGridLayout(w);
  grid->setContentsMargins(0, 0, 0, 0);
  return w;
}

// The caption goes into the given column and the edit into the one right of it. The default of 1
// keeps column 0 free for the check box that switches the step. Adding a widget to the grid also
// makes it a child of the panel that holds the grid, so it moves with that panel.
QLineEdit* edit(QWidget* owner, QGridLayout* grid, const char* caption, int row, int column = 1) {
  auto* e = new QLineEdit(owner);
  grid->addWidget(new QLabel(caption, owner), row, column);
  grid->addWidget(e, row, column + 1);
  return e;
}

// Each button's id is its position in the list, so checkedId() yields the index that ScanControls
// stores and setIndex restores. The buttons fill the columns from 1 on: three items take columns 1
// to 3. The checked argument must be a valid position, because the button found for it is used
// without a test.
QButtonGroup* radios(QWidget* owner, QGridLayout* grid, const QStringList& items, int checked, int row) {
  auto* group = new QButtonGroup(owner);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], owner);
    group->addButton(b, i);
    grid->addWidget(b, row, 1 + i);
  }
  group->button(checked)->setChecked(true);
  return group;
}

// An index without a button, such as an unknown one from stored settings, changes nothing and the
// present choice stays.
void setIndex(QButtonGroup* g, int32_t index) {
  if (QAbstractButton* b = g->button(index)) b->setChecked(true);
}

// Failures are swallowed without a message, so one half-typed edit does not stop the others from
// being taken. TakeBaselineValue is the strict counterpart that reports the text.
void takeSingle(QLineEdit* e, float& v) {
  try {
    TextToSingle(e->text().toStdString(), v);
  } catch (...) {
    // A text that is no number leaves the value as it was.
  }
}

// Same rule as takeSingle: on a failed conversion the exception ends here and nothing is shown.
void takeInteger(QLineEdit* e, int32_t& v) {
  try {
    TextToInteger(e->text().toStdString(), v);
  } catch (...) {
  }
}

}  // namespace

// Creates the nine panels of the box and their controls. The order of calls matters: g always
// points to the grid of the panel made last, so a panel's controls have to be created before the
// next call of panel. FormShow, ScanControls and the other methods use these widgets without null
// tests, so this must have run before them.
void TVor3DKarnForm::BuildProcessingBox(QVBoxLayout* column) {
  auto* group = new QGroupBox("processing", this);
  processingLayout_ = new QVBoxLayout(group);
  column->addWidget(group);
  column->addStretch();
  QGridLayout* g = nullptr;
  // The switch of a processing step sits in column 0, left of the step's own settings.
  auto box = [this](QGridLayout* grid, const char* caption, int row = 0) {
    auto* b = new QCheckBox(caption, this);
    grid->addWidget(b, row, 0);
    return b;
  };
  optionsPanel_ = panel(this, g);
  // Made by hand and not through edit, because the label has to stay reachable:
  // DistanceDimensionGroupBoxClick changes its unit.
  VelocityLabel = new QLabel("velocity [m/ns]:", this);
  VelocityEdit = new QLineEdit(this);
  g->addWidget(VelocityLabel, 0, 1);
  g->addWidget(VelocityEdit, 0, 2);
  FrequencyEdit = edit(this, g, "frequency [MHZ]", 1);
  InputScalingEdit = edit(this, g, "datavalue scaling:", 2);
  SubtractDCShift = box(g, "subtract-DC-shift", 3);
  CompressInScanDirection = box(g, "compress in scan direction", 4);
  CompressInScanDirectionEdit = edit(this, g, "factor", 4);
  CompressInTimeDirection = box(g, "compress in time direction", 5);
  CompressInTimeDirectionEdit = edit(this, g, "factor", 5);

  StaticPanel = panel(this, g);
  StaticCorrection = box(g, "static correction");
  StaticCorrectionGroup = radios(StaticPanel, g, {"read starttime", "automatic"}, 0, 0);
  UseMean = new QCheckBox("use mean", this);
  UseMean->setChecked(true);
  g->addWidget(UseMean, 0, 3);
  SpeedCorrectionDown = new QPushButton("v", this);
  SpeedCorrectionUp = new QPushButton("^", this);
  SpeedCorrectionDown->setToolTip("the last set pick is moved down by one sample increment");
  SpeedCorrectionUp->setToolTip("the last set pick is moved up by one sample increment");
  g->addWidget(SpeedCorrectionDown, 0, 4);
  g->addWidget(SpeedCorrectionUp, 0, 5);
  // Of the two arrows only the one that can act is visible. Static correction starts above dewow,
  // matching dewowAboveStatic_ = false, so at first it can only go down.
  SpeedCorrectionUp->hide();

  DewowPanel = panel(this, g);
  SubtractMeanDewow = box(g, "subtract-mean(dewow)");
  timeCutPanel_ = panel(this, g);
  TimeCut = box(g, "time cut");
  TimeCutEdit = edit(this, g, "max range [ns]:", 0);
  backgroundPanel_ = panel(this, g);
  BackgroundRemoval = box(g, "background removal");
  BackgroundGroup = radios(backgroundPanel_, g, {"all", "scanparts"}, 0, 0);
  bandPanel_ = panel(this, g);
  Bandpassbutterworth = box(g, "bandpassbutterworth");
  BandpassbutterworthEdit1 = edit(this, g, "lower cutoff [MHZ]", 0);
  BandpassbutterworthEdit2 = edit(this, g, "upper cutoff [MHZ]", 1);
  averagePanel_ = panel(this, g);
  SubtractingAverage = box(g, "subtracting average");
  SubAverageEdit1 = edit(this, g, "average traces", 0);

  MigrationPanel = panel(this, g);
  Migration = box(g, "migration");
  // Starts on index 1, "3D". The three choices use columns 1 to 3, which is why the arrows follow
  // in columns 4 and 5.
  MigrationRadioGroup = radios(MigrationPanel, g, {"2D", "3D", "Kirchhoff"}, 1, 0);
  SpeedPickDown = new QPushButton("v", this);
  SpeedPickUp = new QPushButton("^", this);
  SpeedPickDown->setToolTip("the last set pick is moved down by one sample increment");
  SpeedPickUp->setToolTip("the last set pick is moved up by one sample increment");
  g->addWidget(SpeedPickDown, 0, 4);
  g->addWidget(SpeedPickUp, 0, 5);
  SpeedPickUp->hide();

  GainPanel = panel(this, g);
  GainFunction = box(g, "gain function");
  GainFunctionEdit1 = edit(this, g, "start time", 0);
  GainFunctionEdit2 = edit(this, g, "linear gain [1/pulsewidth]", 1);
  GainDampingEdit = edit(this, g, "exp.damping [db/m]", 2);
  GainFunctionEdit4 = edit(this, g, "max. gain", 3);
  // Needs all nine panels to exist. This first call is also what puts them into the box's layout.
  StackPanels();

  connect(SpeedCorrectionDown, &QPushButton::clicked, this, [this] { SpeedCorrectionDownClick(); });
  connect(SpeedCorrectionUp, &QPushButton::clicked, this, [this] { SpeedCorrectionUpClick(); });
  connect(SpeedPickDown, &QPushButton::clicked, this, [this] { SpeedPickDownClick(); });
  connect(SpeedPickUp, &QPushButton::clicked, this, [this] { SpeedPickUpClick(); });
}

// Derives the whole order from the two flags. Only two pairs can swap, static with dewow and
// migration with gain; the panels between them keep their places. With dewowAboveStatic_ true and
// gainAboveMigration_ false the order is options, dewow, static, time cut, background, bandpass,
// average, migration, gain.
void TVor3DKarnForm::StackPanels() {
  QWidget* first = dewowAboveStatic_ ? DewowPanel : StaticPanel;
  QWidget* second = dewowAboveStatic_ ? StaticPanel : DewowPanel;
  QWidget* third = gainAboveMigration_ ? GainPanel : MigrationPanel;
  QWidget* fourth = gainAboveMigration_ ? MigrationPanel : GainPanel;
  for (QWidget* w : {optionsPanel_, first, second, timeCutPanel_, backgroundPanel_, bandPanel_, averagePanel_, third,
                     fourth}) {
    // Taking a panel out and appending it again moves it to the end, so after one pass over all
    // nine the layout has the order of the list. Removal neither hides nor deletes the panel, and
    // on the first call there is nothing to remove.
    processingLayout_->removeWidget(w);
    processingLayout_->addWidget(w);
  }
}

// Puts the static panel below dewow. The flag has to change before StackPanels, which reads it;
// the arrows are then exchanged so that only the way back is offered. ApplyScanControls calls this
// too, to restore a stored order.
void TVor3DKarnForm::SpeedCorrectionDownClick() {
  dewowAboveStatic_ = true;
  StackPanels();
  SpeedCorrectionDown->hide();
  SpeedCorrectionUp->show();
}

// The way back: static above dewow again, with the down arrow on offer.
void TVor3DKarnForm::SpeedCorrectionUpClick() {
  dewowAboveStatic_ = false;
  StackPanels();
  SpeedCorrectionUp->hide();
  SpeedCorrectionDown->show();
}

// The same exchange for the lower pair: migration goes below gain. ApplyScanControls uses it for a
// stored order as well.
void TVor3DKarnForm::SpeedPickDownClick() {
  gainAboveMigration_ = true;
  StackPanels();
  SpeedPickDown->hide();
  SpeedPickUp->show();
}

void TVor3DKarnForm::SpeedPickUpClick() {
  gainAboveMigration_ = false;
  StackPanels();
  SpeedPickUp->hide();
  SpeedPickDown->show();
}

// The numbers go into the shared Plot, Profile and ScanSettings states, not into TScanControls.
// Each edit must stay paired with the same variable as in ShowScanSettings, otherwise a value
// would change its place between closing and showing. The baseline edit is left out, since
// TakeBaselineValue takes it with its own check.
void TVor3DKarnForm::TakeScanDialogValues() {
  ScanSettingsState& s = ScanSettings;
  takeSingle(VelocityEdit, Plot.MediumVelocity);
  takeSingle(FrequencyEdit, Profile.NominalFrequency);
  takeSingle(GainDampingEdit, s.ScanGainDamping);
  takeSingle(GainFunctionEdit2, s.ScanGainLinear);
  takeSingle(GainFunctionEdit1, s.ScanGainStartTime);
  takeSingle(GainFunctionEdit4, s.ScanGainMax);
  takeSingle(BandpassbutterworthEdit1, s.ScanBandLowCutoff);
  takeSingle(BandpassbutterworthEdit2, s.ScanBandHighCutoff);
  takeSingle(TimeCutEdit, s.ScanTimeCutRange);
  takeSingle(LineIncrementEdit, Profile.LineIncrement);
  takeInteger(SubAverageEdit1, s.ScanAverageTraces);
  takeInteger(CompressInScanDirectionEdit, s.ScanCompressFactor);
  takeInteger(CompressInTimeDirectionEdit, s.TimeCompressFactor);
  takeSingle(InputScalingEdit, Profile.InputValueScaling);
}

// True means the import may go on, which includes the case where the baseline is not in use;
// baselineValue_ then keeps its last value.
bool TVor3DKarnForm::TakeBaselineValue() {
  // Only "read baseline" reads it: otherwise its text is no value of this run.
  if (!MalaReadBaselineValue->isEnabled() || !MalaReadBaseline->isChecked()) return true;
  const QString text = MalaReadBaselineValue->text();
  try {
    // If the conversion throws, the assignment does not happen and baselineValue_ keeps the
    // accepted number. With "12.5" in force and "12x" typed, the edit returns to "12.5", the value
    // stays 12.5 and the result is false.
    baselineValue_ = TextToFloatOrZero(text.toStdString());
  } catch (const ConversionError& e) {
    MalaReadBaselineValue->setText(baselineInForce_);
    ShowErrorOk(NamingEdit(e.what(), MalaReadBaselineValue));
    return false;
  }
  // Text and value change together, and only after a successful conversion, so the text put back
  // after an error always belongs to baselineValue_.
  baselineInForce_ = text;
  return true;
}

// Counterpart of TakeScanDialogValues with the same pairs of edit and variable; a new setting has
// to be added to both.
void TVor3DKarnForm::ShowScanSettings() {
  const ScanSettingsState& s = ScanSettings;
  auto real = [](QLineEdit* e, double v) { e->setText(QString::fromStdString(FormatGeneral(v, 7))); };
  auto integer = [](QLineEdit* e, int32_t v) { e->setText(QString::number(v)); };
  real(VelocityEdit, Plot.MediumVelocity);
  real(FrequencyEdit, Profile.NominalFrequency);
  real(GainDampingEdit, s.ScanGainDamping);
  real(GainFunctionEdit2, s.ScanGainLinear);
  real(GainFunctionEdit1, s.ScanGainStartTime);
  real(GainFunctionEdit4, s.ScanGainMax);
  real(BandpassbutterworthEdit1, s.ScanBandLowCutoff);
  real(BandpassbutterworthEdit2, s.ScanBandHighCutoff);
  real(TimeCutEdit, s.ScanTimeCutRange);
  real(LineIncrementEdit, Profile.LineIncrement);
  integer(SubAverageEdit1, s.ScanAverageTraces);
  integer(CompressInScanDirectionEdit, s.ScanCompressFactor);
  integer(CompressInTimeDirectionEdit, s.TimeCompressFactor);
  real(InputScalingEdit, Profile.InputValueScaling);
}

// A snapshot of the window. Radio groups are stored as button ids, while the working directory,
// the panel order and the baseline come from members and not from widgets.
TScanControls TVor3DKarnForm::ScanControls() const {
  TScanControls c;
  c.DataFormat = DataFormatRadioGroup->checkedId();
  c.AcquisitionType = DataAcquisitionType->checkedId();
  c.TracesX = TracesXScanEdit->value(), c.TracesY = TracesYScanEdit->value();
  c.NumberX = NumberXScanEdit->value(), c.NumberY = NumberYScanEdit->value();
  c.ProcessIndependently = ProcessXYIndependently->isChecked();
  c.AddByMaxAbs = AddXYScansByMaxAbs->isChecked();
  c.BuildEnvelope = BuildCScansEnvelope->isChecked();
  c.Dewow = SubtractMeanDewow->isChecked();
  c.StaticCorrection = StaticCorrection->isChecked();
  c.BackgroundRemoval = BackgroundRemoval->isChecked();
  c.Migration = Migration->isChecked();
  c.Gain = GainFunction->isChecked();
  c.BackgroundIndex = BackgroundGroup->checkedId();
  c.MigrationIndex = MigrationRadioGroup->checkedId();
  c.StaticIndex = StaticCorrectionGroup->checkedId();
  c.SubtractingAverage = SubtractingAverage->isChecked();
  c.Bandpass = Bandpassbutterworth->isChecked();
  c.SubtractDC = SubtractDCShift->isChecked();
  c.FlipX = FlipXScans->isChecked(), c.FlipY = FlipYScans->isChecked();
  c.DistanceDimension = DistanceDimensionGroupBox->checkedId();
  c.TimeCut = TimeCut->isChecked();
  c.CompressScan = CompressInScanDirection->isChecked();
  c.CompressTime = CompressInTimeDirection->isChecked();
  c.InterpolateToTraceIncrement = DifferentLineIncrement->isChecked();
  c.DoTraceInterpolation = Do3DTraceInterpolation->isChecked();
  c.WorkingDirectory = workingDirectory_;
  c.DewowAboveStatic = dewowAboveStatic_, c.GainAboveMigration = gainAboveMigration_;
  c.UseMean = UseMean->isChecked();
  c.FlipEverySecond = FlipEverySecondScan->isChecked();
  c.FlipMode = FlipEverySecondScanEdit->value();
  c.ReadBaseline = MalaReadBaseline->isChecked();
  // This is the number last accepted by TakeBaselineValue, not the text now in the edit, so a
  // command that imports has to call that method first.
  c.BaselineValue = baselineValue_;
  return c;
}

void TVor3DKarnForm::ApplyScanControls(const TScanControls& c) {
  setIndex(DataFormatRadioGroup, c.DataFormat);
  setIndex(DataAcquisitionType, c.AcquisitionType);
  // A spin box clamps a value outside its range, so the count shown can differ from the stored
  // one.
  TracesXScanEdit->setValue(c.TracesX), TracesYScanEdit->setValue(c.TracesY);
  NumberXScanEdit->setValue(c.NumberX), NumberYScanEdit->setValue(c.NumberY);
  ProcessXYIndependently->setChecked(c.ProcessIndependently);
  AddXYScansByMaxAbs->setChecked(c.AddByMaxAbs);
  BuildCScansEnvelope->setChecked(c.BuildEnvelope);
  SubtractMeanDewow->setChecked(c.Dewow);
  StaticCorrection->setChecked(c.StaticCorrection);
  BackgroundRemoval->setChecked(c.BackgroundRemoval);
  Migration->setChecked(c.Migration);
  GainFunction->setChecked(c.Gain);
  setIndex(BackgroundGroup, c.BackgroundIndex);
  setIndex(MigrationRadioGroup, c.MigrationIndex);
  setIndex(StaticCorrectionGroup, c.StaticIndex);
  SubtractingAverage->setChecked(c.SubtractingAverage);
  Bandpassbutterworth->setChecked(c.Bandpass);
  SubtractDCShift->setChecked(c.SubtractDC);
  FlipXScans->setChecked(c.FlipX), FlipYScans->setChecked(c.FlipY);
  setIndex(DistanceDimensionGroupBox, c.DistanceDimension);
  TimeCut->setChecked(c.TimeCut);
  CompressInScanDirection->setChecked(c.CompressScan);
  CompressInTimeDirection->setChecked(c.CompressTime);
  DifferentLineIncrement->setChecked(c.InterpolateToTraceIncrement);
  Do3DTraceInterpolation->setChecked(c.DoTraceInterpolation);
  workingDirectory_ = c.WorkingDirectory;
  // Going through the click handlers changes flag, panels and arrows together. Both flags start
  // out false, so only the step to the swapped order is needed here.
  if (c.DewowAboveStatic && !dewowAboveStatic_) SpeedCorrectionDownClick();
  if (c.GainAboveMigration && !gainAboveMigration_) SpeedPickDownClick();
  // Checking a radio button from code emits no clicked signal, so the unit in the velocity label
  // is brought into line by this call.
  DistanceDimensionGroupBoxClick();
}

// The order counts: defaults first, then the settings file, then the dependencies between the
// controls, and the edits last.
void TVor3DKarnForm::FormShow() {
  ScanSettingsState& s = ScanSettings;
  Plot.MediumVelocity = 0.1f;
  Profile.NominalFrequency = 1000;
  s.ScanGainDamping = 0, s.ScanGainLinear = 0, s.ScanGainStartTime = 0, s.ScanGainMax = 10000;
  s.ScanBandLowCutoff = 0, s.ScanBandHighCutoff = 4000, s.ScanTimeCutRange = 0;
  s.ScanAverageTraces = 0, s.ScanCompressFactor = 1, s.TimeCompressFactor = 1;
  // The structure starts from the window's present state, and it is applied only if the read
  // reports success; otherwise the controls stay as they were built.
  TScanControls c = ScanControls();
  if (ReadScanSettingsFile(c)) {
    ApplyScanControls(c);
    // Offered only until the settings have been read once.
    WorkingDirectoryBox->hide();
  }
  // Runs after the stored choices are in place, because what is enabled depends on the format and
  // acquisition type then selected.
  DataAcquisitionTypeClick();
  ShowScanSettings();
}

void TVor3DKarnForm::showEvent(QShowEvent* event) {
  // The defaults and the file are loaded once per window object, so hiding and showing it again
  // keeps what the user has entered. The flag is set before the call, so a further show event
  // during FormShow cannot start it again.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  QDialog::showEvent(event);
}

// QDialog brings accept, reject and closing the window through here, so the settings are written
// however the dialog ends. The edits are taken first, so that the shared states are up to date
// when the file is written.
void TVor3DKarnForm::done(int result) {
  TakeScanDialogValues();
  WriteScanSettingsFile(ScanControls());
  QDialog::done(result);
}

// Brings the controls into line with the chosen data format and acquisition type. Later lines
// deliberately override earlier ones, so their order is part of the rule.
void TVor3DKarnForm::DataAcquisitionTypeClick() {
  const int type = DataAcquisitionType->checkedId();
  const int format = DataFormatRadioGroup->checkedId();
  if (type == 2 && MalaReadBaseline->isChecked()) {
    ShowInformation("baseline correction not allowed for parallel x and y-scans");
    MalaReadBaseline->setChecked(false);
  }
  // Two combinations are refused: format 7 with type 3, which falls back to type 2, and format 8
  // with type 2, which falls back to type 0.
  if (format == 7 && type == 3) {
    ShowInformation("this acquisition type not allowed for Mala rd6 data");
    setIndex(DataAcquisitionType, 2);
    return;
  }
  if (format == 8 && type == 2) {
    ShowInformation("this acquisition type not allowed for IDS fixed array data");
    setIndex(DataAcquisitionType, 0);
    return;
  }
  const bool fmtFree = format != 7 && format != 8;
  // Formats 7 and 8 leave no count open to editing. For the others type 1 opens only the y counts,
  // type 2 both, and types 0 and 3 only the x counts.
  const bool xCounts = fmtFree && type != 1, yCounts = fmtFree && (type == 1 || type == 2);
  for (QSpinBox* s : {TracesXScanEdit, NumberXScanEdit}) s->setEnabled(xCounts);
  for (QSpinBox* s : {TracesYScanEdit, NumberYScanEdit}) s->setEnabled(yCounts);
  ProcessXYIndependently->setEnabled(type == 2 || type == 3);
  AddXYScansByMaxAbs->setEnabled(type == 2 || type == 3);
  BuildCScansEnvelope->setEnabled((type == 2 || type == 3) && ProcessXYIndependently->isChecked());
  // First of three steps for the line increment. Format 0 with type 2 switches it off here, but a
  // checked DifferentLineIncrement switches it on again below. Format 7 with type 2 is on here and
  // after the second step, and the last step switches it off, as it does for format 8.
  const bool incrementOn = !(type == 2 && fmtFree);
  LineIncrementLabel->setEnabled(incrementOn), LineIncrementEdit->setEnabled(incrementOn);
  // With a free format at least one pair of counts is open, so this holds only for formats 7 and
  // 8. Format 8 is taken out again below, which leaves the flips to format 7.
  FlipXScans->setEnabled(!xCounts && !yCounts), FlipYScans->setEnabled(!xCounts && !yCounts);
  if (format == 7) {
    // Format 7 forces this option on and locks it. Another format unlocks it but leaves the check
    // mark as it is.
    DifferentLineIncrement->setChecked(true);
    DifferentLineIncrement->setEnabled(false);
  } else {
    DifferentLineIncrement->setEnabled(true);
  }
  if (DifferentLineIncrement->isChecked()) LineIncrementLabel->setEnabled(true), LineIncrementEdit->setEnabled(true);
  if (!fmtFree) LineIncrementLabel->setEnabled(false), LineIncrementEdit->setEnabled(false);
  if (format == 8) FlipXScans->setEnabled(false), FlipYScans->setEnabled(false);
  if (FlipEverySecondScan->isChecked()) ProcessXYIndependently->setChecked(true);
  // Only format 0 has a baseline. Clearing the box makes ScanControls report it as off, and the
  // disabled edit lets TakeBaselineValue pass without reading the text.
  if (format != 0) MalaReadBaseline->setChecked(false);
  MalaReadBaseline->setEnabled(format == 0);
  MalaReadBaselineValue->setEnabled(format == 0);
}

// The same ban as in DataAcquisitionTypeClick, for the case where type 2 was chosen first and the
// box is checked afterwards. Both places are needed because the user may click in either order.
void TVor3DKarnForm::MalaReadBaselineClick() {
  if (DataAcquisitionType->checkedId() == 2 && MalaReadBaseline->isChecked()) {
    ShowInformation("baseline correction not allowed for parallel x and y-scans");
    MalaReadBaseline->setChecked(false);
  }
}

// Flipping every second scan requires independent processing. It works one way only: clearing the
// flip leaves ProcessXYIndependently checked.
void TVor3DKarnForm::FlipEverySecondScanClick() {
  if (FlipEverySecondScan->isChecked()) ProcessXYIndependently->setChecked(true);
}

// Id 1 selects feet, any other state metres. Only the caption changes; the number in the velocity
// edit is not converted.
void TVor3DKarnForm::DistanceDimensionGroupBoxClick() {
  VelocityLabel->setText(DistanceDimensionGroupBox->checkedId() == 1 ? "velocity [ft/ns]:" : "velocity [m/ns]:");
}
