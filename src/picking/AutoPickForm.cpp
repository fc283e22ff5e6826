/*
 * Keeps a modeless dialog and the shared record Picks.AutoPickParameters in step, and starts the
 * picking from that record. AutoPickEnableOrDisableOptions copies the record into the boxes, and
 * ReadAutoPickDialog copies the boxes back. Handlers that refill the boxes from edited settings
 * read them first, since a refill overwrites typed text that has not been read. The searches take
 * their settings from the record, so both start buttons run only after a reading without errors.
 * The free functions at the end work on the one global form, which is made on first show, survives
 * closing and goes away only in DestroyAutoPickDialog.
 */
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "picking/AutoPickForm.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "picking/AutoPick.h"
#include "picking/AutoPickEntry.h"
#include "picking/AutoPickServices.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/PickState.h"
#include "state/ProfileState.h"

// Null until the first show and again after DestroyAutoPickDialog, so each entry point tests it
// before use.
TAutoPickForm* AutoPickForm = nullptr;

namespace {

constexpr char kParameterFilter[] = "auto-pick parameters(*.api)|*.api";

QLineEdit* NumberEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QString General(float v) { return QString::fromStdString(FormatGeneral(v)); }

// One row of a panel: a label and its edit.
QLabel* Row(QGridLayout* grid, int row, const char* caption, QWidget* edit) {
  // The label is made without a parent; adding it to the grid hands it to the panel that carries
  // the grid, which then owns it.
  auto* label = new QLabel(caption);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  return label;
}

TAutoPickParameters& Record() { return Picks.AutoPickParameters; }

}  // namespace

