/*
 * Builds the import dialog and keeps its widgets in step with the model that the import routines
 * work on. Tables of links pair widgets with their state in that model. Most user actions pass
 * through Run, which copies the widgets into the model, calls one routine and shows the model
 * again. Refused number texts are put back to the last usable ones on the way. Two flags guard the
 * cycle: showing_ while the model is being shown, and converting_ while a conversion lets further
 * events in.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <exception>

#include "import/DataImportWindow.h"
#include "core/HelpTopics.h"
#include "core/TextRoutines.h"
#include "display/PlotOptionsDialog.h"
#include "import/DirectConversion.h"
#include "import/ImportDialog.h"
#include "import/ImportReport.h"
#include "import/ImportServices.h"
#include "platform/NumberEditTyping.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/WindowActivation.h"
#include "platform/WindowFit.h"
#include "state/ImportState.h"
#include "state/SharedValuesHolder.h"

// The destructor clears this pointer when it still names the dialog being destroyed; the
// constructor does not set it.
TDataImport* DataImport = nullptr;

// Routes report output of the import code to the dialog. Creating it installs it and keeps the
// services it displaced; destroying it puts those back, but only while it is itself the installed
// one, so that services set later are not overwritten.
class TDataImport::ReportList : public ImportDialogServices {
 public:
  explicit ReportList(TDataImport& dialog) : dialog_(dialog), previous_(SetImportDialogServices(this)) {}
  ~ReportList() override {
    if (&CurrentImportDialogServices() == this) SetImportDialogServices(previous_);
  }
  bool ReportLineTooWide(const std::string& Text) override { return dialog_.ReportLineTooWide(Text); }
  void ShowReportList(const std::vector<std::string>& Entries) override { dialog_.ShowReportList(Entries); }

 private:
  TDataImport& dialog_;
  ImportDialogServices* previous_;
};

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string Trimmed(const std::string& text) { return Q(text).trimmed().toStdString(); }

constexpr int kImportHelpContext = 1000;

}  // namespace

// The order of the parts matters. The widgets and their links come first, because the help table,
// the event filter and the handlers are set up by going through them. Then the report services are
// installed, the model gets its starting values, and ShowModel carries these into the widgets.
// Captions and list items are taken from the model.
TDataImport::TDataImport(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Vorlenw dataimport");
  TImportDialogModel& m = Model;
  // The control panel on top, the groups below in four columns of their own
  // heights, so that the dialog fits the screen for every input format.
  auto* outer = new QVBoxLayout(this);
  // The groups give way to the import report while it is shown.
  groupsView_ = new QWidget(this);
  auto* columnRow = new QHBoxLayout(groupsView_);
  columnRow->setContentsMargins(0, 0, 0, 0);
  std::array<QVBoxLayout*, 4> column{};
  for (QVBoxLayout*& c : column) {
    c = new QVBoxLayout;
    columnRow->addLayout(c);
  }

  // The caption goes into the state as well as the box, because ShowModel sets the title from the
  // state at each refresh.
  auto group = [this](TControlState& state, const char* caption) {
    auto* box = new QGroupBox(caption, this);
    state.Caption = caption;
    groups_.push_back({&state, box});
    return box;
  };
  // A null layout leaves the placing to the caller, as for the four boxes that go into a grid. The
  // link is what makes TakeWidgets and ShowModel serve the box; without it the box would never
  // show a change of its state.
  auto check = [this](QLayout* layout, TCheckState& state) {
    auto* box = new QCheckBox(Q(state.Caption), this);
    if (layout) layout->addWidget(box);
    checks_.push_back({&state, box});
    return box;
  };
  // The position in edits_ is also the position in inForce_, where the last usable text of the
  // field is kept. The table must not be reordered once the dialog is in use, or a refused field
  // would get the text of another.
  auto edit = [this](QFormLayout* layout, TEditState& state) {
    auto* label = new QLabel(Q(state.Caption), this);
    auto* e = new QLineEdit(this);
    layout->addRow(label, e);
    edits_.push_back({&state, e, label});
    return e;
  };
  auto combo = [this](QFormLayout* layout, TComboState& state, bool editable) {
    auto* label = new QLabel(Q(state.Caption), this);
    auto* box = new QComboBox(this);
    box->setEditable(editable);
    for (const std::string& item : state.Items) box->addItem(Q(item));
    layout->addRow(label, box);
    combos_.push_back({&state, box, label});
    return box;
  };
  // No items are added here. The first ShowModel finds the box's count different from the number
  // of items in the state and fills it.
  auto indexBox = [this](QFormLayout* layout, TIndexState& state) {
    auto* label = new QLabel(Q(state.Caption), this);
    auto* box = new QComboBox(this);
    layout->addRow(label, box);
    indexes_.push_back({&state, box, label});
    return box;
  };

  // ControlPanel
  ControlPanel = new QGroupBox("ControlPanel", this);
  auto* panel = new QHBoxLayout(ControlPanel);
  Options1SpeedButton = new QToolButton(ControlPanel);
  Options1SpeedButton->setText("options");
  Options1SpeedButton->setToolTip("enter plot options");
  StartConversion = new QPushButton("Convert to Vorlen", ControlPanel);
  StartConversion->setCheckable(true);
  EndButton = new QPushButton("Exit", ControlPanel);
  Help = new QPushButton("Help", ControlPanel);
  PrimaryFile = new QRadioButton("primary", ControlPanel);
  PrimaryFile->setToolTip("the imported file is shown as the primary file");
  SecondaryFile = new QRadioButton("secondary", ControlPanel);
  SecondaryFile->setToolTip("the imported file is shown as the secondary file");
  // The element type is spelled out because the list mixes several widget classes, from which the
  // compiler cannot deduce a common pointer type.
  for (QWidget* w : std::initializer_list<QWidget*>{Options1SpeedButton, StartConversion, EndButton, Help,
                                                    PrimaryFile, SecondaryFile})
    panel->addWidget(w);
  CheckExistingFilesButton = check(panel, m.CheckExistingFilesButton);
  CheckDataForNANValues = check(panel, m.CheckDataForNANValues);
  ApplyProcessingFlow = check(panel, m.ApplyProcessingFlow);
  outer->addWidget(ControlPanel);
  outer->addWidget(groupsView_);

  // FilenameRecipe
  FilenameRecipe = group(m.FilenameRecipe, "filename specification");
  auto* naming = new QFormLayout(FilenameRecipe);
  FileNameSpecBox = combo(naming, m.FileNameSpecBox, true);
  FileNameEdit = edit(naming, m.FileNameEdit);
  FileNameFactorEdit = edit(naming, m.FileNameFactorEdit);
  column[0]->addWidget(FilenameRecipe);

  // FormatSpecification
  FormatSpecification = new QGroupBox("format specification", this);
  auto* format = new QFormLayout(FormatSpecification);
  InputFormatBox = combo(format, m.InputFormatBox, true);
  OutputFormatBox = combo(format, m.OutputFormatBox, true);
  InputScalingEdit = edit(format, m.InputScalingEdit);
  column[0]->addWidget(FormatSpecification);

  // SpecialInput
  SpecialInput = group(m.SpecialInput, "ControlOptions");
  auto* options = new QVBoxLayout(SpecialInput);
  ReadMarkerEvent = check(options, m.ReadMarkerEvent);
  ReadTraceHeader = check(options, m.ReadTraceHeader);
  ReadTraceInc = check(options, m.ReadTraceInc);
  ReadStartTimeBoolean = check(options, m.ReadStartTimeBoolean);
  SwapBytesBoolean = check(options, m.SwapBytesBoolean);
  ReadCoordinates = check(options, m.ReadCoordinates);
  ControlFormatBoolean = check(options, m.ControlFormatBoolean);
  ReadFileHeader = check(options, m.ReadFileHeader);
  FixEndCoordinate = check(options, m.FixEndCoordinate);
  TimeIncrementInPs = check(options, m.TimeIncrementInPs);
  UseSweepLengthInsteadSampleNumber = check(options, m.UseSweepLengthInsteadSampleNumber);
  ManualSampleNumber = check(options, m.ManualSampleNumber);
  IEEEBoolean = check(options, m.IEEEBoolean);
  SwapHeader = check(options, m.SwapHeader);
  UnsignedBoolean = check(options, m.UnsignedBoolean);
  Ignore32BitWheelMarker = check(options, m.Ignore32BitWheelMarker);
  UseDZXMarkers = check(options, m.UseDZXMarkers);
  auto* markers = new QFormLayout;
  options->addLayout(markers);
  MinMarkerEdit = edit(markers, m.MinMarkerEdit);
  MaxMarkerEdit = edit(markers, m.MaxMarkerEdit);
  SEGYDataFormat = indexBox(markers, m.SEGYDataFormat);
  TimeResamplingLabel = new QLabel("time resampling:", this);
  TimeResamplingEdit = new QSpinBox(this);
  // The spin box holds a value from outside within this range: a stored 0 would show as 1, and the
  // next TakeWidgets would write that 1 back to the settings.
  TimeResamplingEdit->setRange(1, 10);
  markers->addRow(TimeResamplingLabel, TimeResamplingEdit);
  SEGYCoordinates = group(m.SEGYCoordinates, "SEGYCoordinates");
  auto* segy = new QVBoxLayout(SEGYCoordinates);
  CoordSecInDegree = check(segy, m.CoordSecInDegree);
  IgnoreCoordinateScaler = check(segy, m.IgnoreCoordinateScaler);
  UnsignedCoordinates = check(segy, m.UnsignedCoordinates);
  SEGYIgnoreGroupCoord = check(segy, m.SEGYIgnoreGroupCoord);
  options->addWidget(SEGYCoordinates);
  column[1]->addWidget(SpecialInput);

  // HeaderInput
  HeaderInput = group(m.HeaderInput, "Time and comment specification");
  auto* header = new QFormLayout(HeaderInput);
  TimeIncrementEdit = edit(header, m.TimeIncrementEdit);
  TimeDimBox = combo(header, m.TimeDimBox, true);
  SampleNumberEdit = edit(header, m.SampleNumberEdit);
  TimeRangeLabel = new QLabel(this);
  header->addRow(TimeRangeLabel);
  FileHeaderEdit = edit(header, m.FileHeaderEdit);
  TraceHeaderEdit = edit(header, m.TraceHeaderEdit);
  CommentMemo = new QPlainTextEdit(this);
  CommentMemo->setMaximumHeight(60);
  header->addRow(CommentMemo);
  column[0]->addWidget(HeaderInput);

  // ConversionMode
  ConversionMode = group(m.ConversionMode, "ConversionMode");
  auto* mode = new QFormLayout(ConversionMode);
  ConvSequBox = combo(mode, m.ConvSequBox, false);
  LineDistanceEdit = edit(mode, m.LineDistanceEdit);
  MaxTracesLineEdit = edit(mode, m.MaxTracesLineEdit);
  TraceIncrementEdit = edit(mode, m.TraceIncrementEdit);
  TraceNrPer2DLineEdit = edit(mode, m.TraceNrPer2DLineEdit);
  auto* modeChecks = new QGridLayout;
  mode->addRow(modeChecks);
  Meandering = check(nullptr, m.Meandering);
  CheckTraceLength = check(nullptr, m.CheckTraceLength);
  MoveReceivers = check(nullptr, m.MoveReceivers);
  MoveShots = check(nullptr, m.MoveShots);
  // Two by two, so that the group stays narrow.
  modeChecks->addWidget(Meandering, 0, 0);
  modeChecks->addWidget(CheckTraceLength, 0, 1);
  modeChecks->addWidget(MoveReceivers, 1, 0);
  modeChecks->addWidget(MoveShots, 1, 1);
  column[2]->addWidget(ConversionMode);

  // Coordinates
  Coordinates = new QGroupBox("Fileheader-coordinates", this);
  auto* coords = new QFormLayout(Coordinates);
  DistDimBox = combo(coords, m.DistDimBox, true);
  ProfDirBox = combo(coords, m.ProfDirBox, true);
  ProfConstBox = combo(coords, m.ProfConstBox, true);
  XStartEdit = edit(coords, m.XStartEdit);
  XEndEdit = edit(coords, m.XEndEdit);
  YStartEdit = edit(coords, m.YStartEdit);
  YEndEdit = edit(coords, m.YEndEdit);
  ZStartEdit = edit(coords, m.ZStartEdit);
  ZEndEdit = edit(coords, m.ZEndEdit);
  NumberEdit = edit(coords, m.NumberEdit);
  DataTypeBox = combo(coords, m.DataTypeBox, true);
  column[2]->addWidget(Coordinates);

  // UpdateTraceHeaderGroupBox
  UpdateTraceHeaderGroupBox = new QGroupBox("update traceheaders/gps coordinates", this);
  auto* gps = new QFormLayout(UpdateTraceHeaderGroupBox);
  UpdateTraceHeaders = indexBox(gps, m.UpdateTraceHeaders);
  UTMConversion = indexBox(gps, m.UTMConversion);
  GPSLatitudeCoordinate = new RadioGroup(Q(m.GPSLatitudeCoordinate.Caption), {"x-coord", "y-coord"}, this);
  UTMLatitudeCoordinate = new RadioGroup(Q(m.UTMLatitudeCoordinate.Caption), {"x-coord", "y-coord"}, this);
  gps->addRow(GPSLatitudeCoordinate, UTMLatitudeCoordinate);
  auto* gpsChecks = new QVBoxLayout;
  gps->addRow(gpsChecks);
  CalculateDistancies = check(gpsChecks, m.CalculateDistancies);
  OffsetOnXPostition = check(gpsChecks, m.OffsetOnXPostition);
  UpdateTraceheadersImportDir = check(gpsChecks, m.UpdateTraceheadersImportDir);
  NoDegreeConversion = check(gpsChecks, m.NoDegreeConversion);
  ConsiderBlankGPSLines = check(gpsChecks, m.ConsiderBlankGPSLines);
  CorrectForOffset = check(gpsChecks, m.CorrectForOffset);
  GPSReadFromoneSingleFile = check(gpsChecks, m.GPSReadFromoneSingleFile);
  column[3]->addWidget(UpdateTraceHeaderGroupBox);
  // The stretch at the foot takes up the spare height, so that the groups of a shorter column stay
  // together at the top.
  for (QVBoxLayout* c : column) c->addStretch(1);

  // Report view, in the place of the groups while it is shown: the dialog
  // keeps its size, and the list and its buttons are in view.
  reportView_ = new QFrame(this);
  auto* report = new QVBoxLayout(reportView_);
  ListBox1 = new QListWidget(reportView_);
  ExitListBox1 = new QPushButton("close", reportView_);
  SaveListBox1 = new QPushButton("save as", reportView_);
  report->addWidget(ListBox1, 1);
  auto* reportButtons = new QHBoxLayout;
  reportButtons->addStretch(1);
  reportButtons->addWidget(ExitListBox1);
  reportButtons->addWidget(SaveListBox1);
  reportButtons->addStretch(1);
  report->addLayout(reportButtons);
  outer->addWidget(reportView_, 1);
  reportView_->hide();
  // Hidden one by one as well as with their frame, because ShowModel switches them separately and
  // ReportLineTooWide tests the list and the frame each for itself.
  for (QWidget* w : std::initializer_list<QWidget*>{ListBox1, ExitListBox1, SaveListBox1}) w->hide();

  // F1 over a control opens the page of the control or of its group.
  for (QWidget* w : ConversionMode->findChildren<QWidget*>()) helpContexts_.push_back({w, 1050});
  // Adding a control to a group's layout makes it a child of the group box, so an entry for a
  // group also serves the controls in it that have none of their own. The controls of
  // ConversionMode got 1050 above, while the bare area of that group opens 1047.
  helpContexts_.insert(helpContexts_.end(), {{InputFormatBox, 1000},
                                             {CommentMemo, 5030},
                                             {Coordinates, 1010},
                                             {FilenameRecipe, 1020},
                                             {SpecialInput, 1030},
                                             {FormatSpecification, 1040},
                                             {ConversionMode, 1047},
                                             {ControlPanel, 1060},
                                             {UpdateTraceHeaderGroupBox, 1060},
                                             {HeaderInput, 1070}});

  // After a direct conversion the pointer coming over any part of the dialog
  // closes it.
  QList<QWidget*> watched = findChildren<QWidget*>();
  // findChildren lists descendants only, so the dialog itself has to be added for its bare areas
  // to be watched too.
  watched.prepend(this);
  for (QWidget* w : watched) {
    // Without tracking, Qt reports mouse moves over a widget only while a button is held down.
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }

  // Handlers
  auto refill = [this] { Run([this] { RefillImportDialog(Model); }); };
  connect(StartConversion, &QPushButton::clicked, this, [this] { StartConversionClick(); });
  connect(EndButton, &QPushButton::clicked, this, [this] { EndButtonClick(); });
  connect(Help, &QPushButton::clicked, this, [] { ShowHelpTopic(kImportHelpContext); });
  connect(Options1SpeedButton, &QToolButton::clicked, this, [this] {
    Run([this] {
      ReadImportDialog(Model);
      if (PlotOptions) PlotOptions->OpenFor(PlotOptionsCaller::DataImport);
    });
  });
  connect(PrimaryFile, &QRadioButton::clicked, this, [] { PrimaryFileClick(1); });
  connect(SecondaryFile, &QRadioButton::clicked, this, [] { PrimaryFileClick(2); });
  // textActivated, like activated and textEdited below, is sent for what the user does and not for
  // values set from code. ShowModel can therefore fill these boxes without starting their
  // handlers.
  connect(InputFormatBox, &QComboBox::textActivated, this, [this] { InputFormatBoxChange(); });
  connect(ConvSequBox, &QComboBox::textActivated, this, [this] { ConvSequBoxChange(); });
  connect(FileNameSpecBox, &QComboBox::textActivated, this, [this] { FileNameSpecBoxChange(); });
  connect(FileNameEdit, &QLineEdit::textEdited, this,
          [this] { RunKeyed(FileNameEdit, [this] { FileNameEditChange(Model); }); });
  connect(DataTypeBox, &QComboBox::textActivated, this, refill);
  connect(ManualSampleNumber, &QCheckBox::clicked, this, refill);
  connect(DistDimBox, &QComboBox::textActivated, this,
          [this](const QString& t) { Run([this, t] { DistDimBoxChange(Model, t.toStdString()); }); });
  connect(ProfDirBox, &QComboBox::textActivated, this,
          [this](const QString& t) { Run([this, t] { ProfDirBoxChange(Model, t.toStdString()); }); });
  connect(ProfConstBox, &QComboBox::textActivated, this,
          [this](const QString& t) { Run([this, t] { ProfConstBoxChange(Model, t.toStdString()); }); });
  connect(TimeDimBox, &QComboBox::textActivated, this,
          [this](const QString& t) { Run([this, t] { TimeDimBoxChange(Model, t.toStdString()); }); });
  for (QLineEdit* e : {TimeIncrementEdit, SampleNumberEdit})
    connect(e, &QLineEdit::textEdited, this, [this, e] { RunKeyed(e, [this] { TimeEditChange(Model); }); });
  connect(ReadTraceInc, &QCheckBox::clicked, this, [this] { Run([this] { ReadTraceIncClick(Model); }); });
  connect(ReadCoordinates, &QCheckBox::clicked, this, [this] { Run([this] { ReadCoordinatesClick(Model); }); });
  connect(SwapBytesBoolean, &QCheckBox::clicked, this, [this] { Run([this] { SwapBytesBooleanClick(Model); }); });
  connect(ReadFileHeader, &QCheckBox::clicked, this, [this] { Run([this] { ReadFileHeaderClick(Model); }); });
  connect(IgnoreCoordinateScaler, &QCheckBox::clicked, this,
          [this] { Run([this] { IgnoreCoordinateScalerClick(Model); }); });
  connect(UpdateTraceHeaders, &QComboBox::activated, this, [this] { Run([this] { UpdateTraceHeadersChange(Model); }); });
  connect(UTMLatitudeCoordinate->Item(0), &QRadioButton::clicked, this,
          [this] { Run([this] { UTMLatitudeCoordinateClick(Model); }); });
  connect(UTMLatitudeCoordinate->Item(1), &QRadioButton::clicked, this,
          [this] { Run([this] { UTMLatitudeCoordinateClick(Model); }); });
  // A text typed into a box and left with Tab or a click counts as confirmed
  // with Return: the box's handler runs on it, so that the dialog shows at
  // once what the text means.
  for (const ComboLink& link : combos_) {
    if (!link.box->isEditable() || !link.box->lineEdit()) continue;
    // Sending the box's own signal takes the same path as a choice from the list. A box with no
    // handler connected here, such as OutputFormatBox, just keeps its text until the next
    // TakeWidgets. The comparison with the model prevents repeats: after a handler has run,
    // ShowModel has made the box and the model agree, so leaving the box again does nothing.
    connect(link.box->lineEdit(), &QLineEdit::editingFinished, this, [this, box = link.box, state = link.state] {
      // Not while a conversion runs: its window taking the focus would start
      // a handler in the middle of it.
      if (showing_ || converting_ || box->currentText().toStdString() == state->Text) return;
      emit box->textActivated(box->currentText());
    });
  }
  connect(ExitListBox1, &QPushButton::clicked, this, [this] { ExitListBox1Click(); });
  connect(SaveListBox1, &QPushButton::clicked, this, [this] { SaveListBox1Click(); });
  // Plain state boxes: the model takes them at once.
  for (const CheckLink& link : checks_)
    connect(link.box, &QCheckBox::toggled, this, [state = link.state](bool on) { state->Checked() = on; });
  connect(TimeResamplingEdit, &QSpinBox::valueChanged, this, [](int v) { Import.TimeResamplingEdit = v; });

  reportList_ = std::make_unique<ReportList>(*this);
  // The widgets take their state from the model here, not the other way.
  try {
    ImportDialogFormCreate(Model);
  } catch (const std::exception& e) {
    // A failure while the starting values are set up is told to the user, and the dialog still
    // opens with whatever the model holds by then.
    ShowErrorOk(e.what());
  }
  ShowModel();
  // The first record of usable texts, so that GiveWay has something to fall back on from the first
  // user action on.
  KeepTextsInForce(nullptr);
}

TDataImport::~TDataImport() {
  // The services are given back first, while the dialog's members are still whole, so that no
  // report can reach a dialog that is being taken down.
  reportList_.reset();
  if (DataImport == this) DataImport = nullptr;
}

// Looked up at each use, so StartServices may be set or changed after the dialog was built.
ImportStartServices& TDataImport::Services() { return StartServices ? *StartServices : defaultServices_; }

// Frame for the handlers that work on the model. A standard exception from the routine becomes a
// message box, because Qt does not support exceptions leaving a slot; the steps after it then run
// all the same, so the dialog shows whatever the routine had changed before it failed. KeepProfile
// is false for the two ways of starting a conversion and for closing; otherwise
// KeepImportDialogProfile follows, also after a refusal.
void TDataImport::Run(const std::function<void()>& routine, bool KeepProfile) {
  // The widgets are read before the routine runs, so that it also sees texts for which no handler
  // is connected, such as a coordinate typed just before the click.
  TakeWidgets();
  EnterImportDialog(Model);
  std::string refused;
  try {
    routine();
  } catch (const std::exception& e) {
    refused = e.what();
    ShowErrorOk(refused);
  }
  if (KeepProfile) KeepImportDialogProfile(Model);
  // After the box: the guard finds the edit by the text it refused.
  const TEditState* gaveWay = GiveWay(refused);
  ShowModel();
  KeepTextsInForce(gaveWay);
}

// Marks the field being typed in, so that GiveWay leaves its text alone: a number is often
// unreadable halfway through, and replacing it would take the keys away from the user. The former
// mark is put back at the end, so a call nested within another does not end the outer one's
// protection.
void TDataImport::RunKeyed(QLineEdit* Edit, const std::function<void()>& routine) {
  QLineEdit* const outer = keyed_;
  keyed_ = Edit;
  Run(routine);
  keyed_ = outer;
}

// Finds the field whose text a message refuses and puts its last usable text back into the model.
// With "'1.x' is not a valid number (width)", a field captioned "width:" that holds 1.x is taken,
// and if it last held 1.5, ShowModel will show 1.5 again. The field being typed in keeps its text.
// It is returned in both cases, so that KeepTextsInForce passes over it; null means that no field
// matched.
const TEditState* TDataImport::GiveWay(const std::string& Message) {
  // "'<text>' is not a valid ... (<field>)"
  const std::optional<std::string> text = RefusedText(Message);
  if (!text) return nullptr;
  const EditLink* refused = nullptr;
  for (const EditLink& l : edits_) {
    // Only the field's side is trimmed here, so a field holding 1.x between blanks still matches a
    // message that quotes it without them.
    if (Trimmed(l.state->Text()) != *text) continue;
    std::string field = l.state->Caption;
    while (!field.empty() && (field.back() == ':' || field.back() == ' ')) field.pop_back();
    const bool named = !field.empty() && (Message.ends_with("(" + field + ")") ||
                                          Message.ends_with("not a valid " + field));
    // Several fields can hold the same bad text. The first of them is kept as a fallback, and one
    // that the message names by its caption replaces it and ends the search.
    if (named || !refused) refused = &l;
    if (named) break;
  }
  if (!refused) return nullptr;
  const size_t at = size_t(refused - edits_.data());
  // A text is put back only when a record exists for this position; inForce_ is empty until
  // KeepTextsInForce has run once.
  if (refused->edit != keyed_ && at < inForce_.size()) refused->state->Text() = inForce_[at];
  return refused->state;
}

// Records the texts that GiveWay can return to. A text that is no number leaves the older entry
// standing: after 2.5 and then 2.5x the entry is still 2.5. The refused field is left out even if
// its text parses, since a field for whole numbers can refuse 2.5, which reads well as a real
// number.
void TDataImport::KeepTextsInForce(const TEditState* Refused) {
  inForce_.resize(edits_.size());
  double value = 0;
  for (size_t i = 0; i < edits_.size(); ++i)
    if (edits_[i].state != Refused && TryParseReal(edits_[i].state->Text(), value)) inForce_[i] = edits_[i].state->Text();
}

// Copies the widgets into the model and the import settings. During a refresh it does nothing,
// because some widgets then still show old values and would overwrite the new ones in the model.
void TDataImport::TakeWidgets() {
  if (showing_) return;
  for (const CheckLink& l : checks_) l.state->Checked() = l.box->isChecked();
  for (const EditLink& l : edits_) l.state->Text() = l.edit->text().toStdString();
  for (const ComboLink& l : combos_) l.state->Text = l.box->currentText().toStdString();
  // A box with a ShownText displays a text in place of a choice, so its index says nothing and the
  // stored one stays. The same holds for -1, which means that no item is selected.
  for (const IndexLink& l : indexes_)
    if (l.state->ShownText.empty() && l.box->currentIndex() >= 0) l.state->Index() = l.box->currentIndex();
  Import.TimeResamplingEdit = TimeResamplingEdit->value();
  // Blank lines are kept, so an empty memo gives one empty line. ShowModel joins the lines with
  // the same separator, which makes the round trip exact.
  const QStringList lines = CommentMemo->toPlainText().split('\n');
  Model.CommentLines.clear();
  for (const QString& line : lines) Model.CommentLines.push_back(line.toStdString());
  if (GPSLatitudeCoordinate->ItemIndex() >= 0) Import.GPSLatitudeCoordinate = GPSLatitudeCoordinate->ItemIndex();
  if (UTMLatitudeCoordinate->ItemIndex() >= 0) Import.UTMLatitudeCoordinate = UTMLatitudeCoordinate->ItemIndex();
}

// Carries the model into the widgets. The signal blockers keep the boxes from writing back while
// they are being set; toggled and valueChanged, unlike the signals for user actions, are also sent
// for changes from code.
void TDataImport::ShowModel() {
  // The blockers cover a combo box but not the line edit inside it. Hiding or disabling a box that
  // has the focus can end the editing there, and this flag makes the editingFinished handler pass
  // over it.
  showing_ = true;
  auto common = [](const TControlState& s, QWidget* w, QLabel* label) {
    w->setVisible(s.Visible);
    w->setEnabled(s.Enabled());
    w->setToolTip(Q(s.Hint));
    if (label) {
      label->setVisible(s.Visible);
      label->setEnabled(s.Enabled());
      label->setText(Q(s.Caption));
      label->setToolTip(Q(s.Hint));
    }
  };
  for (const CheckLink& l : checks_) {
    const QSignalBlocker block(l.box);
    common(*l.state, l.box, nullptr);
    l.box->setText(Q(l.state->Caption));
    l.box->setChecked(l.state->Checked());
  }
  for (const EditLink& l : edits_) {
    const QSignalBlocker block(l.edit);
    common(*l.state, l.edit, l.label);
    // Setting a text moves the cursor to its end. An unchanged text is left alone, so that someone
    // typing in the middle of 1250 can go on there after the refresh that each key starts.
    if (l.edit->text().toStdString() != l.state->Text()) l.edit->setText(Q(l.state->Text()));
  }
  for (const ComboLink& l : combos_) {
    const QSignalBlocker block(l.box);
    common(*l.state, l.box, l.label);
    // The list is rebuilt only when its length changes. The loop after it rewrites the item texts,
    // so a list of equal length with other words is brought up to date as well.
    if (l.box->count() != int(l.state->Items.size())) {
      l.box->clear();
      for (const std::string& item : l.state->Items) l.box->addItem(Q(item));
    }
    for (int i = 0; i < l.box->count(); ++i) l.box->setItemText(i, Q(l.state->Items[size_t(i)]));
    const int at = l.box->findText(Q(l.state->Text));
    // In a fixed list a text without a match clears the selection. An editable box keeps its index
    // then, and the next line puts the free text into its edit field.
    if (at >= 0 || !l.box->isEditable()) l.box->setCurrentIndex(at);
    if (l.box->isEditable()) l.box->setCurrentText(Q(l.state->Text));
  }
  for (const IndexLink& l : indexes_) {
    const QSignalBlocker block(l.box);
    common(*l.state, l.box, l.label);
    // A box that is not editable can show nothing but its own items, so it is made editable for as
    // long as the state asks for a text of its own.
    l.box->setEditable(!l.state->ShownText.empty());
    if (l.box->count() != int(l.state->Items.size())) {
      l.box->clear();
      for (const std::string& item : l.state->Items) l.box->addItem(Q(item));
    }
    if (l.state->ShownText.empty()) l.box->setCurrentIndex(l.state->Index());
    else l.box->setCurrentText(Q(l.state->ShownText));
  }
  for (const auto& [state, w] : groups_) {
    w->setVisible(state->Visible);
    w->setEnabled(state->Enabled());
    if (auto* box = qobject_cast<QGroupBox*>(w)) box->setTitle(Q(state->Caption));
  }
  {
    const QSignalBlocker block(TimeResamplingEdit);
    TimeResamplingEdit->setValue(Import.TimeResamplingEdit);
    TimeResamplingEdit->setEnabled(Model.TimeResamplingEdit.Enabled());
    TimeResamplingLabel->setEnabled(Model.TimeResamplingEdit.Enabled());
  }
  TimeRangeLabel->setText(Q(Model.TimeRangeLabel));
  {
    const QSignalBlocker block(CommentMemo);
    QStringList lines;
    for (const std::string& line : Model.CommentLines) lines << Q(line);
    // Replacing the text would lose the cursor position and the undo history of the memo, so it is
    // done only when the two differ.
    if (CommentMemo->toPlainText() != lines.join('\n')) CommentMemo->setPlainText(lines.join('\n'));
    CommentMemo->setEnabled(Model.CommentMemo.Enabled());
  }
  for (RadioGroup* g : {GPSLatitudeCoordinate, UTMLatitudeCoordinate}) {
    const TIndexState& s = g == GPSLatitudeCoordinate ? Model.GPSLatitudeCoordinate : Model.UTMLatitudeCoordinate;
    g->setVisible(s.Visible);
    g->setToolTip(Q(s.Hint));
    g->SetItemIndex(s.Index());
  }
  StartConversion->setText(Q(Model.StartConversion.Caption));
  // The button is checkable, so a click alone already flips it; this sets it back to what the
  // model says.
  StartConversion->setChecked(Model.StartConversionDown);
  // Slot 2 alone counts as secondary; with another value the primary button is the one shown as
  // chosen.
  PrimaryFile->setChecked(Import.ImportTargetSlot != 2);
  SecondaryFile->setChecked(Import.ImportTargetSlot == 2);
  ListBox1->setVisible(Model.ReportVisible);
  ExitListBox1->setVisible(Model.ReportVisible);
  SaveListBox1->setVisible(Model.ReportVisible);
  if (!Model.ReportVisible) ListBox1->clear();
  // Another format may show more options.
  groupsView_->setVisible(!Model.ReportVisible);
  reportView_->setVisible(Model.ReportVisible);
  FitWindowToScreen(this);
  showing_ = false;
}

void TDataImport::StartConversionClick() {
  // The conversion lets the message loop run; the dialog's activation must
  // not refill it meanwhile.
  converting_ = true;
  // The result is shown in the 2D window, which draws from its own values.
  ClaimSharedValues(TValuesHolder::DataAnalysis);
  // Run catches standard exceptions of the conversion, so the flag after it is also cleared when
  // the conversion fails that way.
  Run([this] { StartImportConversion(Model, Services()); }, false);
  converting_ = false;
}

void TDataImport::InputFormatBoxChange() {
  const std::string text = InputFormatBox->currentText().toStdString();
  // The leading colons choose the free import routine. Inside the class the plain name finds this
  // method, which takes no arguments, and the call would not compile.
  Run([this, text] { ::InputFormatBoxChange(Model, text); });
}

void TDataImport::ConvSequBoxChange() {
  const std::string text = ConvSequBox->currentText().toStdString();
  Run([this, text] { ::ConvSequBoxChange(Model, text); });
}

void TDataImport::FileNameSpecBoxChange() {
  const std::string text = FileNameSpecBox->currentText().toStdString();
  Run([this, text] { ::FileNameSpecBoxChange(Model, text); });
}

void TDataImport::ExitListBox1Click() { Run([this] { ::ExitListBox1Click(Model); }); }

void TDataImport::SaveListBox1Click() { Run([this] { ::SaveListBox1Click(Model); }); }

void TDataImport::FormMouseMove() {
  // Only once the conversion has ended: closing reads the dialog back into
  // the settings the conversion works with.
  if (!Model.CloseOnMouseMove || converting_) return;
  // Both values are reset before close(), because closing runs the model's close routine at once.
  // Further mouse events during it then find the flag cleared and do not close the dialog a second
  // time.
  Model.CloseOnMouseMove = false;
  Import.DirectImportFormat = 0;
  close();
}

// Measures the text in the list's font against the viewport, which leaves out the frame and a
// scroll bar; a text exactly as wide as the viewport still fits. Measuring may bring the report
// view up, but Model.ReportVisible stays as it is, so without a following ShowReportList the next
// ShowModel hides the view again.
bool TDataImport::ReportLineTooWide(const std::string& Text) {
  // A hidden list is not laid out: its width is the one it is shown with.
  if (reportView_->isHidden() || ListBox1->isHidden()) {
    ListBox1->show();
    groupsView_->hide();
    reportView_->show();
    // The innermost layouts first, so that the outer ones see their sizes.
    const QList<QLayout*> layouts = findChildren<QLayout*>();
    for (auto l = layouts.rbegin(); l != layouts.rend(); ++l) (*l)->activate();
  }
  return QFontMetrics(ListBox1->font()).horizontalAdvance(Q(Text)) > ListBox1->viewport()->width();
}

// ShowModel runs before the list is filled, since it is what puts the report view in place of the
// groups. It empties the list only when the report is hidden, so the list is cleared here for a
// second report to replace the first.
void TDataImport::ShowReportList(const std::vector<std::string>& Entries) {
  Model.ListBox1 = Entries;
  Model.ReportVisible = true;
  ShowModel();
  ListBox1->clear();
  for (const std::string& e : Entries) ListBox1->addItem(Q(e));
}

void TDataImport::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  // Shown with a direct conversion code, the dialog starts converting at once and skips the normal
  // show routine. The flag is set before Run, so that an activation arriving along with the show
  // does not refill the dialog in the middle of it.
  if (IsDirectConversionCode(Import.DirectImportFormat)) {
    converting_ = true;
    ClaimSharedValues(TValuesHolder::DataAnalysis);
    Run([this] { StartDirectImportConversion(Model, Services()); }, false);
    converting_ = false;
    return;
  }
  Run([this] { ImportDialogFormShow(Model); });
}

// Serves a dialog that is already on the screen: showing it once more sends no show event, so the
// activation routine is run from here.
void TDataImport::ShowAgain() {
  if (!converting_ && isVisible()) Run([this] { ImportDialogFormActivate(Model); });
}

void TDataImport::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes both when the window gains the activation and when it loses it; isActiveWindow
  // picks out the gain.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || converting_) return;
  // Handed its activation under the geometry panel or a message, the dialog
  // waits: taking it up then would reset the profile the panel is showing.
  TakeUpActivation(*this, {}, [this] {
    // Tested again because the routine may be called later than it was handed over, and a
    // conversion can have started in between.
    if (!converting_) Run([this] { ImportDialogFormActivate(Model); });
  });
}

// The close routine runs before the base class handles the event, with the widgets just read into
// the model. If it throws a standard exception, the message is shown and the closing goes on.
void TDataImport::closeEvent(QCloseEvent* event) {
  Run([this] { ImportDialogFormClose(Model, Services().AnalysisVisible()); }, false);
  QDialog::closeEvent(event);
}

// Sees the events of the dialog and of the widgets it had when it was built. They are passed on
// after a look at them, except an F1 that opened a page: handing that on could let the key travel
// to the parent widget and open help a second time.
bool TDataImport::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) FormMouseMove();
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 && ShowHelpOf(watched))
    return true;
  return QDialog::eventFilter(watched, event);
}

// Climbs from the widget to its parents and opens the page of the first one in the table, so the
// nearest entry wins: F1 in CommentMemo opens 5030, while TimeIncrementEdit beside it has no entry
// and gets 1070 from its group. The climb ends below the dialog. False, as for the buttons of the
// report, lets the key take its normal course.
bool TDataImport::ShowHelpOf(QObject* watched) {
  for (QObject* o = watched; o && o != this; o = o->parent())
    for (const auto& [widget, context] : helpContexts_)
      if (widget == o) {
        ShowHelpTopic(context);
        return true;
      }
  return false;
}
