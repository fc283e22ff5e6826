// The tomography commands of the modelling window: loading the data, the
// start raster, single and batch runs, and what follows a run (confidence
// profile, blanking outside the covered area, the result shown).
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "picking/PickFiles.h"
#include "state/RayRunState.h"
#include "state/TravelTimeState.h"
#include "core/ScratchFile.h"
#include "modelling/RayRunServices.h"
#include "modelling/engines/Tomography.h"
#include "modelling/engines/TomographyRun.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/FDCommunicationFile.h"
#include "modelling/raster/RasterConversions.h"
#include "modelling/raster/RasterizeModel.h"
#include "modelling/runs/TomographySetup.h"
#include "modelling/window/ModellingForm.h"
#include "modelling/window/ModellingRayPanel.h"
#include "modelling/window/TomographyDataCommands.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/TomographyState.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

std::string ModelFolderForDialog() { return (std::filesystem::path(Dirs.ProjectDirectory) / "model").string() + "/"; }

// Keeps only the last path component and takes off only its last extension: "/p/model/start.fdp"
// gives "start", "a.b.fdp" gives "a.b".
std::string StripExtension(const std::string& path) {
  return std::filesystem::path(path).replace_extension().filename().string();
}

// The planes of a 3D start raster, one cell apart in y.
void SetTomographyPlanes(const TTomographyParameters& t, TModelParameters& p) {
  // A 2D grid has no planes, so the y fields of the record stay as they were.
  if (!t.Tomography3D) return;
  p.NY = t.NY;
  p.YStart = t.YMin;
  p.YEnd = t.YMax;
  p.DeltaY = t.SpaceIncrement;
}

}  // namespace

// Adds the panel's check boxes and its file name label, then wires the commands. The object names
// set here are the keys by which later commands find the boxes with findChild and use the result
// without a null test, so a name changed here has to be changed there too.
void TModellingForm::ConnectTomographyPanel() {
  auto* grid = qobject_cast<QGridLayout*>(TomographyGroupBox->layout());
  // rowCount() is the first row below the existing controls. The lambda captures row by reference,
  // so each box moves the next control one row down.
  int row = grid->rowCount();
  auto box = [&](const char* name, const char* caption) {
    auto* c = new QCheckBox(caption);
    c->setObjectName(name);
    grid->addWidget(c, row++, 0, 1, 2);
    return c;
  };
  // On by default: a 2D run then makes its own start raster instead of asking for an existing one.
  box("TomoRasterCheck", "raster")->setChecked(true);
  box("ConfidenceFileCheck", "confidencefile");
  box("RestrictToCoveredArea", "restrict to covered area");
  box("ShowTomographyResult", "show result");
  box("ViewDataCheck", "view data");
  auto* label = new QLabel("filename");
  label->setObjectName("TomographyFileNameLabel");
  grid->addWidget(label, row++, 0, 1, 2);
  // The checked state of these two buttons doubles as a running flag. Qt toggles a checkable
  // button before it emits clicked, so the handlers see the new state.
  TomoRaster->setCheckable(true);
  BatchStartTomoButton->setCheckable(true);
  connect(LoadTomographyData, &QPushButton::clicked, this, [this] { LoadTomographyDataClick(); });
  connect(StartTomoButton, &QPushButton::clicked, this, [this] { StartTomoButtonClick(); });
  connect(BatchStartTomoButton, &QPushButton::clicked, this, [this] { BatchStartTomoButtonClick(); });
  connect(TomoRaster, &QPushButton::clicked, this, [this] { TomoRasterClick(); });
  connect(findChild<QCheckBox*>("Tomo3DCheck"), &QCheckBox::clicked, this, [this] { Tomo3DCheckClick(); });
}

