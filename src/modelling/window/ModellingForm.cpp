/*
 * Runs the modelling window, in which a layered model is drawn, edited, loaded and saved. The
 * constructor builds the widgets, wires their signals to handlers and registers a Services object,
 * through which other parts of the program reach the window by its interface. A typical edit takes
 * the typed values with GetParametersFromControls, changes the model in LayerModels, then
 * refreshes controls, table and picture with ActualizeControls, ActualizeStringGrid1 and
 * PlotModelWindow. That order matters, because reading the controls overwrites records and
 * refreshing them overwrites what was typed. Models and settings live in globals such as
 * LayerModels and ModellingWindow, so they survive the closing of the window.
 */
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QScreen>
#include <QShowEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "modelling/window/ModellingForm.h"
#include "core/TextRoutines.h"
#include "display/LanguageMenu.h"
#include "display/ProgramFontChoice.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/window/ModelDrawing.h"
#include "modelling/window/ModelTableForm.h"
#include "modelling/window/ModelWideCommands.h"
#include "platform/FileChooser.h"
#include "platform/FlowLayout.h"
#include "platform/Prompter.h"
#include "platform/WindowActivation.h"
#include "platform/WindowFit.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/RayRunState.h"
#include "state/SharedValuesHolder.h"

// The model image: shows the window's bitmap and hands the mouse to the form.
class TModelImage : public QWidget {
 public:
  TModelImage(TModellingForm* form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("Image1");
    // Without tracking, Qt sends moves only while a button is held, and the cursor coordinates
    // would not follow a free mouse.
    setMouseTracking(true);
    setMinimumSize(200, 120);
  }

