#pragma once
// "check rays": every ray of the tomography data file with its length and
// mean velocity, written as MODEL/CHECKRAY.REP in records of W + 2 bytes.
#include <string>

struct TCheckRayOptions {
  bool Tomography3D = false;  // "3D-tomography": W = 140 for the title, 160 after
  bool YAsDepth = false;      // "y-coord." in two dimensions
  bool Seismic = false;       // wave type 10 or more: velocities per second
  std::string DistanceUnit = "m";
};

// False (and no report) when the data file cannot be opened.
bool WriteCheckRayReport(const std::string& dataFile, const TCheckRayOptions& options, const std::string& reportFile);
