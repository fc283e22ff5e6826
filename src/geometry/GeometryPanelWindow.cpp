#include "geometry/GeometryPanelWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "core/TextRoutines.h"
#include "display/PlotOptionsService.h"
#include "geometry/FileHeaderWindow.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "state/MessageSettings.h"
#include "state/ProjectHeaderState.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

struct BoxBinding {
  const char* name;
  const char* caption;
  bool GeometryPanelModel::*value;
};
struct EditBinding {
  const char* name;
  const char* caption;
  std::string GeometryPanelModel::*value;
};

const BoxBinding kBoxes[] = {
    {"SubtractDCShift", "subtract-DC-shift", &GeometryPanelModel::SubtractDCShift},
    {"StackTraces", "stack traces", &GeometryPanelModel::StackTraces},
    {"StaticCorrection", "static correction", &GeometryPanelModel::StaticCorrection},
    {"StaticCorrectionUseMean", "use mean", &GeometryPanelModel::StaticCorrectionUseMean},
    {"SubtractMean", "subtract-mean(dewow)", &GeometryPanelModel::SubtractMean},
    {"TimeCut", "time cut", &GeometryPanelModel::TimeCut},
    {"Compress", "compress", &GeometryPanelModel::Compress},
    {"GainFunction", "gain function", &GeometryPanelModel::GainFunction},
    {"Bandpassbutterworth", "bandpassbutterworth", &GeometryPanelModel::Bandpassbutterworth},
    {"BackgroundRemoval", "background removal", &GeometryPanelModel::BackgroundRemoval},
    {"RunAverage", "running average", &GeometryPanelModel::RunAverage},
    {"SubAverage", "subtracting average", &GeometryPanelModel::SubAverage},
    {"FKMigration", "fk migration (Stolt)", &GeometryPanelModel::FKMigration},
    {"CorrectTopography", "correct topography", &GeometryPanelModel::CorrectTopography},
    {"XFlipProfile", "XFlipProfile", &GeometryPanelModel::XFlipProfile},
    {"ExtractDataPart", "extract datapart", &GeometryPanelModel::ExtractDataPart},
    {"ExtractDataUpdateCoordinates", "update start coordinate", &GeometryPanelModel::ExtractDataUpdateCoordinates},
    {"GeometryFileCheck", "show query if geometry file exists", &GeometryPanelModel::GeometryFileCheck},
    {"ProjectProcessing", "project processing", &GeometryPanelModel::ProjectProcessing},
};

const EditBinding kEdits[] = {
    {"StartEdit", "start:", &GeometryPanelModel::StartEdit},
    {"EndEdit", "end:", &GeometryPanelModel::EndEdit},
    {"TraceIncEdit", "trace-incr.:", &GeometryPanelModel::TraceIncEdit},
    {"ShotPosEdit", "shot pos.:", &GeometryPanelModel::ShotPosEdit},
    {"StartTimeEdit", "start time:", &GeometryPanelModel::StartTimeEdit},
    {"LatOffsetEdit", "lat. offset", &GeometryPanelModel::LatOffsetEdit},
    {"NominalFrequencyEdit", "nominal frequency: ", &GeometryPanelModel::NominalFrequencyEdit},
    {"PlotscaleEdit", "plotscale:", &GeometryPanelModel::PlotscaleEdit},
    {"SubtractDCShiftEdit1", "time window", &GeometryPanelModel::SubtractDCShiftEdit1},
    {"StackTracesEdit1", "trace number", &GeometryPanelModel::StackTracesEdit1},
    {"StaticCorrectionStartTimeEdit", "start time", &GeometryPanelModel::StaticCorrectionStartTimeEdit},
    {"StaticCorrectionEndTimeEdit", "end time", &GeometryPanelModel::StaticCorrectionEndTimeEdit},
    {"SubtractMeanEdit1", "time window", &GeometryPanelModel::SubtractMeanEdit1},
    {"TimeCutEdit", "max range [ns]:", &GeometryPanelModel::TimeCutEdit},
    {"CompressEdit1", "factor (x-dir.)", &GeometryPanelModel::CompressEdit1},
    {"CompressEdit2", "factor (y-dir.)", &GeometryPanelModel::CompressEdit2},
    {"GainFunctionEdit1", "start time", &GeometryPanelModel::GainFunctionEdit1},
    {"GainFunctionEdit2", "linear gain [1/pulsewidth]", &GeometryPanelModel::GainFunctionEdit2},
    {"GainFunctionEdit3", "exp.damping [db/m]", &GeometryPanelModel::GainFunctionEdit3},
    {"GainFunctionEdit4", "max. gain", &GeometryPanelModel::GainFunctionEdit4},
    {"BandpassbutterworthEdit1", "lower cutoff", &GeometryPanelModel::BandpassbutterworthEdit1},
    {"BandpassbutterworthEdit2", "upper cutoff", &GeometryPanelModel::BandpassbutterworthEdit2},
    {"RunAverageEdit1", "average traces", &GeometryPanelModel::RunAverageEdit1},
    {"SubAverageEdit1", "average traces", &GeometryPanelModel::SubAverageEdit1},
    {"FKMigrationEdit1", "velocity [m/ns]:", &GeometryPanelModel::FKMigrationEdit1},
    {"CorrectTopographyEdit1", "velocity [m/ns]:", &GeometryPanelModel::CorrectTopographyEdit1},
    {"ExtractDataPartEdit1", "1.tracenr.", &GeometryPanelModel::ExtractDataPartEdit1},
    {"ExtractDataPartEdit2", "2.tracenr.", &GeometryPanelModel::ExtractDataPartEdit2},
};

}  // namespace

