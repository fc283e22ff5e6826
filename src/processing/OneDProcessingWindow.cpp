/*
 * Builds and runs a window in which the user picks one processing step, sets up to four numbers
 * and the step's own options, watches an example trace and starts the run. The controls are mostly
 * a view of two shared objects, CurrentStep and OneDDialog: handlers write the user's choices
 * there, and ShowCurrentStep draws the window again from them. Construction has a fixed order:
 * build the controls, connect the handlers, then reset the state. On activation FormActivate picks
 * the group of steps to show, redraws the step and plots the example. StartClick checks the number
 * rows first and locks the window while the step runs.
 */
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "processing/OneDProcessingWindow.h"
#include "core/FileNaming.h"
#include "core/HelpTopics.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/WindowActivation.h"
#include "processing/ExamplePreview.h"
#include "processing/OneDDialogLogic.h"
#include "processing/OneDProcessingServices.h"
#include "processing/OneDStart.h"
#include "processing/ProcessingStep.h"
#include "processing/StepRefusals.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"

// Points to the first window constructed. Later windows leave it as it is, and the destructor
// clears it only when the dying window is the one it names, so it does not dangle.
TOneDProcessing* OneDProcessing = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Hands back the same pointer with its concrete type, so that a control can be created, named and
// stored in one expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// The range must be set before the value, because QSpinBox clamps a value to the range in force
// and starts out with 0 to 99.
QSpinBox* SpinEdit(QWidget* parent, const char* name, int min, int max, int value) {
  auto* s = Named(new QSpinBox(parent), name);
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

}  // namespace

// ConnectHandlers dereferences the controls, so BuildControls has to come first. FormCreate comes
// last and sets controls whose signals are already connected. Qt::Window makes this a window of
// its own even when it has a parent.
TOneDProcessing::TOneDProcessing(QWidget* Parent) : QWidget(Parent, Qt::Window) {
  setObjectName("OneDProcessing");
  BuildControls();
  ConnectHandlers();
  FormCreate();
  if (!OneDProcessing) OneDProcessing = this;
}

TOneDProcessing::~TOneDProcessing() {
  if (OneDProcessing == this) OneDProcessing = nullptr;
}

// Looks the step up by name and gives nullptr for an unknown one, which callers must test as
// IsSelected does.
QRadioButton* TOneDProcessing::Button(const std::string& StepName) const {
  const auto found = StepButton.find(StepName);
  return found == StepButton.end() ? nullptr : found->second;
}

// ------------------------------------------------------------------ controls

QWidget* TOneDProcessing::BuildStepGroups() {
  auto* holder = new QWidget(this);
  auto* stack = new QGridLayout(holder);
  stack->setContentsMargins(0, 0, 0, 0);
  // Groups are numbered from 1, and StepGroupBox is indexed by that number, so its element 0 stays
  // unused.
  for (int g = 1; g <= 5; ++g) {
    const TOneDGroup group = TOneDGroup(g);
    const TOneDGroupFace face = OneDGroupFace(group);
    const std::vector<const TOneDStep*> steps = OneDGroupSteps(group);
    std::vector<TStepButtonFace> faces;
    for (const TOneDStep* step : steps) faces.push_back({step->Name, step->Name, step->ButtonHint});
    // The five boxes are built with the same StepButton map, which is how Button and SelectedStep
    // can search across groups. The click handler keeps its own copy of the list of step pointers,
    // not of the steps, so the steps themselves must outlive the window.
    QGroupBox* box = BuildStepButtonBox(holder, face.BoxName, face.BoxCaption, faces, StepButton,
                                        [this, steps](size_t i) { StepClick(*steps[i], TStepSender::User); });
    // All five lie on one another; the activation shows one.
    stack->addWidget(box, 0, 0);
    // Group 1 is only the starting view; FormActivate changes it according to the flags in
    // OneDDialog.
    box->setVisible(g == 1);
    StepGroupBox[size_t(g)] = box;
  }
  return holder;
}

QWidget* TOneDProcessing::BuildParameterBox() {
  GroupBox1 = Named(new QGroupBox("Filter parameter", this), "GroupBox1");
  auto* grid = new QGridLayout(GroupBox1);
  BuildParameterRows(GroupBox1, grid, this, FilterLabel, FilterEdit, SpinButton);
  ApplyFilterParameterChange = Named(new QCheckBox("Apply on example trace", GroupBox1), "ApplyFilterParameterChange");
  ApplyFilterParameterChange->setToolTip(
      "activate this option if you want to online control the effect of the changed filter parameters");
  grid->addWidget(ApplyFilterParameterChange, 4, 0, 1, 3);
  return GroupBox1;
}

