// The FD, tomography and ray panels of the modelling window, the boxes and
// edits that keep the run records in step, and the commands of the window
// that work on the tomography data.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "core/TextRoutines.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/window/ModelTableForm.h"
#include "modelling/window/ModellingForm.h"
#include "modelling/window/ModellingRayPanel.h"
#include "modelling/window/TomographyDataCommands.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"

namespace {

// The electromagnetic components of "excitation" and "registration" (1..6).
const char* const kExcitation[] = {"EXExcitation", "EYExcitation", "EZExcitation",
                                   "HXExcitation", "HYExcitation", "HZExcitation"};
// Kept in the same order as kExcitation, because component i of both Excitation and Registration
// is reached with index i - 1 in one loop. A name changed here must still match the object name
// given in BuildRunPanels, as the loops use the result of findChild without a null check.
const char* const kRegistration[] = {"EXOutput", "EYOutput", "EZOutput", "HXOutput", "HYOutput", "HZOutput"};

QString Text(const std::string& s) { return QString::fromStdString(s); }

// Emptying and refilling a connected box changes its current text and so emits its change signals.
// BuildRunPanels calls this before the boxes are connected, WriteRunPanels while filling_ is set.
// After the refill Qt makes the first item current, so a caller that wants another one has to
// choose it afterwards.
void SetItems(QComboBox* box, const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& s : items) list << Text(s);
  box->clear();
  box->addItems(list);
}

// Shows `text` in an editable box without touching its item list.
void ShowBoxText(QComboBox* box, const std::string& text) {
  // The search compares the whole text and its case. A match is chosen by index rather than by
  // text, so that currentIndex, which some handlers read, agrees with what is shown.
  const int i = box->findText(Text(text));
  if (i >= 0) box->setCurrentIndex(i);
  else box->setEditText(Text(text));
}

}  // namespace

void TModellingForm::SetCommandsEnabled(bool enabled) {
  // rayPanel_ may still be null here. Its rule is applied after the loop because the loop gives
  // each listed widget the same state and would otherwise have the last word on the reflector
  // button.
  for (QWidget* w : editCommands_) w->setEnabled(enabled);
  // Given back, "adapt reflector" follows its own rule again.
  if (enabled && rayPanel_) rayPanel_->AdaptActualReflector->setEnabled(rayPanel_->AdaptReflectorAllowed());
}

