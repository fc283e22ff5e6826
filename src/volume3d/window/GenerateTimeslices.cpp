/*
 * Builds the dialog that makes time slices from a list of 2D lines and shows the line tracks, the
 * last slice and the run's report. The edits are only a view: ReadTimeSliceSettings carries them
 * into the global Volume3D, Profile and Files state, ShowTimeSliceSettings carries that state
 * back, and parameter files are read and written through the same state. So an action that needs
 * the user's latest input must read the edits first. A run passes the listed lines and the picture
 * size to RunTimeSliceGenerator, then draws what comes back. A batch repeats this for each chosen
 * parameter file and takes the settings from the file, not from the edits.
 */
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <fstream>

#include "volume3d/window/GenerateTimeslices.h"
#include "core/HelpTopics.h"
#include "core/LongOperation.h"
#include "display/PlotInForm.h"
#include "display/PlotOptionsDialog.h"
#include "state/DisplaySettings.h"
#include "core/TextRoutines.h"
#include "core/WindowKeys.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/TimeSliceGenerator.h"
#include "volume3d/window/Generate3DPanel.h"
#include "volume3d/window/IndCutGroupBox.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// The object name lets the widget be found by name. The caption goes into the form as a label of
// its own.
QLineEdit* edit(QWidget* parent, const char* name, QFormLayout* form, const char* caption) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  form->addRow(caption, e);
  return e;
}

// Takes a plain QLayout, so the same helper serves the button row of the control panel and the
// column of the 2D-files group.
QPushButton* button(QWidget* parent, const char* name, const char* caption, QLayout* layout) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  layout->addWidget(b);
  return b;
}

}  // namespace

