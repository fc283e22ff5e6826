#pragma once
// Model records and model files (".MOD"): emptying a model, loading a file of
// the current or one of the three legacy layouts, saving in the current or the
// old layout, and the single undo copy.
#include <cstdint>
#include <string>

#include "state/LayerModel.h"

// File sizes of the four layouts with their 292-byte parameter trailer.
constexpr int64_t kModelFileBytes = 5061511;
constexpr int64_t kLegacy501ModelFileBytes = 4059511;
constexpr int64_t kLegacy201ModelFileBytes = 1628911;
constexpr int64_t kLegacy51ModelFileBytes = 413611;

// Empties every slot and sets YCoord and AltitudeReference to 0; bounds, wave
// type and flags stay. A missing record is allocated first (zero-filled). With
// makeUndo, or while there is no undo copy yet, the undo copy becomes the
// emptied model.
void ResetModel(TLayerModelPointer& model, bool makeUndo);

// Reads a model file into `model`. A full load also takes the parameter files
// and the trailer into the records and refreshes the modelling window. A file
// that cannot be opened, or whose size fits none of the layouts, is refused
// with a message and the model stays as it was. True when loaded.
bool LoadModelFile(const std::string& fileName, bool fullLoad, TLayerModelPointer& model, bool initUndo);

// The save command of the modelling window: asks, takes the controls, and
// writes ProjectDirectory/MODEL/<model name>.MOD in the current layout or,
// with "old format", the 501-slot legacy layout, followed by ModelParameters.
// The file is written beside its target and replaces it when complete. True
// when saved.
bool SaveCurrentModel();

// CurrentModel := UndoModel (nothing when either is missing).
void CopyUndoModelToCurrent();
