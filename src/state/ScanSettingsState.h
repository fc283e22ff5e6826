#pragma once
// Variables of the 3D radar scan window: the files of the current run, the
// values its processing box turns into steps, and what the run hands on.
// The shared variables it also sets (MediumVelocity, NominalFrequency,
// LineIncrement, InputValueScaling) stay with their owners.
#include <array>
#include <cstdint>
#include <string>

struct ScanSettingsState {
  // [1] the x-scan file, [2] the y-scan file; after each processing run the
  // processed files.
  std::array<std::string, 3> ScanFileNames;
  int32_t XScanSamples = 0, YScanSamples = 0;
  double PolarisationOffset = 0;
  bool ScanFlipFromImport = false;
  bool ScanSectionFileLoaded = false;
  float ScanMaxAbsValue = 0;
  bool ScanSettingsReading = false;

  float ScanGainDamping = 0, ScanGainLinear = 0, ScanGainStartTime = 0, ScanGainMax = 10000;
  float ScanBandLowCutoff = 0, ScanBandHighCutoff = 4000;
  float ScanTimeCutRange = 0;
  int32_t ScanAverageTraces = 0, ScanCompressFactor = 1, TimeCompressFactor = 1;
};

extern ScanSettingsState ScanSettings;

void ResetScanSettings();