// Creates the widgets of the three panels under `column` and records the plain edits and ticks in
// runEdits_ and runChecks_ as pairs of a TRunPanelControls member and its widget. ReadRunPanels
// and WriteRunPanels walk these pairs, so a new field given to edit() or check() is copied both
// ways without further code. Other widgets are found again by object name. The handlers are
// connected last, when each widget they look up exists and the start values can no longer set them
// off.
void TModellingForm::BuildRunPanels(QWidget* column) {
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  auto group = [&](const char* name, const char* title) {
    auto* box = new QGroupBox(title, column);
    box->setObjectName(name);
    // Hidden until ShowRunPanels looks at the buttons. The group's parent is `column`, which
    // ShowRunPanels relies on when it asks FDGroupBox for its parent widget.
    box->setVisible(false);
    layout->addWidget(box);
    return box;
  };
  FDGroupBox = group("FDGroupBox", "FD-parameter");
  TomographyGroupBox = group("TomographyGroupBox", "tomography-parameter");
  RayGroupBox = group("RayGroupBox", "ray-parameter");
  // Takes up the spare height, so that the shown panel stays at the top instead of being
  // stretched.
  layout->addStretch(1);

  // Two cells to a row, each a caption with its control or one wide control,
  // so that a panel is half as high and its start button stays in view.
  struct Grid {
    QGridLayout* grid;
    int cell = 0;
    // A cell covers two grid columns, the caption and its control. Cell 0 gives row 0, column 0;
    // cell 1 row 0, column 2; cell 2 row 1, column 0; cell 3 row 1, column 2.
    std::pair<int, int> next() {
      const int c = cell++;
      return {c / 2, (c % 2) * 2};
    }
    // A control across the whole panel starts a row of its own.
    int wholeRow() {
      // An odd count means the right half of the last row is still free, and it is left empty.
      // With 3 cells used the count goes to 4, the wide control gets row 2, and the count moves on
      // to 6, so that the next cell starts row 3.
      cell += cell % 2;
      const int row = cell / 2;
      cell += 2;
      return row;
    }
  };
  auto makeGrid = [](QGroupBox* box) {
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    return Grid{grid};
  };
  // Adds a captioned edit in the next cell and takes it into runEdits_ when a field is given. With
  // a null field the panel copy leaves the edit alone, and its text is handled elsewhere. The
  // caption is named after the edit, "RayIterationEdit" giving "RayIterationLabel"; WriteRunPanels
  // and RayPodvinClick find captions by such names.
  auto edit = [this](Grid& g, const char* name, const char* caption, std::string TRunPanelControls::*field) {
    auto* e = new QLineEdit("0");
    e->setObjectName(name);
    auto* label = new QLabel(caption);
    QString labelName(name);
    if (labelName.endsWith("Edit")) labelName.chop(4);
    label->setObjectName(labelName + "Label");
    label->setBuddy(e);
    const auto [row, column] = g.next();
    g.grid->addWidget(label, row, column);
    g.grid->addWidget(e, row, column + 1);
    if (field) runEdits_.emplace_back(field, e);
    return e;
  };
  // A tick box needs no separate caption and spans both columns of its cell. As with edit(), a
  // null field keeps it out of the copying between panel and TRunPanelControls.
  auto check = [this](Grid& g, const char* name, const char* caption, bool TRunPanelControls::*field) {
    auto* c = new QCheckBox(caption);
    c->setObjectName(name);
    const auto [row, column] = g.next();
    g.grid->addWidget(c, row, column, 1, 2);
    if (field) runChecks_.emplace_back(field, c);
    return c;
  };
  // Boxes are not entered in a table as edits and ticks are. A new one that belongs to
  // TRunPanelControls needs its own line in both ReadRunPanels and WriteRunPanels.
  auto combo = [](Grid& g, const char* name, const char* caption, const std::vector<std::string>& items) {
    auto* b = new QComboBox;
    b->setObjectName(name);
    SetItems(b, items);
    const auto [row, column] = g.next();
    g.grid->addWidget(new QLabel(caption), row, column);
    g.grid->addWidget(b, row, column + 1);
    return b;
  };
  auto button = [](Grid& g, const char* name, const char* caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    const auto [row, column] = g.next();
    g.grid->addWidget(b, row, column, 1, 2);
    return b;
  };
  using C = TRunPanelControls;

  // --- FD panel ---
  Grid fd = makeGrid(FDGroupBox);
  edit(fd, "DeltaXEdit", "DeltaX:", &C::DeltaX);
  edit(fd, "DeltaTEdit", "DeltaT:", &C::DeltaT);
  edit(fd, "TMaxEdit", "tmax:", &C::TMax);
  edit(fd, "NomFrequencyEdit", "nom.frequency:", &C::NomFrequency);
  auto* frequencyUnit = new QLabel("frequency[MHZ]");
  frequencyUnit->setObjectName("FrequencyLabel");
  {
    // Under the nominal frequency's edit, the right of the two columns.
    fd.next();
    // The four edits above used cells 0 to 3, so the nominal frequency is in row 1 with its edit
    // in grid column 3. The call before this one uses up cell 4; this one gets cell 5, that is row
    // 2, column 2, and column + 1 puts the unit in column 3. One edit more or less above would
    // move it away from its place.
    const auto [row, column] = fd.next();
    fd.grid->addWidget(frequencyUnit, row, column + 1);
  }
  edit(fd, "FDMinFrequencyEdit", "min.frequency:", &C::FDMinFrequency);
  edit(fd, "FDMaxFrequencyEdit", "max.frequency:", &C::FDMaxFrequency);
  // Wave type 0 only gives the box a first list. WriteRunPanels replaces the items of this box and
  // of the boundary box with the lists it is handed.
  SourceType = combo(fd, "SourceType", "source type:", SourceTypeItems(0));
  SignalType = combo(fd, "SignalType", "signal type:", SignalTypeItems());
  BoundaryConditions = combo(fd, "BoundaryConditions", "boundary:", BoundaryConditionItems(0));
  OutputType = combo(fd, "OutputType", "output:", OutputTypeItems());
  edit(fd, "SourceXEdit", "source x:", &C::SourceX);
  edit(fd, "SourcezEdit", "source z:", &C::SourceZ);
  edit(fd, "RecXStartEdit", "rec. x start:", &C::RecXStart);
  edit(fd, "RecXEndEdit", "rec. x end:", &C::RecXEnd);
  edit(fd, "RecZStartEdit", "rec. z start:", &C::RecZStart);
  edit(fd, "RecZEndEdit", "rec. z end:", &C::RecZEnd);
  edit(fd, "TimeScaleEdit", "time scaling:", &C::TimeScale);
  edit(fd, "XZScaleEdit", "xz-scaling:", &C::XZScale);
  edit(fd, "FD3DYMinEdit", "ymin:", &C::FD3DYMin);
  edit(fd, "FD3DYMaxEdit", "ymax:", &C::FD3DYMax);
  edit(fd, "FD3DYCoordEdit", "ycoord:", &C::FD3DYCoord);
  check(fd, "FD3DCheckBox", "3D-FD", &C::FD3D);
  static const char* const kComponents[] = {"EX", "EY", "EZ", "HX", "HY", "HZ"};
  // One container for the twelve component boxes, excitation in row 0 and registration in row 1,
  // so that one visibility flag switches them all. The form's findChild still reaches them, since
  // it searches through nested children.
  auto* emr = new QWidget;
  emr->setObjectName("EMRExcitation");
  auto* emrGrid = new QGridLayout(emr);
  emrGrid->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 6; ++i) {
    auto* x = new QCheckBox(kComponents[i]);
    x->setObjectName(kExcitation[i]);
    auto* r = new QCheckBox(kComponents[i]);
    r->setObjectName(kRegistration[i]);
    emrGrid->addWidget(x, 0, i);
    emrGrid->addWidget(r, 1, i);
  }
  fd.grid->addWidget(emr, fd.wholeRow(), 0, 1, 4);
  auto* seismic = new QWidget;
  seismic->setObjectName("SeismicExcitation");
  auto* seismicGrid = new QGridLayout(seismic);
  seismicGrid->setContentsMargins(0, 0, 0, 0);
  auto* seismicSource = new QComboBox;
  seismicSource->setObjectName("SeismicSourceGroup");
  seismicSource->addItems({"p-source", "s-source"});
  seismicGrid->addWidget(seismicSource, 0, 0);
  // The comparison goes through std::string so that characters are compared and not pointers. The
  // source box has row 0, so rowCount gives 1 for the first tick box, then 2 and 3 as the grid
  // grows.
  for (const char* name : {"VerDisplacement", "HorDisplacement", "FreeSurface"}) {
    auto* c = new QCheckBox(name == std::string("VerDisplacement")   ? "ver.displacement"
                            : name == std::string("HorDisplacement") ? "hor.displacement"
                                                                     : "free surface");
    c->setObjectName(name);
    seismicGrid->addWidget(c, seismicGrid->rowCount(), 0);
  }
  seismic->setVisible(false);
  fd.grid->addWidget(seismic, fd.wholeRow(), 0, 1, 4);
  auto* raster = new QGroupBox("raster-parameter");
  raster->setObjectName("ElectricGroupBox");
  Grid ele = makeGrid(raster);
  // Has no field of its own: the handler on DeltaXEdit copies that edit's text here, so the two
  // show the same increment.
  edit(ele, "EleXIncrementEdit", "x-incr.:", nullptr);
  // Read-only stops typing but not setText, so a value written by WriteRunPanels still emits
  // textChanged and reaches RasterParameterEditChange.
  edit(ele, "EleZIncrementEdit", "z-incr.:", &C::EleZIncrement)->setReadOnly(true);
  edit(ele, "EleYIncrementEdit", "y-incr.:", &C::EleYIncrement)->setReadOnly(true);
  edit(ele, "EleNXEdit", "nx:", &C::EleNX);
  edit(ele, "EleNZEdit", "nz:", &C::EleNZ);
  edit(ele, "EleNYEdit", "ny:", &C::EleNY);
  edit(ele, "Ele3DYMinEdit", "ymin:", &C::Ele3DYMin);
  edit(ele, "Ele3DYMaxEdit", "ymax:", &C::Ele3DYMax);
  raster->setVisible(false);  // never shown; its edits only mirror the record
  fd.grid->addWidget(raster, fd.wholeRow(), 0, 1, 4);
  // Taken once from the global setting when the panel is built. Having no field, the tick is not
  // touched by later control updates.
  check(fd, "CheckDoRaster", "raster", nullptr)->setChecked(GlobalSettings.FDRasterCheckEnabled);
  check(fd, "BackgroundProcess", "background", &C::Background);
  check(fd, "DeleteFDRasterFiles", "del. rasterfiles after FD", nullptr);
  auto* critical = new QGroupBox("calc. critical values");
  critical->setObjectName("CriticalValuesBox");
  auto* criticalRows = new QVBoxLayout(critical);
  for (const char* name : {"DeltaXCriticalLabel", "DeltaTCriticalLabel", "DeltaTForDeltaXLabel"}) {
    auto* l = new QLabel;
    l->setObjectName(name);
    criticalRows->addWidget(l);
  }
  fd.grid->addWidget(critical, fd.wholeRow(), 0, 1, 4);
  DoRaster = button(fd, "DoRaster", "DoRaster");
  check(fd, "FDVorlenFile", "vorlen rasterfile", nullptr);
  StartFD = button(fd, "StartFD", "StartFD");
  BatchStartFD = button(fd, "BatchStartFD", "BatchStartFD");

  // --- tomography panel ---
  Grid tomo = makeGrid(TomographyGroupBox);
  edit(tomo, "FinalModelEdit", "final model:", nullptr)->clear();  // names start empty
  edit(tomo, "TomoSpaceIncEdit", "space increment: ", &C::TomoSpaceInc);
  edit(tomo, "MaxIterationsEdit", "max. iterations: ", &C::MaxIterations);
  edit(tomo, "ConvergenceSearchEdit", "convergence search: ", &C::ConvergenceSearch);
  edit(tomo, "MaxTimeEdit", "max. time: ", &C::MaxTime);
  edit(tomo, "ThresholdEdit", "threshold: ", &C::Threshold);
  edit(tomo, "DefaultModelChangeEdit", "max.def.change (%) ", &C::DefaultModelChange);
  edit(tomo, "ModelChangeAEdit", "modelchange A:", &C::ModelChangeA);
  edit(tomo, "ModelChangeBEdit", "modelchange B:", &C::ModelChangeB);
  edit(tomo, "DefaultDataVarEdit", "def. data-variance: ", &C::DefaultDataVar);
  edit(tomo, "TomoMinVelocityEdit", "min. velocity:", &C::TomoMinVelocity);
  edit(tomo, "TomoMaxVelocityEdit", "max. velocity:", &C::TomoMaxVelocity);
  edit(tomo, "TomoAverageXEdit", "average x:", &C::TomoAverageX);
  edit(tomo, "TomoAverageZEdit", "average z:", &C::TomoAverageZ);
  edit(tomo, "StartCurvedRayEdit", "start curved ray:", &C::StartCurvedRay);
  edit(tomo, "MaxBeamWidthEdit", "max. beam width: ", &C::MaxBeamWidth);
  edit(tomo, "ShowNRayEdit", "n.ray", &C::ShowNRay);
  edit(tomo, "ShowRayMinVelEdit", "min.vel:", &C::ShowRayMinVel);
  edit(tomo, "ShowRayMaxVelEdit", "max.vel:", &C::ShowRayMaxVel);
  edit(tomo, "YMinEdit", "ymin:", &C::YMin);
  edit(tomo, "YMaxEdit", "ymax:", &C::YMax);
  check(tomo, "StatCriterium", "statistical criterium", &C::StatCriterium);
  check(tomo, "CheckNoRayArea", "check no ray area", &C::CheckNoRayArea);
  check(tomo, "BeamBox", "beam", &C::BeamBox);
  check(tomo, "BeamWeightBox", "weighted beam", &C::BeamWeightBox);
  QCheckBox* curved = check(tomo, "CurvedRay", "curved ray", &C::CurvedRay);
  check(tomo, "ForceIterationCheck", "force 1.iter.", &C::ForceIterationCheck);
  check(tomo, "FixFirstLayer", "fix 1.layer", &C::FixFirstLayer);
  check(tomo, "MaxChangeForNewBestModel", "based on iter.model", &C::MaxChangeForNewBestModel);
  check(tomo, "Tomo3DCheck", "3D-tomography", &C::Tomo3DCheck);
  CreateTopographyFromInputData = check(tomo, "CreateTopographyFromInputData", "create topography from data", nullptr);
  RestrictToMaxAngle = check(tomo, "RestrictToMaxAngle", "restrict to max. angle °", nullptr);
  RestrictToMaxAngleEdit = new QSpinBox;
  RestrictToMaxAngleEdit->setObjectName("RestrictToMaxAngleEdit");
  // Wider than the limits, so that a typed value arrives and is set back.
  RestrictToMaxAngleEdit->setRange(-999, 999);
  // Set before valueChanged is connected, so this start value does not run
  // RestrictToMaxAngleEditChange.
  RestrictToMaxAngleEdit->setValue(45);
  const auto [angleRow, angleColumn] = tomo.next();
  tomo.grid->addWidget(RestrictToMaxAngleEdit, angleRow, angleColumn, 1, 2);
  LoadTomographyData = button(tomo, "LoadTomographyData", "load data");
  MinMaxValues = button(tomo, "MinMaxValues", "min/max xz(y)");
  MinMaxValues->setToolTip("extracts the min./max. xz (y) values from the loaded traveltime tom data ");
  TomoRaster = button(tomo, "TomoRaster", "DoRaster");
  StartTomoButton = button(tomo, "StartTomoButton", "start tomography");
  BatchStartTomoButton = button(tomo, "BatchStartTomoButton", "BatchStartTomo");

  // --- ray panel ---
  Grid ray = makeGrid(RayGroupBox);
  RayTracingType = combo(ray, "RayTracingType", "type:", RayTracingTypeItems());
  RayTracingType->setCurrentIndex(1);
  RayOutputType = combo(ray, "RayOutputType", "calculate:", RayOutputTypeItems());
  RaySourceZType = combo(ray, "RaySourceZType", "source z:", RayDepthChoiceItems());
  RayRecZType = combo(ray, "RayRecZType", "receiver z:", RayDepthChoiceItems());
  edit(ray, "RayFileNameEdit", "outputfile:", nullptr)->clear();
  edit(ray, "RayDXEdit", "DeltaX:", &C::RayDX);
  edit(ray, "RaySourceXEdit", "source x:", &C::RaySourceX);
  edit(ray, "RaySourceZEdit", "source z:", &C::RaySourceZ);
  edit(ray, "RaySourceYEdit", "source y:", &C::RaySourceY);
  edit(ray, "RayRecXSEdit", "rec. x start:", &C::RayRecXS);
  edit(ray, "RayRecXEEdit", "rec. x end:", &C::RayRecXE);
  edit(ray, "RayRecZSEdit", "rec. z start:", &C::RayRecZS);
  edit(ray, "RayRecZEEdit", "rec. z end:", &C::RayRecZE);
  edit(ray, "RayRecYSEdit", "rec. y:", &C::RayRecYS);
  edit(ray, "Ray3DYMinEdit", "ymin:", &C::Ray3DYMin);
  edit(ray, "Ray3DYMaxEdit", "ymax:", &C::Ray3DYMax);
  edit(ray, "OutputScaleEdit", "output scale:", &C::OutputScale);
  // The settings of one ray method each, shown while that method is chosen.
  auto methodPanel = [&](const char* name) {
    auto* panel = new QWidget;
    panel->setObjectName(name);
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    // The panel takes a whole row of the ray grid, while the Grid returned below counts its own
    // cells from 0. Controls of a method therefore go to that inner Grid and are hidden and shown
    // with the panel.
    ray.grid->addWidget(panel, ray.wholeRow(), 0, 1, 4);
    return Grid{g};
  };
  Grid network = methodPanel("networkpanel");
  edit(network, "NetStarSizeEdit", "star size:", &C::NetStarSize);
  Grid gridMethod = methodPanel("FDRayPanel");
  RayPodvin = check(gridMethod, "RayPodvin", "podvin", nullptr);
  edit(gridMethod, "RayIterationEdit", "iterations:", &C::RayIteration);
  auto* scanning = combo(gridMethod, "RayScanning", "ray discretization", {"low", "med.", "high"});
  // The discretization lives in ModellingWindow and not in TRunPanelControls. A stored value
  // outside the three items is brought to the nearest one, 5 to 2 for example. The handler below
  // stores later choices and turns Qt's index -1, no item chosen, into 0.
  scanning->setCurrentIndex(std::clamp(ModellingWindow.RayDiscretization, 0, 2));
  connect(scanning, &QComboBox::currentIndexChanged, this,
          [](int index) { ModellingWindow.RayDiscretization = std::max(index, 0); });
  check(ray, "CalcRaysCheck", "calculate rays", &C::CalcRays);
  check(ray, "Exact_RaysCheck", "exact rays", &C::ExactRays);
  check(ray, "Smooth_RayCheck", "smooth rays", &C::SmoothRays);
  Reflections_check = check(ray, "Reflections_check", "reflections", &C::Reflections);
  check(ray, "Refractions_check", "refractions", &C::Refractions);
  check(ray, "Ray3DCheckBox", "3D-ray", &C::Ray3D);
  check(ray, "RaySynchronizeDistancies", "syn.distancies", nullptr);
  check(ray, "SingleFileForDataTravelTimes", "single file", nullptr);
  StartRayButton = button(ray, "StartRayButton", "start");

  // --- their handlers ---
  connect(SourceType, &QComboBox::currentTextChanged, this, [this] {
    // WriteRunPanels sets filling_ while it changes the boxes. Without this test each box it sets
    // would start a handler that reads the half-filled panels back into the records and updates
    // the controls again from inside the update.
    if (!filling_) SourceTypeChange();
  });
  connect(SignalType, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) SignalTypeChange();
  });
  connect(OutputType, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) OutputTypeChange();
  });
  connect(RayOutputType, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) OutputTypeChange();
  });
  connect(BoundaryConditions, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) BoundaryConditionsChange();
  });
  for (QComboBox* box : {RaySourceZType, RayRecZType, RayTracingType})
    connect(box, &QComboBox::currentIndexChanged, this, [this] {
      if (!filling_) RaySourceZTypeChange();
    });
  // clicked is emitted for the user's click but not for setChecked, so this needs no filling_
  // test, unlike the boxes above.
  connect(curved, &QCheckBox::clicked, this, [this] { RaySourceZTypeChange(); });
  connect(RayPodvin, &QCheckBox::clicked, this, [this] { RayPodvinClick(); });
  // The control update writes these edits too, and their handlers take the
  // (rounded) values back: so they are not quiet while controls are filled.
  auto onText = [this](const char* name, auto handler) {
    // findChild returns null for a name not yet created and the connection would then fail, so the
    // edits have to be built before this runs.
    connect(findChild<QLineEdit*>(name), &QLineEdit::textChanged, this, handler);
  };
  // Whichever of these edits changes, the handler reads DeltaXEdit again and brings the critical
  // values up to date.
  for (const char* name : {"DeltaXEdit", "FinalModelEdit", "RayDXEdit", "RayFileNameEdit", "EleXIncrementEdit"})
    onText(name, [this] { DeltaXEditChange(); });
  for (const char* name : {"NomFrequencyEdit", "FDMinFrequencyEdit"}) onText(name, [this] { NomFrequencyEditChange(); });
  onText("FDMaxFrequencyEdit", [this] { FDMaxFrequencyEditChange(); });
  // The copied text makes EleXIncrementEdit emit its own textChanged, which runs DeltaXEditChange
  // once more. It ends there because Qt sends no signal when setText brings the text already
  // shown.
  onText("DeltaXEdit", [this] { findChild<QLineEdit*>("EleXIncrementEdit")->setText(findChild<QLineEdit*>("DeltaXEdit")->text()); });
  for (const char* name :
       {"EleZIncrementEdit", "EleYIncrementEdit", "EleNXEdit", "EleNZEdit", "EleNYEdit", "Ele3DYMinEdit", "Ele3DYMaxEdit"}) {
    QLineEdit* e = findChild<QLineEdit*>(name);
    // The edit is captured so that one handler can serve all seven and tell them apart by object
    // name.
    connect(e, &QLineEdit::textChanged, this, [this, e] { RasterParameterEditChange(e); });
  }
  connect(MinMaxValues, &QPushButton::clicked, this, [this] { MinMaxValuesClick(); });
  connect(RestrictToMaxAngleEdit, &QSpinBox::valueChanged, this, [this] { RestrictToMaxAngleEditChange(); });
  connect(RestrictToMaxAngle, &QCheckBox::clicked, this, [this] { RestrictToMaxAngleClick(); });
  ConnectTomographyPanel();
}

