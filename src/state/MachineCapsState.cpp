/*
 * Stores the measured machine facts; resetting zeroes them, so they need measuring again before
 * use.
 */
#include "state/MachineCapsState.h"

MachineCapsState MachineCaps;

void ResetMachineCapsState() { MachineCaps = MachineCapsState{}; }
