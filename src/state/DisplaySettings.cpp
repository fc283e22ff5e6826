#include "state/DisplaySettings.h"

DisplaySettings Plot;

void ResetDisplayState() { Plot = DisplaySettings{}; }