 protected:
  // Paints the picture at the widget's origin, so mouse positions in the widget are also pixel
  // positions in the picture and can be passed on unshifted. White goes down first because
  // ModelPictureSize can make the picture smaller than the widget.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, form_->ModelImage());
  }
  void mousePressEvent(QMouseEvent* e) override {
    form_->Image1MouseDown(e->button(), e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    form_->Image1MouseMove(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    form_->Image1MouseUp(e->position().toPoint().x(), e->position().toPoint().y());
  }
  // A resize goes to Image1Resized, which decides whether a fixed picture size still holds and
  // asks for a new bitmap.
  void resizeEvent(QResizeEvent*) override { form_->Image1Resized(); }

 private:
  // Not owned. The image sits inside the form's central widget, so the form lives at least as
  // long.
  TModellingForm* form_;
};

// Adapter through which code that knows only ModellingWindowServices drives this form. It holds no
// state of its own and is valid from the end of the constructor's wiring until the form's
// destructor.
class TModellingForm::Services : public ModellingWindowServices {
 public:
  explicit Services(TModellingForm* form) : form_(form) {}
  bool ModelTableExists() override { return form_->ModelTableForm != nullptr; }
  void ShowModelTable() override { form_->ShowModelTable(); }
  void ActualizeStringGrid1(bool resetTakeOver) override { form_->ActualizeStringGrid1(resetTakeOver); }
  // The form's method reports whether the table could be taken over; this interface has no result,
  // so callers from here do not learn of a refusal.
  void GetParametersFromStringGrid1(bool showModel) override { form_->GetParametersFromStringGrid1(showModel); }
  // Without a table the point is left as the caller passed it.
  void ReadObjectTableRow(int row, TLayerPoint& point) override {
    if (form_->ModelTableForm) form_->ModelTableForm->ReadObjectRow(row, point);
  }
  void GetParametersFromControls() override { form_->GetParametersFromControls(); }
  // Controls and table are refreshed before the picture, and the plot asks for a fresh bitmap so
  // nothing of the former model stays in it.
  void ShowLoadedModel() override {
    form_->ActualizeControls();
    form_->ActualizeStringGrid1(true);
    form_->PlotModelWindow(true, true, false, true);
  }
  void PlotModelWindow(bool a, bool b, bool c, bool d) override { form_->PlotModelWindow(a, b, c, d); }
  void SetModellingWindowEnabled(bool enabled) override { form_->setEnabled(enabled); }
  void ShowFDCriticalValues(const TFDCriticalValues& values) override { form_->ShowFDCriticalValues(values); }

 private:
  TModellingForm* form_;
};

namespace {

// The one open window, or null. The constructor sets it and the destructor clears it, so it must
// be read afresh after a close rather than kept.
TModellingForm* g_form = nullptr;
// A static inside a function is built at first use, so a handler can be set during program start
// without depending on the initialisation order of other globals.
std::function<void()>& ClosedHandler() {
  static std::function<void()> handler;
  return handler;
}

// Names a widget and hands back the same pointer with its own type, so creation and naming fit in
// one assignment. The object names matter to code that finds controls with findChild.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TModellingForm* ModellingFormInstance() { return g_form; }

// Installs the new handler and returns the one it replaces: after the swap the parameter holds the
// old one. A caller can therefore put the former handler back later.
std::function<void()> SetModellingFormClosedHandler(std::function<void()> handler) {
  std::swap(ClosedHandler(), handler);
  return handler;
}

TModellingForm* EnsureModellingForm(QWidget* parent) {
  if (!g_form) {
    g_form = new TModellingForm(parent);
    // Closing destroys the form instead of hiding it, so the next call here builds a new one. The
    // parent argument counts only when a form is built.
    g_form->setAttribute(Qt::WA_DeleteOnClose);
  }
  return g_form;
}

TModellingForm* ShowModellingForm(QWidget* parent) {
  EnsureModellingForm(parent);
  // Must be read before show(). A hidden window gets a showEvent, which runs FormShow; a visible
  // one gets none, so FormShow is called by hand below. Reading it afterwards would run FormShow
  // twice on the first show.
  const bool wasVisible = g_form->isVisible();
  g_form->show();
  // Shown again by another window: its request is taken as at the first show.
  if (wasVisible) g_form->FormShow();
  g_form->raise();
  g_form->activateWindow();
  return g_form;
}

// Prepares the shared state first, then builds the widgets, connects them, registers the services
// and fills the controls last. Steps that set widgets before their connect calls do so without
// starting a handler.
TModellingForm::TModellingForm(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  setObjectName("ModellingForm");
  setWindowTitle("model generation/modelling");

  // The model records outlive the window; the run parameters start afresh.
  if (!LayerModels.CurrentModel) ResetModel(LayerModels.CurrentModel, true);
  // The undo model needs only to exist; Image1MouseDown assigns a whole model to it.
  if (!LayerModels.UndoModel) LayerModels.UndoModel = std::make_unique<TLayerModel>();
  if (!LayerModels.SecondModel) ResetModel(LayerModels.SecondModel, false);
  InitFDParameters(ModelRecords.ModelParameters);
  InitTomographyParameters(ModelRecords.TomographyParameters);
  InitRayRasterParameters(ModelRecords.RayRasterParameters);
  ModellingWindowState& w = ModellingWindow;
  w.ModelXMin = w.ModelXMax = w.ModelZMin = w.ModelZMax = 0;
  if (const TLayerModel* m = LayerModels.CurrentModel.get()) {
    // A model built before (or by another window) is shown again.
    w.ModelXMin = m->XMin;
    w.ModelXMax = m->XMax;
    w.ModelZMin = m->ZMin;
    w.ModelZMax = m->ZMax;
  }
  // The plotted range starts equal to the model's range, which means unzoomed.
  w.ModelPlotXMin = w.ModelXMin;
  w.ModelPlotXMax = w.ModelXMax;
  w.ModelPlotZMin = w.ModelZMin;
  w.ModelPlotZMax = w.ModelZMax;
  w.ManualZoomActive = w.VelocityLineDragging = w.DraggingLayerPoint = false;
  LayerModels.TableLayer = 0;
  // Layers and their points are counted from 1 throughout this window.
  LayerModels.CurrentLayer = 1;
  w.RayTracingType = "FD-Vidale";
  w.RayOutputType = "single shot";
  w.RaySourceDepthChoice = w.RayReceiverDepthChoice = 0;
  w.TomographyDataFileName.clear();
  // The travel-time sets of an earlier window are gone with it.
  w.DataTraveltimeCount = 0;
  RayRuns.CalcTraveltimeCount = RayRuns.RayPickCount = 0;
  for (TPickList* set : {&RayRuns.DataTraveltimePicks, &RayRuns.CalcTraveltimePicks, &RayRuns.RayPickSet})
    set->Picks = {};

  // The menus in their order; the parts of the window add their items to them.
  for (const char* title : {"&File", "&Edit", "&View", "&Analyse", "&Traveltimes", "&Plot", "&Global", "&Help"})
    menuBar()->addMenu(title);

  auto* central = new QWidget(this);
  // The controls wrap onto more rows when the window is narrower than they are wide.
  auto* top = new FlowLayout(nullptr, 4);
  top->setContentsMargins(0, 0, 0, 0);
  // The controls are made without a parent. They get one when their layouts are added to the
  // layout of the central widget, and are destroyed with it.
  XMinEdit = Named(new QLineEdit("0"), "XMinEdit");
  XMaxEdit = Named(new QLineEdit("0"), "XMaxEdit");
  ZMinEdit = Named(new QLineEdit("0"), "ZMinEdit");
  ZMaxEdit = Named(new QLineEdit("0"), "ZMaxEdit");
  FileNameEdit = Named(new QLineEdit, "FileNameEdit");
  FileNameEdit->setToolTip("enter the filename of the actual model");
  AltitudeReferenceEdit = Named(new QLineEdit("0"), "AltitudeReferenceEdit");
  YCoordEdit = Named(new QLineEdit("0"), "YCoordEdit");
  WaveTypeBox = Named(new QComboBox, "WaveTypeBox");
  // Editable, so the text may be none of the listed items. WaveTypeBoxChange therefore works from
  // the text and not from the index.
  WaveTypeBox->setEditable(true);
  WaveTypeBox->addItems({"electromagnetic", "seismic(elastic)", "acoustic", "sh-seismic"});
  SetChangeBox = Named(new QComboBox, "SetChangeBox");
  // The order is fixed: Image1MouseDown tests the index, with 1 for dragging a point, 3 for
  // choosing a layer and 4 for editing one. NewLayerClick selects 0.
  SetChangeBox->addItems({"set point", "change p.", "remove p. ", "choose layer ", "edit layer"});
  LayerTypeBox = Named(new QComboBox, "LayerTypeBox");
  // Index 0 means ordinary layer work. Indexes 1 to 4 make a press on the picture create an
  // object, and the index itself is passed to CreateObjectLayers.
  LayerTypeBox->addItems({"layer", "circle", "rectangle", "triangle", "lens"});
  LayerNumberEdit = Named(new QSpinBox, "LayerNumberEdit");
  // The limit is far looser than the set of usable layers. LayerNumberEditChange turns the request
  // into a layer that can be shown and writes it back.
  LayerNumberEdit->setRange(0, 100000);
  NewLayer = Named(new QPushButton("new"), "NewLayer");
  LoadButton = Named(new QPushButton("load"), "LoadButton");
  SaveButton = Named(new QPushButton("save"), "SaveButton");
  SaveButton->setToolTip("saves model on file");
  ResetButton = Named(new QPushButton("reset"), "ResetButton");
  ResetPlotButton = Named(new QPushButton("reset plot"), "ResetPlotButton");
  ResetPlotButton->setToolTip("resets the x- and y-scale values");
  ManualZoomButton = Named(new QToolButton, "ManualZoomButton");
  ManualZoomButton->setText("zoom");
  ManualZoomButton->setCheckable(true);
  TopographyBox = Named(new QCheckBox("topography"), "TopographyBox");
  AltitudeBox = Named(new QCheckBox("altitude"), "AltitudeBox");
  AltitudeBox->setToolTip("if activated a second axis on the right is shown with the altitudes");
  ModelOldFormat = Named(new QCheckBox("old format"), "ModelOldFormat");
  AmountEdit = Named(new QLineEdit("0"), "AmountEdit");
  AmountEdit->setToolTip("enter the value for moving/average the layer(s)");
  TotalVerMove = Named(new QPushButton("tot. ver.move"), "TotalVerMove");
  TotalHorMove = Named(new QPushButton("tot. hor.move"), "TotalHorMove");
  ExtrapolateButton = Named(new QPushButton("extrapolate"), "ExtrapolateButton");
  HorExtrapolateButton = Named(new QPushButton("hor.extrap."), "HorExtrapolateButton");
  LinExtrapolateButton = Named(new QPushButton("lin.extrap."), "LinExtrapolateButton");
  AddTopographyButton = Named(new QPushButton("add topog."), "AddTopographyButton");
  RemoveTopographyButton = Named(new QPushButton("remove top."), "RemoveTopographyButton");
  EditGroupBox = Named(new QComboBox, "EditGroupBox");
  // The index selects the edit: 0 removes, 1 and 2 smooth, 3 and 4 move in z or x, 5 combines with
  // additional models. Reordering the items would change what a press on the picture does.
  EditGroupBox->addItems({"remove", "average", "running mean", "vert.move", "hor.move", "comb.f.add.mod."});
  EditGroupBox->setToolTip("edit current layer");
  // Usable only while SetChangeBox stands on "edit layer" (index 4); ActualizeControls and
  // FormActivate bring this up to date.
  EditGroupBox->setEnabled(false);
  auto modeButton = [](const char* name, const char* caption) {
    auto* b = Named(new QToolButton, name);
    b->setText(caption);
    b->setCheckable(true);
    return b;
  };
  FDButton = modeButton("FDButton", "FD");
  TomographyButton = modeButton("TomographyButton", "Tomo");
  RayButton = modeButton("RayButton", "ray");
  DistortionFree = Named(new QToolButton, "DistortionFree");
  DistortionFree->setText("1:1");
  DistortionFree->setToolTip("activate this option if you want the model display to be free of distortion");
  SecCoordBox = Named(new QComboBox, "SecCoordBox");
  SecCoordBox->addItems({"y-coord.", "z-coord."});
  // The stored setting is forced to 0 or 1 so that it always selects an item. The change signal is
  // connected further down, so this starts no handler.
  SecCoordBox->setCurrentIndex(std::clamp(GlobalSettings.ModellingSecondCoordinate, 0, 1));

  // A control with its caption above it.
  auto add = [&](const char* caption, QWidget* widget) {
    // A null caption puts the widget straight into the row; otherwise label and widget share a
    // cell, so they wrap together.
    if (!caption) {
      top->addWidget(widget);
      return;
    }
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new QLabel(caption));
    column->addWidget(widget);
    top->addWidget(cell);
  };
  add("xmin", XMinEdit);
  add("xmax", XMaxEdit);
  add("zmin", ZMinEdit);
  add("zmax", ZMaxEdit);
  add("name", FileNameEdit);
  add("wave type", WaveTypeBox);
  add("layer", LayerNumberEdit);
  add(nullptr, NewLayer);
  add(nullptr, SetChangeBox);
  add(nullptr, LayerTypeBox);
  add(nullptr, LoadButton);
  add(nullptr, SaveButton);
  add(nullptr, ResetButton);
  add(nullptr, ResetPlotButton);
  add(nullptr, ManualZoomButton);
  add(nullptr, ModelOldFormat);
  add(nullptr, TopographyBox);
  add(nullptr, AltitudeBox);
  add("ref.level", AltitudeReferenceEdit);
  add("ycoord", YCoordEdit);
  add(nullptr, FDButton);
  add(nullptr, TomographyButton);
  add(nullptr, RayButton);
  add(nullptr, DistortionFree);
  add("sec.coord.", SecCoordBox);
  auto* edits = new FlowLayout(nullptr, 4);
  edits->setContentsMargins(0, 0, 0, 0);
  auto addEdit = [&](QWidget* widget) { edits->addWidget(widget); };
  for (QWidget* widget : std::initializer_list<QWidget*>{AmountEdit, TotalVerMove, TotalHorMove, ExtrapolateButton,
                                                          HorExtrapolateButton, LinExtrapolateButton,
                                                          AddTopographyButton, RemoveTopographyButton, EditGroupBox})
    addEdit(widget);

  Image1 = new TModelImage(this, central);
  HorScrollBar1 = Named(new QScrollBar(Qt::Horizontal), "HorScrollBar1");
  VerScrollBar1 = Named(new QScrollBar(Qt::Vertical), "VerScrollBar1");
  // An empty range leaves nothing to scroll until SetScrollBars applies the real limits.
  HorScrollBar1->setRange(0, 0);
  VerScrollBar1->setRange(0, 0);
  auto* imageGrid = new QGridLayout;
  imageGrid->addWidget(Image1, 0, 0);
  imageGrid->addWidget(VerScrollBar1, 0, 1);
  imageGrid->addWidget(HorScrollBar1, 1, 0);
  // The scroll bars touch their picture, as those of the travel-time panel below.
  imageGrid->setSpacing(0);
  imageGrid_ = imageGrid;
  // Made in the window first: the run controls are looked up by name while they are built.
  auto* panels = new QWidget(central);
  panels->setObjectName("RunPanels");
  // The run panels are taller than the window: they scroll.
  auto* panelsArea = new QScrollArea(central);
  panelsArea->setObjectName("RunPanelsArea");
  panelsArea->setWidgetResizable(true);
  panelsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  panelsArea->setFrameShape(QFrame::NoFrame);
  // One listing area for FD, ray and tomography runs.
  Memo1 = new QPlainTextEdit(central);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setVisible(false);
  ExitMemo1 = new QPushButton("close", central);
  ExitMemo1->setObjectName("ExitMemo1");
  ExitMemo1->setVisible(false);
  connect(ExitMemo1, &QPushButton::clicked, this, [this] { ExitMemo1Click(); });
  // The run panels have to be built before the first ActualizeControls at the end of the
  // constructor, because that reads and writes them.
  BuildRunPanels(panels);
  BuildFdRunControls();
  panelsArea->setWidget(panels);
  panelsArea->setVisible(false);
  auto* body = new QHBoxLayout;
  // The stretch of 1 gives spare width to the picture; the run panels keep the width they ask for.
  body->addLayout(imageGrid, 1);
  body->addWidget(panelsArea);
  auto* outer = new QVBoxLayout(central);
  outer->addLayout(top);
  outer->addLayout(edits);
  outer->addLayout(body, 1);
  outer->addWidget(Memo1);
  outer->addWidget(ExitMemo1);
  setCentralWidget(central);
  // The list copies the pointers as they stand now, so a widget has to be created before this
  // point to be entered properly.
  editCommands_ = {LoadButton, SaveButton, ResetButton, NewLayer, LayerNumberEdit, TotalVerMove, TotalHorMove,
                   ExtrapolateButton, HorExtrapolateButton, LinExtrapolateButton, AddTopographyButton,
                   RemoveTopographyButton, MinMaxValues, Image1};
  CreateRayRunPanel();

  QMenu* edit = Menu("&Edit");
  Undo1 = edit->addAction("&Undo");
  flipmodel1 = edit->addAction("flip model in distance direction");
  QMenu* view = Menu("&View");
  showmodelpoints1 = view->addAction("model&points");
  showmodellayers1 = view->addAction("model&layers");
  showmodelparameters1 = view->addAction("modelparameters");
  for (QAction* a : {showmodelpoints1, showmodellayers1, showmodelparameters1}) a->setCheckable(true);
  QMenu* analyse = Menu("&Analyse");
  FDParameter1 = analyse->addAction("&FD-Parameter");
  TomographyParameter1 = analyse->addAction("&Tomography-Parameter");
  rayParameter1 = analyse->addAction("&ray-Parameter");
  for (QAction* a : {FDParameter1, TomographyParameter1, rayParameter1}) a->setCheckable(true);
  // The menu item toggles its button and runs the button's handler.
  const std::pair<QAction*, QToolButton*> modes[] = {
      {FDParameter1, FDButton}, {TomographyParameter1, TomographyButton}, {rayParameter1, RayButton}};
  for (const auto& [action, modeButtonOf] : modes) {
    // A plain copy, because before C++20 a lambda may not capture a structured binding. Capturing
    // it by value also keeps it valid after the loop.
    QToolButton* b = modeButtonOf;
    // click() flips the button's checked state and emits clicked, so menu and button take the same
    // path.
    connect(action, &QAction::triggered, this, [b] { b->click(); });
  }
  // clicked comes from the user or from click(), not from setChecked, so code can set a mode
  // button's state without starting its run mode.
  connect(FDButton, &QToolButton::clicked, this, [this] { FDButtonClick(); });
  connect(TomographyButton, &QToolButton::clicked, this, [this] { TomographyButtonClick(); });
  connect(RayButton, &QToolButton::clicked, this, [this] { RayButtonClick(); });
  connect(DistortionFree, &QToolButton::clicked, this, [this] { DistortionFreeClick(); });
  connect(SecCoordBox, &QComboBox::currentIndexChanged, this, [this] { SecCoordBoxClick(); });
  connect(AltitudeBox, &QCheckBox::toggled, this, [this] { AltitudeBoxClick(); });
  // Stored as soon as it changes, because GetParametersFromControls does not read this box, while
  // Image1MouseDown relies on the stored index.
  connect(EditGroupBox, &QComboBox::currentIndexChanged, this, [](int index) { ModellingWindow.EditGroupBox = index; });
  // Set before the toggled signals are connected below; otherwise each tick would already draw the
  // picture while the window is half built.
  showmodelpoints1->setChecked(w.showmodelpoints);
  showmodellayers1->setChecked(w.showmodellayers);
  showmodelparameters1->setChecked(w.showmodelparameters);
  BuildDrawingControls(imageGrid, view);

  connect(Undo1, &QAction::triggered, this, [this] { Undo1Click(); });
  connect(flipmodel1, &QAction::triggered, this, [this] { flipmodelClick(); });
  connect(TotalVerMove, &QPushButton::clicked, this, [this] { TotalVerMoveClick(true); });
  connect(TotalHorMove, &QPushButton::clicked, this, [this] { TotalVerMoveClick(false); });
  connect(ExtrapolateButton, &QPushButton::clicked, this, [this] { ExtrapolateButtonClick(TExtrapolateKind::Plain); });
  connect(HorExtrapolateButton, &QPushButton::clicked, this,
          [this] { ExtrapolateButtonClick(TExtrapolateKind::Horizontal); });
  connect(LinExtrapolateButton, &QPushButton::clicked, this,
          [this] { ExtrapolateButtonClick(TExtrapolateKind::Linear); });
  connect(AddTopographyButton, &QPushButton::clicked, this, [this] { AddTopographyButtonClick(true); });
  connect(RemoveTopographyButton, &QPushButton::clicked, this, [this] { AddTopographyButtonClick(false); });
  // ActualizeControls ticks this box from the model's record. Without the filling_ test, showing a
  // model without topography could ask the user whether the topography may be lost.
  connect(TopographyBox, &QCheckBox::toggled, this, [this] {
    if (!filling_) TopographyBoxClick();
  });
  connect(showmodelpoints1, &QAction::toggled, this, [this](bool on) {
    ModellingWindow.showmodelpoints = on;
    PlotModelWindow(false, false, false, false);
  });
  connect(showmodellayers1, &QAction::toggled, this, [this](bool on) {
    ModellingWindow.showmodellayers = on;
    PlotModelWindow(false, false, false, false);
  });
  connect(showmodelparameters1, &QAction::toggled, this, [this](bool on) {
    ModellingWindow.showmodelparameters = on;
    PlotModelWindow(false, false, false, false);
  });
  // The save command asks with the name as typed, before it takes the controls.
  connect(FileNameEdit, &QLineEdit::textChanged, this,
          [](const QString& text) { ModellingWindow.FileNameEdit = text.toStdString(); });
  connect(NewLayer, &QPushButton::clicked, this, [this] { NewLayerClick(); });
  connect(LoadButton, &QPushButton::clicked, this, [this] { loadmodel1Click(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { savemodel1Click(); });
  connect(ResetButton, &QPushButton::clicked, this, [this] { ResetButtonClick(); });
  connect(ResetPlotButton, &QPushButton::clicked, this, [this] { ResetPlotButtonClick(TModellingCaller::Window); });
  // toggled also fires when code changes the button, which is why Image1MouseUp blocks the signals
  // when it releases it.
  connect(ManualZoomButton, &QToolButton::toggled, this, [this] { ManualZoomButtonClick(); });
  connect(LayerNumberEdit, &QSpinBox::valueChanged, this, [this] {
    if (!filling_) LayerNumberEditChange();
  });
  connect(WaveTypeBox, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) WaveTypeBoxChange();
  });
  connect(SetChangeBox, &QComboBox::currentIndexChanged, this, [this] { SetChangeBoxClick(); });
  connect(LayerTypeBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) LayerTypeBoxClick();
  });
  connect(HorScrollBar1, &QScrollBar::sliderReleased, this, [this] { HorScrollBar1Scroll(false); });
  // Qt emits actionTriggered before the scroll bar's value has changed. The queued call runs
  // afterwards, so the handler reads the new value and not the old one. Slider drags are left out
  // here, because sliderReleased handles them once at the end instead of redrawing at each step.
  connect(HorScrollBar1, &QScrollBar::actionTriggered, this, [this](int action) {
    if (action != QAbstractSlider::SliderMove) QMetaObject::invokeMethod(this, [this] { HorScrollBar1Scroll(false); },
                                                                          Qt::QueuedConnection);
  });
  connect(VerScrollBar1, &QScrollBar::sliderReleased, this, [this] { VerScrollBar1Scroll(false); });
  connect(VerScrollBar1, &QScrollBar::actionTriggered, this, [this](int action) {
    if (action != QAbstractSlider::SliderMove) QMetaObject::invokeMethod(this, [this] { VerScrollBar1Scroll(false); },
                                                                          Qt::QueuedConnection);
  });

  services_ = new Services(this);
  // The former services are kept so that the destructor can put them back.
  previousServices_ = SetModellingWindowServices(services_);
  // Set here as well as in EnsureModellingForm, so that the building steps below already find the
  // form through ModellingFormInstance.
  g_form = this;
  BuildModelExchangeControls();
  BuildWindowCommands();
  MeasureAxisLabelSpace();
  // Each side is chosen on its own: a stored width of 1200 with a stored height of 0 gives 1200 by
  // 600. The result is then cut to the largest window size.
  resize(QSize(WindowSettings.ModellingWindowWidth > 0 ? WindowSettings.ModellingWindowWidth : 900,
               WindowSettings.ModellingWindowHeight > 0 ? WindowSettings.ModellingWindowHeight : 600)
             .boundedTo(LargestWindowSize()));
  // Last, when every control it writes exists. It replaces the placeholder zeros with the values
  // of the current model.
  ActualizeControls();
}

