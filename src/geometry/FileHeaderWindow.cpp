#include "geometry/FileHeaderWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/HeaderRecord.h"
#include "core/HelpTopics.h"
#include "core/ProfileCoordinates.h"
#include "core/TextRoutines.h"
#include "core/WholeProfile.h"
#include "display/PlotOptionsDialog.h"
#include "display/PlotOptionsService.h"
#include "geometry/DataFormatConversion.h"
#include "geometry/FileHeaderCoordinates.h"
#include "geometry/HeaderEditorServices.h"
#include "geometry/HeaderWindowControls.h"
#include "geometry/TraceHeaderWindow.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

using namespace header_windows;

constexpr int kFileHeaderHelp = 5000;

QComboBox* Box(const char* Name, const QStringList& Items, QWidget* Parent, bool Editable = true) {
  auto* b = new QComboBox(Parent);
  b->setObjectName(Name);
  b->setEditable(Editable);
  b->addItems(Items);
  return b;
}
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TFileHeader::TFileHeader(QWidget* parent) : QDialog(parent) {
  setObjectName("FileHeader");
  setWindowTitle("fileheader");
  auto* outer = new QGridLayout(this);
  ControlPanel = new QGroupBox(this);
  ControlPanel->setObjectName("ControlPanel");
  outer->addWidget(ControlPanel, 0, 0);
  auto* g = new QGridLayout(ControlPanel);
  int row = 0;
  auto add = [&](QLabel*& label, const char* caption, QLineEdit*& edit, const char* name) {
    label = new QLabel(caption, ControlPanel);
    edit = Edit(name, ControlPanel);
    g->addWidget(label, row, 0);
    g->addWidget(edit, row++, 1);
  };
  QLabel* unused = nullptr;
  add(XStart, "XStart:", XStartEdit, "XStartEdit");
  add(XEnd, "XEnd:", XEndEdit, "XEndEdit");
  add(YStart, "YStart:", YStartEdit, "YStartEdit");
  add(YEnd, "YEnd:", YEndEdit, "YEndEdit");
  add(ZStart, "ZStart:", ZStartEdit, "ZStartEdit");
  add(ZEnd, "ZEnd:", ZEndEdit, "ZEndEdit");
  add(unused, "line number:", NumberEdit, "NumberEdit");
  add(unused, "trace increment:", TraceIncrementEdit, "TraceIncrementEdit");
  add(unused, "number of traces:", TraceNumberEdit, "TraceNumberEdit");
  add(unused, "line increment:", LineIncrementEdit, "LineIncrementEdit");
  HeaderInput1 = new QGroupBox("time specification", ControlPanel);
  HeaderInput1->setObjectName("HeaderInput1");
  g->addWidget(HeaderInput1, row++, 0, 1, 2);
  add(TimeIncrementLabel, "time increment", TimeIncrementEdit, "TimeIncrementEdit");
  add(unused, "number of samples:", SampleNumberEdit, "SampleNumberEdit");
  add(StartTimeLabel, "start time", StartTimeEdit, "StartTimeEdit");
  add(unused, "source-receiver distance:", SRDistanceEdit, "SRDistanceEdit");
  add(ShotPositionLabel, "Shot(CMP)-position: ", ShotPositionEdit, "ShotPositionEdit");
  add(ShotOffsetLabel, "shot lateral offset: ", ShotOffsetEdit, "ShotOffsetEdit");
  add(unused, "nominal frequency:", NominalFrequencyEdit, "NominalFrequencyEdit");
  add(unused, "filename factor:", FileNameFactorEdit, "FileNameFactorEdit");
  FileNameEdit = Edit("FileNameEdit", ControlPanel);
  FileNameSpecBox = Box("FileNameSpecBox", {}, ControlPanel);
  // The group "filename specification" stays hidden and disabled.
  FileNameEdit->hide();
  FileNameSpecBox->hide();
  FileNameEdit->setEnabled(false);
  FileNameSpecBox->setEnabled(false);

  ProfDirBox = Box("ProfDirBox", {"X", "Y", "Z"}, ControlPanel);
  ProfConstBox = Box("ProfConstBox", {"X", "Y", "Z"}, ControlPanel);
  DistDimBox = Box("DistDimBox", {"MM", "CM", "METER", "INCH", "FOOT", "TRACENR."}, ControlPanel);
  TimeDimBox = Box("TimeDimBox", {"ps", "ns", QString::fromUtf8("µs"), "ms", "distance-dim.", ""}, ControlPanel);
  QStringList types;
  for (const char* t : kFileHeaderDataTypes) types << t;
  DataTypeBox = Box("DataTypeBox", types, ControlPanel, false);
  OutputFormatBox = Box("OutputFormatBox",
                        {"new 16 bit integer", "new 32 bit floating point", "old 16 bit integer",
                         "old 32 bit floating point"},
                        ControlPanel, false);
  for (QComboBox* b : {ProfDirBox, ProfConstBox, DistDimBox, TimeDimBox, DataTypeBox, OutputFormatBox})
    g->addWidget(b, row++, 1);
  CommentMemo = new QPlainTextEdit(ControlPanel);
  CommentMemo->setObjectName("CommentMemo");
  g->addWidget(CommentMemo, row++, 0, 1, 2);
  ScansPerSecondLabel = new QLabel(ControlPanel);
  MultiChannelNumberLabel = new QLabel(ControlPanel);
  AcquisitionDate = new QLabel(ControlPanel);
  ActFileNameLabel = new QLabel(ControlPanel);
  ActFileNameLabel->setObjectName("ActFileNameLabel");
  ActDataFormat = new QLabel(ControlPanel);
  for (QLabel* l : {ScansPerSecondLabel, MultiChannelNumberLabel, AcquisitionDate, ActFileNameLabel, ActDataFormat})
    g->addWidget(l, row++, 0, 1, 2);
  FixTraceIncrement = Check("FixTraceIncrement", "FixTraceIncrement", ControlPanel);
  FixEndCoordinate = Check("FixEndCoordinate", "fix endcoordinate", ControlPanel);
  g->addWidget(FixTraceIncrement, row, 0);
  g->addWidget(FixEndCoordinate, row++, 1);

  MarkerRelocate = new QGroupBox("MarkerRelocate", this);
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
  outer->addWidget(MarkerRelocate, 1, 0);

  auto* buttons = new QGridLayout;
  outer->addLayout(buttons, 0, 1, 2, 1);
  SaveButton = Button("SaveButton", "SAVE", this);
  CancelButton = Button("CancelButton", "CANCEL", this);
  ShowTraceHeader = Button("ShowTraceHeader", "ShowTraceHeader", this);
  GetNominalFrequency = Button("GetNominalFrequency", "get", this);
  UpdateFileHeaderFromTraceheader = Button("UpdateFileHeaderFromTraceheader", "update from traceheader", this);
  GainValues = Button("GainValues", "gain values", this);
  Options1SpeedButton = Button("Options1SpeedButton", "plot options", this);
  HelpButton = Button("HelpButton", "help", this);
  SaveDataWithNewFormat = Button("SaveDataWithNewFormat", "save data", this);
  BatchSaveDataWithNewFormat = Button("BatchSaveDataWithNewFormat", "batch save data", this);
  int b = 0;
  for (QPushButton* p : {SaveButton, CancelButton, ShowTraceHeader, GetNominalFrequency,
                         UpdateFileHeaderFromTraceheader, GainValues, Options1SpeedButton, HelpButton,
                         SaveDataWithNewFormat, BatchSaveDataWithNewFormat})
    buttons->addWidget(p, b++, 0);

  connect(DataTypeBox, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) DataTypeBoxChange();
  });
  for (QLineEdit* e : {XStartEdit, XEndEdit, YStartEdit, YEndEdit, ZStartEdit, ZEndEdit})
    connect(e, &QLineEdit::editingFinished, this, [this] {
      if (!filling_) XStartEditExit();
    });
  connect(TraceIncrementEdit, &QLineEdit::editingFinished, this, [this] {
    if (!filling_) TraceIncrementEditExit();
  });
  connect(FixTraceIncrement, &QCheckBox::clicked, this,
          [this] { FixEndCoordinate->setEnabled(FixTraceIncrement->isChecked()); });
  connect(TimeDimBox, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) timeUnitChanged_ = true;
  });
  connect(DistDimBox, &QComboBox::currentTextChanged, this, [this] {
    if (filling_) return;
    distanceUnitChanged_ = true;
    if (Profile.ProfileDataType == 4) timeUnitChanged_ = true;
  });
  connect(CommentMemo, &QPlainTextEdit::textChanged, this, [this] {
    const QStringList lines = CommentMemo->toPlainText().split('\n');
    if (lines.size() > 2) {
      const QSignalBlocker block(CommentMemo);
      CommentMemo->setPlainText(lines[0] + "\n" + lines[1]);
    }
  });
  connect(GainValues, &QPushButton::clicked, this, [] { CurrentHeaderEditorServices().ShowGainValues(); });
  connect(Options1SpeedButton, &QPushButton::clicked, this, [this] {
    if (PlotOptions && !PlotOptions->isVisible()) ConvertTextToInput();
    OpenPlotOptionsFromHeaderWindow(PlotOptionsCaller::FileHeaderEditor);
  });
  connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(kFileHeaderHelp); });
  connect(ShowTraceHeader, &QPushButton::clicked, this, [this] { ShowTraceHeaderClick(); });
  connect(MarkerRelocateButton, &QPushButton::clicked, this, [this] { MarkerRelocateClick(); });
  connect(GetNominalFrequency, &QPushButton::clicked, this, [this] { GetNominalFrequencyClick(); });
  connect(UpdateFileHeaderFromTraceheader, &QPushButton::clicked, this,
          [this] { UpdateFileHeaderFromTraceheaderClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveFileHeaderClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(SaveDataWithNewFormat, &QPushButton::clicked, this, [this] {
    TraceHeaderOptions.OutputFormatBox = OutputFormatBox->currentText().toStdString();
    ::SaveDataWithNewFormat();
    ShowFileHeaderValues();
  });
  connect(BatchSaveDataWithNewFormat, &QPushButton::clicked, this, [this] {
    TraceHeaderOptions.OutputFormatBox = OutputFormatBox->currentText().toStdString();
    ::BatchSaveDataWithNewFormat();
    ShowFileHeaderValues();
  });
  TraceHeaderFormClosed = [this] {
    if (isVisible()) ConvertTextToInput();
  };
  FitWindowToScreen(this);
}

TFileHeader::~TFileHeader() { TraceHeaderFormClosed = nullptr; }

void TFileHeader::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormActivate();
}

