/*
 * Lets the user edit the trace header coordinates of a profile in a table and run tools on them.
 * grid_ holds the values and model_ shows them: tools that work in memory change grid_, mark it as
 * unsaved and reset the model, while tools that work on the data file are followed by Reload,
 * which reads the result back. The global TraceHeaderTable carries the caller code, the unsaved
 * mark, the anchors of an interpolation and the column chosen for single-column work. An opener
 * sets the caller, then runs ShowFor, then FormShow. Closing runs through reject, which asks about
 * unsaved changes and shuts the auxiliary views.
 */
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "geometry/TraceHeaderTabellaWindow.h"
#include "core/BoreholeFiles.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/GeometryTables.h"
#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "core/TopographyFiles.h"
#include "core/WholeProfile.h"
#include "geometry/CoordinateOperations.h"
#include "geometry/HeaderEditorServices.h"
#include "geometry/HeaderWindowControls.h"
#include "geometry/TraceHeaderTableModel.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/Text1252.h"
#include "platform/WindowFit.h"
#include "state/DisplayTraceState.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

using namespace header_windows;

// The table that code elsewhere reaches through TraceHeaderTabellaForm(). It does not own the
// window: a modeless table belongs to its Qt parent, and a modal one lives on the stack of
// ShowTraceHeaderTable and is entered here only while it runs.
TTraceHeaderTabellaForm* openTable = nullptr;

// An empty result stands for a cancelled dialog as well as for an accepted one without a file, so
// callers need a single test.
std::string ChooseOpen(const std::string& Folder, const std::string& Filter, const std::string& Title = {}) {
  FileDialogRequest r;
  r.InitialFolder = Folder;
  r.Filter = Filter;
  r.Title = Title;
  const FileDialogResult result = ChooseFileToOpen(r);
  return result.Accepted && !result.Files.empty() ? result.Files.front() : std::string();
}

// Gives 120 names, north before south for each zone. Zone 7 is padded to two digits and yields
// "utm07n" and "utm07s".
QStringList UtmZoneNames() {
  QStringList zones;
  for (int z = 1; z <= 60; ++z) {
    const QString n = QStringLiteral("utm%1").arg(z, 2, 10, QLatin1Char('0'));
    zones << n + "n" << n + "s";
  }
  return zones;
}

}  // namespace

// Null while no table is open, so a caller has to test the result.
TTraceHeaderTabellaForm* TraceHeaderTabellaForm() { return openTable; }

