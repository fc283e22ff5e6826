#pragma once
// The random-layer and transition-zone settings of one layer as the model
// table window shows them, and the export of a layer's points as text.
#include <string>

#include "state/LayerModel.h"

struct TLayerHeadControls {
  bool RandomLayer = false, TransitionZone = false, RandomStart = false;
  int RandomType = 0, RandomSpatial = 0, RandomVelocity = 0;  // item indices
  std::string CorrX, CorrZ, CorrY, Par1, Par2, Par3, Density, Average, TransitionSize;
};

// The layer head of `layer` in general format.
TLayerHeadControls LayerHeadToControls(const TLayerSlot& slot);

// The controls into the head of `slot`. Unticked switches clear their flag
// and keep the other values; empty or sign-only edits keep theirs; a density
// outside (0, 100] is stored as 100. A text that is not a number throws
// ConversionError before the slot changes.
void ControlsToLayerHead(const TLayerHeadControls& controls, TLayerSlot& slot);

// "export (x,z)": the points of `layer`, one line each, every number in a
// field of `places` with `decimals` decimals, CR LF. topXyz (filter 2): x, the
// model's y, altitude; else x, depth, then parameter and gradient 1, 2, 3,
// the depth as altitude when `altitude` is set and the layer is 1. Written
// beside and renamed; false after "error during opening ascii-file " + path
// (or "disk full: " + path) when the file cannot be written.
bool ExportLayerPointsToText(const std::string& path, bool topXyz, int32_t layer, bool altitude, int places,
                             int decimals);