// Creates the option boxes for the steps as direct children of one area. Controls inside a box
// have that box as parent, so hiding or showing the box takes them along. BuildControls measures
// the direct children, so a new box should hang directly under the area too.
QWidget* TOneDProcessing::BuildOptionControls() {
  auto* area = new QWidget(this);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto radio = [&](QWidget* parent, const char* name, const char* caption, std::vector<std::string> items) {
    auto* g = Named(new TOptionRadioGroup(caption, items, parent), name);
    // Item 0 is preset so that a group starts with a choice instead of with nothing selected.
    g->SetItemIndexQuietly(0);
    return g;
  };
  const auto check = [](QWidget* parent, const char* name, const char* caption) {
    return Named(new QCheckBox(caption, parent), name);
  };

  BandpassfrequencyPanel = Named(new QWidget(area), "BandpassfrequencyPanel");
  {
    auto* l = new QHBoxLayout(BandpassfrequencyPanel);
    BandpassfrequencyRadioGroup = radio(BandpassfrequencyPanel, "BandpassfrequencyRadioGroup", "type",
                                        {"cos-taper", "cos**2-taper", "butterworth", "high/low butter."});
    BandpassfrequencyRadioGroup->setToolTip("specifies the type of the bandpassfilter");
    BandpassfrequencyOrder = SpinEdit(BandpassfrequencyPanel, "BandpassfrequencyOrder", 1, 20, 1);
    BandpassfrequencyOrder->setToolTip("specify the order of the filter");
    l->addWidget(BandpassfrequencyRadioGroup);
    l->addWidget(new QLabel("order", BandpassfrequencyPanel));
    l->addWidget(BandpassfrequencyOrder);
  }
  DekoGroupBox = Named(new QGroupBox("deconvolution", area), "DekoGroupBox");
  {
    auto* l = new QGridLayout(DekoGroupBox);
    DekoRadioGroup = radio(DekoGroupBox, "DekoRadioGroup", "",
                           {"0 lag spike", "spiking", "any signal", "zero phase", "min. phase", "predictive"});
    DekoCheckBox1 = check(DekoGroupBox, "DekoCheckBox1", "filter spectrum");
    DekoCheckBox2 = check(DekoGroupBox, "DekoCheckBox2", "mean autocorr.");
    DekoRuns = SpinEdit(DekoGroupBox, "DekoRuns", 0, 100, 1);
    l->addWidget(DekoRadioGroup, 0, 0, 4, 1);
    l->addWidget(DekoCheckBox1, 0, 1, 1, 2);
    l->addWidget(DekoCheckBox2, 1, 1, 1, 2);
    l->addWidget(new QLabel("runs: ", DekoGroupBox), 2, 1);
    l->addWidget(DekoRuns, 2, 2);
  }
  RandomNoiseGroupBox =
      radio(area, "RandomNoiseGroupBox", "noise type", {"white", "normal", "exponential", "self-similar"});
  Migration3DFKGroupBox = radio(area, "Migration3DFKGroupBox", "", {"no", "semblance"});
  SemblanceGroupBox = Named(new QGroupBox(area), "SemblanceGroupBox");
  {
    auto* l = new QHBoxLayout(SemblanceGroupBox);
    SemblanceBox1 = radio(SemblanceGroupBox, "SemblanceBox1", "", {"no", "envelope"});
    SemblanceBox2 = check(SemblanceGroupBox, "SemblanceBox2", "norm to 1");
    l->addWidget(SemblanceBox1);
    l->addWidget(SemblanceBox2);
  }
  ResamplingGroupBox = radio(area, "ResamplingGroupBox", "working range", {"time", "frequency"});
  ResamplingGroupBox->setToolTip(
      "specify whether the resamping is done within the timerange or within the frequency range");
  // This image belongs to the option area, yet BuildPreview also files it as Image[6].
  // BuildOptionControls must therefore run before BuildPreview.
  Image6 = Named(new TPreviewImage(90, 120, area), "Image6");
  Label6 = Named(new QLabel("desired", area), "Label6");
  LoadShapingWavelets = Named(new QPushButton("load wavelets", area), "LoadShapingWavelets");
  CrosscorrelationGroupBox = Named(new QGroupBox("Crosscorrelation", area), "CrosscorrelationGroupBox");
  {
    auto* l = new QVBoxLayout(CrosscorrelationGroupBox);
    CrosscorrelationKeepCorTrace = check(CrosscorrelationGroupBox, "CrosscorrelationKeepCorTrace", "keep ref.trace");
    CrosscorrelationKeepCorTrace->setToolTip(
        "if activated the reference trace for the crosscorrelation will be kept within the filtered datafile");
    CrosscorrelationWorkInFrequencyDomain =
        check(CrosscorrelationGroupBox, "CrosscorrelationWorkInFrequencyDomain", "work in frequ.dom.");
    l->addWidget(CrosscorrelationKeepCorTrace);
    l->addWidget(CrosscorrelationWorkInFrequencyDomain);
  }
  MovSpectrumEachTrace = check(area, "MovSpectrumEachTrace", "apply on each trace separately");
  MovSpectrumEachTrace->setToolTip(
      "if activated the moving spectrum is anlysis will be done for each trace separately");
  DilationErosionFilterSize = radio(area, "DilationErosionFilterSize", "filter size",
                                    {"3*3 disk/li.", "3*3 disk", "3*3 square", "5*5 disk", "5*5 square", "7*7 disk"});
  PrestackMigrationBox = Named(new QGroupBox("prestack migration", area), "PrestackMigrationBox");
  {
    auto* l = new QGridLayout(PrestackMigrationBox);
    PrestackMigrationTraveltimes =
        radio(PrestackMigrationBox, "PrestackMigrationTraveltimes", "traveltimes",
              {"const.velocity", "2D-velocity", "curved ray fast", "curved ray slow"});
    PrestackMigrationType =
        radio(PrestackMigrationBox, "PrestackMigrationType", "type", {"depth migration", "time migration"});
    PrestackMigrationOffset =
        radio(PrestackMigrationBox, "PrestackMigrationOffset", "offset", {"offset1", "offset2", "offset 1 and 2"});
    PrestackMigrationTopography =
        radio(PrestackMigrationBox, "PrestackMigrationTopography", "topography",
              {"no", "altitudes/file", "dephts/file", "altitudes/header", "depths/header"});
    PrestackMigrationKirchhoff = check(PrestackMigrationBox, "PrestackMigrationKirchhoff", "Kirchhoff");
    PrestackMigrationSmooth = check(PrestackMigrationBox, "PrestackMigrationSmooth", "smooth");
    PreStackMigrationSemblance = check(PrestackMigrationBox, "PreStackMigrationSemblance", "semblance");
    PrestackMigrationAdaptSummationWidth =
        check(PrestackMigrationBox, "PrestackMigrationAdaptSummationWidth", "adapt width ");
    PrestackMigrationAdaptSummationWidth->setToolTip(
        "if active the summation width will be automaticall adaptated to the traveltimes");
    PrestackMigrationAdaptMaxAngleEdit = SpinEdit(PrestackMigrationBox, "PrestackMigrationAdaptMaxAngleEdit", 0, 90, 45);
    PrestackMigrationAdaptMaxAngleEdit->setToolTip("Enter the max. angle in degrees for the summation.");
    // The two escaped bytes are the degree sign in UTF-8, the encoding in which QString reads a
    // plain C string.
    PrestackMigrationAdaptMaxAngleLabel =
        Named(new QLabel("max.angle(\xC2\xB0)  ->time", PrestackMigrationBox), "PrestackMigrationAdaptMaxAngleLabel");
    l->addWidget(PrestackMigrationTraveltimes, 0, 0, 3, 1);
    l->addWidget(PrestackMigrationType, 0, 1);
    l->addWidget(PrestackMigrationOffset, 1, 1);
    l->addWidget(PrestackMigrationTopography, 0, 2, 3, 1);
    l->addWidget(PrestackMigrationKirchhoff, 3, 0);
    l->addWidget(PrestackMigrationSmooth, 3, 1);
    l->addWidget(PreStackMigrationSemblance, 3, 2);
    l->addWidget(PrestackMigrationAdaptSummationWidth, 4, 0);
    l->addWidget(PrestackMigrationAdaptMaxAngleLabel, 4, 1);
    l->addWidget(PrestackMigrationAdaptMaxAngleEdit, 4, 2);
  }
  MigrationDataType1 = radio(area, "MigrationDataType1", "data subdivision", {"whole profile", "line parts"});
  KirchhoffmigrationBox = Named(new QGroupBox("migration", area), "KirchhoffmigrationBox");
  {
    auto* l = new QGridLayout(KirchhoffmigrationBox);
    KirchhoffMigrationAdaptSummationWidth =
        check(KirchhoffmigrationBox, "KirchhoffMigrationAdaptSummationWidth", "adapt width ");
    KirchhoffMigrationAdaptSummationWidth->setToolTip(
        "if active the summation width will be automaticall adaptated to the traveltimes");
    KirchhoffMigrationAdaptMaxAngleEdit =
        SpinEdit(KirchhoffmigrationBox, "KirchhoffMigrationAdaptMaxAngleEdit", 0, 90, 45);
    KirchhoffMigrationAdaptMaxAngleEdit->setToolTip("Enter the max. angle in degrees for the summation.");
    KirchhoffMigrationAdaptMaxAngleLabel = Named(new QLabel("max.angle(\xC2\xB0)  ->time", KirchhoffmigrationBox),
                                                 "KirchhoffMigrationAdaptMaxAngleLabel");
    KirchhoffMigrationAdaptMaxAngleTravelTime =
        Named(new QLabel(KirchhoffmigrationBox), "KirchhoffMigrationAdaptMaxAngleTravelTime");
    l->addWidget(KirchhoffMigrationAdaptSummationWidth, 0, 0, 1, 2);
    l->addWidget(KirchhoffMigrationAdaptMaxAngleLabel, 1, 0);
    l->addWidget(KirchhoffMigrationAdaptMaxAngleEdit, 1, 1);
    l->addWidget(KirchhoffMigrationAdaptMaxAngleTravelTime, 2, 0, 1, 2);
  }
  TopographicMigrationGroupBox = Named(new QGroupBox("topogr.migration", area), "TopographicMigrationGroupBox");
  {
    auto* l = new QHBoxLayout(TopographicMigrationGroupBox);
    TopographicMigrationGroupBox1 =
        radio(TopographicMigrationGroupBox, "TopographicMigrationGroupBox1", "based on",
              {"altitudes/file", "depths/file", "altitudes/header", "depths/header"});
    TopographicMigrationGroupBox2 = radio(TopographicMigrationGroupBox, "TopographicMigrationGroupBox2",
                                          "use coordinates from", {"fileheader co.", "traceheader co."});
    l->addWidget(TopographicMigrationGroupBox1);
    l->addWidget(TopographicMigrationGroupBox2);
  }
  TraceSpectrumResamplingLabel =
      Named(new QLabel("frequency resampling: ", area), "TraceSpectrumResamplingLabel");
  TraceSpectrumResampling = SpinEdit(area, "TraceSpectrumResampling", 1, 64, 1);
  TraceSpectrumResampling->setToolTip("enter a factor for the resampling of the resulting frequency axis");
  SpectrumSpikesGroupBox =
      radio(area, "SpectrumSpikesGroupBox", "calculation type", {"normalization", "no normalizat."});
  TimeDepthConversionGroupBox = Named(new QGroupBox("time depth conv.", area), "TimeDepthConversionGroupBox");
  {
    auto* l = new QVBoxLayout(TimeDepthConversionGroupBox);
    TimeDepthConversionRadioBox = radio(TimeDepthConversionGroupBox, "TimeDepthConversionRadioBox", "",
                                        {"2D-velocity", "const.velocity"});
    l->addWidget(TimeDepthConversionRadioBox);
  }
  TaperGroupBox = Named(new QGroupBox("taper width", area), "TaperGroupBox");
  {
    auto* l = new QHBoxLayout(TaperGroupBox);
    TaperWidthValue = SpinEdit(TaperGroupBox, "TaperWidthValue", 0, 65000, 0);
    TaperWidthValue->setToolTip("enter the number of samples for tapering the time start and end of the filter");
    l->addWidget(TaperWidthValue);
    l->addWidget(new QLabel("samples", TaperGroupBox));
  }
  DistanceRangeGroupBox = Named(new QGroupBox("distance range", area), "DistanceRangeGroupBox");
  {
    auto* l = new QGridLayout(DistanceRangeGroupBox);
    // A trace count above 1048576 would be clamped to that limit when SelectStepValues fills in
    // the last trace.
    DistanceRangeFirstTrace = SpinEdit(DistanceRangeGroupBox, "DistanceRangeFirstTrace", 0, 1048576, 1);
    DistanceRangeLastTrace = SpinEdit(DistanceRangeGroupBox, "DistanceRangeLastTrace", 0, 1048576, 1);
    DistanceRangeComplete = check(DistanceRangeGroupBox, "DistanceRangeComplete", "all traces");
    l->addWidget(new QLabel("1. trace", DistanceRangeGroupBox), 0, 0);
    l->addWidget(DistanceRangeFirstTrace, 0, 1);
    l->addWidget(new QLabel("last trace", DistanceRangeGroupBox), 1, 0);
    l->addWidget(DistanceRangeLastTrace, 1, 1);
    l->addWidget(DistanceRangeComplete, 2, 0, 1, 2);
  }
  // Every box goes into one column. Hidden widgets take no room in a layout, so the boxes of the
  // current step move up together. A box added here also belongs in the list in
  // HideOptionControls, or it would stay visible for the other steps.
  for (QWidget* w : std::initializer_list<QWidget*>{
           BandpassfrequencyPanel, DekoGroupBox, RandomNoiseGroupBox, Migration3DFKGroupBox, SemblanceGroupBox,
           ResamplingGroupBox, CrosscorrelationGroupBox, MovSpectrumEachTrace, DilationErosionFilterSize,
           PrestackMigrationBox, MigrationDataType1, KirchhoffmigrationBox, TopographicMigrationGroupBox,
           TraceSpectrumResamplingLabel, TraceSpectrumResampling, SpectrumSpikesGroupBox,
           TimeDepthConversionGroupBox, TaperGroupBox, DistanceRangeGroupBox, Label6, Image6, LoadShapingWavelets})
    layout->addWidget(w);
  // Takes up the spare height below, so that the visible boxes sit at the top at their natural
  // size.
  layout->addStretch();
  return area;
}

