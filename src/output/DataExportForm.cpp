/*
 * Shows the export settings in a modal dialog, takes the user's changes back and starts the
 * export. ExportSettings is the shared store: UpdateFormatControls and ShowDialogOptions copy it
 * into the controls, ReadDialogSettings and ReadDialogOptions copy the controls back. Start reads
 * both groups, calls RunDataExport with the dialog itself, whose list box serves as the log, and
 * then shows the options again. The chosen format decides which control groups are visible.
 * Leaving the dialog reloads the header of line slot 1.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "output/DataExportForm.h"
#include "core/HeaderRecord.h"
#include "core/HelpTopics.h"
#include "core/TextRoutines.h"
#include "output/ExportFormats.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"

namespace {

constexpr int kHelpContext = 1200;
// Limit for the stored format name; both places that set ExportFormat cut to it, so they have to
// agree.
constexpr size_t kFormatNameLength = 40;

// Q and S convert between the UTF-8 of std::string and QString.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Returns the widget it was given, so creating, naming and assigning fit into one expression.
template <class W>
W* Named(W* w, const char* name, const char* hint = nullptr) {
  w->setObjectName(name);
  if (hint) w->setToolTip(hint);
  return w;
}

// A number edit into a setting; an empty text or a lone "-" keeps it.
void TakeSingle(QLineEdit* edit, float& value) {
  const std::string text = S(edit->text());
  if (IsNotMinusText(text)) TextToSingle(text, value);
}
// The same rule for whole numbers: an empty text or a lone "-" leaves the setting as it was.
void TakeInteger(QLineEdit* edit, int32_t& value) {
  const std::string text = S(edit->text());
  if (IsNotMinusText(text)) TextToInteger(text, value);
}

}  // namespace

TDataExportForm::TDataExportForm(QWidget* parent) : QDialog(parent) {
  setObjectName("DataExportForm");
  setWindowTitle("data export");
  setModal(true);
  // The controls must exist before FormCreate fills them from the settings.
  BuildControls();
  FormCreate();
}

// Creates the control groups of all formats at once; UpdateFormatControls later hides those the
// chosen format does not use. The signals are connected at the end, so presetting a control here
// runs no handler.
void TDataExportForm::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  layout->addLayout(top);
  int row = 0;
  // Puts a label and its field side by side; row moves on only after the field has been placed.
  const auto labelled = [&](QLabel* label, QWidget* field) {
    top->addWidget(label, row, 0);
    top->addWidget(field, row++, 1);
  };

  OutputFormatLabel = Named(new QLabel("export format", this), "OutputFormatLabel");
  OutputFormatBox = Named(new QComboBox(this), "OutputFormatBox");
  // The user can type a name that is not in the list. The format tests compare the whole text, so
  // such a name shows none of the format groups.
  OutputFormatBox->setEditable(true);
  for (const ExportFormatInfo& f : ExportFormats()) OutputFormatBox->addItem(Q(f.Name));
  OutputFormatBox->setCurrentText("SEGY");
  labelled(OutputFormatLabel, OutputFormatBox);

  FilePathLabel = Named(new QLabel("filepath", this), "FilePathLabel");
  Filepath = Named(new QComboBox(this), "Filepath", "enter the path for loading the files to be processed");
  // The position in the list is what ReadDialogOptions stores: 0 for "rawdata", 1 for "procdata".
  Filepath->addItems({"rawdata", "procdata"});
  labelled(FilePathLabel, Filepath);
  FileFilterLabel = Named(new QLabel("filefilter", this), "FileFilterLabel");
  FileFilterEdit = Named(new QLineEdit(this), "FileFilterEdit", "enter a filter for the multi file choice");
  labelled(FileFilterLabel, FileFilterEdit);
  FileAdditionLabel = Named(new QLabel("addtion for output filename", this), "FileAdditionLabel");
  FileAdditionEdit =
      Named(new QLineEdit(this), "FileAdditionEdit", "enter an additional specification for the outputfilename");
  labelled(FileAdditionLabel, FileAdditionEdit);
  ScalingFactorLabel = Named(new QLabel("scaling factor for coordinates: ", this), "ScalingFactorLabel");
  ScalingFactorEdit = Named(new QLineEdit(this), "ScalingFactorEdit",
                            "enter a scaling factor for the distancies before export to SEGY");
  labelled(ScalingFactorLabel, ScalingFactorEdit);
  InputScalingLabel = Named(new QLabel("scaling:", this), "InputScalingLabel");
  InputScalingEdit = Named(new QLineEdit(this), "InputScalingEdit", "enter a scaling value for the data");
  labelled(InputScalingLabel, InputScalingEdit);
  GenerateExportReport = Named(new QCheckBox("generate ASCII report", this), "GenerateExportReport");
  // Shares its row with the next check box, which is the one that moves row on.
  top->addWidget(GenerateExportReport, row, 0);
  ManualOutputName = Named(new QCheckBox("manual outputfilename", this), "ManualOutputName");
  top->addWidget(ManualOutputName, row++, 1);

  // For this and the other radio groups the caption order is the stored option value, so new
  // choices belong at the end.
  AsciiColums = Named(new RadioGroup("", {"fileheader coordinates", "traceheader coordinates"}, this), "AsciiColums");
  layout->addWidget(AsciiColums);
  ASCIIGrdSorting = Named(new RadioGroup("", {"y-(time)-direction", "x-(distance)-direction"}, this), "ASCIIGrdSorting",
                          "enter the direction for the first sorting - th display orientation within surfer depends "
                          "on this settings");
  layout->addWidget(ASCIIGrdSorting);

  AsciiOutput = Named(new QGroupBox(this), "AsciiOutput");
  auto* ascii = new QGridLayout(AsciiOutput);
  DepthOutput = Named(new RadioGroup("", {"no", "depths", "altitudes"}, AsciiOutput), "DepthOutput");
  ascii->addWidget(DepthOutput, 0, 0, 1, 2);
  AltitudeReferenceLabel = Named(new QLabel("reference:", AsciiOutput), "AltitudeReferenceLabel");
  AltitudeReferenceEdit = Named(new QLineEdit("0", AsciiOutput), "AltitudeReferenceEdit",
                                "enter the reference level for the altitude axis");
  ascii->addWidget(AltitudeReferenceLabel, 1, 0);
  ascii->addWidget(AltitudeReferenceEdit, 1, 1);
  // Has no text yet; UpdateFormatControls writes the velocity into it.
  VelocityLabel = Named(new QLabel(AsciiOutput), "VelocityLabel");
  ascii->addWidget(VelocityLabel, 2, 0, 1, 2);
  layout->addWidget(AsciiOutput);

  AsciiGeosoft = Named(new QGroupBox("ASCII-Geosoft", this), "AsciiGeosoft");
  auto* geosoft = new QGridLayout(AsciiGeosoft);
  ThresholdLabel = Named(new QLabel("threshold:", AsciiGeosoft), "ThresholdLabel");
  ThresholdEdit =
      Named(new QLineEdit("0", AsciiGeosoft), "ThresholdEdit", "datavalues below this threshold are not written out");
  XScaleLabel = Named(new QLabel("x-scale:", AsciiGeosoft), "XScaleLabel");
  XScaleEdit = Named(new QLineEdit("1", AsciiGeosoft), "XScaleEdit", "a scaling factor for the values in x-direction");
  YScaleLabel = Named(new QLabel("y-scale:", AsciiGeosoft), "YScaleLabel");
  YScaleEdit = Named(new QLineEdit("1", AsciiGeosoft), "YScaleEdit");
  geosoft->addWidget(ThresholdLabel, 0, 0);
  geosoft->addWidget(ThresholdEdit, 0, 1);
  geosoft->addWidget(XScaleLabel, 1, 0);
  geosoft->addWidget(XScaleEdit, 1, 1);
  geosoft->addWidget(YScaleLabel, 2, 0);
  geosoft->addWidget(YScaleEdit, 2, 1);
  layout->addWidget(AsciiGeosoft);

  SegyGroupBox = Named(new QGroupBox("SEGY-Output", this), "SegyGroupBox");
  auto* segy = new QVBoxLayout(SegyGroupBox);
  SEGY_Ibm_format = Named(new QCheckBox("segy_ibm_format", SegyGroupBox), "SEGY_Ibm_format",
                          "if activated the IBM format will be used for 32 bit floating point data");
  TimeIncrementInPs = Named(new QCheckBox("ps timeincr.", SegyGroupBox), "TimeIncrementInPs",
                            "if activated the segy-timeincrement is assumend to be in picosec if the original "
                            "timeincrement is in ns");
  StorePickValues = Named(new QCheckBox("load and save pick values", SegyGroupBox), "StorePickValues",
                          "if activated the picks stored under the same filename will be saved within the SEGY "
                          "traceheader bytes 237-240 in microsec or ps");
  Segy_LoadOriginalHeader =
      Named(new QCheckBox("load header(s) from original SEGY-file", SegyGroupBox), "Segy_LoadOriginalHeader",
            "if activated the original SEGY-file will be queried from which the file- and "
            "traceheader will be taken over");
  for (QCheckBox* b : {SEGY_Ibm_format, TimeIncrementInPs, StorePickValues, Segy_LoadOriginalHeader})
    segy->addWidget(b);
  layout->addWidget(SegyGroupBox);

  BitmapInput = Named(new QGroupBox("BitmapOutput", this), "BitmapInput");
  auto* bitmap = new QGridLayout(BitmapInput);
  AutoSize = Named(new QCheckBox("AutoSize", BitmapInput), "AutoSize",
                   "if activated the x- and y-sizes of the bitmap are automatically determined from the nr. of scans "
                   "and samples");
  XSizeLabel = Named(new QLabel("XSize:", BitmapInput), "XSizeLabel");
  XSizeEdit = Named(new QLineEdit(BitmapInput), "XSizeEdit", "enter the x-size of the bitmap in pixels");
  YSizeLabel = Named(new QLabel("YSize:", BitmapInput), "YSizeLabel");
  YSizeEdit = Named(new QLineEdit(BitmapInput), "YSizeEdit", "enter the y-size of the bitmap in pixels");
  // Stays empty until UpdateSizeInCmLabel has a width to show.
  XSizeInCm = Named(new QLabel(BitmapInput), "XSizeInCm");
  ShowFileName = Named(new QCheckBox("show name", BitmapInput), "ShowFileName", "show the filename at the top ");
  ShowPicksBox = Named(new QCheckBox("ShowPicks", BitmapInput), "ShowPicksBox",
                       "if activated you may display picks stored within individual pickfiles");
  ScaleRelationship = Named(new QCheckBox("scale relationship", BitmapInput), "ScaleRelationship",
                            "if activated the size for the y-axis is determined form the entered scale value and the "
                            "x-axis size");
  // The order gives the bitmap format numbers 0 to 3, which the world file naming also relies on.
  BitmapFormatGroup =
      Named(new RadioGroup("bitmap format", {"bmp", "jpg", "tif", "pcx"}, BitmapInput), "BitmapFormatGroup");
  AutoInterpolation = Named(new QCheckBox("autointerpolation", BitmapInput), "AutoInterpolation",
                            "if activated an automatic interpolation is done for the pointmode display");
  TFWFile = Named(new QCheckBox("georeferenced tfw", BitmapInput), "TFWFile",
                  "if activated a tfw file is created in addition for georeference");
  bitmap->addWidget(AutoSize, 0, 0);
  bitmap->addWidget(ScaleRelationship, 0, 1);
  bitmap->addWidget(XSizeLabel, 1, 0);
  bitmap->addWidget(XSizeEdit, 1, 1);
  bitmap->addWidget(XSizeInCm, 1, 2);
  bitmap->addWidget(YSizeLabel, 2, 0);
  bitmap->addWidget(YSizeEdit, 2, 1);
  bitmap->addWidget(ShowFileName, 3, 0);
  bitmap->addWidget(ShowPicksBox, 3, 1);
  bitmap->addWidget(AutoInterpolation, 4, 0);
  bitmap->addWidget(TFWFile, 4, 1);
  bitmap->addWidget(BitmapFormatGroup, 5, 0, 1, 3);
  layout->addWidget(BitmapInput);

  ListBox1 = Named(new QListWidget(this), "ListBox1");
  // The stretch factor gives the log list the spare height when the dialog grows.
  layout->addWidget(ListBox1, 1);
  auto* buttons = new QHBoxLayout;
  StartButton = Named(new QPushButton("start", this), "StartButton");
  CloseButton = Named(new QPushButton("close", this), "CloseButton");
  buttons->addWidget(StartButton);
  buttons->addWidget(CloseButton);
  layout->addLayout(buttons);

  // The text signals also fire when code changes the text, while clicked fires for the user only.
  // So filling the edits runs their handlers, but setChecked on a box does not, and code that sets
  // one must bring dependent controls up to date itself.
  connect(OutputFormatBox, &QComboBox::currentTextChanged, this, [this] { OutputFormatBoxChange(); });
  connect(FileFilterEdit, &QLineEdit::textChanged, this, [this] { FileFilterEditChange(); });
  connect(FileAdditionEdit, &QLineEdit::textChanged, this, [this] { FileFilterEditChange(); });
  connect(AutoSize, &QCheckBox::clicked, this, [this] { AutoSizeClick(); });
  connect(ScaleRelationship, &QCheckBox::clicked, this, [this] { ScaleRelationshipClick(); });
  connect(XSizeEdit, &QLineEdit::textChanged, this, [this] { XSizeEditChange(); });
  connect(ManualOutputName, &QCheckBox::clicked, this, [this] { ManualOutputNameClick(); });
  connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
}

// Puts the scaling factors back to 1 and the threshold to 0 for a new dialog. The bitmap sizes,
// the input scaling and the export format are not reset and carry over from earlier use.
void TDataExportForm::FormCreate() {
  // Keeps XSizeEditChange from writing the size label while the edits are being filled.
  creating_ = true;
  ExportSettingsState& s = ExportSettings;
  s.ExportScalingFactor = 1;
  s.ExportXScale = 1;
  s.ExportYScale = 1;
  s.ExportThreshold = 0;
  // A new dialog shows its controls as designed.
  s.Options = ExportDialogOptions{};
  ShowDialogOptions();
  // ShowDialogOptions does not touch this box, so it is set separately.
  Filepath->setCurrentIndex(0);
  // With no stored format the "SEGY" set in BuildControls stays.
  if (!s.ExportFormat.empty()) OutputFormatBox->setCurrentText(Q(s.ExportFormat));
  // These two modes offer no choice of path, filter or manual output name.
  if (GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode)
    for (QWidget* w :
         std::initializer_list<QWidget*>{FileFilterLabel, FileFilterEdit, FilePathLabel, Filepath, ManualOutputName})
      w->hide();
  // Called directly because the line that restores the format sends no change signal when the
  // stored name is empty or equals the text already shown.
  UpdateFormatControls();
  creating_ = false;
}

void TDataExportForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  FormActivate();
}

void TDataExportForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    ShowHelpTopic(kHelpContext);
    return;
  }
  QDialog::keyPressEvent(event);
}

// Runs each time the program shows the dialog: the controls take up the current settings, and the
// log of an earlier run is emptied.
void TDataExportForm::FormActivate() {
  adjustSize();
  UpdateFormatControls();
  ListBox1->clear();
}

// Also runs for each character typed into the box. A half-typed name matches no format, so the
// groups disappear until the name is complete.
void TDataExportForm::OutputFormatBoxChange() {
  UpdateFormatControls();
  ExportSettings.ExportFormat = Utf8Left(S(OutputFormatBox->currentText()), kFormatNameLength);
}

// The filter goes into Files.DataFileMask as it is typed, whereas the number edits wait for the
// start button.
void TDataExportForm::FileFilterEditChange() { Files.DataFileMask = S(FileFilterEdit->text()); }

// AutoSize and the scale relationship together decide which size edits are open, so both clicks go
// through the same refresh.
void TDataExportForm::AutoSizeClick() { UpdateFormatControls(); }
void TDataExportForm::ScaleRelationshipClick() { UpdateFormatControls(); }

void TDataExportForm::XSizeEditChange() {
  if (!creating_) UpdateSizeInCmLabel();
}

// Turns the pixel width into centimetres at 96 pixels per inch: 960 / 96 * 2.54 = 25.4. An empty
// or unreadable text leaves the old label, while a lone "-" counts as 0, the start of a number
// still being typed.
void TDataExportForm::UpdateSizeInCmLabel() {
  const std::string text = S(XSizeEdit->text());
  if (text.empty()) return;
  double width = 0;
  if (text != "-" && !TryParseReal(text, width)) return;
  XSizeInCm->setText(Q("size in cm (96 dpi): " + FormatGeneral(width / 96 * 2.54, 4)));
}

// A name given by hand leaves no use for the addition to the automatic name, so its controls are
// greyed out.
void TDataExportForm::ManualOutputNameClick() {
  const bool manual = ManualOutputName->isChecked();
  FileAdditionLabel->setEnabled(!manual);
  FileAdditionEdit->setEnabled(!manual);
}

// accept() leads to done(), as does leaving with Escape, so the clean-up there covers both ways
// out.
void TDataExportForm::CloseButtonClick() { accept(); }

void TDataExportForm::done(int result) {
  // Exporting replaced the current-profile state; the 2D window's first line
  // becomes the current profile again.
  ReadHeaderOfLineSlot(1);
  QDialog::done(result);
}

void TDataExportForm::StartButtonClick() {
  try {
    // Both readers come before the run, so ExportSettings holds the dialog's values when it
    // begins. A ConversionError from any of the three calls ends in a message, with the dialog
    // still open; settings taken over before it stay changed.
    ReadDialogSettings();
    ReadDialogOptions();
    RunDataExport(*this);
  } catch (const ConversionError& e) {
    ShowErrorOk(e.what());
  }
  // The run may have switched "ps timeincr." on.
  ShowDialogOptions();
}

// Brings the controls in line with ExportSettings, the chosen format and the plot state. The
// number edits are rewritten from the stored values, so text that ReadDialogSettings has not yet
// taken over is replaced. It can be called repeatedly and does so on show, on a format change and
// on clicks of the two size boxes.
void TDataExportForm::UpdateFormatControls() {
  const ExportSettingsState& s = ExportSettings;
  ScalingFactorEdit->setText(Q(FormatGeneral(s.ExportScalingFactor, 7)));
  XScaleEdit->setText(Q(FormatGeneral(s.ExportXScale, 7)));
  YScaleEdit->setText(Q(FormatGeneral(s.ExportYScale, 7)));
  InputScalingEdit->setText(Q(FormatGeneral(s.ExportInputScaling, 7)));
  ThresholdEdit->setText(Q(FormatGeneral(s.ExportThreshold, 7)));
  // When this changes the text, XSizeEditChange follows and refreshes the size in centimetres.
  XSizeEdit->setText(Q(FormatInt(s.ExportBitmapWidth)));
  YSizeEdit->setText(Q(FormatInt(s.ExportBitmapHeight)));

  // The names are compared exactly, including case, and have to match those that ExportFormats
  // supplies.
  const std::string format = S(OutputFormatBox->currentText());
  const bool segy = format == "SEGY" || format == "SEGY-DOS";
  const bool geosoft = format == "ASCII-GEOSOFT_XYZ";
  const bool columns = format == "ASCII-3COLUMS" || format == "ASCII-4COLUMS";
  const bool grid = format == "ASCII-GRD";
  const bool scaling = format == "RADAN 16Bit" || format == "PULSEEKKO" || format == "MALA RD3";
  SegyGroupBox->setVisible(segy);
  AsciiGeosoft->setVisible(geosoft);
  AsciiColums->setVisible(geosoft || columns);
  ASCIIGrdSorting->setVisible(grid);
  AsciiOutput->setVisible(format == "ASCII-3D_DATA");
  InputScalingLabel->setVisible(scaling);
  InputScalingEdit->setVisible(scaling);
  BitmapInput->setVisible(format == "BITMAP");
  // For "ASCII-GRD" the edit keeps the state of the format before it: open when coming from
  // "SEGY", greyed out when coming from "BITMAP".
  if (!grid) ScalingFactorEdit->setEnabled(segy || geosoft);

  const bool autoEnabled = AutoSize->isEnabled(), autoOn = AutoSize->isChecked();
  // The relationship needs a depth axis or a vertical axis that is not time. The box is cleared
  // before it is read into relation below; otherwise the y edit would still be treated as a scale.
  if (!Plot.PlotShowDepthAxis && Profile.TimeAxisIsTime) ScaleRelationship->setChecked(false);
  ScaleRelationship->setEnabled(Plot.PlotShowDepthAxis || !Profile.TimeAxisIsTime);
  const bool relation = ScaleRelationship->isChecked();
  // With AutoSize off both sizes can be typed. With AutoSize on, x is closed and y opens only for
  // the scale relationship, where it holds the relation and not a size.
  YSizeLabel->setEnabled(autoEnabled && (!autoOn || relation));
  YSizeEdit->setEnabled(autoEnabled && (!autoOn || relation));
  XSizeLabel->setEnabled(autoEnabled && !autoOn);
  XSizeEdit->setEnabled(autoEnabled && !autoOn);
  // Interpolation is offered only for typed sizes.
  AutoInterpolation->setEnabled(autoEnabled && !autoOn);
  // One edit and one setting, ExportBitmapHeight, serve both meanings; the label and hint tell the
  // user which one applies.
  YSizeLabel->setText(relation ? "scale[relation-1:?]" : "YSize:");
  YSizeEdit->setToolTip(relation ? "enter the relation scale for the y-axis"
                                 : "enter the y-size of the bitmap in pixels");

  FileFilterEdit->setText(Q(Files.DataFileMask));
  VelocityLabel->setText(Q("with v[" + Profile.VelocityUnit + "]: " + FormatGeneral(Plot.MediumVelocity, 7)));
}

// Takes the numbers and the format name from the controls; the check boxes and choices follow in
// ReadDialogOptions. Edits left empty keep their earlier setting.
void TDataExportForm::ReadDialogSettings() {
  ExportSettingsState& s = ExportSettings;
  TakeInteger(XSizeEdit, s.ExportBitmapWidth);
  TakeInteger(YSizeEdit, s.ExportBitmapHeight);
  TakeSingle(ScalingFactorEdit, s.ExportScalingFactor);
  TakeSingle(XScaleEdit, s.ExportXScale);
  TakeSingle(YScaleEdit, s.ExportYScale);
  TakeSingle(ThresholdEdit, s.ExportThreshold);
  TakeSingle(InputScalingEdit, s.ExportInputScaling);
  // Written as a negated comparison so that a NaN is caught as well as zero and negative values.
  // The edit is corrected too, so the user sees the 1 that is used.
  if (!(s.ExportInputScaling > 0)) {
    s.ExportInputScaling = 1;
    InputScalingEdit->setText("1");
  }
  // The edit keeps the typed number for now; the snapped one appears when UpdateFormatControls
  // next runs.
  s.ExportScalingFactor = SnapExportScalingFactor(s.ExportScalingFactor);
  // The change handler stores the name only after a change. If the dialog opened with no stored
  // format and the user kept "SEGY", this line is what stores it.
  s.ExportFormat = Utf8Left(S(OutputFormatBox->currentText()), kFormatNameLength);
}

// The counterpart of ShowDialogOptions. A new option needs a line in both, or the display after a
// run falls back to the stored value.
void TDataExportForm::ReadDialogOptions() {
  ExportDialogOptions& o = ExportSettings.Options;
  o.GenerateExportReport = GenerateExportReport->isChecked();
  o.ManualOutputName = ManualOutputName->isChecked();
  o.FileAddition = S(FileAdditionEdit->text());
  // Stored for the run but not shown back by ShowDialogOptions; the box itself keeps the user's
  // choice.
  o.Filepath = Filepath->currentIndex();
  o.AsciiColums = AsciiColums->ItemIndex();
  o.ASCIIGrdSorting = ASCIIGrdSorting->ItemIndex();
  o.DepthOutput = DepthOutput->ItemIndex();
  // Kept as text, without a check or conversion here.
  o.AltitudeReference = S(AltitudeReferenceEdit->text());
  o.SEGY_Ibm_format = SEGY_Ibm_format->isChecked();
  o.TimeIncrementInPs = TimeIncrementInPs->isChecked();
  o.StorePickValues = StorePickValues->isChecked();
  o.Segy_LoadOriginalHeader = Segy_LoadOriginalHeader->isChecked();
  o.AutoSize = AutoSize->isChecked();
  o.ShowFileName = ShowFileName->isChecked();
  o.ShowPicks = ShowPicksBox->isChecked();
  o.ScaleRelationship = ScaleRelationship->isChecked();
  o.AutoInterpolation = AutoInterpolation->isChecked();
  o.TFWFile = TFWFile->isChecked();
  o.BitmapFormat = BitmapFormatGroup->ItemIndex();
}

// Copies the stored options into the controls, at creation and after each start. Setting the boxes
// from code sends no clicked signal, so the size controls are not refreshed here.
void TDataExportForm::ShowDialogOptions() {
  const ExportDialogOptions& o = ExportSettings.Options;
  GenerateExportReport->setChecked(o.GenerateExportReport);
  ManualOutputName->setChecked(o.ManualOutputName);
  FileAdditionEdit->setText(Q(o.FileAddition));
  AsciiColums->SetItemIndex(o.AsciiColums);
  ASCIIGrdSorting->SetItemIndex(o.ASCIIGrdSorting);
  DepthOutput->SetItemIndex(o.DepthOutput);
  AltitudeReferenceEdit->setText(Q(o.AltitudeReference));
  SEGY_Ibm_format->setChecked(o.SEGY_Ibm_format);
  TimeIncrementInPs->setChecked(o.TimeIncrementInPs);
  StorePickValues->setChecked(o.StorePickValues);
  Segy_LoadOriginalHeader->setChecked(o.Segy_LoadOriginalHeader);
  AutoSize->setChecked(o.AutoSize);
  ShowFileName->setChecked(o.ShowFileName);
  ShowPicksBox->setChecked(o.ShowPicks);
  ScaleRelationship->setChecked(o.ScaleRelationship);
  AutoInterpolation->setChecked(o.AutoInterpolation);
  // Greyed out until UpdateFormatControls finds AutoSize off and opens it.
  AutoInterpolation->setEnabled(false);
  TFWFile->setChecked(o.TFWFile);
  BitmapFormatGroup->SetItemIndex(o.BitmapFormat);
  // Called by hand because setChecked above does not run the click handler, and the addition
  // controls have to follow the box.
  ManualOutputNameClick();
}

void TDataExportForm::ClearLog() { ListBox1->clear(); }
void TDataExportForm::AddLogLine(const std::string& Line) { ListBox1->addItem(Q(Line)); }
// repaint() draws at once. An update() would wait for the event loop, which does not turn while a
// run holds this thread.
void TDataExportForm::Repaint() { ListBox1->repaint(); }
// Delivers waiting events in the middle of a run, so handlers of this dialog can be entered before
// RunDataExport has returned.
void TDataExportForm::ProcessEvents() { QApplication::processEvents(); }
