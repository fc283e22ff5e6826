/*
 * Lets the user describe a survey of parallel scans, pick its recordings and have them assembled
 * into one 3D data file, or analyse one scan direction first to find its counts. Both ways take
 * the dialog's values over, gather them into a settings object, ask for the files and then run the
 * import as a long operation. Counts flow back into the spin boxes, during a run through a display
 * service installed for that time and otherwise through ShowScanCounts. The global Profile carries
 * header values such as the trace count between the import and this window. The dialog is accepted
 * after a successful run and otherwise stays open.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>

#include "volume3d/window/Vor3DKarnForm.h"
#include "core/FileNaming.h"
#include "core/LongOperation.h"
#include "core/TraceChecks.h"
#include "display/ImageControl.h"
#include "display/ImageWindow.h"
#include "display/LineMargins.h"
#include "display/PlotInForm.h"
#include "platform/FileChooser.h"
#include "core/HelpTopics.h"
#include "import/ImportDisplay.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "state/EditValueTable.h"
#include "state/PlotInFormState.h"
#include "state/ProfileState.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/ScanEqualising.h"
#include "volume3d/data/ScanRun.h"
#include "volume3d/window/ListBoxForm.h"

namespace {

// The items down `rows` rows and then on in the next column.
QButtonGroup* radioGroup(QWidget* owner, QVBoxLayout* column, const char* title, const QStringList& items,
                         int checked, int rows = 100) {
  auto* box = new QGroupBox(title, owner);
  auto* layout = new QGridLayout(box);
  auto* group = new QButtonGroup(owner);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], box);
    // The id is the position in the list, so checkedId() gives the item's index. Reordering the
    // captions changes the numbers that the settings pass on.
    group->addButton(b, i);
    // Fills column by column: with 5 rows, item 7 lands in row 2 of column 1.
    layout->addWidget(b, i % rows, i / rows);
  }
  // checked must be a valid index, as button() returns null for an unknown id.
  group->button(checked)->setChecked(true);
  column->addWidget(box);
  return group;
}

// The scan files of a data format from the project folder; empty when cancelled.
std::vector<std::string> ChooseScanFiles(int32_t DataFormat) {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = ScanDataFormat(DataFormat).Filter;
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  return chosen.Accepted ? chosen.Files : std::vector<std::string>{};
}

// While the window runs its conversion, the grid lines of a "MALA RD6"
// recording show in its counts as they come; everything else goes to the
// windows that show conversions anyway.
class ScanLineDisplay : public ImportDisplayServices {
 public:
  // Installs itself on construction and keeps the services it displaces; the destructor puts them
  // back. The object must therefore live exactly as long as the run it watches.
  explicit ScanLineDisplay(TVor3DKarnForm& Form) : form_(Form), previous_(SetImportDisplayServices(this)) {}
  ~ScanLineDisplay() override { SetImportDisplayServices(previous_); }
  // A copy would put the previous services back a second time when it is destroyed, possibly in
  // the middle of a run.
  ScanLineDisplay(const ScanLineDisplay&) = delete;
  ScanLineDisplay& operator=(const ScanLineDisplay&) = delete;

  void ShowFileInformation(int32_t Slot, const std::string& Text) override {
    // There may have been no services before, so each forwarding call tests for null.
    if (previous_) previous_->ShowFileInformation(Slot, Text);
  }
  void GenerateBoxSizes() override {
    if (previous_) previous_->GenerateBoxSizes();
  }
  void LoadImportedProfile() override {
    if (previous_) previous_->LoadImportedProfile();
  }
  void LoadImported3DFile(const std::string& FileName) override {
    if (previous_) previous_->LoadImported3DFile(FileName);
  }
  // Component 1 is the y direction, anything else x. With 1, 120 and 7 the y boxes show 120 traces
  // and 7 scans, and a survey type of 0 becomes 1, while types 2 and 3 stay. setChecked raises no
  // idClicked, so DataAcquisitionTypeClick does not run.
  void ShowScanAssemblyLine(int32_t Component, int32_t TracesPerLine, int32_t LineNumber) override {
    const bool alongY = Component == 1;
    (alongY ? form_.TracesYScanEdit : form_.TracesXScanEdit)->setValue(TracesPerLine);
    (alongY ? form_.NumberYScanEdit : form_.NumberXScanEdit)->setValue(LineNumber);
    // A survey of both directions stays one.
    if (form_.DataAcquisitionType->checkedId() < 2) form_.DataAcquisitionType->button(alongY ? 1 : 0)->setChecked(true);
  }
  void ShowScanAssemblyLineIncrement(const std::string& Text) override {
    form_.LineIncrementEdit->setText(QString::fromStdString(Text));
  }

 private:
  TVor3DKarnForm& form_;
  ImportDisplayServices* previous_;
};

// The imported recording in the image window with its trace jumps marked,
// until the user closes it.
void ShowTraceJumps(const std::string& DataFileName) {
  constexpr int kImageSlot = 6;
  Files.DataFileNames[1] = DataFileName;
  bool failed = false;
  // Must come before the caption is built, which takes its trace and sample counts from Profile. A
  // failure returns before the marking flag is set, so the flag cannot stay on.
  OpenProfileHeader(failed, DataFileName, kImageSlot);
  if (failed) return;
  TShowImageForm& window = ProgramImageWindow();
  window.setWindowTitle("3D-datafile");
  window.ShowImageMode = kPlotKindProcessingResult;
  window.Label1->setText(QString::fromStdString(FileNameOfPath(DataFileName) + " / traces: " +
                                                std::to_string(Profile.NumberOfTraces) + " / samples: " +
                                                std::to_string(Profile.NumberOfSamples)));
  // A global switch, on only while this window is open; the line after the modal call clears it so
  // that later plots are not marked.
  PlotInForm.MarkTraceJumps = true;
  // Named before the window shows: its own plot on showing is of this file.
  window.Image1->SetPictureDataFile(DataFileName);
  ShowImageWindowModal(window, [&] {
    // Lives to the end of the block, so it spans both the plotting and the repainting.
    const KeepLineMargins lineMargins;
    PlotProfileInForm(kPlotKindProcessingResult, *window.Image1, window.ScrollBox1->size(), DataFileName, kImageSlot,
                      false);
    window.Image1->RepaintPicture();
  });
  PlotInForm.MarkTraceJumps = false;
}

}  // namespace

// Builds the controls first and connects them afterwards, so the starting values trigger no
// handler. The order in which widgets are added is their order on screen.
TVor3DKarnForm::TVor3DKarnForm(QWidget* parent) : QDialog(parent) {
  setObjectName("Vor3DKarnForm");
  setWindowTitle("Vorlen 3D-GPR_Karn");
  // The kind of survey with the run's buttons, its counts and options, and
  // the processing side by side, so that the window opens whole on a laptop
  // screen with Start in view.
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  auto* box = new QVBoxLayout;
  top->addLayout(left);
  top->addLayout(right);
  top->addLayout(box);
  // Other code relies on these ids: 0 is x, 1 is y, and ScanLineDisplay treats 2 and above as
  // surveys whose type it must not change.
  DataAcquisitionType = radioGroup(this, left, "data acquisition type",
                                   {"only parallel x-scans", "only parallel y-scans", "parallel x-and parallel y-scans",
                                    "parallel x-scans with 2 diff. polarizations"},
                                   0);
  // The id chosen here selects the file filter in ChooseScanFiles and goes into the run's settings
  // as DataFormat.
  DataFormatRadioGroup = radioGroup(this, left, "data format",
                                    {"rd3 (Mala)", "hdr (Utsi)", "dt1 (PulseEkko)", "dzt (GSSI)", "dt (IDS)",
                                     "seg2 (SG2)", "segy (SGY, SEG)", "rd6 (Mala)", "dt (IDS fixed array)", "GEOSCAN32"},
                                    0, 5);
  // A QButtonGroup is no widget and cannot carry a tool tip, so it goes to the group box, the
  // parent of the buttons.
  DataFormatRadioGroup->buttons().first()->parentWidget()->setToolTip("choose the dataformat of the original data");

  auto* counts = new QGridLayout;
  auto spin = [this, counts](const char* caption, int value) {
    auto* s = new QSpinBox(this);
    // Counts set from code are held to this range too: a scan of 3000 traces would show as 2048.
    s->setRange(0, 2048);
    s->setValue(value);
    // Read before anything is added, so that the caption and the box land in the same new row.
    const int row = counts->rowCount();
    counts->addWidget(new QLabel(caption, this), row, 0);
    counts->addWidget(s, row, 1);
    return s;
  };
  TracesXScanEdit = spin("traces per x-scan", 35);
  NumberXScanEdit = spin("number of x-scans", 88);
  TracesYScanEdit = spin("traces per y-scan", 88);
  NumberYScanEdit = spin("number of y-scans", 35);
  LineIncrementLabel = new QLabel("scan increment", this);
  LineIncrementEdit = new QLineEdit(this);
  counts->addWidget(LineIncrementLabel, counts->rowCount(), 0);
  // Adding the label has already raised rowCount() by one, so the minus 1 leads back to the
  // label's row.
  counts->addWidget(LineIncrementEdit, counts->rowCount() - 1, 1);
  right->addLayout(counts);
  auto check = [this, right](const char* caption, bool on = false) {
    auto* b = new QCheckBox(caption, this);
    b->setChecked(on);
    right->addWidget(b);
    return b;
  };
  DifferentLineIncrement = check("interpolate scan to trace increment");
  Do3DTraceInterpolation = check("do interpolation if traces per scan differs", true);
  Do3DTraceInterpolation->setToolTip(
      "if deactivated  zero traces will be added  for the scans with a lower number of traces ");
  MalaReadBaseline = check("read baseline");
  MalaReadBaselineValue = new QLineEdit("0", this);
  // It stands below its box, without a label of its own.
  MalaReadBaselineValue->setAccessibleName("read baseline");
  right->addWidget(MalaReadBaselineValue);
  FlipXScans = check("flip sorting x-scans (y-cuts)");
  FlipYScans = check("flip sorting y-scans (x-cuts)");
  ProcessXYIndependently = check("process x- and y-scans independently", true);
  AddXYScansByMaxAbs = check("add x-y-scans by choosing the max. abs. value");
  BuildCScansEnvelope = check("build c-scans from the x-y-scans choosing the envelope", true);
  FlipEverySecondScan = check("flip every 2. scan");
  FlipEverySecondScanEdit = new QSpinBox(this);
  FlipEverySecondScanEdit->setRange(1, 2);
  FlipEverySecondScanEdit->setToolTip(
      "'enter the flip mode - 1: flip every 2. ensemble starting at 2 - 2: flip every 2. ensemble starting at 1'");
  right->addWidget(FlipEverySecondScanEdit);
  right->addStretch(1);
  DistanceDimensionGroupBox = radioGroup(this, left, "distance dimension", {"METER", "FOOT"}, 0, 1);
  auto* analyse = new QGridLayout;
  AnalyseXScans = new QPushButton("analyse x-scans", this);
  AnalyseYScans = new QPushButton("analyse y-scans", this);
  OriginalX3D = new QCheckBox("original 3D", this);
  OriginalY3D = new QCheckBox("original 3D", this);
  analyse->addWidget(AnalyseXScans, 0, 0);
  analyse->addWidget(OriginalX3D, 0, 1);
  analyse->addWidget(AnalyseYScans, 1, 0);
  analyse->addWidget(OriginalY3D, 1, 1);
  left->addLayout(analyse);
  FileNameEdit = new QLineEdit(this);
  FileNameEdit->setToolTip(
      "enter a filename for the resulting 3D-datafile - if blank a standard name scand3dfile will be used");
  FileNameExistLabel = new QLabel(this);
  left->addWidget(FileNameEdit);
  left->addWidget(FileNameExistLabel);
  Start3DKarn = new QPushButton("Start3DKarn", this);
  Start3DKarn->setToolTip("start the 3D-Scan viewer");
  Exit3DKarn = new QPushButton("exit 3D-Scan", this);
  BitBtn1 = new QPushButton("help", this);
  BuildWorkingDirectoryGroup(left);
  left->addStretch();
  auto* run = new QHBoxLayout;
  run->addWidget(Start3DKarn);
  run->addWidget(Exit3DKarn);
  run->addWidget(BitBtn1);
  left->addLayout(run);
  BuildProcessingBox(box);

  // textEdited reports typing only, so the setText inside FileNameEditChange does not call the
  // handler again.
  connect(FileNameEdit, &QLineEdit::textEdited, this, [this] { FileNameEditChange(); });
  connect(Start3DKarn, &QPushButton::clicked, this, [this] { Start3DKarnClick(); });
  connect(Exit3DKarn, &QPushButton::clicked, this, [this] { reject(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(AnalyseXScans, &QPushButton::clicked, this, [this] { AnalyseXScansClick(0); });
  connect(AnalyseYScans, &QPushButton::clicked, this, [this] { AnalyseXScansClick(1); });
  for (QButtonGroup* g : {DataAcquisitionType, DataFormatRadioGroup})
    connect(g, &QButtonGroup::idClicked, this, [this] { DataAcquisitionTypeClick(); });
  connect(ProcessXYIndependently, &QCheckBox::clicked, this, [this] { DataAcquisitionTypeClick(); });
  connect(DifferentLineIncrement, &QCheckBox::clicked, this, [this] { DataAcquisitionTypeClick(); });
  connect(MalaReadBaseline, &QCheckBox::clicked, this, [this] { MalaReadBaselineClick(); });
  connect(FlipEverySecondScan, &QCheckBox::clicked, this, [this] { FlipEverySecondScanClick(); });
  connect(DistanceDimensionGroupBox, &QButtonGroup::idClicked, this, [this] { DistanceDimensionGroupBoxClick(); });
  FitWindowToScreen(this);
}

void TVor3DKarnForm::FileNameEditChange() {
  // Blanks, tabs and null characters are dropped as they are typed or pasted: "my scan" becomes
  // "myscan". The text is set back only if it changed, because setText moves the cursor to the
  // end.
  QString text = FileNameEdit->text();
  text.remove(' ').remove('\t').remove(QChar(0));
  if (text != FileNameEdit->text()) FileNameEdit->setText(text);
  // The label tells whether a .dat file of this name lies in ROHDATA of the project; an empty name
  // shows nothing.
  const std::string file = Dirs.ProjectDirectory + "/ROHDATA/" + text.toStdString() + ".dat";
  FileNameExistLabel->setText(!text.isEmpty() && std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(file))) ? "file already exists"
                                                                                                 : "");
}

void TVor3DKarnForm::ShowImportReport() {
  auto* form = new TListBoxForm(this);
  // The form deletes itself when closed. That also covers the case below where ShowReport returns
  // false, and ListBoxForm then keeps its former value.
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->resize(600, 400);
  form->show();
  if (!form->ShowReport()) {
    form->close();
    return;
  }
  ListBoxForm = form;
}

void TVor3DKarnForm::BitBtn1Click() { ShowHelpTopic(30110); }

// Takes a snapshot of the controls; later changes in the dialog do not reach it by themselves,
// which is why the run gets RetakeDialogValues.
TScanRunSettings TVor3DKarnForm::ScanRunSettings() const {
  TScanRunSettings s;
  s.Grid.Type = DataAcquisitionType->checkedId();
  s.Grid.TracesX = TracesXScanEdit->value(), s.Grid.NumberX = NumberXScanEdit->value();
  s.Grid.TracesY = TracesYScanEdit->value(), s.Grid.NumberY = NumberYScanEdit->value();
  s.DataFormat = DataFormatRadioGroup->checkedId();
  s.FileNameEdit = FileNameEdit->text().toStdString();
  // A disabled check box keeps its tick, so the flip counts only if the box is enabled as well.
  s.FlipX = FlipXScans->isChecked() && FlipXScans->isEnabled();
  s.FlipY = FlipYScans->isChecked() && FlipYScans->isEnabled();
  s.AddByMaxAbs = AddXYScansByMaxAbs->isChecked();
  s.BuildEnvelope = BuildCScansEnvelope->isChecked() && BuildCScansEnvelope->isEnabled();
  s.DistanceDimension = DistanceDimensionGroupBox->checkedId() == 1 ? "FOOT" : "METER";
  s.Controls = ScanControls();
  return s;
}

void TVor3DKarnForm::Start3DKarnClick() {
  // A false result ends the start before values are taken over or files are asked for.
  if (!TakeBaselineValue()) return;
  TakeScanDialogValues();
  TScanRunSettings settings = ScanRunSettings();
  // A typed name never reaches another folder.
  if (!settings.FileNameEdit.empty() && !IsSafeNewFileName(settings.FileNameEdit)) {
    ShowErrorOk("the file name must not contain a folder");
    return;
  }
  // The three callbacks let the run read from and write to this window. They capture this, so the
  // settings must not outlive the dialog.
  settings.RetakeDialogValues = [this] { TakeScanDialogValues(); };
  settings.ShowCounts = [this](const TScanGrid& grid) { ShowScanCounts(grid); };
  // setChecked raises no clicked signal, so MalaReadBaselineClick does not run for this.
  settings.DropBaseline = [this] { MalaReadBaseline->setChecked(false); };
  const std::vector<std::string> chosen = ChooseScanFiles(settings.DataFormat);
  // Cancelling leaves here, before the long operation begins, so there is nothing to end.
  if (chosen.empty()) return;
  BeginLongOperation();
  StartStatusReport();
  bool done = false;
  {
    // The inner block puts the former display services back as soon as the run ends, before the
    // report opens.
    ScanLineDisplay lines(*this);
    done = RunScanAssembly(settings, chosen);
  }
  EndLongOperation();
  // Positioned scans found their own spacing; the edit keeps it for next time.
  if (done && IsPositionedScanImport(settings) && !MalaReadBaseline->isChecked())
    LineIncrementEdit->setText(QString::fromStdString(FormatGeneral(Profile.LineIncrement, 7)));
  // The report is shown for a failed run too; only a successful one closes the dialog.
  ShowImportReport();
  if (done) accept();
}

void TVor3DKarnForm::AnalyseXScansClick(int Sender) {
  if (!TakeBaselineValue()) return;
  TakeScanDialogValues();
  TScanRunSettings settings = ScanRunSettings();
  // Sets the direction from the button pressed, whatever the survey type in the dialog. Only this
  // copy of the settings changes.
  settings.Grid.Type = Sender == 1 ? 1 : 0;
  const std::vector<std::string> chosen = ChooseScanFiles(settings.DataFormat);
  if (chosen.empty()) return;
  BeginLongOperation();
  const std::string imported = ImportScanOriginals(settings, chosen);
  // Ended before the result is tested, so a failed import does not leave the long operation open.
  EndLongOperation();
  if (imported.empty()) return;
  ShowImportReport();
  // One file per scan is the starting assumption: 40 files give 40 scans.
  int32_t count = int32_t(chosen.size());
  QCheckBox* original = Sender == 1 ? OriginalY3D : OriginalX3D;
  if (original->isChecked()) {
    // One recording of many scans: the jumps between neighbouring traces
    // mark where a scan ends.
    if (!ReadLineHeader(imported)) return;
    bool failed = false;
    DetectTraceJumps(imported, failed, 2.0f);
    if (failed) return;
    // Returns when the user closes the window; the count is read from the edit table only after
    // that.
    ShowTraceJumps(imported);
    count = EditValueTable.EditValueCount;
  }
  // The grid still holds the dialog's counts of the other direction, so writing all four boxes
  // back keeps them.
  if (TakeOverScanCounts(settings.Grid, Sender == 1, count, Profile.NumberOfTraces)) ShowScanCounts(settings.Grid);
}

void TVor3DKarnForm::ShowScanCounts(const TScanGrid& Grid) {
  TracesXScanEdit->setValue(Grid.TracesX), NumberXScanEdit->setValue(Grid.NumberX);
  TracesYScanEdit->setValue(Grid.TracesY), NumberYScanEdit->setValue(Grid.NumberY);
}