// With lastFiles set, the files chosen last time are loaded again without a dialog, and no
// topography is created from them.
void TModellingForm::LoadTomographyDataClick(bool lastFiles) {
  GetParametersFromControls();
  if (!lastFiles) {
    FileDialogRequest request;
    request.InitialFolder = (std::filesystem::path(Dirs.ProjectDirectory) / "ASCII").string() + "/";
    request.Filter = "tomography data files(*.tom)|*.tom";
    request.DefaultExt = "TOM";
    const FileDialogResult chosen = ChooseFilesToOpen(request);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    Tomography.SelectedDataFiles = chosen.Files;
  }
  if (Tomography.SelectedDataFiles.empty()) return;
  BusyCommands busy(this);
  ModellingWindowState& w = ModellingWindow;
  std::string data;
  if (!CombineTomographyDataFiles(Tomography.SelectedDataFiles, data)) return;
  w.TomographyDataFileName = data;
  findChild<QLabel*>("TomographyFileNameLabel")->setText(Text(std::filesystem::path(data).filename().string()).toUpper());
  const bool threeD = findChild<QCheckBox*>("Tomo3DCheck")->isChecked();
  bool shortFormat = false;
  if (!CheckTomographyDataFormat(data, threeD, shortFormat)) return;
  // The short format fixes the second coordinate at index 0. Otherwise the 2D data are tested with
  // the present choice, and the user may switch to the other one.
  if (shortFormat) {
    SecCoordBox->setCurrentIndex(0);
  } else if (!threeD && ChosenSecondCoordinateAlwaysZero(data, SecCoordBox->currentIndex())) {
    // The ray report shows what the chosen coordinate makes of the rays.
    rayPanel_->CheckRaysButtonClick();
    if (AskYesNo("chosen sec.coordinate always 0 - Change sec.coord.?")) {
      // Flips between the two choices, 0 to 1 and 1 to 0. The ray check is then repeated so that
      // its report matches the new choice.
      SecCoordBox->setCurrentIndex(1 - SecCoordBox->currentIndex());
      rayPanel_->CheckRaysButtonClick();
    }
  }
  // Stored only now, since both branches above can change the index.
  GlobalSettings.ModellingSecondCoordinate = SecCoordBox->currentIndex();
  // The conversion gets the data name in "converted" and hands back the new one there. The window
  // takes it over only on success, so after a failure the unconverted data stay in use.
  if (shortFormat || w.RestrictToMaxAngle) {
    std::string converted = data;
    if (ConvertTomographyDataFile(converted, shortFormat, LayerModels.CurrentModel && LayerModels.CurrentModel->AltitudeAxis,
                                  LayerModels.CurrentModel ? LayerModels.CurrentModel->AltitudeReference : 0,
                                  w.RestrictToMaxAngle, float(w.RestrictToMaxAngleValue)))
      w.TomographyDataFileName = converted;
  }
  // The data are also the travel-time panel's data travel times, ordered by shot.
  {
    std::string file = w.TomographyDataFileName;
    bool error = false;
    LoadPickFile(w.DataTraveltimeCount, RayRuns.DataTraveltimePicks, error, file, true, false, false,
                 kPickFormatTomography3D, false);
    // With the count at zero the sort below is skipped and no picks count as loaded.
    if (error) w.DataTraveltimeCount = 0;
    if (w.DataTraveltimeCount > 0)
      CurrentRayRunServices().SortPicksByShotPosition(RayRuns.DataTraveltimePicks, w.DataTraveltimeCount,
                                                      RayRuns.ModUseShotForTravelTimeDiscrimation,
                                                      SecCoordBox->currentIndex() == 1,
                                                      TravelTime.UseCodeForDiscrimination);
  }
  // Data beyond a million (projected coordinates) are taken relative to an offset.
  Tomography.TomographyXOffset = 0;
  // Only asks whether the file yields any data; the ranges and the velocity of this scan are not
  // used.
  TTomographyDataScan first = ScanTomographyDataStatistics(w.TomographyDataFileName, 1, true, 0);
  if (first.Any) {
    std::ifstream in(w.TomographyDataFileName, std::ios::binary);
    std::string line;
    double v[8];
    bool empty = false;
    // Passes over leading empty lines and stops at the first line that is not empty. The offset is
    // derived from v[5], the sixth value of that line.
    while (std::getline(in, line))
      if (ParseTomographyLine(line, v, empty) || !empty) break;
    if (!empty) Tomography.TomographyXOffset = TomographyXOffsetOf(v[5]);
  }
  TTomographyParameters& t = ModelRecords.TomographyParameters;
  // Has to follow the search for the offset, which goes into this scan, and the conversion, which
  // may have changed the file name.
  ScanTomographyDataFile(w.TomographyDataFileName, SecCoordBox->currentIndex(), threeD,
                         LayerModels.CurrentModel ? LayerModels.CurrentModel->WaveType : 0, Tomography.TomographyXOffset, t);
  ActualizeControls();
  w.datatraveltimes = findChild<QCheckBox*>("ViewDataCheck")->isChecked();
  rayPanel_->datatraveltimes1->setChecked(w.datatraveltimes);
  if (!lastFiles && CreateTopographyFromInputData->isChecked()) TopographyFromTomographyData();
  UpdateTravelTimeReductionVelocity();
  ResetPlotButtonClick(TModellingCaller::Window);
}

