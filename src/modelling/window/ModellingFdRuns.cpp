// The FD panel's run commands of the modelling window: raster, start the
// solver once, per shot-file line or for several model files, the shot-file
// panel and the listing memo. The work is done by modelling/runs/FDRuns.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>

#include "core/FileNameRoutines.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/FDCommunicationFile.h"
#include "modelling/raster/RasterConversions.h"
#include "modelling/window/ModellingForm.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"

namespace {

// The memo of the window, written line by line as the run goes.
class TMemoWidget : public TFDRunMemo {
 public:
  // Runs the finite-difference commands of the window: making rasters, starting the solver for one
  // model, a shot file or several models, and writing shot files. A run takes a snapshot of the
  // check boxes, moves the controls into the model parameters, checks them, writes the parameter
  // file and then rasters or starts the solver. The pressed state of DoRaster serves as the shared
  // busy mark, so an exit after it is set has to release it. Many controls are reached by object
  // name, which makes those names part of the code.
  TMemoWidget(QPlainTextEdit* memo, QPushButton* exit) : memo_(memo), exit_(exit) {}
  void Show() override {
    memo_->setVisible(true);
    exit_->setVisible(true);
  }
  void Clear() override {
    TFDRunMemo::Clear();
    memo_->clear();
  }
  void Add(const std::string& line) override {
    // The base class receives the line unchanged; only the text shown in the window gets the
    // system's path separators.
    TFDRunMemo::Add(line);
    memo_->appendPlainText(QString::fromStdString(WithSystemSeparators(line)));
  }

 private:
  QPlainTextEdit* memo_;
  QPushButton* exit_;
};

float EditValue(QLineEdit* edit) {
  float v = 0;
  TextToSingle(edit->text().toStdString(), v);
  return v;
}

}  // namespace

