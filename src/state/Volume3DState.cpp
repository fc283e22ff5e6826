#include "state/Volume3DState.h"

Volume3DState Volume3D;

void ResetVolume3DState() { Volume3D = Volume3DState{}; }