QWidget* TOneDProcessing::BuildPreview() {
  TraceGroupBox = Named(new QGroupBox(this), "TraceGroupBox");
  auto* grid = new QGridLayout(TraceGroupBox);
  // The blank first entry lets the image number serve directly as the index. Image k then goes
  // into grid column k - 1, under its label in row 0: Image3 lands in column 2, below "original
  // spectrum".
  const char* names[] = {"", "Image1", "Image2", "Image3", "Image4", "Image5"};
  for (int k = 1; k <= 5; ++k) {
    Image[size_t(k)] = Named(new TPreviewImage(90, 180, TraceGroupBox), names[k]);
    grid->addWidget(Image[size_t(k)], 1, k - 1);
  }
  Image[6] = Image6;
  Label1 = Named(new QLabel("original", TraceGroupBox), "Label1");
  Label2 = Named(new QLabel("filtered", TraceGroupBox), "Label2");
  Label3 = Named(new QLabel("original spectrum", TraceGroupBox), "Label3");
  Label4 = Named(new QLabel("filtered spectrum", TraceGroupBox), "Label4");
  FilterTraceLabel = Named(new QLabel("reference trace", TraceGroupBox), "FilterTraceLabel");
  QLabel* labels[] = {Label1, Label2, Label3, Label4, FilterTraceLabel};
  for (int k = 0; k < 5; ++k) grid->addWidget(labels[k], 0, k);

  auto* row = new QHBoxLayout();
  TraceNumberLabel = Named(new QLabel("trace number:", TraceGroupBox), "TraceNumberLabel");
  TraceNumberSpinEdit = SpinEdit(TraceGroupBox, "TraceNumberSpinEdit", -1000000, 10000000, 1);
  TraceNumberSpinEdit->setToolTip("enter trace number or click in original file");
  UpDown2 = Named(new TUpDown("zoom time axis of the traces", TraceGroupBox), "UpDown2");
  UpDown4 = Named(new TUpDown("move trace up and downwards", TraceGroupBox), "UpDown4");
  UpDown1 = Named(new TUpDown("zoom frequency axis of the spectrum", TraceGroupBox), "UpDown1");
  UpDown5 = Named(new TUpDown("move start position of frequency spectrum", TraceGroupBox), "UpDown5");
  SaveReferenceTrace = Named(new QToolButton(TraceGroupBox), "SaveReferenceTrace");
  SaveReferenceTrace->setText("save");
  SaveReferenceTrace->setToolTip("saves actual reference trace");
  ShowCoordinates = Named(new QListWidget(TraceGroupBox), "ShowCoordinates");
  ShowCoordinates->addItems({"x:", "y:"});
  ShowCoordinates->setFixedHeight(40);
  row->addWidget(TraceNumberLabel);
  row->addWidget(TraceNumberSpinEdit);
  for (QWidget* w : std::initializer_list<QWidget*>{UpDown2, UpDown4, UpDown1, UpDown5, SaveReferenceTrace,
                                                    ShowCoordinates})
    row->addWidget(w);
  grid->addLayout(row, 2, 0, 1, 5);
  ProcLabelsMemo = Named(new QListWidget(TraceGroupBox), "ProcLabelsMemo");
  ProcLabelsMemo->setToolTip("list shows all processing labels already used for the actual inputfile");
  // The hundred rows are made once, here. ProcessingLabelSpinEditEnter writes to rows 0 to 99
  // without a check, and item() gives a null pointer for a row that does not exist.
  for (int k = 0; k < 100; ++k) ProcLabelsMemo->addItem("");
  ProcLabelsMemo->hide();
  grid->addWidget(ProcLabelsMemo, 3, 0, 1, 5);
  return TraceGroupBox;
}

