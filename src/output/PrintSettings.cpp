#include "output/PrintSettings.h"

PrintSettingsState PrintSettings;

void ResetPrintSettingsState() { PrintSettings = PrintSettingsState{}; }
