#pragma once
// One shot of the companion network raytracer: the geometry checked, the
// exchange files written, the program run in the exchange folder, its ray
// listing read back into LINEDATA/<OutputName>.PCK.
#include <string>

// Writes MODEL/<ModelName>.FDP1 (velocities) when the raster holds relative
// permittivities (no value above 30); `converted` tells which raster serves.
// False (after its message) when the velocity raster could not be written.
bool ConvertPermittivityRaster(bool& converted);
// Sets RayRuns.RayRunError (after its messages) when the source or the
// receiver line lies outside the raster.
void CheckNetworkShotGeometry(bool threeDimensions);
// False when the shot ended before the companion ran to a zero exit.
bool RunNetworkRaytracer(bool threeDimensions, int secondCoordinate);
