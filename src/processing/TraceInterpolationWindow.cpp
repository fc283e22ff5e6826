/*
 * Puts up a Qt window in which the user picks a trace processing step, sets its parameters and
 * starts it. The constructor builds and connects the widgets, then FormCreate resets the step
 * state. That state lives in shared globals, chiefly CurrentStep, TraceDialog, TraceEditControls
 * and Profile: ShowStepValues copies it into the widgets, ReadStartOptions copies the options of
 * the chosen step back. StartClick checks the input, hands grid and options over and calls
 * RunTraceStep. FormActivate refreshes the window on activation and takes over clicks made in the
 * profile.
 */
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "processing/TraceInterpolationWindow.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HelpTopics.h"
#include "core/TextRoutines.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "platform/WindowActivation.h"
#include "processing/EditValueTable.h"
#include "processing/ExamplePreview.h"
#include "processing/OneDDialogLogic.h"
#include "processing/OneDStart.h"
#include "processing/ProcessingStep.h"
#include "processing/StepRefusals.h"
#include "processing/StepFrame.h"
#include "processing/TraceProcessingServices.h"
#include "processing/TraceStart.h"
#include "state/CurrentStep.h"
#include "state/DisplayTraceState.h"
#include "state/TraceEditControls.h"
#include "state/EditValueTable.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"

// Points to the first window built while no other was registered. A further window leaves it
// alone, and it becomes null again when the registered window is destroyed, so users have to test
// it.
TTraceInterpolationProcessing* TraceInterpolationProcessing = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns the pointer it was given with its concrete type kept, so a widget can be created, named
// and assigned to its member in one expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// The range has to be set before the value. A new QSpinBox covers 0 to 99 and clips to that, so a
// start value of 500 set first would end up as 99.
QSpinBox* SpinEdit(QWidget* parent, const char* name, int min, int max, int value) {
  auto* s = Named(new QSpinBox(parent), name);
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

// The group starts on its first item, so code that reads ItemIndex, such as ReadStartOptions,
// finds a choice even if the user has not clicked. The order of the items matters to callers,
// because the index itself is stored as a step parameter.
TOptionRadioGroup* Radio(QWidget* parent, const char* name, const char* caption, std::vector<std::string> items) {
  auto* g = Named(new TOptionRadioGroup(caption, items, parent), name);
  g->SetItemIndexQuietly(0);
  return g;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  return Named(new QCheckBox(caption, parent), name);
}

QPushButton* Push(QWidget* parent, const char* name, const char* caption) {
  return Named(new QPushButton(caption, parent), name);
}

}  // namespace

// The Build functions fill the member pointers that ConnectHandlers and FormCreate dereference, so
// they have to run first. A control added to the window must be created in one of them before
// either is reached.
TTraceInterpolationProcessing::TTraceInterpolationProcessing(QWidget* Parent) : QWidget(Parent, Qt::Window) {
  setObjectName("TraceInterpolationProcessing");
  setWindowTitle("trace interpolation");
  auto* top = new QGridLayout(this);
  // The step groups, the edit group and the preview each span grid rows 0 and 1, while the
  // parameter box sits above the option boxes in column 1. The control panel takes row 2 across
  // the four columns.
  top->addWidget(BuildStepGroups(), 0, 0, 2, 1);
  top->addWidget(BuildParameterBox(), 0, 1);
  top->addWidget(BuildOptionBoxes(), 1, 1);
  top->addWidget(BuildEditGroup(), 0, 2, 2, 1);
  top->addWidget(BuildPreviewGroup(), 0, 3, 2, 1);
  top->addWidget(BuildControlPanel(), 2, 0, 1, 4);
  ConnectHandlers();
  ConnectOptionHandlers();
  FormCreate();
  if (!TraceInterpolationProcessing) TraceInterpolationProcessing = this;
}

// Clears the global pointer just when it refers to this window. Destroying a second window must
// not unregister the first one.
TTraceInterpolationProcessing::~TTraceInterpolationProcessing() {
  if (TraceInterpolationProcessing == this) TraceInterpolationProcessing = nullptr;
}

// Gives null for a name that has no button. IsSelected tests for that, and eventFilter compares
// the result with a watched object, which then simply does not match.
QRadioButton* TTraceInterpolationProcessing::Button(const std::string& StepName) const {
  const auto found = StepButton.find(StepName);
  return found == StepButton.end() ? nullptr : found->second;
}

// ------------------------------------------------------------------ controls

QWidget* TTraceInterpolationProcessing::BuildStepGroups() {
  // The five group boxes share one grid cell, so whichever group is visible appears in the same
  // place and switching groups is a matter of showing one box and hiding another.
  auto* holder = new QWidget(this);
  auto* stack = new QGridLayout(holder);
  stack->setContentsMargins(0, 0, 0, 0);
  // Groups count from 1, and StepGroupBox is indexed by the group number itself. This loop leaves
  // slot 0 of that array untouched.
  for (int g = 1; g <= 5; ++g) {
    const TDialogStepGroup group = TDialogStepGroup(g);
    const TTraceGroupFace face = TraceGroupFace(group);
    const std::vector<const TTraceStep*> steps = TraceGroupSteps(group);
    std::vector<TStepButtonFace> faces;
    // The faces are filled in the order of steps, so button index i in the click handler below
    // stands for steps[i]. Filtering or sorting one list without the other would start the wrong
    // step. The handler keeps its own copy of the vector but not of the steps, so these must
    // outlive the window.
    for (const TTraceStep* step : steps) faces.push_back({step->Name, step->Control, step->ButtonHint});
    QGroupBox* box = BuildStepButtonBox(holder, face.BoxName, face.BoxCaption, faces, StepButton,
                                        [this, steps](size_t i) { StepClick(*steps[i], TTraceSender::User); });
    stack->addWidget(box, 0, 0);
    // Group 1 is the one visible at first; the other four boxes wait hidden in the same cell.
    box->setVisible(g == 1);
    StepGroupBox[size_t(g)] = box;
  }
  return holder;
}

QWidget* TTraceInterpolationProcessing::BuildParameterBox() {
  GroupBox1 = Named(new QGroupBox("Filter parameter", this), "GroupBox1");
  auto* grid = new QGridLayout(GroupBox1);
  // The parameter rows come from BuildParameterRows, which fills the label, edit and spin button
  // arrays. The rest of this class addresses them as rows 1 to 4, and the controls added here
  // continue at grid row 4.
  BuildParameterRows(GroupBox1, grid, this, FilterLabel, FilterEdit, SpinButton);
  FilterChangePercent = SpinEdit(GroupBox1, "FilterChangePercent", 0, 100, 10);
  grid->addWidget(new QLabel("change [%]", GroupBox1), 4, 0);
  grid->addWidget(FilterChangePercent, 4, 1);
  ApplyFilterParameterChange = Check(GroupBox1, "ApplyFilterParameterChange", "apply on example trace");
  ApplyOnOriginalData = Check(GroupBox1, "ApplyOnOriginalData", "apply on original data");
  grid->addWidget(ApplyFilterParameterChange, 5, 0, 1, 3);
  grid->addWidget(ApplyOnOriginalData, 6, 0, 1, 3);
  return GroupBox1;
}