// Widgets get their parent here and are deleted with the dialog, so the member pointers own
// nothing. The signals are connected last, after the initial values are set.
TGenerateTimeslices::TGenerateTimeslices(QWidget* parent) : QDialog(parent) {
  setObjectName("GenerateTimeslices");
  setWindowTitle("GenerateTimeslices");
  // The groups of settings at the left; at the right the two pictures, one
  // above the other, over the control panel and as wide as it.
  auto* columns = new QHBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* pictures = new QVBoxLayout;
  columns->addLayout(grid);
  columns->addLayout(pictures, 1);

  auto* control = new QGroupBox(this);
  control->setObjectName("ControlPanel");
  auto* cf = new QFormLayout(control);
  FileNumberEdit = new QLineEdit(control);
  FileNumberLabel = new QLabel("file number:", control);
  cf->addRow(FileNumberLabel, FileNumberEdit);
  FileNameSpecBox = new QComboBox(control);
  // These texts are stored as they stand in Profile.FileNameSpecification and compared literally
  // in ShowTimeSliceSettings, so a changed text here must be changed there too.
  FileNameSpecBox->addItems({"automatic name", "manual/automatic1", "manual/automatic2", ""});
  cf->addRow("filename specif.:", FileNameSpecBox);
  FileNameEdit = new QLineEdit(control);
  FileNameLabel = new QLabel("filename:", control);
  cf->addRow(FileNameLabel, FileNameEdit);
  auto* buttons = new QHBoxLayout;
  CreateTimeSlices = button(control, "CreateTimeSlices", "create", buttons);
  ShowLines = button(control, "ShowLines", "show lines", buttons);
  CloseButton = button(control, "CloseButton", "close", buttons);
  QPushButton* save = button(control, "SaveTimeSliceParameters", "save", buttons);
  QPushButton* load = button(control, "LoadTimeSliceParameters", "load", buttons);
  QPushButton* batch = button(control, "BatchCreateTimeSlices", "batch create", buttons);
  Options1SpeedButton = new QToolButton(control);
  Options1SpeedButton->setObjectName("Options1SpeedButton");
  Options1SpeedButton->setText("plot options");
  Options1SpeedButton->setToolTip("enter plot options");
  buttons->addWidget(Options1SpeedButton);
  HelpButton = button(control, "HelpButton", "help", buttons);
  cf->addRow(buttons);

  auto* coordinates = new QGroupBox("timeslice coordinates", this);
  coordinates->setObjectName("Coordinates");
  auto* co = new QFormLayout(coordinates);
  XStartEdit = edit(coordinates, "XStartEdit", co, "XStart:");
  XEndEdit = edit(coordinates, "XEndEdit", co, "XEnd:");
  YStartEdit = edit(coordinates, "YStartEdit", co, "YStart:");
  YEndEdit = edit(coordinates, "YEndEdit", co, "YEnd:");
  XRasterEdit = edit(coordinates, "XRasterEdit", co, "x-raster:");
  YRasterEdit = edit(coordinates, "YRasterEdit", co, "y-raster:");
  XInterpolEdit = edit(coordinates, "XInterpolEdit", co, "x-interpolation:");
  YInterpolEdit = edit(coordinates, "YInterpolEdit", co, "y-interpolation:");
  InterpolationBox = new QComboBox(coordinates);
  // The order of the entries in this box and in the sorting and summing boxes is part of the saved
  // settings, because the index itself is stored. New entries belong at the end, and the range
  // checks in ShowTimeSliceSettings must grow with them.
  InterpolationBox->addItems({"linear weight", "square weight"});
  co->addRow(InterpolationBox);
  grid->addWidget(coordinates, 0, 0);

  auto* data = new QGroupBox("2D-files choice", this);
  data->setObjectName("DataBox");
  auto* dl = new QVBoxLayout(data);
  Filepath = new QComboBox(data);
  Filepath->addItems({"rawdata", "procdata"});
  Filepath->setCurrentIndex(1);
  dl->addWidget(Filepath);
  ListBox1 = new QListWidget(data);
  dl->addWidget(ListBox1);
  QPushButton* load2D = button(data, "LoadDataButton", "load 2D-files", dl);
  QPushButton* loadAscii = button(data, "LoadAsciiButton", "load from Ascii", dl);
  QPushButton* minmax = button(data, "CreateXYCoordinates", "min/max.xy coord.", dl);
  // Beside the other two groups, so that the dialog fits the screen.
  grid->addWidget(data, 0, 1, 2, 1);

  auto* range = new QGroupBox("timeslice timerange/sorting", this);
  range->setObjectName("TimesliceRange");
  auto* rf = new QFormLayout(range);
  TimeBeginEdit = edit(range, "TimeBeginEdit", rf, "time begin:");
  TimeEndEdit = edit(range, "TimeEndEdit", rf, "time end:");
  SliceNumberEdit = edit(range, "SliceNumberEdit", rf, "number of slices:");
  SortingBox = new QComboBox(range);
  SortingBox->addItems({"fileheader coordinates", "receiver coordinates", "midpoint coordinates", "CMP coordinates"});
  rf->addRow(SortingBox);
  SummingBox = new QComboBox(range);
  SummingBox->addItems({"sum abs. amplitude", "max. abs. amplitude", "sum amplitude", "no summing"});
  rf->addRow(SummingBox);
  grid->addWidget(range, 1, 0);

  // Makes one scroll area with its label. The image parameter is a reference to the member
  // pointer, so the call itself fills Image1 or Image2. Index 0 holds the tracks and index 1 the
  // slice; ShowSlice relies on this when it takes the plot size from ScrollBox[1].
  auto picture = [this, pictures](int index, const char* box, const char* name, QLabel*& image) {
    QScrollArea* area = ScrollBox[index] = new QScrollArea(this);
    area->setObjectName(box);
    area->setMinimumSize(300, 200);
    // The track picture is drawn at the size of its image, which fills the box.
    area->setWidgetResizable(true);
    image = new QLabel(area);
    image->setObjectName(name);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setWidget(image);
    pictures->addWidget(area, 1);
  };
  picture(0, "ScrollBox1", "Image1", Image1);
  picture(1, "ScrollBox2", "Image2", Image2);
  pictures->addWidget(control);
  // The report lies over the window until "Exit", leaving the pictures be.
  ListBox2 = new QListWidget(this);
  // The report list and its "Exit" button are in no layout, so PlaceReport must set their position
  // whenever the window changes size.
  ListBox2->setObjectName("ListBox2");
  ExitListBox2 = new QPushButton("Exit", this);
  ExitListBox2->setObjectName("ExitListBox2");
  ListBox2->hide();
  ExitListBox2->hide();

  // The lambdas take no argument and so drop the checked flag that clicked sends; otherwise it
  // could end up as the bool parameter of the handler.
  connect(CreateTimeSlices, &QPushButton::clicked, this, [this] { CreateTimeSlicesClick(false); });
  connect(ShowLines, &QPushButton::clicked, this, [this] { CreateTimeSlicesClick(true); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveTimeSliceParametersClick(); });
  connect(load, &QPushButton::clicked, this, [this] { LoadTimeSliceParametersClick(); });
  connect(batch, &QPushButton::clicked, this, [this] { BatchCreateTimeSlicesClick(); });
  connect(load2D, &QPushButton::clicked, this, [this] { LoadDataButtonClick(false); });
  connect(loadAscii, &QPushButton::clicked, this, [this] { LoadDataButtonClick(true); });
  connect(minmax, &QPushButton::clicked, this, [this] { CreateXYCoordinatesClick(); });
  // The activated signal comes only from a choice by the user. ShowTimeSliceSettings can therefore
  // set the index from code without calling FileNameSpecBoxChange again.
  connect(FileNameSpecBox, &QComboBox::activated, this, [this] { FileNameSpecBoxChange(); });
  connect(ExitListBox2, &QPushButton::clicked, this, [this] { ExitListBox2Click(); });
  connect(Options1SpeedButton, &QToolButton::clicked, this, [this] { Options1SpeedButtonClick(); });
  connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(30400); });
  SetHelpContext(this, 30400);
}

