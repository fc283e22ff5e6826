/*
 * Holds the shared core store and the selection in it.
 */
#include "state/CoreState.h"

CoreDataState Cores;

void ResetCoreState() {
  Cores = CoreDataState{};
  // A fresh state has an empty vector; 501 entries make indices 1..500 valid.
  Cores.CoreStore.assign(size_t(kMaxCores) + 1, TCoreRecord{});
}