QWidget* TTraceInterpolationProcessing::BuildEditGroup() {
  EditTraceGroupBox = Named(new QGroupBox(this), "EditTraceGroupBox");
  auto* l = new QGridLayout(EditTraceGroupBox);
  auto* buttons = new QHBoxLayout;
  LoadEditValues = Push(EditTraceGroupBox, "LoadEditValues", "load");
  SaveEditValues = Push(EditTraceGroupBox, "SaveEditValues", "save");
  ActualizeProfile = Push(EditTraceGroupBox, "ActualizeProfile", "ActualizeProfile");
  RemoveMarker = Named(new QRadioButton("Remove", EditTraceGroupBox), "RemoveMarker");
  InsertMarker = Named(new QRadioButton("Insert", EditTraceGroupBox), "InsertMarker");
  ChangeMarker = Named(new QRadioButton("Change", EditTraceGroupBox), "ChangeMarker");
  // Change is the editing mode at the start. The three marker buttons have the same parent, so Qt
  // makes them exclude one another, and FormActivate passes the state of RemoveMarker on with a
  // profile click.
  ChangeMarker->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{LoadEditValues, SaveEditValues, ActualizeProfile, RemoveMarker,
                                                    InsertMarker, ChangeMarker})
    buttons->addWidget(w);
  l->addLayout(buttons, 0, 0, 1, 3);
  // The two buttons need a parent of their own. Radio buttons exclude their siblings, so placed
  // directly in EditTraceGroupBox they would switch off the Remove, Insert and Change buttons.
  EditTracesButtonBox = Named(new QGroupBox(EditTraceGroupBox), "EditTracesButtonBox");
  {
    auto* b = new QHBoxLayout(EditTracesButtonBox);
    EditTracesButton = Named(new QRadioButton("EditTraces", EditTracesButtonBox), "EditTracesButton");
    EditTraceRangesButton = Named(new QRadioButton("EditTraceRanges", EditTracesButtonBox), "EditTraceRangesButton");
    EditTracesButton->setChecked(true);
    b->addWidget(EditTracesButton);
    b->addWidget(EditTraceRangesButton);
  }
  l->addWidget(EditTracesButtonBox, 1, 0, 1, 3);
  SkipTracesPanel = Named(new QWidget(EditTraceGroupBox), "SkipTracesPanel");
  {
    auto* m = new QGridLayout(SkipTracesPanel);
    ReadMarker = Push(SkipTracesPanel, "ReadMarker", "read marker");
    SkipTracesLabel = new QLabel("SkipTraces", SkipTracesPanel);
    SkipTracesSpinEdit = SpinEdit(SkipTracesPanel, "SkipTracesSpinEdit", 0, 100000, 4);
    MarkerExtremaLabel = new QLabel("extrema", SkipTracesPanel);
    MarkerExtremaNr = SpinEdit(SkipTracesPanel, "MarkerExtremaNr", 0, 1000, 2);
    MarkerDiffScaleLabel = new QLabel("scale", SkipTracesPanel);
    MarkerDiffScale = SpinEdit(SkipTracesPanel, "MarkerDiffScale", 0, 1000, 4);
    CommentMarker = Check(SkipTracesPanel, "CommentMarker", "comment marker");
    FirstTraceMarker = Check(SkipTracesPanel, "FirstTraceMarker", "first trace marker");
    LastTraceMarker = Check(SkipTracesPanel, "LastTraceMarker", "last trace marker");
    FixEndCoordinate = Check(SkipTracesPanel, "FixEndCoordinate", "fix endcoordinate");
    KeepAllDistanceMarkers = Check(SkipTracesPanel, "KeepAllDistanceMarkers", "keep all dist.markers");
    CalcMarkerInc = Push(SkipTracesPanel, "CalcMarkerInc", "calc.markerincr.");
    BatchSaveMarkerFile = Push(SkipTracesPanel, "BatchSaveMarkerFile", "batch save");
    MarkerInterpolViewOnly = Check(SkipTracesPanel, "MarkerInterpolViewOnly", "view only");
    MarkerInterpolIgnoreTraceNumbers = Check(SkipTracesPanel, "MarkerInterpolIgnoreTraceNumbers", "ignore tracenr.");
    UpdateActualPicks = Check(SkipTracesPanel, "UpdateActualPicks", "update actual picks");
    // The counter moves on with the last widget of a line. The read button shares row 0 with the
    // skip field, extrema and scale take rows 1 and 2, and the ten controls of the loop follow in
    // rows 3 to 12 over the full width.
    int row = 0;
    m->addWidget(ReadMarker, row, 0);
    m->addWidget(SkipTracesLabel, row, 1);
    m->addWidget(SkipTracesSpinEdit, row++, 2);
    m->addWidget(MarkerExtremaLabel, row, 1);
    m->addWidget(MarkerExtremaNr, row++, 2);
    m->addWidget(MarkerDiffScaleLabel, row, 1);
    m->addWidget(MarkerDiffScale, row++, 2);
    for (QWidget* w : std::initializer_list<QWidget*>{CommentMarker, FirstTraceMarker, LastTraceMarker, FixEndCoordinate,
                                                      KeepAllDistanceMarkers, CalcMarkerInc, BatchSaveMarkerFile,
                                                      MarkerInterpolViewOnly, MarkerInterpolIgnoreTraceNumbers,
                                                      UpdateActualPicks})
      m->addWidget(w, row++, 0, 1, 3);
  }
  l->addWidget(SkipTracesPanel, 2, 0, 1, 1);
  StringGrid1 = Named(new QTableWidget(10, 3, EditTraceGroupBox), "StringGrid1");
  StringGrid1->verticalHeader()->hide();
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->setMinimumWidth(260);
  l->addWidget(StringGrid1, 2, 1, 1, 2);
  auto* extra = new QGridLayout;
  InterpolateGroups = Push(EditTraceGroupBox, "InterpolateGroups", "generate per.groups");
  GetZeroTracesButton = Push(EditTraceGroupBox, "GetZeroTracesButton", "get 0 traces");
  GetFactorsFor3DFile = Push(EditTraceGroupBox, "GetFactorsFor3DFile", "get factors for 3D-file");
  LoadPickData = Push(EditTraceGroupBox, "LoadPickData", "load pick data");
  ApplyOnAllShots = Push(EditTraceGroupBox, "ApplyOnAllShots", "apply on whole line");
  UseLineParts = Check(EditTraceGroupBox, "UseLineParts", "use line parts");
  ShiftProfileStartCoordinate = Check(EditTraceGroupBox, "ShiftProfileStartCoordinate", "shift profile start coordinate");
  KeepMarkers = Check(EditTraceGroupBox, "KeepMarkers", "keep markers");
  int k = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{InterpolateGroups, GetZeroTracesButton, GetFactorsFor3DFile,
                                                    LoadPickData, ApplyOnAllShots, UseLineParts,
                                                    ShiftProfileStartCoordinate, KeepMarkers}) {
    // Fills two columns row by row. UseLineParts, for example, has k = 5 and lands in row 5 / 2 =
    // 2, column 5 % 2 = 1. Inserting a widget in the list shifts the places of those after it.
    extra->addWidget(w, k / 2, k % 2);
    ++k;
  }
  l->addLayout(extra, 3, 0, 1, 3);
  Image1 = Named(new TPreviewImage(90, 200, EditTraceGroupBox), "Image1");
  Image3 = Named(new TPreviewImage(90, 200, EditTraceGroupBox), "Image3");
  Image2 = Named(new TPreviewImage(90, 200, EditTraceGroupBox), "Image2");
  Image4 = Named(new TPreviewImage(90, 200, EditTraceGroupBox), "Image4");
  // Image2 and Image4 are hidden and are not placed in the layout below, yet they must exist:
  // RunImages hands them to the run, and ConnectHandlers attaches mouse handlers to them.
  Image2->hide();
  Image4->hide();
  auto* images = new QHBoxLayout;
  images->addWidget(Image1);
  images->addWidget(Image3);
  l->addLayout(images, 4, 0, 1, 2);
  auto* side = new QVBoxLayout;
  TraceNumberSpinEdit = SpinEdit(EditTraceGroupBox, "TraceNumberSpinEdit", -1000000, 10000000, 1);
  ShowCoordinates = Named(new QListWidget(EditTraceGroupBox), "ShowCoordinates");
  ShowCoordinates->addItems({"", ""});
  ShowCoordinates->setMaximumHeight(44);
  UpDown3 = Named(new TUpDown("zoom time axis of the traces", EditTraceGroupBox), "UpDown3");
  TraceNumberLabel = new QLabel("trace number:", EditTraceGroupBox);
  TraceNumberLabel->setBuddy(TraceNumberSpinEdit);
  side->addWidget(TraceNumberLabel);
  side->addWidget(TraceNumberSpinEdit);
  side->addWidget(ShowCoordinates);
  side->addWidget(UpDown3);
  side->addStretch(1);
  // The controls keep together at their natural sizes, whichever rows a step hides.
  TraceNumberSpinEdit->setMaximumWidth(TraceNumberSpinEdit->sizeHint().width());
  ShowCoordinates->setMaximumWidth(200);
  l->addLayout(side, 4, 2, Qt::AlignTop);
  // Row 5 and column 3 hold no widget. They take up the spare space, which keeps the real controls
  // together at the top left when the window grows.
  l->setRowStretch(5, 1);
  l->setColumnStretch(3, 1);
  return EditTraceGroupBox;
}

QWidget* TTraceInterpolationProcessing::BuildPreviewGroup() {
  TraceGroupBox = Named(new QGroupBox(this), "TraceGroupBox");
  auto* l = new QGridLayout(TraceGroupBox);
  // Puts a caption in grid row 0 and its image below it in row 1 of the same column, and returns
  // both. Most callers need just the image; for the reference trace the caption is kept too,
  // because FormActivate shows it again together with Image9.
  const auto image = [&](const char* name, const char* label, int column) {
    auto* img = Named(new TPreviewImage(90, 200, TraceGroupBox), name);
    auto* caption = new QLabel(label, TraceGroupBox);
    l->addWidget(caption, 0, column);
    l->addWidget(img, 1, column);
    return std::make_pair(img, caption);
  };
  Image5 = image("Image5", "original", 0).first;
  Image6 = image("Image6", "filtered", 1).first;
  auto reference = image("Image9", "reference trace", 2);
  Image9 = reference.first;
  ReferenceTraceLabel = reference.second;
  Image7 = image("Image7", "original spectrum", 3).first;
  Image8 = image("Image8", "filtered spectrum", 4).first;
  TraceNumberSpinEdit1 = SpinEdit(TraceGroupBox, "TraceNumberSpinEdit1", -1000000, 10000000, 1);
  ShowCoordinates1 = Named(new QListWidget(TraceGroupBox), "ShowCoordinates1");
  ShowCoordinates1->addItems({"", ""});
  ShowCoordinates1->setMaximumHeight(44);
  UpDown1 = Named(new TUpDown("zoom frequency axis", TraceGroupBox), "UpDown1");
  UpDown2 = Named(new TUpDown("zoom time axis", TraceGroupBox), "UpDown2");
  UpDown4 = Named(new TUpDown("move trace up and downwards", TraceGroupBox), "UpDown4");
  UpDown5 = Named(new TUpDown("move start position of frequency spectrum", TraceGroupBox), "UpDown5");
  SaveReferenceTrace = Named(new QToolButton(TraceGroupBox), "SaveReferenceTrace");
  SaveReferenceTrace->setToolTip("saves actual reference trace");
  auto* row = new QHBoxLayout;
  TraceNumberLabel1 = new QLabel("nr.", TraceGroupBox);
  TraceNumberLabel1->setBuddy(TraceNumberSpinEdit1);
  row->addWidget(TraceNumberLabel1);
  row->addWidget(TraceNumberSpinEdit1);
  row->addWidget(ShowCoordinates1);
  for (QWidget* w : std::initializer_list<QWidget*>{UpDown1, UpDown2, UpDown4, UpDown5, SaveReferenceTrace})
    row->addWidget(w);
  l->addLayout(row, 2, 0, 1, 5);
  // The preview stays out of sight until other code shows it, though its widgets exist from the
  // start and can be written to by ShowStepValues.
  TraceGroupBox->hide();
  return TraceGroupBox;
}

