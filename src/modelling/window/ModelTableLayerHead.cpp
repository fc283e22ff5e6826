// The random-layer and transition-zone controls of the model table window and
// the export of the shown layer's points.
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "modelling/window/ModelTableForm.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/WindowActivation.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"

// Builds the controls for a layer's random-layer and transition-zone settings, moves them to and
// from the current layer's slot, and exports that layer's points as text. ShowLayerHead fills the
// widgets from the model; user changes go back through UpdateButtonClick or
// GetParametersFromStringGrid1, and TakeLayerHead turns the widget texts into slot values. The
// shared flag filling_ separates the two directions: while it is set, the change handlers do not
// write to the model. The form's layout and the StoreToAscii button must exist before the controls
// are built.
void TModelTableForm::BuildLayerHeadControls() {
  auto* head = new QWidget(this);
  auto* grid = new QGridLayout(head);
  RandomLayer = new QCheckBox("RandomLayer", head);
  RandomLayer->setObjectName("RandomLayer");
  TransitionZoneBoolean = new QCheckBox("TransitionZone", head);
  TransitionZoneBoolean->setObjectName("TransitionZoneBoolean");
  TransitionZoneEdit = new QLineEdit("0", head);
  TransitionZoneEdit->setObjectName("TransitionZoneEdit");
  grid->addWidget(RandomLayer, 0, 0);
  grid->addWidget(TransitionZoneBoolean, 0, 1);
  grid->addWidget(new QLabel("size of transition zone [m]:", head), 0, 2);
  grid->addWidget(TransitionZoneEdit, 0, 3);
  RandomGroupBox = new QGroupBox("Random layer", head);
  RandomGroupBox->setObjectName("RandomGroupBox");
  RandomGroupBox->setVisible(false);
  auto* r = new QGridLayout(RandomGroupBox);
  auto combo = [this](const char* name, QStringList items) {
    auto* c = new QComboBox(RandomGroupBox);
    c->setObjectName(name);
    c->addItems(items);
    return c;
  };
  RandomType = combo("RandomType", {"fluctuations", "discontinuous"});
  RandomSpatial = combo("RandomSpatial", {"white", "normal", "exponential", "self-similar"});
  RandomVelocity = combo("RandomVelocity", {"white", "normal"});
  RandomStart = new QCheckBox("random start", RandomGroupBox);
  RandomStart->setObjectName("RandomStart");
  int row = 0;
  // The row counter runs on from the three combo boxes into the edits below, so "corr.length(x):"
  // lands in row 3 and the random start box in row 11.
  for (const auto& [caption, widget] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"type: ", RandomType}, {"spatial", RandomSpatial}, {"phys.par.", RandomVelocity}}) {
    r->addWidget(new QLabel(caption, RandomGroupBox), row, 0);
    r->addWidget(widget, row++, 1);
  }
  // Each label gets the edit's name plus "Label"; FormActivate finds "RandomCorrYLabel" by that
  // name, so renaming an edit here also changes what it has to look for.
  auto edit = [&](QLineEdit*& target, const char* name, const char* caption) {
    target = new QLineEdit("0", RandomGroupBox);
    target->setObjectName(name);
    auto* label = new QLabel(caption, RandomGroupBox);
    label->setObjectName(QString(name) + "Label");
    r->addWidget(label, row, 0);
    r->addWidget(target, row++, 1);
  };
  edit(RandomCorrX, "RandomCorrX", "corr.length(x):");
  edit(RandomCorrZ, "RandomCorrZ", "corr.length(z):");
  edit(RandomCorrY, "RandomCorrY", "corr.length(y):");
  edit(RandomPar1, "RandomPar1", "variance:");
  edit(RandomPar2, "RandomPar2", "var. par.2");
  edit(RandomPar3, "RandomPar3", "var. par.3");
  edit(RandomDensity, "RandomDensity", "density(%):");
  edit(RandomAverage, "RandomAverage", "mean value:");
  r->addWidget(RandomStart, row, 0, 1, 2);
  grid->addWidget(RandomGroupBox, 1, 0, 1, 4);
  layout()->addWidget(head);

  // Entering the box takes the table in first (the layer head follows the points).
  RandomLayer->installEventFilter(this);
  connect(RandomLayer, &QCheckBox::toggled, this, [this](bool on) {
    // Visibility follows the box even while the form is being filled; only the write to the model
    // is held back by filling_.
    RandomGroupBox->setVisible(on);
    if (!filling_) UpdateButtonClick();
  });
  connect(TransitionZoneBoolean, &QCheckBox::toggled, this, [this] {
    if (!filling_) UpdateButtonClick();
  });
  // Passes false for showModel, so a change in these fields reaches the model without asking for
  // the model to be shown, unlike the two check boxes above.
  auto quietTake = [this] {
    if (!filling_) GetParametersFromStringGrid1(false);
  };
  for (QComboBox* c : {RandomType, RandomSpatial, RandomVelocity}) connect(c, &QComboBox::currentIndexChanged, this, quietTake);
  // editingFinished fires on Enter or when the field loses focus, so a half-typed number is not
  // taken in with each key.
  for (QLineEdit* e : {RandomCorrX, RandomCorrZ, RandomCorrY, RandomPar1, RandomPar2, RandomPar3, RandomDensity,
                       RandomAverage, TransitionZoneEdit})
    connect(e, &QLineEdit::editingFinished, this, quietTake);
  connect(RandomStart, &QCheckBox::toggled, this, quietTake);
  connect(StoreToAscii, &QPushButton::clicked, this, [this] { StoreToAsciiClick(); });
}

