/*
 * Runs the CMP velocity analysis window: it loads a gather, draws the curves of the current 1D
 * velocity model over it, and sets analysis rasters, NMO corrected traces and stacks beside it.
 * LayoutNmoWindow sizes the pictures, Reset plots into them and stores their pixel maps, and
 * RedrawAnalysis lays the curves over saved copies. Edits reach the shared state through
 * ReadNmoSettings and return through WriteNmoSettings. Header and plot settings are globals, so a
 * change meant for one plot is made under an NmoKeepProfile, while a lasting one is saved with
 * SaveNmoPlotOptions before Reset restores the saved options.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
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
#include <QTableWidget>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "velocity/VorNmoForm.h"
#include "core/FileNameRoutines.h"
#include "core/ProjectFolders.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/NumericBasics.h"
#include "core/TraceFile.h"
#include "core/UnitFactors.h"
#include "display/ColorIndex.h"
#include "display/CurveOverlays.h"
#include "display/LineMargins.h"
#include "display/PlotOptionsDialog.h"
#include "display/TraceDrawing.h"
#include "platform/FileChooser.h"
#include "platform/FlowLayout.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "platform/RadioGroup.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/VelocityModelState.h"
#include "velocity/NmoModelFiles.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VelocityModels.h"
#include "velocity/VspCurves.h"

namespace fs = std::filesystem;

namespace {

// Turns null by itself when the window is deleted on closing, which is how ShowVorNmoForm knows
// that a new one has to be made.
QPointer<TVorNmoForm> g_window;

// Indexes into the slot tables (Files.DataFileNames, Slots.View and the axis ranges). An empty
// name at kGatherSlot means that no gather is loaded, and many methods test just that. The second
// line and the neighbour stacks use slots 9 and 11 as plain numbers.
constexpr int kRasterSlot = 5, kGatherSlot = 8, kNmoSlot = 10;
constexpr int kStackTraceWidth = 50;
// The first is the caption row above the images, the second the strip below them. WorkingInfo
// stands in that strip: 2 pixels of gap and 16 of text fit into the 20.
constexpr int kImageInfoHeight = 20, kImageAreaMargin = 20;
// The window as designed, when no size is stored yet.
constexpr int kDesignWidth = 1200, kDesignHeight = 700;
constexpr const char* kRawFilter = "rohdata(*.dat)|*.dat";
constexpr const char* kProcFilter = "procdata(*.??t)|*.??t";
constexpr const char* kModelFilter = "1D-model(*.vel)|*.vel";

QString Num(double value) { return QString::fromStdString(FormatGeneral(value, 7)); }

// An edit is taken over only when it holds more than "" or "-".
template <typename T>
void TakeEdit(const QLineEdit* edit, T& value) {
  const std::string text = edit->text().trimmed().toStdString();
  if (text.empty() || text == "-") return;
  double parsed = 0;
  // Text that does not parse leaves the value as it was. For an integer target the conversion cuts
  // the fraction, so 2.7 becomes 2.
  if (TryParseReal(text, parsed)) value = T(parsed);
}

// Red is in the lowest byte, the reverse of the usual web order: 0x0000FF gives pure red and
// 0x008000 a green of 128.
QColor ColorOfSetting(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Folder and extension are dropped, so "x/line1.dat" gives "LINE1", from which the name of the
// gather's .VEL file is built. The characters pass through unsigned char because toupper is
// undefined for negative values.
std::string BaseNameUpper(const std::string& path) {
  std::string name = FromStoredName(path).stem().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return name;
}

// Traces 1..Count of Values (Samples each) written as the scratch profile
// Name in the gather's layout, at positions 1..Count with Caption on the
// x axis, and its header opened for Slot; false when a record could not be
// written. The caller keeps the gather's header globals.
bool WriteSideProfile(const std::string& Name, const std::vector<float>& Values, int32_t Count, int32_t Samples,
                      const std::string& Caption, int Slot) {
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  {
    // A model drag rewrites the same scratch file at every step; overwriting
    // it in place spares the truncation, which costs more than the writing.
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(FromStoredName(Name), ec);
    // A file that does not exist sets ec and is created. Otherwise the size must match exactly,
    // since an in-place rewrite never shortens the file: 48 records of 4000 bytes need 192000
    // bytes. The max keeps a negative Count from turning into a huge unsigned number.
    const bool sameSize = !ec && size == uintmax_t(std::max(Count, 0)) * uintmax_t(recordSize);
    RecordFile out;
    if (!out.Open(Name, recordSize, sameSize ? RecordFileMode::ReadWrite : RecordFileMode::Create)) return false;
    auto data = std::make_unique<FilterArray>();
    bool failed = false;
    for (int32_t k = 1; k <= Count && !failed; ++k) {
      // Sample arrays count from 1, so element 0 of the buffer is left alone. With 500 samples,
      // trace 2 copies Values[500] to Values[999] into elements 1 to 500. Values must hold Count
      // times Samples numbers.
      std::copy(Values.begin() + ptrdiff_t(k - 1) * Samples, Values.begin() + ptrdiff_t(k) * Samples,
                data->begin() + 1);
      // Value initialisation zeroes the header fields that are not set below, so nothing from an
      // earlier trace gets into the record.
      TTraceRecordWithSamples h{};
      h.TraceNumber = k;
      h.SampleCount = Samples;
      h.Distance = double(k);
      WriteTraceRecord(out, *data, h, Samples, Name, recordSize, failed);
    }
    out.Close();
    if (failed) return false;
  }
  // From here the global header describes the side profile and no longer the gather. Both callers
  // hold an NmoKeepProfile around this call; without one, the gather's trace count and axis range
  // would be lost.
  Profile.NumberOfTraces = Count;
  Profile.TraceIncrement = 1;
  Profile.ProfileStart = Profile.StartX = 1.0;
  Profile.ProfileEnd = Profile.EndX = double(Count);
  Profile.ProfileDirectionAxis = "X";
  Plot.XAxisCaption = Caption;
  // The output header name must be set before WriteParameterFile, which is not given a name of its
  // own. OpenProfileHeader then opens the freshly written profile for Slot.
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(Name);
  WriteParameterFile(false);
  Files.DataFileNames[Slot] = Name;
  bool openFailed = true;
  OpenProfileHeader(openFailed, Name, Slot);
  return !openFailed;
}

}  // namespace

// Copies the scales of the slot's last plot. Margins and rotation are shared by all slots, so the
// map has to be taken straight after its plot, before another plot or the end of an NmoKeepProfile
// changes them.
TNmoPlotMap PlotMapOfSlot(int Slot) {
  const PlotSlotView& v = Slots.View[Slot];
  TNmoPlotMap m;
  // ToPixel divides by both scales, so a slot with a zero scale gives a map that callers must not
  // use for drawing.
  m.Valid = v.XUnitsPerPixel != 0 && v.YUnitsPerPixel != 0;
  m.OriginX = v.PlotOriginX;
  m.OriginY = v.PlotOriginY;
  m.EndX = v.PlotEndX;
  m.EndY = v.PlotEndY;
  m.XUnitsPerPixel = v.XUnitsPerPixel;
  m.YUnitsPerPixel = v.YUnitsPerPixel;
  m.Left = Slots.PlotMarginLeft;
  m.Top = Slots.PlotMarginTop;
  m.Rotated = Plot.PlotRotated90;
  return m;
}

// ---------------------------------------------------------------- TNmoImage

TNmoImage::TNmoImage(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

// The picture is drawn unscaled from the top left corner, so widget pixels and picture pixels are
// the same. Code that changes Picture() has to call update() for the change to appear.
void TNmoImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (!picture_.isNull()) p.drawImage(0, 0, picture_);
}

// The positions can go straight into TNmoPlotMap::FromPixel, because the picture starts at the
// widget's origin. Moves arrive without a pressed button as well, since the constructor turns
// mouse tracking on; the receiver has to keep track of a drag itself.
void TNmoImage::mousePressEvent(QMouseEvent* e) { emit MouseDown(int(e->position().x()), int(e->position().y())); }
void TNmoImage::mouseMoveEvent(QMouseEvent* e) { emit MouseMove(int(e->position().x()), int(e->position().y())); }
void TNmoImage::mouseReleaseEvent(QMouseEvent* e) { emit MouseUp(int(e->position().x()), int(e->position().y())); }

// With Left 40, OriginX 100 and 2 units per pixel, x = 300 lands on pixel 40 + 200 / 2 = 140. On a
// rotated plot time runs across and distance down, but the margins stay with the screen: Left then
// goes with time and Top with distance. The map must be Valid.
QPointF TNmoPlotMap::ToPixel(double x, double t) const {
  if (Rotated) return {Left + (t - OriginY) / YUnitsPerPixel, Top + (x - OriginX) / XUnitsPerPixel};
  return {Left + (x - OriginX) / XUnitsPerPixel, Top + (t - OriginY) / YUnitsPerPixel};
}

// The inverse of ToPixel: pixel 140 with the margin 40, origin 100 and 2 units per pixel gives 100
// + 100 * 2 = 300. Pixels are whole numbers, so a value is only as fine as one pixel's units.
// Positions in the margins give values outside the plotted range.
void TNmoPlotMap::FromPixel(int px, int py, double& x, double& t) const {
  x = OriginX + double((Rotated ? py - Top : px - Left)) * XUnitsPerPixel;
  t = OriginY + double((Rotated ? px - Left : py - Top)) * YUnitsPerPixel;
}

// ---------------------------------------------------------------- opening

TVorNmoForm* VorNmoForm() { return g_window.data(); }

// There is at most one window. A call without ensembles while it is open only raises it and leaves
// the gather and the model as they are; a new window or a new ensemble list goes through FormShow,
// which starts the session afresh.
TVorNmoForm* ShowVorNmoForm(QWidget* Parent, const std::vector<std::string>& Ensembles,
                            std::function<void()> OnClosed) {
  const bool created = !g_window;
  if (created) {
    g_window = new TVorNmoForm(Parent);
    g_window->setAttribute(Qt::WA_DeleteOnClose);
    g_window->setWindowFlag(Qt::Window);
  }
  // An empty callback keeps the one given earlier, so merely raising the window does not cut off
  // its opener.
  if (OnClosed) g_window->OnClosed = std::move(OnClosed);
  // The 2D window's ensembles come with its plot options.
  if (!Ensembles.empty()) g_window->SaveNmoPlotOptions();
  // Shown before FormShow runs, because the plotting it starts asks isVisible() of child widgets,
  // and that is false for as long as the window itself is hidden.
  g_window->show();
  g_window->raise();
  if (created || !Ensembles.empty()) g_window->FormShow(Ensembles);
  return g_window.data();
}

// The window registers itself for the plot options dialog and remembers which window was
// registered before it, so that the destructor can hand the place back.
TVorNmoForm::TVorNmoForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Vorlenw-CMP velocity analysis");
  BuildControls();
  previousPlotOptions_ = RegisterPlotOptionsWindow(PlotOptionsCaller::CMPVelocity, this);
}

// The place is handed back only while it is still held by this window; a window registered later
// keeps it.
TVorNmoForm::~TVorNmoForm() {
  if (PlotOptionsWindow(PlotOptionsCaller::CMPVelocity) == this)
    RegisterPlotOptionsWindow(PlotOptionsCaller::CMPVelocity, previousPlotOptions_);
}

// Initial values are set before the signals are connected, so filling the controls does not start
// handlers that expect a finished window. Object names are more than labels: ShowModePanels and
// TabControl2Change find captions and columns by them, so a renamed control has to be renamed
// there too.
void TVorNmoForm::BuildControls() {
  auto* client = new QWidget(this);
  setCentralWidget(client);
  // The tab bar on top, the controls below in small columns that wrap onto
  // more rows when the window is narrow, and below them the panel of the
  // chosen tab.
  Panel1 = new QWidget(client);
  Panel1->setObjectName("Panel1");
  auto* panelColumn = new QVBoxLayout(Panel1);
  panelColumn->setContentsMargins(2, 2, 2, 2);
  panelColumn->setSpacing(2);

  TabControl2 = new QTabBar(Panel1);
  TabControl2->setObjectName("TabControl2");
  // The order fixes the tab numbers that the rest of the class compares with: 0 is the interactive
  // adaptation, 1 to 4 are the analyses and 5 is the 2D model. The analysis check boxes follow the
  // order of tabs 1 to 4.
  for (const char* t : {"interactive adaptation", "semblance", "unnormalized corr.", "const.velocity panels",
                        "const.velocity stack", "2D-model"})
    TabControl2->addTab(t);
  TabControl2->setExpanding(false);
  panelColumn->addWidget(TabControl2, 0, Qt::AlignLeft);
  auto* controls = new FlowLayout(nullptr, 6);
  controls->setContentsMargins(0, 0, 0, 0);
  panelColumn->addLayout(controls);

  // A column of controls in the flow; its grid is the one handed back.
  auto column = [&](const char* name) {
    // A column is a widget of its own, so ShowModePanels can hide it by name together with its
    // captions and edits, and the flow closes the gap.
    auto* w = new QWidget(Panel1);
    w->setObjectName(name);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);
    controls->addWidget(w);
    return g;
  };
  // Takes two grid columns, caption and edit, which is why the calls below place edits at columns
  // 0, 2 and 4. The caption is named after the edit with "Label" added, and the lookups elsewhere
  // rely on that.
  auto edit = [&](const char* name, const char* caption, QGridLayout* grid, int row, int col = 0) {
    QWidget* parent = grid->parentWidget();
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString(name) + "Label");
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(70);
    grid->addWidget(label, row, col);
    grid->addWidget(e, row, col + 1);
    return e;
  };
  auto box = [&](const char* name, const char* caption, QGridLayout* grid, int row, int col = 0, int span = 1) {
    auto* c = new QCheckBox(caption, grid->parentWidget());
    c->setObjectName(name);
    grid->addWidget(c, row, col, 1, span);
    return c;
  };
  auto button = [&](const char* name, const char* caption, QGridLayout* grid, int row, int col = 0, int span = 1) {
    auto* b = new QPushButton(caption, grid->parentWidget());
    b->setObjectName(name);
    grid->addWidget(b, row, col, 1, span);
    return b;
  };
  auto radio = [&](const char* name, const QStringList& items) {
    auto* r = new RadioGroup("", items, Panel1);
    r->setObjectName(name);
    controls->addWidget(r);
    return r;
  };
  QGridLayout* positions = column("PositionColumn");
  ShotPositionEdit = edit("ShotPositionEdit", "shot pos.", positions, 0);
  ModelPositionEdit = edit("ModelPositionEdit", "model pos.", positions, 1);
  QGridLayout* velocities = column("VelocityColumn");
  MinVelocityEdit = edit("MinVelocityEdit", "min.vel.", velocities, 0);
  MaxVelocityEdit = edit("MaxVelocityEdit", "max.vel.", velocities, 1);
  DVVelocityEdit = edit("DVVelocityEdit", "dv", velocities, 2);
  QGridLayout* depths = column("DepthColumn");
  MinDepthEdit = edit("MinDepthEdit", "min.depth", depths, 0);
  MaxDepthEdit = edit("MaxDepthEdit", "max.depth", depths, 1);
  DeltaDepthEdit = edit("DeltaDepthEdit", "dz", depths, 2);
  ChangeGroupBox = radio("ChangeGroupBox", {"change", "insert", "remove"});
  ChangeGroupBox->SetItemIndex(1);
  UpperLowerGroupBox = radio("UpperLowerGroupBox", {"upper", "lower", "at boundary", "in layer"});
  UpperLowerGroupBox->SetItemIndex(3);
  BoundaryVelocity = radio("BoundaryVelocity", {"boundary", "velocity"});
  BoundaryVelocity->SetItemIndex(0);
  VelocityGroupBox = radio("VelocityGroupBox", {"vrms", "mean"});
  VelocityGroupBox->SetItemIndex(0);
  ReflectionTypeGroupBox = radio("ReflectionTypeGroupBox", {"reflection", "refraction", "VSP"});
  ReflectionTypeGroupBox->SetItemIndex(0);
  QGridLayout* model = column("ModelColumn");
  SaveModel = button("SaveModel", "save", model, 0, 0, 2);
  UndoModel = button("UndoModel", "undo", model, 1, 0, 2);
  ResetModel = button("ResetModel", "reset", model, 2, 0, 2);
  SpeedButton21 = button("SpeedButton21", "wiggle", model, 3, 0, 2);
  SpeedButton21->setCheckable(true);
  QGridLayout* ensembles = column("EnsembleColumn");
  NextCMP = button("NextCMP", "next", ensembles, 0);
  LastCMP = button("LastCMP", "back", ensembles, 1);
  CalculateMultiples = box("CalculateMultiples", "mutiples", ensembles, 2);
  QGridLayout* dip = column("DipColumn");
  DipCorrectButton = box("DipCorrectButton", "correct dip", dip, 0, 0, 2);
  // The angles are edited in their own box below the controls while "correct dip" is down.
  DipAngles = new QGroupBox("dip angles", Panel1);
  DipAngles->setObjectName("DipAngles");
  auto* angles = new QGridLayout(DipAngles);
  angles->setContentsMargins(4, 4, 4, 4);
  angles->addWidget(new QLabel("layer", DipAngles), 0, 0);
  DipAngleLayer = new QSpinBox(DipAngles);
  DipAngleLayer->setObjectName("DipAngleLayer");
  // Layers count from 1 and DipAngleValues from 0: layer 1 uses element 0 and layer 100 element
  // 99. A wider range needs a longer array.
  DipAngleLayer->setRange(1, 100);
  angles->addWidget(DipAngleLayer, 0, 1);
  angles->addWidget(new QLabel("angle", DipAngles), 0, 2);
  DipAngleText = new QLineEdit("0", DipAngles);
  DipAngleText->setObjectName("DipAngleText");
  DipAngleText->setFixedWidth(50);
  angles->addWidget(DipAngleText, 0, 3);
  DipCorrectReset = button("DipCorrectReset", "reset", angles, 0, 4);
  DipAngles->hide();
  panelColumn->addWidget(DipAngles);
  QGridLayout* corridor = column("CorridorColumn");
  CorridorWidthEdit = edit("CorridorWidthEdit", "corridor", corridor, 0);
  CorridorWidthEdit->setText("0");
  CorridorTaperEdit = edit("CorridorTaperEdit", "taper", corridor, 1);
  CorridorTaperEdit->setText("0");
  // Filled by BuildViewControls.
  column("RefractionColumn");
  column("VSPColumn");
  column("StackColumn");

  SemblancePanel = new QGroupBox(Panel1);
  SemblancePanel->setObjectName("SemblancePanel");
  auto* semblance = new QGridLayout(SemblancePanel);
  semblance->setContentsMargins(4, 4, 4, 4);
  semblance->setSpacing(2);
  MinVelocity1 = edit("MinVelocity1", "min.vel.", semblance, 0, 0);
  MaxVelocity1 = edit("MaxVelocity1", "max.vel.", semblance, 1, 0);
  VelocityIncrement = edit("VelocityIncrement", "vel.incr.", semblance, 2, 0);
  FirstTraceEdit = edit("FirstTraceEdit", "first trace", semblance, 0, 2);
  LastTraceEdit = edit("LastTraceEdit", "last trace", semblance, 1, 2);
  TraceIncrementEdit = edit("TraceIncrementEdit", "trace incr.", semblance, 2, 2);
  TimeWindowEdit = edit("TimeWindowEdit", "time window", semblance, 0, 4);
  SemblanceRasterFileName = edit("SemblanceRasterFileName", "raster name", semblance, 1, 4);
  CVSRasterFileName = edit("CVSRasterFileName", "CV name", semblance, 2, 4);
  CVSEnsembles = new QSpinBox(SemblancePanel);
  CVSEnsembles->setObjectName("CVSEnsembles");
  CVSEnsembles->setRange(1, 100);
  CVSEnsembles->setValue(10);
  semblance->addWidget(CVSEnsembles, 2, 6);
  StartAnalysis = button("StartAnalysis", "start", semblance, 0, 6);
  SemblanceButton = box("SemblanceButton", "semblance", semblance, 0, 7);
  CorrelationButton = box("CorrelationButton", "correlation", semblance, 1, 7);
  CVMoveoutButton = box("CVMoveoutButton", "CV-panels", semblance, 0, 8);
  CVStackButton = box("CVStackButton", "CV-stack", semblance, 1, 8);
  semblance->setColumnStretch(11, 1);
  panelColumn->addWidget(SemblancePanel);

  TwoDModelPanel = new QGroupBox(Panel1);
  TwoDModelPanel->setObjectName("TwoDModelPanel");
  auto* twoD = new QGridLayout(TwoDModelPanel);
  twoD->setContentsMargins(4, 4, 4, 4);
  twoD->setSpacing(2);
  TwoDModelSave = button("TwoDModelSave", "create", twoD, 0, 0);
  TwoDModelLoad = button("TwoDModelLoad", "load", twoD, 1, 0);
  TwoDModelShow = button("TwoDModelShow", "show", twoD, 2, 0);
  TwoDMinDistEdit = edit("TwoDMinDistEdit", "min.dist.", twoD, 0, 1);
  TwoDMaxDistEdit = edit("TwoDMaxDistEdit", "max.dist.", twoD, 1, 1);
  TwoDMinDepthEdit = edit("TwoDMinDepthEdit", "min.depth", twoD, 0, 3);
  TwoDMaxDepthEdit = edit("TwoDMaxDepthEdit", "max.depth", twoD, 1, 3);
  TwoDRasterFileEdit = edit("TwoDRasterFileEdit", "raster name", twoD, 0, 5);
  GenerateCoreFile = box("GenerateCoreFile", "create corefile", twoD, 1, 5, 2);
  TwoDModelName = new QLabel("2D-model filename", TwoDModelPanel);
  TwoDModelName->setObjectName("TwoDModelName");
  twoD->addWidget(TwoDModelName, 2, 1, 1, 6);
  twoD->setColumnStretch(7, 1);
  panelColumn->addWidget(TwoDModelPanel);

  SaveModelGroupBox = new QGroupBox("save model", Panel1);
  SaveModelGroupBox->setObjectName("SaveModelGroupBox");
  auto* saveModel = new QGridLayout(SaveModelGroupBox);
  SaveModelFormat = new RadioGroup("", {"depth-vrms", "depth-mean", "time-vrms", "time-mean", "time-interval"},
                                   SaveModelGroupBox);
  SaveModelFormat->setObjectName("SaveModelFormat");
  SaveModelFormat->SetItemIndex(0);
  saveModel->addWidget(SaveModelFormat, 0, 0, 3, 1);
  SaveModelStart = button("SaveModelStart", "start", saveModel, 0, 1);
  SaveModelStop = button("SaveModelStop", "cancel", saveModel, 1, 1);
  saveModel->setColumnStretch(2, 1);
  SaveModelGroupBox->hide();
  panelColumn->addWidget(SaveModelGroupBox);

  auto label = [&](const char* name) {
    auto* l = new QLabel(client);
    l->setObjectName(name);
    return l;
  };
  ModelImageInfo = label("ModelImageInfo");
  DataImage1Info = label("DataImage1Info");
  AnalysisImageInfo = label("AnalysisImageInfo");
  WorkingInfo = label("WorkingInfo");
  ShowCoordinates = new QListWidget(Panel1);
  ShowCoordinates->setObjectName("ShowCoordinates");
  ShowCoordinates->setFixedSize(110, 70);
  controls->addWidget(ShowCoordinates);

  auto image = [&](const char* name) {
    auto* i = new TNmoImage(client);
    i->setObjectName(name);
    return i;
  };
  ModelImage = image("ModelImage");
  DataImage1 = image("DataImage1");
  AnalysisImage = image("AnalysisImage");
  NMOCorrectImage1 = image("NMOCorrectImage1");
  StackTraceImage = image("StackTraceImage");
  StackTracesAdjacentCMPSImage = image("StackTracesAdjacentCMPSImage");
  StackTracesAdjacentCMPSCaption = new QLineEdit("CMP stack", client);
  StackTracesAdjacentCMPSCaption->setObjectName("StackTracesAdjacentCMPSCaption");
  StackTracesAdjacentCMPSCaption->hide();

  QMenuBar* bar = menuBar();
  auto item = [](QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
  };
  File1 = bar->addMenu("&File");
  QMenu* load = File1->addMenu("&Load data");
  rohdata1 = item(load, "rohdata1", "rawdata");
  procdata1 = item(load, "procdata1", "procdata");
  procdatafilter1 = item(load, "procdatafilter1", "procdata-filter");
  loadtraveltimes1 = item(File1, "loadtraveltimes1", "Load &traveltimes");
  loadmodel1 = item(File1, "loadmodel1", "&load model");
  savemodel1 = item(File1, "savemodel1", "&save model");
  savemodelastimevrms1 = item(File1, "savemodelastimevrms1", "save model as time,vrms...");
  print1 = item(File1, "print1", "&Print");
  copytoclipboard1 = item(File1, "copytoclipboard1", "copy to clipboard");
  LoadSemblanceRasterFile = item(File1, "LoadSemblanceRasterFile", "load raster file");
  printer1 = item(File1, "printer1", "printersetup");
  FileHeader1 = item(File1, "FileHeader1", "Edit File&Header");
  exit3 = item(File1, "exit3", "&Exit");
  QMenu* view = bar->addMenu("&View");
  StackTrace = item(view, "StackTrace", "&StackTrace");
  StackTrace->setCheckable(true);
  stacktracesAdjacentCMPS = item(view, "stacktracesAdjacentCMPS", "stacktraces adjacent CMPs");
  stacktracesAdjacentCMPS->setCheckable(true);
  NMOcorrectedfile1 = item(view, "NMOcorrectedfile1", "NMO corrected file");
  NMOcorrectedfile1->setCheckable(true);
  raybasedreflections1 = item(view, "raybasedreflections1", "ray based reflections");
  raybasedreflections1->setCheckable(true);
  showsecondmodel1 = item(view, "showsecondmodel1", "show second model");
  showsecondmodel1->setCheckable(true);
  Options1 = item(view, "Options1", "&Options");
  Options1->setShortcut(Qt::Key_F2);
  Reset1 = item(view, "Reset1", "&Reset");
  Reset1->setShortcut(Qt::Key_F3);
  GlobalSettings1 = item(view, "GlobalSettings1", "GlobalSettings");

  connect(rohdata1, &QAction::triggered, this, [this] { LoadDataClick(rohdata1); });
  connect(procdata1, &QAction::triggered, this, [this] { LoadDataClick(procdata1); });
  connect(loadtraveltimes1, &QAction::triggered, this, [this] { LoadDataClick(loadtraveltimes1); });
  connect(loadmodel1, &QAction::triggered, this, [this] { loadmodel1Click(); });
  connect(savemodel1, &QAction::triggered, this, [this] { savemodel1Click(); });
  connect(SaveModel, &QPushButton::clicked, this, [this] { savemodel1Click(); });
  // A box inside Panel1 changes the height the panel needs, so the layout is worked out again
  // whenever it is shown or hidden.
  connect(savemodelastimevrms1, &QAction::triggered, this, [this] {
    SaveModelGroupBox->show();
    LayoutNmoWindow();
  });
  connect(SaveModelStop, &QPushButton::clicked, this, [this] {
    SaveModelGroupBox->hide();
    LayoutNmoWindow();
  });
  connect(SaveModelStart, &QPushButton::clicked, this, [this] { SaveModelStartClick(); });
  connect(print1, &QAction::triggered, this, [this] { print1Click(); });
  connect(copytoclipboard1, &QAction::triggered, this, [this] { SpeedButton5Click(); });
  connect(LoadSemblanceRasterFile, &QAction::triggered, this, [this] { LoadSemblanceRasterFileClick(); });
  connect(stacktracesAdjacentCMPS, &QAction::triggered, this, [this] {
    if (Files.DataFileNames[kGatherSlot].empty()) stacktracesAdjacentCMPS->setChecked(false);
    LayoutNmoWindow();
    Reset();
  });
  // The ensemble count shares the handler: it shows the chosen layer's angle again.
  const auto dipAngleLayerChange = [this] {
    // setText does not emit textEdited, so showing a stored angle is not taken for an edit and
    // starts no redraw.
    DipAngleText->setText(QString::number(double(DipAngleValues[size_t(DipAngleLayer->value() - 1)]), 'f', 1));
  };
  connect(DipAngleLayer, &QSpinBox::valueChanged, this, dipAngleLayerChange);
  connect(CVSEnsembles, &QSpinBox::valueChanged, this, dipAngleLayerChange);
  connect(DipAngleText, &QLineEdit::textEdited, this, [this] {
    // Starting from the stored angle means that unfinished input such as a lone "-" writes the old
    // value back and does not become 0.
    float angle = DipAngleValues[size_t(DipAngleLayer->value() - 1)];
    TakeEdit(DipAngleText, angle);
    DipAngleValues[size_t(DipAngleLayer->value() - 1)] = angle;
    RedrawAnalysis(false);
  });
  connect(DipCorrectReset, &QPushButton::clicked, this, [this] {
    std::fill(DipAngleValues.begin(), DipAngleValues.end(), 0.0f);
    DipAngleText->setText("0");
    RedrawAnalysis(false);
  });
  connect(DipCorrectButton, &QCheckBox::clicked, this, [this] {
    // Dips belong to reflections.
    if (ReflectionTypeGroupBox->ItemIndex() != 0) DipCorrectButton->setChecked(false);
    DipAngles->setVisible(DipCorrectButton->isChecked());
    LayoutNmoWindow();
    RedrawAnalysis(false);
  });
  connect(SpeedButton21, &QPushButton::clicked, this, [this](bool down) {
    Plot.PlotMode = down ? "Wigglemode" : "Pointmode";
    Plot.PlotShowWiggle = down;
    Plot.PlotNthTrace = down ? 1 : 10;
    Plot.PlotFirstTrace = 1;
    // Saved before Reset, because Reset brings the saved plot options back and would undo the
    // switch.
    SaveNmoPlotOptions();
    Reset();
  });
  connect(printer1, &QAction::triggered, this, [] { CurrentCmpVelocityServices().ShowPrinterSetup(); });
  connect(FileHeader1, &QAction::triggered, this, [this] { FileHeader1Click(); });
  connect(exit3, &QAction::triggered, this, [this] { close(); });
  connect(GlobalSettings1, &QAction::triggered, this, [] { CurrentCmpVelocityServices().ShowGlobalSettings(); });
  connect(Options1, &QAction::triggered, this, [this] { Options1SpeedButtonClick(); });
  connect(Reset1, &QAction::triggered, this, [this] { Reset1Click(); });
  // The side images are computed from the loaded gather, so without one the menu check goes off
  // again. The layout comes first since the strip changes the widths of its neighbours, and Reset
  // then plots into the resized pictures.
  auto sideToggle = [this](QAction* a) {
    if (Files.DataFileNames[kGatherSlot].empty()) a->setChecked(false);
    LayoutNmoWindow();
    Reset();
  };
  // sideToggle is captured by value: it is a local of BuildControls and is gone by the time the
  // menu is used.
  connect(StackTrace, &QAction::triggered, this, [this, sideToggle] { sideToggle(StackTrace); });
  connect(NMOcorrectedfile1, &QAction::triggered, this, [this, sideToggle] { sideToggle(NMOcorrectedfile1); });
  connect(raybasedreflections1, &QAction::triggered, this, [this] { RedrawAnalysis(false); });
  connect(showsecondmodel1, &QAction::triggered, this, [this] { showsecondmodel1Click(); });
  connect(NextCMP, &QPushButton::clicked, this, [this] { NextCMPClick(true); });
  connect(LastCMP, &QPushButton::clicked, this, [this] { NextCMPClick(false); });
  connect(UndoModel, &QPushButton::clicked, this, [this] { UndoModelClick(); });
  connect(ResetModel, &QPushButton::clicked, this, [this] { ResetModelClick(); });
  connect(StartAnalysis, &QPushButton::clicked, this, [this] { StartAnalysisClick(); });
  connect(TabControl2, &QTabBar::currentChanged, this, [this] { TabControl2Change(); });
  connect(TwoDModelSave, &QPushButton::clicked, this, [this] { TwoDModelSaveClick(); });
  connect(TwoDModelLoad, &QPushButton::clicked, this, [this] { TwoDModelLoadClick(); });
  connect(TwoDModelShow, &QPushButton::clicked, this, [this] { TwoDModelShowClick(); });
  connect(CalculateMultiples, &QCheckBox::clicked, this, [this] { RedrawAnalysis(false); });
  for (int i = 0; i < VelocityGroupBox->ItemCount(); ++i)
    connect(VelocityGroupBox->Item(i), &QAbstractButton::clicked, this, [this] { Reset(); });
  for (int i = 0; i < ReflectionTypeGroupBox->ItemCount(); ++i)
    connect(ReflectionTypeGroupBox->Item(i), &QAbstractButton::clicked, this, [this] { ReflectionTypeGroupBoxClick(); });
  // The check boxes are not the user's to switch on: only an analysis or a
  // loaded raster checks them.
  for (QCheckBox* b : {SemblanceButton, CorrelationButton, CVMoveoutButton, CVStackButton})
    connect(b, &QCheckBox::clicked, this, [this, b](bool checked) {
      // The signal carries the state after the click, so true means that the user tried to switch
      // the box on, and that is undone. Switching off stands, and AnalysisShown no longer counts
      // the box. setChecked does not emit clicked, so the handler does not call itself.
      if (checked) b->setChecked(false);
      LayoutNmoWindow();
      Reset();
    });
  // textEdited fires for the user's typing only. Both position fields are also written by the
  // program, in WriteNmoSettings and while VSP curves are drawn, and with textChanged each such
  // write would start another redraw.
  connect(ShotPositionEdit, &QLineEdit::textEdited, this, [this] { ShotPositionEditChange(); });
  connect(ModelPositionEdit, &QLineEdit::textEdited, this, [this] { ModelPositionEditChange(); });
  connect(ModelImage, &TNmoImage::MouseDown, this, [this](int x, int y) { ModelImageMouseDown(x, y); });
  connect(ModelImage, &TNmoImage::MouseMove, this, [this](int x, int y) { ModelImageMouseMove(x, y); });
  connect(ModelImage, &TNmoImage::MouseUp, this, [this](int x, int y) { ModelImageMouseUp(x, y); });
  connect(AnalysisImage, &TNmoImage::MouseDown, this, [this](int x, int y) { AnalysisImageMouseDown(x, y); });
  connect(AnalysisImage, &TNmoImage::MouseMove, this, [this](int x, int y) { AnalysisImageMouseMove(x, y); });
  connect(AnalysisImage, &TNmoImage::MouseUp, this, [this](int x, int y) { AnalysisImageMouseUp(x, y); });
  BuildViewControls();
  BuildWindowEvents();
  // A window opened again lists the gathers of the ones before it.
  ListRecentFiles();
}

// An empty Folder means the project directory itself. An empty Name leaves a trailing separator,
// which is the form the file dialogs get as their initial folder.
std::string TVorNmoForm::ProjectPath(const std::string& Folder, const std::string& Name) const {
  fs::path p = FromStoredName(Dirs.ProjectDirectory);
  if (!Folder.empty()) p /= Folder;
  return (p / Name).string();
}

// Starts a session: it clears drag and analysis states, takes the present model as the undo copy,
// and then loads the first ensemble or, without ensembles, only the velocity model. It needs a
// window that is already shown.
void TVorNmoForm::FormShow(const std::vector<std::string>& Ensembles) {
  // The stored size, or the designed one, within the screen.
  QSize size(kDesignWidth, kDesignHeight);
  if (WindowSettings.VelocityAnalysisWindowWidth > 0 && WindowSettings.VelocityAnalysisWindowHeight > 0)
    size = QSize(WindowSettings.VelocityAnalysisWindowWidth, WindowSettings.VelocityAnalysisWindowHeight);
  resize(size.boundedTo(LargestWindowSize()));
  if (WindowSettings.CMPReflectionType > 0) ReflectionTypeGroupBox->SetItemIndex(WindowSettings.CMPReflectionType);
  ShowModePanels();
  Dragging = AnalysisDragging = false;
  FirstInitialisation = true;
  for (QCheckBox* b : {SemblanceButton, CorrelationButton, CVMoveoutButton, CVStackButton}) b->setChecked(false);
  // No tab has the number -1, so the TabControl2Change call below does not return early and sets
  // up the panels even when the tab is the same as before.
  CurrentTab = -1;
  ModelUndoCopy = CurrentNmoModel();
  EnsembleNames = Ensembles;
  NextCMP->setEnabled(!Ensembles.empty());
  LastCMP->setEnabled(!Ensembles.empty());
  SecondLineShown = false;
  FillSemblancePalettes();
  english1->setChecked(Profile.AxisLanguage == 0);
  german1->setChecked(Profile.AxisLanguage == 1);
  TabControl2Change();
  if (!Ensembles.empty()) {
    // EnsembleIndex counts from 1, so the name belonging to it is EnsembleNames[EnsembleIndex -
    // 1].
    EnsembleIndex = 1;
    LoadGather(ProjectPath("ROHDATA", Ensembles[0] + ".DAT"), false);
  } else {
    LayoutNmoWindow();
    LoadVelocityModel(!VelocityModels.Vel1DFileName.empty());
  }
}

// Stores what FormShow reads at the next opening. OnClosed runs last, with the settings already
// stored and the window not yet deleted.
void TVorNmoForm::closeEvent(QCloseEvent* event) {
  WindowSettings.VelocityAnalysisWindowWidth = width();
  WindowSettings.VelocityAnalysisWindowHeight = height();
  WindowSettings.CMPReflectionType = ReflectionTypeGroupBox->ItemIndex();
  event->accept();
  CurrentCmpVelocityServices().ReleaseLaunchers();
  if (OnClosed) OnClosed();
}

void TVorNmoForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutNmoWindow();
  // Images of less than 50 pixels get 50 more; the next resize lays them out.
  if (ImageAreaHeight() < 50 && !isMaximized() && !isFullScreen()) {
    // The resize brings another resize event, which does the plotting, so this one returns without
    // it. An image area of 30 pixels grows to 80 in one step, while one of -40 goes through 10 to
    // 60. Maximised and full-screen windows keep their size.
    resize(width(), height() + 50);
    return;
  }
  if (!Files.DataFileNames[kGatherSlot].empty() && Gather.Samples > 0) Reset();
}

// The check boxes themselves are the record of whether an analysis raster is on display; there is
// no separate flag to keep in step with them.
bool TVorNmoForm::AnalysisShown() const {
  return SemblanceButton->isChecked() || CorrelationButton->isChecked() || CVMoveoutButton->isChecked() ||
         CVStackButton->isChecked();
}

// The height left over before any lower limit is applied, so it can be negative; LayoutNmoWindow
// raises its own figure to at least 50. A client of 700 pixels with a panel of 200 leaves 700 -
// 200 - 20 - 20 = 460.
int TVorNmoForm::ImageAreaHeight() const {
  const QWidget* client = centralWidget();
  return client->height() - Panel1->layout()->totalHeightForWidth(client->width()) - kImageInfoHeight -
         kImageAreaMargin;
}

// Places the images from left to right: model, gather, stack trace, neighbour stacks, analysis,
// NMO corrected gather. The fixed strips are taken off first, and gather and analysis share what
// remains. Scroll state, check boxes and the current tab must be up to date beforehand, as they
// decide which strips exist.
void TVorNmoForm::LayoutNmoWindow() {
  const int infoHeight = kImageInfoHeight;
  QWidget* client = centralWidget();
  // The control rows wrap at the window's width.
  Panel1->setGeometry(0, 0, client->width(), Panel1->layout()->totalHeightForWidth(client->width()));
  const int top = Panel1->height() + infoHeight;
  const int H = std::max(50, client->height() - top - kImageAreaMargin);
  const int W = std::max(100, client->width() - 2);
  const float scale = std::clamp(GlobalSettings.CMPDisplayScale, 0.0f, 1.0f);
  // At most half the window goes to the model: with W = 1198 and a scale of 0.5 it gets 299.5,
  // rounded to 300 pixels. Small scales stop at 60.
  const int modelWidth = std::max(60, int(std::lround(scale * 0.5 * W)));
  ModelImage->setGeometry(1, top, modelWidth, H);
  ModelImageInfo->setGeometry(1, top - infoHeight, modelWidth, infoHeight);
  const int scrollBar = 15;
  const bool scrolled = HorScroll.Maximum > 0 || VerScroll.Maximum > 0;
  // The vertical bar stands right of every image, so that none loses a strip to it.
  int left = modelWidth + 4, E = W - left - (scrolled ? scrollBar : 0);
  // The pane also opens on tabs 1 to 5 before there is a result, so that its place is kept for the
  // raster to come.
  const bool analysis = AnalysisShown() || (TabControl2->currentIndex() >= 1);
  // The global settings' "analysis scale" f and "NMO scale" g, in per cent.
  const double f = std::max(1, GlobalSettings.CMPAnalysisFactor), g = std::max(1, GlobalSettings.CMPNMOEnsemblesFactor);
  int stripNmo = 0;
  // With both factors at 100 the gather, the analysis and the NMO view get equal shares: a width
  // of 900 gives 900 / 3 = 300. Without an analysis the same factor gives 900 / 2 = 450.
  if (NMOcorrectedfile1->isChecked()) stripNmo = analysis ? int(E / (f / 100 + 1 + 100 / g)) : int(E / (100 / g + 1));
  const int stripStack = StackTrace->isChecked() ? kStackTraceWidth : 0;
  // Ten pixels for each ensemble and ten more, so the initial setting of 10 ensembles takes 110.
  const int stripAdjacent = stacktracesAdjacentCMPS->isChecked() ? CVSEnsembles->value() * 10 + 10 : 0;
  int dataWidth = E - stripNmo - stripStack - stripAdjacent;
  int analysisWidth = 0;
  if (analysis) {
    // The analysis is f per cent as wide as the gather: for 600 pixels and f = 50 the gather keeps
    // 600 / 1.5 = 400 and the analysis gets 200.
    analysisWidth = dataWidth - int(dataWidth / (f / 100 + 1));
    dataWidth -= analysisWidth;
  }
  const int dataHeight = SecondLineShown ? H / 2 : (scrolled ? H - scrollBar : H);
  DataImage1->setGeometry(left, top, std::max(dataWidth, 10), dataHeight);
  DataImage1Info->setGeometry(left, top - infoHeight, std::max(dataWidth, 10), infoHeight);
  DataImage2->setVisible(SecondLineShown);
  DataImage2Info->setVisible(SecondLineShown);
  if (SecondLineShown) {
    DataImage2->setGeometry(left, top + dataHeight + infoHeight, std::max(dataWidth, 10),
                            std::max(10, H - dataHeight - infoHeight));
    DataImage2Info->setGeometry(left, top + dataHeight, std::max(dataWidth, 10), infoHeight);
  }
  HorScrollBar2->setVisible(scrolled);
  VerScrollBar2->setVisible(scrolled);
  if (scrolled) {
    HorScrollBar2->setGeometry(left, top + dataHeight, std::max(dataWidth, 10), scrollBar);
    VerScrollBar2->setGeometry(W - scrollBar, top, scrollBar, dataHeight);
  }
  // The grid lies over the upper right corner of the gather and takes no width of its own: beside
  // a gather 600 pixels wide it starts 350 from the left edge.
  StringGrid1->setGeometry(left + std::max(dataWidth, 10) - 250, top, 250, 120);
  left += dataWidth;
  // The images beside the gather share its top and height, so that their
  // times stand on its rows also while the horizontal bar takes its bottom.
  StackTraceImage->setVisible(stripStack > 0);
  if (stripStack > 0) StackTraceImage->setGeometry(left, top, stripStack, dataHeight);
  left += stripStack;
  StackTracesAdjacentCMPSImage->setVisible(stripAdjacent > 0);
  StackTracesAdjacentCMPSCaption->setVisible(stripAdjacent > 0);
  if (stripAdjacent > 0) {
    StackTracesAdjacentCMPSImage->setGeometry(left, top, stripAdjacent, dataHeight);
    StackTracesAdjacentCMPSCaption->setGeometry(left, top - infoHeight, stripAdjacent, infoHeight);
  }
  left += stripAdjacent;
  AnalysisImage->setVisible(analysis);
  AnalysisImageInfo->setVisible(analysis);
  if (analysis) {
    AnalysisImage->setGeometry(left, top, analysisWidth, dataHeight);
    AnalysisImageInfo->setGeometry(left, top - infoHeight, analysisWidth, infoHeight);
  }
  left += analysisWidth;
  NMOCorrectImage1->setVisible(stripNmo > 0);
  if (stripNmo > 0) NMOCorrectImage1->setGeometry(left, top, stripNmo, dataHeight);
  WorkingInfo->setGeometry(1, top + H + 2, W, 16);
  for (TNmoImage* i : {ModelImage, DataImage1, DataImage2, AnalysisImage, NMOCorrectImage1, StackTraceImage,
                       StackTracesAdjacentCMPSImage}) {
    // Each picture is replaced by a white one of its widget's new size, so whatever was drawn is
    // gone until the next plot. The lower limit of 1 keeps the image from being null, which could
    // not be painted on.
    i->Picture() = QImage(std::max(i->width(), 1), std::max(i->height(), 1), QImage::Format_RGB32);
    i->Picture().fill(Qt::white);
  }
}

// Takes the typed values into the shared state. An edit that is empty, "-" or unreadable leaves
// its value alone, so this can run at every key stroke. WriteNmoSettings is the way back.
void TVorNmoForm::ReadNmoSettings() {
  VelocityModelState& m = VelocityModels;
  float cmp = float(CmpPosition), position = m.Vel1DPosition;
  TakeEdit(ShotPositionEdit, cmp);
  CmpPosition = cmp;
  TakeEdit(ModelPositionEdit, position);
  m.Vel1DPosition = position;
  const int tab = TabControl2->currentIndex();
  // Tabs 0 and 5 take the velocity limits of the model display, tabs 1 to 4 those of the analysis.
  // The two sets stay apart, and the fields of the other set are not read.
  if (tab == 0 || tab == 5) {
    TakeEdit(MinVelocityEdit, m.Vel1DMinVelocity);
    TakeEdit(MaxVelocityEdit, m.Vel1DMaxVelocity);
    TakeEdit(DVVelocityEdit, m.Vel1DVelocityTick);
  }
  TakeEdit(MinDepthEdit, m.Vel1DMinDepth);
  TakeEdit(MaxDepthEdit, m.Vel1DMaxDepth);
  TakeEdit(DeltaDepthEdit, m.Vel1DDepthTick);
  if (tab >= 1 && tab <= 4) {
    TakeEdit(MinVelocity1, Analysis.MinVelocity);
    TakeEdit(MaxVelocity1, Analysis.MaxVelocity);
    TakeEdit(VelocityIncrement, Analysis.VelocityStep);
    TakeEdit(FirstTraceEdit, Analysis.FirstTrace);
    TakeEdit(LastTraceEdit, Analysis.LastTrace);
    TakeEdit(TraceIncrementEdit, Analysis.TraceStep);
    TakeEdit(TimeWindowEdit, Analysis.TimeWindow);
  }
  Analysis.CmpPosition = CmpPosition;
}

// The panels and position captions of the interpretation mode.
void TVorNmoForm::ShowModePanels() {
  // The modes are 0 for reflection, 1 for refraction and 2 for VSP. The lookups by name are used
  // without a test, so the names must match those given in BuildControls.
  const int mode = ReflectionTypeGroupBox->ItemIndex();
  const bool vsp = mode == 2;
  Panel1->findChild<QLabel*>("ShotPositionEditLabel")->setText(vsp ? "shot offset" : "shot pos.");
  Panel1->findChild<QLabel*>("ModelPositionEditLabel")->setText(vsp ? "rec. offset" : "model pos.");
  for (const char* column : {"VSPColumn", "CorridorColumn"}) Panel1->findChild<QWidget*>(column)->setVisible(vsp);
  Panel1->findChild<QWidget*>("DipColumn")->setVisible(mode == 0);
  Panel1->findChild<QWidget*>("RefractionColumn")->setVisible(mode == 1);
  DipAngles->setVisible(mode == 0 && DipCorrectButton->isChecked());
}

void TVorNmoForm::ReflectionTypeGroupBoxClick() {
  const int mode = ReflectionTypeGroupBox->ItemIndex();
  if (mode == 1) DipCorrectButton->setChecked(false);
  if (mode == 2) {
    if (Gather.Traces > 0) {
      // In VSP mode receiver depth runs along the distance axis, so the far end of the profile is
      // the depth the model display has to reach.
      VelocityModels.Vel1DMaxDepth = float(Gather.ProfileEnd());
      MaxDepthEdit->setText(Num(VelocityModels.Vel1DMaxDepth));
    }
    VelocityGroupBox->SetItemIndex(1);
  }
  ShowModePanels();
  // The bars change axes with the display's turn.
  ShowScrollPositions();
  // Runs after ShowModePanels, since the columns shown there decide how many rows the controls
  // take and so how much height the images get.
  LayoutNmoWindow();
  Reset();
}

// In VSP mode the two positions are the shot offset and the receiver line of
// the direct-arrival curve: the gather's geometry, or the first pick's when
// only picks are loaded.
void TVorNmoForm::ShotPositionEditChange() {
  ReadNmoSettings();
  if (ReflectionTypeGroupBox->ItemIndex() == 2) {
    Profile.ShotPosition = CmpPosition;
    if (Gather.Traces == 0 && !TravelTimePicks.empty()) TravelTimePicks.front().ShotX = CmpPosition;
  }
  // While the text ends in a point the number is still being typed. A VSP redraw may write the
  // position back into this field, which would turn "12." into "12" and swallow the point before
  // its digits arrive.
  if (!ShotPositionEdit->text().endsWith('.')) RedrawAnalysis(true);
}

// The counterpart of ShotPositionEditChange for the receiver side: in VSP mode the value goes to
// the profile's line position or, when only picks are loaded, to the receiver of the first pick.
void TVorNmoForm::ModelPositionEditChange() {
  ReadNmoSettings();
  if (ReflectionTypeGroupBox->ItemIndex() == 2) {
    Profile.LinePosition = VelocityModels.Vel1DPosition;
    if (Gather.Traces == 0 && !TravelTimePicks.empty())
      TravelTimePicks.front().ReceiverX = VelocityModels.Vel1DPosition;
  }
  if (!ModelPositionEdit->text().endsWith('.')) RedrawAnalysis(true);
}

// Fills the fields of every tab, whereas ReadNmoSettings takes only those of the current one. It
// has to follow a change of the state made by the program, or the next read would bring the old
// texts back.
void TVorNmoForm::WriteNmoSettings() {
  const VelocityModelState& m = VelocityModels;
  ShotPositionEdit->setText(Num(CmpPosition));
  ModelPositionEdit->setText(Num(m.Vel1DPosition));
  MinVelocityEdit->setText(Num(m.Vel1DMinVelocity));
  MaxVelocityEdit->setText(Num(m.Vel1DMaxVelocity));
  DVVelocityEdit->setText(Num(m.Vel1DVelocityTick));
  MinDepthEdit->setText(Num(m.Vel1DMinDepth));
  MaxDepthEdit->setText(Num(m.Vel1DMaxDepth));
  DeltaDepthEdit->setText(Num(m.Vel1DDepthTick));
  MinVelocity1->setText(Num(Analysis.MinVelocity));
  MaxVelocity1->setText(Num(Analysis.MaxVelocity));
  VelocityIncrement->setText(Num(Analysis.VelocityStep));
  FirstTraceEdit->setText(Num(Analysis.FirstTrace));
  LastTraceEdit->setText(Num(Analysis.LastTrace));
  TraceIncrementEdit->setText(Num(Analysis.TraceStep));
  TimeWindowEdit->setText(Num(Analysis.TimeWindow));
}

// ---------------------------------------------------------------- loading

void TVorNmoForm::LoadDataClick(QAction* Sender) {
  // A cancelled choice leaves the gather, the picks and the views as they were.
  if (Sender == loadtraveltimes1) {
    std::string file;
    int32_t filter = 1;
    if (!ChoosePickFile(file, filter)) return;
    // With the gather's name gone and picks present, PlotGather draws the picks alone. The side
    // views need a gather and are switched off with it.
    Files.DataFileNames[kGatherSlot].clear();
    for (QAction* a : {NMOcorrectedfile1, StackTrace, stacktracesAdjacentCMPS}) a->setChecked(false);
    TravelTimePicks.clear();
    VSPDirectInversion->setEnabled(false);
    LoadTravelTimesFile(file, filter);
    return;
  }
  FileDialogRequest r;
  r.Title = "single file choice";
  // The number at the end of an action tells the target: 1 loads the gather, 2 the second line, 3
  // the gather followed by a pick file. The name before it selects the raw or the processed folder
  // and whether a name mask is asked for.
  const bool raw = Sender == rohdata1 || Sender == rohdata2 || Sender == rohdata3;
  const bool second = Sender == rohdata2 || Sender == procdata2 || Sender == procdatafilter2;
  const bool withPicks = Sender == rohdata3 || Sender == procdata3 || Sender == procdatafilter3;
  const bool filtered = Sender == procdatafilter1 || Sender == procdatafilter2 || Sender == procdatafilter3;
  r.InitialFolder = ProjectPath(raw ? "rohdata" : "procdata", "");
  r.Filter = raw ? kRawFilter : kProcFilter;
  if (filtered) {
    // Without a filter (cancelled or empty) the procdata filter stays.
    std::string mask = Files.DataFileMask;
    if (InputText("name filter", "enter individual name filter", mask) && !mask.empty()) {
      Files.DataFileMask = mask;
      r.Filter = "procdata - filter |" + mask;
    }
  }
  const FileDialogResult chosen = ChooseFileToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  if (second) {
    LoadSecondLine(chosen.Files[0]);
    return;
  }
  // A gather from outside the ensemble list may carry a lateral offset.
  LoadGather(chosen.Files[0], !NextCMP->isEnabled(), true);
  std::string picks;
  int32_t filter = 1;
  // The picks come after the gather because LoadGather clears the pick list. A gather that gave no
  // traces gets no pick dialog.
  if (withPicks && Gather.Traces > 0 && ChoosePickFile(picks, filter)) {
    LoadTravelTimesFile(picks, filter, true);
    Reset();
  }
}

// Reads header, samples and model in that order, then lays out and plots. The slot name is set
// first and cleared again on failure, so an empty name reliably means that there is no gather.
// KeepPlotOptions makes the settings found on loading the window's own; without it the saved ones
// are restored.
void TVorNmoForm::LoadGather(const std::string& DataFileName, bool AskLateralOffset, bool KeepPlotOptions,
                             const std::string& EnsembleModelFile) {
  bool failed = true;
  Files.DataFileNames[kGatherSlot] = DataFileName;
  OpenProfileHeader(failed, DataFileName, kGatherSlot);
  if (failed) {
    Files.DataFileNames[kGatherSlot].clear();
    return;
  }
  // A stepped-to ensemble owns its model file even before one is saved, so a
  // save does not land in the file of the ensemble before it.
  if (!EnsembleModelFile.empty()) VelocityModels.Vel1DFileName = EnsembleModelFile;
  if (AskLateralOffset && Profile.SourceReceiverDistance != 0 &&
      AskYesNo("S/R-distance (= lateral offset) <> 0 - do you wish to set to zero?")) {
    // The distance alone changes; the rest of the header stays as read.
    const std::string header = HeaderFileNameFromDataName(DataFileName);
    const THeaderAsRead asRead = HeaderAsRead(header);
    Profile.SourceReceiverDistance = 0;
    WriteEditedHeader({&asRead}, DataFileName, header);
  }
  // NmoView holds the correction of Gather, whose contents are about to be replaced in place;
  // without this the next Update could go on showing the previous gather's traces.
  NmoView.Invalidate();
  if (!ReadNmoGather(DataFileName, Gather)) {
    Files.DataFileNames[kGatherSlot].clear();
    return;
  }
  // The window's colour scale may show this gather in one or two colours
  // (floats about 1 on a scale made for 16-bit values): its colours then
  // span the gather's amplitudes.
  if (!KeepPlotOptions) RestoreNmoPlotOptions();
  TAmplitudeRange amplitudes;
  amplitudes.Add(Gather.Values.data(), int64_t(Gather.Values.size()));
  // The scaling call stands first in the condition, so it acts in both cases. With KeepPlotOptions
  // the saving is left to the call further down, just before Reset.
  if (ScaleColorsWhenAmplitudesHidden(amplitudes) && !KeepPlotOptions)
    SaveNmoPlotOptions();
  Files.VelocityFileName = BaseNameUpper(DataFileName);
  TravelTimePicks.clear();
  VSPDirectInversion->setEnabled(false);
  // The range of the whole gather is kept here while nothing is zoomed yet.
  FullX0 = Slots.ViewXMin[kGatherSlot];
  FullX1 = Slots.ViewXMax[kGatherSlot];
  FullT0 = Slots.PlotYMin[kGatherSlot];
  FullT1 = Slots.PlotYMax[kGatherSlot];
  // Cleared before LayoutNmoWindow, which takes a maximum above 0 as a zoom and would give up
  // space for scroll bars.
  HorScroll = VerScroll = TNmoScroll{};
  for (QCheckBox* b : {SemblanceButton, CorrelationButton, CVMoveoutButton, CVStackButton}) b->setChecked(false);
  UpdateRecentFiles(DataFileName);
  LayoutNmoWindow();
  ResetAnalysisForEnsemble(false);
  ReadNmoSettings();
  if (ReflectionTypeGroupBox->ItemIndex() == 2) {
    // The corridor starts as wide as the whole record, so nothing is cut until the user narrows
    // it: 1000 samples of 0.5 give 500.
    CorridorWidthEdit->setText(Num(double(Gather.Samples) * Gather.TimeIncrement));
    // The filter writes the up-going field that CorrectionInput reads later. If it fails the box
    // goes off, and the correction uses the recorded gather.
    if (CorridorStackUpgoingFilter->isChecked() &&
        !CurrentCmpVelocityServices().FilterUpgoingWaves(DataFileName, UpgoingFileName()))
      CorridorStackUpgoingFilter->setChecked(false);
  }
  if (KeepPlotOptions) SaveNmoPlotOptions();
  Reset();
}

// Entries 1 to 4 run from newest to oldest. A known file moves to the front and only the ones
// before it shift: C chosen from A B C D gives C A B D. An unknown E pushes out the last one and
// gives E A B C.
void TVorNmoForm::UpdateRecentFiles(const std::string& Name) {
  auto& recent = VelocityModels.NmoRecentFiles;
  if (recent[1] != Name) {
    size_t drop = 4;
    for (size_t k = 1; k <= 4; ++k)
      if (recent[k] == Name) drop = k;
    for (size_t k = drop; k > 1; --k) recent[k] = recent[k - 1];
    recent[1] = Name;
  }
  ListRecentFiles();
}

void TVorNmoForm::ListRecentFiles() {
  const auto& recent = VelocityModels.NmoRecentFiles;
  // The old entries are taken out of the menu but not deleted. This code can be reached from the
  // triggered signal of one of them, and that action has to outlive its own signal.
  for (QAction* a : RecentItems) File1->removeAction(a);
  RecentItems.clear();
  for (int k = 1; k <= 4; ++k) {
    if (recent[size_t(k)].empty()) continue;
    // A copy and not a reference into the list: loading the file reorders the list while the name
    // is still in use.
    const std::string file = recent[size_t(k)];
    QAction* a = File1->addAction(QString("&%1 %2").arg(k).arg(QString::fromStdString(file)));
    connect(a, &QAction::triggered, this, [this, file] {
      // A recent gather brings its project: the folder above the file's folder.
      const fs::path project = FromStoredName(file).parent_path().parent_path();
      if (!project.empty()) {
        Dirs.ProjectDirectory = project.string();
        CreateProjectFolders(Dirs.ProjectDirectory);
      }
      LoadGather(file, false);
    });
    RecentItems.push_back(a);
  }
}

// Puts positions, trace range and analysis limits back to what suits the loaded gather and shows
// them in the edits. The header globals must already be the gather's, since trace count, sample
// interval and shot position come from them.
void TVorNmoForm::ResetAnalysisForEnsemble(bool FromResetButton) {
  CmpPosition = Profile.ShotPosition;
  VelocityModels.Vel1DPosition = Profile.ShotPosition;
  VelocityModels.Vel1DSecondValue = 0;
  const std::string M = ProjectPath("ROHDATA", Files.VelocityFileName + ".VEL");
  bool load = true;
  // The model loads without a question when none is named yet or when the reset button asked for
  // it. Otherwise the user decides, and is asked only if the gather's .VEL file can be opened.
  if (!VelocityModels.Vel1DFileName.empty() && !FromResetButton)
    load = CanOpenFile(M) && AskYesNo("do you wish to load the corresponding model file");
  if (load) {
    VelocityModels.Vel1DFileName = M;
    LoadVelocityModel(true);
  }
  Analysis.FirstTrace = 1;
  Analysis.LastTrace = Profile.NumberOfTraces;
  Analysis.TraceStep = 1;
  const float dt = Profile.TimeIncrement;
  // The window must span at least one sample and stay below a tenth of the record: with dt = 0.5
  // and 1000 samples, values from 0.5 up to but not including 50 are kept, others become 0.5.
  // Written as a negation, the test also replaces a value that is not a number.
  if (!(Analysis.TimeWindow >= dt && Analysis.TimeWindow < dt * float(Profile.NumberOfSamples) * 0.1f))
    Analysis.TimeWindow = dt;
  // A tenth of the velocity range: limits of 0.05 and 0.15 give a step of 0.01. A positive step
  // chosen earlier is kept.
  if (!(Analysis.VelocityStep > 0)) Analysis.VelocityStep = (Analysis.MaxVelocity - Analysis.MinVelocity) * 0.1f;
  for (QCheckBox* b : {SemblanceButton, CorrelationButton, CVMoveoutButton, CVStackButton}) b->setChecked(false);
  WriteNmoSettings();
}

// Steps through the list without wrapping: with three ensembles, "next" at 3 and "back" at 1 do
// nothing. The ensemble's own .VEL name goes along with the gather.
void TVorNmoForm::NextCMPClick(bool Forward) {
  const int32_t n = int32_t(EnsembleNames.size());
  if ((Forward && EnsembleIndex >= n) || (!Forward && EnsembleIndex <= 1)) return;
  EnsembleIndex += Forward ? 1 : -1;
  const std::string name = EnsembleNames[size_t(EnsembleIndex - 1)];
  LoadGather(ProjectPath("ROHDATA", name + ".DAT"), false, false, ProjectPath("ROHDATA", name + ".VEL"));
}

void TVorNmoForm::TabControl2Change() {
  const int tab = TabControl2->currentIndex();
  if (tab == CurrentTab) return;
  if (tab >= 1 && tab <= 4 && ReflectionTypeGroupBox->ItemIndex() != 0) {
    ShowWarning(
        "semblance, unnormalized corr. and const.velocity moveaout only availabe for the adaption of reflections");
    // Changing the index emits currentChanged, so this method runs again for tab 0 and does the
    // work there, or returns at once if tab 0 was already current. The outer call must therefore
    // stop here, or it would set up the refused tab.
    TabControl2->setCurrentIndex(0);
    return;
  }
  CurrentTab = tab;
  HelpContext = NmoTabHelpContext(tab);
  SemblancePanel->setVisible(tab >= 1 && tab <= 4);
  TwoDModelPanel->setVisible(tab == 5);
  // Each analysis offers the settings it uses: an edit goes with its caption.
  const auto caption = [this](QLineEdit* e) { return SemblancePanel->findChild<QLabel*>(e->objectName() + "Label"); };
  const auto enable = [&](QLineEdit* e, bool on) {
    e->setEnabled(on);
    if (QLabel* l = caption(e)) l->setEnabled(on);
  };
  const auto show = [&](QLineEdit* e, bool on) {
    e->setVisible(on);
    if (QLabel* l = caption(e)) l->setVisible(on);
  };
  // Only semblance and correlation use a time window, a raster name of that kind and the semblance
  // palettes; the trace increment belongs to the constant velocity panels alone.
  const bool moveoutSum = tab == 1 || tab == 2;
  enable(TimeWindowEdit, moveoutSum);
  enable(TraceIncrementEdit, tab == 3);
  SemblancePredefinedPalettes->setEnabled(moveoutSum);
  show(SemblanceRasterFileName, moveoutSum);
  show(CVSRasterFileName, tab == 3 || tab == 4);
  static const char* const infos[] = {
      "change interactively the velocity model on the left hand side",
      "start the semblance analysis for the entered parameters and then choose the wanted velocities within the "
      "semblance window",
      "start the correlation analysis for the entered parameters and then choose the wanted velocities within the "
      "semblance window",
      "start the constant velocity panels analysis for the entered parameters and then choose the wanted "
      "velocities within the CV-window",
      "start the constant velocity stack analysis for the entered parameters and then choose the wanted velocities "
      "within the CV-window",
      "create/load a 2D-velocity model"};
  QString info = infos[std::clamp(tab, 0, 5)];
  if (tab == 0 && AnalysisShown())
    info = "change interactively the velocity model on the left hand side or choose the wanted velocities within "
           "the semblance window";
  // Reset draws the 2D model only while none of the analysis boxes is checked, so they are cleared
  // on entering its tab. Both kinds of picture share the analysis pane.
  if (tab == 5)
    for (QCheckBox* b : {SemblanceButton, CorrelationButton, CVMoveoutButton, CVStackButton}) b->setChecked(false);
  WorkingInfo->setText(info);
  LayoutNmoWindow();
  Reset();
}

// ---------------------------------------------------------------- plotting

void TVorNmoForm::Reset() {
  // The pictures and their pixel maps are made first, and RedrawAnalysis adds the curves last. It
  // draws with those maps, so in the reverse order the curves would follow the old scales.
  UpdateBackShiftControls();
  if (AnalysisShown()) PlotAnalysisRaster();
  else if (!TwoDModelList.empty() && TwoDModelPanel->isVisible()) ShowTwoDModelAgain();
  // Whatever was changed in Plot and not saved ends here; the gather is plotted with the window's
  // saved options.
  RestoreNmoPlotOptions();
  PlotGather();
  PlotSecondLine();
  RedrawAnalysis(true);
}

void TVorNmoForm::PlotGather() {
  // Cleared first, so that each early return leaves an invalid map and RedrawAnalysis draws no
  // curves over a picture that was not made.
  DataMap = TNmoPlotMap{};
  const std::string& file = Files.DataFileNames[kGatherSlot];
  if (file.empty() && !TravelTimePicks.empty()) {
    PlotPicksOnly();
    return;
  }
  if (file.empty() || DataImage1->width() < 10) return;
  // A wiggle scale of 0 would draw the traces as their zero lines.
  const bool wiggles = Plot.PlotMode == "Wigglemode" || Plot.PlotShowWiggle;
  if (wiggles && !Plot.PlotTraceNormalize && Plot.WiggleScale == 0 && !Gather.Values.empty()) {
    TAmplitudeRange amplitudes;
    amplitudes.Add(Gather.Values.data(), int64_t(Gather.Values.size()));
    Plot.WiggleScale = WiggleScaleOfAmplitudes(amplitudes.RootMeanSquare());
    SaveNmoPlotOptions();
  }
  {
    NmoKeepProfile keep;
    KeepZoomedRange();
    Plot.PlotRotated90 = DisplayRotated();
    PlotNmoPicture(kPlotKindNmoGather, *DataImage1, file, kGatherSlot, false);
    // Read inside the block: when keep ends, the global rotation goes back to its former value,
    // and a map taken after that could have its axes swapped.
    DataMap = PlotMapOfSlot(kGatherSlot);
  }
  // The gather without curves. RedrawAnalysis starts from this copy each time, so curves do not
  // pile up and a model change does not need the gather plotted again.
  DataImage1Work = DataImage1->Picture();
  ShowImageInfo(DataImage1Info, file, Gather.Traces, Gather.Samples);
}

void TVorNmoForm::ShowImageInfo(QLabel* Label, const std::string& File, int32_t Traces, int32_t Samples) {
  if (!CurrentCmpVelocityServices().FileInfoShown()) {
    Label->clear();
    return;
  }
  Label->setText(QString::fromStdString(FileNameOfPath(File)) +
                 QString(" / traces: %1 / samples: %2").arg(Traces).arg(Samples));
}

// A 2D-model section has its own depth axis and is coloured over its velocities.
void TVorNmoForm::PlotAnalysisRaster(bool TwoDSection, float MinVelocity, float MaxVelocity) {
  AnalysisMap = TNmoPlotMap{};
  const std::string& file = Files.DataFileNames[kRasterSlot];
  if (file.empty() || AnalysisImage->width() < 10) return;
  NmoKeepProfile keep;
  bool failed = true;
  OpenProfileHeader(failed, file, kRasterSlot);
  if (failed) return;
  Plot.PlotMode = "Pointmode";
  Plot.PlotShowWiggle = false;
  const int32_t palette = Plot.ColorPaletteNumber;
  if (TwoDSection) {
    Plot.PlotManualScaling = false;
    Plot.PlotTraceNormalize = false;
    Plot.ProfileNormalize = false;
    if (MaxVelocity > MinVelocity) {
      // Centres the colours on the middle velocity and spreads them over the range: for 1 to 3 the
      // zero level is 2 and the scale 4096 / 2 = 2048, which puts the limits at -2048 and +2048.
      // Equal limits would divide by zero and are left out by the test above.
      Plot.AmplitudeZeroLevel = (MaxVelocity + MinVelocity) / 2;
      Plot.PlotScale = 4096 / (MaxVelocity - MinVelocity);
    }
  } else {
    // Raster and gather share their time axis.
    Slots.PlotYMin[kRasterSlot] = Slots.PlotYMin[kGatherSlot];
    Slots.PlotYMax[kRasterSlot] = Slots.PlotYMax[kGatherSlot];
    KeepZoomedRange();
    Plot.ColorPaletteNumber = Plot.SemblancePaletteNumber;
  }
  // Velocities run across the raster whatever the gather's orientation.
  Plot.PlotRotated90 = false;
  PlotNmoPicture(kPlotKindNmoGather, *AnalysisImage, file, kRasterSlot, true);
  // Put back straight after the plot, so the semblance palette colours this raster and nothing
  // else.
  Plot.ColorPaletteNumber = palette;
  AnalysisMap = PlotMapOfSlot(kRasterSlot);
  AnalysisImageWork = AnalysisImage->Picture();
  // The counts are the raster's, because the header opened above stays in the globals until keep
  // ends with the method.
  ShowImageInfo(AnalysisImageInfo, file, Profile.NumberOfTraces, Profile.NumberOfSamples);
}

// A list file changed outside the window is shown as it now is.
void TVorNmoForm::ShowTwoDModelAgain() {
  const std::string name = TwoDModelName->text().toStdString();
  if (CanOpenFile(name)) {
    std::vector<std::string> list;
    int32_t count = 0;
    bool error = false;
    Read2DModelFile(list, count, name, error);
    // The list counts from 1, so element 0 is skipped and count entries are taken. After a failed
    // read the list already in memory stays.
    if (!error) TwoDModelList.assign(list.begin() + 1, list.begin() + 1 + count);
  }
  ShowTwoDModelExtent();
  TwoDModelShowClick();
}

void TVorNmoForm::RedrawAnalysis(bool WithSideImages) {
  RedrawVelocityModel();
  if (!DataImage1Work.isNull() && DataMap.Valid) {
    // Starting from the saved copy wipes the previous curves. The painter is ended before
    // update(), so it is no longer active on the picture when the widget paints it.
    DataImage1->Picture() = DataImage1Work;
    QPainter p(&DataImage1->Picture());
    DrawModelCurves(p, DataMap);
    p.end();
    DataImage1->update();
  }
  if (SecondLineShown && !DataImage2Work.isNull() && DataMap2.Valid) {
    DataImage2->Picture() = DataImage2Work;
    QPainter p(&DataImage2->Picture());
    DrawModelCurves(p, DataMap2, 9);
    p.end();
    DataImage2->update();
  }
  if (AnalysisShown()) DrawSemblancePicks();
  // The side images need a moveout correction of the whole gather. Callers that change only dips,
  // multiples or ray-based curves pass false, since none of these enters GatherCorrectionSettings.
  if (WithSideImages) ShowSideImages();
}

// Draws the curves of the chosen mode through Map, for the gather in slot 8 or the second line in
// slot 9. Refraction and VSP return from their own blocks, and what follows them is for
// reflections. A curve size of 1 or less in the global settings switches the curves off.
void TVorNmoForm::DrawModelCurves(QPainter& Canvas, const TNmoPlotMap& Map, int Slot) {
  if (!Map.Valid || GlobalSettings.CMPCurvesSize <= 1) return;
  const TNmoModel model = CurrentNmoModel();
  const TNmoUnits units = CurrentNmoUnits();
  TCurveGeometry g = CurveGeometryOf(Map);
  // The second line has a source-receiver distance of its own, and its own shot position if that
  // box is checked; its number of curve points is worked out from the widths of both plots.
  if (Slot == 9) {
    if (ReadSecondShotPosition->isChecked()) g.ShotPosition = SecondShotPosition;
    g.SourceReceiverDistance = SecondSourceReceiverDistance;
    g.Points = SecondLineCurvePoints(g.Points, DataMap.Valid ? DataMap.EndX - DataMap.OriginX : 0, Map.EndX - Map.OriginX);
  }
  g.Units = units;
  const QColor color = ColorOfSetting(GlobalSettings.CMPCurvesColor);
  auto polyline = [&](const TCurve& c, const QColor& col) {
    Canvas.setPen(QPen(col, std::max(1, GlobalSettings.CMPCurvesPenSize)));
    for (size_t i = 1; i < c.size(); ++i)
      Canvas.drawLine(Map.ToPixel(c[i - 1].Distance, c[i - 1].Time), Map.ToPixel(c[i].Distance, c[i].Time));
  };
  // Within what the caller clips to (a printed gather's edges) as well.
  Canvas.setClipRect(QRect(Map.Left, Map.Top, Canvas.device()->width() - Map.Left,
                           Canvas.device()->height() - Map.Top),
                     Qt::IntersectClip);
  if (ReflectionTypeGroupBox->ItemIndex() == 1) {
    if (Slot == 8) DrawInterceptLines(Canvas, Map);
    // The rays of each row interval, on the side of the shot the offsets run
    // to and, where the plot shows it, mirrored on the other; the cusp where
    // the offsets grow again is marked blue, the interval's last ray red.
    const bool otherSide = std::min(Map.OriginX, Map.EndX) < CmpPosition;
    for (const TCurve& rays : TurningRayCurves(model, units, IsRadarTimeUnit(Profile.TimeDimension))) {
      // rays.size() stands for "no cusp". The search stops at the first ray after which the
      // distance grows: distances 50, 40, 30, 35 give index 2. Comparing k + 1 with the size keeps
      // an empty curve out of the loop, where size() - 1 would wrap around.
      size_t cusp = rays.size();
      for (size_t k = 0; k + 1 < rays.size() && cusp == rays.size(); ++k)
        if (rays[k].Distance < rays[k + 1].Distance) cusp = k;
      for (const int side : {1, -1}) {
        if (side < 0 && !otherSide) break;
        const int radius = side > 0 ? 3 : 1;
        const auto at = [&](const TCurvePoint& p) { return Map.ToPixel(CmpPosition + side * p.Distance, p.Time); };
        // Points far outside the image are left out, and so are infinite ones or ones that are not
        // a number, because every comparison with those fails. A segment needs both ends drawable.
        const auto drawable = [](const QPointF& q) { return std::abs(q.x()) < 32000 && std::abs(q.y()) < 32000; };
        Canvas.setPen(QPen(color, std::max(1, GlobalSettings.CMPCurvesPenSize)));
        for (size_t k = 1; k < rays.size(); ++k) {
          const QPointF a = at(rays[k - 1]), b = at(rays[k]);
          if (drawable(a) && drawable(b)) Canvas.drawLine(a, b);
        }
        const auto mark = [&](size_t k, const QColor& c) {
          const QPointF q = at(rays[k]);
          if (!drawable(q)) return;
          Canvas.setPen(QPen(c, 1));
          Canvas.setBrush(Qt::NoBrush);
          Canvas.drawEllipse(q, radius, radius);
        };
        if (cusp < rays.size()) mark(cusp, Qt::blue);
        if (!rays.empty()) mark(rays.size() - 1, Qt::red);
      }
    }
    return;
  }
  if (ReflectionTypeGroupBox->ItemIndex() == 2) {
    // Receiver depth runs along the distance axis, down the turned display.
    TVspGeometry vsp;
    vsp.HasGather = Gather.Traces > 0;
    vsp.Traces = Gather.Traces;
    vsp.TraceIncrement = Gather.TraceIncrement;
    vsp.ProfileStart = Gather.ProfileStart;
    vsp.ShotPosition = Profile.ShotPosition;
    vsp.ShotOffset = Profile.ShotOffset;
    vsp.LinePosition = Profile.LinePosition;
    TVspCurve curve;
    if (VspDirectArrival(model, units, VelocityGroupBox->ItemIndex() == 1, vsp, TravelTimePicks, curve)) {
      // A single-shot VSP (or picks alone) shows the geometry the curve used.
      if ((!vsp.HasGather && TravelTimePicks.size() >= 2) || Profile.ProfileDataType == 6) {
        VSPShotStart->setText("shot start: " + Num(curve.Used.ShotOffset));
        VSPShotRecOffset->setText("shot/rec offset: " + Num(curve.ShotReceiverOffset));
        ShotPositionEdit->setText(Num(curve.Used.ShotPosition));
        ModelPositionEdit->setText(Num(curve.Used.LinePosition));
      }
      polyline(curve.Points, color);
      if (Slot == 8 && VSPtraveltimedifferences1->isChecked()) ShowVspTimeDifferences(curve);
      // The layer bottoms, across the plot at their depths.
      Canvas.setPen(QPen(color, 1, Qt::DotLine));
      // The bottom of layer k is at Depths[2 * k], so layer 3 reads element 6. Only complete
      // layers are drawn. The line joins the two ends of the time axis, so it spans the plot in
      // either orientation.
      for (int32_t k = 1; k <= CompleteLayers(model); ++k) {
        const double bottom = model.Depths[size_t(2 * k)];
        Canvas.drawLine(Map.ToPixel(bottom, Map.OriginY), Map.ToPixel(bottom, Map.EndY));
      }
    }
    return;
  }
  TReflectionCurveOptions o;
  o.Mean = VelocityGroupBox->ItemIndex() == 1;
  o.DipCorrect = DipCorrectButton->isChecked();
  // Handed over as a pointer, so the curves use the array that the dip angle field edits.
  o.DipAngles = &DipAngleValues;
  o.Multiples = CalculateMultiples->isChecked();
  o.RayBased = raybasedreflections1->isChecked();
  const TModelCurves curves = ReflectionCurves(model, g, o);
  if (curves.Suppressed) return;
  for (const TCurve& c : curves.Reflections) polyline(c, color);
  // Green rays (#008000), lime multiples so that they stand apart from them.
  for (const TCurve& c : curves.RayBased) polyline(c, Qt::darkGreen);
  // Multiples are red unless the curves themselves are set to red; then they turn green to stay
  // distinguishable.
  const QColor multiple = color == QColor(Qt::red) ? QColor(Qt::green) : QColor(Qt::red);
  for (const TCurve& c : curves.Multiples) polyline(c, multiple);
}

// ---------------------------------------------------------------- side images

void TVorNmoForm::ShowSideImages() {
  if (Files.DataFileNames[kGatherSlot].empty() || Gather.Samples < 1) return;
  if (stacktracesAdjacentCMPS->isChecked()) BuildAdjacentCmpStack();
  if (!NMOcorrectedfile1->isChecked() && !StackTrace->isChecked()) return;
  // The correction runs for the stack trace alone as well, since that is where its values come
  // from; the corrected gather is written and plotted only when its own view is open. After a
  // failure the old trace is not drawn again.
  if (!NmoCorrectEnsemble(NMOcorrectedfile1->isChecked())) return;
  if (StackTrace->isChecked()) DrawStackTrace();
}

// Corrects and stacks each neighbouring ensemble with the current model and plots the stacks side
// by side as one small profile. An ensemble that cannot be read is left out, while a failed
// correction ends the whole picture.
void TVorNmoForm::BuildAdjacentCmpStack() {
  const std::vector<std::string> files = CollectNeighbourEnsembles();
  const TNmoCorrectionSettings s = GatherCorrectionSettings();
  const TNmoModel model = CurrentNmoModel();
  const std::string name = ProjectPath("", "DUMMYDA1.DAT");
  NmoKeepProfile keep;
  std::vector<std::vector<float>> stacks;
  for (const std::string& file : files) {
    // Restores the globals after each ensemble, so a neighbour's header does not carry over into
    // the next round or into the profile written at the end.
    NmoKeepProfile inner;
    Files.HeaderFileName = HeaderFileNameFromDataName(file);
    ReadParameterFile(11, 1, 0);
    TNmoGather g, upgoing;
    if (Flags.ParameterFileReadError || !ReadNmoGather(file, g)) continue;
    // The gather's own entry is the stack trace shown beside it; the
    // neighbours have no up-going field of their own and stay as recorded.
    const TNmoGather* input = file == Files.DataFileNames[kGatherSlot] ? CorrectionInput(upgoing) : &g;
    if (!input) continue;
    std::vector<float> corrected, stack;
    int32_t used = 0;
    if (!NmoCorrectGather(*input, model, s, corrected, used, stack)) return;
    if (stack.size() == size_t(input->Samples)) ConvertEnsembleToDepth(model, *input, stack.data(), 1);
    stacks.push_back(std::move(stack));
  }
  StackTracesAdjacentCMPSCaption->setFont(ProgramFonts.TextFont.Font);
  if (stacks.empty()) return;
  std::vector<float> values;
  for (const std::vector<float>& stack : stacks) values.insert(values.end(), stack.begin(), stack.end());
  if (!WriteSideProfile(name, values, int32_t(stacks.size()), Gather.Samples, "CMP stack", 11)) return;
  if (StackTracesAdjacentCMPSImage->isVisible() && StackTracesAdjacentCMPSImage->width() > 10) {
    Plot.PlotShowAxis = false;
    PlotSideView(kPlotKindCmpStack, *StackTracesAdjacentCMPSImage, name, 11);
  }
}

// A scroll maximum above 0 means that the view is zoomed, and manual scaling then makes the plot
// use the range held in its slot. The method is const but changes the global Plot; its callers are
// covered by an NmoKeepProfile.
void TVorNmoForm::KeepZoomedRange() const {
  if (HorScroll.Maximum > 0 || VerScroll.Maximum > 0) Plot.PlotManualScaling = true;
}

// Gives the side view the gather's time range, so that equal times stand on equal rows. It changes
// rotation and scaling without putting them back, so the caller must hold an NmoKeepProfile.
void TVorNmoForm::PlotSideView(int WindowKind, TNmoImage& Image, const std::string& Name, int Slot) {
  // Converted to depth, a side view has an axis of its own.
  if (!StackConvertToDepth->isChecked()) {
    Slots.PlotYMin[Slot] = Slots.PlotYMin[kGatherSlot];
    Slots.PlotYMax[Slot] = Slots.PlotYMax[kGatherSlot];
    KeepZoomedRange();
  }
  // Side views stand upright beside the gather; the kept header globals bring rotation and axes back.
  Plot.PlotRotated90 = false;
  PlotNmoPicture(WindowKind, Image, Name, Slot, false);
  Image.update();
}

void TVorNmoForm::PlotNmoPicture(int WindowKind, TNmoImage& Image, const std::string& File, int Slot,
                                 bool TakeStoredPlotSettings) {
  // The images have no scroll boxes: the scale factors a zoom of the 2D or 3D
  // window leaves behind would draw a picture larger than its image, cut off
  // with most of its axis numbers.
  const float xScale = Plot.PlotXScale, yScale = Plot.PlotYScale;
  Plot.PlotXScale = Plot.PlotYScale = 1;
  PlotProfileInForm(WindowKind, Image, Image.size(), File, Slot, TakeStoredPlotSettings);
  Plot.PlotXScale = xScale;
  Plot.PlotYScale = yScale;
}

void TVorNmoForm::SpeedButton5Click() {
  QWidget* client = centralWidget();
  // The copy shows the images on white, without the working hint.
  const bool info = !WorkingInfo->isHidden();
  const QPalette palette = client->palette();
  const bool filled = client->autoFillBackground();
  QPalette white = palette;
  white.setColor(QPalette::Window, Qt::white);
  client->setPalette(white);
  client->setAutoFillBackground(true);
  WorkingInfo->hide();
  // The grab starts at the top of the model image, so the controls and the caption row above the
  // images are not in the copy. The palette, the fill and the hint are put back right after it.
  const QPixmap picture = client->grab(QRect(1, ModelImage->y(), client->width() - 1,
                                             client->height() - ModelImage->y()));
  WorkingInfo->setVisible(info);
  client->setAutoFillBackground(filled);
  client->setPalette(palette);
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setPixmap(picture);
}

void TVorNmoForm::LoadSemblanceRasterFileClick() {
  FileDialogRequest r;
  r.Title = "single file choice";
  r.InitialFolder = ProjectPath("rohdata", "");
  r.Filter = kRawFilter;
  const FileDialogResult chosen = ChooseFileToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  Files.DataFileNames[kRasterSlot] = chosen.Files[0];
  const int tab = TabControl2->currentIndex();
  QCheckBox* boxes[] = {SemblanceButton, CorrelationButton, CVMoveoutButton, CVStackButton};
  for (QCheckBox* b : boxes) b->setChecked(false);
  // The boxes stand in the order of tabs 1 to 4: tab 3 checks index 2, the CV panels. Tab 0 counts
  // as semblance and tab 5 as CV stack. setChecked does not emit clicked, so the handler that
  // refuses switching on is not called.
  boxes[std::clamp(tab, 1, 4) - 1]->setChecked(true);
  LayoutNmoWindow();
  Reset();
}

TNmoCorrectionSettings TVorNmoForm::GatherCorrectionSettings() const {
  TNmoCorrectionSettings s;
  s.FirstTrace = std::max(1, Analysis.FirstTrace);
  // A last trace of 0 or less means up to the end of the gather.
  s.LastTrace = Analysis.LastTrace > 0 ? Analysis.LastTrace : Gather.Traces;
  s.CmpPosition = CmpPosition;
  s.Units = CurrentNmoUnits();
  s.Vsp = ReflectionTypeGroupBox->ItemIndex() == 2;
  if (s.Vsp) {
    TakeEdit(CorridorWidthEdit, s.CorridorWidth);
    TakeEdit(CorridorTaperEdit, s.CorridorTaper);
  }
  return s;
}

// Converts Count traces lying one after another in Values, in place, and returns the depth step.
// The result is 0 when the option is off or the input has fewer than two samples;
// NmoCorrectEnsemble takes this as the sign that the axis is still time.
double TVorNmoForm::ConvertEnsembleToDepth(const TNmoModel& Model, const TNmoGather& Input, float* Values,
                                          int32_t Count) const {
  if (!StackConvertToDepth->isChecked() || Input.Samples < 2) return 0;
  double f1 = 1, time = 1;
  std::string caption;
  DimensionFactors(f1, time, caption, true);
  std::vector<float> depth(size_t(Input.Samples));
  double dz = 0;
  for (int32_t k = 0; k < Count; ++k) {
    float* trace = Values + size_t(k) * size_t(Input.Samples);
    dz = ConvertTraceToDepth(Model, trace, Input.Samples, Input.StartTime, Input.TimeIncrement,
                             VelocityModels.Vel1DMaxDepth, f1 > 0 ? f1 : 1, depth.data());
    // The converted trace is built in a buffer of its own and then copied back, so the times are
    // still intact while the depths are computed.
    std::copy(depth.begin(), depth.end(), trace);
  }
  return dz;
}

// Returns the loaded gather or, for a filtered VSP corridor stack, the up-going field read into
// Upgoing. The pointer may refer to Upgoing, so that object must live as long as the pointer is
// used. Null means that the up-going file could not be read.
const TNmoGather* TVorNmoForm::CorrectionInput(TNmoGather& Upgoing) const {
  if (ReflectionTypeGroupBox->ItemIndex() != 2 || !CorridorStackUpgoingFilter->isChecked()) return &Gather;
  // The corridor stack of the up-going wave field written beside the gather.
  NmoKeepProfile keep;
  Files.HeaderFileName = HeaderFileNameFromDataName(UpgoingFileName());
  ReadParameterFile(kGatherSlot, 1, 0);
  if (Flags.ParameterFileReadError || !ReadNmoGather(UpgoingFileName(), Upgoing)) return nullptr;
  return &Upgoing;
}

bool TVorNmoForm::NmoCorrectEnsemble(bool WriteOutput) {
  const TNmoCorrectionSettings s = GatherCorrectionSettings();
  std::vector<float> corrected;
  int32_t used = 0;
  TNmoGather upgoing;
  const TNmoGather* input = CorrectionInput(upgoing);
  if (!input) return false;
  const TNmoModel model = CurrentNmoModel();
  TNmoView upgoingView;
  // Only the loaded gather uses the lasting view. The up-going field is read anew at each call and
  // gets a temporary one, so it does not push out the result kept for the gather.
  TNmoView& view = input == &Gather ? NmoView : upgoingView;
  const bool ok = view.Update(*input, model, s);
  StackTraceValues = view.Stack;
  SecondStackTraceValues.clear();
  if (!ok) return false;
  // Copied because the depth conversion below works in place; without the copy it would change the
  // view's stored traces, and a later call would convert them a second time.
  corrected = view.Corrected;
  used = view.UsedTraces;
  // The depth mapping is the same for every trace, so the stack converts like its traces.
  double dz = ConvertEnsembleToDepth(model, *input, corrected.data(), used);
  // When no trace was used, the first conversion returns 0 and the stack still supplies the step.
  // Where both run the step is the same, so the larger value is the right one.
  if (StackTraceValues.size() == size_t(input->Samples))
    dz = std::max(dz, ConvertEnsembleToDepth(model, *input, StackTraceValues.data(), 1));
  // The comparison model's stack, corrected once here rather than at every paint.
  TNmoModel second;
  if (ReadSecondModel(second)) {
    std::vector<float> secondCorrected;
    int32_t secondUsed = 0;
    if (!NmoCorrectGather(*input, second, s, secondCorrected, secondUsed, SecondStackTraceValues))
      SecondStackTraceValues.clear();
    else if (SecondStackTraceValues.size() == size_t(input->Samples))
      ConvertEnsembleToDepth(second, *input, SecondStackTraceValues.data(), 1);
  }
  // The stack values are ready at this point, and that is all DrawStackTrace needs, so the result
  // is true although no profile is written.
  if (!WriteOutput || used < 1) return true;
  const std::string name = ProjectPath("", "DUMMY.DAT");
  NmoKeepProfile keep;
  // A depth step means the samples now run in depth from 0, so start, interval, unit and caption
  // of the axis are replaced before the header is written. keep gives the gather its time axis
  // back.
  if (dz > 0) {
    Profile.StartTime = 0;
    Profile.TimeIncrement = float(dz);
    Profile.TimeDimension = Profile.DistanceDimension;
    Plot.YAxisCaption = (Profile.AxisLanguage == 1 ? "TIEFE [" : "depth [") + Profile.DistanceDimension + "]";
  }
  const std::string caption =
      ReflectionTypeGroupBox->ItemIndex() == 2 ? "corridor timeshifted" : "normal moveout";
  if (!WriteSideProfile(name, corrected, used, Gather.Samples, caption, kNmoSlot)) return false;
  if (NMOCorrectImage1->isVisible() && NMOCorrectImage1->width() > 10) {
    PlotSideView(kPlotKindNmoGather, *NMOCorrectImage1, name, kNmoSlot);
  }
  return true;
}

void TVorNmoForm::DrawStackTrace(bool Update) {
  QImage& img = StackTraceImage->Picture();
  img.fill(Qt::white);
  if (!DataMap.Valid || StackTraceValues.empty()) return;
  // Along the time axis of the gather as it is shown, sample k at element k.
  std::vector<float> values(StackTraceValues.size() + 1, 0.0f);
  // The drawing routine counts samples from 1, so everything moves up by one: stack sample 0 goes
  // to element 1 and element 0 stays 0.
  std::copy(StackTraceValues.begin(), StackTraceValues.end(), values.begin() + 1);
  // Below the gather's top margin, not that of the picture plotted last (the
  // neighbour stacks have none).
  const KeepLineMargins margins;
  Slots.PlotMarginTop = DataMap.Top;
  float maxAbs = 0;
  PlotCurveInImage(values, img, int32_t(StackTraceValues.size()), float(Gather.StartTime),
                   float(Slots.PlotYMin[kGatherSlot]), float(Slots.PlotYMax[kGatherSlot]), float(Gather.TimeIncrement),
                   false, false, true, maxAbs, "stack", false);
  // The stack of the comparison model, on the same scale, in green.
  if (!SecondStackTraceValues.empty()) {
    std::vector<float> secondValues(SecondStackTraceValues.size() + 1, 0.0f);
    std::copy(SecondStackTraceValues.begin(), SecondStackTraceValues.end(), secondValues.begin() + 1);
    // The second curve goes onto a white image of its own, from which only the curve is carried
    // over. Drawn directly, it would have the colour of the first.
    QImage curve(img.size(), QImage::Format_RGB32);
    curve.fill(Qt::white);
    PlotCurveInImage(secondValues, curve, int32_t(SecondStackTraceValues.size()), float(Gather.StartTime),
                     float(Slots.PlotYMin[kGatherSlot]), float(Slots.PlotYMax[kGatherSlot]),
                     float(Gather.TimeIncrement), false, false, false, maxAbs, "", false);
    // The curve comes out in red, so exactly these pixels are copied in green and the rest of the
    // picture stays. Both images are without transparency, so the values from pixel() and rgb()
    // can be compared directly.
    const QRgb red = QColor(Qt::red).rgb(), green = QColor(Qt::darkGreen).rgb();
    for (int y = 0; y < curve.height(); ++y)
      for (int x = 0; x < curve.width(); ++x)
        if (curve.pixel(x, y) == red) img.setPixel(x, y, green);
  }
  // With Update false the caller gets the finished picture without asking for a repaint.
  if (Update) StackTraceImage->update();
}

// ---------------------------------------------------------------- header

void TVorNmoForm::FileHeader1Click() {
  const std::string& file = Files.DataFileNames[kGatherSlot];
  if (file.empty()) {
    ShowErrorAbort("no file loaded");
    return;
  }
  // The gather is loaded again only when the header editor reports success, so geometry, ranges
  // and analysis limits follow the new header.
  if (CurrentCmpVelocityServices().EditFileHeader(file)) LoadGather(file, false);
}