void TGenerateTimeslices::Options1SpeedButtonClick() {
  ReadTimeSliceSettings();
  if (!PlotOptions) return;
  // An open options window may be serving another caller, so it is left as it is and the user is
  // asked to close it first.
  if (PlotOptions->isVisible()) {
    ShowInformation("plot options menu already open - please close it");
    return;
  }
  PlotOptions->OpenFor(PlotOptionsCaller::DataImport);
}

// The parameters are loaded at the first show only. A later show event, such as the one after
// restoring a minimized window, would otherwise replace edits that have not been saved yet.
void TGenerateTimeslices::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!shown_) FormShow();
  shown_ = true;
  PlaceReport();
}

void TGenerateTimeslices::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  PlaceReport();
}

// Example: in a window of 1600 x 800 the list starts at (100, 50) and is 1400 wide and 400 high.
// The top left corner of the button goes to the list's centre, (799, 249). The button is raised
// after the list, or the list would cover it.
void TGenerateTimeslices::PlaceReport() {
  const int w = width(), h = height();
  ListBox2->setGeometry(w / 16, h / 16, w * 7 / 8, h / 2);
  ExitListBox2->move(ListBox2->geometry().center());
  ListBox2->raise();
  ExitListBox2->raise();
}

// The settings are saved while the edits still hold their texts, before the base class handles the
// event.
void TGenerateTimeslices::closeEvent(QCloseEvent* e) {
  FormClose();
  QDialog::closeEvent(e);
}

// Reads with the same arguments that FormClose writes with, so the settings of one session come
// back in the next.
void TGenerateTimeslices::FormShow() { ReadParameterFileAndShow("", true); }

