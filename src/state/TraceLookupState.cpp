/*
 * Holds the per-trace tables; a reset leaves them empty, so they need sizing before they are
 * indexed.
 */
#include "state/TraceLookupState.h"

TraceLookupState TraceLookup;

void ResetTraceLookupState() { TraceLookup = TraceLookupState{}; }