void TFileHeader::FormActivate() {
  HeaderWindows.FileHeaderSaved = false;
  timeUnitChanged_ = distanceUnitChanged_ = false;
  closedBySaveOrCancel_ = false;
  const QString name = Q(ShownName(Files.InputHeaderFileName));
  const bool wide = QFontMetrics(ActFileNameLabel->font()).horizontalAdvance(name) > width();
  ActFileNameLabel->setText(wide ? Q(ShortenedHeaderName(Files.InputHeaderFileName)) : name);
  ShowFileHeaderValues();
}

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

bool TFileHeader::ConvertTextToInput() {
  try {
    ::ConvertTextToInput(Texts());
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return false;
  }
  return true;
}

void TFileHeader::ShowFileHeaderValues() {
  filling_ = true;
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
  const std::pair<QLabel*, QLineEdit*> coords[6] = {{XStart, XStartEdit}, {XEnd, XEndEdit}, {YStart, YStartEdit},
                                                    {YEnd, YEndEdit},     {ZStart, ZStartEdit}, {ZEnd, ZEndEdit}};
  for (size_t i = 0; i < 6; ++i) {
    coords[i].first->setVisible(L.Coordinates[i]);
    coords[i].second->setVisible(L.Coordinates[i]);
  }
  ProfDirBox->setVisible(L.AxisBoxes);
  ProfConstBox->setVisible(L.AxisBoxes);
  TimeDimBox->setVisible(L.TimeUnit);
  SRDistanceEdit->setEnabled(L.SRDistanceEnabled);
  ProfDirBox->setItemText(2, Q(L.ThirdDirectionItem));

  FileHeaderTexts t;
  FileHeaderValuesToTexts(t);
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
  ActDataFormat->setText("actual dataformat: " + OutputFormatBox->currentText());
  filling_ = false;
}

