/*
 * One dialog serves three tasks: creating a layer show from picks, writing a report, and
 * determining layer velocities. FormActivate asks the host for the task, shows the matching groups
 * and puts defaults into the shared LayerShow state and the edits. Some controls write to that
 * state as they change; the others are collected by StartButtonClick, which then runs the task and
 * lists its output file. The list replaces the groups while it is open. A velocity run can also
 * pause in Wait, which keeps the window usable in an event loop of its own until the list is
 * closed.
 */
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "traveltime/LayerShowForm.h"
#include "core/FileNameRoutines.h"
#include "core/TextRoutines.h"
#include "core/WindowKeys.h"
#include "platform/FileChooser.h"
#include "platform/NumberEditTyping.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/WindowFit.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/ProfileState.h"
#include "state/GlobalSettings.h"
#include "traveltime/LayerReport.h"
#include "traveltime/LayerShowComputation.h"
#include "traveltime/LayerShowDrawing.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerVelocities.h"

namespace {

std::string S(const QString& t) { return t.toStdString(); }

std::string Upper(const std::string& t) { return UpperCaseAscii(t); }

// The file name without folder and, with Strip, without extension.
std::string BaseName(const std::string& path, bool Strip) {
  // Both kinds of slash end a folder, so paths in either style give the bare name.
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (Strip) StripFileExt(name);
  return name;
}

// One file of Folder chosen with Filter: its upper-case name without folder, or empty.
std::string ChooseOneFileName(const std::string& Folder, const std::string& Filter, const std::string& Ext) {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + Folder;
  request.Filter = Filter;
  request.DefaultExt = Ext;
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return {};
  return Upper(BaseName(chosen.Files[0], false));
}

QCheckBox* Box(QWidget* parent, QLayout* l, const char* name, const char* caption) {
  auto* b = new QCheckBox(caption, parent);
  b->setObjectName(name);
  l->addWidget(b);
  return b;
}

// Qt keeps override cursors on a stack, so each set needs one restore. Tying the pair to a scope
// restores the cursor also when the work returns early or throws. Wait takes this cursor off and
// puts one back, which keeps the pair balanced.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Builds all groups for all tasks once; FormActivate later only shows and hides them. Signals are
// connected after the controls have their first values, so setting up does not run handlers that
// write to the shared state.
TLayerShowForm::TLayerShowForm(QWidget* parent) : QDialog(parent) {
  setObjectName("LayerShowForm");
  setWindowTitle("layer show");
  main_ = new QVBoxLayout(this);
  // Three columns: the report and velocity tasks are too tall for one on a
  // laptop screen.
  groups_ = new QWidget(this);
  groups_->setObjectName("TaskGroups");
  auto* columns = new QHBoxLayout(groups_);
  columns->setContentsMargins(0, 0, 0, 0);
  main_->addWidget(groups_);
  QVBoxLayout* column[3];
  for (QVBoxLayout*& c : column) {
    c = new QVBoxLayout;
    columns->addLayout(c);
  }
  // These three helpers also set object names, by which controls can be found or styled from
  // outside. A group's column is chosen here, and its place in the column follows the order of the
  // calls.
  const auto group = [&](const char* name, const char* caption, int col) {
    auto* g = new QGroupBox(caption, this);
    g->setObjectName(name);
    column[col]->addWidget(g);
    return g;
  };
  const auto edit = [&](QFormLayout* f, const char* name, const char* caption, const char* text = "") {
    auto* e = new QLineEdit(text);
    e->setObjectName(name);
    f->addRow(caption, e);
    return e;
  };
  const auto button = [&](QWidget* parent, QLayout* l, const char* name, const char* caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    l->addWidget(b);
    return b;
  };

  CreateGroupBox1 = group("CreateGroupBox1", "input ", 0);
  {
    auto* l = new QVBoxLayout(CreateGroupBox1);
    VelocityChoice = new RadioGroup(
        "", {"mean single vel.", "layer single vel.", "velocity file", "mean pick velocities"}, CreateGroupBox1);
    VelocityChoice->SetItemIndex(0);
    l->addWidget(VelocityChoice);
    InterpolateLayer = Box(CreateGroupBox1, l, "InterpolateLayer", "interpolate layer");
    InterpolateLayer->setToolTip("every upper layer is assumed to be continuous even if it is not picked");
    InterpolateLayerBetweenComments = Box(CreateGroupBox1, l, "InterpolateLayerBetweenComments", "< comments >");
    // Stays disabled until "interpolate layer" is ticked, see InterpolateLayerClick.
    InterpolateLayerBetweenComments->setEnabled(false);
    PickFileChoice = button(CreateGroupBox1, l, "PickFileChoice", "pick files");
    PickFilesListBox = new QListWidget(CreateGroupBox1);
    l->addWidget(PickFilesListBox);
    VelocityFileChoice = button(CreateGroupBox1, l, "VelocityFileChoice", "velocity file");
    VelocityFileLabel = new QLabel(CreateGroupBox1);
    l->addWidget(VelocityFileLabel);
  }
  VelGroupBox1 = group("VelGroupBox1", "amplitude calibration input", 0);
  {
    auto* f = new QFormLayout(VelGroupBox1);
    ReferenceChoice = new RadioGroup("", {"manual", "reference picks"}, VelGroupBox1);
    ReferenceChoice->SetItemIndex(0);
    f->addRow(ReferenceChoice);
    ReferenceFileChoice = new QPushButton("ref.pick file", VelGroupBox1);
    ReferenceFileChoice->setObjectName("ReferenceFileChoice");
    ReferenceFileLabel = new QLabel(VelGroupBox1);
    f->addRow(ReferenceFileChoice, ReferenceFileLabel);
    ReferenceAmplitudeEdit = edit(f, "ReferenceAmplitudeEdit", "ref.amplitude:");
    CorrectGroupBox = new QGroupBox("correction for amplitude calibration", VelGroupBox1);
    auto* c = new QVBoxLayout(CorrectGroupBox);
    CorrectGainCurve = Box(CorrectGroupBox, c, "CorrectGainCurve", "correct gain curve");
    CorrectTransmissionLoss = Box(CorrectGroupBox, c, "CorrectTransmissionLoss", "correct transmission loss");
    CorrectSpreading = Box(CorrectGroupBox, c, "CorrectSpreading", "correct geom.spreading");
    f->addRow(CorrectGroupBox);
  }
  VelGroupBox2 = group("VelGroupBox2", "", 0);
  {
    auto* l = new QVBoxLayout(VelGroupBox2);
    PickfileChoice1 = button(VelGroupBox2, l, "PickfileChoice1", "pick files");
    PickFilesListBox1 = new QListWidget(VelGroupBox2);
    l->addWidget(PickFilesListBox1);
  }
  LayerVelocityGroupBox = group("LayerVelocityGroupBox", "velocity box / layer", 1);
  {
    auto* f = new QFormLayout(LayerVelocityGroupBox);
    LayerShowColorEdit = new QSpinBox(LayerVelocityGroupBox);
    LayerShowColorEdit->setObjectName("LayerShowColorEdit");
    // The layer handlers use this box's value directly as an array index, so the range must stay
    // within 1 to kLayerShowLayers.
    LayerShowColorEdit->setRange(1, kLayerShowLayers);
    f->addRow("layer number", LayerShowColorEdit);
    LayerVelocity = new RadioGroup("layer velocity determination",
                                   {"manual", "amplitude calibration", "multioffset picks", "core data/1D-models",
                                    "pick velocities"},
                                   LayerVelocityGroupBox);
    LayerVelocity->SetItemIndex(0);
    f->addRow(LayerVelocity);
    LayerVelocityEdit = edit(f, "LayerVelocityEdit", "", "0");
    UseConstructionChanges = new QCheckBox("use construction change", LayerVelocityGroupBox);
    f->addRow(UseConstructionChanges);
    LayerVelocitySetAll = new QPushButton("set all layer velocities", LayerVelocityGroupBox);
    f->addRow(LayerVelocitySetAll);
    VelocityType = new RadioGroup("velocity type", {"layer velocities", "mean velocities"}, LayerVelocityGroupBox);
    VelocityType->SetItemIndex(0);
    f->addRow(VelocityType);
    LayerVelocityTakeOverAll = new QPushButton("apply on all layers", LayerVelocityGroupBox);
    f->addRow(LayerVelocityTakeOverAll);
  }
  DistanceGroupBox = group("DistanceGroupBox", "distance parameters", 2);
  {
    auto* f = new QFormLayout(DistanceGroupBox);
    StartPosEdit = edit(f, "StartPosEdit", "start position:");
    EndPosEdit = edit(f, "EndPosEdit", "end position:");
    // Increment and average sit on a panel of their own so that a summary report can hide both
    // while start and end position remain.
    DistanceGroupPanel = new QWidget(DistanceGroupBox);
    DistanceGroupPanel->setObjectName("DistanceGroupPanel");
    auto* panel = new QFormLayout(DistanceGroupPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    f->addRow(DistanceGroupPanel);
    IncrementEdit = edit(panel, "IncrementEdit", "increment:");
    AverageEdit = edit(panel, "AverageEdit", "average:");
  }
  ReportGroupBox1 = group("ReportGroupBox1", "report input", 0);
  {
    auto* f = new QFormLayout(ReportGroupBox1);
    ReportCodeEdit = edit(f, "ReportCodeEdit", "report code:");
    ReportLayerEdit = edit(f, "ReportLayerEdit", "layers:");
    ReportComment = new QPlainTextEdit(ReportGroupBox1);
    ReportComment->setObjectName("ReportComment");
    ReportComment->setFixedHeight(ReportComment->fontMetrics().lineSpacing() * 4 + 12);
    // Shown only while the comments box is ticked, see ReportCommentsClick.
    ReportComment->hide();
    f->addRow(ReportComment);
  }
  ReportOutput = group("ReportOutput", "", 1);
  {
    auto* l = new QVBoxLayout(ReportOutput);
    auto* f = new QFormLayout;
    l->addLayout(f);
    TotalDigitNumberEdit = edit(f, "TotalDigitNumberEdit", "number of digits: ", "9");
    DecimalPointNumberEdit = edit(f, "DecimalPointNumberEdit", "decimal places: ", "3");
    ReportThickness = Box(ReportOutput, l, "ReportThickness", "thicknesses");
    ReportAmplitudes = Box(ReportOutput, l, "ReportAmplitudes", "amplitudes");
    ReportVelocity = Box(ReportOutput, l, "ReportVelocity", "velocities");
    CheckForAmplitudes = Box(ReportOutput, l, "CheckForAmplitudes", "check amplitudes");
    ReportCoreData = Box(ReportOutput, l, "ReportCoreData", "core data");
    ReverseChainage = Box(ReportOutput, l, "ReverseChainage", "reverse chainage");
    ReportMarkerComments = Box(ReportOutput, l, "ReportMarkerComments", "marker comments");
    ReportConstructionData = Box(ReportOutput, l, "ReportConstructionData", "only construction data");
    ReportComments = Box(ReportOutput, l, "ReportComments", "comments");
    DepthThicknessInMM = Box(ReportOutput, l, "DepthThicknessInMM", "mm-output for depths");
    XYZCoordinates = Box(ReportOutput, l, "XYZCoordinates", "xyz-coordinates");
    ReportLayerCodes = Box(ReportOutput, l, "ReportLayerCodes", "layer codes");
    ReportTravelTimes = Box(ReportOutput, l, "ReportTravelTimes", "traveltimes");
    SummaryConstructionData = Box(ReportOutput, l, "SummaryConstructionData", "summary comment data");
    SummaryConstructionData->setToolTip("all picks between two comment markers are averaged");
    ReportStatisticSummary = Box(ReportOutput, l, "ReportStatisticSummary", "statistic summary");
    SummaryConstructionRezero = Box(ReportOutput, l, "SummaryConstructionRezero", "rezero at comment");
    SummaryConstructionCalculateThicknesses = Box(ReportOutput, l, "SummaryConstructionCalculateThicknesses",
                                                  "calculate thicknesses from average depths");
    SummaryConstructionCheckForSingleValues =
        Box(ReportOutput, l, "SummaryConstructionCheckForSingleValues", "check single values");
    // These three refine the summary of the comment data and are enabled together with it in
    // SummaryConstructionDataClick.
    for (QCheckBox* b : {SummaryConstructionRezero, SummaryConstructionCalculateThicknesses,
                         SummaryConstructionCheckForSingleValues})
      b->setEnabled(false);
    SummaryAverageBox = new RadioGroup("summary over", {"aver", "med", "mode"}, ReportOutput);
    SummaryAverageBox->setObjectName("SummaryAverageBox");
    SummaryAverageBox->SetItemIndex(0);
    SummaryAverageBox->hide();
    l->addWidget(SummaryAverageBox);
    AmplitudeOutput = new RadioGroup("amplitude-norm.", {"low", "mean", "high", "unnorm."}, ReportOutput);
    AmplitudeOutput->SetItemIndex(3);
    l->addWidget(AmplitudeOutput);
  }
  ControlPanel = group("ControlPanel", "control panel", 2);
  {
    auto* l = new QVBoxLayout(ControlPanel);
    auto* f = new QFormLayout;
    l->addLayout(f);
    FileNameEdit = edit(f, "FileNameEdit", "filename: ");
    FileNameExistLabel = new QLabel(ControlPanel);
    l->addWidget(FileNameExistLabel);
    AutomaticName = Box(ControlPanel, l, "AutomaticName", "automatic name");
    StartButton = button(ControlPanel, l, "StartButton", "start");
    BatchStart = button(ControlPanel, l, "BatchStart", "batch create");
    CloseButton = button(ControlPanel, l, "CloseButton", "close");
    SeparatorGroupBox = new RadioGroup("Separator", {"Tab", "Blank", "Comma"}, ControlPanel);
    SeparatorGroupBox->SetItemIndex(0);
    l->addWidget(SeparatorGroupBox);
  }
  for (QVBoxLayout* c : column) c->addStretch(1);
  // Kept for Wait, which puts the list into this column just before the control panel.
  controlColumn_ = column[2];
  // The list takes the place of the groups instead of lengthening the window.
  listPanel_ = new QWidget(this);
  listPanel_->setObjectName("ListPanel");
  auto* list = new QVBoxLayout(listPanel_);
  list->setContentsMargins(0, 0, 0, 0);
  ListBox1 = new QListWidget(listPanel_);
  ListBox1->setObjectName("ListBox1");
  list->addWidget(ListBox1, 1);
  ExitListBox1 = new QPushButton("close", listPanel_);
  ExitListBox1->setObjectName("ExitListBox1");
  list->addWidget(ExitListBox1, 0, Qt::AlignHCenter);
  ListBox1->hide();
  ExitListBox1->hide();
  listPanel_->hide();
  main_->addWidget(listPanel_, 1);
  connect(ExitListBox1, &QPushButton::clicked, this, [this] { ExitListBox1Click(); });

  // Buttons and check boxes are connected by clicked, which Qt sends for the user's action but not
  // for setChecked from code. Handlers that untick another box therefore do not set off that box's
  // handler.
  connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
  connect(BatchStart, &QPushButton::clicked, this, [this] { BatchStartClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
  connect(FileNameEdit, &QLineEdit::textChanged, this, [this] { FileNameEditChange(); });
  connect(AutomaticName, &QCheckBox::clicked, this, [this] { AutomaticNameClick(); });
  connect(PickFileChoice, &QPushButton::clicked, this, [this] { PickFileChoiceClick(PickFilesListBox); });
  connect(PickfileChoice1, &QPushButton::clicked, this, [this] { PickFileChoiceClick(PickFilesListBox1); });
  connect(VelocityFileChoice, &QPushButton::clicked, this, [this] { VelocityFileChoiceClick(); });
  connect(ReferenceFileChoice, &QPushButton::clicked, this, [this] { ReferenceFileChoiceClick(); });
  // Unlike clicked, textChanged also comes when the code sets the text; writing_ stops that from
  // running back into the state. Start and end position have no handler of their own and are taken
  // over along with any other call of TakeOverParameters.
  connect(IncrementEdit, &QLineEdit::textChanged, this, [this] { TakeOverParameters(IncrementEdit); });
  connect(AverageEdit, &QLineEdit::textChanged, this, [this] { TakeOverParameters(AverageEdit); });
  connect(InterpolateLayer, &QCheckBox::clicked, this, [this] { InterpolateLayerClick(); });
  connect(SummaryConstructionData, &QCheckBox::clicked, this, [this] { SummaryConstructionDataClick(); });
  connect(ReportConstructionData, &QCheckBox::clicked, this, [this] { ReportConstructionDataClick(); });
  connect(ReportComments, &QCheckBox::clicked, this, [this] { ReportCommentsClick(); });
  connect(LayerShowColorEdit, &QSpinBox::valueChanged, this, [this] { LayerShowColorEditChange(); });
  connect(LayerVelocityEdit, &QLineEdit::textChanged, this, [this] { LayerVelocityEditChange(); });
  connect(LayerVelocitySetAll, &QPushButton::clicked, this, [this] { LayerVelocitySetAllClick(); });
  connect(LayerVelocityTakeOverAll, &QPushButton::clicked, this, [this] { LayerVelocityTakeOverAllClick(); });
  // A line edit has no clicked signal, so its mouse release is caught in eventFilter.
  ReportLayerEdit->installEventFilter(this);
  connect(TotalDigitNumberEdit, &QLineEdit::textChanged, this, [this] { TotalDigitNumberEditChange(); });
  connect(DecimalPointNumberEdit, &QLineEdit::textChanged, this, [this] { DecimalPointNumberEditChange(); });
  for (int i = 0; i < LayerVelocity->ItemCount(); ++i)
    connect(LayerVelocity->Item(i), &QAbstractButton::clicked, this, [this] { LayerVelocityClick(); });
  for (RadioGroup* g : {VelocityChoice, ReferenceChoice})
    for (int i = 0; i < g->ItemCount(); ++i)
      connect(g->Item(i), &QAbstractButton::clicked, this, [this] { ShowLayerShowParameters(); });
}

// Stores the two radio choices, then rewrites the four distance edits from the state and enables
// the controls that fit the choices. writing_ is set around the edits because each setText would
// otherwise call TakeOverParameters with some edits new and others still old.
void TLayerShowForm::ShowLayerShowParameters() {
  LayerShow.VelocityChoice = VelocityChoice->ItemIndex();
  LayerShow.ReferenceChoice = ReferenceChoice->ItemIndex();
  const TLayerShowEdits e = ShownLayerShowParameters();
  writing_ = true;
  StartPosEdit->setText(QString::fromStdString(e.Start));
  EndPosEdit->setText(QString::fromStdString(e.End));
  IncrementEdit->setText(QString::fromStdString(e.Increment));
  AverageEdit->setText(QString::fromStdString(e.Average));
  writing_ = false;
  // Item 2 is the velocity file, which needs its button; items 0 and 1 do not. Item 3 leaves the
  // button as it is.
  if (LayerShow.VelocityChoice == 2) VelocityFileChoice->setEnabled(true);
  else if (LayerShow.VelocityChoice < 2) VelocityFileChoice->setEnabled(false);
  const bool manualReference = LayerShow.ReferenceChoice == 0;
  ReferenceFileChoice->setEnabled(!manualReference);
  ReferenceAmplitudeEdit->setEnabled(manualReference);
  // The caption is a separate widget made by the form layout, so it has to be looked up to be
  // greyed together with its edit.
  if (auto* form = qobject_cast<QFormLayout*>(ReferenceAmplitudeEdit->parentWidget()->layout()))
    if (QWidget* label = form->labelForField(ReferenceAmplitudeEdit)) label->setEnabled(manualReference);
  VelocityFileLabel->setText(QString::fromStdString(ShownName(LayerShow.LayerVelocityFileName)));
  ReferenceFileLabel->setText(QString::fromStdString(ShownName(LayerShow.ReferencePickFileName)));
}

void TLayerShowForm::ShowReportSteps() {
  // The sampled report rounds increment and average to whole steps of the show.
  if (LayerShow.SummaryConstructionData || LayerShow.LayerShowHeader.Increment <= 0) return;
  writing_ = true;
  IncrementEdit->setText(QString::fromStdString(FormatGeneral(LayerShow.LayerShowIncrement)));
  AverageEdit->setText(QString::fromStdString(FormatGeneral(LayerShow.LayerShowAverage)));
  writing_ = false;
}

// Passes the four edit texts to the shared state. Changed is the edit being typed into; without it
// all four are taken and any refusal is thrown to the caller. The average may come back corrected
// and is then shown, with writing_ set so that this does not start the handler again.
void TLayerShowForm::TakeOverParameters(const QLineEdit* Changed) {
  if (writing_) return;
  TLayerShowEdits e{S(StartPosEdit->text()), S(EndPosEdit->text()), S(IncrementEdit->text()), S(AverageEdit->text())};
  const std::string typed = e.Average;
  std::string refused;
  try {
    TakeOverLayerShowParameters(e);
  } catch (const ConversionError& error) {
    refused = error.what();
  }
  if (e.Average != typed) {
    writing_ = true;
    AverageEdit->setText(QString::fromStdString(e.Average));
    writing_ = false;
  }
  if (refused.empty()) return;
  // While one edit is typed into, another's text is that edit's to tell when all are taken.
  for (const QLineEdit* edit : {StartPosEdit, EndPosEdit, IncrementEdit, AverageEdit})
    if (refused.rfind("'" + S(edit->text()) + "' ", 0) == 0 && (!Changed || edit == Changed))
      throw ConversionError(NamingEdit(refused, edit));
  // With all edits taken, a refusal that matches none of them is still passed on, so a run does
  // not start on values that were not accepted.
  if (!Changed) throw ConversionError(refused);
}

// Prepares the dialog for the host's current task. The order matters: the task is read first
// because visibility, file extension and defaults depend on it, the state gets its defaults next,
// and only then do the edits and the velocity controls show that state.
void TLayerShowForm::FormActivate() {
  Task = CurrentLayerShowHost().Task();
  // A list left from the last run gives the window back to the groups.
  ExitListBox1Click();
  PickFilesListBox->clear();
  PickFilesListBox1->clear();
  const bool create = Task == TLayerShowTask::Create, report = Task == TLayerShowTask::Report,
             velocity = Task == TLayerShowTask::Velocity;
  SetHelpContext(this, create ? 14100 : report ? 14300 : velocity ? 14400 : 0);
  CreateGroupBox1->setVisible(create);
  VelGroupBox1->setVisible(velocity);
  VelGroupBox2->setVisible(velocity);
  LayerVelocityGroupBox->setVisible(velocity);
  CorrectGroupBox->setVisible(velocity);
  ReportOutput->setVisible(report);
  ReportGroupBox1->setVisible(report);
  SeparatorGroupBox->setVisible(report);
  BatchStart->setVisible(report);
  // The caption goes with its edit: "average:" belongs to the report only.
  if (auto* f = qobject_cast<QFormLayout*>(DistanceGroupPanel->layout())) f->setRowVisible(AverageEdit, report);
  DistanceGroupBox->setVisible(true);
  // Matches SummaryConstructionDataClick: a summary box still ticked from the last report keeps
  // increment and average hidden when the dialog returns.
  DistanceGroupPanel->setVisible(!report || !SummaryConstructionData->isChecked());
  // The 2D face has only the velocities of the pick files themselves.
  const bool pickVelocitiesOnly = create && GlobalSettings.Lumox2DMode;
  VelocityChoice->SetItemText(0, pickVelocitiesOnly ? "mean pick vel." : "mean single vel.");
  VelocityChoice->SetItemText(1, pickVelocitiesOnly ? "layer pick vel." : "layer single vel.");
  VelocityChoice->Item(2)->setVisible(!pickVelocitiesOnly);
  VelocityChoice->Item(3)->setVisible(!pickVelocitiesOnly);
  // Items 2 and 3 are hidden in this mode, so the choice goes back to one the user can see.
  if (pickVelocitiesOnly) VelocityChoice->SetItemIndex(0);
  LayerShowState& L = LayerShow;
  L.LayerShowStart = float(Profile.ProfileStart);
  // The last trace lies one increment fewer than the number of traces from the start: 101 traces
  // at 0.5 from position 10 end at 10 + 100 * 0.5 = 60. The sum is done in double and rounded to
  // float once.
  L.LayerShowEnd = float(Profile.ProfileStart + double(Profile.NumberOfTraces - 1) * Profile.TraceIncrement);
  L.LayerShowSRDistance = Profile.SourceReceiverDistance;
  if (create) {
    L.LayerShowReferenceAmplitude = 0;
    L.LayerShowIncrement = Profile.TraceIncrement;
    for (const std::string& f : L.LayerShowPickFiles) PickFilesListBox->addItem(QString::fromStdString(Upper(BaseName(f, false))));
  } else if (report) {
    ReportCoreData->setEnabled(CurrentLayerShowHost().CoresShown());
    // A report starts with the show's own spacing for both values, so that it samples every record
    // unless the user asks for less.
    L.LayerShowIncrement = L.LayerShowAverage = L.LayerShowHeader.Increment;
    std::string layers;
    // Proposes the layers marked as present in the state, as a comma list such as "1,3,4"; the
    // user can edit it before the start.
    for (int i = 1; i <= kLayerShowLayers; ++i)
      if (L.LayerPresent[size_t(i)]) layers += (layers.empty() ? "" : ",") + std::to_string(i);
    ReportLayerEdit->setText(QString::fromStdString(layers));
    if (GlobalSettings.Lumox2DMode) {
      // TakeOverReportChoices reads hidden controls too, so the amplitude norm and the comments
      // box are set to neutral values before they disappear.
      AmplitudeOutput->SetItemIndex(3);
      ReportComments->setChecked(false);
      for (QWidget* w : std::initializer_list<QWidget*>{
               CorrectGroupBox, SummaryConstructionData, ReportConstructionData, ReverseChainage, DepthThicknessInMM,
               AmplitudeOutput, ReportComments, SummaryConstructionRezero, SummaryConstructionCheckForSingleValues,
               SummaryAverageBox, ReportMarkerComments, BatchStart})
        w->hide();
    }
    // Brings the comment memo in line with its box and, if that is ticked, loads the comment file
    // of the current project.
    ReportCommentsClick();
  } else if (velocity) {
    L.LayerShowIncrement = Profile.TraceIncrement;
    for (const std::string& f : L.LayerShowPickFiles) PickFilesListBox1->addItem(QString::fromStdString(Upper(BaseName(f, false))));
  }
  // Runs even though the name may not have changed, because the folder and extension checked for
  // an existing file depend on the task.
  FileNameEditChange();
  ShowLayerShowParameters();
  // First the layer's stored method is put on the radio buttons, then LayerVelocityClick shows the
  // groups for it. The other way round, the buttons' old choice would be stored for the selected
  // layer, since LayerVelocityClick writes what it finds.
  if (velocity) {
    LayerShowColorEditChange();
    LayerVelocityClick();
  }
  // Each task's window fits the groups it shows, no more.
  resize(1, 1);
  FitWindowToScreen(this);
}

// Copies the report controls, and the amplitude corrections at the end, into the shared state.
// Visibility is not considered: a hidden control counts with the value it has.
void TLayerShowForm::TakeOverReportChoices() {
  LayerShowState& L = LayerShow;
  L.ReportLayerList = S(ReportLayerEdit->text());
  L.ReportCode = S(ReportCodeEdit->text());
  L.Separator = SeparatorGroupBox->ItemIndex();
  L.ReportThickness = ReportThickness->isChecked();
  L.ReportAmplitudes = ReportAmplitudes->isChecked();
  L.ReportVelocity = ReportVelocity->isChecked();
  L.CheckForAmplitudes = CheckForAmplitudes->isChecked();
  L.ReportCoreData = ReportCoreData->isChecked();
  L.ReverseChainage = ReverseChainage->isChecked();
  L.ReportMarkerComments = ReportMarkerComments->isChecked();
  L.ReportConstructionData = ReportConstructionData->isChecked();
  L.ReportComments = ReportComments->isChecked();
  // The memo is what the report prints and what is saved back to the comment file.
  L.ReportComment.clear();
  QString memo = ReportComment->toPlainText();
  // One final line break is dropped so that text ending with Enter does not add an empty line:
  // "a", "b" and a break give two lines. Splitting an empty text would yield one empty line, hence
  // the test for empty below.
  if (memo.endsWith('\n')) memo.chop(1);
  if (!memo.isEmpty())
    for (const QString& line : memo.split('\n')) L.ReportComment.push_back(S(line));
  L.DepthThicknessInMM = DepthThicknessInMM->isChecked();
  L.XYZCoordinates = XYZCoordinates->isChecked();
  L.ReportLayerCodes = ReportLayerCodes->isChecked();
  L.ReportTravelTimes = ReportTravelTimes->isChecked();
  L.AmplitudeOutput = AmplitudeOutput->ItemIndex();
  L.SummaryConstructionData = SummaryConstructionData->isChecked();
  L.ReportStatisticSummary = ReportStatisticSummary->isChecked();
  L.SummaryConstructionRezero = SummaryConstructionRezero->isChecked();
  L.SummaryConstructionCalculateThicknesses = SummaryConstructionCalculateThicknesses->isChecked();
  L.SummaryConstructionCheckForSingleValues = SummaryConstructionCheckForSingleValues->isChecked();
  L.SummaryAverage = SummaryAverageBox->ItemIndex();
  int32_t v;
  // Text that is not an integer leaves the last valid number in place, without a message at this
  // point.
  if (TryParseInt(S(TotalDigitNumberEdit->text()), v)) L.ReportDigits = v;
  if (TryParseInt(S(DecimalPointNumberEdit->text()), v)) L.ReportDecimals = v;
  L.CorrectGainCurve = CorrectGainCurve->isChecked();
  L.CorrectTransmissionLoss = CorrectTransmissionLoss->isChecked();
  L.CorrectSpreading = CorrectSpreading->isChecked();
}

// Runs the current task. All controls are taken into the shared state first, because the
// computations are called with little more than an error flag. The output path is built from the
// base name that FileNameEditChange keeps, with a folder and extension set by the task.
void TLayerShowForm::StartButtonClick() {
  LayerShowState& L = LayerShow;
  LayerShowHost& host = CurrentLayerShowHost();
  // Names typed here must stay inside the project's folders.
  if (!L.LayerShowBaseName.empty() && !IsSafeNewFileName(L.LayerShowBaseName)) {
    ShowErrorAbort("wrong file name " + L.LayerShowBaseName);
    return;
  }
  L.VelocityChoice = VelocityChoice->ItemIndex();
  L.InterpolateLayer = InterpolateLayer->isChecked();
  L.InterpolateLayerBetweenComments = InterpolateLayerBetweenComments->isChecked();
  L.VelocityType = VelocityType->ItemIndex();
  L.ReferenceChoice = ReferenceChoice->ItemIndex();
  L.ReferenceAmplitudeText = S(ReferenceAmplitudeEdit->text());
  L.UseConstructionChanges = UseConstructionChanges->isChecked();
  // Called for every task, not only for reports: the corrections used with amplitude calibration
  // are collected there as well.
  TakeOverReportChoices();
  bool error = false;
  if (Task == TLayerShowTask::Velocity && Profile.TraceIncrement > 0) {
    double inc;
    // Velocities are determined at whole traces, so the increment is rounded to a multiple of the
    // trace increment: 0.12 at 0.05 per trace is 2.4, rounded to 2, giving 0.1. An exact half goes
    // to the even number, so 2.5 also gives 2.
    if (TryParseReal(S(IncrementEdit->text()), inc))
      IncrementEdit->setText(QString::fromStdString(
          FormatGeneral(RoundHalfEven(inc / Profile.TraceIncrement) * Profile.TraceIncrement)));
  }
  // Has to follow the rounding above so that the state receives the rounded increment. A refused
  // edit throws here, before any output is made.
  TakeOverParameters();
  // The marker positions are collected over the traces, which stop at a set
  // cancel flag with none: a flag left from before must not empty them.
  Flags.CancelFlag = false;
  if (Task == TLayerShowTask::Create) {
    L.LayerShowOutputName = Dirs.ProjectDirectory + "/LINEDATA/" + L.LayerShowBaseName + ".LAY";
    {
      WaitCursor wait;
      CreateLayerShowFromPicks(error);
    }
    if (!error) {
      // The new show becomes the current one only if it was created without error; otherwise the
      // earlier show stays current and nothing is redrawn.
      L.LayerShowFileName = L.LayerShowOutputName;
      host.Redraw();
    }
  } else if (Task == TLayerShowTask::Report) {
    // Both options work with the comment markers, so these are read again just before the run.
    if (L.ReportMarkerComments || L.SummaryConstructionData) host.ReloadCommentMarkers();
    // The report range is held inside the profile: a start before the first trace and an end
    // beyond the last are moved to them. ShowLayerShowParameters then puts the values really used
    // into the edits.
    const float last = float(Profile.ProfileStart + double(Profile.NumberOfTraces - 1) * Profile.TraceIncrement);
    if (L.LayerShowStart < Profile.ProfileStart) L.LayerShowStart = float(Profile.ProfileStart);
    if (L.LayerShowEnd > last) L.LayerShowEnd = last;
    ShowLayerShowParameters();
    L.LayerShowBaseName = Upper(L.LayerShowBaseName);
    // A device name is passed on as it is, without folder or extension. For files the comma
    // separator, item 2, gives ".CSV" and the other separators give ".REP".
    L.LayerShowOutputName = IsReportDevice(L.LayerShowBaseName)
                                ? L.LayerShowBaseName
                                : Dirs.ProjectDirectory + "/ASCII/" + L.LayerShowBaseName +
                                      (L.Separator == 2 ? ".CSV" : ".REP");
    bool listed = false;
    {
      WaitCursor wait;
      listed = CreateLayerReport(error);
    }
    ShowReportSteps();
    if (listed) ShowFileInListBox(L.LayerShowOutputName);
    if (L.ReportComments) SaveReportComment(L.ReportComment);
  } else if (Task == TLayerShowTask::Velocity) {
    L.LayerShowOutputName = Dirs.ProjectDirectory + "/ASCII/" + L.LayerShowBaseName + ".VLA";
    {
      WaitCursor wait;
      // The form passes itself along so that the run can use Prepare, Wait and Finish when it has
      // to stop for new velocities. The wait cursor set here is the one Wait lifts during a pause.
      DetermineLayerVelocities(error, this);
    }
    if (!error) ShowFileInListBox(L.LayerShowOutputName);
  }
}

// Draws and reports one chosen show after another with the settings of the dialog. Each file
// becomes the current show for its turn and lends its name to the report, so "LINE1.LAY" is
// reported in "LINE1.REP" in the ASCII folder.
void TLayerShowForm::BatchStartClick() {
  // A distance edit left with no number stops the batch before a file is drawn.
  TakeOverParameters();
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/LINEDATA/";
  request.Filter = "layer show (*.LAY)|*.LAY";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted) return;
  LayerShowState& L = LayerShow;
  LayerShowHost& host = CurrentLayerShowHost();
  // The batch leaves the layer show that was current before it.
  const std::string before = L.LayerShowFileName;
  // Taken once before the loop, so all reports of a batch share the same choices; only the
  // distance edits are read again for each file.
  TakeOverReportChoices();
  Flags.CancelFlag = false;
  for (const std::string& file : chosen.Files) {
    L.LayerShowFileName = file;
    const TLayerShowDrawChoices c = host.DrawChoices();
    TLayerShowImages images{host.Image(1), host.WorkImage(1), host.Image(2), host.WorkImage(2), 1, 2};
    bool error = false;
    // Drawing comes before the report because it fills the state with this show's code table and
    // marks which layers are present. Without it the report would meet the data of the previous
    // show.
    DrawLayerShowFile(file, images, c, error, L.LayerShowLayerNames);
    host.ImagesChanged();
    if (L.ReportMarkerComments || L.SummaryConstructionData) host.ReloadCommentMarkers();
    // Setting the text runs FileNameEditChange, which stores the base name used for the output
    // path below. If the text does not change no signal comes, but then the stored name already
    // fits.
    FileNameEdit->setText(QString::fromStdString(Upper(BaseName(file, true))));
    TakeOverParameters();
    L.LayerShowBaseName = Upper(L.LayerShowBaseName);
    L.LayerShowOutputName = IsReportDevice(L.LayerShowBaseName)
                                ? L.LayerShowBaseName
                                : Dirs.ProjectDirectory + "/ASCII/" + L.LayerShowBaseName + ".REP";
    WaitCursor wait;
    const bool listed = CreateLayerReport(error);
    ShowReportSteps();
    // Each listing clears the one before, so after the batch the list holds the last report that
    // could be shown.
    if (listed) ShowFileInListBox(L.LayerShowOutputName);
    if (L.ReportComments) SaveReportComment(L.ReportComment);
  }
  L.LayerShowFileName = before;
}

void TLayerShowForm::CloseButtonClick() {
  CurrentLayerShowHost().HideCommentGrid();
  close();
}

void TLayerShowForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for example when a minimised window is
  // restored. Skipping those keeps a name typed since opening from being replaced by the automatic
  // one.
  if (!event->spontaneous()) AutomaticNameClick();
}

bool TLayerShowForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ReportLayerEdit && event->type() == QEvent::MouseButtonRelease) ReportLayerEditClick();
  // The event is passed on in any case, so the edit still places its cursor on the click.
  return QDialog::eventFilter(watched, event);
}