void TGenerateTimeslices::ReadParameterFileAndShow(const std::string& FileName, bool ProjectFile) {
  ReadTimeSliceParameters(FileName, ProjectFile);
  ShowTimeSliceSettings();
  // The points of an individual cut the file brought show in the 3D window's
  // open cut edits, without drawing that cut from them.
  TVor3DAnalysis* window = Vor3DAnalysis();
  // The 3D window, its cut group or both may not exist, and a hidden group is left alone.
  if (window && window->IndCutGroupBox && window->IndCutGroupBox->isVisible())
    window->IndCutGroupBox->ShowEditsFromState();
}

void TGenerateTimeslices::FormClose() {
  // What does not convert is not saved, without a message.
  ReadTimeSliceSettings(false);
  WriteTimeSliceParameters("", true);
}

// Converts in the order of the lines below and stops at the first text that fails. Example: with
// "abc" as y-raster, the file number, the four coordinates and the x-raster are already stored,
// while the later numbers, the choice boxes and the file name keep their old values. Callers that
// need a complete set must check the result.
bool TGenerateTimeslices::ReadTimeSliceSettings(bool ReportErrors) {
  Volume3DState& v = Volume3D;
  try {
    TextToInteger(FileNumberEdit->text().toStdString(), v.TimeSliceFileNumber);
    TextToDouble(XStartEdit->text().toStdString(), v.TimeSliceXStart);
    TextToDouble(XEndEdit->text().toStdString(), v.TimeSliceXEnd);
    TextToDouble(YStartEdit->text().toStdString(), v.TimeSliceYStart);
    TextToDouble(YEndEdit->text().toStdString(), v.TimeSliceYEnd);
    TextToSingle(XRasterEdit->text().toStdString(), v.TimeSliceXRaster);
    TextToSingle(YRasterEdit->text().toStdString(), v.TimeSliceYRaster);
    TextToSingle(XInterpolEdit->text().toStdString(), v.TimeSliceXInterpolation);
    TextToSingle(YInterpolEdit->text().toStdString(), v.TimeSliceYInterpolation);
    TextToSingle(TimeBeginEdit->text().toStdString(), v.TimeSliceTimeBegin);
    TextToSingle(TimeEndEdit->text().toStdString(), v.TimeSliceTimeEnd);
    TextToInteger(SliceNumberEdit->text().toStdString(), v.TimeSliceCount);
  } catch (const ConversionError& e) {
    if (ReportErrors) ShowErrorOk(e.what());
    return false;
  }
  // The index is -1 when nothing is selected; the stored choice then stays.
  if (InterpolationBox->currentIndex() >= 0) v.TimeSliceInterpolation = InterpolationBox->currentIndex();
  if (SortingBox->currentIndex() >= 0) v.TimeSliceSorting = SortingBox->currentIndex();
  if (SummingBox->currentIndex() >= 0) v.TimeSliceSumming = SummingBox->currentIndex();
  // The longest named choice has 17 characters, so the limit of 20 does not cut it and the later
  // comparisons still match.
  Profile.FileNameSpecification = Utf8Left(FileNameSpecBox->currentText().toStdString(), 20);
  Files.TimeSliceBaseName = FileNameEdit->text().toStdString();
  return true;
}

