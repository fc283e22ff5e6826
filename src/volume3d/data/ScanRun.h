#pragma once
// One run of the grid survey assembly without its window: the chosen scan
// files imported into one profile, split into the x- and y-scan files of the
// project and combined into the 3D file (and its envelope file).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "volume3d/data/ScanAssembly.h"
#include "volume3d/data/ScanSettingsFile.h"

struct TScanRunSettings {
  TScanGrid Grid;
  int32_t DataFormat = 0;          // item of "data format"
  std::string FileNameEdit;        // the resulting file's name, blank: standard name
  bool FlipX = false, FlipY = false;
  bool AddByMaxAbs = false;
  bool BuildEnvelope = true;       // "build c-scans from the x-y-scans choosing the envelope"
  std::string DistanceDimension = "METER";
  // The processing box and the switches the chain reads.
  TScanControls Controls;
  // Copies the window's edits into the variables again (see the chain).
  std::function<void()> RetakeDialogValues;
  // Shows counts the analysis of the import took over in the window.
  std::function<void(const TScanGrid&)> ShowCounts;
  // Unticks "read baseline" when the baseline file could not be used.
  std::function<void()> DropBaseline;
};

struct TScanPositions;

// Import format code, ImportFormat text and file dialog filter of a "data
// format" item.
struct TScanDataFormat {
  int32_t Code;
  const char* ImportFormat;
  const char* Filter;
};
const TScanDataFormat& ScanDataFormat(int32_t Item);

// Imports the chosen scans into ROHDATA/<name>.DAT (the current header
// describes it); its name, or empty after the message. Positioned imports
// (IDS fixed array, "read baseline") also fill Positions when given.
std::string ImportScanOriginals(const TScanRunSettings& Settings, std::vector<std::string> ScanFiles,
                                TScanPositions* Positions = nullptr);
// IDS fixed-array scans and scans placed along a baseline carry positions.
bool IsPositionedScanImport(const TScanRunSettings& Settings);

// Resamples the imported profile to NewIncrement in place (its header too).
// False when the flow stopped.
bool ResampleScanImport(const std::string& Imported, double NewIncrement);

// ScanFiles: full names of the chosen scans. True when the 3D file was written;
// Files.DataFileNames[1] names it and [2] the envelope file (else empty), and
// Data3DLoaded is cleared: the 3D window loads them on its next activation.
// False after the message; files written before stay in place.
bool RunScanAssembly(const TScanRunSettings& Settings, std::vector<std::string> ScanFiles);