// Escape, the close box and "close" all end here: a velocity run waiting at
// a construction change goes on, whichever way the window went.
void TLayerShowForm::reject() {
  ExitListBox1Click();
  QDialog::reject();
}

// Undoes ShowList wherever the list stood, by showing both the control panel and the groups. It is
// also called with no list open, from FormActivate and reject, and then changes nothing visible.
// Ending the loop here is what lets a paused Wait return; outside a pause waitLoop_ is null.
void TLayerShowForm::ExitListBox1Click() {
  ListBox1->clear();
  ListBox1->hide();
  ExitListBox1->hide();
  listPanel_->hide();
  ControlPanel->show();
  groups_->show();
  if (waitLoop_) waitLoop_->quit();
}

// The panel's parent tells where it is: adding it to the control column makes it a child of
// groups_, adding it to the main layout makes it a child of the dialog. No separate flag has to be
// kept in step.
bool TLayerShowForm::ListOverControlPanel() const { return listPanel_->parentWidget() == groups_; }

void TLayerShowForm::ShowList() {
  // In the control column the list replaces only the control panel, which also keeps the start
  // button out of reach during a pause. In its normal place it replaces all groups.
  if (ListOverControlPanel()) ControlPanel->hide();
  else groups_->hide();
  ListBox1->show();
  ExitListBox1->show();
  listPanel_->show();
}

