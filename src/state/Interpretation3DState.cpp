/*
 * Reset re-arms the once-per-run scale question but leaves the cubes in Volume3DState alone.
 */
#include "state/Interpretation3DState.h"

Interpretation3DState Window3D;

void ResetInterpretation3DState() { Window3D = Interpretation3DState{}; }