// Compares the whole title including its ampersand, so "File" does not find "&File" but adds
// another menu at the end of the bar.
QMenu* TModellingForm::Menu(const QString& Title) const {
  for (QAction* a : menuBar()->actions())
    if (a->menu() && a->text() == Title) return a->menu();
  return menuBar()->addMenu(Title);
}

// The services are unregistered before they are deleted, so the registration never points at a
// destroyed object. g_form is cleared only if it still means this form.
TModellingForm::~TModellingForm() {
  SetModellingWindowServices(previousServices_);
  delete services_;
  if (g_form == this) g_form = nullptr;
}

// The room of the axes beside and above the model picture, for the text and
// number fonts as they stand now.
void TModellingForm::MeasureAxisLabelSpace() {
  ModellingWindowState& w = ModellingWindow;
  AxisLabelSpaceOfProgramFonts(w.VerticalAxisLabelWidth, w.HorizontalAxisLabelHeight);
}

// Creates the table at the first call and just shows it afterwards. The form is its parent, so the
// callback's captured this stays valid as long as the table can be used.
void TModellingForm::ShowModelTable() {
  if (!ModelTableForm) {
    ModelTableForm = new TModelTableForm(this);
    ModelTableForm->OnLayerImported = [this] {
      ActualizeControls();
      ResetPlotButtonClick(TModellingCaller::Window);
    };
    ModelTableForm->ActualizeStringGrid1(true);
  }
  // Read before show(), since afterwards the table counts as visible and FormActivate would never
  // be run.
  const bool opened = !ModelTableForm->isVisible();
  ModelTableForm->show();
  // The y correlation as the modelling window's 3D boxes say, whether or not
  // the window system activates the table; every click on the model shows the
  // open table again, and must not bring it in front each time.
  if (opened) ModelTableForm->FormActivate(ModellingWindow.FD3DCheckBox || ModellingWindow.Ray3DCheckBox);
}

