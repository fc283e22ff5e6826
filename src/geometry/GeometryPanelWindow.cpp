/*
 * Builds the geometry and processing panel as a Qt dialog and passes values between its widgets
 * and a GeometryPanelModel. Two binding tables tie widget names to model fields, so that
 * TakeControls and ShowModel can copy check boxes and edits in loops. A command goes through Run,
 * which reads the widgets into the model, executes the command, handles a refused number and shows
 * the model again. The model is overwritten from the widgets at the start of Run, so whatever
 * changes the model elsewhere has to be shown before the next command. Showing the dialog, and an
 * "apply" that leaves it open, activates the panel anew through FormActivate.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/GeometryPanelWindow.h"
#include "core/TextRoutines.h"
#include "display/PlotOptionsService.h"
#include "geometry/FileHeaderWindow.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "platform/NumberEditTyping.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/WindowFit.h"
#include "state/MessageSettings.h"
#include "state/ProjectHeaderState.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Ties a check box, by its key in Boxes, to the model field that holds its state. The pointer to
// member lets one loop serve different fields.
struct BoxBinding {
  const char* name;
  bool GeometryPanelModel::*value;
};
struct EditBinding {
  const char* name;
  std::string GeometryPanelModel::*value;
};

// TakeControls and ShowModel look up every name here with Boxes[name] and use the result
// unchecked. A name for which the constructor makes no check box would insert a null pointer into
// the map and be dereferenced.
const BoxBinding kBoxes[] = {
    {"SubtractDCShift", &GeometryPanelModel::SubtractDCShift},
    {"StackTraces", &GeometryPanelModel::StackTraces},
    {"StaticCorrection", &GeometryPanelModel::StaticCorrection},
    {"StaticCorrectionUseMean", &GeometryPanelModel::StaticCorrectionUseMean},
    {"SubtractMean", &GeometryPanelModel::SubtractMean},
    {"TimeCut", &GeometryPanelModel::TimeCut},
    {"Compress", &GeometryPanelModel::Compress},
    {"GainFunction", &GeometryPanelModel::GainFunction},
    {"Bandpassbutterworth", &GeometryPanelModel::Bandpassbutterworth},
    {"BackgroundRemoval", &GeometryPanelModel::BackgroundRemoval},
    {"RunAverage", &GeometryPanelModel::RunAverage},
    {"SubAverage", &GeometryPanelModel::SubAverage},
    {"FKMigration", &GeometryPanelModel::FKMigration},
    {"CorrectTopography", &GeometryPanelModel::CorrectTopography},
    {"XFlipProfile", &GeometryPanelModel::XFlipProfile},
    {"ExtractDataPart", &GeometryPanelModel::ExtractDataPart},
    {"ExtractDataUpdateCoordinates", &GeometryPanelModel::ExtractDataUpdateCoordinates},
    {"GeometryFileCheck", &GeometryPanelModel::GeometryFileCheck},
    {"ProjectProcessing", &GeometryPanelModel::ProjectProcessing},
};

// The position in this table is also the index into inForce_ and the number GiveWay returns, so an
// entry and its remembered text belong together by order. As with the boxes, each name needs an
// edit made in the constructor.
const EditBinding kEdits[] = {
    {"StartEdit", &GeometryPanelModel::StartEdit},
    {"EndEdit", &GeometryPanelModel::EndEdit},
    {"TraceIncEdit", &GeometryPanelModel::TraceIncEdit},
    {"ShotPosEdit", &GeometryPanelModel::ShotPosEdit},
    {"StartTimeEdit", &GeometryPanelModel::StartTimeEdit},
    {"LatOffsetEdit", &GeometryPanelModel::LatOffsetEdit},
    {"NominalFrequencyEdit", &GeometryPanelModel::NominalFrequencyEdit},
    {"PlotscaleEdit", &GeometryPanelModel::PlotscaleEdit},
    {"SubtractDCShiftEdit1", &GeometryPanelModel::SubtractDCShiftEdit1},
    {"StackTracesEdit1", &GeometryPanelModel::StackTracesEdit1},
    {"StaticCorrectionStartTimeEdit", &GeometryPanelModel::StaticCorrectionStartTimeEdit},
    {"StaticCorrectionEndTimeEdit", &GeometryPanelModel::StaticCorrectionEndTimeEdit},
    {"SubtractMeanEdit1", &GeometryPanelModel::SubtractMeanEdit1},
    {"TimeCutEdit", &GeometryPanelModel::TimeCutEdit},
    {"CompressEdit1", &GeometryPanelModel::CompressEdit1},
    {"CompressEdit2", &GeometryPanelModel::CompressEdit2},
    {"GainFunctionEdit1", &GeometryPanelModel::GainFunctionEdit1},
    {"GainFunctionEdit2", &GeometryPanelModel::GainFunctionEdit2},
    {"GainFunctionEdit3", &GeometryPanelModel::GainFunctionEdit3},
    {"GainFunctionEdit4", &GeometryPanelModel::GainFunctionEdit4},
    {"BandpassbutterworthEdit1", &GeometryPanelModel::BandpassbutterworthEdit1},
    {"BandpassbutterworthEdit2", &GeometryPanelModel::BandpassbutterworthEdit2},
    {"RunAverageEdit1", &GeometryPanelModel::RunAverageEdit1},
    {"SubAverageEdit1", &GeometryPanelModel::SubAverageEdit1},
    {"FKMigrationEdit1", &GeometryPanelModel::FKMigrationEdit1},
    {"CorrectTopographyEdit1", &GeometryPanelModel::CorrectTopographyEdit1},
    {"ExtractDataPartEdit1", &GeometryPanelModel::ExtractDataPartEdit1},
    {"ExtractDataPartEdit2", &GeometryPanelModel::ExtractDataPartEdit2},
};

// The parameter edits of the step rows hold short numbers.
constexpr int kStepEditWidth = 80;

// The rows of "filter specification", top to bottom: the row's check box,
// its caption and its parameters (edit name, caption).
struct StepRow {
  // The box and edit names serve as object names and as keys of Boxes and Edits, so they must be
  // spelled exactly as in kBoxes and kEdits.
  const char* box;
  const char* caption;
  std::vector<std::pair<const char*, const char*>> edits;
};
// The rows are split into three parts because the static-correction row, which is built by hand,
// goes between these and the dewow row and can later change places with the latter.
const StepRow kRowsAboveStatic[] = {
    {"SubtractDCShift", "subtract-DC-shift", {{"SubtractDCShiftEdit1", "time window"}}},
    {"StackTraces", "stack traces", {{"StackTracesEdit1", "trace number"}}},
};
const StepRow kDewowRow = {"SubtractMean", "subtract-mean(dewow)", {{"SubtractMeanEdit1", "time window"}}};
const StepRow kRowsBelowDewow[] = {
    {"TimeCut", "time cut", {{"TimeCutEdit", "max range [ns]:"}}},
    {"Compress", "compress", {{"CompressEdit1", "factor (x-dir.)"}, {"CompressEdit2", "factor (y-dir.)"}}},
    {"GainFunction",
     "gain function",
     {{"GainFunctionEdit1", "start time"},
      {"GainFunctionEdit2", "linear gain [1/pulsewidth]"},
      {"GainFunctionEdit3", "exp.damping [db/m]"},
      {"GainFunctionEdit4", "max. gain"}}},
    {"Bandpassbutterworth",
     "bandpassbutterworth",
     {{"BandpassbutterworthEdit1", "lower cutoff"}, {"BandpassbutterworthEdit2", "upper cutoff"}}},
    {"BackgroundRemoval", "background removal", {}},
    {"RunAverage", "running average", {{"RunAverageEdit1", "average traces"}}},
    {"SubAverage", "subtracting average", {{"SubAverageEdit1", "average traces"}}},
    {"FKMigration", "fk migration (Stolt)", {{"FKMigrationEdit1", "velocity [m/ns]:"}}},
    {"CorrectTopography", "correct topography", {{"CorrectTopographyEdit1", "velocity [m/ns]:"}}},
    {"XFlipProfile", "XFlipProfile", {}},
    {"ExtractDataPart", "extract datapart", {{"ExtractDataPartEdit1", "1.tracenr."}, {"ExtractDataPartEdit2", "2.tracenr."}}},
};

}  // namespace

// Creates all widgets first, then connects them, and last fills them from the model. The order
// matters: the connections look widgets up in Boxes and Edits, and ShowModel touches every bound
// widget.
TVorlenw2DLumoxGeometry_Processing::TVorlenw2DLumoxGeometry_Processing(QWidget* parent) : QDialog(parent) {
  setObjectName("Vorlenw2DLumoxGeometry_Processing");
  setWindowTitle("Vorlen2DLumox_Geometry_Processing");
  // Registers the box under its name, which makes it reachable for the binding loops; a check box
  // made without this helper stays outside the model.
  auto box = [this](QWidget* owner, const char* name, const char* caption) {
    auto* b = new QCheckBox(caption, owner);
    b->setObjectName(name);
    Boxes[name] = b;
    return b;
  };
  auto edit = [this](QWidget* owner, const char* name) {
    auto* e = new QLineEdit(owner);
    e->setObjectName(name);
    Edits[name] = e;
    return e;
  };
  auto label = [](QWidget* owner, const char* name, const char* caption) {
    auto* l = new QLabel(caption, owner);
    l->setObjectName(name);
    return l;
  };
  auto button = [](QWidget* owner, const char* name, const char* caption) {
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(name);
    return b;
  };

  // Two columns: geometry and file information on the left, the steps with the control panel
  // beneath them on the right. The right one takes the extra width.
  auto* root = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  root->addLayout(left);

  // Geometry and plot options.
  GeometryGroup = new QGroupBox("Geometry/Plotoptions", this);
  GeometryGroup->setObjectName("GeometryGroup");
  auto* geometry = new QGridLayout(GeometryGroup);
  // The next free grid row. The six edits take rows 0 to 5, the time dimension 6, the plot scale 7
  // and the three buttons 8 to 10; a caption uses r unchanged, and the last widget of its row
  // advances it.
  int r = 0;
  // The first entry spells out std::pair so that the list's element type can be deduced; the
  // others can then be plain braces.
  for (auto [name, caption] : {std::pair{"StartEdit", "start:"},
                               {"EndEdit", "end:"},
                               {"TraceIncEdit", "trace-incr.:"},
                               {"ShotPosEdit", "shot pos.:"},
                               {"StartTimeEdit", "start time:"},
                               {"LatOffsetEdit", "lat. offset"}}) {
    geometry->addWidget(new QLabel(caption, GeometryGroup), r, 0);
    geometry->addWidget(edit(GeometryGroup, name), r, 1, 1, 2);
    ++r;
  }
  TimeDimBox = new QComboBox(GeometryGroup);
  TimeDimBox->setObjectName("TimeDimBox");
  // Editable, so a unit outside the list can be typed; TakeControls reads the current text, not
  // the item index.
  TimeDimBox->setEditable(true);
  TimeDimBox->addItems({"ns", QString::fromUtf8("µs"), "ms"});
  geometry->addWidget(new QLabel("time dimension:", GeometryGroup), r, 0);
  geometry->addWidget(TimeDimBox, r++, 1, 1, 2);
  geometry->addWidget(new QLabel("plotscale:", GeometryGroup), r, 0);
  geometry->addWidget(edit(GeometryGroup, "PlotscaleEdit"), r, 1);
  auto* spin = new QVBoxLayout;
  spin->setSpacing(0);
  SpinButtonUp = new QToolButton(GeometryGroup);
  SpinButtonUp->setObjectName("SpinButton1Up");
  SpinButtonUp->setArrowType(Qt::UpArrow);
  SpinButtonDown = new QToolButton(GeometryGroup);
  SpinButtonDown->setObjectName("SpinButton1Down");
  SpinButtonDown->setArrowType(Qt::DownArrow);
  spin->addWidget(SpinButtonUp);
  spin->addWidget(SpinButtonDown);
  geometry->addLayout(spin, r++, 2);
  Options1SpeedButton = button(GeometryGroup, "Options1SpeedButton", "plot options");
  ResetGeom = button(GeometryGroup, "ResetGeom", "reset geometry");
  ShowTraceHeaderTabella = button(GeometryGroup, "ShowTraceHeaderTabella", "trace coordinates");
  geometry->addWidget(Options1SpeedButton, r++, 0, 1, 3);
  geometry->addWidget(ResetGeom, r++, 0, 1, 3);
  geometry->addWidget(ShowTraceHeaderTabella, r++, 0, 1, 3);
  left->addWidget(GeometryGroup);

  // What the imported file is.
  FileInformation = new QGroupBox("file information", this);
  FileInformation->setObjectName("FileInformation");
  auto* info = new QGridLayout(FileInformation);
  FileName = label(FileInformation, "FileName", "file name: ");
  TraceNumber = label(FileInformation, "TraceNumber", "trace number: ");
  SampleNumber = label(FileInformation, "SampleNumber", "sample number: ");
  info->addWidget(FileName, 0, 0, 1, 2);
  info->addWidget(TraceNumber, 1, 0, 1, 2);
  info->addWidget(SampleNumber, 2, 0, 1, 2);
  info->addWidget(new QLabel("nominal frequency: ", FileInformation), 3, 0);
  info->addWidget(edit(FileInformation, "NominalFrequencyEdit"), 3, 1);
  box(FileInformation, "GeometryFileCheck", "show query if geometry file exists");
  info->addWidget(Boxes["GeometryFileCheck"], 4, 0, 1, 2);
  // Made without the box helper because it shows a setting in MessageSettings and not a field of
  // the model. TakeControls and ShowModel therefore leave it alone, and FormActivate sets it.
  ShowWarningMessage = new QCheckBox("show warning messages", FileInformation);
  ShowWarningMessage->setObjectName("ShowWarningMessage");
  info->addWidget(ShowWarningMessage, 5, 0, 1, 2);
  left->addWidget(FileInformation);

  // Apply, reset, project processing and the working directory.
  ControlPanel = new QGroupBox(this);
  ControlPanel->setObjectName("ControlPanel");
  auto* control = new QGridLayout(ControlPanel);
  CloseButton = button(ControlPanel, "CloseButton", "apply/close");
  ApplyButton = button(ControlPanel, "ApplyButton", "apply");
  ResetProc = button(ControlPanel, "ResetProc", "reset processing");
  SaveProc = button(ControlPanel, "SaveProc", "save act.processing");
  // The buttons on one row under the steps: the panel then opens whole on a laptop screen.
  control->addWidget(CloseButton, 0, 0);
  control->addWidget(ApplyButton, 0, 1);
  control->addWidget(ResetProc, 0, 2);
  control->addWidget(SaveProc, 0, 3);
  control->addWidget(box(ControlPanel, "ProjectProcessing", "project processing"), 1, 0);
  ProjectProcessingLabel = label(ControlPanel, "ProjectProcessingLabel", "");
  ProjectProcessingLabel->hide();
  control->addWidget(ProjectProcessingLabel, 1, 1, 1, 3);
  WorkingDirectory =
      new RadioGroup("working directory", {"program directory", "data directory"}, ControlPanel, Qt::Horizontal);
  WorkingDirectory->setObjectName("WorkingDirectory");
  WorkingDirectory->SetItemIndex(0);
  control->addWidget(WorkingDirectory, 2, 0, 1, 4);
  left->addStretch(1);

  // The steps of the fixed flow.
  FilterSpecification = new QGroupBox("filter specification", this);
  FilterSpecification->setObjectName("FilterSpecification");
  // Kept as a member because PlaceStaticCorrectionRow takes a row out of this layout and puts it
  // back after construction.
  rows_ = new QVBoxLayout(FilterSpecification);
  rows_->setSpacing(2);
  // Builds one step row and returns its widget. The row's layout holds one or two lines: "gain
  // function" has four parameters, so the first two stay beside the check box and the third, at n
  // == 2, opens the second line.
  auto addRow = [&](const StepRow& s) {
    auto* row = new QWidget(FilterSpecification);
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* h = new QHBoxLayout;
    lines->addLayout(h);
    QCheckBox* stepBox = box(row, s.box, s.caption);
    h->addWidget(stepBox);
    int n = 0;
    for (auto [name, caption] : s.edits) {
      // More than two parameters go on a second line under the first two,
      // so that the group stays narrow enough for the panel to fit the screen.
      if (n++ == 2) {
        h->addStretch(1);
        h = new QHBoxLayout;
        // Indents the second line by the width of the check box and a small gap, so its parameters
        // start about where those of the first line do.
        h->setContentsMargins(stepBox->sizeHint().width() + 6, 0, 0, 0);
        lines->addLayout(h);
      }
      h->addWidget(new QLabel(caption, row));
      h->addWidget(edit(row, name));
      Edits[name]->setMaximumWidth(kStepEditWidth);
    }
    h->addStretch(1);
    rows_->addWidget(row);
    return row;
  };
  for (const StepRow& s : kRowsAboveStatic) addRow(s);
  // Built by hand because its radio groups, nested panel and arrow buttons do not fit the StepRow
  // pattern of captioned edits.
  StaticCorrectionRow = new QWidget(FilterSpecification);
  StaticCorrectionRow->setObjectName("StaticCorrectionRow");
  {
    auto* h = new QHBoxLayout(StaticCorrectionRow);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(box(StaticCorrectionRow, "StaticCorrection", "static correction"));
    StaticCorrectionGroup = new RadioGroup("", {"read starttime", "first arrival", "max.phase"}, StaticCorrectionRow,
                                           Qt::Horizontal);
    StaticCorrectionGroup->setObjectName("StaticCorrectionGroup");
    StaticCorrectionGroup->SetItemIndex(0);
    h->addWidget(StaticCorrectionGroup);
    h->addWidget(box(StaticCorrectionRow, "StaticCorrectionUseMean", "use mean"));
    MaxPhasePanel = new QWidget(StaticCorrectionRow);
    MaxPhasePanel->setObjectName("MaxPhasePanel");
    auto* m = new QHBoxLayout(MaxPhasePanel);
    m->setContentsMargins(0, 0, 0, 0);
    m->addWidget(new QLabel("start time", MaxPhasePanel));
    m->addWidget(edit(MaxPhasePanel, "StaticCorrectionStartTimeEdit"));
    m->addWidget(new QLabel("end time", MaxPhasePanel));
    m->addWidget(edit(MaxPhasePanel, "StaticCorrectionEndTimeEdit"));
    for (const char* name : {"StaticCorrectionStartTimeEdit", "StaticCorrectionEndTimeEdit"})
      Edits[name]->setMaximumWidth(kStepEditWidth);
    StaticCorrectionPolarity = new RadioGroup("", {"pos.", "neg."}, MaxPhasePanel, Qt::Horizontal);
    StaticCorrectionPolarity->setObjectName("StaticCorrectionPolarity");
    StaticCorrectionPolarity->SetItemIndex(0);
    m->addWidget(StaticCorrectionPolarity);
    // Matches the group's first item chosen above; the panel belongs to "max.phase", item 2, and
    // both ShowModel and a click on the group switch it.
    MaxPhasePanel->hide();
    h->addWidget(MaxPhasePanel);
    SpeedPickDown = button(StaticCorrectionRow, "SpeedPickDown", "v");
    SpeedPickUp = button(StaticCorrectionRow, "SpeedPickUp", "^");
    SpeedPickDown->setToolTip("static correction below the dewow");
    SpeedPickUp->setToolTip("static correction above the dewow");
    SpeedPickUp->hide();
    for (QPushButton* b : {SpeedPickDown, SpeedPickUp}) b->setMaximumWidth(b->fontMetrics().horizontalAdvance("WW") + 12);
    h->addWidget(SpeedPickDown);
    h->addWidget(SpeedPickUp);
    h->addStretch(1);
  }
  rows_->addWidget(StaticCorrectionRow);
  // The pointer is kept as the anchor by which PlaceStaticCorrectionRow finds the dewow's present
  // position.
  SubtractMeanRow = addRow(kDewowRow);
  SubtractMeanRow->setObjectName("SubtractMeanRow");
  for (const StepRow& s : kRowsBelowDewow) {
    QWidget* row = addRow(s);
    // The comparison goes through std::string because comparing two char pointers would compare
    // addresses, not text.
    if (std::string(s.box) == "ExtractDataPart") {
      // Item 0 is the first line that addRow put into the row, a QHBoxLayout, which is what makes
      // the static cast valid. A change to the order in addRow has to be followed here.
      auto* line = static_cast<QHBoxLayout*>(row->layout()->itemAt(0)->layout());
      // The last item of the line is the stretch. Here the line holds the box, two captions, two
      // edits and the stretch, six items, so the new box goes in at index 5, just before the
      // stretch.
      line->insertWidget(line->count() - 1, box(row, "ExtractDataUpdateCoordinates", "update start coordinate"));
    }
  }
  rows_->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(FilterSpecification, 1);
  right->addWidget(ControlPanel);
  root->addLayout(right, 1);

  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(true); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { CloseButtonClick(false); });
  connect(ResetProc, &QPushButton::clicked, this, [this] { Run([this] { ResetGeometryPanel(Model, false, true); }); });
  connect(Options1SpeedButton, &QPushButton::clicked, this,
          [] { OpenPlotOptionsFromHeaderWindow(PlotOptionsCaller::Other); });
  connect(ResetGeom, &QPushButton::clicked, this, [this] { Run([this] { ResetGeometryPanel(Model, true, false); }); });
  // The row's place has no widget that TakeControls could read, so the arrows write the flag into
  // the model themselves and move the row along with it.
  connect(SpeedPickDown, &QPushButton::clicked, this, [this] {
    Model.StaticCorrectionBelowDewow = true;
    PlaceStaticCorrectionRow(true);
  });
  connect(SpeedPickUp, &QPushButton::clicked, this, [this] {
    Model.StaticCorrectionBelowDewow = false;
    PlaceStaticCorrectionRow(false);
  });
  connect(SaveProc, &QPushButton::clicked, this, [this] { Run([this] { SaveActualProcessing(Model); }); });
  // The signal is clicked and not toggled: setChecked in ShowModel emits toggled but not clicked,
  // so refreshing the box does not start the command again.
  connect(Boxes["ProjectProcessing"], &QCheckBox::clicked, this,
          [this](bool on) { Run([this, on] { ChooseProjectProcessing(Model, on); }); });
  connect(Boxes["ExtractDataPart"], &QCheckBox::clicked, this, [](bool on) {
    if (!on) CurrentGeometryPanelServices().ResetZoomAndReplot();
  });
  for (int i = 0; i < StaticCorrectionGroup->ItemCount(); ++i)
    connect(StaticCorrectionGroup->Item(i), &QAbstractButton::clicked, this,
            [this] { MaxPhasePanel->setVisible(StaticCorrectionGroup->ItemIndex() == 2); });
  connect(ShowTraceHeaderTabella, &QPushButton::clicked, this, [this] {
    // A refused edit ends the click here, before the table opens on geometry that was not taken
    // over.
    if (!Run([this] { TakeTraceCoordinateEdits(Model); })) return;
    ShowTraceHeaderTable(3, this);
    ShowTraceCoordinateResult(Model);
    // The range that came back from the table is so far only in the model. It has to reach the
    // edits now, or the next TakeControls would overwrite it with their old texts.
    ShowModel();
    KeepTextsInForce(-1);
  });
  // Both arrows share one handler and are told apart by the captured button. After the scale has
  // changed, the panel is applied as with "apply" and stays open.
  for (QToolButton* b : {SpinButtonUp, SpinButtonDown})
    connect(b, &QToolButton::clicked, this, [this, b] {
      Run([this, b] { StepPanelAmplitude(Model, b == SpinButtonUp); });
      CloseButtonClick(false);
    });
  // Connects an edit to its model handler, which then runs on every change the user types.
  // textEdited is not emitted for setText, and filling_ also blocks the handler while ShowModel
  // writes. RunKeyed marks the edit, so that an unfinished number is not replaced during typing.
  auto edited = [this](const char* name, void (*handler)(GeometryPanelModel&)) {
    QLineEdit* edit = Edits[name];
    connect(edit, &QLineEdit::textEdited, this, [this, edit, handler] {
      if (!filling_) RunKeyed(edit, [this, handler] { handler(Model); });
    });
  };
  edited("TraceIncEdit", PanelTraceIncrementChanged);
  edited("StartEdit", PanelStartChanged);
  edited("EndEdit", PanelEndChanged);
  edited("LatOffsetEdit", PanelLateralOffsetChanged);
  edited("ShotPosEdit", PanelShotPositionChanged);
  edited("StartTimeEdit", PanelStartTimeChanged);
  edited("NominalFrequencyEdit", PanelNominalFrequencyChanged);
  edited("PlotscaleEdit", PanelPlotScaleChanged);
  // Run has already copied the new item into Model.WorkingDirectory when the command starts, so
  // the former choice can no longer be read from that field.
  for (int i = 0; i < WorkingDirectory->ItemCount(); ++i)
    connect(WorkingDirectory->Item(i), &QAbstractButton::clicked, this,
            [this] { Run([this] { ChoosePanelWorkingDirectory(Model, WorkingDirectory->ItemIndex()); }); });
  // Takes effect at once and does not wait for "apply".
  connect(ShowWarningMessage, &QCheckBox::clicked, this,
          [](bool on) { MessageSettings.ShowWarningMessages = on; });
  // The widgets must carry the model's defaults before anything calls TakeControls, which
  // FormActivate does first. Otherwise empty edits and unticked boxes would replace defaults such
  // as "10000" for the maximum gain. The next call then records the first texts in force.
  ShowModel();
  KeepTextsInForce(-1);
  FitWindowToScreen(this);
}

// Takes the row out first, so that the dewow's index is counted without it. With two rows above,
// the dewow is then at index 2: inserting at 3 puts the static correction below it, inserting at 2
// puts it above and pushes the dewow to 3. Calling it again with the same value changes nothing.
// The layout only gives up the position; the widget keeps its parent and is not deleted.
void TVorlenw2DLumoxGeometry_Processing::PlaceStaticCorrectionRow(bool BelowDewow) {
  rows_->removeWidget(StaticCorrectionRow);
  const int dewow = rows_->indexOf(SubtractMeanRow);
  rows_->insertWidget(BelowDewow ? dewow + 1 : dewow, StaticCorrectionRow);
  // Only the arrow that leads to the other place is visible.
  SpeedPickDown->setVisible(!BelowDewow);
  SpeedPickUp->setVisible(BelowDewow);
}

void TVorlenw2DLumoxGeometry_Processing::setVisible(bool Visible) {
  QDialog::setVisible(Visible);
  // Hiding, which also happens when accept closes the dialog, must not activate the panel again.
  if (!Visible) return;
  // Once the panel is on screen and modal: the parameter-file question then
  // opens over it and gives the focus back to it, not to the 2D window,
  // whose activation would read its own header in the middle of this one.
  FormActivate();
  // The working directory in its group's title may have widened the panel.
  FitWindowToScreen(this);
}

// Brings the panel up to date with the current profile. The controls are read first because the
// step rows' edits have no handlers of their own: what was typed there is not yet in the model, on
// which ActivateGeometryPanel works and which is then shown in full. Runs on each showing and
// after an "apply" that keeps the panel open.
void TVorlenw2DLumoxGeometry_Processing::FormActivate() {
  TakeControls();
  ActivateGeometryPanel(Model);
  ShowWarningMessage->setChecked(MessageSettings.ShowWarningMessages);
  ShowModel();
  KeepTextsInForce(-1);
}

// The common path of the commands. A ConversionError is noted here and thrown on, so that
// RunHeaderWindowAction around it still receives it; its text then tells which edit was refused.
// The model is shown after a refusal too, which puts the replaced text into the edit. The false
// result stands for a ConversionError only.
bool TVorlenw2DLumoxGeometry_Processing::Run(const std::function<void()>& Command) {
  TakeControls();
  std::string refused;
  RunHeaderWindowAction([&] {
    try {
      Command();
    } catch (const ConversionError& e) {
      refused = e.what();
      // Rethrows the same exception object; without this the surrounding action would take the
      // command as done.
      throw;
    }
  });
  // After the box: the guard names the edit by the text it refused.
  const int gaveWay = refused.empty() ? -1 : GiveWay(refused);
  ShowModel();
  KeepTextsInForce(gaveWay);
  return refused.empty();
}

// Marks the edit being typed in while the command runs, for GiveWay to spare it. The former mark
// is put back afterwards, so a nested call does not clear the one around it.
bool TVorlenw2DLumoxGeometry_Processing::RunKeyed(QLineEdit* Edit, const std::function<void()>& Command) {
  QLineEdit* const outer = keyed_;
  keyed_ = Edit;
  const bool taken = Run(Command);
  keyed_ = outer;
  return taken;
}

// Finds the edit whose text was refused and puts its last accepted text back into the model.
// Example: "compress" shows "2x" after "1" was in force. If the message names "2x", the search
// stops at CompressEdit1, its model text becomes "1" and its index 14 is returned. Without a text
// in the message or a matching edit, nothing changes and the result is -1.
int TVorlenw2DLumoxGeometry_Processing::GiveWay(const std::string& Message) {
  const std::optional<std::string> text = RefusedText(Message);
  if (!text) return -1;
  // The second bound keeps the index valid while inForce_ is still shorter than the table.
  for (size_t i = 0; i < std::size(kEdits) && i < inForce_.size(); ++i) {
    std::string& shown = Model.*(kEdits[i].value);
    // Blanks around the text in the edit do not prevent the match. The first match in table order
    // is taken.
    if (QString::fromStdString(shown).trimmed().toStdString() != *text) continue;
    // The edit being typed in keeps its text, but its index is returned all the same, so that
    // KeepTextsInForce does not record the refused text. For ordinary commands keyed_ is null and
    // any matching edit gives way.
    if (Edits[kEdits[i].name] != keyed_) shown = inForce_[i];
    return int(i);
  }
  return -1;
}

// Remembers the present text of each edit as the one to fall back on. Example: "12" in the time
// cut is recorded; if it then becomes "12a", which does not parse, "12" stays in force. Refused is
// skipped even when its text parses as a real number, since the command may have turned it down;
// -1 skips none.
void TVorlenw2DLumoxGeometry_Processing::KeepTextsInForce(int Refused) {
  // Resizing keeps the texts recorded earlier; new entries start empty.
  inForce_.resize(std::size(kEdits));
  double value = 0;
  for (size_t i = 0; i < std::size(kEdits); ++i) {
    // Reads the model, not the widgets, so the model has to be current; the callers run ShowModel
    // just before.
    const std::string& text = Model.*(kEdits[i].value);
    if (int(i) != Refused && TryParseReal(text, value)) inForce_[i] = text;
  }
}

// Overwrites the bound fields of the model with what the widgets show. Labels, the working
// directory's caption, Header and the static correction's place are not read back and keep their
// model values.
void TVorlenw2DLumoxGeometry_Processing::TakeControls() {
  for (const BoxBinding& b : kBoxes) Model.*(b.value) = Boxes[b.name]->isChecked();
  for (const EditBinding& e : kEdits) Model.*(e.value) = Edits[e.name]->text().toStdString();
  Model.TimeDimBox = TimeDimBox->currentText().toStdString();
  // A group without a chosen item would give a negative index; that counts as the first item here
  // and for the two groups below.
  Model.StaticCorrectionGroup = std::max(StaticCorrectionGroup->ItemIndex(), 0);
  Model.StaticCorrectionPolarity = std::max(StaticCorrectionPolarity->ItemIndex(), 0);
  Model.WorkingDirectory = std::max(WorkingDirectory->ItemIndex(), 0);
}

// Writes the model into the widgets, the reverse of TakeControls, and adds what is display only:
// the labels, the group title and the visibility of dependent parts. While filling_ is true the
// edit handlers ignore changes, so they cannot run commands on a half-filled panel.
void TVorlenw2DLumoxGeometry_Processing::ShowModel() {
  filling_ = true;
  for (const BoxBinding& b : kBoxes) Boxes[b.name]->setChecked(Model.*(b.value));
  for (const EditBinding& e : kEdits) Edits[e.name]->setText(Q(Model.*(e.value)));
  TimeDimBox->setEditText(Q(Model.TimeDimBox));
  StaticCorrectionGroup->SetItemIndex(Model.StaticCorrectionGroup);
  // Setting the item from here does not emit clicked, so the handler that normally switches this
  // panel does not run and the visibility is set directly.
  MaxPhasePanel->setVisible(Model.StaticCorrectionGroup == 2);
  StaticCorrectionPolarity->SetItemIndex(Model.StaticCorrectionPolarity);
  WorkingDirectory->SetItemIndex(Model.WorkingDirectory);
  WorkingDirectory->setTitle(Q(Model.WorkingDirectoryCaption));
  FileName->setText(Q(Model.FileNameLabel));
  TraceNumber->setText(Q(Model.TraceNumberLabel));
  SampleNumber->setText(Q(Model.SampleNumberLabel));
  ProjectProcessingLabel->setText(Q(Model.ProjectProcessingLabel));
  ProjectProcessingLabel->setVisible(Model.ProjectProcessing);
  filling_ = false;
}

// Applies the panel; after a refused number it stays open, with no replot and no reload. Otherwise
// the 2D window is reset, and the dialog either closes or is activated again.
void TVorlenw2DLumoxGeometry_Processing::CloseButtonClick(bool Close) {
  // The increment set to 1 by the check shows before the panel reads its edits again.
  if (!Run([this] { ApplyGeometryPanel(Model); })) return;
  CurrentGeometryPanelServices().ResetZoomAndReplot();
  if (Close) {
    accept();
    return;
  }
  // The panel stays on screen, so setVisible does not run; activating it here gives the same
  // refresh as a new showing.
  FormActivate();
}
