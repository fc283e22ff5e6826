/*
 * Defines the overlay curve's settings; a reset restores columns 1 and 2.
 */
#include "state/TwoColumnDataState.h"

TwoColumnDataState TwoColumnData;

void ResetTwoColumnDataState() { TwoColumnData = TwoColumnDataState{}; }
