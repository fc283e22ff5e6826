#pragma once
// Program-wide settings of the global settings dialog, the acquisition-card
// values carried in the settings file, the start-up face and the window sizes
// and views that the settings file keeps for the module windows.
#include <array>
#include <cstdint>
#include <string>

struct GlobalSettingsState {
  // 1 when the "check disk space" box is checked: whole-profile writes then
  // compare their size with the free space of the target file system.
  int32_t CheckDiskSpaceSetting = 0;
  // Largest bitmap in pixels: the "bitmap size" setting divided by the bytes
  // per screen pixel (start value: 16,709,980 bytes on a 32-bit screen).
  int32_t BitmapPixelLimit = 16709980 / 4;
  int32_t MaxBitmapSize = 16709980;  // bytes
  // Face flags set at start.
  bool Lumox2DMode = false;
  bool CrossholeMode = false;
  bool CrossholeFromModuleMenu = false;

  // Display delay of hyperbolas and the phase follower; 1 is no delay.
  int32_t PlotDelay = 2;
  int32_t PicksColor = 255, SecondPicksColor = 0, InactivePicksColor = 0;  // 0x00BBGGRR
  int32_t ScrollSizeSetting = 10, ScrollSize = 10;
  int32_t SynchronizeScrolling = 0;
  int32_t CompletePlotScrollSetting = 0;
  int32_t KeepExistingParFilesSetting = 0;
  int32_t PickCorrectTraces = 5;
  int32_t PickDecimalPlaces = 6, PickPlaces = 14;
  int32_t PickDisplayStep = 1;
  int32_t PickCorrXYCoordBin = 100;
  bool PickUseCode = false, PickUseLayerShowColors = false, PicksOnSecondLine = false;
  int32_t PickSymbolSetting = 0;  // 0 "* sym", 1 "- sym", 2 "line"
  // The dialog's "show pickdifferences" and "keep distance" boxes (difference picking).
  bool ShowPickDifferences = true, UsePickDiffDistance = false;
  int32_t SCSIWaitTime = 2000, SCSIWaitTimeSaved = 2000;  // milliseconds
  int32_t SCSIIDSetting = 8;
  float CMPDisplayScale = 0.33f;
  int32_t CMPCurvesSize = 100, CMPCurvesColor = 255, CMPCurvesPenSize = 1;
  int32_t CMPRepaintSetting = 0;
  // Width ratios of the CMP window's analysis image and NMO-corrected
  // ensemble, in per cent ("analysis scale", "NMO scale").
  int32_t CMPAnalysisFactor = 100, CMPNMOEnsemblesFactor = 100;
  // A comment marker whose text begins with this (case counts) marks a
  // construction change.
  std::string ConstructionChangeMarker = "construction change";
  int32_t MarkerTypeSetting = 0;  // 0 "rectangle", 1 "dashed line"
  int32_t CommentMarkerTransparent = 0, CommentMarkerUpdateGPSSetting = 0;
  int32_t CoreBarSize = 10;
  int32_t ShowCoreBorderSetting = 0, ShowCoreLabelSetting = 1;
  int32_t CoreQuality = 0;  // 0 "ignore", 1 "show", 2 "use f.colors"
  bool CoreUseXYTraceHeaderCoordinates = false;
  // "autom.load": opening a profile loads its core file from the ASCII folder.
  bool CoreAutoLoad = false;
  // The dialog starts with the three save boxes ticked.
  bool SaveCoreFile = true, SaveVLAFile = true, SaveVel2DMFiles = true;
  // The dialog's "def.dist.dim." choice, "METER" or "FOOT"; written to the
  // settings file at the end of the run.
  std::string ModDefDistDimChoice = "METER";

  // Acquisition card, carried from run to run only.
  std::string ADApparatus, ADCard, ADInputRange, ADScanRate;
  float ADHighTrigger = 2.0f, ADLowTrigger = 0.5f;
  int32_t ADDeviceNumber = 1, ADTriggerDelay = 2, ADApplicationDelay = 10, ADWarningDelay = 50000;

  // Modelling and travel-time analysis settings kept here until their
  // subsystems hold state of their own.
  float LightSpeed = 0.3f;            // model distance units per nanosecond
  std::string ModelDistanceUnit = "m";
  float MaxDistanceForLineCombination = 1000;
  bool FDRasterCheckEnabled = true;
  int32_t ModellingSecondCoordinate = 0;
  int32_t ModellingStartRequest = 0;  // 0 nothing, 1 load model and trace rays, 2 take layer model
};

// Sizes, views and recent files of the module windows: each window takes a
// stored size above 0 when shown and stores its size when it closes.
struct WindowSettingsState {
  std::array<std::string, 5> RecentFiles;  // [1..4]
  int32_t DataAnalysisWindowWidth = 0, DataAnalysisWindowHeight = 0;
  bool ColorBarsVisible = false, AmplitudesVisible = false;
  bool PickPanelSetting = false, HypPanelSetting = false;
  int32_t BoreholeWindowWidth = 0, BoreholeWindowHeight = 0;
  int32_t WiggleWindowWidth = 0, WiggleWindowHeight = 0;
  int32_t Interpretation3DWindowWidth = 0, Interpretation3DWindowHeight = 0;
  int32_t VelocityAnalysisWindowWidth = 0, VelocityAnalysisWindowHeight = 0;
  int32_t CMPReflectionType = 0;  // 0 reflection, 1 refraction, 2 VSP
  int32_t ModellingWindowWidth = 0, ModellingWindowHeight = 0;
  int32_t TravelTimeWindowWidth = 0, TravelTimeWindowHeight = 0;
  int32_t IntChoiceWindowWidth = 0, IntChoiceWindowHeight = 0;
  int32_t CubeDisplayWindowWidth = 0, CubeDisplayWindowHeight = 0;
  int32_t PickSaveClose = 0;
  int32_t WorkingDirectoryChoice = 0;
  // Main window measures the 2D window lays itself out by.
  int32_t MainWindowFrameHeight = 0, WindowFrameWidth = 10;
  int32_t ImageAreaHeight = 0, ImageLeftOffset = 1;
  float ZoomFactor = 0, ZoomFactorX = 0, ZoomFactorY = 0;
  // The simulation program the 2D window's "RunNet" starts, and its folder.
  std::string RunNetProgram = "c:\\vorlen\\kestrova.exe";
  std::string RunNetFolder = "C:\\vorlen";
};

extern GlobalSettingsState GlobalSettings;
extern WindowSettingsState WindowSettings;

void ResetGlobalSettingsState();