// Expects the FD panel with its grid layout and the check boxes looked up at the end to exist
// already. New rows are appended below those already in the grid.
void TModellingForm::BuildFdRunControls() {
  auto* grid = static_cast<QGridLayout*>(FDGroupBox->layout());
  int row = grid->rowCount();
  auto box = [&](const char* name, const char* caption) {
    auto* c = new QCheckBox(caption);
    c->setObjectName(name);
    grid->addWidget(c, row++, 0, 1, 2);
    return c;
  };
  box("StartFD64Bit", "64Bit_mode");
  FD3DListBox = new QListWidget;
  FD3DListBox->setObjectName("FD3DListBox");
  FD3DListBox->setMaximumHeight(60);
  grid->addWidget(FD3DListBox, row++, 0, 1, 2);
  auto* load = new QPushButton("load");
  load->setObjectName("FD3DLoadModels");
  grid->addWidget(load, row++, 0, 1, 2);
  connect(load, &QPushButton::clicked, this, [this] { FD3DLoadModelsClick(); });
  auto* generate = new QPushButton("create SeveralLines file");
  generate->setObjectName("GenerateBachFile");
  grid->addWidget(generate, row++, 0, 1, 2);

  // The speed buttons mark a command in progress by staying down.
  DoRaster->setCheckable(true);
  BatchStartFD->setCheckable(true);


  BatchGroupBox = new QGroupBox("create SeveralLines file");
  BatchGroupBox->setObjectName("BatchGroupBox");
  BatchGroupBox->setVisible(false);
  auto* batch = new QGridLayout(BatchGroupBox);
  int b = 0;
  auto edit = [&](const char* name, const char* caption) {
    auto* e = new QLineEdit("0");
    e->setObjectName(name);
    batch->addWidget(new QLabel(caption), b, 0);
    batch->addWidget(e, b++, 1);
  };
  edit("BatchShotXStartEdit", "source x start:");
  edit("BatchShotXEndEdit", "source x end:");
  edit("BatchShotZStartEdit", "source z start:");
  edit("BatchShotZEndEdit", "source z end:");
  edit("BatchShotIncrementEdit", "source incr.:");
  edit("BatchRecXStartEdit", "rec x start:");
  edit("BatchRecXEndEdit", "rec x end:");
  edit("BatchRecZStartEdit", "rec z start:");
  edit("BatchRecZEndEdit", "rec z end:");
  auto* fixed = new QRadioButton("fixed line");
  fixed->setObjectName("BatchLineFixed");
  fixed->setChecked(true);
  auto* moving = new QRadioButton("moving line");
  moving->setObjectName("BatchLineMoving");
  // Both radio buttons share a row, so the counter moves on only after the second. As children of
  // one group box they exclude each other.
  batch->addWidget(fixed, b, 0);
  batch->addWidget(moving, b++, 1);
  edit("BatchFileNameEdit", "filename: ");
  auto* ext = new QSpinBox;
  ext->setObjectName("BatchFileNameExt");
  ext->setRange(0, 999999);
  batch->addWidget(new QLabel("file extension"), b, 0);
  batch->addWidget(ext, b++, 1);
  auto* generateButton = new QPushButton("generate");
  generateButton->setObjectName("BatchGenerate");
  auto* close = new QPushButton("close");
  close->setObjectName("BatchClose");
  batch->addWidget(generateButton, b, 0);
  batch->addWidget(close, b++, 1);
  // A panel of its own above the run panels: the FD and the ray panel both open it.
  if (auto* column = qobject_cast<QVBoxLayout*>(FDGroupBox->parentWidget()->layout()))
    column->insertWidget(0, BatchGroupBox);

  connect(DoRaster, &QPushButton::clicked, this, [this] { DoRasterClick(); });
  connect(StartFD, &QPushButton::clicked, this, [this] { StartFDClick(false); });
  connect(BatchStartFD, &QPushButton::clicked, this, [this] { BatchStartFDClick(); });
  connect(generate, &QPushButton::clicked, this, [this] { GenerateBachFileClick(); });
  connect(close, &QPushButton::clicked, this, [this] { BatchGroupBox->setVisible(false); });
  connect(generateButton, &QPushButton::clicked, this, [this] { BatchGenerateClick(); });
  auto* rasterBox = findChild<QCheckBox*>("CheckDoRaster");
  connect(rasterBox, &QCheckBox::clicked, this, [this] { CheckDoRasterClick(); });
  // Any click on the 3D box ticks the raster box, also one that switches 3D off. setChecked does
  // not emit clicked, so CheckDoRasterClick is not called and the global switch is set here by
  // hand.
  connect(findChild<QCheckBox*>("FD3DCheckBox"), &QCheckBox::clicked, this, [rasterBox](bool) {
    rasterBox->setChecked(true);  // three-dimensional runs always raster
    GlobalSettings.FDRasterCheckEnabled = true;
  });
  connect(findChild<QCheckBox*>("BackgroundProcess"), &QCheckBox::clicked, this, [this] { BackgroundProcessClick(); });
}

// Returns a snapshot: a check box changed later does not alter a run under way, so code that
// switches an option off must change both the box and the options.
TFDRunOptions TModellingForm::ReadFdRunOptions(bool fromBatch) const {
  TFDRunOptions o;
  o.ModelName = FileNameEdit->text().toStdString();
  o.Background = findChild<QCheckBox*>("BackgroundProcess")->isChecked();
  o.Use64Bit = findChild<QCheckBox*>("StartFD64Bit")->isChecked();
  o.DeleteRasterFiles = findChild<QCheckBox*>("DeleteFDRasterFiles")->isChecked();
  o.Raster = findChild<QCheckBox*>("CheckDoRaster")->isChecked();
  o.ThreeD = findChild<QCheckBox*>("FD3DCheckBox")->isChecked();
  o.VerDisplacement = findChild<QCheckBox*>("VerDisplacement")->isChecked();
  o.HorDisplacement = findChild<QCheckBox*>("HorDisplacement")->isChecked();
  o.FromBatch = fromBatch;
  for (int i = 0; i < FD3DListBox->count(); ++i) o.Models3D.push_back(FD3DListBox->item(i)->text().toStdString());
  return o;
}