void TFileHeader::DataTypeBoxChange() {
  if (ConvertTextToInput()) ShowFileHeaderValues();
}

void TFileHeader::XStartEditExit() {
  if (!ConvertTextToInput()) return;
  if (FixTraceIncrement->isChecked())
    AdjustProfileCoordinates(FixEndCoordinate->isChecked());
  else
    TraceIncrementFromCoordinates();
  ShowFileHeaderValues();
}

void TFileHeader::TraceIncrementEditExit() {
  if (!ConvertTextToInput()) return;
  AdjustProfileCoordinates(FixEndCoordinate->isChecked());
  ShowFileHeaderValues();
}

void TFileHeader::ShowTraceHeaderClick() {
  if (!ConvertTextToInput()) return;
  TTraceHeaderForm& form = TraceHeaderForm(parentWidget());
  form.FormShow(TraceHeaderOpener::FileHeaderEditor);
  form.show();
}

void TFileHeader::MarkerRelocateClick() {
  try {
    if (RelocateByMarker(Files.DataFileNames[1], Text(MarkerRelocateEdit), Text(MarkerRelocateNumber),
                         CommentMarker->isChecked()))
      ShowFileHeaderValues();
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
  }
}

void TFileHeader::GetNominalFrequencyClick() {
  float maxAbs = 0, meanAbs = 0;
  int32_t period = 0;
  EstimateZeroCrossingFrequency(Files.DataFileNames[1], Profile.NominalFrequency, maxAbs, meanAbs, period);
  NominalFrequencyEdit->setText(Q(FormatGeneral(Profile.NominalFrequency, 7)));
}

