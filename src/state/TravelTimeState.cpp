/*
 * Defines the shared travel-time state; a reset returns shot numbers to 1.
 */
#include "state/TravelTimeState.h"

TravelTimeState TravelTime;

void ResetTravelTimeState() { TravelTime = TravelTimeState(); }