// Creates and connects the controls but loads no data; that is left to FormShow. The widgets are
// held by plain pointers and deleted by their Qt parents.
TTraceHeaderTabellaForm::TTraceHeaderTabellaForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TraceHeaderTabellaForm");
  setWindowTitle("edit trace header coordinates");
  auto* layout = new QHBoxLayout(this);
  StringGrid1 = new QTableView(this);
  StringGrid1->setObjectName("StringGrid1");
  model_ = new TraceHeaderTableModel(grid_, this);
  // setModel creates the selection model to which the currentChanged handler below is connected.
  // Setting another model later would replace it, and that connection would have to be made again.
  StringGrid1->setModel(model_);
  StringGrid1->verticalHeader()->hide();
  StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid1->verticalHeader()->setDefaultSectionSize(20);
  StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(StringGrid1, 1);

  ControlPanel = new QGroupBox(this);
  ControlPanel->setObjectName("ControlPanel");
  // Two columns of tools beside the table, so that neither scrolls.
  auto* panelColumns = new QHBoxLayout(ControlPanel);
  auto* panel = new QVBoxLayout;
  auto* tools = new QVBoxLayout;
  panelColumns->addLayout(panel);
  panelColumns->addLayout(tools);
  layout->addWidget(ControlPanel);

  auto* files = new QGridLayout;
  panel->addLayout(files);
  SaveChanges = Button("SaveChanges", "save changes", ControlPanel);
  ReloadFromFile = Button("ReloadFromFile", "reload from file", ControlPanel);
  CloseButton = Button("CloseButton", "close", ControlPanel);
  SaveOnAsciiFile = Button("SaveOnAsciiFile", "save on AsciiFile", ControlPanel);
  LoadFromAsciiFile = Button("LoadFromAsciiFile", "load from AsciiFile", ControlPanel);
  Interpolate = Button("Interpolate", "interpolate", ControlPanel, true);
  InterpolateAllCoordinates = Check("InterpolateAllCoordinates", "interpolate all", ControlPanel);
  files->addWidget(SaveChanges, 0, 0);
  files->addWidget(ReloadFromFile, 0, 1);
  files->addWidget(CloseButton, 0, 2);
  files->addWidget(SaveOnAsciiFile, 1, 0);
  files->addWidget(LoadFromAsciiFile, 1, 1);
  files->addWidget(Interpolate, 2, 0);
  files->addWidget(InterpolateAllCoordinates, 2, 1);

  FileHeaderCoordinates = new QGroupBox("fileheader coordinates", ControlPanel);
  FileHeaderCoordinates->setObjectName("FileHeaderCoordinates");
  auto* fh = new QGridLayout(FileHeaderCoordinates);
  ShotPosEdit = Edit("ShotPosEdit", FileHeaderCoordinates);
  ShotOffsEdit = Edit("ShotOffsEdit", FileHeaderCoordinates);
  RecStartEdit = Edit("RecStartEdit", FileHeaderCoordinates);
  RecEndEdit = Edit("RecEndEdit", FileHeaderCoordinates);
  RecOffsetEdit = Edit("RecOffsetEdit", FileHeaderCoordinates);
  const std::pair<const char*, QLineEdit*> edits[] = {{"shot-pos.", ShotPosEdit},
                                                       {"shot-offset", ShotOffsEdit},
                                                       {"rec.start", RecStartEdit},
                                                       {"rec.end", RecEndEdit},
                                                       {"rec.offset", RecOffsetEdit}};
  int row = 0;
  for (const auto& [caption, edit] : edits) {
    fh->addWidget(new QLabel(caption, FileHeaderCoordinates), row, 0);
    fh->addWidget(edit, row++, 1);
    // textChanged also fires when code sets the text. fillingEdits_ tells such fills from typing,
    // so only the user's changes set HeaderEditsChanged.
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (!fillingEdits_) TraceHeaderTable.HeaderEditsChanged = true;
    });
  }
  DataType = new QLabel(FileHeaderCoordinates);
  DataType->setObjectName("DataType");
  NonEquidistantSpread = Check("NonEquidistantSpread", "non equidistant spread", FileHeaderCoordinates);
  NonEquidistantSpread->setToolTip(
      "if activated  the receivers may have non equidistant intervals which may be entered within the table within "
      "an additional column");
  UpdateOnlyShotCoordinates = Check("UpdateOnlyShotCoordinates", "update only shot coord.", FileHeaderCoordinates);
  // The loop above used rows 0 to 4 for the five edits, so row is 5 here and the label and the two
  // boxes take rows 5 to 7.
  fh->addWidget(DataType, row++, 0, 1, 2);
  fh->addWidget(NonEquidistantSpread, row++, 0, 1, 2);
  fh->addWidget(UpdateOnlyShotCoordinates, row++, 0, 1, 2);
  panel->addWidget(FileHeaderCoordinates);
  ActualizeFromFileheader = Button("ActualizeFromFileheader", "update from fileheader", ControlPanel);
  ActualizeFileHeader = Button("ActualizeFileHeader", "update fileheader", ControlPanel);
  panel->addWidget(ActualizeFromFileheader);
  panel->addWidget(ActualizeFileHeader);

  CrossholeGroup = new QGroupBox(ControlPanel);
  CrossholeGroup->setObjectName("CrossholeGroup");
  auto* ch = new QGridLayout(CrossholeGroup);
  StartTimeEdit = Edit("StartTimeEdit", CrossholeGroup);
  NominalFrequencyEdit = Edit("NominalFrequencyEdit", CrossholeGroup);
  TimeIncrementEdit = Edit("TimeIncrementEdit", CrossholeGroup);
  TraceIncEdit = Edit("TraceIncEdit", CrossholeGroup);
  TimeDimBox = new QComboBox(CrossholeGroup);
  TimeDimBox->setObjectName("TimeDimBox");
  TimeDimBox->addItems({"ns", QString::fromUtf8("µs"), "ms"});
  GetNominalFrequency = Button("GetNominalFrequency", "get", CrossholeGroup);
  TraceNumberLabel = new QLabel(CrossholeGroup);
  SampleNumberLabel = new QLabel(CrossholeGroup);
  ch->addWidget(new QLabel("start time:", CrossholeGroup), 0, 0);
  ch->addWidget(StartTimeEdit, 0, 1);
  ch->addWidget(new QLabel("nom.frequency: ", CrossholeGroup), 1, 0);
  ch->addWidget(NominalFrequencyEdit, 1, 1);
  ch->addWidget(GetNominalFrequency, 1, 2);
  ch->addWidget(TimeDimBox, 2, 1);
  ch->addWidget(new QLabel("time increment: ", CrossholeGroup), 3, 0);
  ch->addWidget(TimeIncrementEdit, 3, 1);
  ch->addWidget(new QLabel("trace increment:", CrossholeGroup), 4, 0);
  ch->addWidget(TraceIncEdit, 4, 1);
  ch->addWidget(TraceNumberLabel, 5, 0, 1, 2);
  ch->addWidget(SampleNumberLabel, 6, 0, 1, 2);
  panel->addWidget(CrossholeGroup);
  panel->addStretch(1);

  EditGroup = new QGroupBox("edit", ControlPanel);
  auto* eg = new QGridLayout(EditGroup);
  ExchangeSourceReceiverButton = Button("ExchangeSourceReceiver", "source <-> rec.", EditGroup);
  ExchangeXandYCoordinates = Button("ExchangeXandYCoordinates", "x <-> y", EditGroup);
  ExchangeYandZCoordinates = Button("ExchangeYandZCoordinates", "y <-> z", EditGroup);
  CopyReceiverToSourceButton = Button("CopyReceiverToSource", "rec. -> source ", EditGroup);
  ProjectOnXCoord = Button("ProjectOnXCoord", "project on x", EditGroup);
  CorrectForLateralOffset = Button("CorrectForLateralOffset", "correct lat.offset", EditGroup);
  SmoothReceiverCoordinates = Button("SmoothReceiverCoordinates", "smooth rec. xy-coord.", EditGroup);
  SmoothReceiverCoordinatesEdit = new QSpinBox(EditGroup);
  SmoothReceiverCoordinatesEdit->setObjectName("SmoothReceiverCoordinatesEdit");
  SmoothReceiverCoordinatesEdit->setRange(0, 1000);
  SmoothReceiverCoordinatesEdit->setValue(4);
  SmoothShotCoordinates = Check("SmoothShotCoordinates", "smooth shot coord.", EditGroup);
  ApplyBoreholeDeviations = Button("ApplyBoreholeDeviations", "apply borehole deviations", EditGroup);
  Borehole_3DView = Button("Borehole_3DView", "3D-view of boreholes", EditGroup, true);
  eg->addWidget(ExchangeSourceReceiverButton, 0, 0);
  eg->addWidget(ExchangeXandYCoordinates, 0, 1);
  eg->addWidget(ExchangeYandZCoordinates, 1, 0);
  eg->addWidget(CopyReceiverToSourceButton, 1, 1);
  eg->addWidget(ProjectOnXCoord, 2, 0);
  eg->addWidget(CorrectForLateralOffset, 2, 1);
  eg->addWidget(SmoothReceiverCoordinates, 3, 0);
  eg->addWidget(new QLabel("factor f.smooth:", EditGroup), 4, 0);
  eg->addWidget(SmoothReceiverCoordinatesEdit, 4, 1);
  eg->addWidget(SmoothShotCoordinates, 3, 1);
  eg->addWidget(ApplyBoreholeDeviations, 5, 0);
  eg->addWidget(Borehole_3DView, 5, 1);
  tools->addWidget(EditGroup);

  CheckGroup = new QGroupBox("check", ControlPanel);
  CheckGroup->setObjectName("CheckGroup");
  auto* cg = new QGridLayout(CheckGroup);
  CheckRecCoordinates = Button("CheckRecCoordinates", "check rec.coordinates", CheckGroup);
  CheckRecCoordinates->setToolTip("checks the receiver coordinates for breakouts and interpolates these");
  CheckRecCoordinatesFactor = new QSpinBox(CheckGroup);
  CheckRecCoordinatesFactor->setObjectName("CheckRecCoordinatesFactor");
  CheckRecCoordinatesFactor->setRange(1, 1000);
  CheckRecCoordinatesFactor->setValue(10);
  ViewGeometry = Button("ViewGeometry", "view rec. geometry ", CheckGroup, true);
  cg->addWidget(CheckRecCoordinates, 0, 0);
  cg->addWidget(new QLabel("factor f.check: ", CheckGroup), 1, 0);
  cg->addWidget(CheckRecCoordinatesFactor, 1, 1);
  cg->addWidget(ViewGeometry, 2, 0);
  tools->addWidget(CheckGroup);

  TopographyGroup = new QGroupBox("topography", ControlPanel);
  auto* tg = new QGridLayout(TopographyGroup);
  TopographyXZValues = Button("TopographyXZValues", "topography (x,z values)", TopographyGroup);
  TopographyShot = Check("TopographyShot", "update shot z-pos.", TopographyGroup, true);
  TopographyReceiver = Check("TopographyReceiver", "update receiver z-pos.", TopographyGroup, true);
  TopographyUseXReceiverCoordinates =
      Check("TopographyUseXReceiverCoordinates", "use x-traceheadercoord.", TopographyGroup, true);
  ApplyXZTopography = Check("ApplyXZTopography", "apply x-z topography", TopographyGroup);
  GetDistanceAlongTopography = Check("GetDistanceAlongTopography", "get distance along topography", TopographyGroup);
  tg->addWidget(TopographyXZValues, 0, 0, 1, 2);
  tg->addWidget(TopographyShot, 1, 0);
  tg->addWidget(TopographyReceiver, 1, 1);
  tg->addWidget(TopographyUseXReceiverCoordinates, 2, 0);
  tg->addWidget(ApplyXZTopography, 3, 0);
  tg->addWidget(GetDistanceAlongTopography, 3, 1);
  tools->addWidget(TopographyGroup);

  UpdateDistancies = Button("UpdateDistancies", "update distancies", ControlPanel);
  UpdateDistancies->setToolTip("calcutes the distancies along the profil line using the actual receiver x- and "
                               "y-coordinates");
  CoordinateTransformation = Button("CoordinateTransformation", "coordinate transformation", ControlPanel, true);
  tools->addWidget(UpdateDistancies);
  tools->addWidget(CoordinateTransformation);

  TransformationGroup = new QGroupBox(ControlPanel);
  TransformationGroup->setObjectName("TransformationGroup");
  auto* trg = new QGridLayout(TransformationGroup);
  // The position of an entry is its code: TransformationChoice and
  // StartCoordinateTransformationClick test for 0, 1 and 2. A new or moved entry needs both
  // changed, and the loop that connects three buttons as well.
  TransformationRadioGroup1 = new RadioGroup(
      "", {"UTM-conversion", "UTM degree conversion", "plane projective transformation"}, TransformationGroup);
  TransformationRadioGroup1->SetItemIndex(0);
  UTMConversionZone = new RadioGroup("", {"automatic", "distinct zone"}, TransformationGroup);
  UTMConversionZone->SetItemIndex(0);
  UTMConversionDegree = new RadioGroup("", {"degree", "arcsec"}, TransformationGroup);
  UTMConversionDegree->SetItemIndex(0);
  // No entry is selected here, because FormShow sets it from Import.LatLongStoreCode at each
  // opening.
  UTMLatitudeCoordinate = new RadioGroup("latitude", {"x-coord", "y-coord"}, TransformationGroup);
  UTMComboBox = new QComboBox(TransformationGroup);
  UTMComboBox->setObjectName("UTMComboBox");
  UTMComboBox->setEditable(true);
  UTMComboBox->addItems(UtmZoneNames());
  UTMComboBox->setEditText("zone");
  UTMComboBox->setEnabled(false);
  UTMActZone = new QLabel(TransformationGroup);
  // Each row is one reference point: columns 0 and 1 hold its position before the transformation,
  // columns 2 and 3 the position it is to get.
  ProjectiveTransformationStringGrid = new QTableWidget(4, 4, TransformationGroup);
  ProjectiveTransformationStringGrid->setHorizontalHeaderLabels({"x-in", "y-in", "x-out", "y-out"});
  ProjectiveTransformationLoadPoints =
      Button("ProjectiveTransformationLoadPoints", "load 4 pairs of points", TransformationGroup);
  StartCoordinateTransformation = Button("StartCoordinateTransformation", "start", TransformationGroup);
  trg->addWidget(TransformationRadioGroup1, 0, 0, 1, 2);
  trg->addWidget(UTMConversionZone, 1, 0);
  trg->addWidget(UTMConversionDegree, 1, 1);
  trg->addWidget(UTMComboBox, 2, 0);
  trg->addWidget(UTMActZone, 2, 1);
  trg->addWidget(UTMLatitudeCoordinate, 3, 0);
  trg->addWidget(ProjectiveTransformationStringGrid, 4, 0, 1, 2);
  trg->addWidget(ProjectiveTransformationLoadPoints, 5, 0);
  trg->addWidget(StartCoordinateTransformation, 5, 1);
  TransformationGroup->hide();
  tools->addWidget(TransformationGroup);
  tools->addStretch();

  // Kept out of the layouts, because GridRightClick moves it to the place of the click.
  EditSingleColumn = new QGroupBox(this);
  EditSingleColumn->setObjectName("EditSingleColumn");
  // It floats over the table, which would show through a bare group box.
  EditSingleColumn->setAutoFillBackground(true);
  auto* sc = new QVBoxLayout(EditSingleColumn);
  AddConstValue = Button("AddConstValue", "add const.value", EditSingleColumn);
  MultiplyByValue = Button("MultiplyByValue", "multiply by value", EditSingleColumn);
  TakeOverForAll = Button("TakeOverForAll", "take over for all", EditSingleColumn);
  ReadFromFile = Button("ReadFromFile", "read from file", EditSingleColumn);
  ViewGraph = Button("ViewGraph", "view graph", EditSingleColumn, true);
  CloseSingleColumn = Button("CloseSingleColumn", "close", EditSingleColumn);
  for (QPushButton* b : {AddConstValue, MultiplyByValue, TakeOverForAll, ReadFromFile, ViewGraph, CloseSingleColumn})
    sc->addWidget(b);
  EditSingleColumn->hide();

  CheckListBox = new QListWidget(this);
  CheckListBox->setObjectName("CheckListBox");
  CheckListBox->hide();
  CheckListClose = Button("CheckListClose", "close", this);
  CheckListClose->hide();

  connect(SaveChanges, &QPushButton::clicked, this, [this] { SaveChangesClick(); });
  connect(ReloadFromFile, &QPushButton::clicked, this, [this] { ReloadFromFileClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
  connect(SaveOnAsciiFile, &QPushButton::clicked, this, [this] { SaveOnAsciiFileClick(); });
  connect(LoadFromAsciiFile, &QPushButton::clicked, this, [this] { LoadFromAsciiFileClick(); });
  connect(Interpolate, &QPushButton::clicked, this, [this] { InterpolateClick(); });
  connect(StringGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) {
    // CellSelected may interpolate on this click and does not set the mark for unsaved changes
    // itself, so it is set before the call.
    TraceHeaderTable.TraceHeaderTableModified = true;
    // Model rows count from 0 and grid rows from 1, so the click in model row 0 selects trace 1.
    // Columns count from 0 in both.
    CellSelected(i.row() + 1, i.column());
  });
  // A cell reached with the keys is selected as well: its trace is marked on the map.
  connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) {
            if (i.isValid()) MarkRowOnLineMap(i.row() + 1);
          });
  // Any button but the right one puts the single-column tools away.
  StringGrid1->viewport()->installEventFilter(this);
  connect(StringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { GridRightClick(p); });
  model_->CellEdited = [this](int32_t r, int32_t c) {
    // A table opened by caller 1 edits the gains of the displayed line. A changed gain goes
    // straight to the display and the line is drawn again, without waiting for a save. Trace r is
    // element r - 1 of the gains, and a trace beyond the end of that vector is skipped.
    if (TraceHeaderTable.TraceHeaderTableCaller == 1 && c == kColGain) {
      std::vector<float>& gains = DisplayTrace.TraceGainFactors;
      if (size_t(r) <= gains.size()) gains[size_t(r - 1)] = float(grid_.At(r, c));
      CurrentHeaderEditorServices().ReplotCurrentLine();
    }
    // While the first cell of an interpolation is still awaited, editing a cell counts as choosing
    // it, so the run starts from the value just entered.
    if (TraceHeaderTable.InterpolationPending) CellSelected(r, c);
  };
  connect(ActualizeFromFileheader, &QPushButton::clicked, this, [this] { ActualizeFromFileheaderClick(); });
  connect(ActualizeFileHeader, &QPushButton::clicked, this, [this] { ActualizeFileHeaderClick(); });
  connect(NonEquidistantSpread, &QCheckBox::clicked, this, [this] { NonEquidistantSpreadClick(); });
  connect(UpdateOnlyShotCoordinates, &QCheckBox::clicked, this, [this] { UpdateOnlyShotCoordinatesClick(); });
  // textEdited comes only from typing, so filling these edits from code does not run
  // CrossholeEditChange. That handler writes the header file for each accepted change.
  for (QLineEdit* e : {StartTimeEdit, NominalFrequencyEdit, TimeIncrementEdit, TraceIncEdit})
    connect(e, &QLineEdit::textEdited, this, [this, e] { CrossholeEditChange(e); });
  connect(TimeDimBox, &QComboBox::currentTextChanged, this, [this] {
    // Unlike textEdited, this signal also comes when FormShow sets the box. Both flags are tested
    // so that filling the window does not write the header file.
    if (!TraceHeaderTable.HeaderEditsChanged || fillingEdits_) return;
    Profile.TimeDimension = Utf8Left(TimeDimBox->currentText().toStdString(), kStr20Capacity);
    WriteTableHeaderFile(headerEdit_);
  });
  connect(GetNominalFrequency, &QPushButton::clicked, this, [this] { GetNominalFrequencyClick(); });
  connect(ExchangeSourceReceiverButton, &QPushButton::clicked, this, [this] { GridTool(ExchangeSourceReceiver); });
  connect(ExchangeXandYCoordinates, &QPushButton::clicked, this, [this] { GridTool(ExchangeXAndY); });
  connect(ExchangeYandZCoordinates, &QPushButton::clicked, this, [this] { GridTool(ExchangeYAndZ); });
  connect(CopyReceiverToSourceButton, &QPushButton::clicked, this, [this] { GridTool(CopyReceiverToSource); });
  connect(CorrectForLateralOffset, &QPushButton::clicked, this, [this] { GridTool(CorrectLateralOffset); });
  connect(ProjectOnXCoord, &QPushButton::clicked, this, [this] { ProjectOnXCoordClick(); });
  connect(SmoothReceiverCoordinates, &QPushButton::clicked, this, [this] { SmoothReceiverCoordinatesClick(); });
  connect(CheckRecCoordinates, &QPushButton::clicked, this, [this] { CheckRecCoordinatesClick(); });
  connect(CheckListClose, &QPushButton::clicked, this, [this] {
    CheckListBox->hide();
    CheckListClose->hide();
  });
  connect(ViewGeometry, &QPushButton::clicked, this, [this] { ViewGeometryClick(); });
  connect(TopographyXZValues, &QPushButton::clicked, this, [this] { TopographyXZValuesClick(); });
  // The two topography options exclude each other, though both may be off. Each handler only
  // clears the other box, and since setChecked emits no clicked signal the two cannot call each
  // other in a loop.
  connect(ApplyXZTopography, &QCheckBox::clicked, this, [this](bool on) {
    if (on) GetDistanceAlongTopography->setChecked(false);
  });
  connect(GetDistanceAlongTopography, &QCheckBox::clicked, this, [this](bool on) {
    if (on) ApplyXZTopography->setChecked(false);
  });
  connect(ApplyBoreholeDeviations, &QPushButton::clicked, this, [this] { ApplyBoreholeDeviationsClick(); });
  connect(Borehole_3DView, &QPushButton::clicked, this, [this] { Borehole3DViewClick(); });
  connect(UpdateDistancies, &QPushButton::clicked, this, [this] { UpdateDistanciesClick(); });
  connect(CoordinateTransformation, &QPushButton::clicked, this, [this](bool down) {
    TransformationGroup->setVisible(down);
    // Run at opening so that the visible controls fit the radio button that is selected at that
    // moment.
    if (down) TransformationChoice();
  });
  for (int i = 0; i < 3; ++i)
    connect(TransformationRadioGroup1->Item(i), &QAbstractButton::clicked, this, [this] { TransformationChoice(); });
  for (int i = 0; i < 2; ++i) {
    connect(UTMConversionZone->Item(i), &QAbstractButton::clicked, this,
            [this] { UTMComboBox->setEnabled(UTMConversionZone->ItemIndex() == 1); });
    // Stored at the click and not at the start of a transformation, so FormShow finds the choice
    // again at the next opening.
    connect(UTMLatitudeCoordinate->Item(i), &QAbstractButton::clicked, this,
            [this] { Import.LatLongStoreCode = UTMLatitudeCoordinate->ItemIndex(); });
  }
  connect(ProjectiveTransformationLoadPoints, &QPushButton::clicked, this, [this] { LoadPointPairsClick(); });
  connect(StartCoordinateTransformation, &QPushButton::clicked, this,
          [this] { StartCoordinateTransformationClick(); });
  connect(AddConstValue, &QPushButton::clicked, this, [this] { ColumnConstantClick(false); });
  connect(MultiplyByValue, &QPushButton::clicked, this, [this] { ColumnConstantClick(true); });
  connect(TakeOverForAll, &QPushButton::clicked, this, [this] { TakeOverForAllClick(); });
  connect(ReadFromFile, &QPushButton::clicked, this, [this] { ReadFromFileClick(); });
  connect(ViewGraph, &QPushButton::clicked, this, [this] { ViewGraphClick(); });
  connect(CloseSingleColumn, &QPushButton::clicked, this, [this] { EditSingleColumn->hide(); });
  // Needs the control panel complete, because the width left for the table is worked out from the
  // panel's size hint.
  FitColumns();
  FitWindowToScreen(this);
}