// Makes a start model for a run begun without one: a single layer of two points spanning the
// extent of the data, both carrying the mean velocity or the value derived from it.
void TModellingForm::DeriveStartModelFromData() {
  ModellingWindowState& w = ModellingWindow;
  ResetModel(LayerModels.CurrentModel, true);
  // The parameter files are named after this entry; left empty, it would give a bare ".FDR". State
  // and edit field are set together so that they agree.
  if (w.FileNameEdit.empty()) {
    w.FileNameEdit = "dummy";
    FileNameEdit->setText("dummy");
  }
  TLayerModel& m = *LayerModels.CurrentModel;
  const int32_t second = SecCoordBox->currentIndex();
  const bool threeD = ModelRecords.TomographyParameters.Tomography3D;
  TTomographyDataScan s = ScanTomographyDataStatistics(w.TomographyDataFileName, second, threeD, m.WaveType);
  double v = s.MeanVelocity;
  // A mean above 1 with a wave type below 10 moves the model to type 11 and scales the velocity:
  // 2.5 becomes 2500. The parameters are scanned again because that scan depends on the wave type.
  // The limits set below still come from the first scan.
  if (m.WaveType < 10 && v > 1) {
    m.WaveType = 11;
    v *= 1000;
    ScanTomographyDataFile(w.TomographyDataFileName, second, threeD, m.WaveType, Tomography.TomographyXOffset,
                           ModelRecords.TomographyParameters);
  }
  // For these wave types the layer holds the square of light speed over velocity: half the speed
  // of light gives 4. The test for v > 0 keeps a zero mean out of the division.
  if (m.WaveType < 5 && v > 0) v = std::pow(GlobalSettings.LightSpeed / v, 2);
  m.XMin = w.ModelXMin = float(s.XMin);
  m.XMax = w.ModelXMax = float(s.XMax);
  m.ZMin = w.ModelZMin = float(s.ZMin);
  m.ZMax = w.ModelZMax = float(s.ZMax);
  ModelRecords.TomographyParameters.YMin = float(s.YMin);
  ModelRecords.TomographyParameters.YMax = float(s.YMax);
  TLayerSlot& layer = m.Layers[1];
  // The points count from 1, so the two points are Points[1] and Points[2].
  layer.PointCount = 2;
  layer.Points[1] = LayerModels.NewPointTemplate;
  layer.Points[1].X = float(s.XMin);
  layer.Points[1].Z = float(s.ZMin);
  layer.Points[1].Parameter[1] = float(v);
  // The copy carries over the parameter value and the template's fields; only the position differs
  // after it.
  layer.Points[2] = layer.Points[1];
  layer.Points[2].X = float(s.XMax);
  layer.Points[2].Z = float(s.ZMax);
  ActualizeControls();
}

// The start raster of the tomography grid, plane by plane in 3D.
bool TModellingForm::MakeTomographyRaster() {
  const ModellingWindowState& w = ModellingWindow;
  const TTomographyParameters& t = ModelRecords.TomographyParameters;
  bool error = false;
  // Scale and canvas are local copies, so whatever the rasterizing changes in them does not reach
  // the window.
  float pixelX = w.PlotUnitsPerPixelX, pixelZ = w.PlotUnitsPerPixelZ;
  QImage canvas = image_;
  // The loop includes the last index: NY = 10 gives 11 planes, 0 to 10. In 2D it runs once, and
  // that plane is both first and last.
  const int planes = t.Tomography3D ? t.NY : 0;
  for (int i = 0; i <= planes && !error; ++i)
    RasterizeModel(&canvas, pixelX, pixelZ, w.ModelPlotXMin, w.ModelPlotZMin, w.PlotMarginLeft, w.PlotMarginTop,
                   w.FileNameEdit, ModelRecords.ModelParameters, w.ModelNominalFrequency, true, false, false, i == 0,
                   i == planes, false, false, i, error);
  return !error;
}