QWidget* TTraceInterpolationProcessing::BuildControlPanel() {
  auto* holder = new QWidget(this);
  auto* h = new QHBoxLayout(holder);
  h->setContentsMargins(0, 0, 0, 0);
  ControlPanel = Named(new QWidget(holder), "ControlPanel");
  auto* l = new QHBoxLayout(ControlPanel);
  ProcessingLabelSpinEdit = SpinEdit(ControlPanel, "ProcessingLabelSpinEdit", -1000, 1000, 0);
  ProcessingLabelSpinEdit->setToolTip("enter processing label (extension number)");
  // Focus changes of this field reach eventFilter, which shows the list of used labels on entry
  // and hides it on leaving.
  ProcessingLabelSpinEdit->installEventFilter(this);
  Start = Push(ControlPanel, "Start", "Start");
  Exit = Push(ControlPanel, "Exit", "Close");
  SequenceProcessingCheck = Check(ControlPanel, "SequenceProcessingCheck", "SequenceProc.");
  CloseAfterProcessing = Check(ControlPanel, "CloseAfterProcessing", "close after processing");
  auto* labelCaption = new QLabel("processing label", ControlPanel);
  labelCaption->setToolTip(ProcessingLabelSpinEdit->toolTip());
  l->addWidget(labelCaption);
  for (QWidget* w : std::initializer_list<QWidget*>{ProcessingLabelSpinEdit, Start, Exit, SequenceProcessingCheck,
                                                    CloseAfterProcessing})
    l->addWidget(w);
  // The list is a child of the window and belongs to no layout, because it floats above the
  // control panel. ProcessingLabelSpinEditEnter works out its position each time it opens.
  ProcLabelsMemo = Named(new QListWidget(this), "ProcLabelsMemo");
  // Row k stands for processing label k. The hundred rows are made here once, since
  // ProcessingLabelSpinEditEnter addresses items 0 to 99 without checking that they exist.
  for (int k = 0; k < 100; ++k) ProcLabelsMemo->addItem("");
  ProcLabelsMemo->hide();
  FKFilterBox1 = Named(new QGroupBox(holder), "FKFilterBox1");
  {
    auto* f = new QHBoxLayout(FKFilterBox1);
    GenerateSpectrum = Push(FKFilterBox1, "GenerateSpectrum", "generate fk-spectrum");
    FKStopButton = Push(FKFilterBox1, "FKStopButton", "cancel/stop");
    f->addWidget(GenerateSpectrum);
    f->addWidget(FKStopButton);
  }
  FKFilterBox1->hide();
  FKSpectrumGroupBox1 = Named(new QGroupBox(holder), "FKSpectrumGroupBox1");
  {
    auto* f = new QHBoxLayout(FKSpectrumGroupBox1);
    // The position of an item carries meaning: index 0, manual input, is what FormActivate
    // requires before it treats a profile click as a zone point, and ReadStartOptions stores the
    // index in CurStepParam5. New items belong at the end.
    FKSpectrumInput = Radio(FKSpectrumGroupBox1, "FKSpectrumInput", "zone input",
                            {"manual input", "velocity range", "neg. kx", "pos. kx", "single velocity",
                             "random noise suppression"});
    // The zone's own settings: a filter without a zone hides them.
    FKFilterPanel1 = Named(new QWidget(FKSpectrumGroupBox1), "FKFilterPanel1");
    auto* zone = new QHBoxLayout(FKFilterPanel1);
    zone->setContentsMargins(0, 0, 0, 0);
    FKSpectrumFilterRange = Radio(FKFilterPanel1, "FKSpectrumFilterRange", "filter range", {"bandpass", "notchfilter"});
    FKSpectrumTaper = Radio(FKFilterPanel1, "FKSpectrumTaper", "taper", {"none", "linear", "Hanning", "Hanning **2"});
    auto* widths = new QVBoxLayout;
    FKSpectrumTaperFEdit = Named(new QLineEdit("0", FKFilterPanel1), "FKSpectrumTaperFEdit");
    FkSpectrumTaperkEdit = Named(new QLineEdit("0", FKFilterPanel1), "FkSpectrumTaperkEdit");
    ResetFKPolygon = Push(FKFilterPanel1, "ResetFKPolygon", "reset");
    widths->addWidget(new QLabel("taper width (f):", FKFilterPanel1));
    widths->addWidget(FKSpectrumTaperFEdit);
    widths->addWidget(new QLabel("taper width (k):", FKFilterPanel1));
    widths->addWidget(FkSpectrumTaperkEdit);
    widths->addWidget(ResetFKPolygon);
    zone->addWidget(FKSpectrumFilterRange);
    zone->addWidget(FKSpectrumTaper);
    zone->addLayout(widths);
    f->addWidget(FKSpectrumInput);
    f->addWidget(FKFilterPanel1);
  }
  FKSpectrumGroupBox1->hide();
  h->addWidget(ControlPanel);
  h->addWidget(FKFilterBox1);
  h->addWidget(FKSpectrumGroupBox1);
  h->addStretch();
  return holder;
}