TVorlenw2DLumoxGeometry_Processing::TVorlenw2DLumoxGeometry_Processing(QWidget* parent) : QDialog(parent) {
  setObjectName("Vorlenw2DLumoxGeometry_Processing");
  setWindowTitle("Vorlen2DLumox geometry/processing");
  for (const BoxBinding& b : kBoxes) {
    auto* box = new QCheckBox(b.caption, this);
    box->setObjectName(b.name);
    Boxes[b.name] = box;
  }
  for (const EditBinding& e : kEdits) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(e.name);
    Edits[e.name] = edit;
  }
  const auto caption = [](const char* name) {
    for (const EditBinding& e : kEdits)
      if (std::string(e.name) == name) return QString(e.caption);
    return QString();
  };
  TimeDimBox = new QComboBox(this);
  TimeDimBox->setEditable(true);
  TimeDimBox->addItems({"ns", "µs", "ms"});
  StaticCorrectionGroup = new QComboBox(this);
  StaticCorrectionGroup->addItems({"read starttime", "first arrival", "max.phase"});
  StaticCorrectionPolarity = new QComboBox(this);
  StaticCorrectionPolarity->addItems({"pos.", "neg."});
  WorkingDirectory = new QComboBox(this);
  WorkingDirectory->addItems({"program directory", "data directory"});
  CloseButton = new QPushButton("apply/close", this);
  ApplyButton = new QPushButton("apply", this);
  ResetProc = new QPushButton("reset processing", this);
  ResetGeom = new QPushButton("reset geometry", this);
  SpeedPickDown = new QPushButton("v", this);
  SpeedPickUp = new QPushButton("^", this);
  SpeedPickUp->hide();
  for (QPushButton* arrow : {SpeedPickDown, SpeedPickUp}) arrow->setMaximumWidth(32);
  SaveProc = new QPushButton("save act.processing", this);
  ShowTraceHeaderTabella = new QPushButton("trace coordinates", this);
  SpinButtonUp = new QPushButton("+", this);
  SpinButtonDown = new QPushButton("-", this);
  Options1SpeedButton = new QPushButton("plot options", this);
  Options1SpeedButton->setObjectName("Options1SpeedButton");
  ShowWarningMessage = new QCheckBox("show warning messages", this);
  ShowWarningMessage->setObjectName("ShowWarningMessage");
  FileNameLabel = new QLabel(this);
  TraceNumberLabel = new QLabel(this);
  SampleNumberLabel = new QLabel(this);
  ProjectProcessingLabel = new QLabel(this);

  // The geometry, the file and the buttons on the left, the processing steps
  // on the right, so that the panel opens whole on a laptop screen.
  auto* root = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  root->addLayout(left);

  auto* geometry = new QGroupBox("Geometry/Plotoptions", this);
  auto* g = new QGridLayout(geometry);
  int row = 0;
  const auto geometryRow = [&](const char* name, QWidget* beside = nullptr) {
    g->addWidget(new QLabel(caption(name), geometry), row, 0);
    g->addWidget(Edits[name], row, 1);
    if (beside) g->addWidget(beside, row, 2);
    ++row;
  };
  geometryRow("StartEdit");
  geometryRow("EndEdit");
  geometryRow("TraceIncEdit");
  geometryRow("ShotPosEdit");
  geometryRow("StartTimeEdit", TimeDimBox);
  geometryRow("LatOffsetEdit");
  auto* scale = new QHBoxLayout;
  scale->addWidget(SpinButtonUp);
  scale->addWidget(SpinButtonDown);
  scale->addWidget(Options1SpeedButton);
  g->addWidget(new QLabel(caption("PlotscaleEdit"), geometry), row, 0);
  g->addWidget(Edits["PlotscaleEdit"], row, 1);
  g->addLayout(scale, row++, 2);
  g->addWidget(ResetGeom, row, 1);
  g->addWidget(ShowTraceHeaderTabella, row++, 2);
  left->addWidget(geometry);

  auto* file = new QGroupBox(this);
  auto* f = new QGridLayout(file);
  f->addWidget(FileNameLabel, 0, 0, 1, 2);
  f->addWidget(TraceNumberLabel, 1, 0, 1, 2);
  f->addWidget(SampleNumberLabel, 2, 0, 1, 2);
  f->addWidget(new QLabel(caption("NominalFrequencyEdit"), file), 3, 0);
  f->addWidget(Edits["NominalFrequencyEdit"], 3, 1);
  f->addWidget(Boxes["GeometryFileCheck"], 4, 0, 1, 2);
  f->addWidget(ShowWarningMessage, 5, 0, 1, 2);
  left->addWidget(file);

  auto* control = new QGroupBox(this);
  auto* c = new QGridLayout(control);
  c->addWidget(CloseButton, 0, 0);
  c->addWidget(ApplyButton, 0, 1);
  c->addWidget(ResetProc, 1, 0);
  c->addWidget(SaveProc, 1, 1);
  c->addWidget(Boxes["ProjectProcessing"], 2, 0);
  c->addWidget(ProjectProcessingLabel, 2, 1);
  c->addWidget(new QLabel("working directory", control), 3, 0);
  c->addWidget(WorkingDirectory, 3, 1);
  left->addWidget(control);
  left->addStretch(1);

  // One row per step: its box, then its parameters with their captions.
  Steps = new QGroupBox("filter specification", this);
  StepRows = new QVBoxLayout(Steps);
  // An edit of a step with its caption before it, in a row of the group.
  const auto addEdit = [&](QWidget* holder, QHBoxLayout* row, const char* name) {
    row->addWidget(new QLabel(caption(name), holder));
    QLineEdit* edit = Edits[name];
    edit->setParent(holder);
    edit->setMaximumWidth(80);
    row->addWidget(edit);
  };
  const auto stepRow = [&](const char* box, std::initializer_list<QWidget*> extra,
                           std::initializer_list<const char*> edits, std::initializer_list<QWidget*> after = {}) {
    auto* holder = new QWidget(Steps);
    auto* r = new QHBoxLayout(holder);
    r->setContentsMargins(0, 0, 0, 0);
    const auto adopt = [&](QWidget* w) {
      w->setParent(holder);
      r->addWidget(w);
    };
    Boxes[box]->setMinimumWidth(170);
    adopt(Boxes[box]);
    for (QWidget* w : extra) adopt(w);
    for (const char* e : edits) addEdit(holder, r, e);
    for (QWidget* w : after) adopt(w);
    r->addStretch(1);
    StepRows->addWidget(holder);
    return holder;
  };
  stepRow("SubtractDCShift", {}, {"SubtractDCShiftEdit1"});
  stepRow("StackTraces", {}, {"StackTracesEdit1"});
  StaticCorrectionRow = stepRow("StaticCorrection", {StaticCorrectionGroup, Boxes["StaticCorrectionUseMean"]},
                                {"StaticCorrectionStartTimeEdit", "StaticCorrectionEndTimeEdit"},
                                {StaticCorrectionPolarity, SpeedPickDown, SpeedPickUp});
  DewowRow = stepRow("SubtractMean", {}, {"SubtractMeanEdit1"});
  stepRow("TimeCut", {}, {"TimeCutEdit"});
  stepRow("Compress", {}, {"CompressEdit1", "CompressEdit2"});
  QWidget* gain = stepRow("GainFunction", {}, {"GainFunctionEdit1", "GainFunctionEdit2"});
  // The gain's four parameters take a second line under the first two.
  auto* gainMore = new QWidget(Steps);
  auto* more = new QHBoxLayout(gainMore);
  more->setContentsMargins(176, 0, 0, 0);
  for (const char* e : {"GainFunctionEdit3", "GainFunctionEdit4"}) addEdit(gainMore, more, e);
  more->addStretch(1);
  StepRows->insertWidget(StepRows->indexOf(gain) + 1, gainMore);
  stepRow("Bandpassbutterworth", {}, {"BandpassbutterworthEdit1", "BandpassbutterworthEdit2"});
  stepRow("BackgroundRemoval", {}, {});
  stepRow("RunAverage", {}, {"RunAverageEdit1"});
  stepRow("SubAverage", {}, {"SubAverageEdit1"});
  stepRow("FKMigration", {}, {"FKMigrationEdit1"});
  stepRow("CorrectTopography", {}, {"CorrectTopographyEdit1"});
  stepRow("XFlipProfile", {}, {});
  stepRow("ExtractDataPart", {}, {"ExtractDataPartEdit1", "ExtractDataPartEdit2"},
          {Boxes["ExtractDataUpdateCoordinates"]});
  StepRows->addStretch(1);
  root->addWidget(Steps, 1);

  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(true); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { CloseButtonClick(false); });
  connect(ResetProc, &QPushButton::clicked, this, [this] {
    TakeControls();
    ResetGeometryPanel(Model, false, true);
    ShowModel();
  });
  connect(Options1SpeedButton, &QPushButton::clicked, this,
          [] { OpenPlotOptionsFromHeaderWindow(PlotOptionsCaller::Other); });
  connect(ResetGeom, &QPushButton::clicked, this, [this] {
    TakeControls();
    ResetGeometryPanel(Model, true, false);
    ShowModel();
  });
  connect(SpeedPickDown, &QPushButton::clicked, this, [this] {
    Model.StaticCorrectionBelowDewow = true;
    PlaceStaticCorrectionRow();
  });
  connect(SpeedPickUp, &QPushButton::clicked, this, [this] {
    Model.StaticCorrectionBelowDewow = false;
    PlaceStaticCorrectionRow();
  });
  connect(SaveProc, &QPushButton::clicked, this, [this] {
    TakeControls();
    RunHeaderWindowAction([this] { SaveActualProcessing(Model); });
    ShowModel();
  });
  connect(Boxes["ProjectProcessing"], &QCheckBox::clicked, this, [this](bool on) {
    TakeControls();
    ChooseProjectProcessing(Model, on);
    ShowModel();
  });
  connect(Boxes["ExtractDataPart"], &QCheckBox::clicked, this, [](bool on) {
    if (!on) CurrentGeometryPanelServices().ResetZoomAndReplot();
  });
  connect(StaticCorrectionGroup, &QComboBox::currentIndexChanged, this, [this](int item) {
    for (const char* name : {"StaticCorrectionStartTimeEdit", "StaticCorrectionEndTimeEdit"})
      Edits[name]->setEnabled(item == 2);
    StaticCorrectionPolarity->setEnabled(item == 2);
  });
  connect(ShowTraceHeaderTabella, &QPushButton::clicked, this, [this] {
    TakeControls();
    RunHeaderWindowAction([this] { TakeTraceCoordinateEdits(Model); });
    ShowTraceHeaderTable(3, this);
    ShowTraceCoordinateResult(Model);
    ShowModel();
  });
  for (QPushButton* b : {SpinButtonUp, SpinButtonDown})
    connect(b, &QPushButton::clicked, this, [this, b] {
      TakeControls();
      StepPanelAmplitude(Model, b == SpinButtonUp);
      ShowModel();
      CloseButtonClick(false);
    });
  auto edited = [this](const char* name, void (*handler)(GeometryPanelModel&)) {
    connect(Edits[name], &QLineEdit::textEdited, this, [this, handler] {
      if (filling_) return;
      TakeControls();
      RunHeaderWindowAction([&] { handler(Model); });
      ShowModel();
    });
  };
  edited("TraceIncEdit", PanelTraceIncrementChanged);
  edited("StartEdit", PanelStartChanged);
  edited("EndEdit", PanelEndChanged);
  edited("LatOffsetEdit", PanelLateralOffsetChanged);
  edited("PlotscaleEdit", PanelPlotScaleChanged);
  connect(WorkingDirectory, &QComboBox::activated, this, [this](int item) {
    TakeControls();
    ChoosePanelWorkingDirectory(Model, item);
    ShowModel();
  });
  connect(ShowWarningMessage, &QCheckBox::clicked, this,
          [](bool on) { MessageSettings.ShowWarningMessages = on; });
  ShowModel();
  FitWindowToScreen(this);
}