// Writes the parameter file of the tomography grid and, if the button is down, the raster too. A
// click that releases the button writes the parameter file alone.
void TModellingForm::TomoRasterClick() {
  GetParametersFromControls();
  // The shared parameter record is filled with the tomography grid below; this copy puts the
  // model's own values back at the end.
  const TModelParameters saved = ModelRecords.ModelParameters;
  ResetPlotButtonClick(TModellingCaller::Window);
  bool error = false;
  UpdateTomographyRasterParameters(error);
  if (error) {
    TomoRaster->setChecked(false);
    return;
  }
  TModelParameters& p = ModelRecords.ModelParameters;
  InitFDParameters(p);
  TomographyToFDParameters(ModelRecords.TomographyParameters, p,
                           LayerModels.CurrentModel ? LayerModels.CurrentModel->WaveType : 0);
  SetTomographyPlanes(ModelRecords.TomographyParameters, p);
  // A raster that is not made leaves the parameter file of the rasters there.
  FileRollback parameterFile;
  // The guard has to be set before the write below, or it would hold the new file instead of the
  // old one.
  if (TomoRaster->isChecked()) parameterFile.Guard(ProjectFolderFile("MODEL", ModellingWindow.FileNameEdit + ".FDR"));
  WriteFDParameterFile(p, ModellingWindow.FileNameEdit);
  if (TomoRaster->isChecked()) {
    BusyCommands busy(this);
    if (!MakeTomographyRaster()) parameterFile.Undo();
    // setChecked() does not emit clicked, so releasing the button does not start this command
    // again.
    TomoRaster->setChecked(false);
  }
  ModelRecords.ModelParameters = saved;
}

