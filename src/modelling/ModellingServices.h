#pragma once
// What the model routines ask of the modelling window and of the model table
// window. The windows install their implementation when they are created;
// until then (and in headless runs) the defaults do nothing: there is no table
// to refresh and no window to redraw.
#include <string>

#include "state/LayerModel.h"

// The FD stability readout of the FD panel ("calc. critical values").
struct TFDCriticalValues {
  float DeltaXCritical = 0, DeltaTCritical = 0, DeltaTForDeltaX = 0;
  std::string DeltaXCaption, DeltaTCaption, DeltaTForDeltaXCaption;
};

class ModellingWindowServices {
 public:
  virtual ~ModellingWindowServices() = default;

  // --- model table window ---
  virtual bool ModelTableExists() { return false; }
  // Creates the table window when needed and brings it up.
  virtual void ShowModelTable() {}
  // Shows CurrentLayer in the point table (TableLayer := CurrentLayer).
  virtual void ActualizeStringGrid1(bool /*resetTakeOver*/) {}
  // Takes the point table into TableLayer; with showModel the window redraws.
  virtual void GetParametersFromStringGrid1(bool /*showModel*/) {}
  // Row 1 ("in layer", "in circle"...) or 2 ("out(below)") of the object table
  // into the parameters (and, with "EditGradients", the gradients) of `point`;
  // cells left empty keep the point's values.
  virtual void ReadObjectTableRow(int /*row*/, TLayerPoint& /*point*/) {}

  // --- modelling window ---
  // The controls into the records (before saves and runs).
  virtual void GetParametersFromControls() {}
  // A full model load finished: the code boxes, the controls and the drawing
  // show the loaded model and records.
  virtual void ShowLoadedModel() {}
  virtual void ShowFDCriticalValues(const TFDCriticalValues& /*values*/) {}
  virtual void PlotModelWindow(bool /*a*/, bool /*b*/, bool /*c*/, bool /*d*/) {}
  // Disabled while a raster is computed.
  virtual void SetModellingWindowEnabled(bool /*enabled*/) {}
};

ModellingWindowServices& CurrentModellingWindowServices();
// nullptr restores the default; returns the services installed before.
ModellingWindowServices* SetModellingWindowServices(ModellingWindowServices* services);
