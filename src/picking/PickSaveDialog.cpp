// The controls of the pick save dialog and their layout; the handlers are in
// PickSaveHandlers.cpp.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>

#include "picking/PickSaveDialog.h"
#include "platform/RadioGroup.h"
#include "platform/WindowFit.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"

// Builds the dialog for saving picks in three columns: the format choice, a scrolling column with
// one group of options per topic, and a control panel with file name and buttons. The constructor
// creates and names the controls, connects their signals to the handler methods and resets the GN
// export values. Only then can KeepButtonsInPlace run, because it shows the panels of every format
// in turn to find the room they need. The constructor ends by showing the panels of format 0. Some
// inputs are also copied at once into the shared PickSaveDialog state.
TPickSave* PickSave = nullptr;

namespace {

// Returns the pointer with its own type, so a control can be created, named and assigned in one
// expression. The object name is what findChild and style sheets look for.
template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// The grid is created with the box as its parent, which installs it as the box's layout; GridOf
// fetches it from there.
QGroupBox* Panel(QWidget* parent, const char* caption, const char* name) {
  auto* box = Named(new QGroupBox(caption, parent), name);
  new QGridLayout(box);
  return box;
}

// The cast is unchecked, so this may only be called for a widget whose layout is a QGridLayout,
// such as one made by Panel.
QGridLayout* GridOf(QWidget* w) { return static_cast<QGridLayout*>(w->layout()); }

QCheckBox* Check(QWidget* parent, const char* caption, const char* name, bool ticked = false) {
  auto* c = Named(new QCheckBox(caption, parent), name);
  c->setChecked(ticked);
  return c;
}

// The range has to come before the value: a new QSpinBox runs from 0 to 99 and setValue clamps, so
// the 9999 of SpinEdit4 would otherwise end up as 99.
QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, int value) {
  auto* s = Named(new QSpinBox(parent), name);
  s->setRange(low, high);
  s->setValue(value);
  return s;
}

// The index counts the items from 0 in the order of the list, so reordering a list changes which
// choice an index stands for.
RadioGroup* Radio(QWidget* parent, const char* caption, const QStringList& items, const char* name, int index) {
  auto* r = Named(new RadioGroup(caption, items, parent), name);
  r->SetItemIndex(index);
  return r;
}

// A row of a caption and a control.
void Row(QGridLayout* grid, int row, QWidget* label, QWidget* control) {
  grid->addWidget(label, row, 0);
  grid->addWidget(control, row, 1);
}

// One quantity of the free ASCII format with the names and caption of its two controls, a check
// box and a label for its place.
struct FreeQuantityControls {
  // Index into both FreeAsciiBoxes and FreeAsciiPlaces, so it must differ from entry to entry; a
  // repeated value would overwrite the pointers of the earlier one.
  FreeAsciiQuantity quantity;
  // Object name of the check box, as opposed to the caption the user reads.
  const char* box;
  const char* caption;
  // Object name of the label that shows the place.
  const char* place;
};
// The order here sets only the position on screen, two entries to a grid row. Where the pointers
// are stored follows from the quantity, so entries can be moved without touching other code.
constexpr FreeQuantityControls kFreeControls[] = {
    {kFreeTraceNumber, "TraceNumber", "trace number", "PlaceTraceNumber"},
    {kFreeShotX, "ShotX", "shot x-pos", "PlaceShotX"},
    {kFreeShotY, "ShotY", "shot y-pos", "PlaceShotY"},
    {kFreeShotZ, "ShotZ", "shot z-pos", "PlaceShotZ"},
    {kFreeReceiverX, "RecX", "rec. x-pos", "PlaceRecX"},
    {kFreeReceiverY, "RecY", "rec. y-pos", "PlaceRecY"},
    {kFreeReceiverZ, "RecZ", "rec. z-pos", "PlaceRecZ"},
    {kFreeTravelTime, "traveltimes", "travel times", "PlaceTravelTimes"},
    {kFreeAmplitude, "amplitudes", "amplitudes", "PlaceAmplitudes"},
    {kFreeDepth, "depths", "depths", "Placedepths"},
    {kFreeOriginalFileName, "originalfilenames", "original filenames", "Placeoriginalfilenames"},
    {kFreeProfileDistance, "Profiledirection", "profile distance", "PlaceProfiledirection"},
    {kFreeProfileConstant, "ProfileConstant", "profile constant", "PlaceProfileConstant"},
    {kFreePickCode, "pickcodes", "pick codes", "PlacePickcodes"},
    {kFreeVelocity, "velocities", "velocities", "PlaceVelocities"},
    {kFreeElevation, "elevations", "elevations", "Placeelevations"},
};

// Gives 120 names, north before south in each zone, from utm01n and utm01s to utm60s. Zone numbers
// are padded to two digits, so zone z north stands at index 2 * (z - 1): utm32n at 62.
QStringList ZoneItems() {
  QStringList items;
  for (int zone = 1; zone <= 60; ++zone)
    for (const char* hemisphere : {"n", "s"}) items << QString("utm%1%2").arg(zone, 2, 10, QChar('0')).arg(hemisphere);
  return items;
}

}  // namespace

