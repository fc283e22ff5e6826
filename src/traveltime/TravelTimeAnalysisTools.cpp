// The travel-time window's commands beyond the picking modes: the start
// model of the wavefront inversion, time terms, coordinate edits, shot
// records, printing, export and extraction of 2D lines from 3D picks.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>

#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "display/ImageWindow.h"
#include "display/LineMargins.h"
#include "display/Palettes.h"
#include "display/PlotInForm.h"
#include "output/VorlenPrint.h"
#include "picking/PickAsciiExport.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "platform/FileChooser.h"
#include "platform/FlowLayout.h"
#include "platform/Paths.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/WindowFit.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PaletteState.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/TravelTimeState.h"
#include "traveltime/ReciprocalTimes.h"
#include "traveltime/StartModel.h"
#include "traveltime/ThreeDPickExtraction.h"
#include "traveltime/TravelTimeCore.h"
#include "traveltime/TimeTerms.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "traveltime/TravelTimeEdits.h"
#include "traveltime/TravelTimeOutput.h"
#include "traveltime/TravelTimeServices.h"

namespace {

// Index into Files.DataFileNames for the shot record. Image1DblClick stores the file name there
// and passes the same index to OpenProfileHeader and PlotProfileInForm, so these uses have to
// agree.
constexpr int kShotRecordSlot = 6;
// UTF-8 bytes of the micro sign followed by "s". Unit strings are compared byte for byte, so a
// micro sign in another encoding would not match and no ms/µs conversion would take place.
constexpr const char* kMicroseconds = "\xC2\xB5s";

// Returns the widget it was given with its concrete type, so that creation, naming and assignment
// to a member fit in one expression. The names matter at run time: EnableWithLabel finds a label
// through the object name of its edit.
template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

// Reads an edit as a number through TravelTimeEditNumber. Callers that need an integer cast the
// result, which cuts the fraction: 2.7 becomes 2.
float SingleOf(const QLineEdit* e) { return TravelTimeEditNumber(Text(e)); }

// Menu items are not checkable unless asked for. A checkable one is flipped by Qt before triggered
// is emitted, so its handler already sees the new state.
QAction* Item(QMenu* menu, const char* name, const char* caption, bool checkable = false) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setCheckable(checkable);
  return a;
}

// An edit and the label that names it are enabled together.
void EnableWithLabel(QLineEdit* e, bool on) {
  e->setEnabled(on);
  // The label is found by name, the edit's object name plus "Label", among the direct children of
  // the same parent; the edit helper in BuildToolControls names it so. An edit created without a
  // label finds nothing here and is switched alone.
  if (auto* l = e->parentWidget()->findChild<QLabel*>(e->objectName() + "Label", Qt::FindDirectChildrenOnly))
    l->setEnabled(on);
}

// Column titles of the 3D pick table, written to row 0 by InitExtractGrid. The loops over the
// table use a fixed count of 8, and the cells for ExtractRowCells and ExtractRowFromCells are
// taken by the same column index, so order and number must stay in step with them.
const char* const kExtractTitles[] = {"time", "code", "shot-x", "shot-y", "shot-z", "rec.-x", "rec.-y", "rec.-z"};

}  // namespace

