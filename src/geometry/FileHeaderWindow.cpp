/*
 * Builds the file header editor and runs it between its controls and the current profile. Texts
 * gathers what the controls show, ConvertTextToInput turns that into profile values, and
 * ShowFileHeaderValues lays the window out again and fills it from the profile. The handlers for
 * leaving a coordinate, changing the data type and the like follow that round trip, stopping at a
 * text that does not convert. Two flags keep events in check: filling_ while the program fills the
 * controls, closing_ once SAVE or CANCEL is ending the dialog. edit_ holds the header file as read
 * and must begin anew after each operation that rewrites the file.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "geometry/FileHeaderWindow.h"
#include "core/HeaderRecord.h"
#include "core/HelpTopics.h"
#include "core/ProfileCoordinates.h"
#include "core/TextRoutines.h"
#include "core/WholeProfile.h"
#include "core/WindowKeys.h"
#include "display/PlotOptionsDialog.h"
#include "display/PlotOptionsService.h"
#include "geometry/DataFormatConversion.h"
#include "geometry/FileHeaderCoordinates.h"
#include "geometry/HeaderEditorServices.h"
#include "geometry/HeaderWindowControls.h"
#include "geometry/TraceHeaderWindow.h"
#include "platform/ModalFamily.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

using namespace header_windows;

// One topic number for the help button and for SetHelpContext, so that both lead to the same
// topic.
constexpr int kFileHeaderHelp = 5000;

// An editable box shows whatever setCurrentText gives it, even a text missing from its list, so an
// unusual value from a header survives being shown and read back. A box made with Editable false
// can only select one of its items.
QComboBox* Box(const char* Name, const QStringList& Items, QWidget* Parent, bool Editable = true) {
  auto* b = new QComboBox(Parent);
  b->setObjectName(Name);
  b->setEditable(Editable);
  b->addItems(Items);
  return b;
}
// fromStdString reads the bytes as UTF-8 and toStdString writes UTF-8, so a text such as "µs"
// passes unchanged between the controls and the header texts.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The header must have been read before the editor is constructed, since edit_ takes its starting
// state at the end of this constructor. An empty DataFile means the current data file, see
// EditedDataFile. Values are not filled in here but on the first show, by FormActivate.
TFileHeader::TFileHeader(QWidget* parent, std::string DataFile) : QDialog(parent), dataFile_(std::move(DataFile)) {
  setObjectName("FileHeader");
  setWindowTitle("fileheader");
  // Three columns of values and the buttons beside them, so that the editor
  // opens whole on a laptop screen: the line and its axes, the time and the
  // acquisition, the comment, the file and its data format.
  auto* outer = new QHBoxLayout(this);
  ControlPanel = new QGroupBox(this);
  ControlPanel->setObjectName("ControlPanel");
  outer->addWidget(ControlPanel, 1);
  auto* columns = new QHBoxLayout(ControlPanel);
  auto* g = new QGridLayout;
  columns->addLayout(g);
  // The next free row of the grid being filled. Both helpers below advance it by reference, so it
  // has to go back to 0 before each new grid.
  int row = 0;
  // Places a caption and its edit in one row and hands both pointers back through the reference
  // parameters. The row advances only with the second widget, so the two stay side by side.
  auto add = [&](QGridLayout* grid, QWidget* parent, QLabel*& label, const char* caption, QLineEdit*& edit,
                 const char* name) {
    label = new QLabel(caption, parent);
    edit = Edit(name, parent);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row++, 1);
  };
  // For captions that are never changed later: the label is not kept, it lives on as a child of
  // its parent widget.
  const auto labelled = [&](QGridLayout* grid, QWidget* parent, const char* caption, QWidget* control) {
    grid->addWidget(new QLabel(caption, parent), row, 0);
    grid->addWidget(control, row++, 1);
  };
  // Takes the labels nobody needs again. Each call overwrites the pointer, which loses nothing,
  // since the parent widget owns the label.
  QLabel* unused = nullptr;
  add(g, ControlPanel, XStart, "XStart:", XStartEdit, "XStartEdit");
  add(g, ControlPanel, XEnd, "XEnd:", XEndEdit, "XEndEdit");
  add(g, ControlPanel, YStart, "YStart:", YStartEdit, "YStartEdit");
  add(g, ControlPanel, YEnd, "YEnd:", YEndEdit, "YEndEdit");
  add(g, ControlPanel, ZStart, "ZStart:", ZStartEdit, "ZStartEdit");
  add(g, ControlPanel, ZEnd, "ZEnd:", ZEndEdit, "ZEndEdit");
  add(g, ControlPanel, unused, "line number:", NumberEdit, "NumberEdit");
  add(g, ControlPanel, unused, "trace increment:", TraceIncrementEdit, "TraceIncrementEdit");
  add(g, ControlPanel, unused, "number of traces:", TraceNumberEdit, "TraceNumberEdit");
  add(g, ControlPanel, unused, "line increment:", LineIncrementEdit, "LineIncrementEdit");
  FixTraceIncrement = Check("FixTraceIncrement", "FixTraceIncrement", ControlPanel);
  FixEndCoordinate = Check("FixEndCoordinate", "fix endcoordinate", ControlPanel);
  // Both check boxes share a row, so only the second advances it. The ten edits above fill rows 0
  // to 9, the check boxes row 10 and the three axis and dimension boxes rows 11 to 13.
  g->addWidget(FixTraceIncrement, row, 0);
  g->addWidget(FixEndCoordinate, row++, 1);
  // The third item must stay at index 2: ShowFileHeaderValues renames it there to suit the data
  // type.
  ProfDirBox = Box("ProfDirBox", {"X", "Y", "Z"}, ControlPanel);
  ProfConstBox = Box("ProfConstBox", {"X", "Y", "Z"}, ControlPanel);
  DistDimBox = Box("DistDimBox", {"MM", "CM", "METER", "INCH", "FOOT", "TRACENR."}, ControlPanel);
  labelled(g, ControlPanel, "profile direction:", ProfDirBox);
  labelled(g, ControlPanel, "constant axis:", ProfConstBox);
  labelled(g, ControlPanel, "distance dimension:", DistDimBox);
  // Row is now 14, below the last control. Stretching this empty row lets it take the spare
  // height, so the rows above stay packed at the top.
  g->setRowStretch(row, 1);

  auto* middle = new QVBoxLayout;
  columns->addLayout(middle);
  HeaderInput1 = new QGroupBox("time specification", ControlPanel);
  HeaderInput1->setObjectName("HeaderInput1");
  middle->addWidget(HeaderInput1);
  auto* t = new QGridLayout(HeaderInput1);
  row = 0;
  add(t, HeaderInput1, TimeIncrementLabel, "time increment", TimeIncrementEdit, "TimeIncrementEdit");
  add(t, HeaderInput1, unused, "number of samples:", SampleNumberEdit, "SampleNumberEdit");
  add(t, HeaderInput1, StartTimeLabel, "start time", StartTimeEdit, "StartTimeEdit");
  TimeDimBox = Box("TimeDimBox", {"ps", "ns", QString::fromUtf8("µs"), "ms", "distance-dim.", ""}, HeaderInput1);
  labelled(t, HeaderInput1, "time dimension:", TimeDimBox);
  auto* acquisition = new QGridLayout;
  middle->addLayout(acquisition);
  row = 0;
  add(acquisition, ControlPanel, unused, "source-receiver distance:", SRDistanceEdit, "SRDistanceEdit");
  add(acquisition, ControlPanel, ShotPositionLabel, "Shot(CMP)-position: ", ShotPositionEdit, "ShotPositionEdit");
  add(acquisition, ControlPanel, ShotOffsetLabel, "shot lateral offset: ", ShotOffsetEdit, "ShotOffsetEdit");
  add(acquisition, ControlPanel, unused, "nominal frequency:", NominalFrequencyEdit, "NominalFrequencyEdit");
  GetNominalFrequency = Button("GetNominalFrequency", "get", ControlPanel);
  // The helper has already moved on to row 4, so row - 1 is row 3, where the nominal frequency
  // stands, and the button lands beside that edit.
  acquisition->addWidget(GetNominalFrequency, row - 1, 2);
  add(acquisition, ControlPanel, unused, "filename factor:", FileNameFactorEdit, "FileNameFactorEdit");
  QStringList types;
  // Filled in the order of the type table, so an item's index is also its data type value. The box
  // is not editable, which keeps out texts that DataTypeFromText would turn into type 0.
  for (const char* type : kFileHeaderDataTypes) types << type;
  DataTypeBox = Box("DataTypeBox", types, ControlPanel, false);
  labelled(acquisition, ControlPanel, "data type:", DataTypeBox);
  middle->addStretch(1);
  FileNameEdit = Edit("FileNameEdit", ControlPanel);
  FileNameSpecBox = Box("FileNameSpecBox", {}, ControlPanel);
  // The group "filename specification" stays hidden and disabled.
  FileNameEdit->hide();
  // Hidden, but still part of the round trip: ShowFileHeaderValues fills both controls and Texts
  // reads them back, so the name and recipe of the profile are carried through.
  FileNameSpecBox->hide();
  FileNameEdit->setEnabled(false);
  FileNameSpecBox->setEnabled(false);

  auto* right = new QVBoxLayout;
  columns->addLayout(right);
  CommentMemo = new QPlainTextEdit(ControlPanel);
  CommentMemo->setObjectName("CommentMemo");
  CommentMemo->setMaximumHeight(CommentMemo->fontMetrics().lineSpacing() * 3 + 12);
  right->addWidget(CommentMemo);
  ScansPerSecondLabel = new QLabel(ControlPanel);
  MultiChannelNumberLabel = new QLabel(ControlPanel);
  AcquisitionDate = new QLabel(ControlPanel);
  ActFileNameLabel = new QLabel(ControlPanel);
  ActFileNameLabel->setObjectName("ActFileNameLabel");
  for (QLabel* l : {ScansPerSecondLabel, MultiChannelNumberLabel, AcquisitionDate, ActFileNameLabel})
    right->addWidget(l);
  auto* format = new QGroupBox("data format", ControlPanel);
  auto* fl = new QGridLayout(format);
  // The chosen text itself is handed on through TraceHeaderOptions when one of the save buttons
  // below is clicked, so these wordings are more than captions.
  OutputFormatBox = Box("OutputFormatBox",
                        {"new 16 bit integer", "new 32 bit floating point", "old 16 bit integer",
                         "old 32 bit floating point"},
                        format, false);
  ActDataFormat = new QLabel(format);
  SaveDataWithNewFormat = Button("SaveDataWithNewFormat", "save data", format);
  BatchSaveDataWithNewFormat = Button("BatchSaveDataWithNewFormat", "batch save data", format);
  fl->addWidget(OutputFormatBox, 0, 0, 1, 2);
  fl->addWidget(ActDataFormat, 1, 0, 1, 2);
  fl->addWidget(SaveDataWithNewFormat, 2, 0);
  fl->addWidget(BatchSaveDataWithNewFormat, 2, 1);
  right->addWidget(format);

  MarkerRelocate = new QGroupBox("MarkerRelocate", ControlPanel);
  MarkerRelocate->setObjectName("MarkerRelocate");
  auto* m = new QGridLayout(MarkerRelocate);
  MarkerRelocateEdit = Edit("MarkerRelocateEdit", MarkerRelocate);
  MarkerRelocateNumber = Edit("MarkerRelocateNumber", MarkerRelocate);
  CommentMarker = Check("CommentMarker", "comment marker", MarkerRelocate);
  MarkerRelocateButton = Button("MarkerRelocateButton", "relocate", MarkerRelocate);
  m->addWidget(new QLabel("position", MarkerRelocate), 0, 0);
  m->addWidget(MarkerRelocateEdit, 0, 1);
  m->addWidget(new QLabel("number", MarkerRelocate), 1, 0);
  m->addWidget(MarkerRelocateNumber, 1, 1);
  m->addWidget(CommentMarker, 2, 0);
  m->addWidget(MarkerRelocateButton, 2, 1);
  right->addWidget(MarkerRelocate);
  right->addStretch(1);

  auto* buttons = new QVBoxLayout;
  outer->addLayout(buttons);
  SaveButton = Button("SaveButton", "SAVE", this);
  CancelButton = Button("CancelButton", "CANCEL", this);
  ShowTraceHeader = Button("ShowTraceHeader", "ShowTraceHeader", this);
  UpdateFileHeaderFromTraceheader = Button("UpdateFileHeaderFromTraceheader", "update from traceheader", this);
  GainValues = Button("GainValues", "gain values", this);
  Options1SpeedButton = Button("Options1SpeedButton", "plot options", this);
  HelpButton = Button("HelpButton", "help", this);
  for (QPushButton* p : {SaveButton, CancelButton, ShowTraceHeader, UpdateFileHeaderFromTraceheader, GainValues,
                         Options1SpeedButton, HelpButton})
    buttons->addWidget(p);
  buttons->addStretch(1);

  // currentTextChanged also fires when the program sets the box. Without the filling_ test,
  // ShowFileHeaderValues would start a conversion from half-filled controls and call itself again.
  connect(DataTypeBox, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) DataTypeBoxChange();
  });
  for (QLineEdit* e : {XStartEdit, XEndEdit, YStartEdit, YEndEdit, ZStartEdit, ZEndEdit, TraceIncrementEdit})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { LeaveEdit(e); });
  // Clicked comes only from the user, not from setChecked. ShowFileHeaderValues sets the same
  // enabled state for the first display.
  connect(FixTraceIncrement, &QCheckBox::clicked, this,
          [this] { FixEndCoordinate->setEnabled(FixTraceIncrement->isChecked()); });
  // The flag records that the unit was touched, not that it differs: going from ns to ps and back
  // still leaves it set. Only FormActivate clears it, and SaveFileHeaderClick passes it on.
  connect(TimeDimBox, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) timeUnitChanged_ = true;
  });
  connect(DistDimBox, &QComboBox::currentTextChanged, this, [this] {
    if (filling_) return;
    distanceUnitChanged_ = true;
    // For data type 4 a new distance dimension counts as a change of the time unit too, so saving
    // gets both flags. The type is read from the profile, which DataTypeBoxChange keeps in step
    // with the box.
    if (Profile.ProfileDataType == 4) timeUnitChanged_ = true;
  });
  connect(CommentMemo, &QPlainTextEdit::textChanged, this, [this] {
    const QStringList lines = CommentMemo->toPlainText().split('\n');
    // The header texts hold at most two comment lines, so anything beyond is cut as it is typed or
    // pasted: "a\nb\nc" becomes "a\nb".
    if (lines.size() > 2) {
      // setPlainText would emit textChanged again and run this handler from within itself.
      const QSignalBlocker block(CommentMemo);
      CommentMemo->setPlainText(lines[0] + "\n" + lines[1]);
    }
  });
  connect(GainValues, &QPushButton::clicked, this, [] { CurrentHeaderEditorServices().ShowGainValues(); });
  connect(Options1SpeedButton, &QPushButton::clicked, this, [this] {
    // The typed values are taken only when the menu can open. If it is already visible,
    // OpenPlotOptionsFromHeaderWindow merely tells the user so and the profile stays untouched.
    if (PlotOptions && !PlotOptions->isVisible()) ConvertTextToInput();
    OpenPlotOptionsFromHeaderWindow(PlotOptionsCaller::FileHeaderEditor);
  });
  connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(kFileHeaderHelp); });
  SetHelpContext(this, kFileHeaderHelp);
  connect(ShowTraceHeader, &QPushButton::clicked, this, [this] { ShowTraceHeaderClick(); });
  connect(MarkerRelocateButton, &QPushButton::clicked, this, [this] { MarkerRelocateClick(); });
  connect(GetNominalFrequency, &QPushButton::clicked, this, [this] { GetNominalFrequencyClick(); });
  connect(UpdateFileHeaderFromTraceheader, &QPushButton::clicked, this,
          [this] { UpdateFileHeaderFromTraceheaderClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveFileHeaderClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(SaveDataWithNewFormat, &QPushButton::clicked, this, [this] {
    // The choice has to be stored before the call, which is given no format of its own. The
    // leading :: picks the free function; without it the name would mean the button member of this
    // class.
    TraceHeaderOptions.OutputFormatBox = OutputFormatBox->currentText().toStdString();
    ::SaveDataWithNewFormat(EditedDataFile(), edit_.Write());
    // The file now holds these values.
    edit_.Begin(Files.InputHeaderFileName);
    // Begin comes first, so that later edits are compared with the file as just written, and the
    // display then follows the profile.
    ShowFileHeaderValues();
  });
  connect(BatchSaveDataWithNewFormat, &QPushButton::clicked, this, [this] {
    // As with the single save, the format travels through TraceHeaderOptions and :: selects the
    // function rather than the button. The typed values in edit_ are not passed here.
    TraceHeaderOptions.OutputFormatBox = OutputFormatBox->currentText().toStdString();
    ::BatchSaveDataWithNewFormat(EditedDataFile());
    // The editor's file may be among those converted.
    edit_.Begin(Files.InputHeaderFileName);
    ShowFileHeaderValues();
  });
  // A program-wide hook holding a pointer to this editor, so it serves one editor at a time. The
  // closing_ test matters on CANCEL: the header has been read again by then, and taking the texts
  // once more would put the discarded values back into the profile.
  TraceHeaderFormClosed = [this] {
    if (isVisible() && !closing_) ConvertTextToInput();
  };
  // The opener has just read the header: a save writes back what changed since.
  edit_.Begin(Files.InputHeaderFileName);
  FitWindowToScreen(this);
}

// The hook captured this, so it must be emptied before the editor goes; a later call would
// otherwise use a destroyed object.
TFileHeader::~TFileHeader() { TraceHeaderFormClosed = nullptr; }

// With no file given, the name is looked up on every call, so the editor follows a change of the
// current data file. The result is a reference, not a copy.
const std::string& TFileHeader::EditedDataFile() const {
  return dataFile_.empty() ? Files.DataFileNames[1] : dataFile_;
}

void TFileHeader::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The window system shows it again after a restore from minimised: what
  // the user typed stays.
  if (!e->spontaneous()) FormActivate();
}

// Starts an editing session: both unit flags are cleared, and closing_ is released so that a
// window shown again after SAVE or CANCEL reacts to its edits. FileHeaderSaved is reset because
// SaveFileHeaderClick uses it to decide whether to refill the controls.
void TFileHeader::FormActivate() {
  HeaderWindows.FileHeaderSaved = false;
  timeUnitChanged_ = distanceUnitChanged_ = false;
  closing_ = false;
  const QString name = Q(ShownName(Files.InputHeaderFileName));
  // Measured against the whole dialog's width in the label's own font, at the time of showing.
  const bool wide = QFontMetrics(ActFileNameLabel->font()).horizontalAdvance(name) > width();
  ActFileNameLabel->setText(wide ? Q(ShortenedHeaderName(Files.InputHeaderFileName)) : name);
  ShowFileHeaderValues();
}

// Only collects; nothing is checked or converted here. A new control must be added both here and
// in ShowFileHeaderValues, or its value is lost on one half of the round trip.
FileHeaderTexts TFileHeader::Texts() const {
  FileHeaderTexts t;
  t.XStart = Text(XStartEdit);
  t.XEnd = Text(XEndEdit);
  t.YStart = Text(YStartEdit);
  t.YEnd = Text(YEndEdit);
  t.ZStart = Text(ZStartEdit);
  t.ZEnd = Text(ZEndEdit);
  t.Number = Text(NumberEdit);
  t.TraceIncrement = Text(TraceIncrementEdit);
  t.TraceNumber = Text(TraceNumberEdit);
  t.LineIncrement = Text(LineIncrementEdit);
  t.TimeIncrement = Text(TimeIncrementEdit);
  t.SampleNumber = Text(SampleNumberEdit);
  t.StartTime = Text(StartTimeEdit);
  t.SRDistance = Text(SRDistanceEdit);
  t.ShotPosition = Text(ShotPositionEdit);
  t.ShotOffset = Text(ShotOffsetEdit);
  t.NominalFrequency = Text(NominalFrequencyEdit);
  t.FileNameFactor = Text(FileNameFactorEdit);
  t.ProfDir = ProfDirBox->currentText().toStdString();
  t.ProfConst = ProfConstBox->currentText().toStdString();
  t.DistDim = DistDimBox->currentText().toStdString();
  t.TimeDim = TimeDimBox->currentText().toStdString();
  t.FileName = Text(FileNameEdit);
  t.FileNameRecipe = FileNameSpecBox->currentText().toStdString();
  t.Comment = CommentMemo->toPlainText().toStdString();
  t.DataType = DataTypeBox->currentText().toStdString();
  return t;
}

// Turns a ConversionError into a message and false. Values converted before the bad one have
// already reached the profile. On false a caller must not refill the controls, as that would wipe
// out the text the user has to correct. Passing edit_ lets the later save know which values were
// typed.
bool TFileHeader::ConvertTextToInput() {
  try {
    ::ConvertTextToInput(Texts(), &edit_);
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return false;
  }
  return true;
}

// Shows the profile, not the controls: any text not yet converted is overwritten, so handlers
// reacting to typing call ConvertTextToInput first. filling_ is set throughout, so that the
// changes made here do not count as the user's.
void TFileHeader::ShowFileHeaderValues() {
  filling_ = true;
  // Must come before the texts are fetched below, because the layout sets the axes for data types
  // that fix them, and those axes belong in the texts.
  const FileHeaderLayout L = LayoutFileHeader();
  XStart->setText(Q(L.XStart));
  XEnd->setText(Q(L.XEnd));
  YStart->setText(Q(L.YStart));
  YEnd->setText(Q(L.YEnd));
  ZStart->setText(Q(L.ZStart));
  ZEnd->setText(Q(L.ZEnd));
  TimeIncrementLabel->setText(Q(L.TimeIncrementLabel));
  StartTimeLabel->setText(Q(L.StartTimeLabel));
  HeaderInput1->setTitle(Q(L.HeaderInput1));
  ShotPositionLabel->setText(Q(L.ShotPositionLabel));
  ShotOffsetLabel->setText(Q(L.ShotOffsetLabel));
  XStartEdit->setToolTip(Q(L.XStartHint));
  YStartEdit->setToolTip(Q(L.YStartHint));
  YEndEdit->setToolTip(Q(L.YEndHint));
  ShotPositionEdit->setToolTip(Q(L.ShotPositionHint));
  ShotOffsetEdit->setToolTip(Q(L.ShotOffsetHint));
  // The order matches the Coordinates array of the layout. Index 4, for example, shows or hides
  // the ZStart label together with its edit.
  const std::pair<QLabel*, QLineEdit*> coords[6] = {{XStart, XStartEdit}, {XEnd, XEndEdit}, {YStart, YStartEdit},
                                                    {YEnd, YEndEdit},     {ZStart, ZStartEdit}, {ZEnd, ZEndEdit}};
  for (size_t i = 0; i < 6; ++i) {
    coords[i].first->setVisible(L.Coordinates[i]);
    coords[i].second->setVisible(L.Coordinates[i]);
  }
  // A hidden box is still filled below and still read by Texts, so the axes of a type that fixes
  // them come back unchanged.
  ProfDirBox->setVisible(L.AxisBoxes);
  ProfConstBox->setVisible(L.AxisBoxes);
  TimeDimBox->setVisible(L.TimeUnit);
  SRDistanceEdit->setEnabled(L.SRDistanceEnabled);
  // Done before the direction is set below, so that the renamed item is already in the list when
  // its text is selected.
  ProfDirBox->setItemText(2, Q(L.ThirdDirectionItem));

  FileHeaderTexts t;
  FileHeaderValuesToTexts(t);
  // setText also clears an edit's modified mark, so LeaveEdit will not mistake a value filled in
  // here for one the user typed.
  XStartEdit->setText(Q(t.XStart));
  XEndEdit->setText(Q(t.XEnd));
  YStartEdit->setText(Q(t.YStart));
  YEndEdit->setText(Q(t.YEnd));
  ZStartEdit->setText(Q(t.ZStart));
  ZEndEdit->setText(Q(t.ZEnd));
  NumberEdit->setText(Q(t.Number));
  TraceIncrementEdit->setText(Q(t.TraceIncrement));
  TraceNumberEdit->setText(Q(t.TraceNumber));
  LineIncrementEdit->setText(Q(t.LineIncrement));
  TimeIncrementEdit->setText(Q(t.TimeIncrement));
  SampleNumberEdit->setText(Q(t.SampleNumber));
  StartTimeEdit->setText(Q(t.StartTime));
  SRDistanceEdit->setText(Q(t.SRDistance));
  ShotPositionEdit->setText(Q(t.ShotPosition));
  ShotOffsetEdit->setText(Q(t.ShotOffset));
  NominalFrequencyEdit->setText(Q(t.NominalFrequency));
  FileNameFactorEdit->setText(Q(t.FileNameFactor));
  ProfDirBox->setCurrentText(Q(t.ProfDir));
  ProfConstBox->setCurrentText(Q(t.ProfConst));
  DistDimBox->setCurrentText(Q(t.DistDim));
  TimeDimBox->setCurrentText(Q(t.TimeDim));
  FileNameEdit->setText(Q(t.FileName));
  FileNameSpecBox->setCurrentText(Q(t.FileNameRecipe));
  CommentMemo->setPlainText(Q(t.Comment));
  DataTypeBox->setCurrentText(Q(t.DataType));
  FixEndCoordinate->setEnabled(FixTraceIncrement->isChecked());
  OutputFormatBox->setCurrentText(Q(DataFormatText(Profile.DataFormatCode)));
  UpdateFileHeaderFromTraceheader->setEnabled(L.UpdateFromTraceHeader);
  ScansPerSecondLabel->setText("scans/s: " + Q(FormatFixed(Profile.ScansPerSecond, 0, 5)));
  MultiChannelNumberLabel->setText("channel number: " + Q(FormatFixed(Profile.MultiChannelNumber, 0, 2)));
  AcquisitionDate->setText("acquisition date: " + Q(Profile.DateOfAcquisition));
  // Reads the box that was set a few lines up, so the order matters. The label keeps naming the
  // present format while the user picks another in the box.
  ActDataFormat->setText("actual dataformat: " + OutputFormatBox->currentText());
  filling_ = false;
}

// The conversion carries the new type into the profile, and only then can the layout be made for
// it. If another text does not convert, the old layout and all typed texts stay.
void TFileHeader::DataTypeBoxChange() {
  if (ConvertTextToInput()) ShowFileHeaderValues();
}

// Serves all six coordinate edits. With the trace increment fixed, the coordinates are made to fit
// it; otherwise the increment is worked out from the coordinates. Either way values other than the
// typed one may change, hence the full refill.
bool TFileHeader::XStartEditExit() {
  if (!ConvertTextToInput()) return false;
  if (FixTraceIncrement->isChecked())
    AdjustProfileCoordinates(FixEndCoordinate->isChecked());
  else
    TraceIncrementFromCoordinates();
  ShowFileHeaderValues();
  return true;
}

// Here the increment is what the user gave, so the coordinates always adapt to it, whether or not
// FixTraceIncrement is ticked.
bool TFileHeader::TraceIncrementEditExit() {
  if (!ConvertTextToInput()) return false;
  AdjustProfileCoordinates(FixEndCoordinate->isChecked());
  ShowFileHeaderValues();
  return true;
}

// True means the caller may go on: nothing needed doing, or the value was taken. False means a
// text did not convert, and SaveFileHeaderClick then stops. Edits outside the seven return true at
// once; a typed line number, for instance, waits for the next conversion.
bool TFileHeader::LeaveEdit(QLineEdit* Edit) {
  // Qt tells a focus loss as a finished edit too: a text nobody changed is
  // no edit, and after SAVE or CANCEL the header is no longer the editor's.
  const bool coordinate = Edit == XStartEdit || Edit == XEndEdit || Edit == YStartEdit || Edit == YEndEdit ||
                          Edit == ZStartEdit || Edit == ZEndEdit;
  if ((!coordinate && Edit != TraceIncrementEdit) || filling_ || closing_ || !Edit->isModified()) return true;
  // Cleared before the conversion, because an error message takes the focus and can finish the
  // same edit a second time; that second call then returns without a second message.
  Edit->setModified(false);
  return coordinate ? XStartEditExit() : TraceIncrementEditExit();
}

void TFileHeader::ShowTraceHeaderClick() {
  // The trace header form works beside the same profile, so the typed values are taken first, and
  // a text that does not convert keeps the form from opening.
  if (!ConvertTextToInput()) return;
  TTraceHeaderForm& form = TraceHeaderForm(parentWidget());
  form.FormShow(TraceHeaderOpener::FileHeaderEditor);
  JoinModalFamily(&form);
  form.show();
}

void TFileHeader::MarkerRelocateClick() {
  try {
    // Refilled only when the start really moved. Both texts are converted inside the call, outside
    // the member ConvertTextToInput, so its errors need catching here.
    if (RelocateByMarker(EditedDataFile(), Text(MarkerRelocateEdit), Text(MarkerRelocateNumber),
                         CommentMarker->isChecked()))
      ShowFileHeaderValues();
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
  }
}

void TFileHeader::GetNominalFrequencyClick() {
  float maxAbs = 0, meanAbs = 0;
  int32_t period = 0;
  EstimateZeroCrossingFrequency(EditedDataFile(), Profile.NominalFrequency, maxAbs, meanAbs, period);
  // Only this one edit is refreshed. A full ShowFileHeaderValues would overwrite other texts that
  // were typed but not yet converted.
  NominalFrequencyEdit->setText(Q(FormatGeneral(Profile.NominalFrequency, 7)));
}

void TFileHeader::UpdateFileHeaderFromTraceheaderClick() {
  if (!AskYesNo("you want to update your fileheader coordinates using the traceheader coordinates")) return;
  bool error = false;
  // edit_ supplies the file as read and the values typed so far. On an error the handler leaves
  // before Begin, so both are kept for a later save.
  SetFileHeaderFromTraceHeaders(EditedDataFile(), error, edit_.Write());
  if (error) return;
  // The file now holds these values.
  edit_.Begin(Files.InputHeaderFileName);
  ShowFileHeaderValues();
}

void TFileHeader::SaveFileHeaderClick() {
  // Clicked without taking the focus (a shortcut, an accessibility tool),
  // SAVE leaves the edit holding it as a mouse click does: a coordinate
  // typed there is taken and derived from first.
  if (auto* focused = qobject_cast<QLineEdit*>(focusWidget()); focused && !LeaveEdit(focused)) return;
  FileHeaderSaveFlags flags;
  flags.TimeUnitChanged = timeUnitChanged_;
  flags.DistanceUnitChanged = distanceUnitChanged_;
  // The texts are collected after LeaveEdit, so they include the values derived from the last
  // coordinate.
  if (!SaveFileHeader(Texts(), EditedDataFile(), flags, edit_)) {
    // "No" read the header file again, a refusal kept the values typed: show them.
    if (!HeaderWindows.FileHeaderSaved) ShowFileHeaderValues();
    return;
  }
  // Set before anything closes: closing windows moves the focus, and an edit finished by that
  // would otherwise change a profile that has already been saved.
  closing_ = true;
  // The existence test comes first, so that TraceHeaderForm is asked only for a form that is
  // already there.
  if (TraceHeaderFormExists() && TraceHeaderForm().isVisible()) TraceHeaderForm().close();
  accept();
}

// The handlers write into the profile while the user is still editing, so closing the window alone
// would undo nothing. Reading the header again restores the values of the file.
void TFileHeader::CancelClick() {
  closing_ = true;
  ReadParameterFile(1, 3, 3);
  if (TraceHeaderFormExists() && TraceHeaderForm().isVisible()) TraceHeaderForm().close();
  // The base class must be named: a plain reject() would reach the override below, which calls
  // CancelClick again without end.
  QDialog::reject();
}

// QDialog also comes here when the window is closed by its title bar, so that way out restores the
// profile too.
void TFileHeader::reject() {
  // Escape acts as CANCEL.
  CancelClick();
}

// True only when the menu was opened for Caller. It is a single shared window, so one already
// visible is left to whoever opened it, and without a menu object nothing happens.
bool OpenPlotOptionsFromHeaderWindow(PlotOptionsCaller Caller) {
  if (!PlotOptions) return false;
  if (PlotOptions->isVisible()) {
    ShowInformation("plot options menu already open - please close it");
    return false;
  }
  JoinModalFamily(PlotOptions);
  PlotOptions->OpenFor(Caller);
  return true;
}
