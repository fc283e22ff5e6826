#pragma once
// "Vor3DKarn.fil": the settings of the 3D radar scan window, one value a line,
// and the order of the processing box's panels that two buttons change.
#include <cstdint>
#include <string>

constexpr char kScanSettingsFileName[] = "Vor3DKarn.fil";

// The window's controls as plain values (the variables they edit live in
// ScanSettings and with the shared owners).
struct TScanControls {
  int32_t DataFormat = 0, AcquisitionType = 0;
  int32_t TracesX = 35, TracesY = 88, NumberX = 88, NumberY = 35;
  bool ProcessIndependently = true, AddByMaxAbs = false, BuildEnvelope = true;
  bool Dewow = false, StaticCorrection = false, BackgroundRemoval = false, Migration = false, Gain = false;
  int32_t BackgroundIndex = 0;  // "all", "scanparts"
  int32_t MigrationIndex = 1;   // "2D", "3D", "Kirchhoff"
  int32_t StaticIndex = 0;      // "read starttime", "automatic"
  bool SubtractingAverage = false, Bandpass = false, SubtractDC = false;
  bool FlipX = false, FlipY = false;
  int32_t DistanceDimension = 0;  // "METER", "FOOT"
  bool TimeCut = false, CompressScan = false, CompressTime = false;
  bool InterpolateToTraceIncrement = false;  // "interpolate scan to trace increment"
  bool DoTraceInterpolation = true;          // "do interpolation if traces per scan differs"
  std::string WorkingDirectory;              // read and not used
  // The panel order: false keeps static correction above dewow and migration
  // above gain.
  bool DewowAboveStatic = false, GainAboveMigration = false;
  // Not stored in the file.
  bool UseMean = true;
  bool FlipEverySecond = false;
  int32_t FlipMode = 1;
  bool ReadBaseline = false;
  float BaselineValue = 0;  // the fixed value of "read baseline", as the window took it
};

// Vertical positions of the four movable panels in the box's order.
struct TScanPanelTops {
  int32_t Static = 0, Dewow = 0, Migration = 0, Gain = 0;
};
TScanPanelTops ScanPanelTops(const TScanControls& Controls);

std::string ScanSettingsFilePath();
// Lines 1..58 from the controls and the variables. False when the file could
// not be created (nothing is reported).
bool WriteScanSettingsFile(const TScanControls& Controls);
// Reads as many lines as the file holds into the controls, the variables, the
// fonts and the 3D window's palette; a shorter file leaves the rest as it was,
// a line that is no number leaves its value. False when there is no file.
bool ReadScanSettingsFile(TScanControls& Controls);