// Stacks the option boxes of the different steps in one column. They are all created at once and
// hidden by HideOptionBoxes during FormCreate, so the column shows just what is later made visible
// for a step.
QWidget* TTraceInterpolationProcessing::BuildOptionBoxes() {
  auto* area = new QWidget(this);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  // Both helpers create a widget and append it to the column, so the order of the calls below is
  // the order on screen. They capture locals by reference and must not be kept beyond this
  // function.
  const auto box = [&](const char* name, const char* caption) {
    auto* b = Named(new QGroupBox(caption, area), name);
    layout->addWidget(b);
    return b;
  };
  const auto radio = [&](const char* name, const char* caption, std::vector<std::string> items) {
    auto* g = Radio(area, name, caption, std::move(items));
    layout->addWidget(g);
    return g;
  };
  TraceIncrResamplingRadioGroup =
      radio("TraceIncrResamplingRadioGroup", "", {"fix profile length", "fix tracenumber"});
  ResortTraceHeaderBox = radio("ResortTraceHeaderBox", "sorting by", {"distancies", "times collected"});
  RadioGroup2 = radio("RadioGroup2", "", {"automatic", "manual"});
  MakeEquidistTracesGroupBox = box("MakeEquidistTracesGroupBox", "");
  {
    auto* l = new QVBoxLayout(MakeEquidistTracesGroupBox);
    MakeEquidistTracesNoInterpolation = Check(MakeEquidistTracesGroupBox, "MakeEquidistTracesNoInterpolation", "no interpolation");
    MakeEquidistTracesUseTraceDelays = Check(MakeEquidistTracesGroupBox, "MakeEquidistTracesUseTraceDelays", "use tracedelays");
    l->addWidget(MakeEquidistTracesNoInterpolation);
    l->addWidget(MakeEquidistTracesUseTraceDelays);
  }
  CorridorStackGroupBox = box("CorridorStackGroupBox", "");
  {
    auto* l = new QVBoxLayout(CorridorStackGroupBox);
    CorridorStackRadioGroup = Radio(CorridorStackGroupBox, "CorridorStackRadioGroup", "", {"stack", "only correction"});
    CorridorStackMuteAbove = Check(CorridorStackGroupBox, "CorridorStackMuteAbove", "no muting");
    CorridorStackDuplicatedTraces = SpinEdit(CorridorStackGroupBox, "CorridorStackDuplicatedTraces", 0, 1000, 0);
    CorridorStackUseSameFilenameForVelocityFile =
        Check(CorridorStackGroupBox, "CorridorStackUseSameFilenameForVelocityFile", "use same velocityfilename ");
    CorridorStackUseSameFilenameForVelocityFile->setChecked(true);
    CorridorStackUpgoingFilter = Check(CorridorStackGroupBox, "CorridorStackUpgoingFilter", "only fk-filtered upgoing waves");
    // The small holder keeps the number field and its text side by side inside a vertical layout.
    // Adding the spin box to the holder's layout also moves it from CorridorStackGroupBox to this
    // parent.
    auto* duplicated = new QWidget(CorridorStackGroupBox);
    {
      auto* row = new QHBoxLayout(duplicated);
      row->setContentsMargins(0, 0, 0, 0);
      row->addWidget(CorridorStackDuplicatedTraces);
      row->addWidget(new QLabel("nr.of duplicated traces", duplicated));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{CorridorStackRadioGroup, CorridorStackMuteAbove, duplicated,
                                                      CorridorStackUseSameFilenameForVelocityFile,
                                                      CorridorStackUpgoingFilter})
      l->addWidget(w);
  }
  SecondLineGroupBox = box("SecondLineGroupBox", "");
  {
    auto* l = new QHBoxLayout(SecondLineGroupBox);
    SecondFileNameLabel = Named(new QLabel(SecondLineGroupBox), "SecondFileNameLabel");
    LoadSecondLine = Push(SecondLineGroupBox, "LoadSecondLine", "Load");
    l->addWidget(LoadSecondLine);
    l->addWidget(SecondFileNameLabel);
  }
  EditSecondProfileButtonBox = box("EditSecondProfileButtonBox", "");
  {
    auto* l = new QHBoxLayout(EditSecondProfileButtonBox);
    EditTraceButton = Named(new QRadioButton("EditTrace", EditSecondProfileButtonBox), "EditTraceButton");
    AttachSecondProfile = Named(new QRadioButton("Attach at end", EditSecondProfileButtonBox), "AttachSecondProfile");
    TrueDistanceSecondLine = Named(new QRadioButton("use coordinates", EditSecondProfileButtonBox), "TrueDistanceSecondLine");
    EditTraceButton->setChecked(true);
    l->addWidget(EditTraceButton);
    l->addWidget(AttachSecondProfile);
    l->addWidget(TrueDistanceSecondLine);
  }
  CMPCombineButtonBox = radio("CMPCombineButtonBox", "", {"single shots", "zero offset lines"});
  MixProfileGroupBox = radio("MixProfileGroupBox", "", {"add", "subtract", "multiply", "divide", "overlay"});
  MergeProfileGroupBox =
      radio("MergeProfileGroupBox", "", {"attach profiles", "merge inline", "3D-files", "3D-files meand."});
  MergeTimeDirGroupBox = radio("MergeTimeDirGroupBox", "", {"automatic", "manual choice"});
  // The object name differs from the member name here, as it does for FixWindowValue,
  // SuppressMultiplePrimaryPhase, Correct3DFileBox and DispersionCurveSlowness. A lookup by object
  // name has to use the string.
  AGCNormalize = Check(area, "AGCGainGroupBox", "normalize");
  layout->addWidget(AGCNormalize);
  FixWindowValue = Check(area, "ScaledWindowGainGroupBox", "fix meanvalue");
  layout->addWidget(FixWindowValue);
  NormalizeProfilesGroupBox = box("NormalizeProfilesGroupBox", "");
  {
    auto* l = new QGridLayout(NormalizeProfilesGroupBox);
    NormalizeProfilesRadioGroupBox = Radio(NormalizeProfilesGroupBox, "NormalizeProfilesRadioGroupBox", "",
                                           {"constant normalizing factor", "time-dependent normalizing curve"});
    NormalizeProfilesAllTraces = Check(NormalizeProfilesGroupBox, "NormalizeProfilesAllTraces", "all traces");
    // Checked by default, which makes FollowAllTracesBoxes disable the start and end trace fields
    // until the user asks for a range.
    NormalizeProfilesAllTraces->setChecked(true);
    NormalizeStartLabel = new QLabel("1. trace", NormalizeProfilesGroupBox);
    NormalizeEndLabel = new QLabel("last trace", NormalizeProfilesGroupBox);
    NormalizeStartTrace = SpinEdit(NormalizeProfilesGroupBox, "NormalizeStartTrace", 0, 10000000, 1);
    NormalizeEndTrace = SpinEdit(NormalizeProfilesGroupBox, "NormalizeEndTrace", 0, 10000000, 1);
    l->addWidget(NormalizeProfilesRadioGroupBox, 0, 0, 1, 2);
    l->addWidget(NormalizeProfilesAllTraces, 1, 0, 1, 2);
    l->addWidget(NormalizeStartLabel, 2, 0);
    l->addWidget(NormalizeStartTrace, 2, 1);
    l->addWidget(NormalizeEndLabel, 3, 0);
    l->addWidget(NormalizeEndTrace, 3, 1);
  }
  TimeDecoGroupBox = box("TimeDecoGroupBox", "");
  {
    auto* l = new QVBoxLayout(TimeDecoGroupBox);
    // The field counts in ten-thousandths, as its caption says, so the default 10 stands for 10 /
    // 10000 = 0.001. ReadStartOptions passes the whole number 10 on without scaling it.
    TimeDecoNoiseEdit = SpinEdit(TimeDecoGroupBox, "TimeDecoNoiseEdit", 0, 10000, 10);
    TimeDecoZeroPhase = Check(TimeDecoGroupBox, "TimeDecoZeroPhase", "zero phase");
    TimeDecoLimit = Check(TimeDecoGroupBox, "TimeDecoLimit", "limit to 1 per.");
    TimeDecoWindowGroup = Radio(TimeDecoGroupBox, "TimeDecoWindowGroup", "", {"cos", "sqrt(cos)", "cos-plateau"});
    l->addWidget(new QLabel("noise(1/10000)", TimeDecoGroupBox));
    for (QWidget* w : std::initializer_list<QWidget*>{TimeDecoNoiseEdit, TimeDecoZeroPhase, TimeDecoLimit,
                                                      TimeDecoWindowGroup})
      l->addWidget(w);
  }
  DivergenceCompensationRadioGroup = radio("DivergenceCompensationRadioGroup", "", {"*t", "*sqrt(t)"});
  RemoveStripesGroupBox = box("RemoveStripesGroupBox", "");
  {
    auto* l = new QGridLayout(RemoveStripesGroupBox);
    RemoveStripesPattern = Radio(RemoveStripesGroupBox, "RemoveStripesPattern", "",
                                 {"12121212...", "12211221...", "22112211...", "21122111...", "11221112...",
                                  "12341234...", "12344321..."});
    RemoveStripesDirection = Radio(RemoveStripesGroupBox, "RemoveStripesDirection", "", {"x-direction", "y-direction"});
    RemoveStripesFirstSample = SpinEdit(RemoveStripesGroupBox, "RemoveStripesFirstSample", 0, 65000, 1);
    RemoveStripesLastSample = SpinEdit(RemoveStripesGroupBox, "RemoveStripesLastSample", 0, 65000, 1);
    l->addWidget(RemoveStripesPattern, 0, 0, 3, 1);
    l->addWidget(RemoveStripesDirection, 0, 1, 1, 2);
    l->addWidget(new QLabel("first:", RemoveStripesGroupBox), 1, 1);
    l->addWidget(RemoveStripesFirstSample, 1, 2);
    l->addWidget(new QLabel("last:", RemoveStripesGroupBox), 2, 1);
    l->addWidget(RemoveStripesLastSample, 2, 2);
  }
  DistanceRangeGroupBox = box("DistanceRangeGroupBox", "distance range");
  {
    auto* l = new QGridLayout(DistanceRangeGroupBox);
    DistanceRangeFirstTrace = SpinEdit(DistanceRangeGroupBox, "DistanceRangeFirstTrace", 0, 10000000, 1);
    DistanceRangeLastTrace = SpinEdit(DistanceRangeGroupBox, "DistanceRangeLastTrace", 0, 10000000, 1);
    DistanceRangeComplete = Check(DistanceRangeGroupBox, "DistanceRangeComplete", "all traces");
    l->addWidget(new QLabel("1. trace", DistanceRangeGroupBox), 0, 0);
    l->addWidget(DistanceRangeFirstTrace, 0, 1);
    l->addWidget(new QLabel("last trace", DistanceRangeGroupBox), 1, 0);
    l->addWidget(DistanceRangeLastTrace, 1, 1);
    l->addWidget(DistanceRangeComplete, 2, 0, 1, 2);
  }
  CorrectionGroupBox = box("CorrectionGroupBox", "static correction");
  {
    auto* l = new QVBoxLayout(CorrectionGroupBox);
    // The three directions become 0, 1 and 2 in CurStepParam1, in the order in which they are
    // created here. The first is preselected, which agrees with the fallback value in
    // ReadStartOptions.
    MoveToNegativeTimes = Named(new QRadioButton("move to negative times", CorrectionGroupBox), "MoveToNegativeTimes");
    MoveToNegativeTimesShift =
        Named(new QRadioButton("move to negative times/shift", CorrectionGroupBox), "MoveToNegativeTimesShift");
    MoveToPositiveTimes = Named(new QRadioButton("move to positive times", CorrectionGroupBox), "MoveToPositiveTimes");
    MoveToNegativeTimes->setChecked(true);
    StaticCorrectionUseAutomaticName = Check(CorrectionGroupBox, "StaticCorrectionUseAutomaticName", "use automatic filename");
    UpdateTraceDelays = Check(CorrectionGroupBox, "UpdateTraceDelays", "update tracedelays");
    UpdateTraceDelays->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{MoveToNegativeTimes, MoveToNegativeTimesShift, MoveToPositiveTimes,
                                                      StaticCorrectionUseAutomaticName, UpdateTraceDelays})
      l->addWidget(w);
  }
  MutingGroupBox = box("MutingGroupBox", "");
  {
    auto* l = new QVBoxLayout(MutingGroupBox);
    MuteAbove = Named(new QRadioButton("mute data above muting curve", MutingGroupBox), "MuteAbove");
    MuteBelow = Named(new QRadioButton("mute data below muting curve", MutingGroupBox), "MuteBelow");
    MuteAbove->setChecked(true);
    l->addWidget(MuteAbove);
    l->addWidget(MuteBelow);
  }
  MoveStartTimeGroupBox = radio("MoveStartTimeGroupBox", "", {"fileheader", "manual input"});
  CorrectMaxPhaseGroupBox = box("CorrectMaxPhaseGroupBox", "");
  {
    auto* l = new QHBoxLayout(CorrectMaxPhaseGroupBox);
    PolarityRadioGroup = Radio(CorrectMaxPhaseGroupBox, "PolarityRadioGroup", "", {"pos.", "neg.", "first onset"});
    TimeCorrectRadioGroup = Radio(CorrectMaxPhaseGroupBox, "TimeCorrectRadioGroup", "", {"no", "auto", "manual"});
    MeanCorrectRadioGroup = Radio(CorrectMaxPhaseGroupBox, "MeanCorrectRadioGroup", "use mean", {"no", "yes", "lineparts"});
    ZeroCrossingCheckBox = Check(CorrectMaxPhaseGroupBox, "ZeroCrossingCheckBox", "zero cross.");
    for (QWidget* w : std::initializer_list<QWidget*>{PolarityRadioGroup, TimeCorrectRadioGroup, MeanCorrectRadioGroup,
                                                      ZeroCrossingCheckBox})
      l->addWidget(w);
  }
  CorrectPickPhaseRadioGroup =
      radio("CorrectPickPhaseRadioGroup", "", {"flatten", "lowpass", "highpass", "move pos."});
  SurgicalMuteGroupBox =
      radio("SurgicalMuteGroupBox", "", {"Inside mute", "Top mute", "Bottom mute", "Around mute", "Outside mute"});
  SuppressMultiplePrimaryPhase = Check(area, "SuppressMultiplesGroupBox", "primary phase");
  SuppressMultiplePrimaryPhase->setToolTip("if activated the primary phase will be suppressed in addition");
  layout->addWidget(SuppressMultiplePrimaryPhase);
  Correct3DFileBox = box("Correct3DFileGroupBox", "");
  {
    auto* l = new QGridLayout(Correct3DFileBox);
    RadioGroup1 = Radio(Correct3DFileBox, "RadioGroup1", "", {"fileheader co.", "traceheader"});
    RadioGroup3 = Radio(Correct3DFileBox, "RadioGroup3", "", {"ASCII-file", "z-tracecoord."});
    RadioGroup4 = Radio(Correct3DFileBox, "RadioGroup4", "", {"lin.interpol.", "sqr.interpol."});
    Correct3DFileGroupBox1 = Radio(Correct3DFileBox, "Correct3DFileGroupBox1", "based on", {"altitudes", "depths"});
    Correct3DFileProjectXAxis = Check(Correct3DFileBox, "Correct3DFileProjectXAxis", "project on x- or y-axis");
    Correct3DFileMakeEquidistant = Check(Correct3DFileBox, "Correct3DFileMakeEquidistant", "make equidistant");
    Correct3DFilePureProjection = Check(Correct3DFileBox, "Correct3DFilePureProjection", "only project-no correct");
    Correct3DManualReference = Check(Correct3DFileBox, "Correct3DManualReference", "manual z-reference");
    l->addWidget(RadioGroup1, 0, 0);
    l->addWidget(RadioGroup3, 0, 1);
    l->addWidget(RadioGroup4, 1, 0);
    l->addWidget(Correct3DFileGroupBox1, 1, 1);
    l->addWidget(Correct3DFileProjectXAxis, 2, 0);
    l->addWidget(Correct3DFileMakeEquidistant, 2, 1);
    l->addWidget(Correct3DFilePureProjection, 3, 0);
    l->addWidget(Correct3DManualReference, 3, 1);
  }
  FKAntennaCharactBox = box("FKAntennaCharactBox", "");
  {
    auto* l = new QHBoxLayout(FKAntennaCharactBox);
    FKAntennaCharactGroupBox = Radio(FKAntennaCharactBox, "FKAntennaCharactGroupBox", "",
                                     {"show spect.", "multiply data", "divide data"});
    FKAntennaCheckBox1 = Check(FKAntennaCharactBox, "FKAntennaCheckBox1", "lin.interpol.");
    l->addWidget(FKAntennaCharactGroupBox);
    l->addWidget(FKAntennaCheckBox1);
  }
  ProjectionFilter3DBox = box("ProjectionFilter3DBox", "project/recons.");
  {
    auto* l = new QHBoxLayout(ProjectionFilter3DBox);
    ProjectionFilter3DCellSize = SpinEdit(ProjectionFilter3DBox, "ProjectionFilter3DCellSize", 1, 100, 1);
    ProjectionFilter3DGroupBox =
        Radio(ProjectionFilter3DBox, "ProjectionFilter3DGroupBox", "directions", {"all", "x,y", "x,time", "y,time"});
    ProjectionFilter3DCellSize->setToolTip("enter the cell size in wavelenghts");
    auto* cellSize = new QLabel("cell size", ProjectionFilter3DBox);
    cellSize->setToolTip(ProjectionFilter3DCellSize->toolTip());
    l->addWidget(cellSize);
    l->addWidget(ProjectionFilter3DCellSize);
    l->addWidget(ProjectionFilter3DGroupBox);
  }
  TimeSliceFilter = box("TimeSliceFilter", "2D-filter parameter");
  {
    auto* l = new QVBoxLayout(TimeSliceFilter);
    TimeSliceCheckBox = Check(TimeSliceFilter, "TimeSliceCheckBox", "use 3D-data");
    SpeckleRadioGroup = Radio(TimeSliceFilter, "SpeckleRadioGroup", "speckle filter",
                              {"Lee", "enhanced Lee", "Kuan-Filter", "Gamma Map-filter", "EPOS-filter", "Box-lowpass",
                               "cos-filter"});
    l->addWidget(TimeSliceCheckBox);
    l->addWidget(SpeckleRadioGroup);
  }
  DispersionCurveSlowness = Check(area, "DispersionCurveGroupBox", "slownesses");
  layout->addWidget(DispersionCurveSlowness);
  // The stretch takes the height left over, so the few boxes visible for a step sit together at
  // the top instead of being spread over the column.
  layout->addStretch();
  return area;
}