void TGenerateTimeslices::ShowTimeSliceSettings() {
  const Volume3DState& v = Volume3D;
  // Coordinates are doubles and get 10 digits; rasters, interpolations and times are singles, good
  // for about 7. With 10 digits a single 0.1 would appear as 0.1000000015.
  auto set = [](QLineEdit* e, double x, int digits) { e->setText(QString::fromStdString(FormatGeneral(x, digits))); };
  set(XStartEdit, v.TimeSliceXStart, 10), set(XEndEdit, v.TimeSliceXEnd, 10);
  set(YStartEdit, v.TimeSliceYStart, 10), set(YEndEdit, v.TimeSliceYEnd, 10);
  set(XRasterEdit, v.TimeSliceXRaster, 7), set(YRasterEdit, v.TimeSliceYRaster, 7);
  set(XInterpolEdit, v.TimeSliceXInterpolation, 7), set(YInterpolEdit, v.TimeSliceYInterpolation, 7);
  set(TimeBeginEdit, v.TimeSliceTimeBegin, 7), set(TimeEndEdit, v.TimeSliceTimeEnd, 7);
  SliceNumberEdit->setText(QString::number(v.TimeSliceCount));
  FileNumberEdit->setText(QString::number(v.TimeSliceFileNumber));
  // An index from a parameter file may be out of range. Here and in the next two lines such a
  // value shows as the first entry, for example a sorting of 7 as "fileheader coordinates".
  InterpolationBox->setCurrentIndex(v.TimeSliceInterpolation == 1 ? 1 : 0);
  SortingBox->setCurrentIndex(v.TimeSliceSorting >= 0 && v.TimeSliceSorting <= 3 ? v.TimeSliceSorting : 0);
  SummingBox->setCurrentIndex(v.TimeSliceSumming >= 0 && v.TimeSliceSumming <= 3 ? v.TimeSliceSumming : 0);
  // A stored name that is not in the list gives -1, and the box keeps its present choice.
  const int naming = FileNameSpecBox->findText(QString::fromStdString(Profile.FileNameSpecification));
  if (naming >= 0) FileNameSpecBox->setCurrentIndex(naming);
  FileNameEdit->setText(QString::fromStdString(Files.TimeSliceBaseName));
  const std::string& mode = Profile.FileNameSpecification;
  // Enabled first without condition, because an earlier "manual/automatic1" may have left the
  // number disabled.
  FileNumberEdit->setEnabled(true);
  FileNumberLabel->setEnabled(true);
  // The file name can be typed only in the manual modes. "manual input" is not offered by the box
  // but is accepted when the stored settings contain it.
  const bool manual = mode == "manual input" || mode == "manual/automatic1" || mode == "manual/automatic2";
  FileNameEdit->setEnabled(manual);
  FileNameLabel->setEnabled(manual);
  if (mode == "manual/automatic1") FileNumberEdit->setEnabled(false), FileNumberLabel->setEnabled(false);
}

// Joins folder and name with "/", which is why TimeSliceLinesDir must have no trailing separator.
// The order is that of the list, and an empty list gives an empty result.
std::vector<std::string> TGenerateTimeslices::LineFileNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < ListBox1->count(); ++i) names.push_back(TimeSliceLinesDir + "/" + ListBox1->item(i)->text().toStdString());
  return names;
}

// The points are already pixels: the run got the size of Image1 as its image size, and the picture
// made here has that same size. A size of at least 1 keeps the image from being null. Tracks with
// fewer than two points draw nothing.
void TGenerateTimeslices::DrawTracks(const std::vector<std::vector<std::pair<int32_t, int32_t>>>& tracks) {
  TrackPicture = QImage(std::max(1, Image1->width()), std::max(1, Image1->height()), QImage::Format_RGB32);
  TrackPicture.fill(Qt::white);
  QPainter p(&TrackPicture);
  p.drawRect(0, 0, TrackPicture.width() - 1, TrackPicture.height() - 1);
  p.setPen(Qt::black);
  for (const auto& track : tracks)
    for (size_t k = 1; k < track.size(); ++k)
      p.drawLine(track[k - 1].first, track[k - 1].second, track[k].first, track[k].second);
  // The painter must let go of the image before it is converted to a pixmap.
  p.end();
  Image1->setPixmap(QPixmap::fromImage(TrackPicture));
}

