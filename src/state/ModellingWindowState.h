#pragma once
// What the model routines read of the modelling window and its model table
// window: the plotted model range and the state of the controls that decide
// how models are saved, rastered and checked. The windows keep these in step
// with their controls.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

  // The loaded tomography data file (eight numbers a line); empty when none.
  std::string TomographyDataFileName;
  int32_t DataTraveltimeCount = 0;  // data travel times loaded into the window
  // "restrict to max. angle °" and its angle (0..45), read when the data are prepared.
  bool RestrictToMaxAngle = false;
  int32_t RestrictToMaxAngleValue = 45;

  // --- Geometry of the model image as the last redraw left it. The window
  // keeps its own margins, so that plots of other windows never move them.
  int32_t ModelPlotWidth = 0, ModelPlotHeight = 0;
  int32_t PlotMarginLeft = 0, PlotMarginTop = 0, PlotMarginBottom = 0;
  int32_t AltitudeAxisMargin = 0;
  // Room for a vertical axis with its numbers and for a horizontal axis, as
  // measured with the program fonts.
  int32_t VerticalAxisLabelWidth = 0, HorizontalAxisLabelHeight = 0;
  // Tick increments of the distance and depth axes (0: the axes choose them).
  float XAxisIncrement = 0, YAxisIncrement = 0;
  float DepthAxisIncrement = 0;  // the travel-time panel's time axis
  // Time range of the travel-time panel and its units per pixel.
  float TraveltimePlotMin = 0, TraveltimePlotMax = 0, TimeUnitsPerPixel = 0;
  // Model units per scroll step, set when a zoom rectangle is applied.
  float HorizontalScrollStep = 0, VerticalScrollStep = 0;

  // --- Mouse and window interaction.
  bool ManualZoomActive = false;
  bool VelocityLineDragging = false;
  bool DraggingLayerPoint = false;
  bool ModelTableInFront = false;
  // False while a load sets the "topography" box: its handler then neither
  // asks nor resets the plot.
  bool TopographyPromptEnabled = true;

  // --- View switches (menu check marks) and what they show.
  bool showmodelpoints = true, showmodellayers = true, showmodelparameters = false;
  bool showadditionalmodel = false, show1Dmodels = false, showadditionalrasterfile = false;
  bool calctraveltimes = false, datatraveltimes = false;
  bool ShowColorBars = false;
  bool ShowVelocities = false;  // "&interpolated physical parameters" in the mouse readout
  bool AdaptActualReflectorDown = false;  // "adapt reflector", down and enabled
  std::vector<std::string> AdditionalModelFiles;  // the list of "load &additional model"
  std::vector<std::string> OneDModelFiles;        // the ".VEL" list of "load &1D-models"
  // Ray display of the tomography data: "colored" and "only shot/rec.".
  bool ShowColorRays = false, ShowOnlyShotRec = false;

  // "edit current layer": 0 "remove", 1 "average", 2 "running mean",
  // 3 "vert.move", 4 "hor.move", 5 "comb.f.add.mod.".
  int32_t EditGroupBox = 0;
  std::string AmountEdit = "0";
  std::string WaveTypeBox = "electromagnetic";
};

extern ModellingWindowState ModellingWindow;

void ResetModellingWindowState();