// Brings the window to a neutral state before the controls of a step are shown. An option box
// added in BuildOptionBoxes has to be listed here too, or it stays visible for steps it does not
// belong to. Some controls inside SkipTracesPanel are listed separately from the panel: a child
// hidden by itself stays hidden when its parent is shown again, while one that is not listed, such
// as CommentMarker, comes back with the panel.
void TTraceInterpolationProcessing::HideOptionBoxes() {
  for (QWidget* w : std::initializer_list<QWidget*>{
           TraceIncrResamplingRadioGroup, ResortTraceHeaderBox, RadioGroup2, MakeEquidistTracesGroupBox,
           CorridorStackGroupBox, SecondLineGroupBox, EditSecondProfileButtonBox, CMPCombineButtonBox,
           MixProfileGroupBox, MergeProfileGroupBox, MergeTimeDirGroupBox, AGCNormalize, FixWindowValue,
           NormalizeProfilesGroupBox, TimeDecoGroupBox, DivergenceCompensationRadioGroup, RemoveStripesGroupBox,
           DistanceRangeGroupBox, CorrectionGroupBox, MutingGroupBox, MoveStartTimeGroupBox, CorrectMaxPhaseGroupBox,
           CorrectPickPhaseRadioGroup, SurgicalMuteGroupBox, SuppressMultiplePrimaryPhase, Correct3DFileBox,
           FKAntennaCharactBox, ProjectionFilter3DBox, TimeSliceFilter, DispersionCurveSlowness, FKFilterBox1,
           FKSpectrumGroupBox1, SkipTracesPanel, InterpolateGroups, GetZeroTracesButton, GetFactorsFor3DFile,
           LoadPickData, ApplyOnAllShots, UseLineParts, ShiftProfileStartCoordinate, KeepMarkers,
           MarkerInterpolViewOnly, MarkerInterpolIgnoreTraceNumbers, BatchSaveMarkerFile, CalcMarkerInc,
           UpdateActualPicks, FixEndCoordinate})
    w->hide();
}

void TTraceInterpolationProcessing::ConnectHandlers() {
  for (int r = 1; r <= 4; ++r) {
    // textEdited fires for typing but not for setText, so ShowStepValues can fill the rows without
    // setting off this handler. The row number is captured by value, because the loop variable is
    // gone by the time of the signal.
    connect(FilterEdit[size_t(r)], &QLineEdit::textEdited, this, [this, r] { Filter1EditChange(r); });
    connect(SpinButton[size_t(r)]->Up, &QToolButton::clicked, this, [this, r] { SpinButton1UpClick(r); });
    connect(SpinButton[size_t(r)]->Down, &QToolButton::clicked, this, [this, r] { SpinButton1DownClick(r); });
  }
  // textChanged of a spin box also fires when code sets a new value. Code that writes to this
  // field therefore blocks its signals first, as ShowStepValues does.
  connect(ProcessingLabelSpinEdit, &QSpinBox::textChanged, this, [this] { ProcessingLabelSpinEditChange(); });
  connect(Start, &QPushButton::clicked, this, [this] { StartClick(); });
  connect(Exit, &QPushButton::clicked, this, [this] { ExitClick(); });
  // Stopping the f-k work is the same as leaving the window: the button runs the full ExitClick,
  // which ends the zone mode, clears the edit values and closes.
  connect(FKStopButton, &QPushButton::clicked, this, [this] { ExitClick(); });
  connect(SequenceProcessingCheck, &QCheckBox::clicked, this, [this] { SequenceProcessingCheckClick(); });
  connect(EditTracesButton, &QRadioButton::clicked, this, [this] { UpdateStepPrompts(); });
  connect(EditTraceRangesButton, &QRadioButton::clicked, this, [this] { UpdateStepPrompts(); });
  connect(EditTraceButton, &QRadioButton::clicked, this, [this] { UpdateStepPrompts(); });
  connect(AttachSecondProfile, &QRadioButton::clicked, this, [this] { UpdateStepPrompts(); });
  connect(LoadEditValues, &QPushButton::clicked, this, [this] { LoadEditValuesClick(); });
  connect(SaveEditValues, &QPushButton::clicked, this, [this] { SaveEditValuesClick(); });
  connect(ActualizeProfile, &QPushButton::clicked, this, [this] { GridToEditValues(true); });
  // One handler serves the three marker modes. It receives no argument, so it has to look up for
  // itself which button is checked.
  for (QRadioButton* b : {RemoveMarker, InsertMarker, ChangeMarker})
    connect(b, &QRadioButton::clicked, this, [this] { InsertMarkerClick(); });
  // Qt reports row before column, while the handler takes column first; the swap here is intended.
  connect(StringGrid1, &QTableWidget::cellPressed, this, [this](int row, int column) { StringGrid1MouseDown(column, row); });
  // A typed cell reaches the grid when its editor closes.
  connect(StringGrid1, &QTableWidget::cellChanged, this, [this] { StringGrid1KeyUp(0); });
  // Key releases in the table arrive through eventFilter, in addition to the cellChanged signal
  // connected above.
  StringGrid1->installEventFilter(this);
  connect(ReadMarker, &QPushButton::clicked, this, [this] { ReadMarkerClick(); });
  connect(CalcMarkerInc, &QPushButton::clicked, this, [this] { CalcMarkerIncClick(); });
  connect(BatchSaveMarkerFile, &QPushButton::clicked, this, [this] { BatchSaveMarkerFileClick(); });
  connect(InterpolateGroups, &QPushButton::clicked, this, [this] { InterpolateGroupsClick(); });
  connect(GetZeroTracesButton, &QPushButton::clicked, this, [this] { GetZeroTracesButtonClick(); });
  connect(GetFactorsFor3DFile, &QPushButton::clicked, this, [this] { GetFactorsFor3DFileClick(); });
  connect(LoadPickData, &QPushButton::clicked, this, [this] { LoadPickDataClick(); });
  connect(ApplyOnAllShots, &QPushButton::clicked, this, [this] { ApplyOnAllShotsClick(); });
  connect(GenerateSpectrum, &QPushButton::clicked, this, [this] { GenerateSpectrumClick(); });
  connect(ResetFKPolygon, &QPushButton::clicked, this, [this] { ResetFKPolygonClick(); });
  connect(FKSpectrumTaperFEdit, &QLineEdit::textEdited, this, [this] { FKSpectrumTaperFEditChange(); });
  connect(FkSpectrumTaperkEdit, &QLineEdit::textEdited, this, [this] { FkSpectrumTaperkEditChange(); });
  FKSpectrumInput->OnClick = [this] { FKSpectrumInputClick(); };
  // The two trace number fields share a handler, and each passes itself so that the handler can
  // tell which one was changed.
  connect(TraceNumberSpinEdit, &QSpinBox::textChanged, this, [this] { TraceNumberSpinEditChange(TraceNumberSpinEdit); });
  connect(TraceNumberSpinEdit1, &QSpinBox::textChanged, this,
          [this] { TraceNumberSpinEditChange(TraceNumberSpinEdit1); });
  UpDown1->OnClick = [this] { UpDown1Click(); };
  UpDown2->OnClick = [this] { UpDown2Click(); };
  UpDown3->OnClick = [this] { UpDown3Click(); };
  UpDown4->OnClick = [this] { UpDown4Click(); };
  UpDown5->OnClick = [this] { UpDown5Click(); };
  connect(SaveReferenceTrace, &QToolButton::clicked, this, [this] { SaveReferenceTraceClick(); });
  // Gives each image a slot number and a flag for the preview group. The slots start again at 1
  // for that group: Image3 is slot 3 with false, Image7 is slot 3 with true, so the number alone
  // does not identify an image.
  const std::pair<TPreviewImage*, std::pair<int, bool>> images[] = {
      {Image1, {1, false}}, {Image2, {2, false}}, {Image3, {3, false}}, {Image4, {4, false}}, {Image5, {1, true}},
      {Image6, {2, true}},  {Image7, {3, true}},  {Image8, {4, true}},  {Image9, {5, true}}};
  for (const auto& [image, slot] : images) {
    // Slot and flag are copied into the callback. The table is local to this function and no
    // longer exists when the mouse moves over an image.
    const auto [s, preview] = slot;
    image->OnMouseMove = [this, s, preview](int x, int y) { Image1MouseMove(s, preview, x, y); };
  }
}