// Part of a velocity run together with Wait and Finish: the button reads "okay" during the run
// because pressing it continues the work, and Finish changes it back.
void TLayerShowForm::Prepare() { ExitListBox1->setText("okay"); }

// Pauses the calling computation until the list is closed, while events go on being handled. The
// line is shown above the place of the control panel, and the user can enter velocities in the
// groups that remain. Closing the window also ends the pause, through reject and
// ExitListBox1Click.
void TLayerShowForm::Wait(const std::string& Line) {
  // The velocity box stays in view for the new velocities.
  if (!ListOverControlPanel()) controlColumn_->insertWidget(controlColumn_->indexOf(ControlPanel), listPanel_);
  ListBox1->addItem(QString::fromStdString(Line));
  ShowList();
  // The window stays usable for the new velocities until the list is closed.
  QApplication::restoreOverrideCursor();
  QEventLoop loop;
  waitLoop_ = &loop;
  loop.exec();
  // The loop is a local object, so the pointer must be cleared before it goes out of scope;
  // ExitListBox1Click would otherwise call into a loop that no longer exists.
  waitLoop_ = nullptr;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TLayerShowForm::Finish() {
  ExitListBox1->setText("close");
  // A run that never paused left the list in its normal place, so only the caption has to be
  // restored. After a pause the list returns to the main layout, where the result file can use the
  // full window.
  if (!ListOverControlPanel()) return;
  main_->addWidget(listPanel_, 1);
  ControlPanel->show();
}

void TLayerShowForm::ShowFileInListBox(const std::string& Name) {
  std::vector<std::string> lines;
  // If the file cannot be shown, the window and any earlier list content stay as they are.
  if (!ShowTextFileInListBox(Name, lines)) return;
  ListBox1->clear();
  for (const std::string& line : lines) ListBox1->addItem(QString::fromStdString(line));
  ShowList();
}

void TLayerShowForm::FileNameEditChange() {
  LayerShowState& L = LayerShow;
  // The base name is stored for every text, even an unsuitable one; StartButtonClick checks it
  // again and refuses. A folder or extension typed along is dropped, since both are set by the
  // task.
  L.LayerShowBaseName = BaseName(S(FileNameEdit->text()), true);
  FileNameExistLabel->clear();
  if (L.LayerShowBaseName.empty() || !IsSafeNewFileName(L.LayerShowBaseName)) return;
  std::string name;
  if (Task == TLayerShowTask::Create) name = Dirs.ProjectDirectory + "/LINEDATA/" + L.LayerShowBaseName + ".LAY";
  else if (Task == TLayerShowTask::Report && !IsReportDevice(L.LayerShowBaseName))
    name = Dirs.ProjectDirectory + "/ASCII/" + Upper(L.LayerShowBaseName) + ".REP";
  else if (Task == TLayerShowTask::Velocity) name = Dirs.ProjectDirectory + "/ASCII/" + L.LayerShowBaseName + ".VLA";
  // The lookup ignores case, so an existing "line1.rep" is also found for "LINE1". This only
  // informs the user and does not prevent overwriting.
  if (!name.empty() && std::filesystem::is_regular_file(ResolveCaseInsensitive(FromStoredName(name))))
    FileNameExistLabel->setText("file already exists");
}

void TLayerShowForm::AutomaticNameClick() {
  // Unticking the box keeps the name that is in the edit. Setting a new one goes through
  // FileNameEditChange, which updates the state and the label.
  if (!AutomaticName->isChecked()) return;
  const std::string source = GlobalSettings.Lumox2DMode ? Files.ProfileBaseName : Files.DataFileNames[1];
  FileNameEdit->setText(QString::fromStdString(Upper(BaseName(source, true))));
}

// Serves the pick-file buttons of two tasks; Sender is only the list to refresh. Both fill the
// same LayerShowPickFiles, so a choice made for creating a show is offered again for the
// velocities.
void TLayerShowForm::PickFileChoiceClick(QListWidget* Sender) {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/LINEDATA/";
  request.Filter = "pick data (*.PCK,*.TRV)|*.PCK;*.TRV";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted) return;
  LayerShowState& L = LayerShow;
  // Files beyond kMaxLayerShowPickFiles are dropped from the end of the selection. The list is
  // filled from the stored names, so it shows exactly what was kept.
  L.LayerShowPickFiles.assign(chosen.Files.begin(),
                              chosen.Files.begin() + std::ptrdiff_t(std::min<size_t>(chosen.Files.size(), kMaxLayerShowPickFiles)));
  Sender->clear();
  for (const std::string& f : L.LayerShowPickFiles) Sender->addItem(QString::fromStdString(Upper(BaseName(f, false))));
}