// Gives the table a minimum width that shows its columns in full where the screen has room beside
// the control panel. The floor of 200 applies to the room and not to the result: columns of 900
// with room for 700 give 700, the same columns with room for 150 give 200, and columns of 150 with
// room for 700 give 150.
void TTraceHeaderTabellaForm::FitColumns() {
  QHeaderView* header = StringGrid1->horizontalHeader();
  // Limits how many rows are looked at when the columns are measured, which keeps the opening
  // quick for a profile with very many traces.
  header->setResizeContentsPrecision(200);
  StringGrid1->resizeColumnsToContents();
  int width = 2 * StringGrid1->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  for (int c = 0; c < model_->columnCount(); ++c) width += header->sectionSize(c);
  const int room = LargestWindowSize().width() - ControlPanel->sizeHint().width() - 3 * layout()->spacing() -
                   layout()->contentsMargins().left() - layout()->contentsMargins().right();
  StringGrid1->setMinimumWidth(std::min(width, std::max(room, 200)));
}

// A table may be deleted with its owner without passing through reject. Clearing the pointer here
// keeps TraceHeaderTabellaForm() from handing out a dead window, and the test leaves another
// table's entry alone.
TTraceHeaderTabellaForm::~TTraceHeaderTabellaForm() {
  if (openTable == this) openTable = nullptr;
}