// Controls get the dialog or one of its panels as parent, so Qt deletes them with the dialog and
// the members are plain pointers without ownership. Start values are set before the signals are
// connected, so building the dialog does not run the handlers through them.
TPickSave::TPickSave(QWidget* parent) : QDialog(parent) {
  setObjectName("PickSave");
  setWindowTitle("save picks");
  auto* top = new QHBoxLayout(this);
  // The formats, their options and the buttons side by side. The options
  // scroll only where the screen is too low for them; the buttons stay in view.
  auto* formats = new QVBoxLayout;
  top->addLayout(formats);
  auto* optionsArea = Named(new QScrollArea(this), "OptionsArea");
  // Lets the host widget grow with the area. Once it is smaller than the host's minimum size,
  // which KeepButtonsInPlace sets, the area scrolls instead of squeezing the options.
  optionsArea->setWidgetResizable(true);
  optionsArea->setFrameShape(QFrame::NoFrame);
  auto* optionsHost = new QWidget;
  auto* options = new QVBoxLayout(optionsHost);
  // The host needs its layout before this call, or it would not become visible in the scroll area.
  // From here on the area owns it.
  optionsArea->setWidget(optionsHost);
  // The stretch of 1 hands spare width to the options; the control panel is added with 0.
  top->addWidget(optionsArea, 1);

  // The item's position is the number that ShowPanelsOfIndex receives, so a format inserted in the
  // middle shifts the numbers of those after it.
  FormatGroup = Radio(this, "FormatGroup",
                      {"Vorlen Win", "ASCII-free format", "ASCII kml file", "ASCII-colums", "ASCII-2D tomography",
                       "ASCII-3D tomography", "GeoTomCG", "ASCII-pick difference", "G+N", "G+N Migration"},
                      "FormatGroup", 0);
  // Shares the column and the caption with FormatGroup, and one of the two is shown at a time. The
  // numbering is its own: the 3D tomography is 0 here but 5 above, and Vorlen Win is 1 instead of
  // 0, hence the separate ShowPanelsOfCrossholeIndex.
  Crosshole_FormatGroup =
      Radio(this, "FormatGroup", {"ASCII-3D tomography", "Vorlen Win"}, "Crosshole_FormatGroup", 0);
  formats->addWidget(FormatGroup);
  formats->addWidget(Crosshole_FormatGroup);
  formats->addStretch(1);

  // VorlenGroupBox
  VorlenGroupBox = Panel(this, "VorlenWin/VorlenDos", "VorlenGroupBox");
  GlobalCodeEdit = Named(new QLineEdit(VorlenGroupBox), "GlobalCodeEdit");
  LayerNumberEdit = Named(new QLineEdit(VorlenGroupBox), "LayerNumberEdit");
  MeanVelocityEdit = Named(new QLineEdit(VorlenGroupBox), "MeanVelocityEdit");
  CheckForShotReceiversPositions =
      Check(VorlenGroupBox, "check source/receivers positions", "CheckForShotReceiversPositions", true);
  SaveOnlyPicksWithActualCode = Check(VorlenGroupBox, "save only picks with actual code", "SaveOnlyPicksWithActualCode");
  OldFormat = Check(VorlenGroupBox, "old format (up to ver. 7.5)", "OldFormat");
  {
    QGridLayout* g = GridOf(VorlenGroupBox);
    Row(g, 0, new QLabel("global code:", VorlenGroupBox), GlobalCodeEdit);
    Row(g, 1, new QLabel("layer number:", VorlenGroupBox), LayerNumberEdit);
    Row(g, 2, new QLabel("mean (layer) velocity:", VorlenGroupBox), MeanVelocityEdit);
    // The last four numbers are row, column, row span and column span; the check boxes run across
    // both the caption and the control column.
    g->addWidget(CheckForShotReceiversPositions, 3, 0, 1, 2);
    g->addWidget(SaveOnlyPicksWithActualCode, 4, 0, 1, 2);
    g->addWidget(OldFormat, 5, 0, 1, 2);
  }
  options->addWidget(VorlenGroupBox);

  // AsciiPanel
  AsciiPanel = Panel(this, "", "AsciiPanel");
  NthPick = Named(new QLabel("n. pick: ", AsciiPanel), "NthPick");
  // The lower limit of 1 means that a step of 0 picks cannot be entered.
  NThPickEdit = Spin(AsciiPanel, "NThPickEdit", 1, 999, 1);
  VelocityLabel = Named(new QLabel("v[m/ns]:", AsciiPanel), "VelocityLabel");
  VelocityEdit = Named(new QLineEdit(AsciiPanel), "VelocityEdit");
  ExportSeveralPickFiles =
      Check(AsciiPanel, "export several exist.picks into 1 ASCII-file", "ExportSeveralPickFiles");
  SeparatorGroupBox = Radio(AsciiPanel, "Separator", {"Tab", "Blank", "Comma"}, "SeparatorGroupBox", 0);
  {
    QGridLayout* g = GridOf(AsciiPanel);
    Row(g, 0, NthPick, NThPickEdit);
    Row(g, 1, VelocityLabel, VelocityEdit);
    g->addWidget(ExportSeveralPickFiles, 2, 0, 1, 2);
    g->addWidget(SeparatorGroupBox, 3, 0, 1, 2);
  }
  options->addWidget(AsciiPanel);

  // The free ASCII layout
  Ascii_FreeFormat_GroupBox = Panel(this, "free ASCII format", "Ascii_FreeFormat_GroupBox");
  {
    QGridLayout* g = GridOf(Ascii_FreeFormat_GroupBox);
    // Counts check boxes, not grid rows; the grid row is half of it.
    int row = 0;
    for (const FreeQuantityControls& c : kFreeControls) {
      QCheckBox* box = Check(Ascii_FreeFormat_GroupBox, c.caption, c.box);
      // Starts at 0 and hidden, as no quantity has been chosen yet.
      auto* place = Named(new QLabel("0", Ascii_FreeFormat_GroupBox), c.place);
      place->setToolTip("place");
      place->setVisible(false);
      FreeAsciiBoxes[size_t(c.quantity)] = box;
      FreeAsciiPlaces[size_t(c.quantity)] = place;
      // Each box takes two columns, itself and its place label. The sixth entry, with row = 5,
      // lands in grid row 2 with the box in column 2 and the label in column 3.
      g->addWidget(box, row / 2, (row % 2) * 2);
      g->addWidget(place, row / 2, (row % 2) * 2 + 1);
      // All quantity boxes run the same method without telling it which box was clicked, so it has
      // to find that out from the state of the boxes.
      connect(box, &QCheckBox::clicked, this, [this] { TraceNumberClick(); });
      ++row;
    }
    UsePickVelocities = Check(Ascii_FreeFormat_GroupBox, "use pick velocities", "UsePickVelocities");
    UseTraceHeaderElevations =
        Check(Ascii_FreeFormat_GroupBox, "apply ind. pick elevations", "UseTraceHeaderElevations", true);
    ElevationReferenceLabel = Named(new QLabel("overall ref.level", Ascii_FreeFormat_GroupBox), "ElevationReferenceLabel");
    ElevationReferenceEdit = Named(new QLineEdit("0", Ascii_FreeFormat_GroupBox), "ElevationReferenceEdit");
    ResetFreeAsciiFormat = Named(new QPushButton("reset", Ascii_FreeFormat_GroupBox), "ResetFreeAsciiFormat");
    GetAsciiFreeParameters = Named(new QPushButton("load", Ascii_FreeFormat_GroupBox), "GetAsciiFreeParameters");
    SaveAsciiFreeParameters = Named(new QPushButton("save", Ascii_FreeFormat_GroupBox), "SaveAsciiFreeParameters");
    SaveAsciiFreeParameters->setToolTip("save actual free_Ascii settings");
    // The first grid row below the boxes, rounded up so that an odd last box keeps its row: 16
    // boxes give 8, 17 would give 9.
    const int r = (row + 1) / 2;
    g->addWidget(UsePickVelocities, r, 0, 1, 2);
    g->addWidget(UseTraceHeaderElevations, r, 2, 1, 2);
    g->addWidget(ElevationReferenceLabel, r + 1, 0);
    g->addWidget(ElevationReferenceEdit, r + 1, 1);
    g->addWidget(ResetFreeAsciiFormat, r + 2, 0);
    g->addWidget(GetAsciiFreeParameters, r + 2, 1);
    g->addWidget(SaveAsciiFreeParameters, r + 2, 2);
    // This box is no quantity of its own, yet a click on it runs the same update as the quantity
    // boxes.
    connect(UseTraceHeaderElevations, &QCheckBox::clicked, this, [this] { TraceNumberClick(); });
    connect(ResetFreeAsciiFormat, &QPushButton::clicked, this, [this] { ResetFreeAsciiFormatClick(); });
    connect(GetAsciiFreeParameters, &QPushButton::clicked, this, [this] { GetAsciiFreeParametersClick(); });
    connect(SaveAsciiFreeParameters, &QPushButton::clicked, this, [this] { SaveAsciiFreeParametersClick(); });
  }
  options->addWidget(Ascii_FreeFormat_GroupBox);

  // ColumsGroupBox
  ColumsGroupBox = Panel(this, "", "ColumsGroupBox");
  CheckDepths = Check(ColumsGroupBox, "depths", "CheckDepths");
  CheckAmplitudes = Check(ColumsGroupBox, "amplitudes", "CheckAmplitudes");
  CheckXYZReccoordinates = Check(ColumsGroupBox, "xyz-rec.coordinates", "CheckXYZReccoordinates");
  CheckXYZShotReccoordinates = Check(ColumsGroupBox, "xyz-shot/rec.coord.", "CheckXYZShotReccoordinates");
  CheckTimes = Check(ColumsGroupBox, "acquisition times", "CheckTimes");
  CheckPickCodes = Check(ColumsGroupBox, "pick codes", "CheckPickCodes");
  CheckDataFileName = Check(ColumsGroupBox, "original datafilename", "CheckDataFileName");
  ExchangeDirAndConst = Check(ColumsGroupBox, "profileconst. - > 1.column", "ExchangeDirAndConst");
  CheckAngles = Check(ColumsGroupBox, "angles", "CheckAngles");
  CheckTraceNumber = Check(ColumsGroupBox, "trace number", "CheckTraceNumber");
  UsePickVelocitiesAsciiColums = Check(ColumsGroupBox, "use pick velocities", "UsePickVelocitiesAsciiColums");
  AddMeridianStripes = Check(ColumsGroupBox, "add meridian stripe", "AddMeridianStripes");
  AddMeridianStripesValue = Spin(ColumsGroupBox, "AddMeridianStripesValue", 1, 119, 3);
  {
    QGridLayout* g = GridOf(ColumsGroupBox);
    // The order gives the position, two boxes to a row. AddMeridianStripes is last and so sits in
    // row 5, column 1, right above its spin box in row 6.
    const QWidget* boxes[] = {CheckDepths,      CheckAmplitudes,   CheckXYZReccoordinates, CheckXYZShotReccoordinates,
                              CheckTimes,       CheckPickCodes,    CheckDataFileName,      ExchangeDirAndConst,
                              CheckAngles,      CheckTraceNumber,  UsePickVelocitiesAsciiColums, AddMeridianStripes};
    // The 12 must match the length of the array. The cast only removes the const that the array
    // type adds; addWidget needs a plain pointer.
    for (int i = 0; i < 12; ++i) g->addWidget(const_cast<QWidget*>(boxes[i]), i / 2, i % 2);
    g->addWidget(AddMeridianStripesValue, 6, 1);
  }
  options->addWidget(ColumsGroupBox);

  // TomographyGroupBox
  TomographyGroupBox = Panel(this, "", "TomographyGroupBox");
  TomographyGroup = Radio(TomographyGroupBox, "", {"traveltimes", "amplitudes"}, "TomographyGroup", 0);
  // A second box for the same choice as ExportSeveralPickFiles, as the tomography formats have
  // their own panel; a click on either runs the same handler.
  ExportSeveralPickFiles1 =
      Check(TomographyGroupBox, "export several existing picks into 1 ASCII-file", "ExportSeveralPickFiles1");
  TomoUseYAsZCoord = Check(TomographyGroupBox, "store y on z-coord", "TomoUseYAsZCoord");
  GridOf(TomographyGroupBox)->addWidget(TomographyGroup, 0, 0);
  GridOf(TomographyGroupBox)->addWidget(ExportSeveralPickFiles1, 1, 0);
  GridOf(TomographyGroupBox)->addWidget(TomoUseYAsZCoord, 2, 0);
  options->addWidget(TomographyGroupBox);

  // KMLGroupBox
  KMLGroupBox = Panel(this, "", "KMLGroupBox");
  KMLLatitudeCoordinate = Radio(KMLGroupBox, "latitude", {"x-coord", "y-coord"}, "KMLLatitudeCoordinate", 0);
  KMLUtmToDegreeConversion = Check(KMLGroupBox, "UtmToDegree", "KMLUtmToDegreeConversion");
  KMLUtmToDegreeZoneCombo = Named(new QComboBox(KMLGroupBox), "KMLUtmToDegreeZoneCombo");
  KMLUtmToDegreeZoneCombo->setEditable(true);
  KMLUtmToDegreeZoneCombo->addItems(ZoneItems());
  // Adding items to an empty combo box selects the first one, which would preset utm01n. Clearing
  // the selection also empties the edit field, so the prompt text must be set after it.
  KMLUtmToDegreeZoneCombo->setCurrentIndex(-1);
  // Until the user picks or types a zone, the current text is this prompt and not one of the
  // list's names.
  KMLUtmToDegreeZoneCombo->setEditText("zone");
  KLMIconSize = Spin(KMLGroupBox, "KLMIconSize", 1, 10, 5);
  // A text field, unlike the spin box for the same purpose in AsciiPanel, so the control itself
  // enforces neither a number nor a range.
  KMLNthPick = Named(new QLineEdit("1", KMLGroupBox), "KMLNthPick");
  KMLMinMaxMedValue = Check(KMLGroupBox, "min./max values", "KMLMinMaxMedValue");
  // The inner boxes are local variables without an object name; code elsewhere reaches their
  // controls through the members, not through the box.
  auto* waypoints = new QGroupBox("show distancies", KMLGroupBox);
  auto* wg = new QGridLayout(waypoints);
  KMLCoordinateWaypoints = Radio(waypoints, "", {"no", "distancies", "traceno's"}, "KMLCoordinateWaypoints", 0);
  KMLCoordinateWaypointsStyle = Radio(waypoints, "style", {"pushbins", "only value"}, "KMLCoordinateWaypointsStyle", 0);
  KMLViewPicksWithCoordinates = Check(waypoints, "view picks", "KMLViewPicksWithCoordinates", true);
  KMLNthKMLPickLabel = Named(new QLabel("n. KML pick: ", waypoints), "KMLNthKMLPickLabel");
  KMLNthKMLPickEdit = Spin(waypoints, "KMLNthKMLPickEdit", 1, 1000, 1);
  KMLWaypointsDecimalPlaces = Spin(waypoints, "KMLWaypointsDecimalPlaces", 0, 10, 0);
  // The choice on the left spans rows 0 to 2; beside it the style takes rows 0 and 1 and the check
  // box row 2, so both sides end level.
  wg->addWidget(KMLCoordinateWaypoints, 0, 0, 3, 1);
  wg->addWidget(KMLCoordinateWaypointsStyle, 0, 1, 2, 2);
  wg->addWidget(KMLViewPicksWithCoordinates, 2, 1, 1, 2);
  wg->addWidget(KMLNthKMLPickLabel, 3, 0);
  wg->addWidget(KMLNthKMLPickEdit, 3, 1);
  wg->addWidget(new QLabel("decimal places", waypoints), 4, 0);
  wg->addWidget(KMLWaypointsDecimalPlaces, 4, 1);
  auto* depthOutput = new QGroupBox("depth output", KMLGroupBox);
  auto* dg = new QGridLayout(depthOutput);
  // Starts on the second item, depths, while the other radio groups of this dialog start on their
  // first.
  KMLDepths = Radio(depthOutput, "", {"times", "depths", "elevations"}, "KMLDepths", 1);
  KLMVelocityLabel = Named(new QLabel("v[m/ns]:", depthOutput), "KLMVelocityLabel");
  KMLVelocity = Named(new QLineEdit(depthOutput), "KMLVelocity");
  UsePickVelocitiesAsciiKml = Check(depthOutput, "use pick velocities", "UsePickVelocitiesAsciiKml");
  KMLElevationReferenceLabel = Named(new QLabel("overall ref.level", depthOutput), "KMLElevationReferenceLabel");
  KMLElevationReferenceEdit = Named(new QLineEdit("0", depthOutput), "KMLElevationReferenceEdit");
  KMLUseTraceHeaderElevations =
      Check(depthOutput, "apply individual pick elevations", "KMLUseTraceHeaderElevations", true);
  dg->addWidget(KMLDepths, 0, 0, 3, 1);
  dg->addWidget(KLMVelocityLabel, 0, 1);
  dg->addWidget(KMLVelocity, 0, 2);
  dg->addWidget(UsePickVelocitiesAsciiKml, 1, 1, 1, 2);
  dg->addWidget(KMLElevationReferenceLabel, 2, 1);
  dg->addWidget(KMLElevationReferenceEdit, 2, 2);
  dg->addWidget(KMLUseTraceHeaderElevations, 3, 1, 1, 2);
  {
    QGridLayout* g = GridOf(KMLGroupBox);
    g->addWidget(KMLLatitudeCoordinate, 0, 0, 2, 1);
    g->addWidget(KMLUtmToDegreeConversion, 0, 1);
    g->addWidget(KMLUtmToDegreeZoneCombo, 1, 1);
    g->addWidget(new QLabel("icon size", KMLGroupBox), 2, 0);
    g->addWidget(KLMIconSize, 2, 1);
    g->addWidget(new QLabel("n. pick: ", KMLGroupBox), 3, 0);
    g->addWidget(KMLNthPick, 3, 1);
    g->addWidget(KMLMinMaxMedValue, 4, 0, 1, 2);
    g->addWidget(waypoints, 5, 0, 1, 2);
    g->addWidget(depthOutput, 6, 0, 1, 2);
  }
  options->addWidget(KMLGroupBox);

  // GNGroupBox
  GNGroupBox = Panel(this, "GNGroupBox", "GNGroupBox");
  GN1ONREdit = Named(new QLineEdit(GNGroupBox), "GN1ONREdit");
  GN1VelocityEdit = Named(new QLineEdit(GNGroupBox), "GN1VelocityEdit");
  GN1RichtungEdit = Named(new QLineEdit(GNGroupBox), "GN1RichtungEdit");
  AmplitudeClassEdit = Named(new QLineEdit(GNGroupBox), "AmplitudeClassEdit");
  ReferenceAmpEdit = Named(new QLineEdit(GNGroupBox), "ReferenceAmpEdit");
  LuftTriggerung = Check(GNGroupBox, "Lufttriggerung", "LuftTriggerung");
  {
    QGridLayout* g = GridOf(GNGroupBox);
    Row(g, 0, new QLabel("ONR:", GNGroupBox), GN1ONREdit);
    Row(g, 1, new QLabel("v[m/ns]:", GNGroupBox), GN1VelocityEdit);
    Row(g, 2, new QLabel("Richt.,Pos.", GNGroupBox), GN1RichtungEdit);
    Row(g, 3, new QLabel("Amplitudenklasse", GNGroupBox), AmplitudeClassEdit);
    Row(g, 4, new QLabel("Referenzampliude", GNGroupBox), ReferenceAmpEdit);
    g->addWidget(LuftTriggerung, 5, 0, 1, 2);
  }
  options->addWidget(GNGroupBox);

  // GNMigGroupBox
  GNMigGroupBox = Panel(this, "GNMigrationGroupBox", "GNMigGroupBox");
  GN2VelocityEdit = Named(new QLineEdit(GNMigGroupBox), "GN2VelocityEdit");
  // The table has one row more than there are direction classes. Both headers are hidden, so any
  // titles have to be written into the cells.
  GN2AngleStringGrid = Named(new QTableWidget(kGNDirectionClasses + 1, 2, GNMigGroupBox), "GN2AngleStringGrid");
  GN2AngleStringGrid->horizontalHeader()->hide();
  GN2AngleStringGrid->verticalHeader()->hide();
  GN2AngleStringGrid->setMinimumHeight(160);
  GN2LoadAngles = Named(new QPushButton("load", GNMigGroupBox), "GN2LoadAngles");
  GN2SaveAngles = Named(new QPushButton("save", GNMigGroupBox), "GN2SaveAngles");
  GN2ResetAngles = Named(new QPushButton("reset", GNMigGroupBox), "GN2ResetAngles");
  GN2ActualizeAngleColors = Named(new QPushButton("mark", GNMigGroupBox), "GN2ActualizeAngleColors");
  // The names of the spin boxes say nothing; their captions come with the layout below: 1 is the
  // resolution, 3 and 4 the lowest and highest code, 5 the extrapolation, 2 and 8 belong to the
  // first stop criterion and 6 to the second.
  SpinEdit1 = Spin(GNMigGroupBox, "SpinEdit1", 1, 10, 1);
  SpinEdit2 = Spin(GNMigGroupBox, "SpinEdit2", 0, 500, 2);
  SpinEdit3 = Spin(GNMigGroupBox, "SpinEdit3", 0, 10000, 0);
  // Starts at its upper limit, which together with the 0 of SpinEdit3 leaves the code range fully
  // open at first.
  SpinEdit4 = Spin(GNMigGroupBox, "SpinEdit4", 0, 9999, 9999);
  SpinEdit5 = Spin(GNMigGroupBox, "SpinEdit5", -1000000000, 1000000000, 0);
  SpinEdit6 = Spin(GNMigGroupBox, "SpinEdit6", 1, 1000, 3);
  SpinEdit8 = Spin(GNMigGroupBox, "SpinEdit8", 1, 100, 1);
  CheckBox1 = Check(GNMigGroupBox, "", "CheckBox1");
  GNAllcode = Check(GNMigGroupBox, "all codes", "GNAllcode");
  GNSwitchAngles = Check(GNMigGroupBox, "switch angles", "GNSwitchAngles");
  GNUseRotationAroundZ = Check(GNMigGroupBox, "use z-rotation", "GNUseRotationAroundZ", true);
  GNProjection = Check(GNMigGroupBox, "projection", "GNProjection");
  GN3DView = Check(GNMigGroupBox, "3DView", "GN3DView");
  {
    QGridLayout* g = GridOf(GNMigGroupBox);
    Row(g, 0, new QLabel("v[m/ns]:", GNMigGroupBox), GN2VelocityEdit);
    // Covers rows 1 to 6 in the two left columns, with the four buttons beside it in column 2. The
    // row counter below therefore starts at 7, and a taller span would need a later start.
    g->addWidget(GN2AngleStringGrid, 1, 0, 6, 2);
    g->addWidget(GN2LoadAngles, 1, 2);
    g->addWidget(GN2SaveAngles, 2, 2);
    g->addWidget(GN2ResetAngles, 3, 2);
    g->addWidget(GN2ActualizeAngleColors, 4, 2);
    int row = 7;
    // The four pairs all have the same type, a character pointer and a QSpinBox pointer, which the
    // braced list requires.
    for (auto [caption, spin] : {std::pair{"resolution", SpinEdit1}, std::pair{"min.code", SpinEdit3},
                                 std::pair{"max.code", SpinEdit4}, std::pair{"extrapol.:", SpinEdit5}})
      Row(g, row++, new QLabel(caption, GNMigGroupBox), spin);
    g->addWidget(new QLabel("stop.crit.1", GNMigGroupBox), row, 0);
    g->addWidget(SpinEdit2, row, 1);
    // The row is advanced in the last call of each line of controls, so these calls cannot be
    // reordered without moving the increment too.
    g->addWidget(SpinEdit8, row++, 2);
    g->addWidget(new QLabel("stop.crit.2", GNMigGroupBox), row, 0);
    g->addWidget(SpinEdit6, row, 1);
    g->addWidget(CheckBox1, row++, 2);
    g->addWidget(GNAllcode, row, 0);
    g->addWidget(GNSwitchAngles, row++, 1);
    g->addWidget(GNUseRotationAroundZ, row, 0);
    g->addWidget(GNProjection, row++, 1);
    g->addWidget(GN3DView, row, 0);
  }
  options->addWidget(GNMigGroupBox);
  // Takes up the height left over when a format shows few options, so that the visible panels stay
  // together at the top.
  options->addStretch(1);

  // ControlPanel
  ControlPanel = Panel(this, "", "ControlPanel");
  FileNameLabel = Named(new QLabel("filename: ", ControlPanel), "FileNameLabel");
  FileNameEdit = Named(new QLineEdit(ControlPanel), "FileNameEdit");
  AutomaticName = Check(ControlPanel, "automatic name", "AutomaticName");
  BackupFile = Check(ControlPanel, "backup file", "BackupFile");
  AutoSaveCheck = Check(ControlPanel, "automatic save", "AutoSaveCheck");
  // A frame of its own lets the two automatic formats be shown and hidden in one step; it starts
  // hidden, like the unticked box above it.
  AutoSavePanel = Named(new QFrame(ControlPanel), "AutoSavePanel");
  auto* autoLayout = new QVBoxLayout(AutoSavePanel);
  AutoSaveVorlenWin = Check(AutoSavePanel, "Vorlen Win", "AutoSaveVorlenWin");
  AutoSaveAsciiColumns = Check(AutoSavePanel, "ASCII-columns", "AutoSaveAsciiColumns");
  autoLayout->addWidget(AutoSaveVorlenWin);
  autoLayout->addWidget(AutoSaveAsciiColumns);
  AutoSavePanel->setVisible(false);
  // The stored setting decides the start state. Setting it here does not run
  // CloseAfterSavingClick, which is connected later and answers only to clicks.
  CloseAfterSaving = Check(ControlPanel, "close after save", "CloseAfterSaving", WindowSettings.PickSaveClose == 1);
  ViewGraph = Check(ControlPanel, "view graph", "ViewGraph");
  GNMigOutputPath = Named(new QLabel("outputpath", ControlPanel), "GNMigOutputPath");
  SetOutputPath = Named(new QPushButton("path", ControlPanel), "SetOutputPath");
  SaveButton = Named(new QPushButton("save", ControlPanel), "SaveButton");
  CancelButton = Named(new QPushButton("cancel/close", ControlPanel), "CancelButton");
  {
    QGridLayout* g = GridOf(ControlPanel);
    int row = 0;
    g->addWidget(FileNameLabel, row++, 0, 1, 2);
    g->addWidget(FileNameEdit, row++, 0, 1, 2);
    // The casts bring the different control types to one pointer type, without which the braced
    // list has no common element type.
    for (QWidget* w : {static_cast<QWidget*>(AutomaticName), static_cast<QWidget*>(BackupFile),
                       static_cast<QWidget*>(AutoSaveCheck), static_cast<QWidget*>(AutoSavePanel),
                       static_cast<QWidget*>(CloseAfterSaving), static_cast<QWidget*>(ViewGraph)})
      g->addWidget(w, row++, 0, 1, 2);
    g->addWidget(SaveButton, row, 0);
    g->addWidget(CancelButton, row++, 1);
    // Below the buttons, so that a long folder name moves neither of them.
    GNMigOutputPath->setWordWrap(true);
    g->addWidget(GNMigOutputPath, row++, 0, 1, 2);
    g->addWidget(SetOutputPath, row++, 0);
    // row now points at the empty row after the last control; it takes any spare height, so the
    // rows above keep their spacing.
    g->setRowStretch(row, 1);
  }
  // Aligned to the top, the panel keeps its own height instead of being stretched to that of the
  // options.
  top->addWidget(ControlPanel, 0, Qt::AlignTop);

  // The list and its close button are children of the dialog but join no layout here, so no layout
  // gives them a position or size.
  ListBox1 = Named(new QListWidget(this), "ListBox1");
  ExitListBox1 = Named(new QPushButton("close", this), "ExitListBox1");
  ListBox1->setVisible(false);
  ExitListBox1->setVisible(false);

  // clicked reports user actions only and is not emitted when code checks a button. Code that
  // changes the format itself must therefore also call the handler or show the panels.
  for (int i = 0; i < FormatGroup->ItemCount(); ++i)
    connect(FormatGroup->Item(i), &QRadioButton::clicked, this, [this] { FormatGroupClick(); });
  for (int i = 0; i < Crosshole_FormatGroup->ItemCount(); ++i)
    connect(Crosshole_FormatGroup->Item(i), &QRadioButton::clicked, this, [this] { Crosshole_FormatGroupClick(); });
  for (int i = 0; i < KMLCoordinateWaypoints->ItemCount(); ++i)
    connect(KMLCoordinateWaypoints->Item(i), &QRadioButton::clicked, this, [this] { KMLCoordinateWaypointsClick(); });
  for (int i = 0; i < KMLDepths->ItemCount(); ++i)
    connect(KMLDepths->Item(i), &QRadioButton::clicked, this, [this] { KMLDepthsClick(); });
  connect(KMLUseTraceHeaderElevations, &QCheckBox::clicked, this, [this] { KMLDepthsClick(); });
  // Unlike clicked, toggled also fires when code changes the box, so the shared state follows both
  // ways of changing it. The lambda needs nothing from the dialog, which only serves to end the
  // connection when it is destroyed.
  connect(OldFormat, &QCheckBox::toggled, this, [](bool ticked) { PickSaveDialog.OldFormat = ticked; });
  // textChanged also fires for setText, so names set by code pass through here as well. The shared
  // copy is updated first, so FileNameEditChange already finds the new name in it.
  connect(FileNameEdit, &QLineEdit::textChanged, this, [this] {
    PickSaveDialog.FileNameEdit = FileNameEdit->text().toStdString();
    FileNameEditChange();
  });
  connect(AutomaticName, &QCheckBox::clicked, this, [this] { AutomaticNameClick(); });
  connect(SetOutputPath, &QPushButton::clicked, this, [this] { SetOutputPathClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  connect(ExitListBox1, &QPushButton::clicked, this, [this] { ExitListBox1Click(); });
  connect(AutoSaveCheck, &QCheckBox::clicked, this, [this] { AutoSaveCheckClick(); });
  connect(CloseAfterSaving, &QCheckBox::clicked, this, [this] { CloseAfterSavingClick(); });
  // Both export boxes call one method without an argument, so it has to read from the controls
  // which of them applies.
  connect(ExportSeveralPickFiles, &QCheckBox::clicked, this, [this] { ExportSeveralPickFilesClick(); });
  connect(ExportSeveralPickFiles1, &QCheckBox::clicked, this, [this] { ExportSeveralPickFilesClick(); });
  connect(CheckXYZShotReccoordinates, &QCheckBox::clicked, this, [this] { CheckXYZShotReccoordinatesClick(); });
  connect(CheckXYZReccoordinates, &QCheckBox::clicked, this, [this] { CheckXYZReccoordinatesClick(); });
  connect(CheckTimes, &QCheckBox::clicked, this, [this] { CheckTimesClick(); });
  connect(GN2SaveAngles, &QPushButton::clicked, this, [this] { GN2SaveAnglesClick(); });
  connect(GN2LoadAngles, &QPushButton::clicked, this, [this] { GN2LoadAnglesClick(); });
  connect(GN2ResetAngles, &QPushButton::clicked, this, [this] { GN2ResetAnglesClick(); });
  connect(GN2ActualizeAngleColors, &QPushButton::clicked, this, [this] { GN2ActualizeAngleColorsClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(false); });

  // Creation: the GN values start anew with the dialog.
  PickExport.GNAmplitudeClassCount = 9;
  // PickExport is shared state and not part of the dialog: creating a dialog discards the GN
  // values that were set there before.
  PickExport.GNReferenceAmplitude = 2048;
  PickExport.GNMigrationClassCode = 0;
  PickExport.GNDirectionAngles.fill(0);
  FillAngleGrid();
  // Comes after all panels have been added to their layouts, as it measures them, and before the
  // dialog is first shown, as it also sets the window size.
  KeepButtonsInPlace(optionsArea);
  // The measuring leaves the panels of the last crosshole format showing, so they are hidden again
  // before those of the first format appear.
  HideOptionPanels();
  ShowPanelsOfIndex(0);
}

// Shows each format of both groups in turn and collects the largest width and height their panels
// ask for. It changes which panels are visible and does not restore them; the caller has to choose
// a format afterwards.
void TPickSave::KeepButtonsInPlace(QScrollArea* OptionsArea) {
  // Save and cancel stay where they are whichever format is chosen: the rows
  // above them shown for some formats only keep their room, and the options
  // have the room the largest format needs.
  for (QWidget* w : {static_cast<QWidget*>(BackupFile), static_cast<QWidget*>(ViewGraph)}) {
    // sizePolicy returns a copy, so the change takes effect only when it is set again.
    QSizePolicy keep = w->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    w->setSizePolicy(keep);
  }
  // As wide as its widest caption, so that the buttons keep their column.
  const QString fileName = FileNameLabel->text();
  // The long caption is there only while the width is measured, then the real one returns. The
  // width is fixed afterwards, so a longer caption introduced later has to be put here too.
  FileNameLabel->setText("filename: - file already exists");
  ControlPanel->setFixedWidth(ControlPanel->sizeHint().width());
  FileNameLabel->setText(fileName);

  QWidget* host = OptionsArea->widget();
  // isHidden tells whether the control itself was hidden. isVisible would be false for every
  // control here, since the dialog is not on screen yet.
  const bool viewGraph = !ViewGraph->isHidden();
  // A new QSize is -1 by -1, so the first measurement always replaces it.
  QSize largest;
  const auto measure = [&] {
    // Drops the size cached for the previous format, which sizeHint could otherwise return again.
    host->layout()->invalidate();
    // Width and height grow separately: hints of 300 x 200 and 250 x 400 give 300 x 400, which may
    // be larger than any one format needs.
    largest = largest.expandedTo(host->layout()->sizeHint());
  };
  for (int i = 0; i < FormatGroup->ItemCount(); ++i) {
    HideOptionPanels();
    ShowPanelsOfIndex(i);
    measure();
  }
  // The crosshole formats are measured with their own group showing, as they are used.
  FormatGroup->setVisible(false);
  Crosshole_FormatGroup->setVisible(true);
  for (int i = 0; i < Crosshole_FormatGroup->ItemCount(); ++i) {
    HideOptionPanels();
    ShowPanelsOfCrossholeIndex(i);
    measure();
  }
  // Ends with the normal group in view, whichever was shown before; a crosshole dialog has to be
  // switched over after construction.
  FormatGroup->setVisible(true);
  Crosshole_FormatGroup->setVisible(false);
  // Puts back the state read before the loops, whatever showing the panels did to it.
  ViewGraph->setVisible(viewGraph);

  host->setMinimumSize(largest);
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // Room for a vertical scroll bar beside the widest panel; without it the bar would take width
  // from the options and force a horizontal one as well.
  OptionsArea->setMinimumWidth(largest.width() + bar);
  const QMargins m = layout()->contentsMargins();
  // One group is shown at a time, so the column needs the larger of the two, not their sum.
  const QSize formats = FormatGroup->sizeHint().expandedTo(Crosshole_FormatGroup->sizeHint());
  // Three columns have two gaps. With 200 for the formats, 416 for the options, 250 for the panel,
  // a spacing of 6 and margins of 9 the width is 200 + 416 + 12 + 250 + 18 = 896. The height is
  // that of the tallest column plus the margins.
  const QSize want(formats.width() + OptionsArea->minimumWidth() + 2 * layout()->spacing() + ControlPanel->width() +
                       m.left() + m.right(),
                   std::max({largest.height(), ControlPanel->sizeHint().height(), formats.height()}) + m.top() +
                       m.bottom());
  // On a low screen the window gets less than it wants, and the options column then scrolls.
  resize(want.boundedTo(LargestWindowSize()));
}