QWidget* TOneDProcessing::BuildControlPanel() {
  ControlPanel = Named(new QWidget(this), "ControlPanel");
  auto* l = new QHBoxLayout(ControlPanel);
  Label5 = Named(new QLabel("ProcessingLabel", ControlPanel), "Label5");
  ProcessingLabelSpinEdit = SpinEdit(ControlPanel, "ProcessingLabelSpinEdit", -1000000, 1000000, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{Label5, ProcessingLabelSpinEdit})
    w->setToolTip("enter processing label (extension number)");
  // The list of used labels appears when this field gains focus and goes when it loses it.
  // QSpinBox has no signals for that, so eventFilter watches the events.
  ProcessingLabelSpinEdit->installEventFilter(this);
  Start = Named(new QPushButton("Start", ControlPanel), "Start");
  Exit = Named(new QPushButton("Close", ControlPanel), "Exit");
  SequenceProcessingCheck = Named(new QCheckBox("SequenceProc.", ControlPanel), "SequenceProcessingCheck");
  SequenceProcessingCheck->setToolTip("enables the sequence processing");
  CloseAfterProcessing = Named(new QCheckBox("close after processing", ControlPanel), "CloseAfterProcessing");
  CloseAfterProcessing->setToolTip("if activated the processing menu will automatically closed");
  for (QWidget* w : std::initializer_list<QWidget*>{Label5, ProcessingLabelSpinEdit, Start, Exit,
                                                    SequenceProcessingCheck, CloseAfterProcessing})
    l->addWidget(w);
  return ControlPanel;
}

