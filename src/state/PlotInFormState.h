#pragma once
// What the last picture plotted into a secondary window leaves for others.

struct PlotInFormState {
  // Pixels of the data area per raster column and per raster row of the last picture.
  float RasterCellWidth = 1, RasterCellHeight = 1;
  // Set by the 3D-scan assembly: the edit-value trace numbers are marked as jumps.
  bool MarkTraceJumps = false;
};
extern PlotInFormState PlotInForm;
void ResetPlotInFormState();