// Refers to slot 1 itself, so the result follows a change of that slot. ViewGeometryClick
// exchanges the slot for a moment and must put it back, or later saves would go to its scratch
// copy.
const std::string& TTraceHeaderTabellaForm::DataFile() const { return Files.DataFileNames[1]; }

// ------------------------------------------------------------------ show, load, save

void TTraceHeaderTabellaForm::ShowFor(bool FileHeaderButtons) {
  // Has to run before FormShow, which hides both buttons again in crosshole mode. FormCloseQuery
  // later reads the hidden state of the second button to decide whether to compare the shot
  // positions.
  ActualizeFromFileheader->setVisible(FileHeaderButtons);
  ActualizeFileHeader->setVisible(FileHeaderButtons);
  SaveOnAsciiFile->setVisible(TraceHeaderTable.TraceHeaderTableCaller != 1);
}

void TTraceHeaderTabellaForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Brought back from minimised: what the user typed stays.
  if (e->spontaneous()) return;
  FormActivate();
}

// Fills the window for one opening from the data file and chooses the groups that fit the data.
// The opener must have set TraceHeaderTableCaller, because the choice of groups depends on it.
void TTraceHeaderTabellaForm::FormShow() {
  // Lets reject run its closing steps again for this opening.
  closing_ = false;
  TraceHeaderTable.TraceHeaderTableModified = false;
  grid_.ColumnCount = TraceHeaderColumnsFor(Profile.DataFormatCode);
  NonEquidistantSpread->setChecked(false);
  LoadTraceHeaderTable(grid_, DataFile());
  // The load has read the table's header last.
  headerEdit_.Begin(Files.InputHeaderFileName);
  // Worked out a second time because the load may have changed Profile.DataFormatCode. The model
  // is reset only after this, so that it shows the final columns.
  grid_.ColumnCount = TraceHeaderColumnsFor(Profile.DataFormatCode);
  model_->Reset();
  FileHeaderCoordinates->hide();
  CheckGroup->show();
  CrossholeGroup->hide();
  UpdateOnlyShotCoordinates->setChecked(TraceHeaderTable.UpdateOnlyShotCoordinatesState);
  UTMLatitudeCoordinate->SetItemIndex(Import.LatLongStoreCode);
  if (GlobalSettings.CrossholeMode) {
    // CrossholeEditChange and the handler of the time unit do nothing while this flag is false. It
    // is cleared before the controls are filled and set again after the last one.
    TraceHeaderTable.HeaderEditsChanged = false;
    fillingEdits_ = true;
    CrossholeGroup->show();
    // Hides tools that are not offered in crosshole mode, among them the two buttons that ShowFor
    // may just have shown.
    for (QWidget* w : {static_cast<QWidget*>(TopographyGroup), static_cast<QWidget*>(ViewGeometry),
                       static_cast<QWidget*>(ProjectOnXCoord), static_cast<QWidget*>(UpdateDistancies),
                       static_cast<QWidget*>(ActualizeFromFileheader), static_cast<QWidget*>(ActualizeFileHeader)})
      w->hide();
    TimeDimBox->setCurrentText(QString::fromStdString(Profile.TimeDimension));
    StartTimeEdit->setText(QString::fromStdString(FormatGeneral(Profile.StartTime, 7)));
    NominalFrequencyEdit->setText(QString::fromStdString(FormatGeneral(Profile.NominalFrequency, 7)));
    TimeIncrementEdit->setText(QString::fromStdString(FormatGeneral(Profile.TimeIncrement, 7)));
    TraceIncEdit->setText(QString::fromStdString(FormatGeneral(Profile.TraceIncrement, 7)));
    TraceNumberLabel->setText(QString("trace number: %1").arg(Profile.NumberOfTraces));
    SampleNumberLabel->setText(QString("sample number: %1").arg(Profile.NumberOfSamples));
    fillingEdits_ = false;
    // From here on, typing in the crosshole fields reaches the header file. In this mode the flag
    // means that the fields are ready, whereas in the branch below it starts as false and records
    // that something was typed.
    TraceHeaderTable.HeaderEditsChanged = true;
  } else if (TraceHeaderTable.TraceHeaderTableCaller == 0 && IsSingleShotType(Profile.ProfileDataType)) {
    // Single-shot data opened by caller 0 gets the file header fields in place of the check tools.
    FileHeaderCoordinates->show();
    CheckGroup->hide();
    FileHeaderCoordinateTexts t;
    ShowFileHeaderCoordinates(t);
    // The edits report changes made by code too, so the guard has to span all five fills, or the
    // header would count as edited by the user.
    fillingEdits_ = true;
    ShotPosEdit->setText(QString::fromStdString(t.ShotPos));
    ShotOffsEdit->setText(QString::fromStdString(t.ShotOffs));
    RecStartEdit->setText(QString::fromStdString(t.RecStart));
    RecEndEdit->setText(QString::fromStdString(t.RecEnd));
    RecOffsetEdit->setText(QString::fromStdString(t.RecOffset));
    fillingEdits_ = false;
    DataType->setText(QString::fromStdString(SingleShotTypeLabel(Profile.ProfileDataType)));
    TraceHeaderTable.HeaderEditsChanged = false;
  }
  FitColumns();
  FitWindowToScreen(this);
}

void TTraceHeaderTabellaForm::FormActivate() {
  setWindowTitle(QString::fromStdString("edit trace header coordinates for " + ShownName(DataFile())));
}

// Replaces grid_ with what the data file holds. AsImport makes the load run as if the caller were
// 0 and then puts the real caller back. The mark for unsaved changes is left to the calling
// method, which knows whether table and file agree.
void TTraceHeaderTabellaForm::Reload(bool AsImport) {
  const int32_t caller = TraceHeaderTable.TraceHeaderTableCaller;
  if (AsImport) TraceHeaderTable.TraceHeaderTableCaller = 0;
  const int32_t columns = grid_.ColumnCount;
  LoadTraceHeaderTable(grid_, DataFile());
  // The load may set its own number of columns. Putting the old one back keeps, for example, an
  // interval column that the user has switched on.
  grid_.ColumnCount = columns;
  TraceHeaderTable.TraceHeaderTableCaller = caller;
  model_->Reset();
  // A file tool may have written values wider than the columns were.
  StringGrid1->resizeColumnsToContents();
}

void TTraceHeaderTabellaForm::SaveGrid(bool& Error) { SaveTraceHeaderTable(grid_, DataFile(), Error); }

void TTraceHeaderTabellaForm::SaveChangesClick() {
  bool error = false;
  SaveGrid(error);
  // A failed save keeps the edits marked as unsaved, so closing still offers them.
  if (!error) TraceHeaderTable.TraceHeaderTableModified = false;
}

void TTraceHeaderTabellaForm::ReloadFromFileClick() {
  if (!AskYesNo("do you wish to reload the coordinates from the traceheaders? - actual coordinates will be lost"))
    return;
  Reload(true);
  TraceHeaderTable.TraceHeaderTableModified = false;
}

void TTraceHeaderTabellaForm::ShowTraceGain(int32_t Trace, float Gain) {
  // Traces count from 1. A trace outside the table, or a table without a gain column, is ignored
  // without a message.
  if (Trace < 1 || Trace > grid_.TraceCount() || !grid_.HasColumn(kColGain)) return;
  StringGrid1->scrollTo(model_->index(Trace - 1, kColGain), QAbstractItemView::PositionAtTop);
  grid_.At(Trace, kColGain) = Gain;
  // Only one row has changed, so a full reset of the model, with its loss of selection, is
  // avoided.
  model_->RowChanged(Trace);
  TraceHeaderTable.TraceHeaderTableModified = true;
}