void TLayerShowForm::VelocityFileChoiceClick() {
  const std::string name = ChooseOneFileName("/ASCII/", "velocity files(*.vla)|*.vla", "VLA");
  // A cancelled dialog gives an empty name and leaves the earlier velocity file in use.
  if (name.empty()) return;
  LayerShow.LayerVelocityFileName = name;
  ShowLayerShowParameters();
}

void TLayerShowForm::ReferenceFileChoiceClick() {
  const std::string name = ChooseOneFileName("/LINEDATA/", "pick data (*.PCK,*.TRV)|*.PCK;*.TRV", "");
  if (name.empty()) return;
  LayerShow.ReferencePickFileName = name;
  ShowLayerShowParameters();
}

void TLayerShowForm::LayerShowColorEditChange() {
  const size_t L = size_t(LayerShowColorEdit->value());
  const int type = LayerCodes.LayerVelocityModes[L];
  // The values from calibration to picks are also the radio indexes. Any other stored mode is
  // shown as manual, the one method for which the velocity can be typed.
  if (type >= kVelocityCalibration && type <= kVelocityPicks) {
    LayerVelocity->SetItemIndex(type);
    LayerVelocityEdit->setEnabled(false);
  } else {
    LayerVelocity->SetItemIndex(0);
    LayerVelocityEdit->setEnabled(true);
    // Setting the text runs LayerVelocityEditChange, which stores it for the layer in the spin
    // box. That is harmless only because the box already stands on the layer whose velocity is
    // shown.
    LayerVelocityEdit->setText(QString::fromStdString(FormatGeneral(LayerCodes.LayerVelocities[L])));
  }
}