// Only collects what the widgets show, without touching the model. Numbers stay trimmed text here;
// the conversion is left to ControlsToLayerHead.
TLayerHeadControls TModelTableForm::ReadLayerHead() const {
  TLayerHeadControls c;
  c.RandomLayer = RandomLayer->isChecked();
  c.TransitionZone = TransitionZoneBoolean->isChecked();
  c.RandomStart = RandomStart->isChecked();
  // An empty selection has index -1 in Qt; it is raised to 0 and so counts as the first entry.
  c.RandomType = std::max(0, RandomType->currentIndex());
  c.RandomSpatial = std::max(0, RandomSpatial->currentIndex());
  c.RandomVelocity = std::max(0, RandomVelocity->currentIndex());
  const std::pair<std::string*, QLineEdit*> edits[] = {
      {&c.CorrX, RandomCorrX}, {&c.CorrZ, RandomCorrZ}, {&c.CorrY, RandomCorrY},
      {&c.Par1, RandomPar1},   {&c.Par2, RandomPar2},   {&c.Par3, RandomPar3},
      {&c.Density, RandomDensity}, {&c.Average, RandomAverage}, {&c.TransitionSize, TransitionZoneEdit}};
  for (const auto& [text, e] : edits) *text = e->text().trimmed().toStdString();
  return c;
}

void TModelTableForm::TakeLayerHead(TLayerSlot& slot) const { ControlsToLayerHead(ReadLayerHead(), slot); }

// Counterpart of ReadLayerHead: both use the same pairing of texts and edits, so a new field has
// to be added to both tables.
void TModelTableForm::ShowLayerHead() {
  const TLayerModel* m = LayerModels.CurrentModel.get();
  const int32_t layer = LayerModels.CurrentLayer;
  // Layers count from 1. Without a model or with a layer out of range the controls keep what they
  // showed before.
  if (!m || layer < 1 || layer > kMaxModelLayers) return;
  const TLayerHeadControls c = LayerHeadToControls(m->Layers[size_t(layer)]);
  // setChecked and setCurrentIndex emit the same signals as a user's change. Without the flag, the
  // first changed control would write a half-filled layer head back into the model.
  filling_ = true;
  RandomLayer->setChecked(c.RandomLayer);
  TransitionZoneBoolean->setChecked(c.TransitionZone);
  RandomStart->setChecked(c.RandomStart);
  RandomType->setCurrentIndex(c.RandomType);
  RandomSpatial->setCurrentIndex(c.RandomSpatial);
  RandomVelocity->setCurrentIndex(c.RandomVelocity);
  const std::pair<const std::string*, QLineEdit*> edits[] = {
      {&c.CorrX, RandomCorrX}, {&c.CorrZ, RandomCorrZ}, {&c.CorrY, RandomCorrY},
      {&c.Par1, RandomPar1},   {&c.Par2, RandomPar2},   {&c.Par3, RandomPar3},
      {&c.Density, RandomDensity}, {&c.Average, RandomAverage}, {&c.TransitionSize, TransitionZoneEdit}};
  for (const auto& [text, e] : edits) e->setText(QString::fromStdString(*text));
  // Set directly as well, because toggled is not emitted when the check box already had the new
  // state.
  RandomGroupBox->setVisible(c.RandomLayer);
  // The flag is cleared, not put back to its earlier value, so a caller that is still filling
  // other widgets cannot count on it after this call.
  filling_ = false;
}

void TModelTableForm::FormActivate(bool threeD) {
  ModellingWindow.ModelTableInFront = true;
  RandomCorrY->setEnabled(threeD);
  if (auto* label = findChild<QLabel*>("RandomCorrYLabel")) label->setEnabled(threeD);
}

bool TModelTableForm::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on afterwards, so the check box still receives its focus normally.
  if (watched == RandomLayer && event->type() == QEvent::FocusIn) UpdateButtonClick();
  return QWidget::eventFilter(watched, event);
}

void TModelTableForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The change is reported both on gaining and on losing activation; only gaining it counts.
  // Either three-dimensional switch, FD or ray, is enough to enable the y correlation length.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    TakeUpActivation(*this, {}, [this] { FormActivate(ModellingWindow.FD3DCheckBox || ModellingWindow.Ray3DCheckBox); });
}

void TModelTableForm::StoreToAsciiClick() {
  // The table goes into the model first, so the export holds the values just typed; a cell that is
  // not a number ends the command before the dialog opens.
  if (!GetParametersFromStringGrid1(true)) return;
  FileDialogRequest request;
  request.Title = "export x-z data for one layer";
  request.InitialFolder = Dirs.ProjectDirectory + "/ascii/";
  request.Filter = "model x-z data(*.*)|*.*|top xyz data(top*.*)|top*.*";
  const FileDialogResult chosen = ChooseFileToSave(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  const std::string& name = chosen.Files.front();
  // Filter 2 is the "top xyz data" entry of the list above, so the user's choice of filter decides
  // the kind of export, not the typed file name.
  ExportLayerPointsToText(name, chosen.FilterIndex == 2, LayerModels.CurrentLayer, ModellingWindow.AltitudeBox,
                          GlobalSettings.PickPlaces, GlobalSettings.PickDecimalPlaces);
}