// Lays the window out as a grid: steps on the left, the option group, parameters and options in
// the middle, the preview on the right and the buttons across the bottom. The steps and the
// preview span the three upper rows.
void TOneDProcessing::BuildControls() {
  auto* grid = new QGridLayout(this);
  grid->addWidget(BuildStepGroups(), 0, 0, 3, 1);
  RadioGroup1 = Named(new TOptionRadioGroup("", {"whole profile", "line parts"}, this), "RadioGroup1");
  RadioGroup1->SetItemIndexQuietly(0);
  grid->addWidget(RadioGroup1, 0, 1);
  grid->addWidget(BuildParameterBox(), 1, 1);
  QWidget* options = BuildOptionControls();
  grid->addWidget(options, 2, 1);
  // The window keeps its height whichever step is chosen, so that its buttons
  // stay where they are: the option area has room for its tallest box, and the
  // option group above keeps its place while it is hidden.
  QSizePolicy keep = RadioGroup1->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  RadioGroup1->setSizePolicy(keep);
  int tallest = 0;
  // Only direct children count, since they are the whole boxes. Size hints are used because
  // nothing has been laid out yet and real heights mean nothing here. Boxes with hints of 120, 310
  // and 200 would give a minimum height of 310.
  for (const QWidget* box : options->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    tallest = std::max(tallest, box->sizeHint().height());
  options->setMinimumHeight(tallest);
  grid->addWidget(BuildPreview(), 0, 2, 3, 1);
  grid->addWidget(BuildControlPanel(), 3, 0, 1, 3);
}

// The choice of signal matters. In Qt textEdited and clicked come from the user, while
// valueChanged and toggled also follow when code sets the control. Handlers on the second kind
// need a guard, such as a signal blocker, a visibility test or settingControls_, wherever a mere
// redraw must not write to the state.
void TOneDProcessing::ConnectHandlers() {
  for (int r = 1; r <= 4; ++r) {
    // textEdited stays silent when setText is called, so ShowCurrentStep can refill the rows
    // without starting Filter1EditChange. The row number is captured by value because r changes
    // with the loop.
    connect(FilterEdit[size_t(r)], &QLineEdit::textEdited, this, [this, r] { Filter1EditChange(r); });
    connect(SpinButton[size_t(r)]->Up, &QToolButton::clicked, this, [this, r] { SpinButton1UpClick(r); });
    connect(SpinButton[size_t(r)]->Down, &QToolButton::clicked, this, [this, r] { SpinButton1DownClick(r); });
  }
  RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
  BandpassfrequencyRadioGroup->OnClick = [this] { BandpassfrequencyRadioGroupClick(); };
  connect(BandpassfrequencyOrder, &QSpinBox::valueChanged, this, [this] { BandpassfrequencyOrderChange(); });
  DekoRadioGroup->OnClick = [this] { DekoRadioGroupClick(); };
  connect(DekoCheckBox1, &QCheckBox::clicked, this, [this] { DekoCheckBox1Click(); });
  connect(DekoCheckBox2, &QCheckBox::clicked, this, [this] { DekoCheckBox2Click(); });
  connect(DekoRuns, &QSpinBox::valueChanged, this, [this] { DekoRunsChange(); });
  RandomNoiseGroupBox->OnClick = [this] { RandomNoiseGroupBoxClick(); };
  Migration3DFKGroupBox->OnClick = [this] { Migration3DFKGroupBoxClick(); };
  SemblanceBox1->OnClick = [this] { SemblanceBox1Click(); };
  connect(SemblanceBox2, &QCheckBox::clicked, this, [this] { SemblanceBox2Click(); });
  ResamplingGroupBox->OnClick = [this] { ResamplingGroupBoxClick(); };
  connect(LoadShapingWavelets, &QPushButton::clicked, this, [this] { LoadShapingWaveletsClick(); });
  connect(CrosscorrelationKeepCorTrace, &QCheckBox::clicked, this, [this] { CrosscorrelationKeepCorTraceClick(); });
  connect(CrosscorrelationWorkInFrequencyDomain, &QCheckBox::clicked, this,
          [this] { CrosscorrelationWorkInFrequencyDomainClick(); });
  connect(MovSpectrumEachTrace, &QCheckBox::clicked, this, [this] { MovSpectrumEachTraceClick(); });
  DilationErosionFilterSize->OnClick = [this] { DilationErosionFilterSizeClick(); };
  PrestackMigrationTraveltimes->OnClick = [this] { PrestackMigrationTraveltimesClick(); };
  PrestackMigrationType->OnClick = [this] { PrestackMigrationTypeClick(); };
  PrestackMigrationOffset->OnClick = [this] { PrestackMigrationOffsetClick(); };
  PrestackMigrationTopography->OnClick = [this] { PrestackMigrationTopographyClick(); };
  connect(PrestackMigrationKirchhoff, &QCheckBox::clicked, this, [this] { PrestackMigrationKirchhoffClick(); });
  connect(PrestackMigrationSmooth, &QCheckBox::clicked, this, [this] { PrestackMigrationSmoothClick(); });
  connect(PreStackMigrationSemblance, &QCheckBox::clicked, this, [this] { PreStackMigrationSemblanceClick(); });
  connect(PrestackMigrationAdaptSummationWidth, &QCheckBox::clicked, this,
          [this] { PrestackMigrationAdaptSummationWidthClick(); });
  connect(PrestackMigrationAdaptMaxAngleEdit, &QSpinBox::valueChanged, this,
          [this] { PrestackMigrationAdaptMaxAngleEditChange(); });
  MigrationDataType1->OnClick = [this] { MigrationDataType1Click(); };
  connect(KirchhoffMigrationAdaptSummationWidth, &QCheckBox::clicked, this,
          [this] { KirchhoffMigrationAdaptSummationWidthClick(); });
  connect(KirchhoffMigrationAdaptMaxAngleEdit, &QSpinBox::valueChanged, this,
          [this] { KirchhoffMigrationAdaptMaxAngleEditChange(); });
  TopographicMigrationGroupBox1->OnClick = [this] { TopographicMigrationGroupBox1Click(); };
  TopographicMigrationGroupBox2->OnClick = [this] { TopographicMigrationGroupBox2Click(); };
  connect(TraceSpectrumResampling, &QSpinBox::valueChanged, this, [this] { TraceSpectrumResamplingChange(); });
  SpectrumSpikesGroupBox->OnClick = [this] { SpectrumSpikesGroupBoxClick(); };
  TimeDepthConversionRadioBox->OnClick = [this] { TimeDepthConversionRadioBoxClick(); };
  connect(TaperWidthValue, &QSpinBox::valueChanged, this, [this] { TaperWidthValueChange(); });
  // A step ticks or unticks the box as well as a click does.
  connect(DistanceRangeComplete, &QCheckBox::toggled, this, [this] { FollowAllTracesBox(); });
  // On a user click Qt emits toggled before clicked, so the two trace fields are already enabled
  // or disabled when the range is applied here. Ticking the box from code gives toggled alone and
  // leaves the step's range untouched.
  connect(DistanceRangeComplete, &QCheckBox::clicked, this, [this] { DistanceRangeCompleteClick(); });
  connect(DistanceRangeFirstTrace, &QSpinBox::valueChanged, this, [this] { DistanceRangeFirstTraceChange(); });
  connect(DistanceRangeLastTrace, &QSpinBox::valueChanged, this, [this] { DistanceRangeLastTraceChange(); });
  connect(ProcessingLabelSpinEdit, &QSpinBox::textChanged, this, [this] { ProcessingLabelSpinEditChange(); });
  connect(Start, &QPushButton::clicked, this, [this] { StartClick(); });
  connect(Exit, &QPushButton::clicked, this, [this] { ExitClick(); });
  connect(SequenceProcessingCheck, &QCheckBox::clicked, this, [this] { SequenceProcessingCheckClick(); });
  connect(TraceNumberSpinEdit, &QSpinBox::textChanged, this, [this] { TraceNumberSpinEditChange(); });
  UpDown1->OnClick = [this] { UpDown1Click(); };
  UpDown2->OnClick = [this] { UpDown2Click(); };
  UpDown4->OnClick = [this] { UpDown4Click(); };
  UpDown5->OnClick = [this] { UpDown5Click(); };
  connect(SaveReferenceTrace, &QToolButton::clicked, this, [this] { SaveReferenceTraceClick(); });
  // Image[6] is included, so moving the mouse over the image in the option area reports through
  // the same handler, told apart by k.
  for (int k = 1; k <= 6; ++k) {
    Image[size_t(k)]->OnMouseMove = [this, k](int x, int y) { Image1MouseMove(k, x, y); };
  }
  // Of the six images only the original spectrum reacts to a mouse press.
  Image[3]->OnMouseDown = [this](int x, int y) { Image3MouseDown(x, y); };
}

// --------------------------------------------------------------------- frame

void TOneDProcessing::FormCreate() {
  // CurrentStep is shared, so constructing a window clears whatever step was held there: its name,
  // label, eight parameters and four values. This has to happen before ShowCurrentStep below
  // copies the state into the controls.
  CurrentStepState& st = CurrentStep;
  st.CurStepName.clear();
  st.ProcessingLabelNumber = 0;
  for (int k = 1; k <= 8; ++k) CurStepParam(k) = 0;
  for (int k = 1; k <= 4; ++k) CurStepValue(k) = 0;
  DistanceRangeComplete->setChecked(true);
  // setChecked emits nothing when the box already has that state, so the two trace fields are
  // brought into line directly as well.
  FollowAllTracesBox();
  OneDDialog.ExampleTraceNumber = 1;
  for (int r = 1; r <= 4; ++r) {
    // The rows stay disabled until SelectStepValues or SelectStoredStepValues turns on those a
    // step uses.
    SetRowEnabled(r, false);
    FilterLabel[size_t(r)]->clear();
  }
  ShowCurrentStep();
  FormShow();
  TraceNumberLabel->setToolTip(TraceNumberSpinEdit->toolTip());
}

// Sets the zoom and move buttons back to their zero position together with the scales of the
// example. Runs once during construction and again each time the program shows the window.
void TOneDProcessing::FormShow() {
  for (TUpDown* u : {UpDown1, UpDown2, UpDown4, UpDown5}) u->Position = 0;
  ResetExampleScales();
}

// Qt marks an event as spontaneous when it comes from the window system. A show() call by the
// program is not, so it goes on to FormShow.
void TOneDProcessing::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // Brought back from minimised: what the user typed stays.
  if (Event->spontaneous()) return;
  FormShow();
}

void TOneDProcessing::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  // ActivationChange arrives both when the window gains and when it loses activation, and
  // isActiveWindow keeps the first case only. The isEnabled test leaves the window alone while
  // StartClick has it locked, so that activation during a run does not redraw the step.
  if (Event->type() == QEvent::ActivationChange && isActiveWindow() && isEnabled())
    TakeUpActivation(*this, {}, [this] { FormActivate(); });
}

