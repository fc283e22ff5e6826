/*
 * Defines both accumulation grids; after a reset neither Fits a real model.
 */
#include "state/TravelTimeGrids.h"

WavefrontGridState WavefrontGrids;

void ResetWavefrontGridState() { WavefrontGrids = WavefrontGridState{}; }