// Carries one run from the parameters to the shown result: save the settings, set up the grid, get
// a start raster, run the 2D or 3D engine, then do the follow-up work. The batch command calls it
// once per run. After the guard is set there is no early return, so every outcome passes the
// clean-up at the end.
void TModellingForm::StartTomoButtonClick() {
  ModellingWindowState& w = ModellingWindow;
  if (w.TomographyDataFileName.empty()) {
    ShowErrorAbort("no datafile choosen");
    return;
  }
  // A run already in progress keeps "DoRaster" down: a second start waits for it.
  if (TomoRaster->isChecked()) return;
  GetParametersFromControls();
  // Saved before the run shifts the x limits and the 2D engine scales the record, so the file
  // holds the settings as entered.
  SaveTomographyParameterFile(ModelRecords.TomographyParameters, w.FileNameEdit);
  const TModelParameters saved = ModelRecords.ModelParameters;
  // An upper plot limit of zero is taken as "no model yet".
  if (w.ModelPlotXMax == 0 || w.ModelPlotZMax == 0) DeriveStartModelFromData();
  ResetPlotButtonClick(TModellingCaller::Window);
  bool error = false;
  UpdateTomographyRasterParameters(error);
  // Leaving here is harmless to the last result, as nothing has been written under the final model
  // name yet.
  if (error) return;
  TTomographyParameters& t = ModelRecords.TomographyParameters;
  // The last result under the final model name stays whole until this run
  // has a new one: the grid's parameter file and classes are written with
  // the start raster, before the run's checks, and the engine rewrites the
  // profile at every iteration. A run refused, failed or broken off without
  // a new model puts every one of them back.
  FileRollback result;
  for (const std::string& name : TomographyResultFiles(t.FinalModelName, w.FinalModelEdit)) result.Guard(name);
  bool newResult = false;
  const int32_t waveType = LayerModels.CurrentModel ? LayerModels.CurrentModel->WaveType : 0;
  TModelParameters& p = ModelRecords.ModelParameters;
  InitFDParameters(p);
  TomographyToFDParameters(t, p, waveType);
  SetTomographyPlanes(t, p);
  WriteFDParameterFile(p, w.FileNameEdit);
  // Start raster and result lie on the same grid, so the same record is written under both names.
  WriteFDParameterFile(p, w.FinalModelEdit);

  BusyCommands busy(this);
  // Marks the run as in progress. setChecked() does not emit clicked, so the raster command is not
  // started by it.
  TomoRaster->setChecked(true);
  bool shortFormat = false;
  // Done again at the start, so that an angle restriction switched on after loading still applies
  // to this run.
  if (CheckTomographyDataFormat(w.TomographyDataFileName, t.Tomography3D, shortFormat)) {
    std::string converted = w.TomographyDataFileName;
    if (ConvertTomographyDataFile(converted, shortFormat, false, 0, w.RestrictToMaxAngle,
                                  float(w.RestrictToMaxAngleValue)))
      w.TomographyDataFileName = converted;
  }
  CheckTomographyInput(error);
  if (!error) {
    // A 3D run makes its own start raster in any case; only 2D can take an existing file. If that
    // dialog is cancelled, the run goes on with the start model name already in the record.
    if (t.Tomography3D || findChild<QCheckBox*>("TomoRasterCheck")->isChecked()) {
      error = !MakeTomographyRaster();
    } else {
      FileDialogRequest request;
      request.InitialFolder = ModelFolderForDialog();
      request.Filter = "raster files(*.fdp)|*.fdp";
      request.DefaultExt = "FDP";
      const FileDialogResult chosen = ChooseFileToOpen(request);
      if (chosen.Accepted && !chosen.Files.empty()) {
        const std::string name = StripExtension(chosen.Files.front());
        // The chosen raster is checked against the grid parameters before its name is taken over.
        CheckModelRasterFiles(name, p, error);
        if (!error) t.StartModelName = name;
      }
    }
  }
  // Follows the choice of the start raster, which may have changed the name. The 2D engine and the
  // blanking both use these top rows.
  ReadTopRowsFromRaster(t.StartModelName, t, waveType, Tomography.TopRow);
  if (!error) {
    Tomography.Memo1.clear();
    // The run works in x relative to the offset: with an offset of 4000000, 4000120 becomes 120.
    // The upper limit is taken from the plot range, not from the record.
    t.XMin -= float(Tomography.TomographyXOffset);
    t.XMax = float(w.ModelPlotXMax - Tomography.TomographyXOffset);
    bool failed = false;
    // The 2D run scales its record in place; the blanking wants the grid as set.
    const TTomographyParameters grid = t;
    if (t.Tomography3D) {
      RunTomography3D(t, failed);
      newResult = !failed;
    } else {
      const float zero = 0;
      RunTomography(t, failed, ModelRecords.RayRasterParameters, 1, Tomography.TopRow, zero, true, SecCoordBox->currentIndex());
      newResult = !failed;
      // Within this block "result" is the name of the data file and hides the rollback of the same
      // name, which is used again after the block.
      const std::string result = ProjectFolderFile("ROHDATA", w.FinalModelEdit + ".DAT");
      const bool restrict = findChild<QCheckBox*>("RestrictToCoveredArea")->isChecked();
      std::string confidence;
      // With this box checked, a cancelled or empty name leaves "confidence" empty, and then
      // neither the conversion nor the blanking takes place.
      if (!failed && findChild<QCheckBox*>("ConfidenceFileCheck")->isChecked()) {
        std::string name = w.FinalModelEdit + "_con";
        // A batch takes the default name, so it does not stop at a question in every run.
        if (Tomography.BatchRunning ||
            (InputText("confidence filename", "enter confidence filename (without path and extension)", name) &&
             !name.empty()))
          confidence = ProjectFolderFile("ROHDATA", name + ".DAT");
      } else if (!failed && restrict) {
        // The blanking reads the confidence values from a data file, so one is written under a
        // fixed name even though none was asked for.
        confidence = (std::filesystem::path(Dirs.ProjectDirectory) / "dummy.DAT").string();
      }
      if (!confidence.empty()) {
        // Cuts the dot and three letters of the extension: "abc.fdp" has 7 characters, 3 are kept,
        // and the confidence raster is "abc.CON".
        const std::string base = TomographyRasterFileName(t.FinalModelName);
        ConvertRasterToDataFile(ProjectFolderFile("MODEL", base.substr(0, base.size() - 4) + ".CON"), confidence, 3,
                                false);
        // Comes before the display below, so that the result is shown already blanked.
        if (restrict) RestrictModelToCoveredArea(confidence, result, Tomography.TopRow, grid);
      }
      if (!failed && findChild<QCheckBox*>("ShowTomographyResult")->isChecked()) {
        Files.DataFileNames[7] = result;
        w.showadditionalrasterfile = true;
        showadditionalrasterfile1->setChecked(true);
        FillButton->setChecked(true);
        PlotModelWindow(false, true, false, false);
      }
    }
    // The lines were cleared before the run and are shown after a failed run as well.
    Memo1->setPlainText(Text([] {
      std::string all;
      for (const std::string& line : Tomography.Memo1) all += WithSystemSeparators(line) + "\n";
      return all;
    }()));
    Memo1->setVisible(true);
    ExitMemo1->setVisible(true);
    Tomography.Memo1Visible = true;
  }
  // Checks that refuse the run, a raster that is not made and a failed engine all leave newResult
  // false and so end in the undo.
  if (newResult) result.Keep();
  else result.Undo();
  TomoRaster->setChecked(false);
  ModelRecords.ModelParameters = saved;
  // The grid's parameters were written under this name before the run; this puts the model's own
  // back into the file.
  WriteFDParameterFile(ModelRecords.ModelParameters, w.FileNameEdit);
}

