#pragma once
// Polarisation of three-component groups (three consecutive traces, component
// 1 x North, 2 y East, 3 z): per sample the azimuth in degrees and the
// linearity in percent within a moving analysis window, or the dipole/frame
// variant for radar data. The panel settings come from AnalysisTools.
#include <cstdint>
#include <string>
#include <vector>

#include "core/TraceFile.h"
#include "state/ProfileState.h"

// The component pair (a, b) of a plane and the component it leaves out;
// false for "xyz" (plane 3) and unknown planes.
struct TThreeComponentPair {
  int32_t A = 0, B = 0, Excluded = 0;
};
bool ThreeComponentPairOfPlane(int32_t Plane, TThreeComponentPair& Pair);

// Azimuth (degrees) and linearity (percent) of two components over sliding
// windows, samples 1..ns: window of sample k from first = k, k - n div 2 or
// k - n (Start 0, 1, 2) to first + n, cut to 1..ns. Sums of each window's
// own samples give the result of PolarisationAnalysis2C on that window.
void TwoComponentWindowValues(const float* A, const float* B, int32_t ns, int32_t n, int32_t Start, float* Azimuth,
                              float* Linearity);

// Dipole (P) and frame (X, Y) components, samples 1..ns of each pointer;
// window n (n - 1 samples for even n). Results 1..ns, zero where no whole
// window fits.
void DipoleFramePolarisation(int32_t ns, int32_t n, const float* P, const float* X, const float* Y,
                             float AngleOffset, float* Azimuth, float* Correlation);

// The analysis of the group of TraceNumber (its component Component) of
// DataFileName. With FileOpen the open File is used and its position kept;
// otherwise the file's header is read, the file opened and closed again and
// line slot 1 made current. The two integer arguments have no effect. Every
// case that computes nothing leaves both arrays zero for 1..NumberOfSamples;
// a group running past the end of the file is not read.
void ReadThreeComponentValues(std::string& DataFileName, RecordFile& File, bool FileOpen, float& WindowTime,
                              int32_t TraceNumber, int32_t Component, bool Force, int32_t Unused1,
                              int32_t Unused2, FilterArray& Azimuth, FilterArray& Linearity);

// The three-component "save": B_ang.dat / B_lin.dat (and their .PAR headers)
// in <project>/rohdata from line slot 1's file, one trace per group. Reports
// its failures itself; false when nothing complete was written. The names
// written are returned for the caller.
struct TThreeComponentSaveResult {
  bool Written = false;
  std::string AzimuthFile, LinearityFile;
  int32_t TracesWritten = 0;
};
TThreeComponentSaveResult SaveThreeComponentProfiles();