void TFileHeader::UpdateFileHeaderFromTraceheaderClick() {
  if (!AskYesNo("you want to update your fileheader coordinates using the traceheader coordinates")) return;
  bool error = false;
  SetFileHeaderFromTraceHeaders(Files.DataFileNames[1], error);
  if (!error) ShowFileHeaderValues();
}

void TFileHeader::SaveFileHeaderClick() {
  FileHeaderSaveFlags flags;
  flags.TimeUnitChanged = timeUnitChanged_;
  flags.DistanceUnitChanged = distanceUnitChanged_;
  if (!SaveFileHeader(Texts(), Files.DataFileNames[1], flags)) {
    // "No" read the header file again: show what it holds.
    if (!HeaderWindows.FileHeaderSaved) ShowFileHeaderValues();
    return;
  }
  closedBySaveOrCancel_ = true;
  if (TraceHeaderFormExists() && TraceHeaderForm().isVisible()) TraceHeaderForm().close();
  accept();
}

void TFileHeader::CancelClick() {
  ReadParameterFile(1, 3, 3);
  closedBySaveOrCancel_ = true;
  if (TraceHeaderFormExists() && TraceHeaderForm().isVisible()) TraceHeaderForm().close();
  QDialog::reject();
}

void TFileHeader::reject() {
  // Escape acts as CANCEL.
  CancelClick();
}

bool OpenPlotOptionsFromHeaderWindow(PlotOptionsCaller Caller) {
  if (!PlotOptions) return false;
  if (PlotOptions->isVisible()) {
    ShowInformation("plot options menu already open - please close it");
    return false;
  }
  PlotOptions->OpenFor(Caller);
  return true;
}