// The button is checkable and has already toggled when this runs. Pressed down, it makes the
// raster; released by a second click, it only writes the parameter file.
void TModellingForm::DoRasterClick() {
  const TFDRunOptions options = ReadFdRunOptions(false);
  // Asked before anything is changed or written, since a solver in the background may still be
  // using the files of this model.
  if (RefuseWhileBackgroundSolver(options.ModelName)) {
    DoRaster->setChecked(false);
    return;
  }
  GetParametersFromControls();
  ResetPlotButtonClick(TModellingCaller::Window);
  UpdateRasterParameters(0);
  bool error = false;
  CheckFDInput(error, false);
  if (error) {
    DoRaster->setChecked(false);
    return;
  }
  // A raster that is not made leaves the parameter file of the rasters there.
  FileRollback parameterFile;
  // Guarded before the new parameter file is written, so that Undo can bring back the earlier one.
  // When no raster is asked for, the new file is meant to stay and nothing is guarded.
  if (DoRaster->isChecked()) parameterFile.Guard(ProjectFolderFile("MODEL", options.ModelName + ".FDR"));
  WriteFDParameterFile(ModelRecords.ModelParameters, options.ModelName);
  if (DoRaster->isChecked()) {
    BusyCommands busy(this);
    TFDRunOptions rasterOptions = options;
    // A 3D raster needs at least one model in its list. With an empty list the current model is
    // entered, both in the list box for later runs and in the copied options for this one.
    if (options.ThreeD && FD3DListBox->count() == 0) {
      std::string upper;
      ExtractFileNameUpper(LayerModels.ModelFileName, upper);
      FD3DListBox->addItem(QString::fromStdString(upper));
      rasterOptions.Models3D = {upper};
    }
    RasterizeFDModel(&image_, rasterOptions, error);
    if (error) parameterFile.Undo();
    update();
    ConvertFDRasterToProfile();
    DoRaster->setChecked(false);
  }
}

void TModellingForm::ConvertFDRasterToProfile() {
  if (!findChild<QCheckBox*>("FDVorlenFile")->isChecked()) return;
  static const char* const kRasters[] = {".FDP", ".FDS", ".FDD"};
  const int32_t parameter = ModellingWindow.SHWaveMode;
  // The mode indexes the three extensions, so it must lie in 0..2. With mode 1 and the name LINE,
  // LINE.FDS in MODEL is converted to LINE.DAT in ROHDATA.
  if (parameter < 0 || parameter > 2) return;
  const std::string name = FileNameEdit->text().toStdString();
  ConvertRasterToDataFile(ProjectFolderFile("MODEL", name + kRasters[parameter]), ProjectFolderFile("ROHDATA", name + ".DAT"),
                          1, findChild<QCheckBox*>("FD3DCheckBox")->isChecked());
}

void TModellingForm::CheckDoRasterClick() {
  GlobalSettings.FDRasterCheckEnabled = findChild<QCheckBox*>("CheckDoRaster")->isChecked();
}

void TModellingForm::GenerateBachFileClick() {
  BatchGroupBox->setVisible(true);
  if (auto* area = findChild<QScrollArea*>("RunPanelsArea")) area->ensureWidgetVisible(BatchGroupBox);
}

void TModellingForm::BackgroundProcessClick() { ActualizeControls(); }

