#pragma once
// What the rotatable point view shows: the cube as points above a threshold,
// picks, borehole and migration points and tomography rays, each turned into
// marks of the point plot. Data axes map to the plot's: vertical to x, data
// y to y, data x (or the along-line axis) to z.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/PickState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/PointPlot3DModel.h"

constexpr uint32_t kPointViewBlue = 16711680, kPointViewRed = 255;

// The stretched grid of the cube and pick kinds: axis A along the lines, B
// across them, C time; each stretched by a whole factor towards the longest.
struct TPointViewGrid {
  int32_t nA = 0, nB = 0, nC = 0, fA = 1, fB = 1, fC = 1, NA = 0, NB = 0, NC = 0;
  double startA = 0, incA = 0, startB = 0, incB = 0, startC = 0, incC = 0;
};
// One axis of a grid: its number of points, first point and increment.
struct TPointViewAxis {
  int32_t Count = 0;
  double Start = 0, Increment = 0;
};
// The stretched grid over the three axes; false when a count is not above 0.
bool PointViewGridOf(const TPointViewAxis& A, const TPointViewAxis& B, const TPointViewAxis& C, TPointViewGrid& g);
// The grid of the cube in memory; false when no cube is loaded (or its
// sizes are not set).
bool PointViewGrid(TPointViewGrid& g);
// Scale factors and origins for the grid, and the plot cleared.
void SetupPointViewGrid(const TPointViewGrid& g, TPointPlot3DModel& plot);

enum class TPointPolarity { Positive = 0, Negative = 1, Both = 2 };
struct TCubePointOptions {
  float Threshold = 1000;
  TPointPolarity Polarity = TPointPolarity::Both;
  int32_t MaxPoints = 25000;
  bool ActualPalette = false;
  int32_t Mark = 1;
};
// Marks every stride-th value above the threshold, at its stretched grid
// positions; each cube cell is read once. Returns the marks set.
int32_t PlotCubePoints(const TCube3D& cube, const TPointViewGrid& g, const TCubePointOptions& o,
                       TPointPlot3DModel& plot);

// Picks of a list at their grid positions; layerColors: colour by pick code.
int32_t PlotPickPoints(const TPickList& list, int32_t count, const TPointViewGrid& g, int32_t maxPoints, int32_t mark,
                       bool elevationCube, float zTop, bool layerColors, TPointPlot3DModel& plot);

enum class TPointDistortion { No = 0, XY = 1, XYZ = 2 };
// Widens ranges about their centres so that axes share one scale.
void CorrectPointDistortion(TPointDistortion mode, double mins[3], double maxs[3], double ranges[3]);

// Borehole file: six numbers a line, x y z the 4th to 6th; migration file:
// seven, x y z the 5th to 7th. False when a file does not open.
bool PlotBoreholeAndMigration(const std::string& boreholeFile, const std::string& migrationFile,
                              TPointDistortion mode, int32_t mark, TPointPlot3DModel& plot, int32_t& marks);
// Rays: travel time, an integer, x1 y1 z1 x2 y2 z2 a line.
bool PlotTomographyRays(const std::string& file, bool colored, float velocityMin, float velocityMax, bool seismic,
                        TPointDistortion mode, int32_t mark, TPointPlot3DModel& plot, int32_t& marks);
// The ray plot's colour scale: the ray-velocity range widened by a sixteenth
// on both sides, coloured from its bottom through white, black, blue, aqua,
// lime, lime, yellow, fuchsia, red and white.
struct TRayColorScale {
  double Min = 0, Max = 0;
};
TRayColorScale RayColorScaleRange(float velocityMin, float velocityMax);
// Colour (red in the lowest byte) at a fraction 0..1 of the scale.
uint32_t RayColorScaleColor(double fraction);
// Shot (blue) and receiver (red) positions of every trace of a profile;
// false when its header or trace file does not open. The current profile's
// header state is kept.
bool PlotSourcesAndReceivers(const std::string& dataFile, TPointDistortion mode, int32_t mark,
                             TPointPlot3DModel& plot, int32_t& marks);

// The three-component hodogram: the analysis window of each component of a
// group, marked as particle motion. At most this many samples are marked.
constexpr int32_t kHodogramPointLimit = 50000;
using THodogramComponents = std::array<std::vector<float>, 3>;
// Components 1..3 of the group of ActTrace (its component ActComp) of
// dataFile over n = round(windowTime / TimeIncrement) samples (the increment
// current at the call), from sample round(actTime / TimeIncrement) + 1, less
// n div 2 (analysisStart 1) or n (2); samples outside the trace count as 0.
// ActTrace becomes the group's first trace. False when nothing is read (no
// file, no window, header or trace file not opened). Line slot 1's header is
// current again afterwards.
bool ReadHodogramComponents(const std::string& dataFile, double windowTime, double actTime, int32_t& actTrace,
                            int32_t actComp, int32_t analysisStart, THodogramComponents& comps);
// Clears the plot and marks every stride-th sample (stride n div pointLimit)
// at (z, x, y) scaled to half the box by the largest magnitude; nothing is
// marked when all values are 0. Returns the marks set.
int32_t PlotHodogramPoints(const THodogramComponents& comps, int32_t pointLimit, int32_t mark,
                           TPointPlot3DModel& plot);
