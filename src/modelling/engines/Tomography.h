#pragma once
// Travel-time tomography in two and three dimensions: straight (and, in 2D,
// from a chosen iteration on, curved) rays through the current slowness
// model, residuals back-projected into a simultaneous update with change
// limits and velocity bounds, until a stop criterion holds. Writes the final
// model raster, the coverage raster ".CON", the report ".INF" and the model
// profile ROHDATA/<final model>.DAT. Messages through the Prompter, memo lines
// into Tomography.Memo1.
#include <cstdint>
#include <string>
#include <vector>

#include "state/ModelParameters.h"

constexpr int32_t kMaxTomographyIterations = 1000;
constexpr int32_t kMaxTomographyClasses = 100;
constexpr int32_t kMaxCurvedRayRecords = 50000;
constexpr int32_t kMaxTomography3DRecords = 1000000;
constexpr int32_t kMaxTomographyColumns = 100000;

void RunTomography(TTomographyParameters& Params, bool& Failed, TRayRasterParameters& Ray, int32_t ShotNumber,
                   const std::vector<int32_t>& TopRow, const float& AccumulationOffset, bool AccumulateIntoGridA,
                   int32_t SecondCoordinateIndex);
void RunTomography3D(const TTomographyParameters& Params, bool& Failed);

// --- Pieces of the runs, open for checks ---

// F: 0.001 above a step of 10, 1000 below 0.01, else 1.
float TomographyUnitFactorFor(float spaceIncrement);

struct TRaySegment {
  int32_t Column = 0, Row = 0, Plane = 0;  // 1-based cells; Plane 1 in 2D
  float Length = 0;
};
// The exact cell traversal from grid position (sx, sz) to (rx, rz); lengths
// are delta times the distance in cells. Cells beyond the raster's last
// column or row are clamped to it.
void TraceStraightRay(float sx, float sz, float rx, float rz, float delta, int32_t columns, int32_t rows,
                      std::vector<TRaySegment>& segments);
void TraceStraightRay3D(const float s[3], const float r[3], float delta, const int32_t cells[3],
                        std::vector<TRaySegment>& segments);

// A raster of columns x rows singles, column-major, cell (i, j) 1-based at
// (i - 1) * rows + (j - 1).
struct TCellRaster {
  int32_t Columns = 0, Rows = 0;
  std::vector<float> Values;
  float& At(int32_t i, int32_t j) { return Values[size_t(i - 1) * size_t(Rows) + size_t(j - 1)]; }
  float At(int32_t i, int32_t j) const { return Values[size_t(i - 1) * size_t(Rows) + size_t(j - 1)]; }
};

// The change limit and the bounds of the model update, applied to s.
struct TSlownessLimits {
  bool BasedOnIterationModel = false;
  float SMin = 0, SMax = 0;
};
float LimitSlowness(float s, float startSlowness, float savedSlowness, float changeLimit, const TSlownessLimits& l);

// Box mean below the surface (rows > topRow[i]) over columns i +- halfX and
// rows j +- halfZ, from a copy of the model; cells at or above the surface
// keep their values. The summed-area form and the plain loops.
void SmoothBelowSurface(TCellRaster& slowness, const std::vector<int32_t>& topRow, int32_t halfX, int32_t halfZ);
void SmoothBelowSurfaceLiteral(TCellRaster& slowness, const std::vector<int32_t>& topRow, int32_t halfX,
                               int32_t halfZ);
// Coverage-weighted mean slowness for cells with coverage <= threshold below
// the surface, over growing squares until the coverage sum exceeds `enough`
// or the radius passes 250; read from the model before the fill. Fixed cells
// (change limit < 0) stay. False (nothing filled) when no cell is covered.
bool FillUncoveredCells(TCellRaster& slowness, const TCellRaster& coverage, const TCellRaster& changeLimit,
                        const TCellRaster& start, const TCellRaster& saved, const std::vector<int32_t>& topRow,
                        float threshold, float enough, const TSlownessLimits& limits);
bool FillUncoveredCellsLiteral(TCellRaster& slowness, const TCellRaster& coverage, const TCellRaster& changeLimit,
                               const TCellRaster& start, const TCellRaster& saved,
                               const std::vector<int32_t>& topRow, float threshold, float enough,
                               const TSlownessLimits& limits);

// The report's scientific field: sign position, one digit, point, 14 digits,
// "E", exponent sign and four digits (23 characters).
std::string TomographyScientific(double value);

// Whole 3D memory estimate in megabytes.
int32_t EstimateTomographyMemory(int32_t nx, int32_t ny, int32_t nz);
