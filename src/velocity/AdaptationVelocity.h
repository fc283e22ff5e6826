#pragma once
// Velocities from what the user placed on a profile: the adaptation objects
// (and the cores turned into such objects) and a line dragged in an image.
#include <cstdint>
#include <string>

// Velocity at (X, T) by inverse squared distances to the adaptation objects,
// the time distance weighted by the list's XWeight and both scaled by TScale
// and XScale; the object's own velocity on an object; 0 with no objects or a
// scale not above 0. Every caller passes Mode "ALLE".
void InterpolateAdaptationVelocity(double& X, double& T, float& Velocity, double TScale, double XScale,
                                   const std::string& Mode);

// Rebuilds the adaptation objects from the layers of all cores (at most 500
// objects; further layers are dropped). A layer's object carries the mean
// velocity from the surface down to the layer's base, as adaptation
// velocities are means.
void CoresToAdaptationObjects();

// Length in the position-time plane and apparent velocity (in the displayed
// velocity unit) of the line from (X1, T1) to (X2, T2). Velocity 0 and Length
// unchanged for a horizontal or vertical line.
void ComputeLineVelocity(float& Length, float& Velocity, double X1, double T1, double X2, double T2);
