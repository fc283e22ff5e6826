#include "state/CubeViewState.h"

CubeViewState CubeView;

void ResetCubeViewState() { CubeView = CubeViewState{}; }