// Runs the tomography once for each parameter set of a batch file, numbering the final model
// names. Every way out releases the button.
void TModellingForm::BatchStartTomoButtonClick() {
  ModellingWindowState& w = ModellingWindow;
  if (w.TomographyDataFileName.empty()) {
    ShowErrorAbort("no datafile choosen");
    BatchStartTomoButton->setChecked(false);
    return;
  }
  // The click has already toggled the button; one that releases it has nothing to start.
  if (!BatchStartTomoButton->isChecked()) return;
  FileDialogRequest request;
  request.InitialFolder = ModelFolderForDialog();
  request.Filter = "tomography batch file(tomo*.txt)|tomo*.txt";
  request.DefaultExt = "TXT";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) {
    BatchStartTomoButton->setChecked(false);
    return;
  }
  QLineEdit* finalEdit = findChild<QLineEdit*>("FinalModelEdit");
  const QString kept = finalEdit->text();
  GetParametersFromControls();
  TTomographyBatch batch;
  ReadTomographyBatchFile(chosen.Files.front(), batch);
  if (batch.ExtraLines) ShowWarning("batch file holds more than 16 lines - the lines after the 16th are ignored");
  // Keeps the runs from asking for a confidence file name.
  Tomography.BatchRunning = true;
  for (int32_t run = 1; run <= batch.Runs; ++run) {
    ApplyTomographyBatchRun(batch, run, ModelRecords.TomographyParameters);
    // The number is added to the kept name, not to the last one: "final" gives "final1", then
    // "final2".
    finalEdit->setText(kept + QString::number(run));
    ModellingWindow.FinalModelEdit = finalEdit->text().toStdString();
    // The start command reads the controls again, so the values of this run have to be in them
    // first.
    ActualizeControls();
    // Returns no status, so the batch goes on with the next set after a failed run.
    StartTomoButtonClick();
  }
  Tomography.BatchRunning = false;
  BatchStartTomoButton->setChecked(false);
  // Field and state both get back the name without a number, so the next run does not build on the
  // last batch name.
  finalEdit->setText(kept);
  ModellingWindow.FinalModelEdit = kept.toStdString();
}

// These settings can be changed only for a 2D run.
void TModellingForm::Tomo3DCheckClick() {
  const bool twoD = !findChild<QCheckBox*>("Tomo3DCheck")->isChecked();
  for (const char* name : {"CurvedRay", "BeamBox", "BeamWeightBox", "StartCurvedRayEdit"})
    if (QWidget* c = findChild<QWidget*>(name)) c->setEnabled(twoD);
}

// Closes the run report: clears both the stored lines and the text field, and hides the field with
// its exit button until a run shows them again.
void TModellingForm::ExitMemo1Click() {
  Tomography.Memo1.clear();
  Tomography.Memo1Visible = false;
  Memo1->clear();
  Memo1->setVisible(false);
  ExitMemo1->setVisible(false);
}