// Stores the chosen method for the selected layer and shows the input it needs: calibration uses
// the reference inputs and the pick files, multioffset and pick velocities only the pick files.
void TLayerShowForm::LayerVelocityClick() {
  const size_t L = size_t(LayerShowColorEdit->value());
  int choice = LayerVelocity->ItemIndex();
  // Layer 1 cannot be calibrated, so the choice falls back to manual and the radio button is set
  // to match what is stored.
  if (choice == kVelocityCalibration && L == 1) {
    choice = kVelocityManual;
    LayerVelocity->SetItemIndex(0);
  }
  // Calibration works with layer velocities, so the type is set back to them even if mean
  // velocities were chosen.
  if (choice == kVelocityCalibration) VelocityType->SetItemIndex(0);
  LayerCodes.LayerVelocityModes[L] = choice;
  LayerVelocityEdit->setEnabled(choice == kVelocityManual);
  VelGroupBox1->setVisible(choice == kVelocityCalibration);
  VelGroupBox2->setVisible(choice == kVelocityCalibration || choice == kVelocityMultiOffset || choice == kVelocityPicks);
  // The calibration groups widen their column: the window grows with it.
  if (isVisible()) FitWindowToScreen(this);
}

namespace {

// A text that is not a number is reported and leaves the value as it was.
template <typename T>
bool ReadNumberEdit(const QLineEdit* Edit, T& Value) {
  // The conversion works on a copy, so a text that fails partway cannot leave a half-changed
  // number in the shared state.
  T v = Value;
  try {
    if constexpr (std::is_same_v<T, int32_t>) TextToInteger(S(Edit->text()), v);
    else TextToSingle(S(Edit->text()), v);
  } catch (const ConversionError& e) {
    ShowErrorOk(NamingEdit(e.what(), Edit));
    return false;
  }
  Value = v;
  return true;
}

}  // namespace

