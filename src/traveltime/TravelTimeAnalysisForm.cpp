/*
 * Runs the travel time window, a single QMainWindow whose buttons, menus and mouse signals work on
 * the pick sets and view ranges in the shared TravelTime state. LoadFiles reads picks into a set
 * and settles their units against Profile; PlotPickSet then has the view computed, and
 * ReplotTravelTimes draws the picture that TTravelTimeImage copies to the screen. ModeSwitch keeps
 * the four modes exclusive, while ReadAnalysisEdits and WriteAnalysisEdits carry the layer and
 * shot numbers between fields and state. BuildControls must run before anything touches a widget,
 * and closing the window empties the pick sets.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include "traveltime/TravelTimeAnalysisForm.h"
#include "core/FileNameRoutines.h"
#include "core/HelpTopics.h"
#include "core/ProjectDirectoryDialog.h"
#include "core/ScreenGeometry.h"
#include "core/TextRoutines.h"
#include "core/WindowKeys.h"
#include "display/LanguageMenu.h"
#include "display/PlotOptionsDialog.h"
#include "output/WindowGlobalMenu.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "platform/FileChooser.h"
#include "platform/FlowLayout.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/WindowActivation.h"
#include "platform/WindowFit.h"
#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/TravelTimeState.h"
#include "traveltime/TravelTimeEdits.h"
#include "traveltime/TravelTimeServices.h"

namespace {

// A QPointer turns null by itself when the window is deleted on close, so the next
// ShowTravelTimeAnalysisForm builds a fresh one instead of using a dangling pointer.
QPointer<TTravelTimeAnalysisForm> g_window;

// Caption and pattern alternate. The position of an entry, counted from 1, is the format number
// LoadFiles hands to LoadPickFile, so reordering the entries changes how files are read.
constexpr const char* kLoadFilter =
    "pick data (*.PCK,*.TRV)|*.PCK;*.TRV|ASCII-2Colums (*.*)|*.*|Tomo-3D-coordinates (*.*)|*.*|"
    "Tomo-2D-coordinates (*.*)|*.*|Shot-Rec.Matrix (*.*)|*.*";
constexpr const char* kAddFilter =
    "pick data (*.PCK,*.TRV)|*.PCK;*.TRV|ASCII-2Colums (*.*)|*.*|ASCII-3D-coordinates (*.*)|*.*";
// The micro sign in UTF-8, followed by "s". Units are compared byte for byte, so a header with the
// sign in another encoding does not count as microseconds here.
constexpr const char* kMicroseconds = "\xC2\xB5s";

// kLoad replaces the travel times, kAdd appends to them, and kLoadSecond fills the separate second
// set.
enum LoadKind { kLoad = 1, kAdd = 2, kLoadSecond = 3 };

// Shared by the three load commands and kept beyond the life of one window. It changes only when a
// file dialog was accepted with at least one file.
int g_lastFilterIndex = 1;

// Gives the widget back with its own type, so creating, naming and assigning it fit in one
// expression.
template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// The header defaults and the ms/µs rule on the picks [First, Count] just read.
void ReconcileUnits(TPickList& Set, int32_t First, int32_t Count) {
  // The empty units are filled first, because the choice of factor below already reads the header.
  if (Set.Header.PickDistanceUnit.empty()) Set.Header.PickDistanceUnit = GlobalSettings.ModDefDistDimChoice;
  if (Set.Header.PickTimeUnit.empty()) Set.Header.PickTimeUnit = "ms";
  const std::string& file = Set.Header.PickTimeUnit;
  const std::string& profile = Profile.TimeDimension;
  // Zero means that nothing is to be converted. A file in ms under a profile in µs gets 1000, so 5
  // ms becomes 5000 µs; the reverse case gets 0.001. Other pairs of units are left alone, and
  // distances are not converted at all.
  double factor = 0;
  if (file == "ms" && profile == kMicroseconds) factor = 1000;
  if (file == kMicroseconds && profile == "ms") factor = 0.001;
  if (factor == 0) return;
  // Picks are numbered from 1. Starting at First keeps picks that were converted with an earlier
  // file from being scaled a second time.
  for (int32_t i = std::max(First, 1); i <= PicksHeld(Count, Set); ++i) Set.Pick(i).Time *= factor;
  // From here on the header names the profile's unit, so another call finds no difference and
  // scales nothing.
  Set.Header.PickTimeUnit = profile;
}

// Asked after ReconcileUnits, this still finds the pairs that function does not convert, for
// example METER against FOOT.
bool UnitsDiffer(const TPickList& Set) {
  return Set.Header.PickTimeUnit != Profile.TimeDimension || Set.Header.PickDistanceUnit != Profile.DistanceDimension;
}

}  // namespace

// --- the plot surface -------------------------------------------------------

TTravelTimeImage::TTravelTimeImage(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

// Only copies the finished picture, unscaled and from the top left corner. A window that was
// covered is therefore repainted without drawing the picks again.
void TTravelTimeImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Picture);
}
// Because the picture is drawn at 0,0 without scaling, the widget coordinates sent here are also
// pixel positions in the picture.
void TTravelTimeImage::mousePressEvent(QMouseEvent* e) { emit MouseDown(e->pos().x(), e->pos().y()); }
void TTravelTimeImage::mouseMoveEvent(QMouseEvent* e) { emit MouseMove(e->pos().x(), e->pos().y()); }
void TTravelTimeImage::mouseReleaseEvent(QMouseEvent* e) { emit MouseUp(e->pos().x(), e->pos().y()); }
// Qt's default handler would treat the second press as an ordinary one. Overriding it means a
// double click sends MouseDown once, for its first press, and then DoubleClick.
void TTravelTimeImage::mouseDoubleClickEvent(QMouseEvent*) { emit DoubleClick(); }

// --- life cycle -------------------------------------------------------------

TTravelTimeAnalysisForm* TravelTimeAnalysisForm() { return g_window.data(); }

// Creates the window on the first call and otherwise brings the existing one forward. FormShow
// sits inside the creation branch, so a window that is already open keeps its size and its mode.
TTravelTimeAnalysisForm* ShowTravelTimeAnalysisForm(QWidget* parent) {
  if (!g_window) {
    g_window = new TTravelTimeAnalysisForm(parent);
    g_window->setAttribute(Qt::WA_DeleteOnClose);
    // With a parent the form would be embedded as a child widget; the flag makes it a window of
    // its own. Changing the flag hides a widget, so it has to come before show().
    g_window->setWindowFlag(Qt::Window);
    g_window->FormShow();
  }
  g_window->show();
  g_window->raise();
  // Called directly because an already active window gets no activation change, and its pending
  // mouse actions should be dropped in that case too.
  g_window->FormActivate();
  return g_window.data();
}

TTravelTimeAnalysisForm::TTravelTimeAnalysisForm(QWidget* parent) : QMainWindow(parent) {
  // FormCreate: every window starts with empty sets.
  const TravelTimeViewState view;
  TravelTime.Sets = {};
  TravelTime.Counts = {};
  Picks.PickCount2 = 0;
  Picks.PickList2.Picks.clear();
  // The axis ranges and the zoom go back to their defaults. The layer and shot numbers are not
  // reset here, so BuildControls shows those the state still holds.
  TravelTime.View = view;
  BuildControls();
  SetHelpContext(this, HelpContext);
  // The window registered until now is kept, so that the destructor can put it back.
  previousPlotOptions_ = RegisterPlotOptionsWindow(PlotOptionsCaller::TravelTime, this);
}

TTravelTimeAnalysisForm::~TTravelTimeAnalysisForm() {
  // Only while this window is still the registered one; otherwise the entry of a window registered
  // later would be overwritten.
  if (PlotOptionsWindow(PlotOptionsCaller::TravelTime) == this)
    RegisterPlotOptionsWindow(PlotOptionsCaller::TravelTime, previousPlotOptions_);
}

void TTravelTimeAnalysisForm::closeEvent(QCloseEvent* event) {
  // ClearTravelTimeSets: nothing of this window outlives it.
  for (int k = 1; k <= 4; ++k) {
    TravelTime.Counts[size_t(k)] = 0;
    TravelTime.Sets[size_t(k)].Picks.clear();
    // clear() alone keeps the capacity of the vector; this asks for the memory of large pick sets
    // to be given back.
    TravelTime.Sets[size_t(k)].Picks.shrink_to_fit();
  }
  Picks.PickCount2 = 0;
  Picks.PickList2.Picks.clear();
  // FormShow reads these two values when the window is next opened.
  WindowSettings.TravelTimeWindowWidth = width();
  WindowSettings.TravelTimeWindowHeight = height();
  event->accept();
  CurrentTravelTimeServices().ReleaseLauncherButton();
}

// ActivationChange is sent both when the window gains and when it loses the focus; the test on
// isActiveWindow leaves only the gain.
void TTravelTimeAnalysisForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Coming back from another window: the profile's time unit is again that of the travel times.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    TakeUpActivation(*this, {}, [this] { FormActivate(); });
}

void TTravelTimeAnalysisForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The picture must have its new size before ResetPlotButtonClick draws at the end of this
  // method.
  LayoutPlotArea();
  // The text list lies over the plot, half the window in size, its button in its middle.
  ListBox1->setGeometry(0, height() / 4, width() / 2, height() / 2);
  // The button takes its final size first, since centring it uses half its width and height. In a
  // window of 1000 x 700 the list starts at (0, 175) and measures 500 x 350, so the button's
  // middle lies near (249, 349).
  ExitListBox1->adjustSize();
  ExitListBox1->move(ListBox1->geometry().center() - QPoint(ExitListBox1->width() / 2, ExitListBox1->height() / 2));
  // The order counts: the list goes above the plot, then the button above the list.
  ListBox1->raise();
  ExitListBox1->raise();
  // Each resize goes back to the full ranges, so a zoom does not survive it.
  ResetPlotButtonClick();
}

void TTravelTimeAnalysisForm::FormShow() {
  // A saved size of 0 or less means none was stored, and 1000 x 700 is used instead. A screen size
  // of 0 means it is unknown, and then it sets no limit.
  int w = WindowSettings.TravelTimeWindowWidth > 0 ? WindowSettings.TravelTimeWindowWidth : 1000;
  int h = WindowSettings.TravelTimeWindowHeight > 0 ? WindowSettings.TravelTimeWindowHeight : 700;
  if (Analysis.ScreenWidth > 0) w = std::min(w, Analysis.ScreenWidth);
  if (Analysis.ScreenHeight > 0) h = std::min(h, Analysis.ScreenHeight);
  resize(QSize(w, h).boundedTo(LargestWindowSize()));
  // Maximised only if both sides fill the screen. On a screen of 1920 x 1080 a saved 2500 x 1400
  // is cut to the screen size and maximised, while 2500 x 900 becomes 1920 x 900 and stays a
  // normal window.
  if (Analysis.ScreenWidth > 0 && w == Analysis.ScreenWidth && h == Analysis.ScreenHeight) showMaximized();
  ResetAnalysisModes();
}

void TTravelTimeAnalysisForm::FormActivate() {
  // A zoom, drag or move begun before the window was left is dropped, since its closing mouse
  // event may have gone elsewhere.
  ZoomArmed = PlotButtonDown = MoveStartMarked = CombineMoveActive = false;
  UpdateLanguageMenu(4);
  if (GlobalSettings.PlotDelay < 1) GlobalSettings.PlotDelay = 2;
  // Other windows share Profile and may have set another time unit. An empty header says nothing
  // about the unit, so the profile then keeps its own.
  Profile.TimeDimension = TravelTime.Sets[kTravelTimes].Header.PickTimeUnit.empty()
                              ? Profile.TimeDimension
                              : TravelTime.Sets[kTravelTimes].Header.PickTimeUnit;
  // Repaints the existing picture; nothing is drawn anew on activation.
  Image1->update();
  WriteAnalysisEdits();
}

// Creates the widgets in the order in which they appear, then the menus, and connects the signals
// after that. Values set before the connections, such as the layer number, therefore reach no
// handler while the window is half built.
void TTravelTimeAnalysisForm::BuildControls() {
  setWindowTitle("traveltime analysis");
  setObjectName("TravelTimeAnalysisForm");
  auto* client = new QWidget(this);
  setCentralWidget(client);
  auto* outer = new QVBoxLayout(client);
  outer->setContentsMargins(0, 0, 0, 0);

  // The controls and the tool panels wrap onto more rows when the window is
  // narrower than they are wide.
  Panel1 = Named(new QWidget(client), "Panel1");
  auto* row = new FlowLayout(Panel1);
  // Each button is added to the flow row at once, so the order of the calls below is the order on
  // screen.
  const auto button = [&](const char* name, const char* caption, bool checkable = false) {
    auto* b = Named(new QPushButton(caption, Panel1), name);
    b->setCheckable(checkable);
    row->addWidget(b);
    return b;
  };
  ProjectDirSpeedButton = button("ProjectDirSpeedButton", "ProjectDir");
  LoadButton = button("LoadButton", "load");
  AddButton = button("AddButton", "add");
  SaveButton = button("SaveButton", "save");
  ResetButton = button("ResetButton", "reset");
  ResetPlotButton = button("ResetPlotButton", "reset plot", true);
  ManualZoomButton = button("ManualZoomButton", "enable manual zoom", true);
  SpeedAssign = button("SpeedAssign", "assign", true);
  SpeedChange = button("SpeedChange", "change", true);
  Line2PointsAdaptation = button("Line2PointsAdaptation", "v", true);
  SpeedCombine = button("SpeedCombine", "combine", true);
  // The caption wraps onto a new row together with its number.
  auto* layer = new QWidget(Panel1);
  auto* layerRow = new QHBoxLayout(layer);
  layerRow->setContentsMargins(0, 0, 0, 0);
  layerRow->addWidget(new QLabel("layer", layer));
  LayerNumberEdit = Named(new QSpinBox(layer), "LayerNumberEdit");
  // The range also bounds TravelTime.LayerNumber, which is read from this box. 0 stands for all
  // layers, and 1 makes the combine mode show the wavefront inversion box.
  LayerNumberEdit->setRange(0, 100);
  LayerNumberEdit->setValue(TravelTime.LayerNumber);
  layerRow->addWidget(LayerNumberEdit);
  row->addWidget(layer);
  ForwardShotNoEdit = Named(new QLineEdit(Panel1), "ForwardShotNoEdit");
  ReverseShotNoEdit = Named(new QLineEdit(Panel1), "ReverseShotNoEdit");
  FileNameEdit = Named(new QLineEdit(Panel1), "FileNameEdit");
  for (QLineEdit* e : {ForwardShotNoEdit, ReverseShotNoEdit, FileNameEdit}) row->addWidget(e);
  // One group serves two modes: Assign1Click names the first choice "set" and Change1Click names
  // it "move". Code must therefore test the index, as PlotControls does, and not the caption.
  SetRemoveGroup = Named(new RadioGroup("", {"set", "remove"}, Panel1), "SetRemoveGroup");
  SetRemoveGroup->SetItemIndex(0);
  row->addWidget(SetRemoveGroup);
  const auto check = [&](const char* name, const char* caption, bool on) {
    auto* c = Named(new QCheckBox(caption, Panel1), name);
    c->setChecked(on);
    row->addWidget(c);
    return c;
  };
  ForwardTimes = check("ForwardTimes", "forward", true);
  ReverseTimes = check("ReverseTimes", "reverse", true);
  KeepLastShotBox = check("KeepLastShotBox", "keep shot", false);
  KeepAssignedPickBox = check("KeepAssignedPickBox", "keep assigned", false);
  AutoInterpolation = check("AutoInterpolation", "auto interpolation", false);
  RemoveCompleteShot = check("RemoveCompleteShot", "complete shot", false);
  ShiftShotTopography = check("ShiftShotTopography", "shift shot", false);
  ShiftShotTopographyEdit = Named(new QLineEdit("0", Panel1), "ShiftShotTopographyEdit");
  row->addWidget(ShiftShotTopographyEdit);
  ShowCoordinates = Named(new QListWidget(Panel1), "ShowCoordinates");
  ShowCoordinates->addItems({"dist.:", "time:", "x:", "y:"});
  // Its four lines and no more, so that the row of controls stays low.
  ShowCoordinates->setFixedSize(120, 4 * ShowCoordinates->fontMetrics().lineSpacing() + 8);
  row->addWidget(ShowCoordinates);
  outer->addWidget(Panel1);

  auto* panels = new QWidget(client);
  auto* panelRow = new FlowLayout(panels);
  AssignPanel = Named(new QGroupBox("assign picks", panels), "AssignPanel");
  {
    auto* l = new QHBoxLayout(AssignPanel);
    AssignAllTheRest = Named(new QPushButton("all unassigned", AssignPanel), "AssignAllTheRest");
    AssignChangeLayerNumber = Named(new QPushButton("change layer nr.", AssignPanel), "AssignChangeLayerNumber");
    AssignInterpolate = Named(new QPushButton("interpolate", AssignPanel), "AssignInterpolate");
    for (QWidget* w : {AssignAllTheRest, AssignChangeLayerNumber, AssignInterpolate}) l->addWidget(w);
  }
  MovePanel = Named(new QGroupBox("move", panels), "MovePanel");
  CombinePanel = Named(new QGroupBox("combine", panels), "CombinePanel");
  {
    auto* l = new QHBoxLayout(CombinePanel);
    AutoManualCombine =
        Named(new RadioGroup("combine picks", {"auto combine", "manual combine"}, CombinePanel), "AutoManualCombine");
    // Index 0 is automatic and 1 manual. WriteAnalysisEdits and PlotControls rely on this order.
    AutoManualCombine->SetItemIndex(0);
    GenerateCombinePicks = Named(new QPushButton("generate", CombinePanel), "GenerateCombinePicks");
    GetAllCombinePicks = Named(new QPushButton("get all", CombinePanel), "GetAllCombinePicks");
    BalanceCombinePicks = Named(new QPushButton("balance", CombinePanel), "BalanceCombinePicks");
    SaveCombineButton = Named(new QPushButton("save", CombinePanel), "SaveCombineButton");
    LoadCombineButton = Named(new QPushButton("load", CombinePanel), "LoadCombineButton");
    MedianFitCheck = Named(new QCheckBox("median", CombinePanel), "MedianFitCheck");
    ShowOriginalData = Named(new QCheckBox("original data", CombinePanel), "ShowOriginalData");
    ShowOriginalData->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{AutoManualCombine, GenerateCombinePicks, GetAllCombinePicks,
                                                      BalanceCombinePicks, SaveCombineButton, LoadCombineButton,
                                                      MedianFitCheck, ShowOriginalData})
      l->addWidget(w);
  }
  CombinePanelLayer1 = Named(new QGroupBox("wavefront inversion", panels), "CombinePanelLayer1");
  for (QWidget* w : {AssignPanel, MovePanel, CombinePanel, CombinePanelLayer1}) panelRow->addWidget(w);
  outer->addWidget(panels);

  auto* plotArea = new QWidget(client);
  auto* grid = new QGridLayout(plotArea);
  grid->setContentsMargins(1, 0, 0, 0);
  grid->setSpacing(1);
  Image1 = Named(new TTravelTimeImage(plotArea), "Image1");
  Image1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  HorScrollBar1 = Named(new QScrollBar(Qt::Horizontal, plotArea), "HorScrollBar1");
  VerScrollBar1 = Named(new QScrollBar(Qt::Vertical, plotArea), "VerScrollBar1");
  // A range of 0 to 0 leaves nothing to scroll, which fits a plot shown in full;
  // ResetPlotButtonClick returns to the same state.
  HorScrollBar1->setRange(0, 0);
  VerScrollBar1->setRange(0, 0);
  grid->addWidget(Image1, 0, 0);
  grid->addWidget(VerScrollBar1, 0, 1);
  grid->addWidget(HorScrollBar1, 1, 0);
  // The stretch of 1 gives the plot the height that the control rows do not need.
  outer->addWidget(plotArea, 1);
  // Belongs to no layout, because it lies over the plot; resizeEvent sets its place.
  ListBox1 = Named(new QListWidget(client), "ListBox1");
  ListBox1->hide();
  ExitListBox1 = Named(new QPushButton("close", client), "ExitListBox1");
  ExitListBox1->hide();

  QMenuBar* bar = menuBar();
  const auto item = [](QMenu* menu, const char* name, const char* caption, bool checkable = false) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
  };
  QMenu* file = bar->addMenu("&File");
  loadtraveltimes1 = item(file, "loadtraveltimes1", "&load traveltimes");
  addtraveltimes1 = item(file, "addtraveltimes1", "&add traveltimes");
  loadsecondtraveltimes1 = item(file, "loadsecondtraveltimes1", "load second traveltimes");
  savetraveltimes1 = item(file, "savetraveltimes1", "&save traveltimes");
  resetmodel1 = item(file, "resetmodel1", "&reset traveltimes");
  exit1 = item(file, "exit1", "&Exit");
  QMenu* edit = bar->addMenu("&Edit");
  Undo1 = item(edit, "Undo1", "&Undo");
  InsertZero1 = item(edit, "InsertZero1", "Insert shot &Zerotraveltime");
  CMPsort1 = item(edit, "CMPsort1", "&CMP sort");
  generatesingleshottraveltimes1 =
      item(edit, "generatesingleshottraveltimes1", "&generate single shot(CMP)-traveltimes");
  calculatetraveltimedifferences1 =
      item(edit, "calculatetraveltimedifferences1", "calculate traveltime &differences");
  QMenu* modes = bar->addMenu("&Modes");
  Assign1 = item(modes, "Assign1", "&Assign", true);
  Change1 = item(modes, "Change1", "c&hange", true);
  Velocityadaptation1 = item(modes, "Velocityadaptation1", "&Velocity adaptation", true);
  combine1 = item(modes, "combine1", "&combine total forward/reverse curve", true);
  QMenu* view = bar->addMenu("&View");
  showtraveltimepoints1 = item(view, "showtraveltimepoints1", "show traveltime points", true);
  showtraveltimelines1 = item(view, "showtraveltimelines1", "show traveltime lines", true);
  shotnumber1 = item(view, "shotnumber1", "shot number", true);
  secondtraveltimes1 = item(view, "secondtraveltimes1", "second traveltimes", true);
  showtraveltimepoints1->setChecked(true);
  showtraveltimelines1->setChecked(true);
  ManualZoom1 = item(view, "ManualZoom1", "&ManualZoom");
  Reset1 = item(view, "Reset1", "&Reset");
  ProjectDir1 = item(file, "ProjectDir1", "&ProjectDir");
  QMenu* options = bar->addMenu("&Options");
  // The menu object creates these shared actions and redraws the plot through the callback. The
  // form only keeps their pointers and arranges them in its own menus.
  GlobalMenu = new TWindowGlobalMenu(this, 4, PlotOptionsCaller::TravelTime, [this] { ReplotTravelTimes(); });
  Options1 = GlobalMenu->Options1;
  GlobalSettings1 = GlobalMenu->GlobalSettings1;
  Textfont1 = GlobalMenu->Textfont1;
  Numberfont1 = GlobalMenu->Numberfont1;
  SymbolFont1 = GlobalMenu->SymbolFont1;
  printer1 = GlobalMenu->printer1;
  english1 = GlobalMenu->english1;
  german1 = GlobalMenu->german1;
  About = GlobalMenu->About;
  GlobalSettings1->setText("global settings");
  Textfont1->setText("Textfont");
  Numberfont1->setText("Numberfont");
  SymbolFont1->setText("Symbolfont");
  options->addActions({Options1, GlobalSettings1, Textfont1, Numberfont1, SymbolFont1, printer1});
  QMenu* language = options->addMenu("language");
  language->addActions({english1, german1});
  QMenu* help = bar->addMenu("&Help");
  // Placed directly in the menu bar as an action, so one click closes the window without opening a
  // menu.
  exit3 = bar->addAction("E&xit");
  exit3->setObjectName("exit3");
  content1 = item(help, "content1", "&content");
  help->addAction(About);
  connect(content1, &QAction::triggered, this, [] { ShowHelpTopic(100); });
  const auto projectDir1Click = [this] {
    TProjectdirectory dialog(this);
    dialog.exec();
  };
  connect(ProjectDir1, &QAction::triggered, this, projectDir1Click);
  connect(ProjectDirSpeedButton, &QPushButton::clicked, this, projectDir1Click);

  connect(LoadButton, &QPushButton::clicked, this, [this] { loadtraveltimes1Click(); });
  connect(loadtraveltimes1, &QAction::triggered, this, [this] { loadtraveltimes1Click(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { addtraveltimes1Click(); });
  connect(addtraveltimes1, &QAction::triggered, this, [this] { addtraveltimes1Click(); });
  connect(loadsecondtraveltimes1, &QAction::triggered, this, [this] { loadsecondtraveltimes1Click(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { savetraveltimes1Click(); });
  connect(savetraveltimes1, &QAction::triggered, this, [this] { savetraveltimes1Click(); });
  connect(ResetButton, &QPushButton::clicked, this, [this] { ResetButtonClick(); });
  connect(resetmodel1, &QAction::triggered, this, [this] { ResetButtonClick(); });
  connect(Undo1, &QAction::triggered, this, [this] { Undo1Click(); });
  connect(InsertZero1, &QAction::triggered, this, [this] { InsertZero1Click(); });
  connect(CMPsort1, &QAction::triggered, this, [this] { CMPsort1Click(); });
  connect(generatesingleshottraveltimes1, &QAction::triggered, this, [this] { generatesingleshottraveltimes1Click(); });
  connect(calculatetraveltimedifferences1, &QAction::triggered, this,
          [this] { calculatetraveltimedifferences1Click(); });
  connect(exit1, &QAction::triggered, this, [this] { close(); });
  connect(exit3, &QAction::triggered, this, [this] { close(); });
  connect(secondtraveltimes1, &QAction::triggered, this, [this] { ResetPlotButtonClick(); });
  connect(ResetPlotButton, &QPushButton::clicked, this, [this] { ResetPlotButtonClick(); });
  connect(Reset1, &QAction::triggered, this, [this] { ResetPlotButtonClick(); });
  connect(ManualZoomButton, &QPushButton::clicked, this, [this] { ManualZoomButtonClick(); });
  connect(ManualZoom1, &QAction::triggered, this, [this] { ManualZoomButtonClick(); });
  // The flag tells ModeSwitch where the click came from. A speed button has already toggled itself
  // by the time clicked arrives, whereas a menu command leaves the button as it was.
  connect(SpeedAssign, &QPushButton::clicked, this, [this] { Assign1Click(false); });
  connect(Assign1, &QAction::triggered, this, [this] { Assign1Click(true); });
  connect(SpeedChange, &QPushButton::clicked, this, [this] { Change1Click(false); });
  connect(Change1, &QAction::triggered, this, [this] { Change1Click(true); });
  connect(Line2PointsAdaptation, &QPushButton::clicked, this, [this] { Velocityadaptation1Click(false); });
  connect(Velocityadaptation1, &QAction::triggered, this, [this] { Velocityadaptation1Click(true); });
  connect(SpeedCombine, &QPushButton::clicked, this, [this] { combine1Click(false); });
  connect(combine1, &QAction::triggered, this, [this] { combine1Click(true); });
  connect(AssignAllTheRest, &QPushButton::clicked, this, [this] { AssignAllTheRestClick(); });
  connect(AssignChangeLayerNumber, &QPushButton::clicked, this, [this] { AssignChangeLayerNumberClick(); });
  connect(AssignInterpolate, &QPushButton::clicked, this, [this] { AssignInterpolateClick(); });
  connect(GenerateCombinePicks, &QPushButton::clicked, this, [this] { GenerateCombinePicksClick(); });
  connect(GetAllCombinePicks, &QPushButton::clicked, this, [this] { GetAllCombinePicksClick(); });
  connect(BalanceCombinePicks, &QPushButton::clicked, this, [this] { BalanceCombinePicksClick(); });
  connect(SaveCombineButton, &QPushButton::clicked, this, [this] { SaveCombineButtonClick(); });
  connect(LoadCombineButton, &QPushButton::clicked, this, [this] { LoadCombineButtonClick(); });
  // clicked reports only what the user does, so a SetItemIndex from code does not start the
  // handler.
  for (int i = 0; i < AutoManualCombine->ItemCount(); ++i)
    connect(AutoManualCombine->Item(i), &QAbstractButton::clicked, this, [this] { AutoManualCombineClick(); });
  // valueChanged and textChanged also fire when code sets the value, which is why
  // WriteAnalysisEdits blocks them.
  connect(LayerNumberEdit, &QSpinBox::valueChanged, this, [this] { LayerNumberEditChange(); });
  connect(ForwardShotNoEdit, &QLineEdit::textChanged, this, [this] { ReadAnalysisEdits(); });
  connect(ReverseShotNoEdit, &QLineEdit::textChanged, this, [this] { ReadAnalysisEdits(); });
  connect(Image1, &TTravelTimeImage::MouseDown, this, [this](int x, int y) { Image1MouseDown(x, y); });
  connect(Image1, &TTravelTimeImage::MouseMove, this, [this](int x, int y) { Image1MouseMove(x, y); });
  connect(Image1, &TTravelTimeImage::MouseUp, this, [this](int x, int y) { Image1MouseUp(x, y); });
  connect(HorScrollBar1, &QScrollBar::sliderReleased, this, [this] { HorScrollBar1Scroll(); });
  // Qt sends actionTriggered before the bar has taken over its new value, so the call is queued
  // and runs once the value is valid. Dragging is left out: it would redraw at each step, and
  // sliderReleased handles its end.
  connect(HorScrollBar1, &QScrollBar::actionTriggered, this, [this](int action) {
    if (action != QAbstractSlider::SliderMove) QMetaObject::invokeMethod(this, [this] { HorScrollBar1Scroll(); }, Qt::QueuedConnection);
  });
  connect(VerScrollBar1, &QScrollBar::sliderReleased, this, [this] { VerScrollBar1Scroll(); });
  connect(VerScrollBar1, &QScrollBar::actionTriggered, this, [this](int action) {
    if (action != QAbstractSlider::SliderMove) QMetaObject::invokeMethod(this, [this] { VerScrollBar1Scroll(); }, Qt::QueuedConnection);
  });
  connect(ExitListBox1, &QPushButton::clicked, this, [this] {
    ListBox1->clear();
    ListBox1->hide();
    ExitListBox1->hide();
  });
  connect(Image1, &TTravelTimeImage::DoubleClick, this, [this] { Image1DblClick(); });
  // Gets the panel row and both menus so that the tools can add to them. It has to come before
  // Exit is moved to the end of the File menu.
  BuildToolControls(panels, file, edit);
  // "Exit" ends the menu, below the items the tools added.
  file->removeAction(exit1);
  file->addSeparator();
  file->addAction(exit1);
  // The shot number fields are still empty here and receive the numbers from the state.
  WriteAnalysisEdits();
}

void TTravelTimeAnalysisForm::LayoutPlotArea() {
  const QSize size = Image1->size();
  // Before the layout has run, the widget can have no area. The picture then stays as it is, and
  // ReplotTravelTimes returns if it is still null.
  if (size.width() <= 0 || size.height() <= 0) return;
  // A picture of the right size keeps its contents. A new QImage has undefined pixels, so it is
  // filled before anything can show it.
  if (Image1->Picture.size() != size) {
    Image1->Picture = QImage(size, QImage::Format_RGB32);
    Image1->Picture.fill(Qt::white);
  }
}

// A panel or box of the panel row was shown or hidden: the layouts settle at once, so that the
// plot is drawn in the room it now has, not in the room it had.
void TTravelTimeAnalysisForm::SettlePanelRow() {
  // Starts at the row holding the panels and climbs through the parents, so that a change in the
  // row's height reaches the layouts around it. Without this, Image1->size() would still give the
  // old value.
  for (QWidget* w = AssignPanel->parentWidget(); w; w = w->parentWidget())
    if (w->layout()) w->layout()->activate();
}

void TTravelTimeAnalysisForm::FitPlotToPanelRow() {
  SettlePanelRow();
  // A panel that leaves the plot area unchanged costs no redraw.
  if (Image1->Picture.size() != Image1->size()) ReplotTravelTimes();
}

void TTravelTimeAnalysisForm::ShowPanelBox(QWidget* box, bool shown) {
  box->setVisible(shown);
  FitPlotToPanelRow();
}

// --- the three numbers and the modes ----------------------------------------

void TTravelTimeAnalysisForm::ReadAnalysisEdits() {
  // Runs on each change of the three fields and again in ResetPlotButtonClick, so the state is up
  // to date before a redraw uses it.
  TravelTime.LayerNumber = LayerNumberEdit->value();
  TextToInteger(ForwardShotNoEdit->text().toStdString(), TravelTime.ForwardShotNumber);
  TextToInteger(ReverseShotNoEdit->text().toStdString(), TravelTime.ReverseShotNumber);
  // The minimum travel time of the time terms only means something for all layers at once.
  if (TimeTermMinTravelTime) EnableTimeTermMinTravelTime(TravelTime.LayerNumber == 0);
}

void TTravelTimeAnalysisForm::WriteAnalysisEdits() {
  // Without the blockers, writing one field would read the others back too early. With reverse
  // shot 7 in the state and 3 still in its field, setting the forward field would call
  // ReadAnalysisEdits, which would replace the 7 by 3.
  const QSignalBlocker a(LayerNumberEdit), b(ForwardShotNoEdit), c(ReverseShotNoEdit);
  LayerNumberEdit->setValue(TravelTime.LayerNumber);
  ForwardShotNoEdit->setText(QString::number(TravelTime.ForwardShotNumber));
  ReverseShotNoEdit->setText(QString::number(TravelTime.ReverseShotNumber));
  // "get all" and "median" can be used only with manual combining.
  const bool manual = AutoManualCombine->ItemIndex() == 1;
  GetAllCombinePicks->setEnabled(manual);
  MedianFitCheck->setEnabled(manual);
}

void TTravelTimeAnalysisForm::ResetAnalysisModes() {
  // Resets the menu items and the panels but not the speed buttons; ModeSwitch handles those
  // itself.
  for (QAction* a : {Assign1, Change1, Velocityadaptation1, combine1}) a->setChecked(false);
  for (QWidget* w : {static_cast<QWidget*>(CombinePanel), static_cast<QWidget*>(CombinePanelLayer1),
                     static_cast<QWidget*>(AssignPanel), static_cast<QWidget*>(MovePanel)})
    w->hide();
  // These two must exist before FormShow runs, since it ends by calling this method.
  SpeedWavefrontInversion->setEnabled(false);
  wavefrontinversion1->setEnabled(false);
}

void TTravelTimeAnalysisForm::TakeUndoCopy() { TakeTravelTimeUndoCopy(); }

// Works out whether the mode is to be on and brings button, menu item and help topic into line. A
// menu click on a mode that is off finds the button up and turns it on; a click on the button
// finds it already down. A second click on an active mode switches it off, leaving no mode.
void TTravelTimeAnalysisForm::ModeSwitch(QPushButton* Button, QAction* Item, bool FromMenu, int Help) {
  // Exclusive: the other speed buttons go up when one goes down.
  const bool down = FromMenu ? !Button->isChecked() : Button->isChecked();
  ResetAnalysisModes();
  for (QPushButton* b : {SpeedAssign, SpeedChange, Line2PointsAdaptation, SpeedCombine})
    if (b != Button) b->setChecked(false);
  // setChecked sends neither clicked nor triggered, so the mode handlers are not entered again
  // from here.
  Button->setChecked(down);
  Item->setChecked(down);
  HelpContext = down ? Help : 50000;
  SetHelpContext(this, HelpContext);
}

void TTravelTimeAnalysisForm::Assign1Click(bool FromMenu) {
  // Has to be read before ModeSwitch, which clears the check mark of combine1. Leaving the combine
  // mode computes the view anew from the travel times; otherwise a plain redraw keeps the current
  // zoom.
  const bool combineWasOn = combine1->isChecked();
  AssignClickCount = 0;
  ModeSwitch(SpeedAssign, Assign1, FromMenu, 50200);
  AssignPanel->setVisible(SpeedAssign->isChecked());
  // Marks left from an earlier use of the mode must not pair up with the next click.
  LastMarkedPick = PreviousMarkedPick = LastMarkedShot = 0;
  SetRemoveGroup->SetItemText(0, "set");
  // Settling the layouts is enough here, because both branches below redraw anyway.
  SettlePanelRow();
  if (combineWasOn)
    PlotPickSet(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], true);
  else
    ReplotTravelTimes();
}

void TTravelTimeAnalysisForm::Change1Click(bool FromMenu) {
  // Read before ModeSwitch for the same reason as in Assign1Click.
  const bool combineWasOn = combine1->isChecked();
  ModeSwitch(SpeedChange, Change1, FromMenu, 50100);
  MovePanel->setVisible(SpeedChange->isChecked());
  SetRemoveGroup->SetItemText(0, "move");
  // With no start marked, PlotControls reports 0 as the first marked pick.
  MoveStartMarked = false;
  SettlePanelRow();
  if (combineWasOn)
    PlotPickSet(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], true);
  else
    ReplotTravelTimes();
}

void TTravelTimeAnalysisForm::Velocityadaptation1Click(bool FromMenu) {
  ModeSwitch(Line2PointsAdaptation, Velocityadaptation1, FromMenu, 50000);
  // This mode has no panel of its own, but ModeSwitch may have hidden that of the previous mode
  // and so given the plot more room.
  FitPlotToPanelRow();
}

void TTravelTimeAnalysisForm::combine1Click(bool FromMenu) {
  ModeSwitch(SpeedCombine, combine1, FromMenu, 50300);
  const bool down = SpeedCombine->isChecked();
  // Layer 1 shows the wavefront inversion box, while 0 and 2 upwards show the combine box; the two
  // are never shown together. LayerNumberEditChange follows the same rule when the number changes
  // while the mode is on.
  CombinePanel->setVisible(down && LayerNumberEdit->value() != 1);
  CombinePanelLayer1->setVisible(down && LayerNumberEdit->value() == 1);
  TopographyBoxClick();
  SpeedWavefrontInversion->setEnabled(down);
  wavefrontinversion1->setEnabled(down);
  FitPlotToPanelRow();
}

void TTravelTimeAnalysisForm::TopographyBoxClick() {
  // Altitude and mean topography refine the topography and mean nothing without it.
  AltitudeBox->setEnabled(TopographyBox->isChecked());
  MeanTopographyBox->setEnabled(TopographyBox->isChecked());
}

void TTravelTimeAnalysisForm::LayerNumberEditChange() {
  // The state must have the new number before the plot is redrawn below.
  ReadAnalysisEdits();
  const bool down = SpeedCombine->isChecked();
  CombinePanel->setVisible(down && LayerNumberEdit->value() != 1);
  CombinePanelLayer1->setVisible(down && LayerNumberEdit->value() == 1);
  TopographyBoxClick();
  SettlePanelRow();
  ReplotTravelTimes();
}

// --- file commands ----------------------------------------------------------

void TTravelTimeAnalysisForm::LoadFiles(int Kind) {
  // Working through references lets the rest of the method treat the first and the second travel
  // times alike.
  TPickList& set = Kind == kLoadSecond ? TravelTime.Sets[kSecondTravelTimes] : TravelTime.Sets[kTravelTimes];
  int32_t& count = Kind == kLoadSecond ? TravelTime.Counts[kSecondTravelTimes] : TravelTime.Counts[kTravelTimes];
  FileDialogRequest request;
  request.Filter = Kind == kLoad ? kLoadFilter : kAddFilter;
  request.FilterIndex = g_lastFilterIndex;
  // Entry 1, the program's own pick files, opens in LINEDATA and the text formats open in ASCII.
  // The folder follows the entry used last, not the one chosen in this dialog.
  const bool ascii = Kind == kLoad ? (g_lastFilterIndex >= 2 && g_lastFilterIndex <= 5)
                                   : (g_lastFilterIndex == 2 || g_lastFilterIndex == 3);
  request.InitialFolder = Dirs.ProjectDirectory + (ascii ? "/ASCII/" : "/LINEDATA/");
  // Cancelled, the travel times and their units stay as they were.
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  // What a load of files that are all refused gives back.
  const std::string timeBefore = Profile.TimeDimension, distanceBefore = Profile.DistanceDimension;
  // The copy is needed for the second set, which is emptied before its files are read. For the
  // other kinds, a refusal puts back the units alone.
  const TPickList setBefore = set;
  const int32_t countBefore = count;
  const bool secondBefore = secondtraveltimes1->isChecked();
  // A new load must not inherit the units of the previous one. For the text formats these defaults
  // stay in force, since the loop below skips the adoption of units for them.
  if (Kind == kLoad) {
    Profile.TimeDimension = "ms";
    Profile.DistanceDimension = GlobalSettings.ModDefDistDimChoice;
  }
  // The second curves are switched off while their set is empty; they come back on once picks have
  // arrived.
  if (Kind == kLoadSecond) {
    secondtraveltimes1->setChecked(false);
    set.Picks.clear();
    count = 0;
  }
  g_lastFilterIndex = chosen.FilterIndex;
  const int format = chosen.FilterIndex;
  if (Kind == kLoad) QApplication::setOverrideCursor(Qt::WaitCursor);
  // Noted before the loop, as count grows with each file.
  const bool wasEmpty = count == 0;
  // The first file taken starts the set of a load; refused files add nothing.
  bool taken = false;
  for (size_t i = 0; i < chosen.Files.size(); ++i) {
    // The number of picks held ahead of this file. Loading files with 120 and 80 picks gives 0 and
    // then 120, so the second file's units are settled for picks 121 to 200.
    const int32_t before = Kind == kLoad && !taken ? 0 : count;
    std::string name = chosen.Files[i];
    bool error = false;
    // The starting flag depends on taken and not on the index: if the first file is refused, the
    // second still begins the new set.
    LoadPickFile(count, set, error, name, Kind == kLoad && !taken, false, false, format, false);
    if (error) continue;
    // The first file of a load, or of an addition to an empty set, decides the units. Later files
    // and the second travel times are fitted to the profile instead.
    const bool first = !taken && (Kind == kLoad || (Kind == kAdd && wasEmpty));
    taken = true;
    if (Kind == kLoad && format != 1) continue;
    if (first) {
      if (set.Header.PickDistanceUnit.empty()) set.Header.PickDistanceUnit = GlobalSettings.ModDefDistDimChoice;
      if (set.Header.PickTimeUnit.empty()) set.Header.PickTimeUnit = "ms";
      if (Kind != kLoadSecond) {
        // The profile adopts the file's units, so there is nothing to convert and the check below
        // is skipped.
        Profile.TimeDimension = set.Header.PickTimeUnit;
        Profile.DistanceDimension = set.Header.PickDistanceUnit;
        continue;
      }
    }
    ReconcileUnits(set, before + 1, count);
    // A warning only: the picks stay in the set with the units they came with.
    if (UnitsDiffer(set)) ShowWarning("time or distance-dimension are different - please check");
  }
  if (Kind == kLoad) QApplication::restoreOverrideCursor();
  if (!taken) {
    // Every file was refused, each with its message: the travel times and
    // the file name they are saved under stay as they were.
    Profile.TimeDimension = timeBefore;
    Profile.DistanceDimension = distanceBefore;
    if (Kind == kLoadSecond) {
      set = setBefore;
      count = countBefore;
      secondtraveltimes1->setChecked(secondBefore);
    }
    return;
  }
  if (Kind == kLoad) {
    LastLoadedFiles = chosen.Files;
    LastLoadedFormat = format;
    // The field holds the name passed to SavePickFile. After loading several files it is emptied,
    // so that the merged set does not take the name of one of them.
    if (chosen.Files.size() == 1) {
      std::string name;
      ExtractFileNameUpper(chosen.Files[0], name);
      StripFileExt(name);
      FileNameEdit->setText(QString::fromStdString(name));
    } else {
      FileNameEdit->clear();
    }
    if (Profile.DistanceDimension != "METER" && Profile.DistanceDimension != "FOOT")
      ShowWarning("distance-dimension must be meter or foot - please check");
  }
  if (Kind == kLoadSecond) {
    // If the files held no picks, the menu item stays off and the plot as it is. Otherwise the
    // second curves are drawn in the present view, whose ranges are not recomputed.
    if (count > 0) {
      secondtraveltimes1->setChecked(true);
      ReplotTravelTimes();
    }
    return;
  }
  PlotPickSet(set, count, true);
  // The second travel times were shown with the previous data, so a new load switches them off and
  // redraws without them.
  if (Kind == kLoad && secondtraveltimes1->isChecked()) {
    secondtraveltimes1->setChecked(false);
    ResetPlotButtonClick();
  }
}

void TTravelTimeAnalysisForm::loadtraveltimes1Click() {
  AssignClickCount = 0;
  // Must come before LoadFiles, which overwrites the set that is to be saved.
  TakeUndoCopy();
  LoadFiles(kLoad);
}

void TTravelTimeAnalysisForm::addtraveltimes1Click() {
  AssignClickCount = 0;
  TakeUndoCopy();
  LoadFiles(kAdd);
}

// No undo copy is taken, because Undo1Click puts back the first travel times and this command
// fills the second set.
void TTravelTimeAnalysisForm::loadsecondtraveltimes1Click() { LoadFiles(kLoadSecond); }

void TTravelTimeAnalysisForm::savetraveltimes1Click() {
  bool error = false;
  SavePickFile(TravelTime.Counts[kTravelTimes], TravelTime.Sets[kTravelTimes], error,
               FileNameEdit->text().toStdString());
}

void TTravelTimeAnalysisForm::ResetButtonClick() {
  TakeUndoCopy();
  if (!AskYesNo("you want to reset all traveltimes - okay?")) return;
  // Count and vector are kept separately, so both have to be emptied.
  TravelTime.Counts[kTravelTimes] = 0;
  TravelTime.Sets[kTravelTimes].Picks.clear();
  // The second curves are hidden as well, but their picks stay in the state.
  if (secondtraveltimes1->isChecked()) {
    secondtraveltimes1->setChecked(false);
    ResetPlotButtonClick();
  }
  PlotPickSet(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], true);
}

void TTravelTimeAnalysisForm::Undo1Click() {
  const TPickList& undo = TravelTime.Sets[kUndoTravelTimes];
  // The assign below needs an n no larger than the vector, so the stored count goes through
  // PicksHeld first.
  const int32_t n = PicksHeld(TravelTime.Counts[kUndoTravelTimes], undo);
  // The undo set itself is not changed, so calling undo twice gives the same picks again and does
  // not act as a redo.
  TravelTime.Sets[kTravelTimes].Picks.assign(undo.Picks.begin(), undo.Picks.begin() + n);
  TravelTime.Counts[kTravelTimes] = n;
  PlotPickSet(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], true);
}

void TTravelTimeAnalysisForm::InsertZero1Click() {
  TakeUndoCopy();
  double shift = 0;
  TryParseReal(ShiftShotTopographyEdit->text().toStdString(), shift);
  InsertShotZeroTimes(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes],
                      ShiftShotTopography->isChecked(), shift, TravelTime.UseCodeForDiscrimination);
  PlotPickSet(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], true);
}

void TTravelTimeAnalysisForm::CMPsort1Click() {
  std::string text;
  // Cancelling here comes before the undo copy, so the earlier copy is kept.
  if (!InputQueryText("CMP-sort", "enter CMP-bin", text)) return;
  float bin = 0;
  TextToSingle(text, bin);
  TakeUndoCopy();
  // The scratch set and its count serve as the working space of the sort; the result is plotted
  // from the first set.
  SortTravelTimesToCmp(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], bin,
                       TravelTime.Sets[kScratchTravelTimes], TravelTime.Counts[kScratchTravelTimes]);
  PlotPickSet(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], true);
}

void TTravelTimeAnalysisForm::generatesingleshottraveltimes1Click() {
  std::string text = "1";
  if (!InputQueryText("generate single traveltimes", "enter name-scaling for automatic filename:", text)) return;
  float scale = 0;
  TextToSingle(text, scale);
  TakeUndoCopy();
  const TravelTimeViewState& v = TravelTime.View;
  // Takes the direction in which the receivers spread further. X from 0 to 48 and Y from 0 to 100
  // give 100 > 48, so the line runs along Y; equal spreads count as X.
  const bool alongY = std::abs(v.ReceiverYMax - v.ReceiverYMin) > std::abs(v.ReceiverXMax - v.ReceiverXMin);
  SaveSingleShotTravelTimes(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], scale,
                            FileNameEdit->text().toStdString(), alongY, TravelTime.Sets[kScratchTravelTimes],
                            TravelTime.Counts[kScratchTravelTimes]);
}

// --- the plot ----------------------------------------------------------------

TTravelTimePlotControls TTravelTimeAnalysisForm::PlotControls() const {
  // Collects the widget states into one plain structure, so that the drawing code need not know
  // the widgets.
  TTravelTimePlotControls c;
  c.ShowPoints = showtraveltimepoints1->isChecked();
  c.ShowLines = showtraveltimelines1->isChecked();
  c.AssignDown = SpeedAssign->isChecked();
  c.CombineDown = SpeedCombine->isChecked();
  c.ChangeSetDown = SpeedChange->isChecked() && SetRemoveGroup->ItemIndex() == 0;
  // Picks are numbered from 1, so 0 can stand for no mark. The last pick counts only while the
  // mouse button is held down in the plot.
  c.MarkedFirst = MoveStartMarked ? MoveFirstPick : 0;
  c.MarkedLast = PlotButtonDown ? MoveLastPick : 0;
  c.ManualCombine = AutoManualCombine->ItemIndex() == 1;
  c.ShowOriginalData = ShowOriginalData->isChecked();
  c.CombineChecked = combine1->isChecked();
  c.ShowSecond = secondtraveltimes1->isChecked();
  return c;
}

// The set given here only determines the ranges of the view. ReplotTravelTimes draws the set at
// kTravelTimes whichever set is passed.
void TTravelTimeAnalysisForm::PlotPickSet(TPickList& Set, int32_t& Count, bool Reset) {
  ComputeTravelTimeView(Set, Count, Reset);
  ReplotTravelTimes();
}

void TTravelTimeAnalysisForm::ReplotTravelTimes() {
  // Brings the picture to the size of the widget first, as the scales below are computed from its
  // width and height.
  LayoutPlotArea();
  QImage& image = Image1->Picture;
  if (image.isNull()) return;
  // Measured afresh on each redraw, so the space for the axis labels follows a change of the
  // program fonts.
  const QFontMetrics text(ProgramFonts.TextFont.Font), number(ProgramFonts.NumberFont.Font);
  AxisLabelFontMetrics metrics;
  metrics.TextHeight = text.height();
  metrics.NumberHeight = number.height();
  metrics.NumberWidth = number.horizontalAdvance("0");
  int32_t verticalAxis = 0, horizontalAxis = 0;
  GetAxisLabelSpace(metrics, verticalAxis, horizontalAxis);
  TravelTimeViewState& v = TravelTime.View;
  // If no scales can be computed, the picture keeps what it held. The painter lives only inside
  // this block, so it has finished before the picture is copied.
  if (ComputeTravelTimeScales(image.width(), image.height(), verticalAxis, horizontalAxis)) {
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawTravelTimePlot(painter, TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], v.PlotWidth,
                       v.PlotHeight, v.MarginLeft, v.MarginRight, v.MarginTop, v.MarginBottom, image.width(),
                       image.height(), PlotControls());
  }
  // copy() makes a deep copy, so whatever is later drawn on the picture leaves this one as the
  // plain plot.
  Image1Work = image.copy();
  Image1->update();
}

void TTravelTimeAnalysisForm::ResetPlotButtonClick() {
  // Takes over what is typed in the fields, since WriteAnalysisEdits below rewrites them from the
  // state.
  ReadAnalysisEdits();
  TravelTimeViewState& v = TravelTime.View;
  // The Full values hold the whole extent of the data; copying them over the visible ranges undoes
  // any zoom.
  v.DistanceStart = v.FullDistanceStart;
  v.DistanceEnd = v.FullDistanceEnd;
  v.TimeStart = v.FullTimeStart;
  v.TimeEnd = v.FullTimeEnd;
  WriteAnalysisEdits();
  // The button is checkable and goes down when clicked, so it has to be released by hand.
  ResetPlotButton->setChecked(false);
  HorScrollBar1->setMaximum(0);
  VerScrollBar1->setMaximum(0);
  // Changed plot options can alter the reduction velocity and with it the plotted times, so the
  // ranges copied above would no longer fit and are computed again. Clearing the flag makes this
  // happen once per change.
  if (Plot.PlotOptionsChanged) {
    v.TravelTimeReductionVelocity = TravelTimeReductionVelocityNow();
    ComputeTravelTimeView(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], true);
    Plot.PlotOptionsChanged = false;
  }
  ReplotTravelTimes();
}
