/*
 * Shares pick export settings; resetting zeroes the direction angles and restores 9 amplitude
 * classes.
 */
#include "state/PickExportState.h"

PickExportState PickExport;

void ResetPickExportState() { PickExport = PickExportState{}; }