void TLayerShowForm::LayerVelocityEditChange() {
  // Each change of the text is stored at once for the layer in the spin box, so switching to
  // another layer needs no separate confirmation.
  ReadNumberEdit(LayerVelocityEdit, LayerCodes.LayerVelocities[size_t(LayerShowColorEdit->value())]);
}

void TLayerShowForm::LayerVelocitySetAllClick() {
  if (!AskYesNo("you want to set all layer velocities to the actual value?")) return;
  float v = LayerCodes.LayerVelocities[size_t(LayerShowColorEdit->value())];
  // The value comes from the edit's text, and a text that is no number ends here before any layer
  // is changed. Only the velocities are set; each layer keeps its method.
  if (!ReadNumberEdit(LayerVelocityEdit, v)) return;
  for (int L = 1; L <= kLayerShowLayers; ++L) LayerCodes.LayerVelocities[size_t(L)] = v;
}

void TLayerShowForm::TotalDigitNumberEditChange() { ReadNumberEdit(TotalDigitNumberEdit, LayerShow.ReportDigits); }

void TLayerShowForm::DecimalPointNumberEditChange() {
  ReadNumberEdit(DecimalPointNumberEdit, LayerShow.ReportDecimals);
}

// Copies the chosen method to all layers, not the velocity value; for that there is
// LayerVelocitySetAllClick.
void TLayerShowForm::LayerVelocityTakeOverAllClick() {
  for (int L = 1; L <= kLayerShowLayers; ++L) LayerCodes.LayerVelocityModes[size_t(L)] = LayerVelocity->ItemIndex();
}