// F1 opens the topic of the group last shown, which FormActivate keeps in HelpContext. Other keys
// go on to QWidget.
void TOneDProcessing::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_F1) {
    ShowHelpTopic(HelpContext);
    return;
  }
  QWidget::keyPressEvent(Event);
}

// FormActivate is called directly because a window that is already active gets no activation
// change from show() and raise(), and would otherwise keep its old contents.
void TOneDProcessing::OpenWithCaption(const std::string& Caption) {
  setWindowTitle(Q(Caption));
  show();
  raise();
  FormActivate();
}

// Brings the whole window up to date with the shared state. It runs on activation as well as from
// OpenWithCaption, so it may run many times for one step and must not discard what the user has
// set.
void TOneDProcessing::FormActivate() {
  OneDProcessingHost& host = CurrentOneDProcessingHost();
  host.MakeLineCurrent(1);
  // This title stands when no group flag is set; otherwise the caption of the group replaces it
  // below.
  setWindowTitle("Vorlenw - 1D filter processing");
  for (QWidget* w : std::initializer_list<QWidget*>{Image[2], Label2, Image[4], Label4, Image[5], FilterTraceLabel})
    w->show();
  const OneDProcessingState& d = OneDDialog;
  // The leading false lines the flags up with the group numbers. The search below stops at the
  // first flag set: with StepGroupFilter2D and StepGroupMigration both true, group 4 is shown and
  // group 5 is not.
  const bool flags[] = {false, d.StepGroupFilter1D, d.StepGroupDeclipping, d.StepGroupComplexTrace,
                        d.StepGroupFilter2D, d.StepGroupMigration};
  int shown = 0;
  for (int g = 1; g <= 5 && shown == 0; ++g)
    if (flags[g]) shown = g;
  // With no flag set, the boxes and HelpContext stay as they were.
  if (shown != 0) {
    for (int g = 1; g <= 5; ++g) {
      StepGroupBox[size_t(g)]->setVisible(g == shown);
      StepGroupBox[size_t(g)]->setEnabled(g == shown);
    }
    const TOneDGroupFace face = OneDGroupFace(TOneDGroup(shown));
    HelpContext = face.HelpContext;
    setWindowTitle(Q(face.Caption));
  }
  // The sequence window is matched to the check box on each activation too, not just when the box
  // is clicked.
  if (SequenceProcessingCheck->isChecked())
    host.ShowSequenceWindow();
  else
    host.CloseSequenceWindow();
  // Must come before the SelectedStep test below, which reads the state of the buttons.
  ResetAllFilterChecked();
  // Opened with no step chosen: no row shows the last step's caption.
  if (!SelectedStep())
    for (int r = 1; r <= 4; ++r) {
      FilterLabel[size_t(r)]->clear();
      FilterEdit[size_t(r)]->setToolTip(QString());
    }
  // The example is plotted after this, because showing the step can still change its values:
  // SnapFrequencyResampling and RadioGroup1Click both run inside.
  ShowCurrentStep();
  PlotExample();
  CurrentStep.CurStepDialog = 0;
}

// Also called by StartClick for "close after processing". The sequence window is closed first, so
// it does not stay behind alone.
void TOneDProcessing::ExitClick() {
  OneDProcessingHost& host = CurrentOneDProcessingHost();
  if (host.SequenceWindowVisible()) host.CloseSequenceWindow();
  close();
}

void TOneDProcessing::SequenceProcessingCheckClick() {
  if (SequenceProcessingCheck->isChecked())
    CurrentOneDProcessingHost().ShowSequenceWindow();
  else
    CurrentOneDProcessingHost().CloseSequenceWindow();
}

// Acts only while CurStepName is empty. With a step in progress, its button and its option item
// are kept when the window is activated again.
void TOneDProcessing::ResetAllFilterChecked() {
  if (!CurrentStep.CurStepName.empty()) return;
  for (auto& [name, button] : StepButton) button->setChecked(false);
  RadioGroup1->SetItemIndex(0);
}

// Goes by the ticked button, whereas RadioGroup1Click goes by CurStepName. Code that selects a
// step must bring both into agreement before ShowCurrentStep runs, or the window would show one
// step and store values for another. Gives nullptr when no button is ticked.
const TOneDStep* TOneDProcessing::SelectedStep() const {
  for (const auto& [name, button] : StepButton)
    if (button->isChecked()) return FindOneDStep(name);
  return nullptr;
}

// An unknown name counts as not selected.
bool TOneDProcessing::IsSelected(const char* StepName) const {
  const QRadioButton* b = Button(StepName);
  return b && b->isChecked();
}

// Being enabled is more than looks: ParameterRowsHoldNumbers checks just the enabled rows before a
// start.
void TOneDProcessing::SetRowEnabled(int Row, bool Enabled) {
  FilterEdit[size_t(Row)]->setEnabled(Enabled);
  FilterLabel[size_t(Row)]->setEnabled(Enabled);
}

// When ResetStepValuesForChoice reports true, the range goes back to all traces. The toggled
// signal then disables the two trace fields.
void TOneDProcessing::ResetStepValues() {
  if (ResetStepValuesForChoice()) DistanceRangeComplete->setChecked(true);
}

// Sets the rows up for a newly chosen step and puts the trace range back to the whole profile. Use
// is indexed by row number, so its element 0 has no meaning. SelectStoredStepValues is the
// counterpart that leaves the range alone.
void TOneDProcessing::SelectStepValues(const std::array<bool, 5>& Use) {
  for (int r = 1; r <= 4; ++r) SetRowEnabled(r, Use[size_t(r)]);
  DeclareStepRows(Use, false);
  {
    // The change handlers would write each number into the step separately. They are blocked here
    // so that DistanceRangeCompleteClick can apply first trace, last trace and check box together.
    // For a profile of 240 traces the fields become 1 and 240.
    const QSignalBlocker a(DistanceRangeFirstTrace), b(DistanceRangeLastTrace);
    DistanceRangeFirstTrace->setValue(1);
    DistanceRangeLastTrace->setValue(Profile.NumberOfTraces);
  }
  DistanceRangeCompleteClick();
}

// Enables the same rows as SelectStepValues but passes true to DeclareStepRows and does not touch
// the trace range. RadioGroup1Click uses it, as a change of option should not reset the range.
void TOneDProcessing::SelectStoredStepValues(const std::array<bool, 5>& Use) {
  for (int r = 1; r <= 4; ++r) SetRowEnabled(r, Use[size_t(r)]);
  DeclareStepRows(Use, true);
}

// Copies the hint of each edit field to its label, so call it once the hints of the edit fields
// are set.
void TOneDProcessing::ShowParameterHints() {
  for (int r = 1; r <= 4; ++r) FilterLabel[size_t(r)]->setToolTip(FilterEdit[size_t(r)]->toolTip());
  ShowCurrentStep();
}

