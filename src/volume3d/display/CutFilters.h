#pragma once
// Image-like filters on the cut raster CutGrid (columns 1..CutColumns, rows
// 1..CutRows): median, dilation and erosion with sign, edge sharpening and
// square-law compression. Each reads an unfiltered copy in CutGridWork.
#include <cstdint>

// Type 0 median, 1 dilation, 2 erosion; Kind 0 "3*3 disk/li.", 1 "3*3 disk",
// 2 "3*3 square", 3 "5*5 disk".
void FilterCutGrid(int32_t Type, int32_t Kind);
// Mode 0 soft and 1 strong sharpening; 10 square values to the maximum, 11 to
// the mean.
void SharpenOrSquareCutGrid(int32_t Mode);
// Edge strength of point (Column, Row) of CutGridWork: mean (Mode 0) or
// maximum (Mode 1) of the absolute differences to its direct neighbours.
float LocalGradient(int32_t Row, int32_t Column, int32_t Mode);

struct TCut3DFilterSwitches;
// Runs the switched filters in the replot's order: median; dilation then
// erosion; sharpening; square values.
void ApplyCutFilters(const TCut3DFilterSwitches& switches);