// Collects what the user can set, with edits as raw text; whether a text is a number is found out
// only when RunControlsToRecords converts it. The item lists and nearly all enabled and visible
// flags keep their defaults, so the result is input for the records and not a full picture of the
// panels. Handed straight to WriteRunPanels it would empty the source and boundary lists.
TRunPanelControls TModellingForm::ReadRunPanels() const {
  TRunPanelControls c;
  for (const auto& [field, e] : runEdits_) c.*field = e->text().toStdString();
  for (const auto& [field, box] : runChecks_) c.*field = box->isChecked();
  c.SourceType = SourceType->currentText().toStdString();
  c.SignalType = SignalType->currentText().toStdString();
  c.BoundaryConditions = BoundaryConditions->currentText().toStdString();
  c.OutputType = OutputType->currentText().toStdString();
  c.RayTracingType = RayTracingType->currentText().toStdString();
  c.RayOutputType = RayOutputType->currentText().toStdString();
  c.RaySourceDepthChoice = RaySourceZType->currentIndex();
  c.RayReceiverDepthChoice = RayRecZType->currentIndex();
  // Components count from 1 to match the arrays of seven, whose element 0 stays unused, while the
  // name tables start at 0.
  for (size_t i = 1; i <= 6; ++i) {
    c.Excitation[i] = findChild<QCheckBox*>(kExcitation[i - 1])->isChecked();
    c.Registration[i] = findChild<QCheckBox*>(kRegistration[i - 1])->isChecked();
  }
  c.SeismicSource = findChild<QComboBox*>("SeismicSourceGroup")->currentIndex();
  c.VerDisplacement = findChild<QCheckBox*>("VerDisplacement")->isChecked();
  c.HorDisplacement = findChild<QCheckBox*>("HorDisplacement")->isChecked();
  c.FreeSurface = findChild<QCheckBox*>("FreeSurface")->isChecked();
  // isHidden tells whether the widget itself was hidden. isVisible would also be false whenever
  // the surrounding FD panel is closed, and the choice between the two excitation groups would be
  // lost.
  c.EMRExcitationVisible = !findChild<QWidget*>("EMRExcitation")->isHidden();
  c.SeismicExcitationVisible = !findChild<QWidget*>("SeismicExcitation")->isHidden();
  return c;
}

