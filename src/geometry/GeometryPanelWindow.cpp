#include "geometry/GeometryPanelWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

}  // namespace

TVorlenw2DLumoxGeometry_Processing::TVorlenw2DLumoxGeometry_Processing(QWidget* parent) : QDialog(parent) {
  setObjectName("Vorlenw2DLumoxGeometry_Processing");
  setWindowTitle("Vorlen2DLumox geometry/processing");
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  for (const BoxBinding& b : kBoxes) {
    auto* box = new QCheckBox(b.caption, this);
    box->setObjectName(b.name);
    Boxes[b.name] = box;
    grid->addWidget(box, row / 2, row % 2);
    ++row;
  }
  auto* form = new QFormLayout;
  for (const EditBinding& e : kEdits) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(e.name);
    Edits[e.name] = edit;
    form->addRow(e.name, edit);
  }
  TimeDimBox = new QComboBox(this);
  TimeDimBox->setEditable(true);
  TimeDimBox->addItems({"ns", "µs", "ms"});
  StaticCorrectionGroup = new QComboBox(this);
  StaticCorrectionGroup->addItems({"read starttime", "first arrival", "max.phase"});
  StaticCorrectionPolarity = new QComboBox(this);
  StaticCorrectionPolarity->addItems({"pos.", "neg."});
  WorkingDirectory = new QComboBox(this);
  WorkingDirectory->addItems({"program directory", "data directory"});
  form->addRow("time", TimeDimBox);
  form->addRow("static correction", StaticCorrectionGroup);
  form->addRow("polarity", StaticCorrectionPolarity);
  form->addRow("working directory", WorkingDirectory);
  root->addLayout(grid);
  root->addLayout(form);
  auto* buttons = new QGridLayout;
  CloseButton = new QPushButton("apply/close", this);
  ApplyButton = new QPushButton("apply", this);
  ResetProc = new QPushButton("reset processing", this);
  ResetGeom = new QPushButton("reset geometry", this);
  SpeedPickDown = new QPushButton("v", this);
  SpeedPickUp = new QPushButton("^", this);
  SpeedPickUp->hide();
  SaveProc = new QPushButton("save act.processing", this);
  ShowTraceHeaderTabella = new QPushButton("trace coordinates", this);
  SpinButtonUp = new QPushButton("+", this);
  SpinButtonDown = new QPushButton("-", this);
  Options1SpeedButton = new QPushButton("plot options", this);
  Options1SpeedButton->setObjectName("Options1SpeedButton");
  int c = 0;
  for (QPushButton* b : {CloseButton, ApplyButton, ResetProc, ResetGeom, SpeedPickDown, SpeedPickUp, SaveProc,
                         ShowTraceHeaderTabella, SpinButtonUp, SpinButtonDown, Options1SpeedButton})
    buttons->addWidget(b, 0, c++);
  root->addLayout(buttons);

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
    SpeedPickDown->hide();
    SpeedPickUp->show();
  });
  connect(SpeedPickUp, &QPushButton::clicked, this, [this] {
    Model.StaticCorrectionBelowDewow = false;
    SpeedPickUp->hide();
    SpeedPickDown->show();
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
  ShowWarningMessage = new QCheckBox("show warning messages", this);
  ShowWarningMessage->setObjectName("ShowWarningMessage");
  root->addWidget(ShowWarningMessage);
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
  filling_ = false;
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
