/*
 * Shows the header values of one trace and offers the update types and header tools beside them.
 * FormShow picks one of two modes: editing single traces works on the lookup arrays in memory,
 * otherwise values come from the data file. LoadTrace fills the shared CurrentTraceHeader,
 * RefreshTraceHeaderWindow writes it to the edits and lays out the update group, and
 * ReadTraceHeaderEdits takes the edits back. The update button copies the options into shared
 * state, runs the chosen type and then reloads as the result demands. The one-based trace_ says
 * which trace these steps mean.
 */
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

#include "geometry/TraceHeaderWindow.h"
#include "core/GpsTimeTracks.h"
#include "core/TextRoutines.h"
#include "core/TracePositions.h"
#include "geometry/CoordinateOperations.h"
#include "geometry/HeaderEditorServices.h"
#include "geometry/HeaderWindowControls.h"
#include "geometry/TraceHeaderAsciiWindow.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/TraceHeaderTools.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/WindowFit.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "state/TraceLookupState.h"

// Optional hook for the time the window closes. closeEvent tests it before the call, so it may
// stay empty.
std::function<void()> TraceHeaderFormClosed;

namespace {

using namespace header_windows;

// Owned by its parent window when it has one.
QPointer<TTraceHeaderForm> theForm;

// The precision matters beyond display, because ReadTraceHeaderEdits parses these texts back into
// the header. Digits cut here are lost once the edits are read, so coordinates use 12 and the
// float window values 7.
QString G12(double v) { return QString::fromStdString(FormatGeneral(v, 12)); }
QString G7(double v) { return QString::fromStdString(FormatGeneral(v, 7)); }

// A value the edit holds, left alone when it is empty or "-".
void TakeIfTyped(const QLineEdit* e, double& Value) {
  // A lone "-" is skipped because the position edits are read at every keystroke: typing "-12"
  // passes through "-", "-1" and "-12", and the first must not raise an error. Other unreadable
  // text throws, and Value then keeps its old content.
  const std::string t = Text(e);
  if (t.empty() || t == "-") return;
  double v = 0;
  if (!TryParseReal(t, v)) throw ConversionError("'" + t + "' is not a valid floating point value");
  Value = v;
}
void TakeIfTyped(const QLineEdit* e, float& Value) {
  // Starting from the current value makes a skipped edit a no-op, since a float survives the way
  // to double and back unchanged.
  double v = Value;
  TakeIfTyped(e, v);
  Value = float(v);
}
void TakeIfTyped(const QLineEdit* e, int32_t& Value) {
  // Integers are parsed as reals and rounded, so "2.7" is accepted and stored as 3. An empty edit
  // gives the old number back.
  double v = Value;
  TakeIfTyped(e, v);
  Value = RoundToInt(v);
}

// Access by one-based trace number, growing the array as needed. Trace 5 on an array of 3 resizes
// it to 5, fills the new places with 0 and returns index 4. Trace must be at least 1. Use the
// reference at once, since a later growth of the same array makes it invalid.
double& CMPValue(std::vector<double>& Array, int32_t Trace) {
  if (Array.size() < size_t(Trace)) Array.resize(size_t(Trace), 0);
  return Array[size_t(Trace - 1)];
}

}  // namespace

// Owner counts only when the window is created; later calls return the existing one whatever they
// pass. If the parent deletes the window, the QPointer turns null and the next call builds a new
// one.
TTraceHeaderForm& TraceHeaderForm(QWidget* Owner) {
  if (!theForm) theForm = new TTraceHeaderForm(Owner);
  return *theForm;
}
bool TraceHeaderFormExists() { return !theForm.isNull(); }
// Deleting null does nothing, so this may be called without a window. The QPointer clears itself
// afterwards.
void DestroyTraceHeaderForm() { delete theForm.data(); }

