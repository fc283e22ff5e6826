/*
 * Keeps one cube drawing state per 3D window and resets both together.
 */
#include "state/CubeViewState.h"

CubeViewState CubeView;

namespace {
CubeViewState SecondWindowCubeView;
}  // namespace

// Any number other than 2 gives window 1's state.
CubeViewState& CubeViewOfWindow(int32_t Window) { return Window == 2 ? SecondWindowCubeView : CubeView; }

void ResetCubeViewState() {
  CubeView = CubeViewState{};
  SecondWindowCubeView = CubeViewState{};
}
