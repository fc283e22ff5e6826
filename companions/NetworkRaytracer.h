#pragma once
// The network raytracer: shortest paths over a star of grid edges, each edge
// costing its length times the mean slowness along it. Its task is
// "PALLIT.DAT" in the working folder, with the sources, receivers and
// velocity raster it names; it leaves the ray listing and the travel times.
#include <cstdint>
#include <filesystem>
#include <vector>

// Nodes at the raster values; node (i, k, j) is column i, row k, plane j.
struct NetworkGrid {
  int NX = 0, NZ = 0, NY = 1;  // node counts
  double Spacing = 1;
  std::vector<double> Slowness;  // [(j * NX + i) * NZ + k]; +inf: never crossed
  size_t Index(int i, int k, int j) const { return (size_t(j) * size_t(NX) + size_t(i)) * size_t(NZ) + size_t(k); }
};

struct NetworkPaths {
  std::vector<double> Time;           // +inf where no path reaches
  std::vector<int64_t> Predecessor;   // -1 at the source and unreached nodes
};

// Travel times from `source` over the star of offsets up to `starSize` with
// coprime components (in the y direction too when the grid has planes).
NetworkPaths ShortestNetworkPaths(const NetworkGrid& grid, int starSize, size_t source);

int RunNetworkRaytracer(const std::filesystem::path& folder);
