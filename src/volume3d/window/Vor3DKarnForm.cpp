#include "volume3d/window/Vor3DKarnForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>

#include "core/LongOperation.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "volume3d/data/ScanRun.h"

namespace {

QButtonGroup* radioGroup(QWidget* owner, QVBoxLayout* column, const char* title, const QStringList& items,
                         int checked) {
  auto* box = new QGroupBox(title, owner);
  auto* layout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(owner);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], box);
    group->addButton(b, i);
    layout->addWidget(b);
  }
  group->button(checked)->setChecked(true);
  column->addWidget(box);
  return group;
}

}  // namespace

TVor3DKarnForm::TVor3DKarnForm(QWidget* parent) : QDialog(parent) {
  setObjectName("Vor3DKarnForm");
  setWindowTitle("Vorlen 3D-GPR_Karn");
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  top->addLayout(left);
  top->addLayout(right);
  DataAcquisitionType = radioGroup(this, left, "data acquisition type",
                                   {"only parallel x-scans", "only parallel y-scans", "parallel x-and parallel y-scans",
                                    "parallel x-scans with 2 diff. polarizations"},
                                   0);
  DataFormatRadioGroup = radioGroup(this, left, "data format",
                                    {"rd3 (Mala)", "hdr (Utsi)", "dt1 (PulseEkko)", "dzt (GSSI)", "dt (IDS)",
                                     "seg2 (SG2)", "segy (SGY, SEG)", "rd6 (Mala)", "dt (IDS fixed array)", "GEOSCAN32"},
                                    0);
  DataFormatRadioGroup->buttons().first()->parentWidget()->setToolTip("choose the dataformat of the original data");

  auto* counts = new QGridLayout;
  auto spin = [this, counts](const char* caption, int value) {
    auto* s = new QSpinBox(this);
    s->setRange(0, 2048);
    s->setValue(value);
    const int row = counts->rowCount();
    counts->addWidget(new QLabel(caption, this), row, 0);
    counts->addWidget(s, row, 1);
    return s;
  };
  TracesXScanEdit = spin("traces per x-scan", 35);
  NumberXScanEdit = spin("number of x-scans", 88);
  TracesYScanEdit = spin("traces per y-scan", 88);
  NumberYScanEdit = spin("number of y-scans", 35);
  right->addLayout(counts);
  FlipXScans = new QCheckBox("flip sorting x-scans (y-cuts)", this);
  FlipYScans = new QCheckBox("flip sorting y-scans (x-cuts)", this);
  AddXYScansByMaxAbs = new QCheckBox("add x-y-scans by choosing the max. abs. value", this);
  BuildCScansEnvelope = new QCheckBox("build c-scans from the x-y-scans choosing the envelope", this);
  BuildCScansEnvelope->setChecked(true);
  for (QCheckBox* b : {FlipXScans, FlipYScans, AddXYScansByMaxAbs, BuildCScansEnvelope}) right->addWidget(b);
  DistanceDimensionGroupBox = radioGroup(this, right, "distance dimension", {"METER", "FOOT"}, 0);
  FileNameEdit = new QLineEdit(this);
  FileNameEdit->setToolTip(
      "enter a filename for the resulting 3D-datafile - if blank a standard name scand3dfile will be used");
  FileNameExistLabel = new QLabel(this);
  right->addWidget(FileNameEdit);
  right->addWidget(FileNameExistLabel);
  Start3DKarn = new QPushButton("Start3DKarn", this);
  Start3DKarn->setToolTip("start the 3D-Scan viewer");
  Exit3DKarn = new QPushButton("exit 3D-Scan", this);
  right->addWidget(Start3DKarn);
  right->addWidget(Exit3DKarn);
  right->addStretch();
  connect(FileNameEdit, &QLineEdit::textEdited, this, [this] { FileNameEditChange(); });
  connect(Start3DKarn, &QPushButton::clicked, this, [this] { Start3DKarnClick(); });
  connect(Exit3DKarn, &QPushButton::clicked, this, [this] { reject(); });
}

void TVor3DKarnForm::FileNameEditChange() {
  QString text = FileNameEdit->text();
  text.remove(' ').remove('\t').remove(QChar(0));
  if (text != FileNameEdit->text()) FileNameEdit->setText(text);
  const std::string file = Dirs.ProjectDirectory + "\\ROHDATA\\" + text.toStdString() + ".dat";
  FileNameExistLabel->setText(!text.isEmpty() && std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(file))) ? "file already exists"
                                                                                                 : "");
}

TScanRunSettings TVor3DKarnForm::TakeScanDialogValues() const {
  TScanRunSettings s;
  s.Grid.Type = DataAcquisitionType->checkedId();
  s.Grid.TracesX = TracesXScanEdit->value(), s.Grid.NumberX = NumberXScanEdit->value();
  s.Grid.TracesY = TracesYScanEdit->value(), s.Grid.NumberY = NumberYScanEdit->value();
  s.DataFormat = DataFormatRadioGroup->checkedId();
  s.FileNameEdit = FileNameEdit->text().toStdString();
  s.FlipX = FlipXScans->isChecked(), s.FlipY = FlipYScans->isChecked();
  s.AddByMaxAbs = AddXYScansByMaxAbs->isChecked();
  s.BuildEnvelope = BuildCScansEnvelope->isChecked();
  s.DistanceDimension = DistanceDimensionGroupBox->checkedId() == 1 ? "FOOT" : "METER";
  return s;
}

void TVor3DKarnForm::Start3DKarnClick() {
  const TScanRunSettings settings = TakeScanDialogValues();
  // A typed name never reaches another folder.
  if (!settings.FileNameEdit.empty() && !IsSafeNewFileName(settings.FileNameEdit)) {
    ShowErrorOk("the file name must not contain a folder");
    return;
  }
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = ScanDataFormat(settings.DataFormat).Filter;
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  BeginLongOperation();
  StartStatusReport();
  const bool done = RunScanAssembly(settings, chosen.Files);
  EndLongOperation();
  if (done) accept();
}
