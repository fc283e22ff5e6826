/*
 * Keeps the views of all line slots; resetting zeroes their windows but puts both interpolation
 * factors back to 1.
 */
#include "state/LineSlots.h"

LineSlotState Slots;

void ResetLineSlotState() { Slots = LineSlotState{}; }
