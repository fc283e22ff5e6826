#pragma once
// First-arrival times on the square grid of a prestack migration, from the
// grid travel-time engine, which lives with the modelling engines: they
// install these services at start-up. Until then the curved-ray methods are
// not available.
#include <cstdint>
#include <string>
#include <vector>

// The velocity data file of a prestack migration: VELOC0001.DAT in the
// project directory itself, apart from the ROHDATA raster of the other
// velocity steps.
std::string PrestackVelocityRasterFileName();

// Grid nodes at x = XMin + (c - 1) * Spacing and depth (r - 1) * Spacing;
// the slowness comes from the prestack migration's velocity data file (one
// trace per column, one sample per row). WaveType 5: the file holds
// velocities in m/ns or relative permittivities, times in ns; 10: velocities
// in m/s, times in ms.
struct PrestackGrid {
  double XMin = 0, Spacing = 0;
  int32_t Columns = 0, Rows = 0;
  int32_t WaveType = 10;
};

class PrestackTravelTimeServices {
 public:
  virtual ~PrestackTravelTimeServices() = default;
  // Times[(c - 1) * Grid.Rows + (r - 1)] := the first-arrival time from node
  // (SourceColumn, SourceRow) to node (c, r). False when the engine stopped
  // (its message shown).
  virtual bool FirstArrivals(const PrestackGrid& Grid, int32_t SourceColumn, int32_t SourceRow,
                             std::vector<float>& Times) = 0;
};

PrestackTravelTimeServices& CurrentPrestackTravelTimeServices();
// Returns the services installed before (nullptr: none).
PrestackTravelTimeServices* SetPrestackTravelTimeServices(PrestackTravelTimeServices* Services);