// Creates the table if there is none, whereas GetParametersFromStringGrid1 does not. An existing
// table is refreshed without being shown again.
void TModellingForm::ActualizeStringGrid1(bool resetTakeOver) {
  if (!ModelTableForm) ShowModelTable();
  ModelTableForm->ActualizeStringGrid1(resetTakeOver);
}

// With no table there is nothing typed to take over, which counts as success. On false the callers
// here give up before changing the model.
bool TModellingForm::GetParametersFromStringGrid1(bool showModel) {
  return !ModelTableForm || ModelTableForm->GetParametersFromStringGrid1(showModel);
}

// Runs at each show that the program asks for and again when ShowModellingForm meets a visible
// window. It makes sure the models and the table exist, then carries out the start request: 1
// loads a file and turns to raytracing, 2 shows the model already in memory.
void TModellingForm::FormShow() {
  LayerModels.TableLayer = 0;
  if (!LayerModels.UndoModel) LayerModels.UndoModel = std::make_unique<TLayerModel>();
  if (!LayerModels.CurrentModel) ResetModel(LayerModels.CurrentModel, true);
  if (!LayerModels.SecondModel) ResetModel(LayerModels.SecondModel, false);
  ShowModelTable();
  // A reference, so setting it to 0 below clears the global request itself.
  int32_t& request = GlobalSettings.ModellingStartRequest;
  ModellingWindowState& w = ModellingWindow;
  if (request == 1) {
    // Stays 1 until the raytracing start takes the request.
    loadmodel1Click();
    ModelTableForm->lower();
    raise();
    // click() is needed so that the button's handler runs; the test is needed because a click on a
    // checked button would switch the mode off.
    if (!RayButton->isChecked()) RayButton->click();
    RayTracingType->setCurrentIndex(2);
  } else if (request == 2) {
    // Cleared at once, so a later show does not carry out the same request again.
    request = 0;
    LayerModels.CurrentLayer = 1;
    const TLayerModel& m = *LayerModels.CurrentModel;
    w.ModelXMin = w.ModelPlotXMin = m.XMin;
    w.ModelXMax = w.ModelPlotXMax = m.XMax;
    w.ModelZMin = w.ModelPlotZMin = m.ZMin;
    w.ModelZMax = w.ModelPlotZMax = m.ZMax;
    // The first point of layer 1 serves as the template for new points, as LayerNumberEditChange
    // does for the layer it selects.
    LayerModels.NewPointTemplate = m.Layers[1].Points[1];
    // Changing the tick runs TopographyBoxClick. With the prompt off it neither asks about losing
    // the topography nor resets the plot, which happens below anyway.
    w.TopographyPromptEnabled = false;
    TopographyBox->setChecked(m.Topography != 0);
    w.TopographyPromptEnabled = true;
    AltitudeBox->setChecked(m.AltitudeAxis != 0);
    ActualizeControls();
    PlotModelWindow(false, true, false, true);
  }
  ActualizeControls();
}

