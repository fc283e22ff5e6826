#pragma once
// Gives the core's geometry-input routines the interpolation of trace
// positions of this folder; called once where the program starts.
void InstallCorePositionInterpolation();
