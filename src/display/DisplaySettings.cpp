#include "display/DisplaySettings.h"

DisplaySettings Display;

void ResetDisplayState() { Display = DisplaySettings{}; }