// ------------------------------------------------------------------ .DST

void TTraceHeaderTabellaForm::SaveOnAsciiFileClick() {
  FileDialogRequest r;
  r.InitialFolder = Dirs.ProjectDirectory + "/ASCII/";
  r.Filter = "shot geometry files (*.DST)|*.DST";
  const FileDialogResult result = ChooseFileToSave(r);
  if (!result.Accepted || result.Files.empty()) return;
  std::string name = result.Files.front();
  // Writes the grid as it stands, edits not yet saved included. The mark for unsaved changes is
  // left as it was, so closing still offers to save to the data file.
  SaveTraceHeaderGridAsDst(grid_, name);
}

void TTraceHeaderTabellaForm::LoadFromAsciiFileClick() {
  if (!AskYesNo("do you wish to load the coordinates from dst-file? - actual coordinates will be lost")) return;
  const std::string dst = ChooseOpen(Dirs.ProjectDirectory + "/ASCII/", "shot geometry files (*.DST)|*.DST");
  if (dst.empty()) return;
  bool failed = false;
  // The traces between the lines of the file are filled from their neighbours.
  ImportShotGeometryFile(failed, DataFile(), dst, true, true);
  // The import works on the data file and not on grid_, so the table is read back from there.
  // After that the two agree and the mark can be cleared.
  Reload(true);
  TraceHeaderTable.TraceHeaderTableModified = false;
}

// ------------------------------------------------------------------ interpolation

void TTraceHeaderTabellaForm::InterpolateClick() { TraceHeaderTable.InterpolationPending = Interpolate->isChecked(); }

// Second of three steps. Pressing the button sets InterpolationPending, this call stores the first
// cell and clears it, and the next cell clicked ends the run. The value is stored now, so a later
// change to the first cell does not alter the starting value.
void TTraceHeaderTabellaForm::StartInterpolation(int32_t Row, int32_t Column) {
  TraceHeaderTableState& t = TraceHeaderTable;
  t.InterpolationFirstValue = grid_.At(Row, Column);
  t.InterpolationColumn = Column;
  t.InterpolationFirstRow = Row;
  t.InterpolationPending = false;
}

void TTraceHeaderTabellaForm::MarkRowOnLineMap(int32_t Row) {
  HeaderEditorServices& services = CurrentHeaderEditorServices();
  // Callers pass rows without checking them, so the range is tested here before the grid is read.
  // Without a visible map there is nothing to mark.
  if (Row < 1 || Row > grid_.TraceCount() || !services.LineChoiceVisible()) return;
  const double shot[3] = {grid_.At(Row, kColShotX), grid_.At(Row, kColShotY), grid_.At(Row, kColShotZ)};
  const double receiver[3] = {grid_.At(Row, kColRecX), grid_.At(Row, kColRecY), grid_.At(Row, kColRecZ)};
  services.MarkLineChoiceTrace(shot, receiver);
}

bool TTraceHeaderTabellaForm::eventFilter(QObject* Watched, QEvent* Event) {
  // The type is tested before the cast, because other kinds of events also pass through this
  // filter. The press is not swallowed: the base class answers, and the table still gets its
  // click.
  if (Watched == StringGrid1->viewport() && Event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(Event)->button() != Qt::RightButton)
    EditSingleColumn->hide();
  return QDialog::eventFilter(Watched, Event);
}

// Marks the trace on the map and, while the interpolate button is down, takes the cell as the
// first or second end of the run. Picking row 3 with value 10 and then row 7 with value 18 in one
// column passes rows 3 and 7 with 10 and 18 to InterpolateGridCells. The second row may lie above
// the first, as the rows are passed in the order they were picked.
void TTraceHeaderTabellaForm::CellSelected(int32_t Row, int32_t Column) {
  MarkRowOnLineMap(Row);
  if (!Interpolate->isChecked() || Row < 1 || Row > grid_.TraceCount() || !grid_.HasColumn(Column)) return;
  TraceHeaderTableState& t = TraceHeaderTable;
  if (t.InterpolationPending) {
    StartInterpolation(Row, Column);
    return;
  }
  if (Column != t.InterpolationColumn) {
    ShowErrorAbort("interpolation only allowed within one column");
  } else {
    t.InterpolationSecondValue = grid_.At(Row, Column);
    InterpolateGridCells(grid_, Column, t.InterpolationFirstRow, Row, t.InterpolationFirstValue,
                         t.InterpolationSecondValue, InterpolateAllCoordinates->isChecked());
    model_->Reset();
  }
  // Reached after a run and also after a wrong column, so in both cases the user has to press the
  // button again to start over.
  Interpolate->setChecked(false);
  t.InterpolationPending = false;
}

// ------------------------------------------------------------------ file header

FileHeaderCoordinateTexts TTraceHeaderTabellaForm::CoordinateTexts() const {
  return {Text(ShotPosEdit), Text(ShotOffsEdit), Text(RecStartEdit), Text(RecEndEdit), Text(RecOffsetEdit)};
}

UpdateFromFileHeaderOptions TTraceHeaderTabellaForm::FileHeaderOptions(const FileHeaderCoordinateTexts& T) const {
  UpdateFromFileHeaderOptions o;
  // isHidden asks for the group's own state. isVisible would also be false whenever the window
  // around it is not on the screen.
  o.GroupVisible = !FileHeaderCoordinates->isHidden();
  // Only the address is kept, so T must outlive the returned options. The callers hold the texts
  // in a local variable until the update is done.
  o.Texts = &T;
  o.NonEquidistantSpread = NonEquidistantSpread->isChecked();
  o.UpdateOnlyShotCoordinates = UpdateOnlyShotCoordinates->isChecked();
  return o;
}

void TTraceHeaderTabellaForm::ActualizeFromFileheaderClick() {
  const FileHeaderCoordinateTexts texts = CoordinateTexts();
  try {
    UpdateGridFromFileHeader(grid_, FileHeaderOptions(texts), headerEdit_);
  } catch (const ConversionError& e) {
    // A text that is not a number ends the update here, before the fields are refreshed and the
    // model is reset.
    ShowErrorAbort(e.what());
    return;
  }
  FileHeaderCoordinateTexts shown;
  ShowFileHeaderCoordinates(shown);
  fillingEdits_ = true;
  // The receiver end is shown again as it stands after the update; the other four fields keep the
  // user's text. The guard stops this fill from counting as typing.
  RecEndEdit->setText(QString::fromStdString(shown.RecEnd));
  fillingEdits_ = false;
  model_->Reset();
}

void TTraceHeaderTabellaForm::ActualizeFileHeaderClick() {
  // The header is updated from the grid first, then read again, and only then is the current
  // profile reloaded, so that the reload finds the new values. Closing afterwards still asks about
  // edits of the grid that were not saved.
  UpdateFileHeaderFromGrid(grid_, headerEdit_);
  bool failed = false;
  OpenProfileHeader(failed, DataFile(), 1);
  CurrentHeaderEditorServices().ReloadCurrentProfile();
  close();
}

void TTraceHeaderTabellaForm::NonEquidistantSpreadClick() {
  const bool on = NonEquidistantSpread->isChecked();
  if (on) UpdateOnlyShotCoordinates->setChecked(false);
  // Column 12 of the table is there only while the box is ticked. A table of 10 columns neither
  // gains nor loses one here.
  if (on && grid_.ColumnCount == 11) {
    grid_.ColumnCount = 12;
    // ReceiverIntervals counts from 1 like the grid rows. Its size may be smaller than the number
    // of traces, so rows beyond kReceiverIntervalCount are not filled from it.
    for (int32_t r = 1; r <= std::min(grid_.TraceCount(), kReceiverIntervalCount); ++r)
      grid_.At(r, kColRecInterval) = TraceHeaderTable.ReceiverIntervals[size_t(r)];
  } else if (!on && grid_.ColumnCount > 10) {
    grid_.ColumnCount = 11;
  }
  model_->Reset();
  // With an interval entered for each receiver, the end of the spread is no longer typed in, so
  // its edit is locked.
  RecEndEdit->setEnabled(!on);
}

void TTraceHeaderTabellaForm::UpdateOnlyShotCoordinatesClick() {
  const bool on = UpdateOnlyShotCoordinates->isChecked();
  if (on) NonEquidistantSpread->setChecked(false);
  // Clearing the box above emits no clicked signal, so the handler is called by hand to take the
  // interval column away. It also enables the receiver end, which is why the loop that locks the
  // three receiver edits has to come after it.
  NonEquidistantSpreadClick();
  for (QLineEdit* e : {RecStartEdit, RecEndEdit, RecOffsetEdit}) e->setEnabled(!on);
  TraceHeaderTable.UpdateOnlyShotCoordinatesState = on;
}