// Puts a full set of controls into the widgets: texts and ticks first, then box lists with their
// choices, then what is enabled and shown. filling_ keeps the box handlers quiet meanwhile. The
// former value is restored at the end instead of false, so that a call made inside another filling
// does not end that one early.
void TModellingForm::WriteRunPanels(const TRunPanelControls& c) {
  const bool wasFilling = filling_;
  filling_ = true;
  // Edits are written in the order in which BuildRunPanels created them. A handler started by one
  // of them runs at once, while the edits further on still show their old texts.
  for (const auto& [field, e] : runEdits_) e->setText(Text(c.*field));
  for (const auto& [field, box] : runChecks_) box->setChecked(c.*field);
  // The lists must be in place before the texts are chosen, because ShowBoxText looks the text up
  // among the items. Refilling also resets the choice to the first item.
  SetItems(SourceType, c.SourceTypeList);
  SetItems(BoundaryConditions, c.BoundaryList);
  ShowBoxText(SourceType, c.SourceType);
  ShowBoxText(SignalType, c.SignalType);
  ShowBoxText(BoundaryConditions, c.BoundaryConditions);
  ShowBoxText(OutputType, c.OutputType);
  ShowBoxText(RayTracingType, c.RayTracingType);
  ShowBoxText(RayOutputType, c.RayOutputType);
  RaySourceZType->setCurrentIndex(c.RaySourceDepthChoice);
  RayRecZType->setCurrentIndex(c.RayReceiverDepthChoice);
  for (size_t i = 1; i <= 6; ++i) {
    findChild<QCheckBox*>(kExcitation[i - 1])->setChecked(c.Excitation[i]);
    findChild<QCheckBox*>(kRegistration[i - 1])->setChecked(c.Registration[i]);
  }
  findChild<QComboBox*>("SeismicSourceGroup")->setCurrentIndex(c.SeismicSource);
  findChild<QCheckBox*>("VerDisplacement")->setChecked(c.VerDisplacement);
  findChild<QCheckBox*>("HorDisplacement")->setChecked(c.HorDisplacement);
  findChild<QCheckBox*>("FreeSurface")->setChecked(c.FreeSurface);

  auto enable = [this](std::initializer_list<const char*> names, bool on) {
    // A name that has no widget is passed over, so one call can list captions and controls without
    // each having to exist.
    for (const char* name : names)
      if (QWidget* w = findChild<QWidget*>(name)) w->setEnabled(on);
  };
  auto show = [this](std::initializer_list<const char*> names, bool on) {
    for (const char* name : names)
      if (QWidget* w = findChild<QWidget*>(name)) w->setVisible(on);
  };
  enable({"DeleteFDRasterFiles"}, c.DeleteFDRasterFilesEnabled);
  enable({"RecXStartEdit", "RecXEndEdit", "RecZStartEdit", "RecZEndEdit"}, c.ReceiverLineEnabled);
  enable({"SourceXEdit"}, c.SourceXEnabled);
  enable({"SourcezEdit"}, c.SourceZEnabled);
  enable({"XZScaleEdit"}, c.XZScaleEnabled);
  // These calls set the widget's own state even while its panel is closed; it takes effect when
  // the panel opens. ReadRunPanels reads the two excitation flags back from this state.
  show({"EMRExcitation"}, c.EMRExcitationVisible);
  show({"SeismicExcitation"}, c.SeismicExcitationVisible);
  show({"FD3DCheckBox"}, c.FD3DBoxVisible);
  // The source box lies inside SeismicExcitation, so it is seen only when both flags are on. The
  // same holds for the two displacement boxes and their flag.
  show({"SeismicSourceGroup"}, c.SeismicSourceGroupVisible);
  show({"VerDisplacement", "HorDisplacement"}, c.SeismicOutputBoxVisible);
  show({"FDMinFrequencyEdit", "FDMaxFrequencyEdit", "FDMinFrequencyLabel", "FDMaxFrequencyLabel"}, c.MinMaxFrequencyVisible);
  enable({"FreeSurface"}, c.FreeSurfaceEnabled);
  if (QWidget* nom = findChild<QLineEdit*>("NomFrequencyEdit")) nom->setToolTip(Text(c.FrequencyHint));
  findChild<QLabel*>("FrequencyLabel")->setText(Text(c.FrequencyCaption));
  show({"networkpanel"}, c.NetworkPanelVisible);
  show({"FDRayPanel"}, c.FDRayPanelVisible);
  show({"WaveFrontPanel"}, c.WaveFrontPanelVisible);
  enable({"StartCurvedRayEdit"}, c.StartCurvedRayEnabled);
  enable({"RayFileNameEdit", "RayOutputType"}, c.RayOutputEnabled);
  Reflections_check->setEnabled(c.ReflectionsEnabled);
  RayTracingType->setEnabled(c.RayTracingTypeEnabled);
  enable({"RaySourceXEdit", "RaySourceYEdit", "RaySourceZType"}, c.RaySourceEnabled);
  enable({"RayRecXSEdit", "RayRecXEEdit", "RayRecYSEdit", "RayRecZType"}, c.RayReceiverEnabled);
  enable({"RaySourceZEdit"}, c.RaySourceDepthEnabled);
  enable({"RayRecZSEdit", "RayRecZEEdit"}, c.RayReceiverDepthEnabled);
  enable({"RaySynchronizeDistancies"}, c.SynDistanciesEnabled);
  show({"SingleFileForDataTravelTimes"}, c.SingleFileVisible);
  filling_ = wasFilling;
}