// Builds three panels side by side, connects the handlers and only then fills the boxes. The order
// matters at the end: the record is cleared first, so the dialog opens on the cleared values, and
// a dialog made anew after DestroyAutoPickDialog discards the earlier parameters as well.
TAutoPickForm::TAutoPickForm(QWidget* parent) : QDialog(parent) {
  setObjectName("AutoPickForm");
  setWindowTitle("auto pick");
  auto* top = new QHBoxLayout(this);

  AutoPickPanel1 = new QFrame(this);
  AutoPickPanel1->setObjectName("AutoPickPanel1");
  auto* g1 = new QGridLayout(AutoPickPanel1);
  FirstTimeEdit = NumberEdit(AutoPickPanel1, "FirstTimeEdit");
  EndTimeEdit = NumberEdit(AutoPickPanel1, "EndTimeEdit");
  FirstDistanceEdit = NumberEdit(AutoPickPanel1, "FirstDistanceEdit");
  EndDistanceEdit = NumberEdit(AutoPickPanel1, "EndDistanceEdit");
  SlopeEdit = NumberEdit(AutoPickPanel1, "SlopeEdit");
  FirstTimeLabel = Row(g1, 0, "start time:", FirstTimeEdit);
  EndTimeLabel = Row(g1, 1, "end time:", EndTimeEdit);
  FirstDistanceLabel = Row(g1, 2, "start dist.: ", FirstDistanceEdit);
  EndDistanceLabel = Row(g1, 3, "end dist.: ", EndDistanceEdit);
  AutoPickTypeBox = new QComboBox(AutoPickPanel1);
  AutoPickTypeBox->setObjectName("AutoPickTypeBox");
  AutoPickTypeBox->addItems({"single objects", "first arrivals", "continuous reflector"});
  Row(g1, 4, "object type: ", AutoPickTypeBox);
  SlopeLabel = Row(g1, 5, "slope °: ", SlopeEdit);
  PolarityRadioGroup = new RadioGroup("Polarity", {"pos.", "neg."}, AutoPickPanel1);
  PolarityRadioGroup->setObjectName("PolarityRadioGroup");
  g1->addWidget(PolarityRadioGroup, 6, 0, 1, 2);
  CorrectBox = new QComboBox(AutoPickPanel1);
  CorrectBox->setObjectName("CorrectBox");
  CorrectBox->addItems({"no", "max.", "zero", "max/min.time", "max/dist.range"});
  Row(g1, 7, "correct:", CorrectBox);
  TotalDistanceCheckBox = new QCheckBox("total distance range", AutoPickPanel1);
  InterpolationCheckBox = new QCheckBox("interpolate", AutoPickPanel1);
  g1->addWidget(TotalDistanceCheckBox, 8, 0, 1, 2);
  g1->addWidget(InterpolationCheckBox, 9, 0, 1, 2);
  top->addWidget(AutoPickPanel1);

  AutoPickPanel2 = new QFrame(this);
  AutoPickPanel2->setObjectName("AutoPickPanel2");
  auto* g2 = new QGridLayout(AutoPickPanel2);
  AmpScaleEdit = NumberEdit(AutoPickPanel2, "AmpScaleEdit");
  AmpDiffScaleEdit = NumberEdit(AutoPickPanel2, "AmpDiffScaleEdit");
  XSizeEdit = NumberEdit(AutoPickPanel2, "XSizeEdit");
  YsizeEdit = NumberEdit(AutoPickPanel2, "YsizeEdit");
  XRestrictionEdit = NumberEdit(AutoPickPanel2, "XRestrictionEdit");
  XRestrictionEdit->setToolTip("enter the x-range after a detected pick where no pick detection will be done");
  AmpScaleLabel = Row(g2, 0, "amp.scale: ", AmpScaleEdit);
  AmpDiffScaleLabel = Row(g2, 1, "contrast scale", AmpDiffScaleEdit);
  XSizeLabel = Row(g2, 2, "xsize: ", XSizeEdit);
  YsizeLabel = Row(g2, 3, "ysize: ", YsizeEdit);
  XRestrictionLabel = Row(g2, 4, "xinterval:", XRestrictionEdit);
  DefaultValues = new QPushButton("default", AutoPickPanel2);
  ControlPreviousPick = new QCheckBox("control previous pick", AutoPickPanel2);
  ControlPhase = new QCheckBox("control phase", AutoPickPanel2);
  CheckForUpDownTendency = new QCheckBox("up down tendency", AutoPickPanel2);
  CheckForUpDownTendency->setChecked(true);
  UseOveralMaxValue = new QCheckBox("use overall max.value", AutoPickPanel2);
  UseOveralMaxValue->setToolTip("if activated the overall max. value will be used for the first pick discrimination");
  // Rows 0 to 4 hold the labelled edits, so the button and the four check boxes take rows 5 to 9
  // over both columns.
  int row = 5;
  for (QWidget* w : {static_cast<QWidget*>(DefaultValues), static_cast<QWidget*>(ControlPreviousPick),
                     static_cast<QWidget*>(ControlPhase), static_cast<QWidget*>(CheckForUpDownTendency),
                     static_cast<QWidget*>(UseOveralMaxValue)})
    g2->addWidget(w, row++, 0, 1, 2);
  top->addWidget(AutoPickPanel2);

  ControlPanel = new QFrame(this);
  ControlPanel->setObjectName("ControlPanel");
  auto* c = new QVBoxLayout(ControlPanel);
  StartButton = new QPushButton("start", ControlPanel);
  StartSeveralLinesButton = new QPushButton("batch start", ControlPanel);
  SaveButton = new QPushButton("save par.", ControlPanel);
  loadbutton = new QPushButton("load par.", ControlPanel);
  Closebutton = new QPushButton("close", ControlPanel);
  // Checkable, so that the two start buttons can be held down while their work runs; their
  // handlers set and release the state themselves.
  StartButton->setCheckable(true);
  StartSeveralLinesButton->setCheckable(true);
  for (QPushButton* b : {StartButton, StartSeveralLinesButton, SaveButton, loadbutton, Closebutton}) c->addWidget(b);
  top->addWidget(ControlPanel);

  connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
  connect(StartSeveralLinesButton, &QPushButton::clicked, this, [this] { StartSeveralLinesButtonClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(loadbutton, &QPushButton::clicked, this, [this] { loadbuttonClick(); });
  connect(Closebutton, &QPushButton::clicked, this, [this] { ClosebuttonClick(); });
  connect(DefaultValues, &QPushButton::clicked, this, [this] { DefaultValuesClick(); });
  // The signals activated and clicked come from the user only, not from setCurrentIndex or
  // setChecked, so filling the dialog does not start these handlers. textChanged of the slope box
  // also fires on setText, which is why writing_ exists.
  connect(AutoPickTypeBox, &QComboBox::activated, this, [this] { AutoPickTypeBoxChange(); });
  connect(SlopeEdit, &QLineEdit::textChanged, this, [this] { SlopeEditChange(); });
  connect(TotalDistanceCheckBox, &QCheckBox::clicked, this, [this] { TotalDistanceCheckBoxClick(); });
  connect(ControlPhase, &QCheckBox::clicked, this, [this] { ControlPhaseClick(); });

  // FormCreate
  ClearAutoPickParameters(Record());
  AutoPickEnableOrDisableOptions(0);
}

// Copies record to boxes. A caller that wants to keep typed text must call ReadAutoPickDialog
// before it, because the boxes are overwritten without being looked at.
void TAutoPickForm::AutoPickEnableOrDisableOptions(int InputOption) {
  const TAutoPickParameters& p = Record();
  // Keeps SlopeEditChange from parsing the formatted slope back into the record while the boxes
  // are being filled.
  writing_ = true;
  FirstTimeEdit->setText(General(p.AreaStartTime));
  EndTimeEdit->setText(General(p.AreaEndTime));
  FirstDistanceEdit->setText(General(p.AreaStartDistance));
  EndDistanceEdit->setText(General(p.AreaEndDistance));
  SlopeEdit->setText(General(p.AreaSlope));
  // With option 1 the other boxes are left alone, so a newly dragged area does not wipe out
  // settings the user has typed but that have not been read yet.
  if (InputOption != 1) {
    AmpScaleEdit->setText(General(p.AmpScale));
    AmpDiffScaleEdit->setText(General(p.ContrastScale));
    XSizeEdit->setText(General(p.XSize));
    YsizeEdit->setText(General(p.YSize));
    XRestrictionEdit->setText(General(p.XInterval));
    // Only -1 selects "neg."; another value, 0 for instance, shows as "pos." and is read back as
    // 1.
    PolarityRadioGroup->SetItemIndex(p.Polarity == -1 ? 1 : 0);
    // An index outside the list falls back to entry 0, for example a CorrectMode of 7 shows "no".
    // The next reading then stores that 0 in the record.
    CorrectBox->setCurrentIndex(p.CorrectMode >= 0 && p.CorrectMode <= 4 ? p.CorrectMode : 0);
    AutoPickTypeBox->setCurrentIndex(p.ObjectType >= 0 && p.ObjectType <= 2 ? p.ObjectType : 0);
    TotalDistanceCheckBox->setChecked(p.TotalRange);
    InterpolationCheckBox->setChecked(p.InterpolatePicks);
    ControlPreviousPick->setChecked(p.CheckPreviousPick);
    ControlPhase->setChecked(p.CheckPhase);
    CheckForUpDownTendency->setChecked(p.UpDownTendency);
    UseOveralMaxValue->setChecked(p.UseOverallMax);
    // setChecked does not emit clicked, so the distance boxes have to be enabled or disabled by a
    // direct call.
    TotalDistanceCheckBoxClick();
    Relabel();
  }
  writing_ = false;
}

// The same four edits serve all three object types with different meanings, so captions, tooltips
// and visibility follow the type box. XSizeEdit, for example, is a size for type 0, a time
// difference for type 1 and the start of the search for type 2. It reads the widgets and not the
// record, so they must be filled before the call.
void TAutoPickForm::Relabel() {
  const int type = AutoPickTypeBox->currentIndex();
  const bool objects = type == 0, first = type == 1, reflector = type == 2;
  AmpScaleLabel->setText(reflector ? "max. timediff" : "amp.scale: ");
  AmpDiffScaleLabel->setText(objects ? "contrast scale" : first ? "frequency scale" : "search size");
  XSizeLabel->setText(objects ? "xsize: " : first ? "max. timediff" : "start search");
  YsizeLabel->setText(objects ? "ysize: " : first ? "search size" : "search timerange");
  // For the reflector type each of the two size rows belongs to a check box and shows only while
  // that box is ticked; the other types show both rows.
  const bool xShown = !reflector || ControlPreviousPick->isChecked();
  const bool yShown = !reflector || ControlPhase->isChecked();
  XSizeLabel->setVisible(xShown);
  XSizeEdit->setVisible(xShown);
  YsizeLabel->setVisible(yShown);
  YsizeEdit->setVisible(yShown);
  XRestrictionLabel->setVisible(objects);
  XRestrictionEdit->setVisible(objects);
  CheckForUpDownTendency->setVisible(first || reflector);
  UseOveralMaxValue->setVisible(first);
  ControlPhase->setVisible(reflector);
  ControlPreviousPick->setVisible(false);
  AutoPickPanel2->setVisible(true);
  CorrectBox->setVisible(true);
  XSizeEdit->setToolTip(first ? "enter the max.timeshift between median value and actual pick value"
                              : "enter the expected size in x-direction of the objects");
  YsizeEdit->setToolTip(first ? "enter the search size for defining the median value"
                              : "enter the max. expected size in y-(time-)direction of the objects");
  AmpScaleEdit->setToolTip(reflector ? "" : "enter a scaling factor for determining the amplitude threshold");
  AmpDiffScaleEdit->setToolTip(objects ? "enter a scaling factor for determining the amplitude contrast threshold"
                                       : "");
}

// Copies boxes to record. Hidden and disabled edits are read too, so their texts must also be
// valid numbers.
bool TAutoPickForm::ReadAutoPickDialog() {
  TAutoPickParameters& p = Record();
  const struct {
    QLineEdit* edit;
    float* field;
  } boxes[] = {{FirstTimeEdit, &p.AreaStartTime},   {EndTimeEdit, &p.AreaEndTime},
               {FirstDistanceEdit, &p.AreaStartDistance}, {EndDistanceEdit, &p.AreaEndDistance},
               {SlopeEdit, &p.AreaSlope},           {AmpScaleEdit, &p.AmpScale},
               {AmpDiffScaleEdit, &p.ContrastScale}, {XSizeEdit, &p.XSize},
               {YsizeEdit, &p.YSize},               {XRestrictionEdit, &p.XInterval}};
  // The loop goes on after a bad box so that the remaining ones still reach the record. Only the
  // first failure gives a message, while ok stays false for the caller.
  bool ok = true;
  for (const auto& b : boxes) {
    try {
      TextToSingle(b.edit->text().toStdString(), *b.field);
    } catch (const ConversionError& e) {
      if (ok) ShowErrorAbort(e.what());
      ok = false;
    }
  }
  p.Polarity = PolarityRadioGroup->ItemIndex() == 1 ? -1 : 1;
  p.CorrectMode = CorrectBox->currentIndex();
  p.ObjectType = AutoPickTypeBox->currentIndex();
  p.TotalRange = TotalDistanceCheckBox->isChecked();
  p.InterpolatePicks = InterpolationCheckBox->isChecked();
  p.CheckPreviousPick = ControlPreviousPick->isChecked();
  p.CheckPhase = ControlPhase->isChecked();
  p.UpDownTendency = CheckForUpDownTendency->isChecked();
  p.UseOverallMax = UseOveralMaxValue->isChecked();
  return ok;
}

void TAutoPickForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  // Relabel hides rows according to the object type, so the size is fitted anew each time the
  // program shows the dialog.
  adjustSize();
}

// Reads the boxes first, so that edits made since the last reading outlive the closing, and then
// tells the owning window. The form is only hidden by this and not deleted, so AutoPickForm stays
// valid.
void TAutoPickForm::closeEvent(QCloseEvent* event) {
  ReadAutoPickDialog();
  CurrentAutoPickWindowServices().AutoPickDialogClosed();
  QDialog::closeEvent(event);
}

void TAutoPickForm::ClosebuttonClick() { close(); }

// Reads all boxes before changing the two scales, as the refill at the end would otherwise bring
// back old values for the other settings. Type 0 gets 1 and 3, type 1 gets 0.2 and 1; type 2 has
// no defaults here and keeps its values.
void TAutoPickForm::DefaultValuesClick() {
  ReadAutoPickDialog();
  TAutoPickParameters& p = Record();
  if (p.ObjectType == 0) {
    p.AmpScale = 1;
    p.ContrastScale = 3;
  } else if (p.ObjectType == 1) {
    p.AmpScale = 0.2f;
    p.ContrastScale = 1;
  }
  AutoPickEnableOrDisableOptions(0);
}

// Changes the type in the record and refills the dialog, which also brings the captions for the
// new type.
void TAutoPickForm::AutoPickTypeBoxChange() {
  if (AutoPickTypeBox->currentIndex() == 2 && Profile.NominalFrequency > 0) {
    float factor = 0;
    FrequencyToPeriodFactor(factor);
    // The search time range starts as one period of the nominal frequency: a factor of 1000 at a
    // frequency of 400 would give 2.5. The test for a frequency above 0 avoids a division by zero.
    Record().YSize = factor / Profile.NominalFrequency;
    // The value must also go into the box, because ReadAutoPickDialog below copies the box over
    // the record and would undo the assignment.
    YsizeEdit->setText(General(Record().YSize));
  }
  ReadAutoPickDialog();
  AutoPickEnableOrDisableOptions(0);
}

// Shows or hides the size row at once, without a full refill, so typed text in the other boxes is
// untouched.
void TAutoPickForm::ControlPhaseClick() {
  const bool on = ControlPhase->isChecked();
  YsizeEdit->setVisible(on);
  YsizeLabel->setVisible(on);
  // Proposes one period only where the record still holds 0, so a range set earlier is kept.
  // Choosing the reflector type, in contrast, sets it whenever a frequency is known.
  if (on && AutoPickTypeBox->currentIndex() == 2 && Profile.NominalFrequency > 0 && Record().YSize == 0) {
    float factor = 0;
    FrequencyToPeriodFactor(factor);
    Record().YSize = factor / Profile.NominalFrequency;
    YsizeEdit->setText(General(Record().YSize));
  }
}

// Passes the slope to the record at every keystroke, whereas the other number boxes wait for
// ReadAutoPickDialog.
void TAutoPickForm::SlopeEditChange() {
  if (writing_) return;
  try {
    TextToSingle(SlopeEdit->text().toStdString(), Record().AreaSlope);
  } catch (const ConversionError&) {
    // Half-typed; the reading before a start reports it.
  }
}

// With the total distance range ticked, the start and end distances are greyed out but keep their
// texts.
void TAutoPickForm::TotalDistanceCheckBoxClick() {
  const bool enabled = !TotalDistanceCheckBox->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(FirstDistanceLabel), static_cast<QWidget*>(FirstDistanceEdit),
                     static_cast<QWidget*>(EndDistanceLabel), static_cast<QWidget*>(EndDistanceEdit)})
    w->setEnabled(enabled);
}

