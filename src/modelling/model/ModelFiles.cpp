/*
 * Turns model files into the model in memory and back: a packed layer record, normally followed by
 * a trailer with the FD parameters. Loading recognises the layout by file size alone, reads all it
 * needs into local buffers, and only then empties the target and unpacks into it. A full load goes
 * on to fill ModelRecords and ModellingWindow, where later steps read what earlier ones stored.
 * Saving runs the other way, from the window's controls through ModelParameters into one buffer
 * that replaces the target file. ResetModel and the end of a full load also maintain the undo copy
 * in LayerModels.
 */
#include <filesystem>
#include <fstream>
#include <vector>

#include "modelling/model/ModelFiles.h"
#include "core/FileNameRoutines.h"
#include "core/ReplacingFile.h"
#include "modelling/ModellingServices.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/model/ModelRecords.h"
#include "modelling/raster/CompanionExchange.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"

namespace {

struct FileLayout {
  int legacySlots = 0;  // 0: the current layout
  // Size of the layer record alone; the trailer is not counted.
  int64_t recordBytes = 0;
  bool trailer = false;
};

// The layout a file of `size` bytes holds; recordBytes 0 when none.
FileLayout LayoutOf(int64_t size) {
  const int64_t trailer = kModelParametersBytes;
  // A legacy file must match exactly, trailer included: 413611 bytes is the 51-slot layout, one
  // byte more or less is no layout at all.
  for (int slots : {51, 201, 501})
    if (size == LegacyLayerModelBytes(slots) + trailer) return {slots, LegacyLayerModelBytes(slots), true};
  // The current record may stand without a trailer. 5061511 bytes leave 292 after the record, so
  // the trailer is read; any other remainder is ignored.
  if (size >= kLayerModelBytes) return {0, kLayerModelBytes, size - kLayerModelBytes == trailer};
  return {};
}

}  // namespace

void ResetModel(TLayerModelPointer& model, bool makeUndo) {
  if (!model) model = std::make_unique<TLayerModel>();
  model->AltitudeReference = 0;
  model->YCoord = 0;
  for (TLayerSlot& slot : model->Layers) ClearLayer(slot);
  if (makeUndo || !LayerModels.UndoModel) {
    if (!LayerModels.UndoModel) LayerModels.UndoModel = std::make_unique<TLayerModel>();
    // When the caller passes the undo model itself, there is nothing to copy.
    if (LayerModels.UndoModel != model) *LayerModels.UndoModel = *model;
  }
}

bool LoadModelFile(const std::string& fileName, bool fullLoad, TLayerModelPointer& model, bool initUndo) {
  const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(fileName));
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  if (fileName.empty() || !in || std::filesystem::is_directory(path, ec)) {
    ShowErrorAbort("error during assigning model datafile " + fileName);
    return false;
  }
  const FileLayout layout = LayoutOf(FileSizeOrMinusOne(path));
  if (layout.recordBytes == 0) {
    ShowErrorAbort("error during reading model datafile " + fileName + " - unknown file size");
    return false;
  }
  // Record and trailer are read completely before ResetModel runs, so a short read returns with
  // the old model intact.
  std::vector<uint8_t> record(size_t(layout.recordBytes));
  uint8_t trailer[kModelParametersBytes];
  if (!in.read(reinterpret_cast<char*>(record.data()), std::streamsize(record.size())) ||
      (layout.trailer && !in.read(reinterpret_cast<char*>(trailer), sizeof trailer))) {
    ShowErrorAbort("error during reading model datafile " + fileName);
    return false;
  }

  ModellingWindowServices& services = CurrentModellingWindowServices();
  ResetModel(model, initUndo);
  if (services.ModelTableExists()) services.ActualizeStringGrid1(true);
  if (initUndo) {
    LayerModels.CurrentLayer = 1;
    LayerModels.TableLayer = 0;
  }
  if (fullLoad) {
    // The last four characters give way to the new extension: "LINE1.MOD" becomes "LINE1.FDR".
    const std::string parameterFile = fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0) + ".FDR";
    ReadFDParameterFile(ModelRecords.ModelParameters, parameterFile);
    TTomographyParameters& tomography = ModelRecords.TomographyParameters;
    // The tomography file is looked up by the name in the window, not by fileName, so FileNameEdit
    // must be set before a full load.
    LoadTomographyParameterFile(tomography, ModellingWindow.FileNameEdit);
    ModelRecords.RayRasterParameters.YMin = tomography.YMin;
    ModelRecords.RayRasterParameters.YMax = tomography.YMax;
  }
  if (layout.legacySlots > 0)
    ConvertLegacyRecord(record.data(), layout.legacySlots, *model);
  else
    UnpackLayerModel(record.data(), *model);
  // Layers count from 1; slot 0 is emptied whatever the file held there.
  ClearLayer(model->Layers[0]);
  if (!fullLoad) return true;

  // Unpacked after the .FDR file was read, so the trailer wins where both exist.
  if (layout.trailer) UnpackModelParameters(trailer, ModelRecords.ModelParameters);
  const TModelParameters& p = ModelRecords.ModelParameters;
  ModellingWindowState& w = ModellingWindow;
  // A period of 10 gives 100, and a period of 0 gives 0 instead of a division by zero. This must
  // precede ComputeFDCriticalValues, which reads the frequency from the window.
  w.ModelNominalFrequency = p.NominalPeriod > 0 ? 1000 / p.NominalPeriod : 0;
  ComputeFDCriticalValues();
  LayerModels.CurrentLayer = 1;
  w.ModelXMin = w.ModelPlotXMin = model->XMin;
  w.ModelXMax = w.ModelPlotXMax = model->XMax;
  w.ModelZMin = w.ModelPlotZMin = model->ZMin;
  w.ModelZMax = w.ModelPlotZMax = model->ZMax;
  w.TopographyBox = model->Topography != 0;
  LayerModels.NewPointTemplate = model->Layers[1].Points[1];
  w.AltitudeBox = model->AltitudeAxis != 0;
  services.ShowLoadedModel();
  // ResetModel left the undo copy empty, so it is filled again here and undo returns to the loaded
  // model.
  if (initUndo) {
    if (!LayerModels.UndoModel) LayerModels.UndoModel = std::make_unique<TLayerModel>();
    if (LayerModels.UndoModel != model) *LayerModels.UndoModel = *model;
  }
  return true;
}

