#pragma once
// The "multi components" conversion: which traces of a recording are its x,
// y and z components (from the multi-component file list), and their rotation
// into the profile frame.
#include <array>
#include <cstdint>
#include <string>

#include "core/TraceFile.h"
#include "import/GeometryFile.h"

struct TComponentSelection {
  int32_t X = 0, Y = 0, Z = 0;  // component numbers within the list line, from 1
  double AzimuthOffset = 0, Tilt = 0;
  int32_t Count = 0;
  std::array<double, kMaxComponentAngles + 1> Angles{};  // [1..Count], degrees
  // The three component traces of the recording in work.
  FilterArray XTrace{}, YTrace{}, ZTrace{};
};

// Finds the line of MultiComponentFileName for FileNameList[ImportFileIndex]
// and its x (the angle nearest a multiple of 180 after the azimuth offset), z
// (angle -90) and y (90 degrees from x) components. Error when the list cannot
// be read or the line lacks one of them.
void ReadMultiComponentList(TComponentSelection& S, bool& Error);
// Rotates the three component traces and writes them as field records 1, 2
// and 3 of ensemble Counter div 3 + 1, Counter counting the records written.
void RotateAndWriteComponents(TComponentSelection& S, RecordFile& Output, const std::string& OutputName,
                              int32_t RecordSize, int32_t& Counter, bool& Failed);
