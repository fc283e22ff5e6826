#pragma once
// What the model routines read of the modelling window and its model table
// window: the plotted model range and the state of the controls that decide
// how models are saved, rastered and checked. The windows keep these in step
// with their controls.
#include <cstdint>
#include <string>

struct ModellingWindowState {
  // Model bounds of the window and the plotted (zoomed) range.
  float ModelXMin = 0, ModelXMax = 0, ModelZMin = 0, ModelZMax = 0;
  float ModelPlotXMin = 0, ModelPlotXMax = 0, ModelPlotZMin = 0, ModelPlotZMax = 0;
  float PlotUnitsPerPixelX = 0, PlotUnitsPerPixelZ = 0;
  float ModelUnitsPerPixelX = 0, ModelUnitsPerPixelZ = 0;
  float ModelNominalFrequency = 0;  // "nom.frequency:"

  std::string FileNameEdit;        // model name
  std::string FinalModelEdit;      // "final model:"
  std::string RayOutputFileEdit;   // "outputfile:" of the ray panel
  bool FD3DCheckBox = false;       // "3D-FD"
  bool Ray3DCheckBox = false;      // "3D-ray"
  bool TopographyBox = false;      // "topography"
  bool AltitudeBox = false;        // "altitude"
  bool ModelOldFormat = false;     // "old format"
  bool TomographyButtonDown = false;  // "Tomo"
  bool PodvinCheck = false;        // "podvin"
  std::string RayTracingType = "network";  // "network", "FD-Vidale", "wavefront-inversion"
  std::string RayOutputType;       // "exploding reflector", "several shots", ...
  int32_t RaySourceDepthChoice = 0;    // 0 "value", 1 "topog.", 2.. "2.layer" ...
  int32_t RayReceiverDepthChoice = 0;
  int32_t RayDiscretization = 0;       // "low", "med.", "high"
  int32_t SetChangeBox = 0;            // 0 "set point", 1 "change p.", 2 "remove p. "
  int32_t LayerTypeBox = 0;            // 0 "layer", 1 "circle", 2 "rectangle", 3 "triangle", 4 "lens"

  // Model table window.
  bool EditGradients = false;
  std::string LengthEdit = "0", WidthEdit = "0", SlopeEdit = "0";
  int32_t SHWaveMode = 0;  // parameter 1, 2 or 3 as 0, 1, 2

  bool NetworkRayTracingSelected = false;
  bool GridRayTracingSelected = false;
  bool AdaptationRunning = false;  // the reflector adaptation rasters quietly
};

extern ModellingWindowState ModellingWindow;

void ResetModellingWindowState();
