/*
 * Defines the velocity models; a reset leaves 501 empty list names.
 */
#include "state/VelocityModelState.h"

VelocityModelState VelocityModels;

void ResetVelocityModelState() { VelocityModels = VelocityModelState{}; }