// Runs at each keystroke in a crosshole field and writes the header file as soon as the text is a
// valid number. A text that cannot be read is reported, and neither the value nor the file is
// changed.
void TTraceHeaderTabellaForm::CrossholeEditChange(QLineEdit* E) {
  if (!TraceHeaderTable.HeaderEditsChanged || fillingEdits_) return;
  const std::string text = Text(E);
  try {
    if (E == StartTimeEdit) {
      // An empty field or a lone minus sign is the beginning of a number such as -5, so it is
      // passed over without a message.
      if (text.empty() || text == "-") return;
      TextToDouble(text, Profile.StartTime);
    } else {
      double v = 0;
      if (!TryParseReal(text, v)) throw ConversionError("'" + text + "' is not a valid floating point value");
      // One of three float fields of Profile is chosen by the edit that sent the change. A field
      // added to this group needs its own case here and in the choice below, since the last case
      // takes what is left over.
      float& target = E == NominalFrequencyEdit ? Profile.NominalFrequency
                                                : (E == TimeIncrementEdit ? Profile.TimeIncrement : Profile.TraceIncrement);
      target = float(v);
      // Profile keeps the value as a float, which cannot hold 0.1 exactly. headerEdit_ therefore
      // also gets the number as typed, in double precision, before the header file is written from
      // it.
      TypedValue(headerEdit_.Typed, E == NominalFrequencyEdit ? THeaderSingle::NominalFrequency
                                    : E == TimeIncrementEdit  ? THeaderSingle::TimeIncrement
                                                              : THeaderSingle::TraceIncrement) = v;
    }
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return;
  }
  WriteTableHeaderFile(headerEdit_);
}

void TTraceHeaderTabellaForm::GetNominalFrequencyClick() {
  float maxAbs = 0, meanAbs = 0;
  int32_t period = 0;
  // Leaves its estimate in Profile.NominalFrequency, which is then shown. The last three arguments
  // are needed for the call, but their values are not used here.
  EstimateZeroCrossingFrequency(DataFile(), Profile.NominalFrequency, maxAbs, meanAbs, period);
  fillingEdits_ = true;
  NominalFrequencyEdit->setText(QString::fromStdString(FormatGeneral(Profile.NominalFrequency, 7)));
  fillingEdits_ = false;
  // Filling the edit from code does not run CrossholeEditChange, so the new frequency has to be
  // written to the header file here.
  WriteTableHeaderFile(headerEdit_);
}

// ------------------------------------------------------------------ geometry tools

void TTraceHeaderTabellaForm::GridTool(void (*Tool)(TraceHeaderGrid&)) {
  // For tools that work in grid_ alone. The data file is not written, so the mark is set and the
  // model told to show the new values.
  Tool(grid_);
  TraceHeaderTable.TraceHeaderTableModified = true;
  model_->Reset();
}

void TTraceHeaderTabellaForm::ProjectOnXCoordClick() {
  const int32_t n = grid_.TraceCount();
  if (n < 1) return;
  // Finds out whether the line runs towards falling coordinates by adding the drops in x and y
  // from the first to the last receiver. From (100, 0) to (0, 20) the sum is 100 - 20 = 80, so the
  // traces are reversed first; from (0, 0) to (100, 0) it is -100 and they keep their order.
  if ((grid_.At(1, kColRecX) - grid_.At(n, kColRecX)) + (grid_.At(1, kColRecY) - grid_.At(n, kColRecY)) > 0) {
    bool error = false;
    // The reversal works on the data file, so the grid has to be there first. If the save fails,
    // nothing further is done and the edits stay in the table.
    SaveGrid(error);
    if (error) return;
    TraceHeaderTable.TraceHeaderTableModified = false;
    // Output and input are the same data file and header, so the traces are reversed in place.
    Files.OutputDataFileName = DataFile();
    Files.OutputHeaderFileName = Files.InputHeaderFileName;
    // Without a reversal there is no projection either; the table is just read again from the
    // file.
    if (!CurrentHeaderEditorServices().ReverseTraces()) return Reload(false);
    Files.HeaderFileName = Files.InputHeaderFileName;
    // The reversal has rewritten the profile, so its header is read again before the projection
    // starts.
    ReadParameterFile(1, 3, 0);
  }
  bool error = false;
  ApplyTraceHeaderCoordinateOperation(DataFile(), kOpProjectOnX, error);
  Reload(false);
}

void TTraceHeaderTabellaForm::CheckRecCoordinatesClick() {
  const BreakoutCheck check = CheckReceiverBreakouts(grid_, CheckRecCoordinatesFactor->value());
  // With nothing flagged the check ends without a message.
  if (check.Flagged.empty()) return;
  CheckListBox->clear();
  CheckListBox->addItem(QString("%1 wrong coordinates found for tracenumber: ").arg(check.Flagged.size()));
  for (int32_t r : check.Flagged) CheckListBox->addItem(QString::number(r));
  // Over the table (which the window's scroll area lays on top of its other
  // children) and wide enough for its first line, so that the rows are read
  // before the question about them.
  const int lineWidth = CheckListBox->sizeHintForColumn(0) + 2 * CheckListBox->frameWidth() +
                        CheckListBox->verticalScrollBar()->sizeHint().width();
  // At least half the window and wide enough for the longest entry, but at most seven eighths. In
  // a window 1600 wide an entry of 300 gives 800; in one 400 wide an entry of 380 is cut to 350.
  // Since the list starts at one sixteenth of the width, the upper limit leaves a margin of the
  // same size on the right.
  const int listWidth = std::min(std::max(width() / 2, lineWidth), width() - width() / 8);
  CheckListBox->setGeometry(width() / 16, height() / 16, listWidth, height() / 2);
  // The button is in no layout, so it has to be given its size here before it is placed under the
  // list.
  CheckListClose->adjustSize();
  CheckListClose->move(CheckListBox->x(), CheckListBox->geometry().bottom() + 1);
  CheckListBox->show();
  CheckListClose->show();
  CheckListBox->raise();
  CheckListClose->raise();
  // In this case the question covers saving as well, so the file is written and the table read
  // back. The other case changes the grid alone and leaves it marked as unsaved.
  if (check.MultiRow) {
    if (AskYesNo("do you wish to interpolate and save the found coordinates")) {
      // Interpolated here rather than zeroed and left to the file
      // interpolation, which keeps a flagged trace with a distance as reference.
      InterpolateFlaggedRows(grid_, check.Flagged);
      bool error = false;
      SaveGrid(error);
      Reload(false);
      if (!error) TraceHeaderTable.TraceHeaderTableModified = false;
    }
  } else if (AskYesNo("do you wish to interpolate the found coordinates")) {
    RepairSingleSpikes(grid_, check.Flagged);
    TraceHeaderTable.TraceHeaderTableModified = true;
    model_->Reset();
  }
  // The list serves the question only, so it goes away whatever the answer was.
  CheckListBox->hide();
  CheckListClose->hide();
}

void TTraceHeaderTabellaForm::SmoothReceiverCoordinatesClick() {
  const int32_t factor = SmoothReceiverCoordinatesEdit->value();
  SmoothGridColumns(grid_, kColRecX, kColRecY, factor);
  // Shot coordinates are smoothed with the same factor, but only on request.
  if (SmoothShotCoordinates->isChecked()) SmoothGridColumns(grid_, kColShotX, kColShotY, factor);
  TraceHeaderTable.TraceHeaderTableModified = true;
  model_->Reset();
  // An open map is built again from the smoothed table. The argument asks for a second line from
  // the data file, so the result can be compared with the stored coordinates.
  if (ViewGeometry->isChecked()) ViewGeometryClick(true);
}