// --------------------------------------------------------------------- frame

void TTraceInterpolationProcessing::FormCreate() {
  // Starts from no chosen step with parameters 1 to 8 and values 1 to 4 at zero. The state is
  // shared, so building a window also wipes what an earlier window or another dialog had left in
  // CurrentStep.
  CurrentStepState& st = CurrentStep;
  st.CurStepName.clear();
  st.ProcessingLabelNumber = 0;
  for (int k = 1; k <= 8; ++k) CurStepParam(k) = 0;
  for (int k = 1; k <= 4; ++k) CurStepValue(k) = 0;
  DistanceRangeComplete->setChecked(true);
  // Called explicitly because setChecked sends no clicked signal. It brings the enabled state of
  // the range fields in line with the two all-traces boxes.
  FollowAllTracesBoxes();
  // Has to precede ShowStepValues further down, which copies this number into both trace number
  // fields.
  OneDDialog.ExampleTraceNumber = 1;
  for (int r = 1; r <= 4; ++r) {
    SetRowEnabled(r, false);
    FilterLabel[size_t(r)]->clear();
  }
  HideOptionBoxes();
  ShowStepValues();
  ResetExampleScales();
  // A caption says what its spin edit's hint says.
  TraceNumberLabel->setToolTip(TraceNumberSpinEdit->toolTip());
  TraceNumberLabel1->setToolTip(TraceNumberSpinEdit1->toolTip());
  SkipTracesLabel->setToolTip(SkipTracesSpinEdit->toolTip());
  FormShow();
}

// Sets up the grid and shows it. It runs once from FormCreate and again through showEvent, so
// entries do not carry over from one opening of the window to the next.
void TTraceInterpolationProcessing::FormShow() {
  InitialEditGrid(Grid);
  ShowGrid();
}

// A spontaneous show event comes from the window system, for example when a minimised window is
// restored. FormShow is skipped then, because setting up the grid again would lose what the user
// had entered.
void TTraceInterpolationProcessing::showEvent(QShowEvent* Event) {
  // Shown by a command, not brought back from the task bar.
  if (!Event->spontaneous()) FormShow();
  QWidget::showEvent(Event);
}

// Every accepted way of closing passes through here, both the title bar button and the close call
// in ExitClick. In the second case EndZoneMode has already run, so FormClose must stand being
// called after it.
void TTraceInterpolationProcessing::closeEvent(QCloseEvent* Event) {
  FormClose();
  QWidget::closeEvent(Event);
}

void TTraceInterpolationProcessing::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  // ActivationChange arrives when the window gains the focus and when it loses it; isActiveWindow
  // keeps the first case. The test for isEnabled leaves out activations during a run, since
  // StartClick disables the window for that time.
  if (Event->type() == QEvent::ActivationChange && isActiveWindow() && isEnabled())
    TakeUpActivation(*this, {}, [this] { FormActivate(); });
}

// F1 is consumed here and opens the topic held in HelpContext. Other keys go on to the base class.
void TTraceInterpolationProcessing::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_F1) {
    ShowHelpTopic(HelpContext);
    return;
  }
  QWidget::keyPressEvent(Event);
}

// Watches events without consuming them: each branch runs its handler and the event then goes to
// the base class, so the fields keep their normal behaviour. A widget takes part only after this
// window has been installed as its event filter.
bool TTraceInterpolationProcessing::eventFilter(QObject* Watched, QEvent* Event) {
  for (int r = 1; r <= 4; ++r)
    if (Watched == FilterEdit[size_t(r)] && Event->type() == QEvent::FocusIn) Filter1EditEnter(r);
  // A double click opens the gain curve view just when the manual gain step is already selected.
  // The button is looked up by name, so the text has to match the key in StepButton exactly.
  if (Event->type() == QEvent::MouseButtonDblClick && Watched == Button("manual gain (y)") &&
      IsSelected("manual gain (y)")) {
    ShowGainCurveView(true);
    PlotGainCurveDb(true);
  }
  if (Watched == StringGrid1 && Event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    // Return and the Enter key of the number pad have different Qt codes and are both passed on as
    // 13. Other keys keep their Qt code, and the cellChanged connection passes 0 for no key.
    StringGrid1KeyUp(key == Qt::Key_Return || key == Qt::Key_Enter ? 13 : key);
  }
  if (Watched == ProcessingLabelSpinEdit) {
    if (Event->type() == QEvent::FocusIn) ProcessingLabelSpinEditEnter();
    if (Event->type() == QEvent::FocusOut) ProcessingLabelSpinEditExit();
  }
  return QWidget::eventFilter(Watched, Event);
}

// A hidden window gets its show event first, so the grid is set up before FormActivate runs.
// FormActivate is called directly because a window that is already active gets no ActivationChange
// event from show and raise. If the window is already visible, show changes nothing and the grid
// keeps its entries.
void TTraceInterpolationProcessing::OpenWithCaption(const std::string& Caption) {
  setWindowTitle(Q(Caption));
  show();
  raise();
  FormActivate();
}

// Brings the window in line with the shared state. With DataAnalysis as sender and a step chosen,
// it also treats the activation as a click in the profile and may turn it into a grid entry; any
// other sender just refreshes the display.
void TTraceInterpolationProcessing::FormActivate(TActivationSender Sender) {
  TraceProcessingHost& host = CurrentTraceProcessingHost();
  // The spectrum stays the current profile while a zone is designed on it.
  if (!TraceDialog.FKSpectrumShown) host.MakeLineCurrent(1);
  ArrangeStepGroup();
  ResetAllFilterChecked();
  InsertMarkerClick();
  Image9->show();
  ReferenceTraceLabel->show();
  ActualizeProfile->show();
  TraceNumberSpinEdit->show();
  const std::string name = SelectedName();
  if (Sender == TActivationSender::DataAnalysis && !name.empty()) {
    // A click defines a zone point under three conditions: the step is a zone filter, its zone
    // mode is on, and the input is set to manual, index 0. The other input kinds do not take their
    // zone from clicks here.
    const bool zoneClick = IsZoneFilterStep(name) && InZoneMode() && FKSpectrumInput->ItemIndex() == 0;
    if (zoneClick || StepTakesProfilePoints(name, RadioGroup2->ItemIndex() == 1, EditTraceButton->isChecked())) {
      // The order matters. The table is read first, so that the click is applied to what the user
      // sees there; the changed grid is then shown, and finally it is passed on as edit values.
      // Leaving out the first step would apply the click to outdated cells.
      TakeGrid();
      ApplyProfileClick(Grid, name, RemoveMarker->isChecked(), name == "insert profile" && EditTraceButton->isChecked());
      ShowGrid();
      GridToEditValues();
    }
  }
  if (name == "markerinterpol") ShowCumulativeMarkerDistances();
  // The sequence window follows the check box on each activation. It is asked to close only if it
  // is visible.
  if (SequenceProcessingCheck->isChecked())
    host.ShowSequenceWindow();
  else if (host.SequenceWindowVisible())
    host.CloseSequenceWindow();
  ShowStepValues();
  // Opened with no step chosen: no row shows the last step's caption or values.
  if (name.empty())
    for (int r = 1; r <= 4; ++r) {
      // This has to come after ShowStepValues, which writes a number into each of the four rows.
      // Done earlier, the cleared rows would show zeros or old values again.
      FilterLabel[size_t(r)]->clear();
      FilterEdit[size_t(r)]->setToolTip(QString());
      FilterEdit[size_t(r)]->clear();
      SetRowEnabled(r, false);
    }
  bool error = false;
  PlotEditExampleTrace(error);
  CurrentStep.CurStepDialog = 10;
}

// Switches off the displays that are tied to this window. They are held in shared state and would
// otherwise stay on in the profile view after the window has gone.
void TTraceInterpolationProcessing::FormClose() {
  ShowGainCurveView(false);
  DisplayTrace.DisplayCompensateStripes = false;
  EndZoneMode();
}

// Ends the design of an f-k zone. The highlight marks of the zone filters are always taken back,
// but the input file is restored and the line redrawn only if the spectrum was on display. After
// the first call the flag is off, so a repeated call from ExitClick and then FormClose does no
// further work.
void TTraceInterpolationProcessing::EndZoneMode() {
  for (auto& [name, on] : Highlighted)
    if (IsZoneFilterStep(name)) on = false;
  if (!TraceDialog.FKSpectrumShown) return;
  TraceDialog.FKSpectrumShown = false;
  RestoreSavedInputFile();
  CurrentTraceProcessingHost().ShowProcessedLine();
}

void TTraceInterpolationProcessing::ExitClick() {
  // Leaving the window drops a finished zone for the two f-k filter steps. It is tested before
  // EndZoneMode and close, while the step is certainly still selected.
  if (IsSelected("fk filter") || IsSelected("fk filter-lineparts")) TraceDialog.FKZoneDefined = false;
  EndZoneMode();
  ClearEditValues();
  TraceProcessingHost& host = CurrentTraceProcessingHost();
  if (host.SequenceWindowVisible()) host.CloseSequenceWindow();
  close();
}

void TTraceInterpolationProcessing::SequenceProcessingCheckClick() {
  if (SequenceProcessingCheck->isChecked())
    CurrentTraceProcessingHost().ShowSequenceWindow();
  else
    CurrentTraceProcessingHost().CloseSequenceWindow();
}

void TTraceInterpolationProcessing::ResetAllFilterChecked() {
  // As long as CurrentStep holds a step name, the buttons and the name of the second file are left
  // alone, so merely activating the window again does not disturb the choice.
  if (!CurrentStep.CurStepName.empty()) return;
  for (auto& [name, button] : StepButton)
    if (name != "x-distance decay(db)") button->setChecked(false);
  SecondFileNameLabel->clear();
}

// The checked button is the source of truth for the chosen step, not CurrentStep.CurStepName. The
// search covers the buttons of all five groups, hidden ones included, and gives null when none is
// checked.
const TTraceStep* TTraceInterpolationProcessing::SelectedStep() const {
  for (const auto& [name, button] : StepButton)
    if (button->isChecked()) return FindTraceStep(name);
  return nullptr;
}

// No selection gives an empty string, so callers can compare step names without testing a pointer
// first.
std::string TTraceInterpolationProcessing::SelectedName() const {
  const TTraceStep* s = SelectedStep();
  return s ? s->Name : std::string();
}