bool SaveCurrentModel() {
  const std::string& name = ModellingWindow.FileNameEdit;
  const std::string target = ProjectFolderFile("MODEL", name + ".MOD");
  const bool exists = !name.empty() && CanOpenFile(target);
  if (!AskYesNo("saving the acutal model under " + name + (exists ? "? - file already exists" : "?"))) return false;
  ModellingWindowServices& services = CurrentModellingWindowServices();
  services.GetParametersFromControls();
  // Derives the grid counts from the plotted range and DeltaX. It has to run before packing,
  // because the trailer is taken from ModelParameters.
  UpdateRasterParameters(0);
  if (name.empty()) {
    ShowErrorAbort("no filename given");
    return false;
  }
  if (!IsSafeNewFileName(name)) {
    ShowErrorAbort("the model name must not hold a folder: " + name);
    return false;
  }
  const TLayerModel* model = LayerModels.CurrentModel.get();
  if (!model) return false;
  if (CheckDiskSpaceOn()) {
    // The largest layout is asked for even when the old format is written, and free space that
    // cannot be determined also refuses the save.
    const auto free = CurrentSystemInfo().freeSpace(std::filesystem::path(target).parent_path());
    if (!free || *free < uint64_t(kModelFileBytes)) {
      ShowErrorAbort("not enough space on disk for saving model ");
      return false;
    }
  }
  const bool oldFormat = ModellingWindow.ModelOldFormat;
  if (oldFormat) {
    std::string longLayers;
    for (int layer = 1; layer <= kMaxModelLayers; ++layer)
      if (model->Layers[layer].PointCount > kMaxLegacyLayerPoints)
        longLayers += (longLayers.empty() ? "" : ", ") + std::to_string(layer);
    if (!longLayers.empty() &&
        !AskYesNo("layer(s) " + longLayers + " have more than 100 points - the old format keeps the first 100 "
                  "points of a layer - save anyway?"))
      return false;
  }

  // The trailer starts right behind the record, which gives exactly the total size LayoutOf looks
  // for when the file is loaded again.
  const int64_t recordBytes = oldFormat ? LegacyLayerModelBytes(kLegacyWrittenSlots) : kLayerModelBytes;
  std::vector<uint8_t> bytes(size_t(recordBytes + kModelParametersBytes));
  if (oldFormat)
    PackLegacyLayerModel(*model, bytes.data());
  else
    PackLayerModel(*model, bytes.data());
  PackModelParameters(ModelRecords.ModelParameters, bytes.data() + recordBytes);

  return ReplaceFileWith(target, bytes.data(), bytes.size(), "error during writing model datafile ");
}

void CopyUndoModelToCurrent() {
  // Copies the contents, not the pointer, so later edits of the current model leave the undo copy
  // alone.
  if (LayerModels.UndoModel && LayerModels.CurrentModel) *LayerModels.CurrentModel = *LayerModels.UndoModel;
}
