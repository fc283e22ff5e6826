#pragma once
// Facts about the machine measured at start-up: the speed of the busy loop for
// short waits and the display's capabilities.
#include <cstdint>

#include "state/MachineCapsState.h"

// Steps := busy steps per 10 ms on this machine (at least 1).
void CalibrateDelayLoop(int32_t& Steps);
// Waits of more than 50 ms watch the clock; shorter ones run the calibrated
// busy loop. 0 or negative returns at once.
void WaitMilliseconds(int32_t Milliseconds, int32_t StepsPer10ms);
// The busy steps of a short wait: round(StepsPer10ms x Milliseconds / 10).
int64_t BusyStepsFor(int32_t Milliseconds, int32_t StepsPer10ms);
// Reads the primary screen into MachineCaps; leaves it unchanged without one.
void ReadDisplayCaps();
