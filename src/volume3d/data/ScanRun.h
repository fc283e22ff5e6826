#pragma once
// One run of the grid survey assembly without its window: the chosen scan
// files imported into one profile, split into the x- and y-scan files of the
// project and combined into the 3D file (and its envelope file).
#include <cstdint>
#include <string>
#include <vector>

#include "volume3d/data/ScanAssembly.h"

struct TScanRunSettings {
  TScanGrid Grid;
  int32_t DataFormat = 0;          // item of "data format"
  std::string FileNameEdit;        // the resulting file's name, blank: standard name
  bool FlipX = false, FlipY = false;
  bool AddByMaxAbs = false;
  bool BuildEnvelope = true;       // "build c-scans from the x-y-scans choosing the envelope"
  std::string DistanceDimension = "METER";
};

// Import format code, ImportFormat text and file dialog filter of a "data
// format" item.
struct TScanDataFormat {
  int32_t Code;
  const char* ImportFormat;
  const char* Filter;
};
const TScanDataFormat& ScanDataFormat(int32_t Item);

// ScanFiles: full names of the chosen scans. True when the 3D file was written;
// Volume3D.Cube3DFileNames[1] names it and [2] the envelope file (else empty).
// False after the message; files written before stay in place.
bool RunScanAssembly(const TScanRunSettings& Settings, std::vector<std::string> ScanFiles);