// Creates the tool controls, then the menu items, then the connections, and last brings the
// enabled states into line with the check boxes. Panel1 and Panels need their layouts beforehand,
// and CombinePanelLayer1, MovePanel and AutoInterpolation must already exist, because they are
// used here without a test.
void TTravelTimeAnalysisForm::BuildToolControls(QWidget* Panels, QMenu* File, QMenu* Edit) {
  QLayout* row = Panel1->layout();
  // The three helpers add to parent->layout(), so a box must get its layout before its first
  // control is made. The check state is set before the connections exist, so no click handler runs
  // while the window is being built.
  const auto check = [](QWidget* parent, const char* name, const char* caption, bool on = false) {
    auto* c = Named(new QCheckBox(caption, parent), name);
    c->setChecked(on);
    parent->layout()->addWidget(c);
    return c;
  };
  // With a label given, the label enters the layout first and so comes ahead of its edit. Its
  // object name is derived from the edit's name, which is what EnableWithLabel relies on.
  const auto edit = [](QWidget* parent, const char* name, const char* text, const char* label = nullptr) {
    auto* e = Named(new QLineEdit(text, parent), name);
    if (label) {
      auto* l = new QLabel(label, parent);
      l->setObjectName(QString(name) + "Label");
      parent->layout()->addWidget(l);
    }
    parent->layout()->addWidget(e);
    return e;
  };
  const auto button = [](QWidget* parent, const char* name, const char* caption) {
    auto* b = Named(new QPushButton(caption, parent), name);
    parent->layout()->addWidget(b);
    return b;
  };
  QLayout* panelRow = Panels->layout();

  SpeedWavefrontInversion = Named(new QPushButton("wavefront-inversion", Panel1), "SpeedWavefrontInversion");
  // Starts disabled, as does the menu item wavefrontinversion1 further down. Both lead to the same
  // handler, so a change to the enabled state of one should be made to the other as well.
  SpeedWavefrontInversion->setEnabled(false);
  row->addWidget(SpeedWavefrontInversion);
  CopyToClipboardButton = Named(new QPushButton("clipboard", Panel1), "CopyToClipboardButton");
  CopyToClipboardButton->setCheckable(true);
  PrintButton = Named(new QPushButton("print", Panel1), "PrintButton");
  row->addWidget(CopyToClipboardButton);
  row->addWidget(PrintButton);
  auto* seismic = new QWidget(Panel1);
  seismic->setLayout(new FlowLayout);
  ShowSeismicData = check(seismic, "ShowSeismicData", "seismic line");
  // Item 0 is raw and item 1 is processed data; Image1DblClick tests for index 1 and takes
  // anything else as raw, so the order of the captions must be kept.
  SeisFilepath = Named(new RadioGroup("", {"raw", "proc"}, seismic), "SeisFilepath");
  SeisFilepath->SetItemIndex(0);
  seismic->layout()->addWidget(SeisFilepath);
  SeisFileFilter = edit(seismic, "SeisFileFilter", "*.??t");
  row->addWidget(seismic);

  CombinePanelLayer1->setLayout(new FlowLayout);
  TopographyBox = check(CombinePanelLayer1, "TopographyBox", "topography");
  AltitudeBox = check(CombinePanelLayer1, "AltitudeBox", "altitude");
  AltitudeReferenceEdit = edit(CombinePanelLayer1, "AltitudeReferenceEdit", "0", "ref.level");
  MeanTopographyBox = check(CombinePanelLayer1, "MeanTopographyBox", "average topography");
  MeanTopographyValue = edit(CombinePanelLayer1, "MeanTopographyValue", "1");
  SmoothInversion = check(CombinePanelLayer1, "SmoothInversion", "smooth inversion");
  OneVelocityPerShot = check(CombinePanelLayer1, "OneVelocityPerShot", "1 velocity/shot");

  MovePanel->setLayout(new FlowLayout);
  MoveEdit = edit(MovePanel, "MoveEdit", "0", "move size");
  MoveStartShot = edit(MovePanel, "MoveStartShot", "1");
  MoveEndShot = edit(MovePanel, "MoveEndShot", "1");
  MoveShots = button(MovePanel, "MoveShots", "move all traveltimes");

  TimeTermBox = Named(new QGroupBox("time term analysis", Panels), "TimeTermBox");
  TimeTermBox->setLayout(new FlowLayout);
  TimeTermMinTravelTime = edit(TimeTermBox, "TimeTermMinTravelTime", "0", "min. traveltime: ");
  // The item order carries meaning: index 1 is passed on as c.Shots in TimeTermStartClick and is
  // also the item forced by the automatic velocity analysis.
  TimeTermRecsShots = Named(new RadioGroup("time terms", {"receiver", "shots"}, TimeTermBox), "TimeTermRecsShots");
  TimeTermRecsShots->SetItemIndex(0);
  TimeTermBox->layout()->addWidget(TimeTermRecsShots);
  TimeTermConvertPanel = Named(new QWidget(TimeTermBox), "TimeTermConvertPanel");
  TimeTermConvertPanel->setLayout(new FlowLayout);
  TimeTermBox->layout()->addWidget(TimeTermConvertPanel);
  TimeTermConvertToDepths = check(TimeTermConvertPanel, "TimeTermConvertToDepths", "convert to depths");
  TimeTermAutoVelocityAnalyse =
      check(TimeTermConvertPanel, "TimeTermAutoVelocityAnalyse", "autoanalyse 1. layer velocities");
  TimeTermFirstLayerVelocity = edit(TimeTermConvertPanel, "TimeTermFirstLayerVelocity", "0", "1. layer velocity ");
  TimeTermMaxTimeForFirstVel = edit(TimeTermConvertPanel, "TimeTermMaxTimeForFirstVel", "0", "max.traveltime: ");
  TimeTermStart = button(TimeTermBox, "TimeTermStart", "start");
  TimeTermCancel = button(TimeTermBox, "TimeTermCancel", "cancel");

  ApplyXZTopographyGroupBox = Named(new QGroupBox("apply x-z topography", Panels), "ApplyXZTopographyGroupBox");
  ApplyXZTopographyGroupBox->setLayout(new FlowLayout);
  ApplyXZ_ConvertAltitudesToDepths =
      check(ApplyXZTopographyGroupBox, "ApplyXZ_ConvertAltitudesToDepths", "convert altitudes to depths");
  ApplyXZ_Reflevel_Edit = edit(ApplyXZTopographyGroupBox, "ApplyXZ_Reflevel_Edit", "0", "reference level");
  ApplyXZ_Start = button(ApplyXZTopographyGroupBox, "ApplyXZ_Start", "start");
  ApplyXZ_Cancel = button(ApplyXZTopographyGroupBox, "ApplyXZ_Cancel", "cancel");

  ProjectOnXGroupBox = Named(new QGroupBox("project on x-axis", Panels), "ProjectOnXGroupBox");
  ProjectOnXGroupBox->setLayout(new FlowLayout);
  // The index of the chosen item is handed on as TProjectOnXControls::Origin, so inserting or
  // reordering captions changes which origin the projection uses.
  ProjectOnXOriginal = Named(new RadioGroup("starting point",
                                            {"first receiver", "origin min. x-coord.", "origin min. y-coord.",
                                             "origin max. x-coord.", "origin max. y-coord."},
                                            ProjectOnXGroupBox),
                             "ProjectOnXOriginal");
  ProjectOnXOriginal->SetItemIndex(0);
  ProjectOnXGroupBox->layout()->addWidget(ProjectOnXOriginal);
  ProjectOnXStartDistanceEdit = edit(ProjectOnXGroupBox, "ProjectOnXStartDistanceEdit", "0", "start distance");
  ProjectOnXCreateDSTFile = check(ProjectOnXGroupBox, "ProjectOnXCreateDSTFile", "create dst file");
  ProjectOnXCreateDSTFileName = edit(ProjectOnXGroupBox, "ProjectOnXCreateDSTFileName", "");
  ProjectOnXReloadPicksWithoutSorting =
      check(ProjectOnXGroupBox, "ProjectOnXReloadPicksWithoutSorting", "reload picks without sorting");
  projectonx_start = button(ProjectOnXGroupBox, "projectonx_start", "start");
  projectonx_cancel = button(ProjectOnXGroupBox, "projectonx_cancel", "cancel");

  ExtractFrom3DDataBox = Named(new QGroupBox("extract from 3D-data", Panels), "ExtractFrom3DDataBox");
  ExtractFrom3DDataBox->setLayout(new FlowLayout);
  StringGrid1 = Named(new QTableWidget(ExtractFrom3DDataBox), "StringGrid1");
  // Eight columns, one for each entry of kExtractTitles. Both headers are hidden because the
  // titles stand in the first table row, which is why the data starts at row 1.
  StringGrid1->setColumnCount(8);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  FitTableToColumns(StringGrid1);
  ExtractFrom3DDataBox->layout()->addWidget(StringGrid1);
  ExtractFrom3DDataLoad = button(ExtractFrom3DDataBox, "ExtractFrom3DDataLoad", "load 3D-data");
  ExtractFrom3DDataLatPos = edit(ExtractFrom3DDataBox, "ExtractFrom3DDataLatPos", "0", "lateral position");
  ExtractFrom3DDataLatDev = edit(ExtractFrom3DDataBox, "ExtractFrom3DDataLatDev", "0", "max. deviation");
  ExtractFrom3DDataFileName = edit(ExtractFrom3DDataBox, "ExtractFrom3DDataFileName", "", "2D-filename");
  ExtractFrom3DDataProfileOrientation = Named(
      new RadioGroup("2D-line orientation", {"x-direction", "y-direction"}, ExtractFrom3DDataBox),
      "ExtractFrom3DDataProfileOrientation");
  ExtractFrom3DDataProfileOrientation->SetItemIndex(0);
  ExtractFrom3DDataBox->layout()->addWidget(ExtractFrom3DDataProfileOrientation);
  ExtractFrom3DDataGenerate = button(ExtractFrom3DDataBox, "ExtractFrom3DDataGenerate", "generate 2D-file");
  ExtractFrom3DDataClose = button(ExtractFrom3DDataBox, "ExtractFrom3DDataClose", "close");
  // Needs StringGrid1 with its columns in place; it fills the title row and leaves blank rows, so
  // the table looks the same as it does just before a file is filled in.
  InitExtractGrid();

  ShowReciprocalTimesBox = Named(new QGroupBox("show reverse traveltimes", Panels), "ShowReciprocalTimesBox");
  ShowReciprocalTimesBox->setLayout(new FlowLayout);
  ReciprocalTypes = Named(new RadioGroup("", {"all", "one shot", "one layer"}, ShowReciprocalTimesBox),
                          "ReciprocalTypes");
  ReciprocalTypes->SetItemIndex(0);
  ShowReciprocalTimesBox->layout()->addWidget(ReciprocalTypes);
  ReciprocalShot = edit(ShowReciprocalTimesBox, "ReciprocalShot", "1");
  ReciprocalLayer = edit(ShowReciprocalTimesBox, "ReciprocalLayer", "1");
  ReciprocalOutput = Named(new RadioGroup("", {"file", "screen"}, ShowReciprocalTimesBox), "ReciprocalOutput");
  ReciprocalOutput->SetItemIndex(0);
  ShowReciprocalTimesBox->layout()->addWidget(ReciprocalOutput);
  StartReciprocalTimes = button(ShowReciprocalTimesBox, "StartReciprocalTimes", "start");
  ReciprocalCancel = button(ShowReciprocalTimesBox, "ReciprocalCancel", "cancel");
  // Called directly to set the first enabled states, once the radio group and both edits exist.
  // With "all" selected, the shot and layer edits start disabled.
  ReciprocalTypesClick();

  // The tool boxes share one row of panels and start hidden. Their commands bring them up later
  // through ShowPanelBox.
  for (QGroupBox* box : {TimeTermBox, ApplyXZTopographyGroupBox, ProjectOnXGroupBox, ExtractFrom3DDataBox,
                         ShowReciprocalTimesBox}) {
    panelRow->addWidget(box);
    box->hide();
  }

  calculatereciprocaltimes1 = Item(Edit, "calculatereciprocaltimes1", "calculate &reverse traveltimes");
  print1 = Item(File, "print1", "&print traveltimes");
  exporttoASCII1 = Item(File, "exporttoASCII1", "export to &ASCII");
  copytoclipboard1 = Item(File, "copytoclipboard1", "copy to clipboard");
  extractfrom3Ddata1 = Item(File, "extractfrom3Ddata1", "extract from 3D-data");
  // Checkable, like projectonx1 below, because the check mark stands for the box being open: the
  // handlers show or hide the box according to isChecked().
  applytopography1 = Item(Edit, "applytopography1", "apply x-z &topography", true);
  projectonx1 = Item(Edit, "projectonx1", "project on x-coord.", true);
  correctlateraloffset1 = Item(Edit, "correctlateraloffset1", "correct lateral &offset");
  exchangesourcereceiver1 = Item(Edit, "exchangesourcereceiver1", "exchange source receiver");
  PickShowXYProjection = Item(Edit, "PickShowXYProjection", "showxyprojection");
  wavefrontinversion1 = Item(Edit, "wavefrontinversion1", "&wavefront inversion");
  wavefrontinversion1->setEnabled(false);
  N3Dtimeterminterpretation1 = Item(Edit, "N3Dtimeterminterpretation1", "Time Term interpretation");

  connect(SpeedWavefrontInversion, &QPushButton::clicked, this, [this] { SpeedWavefrontInversionClick(); });
  connect(wavefrontinversion1, &QAction::triggered, this, [this] { SpeedWavefrontInversionClick(); });
  connect(N3Dtimeterminterpretation1, &QAction::triggered, this, [this] { N3Dtimeterminterpretation1Click(); });
  connect(TimeTermAutoVelocityAnalyse, &QCheckBox::clicked, this, [this] { TimeTermAutoVelocityAnalyseClick(); });
  connect(TimeTermStart, &QPushButton::clicked, this, [this] { TimeTermStartClick(); });
  connect(TimeTermCancel, &QPushButton::clicked, this, [this] { TimeTermCancelClick(); });
  connect(applytopography1, &QAction::triggered, this, [this] { applytopography1Click(); });
  connect(ApplyXZ_Start, &QPushButton::clicked, this, [this] { ApplyXZ_StartClick(); });
  // Cancel flips the check mark, which is set while the box is open, and then calls the handler
  // itself: setChecked does not emit triggered, so without the call the box would stay visible.
  // The cancel button of the x projection works the same way.
  connect(ApplyXZ_Cancel, &QPushButton::clicked, this, [this] {
    applytopography1->setChecked(!applytopography1->isChecked());
    applytopography1Click();
  });
  connect(ApplyXZ_ConvertAltitudesToDepths, &QCheckBox::clicked, this,
          [this] { ApplyXZ_ConvertAltitudesToDepthsClick(); });
  connect(projectonx1, &QAction::triggered, this, [this] { projectonx1Click(); });
  connect(projectonx_start, &QPushButton::clicked, this, [this] { projectonx_startClick(); });
  connect(projectonx_cancel, &QPushButton::clicked, this, [this] {
    projectonx1->setChecked(!projectonx1->isChecked());
    projectonx1Click();
  });
  connect(PickShowXYProjection, &QAction::triggered, this, [this] { PickShowXYProjectionClick(); });
  connect(MoveShots, &QPushButton::clicked, this, [this] { MoveShotsClick(); });
  connect(correctlateraloffset1, &QAction::triggered, this, [this] { correctlateraloffset1Click(); });
  connect(exchangesourcereceiver1, &QAction::triggered, this, [this] { exchangesourcereceiver1Click(); });
  connect(CopyToClipboardButton, &QPushButton::clicked, this, [this] { CopyToClipboardButtonClick(); });
  connect(copytoclipboard1, &QAction::triggered, this, [this] { CopyToClipboardButtonClick(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { print1Click(); });
  connect(print1, &QAction::triggered, this, [this] { print1Click(); });
  connect(exporttoASCII1, &QAction::triggered, this, [this] { exporttoASCII1Click(); });
  connect(extractfrom3Ddata1, &QAction::triggered, this, [this] { extractfrom3Ddata1Click(); });
  connect(ExtractFrom3DDataClose, &QPushButton::clicked, this, [this] { ShowPanelBox(ExtractFrom3DDataBox, false); });
  connect(ExtractFrom3DDataLoad, &QPushButton::clicked, this, [this] { ExtractFrom3DDataLoadClick(); });
  connect(ExtractFrom3DDataGenerate, &QPushButton::clicked, this, [this] { ExtractFrom3DDataGenerateClick(); });
  connect(calculatereciprocaltimes1, &QAction::triggered, this, [this] { calculatereciprocaltimes1Click(); });
  // The radio buttons are connected one by one, so a click on whichever of them updates the shot
  // and layer edits at once.
  for (int i = 0; i < ReciprocalTypes->ItemCount(); ++i)
    connect(ReciprocalTypes->Item(i), &QAbstractButton::clicked, this, [this] { ReciprocalTypesClick(); });
  connect(StartReciprocalTimes, &QPushButton::clicked, this, [this] { StartReciprocalTimesClick(); });
  connect(ReciprocalCancel, &QPushButton::clicked, this, [this] { ShowPanelBox(ShowReciprocalTimesBox, false); });
  connect(TopographyBox, &QCheckBox::clicked, this, [this] { TopographyBoxClick(); });
  // Switching the automatic interpolation starts the count of assignment clicks again from 0, so a
  // click made under the old setting is not counted under the new one.
  connect(AutoInterpolation, &QCheckBox::clicked, this, [this] { AssignClickCount = 0; });
  // These two calls set the enabled states that follow from unchecked boxes: the first layer
  // velocity can be edited, while the maximum travel time and the reference level cannot.
  TimeTermAutoVelocityAnalyseClick();
  ApplyXZ_ConvertAltitudesToDepthsClick();
}

// --- wavefront inversion -----------------------------------------------------

void TTravelTimeAnalysisForm::SpeedWavefrontInversionClick() {
  ReadAnalysisEdits();
  TravelTimeServices& services = CurrentTravelTimeServices();
  if (TravelTime.LayerNumber != 1) {
    GlobalSettings.ModellingStartRequest = 1;
    services.ShowModellingWindow(this, nullptr);
    return;
  }
  // Both factors start at 1 and are handed to DimensionFactors; of its results, only the time
  // factor goes into the start model.
  float distanceFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, true);
  TStartModelControls c;
  c.Topography = TopographyBox->isChecked();
  c.Altitude = AltitudeBox->isChecked();
  c.AltitudeReferenceText = Text(AltitudeReferenceEdit);
  c.MeanTopography = MeanTopographyBox->isChecked();
  // The edit may hold a decimal number, but the model takes an integer; the cast cuts toward zero,
  // so 3.9 is used as 3.
  c.MeanTopographyValue = int32_t(SingleOf(MeanTopographyValue));
  c.SmoothInversion = SmoothInversion->isChecked();
  c.OneVelocityPerShot = OneVelocityPerShot->isChecked();
  const TModellingWindowPresets presets = BuildFirstLayerStartModel(c, timeFactor);
  // The choice is copied back from c after the build, so that the check box shows the value c
  // holds then, even if it differs from the one that was read.
  OneVelocityPerShot->setChecked(c.OneVelocityPerShot);
  // The presets are a local object and end with this handler, so the pointer is valid only during
  // the call.
  services.ShowModellingWindow(this, &presets);
}

// --- time terms --------------------------------------------------------------

void TTravelTimeAnalysisForm::N3Dtimeterminterpretation1Click() {
  ReadAnalysisEdits();
  if (TravelTime.LayerNumber < 0) {
    ShowErrorAbort("layer number must be greater/equal 0 for timeterm analysis");
    return;
  }
  TimeTermAutoVelocityAnalyseClick();
  loadtraveltimes1Click();
  // The number of travel times held decides, not the outcome of the load itself. With none held
  // the box stays closed, as there would be nothing to analyse.
  if (TravelTime.Counts[kTravelTimes] > 0) ShowPanelBox(TimeTermBox, true);
}

// Automatic analysis works with shots, so it selects item 1 and locks the choice. Unchecking
// unlocks the choice but leaves "shots" selected. The velocity edit and the maximum time edit
// exclude each other: the first is open when the velocity is typed in, the second when it is to be
// found.
void TTravelTimeAnalysisForm::TimeTermAutoVelocityAnalyseClick() {
  const bool on = TimeTermAutoVelocityAnalyse->isChecked();
  if (on) TimeTermRecsShots->SetItemIndex(1);
  TimeTermRecsShots->setEnabled(!on);
  EnableWithLabel(TimeTermFirstLayerVelocity, !on);
  EnableWithLabel(TimeTermMaxTimeForFirstVel, on);
}

void TTravelTimeAnalysisForm::EnableTimeTermMinTravelTime(bool On) { EnableWithLabel(TimeTermMinTravelTime, On); }

void TTravelTimeAnalysisForm::TimeTermCancelClick() { ShowPanelBox(TimeTermBox, false); }

// Collects the box's settings, runs the analysis and shows the result. The numeric edits go along
// as text, so reading them is left to RunTimeTermAnalysis.
void TTravelTimeAnalysisForm::TimeTermStartClick() {
  ReadAnalysisEdits();
  TTimeTermControls c;
  c.MinTravelTimeText = Text(TimeTermMinTravelTime);
  c.Shots = TimeTermRecsShots->ItemIndex() == 1;
  c.ConvertToDepths = TimeTermConvertToDepths->isChecked();
  c.AutoVelocityAnalyse = TimeTermAutoVelocityAnalyse->isChecked();
  c.FirstLayerVelocityText = Text(TimeTermFirstLayerVelocity);
  c.MaxTimeForFirstVelText = Text(TimeTermMaxTimeForFirstVel);
  c.FileName = Text(FileNameEdit);
  const TTimeTermRun run = RunTimeTermAnalysis(c);
  // A run that was not done leaves the box open with its entries, so they can be changed and
  // started again. After a finished run the listing appears only if a result file is named, while
  // the point view opens in either case.
  if (!run.Done) return;
  if (!run.ResultFile.empty()) ListTextFile(run.ResultFile);
  CurrentTravelTimeServices().ShowCubePointView(this, TimeTermPointViewGrid(run.Extent));
  ShowPanelBox(TimeTermBox, false);
}

// --- coordinate edits --------------------------------------------------------

void TTravelTimeAnalysisForm::applytopography1Click() {
  applytopography1->setChecked(applytopography1->isChecked());
  ShowPanelBox(ApplyXZTopographyGroupBox, applytopography1->isChecked());
}

// The reference level matters only when altitudes are converted, so its edit and label follow the
// check box.
void TTravelTimeAnalysisForm::ApplyXZ_ConvertAltitudesToDepthsClick() {
  EnableWithLabel(ApplyXZ_Reflevel_Edit, ApplyXZ_ConvertAltitudesToDepths->isChecked());
}

void TTravelTimeAnalysisForm::ApplyXZ_StartClick() {
  // The plot is redrawn only if the topography was applied. The box closes either way: the check
  // mark is cleared first and the handler, which reads it, then hides the box.
  if (ApplyXZTopography(ApplyXZ_ConvertAltitudesToDepths->isChecked(), Text(ApplyXZ_Reflevel_Edit)))
    PlotPickSet(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], true);
  applytopography1->setChecked(false);
  applytopography1Click();
}