// Clears the option area completely, so that ShowCurrentStep only has to show what the step needs.
// Its list must match the one at the end of BuildOptionControls.
void TOneDProcessing::HideOptionControls() {
  for (QWidget* w : std::initializer_list<QWidget*>{
           BandpassfrequencyPanel, DekoGroupBox, RandomNoiseGroupBox, Migration3DFKGroupBox, SemblanceGroupBox,
           ResamplingGroupBox, Image6, Label6, LoadShapingWavelets, CrosscorrelationGroupBox, MovSpectrumEachTrace,
           DilationErosionFilterSize, PrestackMigrationBox, MigrationDataType1, KirchhoffmigrationBox,
           TopographicMigrationGroupBox, TraceSpectrumResampling, TraceSpectrumResamplingLabel,
           SpectrumSpikesGroupBox, TimeDepthConversionGroupBox, DistanceRangeGroupBox, TaperGroupBox})
    w->hide();
}

// Redraws the window for the ticked step: first the rows and numbers, then the options. It is not
// purely a display routine, because for steps with an option group it calls RadioGroup1Click,
// which stores the chosen item in the step's parameters.
void TOneDProcessing::ShowCurrentStep() {
  const TOneDStep* step = SelectedStep();
  const std::string selected = step ? step->Name : std::string();
  // Done before the rows are filled, so that they show the value after any change made here.
  if (selected == "resampling") SnapFrequencyResampling();
  for (int r = 1; r <= 4; ++r) FilterEdit[size_t(r)]->setText(Q(FormatGeneral(CurStepValue(r), 7)));
  {
    // These two fields only mirror the state here. Unblocked, their change handlers would treat
    // the new numbers as typed by the user.
    const QSignalBlocker a(TraceNumberSpinEdit), b(ProcessingLabelSpinEdit);
    TraceNumberSpinEdit->setValue(OneDDialog.ExampleTraceNumber);
    ProcessingLabelSpinEdit->setValue(CurrentStep.ProcessingLabelNumber);
  }
  HideOptionControls();

  TRadioGroup1Face face;
  if (RadioGroup1FaceOf(selected, face)) {
    RadioGroup1->show();
    // Read before SetItems replaces the list. The old choice survives if the new list is long
    // enough, otherwise item 0 is taken: going from item 4 to a step with three items, 4 is above
    // 2 and the choice becomes 0, while item 2 would stay.
    const int i = RadioGroup1->ItemIndex();
    RadioGroup1->setTitle(Q(face.Caption));
    RadioGroup1->SetItems(face.Items);
    RadioGroup1->SetItemIndexQuietly(i >= 0 && i <= int(face.Items.size()) - 1 ? i : 0);
    // The face's height doubles as the mark for steps that use the taper width.
    if (face.Height == 60) TaperGroupBox->show();
    const bool quiet = selected == "background removal" || selected == "subtracting average";
    // RadioGroup1Click loads an external trace for item 4 of "background removal" while this flag
    // is true. It is switched off here so that a mere redraw, such as after activation, does not
    // load the trace again.
    if (quiet) OneDDialog.ResetStepValuesOnSelect = false;
    // The rebuilt group chooses its item anew, as a click does.
    RadioGroup1Click();
    // Set to true outright, not to its former value, so a caller cannot carry a false across this
    // call for these two steps.
    if (quiet) OneDDialog.ResetStepValuesOnSelect = true;
    // The names are compared literally with the names of the steps. Renaming a step without
    // changing the tests here and below would leave its options hidden, with no error.
    if (selected == "semblance" || selected == "3D-semblance") SemblanceGroupBox->show();
    if (selected == "timedepth conversion") TimeDepthConversionGroupBox->show();
    if (selected == "Kirchhoff 2D-veloc" || selected == "diffraction 2D-veloc") {
      // Refilled, keeping the subdivision the step holds.
      const int k = MigrationDataType1->ItemIndex();
      MigrationDataType1->SetItems({"whole profile", "line parts"});
      MigrationDataType1->SetItemIndexQuietly(k >= 0 ? k : 0);
      MigrationDataType1->show();
    }
    if (selected == "prestack migration") PrestackMigrationBox->show();
    // The Kirchhoff box serves three steps: this one together with its own topography box, and the
    // two named further down on its own.
    if (selected == "topography migration") {
      TopographicMigrationGroupBox->show();
      KirchhoffmigrationBox->show();
    }
    if (selected == "Kirchhoff migration" || selected == "diffraction stack") KirchhoffmigrationBox->show();
    if (selected == "crosscorrelation") CrosscorrelationGroupBox->show();
  } else {
    // The group only disappears from view; the size policy set in BuildControls keeps its place in
    // the grid.
    RadioGroup1->hide();
    if (selected == "3D-fk migration") Migration3DFKGroupBox->show();
    if (selected == "spectrum spikes") SpectrumSpikesGroupBox->show();
    if (selected == "dilation xy-filter" || selected == "erosion xy-filter") DilationErosionFilterSize->show();
    if (selected == "mov.window spectrum") MovSpectrumEachTrace->show();
    if (selected == "trace-spectrum" || selected == "trace phase-spectrum") {
      TraceSpectrumResampling->show();
      TraceSpectrumResamplingLabel->show();
    }
  }
  ShowDistanceRangeBox();
  if (selected == "deconvolution/shap.") DekoGroupBox->show();
  if (selected == "add random noise") RandomNoiseGroupBox->show();
  // Stands after the call to RadioGroup1Click, which hides the load button as its first action.
  if (selected == "shaping") {
    Image6->show();
    Label6->show();
    LoadShapingWavelets->show();
  }
  if (selected == "resampling") ResamplingGroupBox->show();
  if (selected == "bandpassfrequency") BandpassfrequencyPanel->show();
}

void TOneDProcessing::ShowDistanceRangeBox() {
  const TOneDStep* step = SelectedStep();
  DistanceRangeGroupBox->setVisible(step && step->DistanceRange);
}

// Stores the chosen item in the current step and adjusts the rows that depend on it. Runs on a
// user's click and from ShowCurrentStep, so it has to give the same result when repeated with the
// same item.
void TOneDProcessing::RadioGroup1Click() {
  LoadShapingWavelets->hide();
  const std::string& name = CurrentStep.CurStepName;
  TRadioGroup1Face face;
  if (!RadioGroup1FaceOf(name, face)) return;
  const int item = RadioGroup1->ItemIndex();
  // Clearing comes before storing. If the face also keeps its item in parameter 1, item 2 first
  // gives 0 and then 2; the other way round the choice would be lost.
  if (face.ClearsParam1) CurrentStep.CurStepParam1 = 0;
  // A face whose Parameter is 0 keeps its item in no parameter.
  if (face.Parameter > 0) CurStepParam(face.Parameter) = item;
  if (name == "subtracting average") {
    // Rows 1 to 3 are always in use for this step, and row 4 only with the third item.
    SelectStoredStepValues({false, true, true, true, item == 2});
  } else if (name == "background removal") {
    // The result is used without a null test, so a step that has a face in RadioGroup1FaceOf must
    // also be known to FindOneDStep.
    const TOneDStep* step = FindOneDStep(name);
    SelectStoredStepValues(StepRows(*step));
    // The fifth item works with an external trace. A real click loads it at once; during a redraw
    // the flag is off and just the load button comes back.
    if (item == 4) {
      if (OneDDialog.ResetStepValuesOnSelect) LoadExternalTraceInto(5, false);
      LoadShapingWavelets->show();
    }
  }
}