void TTraceHeaderTabellaForm::ViewGeometryClick(bool FromSmoothing) {
  HeaderEditorServices& services = CurrentHeaderEditorServices();
  // The button has already changed its state when the click arrives, so unchecked means that the
  // map is to be closed.
  if (!ViewGeometry->isChecked()) {
    services.CloseLineChoice();
    return;
  }
  // The map reads the edited table from a scratch copy; the data file stays untouched.
  const std::string original = Files.DataFileNames[1], second = Files.DataFileNames[2];
  const auto scratch = [](const char* name) { return (std::filesystem::path(Dirs.ProjectDirectory) / name).string(); };
  // Copies the data and then the header file that goes with it, and reports false if either step
  // fails. The header names in Files are set along the way. Passing an error_code makes a failed
  // file copy come back as a result and not as an exception.
  const auto copyOf = [&](const std::string& target) {
    if (!CopyProfileData(original, target, false, 1, 1)) return false;
    Files.InputHeaderFileName = HeaderFileNameFromDataName(original);
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(target);
    std::error_code ec;
    std::filesystem::copy_file(FromStoredName(Files.InputHeaderFileName), FromStoredName(Files.OutputHeaderFileName),
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
  };
  bool error = !copyOf(scratch("DUMMYDAT.DAT"));
  // Puts the grid with its unsaved edits into the scratch copy, which gives the map the current
  // table.
  if (!error) SaveTraceHeaderTable(grid_, scratch("DUMMYDAT.DAT"), error);
  int32_t slotCount = 1;
  // The second line is an extra. If its copy fails, slotCount stays at 1 and the map opens with
  // the edited table alone.
  if (!error && FromSmoothing && copyOf(scratch("DUMMYDA1.DAT"))) {
    Files.DataFileNames[2] = scratch("DUMMYDA1.DAT");
    slotCount = 2;
  }
  if (error) {
    ViewGeometry->setChecked(false);
    return;
  }
  // The map takes its files from the slots of Files, so they point at the scratch copies while it
  // opens. Both slots are restored right after, because DataFile() reads slot 1 and saving would
  // otherwise miss the real data file.
  Files.DataFileNames[1] = scratch("DUMMYDAT.DAT");
  services.ShowLineChoice(slotCount);
  Files.DataFileNames[1] = original;
  Files.DataFileNames[2] = second;
  // The map may not have opened, and the button must not stay down without it.
  if (!services.LineChoiceVisible()) ViewGeometry->setChecked(false);
}

void TTraceHeaderTabellaForm::LineMapClick(double X, double Y) {
  int32_t row = 0;
  double best = 0;
  for (int32_t r = 1; r <= grid_.TraceCount(); ++r) {
    // Compares squared distances, since the root would not change which one is smallest. On a tie
    // the lower trace stays: a click at x = 10 between receivers at 8 and 12 gives 4 for both and
    // selects the first. An empty table leaves row at 0.
    const double dx = grid_.At(r, kColRecX) - X, dy = grid_.At(r, kColRecY) - Y, d = dx * dx + dy * dy;
    if (row == 0 || d < best) {
      row = r;
      best = d;
    }
  }
  if (row == 0) return;
  StringGrid1->scrollTo(model_->index(row - 1, 0), QAbstractItemView::PositionAtTop);
  // A place on the map stands for a whole trace and not for one column, so it serves an
  // interpolation only when all coordinates are to be interpolated. Otherwise the click just
  // scrolls the table.
  if (!Interpolate->isChecked() || !InterpolateAllCoordinates->isChecked()) return;
  HeaderEditorServices& services = CurrentHeaderEditorServices();
  TraceHeaderTableState& t = TraceHeaderTable;
  if (t.InterpolationPending) {
    // Same two-step course as in CellSelected, but with the distance as the column, as a click on
    // the map names none.
    StartInterpolation(row, kColDistance);
    services.MarkLineChoicePosition(grid_.At(row, kColRecX), grid_.At(row, kColRecY));
    return;
  }
  t.InterpolationSecondValue = grid_.At(row, kColDistance);
  InterpolateGridCells(grid_, kColDistance, t.InterpolationFirstRow, row, t.InterpolationFirstValue,
                       t.InterpolationSecondValue, true);
  TraceHeaderTable.TraceHeaderTableModified = true;
  model_->Reset();
  Interpolate->setChecked(false);
  // The map is built again from the changed table first, and the chosen position is marked on it
  // afterwards.
  if (ViewGeometry->isChecked()) ViewGeometryClick();
  services.MarkLineChoicePosition(grid_.At(row, kColRecX), grid_.At(row, kColRecY));
}

void TTraceHeaderTabellaForm::TopographyXZValuesClick() {
  const std::string top =
      ChooseOpen(Dirs.ProjectDirectory + "/ASCII/", "Topography-data(*.TOP)|*.TOP|all files|*.*");
  if (top.empty()) return;
  bool failed = false;
  // Works on the data file with the options ticked in the window, so the table is read back from
  // it afterwards.
  ImportTopographyFile(failed, DataFile(), top, TopographyShot->isChecked(), TopographyReceiver->isChecked(),
                       TopographyUseXReceiverCoordinates->isChecked(), ApplyXZTopography->isChecked(),
                       GetDistanceAlongTopography->isChecked());
  Reload(true);
}

void TTraceHeaderTabellaForm::ApplyBoreholeDeviationsClick() {
  const std::string filter = "borehole deviation files (*.*)|*.*";
  const std::string source = ChooseOpen(Dirs.ProjectDirectory, filter, "choose source borehole file");
  if (source.empty()) return;
  std::string folder;
  // The second dialog opens in the folder of the first file. Cancelling the first choice ends
  // without a message, but cancelling the second is reported, since one file alone cannot be used.
  ExtractFilePathPart(source, true, folder);
  const std::string receiver = ChooseOpen(folder, filter, "choose receiver borehole file");
  if (receiver.empty()) {
    ShowErrorAbort("2 borehole deviation files must be loaded");
    return;
  }
  bool failed = false;
  ApplyBoreholeDeviationFiles(failed, DataFile(), source, receiver);
  Reload(true);
}

void TTraceHeaderTabellaForm::Borehole3DViewClick() {
  HeaderEditorServices& services = CurrentHeaderEditorServices();
  if (Borehole_3DView->isChecked()) {
    services.Show3DPointView(DataFile());
  } else {
    services.Close3DPointView();
  }
}

void TTraceHeaderTabellaForm::UpdateDistanciesClick() {
  // Distances begin at the start of the profile and are taken without the z coordinate, so height
  // differences do not lengthen the line.
  CoordinateRun.StartDistance = float(Profile.ProfileStart);
  TraceHeaderOptions.CalculateDistanciesUseZCoordinate = false;
  bool error = false;
  SaveGrid(error);
  // The calculation reads the coordinates from the data file, hence the save before it. If that
  // save fails, the calculation is skipped.
  if (!error) ApplyTraceHeaderCoordinateOperation(DataFile(), kOpCalculateDistances, error);
  Reload(true);
}

// Shows the controls for the selected kind of transformation: the point pairs for entry 2, the UTM
// choices for the others. It only arranges controls and changes no coordinates.
void TTraceHeaderTabellaForm::TransformationChoice() {
  const int item = TransformationRadioGroup1->ItemIndex();
  ProjectiveTransformationStringGrid->setVisible(item == 2);
  ProjectiveTransformationLoadPoints->setVisible(item == 2);
  for (QWidget* w : {static_cast<QWidget*>(UTMConversionZone), static_cast<QWidget*>(UTMConversionDegree),
                     static_cast<QWidget*>(UTMComboBox), static_cast<QWidget*>(UTMLatitudeCoordinate),
                     static_cast<QWidget*>(UTMActZone)})
    w->setVisible(item != 2);
  if (item == 0) UTMConversionZone->setEnabled(true);
  if (item == 1) {
    // The degree conversion works with a distinct zone, so that entry is selected and locked.
    // Going back to entry 0 unlocks the choice but does not move it back to automatic.
    UTMConversionZone->SetItemIndex(1);
    UTMConversionZone->setEnabled(false);
    UTMLatitudeCoordinate->setToolTip("specifies where the latitude coordinate has been stored (x or y-position)");
  }
  // Has to follow the block above, which may just have changed the zone choice that decides here.
  UTMComboBox->setEnabled(UTMConversionZone->ItemIndex() == 1);
}

void TTraceHeaderTabellaForm::LoadPointPairsClick() {
  const std::string name =
      ChooseOpen(Dirs.ProjectDirectory + "/ASCII/", "transformation point pairs (*.*)|*.*");
  std::array<std::array<double, 4>, 4> pairs{};
  // A cancelled dialog or a file that cannot be read leaves the points already in the table as
  // they are.
  if (name.empty() || !ReadProjectivePointPairs(name, pairs)) return;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      ProjectiveTransformationStringGrid->setItem(
          r, c, new QTableWidgetItem(QString::fromStdString(TraceHeaderCellText(pairs[size_t(r)][size_t(c)]))));
}

// Runs the selected transformation in one of two ways. The projective one changes the grid in
// memory and leaves it unsaved. The two UTM conversions work on the data file, so the grid is
// saved before them and read back after them.
void TTraceHeaderTabellaForm::StartCoordinateTransformationClick() {
  const int item = TransformationRadioGroup1->ItemIndex();
  if (item == 2) {
    std::array<std::array<double, 4>, 4> pairs{};
    try {
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
          const QTableWidgetItem* cell = ProjectiveTransformationStringGrid->item(r, c);
          // A cell that was never filled has no item and counts as 0. A text that is not a number
          // ends the run before the grid is touched.
          pairs[size_t(r)][size_t(c)] = cell ? TraceHeaderCellValue(cell->text().toStdString()) : 0;
        }
    } catch (const ConversionError& e) {
      ShowErrorAbort(e.what());
      return;
    }
    if (!ProjectiveTransformGrid(grid_, pairs)) {
      ShowErrorAbort("plane projective transformation could not be performed - please check the 4 reference points");
      // Leaves the transformation controls open, so the user can correct the points and start
      // again.
      return;
    }
    TraceHeaderTable.TraceHeaderTableModified = true;
    model_->Reset();
  } else {
    bool error = false;
    SaveGrid(error);
    if (!error) {
      // The options take no negative index; where no button is selected, entry 0 is used.
      TraceHeaderOptions.UTMLatitudeCoordinate = std::max(UTMLatitudeCoordinate->ItemIndex(), 0);
      TraceHeaderOptions.UTMConversionZone = std::max(UTMConversionZone->ItemIndex(), 0);
      TraceHeaderOptions.UTMConversionDegree = std::max(UTMConversionDegree->ItemIndex(), 0);
      TraceHeaderOptions.UTMComboBox = UTMComboBox->currentText().toStdString();
      ApplyTraceHeaderCoordinateOperation(DataFile(), item == 0 ? kOpUtmConversion : kOpUtmDegreeConversion, error);
      if (item == 0) {
        // The options are read back after the run, so that the window shows the zone they hold
        // then.
        UTMComboBox->setEditText(QString::fromStdString(TraceHeaderOptions.UTMComboBox));
        UTMActZone->setText(QString::fromStdString(TraceHeaderOptions.UTMActZone));
      }
    }
    Reload(false);
  }
  // Releasing the button from code does not run its click handler, so the group has to be hidden
  // separately.
  CoordinateTransformation->setChecked(false);
  TransformationGroup->hide();
}