// Spontaneous show events come from the window system, for instance after a minimised window is
// restored. They must not repeat the start request.
void TModellingForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// Qt sends ActivationChange on gaining and on losing activation; isActiveWindow() lets only the
// gain through.
void TModellingForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    TakeUpActivation(*this, {}, [this] { FormActivate(); });
}

// Puts shared plot settings into the state this window draws with, because other windows use the
// same globals and may have changed them.
void TModellingForm::FormActivate() {
  // The model is drawn with the 2D window's values, not the 3D window's.
  ClaimSharedValues(TValuesHolder::DataAnalysis);
  // The 2D window resets its zoom when it is activated next.
  Analysis.ModellingWindowWasActive = true;
  UpdateLanguageMenu(3);
  if (GlobalSettings.PlotDelay < 1) GlobalSettings.PlotDelay = 2;
  ModellingWindowState& w = ModellingWindow;
  // A drag that was open when the window lost activation is dropped, so the next mouse move does
  // not go on editing.
  w.VelocityLineDragging = w.DraggingLayerPoint = false;
  EditGroupBox->setEnabled(SetChangeBox->currentIndex() == 4);
  Plot.FlipXAxis = false;
  Plot.PlotRotated90 = false;
  CreateAppPalette();
}

// Empties the travel-time sets and stores the window size for the next constructor. The handler is
// called while the form still exists, since Qt deletes it only after the close event;
// ModellingFormInstance therefore still returns it during that call.
void TModellingForm::closeEvent(QCloseEvent* event) {
  ModellingWindow.DataTraveltimeCount = 0;
  RayRuns.CalcTraveltimeCount = RayRuns.RayPickCount = 0;
  for (TPickList* set : {&RayRuns.DataTraveltimePicks, &RayRuns.CalcTraveltimePicks, &RayRuns.RayPickSet})
    set->Picks = {};
  WindowSettings.ModellingWindowWidth = width();
  WindowSettings.ModellingWindowHeight = height();
  event->accept();
  if (ClosedHandler()) ClosedHandler()();
}

void TModellingForm::resizeEvent(QResizeEvent* event) { QMainWindow::resizeEvent(event); }

// Copies the controls into the window state and the records. Texts are gathered first and
// converted inside the try block. The window state is set before that, so mode choices such as
// SetChangeBox are current even if a number cannot be read.
void TModellingForm::GetParametersFromControls() {
  TModellingControls c;
  c.XMin = XMinEdit->text().toStdString();
  c.XMax = XMaxEdit->text().toStdString();
  c.ZMin = ZMinEdit->text().toStdString();
  c.ZMax = ZMaxEdit->text().toStdString();
  c.YCoord = YCoordEdit->text().toStdString();
  c.AltitudeReference = AltitudeReferenceEdit->text().toStdString();
  c.Topography = TopographyBox->isChecked();
  c.Altitude = AltitudeBox->isChecked();
  ModellingWindowState& w = ModellingWindow;
  w.FileNameEdit = FileNameEdit->text().toStdString();
  w.TopographyBox = c.Topography;
  w.AltitudeBox = c.Altitude;
  w.ModelOldFormat = ModelOldFormat->isChecked();
  w.SetChangeBox = SetChangeBox->currentIndex();
  w.LayerTypeBox = LayerTypeBox->currentIndex();
  // Found by object name and used without a test, so both edits must exist under these names
  // before the first call.
  w.FinalModelEdit = findChild<QLineEdit*>("FinalModelEdit")->text().toStdString();
  w.RayOutputFileEdit = findChild<QLineEdit*>("RayFileNameEdit")->text().toStdString();
  w.PodvinCheck = RayPodvin->isChecked();
  try {
    // If a model value cannot be converted, the run controls are not taken over either.
    ModelControlsToRecords(c);
    RunControlsToRecords(ReadRunPanels());
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
  }
}