// With fromBatch the shot file name is derived from the model name instead of being asked for. The
// input checks come before the parameter file is written, so a refused run changes no file up to
// that point.
void TModellingForm::StartFDClick(bool fromBatch) {
  TFDRunOptions options = ReadFdRunOptions(fromBatch);
  if (RefuseWhileBackgroundSolver(options.ModelName)) return;
  GetParametersFromControls();
  ResetPlotButtonClick(TModellingCaller::Window);
  UpdateRasterParameters(0);
  bool error = false;
  CheckFDInput(error, true);
  if (error) return;
  TModelParameters& p = ModelRecords.ModelParameters;
  // Existing rasters are checked against the parameter file they were made
  // with, before this run writes its own: a refused run keeps that file, and
  // the message names the rasters' own grid.
  const bool busyBefore = DoRaster->isChecked();
  // Rasters are only checked when this run will not make them itself and no other command holds
  // the busy mark.
  if (!options.Raster && !busyBefore) {
    CheckModelRasterFiles(options.ModelName, p, error);
    if (error) return;
  }
  WriteFDParameterFile(p, options.ModelName);
  // Presses the button as busy mark when it was free. If it was already down, this releases it and
  // the run ends on the next line, with the parameter file already written.
  DoRaster->setChecked(!busyBefore);
  if (busyBefore) return;  // a command was still busy
  BusyCommands busy(this);
  // Each return from here on has to go through release; otherwise the button stays down and the
  // next start takes the window for busy.
  auto release = [this] { DoRaster->setChecked(false); };
  if (options.Raster) {
    RasterizeFDModel(&image_, options, error);
    update();
  } else {
    // The solver reads its task from FDEM.DAT: it must name this model.
    WriteFDCommunicationFile(options.ModelName, options.ModelName, error);
  }
  if (error) return release();
  TMemoWidget memo(Memo1, ExitMemo1);
  // Output type 4 works through a shot file, one run for each of its lines; the other types go on
  // to a single solver start below.
  if (p.OutputType == 4) {
    std::string shotFile;
    if (fromBatch) {
      shotFile = ShotFileName(options.ModelName);
    } else {
      FileDialogRequest request;
      request.InitialFolder = (std::filesystem::path(Dirs.ProjectDirectory) / "model").string() + "/";
      request.Filter = "fd-shotfiles(fdshots.*)|fdshots.*";
      const FileDialogResult chosen = ChooseFileToOpen(request);
      if (!chosen.Accepted || chosen.Files.empty()) return release();
      shotFile = chosen.Files.front();
    }
    // Shot files run in the foreground; a cancelled choice keeps the box.
    findChild<QCheckBox*>("BackgroundProcess")->setChecked(false);
    // The options were read before the box was cleared, so the copy needs the same change.
    options.Background = false;
    if (!RunShotFile(shotFile, options, memo)) ExitMemo1Click();
    return release();
  }
  // For output type 2 the trace limit may alter the scalings. The fields are then brought into
  // line and the parameter file written again, because the one written above still holds the old
  // values. This happens even if the limit then refuses the run.
  if (p.OutputType == 2) {
    bool changed = false;
    const bool ok = ApplyFDTraceLimit(p, changed);
    if (changed) {
      findChild<QLineEdit*>("XZScaleEdit")->setText(QString::number(p.XZScaling));
      findChild<QLineEdit*>("TimeScaleEdit")->setText(QString::number(p.TimeScaling));
      WriteFDParameterFile(p, options.ModelName);
    }
    if (!ok) return release();
  }
  StartFDProgram(false, true, options.ModelName, options, memo);
  release();
}