// ------------------------------------------------------------------ single column

void TTraceHeaderTabellaForm::GridRightClick(const QPoint& Position) {
  const QModelIndex i = StringGrid1->indexAt(Position);
  if (!i.isValid()) {
    EditSingleColumn->hide();
    return;
  }
  // The tools of the floating group work on this remembered cell and not on the current cell of
  // the table. The row is stored counting from 1, like the rows of the grid.
  TraceHeaderTable.TraceHeaderGridColumn = i.column();
  TraceHeaderTable.TraceHeaderGridRow = i.row() + 1;
  EditSingleColumn->setTitle(QString("edit ") + TraceHeaderColumnCaption(i.column()));
  EditSingleColumn->move(StringGrid1->mapTo(this, Position));
  EditSingleColumn->adjustSize();
  EditSingleColumn->show();
  // The group overlaps the table, so it has to be brought to the front to be seen and clicked.
  EditSingleColumn->raise();
}

void TTraceHeaderTabellaForm::ColumnConstantClick(bool Multiply) {
  std::string value;
  if (!InputQueryText("value",
                      Multiply ? "enter constant value for multiplication" : "enter constant value for addition", value))
    return;
  double c = 0;
  // The text is checked before the grid is touched, so a wrong entry is reported and changes
  // nothing.
  if (!TryParseReal(value, c)) {
    ShowErrorAbort("'" + value + "' is not a valid floating point value");
    return;
  }
  const int32_t column = TraceHeaderTable.TraceHeaderGridColumn;
  if (Multiply)
    MultiplyGridColumn(grid_, column, c, SmoothShotCoordinates->isChecked());
  else
    AddToGridColumn(grid_, column, c, SmoothShotCoordinates->isChecked());
  TraceHeaderTable.TraceHeaderTableModified = true;
  model_->Reset();
}

void TTraceHeaderTabellaForm::TakeOverForAllClick() {
  const int32_t row = TraceHeaderTable.TraceHeaderGridRow, column = TraceHeaderTable.TraceHeaderGridColumn;
  // The cell was remembered at the right click and may be gone by now, for instance when the
  // interval column has been switched off since.
  if (row < 1 || row > grid_.TraceCount() || !grid_.HasColumn(column)) return;
  FillGridColumn(grid_, column, grid_.At(row, column));
  TraceHeaderTable.TraceHeaderTableModified = true;
  model_->Reset();
}

void TTraceHeaderTabellaForm::ReadFromFileClick() {
  const std::string name = ChooseOpen({}, {});
  EditSingleColumn->hide();
  if (name.empty()) return;
  // The mark is set and the view refreshed only after a successful read.
  if (ReadGridColumnFromFile(grid_, TraceHeaderTable.TraceHeaderGridColumn, name)) {
    TraceHeaderTable.TraceHeaderTableModified = true;
    model_->Reset();
  }
}

void TTraceHeaderTabellaForm::ViewGraphClick() {
  HeaderEditorServices& services = CurrentHeaderEditorServices();
  if (!ViewGraph->isChecked()) {
    services.CloseColumnChart();
    return;
  }
  const int32_t column = TraceHeaderTable.TraceHeaderGridColumn;
  // The chart call takes only a title, so the values are handed over in this shared vector. Trace
  // r is stored at r - 1, and a column that the table does not have is shown as zeros.
  std::vector<double>& values = TraceHeaderTable.ViewedColumnValues;
  values.assign(size_t(grid_.TraceCount()), 0);
  if (grid_.HasColumn(column))
    for (int32_t r = 1; r <= grid_.TraceCount(); ++r) values[size_t(r - 1)] = grid_.At(r, column);
  TraceHeaderTable.TraceHeaderTableModified = true;
  services.ShowColumnChart("view graph traceheader coordinate");
}

// ------------------------------------------------------------------ closing

void TTraceHeaderTabellaForm::FormCloseQuery() {
  // Runs once per closing. Unsaved edits are settled first, and only then are the shot positions
  // of grid and file header compared.
  HeaderEditorServices& services = CurrentHeaderEditorServices();
  const bool gains = TraceHeaderTable.TraceHeaderTableCaller == 1;
  if (gains) services.MakeLineCurrent(1);
  if (TraceHeaderTable.TraceHeaderTableModified) {
    if (AskYesNo("changes have not been saved yet - do you wish to save the changes?")) SaveChangesClick();
    // Cleared after either answer, so the same question is not put twice for one closing.
    TraceHeaderTable.TraceHeaderTableModified = false;
  }
  // The button's own hidden state shows whether the opener offered the file header tools and
  // crosshole mode did not take them away. isVisible would not do, as it also depends on the
  // window.
  if (!ActualizeFileHeader->isHidden()) {
    const ConsistencyResult r = CheckShotPositionConsistency(grid_, headerEdit_);
    if (r == ConsistencyResult::TraceHeadersUpdated) {
      ShowInformation("receiver positions all zero - traceheaders updated from fileheader");
      const FileHeaderCoordinateTexts texts = CoordinateTexts();
      try {
        // Does the same update as the button for it, but saves at once, because the window is
        // about to go and the user has no later chance to do so.
        UpdateGridFromFileHeader(grid_, FileHeaderOptions(texts), headerEdit_);
        SaveChangesClick();
      } catch (const ConversionError& e) {
        ShowErrorAbort(e.what());
      }
      TraceHeaderTable.TraceHeaderTableModified = false;
    } else if (r == ConsistencyResult::FileHeaderUpdated) {
      ShowInformation("shotposition in fileheader and traceheader not equal - filheader actualized from traceheader");
    }
  }
  if (gains) services.UncheckAdjustTraceGain();
}

void TTraceHeaderTabellaForm::reject() {
  // Escape, the close box and "close" all end here, once.
  if (!closing_) {
    closing_ = true;
    FormCloseQuery();
    HeaderEditorServices& services = CurrentHeaderEditorServices();
    services.CloseLineChoice();
    services.Close3DPointView();
    services.CloseColumnChart();
    ViewGraph->setChecked(false);
  }
  // Called after the questions, so the table is still on the screen while the user answers them.
  QDialog::reject();
  // A modal table lives on the stack of its opener and must not be deleted here. For a modeless
  // one the pointer is cleared first, so that the next request builds a new table and does not
  // reuse the one about to go. deleteLater waits until this method and its callers have returned.
  if (Modeless()) {
    if (openTable == this) openTable = nullptr;
    deleteLater();
  }
}

// ------------------------------------------------------------------ openers

void ShowTraceHeaderTable(int32_t Caller, QWidget* Owner) {
  // Set first, because ShowFor and FormShow both read the caller.
  TraceHeaderTable.TraceHeaderTableCaller = Caller;
  if (Caller == 1) {
    if (!openTable) {
      openTable = new TTraceHeaderTabellaForm(Owner);
      openTable->setModal(false);
      // Set before the window is shown, because changing window flags hides a window that is
      // already visible.
      openTable->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    openTable->ShowFor(false);
    // A table that is already open is not built again, but it is filled again from the data file.
    openTable->FormShow();
    openTable->show();
    return;
  }
  TTraceHeaderTabellaForm form(Owner);
  // A modal table may be opened over a modeless one. The earlier entry is kept and put back after
  // exec, so the pointer does not refer to the local form once it has gone out of scope.
  TTraceHeaderTabellaForm* before = openTable;
  openTable = &form;
  form.setModal(true);
  // Only callers 0 and 3 get the buttons that carry values between file header and table, and with
  // them the comparison of shot positions at closing.
  form.ShowFor(Caller == 0 || Caller == 3);
  form.FormShow();
  form.exec();
  openTable = before;
}

void CloseTraceHeaderTable() {
  // Closes through reject, so the question about unsaved changes is asked here as well.
  if (openTable) openTable->close();
}