// Runs the search on the current profile and returns when AutoPickPhase does. A box without a
// valid number skips the search, and the button is released in either case.
void TAutoPickForm::StartButtonClick() {
  StartButton->setChecked(true);
  if (ReadAutoPickDialog()) {
    AutoPickWindowServices& window = CurrentAutoPickWindowServices();
    // Stand in when the window has no images, as with the default services. Both are replaced
    // together, so the search never gets one view image paired with one scratch image.
    QImage scratch, scratchWork;
    QImage* image = window.ViewImage();
    QImage* work = window.ViewWorkImage();
    if (!image || !work) {
      image = &scratch;
      work = &scratchWork;
    }
    // Taken before the call, because the search is handed PickCount and the list to work on. A
    // count going from 10 to 14 raises PickListChanged; an equal count leaves the flag as it was,
    // so an earlier change is not forgotten.
    const int32_t before = Picks.PickCount;
    AutoPickPhase(0, Files.DataFileNames[1], Record(), *image, *work, 1, Picks.PickCount, Picks.PickList);
    if (Picks.PickCount != before) Picks.PickListChanged = true;
    window.RepaintView();
  }
  StartButton->setChecked(false);
}

// Runs the search over the chosen data files, all with the one record just read. Cancelling the
// file dialog only releases the button.
void TAutoPickForm::StartSeveralLinesButtonClick() {
  StartSeveralLinesButton->setChecked(true);
  if (ReadAutoPickDialog()) {
    FileDialogRequest request;
    request.InitialFolder = Dirs.ProjectDirectory + "/";
    request.Filter = "data files(*.??t)|*.??t";
    const FileDialogResult chosen = ChooseFilesToOpen(request);
    if (chosen.Accepted) RunAutoPickBatch(chosen.Files, Record());
  }
  StartSeveralLinesButton->setChecked(false);
}