// Each panel button's handler calls this first and then sets its own menu entry from the button,
// so at most one of the three entries is ticked afterwards.
void TModellingForm::UncheckParameterMenus() {
  for (QAction* a : {FDParameter1, TomographyParameter1, rayParameter1}) a->setChecked(false);
}

// Matches the panels to the buttons and sizes the scroll area and window for them. The groups must
// be shown or hidden before the size hints are read, since a layout leaves hidden widgets out of
// its hint. Closing the last panel hides the area but leaves the window size as it is.
void TModellingForm::ShowRunPanels() {
  FDGroupBox->setVisible(FDButton->isChecked());
  TomographyGroupBox->setVisible(TomographyButton->isChecked());
  RayGroupBox->setVisible(RayButton->isChecked());
  const bool any = FDButton->isChecked() || TomographyButton->isChecked() || RayButton->isChecked();
  QWidget* panels = FDGroupBox->parentWidget();
  panels->setVisible(any);
  // As wide as the panels shown, beside their scroll bar.
  auto* area = findChild<QScrollArea*>("RunPanelsArea");
  // Has to be asked before the area is shown below. Only a newly opened area adds its width to the
  // window; changing from one panel to another does not widen it again.
  const bool opening = any && area->isHidden();
  area->setMinimumWidth(panels->sizeHint().width() + area->verticalScrollBar()->sizeHint().width());
  area->setVisible(any);
  if (!any) return;
  // The window grows, where the screen has room, to show the panel whole
  // beside a picture as wide as before.
  centralWidget()->layout()->activate();
  // The layout was activated first so that the viewport height is the current one. A hint of 700
  // over a viewport of 500 gives 200 missing pixels; a panel that already fits gives a negative
  // number, which counts as 0 below.
  const int missing = panels->sizeHint().height() - area->viewport()->height();
  const QSize want(width() + (opening ? area->minimumWidth() : 0), height() + std::max(missing, 0));
  // First limited to the largest window size, then raised to the present size, so this step never
  // shrinks the window. With a width of 1000, an area of 380 and a limit of 1280 the window
  // becomes 1280 wide; a window already 1400 wide stays at 1400.
  resize(want.boundedTo(LargestWindowSize()).expandedTo(size()));
}