// Applies the range to the step, but only for steps that have one. The box is shown or hidden
// first because the test that follows depends on it.
void TOneDProcessing::DistanceRangeCompleteClick() {
  ShowDistanceRangeBox();
  // isVisibleTo asks whether the box would show if this window did. Plain isVisible would be false
  // while the window is still hidden, and the range would not be applied.
  if (!DistanceRangeGroupBox->isVisibleTo(this)) return;
  ApplyDistanceRange(DistanceRangeComplete->isChecked(), DistanceRangeFirstTrace->value(),
                     DistanceRangeLastTrace->value());
}

// Changes only which fields can be edited and writes nothing to the step, so it can be called at
// any time.
void TOneDProcessing::FollowAllTracesBox() {
  const bool all = DistanceRangeComplete->isChecked();
  DistanceRangeFirstTrace->setEnabled(!all);
  DistanceRangeLastTrace->setEnabled(!all);
}

// Parameters 3 and 4 hold the trace range just for steps that show this box. The test keeps a
// change of the field from overwriting parameter 3 of another step.
void TOneDProcessing::DistanceRangeFirstTraceChange() {
  if (DistanceRangeGroupBox->isVisibleTo(this)) CurrentStep.CurStepParam3 = DistanceRangeFirstTrace->value();
}

void TOneDProcessing::DistanceRangeLastTraceChange() {
  if (DistanceRangeGroupBox->isVisibleTo(this)) CurrentStep.CurStepParam4 = DistanceRangeLastTrace->value();
}

// valueChanged also fires when code sets the field. While settingControls_ is true the value is on
// its way from the step to the control and must not be written back.
void TOneDProcessing::TaperWidthValueChange() {
  if (!settingControls_) CurrentStep.CurStepParam2 = TaperWidthValue->value();
}

// Only the storing is guarded. The angle field and its label follow the box in either case, so
// they also come out right when the controls are being set from code.
void TOneDProcessing::KirchhoffMigrationAdaptSummationWidthClick() {
  const bool adapt = KirchhoffMigrationAdaptSummationWidth->isChecked();
  if (!settingControls_) CurrentStep.CurStepParam5 = adapt ? 1 : 0;
  KirchhoffMigrationAdaptMaxAngleEdit->setEnabled(adapt);
  KirchhoffMigrationAdaptMaxAngleLabel->setEnabled(adapt);
}

// Reads the label from the text and puts the field right when text and number disagree.
void TOneDProcessing::ProcessingLabelSpinEditChange() {
  const std::string text = ProcessingLabelSpinEdit->cleanText().toStdString();
  // A reference, so ProcessingLabelFromText works directly on the shared state and the comparison
  // below sees its result.
  int32_t& label = CurrentStep.ProcessingLabelNumber;
  const bool number = ProcessingLabelFromText(text, label);
  // The field is rewritten when the text is no number, or when it differs from the plain form of
  // the label: text "007" with label 7 becomes "7". Empty text that is accepted as valid stays
  // empty, so the user can clear the field and type anew.
  if (!number || (!text.empty() && std::to_string(label) != text)) {
    // Without the blocker setValue would call this handler again from within itself.
    const QSignalBlocker block(ProcessingLabelSpinEdit);
    ProcessingLabelSpinEdit->setValue(label);
  }
}

// Shows which labels are taken. The early return matters because setFocus at the end can bring
// another FocusIn and with it another call; by then the list is visible and the call ends at once.
void TOneDProcessing::ProcessingLabelSpinEditEnter() {
  if (ProcLabelsMemo->isVisible()) return;
  ProcLabelsMemo->show();
  std::array<bool, 100> used{};
  GetUsedProcessingNumbers(used);
  // Row k stands for label k, and a free label leaves its row blank. With 0 and 3 in use, the
  // first four rows read "0", blank, blank, "3".
  for (int k = 0; k < 100; ++k) ProcLabelsMemo->item(k)->setText(used[size_t(k)] ? QString::number(k) : QString());
  ProcessingLabelSpinEdit->setFocus();
}

// Hiding the list also makes the next entry collect the used labels afresh, since
// ProcessingLabelSpinEditEnter skips that while the list is visible.
void TOneDProcessing::ProcessingLabelSpinEditExit() { ProcLabelsMemo->hide(); }

// The list of used labels lies inside this group box, so raising the box lifts the list above
// overlapping neighbours.
void TOneDProcessing::ProcessingLabelSpinEditClick() { TraceGroupBox->raise(); }

// Only listens in: the event is passed to QWidget afterwards, so the watched fields still handle
// focus and mouse as usual.
bool TOneDProcessing::eventFilter(QObject* Watched, QEvent* Event) {
  for (int r = 1; r <= 4; ++r)
    if (Watched == FilterEdit[size_t(r)] && Event->type() == QEvent::FocusIn) Filter1EditEnter(r);
  if (Watched == ProcessingLabelSpinEdit) {
    if (Event->type() == QEvent::FocusIn) ProcessingLabelSpinEditEnter();
    if (Event->type() == QEvent::FocusOut) ProcessingLabelSpinEditExit();
    if (Event->type() == QEvent::MouseButtonPress) ProcessingLabelSpinEditClick();
  }
  return QWidget::eventFilter(Watched, Event);
}

// A step runs with the values its rows show: a row left with a text that is
// no number stops the start, named by its label.
bool TOneDProcessing::ParameterRowsHoldNumbers() {
  // Stops at the first bad row, so the user sees one message per attempt. An empty problem text
  // means that the row is fine.
  for (int r = 1; r <= 4; ++r) {
    const QLineEdit* edit = FilterEdit[size_t(r)];
    // A disabled row is not used by the step, so whatever text it still holds must not prevent the
    // start.
    if (!edit->isEnabled()) continue;
    const std::string problem =
        ParameterRowProblem(edit->text().toStdString(), FilterLabel[size_t(r)]->text().toStdString());
    if (problem.empty()) continue;
    ShowErrorOk(problem);
    return false;
  }
  return true;
}

// The rows are checked before the window is locked, so a refused start leaves it usable with the
// text still there to correct.
void TOneDProcessing::StartClick() {
  if (!ParameterRowsHoldNumbers()) return;
  // Enabled again however the run ends.
  struct Lock {
    QWidget* w;
    explicit Lock(QWidget* widget) : w(widget) { w->setEnabled(false); }
    ~Lock() { w->setEnabled(true); }
  };
  {
    // The inner block ends the lock before ExitClick below, so the window is enabled again by the
    // time it closes. If the run throws, the destructor still enables it, and the closing is
    // skipped.
    Lock lock(this);
    StartOneDStep(PreviewImages());
  }
  if (CloseAfterProcessing->isChecked()) ExitClick();
}
