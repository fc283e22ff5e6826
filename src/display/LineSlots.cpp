/*
 * Holds the program-wide line-slot state and resets it to defaults.
 */
#include "display/LineSlots.h"

LineSlotState Slots;

void ResetLineSlotState() { Slots = LineSlotState{}; }
