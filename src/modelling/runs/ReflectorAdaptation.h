#pragma once
// The reflector adaptation: one depth correction of the current layer from
// the calculated and data reflection times, and the blocks of
// MODEL/ADAPTATION.REP (lines of 80 characters and CR LF).
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct TAdaptationCells {
  std::vector<double> X, Z;          // [2..m]
  std::vector<int32_t> Coverage;     // pick pairs that corrected each cell in the last step
  int32_t Count = 0;                 // m
};

// The raster value (velocity or relative permittivity) of the node above each
// point (row of z − 2·shift), 0 where the raster has no such node.
void ReadVelocitiesAboveReflector(std::vector<double>& values, const std::vector<double>& x,
                                  const std::vector<double>& z, int32_t n, double shift);

// One correction of CurrentLayer from RayRunTables().Cells, the calculated
// and the data picks; `mode` 1 full, 2 half step; the undo copy takes the
// model first. False when no cell was corrected (the layer stays).
bool AdaptReflectorDepths(int32_t mode, double tolerance, int32_t projection);

// Writes one line of 80 characters and CR LF.
void WriteAdaptationLine(std::ostream& out, const std::string& text);
void WriteAdaptationReportEntry(std::ostream& out, int32_t pass, float absMean, float mean, int32_t count,
                                int32_t dataCount, bool coverage);