bool TTraceInterpolationProcessing::IsSelected(const char* StepName) const {
  const QRadioButton* b = Button(StepName);
  return b && b->isChecked();
}

// Uses find because the method is const and must not add entries. A step without an entry in
// Highlighted, or no selected step, normally counts as not being in zone mode.
bool TTraceInterpolationProcessing::InZoneMode() const {
  const auto found = Highlighted.find(SelectedName());
  return found != Highlighted.end() && found->second;
}

void TTraceInterpolationProcessing::SetRowEnabled(int Row, bool Enabled) {
  FilterEdit[size_t(Row)]->setEnabled(Enabled);
  FilterLabel[size_t(Row)]->setEnabled(Enabled);
}

// Rows run from 1 to 4, so element 0 of the array is not used. The same array is kept in
// CurrentStep, which lets code outside the window know which values the step uses.
void TTraceInterpolationProcessing::SetFilterEditsEnabled(const std::array<bool, 5>& Use) {
  for (int r = 1; r <= 4; ++r) SetRowEnabled(r, Use[size_t(r)]);
  CurrentStep.CurStepValueUsed = Use;
}

// Prepares the rows and ranges when a step is set up. Labels take over the hints of their edits,
// so the hints must be in place before this call. The trace range is reset to the whole profile
// whether or not Clear is set.
void TTraceInterpolationProcessing::SetFilterEditsUsed(const std::array<bool, 5>& Use, bool Clear) {
  SetFilterEditsEnabled(Use);
  for (int r = 1; r <= 4; ++r) FilterLabel[size_t(r)]->setToolTip(FilterEdit[size_t(r)]->toolTip());
  if (Clear) {
    for (int r = 1; r <= 4; ++r) {
      if (Use[size_t(r)]) continue;
      FilterEdit[size_t(r)]->clear();
      FilterLabel[size_t(r)]->clear();
    }
    // The four values are set to zero for used and unused rows alike, while the loop above empties
    // the text of unused rows only. A used row can therefore still show its old text until
    // ShowStepValues is called.
    for (int k = 1; k <= 4; ++k) CurStepValue(k) = 0;
    CurrentStep.CurStepParam8 = 0;
    DistanceRangeComplete->setChecked(true);
  }
  {
    // Both ends change before any handler may react, so none sees a new first trace beside an old
    // last one. For a profile of 500 traces the range becomes 1 to 500, and
    // DistanceRangeCompleteClick then runs once for the finished pair.
    const QSignalBlocker a(DistanceRangeFirstTrace), b(DistanceRangeLastTrace);
    DistanceRangeFirstTrace->setValue(1);
    DistanceRangeLastTrace->setValue(Profile.NumberOfTraces);
  }
  DistanceRangeCompleteClick();
  if (IsSelected("compensate stripes")) {
    // Same pattern for the sample range: signals are blocked, 1 and the sample count are set, and
    // the change handler is called once by hand.
    const QSignalBlocker a(RemoveStripesFirstSample), b(RemoveStripesLastSample);
    RemoveStripesFirstSample->setValue(1);
    RemoveStripesLastSample->setValue(int(Profile.NumberOfSamples));
    RemoveStripesFirstSampleChange();
  }
}

// Copies the shared state into the widgets, never the other way round. The spin boxes are blocked
// because their textChanged signal would start the handlers that write back to that state. The
// line edits need no blocker, as they are connected through textEdited.
void TTraceInterpolationProcessing::ShowStepValues() {
  const QSignalBlocker b1(TraceNumberSpinEdit), b2(TraceNumberSpinEdit1), b3(ProcessingLabelSpinEdit),
      b4(SkipTracesSpinEdit), b5(MarkerExtremaNr), b6(MarkerDiffScale);
  for (int r = 1; r <= 4; ++r) FilterEdit[size_t(r)]->setText(Q(FormatGeneral(CurStepValue(r), 7)));
  TraceNumberSpinEdit->setValue(OneDDialog.ExampleTraceNumber);
  TraceNumberSpinEdit1->setValue(OneDDialog.ExampleTraceNumber);
  ProcessingLabelSpinEdit->setValue(CurrentStep.ProcessingLabelNumber);
  // Parameters 1, 3 and 4 serve other steps as well, and their values are shown here whatever step
  // is chosen. A value outside the field's range is clipped on screen only: 200000 in
  // CurStepParam1 shows as 100000, and the blocked signal keeps the stored number unchanged.
  SkipTracesSpinEdit->setValue(CurrentStep.CurStepParam1);
  MarkerExtremaNr->setValue(CurrentStep.CurStepParam3);
  MarkerDiffScale->setValue(CurrentStep.CurStepParam4);
  FKSpectrumTaperFEdit->setText(QString::number(TraceDialog.FKTaperWidthF));
  FkSpectrumTaperkEdit->setText(QString::number(TraceDialog.FKTaperWidthK));
}

// Run after the edit mode or the step has changed the hints of the parameter edits. It carries
// them over to the labels and refreshes values and prompt.
void TTraceInterpolationProcessing::UpdateStepPrompts() {
  for (int r = 1; r <= 4; ++r) FilterLabel[size_t(r)]->setToolTip(FilterEdit[size_t(r)]->toolTip());
  ShowStepValues();
  UpdateWorkingInfo();
}

void TTraceInterpolationProcessing::UpdateWorkingInfo() {
  std::string info;
  // isVisibleTo judges the table relative to this window, so the answer does not depend on whether
  // the window itself is on screen. Without a table or a chosen step the text stays empty, and
  // sending it removes an earlier prompt.
  if (StringGrid1->isVisibleTo(this) && SelectedStep())
    info = EditTraceRangesButton->isChecked() ? "Choose zoom range in primary line" : "Choose single trace in primary line";
  CurrentTraceProcessingHost().SetWorkingInfo(info);
}

void TTraceInterpolationProcessing::SetMarkerControls(bool Enabled, bool GridVisible, bool SingleTracesOnly) {
  ReadMarker->setEnabled(Enabled);
  SkipTracesLabel->setEnabled(Enabled);
  SkipTracesSpinEdit->setEnabled(Enabled);
  // The extrema and scale fields apply only when the controls are enabled and MarkerMode is 0; the
  // box for keeping distance markers is enabled in just the opposite case. With Enabled true and
  // MarkerMode 1, for instance, the two fields are grey and the box can be used.
  const bool detect = Enabled && Profile.MarkerMode == 0;
  for (QWidget* w : std::initializer_list<QWidget*>{MarkerExtremaNr, MarkerDiffScale, MarkerExtremaLabel,
                                                    MarkerDiffScaleLabel})
    w->setEnabled(detect);
  KeepAllDistanceMarkers->setEnabled(!detect);
  StringGrid1->setVisible(GridVisible);
  if (SingleTracesOnly) {
    // The single trace button is checked before the other one is disabled. Otherwise a range mode
    // chosen earlier would stay active behind a button the user can no longer change.
    EditTracesButton->setChecked(true);
    EditTraceRangesButton->setEnabled(false);
  } else {
    EditTraceRangesButton->setEnabled(true);
  }
}

void TTraceInterpolationProcessing::UpdateNormalizeRangeControls() {
  // CurStepParam2 has other meanings in other steps. Writing it only while this box is shown keeps
  // those values intact; here 0 stands for all traces and 1 for a range.
  if (!NormalizeProfilesGroupBox->isVisibleTo(this)) return;
  CurrentStep.CurStepParam2 = NormalizeProfilesAllTraces->isChecked() ? 0 : 1;
  FollowAllTracesBoxes();
}

void TTraceInterpolationProcessing::FollowAllTracesBoxes() {
  const bool all = DistanceRangeComplete->isChecked();
  DistanceRangeFirstTrace->setEnabled(!all);
  DistanceRangeLastTrace->setEnabled(!all);
  const bool allNormalized = NormalizeProfilesAllTraces->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{NormalizeStartTrace, NormalizeEndTrace, NormalizeStartLabel,
                                                    NormalizeEndLabel})
    w->setEnabled(!allNormalized);
}

// Takes the typed label into CurrentStep and corrects the field if text and number do not agree.
// If 007 is read as 7, the field is rewritten to 7 because the texts differ. An empty text that is
// accepted stays empty, so the user can clear the field and type a new number.
void TTraceInterpolationProcessing::ProcessingLabelSpinEditChange() {
  const std::string text = ProcessingLabelSpinEdit->cleanText().toStdString();
  // A reference, so ProcessingLabelFromText works directly on the shared label number and no
  // separate store is needed afterwards.
  int32_t& label = CurrentStep.ProcessingLabelNumber;
  const bool number = ProcessingLabelFromText(text, label);
  if (!number || (!text.empty() && std::to_string(label) != text)) {
    // Without the blocker, setValue would fire textChanged and enter this handler again.
    const QSignalBlocker block(ProcessingLabelSpinEdit);
    ProcessingLabelSpinEdit->setValue(label);
  }
}

void TTraceInterpolationProcessing::ProcessingLabelSpinEditEnter() {
  // The focus can return to the field while the list is open, also through the setFocus call at
  // the end. The list is then left as it is.
  if (ProcLabelsMemo->isVisible()) return;
  // Eleven lines high, directly above the control panel and left-aligned with it.
  const int height = 11 * ProcLabelsMemo->sizeHintForRow(0) + 2 * ProcLabelsMemo->frameWidth();
  const QPoint panel = ControlPanel->mapTo(this, QPoint(0, 0));
  // The list ends at the upper edge of the control panel. If the window is too low for that, the
  // top is held at 0 so that the first rows stay visible. With rows of 16 pixels and a frame of 1,
  // the height is 11 * 16 + 2 = 178.
  ProcLabelsMemo->setGeometry(panel.x(), std::max(0, panel.y() - height), ProcLabelsMemo->sizeHint().width(), height);
  ProcLabelsMemo->show();
  ProcLabelsMemo->raise();
  std::array<bool, 100> used{};
  GetUsedProcessingNumbers(used);
  // The row number is the label number, so free labels leave gaps: with 0 and 3 in use, rows 0 and
  // 3 show their numbers and rows 1 and 2 are blank.
  for (int k = 0; k < 100; ++k) ProcLabelsMemo->item(k)->setText(used[size_t(k)] ? QString::number(k) : QString());
  ProcessingLabelSpinEdit->setFocus();
}

