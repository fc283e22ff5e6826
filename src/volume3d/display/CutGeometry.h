#pragma once
// The geometry of the current cut direction and the building of one cut as
// the integer raster CutGrid: neighbour averaging, automatic colour scaling,
// shifting and normalising of cuts and the cut filters.
#include <cstdint>
#include <string>

#include "state/Volume3DState.h"

enum class CutDirection { X, Y, Slice };
CutDirection CurrentCutDirection();
// The lines of the loaded data run along x (direction "X", constant "Y").
bool LinesAlongXForCuts();

// Where the columns and rows of the loaded cube's cuts of one direction
// lie: the first one's coordinate, their spacing and how many there are.
struct TCutRaster {
  double HStart = 0, VStart = 0, HIncrement = 0, VIncrement = 0;
  int32_t Columns = 0, Rows = 0;
};
TCutRaster CutRasterOf(CutDirection d);

// The cut geometry of window WindowIndex for the current direction from the
// loaded cube (a cube setup with Reinitialise), with CutSmoothing 1 and the
// start CutStep of the display mode.
void SetupCutGeometry(int32_t WindowIndex);

// CutStep at the start of a setup: 1 in scroll and cube mode; in windows mode
// 1 up to 25 cuts, else CutCount div 25 + 1.
int32_t StartCutStep(int32_t cutCount, bool windowsMode);

// The scroll track bar of the scroll and cube modes, and the window count of
// the windows mode, for the current cut state.
struct TCutScrollRange {
  int32_t Min = 1, Max = 0;
};
TCutScrollRange CutScrollRange();
// Position kept when CutStep changes from LastCutStep.
int32_t CutScrollPositionAfterStepChange(int32_t position);
int32_t CutWindowCount();
// The cut number of window k (1-based) in windows mode.
int32_t CutNumberOfWindow(int32_t k);

// FILE + ": " + n + " lines from " ... : the information line of window 1.
std::string CutFileInformation(bool withSecondFile);

// Steps of a replot up to the plotter, for cut n of the current direction.
// Cube is the cube to cut; WindowIndex picks LineMeanAmplitude and the
// automatic shift of the second file (window 2).
void BuildCutGrid(const TCube3D& Cube, int32_t n);
// Returns true when the colour scale changed (the palette controls need a refresh).
bool AutoScaleCutGrid(int32_t WindowIndex);
void ShiftCutGrid(int32_t n, int32_t WindowIndex);
void NormalizeCutGrid(int32_t n);
// All of the above, then the filters of the 3D window.
bool PrepareCutGrid(const TCube3D& Cube, int32_t n, int32_t WindowIndex);

// Shift in traces of line L by the shift table; 0 when no entry matches.
int32_t Shift3DCutTraces(int32_t L);

// Value of point (Column, Row) of cut Position averaged over the smoothing
// range; 0 outside the cut.
float GetCutPointValue(int32_t Position, int32_t Column, int32_t Row, int32_t WindowIndex);