void TModellingForm::FDButtonClick() {
  UncheckParameterMenus();
  FDParameter1->setChecked(FDButton->isChecked());
  ShowRunPanels();
}

void TModellingForm::TomographyButtonClick() {
  UncheckParameterMenus();
  TomographyParameter1->setChecked(TomographyButton->isChecked());
  ModellingWindow.TomographyButtonDown = TomographyButton->isChecked();
  ShowRunPanels();
}

void TModellingForm::RayButtonClick() {
  UncheckParameterMenus();
  rayParameter1->setChecked(RayButton->isChecked());
  ShowRunPanels();
}

void TModellingForm::SourceTypeChange() {
  TModelParameters& p = ModelRecords.ModelParameters;
  // The code depends on the wave type because each wave type has its own item list. It is stored
  // before the critical values are computed, and these come after GetParametersFromControls so
  // that they use the edits as they now stand. ActualizeControls then shows the records again.
  p.SourceType = SourceTypeCodeOfText(SourceType->currentText().toStdString(), ShownModelWaveType());
  GetParametersFromControls();
  ComputeFDCriticalValues();
  ActualizeControls();
}

void TModellingForm::SignalTypeChange() {
  ModelRecords.ModelParameters.SignalType = SignalTypeCodeOfText(SignalType->currentText().toStdString());
  GetParametersFromControls();
  ActualizeControls();
}

// Serves the FD output box and the ray output box alike. The FD code is stored after
// GetParametersFromControls, so the text in OutputType decides whatever that call left there; a
// change in the ray box just stores the unchanged FD choice again.
void TModellingForm::OutputTypeChange() {
  GetParametersFromControls();
  ModelRecords.ModelParameters.OutputType = OutputTypeCodeOfText(OutputType->currentText().toStdString());
  ActualizeControls();
}

// Does not go round through the records and ActualizeControls as the other box handlers do, so it
// has to switch the free surface box itself.
void TModellingForm::BoundaryConditionsChange() {
  TModelParameters& p = ModelRecords.ModelParameters;
  p.BoundaryCondition = BoundaryCodeOfText(BoundaryConditions->currentText().toStdString(), ShownModelWaveType());
  findChild<QCheckBox*>("FreeSurface")->setEnabled(BoundaryConditions->currentIndex() != 4);
}

// Runs for both depth boxes, the ray tracing type and the curved ray tick. Taking the controls
// into the records and filling them again lets the rules of RunControlsFromRecords decide anew
// which edits and method panels are enabled or shown.
void TModellingForm::RaySourceZTypeChange() {
  GetParametersFromControls();
  ActualizeControls();
}