// Writes the records into the controls and so replaces whatever was typed; callers that need typed
// values must run GetParametersFromControls first. filling_ keeps the guarded change handlers from
// treating these writes as user input.
void TModellingForm::ActualizeControls() {
  filling_ = true;
  const TModellingControls c = ModelRecordsToControls();
  XMinEdit->setText(Text(c.XMin));
  XMaxEdit->setText(Text(c.XMax));
  ZMinEdit->setText(Text(c.ZMin));
  ZMaxEdit->setText(Text(c.ZMax));
  YCoordEdit->setText(Text(c.YCoord));
  AltitudeReferenceEdit->setText(Text(c.AltitudeReference));
  WaveTypeBox->setCurrentText(Text(c.WaveType));
  // Set by hand, because the box's own handler, which normally stores the text, is held off by
  // filling_.
  ModellingWindow.WaveTypeBox = c.WaveType;
  LayerNumberEdit->setValue(c.LayerNumber);
  TopographyBox->setChecked(c.Topography);
  AltitudeBox->setChecked(c.Altitude);
  FileNameEdit->setText(Text(ModellingWindow.FileNameEdit));
  // Switched off again before the run panels are written, so filling_ covers only the model
  // controls.
  filling_ = false;
  WriteRunPanels(RunControlsFromRecords(ShownModelWaveType(), ReadRunPanels()));
  EditGroupBox->setEnabled(SetChangeBox->currentIndex() == 4);
}

// An invalid extent means that the picture fills the widget. Otherwise each side takes the smaller
// value: a widget of 800 by 600 with an extent of 700 by 650 gives 700 by 600.
QSize TModellingForm::ModelPictureSize() const {
  return pictureExtent_.isValid() ? Image1->size().boundedTo(pictureExtent_) : Image1->size();
}

// While sizingPicture_ is set, the fixed extent survives the resize. Any other resize drops it,
// since a default QSize is invalid, and the picture fills the widget again.
void TModellingForm::Image1Resized() {
  if (!sizingPicture_) pictureExtent_ = QSize();
  PlotModelWindow(false, false, false, true);
}

// Draws the model into image_ and lets the widget repaint. The bitmap is replaced if newBitmap
// asks for it or if the size no longer fits; otherwise PlotModelImage draws into the existing one.
// The other flags are passed on to the drawing.
void TModellingForm::PlotModelWindow(bool warnOutOfBounds, bool updateTable, bool drawTomographyData, bool newBitmap) {
  const QSize size = ModelPictureSize();
  if (newBitmap || image_.size() != size) {
    // All-zero bounds draw nothing: the old picture stays.
    const ModellingWindowState& w = ModellingWindow;
    // Leaves the whole method, so the ray panel and the FD values are not refreshed either.
    if (w.ModelXMin == 0 && w.ModelXMax == 0 && w.ModelZMin == 0 && w.ModelZMax == 0) return;
    image_ = QImage(size, QImage::Format_RGB32);
    image_.fill(Qt::white);
  }
  TModelPictureTargets targets = DrawingTargets(drawTomographyData);
  targets.UpdateTable = updateTable;
  // The widget is repainted only if PlotModelImage reports success.
  if (PlotModelImage(image_, warnOutOfBounds, targets)) Image1->update();
  DrawRayRunPanel();
  // The critical values are worked out after each plot while FD mode is on, so they keep up with
  // edits of the model.
  if (FDButton->isChecked()) ComputeFDCriticalValues();
}

// Brings the scroll bars in line with horizontal_ and vertical_. Signals are blocked so that this
// does not look like scrolling by the user.
void TModellingForm::SetScrollBars() {
  HorScrollBar1->blockSignals(true);
  VerScrollBar1->blockSignals(true);
  // The range goes first, because setValue cuts the value to the range in force at that moment.
  HorScrollBar1->setRange(horizontal_.Min, horizontal_.Max);
  HorScrollBar1->setValue(horizontal_.Position);
  VerScrollBar1->setRange(vertical_.Min, vertical_.Max);
  VerScrollBar1->setValue(vertical_.Position);
  HorScrollBar1->blockSignals(false);
  VerScrollBar1->blockSignals(false);
  // The second pair copies the first and not the stored positions, so it also gets any value Qt
  // has cut to the range. The pointers are null while those bars do not exist.
  const std::pair<QScrollBar*, QScrollBar*> pairs[] = {{HorScrollBar2, HorScrollBar1}, {VerScrollBar2, VerScrollBar1}};
  for (const auto& [second, first] : pairs) {
    if (!second) continue;
    second->blockSignals(true);
    second->setRange(first->minimum(), first->maximum());
    second->setValue(first->value());
    second->blockSignals(false);
  }
}

// Handles a press on the picture. The cases are tested in a fixed order and each one returns:
// right button, zoom, object creation, layer choice, layer edits. What remains works on a single
// point.
void TModellingForm::Image1MouseDown(Qt::MouseButton button, int x, int y) {
  // The copy is taken before typed values and edits reach the model, so Undo1Click can go back to
  // the state before this press.
  if (LayerModels.CurrentModel) {
    if (!LayerModels.UndoModel) LayerModels.UndoModel = std::make_unique<TLayerModel>();
    *LayerModels.UndoModel = *LayerModels.CurrentModel;
  }
  // Also refreshes SetChangeBox and LayerTypeBox in the window state, on which the tests below
  // depend.
  GetParametersFromControls();
  ShowModelTable();
  ShowCursorCoordinates(1, x, y);
  ModellingWindowState& w = ModellingWindow;
  // A right press only swaps whether the table lies in front of or behind the other windows.
  if (button == Qt::RightButton) {
    w.ModelTableInFront = !w.ModelTableInFront;
    if (w.ModelTableInFront) ModelTableForm->raise();
    else ModelTableForm->lower();
    return;
  }
  float mx = 0, mz = 0;
  ModelPixelToPoint(x, y, mx, mz);
  // Comes before the editing cases, so that drawing a zoom rectangle cannot change the model.
  if (w.ManualZoomActive) {
    dragStart_ = dragLast_ = QPoint(x, y);
    w.VelocityLineDragging = true;
    return;
  }
  // An object type outranks the mode in SetChangeBox: with "circle" chosen, a press creates a
  // circle even in "edit layer" mode.
  if (w.LayerTypeBox >= 1 && w.LayerTypeBox <= 4) {
    FindLastUsedLayer();
    try {
      // The object's lower boundary becomes the current layer, which the table shows meanwhile.
      CreateObjectLayers(w.LayerTypeBox, LayerModels.CurrentLayer, mx, mz);
    } catch (const ConversionError& e) {
      ShowErrorAbort(e.what());
    }
    ActualizeControls();
    PlotModelWindow(false, true, false, false);
    return;
  }
  if (w.SetChangeBox == 3) {
    // Points typed into the table belong to the layer shown now, so they are taken over before
    // another layer is selected.
    if (!GetParametersFromStringGrid1(false)) return;
    SelectLayerNearPoint(mx, mz, w.PlotUnitsPerPixelX, w.PlotUnitsPerPixelZ, true, 1);
    ActualizeControls();
    ActualizeStringGrid1(false);
    PlotModelWindow(false, true, false, false);
    return;
  }
  if (w.SetChangeBox == 4 && w.EditGroupBox == 0) {
    if (!GetParametersFromStringGrid1(false)) return;
    SelectLayerNearPoint(mx, mz, w.PlotUnitsPerPixelX, w.PlotUnitsPerPixelZ, true, 2);
    TLayerModel& m = *LayerModels.CurrentModel;
    const int32_t removed = LayerModels.CurrentLayer;
    // Layer 1 is never removed, and the upper limit keeps the index within the array.
    if (removed >= 2 && removed <= kMaxModelLayers) {
      // Closes the gap by moving the following layers down one place. Removing layer 3 copies 4 to
      // 3, then 5 to 4, and so on; ascending order is needed so that each layer is read before it
      // is overwritten.
      for (int k = removed; k < kMaxModelLayers; ++k) m.Layers[size_t(k)] = m.Layers[size_t(k) + 1];
      // After the shift the last layer would stand there twice, so its old place is emptied.
      ClearLayer(m.Layers[kMaxModelLayers]);
    }
    ActualizeControls();
    ActualizeStringGrid1(true);
    PlotModelWindow(false, true, false, false);
    return;
  }
  if (w.SetChangeBox == 4 && w.EditGroupBox >= 1 && w.EditGroupBox <= 4) {
    EditLayerNearPoint(mx, mz);
    return;
  }
  if (w.SetChangeBox == 4 && w.EditGroupBox == 5 && w.showadditionalmodel) {
    CombineFromAdditionalModels(mx, mz);
    return;
  }
  // Only "change p." starts a drag. In the other point modes the press is the whole edit and later
  // moves leave the model alone.
  w.DraggingLayerPoint = w.SetChangeBox == 1;
  EditLayerPoint(mx, mz, true, true, true);
}