// Shared by "create", "show lines" and the batch. In a batch the parameter file has just filled
// Volume3D, so reading the edits is skipped and the values do not pass through their rounded
// texts.
void TGenerateTimeslices::CreateTimeSlicesClick(bool ShowLinesOnly, bool Batch) {
  Volume3DState& v = Volume3D;
  if (!Batch) {
    if (!ReadTimeSliceSettings()) return;
    // Only a hint: the run goes on after the message. The settings are shown again first, so that
    // the user sees the stored numbers the message speaks of.
    if (v.TimeSliceXStart >= 1e7 || v.TimeSliceXEnd >= 1e7 || v.TimeSliceYStart >= 1e7 || v.TimeSliceYEnd >= 1e7) {
      ShowTimeSliceSettings();
      ShowInformation("3D-coordinates > 10000000 - the coordinates might have been rescaled - please check");
    }
  }
  v.TimeSliceAxis1 = "X", v.TimeSliceAxis2 = "Y";
  // The slice fills its picture, whatever scale another window left.
  Plot.PlotXScale = Plot.PlotYScale = 1;
  TTimeSliceRun run;
  run.Lines = LineFileNames();
  run.Create = !ShowLinesOnly;
  // With this set the generator knows the names used by earlier files of the batch; a single run
  // passes null.
  run.BatchNames = Batch ? batchNames_ : nullptr;
  run.ImageWidth = std::max(1, Image1->width());
  run.ImageHeight = std::max(1, Image1->height());
  BeginLongOperation();
  bool error = false;
  RunTimeSliceGenerator(run, error);
  EndLongOperation();
  DrawTracks(run.Tracks);
  // Of several slices written, only the last is shown. When none was written, the former picture
  // stays.
  if (!run.Written.empty()) ShowSlice(run.Written.back());
  if (!ShowLinesOnly) ShowTimeSliceReport();
}

void TGenerateTimeslices::ShowSlice(const std::string& DataFileName) {
  // The plotting code draws into whatever image its target hands out. This local target keeps the
  // image in memory, from where it is copied to SlicePicture.
  struct Target : TPlotPictureTarget {
    QImage picture;
    QImage& Picture() override { return picture; }
  } target;
  Plot.PlotShowSecondLine = true;
  Files.DataFileNames[1] = DataFileName;
  PlotProfileInForm(kPlotKindTimeSlice, target, ScrollBox[1]->size(), DataFileName, 1, false);
  SlicePicture = target.picture;
  // When no picture came out, Image2 keeps its former one.
  if (!SlicePicture.isNull()) Image2->setPixmap(QPixmap::fromImage(SlicePicture));
}

// Adds the lines below those already in the list. The list is emptied only by "Exit", so the
// reports of a batch stand one after the other. Without a report file nothing opens.
void TGenerateTimeslices::ShowTimeSliceReport() {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(TimeSliceReportFileName())), std::ios::binary);
  if (!in) return;
  PlaceReport();
  ListBox2->show();
  ExitListBox2->show();
  std::string line;
  while (std::getline(in, line)) {
    // The file is opened in binary mode, so the carriage return of a Windows line end has to be
    // removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ListBox2->addItem(QString::fromStdString(Cp1252ToUtf8(line)));
  }
}

void TGenerateTimeslices::ExitListBox2Click() {
  ListBox2->clear();
  ListBox2->hide();
  ExitListBox2->hide();
}

// Runs each chosen parameter file on the lines now in ListBox1. The settings of the last file read
// remain in the state and the edits afterwards.
void TGenerateTimeslices::BatchCreateTimeSlicesClick() {
  FileDialogRequest r;
  r.InitialFolder = Dirs.ProjectDirectory;
  r.Filter = "timeslice parameters(*.tsl)|*.tsl";
  r.DefaultExt = "tsl";
  const FileDialogResult result = ChooseFilesToOpen(r);
  if (!result.Accepted) return;
  // A later parameter file does not write over the slices of an earlier one.
  std::set<std::string> names;
  // Points to a local set, so it must be reset before this method returns; a new way out of the
  // loop has to pass that line as well.
  batchNames_ = &names;
  for (const std::string& file : result.Files) {
    ReadParameterFileAndShow(file, false);
    CreateTimeSlicesClick(false, true);
    // Looked at after each run; when it is set, the remaining parameter files are not read.
    if (Volume3D.TimeSliceNoFilesStop) break;
  }
  batchNames_ = nullptr;
}

