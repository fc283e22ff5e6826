#pragma once
// Grids of the grid travel-time engine: NodesX + 2 columns of NodesZ + 2
// single-precision values (a one-node border around the nodes 1..NodesX,
// 1..NodesZ), stored column after column in one block. The two accumulation
// grids of the wavefront inversion are program-wide: the engine folds its
// times into them, the inversion reads them.
#include <cstddef>
#include <cstdint>
#include <vector>

struct TTravelTimeGrid {
  int32_t NodesX = 0, NodesZ = 0;
  std::vector<float> Values;

  size_t Stride() const { return size_t(NodesZ) + 2; }
  float& At(int i, int j) { return Values[size_t(i) * Stride() + size_t(j)]; }
  float At(int i, int j) const { return Values[size_t(i) * Stride() + size_t(j)]; }
  float* Column(int i) { return Values.data() + size_t(i) * Stride(); }
  const float* Column(int i) const { return Values.data() + size_t(i) * Stride(); }
  bool Fits(int nodesX, int nodesZ) const {
    return NodesX == nodesX && NodesZ == nodesZ && Values.size() == size_t(nodesX + 2) * size_t(nodesZ + 2);
  }
};

struct WavefrontGridState {
  TTravelTimeGrid WavefrontTimeGridA;
  TTravelTimeGrid WavefrontTimeGridB;
};

extern WavefrontGridState WavefrontGrids;

void ResetWavefrontGridState();