void TVorlenw2DLumoxGeometry_Processing::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormActivate();
}

void TVorlenw2DLumoxGeometry_Processing::FormActivate() {
  TakeControls();
  ActivateGeometryPanel(Model);
  ShowWarningMessage->setChecked(MessageSettings.ShowWarningMessages);
  ShowModel();
}

void TVorlenw2DLumoxGeometry_Processing::TakeControls() {
  for (const BoxBinding& b : kBoxes) Model.*(b.value) = Boxes[b.name]->isChecked();
  for (const EditBinding& e : kEdits) Model.*(e.value) = Edits[e.name]->text().toStdString();
  Model.TimeDimBox = TimeDimBox->currentText().toStdString();
  Model.StaticCorrectionGroup = StaticCorrectionGroup->currentIndex();
  Model.StaticCorrectionPolarity = StaticCorrectionPolarity->currentIndex();
  Model.WorkingDirectory = WorkingDirectory->currentIndex();
}

void TVorlenw2DLumoxGeometry_Processing::ShowModel() {
  filling_ = true;
  for (const BoxBinding& b : kBoxes) Boxes[b.name]->setChecked(Model.*(b.value));
  for (const EditBinding& e : kEdits) Edits[e.name]->setText(Q(Model.*(e.value)));
  TimeDimBox->setEditText(Q(Model.TimeDimBox));
  StaticCorrectionGroup->setCurrentIndex(Model.StaticCorrectionGroup);
  StaticCorrectionPolarity->setCurrentIndex(Model.StaticCorrectionPolarity);
  WorkingDirectory->setCurrentIndex(Model.WorkingDirectory);
  WorkingDirectory->setToolTip(Q(Model.WorkingDirectoryCaption));
  FileNameLabel->setText(Q(Model.FileNameLabel));
  TraceNumberLabel->setText(Q(Model.TraceNumberLabel));
  SampleNumberLabel->setText(Q(Model.SampleNumberLabel));
  ProjectProcessingLabel->setText(Q(Model.ProjectProcessingLabel));
  ProjectProcessingLabel->setVisible(Model.ProjectProcessing && !Model.ProjectProcessingLabel.empty());
  PlaceStaticCorrectionRow();
  filling_ = false;
}

void TVorlenw2DLumoxGeometry_Processing::PlaceStaticCorrectionRow() {
  // Above the dewow row, or below it after the down arrow.
  StepRows->removeWidget(StaticCorrectionRow);
  const int dewow = StepRows->indexOf(DewowRow);
  StepRows->insertWidget(Model.StaticCorrectionBelowDewow ? dewow + 1 : dewow, StaticCorrectionRow);
  SpeedPickDown->setVisible(!Model.StaticCorrectionBelowDewow);
  SpeedPickUp->setVisible(Model.StaticCorrectionBelowDewow);
}

void TVorlenw2DLumoxGeometry_Processing::CloseButtonClick(bool Close) {
  TakeControls();
  RunHeaderWindowAction([this] { ApplyGeometryPanel(Model); });
  CurrentGeometryPanelServices().ResetZoomAndReplot();
  if (Close) {
    accept();
    return;
  }
  FormActivate();
}
