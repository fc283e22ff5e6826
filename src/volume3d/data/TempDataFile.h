#pragma once
// One plane of an in-memory 3D array as the scratch profile "DUMMYDAT.DAT"
// with its header "DUMMYDAT.PAR" in the project folder, for 2D tools that
// work on a slice of a 3D data set.
#include <cstdint>

#include "state/ProfileState.h"

// The arguments of a call: the array [plane][trace][sample] from 0, its
// sizes, raster and plane.
struct TTempDataFileRequest {
  const T3DSingleArray* Array = nullptr;
  int32_t NX = 0, NY = 0;  // traces along x and y
  int32_t NZ = 0;          // samples per trace
  float XIncrement = 0, YIncrement = 0, TimeIncrement = 0;
  float ProfileStart = 0, LinePosition = 0, StartTime = 0;
  int32_t Plane = 1;  // from 1
  int32_t Kind = 3;   // 1 cut along x, 2 cut along y, 3 slice
};

// Writes the scratch profile; OutputDataFileName and OutputHeaderFileName
// name it afterwards, the current-profile state is as before. False when
// the request is unusable or a record could not be written.
bool WriteArrayToTempDataFile(const TTempDataFileRequest& Request);