void TTravelTimeAnalysisForm::projectonx1Click() {
  ShowPanelBox(ProjectOnXGroupBox, projectonx1->isChecked());
  // The DST file name is proposed from the window's file name only while the edit is empty, so a
  // name typed earlier survives. The handler also runs when the box closes, where the same rule
  // holds.
  if (ProjectOnXCreateDSTFileName->text().isEmpty()) ProjectOnXCreateDSTFileName->setText(FileNameEdit->text());
}

// The undo copy comes first, so that it precedes both the optional reload and the projection;
// taken later, it would already contain reloaded picks.
void TTravelTimeAnalysisForm::projectonx_startClick() {
  TakeUndoCopy();
  if (ProjectOnXReloadPicksWithoutSorting->isChecked()) ReloadPickFilesUnsorted();
  TProjectOnXControls c;
  // ItemIndex can be negative when nothing is selected; max turns that into 0, the first receiver.
  c.Origin = std::max(ProjectOnXOriginal->ItemIndex(), 0);
  c.StartDistanceText = Text(ProjectOnXStartDistanceEdit);
  c.CreateDSTFile = ProjectOnXCreateDSTFile->isChecked();
  c.DSTFileName = Text(ProjectOnXCreateDSTFileName);
  ProjectTravelTimesOnX(c);
  PlotPickSet(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], true);
  projectonx1->setChecked(false);
  projectonx1Click();
}

