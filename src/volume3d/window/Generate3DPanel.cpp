/*
 * Builds the panel that collects the 2D lines and the frame for a 3D file, and moves its values to
 * and from the shared state. The construction type decides which groups are shown and which
 * options can be used. Line files are kept as bare names in ListBox1 plus one folder in
 * GenerateLinesDir; LineFileNames joins the two again in row order, so sorting the list also sets
 * the order of the paths. ReadGenerateParameters copies the fields into Volume3D and Profile,
 * ShowGenerateParameters fills fields from Volume3D, and the coordinate scan writes to the fields
 * alone.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>

#include "volume3d/window/Generate3DPanel.h"
#include "core/TextRoutines.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"

namespace {

// The parent owns the new field, and the object name lets it be found with findChild.
QLineEdit* edit(QWidget* parent, const char* name, QFormLayout* form, const char* caption) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  form->addRow(caption, e);
  return e;
}

// The position in this list is the value stored in TimeSliceSorting, and ShowGenerateParameters
// accepts 0 to 3, so reordering or adding entries changes what stored values mean.
const char* kSortingItems[] = {"fileheader coordinates", "receiver coordinates", "midpoint coordinates",
                               "CMP coordinates"};

}  // namespace

// The signals are connected last, so the start values set here run no handler.
// Construction3DTypeChange is not called either: the groups stay as built until the index of the
// type box changes.
TGenerate3DPanel::TGenerate3DPanel(QWidget* parent) : QGroupBox("Generate 3D-file from 2D-lines", parent) {
  setObjectName("GenerateGroupBox");
  // The line choice on the left, the 3D frame on the right and the buttons
  // below both, so that the panel opens whole on a laptop screen.
  auto* outer = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  outer->addLayout(columns);
  auto* top = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(top);
  columns->addLayout(right);
  Construction3DType = new QComboBox(this);
  // The position is the type number that SelectedType returns; the blank fourth entry stands for
  // no type.
  Construction3DType->addItems({"equidistant parallel 2D-lines without interpolation",
                                "use interpolation scheme for freely distributed 2D-lines",
                                "use independent interpolation scheme for pure x- and y-2D-lines", ""});
  // Adding items to an empty combo box selects the first one. Resetting to -1 means that choosing
  // the first type later is a real change and emits the signal.
  Construction3DType->setCurrentIndex(-1);
  top->addWidget(Construction3DType);
  auto* nameForm = new QFormLayout;
  FileName3DEdit = edit(this, "FileName3DEdit", nameForm, "3D-filename: ");
  top->addLayout(nameForm);

  EquidistantGroupBox = new QGroupBox(this);
  auto* eq = new QFormLayout(EquidistantGroupBox);
  LineIncrementEdit = edit(EquidistantGroupBox, "LineIncrementEdit", eq, "line-increment:");
  CreateSortByFilenames = new QRadioButton("sort by filenames", EquidistantGroupBox);
  CreateSortByCoordinates = new QRadioButton("sort by coordinates", EquidistantGroupBox);
  CreateSortByFilenames->setChecked(true);
  eq->addRow(CreateSortByFilenames);
  eq->addRow(CreateSortByCoordinates);
  top->addWidget(EquidistantGroupBox);

  Generate3DCoordinates = new QGroupBox("3D coordinates", this);
  auto* co = new QFormLayout(Generate3DCoordinates);
  GenerateXStartEdit = edit(Generate3DCoordinates, "GenerateXStartEdit", co, "XStart:");
  GenerateXEndEdit = edit(Generate3DCoordinates, "GenerateXEndEdit", co, "XEnd:");
  GenerateYStartEdit = edit(Generate3DCoordinates, "GenerateYStartEdit", co, "YStart:");
  GenerateYEndEdit = edit(Generate3DCoordinates, "GenerateYEndEdit", co, "YEnd:");
  XRasterEdit = edit(Generate3DCoordinates, "XRasterEdit", co, "x-raster:");
  YRasterEdit = edit(Generate3DCoordinates, "YRasterEdit", co, "y-raster:");
  XInterpolEdit = edit(Generate3DCoordinates, "XInterpolEdit", co, "x-interpolation:");
  YInterpolEdit = edit(Generate3DCoordinates, "YInterpolEdit", co, "y-interpolation:");
  InterpolationBox = new QComboBox(Generate3DCoordinates);
  InterpolationBox->addItems({"linear weight", "square weight"});
  co->addRow(InterpolationBox);
  InputScalingEdit = edit(Generate3DCoordinates, "InputScalingEdit", co, "data scaling:");
  InputScalingEdit->setText("1");
  right->addWidget(Generate3DCoordinates);

  auto* files = new QGroupBox("2D-files choice", this);
  files->setObjectName("Generate3DDataBox");
  auto* fl = new QVBoxLayout(files);
  Filepath = new QComboBox(files);
  // ChooseLineFilesIntoList compares this text with "rawdata", so the captions also act as keys
  // and cannot be reworded here alone.
  Filepath->addItems({"rawdata", "procdata"});
  Filepath->setCurrentIndex(1);
  FileFilterEdit = new QLineEdit("*.??t", files);
  ListBox1 = new QListWidget(files);
  LoadDataButton = new QPushButton("load 2D-files", files);
  CreateXYCoordinates = new QPushButton("min/max.xy coord.", files);
  for (QWidget* w : std::initializer_list<QWidget*>{Filepath, FileFilterEdit, ListBox1, LoadDataButton, CreateXYCoordinates})
    fl->addWidget(w);
  top->addWidget(files);

  Generate3DTimeRange = new QGroupBox("timerange/sorting", this);
  auto* tr = new QFormLayout(Generate3DTimeRange);
  TimeEndEdit = edit(Generate3DTimeRange, "TimeEndEdit", tr, "time end:");
  SortingBox = new QComboBox(Generate3DTimeRange);
  for (const char* s : kSortingItems) SortingBox->addItem(s);
  tr->addRow(SortingBox);
  TimeIncrementSpinEdit = new QSpinBox(Generate3DTimeRange);
  TimeIncrementSpinEdit->setRange(1, 10);
  TimeIncrementSpinEdit->setValue(1);
  tr->addRow("timeincrement scale:", TimeIncrementSpinEdit);
  right->addWidget(Generate3DTimeRange);

  AddXYScansByXOR = new QCheckBox("add x-y-scans by choosing the max. abs. value", this);
  AddXYScansApplyMeanFilter = new QCheckBox("apply mean filter in time direction", this);
  AddXYScansApplyMeanFilter->setChecked(true);
  AddXYScansApplyMeanFilterSize = new QSpinBox(this);
  AddXYScansApplyMeanFilterSize->setRange(1, 100);
  AddXYScansApplyMeanFilterSize->setValue(1);
  top->addWidget(AddXYScansByXOR);
  auto* filter = new QHBoxLayout;
  filter->addWidget(AddXYScansApplyMeanFilter);
  filter->addWidget(AddXYScansApplyMeanFilterSize);
  filter->addStretch(1);
  top->addLayout(filter);
  top->addStretch(1);
  right->addStretch(1);

  auto* control = new QHBoxLayout;
  StartGenerate = new QPushButton("Start", this);
  CancelGenerate = new QPushButton("Cancel", this);
  UpdateTraceheaderCoordinates = new QCheckBox("update traceheader coordinates", this);
  UpdateTraceheaderCoordinates->setChecked(true);
  control->addWidget(UpdateTraceheaderCoordinates);
  control->addStretch(1);
  control->addWidget(StartGenerate);
  control->addWidget(CancelGenerate);
  outer->addLayout(control);

  connect(Construction3DType, &QComboBox::currentIndexChanged, this, [this] { Construction3DTypeChange(); });
  connect(LoadDataButton, &QPushButton::clicked, this, [this] { LoadDataButtonClick(); });
  connect(CreateXYCoordinates, &QPushButton::clicked, this, [this] { CreateXYCoordinatesClick(); });
  // Both buttons share one handler, which looks at the checked state itself. The clicked signal
  // comes only from the user, so setting a button in code does not sort, while clicking the
  // checked button again repeats the sort.
  connect(CreateSortByFilenames, &QRadioButton::clicked, this, [this] { CreateSortByFilenamesClick(); });
  connect(CreateSortByCoordinates, &QRadioButton::clicked, this, [this] { CreateSortByFilenamesClick(); });
}

// Gives -1 both for no selection and for the blank entry, so callers need only one test for "no
// type".
int TGenerate3DPanel::SelectedType() const {
  const int i = Construction3DType->currentIndex();
  return i >= 0 && i <= 2 ? i : -1;
}

void TGenerate3DPanel::Construction3DTypeChange() {
  // No type (-1) is handled like the interpolating types: the coordinate and time groups are
  // visible and the line increment is hidden.
  const bool equidistant = SelectedType() == 0;
  Generate3DCoordinates->setVisible(!equidistant);
  Generate3DTimeRange->setVisible(!equidistant);
  EquidistantGroupBox->setVisible(equidistant);
  CreateXYCoordinates->setEnabled(!equidistant);
  // Outside the equidistant type the option is switched on and locked. Going back to that type
  // unlocks it but leaves it checked, so an earlier unchecked state is lost.
  if (!equidistant) UpdateTraceheaderCoordinates->setChecked(true);
  UpdateTraceheaderCoordinates->setEnabled(equidistant);
  AddXYScansByXOR->setEnabled(!equidistant);
  // Needs type 2, the separate schemes for x- and y-lines, whereas the option above is open to
  // anything but type 0.
  AddXYScansApplyMeanFilter->setEnabled(SelectedType() == 2);
}

// Asks for line files and replaces the content of List with their names. On a cancel or an empty
// choice it returns false before touching List or Folder, so the earlier choice stays usable.
bool ChooseLineFilesIntoList(const QString& Source, const std::string& ProcessedMask, QListWidget* List,
                             std::string& Folder) {
  FileDialogRequest r;
  r.Title = "multi file choice";
  // Any source text other than "rawdata" counts as processed data.
  const bool processed = Source != "rawdata";
  if (processed) {
    r.InitialFolder = Dirs.ProjectDirectory + "/procdata/";
    r.Filter = "procdata - filter |" + ProcessedMask;
  } else {
    r.InitialFolder = Dirs.ProjectDirectory + "/rohdata/";
    r.Filter = "rohdata(*.dat)|*.dat";
  }
  const FileDialogResult result = ChooseFilesToOpen(r);
  if (!result.Accepted || result.Files.empty()) return false;
  // The mask becomes the program's with the files it chose, not on a cancel.
  if (processed) Files.DataFileMask = ProcessedMask;
  // The folder of the first file stands for all of them, since the list keeps names without paths.
  Folder = FromStoredName(result.Files[0]).parent_path().string();
  List->clear();
  // From here on the list keeps itself in name order, including the items added below. An order by
  // coordinates comes only from SortGenerateFileList, which switches this off.
  List->setSortingEnabled(true);
  for (const std::string& f : result.Files)
    List->addItem(QString::fromStdString(FromStoredName(f).filename().string()));
  return true;
}

void TGenerate3DPanel::LoadDataButtonClick() {
  // The list and GenerateLinesDir are filled together and must stay a pair: names from one choice
  // with the folder of another would give wrong paths.
  ChooseLineFilesIntoList(Filepath->currentText(), FileFilterEdit->text().toStdString(), ListBox1, GenerateLinesDir);
}

void TGenerate3DPanel::CreateSortByFilenamesClick() { SortGenerateFileList(); }

// Joins the folder of the last accepted choice with each name, in the order of the rows. An empty
// list gives an empty vector.
std::vector<std::string> TGenerate3DPanel::LineFileNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < ListBox1->count(); ++i) names.push_back(GenerateLinesDir + "/" + ListBox1->item(i)->text().toStdString());
  return names;
}

void TGenerate3DPanel::SortGenerateFileList() {
  if (!CreateSortByCoordinates->isChecked()) {
    ListBox1->setSortingEnabled(true);
    ListBox1->sortItems();
    return;
  }
  // Must come before the items are added again, because a list with sorting enabled would put each
  // one back into name order.
  ListBox1->setSortingEnabled(false);
  std::vector<std::string> names;
  for (int i = 0; i < ListBox1->count(); ++i) names.push_back(ListBox1->item(i)->text().toStdString());
  // The names are sorted in a copy, as the list itself can only compare texts; the rows are then
  // rebuilt from the result.
  SortLinesByPosition(GenerateLinesDir, names);
  ListBox1->clear();
  for (const std::string& n : names) ListBox1->addItem(QString::fromStdString(n));
}

// Values go into the shared state field by field, and the first text that cannot be converted ends
// the reading with false. Fields before it are stored by then, while later ones keep their old
// values; a bad x-raster, for instance, leaves the four new coordinates in place.
bool TGenerate3DPanel::ReadGenerateParameters() {
  Volume3DState& v = Volume3D;
  try {
    TextToDouble(GenerateXStartEdit->text().toStdString(), v.TimeSliceXStart);
    TextToDouble(GenerateXEndEdit->text().toStdString(), v.TimeSliceXEnd);
    TextToDouble(GenerateYStartEdit->text().toStdString(), v.TimeSliceYStart);
    TextToDouble(GenerateYEndEdit->text().toStdString(), v.TimeSliceYEnd);
    TextToSingle(XRasterEdit->text().toStdString(), v.TimeSliceXRaster);
    TextToSingle(YRasterEdit->text().toStdString(), v.TimeSliceYRaster);
    TextToSingle(XInterpolEdit->text().toStdString(), v.TimeSliceXInterpolation);
    TextToSingle(YInterpolEdit->text().toStdString(), v.TimeSliceYInterpolation);
    TextToSingle(TimeEndEdit->text().toStdString(), v.TimeSliceTimeEnd);
    // An index of -1 means nothing is selected, and the stored value is kept instead of being
    // overwritten with -1.
    if (SortingBox->currentIndex() >= 0) v.TimeSliceSorting = SortingBox->currentIndex();
    if (InterpolationBox->currentIndex() >= 0) v.TimeSliceInterpolation = InterpolationBox->currentIndex();
    // Belongs to Profile, not Volume3D, and is read for every type, even while its group is
    // hidden. As the last field, a bad text here leaves all the others stored.
    TextToSingle(LineIncrementEdit->text().toStdString(), Profile.LineIncrement);
  } catch (const ConversionError&) {
    return false;
  }
  return true;
}

void TGenerate3DPanel::ShowGenerateParameters() {
  const Volume3DState& v = Volume3D;
  // Ten digits are for the double coordinates and seven for the single-precision values, which
  // carry about that many. With ten, a single 0.1 would appear as 0.1000000015.
  auto set10 = [](QLineEdit* e, double x) { e->setText(QString::fromStdString(FormatGeneral(x, 10))); };
  auto set7 = [](QLineEdit* e, double x) { e->setText(QString::fromStdString(FormatGeneral(x, 7))); };
  set10(GenerateXStartEdit, v.TimeSliceXStart), set10(GenerateXEndEdit, v.TimeSliceXEnd);
  set10(GenerateYStartEdit, v.TimeSliceYStart), set10(GenerateYEndEdit, v.TimeSliceYEnd);
  set7(XRasterEdit, v.TimeSliceXRaster), set7(YRasterEdit, v.TimeSliceYRaster);
  set7(XInterpolEdit, v.TimeSliceXInterpolation), set7(YInterpolEdit, v.TimeSliceYInterpolation);
  set7(TimeEndEdit, v.TimeSliceTimeEnd);
  // A value outside 0 to 3 shows as no selection, and ReadGenerateParameters then leaves the
  // stored value alone.
  SortingBox->setCurrentIndex(v.TimeSliceSorting >= 0 && v.TimeSliceSorting <= 3 ? v.TimeSliceSorting : -1);
  // Anything but 1 shows as linear, so the next reading stores 0 for such a value.
  InterpolationBox->setCurrentIndex(v.TimeSliceInterpolation == 1 ? 1 : 0);
}

// Fills the four coordinate fields with the range found in the listed lines. The result goes to
// the fields only; Volume3D takes it over at the next ReadGenerateParameters.
void TGenerate3DPanel::CreateXYCoordinatesClick() {
  // The return value is not used, so a field that cannot be read does not stop the scan.
  ReadGenerateParameters();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool found = false;
  const bool ok = ScanLinesXYRange(LineFileNames(), x0, x1, y0, y1, found);
  // Restored before the early return below, since override cursors stack and a missed restore
  // would leave the wait cursor on for the whole application.
  QGuiApplication::restoreOverrideCursor();
  if (!ok) return;
  auto set10 = [](QLineEdit* e, double x) { e->setText(QString::fromStdString(FormatGeneral(x, 10))); };
  // A scan that succeeds but finds no coordinates sets all four fields to 0, whereas a failed scan
  // returned above and left them unchanged.
  set10(GenerateXStartEdit, found ? x0 : 0), set10(GenerateXEndEdit, found ? x1 : 0);
  set10(GenerateYStartEdit, found ? y0 : 0), set10(GenerateYEndEdit, found ? y1 : 0);
}
