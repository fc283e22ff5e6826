/*
 * Owns the print and export settings, two separate objects that one call resets together.
 */
#include "state/PrintSettings.h"

PrintSettingsState PrintSettings;
ExportSettingsState ExportSettings;

void ResetPrintSettingsState() {
  PrintSettings = PrintSettingsState{};
  ExportSettings = ExportSettingsState{};
}