// Reads the files of the last load again in their order. The first one starts the set and fixes
// the profile's units; later ones are appended and brought to the profile's time unit where the
// two differ as ms and µs. Sets are one-based, so the picks a file added run from before + 1 to
// the count after loading.
void TTravelTimeAnalysisForm::ReloadPickFilesUnsorted() {
  TPickList& set = TravelTime.Sets[kTravelTimes];
  int32_t& count = TravelTime.Counts[kTravelTimes];
  for (size_t i = 0; i < LastLoadedFiles.size(); ++i) {
    // Number of picks held ahead of this file. If the first file brings 100 picks and the second
    // 50, before is 100 for the second and the conversion loop covers 101 to 150.
    const int32_t before = i == 0 ? 0 : count;
    // Loading works on a copy of the name, so the entry in LastLoadedFiles stays as it was for
    // another reload.
    std::string name = LastLoadedFiles[i];
    bool error = false;
    LoadPickFile(count, set, error, name, i == 0, false, false, LastLoadedFormat, false);
    // A file that failed is skipped and the loop goes on with the next. Units are dealt with for
    // format 1 only; picks of other formats stay as LoadPickFile delivered them.
    if (error || LastLoadedFormat != 1) continue;
    // Missing units are filled in before they are used or compared: the default distance unit from
    // the global settings, and ms for the time. An empty unit would otherwise reach the profile or
    // cause the warning below.
    if (set.Header.PickDistanceUnit.empty()) set.Header.PickDistanceUnit = GlobalSettings.ModDefDistDimChoice;
    if (set.Header.PickTimeUnit.empty()) set.Header.PickTimeUnit = "ms";
    if (i == 0) {
      Profile.TimeDimension = set.Header.PickTimeUnit;
      Profile.DistanceDimension = set.Header.PickDistanceUnit;
      continue;
    }
    const std::string file = set.Header.PickTimeUnit;
    // Zero means no conversion. A file in ms under a µs profile gives 1000, so 12.5 ms becomes
    // 12500 µs; the opposite case gives 0.001.
    double factor = 0;
    if (file == "ms" && Profile.TimeDimension == kMicroseconds) factor = 1000;
    if (file == kMicroseconds && Profile.TimeDimension == "ms") factor = 0.001;
    if (factor != 0) {
      // Starts behind the picks of the earlier files, which already are in the profile's unit and
      // must not be scaled twice. PicksHeld limits the loop to picks present in the set.
      for (int32_t l = before + 1; l <= PicksHeld(count, set); ++l) set.Pick(l).Time *= factor;
      // The header follows the scaled times, so the comparison below does not warn about a
      // difference that has just been removed. Other differences, such as in the distance unit,
      // are reported but not converted.
      set.Header.PickTimeUnit = Profile.TimeDimension;
    }
    if (set.Header.PickTimeUnit != Profile.TimeDimension || set.Header.PickDistanceUnit != Profile.DistanceDimension)
      ShowWarning("time or distance-dimension are different - please check");
  }
}