// The list of layers also decides the thicknesses. As the message says, each one reaches up to the
// next upper boundary in the list, so with "1,3" the thickness for layer 3 is counted from
// boundary 1 and includes layer 2.
void TLayerShowForm::ReportLayerEditClick() {
  if (ReportThickness->isChecked())
    ShowWarning("the thicknesses are calculated until the next upper layer boundary specified within this field");
}

void TLayerShowForm::InterpolateLayerClick() {
  InterpolateLayerBetweenComments->setEnabled(InterpolateLayer->isChecked());
}

// A summary averages between comment markers, so increment and average are hidden while it is on,
// and the two report options that do not go with it are unticked. Start and end position stay
// visible because they still limit the report.
void TLayerShowForm::SummaryConstructionDataClick() {
  const bool on = SummaryConstructionData->isChecked();
  if (on) {
    ReportConstructionData->setChecked(false);
    ReportMarkerComments->setChecked(false);
  } else {
    DistanceGroupBox->show();
  }
  DistanceGroupPanel->setVisible(!on);
  ReportMarkerComments->setEnabled(!on);
  for (QCheckBox* b : {SummaryConstructionCalculateThicknesses, SummaryConstructionRezero,
                       SummaryConstructionCheckForSingleValues})
    b->setEnabled(on);
  SummaryAverageBox->setVisible(on);
}

void TLayerShowForm::ReportCommentsClick() {
  const bool on = ReportComments->isChecked();
  ReportComment->setVisible(on);
  if (!on) return;
  // Ticking the box reads the project's comment file again and replaces what the memo held. If
  // there is no file, the comment already in the state is shown instead.
  LoadReportComment(LayerShow.ReportComment);
  ShowReportComment();
}

void TLayerShowForm::ShowReportComment() {
  QStringList lines;
  for (const std::string& line : LayerShow.ReportComment) lines << QString::fromStdString(line);
  ReportComment->setPlainText(lines.join('\n'));
}

void TLayerShowForm::ReportConstructionDataClick() {
  if (!ReportConstructionData->isChecked()) return;
  SummaryConstructionData->setChecked(false);
  // The markers are loaded here because StartButtonClick reloads them only for marker comments and
  // summaries, not for this option.
  CurrentLayerShowHost().ReloadCommentMarkers();
}