void TModellingForm::RayPodvinClick() {
  // Reflections require this tick, so clearing it by hand is undone at once. setChecked emits no
  // clicked signal and the handler does not start itself again. The state is stored only after
  // this correction.
  if (Reflections_check->isChecked()) RayPodvin->setChecked(true);
  ModellingWindow.PodvinCheck = RayPodvin->isChecked();
  findChild<QLineEdit*>("RayIterationEdit")->setEnabled(RayPodvin->isChecked());
  findChild<QLabel*>("RayIterationLabel")->setEnabled(RayPodvin->isChecked());
}

void TModellingForm::ShowFDCriticalValues(const TFDCriticalValues& values) {
  findChild<QLabel*>("DeltaXCriticalLabel")->setText(Text(values.DeltaXCaption));
  findChild<QLabel*>("DeltaTCriticalLabel")->setText(Text(values.DeltaTCaption));
  findChild<QLabel*>("DeltaTForDeltaXLabel")->setText(Text(values.DeltaTForDeltaXCaption));
}

namespace {

// A change handler's conversion: the number parser's message for text that
// is not a number, nothing for an empty or half-typed one.
template <class T>
bool ConvertEdit(const QLineEdit* edit, T& value) {
  try {
    // The choice is made at compile time, so each type is only compiled with the parser that takes
    // it. `value` is a reference into the records: a successful conversion is already the update,
    // and the result tells the caller whether to recompute.
    if constexpr (std::is_same_v<T, float>) TextToSingle(edit->text().toStdString(), value);
    else TextToInteger(edit->text().toStdString(), value);
    return true;
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return false;
  }
}

}  // namespace

void TModellingForm::DeltaXEditChange() {
  if (ConvertEdit(findChild<QLineEdit*>("DeltaXEdit"), ModelRecords.ModelParameters.DeltaX)) ComputeFDCriticalValues();
}

void TModellingForm::NomFrequencyEditChange() {
  if (ConvertEdit(findChild<QLineEdit*>("NomFrequencyEdit"), ModellingWindow.ModelNominalFrequency))
    ComputeFDCriticalValues();
}

void TModellingForm::FDMaxFrequencyEditChange() {
  if (ConvertEdit(findChild<QLineEdit*>("FDMaxFrequencyEdit"), ModelRecords.ModelParameters.MaxFrequency))
    ComputeFDCriticalValues();
}

// Finds the record field by the edit's object name and writes the number there. `ok` stays false
// for the two y limits, which are stored without the raster being worked out again; an increment
// or a node count does lead to UpdateRasterParameters.
void TModellingForm::RasterParameterEditChange(QLineEdit* edit) {
  TModelParameters& p = ModelRecords.ModelParameters;
  const QString name = edit->objectName();
  bool ok = false;
  if (name == "EleZIncrementEdit") ok = ConvertEdit(edit, p.DeltaZ);
  else if (name == "EleYIncrementEdit") ok = ConvertEdit(edit, p.DeltaY);
  else if (name == "EleNXEdit") ok = ConvertEdit(edit, p.NX);
  else if (name == "EleNZEdit") ok = ConvertEdit(edit, p.NZ);
  else if (name == "EleNYEdit") ok = ConvertEdit(edit, p.NY);
  else if (name == "Ele3DYMinEdit") ConvertEdit(edit, p.YStart);
  else if (name == "Ele3DYMaxEdit") ConvertEdit(edit, p.YEnd);
  if (ok) UpdateRasterParameters(0);
}

void TModellingForm::AltitudeBoxClick() {
  ModellingWindowState& w = ModellingWindow;
  if (TLayerModel* m = LayerModels.CurrentModel.get()) m->AltitudeAxis = AltitudeBox->isChecked() ? 1 : 0;
  w.AltitudeAxisMargin = AltitudeBox->isChecked() ? w.VerticalAxisLabelWidth : 0;
  // With the name empty, neither MinMaxValuesClick nor TopographyFromTomographyData has a data
  // file to work from until a new name is set.
  w.TomographyDataFileName.clear();
}

void TModellingForm::SetChangeBoxClick() {
  ModellingWindow.SetChangeBox = SetChangeBox->currentIndex();
  EditGroupBox->setEnabled(SetChangeBox->currentIndex() == 4);
}

void TModellingForm::LayerTypeBoxClick() {
  ModellingWindow.LayerTypeBox = LayerTypeBox->currentIndex();
  ShowModelTable();
  ModelTableForm->raise();
  ModelTableForm->ActualizeStringGrid2();
  // Index 0 and also -1, no choice at all, leave the change box enabled; a later layer type
  // disables it.
  SetChangeBox->setEnabled(LayerTypeBox->currentIndex() <= 0);
}

void TModellingForm::SecCoordBoxClick() { GlobalSettings.ModellingSecondCoordinate = SecCoordBox->currentIndex(); }