// Hands the travel times to the projection view through the shared Picks state, whose earlier
// header and picks are replaced by this copy. The window's own set is only read.
void TTravelTimeAnalysisForm::PickShowXYProjectionClick() {
  const TPickList& set = TravelTime.Sets[kTravelTimes];
  Picks.PickList.Header = set.Header;
  // PicksHeld bounds the copied range, so that the end iterator depends on the picks present and
  // not on the count alone.
  Picks.PickList.Picks.assign(set.Picks.begin(),
                              set.Picks.begin() + PicksHeld(TravelTime.Counts[kTravelTimes], set));
  Picks.PickCount = TravelTime.Counts[kTravelTimes];
  CurrentTravelTimeServices().ShowPickXYProjection(this);
}

void TTravelTimeAnalysisForm::MoveShotsClick() {
  int32_t first = 0, last = 0;
  // Text that cannot be read as an integer throws; the handler then ends without a message and
  // before a travel time has been moved.
  try {
    TextToInteger(Text(MoveStartShot), first);
    TextToInteger(Text(MoveEndShot), last);
  } catch (...) {
    return;
  }
  MoveShotTimes(SingleOf(MoveEdit), first, last);
  ResetPlotButtonClick();
}

void TTravelTimeAnalysisForm::correctlateraloffset1Click() {
  CorrectLateralOffset();
  PlotPickSet(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], true);
}

