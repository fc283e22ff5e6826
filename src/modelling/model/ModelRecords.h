#pragma once
// The model and parameter records as they are stored: packed field by field,
// little-endian, at the offsets of the model file, the ".TOR" file and the
// trailer of a model file.
#include <cstdint>

#include "state/LayerModel.h"
#include "state/ModelParameters.h"

constexpr int64_t kModelHeadBytes = 117;
constexpr int64_t kLayerSlotHeadBytes = 102;
constexpr int64_t kLayerPointBytes = 40;
constexpr int64_t kLayerSlotBytes = kLayerSlotHeadBytes + kMaxLayerPoints * kLayerPointBytes;  // 10,102
constexpr int64_t kLayerModelBytes = kModelHeadBytes + (kMaxModelLayers + 1) * kLayerSlotBytes;  // 5,061,219

constexpr int64_t kLegacyLayerPointBytes = 80;
constexpr int64_t kLegacyLayerSlotBytes = kLayerSlotHeadBytes + kMaxLegacyLayerPoints * kLegacyLayerPointBytes;  // 8,102
constexpr int64_t LegacyLayerModelBytes(int slotCount) { return kModelHeadBytes + slotCount * kLegacyLayerSlotBytes; }
constexpr int kLegacyWrittenSlots = kMaxModelLayers + 1;  // the old-format writer's 501 slots

constexpr int64_t kModelParametersBytes = 292;
constexpr int64_t kTomographyParametersBytes = 334;

// The current layout: kLayerModelBytes bytes.
void PackLayerModel(const TLayerModel& model, uint8_t* out);
// Point counts outside 0..250 are taken as the nearest of the two, so that no
// count read from a file reaches beyond the points.
void UnpackLayerModel(const uint8_t* in, TLayerModel& model);

// A legacy record of `slotCount` slots (51, 201 or 501) into a model that has just
// been emptied: the head fields, the layer heads without LayerNumber,
// TransitionZoneSize and the reserved words, and the first nine values of
// points 1..100. Counts are taken as at most 100: the layout holds no more.
void ConvertLegacyRecord(const uint8_t* in, int slotCount, TLayerModel& model);
// The model in the 501-slot legacy layout (LegacyLayerModelBytes(501) bytes,
// zero-filled first); point counts are written as at most 100.
void PackLegacyLayerModel(const TLayerModel& model, uint8_t* out);

void PackModelParameters(const TModelParameters& p, uint8_t* out);
void UnpackModelParameters(const uint8_t* in, TModelParameters& p);
void PackTomographyParameters(const TTomographyParameters& p, uint8_t* out);
void UnpackTomographyParameters(const uint8_t* in, TTomographyParameters& p);
