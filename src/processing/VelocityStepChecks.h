#pragma once
// The checks a step on a 2D velocity raster makes of its own values before
// the raster is made from its source.

// The current step's values against the current profile, as its routine
// checks them before it reads the raster; false after the routine's box.
// True for a step that makes no raster, or whose routine refuses nothing
// before it reads one.
bool VelocityStepValuesAccepted();