// Takes the chosen models one after another as the current model and starts each as if by the
// start button. The last model that loaded remains the current one afterwards.
void TModellingForm::BatchStartFDClick() {
  // The button toggles on a click; a click that releases it starts nothing.
  if (!BatchStartFD->isChecked()) return;
  FileDialogRequest request;
  request.InitialFolder = (std::filesystem::path(Dirs.ProjectDirectory) / "model").string() + "/";
  request.Filter = "model datafiles(*.dat,*.MOD)|*.dat;*.mod";
  request.DefaultExt = "DAT";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (chosen.Accepted && !chosen.Files.empty()) {
    findChild<QCheckBox*>("BackgroundProcess")->setChecked(false);
    Memo1->clear();
    for (const std::string& file : chosen.Files) {
      // File name and shown name are set before loading, so the earlier pair is kept for putting
      // back when the load is refused. The loop then goes on with the next file.
      const std::string fileBefore = LayerModels.ModelFileName;
      const QString nameBefore = FileNameEdit->text();
      LayerModels.ModelFileName = file;
      std::string name;
      ExtractFileNameUpper(file, name);
      // The name must have no extension, since raster and parameter names are made by appending
      // one: line1.mod becomes LINE1, and its parameter file LINE1.FDR.
      StripFileExt(name);
      FileNameEdit->setText(QString::fromStdString(name));
      // A refused model is not run under its name with the model loaded before.
      if (!LoadModelFile(file, true, LayerModels.CurrentModel, false)) {
        LayerModels.ModelFileName = fileBefore;
        FileNameEdit->setText(nameBefore);
        continue;
      }
      StartFDClick(true);
    }
  }
  BatchStartFD->setChecked(false);
}

// Collects the panel's fields into one TShotGeneration. All numbers are read before the file name
// is tested, and nothing is written until both are done.
void TModellingForm::BatchGenerateClick() {
  auto value = [this](const char* name) { return EditValue(findChild<QLineEdit*>(name)); };
  TShotGeneration g;
  g.ShotXStart = value("BatchShotXStartEdit");
  g.ShotXEnd = value("BatchShotXEndEdit");
  g.ShotZStart = value("BatchShotZStartEdit");
  g.ShotZEnd = value("BatchShotZEndEdit");
  g.Increment = value("BatchShotIncrementEdit");
  g.RecXStart = value("BatchRecXStartEdit");
  g.RecXEnd = value("BatchRecXEndEdit");
  g.RecZStart = value("BatchRecZStartEdit");
  g.RecZEnd = value("BatchRecZEndEdit");
  g.MovingLine = findChild<QRadioButton*>("BatchLineMoving")->isChecked();
  g.FileName = findChild<QLineEdit*>("BatchFileNameEdit")->text().toStdString();
  g.Extension = findChild<QSpinBox*>("BatchFileNameExt")->value();
  // The name is tested with four digits behind it. A refusal leaves the panel open with its
  // values, so only the name needs correcting.
  if (!SafeOutputName(g.FileName + "0001")) {
    ShowErrorAbort("invalid output name \"" + g.FileName + "\" - names may not hold folders");
    return;
  }
  // The panel closes only when the shot file was generated; after a failure the entries stay for
  // another try.
  if (GenerateShotFile(g)) BatchGroupBox->setVisible(false);
}

void TModellingForm::FD3DLoadModelsClick(bool rayList) {
  FileDialogRequest request;
  request.InitialFolder = (std::filesystem::path(Dirs.ProjectDirectory) / "model").string() + "/";
  request.Filter = "model datafiles(*.dat,*.MOD)|*.dat;*.mod";
  request.DefaultExt = "MOD";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  // Both lists are emptied before the folder test, so a refused choice leaves them empty, while a
  // cancelled dialog keeps them.
  FD3DListBox->clear();
  if (auto* rays = findChild<QListWidget*>("Ray3DListBox")) rays->clear();
  std::string chosenFolder, modelFolder;
  ExtractFilePathPart(chosen.Files.front(), false, chosenFolder);
  ExtractFilePathPart(LayerModels.ModelFileName, false, modelFolder);
  // The lists hold bare file names without a folder, so models from another folder could not be
  // found again. Testing the first file is enough where one dialog delivers files of a single
  // folder.
  if (chosenFolder != modelFolder) {
    ShowErrorAbort("file path must be identical to that of the actual model");
    return;
  }
  QListWidget* list = rayList ? findChild<QListWidget*>("Ray3DListBox") : FD3DListBox;
  std::string name;
  ExtractFileNameUpper(LayerModels.ModelFileName, name);
  list->addItem(QString::fromStdString(name));
  for (const std::string& file : chosen.Files) {
    ExtractFileNameUpper(file, name);
    list->addItem(QString::fromStdString(name));
  }
}