void TTravelTimeAnalysisForm::exchangesourcereceiver1Click() {
  ExchangePickSourceReceiver(TravelTime.Counts[kTravelTimes], TravelTime.Sets[kTravelTimes]);
}

// --- reverse times -------------------------------------------------------------

void TTravelTimeAnalysisForm::calculatereciprocaltimes1Click() { ShowPanelBox(ShowReciprocalTimesBox, true); }

// Only the edit belonging to the chosen type is open: item 1 uses the shot number, item 2 the
// layer number, and item 0 neither.
void TTravelTimeAnalysisForm::ReciprocalTypesClick() {
  ReciprocalShot->setEnabled(ReciprocalTypes->ItemIndex() == 1);
  ReciprocalLayer->setEnabled(ReciprocalTypes->ItemIndex() == 2);
}

// Computes the reverse times of all picks, one shot or one layer and sends them to the plot or to
// a file. The replot comes before the painter opens, because the results are drawn on top of the
// finished picture.
void TTravelTimeAnalysisForm::StartReciprocalTimesClick() {
  // The plot takes the room the box leaves before it is drawn and labelled.
  ShowPanelBox(ShowReciprocalTimesBox, false);
  ReplotTravelTimes();
  TReciprocalRequest request;
  request.ToScreen = ReciprocalOutput->ItemIndex() == 1;
  request.Types = std::max(ReciprocalTypes->ItemIndex(), 0);
  request.Shot = int32_t(SingleOf(ReciprocalShot));
  request.Layer = int32_t(SingleOf(ReciprocalLayer));
  request.OutputFile = Dirs.ProjectDirectory + "/reciprocal.times";
  bool written = false;
  {
    // The painter lives in its own block so that it has ended before the widget repaints from the
    // same picture; a QImage should not be drawn elsewhere while a painter is still active on it.
    QPainter painter(&Image1->Picture);
    ComputeReciprocalTimes(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], request, &painter,
                           written);
  }
  Image1->update();
  // The file is listed only when the computation reports it as written, so an older
  // reciprocal.times is not shown in place of a new result.
  if (written) ListTextFile(request.OutputFile);
}