void TTraceInterpolationProcessing::ProcessingLabelSpinEditExit() { ProcLabelsMemo->hide(); }

// Collects the options that are read only at the start. The numbered parameters are shared between
// steps, so each branch writes just those its own step uses. A step without a branch runs with the
// parameters as they stand.
void TTraceInterpolationProcessing::ReadStartOptions() {
  CurrentStepState& st = CurrentStep;
  const std::string name = SelectedName();
  // These three flags are copied for any step. The run may change the first one, and StartClick
  // puts the result back into the check box.
  TraceEditControls.MarkerInterpolUpdatePicks = UpdateActualPicks->isChecked();
  TraceEditControls.TrueDistanceSecondLine = TrueDistanceSecondLine->isChecked();
  TraceEditControls.AttachSecondProfile = AttachSecondProfile->isChecked();
  TraceDialog.TimeSliceFilter3D =
      (name == "speckle filter" || name == "2D-Walsh filter") && TimeSliceCheckBox->isChecked();
  if (name == "static correction") {
    // Yields 0, 1 or 2 for the three directions, and 0 as well if no button is checked.
    st.CurStepParam1 = MoveToNegativeTimes->isChecked()        ? 0
                       : MoveToNegativeTimesShift->isChecked() ? 1
                       : MoveToPositiveTimes->isChecked()      ? 2
                                                               : 0;
    st.CurStepParam2 = StaticCorrectionUseAutomaticName->isChecked() ? 1 : 0;
    // The sense is reversed here: 0 means that the trace delays are updated, which is the state of
    // the box when the window is built.
    st.CurStepParam3 = UpdateTraceDelays->isChecked() ? 0 : 1;
  } else if (name == "muting") {
    st.CurStepParam1 = MuteBelow->isChecked() ? 1 : 0;
  } else if (IsZoneFilterStep(name)) {
    st.CurStepParam3 = FKSpectrumFilterRange->ItemIndex();
    st.CurStepParam4 = FKSpectrumTaper->ItemIndex();
    st.CurStepParam5 = FKSpectrumInput->ItemIndex();
    // The taper widths come from TraceDialog, where they are held as numbers, and not from the
    // text of the two edits.
    st.CurStepValue1 = float(TraceDialog.FKTaperWidthF);
    st.CurStepValue2 = float(TraceDialog.FKTaperWidthK);
  } else if (name == "fk-antenna char.") {
    st.CurStepParam1 = FKAntennaCharactGroupBox->ItemIndex();
    st.CurStepParam2 = FKAntennaCheckBox1->isChecked() ? 1 : 0;
  } else if (name == "speckle filter") {
    st.CurStepParam1 = SpeckleRadioGroup->ItemIndex();
  } else if (name == "combine files f.CMP" || name == "merge files" || name == "merge in timedir.") {
    // Three steps share this one radio group. With no item selected the index is negative, and max
    // turns that into 0, the first choice.
    st.CurStepValue1 = float(std::max(CMPCombineButtonBox->ItemIndex(), 0));
  } else if (name == "timedependent decon.") {
    st.CurStepParam1 = TimeDecoNoiseEdit->value();
    st.CurStepParam2 = TimeDecoZeroPhase->isChecked() ? 1 : 0;
    st.CurStepParam3 = TimeDecoLimit->isChecked() ? 1 : 0;
    st.CurStepParam4 = TimeDecoWindowGroup->ItemIndex();
  }
}

// Looks for a velocity file named after the first data file and asks the user only if that one
// cannot be used. A data file line01.dat leads to LINE01.VEL in the ROHDATA folder of the project.
std::string TTraceInterpolationProcessing::ChooseCorridorStackVelocityFile() const {
  std::string base;
  ExtractFileNameUpper(Files.DataFileNames[1], base);
  StripFileExtAny(base);
  const std::string name = Dirs.ProjectDirectory + "/ROHDATA/" + base + ".VEL";
  // Both conditions are needed to skip the dialog: CurStepParam4 must be 0 and the file must open.
  // Otherwise the user chooses, and a cancelled dialog gives an empty name.
  if (CurrentStep.CurStepParam4 == 0 && CanOpenFile(name)) return name;
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/rohdata/";
  request.Filter = "velocity model(*.vel)|*.vel";
  request.DefaultExt = "vel";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  return chosen.Accepted && !chosen.Files.empty() ? chosen.Files.front() : std::string();
}

// The list is addressed from 1, so Image1 to Image4 stand in places 1 to 4, with null at both
// ends.
TStepImages TTraceInterpolationProcessing::RunImages() const { return {nullptr, Image1, Image2, Image3, Image4, nullptr}; }

// A step runs with the values its rows show: a row left with a text that is
// no number stops the start, named by its label.
bool TTraceInterpolationProcessing::ParameterRowsHoldNumbers() {
  // Checks the rows from top to bottom and stops at the first problem, so the user gets one
  // message at a time. Disabled and hidden rows are passed over, because their text has no effect
  // on the step.
  for (int r = 1; r <= 4; ++r) {
    const QLineEdit* edit = FilterEdit[size_t(r)];
    const std::string text = edit->text().toStdString();
    // A row a step does not use may stay empty.
    if (!edit->isEnabled() || !edit->isVisibleTo(this) || text.empty()) continue;
    const std::string problem = ParameterRowProblem(text, FilterLabel[size_t(r)]->text().toStdString());
    if (problem.empty()) continue;
    ShowErrorOk(problem);
    return false;
  }
  // The taper widths of the f-k zone are whole numbers.
  const std::pair<const QLineEdit*, const char*> widths[] = {{FKSpectrumTaperFEdit, "taper width (f)"},
                                                             {FkSpectrumTaperkEdit, "taper width (k)"}};
  for (const auto& [edit, label] : widths) {
    const std::string text = edit->text().toStdString();
    // The widths are checked only for numbers too large to hold, and only while the zone settings
    // are visible. Other text is not reported here.
    if (!edit->isVisibleTo(this) || !IsOversizedInteger(text)) continue;
    ShowErrorOk(OutOfRangeProblem(text, label));
    return false;
  }
  return true;
}

// Runs the chosen step in a fixed order: permission and input checks, grid, options, run, then the
// widgets that the run may have affected. The checks come before the lock and before the options
// are copied, so a refused start leaves the step parameters as they were.
void TTraceInterpolationProcessing::StartClick() {
  DisplayTrace.DisplayCompensateStripes = false;
  // The permission test comes first, so a message about a wrong number appears only for a step
  // that could be started.
  if (!StepStartAllowed() || !ParameterRowsHoldNumbers()) return;
  const std::string name = SelectedName();
  // The grid is read and checked here while a message can still stop the start. It becomes edit
  // values only further down, once the lock is held.
  if (StartReadsGrid(name)) {
    TakeGrid();
    if (const std::string problem = GridValueProblem(Grid, name); !problem.empty()) {
      ShowErrorOk(problem);
      return;
    }
  }
  bool shown = false;
  {
    // Locals are destroyed in reverse order at the end of this block: the window is enabled again,
    // then the velocity file is dropped, and the lock is released last. Moving a declaration
    // changes that order.
    TraceWindowLock lock;
    if (StartReadsGrid(name)) GridToEditValues();
    if (name == "VSP corridor stack") TraceDialog.CorridorStackVelocityFile = ChooseCorridorStackVelocityFile();
    // Drops the chosen velocity file on every way out of the block, an exception included, so the
    // next start does not pick up an old choice.
    struct ChoiceEnds {
      ~ChoiceEnds() { TraceDialog.CorridorStackVelocityFile.reset(); }
    } choiceEnds;
    if (name == "2D-Walsh filter" && TimeSliceCheckBox->isChecked()) RestoreSavedInputFile();
    // Clearing the flag before the run also affects the end of this function. Unless the run sets
    // it again, EndZoneMode then only takes back the highlight marks and neither restores the
    // saved input file nor redraws the line.
    if (IsZoneFilterStep(name)) TraceDialog.FKSpectrumShown = false;
    ReadStartOptions();
    // The run starts from line 1's header; the stored gain curve is named in
    // the output's.
    CurrentTraceProcessingHost().MakeLineCurrent(1);
    if (name == "manual gain (y)" && CurrentStep.CurStepParam1 == 1) {
      const size_t slash = lastOpenedFile_.find_last_of("\\/");
      // Keeps the bare file name in upper case, cut to 20. A path ending in gain\curve1.txt gives
      // CURVE1.TXT. Without a slash, find_last_of returns npos, and npos + 1 wraps to 0, so the
      // whole string is taken.
      Profile.ManualGainFileName = Utf8Left(UpperCaseAscii(lastOpenedFile_.substr(slash + 1)), 20);
    }
    // The window takes no input during the run, and changeEvent ignores activations because it
    // tests isEnabled. The destructor enables it again even if the run throws.
    struct Disable {
      QWidget* w;
      explicit Disable(QWidget* widget) : w(widget) { w->setEnabled(false); }
      ~Disable() { w->setEnabled(true); }
    } disable(this);
    shown = RunTraceStep(RunImages());
  }
  // The run clears the pick update where it carried no picks along.
  UpdateActualPicks->setChecked(TraceEditControls.MarkerInterpolUpdatePicks);
  // The run switches the projection off for a line not along an axis.
  if (name == "correct 3Dtopography") {
    // Reads the parameter back into the box, where 1 means projection. The equidistant option is
    // available only together with the projection, so its state follows.
    Correct3DFileProjectXAxis->setChecked(CurrentStep.CurStepParam5 == 1);
    Correct3DFileMakeEquidistant->setEnabled(Correct3DFileProjectXAxis->isChecked());
  }
  if (IsZoneFilterStep(name)) {
    // After a zone filter the step is set up again as if the user had clicked it, which readies
    // the window for the next zone. The edit values are emptied last, so points of the zone just
    // used are not carried into the new one.
    EndZoneMode();
    if (const TTraceStep* step = SelectedStep()) StepClick(*step, TTraceSender::User);
    EditValueTable.EditValueCount = 0;
  }
  DisplayTrace.DisplayCompensateStripes = false;
  (void)shown;
  // Done at the very end, when the lock is released and the window is enabled again, because
  // ExitClick clears the edit values and closes the window.
  if (CloseAfterProcessing->isChecked()) ExitClick();
}
