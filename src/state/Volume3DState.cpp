/*
 * Defines cube and cut state; resets both together, while LastCube3DRevision keeps counting.
 */
#include "state/Volume3DState.h"

Volume3DState Volume3D;
Cut3DState Cut3D;

void ResetVolume3DState() {
  Volume3D = Volume3DState{};
  Cut3D = Cut3DState{};
}