// Returns false after reporting text that is not a number; the caller must then stop and not use
// Amount.
bool TModellingForm::ReadAmount(float& Amount) {
  try {
    TextToSingle(AmountEdit->text().toStdString(), Amount);
    return true;
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return false;
  }
}

// Takes over the table, selects the layer near the press and applies the chosen edit to it. Edits
// 1 and 2 read the amount as a number of points, 3 and 4 as a distance.
void TModellingForm::EditLayerNearPoint(float x, float z) {
  ModellingWindowState& w = ModellingWindow;
  if (!GetParametersFromStringGrid1(false)) return;
  SelectLayerNearPoint(x, z, w.PlotUnitsPerPixelX, w.PlotUnitsPerPixelZ, true, 1);
  float amount = 0;
  if (!ReadAmount(amount)) return;
  // The clamp keeps the index inside the layer array whatever the selection left in CurrentLayer.
  TLayerSlot& slot = LayerModels.CurrentModel->Layers[size_t(std::clamp(LayerModels.CurrentLayer, 1, kMaxModelLayers))];
  if (w.EditGroupBox <= 2) {
    // Rounds to the nearest whole number, with halves going to the even one by default: 2.5
    // becomes 2, and 0.5 becomes 0 and is refused below.
    const double n = std::nearbyint(double(amount));
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(n >= 1)) {
      ShowErrorAbort("average value must be greater or equal 1");
      return;
    }
    // The limit is applied while n is still a double, because converting a huge value to int32_t
    // first would be undefined.
    const int32_t size = n > kMaxLayerPoints ? kMaxLayerPoints : int32_t(n);
    if (w.EditGroupBox == 1) AverageLayerPoints(slot, size);
    else SmoothLayerDepths(slot, size);
    LayerModels.CurrentLayer = 1;
  } else {
    // Edit 3 adds the amount to each depth, edit 4 to each distance. The selected layer stays
    // current, unlike after averaging.
    for (int i = 1; i <= slot.PointCount; ++i) (w.EditGroupBox == 3 ? slot.Points[size_t(i)].Z : slot.Points[size_t(i)].X) += amount;
  }
  ActualizeControls();
  ActualizeStringGrid1(true);
  PlotModelWindow(false, true, false, true);
}

void TModellingForm::Image1MouseMove(int x, int y) {
  ShowCursorCoordinates(1, x, y);
  ModellingWindowState& w = ModellingWindow;
  float mx = 0, mz = 0;
  ModelPixelToPoint(x, y, mx, mz);
  if (w.ManualZoomActive && w.VelocityLineDragging) {
    // The rubber rectangle is drawn over the picture on the widget only.
    Image1->update();
  } else if (w.DraggingLayerPoint) {
    EditLayerPoint(mx, mz, false, true, false);
  }
  // update() above only schedules the painting, so this position is already stored when the widget
  // is painted.
  dragLast_ = QPoint(x, y);
}

// Ends the zoom rectangle or the point drag begun by Image1MouseDown; a release without either
// does nothing.
void TModellingForm::Image1MouseUp(int x, int y) {
  ModellingWindowState& w = ModellingWindow;
  float mx = 0, mz = 0;
  ModelPixelToPoint(x, y, mx, mz);
  if (w.ManualZoomActive && w.VelocityLineDragging) {
    // Both flags fall before the redraw and whether or not the rectangle is accepted, so one press
    // and release uses up the zoom mode.
    w.ManualZoomActive = w.VelocityLineDragging = false;
    if (ApplyModelZoomRectangle(dragStart_.x(), dragStart_.y(), x, y, GlobalSettings.ScrollSizeSetting, horizontal_,
                                vertical_)) {
      SetScrollBars();
      PlotModelWindow(false, false, false, false);
    }
    // The mode is already off, so the button is released without running its handler again.
    ManualZoomButton->blockSignals(true);
    ManualZoomButton->setChecked(false);
    ManualZoomButton->blockSignals(false);
  } else if (w.DraggingLayerPoint) {
    // The point is set once more at the release position before the drag ends.
    EditLayerPoint(mx, mz, false, true, true);
    w.DraggingLayerPoint = false;
  }
}

void TModellingForm::ManualZoomButtonClick() { ModellingWindow.ManualZoomActive = ManualZoomButton->isChecked(); }

// Takes the bar's position, copies it to the second bar through SetScrollBars, then shifts the
// plotted x range and redraws. Calls marked as tracking are ignored.
void TModellingForm::HorScrollBar1Scroll(bool tracking) {
  if (tracking) return;
  horizontal_.Position = HorScrollBar1->value();
  SetScrollBars();
  ScrollModelPlotX(horizontal_);
  PlotModelWindow(false, false, false, false);
}

// The same path for depth: the position is stored and mirrored before the plotted z range moves.
void TModellingForm::VerScrollBar1Scroll(bool tracking) {
  if (tracking) return;
  vertical_.Position = VerScrollBar1->value();
  SetScrollBars();
  ScrollModelPlotZ(vertical_);
  PlotModelWindow(false, false, false, false);
}

// Returns to the unzoomed plot range, then shows it in controls, bars and picture. The argument is
// not used.
void TModellingForm::ResetPlotButtonClick(TModellingCaller) {
  // Has to come first, because ActualizeControls below would otherwise overwrite values just
  // typed.
  GetParametersFromControls();
  ResetModelPlotRange(horizontal_, vertical_);
  ActualizeControls();
  SetScrollBars();
  PlotModelWindow(true, false, false, true);
}

// Asks before anything is touched, so a refusal leaves model and controls as they were.
void TModellingForm::ResetButtonClick() {
  if (!AskYesNo("you want to reset the model - all actual model parameters will be lost - okay?")) return;
  GetParametersFromControls();
  ResetModel(LayerModels.CurrentModel, true);
  ModellingWindow.showadditionalmodel = false;
  LayerModels.CurrentLayer = 1;
  LayerModels.TableLayer = 0;
  // Needed before ResetPlotButtonClick, which reads the controls again: the old model's bounds
  // would still stand there and go into the new model.
  ActualizeControls();
  ActualizeStringGrid1(true);
  ResetPlotButtonClick(TModellingCaller::Window);
}

