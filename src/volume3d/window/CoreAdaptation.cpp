/*
 * Writes one interval velocity into the shared core store, for a whole set of cores or for the
 * selected layer.
 */
#include <cstddef>

#include "volume3d/window/CoreAdaptation.h"
#include "state/CoreState.h"

bool AdaptCoreVelocities(float Velocity, bool ChangeAll) {
  // Written as a negation so that NaN is refused along with 0 and negative values.
  if (!(Velocity > 0)) return false;
  auto& store = Cores.CoreStore;
  auto layersOf = [](const TCoreRecord& core) { return core.LayerCount < kMaxCoreLayers ? core.LayerCount : kMaxCoreLayers; };
  bool changed = false;
  if (ChangeAll) {
    // Cores and layers count from 1; entry 0 is skipped.
    for (size_t k = 1; k < store.size() && k <= size_t(kMaxCores); ++k) {
      TCoreRecord& core = store[k];
      for (int layer = 1; layer <= layersOf(core); ++layer) {
        core.IntervalVelocity[size_t(layer)] = Velocity;
        changed = true;
      }
    }
    return changed;
  }
  const int core = Cores.SelectedCore, layer = Cores.SelectedCoreLayer;
  if (core < 1 || layer < 1 || size_t(core) >= store.size() || layer > layersOf(store[size_t(core)])) return false;
  store[size_t(core)].IntervalVelocity[size_t(layer)] = Velocity;
  return true;
}
