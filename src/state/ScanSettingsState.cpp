/*
 * Holds the scan window's values; a reset also empties both scan file names.
 */
#include "state/ScanSettingsState.h"

ScanSettingsState ScanSettings;

void ResetScanSettings() { ScanSettings = ScanSettingsState{}; }
