/*
 * Holds the tomography state; a reset gives TopRow 32001 zeros, so column numbers index it
 * directly.
 */
#include "state/TomographyState.h"

TomographyState Tomography;

void ResetTomographyState() { Tomography = TomographyState{}; }
