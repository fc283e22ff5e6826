#pragma once
// The layer velocities of the cores in the core store, adapted from the 3D
// window so that the depth-converted core bars fit the reflections.

// Velocity above 0: with ChangeAll every layer of every core with layers,
// otherwise the selected layer of the selected core (none selected: nothing).
// Returns whether a velocity changed.
bool AdaptCoreVelocities(float Velocity, bool ChangeAll);