void TAutoPickForm::SaveButtonClick() {
  ReadAutoPickDialog();
  FileDialogRequest request;
  request.Filter = kParameterFilter;
  request.DefaultExt = "api";
  const FileDialogResult chosen = ChooseFileToSave(request);
  if (chosen.Accepted && !chosen.Files.empty()) SaveAutoPickParameterFile(chosen.Files.front(), Record());
  // Shows the values as the record now holds them, in the standard number format, even after a
  // cancelled file dialog.
  AutoPickEnableOrDisableOptions(0);
}

// The boxes are not read first, since the loaded values replace them. After a cancel or a failed
// load they are left as they stand.
void TAutoPickForm::loadbuttonClick() {
  FileDialogRequest request;
  request.Filter = kParameterFilter;
  request.DefaultExt = "api";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  if (LoadAutoPickParameterFile(chosen.Files.front(), Record())) AutoPickEnableOrDisableOptions(0);
}

// ------------------------------------------------------------- entry points

bool AutoPickDialogAvailable() { return true; }

void ShowAutoPickDialog(bool Show) {
  if (!Show) {
    // The visibility test keeps closeEvent, with its reading and its notice to the window, from
    // running for a dialog that is already closed.
    if (AutoPickForm && AutoPickForm->isVisible()) AutoPickForm->close();
    return;
  }
  // Made without a parent, so no other widget deletes it; DestroyAutoPickDialog has to.
  if (!AutoPickForm) AutoPickForm = new TAutoPickForm();
  AutoPickForm->setModal(false);
  AutoPickForm->show();
  AutoPickForm->raise();
  AutoPickForm->activateWindow();
}

void RaiseAutoPickDialog() {
  if (!AutoPickForm || !AutoPickForm->isVisible()) return;
  AutoPickForm->raise();
  AutoPickForm->activateWindow();
}

// A closed dialog is refreshed as well, so the area is right when it is shown again; raise alone
// does not make it visible.
void AutoPickAreaChanged() {
  if (!AutoPickForm) return;
  AutoPickForm->AutoPickEnableOrDisableOptions(1);
  AutoPickForm->raise();
}

void AutoPickSlopeChanged() {
  if (AutoPickForm) AutoPickForm->SlopeEdit->setText(General(Record().AreaSlope));
}

// Deleting does not pass through closeEvent: the boxes are not read and the window is not told.
// The pointer must be reset so that the next show makes a new dialog.
void DestroyAutoPickDialog() {
  delete AutoPickForm;
  AutoPickForm = nullptr;
}
