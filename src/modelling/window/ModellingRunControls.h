#pragma once
// The FD, tomography and ray panels of the modelling window as plain data:
// the texts, ticks and box choices of their controls and which of them are
// enabled or shown. RunControlsFromRecords fills it from the parameter records
// (ActualizeControls), RunControlsToRecords takes it back
// (GetParametersFromControls); the window only copies it to and from its
// widgets. Also the box-code conversions and the checks before a run starts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/ModelParameters.h"

// --- Box texts and codes ---
const std::vector<std::string>& SignalTypeItems();
const std::vector<std::string>& OutputTypeItems();  // codes 2, 3, 4
std::vector<std::string> SourceTypeItems(int32_t waveType);
std::vector<std::string> BoundaryConditionItems(int32_t waveType);
const std::vector<std::string>& RayTracingTypeItems();
const std::vector<std::string>& RayOutputTypeItems();
const std::vector<std::string>& RayDepthChoiceItems();  // "value", "topog.", "2.layer" .. "5.layer"

// Box to code: the first item equal to the text; no match gives 0.
int32_t SourceTypeCodeOfText(const std::string& text, int32_t waveType);
int32_t SignalTypeCodeOfText(const std::string& text);
// Items 1..4 give 1..4, anything else 0.
int32_t BoundaryCodeOfText(const std::string& text, int32_t waveType);
// Item index + 2; no match 0.
int32_t OutputTypeCodeOfText(const std::string& text);
// Code to box: the item text; `current` when the code names no item. Boundary
// code 10 shows item 1.
std::string SourceTypeTextOfCode(int32_t code, int32_t waveType, const std::string& current);
std::string SignalTypeTextOfCode(int32_t code, const std::string& current);
std::string BoundaryTextOfCode(int32_t code, int32_t waveType, const std::string& current);
std::string OutputTypeTextOfCode(int32_t code, const std::string& current);

// direction 1: period := 1000 / frequency, direction 0 the other way; a value
// that is not positive gives 0.
void ConvertFrequencyPeriod(float& frequency, float& period, int direction);

// --- The panels' controls ---
struct TRunPanelControls {
  // FD panel.
  std::string DeltaX = "0", FD3DYMin = "0", FD3DYMax = "0", FD3DYCoord = "0";
  std::string DeltaT = "0", TMax = "0", FDMinFrequency = "0", FDMaxFrequency = "0";
  std::string SourceX = "0", SourceZ = "0";
  std::string RecXStart = "0", RecXEnd = "0", RecZStart = "0", RecZEnd = "0";
  std::string TimeScale = "0", XZScale = "0";
  std::string EleZIncrement = "0", EleYIncrement = "0", EleNX = "100", EleNZ = "100", EleNY = "100";
  std::string Ele3DYMin = "0", Ele3DYMax = "0";  // shown only
  std::string NomFrequency = "0";
  std::string SourceType, SignalType, BoundaryConditions, OutputType;
  std::vector<std::string> SourceTypeList, BoundaryList;
  std::array<bool, 7> Excitation{}, Registration{};  // [1..6], electromagnetic
  int32_t SeismicSource = 0;                           // 0 "p-source", 1 "s-source"
  bool VerDisplacement = false, HorDisplacement = false, FreeSurface = false;
  bool FD3D = false;
  // What the FD panel enables and shows.
  bool ReceiverLineEnabled = false, SourceXEnabled = true, SourceZEnabled = true, XZScaleEnabled = true;
  bool EMRExcitationVisible = true, SeismicExcitationVisible = false, FD3DBoxVisible = true;
  bool SeismicSourceGroupVisible = false, SeismicOutputBoxVisible = false;
  bool MinMaxFrequencyVisible = false, FreeSurfaceEnabled = true;
  std::string FrequencyCaption = "frequency[MHZ]", FrequencyHint = "enter the main frequency in MHZ";

  // Tomography panel.
  std::string TomoSpaceInc = "0", MaxTime = "0", Threshold = "0", YMin = "0", YMax = "0";
  std::string MaxIterations = "0", StartCurvedRay = "0", TomoAverageX = "0", TomoAverageZ = "0";
  std::string ConvergenceSearch = "0", ShowNRay = "0", MaxBeamWidth = "0";
  std::string TomoMinVelocity = "0", TomoMaxVelocity = "0", DefaultModelChange = "0", ModelChangeA = "0",
              ModelChangeB = "0", ShowRayMinVel = "0", ShowRayMaxVel = "0", DefaultDataVar = "0";
  bool StatCriterium = false, CheckNoRayArea = false, BeamBox = false, BeamWeightBox = false, CurvedRay = false,
       ForceIterationCheck = false, FixFirstLayer = false, MaxChangeForNewBestModel = false, Tomo3DCheck = false;
  bool StartCurvedRayEnabled = false;

  // Ray panel.
  std::string RayDX = "0", RaySourceX = "0", RaySourceZ = "0", RaySourceY = "0";
  std::string RayRecXS = "0", RayRecXE = "0", RayRecZS = "0", RayRecZE = "0", RayRecYS = "0";
  std::string Ray3DYMin = "0", Ray3DYMax = "0";
  std::string OutputScale = "0", NetStarSize = "0", RayIteration = "0";
  bool CalcRays = false, ExactRays = false, SmoothRays = false;
  std::string RayTracingType = "FD-Vidale", RayOutputType = "single shot";
  int32_t RaySourceDepthChoice = 0, RayReceiverDepthChoice = 0;
  bool Reflections = false, Refractions = false, Ray3D = false, Background = false;
  // What the ray panel enables and shows.
  bool DeleteFDRasterFilesEnabled = true;
  bool NetworkPanelVisible = false, FDRayPanelVisible = false, WaveFrontPanelVisible = false;
  bool RayOutputEnabled = true, ReflectionsEnabled = true, RayTracingTypeEnabled = true;
  bool RaySourceEnabled = true, RayReceiverEnabled = true;
  bool RaySourceDepthEnabled = true, RayReceiverDepthEnabled = true;
  bool SynDistanciesEnabled = false, SingleFileVisible = false;
};

// Records to controls. `previous` gives the ticks and choices the records do
// not hold (the ray panel's boxes, "background"), which the rules may change.
TRunPanelControls RunControlsFromRecords(int32_t waveType, const TRunPanelControls& previous);
// Controls to records: ModelParameters, TomographyParameters,
// RayRasterParameters, the nominal frequency and the window's ray choices.
// A text that is not a number throws ConversionError; the fields before it
// are then taken already.
void RunControlsToRecords(const TRunPanelControls& controls);

// --- Checks before a run; each shows its messages and sets error ---
void CheckTomographyInput(bool& error);
void CheckRaytracingInput(bool& error, bool rasterOnly);
void CheckFDInput(bool& error, bool full);