void TGenerateTimeslices::LoadDataButtonClick(bool FromAscii) {
  // The choice "rawdata" stands for the folder "rohdata" on disk; any other choice leads to
  // "procdata".
  const std::string folder = Dirs.ProjectDirectory + (Filepath->currentText() == "rawdata" ? "/rohdata" : "/procdata");
  FileDialogRequest r;
  if (FromAscii) {
    r.InitialFolder = Dirs.ProjectDirectory;
    const FileDialogResult result = ChooseFileToOpen(r);
    if (!result.Accepted || result.Files.empty()) return;
    std::ifstream in(ResolveCaseInsensitive(FromStoredName(result.Files[0])), std::ios::binary);
    if (!in) {
      ShowErrorAbort("error during assigning file " + result.Files[0]);
      return;
    }
    // The text file holds bare names. They are taken to lie in the chosen data folder, not beside
    // the text file. Folder and list change only once the file is open, so a cancelled or failed
    // choice keeps the former lines.
    TimeSliceLinesDir = FromStoredName(folder).string();
    ListBox1->clear();
    ListBox1->setSortingEnabled(true);
    std::string line;
    while (std::getline(in, line)) {
      std::string name;
      for (char c : line)
        if (c != ' ' && c != '\t' && c != '\0' && c != '\r') name += c;
      if (!name.empty()) ListBox1->addItem(QString::fromStdString(Cp1252ToUtf8(name)));
    }
    return;
  }
  ChooseLineFilesIntoList(Filepath->currentText(), "*.??t", ListBox1, TimeSliceLinesDir);
}

// Fills only the four coordinate edits. The state takes them over at the next
// ReadTimeSliceSettings, for example when "create" is pressed. If the scan fails or finds no
// range, the edits stay as they are.
void TGenerateTimeslices::CreateXYCoordinatesClick() {
  if (!ReadTimeSliceSettings()) return;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool found = false;
  if (!ScanLinesXYRange(LineFileNames(), x0, x1, y0, y1, found) || !found) return;
  auto set = [](QLineEdit* e, double x) { e->setText(QString::fromStdString(FormatGeneral(x, 10))); };
  set(XStartEdit, x0), set(XEndEdit, x1), set(YStartEdit, y0), set(YEndEdit, y1);
}

void TGenerateTimeslices::SaveTimeSliceParametersClick() {
  FileDialogRequest r;
  r.InitialFolder = Dirs.ProjectDirectory;
  r.Filter = "timeslice parameters(*.tsl)|*.tsl";
  r.DefaultExt = "tsl";
  const FileDialogResult result = ChooseFileToSave(r);
  if (!result.Accepted || result.Files.empty()) return;
  // Read before writing, so a number that does not convert leaves the chosen file untouched.
  if (!ReadTimeSliceSettings()) return;
  if (!WriteTimeSliceParameters(result.Files[0], false))
    ShowErrorOk("error during writing file " + result.Files[0]);
}

// Replaces the settings and the edits together; a cancelled dialog changes neither.
void TGenerateTimeslices::LoadTimeSliceParametersClick() {
  FileDialogRequest r;
  r.InitialFolder = Dirs.ProjectDirectory;
  r.Filter = "timeslice parameters(*.tsl)|*.tsl";
  r.DefaultExt = "tsl";
  const FileDialogResult result = ChooseFileToOpen(r);
  if (!result.Accepted || result.Files.empty()) return;
  ReadParameterFileAndShow(result.Files[0], false);
}

// The read has to come first: it stores the new mode, from which the show then enables or disables
// the name and number edits. In the other order the show would put the box back to the old mode.
void TGenerateTimeslices::FileNameSpecBoxChange() {
  ReadTimeSliceSettings();
  ShowTimeSliceSettings();
}