TTraceHeaderForm::TTraceHeaderForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TraceHeaderForm");
  setWindowTitle("trace header");
  // The header values, the update group and the tools side by side, so that
  // the window fits the screen.
  auto* outer = new QGridLayout(this);
  ControlPanel = new QGroupBox(this);
  ControlPanel->setObjectName("ControlPanel");
  outer->addWidget(ControlPanel, 0, 0);
  auto* grid = new QGridLayout(ControlPanel);
  // The edit member is a reference to the class's own pointer, so the loop below fills the members
  // while it walks the table.
  struct Field {
    const char* caption;
    QLineEdit*& edit;
    const char* name;
  };
  // The position in this list is the grid row. "TimeCollect:" is entry 12 counted from 0, and the
  // hours label is placed in row 12 by number, so a field inserted above it means changing that
  // number too.
  Field fields[] = {{"trace number:", TraceNumberSpinEdit, "TraceNumberSpinEdit"},
                    {"distance:", DistanceEdit, "DistanceEdit"},
                    {"shot x-pos:", ShotXEdit, "ShotXEdit"},
                    {"shot y-pos:", ShotYEdit, "ShotYEdit"},
                    {"rec. x-pos.:", RecXEdit, "RecXEdit"},
                    {"rec. y-pos.:", RecYEdit, "RecYEdit"},
                    {"CMP x-pos.:", CMPXEdit, "CMPXEdit"},
                    {"CMP y-pos.:", CMPYEdit, "CMPYEdit"},
                    {"rec z-pos:", RecZEdit, "RecZEdit"},
                    {"shot z-pos:", ShotZEdit, "ShotZEdit"},
                    {"Ensemble-nr.:", EnsembleNoEdit, "EnsembleNoEdit"},
                    {"field record nr.: ", RecordNoEdit, "RecordNoEdit"},
                    {"TimeCollect:", TimeCollectEdit, "TimeCollectEdit"},
                    {"time delay:", TimeDelayEdit, "TimeDelayEdit"},
                    {"scan direction:", ScanDirectionEdit, "ScanDirectionEdit"},
                    {"radius: ", RadiusEdit, "RadiusEdit"},
                    {"x-mid:", XMidEdit, "XMidEdit"},
                    {"y-mid:", YMidEdit, "YMidEdit"},
                    {"start distance: ", StartDistanceEdit, "StartDistanceEdit"}};
  int row = 0;
  for (Field& f : fields) {
    f.edit = Edit(f.name, ControlPanel);
    auto* label = new QLabel(f.caption, ControlPanel);
    // These two captions are kept because the borehole type renames them.
    if (f.edit == XMidEdit) XMidLabel = label;
    if (f.edit == YMidEdit) YMidLabel = label;
    grid->addWidget(label, row, 0);
    grid->addWidget(f.edit, row++, 1);
  }
  TimeCollectHours = new QLabel(ControlPanel);
  TimeCollectHours->setObjectName("TimeCollectHours");
  grid->addWidget(TimeCollectHours, 12, 2);

  UpdateGroup = new QGroupBox("Update", this);
  UpdateGroup->setObjectName("UpdateGroup");
  auto* ug = new QVBoxLayout(UpdateGroup);
  TypeEdit = new QComboBox(UpdateGroup);
  TypeEdit->setObjectName("TypeEdit");
  // Taking the items from the type table keeps the texts identical to the names the lookup
  // compares exactly.
  for (const TraceHeaderUpdateType& t : TraceHeaderUpdateTypes()) TypeEdit->addItem(t.Name);
  ug->addWidget(TypeEdit);
  // Panels are stacked in the order of these calls. Hidden ones take no room in the layout, so the
  // visible options move together.
  auto panel = [&](const char* name) {
    auto* g = new QGroupBox(UpdateGroup);
    g->setObjectName(name);
    ug->addWidget(g);
    return g;
  };
  // The circle panel holds the radius and centre edits of the value grid.
  CirclePanel = panel("CirclePanel");
  AsciiInterpolUseDistancies = Check("AsciiInterpolUseDistancies", "distancies instead of tracenos", UpdateGroup);
  ug->addWidget(AsciiInterpolUseDistancies);
  Interpolation0DataPanel = panel("Interpolation0DataPanel");
  IgnoreTimeCollect = Check("IgnoreTimeCollect", "ignore time collect", Interpolation0DataPanel);
  (new QVBoxLayout(Interpolation0DataPanel))->addWidget(IgnoreTimeCollect);
  CalculateDistanciesPanel = panel("CalculateDistanciesPanel");
  CalculateDistanciesUseZCoordinate =
      Check("CalculateDistanciesUseZCoordinate", "use z-coordinates", CalculateDistanciesPanel);
  (new QVBoxLayout(CalculateDistanciesPanel))->addWidget(CalculateDistanciesUseZCoordinate);
  CorrectOffsetPanel = panel("CorrectOffsetPanel");
  {
    auto* l = new QGridLayout(CorrectOffsetPanel);
    CorrectOffsetLabel = new QLabel("offset:", CorrectOffsetPanel);
    CorrectLatOffsetLabel = new QLabel("lateral offset:", CorrectOffsetPanel);
    CorrectOffsetEdit = Edit("CorrectOffsetEdit", CorrectOffsetPanel);
    CorrectLatOffsetEdit = Edit("CorrectLatOffsetEdit", CorrectOffsetPanel);
    CorrectOffsetSmoothTraces = new QSpinBox(CorrectOffsetPanel);
    CorrectOffsetSmoothTraces->setRange(1, 1000);
    CorrectOffsetSmoothTraces->setValue(10);
    // The item order is part of the interface: the index goes to the offset correction as a
    // number, with 0 for back.
    CorrectOffsetSmoothDirection = new RadioGroup("smooth dir.", {"back", "middle", "forward"}, CorrectOffsetPanel);
    CorrectOffsetSmoothDirection->SetItemIndex(0);
    CorrectOffsetReadFromFile = Check("CorrectOffsetReadFromFile", "offsets from file", CorrectOffsetPanel);
    l->addWidget(CorrectOffsetLabel, 0, 0);
    l->addWidget(CorrectOffsetEdit, 0, 1);
    l->addWidget(CorrectLatOffsetLabel, 1, 0);
    l->addWidget(CorrectLatOffsetEdit, 1, 1);
    l->addWidget(new QLabel("smooth traces:", CorrectOffsetPanel), 2, 0);
    l->addWidget(CorrectOffsetSmoothTraces, 2, 1);
    l->addWidget(CorrectOffsetSmoothDirection, 3, 0, 1, 2);
    l->addWidget(CorrectOffsetReadFromFile, 4, 0, 1, 2);
  }
  TopographyPanel = panel("TopographyPanel");
  {
    auto* l = new QVBoxLayout(TopographyPanel);
    TopographyShot = Check("TopographyShot", "update shot z-pos.", TopographyPanel, true);
    TopographyReceiver = Check("TopographyReceiver", "update receiver z-pos.", TopographyPanel, true);
    TopographyUseXReceiverCoordinates =
        Check("TopographyUseXReceiverCoordinates", "use x-traceheadercoord.", TopographyPanel, true);
    ApplyXZTopography = Check("ApplyXZTopography", "apply x-z topography", TopographyPanel);
    for (QWidget* w : {TopographyShot, TopographyReceiver, TopographyUseXReceiverCoordinates, ApplyXZTopography})
      l->addWidget(w);
  }
  GPSTraceDelayBox = panel("GPSTraceDelayBox");
  GPSTraceDelayBox->setTitle("trace delay");
  GPSTraceDelay = new QSpinBox(GPSTraceDelayBox);
  // The range includes negative values, so the delay can go in either direction.
  GPSTraceDelay->setRange(-100000, 100000);
  (new QVBoxLayout(GPSTraceDelayBox))->addWidget(GPSTraceDelay);
  UTMPanel = panel("UTMPanel");
  {
    auto* l = new QGridLayout(UTMPanel);
    UTMActZone = new QLabel(UTMPanel);
    UTMConversionZone = new RadioGroup("", {"automatic", "distinct zone"}, UTMPanel);
    UTMConversionZone->SetItemIndex(0);
    UTMConversionDegree = new RadioGroup("", {"degree", "arcsec"}, UTMPanel);
    UTMConversionDegree->SetItemIndex(0);
    UTMComboBox = new QComboBox(UTMPanel);
    UTMComboBox->setObjectName("UTMComboBox");
    UTMComboBox->setEditable(true);
    // Gives 120 entries, a north and a south one for 60 zones. The number is padded to two digits,
    // so zone 1 becomes "utm01n" and "utm01s", and zone 32 "utm32n" and "utm32s".
    for (int z = 1; z <= 60; ++z) {
      const QString n = QStringLiteral("utm%1").arg(z, 2, 10, QLatin1Char('0'));
      UTMComboBox->addItems({n + "n", n + "s"});
    }
    // The run compares with this exact text to detect that no zone was chosen; change both places
    // together. It is not a list item, which works because the box is editable.
    UTMComboBox->setEditText("zone");
    UTMComboBox->setEnabled(false);
    l->addWidget(UTMActZone, 0, 0);
    l->addWidget(UTMConversionZone, 1, 0);
    l->addWidget(UTMConversionDegree, 1, 1);
    l->addWidget(UTMComboBox, 2, 0);
  }
  // Index 1 has to stay the y-coordinate, as the run tests for that number.
  UTMLatitudeCoordinate = new RadioGroup("latitude", {"x-coord", "y-coord"}, UpdateGroup);
  UTMLatitudeCoordinate->setObjectName("UTMLatitudeCoordinate");
  ug->addWidget(UTMLatitudeCoordinate);
  NationalConversionBox = new QComboBox(UpdateGroup);
  NationalConversionBox->setObjectName("NationalConversionBox");
  // The chosen text itself is the operation name passed on, so its wording is more than a caption.
  // Two further entries are appended later in this constructor.
  NationalConversionBox->addItems({"RD-conversion (netherlands)", "Swiss CH1903"});
  ug->addWidget(NationalConversionBox);
  NoDegreeConversion = Check("NoDegreeConversion", "NMEA-string no degree", UpdateGroup);
  ConsiderBlankGPSLines = Check("ConsiderBlankGPSLines", "consider blank lines", UpdateGroup);
  ug->addWidget(NoDegreeConversion);
  ug->addWidget(ConsiderBlankGPSLines);
  GPSTimesPanel = panel("GPSTimesPanel");
  {
    auto* l = new QVBoxLayout(GPSTimesPanel);
    // The index is used as the GPS times format and compared with kGpsTimesNmea and kGpsTimesGpx,
    // so the order of the items has to agree with those constants.
    GPSTimesFormat = new RadioGroup("", {"NMEA", "ASCII1", "MapSource", "GPX"}, GPSTimesPanel);
    GPSTimesFormat->SetItemIndex(0);
    GPSTimesLinearInterpolation = Check("GPSTimesLinearInterpolation", "pure linear interpolation", GPSTimesPanel);
    GPSTimesCheckAccelerations = Check("GPSTimesCheckAccelerations", "check accelerations", GPSTimesPanel);
    GPSTimesCheckUseLineParts = Check("GPSTimesCheckUseLineParts", "use lineparts", GPSTimesPanel);
    CheckDeviation = Check("CheckDeviation", "max.dev.time 1s", GPSTimesPanel);
    // The casts are needed because a braced list in a range-for must have one element type, and
    // here a RadioGroup pointer stands among checkbox pointers.
    for (QWidget* w : {static_cast<QWidget*>(GPSTimesFormat), static_cast<QWidget*>(GPSTimesLinearInterpolation),
                       static_cast<QWidget*>(GPSTimesCheckAccelerations),
                       static_cast<QWidget*>(GPSTimesCheckUseLineParts), static_cast<QWidget*>(CheckDeviation)})
      l->addWidget(w);
  }
  ActualizeButton = Button("ActualizeButton", "update", UpdateGroup);
  ug->addWidget(ActualizeButton);
  ug->addStretch(1);
  outer->addWidget(UpdateGroup, 0, 1);

  auto* tools = new QGridLayout;
  outer->addLayout(tools, 0, 2, Qt::AlignTop);
  ProjectYToXZ = Button("ProjectYToXZ", "project y to xz-plane", this);
  ProjectZToXY = Button("ProjectZToXY", "project z to xy-plane", this);
  // The index is cast to EnsembleKind when the ensembles are created, so items cannot be reordered
  // alone.
  Create3DEnsemblesRadioGroup = new RadioGroup(
      "", {"equidistant", "distance markers", "comment markers", "constr.change markers"}, this);
  Create3DEnsemblesRadioGroup->setObjectName("Create3DEnsemblesRadioGroup");
  Create3DTraces = new QSpinBox(this);
  Create3DTraces->setObjectName("Create3DTraces");
  Create3DTraces->setRange(-1000000, 1000000);
  Create3DButton = Button("Create3DButton", "ensembles", this);
  SaveOnAscii = Button("SaveOnAscii", "save on ASCII", this);
  Button1 = Button("Button1", "EnsembleNo", this);
  ApplyButton = Button("ApplyButton", "Apply", this);
  CloseButton = Button("CloseButton", "close", this);
  tools->addWidget(ProjectYToXZ, 0, 0);
  tools->addWidget(ProjectZToXY, 0, 1);
  tools->addWidget(Create3DEnsemblesRadioGroup, 1, 0);
  tools->addWidget(new QLabel("nr. traces", this), 2, 0);
  tools->addWidget(Create3DTraces, 2, 1);
  tools->addWidget(Create3DButton, 3, 0);
  tools->addWidget(SaveOnAscii, 3, 1);
  tools->addWidget(Button1, 4, 0);
  tools->addWidget(ApplyButton, 5, 0);
  tools->addWidget(CloseButton, 5, 1);

  // Pairs a flag mask with the control it reveals; a mask of two flags reveals it for either. The
  // subtract flag is absent because that type borrows the offset panel, which the refresh handles
  // separately. The flags for borehole positions and the fixed zone change captions and states
  // instead of revealing a control.
  OptionControls = {{kShowCirclePanel, CirclePanel},
                    {kShowAsciiInterpolDistances, AsciiInterpolUseDistancies},
                    {kShowInterpolation0Panel, Interpolation0DataPanel},
                    {kShowCalculateDistancesPanel, CalculateDistanciesPanel},
                    {kShowTopographyPanel, TopographyPanel},
                    {kShowCorrectOffsetPanel, CorrectOffsetPanel},
                    {kShowGpsTimesPanel, GPSTimesPanel},
                    {kShowUtmPanel, UTMPanel},
                    {kShowNationalBox, NationalConversionBox},
                    {kShowLatitudeHintA | kShowLatitudeHintB, UTMLatitudeCoordinate},
                    {kShowTraceDelay, GPSTraceDelayBox},
                    {kShowNoDegree, NoDegreeConversion},
                    {kShowBlankLines | kShowMarkerMaster, ConsiderBlankGPSLines}};

  // FormCreate
  NationalConversionBox->addItems({"Swiss CH1903+_LV95", "Swiss CH1903+_LV03"});

  // textEdited is sent for typing but not for setText, so the refresh can rewrite this edit
  // without calling itself again.
  connect(TraceNumberSpinEdit, &QLineEdit::textEdited, this, [this] { TraceNumberSpinEditChange(); });
  // Unlike textEdited, this signal is also sent when code changes the selection, which is why
  // FormShow blocks it while resetting the type.
  connect(TypeEdit, &QComboBox::currentTextChanged, this, [this] { TraceNumberSpinEditChange(); });
  // These seven edits take effect while typing. The others are picked up the next time
  // ReadTraceHeaderEdits runs.
  for (QLineEdit* e : {DistanceEdit, ShotXEdit, ShotYEdit, RecXEdit, RecYEdit, CMPXEdit, CMPYEdit})
    connect(e, &QLineEdit::textEdited, this, [this] { DistanceEditKeyUp(); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
  connect(ActualizeButton, &QPushButton::clicked, this, [this] { ActualizeButtonClick(); });
  // The kind number names the projection: 2 takes y into the xz-plane, 1 takes z into the
  // xy-plane.
  connect(ProjectYToXZ, &QPushButton::clicked, this, [this] { ProjectClick(2); });
  connect(ProjectZToXY, &QPushButton::clicked, this, [this] { ProjectClick(1); });
  connect(Create3DButton, &QPushButton::clicked, this, [this] { Create3DButtonClick(false); });
  connect(SaveOnAscii, &QPushButton::clicked, this, [this] { SaveOnAsciiClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  for (int i = 0; i < 2; ++i) {
    // The choice is stored at once, independent of an update, and FormShow restores the buttons
    // from it.
    connect(UTMLatitudeCoordinate->Item(i), &QAbstractButton::clicked, this,
            [this] { Import.LatLongStoreCode = UTMLatitudeCoordinate->ItemIndex(); });
    connect(UTMConversionZone->Item(i), &QAbstractButton::clicked, this,
            [this] { UTMComboBox->setEnabled(UTMConversionZone->ItemIndex() == 1); });
  }
  // One loop serves both groups because each has four items. A new GPS format needs a refresh,
  // since it decides whether the latitude choice appears. The trace count is disabled for item 1,
  // the distance markers.
  for (int i = 0; i < 4; ++i) {
    connect(GPSTimesFormat->Item(i), &QAbstractButton::clicked, this, [this] { RefreshTraceHeaderWindow(); });
    connect(Create3DEnsemblesRadioGroup->Item(i), &QAbstractButton::clicked, this,
            [this] { Create3DTraces->setEnabled(Create3DEnsemblesRadioGroup->ItemIndex() != 1); });
  }
  // The acceleration check is available with pure linear interpolation. The initial state is set
  // by hand below, because clicked is not sent until the user clicks.
  connect(GPSTimesLinearInterpolation, &QCheckBox::clicked, this,
          [this](bool on) { GPSTimesCheckAccelerations->setEnabled(on); });
  GPSTimesCheckAccelerations->setEnabled(false);
  // Ticking this box changes the visible options for Marker-GPS alone; for other types it is a
  // plain setting and needs no refresh.
  connect(ConsiderBlankGPSLines, &QCheckBox::clicked, this, [this] {
    if (TypeEdit->currentText() == "Marker-GPS") RefreshTraceHeaderWindow();
  });
  // With offsets taken from a file the typed ones are disabled, but their texts stay and return
  // when the box is cleared.
  connect(CorrectOffsetReadFromFile, &QCheckBox::clicked, this, [this](bool on) {
    CorrectOffsetEdit->setEnabled(!on);
    CorrectLatOffsetEdit->setEnabled(!on);
  });
  Create3DEnsemblesRadioGroup->SetItemIndex(0);
}

// ------------------------------------------------------------------ show, load

void TTraceHeaderForm::FormShow(TraceHeaderOpener Opener) {
  // The opener decides the mode until the next call. Editing single traces unlocks the position
  // edits and the apply button and hides the update group; other openers do the reverse.
  opener_ = Opener;
  editMode_ = Opener == TraceHeaderOpener::EditSingleTraces;
  for (QLineEdit* e : {DistanceEdit, ShotXEdit, ShotYEdit, RecXEdit, RecYEdit, CMPXEdit, CMPYEdit})
    e->setReadOnly(!editMode_);
  UTMLatitudeCoordinate->SetItemIndex(Import.LatLongStoreCode);
  ApplyButton->setEnabled(editMode_);
  ApplyButton->setVisible(!GlobalSettings.Lumox2DMode);
  UpdateGroup->setVisible(!editMode_);
  // Each showing starts at trace 1 with nothing to apply, even though the window object is reused.
  trace_ = 1;
  modified_ = false;
  // Without the block, resetting the type would load and refresh in the middle of this set-up.
  TypeEdit->blockSignals(true);
  TypeEdit->setCurrentIndex(0);
  TypeEdit->blockSignals(false);
  LoadTrace();
  // Has to come before the refresh, which writes the start distance into its edit.
  CoordinateRun.StartDistance = float(Profile.ProfileStart);
  RefreshTraceHeaderWindow();
}

void TTraceHeaderForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // closeEvent is the counterpart that clears this flag.
  TraceHeaderOptions.TraceHeaderWindowActive = true;
}

void TTraceHeaderForm::LoadTrace() {
  // Single-trace edits live in the lookup arrays, so reading the file here would hide changes not
  // yet applied. Just the positions are replaced; heights, times and numbers in CurrentTraceHeader
  // stay as they were.
  if (editMode_) {
    TTraceHeaderRecord& h = CurrentTraceHeader;
    TraceLookupState& c = TraceLookup;
    h.ShotX = CMPValue(c.CMPShotX, trace_);
    h.ShotY = CMPValue(c.CMPShotY, trace_);
    h.ReceiverX = CMPValue(c.CMPReceiverX, trace_);
    h.ReceiverY = CMPValue(c.CMPReceiverY, trace_);
    h.CMPX = CMPValue(c.CMPMidpointX, trace_);
    h.CMPY = CMPValue(c.CMPMidpointY, trace_);
    // The position table is not grown like the coordinate arrays. If it is too short for this
    // trace, the distance already in the header remains.
    if (c.TracePositionTable.size() >= size_t(trace_)) h.Distance = c.TracePositionTable[size_t(trace_ - 1)];
    return;
  }
  LoadTraceHeaderOfTrace(Files.AuxDataFileName, trace_);
}

void TTraceHeaderForm::RefreshTraceHeaderWindow() {
  const TTraceHeaderRecord& h = CurrentTraceHeader;
  TraceNumberSpinEdit->setText(QString::number(trace_));
  DistanceEdit->setText(G12(h.Distance));
  ShotXEdit->setText(G12(h.ShotX));
  ShotYEdit->setText(G12(h.ShotY));
  RecXEdit->setText(G12(h.ReceiverX));
  RecYEdit->setText(G12(h.ReceiverY));
  CMPXEdit->setText(G12(h.CMPX));
  CMPYEdit->setText(G12(h.CMPY));
  RecZEdit->setText(G12(h.ReceiverZ));
  ShotZEdit->setText(G12(h.ShotZ));
  EnsembleNoEdit->setText(G7(h.EnsembleNumber));
  RecordNoEdit->setText(G7(h.FieldRecordNumber));
  TimeCollectEdit->setText(G12(h.TimeCollect));
  TimeCollectHours->setText(QString::fromStdString(TimeCollectHoursText(h.TimeCollect)));
  TimeDelayEdit->setText(G12(h.TimeDelay));
  ScanDirectionEdit->setText(G12(h.ScanDirection));
  // The circle values and the start distance belong to the window state and not to a trace, so
  // they stay the same while the user moves through the traces.
  RadiusEdit->setText(G7(HeaderWindows.Radius));
  XMidEdit->setText(G7(HeaderWindows.XMid));
  YMidEdit->setText(G7(HeaderWindows.YMid));
  StartDistanceEdit->setText(G7(CoordinateRun.StartDistance));

  // The "Update" group for the chosen type.
  const std::string type = TypeEdit->currentText().toStdString();
  // Everything optional is hidden first, so nothing of the previous type remains. The captions,
  // hint and enabled state below go back to their defaults for the same reason and are changed
  // again further down if the type asks for it.
  for (auto& [flag, w] : OptionControls) w->hide();
  ConsiderBlankGPSLines->setText("consider blank lines");
  ConsiderBlankGPSLines->setToolTip(
      "if activated blank lines within the gps-file will be considered to be associated with a GPS-mark within the "
      "radar datafile");
  UTMConversionZone->setEnabled(true);
  // A negative index, meaning that no button is down, counts as the first format.
  const uint32_t shown =
      TraceHeaderUpdateLayout(type, ConsiderBlankGPSLines->isChecked(), std::max(GPSTimesFormat->ItemIndex(), 0));
  for (auto& [flag, w] : OptionControls)
    if (shown & flag) w->show();
  // Subtracting reuses the offset panel under other captions. The offset flag is not set for it,
  // so the panel must be shown by hand, and the smoothing and file controls are then hidden.
  if (shown & kShowSubtractPanel) {
    CorrectOffsetPanel->show();
    CorrectOffsetLabel->setText("x-value:");
    CorrectLatOffsetLabel->setText("y-value:");
  } else {
    CorrectOffsetLabel->setText("offset:");
    CorrectLatOffsetLabel->setText("lateral offset:");
  }
  const bool smoothing = (shown & kShowCorrectOffsetPanel) != 0;
  CorrectOffsetSmoothTraces->setVisible(smoothing);
  CorrectOffsetSmoothDirection->setVisible(smoothing);
  CorrectOffsetReadFromFile->setVisible(smoothing);
  // The centre edits double as borehole positions. The radius has no part in that, so it is locked
  // until another type is chosen.
  if (shown & kShowBoreholePositions) {
    XMidLabel->setText("pos-borehole 1:");
    YMidLabel->setText("pos-borehole 2:");
    XMidEdit->setToolTip("enter the x-position of the 1. borehole");
    YMidEdit->setToolTip("enter the x-position of the 2. borehole");
    RadiusEdit->setEnabled(false);
  } else {
    XMidLabel->setText("x-mid:");
    YMidLabel->setText("y-mid:");
    XMidEdit->setToolTip("enter the midpoint coordinates of the circle the profile is acquired");
    YMidEdit->setToolTip("enter the midpoint coordinates of the circle the profile is acquired");
    RadiusEdit->setEnabled(true);
  }
  if (shown & kShowMarkerMaster) {
    ConsiderBlankGPSLines->setText("M-Master-Format");
    ConsiderBlankGPSLines->setToolTip(
        "if activated the M-Marker-Format will be used - otherwise the standard NMEA-format");
  }
  if (shown & kShowLatitudeHintA)
    UTMLatitudeCoordinate->setToolTip(
        "specifies where the original latitude (or 1.coordinate) shall be stored (x or y-position)");
  if (shown & kShowLatitudeHintB)
    UTMLatitudeCoordinate->setToolTip("specifies where the latitude coordinate has been stored (x or y-position)");
  // Forces the distinct zone and locks the buttons. A later type unlocks them through the default
  // above, but the choice stays on the distinct zone until the user changes it.
  if (shown & kUtmZoneFixed) {
    UTMConversionZone->SetItemIndex(1);
    UTMConversionZone->setEnabled(false);
  }
  // Done after the fixed-zone step because that may have changed the index, and the click handler
  // that normally keeps the box in step does not cover a change made in code.
  UTMComboBox->setEnabled(UTMConversionZone->ItemIndex() == 1);
  // The panels of the chosen type may need more room.
  FitWindowToScreen(this);
}

// Takes the edits over in order and stops at the first unreadable one. If the shot x text is
// wrong, the circle values and the distance before it are already stored, but the lookup arrays
// have not been touched. The user sees the message here, and the result tells whether everything
// was read.
bool TTraceHeaderForm::ReadTraceHeaderEdits() {
  TTraceHeaderRecord& h = CurrentTraceHeader;
  try {
    TakeIfTyped(RadiusEdit, HeaderWindows.Radius);
    TakeIfTyped(XMidEdit, HeaderWindows.XMid);
    TakeIfTyped(YMidEdit, HeaderWindows.YMid);
    TakeIfTyped(StartDistanceEdit, CoordinateRun.StartDistance);
    TakeIfTyped(DistanceEdit, h.Distance);
    TakeIfTyped(ShotXEdit, h.ShotX);
    TakeIfTyped(ShotYEdit, h.ShotY);
    TakeIfTyped(RecXEdit, h.ReceiverX);
    TakeIfTyped(RecYEdit, h.ReceiverY);
    TakeIfTyped(CMPXEdit, h.CMPX);
    TakeIfTyped(CMPYEdit, h.CMPY);
    TakeIfTyped(EnsembleNoEdit, h.EnsembleNumber);
    TakeIfTyped(RecordNoEdit, h.FieldRecordNumber);
    // From here on an empty edit does not keep the old value, unlike with TakeIfTyped above.
    h.ReceiverZ = TextToFloatOrZero(Text(RecZEdit));
    h.ShotZ = TextToFloatOrZero(Text(ShotZEdit));
    // Starts at 0 and not at the header's time, so text that cannot be converted never brings the
    // previous time back.
    double time = 0;
    TextToDouble(Text(TimeCollectEdit), time);
    h.TimeCollect = time;
    h.TimeDelay = TextToFloatOrZero(Text(TimeDelayEdit));
    h.ScanDirection = RoundToInt(TextToFloatOrZero(Text(ScanDirectionEdit)));
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return false;
  }
  // Reached after all edits have been read without error, so the arrays receive a complete set.
  // CMPValue makes room for the trace if needed.
  if (editMode_) {
    TraceLookupState& c = TraceLookup;
    CMPValue(c.CMPShotX, trace_) = h.ShotX;
    CMPValue(c.CMPShotY, trace_) = h.ShotY;
    CMPValue(c.CMPReceiverX, trace_) = h.ReceiverX;
    CMPValue(c.CMPReceiverY, trace_) = h.ReceiverY;
    CMPValue(c.CMPMidpointX, trace_) = h.CMPX;
    CMPValue(c.CMPMidpointY, trace_) = h.CMPY;
    // The table is written only if it already covers the trace. The distance is narrowed to float,
    // and that is what LoadTrace shows when the user comes back.
    if (c.TracePositionTable.size() >= size_t(trace_)) c.TracePositionTable[size_t(trace_ - 1)] = float(h.Distance);
  }
  return true;
}

void TTraceHeaderForm::TraceNumberSpinEditChange() {
  const std::string text = Text(TraceNumberSpinEdit);
  // An emptied edit is an intermediate state of typing. Leaving here keeps the current trace and
  // does not write a number back under the user's fingers.
  if (Profile.NumberOfTraces <= 0 || text.empty()) return;
  int32_t n = trace_;
  if (!TryParseInt(text, n)) return;
  // A number out of range is clamped, and the refresh then replaces the typed text with the trace
  // really shown.
  trace_ = ClampTraceNumber(n);
  LoadTrace();
  RefreshTraceHeaderWindow();
}

// The values reach the lookup arrays at this point, so changing the trace later loses none of
// them. The modified mark is set when the whole window could be read, not while one text is still
// unreadable.
void TTraceHeaderForm::DistanceEditKeyUp() {
  if (!editMode_) return;
  if (ReadTraceHeaderEdits()) modified_ = true;
}

void TTraceHeaderForm::ApplyButtonClick() {
  CurrentHeaderEditorServices().ApplyCMPGeometry();
  // Keeps the close button from applying the same changes a second time.
  modified_ = false;
}

void TTraceHeaderForm::CloseButtonClick() {
  // Closing by the button applies open changes first. close() then leads to closeEvent, which in
  // edit mode calls the release service once more.
  if (modified_) ApplyButtonClick();
  CurrentHeaderEditorServices().ReleaseEditSingleTraces();
  close();
}

void TTraceHeaderForm::keyPressEvent(QKeyEvent* e) {
  // Leaves without applying. Clearing the mark does not undo anything: values typed so far are
  // already in the lookup arrays.
  if (e->key() == Qt::Key_Escape) {
    modified_ = false;
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TTraceHeaderForm::closeEvent(QCloseEvent* e) {
  // The flag is cleared before the hook runs, so code called from it sees the window as inactive.
  // The release below also covers closing by the window frame, which does not pass through the
  // close button.
  TraceHeaderOptions.TraceHeaderWindowActive = false;
  if (TraceHeaderFormClosed) TraceHeaderFormClosed();
  if (editMode_) CurrentHeaderEditorServices().ReleaseEditSingleTraces();
  QDialog::closeEvent(e);
}

// ------------------------------------------------------------------ tools

void TTraceHeaderForm::ProjectClick(int Kind) {
  bool error = false;
  ProjectTraceHeadersOntoPlane(Files.AuxDataFileName, Kind, error);
  // After a failure the display is left as it was.
  if (error) return;
  int32_t size = 0;
  LoadCurrentTracePositions(size);
  // Takes a number still standing in the edit, but returns early when the edit is empty or
  // unreadable. The explicit load and refresh after it make sure the projected values appear in
  // that case too.
  TraceNumberSpinEditChange();
  LoadTrace();
  RefreshTraceHeaderWindow();
}

void TTraceHeaderForm::Create3DButtonClick(bool ThreeComponents) {
  // The choices are kept in the window state and passed from there. A negative index falls back to
  // 0, the equidistant kind, because it is cast to an enum.
  HeaderWindows.Create3DTraces = Create3DTraces->value();
  HeaderWindows.Create3DEnsembles = std::max(Create3DEnsemblesRadioGroup->ItemIndex(), 0);
  bool error = false;
  CreateEnsembleNumbers(Files.AuxDataFileName, ThreeComponents, EnsembleKind(HeaderWindows.Create3DEnsembles),
                        HeaderWindows.Create3DTraces, error);
}

void TTraceHeaderForm::Button1Click() {
  // The operation takes trace count and layout from the file's own header.
  LoadTraceHeaderOfTrace(Files.AuxDataFileName, trace_);
  bool error = false;
  // No values are given, so the operation runs with the declared defaults. The trace is then
  // loaded again to show its new number.
  ApplyTraceHeaderCoordinateOperation(Files.AuxDataFileName, kOpEnsembleNo, error);
  if (error) return;
  LoadTrace();
  RefreshTraceHeaderWindow();
}

void TTraceHeaderForm::SaveOnAsciiClick() { ShowTraceHeaderAsciiSaveForm(parentWidget()); }

TraceHeaderUpdateInputs TTraceHeaderForm::UpdateInputs() const {
  TraceHeaderUpdateInputs in;
  in.DataFile = Files.AuxDataFileName;
  in.Type = TypeEdit->currentText().toStdString();
  // These come from the window state, not from the edits, and may be older than what is typed.
  // Types that need the latest numbers have the run call ReadWindowEdits and take them again.
  in.Value1 = HeaderWindows.Radius;
  in.Value2 = HeaderWindows.XMid;
  in.Value3 = HeaderWindows.YMid;
  in.OffsetText = Text(CorrectOffsetEdit);
  in.LateralOffsetText = Text(CorrectLatOffsetEdit);
  in.SmoothTraces = CorrectOffsetSmoothTraces->value();
  in.SmoothDirection = std::max(CorrectOffsetSmoothDirection->ItemIndex(), 0);
  in.TraceDelay = GPSTraceDelay->value();
  in.NoDegreeConversion = NoDegreeConversion->isChecked();
  // For Marker-GPS the same box carries the master format.
  in.ConsiderBlankLines = ConsiderBlankGPSLines->isChecked();
  in.AsciiInterpolUseDistances = AsciiInterpolUseDistancies->isChecked();
  in.GpsTimesFormat = std::max(GPSTimesFormat->ItemIndex(), 0);
  in.GpsTimesLinear = GPSTimesLinearInterpolation->isChecked();
  in.GpsTimesCheckAccelerations = GPSTimesCheckAccelerations->isChecked();
  in.GpsTimesUseLineParts = GPSTimesCheckUseLineParts->isChecked();
  in.GpsTimesCheckDeviation = CheckDeviation->isChecked();
  in.TopographyShot = TopographyShot->isChecked();
  in.TopographyReceiver = TopographyReceiver->isChecked();
  in.TopographyUseX = TopographyUseXReceiverCoordinates->isChecked();
  in.ApplyXZTopography = ApplyXZTopography->isChecked();
  in.NationalConversion = NationalConversionBox->currentText().toStdString();
  return in;
}

namespace {
// Supplies the two steps that need a real window; the base class leaves them empty, and its other
// routines are inherited. It keeps a reference to the form and must not outlive it, which holds
// because it is a local of the update click.
class WindowUpdateRoutines : public TraceHeaderUpdateRoutines {
 public:
  explicit WindowUpdateRoutines(TTraceHeaderForm& Form) : form_(Form) {}
  void OpenTable() override {
    // The header editors' table: both file-header buttons hidden.
    ShowTraceHeaderTable(2, &form_);
  }
  void ReadWindowEdits() override { form_.ReadTraceHeaderEdits(); }

 private:
  TTraceHeaderForm& form_;
};
}  // namespace

void TTraceHeaderForm::ActualizeButtonClick() {
  // The run and the routines behind it get these options through shared state rather than the
  // inputs, so they have to be stored before it starts. The run itself reads the latitude choice
  // and the zone text from there.
  TraceHeaderOptions.UTMLatitudeCoordinate = std::max(UTMLatitudeCoordinate->ItemIndex(), 0);
  TraceHeaderOptions.UTMConversionZone = std::max(UTMConversionZone->ItemIndex(), 0);
  TraceHeaderOptions.UTMConversionDegree = std::max(UTMConversionDegree->ItemIndex(), 0);
  TraceHeaderOptions.UTMComboBox = UTMComboBox->currentText().toStdString();
  TraceHeaderOptions.CalculateDistanciesUseZCoordinate = CalculateDistanciesUseZCoordinate->isChecked();
  TraceHeaderOptions.CorrectOffsetReadFromFile = CorrectOffsetReadFromFile->isChecked();
  TraceHeaderOptions.IgnoreTimeCollect = IgnoreTimeCollect->isChecked();
  TraceHeaderUpdateInputs in = UpdateInputs();
  WindowUpdateRoutines routines(*this);
  TraceHeaderUpdateReload reload = TraceHeaderUpdateReload::None;
  // A routine that rewrites the traces stops at a set cancel flag.
  Flags.CancelFlag = false;
  // Conversion errors inside ReadTraceHeaderEdits are dealt with there; this catches those from
  // the rest of the run. The window is then left unchanged, without a reload.
  try {
    reload = RunTraceHeaderUpdate(in, routines);
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return;
  }
  // The zone texts are copied back before the result is examined, so the window agrees with the
  // shared options even when the run ends with None.
  UTMComboBox->setEditText(QString::fromStdString(TraceHeaderOptions.UTMComboBox));
  UTMActZone->setText(QString::fromStdString(TraceHeaderOptions.UTMActZone));
  if (reload == TraceHeaderUpdateReload::None) return;
  // A full reload refreshes the position table first and then fits the typed trace number to the
  // profile, whose trace count the update may have changed. TraceOnly skips both and reads the
  // current trace again.
  if (reload == TraceHeaderUpdateReload::Full) {
    int32_t size = 0;
    LoadCurrentTracePositions(size);
    int32_t n = trace_;
    if (TryParseInt(Text(TraceNumberSpinEdit), n)) trace_ = ClampTraceNumber(n);
  }
  LoadTrace();
  RefreshTraceHeaderWindow();
}