// --- shot record, clipboard, print, export ---------------------------------

void TTravelTimeAnalysisForm::Image1DblClick() {
  if (!ShowSeismicData->isChecked()) return;
  const bool raw = SeisFilepath->ItemIndex() != 1;
  const TShotRecordSearch search = ShotRecordSearch(raw, Text(SeisFileFilter));
  std::string name;
  // Searches at the last mouse position kept in MouseDistance and MouseTime. Mark is false, so
  // looking up a record does not mark a pick. Pick numbers start at 1, and the test below takes 0
  // as nothing found.
  const int32_t nearest = FindNearestTravelTime(MouseDistance, MouseTime, TravelTime.Counts[kTravelTimes],
                                                TravelTime.Sets[kTravelTimes], false, false, false);
  if (nearest > 0) {
    const TPickRecord& p = TravelTime.Sets[kTravelTimes].Pick(nearest);
    name = FindShotRecord(search, p.ShotX, p.ShotY);
  }
  // Reached without a name either because no pick was near or because no record matches the pick's
  // shot position. The dialog opens in the folder of the search and filters for the same kind of
  // data.
  if (name.empty()) {
    FileDialogRequest request;
    request.InitialFolder = search.Folder;
    request.Filter = raw ? "rohdata(*.dat)|*.dat" : "procdata - filter |" + Text(SeisFileFilter);
    const FileDialogResult chosen = ChooseFileToOpen(request);
    // Cancelled, the shot record shown before stays.
    if (!chosen.Accepted || chosen.Files.empty()) return;
    name = chosen.Files.front();
  }
  // From here on shared state changes: the slot's file name and the Plot settings are overwritten
  // for a wiggle plot of the whole record, starting at trace 1 and taking each trace, and are not
  // put back by this handler.
  Files.DataFileNames[kShotRecordSlot] = name;
  Plot.PlotXScale = 1;
  Plot.PlotYScale = 1;
  Plot.PlotMode = "Wigglemode";
  Plot.PlotShowWiggle = true;
  Plot.PlotNthTrace = 1;
  Plot.PlotFirstTrace = 1;
  Plot.PlotTraceNormalize = true;
  Plot.FixedPixelsPerTrace = false;
  bool failed = false;
  OpenProfileHeader(failed, name, kShotRecordSlot);
  // If the header cannot be opened, the image window has not been touched yet and keeps its title
  // and picture.
  if (failed) return;
  TShowImageForm& window = ProgramImageWindow();
  window.ShowImageMode = kPlotKindTravelTime;
  window.setWindowTitle("shot data");
  // Named before the window shows, so that its own plot on showing draws
  // the shot record in its own ranges, not the picture shown before.
  window.Image1->SetPictureDataFile(name);
  window.show();
  CollectShotPicks();
  {
    const KeepLineMargins lineMargins;
    PlotProfileInForm(kPlotKindTravelTime, *window.Image1, window.ScrollBox1->size(), name, kShotRecordSlot, false);
  }
  // Palette numbers start at 1 and index PaletteList directly, without subtracting 1. A number
  // outside 1 to PaletteCount leaves the display colours as they are.
  if (Plot.ColorPaletteNumber >= 1 && Plot.ColorPaletteNumber <= Palettes.PaletteCount) {
    const TColorPaletteRecord& palette = Palettes.PaletteList[size_t(Plot.ColorPaletteNumber)];
    SetDisplayColorTable(palette.Red, palette.Green, palette.Blue);
  }
  // The repaint follows the colour table, so the picture is shown with the palette just set.
  window.Image1->RepaintPicture();
  window.Label1->setText(QString::fromStdString(ShownName(name)));
}

void TTravelTimeAnalysisForm::CopyToClipboardButtonClick() {
  CopyToClipboardButton->setChecked(true);
  QApplication::clipboard()->setImage(Image1->Picture);
  // The button is checkable and a click flips it, so it is released explicitly; it ends up
  // released whether the command came from the button or from the menu.
  CopyToClipboardButton->setChecked(false);
}

// Shows the print dialog with a preview and prints after confirmation. Preview and print both go
// through PrintTravelTimePlot with the controls read at that moment, which keeps the two pages
// alike.
void TTravelTimeAnalysisForm::print1Click(PrintDevice* Device) {
  if (TravelTime.Counts[kTravelTimes] < 1) {
    ShowErrorAbort("no traveltimes loaded");
    return;
  }
  const PrintCommandReport report;
  Analysis.PrintSource = 5;
  // Cleared before the dialog opens. A confirmation left from an earlier print would otherwise
  // start printing even after the dialog was cancelled.
  Analysis.PrintConfirmed = false;
  PrintDevice& device = Device ? *Device : CurrentPrintDevice();
  // Named before the printer dialog, which offers the PDF under this name.
  device.SetDocumentName(kTravelTimePrintName);
  {
    TVorlenPrint dialog(this);
    // These options are disabled for the travel-time plot, while the comment edit stays in use.
    for (QCheckBox* b : {dialog.FastPrint, dialog.PageBlocking, dialog.PrintSeveralFiles, dialog.PrintFileName,
                         dialog.PrintComment})
      b->setEnabled(false);
    // The preview shows the page this print makes.
    dialog.PrintedPage = [this](PrintDevice& Page) { return PrintTravelTimePlot(Page, PlotControls()); };
    dialog.exec();
    // Read while the dialog still exists and before the confirmation is tested, so the comment is
    // kept even if the user cancels.
    PrintSettings.GeneralComment = dialog.GeneralCommentEdit->text().toStdString();
  }
  if (!Analysis.PrintConfirmed) return;
  PrintTravelTimePlot(device, PlotControls());
  ResetPlotButtonClick();
}