// Lets the user choose a model file and loads it. The names are switched before loading and put
// back if the loader refuses the file; a cancelled dialog changes neither.
void TModellingForm::loadmodel1Click() {
  ShowModelTable();
  FileDialogRequest request;
  request.InitialFolder = (std::filesystem::path(Dirs.ProjectDirectory) / "model").string() + "/";
  request.Filter = "model datafiles(*.dat,*.MOD)|*.dat;*.mod";
  request.DefaultExt = "DAT";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  // Created after the dialog and alive until the method returns, so it covers the loading on both
  // the success and the refusal path.
  BusyCommands busy(this);
  const std::string& name = chosen.Files.front();
  const std::string fileBefore = LayerModels.ModelFileName, nameBefore = ModellingWindow.FileNameEdit;
  LayerModels.ModelFileName = name;
  std::string stem = std::filesystem::path(name).stem().string();
  // toupper is defined only for values of unsigned char and EOF, hence the cast for letters
  // outside ASCII. A file "line1.dat" gives the name "LINE1".
  for (char& ch : stem) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  // The loader reads the model's parameter files under this name.
  ModellingWindow.FileNameEdit = stem;
  FileNameEdit->setText(Text(stem));
  if (LoadModelFile(name, true, LayerModels.CurrentModel, true)) return;
  // A refused file keeps the model and does not become the name a save writes under.
  LayerModels.ModelFileName = fileBefore;
  ModellingWindow.FileNameEdit = nameBefore;
  FileNameEdit->setText(Text(nameBefore));
}

void TModellingForm::savemodel1Click() {
  BusyCommands busy(this);
  SaveCurrentModel();
}

// Changes the current layer to the number in the spin box. The table is taken over while the
// former layer is still current; switching first would relate its typed points to the wrong layer.
void TModellingForm::LayerNumberEditChange() {
  ShowModelTable();
  if (!GetParametersFromStringGrid1(false)) return;
  const int32_t requested = LayerNumberEdit->value();
  LayerModels.CurrentLayer = LayerForRequest(requested);
  if (LayerModels.CurrentModel)
    LayerModels.NewPointTemplate = LayerModels.CurrentModel->Layers[size_t(LayerModels.CurrentLayer)].Points[1];
  if (LayerModels.CurrentLayer != requested) {
    // setValue emits valueChanged, which would run this method again. If 9 is requested and
    // LayerForRequest gives 4, the box is set to 4 silently.
    filling_ = true;
    LayerNumberEdit->setValue(LayerModels.CurrentLayer);
    filling_ = false;
  }
  ActualizeStringGrid1(false);
  ModelTableForm->ActualizeStringGrid2();
  PlotModelWindow(false, true, false, false);
}

// The mode is set to "set point" before the controls are read, so the next press on the picture
// adds to the new layer.
void TModellingForm::NewLayerClick() {
  SetChangeBox->setCurrentIndex(0);
  GetParametersFromControls();
  LayerModels.CurrentLayer = NextFreeLayer();
  LayerModels.TableLayer = 0;
  // Shows the new layer's number before ResetPlotButtonClick reads and rewrites the controls.
  ActualizeControls();
  ActualizeStringGrid1(false);
  ResetPlotButtonClick(TModellingCaller::Window);
}

// Restores the copy made by the last press on the picture, then refreshes all three views from it.
void TModellingForm::Undo1Click() {
  CopyUndoModelToCurrent();
  ActualizeControls();
  ActualizeStringGrid1(true);
  PlotModelWindow(false, true, false, false);
}

void TModellingForm::WaveTypeBoxChange() {
  GetParametersFromControls();
  // Taken here because GetParametersFromControls does not read this box. It must reach the model
  // before ActualizeControls, which writes the model's wave type back into the box.
  ModellingWindow.WaveTypeBox = WaveTypeBox->currentText().toStdString();
  if (LayerModels.CurrentModel) {
    const int32_t code = WaveTypeCodeOfText(ModellingWindow.WaveTypeBox);
    LayerModels.CurrentModel->WaveType = code;
    ModellingWindow.SHWaveMode = code == kWaveSH ? 1 : 0;
  }
  UpdateRasterParameters(0);
  ActualizeControls();
  // The table captions follow the wave type.
  ActualizeStringGrid1(false);
  ModelTableForm->ActualizeStringGrid2();
}

// Shifts the whole model by the typed amount, in depth if vertical is true and in distance
// otherwise. An unreadable table or amount stops it before anything moves.
void TModellingForm::TotalVerMoveClick(bool vertical) {
  GetParametersFromControls();
  ShowModelTable();
  // Points typed into the table move with the others.
  if (!GetParametersFromStringGrid1(true)) return;
  float amount = 0;
  if (!ReadAmount(amount)) return;
  MoveAllLayers(amount, vertical);
  ActualizeControls();
  ActualizeStringGrid1(true);
  PlotModelWindow(true, true, false, true);
}

// The kind becomes two flags: Horizontal sets the first, Linear the second, and Plain leaves both
// false.
void TModellingForm::ExtrapolateButtonClick(TExtrapolateKind kind) {
  ShowModelTable();
  const ModellingWindowState& w = ModellingWindow;
  ExtrapolateLayers(true, kind == TExtrapolateKind::Horizontal, kind == TExtrapolateKind::Linear,
                    w.PlotUnitsPerPixelX, w.PlotUnitsPerPixelZ, w.ModelUnitsPerPixelX, w.ModelUnitsPerPixelZ,
                    w.ModelXMin, w.ModelZMin, w.ModelXMax, w.ModelZMax);
  ActualizeStringGrid1(true);
  PlotModelWindow(false, true, false, true);
}

void TModellingForm::AddTopographyButtonClick(bool add) {
  ShowModelTable();
  // The sign chooses the direction: 1 adds the topography to the layers, -1 takes it off again.
  ApplyTopographyToLayers(add ? 1 : -1);
  ActualizeControls();
  ActualizeStringGrid1(true);
  PlotModelWindow(true, true, false, true);
}

void TModellingForm::TopographyBoxClick() {
  ModellingWindowState& w = ModellingWindow;
  // The question is asked only when the tick is removed and prompts are on; FormShow turns them
  // off while it sets the box from a model.
  if (!TopographyBox->isChecked() && w.TopographyPromptEnabled &&
      !AskYesNo("you want to disable the topography - the topography will be lost - okay?")) {
    TopographyBox->setChecked(true);  // runs this handler again for the ticked state
    return;
  }
  w.TopographyBox = TopographyBox->isChecked();
  if (LayerModels.CurrentModel) LayerModels.CurrentModel->Topography = w.TopographyBox ? 1 : 0;
  // Both ray depth choices follow the tick: 1 with topography, 0 without.
  w.RaySourceDepthChoice = w.RayReceiverDepthChoice = w.TopographyBox ? 1 : 0;
  // Only an untick with prompts on resets the plot; FormShow draws the model itself after setting
  // the box.
  if (!w.TopographyBox && w.TopographyPromptEnabled) ResetPlotButtonClick(TModellingCaller::Window);
}

void TModellingForm::flipmodelClick() {
  FlipModelInDistance();
  ResetPlotButtonClick(TModellingCaller::Window);
}
