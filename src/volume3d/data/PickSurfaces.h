#pragma once
// Pick surfaces in a cube: every pick of the chosen pick files marks a small
// box of cube points around its position with its code (or its file's layer
// number), for the cube view to colour.
#include <cstdint>
#include <set>
#include <vector>

#include "state/PickState.h"
#include "state/Volume3DState.h"

struct TPickSurfaceRequest {
  // Box size in points per axis (1..6).
  int32_t ChoiceX = 2, ChoiceY = 2, ChoiceZ = 2;
  bool UsePickCode = false;
  std::set<int32_t> Codes;  // with UsePickCode: the codes filled
  // Cubes of DuroRev3O description files count time down from this top.
  bool FromTop = false;
  float ZTop = 0;
};

// The points p - c div 2 .. p + c div 2 + c mod 2 of a box of choice c + 1.
void PickBoxRange(int32_t Point, int32_t Choice, int32_t& First, int32_t& Last);

// Sizes Cube to the primary cube plus 1, clears it and fills the picks of
// Lists at the raster of Volume3D. Values that do not fit 16 bits are left
// out and counted; the count is returned.
int32_t FillPickSurfaceCube(const std::vector<TPickList>& Lists, const TPickSurfaceRequest& Request, TCube3D& Cube);