void TTravelTimeAnalysisForm::exporttoASCII1Click() {
  std::string name = Text(FileNameEdit);
  // The window's file name is offered as the default. Cancelling or clearing the name ends the
  // command before the export starts.
  if (!InputQueryText("ASCII filename", "enter ASCII-filename", name) || name.empty()) return;
  bool failed = false;
  TAsciiExportOptions options;
  // The format is fixed for this command. The listing is requested here, but it appears only if
  // the export sets listing.Shown.
  options.Format = kExportTomography3D;
  options.ShowResult = true;
  TExportListing listing;
  ExportPicksToAscii(TravelTime.Counts[kTravelTimes], TravelTime.Sets[kTravelTimes], failed, name,
                     Files.DataFileNames[1], options, listing);
  if (failed) return;
  if (listing.Shown) ShowListing(listing.Lines);
}

// Replaces the previous listing rather than adding to it. The list and its close button are shown
// together, so the user can leave the listing again.
void TTravelTimeAnalysisForm::ShowListing(const std::vector<std::string>& Lines) {
  ListBox1->clear();
  for (const std::string& l : Lines) ListBox1->addItem(QString::fromStdString(l));
  ListBox1->show();
  ExitListBox1->show();
}

void TTravelTimeAnalysisForm::ListTextFile(const std::string& Name) {
  std::vector<std::string> lines;
  // If the file cannot be listed, the list box keeps its present content and visibility.
  if (ShowTextFileInListBox(Name, lines)) ShowListing(lines);
}

// --- 2D lines from 3D picks ------------------------------------------------

void TTravelTimeAnalysisForm::extractfrom3Ddata1Click() { ShowPanelBox(ExtractFrom3DDataBox, true); }

// Sets the table back to one title row and seven blank rows. Shrinking to 8 rows also drops what a
// longer file left behind, and setItem deletes the item it replaces, because the table owns its
// items.
void TTravelTimeAnalysisForm::InitExtractGrid() {
  StringGrid1->setRowCount(8);
  for (int c = 0; c < 8; ++c) {
    StringGrid1->setItem(0, c, new QTableWidgetItem(kExtractTitles[c]));
    // The filler is a single space, which ExtractFrom3DDataGenerateClick trims away before it
    // decides whether a row is blank.
    for (int r = 1; r < 8; ++r) StringGrid1->setItem(r, c, new QTableWidgetItem(" "));
  }
}

void TTravelTimeAnalysisForm::ExtractFrom3DDataLoadClick() {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/ASCII/";
  request.Filter = "Tomo-3D-coordinates (*.*)|*.*";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  // The units are set without consulting the file: times count as ms and distances as the default
  // unit of the global settings.
  Profile.TimeDimension = "ms";
  Profile.DistanceDimension = GlobalSettings.ModDefDistDimChoice;
  std::vector<TExtractRow> rows;
  if (!ReadThreeDPickFile(chosen.Files.front(), rows)) return;
  // The old table is cleared only after the file was read, so a failed read leaves the previous
  // rows. The table is hidden while it is filled, which avoids repainting for single cells.
  InitExtractGrid();
  StringGrid1->hide();
  for (size_t k = 0; k < rows.size(); ++k) {
    // Row 0 holds the titles, so data row k goes to table row k + 1. The first seven rows fit the
    // 8-row table; the eighth has k = 7 and r = 8, so one row is added.
    const int r = int(k) + 1;
    if (r >= StringGrid1->rowCount()) StringGrid1->setRowCount(StringGrid1->rowCount() + 1);
    const std::vector<std::string> cells = ExtractRowCells(rows[k]);
    for (int c = 0; c < 8; ++c) StringGrid1->setItem(r, c, new QTableWidgetItem(QString::fromStdString(cells[size_t(c)])));
  }
  StringGrid1->show();
}

// Works from the table rather than from the loaded file, so edits made in the cells count. The
// rows near the lateral position are taken as a 2D line, plotted and saved under the 2D file name.
void TTravelTimeAnalysisForm::ExtractFrom3DDataGenerateClick() {
  std::vector<TExtractRow> rows;
  for (int r = 1; r < StringGrid1->rowCount(); ++r) {
    std::vector<std::string> cells;
    bool blank = true;
    for (int c = 0; c < 8; ++c) {
      const QTableWidgetItem* item = StringGrid1->item(r, c);
      // A row appended by loading can lack an item, which then counts as an empty cell. Trimming
      // makes a cell of spaces empty too, and a row is skipped only if its eight cells are all
      // empty.
      cells.push_back(item ? item->text().trimmed().toStdString() : std::string());
      blank = blank && cells.back().empty();
    }
    // The blank rows of a short file are no travel times at (0, 0).
    if (!blank) rows.push_back(ExtractRowFromCells(cells));
  }
  // The lateral position and the maximum deviation choose the picks; item 1 of the orientation
  // selects a line in the y-direction.
  const int32_t taken = ExtractTwoDTravelTimes(rows, SingleOf(ExtractFrom3DDataLatPos), SingleOf(ExtractFrom3DDataLatDev),
                                               ExtractFrom3DDataProfileOrientation->ItemIndex() == 1);
  // With nothing taken, the handler ends before the plot, the file name and the save, so no empty
  // 2D file is started.
  if (taken < 1) return;
  PlotPickSet(TravelTime.Sets[kTravelTimes], TravelTime.Counts[kTravelTimes], true);
  // The name is placed in the window's file name edit ahead of the save, so that the edit already
  // shows the 2D name when the save handler runs. It replaces the name that stood there.
  FileNameEdit->setText(ExtractFrom3DDataFileName->text());
  savetraveltimes1Click();
}
