#pragma once
// The raytracing runs' services: the travel-time core's pick routines, the
// line velocity of the velocity analysis and the point view's tomography
// rays. Modelling sits beside or below all three, so it reaches them here.

// Installs the services (true) or restores the modelling defaults (false).
void InstallRayRunServices(bool on);
