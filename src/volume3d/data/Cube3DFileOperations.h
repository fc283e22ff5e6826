#pragma once
// Whole-file operations on the loaded 3D file: interpolation by powers of two
// per axis through its spectrum, exchange of the x/y sorting and
// normalisation of cuts, each written as a processed 3D file that then
// replaces the operated file's name in Cube3DFileNames.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/Volume3DState.h"

// The processing label typed in the dialog: empty or not a number 0, below 0
// 0, 100 and more 99.
int32_t ProcessingLabelFromText(const std::string& Text);

class Load3DMemo;

struct TCube3DOperation {
  int32_t FileIndex = 1;            // 1 primary, 2 second file
  bool CheckZeroTracesAndGeometry = false;
  int32_t FactorX = 1, FactorY = 1, FactorZ = 1;  // interpolation: 1, 2, 4 or 8
  // The window's info memo: the interpolation's memory need and transform progress.
  Load3DMemo* Memo = nullptr;
};

// A cube loaded as absolute values or envelope is first read again without
// that option. Each sets CancelFlag when it refused, failed or was cancelled
// (after its message) and then leaves every file and name, the cube and the
// header variables as they were.
void Interpolate3DFile(const TCube3DOperation& Op, TCube3D& Cube);
void FlipXYSorting3DFile(const TCube3DOperation& Op, TCube3D& Cube);
void Normalize3DCutsIntoFile(const TCube3DOperation& Op, TCube3D& Cube);

// Appends a step of the 3D tools (dialog code 10, three whole numbers) to the
// current header's processing history.
void Append3DHistoryStep(const std::string& Name, int32_t P1 = 0, int32_t P2 = 0, int32_t P3 = 0);

// The spectral interpolation alone: Values (point (x, y, t) from 0 at
// (x * ny + y) * nt + t) padded with zeros to powers of two, expanded by the
// factors and transformed back; Out gets nx*fx x ny*fy x nt*fz points, the
// same layout, unrounded. Progress, when given, is called at progress points
// with a text; it returns false to stop, and SpectralInterpolate then returns
// false with Out empty.
using SpectralProgress = std::function<bool(const std::string&)>;
bool SpectralInterpolate(const std::vector<float>& Values, int32_t nx, int32_t ny, int32_t nt, int32_t fx,
                         int32_t fy, int32_t fz, std::vector<float>& Out, const SpectralProgress& Progress = {});