void TModellingForm::DistortionFreeClick() {
  const ModellingWindowState& w = ModellingWindow;
  // A picture made smaller by an earlier "1:1" starts again from its whole place.
  if (pictureExtent_.isValid()) {
    pictureExtent_ = QSize();
    PlotModelWindow(false, false, false, true);
  }
  int widthChange = 0, heightChange = 0;
  if (!DistortionFreeSizeChange(w.PlotUnitsPerPixelX, w.PlotUnitsPerPixelZ, w.ModelPlotWidth, w.ModelPlotHeight,
                                widthChange, heightChange))
    return;
  if (isMaximized() || isMinimized()) {
    // The size is taken before showNormal, which brings back the former smaller geometry. It is
    // then given to the normal window, so the correction starts from the large picture.
    const QSize size = this->size();
    showNormal();
    resize(size);
    move(0, 0);
  }
  // A narrower window may lay the controls above the picture out in more rows
  // and so take height from the picture: the size is corrected again from the
  // picture the new size gave. The window gets no smaller than its controls
  // need at its width; the picture then takes the rest on itself.
  sizingPicture_ = true;
  // Pass 0 uses the changes computed above. Each later pass computes them again from the state
  // that the redraw updated, for which `w` has to stay a reference, and stops once both are within
  // one pixel. Four passes bound the loop in case width and height keep pushing each other.
  for (int pass = 0; pass < 4; ++pass) {
    if (pass > 0 && (!DistortionFreeSizeChange(w.PlotUnitsPerPixelX, w.PlotUnitsPerPixelZ, w.ModelPlotWidth,
                                               w.ModelPlotHeight, widthChange, heightChange) ||
                     (std::abs(widthChange) <= 1 && std::abs(heightChange) <= 1)))
      break;
    // With a window of 1000, a change of -120 and a minimum of 900 the new width is 900, not 880.
    // The height limit is then worked out for this new width, since fewer pixels across can mean
    // more rows of controls.
    const int newWidth = std::max(width() + widthChange, minimumWidth());
    const int newHeight = std::max(height() + heightChange, LeastHeightForWidth(newWidth));
    const QSize before = size();
    resize(newWidth, newHeight);
    // The picture takes its new size and redraws with it.
    QCoreApplication::sendPostedEvents();
    // Resizes and layout requests may wait as posted events. Sending them before and after the
    // layout is activated lets the redraw finish, so that the next pass measures the new plot and
    // not the old one.
    centralWidget()->layout()->activate();
    QCoreApplication::sendPostedEvents();
    // The window did not move, so its limits are reached and further passes would give the same
    // result.
    if (size() == before) break;
  }
  sizingPicture_ = false;
  // What the window could not take on is now asked for once more and given to the picture. If
  // Image1 is 800 wide with a plot of 700, a change of -20 makes the extent 780; the lower bound
  // is 800 - 700 + 1 = 101, the margins and one pixel of plot.
  if (!DistortionFreeSizeChange(w.PlotUnitsPerPixelX, w.PlotUnitsPerPixelZ, w.ModelPlotWidth, w.ModelPlotHeight,
                                widthChange, heightChange))
    return;
  // At least a pixel of plot either way.
  pictureExtent_ = QSize(std::max(Image1->width() + widthChange, Image1->width() - w.ModelPlotWidth + 1),
                         std::max(Image1->height() + heightChange, Image1->height() - w.ModelPlotHeight + 1));
  PlotModelWindow(false, false, false, true);
}

// The least window height at which the controls still fit when the window is `windowWidth` wide.
// What the window adds around the central widget is taken as unchanged: with a window of 1000, a
// central widget of 980 and 900 asked for, the layout is measured at 880. The height around the
// central widget is added back at the end.
int TModellingForm::LeastHeightForWidth(int windowWidth) const {
  QWidget* central = centralWidget();
  QLayout* layout = central->layout();
  const int width = windowWidth - (this->width() - central->width());
  const int content = layout->hasHeightForWidth() ? layout->totalMinimumHeightForWidth(width)
                                                  : layout->totalMinimumSize().height();
  return content + (height() - central->height());
}

void TModellingForm::MinMaxValuesClick() {
  TTomographyDataExtents e;
  const bool tomography3D = findChild<QCheckBox*>("Tomo3DCheck")->isChecked();
  // When the data cannot be read or hold no values, the limits already entered stay as they are.
  // The y limits are replaced only for 3D tomography.
  if (!TomographyDataExtents(ModellingWindow.TomographyDataFileName, tomography3D, SecCoordBox->currentIndex() == 0,
                             e) ||
      !e.Any)
    return;
  XMinEdit->setText(Text(FormatGeneral(e.XMin)));
  XMaxEdit->setText(Text(FormatGeneral(e.XMax)));
  ZMinEdit->setText(Text(FormatGeneral(e.ZMin)));
  ZMaxEdit->setText(Text(FormatGeneral(e.ZMax)));
  if (tomography3D) {
    findChild<QLineEdit*>("YMinEdit")->setText(Text(FormatGeneral(e.YMin)));
    findChild<QLineEdit*>("YMaxEdit")->setText(Text(FormatGeneral(e.YMax)));
  }
}

void TModellingForm::RestrictToMaxAngleEditChange() {
  const int value = RestrictToMaxAngleEdit->value();
  const int held = std::clamp(value, 0, 45);
  ModellingWindow.RestrictToMaxAngleValue = held;
  // Setting the value back starts this handler a second time. Typing 60 stores 45 and writes 45
  // into the box; the second call finds 45 within the limits and ends there. In the same way -5
  // becomes 0.
  if (held != value) RestrictToMaxAngleEdit->setValue(held);
}

void TModellingForm::RestrictToMaxAngleClick() {
  // Stored before the data are loaded again, so that the load works with the new choice.
  ModellingWindow.RestrictToMaxAngle = RestrictToMaxAngle->isChecked();
  LoadTomographyDataClick(true);
}

// Turns the receiver positions of the tomography data into the model's topography layer. The
// receivers are read before anything is changed, so a failed read leaves the model and the boxes
// as they were. `busy` lives until the function returns, on the early returns as well.
void TModellingForm::TopographyFromTomographyData() {
  ModellingWindowState& w = ModellingWindow;
  if (!LayerModels.CurrentModel) return;
  BusyCommands busy(this);
  std::vector<std::pair<double, double>> receivers;
  const bool tomography3D = findChild<QCheckBox*>("Tomo3DCheck")->isChecked();
  if (!ReadTopographyReceivers(w.TomographyDataFileName, tomography3D, SecCoordBox->currentIndex() == 0,
                               receivers))
    return;
  TopographyBox->setChecked(true);
  LayerModels.CurrentModel->Topography = 1;
  w.RaySourceDepthChoice = w.RayReceiverDepthChoice = 1;
  // Item 1 of both boxes is "topog.". Unless filling_ is set, a change here starts
  // RaySourceZTypeChange, which reads and refills the controls while the receiver box may still
  // show its old choice. The next line then sets that one, and both end at 1.
  RaySourceZType->setCurrentIndex(1);
  RayRecZType->setCurrentIndex(1);
  const auto points = TopographyReceiverPoints(receivers);
  receivers = {};
  SetTopographyLayer(points);
  // SetTopographyLayer has been called by now even for an empty list, and the topography tick and
  // depth choices stay set. Only the table refresh and the extrapolation, which need points, are
  // left out. After that the order counts: the grid shows the new layer first, then it is
  // extrapolated, then the model table takes it over.
  if (points.empty()) return;
  ActualizeStringGrid1(true);
  ExtrapolateButtonClick(TExtrapolateKind::Plain);
  ShowModelTable();
  ModelTableForm->UpdateButtonClick();
}

